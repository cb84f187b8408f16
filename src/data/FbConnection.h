// One attachment to a Firebird database through the client library, with exact values:
// scaled integers (NUMERIC/DECIMAL) come back as TFixed without passing through a double.
#pragma once
#include "data/ClientDataSet.h"
#include "data/DbError.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>

// The text of a Firebird status vector.
QString FbStatusText(const intptr_t* status);

// Reads the kind of error from a status vector.
TDbError FbStatusError(const intptr_t* status);
// The database is shut down on its server (a restore is replacing it).
bool IsShutDown(const TDbError& error);

// Where a database lies: a file for the embedded engine (no host), or a database on a Firebird
// server (host, port, path or alias). Without a user and password the client library's own
// ISC_USER / ISC_PASSWORD apply.
struct TFbSite {
    QString Host;
    int Port = 0;   // 0: the server's default port
    QString Path;
    QString User;
    QString Password;

    TFbSite() = default;
    explicit TFbSite(const QString& file) : Path(file) {}
    bool IsServer() const { return !Host.isEmpty(); }
    // "host/port:path" for a server, the path itself for a file
    QString ConnectString() const;
};

class TFbConnection {
public:
    TFbConnection();
    ~TFbConnection();
    TFbConnection(const TFbConnection&) = delete;
    TFbConnection& operator=(const TFbConnection&) = delete;

    // Creates an empty database file (page size 16384, UTF8, dialect 3) and detaches again.
    static bool CreateDatabaseFile(const QString& path, QString& error);
    static bool CreateDatabaseFile(const TFbSite& site, QString& error);

    // Attaches as sysdba with character set UTF8; closes any earlier attachment first.
    bool Open(const QString& path);
    // The same on a file or a server database.
    bool Open(const TFbSite& site);
    const TFbSite& Site() const { return fSite; }
    void Close();
    // Drops the attached database (the file goes); false with LastError when it could not.
    bool Drop();
    bool IsOpen() const;
    QString Path() const { return fPath; }
    QString LastError() const { return fLastError; }
    // The failure of the last call, by its error codes.
    const TDbError& LastDbError() const { return fLastDbError; }

    // One explicit transaction at a time, waiting on locks (on a server at most
    // kLockTimeoutSeconds). Statements run outside it commit on their own.
    // ReadCommitted: every statement sees what others committed until then.
    // Snapshot: the transaction sees the database as it began, and changing a row that another
    // transaction changed since then fails as a conflict; work that adds to shared totals (stock,
    // balances) runs so and starts over on a conflict: under load, read committed let the engine
    // lose one of two increments of the same row now and then.
    enum class TIsolation { ReadCommitted, Snapshot };
    static constexpr int kLockTimeoutSeconds = 10;
    // NoWait (on a server): a row another transaction holds is a conflict at once, for callers
    // that wait between runs themselves without stopping the window.
    enum class TLockWait { Wait, NoWait };
    bool StartTransaction(TIsolation isolation = TIsolation::ReadCommitted, TLockWait lockWait = TLockWait::Wait);
    bool Commit();
    bool Rollback();
    bool InTransaction() const;
    // Calls made to the database so far (each a round trip on a server; the fetches of a large
    // result count as one).
    quint64 Calls() const;
    // Statements kept prepared on this attachment: a statement run again by the same text is not
    // prepared again; they go with the attachment (Close, Open) and before a metadata change.
    int PreparedCount() const;

    // Runs one statement. For a query, `fields` and `rows` receive the result.
    bool Exec(const QString& sql, QVector<TFieldDef>* fields = nullptr, QVector<QVector<QVariant>>* rows = nullptr);
    // Runs statements in order. In a transaction on a server, consecutive plain writes (insert,
    // update, delete without RETURNING) go to the database packed into one EXECUTE BLOCK each, a
    // round trip instead of one per statement (the embedded engine has no round trip to save). On failure `failed` is the index of the statement that failed
    // and LastError its error, as if they had run one by one (for a clash with another
    // transaction: the first statement of the pack).
    static constexpr int kPackChars = 30000;
    bool ExecWrites(const QStringList& sqls, int* failed = nullptr);
    // A statement with '?' parameters (texts, integers, TFixed, dates, QByteArray for blobs and
    // for octets such as a db_key).
    bool ExecParams(const QString& sql, const QVariantList& params);
    // A query with '?' parameters: its text stays the same from call to call, so it is prepared
    // once.
    bool Query(const QString& sql, const QVariantList& params, QVector<QVector<QVariant>>* rows,
               QVector<TFieldDef>* fields = nullptr);

    // Firebird events on this attachment. `onEvent` runs on the client library's own thread: once
    // at once, then after every commit that posted `name` (call WaitForEvent again for the next),
    // and with `lost` true when the attachment is gone. Only one event name per attachment.
    using TEventHandler = std::function<void(bool lost)>;
    bool ListenForEvent(const QByteArray& name, TEventHandler onEvent);
    bool WaitForEvent();
    void StopListening();

private:
    bool Run(const QString& sql, const QVariantList& params, QVector<TFieldDef>* fields,
             QVector<QVector<QVariant>>* rows);
    bool Fail(const QString& text);
    bool FailFromStatus();
    void ResolveExceptionName();
    struct Impl;
    Impl* d;
    QString fPath;
    TFbSite fSite;
    QString fLastError;
    TDbError fLastDbError;
};
