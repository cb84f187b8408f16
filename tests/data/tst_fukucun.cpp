// Negative stock forbidden: an audit that would take a product below zero is refused with a
// message naming the product, its stock and the quantity asked, and writes nothing.
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "core/AppInfo.h"
#include "core/Fixed.h"
#include "data/LedgerCheck.h"
#include "data/SuJuMuKuai.h"

#include <QtTest>

namespace {

// Fx parses a literal into a TFixed and dereferences the result without checking it, so callers
// pass only literals that parse, such as "2" or "-2".
TFixed Fx(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

} // namespace

class TstFuKuCun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void stockLoweringAudits_data();
    void stockLoweringAudits();
    void unauditOfAReceipt();

private:
    // Reads kcs of the spzl row straight from the database, so each check sees what the audit
    // wrote. The id is spliced into the SQL text, so only the literal ids P1 and P2 are passed.
    TFixed Stock(const char* id)
    {
        return fZt->Scalar(QStringLiteral("select kcs from spzl where id = '%1'").arg(QLatin1String(id))).value<TFixed>();
    }
    std::unique_ptr<TTestAccountSet> fZt;
};

// Each test function, and each data row, starts from a new account set: P1 with kcs 5, P2 with 0,
// and partner C1. Stock moved by one row therefore never reaches the next.
void TstFuKuCun::init()
{
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, kcs, qcs) values ('P1', '可乐', '500ml', '瓶', 5, 5)"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, kcs, qcs) values ('P2', '雪碧', '', '瓶', 0, 0)"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh, isgys) values ('C1', '老王', 1, 1)"));
}

// XtszInfo.YunXuFuKuCun is a shared setting that rows switch off. It goes back to true here so
// that a forbidding row cannot leak into later tests.
void TstFuKuCun::cleanup()
{
    XtszInfo.YunXuFuKuCun = true;
    fZt.reset();
}

void TstFuKuCun::stockLoweringAudits_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("qty");   // asked of P1 (stock 5)
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("stockAfter");
    // Every case runs twice. When allowed, the audit passes and stock goes below zero, for example
    // 5 - 8 = -3. When forbidden, the audit fails and stock stays 5.
    for (bool allowed : {false, true}) {
        const char* a = allowed ? " allowed" : " forbidden";
        QTest::newRow(qPrintable(QStringLiteral("sales 8") + a)) << 4 << "8" << allowed << allowed << (allowed ? "-3" : "5");
        QTest::newRow(qPrintable(QStringLiteral("purchase return 6") + a)) << 2 << "6" << allowed << allowed
                                                                           << (allowed ? "-1" : "5");
        QTest::newRow(qPrintable(QStringLiteral("stock issue 5.5") + a)) << 8 << "5.5" << allowed << allowed
                                                                         << (allowed ? "-0.5" : "5");
        // The stock-take quantity is a signed change, so -7 on a stock of 5 gives -2, while the
        // refusal message reports 7 asked.
        QTest::newRow(qPrintable(QStringLiteral("stock-take -7") + a)) << 9 << "-7" << allowed << allowed
                                                                       << (allowed ? "-2" : "5");
        QTest::newRow(qPrintable(QStringLiteral("split out 9") + a)) << 10 << "9" << allowed << allowed
                                                                     << (allowed ? "-4" : "5");
    }
    // down to zero is fine either way
    QTest::newRow("sales to zero") << 4 << "5" << false << true << "0";
    // These rows forbid negative stock yet expect success: reaching exactly 0 (5 - 5, or 5 + (-5))
    // is not refused.
    QTest::newRow("stock-take to zero") << 9 << "-5" << false << true << "0";
}

void TstFuKuCun::stockLoweringAudits()
{
    QFETCH(int, kind);
    QFETCH(QString, qty);
    QFETCH(bool, allowed);
    QFETCH(bool, passes);
    QFETCH(QString, stockAfter);
    XtszInfo.YunXuFuKuCun = allowed;
    TVoucherDesk desk(fZt->Dm());
    const TFixed q = *TFixed::Parse(qty);
    // A single line of P1 at quantity q and price 2.
    QVector<TVLine> lines{{QStringLiteral("P1"), q, Fx("2"), 2}};
    // A split also brings 1 of P2 in. A refused split must leave P2 untouched as well, which is
    // checked below.
    if (kind == 10) lines << TVLine{QStringLiteral("P2"), Fx("1"), TFixed(), 1};   // split: P1 out, P2 in
    // Kinds up to 6 are saved with partner C1 and higher kinds with none. Save must return a
    // non-empty lsh for the audit to find.
    const QString lsh = desk.Save(kind, kind <= 6 ? QStringLiteral("C1") : QString(), lines);
    QVERIFY(!lsh.isEmpty());
    QString message;
    QCOMPARE(desk.Audit(kind, lsh, true, &message), passes);
    QCOMPARE(Stock("P1"), *TFixed::Parse(stockAfter));
    if (!passes) {
        // A stock-take asks "-7" as "7" by dropping its first character, the sign. Other kinds ask
        // the quantity exactly as given.
        const QString asked = kind == 9 ? qty.mid(1) : qty;
        QCOMPARE(message, QStringLiteral("商品“可乐/500ml”库存不足：现有库存 5.00，本次需出库 %1。当前设置不允许负库存，单据未审核。")
                              .arg(TFixed::Parse(asked)->ToString(2)));
        // A refusal writes nothing: ysh stays 0 in the kind's main table, no spcrkjl row exists,
        // and P2 and C1's ysye keep their empty values.
        QCOMPARE(fZt->Scalar(QStringLiteral("select ysh from %1 where lsh = '%2'").arg(TVoucherDesk::MainTable(kind), lsh)).toInt(), 0);
        QCOMPARE(fZt->Scalar("select count(*) from spcrkjl").toInt(), 0);
        QCOMPARE(Stock("P2"), TFixed());
        QCOMPARE(fZt->Scalar("select ysye from wldwzl where id = 'C1'").value<TFixed>(), TFixed());
    }
    // The ledger check runs on every row, passed or refused, so any partial write shows up here.
    const TLedgerReport report = CheckLedger(fZt->Db());
    QVERIFY2(report.Ok(), qPrintable(report.Text()));
}

void TstFuKuCun::unauditOfAReceipt()
{
    // taking back a stock receipt whose goods went out again would leave the stock negative
    TVoucherDesk desk(fZt->Dm());
    // A receipt of 3 into P2 (stock 0 → 3), followed by an issue of 2 (3 → 1).
    const QString in = desk.Save(7, QString(), {{QStringLiteral("P2"), Fx("3"), TFixed()}});
    QVERIFY(desk.Audit(7, in));
    const QString out = desk.Save(8, QString(), {{QStringLiteral("P2"), Fx("2"), TFixed()}});
    QVERIFY(desk.Audit(8, out));
    XtszInfo.YunXuFuKuCun = false;
    QString message;
    // Passing false reverses the receipt's audit. Taking back 3 from 1 would leave -2, so with
    // negative stock forbidden the call fails and names P2 (雪碧).
    QVERIFY(!desk.Audit(7, in, false, &message));
    QVERIFY2(message.contains(QStringLiteral("雪碧")), qPrintable(message));
    QCOMPARE(Stock("P2"), Fx("1"));
    // Both records from the two audits remain after the refusal.
    QCOMPARE(fZt->Scalar("select count(*) from spcrkjl").toInt(), 2);
    XtszInfo.YunXuFuKuCun = true;
    // Once allowed, the same reversal passes: 1 - 3 = -2.
    QVERIFY(desk.Audit(7, in, false));
    QCOMPARE(Stock("P2"), Fx("-2"));
}

QTEST_MAIN(TstFuKuCun)
#include "tst_fukucun.moc"
