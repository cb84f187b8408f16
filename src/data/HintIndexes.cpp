#include "data/HintIndexes.h"

#include "core/AppInfo.h"
#include "core/Log.h"
#include "core/SqlText.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <thread>

namespace {

constexpr qint64 kErrHintBuild = ErrNo::kHintBuild;
constexpr qint64 kErrHintRefresh = ErrNo::kHintRefresh;
// a failed build (the server away) is tried again at a search after this long
constexpr qint64 kRetryMs = 5000;
// how long closing the account set waits for a build under way
constexpr qint64 kStopWaitMs = 3000;

struct TKind {
    const char* Table;
    const char* Fields;
    const char* Key;   // a field whose whole text finds its row at once (nullptr: none)
};
// the tables the lookup hints search, and the fields compared with the typed text
const TKind kKinds[] = {
    {"spzl", "spmc,xhgg,jm,tm", "tm"}, {"wldwzl", "dwmc,jm", nullptr}, {"ygzl", "ygxm,jm", nullptr}};

QStringList Texts(const QVector<QVariant>& row)
{
    QStringList fields;
    fields.reserve(row.size() - 1);
    for (int i = 1; i < row.size(); ++i) fields << row[i].toString();
    return fields;
}

} // namespace

THintIndexes::THintIndexes(TFbConnection& con, QObject* parent) : QObject(parent), fCon(con)
{
    fClock.start();
    fCollect = new QTimer(this);
    fCollect->setInterval(20);
    connect(fCollect, &QTimer::timeout, this, &THintIndexes::Collect);
    for (const TKind& k : kKinds) {
        auto e = std::make_unique<TEntry>();
        e->Table = QLatin1String(k.Table);
        e->Fields = Fields(e->Table);
        e->KeyField = k.Key ? int(e->Fields.indexOf(QLatin1String(k.Key))) : -1;
        e->Index.SetKeyField(e->KeyField);
        fEntries.push_back(std::move(e));
    }
}

THintIndexes::~THintIndexes()
{
    for (auto& e : fEntries)
        if (e->Build) e->Build->Stop = true;
    // a build stops at its next row; one still attaching is waited for a little (the program may
    // be ending, and the engine with it), and left to finish on its own after that
    QElapsedTimer waited;
    waited.start();
    for (auto& e : fEntries)
        while (e->Build && !e->Build->Done && waited.elapsed() < kStopWaitMs) QThread::msleep(5);
}

QStringList THintIndexes::Fields(const QString& table)
{
    for (const TKind& k : kKinds)
        if (SameName(table, QLatin1String(k.Table))) return QString::fromLatin1(k.Fields).split(u',');
    return {};
}

QString THintIndexes::KeyField(const QString& table)
{
    for (const TKind& k : kKinds)
        if (SameName(table, QLatin1String(k.Table))) return QLatin1String(k.Key);
    return {};
}

THintIndexes::TEntry* THintIndexes::Entry(const QString& table)
{
    for (auto& e : fEntries)
        if (SameName(table, e->Table)) return e.get();
    return nullptr;
}

QString THintIndexes::Select(const TEntry& e) const
{
    return QStringLiteral("select id, ") + e.Fields.join(QStringLiteral(", ")) + QStringLiteral(" from ") + e.Table;
}

void THintIndexes::Start()
{
    for (auto& e : fEntries)
        if (!e->Ready && !e->Build) Build(*e);
}

void THintIndexes::Build(TEntry& e)
{
    if (!fCon.IsOpen()) return;
    e.BuildAgain = false;
    e.Build = std::make_shared<TBuild>();
    e.Build->Index.SetKeyField(e.KeyField);
    std::thread([build = e.Build, site = fCon.Site(), sql = Select(e)] {
        QString error;
        {
            TFbConnection con;
            QVector<QVector<QVariant>> rows;
            if (!build->Stop && con.Open(site) && con.Exec(sql, nullptr, &rows)) {
                for (const auto& row : rows) {
                    if (build->Stop) break;
                    build->Index.Put(row.value(0).toString(), Texts(row));
                }
                build->Ok = !build->Stop;
            } else {
                error = con.LastError();
            }
        }
        if (!build->Ok && !build->Stop)
            XieCuoWuRiZhi(error + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrHintBuild);
        build->Done = true;
    }).detach();
    fCollect->start();
}

void THintIndexes::Collect()
{
    bool waiting = false;
    for (auto& p : fEntries) {
        TEntry& e = *p;
        if (!e.Build) continue;
        if (!e.Build->Done) {
            waiting = true;
            continue;
        }
        const std::shared_ptr<TBuild> build = std::move(e.Build);
        e.Build.reset();
        if (!build->Ok) {   // the database answers the hints meanwhile
            e.FailedAt = fClock.elapsed();
            continue;
        }
        if (e.BuildAgain) {   // the table changed under the build: what it read may be old
            Build(e);
            waiting = true;
            continue;
        }
        e.Index = std::move(build->Index);
        e.Ready = true;
        e.FailedAt = -1;
        Refresh(e);
    }
    if (!waiting) fCollect->stop();
}

bool THintIndexes::Refresh(TEntry& e)
{
    if (e.Stale.isEmpty()) return true;
    if (fCon.InTransaction()) return false;
    QStringList keys;
    for (const QString& id : std::as_const(e.Stale)) keys << QuotedStr(id);
    QVector<QVector<QVariant>> rows;
    const QString sql = Select(e) + QStringLiteral(" where id in (") + keys.join(u',') + u')';
    if (!fCon.Exec(sql, nullptr, &rows)) {
        XieCuoWuRiZhi(fCon.LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrHintRefresh);
        return false;
    }
    QSet<QString> gone = e.Stale;
    for (const auto& row : rows) {
        const QString id = row.value(0).toString();
        e.Index.Put(id, Texts(row));
        gone.remove(id);
    }
    for (const QString& id : std::as_const(gone)) e.Index.Remove(id);
    e.Stale.clear();
    return true;
}

bool THintIndexes::Search(const QString& table, QStringView text, int limit, QStringList& ids)
{
    ids.clear();
    TEntry* e = Entry(table);
    if (!e) return false;
    if (!e->Ready) {
        if (!e->Build && (e->FailedAt < 0 || fClock.elapsed() - e->FailedAt > kRetryMs)) Build(*e);
        return false;
    }
    // changed rows not read again yet (the attachment is busy): the database answers
    if (!Refresh(*e)) return false;
    ids = e->Index.Search(text, limit);
    return true;
}

bool THintIndexes::FindKey(const QString& table, const QString& key, QString& id)
{
    id.clear();
    TEntry* e = Entry(table);
    if (!e || e->KeyField < 0) return false;
    if (!e->Ready) {
        if (!e->Build && (e->FailedAt < 0 || fClock.elapsed() - e->FailedAt > kRetryMs)) Build(*e);
        return false;
    }
    if (!Refresh(*e)) return false;
    id = e->Index.FindKey(key);
    return true;
}

bool THintIndexes::WaitReady(int ms)
{
    Start();
    QElapsedTimer t;
    t.start();
    for (;;) {
        Collect();
        bool ready = true;
        for (const auto& e : fEntries) ready = ready && e->Ready && !e->Build;
        if (ready) return true;
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

void THintIndexes::Invalidate(const QString& sql)
{
    for (auto& e : fEntries) {
        if (!sql.isEmpty() && !sql.contains(e->Table, Qt::CaseInsensitive)) continue;
        if (!e->Ready && !e->Build) continue;   // made from the table when first asked
        e->Ready = false;
        e->Stale.clear();
        if (e->Build) e->BuildAgain = true;
        else Build(*e);
    }
}

qsizetype THintIndexes::MemoryBytes() const
{
    qsizetype bytes = 0;
    for (const auto& e : fEntries) bytes += e->Index.MemoryBytes();
    return bytes;
}

void THintIndexes::ExecuteCmd(const TCommandInfo& cmd)
{
    if (cmd.MessageID == kCmdImportDone) {
        // an import writes many rows at once: made again
        for (auto& e : fEntries) {
            if (e->Build) e->BuildAgain = true;
            else if (e->Ready) Build(*e);
        }
        return;
    }
    if (cmd.MessageID != kCmdRecordAdded && cmd.MessageID != kCmdRecordChanged && cmd.MessageID != kCmdRecordDeleted)
        return;
    TEntry* e = Entry(cmd.Par1.toString());
    if (!e || (!e->Ready && !e->Build)) return;
    const QString id = cmd.Par2.toString();
    if (id.isEmpty()) {
        // rows not named one by one (products added from a voucher's grid): made again
        if (e->Build) e->BuildAgain = true;
        else Build(*e);
        return;
    }
    e->Stale.insert(id);
    if (e->Ready) Refresh(*e);
}
