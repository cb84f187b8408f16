// Process-wide state: program folders, the account set in use, system settings, operator.
#pragma once
#include <QString>

class TUser;   // core/Operator.h

struct TAppInfo_vo {
    QString Name;
    QString AppPath;    // folder of the executable, trailing '/'
    QString DataPath;   // AppPath + "data/"
    QString SetPath;    // AppPath + "set/"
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

    // Values used when table xtsz has no row.
    void SetDefaults();
};

inline const QString kProductName = QStringLiteral("Oravel进销存");
inline const QString kAppVersion = QStringLiteral("2012.04.28");
inline const QString kMainCaption = QStringLiteral("Oravel进销存系统");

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
