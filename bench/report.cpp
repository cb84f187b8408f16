// Report engine speed: a 10,000-row list report (the default sales detail template) laid out
// into pages and written to PDF, in rows per second, beside the bare work the layout cannot
// avoid (walking the dataset and formatting the same texts), and the memory the page model takes:
// the process's peak while it is laid out and what the finished model keeps (Linux /proc).
//
//   cmake --build build --target bench_report
//   build/bench_report [rows=10000] [repeats=3]
#include "BenchKit.h"

#include "core/AppInfo.h"
#include "report/BaoBiaoDaoChu.h"
#include "report/BaoBiaoHanShu.h"
#include "report/BaoBiaoShuJu.h"
#include "report/BaoBiaoYinQing.h"
#include "report/MoRenMuBan.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <QSet>

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using BenchKit::Median;
using BenchKit::Ms;

namespace {

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double StatusMb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Starts the peak (VmHWM) again from the current size.
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Gives freed heap back, so the process's size shows what is held.
void Trim()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Bytes the page model holds: its arrays and each distinct text once (header, UTF-16, malloc's word).
double ModelMb(const TPreparedReport& r)
{
    qint64 bytes = sizeof r + r.Pages.capacity() * qint64(sizeof(TPreparedPage));
    QSet<const void*> texts;
    for (const TPreparedPage& p : r.Pages) {
        bytes += p.Items.capacity() * qint64(sizeof(TPageItem)) + p.Rows.capacity() * qint64(sizeof(TPageRow));
        for (const TPageItem& it : p.Items)
            if (it.Text.size() && !texts.contains(it.Text.constData())) {
                texts.insert(it.Text.constData());
                bytes += (16 + 2 * (it.Text.size() + 1) + 8 + 15) / 16 * 16;
            }
    }
    return bytes / 1048576.0;
}

}   // namespace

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
    QVector<double> bare, layout, pdf, peak, kept, model, pdfPeak;
    Trim();
    const double before = StatusMb("VmRSS");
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
        Trim();
        const double base = StatusMb("VmRSS");
        ResetPeak();
        layout << Ms([&] {
            TReportEngine e(t, data, functions);
            prepared = e.Prepare();
            pages = int(prepared.Pages.size());
            return pages > 0;
        });
        peak << StatusMb("VmHWM") - base;
        model << ModelMb(prepared);
        Trim();
        kept << StatusMb("VmRSS") - base;
        ResetPeak();
        pdf << Ms([&] { return ExportReportPdf(prepared, dir.filePath(QStringLiteral("r.pdf"))); });
        pdfPeak << StatusMb("VmHWM") - base;
    }
    auto line = [&](const char* what, double ms) {
        std::printf("%-28s %9.1f ms  %10.0f rows/s\n", what, ms, rows / (ms / 1000));
    };
    std::printf("%d rows, %d pages, %d cells a row, median of %d\n", rows, pages, int(cells.size()), repeats);
    line("bare (walk + format)", Median(bare));
    line("page model (two passes)", Median(layout));
    line("PDF from the page model", Median(pdf));
    line("page model + PDF", Median(layout) + Median(pdf));
    std::printf("%-28s %9.1f MB\n", "data and program", before);
    std::printf("%-28s %9.1f MB  (goal under 250 MB at 100,000 rows)\n", "page model, peak", Median(peak));
    std::printf("%-28s %9.1f MB  %10.0f bytes/row\n", "page model, kept (RSS)", Median(kept), Median(kept) * 1048576 / rows);
    std::printf("%-28s %9.1f MB  %10.0f bytes/row\n", "page model, own size", Median(model), Median(model) * 1048576 / rows);
    std::printf("%-28s %9.1f MB\n", "model + PDF export, peak", Median(pdfPeak));
    return sink < 0;
}
