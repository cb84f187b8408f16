// The automatic unit price of the purchase and sales windows ("自动填入单价"): what goes into the
// "单价" cell when a product is put on a row.
#pragma once
#include "core/Fixed.h"

#include <QString>
#include <QStringList>

// The four choices of the list for a kind (sales and sales returns, purchases and purchase returns):
// zero, the preset price, the last price, the last price with the voucher's partner.
// Empty for any other kind.
QStringList ZiDonDanJiaItems(int djlx);
// The choice a window starts with (the preset price).
constexpr int kZiDonDanJiaDefault = 1;

// The last-price source of a kind: returns read the non-return kind.
struct TMoCiJiaGeSource {
    QString View;   // "ysdjmxst" or "yfdjmxst", empty for a kind without one
    int Djlx = 0;   // kDjlxXiaoSou or kDjlxCaiGouRuKu
};
TMoCiJiaGeSource MoCiJiaGeSource(int djlx);

// The price for a row by the choice `index` (0..3 of ZiDonDanJiaItems). `current` is the row's
// "单价" as it stands (the preset price just written); `wldw` the partner name (trimmed). The last
// prices are read through the data module; nothing found, or no partner for the partner choice,
// keeps `current`. A failed query shows "取得单价信息失败！" and gives 0.
TFixed ZiDonDanJia(int djlx, int index, const QString& spmc, const QString& xhgg, const QString& wldw,
                   TFixed current);
// The same by the list's text; a text not among the kind's choices keeps `current`.
TFixed ZiDonDanJia(int djlx, const QString& choice, const QString& spmc, const QString& xhgg, const QString& wldw,
                   TFixed current);

// The statement of the last price (the partner restriction when `wldw` is not empty).
QString MoCiJiaGeSql(int djlx, const QString& spmc, const QString& xhgg, const QString& wldw);
