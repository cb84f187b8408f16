// Default column sets: the columns a grid starts from before its column settings file is loaded.
// Every set is one entry of a table; the windows store the set's procedure in ZbzdSetPro,
// CbzdSetPro or LbzdSetPro.
#pragma once
#include "report/Cols.h"

#include <QString>
#include <QStringList>

// Fills `cols` with the set `name`: sort defaults (when the set has them), then exactly the set's
// columns, replacing the old ones. Decimal columns take the decimals of XtszInfo at this moment.
// False for an unknown name; `cols` is then left as it was.
bool ApplyColSet(const QString& name, TCols_vo& cols);
// The same with the cost columns whoever is logged in (default templates of the profit reports).
bool ApplyColSetWithCosts(const QString& name, TCols_vo& cols);
// The procedure of set `name`; empty for an unknown name.
TLbzdSetProcedure ColSetProcedure(const QString& name);
// Every set name, in table order.
QStringList ColSetNames();
// A cost column (成本价, 成本金额): in a set only for an operator with 查看成本与毛利.
bool IsCostField(const QString& field);
// A ratio column (毛利率): its value is numerator × 100 ÷ denominator of the row, its total the same
// of the two columns' sums, empty where the denominator is 0. False for any other field.
bool FooterRatio(const QString& field, QString& numerator, QString& denominator);
// The same for the column `field` of set `set` only (a report that needs the right as a whole shows
// 成本价 as a plain column).
bool IsCostColumn(const QString& set, const QString& field);

// One procedure per set, under the set's name.
#define ORAVEL_COL_SETS(X)                                                                      \
    X(ZangTaoLbzdSet) X(SangPinLbzdSet) X(WangLaiDanWeiLbzdSet) X(YuanGonLbzdSet)               \
    X(XiaoSouDanZbzdSet) X(XiaoSouDanCbzdSet) X(XiaoSouTuiHuoDanZbzdSet)                        \
    X(XiaoSouTuiHuoDanCbzdSet) X(CaiGouRuKuDanZbzdSet) X(CaiGouRuKuDanCbzdSet)                  \
    X(CaiGouTuiHuoDanZbzdSet) X(CaiGouTuiHuoDanCbzdSet) X(SouKuanDanZbzdSet)                    \
    X(SouKuanDanCbzdSet) X(FuKuanDanZbzdSet) X(FuKuanDanCbzdSet) X(SangPinCuKuDanZbzdSet)       \
    X(SangPinCuKuDanCbzdSet) X(SangPinRuKuDanZbzdSet) X(SangPinRuKuDanCbzdSet)                  \
    X(CangKuPanDianDanZbzdSet) X(CangKuPanDianDanCbzdSet) X(SangPinCaiZhuangDanZbzdSet)         \
    X(SangPinCaiZhuangDanCbzdSet) X(SouRuDanZbzdSet) X(ZhiChuDanZbzdSet)                        \
    X(YinSouDanJuZbzdSet) X(YinFuDanJuZbzdSet) X(YinSouYinFuTonJiZbzdSet)                       \
    X(YinSouJieSuanDuiZangZbzdSet) X(YinFuJieSuanDuiZangZbzdSet) X(XiaoSouMinXiZbzdSet)         \
    X(CaiGouMinXiZbzdSet) X(SouKuanDanJuBaoBiaoZbzdSet) X(FuKuanDanJuBaoBiaoZbzdSet)            \
    X(SangPinCuRuKuTonJiZbzdSet) X(SouKuanAnShiJianZbzdSet) X(SouKuanAnDanWeiZbzdSet)           \
    X(SouKuanAnJinSouRenZbzdSet) X(FuKuanAnShiJianZbzdSet) X(FuKuanAnDanWeiZbzdSet)             \
    X(FuKuanAnJinSouRenZbzdSet) X(SouRuAnShiJianZbzdSet) X(SouRuAnDanWeiZbzdSet)                \
    X(SouRuAnJinSouRenZbzdSet) X(ZhiChuAnShiJianZbzdSet) X(ZhiChuAnDanWeiZbzdSet)               \
    X(ZhiChuAnJinSouRenZbzdSet) X(SangPinXiaoSouAnShiJianZbzdSet)                               \
    X(SangPinXiaoSouAnSangPinZbzdSet) X(SangPinCaiGouAnShiJianZbzdSet)                          \
    X(SangPinCaiGouAnSangPinZbzdSet)                                                            \
    X(XiaoSouMaoLiAnShiJianZbzdSet) X(XiaoSouMaoLiAnSangPinZbzdSet)                             \
    X(XiaoSouMaoLiAnDanWeiZbzdSet) X(XiaoSouMaoLiAnJinSouRenZbzdSet) X(SangPinBiaoQianZbzdSet)  \
    X(KuCunJinEAnSangPinZbzdSet) X(KuCunJinEAnFenLeiZbzdSet)  \
    X(KuCunYuJingZbzdSet)

#define ORAVEL_DECLARE_COL_SET(name) void name(TCols_vo& LbzdVar);
ORAVEL_COL_SETS(ORAVEL_DECLARE_COL_SET)
#undef ORAVEL_DECLARE_COL_SET
