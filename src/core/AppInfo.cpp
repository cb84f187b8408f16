#include "core/AppInfo.h"
#include "core/Operator.h"

#include <QDir>

TAppInfo_vo AppInfo;
TZtInfo ZtInfo;
TXtszInfo XtszInfo;
TUser CurUser;
bool QueRenGuanBi = false;

void TXtszInfo::SetDefaults()
{
    DanJiaXiaoSu = 2;
    SuLiangXiaoSu = 2;
    JinEXiaoSu = 2;
    GonSiMin = QStringLiteral("Oravel软件");
    GonSiDiZhi = QStringLiteral("（未填写地址）");
    LianXiRen = QStringLiteral("（未填写联系人）");
    DianHua = QString();
    CuanZen = QString();
    YouBian = QString();
    WangZan = QString();
    YouJian = QString();
}

void SetAppInfo(const QString& appPath)
{
    QString p = QDir::cleanPath(QDir(appPath).absolutePath());
    if (!p.endsWith(u'/')) p += u'/';
    AppInfo.Name = kProductName + QStringLiteral("_单机版");
    AppInfo.AppPath = p;
    AppInfo.DataPath = p + QStringLiteral("data/");
    AppInfo.SetPath = p + QStringLiteral("set/");
    AppInfo.LogFile = AppInfo.SetPath + QStringLiteral("Log.txt");
    AppInfo.IniFile = AppInfo.SetPath + QStringLiteral("Set.Ini");
    AppInfo.Version = kAppVersion;
}

void SetZtInfo(const QString& name, const QString& dirName)
{
    ZtInfo.Name = name;
    ZtInfo.DirName = dirName;
    ZtInfo.Path = AppInfo.DataPath + dirName + u'/';
    ZtInfo.IniFile = ZtInfo.Path + QStringLiteral("Set.Ini");
    ZtInfo.DbHost.clear();
    ZtInfo.DbPort = 0;
    ZtInfo.DbPath.clear();
    ZtInfo.DbUser.clear();
    ZtInfo.DbPassword.clear();
}
