// Effects of auditing and un-auditing vouchers: product stock, the stock in/out record, partner
// balances and the settled amounts of the vouchers receipts and payments settle. Every routine
// works inside the caller's transaction; on failure it returns false with the operator's message
// in `reStr` and the caller rolls everything back.
#pragma once
#include <QString>
#include <functional>

class QDate;
class QDateTime;
class TFbConnection;
class TFixed;
class QVariant;
template <typename T> class QList;

// ysye += ysChange, yfye += yfChange of partner `wldwid`.
bool GengGaiYingSouYingFu(TFbConnection& con, const QString& wldwid, const TFixed& yfChange, const TFixed& ysChange);

// Removes the stock record rows of voucher `djlsh` of kind `djlx`.
bool ShanChuCrkJl(TFbConnection& con, const QString& djlsh, int djlx);

// Settled amount of a sales-side (xsdzb) / purchase-side (cgdzb) voucher.
bool GengGaiXsdYjje(TFbConnection& con, const QString& lsh, const TFixed& change);
bool GengGaiCgdYjje(TFbConnection& con, const QString& lsh, const TFixed& change);

bool XiaoSouDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr);
bool CaiGouDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr);
bool SangPinRuKuDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr);
bool SangPinCuKuDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr);
bool CangKuPanDianDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr);
bool SangPinCaiZhuangDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr);
bool SouKuanDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr);
bool FuKuanDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr);

// Runs in a receipt's or payment's audit between reading a voucher it settles and writing that
// voucher's settled amount: where another computer's commit would land between the two (tests
// put one there). Empty in the program.
void SetSettleReadHook(std::function<void()> hook);

// The effects of the voucher kind whose main table is `table` (any case); tables without
// effects succeed at once. With negative stock forbidden (XtszInfo.YunXuFuKuCun false) a posting
// that leaves a product it lowered below zero fails with a message naming the product. Stock moves
// in a few statements over the voucher's lines, whatever their number.
// `mainRow`, when given, holds the voucher's main row as DjShenHeZhuBiaoLie names it, read already;
// on un-audit it may hold after it the value of DjFanShenHeJieSuan's expression.
bool DjShenHeXiaoGuo(TFbConnection& con, const QString& table, const QString& lsh, bool shenHe, QString& reStr,
                     const QList<QVariant>* mainRow = nullptr);
// The columns of the main row, in this order, that the effects of `table`'s kind read (empty for a
// table without effects): the audit's own update returns them, which saves a read.
QString DjShenHeZhuBiaoLie(const QString& table);
// What the un-audit of `table`'s kind checks first: whether a receipt or payment settled the
// voucher, as an expression over its serial number written as `lsh` (null when none did) and the
// column whose type it has; both empty for kinds without the check. The un-audit's own update
// works it out, which saves a read.
struct TJieSuanJianCha {
    QString Expression;
    QString Type;
};
TJieSuanJianCha DjFanShenHeJieSuan(const QString& table, const QString& lsh);

// A new voucher serial number "yyyyMMddhhmmsszzz" from `now`, strictly greater than every one
// this program gave before (a millisecond later than the last when the clock has not moved on).
QString XinLsh(const QDateTime& now);
// The same from the local clock counted as TClock::LocalMSecs counts it.
QString XinLsh(qint64 localMSecs);
// The same from the program's clock now.
QString XinLsh();
