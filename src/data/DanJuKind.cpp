#include "data/DanJuKind.h"

#include "core/IniFile.h"

namespace {

// One row a kind, line by line: entry window; list window; tables, views and code; the six rights;
// print window and template kind; hints and column sets.
const TDanJuKind kKinds[] = {
    {"TFrmSouRuDanXinXi", u"收入单", "SrdXxSname",
     "TFrmSouRuDanGuanLi", u"收入单据管理", "SrdGlSname",
     "srdzbst", "xsdzb", "", "", kDjlxSouRu,
     kQxSouRuDanTj, kQxSouRuDanXg, kQxSouRuDanSc,
     kQxSouRuDanSh, kQxSouRuDanFs, kQxSouRuDanDy,
     "TFrmSouRuDanDaYin", "SrdMb",
     "SrdWldwSsts", "", "SouRuDanZbzdSet", ""},
    {"TFrmXiaoSouDanXinXi", u"销售出库单", "XsdXxSname",
     "TFrmXiaoSouDanGuanLi", u"销售出库单据管理", "XsdGlSname",
     "Xsdzbst", "Xsdzb", "Xsdcbst", "Xsdcb", kDjlxXiaoSou,
     kQxXiaoSouDanTj, kQxXiaoSouDanXg, kQxXiaoSouDanSc,
     kQxXiaoSouDanSh, kQxXiaoSouDanFs, kQxXiaoSouDanDy,
     "TFrmXiaoSouDanDaYin", "XsdMb",
     "XsdWldwSsts", "XsdSpSsts", "XiaoSouDanZbzdSet", "XiaoSouDanCbzdSet"},
    {"TFrmXiaoSouTuiHuoDanXinXi", u"销售退货入库单", "XsThdXxSname",
     "TFrmXiaoSouTuiHuoDanGuanLi", u"销售退货入库单据管理", "XsThdGlSname",
     "xsthdzbst", "xsdzb", "xsdcbst", "xsdcb", kDjlxXiaoSouTuiHuo,
     kQxXiaoSouTuiHuoDanTj, kQxXiaoSouTuiHuoDanXg, kQxXiaoSouTuiHuoDanSc,
     kQxXiaoSouTuiHuoDanSh, kQxXiaoSouTuiHuoDanFs, kQxXiaoSouTuiHuoDanDy,
     "TFrmXiaoSouTuiHuoDanDaYin", "XsThdMb",
     "XsthdWldwSsts", "XsthdSpSsts", "XiaoSouTuiHuoDanZbzdSet", "XiaoSouTuiHuoDanCbzdSet"},
    {"TFrmZhiChuDanXinXi", u"支出单", "ZcdXxSname",
     "TFrmZhiChuDanGuanLi", u"支出单据管理", "ZcdGlSname",
     "zcdzbst", "cgdzb", "", "", kDjlxZhiChu,
     kQxZhiChuDanTj, kQxZhiChuDanXg, kQxZhiChuDanSc,
     kQxZhiChuDanSh, kQxZhiChuDanFs, kQxZhiChuDanDy,
     "TFrmZhiChuDanDaYin", "ZcdMb",
     "ZcdWldwSsts", "", "ZhiChuDanZbzdSet", ""},
    {"TFrmCaiGouRuKuDanXinXi", u"采购入库单", "CgdXxSname",
     "TFrmCaiGouDanGuanLi", u"采购入库单据管理", "CgdGlSname",
     "cgdzbst", "cgdzb", "cgdcbst", "cgdcb", kDjlxCaiGouRuKu,
     kQxCaiGouRuKuDanTj, kQxCaiGouRuKuDanXg, kQxCaiGouRuKuDanSc,
     kQxCaiGouRuKuDanSh, kQxCaiGouRuKuDanFs, kQxCaiGouRuKuDanDy,
     "TFrmCaiGouRuKuDanDaYin", "CgdMb",
     "CgdWldwSsts", "CgdSpSsts", "CaiGouRuKuDanZbzdSet", "CaiGouRuKuDanCbzdSet"},
    {"TFrmCaiGouTuiHuoDanXinXi", u"采购退货出库单", "CgThdXxSname",
     "TFrmCaiGouTuiHuoDanGuanLi", u"采购退货出库单据管理", "CgThdGlSname",
     "cgthdzbst", "cgdzb", "cgdcbst", "cgdcb", kDjlxCaiGouTuiHuo,
     kQxCaiGouTuiHuoDanTj, kQxCaiGouTuiHuoDanXg, kQxCaiGouTuiHuoDanSc,
     kQxCaiGouTuiHuoDanSh, kQxCaiGouTuiHuoDanFs, kQxCaiGouTuiHuoDanDy,
     "TFrmCaiGouTuiHuoDanDaYin", "CgThdMb",
     "CgThdWldwSsts", "CgThdSpSsts", "CaiGouTuiHuoDanZbzdSet", "CaiGouTuiHuoDanCbzdSet"},
    {"TFrmSangPinCuKuDanXinXi", u"商品出库单", "SpCkdXxSname",
     "TFrmSangPinCuKuDanGuanLi", u"商品出库单据管理", "SpCkdGlSname",
     "spckdzbst", "spckdzb", "spckdcbst", "spckdcb", kDjlxSangPinCuKu,
     kQxSangPinCuKuDanTj, kQxSangPinCuKuDanXg, kQxSangPinCuKuDanSc,
     kQxSangPinCuKuDanSh, kQxSangPinCuKuDanFs, kQxSangPinCuKuDanDy,
     "TFrmSangPinCuKuDanDaYin", "SpCkdMb",
     "", "SpCkdSpSsts", "SangPinCuKuDanZbzdSet", "SangPinCuKuDanCbzdSet"},
    {"TFrmSangPinRuKuDanXinXi", u"商品入库单", "SpRkdXxSname",
     "TFrmSangPinRuKuDanGuanLi", u"商品入库单据管理", "SpRkdGlSname",
     "sprkdzbst", "sprkdzb", "sprkdcbst", "sprkdcb", kDjlxSangPinRuKu,
     kQxSangPinRuKuDanTj, kQxSangPinRuKuDanXg, kQxSangPinRuKuDanSc,
     kQxSangPinRuKuDanSh, kQxSangPinRuKuDanFs, kQxSangPinRuKuDanDy,
     "TFrmSangPinRuKuDanDaYin", "SpRkdMb",
     "", "SpRkdSpSsts", "SangPinRuKuDanZbzdSet", "SangPinRuKuDanCbzdSet"},
    {"TFrmCangKuPanDianDanXinXi", u"仓库盘点单", "CkPddXxSname",
     "TFrmCangKuPanDianDanGuanLi", u"仓库盘点单据管理", "CkPddGlSname",
     "ckpddzbst", "ckpddzb", "ckpddcbst", "ckpddcb", kDjlxCangKuPanDian,
     kQxCangKuPanDianDanTj, kQxCangKuPanDianDanXg, kQxCangKuPanDianDanSc,
     kQxCangKuPanDianDanSh, kQxCangKuPanDianDanFs, kQxCangKuPanDianDanDy,
     "TFrmCangKuPanDianDanDaYin", "CkPddMb",
     "", "CkPddSpSsts", "CangKuPanDianDanZbzdSet", "CangKuPanDianDanCbzdSet"},
    {"TFrmSangPinCaiZhuangDanXinXi", u"商品拆装单", "SpCzdXxSname",
     "TFrmSangPinCaiZhuangDanGuanLi", u"商品拆装单据管理", "SpCzdGlSname",
     "spczdzbst", "spczdzb", "spczdcbst", "spczdcb", kDjlxSangPinCaiZhuang,
     kQxSangPinCaiZhuangDanTj, kQxSangPinCaiZhuangDanXg, kQxSangPinCaiZhuangDanSc,
     kQxSangPinCaiZhuangDanSh, kQxSangPinCaiZhuangDanFs, kQxSangPinCaiZhuangDanDy,
     "TFrmSangPinCaiZhuangDanDaYin", "SpCzdMb",
     "", "SpCzdSpSsts", "SangPinCaiZhuangDanZbzdSet", "SangPinCaiZhuangDanCbzdSet"},
    {"TFrmSouKuanDanXinXi", u"收款单", "SkdXxSname",
     "TFrmSouKuanDanGuanLi", u"收款单据管理", "SkdGlSname",
     "Skdzbst", "Skdzb", "Skdcbst", "Skdcb", kDjlxWu,
     kQxSouKuanDanTj, kQxSouKuanDanXg, kQxSouKuanDanSc,
     kQxSouKuanDanSh, kQxSouKuanDanFs, kQxSouKuanDanDy,
     "TFrmSouKuanDanDaYin", "SkdMb",
     "SkdWldwSsts", "", "SouKuanDanZbzdSet", "SouKuanDanCbzdSet"},
    {"TFrmFuKuanDanXinXi", u"付款单", "FkdXxSname",
     "TFrmFuKuanDanGuanLi", u"付款单据管理", "FkdGlSname",
     "Fkdzbst", "Fkdzb", "Fkdcbst", "Fkdcb", kDjlxWu,
     kQxFuKuanDanTj, kQxFuKuanDanXg, kQxFuKuanDanSc,
     kQxFuKuanDanSh, kQxFuKuanDanFs, kQxFuKuanDanDy,
     "TFrmFuKuanDanDaYin", "FkdMb",
     "FkdWldwSsts", "", "FuKuanDanZbzdSet", "FuKuanDanCbzdSet"},
};

} // namespace

const TDanJuKind* DanJuKinds(int& count)
{
    count = int(sizeof kKinds / sizeof kKinds[0]);
    return kKinds;
}

const TDanJuKind* DanJuKindByClass(const QString& formClass)
{
    for (const TDanJuKind& k : kKinds)
        if (formClass.compare(QLatin1String(k.FormClass), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

const TDanJuKind& DanJuKind(TDanJu kind)
{
    return kKinds[int(kind)];
}

const TDanJuKind* DanJuKindByListClass(const QString& glClass)
{
    for (const TDanJuKind& k : kKinds)
        if (glClass.compare(QLatin1String(k.GlClass), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

const TDanJuKind* DanJuKindByView(const QString& zStName)
{
    for (const TDanJuKind& k : kKinds)
        if (zStName.compare(QLatin1String(k.ZStName), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

const TDanJuKind* DanJuKindByName(const QString& name)
{
    for (const TDanJuKind& k : kKinds)
        if (name == QString::fromUtf16(k.Name)) return &k;
    return nullptr;
}

bool DanJuIsShowModal(const QString& sName, const QString& iniFile)
{
    return DuIniBool(QStringLiteral("IsShowModal"), sName, iniFile, true);
}
