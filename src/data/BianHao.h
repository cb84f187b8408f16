// Voucher numbers: prefix, date part and running number, by the rule of the voucher kind.
#pragma once
#include <QString>

class TFbConnection;

struct TBianHaoGuiZeInfo {
    QString MinCen;    // rule name (the kind's view)
    QString QianZui;   // prefix
    int Nian = 4;      // 2 = "yy", 4 = "yyyy"
    int Yue = 2;       // 2 = "mm", 0 = none
    int Ri = 2;        // 2 = "dd", 0 = none
    int Sun = 3;       // digits of the running number, 0 to 6
};

// A kind's rule is kept under its view's name in lower case; views are named in any case, so every
// look-up of bhgz goes through these two.
QString BhgzKey(const QString& ruleName);
// " where lower(stm) = '<key>'"
QString BhgzWhere(const QString& ruleName);
// Decodes the four digits of bhgz.bhw.
void DecodeBhw(const QString& bhw, TBianHaoGuiZeInfo& rule);
// Reads the rule of `ruleName` (the built-in "No." rule when bhgz has no single row for it).
bool DuBianHaoGuiZe(TFbConnection& con, const QString& ruleName, TBianHaoGuiZeInfo& rule);
// The next number under `rule` for today; empty when the query fails.
QString SenCenXinBianHao(TFbConnection& con, const TBianHaoGuiZeInfo& rule, const QString& ruleName);
