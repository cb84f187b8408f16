/*
 * A dialog that edits a TCols_vo column list in place. FormShow sets the texts for display (Xs) or
 * fill (Tx) mode, reorders the list and fills a four-column grid with one row per editable column,
 * each row holding its column's list index as the caption cell's object. The move, alignment and
 * mode buttons change only the grid. Only btnSaveClick rewrites the list: it rebuilds ColInfos
 * from the rows, appends the columns without a row, sets the locked-column count and closes with
 * result 1. Cancel closes without touching the list.
 */
#include "grid/ColInfoSet.h"

#include "core/Dialogs.h"
#include "core/SafeCall.h"
#include "ui/UiHelpers.h"
#include "report/Cols.h"
#include "grid/MyStringGrid2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr qint64 kErrColInfoSet = ErrNo::kColumnSettings;

// Grid columns: 0 row number, 1 caption, 2 alignment, 3 display or fill mode.
constexpr int kColCaption = 1;
constexpr int kColAlign = 2;
constexpr int kColMode = 3;

// The index in this list is the Dqfs value; for example, Dqfs 1 shows 右对齐.
const QStringList kAligns{QStringLiteral("左对齐"), QStringLiteral("右对齐"), QStringLiteral("中间对齐")};
// Texts of modes 0, 1, 2; mode 3 columns get no row.
const QStringList kXsTexts{QStringLiteral("显示"), QStringLiteral("隐藏"), QStringLiteral("必显")};
const QStringList kTxTexts{QStringLiteral("填写"), QStringLiteral("不填"), QStringLiteral("必填")};
const QString kNoRow = QStringLiteral("没有选择的列！");

} // namespace

TFrmColInfoSet::TFrmColInfoSet(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmColInfoSet"));
    setWindowTitle(QStringLiteral("列设置"));
    SetSizeable(false);

    auto* root = new QVBoxLayout(this);
    pnlTitle = new QLabel(QStringLiteral("列显示设置"), this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; padding: 6px;"));
    root->addWidget(pnlTitle);

    auto* body = new QHBoxLayout();
    StrGrd1 = new TMyStringGrid(this);
    StrGrd1->setObjectName(QStringLiteral("StrGrd1"));
    StrGrd1->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect | goTabs);
    StrGrd1->SetDefaultRowHeight(22);
    StrGrd1->SetColCount(4);
    StrGrd1->SetRowCount(1);
    const int widths[] = {25, 105, 70, 70};
    for (int c = 0; c < 4; ++c) StrGrd1->SetColWidths(c, widths[c]);
    StrGrd1->SetCells(0, 0, QStringLiteral("序号"));
    StrGrd1->SetCells(kColCaption, 0, QStringLiteral("列名"));
    StrGrd1->SetCells(kColAlign, 0, QStringLiteral("对齐方式"));
    // as wide as its columns and a scroll bar
    StrGrd1->setFixedWidth(25 + 105 + 70 + 70 + 2 * StrGrd1->frameWidth() +
                           StrGrd1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, StrGrd1));
    StrGrd1->setMinimumHeight(320);
    body->addWidget(StrGrd1);

    auto* buttons = new QVBoxLayout();
    // Creates the button, stores it in the given member and adds it to the right-hand column in
    // call order.
    const auto button = [&](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(btnUp, "btnUp", QStringLiteral("向上移动"));
    button(btnDown, "btnDown", QStringLiteral("向下移动"));
    button(btnDqfs, "btnDqfs", QStringLiteral("切换对齐方式"));
    button(btnFs, "btnFs", QStringLiteral("切换是否显示"));
    buttons->addSpacing(12);
    lblSuoDinLieSu = new QLabel(QStringLiteral("左侧锁定列"), this);
    lblSuoDinLieSu->setObjectName(QStringLiteral("lblSuoDinLieSu"));
    buttons->addWidget(lblSuoDinLieSu);
    SpnSuoDinLieSu = new QSpinBox(this);
    SpnSuoDinLieSu->setObjectName(QStringLiteral("SpnSuoDinLieSu"));
    // At most four columns can be locked at the left.
    SpnSuoDinLieSu->setRange(0, 4);
    buttons->addWidget(SpnSuoDinLieSu);
    buttons->addStretch();
    button(btnSave, "btnSave", QStringLiteral("保存当前设置"));
    button(btnCancel, "btnCancel", QStringLiteral("取消不作保存"));
    body->addLayout(buttons);
    root->addLayout(body, 1);
    resize(420, 420);

    OnClick(btnUp, this, &TFrmColInfoSet::btnUpClick, kErrColInfoSet);
    OnClick(btnDown, this, &TFrmColInfoSet::btnDownClick, kErrColInfoSet);
    OnClick(btnDqfs, this, &TFrmColInfoSet::btnDqfsClick, kErrColInfoSet);
    OnClick(btnFs, this, &TFrmColInfoSet::btnFsClick, kErrColInfoSet);
    OnClick(btnSave, this, &TFrmColInfoSet::btnSaveClick, kErrColInfoSet);
    connect(btnCancel, &QPushButton::clicked, this, [this] { Close(); });
}

void TFrmColInfoSet::FormShow()
{
    TFrmBase::FormShow();
    // The header, the button text and the locked-column controls follow ShowType, which the caller
    // sets before the form is shown.
    const bool xs = ShowType == Xs;
    StrGrd1->SetCells(kColMode, 0, xs ? QStringLiteral("是否显示") : QStringLiteral("是否填写"));
    btnFs->setText(xs ? QStringLiteral("切换是否显示") : QStringLiteral("切换是否填写"));
    lblSuoDinLieSu->setVisible(xs);
    SpnSuoDinLieSu->setVisible(xs);
    // Without a list, the grid keeps only its header.
    if (!Lbzd) return;
    // The list is reordered before the rows are built, so the rows and their stored indexes follow
    // its new order.
    Lbzd->SetSortByXh();
    SpnSuoDinLieSu->setValue(Lbzd->SuoDinLieSu());
    FillGrid();
}

// One row per column the operator may see; the row remembers its column's index in the list.
void TFrmColInfoSet::FillGrid()
{
    const bool xs = ShowType == Xs;
    // Back to the header row only, so a refill never doubles rows.
    StrGrd1->SetRowCount(1);
    for (int i = 0; i < Lbzd->ColInfos.size(); ++i) {
        const TColInfo_vo& c = Lbzd->ColInfos[i];
        // The mode is XSFS for display and TXfs for fill. A column whose mode is 3 gets no row and
        // keeps its settings on save.
        const int mode = xs ? int(c.XSFS) : int(c.TXfs);
        if (mode == 3) continue;   // hidden or never entered for good
        const int r = StrGrd1->RowCount();
        StrGrd1->SetRowCount(r + 1);
        // The row number shown equals the grid row, since rows are appended one by one.
        StrGrd1->SetCells(0, r, QString::number(r));
        StrGrd1->SetCells(kColCaption, r, c.CxXsm);
        // The list index, not the caption, ties the row to its column.
        StrGrd1->SetObjects(kColCaption, r, i);
        // An out-of-range Dqfs gives an empty alignment cell, which save then leaves unchanged.
        StrGrd1->SetCells(kColAlign, r, kAligns.value(c.Dqfs));
        StrGrd1->SetCells(kColMode, r, (xs ? kXsTexts : kTxTexts).value(mode));
    }
    if (StrGrd1->RowCount() > 1) StrGrd1->FocusCell(kColCaption, 1);
}

bool TFrmColInfoSet::HasSelectedRow() const
{
    const int r = StrGrd1->Row();
    // Row 0 is the header, so a selection counts only from row 1, and only when at least one data
    // row exists.
    return StrGrd1->RowCount() > 1 && r >= 1 && r < StrGrd1->RowCount();
}

// Exchanges the texts (and column references) of two data rows; the row numbers stay in place.
void TFrmColInfoSet::SwapRows(int a, int b)
{
    // Cells 1 to 3 move together with their objects, so the list index travels with its caption.
    for (int c = kColCaption; c <= kColMode; ++c) {
        const QString s = StrGrd1->Cells(c, a);
        const QVariant o = StrGrd1->Objects(c, a);
        StrGrd1->SetCells(c, a, StrGrd1->Cells(c, b));
        StrGrd1->SetObjects(c, a, StrGrd1->Objects(c, b));
        StrGrd1->SetCells(c, b, s);
        StrGrd1->SetObjects(c, b, o);
    }
    StrGrd1->SetCells(0, a, QString::number(a));
    StrGrd1->SetCells(0, b, QString::number(b));
}

void TFrmColInfoSet::btnUpClick()
{
    if (!HasSelectedRow()) return;
    const int r = StrGrd1->Row();
    // The first data row cannot move up into the header.
    if (r <= 1) return;
    SwapRows(r, r - 1);
    StrGrd1->FocusCell(StrGrd1->Col(), r - 1);
}

void TFrmColInfoSet::btnDownClick()
{
    if (!HasSelectedRow()) return;
    const int r = StrGrd1->Row();
    // The last row cannot move down.
    if (r >= StrGrd1->RowCount() - 1) return;
    SwapRows(r, r + 1);
    StrGrd1->FocusCell(StrGrd1->Col(), r + 1);
}

void TFrmColInfoSet::btnDqfsClick()
{
    if (!HasSelectedRow()) {
        TiShiKuang(kNoRow);
        return;
    }
    const int r = StrGrd1->Row();
    // Cycles left, right, centre and back. An unknown text gives indexOf -1, and (-1+1) % 3 = 0
    // makes it left.
    const int a = kAligns.indexOf(StrGrd1->Cells(kColAlign, r));
    StrGrd1->SetCells(kColAlign, r, kAligns[(a + 1) % kAligns.size()]);
}

void TFrmColInfoSet::btnFsClick()
{
    if (!HasSelectedRow()) {
        TiShiKuang(kNoRow);
        return;
    }
    const int r = StrGrd1->Row();
    const QStringList& texts = ShowType == Xs ? kXsTexts : kTxTexts;
    const QString s = StrGrd1->Cells(kColMode, r);
    // Only the first two modes toggle, such as 显示 and 隐藏; the third (必显 or 必填) is fixed and only
    // explained to the operator.
    if (s == texts[0]) {
        StrGrd1->SetCells(kColMode, r, texts[1]);
    } else if (s == texts[1]) {
        StrGrd1->SetCells(kColMode, r, texts[0]);
    } else {
        TiShiKuang(ShowType == Xs ? QStringLiteral("该列为“必显”或者“必隐”列不能更改显示方式！")
                                  : QStringLiteral("该列为“必填”或者“必不填”列不能更改显示方式！"));
    }
}

// The new column array: the grid's rows from the top, then every column without a row in its
// previous order. Each column goes in exactly once, so none is lost or doubled even when two
// columns share a caption.
void TFrmColInfoSet::btnSaveClick()
{
    if (!Lbzd) return;
    const QVector<TColInfo_vo>& old = Lbzd->ColInfos;
    QVector<TColInfo_vo> cols;
    cols.reserve(old.size());
    QVector<bool> placed(old.size(), false);
    const bool xs = ShowType == Xs;
    for (int r = 1; r < StrGrd1->RowCount(); ++r) {
        bool ok = false;
        // Falls back to a caption lookup when the stored index is missing or out of range. A
        // caption matching no column skips the row.
        int i = StrGrd1->Objects(kColCaption, r).toInt(&ok);
        if (!ok || i < 0 || i >= old.size()) i = Lbzd->IndexOfCxXsm(StrGrd1->Cells(kColCaption, r));
        // A column already placed is skipped, so it cannot appear twice.
        if (i < 0 || placed[i]) continue;
        placed[i] = true;
        TColInfo_vo c = old[i];
        const int a = kAligns.indexOf(StrGrd1->Cells(kColAlign, r));
        // An alignment text not in kAligns keeps the column's old Dqfs.
        if (a >= 0) c.Dqfs = quint8(a);
        const QString mode = StrGrd1->Cells(kColMode, r);
        // Only a switchable mode changes, so a fixed one such as 必显 keeps its value whatever the
        // cell says. Any text other than the first choice is taken as the second.
        if (xs && (c.XSFS == lxsXianShi || c.XSFS == lxsYinCang))
            c.XSFS = mode == kXsTexts[0] ? lxsXianShi : lxsYinCang;
        if (!xs && (c.TXfs == ltxTianXie || c.TXfs == ltxBuTian))
            c.TXfs = mode == kTxTexts[0] ? ltxTianXie : ltxBuTian;
        cols << c;
    }
    // Here the mode 3 columns, and any row whose index and caption both failed, follow in their
    // old order.
    for (int i = 0; i < old.size(); ++i)
        if (!placed[i]) cols << old[i];
    Lbzd->ColInfos = cols;
    Lbzd->SetSuoDinLieSu(SpnSuoDinLieSu->value());
    HasSave = true;
    // HasSave tells the caller the list changed; modal result 1 closes the dialog.
    SetModalResult(1);
}
