/*
 * Builds the graphical start page: six pages of buttons chosen either through the tab widget or
 * through the six labels on the left. Every button comes from the kButtons table. Entries without
 * a group become large picture buttons in a grid, and the others become text buttons in titled
 * group boxes on the right. Each click goes through Run, which dispatches on the entry's kind to a
 * voucher, a record dialog, a settings dialog or a main-window tab, checking the right first. The
 * stock-alert button shows a count that is marked stale by ExecuteCmd and recounted through a
 * short single-shot timer, but only while the 仓库管理 page is showing.
 */
#include "admin/TuXinCuangKou.h"

#include "core/AppInfo.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/Operator.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/SafeCall.h"
#include "data/DanJuKind.h"
#include "data/KuCunYuJing.h"
#include "ui/FormRegistry.h"
#include "ui/Icons.h"
#include "ui/MainHost.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

// One button of the start page.
struct TTuXinButton {
    enum TKind {
        Voucher,        // a new voucher in add mode, dialog or tab by its settings
        VoucherDialog,  // a new voucher, always a dialog
        List,           // a voucher list as a tab of the main window
        Record,         // a basic-data record dialog in add mode
        Dialog,         // a settings or operator dialog (right 0: no check)
        Window,         // a list or report as a tab of the main window
    };
    // Index into kPages and into pgc1's tabs.
    int Page;                  // 0 系统维护 … 5 对账统计
    const char* Name;
    const char16_t* Caption;
    const char16_t* Group;     // text button in this group at the right; nullptr: picture button
    int Row, Col;              // picture buttons: place in the page's grid
    TKind Kind;
    const TDanJuKind* DanJu;   // Voucher, VoucherDialog, List: the kind gives right, class and settings
    int QuanXian;
    const char* FormClass;
    const char* IconKey;

    // List entries always use kQxWuXu, whatever their kind's rights. Other kind entries use the
    // kind's TjQx, and the rest use QuanXian. For example, a ListOf row stores 0 but checks
    // kQxWuXu, while the 杂项设置 Dialog row keeps 0, which OpenDialog treats as no check.
    int Right() const { return Kind == List ? int(kQxWuXu) : DanJu ? int(DanJu->TjQx) : QuanXian; }
    QString Class() const
    {
        // List entries open the kind's GlClass and kind entries the kind's FormClass; only entries
        // without a kind read their own FormClass. A List entry therefore needs DanJu set, which
        // every ListOf row supplies.
        return QString::fromLatin1(Kind == List ? DanJu->GlClass : DanJu ? DanJu->FormClass : FormClass);
    }
};

namespace {

// Column 0 holds the object name of each tab page, and column 1 the caption used for both the tab
// text and the left panel. The row order is the page index that Page and kKuCunYuJingPage refer
// to.
const char16_t* kPages[6][2] = {
    {u"tsXiTonWeiHu", u"系统维护"},   {u"tsGouXiaoGuanLi", u"购销管理"}, {u"tsQianLiuGuanLi", u"钱流管理"},
    {u"tsCangKuGuanLi", u"仓库管理"}, {u"tsZiLiaoGuanLi", u"资料管理"},   {u"tsDuiZangTonJi", u"对账统计"},
};
// Only the background part. The font part is appended on each use because setStyleSheet replaces
// the whole sheet.
const QString kPanelActive = QStringLiteral("background: rgb(255,255,128);");
const QString kPanelIdle = QStringLiteral("background: rgb(228,228,228);");
constexpr qint64 kErrTuXin = ErrNo::kStartPage;
// Must equal the index of 仓库管理 in kPages, which is the page the btnKuCunYuJing entry sits on.
constexpr int kKuCunYuJingPage = 3;   // 仓库管理

using B = TTuXinButton;

// A new voucher of a kind (picture button).
TTuXinButton DanJu(int page, const char* name, const char16_t* caption, int row, int col, B::TKind kind,
                   TDanJu danJu, const char* icon)
{
    // Group is nullptr, so this makes a picture button. QuanXian and FormClass stay empty because
    // Right() and Class() take them from the kind.
    return {page, name, caption, nullptr, row, col, kind, &DanJuKind(danJu), 0, nullptr, icon};
}

// The list of a kind (text button).
TTuXinButton ListOf(int page, const char* name, const char16_t* caption, const char16_t* group, TDanJu danJu)
{
    // Row and Col are unused for text buttons, and the icon key stays empty.
    return {page, name, caption, group, 0, 0, B::List, &DanJuKind(danJu), 0, nullptr, ""};
}

// clang-format off
const TTuXinButton kButtons[] = {
    // 系统维护
    {0, "btn7", u"操作员管理", nullptr, 0, 0, B::Dialog, nullptr,
     kQxCaoZuoYuanGuanLi, "TFrmCaoZuoYuanGuanLi", "users"},
    {0, "btn1", u"系统设置", nullptr, 1, 0, B::Dialog, nullptr, kQxXiTonSeZhi, "TFrmXiTonSeZhi", "settings"},
    {0, "btn191", u"杂项设置", nullptr, 1, 1, B::Dialog, nullptr, 0, "TFrmPuTonSeZhi", "misc"},
    // 购销管理
    DanJu(1, "btn12", u"新增销售出库单", 0, 0, B::Voucher, TDanJu::XiaoSouDan, "sales"),
    DanJu(1, "btn23", u"新增销售退货单", 0, 1, B::Voucher, TDanJu::XiaoSouTuiHuoDan, "salesReturn"),
    DanJu(1, "btn20", u"新增采购入库单", 1, 0, B::Voucher, TDanJu::CaiGouRuKuDan, "purchase"),
    DanJu(1, "btn29", u"新增采购退货单", 1, 1, B::Voucher, TDanJu::CaiGouTuiHuoDan, "purchaseReturn"),
    ListOf(1, "btn192", u"销售出库单据管理", u"历史单据管理", TDanJu::XiaoSouDan),
    ListOf(1, "btn26", u"销售退货入库单据管理", u"历史单据管理", TDanJu::XiaoSouTuiHuoDan),
    ListOf(1, "btn141", u"采购入库单据管理", u"历史单据管理", TDanJu::CaiGouRuKuDan),
    ListOf(1, "btn142", u"采购退货出库单据管理", u"历史单据管理", TDanJu::CaiGouTuiHuoDan),
    {1, "btn71", u"应收单据结算对账单", u"往来对账", 0, 0, B::Window, nullptr,
     kQxYinSouJieSuanDuiZang, "TFrmYinSouJieSuanDuiZang", ""},
    {1, "btn193", u"应付单据结算对账单", u"往来对账", 0, 0, B::Window, nullptr,
     kQxYinFuJieSuanDuiZang, "TFrmYinFuJieSuanDuiZang", ""},
    {1, "btn200", u"销售(退货)明细报表", u"往来对账", 0, 0, B::Window, nullptr,
     kQxXiaoSouMinXiBaoBiao, "TFrmXiaoSouMinXiBaoBiao", ""},
    {1, "btn155", u"采购(退货)明细报表", u"往来对账", 0, 0, B::Window, nullptr,
     kQxCaiGouMinXiBaoBiao, "TFrmCaiGouMinXiBaoBiao", ""},
    {1, "btn202", u"按时间统计", u"销售情况统计", 0, 0, B::Window, nullptr,
     kQxSouRuQingKuangTonJi, "TFrmSouRuQingKuangTonJiAnShiJian", ""},
    {1, "btn201", u"按往来单位统计", u"销售情况统计", 0, 0, B::Window, nullptr,
     kQxSouRuQingKuangTonJi, "TFrmSouRuQingKuangTonJiAnDanWei", ""},
    {1, "btn204", u"按经手人统计", u"销售情况统计", 0, 0, B::Window, nullptr,
     kQxSouRuQingKuangTonJi, "TFrmSouRuQingKuangTonJiAnJinSouRen", ""},
    {1, "btn205", u"按时间统计", u"采购情况统计", 0, 0, B::Window, nullptr,
     kQxZhiChuQingKuangTonJi, "TFrmZhiChuQingKuangTonJiAnShiJian", ""},
    {1, "btn203", u"按往来单位统计", u"采购情况统计", 0, 0, B::Window, nullptr,
     kQxZhiChuQingKuangTonJi, "TFrmZhiChuQingKuangTonJiAnDanWei", ""},
    {1, "btn206", u"按经手人统计", u"采购情况统计", 0, 0, B::Window, nullptr,
     kQxZhiChuQingKuangTonJi, "TFrmZhiChuQingKuangTonJiAnJinSouRen", ""},
    // 钱流管理
    DanJu(2, "btn67", u"新增收入单", 0, 0, B::VoucherDialog, TDanJu::SouRuDan, "income"),
    DanJu(2, "btn68", u"新增支出单", 0, 1, B::VoucherDialog, TDanJu::ZhiChuDan, "expense"),
    DanJu(2, "btn57", u"新增收款单", 1, 0, B::Voucher, TDanJu::SouKuanDan, "receipt"),
    DanJu(2, "btn63", u"新增付款单", 1, 1, B::Voucher, TDanJu::FuKuanDan, "payment"),
    ListOf(2, "btn194", u"收入单据管理", u"历史单据管理", TDanJu::SouRuDan),
    ListOf(2, "btn195", u"支出单据管理", u"历史单据管理", TDanJu::ZhiChuDan),
    ListOf(2, "btn196", u"收款单据管理", u"历史单据管理", TDanJu::SouKuanDan),
    ListOf(2, "btn197", u"付款单据管理", u"历史单据管理", TDanJu::FuKuanDan),
    {2, "btn71", u"应收单据结算对账单", u"往来对账", 0, 0, B::Window, nullptr,
     kQxYinSouJieSuanDuiZang, "TFrmYinSouJieSuanDuiZang", ""},
    {2, "btn193", u"应付单据结算对账单", u"往来对账", 0, 0, B::Window, nullptr,
     kQxYinFuJieSuanDuiZang, "TFrmYinFuJieSuanDuiZang", ""},
    {2, "btn198", u"收款单据统计报表", u"往来对账", 0, 0, B::Window, nullptr,
     kQxSouKuanDanJuBaoBiao, "TFrmSouKuanDanJuBaoBiao", ""},
    {2, "btn199", u"付款单据统计报表", u"往来对账", 0, 0, B::Window, nullptr,
     kQxFuKuanDanJuBaoBiao, "TFrmFuKuanDanJuBaoBiao", ""},
    // 仓库管理
    DanJu(3, "btn148", u"新增商品入库单", 0, 0, B::Voucher, TDanJu::SangPinRuKuDan, "stockIn"),
    DanJu(3, "btn149", u"新增商品出库单", 0, 1, B::Voucher, TDanJu::SangPinCuKuDan, "stockOut"),
    DanJu(3, "btn97", u"新增仓库盘点单", 1, 0, B::Voucher, TDanJu::CangKuPanDianDan, "stockTake"),
    DanJu(3, "btn144", u"新增商品拆装单", 1, 1, B::Voucher, TDanJu::SangPinCaiZhuangDan, "split"),
    ListOf(3, "btn73", u"商品入库单据管理", u"历史单据管理", TDanJu::SangPinRuKuDan),
    ListOf(3, "btn74", u"商品出库单据管理", u"历史单据管理", TDanJu::SangPinCuKuDan),
    ListOf(3, "btn75", u"仓库盘点单据管理", u"历史单据管理", TDanJu::CangKuPanDianDan),
    ListOf(3, "btn76", u"商品拆装单据管理", u"历史单据管理", TDanJu::SangPinCaiZhuangDan),
    {3, "btnKuCunYuJing", u"库存预警", nullptr, 0, 2, B::Window, nullptr,
     kQxSangPinCuRuKuTonJi, "TFrmKuCunYuJing", "stockAlert"},
    // 资料管理
    {4, "btn135", u"新增商品资料", nullptr, 0, 0, B::Record, nullptr,
     kQxSangPinTj, "TFrmSangPinZiLiaoXinXi", "product"},
    {4, "btn128", u"新增往来单位", nullptr, 1, 0, B::Record, nullptr,
     kQxWangLaiDanWeiTj, "TFrmWangLaiDanWeiXinXi", "partner"},
    {4, "btn136", u"新增员工资料", nullptr, 1, 1, B::Record, nullptr,
     kQxYuanGonTj, "TFrmYuanGonZiLiaoXinXi", "employee"},
    {4, "btn154", u"商品资料管理", u"基础资料列表", 0, 0, B::Window, nullptr, kQxWuXu, "TFrmSangPinZiLiaoGuanLi", ""},
    {4, "btn152", u"往来单位管理", u"基础资料列表", 0, 0, B::Window, nullptr, kQxWuXu, "TFrmWangLaiDanWeiGuanLi", ""},
    {4, "btn153", u"员工资料管理", u"基础资料列表", 0, 0, B::Window, nullptr, kQxWuXu, "TFrmYuanGonZiLiaoGuanLi", ""},
    {4, "btn209", u"商品出入库统计报表", u"统计报表", 0, 0, B::Window, nullptr,
     kQxSangPinCuRuKuTonJi, "TFrmSangPinCuRuKuTonJi", ""},
    {4, "btn210", u"应收应付统计报表", u"统计报表", 0, 0, B::Window, nullptr,
     kQxYinSouYinFuTonJi, "TFrmYinSouYinFuTonJiBaoBiao", ""},
    {4, "btn212", u"按时间统计", u"商品销售情况统计", 0, 0, B::Window, nullptr,
     kQxSangPinXiaoSouQingKuangTonJi, "TFrmSangPinXiaoSouQingKuangTonJiAnShiJian", ""},
    {4, "btn211", u"按商品统计", u"商品销售情况统计", 0, 0, B::Window, nullptr,
     kQxSangPinXiaoSouQingKuangTonJi, "TFrmSangPinXiaoSouQingKuangTonJiAnSangPin", ""},
    {4, "btn215", u"按时间统计", u"采购情况统计", 0, 0, B::Window, nullptr,
     kQxSangPinCaiGouQingKuangTonJi, "TFrmSangPinCaiGouQingKuangTonJiAnShiJian", ""},
    {4, "btn214", u"按商品统计", u"采购情况统计", 0, 0, B::Window, nullptr,
     kQxSangPinCaiGouQingKuangTonJi, "TFrmSangPinCaiGouQingKuangTonJiAnSangPin", ""},
    // 对账统计
    {5, "btn172", u"应收单据结算对账", nullptr, 0, 0, B::Window, nullptr,
     kQxYinSouJieSuanDuiZang, "TFrmYinSouJieSuanDuiZang", "statement"},
    {5, "btn174", u"销售/退货明细报表", nullptr, 0, 1, B::Window, nullptr,
     kQxXiaoSouMinXiBaoBiao, "TFrmXiaoSouMinXiBaoBiao", "detail"},
    {5, "btn173", u"收款单据统计报表", nullptr, 0, 2, B::Window, nullptr,
     kQxSouKuanDanJuBaoBiao, "TFrmSouKuanDanJuBaoBiao", "moneyReport"},
    {5, "btn162", u"应收应付统计报表", nullptr, 1, 0, B::Window, nullptr,
     kQxYinSouYinFuTonJi, "TFrmYinSouYinFuTonJiBaoBiao", "balances"},
    {5, "btn168", u"出入库统计报表", nullptr, 1, 1, B::Window, nullptr,
     kQxSangPinCuRuKuTonJi, "TFrmSangPinCuRuKuTonJi", "stockReport"},
    {5, "btn185", u"应付单据结算对账", nullptr, 2, 0, B::Window, nullptr,
     kQxYinFuJieSuanDuiZang, "TFrmYinFuJieSuanDuiZang", "statement"},
    {5, "btn187", u"采购/退货明细报表", nullptr, 2, 1, B::Window, nullptr,
     kQxCaiGouMinXiBaoBiao, "TFrmCaiGouMinXiBaoBiao", "detail"},
    {5, "btn189", u"付款单据统计报表", nullptr, 2, 2, B::Window, nullptr,
     kQxFuKuanDanJuBaoBiao, "TFrmFuKuanDanJuBaoBiao", "moneyReport"},
    // gross profit of sales
    {5, "btnXsMlAnSp", u"按商品统计销售毛利", nullptr, 0, 3, B::Window, nullptr,
     kQxChaKanChengBenMaoLi, "TFrmXiaoSouMaoLiTonJiAnSangPin", "profit"},
    {5, "btnXsMlAnSj", u"按时间统计销售毛利", nullptr, 1, 3, B::Window, nullptr,
     kQxChaKanChengBenMaoLi, "TFrmXiaoSouMaoLiTonJiAnShiJian", "profitChart"},
    // stock value
    {5, "btnKcJe", u"库存金额", nullptr, 1, 2, B::Window, nullptr,
     kQxChaKanChengBenMaoLi, "TFrmKuCunJinEAnSangPin", "stockValue"},
};
// clang-format on

QString Refusal(int quanXianHao)
{
    // The right's display name is looked up by its number in QuanXianMin().
    return QStringLiteral("当前用户没有“") + QuanXianMin().value(quanXianHao) + QStringLiteral("”权限！");
}

} // namespace

TFrmTuXinCanDan::TFrmTuXinCanDan(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmTuXinCanDan"));
    setWindowTitle(QStringLiteral("图形菜单"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlTop"));
    // The header and left panel use fixed pixel geometry. Only the client area with the tabs grows
    // with the window.
    header->setFixedHeight(91);
    header->setAutoFillBackground(true);
    header->setStyleSheet(QStringLiteral("#pnlTop { background: navy; }"));
    img1 = new QLabel(header);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setGeometry(24, 6, 50, 50);
    img1->setScaledContents(true);
    lbl1 = new QLabel(kMainCaption, header);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 27px;"));
    lbl1->move(90, 14);
    lbl1->adjustSize();
    lbl5 = new QLabel(QStringLiteral("V") + kAppVersion, header);
    lbl5->setObjectName(QStringLiteral("lbl5"));
    lbl5->setStyleSheet(QStringLiteral("color: silver; font-weight: bold; font-size: 12px;"));
    lbl5->adjustSize();
    // The version label is placed just past the title's width. SetTitle repeats this whenever the
    // title changes.
    lbl5->move(lbl1->x() + lbl1->width(), 30);
    root->addWidget(header);

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("pnlLeft"));
    left->setFixedWidth(169);
    left->setStyleSheet(QStringLiteral("#pnlLeft { background: rgb(112,148,225); }"));
    // Fixed y positions of the six page labels, spaced about 43 px apart.
    const int tops[6] = {13, 56, 99, 142, 185, 229};
    for (int i = 0; i < 6; ++i) {
        pnlM[i] = new QLabel(QStringLiteral("◆ ") + QString::fromUtf16(kPages[i][1]), left);
        pnlM[i]->setObjectName(QStringLiteral("pnlM%1").arg(i));
        pnlM[i]->setGeometry(9, tops[i], 150, 36);
        pnlM[i]->setAlignment(Qt::AlignCenter);
        pnlM[i]->setStyleSheet(kPanelIdle + QStringLiteral("font-weight: bold; font-size: 19px;"));
        pnlM[i]->setCursor(Qt::PointingHandCursor);
        // The labels are not buttons. Their mouse releases reach eventFilter, which switches the
        // page.
        pnlM[i]->installEventFilter(this);
    }
    body->addWidget(left);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnlClient"));
    client->setStyleSheet(QStringLiteral("#pnlClient { background: rgb(199,213,255); }"));
    auto* clientLay = new QVBoxLayout(client);
    pgc1 = new QTabWidget(client);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    pgc1->setMinimumSize(458, 426);
    for (int i = 0; i < 6; ++i) {
        auto* page = new QWidget(pgc1);
        page->setObjectName(QString::fromUtf16(kPages[i][0]));
        page->setStyleSheet(QStringLiteral("#%1 { background: rgb(199,213,255); }").arg(page->objectName()));
        pgc1->addTab(page, QString::fromUtf16(kPages[i][1]));
        // Filled after addTab, so the page already sits in the tab widget while its buttons are
        // built.
        FillPage(page, i);
    }
    clientLay->addWidget(pgc1);
    body->addWidget(client, 1);
    root->addLayout(body, 1);

    // Switching through the tab bar also updates the highlighted label.
    connect(pgc1, &QTabWidget::currentChanged, this, &TFrmTuXinCanDan::MarkActivePanel);
    // Single-shot: restarting it during a burst of commands delays the recount, so a burst costs
    // one count 100 ms after the last start.
    fKuCunYuJingTimer = new QTimer(this);
    fKuCunYuJingTimer->setSingleShot(true);
    fKuCunYuJingTimer->setInterval(100);
    connect(fKuCunYuJingTimer, &QTimer::timeout, this,
            [this] { SafeCall(kErrTuXin, [&] { ShuaXinKuCunYuJing(); }); });
    // the count is read when the page it is on comes up
    connect(pgc1, &QTabWidget::currentChanged, this, [this](int index) {
        // The page coming up recounts only when a command marked the figure stale.
        if (index == kKuCunYuJingPage && fKuCunYuJingStale) fKuCunYuJingTimer->start();
    });
    // Selects 购销管理 and highlights its label. FormShow does the same again on every show.
    ActivePage(1);
}

void TFrmTuXinCanDan::ShuaXinKuCunYuJing()
{
    QAbstractButton* b = Button(QStringLiteral("btnKuCunYuJing"));
    if (!b) return;
    const int n = KuCunYuJingCount();
    // A negative count means the count failed. The figure stays stale so the next visit to the
    // page retries, and the caption shows no number. A count of 4 reads "库存预警(4)".
    fKuCunYuJingStale = n < 0;
    b->setText(n < 0 ? QStringLiteral("库存预警") : QStringLiteral("库存预警(%1)").arg(n));
}

void TFrmTuXinCanDan::ExecuteCmd(const TCommandInfo& cmd)
{
    // Only record-change commands in the range kCmdRecordAdded..kCmdRecordOther and the
    // import-done command can change the count; every other command is ignored.
    if ((cmd.MessageID < kCmdRecordAdded || cmd.MessageID > kCmdRecordOther) &&
        cmd.MessageID != kCmdImportDone)
        return;
    fKuCunYuJingStale = true;
    // When another page is showing, the recount waits for the 仓库管理 tab to come up.
    if (pgc1->currentIndex() == kKuCunYuJingPage) fKuCunYuJingTimer->start();
}

void TFrmTuXinCanDan::ChuShiZhi()
{
    sName = QStringLiteral("TxcdSname");
}

void TFrmTuXinCanDan::SetTitle(const QString& title)
{
    lbl1->setText(title);
    lbl1->adjustSize();
    lbl5->move(lbl1->x() + lbl1->width(), lbl5->y());
}

void TFrmTuXinCanDan::LoadLogo(const QString& fileName)
{
    QPixmap pic;
    if (pic.load(fileName)) img1->setPixmap(pic);
}

void TFrmTuXinCanDan::FormShow()
{
    TFrmBase::FormShow();
    ActivePage(1);   // 购销管理
    lbl5->setText(QStringLiteral("V") + AppInfo.Version);
    lbl5->adjustSize();
}

// The start page refuses to close unless the main host is itself closing, so it cannot be closed
// on its own.
bool TFrmTuXinCanDan::FormCloseQuery()
{
    return MainHost() && MainHost()->IsClosing();
}

bool TFrmTuXinCanDan::eventFilter(QObject* watched, QEvent* event)
{
    // A release on any of the six labels selects that label's page, and the event is still passed
    // on to the base filter.
    if (event->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < 6; ++i)
            if (watched == pnlM[i]) ActivePage(i);
    return TFrmBase::eventFilter(watched, event);
}

void TFrmTuXinCanDan::ActivePage(int index)
{
    pgc1->setCurrentIndex(index);
    // setCurrentIndex emits no change signal for the page already shown, so the highlight is set
    // here directly. An out-of-range index leaves the current page and highlights it.
    MarkActivePanel(pgc1->currentIndex());
}

void TFrmTuXinCanDan::MarkActivePanel(int index)
{
    // The match works by text: a label such as "◆ 购销管理" contains its tab text. An index with no
    // tab gives an empty text, and then every label is shown idle.
    const QString page = pgc1->tabText(index);
    for (int i = 0; i < 6; ++i)
        pnlM[i]->setStyleSheet((!page.isEmpty() && pnlM[i]->text().contains(page) ? kPanelActive : kPanelIdle) +
                               QStringLiteral("font-weight: bold; font-size: 19px;"));
}

void TFrmTuXinCanDan::FillPage(QWidget* page, int index)
{
    auto* lay = new QHBoxLayout(page);
    lay->setContentsMargins(8, 8, 8, 8);
    auto* cells = new QWidget(page);
    cells->setObjectName(page->objectName() + QStringLiteral("Cells"));
    cells->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(cells->objectName()));
    auto* grid = new QGridLayout(cells);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(12);
    lay->addWidget(cells, 1);
    QVBoxLayout* right = nullptr;
    QGroupBox* group = nullptr;
    int rows = 0;
    for (const TTuXinButton& b : kButtons) {
        if (b.Page != index) continue;
        // A button whose window class is not registered is still created, so the layout stays the
        // same.
        const bool exists = FormRegistry::HasForm(b.Class());
        QToolButton* btn = nullptr;
        if (!b.Group) {
            btn = new QToolButton(cells);
            btn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            btn->setIcon(Icon(QString::fromLatin1(b.IconKey)));
            btn->setIconSize(QSize(64, 64));
            btn->setMinimumSize(180, 130);
            btn->setStyleSheet(QStringLiteral("QToolButton { font-family: Tahoma; font-weight: bold; font-size: 17px; }"));
            grid->addWidget(btn, b.Row, b.Col);
            // Tracks one past the lowest picture row, so the stretch row below pushes the buttons
            // to the top.
            rows = qMax(rows, b.Row + 1);
        } else {
            if (!right) {
                right = new QVBoxLayout();
                right->setSpacing(8);
                lay->addLayout(right);
            }
            // A new box opens whenever the group title differs from that of the previous text
            // button on the page. Entries of one group must therefore be adjacent in kButtons, or
            // the group would appear twice.
            if (!group || group->title() != QString::fromUtf16(b.Group)) {
                group = new QGroupBox(QString::fromUtf16(b.Group), page);
                group->setFixedWidth(178);
                group->setLayout(new QVBoxLayout());
                group->layout()->setContentsMargins(4, 4, 4, 4);
                group->layout()->setSpacing(2);
                right->addWidget(group);
            }
            btn = new QToolButton(group);
            btn->setToolButtonStyle(Qt::ToolButtonTextOnly);
            btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            group->layout()->addWidget(btn);
        }
        btn->setObjectName(QString::fromLatin1(b.Name));
        btn->setText(QString::fromUtf16(b.Caption));
        btn->setAutoRaise(true);
        btn->setCursor(Qt::PointingHandCursor);
        // a window that is not there yet: visibly off, never silently dead
        btn->setEnabled(exists);
        if (!exists) btn->setToolTip(QStringLiteral("此功能尚未提供"));
        // b refers to an element of the namespace-scope array kButtons, which lives for the whole
        // program, so the reference held by the lambda stays valid.
        connect(btn, &QToolButton::clicked, this, [this, &b] { SafeCall(kErrTuXin, [&] { Run(b); }); });
    }
    grid->setRowStretch(rows, 1);
    grid->setColumnStretch(3, 1);
    if (right) right->addStretch(1);
}

// findChild searches the whole widget tree. The names btn71 and btn193 occur on both 购销管理 and
// 钱流管理, so for those names only one of the two buttons is returned.
QAbstractButton* TFrmTuXinCanDan::Button(const QString& name) const
{
    return findChild<QAbstractButton*>(name);
}

QList<QAbstractButton*> TFrmTuXinCanDan::Buttons() const
{
    QList<QAbstractButton*> all;
    // The "btn" prefix keeps only buttons built from kButtons, which includes btnKuCunYuJing.
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->objectName().startsWith(QLatin1String("btn"))) all << b;
    return all;
}

void TFrmTuXinCanDan::Run(const TTuXinButton& b)
{
    const QString cls = b.Class();
    switch (b.Kind) {
    case TTuXinButton::Voucher:
    case TTuXinButton::VoucherDialog:
        // VoucherDialog forces a modal dialog. Voucher leaves the choice to the kind's settings in
        // CreateDanJuXinXi.
        CreateDanJuXinXi(b.Right(), QString::fromLatin1(b.DanJu->SName), b.Kind == TTuXinButton::VoucherDialog, cls);
        return;
    case TTuXinButton::Record:
        OpenRecord(b.Right(), cls);
        return;
    case TTuXinButton::Dialog:
        OpenDialog(b.Right(), cls);
        return;
    case TTuXinButton::List:
    case TTuXinButton::Window:
        // The right is handed to the main host along with the class, and nothing opens when there
        // is no main host.
        if (MainHost()) MainHost()->DaKaiZiCuangKou(cls, b.Right());
        return;
    }
}

void TFrmTuXinCanDan::OpenRecord(int quanXianHao, const QString& formClass)
{
    if (!CurUser.GetQuanXian(quanXianHao)) {
        TiShiKuang(Refusal(quanXianHao));
        return;
    }
    // The form opens in add mode with this window's handle. The unique_ptr deletes it once the
    // modal dialog returns, and a null form from an unknown class is skipped.
    std::unique_ptr<TFrmBase> frm(FormRegistry::CreateForm(formClass, this, FormRegistry::DanJuArgs(kFangShiTianJia, QString(), Handle())));
    if (!frm) return;
    frm->fIsShowModal = true;
    frm->ChuShiZhi();
    frm->ShowModal(this);
}

void TFrmTuXinCanDan::OpenDialog(int quanXianHao, const QString& formClass)
{
    // Right 0 marks dialogs that anyone may open, such as 杂项设置.
    if (quanXianHao > 0 && !CurUser.GetQuanXian(quanXianHao)) {
        TiShiKuang(QStringLiteral("此操作需要：“") + QuanXianMin().value(quanXianHao) + QStringLiteral("”权限"));
        return;
    }
    std::unique_ptr<TFrmBase> frm(FormRegistry::CreateForm(formClass, this));
    if (!frm) return;
    frm->fIsShowModal = true;
    frm->ChuShiZhi();
    frm->ShowModal(this);
}

void TFrmTuXinCanDan::CreateDanJuXinXi(int quanXianHao, const QString& formSName, bool mustShowModal,
                                       const QString& formClass)
{
    if (!CurUser.GetQuanXian(quanXianHao)) {
        TiShiKuang(Refusal(quanXianHao));
        return;
    }
    // Unless the modal form is forced, the IsShowModal setting is read under formSName from the
    // account set's ini file, with true passed as the default.
    const bool modal = mustShowModal || DuIniBool(QStringLiteral("IsShowModal"), formSName, ZtInfo.IniFile, true);
    FormRegistry::ShowDanJu(formClass, this, FormRegistry::DanJuArgs(kFangShiTianJia, QString(), Handle()),
                            modal);
}
