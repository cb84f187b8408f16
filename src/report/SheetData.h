// A list as it goes into a spreadsheet file (导出Excel): captions on the first row, then the rows.
#pragma once
#include "core/Fixed.h"

#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// Cell values: QString, int/qint64, double, TFixed, bool, QDate, QDateTime.
// Empty cell: an invalid QVariant, an empty string, a null date, a NaN or infinite double.
// Numbers keep their full value (TFixed exactly to its four decimals); a column whose Decimals
// entry is n >= 0 shows them as "0.00…" (n zeros) or "0", one with -1 or no entry as General.
// A TFixed or 64-bit integer with more than 15 significant digits (more than a spreadsheet
// number keeps) goes in as its exact text instead ("123456789012.3456").
// Dates are real spreadsheet dates: a day number shown as "yyyy-mm-dd", with a time as
// "yyyy-mm-dd hh:mm:ss". A date before 1900-03-01 or after 9999-12-31 cannot be a spreadsheet
// date and goes in as the text "yyyy-MM-dd".
// Booleans go in as the text "是" / "否".
// Texts longer than 32767 characters (a spreadsheet cell's limit) are cut.
struct TSheetData {
    QStringList Heading;               // lines above the captions (title, conditions), each in column A, bold
    QStringList Captions;              // bold, below the heading; no caption row when empty
    QVector<int> Decimals;             // per column, -1 = not a number
    QVector<QVector<QVariant>> Rows;
    QSet<QPair<int, int>> Spanning;    // (row, column) of texts that run over the next columns

    int ColumnCount() const;           // the captions or the widest row
    int HeaderRows() const { return int(Heading.size()) + (Captions.isEmpty() ? 0 : 1); }
};

// What one value becomes in a spreadsheet cell.
struct TSheetCell {
    enum class TKind { Empty, Text, Number };
    TKind Kind = TKind::Empty;
    QString Text;
    double Number = 0;
    QString Format;                    // number format, empty = General
};

constexpr int kSheetMaxText = 32767;

// The cell for data.Rows[row][column] (out of range = empty).
TSheetCell SheetCell(const TSheetData& data, int row, int column);
// "0", "0.00", …; empty for decimals < 0.
QString SheetNumberFormat(int decimals);
// Caption text as it goes into row 1.
QString SheetCaption(const TSheetData& data, int column);
// Column widths in characters (a CJK character counts two), from the captions and the first rows;
// heading lines and spanning texts size no column.
QVector<int> SheetColumnWidths(const TSheetData& data);
