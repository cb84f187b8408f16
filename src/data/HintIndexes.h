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

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class THintIndexes : public QObject, public ICommandReceiver {
    Q_OBJECT
public:
    // `con` is the account set's attachment of the program's thread (it reads changed rows).
    explicit THintIndexes(TFbConnection& con, QObject* parent = nullptr);
    ~THintIndexes() override;   // waits for a build under way (it stops early)

    // The fields of `table` that a hint compares with the text.
    static QStringList Fields(const QString& table);
    // Starts making every index not made or being made yet.
    void Start();
    bool IsReady(const QString& table) const;
    // Ids of the first `limit` rows of `table` with a field containing `text`; false while its
    // index is not made (the caller asks the database).
    bool Search(const QString& table, QStringView text, int limit, QStringList& ids);
    // After writes that sent no notification (`sql`, or anything when empty): the indexes of the
    // tables it names are made again, and the database answers meanwhile.
    void Invalidate(const QString& sql = QString());
    // Lets the builds finish (tests and benchmarks); false after `ms`.
    bool WaitReady(int ms);
    qsizetype MemoryBytes() const;

    void ExecuteCmd(const TCommandInfo& cmd) override;

private:
    struct TEntry {
        QString Table;
        QStringList Fields;
        THintIndex Index;
        bool Ready = false;
        bool Building = false;
        bool BuildAgain = false;     // a change without ids came while it was being made
        QSet<QString> Stale;         // ids changed since: read again before the next search
        std::thread Thread;
    };
    TEntry* Entry(const QString& table);
    void Build(TEntry& e);
    void Built(TEntry& e, THintIndex index, bool ok);
    // Reads the stale rows of `e` again; false when the attachment is busy (tried at the next search).
    bool Refresh(TEntry& e);
    QString Select(const TEntry& e) const;

    TFbConnection& fCon;
    std::vector<std::unique_ptr<TEntry>> fEntries;
    std::shared_ptr<std::atomic<bool>> fStop = std::make_shared<std::atomic<bool>>(false);
};
