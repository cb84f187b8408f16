// TDm1: the data module. Owns the three connections and the notification queue; every read
// and write of business data passes through it.
#pragma once
#include "core/CommandList.h"
#include "data/BianHao.h"
#include "data/DbError.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QTimer;
class TChangeFeed;
class THintIndexes;
class TClientDataSet;
class TFbConnection;
class TUser;
struct TFbSite;

// The outcome of a write through the data module. True when the statements were committed, also
// when only reading the rows back for the other windows failed (Kind says which). Error says why
// a write failed, by the database's error codes.
struct TExcResult {
    enum TKind { Failed, Done, SavedReadBackFailed };
    TKind Kind = Failed;
    TDbError Error;

    TExcResult() = default;
    TExcResult(TKind kind) : Kind(kind) {}
    explicit operator bool() const { return Saved(); }
    bool Saved() const { return Kind != Failed; }
    bool IsUniqueKey() const;    // a unique key, or a trigger's "same name among siblings" refusal
    bool IsForeignKey() const;
    bool IsException(const char* name) const;
};

class TDm1 : public QObject {
    Q_OBJECT
public:
    explicit TDm1(QObject* parent = nullptr);
    ~TDm1() override;

    // ---- connections
    bool ConToZangTaoLieBiao();   // data/main.mdb
    bool dmConToZtDb();           // data.mdb of ZtInfo
    bool ConToDyMbDb();           // dymb.mdb of ZtInfo
    // Makes missing template databases again; false (after telling the operator) when it cannot.
    static bool EnsureTemplates();
    void CloseDm();               // account list and account set; errors ignored
    TFbConnection& SqlCon1() { return *fSqlCon1; }
    TFbConnection& SqlConXiangGuanSeZhi() { return *fSqlConXiangGuanSeZhi; }
    TFbConnection& SqlConZangTaoLieBiao() { return *fSqlConZangTaoLieBiao; }

    // ---- rights and login
    // Reads the operator again from ygzl, compares his password and tests right n.
    bool dmQuanXianYanZen(QString& message, TUser& user, int n);
    bool dmDenLuYanZen(const QString& userName, const QString& userPass, QString& reStr);
    bool dmGetUserNameList(QString& xmlData);

    // ---- numbering: the next number of a kind (preview, outside any transaction); empty on failure
    QString dmGetNewBianHao(const QString& stName);

    // ---- reading: one result packet per statement, at the same index
    bool dmGetSj1(const QStringList& sqlArr, QStringList& dataArr, int n);
    bool dmGetSj2(const QStringList& sqlArr, QStringList& dataArr, int n);
    // The same reads straight into data sets (one per statement, nullptr to skip), without
    // packets: for large results. The data sets change only when every statement succeeded.
    bool dmGetSj2(const QStringList& sqlArr, const QVector<TClientDataSet*>& dataSets, int n);

    // ---- writing: all statements in one transaction. tbSqlArr is a QStringList of
    // synchronisation queries whose rows travel with the notification, or anything else
    // (e.g. 0) for none.
    // dmExcSql's message when the statements were committed but the read-back for the
    // notification failed.
    static const QString kTbSjShiBai;
    // Told when another running copy of the program holds the account set.
    static const QString kZaiYong;
    TExcResult dmExcSql(const QStringList& sqlArr, const QVariant& tbSqlArr, QString& message, TCommandInfo& cmd, int n);
    // A bulk write (spreadsheet import). Each batch runs under a savepoint of its own, so a failing
    // batch is undone alone; batches are committed in groups (at most kGroupRows, or what ran in
    // kGroupMs), the right checked again before each group. `afterBatch(i, saved)` runs for every
    // batch once its group has been committed (or has failed), outside any transaction. `cmd` is
    // queued once at the end when a batch was saved (no rows read back). False, with the refusal
    // in `message`, when the right was missing; batches not reached are not reported.
    static constexpr int kGroupRows = 500;
    static constexpr int kGroupMs = 50;
    bool dmExcSqlEach(const QVector<QStringList>& batches, QString& message, TCommandInfo& cmd, int n, int& written,
                      const std::function<void(int, bool)>& afterBatch);
    // False when a synchronisation query failed (logged; the command is marked -1).
    bool dmGetTbSj(TCommandInfo& cmd, const QVariant& tbSqlArr);

    // ---- vouchers: each operation is one transaction on the account set. Statements of a new
    // voucher carry the markers "||D|J|B|H||" (its number) and "||L|S|H||" (its serial number).
    bool dmDjbcA(const QStringList& sqlArr, const QVariant& tbSqlArr, QString& lsh, QString& reStr,
                 const QString& stName, TCommandInfo& cmd, int n);
    bool dmDjBcU(const QStringList& sqlArr, const QVariant& tbSqlArr, QString& reStr, const QString& lsh,
                 const QString& stName, TCommandInfo& cmd, int n);
    // The database failure of the last voucher operation (None when it failed for another reason).
    const TDbError& LastDjError() const { return fLastDjError; }
    bool dmDjSc(int n, QString& reStr, TCommandInfo& cmd, const QString& table, const QString& lsh);
    bool dmDjsh(int n, QString& reStr, const QVariant& tbSqlArr, bool shenHe, TCommandInfo& cmd, const QString& table,
                const QString& lsh);
    bool dmDjZfHf(int n, QString& reStr, const QVariant& tbSqlArr, bool huiFu, TCommandInfo& cmd, const QString& table,
                  const QString& lsh);

    // Template store hooks: accepted and without effect.
    bool dmMbJr(const QVariantList& data, int n, QVariantList& outValues);
    bool dmMbXg(const QVariantList& data, int n, QVariantList& outValues);

    // ---- the server of a server account set. A failure that says the attachment is gone (server
    // stopped, network dropped) puts the data module in the "lost" state: the status line says so
    // (TWaitHooks::ServerState), and the attachment is made again every second and before every
    // operation until the server answers; an operation meanwhile is told kFuWuQiDuanKai.
    static const QString kFuWuQiDuanKai;
    // The connection went while the commit was under way: the outcome is not known.
    static const QString kFuWuQiDuanKaiTiJiao;
    static const QString kZhengZaiChongLian;   // the status line's text while lost
    bool ServerLost() const { return fServerLost; }

    // ---- notifications
    TCommandList& CmdList() { return fCmdList; }
    // On a server account set: the other programs' changes (nullptr for a local set).
    TChangeFeed* ChangeFeed() const { return fFeed.get(); }
    // The lookup hints in memory of the open account set (nullptr while none is open).
    THintIndexes* Hints();
    QTimer* tmr1 = nullptr;
    void tmr1Timer();
    // System settings from a packet of xtsz rows (an empty packet changes nothing).
    void ZaiRuXtsz(const QString& packet);
    // Start-up: system settings from table xtsz (built-in defaults when it has no row).
    bool LoadXtsz();

private:
    // State of a voucher read inside the operation's transaction.
    struct TDjState {
        int Rows = 0;
        int Yx = 0;
        int Ysh = 0;
        bool Changed = false;        // the TDjChange was made (with the state read)
        QVector<QVariant> Returned;  // then its row's columns asked for
    };
    // A change of a valid voucher's audit state, made by the statement that reads the state when the
    // state allows it (a round trip less): `Set` ("col = value, …", parameters :p0, :p1, … typed
    // by the columns `ParamColumns` and given in `Params`) applies when yx = 1 and ysh is not `Ysh`
    // (the state asked for); `Returning` names the changed row's columns that come back, followed
    // by the value of `Check` (an expression over the voucher written as :l, of the type of the
    // column `CheckType`) worked out after the change, when given.
    struct TDjChange {
        QString Set;
        QStringList ParamColumns;
        QVariantList Params;
        int Ysh = 0;
        QString Returning;
        QString Check;
        QString CheckType;
    };
    static bool Exists(const TDjState& state, QString& reStr);   // "此单据不存在！" unless one row
    using TDjBody = std::function<bool(TFbConnection& db, const TDjState& state, QString& reStr)>;
    // Rights, transaction, state query on `stateTable` (none when empty), `body`, synchronisation
    // into `cmd` (read before the commit, and on a server written for the other programs in the same
    // transaction), commit, and the local queue. A transaction that clashed with another client's
    // (update conflict, a row locked; with `newNumber` also the voucher or serial number taken
    // meanwhile) runs again from the start, for at most DjWaitMs in all. On a server a run never
    // waits on a lock (a locked row is a clash at once); between runs the window keeps painting
    // under the busy banner, the operator's input and the notifications wait. A new voucher is saved
    // read committed (its number must see the others' latest); every other operation, posting
    // included, in a snapshot, so that a row another client changed meanwhile is a conflict, never
    // a lost sum. A run that lost the server before its commit runs once more when the attachment
    // could be made again at once.
    // With `change` the state query makes that change where the state allows it (TDjState::Changed).
    bool DjOperation(int n, QString& reStr, const QVariant& tbSqlArr, TCommandInfo& cmd, const QString& stateTable,
                     const QString& lsh, const TDjBody& body, bool newNumber = false, const TDjChange* change = nullptr);
    // One run of it; `clash` receives the database failure of the body or the commit, `syncFailed`
    // tells that the synchronisation failed unexpectedly (the write goes on all the same). With
    // `newNumber` the body checks the operator (with the number, in one statement).
    bool DjTransaction(int n, QString& reStr, const QString& stateTable, const QString& lsh, const TDjBody& body,
                       const QVariant& tbSqlArr, TCommandInfo& cmd, TDbError& clash, bool& atCommit, bool& syncFailed,
                       bool newNumber, const TDjChange* change);
    // The statement that reads a voucher's state and makes `change` (see TDjChange).
    static QString ChangeBlock(const QString& table, const TDjChange& change);
    // Lets `ms` pass with the window painting (input excluded).
    void WaitBetweenRuns(int ms);
public:
    static constexpr int kDjWaitMs = 30000;
    // How long a voucher operation waits on other computers in all (tests shorten it).
    int DjWaitMs = kDjWaitMs;
    // Told when the transaction still clashed after DjWaitMs.
    static const QString kDjChongShiShiBai;
    // The busy banner's text while it waits.
    static const QString kDjDengDai;

private:
    bool GetSj(const QStringList& sqlArr, QStringList& dataArr, int n);
    // The statements in one transaction on the account set; the failure logged and in `message`.
    TExcResult ExecInTransaction(const QStringList& sqlArr, QString& message);
    // Queues `cmd` here and, on a server account set, for the other programs.
    void QueueCommand(const TCommandInfo& cmd);
    // True when `error` says the server was lost (noted, told, reconnecting; tried once at once).
    bool TakeLoss(const TDbError& error, const QString& text);
    // Makes the account set's attachment again after a loss; false while the server is away or a
    // transaction is open.
    bool Reconnect();
    // Whether the account set's attachment still answers (after the notification attachment went).
    void ProbeServer();
    QTimer* fReconnectTimer = nullptr;
    bool fServerLost = false;
    int fDjWaiting = 0;
    TCommandList fCmdList;
    std::unique_ptr<TChangeFeed> fFeed;
    std::unique_ptr<TFbConnection> fSqlCon1;
    // after the attachment it reads from: destroyed first
    std::unique_ptr<THintIndexes> fHints;
    QString fHintsSite;
    std::unique_ptr<TFbConnection> fSqlConXiangGuanSeZhi;
    std::unique_ptr<TFbConnection> fSqlConZangTaoLieBiao;
    TDbError fLastDjError;
    // each kind's numbering rule as last read: checked again with every new number
    QHash<QString, TBianHaoGuiZeInfo> fRulesRead;
};

// The one data module of the program (nullptr before it is created).
extern TDm1* Dm1;

// Where the data.mdb of ZtInfo lies: its file, or its database on a server.
TFbSite ZtDataSite();
// Puts the account set in use (after SetZtInfo) on `site`; a file site keeps it local.
void SetZtSite(const TFbSite& site);

// Verifies name and password of `user` against ygzl on `con`; on success fills ID and QuanXian.
bool YongHuYanZen(TFbConnection& con, TUser& user, QString& message);
// The same, with the stored form of the password in `storedPass`.
bool YongHuYanZen(TFbConnection& con, TUser& user, QString& message, QString* storedPass);
// The same on the rows already read of a statement whose columns `first` on are ygzl's id, mm, qx
// for the operator's name (data/YongHuSql.h), read with something else in one statement.
bool YongHuYanZen(const QVector<QVector<QVariant>>& rows, int first, TUser& user, QString& message,
                  QString* storedPass = nullptr);
// Whether `user` holds right `n`; the rights text in `message` when not.
bool YouQuanXian(const TUser& user, int n, QString& message);
// XtszInfo from the first row of a data set of xtsz rows; false when it has none.
bool ApplyXtszRow(TClientDataSet& cds);
