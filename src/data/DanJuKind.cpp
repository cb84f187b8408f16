/*
 * Holds the twelve voucher kinds as one constant table and answers lookups into it: by TDanJu
 * position, by entry or list window class, by main view, by voucher-kind code and by name. Every
 * lookup except the one by position scans the rows in table order and returns the first match or
 * nullptr. Class and view names are compared ignoring case, kind names exactly. The row order must
 * stay that of TDanJu, because DanJuKind indexes the table directly. DanJuIsShowModal reads one
 * window setting from an ini file.
 */
#include "data/DanJuKind.h"

#include "core/IniFile.h"
#include "core/QuanXian.h"

namespace {

// One row a kind, line by line: entry window; list window; tables, views, code and number
// prefix; the six rights (two lines); print window (class, title, "最少条目数") and template
// kind; hints and column sets; the cost rule.
const TDanJuKind kKinds[] = {
    {"TFrmSouRuDanXinXi", u"收入单", "SrdXxSname",
     "TFrmSouRuDanGuanLi", u"收入单据管理", "SrdGlSname",
     "srdzbst", "xsdzb", "", "", kDjlxSouRu, "SRD-",
     kQxSouRuDanTj, kQxSouRuDanXg, kQxSouRuDanSc,
     kQxSouRuDanSh, kQxSouRuDanFs, kQxSouRuDanDy,
     "TFrmSouRuDanDaYin", u"收入单据打印", false, "SrdMb",
     "SrdWldwSsts", "", "SouRuDanZbzdSet", "",
     TCostRule::None},
    {"TFrmXiaoSouDanXinXi", u"销售出库单", "XsdXxSname",
     "TFrmXiaoSouDanGuanLi", u"销售出库单据管理", "XsdGlSname",
     "Xsdzbst", "Xsdzb", "Xsdcbst", "Xsdcb", kDjlxXiaoSou, "XSD-",
     kQxXiaoSouDanTj, kQxXiaoSouDanXg, kQxXiaoSouDanSc,
     kQxXiaoSouDanSh, kQxXiaoSouDanFs, kQxXiaoSouDanDy,
     "TFrmXiaoSouDanDaYin", u"销售出库单据打印", true, "XsdMb",
     "XsdWldwSsts", "XsdSpSsts", "XiaoSouDanZbzdSet", "XiaoSouDanCbzdSet",
     TCostRule::CostPrice},
    {"TFrmXiaoSouTuiHuoDanXinXi", u"销售退货入库单", "XsThdXxSname",
     "TFrmXiaoSouTuiHuoDanGuanLi", u"销售退货入库单据管理", "XsThdGlSname",
     "xsthdzbst", "xsdzb", "xsdcbst", "xsdcb", kDjlxXiaoSouTuiHuo, "XTD-",
     kQxXiaoSouTuiHuoDanTj, kQxXiaoSouTuiHuoDanXg, kQxXiaoSouTuiHuoDanSc,
     kQxXiaoSouTuiHuoDanSh, kQxXiaoSouTuiHuoDanFs, kQxXiaoSouTuiHuoDanDy,
     "TFrmXiaoSouTuiHuoDanDaYin", u"销售退货入库单打印", true, "XsThdMb",
     "XsthdWldwSsts", "XsthdSpSsts", "XiaoSouTuiHuoDanZbzdSet", "XiaoSouTuiHuoDanCbzdSet",
     TCostRule::CostPrice},
    {"TFrmZhiChuDanXinXi", u"支出单", "ZcdXxSname",
     "TFrmZhiChuDanGuanLi", u"支出单据管理", "ZcdGlSname",
     "zcdzbst", "cgdzb", "", "", kDjlxZhiChu, "ZCD-",
     kQxZhiChuDanTj, kQxZhiChuDanXg, kQxZhiChuDanSc,
     kQxZhiChuDanSh, kQxZhiChuDanFs, kQxZhiChuDanDy,
     "TFrmZhiChuDanDaYin", u"支出单据打印", false, "ZcdMb",
     "ZcdWldwSsts", "", "ZhiChuDanZbzdSet", "",
     TCostRule::None},
    {"TFrmCaiGouRuKuDanXinXi", u"采购入库单", "CgdXxSname",
     "TFrmCaiGouDanGuanLi", u"采购入库单据管理", "CgdGlSname",
     "cgdzbst", "cgdzb", "cgdcbst", "cgdcb", kDjlxCaiGouRuKu, "CGD-",
     kQxCaiGouRuKuDanTj, kQxCaiGouRuKuDanXg, kQxCaiGouRuKuDanSc,
     kQxCaiGouRuKuDanSh, kQxCaiGouRuKuDanFs, kQxCaiGouRuKuDanDy,
     "TFrmCaiGouRuKuDanDaYin", u"采购入库单据打印", true, "CgdMb",
     "CgdWldwSsts", "CgdSpSsts", "CaiGouRuKuDanZbzdSet", "CaiGouRuKuDanCbzdSet",
     TCostRule::OwnAmount},
    {"TFrmCaiGouTuiHuoDanXinXi", u"采购退货出库单", "CgThdXxSname",
     "TFrmCaiGouTuiHuoDanGuanLi", u"采购退货出库单据管理", "CgThdGlSname",
     "cgthdzbst", "cgdzb", "cgdcbst", "cgdcb", kDjlxCaiGouTuiHuo, "CTD-",
     kQxCaiGouTuiHuoDanTj, kQxCaiGouTuiHuoDanXg, kQxCaiGouTuiHuoDanSc,
     kQxCaiGouTuiHuoDanSh, kQxCaiGouTuiHuoDanFs, kQxCaiGouTuiHuoDanDy,
     "TFrmCaiGouTuiHuoDanDaYin", u"采购退货出库单打印", true, "CgThdMb",
     "CgThdWldwSsts", "CgThdSpSsts", "CaiGouTuiHuoDanZbzdSet", "CaiGouTuiHuoDanCbzdSet",
     TCostRule::OwnAmount},
    {"TFrmSangPinCuKuDanXinXi", u"商品出库单", "SpCkdXxSname",
     "TFrmSangPinCuKuDanGuanLi", u"商品出库单据管理", "SpCkdGlSname",
     "spckdzbst", "spckdzb", "spckdcbst", "spckdcb", kDjlxSangPinCuKu, "CKD-",
     kQxSangPinCuKuDanTj, kQxSangPinCuKuDanXg, kQxSangPinCuKuDanSc,
     kQxSangPinCuKuDanSh, kQxSangPinCuKuDanFs, kQxSangPinCuKuDanDy,
     "TFrmSangPinCuKuDanDaYin", u"商品出库单据打印", true, "SpCkdMb",
     "", "SpCkdSpSsts", "SangPinCuKuDanZbzdSet", "SangPinCuKuDanCbzdSet",
     TCostRule::CostPrice},
    {"TFrmSangPinRuKuDanXinXi", u"商品入库单", "SpRkdXxSname",
     "TFrmSangPinRuKuDanGuanLi", u"商品入库单据管理", "SpRkdGlSname",
     "sprkdzbst", "sprkdzb", "sprkdcbst", "sprkdcb", kDjlxSangPinRuKu, "RKD-",
     kQxSangPinRuKuDanTj, kQxSangPinRuKuDanXg, kQxSangPinRuKuDanSc,
     kQxSangPinRuKuDanSh, kQxSangPinRuKuDanFs, kQxSangPinRuKuDanDy,
     "TFrmSangPinRuKuDanDaYin", u"商品入库单据打印", true, "SpRkdMb",
     "", "SpRkdSpSsts", "SangPinRuKuDanZbzdSet", "SangPinRuKuDanCbzdSet",
     TCostRule::CostPrice},
    {"TFrmCangKuPanDianDanXinXi", u"仓库盘点单", "CkPddXxSname",
     "TFrmCangKuPanDianDanGuanLi", u"仓库盘点单据管理", "CkPddGlSname",
     "ckpddzbst", "ckpddzb", "ckpddcbst", "ckpddcb", kDjlxCangKuPanDian, "PDD-",
     kQxCangKuPanDianDanTj, kQxCangKuPanDianDanXg, kQxCangKuPanDianDanSc,
     kQxCangKuPanDianDanSh, kQxCangKuPanDianDanFs, kQxCangKuPanDianDanDy,
     "TFrmCangKuPanDianDanDaYin", u"仓库盘点单据打印", true, "CkPddMb",
     "", "CkPddSpSsts", "CangKuPanDianDanZbzdSet", "CangKuPanDianDanCbzdSet",
     TCostRule::CostPrice},
    {"TFrmSangPinCaiZhuangDanXinXi", u"商品拆装单", "SpCzdXxSname",
     "TFrmSangPinCaiZhuangDanGuanLi", u"商品拆装单据管理", "SpCzdGlSname",
     "spczdzbst", "spczdzb", "spczdcbst", "spczdcb", kDjlxSangPinCaiZhuang, "CZD-",
     kQxSangPinCaiZhuangDanTj, kQxSangPinCaiZhuangDanXg, kQxSangPinCaiZhuangDanSc,
     kQxSangPinCaiZhuangDanSh, kQxSangPinCaiZhuangDanFs, kQxSangPinCaiZhuangDanDy,
     "TFrmSangPinCaiZhuangDanDaYin", u"商品拆装单据打印", false, "SpCzdMb",
     "", "SpCzdSpSsts", "SangPinCaiZhuangDanZbzdSet", "SangPinCaiZhuangDanCbzdSet",
     TCostRule::Split},
    {"TFrmSouKuanDanXinXi", u"收款单", "SkdXxSname",
     "TFrmSouKuanDanGuanLi", u"收款单据管理", "SkdGlSname",
     "Skdzbst", "Skdzb", "Skdcbst", "Skdcb", kDjlxWu, "SKD-",
     kQxSouKuanDanTj, kQxSouKuanDanXg, kQxSouKuanDanSc,
     kQxSouKuanDanSh, kQxSouKuanDanFs, kQxSouKuanDanDy,
     "TFrmSouKuanDanDaYin", u"收款单打印", true, "SkdMb",
     "SkdWldwSsts", "", "SouKuanDanZbzdSet", "SouKuanDanCbzdSet",
     TCostRule::None},
    {"TFrmFuKuanDanXinXi", u"付款单", "FkdXxSname",
     "TFrmFuKuanDanGuanLi", u"付款单据管理", "FkdGlSname",
     "Fkdzbst", "Fkdzb", "Fkdcbst", "Fkdcb", kDjlxWu, "FKD-",
     kQxFuKuanDanTj, kQxFuKuanDanXg, kQxFuKuanDanSc,
     kQxFuKuanDanSh, kQxFuKuanDanFs, kQxFuKuanDanDy,
     "TFrmFuKuanDanDaYin", u"付款单据打印", true, "FkdMb",
     "FkdWldwSsts", "", "FuKuanDanZbzdSet", "FuKuanDanCbzdSet",
     TCostRule::None},
};

} // namespace

// Hands out the whole table together with its length, so callers can walk every kind in
// rights-list order.
const TDanJuKind* DanJuKinds(int& count)
{
    // The count is derived from the array itself, so adding or removing a row changes it with no
    // other edit; with the rows shown it is 12.
    count = int(sizeof kKinds / sizeof kKinds[0]);
    return kKinds;
}

// Matches the entry window class, for example "tfrmxiaosoudanxinxi" finds the 销售出库单 row, because
// case is ignored.
const TDanJuKind* DanJuKindByClass(const QString& formClass)
{
    // QLatin1String reads the class names as Latin-1 text, so these names must stay plain ASCII
    // for the comparison to hold.
    for (const TDanJuKind& k : kKinds)
        if (formClass.compare(QLatin1String(k.FormClass), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

// No search: the enum value is the row index, e.g. TDanJu::XiaoSouDan is 1 and gives the 销售出库单
// row. This holds only while the rows follow the enum order, and kind must be one of its twelve
// values.
const TDanJuKind& DanJuKind(TDanJu kind)
{
    return kKinds[int(kind)];
}

// Same linear, case-insensitive scan as DanJuKindByClass, over the list window classes.
const TDanJuKind* DanJuKindByListClass(const QString& glClass)
{
    for (const TDanJuKind& k : kKinds)
        if (glClass.compare(QLatin1String(k.GlClass), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

// Goes by the main view rather than the main table, because 收入单, 销售出库单 and 销售退货入库单 all share the
// table xsdzb, while their views (srdzbst, Xsdzbst, xsthdzbst) are distinct.
const TDanJuKind* DanJuKindByView(const QString& zStName)
{
    for (const TDanJuKind& k : kKinds)
        if (zStName.compare(QLatin1String(k.ZStName), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

// Finds the first row whose Djlx equals the code, e.g. 9 gives 仓库盘点单.
const TDanJuKind* DanJuKindByDjlx(int djlx)
{
    // Two rows, 收款单 and 付款单, both carry kDjlxWu. Without this early return, code 0 would find 收款单
    // first, although 0 stands for no goods kind at all.
    if (djlx == kDjlxWu) return nullptr;
    for (const TDanJuKind& k : kKinds)
        if (k.Djlx == djlx) return &k;
    return nullptr;
}

// Used with a row's djlx2 text. The comparison is exact, so any difference in the characters means
// no match.
const TDanJuKind* DanJuKindByName(const QString& name)
{
    // Each row's UTF-16 name is turned into a QString on every comparison, so a lookup costs one
    // conversion per row it passes.
    for (const TDanJuKind& k : kKinds)
        if (name == QString::fromUtf16(k.Name)) return &k;
    return nullptr;
}

// The answer is stored per settings section, so each entry window keeps its own choice.
bool DanJuIsShowModal(const QString& sName, const QString& iniFile)
{
    // Reads the IsShowModal key of section sName in iniFile, passing true as the last argument to
    // DuIniBool.
    return DuIniBool(QStringLiteral("IsShowModal"), sName, iniFile, true);
}
