/*
 * Reads exported spreadsheets back into text grids so tests can compare them with expected cells.
 * ReadXls reads the first worksheet through FreeXL. ReadXlsx opens the zip archive itself
 * (ZipEntry), reads the shared strings and cell styles, then walks sheet1.xml and fills cells,
 * number formats and bold flags per cell. N and S make the "n:" and "s:" cell texts both readers
 * produce and tests expect, and FirstDifference reports the first mismatch between two grids.
 */
#include "SheetReader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTime>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zlib.h>

#include <cmath>

namespace TestSheets {

QString N(double d)
{
    return QStringLiteral("n:") + QString::number(d, 'g', QLocale::FloatingPointShortest);
}

QString S(const QString& s)
{
    return QStringLiteral("s:") + s;
}

QString FirstDifference(const TGrid& got, const TGrid& want)
{
    // Checks happen in order: row count, then each row's column count, then cells. Only the first
    // mismatch is reported.
    if (got.size() != want.size()) return QStringLiteral("%1 rows, expected %2").arg(got.size()).arg(want.size());
    for (int r = 0; r < want.size(); ++r) {
        if (got[r].size() != want[r].size())
            return QStringLiteral("row %1: %2 columns, expected %3").arg(r).arg(got[r].size()).arg(want[r].size());
        for (int c = 0; c < want[r].size(); ++c)
            if (got[r][c] != want[r][c])
                return QStringLiteral("cell %1,%2: \"%3\", expected \"%4\"").arg(r).arg(c).arg(got[r][c].left(80), want[r][c].left(80));
    }
    return {};
}

quint32 Le(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    // Walks from the highest byte down, shifting each one in. For example, bytes 0x50 0x4B at `at`
    // with bytes = 2 give 0x4B50.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
    return v;
}

// ---- .xls through FreeXL ----

bool ReadXls(const QString& path, TGrid& grid, QString& why)
{
    const void* h = nullptr;
    // On failure FreeXL may still have set h, so the error path below closes it only when it is
    // non-null.
    int rc = freexl_open(QFile::encodeName(path).constData(), &h);
    unsigned int rows = 0;
    unsigned short columns = 0;
    // Only worksheet 0 is read; any other sheet in the file is ignored.
    if (rc == FREEXL_OK) rc = freexl_select_active_worksheet(h, 0);
    if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(h, &rows, &columns);
    if (rc != FREEXL_OK) {
        why = QStringLiteral("FreeXL cannot read the file (%1)").arg(rc);
        if (h) freexl_close(h);
        return false;
    }
    // The grid is cleared only after the file opened. If a cell fails later, the grid keeps the
    // rows read so far.
    grid.clear();
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList line;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK) {
                why = QStringLiteral("cell %1,%2 unreadable").arg(r).arg(c);
                freexl_close(h);
                return false;
            }
            switch (v.type) {
            // Integer and double cells both go through N, so 3 and 3.0 give the same "n:3".
            case FREEXL_CELL_INT: line << N(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: line << N(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: line << S(QString::fromUtf8(v.value.text_value)); break;
            // FreeXL hands dates and date-times as text. That text is kept as is behind "d:" or
            // "t:".
            case FREEXL_CELL_DATE: line << QStringLiteral("d:") + QString::fromUtf8(v.value.text_value); break;
            case FREEXL_CELL_DATETIME: line << QStringLiteral("t:") + QString::fromUtf8(v.value.text_value); break;
            case FREEXL_CELL_NULL: line << QString(); break;
            // An unknown cell type shows up as "?" and its type number, so a comparison fails
            // visibly instead of dropping the cell.
            default: line << QStringLiteral("?%1").arg(v.type);
            }
        }
        grid << line;
    }
    freexl_close(h);
    return true;
}

// ---- .xlsx: a small zip reader and the sheet's XML ----

namespace {

QByteArray ZipEntry(const QByteArray& zip, const QString& name)
{
    // Searches backwards for the zip end-of-central-directory record. Offset 16 of that record
    // holds the central directory's start, and offset 10 holds the total entry count.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0) return {};
    qsizetype p = Le(zip, end + 16, 4);
    // The loop stops at the entry count or at the first record without the central file header
    // signature.
    for (quint32 i = 0, n = Le(zip, end + 10, 2); i < n && Le(zip, p, 4) == 0x02014B50; ++i) {
        // Central header fields are read at fixed offsets: 10 is the method, 20 the compressed
        // size, 24 the uncompressed size, and 28, 30 and 32 the name, extra and comment lengths.
        const quint32 method = Le(zip, p + 10, 2), packed = Le(zip, p + 20, 4), size = Le(zip, p + 24, 4);
        const quint32 nameLen = Le(zip, p + 28, 2), extraLen = Le(zip, p + 30, 2), noteLen = Le(zip, p + 32, 2);
        const qsizetype local = Le(zip, p + 42, 4);
        // The name must match byte for byte as UTF-8, for example "xl/styles.xml".
        if (zip.mid(p + 46, nameLen) == name.toUtf8()) {
            // The local header has its own name and extra lengths at offsets 26 and 28, after 30
            // fixed bytes. Its sizes can differ from the central ones, so the data start is
            // computed from them.
            const qsizetype data = local + 30 + Le(zip, local + 26, 2) + Le(zip, local + 28, 2);
            // Method 0 is stored data. Every other method is inflated as raw deflate, which is why
            // MAX_WBITS is negative.
            if (method == 0) return zip.mid(data, size);
            QByteArray out(size, '\0');
            z_stream z{};
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {};
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = size;
            // The whole entry is inflated in one call into a buffer of the uncompressed size.
            // Anything short of Z_STREAM_END returns an empty array, just as a missing entry does.
            const int rc = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            return rc == Z_STREAM_END ? out : QByteArray();
        }
        p += 46 + nameLen + extraLen + noteLen;
    }
    return {};
}

QStringList SharedStrings(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader x(xml);
    QString current;
    while (!x.atEnd()) {
        x.readNext();
        // An si holding several runs gets the text of all its t elements joined. It is appended
        // when the si closes, so the list index equals the shared-string index cells use.
        if (x.isStartElement() && x.name() == u"si") current.clear();
        else if (x.isStartElement() && x.name() == u"t") current += x.readElementText();
        else if (x.isEndElement() && x.name() == u"si") out << current;
    }
    return out;
}

// Per style number: its number format and whether its font is bold.
void CellStyles(const QByteArray& xml, QStringList& formats, QVector<bool>& bold)
{
    // Built-in formats 0 to 2 are seeded here; numFmt elements in the file add to them or replace
    // them.
    QHash<int, QString> codes{{0, QString()}, {1, "0"}, {2, "0.00"}};
    QVector<bool> boldFonts;
    QXmlStreamReader x(xml);
    QString section;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        const auto a = x.attributes();
        // The section changes only on entering fonts, cellXfs or cellStyleXfs. Naming cellStyleXfs
        // keeps its xf elements out of the per-cell lists.
        if (x.name() == u"fonts" || x.name() == u"cellXfs" || x.name() == u"cellStyleXfs") section = x.name().toString();
        else if (x.name() == u"numFmt") codes[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
        else if (x.name() == u"font" && section == u"fonts") boldFonts << false;
        else if (x.name() == u"b" && section == u"fonts") boldFonts.last() = true;
        else if (x.name() == u"xf" && section == u"cellXfs") {
            // Each cellXfs xf appends one entry, so a cell's "s" attribute indexes formats and
            // bold directly. A format id with no known code gives "?".
            formats << codes.value(a.value("numFmtId").toInt(), QStringLiteral("?"));
            // A fontId with no matching font gives false.
            bold << boldFonts.value(a.value("fontId").toInt());
        }
    }
}

} // namespace

bool ReadXlsx(const QString& path, TXlsxSheet& sheet, QString& why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        why = f.errorString();
        return false;
    }
    const QByteArray zip = f.readAll();
    // Only the first worksheet is read. A missing sharedStrings.xml or styles.xml gives empty
    // lists, so string cells become "s:" and every format is empty.
    const QByteArray sheetXml = ZipEntry(zip, "xl/worksheets/sheet1.xml");
    if (sheetXml.isEmpty()) {
        why = QStringLiteral("no sheet1.xml");
        return false;
    }
    const QStringList strings = SharedStrings(ZipEntry(zip, "xl/sharedStrings.xml"));
    QStringList formats;
    QVector<bool> bold;
    CellStyles(ZipEntry(zip, "xl/styles.xml"), formats, bold);

    QXmlStreamReader x(sheetXml);
    int width = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == u"dimension") {
            // "A1:H5"
            const QString ref = x.attributes().value("ref").toString().section(u':', -1);
            for (const QChar ch : ref)
                if (ch.isLetter()) width = width * 26 + (ch.unicode() - 'A' + 1);
        } else if (x.name() == u"c") {
            const auto a = x.attributes();
            const QString ref = a.value("r").toString();
            int col = 0;
            qsizetype i = 0;
            // Column letters are read as base 26 with A = 1. For example, "AB12" gives col 1*26+2
            // = 28, which becomes index 27 after the decrement, and row 11.
            for (; i < ref.size() && ref[i].isLetter(); ++i) col = col * 26 + (ref[i].unicode() - 'A' + 1);
            const int row = ref.mid(i).toInt() - 1;
            --col;
            // A cell without "s" uses style 0.
            const int style = a.value("s").toInt();
            const QString type = a.value("t").toString();
            QString value;
            // Only the v child is kept; formulas and any other children are skipped.
            while (x.readNextStartElement())
                if (x.name() == u"v") value = x.readElementText();
                else x.skipCurrentElement();
            // Rows are added only up to the cell's row, each one width cells wide. An already
            // filled sheet is written into, not replaced.
            while (sheet.Cells.size() <= row) {
                sheet.Cells << QStringList(width, QString());
                sheet.Formats << QStringList(width, QString());
                sheet.Bold << QVector<bool>(width, false);
            }
            const QString format = formats.value(style);
            QString cell;
            if (type == u"s") {
                cell = S(strings.value(value.toInt()));
            } else if (format.contains(u"yy")) {
                const double serial = value.toDouble();
                const double day = std::floor(serial);
                const QDateTime dt(QDate(1899, 12, 30).addDays(qint64(day)), QTime(0, 0).addMSecs(int(std::lround((serial - day) * 86400000.0))));
                // A format that also contains "hh" gives a "t:" date-time; otherwise the cell is a
                // "d:" date.
                cell = format.contains(u"hh") ? QStringLiteral("t:") + dt.toString(u"yyyy-MM-dd HH:mm:ss")
                                              : QStringLiteral("d:") + dt.toString(u"yyyy-MM-dd");
            } else {
                // Every type other than "s" is read as a number, including "b" and "str" cells.
                cell = N(value.toDouble());
            }
            sheet.Cells[row][col] = cell;
            sheet.Formats[row][col] = format;
            sheet.Bold[row][col] = bold.value(style);
        }
    }
    return true;
}

} // namespace TestSheets
