// Backup and restore of the account set in use (menu 账套数据备份 / 账套数据恢复).
#pragma once
#include <QString>

struct TFbSite;

inline const QString kBeiFenFilter = QStringLiteral("备份文件(.VoBak)|*.VoBak");

// Asks for the backup file and backs the database `dbPath` up into it; `dirName` names the
// proposed file. False when cancelled or failed (failures are logged).
bool BeiFenSuJuKu(const QString& dbPath, const QString& dirName);
// Asks for a backup file and restores it over the data.mdb of the account set in folder
// `dirName`. The account set stays as it was unless the restore succeeded.
bool HuiFuSuJuKu(const QString& ztName, const QString& dirName);
// The same for the account set on `site`. A set on a server is restored there from the file on
// this computer: refused while other computers are attached; a failed restore puts the set back
// from a backup made just before (kept in the set's folder, and told, only when that failed too).
bool HuiFuSuJuKu(const QString& ztName, const QString& dirName, const TFbSite& site);

// `text` ("账套数据备份失败！", "账套数据恢复失败！") with the reason the last backup or restore
// failed, when it is one the operator can act on (the full error is in the log).
QString ShiBaiTiShi(const QString& text);

void Ztbf();
void ZtHf();

// N18Click → Ztbf, N19Click → ZtHf.
void RegisterBackupActions();
