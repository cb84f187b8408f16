// Every window class of the program, by the name the menu and the buttons use.
#include "ui/FormRegistry.h"

#include "admin/BianHaoBuiZe.h"
#include "admin/CaoZuoYuanGuanLi.h"
#include "admin/SuJuJianCa.h"
#include "admin/TuXinCuangKou.h"
#include "admin/XiTonSeZhi.h"
#include "core/AppInfo.h"
#include "core/Log.h"
#include "app/DenLu.h"
#include "app/QinCuSuJuAction.h"
#include "app/ZangTaoBeiFen.h"
#include "app/ZangTaoXuanZe.h"
#include "basicdata/FenLeiShu.h"
#include "basicdata/FenLeiXuanZe.h"
#include "basicdata/SangPinZiLiao.h"
#include "basicdata/WangLaiDanWei.h"
#include "basicdata/YuanGonZiLiao.h"
#include "core/SqlText.h"
#include "data/DanJuKind.h"
#include "data/SuJuMuKuai.h"
#include "report/MoRenMuBan.h"
#include "vouchers/CangKuDanJuXinXiBase.h"
#include "stats/DanJuTonJiBase.h"
#include "stats/KuCunJinE.h"
#include "stats/SangPinCuRuKuTonJi.h"
#include "stats/KuCunYuJing.h"
#include "stats/SouZhiTonJiBase.h"
#include "stats/YinSouYinFuDuiZangBase.h"
#include "vouchers/DanJuGuanLiBase.h"
#include "vouchers/GouXiaoDanJuXinXiBase.h"
#include "vouchers/JiLuXuanZeBase.h"
#include "vouchers/SangPinCaiZhuangDanXinXi.h"
#include "vouchers/SouFuKuanDanXinXi.h"
#include "vouchers/SouZhiDanXinXiBase.h"
#include "vouchers/ShiJianDuanXuanZe.h"

namespace {

// A voucher window: mode, serial and opener's handle from the arguments (FormRegistry::DanJuArgs).
template <class T>
void RegisterDanJu(TDanJu kind)
{
    // The registry key is the FormClass of the kind table, the same name DanJuKinds gives when the
    // voucher lists are registered below.
    const QString cls = QString::fromLatin1(DanJuKind(kind).FormClass);
    FormRegistry::RegisterForm(cls, [](QWidget* owner, const QStringList& args) -> TFrmBase* {
        auto* frm = new T(owner);
        // The arguments are read by position: 0 display mode, 1 serial, 2 opener's handle. Missing
        // ones keep T's defaults; for example {"1", "X1"} sets the mode and the serial and leaves
        // CmdFormHwnd unchanged.
        if (args.size() > 0) frm->DanJuXianShiFangShi = TXianShiFangShi(args.at(0).toInt());
        if (args.size() > 1) frm->fLSH = args.at(1);
        if (args.size() > 2) frm->CmdFormHwnd = args.at(2).toInt();
        frm->XinZengSangPin = FormRegistry::DanJuLines(args);
        return frm;
    });
}

// A basic-data record dialog: mode, record id and opener's handle as for a voucher window.
template <class T>
void RegisterXinXi(const char* className)
{
    FormRegistry::RegisterForm(QString::fromLatin1(className), [](QWidget* owner, const QStringList& args) -> TFrmBase* {
        auto* frm = new T(owner);
        // Unlike vouchers, a missing mode defaults to kFangShiTianJia. A missing id gives an empty
        // IDValue, and a missing handle gives 0, since an empty string converts to 0.
        frm->DanJuXianShiFangShi = TXianShiFangShi(args.value(0, QString::number(kFangShiTianJia)).toInt());
        frm->IDValue = args.value(1);
        frm->CmdFormHwnd = args.value(2).toInt();
        // A dialog that sets no category path of its own starts at the root path "所有\\".
        if (frm->CurentLbPath.isEmpty()) frm->CurentLbPath = QStringLiteral("所有\\");
        return frm;
    });
}

// The category chooser of table `flTb` for the statistics: preselects row["LBBH"] and gives back
// the chosen code (empty for the root), its path and the quoted codes of it and all below it.
void RegisterFenLeiChooser(const char* flTb)
{
    const QString table = QString::fromLatin1(flTb);
    // The key joins a fixed prefix and the table, e.g. "TfrmFenLeiXuanZe:spfl". The table is
    // captured by value because the local string ends with this call.
    FormRegistry::RegisterChooser(QStringLiteral("TfrmFenLeiXuanZe:") + table, [table](QWidget* owner, QVariantMap& row) {
        TfrmFenLeiXuanZe f(owner);
        f.FlTb = table;
        f.SelectedFenLei = row.value(QStringLiteral("LBBH")).toString();
        f.ShowModal(owner);
        // Cancelling, or choosing nothing, returns false and leaves the row untouched.
        if (!f.HadSelected || !f.SelectedNode()) return false;
        QStringList codes;
        // Each code of the chosen node's subtree is quoted, and the quoted codes are joined with
        // commas into CODES.
        for (const QString& code : FenLeiShu::SubtreeCodes(f.SelectedNode())) codes << QuotedStr(code);
        row.insert(QStringLiteral("LBBH"), f.SelectedCode());
        row.insert(QStringLiteral("PATH"), f.SelectedPath());
        row.insert(QStringLiteral("CODES"), codes.join(u','));
        return true;
    });
}

void RegisterTonJi()
{
    int n = 0;
    const TDanJuTonJiDef* dj = DanJuTonJiDefs(n);
    for (int i = 0; i < n; ++i) {
        const TDanJuTonJiDef& def = dj[i];
        // The lambda keeps a reference to an element of the array returned by DanJuTonJiDefs, so
        // that array must stay alive for as long as the factory can be called; the same holds for
        // the loops below.
        FormRegistry::RegisterForm(QString::fromLatin1(def.TonJi.ClassName), [&def](QWidget* owner, const QStringList&) -> TFrmBase* {
            return new TFrmDanJuTonJiBase(def, owner);
        });
    }
    // The count n is reused; each Defs call overwrites it with the length of its own table.
    const TTonJiDef* dz = DuiZangDefs(n);
    for (int i = 0; i < n; ++i) {
        const TTonJiDef& def = dz[i];
        FormRegistry::RegisterForm(QString::fromLatin1(def.ClassName), [&def](QWidget* owner, const QStringList&) -> TFrmBase* {
            return new TFrmYinSouYinFuJieSuanDuiZangBase(def, owner);
        });
    }
    RegisterFormClass<TFrmYinSouYinFuTonJiBaoBiao>(QStringLiteral("TFrmYinSouYinFuTonJiBaoBiao"));
    RegisterFormClass<TFrmSangPinCuRuKuTonJi>(QStringLiteral("TFrmSangPinCuRuKuTonJi"));
    RegisterFormClass<TFrmKuCunYuJing>(QStringLiteral("TFrmKuCunYuJing"));
    const TSouZhiTonJiDef* sz = SouZhiTonJiDefs(n);
    for (int i = 0; i < n; ++i) {
        const TSouZhiTonJiDef& def = sz[i];
        FormRegistry::RegisterForm(QString::fromLatin1(def.TonJi.ClassName), [&def](QWidget* owner, const QStringList&) -> TFrmBase* {
            // Definitions grouped by time get the time-based subclass; all others get the plain
            // statistics window.
            if (def.FenZu == TSouZhiFenZu::ShiJian) return new TFrmSouZhiTonJiAnShiJianBase(def, owner);
            return new TFrmSouZhiTonJiBase(def, owner);
        });
    }
    const TKuCunJinEDef* kc = KuCunJinEDefs(n);
    for (int i = 0; i < n; ++i) {
        const TKuCunJinEDef& def = kc[i];
        FormRegistry::RegisterForm(QString::fromLatin1(def.TonJi.ClassName), [&def](QWidget* owner, const QStringList&) -> TFrmBase* {
            return new TFrmKuCunJinE(def, owner);
        });
    }
    // One category chooser for each of the three category tables.
    for (const char* t : {"spfl", "wldwfl", "ygfl"}) RegisterFenLeiChooser(t);
}

} // namespace

void RegisterDataStartupSteps()
{
    FormRegistry::RegisterStartupStep(QStringLiteral("EnsureTemplateDbs"), [] { return TDm1::EnsureTemplates(); });
    // XtszQuery fails when there is no data module or when the system settings cannot be loaded.
    FormRegistry::RegisterStartupStep(QStringLiteral("XtszQuery"), [] { return Dm1 && Dm1->LoadXtsz(); });
    FormRegistry::RegisterStartupStep(QStringLiteral("ConToDyMbDb"), [] {
        // Failing to connect ends the start-up. Failing to add the default templates is only
        // logged, and the step still passes.
        if (!Dm1 || !Dm1->ConToDyMbDb()) return false;
        // account sets made before the default templates existed get them now; not fatal
        QString error;
        if (!EnsureDefaultTemplates(Dm1->SqlConXiangGuanSeZhi(), error))
            XieCuoWuRiZhi(error, AppInfo.LogFile, ErrNo::kDefaultTemplates);
        return true;
    });
    // Closing always counts as passed, even without a data module.
    FormRegistry::RegisterStartupStep(QStringLiteral("CloseDm"), [] {
        if (Dm1) Dm1->CloseDm();
        return true;
    });
}

void RegisterProgramForms()
{
    // The data steps come first, so that the other registrations can replace or add steps after
    // them.
    RegisterDataStartupSteps();
    RegisterFormClass<TFrmTuXinCanDan>(QStringLiteral("TFrmTuXinCanDan"));
    FormRegistry::RegisterStartupStep(QStringLiteral("ZangTaoXuanZe"), [] { return RunZangTaoXuanZe(); });
    RegisterLogin();
    RegisterQinCuSuJu();
    RegisterBackupActions();
    RegisterFormClass<TFrmSangPinZiLiaoGuanLi>(QStringLiteral("TFrmSangPinZiLiaoGuanLi"));
    RegisterFormClass<TFrmWangLaiDanWeiGuanLi>(QStringLiteral("TFrmWangLaiDanWeiGuanLi"));
    RegisterFormClass<TFrmYuanGonZiLiaoGuanLi>(QStringLiteral("TFrmYuanGonZiLiaoGuanLi"));
    RegisterDanJu<TFrmXiaoSouDanXinXi>(TDanJu::XiaoSouDan);
    RegisterDanJu<TFrmXiaoSouTuiHuoDanXinXi>(TDanJu::XiaoSouTuiHuoDan);
    RegisterDanJu<TFrmCaiGouRuKuDanXinXi>(TDanJu::CaiGouRuKuDan);
    RegisterDanJu<TFrmCaiGouTuiHuoDanXinXi>(TDanJu::CaiGouTuiHuoDan);
    RegisterDanJu<TFrmSouKuanDanXinXi>(TDanJu::SouKuanDan);
    RegisterDanJu<TFrmFuKuanDanXinXi>(TDanJu::FuKuanDan);
    RegisterDanJu<TFrmSouRuDanXinXi>(TDanJu::SouRuDan);
    RegisterDanJu<TFrmZhiChuDanXinXi>(TDanJu::ZhiChuDan);
    RegisterDanJu<TFrmSangPinRuKuDanXinXi>(TDanJu::SangPinRuKuDan);
    RegisterDanJu<TFrmSangPinCuKuDanXinXi>(TDanJu::SangPinCuKuDan);
    RegisterDanJu<TFrmCangKuPanDianDanXinXi>(TDanJu::CangKuPanDianDan);
    RegisterDanJu<TFrmSangPinCaiZhuangDanXinXi>(TDanJu::SangPinCaiZhuangDan);
    RegisterFormClass<TFrmYinSouDanJuXuanZe>(QStringLiteral("TFrmYinSouDanJuXuanZe"));
    RegisterFormClass<TFrmYinFuDanJuXuanZe>(QStringLiteral("TFrmYinFuDanJuXuanZe"));
    RegisterFormClass<TFrmShiJianDuanXuanZe>(QStringLiteral("TFrmShiJianDuanXuanZe"));
    // a voucher list opens once its voucher window exists
    int kinds = 0;
    const TDanJuKind* kind = DanJuKinds(kinds);
    // This loop must run after the RegisterDanJu calls above, because HasForm decides it: a kind
    // without a voucher window gets no list window. The lambda keeps a reference into the
    // DanJuKinds table.
    for (int i = 0; i < kinds; ++i) {
        const TDanJuKind& k = kind[i];
        if (!FormRegistry::HasForm(QString::fromLatin1(k.FormClass))) continue;
        FormRegistry::RegisterForm(QString::fromLatin1(k.GlClass),
                                   [&k](QWidget* owner, const QStringList&) -> TFrmBase* {
                                       return new TFrmDanJuGuanLiBase(k, owner);
                                   });
    }
    // The three basic-data managers also serve as choosers, through ChooseWith of their own class.
    FormRegistry::RegisterChooser(QStringLiteral("TFrmSangPinZiLiaoGuanLi"),
                                  TFrmJiBenZiLiaoGuanLiBase::ChooseWith<TFrmSangPinZiLiaoGuanLi>);
    FormRegistry::RegisterChooser(QStringLiteral("TFrmWangLaiDanWeiGuanLi"),
                                  TFrmJiBenZiLiaoGuanLiBase::ChooseWith<TFrmWangLaiDanWeiGuanLi>);
    FormRegistry::RegisterChooser(QStringLiteral("TFrmYuanGonZiLiaoGuanLi"),
                                  TFrmJiBenZiLiaoGuanLiBase::ChooseWith<TFrmYuanGonZiLiaoGuanLi>);
    RegisterFormClass<TFrmCaoZuoYuanGuanLi>(QStringLiteral("TFrmCaoZuoYuanGuanLi"));
    RegisterXinXi<TFrmSangPinZiLiaoXinXi>("TFrmSangPinZiLiaoXinXi");
    // a new product with the barcode row["TM"] (a code scanned that no product has)
    FormRegistry::RegisterChooser(QStringLiteral("TFrmSangPinZiLiaoXinXi"),
                                  [](QWidget* owner, QVariantMap& row) {
                                      TFrmSangPinZiLiaoXinXi d(owner);
                                      d.DanJuXianShiFangShi = kFangShiTianJia;
                                      d.CurentLbPath = QStringLiteral("所有\\");
                                      d.YuSheTiaoMa = row.value(QStringLiteral("TM")).toString();
                                      d.ShowModal(owner);
                                      // The chooser reports success only when the dialog saved a
                                      // record, which it shows by a non-empty SavedID.
                                      return !d.SavedID.isEmpty();
                                  });
    RegisterXinXi<TFrmWangLaiDanWeiXinXi>("TFrmWangLaiDanWeiXinXi");
    RegisterXinXi<TFrmYuanGonZiLiaoXinXi>("TFrmYuanGonZiLiaoXinXi");
    RegisterFormClass<TFrmXiTonSeZhi>(QStringLiteral("TFrmXiTonSeZhi"));
    RegisterFormClass<TFrmSuJuJianCa>(QStringLiteral("TFrmSuJuJianCa"));
    RegisterFormClass<TFrmPuTonSeZhi>(QStringLiteral("TFrmPuTonSeZhi"));
    // the numbering rule of one kind: its key and the header text
    FormRegistry::RegisterForm(QStringLiteral("TFrmBianHaoBuiZe"), [](QWidget* owner, const QStringList& args) -> TFrmBase* {
        auto* frm = new TFrmBianHaoBuiZe(owner);
        // Argument 0 is the rule's key and argument 1 the header text; a missing one gives an
        // empty string.
        frm->RuleName = args.value(0);
        frm->Title = args.value(1);
        return frm;
    });
    // The statistics, reconciliation and stock reports, and the category choosers, are registered
    // last.
    RegisterTonJi();
}
