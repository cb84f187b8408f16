/*
 * Edits the sort settings of the caller's column list `Lbzd`, which must be set before the dialog
 * is shown. FormShow copies SortType into the two radio buttons, lists every column whose XSFS is
 * not lxsBiYin, and turns SortFields/SortValues into grid rows. Grid row 0 holds the titles and
 * sort rows start at row 1; each row keeps its field name in Objects(0, r), and with no sort row a
 * blank row 1 stays as a placeholder. The add, remove and move buttons edit those rows, and
 * btnSaveClick writes all three settings back together, then sets HadSave and modal result 1.
 */
#include "grid/PaiXuSeZhi.h"

#include "core/Dialogs.h"
#include "core/SafeCall.h"
#include "ui/UiHelpers.h"
#include "ui/MainHost.h"
#include "report/Cols.h"
#include "grid/MyStringGrid2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Every handler below is wrapped with this number, through SafeCall directly or through OnClick.
constexpr qint64 kErrPaiXu = ErrNo::kSortSettings;
constexpr int kDialogWidth = 480;

// Column 1 shows these texts, and btnSaveClick maps them to SQL: kSheng becomes "asc" and any
// other text becomes "desc".
const QString kSheng = QStringLiteral("升");
const QString kJiang = QStringLiteral("降");

// Builds the grey, word-wrapped explanation placed under a radio button, indented 22 px.
QLabel* Note(const QString& text, const char* name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #555; padding-left: 22px;"));
    return l;
}

} // namespace

TFrmPaiXuSeZhi::TFrmPaiXuSeZhi(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPaiXuSeZhi"));
    setWindowTitle(QStringLiteral("排序设置"));
    SetSizeable(false);

    auto* root = new QVBoxLayout(this);
    lblTitle = new QLabel(QStringLiteral("排序设置"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; padding: 6px;"));
    root->addWidget(lblTitle);

    rbDanLie = new QRadioButton(QStringLiteral("单列排序"), this);
    rbDanLie->setObjectName(QStringLiteral("rbDanLie"));
    root->addWidget(rbDanLie);
    lblDanLie = Note(QStringLiteral("选择此排序方式时，只需要在列标题上点击，就会根据所点击的列进行排序。"), "lblDanLie", this);
    root->addWidget(lblDanLie);
    rbDuoLie = new QRadioButton(QStringLiteral("多列排序"), this);
    rbDuoLie->setObjectName(QStringLiteral("rbDuoLie"));
    root->addWidget(rbDuoLie);
    lblDuoLie = Note(QStringLiteral("此排序方式会根据排序列的先后顺序各自排序，点击标题栏仅对参与排序的列有效。"), "lblDuoLie", this);
    root->addWidget(lblDuoLie);

    pnlDuoLie = new QWidget(this);
    pnlDuoLie->setObjectName(QStringLiteral("pnlDuoLie"));
    auto* pnl = new QHBoxLayout(pnlDuoLie);
    pnl->setContentsMargins(0, 4, 0, 4);
    lstLie = new QListWidget(pnlDuoLie);
    lstLie->setObjectName(QStringLiteral("lstLie"));
    lstLie->setMinimumWidth(130);
    pnl->addWidget(lstLie, 1);
    auto* moves = new QVBoxLayout();
    // Creates a named button, parents it, and appends it to the given layout; the side buttons and
    // the bottom buttons share it.
    const auto button = [&](QPushButton*& b, const char* name, const QString& text, QWidget* parent, QBoxLayout* lay) {
        b = new QPushButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        lay->addWidget(b);
    };
    moves->addStretch();
    button(btnAdd, "btnAdd", QStringLiteral(">>"), pnlDuoLie, moves);
    button(btnRemove, "btnRemove", QStringLiteral("<<"), pnlDuoLie, moves);
    moves->addSpacing(16);
    button(btnUp, "btnUp", QStringLiteral("上移"), pnlDuoLie, moves);
    button(btnDown, "btnDown", QStringLiteral("下移"), pnlDuoLie, moves);
    moves->addStretch();
    for (QPushButton* b : {btnAdd, btnRemove, btnUp, btnDown}) b->setFixedWidth(56);
    pnl->addLayout(moves);
    StrGrd1 = new TMyStringGrid(pnlDuoLie);
    StrGrd1->setObjectName(QStringLiteral("StrGrd1"));
    StrGrd1->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing);
    StrGrd1->SetDefaultRowHeight(22);
    StrGrd1->SetColCount(2);
    StrGrd1->SetRowCount(2);
    StrGrd1->SetColWidths(0, 130);
    StrGrd1->SetColWidths(1, 100);
    // Fixed to the two column widths (130 + 100), both frame edges and one scroll bar's width, so
    // the columns still fit when a vertical scroll bar appears.
    StrGrd1->setFixedWidth(130 + 100 + 2 * StrGrd1->frameWidth() +
                           StrGrd1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, StrGrd1));
    StrGrd1->SetCells(0, 0, QStringLiteral("列名"));
    StrGrd1->SetCells(1, 0, QStringLiteral("排序方式"));
    pnl->addWidget(StrGrd1);
    root->addWidget(pnlDuoLie, 1);
    root->addStretch();   // takes the room while the panel is hidden

    auto* bottom = new QHBoxLayout();
    bottom->addStretch();
    button(btnSave, "btnSave", QStringLiteral("保存"), this, bottom);
    button(btnCancel, "btnCancel", QStringLiteral("取消"), this, bottom);
    root->addLayout(bottom);
    // Starts at the multi-column height; PanelState resizes the dialog once the sort kind is
    // known.
    setFixedSize(kDialogWidth, kDuoLieHeight);

    // directions are picked from a list on every sort row
    StrGrd1->OnGetEditStyle = [this](int ACol, int) {
        // The pick list is offered only in the direction column and only while a real sort row
        // exists, so the blank placeholder row never gets a direction.
        return ACol == 1 && SortRowCount() > 0 ? esPickList : esSimple;
    };
    StrGrd1->OnGetPickListitems = [](int, int) { return QStringList{kSheng, kJiang}; };

    // toggled fires on both buttons when the choice changes; reacting only to the one turning on
    // runs PanelState once per change.
    for (QRadioButton* rb : {rbDanLie, rbDuoLie})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on) SafeCall(kErrPaiXu, [this] { PanelState(); });
        });
    OnClick(btnAdd, this, &TFrmPaiXuSeZhi::btnAddClick, kErrPaiXu);
    OnClick(btnRemove, this, &TFrmPaiXuSeZhi::btnRemoveClick, kErrPaiXu);
    OnClick(btnUp, this, &TFrmPaiXuSeZhi::btnUpClick, kErrPaiXu);
    OnClick(btnDown, this, &TFrmPaiXuSeZhi::btnDownClick, kErrPaiXu);
    OnClick(btnSave, this, &TFrmPaiXuSeZhi::btnSaveClick, kErrPaiXu);
    OnClick(btnCancel, this, &TFrmPaiXuSeZhi::btnCancelClick, kErrPaiXu);
}

void TFrmPaiXuSeZhi::FormShow()
{
    TFrmBase::FormShow();
    // Without a column list nothing is loaded and the controls keep what the constructor set.
    if (!Lbzd) return;
    {
        // The blockers keep setChecked from running PanelState through toggled while the lists are
        // still empty; PanelState runs once at the end instead.
        const QSignalBlocker b1(rbDanLie);
        const QSignalBlocker b2(rbDuoLie);
        switch (Lbzd->SortType) {
        case SingleFieldSort: rbDanLie->setChecked(true); break;
        case MuiltFieldSort: rbDuoLie->setChecked(true); break;
        default:
            TiShiKuang(QStringLiteral("传入类型错误！"));
            // closing while the dialog is still being shown would leave it open: close afterwards
            QMetaObject::invokeMethod(this, [this] { Close(); }, Qt::QueuedConnection);
            return;
        }
    }

    lstLie->clear();
    for (const TColInfo_vo& c : std::as_const(Lbzd->ColInfos)) {
        if (c.XSFS == lxsBiYin) continue;
        auto* item = new QListWidgetItem(c.CxXsm, lstLie);
        // btnAddClick reads the field name back from this role, while the visible text is the
        // caption.
        item->setData(Qt::UserRole, c.DbZdm);
    }
    if (lstLie->count() > 0) lstLie->setCurrentRow(0);

    StrGrd1->HideEditor();
    // Only the title row is left, so SortRowCount is 0 and the first AddRow writes row 1.
    StrGrd1->SetRowCount(1);
    for (int i = 0; i < Lbzd->SortFields.size(); ++i) {
        const int c = Lbzd->IndexOfDbZdm(Lbzd->SortFields[i]);
        if (c < 0) continue;   // a field the list no longer has cannot be shown
        // SortValues is read with value(i), so a missing entry gives an empty string, which is not
        // "asc", and the row shows 降.
        const bool asc = Lbzd->SortValues.value(i).compare(QStringLiteral("asc"), Qt::CaseInsensitive) == 0;
        AddRow(Lbzd->ColInfos[c].CxXsm, Lbzd->ColInfos[c].DbZdm, asc ? kSheng : kJiang);
    }
    if (StrGrd1->RowCount() < 2) StrGrd1->SetRowCount(2);   // the empty row
    StrGrd1->FocusCell(1, 1);
    PanelState();
}

// The column panel belongs to 多列排序; the dialog grows or shrinks with it and stays centred
// on the main window.
void TFrmPaiXuSeZhi::PanelState()
{
    const bool duoLie = rbDuoLie->isChecked();
    pnlDuoLie->setEnabled(duoLie);
    pnlDuoLie->setVisible(duoLie);
    setFixedSize(kDialogWidth, duoLie ? kDuoLieHeight : kDanLieHeight);
    // The host's layout is activated so its frame geometry reflects the new fixed size before it
    // is read. Only the vertical position changes: with the main window's top at 100, height 800
    // and a 540-high frame, y = 100 + (800 - 540) / 2 = 230, and x stays as it was.
    QWidget* host = HostWindow();
    if (host != this && host->layout()) host->layout()->activate();
    if (MainHost()) {
        const QRect main = MainHost()->HostWidget()->frameGeometry();
        host->move(host->x(), main.top() + (main.height() - host->frameGeometry().height()) / 2);
    }
}

int TFrmPaiXuSeZhi::SortRowCount() const
{
    // Counts the rows after the title row, except that a lone row with no caption and no field
    // object is the placeholder and counts 0. RowCount 2 with that blank row gives 0; RowCount 3
    // gives 2.
    const int n = StrGrd1->RowCount() - 1;
    if (n == 1 && StrGrd1->Cells(0, 1).isEmpty() && !StrGrd1->Objects(0, 1).isValid()) return 0;
    return n;
}

// Appends a sort row (the empty row gives way to it); the row carries its field name.
void TFrmPaiXuSeZhi::AddRow(const QString& caption, const QString& field, const QString& direction)
{
    // Because r is SortRowCount() + 1, a placeholder row 1 is overwritten in place (RowCount stays
    // 2); otherwise the row is appended after the last sort row.
    const int r = SortRowCount() + 1;
    StrGrd1->SetRowCount(r + 1);
    StrGrd1->SetCells(0, r, caption);
    StrGrd1->SetObjects(0, r, field);
    StrGrd1->SetCells(1, r, direction);
}

void TFrmPaiXuSeZhi::SwapRows(int a, int b)
{
    // Both text cells are swapped, but only column 0 carries the field object, so only that one is
    // swapped.
    for (int c = 0; c < 2; ++c) {
        const QString s = StrGrd1->Cells(c, a);
        StrGrd1->SetCells(c, a, StrGrd1->Cells(c, b));
        StrGrd1->SetCells(c, b, s);
    }
    const QVariant o = StrGrd1->Objects(0, a);
    StrGrd1->SetObjects(0, a, StrGrd1->Objects(0, b));
    StrGrd1->SetObjects(0, b, o);
}

void TFrmPaiXuSeZhi::btnAddClick()
{
    const QListWidgetItem* item = lstLie->currentItem();
    if (!item) return;
    const QString field = item->data(Qt::UserRole).toString();
    // The duplicate check compares field names case-insensitively. A new row starts as 降 and the
    // cursor goes to its direction cell.
    for (int r = 1; r <= SortRowCount(); ++r)
        if (StrGrd1->Objects(0, r).toString().compare(field, Qt::CaseInsensitive) == 0) {
            TiShiKuang(QStringLiteral("此列已在排序列中，不可重复添加！"));
            return;
        }
    StrGrd1->HideEditor();
    AddRow(item->text(), field, kJiang);
    StrGrd1->FocusCell(1, StrGrd1->RowCount() - 1);
}

void TFrmPaiXuSeZhi::btnRemoveClick()
{
    if (SortRowCount() == 0) return;
    StrGrd1->HideEditor();
    const int r = StrGrd1->Row();
    // With RowCount 2 there is only one sort row, so it is blanked back into the placeholder
    // rather than deleted. In the other branch the cursor is clamped: deleting row 3 of RowCount 4
    // leaves RowCount 3 and focuses row min(3, 2) = 2.
    if (StrGrd1->RowCount() == 2) {   // the last one: the empty row stays
        StrGrd1->SetCells(0, 1, QString());
        StrGrd1->SetCells(1, 1, QString());
        StrGrd1->SetObjects(0, 1, QVariant());
    } else {
        StrGrd1->DeleteRow(r);
    }
    StrGrd1->FocusCell(1, qMin(r, StrGrd1->RowCount() - 1));
}

void TFrmPaiXuSeZhi::btnUpClick()
{
    const int r = StrGrd1->Row();
    // The first sort row cannot move up, and btnDownClick likewise ignores the last row.
    if (SortRowCount() == 0 || r <= 1) return;
    StrGrd1->HideEditor();
    SwapRows(r, r - 1);
    StrGrd1->FocusCell(1, r - 1);
}

void TFrmPaiXuSeZhi::btnDownClick()
{
    const int r = StrGrd1->Row();
    if (SortRowCount() == 0 || r >= StrGrd1->RowCount() - 1) return;
    StrGrd1->HideEditor();
    SwapRows(r, r + 1);
    StrGrd1->FocusCell(1, r + 1);
}

// Takes the sort rows as they stand; nothing changes unless all of them are good.
void TFrmPaiXuSeZhi::btnSaveClick()
{
    if (!Lbzd) return;
    QStringList fields;
    QStringList values;
    for (int r = 1; r < StrGrd1->RowCount(); ++r) {
        const QString caption = StrGrd1->Cells(0, r);
        const QString field = StrGrd1->Objects(0, r).toString();
        // A row's column is found by its stored field name first; failing that, the caption cell
        // is looked up with IndexOfCxXsm, so a caption typed into column 0 still resolves. The
        // error names the row as counted from 1 below the titles.
        int c = field.isEmpty() ? -1 : Lbzd->IndexOfDbZdm(field);
        if (c < 0 && !(caption.isEmpty() && field.isEmpty())) c = Lbzd->IndexOfCxXsm(caption);
        if (c < 0) {
            TiShiKuang(QStringLiteral("第") + QString::number(r) + QStringLiteral("行的列不存在！"));
            return;
        }
        fields << Lbzd->ColInfos[c].DbZdm;
        values << (StrGrd1->Cells(1, r) == kSheng ? QStringLiteral("asc") : QStringLiteral("desc"));
    }
    // 单列排序 keeps whatever rows were gathered, 多列排序 needs at least one, and with neither button
    // checked nothing is saved.
    TSortType type;
    if (rbDanLie->isChecked()) {
        type = SingleFieldSort;
    } else if (rbDuoLie->isChecked()) {
        if (fields.isEmpty()) {
            TiShiKuang(QStringLiteral("多列排序时，至少有一个列参与排序！"));
            return;
        }
        type = MuiltFieldSort;
    } else {
        TiShiKuang(QStringLiteral("请指定排序方式！"));
        return;
    }
    // This is reached only after every row resolved and the kind was chosen, so Lbzd changes all
    // at once or not at all.
    Lbzd->SortFields = fields;
    Lbzd->SortValues = values;
    Lbzd->SortType = type;
    HadSave = true;
    SetModalResult(1);
}

void TFrmPaiXuSeZhi::btnCancelClick()
{
    // Unlike save, this closes without a modal result; HadSave false tells the caller that Lbzd
    // was left untouched.
    HadSave = false;
    Close();
}
