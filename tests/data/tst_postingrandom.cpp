// A long random sequence of saves, audits, un-audits, voids, restores, deletes and settlements
// across every kind on random business dates, with the ledger checked after every step (every
// stored cost against a fresh computation over the audited vouchers in order); at the end
// everything is un-audited again and stock, value and balances must be back at their opening values.
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "core/Clock.h"
#include "data/FbConnection.h"
#include "data/LedgerCheck.h"
#include "data/SuJuMuKuai.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Every step is followed by a full ledger check, and the final check asks for more than kSteps /
// 10 successful audits, which is more than 250 here.
constexpr int kSteps = 2500;
// Product ids run P1..P5 and partner ids C1..C3, matching the rows inserted at the start of the
// test.
constexpr int kProducts = 5;
constexpr int kPartners = 3;

// A voucher the desk accepted, by kind and the lsh that Save or SaveSettlement returned; later
// steps pick their targets from fVouchers.
struct TVoucher {
    int Kind;
    QString Lsh;
};

// Kinds 4 to 6 are the ones a receipt may name, while kinds 1 to 3 (PurchaseSide) are the ones a
// payment may name.
bool SalesSide(int kind)
{
    return kind >= 4 && kind <= 6;
}

bool PurchaseSide(int kind)
{
    return kind >= 1 && kind <= 3;
}

} // namespace

class TstPostingRandom : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void randomSequenceKeepsTheLedger();

private:
    TFixed Random(qint64 maxUnits, int decimals, bool signedValue = false);
    QString Partner() { return QStringLiteral("C%1").arg(fRand.bounded(kPartners) + 1); }
    QString Step();
    QString SaveGoods();
    QString SaveSettlement();
    TFixed Outstanding(const TVoucher& v);

    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TVoucherDesk> fDesk;
    QVector<TVoucher> fVouchers;
    // The fixed seed makes the whole sequence repeatable, so a failure reported at step N happens
    // again at step N on the next run.
    QRandomGenerator fRand{20121212};
};

// Draws an integer in [1, maxUnits * 10^decimals] and places it on TFixed's raw scale; the result
// is never zero. For example, maxUnits 20 with decimals 2 gives v in 1..2000, and v = 1234 becomes
// 12.34 as raw 1234 * (kFactor / 100). With signedValue, half the draws are negated.
TFixed TstPostingRandom::Random(qint64 maxUnits, int decimals, bool signedValue)
{
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    qint64 v = fRand.bounded(qint64(1), maxUnits * scale + 1);
    if (signedValue && fRand.bounded(2)) v = -v;
    return TFixed::FromRaw(v * (TFixed::kFactor / scale));
}

// The open amount of a voucher: its amount djje less what settlements have already taken, yjje.
TFixed TstPostingRandom::Outstanding(const TVoucher& v)
{
    const QVariantList r = fZt->Rows(QStringLiteral("select djje, yjje from %1 where lsh = '%2'")
                                         .arg(TVoucherDesk::MainTable(v.Kind), v.Lsh)).value(0);
    return r.value(0).value<TFixed>() - r.value(1).value<TFixed>();
}

QString TstPostingRandom::SaveGoods()
{
    // Kinds 1..10 are drawn. Kinds 3 and 6 are saved without goods lines, only kinds up to 6 get a
    // partner, and only kind 9 may get negative quantities.
    const int kind = fRand.bounded(1, 11);
    QVector<TVLine> lines;
    // Business dates fall within 20 days either side of the clock's date, 2012-04-28, so some
    // vouchers are dated after the current day.
    fDesk->Ywrq = QDate(2012, 4, 28).addDays(fRand.bounded(-20, 21));
    if (kind != 3 && kind != 6) {
        const int n = fRand.bounded(1, 4);
        for (int i = 0; i < n; ++i)
            lines.append({QStringLiteral("P%1").arg(fRand.bounded(kProducts) + 1), Random(20, 2, kind == 9), Random(100, 4),
                          fRand.bounded(2) ? 1 : 2});
    }
    QString msg;
    // A refusal is a legitimate outcome: it becomes the step's text, and the ledger check that
    // follows still runs.
    const QString lsh = fDesk->Save(kind, kind <= 6 ? Partner() : QString(), lines, &msg, Random(500, 2));
    if (lsh.isEmpty()) return QStringLiteral("save kind %1 refused: %2").arg(kind).arg(msg);
    fVouchers.append({kind, lsh});
    return QStringLiteral("save kind %1 %2").arg(kind).arg(lsh);
}

QString TstPostingRandom::SaveSettlement()
{
    // A receipt draws only from sales-side vouchers and a payment only from purchase-side ones, so
    // every line names a voucher of the right side.
    const bool receipt = fRand.bounded(2) == 0;
    QVector<TVoucher> candidates;
    for (const TVoucher& v : std::as_const(fVouchers))
        if (receipt ? SalesSide(v.Kind) : PurchaseSide(v.Kind)) candidates.append(v);
    // When no voucher of that side exists yet, the step changes nothing.
    if (candidates.isEmpty()) return QStringLiteral("no voucher to settle");
    QVector<TSLine> lines;
    TFixed total;
    const int n = fRand.bounded(1, 4);
    for (int i = 0; i < n; ++i) {
        const TVoucher& v = candidates[fRand.bounded(int(candidates.size()))];
        // Kinds 2 and 5 are settled with the opposite sign. Cases 0 and 1 aim at the open amount
        // and one cent past it, case 2 goes against the direction, and the remaining two of five
        // draws take a random part up to 50.
        const bool refund = v.Kind == 2 || v.Kind == 5;
        TFixed amount;
        switch (fRand.bounded(5)) {
        case 0: amount = Outstanding(v); break;                                    // all that is open
        case 1: amount = Outstanding(v) + TFixed::FromRaw(refund ? -100 : 100); break;   // a cent too much
        case 2: amount = -Random(50, 2); break;                                    // against the direction
        default: amount = Random(50, 2); break;
        }
        if (refund) amount = -amount;
        lines.append({v.Lsh, amount});
        total += amount;
    }
    // the partner is mostly the vouchers' own
    QString partner = fZt->Scalar(QStringLiteral("select wldwid from %1 where lsh = '%2'")
                                      .arg(TVoucherDesk::MainTable(receipt ? 4 : 1), lines.first().Lsh))
                          .toString();
    // One time in ten a random partner replaces the vouchers' own, which may not match the lines
    // and lets the desk refuse.
    if (fRand.bounded(10) == 0) partner = Partner();
    // bounded(-500, 500) yields -500..499, which times 100 raw units moves dzje off the line total
    // by between -5.00 and +4.99.
    const TFixed dzje = total + TFixed::FromRaw(fRand.bounded(-500, 500) * 100);
    const int kind = receipt ? kReceipt : kPayment;
    QString msg;
    const QString lsh = fDesk->SaveSettlement(kind, partner, total, dzje, lines, &msg);
    if (lsh.isEmpty()) return QStringLiteral("settlement refused: ") + msg;
    fVouchers.append({kind, lsh});
    return QStringLiteral("save settlement %1 %2").arg(kind).arg(lsh);
}

QString TstPostingRandom::Step()
{
    // Action bands of the 0..99 draw: below 28 saves goods (as does an empty list), 28–39 settles,
    // 40–64 audits, 65–79 un-audits, 80–84 voids, 85–89 restores, 90–96 deletes, and 97–99
    // modifies.
    const int action = fRand.bounded(100);
    if (action < 28 || fVouchers.isEmpty()) return SaveGoods();
    if (action < 40) return SaveSettlement();
    const int index = fRand.bounded(int(fVouchers.size()));
    // A copy rather than a reference, because a successful delete removes this entry from
    // fVouchers before the result text is built.
    const TVoucher v = fVouchers[index];
    QString msg;
    bool ok = false;
    QString what;
    if (action < 65) {
        what = QStringLiteral("audit");
        ok = fDesk->Audit(v.Kind, v.Lsh, true, &msg);
    } else if (action < 80) {
        what = QStringLiteral("un-audit");
        ok = fDesk->Audit(v.Kind, v.Lsh, false, &msg);
    } else if (action < 85) {
        what = QStringLiteral("void");
        ok = fDesk->Void(v.Kind, v.Lsh, false, &msg);
    } else if (action < 90) {
        what = QStringLiteral("restore");
        ok = fDesk->Void(v.Kind, v.Lsh, true, &msg);
    } else if (action < 97) {
        what = QStringLiteral("delete");
        ok = fDesk->Delete(v.Kind, v.Lsh, &msg);
        // a voucher named by a receipt or payment line cannot go: the database refuses
        if (ok) fVouchers.remove(index);
    } else {
        what = QStringLiteral("modify");
        ok = fDesk->Modify(v.Kind, v.Lsh, QStringLiteral("改 %1").arg(fRand.bounded(1000)), &msg);
    }
    // The text ends in ": ok" or in the desk's message. The main loop counts audits by the "audit"
    // prefix, which "un-audit" does not match.
    return QStringLiteral("%1 kind %2 %3: %4").arg(what).arg(v.Kind).arg(v.Lsh, ok ? QStringLiteral("ok") : msg);
}

void TstPostingRandom::randomSequenceKeepsTheLedger()
{
    // The clock is fixed at the centre of the random business dates.
    TClock::Set(QDateTime(QDate(2012, 4, 28), QTime(10, 0)));
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    fDesk = std::make_unique<TVoucherDesk>(fZt->Dm());
    fDesk->ReadBack = false;
    // The opening stock kcs = qcs is 7·i and jj is 1.25·i; for example, P2 has 14 units and jj
    // 2.5.
    for (int i = 1; i <= kProducts; ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into spzl(id, spmc, kcs, qcs, jj) values ('P%1', '商品%1', %2, %2, %3)")
                              .arg(i)
                              .arg(i * 7)
                              .arg(i * 1.25)));
    // The opening receivable is 100·i and the payable 10·i, kept both as current (ysye, yfye) and
    // opening (qcys, qcyf) values that the final checks compare against.
    for (int i = 1; i <= kPartners; ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into wldwzl(id, dwmc, ysye, yfye, qcys, qcyf) values "
                                         "('C%1', '单位%1', %2, %3, %2, %3)").arg(i).arg(i * 100).arg(i * 10)));
    TFbConnection& db = fZt->Db();
    // The ledger must already hold before the first step, so any later failure is due to a step.
    QVERIFY(CheckLedger(db).Ok());

    QStringList recent;
    int audits = 0;
    for (int step = 0; step < kSteps; ++step) {
        const QString done = Step();
        if (done.startsWith(QLatin1String("audit")) && done.endsWith(QLatin1String(": ok"))) ++audits;
        recent << done;
        // Keeps the last five step texts, so a failure report shows what led up to it.
        if (recent.size() > 5) recent.removeFirst();
        const TLedgerReport report = CheckLedger(db);
        if (!report.Ok())
            QFAIL(qPrintable(QStringLiteral("step %1\n%2\n%3").arg(step).arg(recent.join(u'\n'), report.Text())));
    }
    QVERIFY2(audits > kSteps / 10, "too few audits succeeded to mean anything");
    // At least one receipt must have been audited, or the settlement postings were never
    // exercised.
    QVERIFY(fZt->Scalar("select count(*) from skdzb where ysh = 1").toInt() > 0);

    // un-audit everything: settlements first (and remove them, as any line of theirs blocks the
    // vouchers it names), then the rest
    for (int pass = 0; pass < 2; ++pass)
        for (const TVoucher& v : std::as_const(fVouchers)) {
            // Pass 0 handles settlement kinds (kReceipt and above) and pass 1 the goods vouchers,
            // because a settlement line blocks un-auditing the voucher it names.
            if ((v.Kind >= kReceipt) != (pass == 0)) continue;
            const QString state = QStringLiteral("select ysh from %1 where lsh = '%2'").arg(TVoucherDesk::MainTable(v.Kind), v.Lsh);
            QString msg;
            // Only audited vouchers are un-audited, and any refusal here fails the test with the
            // desk's message.
            if (fZt->Scalar(state).toInt() == 1) QVERIFY2(fDesk->Audit(v.Kind, v.Lsh, false, &msg), qPrintable(msg));
            if (pass == 0) QVERIFY2(fDesk->Delete(v.Kind, v.Lsh, &msg), qPrintable(msg));
        }
    QVERIFY(CheckLedger(db).Ok());
    // With nothing audited, stock, value, cost price and partner balances must equal the opening
    // ones, with no stock records and no settled amounts left.
    QCOMPARE(fZt->Scalar("select count(*) from spzl where kcs <> qcs").toInt(), 0);
    QCOMPARE(fZt->Scalar("select count(*) from spzl where kcje <> qcs * qccbj or cbj <> qccbj").toInt(), 0);
    QCOMPARE(fZt->Scalar("select count(*) from wldwzl where ysye <> qcys or yfye <> qcyf").toInt(), 0);
    QCOMPARE(fZt->Scalar("select count(*) from spcrkjl").toInt(), 0);
    QCOMPARE(fZt->Scalar("select count(*) from xsdzb where yjje <> 0").toInt(), 0);
    QCOMPARE(fZt->Scalar("select count(*) from cgdzb where yjje <> 0").toInt(), 0);
    // The desk is released before the account set whose data module it was built on.
    fDesk.reset();
    fZt.reset();
    TClock::Reset();
}

QTEST_MAIN(TstPostingRandom)
#include "tst_postingrandom.moc"
