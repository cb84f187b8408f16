// The account-set list (data/main.mdb) without any dialog: listing and creating account sets.
// The selection window and the administration command both build on it.
#pragma once
#include <QDateTime>
#include <QString>
#include <QVector>

class TFbConnection;

struct TZangTao {
    QString Name;     // ztm
    QString Folder;   // ztdir, below AppInfo.DataPath
    QString Remark;
    QDateTime Created;
};

namespace ZangTaoLieBiao {

// Every account set of the list, oldest first; false with `error`.
bool LieChu(TFbConnection& mainDb, QVector<TZangTao>& sets, QString& error);
// The database file of the account set in `folder`.
QString ShuJuKu(const QString& folder);
// Runs the clear-all statements on a fresh account set's database; false with `error` (logged).
bool ChuShiHua(const QString& dbPath, QString& error);
// Creates account set `name` in `folder` from the template (defzt): name and folder unused, a
// folder with files in it never taken over, all or nothing. False with the operator's text in
// `error`.
bool ChuangJian(TFbConnection& mainDb, const QString& name, const QString& folder, const QString& remark,
                QString& error);

} // namespace ZangTaoLieBiao
