#include "data/Posting.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/Cost.h"
#include "data/DanJuKind.h"
#include "data/FbConnection.h"
#include "core/Fixed.h"
#include "core/SqlText.h"

#include <QDate>
#include <QDateTime>

#include <cstdio>
#include <limits>

namespace {

std::function<void()> gSettleReadHook;

constexpr qint64 kErrBalance = ErrNo::kPostBalance;
constexpr qint64 kErrStock = ErrNo::kPostStock;
constexpr qint64 kErrRecord = ErrNo::kPostStockRecord;
constexpr qint64 kErrCount = ErrNo::kPostCount;
constexpr qint64 kErrCost = ErrNo::kPostCost;

const QString kMsgMainQuery = QStringLiteral("查询这张单据时失败！");
const QString kMsgNoVoucher = QStringLiteral("此单据不存在！");
const QString kMsgStock = QStringLiteral("在更改库存变动时失败！");
const QString kMsgCost = QStringLiteral("在计算商品成本时失败！");
void Log(const QString& error, const QString& sql, qint64 errNo, const char* sqlWord = " sql:")
{
    XieCuoWuRiZhi(error + QLatin1String(sqlWord) + sql, AppInfo.LogFile, errNo);
}

// The stock effect of a voucher's lines in a few statements, whatever its number of lines: each
// product's stock changes by the sum of its lines (one MERGE), and on audit every line gets its
// stock record row (one INSERT … SELECT, in the lines' order); on un-audit the voucher's rows go
// (one DELETE). The statements' texts depend only on the kind, so they are prepared once.
// Then the cost of the products touched, from the voucher's place on (Cost.h).
struct TStockLines {
    const char* Lines;    // the lines table, as c
    const char* Main;     // the main table, as z
    QString Change;       // a line's stock change on audit, over c
    QString Price;        // its record's unit price
    bool Partner;         // the record names the voucher's partner
    const char* Order;    // the lines' order
    QString Amount = QStringLiteral("null");   // its own cost amount, signed like Change (kinds that bring one)
    QString Lx = QStringLiteral("0");          // split: the line's side
    QString Share = QStringLiteral("0");       // split: the price its share of the value is weighed by
};

// Business date and audit order of the voucher.
bool CostPlace(TFbConnection& con, const TStockLines& k, const QString& lsh, QDate& ywrq, qint64& shxh, QString& reStr)
{
    const QString sql = QStringLiteral("select ywrq, shxh from ") + QLatin1String(k.Main) + QStringLiteral(" where lsh = ?");
    QVector<QVector<QVariant>> rows;
    if (!con.Query(sql, {lsh}, &rows) || rows.size() != 1) {
        Log(con.LastError(), sql + QStringLiteral(" lsh:") + lsh, kErrCost);
        reStr = kMsgCost;
        return false;
    }
    ywrq = rows[0].value(0).toDate();
    shxh = rows[0].value(1).toLongLong();
    return true;
}

// The voucher's products, the voucher written as `lsh`.
QString ProductsSql(const TStockLines& k, const QString& lsh)
{
    return QStringLiteral("select distinct spid from ") + QLatin1String(k.Lines) + QStringLiteral(" where lsh = ") + lsh;
}

// `firstRead`: the rows of the repost's first read, read with the posting's writes.
bool Repost(TFbConnection& con, const TStockLines& k, const QString& lsh, const QDate& ywrq, qint64 shxh, QString& reStr,
            const QVector<QVector<QVariant>>* firstRead = nullptr)
{
    QString error;
    if (RepostCost(con, ProductsSql(k, QStringLiteral("?")), lsh, ywrq, shxh, error, firstRead)) return true;
    Log(error, QStringLiteral("lsh:") + lsh, kErrCost, " ");
    reStr = kMsgCost;
    return false;
}

// The posting's statements, the voucher's serial number written as `lsh` (a parameter "?" or a
// block's variable).
QString BalanceSql(const QString& ys, const QString& yf, const QString& id)
{
    return QStringLiteral("update wldwzl set ysye = ysye + ") + ys + QStringLiteral(", yfye = yfye + ") + yf +
           QStringLiteral(" where id = ") + id;
}

QString StockMergeSql(const TStockLines& k, int way, const QString& lsh)
{
    // grouped by an expression: grouped by the column, the engine walks the lines' whole product
    // index in order and tests each entry against the voucher's (5 ms at 500,000 lines)
    const QString sum = QStringLiteral("select c.spid || '' as spid, sum(") + k.Change +
                        QStringLiteral(") as q from ") + QLatin1String(k.Lines) + QStringLiteral(" c where c.lsh = ") +
                        lsh + QStringLiteral(" group by 1");
    return QStringLiteral("merge into spzl p using (") + sum +
           QStringLiteral(") m on p.id = m.spid when matched then update set p.kcs = p.kcs ") + (way > 0 ? u'+' : u'-') +
           QStringLiteral(" m.q");
}

// The audit order: costs on one business date follow it.
QString AuditOrderSql(const TStockLines& k, const QString& lsh)
{
    return QStringLiteral("update ") + QLatin1String(k.Main) + QStringLiteral(" set shxh = gen_id(gen_shxh, 1) where lsh = ") +
           lsh + QStringLiteral(" returning ywrq, shxh");
}

QString StockRecordsSql(const TStockLines& k, int djlx, const QString& lsh)
{
    return QStringLiteral("insert into spcrkjl(spid, djlsh, djbh, ywrq, djlx, bds, dj, je, jsrid, wldwid, xh, lx, shxh, cbje, ftj) "
                          "select c.spid, z.lsh, z.djbh, z.ywrq, ") +
           QString::number(djlx) + QStringLiteral(", ") + k.Change + QStringLiteral(", ") + k.Price +
           QStringLiteral(", cast((") + k.Change + QStringLiteral(") * (") + k.Price +
           QStringLiteral(") as numeric(18, 4)), z.jsrid, ") + (k.Partner ? QStringLiteral("z.wldwid") : QStringLiteral("null")) +
           QStringLiteral(", c.xh, ") + k.Lx + QStringLiteral(", z.shxh, ") + k.Amount + QStringLiteral(", ") + k.Share +
           QStringLiteral(" from ") + QLatin1String(k.Lines) + QStringLiteral(" c join ") + QLatin1String(k.Main) +
           QStringLiteral(" z on z.lsh = c.lsh where c.lsh = ") + lsh + QStringLiteral(" order by ") + QLatin1String(k.Order);
}

QString RecordsDeleteSql(int djlx, const QString& djlsh)
{
    return QStringLiteral("delete from spcrkjl where djlsh = ") + djlsh + QStringLiteral(" and djlx = ") +
           QString::number(djlx);
}

// A trade voucher's change of its partner's balance.
struct TBalanceChange {
    QString Wldwid;
    TFixed Yf;
    TFixed Ys;
    const char* Message;   // told when it fails
};

// A posting's writes before the cost as one statement: the partner's balance (when given), each
// product's stock, and on audit the audit order and the stock records, on un-audit the removal of
// the stock records; the voucher's business date and audit order come back, followed by the rows
// of the repost's first read (into `firstRead`). Its text depends on the kind only, so it is
// prepared once: one round trip on a server where the steps took five.
// False when it fails (`failure` says how): `conflict` when another transaction holds a row (the
// operation starts over); after any other failure nothing of it is left and the steps are taken
// one by one, each with its own message and log line.
bool PostingWrites(TFbConnection& con, const TStockLines& k, const QString& lsh, int djlx, int way,
                   const TBalanceChange* balance, QDate& ywrq, qint64& shxh, QVector<QVector<QVariant>>& firstRead,
                   bool& conflict, QString& failure)
{
    const QString main = QLatin1String(k.Main);
    QString head = QStringLiteral("execute block (lsh type of column ") + main + QStringLiteral(".lsh = ?");
    QVariantList params{lsh};
    QString body;
    if (balance) {
        head += QStringLiteral(", ys numeric(18,4) = ?, yf numeric(18,4) = ?, id type of column wldwzl.id = ?");
        params << QVariant::fromValue(balance->Ys) << QVariant::fromValue(balance->Yf) << balance->Wldwid;
        body += BalanceSql(QStringLiteral(":ys"), QStringLiteral(":yf"), QStringLiteral(":id")) + QStringLiteral(";\n");
    }
    body += StockMergeSql(k, way, QStringLiteral(":lsh")) + QStringLiteral(";\n");
    if (way > 0)
        body += AuditOrderSql(k, QStringLiteral(":lsh")) + QStringLiteral(" into :ywrq, :shxh;\n") +
                StockRecordsSql(k, djlx, QStringLiteral(":lsh")) + QStringLiteral(";\n");
    else
        body += QStringLiteral("select ywrq, shxh from ") + main + QStringLiteral(" where lsh = :lsh into :ywrq, :shxh;\n") +
                RecordsDeleteSql(djlx, QStringLiteral(":lsh")) + QStringLiteral(";\n");
    // the place first, on a row of its own, then the repost's first read
    const TRepostStart read = RepostStartInBlock(ProductsSql(k, QStringLiteral(":lsh")));
    const QString sql = head + QStringLiteral(") returns (ywrq type of column ") + main +
                        QStringLiteral(".ywrq, shxh type of column ") + main + QStringLiteral(".shxh") + read.Returns +
                        QStringLiteral(") as begin\n") + body + QStringLiteral("suspend;\nfor ") + read.Select +
                        QStringLiteral(" into ") + read.Into + QStringLiteral(" do suspend;\nend");
    QVector<QVector<QVariant>> rows;
    conflict = false;
    if (!con.Query(sql, params, &rows) || rows.isEmpty()) {
        conflict = con.LastDbError().Kind == TDbErrorKind::Conflict;
        failure = con.LastError() + QStringLiteral(" sql:") + sql + QStringLiteral(" lsh:") + lsh;
        return false;
    }
    ywrq = rows[0].value(0).toDate();
    shxh = rows[0].value(1).toLongLong();
    firstRead.clear();
    firstRead.reserve(rows.size() - 1);
    for (qsizetype i = 1; i < rows.size(); ++i) firstRead.append(rows[i].mid(2));
    return true;
}

// `way` 1 on audit, -1 on un-audit; `balance` the partner's balance change of a trade voucher.
bool PostStock(TFbConnection& con, const TStockLines& k, const QString& lsh, int djlx, int way, QString& reStr,
               const TBalanceChange* balance = nullptr)
{
    QDate ywrq;
    qint64 shxh = 0;
    bool conflict = false;
    QString failure;
    QVector<QVector<QVariant>> firstRead;
    if (PostingWrites(con, k, lsh, djlx, way, balance, ywrq, shxh, firstRead, conflict, failure))
        return Repost(con, k, lsh, ywrq, shxh, reStr, &firstRead);
    if (conflict) {
        reStr = kMsgStock;
        return false;
    }
    // where the steps pass one by one, the block itself was at fault: logged
    const auto blockFault = [&] { Log(failure, QString(), kErrStock, ""); };
    // the same steps one by one: the failing one says what failed
    if (balance && !GengGaiYingSouYingFu(con, balance->Wldwid, balance->Yf, balance->Ys)) {
        reStr = QString::fromUtf8(balance->Message);
        return false;
    }
    const QString merge = StockMergeSql(k, way, QStringLiteral("?"));
    if (!con.ExecParams(merge, {lsh})) {
        Log(con.LastError(), merge + QStringLiteral(" lsh:") + lsh, kErrStock);
        reStr = kMsgStock;
        return false;
    }
    if (way < 0) {
        if (!CostPlace(con, k, lsh, ywrq, shxh, reStr)) return false;
        if (!ShanChuCrkJl(con, lsh, djlx)) {
            reStr = kMsgStock;
            return false;
        }
        blockFault();
        return Repost(con, k, lsh, ywrq, shxh, reStr);
    }
    const QString order = AuditOrderSql(k, QStringLiteral("?"));
    QVector<QVector<QVariant>> place;
    if (!con.Query(order, {lsh}, &place) || place.size() != 1 || place[0].value(1).isNull()) {
        Log(con.LastError(), order + QStringLiteral(" lsh:") + lsh, kErrCost);
        reStr = kMsgCost;
        return false;
    }
    ywrq = place[0].value(0).toDate();
    shxh = place[0].value(1).toLongLong();
    const QString records = StockRecordsSql(k, djlx, QStringLiteral("?"));
    if (!con.ExecParams(records, {lsh})) {
        Log(con.LastError(), records + QStringLiteral(" lsh:") + lsh, kErrRecord);
        reStr = kMsgStock;
        return false;
    }
    blockFault();
    return Repost(con, k, lsh, ywrq, shxh, reStr);
}

// With negative stock forbidden: false with the message when a product the posting lowered is
// now below zero (the first by name).
bool NegativeStock(TFbConnection& con, const TStockLines& k, const QString& lsh, int way, QString& reStr)
{
    if (XtszInfo.YunXuFuKuCun) return true;
    const QString sql = QStringLiteral("select first 1 p.spmc, p.xhgg, p.kcs, m.q from spzl p join (select c.spid || '' "
                                       "as spid, ") +
                        (way > 0 ? QString() : QStringLiteral("-")) + QStringLiteral("sum(") + k.Change +
                        QStringLiteral(") as q from ") + QLatin1String(k.Lines) +
                        QStringLiteral(" c where c.lsh = ? group by 1) m on p.id = m.spid"
                                       " where m.q < 0 and p.kcs < 0 order by p.spmc, p.xhgg");
    QVector<QVector<QVariant>> rows;
    if (!con.Query(sql, {lsh}, &rows)) {
        Log(con.LastError(), sql + QStringLiteral(" lsh:") + lsh, kErrStock);
        reStr = kMsgStock;
        return false;
    }
    if (rows.isEmpty()) return true;
    const QVector<QVariant>& r = rows.first();
    const TFixed after = r.value(2).value<TFixed>();
    const TFixed change = r.value(3).value<TFixed>();
    const int n = XtszInfo.SuLiangXiaoSu;
    const QString model = r.value(1).toString();
    reStr = QStringLiteral("商品“") + r.value(0).toString() + (model.isEmpty() ? QString() : u'/' + model) +
            QStringLiteral("”库存不足：现有库存 ") + (after - change).ToString(n) + QStringLiteral("，本次需出库 ") +
            (TFixed() - change).ToString(n) + QStringLiteral("。当前设置不允许负库存，单据未审核。");
    return false;
}

// The rows of one query, fields found by name ignoring case.
class TRows {
public:
    bool Open(TFbConnection& con, const QString& sql, const QVariantList& params = {})
    {
        fFields.clear();
        fRows.clear();
        return params.isEmpty() ? con.Exec(sql, &fFields, &fRows) : con.Query(sql, params, &fRows, &fFields);
    }
    // The one row of `columns` ("a, b, c"), read already.
    void Take(const char* columns, const QVector<QVariant>& row)
    {
        fFields.clear();
        for (const QString& name : QString::fromLatin1(columns).split(u',')) {
            TFieldDef f;
            f.Name = name.trimmed();
            fFields << f;
        }
        fRows = {row};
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


// The main row's columns each family's effects read.
const char* const kTradeMain = "djlx, wldwid, djje";
constexpr int kTradeMainColumns = 3;
const char* const kStoreMain = "lsh";
const char* const kSettleMain = "wldwid, dzje";

// Reads `columns` of the voucher's main row (taken from `read` when given); exactly one row or a
// message.
bool ReadMain(TFbConnection& con, const char* table, const char* columns, const QString& lsh, qint64 errNo, TRows& main,
              QString& reStr, const QVector<QVariant>* read, const QString& failText = kMsgMainQuery)
{
    if (read) {
        main.Take(columns, *read);
        return true;
    }
    const QString sql = QStringLiteral("select ") + QLatin1String(columns) + QStringLiteral(" from ") +
                        QLatin1String(table) + QStringLiteral(" where lsh = ?");
    if (!main.Open(con, sql, {lsh})) {
        reStr = failText;
        Log(con.LastError(), sql + QStringLiteral(" lsh:") + lsh, errNo);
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
               qint64 errNo, TRows& lines, QString& reStr, const QString& failText)
{
    const QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from ") + QLatin1String(table) +
                        QStringLiteral(" where lsh = ? order by ") + QLatin1String(order);
    if (lines.Open(con, sql, {lsh})) return true;
    reStr = failText;
    Log(con.LastError(), sql + QStringLiteral(" lsh:") + lsh, errNo);
    return false;
}

// ---- purchase and sales vouchers (with income and expense)

struct TTradeKind {
    const char* Main;
    const char* Lines;
    const char* SettleLines;   // receipt / payment lines naming this voucher
    const char* SettleKey;
    qint64 ErrMain;
    const char* MsgSettleQuery;
    const char* MsgSettled;
    const char* MsgBalance;
    bool Receivable;   // ysye (sales side) or yfye (purchase side)
};

const TTradeKind kSales{"xsdzb", "xsdcb", "skdcb", "xsdlsh", ErrNo::kPostSalesMain,
                        "查询相关收款单时失败！", "已有收款记录，此单不能反审！", "更改相关往来单位应收款时失败！", true};
const TTradeKind kPurchase{"cgdzb", "cgdcb", "fkdcb", "cgdlsh", ErrNo::kPostPurchaseMain,
                           "查询相关付款单时失败！", "已有付款记录，此单不能反审！", "更改相关往来单位应付款时失败！", false};

// A receipt or payment line that settles the voucher (the voucher written as `lsh`).
QString SettledSql(const TTradeKind& k, const QString& lsh)
{
    return QStringLiteral("select first 1 xh from ") + QLatin1String(k.SettleLines) + QStringLiteral(" where ") +
           QLatin1String(k.SettleKey) + QStringLiteral(" = ") + lsh;
}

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

bool TradeShenHe(const TTradeKind& k, TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr,
                 const QVector<QVariant>* read = nullptr)
{
    TRows main;
    if (!ReadMain(con, k.Main, kTradeMain, lsh, k.ErrMain, main, reStr, read)) return false;
    if (!shenHe) {
        // worked out by the un-audit's own update when it follows the main row
        bool settled = read && read->size() > kTradeMainColumns && !read->value(kTradeMainColumns).isNull();
        if (!read || read->size() <= kTradeMainColumns) {
            TRows lines;
            const QString sql = SettledSql(k, QStringLiteral("?"));
            if (!lines.Open(con, sql, {lsh})) {
                Log(con.LastError(), sql + QStringLiteral(" lsh:") + lsh, kErrCount);
                reStr = QString::fromUtf8(k.MsgSettleQuery);
                return false;
            }
            settled = lines.Count() > 0;
        }
        if (settled) {
            reStr = QString::fromUtf8(k.MsgSettled);
            return false;
        }
    }
    const int djlx = main.Int(0, QLatin1String("djlx"));
    const int way = shenHe ? 1 : -1;
    const QString wldwid = main.Text(0, QLatin1String("wldwid"));
    const TFixed djje = main.Fixed(0, QLatin1String("djje"));
    const TFixed change = (IsReturn(djlx) ? -way : way) > 0 ? djje : -djje;
    const TBalanceChange balance{wldwid, k.Receivable ? TFixed() : change, k.Receivable ? change : TFixed(), k.MsgBalance};
    const int stockSign = TradeStockSign(djlx);
    if (stockSign == 0) {
        if (GengGaiYingSouYingFu(con, balance.Wldwid, balance.Yf, balance.Ys)) return true;
        reStr = QString::fromUtf8(k.MsgBalance);
        return false;
    }
    const TStockLines lines{k.Lines, k.Main, stockSign > 0 ? QStringLiteral("c.sl") : QStringLiteral("-c.sl"),
                            QStringLiteral("c.dj"), true, "c.xh",
                            stockSign > 0 ? QStringLiteral("c.je") : QStringLiteral("-c.je")};
    return PostStock(con, lines, lsh, djlx, way, reStr, &balance) && NegativeStock(con, lines, lsh, way, reStr);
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
};

const TStoreKind kStockIn{"sprkdzb", "sprkdcb", kDjlxSangPinRuKu, "sl", 1, false, ErrNo::kPostStockInMain};
const TStoreKind kStockOut{"spckdzb", "spckdcb", kDjlxSangPinCuKu, "sl", -1, false, ErrNo::kPostStockOutMain};
const TStoreKind kStockTake{"ckpddzb", "ckpddcb", kDjlxCangKuPanDian, "sysl", 1, false, ErrNo::kPostStockTakeMain};
const TStoreKind kSplit{"spczdzb", "spczdcb", kDjlxSangPinCaiZhuang, "sl", 1, true, ErrNo::kPostSplitMain};

bool StoreShenHe(const TStoreKind& k, TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr,
                 const QVector<QVariant>* read = nullptr)
{
    TRows main;
    if (!ReadMain(con, k.Main, kStoreMain, lsh, k.ErrMain, main, reStr, read)) return false;
    const QString qty = QStringLiteral("c.") + QLatin1String(k.Qty);
    // split/assembly: lx 2 consumed, every other line produced
    const QString change = k.ByLx ? QStringLiteral("iif(c.lx = 2, -") + qty + QStringLiteral(", ") + qty + u')'
                                  : (k.Sign > 0 ? qty : u'-' + qty);
    TStockLines lines{k.Lines, k.Main, change, QStringLiteral("0"), false, k.ByLx ? "c.lx, c.xh" : "c.xh"};
    if (k.ByLx) {
        lines.Lx = QStringLiteral("c.lx");
        lines.Share = QStringLiteral("(select p.jj from spzl p where p.id = c.spid)");
    }
    const int way = shenHe ? 1 : -1;
    return PostStock(con, lines, lsh, k.Djlx, way, reStr) && NegativeStock(con, lines, lsh, way, reStr);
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

const TSettleKind kReceipt{"skdzb", "skdcb", "xsdzb", "xsdlsh", "skje",
                           ErrNo::kPostReceiptMain, ErrNo::kPostReceiptLines, ErrNo::kPostSettledVoucher,
                           "收款单", "收款", "在查询相关销售/退货单情况时失败！", " 收款金额应该小于应收余额！",
                           "在更改往来单位应收款时失败！", 5, true};
const TSettleKind kPayment{"fkdzb", "fkdcb", "cgdzb", "cgdlsh", "fkje",
                           ErrNo::kPostPaymentMain, ErrNo::kPostPaymentLines, ErrNo::kPostSettledVoucher,
                           "付款单", "付款", "在查询相关采购/退货单情况时失败！", " 付款金额应该小于应付余额！",
                           "在更改往来单位应付款时失败！", 2, false};

bool GengGaiYjje(TFbConnection& con, const char* table, const QString& lsh, const TFixed& change, qint64 errNo)
{
    const QString sql = QStringLiteral("update ") + QLatin1String(table) + QStringLiteral(" set yjje = yjje + ? where lsh = ?");
    if (con.ExecParams(sql, {QVariant::fromValue(change), lsh})) return true;
    Log(con.LastError(), sql + QStringLiteral(" change:") + SqlNum(change) + QStringLiteral(" lsh:") + lsh, errNo, " Sql:");
    return false;
}

bool SettleShenHe(const TSettleKind& k, TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr,
                  const QVector<QVariant>* read = nullptr)
{
    TRows main;
    if (!ReadMain(con, k.Main, kSettleMain, lsh, k.ErrMain, main, reStr, read, QStringLiteral("查询这张单据时失败！1")))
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
                            QStringLiteral(" where lsh = ?");
        if (!v.Open(con, sql, {target})) {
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
    const QString sql = BalanceSql(QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"));
    if (con.ExecParams(sql, {QVariant::fromValue(ysChange), QVariant::fromValue(yfChange), wldwid})) return true;
    Log(con.LastError(), sql + QStringLiteral(" ys:") + SqlNum(ysChange) + QStringLiteral(" yf:") + SqlNum(yfChange) +
                             QStringLiteral(" id:") + wldwid,
        kErrBalance);
    return false;
}

bool ShanChuCrkJl(TFbConnection& con, const QString& djlsh, int djlx)
{
    const QString sql = RecordsDeleteSql(djlx, QStringLiteral("?"));
    if (con.ExecParams(sql, {djlsh})) return true;
    Log(con.LastError(), sql + QStringLiteral(" djlsh:") + djlsh, kErrRecord);
    return false;
}

bool GengGaiXsdYjje(TFbConnection& con, const QString& lsh, const TFixed& change)
{
    return GengGaiYjje(con, "xsdzb", lsh, change, ErrNo::kPostSalesSettled);
}

bool GengGaiCgdYjje(TFbConnection& con, const QString& lsh, const TFixed& change)
{
    return GengGaiYjje(con, "cgdzb", lsh, change, ErrNo::kPostPurchaseSettled);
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

namespace {

using TRoutine = bool (*)(TFbConnection&, const QString&, bool, QString&, const QVector<QVariant>*);

// A family's routine for one kind of it.
template <typename TKind,
          bool (*Family)(const TKind&, TFbConnection&, const QString&, bool, QString&, const QVector<QVariant>*),
          const TKind& Kind>
bool Effects(TFbConnection& con, const QString& lsh, bool shenHe, QString& reStr, const QVector<QVariant>* main)
{
    return Family(Kind, con, lsh, shenHe, reStr, main);
}

struct TEffects {
    const char* Table;
    const char* Main;   // the main row's columns its routine reads
    TRoutine Routine;
    const TTradeKind* Trade = nullptr;   // a trade kind: receipts or payments settle it
};
const TEffects kEffects[] = {
    {"xsdzb", kTradeMain, Effects<TTradeKind, TradeShenHe, kSales>, &kSales},
    {"cgdzb", kTradeMain, Effects<TTradeKind, TradeShenHe, kPurchase>, &kPurchase},
    {"skdzb", kSettleMain, Effects<TSettleKind, SettleShenHe, kReceipt>},
    {"fkdzb", kSettleMain, Effects<TSettleKind, SettleShenHe, kPayment>},
    {"spckdzb", kStoreMain, Effects<TStoreKind, StoreShenHe, kStockOut>},
    {"sprkdzb", kStoreMain, Effects<TStoreKind, StoreShenHe, kStockIn>},
    {"ckpddzb", kStoreMain, Effects<TStoreKind, StoreShenHe, kStockTake>},
    {"spczdzb", kStoreMain, Effects<TStoreKind, StoreShenHe, kSplit>},
};

const TEffects* EffectsOf(const QString& table)
{
    const QString name = table.toLower();
    for (const auto& e : kEffects)
        if (name == QLatin1String(e.Table)) return &e;
    return nullptr;
}

} // namespace

bool DjShenHeXiaoGuo(TFbConnection& con, const QString& table, const QString& lsh, bool shenHe, QString& reStr,
                     const QList<QVariant>* mainRow)
{
    const TEffects* e = EffectsOf(table);
    return !e || e->Routine(con, lsh, shenHe, reStr, mainRow);
}

QString DjShenHeZhuBiaoLie(const QString& table)
{
    const TEffects* e = EffectsOf(table);
    return e ? QString::fromLatin1(e->Main) : QString();
}

TJieSuanJianCha DjFanShenHeJieSuan(const QString& table, const QString& lsh)
{
    const TEffects* e = EffectsOf(table);
    if (!e || !e->Trade) return {};
    return {u'(' + SettledSql(*e->Trade, lsh) + u')', QLatin1String(e->Trade->SettleLines) + QStringLiteral(".xh")};
}

QString XinLsh(const QDateTime& now)
{
    return XinLsh(TClock::LocalMSecs(now));
}

QString XinLsh(qint64 localMSecs)
{
    // compared on the local clock: the text grows with it
    static qint64 last = std::numeric_limits<qint64>::min();
    const qint64 t = localMSecs > last ? localMSecs : last + 1;
    last = t;
    // yyyyMMddhhmmsszzz, without parsing a format on every save
    const QDate d = TClock::LocalDate(t);
    const QTime c = TClock::LocalTime(t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%03d", d.year(), d.month(), d.day(), c.hour(), c.minute(),
                  c.second(), c.msec());
    return QString::fromLatin1(text);
}

QString XinLsh()
{
    return XinLsh(TClock::LocalMSecs());
}
