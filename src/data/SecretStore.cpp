/*
 * Keeps secrets by key, either in the desktop's secret service through QtKeychain or in a
 * line-per-entry text file, and picks one of them once, on first use. The file store has no cache:
 * each Read, Write or Remove loads the whole file into TLine entries with Load, and each change
 * writes the whole list back through Save. The keychain store runs every QtKeychain job through
 * Wait, which blocks in a local event loop with a time limit. When a job fails or does not answer,
 * the keychain store falls back to its file store, and a successful keychain write removes the
 * file's copy. The chosen store lives in a function-local static, which SetSecretStore can
 * replace.
 */
#include "data/SecretStore.h"

#include "core/AppInfo.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

constexpr qint64 kErrKeychain = ErrNo::kKeychain;
// the longest wait for the desktop's store (it may ask the operator to unlock it)
constexpr int kKeychainWaitMs = 20000;
// the longest wait for the session bus to list its services
constexpr int kBusWaitMs = 1000;
// Every entry is filed under this one service name; Entry keeps the entries of different folders
// and keys apart.
const QString kService = QStringLiteral("Oravel 进销存");
// Every line here starts with '#', so Load skips this header when it reads the file back.
const QString kHeader = QStringLiteral("# 服务器账套的数据库密码，只允许本用户读写。\n"
                                       "# 每行：账套文件夹<TAB>密码（UTF-8 的 base64）\n");

// Empty until SecretStore first decides, and empty again after SetSecretStore(nullptr).
std::unique_ptr<TSecretStore>& Current()
{
    static std::unique_ptr<TSecretStore> store;
    return store;
}

struct TLine {
    QString Key;
    QString Secret;
};

// The entries of the file; an absent file has none.
bool Load(const QString& path, QVector<TLine>& lines, QString& error)
{
    // Cleared first, so that a caller never keeps entries from an earlier call, even when the file
    // is absent.
    lines.clear();
    QFile f(path);
    // A missing file is a success with no entries. Write can then create the file, and Read
    // reports "not kept" with an empty error.
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("读取密码文件失败：") + path + QStringLiteral(" ") + f.errorString();
        return false;
    }
    // Each line is trimmed, so surrounding spaces and a trailing CR go. Blank lines and '#' lines
    // are skipped. A line with no tab, or with a tab in first place (empty key), is dropped
    // instead of failing the load. Duplicate keys are all kept.
    const QList<QByteArray> raw = f.readAll().split('\n');
    for (QByteArray line : raw) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0) continue;
        lines.append({QString::fromUtf8(line.left(tab)), QString::fromUtf8(QByteArray::fromBase64(line.mid(tab + 1)))});
    }
    return true;
}

bool Save(const QString& path, const QVector<TLine>& lines, QString& error)
{
    // QSaveFile writes aside and replaces path only on commit, so a failure part way leaves the
    // previous file whole. Permissions are set to owner read/write before any secret is written,
    // and a failure of either step aborts.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        error = QStringLiteral("写入密码文件失败：") + path + QStringLiteral(" ") + f.errorString();
        return false;
    }
    QByteArray text = kHeader.toUtf8();
    for (const TLine& l : lines) text += l.Key.toUtf8() + '\t' + l.Secret.toUtf8().toBase64() + '\n';
    f.write(text);
    // Only a successful commit replaces the file on disk.
    if (!f.commit()) {
        error = QStringLiteral("写入密码文件失败：") + path + QStringLiteral(" ") + f.errorString();
        return false;
    }
    return true;
}

// Runs `job` and waits for its end, at most kKeychainWaitMs; false when it gave no answer in time
// (it then ends on its own later).
bool Wait(QKeychain::Job* job, QKeychain::Error& code, QString& text, QString* data = nullptr)
{
    // A local event loop lets the job's finished signal arrive while this call blocks. User input
    // is excluded, so the operator cannot act on windows during the wait.
    QEventLoop loop;
    bool done = false;
    // The connection's context is the loop, so it is dropped when the loop goes away. A job that
    // finishes after a timeout therefore never writes into this function's locals.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        done = true;
        code = j->error();
        text = j->errorString();
        // Only a read job carries data, and only when the caller asked for it.
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j); read && data) *data = read->textData();
        loop.quit();
    });
    QTimer::singleShot(kKeychainWaitMs, &loop, &QEventLoop::quit);
    job->start();
    // done is checked so that a job which finished during start() skips the loop entirely.
    if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done) XieCuoWuRiZhi(QStringLiteral("系统密码库没有应答"), AppInfo.LogFile, kErrKeychain);
    return done;
}

// The entry of `key` in the desktop's store: one per program folder and account set.
QString Entry(const QString& key)
{
    // The cleaned absolute data folder comes first, so two program folders with the same key get
    // different entries. Example: data folder /opt/app/data/ and key set1 give /opt/app/data/set1,
    // because cleanPath drops the trailing slash.
    return QDir::cleanPath(QDir(AppInfo.DataPath).absolutePath()) + u'/' + key;
}

} // namespace

TFileSecretStore::TFileSecretStore(QString path) : fPath(std::move(path)) {}

QString TFileSecretStore::Path() const
{
    // Built on each call from AppInfo.DataPath, so a store made before DataPath is set still uses
    // the right folder later. DataPath is joined directly and must end with a separator.
    return fPath.isEmpty() ? AppInfo.DataPath + QStringLiteral("main.secrets") : fPath;
}

bool TFileSecretStore::Read(const QString& key, QString& secret, QString& error)
{
    // Cleared first: false with an empty error means the key is not kept; false with an error
    // means the file could not be read. The first matching line wins.
    error.clear();
    QVector<TLine> lines;
    if (!Load(Path(), lines, error)) return false;
    for (const TLine& l : std::as_const(lines))
        if (l.Key == key) {
            secret = l.Secret;
            return true;
        }
    return false;
}

bool TFileSecretStore::Write(const QString& key, const QString& secret, QString& error)
{
    QVector<TLine> lines;
    // A failed load stops here without writing, so a file that could not be read is never replaced
    // by a list holding only this entry.
    if (!Load(Path(), lines, error)) return false;
    bool found = false;
    // Every line with this key takes the new secret, duplicates included. A key not yet present is
    // appended at the end.
    for (TLine& l : lines)
        if (l.Key == key) {
            l.Secret = secret;
            found = true;
        }
    if (!found) lines.append({key, secret});
    return Save(Path(), lines, error);
}

bool TFileSecretStore::Remove(const QString& key, QString& error)
{
    QVector<TLine> lines;
    if (!Load(Path(), lines, error)) return false;
    const qsizetype before = lines.size();
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const TLine& l) { return l.Key == key; }), lines.end());
    // When nothing was removed, the file is not rewritten and the result is true, since nothing is
    // kept under the key. A missing file gives true as well.
    return lines.size() == before || Save(Path(), lines, error);
}

bool TKeychainSecretStore::Read(const QString& key, QString& secret, QString& error)
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(Entry(key));
    QKeychain::Error code = QKeychain::NoError;
    QString text;
    QString data;
    // Any failure falls back to the file, including a timeout or the entry not existing. A secret
    // saved there while the desktop store was unavailable is still found.
    if (Wait(job, code, text, &data) && code == QKeychain::NoError) {
        secret = data;
        error.clear();
        return true;
    }
    // kept in the file while the desktop's store could not take it
    return fFile.Read(key, secret, error);
}

bool TKeychainSecretStore::Write(const QString& key, const QString& secret, QString& error)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(Entry(key));
    job->setTextData(secret);
    QKeychain::Error code = QKeychain::NoError;
    QString text;
    if (Wait(job, code, text) && code == QKeychain::NoError) {
        QString ignored;
        // Once the desktop store holds the secret, a copy left in the file by an earlier fallback
        // is removed. A failure to remove it is ignored, because the secret is already kept.
        fFile.Remove(key, ignored);
        error.clear();
        return true;
    }
    // text is empty after a timeout, which Wait has already logged, so only an error the keychain
    // reported is logged here.
    if (!text.isEmpty()) XieCuoWuRiZhi(QStringLiteral("系统密码库无法保存，改存密码文件：") + text, AppInfo.LogFile, kErrKeychain);
    return fFile.Write(key, secret, error);
}

bool TKeychainSecretStore::Remove(const QString& key, QString& error)
{
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(Entry(key));
    QKeychain::Error code = QKeychain::NoError;
    QString text;
    // A missing desktop entry is not logged.
    if (Wait(job, code, text) && code != QKeychain::NoError && code != QKeychain::EntryNotFound)
        XieCuoWuRiZhi(QStringLiteral("系统密码库无法删除：") + text, AppInfo.LogFile, kErrKeychain);
    // The file entry is always removed as well, so the result reflects the file only; the desktop
    // deletion never decides it.
    return fFile.Remove(key, error);
}

bool DesktopSecretServiceRuns()
{
    // never start a bus: only one named in the environment or the user's usual one
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))) return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QStringList names;
    // Both running and activatable names are gathered, so a service the bus would start on demand
    // also counts. Each call waits at most kBusWaitMs, and a failed call adds no names.
    for (const char* method : {"ListNames", "ListActivatableNames"}) {
        const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                                 QStringLiteral("/org/freedesktop/DBus"),
                                                                 QStringLiteral("org.freedesktop.DBus"), QLatin1String(method));
        const QDBusMessage reply = bus.call(call, QDBus::Block, kBusWaitMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            names += reply.arguments().constFirst().toStringList();
    }
    // Any Secret Service provider, or a KWallet daemon under one of these names, is enough.
    for (const char* service : {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5", "org.kde.kwalletd"})
        if (names.contains(QLatin1String(service))) return true;
    return false;
}

TSecretStore& SecretStore()
{
    // Decided once and cached. A desktop service that starts or stops later changes nothing until
    // SetSecretStore(nullptr).
    auto& store = Current();
    if (!store) {
        if (DesktopSecretServiceRuns())
            store = std::make_unique<TKeychainSecretStore>();
        else
            store = std::make_unique<TFileSecretStore>();
    }
    return *store;
}

void SetSecretStore(std::unique_ptr<TSecretStore> store)
{
    // The previous store is destroyed here, so references that SecretStore() returned for it
    // become invalid.
    Current() = std::move(store);
}
