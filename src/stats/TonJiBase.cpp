/*
 * The common base of the statistics windows: it lays out a condition page whose panels stack above
 * the 生成报表 button, a strip that hides that page, a tool bar with the title, and a grid over the
 * result set ClientDataSetZb. A run goes from btn5Click through the permission check and the
 * virtual steps BeforetonJiCheck, SetSqlTiaoJian, OpenDb and SetJieGuoCap, which derived windows
 * fill in, usually with RunQuery or RunStatement. The column settings Zbzd are built by the report
 * kind's procedure and the per-window column file on the first show, and written back on close.
 * Export, print, sort, column and voucher actions work on the last result and refuse when there is
 * none.
 */
#include "stats/TonJiBase.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "core/Seam.h"
#include "data/BaoBiaoKind.h"
#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"
#include "data/SuJuMuKuai.h"
#include "grid/ColInfoSet.h"
#include "report/DefaultColSets.h"
#include "grid/ListGrid.h"
#include "grid/PaiXuSeZhi.h"
#include "report/SheetData.h"
#include "report/XlsWriter.h"
#include "print/BaoBiaoDaYinBase.h"
#include "ui/FormRegistry.h"
#include "ui/UiHelpers.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Error numbers passed with the click handlers and grid title clicks; kErrClose is logged when the
// column settings cannot be saved on close.
constexpr qint64 kErrTonJi = ErrNo::kStatsWindow;
constexpr qint64 kErrClose = ErrNo::kStatsClose;

} // namespace

// The report kind of def.BaoBiao supplies the column-set procedure, the print template name and
// the print class, each looked up by its Latin-1 name.
TFrmTonJiBase::TFrmTonJiBase(const TTonJiDef& def, QWidget* parent)
    : TFrmBase(parent), Def(def),
      ZbzdSetPro(ColSetProcedure(QString::fromLatin1(BaoBiaoKind(def.BaoBiao).ZbzdSet))), TonJiQx(def.TonJiQx),
      DanJuMuBanName(QString::fromLatin1(BaoBiaoKind(def.BaoBiao).MuBanName)),
      BaoBiaoDaYinClass(QString::fromLatin1(BaoBiaoKind(def.BaoBiao).DaYinClass)), Zst(QString::fromLatin1(def.Zst))
{
    setWindowTitle(QString::fromUtf16(def.Caption));
    sName = QString::fromLatin1(def.SName);
    setMinimumSize(1024, 600);
    // ColumnFile builds on fConfigPath, and the voucher window's show mode is kept in fIniFile.
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
    // CdsTonJiTiaoJian holds the conditions (read by TiaoJianText and sent to print);
    // ClientDataSetZb holds the result the grid shows.
    CdsTonJiTiaoJian = new TClientDataSet(this);
    CdsTonJiTiaoJian->setObjectName(QStringLiteral("CdsTonJiTiaoJian"));
    ClientDataSetZb = new TClientDataSet(this);
    ClientDataSetZb->setObjectName(QStringLiteral("ClientDataSetZb"));

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(0);

    // ---- condition page
    pgc1 = new QTabWidget(this);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    pgc1->setMinimumWidth(200);
    pgc1->setFixedWidth(250);
    auto* ts1 = new QWidget(pgc1);
    ts1->setObjectName(QStringLiteral("ts1"));
    pgc1->addTab(ts1, QStringLiteral("查询条件"));
    auto* ts1Lay = new QVBoxLayout(ts1);
    ts1Lay->setContentsMargins(2, 2, 2, 2);
    // Condition panels can outgrow the page, so they scroll vertically; horizontal scrolling is
    // off to fit the fixed 250 width.
    scrlbxscrbxscrlbx1 = new QScrollArea(ts1);
    scrlbxscrbxscrlbx1->setObjectName(QStringLiteral("scrlbxscrbxscrlbx1"));
    scrlbxscrbxscrlbx1->setWidgetResizable(true);
    scrlbxscrbxscrlbx1->setFrameShape(QFrame::NoFrame);
    scrlbxscrbxscrlbx1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrlbxscrbxscrlbx1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* box = new QWidget(scrlbxscrbxscrlbx1);
    fTiaoJianLay = new QVBoxLayout(box);
    fTiaoJianLay->setContentsMargins(0, 0, 0, 0);
    // btn5 is the anchor AddTiaoJian inserts before; the stretch after it keeps the panels at the
    // top.
    btn5 = new QPushButton(QStringLiteral("生成报表"), box);
    btn5->setObjectName(QStringLiteral("btn5"));
    btn5->setAutoDefault(false);
    btn5->setMinimumHeight(32);
    fTiaoJianLay->addWidget(btn5);
    fTiaoJianLay->addStretch(1);
    scrlbxscrbxscrlbx1->setWidget(box);
    ts1Lay->addWidget(scrlbxscrbxscrlbx1, 1);
    lbl3 = new QLabel(QStringLiteral("未审核的单据不列入统计"), ts1);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    lbl3->setStyleSheet(QStringLiteral("color: red"));
    lbl3->setWordWrap(true);
    ts1Lay->addWidget(lbl3);
    root->addWidget(pgc1);

    // ---- the strip between the pages, with the button that hides the condition page
    spl4 = new QWidget(this);
    spl4->setObjectName(QStringLiteral("spl4"));
    spl4->setFixedWidth(15);
    auto* splLay = new QVBoxLayout(spl4);
    splLay->setContentsMargins(0, 0, 0, 0);
    btn12 = new QToolButton(spl4);
    btn12->setObjectName(QStringLiteral("btn12"));
    btn12->setText(QStringLiteral("<"));
    btn12->setFixedSize(15, 40);
    splLay->addStretch(1);
    splLay->addWidget(btn12);
    splLay->addStretch(1);
    root->addWidget(spl4);

    // ---- tool bar, title and result
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    tlb1 = new QWidget(this);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    auto* bar = new QHBoxLayout(tlb1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    auto button = [&](const char* name, const QString& text) {
        QPushButton* b = AddButton(tlb1, bar, name, text);
        b->setMinimumHeight(51);
        return b;
    };
    btn4 = button("btn4", QStringLiteral("保存Excel"));
    btn3 = button("btn3", QStringLiteral("打印报表"));
    btn9 = button("btn9", QStringLiteral("查看单据"));
    btn2 = button("btn2", QStringLiteral("置列显示"));
    btn1 = button("btn1", QStringLiteral("单列排序"));
    btn1->setToolTip(QStringLiteral("排序设置"));
    // These start hidden; AddBarButton still places new buttons by btn1's position, shown or not.
    btn9->hide();
    btn2->hide();
    btn1->hide();
    bar->addStretch(1);
    // The title label; ChuShiZhi sets it to the window title.
    pnl4 = new QLabel(tlb1);
    pnl4->setObjectName(QStringLiteral("pnl4"));
    QFont f = pnl4->font();
    f.setBold(true);
    f.setPointSize(16);
    pnl4->setFont(f);
    bar->addWidget(pnl4);
    bar->addStretch(2);
    right->addWidget(tlb1);
    pgc2 = new QTabWidget(this);
    pgc2->setObjectName(QStringLiteral("pgc2"));
    DbGrdEh1 = new TListGrid(pgc2);
    DbGrdEh1->setObjectName(QStringLiteral("DbGrdEh1"));
    DbGrdEh1->SetDataSet(ClientDataSetZb);
    DbGrdEh1->SetSortMarks(QStringLiteral("↑"), QStringLiteral("↓"));
    // The frozen view gets the same colours as the main view so the frozen columns look the same.
    for (QTableView* v : {DbGrdEh1->View(), DbGrdEh1->FrozenView()}) {
        QPalette p = v->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::AlternateBase, QColor(0xF9, 0xF9, 0xF9));
        p.setColor(QPalette::Text, Qt::black);
        v->setPalette(p);
    }
    pgc2->addTab(DbGrdEh1, QStringLiteral("报表"));
    right->addWidget(pgc2, 1);
    root->addLayout(right, 1);

    // The wait banner is outside the layouts: btn5Click centres it by hand and paintEvent keeps it
    // on top.
    Panel1 = new QLabel(QStringLiteral("正在取得数据。。。。。。"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    QFont bf = Panel1->font();
    bf.setBold(true);
    bf.setPointSize(20);
    Panel1->setFont(bf);
    Panel1->setStyleSheet(QStringLiteral("color: red; background: white; border: 1px solid gray; padding: 12px"));
    Panel1->adjustSize();
    Panel1->hide();

    OnClick(btn5, this, &TFrmTonJiBase::btn5Click, kErrTonJi);
    OnClick(btn4, this, &TFrmTonJiBase::btn4Click, kErrTonJi);
    OnClick(btn3, this, &TFrmTonJiBase::btn3Click, kErrTonJi);
    OnClick(btn1, this, &TFrmTonJiBase::btn1Click, kErrTonJi);
    OnClick(btn2, this, &TFrmTonJiBase::btn2Click, kErrTonJi);
    OnClick(btn9, this, &TFrmTonJiBase::btn9Click, kErrTonJi);
    // Unlike the other buttons, btn12 is connected without an error number.
    connect(btn12, &QToolButton::clicked, this, [this] { btn12Click(); });
    connect(DbGrdEh1, &TListGrid::TitleBtnClick, this,
            [this](const QString& field) { SafeCall(kErrTonJi, [&] { DbGrdEh1TitleBtnClick(field); }); });
}

TFrmTonJiBase::~TFrmTonJiBase() = default;

void TFrmTonJiBase::ChuShiZhi()
{
    pnl4->setText(windowTitle());
}

// Plain concatenation, so fConfigPath must end with a separator: "D:/cfg/" and sName "X" give
// "D:/cfg/X_db1.db".
QString TFrmTonJiBase::ColumnFile() const
{
    return fConfigPath + sName + QStringLiteral("_db1.db");
}

// Each panel goes just above btn5, so panels keep the order they were added in: A then B gives A,
// B, 生成报表.
void TFrmTonJiBase::AddTiaoJian(QWidget* w)
{
    // panels go above "生成报表"
    fTiaoJianLay->insertWidget(fTiaoJianLay->indexOf(btn5), w);
}

// The cast assumes tlb1 still has the QHBoxLayout made in the constructor.
QPushButton* TFrmTonJiBase::AddBarButton(const char* name, const QString& text)
{
    auto* bar = static_cast<QHBoxLayout*>(tlb1->layout());
    QPushButton* b = AddButton(tlb1, bar, name, text);
    b->setMinimumHeight(51);
    bar->removeWidget(b);
    // Each new button goes right after btn1, so later ones sit to the left of earlier ones: X then
    // Y gives btn1, Y, X.
    bar->insertWidget(bar->indexOf(btn1) + 1, b);
    return b;
}

void TFrmTonJiBase::FormShow()
{
    TFrmBase::FormShow();
    // Only the first show loads settings; later shows must not overwrite columns the user has
    // changed.
    if (fShown) return;
    fShown = true;
    // The procedure's defaults come first and the saved file overrides them; fixed sort fields
    // then override any saved sort.
    if (ZbzdSetPro) ZbzdSetPro(Zbzd);
    Zbzd.SetFromFile(ColumnFile());
    if (!fFixedSortFields.isEmpty()) {
        Zbzd.SortType = MuiltFieldSort;
        Zbzd.SortFields = fFixedSortFields;
        Zbzd.SortValues = fFixedSortValues;
    }
    Zbzd.FillDbgrdCol(DbGrdEh1);
    MarkSort();
    // Runs only when Tj has a pnl1.
    if (Tj.pnl1) Tj.pnl1->Cbb3Change();
    pgc1->setFocus();
}

void TFrmTonJiBase::FormClose()
{
    // A failure is logged rather than thrown so TFrmBase::FormClose still runs and the window
    // closes.
    try {
        Zbzd.SetColSortandWidthFromDbGrd(DbGrdEh1);
        Zbzd.SaveToFile(ColumnFile());
    } catch (const std::exception& e) {
        XieCuoWuRiZhi(QString::fromUtf8(e.what()), AppInfo.LogFile, kErrClose);
    }
    TFrmBase::FormClose();
}

void TFrmTonJiBase::paintEvent(QPaintEvent* e)
{
    TFrmBase::paintEvent(e);
    if (Panel1->isVisible()) Panel1->raise();
}

// Reacts only to saved system settings, and only where a column-set procedure exists to read the
// new decimals from.
void TFrmTonJiBase::ExecuteCmd(const TCommandInfo& cmd)
{
    // new decimals from the system settings: the columns take them, the result shows them
    if (cmd.MessageID != kCmdXtszSaved || !ZbzdSetPro) return;
    // The grid's current order and widths go into Zbzd first, so refilling the columns keeps the
    // user's layout.
    Zbzd.SetColSortandWidthFromDbGrd(DbGrdEh1);
    Zbzd.TakeDecimalsFrom(ZbzdSetPro);
    Zbzd.FormatCds(*ClientDataSetZb);
    Zbzd.FillDbgrdCol(DbGrdEh1);
    MarkSort();
    if (fHasResult) SetJieGuoCap();
}

void TFrmTonJiBase::btn12Click()
{
    // The arrow points the way the next click will move the condition page.
    const bool show = pgc1->isHidden();
    pgc1->setVisible(show);
    btn12->setText(show ? QStringLiteral("<") : QStringLiteral(">"));
}

void TFrmTonJiBase::btn5Click()
{
    // The banner is centred and repainted at once so it shows before the query blocks the window.
    Panel1->adjustSize();
    Panel1->move((width() - Panel1->width()) / 2, (height() - Panel1->height()) / 2);
    Panel1->show();
    Panel1->raise();
    Panel1->repaint();
    // the banner goes whatever happens below
    struct TBanner {
        QLabel* p;
        ~TBanner() { p->hide(); }
    } banner{Panel1};

    if (!CurUser.GetQuanXian(TonJiQx)) {
        TiShiKuang(QStringLiteral("当前用户没有“") + QuanXianMin().value(TonJiQx) + QStringLiteral("”的权限"));
        return;
    }
    if (!BeforetonJiCheck()) return;
    // Short-circuit: OpenDb runs only when the conditions were set, and the caption only when both
    // succeed.
    if (SetSqlTiaoJian() && OpenDb()) SetJieGuoCap();
}

// The where text is appended directly, so it must start with its own space: from "v1", where "
// where a=1", order "rq" give GetSql() + " from v1 where a=1 order by rq"; an empty order drops
// the clause.
QString TFrmTonJiBase::SelectSql(const QString& from, const QString& where) const
{
    const QString order = Zbzd.OrderByText();
    return Zbzd.GetSql() + QStringLiteral(" from ") + from + where +
           (order.isEmpty() ? QString() : QStringLiteral(" order by ") + order);
}

bool TFrmTonJiBase::RunQuery(const QString& zst, const QString& where, const QStringList& extraSql,
                             const QVector<TClientDataSet*>& extraSets, const std::function<void(TClientDataSet&)>& addRows)
{
    // The main select is the first statement, so it fills ClientDataSetZb; extraSql follows for
    // extraSets.
    return RunStatement(QStringList{SelectSql(zst, where)} + extraSql, extraSets, addRows);
}

bool TFrmTonJiBase::RunStatement(const QStringList& sql, const QVector<TClientDataSet*>& extraSets,
                                 const std::function<void(TClientDataSet&)>& addRows)
{
    // straight into the data sets: no packets for what may be many thousand rows
    TClientDataSet& cds = *ClientDataSetZb;
    // The result set is passed first and extraSets after it, in the order of the statements; on
    // failure nothing is formatted and fHasResult keeps its old value.
    if (!Dm1->dmGetSj2(sql, QVector<TClientDataSet*>{&cds} + extraSets, TonJiQx)) return false;
    // Added rows are made before FormatCds, so they get the same formats; the callback starts on
    // the first record.
    if (addRows) {
        cds.First();
        addRows(cds);
    }
    Zbzd.FormatCds(cds);
    MarkSort();
    fHasResult = true;
    if (!cds.IsEmpty()) DbGrdEh1->SetCurrentRow(0);
    return true;
}

bool TFrmTonJiBase::BeforetonJiCheck()
{
    // An empty message from Tj.Check means the conditions pass.
    const QString m = Tj.Check(this);
    if (m.isEmpty()) return true;
    TiShiKuang(m);
    return false;
}

// Reads the first field of sum's first record (a default TFixed when sum is empty), inserts a
// record while cds is on its first record, sets the given values and writes that total into every
// sumFields column; for a total of 1500 and fields {"A","B"}, the new row has A = B = 1500.
TFixed TFrmTonJiBase::InsertFirstRow(TClientDataSet& cds, TClientDataSet& sum, const QStringList& sumFields,
                                     const QVector<QPair<QString, QVariant>>& values)
{
    sum.First();
    const TFixed total = sum.IsEmpty() ? TFixed() : sum.Fields(0).AsFixed();
    cds.First();
    cds.Insert();
    for (const auto& v : values) cds.FieldByName(v.first).SetValue(v.second);
    for (const QString& f : sumFields) cds.FieldByName(f).SetAsFixed(total);
    cds.Post();
    return total;
}

// Walks the columns in view order: each column's footer ratio is set or cleared; names listed in
// fields (compared in upper case, so list them as "SSJE1") get sums; the first other visible
// non-ratio column carries the 合计 caption. Always returns true.
bool TFrmTonJiBase::SetFooter(const QStringList& fields)
{
    QStringList sums;
    QString caption;
    for (const TGridColumn& c : DbGrdEh1->ColumnsInViewOrder()) {
        QString numerator, denominator;
        const bool ratio = FooterRatio(c.FieldName, numerator, denominator);
        DbGrdEh1->SetFooterRatio(c.FieldName, ratio ? numerator : QString(), denominator);
        if (fields.contains(c.FieldName.toUpper()))
            sums << c.FieldName;
        else if (caption.isEmpty() && c.Visible && !ratio)
            caption = c.FieldName;
    }
    DbGrdEh1->SetFooterFields(sums);
    DbGrdEh1->SetFooterCaption(caption, QStringLiteral("合计"));
    return true;
}

void TFrmTonJiBase::MarkSort()
{
    if (Zbzd.SortType == MuiltFieldSort)
        DbGrdEh1->MarkSort(Zbzd.SortFields, Zbzd.SortValues);
    else
        DbGrdEh1->MarkSort({Zbzd.SortField}, {Zbzd.SortValue});
    // The button text tells which sort kind Zbzd holds.
    btn1->setText(Zbzd.SortType == MuiltFieldSort ? QStringLiteral("多列排序") : QStringLiteral("单列排序"));
}

// True, with a message, when no query has succeeded yet or the result is empty.
bool TFrmTonJiBase::NoRecord() const
{
    if (fHasResult && !ClientDataSetZb->IsEmpty()) return false;
    TiShiKuang(QStringLiteral("当前没有可供操作的记录！"));
    return true;
}

QString TFrmTonJiBase::TiaoJianText() const
{
    // Only the first condition row is read; a field the set lacks reads as a null value.
    if (!CdsTonJiTiaoJian || CdsTonJiTiaoJian->RecordCount() < 1) return {};
    auto value = [&](const char* name) -> QVariant {
        const int f = CdsTonJiTiaoJian->FieldIndex(QString::fromLatin1(name));
        return f < 0 ? QVariant() : CdsTonJiTiaoJian->CellValue(0, f);
    };
    QStringList parts;
    const QDate q = value("QiRi").toDate(), z = value("ZhiRi").toDate();
    // If either date is valid both are shown, the invalid one as an empty string.
    if (q.isValid() || z.isValid())
        parts << QStringLiteral("日期：%1 至 %2").arg(q.toString(u"yyyy-MM-dd"), z.toString(u"yyyy-MM-dd"));
    if (const QDate j = value("Jzrq").toDate(); j.isValid()) parts << QStringLiteral("截止日期：") + j.toString(u"yyyy-MM-dd");
    const QString all = value("ZonTiaoJian").toString().trimmed();
    // The combined text, when present, replaces the single labelled conditions.
    if (!all.isEmpty()) {
        parts << all;
    } else {
        // Both a field and its -Min field use the same label, so both filled gives two parts with
        // that label.
        const std::pair<const char*, const char16_t*> labels[] = {
            {"WangLaiDanWei", u"往来单位"}, {"WangLaiDanWeiMin", u"往来单位"}, {"WangLaiDanWeiFenLei", u"往来单位分类"},
            {"JinSouRen", u"经手人"}, {"JinSouRenMin", u"经手人"}, {"JinSouRenFenLei", u"经手人分类"},
            {"PinMin", u"商品名称"}, {"XinHao", u"型号"},
        };
        for (const auto& [name, label] : labels) {
            const QString v = value(name).toString().trimmed();
            if (!v.isEmpty()) parts << QString::fromUtf16(label) + QStringLiteral("：") + v;
        }
    }
    // Parts are joined with an ideographic space.
    return parts.join(QStringLiteral("　"));
}

void TFrmTonJiBase::btn4Click()
{
    if (NoRecord()) return;
    TSheetData data = DbGrdEh1->SheetData();
    // The sheet heading is the title, then the conditions line when there is one.
    data.Heading = QStringList{windowTitle()};
    const QString conditions = TiaoJianText();
    if (!conditions.isEmpty()) data.Heading << conditions;
    SaveSheetAsXls(data, QStringLiteral("保存Excel"), windowTitle());
}

void TFrmTonJiBase::btn3Click()
{
    if (NoRecord()) return;
    TTonJiDaYinJob job;
    job.BaoBiaoDaYinClass = BaoBiaoDaYinClass;
    job.MuBanLeiXin = DanJuMuBanName;
    job.Caption = windowTitle();
    job.Zbzd = &Zbzd;
    job.JieGuo = ClientDataSetZb->XmlData();
    job.TiaoJian = CdsTonJiTiaoJian->XmlData();
    TonJiDaYinHooks().DaYin(this, job);
}

void TFrmTonJiBase::btn1Click()
{
    TFrmPaiXuSeZhi d;
    d.Lbzd = &Zbzd;
    d.ShowModal(this);
    // Re-sorts only when the dialog saved and a result exists; the marks refresh either way.
    if (d.HadSave && fHasResult) SortAgain();
    MarkSort();
}

void TFrmTonJiBase::DbGrdEh1TitleBtnClick(const QString& field)
{
    // Windows that turn fCanSort off ignore title clicks.
    if (!fCanSort) return;
    if (Zbzd.SetSort(field) && fHasResult) SortAgain();
    MarkSort();
}

void TFrmTonJiBase::btn2Click()
{
    // The grid's current layout goes into Zbzd first so the dialog edits what the user sees.
    Zbzd.SetColSortandWidthFromDbGrd(DbGrdEh1);
    TFrmColInfoSet d;
    d.Lbzd = &Zbzd;
    d.ShowType = Xs;
    d.ShowModal(this);
    if (!d.HasSave) return;
    Zbzd.FillDbgrdCol(DbGrdEh1);
    MarkSort();
    if (fHasResult) SetJieGuoCap();
}

bool TFrmTonJiBase::DanJuChuangKou(QString& formClass, QString& sname)
{
    // A fixed voucher window wins; otherwise the current record's DJLX2 picks the kind, and a
    // missing column or unknown kind gives false.
    if (!DanJuXinXiClass.isEmpty()) {
        formClass = DanJuXinXiClass;
        sname = DanJuXinXiSname;
        return true;
    }
    const TField f = ClientDataSetZb->FindField(QStringLiteral("DJLX2"));
    const TDanJuKind* kind = f.IsValid() ? DanJuKindByName(f.AsString()) : nullptr;
    if (!kind) return false;
    formClass = QString::fromLatin1(kind->FormClass);
    sname = QString::fromLatin1(kind->SName);
    return true;
}

void TFrmTonJiBase::btn9Click()
{
    if (NoRecord()) return;
    const int row = DbGrdEh1->CurrentRow();
    if (row < 0) return;
    // Record numbers count from 1 while grid rows count from 0.
    ClientDataSetZb->SetRecNo(row + 1);
    QString formClass, sname;
    if (!DanJuChuangKou(formClass, sname)) return;
    const QString lsh = ClientDataSetZb->FieldByName(fLshField).AsString();
    // the voucher window remembers how it was shown; this way of opening it does not count
    const bool showModal = DanJuIsShowModal(sname, fIniFile);
    std::unique_ptr<TFrmBase> f(FormRegistry::CreateForm(formClass, this, FormRegistry::DanJuArgs(kFangShiChaKan, lsh, Handle())));
    if (!f) return;
    f->fIsShowModal = true;
    f->ChuShiZhi();
    f->ShowModal(this);
    // The voucher window is destroyed first, then its remembered show mode is put back to the
    // value read before.
    f.reset();
    XieIniBool(QStringLiteral("IsShowModal"), sname, showModal, fIniFile);
}
