/*
 * Sets up a client on a server site and logs its data module in; the site info is set before the
 * data module is created.
 */
#include "ServerClient.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "data/SuJuMuKuai.h"

TServerClient::TServerClient(const TFbSite& site)
{
    SetZtInfo(QStringLiteral("客户端"), QStringLiteral("c"));
    SetZtSite(site);
    fDm = std::make_unique<TDm1>();
    fValid = fDm->dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), fError);
}

TServerClient::~TServerClient()
{
    fDm.reset();
}

QStringList TServerClient::SiteArgs(const TFbSite& site)
{
    return {site.Host, QString::number(site.Port), site.Path, site.Password};
}

TFbSite TServerClient::SiteFromArgs(const QStringList& args, int first)
{
    TFbSite site;
    // Missing arguments read as empty strings and port 0; the user is not carried on the command
    // line and is always SYSDBA.
    site.Host = args.value(first);
    site.Port = args.value(first + 1).toInt();
    site.Path = args.value(first + 2);
    site.User = QStringLiteral("SYSDBA");
    site.Password = args.value(first + 3);
    return site;
}
