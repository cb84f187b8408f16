// Writes vouchers of every kind through the data module the way the voucher windows do:
// statements with the number and serial-number markers, then the posting operations.
#pragma once
#include "core/Fixed.h"

#include <QDate>
#include <QString>
#include <QVector>

class TDm1;

// Kinds 1 to 10 are the djlx codes; receipts and payments get codes of their own here.
enum : int { kReceipt = 11, kPayment = 12 };

struct TVLine {
    QString Spid;
    TFixed Sl;
    TFixed Dj;
    int Lx = 1;   // split/assembly: 1 produced, 2 consumed
};

struct TSLine {
    QString Lsh;   // the settled voucher
    TFixed Amount;
};

class TVoucherDesk {
public:
    explicit TVoucherDesk(TDm1& dm) : fDm(dm) {}

    static QString MainTable(int kind);   // "xsdzb", …
    static QString ViewName(int kind);    // the kind's view as the windows name it ("Xsdzbst", …), also its numbering rule
    static QString KindName(int kind);    // "销售出库单", …

    // A new goods voucher (kinds 1 to 10); djje is Σ sl × dj, or `djje` for kinds without lines.
    // Returns the serial number, empty on failure (message in `reStr`).
    QString Save(int kind, const QString& wldwid, const QVector<TVLine>& lines, QString* reStr = nullptr,
                 TFixed djje = TFixed());
    // A new receipt or payment.
    QString SaveSettlement(int kind, const QString& wldwid, TFixed ssje, TFixed dzje, const QVector<TSLine>& lines,
                           QString* reStr = nullptr);
    bool Modify(int kind, const QString& lsh, const QString& bz, QString* reStr = nullptr);
    bool Audit(int kind, const QString& lsh, bool shenHe = true, QString* reStr = nullptr);
    bool Void(int kind, const QString& lsh, bool huiFu = false, QString* reStr = nullptr);
    bool Delete(int kind, const QString& lsh, QString* reStr = nullptr);
    // Right number passed to the operations (the default operator holds every right).
    int Right = 2;
    // A new goods voucher is read back through a synchronisation query, as the windows do.
    bool ReadBack = true;
    // The business date of new goods vouchers.
    QDate Ywrq{2012, 4, 28};

private:
    TDm1& fDm;
};
