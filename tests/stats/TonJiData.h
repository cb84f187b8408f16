// The account set the statistics tests read: three partners, three products and vouchers posted
// around February 2012 (today is 15 March 2012, so "前1月" is 1 to 29 February).
//
//   S0  sale         O'Neil商行  31 Jan  可乐 1 × 70                    70   (day before the period)
//   S2  sale         O'Neil商行   1 Feb  可乐 3 × 10, 雪碧 2 × 10        50
//   S3  sale         老王店      15 Feb  雪碧 1 × 1                       1
//   S5  sale         O'Neil商行  10 Feb  雪碧 1 × 5                       5   (not audited)
//   I1  income       O'Neil商行  20 Feb                                  10   (settled by R1)
//   R1  receipt      O'Neil商行  21 Feb  10 received, 10 credited, for I1
//   T1  sales return O'Neil商行  29 Feb  可乐 2 × 10                     20   (end of the period)
//   S4  sale         老王店       1 Mar  雪碧 1 × 2                       2   (day after the period)
//   G1  purchase     老王店      10 Jan  芬达 10 × 1                     10
//   K1  stock-out                 5 Feb  芬达 3
//   K2  stock-out                25 Feb  芬达 1
//
// Partner categories: 华东 (K1) > 上海 (K2) > 浦东 (K3), 华东 > 浙江 (K5) > 杭州 (K6), and 华北 (K4);
// O'Neil商行 is in 浦东, 老王店 in 上海, 小李店 in 华北.
#pragma once
#include "Child.h"
#include "DialogRecorder.h"
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Fixed.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "grid/ListGrid.h"
#include "stats/TonJiBase.h"
#include "ui/FormRegistry.h"

#include <QDir>
#include <QMdiArea>
#include <memory>

#include <QtTest>

namespace TonJiData {

// What a statistics window shows: its result grid and the result's rows.
inline TListGrid* Grid(const TFrmTonJiBase* w)
{
    return Child<TListGrid>(w, "DbGrdEh1");
}
inline TClientDataSet& Result(const TFrmTonJiBase* w)
{
    return *Child<TClientDataSet>(w, "ClientDataSetZb");
}

inline TFixed Fx(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

inline void SetToday()
{
    TClock::Set(QDateTime(QDate(2012, 3, 15), QTime(9, 0)));
}

// Saves a voucher, gives it its number and date, audits it unless told not to; its serial.
inline QString Post(TTestAccountSet& zt, int kind, const QString& wldwid, const QVector<TVLine>& lines, const char* djbh,
                    const QDate& ywrq, bool audit = true, TFixed djje = TFixed(), const QVector<TSLine>& settles = {})
{
    TVoucherDesk desk(zt.Dm());
    QString why;
    const QString lsh = kind == kReceipt ? desk.SaveSettlement(kind, wldwid, djje, djje, settles, &why)
                                         : desk.Save(kind, wldwid, lines, &why, djje);
    if (lsh.isEmpty()) {
        qWarning("save failed: %s", qPrintable(why));
        return QString();
    }
    zt.Exec(QStringLiteral("update %1 set djbh = %2, ywrq = %3 where lsh = %4")
                .arg(TVoucherDesk::MainTable(kind), QuotedStr(QString::fromLatin1(djbh)),
                     QuotedStr(ywrq.toString(Qt::ISODate)), QuotedStr(lsh)));
    if (audit && !desk.Audit(kind, lsh, true, &why)) {
        qWarning("audit failed: %s", qPrintable(why));
        return QString();
    }
    return lsh;
}

struct TSerials {
    QString S0, S2, S3, S4, S5, I1, R1, T1, G1, K1, K2;
};

inline bool Fill(TTestAccountSet& zt, TSerials& s)
{
    const char* setup[] = {
        "insert into wldwfl(lbbh, lbmc, flbh, cc) values ('K1', '华东', null, 1)",
        "insert into wldwfl(lbbh, lbmc, flbh, cc) values ('K4', '华北', null, 1)",
        "insert into wldwfl(lbbh, lbmc, flbh, cc) values ('K2', '上海', 'K1', 2)",
        "insert into wldwfl(lbbh, lbmc, flbh, cc) values ('K3', '浦东', 'K2', 3)",
        "insert into wldwfl(lbbh, lbmc, flbh, cc) values ('K5', '浙江', 'K1', 2)",
        "insert into wldwfl(lbbh, lbmc, flbh, cc) values ('K6', '杭州', 'K5', 3)",
        "insert into wldwzl(id, dwmc, iskh, isgys, lbbh) values ('C1', 'O''Neil商行', 1, 1, 'K3')",
        "insert into wldwzl(id, dwmc, iskh, isgys, lbbh) values ('C2', '老王店', 1, 1, 'K2')",
        "insert into wldwzl(id, dwmc, iskh, isgys, lbbh) values ('C3', '小李店', 1, 1, 'K4')",
        "insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values ('P1', '可乐', '500ml', '瓶', 2, 3, 100)",
        "insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values ('P2', '雪碧', '1L', '瓶', 2, 3, 100)",
        "insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values ('P3', '芬达', '2L', '瓶', 1, 2, 0)",
    };
    for (const char* sql : setup)
        if (!zt.Exec(QString::fromUtf8(sql))) return false;
    const TFixed one = Fx("1");
    s.S0 = Post(zt, 4, "C1", {{"P1", one, Fx("70")}}, "S0", {2012, 1, 31});
    s.S2 = Post(zt, 4, "C1", {{"P1", Fx("3"), Fx("10")}, {"P2", Fx("2"), Fx("10")}}, "S2", {2012, 2, 1});
    s.S3 = Post(zt, 4, "C2", {{"P2", one, one}}, "S3", {2012, 2, 15});
    s.S5 = Post(zt, 4, "C1", {{"P2", one, Fx("5")}}, "S5", {2012, 2, 10}, false);
    s.I1 = Post(zt, 6, "C1", {}, "I1", {2012, 2, 20}, true, Fx("10"));
    s.R1 = Post(zt, kReceipt, "C1", {}, "R1", {2012, 2, 21}, true, Fx("10"), {{s.I1, Fx("10")}});
    s.T1 = Post(zt, 5, "C1", {{"P1", Fx("2"), Fx("10")}}, "T1", {2012, 2, 29});
    s.S4 = Post(zt, 4, "C2", {{"P2", one, Fx("2")}}, "S4", {2012, 3, 1});
    s.G1 = Post(zt, 1, "C2", {{"P3", Fx("10"), one}}, "G1", {2012, 1, 10});
    s.K1 = Post(zt, 8, QString(), {{"P3", Fx("3"), TFixed()}}, "K1", {2012, 2, 5});
    s.K2 = Post(zt, 8, QString(), {{"P3", one, TFixed()}}, "K2", {2012, 2, 25});
    for (const QString& l : {s.S0, s.S2, s.S3, s.S4, s.S5, s.I1, s.R1, s.T1, s.G1, s.K1, s.K2})
        if (l.isEmpty()) return false;
    return true;
}

// What both statistics test programs set up: the account set above once, then for every case a
// fresh dialog recorder, the registered windows and an MDI area to show them in.
struct TTonJiFixture {
    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TDialogRecorder> fRec;
    std::unique_ptr<QMdiArea> fArea;
    TSerials fS;

    bool SetUpAccountSet()
    {
        SetToday();
        fZt = std::make_unique<TTestAccountSet>();
        return fZt->IsValid() && Fill(*fZt, fS);
    }
    void SetUpCase()
    {
        SetToday();
        fRec = std::make_unique<TDialogRecorder>();
        RegisterProgramForms();
        fArea = std::make_unique<QMdiArea>();
        fArea->resize(1280, 760);
        fArea->show();
    }
    void CleanUpCase()
    {
        TFrmBase::ModalHook = nullptr;
        if (fArea) fArea->closeAllSubWindows();
        fArea.reset();
        FormRegistry::Clear();
        fRec.reset();
        // a window's column file must not carry over into the next case
        for (const QString& f : QDir(ZtInfo.Path).entryList({QStringLiteral("*_db1.db")})) QFile::remove(ZtInfo.Path + f);
        TClock::Reset();
    }
    // A statistics window by class, shown as a tab the way the menu shows it.
    template <class T = TFrmTonJiBase>
    T* Open(const char* cls)
    {
        auto* w = dynamic_cast<T*>(FormRegistry::CreateForm(QString::fromLatin1(cls), nullptr));
        if (!w) return nullptr;
        w->ChuShiZhi();
        w->ShowAsMdiChild(fArea.get());
        return w;
    }
};

} // namespace TonJiData
