// Rolls back whatever is still open when the operation ends.
#pragma once
#include "data/FbConnection.h"

class TTransactionGuard {
public:
    explicit TTransactionGuard(TFbConnection& db) : fDb(db) {}
    // The destructor rolls back only a transaction that Begin opened and Commit did not close, so
    // an early return or exception undoes the open work.
    ~TTransactionGuard() { Rollback(); }
    TTransactionGuard(const TTransactionGuard&) = delete;
    TTransactionGuard& operator=(const TTransactionGuard&) = delete;

    bool Begin(TFbConnection::TIsolation isolation = TFbConnection::TIsolation::ReadCommitted,
               TFbConnection::TLockWait lockWait = TFbConnection::TLockWait::Wait)
    {
        // fOpen takes StartTransaction's result, so a failed start leaves the destructor nothing
        // to roll back.
        return fOpen = fDb.StartTransaction(isolation, lockWait);
    }
    bool Commit()
    {
        // A failed commit leaves fOpen true, so the destructor still rolls back.
        if (!fDb.Commit()) return false;
        fOpen = false;
        return true;
    }
    void Rollback()
    {
        if (fOpen) fDb.Rollback();
        fOpen = false;
    }

private:
    TFbConnection& fDb;
    bool fOpen = false;
};
