// A backup or restore on a thread of its own. The caller's thread keeps its events flowing while
// the services manager works; progress arrives as signals on the caller's thread.
#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

struct TFbSite;

class TFbServiceJob : public QObject {
    Q_OBJECT
public:
    explicit TFbServiceJob(QObject* parent = nullptr);
    ~TFbServiceJob() override;

    // Each runs the service and returns when it has ended; meanwhile the caller's events are
    // handled (a local event loop). False with Error() on failure.
    bool Backup(const QString& dbPath, const QString& backupFile);
    // A database on a server: the backup file is the server's (a path on its disk).
    bool Backup(const TFbSite& db, const QString& backupFile);
    bool Restore(const QString& backupFile, const QString& dbPath, bool replace);
    // A backup file on this computer, for a database of either kind (FbServices::BackupHere).
    bool BackupHere(const TFbSite& db, const QString& localFile);
    // A database on a server and a backup file on this computer.
    bool RestoreFromClient(const QString& localFile, const TFbSite& db, bool replace);

    // Restores the backup file `localFile` of this computer over the database `db` on a server
    // without ever losing it: refused while other programs are attached (besides this program's
    // attachments `own`); the database is first backed up into `safetyFile` on this computer;
    // `closeOwn` then closes this program's attachments and the database is shut down through the
    // service manager (refused, OthersAttached, when another program attached meanwhile), so that
    // nobody attaches until the restore has brought it back online; a restore that fails is undone
    // with the safety backup. `safetyFile` stays only when that failed too (Lost).
    enum class TServerRestore { Restored, OthersAttached, NotRestored, Lost };
    TServerRestore RestoreServerSet(const QString& localFile, const TFbSite& db, const QString& safetyFile,
                                    const QList<qint64>& own, const std::function<void()>& closeOwn);
    QString Error() const { return fError; }
    // The name of the safety backup in `folder` (the date and time in it).
    static QString SafetyFile(const QString& folder);

    // True while any backup or restore of this program runs.
    static bool AnyRunning();
    // Counts as a running job while it lives: from the moment the operator confirmed the file,
    // before the service starts (the window keeps handling events meanwhile).
    class TBusy {
    public:
        TBusy();
        ~TBusy();
        TBusy(const TBusy&) = delete;
        TBusy& operator=(const TBusy&) = delete;
    };

Q_SIGNALS:
    // One line of the service's output.
    void Progress(const QString& line);

private:
    bool Run(const std::function<bool(QString& error)>& work);
    QString fError;
};
