// The data module's voucher operations: save new, save changes, delete, audit and un-audit,
// void and restore. Each is one transaction; auditing applies the kind's effects.
#include "data/SuJuMuKuai.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandList.h"
#include "core/Log.h"
#include "core/WaitHooks.h"
#include "data/BianHao.h"
#include "data/ChangeFeed.h"
#include "data/FbConnection.h"
#include "data/Posting.h"
#include "core/SqlText.h"
#include "data/TransactionGuard.h"
#include "data/YongHuSql.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <exception>

namespace {

constexpr qint64 kErrState = ErrNo::kVoucherState;
constexpr qint64 kErrSyncAfterWrite = ErrNo::kVoucherSyncAfterWrite;
constexpr qint64 kErrSave = ErrNo::kVoucherSave;
constexpr qint64 kErrWrite = ErrNo::kVoucherWrite;

const QString kDbFailed = QStringLiteral("数据库操作失败！");
const QLatin1String kMarkDjbh("||D|J|B|H||");
const QLatin1String kMarkLsh("||L|S|H||");

// Table and view names come from the windows' descriptors; anything else never reaches SQL.
bool IsPlainName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

bool RunLogged(TFbConnection& db, const QString& sql, qint64 errNo, QString& reStr, const QString& failText)
{
    if (db.Exec(sql)) return true;
    reStr = failText.isEmpty() ? db.LastError() : failText;
    XieCuoWuRiZhi(db.LastError() + QStringLiteral(" sql: ") + sql, AppInfo.LogFile, errNo);
    return false;
}

// A voucher's statements in one go; a failure is told and logged with the statement that failed.
bool RunAllLogged(TFbConnection& db, const QStringList& sqls, qint64 errNo, QString& reStr)
{
    int failed = -1;
    if (db.ExecWrites(sqls, &failed)) return true;
    reStr = db.LastError();
    XieCuoWuRiZhi(db.LastError() + QStringLiteral(" sql: ") + sqls.value(failed), AppInfo.LogFile, errNo);
    return false;
}

// The statement with the voucher's number and serial number in place of their markers, in one
// pass over its text.
QString WithMarkers(const QString& statement, const QString& djbh, const QString& lsh)
{
    const QString text = statement.trimmed();
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    QString out;
    qsizetype from = 0;
    for (qsizetype at = 0; at + 1 < n; ++at) {
        if (p[at] != u'|' || p[at + 1] != u'|') continue;
        const QStringView rest(p + at, n - at);
        const bool number = rest.startsWith(kMarkDjbh);
        if (!number && !rest.startsWith(kMarkLsh)) continue;
        if (out.isEmpty()) out.reserve(n + 32);
        out.append(p + from, at - from);
        out += number ? djbh : lsh;
        at += (number ? kMarkDjbh.size() : kMarkLsh.size()) - 1;
        from = at + 1;
    }
    if (from == 0) return text;
    out.append(p + from, n - from);
    return out;
}

} // namespace

// The statement of a TDjChange on `table`: the voucher's state read, the change made when the state
// allows it, then for each operator of the name (kYongHuLie, kYongHuTiaoJian) a row of the state,
// his id, mm and qx, whether the change was made, and the changed row's columns asked for. Its text
// depends on the table and the change only.
QString TDm1::ChangeBlock(const QString& table, const TDjChange& c)
{
    const auto typed = [&](const QString& column) -> QString {
        return QStringLiteral(" type of column ") + table + u'.' + column;
    };
    QString head = QStringLiteral("execute block (l") + typed(QStringLiteral("lsh")) +
                   QStringLiteral(" = ?, n type of column ygzl.ygxm = ?");
    for (int i = 0; i < c.ParamColumns.size(); ++i)
        head += QStringLiteral(", p") + QString::number(i) + typed(c.ParamColumns.at(i)) + QStringLiteral(" = ?");
    QString returns = QStringLiteral(") returns (s") + typed(QStringLiteral("lsh")) + QStringLiteral(", yx") +
                      typed(QStringLiteral("yx")) + QStringLiteral(", ysh") + typed(QStringLiteral("ysh")) +
                      QStringLiteral(", id type of column ygzl.id, mm type of column ygzl.mm, qx type of column ygzl.qx, "
                                     "done integer");
    QString into;
    const QStringList columns = c.Returning.split(u',', Qt::SkipEmptyParts);
    for (int i = 0; i < columns.size(); ++i) {
        const QString name = QStringLiteral("m") + QString::number(i);
        returns += QStringLiteral(", ") + name + typed(columns.at(i).trimmed());
        into += (i ? QStringLiteral(", :") : QStringLiteral(" returning ") + c.Returning + QStringLiteral(" into :")) + name;
    }
    QString check;
    if (!c.Check.isEmpty()) {
        returns += QStringLiteral(", c type of column ") + c.CheckType;
        check = QStringLiteral(" c = ") + c.Check + u';';
    }
    return head + returns +
           QStringLiteral(") as begin done = 0; select lsh, yx, ysh from ") + table +
           QStringLiteral(" where lsh = :l into :s, :yx, :ysh; if (s is not null and coalesce(yx, 0) = 1 and "
                          "coalesce(ysh, 0) <> ") +
           QString::number(c.Ysh) + QStringLiteral(") then begin update ") + table + QStringLiteral(" set ") + c.Set +
           QStringLiteral(" where lsh = :l") + into + QStringLiteral("; done = 1;") + check +
           QStringLiteral(" end for select ") + QLatin1String(kYongHuLie) + QStringLiteral(" where ") +
           QString::fromLatin1(kYongHuTiaoJian).replace(u'?', QStringLiteral(":n")) +
           QStringLiteral(" into :id, :mm, :qx do suspend; end");
}

bool TDm1::Exists(const TDjState& state, QString& reStr)
{
    if (state.Rows == 1) return true;
    reStr = QStringLiteral("此单据不存在！");
    return false;
}

const QString TDm1::kDjChongShiShiBai =
    QStringLiteral("其他电脑正在修改同一批数据，已多次重试仍未完成，本次操作没有保存，请稍后再试。");

const QString TDm1::kDjDengDai = QStringLiteral("其他电脑正在修改同一批数据，正在等待……");

bool TDm1::DjTransaction(int n, QString& reStr, const QString& stateTable, const QString& lsh, const TDjBody& body,
                         const QVariant& tbSqlArr, TCommandInfo& cmd, TDbError& clash, bool& atCommit, bool& syncFailed,
                         bool newNumber, const TDjChange* change)
{
    reStr.clear();
    fLastDjError = TDbError();
    clash = TDbError();
    atCommit = false;
    syncFailed = false;
    TFbConnection& db = SqlCon1();
    TTransactionGuard tr(db);
    TUser user = CurUser;
    // on a server a locked row is a clash at once: the waiting is done between runs
    if (!tr.Begin(newNumber ? TFbConnection::TIsolation::ReadCommitted : TFbConnection::TIsolation::Snapshot,
                  TFbConnection::TLockWait::NoWait)) {
        clash = db.LastDbError();
        const QString error = db.LastError();
        // the operator is told what the check says first, as when the check ran on its own
        if (!dmQuanXianYanZen(reStr, user, n)) return false;
        reStr = kDbFailed;
        XieCuoWuRiZhi(error, AppInfo.LogFile, kErrWrite);
        return false;
    }
    // the operator check reads inside the operation's transaction: no transaction of its own
    TDjState state;
    if (newNumber) {
        // the body reads the operator with the number
    } else if (stateTable.isEmpty()) {
        if (!dmQuanXianYanZen(reStr, user, n)) {
            clash = db.LastDbError();
            return false;
        }
    } else {
        QVector<QVector<QVariant>> rows;
        // with a change: made where the state allows it, by the statement that reads the state
        QString changeFailure;
        if (change && IsPlainName(stateTable)) {
            QVariantList params{lsh, user.Name};
            params += change->Params;
            const QString block = ChangeBlock(stateTable, *change);
            if (db.Query(block, params, &rows)) {
                state.Changed = !rows.isEmpty() && rows[0].value(6).toInt() == 1;
                if (state.Changed) state.Returned = rows[0].mid(7);
            } else if (db.LastDbError().Kind == TDbErrorKind::Conflict) {
                clash = db.LastDbError();   // another client holds the voucher: the operation starts over
                reStr = kDbFailed;
                return false;
            } else {
                // it left nothing: the state is read on its own and the body makes the change, each
                // step with its own message
                changeFailure = db.LastError() + QStringLiteral(" sql:") + block;
                change = nullptr;
            }
        }
        if (!change) {
            // the operator and the voucher's state in one statement
            const QString sql = QStringLiteral("select s.lsh, s.yx, s.ysh, ") + QLatin1String(kYongHuLie) +
                                QStringLiteral(" left join ") + stateTable +
                                QStringLiteral(" s on s.lsh = ? where ") + QLatin1String(kYongHuTiaoJian);
            if (!IsPlainName(stateTable) || !db.Query(sql, {lsh, user.Name}, &rows)) {
                clash = db.LastDbError();
                reStr = QStringLiteral("在查询这张单据时失败！");
                XieCuoWuRiZhi(db.LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrState);
                return false;
            }
            if (!changeFailure.isEmpty()) XieCuoWuRiZhi(changeFailure, AppInfo.LogFile, kErrState);
        }
        if (!YongHuYanZen(rows, 3, user, reStr) || !YouQuanXian(user, n, reStr)) return false;
        if (!rows[0].value(0).isNull()) {
            state.Rows = 1;
            state.Yx = rows[0].value(1).toInt();
            state.Ysh = rows[0].value(2).toInt();
        }
    }
    if (!body(db, state, reStr)) {   // the guard rolls back
        fLastDjError = db.LastDbError();
        clash = fLastDjError;
        return false;
    }
    // what the open windows need, read before the commit (the transaction sees its own rows); a
    // failed query marks the command -1 (logged), and an unexpected failure does not undo the write
    try {
        dmGetTbSj(cmd, tbSqlArr);
    } catch (const std::exception& e) {
        XieCuoWuRiZhi(QString::fromUtf8(e.what()), AppInfo.LogFile, kErrSyncAfterWrite);
        syncFailed = true;
    }
    // the other programs hear of it with the commit itself: no write of its own, no news of a
    // write that did not happen
    if (fFeed) fFeed->Publish(db, cmd);
    if (!tr.Commit()) {
        reStr = kDbFailed;
        clash = db.LastDbError();
        atCommit = true;
        XieCuoWuRiZhi(db.LastError() + QStringLiteral(" sql: commit"), AppInfo.LogFile, kErrWrite);
        return false;
    }
    return true;
}

void TDm1::WaitBetweenRuns(int ms)
{
    ++fDjWaiting;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    --fDjWaiting;
}

bool TDm1::DjOperation(int n, QString& reStr, const QVariant& tbSqlArr, TCommandInfo& cmd, const QString& stateTable,
                       const QString& lsh, const TDjBody& body, bool newNumber, const TDjChange* change)
{
    const TCommandInfo asGiven = cmd;
    bool syncFailed = false;
    bool ranAgainAfterLoss = false;
    QElapsedTimer waited;
    waited.start();
    struct TBanner {
        bool Shown = false;
        ~TBanner()
        {
            if (Shown) WaitHooks().HideBusy();
        }
    } banner;
    for (int run = 1;; ++run) {
        TDbError clash;
        bool atCommit = false;
        cmd = asGiven;
        if (fServerLost && !Reconnect()) {
            reStr = kFuWuQiDuanKai;
            return false;
        }
        if (DjTransaction(n, reStr, stateTable, lsh, body, tbSqlArr, cmd, clash, atCommit, syncFailed, newNumber, change))
            break;
        if (TakeLoss(clash, reStr)) {
            // nothing was committed: once more on the new attachment when it could be made at once
            if (!atCommit && !fServerLost && !ranAgainAfterLoss) {
                ranAgainAfterLoss = true;
                continue;
            }
            reStr = atCommit ? kFuWuQiDuanKaiTiJiao : kFuWuQiDuanKai;
            return false;
        }
        // another client's transaction got there first: the same work again on what it left
        // a new voucher's number or serial number (formed from the clock) taken by another program
        const bool numberTaken = newNumber && clash.Kind == TDbErrorKind::UniqueKey &&
                                 (clash.Name.endsWith(QLatin1String("_DJBH")) || clash.Name.startsWith(QLatin1String("PK_")));
        if (clash.Kind != TDbErrorKind::Conflict && !numberTaken) return false;
        const qint64 left = DjWaitMs - waited.elapsed();
        if (left <= 0) {
            reStr = kDjChongShiShiBai;
            XieCuoWuRiZhi(reStr + QStringLiteral(" ") + clash.Name, AppInfo.LogFile, kErrWrite);
            return false;
        }
        if (!banner.Shown) {
            WaitHooks().ShowBusy(kDjDengDai);
            banner.Shown = true;
        }
        const qint64 pause = qint64(QRandomGenerator::global()->bounded(10u, 60u)) * qMin(run, 5);
        WaitBetweenRuns(int(qMin(pause, left)));
    }
    if (syncFailed) reStr = QStringLiteral("数据已正常写入，但在执行数据同步时失败，并不影响正常使用！");
    fCmdList.AddCommand(cmd);   // the other programs have it already
    return true;
}

bool TDm1::dmDjbcA(const QStringList& sqlArr, const QVariant& tbSqlArr, QString& lsh, QString& reStr,
                   const QString& stName, TCommandInfo& cmd, int n)
{
    QString newLsh;
    QVariant tb = tbSqlArr;   // read by the frame after the body put the serial number in
    const bool ok = DjOperation(n, reStr, tb, cmd, QString(), QString(), [&](TFbConnection& db, const TDjState&, QString& msg) {
        tb = tbSqlArr;   // a run again starts from the markers
        // the operator is read with the number; a number another program takes meanwhile is
        // refused by the unique key on djbh, and the save runs again
        QString djbh;
        TUser user = CurUser;
        TNumberingOperator op{user.Name};
        if (!XinBianHao(db, stName, fRulesRead[BhgzKey(stName)], djbh, &op)) {
            // the operator is told what his check says first, as when it ran on its own
            if (!op.Read && !dmQuanXianYanZen(msg, user, n)) return false;
            msg = QStringLiteral("取得编号规则失败！");
            return false;
        }
        if (op.Read ? !YongHuYanZen(op.Rows, 0, user, msg) || !YouQuanXian(user, n, msg)
                    : !dmQuanXianYanZen(msg, user, n))
            return false;
        if (djbh.isEmpty()) {
            msg = QStringLiteral("取得新编号失败！");
            return false;
        }
        newLsh = XinLsh();
        // the markers stand inside quoted text: the quoted number without its outer quotes
        const QString quoted = QuotedStr(djbh);
        const QString djbhText = quoted.mid(1, quoted.size() - 2);
        QStringList sqls;
        sqls.reserve(sqlArr.size());
        for (const QString& statement : sqlArr) sqls.append(WithMarkers(statement, djbhText, newLsh));
        if (!RunAllLogged(db, sqls, kErrSave, msg)) return false;
        if (tb.metaType().id() == QMetaType::QStringList) {
            QStringList sqls = tb.toStringList();
            for (QString& q : sqls) q.replace(kMarkLsh, newLsh);
            tb = sqls;
        }
        return true;
    }, true);
    if (ok) lsh = newLsh;
    return ok;
}

bool TDm1::dmDjBcU(const QStringList& sqlArr, const QVariant& tbSqlArr, QString& reStr, const QString& lsh,
                   const QString& stName, TCommandInfo& cmd, int n)
{
    return DjOperation(n, reStr, tbSqlArr, cmd, stName, lsh, [&](TFbConnection& db, const TDjState& st, QString& msg) {
        if (!Exists(st, msg)) return false;
        if (st.Yx != 1) {
            msg = QStringLiteral("此单据已作废！");
            return false;
        }
        if (st.Ysh == 1) {
            msg = QStringLiteral("此单据已审核，如需修改请先反审本单！");
            return false;
        }
        QStringList sqls;
        for (const QString& statement : sqlArr) sqls.append(statement.trimmed());
        return RunAllLogged(db, sqls, kErrSave, msg);
    });
}

bool TDm1::dmDjSc(int n, QString& reStr, TCommandInfo& cmd, const QString& table, const QString& lsh)
{
    return DjOperation(n, reStr, QVariant(), cmd, table, lsh, [&](TFbConnection& db, const TDjState& st, QString& msg) {
        if (st.Rows != 1) return true;   // gone already: nothing to do
        if (st.Ysh == 1) {
            msg = QStringLiteral("此单据已审核，如需删除请先反审本单！");
            return false;
        }
        return RunLogged(db, QStringLiteral("delete from ") + table + QStringLiteral(" where lsh = ") + QuotedStr(lsh),
                         kErrWrite, msg, kDbFailed);
    });
}

bool TDm1::dmDjsh(int n, QString& reStr, const QVariant& tbSqlArr, bool shenHe, TCommandInfo& cmd, const QString& table,
                  const QString& lsh)
{
    // the audit state's columns, the auditor written as `auditor`; the update hands the effects the
    // main row they read
    const auto set = [&](const QString& auditor) -> QString {
        return shenHe ? QStringLiteral("shrid = ") + auditor + QStringLiteral(", shsj = current_timestamp, ysh = 1")
                      : QStringLiteral("shrid = null, shsj = null, ysh = 0");
    };
    const QString main = DjShenHeZhuBiaoLie(table);
    // made with the state read, where the state allows it; an un-audit learns with it whether a
    // receipt or payment settled the voucher
    const TJieSuanJianCha settled = shenHe ? TJieSuanJianCha() : DjFanShenHeJieSuan(table, QStringLiteral(":l"));
    const TDjChange change{set(QStringLiteral(":p0")),
                           shenHe ? QStringList{QStringLiteral("shrid")} : QStringList(),
                           shenHe ? QVariantList{CurUser.ID} : QVariantList(),
                           shenHe ? 1 : 0,
                           main,
                           settled.Expression,
                           settled.Type};
    return DjOperation(n, reStr, tbSqlArr, cmd, table, lsh, [&](TFbConnection& db, const TDjState& st, QString& msg) {
        if (!Exists(st, msg)) return false;
        if (st.Yx != 1) {
            msg = QStringLiteral("此单据已作废！");
            return false;
        }
        if (shenHe ? st.Ysh == 1 : st.Ysh == 0) return true;   // already in the state asked for
        if (st.Changed) return DjShenHeXiaoGuo(db, table, lsh, shenHe, msg, main.isEmpty() ? nullptr : &st.Returned);
        // the table is the kind's own name (checked with the state query above)
        const QString sql = QStringLiteral("update ") + table + QStringLiteral(" set ") + set(QStringLiteral("?")) +
                            QStringLiteral(" where lsh = ?") +
                            (main.isEmpty() ? QString() : QStringLiteral(" returning ") + main);
        const QVariantList params = shenHe ? QVariantList{CurUser.ID, lsh} : QVariantList{lsh};
        QVector<QVector<QVariant>> rows;
        if (!db.Query(sql, params, &rows)) {
            XieCuoWuRiZhi(db.LastError() + QStringLiteral(" sql:") + sql + QStringLiteral(" lsh:") + lsh, AppInfo.LogFile,
                          kErrWrite);
            msg = kDbFailed;
            return false;
        }
        return DjShenHeXiaoGuo(db, table, lsh, shenHe, msg, rows.size() == 1 ? &rows[0] : nullptr);
    }, false, &change);
}

bool TDm1::dmDjZfHf(int n, QString& reStr, const QVariant& tbSqlArr, bool huiFu, TCommandInfo& cmd, const QString& table,
                    const QString& lsh)
{
    return DjOperation(n, reStr, tbSqlArr, cmd, table, lsh, [&](TFbConnection& db, const TDjState& st, QString& msg) {
        if (!Exists(st, msg)) return false;
        if (!huiFu && st.Ysh == 1) {
            msg = QStringLiteral("此单据已审核，如需作废请先反审本单！");
            return false;
        }
        QString sql;
        if (huiFu && st.Yx != 1)
            sql = QStringLiteral("update ") + table + QStringLiteral(" set yx = 1 where lsh = ") + QuotedStr(lsh);
        else if (!huiFu && st.Yx != 0)
            sql = QStringLiteral("update ") + table + QStringLiteral(" set yx = 0 where lsh = ") + QuotedStr(lsh);
        if (sql.isEmpty()) return true;
        return RunLogged(db, sql, kErrWrite, msg, kDbFailed);
    });
}
