/*
 * Shows a TClientDataSet read-only in a table view, through a TDataSetModel wrapped in a
 * TListProxyModel that adds titles, alignment, check marks and sort arrows per field. The column
 * list fColumns sets the order, width and visibility of the header sections. ApplyColumns writes
 * it into the header, and sections the operator moves or resizes flow back into it; fApplying
 * keeps the grid's own changes from being read back. A second view over the same proxy and
 * selection model lies over the left edge for locked columns and is kept in step by SyncFrozen.
 * TFooterStrip paints sums under the sections. Columns take effect only after SetDataSet, because
 * ApplyColumns does nothing without a proxy and a data set.
 */
#include "grid/ListGrid.h"

#include "data/ClientDataSet.h"
#include "data/DataSetModel.h"
#include "report/SheetData.h"

#include <algorithm>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QIdentityProxyModel>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

// Titles, alignment and check marks of the grid's columns over the data set model.
class TListProxyModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Display settings of one field; Arrow is the sort mark that MarkSort appends to the title.
    struct Info {
        QString Title;
        Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
        bool CheckBox = false;
        QString Arrow;
    };
    // ApplyColumns resizes this to the field count, so a column past its end falls through to the
    // source model unchanged.
    QVector<Info> Infos;   // by source column

    // For a check box column the text "1" or "true" becomes Qt::Checked and the text itself is
    // hidden, so only the mark is drawn; "0" gives Qt::Unchecked.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Info* info = index.column() < Infos.size() ? &Infos[index.column()] : nullptr;
        if (info && role == Qt::TextAlignmentRole) return QVariant::fromValue(info->Align);
        if (info && info->CheckBox) {
            if (role == Qt::CheckStateRole) {
                const QString v = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
                // The match is exact, so "TRUE" or "yes" show as unchecked.
                return v == QLatin1String("1") || v == QLatin1String("true") ? Qt::Checked : Qt::Unchecked;
            }
            if (role == Qt::DisplayRole) return QVariant();
        }
        return QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // An empty Title falls back to the source header, and then no sort arrow is shown either.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < Infos.size() && !Infos[section].Title.isEmpty())
            return QString(Infos[section].Title + Infos[section].Arrow);
        // Row headers count from 1 whatever the source model returns.
        if (o == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
        return QIdentityProxyModel::headerData(section, o, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Neither editing nor toggling a check mark by click is possible in this grid.
        return QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable & ~Qt::ItemIsUserCheckable;
    }
    // Writing to Infos emits nothing, so this tells the views to repaint every header section and
    // cell; the guards avoid building an index range ending at -1 on an empty model.
    void Refresh()
    {
        if (columnCount() > 0) Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0 && columnCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
};

// Sums under the columns, aligned with the header sections.
class TFooterStrip : public QWidget {
public:
    TFooterStrip(TListGrid* grid, QWidget* parent) : QWidget(parent), fGrid(grid)
    {
        // One text line plus 8 pixels, the same height SetUpView gives the rows.
        setFixedHeight(fontMetrics().height() + 8);
        setAutoFillBackground(true);
    }
    // Keyed by logical column, so a text stays under its field when sections are moved.
    QMap<int, QString> Texts;   // by logical column
    int CaptionColumn = -1;     // logical column of the centred caption
    QString Caption;

protected:
    // Each text goes under its section's viewport position plus the viewport's x offset, so the
    // strip scrolls with the view; this is why the horizontal scroll bar repaints it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::AlternateBase));
        QHeaderView* h = fGrid->View()->horizontalHeader();
        const int x0 = fGrid->View()->viewport()->x();
        for (auto it = Texts.cbegin(); it != Texts.cend(); ++it) {
            if (h->isSectionHidden(it.key())) continue;
            const QRect r(x0 + h->sectionViewportPosition(it.key()), 0, h->sectionSize(it.key()), height());
            const Qt::Alignment a = it.key() == CaptionColumn ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter;
            // The text is inset 2 pixels on the left and 4 on the right inside the section.
            p.drawText(r.adjusted(2, 0, -4, 0), a, it.value());
        }
    }

private:
    TListGrid* fGrid;
};

namespace {

Qt::Alignment ToAlignment(quint8 a)
{
    // 1 is right, 2 is centre and any other value is left, always centred vertically; for example,
    // 5 gives left.
    return (a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

// Both views get the same settings, so their rows have equal heights and line up.
void SetUpView(QTableView* v)
{
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setAlternatingRowColors(true);
    v->setWordWrap(false);
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 8);
    v->horizontalHeader()->setHighlightSections(false);
    v->horizontalHeader()->setSectionsClickable(true);
}

} // namespace

TListGrid::TListGrid(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    fView = new QTableView(this);
    fView->setObjectName(QStringLiteral("ListView"));
    SetUpView(fView);
    // Only the main header's sections can be moved; SyncFrozen copies their order into the locked
    // view.
    fView->horizontalHeader()->setSectionsMovable(true);
    lay->addWidget(fView, 1);
    fFooter = new TFooterStrip(this, this);
    fFooter->setObjectName(QStringLiteral("Footer"));
    fFooter->hide();
    lay->addWidget(fFooter);

    // locked columns: a second view over the same model laid over the left edge
    fFrozenView = new QTableView(fView);
    fFrozenView->setObjectName(QStringLiteral("FrozenView"));
    SetUpView(fFrozenView);
    // The keyboard stays on the main view, and the locked view is only clicked.
    fFrozenView->setFocusPolicy(Qt::NoFocus);
    fFrozenView->verticalHeader()->hide();
    // Its own scroll bars are off; the two connections below copy vertical scrolling both ways,
    // and setting a slider to its current value emits nothing, so they do not loop.
    fFrozenView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fFrozenView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fFrozenView->setFrameShape(QFrame::NoFrame);
    fFrozenView->hide();
    connect(fView->verticalScrollBar(), &QAbstractSlider::valueChanged, fFrozenView->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(fFrozenView->verticalScrollBar(), &QAbstractSlider::valueChanged, fView->verticalScrollBar(), &QAbstractSlider::setValue);

    QHeaderView* h = fView->horizontalHeader();
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) {
        // The logical index is the data set's field index, so the field name is sent rather than
        // the index.
        if (fDs && logical >= 0 && logical < fDs->FieldCount()) Q_EMIT TitleBtnClick(fDs->FieldDef(logical).Name);
    });
    connect(fFrozenView->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (fDs && logical >= 0 && logical < fDs->FieldCount()) Q_EMIT TitleBtnClick(fDs->FieldDef(logical).Name);
    });
    connect(h, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        // ApplyColumns sets these widths from fColumns itself and must not read them back halfway
        // through.
        if (fApplying) return;
        const int c = ColumnOfLogical(logical);
        // Hidden columns and zero sizes are not stored, so a column keeps its width while it is
        // hidden.
        if (c >= 0 && fColumns[c].Visible && newSize > 0) fColumns[c].Width = newSize;
        SyncFrozen();
        fFooter->update();
    });
    connect(h, &QHeaderView::sectionMoved, this, [this] {
        if (!fApplying) {
            // a column dragged by the operator keeps its new place when the data is loaded again
            fColumns = ColumnsInViewOrder();
            SyncFrozen();
        }
        fFooter->update();
    });
    // The footer places texts by viewport position, so it must repaint whenever the view scrolls
    // sideways.
    connect(fView->horizontalScrollBar(), &QAbstractSlider::valueChanged, fFooter, qOverload<>(&QWidget::update));
    connect(fView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { Q_EMIT RowDoubleClicked(i.row()); });
    connect(fFrozenView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { Q_EMIT RowDoubleClicked(i.row()); });
}

TListGrid::~TListGrid() = default;

TClientDataSet* TListGrid::DataSet() const
{
    return fDs;
}

void TListGrid::SetDataSet(TClientDataSet* ds)
{
    fDs = ds;
    // The proxy holds the old model as its source, so the proxy goes first.
    delete fProxy;
    delete fModel;
    fModel = new TDataSetModel(ds, this);
    fProxy = new TListProxyModel(this);
    fProxy->setSourceModel(fModel);
    fView->setModel(fProxy);
    fFrozenView->setModel(fProxy);
    // setModel gives the main view a new selection model; the locked view shares it, so a row
    // chosen in either view shows in both. The connections below must be made again for the same
    // reason.
    fFrozenView->setSelectionModel(fView->selectionModel());
    connect(fView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        // Record numbers count from 1: view row 0 is record 1.
        if (fDs && cur.isValid()) fDs->SetRecNo(cur.row() + 1);
        Q_EMIT CurrentRowChanged(cur.isValid() ? cur.row() : -1);
    });
    connect(fView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                // A row leaves fPicked only when none of its cells remain selected; each selected
                // row brings one index per column, and contains() keeps a row from being added
                // twice.
                for (const QModelIndex& i : deselected.indexes())
                    if (!fView->selectionModel()->isRowSelected(i.row(), QModelIndex())) fPicked.removeAll(i.row());
                for (const QModelIndex& i : selected.indexes())
                    if (!fPicked.contains(i.row())) fPicked.append(i.row());
            });
    // After a reset the old row numbers mean nothing, so the record of choices is dropped.
    connect(fProxy, &QAbstractItemModel::modelReset, this, [this] { fPicked.clear(); });
    connect(fProxy, &QAbstractItemModel::modelReset, this, &TListGrid::ApplyColumns);
    connect(fProxy, &QAbstractItemModel::layoutChanged, this, [this] { fFooter->update(); });
    // Sums are computed again from scratch after any row insert, removal or data change.
    connect(fProxy, &QAbstractItemModel::rowsInserted, this, [this] { SetFooterFields(fFooterFields); });
    connect(fProxy, &QAbstractItemModel::rowsRemoved, this, [this] { SetFooterFields(fFooterFields); });
    connect(fProxy, &QAbstractItemModel::dataChanged, this, [this] { SetFooterFields(fFooterFields); });
    ApplyColumns();
}

void TListGrid::ClearColumns()
{
    fColumns.clear();
    // Clearing the columns also drops the locked-column count.
    fFrozen = 0;
    ApplyColumns();
}

void TListGrid::AddColumn(const TGridColumn& c)
{
    fColumns.append(c);
    ApplyColumns();
}

int TListGrid::LogicalOf(const QString& field) const
{
    // The logical section is the data set's field index; it is -1 without a data set or for an
    // unknown field.
    return fDs ? fDs->FieldIndex(field) : -1;
}

int TListGrid::ColumnOfLogical(int logical) const
{
    // Field names match column names without regard to case; when two columns name the same field,
    // the first one wins.
    if (!fDs || logical < 0 || logical >= fDs->FieldCount()) return -1;
    const QString name = fDs->FieldDef(logical).Name;
    for (int i = 0; i < fColumns.size(); ++i)
        if (fColumns[i].FieldName.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Puts the data set's fields in the order, widths and visibility of the column list.
void TListGrid::ApplyColumns()
{
    // Hides every section, then moves each column's section to the next visual place in list
    // order. For example, columns [B, A] over fields A, B, C put B at 0 and A at 1, and leave C
    // hidden at 2.
    if (!fProxy || !fDs) return;
    fApplying = true;
    const int n = fDs->FieldCount();
    // Rebuilding Infos also clears any arrows that MarkSort set.
    fProxy->Infos = QVector<TListProxyModel::Info>(n);
    QHeaderView* h = fView->horizontalHeader();
    for (int l = 0; l < n; ++l) h->setSectionHidden(l, true);   // fields without a column stay hidden
    int visual = 0;
    for (const TGridColumn& c : std::as_const(fColumns)) {
        const int l = LogicalOf(c.FieldName);
        // A column whose field the data set lacks takes no visual place.
        if (l < 0) continue;
        fProxy->Infos[l].Title = c.Title;
        fProxy->Infos[l].Align = ToAlignment(c.Align);
        fProxy->Infos[l].CheckBox = c.CheckBox;
        h->moveSection(h->visualIndex(l), visual++);
        h->setSectionHidden(l, !c.Visible);
        // Hidden columns leave their section size alone; their stored width is kept in fColumns.
        if (c.Visible) h->resizeSection(l, c.Width);
    }
    fProxy->Refresh();
    // The flag drops before SyncFrozen and the footer run, because they read the header as it now
    // stands.
    fApplying = false;
    SyncFrozen();
    SetFooterFields(fFooterFields);
}

QVector<TGridColumn> TListGrid::ColumnsInViewOrder() const
{
    QVector<TGridColumn> out;
    // Without a data set there are no sections to read, so the stored list is returned as it is.
    if (!fDs) return fColumns;
    const QHeaderView* h = fView->horizontalHeader();
    QVector<bool> taken(fColumns.size(), false);
    for (int v = 0; v < h->count(); ++v) {
        const int c = ColumnOfLogical(h->logicalIndex(v));
        // ColumnOfLogical always gives the first column of a field, so a second column for the
        // same field is reached only by the loop after this one.
        if (c < 0 || taken[c]) continue;
        taken[c] = true;
        TGridColumn col = fColumns[c];
        // Only a shown section gives its current width; a hidden column keeps the width it had.
        if (col.Visible && !h->isSectionHidden(h->logicalIndex(v))) col.Width = h->sectionSize(h->logicalIndex(v));
        out << col;
    }
    for (int c = 0; c < fColumns.size(); ++c)   // columns whose field the data set lacks keep their place at the end
        if (!taken[c]) out << fColumns[c];
    return out;
}

void TListGrid::SetFrozenCols(int n)
{
    // A negative count becomes 0, which hides the locked view.
    fFrozen = qMax(0, n);
    SyncFrozen();
}

// Copies the main header's order into the locked header and shows only the first fFrozen visible
// sections, at the same widths. It then places the view right of the row header and frame, as wide
// as those sections: with 2 locked sections of 80 and 120 pixels the view is 200 pixels wide.
void TListGrid::SyncFrozen()
{
    if (!fProxy || fFrozen <= 0) {
        fFrozenView->hide();
        return;
    }
    QHeaderView* h = fView->horizontalHeader();
    QHeaderView* fh = fFrozenView->horizontalHeader();
    int width = 0, shown = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        // Keeping both headers in the same visual order makes the locked columns exactly the
        // leftmost ones on screen.
        fh->moveSection(fh->visualIndex(l), v);
        const bool frozen = !h->isSectionHidden(l) && shown < fFrozen;
        fFrozenView->setColumnHidden(l, !frozen);
        if (frozen) {
            ++shown;
            fh->resizeSection(l, h->sectionSize(l));
            width += h->sectionSize(l);
        }
    }
    // Equal header heights keep the first rows of both views level.
    fh->setFixedHeight(h->height());
    fFrozenView->verticalHeader()->setDefaultSectionSize(fView->verticalHeader()->defaultSectionSize());
    // The height covers the header and the viewport only, so the main view's horizontal scroll bar
    // stays uncovered.
    fFrozenView->setGeometry(fView->verticalHeader()->width() + fView->frameWidth(), fView->frameWidth(), width,
                             fView->viewport()->height() + h->height());
    // If every section is hidden, nothing is shown even with a locked count set.
    fFrozenView->setVisible(shown > 0);
    // The locked view is a child of the main view and must be painted above its viewport.
    fFrozenView->raise();
}

void TListGrid::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A new size changes the viewport height the locked view must match.
    SyncFrozen();
}

void TListGrid::MarkSort(const QStringList& fields, const QStringList& values)
{
    if (!fProxy) return;
    // Every arrow is cleared first, so fields left out of this call lose their marks.
    for (auto& info : fProxy->Infos) info.Arrow.clear();
    for (int i = 0; i < fields.size(); ++i) {
        const int l = LogicalOf(fields[i]);
        if (l < 0 || l >= fProxy->Infos.size()) continue;
        // Values go by position; a missing value or anything other than "asc" means descending.
        // For example, fields [A, B] with values [asc] mark A ascending and B descending.
        const bool asc = values.value(i).compare(QStringLiteral("asc"), Qt::CaseInsensitive) == 0;
        fProxy->Infos[l].Arrow = asc ? fMarkAsc : fMarkDesc;
    }
    fProxy->Refresh();
}

void TListGrid::SetSortMarks(const QString& asc, const QString& desc)
{
    // New marks show from the next MarkSort; arrows already on titles keep the old text.
    fMarkAsc = asc;
    fMarkDesc = desc;
}

void TListGrid::SetFooterFields(const QStringList& fields)
{
    fFooterFields = fields;
    fFooter->Texts.clear();
    // With no sum fields the strip is hidden, and ratio cells are not shown either, because the
    // method returns before building them.
    fFooter->setVisible(!fields.isEmpty());
    if (!fDs || fields.isEmpty()) return;
    for (const QString& f : fields + fFooterRatios.keys()) {
        const int l = LogicalOf(f);
        if (l < 0) continue;
        const int c = ColumnOfLogical(l);
        // A column without decimals (-1), or a field with no column, is shown with 4 decimal
        // places.
        const int decimals = c >= 0 && fColumns[c].Decimals >= 0 ? fColumns[c].Decimals : 4;
        const QVariant v = FooterValue(f);
        // An invalid value, which comes from a zero denominator, leaves the cell blank.
        fFooter->Texts.insert(l, v.isValid() ? v.value<TFixed>().ToString(decimals) : QString());
    }
    fFooter->CaptionColumn = LogicalOf(fFooterCaptionField);
    // The caption replaces any sum already placed under the same column.
    if (fFooter->CaptionColumn >= 0) fFooter->Texts.insert(fFooter->CaptionColumn, fFooterCaption);
    fFooter->update();
}

void TListGrid::SetFooterCaption(const QString& field, const QString& text)
{
    fFooterCaptionField = field;
    fFooterCaption = text;
    SetFooterFields(fFooterFields);
}

void TListGrid::SetFooterRatio(const QString& field, const QString& numerator, const QString& denominator)
{
    // Keys are upper-cased, so FooterValue finds a ratio whatever the case of the field name.
    if (numerator.isEmpty())
        fFooterRatios.remove(field.toUpper());
    else
        fFooterRatios.insert(field.toUpper(), {numerator, denominator});
    SetFooterFields(fFooterFields);
}

QVariant TListGrid::FooterValue(const QString& field) const
{
    // Callers check fDs before calling. A ratio cell is numerator sum × 100 ÷ denominator sum:
    // sums of 30 and 120 give 25.
    const auto ratio = fFooterRatios.constFind(field.toUpper());
    if (ratio == fFooterRatios.constEnd()) return QVariant::fromValue(fDs->Sum(field));
    const TFixed den = fDs->Sum(ratio->second);
    if (den == TFixed()) return QVariant();
    return QVariant::fromValue(TFixed::MulDiv(fDs->Sum(ratio->first), TFixed::FromInt(100), den));
}

QString TListGrid::FooterText(const QString& field) const
{
    // Returns the text from the last footer rebuild; an unknown field gives -1 and so an empty
    // string.
    return fFooter->Texts.value(LogicalOf(field));
}

int TListGrid::CurrentRow() const
{
    const QModelIndex i = fView->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TListGrid::SetCurrentRow(int row)
{
    // Rows outside the model are ignored.
    if (!fProxy || row < 0 || row >= fProxy->rowCount()) return;
    QHeaderView* h = fView->horizontalHeader();
    int l = 0;
    // The current index goes on the first visible section in view order; if all sections are
    // hidden it stays on section 0.
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v))) {
            l = h->logicalIndex(v);
            break;
        }
    // with several rows to pick, moving the cursor picks nothing
    if (fView->selectionMode() == QAbstractItemView::ExtendedSelection)
        fView->selectionModel()->setCurrentIndex(fProxy->index(row, l), QItemSelectionModel::NoUpdate);
    else
        fView->setCurrentIndex(fProxy->index(row, l));
    // the data set follows even when the view's row did not change (its cursor may have moved)
    if (fDs) fDs->SetRecNo(row + 1);
}

void TListGrid::SetMultiSelect(bool on)
{
    // Both views get the same mode, since they share one selection model.
    const auto mode = on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    fView->setSelectionMode(mode);
    fFrozenView->setSelectionMode(mode);
}

// Rows come in the order they were picked, dropping any no longer selected: picking 5 and then 2
// gives [5, 2].
QVector<int> TListGrid::SelectedRows() const
{
    QVector<int> rows;
    const QItemSelectionModel* sel = fView->selectionModel();
    if (!sel) return rows;
    for (int r : fPicked)
        if (sel->isRowSelected(r, QModelIndex())) rows.append(r);
    // rows that came into the selection some other way (inserted, moved) go last, in row order
    QVector<int> rest;
    for (const QItemSelectionRange& range : sel->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (!rows.contains(r) && !rest.contains(r)) rest.append(r);
    std::sort(rest.begin(), rest.end());
    return rows + rest;
}

TSheetData TListGrid::SheetData() const
{
    TSheetData s;
    // Takes the visible sections in view order that have a column entry, with that column's title
    // and decimals. Cells are read from the data set by record and field index.
    if (!fDs) return s;
    QVector<int> logicals;
    const QHeaderView* h = fView->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        const int c = ColumnOfLogical(l);
        if (c < 0 || h->isSectionHidden(l)) continue;
        logicals << l;
        s.Captions << fColumns[c].Title;
        s.Decimals << fColumns[c].Decimals;
    }
    for (int r = 0; r < fDs->RecordCount(); ++r) {
        QVector<QVariant> row;
        row.reserve(logicals.size());
        for (int l : std::as_const(logicals)) {
            const int c = ColumnOfLogical(l);
            QVariant v = fDs->CellValue(r, l);
            if (fColumns[c].CheckBox)   // a check mark reads "是", none stays blank
                v = v.toString() == QLatin1String("1") || v.toString() == QLatin1String("true") ? QVariant(QStringLiteral("是")) : QVariant();
            row << v;
        }
        s.Rows << row;
    }
    // the footer's sums as a last row, as on the screen
    if (!fFooterFields.isEmpty() && fDs->RecordCount() > 0) {
        QVector<QVariant> total(logicals.size());
        bool any = false, caption = false;
        for (const QString& f : fFooterFields + fFooterRatios.keys()) {
            // Sums of fields whose columns are hidden or not listed do not appear in the total
            // row.
            const int i = int(logicals.indexOf(LogicalOf(f)));
            if (i < 0) continue;
            total[i] = FooterValue(f);
            any = true;
        }
        if (const int i = int(logicals.indexOf(LogicalOf(fFooterCaptionField))); i >= 0 && !fFooterCaption.isEmpty()) {
            total[i] = fFooterCaption;
            caption = true;
        }
        // If no caption was placed and the first cell is empty, it gets the fixed label in the
        // code.
        if (!caption && !total.isEmpty() && !total[0].isValid()) total[0] = QStringLiteral("合计");
        // A total row with no sum in any visible column is dropped.
        if (any) s.Rows << total;
    }
    return s;
}
