#include "data/RestoreLock.h"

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
    if (fFd >= 0) return TState::Held;
    fError.clear();
    const int fd = ::open(QFile::encodeName(fFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        fError = QStringLiteral("无法建立锁文件 ") + fFile + QStringLiteral("：") + QString::fromLocal8Bit(std::strerror(errno));
        return TState::Failed;
    }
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
    TRestoreLock probe(dbPath);
    return probe.Take() == TState::Busy;
}
