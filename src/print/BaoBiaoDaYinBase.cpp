#include "print/BaoBiaoDaYinBase.h"

#include "core/AppInfo.h"
#include "report/DefaultColSets.h"
#include "report/MoRenMuBan.h"

namespace {

const TBaoBiaoDaYinDef kDefs[] = {
    {"TFrmXiaoSouMinXiBaoBiaoDaYin", u"销售(退货)明细报表打印", "XsMxDzMb"},
    {"TFrmCaiGouMinXiBaoBiaoDaYin", u"采购(退货)明细报表打印", "CgMxDzMb"},
    {"TFrmSouKuanDanJuBaoBiaoDaYin", u"收款单据统计报表打印", "SkDjDzMb"},
    {"TFrmFuKuanDanJuBaoBiaoDaYin", u"付款单据统计报表打印", "FkDjDzMb"},
    {"TFrmYinSouYinFuTonJiBaoBiaoDaYin", u"应收应付统计报表打印", "YsYfTjMb"},
    {"TFrmYinSouJieSuanDuiZangDaYin", u"应收结算对账打印", "YsJsdzMb"},
    {"TFrmYinFuJieSuanDuiZangDaYin", u"应付单据结算对账", "YfJsdzMb"},
    {"TFrmSangPinCuRuKuTonJiDaYin", u"商品出入库统计报表打印", "SpCrkTjMb"},
    {"TFrmSouKuanQingKuangTonJiAnShiJianDaYin", u"按时间统计收款情况报表打印", "SkQkTjAnSjMb"},
    {"TFrmSouKuanQingKuangTonJiAnDanWeiDaYin", u"按往来单位统计收款情况报表打印", "SkQkTjAnDwMb"},
    {"TFrmSouKuanQingKuangTonJiAnJinSouRenDaYin", u"按经手人统计收款情况报表打印", "SkQkTjAnJsrMb"},
    {"TFrmFuKuanQingKuangTonJiAnShiJianDaYin", u"按时间统计付款情况报表打印", "FkQkTjAnSjMb"},
    {"TFrmFuKuanQingKuangTonJiAnDanWeiDaYin", u"按往来单位统计付款情况报表打印", "FkQkTjAnDwMb"},
    {"TFrmFuKuanQingKuangTonJiAnJinSouRenDaYin", u"按经手人统计付款情况报表打印", "FkQkTjAnJsrMb"},
    {"TFrmSouRuQingKuangTonJiAnShiJianDaYin", u"按时间统计应收情况报表打印", "SrQkTjAnSjMb"},
    {"TFrmSouRuQingKuangTonJiAnDanWeiDaYin", u"按往来单位统计应收情况报表打印", "SrQkTjAnDwMb"},
    {"TFrmSouRuQingKuangTonJiAnJinSouRenDaYin", u"按经手人统计应收情况报表打印", "SrQkTjAnJsrMb"},
    {"TFrmZhiChuQingKuangTonJiAnShiJianDaYin", u"按时间统计应付情况报表打印", "ZcQkTjAnSjMb"},
    {"TFrmZhiChuQingKuangTonJiAnDanWeiDaYin", u"按往来单位统计应付情况报表打印", "ZcQkTjAnDwMb"},
    {"TFrmZhiChuQingKuangTonJiAnJinSouRenDaYin", u"按经手人统计应付情况报表打印", "ZcQkTjAnJsrMb"},
    {"TFrmSangPinXiaoSouQingKuangTonJiAnShiJianDaYin", u"按时间统计商品销售情况报表打印", "SpXsQkTjAnSjMb"},
    {"TFrmSangPinXiaoSouQingKuangTonJiAnSangPinDaYin", u"按商品统计商品销售情况报表打印", "SpXsQkTjAnSpMb"},
    {"TFrmSangPinCaiGouQingKuangTonJiAnShiJianDaYin", u"按时间统计商品采购情况报表打印", "SpCgQkTjAnSjMb"},
    {"TFrmSangPinCaiGouQingKuangTonJiAnSangPinDaYin", u"按商品统计商品采购情况报表打印", "SpCgQkTjAnSpMb"},
};

} // namespace

const TBaoBiaoDaYinDef* BaoBiaoDaYinDefs(int& count)
{
    count = int(std::size(kDefs));
    return kDefs;
}

const TBaoBiaoDaYinDef* BaoBiaoDaYinDefByClass(const QString& className)
{
    for (const TBaoBiaoDaYinDef& d : kDefs)
        if (className.compare(QLatin1String(d.ClassName), Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

std::unique_ptr<TFrmBaoBiaoDaYinBase> NewBaoBiaoDaYin(const QString& className, QWidget* parent)
{
    const TBaoBiaoDaYinDef* def = BaoBiaoDaYinDefByClass(className);
    if (!def) return nullptr;
    return std::make_unique<TFrmBaoBiaoDaYinBase>(*def, parent);
}

TFrmBaoBiaoDaYinBase::TFrmBaoBiaoDaYinBase(const TBaoBiaoDaYinDef& def, QWidget* parent) : TFrmDaYinBase(parent), Def(def)
{
    setObjectName(QString::fromLatin1(def.ClassName).mid(1));
    sName = objectName();
    fIniFile = ZtInfo.IniFile;
    setWindowTitle(QString::fromUtf16(def.Caption));
}

TFrmBaoBiaoDaYinBase::~TFrmBaoBiaoDaYinBase() = default;

void TFrmBaoBiaoDaYinBase::FuChuZhi()
{
    ZbzdSetPro = ColSetProcedure(MuBanKindZbzdSet(QString::fromLatin1(Def.MuBanName)));
    if (ZbzdSetPro) ZbzdSetPro(Zbzd);
}

QStringList TFrmBaoBiaoDaYinBase::TiaoJianFields() const
{
    return MuBanKindConditionFields(QString::fromLatin1(Def.MuBanName));
}

void TFrmBaoBiaoDaYinBase::SetJieGuo(const QString& jieGuo, const QString& tiaoJian)
{
    ChuShiZhi();
    TReportDataSet& zhu = Data().Add(kDsZhuBiao);
    zhu.LoadXml(jieGuo);
    zhu.AddAliases(ColsAliases(Zbzd));
    // an empty list would keep every field
    const QStringList fields = TiaoJianFields();
    TReportDataSet& tj = Data().Add(kDsTonJiTiaoJian);
    if (fields.isEmpty())
        tj.Clear();
    else
        tj.LoadXml(tiaoJian, fields);
}
