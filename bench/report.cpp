// Report engine speed: a 10,000-row list report (the default sales detail template) laid out
// into pages and written to PDF, in rows per second, beside the bare work the layout cannot
// avoid (walking the dataset and formatting the same texts).
//
//   cmake --build build --target bench_report
//   build/bench_report [rows=10000] [repeats=3]
#include "BenchKit.h"

#include "core/AppInfo.h"
#include "print/BaoBiaoDaoChu.h"
#include "print/BaoBiaoHanShu.h"
#include "print/BaoBiaoShuJu.h"
#include "print/BaoBiaoYinQing.h"
#include "print/MoRenMuBan.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using BenchKit::Median;
using BenchKit::Ms;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
    QTemporaryDir dir;

    // bare work: every data band's texts, formatted as the template formats them
    QVector<const TReportObject*> cells;
    for (const TReportBand& b : t.Bands)
        if (b.Kind == TBandKind::Data)
            for (const TReportObject& o : b.Objects) cells << &o;
    TReportDataSet* ds = data.Find(QStringLiteral("主表"));
    QVector<double> bare, layout, pdf;
    int pages = 0;
    qint64 sink = 0;
    for (int i = 0; i < repeats; ++i) {
        bare << Ms([&] {
            for (int r = 0; r < ds->RowCount(); ++r)
                for (int f = 0; f < ds->FieldCount() && f < cells.size(); ++f)
                    sink += FormatReportValue(ds->Value(r, f), cells[f]->Format).size();
            return true;
        });
        TPreparedReport prepared;
        layout << Ms([&] {
            TReportEngine e(t, data, functions);
            prepared = e.Prepare();
            pages = int(prepared.Pages.size());
            return pages > 0;
        });
        pdf << Ms([&] { return ExportReportPdf(prepared, dir.filePath(QStringLiteral("r.pdf"))); });
    }
    auto line = [&](const char* what, double ms) {
        std::printf("%-28s %9.1f ms  %10.0f rows/s\n", what, ms, rows / (ms / 1000));
    };
    std::printf("%d rows, %d pages, %d cells a row, median of %d\n", rows, pages, int(cells.size()), repeats);
    line("bare (walk + format)", Median(bare));
    line("page model (two passes)", Median(layout));
    line("PDF from the page model", Median(pdf));
    line("page model + PDF", Median(layout) + Median(pdf));
    return sink < 0;
}
