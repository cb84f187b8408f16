/*
 * Converts report values between kinds for the expression evaluator, and formats numbers and dates
 * for display in text objects.
 */
#include "report/BaoBiaoZhi.h"

TReportValue TReportValue::FromDate(const QDate& v)
{
    TReportValue r;
    // An invalid date gives a Null value. A valid one is stored at midnight, so Date and DateTime
    // values compare by Time.
    if (!v.isValid())
        return r;
    r.Kind = TKind::Date;
    r.Time = QDateTime(v, QTime(0, 0));
    return r;
}

TReportValue TReportValue::FromDateTime(const QDateTime& v)
{
    TReportValue r;
    if (!v.isValid())
        return r;
    r.Kind = TKind::DateTime;
    r.Time = v;
    return r;
}

TFixed TReportValue::ToNumber() const
{
    switch (Kind) {
    case TKind::Number: return Number;
    // The text is trimmed before parsing; a text that does not parse counts as 0.
    case TKind::Text: return TFixed::ParseOr(QStringView(Text).trimmed(), TFixed());
    case TKind::Bool: return TFixed::FromInt(Bool ? 1 : 0);
    default: return TFixed();
    }
}

bool TReportValue::ToBool() const
{
    switch (Kind) {
    case TKind::Bool: return Bool;
    case TKind::Number: return !Number.IsZero();
    // Only an empty text, "0" and "false" in any case count as false; every other text is true.
    case TKind::Text: return !Text.isEmpty() && Text != QLatin1String("0") && Text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    case TKind::Date:
    case TKind::DateTime: return true;
    default: return false;
    }
}

QString TReportValue::ToText() const
{
    switch (Kind) {
    case TKind::Number: return Number.ToSql();
    case TKind::Text: return Text;
    case TKind::Bool: return Bool ? QStringLiteral("是") : QStringLiteral("否");
    case TKind::Date: return Time.date().toString(QStringLiteral("yyyy-MM-dd"));
    case TKind::DateTime: return Time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default: return QString();
    }
}

QString FormatReportNumber(TFixed v, int decimals, bool grouping)
{
    // The number of decimals is clamped to 0..kScale before formatting.
    QString s = v.ToString(qBound(0, decimals, TFixed::kScale));
    if (!grouping)
        return s;
    const int sign = s.startsWith(u'-') ? 1 : 0;
    int end = int(s.indexOf(u'.'));
    if (end < 0)
        end = int(s.size());
    // Commas go every three digits left of the point and never before the sign. Example:
    // "-1234567.50" has its point at 8, so commas go in at 5 and 2, giving "-1,234,567.50".
    for (int i = end - 3; i > sign; i -= 3)
        s.insert(i, u',');
    return s;
}

// A format applies only to a value of its own kind; any other value falls back to ToText.
QString FormatReportValue(const TReportValue& v, const TValueFormat& format)
{
    switch (format.Kind) {
    case TValueFormat::TKind::Number:
        if (v.Kind == TReportValue::TKind::Number)
            return FormatReportNumber(v.Number, format.Decimals, format.Grouping);
        break;
    case TValueFormat::TKind::Date:
        if (v.Kind == TReportValue::TKind::Date || v.Kind == TReportValue::TKind::DateTime)
            return v.Time.toString(format.Pattern.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format.Pattern);
        break;
    default: break;
    }
    return v.ToText();
}
