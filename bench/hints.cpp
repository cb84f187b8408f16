// Lookup hint speed on a large account set. Types texts into the product and the partner hint
// key by key (each key one search, as the voucher window asks for it) and prints the median and
// the 95th percentile of the time per key: the query through the data module, the rows into the
// frame's data set and grid. Texts: a name prefix, the middle of a name, short-code initials and
// texts that match little or nothing (the whole table is read for those).
// Each text twice: every key read from the table, and typed on as the operator does (a text
// that extends one whose search found every match is looked up among the rows shown).
// Then bursts: keys typed faster than the searches run; only the newest text is searched.
// The hints are answered from the account set's index in memory; beside each text the same keys
// through the database's "like" query (the bare work the index replaces).
//
//   cmake --build build --target bench_hints
//   build/bench_hints [products=100000] [partners=10000] [repeats=5]
#include "BenchKit.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "data/HintIndexes.h"
#include "data/SuJuMuKuai.h"
#include "vouchers/ShiShiTiShi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

using BenchKit::Run;
using BenchKit::Percentile;

// Three letters a..z from a number: the short code of generated records.
QString Letters(const char* n)
{
    return QStringLiteral("ascii_char(97 + mod(%1, 26)) || ascii_char(97 + mod(%1 / 26, 26)) || "
                          "ascii_char(97 + mod(%1 / 676, 26))")
        .arg(QLatin1String(n));
}

// Every text typed key by key, `repeats` times; per-key times in ms. With `fresh` every key
// reads the table (the frame is hidden and shown before it, which forgets the last rows).
QVector<double> Type(TFraShiShiTiShiBase& frame, const QStringList& texts, int repeats, bool fresh, bool print)
{
    QVector<double> all;
    for (const QString& text : texts) {
        QVector<double> one, bare;
        int rows = 0;
        for (int r = 0; r < repeats; ++r) {
            frame.hide();   // a new lookup
            frame.show();
            for (int k = 1; k <= text.size(); ++k) {
                if (fresh) {
                    frame.hide();
                    frame.show();
                }
                QElapsedTimer t;
                t.start();
                if (!frame.ShiShiTiShiNow(text.left(k))) {
                    std::fprintf(stderr, "search failed\n");
                    std::exit(1);
                }
                one << double(t.nsecsElapsed()) / 1e6;
                rows = frame.Cds1->RecordCount();
                if (print && fresh) {
                    QStringList data;
                    t.restart();
                    Dm1->dmGetSj2({frame.ShiShiTiShiSql(text.left(k))}, data, 2);
                    bare << double(t.nsecsElapsed()) / 1e6;
                }
            }
        }
        if (print && fresh)
            std::printf("    %-10s median %6.1f  p95 %6.1f ms  | database query p95 %6.1f ms  (%d rows at the last key)\n",
                        qPrintable(text), Percentile(one, 0.5), Percentile(one, 0.95), Percentile(bare, 0.95), rows);
        else if (print)
            std::printf("    %-10s median %6.1f  p95 %6.1f ms  (%d rows at the last key)\n", qPrintable(text),
                        Percentile(one, 0.5), Percentile(one, 0.95), rows);
        all << one;
    }
    return all;
}

void Measure(const char* what, TFraShiShiTiShiBase& frame, const QStringList& texts, int repeats)
{
    for (bool fresh : {true, false}) {
        std::printf("  %s, %s\n", what, fresh ? "every key read from the table" : "typing on");
        const QVector<double> all = Type(frame, texts, repeats, fresh, true);
        std::printf("    all keys   median %6.1f  p95 %6.1f ms  (%d keys)\n", Percentile(all, 0.5),
                    Percentile(all, 0.95), int(all.size()));
    }
}

// Keys arrive every `gapMs` whatever the program is doing; the ones that came while a search
// ran are handled (each asks for a search) before the next search starts, as queued key events
// are. Prints the searches run and the time from the last key to its rows.
void Burst(TFraShiShiTiShiBase& frame, const QString& text, int gapMs)
{
    frame.hide();
    frame.show();
    int searches = 0;
    double done = -1;
    QElapsedTimer t;
    auto c = QObject::connect(&frame, &TFraShiShiTiShiBase::Searched, [&](const QString& s, bool) {
        ++searches;
        if (s == text) done = double(t.nsecsElapsed()) / 1e6;
    });
    t.start();
    int typed = 0;
    while (done < 0) {
        while (typed < text.size() && t.elapsed() >= qint64(typed) * gapMs) frame.ShiShiTiShi(text.left(++typed));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double lastKey = double(text.size() - 1) * gapMs;
    std::printf("  burst %-10s %d keys every %d ms: %d searches, rows %.1f ms after the last key\n", qPrintable(text),
                int(text.size()), gapMs, searches, done - lastKey);
    QObject::disconnect(c);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int products = qMax(100, argc > 1 ? std::atoi(argv[1]) : 100000);
    const int partners = qMax(100, argc > 2 ? std::atoi(argv[2]) : 10000);
    const int repeats = qMax(1, argc > 3 ? std::atoi(argv[3]) : 5);

    TTestAccountSet zt(QStringLiteral("bench"));
    if (!zt.IsValid()) return 1;
    TFbConnection& db = zt.Db();
    QElapsedTimer fill;
    fill.start();
    if (!Run(db, QStringLiteral("execute block as declare i integer = 0; declare n integer; begin while (i < %1) do begin "
                                "n = mod(:i * 7919, %2); "
                                "insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs, qcs, jm) values "
                                "('P' || :i, '商品' || :n, '规格' || mod(:i, 17), '个', 8.5, 9.99, 10, 10, 'sp' || %3); "
                                "i = i + 1; end end")
                         .arg(products)
                         .arg(products * 9 / 10)
                         .arg(Letters(":n"))))
        return 1;
    if (!Run(db, QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                "insert into wldwzl(id, dwmc, lxr, lxdh, jm) values "
                                "('W' || :i, '往来单位' || :i || '有限公司', '联系人', '12345678', 'wl' || %2); "
                                "i = i + 1; end end")
                         .arg(partners)
                         .arg(Letters(":i"))))
        return 1;
    std::printf("%d products, %d partners (filled in %.1f s); %d rows per search; each text typed %d times\n",
                products, partners, double(fill.elapsed()) / 1000, XtszInfo.ShiShiTiShiHs, repeats);
    // the rows went in behind the notifications: the index is made again, as at login
    THintIndexes* hints = zt.Dm().Hints();
    QElapsedTimer build;
    build.start();
    hints->Invalidate();
    if (!hints->WaitReady(60000)) return 1;
    std::printf("hint index: made in %.0f ms (goal under 1000), %.1f MB (goal under 30); goal p95 per key under 10 ms\n",
                double(build.nsecsElapsed()) / 1e6, double(hints->MemoryBytes()) / (1024 * 1024));

    QWidget window;
    window.resize(1000, 600);
    TFrmSangPinShiShiTiShi sp(&window);
    sp.sName = QStringLiteral("BenchSpSsTs");
    sp.ChuShiHua();
    sp.SetUi();
    TFrmWangLaiDanWeiShiShiTiShi dw(&window);
    dw.sName = QStringLiteral("BenchDwSsTs");
    dw.ChuShiHua();
    dw.SetUi();
    window.show();
    sp.show();
    dw.show();

    const QStringList productTexts{QStringLiteral("商品1234"), QStringLiteral("4567"), QStringLiteral("spkqb"),
                                   QStringLiteral("规格16"), QStringLiteral("无此商品"), QStringLiteral("zzzz")};
    const QStringList partnerTexts{QStringLiteral("往来单位12"), QStringLiteral("999有限"), QStringLiteral("wlbcd"),
                                   QStringLiteral("无此单位")};
    Type(sp, {QStringLiteral("x")}, 3, true, false);   // warm the cache
    Measure("products", sp, productTexts, repeats);
    Measure("partners", dw, partnerTexts, repeats);
    for (int gap : {30, 120})
        for (const QString& text : {QStringLiteral("无此商品abc"), QStringLiteral("zzzz"), QStringLiteral("商品1234")})
            Burst(sp, text, gap);
    return 0;
}
