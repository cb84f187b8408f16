// The schema version of each database: one number kept in the database itself (table
// schema_version, one row) and, per database, the ordered list of steps that bring an older one up
// to date. A database without the table was made before versions and counts as 0. Step n brings a
// database to version n; each runs once, in a transaction of its own together with the new
// number, and is logged. A database whose number is higher than this program knows was made by a
// newer program: it is left untouched and refused.
// Adding a change to an existing database: one entry at the end of its list in SchemaVersion.cpp,
// and the same change in its schema script (new databases are made from the script at the latest
// version).
#pragma once
#include "data/TemplateDb.h"

#include <QString>
#include <QStringList>

class TFbConnection;

struct TSchemaStep {
    const char* Name;   // for the log
    bool (*Run)(TFbConnection& con, QString& error);
};

// The steps of one database, oldest first; `count` receives their number.
const TSchemaStep* SchemaSteps(TTemplateDb which, int& count);
// The version this program brings the database to.
int LatestSchemaVersion(TTemplateDb which);

// Statements that give a database made from its script the version table at the latest version.
QStringList SchemaVersionStatements(TTemplateDb which);
// The version of the open database (0 without the table); -1 with `error` when it cannot be read.
int ReadSchemaVersion(TFbConnection& con, QString& error);

enum class TSchemaUpgradeKind {
    Current,    // nothing to do
    Upgraded,   // steps ran
    Newer,      // made by a newer program: refused, nothing changed
    Failed      // a step failed (logged): the database stays at the version before it
};
struct TSchemaUpgrade {
    TSchemaUpgradeKind Kind = TSchemaUpgradeKind::Current;
    int From = 0;
    int To = 0;
    QString Error;   // the operator's text for Newer, the database's error for Failed
};
// Runs the steps the open database `con` lacks (no transaction may be open on it).
TSchemaUpgrade UpgradeSchema(TTemplateDb which, TFbConnection& con);

// What the operator is told about a database made by a newer program.
QString SchemaNewerText(TTemplateDb which);
