/*
 * Implements the restore lock as a non-blocking exclusive flock on "restore.lock" in the
 * database's folder, and the hold that pairs that lock with an attachment made by this process.
 * TLocalRestoreHold::Take takes the lock first, then optionally attaches; if another process has
 * the file open, it gives the lock back and reports InUse. Swap drops the attachment just before
 * replacing the file, attaching first to check for other users when Take(false) made none.
 */
#include "data/RestoreLock.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbServices.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

const QString TRestoreLock::kRestoring = QStringLiteral("账套正在恢复数据，请稍后再进入。");

TRestoreLock::TRestoreLock(const QString& dbPath)
    : fFile(QFileInfo(dbPath).absolutePath() + QStringLiteral("/restore.lock"))
{
}

TRestoreLock::~TRestoreLock()
{
    Release();
}

TRestoreLock::TState TRestoreLock::Take()
{
    // A second Take on a lock already held reports Held without opening the file again.
    if (fFd >= 0) return TState::Held;
    fError.clear();
    const int fd = ::open(QFile::encodeName(fFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        fError = QStringLiteral("无法建立锁文件 ") + fFile + QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(errno));
        return TState::Failed;
    }
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK; errno is saved because
    // close may change it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return TState::Busy;
        fError = QStringLiteral("无法锁定 ") + fFile + QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(why));
        return TState::Failed;
    }
    fFd = fd;
    return TState::Held;
}

void TRestoreLock::Release()
{
    if (fFd < 0) return;
    ::flock(fFd, LOCK_UN);
    ::close(fFd);
    fFd = -1;
}

bool TRestoreLock::Busy(const QString& dbPath)
{
    // a folder that does not exist yet holds no restore
    if (!QFileInfo(QFileInfo(dbPath).absolutePath()).isDir()) return false;
    // The probe's destructor releases any lock it took, so checking never keeps a restore out.
    TRestoreLock probe(dbPath);
    return probe.Take() == TState::Busy;
}

TLocalRestoreHold::TLocalRestoreHold(const QString& dbPath) : fDbPath(dbPath), fLock(dbPath) {}

TLocalRestoreHold::~TLocalRestoreHold() = default;

namespace {
// An attachment that keeps other processes off `dbPath`; null when another process has it open.
// A damaged or missing file is no one's: then the attachment is simply not there.
std::unique_ptr<TFbConnection> Attach(const QString& dbPath, bool& inUse)
{
    auto con = std::make_unique<TFbConnection>();
    // Any open failure other than InUse leaves inUse false and returns the unopened connection.
    inUse = !con->Open(dbPath) && con->LastDbError().Kind == TDbErrorKind::InUse;
    if (inUse) con.reset();
    return con;
}
} // namespace

TLocalRestoreHold::TState TLocalRestoreHold::Take(bool attachNow)
{
    switch (fLock.Take()) {
    case TRestoreLock::TState::Held:
        break;
    case TRestoreLock::TState::Busy:
        return TState::Restoring;
    case TRestoreLock::TState::Failed:
        return TState::Failed;
    }
    if (!attachNow) return TState::Held;
    bool inUse = false;
    fCheck = Attach(fDbPath, inUse);
    if (!inUse) return TState::Held;
    // The lock is given back, so a refused restore holds nothing.
    fLock.Release();
    return TState::InUse;
}

bool TLocalRestoreHold::Swap(const QString& besidePath, QString& error)
{
    if (!fCheck) {
        bool inUse = false;
        fCheck = Attach(fDbPath, inUse);
        if (inUse) {
            error = QStringLiteral("账套正在被其他程序使用，没有替换。");
            return false;
        }
    }
    // The attachment goes first, so no attachment of this process is open during the replace.
    fCheck.reset();
    return FbServices::ReplaceWithRestored(besidePath, fDbPath, error);
}
