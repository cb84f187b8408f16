// Voucher numbers by rule, date and the highest number of the kind.
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "core/Clock.h"
#include "data/BianHao.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"

#include <QtTest>

class TstNumbering : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pins the clock at 2012-04-28 10:00, so every expected number below can spell out its date
    // part; cleanup hands the clock back.
    void init() { TClock::Set(QDateTime(QDate(2012, 4, 28), QTime(10, 0))); }
    void cleanup() { TClock::Reset(); }
    void decodeRule_data();
    void decodeRule();
    void nextNumber_data();
    void nextNumber();
    void savesFollowARuleChange();
    void saveChecksItsOperator_data();
    void saveChecksItsOperator();
    void badTableGivesEmptyNumber_data();
    void badTableGivesEmptyNumber();
};

// Each rule string is four characters, decoded into the year, month, day and running-number widths
// in that order.
void TstNumbering::decodeRule_data()
{
    QTest::addColumn<QString>("bhw");
    QTest::addColumn<QList<int>>("parts");   // Nian, Yue, Ri, Sun
    QTest::newRow("4204") << "4204" << QList<int>{4, 2, 0, 4};
    QTest::newRow("2026") << "2026" << QList<int>{2, 0, 2, 6};
    // Digits the decoder does not take fall back per position: here 3 becomes a four-digit year,
    // each 1 a two-digit month and day, and 9 a four-digit running number.
    QTest::newRow("odd digits") << "3119" << QList<int>{4, 2, 2, 4};
    // A rule shorter than four characters gets every default, with a running number of three
    // digits, the width the no-rule numbers use.
    QTest::newRow("too short") << "42" << QList<int>{4, 2, 2, 3};
    // Letters fall back like odd digits, while the 0 and 5 in between are kept.
    QTest::newRow("letters") << "x0y5" << QList<int>{4, 0, 2, 5};
}

// DecodeBhw fills the four width fields of r, which are compared as one list so a failing row
// shows all four.
void TstNumbering::decodeRule()
{
    QFETCH(QString, bhw);
    QFETCH(QList<int>, parts);
    TBianHaoGuiZeInfo r;
    DecodeBhw(bhw, r);
    QCOMPARE((QList<int>{r.Nian, r.Yue, r.Ri, r.Sun}), parts);
}

void TstNumbering::nextNumber_data()
{
    QTest::addColumn<QString>("qz");        // prefix; "-" = no bhgz row
    QTest::addColumn<QString>("bhw");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    // With rule 4204 the number is prefix, four-digit year, two-digit month, no day, and four
    // digits: the highest of April, 0007, gives 0008 even though it is listed before 0003.
    QTest::newRow("next of the month") << "XSD-" << "4204" << QStringList{"XSD-2012040007", "XSD-2012040003"}
                                       << "XSD-2012040008";
    // A number of March does not match April's date part, so April starts again at 0001.
    QTest::newRow("first of the month") << "XSD-" << "4204" << QStringList{"XSD-2012030009"} << "XSD-2012040001";
    QTest::newRow("gaps are not refilled") << "XSD-" << "4204" << QStringList{"XSD-2012040001", "XSD-2012040005"}
                                           << "XSD-2012040006";
    // Rule 2226 gives "12", "04", "28" and a six-digit running number, "000001".
    QTest::newRow("two-digit year, month, day, six digits") << "XSD-" << "2226" << QStringList{} << "XSD-120428000001";
    QTest::newRow("second digit 0 leaves the month out") << "XSD-" << "2026" << QStringList{} << "XSD-1228000001";
    // Without a rule row the number is "No.", the full date and a three-digit running number.
    QTest::newRow("no rule") << "-" << "" << QStringList{} << "No.20120428001";
    // Width 0 leaves the running number unpadded, so 10 must win over 9 by value even though "9"
    // sorts after "10" as text.
    QTest::newRow("length 0") << "XSD-" << "4200" << QStringList{"XSD-2012049", "XSD-20120410"} << "XSD-20120411";
    QTest::newRow("length 0, first") << "XSD-" << "4200" << QStringList{} << "XSD-2012041";
    // The existing number is "20122012040012" split over two literals; the all-digit prefix must
    // not be mistaken for part of the date.
    QTest::newRow("all-digit prefix") << "2012" << "4204" << QStringList{"2012201204" "0012"} << "20122012040013";
    QTest::newRow("empty prefix") << "" << "4204" << QStringList{"2012040099"} << "2012040100";
    // The quote in the prefix has to survive the lookup of existing numbers for 0002 to be found.
    QTest::newRow("prefix with a quote") << "X'D" << "4204" << QStringList{"X'D2012040002"} << "X'D2012040003";
    // A running number that outgrew its two digits still counts: 100 beats 99, giving 101.
    QTest::newRow("outgrown running number") << "XSD-" << "4202" << QStringList{"XSD-20120499", "XSD-201204100"}
                                             << "XSD-201204101";
    QTest::newRow("only a longer running number") << "XSD-" << "4202" << QStringList{"XSD-201204123"} << "XSD-201204124";
    // Rule 4004 has no month, so "XSD-2012" is followed by "040007": a number longer than four
    // digits that starts with a zero is not taken as this rule's, and the first number is 0001.
    QTest::newRow("other rule's padded numbers ignored") << "XSD-" << "4004" << QStringList{"XSD-2012040007"}
                                                         << "XSD-20120001";
    // Numbers with trailing letters are skipped, so 0007 stays the highest.
    QTest::newRow("numbers with letters ignored") << "XSD-" << "4204" << QStringList{"XSD-2012040007", "XSD-201204009A", "XSD-20120400999X"}
                                                  << "XSD-2012040008";
}

void TstNumbering::nextNumber()
{
    QFETCH(QString, qz);
    QFETCH(QString, bhw);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    // A fresh account set per row, so the rows share no vouchers or rule changes.
    TTestAccountSet zt;
    QVERIFY(zt.IsValid());
    // the program has read the rule as it stood before: a changed rule is read again
    QVERIFY(!zt.Dm().dmGetNewBianHao(QStringLiteral("xsdzbst")).isEmpty());
    if (qz == QLatin1String("-"))
        QVERIFY(zt.Exec("delete from bhgz where stm = 'xsdzbst'"));
    else
        QVERIFY(zt.Exec("update bhgz set qz = " + QuotedStr(qz) + ", bhw = " + QuotedStr(bhw) + " where stm = 'xsdzbst'"));
    // The existing vouchers below name d1 as their partner.
    QVERIFY(zt.Exec("insert into wldwzl(id, dwmc) values ('d1', '客户')"));
    int n = 0;
    // Serial numbers 1, 2 and so on keep each inserted voucher distinct; all are of kind 4 and
    // dated 2012-04-01.
    for (const QString& djbh : existing)
        QVERIFY(zt.Exec(QStringLiteral("insert into xsdzb(lsh, djbh, wldwid, jsrid, djje, ywrq, djlx) values "
                                       "('%1', %2, 'd1', '001', 1, '2012-4-1', 4)")
                            .arg(++n)
                            .arg(QuotedStr(djbh))));
    // numbers of other kinds in the same table do not count
    QVERIFY(zt.Exec("insert into xsdzb(lsh, djbh, djlx) values ('o1', " + QuotedStr(qz == "-" ? QStringLiteral("No.20120428999") : QString(qz + "20120499999")) +
                    ", 6)"));
    // Asking for a number saves nothing, so the second call below must give the same number, here
    // through a differently cased name.
    QCOMPARE(zt.Dm().dmGetNewBianHao(QStringLiteral("xsdzbst")), expected);
    // and the rule read once, the rule and the highest number come together
    QCOMPARE(zt.Dm().dmGetNewBianHao(QStringLiteral("Xsdzbst")), expected);
}

// Saves read the rule with the highest number: a rule changed between two saves, by this program
// or another, numbers the next voucher.
void TstNumbering::savesFollowARuleChange()
{
    TTestAccountSet zt;
    QVERIFY(zt.IsValid());
    QVERIFY(zt.Exec("insert into wldwzl(id, dwmc) values ('d1', '客户')"));
    QVERIFY(zt.Exec("insert into spzl(id, spmc) values ('p1', '商品')"));
    QVERIFY(zt.Exec("update bhgz set qz = 'XSD-', bhw = '4204' where stm = 'xsdzbst'"));
    // The desk is given the account set's data module, and each Save below draws a number from it.
    TVoucherDesk desk(zt.Dm());
    desk.ReadBack = false;
    // One line of product p1, quantity 1 at price 2.
    const QVector<TVLine> lines{{QStringLiteral("p1"), TFixed::FromInt(1), TFixed::FromInt(2)}};
    const auto number = [&](const QString& lsh) {
        return zt.Scalar("select djbh from xsdzb where lsh = " + QuotedStr(lsh)).toString();
    };
    QString msg;
    // Two saves under XSD-/4204; then rule XS-/2222 gives "XS-", "12", "04", "28" and two digits;
    // then the deleted rule row falls back to "No." with the full date.
    const QStringList expected{"XSD-2012040001", "XSD-2012040002", "XS-12042801", "XS-12042802", "No.20120428001"};
    for (int i = 0; i < expected.size(); ++i) {
        if (i == 2) QVERIFY(zt.Exec("update bhgz set qz = 'XS-', bhw = '2222' where stm = 'xsdzbst'"));
        if (i == 4) QVERIFY(zt.Exec("delete from bhgz where stm = 'xsdzbst'"));
        const QString lsh = desk.Save(4, QStringLiteral("d1"), lines, &msg);
        QVERIFY2(!lsh.isEmpty(), qPrintable(msg));
        QCOMPARE(number(lsh), expected[i]);
    }
}

void TstNumbering::saveChecksItsOperator_data()
{
    // change is split on ';' by the test, so one row can make several changes.
    QTest::addColumn<QString>("change");     // made after a first save, before the second
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("expected");   // the second save's message; empty: saved
    QTest::newRow("all well") << "" << 2 << "";
    QTest::newRow("no rule row") << "delete from bhgz where stm = 'xsdzbst'" << 2 << "";
    QTest::newRow("operator barred") << "update ygzl set kdl = 0" << 2 << "此用户不存在！";
    QTest::newRow("operator renamed") << "update ygzl set ygxm = '张三'" << 2 << "此用户不存在！";
    QTest::newRow("password set meanwhile") << "update ygzl set mm = 'e10adc3949ba59abbe56e057f20f883e'" << 2
                                            << "用户密码错误！";
    // The operator's rights string is cut to eight characters while the desk asks for right 9, so
    // the second save is refused with that right named.
    QTest::newRow("right taken away") << "update ygzl set qx = '11111111'" << 9 << "该操作需要：清除所有数据 权限";
    QTest::newRow("no rule row, operator barred") << "delete from bhgz where stm = 'xsdzbst'; update ygzl set kdl = 0" << 2
                                                  << "此用户不存在！";
}

// A new voucher's operator is read with its number: a refused operator saves nothing and takes no
// number, whatever the rule.
void TstNumbering::saveChecksItsOperator()
{
    QFETCH(QString, change);
    QFETCH(int, right);
    QFETCH(QString, expected);
    TTestAccountSet zt;
    QVERIFY(zt.IsValid());
    QVERIFY(zt.Exec("insert into wldwzl(id, dwmc) values ('d1', '客户')"));
    QVERIFY(zt.Exec("insert into spzl(id, spmc) values ('p1', '商品')"));
    TVoucherDesk desk(zt.Dm());
    desk.ReadBack = false;
    desk.Right = right;
    const QVector<TVLine> lines{{QStringLiteral("p1"), TFixed::FromInt(1), TFixed::FromInt(2)}};
    QString msg;
    // The first save must succeed, proving the operator was accepted before the change.
    QVERIFY2(!desk.Save(4, QStringLiteral("d1"), lines, &msg).isEmpty(), qPrintable(msg));
    for (const QString& sql : change.split(u';', Qt::SkipEmptyParts)) QVERIFY(zt.Exec(sql.trimmed()));
    const QString lsh = desk.Save(4, QStringLiteral("d1"), lines, &msg);
    // A message is compared only when the second save returned no serial; a successful save must
    // leave none expected.
    QCOMPARE(lsh.isEmpty() ? msg : QString(), expected);
    // A refused save writes no voucher, leaving just the first one.
    QCOMPARE(zt.Scalar("select count(*) from xsdzb").toInt(), expected.isEmpty() ? 2 : 1);
    if (!expected.isEmpty()) return;
    const QString number = zt.Scalar("select djbh from xsdzb where lsh = " + QuotedStr(lsh)).toString();
    // Only the empty change and the deleted rule row reach here: the first keeps the account set's
    // rule and gives 0002, the second falls back to the first "No." number of the day.
    QCOMPARE(number, change.isEmpty() ? QStringLiteral("XSD-2012040002") : QStringLiteral("No.20120428001"));
}

void TstNumbering::badTableGivesEmptyNumber_data()
{
    QTest::addColumn<QString>("table");
    // Each name below must yield an empty number.
    QTest::newRow("no such view") << "no_such_view";
    // these would read a real table if the name went into the statement unchecked
    QTest::newRow("alias after the name") << "xsdzbst x";
    QTest::newRow("condition after the name") << "xsdzbst where 1 = 1 or djbh";
    // A quoted name with a real view's letters must still be refused.
    QTest::newRow("quoted name") << "\"XSDZBST\"";
    QTest::newRow("leading digit") << "1xsdzbst";
    QTest::newRow("empty") << "";
}

void TstNumbering::badTableGivesEmptyNumber()
{
    QFETCH(QString, table);
    TTestAccountSet zt;
    QVERIFY(zt.IsValid());
    // An empty QString means no number could be formed for that name.
    QCOMPARE(zt.Dm().dmGetNewBianHao(table), QString());
}

QTEST_MAIN(TstNumbering)
#include "tst_numbering.moc"
