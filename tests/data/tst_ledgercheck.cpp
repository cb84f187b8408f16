// The ledger check: a small consistent ledger passes, and each single corruption of it is
// reported under the right rule and key, and nothing else is.
#include "TestAccountSet.h"

#include "core/Fixed.h"
#include "data/Cost.h"
#include "data/FbConnection.h"
#include "data/LedgerCheck.h"
#include "data/SuJuMuKuai.h"
#include "core/CommandList.h"
#include "core/SqlText.h"

#include <QtTest>

namespace {

// Builds the insert of an audited or unaudited voucher head for partner d1. djje and yjje enter
// the SQL text as written, so negative or large amounts pass unchanged.
QString Main(const char* table, const char* lsh, int djlx, const char* djje, int ysh, const char* yjje)
{
    return QStringLiteral("insert into %1(lsh, djbh, wldwid, jsrid, djje, ywrq, djlx, ysh, yjje) values "
                          "('%2', 'NO-%2', 'd1', '001', %3, '2026-3-1', %4, %5, %6)")
        .arg(QLatin1String(table), QLatin1String(lsh), QLatin1String(djje))
        .arg(djlx)
        .arg(ysh)
        .arg(QLatin1String(yjje));
}

// Builds an audited (ysh 1) warehouse voucher head without a partner.
QString Wh(const char* table, const char* lsh)
{
    return QStringLiteral("insert into %1(lsh, djbh, jsrid, ywrq, ysh) values ('%2', 'NO-%2', '001', '2026-3-1', 1)")
        .arg(QLatin1String(table), QLatin1String(lsh));
}

// A stock record row of line `xh` (`lx` for a split); `cbje` the line's own cost amount.
QString Rec(const char* lsh, const char* spid, int djlx, const char* bds, int xh = 1, int lx = 0, const char* cbje = "null")
{
    // All seven values are substituted in one arg call, so a "%1" inside an id such as p%1 is not
    // replaced again.
    return QStringLiteral("insert into spcrkjl(spid, djlsh, djbh, ywrq, djlx, bds, jsrid, xh, lx, cbje) values "
                          "('%2', '%1', 'NO-%1', '2026-3-1', %3, %4, '001', %5, %6, %7)")
        .arg(QLatin1String(lsh), QLatin1String(spid), QString::number(djlx), QLatin1String(bds), QString::number(xh),
             QString::number(lx), QLatin1String(cbje));
}

// Opening stock p1 10, p2 0; partner d1 opening receivable 50, payable 20.
//   p1: 10 + 10 (C1) - 3 - 2 (S1, two lines) + 1 (S2) - 1 (K1) - 0.5 (P1) + 2 (Z1) = 16.5
//   p2:  0 +  5 (C1) - 2 (C2) + 4 (R1) - 1 (Z1) = 6; S4 is not audited
//   ysye: 50 + 150 (S1) - 30 (S2) + 25 (S3) - 100 (SK1; SK2 not audited) = 95
//   yfye: 20 + 200 (C1) - 40 (C2) + 30 (C3) - 150 (FK1) = 60
// Costs (opening cost price 0; one date, so in serial order C1 C2 K1 P1 R1 S1 S2 Z1):
//   p1: +10 for 100 → 20 / 100 at 5; out 1, 0.5, 3, 2 at 5 → 13.5 / 67.5; +1 → 14.5 / 72.5;
//       +2 with Z1's 20 → 16.5 / 92.5 at 5.6061
//   p2: +5 for 100 → 5 / 100 at 20; -2 for 40 → 3 / 60; +4 at 20 → 7 / 140; -1 (Z1) for 20 → 6 / 120
QStringList Ledger()
{
    // SK1's dzje of 100 is 120 settled on S1 less the 20 refunded on S2, while S2 keeps a yjje of
    // 20. In the same way FK1's 150 is 160 less 10, and C2 keeps a yjje of 10. S3 has yjje 0
    // because SK2 is not audited.
    return {
        "insert into spzl(id, spmc, kcs, qcs) values ('p1', '冰箱', 16.5, 10)",
        "insert into spzl(id, spmc, kcs, qcs) values ('p2', '彩电', 6, 0)",
        "insert into wldwzl(id, dwmc, ysye, yfye, qcys, qcyf) values ('d1', '好运商行', 95, 60, 50, 20)",
        // purchase receipt, purchase return, expense
        Main("cgdzb", "C1", 1, "200", 1, "160"),
        "insert into cgdcb(lsh, xh, spid, dj, sl, je) values ('C1', 1, 'p1', 10, 10, 100)",
        "insert into cgdcb(lsh, xh, spid, dj, sl, je) values ('C1', 2, 'p2', 20, 5, 100)",
        Rec("C1", "p1", 1, "10", 1, 0, "100"), Rec("C1", "p2", 1, "5", 2, 0, "100"),
        Main("cgdzb", "C2", 2, "40", 1, "10"),
        "insert into cgdcb(lsh, xh, spid, dj, sl, je) values ('C2', 1, 'p2', 20, 2, 40)",
        Rec("C2", "p2", 2, "-2", 1, 0, "-40"),
        Main("cgdzb", "C3", 3, "30", 1, "0"),
        // sales issue with two lines of one product, sales return, income, an unaudited sale
        Main("xsdzb", "S1", 4, "150", 1, "120"),
        "insert into xsdcb(lsh, xh, spid, dj, sl, je) values ('S1', 1, 'p1', 30, 3, 90)",
        "insert into xsdcb(lsh, xh, spid, dj, sl, je) values ('S1', 2, 'p1', 30, 2, 60)",
        Rec("S1", "p1", 4, "-3"), Rec("S1", "p1", 4, "-2", 2),
        Main("xsdzb", "S2", 5, "30", 1, "20"),
        "insert into xsdcb(lsh, xh, spid, dj, sl, je) values ('S2', 1, 'p1', 30, 1, 30)",
        Rec("S2", "p1", 5, "1"),
        Main("xsdzb", "S3", 6, "25", 1, "0"),
        Main("xsdzb", "S4", 4, "60", 0, "0"),
        "insert into xsdcb(lsh, xh, spid, dj, sl, je) values ('S4', 1, 'p2', 60, 1, 60)",
        // warehouse vouchers
        Wh("sprkdzb", "R1"), "insert into sprkdcb(lsh, xh, spid, sl) values ('R1', 1, 'p2', 4)", Rec("R1", "p2", 7, "4"),
        Wh("spckdzb", "K1"), "insert into spckdcb(lsh, xh, spid, sl) values ('K1', 1, 'p1', 1)", Rec("K1", "p1", 8, "-1"),
        Wh("ckpddzb", "P1"), "insert into ckpddcb(lsh, xh, spid, sysl) values ('P1', 1, 'p1', -0.5)",
        Rec("P1", "p1", 9, "-0.5"),
        Wh("spczdzb", "Z1"), "insert into spczdcb(lsh, xh, spid, lx, sl) values ('Z1', 1, 'p1', 1, 2)",
        "insert into spczdcb(lsh, xh, spid, lx, sl) values ('Z1', 1, 'p2', 2, 1)",
        Rec("Z1", "p1", 10, "2", 1, 1), Rec("Z1", "p2", 10, "-1", 1, 2),
        // a receipt settling the sale and refunding the return; one not audited yet
        "insert into skdzb(lsh, djbh, wldwid, jsrid, ssje, dzje, ysh) values ('SK1', 'SK-1', 'd1', '001', 100, 100, 1)",
        "insert into skdcb(lsh, xh, xsdlsh, skje) values ('SK1', 1, 'S1', 120)",
        "insert into skdcb(lsh, xh, xsdlsh, skje) values ('SK1', 2, 'S2', -20)",
        "insert into skdzb(lsh, djbh, wldwid, jsrid, ssje, dzje, ysh) values ('SK2', 'SK-2', 'd1', '001', 25, 25, 0)",
        "insert into skdcb(lsh, xh, xsdlsh, skje) values ('SK2', 1, 'S3', 25)",
        // the same on the payable side
        "insert into fkdzb(lsh, djbh, wldwid, jsrid, sfje, dzje, ysh) values ('FK1', 'FK-1', 'd1', '001', 150, 150, 1)",
        "insert into fkdcb(lsh, xh, cgdlsh, fkje) values ('FK1', 1, 'C1', 160)",
        "insert into fkdcb(lsh, xh, cgdlsh, fkje) values ('FK1', 2, 'C2', -10)",
    };
}

// Turns each problem into "What Key" and sorts the result, so the rows can name the expected
// problems in any order.
QStringList Found(const TLedgerReport& r)
{
    QStringList out;
    for (const auto& p : r.Problems) out << p.What + u' ' + p.Key;
    out.sort();
    return out;
}

} // namespace

class TstLedgerCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { fZt.reset(); }
    void consistentLedgerPasses();
    void corruptions_data();
    void corruptions();
    void failedQueryIsNotOk();
    void repairMends_data();
    void repairMends();
    void openingChangeReposts_data();
    void openingChangeReposts();
    void negativeLinesCheckClean_data();
    void negativeLinesCheckClean();
    void settledRangeOfNegativeAmount_data();
    void settledRangeOfNegativeAmount();
    void repairBeyondRange_data();
    void repairBeyondRange();

private:
    std::unique_ptr<TTestAccountSet> fZt;
};

void TstLedgerCheck::init()
{
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    // The template must pass before any data is added, so a failure in the tests below comes from
    // their own data.
    QVERIFY(CheckLedger(fZt->Db()).Ok());   // the empty template
    for (const QString& sql : Ledger()) QVERIFY2(fZt->Exec(sql), qPrintable(sql));
    // the costs as posting leaves them
    TFbConnection& db = fZt->Db();
    QString error;
    QVERIFY(db.StartTransaction());
    // Only purchase records are given cbje in Ledger. Rebuilding inside a committed transaction
    // fills the other cost columns the way posting would, which the cost rules then check.
    QVERIFY2(RebuildCosts(db, error), qPrintable(error));
    QVERIFY(db.Commit());
}

void TstLedgerCheck::consistentLedgerPasses()
{
    const TLedgerReport r = CheckLedger(fZt->Db());
    QVERIFY2(r.Ok(), qPrintable(r.Text()));
    QVERIFY(r.Text().isEmpty());
}

void TstLedgerCheck::corruptions_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QStringList>("expected");   // "What Key", sorted
    QTest::addColumn<QString>("fragment");       // part of one problem's text

    QTest::newRow("stock off by 0.0001") << QStringList{"update spzl set kcs = kcs + 0.0001 where id = 'p1'"}
                                         << QStringList{"商品库存 p1"} << "库存数应为 16.5（期初数 10 加出入库变动 6.5），实为 16.5001";
    // p2's opening stock is 0 anyway, so a null must give the same 6 and no problem.
    QTest::newRow("null opening stock counts as 0") << QStringList{"update spzl set qcs = null where id = 'p2'"}
                                                    << QStringList{} << "";
    // stock kept in step, so only the record rule can see these
    QTest::newRow("record row missing") << QStringList{"delete from spcrkjl where djlsh = 'R1'",
                                                       "update spzl set kcs = kcs - 4 where id = 'p2'"}
                                        << QStringList{"出入库记录 R1/p2"} << "应有出入库记录 1 条、变动数 4，实有 0 条、变动数 0";
    QTest::newRow("row for unaudited voucher") << QStringList{Rec("S4", "p2", 4, "-1"),
                                                              "update spzl set kcs = kcs - 1 where id = 'p2'"}
                                               << QStringList{"出入库记录 S4/p2"} << "";
    QTest::newRow("row for missing voucher") << QStringList{Rec("X9", "p1", 7, "1"),
                                                            "update spzl set kcs = kcs + 1 where id = 'p1'"}
                                             << QStringList{"出入库记录 X9/p1"} << "";
    QTest::newRow("second row for one line") << QStringList{Rec("K1", "p1", 8, "-1"),
                                                            "update spzl set kcs = kcs - 1 where id = 'p1'"}
                                             << QStringList{"出入库记录 K1/p1"} << "";
    QTest::newRow("two lines merged into one row")
        << QStringList{"delete from spcrkjl where djlsh = 'S1' and bds = -2",
                       "update spcrkjl set bds = -5 where djlsh = 'S1'"}
        << QStringList{"出入库记录 S1/p1"} << "应有出入库记录 2 条、变动数 -5，实有 1 条、变动数 -5";
    QTest::newRow("return posted with the sign of an issue")
        << QStringList{"update spcrkjl set bds = -1 where djlsh = 'S2'", "update spzl set kcs = kcs - 2 where id = 'p1'"}
        << QStringList{"出入库记录 S2/p1"} << "";
    QTest::newRow("record of a deleted product")
        << QStringList{"alter table spcrkjl drop constraint FK_SPCRKJL_SPZL", Rec("R1", "p9", 7, "3")}
        << QStringList{"出入库记录 R1/p9", "商品库存 p9"} << "";
    QTest::newRow("record of a deleted product with %1 in its id")
        << QStringList{"alter table spcrkjl drop constraint FK_SPCRKJL_SPZL", Rec("R1", "p%1", 7, "3")}
        << QStringList{"出入库记录 R1/p%1", "商品库存 p%1"} << "商品资料中没有商品 p%1，出入库记录中却有它的 1 条记录，变动数合计 3";

    QTest::newRow("receivable off") << QStringList{"update wldwzl set ysye = ysye - 0.0001"}
                                    << QStringList{"应收余额 d1"} << "应收余额应为 95（期初 50 加已审核单据 45），实为 94.9999";
    QTest::newRow("payable off") << QStringList{"update wldwzl set yfye = yfye + 1"} << QStringList{"应付余额 d1"} << "";
    QTest::newRow("audited voucher without partner")
        << QStringList{"update xsdzb set wldwid = null where lsh = 'S3'"}
        << QStringList{"应收余额 ", "应收余额 d1"} << "";

    QTest::newRow("settled off") << QStringList{"update xsdzb set yjje = 119 where lsh = 'S1'"}
                                 << QStringList{"已结金额 S1"} << "已结金额应为 120（1 条已审核收款单明细），实为 119";
    // C2's refund of 10 stored as -10 is wrong in both its amount and its range.
    QTest::newRow("refund counted with the wrong sign") << QStringList{"update cgdzb set yjje = -10 where lsh = 'C2'"}
                                                        << QStringList{"已结金额 C2", "已结金额范围 C2"} << "";
    // an audited receipt settling more than the income voucher, everything else in step
    QTest::newRow("settled beyond the amount")
        << QStringList{"update skdcb set skje = 30 where lsh = 'SK2'", "update skdzb set ysh = 1, dzje = 30 where lsh = 'SK2'",
                       "update xsdzb set yjje = 30 where lsh = 'S3'", "update wldwzl set ysye = ysye - 30"}
        << QStringList{"已结金额范围 S3"} << "已结金额 30 不在 0 到单据金额 25 之间";

    QTest::newRow("audited and voided") << QStringList{"update sprkdzb set yx = 0 where lsh = 'R1'"}
                                        << QStringList{"单据状态 R1"} << "已审核，却已作废";
    QTest::newRow("audited and voided receipt") << QStringList{"update skdzb set yx = 0 where lsh = 'SK1'"}
                                                << QStringList{"单据状态 SK1"} << "";
    // every table the rule reads, each on its own
    const struct {
        const char* table;
        const char* lsh;
        const char* label;
    } voided[] = {
        {"xsdzb", "S1", "销售出库单 NO-S1（流水号 S1）"},     {"cgdzb", "C2", "采购退货出库单 NO-C2（流水号 C2）"},
        {"skdzb", "SK1", "收款单 SK-1（流水号 SK1）"},        {"fkdzb", "FK1", "付款单 FK-1（流水号 FK1）"},
        {"sprkdzb", "R1", "商品入库单 NO-R1（流水号 R1）"},   {"spckdzb", "K1", "商品出库单 NO-K1（流水号 K1）"},
        {"ckpddzb", "P1", "仓库盘点单 NO-P1（流水号 P1）"},   {"spczdzb", "Z1", "商品拆装单 NO-Z1（流水号 Z1）"},
    };
    // The eight heads each produce a label built from djbh NO-lsh or SK-/FK- and the lsh.
    for (const auto& v : voided)
        QTest::addRow("audited and voided in %s", v.table)
            << QStringList{QStringLiteral("update %1 set yx = 0 where lsh = '%2'").arg(QLatin1String(v.table), QLatin1String(v.lsh))}
            << QStringList{QStringLiteral("单据状态 ") + QLatin1String(v.lsh)}
            << QString::fromUtf8(v.label) + QStringLiteral("已审核，却已作废");
    QTest::newRow("wrong cost of a line") << QStringList{"update spcrkjl set cbje = -14 where djlsh = 'S1' and xh = 1"}
                                          << QStringList{"出入库成本 S1/p1"}
                                          << "成本价应为 5、成本金额 -15、结存金额 77.5，实为 5、-14、77.5";
    QTest::newRow("purchase record with another cost than its amount")
        << QStringList{"update spcrkjl set cbje = 90 where djlsh = 'C1' and spid = 'p1'"} << QStringList{"出入库成本 C1/p1"}
        << "出入库记录的成本金额应为单据金额 100，实为 90";
    QTest::newRow("wrong stock value") << QStringList{"update spzl set kcje = 92 where id = 'p1'"}
                                       << QStringList{"商品成本 p1"} << "库存金额应为 92.5、成本价 5.6061，实为 92、5.6061";
    QTest::newRow("foreign kind in the sales table") << QStringList{"update xsdzb set djlx = 1 where lsh = 'S4'"}
                                                     << QStringList{"单据类型 S4"} << "";
}

void TstLedgerCheck::corruptions()
{
    QFETCH(QStringList, sql);
    QFETCH(QStringList, expected);
    QFETCH(QString, fragment);
    // All statements of a row run before the check, so a row can corrupt one figure and keep the
    // others in step.
    for (const QString& s : sql) QVERIFY2(fZt->Exec(s), qPrintable(s));
    const TLedgerReport r = CheckLedger(fZt->Db());
    QVERIFY2(!r.Failed, qPrintable(r.Error));
    QCOMPARE(Found(r), expected);
    QCOMPARE(r.Ok(), expected.isEmpty());
    // Every problem needs a text, and the fragment only has to appear in one of them.
    for (const auto& p : r.Problems) QVERIFY(!p.Text.isEmpty());
    if (!fragment.isEmpty())
        QVERIFY2(std::any_of(r.Problems.begin(), r.Problems.end(), [&](const auto& p) { return p.Text.contains(fragment); }),
                 qPrintable(r.Text()));
}

void TstLedgerCheck::failedQueryIsNotOk()
{
    // the record loses the quantity the check reads (the lines' cost columns and their views read
    // the record's other columns, so the table itself stays)
    QVERIFY(fZt->Exec("drop view spcrkjlst"));
    QVERIFY2(fZt->Exec("alter table spcrkjl drop bds"), qPrintable(fZt->Db().LastError()));
    // The check's query on spcrkjl now fails, and that must show as Failed and not as a clean
    // report.
    const TLedgerReport r = CheckLedger(fZt->Db());
    QVERIFY(r.Failed);
    QVERIFY(!r.Ok());
    QVERIFY(r.Error.contains(QStringLiteral("出入库记录")));
    QVERIFY(r.Text().contains(r.Error));
}

void TstLedgerCheck::repairMends_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::newRow("nothing wrong") << QStringList{};
    QTest::newRow("stock off") << QStringList{"update spzl set kcs = kcs + 0.0001 where id = 'p1'"};
    // Unlike the corruption rows, several of these leave stock out of step too. The repair
    // recomputes both the records and the stock anyway.
    QTest::newRow("record row missing") << QStringList{"delete from spcrkjl where djlsh = 'R1'"};
    QTest::newRow("row for unaudited voucher") << QStringList{Rec("S4", "p2", 4, "-1")};
    QTest::newRow("row for missing voucher") << QStringList{Rec("X9", "p1", 7, "1"), "update spzl set kcs = kcs + 1 where id = 'p1'"};
    QTest::newRow("two lines merged") << QStringList{"delete from spcrkjl where djlsh = 'S1' and bds = -2",
                                                     "update spcrkjl set bds = -5 where djlsh = 'S1'"};
    QTest::newRow("return with the sign of an issue") << QStringList{"update spcrkjl set bds = -1 where djlsh = 'S2'"};
    QTest::newRow("balances off") << QStringList{"update wldwzl set ysye = 0, yfye = -7"};
    QTest::newRow("settled off") << QStringList{"update xsdzb set yjje = 119 where lsh = 'S1'",
                                                "update cgdzb set yjje = -10 where lsh = 'C2'"};
    QTest::newRow("costs off") << QStringList{"update spcrkjl set cbj = 1, jcje = null where djlsh = 'K1'",
                                              "update spzl set kcje = 0, cbj = 0"};
}

// The repair rebuilds stock, records, balances and settled amounts from the audited vouchers.
void TstLedgerCheck::repairMends()
{
    QFETCH(QStringList, sql);
    // Each row breaks the ledger its own way, and RepairLedger must bring back the same figures as
    // the consistent ledger.
    for (const QString& s : sql) QVERIFY2(fZt->Exec(s), qPrintable(s));
    QString error;
    QVERIFY2(RepairLedger(fZt->Db(), error), qPrintable(error));
    const TLedgerReport r = CheckLedger(fZt->Db());
    QVERIFY2(r.Ok(), qPrintable(r.Text()));
    // the figures of the consistent ledger come back exactly
    QCOMPARE(fZt->Scalar("select kcs from spzl where id = 'p1'").value<TFixed>(), *TFixed::Parse(QStringLiteral("16.5")));
    QCOMPARE(fZt->Scalar("select kcs from spzl where id = 'p2'").value<TFixed>(), TFixed::FromInt(6));
    QCOMPARE(fZt->Scalar("select ysye from wldwzl").value<TFixed>(), TFixed::FromInt(95));
    QCOMPARE(fZt->Scalar("select yfye from wldwzl").value<TFixed>(), TFixed::FromInt(60));
    // Eleven records: two each for C1, S1 and Z1, one each for C2, S2, R1, K1 and P1.
    QCOMPARE(fZt->Scalar("select count(*) from spcrkjl").toInt(), 11);
    QCOMPARE(fZt->Scalar("select je from spcrkjl where djlsh = 'C1' and spid = 'p2'").value<TFixed>(), TFixed::FromInt(100));
    QCOMPARE(fZt->Scalar("select kcje from spzl where id = 'p1'").value<TFixed>(), *TFixed::Parse(QStringLiteral("92.5")));
    // K1 issues 1 of p1 at the cost price of 5.
    QCOMPARE(fZt->Scalar("select cbje from spckdcb where lsh = 'K1'").value<TFixed>(), TFixed::FromInt(5));
}

void TstLedgerCheck::openingChangeReposts_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("spid");
    QTest::addColumn<QString>("kcje");   // the product's value and cost price afterwards; empty: not compared
    QTest::addColumn<QString>("cbj");
    // Costs of earlier issues depend on the opening cost price, so changing qccbj after sales must
    // repost them.
    QTest::newRow("opening cost price after sales")
        << QStringList{"update spzl set qccbj = 4 where id = 'p1'"} << "p1" << "" << "";
    // p2's value goes into p1 through the split
    QTest::newRow("opening stock of a split's part")
        << QStringList{"update spzl set qcs = 2, kcs = 8, qccbj = 7 where id = 'p2'"} << "p2" << "" << "";
    QTest::newRow("opening stock") << QStringList{"update spzl set qcs = 12, kcs = 18.5, qccbj = 3 where id = 'p1'"}
                                   << "p1" << "" << "";
    // p3 has no records, so its value is its opening figures alone: 5 × 3.5 = 17.5, at a cost
    // price of 3.5.
    QTest::newRow("product without records")
        << QStringList{"insert into spzl(id, spmc, kcs, qcs, jj) values ('p3', '音响', 5, 5, 2)",
                       "update spzl set qccbj = 3.5 where id = 'p3'"}
        << "p3" << "17.5" << "3.5";
}

// A product's opening figures changed afterwards: its costs, reposted in the same transaction,
// equal a fresh computation again.
void TstLedgerCheck::openingChangeReposts()
{
    QFETCH(QStringList, sql);
    QFETCH(QString, spid);
    QFETCH(QString, kcje);
    QFETCH(QString, cbj);
    TFbConnection& db = fZt->Db();
    // The change and RepostProductCosts share one transaction, and the check runs after the
    // commit.
    QVERIFY(db.StartTransaction());
    for (const QString& s : sql) QVERIFY2(db.Exec(s), qPrintable(s));
    QString error;
    QVERIFY2(RepostProductCosts(db, spid, error), qPrintable(error));
    QVERIFY(db.Commit());
    const TLedgerReport r = CheckLedger(db);
    QVERIFY2(r.Ok(), qPrintable(r.Text()));
    if (!kcje.isEmpty()) {
        QCOMPARE(fZt->Scalar("select kcje from spzl where id = " + QuotedStr(spid)).value<TFixed>(), *TFixed::Parse(kcje));
        QCOMPARE(fZt->Scalar("select cbj from spzl where id = " + QuotedStr(spid)).value<TFixed>(), *TFixed::Parse(cbj));
    }
}

void TstLedgerCheck::negativeLinesCheckClean_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("djlx");
    QTest::addColumn<QString>("sl");
    QTest::addColumn<QString>("dj");
    QTest::newRow("sale of quantity -5") << "xsdzb" << 4 << "-5" << "3";
    QTest::newRow("sale at price -3") << "xsdzb" << 4 << "5" << "-3";
    QTest::newRow("sales return of quantity -5") << "xsdzb" << 5 << "-5" << "3";
    QTest::newRow("purchase of quantity -5") << "cgdzb" << 1 << "-5" << "3";
}

// A voucher whose lines have a negative quantity or price, audited as the program does: the
// check finds nothing, before and after a repair.
void TstLedgerCheck::negativeLinesCheckClean()
{
    QFETCH(QString, table);
    QFETCH(int, djlx);
    QFETCH(QString, sl);
    QFETCH(QString, dj);
    const QString lines = table == u"xsdzb" ? QStringLiteral("xsdcb") : QStringLiteral("cgdcb");
    // The head carries djje -15 and is unaudited; either -5 × 3 or 5 × -3 gives the line amount of
    // -15.
    QVERIFY(fZt->Exec(Main(table.toLatin1().constData(), "N1", djlx, "-15", 0, "0")));
    QVERIFY(fZt->Exec(QStringLiteral("insert into %1(lsh, xh, spid, dj, sl, je) values ('N1', 1, 'p1', %2, %3, -15)")
                          .arg(lines, dj, sl)));
    QString msg;
    TCommandInfo cmd;
    // The voucher is audited through dmDjsh with msg as its error text, then checked before and
    // after a repair.
    QVERIFY2(fZt->Dm().dmDjsh(2, msg, 0, true, cmd, table, QStringLiteral("N1")), qPrintable(msg));
    TLedgerReport r = CheckLedger(fZt->Db());
    QVERIFY2(r.Ok(), qPrintable(r.Text()));
    QString error;
    QVERIFY2(RepairLedger(fZt->Db(), error), qPrintable(error));
    r = CheckLedger(fZt->Db());
    QVERIFY2(r.Ok(), qPrintable(r.Text()));
}

void TstLedgerCheck::settledRangeOfNegativeAmount_data()
{
    QTest::addColumn<QString>("settled");
    QTest::addColumn<QString>("problem");   // empty: none
    QTest::newRow("within") << "-10" << "";
    QTest::newRow("the whole amount") << "-15" << "";
    QTest::newRow("above 0") << "5" << "已结金额 5 不在 单据金额 -15 到 0 之间";
    QTest::newRow("beyond the amount") << "-20" << "已结金额 -20 不在 单据金额 -15 到 0 之间";
}

// An audited income voucher of -15, settled by an audited receipt; everything else in step, so
// only the range can be wrong.
void TstLedgerCheck::settledRangeOfNegativeAmount()
{
    QFETCH(QString, settled);
    QFETCH(QString, problem);
    // S5 is an audited voucher of -15 with yjje set to the settled amount, and SK3 is an audited
    // receipt of that amount. ysye moves by -15 - settled, for example -15 + 10 = -5 for -10, so
    // the balance stays in step.
    const QStringList sql{
        Main("xsdzb", "S5", 6, "-15", 1, settled.toLatin1().constData()),
        QStringLiteral("insert into skdzb(lsh, djbh, wldwid, jsrid, ssje, dzje, ysh) values ('SK3', 'SK-3', 'd1', '001', %1, %1, 1)")
            .arg(settled),
        QStringLiteral("insert into skdcb(lsh, xh, xsdlsh, skje) values ('SK3', 1, 'S5', %1)").arg(settled),
        QStringLiteral("update wldwzl set ysye = ysye - 15 - (%1)").arg(settled),
    };
    for (const QString& s : sql) QVERIFY2(fZt->Exec(s), qPrintable(s));
    const TLedgerReport r = CheckLedger(fZt->Db());
    QVERIFY2(!r.Failed, qPrintable(r.Error));
    // For a negative amount the allowed range is -15 to 0, both ends included, so -15 passes while
    // 5 and -20 do not.
    QCOMPARE(Found(r), problem.isEmpty() ? QStringList{} : QStringList{"已结金额范围 S5"});
    if (!problem.isEmpty()) QVERIFY2(r.Problems.at(0).Text.endsWith(problem), qPrintable(r.Text()));
}

void TstLedgerCheck::repairBeyondRange_data()
{
    QTest::addColumn<QString>("sl");
    QTest::addColumn<QString>("dj");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("fragment");   // empty: the repair succeeds
    // 100 000 × 1 000 000: beyond what SQL's product of two NUMERIC(18,4) holds
    QTest::newRow("amount of 100 billion") << "100000" << "1000000" << 1 << "";
    // 1e7 × 1e8 = 1e15 is beyond the money range, and the error must name the voucher, the product
    // and both factors.
    QTest::newRow("amount beyond the money range")
        << "10000000" << "100000000" << 1
        << "采购入库单 NO-C9（流水号 C9）商品 p2：数量 10000000 乘单价 100000000 超出了金额能记录的范围";
    // Two lines of 5e14 at price 0 have amounts of 0, but their stock sum of 1e15 is beyond the
    // range.
    QTest::newRow("stock beyond the range") << "500000000000000" << "0" << 2
                                            << "重算商品库存时失败：合计超出了数值能记录的范围";
}

// The repair computes the record's amounts exactly; what lies beyond the range of the amounts
// fails in the operator's words and changes nothing.
void TstLedgerCheck::repairBeyondRange()
{
    QFETCH(QString, sl);
    QFETCH(QString, dj);
    QFETCH(int, lines);
    QFETCH(QString, fragment);
    QVERIFY(fZt->Exec(Main("cgdzb", "C9", 1, "0", 1, "0")));
    for (int i = 1; i <= lines; ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into cgdcb(lsh, xh, spid, dj, sl, je) values ('C9', %1, 'p2', %2, %3, 0)")
                              .arg(i)
                              .arg(dj, sl)));
    // p1 is nudged to 16.5001 so that a failed repair can be shown to have left it as it was.
    QVERIFY(fZt->Exec("update spzl set kcs = kcs + 0.0001 where id = 'p1'"));
    QString error, detail;
    const bool ok = RepairLedger(fZt->Db(), error, &detail);
    if (fragment.isEmpty()) {
        QVERIFY2(ok, qPrintable(error + u' ' + detail));
        QCOMPARE(fZt->Scalar("select je from spcrkjl where djlsh = 'C9'").value<TFixed>(), TFixed::FromInt(100000000000));
        QCOMPARE(fZt->Scalar("select kcs from spzl where id = 'p2'").value<TFixed>(), TFixed::FromInt(100006));
        const TLedgerReport r = CheckLedger(fZt->Db());
        QVERIFY2(r.Ok(), qPrintable(r.Text()));
        return;
    }
    QVERIFY(!ok);
    QVERIFY2(error.contains(fragment), qPrintable(error));
    // The error must use the operator's wording, without the database's overflow text.
    QVERIFY2(!error.contains(QStringLiteral("overflow"), Qt::CaseInsensitive), qPrintable(error));
    // nothing changed
    QCOMPARE(fZt->Scalar("select kcs from spzl where id = 'p1'").value<TFixed>(), *TFixed::Parse(QStringLiteral("16.5001")));
    // The record count stays 11: no record of C9 was kept, and none of the others was lost.
    QCOMPARE(fZt->Scalar("select count(*) from spcrkjl").toInt(), 11);
}

QTEST_MAIN(TstLedgerCheck)
#include "tst_ledgercheck.moc"
