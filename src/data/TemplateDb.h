// The template databases: defzt/data.mdb, defzt/dymb.mdb and data/main.mdb, built from the
// schema scripts compiled into the program.
#pragma once
#include <QString>

class TFbConnection;
struct TFbSite;

enum class TTemplateDb { Data, DyMb, Main };

// Script text of one database (from the program's resources).
QString SchemaScript(TTemplateDb which);
// Creates the database at `path` (which must not exist): schema, then for Data the default
// numbering rules and operator.
bool CreateTemplateDb(TTemplateDb which, const QString& path, QString& error);
// The same on a server (the database must not exist there).
bool CreateTemplateDb(TTemplateDb which, const TFbSite& site, QString& error);
// Creates whichever of appPath/defzt/data.mdb, appPath/defzt/dymb.mdb, appPath/data/main.mdb is
// missing. False (with the error) when one could not be made. A missing account-set list is never
// made empty while data/ holds account sets: every sub-folder with a data.mdb is listed again
// (folder name as name, the file's date as date) and its name added to `recovered`.
bool EnsureTemplateDbs(const QString& appPath, QString& error, QStringList* recovered = nullptr,
                       const QString& dataPath = {});

// Statements that list the account sets found in the sub-folders of `dataPath` (those holding a
// data.mdb), with their names in `names`.
QStringList RecoveredAccountSetRows(const QString& dataPath, QStringList& names);

// Schema steps of an account set (see SchemaVersion.h).
// Creates every index of the account-set script that the open account set `con` lacks (one made
// from an older template), each in a transaction of its own. An index that cannot be made is
// logged and the others are still tried; false when any failed.
// Collations of the script first (EnsureSchemaCollations), as indexes may use them.
bool EnsureSchemaIndexes(TFbConnection& con);
// Creates every collation of the account-set script that the open account set lacks.
bool EnsureSchemaCollations(TFbConnection& con);

// Widens the columns that the account-set script now makes longer than an older template did
// (ygzl.mm for the salted password form), and makes again the views that now show a column an
// older template's lacked (ckpddcbst.kcs). Logged and false when one could not be changed.
bool EnsureSchemaColumns(TFbConnection& con);
