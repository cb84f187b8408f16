// TReportValue: one value in a report expression (numbers are exact fixed-point).
#pragma once
#include "core/Fixed.h"

#include <QDateTime>
#include <QString>

struct TReportValue {
    enum class TKind : quint8 { Null, Number, Text, Bool, Date, DateTime };
    TKind Kind = TKind::Null;
    TFixed Number;
    QString Text;
    bool Bool = false;
    QDateTime Time;   // Date uses the date part only

    static TReportValue FromNumber(TFixed v) { TReportValue r; r.Kind = TKind::Number; r.Number = v; return r; }
    static TReportValue FromInt(qint64 v) { return FromNumber(TFixed::FromInt(v)); }
    static TReportValue FromText(const QString& v) { TReportValue r; r.Kind = TKind::Text; r.Text = v; return r; }
    static TReportValue FromBool(bool v) { TReportValue r; r.Kind = TKind::Bool; r.Bool = v; return r; }
    static TReportValue FromDate(const QDate& v);
    static TReportValue FromDateTime(const QDateTime& v);

    bool IsNull() const { return Kind == TKind::Null; }
    bool IsNumber() const { return Kind == TKind::Number; }
    // Numbers as themselves, texts parsed strictly, booleans 1/0, anything else 0.
    TFixed ToNumber() const;
    bool ToBool() const;
    // Plain text: numbers without trailing zeros, dates "yyyy-MM-dd", booleans "是"/"否".
    QString ToText() const;
};

// Display format of numbers and dates in a text object.
struct TValueFormat {
    enum class TKind : quint8 { None, Number, Date };
    TKind Kind = TKind::None;
    int Decimals = 2;          // Number: 0..4
    bool Grouping = false;     // Number: "1,234.50"
    QString Pattern;           // Date: Qt date-time pattern, "yyyy-MM-dd" when empty

    bool operator==(const TValueFormat& o) const
    {
        return Kind == o.Kind && Decimals == o.Decimals && Grouping == o.Grouping && Pattern == o.Pattern;
    }
};

// "12345.6" with 2 decimals and grouping gives "12,345.60" (half away from zero).
QString FormatReportNumber(TFixed v, int decimals, bool grouping);
QString FormatReportValue(const TReportValue& v, const TValueFormat& format);
