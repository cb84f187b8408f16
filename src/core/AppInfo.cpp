/*
 * Holds the process-wide settings objects and fills them from the executable's folder and the
 * chosen account set. SetAppInfo must run before SetZtInfo, which builds the account set's path
 * from AppInfo.DataPath.
 */
#include "core/AppInfo.h"
#include "core/Operator.h"

#include "core/Version.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

const QString kAppVersion = QStringLiteral(ORAVEL_VERSION);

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
    // The path is normalised with a trailing '/', e.g. "/opt/app/./bin" gives "/opt/app/bin/", so
    // the folders below can be appended directly.
    QString p = QDir::cleanPath(QDir(appPath).absolutePath());
    if (!p.endsWith(u'/')) p += u'/';
    AppInfo.Name = kProductName + QStringLiteral("_单机版");
    AppInfo.AppPath = p;
    const QString root = DataRootFor(p);
    AppInfo.DataPath = root + QStringLiteral("data/");
    AppInfo.SetPath = root + QStringLiteral("set/");
    // The embedded engine keeps its lock files in one folder for every user of the machine,
    // which another user's engine or the server's may own: a program that keeps its data in
    // the user's folder keeps its locks in the user's own runtime folder too.
    if (root != p && qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        QString run = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        // Without a runtime folder, the locks go under the data root.
        if (run.isEmpty()) run = root;
        run = QDir::cleanPath(run) + QStringLiteral("/oravel-firebird");
        QDir().mkpath(run);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(run));
    }
    AppInfo.LogFile = AppInfo.SetPath + QStringLiteral("Log.txt");
    AppInfo.IniFile = AppInfo.SetPath + QStringLiteral("Set.Ini");
    AppInfo.Version = kAppVersion;
}

QString UserDataRoot()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // This is the fallback when Qt reports no data location.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base) + QStringLiteral("/oravel/");
}

QString DataRootFor(const QString& appPath)
{
    QString p = QDir::cleanPath(QDir(appPath).absolutePath());
    if (!p.endsWith(u'/')) p += u'/';
    // A writability test on the program's own folder alone decides where data and settings live.
    return QFileInfo(p).isWritable() ? p : UserDataRoot();
}

void SetZtInfo(const QString& name, const QString& dirName)
{
    ZtInfo.Name = name;
    ZtInfo.DirName = dirName;
    ZtInfo.Path = AppInfo.DataPath + dirName + u'/';
    ZtInfo.IniFile = ZtInfo.Path + QStringLiteral("Set.Ini");
    // The server fields are cleared, so a freshly chosen account set starts on the embedded file
    // until they are filled again.
    ZtInfo.DbHost.clear();
    ZtInfo.DbPort = 0;
    ZtInfo.DbPath.clear();
    ZtInfo.DbUser.clear();
    ZtInfo.DbPassword.clear();
}
