/*
 * Describes each printable report in one constant table and finds an entry by its enum value, its
 * template name or its print window class. Entries sit in TBaoBiao order, which a compile-time
 * check ties to the table's length, because BaoBiaoKind indexes the table by the enum's integer
 * value. Both name lookups compare without regard to case and return the first matching entry, or
 * nullptr when none matches.
 */
#include "data/BaoBiaoKind.h"

#include <iterator>

namespace {

// Condition lists are blank-separated names; the shared lists below serve several entries, and an
// entry may also spell out its own or leave it empty.
const char* const kMinXi =
    "PinMin XinHao QiRi ZhiRi WangLaiDanWei WangLaiDanWeiFenLei JinSouRen JinSouRenFenLei";
const char* const kDanJu = "QiRi ZhiRi WangLaiDanWei WangLaiDanWeiFenLei JinSouRen JinSouRenFenLei";
const char* const kDuiZang = "QiRi ZhiRi WangLaiDanWei WangLaiDanWeiFenLei";
// In the table only the four gross-profit entries give a seventh value, true; the others leave
// that member to its default.
const char* const kTonJi = "ZonTiaoJian";

// template kind, title, column set, conditions; print window class and title
const TBaoBiaoKind kKinds[] = {
    {"XsMxDzMb", u"销售(退货)明细报表", "XiaoSouMinXiZbzdSet", kMinXi,
     "TFrmXiaoSouMinXiBaoBiaoDaYin", u"销售(退货)明细报表打印"},
    {"CgMxDzMb", u"采购(退货)明细报表", "CaiGouMinXiZbzdSet", kMinXi,
     "TFrmCaiGouMinXiBaoBiaoDaYin", u"采购(退货)明细报表打印"},
    {"SkDjDzMb", u"收款单据统计报表", "SouKuanDanJuBaoBiaoZbzdSet", kDanJu,
     "TFrmSouKuanDanJuBaoBiaoDaYin", u"收款单据统计报表打印"},
    {"FkDjDzMb", u"付款单据统计报表", "FuKuanDanJuBaoBiaoZbzdSet", kDanJu,
     "TFrmFuKuanDanJuBaoBiaoDaYin", u"付款单据统计报表打印"},
    {"YsYfTjMb", u"应收应付统计报表", "YinSouYinFuTonJiZbzdSet", "Jzrq",
     "TFrmYinSouYinFuTonJiBaoBiaoDaYin", u"应收应付统计报表打印"},
    {"YsJsdzMb", u"应收结算对账", "YinSouJieSuanDuiZangZbzdSet", kDuiZang,
     "TFrmYinSouJieSuanDuiZangDaYin", u"应收结算对账打印"},
    {"YfJsdzMb", u"应付结算对账", "YinFuJieSuanDuiZangZbzdSet", kDuiZang,
     "TFrmYinFuJieSuanDuiZangDaYin", u"应付单据结算对账"},
    {"SkQkTjAnSjMb", u"按时间统计收款情况报表", "SouKuanAnShiJianZbzdSet", kTonJi,
     "TFrmSouKuanQingKuangTonJiAnShiJianDaYin", u"按时间统计收款情况报表打印"},
    {"SkQkTjAnDwMb", u"按往来单位统计收款情况报表", "SouKuanAnDanWeiZbzdSet", kTonJi,
     "TFrmSouKuanQingKuangTonJiAnDanWeiDaYin", u"按往来单位统计收款情况报表打印"},
    {"SkQkTjAnJsrMb", u"按经手人统计收款情况报表", "SouKuanAnJinSouRenZbzdSet", kTonJi,
     "TFrmSouKuanQingKuangTonJiAnJinSouRenDaYin", u"按经手人统计收款情况报表打印"},
    {"FkQkTjAnSjMb", u"按时间统计付款情况报表", "FuKuanAnShiJianZbzdSet", kTonJi,
     "TFrmFuKuanQingKuangTonJiAnShiJianDaYin", u"按时间统计付款情况报表打印"},
    {"FkQkTjAnDwMb", u"按往来单位统计付款情况报表", "FuKuanAnDanWeiZbzdSet", kTonJi,
     "TFrmFuKuanQingKuangTonJiAnDanWeiDaYin", u"按往来单位统计付款情况报表打印"},
    {"FkQkTjAnJsrMb", u"按经手人统计付款情况报表", "FuKuanAnJinSouRenZbzdSet", kTonJi,
     "TFrmFuKuanQingKuangTonJiAnJinSouRenDaYin", u"按经手人统计付款情况报表打印"},
    {"SrQkTjAnSjMb", u"按时间统计应收情况报表", "SouRuAnShiJianZbzdSet", kTonJi,
     "TFrmSouRuQingKuangTonJiAnShiJianDaYin", u"按时间统计应收情况报表打印"},
    {"SrQkTjAnDwMb", u"按往来单位统计应收情况报表", "SouRuAnDanWeiZbzdSet", kTonJi,
     "TFrmSouRuQingKuangTonJiAnDanWeiDaYin", u"按往来单位统计应收情况报表打印"},
    {"SrQkTjAnJsrMb", u"按经手人统计应收情况报表", "SouRuAnJinSouRenZbzdSet", kTonJi,
     "TFrmSouRuQingKuangTonJiAnJinSouRenDaYin", u"按经手人统计应收情况报表打印"},
    {"ZcQkTjAnSjMb", u"按时间统计应付情况报表", "ZhiChuAnShiJianZbzdSet", kTonJi,
     "TFrmZhiChuQingKuangTonJiAnShiJianDaYin", u"按时间统计应付情况报表打印"},
    {"ZcQkTjAnDwMb", u"按往来单位统计应付情况报表", "ZhiChuAnDanWeiZbzdSet", kTonJi,
     "TFrmZhiChuQingKuangTonJiAnDanWeiDaYin", u"按往来单位统计应付情况报表打印"},
    {"ZcQkTjAnJsrMb", u"按经手人统计应付情况报表", "ZhiChuAnJinSouRenZbzdSet", kTonJi,
     "TFrmZhiChuQingKuangTonJiAnJinSouRenDaYin", u"按经手人统计应付情况报表打印"},
    {"SpXsQkTjAnSjMb", u"按时间统计商品销售情况报表", "SangPinXiaoSouAnShiJianZbzdSet", kTonJi,
     "TFrmSangPinXiaoSouQingKuangTonJiAnShiJianDaYin", u"按时间统计商品销售情况报表打印"},
    {"SpXsQkTjAnSpMb", u"按商品统计商品销售情况报表", "SangPinXiaoSouAnSangPinZbzdSet", kTonJi,
     "TFrmSangPinXiaoSouQingKuangTonJiAnSangPinDaYin", u"按商品统计商品销售情况报表打印"},
    {"SpCgQkTjAnSjMb", u"按时间统计商品采购情况报表", "SangPinCaiGouAnShiJianZbzdSet", kTonJi,
     "TFrmSangPinCaiGouQingKuangTonJiAnShiJianDaYin", u"按时间统计商品采购情况报表打印"},
    {"SpCgQkTjAnSpMb", u"按商品统计商品采购情况报表", "SangPinCaiGouAnSangPinZbzdSet", kTonJi,
     "TFrmSangPinCaiGouQingKuangTonJiAnSangPinDaYin", u"按商品统计商品采购情况报表打印"},
    {"SpCrkTjMb", u"商品出入库统计报表", "SangPinCuRuKuTonJiZbzdSet", "PinMin XinHao QiRi ZhiRi",
     "TFrmSangPinCuRuKuTonJiDaYin", u"商品出入库统计报表打印"},
    // gross profit of sales
    {"XsMlTjAnSjMb", u"按时间统计销售毛利报表", "XiaoSouMaoLiAnShiJianZbzdSet", kTonJi,
     "TFrmXiaoSouMaoLiTonJiAnShiJianDaYin", u"按时间统计销售毛利报表打印", true},
    {"XsMlTjAnSpMb", u"按商品统计销售毛利报表", "XiaoSouMaoLiAnSangPinZbzdSet", kTonJi,
     "TFrmXiaoSouMaoLiTonJiAnSangPinDaYin", u"按商品统计销售毛利报表打印", true},
    {"XsMlTjAnDwMb", u"按往来单位统计销售毛利报表", "XiaoSouMaoLiAnDanWeiZbzdSet", kTonJi,
     "TFrmXiaoSouMaoLiTonJiAnDanWeiDaYin", u"按往来单位统计销售毛利报表打印", true},
    {"XsMlTjAnJsrMb", u"按经手人统计销售毛利报表", "XiaoSouMaoLiAnJinSouRenZbzdSet", kTonJi,
     "TFrmXiaoSouMaoLiTonJiAnJinSouRenDaYin", u"按经手人统计销售毛利报表打印", true},
    {"SpBqMb", u"商品标签", "SangPinBiaoQianZbzdSet", "", "TFrmSangPinBiaoQianDaYin", u"商品标签打印"},
    // stock value
    {"KcJeAnSpMb", u"按商品统计库存金额报表", "KuCunJinEAnSangPinZbzdSet", "Jzrq PinMin XinHao",
     "TFrmKuCunJinEAnSangPinDaYin", u"按商品统计库存金额报表打印"},
    {"KcJeAnFlMb", u"按分类统计库存金额报表", "KuCunJinEAnFenLeiZbzdSet", "Jzrq PinMin XinHao",
     "TFrmKuCunJinEAnFenLeiDaYin", u"按分类统计库存金额报表打印"},
    // stock alert
    {"KcYjMb", u"库存预警", "KuCunYuJingZbzdSet", kTonJi, "TFrmKuCunYuJingDaYin", u"库存预警打印"},
};

// The table must hold exactly one entry per TBaoBiao value from 0 to KcYj, so adding an enum value
// without an entry, or the reverse, stops the build; entry n also serves enum value n, so the
// order must match as well.
static_assert(std::size(kKinds) == int(TBaoBiao::KcYj) + 1);

} // namespace

const TBaoBiaoKind* BaoBiaoKinds(int& count)
{
    // count receives the thirty-two entries of the table; the table is static, so the returned
    // pointer stays valid for the whole run.
    count = int(std::size(kKinds));
    return kKinds;
}

const TBaoBiaoKind& BaoBiaoKind(TBaoBiao kind)
{
    // kind must be one of the enum's values; its integer is used directly as the index.
    return kKinds[int(kind)];
}

const TBaoBiaoKind* BaoBiaoKindByMuBan(const QString& muBanName)
{
    // A linear search over the template names, compared without case, so "xsmxdzmb" finds the
    // first entry.
    for (const TBaoBiaoKind& k : kKinds)
        if (muBanName.compare(QLatin1String(k.MuBanName), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

const TBaoBiaoKind* BaoBiaoKindByDaYinClass(const QString& className)
{
    // The same search over the print window class names, so "tfrmkucunyujingdayin" finds the last
    // entry.
    for (const TBaoBiaoKind& k : kKinds)
        if (className.compare(QLatin1String(k.DaYinClass), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}
