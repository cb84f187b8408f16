/*
 * Works out the automatic unit price for sales and purchase rows. The voucher kind selects both a
 * list of four choices and the view that holds earlier prices. The choice index then decides the
 * result: zero, the row's current value, or the most recent stored price. The text overload first
 * turns a list entry into its index. The price query goes through Dm1, and its XML result is read
 * into a TClientDataSet.
 */
#include "vouchers/ZiDonDanJia.h"

#include "core/Dialogs.h"
#include "core/QuanXian.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"
#include "data/SuJuMuKuai.h"

namespace {

bool IsSales(int djlx)
{
    return djlx == kDjlxXiaoSou || djlx == kDjlxXiaoSouTuiHuo;
}

bool IsPurchase(int djlx)
{
    return djlx == kDjlxCaiGouRuKu || djlx == kDjlxCaiGouTuiHuo;
}
} // namespace

QStringList ZiDonDanJiaItems(int djlx)
{
    if (IsSales(djlx))
        return {QStringLiteral("售价为0"), QStringLiteral("预设售价"), QStringLiteral("末次售价"),
                QStringLiteral("当前单位末次售价")};
    if (IsPurchase(djlx))
        return {QStringLiteral("进价为0"), QStringLiteral("预设进价"), QStringLiteral("末次进价"),
                QStringLiteral("当前单位末次进价")};
    return {};
}

TMoCiJiaGeSource MoCiJiaGeSource(int djlx)
{
    // Returns read the non-return kind, so a sales return takes the last sales price and a
    // purchase return the last purchase price.
    if (IsSales(djlx)) return {QStringLiteral("ysdjmxst"), kDjlxXiaoSou};
    if (IsPurchase(djlx)) return {QStringLiteral("yfdjmxst"), kDjlxCaiGouRuKu};
    return {};
}

QString MoCiJiaGeSql(int djlx, const QString& spmc, const QString& xhgg, const QString& wldw)
{
    const TMoCiJiaGeSource src = MoCiJiaGeSource(djlx);
    QString sql = QStringLiteral("select first 1 dj from ") + src.View + QStringLiteral(" where spmc = ") +
                  QuotedStr(spmc) + QStringLiteral(" and xhgg = ") + QuotedStr(xhgg);
    if (!wldw.isEmpty()) sql += QStringLiteral(" and wldw = ") + QuotedStr(wldw);
    // Sorting by newest business date, then by the highest lsh, makes "first 1" the most recent
    // price even when two vouchers share a date.
    return sql + QStringLiteral(" and djlx = ") + QString::number(src.Djlx) +
           QStringLiteral(" order by ywrq desc, lsh desc");
}

TFixed ZiDonDanJia(int djlx, int index, const QString& spmc, const QString& xhgg, const QString& wldw,
                   TFixed current)
{
    // A kind without a price view gets no automatic price, whatever the index.
    if (MoCiJiaGeSource(djlx).View.isEmpty()) return current;
    switch (index) {
    case 0: return TFixed();
    // Index 1, the preset price, falls to default because `current` already holds it.
    case 2: break;
    case 3:
        if (wldw.isEmpty()) return current;
        break;
    default: return current;
    }
    QStringList data;
    // Only choice 3 restricts the query to the partner; choice 2 searches every partner.
    if (!Dm1 || !Dm1->dmGetSj2({MoCiJiaGeSql(djlx, spmc, xhgg, index == 3 ? wldw : QString())}, data, kQxWuXu)) {
        TiShiKuang(QStringLiteral("取得单价信息失败！"));
        return TFixed();
    }
    TClientDataSet cds;
    cds.SetXmlData(data.value(0));
    // When no earlier row exists, `current` is kept rather than zero.
    if (cds.IsEmpty()) return current;
    cds.First();
    return cds.FieldByName(QStringLiteral("dj")).AsFixed();
}

TFixed ZiDonDanJia(int djlx, const QString& choice, const QString& spmc, const QString& xhgg, const QString& wldw,
                   TFixed current)
{
    const int index = ZiDonDanJiaItems(djlx).indexOf(choice);
    return index < 0 ? current : ZiDonDanJia(djlx, index, spmc, xhgg, wldw, current);
}
