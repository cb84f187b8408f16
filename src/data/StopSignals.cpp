/*
 * Turns SIGTERM and SIGINT into a call of gStop on the Qt main thread, using a pipe. The signal
 * handler only writes one byte to the pipe's non-blocking write end. A QSocketNotifier on the read
 * end drains the pipe and calls gStop. Prepare creates the pipe and the notifier once, and
 * registers an engine shutdown callback that feeds the same pipe.
 */
#include "data/StopSignals.h"

#include "core/AppInfo.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <ibase.h>
#include <unistd.h>

namespace {

constexpr qint64 kErrSignals = ErrNo::kStopSignals;

int gPipe[2] = {-1, -1};
std::function<void()> gStop;

// signal context: nothing but write()
void Tell(int signal)
{
    // errno is saved and restored because write may change it under the interrupted code.
    const int saved = errno;
    const char c = char(signal);
    // The pipe does not block, so when it is full the byte is dropped instead of stalling the
    // handler; one unread byte already ensures a stop.
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &c, 1);
    errno = saved;
}

void OnSignal(int signal)
{
    Tell(signal);
}

// The engine's own handling of a signal asks before it ends the attachments: never (not 0 refuses).
int OnEngineShutdown(const int reason, const int, void*)
{
    if (reason != fb_shutrsn_signal) return 0;
    Tell(SIGTERM);
    return 1;
}

bool Prepare()
{
    // Later calls reuse the pipe and notifier, so calling WatchStopSignals again adds no second
    // notifier.
    if (gPipe[0] >= 0) return true;
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        XieCuoWuRiZhi(QStringLiteral("pipe2 failed: ") + QString::fromLocal8Bit(strerror(errno)), AppInfo.LogFile,
                      kErrSignals);
        return false;
    }
    auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[64];
        ssize_t n = 0;
        int signals = 0;
        while ((n = ::read(gPipe[0], buffer, sizeof buffer)) > 0) signals += int(n);
        // one stop however many signals arrived together
        if (signals > 0 && gStop) gStop();
    });
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, OnEngineShutdown, fb_shut_confirmation, nullptr);
    if (status[0] == 1 && status[1] != 0)
        XieCuoWuRiZhi(QStringLiteral("fb_shutdown_callback failed"), AppInfo.LogFile, kErrSignals);
    return true;
}

} // namespace

void WatchStopSignals(std::function<void()> stop)
{
    gStop = std::move(stop);
    // Without the pipe, no handler is installed and the signals keep their earlier handling.
    if (!Prepare()) return;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted on the main thread resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT}) ::sigaction(signal, &action, nullptr);
}
