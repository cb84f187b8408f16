/*
 * Lists a period's stock movements from the stock record view, headed by one row holding the
 * quantity before the period. SetSqlTiaoJian builds two where clauses that share the product
 * clause: the period itself and everything before its first day. OpenDb runs the movements into
 * the main set, and the before-period sum into CdsTemp. Its callback puts the 期前余数 row first, so
 * the BDS footer gives the quantity at the period's end.
 */
#include "stats/SangPinCuRuKuTonJi.h"
#include "core/QuanXian.h"

#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"

#include <algorithm>

namespace {

const TTonJiDef kDef = {"TFrmSangPinCuRuKuTonJi", u"商品出入库统计报表", "SpCrkTjSName", kQxSangPinCuRuKuTonJi,
                        TBaoBiao::SpCrkTj, "SPCRKJLST "};

} // namespace

TFrmSangPinCuRuKuTonJi::TFrmSangPinCuRuKuTonJi(QWidget* parent) : TFrmTonJiBase(kDef, parent)
{
    // date, kind, number, whatever the column file says
    fFixedSortFields = QStringList{QStringLiteral("YWRQ"), QStringLiteral("DJLX"), QStringLiteral("DJBH")};
    // These three sort fields always come first, ahead of any sort from the column settings.
    fFixedSortValues = QStringList{QStringLiteral("asc"), QStringLiteral("ASC"), QStringLiteral("ASC")};
    fLshField = QStringLiteral("DJLSH");
    CdsTemp = new TClientDataSet(this);
    CdsTemp->setObjectName(QStringLiteral("CdsTemp"));
    btn2->show();
    btn9->show();

    Tj.pnl1 = new TRiQiDuanPanel(this);
    Tj.pnlSangPinZiLiao = new TSangPinGroup(this);
    AddTiaoJian(Tj.pnl1);
    AddTiaoJian(Tj.pnlSangPinZiLiao);
}

bool TFrmSangPinCuRuKuTonJi::SetSqlTiaoJian()
{
    const QString q = SqlRiQi(Tj.pnl1->QiRi());
    const QString product = Tj.Clause();
    fSqlTiaoJian = QStringLiteral(" where ywrq >= ") + q + QStringLiteral(" and ywrq <=") + SqlRiQi(Tj.pnl1->ZhiRi()) + product;
    // Only dates strictly before the start, so the before-period sum and the period rows never
    // count the same record.
    fSqlQiQian = QStringLiteral(" where ywrq < ") + q + product;
    // product first, as the report's heading has it
    QVector<TTiaoJianField> fields = Tj.Fields();
    // Moves the first two condition fields to the end, so the product fields lead the report
    // heading.
    std::rotate(fields.begin(), fields.begin() + 2, fields.end());
    FillTiaoJianCds(*CdsTonJiTiaoJian, fields);
    return true;
}

bool TFrmSangPinCuRuKuTonJi::OpenDb()
{
    const QDate qiRi = Tj.pnl1->QiRi();
    // Example: 30 before the period, then rows of +10 and -5, gives a footer of 35. The inserted
    // row carries the start date and the kind kDjlxWu.
    return RunQuery(Zst, fSqlTiaoJian,
                    {QStringLiteral("select sum(bds) qqs from SPCRKJLST ") + fSqlQiQian},
                    {CdsTemp}, [this, qiRi](TClientDataSet& cds) {
                        InsertFirstRow(cds, *CdsTemp, {QStringLiteral("BDS")},
                                       {{QStringLiteral("DJBH"), QString()}, {QStringLiteral("DJLX"), int(kDjlxWu)},
                                        {QStringLiteral("DJLX2"), QStringLiteral("期前余数")}, {QStringLiteral("YWRQ"), qiRi}});
                    });
}

bool TFrmSangPinCuRuKuTonJi::SetJieGuoCap()
{
    return SetFooter({QStringLiteral("BDS")});
}
