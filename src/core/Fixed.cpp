/*
 * Implements TFixed on a raw count of ten-thousandths, doing each intermediate step in 128-bit
 * integers so products and scaled dividends cannot wrap. Results pass through CheckedRange, which
 * throws std::overflow_error outside the qint64 range, and rounding goes through DivRound, half
 * away from zero.
 */
#include "core/Fixed.h"

#include <stdexcept>

namespace {

using i128 = __int128;

// Divisors for dropping decimals, indexed by kScale minus the number of decimals kept.
constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000};

qint64 CheckedRange(i128 v)
{
    if (v > i128(std::numeric_limits<qint64>::max()) || v < i128(std::numeric_limits<qint64>::min()))
        throw std::overflow_error("数值超出范围");
    return qint64(v);
}

// n / d rounded half away from zero (d > 0 or d < 0).
i128 DivRound(i128 n, i128 d)
{
    // Division truncates toward zero, so q moves one step away from zero when the remainder is at
    // least half the divisor: -7 / 2 gives q -3 and r 1, and since 2 ≥ 2 the result becomes -4.
    i128 q = n / d;
    i128 r = n % d;
    if (r < 0) r = -r;
    i128 ad = d < 0 ? -d : d;
    if (2 * r >= ad) q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

} // namespace

TFixed TFixed::FromInt(qint64 value)
{
    return TFixed(CheckedRange(i128(value) * kFactor));
}

// "1.23455" gives intPart 1, fracRaw 2345 and a round-up from the fifth decimal, so raw is 12346;
// "-.5" gives -5000; a lone "." or "-" has no digit and is no number.
TFixed::TParseResult TFixed::ParseChecked(QStringView text, TFixed* value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    i128 intPart = 0;
    i128 fracRaw = 0;   // first four decimals
    int fracDigits = 0;
    bool roundUp = false;
    bool seenPoint = false;
    bool tooLarge = false;   // the rest is still read: only digits make it a number
    int digits = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (seenPoint) return TParseResult::NotNumber;
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9') return TParseResult::NotNumber;
        const int d = c.unicode() - u'0';
        ++digits;
        if (!seenPoint) {
            if (tooLarge) continue;
            intPart = intPart * 10 + d;
            // Accumulation stops once the integer part is clearly past the range, so a long digit
            // string cannot overflow; the exact limit is checked on raw below.
            if (intPart > i128(std::numeric_limits<qint64>::max()) / kFactor + 1) tooLarge = true;
        } else if (fracDigits < kScale) {
            fracRaw = fracRaw * 10 + d;
            ++fracDigits;
        } else if (fracDigits == kScale) {
            roundUp = d >= 5;   // only the fifth decimal decides
            ++fracDigits;
        }
    }
    if (digits == 0) return TParseResult::NotNumber;
    if (tooLarge) return TParseResult::OutOfRange;
    while (fracDigits < kScale) {
        fracRaw *= 10;
        ++fracDigits;
    }
    i128 raw = intPart * kFactor + fracRaw + (roundUp ? 1 : 0);
    if (negative) raw = -raw;
    if (raw > i128(std::numeric_limits<qint64>::max()) || raw < -i128(std::numeric_limits<qint64>::max()))
        return TParseResult::OutOfRange;
    if (value) *value = TFixed(qint64(raw));
    return TParseResult::Ok;
}

std::optional<TFixed> TFixed::Parse(QStringView text)
{
    TFixed v;
    if (ParseChecked(text, &v) != TParseResult::Ok) return std::nullopt;
    return v;
}

TFixed TFixed::ParseOr(QStringView text, TFixed fallback)
{
    const auto v = Parse(text);
    return v ? *v : fallback;
}

TFixed TFixed::Abs() const
{
    return fRaw < 0 ? -*this : *this;
}

TFixed TFixed::Round(int decimals) const
{
    if (decimals >= kScale) return *this;
    if (decimals < 0) decimals = 0;
    // For 2.6789 to 2 decimals, unit is 100 and raw 26789 / 100 rounds to 268, which scales back
    // to 26800, that is 2.68.
    const i128 unit = kPow10[kScale - decimals];
    return TFixed(CheckedRange(DivRound(fRaw, unit) * unit));
}

QString TFixed::ToString(int decimals) const
{
    decimals = qBound(0, decimals, kScale);
    const i128 raw = Round(decimals).fRaw;
    // Digits come from the magnitude of the rounded raw, so -0.00004 at 2 decimals rounds to zero
    // and gets no minus sign; -0.01 gives whole 0 and frac 1, padded to "01".
    const i128 a = raw < 0 ? -raw : raw;
    const qint64 whole = qint64(a / kFactor);
    QString s = QString::number(whole);
    if (decimals > 0) {
        const qint64 frac = qint64(a % kFactor) / kPow10[kScale - decimals];
        s += u'.' + QString::number(frac).rightJustified(decimals, u'0');
    }
    return raw < 0 ? u'-' + s : s;
}

QString TFixed::ToSql() const
{
    // ToString(4) always holds a point, so trimming zeros can only remove decimals: "2.5000"
    // becomes "2.5" and "10.0000" becomes "10".
    QString s = ToString(kScale);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s;
}

TFixed TFixed::operator-() const
{
    return TFixed(CheckedRange(-i128(fRaw)));
}

TFixed& TFixed::operator+=(TFixed o)
{
    fRaw = CheckedRange(i128(fRaw) + o.fRaw);
    return *this;
}

TFixed& TFixed::operator-=(TFixed o)
{
    fRaw = CheckedRange(i128(fRaw) - o.fRaw);
    return *this;
}

TFixed operator*(TFixed a, TFixed b)
{
    return TFixed(CheckedRange(DivRound(i128(a.fRaw) * b.fRaw, TFixed::kFactor)));
}

TFixed TFixed::MulDiv(TFixed a, TFixed b, TFixed c)
{
    if (c.fRaw == 0) throw std::domain_error("除数不能为零");
    return TFixed(CheckedRange(DivRound(i128(a.fRaw) * b.fRaw, c.fRaw)));
}

TFixed TFixed::Div(TFixed a, TFixed b)
{
    if (b.fRaw == 0) throw std::domain_error("除数不能为零");
    // The dividend is scaled up before dividing: 1 / 3 is 100000000 / 30000, rounded to 3333, that
    // is 0.3333.
    return TFixed(CheckedRange(DivRound(i128(a.fRaw) * kFactor, b.fRaw)));
}
