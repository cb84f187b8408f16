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
template <class K, class V> class QHash;

// ysye += ysChange, yfye += yfChange of partner `wldwid`.
bool GengGaiYingSouYingFu(TFbConnection& con, const QString& wldwid, const TFixed& yfChange, const TFixed& ysChange);

// kcs += bds of product `spid`; on audit also one stock record row of the voucher line. On
// un-audit the caller removes the voucher's rows with ShanChuCrkJl once all lines are done.
bool GengGaiKuCun(TFbConnection& con, const QString& spid, const QString& djlsh, const QDate& ywrq, int djlx,
                  bool shenHe, const TFixed& je, const TFixed& dj, const TFixed& bds, const QString& wldwid,
                  const QString& jsrid, const QString& djbh);
// Removes the stock record rows of voucher `djlsh` of kind `djlx`.
bool ShanChuCrkJl(TFbConnection& con, const QString& djlsh, int djlx);

// Rows of `sql`; -1 when the query fails.
int JiLuShu(TFbConnection& con, const QString& sql);

// Settled amount of a sales-side (xsdzb) / purchase-side (cgdzb) voucher.
bool GengGaiXsdYjje(TFbConnection& con, const QString& lsh, const TFixed& change);
bool GengGaiCgdYjje(TFbConnection& con, const QString& lsh, const TFixed& change);

// The stock-changing routines add their changes by product to `stockChanges` when given.
bool XiaoSouDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr,
                      QHash<QString, TFixed>* stockChanges = nullptr);
bool CaiGouDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr,
                     QHash<QString, TFixed>* stockChanges = nullptr);
bool SangPinRuKuDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr,
                          QHash<QString, TFixed>* stockChanges = nullptr);
bool SangPinCuKuDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr,
                          QHash<QString, TFixed>* stockChanges = nullptr);
bool CangKuPanDianDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr,
                            QHash<QString, TFixed>* stockChanges = nullptr);
bool SangPinCaiZhuangDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr,
                               QHash<QString, TFixed>* stockChanges = nullptr);
bool SouKuanDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr);
bool FuKuanDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr);

// Runs in a receipt's or payment's audit between reading a voucher it settles and writing that
// voucher's settled amount: where another computer's commit would land between the two (tests
// put one there). Empty in the program.
void SetSettleReadHook(std::function<void()> hook);

// The effects of the voucher kind whose main table is `table` (any case); tables without
// effects succeed at once. With negative stock forbidden (XtszInfo.YunXuFuKuCun false) a posting
// that leaves a product it lowered below zero fails with a message naming the product.
bool DjShenHeXiaoGuo(TFbConnection& con, const QString& table, const QString& lsh, bool shenHe, QString& reStr);

// False with the message when a product of `changes` (stock change by product id) that went down is
// now below zero.
bool FuKuCunJianCa(TFbConnection& con, const QHash<QString, TFixed>& changes, QString& reStr);

// A new voucher serial number "yyyyMMddhhmmsszzz" from `now`, strictly greater than every one
// this program gave before (a millisecond later than the last when the clock has not moved on).
QString XinLsh(const QDateTime& now);
