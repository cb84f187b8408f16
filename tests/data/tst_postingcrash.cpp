// A program killed in the middle of posting leaves nothing half-applied: a child process audits
// and un-audits vouchers in a loop and is killed with SIGKILL at random moments; after each kill
// the account set opens and the ledger is consistent.
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "data/FbConnection.h"
#include "data/LedgerCheck.h"
#include "data/SuJuMuKuai.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <cstdio>

namespace {

const char* const kChildEnv = "ORAVEL_POSTING_CHILD";   // the program folder of the account set
constexpr int kKills = 6;

struct TKindTable {
    const char* Table;
    int Kind;   // 0: the voucher's own djlx
};
const TKindTable kTables[] = {{"xsdzb", 0}, {"cgdzb", 0}, {"sprkdzb", 7}, {"spckdzb", 8},
                              {"ckpddzb", 9}, {"spczdzb", 10}, {"skdzb", kReceipt}, {"fkdzb", kPayment}};

// The child: flips the audit state of every voucher, round after round, until it is killed.
int RunChild(const QString& appPath)
{
    SetAppInfo(appPath);
    SetZtInfo(QStringLiteral("测试账套"), QStringLiteral("t1"));
    TDm1 dm;
    QString msg;
    if (!dm.dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), msg)) {
        std::fprintf(stderr, "login failed: %s\n", qPrintable(msg));
        return 2;
    }
    QVector<QPair<int, QString>> vouchers;
    for (const TKindTable& t : kTables) {
        QVector<QVector<QVariant>> rows;
        dm.SqlCon1().Exec(QStringLiteral("select lsh, %1 from %2").arg(t.Kind ? QStringLiteral("0") : QStringLiteral("djlx"),
                                                                     QLatin1String(t.Table)),
                          nullptr, &rows);
        for (const auto& r : rows) vouchers.append({t.Kind ? t.Kind : r.value(1).toInt(), r.value(0).toString()});
    }
    TVoucherDesk desk(dm);
    desk.ReadBack = false;
    QRandomGenerator rand(quint32(QCoreApplication::applicationPid()));
    for (qint64 n = 0;; ++n) {
        const auto& v = vouchers[rand.bounded(int(vouchers.size()))];
        QVector<QVector<QVariant>> rows;
        dm.SqlCon1().Exec(QStringLiteral("select ysh from %1 where lsh = '%2'").arg(TVoucherDesk::MainTable(v.first), v.second),
                          nullptr, &rows);
        desk.Audit(v.first, v.second, rows.value(0).value(0).toInt() != 1);
        std::printf("%lld\n", n);
        std::fflush(stdout);
    }
}

} // namespace

class TstPostingCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWhilePosting();
};

void TstPostingCrash::killedWhilePosting()
{
    auto zt = std::make_unique<TTestAccountSet>();
    QVERIFY(zt->IsValid());
    TVoucherDesk desk(zt->Dm());
    desk.ReadBack = false;
    for (int i = 1; i <= 4; ++i)
        QVERIFY(zt->Exec(QStringLiteral("insert into spzl(id, spmc, kcs, qcs) values ('P%1', '商品%1', 50, 50)").arg(i)));
    QVERIFY(zt->Exec("insert into wldwzl(id, dwmc) values ('C1', '甲')"));
    const QVector<TVLine> lines{{"P1", TFixed::FromInt(2), TFixed::FromInt(3)}, {"P2", TFixed::FromInt(1), TFixed::FromInt(5), 2},
                                {"P3", TFixed::FromInt(4), TFixed::FromInt(7)}, {"P4", TFixed::FromInt(1), TFixed::FromInt(1)}};
    for (int kind = 1; kind <= 10; ++kind)
        for (int copy = 0; copy < 3; ++copy)
            QVERIFY(!desk.Save(kind, kind <= 6 ? QStringLiteral("C1") : QString(), lines, nullptr, TFixed::FromInt(40)).isEmpty());
    // receipts and payments over audited vouchers (which the child may then un-audit in turn,
    // as far as the settlement lets it)
    const QString sale = desk.Save(4, "C1", lines);
    const QString purchase = desk.Save(1, "C1", lines);
    QVERIFY(desk.Audit(4, sale) && desk.Audit(1, purchase));
    QVERIFY(!desk.SaveSettlement(kReceipt, "C1", TFixed::FromInt(10), TFixed::FromInt(10), {{sale, TFixed::FromInt(10)}}).isEmpty());
    QVERIFY(!desk.SaveSettlement(kPayment, "C1", TFixed::FromInt(5), TFixed::FromInt(6), {{purchase, TFixed::FromInt(5)}}).isEmpty());
    QVERIFY(CheckLedger(zt->Db()).Ok());
    zt->Dm().CloseDm();   // the embedded engine lets one process at a time use the database

    QRandomGenerator rand(4711);
    qint64 steps = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildEnv), AppInfo.AppPath);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        // let it work, then kill it wherever it is
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine() || child.state() != QProcess::Running, 30000);
        QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError().constData());
        QTest::qWait(int(rand.bounded(30, 400)));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        steps += child.readAllStandardOutput().count('\n');

        QVERIFY(zt->Dm().dmConToZtDb());
        const TLedgerReport report = CheckLedger(zt->Db());
        QVERIFY2(report.Ok(), qPrintable(report.Text()));
        zt->Dm().CloseDm();
    }
    QVERIFY2(steps > kKills, "the child did hardly any work");
    qInfo("%lld audits and un-audits before %d kills", steps, kKills);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChildEnv)) {
        QCoreApplication app(argc, argv);
        return RunChild(qEnvironmentVariable(kChildEnv));
    }
    QCoreApplication app(argc, argv);
    TstPostingCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_postingcrash.moc"
