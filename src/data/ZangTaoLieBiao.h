// The account-set list (data/main.mdb) without any dialog: listing and creating account sets.
// The selection window and the administration command both build on it.
#pragma once
#include "data/FbConnection.h"

#include <QDateTime>
#include <QString>
#include <QVector>

struct TZangTao {
    QString Name;     // ztm
    QString Folder;   // ztdir, below AppInfo.DataPath
    QString Remark;
    QDateTime Created;
    TFbSite Server;   // its data.mdb on a Firebird server; no host: the file in Folder
    bool OnServer() const { return Server.IsServer(); }
};

namespace ZangTaoLieBiao {

// Brings a list made by an older program up to date (its schema steps), and moves server passwords
// kept in the list (ztlb.yhmm) to the secret store. False with `error` (logged) when a step failed
// or the list was made by a newer program.
bool ShengJi(TFbConnection& mainDb, QString& error);
// Schema step: adds the columns of server account sets to a list made by an older program (the sets
// in it stay local). False with `error` (logged) when a column could not be added.
bool AddServerColumns(TFbConnection& mainDb, QString& error);
// The server password of the account set in `folder` (from the secret store; empty when none).
QString MiMa(const QString& folder);
// Forgets the server password of the account set in `folder`; false with `error` (logged).
bool WangJiMiMa(const QString& folder, QString& error);
// The rows of the list as the account-set window shows them, with ztlx: where the set lies
// ("本机", or "服务器 " and the host).
QString XianShiSql();
// Every account set of the list, oldest first; false with `error`.
bool LieChu(TFbConnection& mainDb, QVector<TZangTao>& sets, QString& error);
// Where the data of a listed account set lie: the file in `folder` when `host` is empty.
TFbSite SiteOf(const QString& folder, const QString& host, int port, const QString& path, const QString& user,
               const QString& password);
// The database file of the account set in `folder`.
QString ShuJuKu(const QString& folder);
// Runs the clear-all statements on a fresh account set's database; false with `error` (logged).
bool ChuShiHua(const QString& dbPath, QString& error);
bool ChuShiHua(const TFbSite& site, QString& error);
// The rules for a new account set's name and folder (the folder as it will be used: lower case
// letters a-z and digits, so always a folder directly below data/). False with the operator's text.
bool YanZhengXinZangTao(const QString& name, const QString& folder, QString& error);
// Why a creation did not happen: the name or folder breaks the rules or is taken (the operator's to
// change), or the work itself failed.
enum class TCreateFailure { None, Rules, Taken, Failed };
// Creates account set `name` in `folder` from the template (defzt): name and folder unused, a
// folder with files in it never taken over, all or nothing. False with the operator's text in
// `error` and the kind of failure in `failure` (when given).
bool ChuangJian(TFbConnection& mainDb, const QString& name, const QString& folder, const QString& remark,
                QString& error, TCreateFailure* failure = nullptr);
// The same for an account set on a Firebird server: the folder keeps this computer's files (print
// templates, settings), the data lie in `server`. A database that already holds an account set
// there (made from another computer) is joined as it is; otherwise it is created from the
// template. A database it created is dropped again when a later step fails. The password goes to
// the secret store.
bool ChuangJian(TFbConnection& mainDb, const QString& name, const QString& folder, const QString& remark,
                const TFbSite& server, QString& error, TCreateFailure* failure = nullptr);

} // namespace ZangTaoLieBiao
