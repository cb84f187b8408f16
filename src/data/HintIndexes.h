// The lookup hints of the open account set in memory: products, partners and employees by the
// fields the hints search. Each table's index is made on a thread of its own with an attachment
// of its own (at login, or at the first search), and kept current from the change notifications
// that every window receives: this program's and, on a server, the other programs'. The database
// stays the truth: a search gives ids, the rows are read by key.
#pragma once
#include "core/CommandReceiver.h"
#include "data/FbConnection.h"
#include "data/HintIndex.h"

#include <QObject>
#include <QSet>

#include <QElapsedTimer>

#include <atomic>
#include <memory>
#include <vector>

class QTimer;

class THintIndexes : public QObject, public ICommandReceiver {
    Q_OBJECT
public:
    // `con` is the account set's attachment of the program's thread (it reads changed rows).
    explicit THintIndexes(TFbConnection& con, QObject* parent = nullptr);
    ~THintIndexes() override;   // a build under way stops at its next row and is dropped

    // The fields of `table` that a hint compares with the text.
    static QStringList Fields(const QString& table);
    // The field of `table` whose whole text finds one row (a product's barcode "tm"); empty when none.
    static QString KeyField(const QString& table);
    // Starts making every index not made or being made yet.
    void Start();
    // Ids of the first `limit` rows of `table` with a field containing `text`; false while its
    // index is not made (the caller asks the database).
    bool Search(const QString& table, QStringView text, int limit, QStringList& ids);
    // The id of the row of `table` whose key field equals `key` (empty: none); false while the
    // index is not made (the caller asks the database).
    bool FindKey(const QString& table, const QString& key, QString& id);
    // After writes that sent no notification (`sql`, or anything when empty): the indexes of the
    // tables it names are made again, and the database answers meanwhile.
    void Invalidate(const QString& sql = QString());
    // Lets the builds finish (tests and benchmarks); false after `ms`.
    bool WaitReady(int ms);
    qsizetype MemoryBytes() const;

    void ExecuteCmd(const TCommandInfo& cmd) override;

private:
    // What a build thread hands over; it owns a share, so the program may go on (and close the
    // account set) without waiting for a thread stuck on an unanswering server.
    struct TBuild {
        std::atomic<bool> Stop{false};
        std::atomic<bool> Done{false};
        bool Ok = false;   // with Index, written before Done
        THintIndex Index;
    };
    struct TEntry {
        QString Table;
        QStringList Fields;
        int KeyField = -1;
        THintIndex Index;
        bool Ready = false;
        bool BuildAgain = false;     // a change without ids came while it was being made
        QSet<QString> Stale;         // ids changed since: read again before the next search
        std::shared_ptr<TBuild> Build;   // the build under way
        qint64 FailedAt = -1;            // when the last build failed (ms of fClock)
    };
    TEntry* Entry(const QString& table);
    void Build(TEntry& e);
    // Takes over the builds that are done; the timer runs while one is under way.
    void Collect();
    // Reads the stale rows of `e` again; false when the attachment is busy (tried at the next search).
    bool Refresh(TEntry& e);
    QString Select(const TEntry& e) const;

    TFbConnection& fCon;
    std::vector<std::unique_ptr<TEntry>> fEntries;
    QTimer* fCollect = nullptr;
    QElapsedTimer fClock;
};
