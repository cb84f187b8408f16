// Product check and amounts of a large voucher grid. A grid of `rows` product lines over an
// account set of `products` products: the product check before saving (one read for all rows)
// and recomputing every row plus the total, as leaving each cell would. Then every product gets a
// barcode: one barcode looked up through the database's index and through the hint index, and
// `scans` scans typed as a scanner types them into a sales voucher window. Medians are printed.
//
//   cmake --build build --target bench_sangpingrid
//   build/bench_sangpingrid [products=20000] [rows=300] [repeats=9] [scans=200]
#include "BenchKit.h"
#include "TestAccountSet.h"
#include "VoucherWindow.h"

#include "core/AppInfo.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/HintIndexes.h"
#include "data/SuJuMuKuai.h"
#include "ui/BaseForm.h"
#include "ui/FormRegistry.h"
#include "data/FbConnection.h"
#include "report/Cols.h"
#include "report/DefaultColSets.h"
#include "grid/MyStringGrid2.h"
#include "vouchers/SangPinGrid.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

using BenchKit::Median;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int products = argc > 1 ? atoi(argv[1]) : 20000;
    const int rows = argc > 2 ? atoi(argv[2]) : 300;
    const int repeats = argc > 3 ? atoi(argv[3]) : 9;
    const int scans = argc > 4 ? atoi(argv[4]) : 200;

    TTestAccountSet zt;
    if (!zt.IsValid()) return 1;
    if (!zt.Exec(QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                                "insert into spzl(id, spmc, xhgg, dw) values ('P' || :i, '商品' || :i, 'G' || mod(:i, 7), '个'); "
                                "i = i + 1; end end")
                     .arg(products))) {
        std::fprintf(stderr, "filling spzl failed\n");
        return 1;
    }

    QWidget w;
    auto* g = new TMyStringGrid2(&w);
    TCols_vo cols;
    ApplyColSet(QStringLiteral("XiaoSouDanCbzdSet"), cols);
    TSangPinGrid sp(g, &cols);
    sp.BuildColumns();
    g->SetRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        const int i = (r * 7919) % products;
        sp.SetCell(TSangPinGrid::kSpmc, r, QStringLiteral("商品%1").arg(i));
        sp.SetCell(TSangPinGrid::kXhgg, r, QStringLiteral("G%1").arg(i % 7));
        sp.SetCell(TSangPinGrid::kDw, r, QStringLiteral("个"));
        sp.SetCell(TSangPinGrid::kDj, r, QStringLiteral("12.3456"));
        sp.SetCell(QStringLiteral("数量"), r, QString::number(r % 5 + 1));
    }

    QVector<double> check, amounts;
    for (int k = 0; k < repeats; ++k) {
        QElapsedTimer t;
        t.start();
        QStringList ids;
        if (!sp.JianCaSangPin(ids) || ids.size() != rows) {
            std::fprintf(stderr, "product check failed\n");
            return 1;
        }
        check << double(t.nsecsElapsed()) / 1e6;
        t.restart();
        for (int r = 1; r <= rows; ++r) {
            g->FocusCell(1, r);
            sp.JiSuanJinE();
        }
        amounts << double(t.nsecsElapsed()) / 1e6;
    }
    std::printf("products %d, rows %d: product check %.1f ms, every row recomputed with the total %.1f ms (total %s)\n",
                products, rows, Median(check), Median(amounts), qPrintable(sp.ZongJinE()));
    std::fflush(stdout);

    // barcodes: product Pi has Ti
    if (!zt.Exec(QStringLiteral("update spzl set tm = 'T' || substring(id from 2)"))) {
        std::fprintf(stderr, "barcodes failed\n");
        return 1;
    }
    TCols_vo spzd;
    ApplyColSet(QStringLiteral("SangPinLbzdSet"), spzd);
    // the old versions the update left are swept once, as a day's work would
    zt.Scalar(QStringLiteral("select count(*) from spzl"));
    QVector<double> byDb, idOnly, byKey, byIndex;
    THintIndexes* hints = zt.Dm().Hints();
    hints->Invalidate();
    if (!hints->WaitReady(120000)) {
        std::fprintf(stderr, "hint index not made\n");
        return 1;
    }
    for (int k = 0; k < 101; ++k) {
        const QString code = QStringLiteral("T%1").arg((k * 7919) % products);
        QElapsedTimer t;
        t.start();
        QStringList data;
        if (!Dm1->dmGetSj2(
                {spzd.GetSql() + QStringLiteral(" from spzl where nullif(tm, '') = ") + QuotedStr(code)},
                data, 2)) {
            std::fprintf(stderr, "barcode query failed\n");
            return 1;
        }
        byDb << double(t.nsecsElapsed()) / 1e6;
        t.restart();
        QStringList other;
        Dm1->dmGetSj2({QStringLiteral("select id from spzl where nullif(tm, '') = ") + QuotedStr(code)}, other, 2);
        idOnly << double(t.nsecsElapsed()) / 1e6;
        t.restart();
        Dm1->dmGetSj2({spzd.GetSql() + QStringLiteral(" from spzl where id = ") + QuotedStr(u'P' + code.mid(1))}, other,
                      2);
        byKey << double(t.nsecsElapsed()) / 1e6;
        TClientDataSet found;
        found.SetXmlData(data.value(0));
        t.restart();
        QString id;
        hints->FindKey(QStringLiteral("spzl"), code, id);
        byIndex << double(t.nsecsElapsed()) / 1e6;
        if (found.RecordCount() != 1 || id != u'P' + code.mid(1)) {
            std::fprintf(stderr, "barcode %s not found\n", qPrintable(code));
            return 1;
        }
    }
    std::printf("barcode look-up among %d products: the product's row by the barcode's index %.3f ms (its id "
                "alone %.3f ms), the row by its key %.3f ms, the hint index %.4f ms\n",
                products, Median(byDb), Median(idOnly), Median(byKey), Median(byIndex));
    std::fflush(stdout);

    // scans into a sales voucher: 50 products in turn, each line counted up
    RegisterProgramForms();
    QVector<double> perScan;
    double worst = 0;
    int lines = 0;
    const bool played = PlayDanJu(QStringLiteral("TFrmXiaoSouDanXinXi"), 2, QString(), [&](TFrmBase& f) {
        if (!ReadyToScan(f)) return;
        auto* grid = f.findChild<TMyStringGrid2*>(QStringLiteral("StrGrd1"));
        auto* spGrid = f.findChild<TSangPinGrid*>(QStringLiteral("SpGrid"));
        for (int k = 0; k < scans; ++k) {
            QElapsedTimer t;
            t.start();
            ScanCode(QStringLiteral("T%1").arg((k % 50) * 97 % products));
            QCoreApplication::processEvents();   // what the scan left queued (the hint) runs before the next
            const double ms = double(t.nsecsElapsed()) / 1e6;
            perScan << ms;
            worst = std::max(worst, ms);
        }
        for (int r = 1; r < grid->RowCount(); ++r)
            if (!spGrid->Cell(TSangPinGrid::kSpmc, r).isEmpty()) ++lines;
        f.hide();
    });
    if (!played || perScan.size() != scans) {
        std::fprintf(stderr, "voucher window failed\n");
        return 1;
    }
    std::printf("%d scans into a sales voucher (%d lines): %.2f ms a scan (median), %.2f ms the slowest\n",
                scans, lines, Median(perScan), worst);
    return 0;
}
