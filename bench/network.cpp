// Posting on a server account set. Five-line sales issues are saved and audited through the data
// module: first in this process on an embedded account set and on one on the private test server
// (loopback), then by 1, 2 and 4 client processes (this program started with --client) together on
// one server set. Prints vouchers per second for each and the ratios the network edition aims at:
// 4 clients at least 2.5 times 1 client, 1 client on the loopback server at least 70 % of embedded.
//
//   cmake --build build --target bench_network
//   build/bench_network [seconds per run=10]
#include "DialogRecorder.h"
#include "ServerClient.h"
#include "TestAccountSet.h"
#include "TestFbServer.h"
#include "VoucherDesk.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "data/FbConnection.h"
#include "data/SuJuMuKuai.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kProducts = 1000;
constexpr int kPartners = 100;
constexpr int kLines = 5;

// Save + audit for `seconds`; the number of vouchers done, -1 when one failed. `calls` receives
// the calls to the database per voucher (each a round trip on a server).
int Post(TDm1& dm, int seconds, quint32 seed, double* calls = nullptr)
{
    const quint64 callsBefore = dm.SqlCon1().Calls();
    TVoucherDesk desk(dm);
    desk.ReadBack = false;
    QRandomGenerator rand(seed);
    QElapsedTimer t;
    t.start();
    int done = 0;
    while (t.elapsed() < seconds * 1000) {
        QVector<TVLine> lines;
        for (int i = 0; i < kLines; ++i)
            lines.append({QStringLiteral("P%1").arg(rand.bounded(kProducts)), TFixed::FromRaw(TFixed::kFactor),
                          TFixed::FromRaw(12 * TFixed::kFactor)});
        QString msg;
        const QString lsh = desk.Save(4, QStringLiteral("C%1").arg(rand.bounded(kPartners)), lines, &msg);
        if (lsh.isEmpty() || !desk.Audit(4, lsh, true, &msg)) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(msg));
            return -1;
        }
        ++done;
    }
    if (calls && done > 0) *calls = double(dm.SqlCon1().Calls() - callsBefore) / done;
    return done;
}

bool Fill(TTestAccountSet& zt)
{
    if (!zt.IsValid() || !zt.Db().StartTransaction()) return false;
    for (int i = 0; i < kProducts; ++i)
        if (!zt.Db().Exec(QStringLiteral("insert into spzl(id, spmc, kcs, qcs) values ('P%1', '商品%1', 0, 0)").arg(i)))
            return false;
    for (int i = 0; i < kPartners; ++i)
        if (!zt.Db().Exec(QStringLiteral("insert into wldwzl(id, dwmc) values ('C%1', '单位%1')").arg(i))) return false;
    return zt.Db().Commit();
}

int RunClient(const QStringList& args)
{
    TServerClient client(TServerClient::SiteFromArgs(args, 2));
    if (!client.IsValid()) return 3;
    const int done = Post(client.Dm(), args.value(6).toInt(), quint32(args.value(7).toUInt()));
    std::printf("%d\n", done);
    return done < 0 ? 1 : 0;
}

// Vouchers per second of `clients` processes together on the server set `site`.
double Clients(const TFbSite& site, int clients, int seconds)
{
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int c = 0; c < clients; ++c) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(),
                 QStringList{QStringLiteral("--client")} + TServerClient::SiteArgs(site) +
                     QStringList{QString::number(seconds), QString::number(100 * clients + c)});
        procs.push_back(std::move(p));
    }
    int total = 0;
    for (auto& p : procs) {
        p->waitForFinished((seconds + 120) * 1000);
        const int done = QString::fromUtf8(p->readAllStandardOutput()).trimmed().toInt();
        if (p->exitCode() != 0 || done <= 0) {
            std::fprintf(stderr, "a client failed: %s\n", p->readAllStandardError().constData());
            std::exit(1);
        }
        total += done;
    }
    return double(total) / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--client") == 0) {
        QCoreApplication app(argc, argv);
        return RunClient(app.arguments());
    }
    QApplication app(argc, argv);
    TDialogRecorder dialogs;
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    if (!TestFbServer::Available()) {
        std::fprintf(stderr, "no test server: %s\n", qPrintable(TestFbServer::Reason()));
        return 1;
    }
    std::printf("five-line sales issues, save + audit, %d s per run\n", seconds);
    double embedded = 0, loopback = 0;
    {
        TTestAccountSet zt(QStringLiteral("e"));
        if (!Fill(zt)) return 1;
        double calls = 0;
        const int done = Post(zt.Dm(), seconds, 1, &calls);
        if (done < 0) return 1;
        embedded = double(done) / seconds;
        std::printf("embedded, this process:        %8.1f vouchers/s  (%.1f calls per save + audit)\n", embedded, calls);
    }
    TTestAccountSet zt(QStringLiteral("s"), TTestAccountSet::TWhere::Server);
    if (!Fill(zt)) return 1;
    {
        // what one statement costs over the loopback
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 200; ++i)
            if (!zt.Db().Exec(QStringLiteral("select 1 from rdb$database"))) return 1;
        std::printf("one small statement on the server: %.3f ms\n", double(t.nsecsElapsed()) / 1e6 / 200);
    }
    {
        double calls = 0;
        const int done = Post(zt.Dm(), seconds, 2, &calls);
        if (done < 0) return 1;
        loopback = double(done) / seconds;
        std::printf("server (loopback), this process:%8.1f vouchers/s  (%.0f %% of embedded; aim >= 70 %%; "
                    "%.1f round trips per save + audit)\n",
                    loopback, 100 * loopback / embedded, calls);
    }
    const TFbSite site = ZtDataSite();
    double one = 0;
    for (int clients : {1, 2, 4}) {
        const double rate = Clients(site, clients, seconds);
        if (clients == 1) one = rate;
        std::printf("server, %d client process(es):  %8.1f vouchers/s  (%.2f x one client)\n", clients, rate, rate / one);
    }
    std::printf("aim: 4 clients >= 2.5 x one client; this machine has %d cores\n", QThread::idealThreadCount());
    return 0;
}
