/*
 * Runs a private Firebird server for tests. The installed binary runs in a temporary folder that
 * Start prepares with linked libraries, a copied security database, a generated SYSDBA password
 * and a config on a free loopback port. One TServer holds the folder, process, port, password and
 * the reason for any failure. Available starts it once per program, Stop (also registered as a
 * post routine) removes it, and Kill followed by Restart simulates a crash and relaunches on the
 * same folder and port.
 */
#include "TestFbServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kServerBinary = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");
const QString kLibDir = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString kSecurityTemplate = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");

struct TServer {
    std::unique_ptr<QTemporaryDir> Dir;
    QProcess Process;
    int Port = 0;
    QString Password;
    QString Reason;
    // Tried makes Available attempt a start only once; Stop clears it so the next call starts
    // afresh.
    bool Tried = false;
    bool Running = false;
};

TServer& Server()
{
    // A function-local static, built on the first call.
    static TServer s;
    return s;
}

int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose. The chosen port is read back with getsockname and the socket
    // is closed before the server binds it. 0 means no port was found.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

bool PortAnswers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    // A completed connect is the only sign that the server listens.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// The environment that points the Firebird libraries at the private folder.
QProcessEnvironment ServerEnv(const QString& root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));
    env.insert(QStringLiteral("FIREBIRD_TMP"), root + QStringLiteral("/tmp"));
    // The ISC_USER and ISC_PASSWORD variables are removed so that the user given on each command
    // line applies.
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    return env;
}

bool Launch(TServer& s);

bool Start(TServer& s)
{
    for (const QString& f : {kServerBinary, kIsql, kSecurityTemplate})
        if (!QFile::exists(f)) {
            s.Reason = QStringLiteral("Firebird server not installed (%1 missing; tools/install-deps.sh installs "
                                      "firebird3.0-server)").arg(f);
            return false;
        }
    s.Dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/oravel-fbserver-XXXXXX"));
    if (!s.Dir->isValid()) {
        s.Reason = QStringLiteral("cannot make a temporary folder for the server");
        return false;
    }
    const QString root = s.Dir->path();
    QDir(root).mkpath(QStringLiteral("lock"));
    QDir(root).mkpath(QStringLiteral("tmp"));
    QDir(root).mkpath(QStringLiteral("db"));
    for (const QString& f : {QStringLiteral("plugins"), QStringLiteral("intl"), QStringLiteral("UDF"),
                             QStringLiteral("firebird.msg"), QStringLiteral("plugins.conf")})
        QFile::link(kLibDir + u'/' + f, root + u'/' + f);
    const QString security = root + QStringLiteral("/security3.fdb");
    if (!QFile::copy(kSecurityTemplate, security)) {
        s.Reason = QStringLiteral("cannot copy the security database ") + kSecurityTemplate;
        return false;
    }
    // The copy gets owner read and write permissions so the server can write its security
    // database.
    QFile::setPermissions(security, QFile::ReadOwner | QFile::WriteOwner);
    s.Port = FreeLoopbackPort();
    // The password is the first 8 characters of a fresh UUID without braces.
    s.Password = QUuid::createUuid().toString(QUuid::Id128).left(8);
    QFile conf(root + QStringLiteral("/firebird.conf"));
    if (!conf.open(QIODevice::WriteOnly)) {
        s.Reason = QStringLiteral("cannot write firebird.conf");
        return false;
    }
    conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n"
                              "ServerMode = Super\nUdfAccess = None\nLockTimeout = 10\n")
                   .arg(s.Port)
                   .arg(security)
                   .toUtf8());
    conf.close();

    // the administrator's password of this server only, set through the embedded engine
    QProcess isql;
    isql.setProcessEnvironment(ServerEnv(root));
    // The path has no host, so isql opens the security database through the embedded engine before
    // any server runs.
    isql.start(kIsql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), security});
    isql.write(QStringLiteral("create or alter user SYSDBA password '%1' using plugin Srp; commit; exit;\n")
                   .arg(s.Password)
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0) {
        s.Reason = QStringLiteral("cannot set the server's password: ") + QString::fromUtf8(isql.readAllStandardError());
        return false;
    }

    if (!Launch(s)) return false;
    // Stop is registered to run when the QCoreApplication is destroyed.
    qAddPostRoutine(&TestFbServer::Stop);
    return true;
}

// Runs the server of the prepared folder and waits until it answers on its port.
bool Launch(TServer& s)
{
    const QString root = s.Dir->path();
    s.Process.setProcessEnvironment(ServerEnv(root));
    s.Process.setWorkingDirectory(root);
    s.Process.setProcessChannelMode(QProcess::MergedChannels);
    s.Process.setStandardOutputFile(root + QStringLiteral("/server.log"));
    // the server goes with the test program, even when that one crashes (its own shutdown on
    // SIGTERM can hang; nothing of a test server needs keeping)
    s.Process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    s.Process.start(kServerBinary, {});
    if (!s.Process.waitForStarted(10000)) {
        s.Reason = QStringLiteral("cannot start ") + kServerBinary;
        return false;
    }
    // Polls up to 200 times every 50 ms, so about 10 seconds, and stops early if the process has
    // exited.
    for (int i = 0; i < 200 && !PortAnswers(s.Port); ++i) {
        if (s.Process.state() != QProcess::Running) break;
        QThread::msleep(50);
    }
    if (!PortAnswers(s.Port)) {
        QFile log(root + QStringLiteral("/server.log"));
        log.open(QIODevice::ReadOnly);
        // The server log is put into the reason so a failed start shows the server's own output.
        s.Reason = QStringLiteral("the server did not answer on port %1: ").arg(s.Port) + QString::fromUtf8(log.readAll());
        s.Process.kill();
        s.Process.waitForFinished(5000);
        return false;
    }
    return true;
}

} // namespace

namespace TestFbServer {

bool Available()
{
    TServer& s = Server();
    if (!s.Tried) {
        s.Tried = true;
        // The outcome, good or bad, is cached until Stop.
        s.Running = Start(s);
        if (!s.Running) qWarning("test server: %s", qPrintable(s.Reason));
    }
    return s.Running;
}

QString Reason()
{
    return Server().Reason;
}

int Port()
{
    return Server().Port;
}

QString Password()
{
    return Server().Password;
}

QString NewDatabasePath(const QString& name)
{
    // A random 8-character suffix makes each call unique. Server().Dir must exist, so Available
    // must have succeeded first.
    return Server().Dir->path() + QStringLiteral("/db/") + name + u'-' +
           QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".fdb");
}

TFbSite Site(const QString& path)
{
    TFbSite site;
    site.Host = QStringLiteral("127.0.0.1");
    site.Port = Port();
    site.Path = path;
    site.User = QStringLiteral("SYSDBA");
    site.Password = Password();
    return site;
}

void Stop()
{
    TServer& s = Server();
    if (s.Running) {
        s.Process.kill();
        s.Process.waitForFinished(5000);
    }
    s.Running = false;
    s.Tried = false;
    // Removing the folder deletes the databases, lock files and log with it.
    s.Dir.reset();
}

bool Kill()
{
    TServer& s = Server();
    if (!s.Running) return false;
    s.Process.kill();
    s.Process.waitForFinished(5000);
    s.Running = false;
    // the port is free again once the process is gone
    for (int i = 0; i < 100 && PortAnswers(s.Port); ++i) QThread::msleep(50);
    return !PortAnswers(s.Port);
}

bool Restart()
{
    TServer& s = Server();
    // A running server, or one that was never started, is left as it is.
    if (s.Running || !s.Dir) return s.Running;
    // the lock files of the killed process are left behind; the new process makes its own
    s.Running = Launch(s);
    if (!s.Running) qWarning("test server: %s", qPrintable(s.Reason));
    return s.Running;
}

} // namespace TestFbServer
