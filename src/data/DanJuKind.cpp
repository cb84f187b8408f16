#include "data/DanJuKind.h"

#include "core/IniFile.h"

namespace {

// clang-format off
const TDanJuKind kKinds[] = {
    {"TFrmSouRuDanXinXi", u"收入单", "SrdXxSname", "srdzbst", "xsdzb", "", "", 10, 11, 13, 15,
     "TFrmSouRuDanDaYin", "SrdMb", "SrdWldwSsts", "", "SouRuDanZbzdSet", "", 6},
    {"TFrmXiaoSouDanXinXi", u"销售出库单", "XsdXxSname", "Xsdzbst", "Xsdzb", "Xsdcbst", "Xsdcb", 16, 17, 19, 21,
     "TFrmXiaoSouDanDaYin", "XsdMb", "XsdWldwSsts", "XsdSpSsts", "XiaoSouDanZbzdSet", "XiaoSouDanCbzdSet", 4},
    {"TFrmXiaoSouTuiHuoDanXinXi", u"销售退货入库单", "XsThdXxSname", "xsthdzbst", "xsdzb", "xsdcbst", "xsdcb", 22, 23, 25, 27,
     "TFrmXiaoSouTuiHuoDanDaYin", "XsThdMb", "XsthdWldwSsts", "XsthdSpSsts", "XiaoSouTuiHuoDanZbzdSet",
     "XiaoSouTuiHuoDanCbzdSet", 5},
    {"TFrmZhiChuDanXinXi", u"支出单", "ZcdXxSname", "zcdzbst", "cgdzb", "", "", 28, 29, 31, 33,
     "TFrmZhiChuDanDaYin", "ZcdMb", "ZcdWldwSsts", "", "ZhiChuDanZbzdSet", "", 3},
    {"TFrmCaiGouRuKuDanXinXi", u"采购入库单", "CgdXxSname", "cgdzbst", "cgdzb", "cgdcbst", "cgdcb", 34, 35, 37, 39,
     "TFrmCaiGouRuKuDanDaYin", "CgdMb", "CgdWldwSsts", "CgdSpSsts", "CaiGouRuKuDanZbzdSet", "CaiGouRuKuDanCbzdSet", 1},
    {"TFrmCaiGouTuiHuoDanXinXi", u"采购退货出库单", "CgThdXxSname", "cgthdzbst", "cgdzb", "cgdcbst", "cgdcb", 40, 41, 43, 45,
     "TFrmCaiGouTuiHuoDanDaYin", "CgThdMb", "CgThdWldwSsts", "CgThdSpSsts", "CaiGouTuiHuoDanZbzdSet",
     "CaiGouTuiHuoDanCbzdSet", 2},
    {"TFrmSangPinCuKuDanXinXi", u"商品出库单", "SpCkdXxSname", "spckdzbst", "spckdzb", "spckdcbst", "spckdcb", 46, 47, 49, 51,
     "TFrmSangPinCuKuDanDaYin", "SpCkdMb", "", "SpCkdSpSsts", "SangPinCuKuDanZbzdSet", "SangPinCuKuDanCbzdSet", 0},
    {"TFrmSangPinRuKuDanXinXi", u"商品入库单", "SpRkdXxSname", "sprkdzbst", "sprkdzb", "sprkdcbst", "sprkdcb", 52, 53, 55, 57,
     "TFrmSangPinRuKuDanDaYin", "SpRkdMb", "", "SpRkdSpSsts", "SangPinRuKuDanZbzdSet", "SangPinRuKuDanCbzdSet", 0},
    {"TFrmCangKuPanDianDanXinXi", u"仓库盘点单", "CkPddXxSname", "ckpddzbst", "ckpddzb", "ckpddcbst", "ckpddcb", 58, 59, 61, 63,
     "TFrmCangKuPanDianDanDaYin", "CkPddMb", "", "CkPddSpSsts", "CangKuPanDianDanZbzdSet", "CangKuPanDianDanCbzdSet", 0},
    {"TFrmSangPinCaiZhuangDanXinXi", u"商品拆装单", "SpCzdXxSname", "spczdzbst", "spczdzb", "spczdcbst", "spczdcb", 64, 65, 67, 69,
     "TFrmSangPinCaiZhuangDanDaYin", "SpCzdMb", "", "SpCzdSpSsts", "SangPinCaiZhuangDanZbzdSet",
     "SangPinCaiZhuangDanCbzdSet", 0},
    {"TFrmSouKuanDanXinXi", u"收款单", "SkdXxSname", "Skdzbst", "Skdzb", "Skdcbst", "Skdcb", 70, 71, 73, 75,
     "TFrmSouKuanDanDaYin", "SkdMb", "SkdWldwSsts", "", "SouKuanDanZbzdSet", "SouKuanDanCbzdSet", 0},
    {"TFrmFuKuanDanXinXi", u"付款单", "FkdXxSname", "Fkdzbst", "Fkdzb", "Fkdcbst", "Fkdcb", 76, 77, 79, 81,
     "TFrmFuKuanDanDaYin", "FkdMb", "FkdWldwSsts", "", "FuKuanDanZbzdSet", "FuKuanDanCbzdSet", 0},
};
// clang-format on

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
