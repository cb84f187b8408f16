// Voucher numbers: prefix, date part and running number, by the rule of the voucher kind.
#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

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
// The operator of a save, read with the number (see XinBianHao): `Name` is looked up as the
// operator check does ("kdl = 1 and ygxm = name"); `Rows` gets "id, mm, qx" of each such operator.
// `Read` is false when they could not be read with the number.
struct TNumberingOperator {
    QString Name;
    QVector<QVector<QVariant>> Rows;
    bool Read = false;
};

// The next number of `ruleName` for today in `number` (empty when it cannot be formed); false when
// the rule cannot be read. `known` is the rule as read the last time (or empty): the rule as it
// stands and the highest number under `known` come in one statement (with the operator's rows when
// `op` is given), and when the rule has changed since, the number is looked up again under the
// rule read. `known` ends as read. Without an operator of that name nothing is numbered. Two
// programs may form the same number at once: the unique key on djbh refuses the second voucher.
bool XinBianHao(TFbConnection& con, const QString& ruleName, TBianHaoGuiZeInfo& known, QString& number,
                TNumberingOperator* op = nullptr);
