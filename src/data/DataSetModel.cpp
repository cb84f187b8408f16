/*
 * Presents a TClientDataSet as a flat Qt table model. The model keeps its own row and column
 * counts (fRows, fCols) and brings them up to date from the data set's signals. Inserts and
 * removals are announced with Qt's begin/end pairs. While such a change is being announced,
 * SourceRow maps model rows onto data set rows, since the data set has already changed. Whenever
 * the counts and the data set disagree, the model falls back to a full reset.
 */
#include "data/DataSetModel.h"

#include "data/ClientDataSet.h"

TDataSetModel::TDataSetModel(TClientDataSet* ds, QObject* parent) : QAbstractTableModel(parent), fDs(ds)
{
    if (ds) {
        connect(ds, &TClientDataSet::StructureChanged, this, &TDataSetModel::Reset);
        connect(ds, &TClientDataSet::RowsInserted, this, &TDataSetModel::OnRowsInserted);
        connect(ds, &TClientDataSet::RowsRemoved, this, &TDataSetModel::OnRowsRemoved);
        connect(ds, &TClientDataSet::RowChanged, this, &TDataSetModel::OnRowChanged);
        connect(ds, &TClientDataSet::LayoutChanged, this, &TDataSetModel::OnLayoutChanged);
        connect(ds, &TClientDataSet::DisplayFormatChanged, this, [this] {
            // The guard skips empty models, where index(-1, -1) would be invalid. Only DisplayRole
            // changes, because a new format leaves the raw edit values as they were.
            if (fRows > 0 && fCols > 0) Q_EMIT dataChanged(index(0, 0), index(fRows - 1, fCols - 1), {Qt::DisplayRole});
        });
        connect(ds, &QObject::destroyed, this, [this] {
            // Once fDs is cleared, Reset reports zero rows and columns, so views stop asking a
            // data set that no longer exists.
            fDs = nullptr;
            Reset();
        });
        fRows = ds->RecordCount();
        fCols = ds->FieldCount();
    }
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : fRows;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : fCols;
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    if (!fDs || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const int col = index.column();
    // fCols can lag behind the data set between signals, so the column is checked against the live
    // field count.
    if (col >= fDs->FieldCount()) return {};
    const int row = SourceRow(index.row());
    // -1 is a row that is being removed and no longer exists in the data set.
    if (row < 0) return {};
    const QVariant v = fDs->CellValue(row, col);
    if (role == Qt::EditRole) return v;
    const TFieldType type = fDs->FieldDef(col).Type;
    // Blob fields show empty text; the EditRole branch above still returns their raw value.
    if (type == TFieldType::Blob) return QString();
    return fDs->DisplayText(row, col);
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (!fDs || section < 0 || section >= fDs->FieldCount()) return {};
        return fDs->FieldDef(section).Name;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Nonzero only between begin*Rows and the fRows update. Insert 2 at 3: old row 5 is data set row
// 7. Remove rows 2 to 4 (count -3): row 3 gives -1, and row 6 gives 3.
int TDataSetModel::SourceRow(int row) const
{
    if (fPendingCount == 0 || row < fPendingFirst) return row;
    if (fPendingCount > 0) return row + fPendingCount;              // old row before the insert
    return row < fPendingFirst - fPendingCount ? -1 : row + fPendingCount;   // removed / after
}

void TDataSetModel::Reset()
{
    beginResetModel();
    fRows = fDs ? fDs->RecordCount() : 0;
    fCols = fDs ? fDs->FieldCount() : 0;
    endResetModel();
}

void TDataSetModel::OnRowsInserted(int first, int last)
{
    // first may equal fRows, which is an append; anything else out of range resets.
    if (first < 0 || first > fRows || last < first) {
        Reset();
        return;
    }
    fPendingFirst = first;
    fPendingCount = last - first + 1;
    beginInsertRows(QModelIndex(), first, last);
    fRows += fPendingCount;
    // Cleared before endInsertRows, so that from then on rows map one to one.
    fPendingCount = 0;
    endInsertRows();
    if (fRows != fDs->RecordCount()) Reset();   // out of step: start over
}

void TDataSetModel::OnRowsRemoved(int first, int last)
{
    if (first < 0 || last < first || last >= fRows) {
        Reset();
        return;
    }
    fPendingFirst = first;
    fPendingCount = -(last - first + 1);
    beginRemoveRows(QModelIndex(), first, last);
    fRows += fPendingCount;
    fPendingCount = 0;
    endRemoveRows();
    if (fRows != fDs->RecordCount()) Reset();
}

void TDataSetModel::OnRowChanged(int row)
{
    // Rows beyond the model's count are ignored, so rows it has not yet been told about raise no
    // signal.
    if (row < 0 || row >= fRows || fCols == 0) return;
    Q_EMIT dataChanged(index(row, 0), index(row, fCols - 1));
}

void TDataSetModel::OnLayoutChanged()
{
    // A filter changes the number of rows, which a layout change cannot announce.
    if (!fDs || fDs->RecordCount() != fRows || fDs->FieldCount() != fCols) {
        Reset();
        return;
    }
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
}
