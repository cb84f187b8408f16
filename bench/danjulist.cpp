// Sales voucher list speed on a large account set. Opens the sales list as the menu does and reads
// its first, middle and last page in the default sort (number, descending) through the window,
// comparing each with the bare reads of the same page (the count and the page query as plain SQL
// on the same connection). Ours and the bare reads alternate; medians are printed.
//
//   cmake --build build --target bench_danjulist
//   build/bench_danjulist [vouchers=100000] [repeats=15]
#include "BenchKit.h"
#include "Child.h"
#include "TestAccountSet.h"

#include "core/Clock.h"
#include "data/FbConnection.h"
#include "grid/PagedList.h"
#include "ui/FormRegistry.h"
#include "vouchers/DanJuGuanLiBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using BenchKit::Run;
using BenchKit::Ms;
using BenchKit::Median;

// Times one page of the list: the count and page SQL are read after the page is set, and each
// repeat times the list's own fill against those two statements run bare on the same connection,
// then each statement alone.
void Measure(const char* what, TPagedList& list, TFbConnection& db, int page, int repeats)
{
    list.fCurrentPage = page;
    const QString count = list.fCdsDbGrd1CountSql;
    const QString sql = list.PageSql();
    QVector<double> ours, bare, countOnly, pageOnly;
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < repeats; ++i) {
        auto o = [&] { return list.DbGrd1Fill(); };
        // The && skips the page query when the count fails, and Ms then ends the program.
        auto b = [&] { return db.Exec(count, nullptr, &rows) && db.Exec(sql, nullptr, &rows); };
        // The side that runs first swaps each repeat, so cache warmth favours neither: 15 repeats
        // give 8 rounds with ours first and 7 with bare first.
        if (i % 2) {
            bare << Ms(b);
            ours << Ms(o);
        } else {
            ours << Ms(o);
            bare << Ms(b);
        }
        countOnly << Ms([&] { return db.Exec(count, nullptr, &rows); });
        pageOnly << Ms([&] { return db.Exec(sql, nullptr, &rows); });
    }
    // The last figure is the ratio of the two medians, not a median of per-repeat ratios.
    std::printf("  %-12s ours %7.1f ms   bare %7.1f ms (count %6.1f, page %6.1f)   ours/bare %.2f\n", what, Median(ours),
                Median(bare), Median(countOnly), Median(pageOnly), Median(ours) / Median(bare));
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless one is set, so the window can open without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A missing or non-numeric argument reads as 0 from atoi, and the floors then apply: vouchers
    // becomes 100, repeats becomes 2.
    const int vouchers = qMax(100, argc > 1 ? std::atoi(argv[1]) : 100000);
    const int repeats = qMax(2, argc > 2 ? std::atoi(argv[2]) : 15);

    TTestAccountSet zt(QStringLiteral("bench"));
    if (!zt.IsValid()) return 1;
    TFbConnection& db = zt.Db();
    QElapsedTimer fill;
    fill.start();
    // The vouchers below use customers C0 to C99 through mod(i, 100), so all 100 must exist first.
    if (!Run(db, QStringLiteral("execute block as declare i integer = 0; begin while (i < 100) do begin "
                                "insert into wldwzl(id, dwmc, iskh) values ('C' || :i, '客户' || :i, 1); i = i + 1; end end")))
        return 1;
    // in batches of 10,000, as one block each
    for (int from = 0; from < vouchers; from += 10000) {
        // With 25000 vouchers the blocks cover 0–10000, 10000–20000 and 20000–25000.
        const int to = qMin(vouchers, from + 10000);
        // Voucher numbers are zero-padded to 8 digits, dates spread over 700 days back, and ysh
        // alternates 0 and 1.
        if (!Run(db, QStringLiteral("execute block as declare i integer = %1; begin while (i < %2) do begin "
                                    "insert into xsdzb(lsh, djbh, wldwid, jsrid, djje, ywrq, lrsj, lryid, djlx, ysh) values "
                                    "('L' || :i, 'XS' || lpad(:i, 8, '0'), 'C' || mod(:i, 100), '001', mod(:i, 997) + 0.5, "
                                    "dateadd(-mod(:i, 700) day to date '2012-04-28'), current_timestamp, '001', 4, mod(:i, 2)); "
                                    "i = i + 1; end end")
                             .arg(from)
                             .arg(to)))
            return 1;
    }
    std::printf("%d sales vouchers (filled in %.1f s), 50 per page, median of %d reads\n", vouchers,
                double(fill.elapsed()) / 1000, repeats);

    RegisterProgramForms();
    QMdiArea area;
    area.resize(1200, 600);
    area.show();
    QElapsedTimer open;
    open.start();
    // The cast yields null when the created form is not that type, and the program then ends.
    auto* w = dynamic_cast<TFrmDanJuGuanLiBase*>(FormRegistry::CreateForm(QStringLiteral("TFrmXiaoSouDanGuanLi"), nullptr));
    if (!w) return 1;
    w->ChuShiZhi();
    w->ShowAsMdiChild(&area);
    TPagedList& list = *Child<TPagedList>(w, "List");
    while (!list.Loaded() && open.elapsed() < 60000) QApplication::processEvents();
    if (!list.Loaded()) return 1;
    std::printf("window opened with its first page in %.1f ms\n", double(open.nsecsElapsed()) / 1e6);
    Measure("first page", list, db, 1, repeats);
    // qMax keeps the measured page at 1 or more when there is only one page.
    Measure(qPrintable(QStringLiteral("page %1").arg(list.fPagesCount / 2)), list, db, qMax(1, list.fPagesCount / 2), repeats);
    Measure(qPrintable(QStringLiteral("page %1").arg(list.fPagesCount)), list, db, list.fPagesCount, repeats);
    // Resets to the first page so the single timed fill reads page 1 after the last page was
    // measured.
    list.fCurrentPage = 1;
    std::printf("first page alone: %.1f ms\n", Ms([&] { return list.DbGrd1Fill(); }));
    area.closeAllSubWindows();
    return 0;
}
