// Several programs on one account set of a server at once: four client processes (this program
// started again with --client) save, audit and un-audit vouchers and receipts on the same
// products and partners. Afterwards every stock and balance must equal the replay of the audited
// vouchers, no voucher number may repeat, and no client may have seen a failure other than the
// plain refusals of the posting rules. A voucher operation waiting on another computer's lock
// keeps the window painting and gives up after its bounded wait; a server killed and started
// again loses nothing but the operation that ran meanwhile, and work goes on without a restart.
#include "ServerClient.h"
#include "TestAccountSet.h"
#include "TestFbServer.h"
#include "VoucherDesk.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "core/WaitHooks.h"
#include "data/ChangeFeed.h"
#include "data/FbConnection.h"
#include "data/LedgerCheck.h"
#include "data/SuJuMuKuai.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QFile>
#include <QMap>
#include <QtTest>
#include <cstdio>

namespace {

constexpr int kClients = 4;
constexpr int kProducts = 4;
constexpr int kPartners = 2;
// how long the clients run; ORAVEL_CONCURRENCY_SECONDS shortens it while developing
int Seconds()
{
    const int s = qEnvironmentVariableIntValue("ORAVEL_CONCURRENCY_SECONDS");
    return s > 0 ? s : 60;
}

// Failures that mean the client did something wrong or the database gave up, as opposed to a
// posting rule's refusal (a settled voucher cannot be un-audited, and so on): a database error
// other than a reference still in use, or a message of failure.
bool IsBreakdown(const TDm1& dm, const QString& message)
{
    const TDbErrorKind kind = dm.LastDjError().Kind;
    return message.isEmpty() || message.contains(QLatin1String("失败")) ||
           (kind != TDbErrorKind::None && kind != TDbErrorKind::ForeignKey && kind != TDbErrorKind::Exception);
}

// ---- the client: args --client host port path password seconds seed
int RunClient(const QStringList& args)
{
    TServerClient client(TServerClient::SiteFromArgs(args, 2));
    if (!client.IsValid()) {
        std::printf("login failed: %s\n", qPrintable(client.Error()));
        return 3;
    }
    TDm1& dm = client.Dm();
    const int seconds = args.value(6).toInt();
    QRandomGenerator rand(quint32(args.value(7).toUInt()));
    TVoucherDesk desk(dm);
    desk.ReadBack = false;
    struct TMine {
        int Kind;
        QString Lsh;
        QString Partner;
        QVector<TVLine> Lines;
        bool Audited = false;
    };
    // what this client's reported successes moved, by product: the ledger must hold exactly the
    // sum over all clients (a failure leaves nothing behind, a success counts once)
    QMap<QString, TFixed> net;
    QFile trace(args.value(8));
    const bool tracing = !trace.fileName().isEmpty() && trace.open(QIODevice::WriteOnly | QIODevice::Text);
    const auto note = [&](const QString& line) {
        if (tracing) trace.write(line.toUtf8() + '\n');
    };
    const auto move = [&](const TMine& v, int way) {
        for (const TVLine& l : v.Lines) net[l.Spid] += v.Kind == 1 ? l.Sl * TFixed::FromInt(way) : l.Sl * TFixed::FromInt(-way);
    };
    QVector<TMine> mine;
    QSet<QString> refusalTexts;
    int saves = 0, audits = 0, unaudits = 0, receipts = 0, refusals = 0, retriesExhausted = 0, breakdowns = 0;
    const auto failed = [&](const QString& what, const QString& msg) {
        note(QStringLiteral("failed %1: %2").arg(what, msg));
        if (msg == TDm1::kDjChongShiShiBai) ++retriesExhausted;   // told plainly, but never expected at this load
        if (msg == TDm1::kDjChongShiShiBai || IsBreakdown(dm, msg)) {
            ++breakdowns;
            std::printf("breakdown %s: %s\n", qPrintable(what), qPrintable(msg));
        } else {
            ++refusals;
            refusalTexts.insert(msg);
        }
    };
    const auto amount = [&](int maxUnits) { return TFixed::FromRaw(rand.bounded(1, maxUnits + 1) * TFixed::kFactor); };
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        const int action = rand.bounded(100);
        QString msg;
        if (action < 35 || mine.isEmpty()) {
            const int kind = rand.bounded(2) ? 1 : 4;   // purchase in, sales out: the same products
            QVector<TVLine> lines;
            for (int i = 0, n = rand.bounded(1, 4); i < n; ++i)
                lines.append({QStringLiteral("P%1").arg(rand.bounded(kProducts) + 1), amount(5), amount(20)});
            const QString partner = QStringLiteral("C%1").arg(rand.bounded(kPartners) + 1);
            const QString lsh = desk.Save(kind, partner, lines, &msg);
            if (lsh.isEmpty()) {
                failed(QStringLiteral("save"), msg);
                continue;
            }
            ++saves;
            mine.append({kind, lsh, partner, lines});
            continue;
        }
        TMine& v = mine[rand.bounded(int(mine.size()))];
        if (action < 90) {
            const bool shenHe = action < 75;
            const QString what = (shenHe ? QStringLiteral("audit ") : QStringLiteral("un-audit ")) + v.Lsh;
            if (desk.Audit(v.Kind, v.Lsh, shenHe, &msg)) {
                ++(shenHe ? audits : unaudits);
                if (v.Audited != shenHe) move(v, shenHe ? 1 : -1);
                note(QStringLiteral("ok %1 (was %2)").arg(what, v.Audited ? QStringLiteral("audited") : QStringLiteral("not audited")));
                v.Audited = shenHe;
            } else {
                failed(what, msg);
            }
        } else if (v.Kind == 4) {
            // a receipt of one unit against one's own sales voucher (refused when not audited)
            const QString lsh =
                desk.SaveSettlement(kReceipt, v.Partner, amount(1), amount(1), {{v.Lsh, amount(1)}}, &msg);
            if (lsh.isEmpty()) {
                failed(QStringLiteral("receipt"), msg);
                continue;
            }
            if (desk.Audit(kReceipt, lsh, true, &msg)) ++receipts;
            else failed(QStringLiteral("receipt audit"), msg);
        }
    }
    std::printf("saves %d audits %d unaudits %d receipts %d refusals %d exhausted %d breakdowns %d\n", saves, audits,
                unaudits, receipts, refusals, retriesExhausted, breakdowns);
    QStringList nets;
    for (auto it = net.cbegin(); it != net.cend(); ++it) nets << it.key() + u'=' + it.value().ToString(4);
    std::printf("net %s\n", qPrintable(nets.join(u' ')));
    std::printf("refused: %s\n", qPrintable(QStringList(refusalTexts.begin(), refusalTexts.end()).join(QStringLiteral(" | "))));
    return breakdowns == 0 ? 0 : 1;   // the exhausted ones are breakdowns too
}

// What the data module shows through the wait hooks.
class TWaitRecorder : public TWaitHooks {
public:
    TWaitRecorder() : fBefore(SetWaitHooks(this)) {}
    ~TWaitRecorder() override { SetWaitHooks(fBefore); }
    void ShowBusy(const QString& text) override
    {
        Banners << text;
        Busy = true;
    }
    void HideBusy() override { Busy = false; }
    void ServerState(const QString& text) override
    {
        State = text;
        States << text;
    }
    QStringList Banners;
    bool Busy = false;
    QString State;
    QStringList States;

private:
    TWaitHooks* fBefore;
};

TFixed Units(int n)
{
    return TFixed::FromRaw(n * TFixed::kFactor);
}

} // namespace

class TstConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fourClientsKeepTheLedger();
    void waitingKeepsTheWindowPainting_data();
    void waitingKeepsTheWindowPainting();
    void serverKilledAndStartedAgain_data();
    void serverKilledAndStartedAgain();
};

void TstConcurrency::fourClientsKeepTheLedger()
{
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    TTestAccountSet zt(QStringLiteral("t1"), TTestAccountSet::TWhere::Server);
    QVERIFY(zt.IsValid());
    for (int i = 1; i <= kProducts; ++i)
        QVERIFY(zt.Exec(QStringLiteral("insert into spzl(id, spmc, kcs, qcs) values ('P%1', '商品%1', 50, 50)").arg(i)));
    for (int i = 1; i <= kPartners; ++i)
        QVERIFY(zt.Exec(QStringLiteral("insert into wldwzl(id, dwmc, ysye, yfye, qcys, qcyf) values "
                                       "('C%1', '单位%1', 100, 10, 100, 10)").arg(i)));
    const TFbSite site = ZtDataSite();

    QTemporaryDir traces;
    const auto traceFile = [&](int c) { return traces.filePath(QStringLiteral("client%1.txt").arg(c)); };
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int c = 0; c < kClients; ++c) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 QStringList{QStringLiteral("--client")} + TServerClient::SiteArgs(site) +
                     QStringList{QString::number(Seconds()), QString::number(1000 + c), traceFile(c)});
        QVERIFY(p->waitForStarted());
        clients.push_back(std::move(p));
    }
    int totalSaves = 0;
    QMap<QString, TFixed> net;
    for (auto& p : clients) {
        QVERIFY(p->waitForFinished((Seconds() + 120) * 1000));
        const QString out = QString::fromUtf8(p->readAll());
        qInfo("client: %s", qPrintable(out.trimmed()));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, qPrintable(out));
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("saves (\\d+) audits (\\d+)")).match(out);
        QVERIFY(m.hasMatch());
        QVERIFY2(m.captured(2).toInt() > 0, "a client audited nothing");
        totalSaves += m.captured(1).toInt();
        const QRegularExpressionMatch nets = QRegularExpression(QStringLiteral("net ([^\n]*)")).match(out);
        QVERIFY(nets.hasMatch());
        for (const QString& item : nets.captured(1).split(u' ', Qt::SkipEmptyParts))
            net[item.section(u'=', 0, 0)] += TFixed::Parse(item.section(u'=', 1)).value_or(TFixed());
    }
    // what the clients were told succeeded is what the ledger holds
    QStringList moved;
    for (int i = 1; i <= kProducts; ++i) {
        const QString id = QStringLiteral("P%1").arg(i);
        const TFixed kcs = zt.Scalar(QStringLiteral("select kcs - qcs from spzl where id = '%1'").arg(id)).value<TFixed>();
        const TFixed records =
            zt.Scalar(QStringLiteral("select coalesce(sum(bds), 0) from spcrkjl where spid = '%1'").arg(id)).value<TFixed>();
        if (kcs != net.value(id) || records != net.value(id))
            moved << QStringLiteral("%1: clients %2, stock %3, records %4")
                         .arg(id, net.value(id).ToString(4), kcs.ToString(4), records.ToString(4));
    }
    if (!moved.isEmpty())
        for (int c = 0; c < kClients; ++c) {
            QFile f(traceFile(c));
            if (f.open(QIODevice::ReadOnly)) qInfo("client %d:\n%s", c, f.readAll().constData());
        }
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral("; "))));

    const TLedgerReport report = CheckLedger(zt.Db());
    QVERIFY2(report.Ok(), qPrintable(report.Text()));
    for (const char* table : {"cgdzb", "xsdzb", "skdzb"}) {
        const QString sql = QStringLiteral("select count(*) - count(distinct djbh) from %1").arg(QLatin1String(table));
        QCOMPARE(zt.Scalar(sql).toInt(), 0);
    }
    QCOMPARE(zt.Scalar("select (select count(*) from cgdzb) + (select count(*) from xsdzb) from rdb$database").toInt(),
             totalSaves);
}

void TstConcurrency::waitingKeepsTheWindowPainting_data()
{
    QTest::addColumn<bool>("released");   // the other computer commits while the audit waits
    QTest::newRow("the other computer finishes") << true;
    QTest::newRow("the other computer holds on") << false;
}

void TstConcurrency::waitingKeepsTheWindowPainting()
{
    QFETCH(bool, released);
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    TTestAccountSet zt(QStringLiteral("t2"), TTestAccountSet::TWhere::Server);
    QVERIFY(zt.IsValid());
    QVERIFY(zt.Exec("insert into spzl(id, spmc, kcs, qcs) values ('P1', '可乐', 50, 50)"));
    QVERIFY(zt.Exec("insert into wldwzl(id, dwmc, ysye, qcys) values ('C1', '甲商行', 100, 100)"));
    TVoucherDesk desk(zt.Dm());
    QString msg;
    const QString lsh = desk.Save(4, QStringLiteral("C1"), {{QStringLiteral("P1"), Units(2), Units(5)}}, &msg);
    QVERIFY2(!lsh.isEmpty(), qPrintable(msg));
    const auto ysye = [&] { return zt.Scalar("select ysye from wldwzl where id = 'C1'").value<TFixed>(); };
    QCOMPARE(ysye(), Units(100));
    TWaitRecorder hooks;
    zt.Dm().DjWaitMs = 4000;

    // another computer changes the partner's balance during the audit: its transaction is open
    // when the audit starts
    TFbConnection other;
    QVERIFY(other.Open(ZtDataSite()));
    QVERIFY(other.StartTransaction());
    QVERIFY(other.Exec(QStringLiteral("update wldwzl set ysye = ysye + 7 where id = 'C1'")));
    if (released) QTimer::singleShot(1500, [&] { QVERIFY(other.Commit()); });

    // the largest gap between the ticks of a timer running meanwhile
    QElapsedTimer sinceTick;
    qint64 largest = 0;
    QTimer tick;
    tick.setInterval(50);
    connect(&tick, &QTimer::timeout, [&] { largest = qMax(largest, sinceTick.restart()); });
    sinceTick.start();
    tick.start();
    const bool audited = desk.Audit(4, lsh, true, &msg);
    largest = qMax(largest, sinceTick.elapsed());
    tick.stop();

    QVERIFY2(largest < 1000, qPrintable(QStringLiteral("the window stood still for %1 ms").arg(largest)));
    QCOMPARE(hooks.Banners, QStringList{TDm1::kDjDengDai});
    QVERIFY(!hooks.Busy);
    if (released) {
        // the final balance holds both changes
        QVERIFY2(audited, qPrintable(msg));
        QCOMPARE(ysye(), Units(100 + 7 + 10));
    } else {
        QVERIFY(!audited);
        QCOMPARE(msg, TDm1::kDjChongShiShiBai);
        QVERIFY(other.Rollback());
        QCOMPARE(ysye(), Units(100));
        QCOMPARE(zt.Scalar(QStringLiteral("select ysh from xsdzb where lsh = '%1'").arg(lsh)).toInt(), 0);
    }
}

void TstConcurrency::serverKilledAndStartedAgain_data()
{
    QTest::addColumn<bool>("saveWhileDown");
    QTest::newRow("a save while the server is down") << true;
    QTest::newRow("nothing done while the server is down") << false;
}

void TstConcurrency::serverKilledAndStartedAgain()
{
    QFETCH(bool, saveWhileDown);
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    TTestAccountSet zt(QStringLiteral("t3"), TTestAccountSet::TWhere::Server);
    QVERIFY(zt.IsValid());
    QVERIFY(zt.Exec("insert into spzl(id, spmc, kcs, qcs) values ('P1', '可乐', 50, 50)"));
    QVERIFY(zt.Exec("insert into wldwzl(id, dwmc) values ('C1', '甲商行')"));
    TWaitRecorder hooks;
    TVoucherDesk desk(zt.Dm());
    const QVector<TVLine> line{{QStringLiteral("P1"), Units(1), Units(3)}};
    QString msg;
    QVERIFY2(!desk.Save(4, QStringLiteral("C1"), line, &msg).isEmpty(), qPrintable(msg));
    QTRY_VERIFY(zt.Dm().ChangeFeed()->Listening());

    QVERIFY(TestFbServer::Kill());
    if (saveWhileDown) {
        // not saved, and said so; the status line says the program reconnects
        QVERIFY(desk.Save(4, QStringLiteral("C1"), line, &msg).isEmpty());
        QCOMPARE(msg, TDm1::kFuWuQiDuanKai);
        QCOMPARE(hooks.State, TDm1::kZhengZaiChongLian);
    } else {
        // the notification attachment notices first
        QTRY_VERIFY_WITH_TIMEOUT(zt.Dm().ServerLost(), 5000);
        QCOMPARE(hooks.State, TDm1::kZhengZaiChongLian);
    }
    QTest::qWait(1500);   // the program keeps trying meanwhile
    QVERIFY(zt.Dm().ServerLost());
    QVERIFY(TestFbServer::Restart());

    // the next save succeeds, without a restart of the program
    const QString lsh = desk.Save(4, QStringLiteral("C1"), line, &msg);
    QVERIFY2(!lsh.isEmpty(), qPrintable(msg));
    QVERIFY2(desk.Audit(4, lsh, true, &msg), qPrintable(msg));
    QVERIFY(!zt.Dm().ServerLost());
    QCOMPARE(hooks.State, QString());
    QTRY_VERIFY_WITH_TIMEOUT(zt.Dm().ChangeFeed()->Listening(), 5000);
    QCOMPARE(zt.Scalar("select count(*) from xsdzb").toInt(), 2);
    QCOMPARE(zt.Scalar("select kcs from spzl where id = 'P1'").value<TFixed>(), Units(49));
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--client") == 0) {
        QCoreApplication app(argc, argv);
        return RunClient(app.arguments());
    }
    QCoreApplication app(argc, argv);
    TstConcurrency test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_concurrency.moc"
