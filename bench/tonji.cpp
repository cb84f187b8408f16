// Statistics speed on a large account set: the sales detail report for one month, the
// receivable statement for one month and the gross profit by product over all the lines, each run
// as "生成报表" runs it (query, result, grid, footer, painted), against the bare read of the same
// statements on the same connection; then the stock value of 100,000 products now and at a day in
// the middle of their history (a stock record row for every line). Ours and the bare reads
// alternate; medians are printed.
//
//   cmake --build build --target bench_tonji
//   build/bench_tonji [vouchers=100000] [repeats=9]
#include "BenchKit.h"
#include "Child.h"
#include "TestAccountSet.h"

#include "core/Clock.h"
#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "grid/ListGrid.h"
#include "stats/DanJuTonJiBase.h"
#include "stats/KuCunJinE.h"
#include "stats/YinSouYinFuDuiZangBase.h"
#include "ui/FormRegistry.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <cstdio>

namespace {

using BenchKit::Median;
using BenchKit::Ms;
using BenchKit::Run;

constexpr int kLinesPerVoucher = 5;
constexpr int kMonths = 50;   // the vouchers spread over 50 months from January 2008

TFrmTonJiBase* Open(const char* cls, QMdiArea& area)
{
    auto* w = dynamic_cast<TFrmTonJiBase*>(FormRegistry::CreateForm(QString::fromLatin1(cls), nullptr));
    if (!w) return nullptr;
    w->ChuShiZhi();
    w->ShowAsMdiChild(&area);
    w->findChild<QDateEdit*>("DtpQ")->setDate(QDate(2010, 3, 1));
    w->findChild<QDateEdit*>("DtpZ")->setDate(QDate(2010, 3, 31));
    return w;
}

// "生成报表" until the rows are on screen.
bool RunOurs(TFrmTonJiBase* w)
{
    Child<QPushButton>(w, "btn5")->click();
    Child<TListGrid>(w, "DbGrdEh1")->View()->viewport()->repaint();
    return w->HasResult();
}

void Measure(const char* what, TFrmTonJiBase* w, TFbConnection& db, const QStringList& sql, int repeats)
{
    QVector<double> ours, bare;
    QVector<QVector<QVariant>> rows;
    auto b = [&] {
        for (const QString& s : sql)
            if (!db.Exec(s, nullptr, &rows)) return false;
        return true;
    };
    auto o = [&] { return RunOurs(w); };
    for (int i = 0; i < repeats; ++i) {
        if (i % 2) {
            bare << Ms(b);
            ours << Ms(o);
        } else {
            ours << Ms(o);
            bare << Ms(b);
        }
    }
    std::printf("  %-22s %6d rows   ours %7.1f ms   bare %7.1f ms   ours/bare %.2f\n", what,
                Child<TClientDataSet>(w, "ClientDataSetZb")->RecordCount(), Median(ours), Median(bare),
                Median(ours) / Median(bare));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int vouchers = qMax(1000, argc > 1 ? std::atoi(argv[1]) : 100000);
    const int repeats = qMax(2, argc > 2 ? std::atoi(argv[2]) : 9);
    TClock::Set(QDateTime(QDate(2012, 4, 28), QTime(9, 0)));

    TTestAccountSet zt(QStringLiteral("bench"));
    if (!zt.IsValid()) return 1;
    TFbConnection& db = zt.Db();
    QElapsedTimer fill;
    fill.start();
    if (!Run(db, QStringLiteral("execute block as declare i integer = 0; begin while (i < 100) do begin "
                                "insert into wldwzl(id, dwmc, iskh) values ('C' || :i, '客户' || :i, 1); "
                                "insert into spzl(id, spmc, xhgg, dw) values ('P' || :i, '商品' || :i, 'X' || :i, '个'); "
                                "i = i + 1; end end")))
        return 1;
    // audited sales (every tenth a return), five lines each, in blocks of 5,000 vouchers
    for (int from = 0; from < vouchers; from += 5000) {
        const int to = qMin(vouchers, from + 5000);
        if (!Run(db, QStringLiteral("execute block as declare i integer = %1; declare j integer; declare l varchar(30); "
                                    "begin while (i < %2) do begin l = 'L' || :i; "
                                    "insert into xsdzb(lsh, djbh, wldwid, jsrid, djje, yjje, ywrq, lrsj, lryid, djlx, ysh) values "
                                    "(:l, 'XS' || lpad(:i, 8, '0'), 'C' || mod(:i, 100), '001', 50, mod(:i, 3) * 10, "
                                    "dateadd(mod(:i, %3) month to date '2008-01-01') + mod(:i / %3, 28), current_timestamp, "
                                    "'001', iif(mod(:i, 10) = 9, 5, 4), 1); "
                                    "j = 1; while (j <= %4) do begin "
                                    "insert into xsdcb(lsh, xh, spid, dj, sl, je) values (:l, :j, 'P' || mod(:i + :j, 100), 2, 5, 10); "
                                    "j = j + 1; end i = i + 1; end end")
                                 .arg(from)
                                 .arg(to)
                                 .arg(kMonths)
                                 .arg(kLinesPerVoucher)))
            return 1;
    }
    std::printf("%d audited vouchers, %d lines (filled in %.1f s), median of %d runs, March 2010\n", vouchers,
                vouchers * kLinesPerVoucher, double(fill.elapsed()) / 1000, repeats);

    RegisterProgramForms();
    QMdiArea area;
    area.resize(1280, 760);
    area.show();

    TFrmTonJiBase* detail = Open("TFrmXiaoSouMinXiBaoBiao", area);
    TFrmTonJiBase* statement = Open("TFrmYinSouJieSuanDuiZang", area);
    if (!detail || !statement) return 1;
    RunOurs(detail);
    RunOurs(statement);
    // the statements exactly as the windows built them
    auto* d = static_cast<TFrmDanJuTonJiBase*>(detail);
    auto* s = static_cast<TFrmYinSouYinFuJieSuanDuiZangBase*>(statement);
    const QString detailSql = d->Zbzd.GetSql() + QStringLiteral(" from ") + d->Zst + d->fSqlTiaoJian +
                              QStringLiteral(" order by ") + d->Zbzd.OrderByText();
    const QString statementSql = s->Zbzd.GetSql() + QStringLiteral(" from ") + s->Zst + s->fSqlTiaoJian +
                                 QStringLiteral(" order by ") + s->Zbzd.OrderByText();
    const QString openingSql = QStringLiteral("select sum(yjye) zye from ") + s->Zst + s->QiQianTiaoJian;
    Measure("sales detail", detail, db, {detailSql}, repeats);
    Measure("receivable statement", statement, db, {statementSql, openingSql}, repeats);
    std::printf("sales detail on screen once: %.1f ms\n", Ms([&] { return RunOurs(detail); }));

    // gross profit by product over every line: each line's stock record carries its cost (7.00
    // for the 5 of a line), and the bare read joins lines, vouchers and stock record itself
    if (!Run(db, QStringLiteral("insert into spcrkjl(spid, djlsh, djbh, ywrq, djlx, bds, dj, je, jsrid, wldwid, xh, cbj, cbje) "
                                "select a.spid, a.lsh, z.djbh, z.ywrq, z.djlx, iif(z.djlx = 5, a.sl, -a.sl), a.dj, a.je, "
                                "z.jsrid, z.wldwid, a.xh, 1.4, iif(z.djlx = 5, 7, -7) from xsdcb a join xsdzb z on z.lsh = a.lsh")))
        return 1;
    TFrmTonJiBase* profit = Open("TFrmXiaoSouMaoLiTonJiAnSangPin", area);
    if (!profit) return 1;
    profit->findChild<QDateEdit*>("DtpQ")->setDate(QDate(2008, 1, 1));
    profit->findChild<QDateEdit*>("DtpZ")->setDate(QDate(2012, 12, 31));
    RunOurs(profit);
    const QString profitSql = QStringLiteral(
        "select g.spid, g.zsl, g.zje, g.cbje, g.zje - g.cbje mlje, (g.zje - g.cbje) * 100 / nullif(g.zje, 0) mll, "
        "p.spmc || '\\' || p.xhgg sp from (select a.spid, sum(iif(z.djlx = 5, -a.sl, a.sl)) zsl, "
        "sum(iif(z.djlx = 5, -a.je, a.je)) zje, sum(-r.cbje) cbje from xsdcb a join xsdzb z on z.lsh = a.lsh "
        "left join spcrkjl r on r.djlsh = a.lsh and r.xh = a.xh and r.djlx = z.djlx "
        "where z.yx = 1 and z.ysh = 1 and z.djlx in (4, 5) and z.ywrq >= '2008-1-1' and z.ywrq <= '2012-12-31' "
        "group by a.spid) g left join spzl p on p.id = g.spid order by g.spid");
    Measure("profit by product", profit, db, {profitSql}, repeats);
    area.closeAllSubWindows();

    // the stock value: 100,000 products, a stock record row for every line (the figures after
    // each row made up, the order as posting gives it)
    fill.restart();
    if (!Run(db, QStringLiteral("execute block as declare i integer = 100; begin while (i < 100000) do begin "
                                "insert into spzl(id, spmc, xhgg, dw, jj, kcs, qcs) values ('P' || :i, '商品' || :i, "
                                "'X' || :i, '个', 2, mod(:i, 7), mod(:i, 7)); i = i + 1; end end")) ||
        !Run(db, QStringLiteral("insert into spcrkjl(spid, djlsh, djbh, ywrq, djlx, bds, xh, shxh, cbj, cbje, jcsl, "
                                "jcje, jccbj) select c.spid, c.lsh, z.djbh, z.ywrq, z.djlx, -c.sl, c.xh, "
                                "cast(substring(c.lsh from 2) as bigint), 2, -10, c.xh, c.xh * 2, 2 "
                                "from xsdcb c join xsdzb z on z.lsh = c.lsh")))
        return 1;
    std::printf("100000 products, %d stock record rows (filled in %.1f s)\n", vouchers * kLinesPerVoucher,
                double(fill.elapsed()) / 1000);
    for (const bool jzrq : {false, true}) {
        auto* w = dynamic_cast<TFrmKuCunJinE*>(
            FormRegistry::CreateForm(QStringLiteral("TFrmKuCunJinEAnSangPin"), nullptr));
        if (!w) return 1;
        w->ChuShiZhi();
        w->ShowAsMdiChild(&area);
        if (jzrq) {
            Child<QRadioButton>(w, "RBtnJzrq")->setChecked(true);
            Child<QDateEdit>(w, "DtpJzrq")->setDate(QDate(2010, 3, 31));
        }
        RunOurs(w);
        Measure(jzrq ? "stock value 2010-03-31" : "stock value now", w, db, {w->SqlText()}, repeats);
        area.closeAllSubWindows();
    }
    return 0;
}
