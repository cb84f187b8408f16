/*
 * Drives the Firebird services manager through the client library's isc_service_* calls: each
 * action builds a request block with AddText and AddInt and hands it to RunService, which attaches
 * to the manager of the server that holds the database (or the embedded one), starts the action
 * and polls its output until the service has nothing more. Backups to, and restores from, a file
 * on this computer pass their data through that same service connection via TStream. Restores are
 * then checked over an ordinary TFbConnection, and small helpers name backup files, classify error
 * texts and count other attachments.
 */
#include "data/FbServices.h"

#include "data/FbConnection.h"
#include "data/FbDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>
#include <fcntl.h>
#include <sys/stat.h>
#include <ibase.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace FbServices {

namespace {

// The wide form writes a two-byte little-endian length, as the action items use: a 300-byte path
// gets the bytes 0x2C 0x01. The one-byte form is used for the user name and password.
void AddText(QByteArray& spb, char tag, const QByteArray& value, bool wideLength)
{
    spb += tag;
    if (wideLength) {
        spb += char(value.size() & 0xff);
        spb += char((value.size() >> 8) & 0xff);
    } else {
        spb += char(value.size());
    }
    spb += value;
}

// Four bytes, least significant first: 16384 is written as 00 40 00 00.
void AddInt(QByteArray& spb, char tag, quint32 value)
{
    spb += tag;
    for (int i = 0; i < 4; ++i) spb += char((value >> (8 * i)) & 0xff);
}

// "gbak: ERROR:…" and the closing "Exiting before completion due to errors".
bool IsErrorLine(const QString& line)
{
    // A leading "gbak:" is stripped, so "gbak: ERROR: …" and a bare "ERROR…" both match; the
    // comparison is case-sensitive.
    QString s = line.trimmed();
    if (s.startsWith(QLatin1String("gbak:"))) s = s.mid(5).trimmed();
    return s.startsWith(QLatin1String("ERROR")) || s.contains(QLatin1String("Exiting before completion due to errors"));
}

// gbak inside the engine asks on the console for the next volume when a backup file ends too
// early (or the disk is full), and waits there for ever when stdin is a terminal. With end of
// file on stdin it gives up at once; its prompt goes nowhere.
class TNoConsole {
public:
    // stdout is flushed first so output buffered before the swap still reaches the real console.
    // The swap replaces process-wide descriptors, so console input and output of every thread go
    // to /dev/null while this object lives.
    TNoConsole()
    {
        std::fflush(stdout);
        fSavedIn = Redirect(STDIN_FILENO, O_RDONLY);
        fSavedOut = Redirect(STDOUT_FILENO, O_WRONLY);
    }
    ~TNoConsole()
    {
        // clearerr drops the end-of-file and error flags stdio set while pointed at /dev/null, so
        // later use of stdin and stdout starts clean.
        std::fflush(stdout);
        Restore(STDOUT_FILENO, fSavedOut);
        Restore(STDIN_FILENO, fSavedIn);
        std::clearerr(stdin);
        std::clearerr(stdout);
    }
    TNoConsole(const TNoConsole&) = delete;
    TNoConsole& operator=(const TNoConsole&) = delete;

private:
    // Returns a copy of the original descriptor for Restore, or -1 when /dev/null cannot be opened
    // or dup fails; fd is then left as it was and Restore does nothing.
    static int Redirect(int fd, int mode)
    {
        const int nul = ::open("/dev/null", mode);
        if (nul < 0) return -1;
        const int saved = ::dup(fd);
        if (saved >= 0) ::dup2(nul, fd);
        ::close(nul);
        return saved;
    }
    static void Restore(int fd, int saved)
    {
        if (saved < 0) return;
        ::dup2(saved, fd);
        ::close(saved);
    }
    int fSavedIn = -1;
    int fSavedOut = -1;
};

// Backup data passed through the service connection: received into Out (a backup to "stdout"),
// or sent from In whenever the service asks for it (a restore from "stdin").
struct TStream {
    // At most one of the two is set for a call; with both null the service only sends text lines.
    QFile* Out = nullptr;
    QFile* In = nullptr;
};

// Most stdin data sent in one query (the send buffer's length is 16 bits).
constexpr qint64 kStdinChunk = 60000;

// Starts one service action and reads its output to the end.
bool RunService(const TFbSite& site, const QByteArray& request, QString& error, const TLineHandler& onLine,
                const TStream& stream = {})
{
    ISC_STATUS_ARRAY status = {};
    isc_svc_handle svc = 0;

    QByteArray spb;
    spb += char(isc_spb_version);
    spb += char(isc_spb_current_version);
    // The embedded manager always gets FbDatabase's fixed user and password; a server gets the
    // site's credentials only where they are given.
    if (!site.IsServer()) {
        AddText(spb, isc_spb_user_name, FbDatabase::kUser.toUtf8(), false);
        AddText(spb, isc_spb_password, FbDatabase::kPassword.toUtf8(), false);
    } else {
        if (!site.User.isEmpty()) AddText(spb, isc_spb_user_name, site.User.toUtf8(), false);
        if (!site.Password.isEmpty()) AddText(spb, isc_spb_password, site.Password.toUtf8(), false);
    }
    // the service manager of the server that holds the database, or the embedded one
    TFbSite manager = site;
    // ConnectString then gives "host/port:service_mgr" for a server and "service_mgr" alone for a
    // file.
    manager.Path = QStringLiteral("service_mgr");
    const QByteArray name = manager.ConnectString().toUtf8();
    if (isc_service_attach(status, 0, name.constData(), &svc, static_cast<unsigned short>(spb.size()), spb.constData())) {
        error = FbStatusText(status);
        return false;
    }

    // The console stays redirected from here to the return, across start, queries and detach.
    TNoConsole noConsole;
    bool ok = true;
    QStringList errorLines;
    QString lastLine;
    // A failed start leaves ok false, so the query loop is skipped, but the service is still
    // detached below.
    if (isc_service_start(status, &svc, nullptr, static_cast<unsigned short>(request.size()), request.constData())) {
        error = FbStatusText(status);
        ok = false;
    }

    // Wait at most a second for a line, so the caller gets control back regularly.
    const char timeout[] = {char(isc_info_svc_timeout), 4, 0, 1, 0, 0, 0};
    // A backup to stdout asks only for raw data, a restore from stdin for data requests and text
    // lines, anything else for text lines only.
    QByteArray items;
    if (stream.Out)
        items += char(isc_info_svc_to_eof);
    else if (stream.In)
        items += char(isc_info_svc_stdin);   // the service refuses a query without it while it waits
    if (!stream.Out) items += char(isc_info_svc_line);
    QByteArray buf(32768, '\0');
    QByteArray send;
    qint64 stdinWanted = 0;
    QElapsedTimer sinceBeat;
    sinceBeat.start();
    while (ok) {
        // Every query sends the timeout, and after a data request also the next piece of the
        // backup file.
        send = QByteArray(timeout, sizeof timeout);
        if (stdinWanted > 0) {
            // the next piece of the backup file; none left is the end of file for the service
            QByteArray chunk(int(qMin(stdinWanted, kStdinChunk)), '\0');
            const qint64 n = stream.In->read(chunk.data(), chunk.size());
            if (n < 0) {
                error = QStringLiteral("读取备份文件失败：") + stream.In->errorString();
                ok = false;
                break;
            }
            chunk.truncate(int(n));
            AddText(send, isc_info_svc_line, chunk, true);
            stdinWanted = 0;
        }
        if (isc_service_query(status, &svc, nullptr, static_cast<unsigned short>(send.size()), send.constData(),
                              static_cast<unsigned short>(items.size()), items.constData(),
                              static_cast<unsigned short>(buf.size()), buf.data())) {
            error = FbStatusText(status);
            ok = false;
            break;
        }
        // The reply is a run of items, each a tag, a two-byte little-endian length and its bytes,
        // up to isc_info_end; an item cut short ends the parsing of this reply.
        const char* p = buf.constData();
        const char* const end = p + buf.size();
        bool more = false;
        bool gotLine = false;
        while (p < end && *p != char(isc_info_end)) {
            const char tag = *p++;
            if (tag == char(isc_info_svc_line) || tag == char(isc_info_svc_to_eof)) {
                if (end - p < 2) break;
                const int len = int(isc_vax_integer(p, 2));
                p += 2;
                if (len > end - p) break;
                if (len > 0 && tag == char(isc_info_svc_to_eof)) {
                    more = true;
                    // Backup data go straight into the file; a short write ends the service with
                    // the file's error.
                    if (stream.Out->write(p, len) != len) {
                        error = QStringLiteral("写入备份文件失败：") + stream.Out->errorString();
                        ok = false;
                        break;
                    }
                } else if (len > 0) {
                    more = gotLine = true;
                    // Blank lines are not passed on; the last line is kept as the message of a
                    // failure that gives no text of its own.
                    const QString line = QString::fromUtf8(p, len).trimmed();
                    if (!line.isEmpty()) {
                        lastLine = line;
                        if (IsErrorLine(line)) errorLines << line;
                        if (onLine) onLine(line);
                    }
                }
                p += len;
            } else if (tag == char(isc_info_svc_stdin)) {
                // A data request carries a four-byte count of the bytes wanted; zero means the
                // service wants none now.
                if (end - p < 4) break;
                stdinWanted = isc_vax_integer(p, 4);
                p += 4;
                if (stdinWanted > 0) more = true;
            } else if (tag == char(isc_info_svc_timeout) || tag == char(isc_info_data_not_ready) ||
                       tag == char(isc_info_truncated)) {
                // These tags mean the service is still at work, so the loop queries again.
                more = true;
            } else {
                // Any other tag ends the run, with the tag's numeric value in the error.
                error = QStringLiteral("服务返回了无法识别的信息：%1").arg(int(static_cast<unsigned char>(tag)));
                ok = false;
                break;
            }
        }
        // A reply with no data, no data request and no still-working tag means the service has
        // finished.
        if (!ok || !more) break;
        // backup data arrive without lines: a beat each second all the same
        const bool beat = stream.Out ? sinceBeat.hasExpired(1000) : !gotLine;
        if (beat && onLine) {
            onLine(QString());
            sinceBeat.restart();
        }
    }

    // Detached on every path that got past the attach.
    isc_service_detach(status, &svc);
    // Error lines in the service's own output turn a run that raised no call error into a failure,
    // all of them joined by newlines.
    if (ok && !errorLines.isEmpty()) {
        error = errorLines.join(QStringLiteral("\n"));
        ok = false;
    }
    if (!ok && error.isEmpty()) error = QStringLiteral("服务执行失败：") + lastLine;
    return ok;
}

} // namespace

bool Backup(const QString& dbPath, const QString& backupFile, QString& error, const TLineHandler& onLine)
{
    return Backup(TFbSite(dbPath), backupFile, error, onLine);
}

// The backup file is a path as the engine that runs the service sees it: on the server's disk for
// a server, on this computer for the embedded engine. Verbose output supplies the progress lines.
bool Backup(const TFbSite& db, const QString& backupFile, QString& error, const TLineHandler& onLine)
{
    QByteArray req;
    req += char(isc_action_svc_backup);
    AddText(req, isc_spb_dbname, db.Path.toUtf8(), true);
    AddText(req, isc_spb_bkp_file, backupFile.toUtf8(), true);
    req += char(isc_spb_verbose);
    return RunService(db, req, error, onLine);
}

bool Restore(const QString& backupFile, const QString& dbPath, bool replace, QString& error,
             const TLineHandler& onLine)
{
    return Restore(backupFile, TFbSite(dbPath), replace, error, onLine);
}

namespace {

// replace overwrites an existing database; otherwise the create option is used. The page size is
// always kRestorePageSize.
QByteArray RestoreRequest(const QString& backupFile, const TFbSite& db, bool replace)
{
    QByteArray req;
    req += char(isc_action_svc_restore);
    AddText(req, isc_spb_bkp_file, backupFile.toUtf8(), true);
    AddText(req, isc_spb_dbname, db.Path.toUtf8(), true);
    req += char(isc_spb_verbose);
    AddInt(req, isc_spb_res_page_size, quint32(kRestorePageSize));
    AddInt(req, isc_spb_options, replace ? quint32(isc_spb_res_replace) : quint32(isc_spb_res_create));
    return req;
}

// A backup file that ends too early stops the restore half-way without any error from the
// service; such a database is left shut down. Only a database that is online is restored.
bool RestoredOnline(const TFbSite& db, QString& error)
{
    // A fresh attachment, made after the service has detached.
    TFbConnection con;
    if (!con.Open(db)) {
        error = QStringLiteral("恢复后的数据库无法打开：") + con.LastError();
        return false;
    }
    QVector<QVector<QVariant>> rows;
    if (!con.Exec(QStringLiteral("select mon$shutdown_mode from mon$database"), nullptr, &rows)) {
        error = QStringLiteral("恢复后的数据库无法读取：") + con.LastError();
        return false;
    }
    // A shutdown mode of 0 is the online state; a missing row counts as an incomplete restore as
    // well.
    if (rows.isEmpty() || rows.first().value(0).toInt() != 0) {
        error = QStringLiteral("数据库没有恢复完整（备份文件不完整或已损坏）");
        return false;
    }
    return true;
}

} // namespace

bool Restore(const QString& backupFile, const TFbSite& db, bool replace, QString& error, const TLineHandler& onLine)
{
    // The online check runs only after the service itself reported success.
    return RunService(db, RestoreRequest(backupFile, db, replace), error, onLine) && RestoredOnline(db, error);
}

bool BackupToClient(const TFbSite& db, const QString& localFile, QString& error, const TLineHandler& onLine)
{
    QFile out(localFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("无法写入备份文件 ") + localFile + QStringLiteral("：") + out.errorString();
        return false;
    }
    QByteArray req;
    req += char(isc_action_svc_backup);
    AddText(req, isc_spb_dbname, db.Path.toUtf8(), true);
    // The name "stdout" makes the service send the backup data back through the service connection
    // instead of writing a file on the server.
    AddText(req, isc_spb_bkp_file, QByteArrayLiteral("stdout"), true);
    TStream stream;
    stream.Out = &out;
    bool ok = RunService(db, req, error, onLine, stream);
    if (ok && !out.flush()) {
        error = QStringLiteral("写入备份文件失败：") + out.errorString();
        ok = false;
    }
    // A backup that arrived with no data at all counts as a failure.
    if (ok && out.size() == 0) {
        error = QStringLiteral("服务器没有送来备份数据");
        ok = false;
    }
    out.close();
    if (!ok) QFile::remove(localFile);   // no half-written backup
    return ok;
}

// The system's text of `err` with its name (the name whatever the locale's language).
static QString SystemError(int err)
{
    // strerrorname_np gives a name such as ENOSPC, so ENOSPC reads as the locale's text followed
    // by " (ENOSPC)"; a null name leaves the text alone.
    const char* name = ::strerrorname_np(err);
    return QString::fromLocal8Bit(std::strerror(err)) + (name ? QStringLiteral(" (%1)").arg(QString::fromLatin1(name)) : QString());
}

// The groups are tried in order and the first mark found, ignoring case, picks the message; an
// error matching none gives an empty string. Example: "write failed: … (ENOSPC)" gives the
// disk-full message.
QString FailureReason(const QString& error)
{
    // the engine's messages (English) and the system's (their errno names, see SystemError)
    struct TReason {
        QStringList Marks;
        const char16_t* Text;
    };
    static const TReason kReasons[] = {
        {{QStringLiteral("No space left on device"), QStringLiteral("Disk quota exceeded"), QStringLiteral("(ENOSPC)"),
          QStringLiteral("(EDQUOT)"), QStringLiteral("(EFBIG)")},
         u"磁盘空间已满。"},
        {{QStringLiteral("expected backup description record"), QStringLiteral("expected backup version"),
          QStringLiteral("not a valid backup"), QStringLiteral("Invalid backup"), QStringLiteral("unsupported backup"),
          QStringLiteral("backup file is corrupt"), QStringLiteral("string truncated"), QStringLiteral("不完整或已损坏")},
         u"所选文件不是本软件的备份文件（或已损坏）。"},
        {{QStringLiteral("Permission denied"), QStringLiteral("No such file or directory"),
          QStringLiteral("Read-only file system"), QStringLiteral("Not a directory"),
          QStringLiteral("Operation not permitted"), QStringLiteral("(EACCES)"), QStringLiteral("(ENOENT)"),
          QStringLiteral("(EROFS)"), QStringLiteral("(ENOTDIR)"), QStringLiteral("(EPERM)"), QStringLiteral("(EISDIR)")},
         u"文件夹不存在或不能写入。"},
    };
    for (const TReason& r : kReasons)
        for (const QString& mark : r.Marks)
            if (error.contains(mark, Qt::CaseInsensitive)) return QString::fromUtf16(r.Text);
    return QString();
}

QString TemplateBackupPath(const QString& backupFile)
{
    const QString ext = QStringLiteral(".VoBak");
    // "Books.VoBak" becomes "Books.dymb.VoBak"; a name without the extension, such as "Books.bak",
    // becomes "Books.bak.dymb.VoBak".
    const QString base = backupFile.endsWith(ext, Qt::CaseInsensitive) ? backupFile.chopped(ext.size()) : backupFile;
    return base + QStringLiteral(".dymb") + ext;
}

bool IsTemplateBackup(const QString& file)
{
    // Recognises every name TemplateBackupPath produces, ignoring case.
    return file.endsWith(QStringLiteral(".dymb.VoBak"), Qt::CaseInsensitive);
}

QString BackupPartPath(const QString& localFile)
{
    // "Books.VoBak" is written first as "Books.VoBak.part".
    return localFile + QStringLiteral(".part");
}

bool BackupHere(const TFbSite& db, const QString& localFile, QString& error, const TLineHandler& onLine)
{
    // written under another name, readable by its owner only (it holds the books and every
    // operator's password), and given its own name only once the service said it is complete
    const QString part = BackupPartPath(localFile);
    const QByteArray partName = QFile::encodeName(part);
    ::unlink(partName.constData());
    const int fd = ::open(partName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = QStringLiteral("无法写入备份文件 ") + part + QStringLiteral("：") + SystemError(errno);
        return false;
    }
    ::close(fd);
    // The file is only created and closed here; the backup then opens it again by name.
    bool ok = db.IsServer() ? BackupToClient(db, part, error, onLine) : Backup(db, part, error, onLine);
    // Mode 0600 is set again on whatever file the backup left under the part name.
    if (ok && ::chmod(partName.constData(), 0600) != 0) {
        error = QStringLiteral("无法设置备份文件的权限：") + SystemError(errno);
        ok = false;
    }
    // rename replaces an existing file of that name in one step, so localFile is either the
    // earlier file or the complete new backup.
    if (ok && std::rename(partName.constData(), QFile::encodeName(localFile).constData()) != 0) {
        error = QStringLiteral("无法写入备份文件 ") + localFile + QStringLiteral("：") +
                SystemError(errno);
        ok = false;
    }
    if (!ok) ::unlink(partName.constData());
    return ok;
}

bool RestoreFromClient(const QString& localFile, const TFbSite& db, bool replace, QString& error,
                       const TLineHandler& onLine)
{
    // The file is opened before any attach, so an unreadable file fails without touching the
    // database.
    QFile in(localFile);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取备份文件 ") + localFile + QStringLiteral("：") + in.errorString();
        return false;
    }
    TStream stream;
    stream.In = &in;
    // The name "stdin" makes the service ask for the backup data, which RunService reads from
    // `in`.
    return RunService(db, RestoreRequest(QStringLiteral("stdin"), db, replace), error, onLine, stream) &&
           RestoredOnline(db, error);
}

bool ShutDown(const TFbSite& db, int waitSeconds, QString& error)
{
    QByteArray req;
    req += char(isc_action_svc_properties);
    AddText(req, isc_spb_dbname, db.Path.toUtf8(), true);
    // Full shutdown mode; a negative wait is clamped to 0.
    req += char(isc_spb_prp_shutdown_mode);
    req += char(isc_spb_prp_sm_full);
    // no new attachments meanwhile; those still there after the wait make it fail
    AddInt(req, isc_spb_prp_attachments_shutdown, quint32(qMax(0, waitSeconds)));
    return RunService(db, req, error, {});
}

bool BringOnline(const TFbSite& db, QString& error)
{
    QByteArray req;
    req += char(isc_action_svc_properties);
    AddText(req, isc_spb_dbname, db.Path.toUtf8(), true);
    // Returns the database to normal online mode.
    req += char(isc_spb_prp_online_mode);
    req += char(isc_spb_prp_sm_normal);
    return RunService(db, req, error, {});
}

bool SetForcedWrites(const TFbSite& db, bool on, QString& error)
{
    QByteArray req;
    req += char(isc_action_svc_properties);
    AddText(req, isc_spb_dbname, db.Path.toUtf8(), true);
    req += char(isc_spb_prp_write_mode);
    // Forced writes on means synchronous writes, off means asynchronous.
    req += char(on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async);
    return RunService(db, req, error, {});
}

int OtherAttachments(const TFbSite& db, const QList<qint64>& own, QString& error)
{
    // Returns the count, or -1 with `error` set when it cannot be read.
    TFbConnection con;
    if (!con.Open(db)) {
        error = con.LastError();
        return -1;
    }
    // system attachments (garbage collector, cache writer) have no remote protocol
    QString sql = QStringLiteral("select count(*) from mon$attachments where mon$attachment_id <> current_connection "
                                 "and mon$remote_protocol is not null");
    // Non-positive ids are skipped: own {12, 0} adds only "and mon$attachment_id <> 12".
    for (qint64 id : own)
        if (id > 0) sql += QStringLiteral(" and mon$attachment_id <> ") + QString::number(id);
    QVector<QVector<QVariant>> rows;
    // A query that returns no row also counts as unreadable.
    if (!con.Exec(sql, nullptr, &rows) || rows.isEmpty()) {
        error = con.LastError();
        return -1;
    }
    return rows.first().value(0).toInt();
}

QString RestoreBesidePath(const QString& dbPath)
{
    // "Books.fdb" is restored beside itself as "Books.fdb.restore".
    return dbPath + QStringLiteral(".restore");
}

bool ReplaceWithRestored(const QString& besidePath, const QString& dbPath, QString& error)
{
    // rename replaces the database in one step; it fails across file systems, so the restored file
    // lies in the same folder.
    if (std::rename(QFile::encodeName(besidePath).constData(), QFile::encodeName(dbPath).constData()) == 0) return true;
    error = QStringLiteral("替换账套数据库失败：") + SystemError(errno);
    return false;
}

bool Validate(const QString& dbPath, QStringList& findings, QString& error, const TLineHandler& onLine)
{
    return Validate(TFbSite(dbPath), findings, error, onLine);
}

bool Validate(const TFbSite& db, QStringList& findings, QString& error, const TLineHandler& onLine)
{
    findings.clear();
    QByteArray req;
    req += char(isc_action_svc_validate);
    AddText(req, isc_spb_dbname, db.Path.toUtf8(), true);
    QStringList damage;
    // Strips the leading time stamp of each output line, such as "12:00:01.25 ".
    static const QRegularExpression time(QStringLiteral("^\\d+:\\d+:\\d+\\.\\d+\\s+"));
    const bool ran = RunService(db, req, error, [&](const QString& raw) {
        // "12:00:01.25 Error: Page 197 wrong type …", "… Relation 132 (WLDWZL) : 4 ERRORS found"
        const QString line = QString(raw).remove(time);
        if (line.startsWith(QLatin1String("Error"), Qt::CaseInsensitive) ||
            line.contains(QLatin1String("ERRORS found"), Qt::CaseInsensitive))
            damage << line;
        if (onLine) onLine(line);
    });
    // findings holds the damage lines whether or not the run succeeded.
    findings = damage;
    if (ran) return true;
    // error lines of the output are findings, not a failure of the check itself
    if (!damage.isEmpty()) {
        error.clear();
        return true;
    }
    return false;
}

} // namespace FbServices
