/*
 * Builds and fills Firebird databases from SQL text: SplitScript cuts a script into statements,
 * CreateDatabase makes the database through TFbConnection::CreateDatabaseFile and then runs them,
 * and ExecuteStatements runs statements on an existing local file. Both runners go through RunAll
 * on a connection of their own that detaches when it leaves scope. A creation that fails removes
 * what it made: a server database is dropped while still attached, and a local file is deleted
 * after the connection is gone.
 */
#include "data/FbDatabase.h"

#include "data/FbConnection.h"

#include <QFile>

namespace FbDatabase {

namespace {

// Stops at the first statement that fails and reports its error and, if asked, its text; later
// statements are not run.
bool RunAll(TFbConnection& con, const QStringList& statements, bool oneTransaction, QString& error, QString* failedSql)
{
    if (oneTransaction && !con.StartTransaction()) {
        error = con.LastError();
        return false;
    }
    for (const QString& s : statements)
        if (!con.Exec(s)) {   // outside a transaction each statement commits on its own
            error = con.LastError();
            if (failedSql) *failedSql = s;
            // Undoes an open transaction so an all-or-nothing batch leaves nothing behind; without
            // one, the statements before the failing one have already committed and stay.
            con.Rollback();
            return false;
        }
    // A failed commit reports its error but no failing statement, since none of them failed on its
    // own.
    if (oneTransaction && !con.Commit()) {
        error = con.LastError();
        return false;
    }
    return true;
}

} // namespace

// Scans the script one character at a time into cur, dropping comments and copying quoted text
// whole so a terminator inside a literal never splits. Example: "SET TERM ^ ;" flushes at its ';'
// and makes '^' the terminator, a procedure body keeps its inner ';' and ends at '^', and "SET
// TERM ; ^" sets ';' back.
QStringList SplitScript(const QString& script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const qsizetype n = script.size();
    qsizetype i = 0;
    auto flush = [&] {
        const QString s = cur.trimmed();
        cur.clear();
        if (s.isEmpty()) return;
        // "SET TERM ^" changes the terminator and is no statement of its own
        static const QString setTerm = QStringLiteral("SET TERM");
        if (s.startsWith(setTerm, Qt::CaseInsensitive)) {
            term = s.mid(setTerm.size()).trimmed();
            return;
        }
        out << s;
    };
    while (i < n) {
        const QChar c = script[i];
        // The newline that ends a line comment is kept as part of the statement text.
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            while (i < n && script[i] != u'\n') ++i;
            continue;
        }
        // A block comment becomes one space so the words on either side do not run together; an
        // unclosed comment swallows the rest of the script.
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            cur += u' ';
            continue;
        }
        // A doubled quote inside a literal is an escaped quote, not its end; an unclosed literal
        // takes the rest of the script.
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i++;
            while (i < n) {
                if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            cur += script.mid(start, i - start + 1);
            ++i;
            continue;
        }
        // "SET TERM x <old terminator>" ends with the old terminator
        if (QStringView(script).mid(i).startsWith(term)) {
            flush();
            i += term.size();
            continue;
        }
        cur += c;
        ++i;
    }
    // Takes a last statement that has no terminator after it.
    flush();
    return out;
}

bool CreateDatabase(const QString& path, const QStringList& statements, QString& error)
{
    // Only a local file is checked for existence, so an existing database is never overwritten.
    if (QFile::exists(path)) {
        error = QStringLiteral("数据库文件已存在：") + path;
        return false;
    }
    return CreateDatabase(TFbSite(path), statements, error);
}

bool CreateDatabase(const TFbSite& site, const QStringList& statements, QString& error)
{
    if (!TFbConnection::CreateDatabaseFile(site, error)) return false;
    bool ok = false;
    {
        TFbConnection con;
        QString failed;
        // failed is set only when a statement failed; a failed Open reports the connection's error
        // alone.
        ok = con.Open(site) ? RunAll(con, statements, false, error, &failed) : (error = con.LastError(), false);
        if (!ok && !failed.isEmpty()) error += QStringLiteral(" sql:") + failed;
        // Drop needs the attachment, so a server database is dropped inside this block; a local
        // file is removed only after the block, once the connection has detached.
        if (!ok && site.IsServer() && con.IsOpen()) con.Drop();
    }
    if (!ok && !site.IsServer()) QFile::remove(site.Path);
    return ok;
}

// Opens the database as a local path.
bool ExecuteStatements(const QString& path, const QStringList& statements, bool oneTransaction, QString& error,
                       QString* failedSql)
{
    TFbConnection con;
    if (!con.Open(path)) {
        error = con.LastError();
        return false;
    }
    return RunAll(con, statements, oneTransaction, error, failedSql);
}

} // namespace FbDatabase
