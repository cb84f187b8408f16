/*
 * Turns the values of a TSheetData into the cells and column widths a spreadsheet writer needs.
 * SheetCell picks text, number or date for each value by its type and takes the column's number
 * format from SheetNumberFormat. SheetColumnWidths measures the captions and the first thousand
 * rows through SheetCell, so the widths follow what is written.
 */
#include "report/SheetData.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {

// These are spreadsheet number formats, not Qt date formats: after "yyyy", "mm" is the month.
const QString kDateFormat = QStringLiteral("yyyy-mm-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");

// Day 0 of the 1900 day count; right from 1900-03-01 on (the count has a 1900-02-29).
const QDate kDayZero(1899, 12, 30);
const QDate kFirstDate(1900, 3, 1);
const QDate kLastDate(9999, 12, 31);

// Longer texts are cut at the cell limit, kSheetMaxText.
QString CutText(const QString& s)
{
    return s.size() > kSheetMaxText ? s.left(kSheetMaxText) : s;
}

TSheetCell TextCell(const QString& s)
{
    TSheetCell c;
    // An empty string gives an Empty cell, not an empty text.
    if (s.isEmpty()) return c;
    c.Kind = TSheetCell::TKind::Text;
    c.Text = CutText(s);
    return c;
}

TSheetCell NumberCell(double v, const QString& format)
{
    TSheetCell c;
    // NaN and infinities give an Empty cell.
    if (!std::isfinite(v)) return c;
    c.Kind = TSheetCell::TKind::Number;
    c.Number = v;
    c.Format = format;
    return c;
}

// A spreadsheet keeps 15 significant digits of a number: more go in as text, so that none is lost.
constexpr int kSheetDigits = 15;

// Trailing zeros do not count. A TFixed raw of 1234567890123456 (four decimals, 123456789012.3456)
// has 16 digits and goes in as text; 1234567890123450000 has 15 once the zeros are stripped and
// fits. Zero has no digits and always fits.
bool FitsSheetNumber(quint64 magnitude)
{
    while (magnitude != 0 && magnitude % 10 == 0) magnitude /= 10;
    int digits = 0;
    for (; magnitude != 0; magnitude /= 10) ++digits;
    return digits <= kSheetDigits;
}

quint64 Magnitude(qint64 v)
{
    // Negating in unsigned arithmetic keeps the lowest qint64 from overflowing; it gives 2^63.
    return v < 0 ? quint64(0) - quint64(v) : quint64(v);
}

bool IsSheetDate(const QDate& d)
{
    return d >= kFirstDate && d <= kLastDate;
}

int DisplayWidth(const QString& s)
{
    int w = 0;
    // Units from U+2E80 on count two columns; each half of a surrogate pair is such a unit, so the
    // pair counts four.
    for (const QChar ch : s) w += ch.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

} // namespace

int TSheetData::ColumnCount() const
{
    qsizetype n = Captions.size();
    for (const auto& row : Rows) n = qMax(n, row.size());
    return int(n);
}

QString SheetNumberFormat(int decimals)
{
    // Two decimals give "0.00", zero gives "0", and any negative value gives General.
    if (decimals < 0) return {};
    if (decimals == 0) return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decimals, u'0');
}

QString SheetCaption(const TSheetData& data, int column)
{
    return CutText(data.Captions.value(column));
}

TSheetCell SheetCell(const TSheetData& data, int row, int column)
{
    if (row < 0 || row >= data.Rows.size()) return {};
    const QVariant v = data.Rows[row].value(column);
    if (!v.isValid() || v.isNull()) return {};
    // A column without a Decimals entry gets -1, so its numbers show as General.
    const QString numberFormat = SheetNumberFormat(data.Decimals.value(column, -1));

    // TFixed is a registered user type with no case in the switch, so it is checked by meta type
    // first.
    if (v.metaType() == QMetaType::fromType<TFixed>()) {
        const TFixed f = v.value<TFixed>();
        if (!FitsSheetNumber(Magnitude(f.Raw()))) return TextCell(f.ToSql());
        return NumberCell(f.ToDouble(), numberFormat);
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        return TextCell(v.toString());
    case QMetaType::Bool:
        return TextCell(v.toBool() ? QStringLiteral("是") : QStringLiteral("否"));
    case QMetaType::LongLong:
    case QMetaType::Long:
        if (!FitsSheetNumber(Magnitude(v.toLongLong()))) return TextCell(v.toString());
        return NumberCell(v.toDouble(), numberFormat);
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        if (!FitsSheetNumber(v.toULongLong())) return TextCell(v.toString());
        return NumberCell(v.toDouble(), numberFormat);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberCell(v.toDouble(), numberFormat);
    case QMetaType::QDate: {
        // The day number counts from kDayZero: 1900-03-01 gives 61.
        const QDate d = v.toDate();
        if (!IsSheetDate(d)) return TextCell(d.toString(u"yyyy-MM-dd"));
        return NumberCell(double(kDayZero.daysTo(d)), kDateFormat);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const QDate d = dt.date();
        if (!IsSheetDate(d)) return TextCell(dt.toString(u"yyyy-MM-dd HH:mm:ss"));
        const double day = double(kDayZero.daysTo(d));
        // The time adds a fraction of the day: noon adds 43200000 / 86400000 = 0.5.
        return NumberCell(day + dt.time().msecsSinceStartOfDay() / 86400000.0, kDateTimeFormat);
    }
    default:
        return TextCell(v.toString());
    }
}

QVector<int> SheetColumnWidths(const TSheetData& data)
{
    constexpr int kRowsLooked = 1000;
    const int columns = data.ColumnCount();
    QVector<int> widths(columns, 0);
    for (int c = 0; c < columns; ++c) widths[c] = DisplayWidth(SheetCaption(data, c));
    // Only the first 1000 rows are measured.
    const int rows = int(qMin<qsizetype>(data.Rows.size(), kRowsLooked));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < data.Rows[r].size(); ++c) {
            // Spanning texts run over the next columns and would widen their own column for
            // nothing.
            if (data.Spanning.contains({r, c})) continue;
            const TSheetCell cell = SheetCell(data, r, c);
            int w = 0;
            // Text counts by display width, General numbers by their shortest form, dates by the
            // length of their format, and fixed-decimal numbers by their text with that many
            // decimals.
            if (cell.Kind == TSheetCell::TKind::Text)
                w = DisplayWidth(cell.Text);
            else if (cell.Kind == TSheetCell::TKind::Number && cell.Format.isEmpty())
                w = int(QString::number(cell.Number).size());
            else if (cell.Kind == TSheetCell::TKind::Number && cell.Format.startsWith(u'y'))
                w = int(cell.Format.size());
            else if (cell.Kind == TSheetCell::TKind::Number)   // "0.00": decimals = size - 2
                w = int(QString::number(cell.Number, 'f', int(qMax<qsizetype>(0, cell.Format.size() - 2))).size());
            widths[c] = qMax(widths[c], w);
        }
    }
    // Adds two characters of padding and keeps the width between 6 and 60, so an empty column gets
    // 6 and a 100-wide text gets 60.
    for (int& w : widths) w = qBound(6, w + 2, 60);
    return widths;
}
