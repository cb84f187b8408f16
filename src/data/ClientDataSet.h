// TClientDataSet: rows of a query result held in memory, with a cursor, editing, sorting,
// filtering, sums, and a text form (the data packet) that carries fields, types and rows.
#pragma once
#include "core/Fixed.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

enum class TFieldType {
    String,     // QString
    Integer,    // qint64
    Fixed,      // TFixed (NUMERIC/DECIMAL columns, money, quantities)
    Float,      // double (only for DOUBLE PRECISION columns; never for money)
    Date,       // QDate
    Time,       // QTime
    DateTime,   // QDateTime
    Boolean,    // bool
    Blob,       // QByteArray
    Memo,       // QString (text blobs)
};

struct TFieldDef {
    QString Name;
    TFieldType Type = TFieldType::String;
    int Size = 0;   // characters of a string field; 0 otherwise
    QString DisplayFormat;   // "0.00", "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss"; empty = plain text
};

enum class TDataSetState { Browse, Edit, Insert };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };

class TClientDataSet;

// Accessor for one field of the current row (valid as long as the field list is unchanged).
class TField {
public:
    TField() = default;
    TField(TClientDataSet* ds, int index) : fDs(ds), fIndex(index) {}

    bool IsValid() const { return fDs && fIndex >= 0; }
    int Index() const { return fIndex; }
    QString FieldName() const;
    TFieldType DataType() const;

    bool IsNull() const;
    QVariant Value() const;         // invalid QVariant for NULL
    QString AsString() const;       // NULL gives ""; TFixed as ToSql(); dates "yyyy-MM-dd"
    qint64 AsInteger() const;       // NULL or not a number gives 0
    TFixed AsFixed() const;         // exact; NULL or not a number gives 0
    double AsFloat() const;
    bool AsBoolean() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;

    // Converts to the field's type (a string "12.5" into a Fixed field becomes TFixed 12.5).
    // Needs the data set in Edit or Insert state; otherwise throws EAppError.
    void SetValue(const QVariant& v) const;
    void SetAsString(const QString& s) const { SetValue(s); }
    void SetAsFixed(const TFixed& v) const { SetValue(QVariant::fromValue(v)); }
    void Clear() const { SetValue(QVariant()); }

private:
    TClientDataSet* fDs = nullptr;
    int fIndex = -1;
};

class TClientDataSet : public QObject {
    Q_OBJECT
public:
    explicit TClientDataSet(QObject* parent = nullptr);
    ~TClientDataSet() override;

    // ---- structure
    void ClearFields();                                   // no fields, no rows
    void AddField(const QString& name, TFieldType type, int size = 0);
    void CreateDataSet();                                 // keeps the fields, removes every row
    int FieldCount() const;
    const TFieldDef& FieldDef(int index) const;
    QVector<TFieldDef> FieldDefs() const;
    int FieldIndex(const QString& name) const;            // ignoring case; -1 when absent
    QStringList FieldNames() const;
    TField FindField(const QString& name);                // !IsValid() when absent
    TField FieldByName(const QString& name);              // throws EAppError("字段不存在：" + name)
    TField Fields(int index);

    // ---- cursor over the visible rows (all rows, or those passing the filter, in sort order)
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecNo() const;                                    // 1-based; 0 when empty
    void SetRecNo(int recNo);
    bool Eof() const;                                     // true when empty or moved past the last row
    bool Bof() const;
    void First();
    void Last();
    void Next();
    void Prior();

    // ---- editing (Delphi-like: Append/Insert/Edit, then Post or Cancel)
    TDataSetState State() const;
    void Append();          // new row at the end, state Insert
    void Insert();          // new row before the current one, state Insert
    void Edit();
    void Post();            // keeps the row where it is (no re-sorting on post)
    void Cancel();
    void Delete();          // current row; cursor on the next row (or the new last)
    void EmptyDataSet();    // removes every row, keeps fields

    // Key fields separated by ';'; one value per key field. Moves the cursor on success.
    bool Locate(const QString& keyFields, const QVariantList& keyValues, int options = 0);

    // Stable sort of all rows; `descending` may be shorter than `fields` (missing = ascending).
    // NULLs sort first ascending. Strings in pinyin order (ZhongWenBiJiao).
    void SortBy(const QStringList& fields, const QList<bool>& descending = {});
    QStringList SortFields() const;
    QList<bool> SortDescending() const;                   // one flag per SortFields() entry

    // Only rows for which `accept(this, rowIndex)` is true are visible; rowIndex indexes all rows.
    // Read values in the predicate with RowValue(rowIndex, field). The filter is applied by
    // SetFilter and to rows loaded later (SetXmlData, AppendData); rows added with Append or
    // Insert stay visible until the filter is set again. Sorting keeps the visible rows.
    using TFilter = std::function<bool(const TClientDataSet&, int rowIndex)>;
    void SetFilter(TFilter accept);
    void ClearFilter();
    bool Filtered() const;

    // Sum of a numeric field over the visible rows, NULLs skipped (Integer, Fixed; Float rounded to 4 decimals).
    TFixed Sum(const QString& field) const;

    // ---- data packets (XML text of our own; see ClientDataSet.cpp for the layout)
    QString XmlData() const;                              // the visible rows, in sort order
    // Replaces fields and rows; throws EAppError on a malformed packet. Cursor on the first row.
    void SetXmlData(const QString& xml);
    // Replaces fields and rows with a query result as it comes from the connection, each value
    // converted to its field's type exactly as a packet would carry it. Cursor on the first row.
    void SetData(QVector<TFieldDef> fields, QVector<QVector<QVariant>> rows);
    // Appends the rows of a packet; fields are matched by name ignoring case, fields the
    // packet lacks stay NULL, fields only the packet has are ignored. With no fields yet it
    // behaves like SetXmlData.
    void AppendData(const QString& xml);
    // Packet of a field list and rows built in code (used by the data module).
    static QString MakeXml(const QVector<TFieldDef>& fields, const QVector<QVector<QVariant>>& rows);

    // ---- direct access for models and the data module; `row` indexes the visible rows
    QVariant CellValue(int row, int field) const;
    void SetCellValue(int row, int field, const QVariant& v);   // converts like TField::SetValue
    int CurrentRow() const { return RecNo() - 1; }
    // `rowIndex` indexes all rows (sort order, filter ignored): for filters.
    QVariant RowValue(int rowIndex, int field) const;

    // Display formats (not part of the packet): decimals "0.00"/"0", dates "yyyy-mm-dd",
    // date-times "yyyy-mm-dd hh:nn:ss".
    void SetDisplayFormat(int field, const QString& format);
    // A visible row's value as the operator sees it.
    QString DisplayText(int row, int field) const;

Q_SIGNALS:
    void DisplayFormatChanged();
    void StructureChanged();                 // fields or all rows replaced (models reset)
    void RowsInserted(int first, int last);  // visible row positions
    void RowsRemoved(int first, int last);
    void RowChanged(int row);
    void LayoutChanged();                    // sort or filter changed
    void CurrentChanged(int row);            // cursor moved (-1 when empty)
    void StateChanged();                     // Browse / Edit / Insert changed

private:
    friend class TField;
    void SetState(TDataSetState s);
    void CheckBrowseMode();   // posts a pending edit; an untouched new row is dropped
    void Load(QVector<TFieldDef> fields, QVector<QVector<QVariant>> rows);
    struct Impl;
    Impl* d;
};

// Converts a value to a field type exactly (used for packets, editing and query results).
// A value that does not convert gives an invalid QVariant (NULL).
QVariant ConvertToFieldType(const QVariant& v, TFieldType type);
// Text of a stored value: NULL "", Fixed ToSql(), Date "yyyy-MM-dd", DateTime
// "yyyy-MM-dd hh:mm:ss", Time "hh:mm:ss", Boolean "1"/"0", Blob as UTF-8 text.
QString FieldValueText(const QVariant& v, TFieldType type);
QString FieldTypeName(TFieldType t);
// A value written with a display format (see TFieldDef::DisplayFormat).
QString FormatFieldValue(const QVariant& v, TFieldType type, const QString& format);
TFieldType FieldTypeFromName(const QString& name, bool* ok = nullptr);
