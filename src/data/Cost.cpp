#include "data/Cost.h"

#include "data/DanJuKind.h"
#include "data/FbConnection.h"
#include "core/SqlText.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <exception>
#include <functional>

namespace {

std::function<void(int, int)> gProgress;

TFixed Fx(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return TFixed();
    if (v.userType() == qMetaTypeId<TFixed>()) return v.value<TFixed>();
    return TFixed::FromInt(v.toLongLong());
}

// Stock at or below zero is valued at the cost price.
TFixed ValueAt(TFixed q, TFixed p)
{
    return q * p;
}

// The place of a row in the costing order.
struct TCostKey {
    QDate Ywrq;
    qint64 Shxh = 0;
    bool operator<(const TCostKey& o) const
    {
        if (Ywrq != o.Ywrq) return Ywrq < o.Ywrq;
        return Shxh < o.Shxh;
    }
};

// business date, audit order, voucher, consumed lines of a split first, line
bool RowBefore(const TCostRow& a, const TCostRow& b)
{
    if (a.Ywrq != b.Ywrq) return a.Ywrq < b.Ywrq;
    if (a.Shxh != b.Shxh) return a.Shxh < b.Shxh;
    if (a.Djlsh != b.Djlsh) return a.Djlsh < b.Djlsh;
    if (a.Djlx != b.Djlx) return a.Djlx < b.Djlx;
    if (a.Lx != b.Lx) return a.Lx > b.Lx;
    return a.Xh < b.Xh;
}

bool SameVoucher(const TCostRow& a, const TCostRow& b)
{
    return a.Ywrq == b.Ywrq && a.Shxh == b.Shxh && a.Djlsh == b.Djlsh && a.Djlx == b.Djlx;
}

TCostRule RuleOf(int djlx)
{
    const TDanJuKind* k = DanJuKindByDjlx(djlx);
    return k ? k->Cost : TCostRule::CostPrice;
}

void Apply(TCostRow& r, TCostState& s, const TFixed* own)
{
    const TCostLine line = CostMove(s, r.Bds, own);
    r.NewCbj = line.Cbj;
    r.NewCbje = line.Cbje;
    r.NewJcsl = s.Q;
    r.NewJcje = s.V;
    r.NewJccbj = s.P;
}

// Costs `rows` (sorted) from the states of their products; a product without a state starts
// from nothing.
void ReplaySorted(QVector<TCostRow>& rows, QHash<QString, TCostState>& states)
{
    for (int i = 0; i < rows.size();) {
        int end = i + 1;
        while (end < rows.size() && SameVoucher(rows[i], rows[end])) ++end;
        const TCostRule rule = RuleOf(rows[i].Djlx);
        if (rule == TCostRule::Split) {
            TFixed out;
            QVector<int> in;
            QVector<TFixed> weights, quantities;
            for (int k = i; k < end; ++k) {
                TCostRow& r = rows[k];
                if (r.Lx == 2) {
                    Apply(r, states[r.Spid], nullptr);
                    out -= r.NewCbje;
                    continue;
                }
                in << k;
                const bool up = r.Bds > TFixed();
                weights << (up && r.Ftj > TFixed() ? r.Ftj * r.Bds : TFixed());
                quantities << (up ? r.Bds : TFixed());
            }
            const auto positive = [](const QVector<TFixed>& w) {
                return std::any_of(w.begin(), w.end(), [](TFixed x) { return x > TFixed(); });
            };
            QVector<TFixed> shares(in.size());
            if (positive(weights))
                shares = CostShares(out, weights);
            else if (positive(quantities))
                shares = CostShares(out, quantities);
            for (int j = 0; j < in.size(); ++j) Apply(rows[in[j]], states[rows[in[j]].Spid], &shares[j]);
        } else {
            for (int k = i; k < end; ++k) {
                TCostRow& r = rows[k];
                const TFixed own = r.Cbje;
                Apply(r, states[r.Spid], rule == TCostRule::OwnAmount ? &own : nullptr);
            }
        }
        i = end;
    }
}

// Sorts `rows` into the costing order and costs them; false with `error` for a figure beyond the
// range of the amounts.
bool Replay(QVector<TCostRow>& rows, QHash<QString, TCostState>& states, QString& error)
{
    std::sort(rows.begin(), rows.end(), RowBefore);
    try {
        ReplaySorted(rows, states);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

const char* const kRowColumns =
    "r.djlsh, r.spid, r.djbh, r.djlx, r.lx, r.xh, r.ywrq, r.shxh, r.bds, r.ftj, r.cbj, "
    "r.cbje, r.jcsl, r.jcje, r.jccbj, r.rdb$db_key";

void ReadRow(const QVector<QVariant>& v, TCostRow& r)
{
    r.Djlsh = v[0].toString();
    r.Spid = v[1].toString();
    r.Djbh = v[2].toString();
    r.Djlx = v[3].toInt();
    r.Lx = v[4].toInt();
    r.Xh = v[5].toInt();
    r.Ywrq = v[6].toDate();
    r.Shxh = v[7].toLongLong();
    r.Bds = Fx(v[8]);
    r.Ftj = Fx(v[9]);
    r.Cbj = Fx(v[10]);
    r.Cbje = Fx(v[11]);
    r.Jcsl = Fx(v[12]);
    r.Jcje = Fx(v[13]);
    r.Jccbj = Fx(v[14]);
    r.Key = v[15].toByteArray();
    r.Costed = !v[10].isNull() && !v[11].isNull() && !v[12].isNull() && !v[13].isNull() && !v[14].isNull();
}

bool ReadRows(TFbConnection& con, const QString& where, const QVariantList& params, QVector<TCostRow>& rows,
              QString& error)
{
    const QString sql =
        QStringLiteral("select ") + QLatin1String(kRowColumns) + QStringLiteral(" from ") + where;
    QVector<QVector<QVariant>> data;
    const bool ok = params.isEmpty() ? con.Exec(sql, nullptr, &data) : con.Query(sql, params, &data);
    if (!ok) {
        error = con.LastError() + QStringLiteral(" sql:") + sql;
        return false;
    }
    rows.reserve(rows.size() + data.size());
    for (const auto& v : data) {
        TCostRow r;
        ReadRow(v, r);
        rows << r;
    }
    return true;
}

// What a repost reads first, in one statement (one round trip on a server): for the products of
// `productsSql` (giving spid, the voucher written in it as the caller wants it) the rows of the
// last voucher before the place (the place written as `y` and `k`), part 1; the rows from the place
// on, part 2; and the products' opening state in the rows' columns spid, bds (qcs), ftj (jj) and
// cbj (qccbj), part 3. The place of each product's last voucher is found once per product (the
// index walked backwards), then its rows by the index. With "?" for the place and the voucher the
// parameters are y, y, k, y, y, k, lsh, lsh, y, lsh.
QString RepostStartSql(const QString& productsSql, const QString& y, const QString& k)
{
    const QString source = QStringLiteral("(") + productsSql + QStringLiteral(") c");
    const QString lastBefore = QStringLiteral("(select first 1 x.%1 from spcrkjl x where x.spid = c.spid and "
                                              "(x.ywrq < %2 or (x.ywrq = %2 and x.shxh < %3))"
                                              " order by x.spid desc, x.ywrq desc, x.shxh desc)");
    return QStringLiteral("select ") + QLatin1String(kRowColumns) + QStringLiteral(", 1 from (select c.spid, ") +
           lastBefore.arg(QStringLiteral("ywrq"), y, k) + QStringLiteral(" as y, ") +
           lastBefore.arg(QStringLiteral("shxh"), y, k) + QStringLiteral(" as k from ") + source +
           QStringLiteral(") b join spcrkjl r on r.spid = b.spid and r.ywrq = b.y and r.shxh = b.k union all select ") +
           QLatin1String(kRowColumns) + QStringLiteral(", 2 from ") + source +
           QStringLiteral(" join spcrkjl r on r.spid = c.spid where r.ywrq >= ") + y +
           QStringLiteral(" union all select null, p.id, null, null, null, null, null, null, p.qcs, p.jj, "
                          "p.qccbj, null, null, null, null, null, 3 from ") +
           source + QStringLiteral(" join spzl p on p.id = c.spid");
}

// The rows of that read: parts 1 and 2 into `prior` and `later`, the opening state (id, qcs, qccbj,
// jj) into `opening`.
void TakeRepostStart(const QVector<QVector<QVariant>>& data, QVector<TCostRow>& prior, QVector<TCostRow>& later,
                     QVector<QVector<QVariant>>& opening)
{
    for (const auto& v : data) {
        const int part = v.value(16).toInt();
        if (part == 3) {
            opening << QVector<QVariant>{v[1], v[8], v[10], v[9]};
            continue;
        }
        TCostRow r;
        ReadRow(v, r);
        (part == 1 ? prior : later) << r;
    }
}

TCostState Opening(const QVector<QVariant>& v)   // qcs, qccbj, jj
{
    const TFixed qccbj = Fx(v.value(1));
    return OpeningCost(Fx(v.value(0)), v.value(1).isNull() ? nullptr : &qccbj, Fx(v.value(2)));
}

// The parameters and statements writing `n` rows' figures, each row found by its db_key (a null
// key writes nothing), and those writing `n` products' value and cost price, each found by its id
// (a null id writes nothing).
constexpr int kRowWidth = 6;
constexpr int kProductWidth = 3;

void RowWrites(int n, QString& head, QString& body)
{
    for (int i = 0; i < n; ++i) {
        if (!head.isEmpty()) head += u',';
        head += QStringLiteral("c%1 numeric(18,4) = ?, e%1 numeric(18,4) = ?, q%1 numeric(18,4) = ?, "
                               "j%1 numeric(18,4) = ?, p%1 numeric(18,4) = ?, k%1 char(8) character set octets = ?")
                    .arg(i);
        body += QStringLiteral("update spcrkjl set cbj = :c%1, cbje = :e%1, jcsl = :q%1, jcje = :j%1, jccbj = :p%1"
                               " where rdb$db_key = :k%1;\n")
                    .arg(i);
    }
}

void ProductWrites(int n, QString& head, QString& body)
{
    for (int i = 0; i < n; ++i) {
        if (!head.isEmpty()) head += u',';
        head += QStringLiteral("v%1 numeric(18,4) = ?, b%1 numeric(18,4) = ?, i%1 type of column spzl.id = ?").arg(i);
        body += QStringLiteral("update spzl set kcje = :v%1, cbj = :b%1 where id = :i%1;\n").arg(i);
    }
}

// The statement writing `rows` rows and then `products` products. Its text depends on the two
// numbers only, so it is prepared once per attachment and then only executed.
QString CostBlock(int rows, int products)
{
    QString head, body;
    RowWrites(rows, head, body);
    ProductWrites(products, head, body);
    return QStringLiteral("execute block (") + head + QStringLiteral(") as begin\n") + body + QStringLiteral("end");
}

// Writes `rowCount` rows (`row(i, params)` appends row i's parameters) and `productCount` products
// (`product(i, params)`) in blocks of 64, 32, …, 1 writes: a handful of texts, prepared once. The
// last block of rows is the smallest that holds the rest and carries the products as well when
// they fit in a block: filled up with writes of null parameters, which write nothing, it is one
// statement, one round trip on a server, for up to 64 rows and 64 products.
bool RunBlocks(TFbConnection& con, int rowCount, const std::function<void(int, QVariantList&)>& row, int productCount,
               const std::function<void(int, QVariantList&)>& product, QString& error)
{
    constexpr int kLargest = 6;   // 64 writes of each: a statement holds at most 256 table contexts
    thread_local QHash<QPair<int, int>, QString> texts;
    const auto text = [](int rows, int products) -> const QString& {
        QString& t = texts[{rows, products}];
        if (t.isEmpty()) t = CostBlock(rows, products);
        return t;
    };
    // the smallest block that holds `left` writes, at most 64
    const auto blockFor = [](int left) {
        int size = 0;
        while (size < kLargest && (1 << size) < left) ++size;
        return 1 << size;
    };
    const auto fill = [](QVariantList& params, int from, int n, int count, int width,
                         const std::function<void(int, QVariantList&)>& one) {
        for (int i = from; i < from + n; ++i) {
            if (i < count) {
                one(i, params);
            } else {
                for (int k = 0; k < width; ++k) params << QVariant();
            }
        }
    };
    const bool together = productCount <= (1 << kLargest);
    int productsLeft = productCount;
    for (int first = 0; first < rowCount || productsLeft > 0;) {
        int rows = first < rowCount ? blockFor(rowCount - first) : 0;
        const bool last = first + rows >= rowCount;
        int products = 0;
        if (last && together && productsLeft > 0) {
            // the last rows and the products, padded to one size
            products = qMax(rows, blockFor(productsLeft));
            rows = rows ? products : 0;
        }
        if (rows == 0 && products == 0) products = blockFor(productsLeft);   // products on their own
        QVariantList params;
        params.reserve(kRowWidth * rows + kProductWidth * products);
        fill(params, first, rows, rowCount, kRowWidth, row);
        const int productFirst = productCount - productsLeft;
        fill(params, productFirst, products, productCount, kProductWidth, product);
        const QString& sql = text(rows, products);
        if (!con.ExecParams(sql, params)) {
            error = con.LastError() + QStringLiteral(" sql:") + sql.left(300);
            return false;
        }
        first += rows;
        productsLeft = qMax(0, productsLeft - products);
    }
    return true;
}

// Writes the rows whose figures differ and the products' value and cost price. The rows are found
// by their db_key, in the order they were written, many to a block of fixed size whose text stays
// the same: looking each row up by its key columns, or a statement of its own a row, or a block
// compiled anew for every hundred rows, makes a long repost many times slower (with forced writes
// most of all) and costs a round trip a row on a server.
bool WriteCosts(TFbConnection& con, const QVector<TCostRow>& rows, const QHash<QString, TCostState>& states,
                const QHash<QString, TCostProduct>* stored, QString& error)
{
    const auto fx = [](TFixed v) { return QVariant::fromValue(v); };
    QVector<int> changed;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].Differs()) changed << i;
    // In the order of their db_keys byte by byte: the record number's low byte decides first, so
    // rows lying side by side on a page are written far apart. Written one after the other, the
    // rows of a page and its neighbours keep each other's back versions, and with forced writes
    // the engine writes those pages to the disk again and again while the statements run (10,000
    // rows of one product: 10,000 page writes and 1.8 s, against 900 and 0.4 s in this order).
    std::sort(changed.begin(), changed.end(), [&rows](int a, int b) { return rows[a].Key < rows[b].Key; });
    const auto row = [&](int i, QVariantList& params) {
        const TCostRow& r = rows[changed[i]];
        params << fx(r.NewCbj) << fx(r.NewCbje) << fx(r.NewJcsl) << fx(r.NewJcje) << fx(r.NewJccbj) << r.Key;
    };
    QVector<QHash<QString, TCostState>::const_iterator> products;
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (stored) {
            const auto s = stored->find(it.key());
            if (s != stored->end() && s->Kcje == it->V && s->Cbj == it->P) continue;
        }
        products << it;
    }
    const auto product = [&](int i, QVariantList& params) {
        params << fx(products[i]->V) << fx(products[i]->P) << products[i].key();
    };
    return RunBlocks(con, int(changed.size()), row, int(products.size()), product, error);
}

}   // namespace

TCostState OpeningCost(TFixed qcs, const TFixed* qccbj, TFixed jj)
{
    const TFixed p = qccbj ? *qccbj : jj;
    return TCostState{qcs, ValueAt(qcs, p), p};
}

TCostLine CostMove(TCostState& s, TFixed bds, const TFixed* own)
{
    const TFixed zero;
    if (bds == zero) return TCostLine{s.P, zero};   // no quantity, no value
    if (bds > zero) {
        const TFixed n = bds;
        const TFixed m = own ? *own : n * s.P;
        const TFixed u = own ? TFixed::Div(m, n) : s.P;
        const TFixed q = s.Q + n;
        if (s.Q >= zero) {
            s.V += m;
            s.P = TFixed::Div(s.V, q);
        } else {
            // onto negative stock: the cost price is the line's own; what fills the gap is gone
            s.P = u;
            s.V = q > zero ? TFixed::MulDiv(m, q, n) : ValueAt(q, u);
        }
        s.Q = q;
        return TCostLine{u, m};
    }
    const TFixed n = -bds;
    const TFixed q = s.Q - n;
    if (own) {
        const TFixed m = -*own;   // the amount going out
        const TFixed u = TFixed::Div(m, n);
        if (q > zero) {
            s.V -= m;
            s.P = TFixed::Div(s.V, q);
        } else {
            s.V = ValueAt(q, s.P);
        }
        s.Q = q;
        return TCostLine{u, -m};
    }
    const TFixed u = s.P;
    TFixed a;
    if (q > zero) {
        a = TFixed::MulDiv(s.V, n, s.Q);
        s.V -= a;
        s.P = TFixed::Div(s.V, q);
    } else {
        const TFixed v = ValueAt(q, s.P);
        a = s.V - v;
        s.V = v;
    }
    s.Q = q;
    return TCostLine{u, -a};
}

QVector<TFixed> CostShares(TFixed total, const QVector<TFixed>& weights)
{
    QVector<TFixed> shares(weights.size());
    TFixed sum;
    int largest = -1;
    for (int i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        if (largest < 0 || weights[i] > weights[largest]) largest = i;
    }
    if (largest < 0 || sum <= TFixed()) return shares;
    TFixed given;
    for (int i = 0; i < weights.size(); ++i) {
        if (i == largest) continue;
        shares[i] = TFixed::MulDiv(total, weights[i], sum);
        given += shares[i];
    }
    shares[largest] = total - given;
    return shares;
}

void SetCostProgress(std::function<void(int, int)> progress)
{
    gProgress = std::move(progress);
}

bool ComputeCosts(TFbConnection& con, QVector<TCostRow>& rows, QHash<QString, TCostProduct>& products,
                  QString& error)
{
    QVector<QVector<QVariant>> data;
    const QString sql = QStringLiteral("select id, spmc, qcs, qccbj, jj, kcje, cbj from spzl");
    if (!con.Exec(sql, nullptr, &data)) {
        error = con.LastError() + QStringLiteral(" sql:") + sql;
        return false;
    }
    QHash<QString, TCostState> states;
    for (const auto& v : data) {
        TCostProduct p{v[1].toString(), Fx(v[5]), Fx(v[6]), Opening({v[2], v[3], v[4]})};
        states.insert(v[0].toString(), p.State);
        products.insert(v[0].toString(), p);
    }
    rows.clear();
    if (!ReadRows(con, QStringLiteral("spcrkjl r"), {}, rows, error)) return false;
    if (!Replay(rows, states, error)) return false;
    for (auto it = states.begin(); it != states.end(); ++it) {
        auto p = products.find(it.key());
        if (p != products.end()) p->State = *it;
    }
    return true;
}

bool RebuildCosts(TFbConnection& con, QString& error)
{
    QVector<TCostRow> rows;
    QHash<QString, TCostProduct> products;
    if (!ComputeCosts(con, rows, products, error)) return false;
    QHash<QString, TCostState> states;
    for (auto it = products.begin(); it != products.end(); ++it) states.insert(it.key(), it->State);
    // in parts, so that a long history shows how far it got
    constexpr int kPart = 5000;
    const int total = int(rows.size());
    for (int done = 0; done < total; done += kPart) {
        if (gProgress) gProgress(done, total);
        if (!WriteCosts(con, rows.mid(done, kPart), {}, nullptr, error)) return false;
    }
    if (!WriteCosts(con, {}, states, &products, error)) return false;
    if (gProgress) gProgress(total, total);
    return true;
}

TRepostStart RepostStartInBlock(const QString& productsSql)
{
    TRepostStart s;
    s.Select = RepostStartSql(productsSql, QStringLiteral(":ywrq"), QStringLiteral(":shxh"));
    const QStringList columns = QString::fromLatin1(kRowColumns).split(QStringLiteral(", "));
    for (int i = 0; i <= columns.size(); ++i) {
        const QString name = QStringLiteral("r") + QString::number(i);
        const QString column = columns.value(i).mid(2);
        s.Returns += QStringLiteral(", ") + name +
                     (i == columns.size()            ? QStringLiteral(" integer")
                      : column == u"rdb$db_key"      ? QStringLiteral(" char(8) character set octets")
                                                     : QStringLiteral(" type of column spcrkjl.") + column);
        s.Into += (i ? QStringLiteral(", :") : QStringLiteral(":")) + name;
    }
    return s;
}

bool RepostCost(TFbConnection& con, const QString& productsSql, const QString& lsh, const QDate& ywrq,
                qint64 shxh, QString& error, const QVector<QVector<QVariant>>* firstRead)
{
    const auto query = [&](const QString& sql, const QVariantList& params, QVector<QVector<QVariant>>& data) {
        if (con.Query(sql, params, &data)) return true;
        error = con.LastError() + QStringLiteral(" sql:") + sql;
        return false;
    };
    const TCostKey place{ywrq, shxh};
    QVector<QPair<QString, TCostKey>> work;   // products still to read, from their place
    QMap<QString, TCostKey> start;            // each product's rows are costed again from here
    QHash<QString, TCostState> states;
    QVector<TCostRow> rows;

    // the voucher's products: the rows of the last voucher before the place, the rows from the place
    // on and their opening state, read in one statement (or already, with the posting's writes)
    QVector<QVector<QVariant>> data;
    if (!firstRead) {
        const QString sql = RepostStartSql(productsSql, QStringLiteral("?"), QStringLiteral("?"));
        if (!query(sql, {ywrq, ywrq, shxh, ywrq, ywrq, shxh, lsh, lsh, ywrq, lsh}, data)) return false;
        firstRead = &data;
    }
    QVector<TCostRow> prior;
    QVector<QVector<QVariant>> openings;
    TakeRepostStart(*firstRead, prior, rows, openings);
    data.clear();
    QHash<QString, const TCostRow*> lastRow;
    for (const TCostRow& r : std::as_const(prior)) {
        const TCostRow*& l = lastRow[r.Spid];
        if (!l || RowBefore(*l, r)) l = &r;
    }
    QSet<QString> fromOpening;
    for (const auto& v : std::as_const(openings)) {
        const QString spid = v[0].toString();
        const TCostRow* l = lastRow.value(spid);
        if (!l) {
            states.insert(spid, Opening({v[1], v[2], v[3]}));
        } else if (l->Costed) {
            states.insert(spid, TCostState{l->Jcsl, l->Jcje, l->Jccbj});
        } else {
            fromOpening.insert(spid);   // nothing costed before: read again from the beginning
            continue;
        }
        start.insert(spid, place);
    }
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const TCostRow& r) {
                                  return !start.contains(r.Spid) || (r.Ywrq == ywrq && r.Shxh < shxh);
                              }),
               rows.end());
    for (const QString& spid : std::as_const(fromOpening)) work.append({spid, TCostKey{QDate(1, 1, 1), 0}});

    // one product at a time: those that splits from the place on share value with
    const QString before = QStringLiteral(
        "select first 1 ywrq, shxh from spcrkjl where spid = ? and (ywrq < ? or (ywrq = ? and shxh < ?))"
        " order by spid desc, ywrq desc, shxh desc");
    const QString last = QStringLiteral("spcrkjl r where r.spid = ? and r.ywrq = ? and r.shxh = ?");
    const QString opening = QStringLiteral("select qcs, qccbj, jj from spzl where id = ?");
    const QString later = QStringLiteral("spcrkjl r where r.spid = ? and r.ywrq >= ?");
    const QString split = QStringLiteral("select distinct spid from spcrkjl where djlsh = ? and djlx = ") +
                          QString::number(kDjlxSangPinCaiZhuang);
    QSet<QString> splits;
    int scanned = 0;
    for (;;) {
        for (; scanned < rows.size(); ++scanned) {
            const TCostRow& r = rows[scanned];
            if (r.Djlx != kDjlxSangPinCaiZhuang || splits.contains(r.Djlsh)) continue;
            splits.insert(r.Djlsh);
            if (!query(split, {r.Djlsh}, data)) return false;
            for (const auto& v : data) work.append({v[0].toString(), TCostKey{r.Ywrq, r.Shxh}});
        }
        if (work.isEmpty()) break;
        const auto [spid, wanted] = work.takeLast();
        TCostKey key = wanted;
        const auto known = start.find(spid);
        if (known != start.end()) {
            if (!(key < *known)) continue;
            rows.erase(
                std::remove_if(rows.begin(), rows.end(), [&](const TCostRow& r) { return r.Spid == spid; }),
                rows.end());
            scanned = 0;
        }
        prior.clear();
        if (!query(before, {spid, key.Ywrq, key.Ywrq, key.Shxh}, data) ||
            (!data.isEmpty() && !ReadRows(con, last, {spid, data[0][0], data[0][1]}, prior, error)))
            return false;
        const auto end = std::max_element(prior.begin(), prior.end(), RowBefore);
        if (end != prior.end() && end->Costed) {
            states.insert(spid, TCostState{end->Jcsl, end->Jcje, end->Jccbj});
        } else {
            if (end != prior.end()) key = TCostKey{QDate(1, 1, 1), 0};
            if (!query(opening, {spid}, data)) return false;
            states.insert(spid, data.isEmpty() ? TCostState{} : Opening(data[0]));
        }
        start[spid] = key;
        const int first = int(rows.size());
        if (!ReadRows(con, later, {spid, key.Ywrq}, rows, error)) return false;
        rows.erase(
            std::remove_if(rows.begin() + first, rows.end(),
                           [&key](const TCostRow& r) { return r.Ywrq == key.Ywrq && r.Shxh < key.Shxh; }),
            rows.end());
    }
    if (!Replay(rows, states, error)) return false;
    return WriteCosts(con, rows, states, nullptr, error);
}

bool RepostProductCosts(TFbConnection& con, const QString& spid, QString& error)
{
    // from before the first row of all
    return RepostCost(con, QStringLiteral("select id as spid from spzl where id = ?"), spid, QDate(1, 1, 1),
                      0, error);
}

namespace {
const QString kRepostMarker = QStringLiteral("||C|B|C|S||");
}

QString RepostProductCostsSql(const QString& spid)
{
    return kRepostMarker + spid;
}

bool IsRepostProductCostsSql(const QString& sql, QString& spid)
{
    if (!sql.startsWith(kRepostMarker)) return false;
    spid = sql.mid(kRepostMarker.size());
    return true;
}
