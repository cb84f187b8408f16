// The automatic unit price of the purchase and sales windows: zero, the preset price, the last
// price of the kind (returns read the non-return kind), the last price with the partner; the
// latest business date wins and within a date the highest serial.
#include "DialogRecorder.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "vouchers/ZiDonDanJia.h"

#include <QtTest>

namespace {

// Parses a decimal literal into TFixed unchecked, for expectations and the row's current price.
TFixed F(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

} // namespace

// initTestCase builds one fixture for all slots, and no slot writes to it.
class TstZiDonDanJia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void choices();
    void price_data();
    void price();
    void failedQueryGivesZero();

private:
    // One line of product `spid` at `dj` in a voucher of `djlx` (1, 2: purchase side; 4, 5: sales).
    bool Line(const char* lsh, int djlx, const char* wldwid, const char* ywrq, const char* spid, const char* dj);
    // Shared by all slots and released in cleanupTestCase.
    std::unique_ptr<TTestAccountSet> fZt;
};

bool TstZiDonDanJia::Line(const char* lsh, int djlx, const char* wldwid, const char* ywrq, const char* spid,
                          const char* dj)
{
    // Chooses the table pair by kind: djlx 4 and 5 go to xsdzb/xsdcb, anything lower to
    // cgdzb/cgdcb. For example, Line("X1", 4, …) writes to xsdzb and xsdcb.
    const QString side = djlx >= 4 ? QStringLiteral("xsd") : QStringLiteral("cgd");
    // Writes the header with the serial doubling as djbh, then one line (xh 1, quantity 1, je
    // equal to dj). Because of &&, the line is skipped when the header fails, and false is
    // returned.
    return fZt->Exec(QStringLiteral("insert into %1zb(lsh, djbh, wldwid, ywrq, djlx) values ('%2', '%2', '%3', '%4', %5)")
                         .arg(side, QLatin1String(lsh), QLatin1String(wldwid), QLatin1String(ywrq),
                              QString::number(djlx))) &&
           fZt->Exec(QStringLiteral("insert into %1cb(lsh, xh, spid, dj, sl, je) values ('%2', 1, '%3', %4, 1, %4)")
                         .arg(side, QLatin1String(lsh), QLatin1String(spid), QLatin1String(dj)));
}

void TstZiDonDanJia::initTestCase()
{
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    // P1 and P2 share the name 可乐 and differ only in model, so lookups must match both; P3's name
    // carries quotes.
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, jj, sj) values ('P1', '可乐', '500ml', 2, 3)"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, jj, sj) values ('P2', '可乐', '1L', 4, 6)"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, jj, sj) values ('P3', 'O''Neil''s', '', 1, 1)"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc) values ('C1', '甲商行')"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc) values ('C2', '乙''商行')"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc) values ('C3', '丙商行')"));
    // sales: C2's two vouchers of 10 April are the latest; X5 is the higher serial, saved after X4
    QVERIFY(Line("X1", 4, "C1", "2012-04-01", "P1", "10"));
    QVERIFY(Line("X3", 4, "C1", "2012-04-05", "P1", "11"));
    QVERIFY(Line("X4", 4, "C2", "2012-04-10", "P1", "12"));
    QVERIFY(Line("X5", 4, "C2", "2012-04-10", "P1", "13"));
    QVERIFY(Line("X2", 5, "C1", "2012-04-20", "P1", "99"));   // a later return is no sales price
    QVERIFY(Line("X6", 4, "C1", "2012-04-30", "P2", "50"));
    QVERIFY(Line("X7", 4, "C3", "2012-04-02", "P3", "8.5"));
    // purchases: an earlier serial on the later date
    QVERIFY(Line("Y2", 1, "C1", "2012-03-01", "P1", "7"));
    QVERIFY(Line("Y1", 1, "C2", "2012-03-02", "P1", "6"));
    QVERIFY(Line("Y3", 2, "C1", "2012-03-09", "P1", "88"));
}

void TstZiDonDanJia::cleanupTestCase()
{
    fZt.reset();
}

// The position in each list is the index the int overload of ZiDonDanJia takes. Kinds outside 1,
// 2, 4 and 5 (here 7) get no choices, and the default index 1 is the preset price.
void TstZiDonDanJia::choices()
{
    const QStringList sales{"售价为0", "预设售价", "末次售价", "当前单位末次售价"};
    const QStringList purchase{"进价为0", "预设进价", "末次进价", "当前单位末次进价"};
    QCOMPARE(ZiDonDanJiaItems(4), sales);
    QCOMPARE(ZiDonDanJiaItems(5), sales);
    QCOMPARE(ZiDonDanJiaItems(1), purchase);
    QCOMPARE(ZiDonDanJiaItems(2), purchase);
    QVERIFY(ZiDonDanJiaItems(7).isEmpty());
    QCOMPARE(kZiDonDanJiaDefault, 1);
}

void TstZiDonDanJia::price_data()
{
    QTest::addColumn<int>("djlx");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("spmc");
    QTest::addColumn<QString>("xhgg");
    QTest::addColumn<QString>("wldw");
    QTest::addColumn<TFixed>("expected");   // the row's current price is 5

    QTest::newRow("售价为0") << 4 << "售价为0" << "可乐" << "500ml" << "甲商行" << F("0");
    QTest::newRow("预设售价 keeps the row's price") << 4 << "预设售价" << "可乐" << "500ml" << "甲商行" << F("5");
    // Traced in initTestCase: 10 April is the latest sales date, and X5 outranks X4, so 13.
    QTest::newRow("末次售价: latest date, then highest serial") << 4 << "末次售价" << "可乐" << "500ml" << "" << F("13");
    QTest::newRow("末次售价 of another model") << 4 << "末次售价" << "可乐" << "1L" << "" << F("50");
    QTest::newRow("末次售价 with quotes in the name") << 4 << "末次售价" << "O'Neil's" << "" << "" << F("8.5");
    // No sale of the product is found, so the row's own price 5 stays.
    QTest::newRow("末次售价 never sold") << 4 << "末次售价" << "雪碧" << "" << "" << F("5");
    QTest::newRow("当前单位末次售价") << 4 << "当前单位末次售价" << "可乐" << "500ml" << "甲商行" << F("11");
    QTest::newRow("当前单位末次售价, partner with a quote") << 4 << "当前单位末次售价" << "可乐" << "500ml" << "乙'商行" << F("13");
    // The partner choice with no partner keeps the row's price 5.
    QTest::newRow("当前单位末次售价 without partner") << 4 << "当前单位末次售价" << "可乐" << "500ml" << "" << F("5");
    QTest::newRow("当前单位末次售价, partner never sold to") << 4 << "当前单位末次售价" << "可乐" << "500ml" << "丙商行" << F("5");
    QTest::newRow("sales return: 末次售价 of sales") << 5 << "末次售价" << "可乐" << "500ml" << "" << F("13");
    QTest::newRow("sales return: 当前单位末次售价 of sales") << 5 << "当前单位末次售价" << "可乐" << "500ml" << "甲商行" << F("11");
    QTest::newRow("sales return: 售价为0") << 5 << "售价为0" << "可乐" << "500ml" << "" << F("0");
    QTest::newRow("进价为0") << 1 << "进价为0" << "可乐" << "500ml" << "" << F("0");
    QTest::newRow("预设进价") << 1 << "预设进价" << "可乐" << "500ml" << "" << F("5");
    QTest::newRow("末次进价: latest date") << 1 << "末次进价" << "可乐" << "500ml" << "" << F("6");
    QTest::newRow("purchase return: 末次进价 of purchases") << 2 << "末次进价" << "可乐" << "500ml" << "" << F("6");
    QTest::newRow("purchase return: 当前单位末次进价") << 2 << "当前单位末次进价" << "可乐" << "500ml" << "甲商行" << F("7");
    // A sales label is not among the purchase choices, so the row's price is kept and the index
    // check below is skipped.
    QTest::newRow("a sales choice on a purchase") << 1 << "末次售价" << "可乐" << "500ml" << "" << F("5");
}

void TstZiDonDanJia::price()
{
    QFETCH(int, djlx);
    QFETCH(QString, choice);
    QFETCH(QString, spmc);
    QFETCH(QString, xhgg);
    QFETCH(QString, wldw);
    QFETCH(TFixed, expected);
    const TFixed got = ZiDonDanJia(djlx, choice, spmc, xhgg, wldw, F("5"));
    // Compares SQL text, so the values must agree in their written form.
    QCOMPARE(got.ToSql(), expected.ToSql());
    // the list's index gives the same
    const int index = ZiDonDanJiaItems(djlx).indexOf(choice);
    if (index >= 0) QCOMPARE(ZiDonDanJia(djlx, index, spmc, xhgg, wldw, F("5")).ToSql(), expected.ToSql());
}

// The query refused (the operator's password changed meanwhile): the price is 0, not the row's.
void TstZiDonDanJia::failedQueryGivesZero()
{
    TDialogRecorder rec;
    // The operator is saved so the changed password is undone after each call and cannot leak into
    // later slots.
    const TUser saved = CurUser;
    CurUser.Pass = QStringLiteral("changed");
    const TFixed got = ZiDonDanJia(4, QStringLiteral("末次售价"), QStringLiteral("可乐"), QStringLiteral("500ml"),
                                   QString(), F("5"));
    CurUser = saved;
    // A refused query gives 0 rather than the row's price, with one message to the user.
    QVERIFY(got.IsZero());
    QCOMPARE(rec.LastText(), QStringLiteral("取得单价信息失败！"));
    // no query for the choices that need none
    rec.Clear();
    CurUser.Pass = QStringLiteral("changed");
    // Index 1 is the preset price: the row's 5 is returned without a query, so the changed
    // password causes no failure and no dialog appears.
    const TFixed preset = ZiDonDanJia(4, 1, QStringLiteral("可乐"), QStringLiteral("500ml"), QString(), F("5"));
    CurUser = saved;
    QCOMPARE(preset.ToSql(), QStringLiteral("5"));
    QVERIFY(rec.Shown.isEmpty());
}

QTEST_MAIN(TstZiDonDanJia)
#include "tst_zidondanjia.moc"
