/*
 * Sets up statistics report forms on top of TFrmTonJiBase. kDefs describes four document reports,
 * which DanJuTonJiDefs hands out with their count. TFrmDanJuTonJiBase turns one entry into a form
 * with a date range and filter panels. Its SetSqlTiaoJian builds the where clause that OpenDb
 * runs, so it must come first, and SetJieGuoCap totals the entry's SumFields.
 * TFrmYinSouYinFuTonJiBaoBiao is a separate report with an end date and an option to hide units
 * whose two balances are both zero.
 */
#include "stats/DanJuTonJiBase.h"

#include "core/Clock.h"
#include "core/QuanXian.h"
#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Kind entries that kDefs uses for the view name and the DanJu link.
const TDanJuKind& kSouKuan = DanJuKind(TDanJu::SouKuanDan);
const TDanJuKind& kFuKuan = DanJuKind(TDanJu::FuKuanDan);

// the receipt and payment reports list the kind's own main view
const TDanJuTonJiDef kDefs[] = {
    {{"TFrmXiaoSouMinXiBaoBiao", u"销售(退货)明细报表", "XsMxDzSName", kQxXiaoSouMinXiBaoBiao, TBaoBiao::XsMxDz,
      "YSDJMXST"}, "JE,SL", true, nullptr},
    {{"TFrmCaiGouMinXiBaoBiao", u"采购(退货)明细报表", "CgMxDzSName", kQxCaiGouMinXiBaoBiao, TBaoBiao::CgMxDz,
      "YFDJMXST"}, "JE,SL", true, nullptr},
    {{"TFrmSouKuanDanJuBaoBiao", u"收款单据统计报表", "SkDjDzSName", kQxSouKuanDanJuBaoBiao, TBaoBiao::SkDjDz,
      kSouKuan.ZStName}, "SSJE,DZJE,JMJE", false, &kSouKuan},
    {{"TFrmFuKuanDanJuBaoBiao", u"付款单据统计报表", "FkDjDzSName", kQxFuKuanDanJuBaoBiao, TBaoBiao::FkDjDz,
      kFuKuan.ZStName}, "SFJE,DZJE,JMJE", false, &kFuKuan},
};
const TTonJiDef kYsYfDef = {"TFrmYinSouYinFuTonJiBaoBiao", u"应收应付统计报表", "YsYfTjSName", kQxYinSouYinFuTonJi,
                            TBaoBiao::YsYfTj, ""};

} // namespace

const TDanJuTonJiDef* DanJuTonJiDefs(int& count)
{
    // The count is the length of kDefs; the returned table lives for the whole program.
    count = int(sizeof kDefs / sizeof kDefs[0]);
    return kDefs;
}

TFrmDanJuTonJiBase::TFrmDanJuTonJiBase(const TDanJuTonJiDef& def, QWidget* parent)
    : TFrmTonJiBase(def.TonJi, parent), DjDef(def)
{
    // Only entries with a DanJu link set the form class and SName; the others leave them empty.
    if (def.DanJu) {
        DanJuXinXiClass = QString::fromLatin1(def.DanJu->FormClass);
        DanJuXinXiSname = QString::fromLatin1(def.DanJu->SName);
    }
    fCanSort = true;
    btn1->show();
    btn2->show();
    btn9->show();
    lbl3->setText(QStringLiteral("注：\n    未审核的单据不列入统计。"));

    Tj.pnl1 = new TRiQiDuanPanel(this);
    Tj.pnlWangLaiDanWei = new TMinFenLeiGroup(kWangLaiDanWeiGroup, this);
    Tj.pnlJinSouRen = new TMinFenLeiGroup(kJinSouRenGroup, this);
    Tj.pnlSangPinZiLiao = new TSangPinGroup(this);
    // The product panel is built for every entry but shown only when HasSangPin is set.
    Tj.pnlSangPinZiLiao->setVisible(def.HasSangPin);
    AddTiaoJian(Tj.pnl1);
    AddTiaoJian(Tj.pnlWangLaiDanWei);
    AddTiaoJian(Tj.pnlJinSouRen);
    AddTiaoJian(Tj.pnlSangPinZiLiao);
}

bool TFrmDanJuTonJiBase::SetSqlTiaoJian()
{
    // Rows must have yx = 1 and ysh = 1 and a date within the range, both ends included;
    // Tj.Clause() appends the panel filters.
    fSqlTiaoJian = QStringLiteral(" where yx = 1 and ysh = 1 and ywrq >= ") + SqlRiQi(Tj.pnl1->QiRi()) +
                   QStringLiteral(" and ywrq <=") + SqlRiQi(Tj.pnl1->ZhiRi()) + Tj.Clause();
    FillTiaoJianCds(*CdsTonJiTiaoJian, Tj.Fields());
    return true;
}

bool TFrmDanJuTonJiBase::OpenDb()
{
    return RunQuery(Zst, fSqlTiaoJian);
}

bool TFrmDanJuTonJiBase::SetJieGuoCap()
{
    // SumFields is comma separated, so "JE,SL" gives two footer totals.
    return SetFooter(QString::fromLatin1(DjDef.SumFields).split(u','));
}

// ---- receivable/payable report

TFrmYinSouYinFuTonJiBaoBiao::TFrmYinSouYinFuTonJiBaoBiao(QWidget* parent) : TFrmTonJiBase(kYsYfDef, parent)
{
    fCanSort = true;

    auto* pnl = new QWidget(this);
    pnl->setObjectName(QStringLiteral("pnl1"));
    auto* g = new QGridLayout(pnl);
    g->setContentsMargins(2, 2, 2, 2);
    DtpZr = new QDateEdit(pnl);
    DtpZr->setObjectName(QStringLiteral("DtpZr"));
    DtpZr->setCalendarPopup(true);
    DtpZr->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DtpZr->setDate(TClock::Today());
    ChkYinSou = new QCheckBox(QStringLiteral("不显示应收应付都为0的记录"), pnl);
    ChkYinSou->setObjectName(QStringLiteral("ChkYinSou"));
    g->addWidget(new QLabel(QStringLiteral("截止日期"), pnl), 0, 0);
    g->addWidget(DtpZr, 0, 1);
    g->addWidget(ChkYinSou, 1, 0, 1, 2);
    AddTiaoJian(pnl);
}

void TFrmYinSouYinFuTonJiBaoBiao::FormShow()
{
    TFrmTonJiBase::FormShow();
    // Only the first show resets the date to today; later shows keep the date the operator chose.
    if (fDateSet) return;
    fDateSet = true;
    DtpZr->setDate(TClock::Today());
}

bool TFrmYinSouYinFuTonJiBaoBiao::SetSqlTiaoJian()
{
    FillTiaoJianCds(*CdsTonJiTiaoJian, {{QStringLiteral("Jzrq"), TFieldType::Date, 0, DtpZr->date()}});
    // Empty when unchecked, so every unit is listed.
    SqlTiaoJian = ChkYinSou->isChecked() ? QStringLiteral(" where ysye <> 0 or yfye <> 0") : QString();
    return true;
}

bool TFrmYinSouYinFuTonJiBaoBiao::OpenDb()
{
    const QString d = SqlRiQi(DtpZr->date());
    // For a unit with one document of kind kDjlxCaiGouRuKu (djje 100, yjje 30) and one of another
    // kind (djje 20, yjje 0), yfye = 70 - 20 = 50.
    const QString b = QStringLiteral("(select wldwid, sum(iif(djlx in(%1,%2), djje - yjje, -(djje -yjje))) yfye from cgdzb "
                                     "where ysh = 1 and ywrq <= ").arg(kDjlxCaiGouRuKu).arg(kDjlxZhiChu) +
                      d + QStringLiteral(" group by wldwid) b");
    const QString c = QStringLiteral("(select wldwid, sum(iif(djlx in(%1, %2), djje - yjje, -(djje - yjje))) ysye from xsdzb "
                                     "where ysh = 1 and ywrq <= ").arg(kDjlxXiaoSou).arg(kDjlxSouRu) +
                      d + QStringLiteral(" group by wldwid) c");
    // The left join from wldwzl keeps every unit, with 0 where it has no documents up to the date.
    const QString inner = QStringLiteral("select a.dwmc wldw, coalesce(b.yfye, 0) yfye, coalesce(c.ysye, 0) ysye from ") +
                          QStringLiteral("wldwzl a") + QStringLiteral(" left join ") + b +
                          QStringLiteral(" on a.id = b.wldwid left join ") + c + QStringLiteral(" on a.id = c.wldwid");
    // The inner query goes in parentheses so that SqlTiaoJian can filter on its computed ysye and
    // yfye columns.
    return RunQuery(u'(' + inner + QStringLiteral(") "), SqlTiaoJian);
}

bool TFrmYinSouYinFuTonJiBaoBiao::SetJieGuoCap()
{
    return SetFooter({QStringLiteral("YSYE"), QStringLiteral("YFYE")});
}
