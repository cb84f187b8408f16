// TSangPinGrid: the product grid of the voucher windows. It sits on the window's TMyStringGrid2
// and its detail column list and does everything that only concerns the grid: columns, row
// count kept in the settings, amounts and total, the "-", "+", ">" buttons and the popup menu,
// view mode, Enter, filling a row from a product and the product check before saving.
// The window keeps what needs the rest of the window (pickers, hints, price sources) and hands
// it in through the callbacks.
//
// A window uses it like this:
//   sp = new TSangPinGrid(StrGrd1, &Cbzd, options, this);   // Warehouse(...) for stock windows
//   sp->FormHandle = Handle(); sp->OnPickProduct = ...; sp->OnTotal = ...; sp->GetLastJiaGe = ...;
//   ChuShiUi:   sp->LoadRowCount(fIniFile, sName); sp->BuildColumns(); sp->ConnectButtons(btn8, btn9, btn10);
//   view mode:  sp->SetViewMode(true);
//   product chosen (picker or hint): sp->FillFromProduct(row, cds, SpZd, "sj" or "jj");
//   BeforeSaveCheck: sp->JiSuanJinE(); ... sp->JianCaSangPin(SpIdS);
//   DelSelfText: sp->Clear();   closing: Cbzd.SetColSortAndWidthFromStrGrd(StrGrd1); sp->SaveRowCount(fIniFile, sName);
#pragma once
#include "core/Fixed.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
class TClientDataSet;
class TCols_vo;
class TMyStringGrid2;

// What differs between the windows that use the grid.
struct TSangPinGridOptions {
    // Quantity column: "数量", the stock-take "损溢数量".
    QString QtyCaption = QStringLiteral("数量");
    // Trade windows: "单价", "金额" and the voucher total. Warehouse windows: quantity only, and
    // a row without a product loses only its quantity.
    bool HasAmounts = true;
    // Columns with an ellipsis button.
    QStringList EllipsisCaptions{QStringLiteral("商品名称"), QStringLiteral("单价")};
    // Columns whose ellipsis asks for the product picker.
    QStringList PickerCaptions{QStringLiteral("商品名称")};
    // Enter on an empty picker cell asks for it too (a menu to choose from, never a first row
    // taken for the operator); otherwise Enter only moves on.
    bool EnterPicks = false;
    // A negative quantity is asked about before saving; not where a negative is ordinary (the
    // stock-take's signed difference).
    bool NegativeQtyAsks = true;
    // Product check: text after "第" + row number for a row whose quantity is 0.
    QString ZeroQtyText = QStringLiteral("行商品数量不能为0!");
    // What "-", "+" and ">" say in view mode.
    QString ViewRefused = QStringLiteral("在查看单据时，不支持该操作！");

    // The three warehouse vouchers; `stockTake` for the stock-take.
    static TSangPinGridOptions Warehouse(bool stockTake);
};

class TSangPinGrid : public QObject {
    Q_OBJECT
public:
    inline static const QString kSpmc = QStringLiteral("商品名称");
    inline static const QString kXhgg = QStringLiteral("型号规格");
    inline static const QString kDw = QStringLiteral("单位");
    inline static const QString kDj = QStringLiteral("单价");
    inline static const QString kJe = QStringLiteral("金额");
    inline static const QString kBz = QStringLiteral("备注");
    inline static const QString kRowCountKey = QStringLiteral("StrGrd1RowCount");
    inline static const QString kViewRefused = TSangPinGridOptions().ViewRefused;
    inline static const QString kClearQuestion = QStringLiteral("注意，执行此操作，将会清空表格内的数据！！！");

    // Neither the grid nor the column list is owned; both must outlive the helper.
    TSangPinGrid(TMyStringGrid2* grid, TCols_vo* cols, const TSangPinGridOptions& options = {},
                 QObject* parent = nullptr);

    TMyStringGrid2* Grid() const { return fGrid; }
    TCols_vo* Cols() const { return fCols; }
    const TSangPinGridOptions& Options() const { return fOptions; }

    // ---- callbacks the window supplies (all optional)
    // The product picker is wanted for `row` (Enter on an empty picker cell, or its ellipsis).
    std::function<void(int row)> OnPickProduct;
    // Ellipsis of any other column (e.g. "单价": reference prices).
    std::function<void(const QString& caption, int row)> OnEditButton;
    // A key other than Enter was typed in the grid (the window offers its product hint).
    std::function<void()> OnTyping;
    // The voucher total changed (text with the amount decimals, for "单据金额").
    std::function<void(const QString& total)> OnTotal;
    // Automatic unit price of a row just filled from a product; its "单价" holds the preset price.
    std::function<TFixed(int row)> GetLastJiaGe;

    // Window id written into the command records of the product check's additions.
    int FormHandle = 0;

    // ---- columns and rows
    // Rebuilds the grid's columns from the column list.
    void BuildColumns();
    // Grid column with this caption in row 0, -1 when none.
    int ColOf(const QString& caption) const;
    QString Cell(const QString& caption, int row) const;
    void SetCell(const QString& caption, int row, const QString& text);
    // Rows from key `key` of section `section` (default 8, below 2 gives 8); and back.
    void LoadRowCount(const QString& iniFile, const QString& section, const QString& key = kRowCountKey);
    void SaveRowCount(const QString& iniFile, const QString& section, const QString& key = kRowCountKey) const;
    // Empties every data cell and every row's product id; recomputes the total.
    void Clear();
    // Rewrites every number with its column's decimals (after the decimals were changed).
    void Reformat();

    // Product id of a row filled from a product record; empty when typed by hand.
    QString RowProductId(int row) const;
    void SetRowProductId(int row, const QString& id);

    // ---- amounts
    // Recomputes the current row (trimmed current cell, price, quantity, amount; a row without
    // a product is cleared) and, with amounts, the total. Returns the total text ("" without).
    QString JiSuanJinE();
    // The total of "金额" over all rows, with the amount decimals; empty beyond the range.
    QString ZongJinE() const;

    // ---- view mode: editing off, popup removed, the buttons refuse
    void SetViewMode(bool view);
    bool ViewMode() const { return fViewMode; }

    // ---- buttons and popup menu
    // Wires the window's "-", "+" and ">" buttons (any may be nullptr).
    void ConnectButtons(QAbstractButton* minus, QAbstractButton* plus, QAbstractButton* settings);
    void JianHang();        // "-": removes the last row when there are more than 3
    void JiaHang();         // "+": appends a row
    void ZhuiJiaYiHang();   // popup "追加一行"
    void ShanChuDangQianHang();   // popup "删除当前行": rows below move up
    // ">": asks, opens the column settings dialog on the column list, and when it was saved
    // empties the grid and rebuilds the columns. True when the columns changed.
    bool LieSheZhi();
    QAction* ActShanChu() const { return fActShanChu; }
    QAction* ActZhuiJia() const { return fActZhuiJia; }

    // ---- products
    // Copies every field of the product's current record whose caption in `productCols` is also
    // a grid caption into `row`, sets "单价" to `presetPriceField` (empty: none) and then to
    // GetLastJiaGe, keeps the product's "ID" as the row's product id and moves to the quantity.
    void FillFromProduct(int row, TClientDataSet& product, const TCols_vo& productCols,
                         const QString& presetPriceField);

    // A scanned product for `row` (whose name cell holds the code): with `accumulate`, a line of
    // the same product gets 1 more and `row` is emptied; otherwise `row` is filled as by
    // FillFromProduct with quantity 1. The name cell of the next empty row is focused for the
    // next scan (a row is added past the last).
    void SaoMa(int row, TClientDataSet& product, const TCols_vo& productCols, const QString& presetPriceField,
               bool accumulate);

    // The first row with a product and a negative quantity, 0 when none (or not asked about).
    int FirstNegativeRow() const;

    inline static const QString kNotNumber = QStringLiteral("输入的不是数字！");

    // Before saving: every row with a product name must have a quantity and a product of that
    // name and model, and no number (nor amount, nor total) beyond the money type's range
    // ("第N行数量太大!", the cell focused); missing products may be added. `ids` gets one id per counted
    // row in grid order. False after the message has been shown.
    bool JianCaSangPin(QStringList& ids);

private:
    // The row being left is summed; the column decides whether its cells are edited.
    void SelectCell(int col);
    // Enter moves on (or picks a product); other keys offer the hint.
    void KeyPress(QChar key);
    void EditButton(int col, int row);
    void RightClick(Qt::MouseButton button, int x, int y);
    void EditText(int col, int row, const QString& value);
    // A number column whose text the operator typed is no number: the text it had before comes
    // back, and the operator is told.
    void RefuseNotNumber(int col, int row);
    bool NumberCol(int col) const;
    bool RefuseInView() const;
    bool ReadOnlyCol(int col) const;
    void NextCell();
    void Recompute(int row);
    // Quantity × price rounded to the amount decimals; nullopt beyond the range.
    static std::optional<TFixed> Amount(TFixed sl, TFixed dj);
    // Caption of the first number of `row` beyond the range (the amount: the product), its
    // column in `col`; empty when none.
    QString TooLarge(int row, int& col) const;
    std::optional<TFixed> Total() const;
    void ClearRow(int row);
    void EmitTotal();

    TMyStringGrid2* fGrid;
    TCols_vo* fCols;
    TSangPinGridOptions fOptions;
    QAction* fActShanChu = nullptr;
    QAction* fActZhuiJia = nullptr;
    bool fViewMode = false;
    // The cell the editor was last put on and the text it had then.
    int fEditCol = -1;
    int fEditRow = -1;
    QString fEditBefore;
};
