// Product list speed on a large account set. Reads the first, a middle and the last page of the product
// list in its default sort (name, descending) through the paged list and the data module, as the
// product window does, and compares each with the bare reads of the same page (the count and the
// page query as plain SQL on the same connection). Ours and the bare reads alternate; medians are
// printed. Then the same without the ascending index on (name, id), which the last pages read.
//
//   cmake --build build --target bench_productlist
//   build/bench_productlist [products=100000] [repeats=15]
#include "BenchKit.h"
#include "TestAccountSet.h"

#include "data/FbConnection.h"
#include "report/Cols.h"
#include "report/DefaultColSets.h"
#include "grid/PagedList.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using BenchKit::Run;
using BenchKit::Ms;
using BenchKit::Median;

// One page both ways, `repeats` times alternating; prints medians.
void Measure(const char* what, TPagedList& list, TFbConnection& db, int page, int repeats)
{
    list.fCurrentPage = page;
    const QString count = list.fCdsDbGrd1CountSql;
    const QString sql = list.PageSql();
    QVector<double> ours, bare, pageOnly;
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < repeats; ++i) {
        auto o = [&] { return list.DbGrd1Fill(); };
        auto b = [&] { return db.Exec(count, nullptr, &rows) && db.Exec(sql, nullptr, &rows); };
        if (i % 2) {
            bare << Ms(b);
            ours << Ms(o);
        } else {
            ours << Ms(o);
            bare << Ms(b);
        }
        pageOnly << Ms([&] { return db.Exec(sql, nullptr, &rows); });
    }
    std::printf("  %-12s ours %7.1f ms   bare %7.1f ms (page query alone %6.1f ms)   ours/bare %.2f\n", what,
                Median(ours), Median(bare), Median(pageOnly), Median(ours) / Median(bare));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int products = qMax(100, argc > 1 ? std::atoi(argv[1]) : 100000);
    const int repeats = qMax(2, argc > 2 ? std::atoi(argv[2]) : 15);

    TTestAccountSet zt(QStringLiteral("bench"));
    if (!zt.IsValid()) return 1;
    TFbConnection& db = zt.Db();
    // names in no particular order, some alike
    QElapsedTimer fill;
    fill.start();
    if (!Run(db, QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                "insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs, qcs) values "
                                "('P' || :i, '商品' || mod(:i * 7919, %2), '规格' || mod(:i, 17), '个', 8.5, 9.99, 10, 10); "
                                "i = i + 1; end end")
                         .arg(products)
                         .arg(products * 9 / 10)))
        return 1;
    std::printf("%d products (filled in %.1f s), 50 per page, median of %d reads\n", products,
                double(fill.elapsed()) / 1000, repeats);

    TCols_vo cols;
    if (!ApplyColSet(QStringLiteral("SangPinLbzdSet"), cols)) return 1;
    TPagedList list;
    list.Lbzd = &cols;
    list.UniqueKeys = {QStringLiteral("ID")};   // as the product window
    list.CollatedFields = {QStringLiteral("SPMC")};
    cols.FillDbgrdCol(list.DbGrd1);
    list.SetQuery(QStringLiteral("spzl"));
    list.fRecordInAPage = 50;
    if (!list.DbGrd1Fill()) return 1;
    std::printf("sort: %s\n", qPrintable(cols.OrderByText(list.UniqueKeys, false, list.CollatedFields)));
    const int middle = qMax(1, list.fPagesCount / 2);

    std::printf("with the indexes on (name, id) both ways:\n");
    Measure("first page", list, db, 1, repeats);
    Measure(qPrintable(QStringLiteral("page %1").arg(middle)), list, db, middle, repeats);
    Measure(qPrintable(QStringLiteral("page %1").arg(list.fPagesCount)), list, db, list.fPagesCount, repeats);

    if (!Run(db, QStringLiteral("drop index IDX_SPZL_SPMC_ID"))) return 1;
    std::printf("without the ascending one (descending only):\n");
    Measure("first page", list, db, 1, repeats);
    Measure(qPrintable(QStringLiteral("page %1").arg(middle)), list, db, middle, repeats);
    Measure(qPrintable(QStringLiteral("page %1").arg(list.fPagesCount)), list, db, list.fPagesCount, repeats);
    return 0;
}
