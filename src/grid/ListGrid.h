// TListGrid: the read-only list grid of management lists, choosers and statistics: a table
// view over a TClientDataSet with columns from a column list, locked columns, title clicks for
// sorting, check marks for boolean columns and a footer strip with sums.
#pragma once
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QTableView;
class QHeaderView;
class TClientDataSet;
class TDataSetModel;
class TListProxyModel;
class TFooterStrip;
struct TSheetData;

struct TGridColumn {
    QString FieldName;
    QString Title;
    int Width = 80;
    quint8 Align = 0;       // 0 left, 1 right, 2 centre
    bool Visible = true;
    bool CheckBox = false;  // "1" shows a check mark
    int Decimals = -1;      // for the footer and export; -1 = not a number
};

class TListGrid : public QWidget {
    Q_OBJECT
public:
    explicit TListGrid(QWidget* parent = nullptr);
    ~TListGrid() override;

    void SetDataSet(TClientDataSet* ds);   // not owned
    TClientDataSet* DataSet() const;

    void ClearColumns();
    void AddColumn(const TGridColumn& c);
    int ColumnCount() const { return int(fColumns.size()); }
    // Columns in the order the operator sees them, with their current widths (hidden ones keep theirs).
    QVector<TGridColumn> ColumnsInViewOrder() const;
    void SetFrozenCols(int n);
    int FrozenCols() const { return fFrozen; }
    // Arrows on the titles of the sorted fields ("asc"/"desc" by position).
    void MarkSort(const QStringList& fields, const QStringList& values);
    // What MarkSort appends to an ascending and a descending title (" ▲" and " ▼" unless set).
    void SetSortMarks(const QString& asc, const QString& desc);
    // Fields summed in the footer strip (exact); empty hides the strip.
    void SetFooterFields(const QStringList& fields);
    // A fixed text centred in the footer under `field` ("合计"); an empty field clears it.
    void SetFooterCaption(const QString& field, const QString& text);
    QString FooterText(const QString& field) const;
    // A footer cell under `field` that is not a sum but numerator × 100 ÷ denominator of two
    // summed fields (blank when the denominator's sum is 0). Cleared by an empty numerator.
    void SetFooterRatio(const QString& field, const QString& numerator, const QString& denominator);

    int CurrentRow() const;           // visible row of the data set, -1 when none
    void SetCurrentRow(int row);
    // Several rows chosen with Ctrl and Shift clicks (off: one row at a time).
    void SetMultiSelect(bool on);
    // The chosen rows in the order the operator chose them.
    QVector<int> SelectedRows() const;
    QTableView* View() const { return fView; }
    QTableView* FrozenView() const { return fFrozenView; }
    // The rows as shown (visible columns in view order) for the spreadsheet export.
    TSheetData SheetData() const;

Q_SIGNALS:
    void TitleBtnClick(const QString& fieldName);
    void RowDoubleClicked(int row);
    void CurrentRowChanged(int row);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void ApplyColumns();
    void SyncFrozen();
    int LogicalOf(const QString& field) const;
    int ColumnOfLogical(int logical) const;

    QPointer<TClientDataSet> fDs;   // the data set may go before the grid
    TDataSetModel* fModel = nullptr;
    TListProxyModel* fProxy = nullptr;
    QTableView* fView = nullptr;
    QTableView* fFrozenView = nullptr;
    TFooterStrip* fFooter = nullptr;
    QVector<TGridColumn> fColumns;
    QStringList fFooterFields;
    QHash<QString, QPair<QString, QString>> fFooterRatios;   // upper-case field → numerator, denominator
    // What the footer shows under `field`: its sum, its ratio (invalid when blank).
    QVariant FooterValue(const QString& field) const;
    QString fFooterCaptionField, fFooterCaption;
    int fFrozen = 0;
    QString fMarkAsc = QStringLiteral(" ▲");
    QString fMarkDesc = QStringLiteral(" ▼");
    bool fApplying = false;
    QVector<int> fPicked;   // selected rows, oldest choice first
};
