/*
 * Shows the vouchers of one kind (the TDanJuKind passed in) page by page in a TPagedList, and runs
 * the commands on the selected voucher. Both the search bar pnl3 and the left panel build a "
 * where …" text. Filter gets that text, picks the view or the main table for the count, and
 * refills page 1. Commands read the current row's LSH and either open the voucher window through
 * OpenXinXi or call Dm1. ExecuteCmd patches rows when other windows report changes to the same
 * view. Column settings (Zbzd) are loaded once in FormShow, guarded by fShown, and written back in
 * FormClose together with the page size and the search bar's field.
 */
#include "vouchers/DanJuGuanLiBase.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "core/RiQiDuan.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "report/DefaultColSets.h"
#include "grid/ListGrid.h"
#include "grid/PagedList.h"
#include "ui/FormRegistry.h"
#include "ui/MainHost.h"
#include "ui/UiHelpers.h"
#include "data/DanJuKind.h"
#include "vouchers/DanJuXinXiBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// Every button, menu and double-click slot of the form is wrapped by SafeSlot or SafeCall with
// this number.
constexpr qint64 kErrGuanLi = ErrNo::kVoucherList;
// Goes to the error log when saving settings in FormClose throws; the message box shows
// kErrCloseShown instead.
constexpr qint64 kErrClose = 33333;
constexpr qint64 kErrCloseShown = ErrNo::kVoucherListCloseShown;

// NameClause compares the operator text with these items by index 0 to 3, and both operator combo
// boxes are filled from this same list, so the order and wording here fix which clause each combo
// item produces.
const QStringList& NameOps()
{
    static const QStringList ops{QStringLiteral("包含"), QStringLiteral("不包含"), QStringLiteral("等于"), QStringLiteral("不等于")};
    return ops;
}

// "(wldw like '%x%')" and the like; false for an unknown operator.
bool NameClause(const QString& field, const QString& op, const QString& name, QString& clause)
{
    // The wildcards are added to the name before it goes through QuotedStr, so a "%" typed in the
    // name also works as a wildcard. An empty name with the first operator matches every non-null
    // value.
    QString c;
    if (op == NameOps().at(0)) c = QStringLiteral(" like ") + QuotedStr(u'%' + name + u'%');
    else if (op == NameOps().at(1)) c = QStringLiteral(" not like ") + QuotedStr(u'%' + name + u'%');
    else if (op == NameOps().at(2)) c = QStringLiteral(" = ") + QuotedStr(name);
    else if (op == NameOps().at(3)) c = QStringLiteral(" <> ") + QuotedStr(name);
    else return false;
    // clause is written only on success; on false the caller's previous clause is left as it was.
    clause = u'(' + field + u' ' + c + u')';
    return true;
}

} // namespace

// Kind is kept as a reference, so the TDanJuKind must outlive the form. The table and view names
// and the right numbers are copied from it once, here.
TFrmDanJuGuanLiBase::TFrmDanJuGuanLiBase(const TDanJuKind& kind, QWidget* parent)
    : TFrmBase(parent), Kind(kind), ZTb(QString::fromLatin1(kind.ZTbName)),
      CTb(QString::fromLatin1(kind.CTbName)),
      ZSt(QString::fromLatin1(kind.ZStName)), CSt(QString::fromLatin1(kind.CStName)), DjTjQx(kind.TjQx),
      DjXgQx(kind.XgQx), DjScQx(kind.ScQx), DjShQx(kind.ShQx), DjFsQx(kind.FsQx), DjDyQx(kind.DyQx),
      DanJuXinXiSname(QString::fromLatin1(kind.SName)), DanJuXinXiClass(QString::fromLatin1(kind.FormClass))
{
    // sName is the ini section for this list and is also part of the column file name built by
    // ColumnFile.
    sName = QString::fromLatin1(kind.GlSName);
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
    setMinimumSize(980, 550);
    ClientDataSetTemp = new TClientDataSet(this);
    ClientDataSetTemp->setObjectName(QStringLiteral("ClientDataSetTemp"));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    // AddButton puts each button into the tool bar row in call order; the spacings below split the
    // buttons into groups.
    auto button = [&](const char* name, const QString& text) {
        QPushButton* b = AddButton(this, bar, name, text);
        b->setMinimumHeight(49);
        return b;
    };
    btn4 = button("btn4", QStringLiteral("查看"));
    btn5 = button("btn5", QStringLiteral("添加"));
    btn6 = button("btn6", QStringLiteral("修改"));
    bar->addSpacing(8);
    btn17 = button("btn17", QStringLiteral("刷新"));
    btn7 = button("btn7", QStringLiteral("删除"));
    bar->addSpacing(8);
    btn28 = button("btn28", QStringLiteral("审核"));
    btn29 = button("btn29", QStringLiteral("反审"));
    bar->addSpacing(8);
    btn9 = button("btn9", QStringLiteral("打印"));
    btn13 = button("btn13", QStringLiteral("设置"));
    bar->addSpacing(8);
    pnl3 = new TChaZhaoBar(this);
    pnl3->setObjectName(QStringLiteral("pnl3"));
    bar->addWidget(pnl3);
    bar->addStretch(1);
    lay->addLayout(bar);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    pnlLeft = new QWidget(this);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setMinimumWidth(186);
    pnlLeft->setMaximumWidth(240);
    auto* left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(2, 2, 4, 2);
    // The widgets are returned through reference parameters, so the member pointers are set before
    // the code below uses them. The box itself is the return value, so a caller can hide the whole
    // group.
    auto nameFilter = [&](const QString& title, QCheckBox*& chk, QComboBox*& ops, QLineEdit*& edit, QPushButton*& pick) {
        auto* box = new QWidget(pnlLeft);
        auto* g = new QGridLayout(box);
        g->setContentsMargins(0, 0, 0, 0);
        chk = new QCheckBox(title, box);
        ops = new QComboBox(box);
        ops->addItems(NameOps());
        edit = new QLineEdit(box);
        pick = new QPushButton(QStringLiteral("》"), box);
        pick->setFixedWidth(28);
        g->addWidget(chk, 0, 0, 1, 2);
        g->addWidget(ops, 1, 0, 1, 2);
        g->addWidget(edit, 2, 0);
        g->addWidget(pick, 2, 1);
        left->addWidget(box);
        return box;
    };
    // Only the partner filter's operator combo is named here; every other filter widget is named
    // in the filterNames table below.
    grpWldw = nameFilter(QStringLiteral("往来单位"), chkWldw, CbbWangLaiDanWei, edtWldw, btnWldw);
    CbbWangLaiDanWei->setObjectName(QStringLiteral("CbbWangLaiDanWei"));
    auto twoRadios = [&](const QString& title, const QString& a, const QString& b, QCheckBox*& chk, QRadioButton*& ra,
                         QRadioButton*& rb) {
        auto* box = new QWidget(pnlLeft);
        auto* g = new QGridLayout(box);
        g->setContentsMargins(0, 0, 0, 0);
        chk = new QCheckBox(title, box);
        ra = new QRadioButton(a, box);
        rb = new QRadioButton(b, box);
        g->addWidget(chk, 0, 0, 1, 2);
        g->addWidget(ra, 1, 0);
        g->addWidget(rb, 1, 1);
        left->addWidget(box);
        return box;
    };
    // The audit-state box is not kept, because it is shown for every kind. rbYsh starts checked,
    // so ticking chkShzt filters for audited vouchers unless the radio is changed.
    twoRadios(QStringLiteral("审核状态"), QStringLiteral("未审核"), QStringLiteral("已审核"), chkShzt, rbWsh, rbYsh);
    rbYsh->setChecked(true);
    grpJk = twoRadios(QStringLiteral("结款状态"), QStringLiteral("未结清"), QStringLiteral("已结清"), chkJkzt, rbWjq, rbYjq);
    rbWjq->setChecked(true);
    nameFilter(QStringLiteral("经手人"), chkJsr, CbbJsr, edtJsr, btnJsr);
    {
        auto* box = new QWidget(pnlLeft);
        auto* g = new QGridLayout(box);
        g->setContentsMargins(0, 0, 0, 0);
        chkYwrq = new QCheckBox(QStringLiteral("业务日期"), box);
        CbbRiQiDuan = new QComboBox(box);
        CbbRiQiDuan->setObjectName(QStringLiteral("CbbRiQiDuan"));
        CbbRiQiDuan->addItems(RiQiDuanItems());
        CbbRiQiDuan->setCurrentText(QStringLiteral("本月"));
        DtpQ = new QDateEdit(box);
        DtpQ->setObjectName(QStringLiteral("DtpQ"));
        DtpZ = new QDateEdit(box);
        DtpZ->setObjectName(QStringLiteral("DtpZ"));
        for (QDateEdit* d : {DtpQ, DtpZ}) {
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        }
        g->addWidget(chkYwrq, 0, 0, 1, 2);
        g->addWidget(CbbRiQiDuan, 1, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("起日"), box), 2, 0);
        g->addWidget(DtpQ, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("止日"), box), 3, 0);
        g->addWidget(DtpZ, 3, 1);
        left->addWidget(box);
    }
    // The widgets are created inside the lambdas, so their object names are set afterwards in one
    // pass.
    const std::pair<QObject*, const char*> filterNames[] = {
        {grpWldw, "grpWldw"}, {chkWldw, "chkWldw"}, {edtWldw, "edtWldw"}, {btnWldw, "btnWldw"},
        {chkShzt, "chkShzt"}, {rbWsh, "rbWsh"},     {rbYsh, "rbYsh"},     {grpJk, "grpJk"},
        {chkJkzt, "chkJkzt"}, {rbWjq, "rbWjq"},     {rbYjq, "rbYjq"},     {chkJsr, "chkJsr"},
        {CbbJsr, "CbbJsr"},   {edtJsr, "edtJsr"},   {btnJsr, "btnJsr"},   {chkYwrq, "chkYwrq"}};
    for (const auto& [w, name] : filterNames) w->setObjectName(QLatin1String(name));
    btn18 = new QPushButton(QStringLiteral("查找"), pnlLeft);
    btn18->setObjectName(QStringLiteral("btn18"));
    left->addWidget(btn18);
    left->addStretch(1);
    // The partner and settlement groups appear only for kinds that use them. ZuoBianChaZhao checks
    // the same kind flags, so a hidden group never adds a clause.
    grpWldw->setVisible(kind.HasPartner());
    grpJk->setVisible(kind.SharesTable());
    body->addWidget(pnlLeft);
    // the narrow strip between the panel and the list carries the button that hides the panel
    btn19 = new QToolButton(this);
    btn19->setObjectName(QStringLiteral("btn19"));
    btn19->setText(QStringLiteral("<"));
    btn19->setFixedWidth(12);
    btn19->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    body->addWidget(btn19);

    // List->Lbzd points at this form's Zbzd, so the list and the form share one column set that
    // lives as long as the form.
    List = new TPagedList(this);
    List->setObjectName(QStringLiteral("List"));
    List->Lbzd = &Zbzd;
    List->UniqueKeys = {QStringLiteral("LSH"), QStringLiteral("DJBH")};
    List->btnPx->setToolTip(QStringLiteral("排序方式设置"));
    List->DbGrd1->SetSortMarks(QStringLiteral("↑"), QStringLiteral("↓"));
    QTableView* view = List->DbGrd1->View();
    // The frozen-column view gets the same palette as the main view, so alternating row colours
    // line up across both parts of the grid.
    for (QTableView* v : {view, List->DbGrd1->FrozenView()}) {
        v->setAlternatingRowColors(true);
        QPalette p = v->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::AlternateBase, QColor(249, 249, 249));
        p.setColor(QPalette::Text, Qt::black);
        v->setPalette(p);
    }
    body->addWidget(List, 1);
    lay->addLayout(body, 1);

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    // Wires one context-menu entry to a parameterless member function through SafeSlot.
    auto menu = [&](const QString& text, void (TFrmDanJuGuanLiBase::*fn)()) {
        connect(pm1->addAction(text), &QAction::triggered, this, SafeSlot(kErrGuanLi, this, fn));
    };
    menu(QStringLiteral("查看单据"), &TFrmDanJuGuanLiBase::ChaKan);
    menu(QStringLiteral("打印单据"), &TFrmDanJuGuanLiBase::DaYin);
    menu(QStringLiteral("添加单据"), &TFrmDanJuGuanLiBase::TianJia);
    menu(QStringLiteral("修改单据"), &TFrmDanJuGuanLiBase::XiuGai);
    menu(QStringLiteral("删除单据"), &TFrmDanJuGuanLiBase::ShanChu);
    // ShenHe takes a direction argument, so the two audit entries cannot use the menu helper and
    // are wired with lambdas.
    connect(pm1->addAction(QStringLiteral("审核单据")), &QAction::triggered, this,
            [this] { SafeCall(kErrGuanLi, [&] { ShenHe(true); }); });
    connect(pm1->addAction(QStringLiteral("反审单据")), &QAction::triggered, this,
            [this] { SafeCall(kErrGuanLi, [&] { ShenHe(false); }); });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens where the right click happened, mapped from viewport to screen coordinates.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& p) { pm1->popup(view->viewport()->mapToGlobal(p)); });
    // A double-click on a row behaves like the 查看 command.
    connect(List->DbGrd1, &TListGrid::RowDoubleClicked, this, [this] { SafeCall(kErrGuanLi, [&] { ChaKan(); }); });

    connect(btn4, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmDanJuGuanLiBase::ChaKan));
    connect(btn5, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmDanJuGuanLiBase::TianJia));
    connect(btn6, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmDanJuGuanLiBase::XiuGai));
    connect(btn17, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmDanJuGuanLiBase::ShuaXin));
    connect(btn7, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmDanJuGuanLiBase::ShanChu));
    connect(btn28, &QPushButton::clicked, this, [this] { SafeCall(kErrGuanLi, [&] { ShenHe(true); }); });
    connect(btn29, &QPushButton::clicked, this, [this] { SafeCall(kErrGuanLi, [&] { ShenHe(false); }); });
    connect(btn9, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmDanJuGuanLiBase::DaYin));
    connect(btn13, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmDanJuGuanLiBase::SheZhi));
    connect(pnl3, &TChaZhaoBar::SearchRequested, this, SafeSlot(kErrGuanLi, this, &TFrmDanJuGuanLiBase::ChaZhao));
    connect(pnl3, &TChaZhaoBar::CloseRequested, this, SafeSlot(kErrGuanLi, this, &TFrmDanJuGuanLiBase::GuanBiChaZhao));
    connect(btn18, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmDanJuGuanLiBase::ZuoBianChaZhao));
    connect(btnWldw, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmDanJuGuanLiBase::XuanZeWangLaiDanWei));
    connect(btnJsr, &QPushButton::clicked, this, SafeSlot(kErrGuanLi, this, &TFrmDanJuGuanLiBase::XuanZeJingShouRen));
    connect(btn19, &QToolButton::clicked, this, [this] { ToggleLeft(); });
    // Every change of the period entry rewrites both dates, overwriting dates the operator typed.
    connect(CbbRiQiDuan, &QComboBox::currentIndexChanged, this, [this] { PeriodChanged(); });
    // Toggling any filter checkbox re-evaluates the enabled state of all groups at once.
    for (QCheckBox* c : {chkWldw, chkShzt, chkJkzt, chkJsr, chkYwrq})
        connect(c, &QCheckBox::toggled, this, [this] { EnableFilters(); });
    // Called once at the end so the unchecked groups start out disabled.
    EnableFilters();
}

TFrmDanJuGuanLiBase::~TFrmDanJuGuanLiBase() = default;

void TFrmDanJuGuanLiBase::ChuShiZhi()
{
    // The caption is stored as UTF-16 in the kind's table, unlike the Latin-1 names read in the
    // constructor.
    setWindowTitle(QString::fromUtf16(Kind.GlCaption));
}

QString TFrmDanJuGuanLiBase::ColumnFile() const
{
    // The parts are joined as they stand: path "cfg/" and sName "X" give "cfg/X_db1.db".
    return fConfigPath + sName + QStringLiteral("_db1.db");
}

void TFrmDanJuGuanLiBase::EnableFilters()
{
    // A disabled group keeps its values; ZuoBianChaZhao reads only the groups whose checkbox is
    // checked, so values in disabled groups have no effect.
    for (QWidget* w : {static_cast<QWidget*>(CbbWangLaiDanWei), static_cast<QWidget*>(edtWldw), static_cast<QWidget*>(btnWldw)})
        w->setEnabled(chkWldw->isChecked());
    rbWsh->setEnabled(chkShzt->isChecked());
    rbYsh->setEnabled(chkShzt->isChecked());
    rbWjq->setEnabled(chkJkzt->isChecked());
    rbYjq->setEnabled(chkJkzt->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(CbbJsr), static_cast<QWidget*>(edtJsr), static_cast<QWidget*>(btnJsr)})
        w->setEnabled(chkJsr->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(CbbRiQiDuan), static_cast<QWidget*>(DtpQ), static_cast<QWidget*>(DtpZ)})
        w->setEnabled(chkYwrq->isChecked());
}

void TFrmDanJuGuanLiBase::PeriodChanged()
{
    QDate from, to;
    // When RiQiDuan reports no range for the chosen entry, both date edits keep their current
    // dates.
    if (!RiQiDuan(CbbRiQiDuan->currentText(), TClock::Today(), from, to)) return;
    DtpQ->setDate(from);
    DtpZ->setDate(to);
}

void TFrmDanJuGuanLiBase::ToggleLeft()
{
    // The arrow on btn19 points the way the panel will move on the next click.
    const bool show = pnlLeft->isHidden();
    pnlLeft->setVisible(show);
    btn19->setText(show ? QStringLiteral("<") : QStringLiteral(">"));
}

void TFrmDanJuGuanLiBase::FormShow()
{
    // The base class runs on every show, but the setup below runs only on the first.
    TFrmBase::FormShow();
    if (fShown) return;
    fShown = true;
    // The kind's default columns are applied first and the saved file second, so a saved layout
    // overrides the defaults. Only then are the grid columns built and the sort marks set.
    if (TLbzdSetProcedure pro = ColSetProcedure(QString::fromLatin1(Kind.ZbzdSet))) pro(Zbzd);
    Zbzd.SetFromFile(ColumnFile());
    Zbzd.FillDbgrdCol(List->DbGrd1);
    List->MarkSort();
    // Cbzd is only needed for kinds with lines; here it is used when printing through DaYin.
    if (Kind.HasLines())
        if (TLbzdSetProcedure pro = ColSetProcedure(QString::fromLatin1(Kind.CbzdSet))) pro(Cbzd);
    const int size = DuIniInt(QStringLiteral("fRecordInAPage"), sName, fIniFile, 50);
    // A missing ini value gives 50, and a stored zero or negative value also falls back to 50.
    List->fRecordInAPage = size <= 0 ? 50 : size;
    // Without a saved Cbb1Text, the search bar starts on the caption of the first column, or on an
    // empty caption when the column set has none.
    const QString first = Zbzd.ColInfos.isEmpty() ? QString() : Zbzd.ColInfos.first().CxXsm;
    pnl3->SetColumns(&Zbzd, DuIniStr(QStringLiteral("Cbb1Text"), sName, fIniFile, first));
    if (pnl3->edtZ->isVisible()) pnl3->edtZ->setFocus();
    else pnl3->dtpZ->setFocus();
    // The first query is delayed until after the window shows. PeriodChanged only fills the date
    // edits, and the condition is empty, so the first page holds every voucher of the kind. If
    // this first fill fails, the list window closes.
    QTimer::singleShot(1, this, [this] {
        bool ok = false;
        SafeCall(kErrGuanLi, [&] {
            PeriodChanged();
            ok = Filter(QString());
        });
        if (!ok) Close();
    });
}

bool TFrmDanJuGuanLiBase::IsBaseColumn(const QString& field) const
{
    // the view's columns that are not the main table's own: joined names, sums, constants
    static const QStringList joined = {
        QStringLiteral("yjye"),    QStringLiteral("yjq"),  QStringLiteral("djlx2"),
        QStringLiteral("wldw"),    QStringLiteral("jsr"),  QStringLiteral("lry"),
        QStringLiteral("shr"),     QStringLiteral("cydw"), QStringLiteral("wldwlbbh"),
        QStringLiteral("jsrlbbh"), QStringLiteral("cbje")};
    // For example, "wldw" and "jsr" give false, "ysh" and "ywrq" give true, and "DJLX" gives true
    // only for a kind that shares its table. Names are trimmed and compared without case, and an
    // empty name gives false.
    if (field.trimmed().isEmpty() || joined.contains(field.trimmed(), Qt::CaseInsensitive)) return false;
    // kinds with a table of their own show djlx as a constant
    return Kind.SharesTable() || field.trimmed().compare(QStringLiteral("djlx"), Qt::CaseInsensitive) != 0;
}

bool TFrmDanJuGuanLiBase::Filter(const QString& where, const QStringList& fields)
{
    // fSqlTiaoJian keeps the last condition, including an empty one.
    fSqlTiaoJian = where;
    // the view only joins names to the main table (one row each): the count is read on the
    // table when the condition uses nothing else
    bool onTable = true;
    // A non-empty condition with no field list counts as unknown, so the count is read on the
    // view.
    if (!where.trimmed().isEmpty()) {
        onTable = !fields.isEmpty();
        for (const QString& f : fields) onTable = onTable && IsBaseColumn(f);
    }
    // Example: the left panel with audit state and date gives fields ysh and ywrq. Both are base
    // columns, so the count goes to ZTb, and a shared table adds "djlx = " plus the kind's Djlx.
    // Adding the partner filter brings in wldw, which moves the count to the view.
    if (onTable)
        List->SetQuery(ZSt, where, ZTb,
                       Kind.SharesTable() ? QStringLiteral("djlx = ") + QString::number(Kind.Djlx) : QString());
    else
        List->SetQuery(ZSt, where);
    // Each new condition restarts at page 1, because the old page number may lie beyond the new
    // page count.
    List->fCurrentPage = 1;
    return List->DbGrd1Fill();
}

bool TFrmDanJuGuanLiBase::FilterActive() const
{
    // The active flag is set by both the search bar and the left panel, so ExecuteCmd skips
    // inserting added rows while either filter holds.
    return pnl3->SearchActive();
}

void TFrmDanJuGuanLiBase::ChaZhao()
{
    QString where;
    // A false from Condition means the bar's input gave no condition, and nothing is queried.
    if (!pnl3->Condition(where)) return;
    // The bar's chosen field goes with the condition so Filter can count on the table when that
    // field is a base column. The active flag changes only when the fill succeeds.
    if (Filter(where, {pnl3->cbbZd->currentData().toString()})) pnl3->SetSearchActive(true);
}

void TFrmDanJuGuanLiBase::GuanBiChaZhao()
{
    // The flag is cleared only when the unfiltered fill succeeds; on failure the search still
    // shows as active.
    if (Filter(QString())) pnl3->SetSearchActive(false);
}

// Each checked group adds one clause and the field it uses. Example: audit state with 已审核 plus
// settlement with 未结清 gives " where  (ysh = 1) and  (yjq =0)", with fields ysh and yjq.
void TFrmDanJuGuanLiBase::ZuoBianChaZhao()
{
    QStringList parts, fields;
    if (chkShzt->isChecked()) {
        parts << QStringLiteral(" (ysh = ") + (rbYsh->isChecked() ? u'1' : u'0') + u')';
        fields << QStringLiteral("ysh");
    }
    // The settlement clause is added only for kinds sharing a table, which are also the only ones
    // showing grpJk.
    if (chkJkzt->isChecked() && Kind.SharesTable()) {
        parts << QStringLiteral(" (yjq =") + (rbYjq->isChecked() ? u'1' : u'0') + u')';
        fields << QStringLiteral("yjq");
    }
    QString clause;
    if (chkWldw->isChecked() && Kind.HasPartner()) {
        // A false from NameClause means the operator text matched none of NameOps; the search
        // stops before any query.
        if (!NameClause(QStringLiteral("wldw"), CbbWangLaiDanWei->currentText(), edtWldw->text(), clause)) {
            TiShiKuang(QStringLiteral("条件有问题！"));
            return;
        }
        parts << clause;
        fields << QStringLiteral("wldw");
    }
    if (chkJsr->isChecked()) {
        if (!NameClause(QStringLiteral("jsr"), CbbJsr->currentText(), edtJsr->text(), clause)) {
            TiShiKuang(QStringLiteral("条件有问题！"));
            return;
        }
        parts << clause;
        fields << QStringLiteral("jsr");
    }
    if (chkYwrq->isChecked()) {
        // The dates are written as yyyy-M-d without padding, and "between" includes both ends. A
        // start later than the end matches nothing.
        parts << QStringLiteral(" (ywrq between ") + QuotedStr(DtpQ->date().toString(QStringLiteral("yyyy-M-d"))) +
                     QStringLiteral(" and ") + QuotedStr(DtpZ->date().toString(QStringLiteral("yyyy-M-d"))) + u')';
        fields << QStringLiteral("ywrq");
    }
    // With no group checked there is no condition to run, so nothing is queried.
    if (parts.isEmpty()) {
        TiShiKuang(QStringLiteral("至少有一个查找条件！"));
        return;
    }
    if (Filter(QStringLiteral(" where ") + parts.join(QStringLiteral(" and ")), fields)) pnl3->SetSearchActive(true);
}

void TFrmDanJuGuanLiBase::XuanZeWangLaiDanWei()
{
    QVariantMap row;
    // Only the chosen partner's name is copied; the search matches by name through NameClause, so
    // no id is kept.
    if (FormRegistry::RunChooser(QStringLiteral("TFrmWangLaiDanWeiGuanLi"), this, row))
        edtWldw->setText(row.value(QStringLiteral("DWMC")).toString());
}

void TFrmDanJuGuanLiBase::XuanZeJingShouRen()
{
    QVariantMap row;
    // As with the partner, only the employee's name is taken into the handler filter.
    if (FormRegistry::RunChooser(QStringLiteral("TFrmYuanGonZiLiaoGuanLi"), this, row))
        edtJsr->setText(row.value(QStringLiteral("YGXM")).toString());
}

// ---- commands

QString TFrmDanJuGuanLiBase::RowValue(const QString& field) const
{
    // The grid's current row is used directly as the row number in Cds1. An empty string comes
    // back when there is no row, the row is out of range, or the field does not exist.
    const int row = List->DbGrd1->CurrentRow();
    const TClientDataSet* cds = List->Cds1;
    if (row < 0 || row >= cds->RecordCount()) return QString();
    const int f = cds->FieldIndex(field);
    return f < 0 ? QString() : cds->RowValue(row, f).toString();
}

QString TFrmDanJuGuanLiBase::CurrentLsh() const
{
    // Example: no current row, or no LSH column, gives an empty string.
    return RowValue(QStringLiteral("LSH"));
}

bool TFrmDanJuGuanLiBase::NoRecord() const
{
    // Returning true means the caller must stop; the message is shown here, so callers only
    // return.
    if (List->Loaded() && !List->Cds1->IsEmpty() && List->DbGrd1->CurrentRow() >= 0) return false;
    TiShiKuang(QStringLiteral("当前没有可供操作的记录！"));
    return true;
}

bool TFrmDanJuGuanLiBase::Right(int n) const
{
    // The message names the right through QuanXianMin, and the caller only returns.
    if (CurUser.GetQuanXian(n)) return true;
    TiShiKuang(QStringLiteral("当前用户没有“") + QuanXianMin().value(n) + QStringLiteral("”权限！"));
    return false;
}

void TFrmDanJuGuanLiBase::OpenXinXi(TXianShiFangShi mode, const QString& lsh)
{
    // The voucher window opens as a dialog when the kind has no lines, when that window's saved
    // setting asks for a dialog, or when there is no main host. Otherwise it opens as an MDI tab.
    const QStringList args = FormRegistry::DanJuArgs(mode, lsh, Handle());
    const bool modal = !Kind.HasLines() || TFrmDanJuXinXiBase::IsShowModal(DanJuXinXiSname, fIniFile) || !MainHost();
    if (modal) {
        // In the dialog case the unique_ptr owns the window, so it is destroyed as soon as
        // ShowModal returns.
        std::unique_ptr<TFrmBase> f(FormRegistry::CreateForm(DanJuXinXiClass, this, args));
        if (!f) return;
        f->fIsShowModal = true;
        f->ChuShiZhi();
        f->ShowModal(this);
        return;
    }
    // The tab is parented to the host widget rather than this list, so closing the list does not
    // take open vouchers with it.
    TFrmBase* f = FormRegistry::CreateForm(DanJuXinXiClass, MainHost()->HostWidget(), args);
    if (!f) return;
    f->fIsShowModal = false;
    f->ChuShiZhi();
    f->ShowAsMdiChild(MainHost()->MdiArea());
}

void TFrmDanJuGuanLiBase::ChaKan()
{
    // Viewing needs only a current row, not a right.
    if (NoRecord()) return;
    OpenXinXi(kFangShiChaKan, CurrentLsh());
}

void TFrmDanJuGuanLiBase::TianJia()
{
    // Adding needs only the add right; no row has to be selected.
    if (!Right(DjTjQx)) return;
    OpenXinXi(kFangShiTianJia, QString());
}

void TFrmDanJuGuanLiBase::XiuGai()
{
    // The row check comes before the right check, so with an empty list the operator sees only the
    // no-record message.
    if (NoRecord()) return;
    if (!Right(DjXgQx)) return;
    // An audited voucher (YSH "1") cannot be edited here; it must be un-audited through
    // ShenHe(false) first.
    if (RowValue(QStringLiteral("YSH")) == QLatin1String("1")) {
        TiShiKuang(QStringLiteral("单据已审核，如需修改请先反审本单！"));
        return;
    }
    OpenXinXi(kFangShiXiuGai, CurrentLsh());
}

void TFrmDanJuGuanLiBase::ShanChu()
{
    if (NoRecord()) return;
    if (!Right(DjScQx)) return;
    if (!QueRenShanChu(QStringLiteral("此操作将彻底从数据库中删除本单据，不可恢复！！！"))) return;
    const QString lsh = CurrentLsh();
    // The command carries the view name and the deleted LSH in Par2. ExecuteCmd's delete case on
    // every list of this view removes the row by that LSH.
    TCommandInfo cmd;
    cmd.MessageID = kCmdRecordDeleted;
    cmd.Par1 = ZSt;
    cmd.Par2 = lsh;
    cmd.CtrlFormHandle = Handle();
    QString error;
    if (Dm1->dmDjSc(DjScQx, error, cmd, ZTb, lsh))
        TiShiKuang(QStringLiteral("单据删除成功！"));
    else
        TiShiKuang(QStringLiteral("单据删除失败！") + error);
}

void TFrmDanJuGuanLiBase::ShenHe(bool shenHe)
{
    if (NoRecord()) return;
    // Auditing and un-auditing check different rights, and the chosen right is also handed to
    // dmDjsh.
    const int right = shenHe ? DjShQx : DjFsQx;
    if (!Right(right)) return;
    // un-auditing moves the stock and balances back: asked first, No by default
    if (!shenHe && !QueRenShanChu(QStringLiteral("确定要反审这张单据吗？"))) return;
    const QString lsh = CurrentLsh();
    TCommandInfo cmd;
    cmd.MessageID = kCmdRecordChanged;
    cmd.Par1 = ZSt;
    cmd.CtrlFormHandle = Handle();
    // The select reads this voucher with the list's own columns. ExecuteCmd's changed case takes
    // the first packet of cmd.NeiRon as the new row.
    const QStringList sql{Zbzd.GetSql() + QStringLiteral(" from ") + ZSt + QStringLiteral(" where lsh = ") + QuotedStr(lsh)};
    QString error;
    const bool ok = Dm1->dmDjsh(right, error, sql, shenHe, cmd, ZTb, lsh);
    const QString word = shenHe ? QStringLiteral("审核") : QStringLiteral("反审");
    // One message covers both directions and both outcomes; on failure the error text from dmDjsh
    // is appended.
    TiShiKuang(QStringLiteral("单据") + word + (ok ? QStringLiteral("成功！") : QStringLiteral("失败！") + error));
}

void TFrmDanJuGuanLiBase::DaYin()
{
    if (NoRecord()) return;
    // Printing shares DaYinDanJu with the voucher window, which refuses missing, voided and
    // unaudited vouchers.
    DaYinDanJu(this, Kind, Zbzd, Cbzd, CurrentLsh());
}

void TFrmDanJuGuanLiBase::ShuaXin()
{
    // Refills with the current condition and page and leaves the search state as it is.
    List->DbGrd1Fill();
}

void TFrmDanJuGuanLiBase::SheZhi()
{
    List->ColumnDialog();
}

// ---- notifications

void TFrmDanJuGuanLiBase::ExecuteCmd(const TCommandInfo& cmd)
{
    // mine tells the list whether this form itself sent the command; it is passed on to ApplyRow
    // and RemoveRow.
    const bool mine = cmd.CtrlFormHandle == Handle();
    const QVariantList packets = cmd.NeiRon.toList();
    // The range test assumes the record command ids are consecutive from kCmdRecordAdded to
    // kCmdRecordOther. Commands in that range for another view are dropped here.
    if (cmd.MessageID >= kCmdRecordAdded && cmd.MessageID <= kCmdRecordOther && !SameName(cmd.Par1.toString(), ZSt)) return;
    switch (cmd.MessageID) {
    case kCmdRecordAdded:
        // A new voucher is not inserted while a filter is active, because it might not match the
        // condition. It is also skipped when the list has not loaded yet.
        if (!List->Loaded() || FilterActive() || packets.isEmpty()) return;
        List->ApplyRow(packets.first().toString(), QStringLiteral("LSH"), true, mine);
        return;
    case kCmdRecordChanged:
        // Changes are applied only to a list that holds rows.
        if (List->Cds1->IsEmpty() || packets.isEmpty()) return;
        List->ApplyRow(packets.first().toString(), QStringLiteral("LSH"), false, mine);
        return;
    case kCmdRecordDeleted: {
        List->RemoveRow(QStringLiteral("LSH"), cmd.Par2, mine);
        return;
    }
    case kCmdRecordOther: {
        // The selection is restored by position and clamped to the new row count: row 7 with 5
        // records left becomes row 4.
        const int previous = List->DbGrd1->CurrentRow();
        if (List->DbGrd1Fill() && previous >= 0) List->DbGrd1->SetCurrentRow(qMin(previous, List->Cds1->RecordCount() - 1));
        return;
    }
    case kCmdXtszSaved: {
        // Widths and order are taken from the grid first, so re-applying decimals and formats does
        // not lose the operator's layout.
        Zbzd.SetColSortandWidthFromDbGrd(List->DbGrd1);
        Zbzd.TakeDecimalsFrom(ColSetProcedure(QString::fromLatin1(Kind.ZbzdSet)));
        Zbzd.FormatCds(*List->Cds1);
        return;
    }
    default:
        return;
    }
}

void TFrmDanJuGuanLiBase::FormClose()
{
    try {
        // Column layout, page size and search field are saved in this order. A std::exception
        // anywhere stops the remaining saves, but the base FormClose still runs.
        Zbzd.SetColSortandWidthFromDbGrd(List->DbGrd1);
        Zbzd.SaveToFile(ColumnFile());
        XieIniInt(QStringLiteral("fRecordInAPage"), sName, List->fRecordInAPage, fIniFile);
        XieIniStr(QStringLiteral("Cbb1Text"), sName, pnl3->FieldCaption(), fIniFile);
    } catch (const std::exception& e) {
        XieCuoWuRiZhi(QString::fromUtf8(e.what()), AppInfo.LogFile, kErrClose);
        TiShiKuang(QStringLiteral("窗口关闭时出错，请将此错误报告给我们。错误号：") + QString::number(kErrCloseShown));
    }
    TFrmBase::FormClose();
}
