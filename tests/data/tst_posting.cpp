// Saving, auditing, un-auditing, voiding and deleting vouchers: stock, the stock record, partner
// balances and settled amounts move by exactly the posting rules and come back on un-audit.
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandList.h"
#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/SqlText.h"
#include "data/FbConnection.h"
#include "data/LedgerCheck.h"
#include "data/Posting.h"
#include "data/SuJuMuKuai.h"

#include <QtTest>

namespace {

// Parse's result is dereferenced, so every text given here must be a valid number.
TFixed F(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

} // namespace

class TstPosting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void auditMovesByKind_data();
    void auditMovesByKind();
    void stockRecordRows();
    void costRules_data();
    void costRules();
    void stateMachine_data();
    void stateMachine();
    void settledVoucherCannotBeUnaudited_data();
    void settledVoucherCannotBeUnaudited();
    void newVoucherNumberAndSerial();
    void synchronisationFailureStillSaves();
    void missingRightRefused();
    void auditChecksItsOperator_data();
    void auditChecksItsOperator();
    void effectFailingHalfWayChangesNothing();
    void postingStatementsDoNotGrowWithLines();
    void costWritesAcrossBlocks_data();
    void costWritesAcrossBlocks();
    void settlementChecks_data();
    void settlementChecks();
    void settlementRoundTrip();
    void settledMeanwhileElsewhere();
    void refundAgainstReturn();
    void lsh();

private:
    // kcs of P1, P2; ysye, yfye of C1; rows of the stock record; yjje of every voucher
    QString Snapshot();
    // Reads one value through the account set and takes it as TFixed; the helpers below build on
    // it.
    TFixed Fx(const QString& sql) { return fZt->Scalar(sql).value<TFixed>(); }
    TFixed Kcs(const char* id) { return Fx(QStringLiteral("select kcs from spzl where id = '%1'").arg(QLatin1String(id))); }
    TFixed Ysye() { return Fx(QStringLiteral("select ysye from wldwzl where id = 'C1'")); }
    TFixed Yfye() { return Fx(QStringLiteral("select yfye from wldwzl where id = 'C1'")); }
    TFixed Yjje(int kind, const QString& lsh)
    {
        // MainTable maps a voucher kind to its main table, so one helper serves every kind.
        return Fx(QStringLiteral("select yjje from %1 where lsh = '%2'").arg(TVoucherDesk::MainTable(kind), lsh));
    }
    QString Djbh(int kind, const QString& lsh)
    {
        return fZt->Scalar(QStringLiteral("select djbh from %1 where lsh = '%2'").arg(TVoucherDesk::MainTable(kind), lsh)).toString();
    }
    QVector<TVLine> Lines(int kind);
    // An audited goods voucher of C1 (sales or purchase side) worth `djje`.
    QString Audited(int kind, const char* djje, const QString& partner = QStringLiteral("C1"));
    TCommandInfo LastCmd();

    // Made anew in init for every test, so each test starts from the same products and partners.
    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TVoucherDesk> fDesk;
};

void TstPosting::init()
{
    // A fixed clock keeps voucher dates and numbers the same on every run.
    TClock::Set(QDateTime(QDate(2012, 4, 28), QTime(10, 0)));
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    fDesk = std::make_unique<TVoucherDesk>(fZt->Dm());
    // P1 starts with 10 in stock and P2 with none; C1 owes 100 and is owed 50, and these are also
    // its opening figures. C2 has no balances.
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, kcs, qcs) values ('P1', '可乐', 10, 10)"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, kcs, qcs) values ('P2', '雪碧', 0, 0)"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, ysye, yfye, qcys, qcyf) values ('C1', '甲商行', 100, 50, 100, 50)"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc) values ('C2', '乙商行')"));
}

void TstPosting::cleanup()
{
    // The desk was built from the account set's data module, so it goes first.
    fDesk.reset();
    fZt.reset();
    TClock::Reset();
}

QString TstPosting::Snapshot()
{
    // Stock of P1 and P2, C1's two balances and the number of stock records lead the string; two
    // snapshots are equal only when none of these, and no voucher's yjje, moved.
    QStringList parts{Kcs("P1").ToSql(), Kcs("P2").ToSql(), Ysye().ToSql(), Yfye().ToSql(),
                      fZt->Scalar("select count(*) from spcrkjl").toString()};
    // Each sales and purchase voucher adds "lsh=yjje" in serial order, so a save appends to a
    // snapshot without changing what it starts with.
    for (const char* t : {"xsdzb", "cgdzb"})
        for (const QVariantList& r : fZt->Rows(QStringLiteral("select lsh, yjje from %1 order by lsh").arg(QLatin1String(t))))
            parts << r.value(0).toString() + u'=' + r.value(1).value<TFixed>().ToSql();
    return parts.join(u' ');
}

QVector<TVLine> TstPosting::Lines(int kind)
{
    switch (kind) {
    // Expense and income vouchers carry only an amount.
    case 3: case 6: return {};
    // A stock-take line gives a signed quantity and no price: P1 down 2, P2 up 5.
    case 9: return {{"P1", F("-2"), {}}, {"P2", F("5"), {}}};
    // The fourth field is lx: the 1 line goes into stock and the 2 line goes out.
    case 10: return {{"P1", F("2"), {}, 1}, {"P2", F("3"), {}, 2}};
    // 3 × 2.5 + 1.5 × 4 = 13.5, the value the goods kinds post.
    default: return {{"P1", F("3"), F("2.5")}, {"P2", F("1.5"), F("4")}};
    }
}

QString TstPosting::Audited(int kind, const char* djje, const QString& partner)
{
    // Saved without lines, so the voucher's worth is the djje given; the serial is returned even
    // when the audit failed, after the warning.
    const QString lsh = fDesk->Save(kind, partner, {}, nullptr, F(djje));
    if (lsh.isEmpty() || !fDesk->Audit(kind, lsh)) qWarning("cannot prepare voucher of kind %d", kind);
    return lsh;
}

TCommandInfo TstPosting::LastCmd()
{
    TCommandList& list = fZt->Dm().CmdList();
    // The newest command in the data module's list, or a default TCommandInfo when the list is
    // empty.
    return list.CmdCount() ? TCommandList::CmdInfoFromOle(list.ToOlle(list.CmdCount() - 1)) : TCommandInfo();
}

void TstPosting::auditMovesByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("p1");   // change of kcs
    QTest::addColumn<QString>("p2");
    QTest::addColumn<QString>("ys");   // change of the partner's receivable / payable balance
    QTest::addColumn<QString>("yf");
    QTest::addColumn<int>("records");
    // lines: P1 3 × 2.5, P2 1.5 × 4 → 13.5; vouchers without lines are worth 20
    QTest::newRow("1 purchase receipt") << 1 << "3" << "1.5" << "0" << "13.5" << 2;
    QTest::newRow("2 purchase return") << 2 << "-3" << "-1.5" << "0" << "-13.5" << 2;
    QTest::newRow("3 expense") << 3 << "0" << "0" << "0" << "20" << 0;
    QTest::newRow("4 sales issue") << 4 << "-3" << "-1.5" << "13.5" << "0" << 2;
    QTest::newRow("5 sales return") << 5 << "3" << "1.5" << "-13.5" << "0" << 2;
    QTest::newRow("6 income") << 6 << "0" << "0" << "20" << "0" << 0;
    QTest::newRow("7 stock receipt") << 7 << "3" << "1.5" << "0" << "0" << 2;
    QTest::newRow("8 stock issue") << 8 << "-3" << "-1.5" << "0" << "0" << 2;
    // The stock-take moves each product by its signed quantity.
    QTest::newRow("9 stock-take") << 9 << "-2" << "5" << "0" << "0" << 2;
    // The lx 1 line adds 2 to P1 and the lx 2 line takes 3 from P2.
    QTest::newRow("10 split/assembly") << 10 << "2" << "-3" << "0" << "0" << 2;
}

void TstPosting::auditMovesByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, p1);
    QFETCH(QString, p2);
    QFETCH(QString, ys);
    QFETCH(QString, yf);
    QFETCH(int, records);
    const QString empty = Snapshot();
    QString msg;
    // Kinds up to 6 need a partner; the goods kinds post their lines' 13.5 rather than the djje of
    // 20.
    const QString lsh = fDesk->Save(kind, kind <= 6 ? QStringLiteral("C1") : QString(), Lines(kind), &msg, F("20"));
    QVERIFY2(!lsh.isEmpty(), qPrintable(msg));
    const QString before = Snapshot();
    QVERIFY(before.startsWith(empty));   // saving moves nothing

    // A successful audit leaves the message empty, which is checked next.
    QVERIFY2(fDesk->Audit(kind, lsh, true, &msg), qPrintable(msg));
    QCOMPARE(msg, QString());
    QCOMPARE((Kcs("P1") - F("10")).ToSql(), p1);
    QCOMPARE(Kcs("P2").ToSql(), p2);
    QCOMPARE((Ysye() - F("100")).ToSql(), ys);
    QCOMPARE((Yfye() - F("50")).ToSql(), yf);
    QCOMPARE(fZt->Scalar("select count(*) from spcrkjl").toInt(), records);
    // The auditor's id is the test account set's operator, 001.
    QCOMPARE(fZt->Scalar(QStringLiteral("select shrid from %1 where lsh = '%2'").arg(TVoucherDesk::MainTable(kind), lsh)).toString(),
             QStringLiteral("001"));
    const TCommandInfo cmd = LastCmd();
    // The audit leaves a command with id 1135 whose first parameter is the kind's view name.
    QCOMPARE(cmd.MessageID, 1135);
    QCOMPARE(cmd.Par1.toString(), TVoucherDesk::ViewName(kind));

    // Un-audit must undo every effect exactly, so the whole snapshot is compared, and it clears
    // shsj.
    QVERIFY2(fDesk->Audit(kind, lsh, false, &msg), qPrintable(msg));
    QCOMPARE(Snapshot(), before);
    QVERIFY(fZt->Scalar(QStringLiteral("select shsj from %1 where lsh = '%2'").arg(TVoucherDesk::MainTable(kind), lsh)).isNull());

    // voiding and restoring move nothing
    QVERIFY(fDesk->Void(kind, lsh));
    QCOMPARE(Snapshot(), before);
    QVERIFY(fDesk->Void(kind, lsh, true));
    QCOMPARE(Snapshot(), before);
}

void TstPosting::stockRecordRows()
{
    // two lines of one product: two rows, and un-audit removes both
    const QString sale = fDesk->Save(4, "C1", {{"P1", F("1"), F("2.5")}, {"P1", F("2"), F("3.3333")}});
    QVERIFY(fDesk->Audit(4, sale));
    const QList<QVariantList> rows =
        fZt->Rows("select spid, djbh, ywrq, djlx, bds, dj, je, jsrid, wldwid from spcrkjl order by je desc");
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value(1).toString(), Djbh(4, sale));
    QCOMPARE(rows[0].value(2).toDate(), QDate(2012, 4, 28));
    QCOMPARE(rows[0].value(3).toInt(), 4);
    // A sale's record holds a negative quantity change, so bds is -1 and je is -1 × 2.5.
    QCOMPARE(rows[0].value(4).value<TFixed>(), F("-1"));
    QCOMPARE(rows[0].value(6).value<TFixed>(), F("-2.5"));
    QCOMPARE(rows[1].value(6).value<TFixed>(), F("-6.6666"));   // bds × dj
    QCOMPARE(rows[0].value(7).toString(), QStringLiteral("001"));
    QCOMPARE(rows[0].value(8).toString(), QStringLiteral("C1"));
    // 10 - 1 - 2 = 7 after the audit.
    QCOMPARE(Kcs("P1"), F("7"));
    // un-audit takes this voucher's rows only: another voucher's row of the same product stays
    const QString other = fDesk->Save(4, "C2", {{"P1", F("1"), F("1")}});
    QVERIFY(fDesk->Audit(4, other));
    QVERIFY(fDesk->Audit(4, sale, false));
    QCOMPARE(fZt->Scalar("select count(*) from spcrkjl").toInt(), 1);
    // djlsh ties a record to its voucher's serial, and only the sale's rows went.
    QCOMPARE(fZt->Scalar("select djlsh from spcrkjl").toString(), other);
    QVERIFY(fDesk->Audit(4, other, false));
    QCOMPARE(fZt->Scalar("select count(*) from spcrkjl").toInt(), 0);
    QCOMPARE(Kcs("P1"), F("10"));

    // the main table's name in any case picks the kind's effects
    QString msg;
    TCommandInfo cmd;
    // dmDjsh is given the main table's name in mixed case; its effects must still be kind 4's,
    // taking P1 from 10 to 7 and back.
    QVERIFY(fZt->Dm().dmDjsh(2, msg, 0, true, cmd, QStringLiteral("XsdZB"), sale));
    QCOMPARE(Kcs("P1"), F("7"));
    QVERIFY(fZt->Dm().dmDjsh(2, msg, 0, false, cmd, QStringLiteral("XSDZB"), sale));
    QCOMPARE(Kcs("P1"), F("10"));

    // a record's amount is rounded to four places as the money type rounds, on either side of zero
    const QString halves = fDesk->Save(4, "C1", {{"P1", F("0.3333"), F("1.5")}, {"P1", F("0.0001"), F("0.5")}});
    QVERIFY(fDesk->Audit(4, halves));
    const QList<QVariantList> amounts = fZt->Rows("select je from spcrkjl order by je");
    QCOMPARE(amounts.value(0).value(0).value<TFixed>(), F("-0.3333") * F("1.5"));
    QCOMPARE(amounts.value(1).value(0).value<TFixed>(), F("-0.0001") * F("0.5"));
    QVERIFY(fDesk->Audit(4, halves, false));

    // warehouse kinds: no partner, no amounts
    const QString in = fDesk->Save(7, QString(), {{"P2", F("4"), {}}});
    QVERIFY(fDesk->Audit(7, in));
    // For a stock receipt dj and je stay at the default TFixed and wldwid is null.
    const QVariantList r = fZt->Rows("select dj, je, wldwid from spcrkjl").value(0);
    QCOMPARE(r.value(0).value<TFixed>(), TFixed());
    QCOMPARE(r.value(1).value<TFixed>(), TFixed());
    QVERIFY(r.value(2).isNull());
}

void TstPosting::costRules_data()
{
    // products "id jj [qcs qccbj]"; vouchers "kind day | spid qty price [lx]; …" (day after 2012-4-28)
    // or "-n" to un-audit voucher n; expected "id kcje cbj" or "#n" and the line costs of voucher n
    QTest::addColumn<QStringList>("products");
    QTest::addColumn<QStringList>("vouchers");
    QTest::addColumn<QStringList>("expected");
    // 10 at 5 and 10 at 6 give 110 for 20, cost price 5.5; the sale of 5 costs 27.5, leaving 82.5.
    QTest::newRow("two purchases, then a sale") << QStringList{"A 0"}
        << QStringList{"1 0 | A 10 5", "1 0 | A 10 6", "4 0 | A 5 9"} << QStringList{"#1 60", "#2 27.5", "A 82.5 5.5"};
    // The return of 5 comes out at its own 30, not at 5.5: 110 - 30 = 80 for 15, cost price
    // 5.3333.
    QTest::newRow("purchase return at its own amount") << QStringList{"A 0"}
        << QStringList{"1 0 | A 10 5", "1 0 | A 10 6", "2 0 | A 5 6"} << QStringList{"#2 30", "A 80 5.3333"};
    // Bought 10 at 5; the sale of 4 costs 20 and the return of 2 comes back at cost price 5, so 50
    // - 20 + 10 = 40 for 8.
    QTest::newRow("sales return at the cost price") << QStringList{"A 0"}
        << QStringList{"1 0 | A 10 5", "4 0 | A 4 9", "5 0 | A 2 9"} << QStringList{"#1 20", "#2 10", "A 40 5"};
    // Plus 2 at cost price 5 adds 10, minus 3 takes 15: 50 + 10 - 15 = 45 for 9.
    QTest::newRow("stock-take up and down") << QStringList{"A 0"}
        << QStringList{"1 0 | A 10 5", "9 0 | A 2 0", "9 0 | A -3 0"} << QStringList{"#1 10", "#2 -15", "A 45 5"};
    // shares by jj × quantity: 10 and 14 of 24; the remainder to the larger
    QTest::newRow("gift box split into parts and assembled again") << QStringList{"G 100", "X 10", "Y 7"}
        << QStringList{"1 0 | G 1 100", "10 0 | G 1 0 2; X 1 0 1; Y 2 0 1", "10 0 | X 1 0 2; Y 2 0 2; G 1 0 1"}
        << QStringList{"#1 100 41.6667 58.3333", "#2 41.6667 58.3333 100", "G 100 100", "X 0 41.6667", "Y 0 29.1667"};
    // With no jj, quantities 1 and 2 share 30 as 10 and 20, so Y holds 20 for 2 at 10.
    QTest::newRow("split of parts without purchase prices shares by quantity") << QStringList{"G 0", "X 0", "Y 0"}
        << QStringList{"1 0 | G 1 30", "10 0 | G 1 0 2; X 1 0 1; Y 2 0 1"} << QStringList{"#1 30 10 20", "Y 20 10"};
    // The sale of 3 into empty stock costs 3 × jj 4 = 12; after the purchase of 5 at 6 the 2 left
    // are valued 2 × 6 = 12.
    QTest::newRow("sale into negative stock, the purchase after it") << QStringList{"A 4"}
        << QStringList{"4 0 | A 3 9", "1 0 | A 5 6"} << QStringList{"#0 12", "A 12 6"};
    QTest::newRow("sale of all stock leaves no value") << QStringList{"A 0"}
        << QStringList{"1 0 | A 3 10", "4 0 | A 3 1"} << QStringList{"#1 30", "A 0 10"};
    QTest::newRow("product with no history comes back at jj") << QStringList{"A 7"}
        << QStringList{"5 0 | A 2 9"} << QStringList{"#0 14", "A 14 7"};
    // Opening stock is 10 at cost price 3, worth 30; a sale of 4 costs 12, leaving 18.
    QTest::newRow("opening stock at its opening cost price") << QStringList{"A 5 10 3"}
        << QStringList{"4 0 | A 4 9"} << QStringList{"#0 12", "A 18 3"};
    // Dated on day 1, the purchase audited last is counted before the sale of day 3, so the sale
    // is costed again at 5.5: 27.5.
    QTest::newRow("purchase dated before an audited sale") << QStringList{"A 0"}
        << QStringList{"1 2 | A 10 5", "4 3 | A 5 9", "1 1 | A 10 6"} << QStringList{"#1 27.5", "A 82.5 5.5"};
    // Un-auditing the day-1 purchase leaves only 10 at 5, so the sale is costed again at 25 and 5
    // remain, worth 25.
    QTest::newRow("un-audit of an earlier purchase") << QStringList{"A 0"}
        << QStringList{"1 1 | A 10 6", "1 2 | A 10 5", "4 3 | A 5 9", "-0"} << QStringList{"#2 25", "A 25 5"};
}

// The cost rules through audit and un-audit: product values and cost prices, and the lines' 成本金额.
void TstPosting::costRules()
{
    QFETCH(QStringList, products);
    QFETCH(QStringList, vouchers);
    QFETCH(QStringList, expected);
    for (const QString& p : products) {
        const QStringList f = p.split(u' ');
        // Opening and current stock both take qcs, 0 when not given; qccbj is null when not given.
        const QString qcs = f.value(2, QStringLiteral("0"));
        QVERIFY(fZt->Exec(QStringLiteral("insert into spzl(id, spmc, jj, kcs, qcs, qccbj) values (%1, %1, %2, %3, %3, %4)")
                              .arg(QuotedStr(f[0]), f[1], qcs, f.value(3, QStringLiteral("null")))));
    }
    // The kind and serial of each saved voucher, in order, so "#n" and "-n" refer to them by
    // index.
    QVector<QPair<int, QString>> saved;
    for (const QString& v : vouchers) {
        if (v.startsWith(u'-')) {
            const auto& u = saved.at(v.mid(1).toInt());
            QString msg;
            QVERIFY2(fDesk->Audit(u.first, u.second, false, &msg), qPrintable(msg));
            continue;
        }
        const QStringList head = v.section(u'|', 0, 0).simplified().split(u' ');
        const int kind = head[0].toInt();
        QVector<TVLine> lines;
        for (const QString& l : v.section(u'|', 1).split(u';')) {
            const QStringList f = l.simplified().split(u' ');
            // Lines without a fourth field get lx 1.
            lines.append({f[0], F(qPrintable(f[1])), F(qPrintable(f[2])), f.value(3, QStringLiteral("1")).toInt()});
        }
        // Each voucher's date is its day offset from 2012-04-28, which the back-dated rows depend
        // on.
        fDesk->Ywrq = QDate(2012, 4, 28).addDays(head[1].toInt());
        QString msg;
        const QString lsh = fDesk->Save(kind, kind <= 6 ? QStringLiteral("C1") : QString(), lines, &msg);
        QVERIFY2(!lsh.isEmpty() && fDesk->Audit(kind, lsh, true, &msg), qPrintable(msg));
        saved.append({kind, lsh});
    }
    for (const QString& e : expected) {
        const QStringList f = e.split(u' ');
        QStringList found;
        if (f[0].startsWith(u'#')) {
            const auto& v = saved.at(f[0].mid(1).toInt());
            // The line-cost table is the main table's name with its last two letters replaced by
            // "cb", e.g. xsdzb to xsdcb.
            const QString table = TVoucherDesk::MainTable(v.first).chopped(2) + QStringLiteral("cb");
            // For split/assembly the lx 2 lines come first, then line order, so the expected
            // figures list the outgoing side first.
            for (const QVariantList& r : fZt->Rows(QStringLiteral("select cbje from %1 where lsh = '%2' order by %3")
                                                       .arg(table, v.second, v.first == 10 ? "lx desc, xh" : "xh")))
                found << r.value(0).value<TFixed>().ToSql();
        } else {
            const QVariantList r = fZt->Rows(QStringLiteral("select kcje, cbj from spzl where id = '%1'").arg(f[0])).value(0);
            found << r.value(0).value<TFixed>().ToSql() << r.value(1).value<TFixed>().ToSql();
        }
        QCOMPARE(f[0] + u' ' + found.join(u' '), e);
    }
}

void TstPosting::stateMachine_data()
{
    QTest::addColumn<QStringList>("steps");   // operations on one sales issue of P1 × 1
    QTest::addColumn<QString>("message");     // of the last step; "ok" when it succeeds silently
    QTest::addColumn<QString>("kcs");         // of P1 afterwards
    QTest::newRow("modify saved") << QStringList{"modify"} << "ok" << "10";
    QTest::newRow("modify audited") << QStringList{"audit", "modify"} << "此单据已审核，如需修改请先反审本单！" << "9";
    QTest::newRow("modify voided") << QStringList{"void", "modify"} << "此单据已作废！" << "10";
    QTest::newRow("modify deleted") << QStringList{"delete", "modify"} << "此单据不存在！" << "10";
    QTest::newRow("audit twice") << QStringList{"audit", "audit"} << "ok" << "9";
    QTest::newRow("un-audit saved") << QStringList{"unaudit"} << "ok" << "10";
    QTest::newRow("audit voided") << QStringList{"void", "audit"} << "此单据已作废！" << "10";
    QTest::newRow("un-audit voided") << QStringList{"void", "unaudit"} << "此单据已作废！" << "10";
    QTest::newRow("audit deleted") << QStringList{"delete", "audit"} << "此单据不存在！" << "10";
    QTest::newRow("void audited") << QStringList{"audit", "void"} << "此单据已审核，如需作废请先反审本单！" << "9";
    QTest::newRow("restore audited") << QStringList{"audit", "restore"} << "ok" << "9";
    QTest::newRow("void deleted") << QStringList{"delete", "void"} << "此单据不存在！" << "10";
    QTest::newRow("restore then audit") << QStringList{"void", "restore", "audit"} << "ok" << "9";
    QTest::newRow("delete audited") << QStringList{"audit", "delete"} << "此单据已审核，如需删除请先反审本单！" << "9";
    QTest::newRow("delete voided") << QStringList{"void", "delete"} << "ok" << "10";
    QTest::newRow("delete deleted") << QStringList{"delete", "delete"} << "ok" << "10";
    QTest::newRow("delete after un-audit") << QStringList{"audit", "unaudit", "delete"} << "ok" << "10";
}

void TstPosting::stateMachine()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, message);
    QFETCH(QString, kcs);
    const QString lsh = fDesk->Save(4, "C1", {{"P1", F("1"), F("2")}});
    QVERIFY(!lsh.isEmpty());
    bool ok = false;
    QString msg;
    for (const QString& step : steps) {
        // The message is cleared before each step, so what is compared belongs to the last step.
        msg.clear();
        if (step == QLatin1String("modify")) ok = fDesk->Modify(4, lsh, QStringLiteral("改"), &msg);
        if (step == QLatin1String("audit")) ok = fDesk->Audit(4, lsh, true, &msg);
        if (step == QLatin1String("unaudit")) ok = fDesk->Audit(4, lsh, false, &msg);
        if (step == QLatin1String("void")) ok = fDesk->Void(4, lsh, false, &msg);
        if (step == QLatin1String("restore")) ok = fDesk->Void(4, lsh, true, &msg);
        if (step == QLatin1String("delete")) ok = fDesk->Delete(4, lsh, &msg);
    }
    QCOMPARE(ok ? QStringLiteral("ok") : msg, message);
    if (ok) QCOMPARE(msg, QString());
    QCOMPARE(Kcs("P1").ToSql(), kcs);
    // A successful delete must also remove the voucher's lines.
    if (steps.last() == QLatin1String("delete") && ok)
        QCOMPARE(fZt->Scalar(QStringLiteral("select count(*) from xsdcb where lsh = '%1'").arg(lsh)).toInt(), 0);
}

void TstPosting::settledVoucherCannotBeUnaudited_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("settlement");
    QTest::addColumn<QString>("message");
    QTest::newRow("sales issue") << 4 << int(kReceipt) << "已有收款记录，此单不能反审！";
    QTest::newRow("income") << 6 << int(kReceipt) << "已有收款记录，此单不能反审！";
    QTest::newRow("purchase receipt") << 1 << int(kPayment) << "已有付款记录，此单不能反审！";
}

void TstPosting::settledVoucherCannotBeUnaudited()
{
    QFETCH(int, kind);
    QFETCH(int, settlement);
    QFETCH(QString, message);
    // A sales, income or purchase voucher of C1 worth 30, already audited.
    const QString v = Audited(kind, "30");
    // the receipt / payment is saved only, not audited: it still blocks
    QVERIFY(!fDesk->SaveSettlement(settlement, "C1", F("10"), F("10"), {{v, F("10")}}).isEmpty());
    const QString before = Snapshot();
    QString msg;
    QVERIFY(!fDesk->Audit(kind, v, false, &msg));
    QCOMPARE(msg, message);
    QCOMPARE(Snapshot(), before);
    // ysh is still 1: the voucher stays audited.
    QCOMPARE(fZt->Scalar(QStringLiteral("select ysh from %1 where lsh = '%2'").arg(TVoucherDesk::MainTable(kind), v)).toInt(), 1);
}

void TstPosting::newVoucherNumberAndSerial()
{
    // the number marker twice gets one number; a prefix with a quote stays intact
    QVERIFY(fZt->Exec("update bhgz set qz = 'X''D-' where stm = 'xsdzbst'"));
    QString lsh;
    QString msg;
    TCommandInfo cmd;
    // The caller's message id must come back on the command the save sends.
    cmd.MessageID = 1134;
    // The serial and number markers are replaced everywhere in the statement, inside bz too and
    // with spaces around it.
    const QStringList sqls{
        QStringLiteral("  insert into xsdzb(lsh, djbh, wldwid, djje, djlx, bz) values "
                       "('||L|S|H||', '||D|J|B|H||', 'C1', 0, 4, 'no. ||D|J|B|H|| / ||L|S|H||')  ")};
    QVERIFY2(fZt->Dm().dmDjbcA(sqls, QStringList{"select djbh from xsdzb where lsh = '||L|S|H||'"}, lsh, msg, "xsdzbst", cmd, 2),
             qPrintable(msg));
    // Serials are 17 characters, year to milliseconds.
    QCOMPARE(lsh.size(), 17);
    QCOMPARE(Djbh(4, lsh), QStringLiteral("X'D-2012040001"));
    QCOMPARE(fZt->Scalar(QStringLiteral("select bz from xsdzb where lsh = '%1'").arg(lsh)).toString(),
             QStringLiteral("no. X'D-2012040001 / ") + lsh);
    // the synchronisation query found the new voucher
    const TCommandInfo sent = LastCmd();
    QCOMPARE(sent.MessageID, 1134);
    // The first item of the command's content holds the number the synchronisation query read
    // back.
    QVERIFY(sent.NeiRon.toList().value(0).toString().contains(QStringLiteral("X'D-2012040001")));

    // a statement that fails: the database's own message, nothing kept, number not used up
    const QStringList bad{sqls.first(), QStringLiteral("insert into xsdcb(lsh, xh, spid) values ('||L|S|H||', 1, 'NOPE')")};
    QVERIFY(!fZt->Dm().dmDjbcA(bad, 0, lsh, msg, "xsdzbst", cmd, 2));
    QVERIFY2(msg.contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive), qPrintable(msg));
    // The first statement's voucher went back with the failure.
    QCOMPARE(fZt->Scalar("select count(*) from xsdzb").toInt(), 1);
    QVERIFY(!fDesk->Save(4, "C1", {}).isEmpty());
    // The failed save did not use up 0002.
    QCOMPARE(fZt->Scalar("select max(djbh) from xsdzb").toString(), QStringLiteral("X'D-2012040002"));

    // no rule for the name
    QVERIFY(fZt->Exec("delete from bhgz where stm = 'xsdzbst'"));
    QVERIFY(fZt->Dm().dmDjbcA(sqls, 0, lsh, msg, "xsdzbst", cmd, 2));
    QCOMPARE(Djbh(4, lsh), QStringLiteral("No.20120428001"));

    // the serial number the next save forms is taken already (another computer's voucher): the
    // save forms another one
    TClock::Set(QDateTime(QDate(2012, 4, 29), QTime(9, 0)));
    const QString taken = QStringLiteral("20120429090000000");
    QVERIFY(fZt->Exec(QStringLiteral("insert into xsdzb(lsh, djbh, wldwid, djje, djlx) values ('%1', 'TAKEN', 'C1', 0, 4)")
                          .arg(taken)));
    const QString next = fDesk->Save(4, "C1", {}, &msg);
    QVERIFY2(next > taken, qPrintable(next + u' ' + msg));
    // The first voucher, 0002, the "No." voucher, TAKEN and the new one.
    QCOMPARE(fZt->Scalar("select count(*) from xsdzb").toInt(), 5);
}

void TstPosting::synchronisationFailureStillSaves()
{
    QString lsh;
    QString msg;
    TCommandInfo cmd;
    cmd.MessageID = 1134;
    const QStringList sqls{QStringLiteral("insert into xsdzb(lsh, djbh, wldwid, djje, djlx) values "
                                          "('||L|S|H||', '||D|J|B|H||', 'C1', 0, 4)")};
    // The synchronisation query names a column that does not exist; the save must still succeed
    // and leave no message.
    QVERIFY(fZt->Dm().dmDjbcA(sqls, QStringList{"select nosuchcolumn from xsdzb"}, lsh, msg, "xsdzbst", cmd, 2));
    QCOMPARE(msg, QString());
    // The last command's MessageID is -1 rather than the 1134 set by the caller.
    QCOMPARE(LastCmd().MessageID, -1);
    QCOMPARE(fZt->Scalar("select count(*) from xsdzb").toInt(), 1);
}

void TstPosting::missingRightRefused()
{
    const QString lsh = fDesk->Save(4, "C1", {{"P1", F("1"), F("2")}});
    // Turns the 30th character of operator 001's rights to '0', which takes right 30 away.
    QVERIFY(fZt->Exec("update ygzl set qx = overlay(qx placing '0' from 30 for 1) where id = '001'"));
    fDesk->Right = 30;
    QString msg;
    QVERIFY(!fDesk->Audit(4, lsh, true, &msg));
    // The message names right 30 from QuanXianMin.
    QCOMPARE(msg, QStringLiteral("该操作需要：") + QuanXianMin().value(30) + QStringLiteral(" 权限"));
    // Save checks the same right, so no voucher is saved and stock stays at 10.
    QVERIFY(fDesk->Save(4, "C1", {}, &msg).isEmpty());
    QCOMPARE(Kcs("P1"), F("10"));
}

void TstPosting::auditChecksItsOperator_data()
{
    QTest::addColumn<bool>("shenHe");
    QTest::addColumn<QString>("change");     // statements made before the operation, a line each
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("expected");   // the operation's message; empty: done
    // Each case runs once as an audit and once as an un-audit, with the way in its name.
    for (const bool shenHe : {true, false}) {
        const char* const way = shenHe ? "audit" : "un-audit";
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QString::fromLatin1(way) + u' ' + QLatin1String(name))) << shenHe;
        };
        row("all well") << "" << 2 << "";
        row("operator barred") << "update ygzl set kdl = 0" << 2 << "此用户不存在！";
        row("operator renamed") << "update ygzl set ygxm = '张三'" << 2 << "此用户不存在！";
        row("password set meanwhile") << "update ygzl set mm = 'e10adc3949ba59abbe56e057f20f883e'" << 2 << "用户密码错误！";
        row("right taken away") << "update ygzl set qx = '11111111'" << 9 << "该操作需要：清除所有数据 权限";
        // the state read and the change in one statement fails: the steps one by one say what failed
        row("the change refused") << "create trigger t_test for xsdzb before update as begin exception e_test; end" << 2
                                  << "数据库操作失败！";
        row("the change refused, operator barred")
            << "create trigger t_test for xsdzb before update as begin exception e_test; end\nupdate ygzl set kdl = 0" << 2
            << "此用户不存在！";
    }
}

// An audit and an un-audit read the operator and the voucher's state with their change of the
// state: a refused operator changes nothing, and neither does a change the database refuses.
void TstPosting::auditChecksItsOperator()
{
    QFETCH(bool, shenHe);
    QFETCH(QString, change);
    QFETCH(int, right);
    QFETCH(QString, expected);
    // The trigger rows raise this exception.
    QVERIFY(fZt->Exec("create exception e_test 'refused'"));
    const QString sale = fDesk->Save(4, "C1", Lines(4));
    QVERIFY(!sale.isEmpty());
    // An un-audit needs an audited voucher to start from.
    if (!shenHe) QVERIFY(fDesk->Audit(4, sale));
    // Removed so the log holds only what this operation writes.
    QFile::remove(AppInfo.LogFile);
    // Changes are split on line breaks, since a trigger body holds semicolons.
    for (const QString& sql : change.split(u'\n', Qt::SkipEmptyParts)) QVERIFY2(fZt->Exec(sql), qPrintable(sql));
    const QString before = Snapshot();
    fDesk->Right = right;
    QString msg;
    // The operation succeeds exactly when no message is expected.
    QCOMPARE(fDesk->Audit(4, sale, shenHe, &msg), expected.isEmpty());
    QCOMPARE(msg, expected);
    const int ysh = fZt->Scalar(QStringLiteral("select ysh from xsdzb where lsh = '%1'").arg(sale)).toInt();
    if (expected.isEmpty()) {
        QCOMPARE(ysh, shenHe ? 1 : 0);
        QVERIFY(Snapshot() != before);
        // A successful operation logs nothing.
        QVERIFY(ReadLines(AppInfo.LogFile).isEmpty());
        return;
    }
    // Refused, the audit mark stays as it was.
    QCOMPARE(ysh, shenHe ? 0 : 1);
    QCOMPARE(Snapshot(), before);
    const QStringList log = ReadLines(AppInfo.LogFile);
    if (change.startsWith(QLatin1String("create trigger")) && expected == QStringLiteral("数据库操作失败！"))
        QVERIFY2(log.join(u' ').contains(QStringLiteral("update xsdzb set")), qPrintable(log.join(u' ')));
}

void TstPosting::effectFailingHalfWayChangesNothing()
{
    // the second line's stock record cannot be written: the first line's stock change, the
    // balance and the audit mark must all go back
    QVERIFY(fZt->Exec("create exception e_test 'no record for P2'"));
    // Only records of P2 are refused; Lines(4) has P1 first, so P1's record is written before the
    // failure.
    QVERIFY(fZt->Exec("create trigger t_test for spcrkjl before insert as begin "
                      "if (new.spid = 'P2') then exception e_test; end"));
    const QString sale = fDesk->Save(4, "C1", Lines(4));
    const QString before = Snapshot();
    QString msg;
    QVERIFY(!fDesk->Audit(4, sale, true, &msg));
    QCOMPARE(msg, QStringLiteral("在更改库存变动时失败！"));
    QCOMPARE(Snapshot(), before);
    QCOMPARE(fZt->Scalar(QStringLiteral("select ysh from xsdzb where lsh = '%1'").arg(sale)).toInt(), 0);
    // The failure is logged, and the log's first line ends with that code.
    QVERIFY(ReadLines(AppInfo.LogFile).value(0).endsWith(QStringLiteral("201105221824")));

    // un-audit removes the stock records after every line's stock change: refused there, the
    // lines' stock changes and the balance go back too
    QVERIFY(fZt->Exec("drop trigger t_test"));
    QVERIFY(fDesk->Audit(4, sale));
    // Every stock-record delete is now refused, which stops the un-audit after the lines' stock
    // changes.
    QVERIFY(fZt->Exec("create trigger t_test for spcrkjl before delete as begin exception e_test; end"));
    const QString audited = Snapshot();
    QVERIFY(!fDesk->Audit(4, sale, false, &msg));
    QCOMPARE(msg, QStringLiteral("在更改库存变动时失败！"));
    QCOMPARE(Snapshot(), audited);
    QCOMPARE(fZt->Scalar(QStringLiteral("select ysh from xsdzb where lsh = '%1'").arg(sale)).toInt(), 1);
    QVERIFY(fZt->Exec("drop trigger t_test"));

    // a receipt whose second line is refused leaves the first line's settled amount alone
    const QString a = Audited(4, "30");
    // b belongs to C2, while the receipt below is C1's.
    const QString b = Audited(4, "30", QStringLiteral("C2"));
    const QString rec = fDesk->SaveSettlement(kReceipt, "C1", F("20"), F("20"), {{a, F("10")}, {b, F("10")}});
    const QString before2 = Snapshot();
    QVERIFY(!fDesk->Audit(kReceipt, rec, true, &msg));
    // The receipt is refused at b, and a's settled amount is part of the snapshot compared next.
    QCOMPARE(msg, QStringLiteral("单据：") + Djbh(4, b) + QStringLiteral(" 不属于当前收款单的往来单位！"));
    QCOMPARE(Snapshot(), before2);
}

// A posting's writes go as one statement and the cost in a few, whatever the number of lines (a
// posting that fell back to its steps one by one would take four more and log the block's fault).
void TstPosting::postingStatementsDoNotGrowWithLines()
{
    TFbConnection& db = fZt->Dm().SqlCon1();
    QVector<quint64> calls;
    // Calls collects eight counts: audit and un-audit for 2, 20, 2 and 20 lines; indexes 4 to 7
    // are the repeat, after preparation.
    for (const int n : {2, 20, 2, 20}) {   // the first two prepare the statements
        QVector<TVLine> lines;
        // Lines alternate between P2 and P1.
        for (int i = 0; i < n; ++i) lines.append({i % 2 ? "P1" : "P2", F("1"), F("2")});
        const QString sale = fDesk->Save(4, "C1", lines);
        QVERIFY(!sale.isEmpty());
        for (const bool shenHe : {true, false}) {
            const quint64 before = db.Calls();
            QVERIFY(fDesk->Audit(4, sale, shenHe));
            calls << db.Calls() - before;
        }
    }
    // 20 lines take as many calls as 2, both to audit and to un-audit.
    QCOMPARE(calls[6], calls[4]);
    QCOMPARE(calls[7], calls[5]);
    QVERIFY2(calls[4] <= 10 && calls[5] <= 10, qPrintable(QString::number(calls[4]) + u' ' + QString::number(calls[5])));
    // An empty log shows the posting never fell back to its steps one by one.
    QVERIFY(ReadLines(AppInfo.LogFile).isEmpty());
}

void TstPosting::costWritesAcrossBlocks_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("products");   // line j is of product j % products
    QTest::newRow("one line") << 1 << 1;
    // Exactly one block, and below one more than a block, the edges of the 64-write blocks.
    QTest::newRow("a full block") << 64 << 64;
    QTest::newRow("one more than a block") << 65 << 65;
    // Each of the 10 products has 13 lines, so the writes of rows outnumber those of products.
    QTest::newRow("many lines, few products") << 130 << 10;
}

// The costs of a voucher's rows and its products go in blocks of up to 64 writes of each, padded
// with writes of nothing: every row and every product gets its figures, on the audit of a purchase
// and of a sale and on their un-audit.
void TstPosting::costWritesAcrossBlocks()
{
    QFETCH(int, lines);
    QFETCH(int, products);
    // Every product starts with 100 in stock at an opening cost price of 1 to 7 and jj 8.
    for (int i = 0; i < products; ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into spzl(id, spmc, jj, kcs, qcs, qccbj) values ('Q%1', 'Q%1', 8, 100, 100, %2)")
                              .arg(i)
                              .arg(i % 7 + 1)));
    QVector<TVLine> bought, sold;
    for (int j = 0; j < lines; ++j) {
        const QString id = QStringLiteral("Q%1").arg(j % products);
        // Bought 3 each at prices 3 to 7, sold 2 each at 20.
        bought.append({id, F("3"), TFixed::FromInt(3 + j % 5)});
        sold.append({id, F("2"), F("20")});
    }
    QString msg;
    const QString purchase = fDesk->Save(1, "C1", bought, &msg);
    QVERIFY2(!purchase.isEmpty() && fDesk->Audit(1, purchase, true, &msg), qPrintable(msg));
    const QString sale = fDesk->Save(4, "C1", sold, &msg);
    QVERIFY2(!sale.isEmpty() && fDesk->Audit(4, sale, true, &msg), qPrintable(msg));
    TLedgerReport report = CheckLedger(fZt->Db());
    QVERIFY2(report.Ok(), qPrintable(report.Text()));
    // Every stock record must get its three cost fields, whichever block wrote them.
    QCOMPARE(fZt->Scalar("select count(*) from spcrkjl where cbj is null or cbje is null or jccbj is null").toInt(), 0);
    QVERIFY(fDesk->Audit(4, sale, false, &msg));
    QVERIFY(fDesk->Audit(1, purchase, false, &msg));
    report = CheckLedger(fZt->Db());
    QVERIFY2(report.Ok(), qPrintable(report.Text()));
    // After both un-audits each product is back at 100 × qccbj at cost price qccbj, e.g. Q3 at 400
    // and 4.
    for (const QVariantList& r : fZt->Rows("select id, kcje, cbj, qccbj from spzl where id starting with 'Q'"))
        QCOMPARE(r.value(0).toString() + u' ' + r.value(1).value<TFixed>().ToSql() + u' ' + r.value(2).value<TFixed>().ToSql(),
                 r.value(0).toString() + u' ' + (r.value(3).value<TFixed>() * F("100")).ToSql() + u' ' +
                     r.value(3).value<TFixed>().ToSql());
}

void TstPosting::settlementChecks_data()
{
    QTest::addColumn<int>("settlement");
    QTest::addColumn<int>("kind");          // of the settled voucher, worth 80
    QTest::addColumn<bool>("auditTarget");
    QTest::addColumn<QString>("partner");   // of the settled voucher
    QTest::addColumn<QString>("amount");    // of the line
    QTest::addColumn<QString>("message");   // "#" stands for the settled voucher's number; "ok"
    QTest::newRow("receipt, exact outstanding") << int(kReceipt) << 4 << true << "C1" << "80" << "ok";
    // One cent more than the 80 outstanding is refused.
    QTest::newRow("receipt, one cent more") << int(kReceipt) << 4 << true << "C1" << "80.01" << "单据：# 收款金额应该小于应收余额！";
    QTest::newRow("payment, exact outstanding") << int(kPayment) << 1 << true << "C1" << "80" << "ok";
    QTest::newRow("payment, one cent more") << int(kPayment) << 3 << true << "C1" << "80.01" << "单据：# 付款金额应该小于应付余额！";
    QTest::newRow("receipt, refund exact") << int(kReceipt) << 5 << true << "C1" << "-80" << "ok";
    QTest::newRow("receipt, refund too big") << int(kReceipt) << 5 << true << "C1" << "-80.01" << "单据：# 退款金额应该小于应退余额！";
    // A refund of 81 against a purchase return worth 80 is too big.
    QTest::newRow("payment, refund too big") << int(kPayment) << 2 << true << "C1" << "-81" << "单据：# 退款金额应该小于应退余额！";
    QTest::newRow("receipt, not audited") << int(kReceipt) << 6 << false << "C1" << "10" << "单据：“#”尚未审核！";
    QTest::newRow("payment, not audited") << int(kPayment) << 1 << false << "C1" << "10" << "单据：“#”尚未审核！";
    // The settled voucher is C2's while the receipt is C1's.
    QTest::newRow("receipt, other partner") << int(kReceipt) << 4 << true << "C2" << "10" << "单据：# 不属于当前收款单的往来单位！";
    QTest::newRow("payment, other partner") << int(kPayment) << 1 << true << "C2" << "10" << "单据：# 不属于当前付款单的往来单位！";
    // a line against the voucher's direction would drive the settled amount below zero
    QTest::newRow("receipt, negative against issue") << int(kReceipt) << 4 << true << "C1" << "-10" << "单据：# 收款金额不能为负数！";
    QTest::newRow("payment, negative against expense") << int(kPayment) << 3 << true << "C1" << "-10" << "单据：# 付款金额不能为负数！";
    QTest::newRow("receipt, positive against return") << int(kReceipt) << 5 << true << "C1" << "10" << "单据：# 退款金额应为负数！";
    QTest::newRow("payment, positive against return") << int(kPayment) << 2 << true << "C1" << "10" << "单据：# 退款金额应为负数！";
}

void TstPosting::settlementChecks()
{
    QFETCH(int, settlement);
    QFETCH(int, kind);
    QFETCH(bool, auditTarget);
    QFETCH(QString, partner);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    // Worth 80 through djje, with no lines.
    const QString v = fDesk->Save(kind, partner, {}, nullptr, F("80"));
    if (auditTarget) QVERIFY(fDesk->Audit(kind, v));
    const QString s = fDesk->SaveSettlement(settlement, "C1", F("80"), F("80"), {{v, F(amount.toLatin1())}});
    QVERIFY(!s.isEmpty());
    const QString before = Snapshot();
    QString msg;
    const bool ok = fDesk->Audit(settlement, s, true, &msg);
    // '#' in the expected message is replaced by the settled voucher's number.
    QCOMPARE(ok ? QStringLiteral("ok") : msg, QString(message).replace(u'#', Djbh(kind, v)));
    if (!ok) QCOMPARE(Snapshot(), before);
    if (ok) {
        const TFixed a = F(amount.toLatin1());
        // yjje is stored without the sign, so a refund of -80 settles 80.
        QCOMPARE(Yjje(kind, v), a < TFixed() ? -a : a);
    }
}

// A receipt's audit has read the voucher it settles in full when another computer settles that
// voucher and commits: the audit starts over on what the other left and is refused; the voucher is
// never settled beyond its amount.
void TstPosting::settledMeanwhileElsewhere()
{
    const QString v = Audited(4, "80");
    const QString s = fDesk->SaveSettlement(kReceipt, "C1", F("80"), F("80"), {{v, F("80")}});
    QVERIFY(!s.isEmpty());
    // A second connection to the same database plays the other computer.
    TFbConnection other;
    QVERIFY(other.Open(fZt->Db().Site()));
    int reads = 0;
    bool otherSaved = false;
    // The hook runs at each read of the settled voucher; only the first read lets the other
    // connection settle the full 80.
    SetSettleReadHook([&] {
        if (reads++ == 0) otherSaved = other.Exec("update xsdzb set yjje = yjje + 80 where lsh = " + QuotedStr(v));
    });
    QString msg;
    const bool ok = fDesk->Audit(kReceipt, s, true, &msg);
    SetSettleReadHook({});
    QVERIFY(otherSaved);
    QVERIFY2(!ok, "settled twice");
    QCOMPARE(msg, QStringLiteral("单据：") + Djbh(4, v) + QStringLiteral(" 收款金额应该小于应收余额！"));
    // The voucher was read twice: once at the start and once on starting over.
    QCOMPARE(reads, 2);
    // Still 80, not 160.
    QCOMPARE(Yjje(4, v), F("80"));
}

void TstPosting::settlementRoundTrip()
{
    // the balance moves by dzje, not by the lines and not by ssje
    const QString a = Audited(4, "50");
    const QString b = Audited(6, "40");
    const QString r = Audited(5, "30");
    const TFixed ys = Ysye();
    QCOMPARE(ys, F("160"));   // 100 + 50 + 40 - 30
    const QString before = Snapshot();
    const QString rec =
        fDesk->SaveSettlement(kReceipt, "C1", F("70"), F("75.5"), {{a, F("50")}, {b, F("12.34")}, {r, F("-10")}});
    QString msg;
    QVERIFY2(fDesk->Audit(kReceipt, rec, true, &msg), qPrintable(msg));
    QCOMPARE(Ysye(), ys - F("75.5"));
    QCOMPARE(Yfye(), F("50"));
    QCOMPARE(Yjje(4, a), F("50"));
    QCOMPARE(Yjje(6, b), F("12.34"));
    // The return's -10 is settled as 10.
    QCOMPARE(Yjje(5, r), F("10"));
    // a, worth 50, is settled in full, so yjq is 1.
    QCOMPARE(fZt->Scalar(QStringLiteral("select yjq from xsdzbst where lsh = '%1'").arg(a)).toInt(), 1);
    QVERIFY(fDesk->Audit(kReceipt, rec, false, &msg));
    QCOMPARE(Snapshot(), before);

    // payments: the payable side
    const QString p = Audited(1, "90");
    // 90 for the line, while the payable balance moves by 88.
    const QString pay = fDesk->SaveSettlement(kPayment, "C1", F("90"), F("88"), {{p, F("90")}});
    QVERIFY2(fDesk->Audit(kPayment, pay, true, &msg), qPrintable(msg));
    QCOMPARE(Yfye(), F("52"));   // 50 + 90 - 88
    QCOMPARE(Yjje(1, p), F("90"));

    // a receipt without lines
    QString rest;
    const QString empty = fDesk->SaveSettlement(kReceipt, "C1", F("5"), F("5"), {});
    // A receipt without lines cannot be audited.
    QVERIFY(!fDesk->Audit(kReceipt, empty, true, &rest));
    QCOMPARE(rest, QStringLiteral("此单据没有详单！"));
}

void TstPosting::refundAgainstReturn()
{
    const QString r = Audited(5, "80");
    // A refund of 50 against a return worth 80.
    const QString rec = fDesk->SaveSettlement(kReceipt, "C1", F("-50"), F("-50"), {{r, F("-50")}});
    const TFixed ys = Ysye();
    QString msg;
    QVERIFY2(fDesk->Audit(kReceipt, rec, true, &msg), qPrintable(msg));
    QCOMPARE(Yjje(5, r), F("50"));
    // The refund's dzje is -50, so the receivable balance rises by 50.
    QCOMPARE(Ysye(), ys + F("50"));
    // The view's yjye shows the 30 still to refund: 80 - 50.
    QCOMPARE(fZt->Scalar(QStringLiteral("select yjye from xsthdzbst where lsh = '%1'").arg(r)).value<TFixed>(), F("30"));
}

void TstPosting::lsh()
{
    // the clock stands still: serial numbers still grow
    QString last;
    for (int i = 0; i < 5; ++i) {
        // The clock is fixed, so only the serial's own bump can make each one larger than the
        // last.
        const QString next = XinLsh(TClock::Now());
        QVERIFY2(next > last, qPrintable(next));
        QCOMPARE(next.size(), 17);
        last = next;
    }
    const QString a = fDesk->Save(7, QString(), {});
    const QString b = fDesk->Save(7, QString(), {});
    QVERIFY(!a.isEmpty() && !b.isEmpty() && a != b);
    // the clock going back does not go back
    QVERIFY(XinLsh(QDateTime(QDate(2011, 1, 1), QTime(0, 0))) > b);
    // year to milliseconds, each part of its full width
    QCOMPARE(XinLsh(QDateTime(QDate(2099, 1, 2), QTime(3, 4, 5, 7))), QStringLiteral("20990102030405007"));
    // A date before the last serial gives the last plus one millisecond.
    QCOMPARE(XinLsh(QDateTime(QDate(2098, 1, 1), QTime(0, 0))), QStringLiteral("20990102030405008"));
    // the local clock as a count of milliseconds, both ways, before 1970 too
    for (const QDateTime& t : {QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999)), QDateTime(QDate(1970, 1, 1), QTime(0, 0)),
                               QDateTime(QDate(2024, 2, 29), QTime(12, 34, 56, 789))}) {
        // Each round trip must give back the same date and time, before 1970 included.
        const qint64 n = TClock::LocalMSecs(t);
        QCOMPARE(TClock::LocalDate(n), t.date());
        QCOMPARE(TClock::LocalTime(n), t.time());
    }
    // One day and one millisecond after the local 1970-01-01: 86400001, with no zone offset.
    QCOMPARE(TClock::LocalMSecs(QDateTime(QDate(1970, 1, 2), QTime(0, 0, 0, 1))), qint64(86400001));
    // the real clock read the cheap way agrees with the local time read in full, in a zone away
    // from UTC (a zone string that needs no zone files), once the last second's offset is gone
    TClock::Reset();
    const QByteArray zone = qgetenv("TZ");
    // "CST-8" is a POSIX zone string for eight hours ahead of UTC.
    qputenv("TZ", "CST-8");
    QTest::qWait(1100);
    // TZ is put back as it was, or unset if it was unset.
    const auto restore = qScopeGuard([&] { zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone); });
    QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), 8 * 3600);
    for (int i = 0; i < 3; ++i) {
        const QDateTime before = QDateTime::currentDateTime();
        const qint64 n = TClock::LocalMSecs();
        const QDate today = TClock::Today();
        const QDateTime after = QDateTime::currentDateTime();
        // The cheap reading must fall between two full readings taken around it.
        QVERIFY(n >= TClock::LocalMSecs(before) && n <= TClock::LocalMSecs(after));
        QVERIFY(today == before.date() || today == after.date());
        QTest::qWait(400);
    }
}

QTEST_MAIN(TstPosting)
#include "tst_posting.moc"
