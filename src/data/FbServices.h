// Backup and restore through the Firebird services manager ("service_mgr": the embedded one as
// sysdba, or a server's with the account set's user).
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TFbSite;

namespace FbServices {

// Page size of restored databases.
constexpr int kRestorePageSize = 16384;

// Receives every line the service prints (verbose output) while it runs, and an empty text
// whenever a second passed without output, so that the caller can keep its window alive.
using TLineHandler = std::function<void(const QString& line)>;

// Backs `dbPath` up into the single file `backupFile` (verbose). On failure `error` says why;
// a half-written backup file is left to the caller.
bool Backup(const QString& dbPath, const QString& backupFile, QString& error, const TLineHandler& onLine = {});
// The same through the service manager of the server that holds `db` (a server's backup file
// and restored database lie on the server's disk).
bool Backup(const TFbSite& db, const QString& backupFile, QString& error, const TLineHandler& onLine = {});

// Restores `backupFile` into `dbPath` (verbose, page size 16384); `replace` overwrites an
// existing database file. True only when the database came back complete and online: an
// error from the service, an error line at the end of its output or a restore that stopped
// half-way (a truncated backup file) all count as failure.
bool Restore(const QString& backupFile, const QString& dbPath, bool replace, QString& error,
             const TLineHandler& onLine = {});
bool Restore(const QString& backupFile, const TFbSite& db, bool replace, QString& error, const TLineHandler& onLine = {});

// A database on a server backed up into `localFile` on this computer (the server sends the data
// through the service connection). The service gives no verbose lines then: `onLine` gets the
// empty text each second. On failure `localFile` is removed.
bool BackupToClient(const TFbSite& db, const QString& localFile, QString& error, const TLineHandler& onLine = {});
// `db` backed up into `localFile` on this computer, whichever kind of database it is: a file's
// own service writes it, a server sends it (BackupToClient). The data go into BackupPartPath
// first, which takes the name `localFile` only when the backup is complete; the file is readable
// by its owner only. On failure neither is left.
bool BackupHere(const TFbSite& db, const QString& localFile, QString& error, const TLineHandler& onLine = {});
QString BackupPartPath(const QString& localFile);
// The backup file `localFile` of this computer restored into `db` on a server (sent as the
// service asks for it); success and failure as for Restore.
bool RestoreFromClient(const QString& localFile, const TFbSite& db, bool replace, QString& error,
                       const TLineHandler& onLine = {});

// How many programs are attached to `db` besides a new attachment of its own and the attachments
// `own` (mon$attachment_id); the engine's own attachments do not count. -1 with `error` when it
// cannot tell. A user other than SYSDBA or the owner sees only his own attachments.
int OtherAttachments(const TFbSite& db, const QList<qint64>& own, QString& error);

// Full shutdown of the database `db` through its service manager (for a restore on a server):
// new attachments are refused at once, and it fails when others are still attached after
// `waitSeconds`. BringOnline opens it to everyone again.
bool ShutDown(const TFbSite& db, int waitSeconds, QString& error);
bool BringOnline(const TFbSite& db, QString& error);
// Whether every write of `db` waits for the disk (the account sets keep it on; benchmarks switch
// it off on their scratch copies to see the program's own work apart from the disk).
bool SetForcedWrites(const TFbSite& db, bool on, QString& error);

// A restore goes beside the database first and replaces it only when it came back complete:
// the file it is written to, and the swap (one rename; on failure the old file stays and `error`
// says why).
QString RestoreBesidePath(const QString& dbPath);
bool ReplaceWithRestored(const QString& besidePath, const QString& dbPath, QString& error);

// Firebird's own check of database file `dbPath` (online validation: the file may be in use).
// True when the check ran; `findings` then holds the lines that tell of damage (empty: none).
// False with `error` when the check could not run at all (a file too damaged to open included).
bool Validate(const QString& dbPath, QStringList& findings, QString& error, const TLineHandler& onLine = {});
bool Validate(const TFbSite& db, QStringList& findings, QString& error, const TLineHandler& onLine = {});

// The account set's print templates (its dymb.mdb) are backed up beside its data: backup file
// "x.VoBak" has them in "x.dymb.VoBak" (the data's backup stays a plain one of data.mdb).
QString TemplateBackupPath(const QString& backupFile);
bool IsTemplateBackup(const QString& file);

// Why a backup or restore failed, in words for the operator, from the error text of the calls
// above (the service's messages and the system's): the folder is missing or not writable, the
// file is no backup of this program, the disk is full. Empty when none of these applies (the
// raw text belongs in the log).
QString FailureReason(const QString& error);

} // namespace FbServices
