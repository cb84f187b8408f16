/*
 * Implements twenty statistics windows over receipts, payments, sales, purchases and gross profit,
 * each grouped by time, partner, handler or product. kRows pairs each window with a TSums family,
 * and Defs flattens the rows into TSouZhiTonJiDef once. The base window builds the chart page, the
 * date panel with its zero-rows box, the partner and handler groups and the voucher-kind boxes.
 * SetSqlTiaoJian builds the where clause, the condition text and the condition dataset. OpenDb
 * runs Statement(), then AddZeroRows when zero rows are wanted, then Setsort; SetJieGuoCap sets
 * the footer and rebinds the chart. The time subclass replaces the grouping with years, months or
 * days and fills in the periods that have no vouchers.
 */
#include "stats/SouZhiTonJiBase.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/ErrorNumbers.h"
#include "core/RiQiDuan.h"
#include "core/SqlText.h"
#include "core/Operator.h"
#include "core/QuanXian.h"
#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"
#include "data/SuJuMuKuai.h"
#include "grid/ListGrid.h"
#include "report/DefaultColSets.h"
#include "ui/UiHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <QMap>

namespace {

// Error number under which the slot bodies run through SafeCall.
constexpr qint64 kErrSouZhi = ErrNo::kIncomeStats;

using F = TSouZhiFenZu;

// What a family sums: the grouped sums, the footer, the chart's lines, the kind boxes.
struct TSums {
    // The summed select list placed after the group column.
    const char* Sums;
    // Upper-case result columns: the footer sums, and the columns zero-filled where nothing was
    // booked.
    const char* SumFields;
    // "caption:field" pairs, one chart line each.
    const char16_t* Series;
    // A list ended by an empty entry, or nullptr for a family with no kind boxes.
    const TDjlxBox* Kinds;
    // Further columns taken over from the grouped result without zero-filling, such as ratios that
    // must stay empty.
    const char* Others = "";
    // Added to the select list only for users with the cost right.
    const char* CostSums = nullptr;
};
// Each list ends with {}, whose null Caption stops the loop that builds the boxes.
const TDjlxBox kSrBoxes[] = {
    {u"包含销售单", kDjlxXiaoSou}, {u"包含收入单", kDjlxSouRu}, {u"包含退货单", kDjlxXiaoSouTuiHuo}, {}};
const TDjlxBox kZcBoxes[] = {
    {u"包含采购单", kDjlxCaiGouRuKu}, {u"包含支出单", kDjlxZhiChu}, {u"包含退货单", kDjlxCaiGouTuiHuo}, {}};
const TDjlxBox kSpXsBoxes[] = {{u"包含销售单", kDjlxXiaoSou}, {u"包含退货单", kDjlxXiaoSouTuiHuo}, {}};
const TDjlxBox kSpCgBoxes[] = {{u"包含采购单", kDjlxCaiGouRuKu}, {u"包含退货单", kDjlxCaiGouTuiHuo}, {}};

const char* const kSkSql = "sum(ssje) ssje1, sum(dzje) dzje1, sum(jmje) jmje1";
const char* const kFkSql = "sum(sfje) sfje1, sum(dzje) dzje1, sum(jmje) jmje1";
// nullif leaves the average price null when the quantity sums to zero. Example: je 100 over bds 4
// gives pjj 25.
const char* const kSpSql = "sum(bds) zsl, sum(je) zje, sum(je) / nullif(sum(bds), 0) pjj";
const TSums kSouKuan{kSkSql, "SSJE1,DZJE1,JMJE1", u"实收金额:ssje1,减免金额:jmje1,抵账金额:dzje1", nullptr};
const TSums kFuKuan{kFkSql, "SFJE1,DZJE1,JMJE1", u"实付金额:sfje1,减免金额:jmje1,抵账金额:dzje1", nullptr};
const TSums kSouRu{"sum(djje) srje", "SRJE", u"收入金额:srje", kSrBoxes};
const TSums kSouRuSs{"sum(djje) srje", "SRJE", u"实收金额:srje", kSrBoxes};
const TSums kZhiChu{"sum(djje) zcje", "ZCJE", u"收入金额:zcje", kZcBoxes};
const TSums kZhiChuSs{"sum(djje) zcje", "ZCJE", u"实收金额:zcje", kZcBoxes};
const TSums kSpXiaoSou{kSpSql, "ZSL,ZJE", u"销售数量:zsl,平均价:pjj,销售金额:zje", kSpXsBoxes, "PJJ"};
const TSums kSpCaiGou{kSpSql, "ZSL,ZJE", u"采购数量:zsl,平均价:pjj,采购金额:zje", kSpCgBoxes, "PJJ"};
// the sales' profit: the goods sold at their cost (a return's cost comes back); income vouchers have none
const TSums kSouRuMaoLi{"sum(djje) srje", "SRJE,MLJE", u"收入金额:srje,毛利:mlje", kSrBoxes, "",
                        "sum(iif(djlx = 6, 0, djje + coalesce((select sum(r.cbje) from spcrkjl r"
                        " where r.djlsh = ysdjzbst.lsh and r.djlx = ysdjzbst.djlx), 0))) mlje"};
// gross profit of sales: the margin in per cent of the sales, of each row and of the totals
const TSums kMaoLi{"sum(bds) zsl, sum(je) zje, sum(cbje) cbje, sum(mlje) mlje, "
                   "sum(mlje) * 100 / nullif(sum(je), 0) mll",
                   "ZSL,ZJE,CBJE,MLJE", u"销售金额:zje,成本金额:cbje,毛利:mlje", kSpXsBoxes, "MLL"};
// Caption of the zero-rows box for most windows.
const char16_t* const kJinE = u"显示金额为0的记录";
// Caption of the zero-rows box for every by-time window.
const char16_t* const kWeiLin = u"显示为0的记录";

// One window a row: class, title, settings name; right, report kind, view summed; grouping,
// sums, caption of the zero-rows box, product lines.
struct TRow {
    TTonJiDef TonJi;
    TSouZhiFenZu FenZu;
    const TSums& Sums;
    const char16_t* ZeroText;
    bool SangPin;
};
// the receipt and payment statistics sum the kind's own main view
const char* const kSouKuanView = DanJuKind(TDanJu::SouKuanDan).ZStName;
// The receipt and payment windows take their view name from the voucher kind's ZStName, not from a
// literal.
const char* const kFuKuanView = DanJuKind(TDanJu::FuKuanDan).ZStName;

// The last field, true only for product-line families, decides whether the where clause skips the
// yx/ysh test and whether a product group is offered.
const TRow kRows[] = {
    {{"TFrmSouKuanQingKuangTonJiAnShiJian", u"按时间统计收款情况", "SkQkTjAnSjSName",
      kQxSouKuanQingKuangTonJi, TBaoBiao::SkQkTjAnSj, kSouKuanView},
     F::ShiJian, kSouKuan, kJinE, false},
    {{"TFrmSouKuanQingKuangTonJiAnDanWei", u"按往来单位统计收款情况", "SkQkTjAnDwSName",
      kQxSouKuanQingKuangTonJi, TBaoBiao::SkQkTjAnDw, kSouKuanView},
     F::DanWei, kSouKuan, kJinE, false},
    {{"TFrmSouKuanQingKuangTonJiAnJinSouRen", u"按经手人统计收款情况", "SkQkTjAnJsrSName",
      kQxSouKuanQingKuangTonJi, TBaoBiao::SkQkTjAnJsr, kSouKuanView},
     F::JinSouRen, kSouKuan, kJinE, false},
    {{"TFrmFuKuanQingKuangTonJiAnShiJian", u"按时间统计付款情况", "FkQkTjAnSjSName",
      kQxFuKuanQingKuangTonJi, TBaoBiao::FkQkTjAnSj, kFuKuanView},
     F::ShiJian, kFuKuan, kWeiLin, false},
    {{"TFrmFuKuanQingKuangTonJiAnDanWei", u"按往来单位统计付款情况", "FkQkTjAnDwSName",
      kQxFuKuanQingKuangTonJi, TBaoBiao::FkQkTjAnDw, kFuKuanView},
     F::DanWei, kFuKuan, kJinE, false},
    {{"TFrmFuKuanQingKuangTonJiAnJinSouRen", u"按经手人统计付款情况", "FkQkTjAnJsrSName",
      kQxFuKuanQingKuangTonJi, TBaoBiao::FkQkTjAnJsr, kFuKuanView},
     F::JinSouRen, kFuKuan, kJinE, false},
    {{"TFrmSouRuQingKuangTonJiAnShiJian", u"按时间统计销售情况", "SrQkTjAnSjSName",
      kQxSouRuQingKuangTonJi, TBaoBiao::SrQkTjAnSj, "YSDJZBST"},
     F::ShiJian, kSouRuMaoLi, kWeiLin, false},
    {{"TFrmSouRuQingKuangTonJiAnDanWei", u"按往来单位统计销售情况", "SrQkTjAnDwSName",
      kQxSouRuQingKuangTonJi, TBaoBiao::SrQkTjAnDw, "YSDJZBST"},
     F::DanWei, kSouRuSs, kJinE, false},
    {{"TFrmSouRuQingKuangTonJiAnJinSouRen", u"按经手人统计销售情况", "SrQkTjAnJsrSName",
      kQxSouRuQingKuangTonJi, TBaoBiao::SrQkTjAnJsr, "YSDJZBST"},
     F::JinSouRen, kSouRu, kJinE, false},
    {{"TFrmZhiChuQingKuangTonJiAnShiJian", u"按时间统计采购情况", "ZcQkTjAnSjSName",
      kQxZhiChuQingKuangTonJi, TBaoBiao::ZcQkTjAnSj, "YFDJZBST"},
     F::ShiJian, kZhiChu, kWeiLin, false},
    {{"TFrmZhiChuQingKuangTonJiAnDanWei", u"按往来单位统计采购情况", "ZcQkTjAnDwSName",
      kQxZhiChuQingKuangTonJi, TBaoBiao::ZcQkTjAnDw, "YFDJZBST"},
     F::DanWei, kZhiChuSs, kJinE, false},
    {{"TFrmZhiChuQingKuangTonJiAnJinSouRen", u"按经手人统计采购情况", "ZcQkTjAnJsrSName",
      kQxZhiChuQingKuangTonJi, TBaoBiao::ZcQkTjAnJsr, "YFDJZBST"},
     F::JinSouRen, kZhiChu, kJinE, false},
    {{"TFrmSangPinXiaoSouQingKuangTonJiAnShiJian", u"按时间统计商品销售情况", "SpXsQkTjAnSjSName",
      kQxSangPinXiaoSouQingKuangTonJi, TBaoBiao::SpXsQkTjAnSj, "SPXSQKST"},
     F::ShiJian, kSpXiaoSou, kWeiLin, true},
    {{"TFrmSangPinXiaoSouQingKuangTonJiAnSangPin", u"按商品统计商品销售情况", "SpXsQkTjAnSpSName",
      kQxSangPinXiaoSouQingKuangTonJi, TBaoBiao::SpXsQkTjAnSp, "SPXSQKST"},
     F::SangPin, kSpXiaoSou, kJinE, true},
    {{"TFrmSangPinCaiGouQingKuangTonJiAnShiJian", u"按时间统计商品采购情况", "SpCgQkTjAnSjSName",
      kQxSangPinCaiGouQingKuangTonJi, TBaoBiao::SpCgQkTjAnSj, "SPCGQKST"},
     F::ShiJian, kSpCaiGou, kWeiLin, true},
    {{"TFrmSangPinCaiGouQingKuangTonJiAnSangPin", u"按商品统计商品采购情况", "SpCgQkTjAnSpSName",
      kQxSangPinCaiGouQingKuangTonJi, TBaoBiao::SpCgQkTjAnSp, "SPCGQKST"},
     F::SangPin, kSpCaiGou, kJinE, true},
    // gross profit of sales
    {{"TFrmXiaoSouMaoLiTonJiAnShiJian", u"按时间统计销售毛利", "XsMlTjAnSjSName",
      kQxChaKanChengBenMaoLi, TBaoBiao::XsMlTjAnSj, "SPXSQKST"},
     F::ShiJian, kMaoLi, kWeiLin, true},
    {{"TFrmXiaoSouMaoLiTonJiAnSangPin", u"按商品统计销售毛利", "XsMlTjAnSpSName",
      kQxChaKanChengBenMaoLi, TBaoBiao::XsMlTjAnSp, "SPXSQKST"},
     F::SangPin, kMaoLi, kJinE, true},
    {{"TFrmXiaoSouMaoLiTonJiAnDanWei", u"按往来单位统计销售毛利", "XsMlTjAnDwSName",
      kQxChaKanChengBenMaoLi, TBaoBiao::XsMlTjAnDw, "SPXSQKST"},
     F::DanWei, kMaoLi, kJinE, true},
    {{"TFrmXiaoSouMaoLiTonJiAnJinSouRen", u"按经手人统计销售毛利", "XsMlTjAnJsrSName",
      kQxChaKanChengBenMaoLi, TBaoBiao::XsMlTjAnJsr, "SPXSQKST"},
     F::JinSouRen, kMaoLi, kJinE, true},
};

const QVector<TSouZhiTonJiDef>& Defs()
{
    // Built on first use and kept for the program's life, so the pointer SouZhiTonJiDefs returns
    // stays valid. The char pointers are copied from the static tables.
    static const QVector<TSouZhiTonJiDef> defs = [] {
        QVector<TSouZhiTonJiDef> d;
        for (const TRow& r : kRows)
            d.append({r.TonJi, r.FenZu, r.Sums.Sums, r.Sums.SumFields, r.Sums.Others, r.Sums.CostSums,
                      r.Sums.Series, r.Sums.Kinds, r.ZeroText, r.SangPin});
        return d;
    }();
    return defs;
}

// The partner group of this family words its checks its own way.
const TMinFenLeiGroupDef kDanWeiGroup = [] {
    // A copy of the shared partner group with this family's own title and messages.
    TMinFenLeiGroupDef d = kWangLaiDanWeiGroup;
    d.Title = u"往来单位信息";
    d.NoName = u"选择了按客户名称统计，则客户名称不能为空！";
    d.NoFenLei = u"选择了按客户分类统计，则必须指定客户分类！";
    return d;
}();

// "名称:值,名称:值" of the table.
QVector<QPair<QString, QString>> Pairs(const char16_t* text)
{
    // Example: "实收金额:ssje1,减免金额:jmje1" gives (实收金额, ssje1) and (减免金额, jmje1). An item without a
    // colon yields the whole item on both sides.
    QVector<QPair<QString, QString>> out;
    if (!text) return out;
    for (const QString& item : QString::fromUtf16(text).split(u',')) {
        const int colon = int(item.indexOf(u':'));
        out.append({item.left(colon), item.mid(colon + 1)});
    }
    return out;
}

QString Words(const QString& what, const QString& text)
{
    // Every piece ends in "” 且 ", three characters that TiaoJianText chops from the last piece.
    return what + u'“' + text + QStringLiteral("” 且 ");
}

QString FenLeiWords(const QString& what, bool hanZiLei, const QString& path)
{
    return Words(what + (hanZiLei ? QStringLiteral("包含于") : QStringLiteral("等于")), path);
}

// Only the category part of a group is offered (the name controls hidden, the category chosen).
void FenLeiOnly(TMinFenLeiGroup* g)
{
    // Hides the name controls and checks the category radio, so only a category can be set.
    for (QWidget* w : {static_cast<QWidget*>(g->RBtnMin), static_cast<QWidget*>(g->CbbMinGx),
                       static_cast<QWidget*>(g->EdtMin), static_cast<QWidget*>(g->btnMin)})
        w->hide();
    g->RBtnFenLei->setChecked(true);
}

// The year-month label of the statements: 2024年05月.
QString YueSql()
{
    // Example: 2024-05-17 gives 2024年05月. This is the same text AddZeroRows builds with
    // "yyyy年MM月", which lets existing rows match their month.
    return QStringLiteral("cast(extract(year from ywrq) as varchar(4)) || ") + QuotedStr(QStringLiteral("年")) +
           QStringLiteral("|| iif(extract(month from ywrq) < 10, '0' || cast(extract(month from ywrq) as varchar(2)), "
                          "cast(extract(month from ywrq) as varchar(2))) ||") +
           QuotedStr(QStringLiteral("月"));
}

bool SouZhiPreset(const QString& item, const QDate& today, QDate& from, QDate& to)
{
    // A negative result shows a notice and still gives false; zero gives false; only a positive
    // result gives true.
    const int r = SouZhiRiQiDuan(item, today, from, to);
    if (r < 0) TiShiKuang(QStringLiteral("自动时间段错误，不过不影响您的正常使用！"));
    return r > 0;
}

} // namespace

const TSouZhiTonJiDef* SouZhiTonJiDefs(int& count)
{
    // The count equals the number of kRows entries.
    count = int(Defs().size());
    return Defs().constData();
}

const QStringList& LiDuItems(TLiDu liDu)
{
    static const QStringList nian{u"最近2年"_qs,  u"最近3年"_qs,  u"最近4年"_qs,  u"最近5年"_qs,  u"最近6年"_qs,
                                  u"最近7年"_qs,  u"最近8年"_qs,  u"最近9年"_qs,  u"最近10年"_qs, u"最近15年"_qs,
                                  u"最近20年"_qs, u"最近25年"_qs, u"最近30年"_qs};
    static const QStringList yue{u"今年"_qs,       u"去年"_qs,       u"最近2个月"_qs,  u"最近3个月"_qs,  u"最近4个月"_qs,
                                 u"最近5个月"_qs,  u"最近6个月"_qs,  u"最近7个月"_qs,  u"最近8个月"_qs,  u"最近9个月"_qs,
                                 u"最近10个月"_qs, u"最近11个月"_qs, u"最近12个月"_qs, u"最近18个月"_qs, u"最近24个月"_qs};
    static const QStringList ri{u"今年"_qs, u"去年"_qs, u"本月"_qs, u"上月"_qs, u"本周"_qs, u"上周"_qs};
    // Every value other than AnNian and AnYue gets the day list.
    return liDu == TLiDu::AnNian ? nian : liDu == TLiDu::AnYue ? yue : ri;
}

QString LiDuDefault(TLiDu liDu)
{
    // Each default is an entry of the matching list, so setCurrentText in SetLiDu finds it.
    return liDu == TLiDu::AnNian ? u"最近5年"_qs : liDu == TLiDu::AnYue ? u"今年"_qs : u"上月"_qs;
}

// ---- by partner, handler or product

TFrmSouZhiTonJiBase::TFrmSouZhiTonJiBase(const TSouZhiTonJiDef& def, QWidget* parent)
    : TFrmTonJiBase(def.TonJi, parent), SzDef(def)
{
    fCanSort = true;
    btn1->show();
    lbl3->setText(QStringLiteral("注： \n1、未审核的单据不列入统计。"));

    // the chart page before the grid
    ts2 = new QWidget(pgc2);
    ts2->setObjectName(QStringLiteral("ts2"));
    auto* chartLay = new QVBoxLayout(ts2);
    chartLay->setContentsMargins(2, 2, 2, 2);
    Chk1 = new QCheckBox(QStringLiteral("3D"), ts2);
    Chk1->setObjectName(QStringLiteral("Chk1"));
    DbChart1 = new TTonJiChart(ts2);
    DbChart1->setObjectName(QStringLiteral("DbChart1"));
    chartLay->addWidget(Chk1);
    chartLay->addWidget(DbChart1, 1);
    // The chart tab goes first and is made current; binding it now uses the grid's columns as they
    // stand, and FormShow binds it again.
    pgc2->insertTab(0, ts2, QStringLiteral("折线图"));
    pgc2->setCurrentIndex(0);
    connect(Chk1, &QCheckBox::toggled, this, [this] { SafeCall(kErrSouZhi, [&] { Chk1Click(); }); });
    BindChart();

    Tj.pnl1 = new TRiQiDuanPanel(this);
    Tj.pnl1->Preset = SouZhiPreset;
    ChkWeiLinJiLuXianShi = new QCheckBox(QString::fromUtf16(def.ZeroText), Tj.pnl1);
    ChkWeiLinJiLuXianShi->setObjectName(QStringLiteral("ChkWeiLinJiLuXianShi"));
    // Row 4 of the date panel's grid; the time subclass puts its granularity radios in row 3.
    static_cast<QGridLayout*>(Tj.pnl1->layout())->addWidget(ChkWeiLinJiLuXianShi, 4, 0, 1, 2);
    Tj.pnlWangLaiDanWei = new TMinFenLeiGroup(kDanWeiGroup, this);
    Tj.pnlJinSouRen = new TMinFenLeiGroup(kJinSouRenGroup, this);
    Tj.pnlWangLaiDanWei->DaXie = true;
    Tj.pnlJinSouRen->DaXie = true;
    AddTiaoJian(Tj.pnl1);
    AddTiaoJian(Tj.pnlWangLaiDanWei);
    AddTiaoJian(Tj.pnlJinSouRen);
    // choosing a category ticks "含子分类"
    for (TMinFenLeiGroup* g : {Tj.pnlWangLaiDanWei, Tj.pnlJinSouRen})
        connect(g->RBtnFenLei, &QRadioButton::toggled, g->ChkHanZiLei, [g](bool on) {
            if (on) g->ChkHanZiLei->setChecked(true);
        });
    // by partner the partner group only takes a category, and the zero rows exclude the handler
    // group (by handler the other way round)
    if (def.FenZu == F::DanWei || def.FenZu == F::JinSouRen) {
        TMinFenLeiGroup* own = def.FenZu == F::DanWei ? Tj.pnlWangLaiDanWei : Tj.pnlJinSouRen;
        TMinFenLeiGroup* other = def.FenZu == F::DanWei ? Tj.pnlJinSouRen : Tj.pnlWangLaiDanWei;
        FenLeiOnly(own);
        connect(ChkWeiLinJiLuXianShi, &QCheckBox::toggled, other, [other](bool on) {
            if (on) other->Chk->setChecked(false);
            other->Chk->setEnabled(!on);
        });
        connect(other->Chk, &QCheckBox::toggled, ChkWeiLinJiLuXianShi, [this](bool on) {
            if (on) ChkWeiLinJiLuXianShi->setChecked(false);
            ChkWeiLinJiLuXianShi->setEnabled(!on);
        });
    }

    // One box per kind, all checked; the kind code kept in the "djlx" property goes into the where
    // clause.
    if (def.Kinds) {
        pnl5 = new QWidget(this);
        pnl5->setObjectName(QStringLiteral("pnl5"));
        auto* lay = new QVBoxLayout(pnl5);
        lay->setContentsMargins(2, 2, 2, 2);
        for (const TDjlxBox* k = def.Kinds; k->Caption; ++k) {
            const QString code = QString::number(k->Djlx);
            auto* c = new QCheckBox(QString::fromUtf16(k->Caption), pnl5);
            c->setObjectName(QStringLiteral("ChkDjlx") + code);
            c->setProperty("djlx", code);
            c->setChecked(true);
            lay->addWidget(c);
            DjlxChks << c;
        }
        AddTiaoJian(pnl5);
    }
}

QString TFrmSouZhiTonJiBase::LabelField() const
{
    // The chart's label column, which is the alias given by GroupSelect or Statement.
    switch (SzDef.FenZu) {
    case F::ShiJian: return QStringLiteral("RQ");
    case F::DanWei: return QStringLiteral("DWM");
    case F::JinSouRen: return QStringLiteral("JSR");
    case F::SangPin: return QStringLiteral("SP");
    }
    return QString();
}

bool TFrmSouZhiTonJiBase::ZeroRows() const
{
    return ChkWeiLinJiLuXianShi->isChecked();
}

void TFrmSouZhiTonJiBase::Chk1Click()
{
    DbChart1->Set3D(Chk1->isChecked());
}

bool TFrmSouZhiTonJiBase::BeforetonJiCheck()
{
    // The base checks run first; the child checks run only if they pass.
    return TFrmTonJiBase::BeforetonJiCheck() && BeforeTonJiCheckChild();
}

bool TFrmSouZhiTonJiBase::BeforeTonJiCheckChild()
{
    // A family with no kind boxes has nothing to check.
    if (DjlxChks.isEmpty()) return true;
    for (QCheckBox* c : DjlxChks)
        if (c->isChecked()) return true;
    TiShiKuang(QStringLiteral("至少要统计一种单据类型！"));
    return false;
}

bool TFrmSouZhiTonJiBase::SetSqlTiaoJian()
{
    Tj.DaXieEdits();
    QString w = QStringLiteral(" where ywrq >= ") + SqlRiQi(Tj.pnl1->QiRi()) + QStringLiteral(" and ywrq <=") +
                SqlRiQi(Tj.pnl1->ZhiRi());
    // the product views hold audited lines only; the vouchers' views hold every voucher
    if (!SzDef.SangPin) w += QStringLiteral(" and yx = 1 and ysh = 1");
    w += Tj.Clause();
    QStringList codes;
    for (QCheckBox* c : DjlxChks)
        if (c->isChecked()) codes << c->property("djlx").toString();
    if (!codes.isEmpty()) w += QStringLiteral(" and djlx in (") + codes.join(u',') + u')';
    fSqlTiaoJian = w;
    fCaXunTiaoJian = TiaoJianText();
    // fCaXunTiaoJian must be set before the dataset is filled, since ZonTiaoJian carries it.
    SetTonJiTiaoJianCds();
    return true;
}

QString TFrmSouZhiTonJiBase::TiaoJianText() const
{
    const QString d = QStringLiteral("yyyy/M/d");
    // The date range is always the first piece, so there is always a trailing " 且 " for chop(3) to
    // drop.
    QString t = Words(QStringLiteral("“日期范围”在"), Tj.pnl1->QiRi().toString(d) + QStringLiteral("至") + Tj.pnl1->ZhiRi().toString(d));
    const struct {
        TMinFenLeiGroup* Group;
        const char16_t* Min;
        const char16_t* FenLei;
    } groups[] = {{Tj.pnlWangLaiDanWei, u"“往来单位”", u"“单位分类”"}, {Tj.pnlJinSouRen, u"“经手人”", u"“经手人分类”"}};
    for (const auto& g : groups) {
        if (!g.Group->On()) continue;
        if (g.Group->ByName())
            t += Words(QString::fromUtf16(g.Min) + g.Group->CbbMinGx->currentText(), g.Group->EdtMin->text());
        else
            t += FenLeiWords(QString::fromUtf16(g.FenLei), g.Group->ChkHanZiLei->isChecked(), g.Group->EdtFenLei->text());
    }
    if (const TSangPinGroup* sp = Tj.pnlSangPinZiLiao; sp && sp->On()) {
        if (sp->ByFenLei()) {
            t += FenLeiWords(QStringLiteral("“商品分类”"), sp->ChkSangPinHanZiLei->isChecked(), sp->EdtSangPinFenLei->text());
        } else {
            if (sp->ChkPinMin->isChecked())
                t += Words(QStringLiteral("“商品名称”") + sp->CbbSangPinMinGx->currentText(), sp->EdtSangPinMin->text());
            if (sp->ChkXinHao->isChecked())
                t += Words(QStringLiteral("“型号规格”") + sp->CbbSangPinXinHaoGx->currentText(), sp->EdtSangPinXinHao->text());
        }
    }
    t.chop(3);
    return t + ReportType();
}

void TFrmSouZhiTonJiBase::SetTonJiTiaoJianCds()
{
    const auto S = TFieldType::String;
    const TMinFenLeiGroup* dw = Tj.pnlWangLaiDanWei;
    const TMinFenLeiGroup* jsr = Tj.pnlJinSouRen;
    // Without a name filter the relation reads "无".
    auto gx = [](const TMinFenLeiGroup* g) { return g->On() && g->ByName() ? g->CbbMinGx->currentText() : QStringLiteral("无"); };
    auto hanZiLei = [](const TMinFenLeiGroup* g) { return g->ChkHanZiLei->isChecked(); };
    FillTiaoJianCds(*CdsTonJiTiaoJian,
                    {{QStringLiteral("QiRi"), TFieldType::Date, 0, Tj.pnl1->QiRi()},
                     {QStringLiteral("ZhiRi"), TFieldType::Date, 0, Tj.pnl1->ZhiRi()},
                     {QStringLiteral("ZangKuanZuangTai"), S, 6, QString()},
                     {QStringLiteral("SenHeZuangTai"), S, 6, QString()},
                     {QStringLiteral("WangLaiDanWeiMinGx"), S, 10, gx(dw)},
                     {QStringLiteral("WangLaiDanWeiMin"), S, 200, dw->MinText()},
                     {QStringLiteral("WangLaiDanWeiFenLei"), S, 500, dw->FenLeiText()},
                     {QStringLiteral("WangLaiDanWeiHanZiLei"), TFieldType::Boolean, 0, hanZiLei(dw)},
                     {QStringLiteral("JinSouRenMin"), S, 20, jsr->MinText()},
                     {QStringLiteral("JinSouRenMinGx"), S, 10, gx(jsr)},
                     {QStringLiteral("JinSouRenFenLei"), S, 200, jsr->FenLeiText()},
                     {QStringLiteral("JinSouRenHanZiLei"), TFieldType::Boolean, 0, hanZiLei(jsr)},
                     {QStringLiteral("ZonTiaoJian"), S, 1024, fCaXunTiaoJian}});
}

QString TFrmSouZhiTonJiBase::GroupSelect() const
{
    switch (SzDef.FenZu) {
    // The partner column is aliased DWM, the name the zero-row join and LabelField use.
    case F::DanWei: return QStringLiteral("wldw DWM");
    case F::JinSouRen: return QStringLiteral("jsr");
    default: return QStringLiteral("spid");
    }
}

QString TFrmSouZhiTonJiBase::GroupBy() const
{
    switch (SzDef.FenZu) {
    case F::DanWei: return QStringLiteral(" group by wldw");
    case F::JinSouRen: return QStringLiteral(" group by jsr");
    default: return QStringLiteral(" group by spid");
    }
}

QString TFrmSouZhiTonJiBase::OrderBy() const
{
    // Example: " group by wldw" becomes " order by wldw asc". The time subclass's month grouping
    // becomes " order by extract(year ...), extract(month ...) asc".
    return GroupBy().replace(QStringLiteral("group"), QStringLiteral("order")) + QStringLiteral(" asc");
}

QString TFrmSouZhiTonJiBase::SumsSql() const
{
    QString sums = QString::fromLatin1(SzDef.Sums);
    // Example: without the cost right, the sales-by-time family selects srje only, and no mlje
    // comes back.
    if (SzDef.CostSums && CurUser.GetQuanXian(kQxChaKanChengBenMaoLi))
        sums += QStringLiteral(", ") + QString::fromLatin1(SzDef.CostSums);
    return sums;
}

QString TFrmSouZhiTonJiBase::Statement() const
{
    // Every shape below is built on this grouped query over the family's view and conditions.
    const QString grouped = QStringLiteral("select ") + GroupSelect() + QStringLiteral(", ") + SumsSql() +
                            QStringLiteral(" from  ") + Zst + fSqlTiaoJian + GroupBy();
    const QString sep = QStringLiteral("\\");
    // the grouped columns taken over from `b`: the sums 0 where nothing was booked, the others empty
    const QStringList sums = QString::fromLatin1(SzDef.SumFields).toLower().split(u',');
    const QStringList others = QString::fromLatin1(SzDef.Others).toLower().split(u',', Qt::SkipEmptyParts);
    // Example: sums zsl,zje and others pjj with "b." and zero set give ", coalesce(b.zsl, 0) zsl,
    // coalesce(b.zje, 0) zje, b.pjj".
    auto taken = [&](const QString& b, bool zero) {
        QString list;
        for (const QString& f : sums)
            list += zero ? QString(QStringLiteral(", coalesce(") + b + f + QStringLiteral(", 0) ") + f)
                         : QString(QStringLiteral(", ") + b + f);
        for (const QString& f : others) list += QStringLiteral(", ") + b + f;
        return list;
    };
    if (SzDef.FenZu == F::SangPin) {
        // With zero rows every product of spzl is listed and left-joined to its sums. Without them
        // the grouped products are joined to spzl for the name; sp is the name and model joined by
        // a backslash.
        if (ZeroRows())
            return QStringLiteral("select a.id, a.spmc || ") + QuotedStr(sep) +
                   QStringLiteral(" || a.xhgg sp") + taken(QStringLiteral("b."), true) +
                   QStringLiteral(" from spzl a  left join (") + grouped +
                   QStringLiteral(") b on a.id = b.spid order by a.id");
        return QStringLiteral("select a.spid") + taken(QStringLiteral("a."), false) +
               QStringLiteral(", b.spmc || ") + QuotedStr(sep) + QStringLiteral(" || b.xhgg sp from (") +
               grouped + QStringLiteral(")  a  left join spzl b on a.spid = b.id order by a.spid");
    }
    // By time, any missing periods are added afterwards by AddZeroRows rather than in SQL.
    if (SzDef.FenZu == F::ShiJian || !ZeroRows()) return grouped + OrderBy();

    // every partner (handler) of the category, with 0 where nothing was booked
    const bool dw = SzDef.FenZu == F::DanWei;
    const TMinFenLeiGroup* g = dw ? Tj.pnlWangLaiDanWei : Tj.pnlJinSouRen;
    const QString name = dw ? QStringLiteral("dwmc") : QStringLiteral("ygxm");
    QString all = QStringLiteral("select ") + name + QStringLiteral(" from ") +
                  (dw ? QStringLiteral("wldwzl") : QStringLiteral("ygzl"));
    // With "含子分类" the in-list is taken from EdtFenLeiQuan's text; otherwise only the category's
    // own code.
    if (g->On() && !g->ByName())
        all += g->ChkHanZiLei->isChecked()
                   ? QString(QStringLiteral(" where lbbh in(") + g->EdtFenLeiQuan->text() + u')')
                   : QString(QStringLiteral(" where lbbh = ") + QuotedStr(g->EdtLbbh->text()));
    const QString list = QStringLiteral("select a.") + name + u' ' +
                         (dw ? QStringLiteral("dwm") : QStringLiteral("jsr")) +
                         taken(QStringLiteral("b."), true);
    // The names are joined to the grouped label (dwm or jsr) and ordered by name. A partner
    // without vouchers gets 0 in every sum.
    return list + QStringLiteral(" from (") + all + QStringLiteral(") a left join (") + grouped +
           QStringLiteral(") b on a.") + name + QStringLiteral(" = b.") +
           (dw ? QStringLiteral("dwm") : QStringLiteral("jsr")) + QStringLiteral(" order by a.") + name;
}

bool TFrmSouZhiTonJiBase::OpenDb()
{
    // The box is read once, before the run, so the callback acts on the state the statement was
    // built from.
    const bool zero = ZeroRows();
    return RunStatement({Statement()}, {}, [this, zero](TClientDataSet& cds) {
        if (zero) AddZeroRows(cds);
        Setsort();
    });
}

void TFrmSouZhiTonJiBase::Setsort()
{
    QStringList fields;
    QList<bool> desc;
    // With a multi-field sort, a field sorts descending only when its value is exactly "desc".
    if (Zbzd.SortType == MuiltFieldSort) {
        fields = Zbzd.SortFields;
        for (int i = 0; i < fields.size(); ++i) desc << (Zbzd.SortValues.value(i) == QStringLiteral("desc"));
    } else if (!Zbzd.SortField.isEmpty()) {
        fields << Zbzd.SortField;
        // With a single field, any value other than "asc" sorts descending.
        desc << (Zbzd.SortValue != QStringLiteral("asc"));
    }
    // fields the result lacks are left out; without any the statement's order stays
    for (int i = int(fields.size()) - 1; i >= 0; --i)
        if (ClientDataSetZb->FieldIndex(fields[i]) < 0) {
            fields.removeAt(i);
            desc.removeAt(i);
        }
    if (!fields.isEmpty()) ClientDataSetZb->SortBy(fields, desc);
}

void TFrmSouZhiTonJiBase::SortAgain()
{
    Setsort();
    MarkSort();
}

bool TFrmSouZhiTonJiBase::SetJieGuoCap()
{
    // The footer columns are the family's SumFields; the chart is then rebound to the new result.
    SetFooter(QString::fromLatin1(SzDef.SumFields).split(u','));
    BindChart();
    return true;
}

void TFrmSouZhiTonJiBase::FormShow()
{
    TFrmTonJiBase::FormShow();
    BindChart();   // the grid has its columns now
}

void TFrmSouZhiTonJiBase::BindChart()
{
    // each line is named as the grid names its column (the operator may have renamed it)
    const QVector<TGridColumn> columns = DbGrdEh1->ColumnsInViewOrder();
    QVector<TTonJiChart::TSeriesDef> series;
    const bool costs = CurUser.GetQuanXian(kQxChaKanChengBenMaoLi);
    for (const auto& p : Pairs(SzDef.Series)) {
        // Without the cost right, the lines whose field IsCostField reports are left out.
        if (!costs && IsCostField(p.second)) continue;
        QString name = p.first;
        for (const TGridColumn& c : columns)
            if (c.FieldName.compare(p.second, Qt::CaseInsensitive) == 0 && !c.Title.isEmpty()) name = c.Title;
        series.append({name, p.second});
    }
    DbChart1->Bind(ClientDataSetZb, LabelField(), series);
}

// ---- by time

TFrmSouZhiTonJiAnShiJianBase::TFrmSouZhiTonJiAnShiJianBase(const TSouZhiTonJiDef& def, QWidget* parent)
    : TFrmSouZhiTonJiBase(def, parent)
{
    // The year, month and day radios, each of which reloads the preset list through SetLiDu.
    auto* radios = new QWidget(Tj.pnl1);
    auto* lay = new QHBoxLayout(radios);
    lay->setContentsMargins(0, 0, 0, 0);
    auto radio = [&](const char* name, const char* text, TLiDu liDu) {
        auto* r = new QRadioButton(QString::fromUtf8(text), radios);
        r->setObjectName(QString::fromLatin1(name));
        lay->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this, liDu] { SafeCall(kErrSouZhi, [&] { SetLiDu(liDu); }); });
        return r;
    };
    RBtnAnNian = radio("RBtnAnNian", "按年", TLiDu::AnNian);
    RBtnAnYue = radio("RBtnAnYue", "按月", TLiDu::AnYue);
    RBtnAnRi = radio("RBtnAnRi", "按日", TLiDu::AnRi);
    static_cast<QGridLayout*>(Tj.pnl1->layout())->addWidget(radios, 3, 0, 1, 2);
    // Only the product families get a product group.
    if (def.SangPin) {
        Tj.pnlSangPinZiLiao = new TSangPinGroup(this);
        Tj.pnlSangPinZiLiao->AddFenLei();
        Tj.pnlSangPinZiLiao->DaXie = true;
        AddTiaoJian(Tj.pnlSangPinZiLiao);
    }
    // the month list until another is chosen; FormShow applies its default
    RBtnAnYue->setChecked(true);
    SetLiDu(TLiDu::AnYue);
}

TLiDu TFrmSouZhiTonJiAnShiJianBase::LiDu() const
{
    // When neither the year nor the day radio is checked, the month is assumed.
    return RBtnAnNian->isChecked() ? TLiDu::AnNian : RBtnAnRi->isChecked() ? TLiDu::AnRi : TLiDu::AnYue;
}

void TFrmSouZhiTonJiAnShiJianBase::SetLiDu(TLiDu liDu)
{
    (liDu == TLiDu::AnNian ? RBtnAnNian : liDu == TLiDu::AnRi ? RBtnAnRi : RBtnAnYue)->setChecked(true);
    QComboBox* c = Tj.pnl1->Cbb3;
    {
        // Blocking signals keeps the clear and refill quiet, so Cbb3Change below applies the new
        // default to the dates only once.
        const QSignalBlocker quiet(c);
        c->clear();
        c->addItems(LiDuItems(liDu));
        c->setMaxVisibleItems(int(c->count()));
        c->setCurrentText(LiDuDefault(liDu));
    }
    Tj.pnl1->Cbb3Change();
}

bool TFrmSouZhiTonJiAnShiJianBase::BeforeTonJiCheckChild()
{
    if (!TFrmSouZhiTonJiBase::BeforeTonJiCheckChild()) return false;
    // Nothing to limit when zero rows are off.
    if (!ZeroRows()) return true;   // then only the days with vouchers make rows
    const QDate q = Tj.pnl1->QiRi(), z = Tj.pnl1->ZhiRi();
    // An empty or reversed period is let through here.
    if (!q.isValid() || !z.isValid() || q > z) return true;
    // the rows AddZeroRows would make
    qint64 rows = z.year() - q.year() + 1;
    int most = kMaxNian;
    QString word = QStringLiteral("按年"), unit = QStringLiteral("年");
    if (LiDu() == TLiDu::AnRi) {
        rows = q.daysTo(z) + 1;
        most = kMaxRi;
        word = QStringLiteral("按日");
        unit = QStringLiteral("天");
    } else if (LiDu() == TLiDu::AnYue) {
        // Example: 2023-11-15 to 2024-02-03 by month gives 1*12 + 2 - 11 + 1 = 4 rows (2023年11月 to
        // 2024年02月), the labels AddZeroRows makes.
        rows = (z.year() - q.year()) * 12 + z.month() - q.month() + 1;
        most = kMaxYue;
        word = QStringLiteral("按月");
        unit = QStringLiteral("个月");
    }
    // The limit applies to the count of rows AddZeroRows would create.
    if (rows <= most) return true;
    TiShiKuang(word + QStringLiteral("统计并") + ChkWeiLinJiLuXianShi->text() + QStringLiteral("时，时间段不能超过") +
               QString::number(most) + unit + QStringLiteral("！"));
    return false;
}

QString TFrmSouZhiTonJiAnShiJianBase::GroupSelect() const
{
    switch (LiDu()) {
    case TLiDu::AnRi: return QStringLiteral("ywrq rq");
    case TLiDu::AnYue: return YueSql() + QStringLiteral(" rq");
    case TLiDu::AnNian: break;
    }
    // By year the label reads, for example, 2024年, the text AddZeroRows makes for a year.
    return QStringLiteral("cast(extract(year from ywrq) as varchar(4)) || ") + QuotedStr(QStringLiteral("年")) + QStringLiteral(" rq");
}

QString TFrmSouZhiTonJiAnShiJianBase::GroupBy() const
{
    switch (LiDu()) {
    case TLiDu::AnRi: return QStringLiteral(" group by ywrq");
    // The month grouping uses both year and month, so the label expression stays the same within
    // each group.
    case TLiDu::AnYue: return QStringLiteral(" group by extract(year from ywrq), extract(month from ywrq)");
    case TLiDu::AnNian: break;
    }
    return QStringLiteral(" group by extract(year from ywrq)");
}

QString TFrmSouZhiTonJiAnShiJianBase::OrderBy() const
{
    return TFrmSouZhiTonJiBase::OrderBy();
}

QString TFrmSouZhiTonJiAnShiJianBase::ReportType() const
{
    switch (LiDu()) {
    case TLiDu::AnRi: return QStringLiteral("“报表类型：日报表”");
    case TLiDu::AnYue: return QStringLiteral("“报表类型：月报表”");
    case TLiDu::AnNian: break;
    }
    // The label ends the condition text after the last " 且 " has been chopped.
    return QStringLiteral("“报表类型：年报表”");
}

void TFrmSouZhiTonJiAnShiJianBase::AddZeroRows(TClientDataSet& cds)
{
    const TLiDu liDu = LiDu();
    const QDate q = Tj.pnl1->QiRi(), z = Tj.pnl1->ZhiRi();
    const int rq = cds.FieldIndex(QStringLiteral("RQ"));
    if (rq < 0) return;
    // Days are matched as ISO date text; months and years are matched by their label strings.
    auto key = [liDu](const QVariant& v) { return liDu == TLiDu::AnRi ? v.toDate().toString(Qt::ISODate) : v.toString(); };
    // the rows as returned, by their label
    QMap<QString, QVector<QVariant>> rows;
    for (int r = 0; r < cds.RecordCount(); ++r) {
        QVector<QVariant> values;
        for (int f = 0; f < cds.FieldCount(); ++f) values << cds.CellValue(r, f);
        // A repeated label keeps the last row read.
        rows.insert(key(values[rq]), values);
    }
    // every day, month or year of the period, in order
    QVector<QVariant> labels;
    if (liDu == TLiDu::AnRi) {
        for (QDate d = q; d <= z; d = d.addDays(1)) labels << d;
    } else if (liDu == TLiDu::AnYue) {
        // Starting from the first of the month, a period that begins mid-month still gets its own
        // month.
        for (QDate m(q.year(), q.month(), 1); m <= z; m = m.addMonths(1)) labels << m.toString(QStringLiteral("yyyy年MM月"));
    } else {
        for (int y = q.year(); y <= z.year(); ++y) labels << QVariant(QString::number(y) + QStringLiteral("年"));
    }
    // a margin stays empty where nothing was sold
    QVector<int> ratios;
    for (int f = 0; f < cds.FieldCount(); ++f) {
        QString numerator, denominator;
        // Ratio columns such as margins stay empty in added rows rather than 0.
        if (FooterRatio(cds.Fields(f).FieldName(), numerator, denominator)) ratios << f;
    }
    cds.EmptyDataSet();
    for (const QVariant& label : labels) {
        const auto found = rows.constFind(key(label));
        cds.Append();
        for (int f = 0; f < cds.FieldCount(); ++f) {
            // A found row is copied whole. An added row gets its label in RQ and a 0 in every
            // other column except the ratio columns.
            if (found != rows.constEnd())
                cds.Fields(f).SetValue(found.value()[f]);
            else if (f == rq)
                cds.Fields(f).SetValue(label);
            else if (!ratios.contains(f))
                cds.Fields(f).SetValue(QVariant::fromValue(TFixed()));
        }
        cds.Post();
    }
    // Leaves the cursor on the first row of the rebuilt set.
    cds.First();
}
