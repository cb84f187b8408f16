// A program folder of its own for one test: set/ and data/ in a temporary directory.
#pragma once
#include <QString>
#include <QTemporaryDir>

class TTempApp {
public:
    TTempApp();   // fills AppInfo for the temporary folder
    QString Path() const { return fDir.path() + u'/'; }
    bool IsValid() const { return fDir.isValid(); }

private:
    QTemporaryDir fDir;
};

// Writes `lines` joined with CR LF (and a final CR LF) to `file`.
void WriteLines(const QString& file, const QStringList& lines);
QStringList ReadLines(const QString& file);

// `name` relative to the folder of the test source `sourceFile` (pass __FILE__; the build may name
// it relative to its own folder, where the test program lies).
QString BesideSource(const char* sourceFile, const QString& name);
