// TFixed: exact decimal for money, prices and quantities (64-bit integer x 10^4).
#pragma once
#include <QString>
#include <QStringView>
#include <QMetaType>
#include <QtGlobal>
#include <optional>

class TFixed {
public:
    static constexpr int kScale = 4;
    static constexpr qint64 kFactor = 10000;

    constexpr TFixed() = default;
    static constexpr TFixed FromRaw(qint64 raw) { return TFixed(raw); }
    static TFixed FromInt(qint64 value);

    // Strict parse of operator or database text: optional sign, digits, at most one '.'.
    // More than four decimals are rounded half away from zero; anything else is no number.
    static std::optional<TFixed> Parse(QStringView text);
    static TFixed ParseOr(QStringView text, TFixed fallback);
    // The same, telling a number beyond the range (more than 922337203685477.5807 either way)
    // apart from text that is no number; `value` is set only for Ok.
    enum class TParseResult { Ok, NotNumber, OutOfRange };
    static TParseResult ParseChecked(QStringView text, TFixed* value);

    constexpr qint64 Raw() const { return fRaw; }
    constexpr bool IsZero() const { return fRaw == 0; }
    constexpr int Sign() const { return fRaw > 0 ? 1 : (fRaw < 0 ? -1 : 0); }
    TFixed Abs() const;

    // Half away from zero (四舍五入) to 0..4 decimals.
    TFixed Round(int decimals) const;
    // Rounded to `decimals` and written with exactly that many decimals ("2.68", "-0.01", "5").
    QString ToString(int decimals) const;
    // Plain decimal for SQL: C locale, '.' separator, no grouping, no trailing zeros.
    QString ToSql() const;
    // For charts and other display-only uses; never for sums or comparisons.
    double ToDouble() const { return double(fRaw) / double(kFactor); }

    TFixed operator-() const;
    TFixed& operator+=(TFixed o);
    TFixed& operator-=(TFixed o);
    friend TFixed operator+(TFixed a, TFixed b) { return a += b; }
    friend TFixed operator-(TFixed a, TFixed b) { return a -= b; }
    // Product rounded half away from zero to four decimals.
    friend TFixed operator*(TFixed a, TFixed b);
    // Quotient rounded half away from zero to four decimals; division by zero throws.
    static TFixed Div(TFixed a, TFixed b);
    // a × b ÷ c from the exact product, rounded half away from zero once; division by zero throws.
    static TFixed MulDiv(TFixed a, TFixed b, TFixed c);

    friend constexpr bool operator==(TFixed a, TFixed b) { return a.fRaw == b.fRaw; }
    friend constexpr bool operator!=(TFixed a, TFixed b) { return a.fRaw != b.fRaw; }
    friend constexpr bool operator<(TFixed a, TFixed b) { return a.fRaw < b.fRaw; }
    friend constexpr bool operator<=(TFixed a, TFixed b) { return a.fRaw <= b.fRaw; }
    friend constexpr bool operator>(TFixed a, TFixed b) { return a.fRaw > b.fRaw; }
    friend constexpr bool operator>=(TFixed a, TFixed b) { return a.fRaw >= b.fRaw; }

private:
    constexpr explicit TFixed(qint64 raw) : fRaw(raw) {}
    qint64 fRaw = 0;
};

Q_DECLARE_METATYPE(TFixed)
