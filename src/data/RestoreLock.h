// A restore holds a local account set for itself from its check to the swap of data.mdb: a lock
// on a file in the set's folder (flock, let go by the system however the holder ends). The
// program opens a set only with that lock free, so nothing writes into a file about to be replaced.
#pragma once
#include <QString>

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
