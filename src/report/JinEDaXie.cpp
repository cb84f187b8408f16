/*
 * Writes amounts in Chinese capital numerals and integers as capital digits, both from one digit
 * table. An amount is first rounded to whole cents. The cents' decimal digits are then walked from
 * 分 upward: each non-zero digit is prepended with its unit, and each run of zeros shrinks to one
 * 零, so the finished text reads left to right.
 */
#include "report/JinEDaXie.h"

namespace {

const QChar kDigits[] = {u'零', u'壹', u'贰', u'叁', u'肆', u'伍', u'陆', u'柒', u'捌', u'玖'};

// Number of cents of |raw| (raw = amount x 10^4), half to even.
qint64 CentsHalfEven(qint64 raw)
{
    // Takes |raw| in unsigned arithmetic; -(raw + 1) + 1 cannot overflow, even for the smallest
    // qint64.
    const quint64 a = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
    quint64 cents = a / 100;
    const quint64 rest = a % 100;
    // raw 12350 (1.2350) gives cents 123 and rest 50; 123 is odd, so the result is 124, while raw
    // 12250 stays at 122.
    if (rest > 50 || (rest == 50 && (cents % 2) == 1))
        ++cents;
    return qint64(cents);
}

}   // namespace

QString ShuZiZhuanDaXieJinE(TFixed amount)
{
    if (amount.IsZero())
        return QStringLiteral("零元整");
    const bool negative = amount.Sign() < 0;
    const qint64 cents = CentsHalfEven(amount.Raw());
    // The units test the integer part of the rounded amount, so a carry into yuan reads right.
    const qint64 yuan = cents / 100;
    const qint64 wan = yuan / 10000;
    const QString s = QString::number(cents);
    const int n = int(s.size());
    auto digitAt = [&](int p) { return p < n ? s.at(n - 1 - p).digitValue() : 0; };
    auto multipleOf = [&](qint64 m) { return yuan % m == 0; };

    QString out;
    // Skip mode at the start keeps trailing zeros silent. Later a zero writes 零 only after a
    // non-zero lower digit, so 105.00 gives 壹佰零伍元整.
    bool skipZero = digitAt(0) == 0;
    for (int p = 0; p < n; ++p) {
        const int d = digitAt(p);
        if (d != 0) {
            QString unit;   // read left to right
            switch (p) {
            case 0: unit = QStringLiteral("分"); break;
            case 1: unit = QStringLiteral("角"); break;
            case 2: unit = QStringLiteral("元"); break;
            // When the lower yuan digits are all zero, the 元 digit printed nothing, so 元 rides on
            // the lowest non-zero unit: 120 gives 贰拾元, then 壹佰.
            case 3: unit = multipleOf(10) ? QStringLiteral("拾元") : QStringLiteral("拾"); break;
            case 4: unit = multipleOf(100) ? QStringLiteral("佰元") : QStringLiteral("佰"); break;
            case 5: unit = multipleOf(1000) ? QStringLiteral("仟元") : QStringLiteral("仟"); break;
            case 6: unit = multipleOf(10000) ? QStringLiteral("万元") : QStringLiteral("万"); break;
            case 7:
                // A non-zero 万 digit has already written 万, so 十万 takes only 拾.
                if (digitAt(6) != 0)
                    unit = QStringLiteral("拾");
                else
                    unit = multipleOf(100000) ? QStringLiteral("拾万元") : QStringLiteral("拾万");
                break;
            case 8:
                unit = QStringLiteral("佰");
                // 万 is added here only when both the 万 and 十万 digits are zero (wan % 100 == 0).
                if (!(digitAt(7) != 0 && digitAt(6) != 0)) {
                    if (wan % 100 == 0) unit += QStringLiteral("万");
                    if (multipleOf(1000000)) unit += QStringLiteral("元");
                }
                break;
            case 9:
                unit = QStringLiteral("仟");
                if (!(digitAt(8) != 0 && digitAt(7) != 0 && digitAt(6) != 0)) {
                    if (wan % 1000 == 0) unit += QStringLiteral("万");
                    if (multipleOf(10000000)) unit += QStringLiteral("元");
                }
                break;
            case 10: unit = multipleOf(100000000) ? QStringLiteral("亿元") : QStringLiteral("亿"); break;
            case 11:
                if (digitAt(10) != 0)
                    unit = QStringLiteral("拾");
                else
                    unit = multipleOf(1000000000) ? QStringLiteral("拾亿元") : QStringLiteral("拾亿");
                break;
            default: break;
            }
            out.prepend(unit);
            out.prepend(kDigits[d]);
            skipZero = false;
        } else {
            if (!skipZero)
                out.prepend(kDigits[0]);
            skipZero = true;
        }
    }
    out += u'整';
    if (negative)
        out.prepend(u'负');
    return out;
}

QString DanGeZhenShuZhuanZhongWen(qint64 value)
{
    // Same overflow-free absolute value; the sign is dropped.
    const quint64 a = value < 0 ? quint64(-(value + 1)) + 1 : quint64(value);
    QString out;
    for (const QChar c : QString::number(a))
        out += kDigits[c.digitValue()];
    return out;
}
