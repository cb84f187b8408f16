// Process-wide state: program folders, the account set in use, system settings, operator.
#pragma once
#include <QString>

class TUser;   // core/Operator.h

struct TAppInfo_vo {
    QString Name;
    QString AppPath;    // folder of the executable, trailing '/' (the templates in defzt/)
    // data/ and set/ beside the program when its folder is writable, otherwise in the user's
    // data folder (UserDataRoot)
    QString DataPath;
    QString SetPath;
    QString LogFile;    // SetPath + "Log.txt"
    QString IniFile;    // SetPath + "Set.Ini"
    QString Version;
};

struct TZtInfo {
    QString Name;
    QString DirName;
    QString Path;       // AppInfo.DataPath + DirName + "/"
    QString IniFile;    // Path + "Set.Ini"
    // data.mdb on a Firebird server (empty host: the file in Path, embedded)
    QString DbHost;
    int DbPort = 0;
    QString DbPath;
    QString DbUser;
    QString DbPassword;
};

struct TXtszInfo {
    int DanJiaXiaoSu = 2;
    int SuLiangXiaoSu = 2;
    int JinEXiaoSu = 2;
    QString GonSiMin;
    QString GonSiDiZhi;
    QString LianXiRen;
    QString DianHua;
    QString CuanZen;
    QString YouBian;
    QString WangZan;
    QString YouJian;
    bool QiYonShiShiTiShi = true;
    int ShiShiTiShiHs = 10;
    bool YunXuFuKuCun = true;   // stock may go below zero (Set.Ini [sys] "YunXuFuKuCun")
    bool SaoMaLeiJia = true;    // a product scanned again adds 1 to its line ([sys] "SaoMaLeiJia")

    // Values used when table xtsz has no row.
    void SetDefaults();
};

inline const QString kProductName = QStringLiteral("Oravel进销存");
extern const QString kAppVersion;   // the build's version (one place: the project's version)
inline const QString kMainCaption = QStringLiteral("Oravel进销存系统");

// The user's data folder for data/ and set/ of an installed program: $XDG_DATA_HOME/oravel/
// (normally ~/.local/share/oravel/), trailing '/'.
QString UserDataRoot();
// Where data/ and set/ go for a program in `appPath`: beside it when that folder is writable (a
// copy run from its folder, the build tree), otherwise UserDataRoot(). Trailing '/'.
QString DataRootFor(const QString& appPath);

extern TAppInfo_vo AppInfo;
extern TZtInfo ZtInfo;
extern TXtszInfo XtszInfo;
extern TUser CurUser;
// True while closing the main window must be confirmed.
extern bool QueRenGuanBi;

// Fills AppInfo from the folder of the executable (tests pass a temporary folder).
void SetAppInfo(const QString& appPath);
// Fills ZtInfo for the account set in folder `dirName`.
void SetZtInfo(const QString& name, const QString& dirName);
