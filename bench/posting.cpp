// Posting speed. Saves, audits and un-audits sales issues through the data module and compares
// each phase with the bare writes the same changes need (one transaction per voucher, plain SQL
// on the same connection). Ours and the bare writes run in small alternating batches and each
// phase prints the median of the per-batch ratios, so a busy machine moves both sides alike.
// Both sides keep the cost of goods: the bare side reads the products' state and does the cost
// arithmetic of each line itself. Then one large voucher (2,000 and 10,000 lines by default)
// against its bare writes, the cost per voucher again after the account set was filled with old
// vouchers, and the audit and un-audit of a purchase dated a year back under 10,000 later
// movements of its product.
//
//   cmake --build build --target bench_posting
//   build/bench_posting [rounds=40] [existing=100000] [large lines=2000,10000]
#include "BenchKit.h"
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "data/Cost.h"
#include "data/FbConnection.h"
#include "core/SqlText.h"
#include "data/FbServices.h"
#include "data/SuJuMuKuai.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using BenchKit::Run;
using BenchKit::Median;

constexpr int kProducts = 1000;
constexpr int kPartners = 100;
constexpr int kLines = 5;
constexpr int kBatch = 10;

TFixed Fx(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

QString Product(int n)
{
    return QStringLiteral("P%1").arg(n % kProducts);
}

QString Partner(int voucher)
{
    return QStringLiteral("C%1").arg(voucher % kPartners);
}

// Seconds for `count` calls of `step`; stops the program when a step fails.
double Time(int count, const std::function<bool(int)>& step)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i)
        if (!step(i)) {
            std::fprintf(stderr, "step %d failed\n", i);
            std::exit(1);
        }
    return double(t.nsecsElapsed()) / 1e9;
}

enum TPhase { kSave, kAudit, kUnaudit, kPhases };
const char* const kPhaseNames[kPhases] = {"save", "audit", "un-audit"};

// One voucher's content: `lines` lines, line j of product first + j, quantity j % 5 + 1 at 9.99.
struct TVoucher {
    int No = 0;        // numbers the bare side's serial number and voucher number
    int First = 0;     // first product
    int Lines = kLines;
    QString Lsh;       // ours: filled by the save
    TFixed Sl(int j) const { return TFixed::FromInt(j % 5 + 1); }
    TFixed Total() const
    {
        TFixed sum;
        for (int j = 0; j < Lines; ++j) sum += Sl(j) * Fx("9.99");
        return sum;
    }
};

// Our side: the data module, as the voucher windows call it.
class TOurs {
public:
    explicit TOurs(TVoucherDesk& desk) : fDesk(desk) {}
    bool Do(TPhase phase, TVoucher& v)
    {
        if (phase != kSave) return fDesk.Audit(4, v.Lsh, phase == kAudit);
        QVector<TVLine> lines;
        lines.reserve(v.Lines);
        for (int j = 0; j < v.Lines; ++j) lines.append({Product(v.First + j), v.Sl(j), Fx("9.99")});
        QString msg;
        v.Lsh = fDesk.Save(4, Partner(v.No), lines, &msg);
        if (v.Lsh.isEmpty()) std::fprintf(stderr, "save: %s\n", qPrintable(msg));
        return !v.Lsh.isEmpty();
    }

private:
    TVoucherDesk& fDesk;
};

// The bare side: the same changes as plain statements, one transaction per voucher, with the
// cost arithmetic of every line.
class TFloor {
public:
    explicit TFloor(TFbConnection& db) : fDb(db) {}
    bool Do(TPhase phase, const TVoucher& v)
    {
        const QString lsh = QuotedStr(QStringLiteral("F%1").arg(v.No, 16, 10, QChar(u'0')));
        const QString djbh = QStringLiteral("'F-%1'").arg(v.No);
        const QString partner = QuotedStr(Partner(v.No));
        const QString total = SqlNum(v.Total());
        QStringList s;
        if (phase == kSave) {
            s << QStringLiteral("insert into xsdzb(lsh, djbh, wldwid, jsrid, djje, ywrq, lrsj, lryid, djlx) values "
                                "(%1, %2, %3, '001', %4, '2012-04-28', current_timestamp, '001', 4)")
                     .arg(lsh, djbh, partner, total);
            for (int j = 0; j < v.Lines; ++j)
                s << QStringLiteral("insert into xsdcb(lsh, xh, spid, dj, sl, je) values (%1, %2, %3, 9.99, %4, %5)")
                         .arg(lsh, QString::number(j + 1), QuotedStr(Product(v.First + j)), SqlNum(v.Sl(j)),
                              SqlNum(v.Sl(j) * Fx("9.99")));
            return Tx(s);
        }
        if (!fDb.StartTransaction()) return false;
        const bool audit = phase == kAudit;
        QVector<TCostLine>& costs = fCosts[v.No];
        if (audit) {
            // the products' state, then each line at the cost price
            QVector<QVector<QVariant>> rows;
            if (!fDb.Exec(QStringLiteral("select p.id, p.kcs, p.kcje, p.cbj, gen_id(gen_shxh, 1) from spzl p"
                                         " join xsdcb c on c.spid = p.id where c.lsh = %1")
                              .arg(lsh),
                          nullptr, &rows))
                return Fail();
            QHash<QString, TCostState> states;
            QString shxh;
            for (const auto& r : rows) {
                states.insert(r[0].toString(), {r[1].value<TFixed>(), r[2].value<TFixed>(), r[3].value<TFixed>()});
                shxh = r[4].toString();
            }
            s << QStringLiteral("update xsdzb set shrid = '001', shsj = current_timestamp, ysh = 1, shxh = %1 where lsh = %2")
                     .arg(shxh, lsh);
            costs.clear();
            for (int j = 0; j < v.Lines; ++j) {
                const QString id = Product(v.First + j);
                TCostState& st = states[id];
                const TFixed bds = -v.Sl(j);
                costs << CostMove(st, bds, nullptr);
                s << QStringLiteral("update spzl set kcs = kcs + %1, kcje = %2, cbj = %3 where id = %4")
                         .arg(SqlNum(bds), SqlNum(st.V), SqlNum(st.P), QuotedStr(id));
                s << QStringLiteral("insert into SPCRKJL(spid, djlsh, djbh, ywrq, djlx, bds, dj, je, jsrid, wldwid, xh, shxh,"
                                    " cbj, cbje, jcsl, jcje, jccbj) values (%1, %2, %3, '2012-4-28', 4, %4, 9.99, %5, '001', %6, "
                                    "%7, %8, %9, %10, %11, %12, %13)")
                         .arg(QuotedStr(id), lsh, djbh, SqlNum(bds), SqlNum(bds * Fx("9.99")), partner,
                              QString::number(j + 1), shxh, SqlNum(costs.last().Cbj))
                         .arg(SqlNum(costs.last().Cbje), SqlNum(st.Q), SqlNum(st.V), SqlNum(st.P));
            }
        } else {
            s << QStringLiteral("update xsdzb set shrid = null, shsj = null, ysh = 0 where lsh = ") + lsh;
            for (int j = 0; j < v.Lines; ++j)
                s << QStringLiteral("update spzl set kcs = kcs + %1, kcje = kcje - (%2) where id = %3")
                         .arg(SqlNum(v.Sl(j)), SqlNum(costs.value(j).Cbje), QuotedStr(Product(v.First + j)));
            s << QStringLiteral("delete from spcrkjl where djlsh = %1 and djlx = 4").arg(lsh);
        }
        s << QStringLiteral("update wldwzl set ysye = ysye + %1, yfye = yfye + 0 where id = %2")
                 .arg(audit ? total : SqlNum(-v.Total()), partner);
        for (const QString& sql : std::as_const(s))
            if (!Run(fDb, sql)) return Fail();
        return fDb.Commit();
    }

private:
    bool Fail()
    {
        fDb.Rollback();
        return false;
    }
    bool Tx(const QStringList& sqls)
    {
        if (!fDb.StartTransaction()) return false;
        for (const QString& s : sqls)
            if (!Run(fDb, s)) return Fail();
        return fDb.Commit();
    }
    TFbConnection& fDb;
    QHash<int, QVector<TCostLine>> fCosts;   // the lines' costs of each audited voucher
};

struct TResult {
    QVector<double> Ratio[kPhases];   // ours / floor per batch
    QVector<double> Ours[kPhases];    // seconds per voucher per batch
    QVector<double> Floor[kPhases];
    QVector<double> OurCalls[kPhases];     // calls to the database per voucher per batch
    QVector<double> FloorCalls[kPhases];
};

// The connections whose calls are counted: ours (the data module's) and the bare side's.
TFbConnection* gOurCon = nullptr;
TFbConnection* gFloorCon = nullptr;

// `rounds` batches of `batch` vouchers of `lines` lines; in each round every phase runs ours and
// the floor back to back, which one goes first alternating from round to round.
TResult Interleaved(TOurs& ours, TFloor& floor, int rounds, int batch, int lines, int& next)
{
    TResult r;
    for (int round = 0; round < rounds; ++round) {
        QVector<TVoucher> a(batch), b(batch);
        for (int i = 0; i < batch; ++i) {
            a[i].No = next++;
            b[i].No = next++;
            a[i].First = b[i].First = a[i].No * lines;
            a[i].Lines = b[i].Lines = lines;
        }
        for (int p = 0; p < kPhases; ++p) {
            const TPhase phase = TPhase(p);
            auto runOurs = [&] {
                const quint64 calls = gOurCon->Calls();
                const double t = Time(batch, [&](int i) { return ours.Do(phase, a[i]); });
                r.OurCalls[p] << double(gOurCon->Calls() - calls) / batch;
                return t;
            };
            auto runFloor = [&] {
                const quint64 calls = gFloorCon->Calls();
                const double t = Time(batch, [&](int i) { return floor.Do(phase, b[i]); });
                r.FloorCalls[p] << double(gFloorCon->Calls() - calls) / batch;
                return t;
            };
            double o, f;
            if (round % 2) {
                f = runFloor();
                o = runOurs();
            } else {
                o = runOurs();
                f = runFloor();
            }
            r.Ratio[p] << o / f;
            r.Ours[p] << o / batch;
            r.Floor[p] << f / batch;
        }
    }
    return r;
}

void PrintRates(const TResult& r)
{
    double ours = 0, floor = 0;
    for (int p = 0; p < kPhases; ++p) {
        QVector<double> sorted = r.Ratio[p];
        std::sort(sorted.begin(), sorted.end());
        const int n = int(sorted.size());
        std::printf("  %-9s ours %7.2f ms   floor %7.2f ms   ours/floor median %.2f (middle half %.2f–%.2f)"
                    "   calls %.0f / %.0f\n",
                    kPhaseNames[p], 1000 * Median(r.Ours[p]), 1000 * Median(r.Floor[p]), Median(r.Ratio[p]),
                    sorted[n / 4], sorted[n - 1 - n / 4], Median(r.OurCalls[p]), Median(r.FloorCalls[p]));
        ours += Median(r.Ours[p]);
        floor += Median(r.Floor[p]);
    }
    std::printf("  %-9s ours %7.2f ms   floor %7.2f ms   ours/floor %.2f\n", "voucher", 1000 * ours, 1000 * floor,
                ours / floor);
}

// `count` old audited vouchers of five lines each, each with its own audit order as an audit gives
// it, with their stock record rows (costed at the products' cost price 8 throughout), written by
// the server in one block.
bool FillHistory(TFbConnection& db, int count)
{
    return Run(db, QStringLiteral(
        "execute block as "
        "declare i integer = 0; declare j integer; declare l varchar(30); declare p varchar(30); declare c varchar(30); "
        "declare d date; declare n varchar(30); declare s bigint; "
        "begin "
        "  while (i < %1) do begin "
        "    l = 'H' || lpad(i, 16, '0'); c = 'C' || mod(i, %2); d = dateadd(-mod(i, 4000) day to date '2011-12-31'); "
        "    n = 'XSD-H' || lpad(i, 9, '0'); s = gen_id(gen_shxh, 1); "
        "    insert into xsdzb(lsh, djbh, wldwid, jsrid, djje, ywrq, lrsj, lryid, djlx, ysh, shrid, shxh) "
        "      values (:l, :n, :c, '001', 50, :d, current_timestamp, '001', 4, 1, '001', :s); "
        "    j = 1; "
        "    while (j <= %3) do begin "
        "      p = 'P' || mod(i * %3 + j, %4); "
        "      insert into xsdcb(lsh, xh, spid, dj, sl, je) values (:l, :j, :p, 10, 1, 10); "
        "      insert into spcrkjl(spid, djlsh, djbh, ywrq, djlx, bds, dj, je, jsrid, wldwid, xh, shxh, cbj, cbje, jcsl, jcje, jccbj) "
        "        values (:p, :l, :n, :d, 4, -1, 10, -10, '001', :c, :j, :s, 8, -8, 999999, 7999992, 8); "
        "      j = j + 1; "
        "    end "
        "    i = i + 1; "
        "  end "
        "end").arg(count).arg(kPartners).arg(kLines).arg(kProducts));
}

// Product Q with `later` audited sales of one unit each, dated over the year after 2011-4-28;
// then a purchase of Q dated 2011-4-28 audited and un-audited through the data module, which
// costs all later movements again. Prints the medians of `repeats` rounds.
bool BackDated(TVoucherDesk& desk, TFbConnection& db, int later, int repeats)
{
    if (!Run(db, QStringLiteral("insert into spzl(id, spmc, kcs, qcs, jj) values ('Q', '商品Q', 1000000, 1000000, 8)")) ||
        !Run(db, QStringLiteral(
            "execute block as declare i integer = 0; declare l varchar(30); declare n varchar(30); declare d date; "
            "begin "
            "  while (i < %1) do begin "
            "    l = 'Q' || lpad(i, 16, '0'); n = 'XSD-Q' || lpad(i, 9, '0'); "
            "    d = dateadd(1 + mod(i, 365) day to date '2011-04-28'); "
            "    insert into xsdzb(lsh, djbh, wldwid, jsrid, djje, ywrq, lrsj, lryid, djlx, ysh, shrid, shxh) "
            "      values (:l, :n, 'C0', '001', 10, :d, current_timestamp, '001', 4, 1, '001', gen_id(gen_shxh, 1)); "
            "    insert into xsdcb(lsh, xh, spid, dj, sl, je) values (:l, 1, 'Q', 10, 1, 10); "
            "    insert into spcrkjl(spid, djlsh, djbh, ywrq, djlx, bds, dj, je, jsrid, wldwid, xh, shxh) "
            "      values ('Q', :l, :n, :d, 4, -1, 10, -10, '001', 'C0', 1, gen_id(gen_shxh, 0)); "
            "    i = i + 1; "
            "  end "
            "end").arg(later)))
        return false;
    // costed as posting leaves them
    QString error;
    if (!db.StartTransaction() || !RebuildCosts(db, error) || !db.Commit()) {
        std::fprintf(stderr, "costs: %s\n", qPrintable(error + db.LastError()));
        return false;
    }
    desk.Ywrq = QDate(2011, 4, 28);
    QString msg;
    const QString lsh = desk.Save(1, Partner(0), {{QStringLiteral("Q"), TFixed::FromInt(1000), Fx("6")}}, &msg);
    desk.Ywrq = QDate(2012, 4, 28);
    if (lsh.isEmpty()) {
        std::fprintf(stderr, "save: %s\n", qPrintable(msg));
        return false;
    }
    std::printf("a purchase dated a year back under %d later movements of its product (goal: under 0.5 s):\n", later);
    for (const bool forced : {true, false}) {
        if (!forced && !FbServices::SetForcedWrites(ZtDataSite(), false, error)) {
            std::printf("  forced writes could not be switched off: %s\n", qPrintable(error));
            break;
        }
        // the bare work: the same later rows given new figures by one statement and committed
        const auto bare = [&](int) {
            return db.StartTransaction() &&
                   Run(db, QStringLiteral("update spcrkjl set cbj = cbj + 0.0001, cbje = cbje + 0.0001, jcsl = jcsl + 0.0001, "
                                          "jcje = jcje + 0.0001, jccbj = jccbj + 0.0001 where spid = 'Q'")) &&
                   db.Commit();
        };
        QVector<double> audit, unaudit, floor;
        for (int i = 0; i < repeats; ++i) {
            audit << Time(1, [&](int) { return desk.Audit(1, lsh, true); });
            unaudit << Time(1, [&](int) { return desk.Audit(1, lsh, false); });
            floor << Time(1, bare);
        }
        std::printf("  %-22s audit %.3f s   un-audit %.3f s   bare rewrite of the rows %.3f s   (medians of %d)\n",
                    forced ? "" : "without forced writes:", Median(audit), Median(unaudit), Median(floor), repeats);
        std::fflush(stdout);
    }
    FbServices::SetForcedWrites(ZtDataSite(), true, error);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = qMax(2, argc > 1 ? std::atoi(argv[1]) : 40);
    const int existing = argc > 2 ? std::atoi(argv[2]) : 100000;
    QVector<int> large;
    for (const QString& n : QString::fromLocal8Bit(argc > 3 ? argv[3] : "2000,10000").split(u',', Qt::SkipEmptyParts))
        if (n.toInt() > 0) large << n.toInt();

    TTestAccountSet zt(QStringLiteral("bench"));
    if (!zt.IsValid()) return 1;
    TFbConnection& db = zt.Db();
    if (!Run(db, QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                "insert into spzl(id, spmc, kcs, qcs, jj) values ('P' || :i, '商品' || :i, 1000000, 1000000, 8); "
                                "i = i + 1; end end").arg(kProducts)) ||
        !Run(db, QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                "insert into wldwzl(id, dwmc) values ('C' || :i, '客户' || :i); i = i + 1; end end")
                     .arg(kPartners)))
        return 1;
    TVoucherDesk desk(zt.Dm());
    desk.ReadBack = false;
    TOurs ours(desk);
    TFloor floor(db);
    gOurCon = &zt.Dm().SqlCon1();
    gFloorCon = &db;
    int next = 0;

    std::printf("sales issues of %d lines, %d rounds of %d + %d vouchers, %d products, %d partners\n", kLines, rounds,
                kBatch, kBatch, kProducts, kPartners);
    std::printf("time per voucher (medians of the batches):\n");
    std::fflush(stdout);
    Interleaved(ours, floor, 2, kBatch, kLines, next);   // warm-up
    const TResult small = Interleaved(ours, floor, rounds, kBatch, kLines, next);
    PrintRates(small);
    std::printf("  goal: every phase within 1.1 x the floor (calls: ours / floor per voucher)\n");
    // the program's own work apart from the disk: this scratch copy without forced writes
    QString error;
    if (FbServices::SetForcedWrites(ZtDataSite(), false, error)) {
        std::printf("without forced writes (goal: every phase within 1.3 x the floor):\n");
        std::fflush(stdout);
        PrintRates(Interleaved(ours, floor, rounds, kBatch, kLines, next));
        FbServices::SetForcedWrites(ZtDataSite(), true, error);
    } else {
        std::printf("forced writes could not be switched off: %s\n", qPrintable(error));
    }

    // what a window adds: reading the new voucher back for the other windows
    desk.ReadBack = true;
    QVector<TVoucher> back(kBatch);
    const double withReadBack = Time(kBatch, [&](int i) {
        back[i].No = next++;
        back[i].First = back[i].No * kLines;
        return ours.Do(kSave, back[i]);
    });
    desk.ReadBack = false;
    std::printf("  save with read-back of the new voucher: %.2f ms\n", 1000 * withReadBack / kBatch);

    if (!large.isEmpty()) {
        std::printf("one large voucher, seconds (ours / floor = ratio):\n");
        std::printf("  %6s  %-24s %-24s %-24s\n", "lines", "save", "audit", "un-audit");
        for (int lines : large) {
            const int repeats = lines >= 5000 ? 2 : 3;
            const TResult r = Interleaved(ours, floor, repeats, 1, lines, next);
            std::printf("  %6d ", lines);
            for (int p = 0; p < kPhases; ++p)
                std::printf(" %6.3f / %6.3f = %4.2f   ", Median(r.Ours[p]), Median(r.Floor[p]), Median(r.Ratio[p]));
            std::printf("\n");
            std::fflush(stdout);
        }
    }

    if (!BackDated(desk, db, 10000, 3)) return 1;
    std::fflush(stdout);

    if (existing > 0) {
        std::printf("filling %d old vouchers…\n", existing);
        std::fflush(stdout);
        QElapsedTimer fill;
        fill.start();
        if (!FillHistory(db, existing)) return 1;
        std::printf("  filled in %.1f s\n", double(fill.elapsed()) / 1000);
        const TResult big = Interleaved(ours, floor, qMax(2, rounds / 4), kBatch, kLines, next);
        std::printf("with %d old vouchers:\n", existing);
        PrintRates(big);
    }
    return 0;
}
