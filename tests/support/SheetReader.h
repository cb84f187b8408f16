// Independent readers of exported spreadsheets: .xls through FreeXL, .xlsx through a small zip
// reader and the sheet's XML. Cells come back as "s:text", "n:number", "d:yyyy-MM-dd",
// "t:yyyy-MM-dd HH:mm:ss", "" when empty.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace TestSheets {

using TGrid = QVector<QStringList>;

QString N(double d);          // "n:" + shortest form of d
QString S(const QString& s);  // "s:" + s

// Where two grids first differ, empty when they are equal.
QString FirstDifference(const TGrid& got, const TGrid& want);

// Little-endian unsigned value of `bytes` bytes at `at`.
quint32 Le(const QByteArray& b, qsizetype at, int bytes);

bool ReadXls(const QString& path, TGrid& grid, QString& why);

struct TXlsxSheet {
    TGrid Cells;
    TGrid Formats;     // number format of each written cell
    QVector<QVector<bool>> Bold;
};

bool ReadXlsx(const QString& path, TXlsxSheet& sheet, QString& why);

} // namespace TestSheets
