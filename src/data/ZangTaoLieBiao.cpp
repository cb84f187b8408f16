/*
 * Keeps the account-set list in the main database: it reads its rows as TZangTao values, brings a
 * list made by an older program up to date, and creates new account sets. Creation checks the
 * rules first, then looks for duplicates in LieChu's result and copies the defzt template folder.
 * After that it either initializes the local data.mdb with ChuShiHua or joins or creates a server
 * database through ZaiFuWuQi, and it ends with the ztlb insert. A failure after the folder copy
 * undoes what this creation made before it. Server passwords live in SecretStore, keyed by folder.
 * ShengJi moves any still kept in ztlb.yhmm there, and LieChu asks the store only when a server
 * row holds none.
 */
#include "data/ZangTaoLieBiao.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/SqlText.h"
#include "data/FbConnection.h"
#include "data/QinCuSuJu.h"
#include "data/SchemaVersion.h"
#include "data/SecretStore.h"
#include "data/TemplateDb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
// Error numbers written to the log with each failure, one per kind of step.
constexpr qint64 kErrZtList2 = ErrNo::kZtList;
constexpr qint64 kErrCreateDb = ErrNo::kZtCreateDb;
constexpr qint64 kErrInitDb = ErrNo::kZtInitDb;
constexpr qint64 kErrInsertZt = ErrNo::kZtInsert;
constexpr qint64 kErrUpgrade = ErrNo::kZtListUpgrade;
constexpr qint64 kErrServerDb = ErrNo::kZtServerDb;
constexpr qint64 kErrSecret = ErrNo::kZtSecret;
} // namespace

namespace ZangTaoLieBiao {

namespace {

// Drops the database only when it can be opened; an open failure is silent. In this file it is
// used only to clean up after a step that already failed.
void DropOnServer(const TFbSite& server)
{
    TFbConnection con;
    if (con.Open(server)) con.Drop();
}

// The account set's database on the server: joined when it already holds one, otherwise created
// from the template (`made` then true).
bool ZaiFuWuQi(const TFbSite& server, bool& made, QString& error)
{
    // Cleared first, so a false return never tells the caller to drop a database this call did not
    // create.
    made = false;
    {
        // The block closes this connection before CreateTemplateDb works on the same site.
        TFbConnection con;
        if (con.Open(server)) {
            QVector<QVector<QVariant>> rows;
            // A database that answers a count on ygzl is joined unchanged as an existing account
            // set. One that opens but lacks the table is refused rather than overwritten.
            if (con.Exec(QStringLiteral("select count(*) from ygzl"), nullptr, &rows)) return true;
            error = QStringLiteral("服务器上的数据库不是本程序的账套：") + server.ConnectString();
            return false;
        }
    }
    // Reached only when the site could not be opened, which is taken to mean that no database is
    // there yet.
    QString why;
    if (!CreateTemplateDb(TTemplateDb::Data, server, why)) {
        XieCuoWuRiZhi(why + QStringLiteral(" ") + server.ConnectString(), AppInfo.LogFile, kErrServerDb);
        error = QStringLiteral("在服务器上创建账套数据库失败！") + why;
        return false;
    }
    // A database created here that fails initialization is dropped again, so a later try starts
    // from nothing.
    if (!ChuShiHua(server, error)) {
        DropOnServer(server);
        return false;
    }
    made = true;
    return true;
}

} // namespace

bool YanZhengXinZangTao(const QString& name, const QString& folder, QString& error)
{
    // A name of only spaces counts as empty. The folder is not trimmed, so a space in it fails the
    // pattern below.
    if (name.trimmed().isEmpty()) {
        error = QStringLiteral("账套名不能为空！");
        return false;
    }
    if (folder.isEmpty()) {
        error = QStringLiteral("账套文件夹不能为空！");
        return false;
    }
    // Only lower-case letters and digits: "zt01" passes, while "zt-01", "Zt01" and "../x" fail.
    // The folder can therefore only be a single name directly below the data path.
    static const QRegularExpression allowed(QStringLiteral("^[a-z0-9]+$"));
    if (!allowed.match(folder).hasMatch()) {
        error = QStringLiteral("账套文件夹只能使用a-z字母加0-9数字组成，大小写不限！");
        return false;
    }
    return true;
}

bool LieChu(TFbConnection& mainDb, QVector<TZangTao>& sets, QString& error)
{
    // Cleared first, so a failed query leaves an empty list.
    sets.clear();
    QVector<QVector<QVariant>> rows;
    // Columns are read by position below: 0 name, 1 folder, 2 remark, 3 created, 4 host, 5 port, 6
    // path, 7 user, 8 password. Ordering by jlrq gives the oldest first.
    if (!mainDb.Exec(QStringLiteral("select ztm, ztdir, bz, jlrq, fwq, dk, sjk, yhm, yhmm from ztlb order by jlrq asc"),
                     nullptr, &rows)) {
        error = mainDb.LastError();
        XieCuoWuRiZhi(error, AppInfo.LogFile, kErrZtList2);
        return false;
    }
    for (const auto& r : std::as_const(rows)) {
        TZangTao z{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toDateTime(), {}};
        const QString host = r.value(4).toString();
        // a password still in the list: one the secret store could not take yet
        const QString listed = r.value(8).toString();
        // The password comes from the row when it still holds one, and also for a local set (blank
        // host), where SiteOf ignores it anyway. Only a server row with an empty yhmm asks the
        // secret store.
        z.Server = SiteOf(z.Folder, host, r.value(5).toInt(), r.value(6).toString(), r.value(7).toString(),
                          !listed.isEmpty() || host.trimmed().isEmpty() ? listed : MiMa(z.Folder));
        sets.append(z);
    }
    return true;
}

QString XianShiSql()
{
    // ztlx is '本机' when fwq is null or blank, otherwise '服务器 ' plus the trimmed host; for example,
    // fwq ' db1 ' shows '服务器 db1'.
    return QStringLiteral("select z.*, case when coalesce(trim(z.fwq), '') = '' then '本机' else '服务器 ' || trim(z.fwq) "
                          "end as ztlx from ztlb z");
}

TFbSite SiteOf(const QString& folder, const QString& host, int port, const QString& path, const QString& user,
               const QString& password)
{
    // A blank host means a local set: the site is only its data.mdb path, and port, path, user and
    // password are dropped.
    if (host.trimmed().isEmpty()) return TFbSite(ShuJuKu(folder));
    TFbSite site;
    site.Host = host.trimmed();
    site.Port = port;
    site.Path = path.trimmed();
    site.User = user.trimmed();
    // The password is kept as given, untrimmed, unlike the other fields.
    site.Password = password;
    return site;
}

bool AddServerColumns(TFbConnection& mainDb, QString& error)
{
    // Added to ztlb in this order when missing. The names are upper case to match the catalogue's
    // names.
    static const struct {
        const char* name;
        const char* type;
    } columns[] = {{"FWQ", "VARCHAR(100)"}, {"DK", "INTEGER"}, {"SJK", "VARCHAR(255)"}, {"YHM", "VARCHAR(63)"},
                   {"YHMM", "VARCHAR(63)"}};
    QVector<QVector<QVariant>> rows;
    // Firebird keeps table and column names upper case and blank-padded in rdb$relation_fields,
    // hence the trim and 'ZTLB'.
    const QString have = QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = 'ZTLB'");
    if (!mainDb.Exec(have, nullptr, &rows)) {
        error = mainDb.LastError();
        XieCuoWuRiZhi(error + QStringLiteral(" sql:") + have, AppInfo.LogFile, kErrUpgrade);
        return false;
    }
    QStringList names;
    for (const auto& r : std::as_const(rows)) names << r.value(0).toString().toUpper();
    for (const auto& c : columns) {
        // Columns already present are skipped, so running the step again changes nothing, and an
        // interrupted earlier run goes on with the rest.
        if (names.contains(QLatin1String(c.name))) continue;
        const QString sql = QStringLiteral("alter table ztlb add %1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
        // The first failed alter stops the step; columns added before it stay.
        if (!mainDb.Exec(sql)) {
            error = mainDb.LastError();
            XieCuoWuRiZhi(error + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrUpgrade);
            return false;
        }
    }
    return true;
}

bool ShengJi(TFbConnection& mainDb, QString& error)
{
    // A list from a newer program, or a failed schema step, stops here; any other outcome goes on
    // to move the passwords.
    const TSchemaUpgrade upgrade = UpgradeSchema(TTemplateDb::Main, mainDb);
    if (upgrade.Kind == TSchemaUpgradeKind::Newer || upgrade.Kind == TSchemaUpgradeKind::Failed) {
        error = upgrade.Error;
        return false;
    }
    QVector<QVector<QVariant>> rows;
    // passwords kept in the list by an older program move to the secret store; one the store
    // cannot take stays and is tried again at the next opening
    const QString kept = QStringLiteral("select ztdir, yhmm from ztlb where coalesce(yhmm, '') <> ''");
    // A failed read of the kept passwords is logged but does not fail the upgrade; they stay in
    // the list and are tried again next time.
    if (!mainDb.Exec(kept, nullptr, &rows)) {
        XieCuoWuRiZhi(mainDb.LastError() + QStringLiteral(" sql:") + kept, AppInfo.LogFile, kErrSecret);
        return true;
    }
    for (const auto& r : std::as_const(rows)) {
        const QString folder = r.value(0).toString();
        const QString password = r.value(1).toString();
        QString why;
        // A password the store refuses stays in its row, where LieChu still finds it.
        if (!SecretStore().Write(folder, password, why)) {
            XieCuoWuRiZhi(why, AppInfo.LogFile, kErrSecret);
            continue;
        }
        // The update matches both the folder and the password just written, so a row whose yhmm
        // differs by now is left alone.
        const QString clear = QStringLiteral("update ztlb set yhmm = null where ztdir = ") + QuotedStr(folder) +
                              QStringLiteral(" and yhmm = ") + QuotedStr(password);
        // A failed clear is only logged. The password then sits in both places and is moved again
        // at the next run.
        if (!mainDb.Exec(clear)) XieCuoWuRiZhi(mainDb.LastError() + QStringLiteral(" sql:") + clear, AppInfo.LogFile, kErrSecret);
    }
    return true;
}

QString MiMa(const QString& folder)
{
    QString password;
    QString error;
    // A failed read is logged only when it gives error text.
    if (!SecretStore().Read(folder, password, error) && !error.isEmpty())
        XieCuoWuRiZhi(error, AppInfo.LogFile, kErrSecret);
    return password;
}

bool WangJiMiMa(const QString& folder, QString& error)
{
    if (SecretStore().Remove(folder, error)) return true;
    XieCuoWuRiZhi(error, AppInfo.LogFile, kErrSecret);
    return false;
}

QString ShuJuKu(const QString& folder)
{
    // DataPath is used as a prefix with no separator added; for example, folder "zt01" gives
    // DataPath + "zt01/data.mdb".
    return AppInfo.DataPath + folder + QStringLiteral("/data.mdb");
}

bool ChuShiHua(const QString& dbPath, QString& error)
{
    // A bare path makes a local site, so both overloads run the same statements.
    return ChuShiHua(TFbSite(dbPath), error);
}

bool ChuShiHua(const TFbSite& site, QString& error)
{
    TFbConnection con;
    // The operator gets a fixed text; the connection's own error goes only to the log.
    if (!con.Open(site)) {
        error = QStringLiteral("创建数据库时失败002");
        XieCuoWuRiZhi(con.LastError(), AppInfo.LogFile, kErrCreateDb);
        return false;
    }
    // Statements run in QinCuSuJuSql's order, and the first failure stops the rest. Those already
    // run are not undone here; the callers drop the database or remove the folder.
    for (const QString& sql : QinCuSuJuSql())
        if (!con.Exec(sql)) {
            error = QStringLiteral("初始数据库时失败002");
            XieCuoWuRiZhi(con.LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrInitDb);
            return false;
        }
    return true;
}

bool ChuangJian(TFbConnection& mainDb, const QString& name, const QString& folder, const QString& remark, QString& error,
                TCreateFailure* failure)
{
    // A default TFbSite has no host, so the server branches below are skipped.
    return ChuangJian(mainDb, name, folder, remark, TFbSite(), error, failure);
}

bool ChuangJian(TFbConnection& mainDb, const QString& name, const QString& folder, const QString& remark,
                const TFbSite& server, QString& error, TCreateFailure* failure)
{
    // the kind of a failure; any failure below that is not refused first is the work's own
    if (failure) *failure = TCreateFailure::Failed;
    // refuse marks the failures the operator can fix with another name or folder. It returns
    // false, so each check can return its result directly.
    const auto refuse = [&](TCreateFailure kind, const QString& text) {
        if (failure) *failure = kind;
        error = text;
        return false;
    };
    if (!YanZhengXinZangTao(name, folder, error)) return refuse(TCreateFailure::Rules, error);
    QVector<TZangTao> sets;
    // A failed list read replaces the logged database error with the operator's text and counts as
    // Failed.
    if (!LieChu(mainDb, sets, error)) {
        error = QStringLiteral("取得账套列表时失败！");
        return false;
    }
    // Names and folders are compared ignoring case, so an existing "Zt01" blocks "zt01".
    for (const TZangTao& z : std::as_const(sets))
        if (z.Name.compare(name, Qt::CaseInsensitive) == 0)
            return refuse(TCreateFailure::Taken, QStringLiteral("已存在名为：") + name + QStringLiteral(" 的账套！"));
    for (const TZangTao& z : std::as_const(sets))
        if (z.Folder.compare(folder, Qt::CaseInsensitive) == 0)
            return refuse(TCreateFailure::Taken, QStringLiteral("文件夹：") + folder + QStringLiteral(" 已被其他账套占用！"));
    const QString path = AppInfo.DataPath + folder;
    // an empty leftover folder goes; one with files in it belongs to someone and stays untouched
    if (QDir(path).exists() && !QDir().rmdir(path)) return refuse(TCreateFailure::Taken, QStringLiteral("账套文件夹被占用！"));
    // all or nothing: whatever this creation made goes again when a later step fails
    const auto undo = [&] { QDir(path).removeRecursively(); };
    // Copies the template folder from the program folder; for a local set, its data.mdb is the
    // database initialized next.
    if (!FuZhiWenJianJia(AppInfo.AppPath + QStringLiteral("defzt"), path)) {
        undo();
        error = QStringLiteral("创建账套数据库失败！");
        return false;
    }
    bool madeOnServer = false;
    // forget is called only when the insert fails, after the password has been stored.
    const auto forget = [&] {
        QString ignored;
        if (server.IsServer()) WangJiMiMa(folder, ignored);
    };
    if (!server.IsServer()) {
        if (!ChuShiHua(path + QStringLiteral("/data.mdb"), error)) {
            undo();
            return false;
        }
    } else {
        // the data live on the server only; the folder keeps this computer's files
        QFile::remove(path + QStringLiteral("/data.mdb"));
        // A database that already held an account set leaves madeOnServer false, so no later
        // failure drops it.
        if (!ZaiFuWuQi(server, madeOnServer, error)) {
            undo();
            return false;
        }
        // the password goes to the secret store, never into the list
        QString why;
        // Stored before the row is inserted. When storing fails, only a database created here is
        // dropped, and the folder is removed.
        if (!SecretStore().Write(folder, server.Password, why)) {
            XieCuoWuRiZhi(why, AppInfo.LogFile, kErrSecret);
            if (madeOnServer) DropOnServer(server);
            undo();
            error = QStringLiteral("保存服务器密码失败！") + why;
            return false;
        }
    }
    // Texts are embedded through QuotedStr, and jlrq takes the database's current_timestamp. A
    // server row records host, port, path and user but not the password, so yhmm stays null.
    QString sql = QStringLiteral("insert into ztlb(ztm, ztdir, bz, jlrq) values (") + QuotedStr(name) + u',' +
                  QuotedStr(folder) + u',' + QuotedStr(remark) + u',' + QStringLiteral("current_timestamp)");
    if (server.IsServer())
        sql = QStringLiteral("insert into ztlb(ztm, ztdir, bz, jlrq, fwq, dk, sjk, yhm) values (") + QuotedStr(name) +
              u',' + QuotedStr(folder) + u',' + QuotedStr(remark) + QStringLiteral(",current_timestamp,") +
              QuotedStr(server.Host) + u',' + QString::number(server.Port) + u',' + QuotedStr(server.Path) + u',' +
              QuotedStr(server.User) + u')';
    // Undone in reverse order of creation: password, then server database, then folder.
    if (!mainDb.Exec(sql)) {
        XieCuoWuRiZhi(mainDb.LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrInsertZt);
        forget();
        if (madeOnServer) DropOnServer(server);
        undo();
        error = QStringLiteral("创建失败！");
        return false;
    }
    // None is set only once the row is in the list.
    if (failure) *failure = TCreateFailure::None;
    return true;
}

} // namespace ZangTaoLieBiao
