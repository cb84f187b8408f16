/*
 * Provides one generic report print window built from a TBaoBiaoKind row, and the default
 * statistics print hook. NewBaoBiaoDaYin finds the row by its print class name.
 * TTonJiDaYinHooks::DaYin lets the operator choose a template and creates the window. It then
 * passes the template, loads the result and conditions packets through SetJieGuo, calls
 * SetOtherCds, and prints or previews. The active hooks sit in a TSeam, so SetTonJiDaYinHooks can
 * swap them.
 */
#include "print/BaoBiaoDaYinBase.h"
#include "print/BaoBiaoDaYinJob.h"
#include "print/DanJuMuBanXuanZe.h"
#include "core/Log.h"
#include "core/Seam.h"

#include "core/AppInfo.h"
#include "report/DefaultColSets.h"
#include "report/MoRenMuBan.h"

std::unique_ptr<TFrmBaoBiaoDaYinBase> NewBaoBiaoDaYin(const QString& className, QWidget* parent)
{
    const TBaoBiaoKind* def = BaoBiaoKindByDaYinClass(className);
    if (!def) return nullptr;
    return std::make_unique<TFrmBaoBiaoDaYinBase>(*def, parent);
}

TFrmBaoBiaoDaYinBase::TFrmBaoBiaoDaYinBase(const TBaoBiaoKind& def, QWidget* parent)
    : TFrmDaYinBase(parent), Def(def)
{
    // The object name is the print class name without its first character; "TFrmX" gives "FrmX",
    // which is also used as sName.
    setObjectName(QString::fromLatin1(def.DaYinClass).mid(1));
    sName = objectName();
    fIniFile = ZtInfo.IniFile;
    setWindowTitle(QString::fromUtf16(def.DaYinCaption));
}

TFrmBaoBiaoDaYinBase::~TFrmBaoBiaoDaYinBase() = default;

void TFrmBaoBiaoDaYinBase::FuChuZhi()
{
    // The column setup procedure is looked up through the template kind's name and applied to Zbzd
    // only when one exists.
    ZbzdSetPro = ColSetProcedure(MuBanKindZbzdSet(QString::fromLatin1(Def.MuBanName)));
    if (ZbzdSetPro) ZbzdSetPro(Zbzd);
}

QStringList TFrmBaoBiaoDaYinBase::TiaoJianFields() const
{
    return MuBanKindConditionFields(QString::fromLatin1(Def.MuBanName));
}

void TFrmBaoBiaoDaYinBase::SetJieGuo(const QString& jieGuo, const QString& tiaoJian)
{
    // ChuShiZhi runs before the datasets are added. The main dataset gets aliases built from
    // Zbzd's columns.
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

namespace {
TSeam<TTonJiDaYinHooks> gDaYin;
} // namespace

void TTonJiDaYinHooks::DaYin(QWidget* owner, const TTonJiDaYinJob& job)
{
    QString muBanMin, muBanFile;
    const TMuBanXuanZeJieGuo how = XuanZeDaYinMuBan(owner, job.MuBanLeiXin, muBanMin, muBanFile);
    // When the choice is MbXzQx, the function returns before any print window is created.
    if (how == MbXzQx) return;
    std::unique_ptr<TFrmBaoBiaoDaYinBase> frm = NewBaoBiaoDaYin(job.BaoBiaoDaYinClass, owner);
    if (!frm) {
        // A print class with no kind row is logged under ErrNo::kStatsWindow, and nothing is
        // printed.
        XieCuoWuRiZhi(QStringLiteral("没有报表打印窗口：") + job.BaoBiaoDaYinClass, AppInfo.LogFile, ErrNo::kStatsWindow);
        return;
    }
    frm->MuBanLeiXin = job.MuBanLeiXin;
    frm->MuBanMin = muBanMin;
    frm->MuBanFile = muBanFile;
    frm->SetJieGuo(job.JieGuo, job.TiaoJian);
    frm->SetOtherCds();
    frm->DaYinHuoYuLan(how, owner);
}

TTonJiDaYinHooks* SetTonJiDaYinHooks(TTonJiDaYinHooks* hooks)
{
    return gDaYin.Set(hooks);
}

TTonJiDaYinHooks& TonJiDaYinHooks()
{
    return gDaYin.Get();
}
