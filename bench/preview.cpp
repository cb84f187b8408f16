// Print preview speed on a long report: handing the prepared pages to the preview, drawing the
// first screen, jumping to a page in the middle and zooming, each a repaint of one screen.
//
//   cmake --build build --target bench_preview
//   build/bench_preview [rows=10000] [repeats=3]
#include "BenchKit.h"

#include "core/AppInfo.h"
#include "report/BaoBiaoHanShu.h"
#include "report/BaoBiaoShuJu.h"
#include "report/BaoBiaoYinQing.h"
#include "print/BaoBiaoYuLan.h"
#include "report/MoRenMuBan.h"

#include <QApplication>

#include <cstdio>

using BenchKit::Median;
using BenchKit::Ms;

int main(int argc, char** argv)
{
    // Without a platform chosen in the environment, the offscreen one lets the preview be shown
    // and grabbed with no screen; a platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A missing argument takes its default, so no arguments gives 10000 rows and 3 repeats.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    XtszInfo.SetDefaults();
    XtszInfo.GonSiMin = QStringLiteral("杭州前进五金贸易有限公司");

    const QString kind = QStringLiteral("XsMxDzMb");
    TReportTemplate t;
    MakeDefaultTemplate(kind, t);
    TReportData data;
    FillSampleData(kind, data, rows);
    TReportFunctions functions;
    TReportEngine e(t, data, functions);
    // The report is laid out once, before any timing, so each repeat hands the same pages over and
    // only the preview's own work is measured.
    const TPreparedReport prepared = e.Prepare();

    TReportPreview preview;
    preview.resize(1100, 800);
    preview.show();
    QVector<double> hand, first, middle, zoom;
    for (int i = 0; i < repeats; ++i) {
        // Emptying the report and going back to zoom 1 starts every round alike; otherwise the 2.5
        // zoom left by the last round would carry into the next first screen.
        preview.SetReport(TPreparedReport());
        preview.SetZoom(1);
        hand << Ms([&] {
            preview.SetReport(prepared);
            return preview.PageCount() > 0;
        });
        first << Ms([&] { return !preview.grab().isNull(); });
        middle << Ms([&] {
            // Integer halving: 7 pages gives page 3.
            preview.GoToPage(preview.PageCount() / 2);
            return !preview.grab().isNull();
        });
        zoom << Ms([&] {
            preview.SetZoom(2.5);
            return !preview.grab().isNull();
        });
    }
    std::printf("%d rows, %d pages, median of %d\n", rows, int(prepared.Pages.size()), repeats);
    std::printf("%-34s %9.1f ms\n", "pages handed to the preview", Median(hand));
    std::printf("%-34s %9.1f ms\n", "first screen drawn", Median(first));
    std::printf("%-34s %9.1f ms\n", "middle page, screen drawn", Median(middle));
    std::printf("%-34s %9.1f ms\n", "zoom 250%, screen drawn", Median(zoom));
    return 0;
}
