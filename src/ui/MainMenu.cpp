#include "ui/MainMenu.h"

namespace {

TMenuEntry Sep(const QString& menu)
{
    return {menu + QStringLiteral("|-"), QString(), TMenuKind::Separator, QString(), 2, {}};
}

TMenuEntry Mdi(const QString& path, const QString& handler, const QString& cls, int right = 2)
{
    return {path, handler, TMenuKind::MdiChild, cls, right, {}};
}

TMenuEntry Modal(const QString& path, const QString& handler, const QString& cls, int right = 2,
                 const QStringList& args = {})
{
    return {path, handler, TMenuKind::Modal, cls, right, args};
}

TMenuEntry Act(const QString& path, const QString& handler)
{
    return {path, handler, TMenuKind::Action, QString(), 2, {}};
}

QVector<TMenuEntry> Build()
{
    QVector<TMenuEntry> m;
    const QString xt = QStringLiteral("系统维护");
    m << Modal(xt + QStringLiteral("|相关设置|系统设置"), QStringLiteral("N69Click"), QStringLiteral("TFrmXiTonSeZhi"), 3)
      << Modal(xt + QStringLiteral("|相关设置|杂项设置"), QStringLiteral("N70Click"), QStringLiteral("TFrmPuTonSeZhi"))
      << Modal(xt + QStringLiteral("|操作员管理"), QStringLiteral("N15Click"), QStringLiteral("TFrmCaoZuoYuanGuanLi"), 4)
      << Act(xt + QStringLiteral("|修改当前用户密码"), QStringLiteral("N25Click"));

    // numbering rules: caption, handler, rule name, title
    const struct { const char16_t* caption; const char* handler; const char* rule; const char16_t* title; bool sepAfter; } bh[] = {
        {u"收入单", "N28Click", "srdzbst", u"收入编号设置", false},
        {u"销售出库单", "N52Click", "xsdzbst", u"销售出库单编号设置", false},
        {u"销售退货入库单", "N54Click", "xsthdzbst", u"销售退货入库单编号设置", false},
        {u"收款单", "N55Click", "skdzbst", u"收款单编号设置", true},
        {u"支出单", "N32Click", "zcdzbst", u"支出单编号设置", false},
        {u"采购入库单", "N33Click", "cgdzbst", u"采购入库单编号设置", false},
        {u"采购退货出库单", "N34Click", "cgthdzbst", u"采购退货出库单编号设置", false},
        {u"付款单", "N35Click", "fkdzbst", u"付款单编号设置", true},
        {u"商品入库单", "N40Click", "sprkdzbst", u"商品入库单编号设置", false},
        {u"商品出库单", "N41Click", "spckdzbst", u"商品出库单编号设置", true},
        {u"仓库盘点单", "N43Click", "ckpddzbst", u"仓库盘点单编号设置", false},
        {u"商品拆装单", "N44Click", "spczdzbst", u"商品拆装单编号设置", false},
    };
    const QString bhMenu = xt + QStringLiteral("|单据编号规则设置");
    for (const auto& b : bh) {
        m << Modal(bhMenu + u'|' + QString::fromUtf16(b.caption), QString::fromLatin1(b.handler),
                   QStringLiteral("TFrmBianHaoBuiZe"), 2,
                   {QString::fromLatin1(b.rule), QString::fromUtf16(b.title)});
        if (b.sepAfter) m << Sep(bhMenu);
    }
    m << Sep(xt)
      << Act(xt + QStringLiteral("|账套数据备份"), QStringLiteral("N18Click"))
      << Act(xt + QStringLiteral("|账套数据恢复"), QStringLiteral("N19Click"))
      << Sep(xt)
      << Act(xt + QStringLiteral("|清除所有数据"), QStringLiteral("N46Click"))
      << Mdi(xt + QStringLiteral("|数据检查"), QStringLiteral("NSjjcClick"), QStringLiteral("TFrmSuJuJianCa"), 9)
      << Sep(xt)
      << Act(xt + QStringLiteral("|在线升级"), QStringLiteral("N75Click"))
      << Act(xt + QStringLiteral("|退出系统"), QStringLiteral("N12Click"));

    const QString gx = QStringLiteral("购销管理|");
    m << Mdi(gx + QStringLiteral("销售出库单据管理"), QStringLiteral("N8Click"), QStringLiteral("TFrmXiaoSouDanGuanLi"))
      << Mdi(gx + QStringLiteral("销售退货入库单据管理"), QStringLiteral("N48Click"), QStringLiteral("TFrmXiaoSouTuiHuoDanGuanLi"))
      << Sep(QStringLiteral("购销管理"))
      << Mdi(gx + QStringLiteral("采购入库单据管理"), QStringLiteral("N49Click"), QStringLiteral("TFrmCaiGouDanGuanLi"))
      << Mdi(gx + QStringLiteral("采购退货出库单据管理"), QStringLiteral("N53Click"), QStringLiteral("TFrmCaiGouTuiHuoDanGuanLi"));

    const QString ql = QStringLiteral("钱流管理|");
    m << Mdi(ql + QStringLiteral("收入单据管理"), QStringLiteral("N64Click"), QStringLiteral("TFrmSouRuDanGuanLi"))
      << Mdi(ql + QStringLiteral("支出单据管理"), QStringLiteral("N67Click"), QStringLiteral("TFrmZhiChuDanGuanLi"))
      << Sep(QStringLiteral("钱流管理"))
      << Mdi(ql + QStringLiteral("收款单据管理"), QStringLiteral("N50Click"), QStringLiteral("TFrmSouKuanDanGuanLi"))
      << Mdi(ql + QStringLiteral("付款单据管理"), QStringLiteral("N56Click"), QStringLiteral("TFrmFuKuanDanGuanLi"));

    const QString ck = QStringLiteral("仓库管理|");
    m << Mdi(ck + QStringLiteral("商品入库单据管理"), QStringLiteral("N39Click"), QStringLiteral("TFrmSangPinRuKuDanGuanLi"))
      << Mdi(ck + QStringLiteral("商品出库单据管理"), QStringLiteral("N38Click"), QStringLiteral("TFrmSangPinCuKuDanGuanLi"))
      << Sep(QStringLiteral("仓库管理"))
      << Mdi(ck + QStringLiteral("仓库盘点单据管理"), QStringLiteral("N59Click"), QStringLiteral("TFrmCangKuPanDianDanGuanLi"))
      << Sep(QStringLiteral("仓库管理"))
      << Mdi(ck + QStringLiteral("商品拆/装单据管理"), QStringLiteral("N62Click"), QStringLiteral("TFrmSangPinCaiZhuangDanGuanLi"));

    const QString zl = QStringLiteral("资料管理|");
    m << Mdi(zl + QStringLiteral("商品资料管理"), QStringLiteral("N2Click"), QStringLiteral("TFrmSangPinZiLiaoGuanLi"))
      << Mdi(zl + QStringLiteral("往来单位管理"), QStringLiteral("N3Click"), QStringLiteral("TFrmWangLaiDanWeiGuanLi"))
      << Mdi(zl + QStringLiteral("员工资料管理"), QStringLiteral("N5Click"), QStringLiteral("TFrmYuanGonZiLiaoGuanLi"));

    const QString dz = QStringLiteral("对账统计");
    const QString dzp = dz + u'|';
    m << Mdi(dzp + QStringLiteral("应收单据结算对账单"), QStringLiteral("N6Click"), QStringLiteral("TFrmYinSouJieSuanDuiZang"), 100)
      << Mdi(dzp + QStringLiteral("应付单据结算对账单"), QStringLiteral("N63Click"), QStringLiteral("TFrmYinFuJieSuanDuiZang"), 101)
      << Sep(dz)
      << Mdi(dzp + QStringLiteral("销售(退货)明细报表"), QStringLiteral("N13Click"), QStringLiteral("TFrmXiaoSouMinXiBaoBiao"), 102)
      << Mdi(dzp + QStringLiteral("采购(退货)明细报表"), QStringLiteral("N68Click"), QStringLiteral("TFrmCaiGouMinXiBaoBiao"), 103)
      << Sep(dz)
      << Mdi(dzp + QStringLiteral("收款单据统计报表"), QStringLiteral("N23Click"), QStringLiteral("TFrmSouKuanDanJuBaoBiao"), 104)
      << Mdi(dzp + QStringLiteral("付款单据统计报表"), QStringLiteral("N27Click"), QStringLiteral("TFrmFuKuanDanJuBaoBiao"), 105)
      << Sep(dz)
      << Mdi(dzp + QStringLiteral("应收应付统计报表"), QStringLiteral("N58Click"), QStringLiteral("TFrmYinSouYinFuTonJiBaoBiao"), 106)
      << Sep(dz)
      << Mdi(dzp + QStringLiteral("商品出入库统计报表"), QStringLiteral("N31Click"), QStringLiteral("TFrmSangPinCuRuKuTonJi"), 107);

    // analysis: three ways for money flows, two for products
    const QString yy = QStringLiteral("运营分析");
    const struct { const char16_t* group; const char* stem; int right; const char* h1; const char* h2; const char* h3; bool sepAfter; } flows[] = {
        {u"收款情况统计", "TFrmSouKuanQingKuangTonJi", 108, "N87Click", "N88Click", "N89Click", false},
        {u"付款情况统计", "TFrmFuKuanQingKuangTonJi", 109, "N79Click", "N81Click", "N82Click", true},
        {u"销售情况统计", "TFrmSouRuQingKuangTonJi", 110, "N77Click", "N78Click", "N80Click", false},
        {u"采购情况统计", "TFrmZhiChuQingKuangTonJi", 111, "N92Click", "N93Click", "N94Click", true},
    };
    for (const auto& f : flows) {
        const QString g = yy + u'|' + QString::fromUtf16(f.group) + u'|';
        const QString stem = QString::fromLatin1(f.stem);
        m << Mdi(g + QStringLiteral("按时间统计"), QString::fromLatin1(f.h1), stem + QStringLiteral("AnShiJian"), f.right)
          << Mdi(g + QStringLiteral("按往来单位统计"), QString::fromLatin1(f.h2), stem + QStringLiteral("AnDanWei"), f.right)
          << Mdi(g + QStringLiteral("按经手人统计"), QString::fromLatin1(f.h3), stem + QStringLiteral("AnJinSouRen"), f.right);
        if (f.sepAfter) m << Sep(yy);
    }
    const QString sx = yy + QStringLiteral("|商品销售情况统计|");
    const QString sc = yy + QStringLiteral("|商品采购情况统计|");
    m << Mdi(sx + QStringLiteral("按时间统计"), QStringLiteral("N96Click"), QStringLiteral("TFrmSangPinXiaoSouQingKuangTonJiAnShiJian"), 112)
      << Mdi(sx + QStringLiteral("按商品统计"), QStringLiteral("N97Click"), QStringLiteral("TFrmSangPinXiaoSouQingKuangTonJiAnSangPin"), 112)
      << Mdi(sc + QStringLiteral("按时间统计"), QStringLiteral("N98Click"), QStringLiteral("TFrmSangPinCaiGouQingKuangTonJiAnShiJian"), 113)
      << Mdi(sc + QStringLiteral("按商品统计"), QStringLiteral("N99Click"), QStringLiteral("TFrmSangPinCaiGouQingKuangTonJiAnSangPin"), 113);

    m << Act(QStringLiteral("联系我们|Oravel网站"), QStringLiteral("N76Click"))
      << Act(QStringLiteral("联系我们|联系我们|在线QQ（要求本机装有QQ)"), QStringLiteral("QQQQ1Click"))
      << Act(QStringLiteral("联系我们|联系我们|其他联系方式"), QStringLiteral("N73Click"));
    return m;
}

} // namespace

const QVector<TMenuEntry>& MainMenuEntries()
{
    static const QVector<TMenuEntry> entries = Build();
    return entries;
}
