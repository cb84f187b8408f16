// The template account set's database: defaults, views, signs, cascades and the error texts
// the windows rely on.
#include "DialogRecorder.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "data/FbConnection.h"
#include "data/FbDatabase.h"
#include "data/FbServices.h"
#include "data/SchemaVersion.h"
#include "data/TemplateDb.h"
#include "data/SuJuMuKuai.h"
#include "data/ZangTaoLieBiao.h"

#include <QtTest>

namespace {

// Main-row insert for a goods voucher: partner d1, handler and entry operator 001, amount 100 with
// nothing settled. %4..%6 take djlx, yx and ysh.
const char* kVoucherInsert =
    "insert into %1(lsh, djbh, wldwid, jsrid, djje, ywrq, lrsj, lryid, djlx, yx, ysh, yjje) values "
    "('%2', '%3', 'd1', '001', 100, '2026-12-1', current_timestamp, '001', %4, %5, %6, 0)";

// Gives djbh "NO-" plus lsh and defaults to valid and audited. For example, Voucher("xsdzb", "s5",
// 5) yields lsh s5 and djbh NO-s5, which the receipt line view later shows as xsdh.
QString Voucher(const QString& table, const QString& lsh, int djlx, int yx = 1, int ysh = 1)
{
    return QString::fromLatin1(kVoucherInsert).arg(table, lsh, QStringLiteral("NO-") + lsh).arg(djlx).arg(yx).arg(ysh);
}

// Everything of a database's schema that the upgrade steps make: tables and views with their
// columns (a table's text columns with their collation), indexes, collations, domains, triggers,
// sequences. Names the engine numbers itself are left out.
QStringList SchemaOf(TFbConnection& con)
{
    // Six catalogue queries: user columns with type, length, scale, null flag and, for tables only
    // (view_blr is null), collation; user domains not named RDB$…; index segments; collations;
    // triggers with their table; sequences.
    static const char* const queries[] = {
        "select trim(r.rdb$relation_name) || '.' || trim(r.rdb$field_name) || ':' || f.rdb$field_type || ':' || "
        "coalesce(f.rdb$character_length, 0) || ':' || coalesce(f.rdb$field_scale, 0) || ':' || "
        "coalesce(r.rdb$null_flag, 0) || coalesce(':' || (select trim(c.rdb$collation_name) from rdb$collations c "
        "where c.rdb$collation_id = coalesce(r.rdb$collation_id, f.rdb$collation_id) and c.rdb$character_set_id = "
        "f.rdb$character_set_id and t.rdb$view_blr is null), '') from rdb$relation_fields r join rdb$fields f on "
        "f.rdb$field_name = r.rdb$field_source join rdb$relations t on t.rdb$relation_name = r.rdb$relation_name "
        "where coalesce(r.rdb$system_flag, 0) = 0",
        "select 'domain ' || trim(rdb$field_name) from rdb$fields where coalesce(rdb$system_flag, 0) = 0 and "
        "rdb$field_name not starting with 'RDB$'",
        "select trim(i.rdb$index_name) || ':' || trim(i.rdb$relation_name) || ':' || coalesce(i.rdb$unique_flag, 0) || "
        "':' || coalesce(i.rdb$index_type, 0) || ':' || coalesce(trim(s.rdb$field_name), '') || ':' || "
        "coalesce(s.rdb$field_position, 0) from rdb$indices i left join rdb$index_segments s on s.rdb$index_name = "
        "i.rdb$index_name where coalesce(i.rdb$system_flag, 0) = 0",
        "select 'collation ' || trim(rdb$collation_name) from rdb$collations where coalesce(rdb$system_flag, 0) = 0",
        "select 'trigger ' || trim(rdb$trigger_name) || ':' || trim(coalesce(rdb$relation_name, '')) from rdb$triggers "
        "where coalesce(rdb$system_flag, 0) = 0",
        "select 'sequence ' || trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0",
    };
    // Engine-numbered names such as RDB$PRIMARY12 or INTEG_5 become RDB$PRIMARY# and INTEG_#, so
    // two databases built separately compare equal. The longer prefixes come first in the
    // alternation so they are the ones kept.
    static const QRegularExpression numbered(QStringLiteral("\\b(RDB\\$PRIMARY|RDB\\$FOREIGN|RDB\\$|INTEG_|CHECK_)\\d+"));
    QStringList out;
    for (const char* sql : queries) {
        QVector<QVector<QVariant>> rows;
        // A failing query only warns; its lines are then absent, and a comparison against a full
        // schema fails on them.
        if (!con.Exec(QString::fromLatin1(sql), nullptr, &rows)) qWarning("%s", qPrintable(con.LastError()));
        for (const auto& r : std::as_const(rows)) out << r.value(0).toString().replace(numbered, QStringLiteral("\\1#"));
    }
    // Sorting makes the result independent of row and query order.
    out.sort();
    return out;
}

// Opens its own connection to the file and returns -2 when it cannot be opened, otherwise what
// ReadSchemaVersion reports.
int VersionOf(const QString& path)
{
    TFbConnection con;
    QString error;
    return con.Open(path) ? ReadSchemaVersion(con, error) : -2;
}

} // namespace

class TstSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    // Each test gets a new account set from init, so nothing carries over between tests or data
    // rows.
    void cleanup() { fZt.reset(); }
    void templateDefaults();
    void kindViews_data();
    void kindViews();
    void returnsNegativeInSettlementViews();
    void statisticsViewsHoldAuditedOnly();
    void cascades_data();
    void cascades();
    void errorTexts_data();
    void errorTexts();
    void valuesRoundTrip();
    void procedures();
    void scriptSplitting();
    void missingTemplatesAreMadeAgain();
    void olderAccountSetGetsMissingIndexesAtLogin();
    void olderPasswordColumnIsWidened();
    void olderStockTakeViewShowsBookStock();
    void setOfThePreviousReleaseIsUpgraded();
    void setBeforeTheLastStepsIsUpgraded();
    void newerDatabaseIsRefused_data();
    void newerDatabaseIsRefused();

private:
    std::unique_ptr<TTestAccountSet> fZt;
};

// The rows the views and procedures join to: customer category 01 with partner d1 in it, product
// category 01 with sub-category 0101 under it, and product p1 in 0101.
void TstSchema::init()
{
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    QVERIFY(fZt->Exec("insert into wldwfl(lbbh, lbmc, cc) values ('01', '客户', 1)"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, lbbh) values ('d1', '好运商行', '01')"));
    QVERIFY(fZt->Exec("insert into spfl(lbbh, lbmc, cc) values ('01', '电器', 1)"));
    QVERIFY(fZt->Exec("insert into spfl(lbbh, lbmc, flbh, cc) values ('0101', '冰箱', '01', 2)"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, lbbh) values ('p1', '冰箱A', 'BCD-1', '台', '0101')"));
}

void TstSchema::templateDefaults()
{
    QCOMPARE(fZt->Scalar("select count(*) from bhgz").toInt(), 12);
    QCOMPARE(fZt->Scalar("select qz from bhgz where stm = 'xsthdzbst'").toString(), QStringLiteral("XTD-"));
    QCOMPARE(fZt->Scalar("select bhw from bhgz where stm = 'zcdzbst'").toString(), QStringLiteral("4204"));
    // The template holds exactly one operator, 001, with an empty password column.
    const auto ops = fZt->Rows("select id, ygxm, kdl, char_length(qx), mm from ygzl");
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops[0][0].toString(), QStringLiteral("001"));
    QCOMPARE(ops[0][1].toString(), QStringLiteral("默认员工"));
    QCOMPARE(ops[0][2].toLongLong(), 1);
    QCOMPARE(ops[0][3].toLongLong(), 268);
    QVERIFY(ops[0][4].toString().isEmpty());
    QCOMPARE(fZt->Scalar("select count(*) from xtsz").toInt(), 0);

    // the other two template databases
    TFbConnection mainDb, dymb;
    // main.mdb lies in the data directory beside defzt's parent; the queries on it and on dymb.mdb
    // only need to succeed, proving the tables and columns exist.
    QVERIFY2(mainDb.Open(TTestAccountSet::DefztPath() + "/../data/main.mdb"), qPrintable(mainDb.LastError()));
    QVector<TFieldDef> f;
    QVector<QVector<QVariant>> rows;
    QVERIFY(mainDb.Exec("select mm from ztglmm", &f, &rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), QStringLiteral("639"));
    QVERIFY(mainDb.Exec("select ztm, ztdir, bz, jlrq from ztlb", &f, &rows));
    QVERIFY(dymb.Open(TTestAccountSet::DefztPath() + "/dymb.mdb"));
    QVERIFY(dymb.Exec("select bh, xgsj, mblx, mbm, mb from dymb", &f, &rows));
    // each made at the latest version
    QString error;
    QCOMPARE(ReadSchemaVersion(fZt->Db(), error), LatestSchemaVersion(TTemplateDb::Data));
    QCOMPARE(ReadSchemaVersion(mainDb, error), LatestSchemaVersion(TTemplateDb::Main));
    QCOMPARE(ReadSchemaVersion(dymb, error), LatestSchemaVersion(TTemplateDb::DyMb));
    QVERIFY(LatestSchemaVersion(TTemplateDb::Data) > 0);
}

void TstSchema::kindViews_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("djlx");
    QTest::addColumn<QString>("kindView");
    QTest::addColumn<QString>("sideView");
    QTest::addColumn<QString>("kindName");
    // Each row gives the main table, the djlx stored, the view that must show only that kind, the
    // side view it also appears in, and the kind's name shown as djlx2.
    QTest::newRow("purchase receipt") << "cgdzb" << 1 << "cgdzbst" << "YFDJZBST" << "采购入库单";
    QTest::newRow("purchase return") << "cgdzb" << 2 << "cgthdzbst" << "YFDJZBST" << "采购退货出库单";
    QTest::newRow("expense") << "cgdzb" << 3 << "zcdzbst" << "YFDJZBST" << "支出单";
    QTest::newRow("sales issue") << "xsdzb" << 4 << "xsdzbst" << "YSDJZBST" << "销售出库单";
    QTest::newRow("sales return") << "xsdzb" << 5 << "xsthdzbst" << "YSDJZBST" << "销售退货入库单";
    QTest::newRow("income") << "xsdzb" << 6 << "srdzbst" << "YSDJZBST" << "收入单";
}

void TstSchema::kindViews()
{
    QFETCH(QString, table);
    QFETCH(int, djlx);
    QFETCH(QString, kindView);
    QFETCH(QString, sideView);
    QFETCH(QString, kindName);
    QVERIFY(fZt->Exec(Voucher(table, "v1", djlx)));
    // in its own kind view and nowhere else among the kind views
    for (const char* v : {"cgdzbst", "cgthdzbst", "zcdzbst", "xsdzbst", "xsthdzbst", "srdzbst"}) {
        const int n = fZt->Scalar(QStringLiteral("select count(*) from %1 where lsh = 'v1'").arg(QLatin1String(v))).toInt();
        QCOMPARE(n, QLatin1String(v) == kindView ? 1 : 0);
    }
    // The view resolves d1 and 001 to names, and with yjje 0 the open amount yjye equals the full
    // 100.
    const auto row = fZt->Rows(QStringLiteral("select djlx2, wldw, jsr, lry, yjye, yjq from %1").arg(kindView));
    QCOMPARE(row.size(), 1);
    QCOMPARE(row[0][0].toString(), kindName);
    QCOMPARE(row[0][1].toString(), QStringLiteral("好运商行"));
    QCOMPARE(row[0][2].toString(), QStringLiteral("默认员工"));
    QCOMPARE(row[0][3].toString(), QStringLiteral("默认员工"));
    QCOMPARE(row[0][4].value<TFixed>().ToSql(), QStringLiteral("100"));
    QCOMPARE(row[0][5].toLongLong(), 0);
    QCOMPARE(fZt->Scalar(QStringLiteral("select djlx2 from %1 where lsh = 'v1'").arg(sideView)).toString(), kindName);
    const QString other = sideView == QLatin1String("YSDJZBST") ? QStringLiteral("YFDJZBST") : QStringLiteral("YSDJZBST");
    // A voucher appears on one side only: the other settlement view stays empty.
    QCOMPARE(fZt->Scalar(QStringLiteral("select count(*) from %1").arg(other)).toInt(), 0);
}

void TstSchema::returnsNegativeInSettlementViews()
{
    // An issue and a return of 100 each for d1 sum to 0 in YSDJZBST, showing the return counted as
    // -100 there while its own kind view keeps 100.
    QVERIFY(fZt->Exec(Voucher("xsdzb", "s4", 4)));
    QVERIFY(fZt->Exec(Voucher("xsdzb", "s5", 5)));
    QVERIFY(fZt->Exec("insert into xsdcb(lsh, xh, spid, dj, sl, je) values ('s5', 1, 'p1', 25, 4, 100)"));
    QVERIFY(fZt->Exec(Voucher("cgdzb", "c2", 2)));
    QVERIFY(fZt->Exec("insert into cgdcb(lsh, xh, spid, dj, sl, je) values ('c2', 1, 'p1', 50, 2, 100)"));
    // stored positive
    QCOMPARE(fZt->Scalar("select djje from xsthdzbst where lsh = 's5'").value<TFixed>().ToSql(), QStringLiteral("100"));
    // shown negative where partner balances are summed
    QCOMPARE(fZt->Scalar("select sum(djje) from YSDJZBST").value<TFixed>().ToSql(), QStringLiteral("0"));
    QCOMPARE(fZt->Scalar("select djje from YFDJZBST where lsh = 'c2'").value<TFixed>().ToSql(), QStringLiteral("-100"));
    // The line views negate quantity and amount of a return but not the unit price: 4 at 25 shows
    // as -4 and -100 at 25.
    const auto line = fZt->Rows("select sl, je, dj from ysdjmxst where lsh = 's5'");
    QCOMPARE(line[0][0].value<TFixed>().ToSql(), QStringLiteral("-4"));
    QCOMPARE(line[0][1].value<TFixed>().ToSql(), QStringLiteral("-100"));
    QCOMPARE(line[0][2].value<TFixed>().ToSql(), QStringLiteral("25"));
    QCOMPARE(fZt->Scalar("select je from yfdjmxst where lsh = 'c2'").value<TFixed>().ToSql(), QStringLiteral("-100"));

    // a receipt line refunding the return sees the settled voucher negative
    QVERIFY(fZt->Exec("insert into skdzb(lsh, djbh, wldwid, jsrid, ssje, dzje, ywrq, yx, ysh) values "
                      "('k1', 'SKD-1', 'd1', '001', -100, -100, '2026-12-2', 1, 0)"));
    QVERIFY(fZt->Exec("insert into skdcb(lsh, xh, xsdlsh, skje) values ('k1', 1, 's5', -100)"));
    const auto k = fZt->Rows("select djje, yjye, xsdh, djlx2 from skdcbst where lsh = 'k1'");
    QCOMPARE(k[0][0].value<TFixed>().ToSql(), QStringLiteral("-100"));
    QCOMPARE(k[0][1].value<TFixed>().ToSql(), QStringLiteral("-100"));
    QCOMPARE(k[0][2].toString(), QStringLiteral("NO-s5"));
    QCOMPARE(k[0][3].toString(), QStringLiteral("销售退货入库单"));
}

void TstSchema::statisticsViewsHoldAuditedOnly()
{
    // Four sales vouchers: a is an audited issue, b an audited return, c unaudited and d voided.
    // Only a and b reach SPXSQKST, with b's quantity and amount negated.
    QVERIFY(fZt->Exec(Voucher("xsdzb", "a", 4)));
    QVERIFY(fZt->Exec(Voucher("xsdzb", "b", 5)));
    QVERIFY(fZt->Exec(Voucher("xsdzb", "c", 4, 1, 0)));   // not audited
    QVERIFY(fZt->Exec(Voucher("xsdzb", "d", 4, 0, 1)));   // voided
    for (const char* l : {"a", "b", "c", "d"})
        QVERIFY(fZt->Exec(QStringLiteral("insert into xsdcb(lsh, xh, spid, dj, sl, je) values ('%1', 1, 'p1', 10, 3, 30)")
                              .arg(QLatin1String(l))));
    const auto rows = fZt->Rows("select lsh, bds, je, splbbh, wldwlbbh from SPXSQKST order by lsh");
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][1].value<TFixed>().ToSql(), QStringLiteral("3"));
    QCOMPARE(rows[1][1].value<TFixed>().ToSql(), QStringLiteral("-3"));
    QCOMPARE(rows[1][2].value<TFixed>().ToSql(), QStringLiteral("-30"));
    // The product and partner category codes come from the joins, here 0101 and 01.
    QCOMPARE(rows[0][3].toString(), QStringLiteral("0101"));
    QCOMPARE(rows[0][4].toString(), QStringLiteral("01"));
    QCOMPARE(fZt->Scalar("select count(*) from SPCGQKST").toInt(), 0);
}

void TstSchema::cascades_data()
{
    QTest::addColumn<QString>("mainInsert");
    QTest::addColumn<QString>("lineInsert");
    QTest::addColumn<QString>("mainTable");
    QTest::addColumn<QString>("lineTable");
    // Main row for the four warehouse kinds, which carry no partner or amount.
    const QString wh = QStringLiteral("insert into %1(lsh, djbh, jsrid, ywrq, yx, ysh) values ('m1', 'N1', '001', '2026-12-1', 1, 0)");
    QTest::newRow("sales") << Voucher("xsdzb", "m1", 4) << "insert into xsdcb(lsh, xh, spid, dj, sl, je) values ('m1', 1, 'p1', 1, 1, 1)"
                           << "xsdzb" << "xsdcb";
    QTest::newRow("purchase") << Voucher("cgdzb", "m1", 1) << "insert into cgdcb(lsh, xh, spid, dj, sl, je) values ('m1', 1, 'p1', 1, 1, 1)"
                              << "cgdzb" << "cgdcb";
    // The receipt and payment lines name x1 and c1, which cascades inserts before each row's own
    // statements.
    QTest::newRow("receipt") << "insert into skdzb(lsh, djbh, wldwid, jsrid, ywrq) values ('m1', 'N1', 'd1', '001', '2026-12-1')"
                             << "insert into skdcb(lsh, xh, xsdlsh, skje) values ('m1', 1, 'x1', 1)" << "skdzb" << "skdcb";
    QTest::newRow("payment") << "insert into fkdzb(lsh, djbh, wldwid, jsrid, ywrq) values ('m1', 'N1', 'd1', '001', '2026-12-1')"
                             << "insert into fkdcb(lsh, xh, cgdlsh, fkje) values ('m1', 1, 'c1', 1)" << "fkdzb" << "fkdcb";
    QTest::newRow("stock receipt") << wh.arg("sprkdzb") << "insert into sprkdcb(lsh, xh, spid, sl) values ('m1', 1, 'p1', 1)"
                                   << "sprkdzb" << "sprkdcb";
    QTest::newRow("stock issue") << wh.arg("spckdzb") << "insert into spckdcb(lsh, xh, spid, sl) values ('m1', 1, 'p1', 1)"
                                 << "spckdzb" << "spckdcb";
    QTest::newRow("stock-take") << wh.arg("ckpddzb") << "insert into ckpddcb(lsh, xh, spid, sysl) values ('m1', 1, 'p1', -1)"
                                << "ckpddzb" << "ckpddcb";
    QTest::newRow("split/assembly") << wh.arg("spczdzb") << "insert into spczdcb(lsh, xh, spid, lx, sl) values ('m1', 1, 'p1', 2, 1)"
                                    << "spczdzb" << "spczdcb";
}

// Deleting a main row must take its single line along, for each of the eight voucher kinds.
void TstSchema::cascades()
{
    QFETCH(QString, mainInsert);
    QFETCH(QString, lineInsert);
    QFETCH(QString, mainTable);
    QFETCH(QString, lineTable);
    QVERIFY(fZt->Exec(Voucher("xsdzb", "x1", 4)));
    QVERIFY(fZt->Exec(Voucher("cgdzb", "c1", 1)));
    QVERIFY(fZt->Exec(mainInsert));
    QVERIFY(fZt->Exec(lineInsert));
    QCOMPARE(fZt->Scalar("select count(*) from " + lineTable).toInt(), 1);
    QVERIFY(fZt->Exec("delete from " + mainTable + " where lsh = 'm1'"));
    QCOMPARE(fZt->Scalar("select count(*) from " + lineTable).toInt(), 0);
}

void TstSchema::errorTexts_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("contains");
    QTest::addColumn<QString>("lacks");
    // Each row: statements that must succeed first, one that must fail, text the lower-cased error
    // must contain, and text it must not contain (empty means no such check).
    QTest::newRow("duplicate voucher number")
        << QStringList{"insert into xsdzb(lsh, djbh, djlx) values ('a', 'XSD-1', 4)"}
        << "insert into xsdzb(lsh, djbh, djlx) values ('b', 'XSD-1', 6)" << "primary or unique key" << "";
    // The handler and partner rows differ only in the column that references nothing, so the error
    // must name the referenced table, ygzl or wldw, and not the other.
    QTest::newRow("unknown handler") << QStringList{}
                                     << "insert into xsdzb(lsh, djbh, djlx, jsrid) values ('a', 'N', 4, 'nobody')" << "ygzl"
                                     << "wldw";
    QTest::newRow("unknown partner") << QStringList{}
                                     << "insert into cgdzb(lsh, djbh, djlx, wldwid) values ('a', 'N', 1, 'nobody')" << "wldw"
                                     << "ygzl";
    QTest::newRow("unknown carrier") << QStringList{}
                                     << "insert into xsdzb(lsh, djbh, djlx, cydwid) values ('a', 'N', 4, 'nobody')" << "wldw"
                                     << "ygzl";
    QTest::newRow("duplicate prefix") << QStringList{} << "update bhgz set qz = 'XSD-' where stm = 'cgdzbst'" << "unq1_bhgz"
                                      << "";
    QTest::newRow("operator deleted") << QStringList{} << "delete from ygzl where id = '001'" << "ctrlmembercannotdelete" << "";
    QTest::newRow("top categories of one name") << QStringList{} << "insert into spfl(lbbh, lbmc, cc) values ('02', '电器', 1)"
                                                << "unique key" << "";
    QTest::newRow("sibling categories of one name")
        << QStringList{} << "insert into spfl(lbbh, lbmc, flbh, cc) values ('0102', '冰箱', '01', 2)" << "unique key" << "";
    // A product named by a stock-receipt line cannot be deleted.
    QTest::newRow("product in use") << QStringList{"insert into sprkdzb(lsh, djbh, ywrq) values ('r', 'R1', '2026-12-1')",
                                                   "insert into sprkdcb(lsh, xh, spid, sl) values ('r', 1, 'p1', 1)"}
                                    << "delete from spzl where id = 'p1'" << "foreign key" << "";
    // products without a barcode (none or empty) are many; a barcode is one product's
    QTest::newRow("duplicate barcode")
        << QStringList{"insert into spzl(id, spmc, tm) values ('p2', 'A', '')", "insert into spzl(id, spmc, tm) values ('p3', 'B', '')",
                       "insert into spzl(id, spmc, tm) values ('p4', 'C', null)",
                       "insert into spzl(id, spmc, tm) values ('p5', 'D', '6901234567892')",
                       "update spzl set tm = '6901234567892' where id = 'p5'"}
        << "update spzl set tm = '6901234567892' where id = 'p2'" << "unq_spzl_tm" << "";
    // stock limits: none below zero, the upper one not below the lower one
    QTest::newRow("negative lower limit") << QStringList{} << "update spzl set kcxx = -1 where id = 'p1'"
                                          << "chk_spzl_kcxsx" << "";
    QTest::newRow("negative upper limit") << QStringList{} << "update spzl set kcsx = -0.0001 where id = 'p1'"
                                          << "chk_spzl_kcxsx" << "";
    QTest::newRow("crossed limits") << QStringList{} << "update spzl set kcxx = 5, kcsx = 4.9999 where id = 'p1'"
                                    << "chk_spzl_kcxsx" << "";
}

void TstSchema::errorTexts()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, failing);
    QFETCH(QString, contains);
    QFETCH(QString, lacks);
    // Setup must fully succeed, or the failure checked afterwards could have another cause.
    for (const QString& s : setup) QVERIFY(fZt->Exec(s));
    QString error;
    QVERIFY(!fZt->Exec(failing, &error));
    // Expected texts are given in lower case, so the match ignores the engine's capitalisation.
    const QString lower = error.toLower();
    QVERIFY2(lower.contains(contains), qPrintable(error));
    if (!lacks.isEmpty()) QVERIFY2(!lower.contains(lacks), qPrintable(error));
}

void TstSchema::valuesRoundTrip()
{
    // An update adding a negative literal works, and stock may go below zero.
    QVERIFY(fZt->Exec("update spzl set kcs = kcs + -3 where id = 'p1'"));
    QCOMPARE(fZt->Scalar("select kcs from spzl where id = 'p1'").value<TFixed>().ToSql(), QStringLiteral("-3"));
    // Four decimals survive storage, and the doubled quote is stored as a single one.
    QVERIFY(fZt->Exec("update spzl set jj = 12345.6789, bz = '中文''备注' where id = 'p1'"));
    const auto r = fZt->Rows("select jj, bz from spzl where id = 'p1'");
    QCOMPARE(r[0][0].value<TFixed>().ToSql(), QStringLiteral("12345.6789"));
    QCOMPARE(r[0][1].toString(), QStringLiteral("中文'备注"));
    // a deleted category takes its sub-categories and their records along
    QVERIFY(fZt->Exec("delete from spfl where lbbh = '01'"));
    QCOMPARE(fZt->Scalar("select count(*) from spfl").toInt(), 0);
    QCOMPARE(fZt->Scalar("select count(*) from spzl").toInt(), 0);
}

void TstSchema::procedures()
{
    // Category paths are built from the given root label down: p1 in 0101 gives "(所有)\电器\冰箱", d1
    // gives "(所有)\客户", and operator 001, with no category, gives the root alone.
    const auto sp = fZt->Rows("select spmc, lbpath from fun_spxq('p1', '(所有)')");
    QCOMPARE(sp.size(), 1);
    QCOMPARE(sp[0][0].toString(), QStringLiteral("冰箱A"));
    QCOMPARE(sp[0][1].toString(), QStringLiteral("(所有)\\电器\\冰箱"));
    QCOMPARE(fZt->Scalar("select lbpath from fun_wldwxq('d1', '(所有)')").toString(), QStringLiteral("(所有)\\客户"));
    QCOMPARE(fZt->Scalar("select lbpath from fun_ygxxxq('001', '(所有)')").toString(), QStringLiteral("(所有)"));
    // An unknown id yields no row rather than an error.
    for (const char* p : {"fun_spxq", "fun_wldwxq", "fun_ygxxxq"})
        QCOMPARE(fZt->Rows(QStringLiteral("select * from %1('missing', '(所有)')").arg(QLatin1String(p))).size(), 0);
}

void TstSchema::scriptSplitting()
{
    // Semicolons inside a line comment, a block comment, a quoted string with a doubled quote and
    // a SET TERM block must not split. Four statements result, without their terminators, comments
    // or the SET TERM lines.
    const QString script = QStringLiteral(
        "-- comment; with a semicolon\n"
        "create table t (s varchar(10)); /* block; comment */\n"
        "insert into t values ('a;b''c');\n"
        "SET TERM ^ ;\n"
        "create trigger x for t before insert as begin new.s = ';'; end^\n"
        "SET TERM ; ^\n"
        "select 1 from rdb$database;");
    const QStringList parts = FbDatabase::SplitScript(script);
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts[0], QStringLiteral("create table t (s varchar(10))"));
    QCOMPARE(parts[1], QStringLiteral("insert into t values ('a;b''c')"));
    QCOMPARE(parts[2], QStringLiteral("create trigger x for t before insert as begin new.s = ';'; end"));
    QCOMPARE(parts[3], QStringLiteral("select 1 from rdb$database"));
}

void TstSchema::missingTemplatesAreMadeAgain()
{
    // Only defzt/data.mdb exists beforehand; EnsureTemplateDbs must add dymb.mdb and data/main.mdb
    // while leaving data.mdb untouched, which the unchanged modification time shows.
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/defzt");
    QVERIFY(QFile::copy(TTestAccountSet::DefztPath() + "/data.mdb", dir.path() + "/defzt/data.mdb"));
    const QDateTime kept = QFileInfo(dir.path() + "/defzt/data.mdb").lastModified();
    QString error;
    QVERIFY2(EnsureTemplateDbs(dir.path(), error), qPrintable(error));
    QVERIFY(QFile::exists(dir.path() + "/defzt/dymb.mdb"));
    QVERIFY(QFile::exists(dir.path() + "/data/main.mdb"));
    QCOMPARE(QFileInfo(dir.path() + "/defzt/data.mdb").lastModified(), kept);   // an existing one is kept
    TFbConnection con;
    QVERIFY(con.Open(dir.path() + "/data/main.mdb"));
    QVector<TFieldDef> f;
    QVector<QVector<QVariant>> rows;
    QVERIFY(con.Exec("select mm from ztglmm", &f, &rows));
    QCOMPARE(rows.value(0).value(0).toString(), QStringLiteral("639"));
    // a database that exists is never overwritten by creation
    QVERIFY(!FbDatabase::CreateDatabase(dir.path() + "/data/main.mdb", {}, error));
}

void TstSchema::olderAccountSetGetsMissingIndexesAtLogin()
{
    // an account set from a template without the list and stock-record indexes
    const QString indexes = "select trim(i.rdb$index_name) || ':' || coalesce(i.rdb$index_type, 0) || ':' || "
                            "trim(s.rdb$field_name) || s.rdb$field_position from rdb$indices i "
                            "join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name "
                            "where i.rdb$system_flag = 0 order by 1";
    auto all = [&] {
        QStringList out;
        for (const QVariantList& r : fZt->Rows(indexes)) out << r.value(0).toString();
        return out;
    };
    const QStringList full = all();
    QVERIFY(full.contains("IDX_SPZL_SPMC_D:1:SPMC0"));
    QVERIFY(full.contains("IDX_SPZL_SPMC_D:1:ID1"));
    for (const char* name : {"IDX_SPZL_SPMC_D", "IDX_DWZL_DWMC_D", "IDX_YG_YGXM_D", "IDX_SPCRKJL_DJLSH"})
        QVERIFY(fZt->Exec(QStringLiteral("drop index %1").arg(QLatin1String(name))));
    // The four dropped indexes have seven segments between them, so the segment count drops by
    // seven.
    QCOMPARE(all().size(), full.size() - 7);   // rows are index segments
    // and one from before the pinyin order of names: no collation, names without it (the views
    // made again on them), no indexes on it
    const QString expressionIndexes = "select count(*) from rdb$indices where rdb$expression_source containing 'ZH_CN'";
    // Six expression indexes use the ZH_CN collation; they are dropped so the set looks like one
    // made before that collation existed.
    QCOMPARE(fZt->Scalar(expressionIndexes).toInt(), 6);
    for (const char* name : {"IDX_SPZL_SPMC_ZH", "IDX_SPZL_SPMC_ZH_D", "IDX_DWZL_DWMC_ZH", "IDX_DWZL_DWMC_ZH_D",
                             "IDX_YG_YGXM_ZH", "IDX_YG_YGXM_ZH_D"})
        QVERIFY(fZt->Exec(QStringLiteral("drop index %1").arg(QLatin1String(name))));
    const QString collated = "select count(*) from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = "
                             "r.rdb$field_source where r.rdb$relation_name in ('SPZL', 'WLDWZL') and "
                             "f.rdb$collation_id > 0";
    // Two columns of SPZL and WLDWZL carry a collation before the downgrade.
    QCOMPARE(fZt->Scalar(collated).toInt(), 2);
    // a plain type keeps the collation it had: through a domain without one
    QVERIFY(fZt->Exec("create domain OLD100 as varchar(100) character set utf8"));
    for (const char* column : {"spzl alter column spmc", "wldwzl alter column dwmc"}) {
        QVERIFY(fZt->Exec(QStringLiteral("alter table %1 type OLD100").arg(QLatin1String(column))));
        QVERIFY(fZt->Exec(QStringLiteral("alter table %1 type varchar(100)").arg(QLatin1String(column))));
    }
    // The template's views are re-created so they no longer depend on the dropped domain. mid(6)
    // keeps " VIEW …", turning "CREATE VIEW X AS …" into "CREATE OR ALTER VIEW X AS …", since the
    // views already exist.
    for (const QString& statement : FbDatabase::SplitScript(SchemaScript(TTemplateDb::Data)))
        if (statement.startsWith(QStringLiteral("CREATE VIEW ")))
            QVERIFY(fZt->Exec(QStringLiteral("CREATE OR ALTER") + statement.mid(6)));
        else if (statement.startsWith(QStringLiteral("CREATE OR ALTER VIEW ")))
            QVERIFY(fZt->Exec(statement));
    // Dropping the domains succeeds only once no column or view uses them; the check after it
    // confirms no collated column is left.
    for (const char* name : {"OLD100", "MC100_ZH"})
        QVERIFY(fZt->Exec(QStringLiteral("drop domain %1").arg(QLatin1String(name))));
    QCOMPARE(fZt->Scalar(collated).toInt(), 0);
    QVERIFY(fZt->Exec("drop collation ZH_CN"));
    // Version 0 makes login run every upgrade step.
    QVERIFY(fZt->Exec("update schema_version set version = 0"));
    const QString collation = "select count(*) from rdb$collations where rdb$collation_name = 'ZH_CN'";
    QCOMPARE(fZt->Scalar(collation).toInt(), 0);

    QString msg;
    // Login alone must bring back the dropped indexes, the collation, the six expression indexes
    // and the two collated columns.
    QVERIFY2(fZt->Dm().dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), msg), qPrintable(msg));
    QCOMPARE(all(), full);
    QCOMPARE(fZt->Scalar(collation).toInt(), 1);
    QCOMPARE(fZt->Scalar(expressionIndexes).toInt(), 6);
    QCOMPARE(fZt->Scalar(collated).toInt(), 2);
    // nothing to do the second time
    QVERIFY(EnsureSchemaIndexes(fZt->Db()));
    QCOMPARE(all(), full);
    QCOMPARE(fZt->Scalar(collation).toInt(), 1);
}

void TstSchema::olderPasswordColumnIsWidened()
{
    // ygzl as an older template made it: room for the bare digest only
    QTemporaryDir dir;
    const QString path = dir.path() + "/old.mdb";
    QString error;
    // A minimal older ygzl whose 32-character mm holds exactly the stored digest.
    QVERIFY2(FbDatabase::CreateDatabase(path,
                                        {"create table ygzl (id varchar(30) not null primary key, mm varchar(32) default '')",
                                         "insert into ygzl(id, mm) values ('001', '" + MD5Str("abc") + "')"},
                                        error),
             qPrintable(error));
    TFbConnection con;
    QVERIFY(con.Open(path));
    const QString length = "select f.rdb$character_length from rdb$relation_fields r join rdb$fields f on "
                           "f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = 'YGZL' and "
                           "r.rdb$field_name = 'MM'";
    QVector<QVector<QVariant>> rows;
    QVERIFY(con.Exec(length, nullptr, &rows));
    QCOMPARE(rows.value(0).value(0).toInt(), 32);
    // Running EnsureSchemaColumns twice checks that the second run, with nothing left to widen,
    // still succeeds; the column becomes 128 long and keeps its value.
    for (int twice = 0; twice < 2; ++twice) QVERIFY(EnsureSchemaColumns(con));
    QVERIFY(con.Exec(length, nullptr, &rows));
    QCOMPARE(rows.value(0).value(0).toInt(), 128);
    QVERIFY(con.Exec("select mm from ygzl", nullptr, &rows));
    QCOMPARE(rows.value(0).value(0).toString(), MD5Str("abc"));
    // the template's own column is wide already
    QCOMPARE(fZt->Scalar(length).toInt(), 128);
}

// An account set from an older template: its stock-take line view gains the book stock.
void TstSchema::olderStockTakeViewShowsBookStock()
{
    // Replaces the view with the older definition that lacks kcs.
    QVERIFY(fZt->Exec("create or alter view ckpddcbst as select a.lsh, a.xh, a.spid, a.sysl, a.bz, p.spmc, p.xhgg, "
                      "p.dw, p.jm from ckpddcb a left join spzl p on p.id = a.spid"));
    const char* column = "select count(*) from rdb$relation_fields where rdb$relation_name = 'CKPDDCBST' and "
                         "rdb$field_name = 'KCS'";
    QCOMPARE(fZt->Scalar(column).toInt(), 0);
    // The second call finds kcs present and must still succeed.
    for (int twice = 0; twice < 2; ++twice) QVERIFY(EnsureSchemaColumns(fZt->Db()));
    QCOMPARE(fZt->Scalar(column).toInt(), 1);
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, kcs) values ('P1', '可乐', 12)"));
    QVERIFY(fZt->Exec("insert into ckpddzb(lsh, djbh, ywrq, lrsj) values ('L1', 'PD1', '2012-1-1', current_timestamp)"));
    QVERIFY(fZt->Exec("insert into ckpddcb(lsh, xh, spid, sysl) values ('L1', 1, 'P1', -2)"));
    // The view's kcs is the product's current stock, here 12, next to the counted difference of
    // -2.
    QCOMPARE(fZt->Scalar("select kcs from ckpddcbst where lsh = 'L1'").value<TFixed>(), TFixed::FromInt(12));
}

// A set made by the previous release (no version, no change-feed table) comes up to date at login:
// the same schema as a new set, its data untouched; a second run does nothing.
void TstSchema::setOfThePreviousReleaseIsUpgraded()
{
    const QStringList fresh = SchemaOf(fZt->Db());
    QVERIFY(fresh.contains("TBML.ID:16:0:0:1"));
    QVERIFY(fresh.join(u' ').contains("TBML.MT:37:8000:"));
    // The set is closed so the restore can replace its file.
    fZt->Dm().CloseDm();
    const QString path = ZtInfo.Path + "data.mdb";
    QString error;
    QVERIFY2(FbServices::Restore(BesideSource(__FILE__, "fixtures/older-account-set.fbk"), path, true, error), qPrintable(error));
    // The fixture has no version recorded, which reads as 0.
    QCOMPARE(VersionOf(path), 0);
    {
        // Scoped so this connection closes before login opens the file.
        TFbConnection con;   // a purchase price to cost the old sale at
        QVERIFY(con.Open(path));
        QVERIFY(con.Exec(QStringLiteral("update spzl set jj = 2.5 where id = 'p1'")));
    }
    // With the log removed, the counts below see only this login's upgrade.
    QFile::remove(AppInfo.LogFile);

    QString msg;
    QVERIFY2(fZt->Dm().dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), msg), qPrintable(msg));
    const int latest = LatestSchemaVersion(TTemplateDb::Data);
    QCOMPARE(ReadSchemaVersion(fZt->Db(), error), latest);
    // After login the schema must match a new set line for line.
    QCOMPARE(SchemaOf(fZt->Db()), fresh);
    // every step logged once
    const QString log = ReadLines(AppInfo.LogFile).join(u'\n');
    for (int n = 1; n <= latest; ++n)
        QCOMPARE(log.count(QStringLiteral("数据库结构已升级到第 %1 版").arg(n)), 1);
    // the data as the previous release left them
    const auto data = fZt->Rows("select (select spmc || ':' || kcs from spzl where id = 'p1'), (select djbh || ':' || "
                                "djje from xsdzb), (select count(*) from xsdcb), (select sum(bds) from spcrkjl), "
                                "(select ysye from wldwzl where id = 'd1') from rdb$database");
    QCOMPARE(data.value(0).value(0).toString(), QStringLiteral("冰箱A:7.0000"));
    QCOMPARE(data.value(0).value(1).toString(), QStringLiteral("XSD-0001:300.0000"));
    QCOMPARE(data.value(0).value(2).toInt(), 1);
    QCOMPARE(data.value(0).value(3).value<TFixed>(), TFixed::FromInt(-3));
    QCOMPARE(data.value(0).value(4).value<TFixed>(), TFixed::FromInt(300));
    QVERIFY(fZt->Exec("insert into tbml(ly) values ('t')"));
    // the costs computed from the audited history at the opening cost price jj: the sale of 3
    // from an opening stock of 0 goes out at 2.5 and leaves -3 valued at it
    const auto cost = fZt->Rows("select p.qccbj, p.kcje, p.cbj, c.cbj, c.cbje, r.jcje from spzl p join xsdcb c on"
                                " c.spid = p.id join spcrkjl r on r.djlsh = c.lsh where p.id = 'p1'").value(0);
    const QStringList want{"2.5", "-7.5", "2.5", "2.5", "7.5", "-7.5"};
    for (int i = 0; i < want.size(); ++i) QCOMPARE(cost.value(i).value<TFixed>().ToSql(), want[i]);

    // A second upgrade reports Current at the latest version and adds no log line, so the count
    // still equals latest.
    const TSchemaUpgrade again = UpgradeSchema(TTemplateDb::Data, fZt->Db());
    QCOMPARE(again.Kind, TSchemaUpgradeKind::Current);
    QCOMPARE(again.To, latest);
    QCOMPARE(ReadLines(AppInfo.LogFile).join(u'\n').count(QStringLiteral("数据库结构已升级")), latest);
}

// A set made before the change feed's short commands and the numbering rules' index gets them
// from the steps that add them, as a new set has them.
void TstSchema::setBeforeTheLastStepsIsUpgraded()
{
    const QStringList fresh = SchemaOf(fZt->Db());
    QVERIFY(fresh.join(u' ').contains("IDX_BHGZ_STM_LOWER:BHGZ"));
    const int latest = LatestSchemaVersion(TTemplateDb::Data);
    // Removes what the last two steps add (tbml.mt and the lower-cased numbering index) and sets
    // the version two behind, so exactly those steps run.
    QVERIFY(fZt->Exec("alter table tbml drop mt"));
    QVERIFY(fZt->Exec("drop index IDX_BHGZ_STM_LOWER"));
    QVERIFY(fZt->Exec(QStringLiteral("update schema_version set version = %1").arg(latest - 2)));
    const TSchemaUpgrade up = UpgradeSchema(TTemplateDb::Data, fZt->Db());
    QCOMPARE(up.Kind, TSchemaUpgradeKind::Upgraded);
    QCOMPARE(up.To, latest);
    QCOMPARE(SchemaOf(fZt->Db()), fresh);
}

void TstSchema::newerDatabaseIsRefused_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("text");
    QTest::newRow("account set") << int(TTemplateDb::Data) << "该账套由较新版本的程序创建，请升级程序后再打开。";
    QTest::newRow("account-set list") << int(TTemplateDb::Main) << "账套列表由较新版本的程序创建，请升级程序后再打开。";
    QTest::newRow("print templates") << int(TTemplateDb::DyMb)
                                     << "该账套的打印模板库由较新版本的程序创建，请升级程序后再打开。";
}

// A database made by a newer program is refused when it is opened, and left as it is.
void TstSchema::newerDatabaseIsRefused()
{
    QFETCH(int, which);
    QFETCH(QString, text);
    const TTemplateDb db = TTemplateDb(which);
    fZt->Dm().CloseDm();
    // Data and DyMb use the set's own files; Main is created fresh at the data path.
    QString path = ZtInfo.Path + (db == TTemplateDb::Data ? "data.mdb" : "dymb.mdb");
    QString error;
    if (db == TTemplateDb::Main) {
        path = AppInfo.DataPath + "main.mdb";
        QVERIFY2(CreateTemplateDb(TTemplateDb::Main, path, error), qPrintable(error));
    }
    // One past the latest version is enough to count as newer.
    const int newer = LatestSchemaVersion(db) + 1;
    {
        TFbConnection con;
        QVERIFY(con.Open(path));
        QVERIFY(con.Exec(QStringLiteral("update schema_version set version = %1").arg(newer)));
    }
    // The recorder captures the dialog the refusal shows; exactly one is expected.
    TDialogRecorder rec;
    bool opened = true;
    switch (db) {
    case TTemplateDb::Data:
        opened = fZt->Dm().dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), error);
        break;
    case TTemplateDb::Main:
        opened = fZt->Dm().ConToZangTaoLieBiao();
        break;
    case TTemplateDb::DyMb:
        opened = fZt->Dm().ConToDyMbDb();
        break;
    }
    QVERIFY(!opened);
    QCOMPARE(rec.Texts().size(), 1);
    QVERIFY2(rec.LastText().contains(text), qPrintable(rec.LastText()));
    // The refused database keeps the newer version: nothing was downgraded or upgraded.
    QCOMPARE(VersionOf(path), newer);
}

QTEST_MAIN(TstSchema)
#include "tst_schema.moc"
