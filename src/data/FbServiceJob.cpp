#include "data/FbServiceJob.h"

#include "data/FbConnection.h"
#include "data/FbServices.h"

#include <QEventLoop>
#include <QThread>
#include <atomic>

namespace {
std::atomic<int> gRunning{0};
}

TFbServiceJob::TFbServiceJob(QObject* parent) : QObject(parent) {}

TFbServiceJob::~TFbServiceJob() = default;

bool TFbServiceJob::AnyRunning()
{
    return gRunning.load() > 0;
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
        return FbServices::Backup(db, backupFile, error, [this](const QString& line) {
            if (!line.isEmpty()) Q_EMIT Progress(line);   // queued to the caller's thread
        });
    });
}

bool TFbServiceJob::Restore(const QString& backupFile, const QString& dbPath, bool replace)
{
    return Run([&](QString& error) {
        return FbServices::Restore(backupFile, dbPath, replace, error, [this](const QString& line) {
            if (!line.isEmpty()) Q_EMIT Progress(line);
        });
    });
}
