// Posting speed. Saves, audits and un-audits sales issues of five lines through the data module
// and compares each phase with the bare writes the same changes need (one transaction per
// voucher, plain SQL on the same connection). Then fills the account set with old vouchers and
// measures again, to show that the cost per voucher does not grow with the account set.
//
//   cmake --build build --target bench_posting && build/bench_posting [vouchers] [existing]
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "data/FbConnection.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int kProducts = 1000;
constexpr int kPartners = 100;
constexpr int kLines = 5;

TFixed Fx(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

bool Run(TFbConnection& db, const QString& sql)
{
    if (db.Exec(sql)) return true;
    std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(db.LastError()), qPrintable(sql));
    return false;
}

QString Product(int voucher, int line)
{
    return QStringLiteral("P%1").arg((voucher * kLines + line) % kProducts);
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

struct TRound {
    double Save = 0;
    double Audit = 0;
    double Unaudit = 0;
    double Total() const { return Save + Audit + Unaudit; }
};

// Save, audit, un-audit `count` vouchers through the data module.
TRound Ours(TVoucherDesk& desk, int count, int first, bool readBack = false)
{
    desk.ReadBack = readBack;
    QStringList lshs;
    TRound r;
    r.Save = Time(count, [&](int i) {
        QVector<TVLine> lines;
        for (int j = 0; j < kLines; ++j) lines.append({Product(first + i, j), TFixed::FromInt(j + 1), Fx("9.99")});
        QString msg;
        const QString lsh = desk.Save(4, Partner(first + i), lines, &msg);
        lshs << lsh;
        return !lsh.isEmpty();
    });
    r.Audit = Time(count, [&](int i) { return desk.Audit(4, lshs[i], true); });
    r.Unaudit = Time(count, [&](int i) { return desk.Audit(4, lshs[i], false); });
    return r;
}

// The same changes as bare statements, one transaction per voucher.
TRound Floor(TFbConnection& db, int count, int first)
{
    auto tx = [&](const QStringList& sqls) {
        if (!db.StartTransaction()) return false;
        for (const QString& s : sqls)
            if (!Run(db, s)) {
                db.Rollback();
                return false;
            }
        return db.Commit();
    };
    auto lsh = [&](int i) { return QuotedStr(QStringLiteral("F%1").arg(first + i, 16, 10, QChar(u'0'))); };
    TRound r;
    r.Save = Time(count, [&](int i) {
        QStringList s{QStringLiteral("insert into xsdzb(lsh, djbh, wldwid, jsrid, djje, ywrq, lrsj, lryid, djlx) values "
                                     "(%1, 'F-%2', %3, '001', 149.85, '2012-04-28', current_timestamp, '001', 4)")
                          .arg(lsh(i), QString::number(first + i), QuotedStr(Partner(first + i)))};
        for (int j = 0; j < kLines; ++j)
            s << QStringLiteral("insert into xsdcb(lsh, xh, spid, dj, sl, je) values (%1, %2, %3, 9.99, %4, %5)")
                     .arg(lsh(i), QString::number(j + 1), QuotedStr(Product(first + i, j)), QString::number(j + 1),
                          SqlNum(TFixed::FromInt(j + 1) * Fx("9.99")));
        return tx(s);
    });
    auto effects = [&](int i, bool audit) {
        QStringList s{audit ? QStringLiteral("update xsdzb set shrid = '001', shsj = current_timestamp, ysh = 1 where lsh = ") + lsh(i)
                            : QStringLiteral("update xsdzb set shrid = null, shsj = null, ysh = 0 where lsh = ") + lsh(i)};
        for (int j = 0; j < kLines; ++j) {
            const QString p = QuotedStr(Product(first + i, j));
            s << QStringLiteral("update spzl set kcs = kcs + %1 where id = %2").arg(audit ? -(j + 1) : j + 1).arg(p);
            if (audit)
                s << QStringLiteral("insert into SPCRKJL(spid, djlsh, djbh, ywrq, djlx, bds, dj, je, jsrid, wldwid) values "
                                    "(%1, %2, 'F-%3', '2012-4-28', 4, %4, 9.99, %5, '001', %6)")
                         .arg(p, lsh(i), QString::number(first + i), QString::number(-(j + 1)),
                              SqlNum(TFixed::FromInt(-(j + 1)) * Fx("9.99")), QuotedStr(Partner(first + i)));
            else
                s << QStringLiteral("delete from spcrkjl where djlsh = %1 and spid = %2 and djlx = 4").arg(lsh(i), p);
        }
        s << QStringLiteral("update wldwzl set ysye = ysye + %1, yfye = yfye + 0 where id = %2")
                 .arg(audit ? QStringLiteral("149.85") : QStringLiteral("-149.85"), QuotedStr(Partner(first + i)));
        return tx(s);
    };
    r.Audit = Time(count, [&](int i) { return effects(i, true); });
    r.Unaudit = Time(count, [&](int i) { return effects(i, false); });
    return r;
}

// `count` old audited vouchers of five lines each, with their stock record rows, written by the
// server in one block.
bool FillHistory(TFbConnection& db, int count)
{
    return Run(db, QStringLiteral(
        "execute block as "
        "declare i integer = 0; declare j integer; declare l varchar(30); declare p varchar(30); declare c varchar(30); "
        "declare d date; declare n varchar(30); "
        "begin "
        "  while (i < %1) do begin "
        "    l = 'H' || lpad(i, 16, '0'); c = 'C' || mod(i, %2); d = dateadd(-mod(i, 4000) day to date '2011-12-31'); "
        "    n = 'XSD-H' || lpad(i, 9, '0'); "
        "    insert into xsdzb(lsh, djbh, wldwid, jsrid, djje, ywrq, lrsj, lryid, djlx, ysh, shrid) "
        "      values (:l, :n, :c, '001', 50, :d, current_timestamp, '001', 4, 1, '001'); "
        "    j = 1; "
        "    while (j <= %3) do begin "
        "      p = 'P' || mod(i * %3 + j, %4); "
        "      insert into xsdcb(lsh, xh, spid, dj, sl, je) values (:l, :j, :p, 10, 1, 10); "
        "      insert into spcrkjl(spid, djlsh, djbh, ywrq, djlx, bds, dj, je, jsrid, wldwid) "
        "        values (:p, :l, :n, :d, 4, -1, 10, -10, '001', :c); "
        "      j = j + 1; "
        "    end "
        "    i = i + 1; "
        "  end "
        "end").arg(count).arg(kPartners).arg(kLines).arg(kProducts));
}

void Print(const char* phase, int count, double ours, double floor)
{
    std::printf("  %-9s %8.0f /s   floor %8.0f /s   ours/floor %.2f\n", phase, count / ours, count / floor, ours / floor);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int existing = argc > 2 ? std::atoi(argv[2]) : 100000;
    const int later = qMax(1, count / 4);

    TTestAccountSet zt(QStringLiteral("bench"));
    if (!zt.IsValid()) return 1;
    TFbConnection& db = zt.Db();
    if (!Run(db, QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                "insert into spzl(id, spmc, kcs, qcs) values ('P' || :i, '商品' || :i, 1000000, 1000000); "
                                "i = i + 1; end end").arg(kProducts)) ||
        !Run(db, QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                                "insert into wldwzl(id, dwmc) values ('C' || :i, '客户' || :i); i = i + 1; end end")
                     .arg(kPartners)))
        return 1;
    TVoucherDesk desk(zt.Dm());

    std::printf("%d sales issues of %d lines, %d products, %d partners\n", count, kLines, kProducts, kPartners);
    const TRound ours = Ours(desk, count, 0);
    const TRound floor = Floor(db, count, 0);
    Print("save", count, ours.Save, floor.Save);
    Print("audit", count, ours.Audit, floor.Audit);
    Print("un-audit", count, ours.Unaudit, floor.Unaudit);
    Print("all", count, ours.Total(), floor.Total());
    // what a window adds: reading the new voucher back for the other windows
    const TRound withReadBack = Ours(desk, later, count + 2 * later, true);
    std::printf("  save with read-back of the new voucher: %.0f /s\n", later / withReadBack.Save);

    std::printf("filling %d old vouchers…\n", existing);
    std::fflush(stdout);
    QElapsedTimer fill;
    fill.start();
    if (!FillHistory(db, existing)) return 1;
    std::printf("  filled in %.1f s\n", double(fill.elapsed()) / 1000);
    const TRound big = Ours(desk, later, count + 3 * later);
    const TRound bigFloor = Floor(db, later, count + 3 * later);
    std::printf("cost per voucher (save + audit + un-audit):\n");
    std::printf("  %7d vouchers before: %.2f ms (floor %.2f ms)\n", 0, 1000 * ours.Total() / count,
                1000 * floor.Total() / count);
    std::printf("  %7d vouchers before: %.2f ms (floor %.2f ms)\n", existing, 1000 * big.Total() / later,
                1000 * bigFloor.Total() / later);
    return 0;
}
