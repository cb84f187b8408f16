#include "data/Posting.h"

#include "core/AppInfo.h"
#include "core/Log.h"
#include "data/DanJuKind.h"
#include "data/FbConnection.h"
#include "core/Fixed.h"
#include "core/SqlText.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

namespace {

std::function<void()> gSettleReadHook;

constexpr qint64 kErrBalance = 201104111456;
constexpr qint64 kErrStock = 201105131409;
constexpr qint64 kErrRecord = 201105221824;
constexpr qint64 kErrCount = 201102222157;

const QString kMsgMainQuery = QStringLiteral("查询这张单据时失败！");
const QString kMsgNoVoucher = QStringLiteral("此单据不存在！");
const QString kMsgLinesQuery = QStringLiteral("查询本单据明细时失败！");
const QString kMsgStock = QStringLiteral("在更改库存变动时失败！");
// Stock changes by product of the posting in progress (DjShenHeXiaoGuo), for the negative-stock rule.
QHash<QString, TFixed>* gStockChanges = nullptr;

void Log(const QString& error, const QString& sql, qint64 errNo, const char* sqlWord = " sql:")
{
    XieCuoWuRiZhi(error + QLatin1String(sqlWord) + sql, AppInfo.LogFile, errNo);
}

// The stock changes of one voucher's lines, sent to the database together: kcs += bds of each
// product and, on audit, its stock record row.
class TKuCunBianDong {
public:
    TKuCunBianDong(const QString& djlsh, const QDate& ywrq, int djlx, bool shenHe, const QString& wldwid,
                   const QString& jsrid, const QString& djbh)
        : fShenHe(shenHe)
    {
        // what every record row of the voucher shares, after spid and before bds
        fRecordHead = QuotedStr(djlsh) + u',' + QuotedStr(djbh) + u',' +
                      (ywrq.isValid() ? QuotedStr(ywrq.toString(QStringLiteral("yyyy-M-d"))) : QStringLiteral("null")) +
                      u',' + QString::number(djlx) + u',';
        fRecordTail =
            u',' + QuotedStr(jsrid) + u',' + (wldwid.isEmpty() ? QStringLiteral("null") : QuotedStr(wldwid)) + u')';
    }

    void Add(const QString& spid, const TFixed& je, const TFixed& dj, const TFixed& bds)
    {
        fSqls.append(QStringLiteral("update spzl set kcs = kcs + ") + SqlNum(bds) + QStringLiteral(" where id = ") +
                     QuotedStr(spid));
        fErrNos.append(kErrStock);
        fChanges.append({spid, bds});
        if (!fShenHe) return;   // the voucher's records go at once: ShanChuCrkJl
        fSqls.append(
            QStringLiteral("insert into SPCRKJL(spid, djlsh, djbh, ywrq, djlx, bds, dj, je, jsrid, wldwid) values (") +
            QuotedStr(spid) + u',' + fRecordHead + SqlNum(bds) + u',' + SqlNum(dj) + u',' + SqlNum(je) + fRecordTail);
        fErrNos.append(kErrRecord);
    }

    bool Run(TFbConnection& con)
    {
        int failed = -1;
        if (!con.ExecWrites(fSqls, &failed)) {
            Log(con.LastError(), fSqls.value(failed), fErrNos.value(failed, kErrStock));
            return false;
        }
        if (gStockChanges)
            for (const auto& c : fChanges) (*gStockChanges)[c.first] += c.second;
        return true;
    }

private:
    bool fShenHe;
    QString fRecordHead;
    QString fRecordTail;
    QStringList fSqls;
    QVector<qint64> fErrNos;
    QVector<QPair<QString, TFixed>> fChanges;
};

// The rows of one query, fields found by name ignoring case.
class TRows {
public:
    bool Open(TFbConnection& con, const QString& sql)
    {
        fFields.clear();
        fRows.clear();
        return con.Exec(sql, &fFields, &fRows);
    }
    int Count() const { return int(fRows.size()); }
    int Col(QLatin1String name) const
    {
        for (int i = 0; i < fFields.size(); ++i)
            if (fFields[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    QVariant Value(int row, QLatin1String name) const
    {
        const int c = Col(name);
        return c < 0 ? QVariant() : fRows[row].value(c);
    }
    QString Text(int row, QLatin1String name) const
    {
        const QVariant v = Value(row, name);
        return v.isNull() ? QString() : v.toString();
    }
    TFixed Fixed(int row, QLatin1String name) const
    {
        const QVariant v = Value(row, name);
        if (v.metaType() == QMetaType::fromType<TFixed>()) return v.value<TFixed>();
        return v.isNull() ? TFixed() : TFixed::FromInt(v.toLongLong());
    }
    int Int(int row, QLatin1String name) const { return Value(row, name).toInt(); }
    QDate Date(int row, QLatin1String name) const { return Value(row, name).toDate(); }

private:
    QVector<TFieldDef> fFields;
    QVector<QVector<QVariant>> fRows;
};

QString Where(const QString& lsh)
{
    return QStringLiteral(" where lsh = ") + QuotedStr(lsh);
}

// Reads `columns` of the voucher's main row; exactly one row or a message.
bool ReadMain(TFbConnection& con, const char* table, const char* columns, const QString& lsh, qint64 errNo, TRows& main,
              QString& reStr, const QString& failText = kMsgMainQuery)
{
    const QString sql = QStringLiteral("select ") + QLatin1String(columns) + QStringLiteral(" from ") +
                        QLatin1String(table) + Where(lsh);
    if (!main.Open(con, sql)) {
        reStr = failText;
        Log(con.LastError(), sql, errNo);
        return false;
    }
    if (main.Count() != 1) {
        reStr = kMsgNoVoucher;
        return false;
    }
    return true;
}

// Only the columns posting reads: a large voucher's lines are read whole.
bool ReadLines(TFbConnection& con, const char* table, const QString& columns, const char* order, const QString& lsh,
               qint64 errNo, TRows& lines, QString& reStr, const QString& failText = kMsgLinesQuery)
{
    const QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from ") + QLatin1String(table) + Where(lsh) +
                        QStringLiteral(" order by ") + QLatin1String(order);
    if (lines.Open(con, sql)) return true;
    reStr = failText;
    Log(con.LastError(), sql, errNo);
    return false;
}

// On un-audit the voucher's stock records of its kind go in one statement; a statement per line
// would read every record of the voucher again for each line.
bool UnpostRecords(TFbConnection& con, const QString& lsh, int djlx, bool shenHe, QString& reStr)
{
    if (shenHe || ShanChuCrkJl(con, lsh, djlx)) return true;
    reStr = kMsgStock;
    return false;
}

// ---- purchase and sales vouchers (with income and expense)

struct TTradeKind {
    const char* Main;
    const char* Lines;
    const char* SettleLines;   // receipt / payment lines naming this voucher
    const char* SettleKey;
    qint64 ErrMain;
    qint64 ErrLines;
    const char* MsgSettleQuery;
    const char* MsgSettled;
    const char* MsgBalance;
    bool Receivable;   // ysye (sales side) or yfye (purchase side)
};

const TTradeKind kSales{"xsdzb", "xsdcb", "skdcb", "xsdlsh", 201105151458, 201105131428,
                        "查询相关收款单时失败！", "已有收款记录，此单不能反审！", "更改相关往来单位应收款时失败！", true};
const TTradeKind kPurchase{"cgdzb", "cgdcb", "fkdcb", "cgdlsh", 201105151459, 201105151502,
                           "查询相关付款单时失败！", "已有付款记录，此单不能反审！", "更改相关往来单位应付款时失败！", false};

bool IsReturn(int djlx)
{
    return djlx == kDjlxCaiGouTuiHuo || djlx == kDjlxXiaoSouTuiHuo;
}

// Stock change per unit of a line: issues and purchase returns take stock out.
int TradeStockSign(int djlx)
{
    switch (djlx) {
    case kDjlxCaiGouRuKu: case kDjlxXiaoSouTuiHuo: return 1;
    case kDjlxCaiGouTuiHuo: case kDjlxXiaoSou: return -1;
    default: return 0;   // income and expense move no stock
    }
}

bool TradeShenHe(const TTradeKind& k, TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr)
{
    TRows main;
    if (!ReadMain(con, k.Main, "djlx, wldwid, djje, ywrq, jsrid, djbh", lsh, k.ErrMain, main, reStr)) return false;
    if (!shenHe) {
        const int n = JiLuShu(con, QStringLiteral("select xh from ") + QLatin1String(k.SettleLines) + QStringLiteral(" where ") +
                                       QLatin1String(k.SettleKey) + QStringLiteral(" = ") + QuotedStr(lsh));
        if (n < 0) {
            reStr = QString::fromUtf8(k.MsgSettleQuery);
            return false;
        }
        if (n > 0) {
            reStr = QString::fromUtf8(k.MsgSettled);
            return false;
        }
    }
    const int djlx = main.Int(0, QLatin1String("djlx"));
    const int way = shenHe ? 1 : -1;
    const QString wldwid = main.Text(0, QLatin1String("wldwid"));
    const TFixed djje = main.Fixed(0, QLatin1String("djje"));
    const TFixed change = (IsReturn(djlx) ? -way : way) > 0 ? djje : -djje;
    if (!GengGaiYingSouYingFu(con, wldwid, k.Receivable ? TFixed() : change, k.Receivable ? change : TFixed())) {
        reStr = QString::fromUtf8(k.MsgBalance);
        return false;
    }

    const int stockSign = TradeStockSign(djlx) * way;
    if (stockSign == 0) return true;
    TRows lines;
    if (!ReadLines(con, k.Lines, QStringLiteral("spid, sl, dj"), "xh", lsh, k.ErrLines, lines, reStr)) return false;
    const QDate ywrq = main.Date(0, QLatin1String("ywrq"));
    const QString jsrid = main.Text(0, QLatin1String("jsrid"));
    const QString djbh = main.Text(0, QLatin1String("djbh"));
    TKuCunBianDong moves(lsh, ywrq, djlx, shenHe, wldwid, jsrid, djbh);
    for (int i = 0; i < lines.Count(); ++i) {
        const TFixed bds = stockSign > 0 ? lines.Fixed(i, QLatin1String("sl")) : -lines.Fixed(i, QLatin1String("sl"));
        const TFixed dj = lines.Fixed(i, QLatin1String("dj"));
        moves.Add(lines.Text(i, QLatin1String("spid")), bds * dj, dj, bds);
    }
    if (!moves.Run(con)) {
        reStr = kMsgStock;
        return false;
    }
    return UnpostRecords(con, lsh, djlx, shenHe, reStr);
}

// ---- warehouse vouchers

struct TStoreKind {
    const char* Main;
    const char* Lines;
    TDjlx Djlx;
    const char* Qty;   // quantity column of the lines
    int Sign;          // stock change per unit on audit
    bool ByLx;         // split/assembly: lx 1 produced (+), lx 2 consumed (-)
    qint64 ErrMain;
    qint64 ErrLines;
};

const TStoreKind kStockIn{"sprkdzb", "sprkdcb", kDjlxSangPinRuKu, "sl", 1, false, 201105171542, 201105171543};
const TStoreKind kStockOut{"spckdzb", "spckdcb", kDjlxSangPinCuKu, "sl", -1, false, 201105170920, 201105170921};
const TStoreKind kStockTake{"ckpddzb", "ckpddcb", kDjlxCangKuPanDian, "sysl", 1, false, 201105171715, 201105171716};
const TStoreKind kSplit{"spczdzb", "spczdcb", kDjlxSangPinCaiZhuang, "sl", 1, true, 201105181058, 201105181057};

bool StoreShenHe(const TStoreKind& k, TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr)
{
    TRows main;
    if (!ReadMain(con, k.Main, "ywrq, jsrid, djbh", lsh, k.ErrMain, main, reStr)) return false;
    TRows lines;
    const QString columns = QStringLiteral("spid, ") + QLatin1String(k.Qty) + (k.ByLx ? QStringLiteral(", lx") : QString());
    if (!ReadLines(con, k.Lines, columns, k.ByLx ? "lx, xh" : "xh", lsh, k.ErrLines, lines, reStr)) return false;
    const QDate ywrq = main.Date(0, QLatin1String("ywrq"));
    const QString jsrid = main.Text(0, QLatin1String("jsrid"));
    const QString djbh = main.Text(0, QLatin1String("djbh"));
    TKuCunBianDong moves(lsh, ywrq, k.Djlx, shenHe, QString(), jsrid, djbh);
    for (int i = 0; i < lines.Count(); ++i) {
        int sign = k.Sign * (shenHe ? 1 : -1);
        if (k.ByLx && lines.Int(i, QLatin1String("lx")) == 2) sign = -sign;
        const TFixed qty = lines.Fixed(i, QLatin1String(k.Qty));
        moves.Add(lines.Text(i, QLatin1String("spid")), TFixed(), TFixed(), sign > 0 ? qty : -qty);
    }
    if (!moves.Run(con)) {
        reStr = kMsgStock;
        return false;
    }
    return UnpostRecords(con, lsh, k.Djlx, shenHe, reStr);
}

// ---- receipts and payments

struct TSettleKind {
    const char* Main;
    const char* Lines;
    const char* Target;     // the settled vouchers' main table
    const char* Key;        // line column naming the settled voucher
    const char* Amount;     // line column of the settled amount
    qint64 ErrMain;
    qint64 ErrLines;
    qint64 ErrTarget;
    const char* Owner;      // "收款单" / "付款单"
    const char* Word;       // "收款" / "付款"
    const char* MsgTarget;
    const char* MsgTooMuch;
    const char* MsgBalance;
    int RefundKind;
    bool Receivable;
};

const TSettleKind kReceipt{"skdzb", "skdcb", "xsdzb", "xsdlsh", "skje", 201105161611, 201105161612, 201104250931,
                           "收款单", "收款", "在查询相关销售/退货单情况时失败！", " 收款金额应该小于应收余额！",
                           "在更改往来单位应收款时失败！", 5, true};
const TSettleKind kPayment{"fkdzb", "fkdcb", "cgdzb", "cgdlsh", "fkje", 201105161609, 201105161610, 201104250931,
                           "付款单", "付款", "在查询相关采购/退货单情况时失败！", " 付款金额应该小于应付余额！",
                           "在更改往来单位应付款时失败！", 2, false};

bool GengGaiYjje(TFbConnection& con, const char* table, const QString& lsh, const TFixed& change, qint64 errNo)
{
    const QString sql = QStringLiteral("update ") + QLatin1String(table) + QStringLiteral(" set yjje = yjje + ") +
                        SqlNum(change) + Where(lsh);
    if (con.Exec(sql)) return true;
    Log(con.LastError(), sql, errNo, " Sql:");
    return false;
}

bool SettleShenHe(const TSettleKind& k, TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr)
{
    TRows main;
    if (!ReadMain(con, k.Main, "wldwid, dzje", lsh, k.ErrMain, main, reStr, QStringLiteral("查询这张单据时失败！1")))
        return false;
    TRows lines;
    const QString columns = QLatin1String(k.Key) + QStringLiteral(", ") + QLatin1String(k.Amount);
    if (!ReadLines(con, k.Lines, columns, "xh", lsh, k.ErrLines, lines, reStr, QStringLiteral("查询这张单据时失败！2")))
        return false;
    if (lines.Count() == 0) {
        reStr = QStringLiteral("此单据没有详单！");
        return false;
    }
    const QString wldwid = main.Text(0, QLatin1String("wldwid"));
    const QString owner = QString::fromUtf8(k.Owner);
    for (int i = 0; i < lines.Count(); ++i) {
        const QString target = lines.Text(i, QLatin1String(k.Key));
        const TFixed amount = lines.Fixed(i, QLatin1String(k.Amount));
        TRows v;
        const QString sql = QStringLiteral("select djbh, wldwid, djje, yjje, ysh, djlx from ") + QLatin1String(k.Target) +
                            Where(target);
        if (!v.Open(con, sql)) {
            reStr = QString::fromUtf8(k.MsgTarget);
            Log(con.LastError(), sql, k.ErrTarget);
            return false;
        }
        if (v.Count() != 1) {
            reStr = owner + QStringLiteral("所结算的单据不存在！");
            return false;
        }
        if (gSettleReadHook) gSettleReadHook();
        const QString djbh = v.Text(0, QLatin1String("djbh"));
        if (v.Int(0, QLatin1String("ysh")) != 1) {
            reStr = QStringLiteral("单据：“") + djbh + QStringLiteral("”尚未审核！");
            return false;
        }
        if (v.Text(0, QLatin1String("wldwid")) != wldwid) {
            reStr = QStringLiteral("单据：") + djbh + QStringLiteral(" 不属于当前") + owner + QStringLiteral("的往来单位！");
            return false;
        }
        const bool refund = v.Int(0, QLatin1String("djlx")) == k.RefundKind;
        if (shenHe) {
            // A line must settle in the voucher's own direction: money owed is settled with a
            // positive amount, a return with a negative one (money paid back).
            if (!refund && amount < TFixed()) {
                reStr = QStringLiteral("单据：") + djbh + QStringLiteral(" ") + QString::fromUtf8(k.Word) +
                        QStringLiteral("金额不能为负数！");
                return false;
            }
            if (refund && amount > TFixed()) {
                reStr = QStringLiteral("单据：") + djbh + QStringLiteral(" 退款金额应为负数！");
                return false;
            }
            const TFixed open = v.Fixed(0, QLatin1String("djje")) - v.Fixed(0, QLatin1String("yjje"));
            if (!refund && amount > open) {
                reStr = QStringLiteral("单据：") + djbh + QString::fromUtf8(k.MsgTooMuch);
                return false;
            }
            if (refund && open < -amount) {
                reStr = QStringLiteral("单据：") + djbh + QStringLiteral(" 退款金额应该小于应退余额！");
                return false;
            }
        }
        TFixed change = refund ? -amount : amount;
        if (!shenHe) change = -change;
        const bool ok = k.Receivable ? GengGaiXsdYjje(con, target, change) : GengGaiCgdYjje(con, target, change);
        if (!ok) {
            reStr = QStringLiteral("在更改业务单据已结账款时失败！");
            return false;
        }
    }
    const TFixed dzje = main.Fixed(0, QLatin1String("dzje"));
    const TFixed change = shenHe ? -dzje : dzje;
    if (!GengGaiYingSouYingFu(con, wldwid, k.Receivable ? TFixed() : change, k.Receivable ? change : TFixed())) {
        reStr = QString::fromUtf8(k.MsgBalance);
        return false;
    }
    return true;
}

} // namespace

void SetSettleReadHook(std::function<void()> hook)
{
    gSettleReadHook = std::move(hook);
}

bool GengGaiYingSouYingFu(TFbConnection& con, const QString& wldwid, const TFixed& yfChange, const TFixed& ysChange)
{
    const QString sql = QStringLiteral("update wldwzl set ysye = ysye + ") + SqlNum(ysChange) +
                        QStringLiteral(", yfye = yfye + ") + SqlNum(yfChange) + QStringLiteral(" where id = ") +
                        QuotedStr(wldwid);
    if (con.Exec(sql)) return true;
    Log(con.LastError(), sql, kErrBalance);
    return false;
}

bool GengGaiKuCun(TFbConnection& con, const QString& spid, const QString& djlsh, const QDate& ywrq, int djlx,
                  bool shenHe, const TFixed& je, const TFixed& dj, const TFixed& bds, const QString& wldwid,
                  const QString& jsrid, const QString& djbh)
{
    TKuCunBianDong moves(djlsh, ywrq, djlx, shenHe, wldwid, jsrid, djbh);
    moves.Add(spid, je, dj, bds);
    return moves.Run(con);
}

bool ShanChuCrkJl(TFbConnection& con, const QString& djlsh, int djlx)
{
    const QString sql = QStringLiteral("delete from spcrkjl where djlsh = ") + QuotedStr(djlsh) +
                        QStringLiteral(" and djlx = ") + QString::number(djlx);
    if (con.Exec(sql)) return true;
    Log(con.LastError(), sql, kErrRecord);
    return false;
}

int JiLuShu(TFbConnection& con, const QString& sql)
{
    QVector<QVector<QVariant>> rows;
    if (con.Exec(sql, nullptr, &rows)) return int(rows.size());
    Log(con.LastError(), sql, kErrCount);
    return -1;
}

bool GengGaiXsdYjje(TFbConnection& con, const QString& lsh, const TFixed& change)
{
    return GengGaiYjje(con, "xsdzb", lsh, change, 201104250905);
}

bool GengGaiCgdYjje(TFbConnection& con, const QString& lsh, const TFixed& change)
{
    return GengGaiYjje(con, "cgdzb", lsh, change, 201105161607);
}

bool XiaoSouDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr)
{
    return TradeShenHe(kSales, con, lsh, shenHe, reStr);
}

bool CaiGouDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr)
{
    return TradeShenHe(kPurchase, con, lsh, shenHe, reStr);
}

bool SangPinRuKuDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr)
{
    return StoreShenHe(kStockIn, con, lsh, shenHe, reStr);
}

bool SangPinCuKuDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr)
{
    return StoreShenHe(kStockOut, con, lsh, shenHe, reStr);
}

bool CangKuPanDianDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr)
{
    return StoreShenHe(kStockTake, con, lsh, shenHe, reStr);
}

bool SangPinCaiZhuangDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr)
{
    return StoreShenHe(kSplit, con, lsh, shenHe, reStr);
}

bool SouKuanDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr)
{
    return SettleShenHe(kReceipt, con, lsh, shenHe, reStr);
}

bool FuKuanDanShenHe(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr)
{
    return SettleShenHe(kPayment, con, lsh, shenHe, reStr);
}

bool DjShenHeXiaoGuo(TFbConnection& con, const QString& table, const QString& lsh, bool shenHe, QString& reStr)
{
    using TRoutine = bool (*)(TFbConnection&, const QString&, bool, QString&);
    static const struct {
        const char* Table;
        TRoutine Routine;
    } kEffects[] = {
        {"xsdzb", XiaoSouDanShenHe},          {"cgdzb", CaiGouDanShenHe},
        {"skdzb", SouKuanDanShenHe},          {"fkdzb", FuKuanDanShenHe},
        {"spckdzb", SangPinCuKuDanShenHe},    {"sprkdzb", SangPinRuKuDanShenHe},
        {"ckpddzb", CangKuPanDianDanShenHe},  {"spczdzb", SangPinCaiZhuangDanShenHe},
    };
    const QString name = table.toLower();
    for (const auto& e : kEffects) {
        if (name != QLatin1String(e.Table)) continue;
        QHash<QString, TFixed> changes;
        gStockChanges = &changes;
        const bool posted = e.Routine(con, lsh, shenHe, reStr);
        gStockChanges = nullptr;
        return posted && (XtszInfo.YunXuFuKuCun || FuKuCunJianCa(con, changes, reStr));
    }
    return true;
}

bool FuKuCunJianCa(TFbConnection& con, const QHash<QString, TFixed>& changes, QString& reStr)
{
    QStringList lowered;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        if (it.value() < TFixed()) lowered << QuotedStr(it.key());
    if (lowered.isEmpty()) return true;
    const QString sql = QStringLiteral("select id, spmc, xhgg, kcs from spzl where kcs < 0 and id in (") +
                        lowered.join(u',') + QStringLiteral(") order by spmc, xhgg");
    QVector<QVector<QVariant>> rows;
    if (!con.Exec(sql, nullptr, &rows)) {
        Log(con.LastError(), sql, kErrStock);
        reStr = kMsgStock;
        return false;
    }
    if (rows.isEmpty()) return true;
    const QVector<QVariant>& r = rows.first();
    const TFixed after = r.value(3).value<TFixed>();
    const TFixed change = changes.value(r.value(0).toString());
    const int n = XtszInfo.SuLiangXiaoSu;
    const QString model = r.value(2).toString();
    reStr = QStringLiteral("商品“") + r.value(1).toString() + (model.isEmpty() ? QString() : u'/' + model) +
            QStringLiteral("”库存不足：现有库存 ") + (after - change).ToString(n) + QStringLiteral("，本次需出库 ") +
            (TFixed() - change).ToString(n) + QStringLiteral("。当前设置不允许负库存，单据未审核。");
    return false;
}

QString XinLsh(const QDateTime& now)
{
    static QDateTime last;
    QDateTime t = now;
    if (last.isValid() && t <= last) t = last.addMSecs(1);
    last = t;
    return t.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}
