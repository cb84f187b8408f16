#include "data/FbServiceJob.h"

#include "core/Clock.h"
#include "data/FbConnection.h"
#include "data/FbServices.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace {
std::atomic<int> gRunning{0};
constexpr int kPutBackTries = 5;
// how long a restore waits for attachments to go before it gives up shutting the database down
constexpr int kShutdownWait = 3;

// The service's lines as Progress, queued to the caller's thread; the empty beat is not told.
FbServices::TLineHandler ProgressOf(TFbServiceJob* job)
{
    return [job](const QString& line) {
        if (!line.isEmpty()) Q_EMIT job->Progress(line);
    };
}

// Waits with the caller's events flowing.
void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

TFbServiceJob::TFbServiceJob(QObject* parent) : QObject(parent) {}

TFbServiceJob::~TFbServiceJob() = default;

bool TFbServiceJob::AnyRunning()
{
    return gRunning.load() > 0;
}

TFbServiceJob::TBusy::TBusy()
{
    ++gRunning;
}

TFbServiceJob::TBusy::~TBusy()
{
    --gRunning;
}

bool TFbServiceJob::Run(const std::function<bool(QString& error)>& work)
{
    fError.clear();
    bool ok = false;
    QString error;
    QThread* thread = QThread::create([&] { ok = work(error); });
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    ++gRunning;
    thread->start();
    // the thread may end before the loop runs: then the loop is not entered at all
    if (!thread->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    --gRunning;
    delete thread;
    if (!ok) fError = error;
    return ok;
}

bool TFbServiceJob::Backup(const QString& dbPath, const QString& backupFile)
{
    return Backup(TFbSite(dbPath), backupFile);
}

bool TFbServiceJob::Backup(const TFbSite& db, const QString& backupFile)
{
    return Run([&](QString& error) {
        return FbServices::Backup(db, backupFile, error, ProgressOf(this));
    });
}

bool TFbServiceJob::Restore(const QString& backupFile, const QString& dbPath, bool replace)
{
    return Run([&](QString& error) {
        return FbServices::Restore(backupFile, dbPath, replace, error, ProgressOf(this));
    });
}

QString TFbServiceJob::SafetyFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("恢复前备份 ") + TClock::Now().toString(QStringLiteral("yyyy-MM-dd HHmmss")) +
                                 QStringLiteral(".VoBak"));
}

bool TFbServiceJob::BackupHere(const TFbSite& db, const QString& localFile)
{
    return Run([&](QString& error) { return FbServices::BackupHere(db, localFile, error, ProgressOf(this)); });
}

bool TFbServiceJob::RestoreFromClient(const QString& localFile, const TFbSite& db, bool replace)
{
    return Run([&](QString& error) {
        return FbServices::RestoreFromClient(localFile, db, replace, error, ProgressOf(this));
    });
}

TFbServiceJob::TServerRestore TFbServiceJob::RestoreServerSet(const QString& localFile, const TFbSite& db,
                                                              const QString& safetyFile, const QList<qint64>& own,
                                                              const std::function<void()>& closeOwn)
{
    // -1 when it cannot tell (Error() says why)
    const auto others = [&](const QList<qint64>& ours) {
        int n = -1;
        Run([&](QString& error) {
            n = FbServices::OtherAttachments(db, ours, error);
            return n >= 0;
        });
        return n;
    };
    // others first with this program still attached; once it is gone, the database is shut down
    // (refused while anyone else is attached) and stays the restore's until it is back online
    const int n = others(own);
    if (n != 0) return n > 0 ? TServerRestore::OthersAttached : TServerRestore::NotRestored;
    if (!BackupHere(db, safetyFile)) return TServerRestore::NotRestored;
    if (closeOwn) closeOwn();
    if (!Run([&](QString& error) { return FbServices::ShutDown(db, kShutdownWait, error); })) {
        QFile::remove(safetyFile);
        const QString failure = fError;
        Run([&](QString& error) { return FbServices::BringOnline(db, error); });
        if (others({}) > 0) {
            fError.clear();
            return TServerRestore::OthersAttached;
        }
        fError = failure;
        return TServerRestore::NotRestored;
    }
    if (RestoreFromClient(localFile, db, true)) {
        QFile::remove(safetyFile);
        return TServerRestore::Restored;
    }
    const QString failure = fError;
    // the failed restore's attachment lingers on the server a moment ("object DATABASE is in use")
    bool putBack = false;
    for (int i = 0; i < kPutBackTries && !putBack; ++i) {
        if (i) Pause(1000);
        putBack = RestoreFromClient(safetyFile, db, true);
    }
    const QString putBackError = fError;
    fError = failure;
    if (putBack) {
        QFile::remove(safetyFile);
        return TServerRestore::NotRestored;
    }
    fError += QStringLiteral("\n还原恢复前的备份也失败：") + putBackError;
    return TServerRestore::Lost;
}
