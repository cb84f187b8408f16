/*
 * Checks an account set's stored totals against what its audited vouchers imply, and rebuilds
 * them. CheckLedger runs TChecker inside a snapshot: each check is one query that unions the
 * stored side with the derived side, groups by key and returns only the groups that disagree, and
 * each such group becomes a TLedgerProblem. A failed query marks the report failed and the later
 * checks still run, while an exception ends the run. RepairLedger, inside its own snapshot,
 * rewrites the stock record, recomputes product stock, partner balances and settled amounts from
 * it, then rebuilds the costs, and commits only when every step succeeded.
 */
#include "data/LedgerCheck.h"

#include "data/Cost.h"
#include "data/TransactionGuard.h"

#include "data/FbConnection.h"
#include "core/Fixed.h"
#include "core/SqlText.h"

#include <QDate>

#include <exception>
#include <iterator>

namespace {

using TRows = QVector<QVector<QVariant>>;

// NUMERIC columns arrive as TFixed, counts as integers, empty sums as null.
TFixed Fx(const QVariant& v)
{
    // An invalid or null variant, such as a sum over no rows, gives a default TFixed, which the
    // checks treat as zero.
    if (!v.isValid() || v.isNull()) return TFixed();
    if (v.userType() == qMetaTypeId<TFixed>()) return v.value<TFixed>();
    // Integer columns, such as the row counts, are converted from whole numbers.
    return TFixed::FromInt(v.toLongLong());
}

QString Num(const TFixed& v)
{
    return v.ToSql();
}

QString KindName(int djlx)
{
    static const char16_t* names[] = {u"采购入库单", u"采购退货出库单", u"支出单", u"销售出库单", u"销售退货入库单",
                                      u"收入单", u"商品入库单", u"商品出库单", u"仓库盘点单", u"商品拆装单"};
    // djlx 1 to 10 index the table at djlx - 1, so 4 gives 销售出库单. Any other value, including the 0
    // that a null gives through toInt, is named by its number.
    if (djlx >= 1 && djlx <= 10) return QString::fromUtf16(names[djlx - 1]);
    return QStringLiteral("类型 %1 的单据").arg(djlx);
}

// "销售出库单 XSD-1（流水号 2026…）"; without a number only the kind and the serial.
QString VoucherLabel(const QString& kind, const QString& djbh, const QString& lsh)
{
    if (djbh.isEmpty()) return kind + QStringLiteral("（流水号 ") + lsh + QStringLiteral("）");
    return kind + u' ' + djbh + QStringLiteral("（流水号 ") + lsh + QStringLiteral("）");
}

class TChecker {
public:
    explicit TChecker(TFbConnection& con) : fCon(con) {}

    void Run()
    {
        // The two stock checks run first, so `sound` reflects only their problems and failures.
        // Problems that the partner, settlement and state checks add later do not stop Costs.
        StockRecords();
        ProductStock();
        // costs are judged on a sound stock record only
        const bool sound = Report.Problems.isEmpty() && !Report.Failed;
        PartnerBalances();
        // Sales side: receipt lines in skdcb name the settled voucher through xsdlsh and count
        // skje, and kind 5 settles with the opposite sign.
        Settled(Side{"xsdzb", "skdzb", "skdcb", "xsdlsh", "skje", 5, u"收款单"});
        Settled(Side{"cgdzb", "fkdzb", "fkdcb", "cgdlsh", "fkje", 2, u"付款单"});
        VoucherStates();
        // Cost problems are reported only over a stock record that passed both stock checks.
        if (sound) Costs();
    }

    TLedgerReport Report;

private:
    struct Side {
        const char* main;       // settled vouchers
        const char* payMain;    // receipts / payments
        const char* payLines;
        const char* refColumn;  // line column naming the settled voucher
        const char* amount;     // line amount
        int returnKind;         // kind settled with the opposite sign
        const char16_t* payName;
    };

    bool Query(const QString& sql, const QString& what, TRows& rows)
    {
        QVector<TFieldDef> fields;
        rows.clear();
        // On failure the error is appended on a new line, so several failed checks all stay in
        // Error, and the caller receives empty rows.
        if (fCon.Exec(sql, &fields, &rows)) return true;
        Report.Failed = true;
        if (!Report.Error.isEmpty()) Report.Error += u'\n';
        Report.Error += QStringLiteral("检查%1时查询失败：").arg(what) + fCon.LastError();
        return false;
    }

    void Add(const QString& what, const QString& key, const QString& text)
    {
        // A problem without amounts leaves Object and the three amount texts empty.
        Report.Problems.append(TLedgerProblem{what, key, text, {}, {}, {}, {}});
    }
    // A problem with amounts: `object` stores `stored` where the audited vouchers say `expected`.
    void Add(const QString& what, const QString& key, const QString& text, const QString& object, const TFixed& stored,
             const TFixed& expected)
    {
        // The difference is stored − expected: stored 10 and expected 12 give -2.
        Report.Problems.append(
            TLedgerProblem{what, key, text, object, Num(stored), Num(expected), Num(stored - expected)});
    }

    // Each line of an audited voucher that moves stock has one stock record row with its signed
    // quantity (a purchase's row its amount as cost); nothing else has rows. Compared per voucher, product and kind, as the posting
    // engine removes them.
    void StockRecords()
    {
        // Each voucher line contributes en = 1 and its signed quantity, and each spcrkjl row
        // contributes rn = 1 and its bds. Grouping by voucher, product and kind puts both sides in
        // one row, and having keeps only the groups whose count, quantity or cost differ. Kinds 7
        // to 10 are literals that match the djlx of the record rows. Only purchases, kinds 1 and
        // 2, carry a cost on both sides. A line without a record gives en 1 and rn 0, and a stray
        // record gives the reverse.
        const QString sql = QStringLiteral(
            "select djlsh, spid, djlx, max(djbh), sum(en), sum(ebds), sum(rn), sum(rbds), sum(ecb), sum(rcb) from ("
            " select z.lsh as djlsh, c.spid, z.djlx, z.djbh, cast(1 as integer) as en,"
            "  cast(iif(z.djlx = 4, -c.sl, c.sl) as numeric(18,4)) as ebds,"
            "  cast(0 as integer) as rn, cast(0 as numeric(18,4)) as rbds,"
            "  cast(0 as numeric(18,4)) as ecb, cast(0 as numeric(18,4)) as rcb"
            " from xsdcb c join xsdzb z on z.lsh = c.lsh where z.ysh = 1 and z.djlx in (4, 5)"
            " union all"
            " select z.lsh, c.spid, z.djlx, z.djbh, 1, iif(z.djlx = 2, -c.sl, c.sl), 0, 0, iif(z.djlx = 2, -c.je, c.je), 0"
            " from cgdcb c join cgdzb z on z.lsh = c.lsh where z.ysh = 1 and z.djlx in (1, 2)"
            " union all"
            " select z.lsh, c.spid, 7, z.djbh, 1, c.sl, 0, 0, 0, 0"
            " from sprkdcb c join sprkdzb z on z.lsh = c.lsh where z.ysh = 1"
            " union all"
            " select z.lsh, c.spid, 8, z.djbh, 1, -c.sl, 0, 0, 0, 0"
            " from spckdcb c join spckdzb z on z.lsh = c.lsh where z.ysh = 1"
            " union all"
            " select z.lsh, c.spid, 9, z.djbh, 1, c.sysl, 0, 0, 0, 0"
            " from ckpddcb c join ckpddzb z on z.lsh = c.lsh where z.ysh = 1"
            " union all"
            " select z.lsh, c.spid, 10, z.djbh, 1, iif(c.lx = 1, c.sl, -c.sl), 0, 0, 0, 0"
            " from spczdcb c join spczdzb z on z.lsh = c.lsh where z.ysh = 1 and c.lx in (1, 2)"
            " union all"
            " select djlsh, spid, djlx, djbh, 0, 0, 1, bds, 0, iif(djlx in (1, 2), coalesce(cbje, 0), 0) from spcrkjl"
            ") x group by djlsh, spid, djlx"
            " having sum(en) <> sum(rn) or sum(ebds) <> sum(rbds) or sum(ecb) <> sum(rcb)"
            " order by djlsh, spid, djlx");
        TRows rows;
        if (!Query(sql, QStringLiteral("出入库记录"), rows)) return;
        for (const auto& r : rows) {
            const QString lsh = r[0].toString(), spid = r[1].toString();
            const qint64 wantN = r[4].toLongLong(), haveN = r[6].toLongLong();
            const TFixed want = Fx(r[5]), have = Fx(r[7]);
            // A null kind can only come from a record row, because every voucher branch sets djlx.
            const QString kind = r[2].isNull() ? QStringLiteral("无类型单据") : KindName(r[2].toInt());
            // When the counts and quantities match, only a cost difference is left, and it is
            // reported under its own problem kind.
            if (wantN == haveN && want == have) {
                // a purchase's own amount is the cost its record brings
                const TFixed wantCost = Fx(r[8]), haveCost = Fx(r[9]);
                if (wantCost == haveCost) continue;
                const QString label = VoucherLabel(kind, r[3].toString(), lsh) + QStringLiteral(" 商品 ") + spid;
                Add(QStringLiteral("出入库成本"), lsh + u'/' + spid,
                    label + QStringLiteral("：出入库记录的成本金额应为单据金额 %1，实为 %2").arg(Num(wantCost), Num(haveCost)),
                    label, haveCost, wantCost);
                continue;
            }
            // Here the count or the quantity differs; the amounts compare the record's quantity
            // with the voucher's.
            Add(QStringLiteral("出入库记录"), lsh + u'/' + spid,
                VoucherLabel(kind, r[3].toString(), lsh) + QStringLiteral("商品 ") + spid
                    + QStringLiteral("：应有出入库记录 %1 条、变动数 %2，实有 %3 条、变动数 %4")
                          .arg(wantN).arg(Num(want)).arg(haveN).arg(Num(have)),
                VoucherLabel(kind, r[3].toString(), lsh) + QStringLiteral(" 商品 ") + spid, have, want);
        }
    }

    // kcs - qcs of every product equals the sum of its stock record.
    void ProductStock()
    {
        // Each product contributes nz = 1, kcs and qcs, with a null qcs taken as 0, and each
        // record row contributes nr = 1 and its bds. nz = 0 marks records of a product that is
        // missing from spzl. Example: qcs 5, records +10 and -3, and kcs 13 give 13 - 5 ≠ 7, so
        // the product is reported with 12 expected.
        const QString sql = QStringLiteral(
            "select id, max(spmc), sum(nz), sum(kcs), sum(qcs), sum(nr), sum(bds) from ("
            " select id, spmc, cast(1 as integer) as nz, kcs, cast(coalesce(qcs, 0) as numeric(18,4)) as qcs,"
            "  cast(0 as integer) as nr, cast(0 as numeric(18,4)) as bds from spzl"
            " union all"
            " select spid, null, 0, 0, 0, 1, bds from spcrkjl"
            ") x group by id"
            " having sum(nz) = 0 or sum(kcs) - sum(qcs) <> sum(bds)"
            " order by id");
        TRows rows;
        if (!Query(sql, QStringLiteral("商品库存"), rows)) return;
        for (const auto& r : rows) {
            const QString id = r[0].toString();
            const TFixed kcs = Fx(r[3]), qcs = Fx(r[4]), bds = Fx(r[6]);
            if (r[2].toLongLong() == 0) {
                Add(QStringLiteral("商品库存"), id,
                    QStringLiteral("商品资料中没有商品 %1，出入库记录中却有它的 %2 条记录，变动数合计 %3")
                        .arg(id, QString::number(r[5].toLongLong()), Num(bds)));
            } else if (kcs - qcs != bds) {
                Add(QStringLiteral("商品库存"), id,
                    QStringLiteral("商品 %1（%2）：库存数应为 %3（期初数 %4 加出入库变动 %5），实为 %6")
                        .arg(id, r[1].toString(), Num(qcs + bds), Num(qcs), Num(bds), Num(kcs)),
                    QStringLiteral("商品 %1（%2）").arg(id, r[1].toString()), kcs, qcs + bds);
            }
        }
    }

    // ysye - qcys and yfye - qcyf of every partner equal what his audited vouchers, receipts
    // and payments added; returns counted negative.
    void PartnerBalances()
    {
        // Receivable: sales of kinds 4, 5 and 6, with kind 5 negated, minus the dzje of audited
        // receipts. Payable: purchases of kinds 1, 2 and 3, with kind 2 negated, minus the dzje of
        // audited payments. nys and nyf count the documents on each side. Documents with a null or
        // unknown wldwid form groups with nz = 0.
        const QString sql = QStringLiteral(
            "select id, max(dwmc), sum(nz), sum(ysye), sum(qcys), sum(ys), sum(nys),"
            " sum(yfye), sum(qcyf), sum(yf), sum(nyf) from ("
            " select id, dwmc, cast(1 as integer) as nz, ysye, cast(coalesce(qcys, 0) as numeric(18,4)) as qcys,"
            "  cast(0 as numeric(18,4)) as ys, cast(0 as integer) as nys,"
            "  yfye, cast(coalesce(qcyf, 0) as numeric(18,4)) as qcyf,"
            "  cast(0 as numeric(18,4)) as yf, cast(0 as integer) as nyf from wldwzl"
            " union all"
            " select wldwid, null, 0, 0, 0, iif(djlx = 5, -djje, djje), 1, 0, 0, 0, 0"
            " from xsdzb where ysh = 1 and djlx in (4, 5, 6)"
            " union all"
            " select wldwid, null, 0, 0, 0, -dzje, 1, 0, 0, 0, 0 from skdzb where ysh = 1"
            " union all"
            " select wldwid, null, 0, 0, 0, 0, 0, 0, 0, iif(djlx = 2, -djje, djje), 1"
            " from cgdzb where ysh = 1 and djlx in (1, 2, 3)"
            " union all"
            " select wldwid, null, 0, 0, 0, 0, 0, 0, 0, -dzje, 1 from fkdzb where ysh = 1"
            ") x group by id"
            " having sum(nz) = 0 or sum(ysye) - sum(qcys) <> sum(ys) or sum(yfye) - sum(qcyf) <> sum(yf)"
            " order by id");
        TRows rows;
        if (!Query(sql, QStringLiteral("往来余额"), rows)) return;
        for (const auto& r : rows) {
            const QString id = r[0].toString();
            const bool known = r[2].toLongLong() != 0;
            struct {
                const char16_t* what;
                const char16_t* name;
                int col;
            } const sides[] = {{u"应收余额", u"应收", 3}, {u"应付余额", u"应付", 7}};
            for (const auto& s : sides) {
                const TFixed bal = Fx(r[s.col]), qc = Fx(r[s.col + 1]), moved = Fx(r[s.col + 2]);
                const qint64 n = r[s.col + 3].toLongLong();
                const QString what = QString::fromUtf16(s.what), name = QString::fromUtf16(s.name);
                // An unknown partner is reported only on a side that has documents, so a missing
                // partner with sales alone gives no payable problem.
                if (!known && n > 0) {
                    const QString who = r[0].isNull() || id.isEmpty() ? QStringLiteral("未指定往来单位")
                                                                      : QStringLiteral("往来单位资料中没有 ") + id;
                    Add(what, id,
                        who + QStringLiteral("，却有 %1 张已审核的%2单据，合计 %3").arg(n).arg(name, Num(moved)));
                } else if (known && bal - qc != moved) {
                    Add(what, id,
                        QStringLiteral("往来单位 %1（%2）：%3余额应为 %4（期初 %5 加已审核单据 %6），实为 %7")
                            .arg(id, r[1].toString(), name, Num(qc + moved), Num(qc), Num(moved), Num(bal)),
                        QStringLiteral("往来单位 %1（%2）").arg(id, r[1].toString()), bal, qc + moved);
                }
            }
        }
    }

    // yjje of every receivable (payable) voucher is what the audited receipt (payment) lines
    // naming it settled, and lies between 0 and djje (djje to 0 for a negative amount).
    void Settled(const Side& s)
    {
        // %1 to %5 are the Side's tables and columns, and %6 is its return kind. Each voucher
        // contributes nz = 1, djje and yjje, and each audited payment line naming it contributes
        // nk = 1 and its amount. Lines that name a nonexistent lsh group with nz = 0. minvalue and
        // maxvalue bound yjje between 0 and djje, whatever the sign of djje.
        const QString sql = QStringLiteral(
            "select lsh, max(djbh), max(djlx), sum(nz), sum(djje), sum(yjje), sum(je), sum(nk) from ("
            " select lsh, djbh, djlx, cast(1 as integer) as nz, djje, yjje,"
            "  cast(0 as numeric(18,4)) as je, cast(0 as integer) as nk from %1"
            " union all"
            " select c.%4, null, null, 0, 0, 0, c.%5, 1 from %3 c join %2 k on k.lsh = c.lsh where k.ysh = 1"
            ") x group by lsh"
            " having sum(nz) = 0 or sum(yjje) <> iif(max(djlx) = %6, -sum(je), sum(je))"
            " or sum(yjje) < minvalue(sum(djje), 0) or sum(yjje) > maxvalue(sum(djje), 0)"
            " order by lsh")
                                .arg(QLatin1String(s.main), QLatin1String(s.payMain), QLatin1String(s.payLines),
                                     QLatin1String(s.refColumn), QLatin1String(s.amount))
                                .arg(s.returnKind);
        TRows rows;
        if (!Query(sql, QStringLiteral("已结金额"), rows)) return;
        const QString payName = QString::fromUtf16(s.payName);
        for (const auto& r : rows) {
            const QString lsh = r[0].toString();
            const TFixed djje = Fx(r[4]), yjje = Fx(r[5]), paid = Fx(r[6]);
            // The lines settle a voucher that does not exist; they are reported once, with their
            // count and sum.
            if (r[3].toLongLong() == 0) {
                Add(QStringLiteral("已结金额"), lsh,
                    QStringLiteral("%1 张已审核%2的明细结算不存在的单据（流水号 %3），合计 %4")
                        .arg(r[7].toLongLong()).arg(payName, lsh, Num(paid)));
                continue;
            }
            const int djlx = r[2].toInt();
            const QString label = VoucherLabel(KindName(djlx), r[1].toString(), lsh);
            // A return voucher's yjje is the negated sum paid: 30 paid on the return kind expects
            // yjje -30.
            const TFixed want = djlx == s.returnKind ? -paid : paid;
            if (yjje != want)
                Add(QStringLiteral("已结金额"), lsh,
                    label + QStringLiteral("：已结金额应为 %1（%2 条已审核%3明细），实为 %4")
                                .arg(Num(want)).arg(r[7].toLongLong()).arg(payName, Num(yjje)),
                    label, yjje, want);
            // between 0 and the amount, which may be negative (lines with a negative quantity or price)
            const bool negative = djje < TFixed();
            // This is checked apart from the sum, so one voucher can give both problems. For djje
            // -50 the range is -50 to 0, so -60 and 10 both fail; for djje 50 it is 0 to 50.
            if (yjje < (negative ? djje : TFixed()) || yjje > (negative ? TFixed() : djje)) {
                const QString range = negative ? QStringLiteral("单据金额 %1 到 0").arg(Num(djje))
                                               : QStringLiteral("0 到单据金额 %1").arg(Num(djje));
                Add(QStringLiteral("已结金额范围"), lsh,
                    label + QStringLiteral("：已结金额 %1 不在 %2 之间").arg(Num(yjje), range));
                // Object is set afterwards because this problem carries no amounts; the state
                // checks below do the same.
                Report.Problems.last().Object = label;
            }
        }
    }

    // No audited voucher is voided; the receivable and payable tables hold only their kinds.
    void VoucherStates()
    {
        struct {
            const char* table;
            const char16_t* name;   // null: the kind comes from djlx
            const char* kinds;      // allowed djlx, or null
        } const tables[] = {
            {"xsdzb", nullptr, "4, 5, 6"}, {"cgdzb", nullptr, "1, 2, 3"}, {"skdzb", u"收款单", nullptr},
            {"fkdzb", u"付款单", nullptr}, {"sprkdzb", u"商品入库单", nullptr}, {"spckdzb", u"商品出库单", nullptr},
            {"ckpddzb", u"仓库盘点单", nullptr}, {"spczdzb", u"商品拆装单", nullptr},
        };
        // Each branch tags its rows with the table's index i, which maps them back to tables[].
        // Tables that have kinds also return rows whose djlx lies outside those kinds.
        QStringList parts;
        for (int i = 0; i < int(std::size(tables)); ++i) {
            const auto& t = tables[i];
            const QString table = QLatin1String(t.table);
            if (t.kinds)
                parts << QStringLiteral("select %1, lsh, djbh, djlx, ysh, yx from %2"
                                        " where (ysh = 1 and yx = 0) or djlx not in (%3)")
                             .arg(i).arg(table, QLatin1String(t.kinds));
            else
                parts << QStringLiteral("select %1, lsh, djbh, 0, ysh, yx from %2 where ysh = 1 and yx = 0")
                             .arg(i).arg(table);
        }
        TRows rows;
        // Ordered by table index, then serial.
        if (!Query(parts.join(QStringLiteral(" union all ")) + QStringLiteral(" order by 1, 2"),
                   QStringLiteral("单据状态"), rows))
            return;
        for (const auto& r : rows) {
            const auto& t = tables[r[0].toInt()];
            const QString lsh = r[1].toString();
            const int djlx = r[3].toInt();
            const QString kind = t.name ? QString::fromUtf16(t.name) : KindName(djlx);
            const QString label = VoucherLabel(kind, r[2].toString(), lsh);
            // The split on ", " matches the format of the kinds strings. One row can be both a
            // wrong kind and audited-but-voided, and each is reported on its own.
            if (t.kinds && !QString::fromLatin1(t.kinds).split(QStringLiteral(", ")).contains(QString::number(djlx)))
            {
                Add(QStringLiteral("单据类型"), lsh,
                    label + QStringLiteral("记在 %1 中，此表不存放这类单据").arg(QLatin1String(t.table)));
                Report.Problems.last().Object = label;
            }
            if (r[4].toInt() == 1 && r[5].toInt() == 0) {
                Add(QStringLiteral("单据状态"), lsh, label + QStringLiteral("已审核，却已作废"));
                Report.Problems.last().Object = label;
            }
        }
    }

    // Every product's value and cost price and every stock record row's cost as a fresh
    // computation over the record gives them.
    void Costs()
    {
        QVector<TCostRow> rows;
        QHash<QString, TCostProduct> products;
        QString error;
        // A failure is recorded like a failed query and adds no cost problems.
        if (!ComputeCosts(fCon, rows, products, error)) {
            Report.Failed = true;
            if (!Report.Error.isEmpty()) Report.Error += u'\n';
            Report.Error += QStringLiteral("检查成本时失败：") + error;
            return;
        }
        for (const TCostRow& r : rows) {
            // Only rows whose stored and recomputed cost differ are reported. A row that was not
            // Costed shows 空 for its stored values.
            if (!r.Differs()) continue;
            const QString label = VoucherLabel(KindName(r.Djlx), r.Djbh, r.Djlsh) + QStringLiteral(" 商品 ") + r.Spid;
            const QString text =
                label + QStringLiteral("：成本价应为 %1、成本金额 %2、结存金额 %3，实为 %4、%5、%6")
                            .arg(Num(r.NewCbj), Num(r.NewCbje), Num(r.NewJcje), r.Costed ? Num(r.Cbj) : QStringLiteral("空"),
                                 r.Costed ? Num(r.Cbje) : QStringLiteral("空"), r.Costed ? Num(r.Jcje) : QStringLiteral("空"));
            Add(QStringLiteral("出入库成本"), r.Djlsh + u'/' + r.Spid, text, label, r.Cbje, r.NewCbje);
        }
        // Products are reported in id order, since the hash keeps none.
        QStringList ids = products.keys();
        ids.sort();
        for (const QString& id : std::as_const(ids)) {
            const TCostProduct& p = products[id];
            if (p.Kcje == p.State.V && p.Cbj == p.State.P) continue;
            const QString label = QStringLiteral("商品 %1（%2）").arg(id, p.Spmc);
            Add(QStringLiteral("商品成本"), id,
                label + QStringLiteral("：库存金额应为 %1、成本价 %2，实为 %3、%4")
                            .arg(Num(p.State.V), Num(p.State.P), Num(p.Kcje), Num(p.Cbj)),
                label, p.Kcje, p.State.V);
        }
    }

    TFbConnection& fCon;
};

} // namespace

// One line per problem, then the failure when there is one; an empty report gives an empty string.
QString TLedgerReport::Text() const
{
    QStringList lines;
    for (const auto& p : Problems) lines << p.What + u' ' + p.Key + QStringLiteral("：") + p.Text;
    if (Failed) lines << QStringLiteral("检查未完成：") + Error;
    return lines.join(u'\n');
}

TLedgerReport CheckLedger(TFbConnection& con)
{
    // one view of the books for every query, whatever other computers post meanwhile (nothing is
    // written: the guard rolls it back)
    TTransactionGuard tr(con);
    // When the caller already has a transaction open, the checks run inside it instead of a new
    // snapshot.
    if (!con.InTransaction()) tr.Begin(TFbConnection::TIsolation::Snapshot);
    TChecker c(con);
    try {
        c.Run();
    } catch (const std::exception& e) {
        // a sum beyond the range of the amounts
        c.Report.Failed = true;
        if (!c.Report.Error.isEmpty()) c.Report.Error += u'\n';
        c.Report.Error += QString::fromLocal8Bit(e.what());
    }
    // The report keeps the problems found before any exception.
    return c.Report;
}

namespace {

// The operator's words for a failed repair statement; the engine's own text is for the log.
QString RepairFailure(const QString& step, const TDbError& e)
{
    static const qint64 overflowCodes[] = {335544321, 335544779, 335544916};   // arithmetic, integer, numeric overflow
    for (const qint64 code : overflowCodes)
        if (e.Codes.contains(code))
            return step + QStringLiteral("时失败：合计超出了数值能记录的范围，请检查数量或金额特别大的单据。");
    // Overflow codes are tested first, so an error that carries both an overflow code and a
    // conflict is worded as an overflow.
    if (e.Kind == TDbErrorKind::Conflict)
        return step + QStringLiteral("时失败：其他电脑正在修改同一批数据，请稍后再试。");
    return step + QStringLiteral("时写入数据库失败。");
}

// The stock record rows of the audited sales and purchase lines, as the posting engine writes
// them: the amount is quantity × price in the exact type, not in SQL (whose product of two
// NUMERIC(18,4) overflows from about 92 billion on).
bool TradeRecords(TFbConnection& con, QStringList& sqls, QString& error)
{
    struct {
        const char* main;
        const char* lines;
        int outKind;        // djlx whose stock goes down
        const char* kinds;
    } const sides[] = {{"xsdzb", "xsdcb", 4, "4, 5"}, {"cgdzb", "cgdcb", 2, "1, 2"}};
    for (const auto& side : sides) {
        // Lines are read in voucher and line order, so the inserts follow the vouchers.
        const QString sql =
            QStringLiteral("select c.spid, z.lsh, z.djbh, z.ywrq, z.djlx, c.sl, c.dj, z.jsrid, z.wldwid, c.xh,"
                           " coalesce(z.shxh, 0), c.je from %1 c"
                           " join %2 z on z.lsh = c.lsh where z.ysh = 1 and z.djlx in (%3) order by z.lsh, c.xh")
                .arg(QLatin1String(side.lines), QLatin1String(side.main), QLatin1String(side.kinds));
        TRows rows;
        if (!con.Exec(sql, nullptr, &rows)) return false;
        for (const auto& r : rows) {
            const int djlx = r[4].toInt();
            const TFixed sl = Fx(r[5]), dj = Fx(r[6]);
            // The outgoing kind's quantity is negated: an outgoing line of 3 at 2.5 gives bds -3
            // and je -7.5.
            const TFixed bds = djlx == side.outKind ? -sl : sl;
            TFixed je;
            try {
                // An exception from this product is caught so the message can name the voucher and
                // the product instead of failing without them.
                je = bds * dj;
            } catch (const std::exception&) {
                error = VoucherLabel(KindName(djlx), r[2].toString(), r[1].toString()) + QStringLiteral("商品 ") +
                        r[0].toString() +
                        QStringLiteral("：数量 %1 乘单价 %2 超出了金额能记录的范围，请先改正这张单据。").arg(Num(sl), Num(dj));
                return false;
            }
            const QDate ywrq = r[3].toDate();
            const TFixed own = djlx == side.outKind ? -Fx(r[11]) : Fx(r[11]);
            // Dates are written as yyyy-M-d and as null when invalid. cbje is the line's own je
            // with the sign of bds, and StockRecords compares it only for kinds 1 and 2.
            sqls << QStringLiteral("insert into spcrkjl(spid, djlsh, djbh, ywrq, djlx, bds, dj, je, jsrid, wldwid, xh, lx, "
                                   "shxh, cbje) values (") +
                        QStringList{QuotedStr(r[0].toString()), QuotedStr(r[1].toString()), QuotedStr(r[2].toString()),
                                    ywrq.isValid() ? QuotedStr(ywrq.toString(QStringLiteral("yyyy-M-d"))) : QStringLiteral("null"),
                                    QString::number(djlx), Num(bds), Num(dj), Num(je),
                                    r[7].isNull() ? QStringLiteral("null") : QuotedStr(r[7].toString()),
                                    r[8].isNull() ? QStringLiteral("null") : QuotedStr(r[8].toString()),
                                    QString::number(r[9].toInt()), QStringLiteral("0"), QString::number(r[10].toLongLong()),
                                    Num(own)}
                            .join(u',') +
                        u')';
        }
    }
    return true;
}

} // namespace

bool RebuildStockRecords(TFbConnection& con, QString& error, QString* detail)
{
    // failed turns the connection's last database error into the operator's message and, when
    // asked, puts the engine's raw text in detail.
    auto failed = [&](const QString& step) {
        error = RepairFailure(step, con.LastDbError());
        if (detail) *detail = con.LastError();
        return false;
    };
    const QString recordStep = QStringLiteral("重建出入库记录");
    // the stock record of every audited warehouse line, as the posting engine writes it
    const QString record =
        QStringLiteral("insert into spcrkjl(spid, djlsh, djbh, ywrq, djlx, bds, dj, je, jsrid, wldwid, xh, lx, shxh, ftj) ");
    // The delete comes first, so the record is rebuilt from empty. The warehouse kinds 7 to 10 are
    // written in SQL with dj and je 0. Only kind 10 stores a price, the product's jj, in ftj.
    const QStringList records{
        QStringLiteral("delete from spcrkjl"),
        record + QStringLiteral("select c.spid, z.lsh, z.djbh, z.ywrq, 7, c.sl, 0, 0, z.jsrid, null, c.xh, 0,"
                                " coalesce(z.shxh, 0), 0 from sprkdcb c join sprkdzb z on z.lsh = c.lsh where z.ysh = 1"),
        record + QStringLiteral("select c.spid, z.lsh, z.djbh, z.ywrq, 8, -c.sl, 0, 0, z.jsrid, null, c.xh, 0,"
                                " coalesce(z.shxh, 0), 0 from spckdcb c join spckdzb z on z.lsh = c.lsh where z.ysh = 1"),
        record + QStringLiteral("select c.spid, z.lsh, z.djbh, z.ywrq, 9, c.sysl, 0, 0, z.jsrid, null, c.xh, 0,"
                                " coalesce(z.shxh, 0), 0 from ckpddcb c join ckpddzb z on z.lsh = c.lsh where z.ysh = 1"),
        record + QStringLiteral("select c.spid, z.lsh, z.djbh, z.ywrq, 10, iif(c.lx = 1, c.sl, -c.sl), 0, 0, z.jsrid, null,"
                                " c.xh, c.lx, coalesce(z.shxh, 0), (select p.jj from spzl p where p.id = c.spid)"
                                " from spczdcb c join spczdzb z on z.lsh = c.lsh where z.ysh = 1 and c.lx in (1, 2)"),
    };
    if (!con.ExecWrites(records)) return failed(recordStep);
    QStringList trade;
    QString tradeError;
    // TradeRecords leaves tradeError empty when its own read fails, so that case is worded from
    // the connection's error, like a failed write.
    if (!TradeRecords(con, trade, tradeError)) {
        if (!tradeError.isEmpty()) {
            error = tradeError;
            return false;
        }
        return failed(recordStep);
    }
    if (!con.ExecWrites(trade)) return failed(recordStep);
    return true;
}

bool RepairLedger(TFbConnection& con, QString& error, QString* detail)
{
    auto failed = [&](const QString& step) {
        error = RepairFailure(step, con.LastDbError());
        if (detail) *detail = con.LastError();
        return false;   // the guard rolls back
    };
    // Each statement has a step name that the message of its failure uses. Stock is qcs plus the
    // sum of the record, so it depends on the record being rebuilt first.
    const QVector<QPair<QString, QString>> totals{
        {QStringLiteral("重算商品库存"),
         QStringLiteral("update spzl p set kcs = coalesce(p.qcs, 0)"
                        " + coalesce((select sum(r.bds) from spcrkjl r where r.spid = p.id), 0)")},
        {QStringLiteral("重算往来单位应收应付余额"),
         QStringLiteral("update wldwzl w set"
                        " ysye = coalesce(w.qcys, 0)"
                        " + coalesce((select sum(iif(x.djlx = 5, -x.djje, x.djje)) from xsdzb x"
                        "   where x.ysh = 1 and x.djlx in (4, 5, 6) and x.wldwid = w.id), 0)"
                        " - coalesce((select sum(k.dzje) from skdzb k where k.ysh = 1 and k.wldwid = w.id), 0),"
                        " yfye = coalesce(w.qcyf, 0)"
                        " + coalesce((select sum(iif(x.djlx = 2, -x.djje, x.djje)) from cgdzb x"
                        "   where x.ysh = 1 and x.djlx in (1, 2, 3) and x.wldwid = w.id), 0)"
                        " - coalesce((select sum(k.dzje) from fkdzb k where k.ysh = 1 and k.wldwid = w.id), 0)")},
        {QStringLiteral("重算单据已结金额"),
         QStringLiteral("update xsdzb z set yjje = iif(z.djlx = 5, -1, 1) * coalesce((select sum(c.skje) from skdcb c"
                        " join skdzb k on k.lsh = c.lsh where k.ysh = 1 and c.xsdlsh = z.lsh), 0)")},
        {QStringLiteral("重算单据已结金额"),
         QStringLiteral("update cgdzb z set yjje = iif(z.djlx = 2, -1, 1) * coalesce((select sum(c.fkje) from fkdcb c"
                        " join fkdzb k on k.lsh = c.lsh where k.ysh = 1 and c.cgdlsh = z.lsh), 0)")},
    };
    // one view of the vouchers for every statement; a posting by another computer meanwhile makes
    // the repair fail as a conflict instead of mixing two states
    TTransactionGuard tr(con);
    if (!tr.Begin(TFbConnection::TIsolation::Snapshot)) return failed(QStringLiteral("开始修复"));
    // RebuildStockRecords fills error and detail itself, and its writes are undone together with
    // the rest.
    if (!RebuildStockRecords(con, error, detail)) return false;
    for (const auto& t : totals)
        if (!con.Exec(t.second)) return failed(t.first);
    QString costError;
    // Costs are rebuilt last, over the new record and the recomputed stock.
    if (!RebuildCosts(con, costError)) {
        error = QStringLiteral("重算商品成本时失败：") + costError;
        if (detail) *detail = con.LastError();
        return false;
    }
    // Nothing is kept unless the commit succeeds.
    if (!tr.Commit()) return failed(QStringLiteral("提交修复"));
    return true;
}
