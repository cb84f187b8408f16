#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "data/FbConnection.h"
#include "data/SuJuMuKuai.h"

#include <QCoreApplication>

void DeliverNotifications()
{
    while (Dm1->CmdList().CmdCount() > 0) Dm1->tmr1Timer();
}

QString TTestAccountSet::DefztPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/defzt");
}

TTestAccountSet::TTestAccountSet(const QString& dirName)
{
    SetZtInfo(QStringLiteral("测试账套"), dirName);
    if (!FuZhiWenJianJia(DefztPath(), ZtInfo.Path)) {
        qWarning("cannot copy the template account set from %s", qPrintable(DefztPath()));
        return;
    }
    fDm = std::make_unique<TDm1>();
    QString message;
    fValid = fDm->dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), message);
    if (!fValid) qWarning("login failed: %s", qPrintable(message));
}

TTestAccountSet::~TTestAccountSet()
{
    fDm.reset();
}

TFbConnection& TTestAccountSet::Db()
{
    return fDm->SqlCon1();
}

bool TTestAccountSet::Exec(const QString& sql, QString* error)
{
    const bool ok = Db().Exec(sql);
    if (!ok && error) *error = Db().LastError();
    if (!ok && !error) qWarning("%s: %s", qPrintable(sql), qPrintable(Db().LastError()));
    return ok;
}

QVariant TTestAccountSet::Scalar(const QString& sql)
{
    const QList<QVariantList> rows = Rows(sql);
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

QList<QVariantList> TTestAccountSet::Rows(const QString& sql)
{
    QVector<TFieldDef> fields;
    QVector<QVector<QVariant>> rows;
    QList<QVariantList> out;
    if (!Db().Exec(sql, &fields, &rows)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(Db().LastError()));
        return out;
    }
    for (const auto& r : rows) out << QVariantList(r.begin(), r.end());
    return out;
}
