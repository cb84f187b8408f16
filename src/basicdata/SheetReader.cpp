/*
 * Reads .xls and .xlsx workbooks into TSheetTable values for TSheetBook::Open, which picks a
 * reader from the file's first bytes. TXlsBook hands the file to FreeXL and converts each cell it
 * reports. TXlsxBook opens the zip container and follows the relationship parts from the package
 * root to the workbook, its sheets, shared strings and styles. It then streams each sheet's XML
 * into typed cells. Both readers collect a possibly ragged grid of raw rows and pass it to
 * MakeTable, which drops blank rows and trailing empty cells, takes the first kept row as the
 * header and pads the rest. A reader keeps its library handle open until it is destroyed, so after
 * Open succeeds, sheets can be read in any order.
 */
#include "basicdata/SheetReader.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>

#include <freexl.h>
#include <unzip.h>

namespace {

using TRawRow = QVector<TSheetValue>;

// The first row holding a value gives the names; blank rows are left out; every row is made as
// wide as the widest one.
void MakeTable(QVector<TRawRow>& raw, TSheetTable& table)
{
    // The table is reset first, so a reused table keeps nothing from an earlier sheet. Kept rows
    // are moved out of `raw`, so `raw` is not to be relied on afterwards.
    table = TSheetTable();
    int width = 0;
    QVector<TRawRow> kept;
    for (TRawRow& row : raw) {
        // Trailing empty cells are cut, so a row ends at its last value, and a row with none (last
        // stays -1) is dropped. Example: rows [], [a, empty, empty] and [1, 2] keep [a] and [1,
        // 2], and width becomes 2.
        int last = int(row.size()) - 1;
        while (last >= 0 && row[last].IsEmpty()) --last;
        if (last < 0) continue;
        row.resize(last + 1);
        width = std::max(width, last + 1);
        kept.push_back(std::move(row));
    }
    // Continuing the example, the header is a, F2. A column past the end of the first kept row, or
    // one whose name trims to empty, is named F plus its number from 1. Numbers keep up to 15
    // significant digits.
    for (int c = 0; c < width; ++c) {
        QString name;
        if (!kept.isEmpty() && c < kept[0].size()) {
            const TSheetValue& v = kept[0][c];
            if (v.Kind == TSheetValue::TKind::Number)
                name = QString::number(v.Number, 'g', 15);
            else if (v.Kind == TSheetValue::TKind::Date)
                name = v.When.date().toString(QStringLiteral("yyyy-MM-dd"));
            else if (v.Kind == TSheetValue::TKind::DateTime)
                name = v.When.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else
                name = v.Text.trimmed();
        }
        table.Header << (name.isEmpty() ? QStringLiteral("F") + QString::number(c + 1) : name);
    }
    // Row 0 became the header, so data starts at 1. Each row is padded with empty cells to the
    // full width, e.g. [1] grows to [1, empty].
    for (int r = 1; r < kept.size(); ++r) {
        kept[r].resize(width);
        table.Rows.push_back(std::move(kept[r]));
    }
}

// ---- .xls through FreeXL

class TXlsBook : public TSheetBook {
public:
    // The FreeXL handle is closed only when Open obtained one.
    ~TXlsBook() override
    {
        if (fHandle) freexl_close(fHandle);
    }

    bool Open(const QString& path, QString& why)
    {
        // The path is passed in the local 8-bit file name encoding, hence QFile::encodeName.
        int rc = freexl_open(QFile::encodeName(path).constData(), &fHandle);
        if (rc != FREEXL_OK) {
            why = QStringLiteral("FreeXL 错误 %1").arg(rc);
            return false;
        }
        unsigned int info = 0;
        if (freexl_get_info(fHandle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
            why = QStringLiteral("文件已加密");
            return false;
        }
        unsigned int count = 0;
        rc = freexl_get_info(fHandle, FREEXL_BIFF_SHEET_COUNT, &count);
        if (rc != FREEXL_OK) {
            why = QStringLiteral("FreeXL 错误 %1").arg(rc);
            return false;
        }
        // All sheet names are read up front, so SheetNames needs no FreeXL calls. Any unreadable
        // name fails the whole open.
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(fHandle, i, &name) != FREEXL_OK || !name) {
                why = QStringLiteral("无法读取第%1个工作表的名称").arg(i + 1);
                return false;
            }
            fNames << QString::fromUtf8(name);
        }
        return true;
    }

    QStringList SheetNames() const override { return fNames; }

    bool ReadSheet(int index, TSheetTable& table, QString& why) override
    {
        unsigned int rows = 0;
        unsigned short columns = 0;
        // Cells are read from the active worksheet, so each read first selects sheet `index` and
        // then asks for its row and column counts.
        int rc = freexl_select_active_worksheet(fHandle, static_cast<unsigned short>(index));
        if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(fHandle, &rows, &columns);
        if (rc != FREEXL_OK) {
            why = QStringLiteral("FreeXL 错误 %1").arg(rc);
            return false;
        }
        // The grid is as big as FreeXL's dimensions. Cells that get no value below keep the
        // default Empty kind, which MakeTable later trims.
        QVector<TRawRow> raw(qsizetype{rows});
        for (unsigned int r = 0; r < rows; ++r) {
            TRawRow& row = raw[qsizetype{r}];
            row.resize(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                rc = freexl_get_cell_value(fHandle, r, c, &v);
                if (rc != FREEXL_OK) {
                    why = QStringLiteral("FreeXL 错误 %1（第%2行第%3列）").arg(rc).arg(r + 1).arg(c + 1);
                    return false;
                }
                TSheetValue& cell = row[c];
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.Kind = TSheetValue::TKind::Number;
                    cell.Number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.Kind = TSheetValue::TKind::Number;
                    cell.Number = v.value.double_value;
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME: {
                    // Dates arrive as text and are parsed back: a date-only cell becomes the day
                    // at 00:00. Text that does not fit the expected form is kept as Text rather
                    // than an invalid date.
                    const QString text = QString::fromUtf8(v.value.text_value);
                    const bool withTime = v.type == FREEXL_CELL_DATETIME;
                    cell.When = withTime ? QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                         : QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
                    cell.Kind = withTime ? TSheetValue::TKind::DateTime : TSheetValue::TKind::Date;
                    if (!cell.When.isValid()) {
                        cell.Kind = TSheetValue::TKind::Text;
                        cell.Text = text;
                    }
                    break;
                }
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                // Time-of-day cells stay as their text. An empty string counts as an empty cell,
                // so a row of blanks can still be dropped.
                case FREEXL_CELL_TIME:
                    cell.Kind = TSheetValue::TKind::Text;
                    cell.Text = QString::fromUtf8(v.value.text_value);
                    if (cell.Text.isEmpty()) cell.Kind = TSheetValue::TKind::Empty;
                    break;
                // Any other cell type leaves the cell Empty.
                default:
                    break;
                }
            }
        }
        MakeTable(raw, table);
        return true;
    }

private:
    const void* fHandle = nullptr;
    QStringList fNames;
};

// ---- .xlsx: the zip container through minizip, the parts through QXmlStreamReader

// Built-in number formats that show dates (and those of them with a time).
bool BuiltInDate(int id, bool& withTime)
{
    // Only the ids listed here count as dates, and only 22 and 45 to 47 also carry a time. So id
    // 14 gives a date, 22 a date and time, and any other id, 0 included, no date.
    withTime = id == 22 || (id >= 45 && id <= 47);
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A custom format shows a date when, outside quoted text, escapes and [..] sections, it has
// day, month or year codes.
bool CustomDate(const QString& code, bool& withTime)
{
    // Characters inside quotes or brackets, and the one right after a backslash, underscore or
    // asterisk, are dropped. The rest is lowered.
    QString bare;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (quoted) {
            if (ch == u'"') quoted = false;
        } else if (bracket) {
            if (ch == u']') bracket = false;
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u'[') {
            bracket = true;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i;
        } else {
            bare += ch.toLower();
        }
    }
    // Only the first section, before any ';', decides. Example: "[$-409]d-mmm;@" leaves "d-mmm", a
    // date; "hh:mm" has a time code and no y or d, so it is no date; "yyyy-mm-dd hh:mm" is a date
    // with time.
    bare = bare.section(u';', 0, 0);
    withTime = bare.contains(u'h') || bare.contains(u's');
    // "mm:ss" and "h:mm" are times of day only
    return bare.contains(u'y') || bare.contains(u'd') || (bare.contains(u'm') && !withTime);
}

// Matches the attribute's local name, so a prefixed attribute such as r:id is found by "id". A
// missing attribute gives an empty string.
QString LocalAttr(const QXmlStreamAttributes& attrs, QStringView name)
{
    for (const QXmlStreamAttribute& a : attrs)
        if (a.name() == name) return a.value().toString();
    return QString();
}

// "B12" → column 1 (from 0); -1 when the reference has no letters.
int ColumnOfRef(QStringView ref)
{
    // Letters are read as a base-26 number with A as 1, and the first other character stops the
    // loop. Example: "AB7" gives 1*26+2 = 28, returned as 27.
    int col = 0;
    int letters = 0;
    for (QChar ch : ref) {
        const char16_t u = ch.unicode();
        if (u >= u'A' && u <= u'Z')
            col = col * 26 + (u - u'A' + 1);
        else if (u >= u'a' && u <= u'z')
            col = col * 26 + (u - u'a' + 1);
        else
            break;
        ++letters;
    }
    return letters == 0 ? -1 : col - 1;
}

// Resolves a relationship target against the folder of the part that names it. A leading '/'
// starts from the package root, '..' steps up a folder and '.' is skipped. Example: base xl and
// target worksheets/sheet1.xml give xl/worksheets/sheet1.xml.
QString JoinPath(const QString& base, const QString& target)
{
    if (target.startsWith(u'/')) return target.mid(1);
    QStringList parts = base.split(u'/', Qt::SkipEmptyParts);
    for (const QString& p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(u'/');
}

class TXlsxBook : public TSheetBook {
public:
    ~TXlsxBook() override
    {
        // The zip handle is closed only when unzOpen64 succeeded.
        if (fZip) unzClose(fZip);
    }

    bool Open(const QString& path, QString& why)
    {
        fZip = unzOpen64(QFile::encodeName(path).constData());
        if (!fZip) {
            why = QStringLiteral("不是有效的zip文件");
            return false;
        }
        // The package root's relationships name the workbook part. When they are missing or name
        // none, this usual path is used.
        QString workbook = QStringLiteral("xl/workbook.xml");
        QByteArray data;
        if (Part(QStringLiteral("_rels/.rels"), data, why)) {
            const QHash<QString, QString> rels = Relationships(data, QString(), QStringLiteral("/officeDocument"));
            if (!rels.isEmpty()) workbook = rels.begin().value();
        }
        if (!Part(workbook, data, why)) return false;
        // The workbook's folder (xl for xl/workbook.xml) holds its relationship file, and the
        // relationship targets are resolved against it.
        const QString folder = workbook.contains(u'/') ? workbook.section(u'/', 0, -2) : QString();
        QVector<QPair<QString, QString>> sheets;   // name, relationship id
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == QLatin1String("sheet")) {
                const QXmlStreamAttributes a = xml.attributes();
                // Each sheet keeps its display name and relationship id, in workbook order.
                sheets.push_back({LocalAttr(a, u"name"), LocalAttr(a, u"id")});
            } else if (xml.name() == QLatin1String("workbookPr")) {
                const QString v = LocalAttr(xml.attributes(), u"date1904");
                // The 1904 flag switches the base day that SetCell counts serial dates from.
                fDate1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            }
        }
        if (xml.hasError()) {
            why = workbook + QStringLiteral(": ") + xml.errorString();
            return false;
        }
        // For xl/workbook.xml this is xl/_rels/workbook.xml.rels. Unlike the root relationships, a
        // missing one fails the open.
        const QString relsPath = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                                 workbook.section(u'/', -1) + QStringLiteral(".rels");
        QHash<QString, QString> rels;
        if (!Part(relsPath, data, why)) return false;
        rels = Relationships(data, folder, QString());
        // Only sheets whose id resolves to a part are listed, so fNames and fParts keep the same
        // length and indexes. A ReadSheet index counts only these listed sheets.
        for (const auto& [name, id] : sheets) {
            if (!rels.contains(id)) continue;   // chart sheets and the like have no worksheet part
            fNames << name;
            fParts << rels.value(id);
        }
        // shared strings and styles may be missing
        const QHash<QString, QString> typed = Relationships(data, folder, QStringLiteral("/sharedStrings"));
        // Shared strings and styles are read here, before any sheet, because SetCell looks up
        // fStrings and fXfDate. A part that is named but unreadable fails the open.
        if (!typed.isEmpty() && !ReadSharedStrings(typed.begin().value(), why)) return false;
        const QHash<QString, QString> styles = Relationships(data, folder, QStringLiteral("/styles"));
        if (!styles.isEmpty() && !ReadStyles(styles.begin().value(), why)) return false;
        return true;
    }

    QStringList SheetNames() const override { return fNames; }

    bool ReadSheet(int index, TSheetTable& table, QString& why) override
    {
        // The index refers to fParts, which leaves out sheets without a worksheet part.
        if (index < 0 || index >= fParts.size()) {
            why = QStringLiteral("没有第%1个工作表").arg(index + 1);
            return false;
        }
        QByteArray data;
        if (!Part(fParts[index], data, why)) return false;
        QVector<TRawRow> raw;
        QXmlStreamReader xml(data);
        // Positions are 0-based. They follow the r attributes when given, else continue from the
        // previous position.
        int rowNo = -1;
        int colNo = -1;
        TSheetValue* cell = nullptr;
        QString type;
        int style = 0;
        QString value;
        bool inValue = false;
        bool inRun = false;   // phonetic runs are not part of the text
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QStringView name = xml.name();
                if (name == QLatin1String("row")) {
                    const QString r = LocalAttr(xml.attributes(), u"r");
                    bool ok = false;
                    const int n = r.toInt(&ok);
                    // A row's r is 1-based and is only followed forward. From rowNo 4, r="9" gives
                    // 8, while a missing r or r="3" gives 5, so rows never go back or overwrite
                    // each other.
                    rowNo = ok && n > rowNo + 1 ? n - 1 : rowNo + 1;
                    // A row past index 1048575 ends the read, which bounds the grid's height.
                    if (rowNo > 1048575) break;
                    if (raw.size() <= rowNo) raw.resize(rowNo + 1);
                    // Columns start over in each row, so a first cell without r lands in column 0.
                    colNo = -1;
                } else if (name == QLatin1String("c") && rowNo >= 0) {
                    const QXmlStreamAttributes a = xml.attributes();
                    const int c = ColumnOfRef(LocalAttr(a, u"r"));
                    colNo = c >= 0 ? c : colNo + 1;
                    // Cells past column 16383 are skipped. With cell null, their end tag stores
                    // nothing.
                    if (colNo > 16383) {
                        cell = nullptr;
                        continue;
                    }
                    TRawRow& row = raw[rowNo];
                    if (row.size() <= colNo) row.resize(colNo + 1);
                    // This pointer stays valid until the cell's end tag, because raw and this row
                    // are only resized at the next row or cell start.
                    cell = &row[colNo];
                    type = LocalAttr(a, u"t");
                    // A missing or non-numeric s gives style 0.
                    style = LocalAttr(a, u"s").toInt();
                    value.clear();
                } else if (name == QLatin1String("v") || (name == QLatin1String("t") && !inRun)) {
                    inValue = true;
                } else if (name == QLatin1String("rPh")) {
                    inRun = true;
                }
            } else if (token == QXmlStreamReader::Characters) {
                // Text may arrive in several pieces, so it is appended.
                if (inValue) value += xml.text();
            } else if (token == QXmlStreamReader::EndElement) {
                const QStringView name = xml.name();
                if (name == QLatin1String("v") || name == QLatin1String("t")) {
                    inValue = false;
                } else if (name == QLatin1String("rPh")) {
                    inRun = false;
                } else if (name == QLatin1String("c") && cell) {
                    // The cell is converted only at its end tag, once its type, style and whole
                    // value are known.
                    SetCell(*cell, type, style, value);
                    cell = nullptr;
                }
            }
        }
        if (xml.hasError()) {
            why = fParts[index] + QStringLiteral(": ") + xml.errorString();
            return false;
        }
        MakeTable(raw, table);
        return true;
    }

private:
    bool Part(const QString& name, QByteArray& out, QString& why)
    {
        out.clear();
        // Passing 2 makes minizip compare entry names without regard to case.
        if (unzLocateFile(fZip, name.toUtf8().constData(), 2) != UNZ_OK) {
            why = QStringLiteral("缺少 ") + name;
            return false;
        }
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(fZip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(fZip) != UNZ_OK) {
            why = QStringLiteral("无法打开 ") + name;
            return false;
        }
        // Entries claiming more than 1 GiB uncompressed are refused before any memory is set
        // aside.
        if (info.uncompressed_size > 1024u * 1024u * 1024u) {
            unzCloseCurrentFile(fZip);
            why = name + QStringLiteral(" 过大");
            return false;
        }
        // The buffer is sized from the header but grows if more data comes. At the end it is cut
        // to the bytes actually read.
        out.resize(qsizetype(info.uncompressed_size));
        qsizetype at = 0;
        int n = 0;
        char buffer[65536];
        while ((n = unzReadCurrentFile(fZip, buffer, sizeof buffer)) > 0) {
            if (at + n > out.size()) out.resize(at + n);
            memcpy(out.data() + at, buffer, size_t(n));
            at += n;
        }
        const int closed = unzCloseCurrentFile(fZip);
        out.resize(at);
        // A negative read result or a failing close both fail the read. The code shown in why is
        // the read's when negative, else the close's.
        if (n < 0 || closed != UNZ_OK) {
            why = QStringLiteral("读取 ") + name + QStringLiteral(" 失败（%1）").arg(n < 0 ? n : closed);
            return false;
        }
        return true;
    }

    // Id → part path of every relationship whose type ends with `typeEnd` (all when empty).
    static QHash<QString, QString> Relationships(const QByteArray& data, const QString& folder, const QString& typeEnd)
    {
        // A repeated id keeps its last target. Callers that filter by type take begin(), which is
        // just one of the matches when several exist.
        QHash<QString, QString> out;
        QXmlStreamReader xml(data);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (!typeEnd.isEmpty() && !LocalAttr(a, u"Type").endsWith(typeEnd)) continue;
            // External targets are skipped, so they are never looked up as zip entries.
            if (LocalAttr(a, u"TargetMode") == QLatin1String("External")) continue;
            out.insert(LocalAttr(a, u"Id"), JoinPath(folder, LocalAttr(a, u"Target")));
        }
        return out;
    }

    bool ReadSharedStrings(const QString& part, QString& why)
    {
        QByteArray data;
        if (!Part(part, data, why)) return false;
        QXmlStreamReader xml(data);
        QString text;
        bool inText = false;
        bool inRun = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                // Each <si> is one string: the concatenation of its <t> runs outside <rPh>. Its
                // position in fStrings is the number an s-typed cell holds.
                if (xml.name() == QLatin1String("si"))
                    text.clear();
                else if (xml.name() == QLatin1String("rPh"))
                    inRun = true;
                else if (xml.name() == QLatin1String("t") && !inRun)
                    inText = true;
            } else if (token == QXmlStreamReader::Characters) {
                if (inText) text += xml.text();
            } else if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == QLatin1String("si"))
                    fStrings << text;
                else if (xml.name() == QLatin1String("rPh"))
                    inRun = false;
                else if (xml.name() == QLatin1String("t"))
                    inText = false;
            }
        }
        if (xml.hasError()) {
            why = part + QStringLiteral(": ") + xml.errorString();
            return false;
        }
        return true;
    }

    bool ReadStyles(const QString& part, QString& why)
    {
        QByteArray data;
        if (!Part(part, data, why)) return false;
        QHash<int, QString> custom;
        QXmlStreamReader xml(data);
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QXmlStreamAttributes a = xml.attributes();
                if (xml.name() == QLatin1String("numFmt")) {
                    // Custom formats are kept by id. An xf whose id is custom uses it over a
                    // built-in meaning, but only if the numFmt came earlier in the file.
                    custom.insert(LocalAttr(a, u"numFmtId").toInt(), LocalAttr(a, u"formatCode"));
                } else if (xml.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (xml.name() == QLatin1String("xf") && inCellXfs) {
                    const int id = LocalAttr(a, u"numFmtId").toInt();
                    bool withTime = false;
                    const bool date = custom.contains(id) ? CustomDate(custom.value(id), withTime)
                                                          : BuiltInDate(id, withTime);
                    fXfDate << (date ? (withTime ? 2 : 1) : 0);
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        if (xml.hasError()) {
            why = part + QStringLiteral(": ") + xml.errorString();
            return false;
        }
        return true;
    }

    void SetCell(TSheetValue& cell, const QString& type, int style, const QString& value)
    {
        // The cell is reset, so a position given twice keeps nothing of its earlier value.
        cell = TSheetValue();
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            // A non-numeric or out-of-range index leaves the cell empty.
            if (ok && i >= 0 && i < fStrings.size()) cell.Text = fStrings[i];
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") || type == QLatin1String("e")) {
            cell.Text = value;
        } else if (type == QLatin1String("d")) {
            // An ISO date at exactly midnight becomes a Date, any other valid one a DateTime. An
            // unparsable value falls through as text.
            cell.When = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            if (cell.When.isValid()) {
                cell.Kind = cell.When.time() == QTime(0, 0) ? TSheetValue::TKind::Date : TSheetValue::TKind::DateTime;
                return;
            }
            cell.Text = value;
        } else {   // "n", "b" or none: a number
            bool ok = false;
            const double d = value.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(d)) {
                cell.Text = value;
            } else {
                // A style number with no entry in fXfDate counts as no date.
                const int date = style >= 0 && style < fXfDate.size() ? fXfDate[style] : 0;
                // Negative serials and those from 2958466 on stay plain numbers, even with a date
                // format.
                if (date && d >= 0 && d < 2958466) {
                    // Serial days count from the base, and the fraction is the time of day rounded
                    // to the second. Example with the default base: 45000.5 under a date-and-time
                    // style gives the base plus 45000 days, at 12:00:00.
                    const QDate base = fDate1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
                    const double day = std::floor(d);
                    const qint64 seconds = qint64(std::llround((d - day) * 86400.0));
                    cell.When = QDateTime(base.addDays(qint64(day)), QTime(0, 0)).addSecs(seconds);
                    cell.Kind = date == 2 ? TSheetValue::TKind::DateTime : TSheetValue::TKind::Date;
                    return;
                }
                cell.Kind = TSheetValue::TKind::Number;
                cell.Number = d;
                return;
            }
        }
        // Only non-empty text makes a Text cell. An empty string leaves the cell Empty, so
        // MakeTable can trim it.
        if (!cell.Text.isEmpty()) cell.Kind = TSheetValue::TKind::Text;
    }

    unzFile fZip = nullptr;
    QStringList fNames;
    QStringList fParts;
    QStringList fStrings;
    QVector<int> fXfDate;   // per cell format: 0 no date, 1 date, 2 date and time
    bool fDate1904 = false;
};

} // namespace

// Keeps the first of each repeated name in header order. Example: F, a, F gives F, a.
QStringList TSheetTable::UniqueNames() const
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& n : Header)
        if (!seen.contains(n)) {
            seen.insert(n);
            out << n;
        }
    return out;
}

std::unique_ptr<TSheetBook> TSheetBook::Open(const QString& path, QString& why)
{
    // Only the first 8 bytes are read to tell the format. The chosen reader then opens the path
    // itself.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        why = f.errorString();
        return nullptr;
    }
    const QByteArray head = f.read(8);
    f.close();
    // The zip signature leads to the .xlsx reader, and the other signature to the .xls one; the
    // extension is never looked at. A reader whose Open fails is dropped, leaving why set.
    if (head.startsWith("PK\x03\x04")) {
        auto book = std::make_unique<TXlsxBook>();
        if (book->Open(path, why)) return book;
        return nullptr;
    }
    if (head.startsWith("\xD0\xCF\x11\xE0")) {
        auto book = std::make_unique<TXlsBook>();
        if (book->Open(path, why)) return book;
        return nullptr;
    }
    why = QStringLiteral("不是Excel工作簿");
    return nullptr;
}
