// Table model over a TClientDataSet: one row per visible record, one column per field.
#pragma once
#include <QAbstractTableModel>
#include <QPointer>

class TClientDataSet;

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `ds` is not owned; the model empties itself when the data set is destroyed.
    explicit TDataSetModel(TClientDataSet* ds, QObject* parent = nullptr);

    TClientDataSet* DataSet() const { return fDs; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // DisplayRole: FieldValueText (NULL empty, Fixed ToSql(), dates yyyy-MM-dd, booleans 1/0;
    // blobs show nothing). EditRole: the stored value (TFixed as QVariant::fromValue).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Horizontal: the field name.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void Reset();
    void OnRowsInserted(int first, int last);
    void OnRowsRemoved(int first, int last);
    void OnRowChanged(int row);
    void OnLayoutChanged();

    // Data-set row shown at `row` (-1: none). The data set reports changes after making them,
    // so between begin/end of an insert or removal views still see the old rows.
    int SourceRow(int row) const;

    QPointer<TClientDataSet> fDs;
    int fRows = 0;   // counts as announced to views
    int fCols = 0;
    int fPendingFirst = -1;
    int fPendingCount = 0;   // > 0 rows being inserted, < 0 rows being removed
};
