/*
 * Lets the operator pick one category from a tree read from the table named in FlTb, and, when
 * FlTjQx is nonzero, add categories on the spot. The constructor builds the layout and connects
 * each button through OnClick with one shared error number. FormShow clears HadSelected, shows or
 * hides the add buttons, and runs FillTree, closing the dialog if the load fails or throws.
 * FillTree reads every row ordered by cc, builds the tree with FenLeiShu::Fill, preselects
 * SelectedFenLei and reports progress on a label. btnSelectClick writes the quoted code list to
 * ChildFenLeiJi and sets HadSelected before ending the modal run.
 */
#include "basicdata/FenLeiXuanZe.h"

#include "core/Dialogs.h"
#include "core/QuanXian.h"
#include "core/SafeCall.h"
#include "ui/UiHelpers.h"
#include "basicdata/FenLeiShu.h"
#include "data/ClientDataSet.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// One error number is shared by all four click handlers and by the tree load in FormShow.
constexpr qint64 kErrFlxz = ErrNo::kCategoryTreeUpdate;
// the progress text is renewed every so many rows or milliseconds, and after the last row
constexpr int kProgressRows = 50;
constexpr qint64 kProgressMs = 100;
} // namespace

TfrmFenLeiXuanZe::TfrmFenLeiXuanZe(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("frmFenLeiXuanZe"));
    setWindowTitle(QStringLiteral("分类选择"));

    auto* root = new QVBoxLayout(this);
    lblTitle = TitleLabel(this, QString());
    root->addWidget(lblTitle);

    auto* buttons = new QHBoxLayout();
    btnTjTj = AddButton(this, buttons, "btnTjTj", QStringLiteral("新增同级分类"));
    btnTjXj = AddButton(this, buttons, "btnTjXj", QStringLiteral("新增下级分类"));
    buttons->addStretch();
    btnSelect = AddButton(this, buttons, "btnSelect", QStringLiteral("选择当前分类"));
    btnCancel = AddButton(this, buttons, "btnCancel", QStringLiteral("取消并关闭"));
    root->addLayout(buttons);

    pnlProgress = new QLabel(this);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    pnlProgress->setFrameShape(QFrame::Panel);
    pnlProgress->setFrameShadow(QFrame::Raised);
    pnlProgress->setAlignment(Qt::AlignCenter);
    pnlProgress->setMinimumHeight(40);
    pnlProgress->hide();
    root->addWidget(pnlProgress);

    tvFenLei = new QTreeWidget(this);
    tvFenLei->setObjectName(QStringLiteral("tvFenLei"));
    tvFenLei->setHeaderHidden(true);
    tvFenLei->setColumnCount(1);
    tvFenLei->setSelectionMode(QAbstractItemView::SingleSelection);
    tvFenLei->setEditTriggers(QAbstractItemView::NoEditTriggers);
    root->addWidget(tvFenLei, 1);
    resize(420, 460);

    OnClick(btnTjTj, this, &TfrmFenLeiXuanZe::btnTjTjClick, kErrFlxz);
    OnClick(btnTjXj, this, &TfrmFenLeiXuanZe::btnTjXjClick, kErrFlxz);
    OnClick(btnSelect, this, &TfrmFenLeiXuanZe::btnSelectClick, kErrFlxz);
    OnClick(btnCancel, this, &TfrmFenLeiXuanZe::btnCancelClick, kErrFlxz);
}

// SingleSelection is set in the constructor, so the list holds at most one item; an empty
// selection yields nullptr, which every caller here tests before use.
QTreeWidgetItem* TfrmFenLeiXuanZe::SelectedNode() const
{
    const QList<QTreeWidgetItem*> selected = tvFenLei->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QString TfrmFenLeiXuanZe::SelectedCode() const
{
    return FenLeiShu::Code(SelectedNode());
}

QString TfrmFenLeiXuanZe::SelectedPath() const
{
    return FenLeiShu::NodePath(SelectedNode());
}

void TfrmFenLeiXuanZe::FormShow()
{
    TFrmBase::FormShow();
    HadSelected = false;   // closing the window by its frame chooses nothing
    // Only zero versus nonzero matters here; the value itself is passed on to
    // FenLeiShu::TianJiaFenLei when a category is added.
    const bool canAdd = FlTjQx != 0;
    btnTjTj->setVisible(canAdd);
    btnTjXj->setVisible(canAdd);
    // a tree that could not be read is no choice at all: the dialog closes
    const auto load = [this] {
        bool ok = false;
        // If FillTree throws, ok stays false, so an exception closes the dialog just as a failed
        // query does.
        SafeCall(kErrFlxz, [&] { ok = FillTree(); });
        if (!ok) Close();
    };
    // On screen the tree is loaded once the dialog has appeared, so that the progress shows.
    if (isVisible())
        QTimer::singleShot(0, this, load);
    else
        load();
}

void TfrmFenLeiXuanZe::ShowProgress(int count)
{
    pnlProgress->setText(QStringLiteral("正在取得分类树，已到到（") + QString::number(count) +
                         QStringLiteral("）个分类。"));
    // The load loop never returns to the event loop, so the label is painted immediately rather
    // than queued.
    pnlProgress->repaint();
    // paint only; the operator's clicks wait until the tree is complete
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TfrmFenLeiXuanZe::FillTree()
{
    // fLoaded becomes true only on the last line, so TreeLoaded stays false after a failed query
    // or an exception.
    fLoaded = false;
    pnlProgress->show();
    ShowProgress(0);
    // the panel goes and the tree paints again however the load ends
    struct TLoading {
        QLabel* pnl;
        QTreeWidget* tv;
        ~TLoading()
        {
            tv->setUpdatesEnabled(true);
            pnl->hide();
        }
    } loading{pnlProgress, tvFenLei};

    QStringList data;
    if (!Dm1->dmGetSj2({QStringLiteral("select * from ") + FlTb + QStringLiteral(" order by cc asc")}, data,
                       kQxWuXu))
        return false;
    TClientDataSet cds;
    // With no result set, value(0) yields an empty string, and the dataset then has no records.
    cds.SetXmlData(data.value(0));
    QVector<TFenLeiRow> rows;
    rows.reserve(cds.RecordCount());
    // Field indexes are looked up once and then reused for every row.
    const int fLbbh = cds.FieldIndex(QStringLiteral("lbbh"));
    const int fLbmc = cds.FieldIndex(QStringLiteral("lbmc"));
    const int fFlbh = cds.FieldIndex(QStringLiteral("flbh"));
    for (int r = 0; r < cds.RecordCount(); ++r)
        rows.append({cds.CellValue(r, fLbbh).toString(), cds.CellValue(r, fLbmc).toString(),
                     cds.CellValue(r, fFlbh).toString()});

    QElapsedTimer sinceShown;
    sinceShown.start();
    int shownCount = 0;
    // Updates are switched off while the tree is built and switched back on by the loading guard.
    tvFenLei->setUpdatesEnabled(false);
    FenLeiShu::Fill(tvFenLei, rows, [&](int count, QTreeWidgetItem* node) {
        // The callback runs for each placed node. A node matching SelectedFenLei has all its
        // ancestors expanded and becomes current.
        if (!SelectedFenLei.isEmpty() && FenLeiShu::Code(node) == SelectedFenLei) {
            // the whole way down, so that the chosen category is in sight
            for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
            tvFenLei->setCurrentItem(node);
        }
        // The text is renewed after 50 new rows, after 100 ms, or at the last row. For example,
        // with 120 rows loaded in under 100 ms, it shows 50, then 100, then 120.
        if (count - shownCount >= kProgressRows || sinceShown.elapsed() >= kProgressMs || count == rows.size()) {
            shownCount = count;
            ShowProgress(count);
            sinceShown.restart();
        }
    });

    // If SelectedFenLei is empty or no node matched, the root becomes current so the select button
    // always has a node.
    if (!SelectedNode()) tvFenLei->setCurrentItem(FenLeiShu::Root(tvFenLei));
    if (QTreeWidgetItem* node = SelectedNode()) tvFenLei->scrollToItem(node);
    lblTitle->setText(windowTitle());
    fLoaded = true;
    return true;
}

void TfrmFenLeiXuanZe::btnSelectClick()
{
    QTreeWidgetItem* node = SelectedNode();
    if (!node) {
        TiShiKuang(QStringLiteral("请选择一个类别"));
        return;
    }
    QStringList quoted;
    // QuotedStr is applied to each code separately, and the codes are joined with bare commas,
    // with no spaces.
    for (const QString& code : FenLeiShu::SubtreeCodes(node)) quoted << QuotedStr(code);
    quoted << QuotedStr(FenLeiShu::Code(node));
    ChildFenLeiJi = quoted.join(u',');
    HadSelected = true;
    // The modal run ends with result 1 and HadSelected already true, so the opener can read
    // ChildFenLeiJi.
    SetModalResult(1);
}

void TfrmFenLeiXuanZe::btnCancelClick()
{
    // This clears a choice left from an earlier run before closing.
    HadSelected = false;
    Close();
}

void TfrmFenLeiXuanZe::btnTjTjClick()
{
    AddFenLei(true);
}

void TfrmFenLeiXuanZe::btnTjXjClick()
{
    AddFenLei(false);
}

// sibling true adds at the same level as the selected node, false adds beneath it.
void TfrmFenLeiXuanZe::AddFenLei(bool sibling)
{
    QTreeWidgetItem* node = SelectedNode();
    if (!node) {
        TiShiKuang(QStringLiteral("请选择一个类别"));
        return;
    }
    // the chooser shows the new node at once; other windows hear of it by the notification
    FenLeiShu::TianJiaFenLei(node, sibling, FlTb, FlTjQx, Handle(),
                             [this](QTreeWidgetItem* parent, const QString& code, const QString& name) {
                                 // The callback gets the parent that TianJiaFenLei chose. The new
                                 // node is expanded into view, selected and scrolled to, so a
                                 // following select click picks it.
                                 QTreeWidgetItem* added = FenLeiShu::AddNode(parent, code, name);
                                 parent->setExpanded(true);
                                 tvFenLei->setCurrentItem(added);
                                 tvFenLei->scrollToItem(added);
                             });
}
