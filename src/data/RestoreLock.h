// A restore holds a local account set for itself from its check to the swap of data.mdb: a lock
// on a file in the set's folder (flock, let go by the system however the holder ends). The
// program opens a set only with that lock free, so nothing writes into a file about to be replaced.
#pragma once
#include <QString>
#include <memory>

class TFbConnection;

class TRestoreLock {
public:
    enum class TState { Held, Busy, Failed };
    // The lock of the account set whose database is `dbPath`.
    explicit TRestoreLock(const QString& dbPath);
    ~TRestoreLock();
    TRestoreLock(const TRestoreLock&) = delete;
    TRestoreLock& operator=(const TRestoreLock&) = delete;

    // Never waits: Busy while another holds it, Failed (Error()) when the lock file cannot be made.
    TState Take();
    void Release();
    bool IsHeld() const { return fFd >= 0; }
    QString Error() const { return fError; }

    // True while a restore holds the set whose database is `dbPath`.
    static bool Busy(const QString& dbPath);
    // What the operator is told when a set cannot be opened because of that.
    static const QString kRestoring;

private:
    QString fFile;
    QString fError;
    int fFd = -1;
};

// A local account set held for its restore from the check to the swap: the lock above, and an
// attachment of this process that keeps every other process off the file meanwhile (the engine
// holds a file for one process); a set another program has open is refused.
// Take(false) leaves the file untouched until the swap (a failed restore then leaves it byte for
// byte as it was); Swap looks for other users just before it.
class TLocalRestoreHold {
public:
    enum class TState { Held, Restoring, InUse, Failed };
    explicit TLocalRestoreHold(const QString& dbPath);
    ~TLocalRestoreHold();
    TLocalRestoreHold(const TLocalRestoreHold&) = delete;
    TLocalRestoreHold& operator=(const TLocalRestoreHold&) = delete;

    TState Take(bool attachNow = true);
    QString Error() const { return fLock.Error(); }
    // Replaces the database with the complete restore `besidePath` (FbServices::ReplaceWithRestored);
    // the hold's attachment goes just before. False with `error` (another program has the file
    // open, or the rename failed); the old file then stays.
    bool Swap(const QString& besidePath, QString& error);

private:
    QString fDbPath;
    TRestoreLock fLock;
    std::unique_ptr<TFbConnection> fCheck;
};
