/*
 * Keeps a settings file in memory as an ordered list of sections, each an ordered list of
 * key-value pairs, matched by SameName. The constructor parses the whole file once, reads and
 * writes touch only memory, and nothing reaches disk until UpdateFile rewrites the file from the
 * list. The DuIni and XieIni functions each wrap one such load per call, and for writes one change
 * and one rewrite.
 */
#include "core/IniFile.h"

#include "core/AppError.h"
#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/SqlText.h"

#include <QFile>
#include <QSaveFile>

namespace {

constexpr qint64 kErrIniWrite = ErrNo::kIniWrite;

} // namespace

TIniFile::TIniFile(const QString& fileName) : fFileName(fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return;
    QByteArray data = f.readAll();
    // A UTF-8 byte-order mark is dropped so it does not stick to the first section name.
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    const QStringList lines = QString::fromUtf8(data).split(u'\n');
    Section* current = nullptr;
    for (QString line : lines) {
        // Trimming also removes the CR of CR LF lines. Comment lines, lines before the first
        // section and lines without '=' are skipped, so UpdateFile never writes them back.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // A section named twice is merged into the first one through Ensure.
            current = &Ensure(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        bool known = false;
        for (const auto& kv : std::as_const(current->values))
            if (SameName(kv.first, key)) known = true;   // the first of duplicate keys wins
        if (!known) current->values.append({key, line.mid(eq + 1).trimmed()});
    }
}

const TIniFile::Section* TIniFile::Find(const QString& section) const
{
    for (const Section& s : fSections)
        if (SameName(s.name, section)) return &s;
    return nullptr;
}

TIniFile::Section& TIniFile::Ensure(const QString& section)
{
    for (Section& s : fSections)
        if (SameName(s.name, section)) return s;
    // New sections go to the end, so they are written after the ones read from the file.
    fSections.append(Section{section, {}});
    return fSections.last();
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    if (const Section* s = Find(section))
        for (const auto& kv : s->values)
            if (SameName(kv.first, key)) return kv.second;
    return def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    int v = text.toInt(&ok, 10);
    // Decimal is tried first, then hex with a "0x" or "$" prefix: "31", "0x1F" and "$1F" all give
    // 31, while empty or other text gives def.
    if (!ok && text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) v = text.mid(2).toInt(&ok, 16);
    if (!ok && text.startsWith(u'$')) v = text.mid(1).toInt(&ok, 16);
    return ok ? v : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    const QString text = ReadString(section, key, QString());
    // "True" or "FALSE" in any case is read first, then any integer, non-zero meaning true; "yes"
    // or an empty value gives def.
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v != 0 : def;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    if (const Section* s = Find(section))
        for (const auto& kv : s->values)
            if (SameName(kv.first, key)) return true;
    return false;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return Find(section) != nullptr;
}

QStringList TIniFile::Sections() const
{
    QStringList out;
    for (const Section& s : fSections) out << s.name;
    return out;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList out;
    if (const Section* s = Find(section))
        for (const auto& kv : s->values) out << kv.first;
    return out;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Section& s = Ensure(section);
    for (auto& kv : s.values)
        if (SameName(kv.first, key)) {
            kv.second = value;
            return;
        }
    s.values.append({key, value});
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    // Stored as 1 or 0, which ReadBool reads back through its integer branch.
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    for (Section& s : fSections)
        if (SameName(s.name, section))
            s.values.removeIf([&](const auto& kv) { return SameName(kv.first, key); });
}

void TIniFile::EraseSection(const QString& section)
{
    fSections.removeIf([&](const Section& s) { return SameName(s.name, section); });
}

bool TIniFile::UpdateFile() const noexcept
{
    QByteArray data;
    for (const Section& s : fSections) {
        // Sections and keys go out in memory order, each section followed by a blank line, all as
        // UTF-8 with CR LF.
        data += '[' + s.name.toUtf8() + "]\r\n";
        for (const auto& kv : s.values) data += kv.first.toUtf8() + '=' + kv.second.toUtf8() + "\r\n";
        data += "\r\n";
    }
    QSaveFile out(fFileName);
    // QSaveFile writes a temporary file and renames it only on commit, so a failed write leaves
    // the old file in place; the failure is then logged under kErrIniWrite.
    if (out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit()) return true;
    XieCuoWuRiZhi(QStringLiteral("写入配置文件失败：") + fFileName + QStringLiteral(" ") + out.errorString(), AppInfo.LogFile,
                  kErrIniWrite);
    return false;
}

QString DuIniStr(const QString& key, const QString& section, const QString& file, const QString& def)
{
    return TIniFile(file).ReadString(section, key, def);
}

int DuIniInt(const QString& key, const QString& section, const QString& file, int def)
{
    return TIniFile(file).ReadInteger(section, key, def);
}

bool DuIniBool(const QString& key, const QString& section, const QString& file, bool def)
{
    return TIniFile(file).ReadBool(section, key, def);
}

QStringList DuIniStrArr(const QString& key, const QString& section, const QString& file, const QStringList& def)
{
    // The default is compared in its joined form: a missing key returns def itself, and so does a
    // file value equal to def joined by commas. Other text is split, so "x,y," gives "x" and "y".
    const QString joined = def.join(u',');
    const QString text = DuIniStr(key, section, file, joined).trimmed();
    if (text == joined) return def;
    return FenGeZiFuCuan(text, QStringLiteral(","));
}

bool XieIniStr(const QString& key, const QString& section, const QString& value, const QString& file)
{
    // Each write loads the whole file, changes one key and rewrites everything, so several keys
    // written in a row cost one full rewrite each.
    TIniFile ini(file);
    ini.WriteString(section, key, value);
    return ini.UpdateFile();
}

bool XieIniInt(const QString& key, const QString& section, int value, const QString& file)
{
    TIniFile ini(file);
    ini.WriteInteger(section, key, value);
    return ini.UpdateFile();
}

bool XieIniBool(const QString& key, const QString& section, bool value, const QString& file)
{
    TIniFile ini(file);
    ini.WriteBool(section, key, value);
    return ini.UpdateFile();
}
