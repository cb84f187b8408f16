// Product check and amounts of a large voucher grid. A grid of `rows` product lines over an
// account set of `products` products: the product check before saving (one read for all rows)
// and recomputing every row plus the total, as leaving each cell would. Medians are printed.
//
//   cmake --build build --target bench_sangpingrid
//   build/bench_sangpingrid [products=20000] [rows=300] [repeats=9]
#include "BenchKit.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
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
    return 0;
}
