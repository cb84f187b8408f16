/*
 * Shows one kind of basic record as a paged list filtered by a category tree, with the tables,
 * captions and right numbers all taken from TJiBenZiLiaoKind. FormShow reads the saved settings
 * once and defers DiYiCiZaiRu, which fills the list and the tree from one round trip. After that,
 * a change of tree node or of the subcategory box rebuilds the where clause in SetSql and refills
 * the list, while a search swaps in its own where clause and a temporary search node. Record and
 * category writes go through Dm1->dmExcSql with a TCommandInfo, and the tree and list change only
 * in ExecuteCmd when such a notification arrives. Choose runs the same window as a modal picker:
 * Enter, double-click or the select button set HadSelect and close it.
 */
#include "basicdata/JiBenZiLiaoGuanLiBase.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/Dialogs.h"
#include "ui/FormRegistry.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "core/SafeCall.h"
#include "ui/UiHelpers.h"
#include "basicdata/ExcelImport.h"
#include "basicdata/FenLeiShu.h"
#include "basicdata/JiBenZiLiaoXinXiBase.h"
#include "data/ClientDataSet.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"
#include "grid/ListGrid.h"
#include "grid/PagedList.h"
#include "report/SheetData.h"
#include "report/XlsWriter.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr qint64 kErrGuanLi = ErrNo::kRecordList;
// This number is used only when a notification packet cannot be read into a category row.
constexpr qint64 kErrCmdRow = ErrNo::kPacketLoad;
constexpr qint64 kErrTreeUpdate = ErrNo::kCategoryTreeUpdate;
constexpr int kMaxInList = 1000;   // Firebird takes at most 1500 values in one IN list

// " where lbbh in (…)", split into several IN lists joined by OR when there are many codes.
QString InCondition(const QStringList& codes)
{
    QStringList parts;
    // Codes are taken in slices of kMaxInList. For example, 2500 codes give lists of 1000, 1000
    // and 500, joined as " where (lbbh in (…) or lbbh in (…) or lbbh in (…))".
    for (int i = 0; i < codes.size(); i += kMaxInList) {
        QStringList quoted;
        for (const QString& c : codes.mid(i, kMaxInList)) quoted << QuotedStr(c);
        parts << QStringLiteral("lbbh in (") + quoted.join(u',') + u')';
    }
    // A single list needs no outer parentheses.
    if (parts.size() == 1) return QStringLiteral(" where ") + parts.first();
    return QStringLiteral(" where (") + parts.join(QStringLiteral(" or ")) + u')';
}

// The category row a notification carries; a packet that cannot be read is logged and ignored.
bool RowOfCmd(const TCommandInfo& cmd, TFenLeiRow& row)
{
    // Only std::exception is caught. The error goes to the log file, not to the operator, and the
    // notification is then skipped.
    try {
        return FenLeiShu::RowFromCmd(cmd, row);
    } catch (const std::exception& e) {
        XieCuoWuRiZhi(QString::fromUtf8(e.what()), AppInfo.LogFile, kErrCmdRow);
        return false;
    }
}

} // namespace

// FlSt and FlTb start as the same table, as do ZlSt and ZlTb. The St names feed queries and
// notification matching, and the Tb names feed the update and delete statements, so keep them
// consistent if one is changed.
TFrmJiBenZiLiaoGuanLiBase::TFrmJiBenZiLiaoGuanLiBase(const TJiBenZiLiaoKind& kind, QWidget* parent)
    : TFrmBase(parent),
      Caption(kind.GlCaption),
      GlSName(kind.GlSName),
      XzSName(kind.XzSName),
      FlSt(kind.FlTb),
      FlTb(kind.FlTb),
      ZlSt(kind.ZlTb),
      ZlTb(kind.ZlTb),
      LbzdSetPro(kind.LbzdSetPro),
      FlTjQx(kind.FlTjQx),
      FlXgQx(kind.FlXgQx),
      ZlTjQx(kind.ZlTjQx),
      ZlXgQx(kind.ZlXgQx),
      ZlScQx(kind.ZlScQx),
      ZlDCQx(kind.ZlDCQx),
      QuanXianQianZui(kind.QuanXianQianZui)
{
    // The settings file and the directory for column files are taken once, at construction.
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    // fBar is kept so that AddBarButton can insert buttons later.
    auto* bar = fBar = new QHBoxLayout;
    bar->setSpacing(2);
    btnFlcz = AddButton(this, bar, "btnFlcz", QStringLiteral("分类操作"));
    btnCk = AddButton(this, bar, "btnCk", QStringLiteral("查看"));
    btnTj = AddButton(this, bar, "btnTj", QStringLiteral("添加"));
    btnSx = AddButton(this, bar, "btnSx", QStringLiteral("刷新"));
    btnXg = AddButton(this, bar, "btnXg", QStringLiteral("修改"));
    btnSc = AddButton(this, bar, "btnSc", QStringLiteral("删除"));
    btnSz = AddButton(this, bar, "btnSz", QStringLiteral("设置"));
    btnDc = AddButton(this, bar, "btnDc", QStringLiteral("导出Excel"));
    btnDr = AddButton(this, bar, "btnDr", QStringLiteral("Excel导入"));
    ChaZhao = new TChaZhaoBar(this);
    ChaZhao->setObjectName(QStringLiteral("ChaZhao"));
    bar->addWidget(ChaZhao);
    bar->addStretch(1);
    btnXz = AddButton(this, bar, "btnXz", QStringLiteral("选择"));
    // btnXz stays hidden until ChuShiZhi shows it in picker mode.
    btnXz->hide();
    lay->addLayout(bar);

    spl = new QSplitter(Qt::Horizontal, this);
    spl->setObjectName(QStringLiteral("spl"));
    spl->setHandleWidth(12);
    spl->setChildrenCollapsible(false);
    pnlLeft = new QWidget(spl);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    auto* left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(0, 0, 0, 0);
    chkZiFenLei = new QCheckBox(QStringLiteral("包含子分类"), pnlLeft);
    chkZiFenLei->setObjectName(QStringLiteral("chkZiFenLei"));
    tvFenLei = new QTreeWidget(pnlLeft);
    tvFenLei->setObjectName(QStringLiteral("tvFenLei"));
    tvFenLei->setHeaderHidden(true);
    tvFenLei->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFenLei->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(chkZiFenLei);
    left->addWidget(tvFenLei, 1);
    List = new TPagedList(spl);
    List->setObjectName(QStringLiteral("List"));
    List->Lbzd = &Lbzd;
    List->UniqueKeys = {QStringLiteral("ID")};
    // names of products and partners are in pinyin order themselves (indexes on name, id both ways)
    List->CollatedFields = {QStringLiteral("SPMC"), QStringLiteral("DWMC")};
    spl->addWidget(pnlLeft);
    spl->addWidget(List);
    spl->setStretchFactor(1, 1);
    // the small button on the splitter hides and shows the tree
    btnSpl = new QToolButton(spl->handle(1));
    btnSpl->setObjectName(QStringLiteral("btnSpl"));
    btnSpl->setText(QStringLiteral("<"));
    auto* handleLay = new QVBoxLayout(spl->handle(1));
    handleLay->setContentsMargins(0, 0, 0, 0);
    handleLay->addStretch(1);
    handleLay->addWidget(btnSpl);
    handleLay->addStretch(1);
    lay->addWidget(spl, 1);

    // One category menu serves both btnFlcz and the tree's context menu.
    pmFenLei = new QMenu(this);
    pmFenLei->setObjectName(QStringLiteral("pmFenLei"));
    actTjTj = pmFenLei->addAction(QStringLiteral("新建同级分类"));
    actTjXj = pmFenLei->addAction(QStringLiteral("新建下级分类"));
    pmFenLei->addSeparator();
    actXgFl = pmFenLei->addAction(QStringLiteral("修改分类名称"));
    actScFl = pmFenLei->addAction(QStringLiteral("删除选中分类"));
    pmList = new QMenu(this);
    pmList->setObjectName(QStringLiteral("pmList"));

    // Each handler is wrapped by SafeSlot with kErrGuanLi, so an exception in it is handled under
    // that number.
    connect(btnCk, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::ChaKan));
    connect(btnTj, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::TianJia));
    connect(btnSx, &QPushButton::clicked, this, [this] { SafeCall(kErrGuanLi, [&] { List->Refresh(); }); });
    connect(btnXg, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::XiuGai));
    connect(btnSc, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::ShanChu));
    connect(btnSz, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::SheZhi));
    connect(btnDc, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::DaoChuExcel));
    connect(btnDr, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::DaoRuExcel));
    connect(btnXz, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::XuanZe));
    connect(ChaZhao, &TChaZhaoBar::SearchRequested, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::ChaZhaoJiLu));
    connect(ChaZhao, &TChaZhaoBar::CloseRequested, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::GuanBiChaZhao));
    connect(actTjTj, &QAction::triggered, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::XinJianTongJiFenLei));
    connect(actTjXj, &QAction::triggered, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::XinJianXiaJiFenLei));
    connect(actXgFl, &QAction::triggered, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::XiuGaiFenLeiMingCheng));
    connect(actScFl, &QAction::triggered, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::ShanChuFenLei));
    connect(pmList->addAction(QStringLiteral("空白添加")), &QAction::triggered, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::TianJia));
    connect(pmList->addAction(QStringLiteral("复制添加")), &QAction::triggered, this,
            SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::FuZhiTianJia));
    connect(pmList->addAction(QStringLiteral("查看记录")), &QAction::triggered, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::ChaKan));
    connect(pmList->addAction(QStringLiteral("修改记录")), &QAction::triggered, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::XiuGai));
    connect(pmList->addAction(QStringLiteral("删除记录")), &QAction::triggered, this, SafeSlot(kErrGuanLi, this, &TFrmJiBenZiLiaoGuanLiBase::ShanChu));

    // Enabled states are recomputed every time the menu opens, so current rights apply. Deleting a
    // category is governed by ZlScQx, the same right that ShanChuFenLei passes to dmExcSql.
    connect(pmFenLei, &QMenu::aboutToShow, this, [this] {
        actTjTj->setEnabled(CurUser.GetQuanXian(FlTjQx));
        actTjXj->setEnabled(CurUser.GetQuanXian(FlTjQx));
        actXgFl->setEnabled(CurUser.GetQuanXian(FlXgQx));
        actScFl->setEnabled(CurUser.GetQuanXian(ZlScQx));
    });
    // The menu opens directly below the button.
    connect(btnFlcz, &QPushButton::clicked, this, [this] { pmFenLei->popup(btnFlcz->mapToGlobal(QPoint(0, btnFlcz->height()))); });
    connect(tvFenLei, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmFenLei->popup(tvFenLei->viewport()->mapToGlobal(p)); });
    QTableView* view = List->DbGrd1->View();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& p) {
        pmList->popup(view->viewport()->mapToGlobal(p));
    });
    // In manage mode a double-click opens the record for viewing. In picker mode it chooses the
    // row and closes, but only if the list has rows.
    connect(List->DbGrd1, &TListGrid::RowDoubleClicked, this, [this] {
        SafeCall(kErrGuanLi, [&] {
            if (!fIsShowModal) {
                ChaKan();
            } else if (!List->Cds1->IsEmpty()) {
                HadSelect = true;
                Close();
            }
        });
    });
    // Both the scrolling view and the frozen-column view are filtered, so Enter chooses a row
    // whichever of them has focus.
    view->installEventFilter(this);
    List->DbGrd1->FrozenView()->installEventFilter(this);
    connect(tvFenLei, &QTreeWidget::currentItemChanged, this, [this] { SafeCall(kErrGuanLi, [&] { TreeNodeChanged(); }); });
    connect(chkZiFenLei, &QCheckBox::toggled, this, [this] {
        SafeCall(kErrGuanLi, [&] {
            // During a search the list shows search results, and during the first load the tree is
            // not ready, so the toggle does not requery in either case.
            if (ChaZhao->SearchActive() || fLoading) return;
            SetSql();
            List->DbGrd1Fill();
        });
    });
    connect(btnSpl, &QToolButton::clicked, this, [this] { ToggleLeft(); });
}

TFrmJiBenZiLiaoGuanLiBase::~TFrmJiBenZiLiaoGuanLiBase() = default;

void TFrmJiBenZiLiaoGuanLiBase::ChuShiZhi()
{
    // sName selects the ini section and the column file, so picker and manage modes keep separate
    // settings; call this before showing.
    sName = fIsShowModal ? XzSName : GlSName;
    btnXz->setVisible(fIsShowModal);
    setWindowTitle(Caption);
}

QString TFrmJiBenZiLiaoGuanLiBase::ColumnFile() const
{
    // The column layout file is the config directory plus sName plus a fixed suffix.
    return fConfigPath + sName + QStringLiteral("_db1.db");
}

void TFrmJiBenZiLiaoGuanLiBase::FormShow()
{
    TFrmBase::FormShow();
    // a tab is shown again whenever it becomes the active one: settings and the first load once
    if (fShown) return;
    fShown = true;
    ReadSettings();
    List->fCurrentPage = 1;
    ChaZhao->edtZ->setFocus();
    // The load is deferred so the window appears first; a failed or throwing load closes it.
    QTimer::singleShot(0, this, [this] {
        bool ok = false;
        SafeCall(kErrGuanLi, [&] { ok = DiYiCiZaiRu(); });
        if (!ok) Close();
    });
}

void TFrmJiBenZiLiaoGuanLiBase::ReadSettings()
{
    // The kind's column setup runs first, and the saved file then overrides it.
    if (LbzdSetPro) LbzdSetPro(Lbzd);
    Lbzd.SetFromFile(ColumnFile());
    Lbzd.FillDbgrdCol(List->DbGrd1);
    List->MarkSort();
    // Every tree-dependent branch in this class tests this flag.
    fIsLoadFenLeiSu = true;
    const int size = DuIniInt(QStringLiteral("fRecordInAPage"), sName, fIniFile, 50);
    // A stored page size below 1 falls back to 50.
    List->fRecordInAPage = size < 1 ? 50 : size;
    const int width = DuIniInt(QStringLiteral("PnlLeftWidth"), sName, fIniFile, 180);
    // The tree gets at least 60 pixels and the list at least 200. For example, a stored 180 in an
    // 800-pixel window gives {180, 620}; in a 300-pixel window it gives {180, 200}.
    spl->setSizes({qMax(60, width), qMax(200, this->width() - width)});
    {
        // The blocker stops the toggled handler from refilling the list before the first load.
        const QSignalBlocker block(chkZiFenLei);
        chkZiFenLei->setChecked(DuIniBool(QStringLiteral("ChkZiFenLei"), sName, fIniFile, true));
    }
    // With no saved search field, the first column's caption is used; with no columns, an empty
    // string is used.
    const QString first = Lbzd.ColInfos.isEmpty() ? QString() : Lbzd.ColInfos.first().CxXsm;
    ChaZhao->SetColumns(&Lbzd, DuIniStr(QStringLiteral("Cbb1Text"), sName, fIniFile, first));
}

bool TFrmJiBenZiLiaoGuanLiBase::DiYiCiZaiRu()
{
    // fLoading silences TreeNodeChanged and the subcategory toggle. TDone clears it on every exit,
    // including exceptions.
    fLoading = true;
    struct TDone {
        bool& flag;
        ~TDone() { flag = false; }
    } done{fLoading};
    // The blocker keeps tree building and the root selection from firing TreeNodeChanged.
    const QSignalBlocker block(tvFenLei);
    // The first page is read without a where clause, and the category query travels in the same
    // DbGrd1Fill call, returning its XML in extra.
    List->SetQuery(ZlSt);
    QStringList extra;
    if (!List->DbGrd1Fill({QStringLiteral("select lbbh, lbmc, flbh from ") + FlSt + QStringLiteral(" order by cc asc")}, &extra))
        return false;
    TClientDataSet cds;
    cds.SetXmlData(extra.value(0));
    QVector<TFenLeiRow> rows;
    rows.reserve(cds.RecordCount());
    for (cds.First(); !cds.Eof(); cds.Next())
        rows.append({cds.FieldByName(QStringLiteral("lbbh")).AsString(), cds.FieldByName(QStringLiteral("lbmc")).AsString(),
                     cds.FieldByName(QStringLiteral("flbh")).AsString()});
    QTreeWidgetItem* root = FenLeiShu::Fill(tvFenLei, rows);
    if (!tvFenLei->currentItem()) tvFenLei->setCurrentItem(root);
    // SetSql is called so the list's query matches the current node for later pages and refreshes,
    // without refilling now.
    SetSql();
    return true;
}

bool TFrmJiBenZiLiaoGuanLiBase::eventFilter(QObject* watched, QEvent* event)
{
    if (fIsShowModal && event->type() == QEvent::KeyPress &&
        (watched == List->DbGrd1->View() || watched == List->DbGrd1->FrozenView())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!List->Cds1->IsEmpty()) {
                HadSelect = true;
                Close();
            }
            // Enter is consumed even when the list is empty, so the grid never acts on it in
            // picker mode.
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmJiBenZiLiaoGuanLiBase::SetSql()
{
    QString where;
    QTreeWidgetItem* node = tvFenLei->currentItem();
    // With no tree, no node, or the root (level 0), there is no where clause and every record is
    // listed. Otherwise the box chooses between the subtree's codes and the node's own code.
    if (fIsLoadFenLeiSu && node && FenLeiShu::Level(node) > 0) {
        if (chkZiFenLei->isChecked())
            where = InCondition(FenLeiShu::SubtreeCodes(node));
        else
            where = QStringLiteral(" where lbbh = ") + QuotedStr(FenLeiShu::Code(node));
    }
    List->SetQuery(ZlSt, where);
    const int last = tvFenLei->topLevelItemCount() - 1;
    // The search node is always the last top-level item. Leaving a search removes it under a
    // blocker, so the deletion does not fire TreeNodeChanged back into SetSql.
    if (last >= 0 && FenLeiShu::IsSearchNode(tvFenLei->topLevelItem(last))) {
        const QSignalBlocker block(tvFenLei);
        delete tvFenLei->takeTopLevelItem(last);
    }
    ChaZhao->SetSearchActive(false);
}

void TFrmJiBenZiLiaoGuanLiBase::TreeNodeChanged()
{
    // Selecting the search node must not overwrite the query that the search has just set.
    if (fLoading) return;
    QTreeWidgetItem* node = tvFenLei->currentItem();
    if (node && FenLeiShu::IsSearchNode(node)) return;
    SetSql();
    List->DbGrd1Fill();
}

void TFrmJiBenZiLiaoGuanLiBase::ToggleLeft()
{
    // The button text shows which way the next click will move the panel.
    const bool show = pnlLeft->isHidden();
    pnlLeft->setVisible(show);
    btnSpl->setText(show ? QStringLiteral("<") : QStringLiteral(">"));
}

QString TFrmJiBenZiLiaoGuanLiBase::CurrentID() const
{
    const int row = List->DbGrd1->CurrentRow();
    // This returns an empty string when no grid row is current or the row is out of range.
    if (row < 0 || row >= List->Cds1->RecordCount()) return QString();
    return List->Cds1->RowValue(row, List->Cds1->FieldIndex(QStringLiteral("ID"))).toString();
}

bool TFrmJiBenZiLiaoGuanLiBase::ListEmpty(const QString& message) const
{
    // A list that has not loaded counts as empty, so the message is shown.
    if (List->Loaded() && !List->Cds1->IsEmpty()) return false;
    TiShiKuang(message);
    return true;
}

bool TFrmJiBenZiLiaoGuanLiBase::Right(int n, const QString& action) const
{
    if (CurUser.GetQuanXian(n)) return true;
    TiShiKuang(QStringLiteral("当前用户没有“") + QuanXianQianZui + action + QStringLiteral("”权限！"));
    return false;
}

void TFrmJiBenZiLiaoGuanLiBase::OpenXinXi(TXianShiFangShi mode, const QString& id, bool presetCategory)
{
    // Without a detail form class, every record action does nothing.
    if (!XinXiFrmClass) return;
    // The dialog is deleted by unique_ptr once ShowModal returns.
    std::unique_ptr<TFrmJiBenZiLiaoXinXiBase> f(XinXiFrmClass(this));
    f->DanJuXianShiFangShi = mode;
    f->IDValue = id;
    f->CmdFormHwnd = Handle();
    f->fIsShowModal = true;
    if (presetCategory) {
        // The category is preset only when the tree is loaded and visible. The search node is
        // mapped to the root; otherwise the code is empty and the path is the fixed all-categories
        // path.
        const bool treeShown = fIsLoadFenLeiSu && pnlLeft->isVisible();
        QTreeWidgetItem* node = tvFenLei->currentItem();
        if (node && FenLeiShu::IsSearchNode(node)) node = FenLeiShu::Root(tvFenLei);
        f->CurentLbbh = treeShown && node ? FenLeiShu::Code(node) : QString();
        f->CurentLbPath = treeShown && node ? FenLeiShu::NodePath(node) : QStringLiteral("所有\\");
    }
    f->ChuShiZhi();
    f->ShowModal(this);
}

void TFrmJiBenZiLiaoGuanLiBase::ChaKan()
{
    if (ListEmpty(QStringLiteral("当前没有记录供操作！"))) return;
    OpenXinXi(kFangShiChaKan, CurrentID(), false);
}

void TFrmJiBenZiLiaoGuanLiBase::TianJia()
{
    // Adding checks the right first, while viewing, changing and deleting check for an empty list
    // first.
    if (!Right(ZlTjQx, QStringLiteral("添加"))) return;
    OpenXinXi(kFangShiTianJia, QString(), true);
}

void TFrmJiBenZiLiaoGuanLiBase::FuZhiTianJia()
{
    if (!Right(ZlTjQx, QStringLiteral("添加"))) return;
    if (ListEmpty(QStringLiteral("当前没有记录供复制！"))) return;
    OpenXinXi(kFangShiFuZhiTianJia, CurrentID(), true);
}

void TFrmJiBenZiLiaoGuanLiBase::XiuGai()
{
    if (ListEmpty(QStringLiteral("当前没有记录供操作！"))) return;
    if (!Right(ZlXgQx, QStringLiteral("修改"))) return;
    OpenXinXi(kFangShiXiuGai, CurrentID(), false);
}

void TFrmJiBenZiLiaoGuanLiBase::ShanChu()
{
    if (ListEmpty(QStringLiteral("当前没有记录供操作！"))) return;
    if (!Right(ZlScQx, QStringLiteral("删除"))) return;
    if (!QueRenShanChu(QStringLiteral("此操作将彻底删除本记录！"))) return;
    const QString id = CurrentID();
    TCommandInfo cmd;
    // The notification carries ZlSt and the id, and CtrlFormHandle marks this window as its origin
    // for ExecuteCmd.
    cmd.MessageID = kCmdRecordDeleted;
    cmd.Par1 = ZlSt;
    cmd.Par2 = id;
    cmd.CtrlFormHandle = Handle();
    QString message;
    const TExcResult deleted = Dm1->dmExcSql(
        {QStringLiteral("delete from ") + ZlTb + QStringLiteral(" where id = ") + QuotedStr(id)}, 0, message, cmd, ZlScQx);
    // Nothing is removed from the list here; it changes only in ExecuteCmd's kCmdRecordDeleted
    // case.
    if (deleted) {
        TiShiKuang(QStringLiteral("删除成功！"));
        return;
    }
    // A named database exception and a foreign key failure each get their own message; any other
    // failure shows the data module's message.
    if (deleted.IsException("CtrlMemberCanNotDelete"))
        TiShiKuang(QStringLiteral("此员工为操作员类型，不能被删除，如果需要删除，请先从操作员管理中删除该员工！"));
    else if (deleted.IsForeignKey())
        TiShiKuang(QStringLiteral("此条记录已在使用中，如需删除，请先删除所有和本记录相关的单据！"));
    else
        TiShiKuang(QStringLiteral("删除失败！") + message);
}

void TFrmJiBenZiLiaoGuanLiBase::SheZhi()
{
    // If the column dialog is dismissed, nothing changes. Otherwise the search bar is rebuilt from
    // the new columns while keeping the field it had.
    if (!List->ColumnDialog()) return;
    const QString caption = ChaZhao->FieldCaption();
    ChaZhao->SetColumns(&Lbzd, caption);
}

void TFrmJiBenZiLiaoGuanLiBase::DaoChuExcel()
{
    if (!CurUser.GetQuanXian(ZlDCQx)) {
        // Unlike Right, this message takes the right's name from QuanXianMin.
        TiShiKuang(QStringLiteral("当前用户没有“") + QuanXianMin().value(ZlDCQx) + QStringLiteral("”权限！"));
        return;
    }
    if (ListEmpty(QStringLiteral("当前没有可供操作的记录！"))) return;
    SaveSheetAsXls(List->DbGrd1->SheetData(), QStringLiteral("导出Excel"), Caption);
}

void TFrmJiBenZiLiaoGuanLiBase::DaoRuExcel()
{
    // every imported row is written with the add right
    if (!Right(ZlTjQx, QStringLiteral("添加"))) return;
    // The import dialog lives on the stack for the length of its modal run.
    TFrmExcelImport f(this);
    f.Lbzd = Lbzd;
    f.TbName = ZlTb;
    f.StName = ZlSt;
    f.CmdFormHwnd = Handle();
    f.ZlTjQx = ZlTjQx;
    f.fIsShowModal = true;
    f.ChuShiZhi();
    f.ShowModal(this);
}

void TFrmJiBenZiLiaoGuanLiBase::XuanZe()
{
    if (List->Cds1->IsEmpty()) {
        TiShiKuang(QStringLiteral("没有可供选择的记录！"));
        return;
    }
    HadSelect = true;
    Close();
}

// ---- categories

void TFrmJiBenZiLiaoGuanLiBase::XinJianTongJiFenLei()
{
    // With no current node, nothing happens; the tree gains the new node only through the
    // kCmdFenLeiAdded notification.
    if (QTreeWidgetItem* node = tvFenLei->currentItem()) FenLeiShu::TianJiaFenLei(node, true, FlTb, FlTjQx, Handle());
}

void TFrmJiBenZiLiaoGuanLiBase::XinJianXiaJiFenLei()
{
    if (QTreeWidgetItem* node = tvFenLei->currentItem()) FenLeiShu::TianJiaFenLei(node, false, FlTb, FlTjQx, Handle());
}

void TFrmJiBenZiLiaoGuanLiBase::XiuGaiFenLeiMingCheng()
{
    QTreeWidgetItem* node = tvFenLei->currentItem();
    if (!node) return;
    // Level 0 is the root, which can be neither renamed nor deleted.
    if (FenLeiShu::Level(node) == 0) {
        TiShiKuang(QStringLiteral("此为系统分类，不可修改！"));
        return;
    }
    QString name = node->text(0);
    if (!ShuRuKuang(QStringLiteral("请输入新分类名："), name, QChar(), 10)) return;
    name = name.trimmed();
    // An empty name, or one unchanged after trimming, writes nothing.
    if (name.isEmpty() || name == node->text(0)) return;
    const QString code = FenLeiShu::Code(node);
    TCommandInfo cmd;
    cmd.MessageID = kCmdFenLeiChanged;
    cmd.Par1 = code;
    cmd.Par2 = FlTb;
    cmd.CtrlFormHandle = Handle();
    QString message;
    const QStringList sql{QStringLiteral("update ") + FlTb + QStringLiteral(" set lbmc = ") + QuotedStr(name) +
                          QStringLiteral(" where lbbh = ") + QuotedStr(code)};
    const QStringList tb{QStringLiteral("select lbbh, lbmc, flbh, cc from ") + FlTb + QStringLiteral(" where lbbh = ") +
                         QuotedStr(code)};
    const TExcResult written = Dm1->dmExcSql(sql, tb, message, cmd, FlXgQx);
    if (written)
        TiShiKuang(QStringLiteral("分类修改成功！"));
    else if (written.IsUniqueKey())
        TiShiKuang(QStringLiteral("同级分类下已存在相同的类别名称！"));
    else
        TiShiKuang(QStringLiteral("修改分类失败！") + message);
}

void TFrmJiBenZiLiaoGuanLiBase::ShanChuFenLei()
{
    QTreeWidgetItem* node = tvFenLei->currentItem();
    if (!node) return;
    if (FenLeiShu::Level(node) == 0) {
        TiShiKuang(QStringLiteral("此为系统分类，不可删除！"));
        return;
    }
    if (!QueRenShanChu(QStringLiteral("执行此操作将删除所选中的分类、其子分类及对应分类下的所有资料，请谨慎操作！！！"))) return;
    const QString code = FenLeiShu::Code(node);
    TCommandInfo cmd;
    cmd.MessageID = kCmdFenLeiDeleted;
    cmd.Par1 = code;
    // Par2 must equal FlSt, because the kCmdFenLeiDeleted case compares against it.
    cmd.Par2 = FlSt;
    cmd.CtrlFormHandle = Handle();
    QString message;
    if (Dm1->dmExcSql({QStringLiteral("delete from ") + FlTb + QStringLiteral(" where lbbh = ") + QuotedStr(code)}, 0, message,
                      cmd, ZlScQx))
        TiShiKuang(QStringLiteral("分类删除成功！"));
    else
        TiShiKuang(QStringLiteral("删除分类失败！") + message);
}

// ---- search

void TFrmJiBenZiLiaoGuanLiBase::ChaZhaoJiLu()
{
    QString where;
    // If the search bar gives no condition, the query and the tree stay as they were.
    if (!ChaZhao->Condition(where)) return;
    List->SetQuery(ZlSt, where);
    if (fIsLoadFenLeiSu) {
        const QSignalBlocker block(tvFenLei);
        const int last = tvFenLei->topLevelItemCount() - 1;
        // An existing search node is reused, otherwise one is appended; the blocker keeps
        // TreeNodeChanged from replacing the search query.
        QTreeWidgetItem* node = last >= 0 && FenLeiShu::IsSearchNode(tvFenLei->topLevelItem(last))
                                    ? tvFenLei->topLevelItem(last)
                                    : FenLeiShu::AddSearchNode(tvFenLei);
        tvFenLei->setCurrentItem(node);
    }
    // The search counts as active only if the list actually filled.
    if (List->DbGrd1Fill()) ChaZhao->SetSearchActive(true);
}

void TFrmJiBenZiLiaoGuanLiBase::GuanBiChaZhao()
{
    if (fIsLoadFenLeiSu) {
        tvFenLei->setCurrentItem(FenLeiShu::Root(tvFenLei));   // reloads through the tree
    } else {
        SetSql();
        List->DbGrd1Fill();
    }
    ChaZhao->SetSearchActive(false);
}

// ---- notifications

void TFrmJiBenZiLiaoGuanLiBase::ExecuteCmd(const TCommandInfo& cmd)
{
    // mine tells whether this window started the change; it only affects expanding the parent and
    // how the list treats the row.
    const bool mine = cmd.CtrlFormHandle == Handle();
    const QVariantList packets = cmd.NeiRon.toList();
    switch (cmd.MessageID) {
    case kCmdFenLeiAdded: {
        // Each category case ignores notifications for other tables, and all of them ignore
        // windows that have no tree.
        if (!SameName(cmd.Par2.toString(), FlSt) || !fIsLoadFenLeiSu) return;
        TFenLeiRow row;
        if (!RowOfCmd(cmd, row)) return;
        try {
            const QString parentCode = cmd.Par1.toString();
            // An empty or unknown parent code places the new node under the root; without a root,
            // the notification is dropped.
            QTreeWidgetItem* parent = parentCode.isEmpty() ? nullptr : FenLeiShu::FindNodeByCode(tvFenLei, parentCode);
            if (!parent) parent = FenLeiShu::Root(tvFenLei);
            if (!parent) return;
            FenLeiShu::AddNode(parent, row.Lbbh, row.Lbmc);
            if (mine) parent->setExpanded(true);
        } catch (const std::exception& e) {
            CuoWuKuang(QStringLiteral("有新分类加入，但在更新分类树时出错！"), QString::fromUtf8(e.what()), AppInfo.LogFile,
                       kErrTreeUpdate);
        }
        return;
    }
    case kCmdFenLeiChanged: {
        if (!SameName(cmd.Par2.toString(), FlSt) || !fIsLoadFenLeiSu) return;
        TFenLeiRow row;
        if (!RowOfCmd(cmd, row)) return;
        if (QTreeWidgetItem* node = FenLeiShu::FindNodeByCode(tvFenLei, cmd.Par1.toString())) node->setText(0, row.Lbmc);
        return;
    }
    case kCmdFenLeiDeleted:
        if (!SameName(cmd.Par2.toString(), FlSt) || !fIsLoadFenLeiSu) return;
        // Deleting the item also removes its child items from the tree.
        if (QTreeWidgetItem* node = FenLeiShu::FindNodeByCode(tvFenLei, cmd.Par1.toString())) delete node;
        return;
    case kCmdRecordAdded:
        // New records are not inserted while a search is active, so the search results stay as
        // they are.
        if (!SameName(cmd.Par1.toString(), ZlSt) || ChaZhao->SearchActive() || packets.isEmpty()) return;
        List->ApplyRow(packets.first().toString(), QStringLiteral("ID"), true, mine);
        return;
    case kCmdRecordChanged:
        if (!SameName(cmd.Par1.toString(), ZlSt) || List->Cds1->IsEmpty() || packets.isEmpty()) return;
        List->ApplyRow(packets.first().toString(), QStringLiteral("ID"), false, mine);
        return;
    case kCmdRecordDeleted: {
        // Changes and deletions are skipped when the list is empty.
        if (!SameName(cmd.Par1.toString(), ZlSt) || List->Cds1->IsEmpty()) return;
        List->RemoveRow(QStringLiteral("ID"), cmd.Par2, mine);
        return;
    }
    case kCmdXtszSaved: {
        // new number formats; the operator's own layout and sort stay
        Lbzd.SetColSortandWidthFromDbGrd(List->DbGrd1);
        Lbzd.TakeDecimalsFrom(LbzdSetPro);
        Lbzd.FormatCds(*List->Cds1);
        return;
    }
    default:
        return;
    }
}

void TFrmJiBenZiLiaoGuanLiBase::FormClose()
{
    try {
        // A failure to save the layout is only logged, and the ini values below are still written.
        Lbzd.SetColSortandWidthFromDbGrd(List->DbGrd1);
        Lbzd.SaveToFile(ColumnFile());
    } catch (const std::exception& e) {
        XieCuoWuRiZhi(QString::fromUtf8(e.what()), AppInfo.LogFile, kErrGuanLi);
    }
    // While the panel is hidden, its last saved width is kept.
    if (pnlLeft->isVisible()) XieIniInt(QStringLiteral("PnlLeftWidth"), sName, pnlLeft->width(), fIniFile);
    XieIniBool(QStringLiteral("ChkZiFenLei"), sName, chkZiFenLei->isChecked(), fIniFile);
    XieIniInt(QStringLiteral("fRecordInAPage"), sName, List->fRecordInAPage, fIniFile);
    XieIniStr(QStringLiteral("Cbb1Text"), sName, ChaZhao->FieldCaption(), fIniFile);
    TFrmBase::FormClose();
}

QPushButton* TFrmJiBenZiLiaoGuanLiBase::AddBarButton(const char* name, const QString& text)
{
    // AddButton appends the button at the end, so it is moved to just after btnDr. Each later call
    // lands directly after btnDr, ahead of buttons added earlier.
    QPushButton* b = AddButton(this, fBar, name, text);
    fBar->removeWidget(b);
    fBar->insertWidget(fBar->indexOf(btnDr) + 1, b);
    return b;
}

bool TFrmJiBenZiLiaoGuanLiBase::Choose(QWidget* owner, QVariantMap& row)
{
    // Choose switches the window to picker mode and runs it modally; the result depends on
    // HadSelect and the current grid row.
    fIsShowModal = true;
    ChuShiZhi();
    ShowModal(owner);
    if (!HadSelect) return false;
    const int current = List->DbGrd1->CurrentRow();
    if (current < 0) return false;
    const TClientDataSet* rows = List->Cds1;
    row.clear();
    const QStringList names = rows->FieldNames();
    // Keys are upper-cased field names, and row is cleared only when a row has actually been
    // chosen.
    for (int f = 0; f < names.size(); ++f) row.insert(names.at(f).toUpper(), rows->RowValue(current, f));
    return true;
}
