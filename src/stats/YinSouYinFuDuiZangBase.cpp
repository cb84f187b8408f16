/*
 * Builds the receivable and payable reconciliation windows from the two entries of a definition
 * table. The constructor adds the period, partner, handler and settled-voucher panels.
 * SetSqlTiaoJian then composes two where clauses from them: one for the period and one for
 * everything before it. OpenDb runs the main query over Zst with a sum over the earlier clause and
 * puts that total in front as the opening-balance row. SetSqlTiaoJian has to run before OpenDb,
 * since OpenDb only reads the clauses it stored.
 */
#include "stats/YinSouYinFuDuiZangBase.h"
#include "core/QuanXian.h"

#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

// clang-format off
const TTonJiDef kDefs[] = {
    {"TFrmYinSouJieSuanDuiZang", u"应收单据结算对账", "YsJsdzSName", kQxYinSouJieSuanDuiZang, TBaoBiao::YsJsdz,
     "YSDJZBST"},
    {"TFrmYinFuJieSuanDuiZang", u"应付单据结算对账", "YfJsdzSName", kQxYinFuJieSuanDuiZang, TBaoBiao::YfJsdz,
     "YFDJZBST"},
};
// clang-format on

} // namespace

// Hands out the definition table and its length; count comes from the array size, so it is 2 here.
const TTonJiDef* DuiZangDefs(int& count)
{
    count = int(sizeof kDefs / sizeof kDefs[0]);
    return kDefs;
}

TFrmYinSouYinFuJieSuanDuiZangBase::TFrmYinSouYinFuJieSuanDuiZangBase(const TTonJiDef& def, QWidget* parent)
    : TFrmTonJiBase(def, parent)
{
    // kind, date, number, whatever the column file says
    fFixedSortFields = QStringList{QStringLiteral("DJLX"), QStringLiteral("YWRQ"), QStringLiteral("DJBH")};
    fFixedSortValues = QStringList{QStringLiteral("asc"), QStringLiteral("ASC"), QStringLiteral("ASC")};
    // CdsTemp receives the opening-balance sum in OpenDb; it is parented to the window, so it goes
    // with it.
    CdsTemp = new TClientDataSet(this);
    CdsTemp->setObjectName(QStringLiteral("CdsTemp"));
    btn2->show();
    btn9->show();
    lbl3->setText(QStringLiteral("注：\n    1、未审核的单据不列入统计。"));

    Tj.pnl1 = new TRiQiDuanPanel(this);
    Tj.pnlWangLaiDanWei = new TMinFenLeiGroup(kWangLaiDanWeiGroup, this);
    Tj.pnlJinSouRen = new TMinFenLeiGroup(kJinSouRenGroup, this);
    auto* pnl2 = new QWidget(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    auto* l = new QVBoxLayout(pnl2);
    l->setContentsMargins(2, 2, 2, 2);
    ChkYiJieQing = new QCheckBox(QStringLiteral("不显示本期已结清单据"), pnl2);
    ChkYiJieQing->setObjectName(QStringLiteral("ChkYiJieQing"));
    l->addWidget(ChkYiJieQing);
    AddTiaoJian(Tj.pnl1);
    AddTiaoJian(Tj.pnlWangLaiDanWei);
    AddTiaoJian(Tj.pnlJinSouRen);
    AddTiaoJian(pnl2);
}

bool TFrmYinSouYinFuJieSuanDuiZangBase::SetSqlTiaoJian()
{
    const QString q = SqlRiQi(Tj.pnl1->QiRi());
    const QString groups = Tj.Clause();
    // Period rows are valid, audited vouchers dated from the start date to the end date inclusive,
    // narrowed by the partner and handler clauses; no product group is created here.
    fSqlTiaoJian = QStringLiteral(" where yx = 1 and ysh = 1 and ywrq >= ") + q + QStringLiteral(" and ywrq <=") +
                   SqlRiQi(Tj.pnl1->ZhiRi()) + groups;
    if (ChkYiJieQing->isChecked()) fSqlTiaoJian += QStringLiteral(" and yjye <> 0");
    // The before-period clause keeps only vouchers dated before the start date that still have an
    // open amount, whatever the check box says. It shares the partner and handler narrowing, so
    // the opening balance matches the listed rows.
    QiQianTiaoJian = QStringLiteral(" where yx = 1 and ysh = 1 and ywrq <") + q + groups + QStringLiteral(" and yjye <> 0");
    QVector<TTiaoJianField> fields = Tj.Fields();
    // Fields lists QiRi, ZhiRi, WangLaiDanWei and WangLaiDanWeiFenLei first and the handler fields
    // after them, so cutting to 4 drops only the handler.
    fields.resize(4);   // period and partner only
    FillTiaoJianCds(*CdsTonJiTiaoJian, fields);
    return true;
}

bool TFrmYinSouYinFuJieSuanDuiZangBase::OpenDb()
{
    const QDate qiRi = Tj.pnl1->QiRi();
    // The extra query sums yjye over the before-period vouchers into CdsTemp; the callback builds
    // the first row from it with the fixed values listed, dated at the start date.
    return RunQuery(Zst, fSqlTiaoJian, {QStringLiteral("select sum(yjye) zye from ") + Zst + QiQianTiaoJian},
                    {CdsTemp}, [this, qiRi](TClientDataSet& cds) {
                        const TFixed zye = InsertFirstRow(
                            cds, *CdsTemp, {QStringLiteral("DJJE"), QStringLiteral("YJYE")},
                            {{QStringLiteral("DJBH"), QString()}, {QStringLiteral("DJLX"), int(kDjlxWu)},
                             {QStringLiteral("DJLX2"), QStringLiteral("期前余额")}, {QStringLiteral("YWRQ"), qiRi},
                             {QStringLiteral("YSH"), 1}, {QStringLiteral("YX"), 1}, {QStringLiteral("YJJE"), 0}});
                        cds.Edit();
                        // YJQ marks the opening row as settled when the returned total is zero: a
                        // total of 0 gives 1, a total of 350.00 gives 0.
                        cds.FieldByName(QStringLiteral("YJQ")).SetValue(zye.IsZero() ? 1 : 0);
                        cds.Post();
                    });
}

bool TFrmYinSouYinFuJieSuanDuiZangBase::SetJieGuoCap()
{
    // Footer totals over the voucher, settled and open amounts.
    return SetFooter({QStringLiteral("DJJE"), QStringLiteral("YJJE"), QStringLiteral("YJYE")});
}
