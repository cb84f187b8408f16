/*
 * Describes the whole main menu as an ordered table of entries, built once on first request. Small
 * helpers make each kind of entry: separators, MDI tabs, modal dialogs and registered actions.
 * Loops expand the repeated groups: numbering rules per voucher kind, and three statistics views
 * per money flow. A path joins the captions of each menu level with '|'. The order entries are
 * appended in is the order they appear in the menu, separators included.
 */
#include "ui/MainMenu.h"

#include "core/QuanXian.h"
#include "data/DanJuKind.h"

namespace {

TMenuEntry Sep(const QString& menu)
{
    // A separator's path is its menu plus "|-", e.g. Sep("系统维护") gives "系统维护|-". It has no
    // handler, class or arguments, and uses kQxWuXu as its right.
    return {menu + QStringLiteral("|-"), QString(), TMenuKind::Separator, QString(), kQxWuXu, {}};
}

// When no right is given, kQxWuXu is used.
TMenuEntry Mdi(const QString& path, const QString& handler, const QString& cls, int right = kQxWuXu)
{
    return {path, handler, TMenuKind::MdiChild, cls, right, {}};
}

// The list window of a voucher kind.
TMenuEntry ListOf(const QString& path, const QString& handler, TDanJu kind)
{
    // The class opened is the list window (GlClass) that the voucher kind's table names, read as
    // Latin-1.
    return Mdi(path, handler, QString::fromLatin1(DanJuKind(kind).GlClass));
}

TMenuEntry Modal(const QString& path, const QString& handler, const QString& cls, int right = kQxWuXu,
                 const QStringList& args = {})
{
    // The args are stored in the entry and handed to the window's factory when the item opens the
    // class.
    return {path, handler, TMenuKind::Modal, cls, right, args};
}

TMenuEntry Act(const QString& path, const QString& handler)
{
    return {path, handler, TMenuKind::Action, QString(), kQxWuXu, {}};
}

QVector<TMenuEntry> Build()
{
    QVector<TMenuEntry> m;
    const QString xt = QStringLiteral("系统维护");
    // xt is the top menu's caption. Every path below it adds deeper levels after '|'.
    m << Modal(xt + QStringLiteral("|相关设置|系统设置"), QStringLiteral("N69Click"), QStringLiteral("TFrmXiTonSeZhi"), kQxXiTonSeZhi)
      << Modal(xt + QStringLiteral("|相关设置|杂项设置"), QStringLiteral("N70Click"), QStringLiteral("TFrmPuTonSeZhi"))
      << Modal(xt + QStringLiteral("|操作员管理"), QStringLiteral("N15Click"), QStringLiteral("TFrmCaoZuoYuanGuanLi"), kQxCaoZuoYuanGuanLi)
      << Act(xt + QStringLiteral("|修改当前用户密码"), QStringLiteral("N25Click"));

    // numbering rules: the kind's name and main view, handler, title
    const struct { TDanJu kind; const char* handler; const char16_t* title; bool sepAfter; } bh[] = {
        {TDanJu::SouRuDan, "N28Click", u"收入编号设置", false},
        {TDanJu::XiaoSouDan, "N52Click", u"销售出库单编号设置", false},
        {TDanJu::XiaoSouTuiHuoDan, "N54Click", u"销售退货入库单编号设置", false},
        {TDanJu::SouKuanDan, "N55Click", u"收款单编号设置", true},
        {TDanJu::ZhiChuDan, "N32Click", u"支出单编号设置", false},
        {TDanJu::CaiGouRuKuDan, "N33Click", u"采购入库单编号设置", false},
        {TDanJu::CaiGouTuiHuoDan, "N34Click", u"采购退货出库单编号设置", false},
        {TDanJu::FuKuanDan, "N35Click", u"付款单编号设置", true},
        {TDanJu::SangPinRuKuDan, "N40Click", u"商品入库单编号设置", false},
        {TDanJu::SangPinCuKuDan, "N41Click", u"商品出库单编号设置", true},
        {TDanJu::CangKuPanDianDan, "N43Click", u"仓库盘点单编号设置", false},
        {TDanJu::SangPinCaiZhuangDan, "N44Click", u"商品拆装单编号设置", false},
    };
    const QString bhMenu = xt + QStringLiteral("|单据编号规则设置");
    // Every numbering-rule item opens the same TFrmBianHaoBuiZe class. The items differ only by
    // their args: the kind's ZStName in lower case, then the title. Each item's caption is the
    // kind's Name.
    for (const auto& b : bh) {
        const TDanJuKind& k = DanJuKind(b.kind);
        m << Modal(bhMenu + u'|' + QString::fromUtf16(k.Name), QString::fromLatin1(b.handler),
                   QStringLiteral("TFrmBianHaoBuiZe"), kQxWuXu,
                   {QString::fromLatin1(k.ZStName).toLower(), QString::fromUtf16(b.title)});
        // sepAfter puts a separator inside the numbering submenu right after that kind, which
        // splits the twelve kinds into four groups.
        if (b.sepAfter) m << Sep(bhMenu);
    }
    // A separator in the top system menu, after the numbering submenu.
    m << Sep(xt)
      << Act(xt + QStringLiteral("|账套数据备份"), QStringLiteral("N18Click"))
      << Act(xt + QStringLiteral("|账套数据恢复"), QStringLiteral("N19Click"))
      << Sep(xt)
      << Act(xt + QStringLiteral("|清除所有数据"), QStringLiteral("N46Click"))
      << Mdi(xt + QStringLiteral("|数据检查"), QStringLiteral("NSjjcClick"), QStringLiteral("TFrmSuJuJianCa"), kQxQinCuSuJu)
      << Sep(xt)
      << Act(xt + QStringLiteral("|在线升级"), QStringLiteral("N75Click"))
      << Act(xt + QStringLiteral("|退出系统"), QStringLiteral("N12Click"));

    const QString gx = QStringLiteral("购销管理|");
    // The prefixes gx, ql, ck and zl end in '|' so they can be followed by the item caption. Sep
    // gets the bare menu name because it adds "|-" itself.
    m << ListOf(gx + QStringLiteral("销售出库单据管理"), QStringLiteral("N8Click"), TDanJu::XiaoSouDan)
      << ListOf(gx + QStringLiteral("销售退货入库单据管理"), QStringLiteral("N48Click"), TDanJu::XiaoSouTuiHuoDan)
      << Sep(QStringLiteral("购销管理"))
      << ListOf(gx + QStringLiteral("采购入库单据管理"), QStringLiteral("N49Click"), TDanJu::CaiGouRuKuDan)
      << ListOf(gx + QStringLiteral("采购退货出库单据管理"), QStringLiteral("N53Click"), TDanJu::CaiGouTuiHuoDan);

    const QString ql = QStringLiteral("钱流管理|");
    m << ListOf(ql + QStringLiteral("收入单据管理"), QStringLiteral("N64Click"), TDanJu::SouRuDan)
      << ListOf(ql + QStringLiteral("支出单据管理"), QStringLiteral("N67Click"), TDanJu::ZhiChuDan)
      << Sep(QStringLiteral("钱流管理"))
      << ListOf(ql + QStringLiteral("收款单据管理"), QStringLiteral("N50Click"), TDanJu::SouKuanDan)
      << ListOf(ql + QStringLiteral("付款单据管理"), QStringLiteral("N56Click"), TDanJu::FuKuanDan);

    const QString ck = QStringLiteral("仓库管理|");
    m << ListOf(ck + QStringLiteral("商品入库单据管理"), QStringLiteral("N39Click"), TDanJu::SangPinRuKuDan)
      << ListOf(ck + QStringLiteral("商品出库单据管理"), QStringLiteral("N38Click"), TDanJu::SangPinCuKuDan)
      << Sep(QStringLiteral("仓库管理"))
      << ListOf(ck + QStringLiteral("仓库盘点单据管理"), QStringLiteral("N59Click"), TDanJu::CangKuPanDianDan)
      << Sep(QStringLiteral("仓库管理"))
      << ListOf(ck + QStringLiteral("商品拆/装单据管理"), QStringLiteral("N62Click"), TDanJu::SangPinCaiZhuangDan);
    // The stock alert window uses the stock in/out statistics right, not a right of its own.
    m << Sep(QStringLiteral("仓库管理"))
      << Mdi(ck + QStringLiteral("库存预警"), QStringLiteral("NKuCunYuJingClick"),
             QStringLiteral("TFrmKuCunYuJing"), kQxSangPinCuRuKuTonJi);

    const QString zl = QStringLiteral("资料管理|");
    m << Mdi(zl + QStringLiteral("商品资料管理"), QStringLiteral("N2Click"), QStringLiteral("TFrmSangPinZiLiaoGuanLi"))
      << Mdi(zl + QStringLiteral("往来单位管理"), QStringLiteral("N3Click"), QStringLiteral("TFrmWangLaiDanWeiGuanLi"))
      << Mdi(zl + QStringLiteral("员工资料管理"), QStringLiteral("N5Click"), QStringLiteral("TFrmYuanGonZiLiaoGuanLi"));

    const QString dz = QStringLiteral("对账统计");
    const QString dzp = dz + u'|';
    m << Mdi(dzp + QStringLiteral("应收单据结算对账单"), QStringLiteral("N6Click"), QStringLiteral("TFrmYinSouJieSuanDuiZang"), kQxYinSouJieSuanDuiZang)
      << Mdi(dzp + QStringLiteral("应付单据结算对账单"), QStringLiteral("N63Click"), QStringLiteral("TFrmYinFuJieSuanDuiZang"), kQxYinFuJieSuanDuiZang)
      << Sep(dz)
      << Mdi(dzp + QStringLiteral("销售(退货)明细报表"), QStringLiteral("N13Click"), QStringLiteral("TFrmXiaoSouMinXiBaoBiao"), kQxXiaoSouMinXiBaoBiao)
      << Mdi(dzp + QStringLiteral("采购(退货)明细报表"), QStringLiteral("N68Click"), QStringLiteral("TFrmCaiGouMinXiBaoBiao"), kQxCaiGouMinXiBaoBiao)
      << Sep(dz)
      << Mdi(dzp + QStringLiteral("收款单据统计报表"), QStringLiteral("N23Click"), QStringLiteral("TFrmSouKuanDanJuBaoBiao"), kQxSouKuanDanJuBaoBiao)
      << Mdi(dzp + QStringLiteral("付款单据统计报表"), QStringLiteral("N27Click"), QStringLiteral("TFrmFuKuanDanJuBaoBiao"), kQxFuKuanDanJuBaoBiao)
      << Sep(dz)
      << Mdi(dzp + QStringLiteral("应收应付统计报表"), QStringLiteral("N58Click"), QStringLiteral("TFrmYinSouYinFuTonJiBaoBiao"), kQxYinSouYinFuTonJi)
      << Sep(dz)
      << Mdi(dzp + QStringLiteral("商品出入库统计报表"), QStringLiteral("N31Click"), QStringLiteral("TFrmSangPinCuRuKuTonJi"), kQxSangPinCuRuKuTonJi);

    // analysis: three ways for money flows, two for products
    const QString yy = QStringLiteral("运营分析");
    // Each money flow gives three windows whose class is the stem plus a suffix. For example
    // "TFrmSouKuanQingKuangTonJi" plus "AnShiJian" gives "TFrmSouKuanQingKuangTonJiAnShiJian". All
    // three windows share the flow's right, and h1..h3 are their handlers.
    const struct { const char16_t* group; const char* stem; TQuanXian right; const char* h1; const char* h2; const char* h3; bool sepAfter; } flows[] = {
        {u"收款情况统计", "TFrmSouKuanQingKuangTonJi", kQxSouKuanQingKuangTonJi, "N87Click", "N88Click", "N89Click", false},
        {u"付款情况统计", "TFrmFuKuanQingKuangTonJi", kQxFuKuanQingKuangTonJi, "N79Click", "N81Click", "N82Click", true},
        {u"销售情况统计", "TFrmSouRuQingKuangTonJi", kQxSouRuQingKuangTonJi, "N77Click", "N78Click", "N80Click", false},
        {u"采购情况统计", "TFrmZhiChuQingKuangTonJi", kQxZhiChuQingKuangTonJi, "N92Click", "N93Click", "N94Click", true},
    };
    for (const auto& f : flows) {
        const QString g = yy + u'|' + QString::fromUtf16(f.group) + u'|';
        const QString stem = QString::fromLatin1(f.stem);
        m << Mdi(g + QStringLiteral("按时间统计"), QString::fromLatin1(f.h1), stem + QStringLiteral("AnShiJian"), f.right)
          << Mdi(g + QStringLiteral("按往来单位统计"), QString::fromLatin1(f.h2), stem + QStringLiteral("AnDanWei"), f.right)
          << Mdi(g + QStringLiteral("按经手人统计"), QString::fromLatin1(f.h3), stem + QStringLiteral("AnJinSouRen"), f.right);
        // A separator follows the payments and purchases groups, so receipts and payments form one
        // block and sales and purchases another.
        if (f.sepAfter) m << Sep(yy);
    }
    const QString sx = yy + QStringLiteral("|商品销售情况统计|");
    const QString sc = yy + QStringLiteral("|商品采购情况统计|");
    // The product statistics use fixed class names rather than the stem loop, with two views each:
    // by time and by product.
    m << Mdi(sx + QStringLiteral("按时间统计"), QStringLiteral("N96Click"), QStringLiteral("TFrmSangPinXiaoSouQingKuangTonJiAnShiJian"), kQxSangPinXiaoSouQingKuangTonJi)
      << Mdi(sx + QStringLiteral("按商品统计"), QStringLiteral("N97Click"), QStringLiteral("TFrmSangPinXiaoSouQingKuangTonJiAnSangPin"), kQxSangPinXiaoSouQingKuangTonJi)
      << Mdi(sc + QStringLiteral("按时间统计"), QStringLiteral("N98Click"), QStringLiteral("TFrmSangPinCaiGouQingKuangTonJiAnShiJian"), kQxSangPinCaiGouQingKuangTonJi)
      << Mdi(sc + QStringLiteral("按商品统计"), QStringLiteral("N99Click"), QStringLiteral("TFrmSangPinCaiGouQingKuangTonJiAnSangPin"), kQxSangPinCaiGouQingKuangTonJi);
    // gross profit of sales: only for an operator who may see costs
    const QString ml = yy + QStringLiteral("|销售毛利统计|");
    // Every gross-profit and stock-value window below requires kQxChaKanChengBenMaoLi.
    m << Sep(yy)
      << Mdi(ml + QStringLiteral("按时间统计"), QStringLiteral("XsMlAnSjClick"), QStringLiteral("TFrmXiaoSouMaoLiTonJiAnShiJian"), kQxChaKanChengBenMaoLi)
      << Mdi(ml + QStringLiteral("按商品统计"), QStringLiteral("XsMlAnSpClick"), QStringLiteral("TFrmXiaoSouMaoLiTonJiAnSangPin"), kQxChaKanChengBenMaoLi)
      << Mdi(ml + QStringLiteral("按往来单位统计"), QStringLiteral("XsMlAnDwClick"), QStringLiteral("TFrmXiaoSouMaoLiTonJiAnDanWei"), kQxChaKanChengBenMaoLi)
      << Mdi(ml + QStringLiteral("按经手人统计"), QStringLiteral("XsMlAnJsrClick"), QStringLiteral("TFrmXiaoSouMaoLiTonJiAnJinSouRen"), kQxChaKanChengBenMaoLi);
    const QString kc = yy + QStringLiteral("|库存金额|");
    // Both stock-value views are MDI tabs under the same cost right as the gross-profit group.
    m << Mdi(kc + QStringLiteral("按商品统计"), QStringLiteral("KcJeAnSpClick"), QStringLiteral("TFrmKuCunJinEAnSangPin"), kQxChaKanChengBenMaoLi)
      << Mdi(kc + QStringLiteral("按分类统计"), QStringLiteral("KcJeAnFlClick"), QStringLiteral("TFrmKuCunJinEAnFenLei"), kQxChaKanChengBenMaoLi);

    // These items run registered actions under their handler names. Nothing here checks whether an
    // action was registered.
    m << Act(QStringLiteral("联系我们|Oravel网站"), QStringLiteral("N76Click"))
      << Act(QStringLiteral("联系我们|联系我们|在线QQ（要求本机装有QQ)"), QStringLiteral("QQQQ1Click"))
      << Act(QStringLiteral("联系我们|联系我们|其他联系方式"), QStringLiteral("N73Click"));
    return m;
}

} // namespace

const QVector<TMenuEntry>& MainMenuEntries()
{
    // A function-local static is built on the first call (its initialisation is thread-safe in
    // C++11). Every later call returns the same vector.
    static const QVector<TMenuEntry> entries = Build();
    return entries;
}
