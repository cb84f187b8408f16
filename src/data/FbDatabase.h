// Firebird databases through the client library: creating a database from an SQL script,
// running statements directly (no Qt SQL driver involved).
#pragma once
#include <QString>
#include <QStringList>

struct TFbSite;

namespace FbDatabase {

inline const QString kUser = QStringLiteral("sysdba");
inline const QString kPassword = QStringLiteral("plumtrove");

// Statements of an SQL script: ';' ends a statement, "SET TERM x ;" changes the terminator,
// comments and string literals are respected.
QStringList SplitScript(const QString& script);

// Creates the database file (page size 16384, UTF8, dialect 3) and runs `statements`, each in
// its own transaction. On failure the file is removed and `error` says what failed.
bool CreateDatabase(const QString& path, const QStringList& statements, QString& error);
// The same for a database on a server (dropped again on failure).
bool CreateDatabase(const TFbSite& site, const QStringList& statements, QString& error);

// Runs statements on an existing database: in one transaction (all or nothing) or each on its
// own (stops at the first failure). `failedSql` receives the failing statement.
bool ExecuteStatements(const QString& path, const QStringList& statements, bool oneTransaction, QString& error,
                       QString* failedSql = nullptr);

} // namespace FbDatabase
