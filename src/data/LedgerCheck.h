// Ledger check: whether an account set's books agree with its audited vouchers. Stock against
// the stock in/out record, the record against the voucher lines, partner balances against the
// vouchers, receipts and payments, settled amounts against the receipt and payment lines (and
// between 0 and the voucher's amount, which may be negative), every product's stock value and
// every stock record row's cost against a fresh computation.
// Read only; the sums are made by the database, the comparisons here are exact.
#pragma once
#include <QString>
#include <QVector>

class TFbConnection;

struct TLedgerProblem {
    QString What;   // which rule: "出入库记录", "商品库存", "应收余额", "应付余额", "已结金额", "已结金额范围", "单据状态", "单据类型",
                    // "出入库成本", "商品成本"
    QString Key;    // product id, partner id, voucher lsh, or "lsh/spid" for a stock record group
    QString Text;   // for the operator: what was expected and what was found
    // For an owner's list: the product, partner or voucher; what is stored; what the audited
    // vouchers say; the difference (stored − expected). Empty where a rule has no amounts.
    QString Object, Stored, Expected, Difference;
};

struct TLedgerReport {
    QVector<TLedgerProblem> Problems;
    bool Failed = false;   // a query failed; Problems then holds what was found before
    QString Error;

    bool Ok() const { return !Failed && Problems.isEmpty(); }
    // One line per problem ("What Key：Text"), the error last.
    QString Text() const;
};

TLedgerReport CheckLedger(TFbConnection& con);

// Makes stock and balances agree with the audited vouchers again, in one transaction: the stock
// record is written anew from the audited vouchers' lines, every product's stock is its opening
// stock plus its record, every partner's receivable and payable its opening balance plus his
// audited vouchers, receipts and payments, the costs computed again (Cost.h), and the settled amount of every voucher what the
// audited receipt and payment lines settled. Audited vouchers that are voided or sit in the wrong
// table are left for a person. False with `error` when anything failed (nothing is changed then):
// the operator's words, with the database's own text in `detail` (for the log) where it failed.
bool RepairLedger(TFbConnection& con, QString& error, QString* detail = nullptr);
// The stock record written anew from the audited vouchers' lines (costs not yet computed), in the
// caller's transaction; false with the operator's words in `error`.
bool RebuildStockRecords(TFbConnection& con, QString& error, QString* detail = nullptr);
