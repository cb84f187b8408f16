// Backup and restore of the account set in use (menu 账套数据备份 / 账套数据恢复).
#pragma once
#include <QString>

inline const QString kBeiFenFilter = QStringLiteral("备份文件(.VoBak)|*.VoBak");

// Asks for the backup file and backs the database `dbPath` up into it; `dirName` names the
// proposed file. False when cancelled or failed (failures are logged).
bool BeiFenSuJuKu(const QString& dbPath, const QString& dirName);
// Asks for a backup file and restores it over the data.mdb of the account set in folder
// `dirName`. The account set stays as it was unless the restore succeeded.
bool HuiFuSuJuKu(const QString& ztName, const QString& dirName);

void Ztbf();
void ZtHf();

// N18Click → Ztbf, N19Click → ZtHf.
void RegisterBackupActions();
