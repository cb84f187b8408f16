// Spreadsheet import speed: products from an .xlsx and an .xls workbook through the import dialog
// ("开始导入", one transaction per row), with the progress bar and the event loop watched: how
// often the bar moved and the longest time the window went without handling events. Compared
// with the bare inserts (one transaction per row straight on the connection).
//
//   cmake --build build --target bench_excelimport
//   build/bench_excelimport [rows=10000]
#include "BenchKit.h"
#include "DialogRecorder.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "basicdata/ExcelImport.h"
#include "data/FbConnection.h"
#include "report/DefaultColSets.h"
#include "report/SheetData.h"
#include "report/XlsWriter.h"
#include "report/XlsxWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

using BenchKit::Run;

struct TResult {
    double ReadMs = 0;
    double ImportMs = 0;
    int BarMoves = 0;
    double LongestGapMs = 0;
    QString Told;
};

TResult ImportOnce(const QString& path)
{
    TResult out;
    TDialogRecorder rec;
    TFrmExcelImport f;
    SangPinLbzdSet(f.Lbzd);
    f.TbName = f.StName = QStringLiteral("spzl");
    f.ZlTjQx = 84;
    TFrmBase::ModalHook = [&](TFrmBase&) {
        f.resize(420, 420);
        f.show();
        QElapsedTimer t;
        t.start();
        if (!f.OpenFile(path)) return;
        out.ReadMs = double(t.nsecsElapsed()) / 1e6;
        QObject::connect(f.pbImport, &QProgressBar::valueChanged, [&] { ++out.BarMoves; });
        // a timer that should tick every 5 ms: the longest wait between its ticks is how long the
        // window went without handling events
        QElapsedTimer gap;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            out.LongestGapMs = std::max(out.LongestGapMs, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        tick.start(5);
        gap.start();
        t.restart();
        f.btnImport->click();
        out.ImportMs = double(t.nsecsElapsed()) / 1e6;
        tick.stop();
        f.hide();
    };
    f.ShowModal();
    TFrmBase::ModalHook = nullptr;
    out.Told = rec.LastText();
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    TTestAccountSet zt;
    if (!zt.IsValid()) return 1;
    XtszInfo.DanJiaXiaoSu = 2;
    TFbConnection& db = zt.Db();

    TSheetData data;
    TCols_vo cols;
    SangPinLbzdSet(cols);
    for (const TColInfo_vo& c : cols.ColInfos)
        if (c.CanInport) data.Captions << c.CxXsm;
    for (int i = 0; i < rows; ++i)
        data.Rows.push_back({QStringLiteral("商品%1").arg(i), QStringLiteral("型号%1").arg(i % 97), QStringLiteral("个"),
                             1.25 + i % 1000, 2.5 + i % 1000, QStringLiteral("备注"), QStringLiteral("SP%1").arg(i)});
    QTemporaryDir dir;
    std::printf("Importing %d products (7 columns), each row under its own savepoint, committed in groups\n", rows);
    for (const char* ext : {"xlsx", "xls"}) {
        const QString path = dir.filePath(QStringLiteral("products.") + QLatin1String(ext));
        QString error;
        if (!(QLatin1String(ext) == QLatin1String("xlsx") ? WriteXlsx(path, data, error) : WriteXls(path, data, error))) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        if (!Run(db, QStringLiteral("delete from spzl"))) return 1;
        const TResult r = ImportOnce(path);
        const int stored = zt.Scalar(QStringLiteral("select count(*) from spzl")).toInt();
        std::printf("  .%-4s read %7.1f ms   import %8.1f ms = %6.0f rows/s   bar moved %4d times   "
                    "longest without events %5.1f ms   stored %d\n         %s\n",
                    ext, r.ReadMs, r.ImportMs, rows / (r.ImportMs / 1000.0), r.BarMoves, r.LongestGapMs, stored,
                    qPrintable(r.Told));
    }

    // bare: the same inserts, each committed on its own, straight on the connection
    if (!Run(db, QStringLiteral("delete from spzl"))) return 1;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rows; ++i) {
        if (!db.StartTransaction()) return 1;
        if (!Run(db, QStringLiteral("insert into spzl(id,spmc,xhgg,dw,jj,sj,bz,jm) values ('B%1','商品%1','型号','个',"
                                    "1.25,2.5,'备注','SP%1')")
                         .arg(i)))
            return 1;
        if (!db.Commit()) return 1;
    }
    const double bareMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("  bare inserts     %8.1f ms = %6.0f rows/s\n", bareMs, rows / (bareMs / 1000.0));
    return 0;
}
