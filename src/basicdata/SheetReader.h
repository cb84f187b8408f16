// Reading spreadsheet workbooks for the import: .xls (BIFF5/BIFF8) and .xlsx. A sheet comes back
// as its header names (the first row) and typed cells of the other rows. No widgets.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

struct TSheetValue {
    enum class TKind { Empty, Number, Text, Date, DateTime };
    TKind Kind = TKind::Empty;
    double Number = 0;
    QString Text;
    QDateTime When;   // Date: the day at 00:00; DateTime: day and time

    bool IsEmpty() const { return Kind == TKind::Empty; }
};

struct TSheetTable {
    // Names of the first row that is not blank; a blank name is "F" + column number (from 1).
    QStringList Header;
    // The other rows, without the blank ones (every cell empty); each as long as Header.
    QVector<QVector<TSheetValue>> Rows;

    // Column of a header name; the first one when the name occurs twice; -1 when missing.
    int ColumnOf(const QString& name) const { return int(Header.indexOf(name)); }
    // The names without repeats, in sheet order.
    QStringList UniqueNames() const;
};

class TSheetBook {
public:
    virtual ~TSheetBook() = default;

    // Opens .xls or .xlsx, told apart by the file's content; nullptr with `why` when it cannot.
    static std::unique_ptr<TSheetBook> Open(const QString& path, QString& why);

    virtual QStringList SheetNames() const = 0;
    // Reads sheet `index` whole. False with `why` on failure.
    virtual bool ReadSheet(int index, TSheetTable& table, QString& why) = 0;
};
