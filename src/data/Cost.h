// Cost of goods: a moving weighted average per product (rules in docs/cost.md). The product holds
// its stock value (kcje) and cost price (cbj); every stock record row holds the cost of its
// movement (cbj, cbje signed like bds) and the product's state after it (jcsl, jcje, jccbj).
// Rows are costed in the order of business date, then audit order (shxh), then line.
#pragma once
#include "core/Fixed.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

#include <functional>

class TFbConnection;

// A product's stock, value and cost price at one point.
struct TCostState {
    TFixed Q, V, P;
};

// The cost of one movement: unit cost and amount, the amount signed like the movement.
struct TCostLine {
    TFixed Cbj, Cbje;
};

// The state before any movement: opening stock at the opening cost price (预设进价 when none).
TCostState OpeningCost(TFixed qcs, const TFixed* qccbj, TFixed jj);
// Moves `bds` (signed) through `s`: at the cost price, or with its own amount `own` (signed like
// bds) where the kind brings one. Throws on a figure beyond the range of the amounts.
TCostLine CostMove(TCostState& s, TFixed bds, const TFixed* own);
// `total` shared in proportion to `weights` (all ≥ 0, not all 0); the rounding remainder goes to
// the largest weight (the first of equals), so the shares add up to `total` exactly.
QVector<TFixed> CostShares(TFixed total, const QVector<TFixed>& weights);

// One stock record row with the cost figures stored and (after a replay) computed.
struct TCostRow {
    QString Djlsh, Spid, Djbh;
    int Djlx = 0, Lx = 0, Xh = 0;
    QDate Ywrq;
    qint64 Shxh = 0;
    TFixed Bds, Ftj;
    // stored; for kinds with their own amount Cbje is also the input
    TFixed Cbj, Cbje, Jcsl, Jcje, Jccbj;
    bool Costed = false;   // the stored figures are there (not null)
    QByteArray Key;        // the row's db_key, valid in the transaction that read it
    // computed
    TFixed NewCbj, NewCbje, NewJcsl, NewJcje, NewJccbj;
    bool Differs() const
    {
        return !Costed || Cbj != NewCbj || Cbje != NewCbje || Jcsl != NewJcsl || Jcje != NewJcje ||
               Jccbj != NewJccbj;
    }
};

// A product's stored value and cost price, and what a replay says.
struct TCostProduct {
    QString Spmc;
    TFixed Kcje, Cbj;
    TCostState State;   // the opening state before a replay, the final one after
};

// Recomputes the costs of every product from its opening state over all stock record rows.
// Nothing is written.
bool ComputeCosts(TFbConnection& con, QVector<TCostRow>& rows, QHash<QString, TCostProduct>& products,
                  QString& error);
// The same, writing every figure that differs (inside the caller's transaction).
bool RebuildCosts(TFbConnection& con, QString& error);
// After the stock record rows of voucher `lsh` were written or removed: recomputes the products of
// `productsSql` (one '?' for lsh, giving spid) from the voucher's place (`ywrq`, `shxh`) on, and
// the products that splits after it share value with. In the caller's transaction.
// With `firstRead` the rows of its first read are in hand already (RepostStartInBlock).
bool RepostCost(TFbConnection& con, const QString& productsSql, const QString& lsh, const QDate& ywrq,
                qint64 shxh, QString& error, const QVector<QVector<QVariant>>* firstRead = nullptr);
// That first read as a part of a block whose variables :ywrq and :shxh hold the place and in which
// `productsSql` names the voucher as the block does: its select, the block's return variables it
// needs (", r0 …, r16 …") and the variables its rows go into (":r0, …, :r16"). The rows of those
// variables, in that order, are what RepostCost takes as `firstRead`.
struct TRepostStart {
    QString Select;
    QString Returns;
    QString Into;
};
TRepostStart RepostStartInBlock(const QString& productsSql);

// Recomputes product `spid` from its opening state over all its rows (and the products splits share
// value with it), writing what differs and its kcje and cbj: after its opening stock or opening
// cost price changed. In the caller's transaction.
bool RepostProductCosts(TFbConnection& con, const QString& spid, QString& error);
// The statement that stands for RepostProductCosts of `spid` among the statements a window hands to
// the data module (run in their transaction, at its place).
QString RepostProductCostsSql(const QString& spid);
// The product of such a statement; false for any other statement.
bool IsRepostProductCostsSql(const QString& sql, QString& spid);

// Told how far a rebuild got (rows done of all); for the upgrade of an older account set.
void SetCostProgress(std::function<void(int done, int total)> progress);
