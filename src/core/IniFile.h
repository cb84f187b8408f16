// Settings files with Windows ini semantics: sections and keys ignore case, order is kept,
// values are taken as written, UTF-8 with CR LF, saved atomically.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);   // a missing file is an empty one

    const QString& FileName() const { return fFileName; }
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    bool ValueExists(const QString& section, const QString& key) const;
    bool SectionExists(const QString& section) const;
    QStringList Sections() const;
    QStringList ReadSection(const QString& section) const;   // the keys, in file order

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);
    void Clear() { fSections.clear(); }

    // Writes the file (temporary file + rename). A file that cannot be written (read-only, a
    // folder in its place, a full disk) never stops the work: the failure is logged and the
    // result is false.
    bool UpdateFile() const noexcept;

private:
    struct Section {
        QString name;
        QVector<std::pair<QString, QString>> values;
    };
    const Section* Find(const QString& section) const;
    Section& Ensure(const QString& section);

    QString fFileName;
    QVector<Section> fSections;
};

// One access per call: open, read or write one key, close. Reads of a missing file or key
// give the default.
QString DuIniStr(const QString& key, const QString& section, const QString& file, const QString& def);
int DuIniInt(const QString& key, const QString& section, const QString& file, int def);
bool DuIniBool(const QString& key, const QString& section, const QString& file, bool def);
QStringList DuIniStrArr(const QString& key, const QString& section, const QString& file,
                        const QStringList& def);
// False (and logged) when the file could not be written.
bool XieIniStr(const QString& key, const QString& section, const QString& value, const QString& file);
bool XieIniInt(const QString& key, const QString& section, int value, const QString& file);
bool XieIniBool(const QString& key, const QString& section, bool value, const QString& file);
