/*
 * Attaches to a string grid of product lines and runs it for a voucher form. Columns are found by
 * their caption in row 0, and each row's product id is held as the object of column 0. When a cell
 * is left, the row's quantity, price and amount are rounded and recomputed, and the total goes out
 * through OnTotal. Product picking, typing, extra edit buttons and last prices are handed to the
 * owner through its callbacks. Before saving, JianCaSangPin checks every named row against the
 * spzl table and inserts missing products in one batch. View mode stops all edits.
 */
#include "vouchers/SangPinGrid.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "report/DefaultColSets.h"
#include "core/QuanXian.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "grid/ColInfoSet.h"
#include "report/Cols.h"
#include "grid/MyStringGrid2.h"
#include "ui/UiHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QMetaObject>
#include <QPointer>

#include <limits>
#include <optional>
#include <stdexcept>

namespace {

constexpr qint64 kErrSpGrid = ErrNo::kProductGrid;

// Product of two values rounded half away from zero straight to `decimals` (0..4), without
// rounding to four decimals first.
TFixed MulRound(TFixed a, TFixed b, int decimals)
{
    // TFixed keeps kScale decimals in its raw integer, so the raw product carries 2·kScale
    // decimals. Dividing by 10^(2·kScale−decimals) leaves `decimals` of them. Example with kScale
    // 4 and 2 decimals: 1.2345 × 2 gives 12345 × 20000 = 246900000, and d is 10^6. That yields q
    // 246 and r 900000; twice r is at least d, so q becomes 247, which is scaled back by 100 to
    // 2.47.
    decimals = qBound(0, decimals, TFixed::kScale);
    __int128 d = 1;
    for (int i = 0; i < 2 * TFixed::kScale - decimals; ++i) d *= 10;
    const __int128 p = __int128(a.Raw()) * b.Raw();
    __int128 q = p / d;
    const __int128 r = p % d;
    // A half or more of the unit is rounded away from zero: the sign of the product chooses +1 or
    // −1.
    if (2 * (r < 0 ? -r : r) >= d) q += p < 0 ? -1 : 1;
    for (int i = decimals; i < TFixed::kScale; ++i) q *= 10;
    // The check is made after scaling back, because that multiplication can leave the 64-bit
    // range.
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw std::overflow_error("数值超出范围");
    return TFixed::FromRaw(qint64(q));
}

// Text that is no number reads as 0.
TFixed Num(const QString& text) { return TFixed::ParseOr(QStringView(text).trimmed(), TFixed()); }

// A cell's number rounded to `decimals` (no number counts 0); nullopt when it lies beyond the
// money type's range, as typed or once rounded. Such a cell keeps its text; the check before
// saving names it.
std::optional<TFixed> CellNum(const QString& text, int decimals)
{
    TFixed v;
    switch (TFixed::ParseChecked(QStringView(text).trimmed(), &v)) {
    case TFixed::TParseResult::OutOfRange: return std::nullopt;
    case TFixed::TParseResult::NotNumber: return TFixed();
    case TFixed::TParseResult::Ok: break;
    }
    try {
        return v.Round(decimals);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

// `decimals` names the places shown, as the column or system setting gives them.
QString Fmt(int decimals, TFixed value) { return GeShiHuaXiaoSu(decimals, QString(), value); }

QString ProductText(const QString& name, const QString& spec)
{
    // Message head naming a product as name/spec, on lines of its own.
    return QStringLiteral("商品：\r\n") + name + QStringLiteral("/") + spec + QStringLiteral("\r\n");
}

} // namespace


TSangPinGridOptions TSangPinGridOptions::Warehouse(bool stockTake)
{
    // Warehouse vouchers carry no price or amount; the name and spec columns get the "..." button,
    // and a click on it picks a product.
    TSangPinGridOptions o;
    o.HasAmounts = false;
    o.EllipsisCaptions = {TSangPinGrid::kSpmc, TSangPinGrid::kXhgg};
    o.PickerCaptions = o.EllipsisCaptions;
    if (stockTake) {
        o.QtyCaption = QStringLiteral("损溢数量");
        o.NegativeQtyAsks = false;   // a loss is negative
        // The stock-take keeps the rest of the default options and changes only its quantity
        // caption and its messages.
        o.ZeroQtyText = QStringLiteral("行商品损溢数量为0，不需要加入盘点!");
    }
    return o;
}

TSangPinGrid::TSangPinGrid(TMyStringGrid2* grid, TCols_vo* cols, const TSangPinGridOptions& options, QObject* parent)
    : QObject(parent), fGrid(grid), fCols(cols), fOptions(options)
{
    // Tab moves between cells, and editing is on until SelectCell or SetViewMode turns it off for
    // a column or view.
    fGrid->SetOptions(fGrid->Options() | goEditing | goTabs);

    fActShanChu = new QAction(QStringLiteral("删除当前行"), fGrid);
    fActShanChu->setObjectName(QStringLiteral("actShanChuDangQianHang"));
    fActZhuiJia = new QAction(QStringLiteral("追加一行"), fGrid);
    fActZhuiJia->setObjectName(QStringLiteral("actZhuiJiaYiHang"));
    connect(fActShanChu, &QAction::triggered, this, SafeSlot(kErrSpGrid, this, &TSangPinGrid::ShanChuDangQianHang));
    connect(fActZhuiJia, &QAction::triggered, this, SafeSlot(kErrSpGrid, this, &TSangPinGrid::ZhuiJiaYiHang));
    // Starts out editable, with the two row actions in the context menu.
    SetViewMode(false);

    // the grid may outlive this helper: then it answers for itself
    const QPointer<TSangPinGrid> self(this);
    fGrid->OnGetEditStyle = [self](int c, int) {
        return self && !self->fViewMode && self->fOptions.EllipsisCaptions.contains(self->fGrid->Cells(c, 0))
                   ? esEllipsis
                   : esSimple;
    };
    fGrid->OnSelectCell = [self](int c, int) {
        if (self) SafeCall(kErrSpGrid, [&] { self->SelectCell(c); });
        return true;
    };
    fGrid->OnKeyPress = [self](QChar key) {
        if (!self) return key;
        SafeCall(kErrSpGrid, [&] { self->KeyPress(key); });
        // A null character tells the grid the key is used up.
        return key == QLatin1Char('\r') ? QChar() : key;   // Enter is always taken here
    };
    connect(fGrid, &TCustomGridMy::OnEditButtonClick, this, [this](TCustomGridMy*, int c, int r) {
        SafeCall(kErrSpGrid, [&] { EditButton(c, r); });
    });
    connect(fGrid, &TCustomGridMy::OnMouseDown, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        SafeCall(kErrSpGrid, [&] { RightClick(b, x, y); });
    });
    connect(fGrid, &TCustomGridMy::OnSetEditText, this, [this](int c, int r, const QString& v) {
        SafeCall(kErrSpGrid, [&] { EditText(c, r, v); });
    });
    // Records the cell and its text as editing begins, so RefuseNotNumber can put the old text
    // back.
    fGrid->OnGetEditText = [self](int c, int r, const QString& v) {
        if (self) {
            self->fEditCol = c;
            self->fEditRow = r;
            self->fEditBefore = v;
        }
        return v;
    };
    connect(fGrid, &TCustomGridMy::OnExit, this, [this] {
        if (!fViewMode) SafeCall(kErrSpGrid, [&] { JiSuanJinE(); });
    });
}

// ---- columns and rows

void TSangPinGrid::BuildColumns()
{
    fCols->FillStrGrdCol(fGrid);
}

int TSangPinGrid::ColOf(const QString& caption) const
{
    // Column 0 holds the product ids, so the search starts at 1. With a duplicated caption, the
    // first column wins; a missing caption gives −1.
    for (int c = 1; c < fGrid->ColCount(); ++c)
        if (fGrid->Cells(c, 0) == caption) return c;
    return -1;
}

QString TSangPinGrid::Cell(const QString& caption, int row) const
{
    const int c = ColOf(caption);
    return c < 0 ? QString() : fGrid->Cells(c, row);
}

void TSangPinGrid::SetCell(const QString& caption, int row, const QString& text)
{
    const int c = ColOf(caption);
    // Writes nothing when the column is missing, for the caption row, or for rows beyond the grid.
    if (c > 0 && row > 0 && row < fGrid->RowCount()) fGrid->SetCells(c, row, text);
}

void TSangPinGrid::LoadRowCount(const QString& iniFile, const QString& section, const QString& key)
{
    int n = DuIniInt(key, section, iniFile, 8);
    // Fewer than two rows would leave no data row under the captions, so such a stored count falls
    // back to 8.
    if (n < 2) n = 8;
    fGrid->SetRowCount(n);
}

void TSangPinGrid::SaveRowCount(const QString& iniFile, const QString& section, const QString& key) const
{
    XieIniInt(key, section, fGrid->RowCount(), iniFile);
}

void TSangPinGrid::Clear()
{
    fGrid->DelContent();
    // DelContent only touches cells, so the ids kept as objects are cleared one row at a time.
    for (int r = 1; r < fGrid->RowCount(); ++r) SetRowProductId(r, QString());
    EmitTotal();
}

void TSangPinGrid::Reformat()
{
    for (int c = 1; c < fGrid->ColCount(); ++c) {
        const int i = fCols->IndexOfCxXsm(fGrid->Cells(c, 0));
        // Only decimal columns with a set number of places are reformatted. A cell beyond the
        // range keeps its text so that the check before saving can name it.
        if (i < 0 || fCols->ColInfos.at(i).Sjlx != sjlxXs || fCols->ColInfos.at(i).XSWS < 0) continue;
        const int decimals = fCols->ColInfos.at(i).XSWS;
        for (int r = 1; r < fGrid->RowCount(); ++r) {
            const QString cell = fGrid->Cells(c, r).trimmed();
            if (cell.isEmpty()) continue;
            if (const auto v = CellNum(cell, decimals)) fGrid->SetCells(c, r, Fmt(decimals, *v));
        }
    }
    EmitTotal();
}

QString TSangPinGrid::RowProductId(int row) const
{
    return fGrid->Objects(0, row).toString();
}

void TSangPinGrid::SetRowProductId(int row, const QString& id)
{
    if (row < 1 || row >= fGrid->RowCount()) return;
    // An empty id on a row that holds none writes nothing.
    if (id.isEmpty() && !fGrid->Objects(0, row).isValid()) return;
    fGrid->SetObjects(0, row, id.isEmpty() ? QVariant() : QVariant(id));
}

// ---- amounts

QString TSangPinGrid::JiSuanJinE()
{
    const int row = fGrid->Row();
    const int col = fGrid->Col();
    if (row >= 1 && row < fGrid->RowCount() && col >= 1 && col < fGrid->ColCount()) {
        const QString cell = fGrid->Cells(col, row);
        // The current cell is trimmed, checked for a number and its row recomputed before the
        // total. Returns the formatted total, empty without amounts or when the sum leaves the
        // range.
        if (cell.trimmed() != cell) fGrid->SetCells(col, row, cell.trimmed());
        RefuseNotNumber(col, row);
        Recompute(row);
    }
    if (!fOptions.HasAmounts) return QString();
    const QString total = ZongJinE();
    if (OnTotal) OnTotal(total);
    return total;
}

void TSangPinGrid::Recompute(int row)
{
    const bool noProduct = Cell(kSpmc, row).trimmed().isEmpty();
    const int qtyCol = ColOf(fOptions.QtyCaption);
    const auto sl = CellNum(Cell(fOptions.QtyCaption, row), XtszInfo.SuLiangXiaoSu);
    if (!fOptions.HasAmounts) {
        // Without amounts, only the quantity is formatted, and it is cleared when the row names no
        // product; a quantity beyond the range keeps its text.
        if (qtyCol > 0 && (noProduct || sl))
            fGrid->SetCells(qtyCol, row, noProduct ? QString() : Fmt(XtszInfo.SuLiangXiaoSu, *sl));
        return;
    }
    if (noProduct) {
        // Amount rows without a product name are emptied entirely, their id included.
        ClearRow(row);
        return;
    }
    const auto dj = CellNum(Cell(kDj, row), XtszInfo.DanJiaXiaoSu);
    if (dj) SetCell(kDj, row, Fmt(XtszInfo.DanJiaXiaoSu, *dj));
    if (sl) SetCell(fOptions.QtyCaption, row, Fmt(XtszInfo.SuLiangXiaoSu, *sl));
    // no amount where a number, or the amount itself, is beyond the range
    const auto je = sl && dj ? Amount(*sl, *dj) : std::nullopt;
    SetCell(kJe, row, je ? Fmt(XtszInfo.JinEXiaoSu, *je) : QString());
}

std::optional<TFixed> TSangPinGrid::Amount(TFixed sl, TFixed dj)
{
    try {
        return MulRound(sl, dj, XtszInfo.JinEXiaoSu);
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

// Gives the caption of the first cell beyond the range, checked as quantity, then price, then the
// amount they make, and puts its column in `col` for focusing. An empty result means the row fits.
QString TSangPinGrid::TooLarge(int row, int& col) const
{
    const auto sl = CellNum(Cell(fOptions.QtyCaption, row), XtszInfo.SuLiangXiaoSu);
    col = ColOf(fOptions.QtyCaption);
    if (!sl) return fOptions.QtyCaption;
    if (!fOptions.HasAmounts) return QString();
    const auto dj = CellNum(Cell(kDj, row), XtszInfo.DanJiaXiaoSu);
    col = ColOf(kDj);
    if (!dj) return kDj;
    col = ColOf(kJe);
    if (!Amount(*sl, *dj)) return kJe;
    return QString();
}

QString TSangPinGrid::ZongJinE() const
{
    const auto total = Total();
    return total ? Fmt(XtszInfo.JinEXiaoSu, *total) : QString();
}

std::optional<TFixed> TSangPinGrid::Total() const
{
    // The amounts carry at most four decimals, so the 1/10000 accumulator is their exact sum.
    __int128 acc = 0;
    const int c = ColOf(kJe);
    if (c > 0)
        for (int r = 1; r < fGrid->RowCount(); ++r) acc += Num(fGrid->Cells(c, r)).Raw();
    // Sums beyond ±qint64 max give no total, so JianCaSangPin refuses the voucher.
    if (acc > std::numeric_limits<qint64>::max() || acc < -std::numeric_limits<qint64>::max()) return std::nullopt;
    return TFixed::FromRaw(qint64(acc));
}

void TSangPinGrid::ClearRow(int row)
{
    for (int c = 1; c < fGrid->ColCount(); ++c)
        if (!fGrid->Cells(c, row).isEmpty()) fGrid->SetCells(c, row, QString());
    SetRowProductId(row, QString());
}

void TSangPinGrid::EmitTotal()
{
    if (fOptions.HasAmounts && OnTotal) OnTotal(ZongJinE());
}

// ---- view mode, buttons, popup menu

void TSangPinGrid::SetViewMode(bool view)
{
    fViewMode = view;
    if (view) {
        fGrid->HideEditor();
        // Editing in view mode is switched off here; SelectCell switches it back on per column
        // once view mode ends.
        fGrid->SetOptions(fGrid->Options() & ~TGridOptions(goEditing));
        fGrid->removeAction(fActShanChu);
        fGrid->removeAction(fActZhuiJia);
        fGrid->setContextMenuPolicy(Qt::NoContextMenu);
    } else {
        fGrid->addAction(fActShanChu);
        fGrid->addAction(fActZhuiJia);
        fGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
}

bool TSangPinGrid::RefuseInView() const
{
    // Shows fOptions.ViewRefused and returns true in view mode, so the buttons do nothing.
    if (fViewMode) TiShiKuang(fOptions.ViewRefused);
    return fViewMode;
}

void TSangPinGrid::ConnectButtons(QAbstractButton* minus, QAbstractButton* plus, QAbstractButton* settings)
{
    if (minus) OnClick(minus, this, &TSangPinGrid::JianHang, kErrSpGrid);
    if (plus) OnClick(plus, this, &TSangPinGrid::JiaHang, kErrSpGrid);
    if (settings)
        connect(settings, &QAbstractButton::clicked, this, [this] { SafeCall(kErrSpGrid, [&] { LieSheZhi(); }); });
}

void TSangPinGrid::JianHang()
{
    // The grid keeps at least three rows, the caption row included.
    if (RefuseInView() || fGrid->RowCount() <= 3) return;
    fGrid->SetRowCount(fGrid->RowCount() - 1);
    EmitTotal();
}

void TSangPinGrid::JiaHang()
{
    if (RefuseInView()) return;
    fGrid->SetRowCount(fGrid->RowCount() + 1);
}

void TSangPinGrid::ZhuiJiaYiHang()
{
    // The menu commands give no message in view mode, unlike the buttons.
    if (fViewMode) return;
    fGrid->SetRowCount(fGrid->RowCount() + 1);
}

void TSangPinGrid::ShanChuDangQianHang()
{
    if (fViewMode) return;
    const int row = fGrid->Row();
    if (row < 1 || row >= fGrid->RowCount()) return;
    // When only the caption row and one data row are left, that row is emptied instead of deleted.
    if (fGrid->RowCount() > 2)
        fGrid->DeleteRow(row);
    else
        ClearRow(row);   // the grid keeps one data row
    EmitTotal();
}

bool TSangPinGrid::LieSheZhi()
{
    if (RefuseInView()) return false;
    // Saving new columns clears the grid, so the operator confirms first. The current order and
    // widths go into fCols, so the dialog starts from what is shown.
    if (!QueRenShanChu(kClearQuestion)) return false;
    fCols->SetColSortAndWidthFromStrGrd(fGrid);
    TFrmColInfoSet d;
    d.Lbzd = fCols;
    d.ShowType = Tx;
    d.ShowModal(fGrid->window());
    if (!d.HasSave) return false;
    // The grid is emptied before the columns are rebuilt, so no value is left under a caption it
    // no longer belongs to.
    Clear();
    BuildColumns();
    return true;
}

// ---- grid events

bool TSangPinGrid::ReadOnlyCol(int col) const
{
    const int i = fCols->IndexOfCxXsm(fGrid->Cells(col, 0));
    // Columns marked SFZD take no typing.
    return i >= 0 && fCols->ColInfos.at(i).SFZD;
}

void TSangPinGrid::SelectCell(int col)
{
    if (fViewMode) return;   // a viewed voucher is shown as loaded
    // Editing follows the column being entered: off for a read-only column, on for any other.
    if (ReadOnlyCol(col))
        fGrid->SetOptions(fGrid->Options() & ~TGridOptions(goEditing));
    else
        fGrid->SetOptions(fGrid->Options() | goEditing);
    JiSuanJinE();   // the row being left
}

void TSangPinGrid::KeyPress(QChar key)
{
    // Any key but Enter queues OnTyping, so it runs once this key event is finished.
    if (key != QLatin1Char('\r')) {
        if (OnTyping)
            QMetaObject::invokeMethod(
                this, [this] { SafeCall(kErrSpGrid, [&] { if (OnTyping) OnTyping(); }); }, Qt::QueuedConnection);
        return;
    }
    const int row = fGrid->Row();
    const int col = fGrid->Col();
    // Enter in an empty picker column opens the product picker when EnterPicks is set, instead of
    // moving on.
    if (!fViewMode && fOptions.EnterPicks && fOptions.PickerCaptions.contains(fGrid->Cells(col, 0)) &&
        fGrid->Cells(col, row).trimmed().isEmpty()) {
        if (OnPickProduct) OnPickProduct(row);
        return;
    }
    NextCell();
}

void TSangPinGrid::NextCell()
{
    int c = fGrid->Col() + 1;
    int r = fGrid->Row();
    // the cost is only read: Enter passes over it
    const auto cost = [&](int col) {
        const int i = fCols->IndexOfCxXsm(fGrid->Cells(col, 0));
        return i >= 0 && IsCostField(fCols->ColInfos.at(i).DbZdm);
    };
    while (c < fGrid->ColCount() && cost(c)) ++c;
    if (c >= fGrid->ColCount()) {
        c = 1;
        ++r;
    }
    if (r >= fGrid->RowCount()) {
        if (fViewMode) return;
        fGrid->SetRowCount(r + 1);   // Enter past the last cell: a new row
    }
    fGrid->FocusCell(c, r);
}

void TSangPinGrid::EditButton(int col, int row)
{
    if (fViewMode) return;
    const QString caption = fGrid->Cells(col, 0);
    // Picker columns open the product picker; any other button column goes to OnEditButton with
    // its caption.
    if (fOptions.PickerCaptions.contains(caption)) {
        if (OnPickProduct) OnPickProduct(row);
    } else if (OnEditButton) {
        OnEditButton(caption, row);
    }
}

void TSangPinGrid::RightClick(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::RightButton) return;
    int c = -1;
    int r = -1;
    fGrid->MouseToCell(x, y, c, r);
    // Focus moves to the right-clicked cell, so "删除当前行" acts on the row clicked.
    if (c >= 1 && r >= 1) fGrid->FocusCell(c, r);
}

bool TSangPinGrid::NumberCol(int col) const
{
    const int i = fCols->IndexOfCxXsm(fGrid->Cells(col, 0));
    return i >= 0 && fCols->ColInfos.at(i).Sjlx == sjlxXs && !fCols->ColInfos.at(i).SFZD;
}

void TSangPinGrid::RefuseNotNumber(int col, int row)
{
    // Only the cell whose editing was recorded in OnGetEditText is checked, and only decimal
    // columns that take typing.
    if (fViewMode || col != fEditCol || row != fEditRow || !NumberCol(col)) return;
    const QString text = fGrid->Cells(col, row).trimmed();
    TFixed v;
    // Empty text and numbers beyond the range pass here; TooLarge names the latter before saving.
    if (text.isEmpty() || TFixed::ParseChecked(text, &v) != TFixed::TParseResult::NotNumber) return;
    fGrid->SetCells(col, row, fEditBefore);
    TiShiKuang(kNotNumber);
}

int TSangPinGrid::FirstNegativeRow() const
{
    // Returns the first row, counted from 1, with a product and a negative quantity, or 0 when
    // there is none or the options do not ask.
    if (!fOptions.NegativeQtyAsks || fOptions.QtyCaption.isEmpty()) return 0;
    for (int r = 1; r < fGrid->RowCount(); ++r) {
        if (Cell(kSpmc, r).trimmed().isEmpty()) continue;
        TFixed v;
        if (TFixed::ParseChecked(QStringView(Cell(fOptions.QtyCaption, r)).trimmed(), &v) == TFixed::TParseResult::Ok &&
            v < TFixed())
            return r;
    }
    return 0;
}

void TSangPinGrid::EditText(int col, int row, const QString&)
{
    // A typed name no longer belongs to the picked product, so the row's id is dropped and
    // JianCaSangPin matches it by name and spec.
    if (fGrid->Cells(col, 0) == kSpmc) SetRowProductId(row, QString());
}

// ---- products

void TSangPinGrid::FillFromProduct(int row, TClientDataSet& product, const TCols_vo& productCols,
                                   const QString& presetPriceField)
{
    if (row < 1 || row >= fGrid->RowCount()) return;
    for (const TColInfo_vo& ci : productCols.ColInfos) {
        const int c = ColOf(ci.CxXsm);
        if (c < 1) continue;
        TField f = product.FindField(ci.DbZdm);
        if (!f.IsValid()) continue;
        const bool decimal = ci.Sjlx == sjlxXs && ci.XSWS >= 0;
        // Product columns whose caption the grid lacks, or whose field the product lacks, are
        // skipped.
        fGrid->SetCells(c, row, decimal ? Fmt(ci.XSWS, Num(f.AsString())) : f.AsString());
    }
    if (fOptions.HasAmounts && ColOf(kDj) > 0) {
        // A preset price field sets the price first, and GetLastJiaGe, when set, writes over it.
        if (!presetPriceField.isEmpty()) {
            TField f = product.FindField(presetPriceField);
            SetCell(kDj, row, Fmt(XtszInfo.DanJiaXiaoSu, f.IsValid() ? Num(f.AsString()) : TFixed()));
        }
        if (GetLastJiaGe) SetCell(kDj, row, Fmt(XtszInfo.DanJiaXiaoSu, GetLastJiaGe(row)));
    }
    TField id = product.FindField(QStringLiteral("ID"));
    SetRowProductId(row, id.IsValid() ? id.AsString() : QString());
    const int qtyCol = ColOf(fOptions.QtyCaption);
    // The cursor is left on the quantity for typing.
    if (qtyCol > 0) fGrid->FocusCell(qtyCol, row);
    fGrid->setFocus();
}

void TSangPinGrid::SaoMa(int row, TClientDataSet& product, const TCols_vo& productCols,
                         const QString& presetPriceField, bool accumulate)
{
    if (row < 1 || row >= fGrid->RowCount()) return;
    fGrid->HideEditor();   // the code typed must not come back over the product
    const TField idField = product.FindField(QStringLiteral("ID"));
    const QString id = idField.IsValid() ? idField.AsString() : QString();
    const int qtyCol = ColOf(fOptions.QtyCaption);
    int line = 0;
    // When accumulating, another row with the same id and a name gets the scan instead of the
    // scanned row.
    if (accumulate && !id.isEmpty())
        for (int r = 1; r < fGrid->RowCount() && line == 0; ++r)
            if (r != row && RowProductId(r) == id && !Cell(kSpmc, r).trimmed().isEmpty()) line = r;
    // For example, a scan in row 3 of the product already in row 1 empties row 3 and raises row
    // 1's quantity by one; a quantity beyond the range is left unchanged.
    if (line > 0) {
        ClearRow(row);
        const auto sl = CellNum(Cell(fOptions.QtyCaption, line), XtszInfo.SuLiangXiaoSu);
        if (qtyCol > 0 && sl)
            fGrid->SetCells(qtyCol, line, Fmt(XtszInfo.SuLiangXiaoSu, *sl + TFixed::FromInt(1)));
        Recompute(line);
    } else {
        FillFromProduct(row, product, productCols, presetPriceField);
        if (qtyCol > 0) fGrid->SetCells(qtyCol, row, Fmt(XtszInfo.SuLiangXiaoSu, TFixed::FromInt(1)));
        Recompute(row);
        line = row;
    }
    EmitTotal();
    // the next scan goes into the first empty row below the products
    int next = line == row ? row + 1 : row;
    while (next < fGrid->RowCount() && !Cell(kSpmc, next).trimmed().isEmpty()) ++next;
    if (next >= fGrid->RowCount()) fGrid->SetRowCount(next + 1);
    fGrid->FocusCell(ColOf(kSpmc), next);
    fGrid->setFocus();
}

bool TSangPinGrid::JianCaSangPin(QStringList& ids)
{
    ids.clear();
    struct TRow {
        int GridRow;
        QString Name, Spec, Unit;
    };
    QVector<TRow> rows;
    QStringList queries;
    // Rows without a name are skipped. Each named row must fit the range and have a quantity other
    // than 0; the first failure focuses its cell and stops the check.
    for (int r = 1; r < fGrid->RowCount(); ++r) {
        const QString name = Cell(kSpmc, r).trimmed();
        if (name.isEmpty()) continue;
        int col = -1;
        if (const QString what = TooLarge(r, col); !what.isEmpty()) {
            if (col > 0) fGrid->FocusCell(col, r);
            TiShiKuang(QStringLiteral("第") + QString::number(r) + QStringLiteral("行") + what + QStringLiteral("太大!"));
            return false;
        }
        if (Num(Cell(fOptions.QtyCaption, r)).IsZero()) {
            TiShiKuang(QStringLiteral("第") + QString::number(r) + fOptions.ZeroQtyText);
            return false;
        }
        const TRow row{r, name, Cell(kXhgg, r).trimmed(), Cell(kDw, r).trimmed()};
        rows.append(row);
        // One lookup per row, by name and spec, all sent in a single dmGetSj2 call; the answers
        // come back in the same order as the queries.
        queries << QStringLiteral("select id, spmc, xhgg, dw from spzl where spmc = ") + QuotedStr(row.Name) +
                       QStringLiteral(" and xhgg = ") + QuotedStr(row.Spec);
    }
    if (rows.isEmpty()) {
        TiShiKuang(QStringLiteral("至少有一个商品条目！"));
        return false;
    }
    if (fOptions.HasAmounts && !Total()) {
        TiShiKuang(QStringLiteral("单据金额太大!"));
        return false;
    }
    QStringList data;
    if (!Dm1 || !Dm1->dmGetSj2(queries, data, kQxWuXu) || data.size() != queries.size()) {
        TiShiKuang(QStringLiteral("检查商品资料情况时失败！"));
        return false;
    }
    const QString stamp = TClock::Now().toString(QStringLiteral("yyyyMMddhhmmss"));
    QStringList found;
    QStringList inserts;
    QStringList syncQueries;
    for (int i = 0; i < rows.size(); ++i) {
        const TRow& row = rows.at(i);
        TClientDataSet cds;
        cds.SetXmlData(data.at(i));
        // the product meant: the only match, or the one the row was filled from
        const QString rowId = RowProductId(row.GridRow);
        QString id;
        QString unit;
        for (cds.First(); !cds.Eof(); cds.Next()) {
            const QString candidate = cds.FieldByName(QStringLiteral("id")).AsString();
            // A single match is taken as it is; among several, only the one the row was filled
            // from counts.
            if (cds.RecordCount() == 1 || candidate == rowId) {
                id = candidate;
                unit = cds.FieldByName(QStringLiteral("dw")).AsString();
                break;
            }
        }
        if (!id.isEmpty()) {
            // A wrong unit only warns: the product's id is still used, and the grid cell keeps its
            // text.
            if (unit != row.Unit)
                TiShiKuang(ProductText(row.Name, row.Spec) + QStringLiteral("计量单位错误，将自动使用正确的计量单位！"));
            found << id;
            continue;
        }
        if (cds.RecordCount() > 1) {
            TiShiKuang(ProductText(row.Name, row.Spec) +
                       QStringLiteral("在商品资料中有多条同名同规格的记录，请用“...”按钮选择。"));
            return false;
        }
        if (!QueRenKuang(ProductText(row.Name, row.Spec) + QStringLiteral("在商品资料中不存在，要增加该商品吗？")))
            return false;
        // New ids are the timestamp plus the row's three-digit index, so the eighth row gets a
        // suffix of 007.
        id = stamp + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        inserts << QStringLiteral("insert into spzl(id, spmc, xhgg, dw) values (") + QuotedStr(id) + QStringLiteral(",") +
                       QuotedStr(row.Name) + QStringLiteral(",") + QuotedStr(row.Spec) + QStringLiteral(",") +
                       QuotedStr(row.Unit) + QStringLiteral(")");
        syncQueries << QStringLiteral("select * from spzl where id = ") + QuotedStr(id);
        found << id;
    }
    if (!inserts.isEmpty()) {
        TCommandInfo cmd;
        cmd.MessageID = kCmdRecordAdded;
        cmd.Par1 = QStringLiteral("spzl");
        cmd.CtrlFormHandle = FormHandle;
        QString message;
        // All inserts run in one dmExcSql call with their reread queries and a record-added
        // command for spzl; any failure leaves the grid's ids untouched.
        if (!Dm1->dmExcSql(inserts, QVariant(syncQueries), message, cmd, kQxSangPinTj)) {
            TiShiKuang(QStringLiteral("添加商品资料失败！") + message);
            return false;
        }
    }
    // `ids` lines up with the named rows in grid order, and each of those rows now holds its
    // product id.
    for (int i = 0; i < rows.size(); ++i) SetRowProductId(rows.at(i).GridRow, found.at(i));
    ids = found;
    return true;
}
