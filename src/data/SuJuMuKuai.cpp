/*
 * Implements the data module Dm1. It owns three connections: the account set's data, dymb.mdb and
 * the account-set list. It opens them with schema upgrades and runs every read and write for the
 * windows after checking the current operator again. A write runs in one transaction and then
 * reads back rows into a TCommandInfo. That command is queued in fCmdList and, on a server set,
 * published through TChangeFeed. tmr1Timer later hands each queued command to every
 * ICommandReceiver. A lost server goes through TakeLoss, which keeps fReconnectTimer running until
 * Reconnect reopens fSqlCon1.
 */
#include "data/SuJuMuKuai.h"

#include "core/AppError.h"
#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/CommandReceiver.h"
#include "core/Dialogs.h"
#include "core/Log.h"
#include "core/WaitHooks.h"
#include "data/BianHao.h"
#include "data/ChangeFeed.h"
#include "data/HintIndexes.h"
#include "data/ClientDataSet.h"
#include "data/Cost.h"
#include "data/FbConnection.h"
#include "data/FbDatabase.h"
#include "data/MyDataSet.h"
#include "data/RestoreLock.h"
#include "data/PasswordHash.h"
#include "core/SqlText.h"
#include "data/SchemaVersion.h"
#include "data/TemplateDb.h"
#include "data/TransactionGuard.h"
#include "data/YongHuSql.h"
#include "data/ZangTaoLieBiao.h"

#include <QDir>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>

// Set by the constructor and cleared by the destructor only while it still points at that
// instance.
TDm1* Dm1 = nullptr;

const QString TDm1::kTbSjShiBai = QStringLiteral("命令执行成功，但数据同步发生错误，不影响正常使用。");

namespace {

constexpr qint64 kErrQuery = ErrNo::kDmQuery;
constexpr qint64 kErrSync = ErrNo::kDmSync;
constexpr qint64 kErrDispatch = ErrNo::kDmDispatch;
constexpr qint64 kErrDyMb = ErrNo::kDyMbOpen;
constexpr qint64 kErrUserCheck = ErrNo::kUserCheck;
constexpr qint64 kErrUserList = ErrNo::kUserList;
constexpr qint64 kErrTemplates = ErrNo::kTemplateDbs;
constexpr qint64 kErrListRecovered = ErrNo::kZtListRecovered;
constexpr qint64 kErrInUse = ErrNo::kInUse;
constexpr qint64 kErrFeedStart = ErrNo::kFeedStart;
constexpr qint64 kErrServerLost = ErrNo::kServerLost;
constexpr qint64 kErrRehash = ErrNo::kRehash;

QString RightName(int n)
{
    // A number outside the list shows as itself; for example, n = 99 with fewer names gives "99".
    return n >= 0 && n < QuanXianMin().size() ? QuanXianMin().at(n) : QString::number(n);
}

// The embedded engine holds a database file for one program: a second copy is told so plainly.
bool TellInUse(const TFbConnection& con)
{
    // Only the InUse kind is handled here. Any other failure returns false, so the caller shows
    // its own message.
    if (con.LastDbError().Kind != TDbErrorKind::InUse) return false;
    XieCuoWuRiZhi(con.LastError(), AppInfo.LogFile, kErrInUse);
    TiShiKuang(TDm1::kZaiYong);
    return true;
}

} // namespace

const QString TDm1::kFuWuQiDuanKai =
    QStringLiteral("与服务器的连接断开，本次操作没有保存。程序正在重新连接服务器，请稍后再试。");
const QString TDm1::kFuWuQiDuanKaiTiJiao =
    QStringLiteral("与服务器的连接在保存时断开，无法确定本次操作是否已保存。程序正在重新连接服务器，连接恢复后请刷新核对。");
const QString TDm1::kZhengZaiChongLian = QStringLiteral("与服务器的连接断开，正在重新连接……");

const QString TDm1::kZaiYong = QStringLiteral("账套正在另一个运行中的本程序里使用。同一时刻只能运行本程序的一个实例，请先关闭另一个程序。");

TDm1::TDm1(QObject* parent)
    : QObject(parent), fSqlCon1(std::make_unique<TFbConnection>()),
      fSqlConXiangGuanSeZhi(std::make_unique<TFbConnection>()), fSqlConZangTaoLieBiao(std::make_unique<TFbConnection>())
{
    Dm1 = this;
    QueRenGuanBi = true;
    // tmr1 first fires one second after construction; from then on, tmr1Timer rearms it every 300
    // ms. fReconnectTimer runs only after TakeLoss starts it.
    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setSingleShot(true);
    connect(tmr1, &QTimer::timeout, this, &TDm1::tmr1Timer);
    tmr1->start(1000);
    fReconnectTimer = new QTimer(this);
    fReconnectTimer->setInterval(1000);
    connect(fReconnectTimer, &QTimer::timeout, this, [this] { Reconnect(); });
}

bool TDm1::TakeLoss(const TDbError& error, const QString& text)
{
    // Only a Lost error on a server site counts. With an embedded file, or any other kind of
    // error, false tells the caller to report the error itself.
    if (error.Kind != TDbErrorKind::Lost || !fSqlCon1->Site().IsServer()) return false;
    // The first loss logs once, shows the reconnecting state and starts the one-second retries; a
    // repeated loss only tries again.
    if (!fServerLost) {
        fServerLost = true;
        XieCuoWuRiZhi(kZhengZaiChongLian + text, AppInfo.LogFile, kErrServerLost);
        WaitHooks().ServerState(kZhengZaiChongLian);
        fReconnectTimer->start();
    }
    Reconnect();   // the server may be back already
    return true;
}

bool TDm1::Reconnect()
{
    if (!fServerLost) return true;
    // Waits while a transaction is open, because reopening would drop that work. A failed Open
    // leaves the timer running, so the next try comes a second later.
    if (fSqlCon1->InTransaction()) return false;
    const TFbSite site = fSqlCon1->Site();
    if (!fSqlCon1->Open(site)) return false;
    fServerLost = false;
    fReconnectTimer->stop();
    WaitHooks().ServerState(QString());
    return true;
}

void TDm1::ProbeServer()
{
    // Skipped while a loss is already being handled, while the connection is closed, and while a
    // transaction is open. The probe therefore never runs inside ongoing work, and it only reports
    // through TakeLoss.
    if (fServerLost || !fSqlCon1->IsOpen() || fSqlCon1->InTransaction()) return;
    if (!fSqlCon1->Exec(QStringLiteral("select 1 from rdb$database")))
        TakeLoss(fSqlCon1->LastDbError(), fSqlCon1->LastError());
}

bool TDm1::EnsureTemplates()
{
    QString error;
    QStringList recovered;
    if (EnsureTemplateDbs(AppInfo.AppPath, error, &recovered, AppInfo.DataPath)) {
        // A non-empty recovered list names account sets listed again from their folders; they are
        // reported to the operator, and the call still succeeds.
        if (!recovered.isEmpty()) {
            XieCuoWuRiZhi(QStringLiteral("账套列表 main.mdb 丢失，已按文件夹重建：") + recovered.join(u'、'), AppInfo.LogFile,
                          kErrListRecovered);
            TiShiKuang(QStringLiteral("账套列表文件丢失，已根据数据文件夹重新列出 ") + QString::number(recovered.size()) +
                       QStringLiteral(" 个账套：") + recovered.join(u'、') +
                       QStringLiteral("。\r\n账套名称取自文件夹名，可在需要时重新核对。"));
        }
        return true;
    }
    CuoWuKuang(QStringLiteral("创建模板数据库失败！"), error, AppInfo.LogFile, kErrTemplates);
    return false;
}

TDm1::~TDm1()
{
    if (Dm1 == this) Dm1 = nullptr;
}

bool TDm1::ConToZangTaoLieBiao()
{
    if (!fSqlConZangTaoLieBiao->Open(AppInfo.DataPath + QStringLiteral("main.mdb"))) {
        if (TellInUse(*fSqlConZangTaoLieBiao)) return false;
        TiShiKuang(QStringLiteral("连接账套数据库失败!错误信息如下:\r\n") + fSqlConZangTaoLieBiao->LastError());
        return false;
    }
    QString error;
    // The list database is brought up to date right after opening; a failure of that step also
    // leaves false after telling the operator.
    if (!ZangTaoLieBiao::ShengJi(*fSqlConZangTaoLieBiao, error)) {   // a list of an older program
        TiShiKuang(QStringLiteral("连接账套数据库失败!错误信息如下:\r\n") + error);
        return false;
    }
    return true;
}

void SetZtSite(const TFbSite& site)
{
    // An embedded site clears every server field, so ZtDataSite later sees an empty DbHost and
    // uses the local file.
    ZtInfo.DbHost = site.IsServer() ? site.Host : QString();
    ZtInfo.DbPort = site.IsServer() ? site.Port : 0;
    ZtInfo.DbPath = site.IsServer() ? site.Path : QString();
    ZtInfo.DbUser = site.IsServer() ? site.User : QString();
    ZtInfo.DbPassword = site.IsServer() ? site.Password : QString();
}

TFbSite ZtDataSite()
{
    TFbSite site(ZtInfo.Path + QStringLiteral("data.mdb"));
    // No host means data.mdb in the set's folder; with a host, the server's path, port and
    // credentials replace it.
    if (ZtInfo.DbHost.isEmpty()) return site;
    site.Host = ZtInfo.DbHost;
    site.Port = ZtInfo.DbPort;
    site.Path = ZtInfo.DbPath;
    site.User = ZtInfo.DbUser;
    site.Password = ZtInfo.DbPassword;
    return site;
}

bool TDm1::dmConToZtDb()
{
    const TFbSite site = ZtDataSite();
    // a restore of this set may be under way (this program's menu or the administration command):
    // the set is opened only while no restore holds it, and the restore finds it in use thereafter
    TRestoreLock restore(site.Path);
    // The lock is only asked for on an embedded set. A server set under restore shows up instead
    // as a shut-down error after a failed Open.
    if (!site.IsServer() && restore.Take() == TRestoreLock::TState::Busy) {
        TiShiKuang(TRestoreLock::kRestoring);
        return false;
    }
    if (!fSqlCon1->Open(site)) {
        if (TellInUse(*fSqlCon1)) return false;
        // a server set is shut down while a restore replaces it
        TiShiKuang(IsShutDown(fSqlCon1->LastDbError()) ? TRestoreLock::kRestoring : QStringLiteral("连接到账套数据库失败！"));
        return false;
    }
    // a set of an older program is brought up to date; one of a newer program is refused
    const TSchemaUpgrade upgrade = UpgradeSchema(TTemplateDb::Data, *fSqlCon1);
    // Only Newer stops the open. Failed leaves the set open at the version before the failing
    // step, and it is used as it is.
    if (upgrade.Kind == TSchemaUpgradeKind::Newer) {
        fSqlCon1->Close();
        TiShiKuang(upgrade.Error);
        return false;
    }
    // other computers on the same server set: follow their changes (the work goes on without)
    if (!site.IsServer()) {
        // An embedded set has no feed, so a feed left from a former server set is dropped.
        fFeed.reset();
    } else if (!fFeed || fFeed->Site().ConnectString() != site.ConnectString()) {
        fFeed = std::make_unique<TChangeFeed>(site, fCmdList);
        // the notification attachment going is the first sign of a lost server
        fFeed->OnListeningChanged = [this](bool listening) { listening ? void(Reconnect()) : ProbeServer(); };
        QString error;
        // A feed that fails to start is only logged, and the open still succeeds.
        if (!fFeed->Start(error)) XieCuoWuRiZhi(error, AppInfo.LogFile, kErrFeedStart);
    }
    return true;
}

THintIndexes* TDm1::Hints()
{
    if (!fSqlCon1->IsOpen()) return nullptr;
    const QString site = fSqlCon1->Site().ConnectString();
    // Rebuilt whenever the open site differs from the one the indexes were built for, so a change
    // of account set never reuses another set's indexes; nullptr while closed.
    if (!fHints || fHintsSite != site) {
        fHints.reset();
        fHints = std::make_unique<THintIndexes>(*fSqlCon1);
        fHintsSite = site;
    }
    return fHints.get();
}

void TDm1::QueueCommand(const TCommandInfo& cmd)
{
    // Queued locally first, so this program's windows hear of the change through tmr1Timer. It is
    // then published for other computers when a feed exists.
    fCmdList.AddCommand(cmd);
    if (fFeed) fFeed->Publish(SqlCon1(), cmd);
}

bool TDm1::ConToDyMbDb()
{
    // Changes the process's current directory, which every relative path opened afterwards depends
    // on.
    QDir::setCurrent(AppInfo.SetPath);
    if (!fSqlConXiangGuanSeZhi->Open(ZtInfo.Path + QStringLiteral("dymb.mdb"))) {
        if (TellInUse(*fSqlConXiangGuanSeZhi)) return false;
        CuoWuKuang(QStringLiteral("读取系统设置库失败!请注意, 同一时刻只能运行本程序的一个实例, 不可运行多个！"),
                   fSqlConXiangGuanSeZhi->LastError(), AppInfo.LogFile, kErrDyMb);
        return false;
    }
    // the template store of an older program is brought up to date (a failure is logged and not fatal)
    const TSchemaUpgrade upgrade = UpgradeSchema(TTemplateDb::DyMb, *fSqlConXiangGuanSeZhi);
    // Only Newer closes the connection; a failed upgrade is left to the log and the store is used
    // as it is.
    if (upgrade.Kind == TSchemaUpgradeKind::Newer) {
        fSqlConXiangGuanSeZhi->Close();
        TiShiKuang(upgrade.Error);
        return false;
    }
    return true;
}

void TDm1::CloseDm()
{
    // The feed and the hints go before the connections they use are closed. A pending loss state
    // is cleared in the wait hooks, so no reconnecting notice stays shown.
    fHints.reset();
    fFeed.reset();
    fReconnectTimer->stop();
    if (fServerLost) WaitHooks().ServerState(QString());
    fServerLost = false;
    fSqlConZangTaoLieBiao->Close();
    fSqlCon1->Close();
}

bool YongHuYanZen(TFbConnection& con, TUser& user, QString& message)
{
    // The same check, without handing back the stored password value.
    return YongHuYanZen(con, user, message, nullptr);
}

bool YongHuYanZen(TFbConnection& con, TUser& user, QString& message, QString* storedPass)
{
    // every operation checks its operator again: one small statement, prepared once
    const QString sql = QStringLiteral("select ") + QLatin1String(kYongHuLie) + QStringLiteral(" where ") +
                        QLatin1String(kYongHuTiaoJian);
    QVector<QVector<QVariant>> rows;
    // The name is bound as a parameter. A failed query logs the statement and gives a general
    // message; a missing user or a wrong password is decided by the row overload.
    if (!con.Query(sql, {user.Name}, &rows)) {
        message = QStringLiteral("用户验证失败！");
        XieCuoWuRiZhi(con.LastError() + QStringLiteral(" Sql:") + sql, AppInfo.LogFile, kErrUserCheck);
        return false;
    }
    return YongHuYanZen(rows, 0, user, message, storedPass);
}

bool YongHuYanZen(const QVector<QVector<QVariant>>& rows, int first, TUser& user, QString& message, QString* storedPass)
{
    // Anything but exactly one row is reported as a missing user. Starting at column first come
    // the id, the stored password and the rights; for example, first = 0 reads columns 0, 1 and 2.
    if (rows.size() != 1) {
        message = QStringLiteral("此用户不存在！");
        return false;
    }
    const QString stored = rows[0].value(first + 1).toString();
    if (!PasswordHash::Matches(stored, user.Pass)) {
        message = QStringLiteral("用户密码错误！");
        return false;
    }
    // The stored value, the id and the rights are filled only after the password matches, so a
    // failed check leaves user as it was.
    if (storedPass) *storedPass = stored;
    user.ID = rows[0].value(first).toString();
    user.QuanXian = rows[0].value(first + 2).toString();
    return true;
}

bool YouQuanXian(const TUser& user, int n, QString& message)
{
    if (user.GetQuanXian(n)) return true;
    // For example, a missing right 3 gives a message naming the right at index 3 of QuanXianMin().
    message = QStringLiteral("该操作需要：") + RightName(n) + QStringLiteral(" 权限");
    return false;
}

bool TDm1::dmQuanXianYanZen(QString& message, TUser& user, int n)
{
    // While a loss is pending, a reconnect is tried first; if it fails, the operator gets
    // kFuWuQiDuanKai without the database being touched.
    if (fServerLost && !Reconnect()) {
        message = kFuWuQiDuanKai;
        return false;
    }
    if (!YongHuYanZen(SqlCon1(), user, message)) {
        // A failed check that turns out to be a lost server is reported with the same text.
        if (TakeLoss(SqlCon1().LastDbError(), SqlCon1().LastError())) message = kFuWuQiDuanKai;
        return false;
    }
    return YouQuanXian(user, n, message);
}

bool TDm1::dmDenLuYanZen(const QString& userName, const QString& userPass, QString& reStr)
{
    // Logging in opens the account set, so a schema upgrade or a refusal happens here.
    if (!dmConToZtDb()) return false;
    TUser u;
    u.Name = userName;
    u.Pass = userPass;
    QString stored;
    if (!YongHuYanZen(SqlCon1(), u, reStr, &stored)) return false;
    // CurUser keeps the password as typed, so every later rights check can test it against the
    // stored value again.
    CurUser = u;
    if (THintIndexes* hints = Hints()) hints->Start();   // ready before the first voucher
    // the bare digest of an older program gives way to a salted one; the login holds without
    if (PasswordHash::IsOld(stored)) {
        // The update also requires the old stored value, so a password changed in the meantime is
        // never overwritten. A failure is only logged.
        const QString sql = QStringLiteral("update ygzl set mm = ") + QuotedStr(PasswordHash::Make(userPass)) +
                            QStringLiteral(" where id = ") + QuotedStr(u.ID) + QStringLiteral(" and mm = ") +
                            QuotedStr(stored);
        if (!SqlCon1().Exec(sql)) XieCuoWuRiZhi(SqlCon1().LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrRehash);
    }
    return true;
}

bool TDm1::dmGetUserNameList(QString& xmlData)
{
    // Listing the users also opens the account set, with its upgrade check.
    if (!dmConToZtDb()) return false;
    const QString sql = QStringLiteral("Select ygxm from ygzl where kdl = 1 order by ygxm asc");
    TMyDataSet ds(SqlCon1());
    ds.SetCommandText(sql);
    if (!ds.Open()) {
        XieCuoWuRiZhi(ds.LastError() + QStringLiteral(" Sql:") + sql, AppInfo.LogFile, kErrUserList);
        return false;
    }
    xmlData = ds.XmlData();
    return true;
}

bool TDm1::GetSj(const QStringList& sqlArr, QStringList& dataArr, int n)
{
    QString message;
    // Rights are checked on a copy, so a check never changes CurUser.
    TUser user = CurUser;
    if (!dmQuanXianYanZen(message, user, n)) return false;
    dataArr = QStringList();
    dataArr.reserve(sqlArr.size());
    // One empty entry per statement comes first. A failure part way therefore leaves a list of
    // full length, with the earlier results filled in. One dataset is reused for every statement.
    for (int i = 0; i < sqlArr.size(); ++i) dataArr << QString();
    TMyDataSet ds(SqlCon1());
    for (int i = 0; i < sqlArr.size(); ++i) {
        ds.SetCommandText(sqlArr[i]);
        if (!ds.Open()) {
            // A lost server shows the reconnecting notice instead of the query error dialog.
            if (TakeLoss(SqlCon1().LastDbError(), ds.LastError())) {
                TiShiKuang(kZhengZaiChongLian);
                return false;
            }
            CuoWuKuang(QStringLiteral("数据库查询失败！"), ds.LastError() + QStringLiteral(" ML:") + sqlArr[i],
                       AppInfo.LogFile, kErrQuery);
            return false;
        }
        dataArr[i] = ds.XmlData();
    }
    return true;
}

bool TDm1::dmGetSj1(const QStringList& sqlArr, QStringList& dataArr, int n)
{
    return GetSj(sqlArr, dataArr, n);
}

bool TDm1::dmGetSj2(const QStringList& sqlArr, QStringList& dataArr, int n)
{
    return GetSj(sqlArr, dataArr, n);
}

bool TDm1::dmGetSj2(const QStringList& sqlArr, const QVector<TClientDataSet*>& dataSets, int n)
{
    QString message;
    TUser user = CurUser;
    if (!dmQuanXianYanZen(message, user, n)) return false;
    QVector<QVector<TFieldDef>> fields(sqlArr.size());
    QVector<QVector<QVector<QVariant>>> rows(sqlArr.size());
    // All statements run before any dataset is filled, so a failure leaves every dataset as it
    // was.
    for (int i = 0; i < sqlArr.size(); ++i) {
        if (!SqlCon1().Exec(sqlArr[i], &fields[i], &rows[i])) {
            if (TakeLoss(SqlCon1().LastDbError(), SqlCon1().LastError())) {
                TiShiKuang(kZhengZaiChongLian);
                return false;
            }
            CuoWuKuang(QStringLiteral("数据库查询失败！"), SqlCon1().LastError() + QStringLiteral(" ML:") + sqlArr[i],
                       AppInfo.LogFile, kErrQuery);
            return false;
        }
    }
    // Statements beyond the number of datasets are read and dropped, and null datasets are
    // skipped.
    for (int i = 0; i < sqlArr.size() && i < dataSets.size(); ++i)
        if (dataSets[i]) dataSets[i]->SetData(std::move(fields[i]), std::move(rows[i]));
    return true;
}

bool TExcResult::IsUniqueKey() const
{
    // A unique violation is recognised either by the error kind or by a database exception named
    // E_FL_UNIQUE.
    return Error.Kind == TDbErrorKind::UniqueKey || IsException("E_FL_UNIQUE");
}

bool TExcResult::IsForeignKey() const
{
    return Error.Kind == TDbErrorKind::ForeignKey;
}

bool TExcResult::IsException(const char* name) const
{
    return Error.Kind == TDbErrorKind::Exception && Error.Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

TExcResult TDm1::ExecInTransaction(const QStringList& sqlArr, QString& message)
{
    TFbConnection& db = SqlCon1();
    TTransactionGuard tr(db);
    // message starts with the number kErrQuery, followed by the database's error text, on every
    // failure path.
    if (!tr.Begin()) {
        message = QString::number(kErrQuery) + db.LastError();
        XieCuoWuRiZhi(db.LastError(), AppInfo.LogFile, kErrQuery);
        TExcResult failed;
        failed.Error = db.LastDbError();
        return failed;
    }
    // All statements share one transaction, and the first failure rolls every one of them back.
    for (const QString& sql : sqlArr) {
        QString error, spid;
        // a product's costs recomputed may stand among the statements
        const bool ok =
            IsRepostProductCostsSql(sql, spid) ? RepostProductCosts(db, spid, error) : db.Exec(sql);
        if (!ok) {
            // RepostProductCosts fills error itself; a plain statement leaves it empty, so the
            // connection's error is used instead.
            if (error.isEmpty()) error = db.LastError();
            TExcResult failed;
            failed.Error = db.LastDbError();
            message = QString::number(kErrQuery) + error;
            XieCuoWuRiZhi(error + QStringLiteral(" ML:") + sql, AppInfo.LogFile, kErrQuery);
            tr.Rollback();
            return failed;
        }
    }
    // A failed commit is reported like a failed statement.
    if (!tr.Commit()) {
        const QString error = db.LastError();
        TExcResult failed;
        failed.Error = db.LastDbError();
        message = QString::number(kErrQuery) + error;
        XieCuoWuRiZhi(error + QStringLiteral(" ML:commit"), AppInfo.LogFile, kErrQuery);
        return failed;
    }
    return TExcResult::Done;
}

TExcResult TDm1::dmExcSql(const QStringList& sqlArr, const QVariant& tbSqlArr, QString& message, TCommandInfo& cmd, int n)
{
    TUser user = CurUser;
    // Order: rights, the write transaction, then reading back the rows for cmd. A failed write
    // returns before anything is queued.
    if (!dmQuanXianYanZen(message, user, n)) return TExcResult::Failed;
    const TExcResult written = ExecInTransaction(sqlArr, message);
    if (!written) {
        // A lost connection during the write replaces the message with kFuWuQiDuanKai.
        if (TakeLoss(written.Error, message)) message = kFuWuQiDuanKai;
        return written;
    }
    bool readBack = false;
    try {
        readBack = dmGetTbSj(cmd, tbSqlArr);
    } catch (const std::exception& e) {
        XieCuoWuRiZhi(QString::fromUtf8(e.what()), AppInfo.LogFile, kErrSync);
    }
    // the command goes out either way: one whose rows could not be read is marked -1
    QueueCommand(cmd);
    if (!readBack) {
        message = kTbSjShiBai;
        return TExcResult::SavedReadBackFailed;
    }
    return TExcResult::Done;
}

bool TDm1::dmExcSqlEach(const QVector<QStringList>& batches, QString& message, TCommandInfo& cmd, int n, int& written,
                        const std::function<void(int, bool)>& afterBatch)
{
    // Each batch runs on its own savepoint, inside groups of at most kGroupRows batches or
    // kGroupMs milliseconds per transaction, so a failing batch is skipped while the rest commit.
    // Rights are checked before every group, and a refusal is the only false result. afterBatch
    // gets each batch's index and whether it was saved, once its group has ended.
    written = 0;
    bool allowed = true;
    TFbConnection& db = SqlCon1();
    int next = 0;
    while (next < batches.size()) {
        TUser user = CurUser;
        if (!dmQuanXianYanZen(message, user, n)) {
            allowed = false;
            break;
        }
        const int first = next;
        QVector<bool> saved;
        TTransactionGuard tr(db);
        bool whole = tr.Begin();
        QElapsedTimer group;
        group.start();
        while (whole && next < batches.size() && next - first < kGroupRows && group.elapsed() < kGroupMs) {
            if (!db.Exec(QStringLiteral("savepoint import_row"))) {
                whole = false;
                break;
            }
            bool ok = true;
            QString failedSql;
            for (const QString& sql : batches[next])
                if (!db.Exec(sql)) {
                    ok = false;
                    failedSql = sql;
                    break;
                }
            if (!ok) XieCuoWuRiZhi(db.LastError() + QStringLiteral(" ML:") + failedSql, AppInfo.LogFile, kErrQuery);
            // a batch undone alone; when even that fails the whole group goes
            whole = db.Exec(ok ? QStringLiteral("release savepoint import_row only")
                               : QStringLiteral("rollback to savepoint import_row"));
            saved << ok;
            ++next;
        }
        if (whole) whole = tr.Commit();
        // When a group fails, every batch in it counts as unsaved. Example: first = 0, batches 0
        // and 1 run, and the savepoint fails at batch 2. next is 2, batches 0 and 1 are reported
        // unsaved, and batch 2 is retried in the next group. If Begin fails, next is advanced by
        // one so that the loop always moves on.
        if (!whole) {
            XieCuoWuRiZhi(db.LastError() + QStringLiteral(" ML:import group"), AppInfo.LogFile, kErrQuery);
            const TDbError error = db.LastDbError();
            tr.Rollback();
            TakeLoss(error, db.LastError());
            saved.fill(false);
            if (next == first) ++next;   // the group never started: its first batch fails
            saved.resize(next - first);
        }
        for (int k = 0; k < saved.size(); ++k) {
            if (saved[k]) ++written;
            if (afterBatch) afterBatch(first + k, saved[k]);
        }
    }
    // Queued once for the whole import, and only when at least one batch was saved; it carries no
    // read-back rows.
    if (written > 0) QueueCommand(cmd);
    return allowed;
}

bool TDm1::dmGetTbSj(TCommandInfo& cmd, const QVariant& tbSqlArr)
{
    // A tbSqlArr that is not a string list means nothing to read back, and counts as success.
    if (tbSqlArr.metaType().id() != QMetaType::QStringList) return true;
    const QStringList sqls = tbSqlArr.toStringList();
    QVariantList content;
    // One entry per statement; a blank statement keeps a null entry, so positions still match the
    // statements.
    for (int i = 0; i < sqls.size(); ++i) content << QVariant();
    for (int i = 0; i < sqls.size(); ++i) {
        const QString sql = sqls[i].trimmed();
        if (sql.isEmpty()) continue;
        // the voucher named by a parameter: prepared once, not compiled anew for every voucher
        QString shape;
        QVariantList params;
        QVector<TFieldDef> fields;
        QVector<QVector<QVariant>> rows;
        // SplitSerialNumbers turns a statement into a shape with parameters when it can; otherwise
        // the statement runs as written.
        const bool ok = SplitSerialNumbers(sql, shape, params) ? SqlCon1().Query(shape, params, &rows, &fields)
                                                                : SqlCon1().Exec(sql, &fields, &rows);
        if (!ok) {
            XieCuoWuRiZhi(SqlCon1().LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrSync);
            // On failure, cmd is marked -1 and NeiRon is left unchanged.
            cmd.MessageID = -1;
            return false;
        }
        content[i] = TClientDataSet::MakeXml(fields, rows);
    }
    cmd.NeiRon = content;
    return true;
}

QString TDm1::dmGetNewBianHao(const QString& stName)
{
    QString number;
    XinBianHao(SqlCon1(), stName, fRulesRead[BhgzKey(stName)], number);
    return number;
}

bool TDm1::dmMbJr(const QVariantList&, int, QVariantList&)
{
    return true;
}

bool TDm1::dmMbXg(const QVariantList&, int, QVariantList&)
{
    return true;
}

void TDm1::tmr1Timer()
{
    tmr1->stop();
    // At most one queued command per run. The timer is single-shot, and Rearm restarts it 300 ms
    // later on every exit path, the early returns included.
    struct Rearm {
        QTimer* t;
        ~Rearm() { t->start(300); }
    } rearm{tmr1};
    // a voucher operation waiting between its runs: the windows hear of changes afterwards
    if (fDjWaiting > 0) return;

    if (fCmdList.CmdCount() == 0) return;
    TCommandInfo cmd;
    try {
        cmd = TCommandList::CmdInfoFromOle(fCmdList.ToOlle(0));
        // A rights change for the logged-in operator updates CurUser before the windows see the
        // command.
        if (cmd.MessageID == kCmdRightsChanged && cmd.Par1.toString() == CurUser.Name)
            CurUser.QuanXian = cmd.Par2.toString();
        if (cmd.MessageID == kCmdXtszSaved) {
            const QVariantList packets = cmd.NeiRon.toList();
            // Saved settings reload XtszInfo from the first packet; an empty list leaves the
            // settings as they were.
            if (!packets.isEmpty()) ZaiRuXtsz(packets.first().toString());
        }
    } catch (const std::exception& e) {
        // Receivers are still called if the command cannot be decoded, and cmd then holds whatever
        // was set before the throw.
        XieCuoWuRiZhi(QString::fromUtf8(e.what()), AppInfo.LogFile, kErrDispatch);
    }
    // a window closed by another one's ExecuteCmd drops out of the snapshot
    ICommandReceiver::ForEachReceiver([&](ICommandReceiver& r) {
        try {
            r.ExecuteCmd(cmd);
        } catch (const EAppError& e) {
            XieCuoWuRiZhi(e.Message(), AppInfo.LogFile, kErrDispatch);
        } catch (const std::exception& e) {
            XieCuoWuRiZhi(QString::fromUtf8(e.what()), AppInfo.LogFile, kErrDispatch);
        } catch (...) {
            XieCuoWuRiZhi(QStringLiteral("未知错误"), AppInfo.LogFile, kErrDispatch);
        }
    });
    // Removed only after every receiver has run, with each receiver's throw caught and logged.
    fCmdList.DelFirstCommand();
}

bool ApplyXtszRow(TClientDataSet& cds)
{
    // Only the first row is read. An empty set returns false and leaves XtszInfo untouched, which
    // LoadXtsz answers with the defaults.
    if (cds.IsEmpty()) return false;
    cds.First();
    const auto text = [&](const char* f) { return cds.FieldByName(QString::fromLatin1(f)).AsString(); };
    XtszInfo.DanJiaXiaoSu = int(cds.FieldByName(QStringLiteral("djxsw")).AsInteger());
    XtszInfo.SuLiangXiaoSu = int(cds.FieldByName(QStringLiteral("slxsw")).AsInteger());
    XtszInfo.JinEXiaoSu = int(cds.FieldByName(QStringLiteral("jexsw")).AsInteger());
    XtszInfo.GonSiMin = text("gsm");
    XtszInfo.GonSiDiZhi = text("gsdz");
    XtszInfo.LianXiRen = text("lxr");
    XtszInfo.DianHua = text("dh");
    XtszInfo.CuanZen = text("cz");
    XtszInfo.YouBian = text("yb");
    XtszInfo.WangZan = text("wz");
    XtszInfo.YouJian = text("yj");
    return true;
}

void TDm1::ZaiRuXtsz(const QString& packet)
{
    TClientDataSet cds;
    cds.SetXmlData(packet);
    ApplyXtszRow(cds);
}

bool TDm1::LoadXtsz()
{
    QStringList data;
    // Goes through the usual rights check with kQxWuXu. A failed query returns false and leaves
    // XtszInfo as it was, while an empty table resets it to the defaults.
    if (!dmGetSj1({QStringLiteral("select * from xtsz")}, data, kQxWuXu)) return false;
    TClientDataSet cds;
    cds.SetXmlData(data.value(0));
    if (!ApplyXtszRow(cds)) XtszInfo.SetDefaults();
    return true;
}
