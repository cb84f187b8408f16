/*
 * Builds the program's template databases from schema scripts held in its resources and brings
 * account sets made from an older template up to the current script. SchemaScript loads a script's
 * text, TemplateStatements splits it and appends the version statements (and, for Data, the
 * QinCuSuJuSql statements), and CreateTemplateDb passes that list to FbDatabase::CreateDatabase.
 * EnsureTemplateDbs creates only the files that are missing, and it rebuilds a missing main.mdb's
 * account-set list from the data folders. CreateMissing compares object names found in the Data
 * script against the system tables and runs the statements for objects that are absent. Collations
 * are created before indexes because indexes may use them.
 */
#include "data/TemplateDb.h"

#include <functional>

#include "core/AppInfo.h"
#include "core/Log.h"
#include "data/FbConnection.h"
#include "data/FbDatabase.h"
#include "data/QinCuSuJu.h"
#include "data/SchemaVersion.h"
#include "core/SqlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <functional>

// Data and DyMb each have their own script, and every other value falls back to main.sql.
QString SchemaScript(TTemplateDb which)
{
    const char* name = which == TTemplateDb::Data ? ":/schema/data.sql"
                       : which == TTemplateDb::DyMb ? ":/schema/dymb.sql"
                                                    : ":/schema/main.sql";
    QFile f(QString::fromLatin1(name));
    // An unreadable resource gives an empty string, which TemplateStatements reports as a missing
    // script.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

namespace {

bool TemplateStatements(TTemplateDb which, QStringList& statements, QString& error)
{
    const QString script = SchemaScript(which);
    if (script.isEmpty()) {
        error = QStringLiteral("程序中缺少数据库结构脚本");
        return false;
    }
    // a new database is made at the latest version
    statements = FbDatabase::SplitScript(script) + SchemaVersionStatements(which);
    if (which == TTemplateDb::Data) statements += QinCuSuJuSql();
    return true;
}

} // namespace

bool CreateTemplateDb(TTemplateDb which, const QString& path, QString& error)
{
    QStringList statements;
    if (!TemplateStatements(which, statements, error)) return false;
    // The parent folder is created so CreateDatabase has somewhere to write the file; the server
    // overload has no local path and so does no such step.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return FbDatabase::CreateDatabase(path, statements, error);
}

bool CreateTemplateDb(TTemplateDb which, const TFbSite& site, QString& error)
{
    QStringList statements;
    return TemplateStatements(which, statements, error) && FbDatabase::CreateDatabase(site, statements, error);
}

// Each sub-folder, in name order, that holds a file named data.mdb yields one insert into ztlb:
// the folder name as both ztm and ztdir, a fixed note, and the file's modification time as jlrq.
// For example, data/A/data.mdb plus an empty data/B gives one row for A and names = [A]. A missing
// folder gives empty lists.
QStringList RecoveredAccountSetRows(const QString& dataPath, QStringList& names)
{
    QStringList rows;
    const QDir dir(dataPath);
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& folder : folders) {
        const QFileInfo db(folder.absoluteFilePath() + QStringLiteral("/data.mdb"));
        if (!db.isFile()) continue;
        const QString name = folder.fileName();
        names << name;
        rows << QStringLiteral("insert into ztlb(ztm, ztdir, bz, jlrq) values (") + QuotedStr(name) + u',' + QuotedStr(name) +
                    u',' + QuotedStr(QStringLiteral("账套列表丢失后按文件夹恢复")) + u',' +
                    QuotedStr(db.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) + u')';
    }
    return rows;
}

bool EnsureTemplateDbs(const QString& appPath, QString& error, QStringList* recovered, const QString& dataPath)
{
    const QString base = QDir(appPath).absolutePath() + u'/';
    // main.mdb lives in the data folder, which defaults to appPath/data, while the two templates
    // always sit under appPath/defzt.
    const QString data = dataPath.isEmpty() ? base + QStringLiteral("data") : QDir::cleanPath(dataPath);
    const struct {
        TTemplateDb which;
        const char* file;
    } dbs[] = {{TTemplateDb::Data, "defzt/data.mdb"}, {TTemplateDb::DyMb, "defzt/dymb.mdb"}, {TTemplateDb::Main, "data/main.mdb"}};
    for (const auto& d : dbs) {
        // The Main path is built from `data`, so a given dataPath applies to it, and its file
        // entry is not read.
        const QString path = d.which == TTemplateDb::Main ? data + QStringLiteral("/main.mdb") : base + QString::fromLatin1(d.file);
        // An existing file is left as it is and is not checked against the script.
        if (QFile::exists(path)) continue;
        bool ok = false;
        if (d.which == TTemplateDb::Main) {
            QStringList names;
            // main.mdb is missing here, so the account-set list is rebuilt from the folders
            // instead of starting empty.
            const QStringList rows = RecoveredAccountSetRows(data, names);
            QDir().mkpath(data);
            // Main is built here rather than through CreateTemplateDb so that the recovered rows
            // can follow the schema and version statements in the same creation.
            ok = FbDatabase::CreateDatabase(path,
                                            FbDatabase::SplitScript(SchemaScript(TTemplateDb::Main)) +
                                                SchemaVersionStatements(TTemplateDb::Main) + rows,
                                            error);
            // The recovered names are handed back only when the database was actually made.
            if (ok && recovered) *recovered = names;
        } else {
            ok = CreateTemplateDb(d.which, path, error);
        }
        if (!ok) {
            // The path is prefixed to the error, and the first failure stops the loop, so later
            // files are not attempted.
            error = path + u'：' + error;
            return false;
        }
    }
    return true;
}

namespace {

// Statements of the account-set script that create an object (pattern captures its name) the
// open account set lacks by the names `have` lists; false when a statement failed (logged).
bool CreateMissing(TFbConnection& con, const QRegularExpression& re, const QString& have, qint64 errNo,
                   const std::function<bool(const QString&)>& ready = {})
{
    QVector<QVector<QVariant>> rows;
    if (!con.Exec(have, nullptr, &rows)) {
        XieCuoWuRiZhi(con.LastError() + QStringLiteral(" sql:") + have, AppInfo.LogFile, errNo);
        return false;
    }
    QSet<QString> names;
    // Names are upper-cased on both sides, so a name written in lower case in the script still
    // matches the stored name.
    for (const auto& r : rows) names.insert(r.value(0).toString().toUpper());
    bool ok = true;
    // Statements that do not match the pattern, such as other object kinds, are skipped. `ready`
    // can defer a statement without counting it as a failure. A failed statement is logged and the
    // loop goes on, with false returned at the end.
    for (const QString& statement : FbDatabase::SplitScript(SchemaScript(TTemplateDb::Data))) {
        const QRegularExpressionMatch m = re.match(statement);
        if (!m.hasMatch() || names.contains(m.captured(1).toUpper())) continue;
        if (ready && !ready(statement)) continue;
        if (con.Exec(statement)) continue;
        XieCuoWuRiZhi(con.LastError() + QStringLiteral(" sql:") + statement, AppInfo.LogFile, errNo);
        ok = false;
    }
    return ok;
}

} // namespace

bool EnsureSchemaCollations(TFbConnection& con)
{
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+COLLATION\\s+(\\w+)\\s"),
                                       QRegularExpression::CaseInsensitiveOption);
    // trim strips the padding of the fixed-width system name columns so the names compare equal.
    return CreateMissing(con, re, QStringLiteral("select trim(rdb$collation_name) from rdb$collations"), ErrNo::kSchemaCollations);
}

bool EnsureSchemaIndexes(TFbConnection& con)
{
    // the indexes on names in pinyin order need the collation first
    const bool collations = EnsureSchemaCollations(con);
    static const QRegularExpression re(QStringLiteral("^CREATE\\s+(?:(?:ASC|ASCENDING|DESC|DESCENDING)\\s+)?INDEX\\s+(\\w+)\\s"),
                                       QRegularExpression::CaseInsensitiveOption);
    // an index on columns a later step adds is left to that step
    static const QRegularExpression on(QStringLiteral("\\sON\\s+(\\w+)\\s*\\(([\\w\\s,]+)\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // For "CREATE INDEX X ON T (A, B)" this looks up T.A and T.B. A missing column or a failed
    // query returns false, which defers the index. A statement with no ON clause passes.
    const auto columnsThere = [&con](const QString& statement) {
        const QRegularExpressionMatch m = on.match(statement);
        if (!m.hasMatch()) return true;
        for (const QString& column : m.captured(2).split(u',')) {
            QVector<QVector<QVariant>> rows;
            if (!con.Query(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = ? and "
                                          "rdb$field_name = ?"),
                           {m.captured(1).toUpper(), column.trimmed().toUpper()}, &rows) ||
                rows.value(0).value(0).toInt() == 0)
                return false;
        }
        return true;
    };
    // collations is tested after the call, so short-circuiting never skips the index creation.
    return CreateMissing(con, re, QStringLiteral("select trim(rdb$index_name) from rdb$indices"), ErrNo::kSchemaIndexes,
                         columnsThere) &&
           collations;
}

bool EnsureSchemaColumns(TFbConnection& con)
{
    constexpr qint64 kErrColumn = ErrNo::kSchemaColumns;
    static const struct {
        const char* table;
        const char* column;
        int length;
    } wider[] = {{"YGZL", "MM", 128}};
    bool ok = true;
    // The current character length is read. No row means the column is absent, and a length at or
    // above the target is left alone; for example, MM at 64 becomes varchar(128), while MM at 128
    // is untouched.
    for (const auto& c : wider) {
        const QString have = QStringLiteral("select f.rdb$character_length from rdb$relation_fields r join rdb$fields f on "
                                            "f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = '%1' and "
                                            "r.rdb$field_name = '%2'")
                                 .arg(QLatin1String(c.table), QLatin1String(c.column));
        QVector<QVector<QVariant>> rows;
        if (!con.Exec(have, nullptr, &rows)) {
            XieCuoWuRiZhi(con.LastError() + QStringLiteral(" sql:") + have, AppInfo.LogFile, kErrColumn);
            ok = false;
            continue;
        }
        if (rows.isEmpty() || rows[0].value(0).toInt() >= c.length) continue;
        const QString sql = QStringLiteral("alter table %1 alter column %2 type varchar(%3)")
                                .arg(QLatin1String(c.table), QLatin1String(c.column))
                                .arg(c.length);
        if (con.Exec(sql)) continue;
        XieCuoWuRiZhi(con.LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrColumn);
        ok = false;
    }
    // views that show more than an older template's: made again from the script
    static const struct {
        const char* view;
        const char* column;
    } gained[] = {{"CKPDDCBST", "KCS"}};
    for (const auto& v : gained) {
        const QString have = QStringLiteral("select (select count(*) from rdb$relations where rdb$relation_name = '%1'), "
                                            "(select count(*) from rdb$relation_fields where rdb$relation_name = '%1' and "
                                            "rdb$field_name = '%2') from rdb$database")
                                 .arg(QLatin1String(v.view), QLatin1String(v.column));
        QVector<QVector<QVariant>> rows;
        if (!con.Exec(have, nullptr, &rows)) {
            XieCuoWuRiZhi(con.LastError() + QStringLiteral(" sql:") + have, AppInfo.LogFile, kErrColumn);
            ok = false;
            continue;
        }
        // A view that does not exist is not created here, and a view that already shows the column
        // is current.
        if (rows.value(0).value(0).toInt() == 0 || rows.value(0).value(1).toInt() > 0) continue;   // none, or new
        const QRegularExpression re(QStringLiteral("^CREATE\\s+VIEW\\s+%1\\s").arg(QLatin1String(v.view)),
                                    QRegularExpression::CaseInsensitiveOption);
        for (const QString& statement : FbDatabase::SplitScript(SchemaScript(TTemplateDb::Data))) {
            if (!re.match(statement).hasMatch()) continue;
            // mid(6) drops the leading CREATE matched by the anchored pattern, so "CREATE VIEW X
            // ..." becomes "CREATE OR ALTER VIEW X ...". The first success ends the search.
            const QString sql = QStringLiteral("CREATE OR ALTER") + statement.mid(6);
            if (con.Exec(sql)) break;
            XieCuoWuRiZhi(con.LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrColumn);
            ok = false;
        }
    }
    return ok;
}
