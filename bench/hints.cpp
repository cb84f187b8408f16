// Lookup hint speed on a large account set. Types texts into the product and the partner hint
// key by key (each key one search, as the voucher window asks for it) and prints the median and
// the 95th percentile of the time per key: the query through the data module, the rows into the
// frame's data set and grid. Texts: a name prefix, the middle of a name, short-code initials and
// texts that match little or nothing (the whole table is read for those).
// Then a burst: keys typed faster than the searches run; only the newest text is searched.
//
//   cmake --build build --target bench_hints
//   build/bench_hints [products=100000] [partners=10000] [repeats=5]
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "vouchers/ShiShiTiShi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

bool Run(TFbConnection& db, const QString& sql)
{
    if (db.Exec(sql)) return true;
    std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(db.LastError()), qPrintable(sql));
    return false;
}

double Percentile(QVector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const int i = qBound(0, int(p * (v.size() - 1) + 0.5), int(v.size()) - 1);
    return v.value(i);
}

// Three letters a..z from a number: the short code of generated records.
QString Letters(const char* n)
{
    return QStringLiteral("ascii_char(97 + mod(%1, 26)) || ascii_char(97 + mod(%1 / 26, 26)) || "
                          "ascii_char(97 + mod(%1 / 676, 26))")
        .arg(QLatin1String(n));
}

// Every text typed key by key, `repeats` times; per-key times in ms.
QVector<double> Type(TFraShiShiTiShiBase& frame, const QStringList& texts, int repeats, bool print)
{
    QVector<double> all;
    for (const QString& text : texts) {
        QVector<double> one;
        int rows = 0;
        for (int r = 0; r < repeats; ++r)
            for (int k = 1; k <= text.size(); ++k) {
                QElapsedTimer t;
                t.start();
                if (!frame.ShiShiTiShiNow(text.left(k))) {
                    std::fprintf(stderr, "search failed\n");
                    std::exit(1);
                }
                one << double(t.nsecsElapsed()) / 1e6;
                rows = frame.Cds1->RecordCount();
            }
        if (print)
            std::printf("    %-10s median %6.1f  p95 %6.1f ms  (%d rows at the last key)\n", qPrintable(text),
                        Percentile(one, 0.5), Percentile(one, 0.95), rows);
        all << one;
    }
    return all;
}

void Measure(const char* what, TFraShiShiTiShiBase& frame, const QStringList& texts, int repeats)
{
    std::printf("  %s\n", what);
    const QVector<double> all = Type(frame, texts, repeats, true);
    std::printf("    all keys   median %6.1f  p95 %6.1f ms  (%d keys)\n", Percentile(all, 0.5), Percentile(all, 0.95),
                int(all.size()));
}

// Keys every `gapMs` through the coalescing entry; searches run and time until the last text's rows.
void Burst(TFraShiShiTiShiBase& frame, const QString& text, int gapMs)
{
    int searches = 0;
    QString last;
    auto c = QObject::connect(&frame, &TFraShiShiTiShiBase::Searched, [&](const QString& t, bool) {
        ++searches;
        last = t;
    });
    QElapsedTimer t;
    t.start();
    for (int k = 1; k <= text.size(); ++k) {
        frame.ShiShiTiShi(text.left(k));
        // the operator's next key arrives after gapMs, whatever the program was doing
        QElapsedTimer gap;
        gap.start();
        while (gap.elapsed() < gapMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double typed = double(t.nsecsElapsed()) / 1e6;
    while (frame.IsPending() || last != text) QCoreApplication::processEvents();
    std::printf("  burst %-10s %d keys every %d ms: %d searches, last rows %.1f ms after the last key\n",
                qPrintable(text), int(text.size()), gapMs, searches, double(t.nsecsElapsed()) / 1e6 - typed);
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
    Type(sp, {QStringLiteral("x")}, 3, false);   // warm the cache
    if (qEnvironmentVariableIsSet("HINTS_EXP")) {
        for (const char* q : {"select count(*) from spzl", "select count(*) from spzl where spmc like '%zzzz%'",
                              "select count(*) from spzl where jm like '%zzzz%'",
                              "select count(*) from spzl where spmc containing 'zzzz'",
                              "select count(*) from spzl where position('zzzz' in spmc) > 0",
                              "select count(*) from spzl where spmc starting with 'zzzz'",
                              "select id from spzl where id = 'P1'"}) {
            QVector<QVector<QVariant>> rows;
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < 5; ++i) db.Exec(QLatin1String(q), nullptr, &rows);
            std::printf("%6.1f ms  %s\n", double(t.nsecsElapsed()) / 5e6, q);
        }
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 20; ++i) sp.ShiShiTiShiNow(QStringLiteral("商品1"));
        std::printf("%6.1f ms  frame hit\n", double(t.nsecsElapsed()) / 20e6);
        return 0;
    }
    Measure("products", sp, productTexts, repeats);
    Measure("partners", dw, partnerTexts, repeats);
    Burst(sp, QStringLiteral("无此商品abc"), 10);
    Burst(sp, QStringLiteral("商品1234"), 10);
    return 0;
}
