// TClientDataSet: rows in memory, cursor, editing, sort, filter, sums and the data packet.
//
// Data packet layout (XML text; no declaration, one element a line):
//
//   <DATAPACKET Version="1">
//   <METADATA>
//   <FIELDS>
//   <FIELD attrname="商品名称" fieldtype="string" WIDTH="40"/>    one per field, in field order;
//   <FIELD attrname="JE" fieldtype="fixed"/>                     WIDTH only when the size is not 0
//   </FIELDS>
//   </METADATA>
//   <ROWDATA>
//   <ROW f0="螺丝 M6" f1="12345.6789"/>
//   <ROW f1="-0.0001"/>
//   </ROWDATA>
//   </DATAPACKET>
//
// - Attribute fN of a ROW holds field N (0-based position). Field names appear only as the
//   attrname value, so Chinese names or names with blanks and punctuation are safe.
// - An absent attribute is NULL; f0="" is an empty string.
// - A string or memo holding characters XML cannot carry (control characters other than tab,
//   CR, LF; lone surrogates) is written as uN instead: base64 of its UTF-16LE code units.
// - fieldtype: string integer fixed float date time datetime boolean blob memo.
// - Value text: integer decimal; fixed TFixed::ToSql() (exact: "99999999999999.9999");
//   float shortest round-trip text (float columns only hold DOUBLE PRECISION values);
//   date yyyy-MM-dd; datetime yyyy-MM-ddThh:mm:ss.zzz (wall clock, read back as local time);
//   time hh:mm:ss.zzz; boolean 1/0; blob base64.
// - Quotes, ampersands, newlines, tabs and edge blanks come back unchanged: the writer escapes
//   them as entities or character references.
// - XmlData() writes the visible rows only (a filtered set gives the rows passing the filter),
//   in sort order.
// Reading is strict: bad XML, unknown elements inside DATAPACKET/FIELDS/ROWDATA, unknown field
// types, duplicate field names, a position past the last field or a value that does not parse
// for its type all throw EAppError("数据包格式错误").
#include "data/ClientDataSet.h"

#include "core/AppError.h"
#include "core/PinYin.h"

#include <QTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace {

// Every read failure in ReadPacket ends here, whatever went wrong, so callers see one message for
// any malformed packet.
[[noreturn]] void PacketError()
{
    throw EAppError(QStringLiteral("数据包格式错误"));
}

// Raised by the name look-ups FieldByName, Locate, SortBy and Sum. FindField returns an empty
// TField instead.
[[noreturn]] void NoField(const QString& name)
{
    throw EAppError(QStringLiteral("字段不存在：") + name);
}

// Stored values always hold exactly the type of their field (or are invalid = NULL).
template <class T>
const T& Ref(const QVariant& v)
{
    // Callers must ask for exactly the type the cell stores: constData is cast without conversion,
    // and only debug builds assert it. ConvertToFieldType and FromPacketText are what put cells
    // into that type.
    Q_ASSERT(v.metaType() == QMetaType::fromType<T>());
    return *static_cast<const T*>(v.constData());
}

bool IsNullValue(const QVariant& v)
{
    // Both kinds of NULL are mapped to an invalid QVariant by ConvertToFieldType, so a stored NULL
    // cell is always an invalid QVariant.
    return !v.isValid() || v.isNull();   // Qt 6: a typed SQL NULL is valid but isNull()
}

bool IsIntegerType(int id)
{
    // Bool is not listed, so callers that accept it test QMetaType::Bool on their own.
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsFixed(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<TFixed>();
}

QString DoubleText(double d)
{
    // Shortest text that reads back to the same double: 0.1 gives "0.1", not its full binary
    // expansion.
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// A double becomes a decimal through its value rounded to four places (never its
// shortest text): doubles only come from DOUBLE PRECISION columns.
std::optional<TFixed> FixedFromDouble(double d)
{
    // Non-finite values give no decimal. Otherwise the value is printed with kScale places and
    // parsed again, e.g. 1.23456 becomes "1.2346".
    if (!qIsFinite(d)) return std::nullopt;
    return TFixed::Parse(QString::number(d, 'f', TFixed::kScale));
}

std::optional<qint64> IntFromText(QStringView s)
{
    // Plain integer text first. Then a decimal whose fraction is zero: "5.0000" has Raw()
    // divisible by kFactor and gives 5, while "5.5" gives nullopt.
    s = s.trimmed();
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    if (ok) return n;
    const auto f = TFixed::Parse(s);    // "5.0000" from a NUMERIC(x,0) column
    if (f && f->Raw() % TFixed::kFactor == 0) return f->Raw() / TFixed::kFactor;
    return std::nullopt;
}

std::optional<qint64> ToInt(const QVariant& v)
{
    // Unsigned values above the qint64 maximum are rejected rather than wrapped. Bool gives 1 or
    // 0. A decimal or double with a fraction gives nullopt, so callers can fall back to rounding.
    const int id = v.metaType().id();
    if (id == QMetaType::ULongLong || id == QMetaType::ULong || id == QMetaType::UInt) {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(u);
    }
    if (IsIntegerType(id)) return v.toLongLong();
    if (id == QMetaType::Bool) return v.toBool() ? 1 : 0;
    if (IsFixed(v)) {
        const TFixed f = Ref<TFixed>(v);
        if (f.Raw() % TFixed::kFactor != 0) return std::nullopt;
        return f.Raw() / TFixed::kFactor;
    }
    if (id == QMetaType::Double || id == QMetaType::Float) {
        const double d = v.toDouble();
        // Doubles must be whole and within ±9.0e18, which stays inside the qint64 range, so the
        // cast below is defined.
        if (!qIsFinite(d) || d != std::floor(d) || std::abs(d) > 9.0e18) return std::nullopt;
        return qint64(d);
    }
    if (id == QMetaType::QString) return IntFromText(Ref<QString>(v));
    if (id == QMetaType::QByteArray) return IntFromText(QString::fromLatin1(Ref<QByteArray>(v)));
    return std::nullopt;
}

// Integers and bools go through ToInt and TFixed::FromInt; an out-of-range FromInt throws, and the
// catch turns that into nullopt. Doubles are rounded to four places. Text is trimmed and parsed;
// byte arrays are read as Latin-1.
std::optional<TFixed> ToFixed(const QVariant& v)
{
    if (IsFixed(v)) return Ref<TFixed>(v);
    const int id = v.metaType().id();
    try {
        if (IsIntegerType(id) || id == QMetaType::Bool) {
            const auto n = ToInt(v);
            if (!n) return std::nullopt;
            return TFixed::FromInt(*n);
        }
    } catch (const std::exception&) {
        return std::nullopt;   // out of range
    }
    if (id == QMetaType::Double || id == QMetaType::Float) return FixedFromDouble(v.toDouble());
    if (id == QMetaType::QString) return TFixed::Parse(QStringView(Ref<QString>(v)).trimmed());
    if (id == QMetaType::QByteArray)
        return TFixed::Parse(QString::fromLatin1(Ref<QByteArray>(v)).trimmed());
    return std::nullopt;
}

// Tried in order: ISO date; a longer ISO date-time, keeping its date; then unpadded month and day
// with '-' or '/' separators. The first valid result wins, and an invalid QDate means no form
// matched.
QDate DateFromText(QStringView s)
{
    s = s.trimmed();
    QDate d = QDate::fromString(s, Qt::ISODate);
    if (!d.isValid() && s.size() > 10) d = QDateTime::fromString(s.toString(), Qt::ISODateWithMs).date();
    if (!d.isValid()) d = QDate::fromString(s.toString(), QStringLiteral("yyyy-M-d"));
    if (!d.isValid()) d = QDate::fromString(s.toString(), QStringLiteral("yyyy/M/d"));
    return d;
}

// Takes an ISO date-time with 'T' or blank as the separator. A text holding only a date becomes
// that day at midnight.
QDateTime DateTimeFromText(QStringView s)
{
    s = s.trimmed();
    QDateTime t = QDateTime::fromString(s.toString(), Qt::ISODateWithMs);   // 'T' or blank
    if (!t.isValid()) {
        const QDate d = DateFromText(s);
        if (d.isValid()) t = QDateTime(d, QTime(0, 0));
    }
    return t;
}

// ISO time with milliseconds, then "h:m:s", then "h:m", which leaves the seconds at zero.
QTime TimeFromText(QStringView s)
{
    s = s.trimmed();
    QTime t = QTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid()) t = QTime::fromString(s.toString(), QStringLiteral("h:m:s"));
    if (!t.isValid()) t = QTime::fromString(s.toString(), QStringLiteral("h:m"));
    return t;
}

// The text used when a value becomes a string or memo, and for display. Date-times here use a
// blank and drop milliseconds, unlike PacketText. Bytes are read as UTF-8.
QString AnyText(const QVariant& v)
{
    if (IsFixed(v)) return Ref<TFixed>(v).ToSql();
    switch (v.metaType().id()) {
    case QMetaType::QString: return Ref<QString>(v);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double: case QMetaType::Float: return DoubleText(v.toDouble());
    case QMetaType::QDate: return Ref<QDate>(v).toString(Qt::ISODate);
    case QMetaType::QDateTime: return Ref<QDateTime>(v).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QTime: return Ref<QTime>(v).toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray: return QString::fromUtf8(Ref<QByteArray>(v));
    default: return v.toString();
    }
}

// An invalid value (NULL) sorts before every value, and two NULLs are equal. Both values must
// already hold the field's type, because each case reads them through Ref.
int CompareValues(const QVariant& a, const QVariant& b, TFieldType type)
{
    const bool na = !a.isValid(), nb = !b.isValid();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    const auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo: return ZhongWenBiJiao(Ref<QString>(a), Ref<QString>(b));
    case TFieldType::Integer: return cmp(Ref<qlonglong>(a), Ref<qlonglong>(b));
    case TFieldType::Fixed: return cmp(Ref<TFixed>(a), Ref<TFixed>(b));
    case TFieldType::Float: return cmp(Ref<double>(a), Ref<double>(b));
    case TFieldType::Date: return cmp(Ref<QDate>(a), Ref<QDate>(b));
    case TFieldType::Time: return cmp(Ref<QTime>(a), Ref<QTime>(b));
    case TFieldType::DateTime: {
        const QDateTime& x = Ref<QDateTime>(a);
        const QDateTime& y = Ref<QDateTime>(b);
        // Cells read from a packet are built from a QDate and a QTime, so they are local time and
        // take the fast path below.
        if (x.timeSpec() != Qt::LocalTime || y.timeSpec() != Qt::LocalTime) return cmp(x, y);
        // wall clock: much faster than going through the time zone for every comparison
        const int c = cmp(x.date(), y.date());
        return c != 0 ? c : cmp(x.time(), y.time());
    }
    case TFieldType::Boolean: return cmp(Ref<bool>(a), Ref<bool>(b));
    case TFieldType::Blob: return cmp(Ref<QByteArray>(a), Ref<QByteArray>(b));
    }
    return 0;
}

bool IsTextType(TFieldType t)
{
    return t == TFieldType::String || t == TFieldType::Memo;
}

// ---------------------------------------------------------------- packet text

// Characters an XML 1.0 attribute can hold (a lone surrogate cannot be written).
bool XmlSafe(const QString& s)
{
    // Returns false for controls below 0x20 other than tab, LF and CR, for a surrogate that is not
    // part of a pair, and for U+FFFE and U+FFFF. WritePacket writes such text as uN instead of fN.
    const qsizetype n = s.size();
    const QChar* p = s.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < 0x20) {
            if (c != u'\t' && c != u'\n' && c != u'\r') return false;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A code unit of 0xDC00 or above here is a low surrogate with no high one before it. A
            // good pair skips its low half.
            if (c >= 0xDC00 || i + 1 >= n || !p[i + 1].isLowSurrogate()) return false;
            ++i;
        } else if (c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

// `v` must be valid and hold the field's type. The result is the inverse of FromPacketText for
// that type.
QString PacketText(const QVariant& v, TFieldType type)
{
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo: return Ref<QString>(v);
    case TFieldType::Integer: return QString::number(Ref<qlonglong>(v));
    case TFieldType::Fixed: return Ref<TFixed>(v).ToSql();
    case TFieldType::Float: return DoubleText(Ref<double>(v));
    case TFieldType::Date: return Ref<QDate>(v).toString(Qt::ISODate);
    case TFieldType::Time: return Ref<QTime>(v).toString(Qt::ISODateWithMs);
    case TFieldType::DateTime: {
        const QDateTime& t = Ref<QDateTime>(v);
        // Date and time are joined by hand, so no offset is ever appended; FromPacketText splits
        // the text again at the 'T'.
        return t.date().toString(Qt::ISODate) + u'T' + t.time().toString(Qt::ISODateWithMs);
    }
    case TFieldType::Boolean: return Ref<bool>(v) ? QStringLiteral("1") : QStringLiteral("0");
    case TFieldType::Blob: return QString::fromLatin1(Ref<QByteArray>(v).toBase64());
    }
    return {};
}

// Strict reverse of PacketText; invalid QVariant when the text does not parse.
QVariant FromPacketText(QStringView s, TFieldType type)
{
    // Each case accepts only what PacketText writes; an invalid result makes ReadPacket throw. For
    // string and memo, an empty attribute stays a valid empty string, not NULL.
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo: return s.toString();
    case TFieldType::Integer: {
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case TFieldType::Fixed: {
        const auto f = TFixed::Parse(s);
        return f ? QVariant::fromValue(*f) : QVariant();
    }
    case TFieldType::Float: {
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case TFieldType::Date: {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case TFieldType::Time: {
        const QTime t = QTime::fromString(s, Qt::ISODateWithMs);
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case TFieldType::DateTime: {
        // A blank-separated date-time, which DateTimeFromText would accept, fails here.
        const qsizetype tPos = s.indexOf(u'T');
        if (tPos < 0) return {};
        const QDate d = QDate::fromString(s.left(tPos), Qt::ISODate);
        const QTime t = QTime::fromString(s.mid(tPos + 1), Qt::ISODateWithMs);
        if (!d.isValid() || !t.isValid()) return {};
        return QDateTime(d, t);
    }
    case TFieldType::Boolean:
        // Only "1" and "0"; "true" is refused.
        if (s == u"1") return true;
        if (s == u"0") return false;
        return {};
    case TFieldType::Blob: {
        // AbortOnBase64DecodingErrors makes bad characters fail the decode instead of being
        // skipped. Characters outside Latin-1 become '?' in toLatin1, which is not base64, so they
        // fail too.
        auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return r ? QVariant(r.decoded) : QVariant();
    }
    }
    return {};
}

// Each code unit is written low byte first, then high byte: U+0001 becomes bytes 01 00, or "AQA=".
// Lone surrogates pass through unchanged, which is why this form can carry them.
QString Utf16Base64(const QString& s)
{
    QByteArray b(s.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        b[2 * i] = char(c & 0xFF);
        b[2 * i + 1] = char(c >> 8);
    }
    return QString::fromLatin1(b.toBase64());
}

// An odd byte count cannot be whole code units, so it is rejected. Pairs are joined low byte
// first, mirroring Utf16Base64.
std::optional<QString> FromUtf16Base64(QStringView s)
{
    auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.size() % 2 != 0) return std::nullopt;
    const QByteArray& b = r.decoded;
    QString out(b.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(char16_t(uchar(b[2 * i]) | (uchar(b[2 * i + 1]) << 8)));
    return out;
}

// `rowAt(i)` gives row i; `convert` converts each value first (rows built in code).
template <class RowAt>
QString WritePacket(const QVector<TFieldDef>& fields, int rowCount, RowAt rowAt, bool convert)
{
    QString out;
    QXmlStreamWriter w(&out);
    // Auto formatting with a zero indent puts each element on a line of its own, as the packet
    // layout above shows.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(0);
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (const TFieldDef& f : fields) {
        // Attributes written next belong to the empty FIELD element just opened.
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), f.Name);
        w.writeAttribute(QStringLiteral("fieldtype"), FieldTypeName(f.Type));
        if (f.Size != 0) w.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.Size));
    }
    // Closes FIELDS, then METADATA.
    w.writeEndElement();
    w.writeEndElement();

    const int nf = fields.size();
    // Attribute names are built once per field, not once per cell.
    QStringList plainNames, utf16Names;
    for (int j = 0; j < nf; ++j) {
        plainNames << QString(u'f' + QString::number(j));
        utf16Names << QString(u'u' + QString::number(j));
    }
    const QString rowTag = QStringLiteral("ROW");
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (int r = 0; r < rowCount; ++r) {
        const QVector<QVariant>& row = rowAt(r);
        w.writeEmptyElement(rowTag);
        const int n = qMin(nf, int(row.size()));
        for (int j = 0; j < n; ++j) {
            const TFieldType type = fields[j].Type;
            const QVariant v = convert ? ConvertToFieldType(row[j], type) : row[j];
            // A NULL, or a cell that did not convert, is left out, so it reads back as NULL.
            if (!v.isValid()) continue;
            if (IsTextType(type) && !XmlSafe(Ref<QString>(v)))
                w.writeAttribute(utf16Names[j], Utf16Base64(Ref<QString>(v)));
            else
                w.writeAttribute(plainNames[j], PacketText(v, type));
        }
    }
    // Closes ROWDATA, then DATAPACKET.
    w.writeEndElement();
    w.writeEndElement();
    return out;
}

// Fields and rows as read. Each row has exactly Fields.size() cells, NULL where the packet had no
// attribute.
struct TPacket {
    QVector<TFieldDef> Fields;
    QVector<QVector<QVariant>> Rows;
};

// "f12" -> 12 (plain), "u3" -> 3 (UTF-16 base64); -1 for any other attribute name.
int AttrPosition(QStringView name, bool* utf16)
{
    // At most six digits, so n stays far below the int limit. Leading zeros are accepted ("f01" is
    // field 1). A bare "f" or "u" is rejected.
    if (name.size() < 2 || name.size() > 7) return -1;
    if (name[0] == u'f') *utf16 = false;
    else if (name[0] == u'u') *utf16 = true;
    else return -1;
    int n = 0;
    for (qsizetype i = 1; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The root must be DATAPACKET with Version="1". METADATA must contain exactly one FIELDS, and
// every ROWDATA must come after it; several ROWDATA elements add their rows in turn. Any other
// child of DATAPACKET throws.
TPacket ReadPacket(const QString& xml)
{
    TPacket p;
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement() || r.name() != u"DATAPACKET") PacketError();
    if (r.attributes().value(QLatin1String("Version")) != u"1") PacketError();
    bool haveFields = false;
    while (r.readNextStartElement()) {
        if (r.name() == u"METADATA") {
            while (r.readNextStartElement()) {
                if (r.name() != u"FIELDS") {
                    r.skipCurrentElement();   // room for later additions
                    continue;
                }
                if (haveFields) PacketError();
                haveFields = true;
                while (r.readNextStartElement()) {
                    // Unlike METADATA, FIELDS may hold nothing but FIELD elements.
                    if (r.name() != u"FIELD") PacketError();
                    const QXmlStreamAttributes a = r.attributes();
                    TFieldDef f;
                    f.Name = a.value(QLatin1String("attrname")).toString();
                    bool ok = false;
                    f.Type = FieldTypeFromName(a.value(QLatin1String("fieldtype")).toString(), &ok);
                    if (!ok || f.Name.isEmpty()) PacketError();
                    // WIDTH is optional: without it, Size keeps TFieldDef's default. A negative or
                    // non-numeric width throws.
                    if (a.hasAttribute(QLatin1String("WIDTH"))) {
                        f.Size = a.value(QLatin1String("WIDTH")).toInt(&ok);
                        if (!ok || f.Size < 0) PacketError();
                    }
                    // Names are compared without case, as Impl::Field looks them up, so every
                    // field can be reached by name.
                    for (const TFieldDef& g : std::as_const(p.Fields))
                        if (g.Name.compare(f.Name, Qt::CaseInsensitive) == 0) PacketError();
                    p.Fields << f;
                    // Moves past the FIELD element's end, along with anything inside it.
                    r.skipCurrentElement();
                }
            }
        } else if (r.name() == u"ROWDATA") {
            if (!haveFields) PacketError();
            const int nf = p.Fields.size();
            while (r.readNextStartElement()) {
                if (r.name() != u"ROW") PacketError();
                QVector<QVariant> row(nf);
                const QXmlStreamAttributes attrs = r.attributes();
                for (const QXmlStreamAttribute& a : attrs) {
                    bool utf16 = false;
                    const int j = AttrPosition(a.name(), &utf16);
                    // Attributes that are not fN or uN are ignored. When both fN and uN appear,
                    // the later one in attribute order wins.
                    if (j < 0) continue;
                    if (j >= nf) PacketError();
                    const TFieldType type = p.Fields[j].Type;
                    if (utf16) {
                        // The UTF-16 form exists only for string and memo fields.
                        if (!IsTextType(type)) PacketError();
                        auto s = FromUtf16Base64(a.value());
                        if (!s) PacketError();
                        row[j] = *s;
                    } else {
                        row[j] = FromPacketText(a.value(), type);
                        if (!row[j].isValid()) PacketError();
                    }
                }
                p.Rows << std::move(row);
                r.skipCurrentElement();
            }
        } else {
            PacketError();
        }
    }
    while (!r.atEnd()) r.readNext();
    // A packet with no FIELDS throws even when it has no rows.
    if (r.hasError() || !haveFields) PacketError();
    return p;
}

} // namespace

// ---------------------------------------------------------------- conversions

QVariant ConvertToFieldType(const QVariant& v, TFieldType type)
{
    // NULL in gives NULL out, and a value that cannot take the type also gives an invalid
    // QVariant. Cells stored by SetCellValue, TField::SetValue, SetData and AppendData pass
    // through here, which keeps the invariant Ref depends on.
    if (IsNullValue(v)) return {};
    const int id = v.metaType().id();
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo:
        return AnyText(v);
    case TFieldType::Integer: {
        const auto n = ToInt(v);
        return n ? QVariant(qlonglong(*n)) : QVariant();
    }
    case TFieldType::Fixed: {
        const auto f = ToFixed(v);
        return f ? QVariant::fromValue(*f) : QVariant();
    }
    case TFieldType::Float: {
        // Text is parsed in the C locale, so "1,5" fails and gives NULL. Fixed values convert
        // directly.
        if (IsFixed(v)) return Ref<TFixed>(v).ToDouble();
        if (id == QMetaType::QString || id == QMetaType::QByteArray) {
            bool ok = false;
            const double d = v.toString().trimmed().toDouble(&ok);   // C locale
            return ok ? QVariant(d) : QVariant();
        }
        if (IsIntegerType(id) || id == QMetaType::Double || id == QMetaType::Float || id == QMetaType::Bool)
            return v.toDouble();
        return {};
    }
    case TFieldType::Date: {
        QDate d;
        // A date-time loses its time. Numbers and other types give NULL.
        if (id == QMetaType::QDate) d = Ref<QDate>(v);
        else if (id == QMetaType::QDateTime) d = Ref<QDateTime>(v).date();
        else if (id == QMetaType::QString) d = DateFromText(Ref<QString>(v));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case TFieldType::DateTime: {
        QDateTime t;
        if (id == QMetaType::QDateTime) t = Ref<QDateTime>(v);
        else if (id == QMetaType::QDate && Ref<QDate>(v).isValid()) t = QDateTime(Ref<QDate>(v), QTime(0, 0));
        else if (id == QMetaType::QString) t = DateTimeFromText(Ref<QString>(v));
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case TFieldType::Time: {
        QTime t;
        if (id == QMetaType::QTime) t = Ref<QTime>(v);
        else if (id == QMetaType::QDateTime) t = Ref<QDateTime>(v).time();
        else if (id == QMetaType::QString) t = TimeFromText(Ref<QString>(v));
        return t.isValid() ? QVariant(t) : QVariant();
    }
    case TFieldType::Boolean: {
        // Accepts "true"/"false" in any case, and any non-zero decimal. Everything else goes
        // through ToInt: "2" gives true, "yes" gives NULL.
        if (id == QMetaType::Bool) return v.toBool();
        if (id == QMetaType::QString) {
            const QString s = Ref<QString>(v).trimmed();
            if (s.compare(u"true", Qt::CaseInsensitive) == 0) return true;
            if (s.compare(u"false", Qt::CaseInsensitive) == 0) return false;
        }
        if (IsFixed(v)) return !Ref<TFixed>(v).IsZero();
        const auto n = ToInt(v);
        return n ? QVariant(*n != 0) : QVariant();
    }
    case TFieldType::Blob:
        // Text becomes its UTF-8 bytes. Other types give NULL.
        if (id == QMetaType::QByteArray) return v;
        if (id == QMetaType::QString) return Ref<QString>(v).toUtf8();
        return {};
    }
    return {};
}

// NULL gives an empty string. Otherwise the text is AnyText of the stored value.
QString FieldValueText(const QVariant& v, TFieldType type)
{
    Q_UNUSED(type)   // stored values carry their type
    return v.isValid() ? AnyText(v) : QString();
}

// These names are the packet's fieldtype values; FieldTypeFromName inverts them without regard to
// case.
QString FieldTypeName(TFieldType t)
{
    switch (t) {
    case TFieldType::String: return QStringLiteral("string");
    case TFieldType::Integer: return QStringLiteral("integer");
    case TFieldType::Fixed: return QStringLiteral("fixed");
    case TFieldType::Float: return QStringLiteral("float");
    case TFieldType::Date: return QStringLiteral("date");
    case TFieldType::Time: return QStringLiteral("time");
    case TFieldType::DateTime: return QStringLiteral("datetime");
    case TFieldType::Boolean: return QStringLiteral("boolean");
    case TFieldType::Blob: return QStringLiteral("blob");
    case TFieldType::Memo: return QStringLiteral("memo");
    }
    return {};
}

// An unknown name returns String with *ok false; `ok` may be null.
TFieldType FieldTypeFromName(const QString& name, bool* ok)
{
    static const TFieldType all[] = {TFieldType::String, TFieldType::Integer, TFieldType::Fixed,
        TFieldType::Float, TFieldType::Date, TFieldType::Time, TFieldType::DateTime,
        TFieldType::Boolean, TFieldType::Blob, TFieldType::Memo};
    for (TFieldType t : all) {
        if (FieldTypeName(t).compare(name, Qt::CaseInsensitive) == 0) {
            if (ok) *ok = true;
            return t;
        }
    }
    if (ok) *ok = false;
    return TFieldType::String;
}

// ---------------------------------------------------------------- data set state

struct TClientDataSet::Impl {
    QVector<TFieldDef> Fields;
    QVector<QVector<QVariant>> Rows;    // all rows, in sort order (sorting moves them)

    TFilter Filter;
    QVector<int> Visible;               // with a filter: indices into Rows, ascending
    // While Accepted runs, Mapped() is false, so the filter's row index and CellValue both address
    // Rows directly.
    int Evaluating = 0;                 // inside the filter every row counts as visible

    QStringList SortNames;
    QList<bool> SortDesc;
    // Field indices of SortNames, one for one.
    QVector<int> SortIdx;

    int Cur = -1;                       // visible position; -1 when empty
    bool AtEof = true;
    bool AtBof = true;

    TDataSetState State = TDataSetState::Browse;
    bool Modified = false;
    QVector<QVariant> Saved;            // the row before Edit
    // Where the cursor goes back when an inserted row is cancelled.
    int CurBeforeInsert = -1;

    bool Mapped() const { return Filter && Evaluating == 0; }
    int Count() const { return Mapped() ? int(Visible.size()) : int(Rows.size()); }
    // Visible position to index in Rows; `v` must be in range.
    int Phys(int v) const { return Mapped() ? Visible[v] : v; }
    bool IsEditing() const { return State != TDataSetState::Browse; }
    // Linear search without regard to case; -1 when no field has that name.
    int Field(const QString& name) const
    {
        for (int i = 0; i < Fields.size(); ++i)
            if (Fields[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    // Accepted rows among [from, to) of Rows.
    QVector<int> Accepted(const TClientDataSet& ds, int from, int to)
    {
        // The count goes back down on return or on a throw from the filter, so Mapped() is always
        // restored.
        struct TGuard {
            int& n;
            explicit TGuard(int& c) : n(c) { ++n; }
            ~TGuard() { --n; }
        } guard(Evaluating);
        QVector<int> out;
        for (int i = from; i < to; ++i)
            if (Filter(ds, i)) out << i;
        return out;
    }

    // Reorders Rows by the sort fields, keeping the visible rows and the row at `keepPhys`;
    // returns the new index of that row.
    int Resort(int keepPhys)
    {
        // Sorts a permutation with stable_sort, so rows with equal keys keep their previous order,
        // then moves each row once. Example: Rows [b, a, c] ascending gives order [1, 0, 2] and
        // newIndex [1, 0, 2]; keepPhys 0 (b) returns 1.
        const int n = Rows.size();
        QVector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        const QVector<QVector<QVariant>>& rows = Rows;
        std::stable_sort(order.begin(), order.end(), [this, &rows](int a, int b) {
            const QVector<QVariant>& ra = rows[a];
            const QVector<QVariant>& rb = rows[b];
            for (int k = 0; k < SortIdx.size(); ++k) {
                const int f = SortIdx[k];
                const int c = CompareValues(ra[f], rb[f], Fields[f].Type);
                // A missing descending flag counts as ascending. Descending also moves NULLs from
                // first to last.
                if (c != 0) return SortDesc.value(k) ? c > 0 : c < 0;
            }
            return false;
        });
        QVector<QVector<QVariant>> sorted;
        sorted.reserve(n);
        QVector<int> newIndex(n);
        for (int i = 0; i < n; ++i) {
            sorted << std::move(Rows[order[i]]);
            newIndex[order[i]] = i;
        }
        Rows = std::move(sorted);
        if (Filter) {
            // Visible entries are remapped and re-sorted, so they stay ascending for VisibleOf.
            for (int& v : Visible) v = newIndex[v];
            std::sort(Visible.begin(), Visible.end());
        }
        // -1 or an out-of-range index gives -1.
        return keepPhys >= 0 && keepPhys < n ? newIndex[keepPhys] : -1;
    }

    // Visible position of a row index (-1 when hidden).
    int VisibleOf(int phys) const
    {
        if (phys < 0) return -1;
        if (!Mapped()) return phys;
        // Binary search: this needs Visible to be ascending, which every change to it keeps.
        const auto it = std::lower_bound(Visible.begin(), Visible.end(), phys);
        return it != Visible.end() && *it == phys ? int(it - Visible.begin()) : -1;
    }
};

// The Impl is owned here and deleted in the destructor.
TClientDataSet::TClientDataSet(QObject* parent) : QObject(parent), d(new Impl) {}

TClientDataSet::~TClientDataSet()
{
    delete d;
    d = nullptr;
}

// ---------------------------------------------------------------- structure

void TClientDataSet::SetState(TDataSetState s)
{
    // StateChanged is emitted only on a real change.
    if (d->State == s) return;
    d->State = s;
    Q_EMIT StateChanged();
}

// The sort goes with the fields because its indices would no longer hold; the filter stays.
void TClientDataSet::ClearFields()
{
    d->Fields.clear();
    d->SortNames.clear();
    d->SortDesc.clear();
    d->SortIdx.clear();
    EmptyDataSet();
}

// Duplicates are checked without case. Every existing row, and Saved while editing, gets a NULL
// cell, so each row keeps one cell per field and a later Cancel restores a full row.
void TClientDataSet::AddField(const QString& name, TFieldType type, int size)
{
    if (name.trimmed().isEmpty()) throw EAppError(QStringLiteral("字段名不能为空"));
    if (d->Field(name) >= 0) throw EAppError(QStringLiteral("字段重复：") + name);
    d->Fields << TFieldDef{name, type, size, QString()};
    for (QVector<QVariant>& row : d->Rows) row.append(QVariant());
    if (d->IsEditing()) d->Saved.append(QVariant());
    Q_EMIT StructureChanged();
}

// Only empties the rows; fields, sort and filter stay.
void TClientDataSet::CreateDataSet()
{
    EmptyDataSet();
}

int TClientDataSet::FieldCount() const
{
    return d->Fields.size();
}

const TFieldDef& TClientDataSet::FieldDef(int index) const
{
    // Throws on a bad index instead of returning a default definition.
    if (index < 0 || index >= d->Fields.size())
        throw EAppError(QStringLiteral("字段序号超出范围：") + QString::number(index));
    return d->Fields[index];
}

QVector<TFieldDef> TClientDataSet::FieldDefs() const
{
    return d->Fields;
}

int TClientDataSet::FieldIndex(const QString& name) const
{
    return d->Field(name);
}

QStringList TClientDataSet::FieldNames() const
{
    QStringList out;
    for (const TFieldDef& f : std::as_const(d->Fields)) out << f.Name;
    return out;
}

// An empty TField when the name is unknown; FieldByName throws instead.
TField TClientDataSet::FindField(const QString& name)
{
    const int i = d->Field(name);
    return i >= 0 ? TField(this, i) : TField();
}

TField TClientDataSet::FieldByName(const QString& name)
{
    const int i = d->Field(name);
    if (i < 0) NoField(name);
    return TField(this, i);
}

TField TClientDataSet::Fields(int index)
{
    // FieldDef is called for its throw on a bad index; its result is not used.
    FieldDef(index);   // range check
    return TField(this, index);
}

// ---------------------------------------------------------------- cursor

void TClientDataSet::CheckBrowseMode()
{
    // An inserted row that never got a value is dropped; any other edit is posted. Nothing happens
    // in Browse, because Post returns at once. Cursor moves and the structural calls run this
    // first.
    if (d->State == TDataSetState::Insert && !d->Modified) Cancel();
    else Post();
}

int TClientDataSet::RecordCount() const
{
    return d->Count();
}

int TClientDataSet::RecNo() const
{
    // One-based; 0 when the set is empty.
    return d->Count() == 0 ? 0 : d->Cur + 1;
}

void TClientDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    const int n = d->Count();
    if (n == 0) return;
    // Clamped to the rows there are: with 10 rows, 0 gives row 1 and 25 gives row 10.
    const int cur = qBound(1, recNo, n) - 1;
    d->AtEof = d->AtBof = false;
    if (cur != d->Cur) {
        d->Cur = cur;
        Q_EMIT CurrentChanged(cur);
    }
}

bool TClientDataSet::Eof() const
{
    // An empty set is at both ends, whatever the flags say.
    return d->Count() == 0 || d->AtEof;
}

bool TClientDataSet::Bof() const
{
    return d->Count() == 0 || d->AtBof;
}

void TClientDataSet::First()
{
    CheckBrowseMode();
    const int n = d->Count();
    const int cur = n == 0 ? -1 : 0;
    // Bof is set even though a row is current; Eof only when there are no rows.
    d->AtBof = true;
    d->AtEof = n == 0;
    if (cur != d->Cur) {
        d->Cur = cur;
        Q_EMIT CurrentChanged(cur);
    }
}

void TClientDataSet::Last()
{
    CheckBrowseMode();
    const int n = d->Count();
    const int cur = n - 1;
    d->AtEof = true;
    d->AtBof = n == 0;
    if (cur != d->Cur) {
        d->Cur = cur;
        Q_EMIT CurrentChanged(cur);
    }
}

void TClientDataSet::Next()
{
    CheckBrowseMode();
    const int n = d->Count();
    d->AtBof = false;
    // On the last row the cursor stays where it is, Eof is set and no signal goes out.
    if (d->Cur + 1 < n) {
        d->AtEof = false;
        ++d->Cur;
        Q_EMIT CurrentChanged(d->Cur);
    } else {
        d->AtEof = true;
    }
}

void TClientDataSet::Prior()
{
    CheckBrowseMode();
    d->AtEof = false;
    // On the first row the cursor stays where it is and Bof is set.
    if (d->Cur > 0) {
        d->AtBof = false;
        --d->Cur;
        Q_EMIT CurrentChanged(d->Cur);
    } else {
        d->AtBof = true;
    }
}

// ---------------------------------------------------------------- editing

TDataSetState TClientDataSet::State() const
{
    return d->State;
}

// The new row goes to the end of Rows. With a filter it joins Visible without being tested, so it
// stays visible while being edited; being the highest index, it keeps Visible ascending. Neither
// the sort nor the filter is applied to it on Post.
void TClientDataSet::Append()
{
    CheckBrowseMode();
    if (d->Fields.isEmpty()) throw EAppError(QStringLiteral("数据集没有字段"));
    const int pos = d->Count();
    const int phys = d->Rows.size();
    d->Rows.append(QVector<QVariant>(d->Fields.size()));
    if (d->Filter) d->Visible.append(phys);
    d->CurBeforeInsert = d->Cur;
    d->Cur = pos;
    d->AtEof = d->AtBof = false;
    d->Modified = false;
    SetState(TDataSetState::Insert);
    Q_EMIT RowsInserted(pos, pos);
    Q_EMIT CurrentChanged(pos);
}

// The new row goes before the current one, and an empty set falls back to Append. The cursor keeps
// its visible position, which now holds the new row, and cancelling returns to the same position,
// which then holds the old row again.
void TClientDataSet::Insert()
{
    CheckBrowseMode();
    if (d->Fields.isEmpty()) throw EAppError(QStringLiteral("数据集没有字段"));
    if (d->Count() == 0) {
        Append();
        return;
    }
    const int pos = d->Cur;
    const int phys = d->Phys(pos);
    d->Rows.insert(phys, QVector<QVariant>(d->Fields.size()));
    if (d->Filter) {
        // Indices at or after the new row move up by one; the new index then fits in at `pos`, so
        // Visible stays ascending.
        for (int& v : d->Visible)
            if (v >= phys) ++v;
        d->Visible.insert(pos, phys);
    }
    d->CurBeforeInsert = pos;
    d->AtEof = d->AtBof = false;
    d->Modified = false;
    SetState(TDataSetState::Insert);
    Q_EMIT RowsInserted(pos, pos);
    Q_EMIT CurrentChanged(pos);
}

// Nothing happens while already editing. An empty set turns the Edit into an Append, leaving the
// state at Insert.
void TClientDataSet::Edit()
{
    if (d->IsEditing()) return;
    if (d->Count() == 0) {
        Append();
        return;
    }
    d->Saved = d->Rows[d->Phys(d->Cur)];
    d->Modified = false;
    SetState(TDataSetState::Edit);
}

// The row keeps its position: Post neither re-sorts it nor tests it against the filter.
void TClientDataSet::Post()
{
    if (!d->IsEditing()) return;
    d->Saved.clear();
    d->Modified = false;
    SetState(TDataSetState::Browse);
    Q_EMIT RowChanged(d->Cur);
}

namespace {

// Removes visible row `pos` from Rows (and Visible).
void RemoveVisibleRow(TClientDataSet::TFilter& filter, QVector<int>& visible,
                      QVector<QVector<QVariant>>& rows, int pos, int phys)
{
    // Visible entries above the removed index move down by one, so they keep pointing at the same
    // rows.
    rows.remove(phys);
    if (filter) {
        visible.remove(pos);
        for (int& v : visible)
            if (v > phys) --v;
    }
}

} // namespace

void TClientDataSet::Cancel()
{
    // An edit gets back the copy taken by Edit. An inserted row is removed and the cursor returns
    // to CurBeforeInsert, clamped to the rows that remain; after an Append on an empty set that is
    // -1, which clamps to 0 if rows exist.
    if (d->State == TDataSetState::Edit) {
        d->Rows[d->Phys(d->Cur)] = d->Saved;
        d->Saved.clear();
        d->Modified = false;
        SetState(TDataSetState::Browse);
        Q_EMIT RowChanged(d->Cur);
    } else if (d->State == TDataSetState::Insert) {
        const int pos = d->Cur;
        RemoveVisibleRow(d->Filter, d->Visible, d->Rows, pos, d->Phys(pos));
        d->Modified = false;
        const int n = d->Count();
        d->Cur = n == 0 ? -1 : qBound(0, d->CurBeforeInsert, n - 1);
        d->AtEof = d->AtBof = n == 0;
        SetState(TDataSetState::Browse);
        Q_EMIT RowsRemoved(pos, pos);
        Q_EMIT CurrentChanged(d->Cur);
    }
}

// An inserted row is simply cancelled. An open edit is dropped without restoring Saved, because
// its row is about to go.
void TClientDataSet::Delete()
{
    if (d->State == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (d->Count() == 0) throw EAppError(QStringLiteral("没有可删除的记录"));
    d->Saved.clear();
    d->Modified = false;
    SetState(TDataSetState::Browse);
    const int pos = d->Cur;
    RemoveVisibleRow(d->Filter, d->Visible, d->Rows, pos, d->Phys(pos));
    const int n = d->Count();
    // After the last row goes the cursor sits on the new last row with Eof set, so that
    // "while not Eof: delete or next" loops end.
    d->AtBof = n == 0;
    // With 3 rows, deleting position 2 leaves Cur 1 with Eof set; deleting position 0 leaves Cur 0
    // on the former second row, with Eof clear.
    d->AtEof = pos >= n;
    d->Cur = n == 0 ? -1 : qMin(pos, n - 1);
    Q_EMIT RowsRemoved(pos, pos);
    Q_EMIT CurrentChanged(d->Cur);
}

// Fields, sort and filter stay; only rows and cursor state are reset.
void TClientDataSet::EmptyDataSet()
{
    d->Rows.clear();
    d->Visible.clear();
    d->Saved.clear();
    d->Modified = false;
    d->Cur = -1;
    d->AtEof = d->AtBof = true;
    SetState(TDataSetState::Browse);
    Q_EMIT StructureChanged();
    Q_EMIT CurrentChanged(-1);
}

// Names are separated by ';' and trimmed. Each key is converted to its field's type before the
// search, so text like "12" matches an integer 12. The first matching visible row becomes current;
// with no match the cursor does not move.
bool TClientDataSet::Locate(const QString& keyFields, const QVariantList& keyValues, int options)
{
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    if (names.isEmpty() || names.size() != keyValues.size())
        throw EAppError(QStringLiteral("查找字段与值的个数不符：") + keyFields);
    QVector<int> idx;
    QVariantList keys;
    for (int k = 0; k < names.size(); ++k) {
        const QString name = names[k].trimmed();
        const int f = d->Field(name);
        if (f < 0) NoField(name);
        idx << f;
        const QVariant key = ConvertToFieldType(keyValues[k], d->Fields[f].Type);
        // This return comes before CheckBrowseMode, so an edit in progress stays open.
        if (!key.isValid() && !IsNullValue(keyValues[k])) return false;   // cannot match anything
        keys << key;
    }
    CheckBrowseMode();
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options & loPartialKey;
    const int n = d->Count();
    for (int r = 0; r < n; ++r) {
        const QVector<QVariant>& row = d->Rows[d->Phys(r)];
        bool match = true;
        for (int k = 0; k < idx.size() && match; ++k) {
            const QVariant& cell = row[idx[k]];
            const QVariant& key = keys[k];
            // A NULL key matches only NULL cells.
            if (!key.isValid() || !cell.isValid()) {
                match = key.isValid() == cell.isValid();
            } else if (IsTextType(d->Fields[idx[k]].Type)) {
                const QString& c = Ref<QString>(cell);
                const QString& s = Ref<QString>(key);
                // The options apply only to text fields. With loPartialKey an empty key matches
                // every non-NULL text.
                match = partial ? c.startsWith(s, cs) : c.compare(s, cs) == 0;
            } else {
                match = CompareValues(cell, key, d->Fields[idx[k]].Type) == 0;
            }
        }
        if (match) {
            d->AtEof = d->AtBof = false;
            if (r != d->Cur) {
                d->Cur = r;
                Q_EMIT CurrentChanged(r);
            }
            return true;
        }
    }
    return false;
}

// All names are checked before anything changes. The stored names are the fields' own, which Load
// looks up again after a reload. An empty list clears the sort but leaves the rows in their
// current order.
void TClientDataSet::SortBy(const QStringList& fields, const QList<bool>& descending)
{
    QVector<int> idx;
    QStringList names;
    for (const QString& name : fields) {
        const int f = d->Field(name.trimmed());
        if (f < 0) NoField(name);
        idx << f;
        names << d->Fields[f].Name;
    }
    CheckBrowseMode();
    d->SortIdx = idx;
    d->SortNames = names;
    d->SortDesc.clear();
    // Missing descending flags default to ascending.
    for (int k = 0; k < idx.size(); ++k) d->SortDesc << descending.value(k, false);
    if (idx.isEmpty()) return;   // rows stay as they are
    const int cur = d->Resort(d->Cur >= 0 ? d->Phys(d->Cur) : -1);
    // The cursor's row was visible before the sort and still is, so the cursor stays on that row.
    d->Cur = d->VisibleOf(cur);
    Q_EMIT LayoutChanged();
    Q_EMIT CurrentChanged(d->Cur);
}

QStringList TClientDataSet::SortFields() const
{
    return d->SortNames;
}

QList<bool> TClientDataSet::SortDescending() const
{
    return d->SortDesc;
}

// The current row stays current if it passes; otherwise the cursor moves to the first visible row
// with Bof set. If the filter throws, the set is left unfiltered and the exception passes on.
void TClientDataSet::SetFilter(TFilter accept)
{
    CheckBrowseMode();
    const int curPhys = d->Cur >= 0 ? d->Phys(d->Cur) : -1;
    d->Filter = std::move(accept);
    d->Visible.clear();
    if (d->Filter) {
        try {
            // Every row is tested, including any already hidden by the previous filter.
            d->Visible = d->Accepted(*this, 0, d->Rows.size());
        } catch (...) {
            d->Filter = nullptr;   // a throwing filter leaves the set unfiltered
            d->Cur = d->VisibleOf(curPhys);
            Q_EMIT LayoutChanged();
            throw;
        }
    }
    int cur = d->VisibleOf(curPhys);
    const int n = d->Count();
    if (cur < 0) {
        cur = n == 0 ? -1 : 0;
        d->AtBof = true;
        d->AtEof = n == 0;
    }
    d->Cur = cur;
    Q_EMIT LayoutChanged();
    Q_EMIT CurrentChanged(cur);
}

void TClientDataSet::ClearFilter()
{
    // A null filter leaves Visible empty and Mapped() false, so every row shows and the current
    // row keeps its place.
    SetFilter(nullptr);
}

bool TClientDataSet::Filtered() const
{
    return bool(d->Filter);
}

// Adds only visible rows and skips NULLs. Doubles are rounded to four places first, and a
// non-finite double is skipped. An overflow in TFixed's addition becomes EAppError naming the
// field.
TFixed TClientDataSet::Sum(const QString& field) const
{
    const int f = d->Field(field);
    if (f < 0) NoField(field);
    const TFieldType type = d->Fields[f].Type;
    if (type != TFieldType::Integer && type != TFieldType::Fixed && type != TFieldType::Float)
        throw EAppError(QStringLiteral("字段不是数值：") + field);
    TFixed sum;
    try {
        const int n = d->Count();
        for (int r = 0; r < n; ++r) {
            const QVariant& v = d->Rows[d->Phys(r)][f];
            if (!v.isValid()) continue;
            if (type == TFieldType::Fixed) sum += Ref<TFixed>(v);
            else if (type == TFieldType::Integer) sum += TFixed::FromInt(Ref<qlonglong>(v));
            else if (const auto x = FixedFromDouble(Ref<double>(v))) sum += *x;
        }
    } catch (const std::overflow_error&) {
        throw EAppError(QStringLiteral("合计超出范围：") + field);
    }
    return sum;
}

// ---------------------------------------------------------------- packets

QString TClientDataSet::XmlData() const
{
    // Visible rows only, in their current order. Cells are written as stored, and display formats
    // are not part of the packet.
    return WritePacket(d->Fields, d->Count(),
        [this](int r) -> const QVector<QVariant>& { return d->Rows[d->Phys(r)]; }, false);
}

QString TClientDataSet::MakeXml(const QVector<TFieldDef>& fields, const QVector<QVector<QVariant>>& rows)
{
    // Converts each cell to its field's type first; a cell that cannot convert is written as NULL.
    return WritePacket(fields, rows.size(),
        [&rows](int r) -> const QVector<QVariant>& { return rows[r]; }, true);
}

void TClientDataSet::SetXmlData(const QString& xml)
{
    // The whole packet is parsed before Load, so a bad packet throws and leaves the set as it was.
    TPacket p = ReadPacket(xml);
    Load(std::move(p.Fields), std::move(p.Rows));
}

void TClientDataSet::SetData(QVector<TFieldDef> fields, QVector<QVector<QVariant>> rows)
{
    // Cells are converted position by position. Display formats are cleared, so callers set them
    // again after loading.
    for (QVector<QVariant>& row : rows)
        for (int f = 0; f < row.size() && f < fields.size(); ++f) row[f] = ConvertToFieldType(row[f], fields[f].Type);
    for (TFieldDef& f : fields) f.DisplayFormat.clear();
    Load(std::move(fields), std::move(rows));
}

// Replaces fields and rows. An open edit ends without restoring Saved. The sort is kept only if
// every one of its names still exists; the filter is run again on the new rows. The cursor ends on
// the first row with Bof set.
void TClientDataSet::Load(QVector<TFieldDef> fields, QVector<QVector<QVariant>> rows)
{
    d->Saved.clear();
    d->Modified = false;
    SetState(TDataSetState::Browse);
    d->Fields = std::move(fields);
    d->Rows = std::move(rows);
    d->Visible.clear();
    // A reload keeps the sort when its fields are still there, and the filter.
    QVector<int> idx;
    for (const QString& name : std::as_const(d->SortNames)) idx << d->Field(name);
    if (idx.contains(-1)) {
        d->SortNames.clear();
        d->SortDesc.clear();
        idx.clear();
    }
    d->SortIdx = idx;
    if (d->Filter) {
        try {
            d->Visible = d->Accepted(*this, 0, d->Rows.size());
        } catch (...) {
            d->Filter = nullptr;
            // When the filter throws, the set stays loaded but unfiltered, on its first row, and
            // the exception passes on.
            d->Cur = d->Count() == 0 ? -1 : 0;
            Q_EMIT StructureChanged();
            throw;
        }
    }
    // Nothing to keep: -1 only remaps Visible.
    if (!d->SortIdx.isEmpty()) d->Resort(-1);
    d->Cur = d->Count() == 0 ? -1 : 0;
    d->AtBof = true;
    d->AtEof = d->Cur < 0;
    Q_EMIT StructureChanged();
    Q_EMIT CurrentChanged(d->Cur);
}

// With no fields yet, this is a full load. Otherwise packet fields are matched to the set's fields
// by name without case: unmatched packet fields are dropped, and set fields missing from the
// packet stay NULL.
void TClientDataSet::AppendData(const QString& xml)
{
    if (d->Fields.isEmpty()) {
        SetXmlData(xml);
        return;
    }
    TPacket p = ReadPacket(xml);
    CheckBrowseMode();
    const int nf = d->Fields.size();
    QVector<int> target(p.Fields.size());
    for (int j = 0; j < p.Fields.size(); ++j) target[j] = d->Field(p.Fields[j].Name);

    const int oldCount = d->Count();
    const int curPhys = d->Cur >= 0 ? d->Phys(d->Cur) : -1;
    const int first = d->Rows.size();
    d->Rows.reserve(first + p.Rows.size());
    for (QVector<QVariant>& src : p.Rows) {
        QVector<QVariant> row(nf);
        for (int j = 0; j < target.size(); ++j) {
            const int t = target[j];
            if (t < 0 || !src[j].isValid()) continue;
            // The same type moves the parsed value as it is; a different type is converted, and a
            // failed conversion leaves NULL.
            row[t] = p.Fields[j].Type == d->Fields[t].Type ? std::move(src[j])
                                                           : ConvertToFieldType(src[j], d->Fields[t].Type);
        }
        d->Rows << std::move(row);
    }
    // Only the new rows are tested. They sit after every old index, so Visible stays ascending.
    if (d->Filter) d->Visible += d->Accepted(*this, first, d->Rows.size());
    const int newCount = d->Count();
    // With a sort the new rows mix in among the old, so the whole layout changes. The cursor
    // follows its row, or goes to the first row when there was none.
    if (!d->SortIdx.isEmpty()) {
        // New rows take their places in the sort order: the whole set changes.
        d->Cur = d->VisibleOf(d->Resort(curPhys));
        if (d->Cur < 0 && newCount > 0) {
            d->Cur = 0;
            d->AtBof = true;
            d->AtEof = false;
        }
        Q_EMIT StructureChanged();
        Q_EMIT CurrentChanged(d->Cur);
        return;
    }
    // Without a sort, new visible rows come after the old ones: 5 visible plus 3 accepted emits
    // RowsInserted(5, 7). When none pass the filter nothing is signalled.
    if (newCount == oldCount) return;
    Q_EMIT RowsInserted(oldCount, newCount - 1);
    // A set that was empty gets its first row as current.
    if (d->Cur < 0) {
        d->Cur = 0;
        d->AtBof = true;
        d->AtEof = false;
        Q_EMIT CurrentChanged(0);
    }
}

// ---------------------------------------------------------------- direct access

QVariant TClientDataSet::CellValue(int row, int field) const
{
    // `row` is a visible position; out of range gives NULL.
    if (row < 0 || row >= d->Count() || field < 0 || field >= d->Fields.size()) return {};
    return d->Rows[d->Phys(row)][field];
}

QVariant TClientDataSet::RowValue(int rowIndex, int field) const
{
    // `rowIndex` indexes Rows directly, whatever the filter shows.
    if (rowIndex < 0 || rowIndex >= d->Rows.size() || field < 0 || field >= d->Fields.size()) return {};
    return d->Rows[rowIndex][field];
}

// Works in any state, unlike TField::SetValue. Modified is set only for the current row while
// editing, so a value set here keeps an inserted row alive through CheckBrowseMode.
void TClientDataSet::SetCellValue(int row, int field, const QVariant& v)
{
    if (row < 0 || row >= d->Count() || field < 0 || field >= d->Fields.size())
        throw EAppError(QStringLiteral("单元格超出范围"));
    d->Rows[d->Phys(row)][field] = ConvertToFieldType(v, d->Fields[field].Type);
    if (row == d->Cur && d->IsEditing()) d->Modified = true;
    Q_EMIT RowChanged(row);
}

// ---------------------------------------------------------------- TField

QString TField::FieldName() const
{
    // An invalid TField gives an empty name.
    return IsValid() ? fDs->FieldDef(fIndex).Name : QString();
}

TFieldType TField::DataType() const
{
    return IsValid() ? fDs->FieldDef(fIndex).Type : TFieldType::String;
}

bool TField::IsNull() const
{
    // NULL, an invalid TField and an empty set all count as null.
    return !Value().isValid();
}

QVariant TField::Value() const
{
    if (!IsValid()) return {};
    // Reads the current row. With no current row Cur is -1, so CellValue returns NULL.
    return fDs->CellValue(fDs->d->Cur, fIndex);
}

QString TField::AsString() const
{
    return FieldValueText(Value(), DataType());
}

// NULL and non-numeric text give 0. Whole values convert exactly, and a value with a fraction is
// rounded: "12.6" gives 13.
qint64 TField::AsInteger() const
{
    const QVariant v = Value();
    if (IsNullValue(v)) return 0;
    if (const auto n = ToInt(v)) return *n;
    if (const auto f = ToFixed(v)) return f->Round(0).Raw() / TFixed::kFactor;   // 四舍五入
    return 0;
}

TFixed TField::AsFixed() const
{
    // NULL, or a value that does not convert, gives a default TFixed.
    const QVariant f = ConvertToFieldType(Value(), TFieldType::Fixed);
    return f.isValid() ? Ref<TFixed>(f) : TFixed();
}

double TField::AsFloat() const
{
    // NULL, or text that does not parse, gives 0.0.
    return ConvertToFieldType(Value(), TFieldType::Float).toDouble();
}

bool TField::AsBoolean() const
{
    // NULL gives false.
    return ConvertToFieldType(Value(), TFieldType::Boolean).toBool();
}

QDate TField::AsDate() const
{
    return ConvertToFieldType(Value(), TFieldType::Date).toDate();
}

QDateTime TField::AsDateTime() const
{
    return ConvertToFieldType(Value(), TFieldType::DateTime).toDateTime();
}

QByteArray TField::AsBytes() const
{
    return ConvertToFieldType(Value(), TFieldType::Blob).toByteArray();
}

// The index is checked again against FieldCount because the fields may have changed since this
// TField was made. Outside Edit or Insert it throws. The value is converted to the field's type,
// and Modified is set so CheckBrowseMode posts the row.
void TField::SetValue(const QVariant& v) const
{
    if (!IsValid() || fIndex >= fDs->FieldCount()) throw EAppError(QStringLiteral("字段无效"));
    TClientDataSet::Impl* d = fDs->d;
    if (!d->IsEditing())
        throw EAppError(QStringLiteral("数据集不在编辑状态，不能修改字段：") + d->Fields[fIndex].Name);
    d->Rows[d->Phys(d->Cur)][fIndex] = ConvertToFieldType(v, d->Fields[fIndex].Type);
    d->Modified = true;
    Q_EMIT fDs->RowChanged(d->Cur);
}

// An empty format or a NULL value gives the plain text. For numbers only the count of characters
// after the first '.' matters: "#,##0.00" gives two decimals and "0" none; the other format
// characters are ignored. Time fields and text use the plain text.
QString FormatFieldValue(const QVariant& v, TFieldType type, const QString& format)
{
    if (format.isEmpty() || !v.isValid() || v.isNull()) return FieldValueText(v, type);
    switch (type) {
    case TFieldType::Fixed:
    case TFieldType::Float:
    case TFieldType::Integer: {
        const QVariant f = ConvertToFieldType(v, TFieldType::Fixed);
        if (!f.isValid()) return FieldValueText(v, type);
        // In "0.00" the point is at index 1 of 4 characters, so 2 decimals.
        const qsizetype point = format.indexOf(u'.');
        const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
        return f.value<TFixed>().ToString(decimals);
    }
    case TFieldType::Date:
    case TFieldType::DateTime: {
        QString qt = format;
        // "mm" becomes months before "nn" becomes minutes; the other order would turn the minutes
        // into months too. "yyyy-mm-dd hh:nn" becomes "yyyy-MM-dd hh:mm".
        qt.replace(QStringLiteral("mm"), QStringLiteral("MM"));
        qt.replace(QStringLiteral("nn"), QStringLiteral("mm"));
        if (type == TFieldType::Date) return v.toDate().toString(qt);
        return v.toDateTime().toString(qt);
    }
    default:
        return FieldValueText(v, type);
    }
}

void TClientDataSet::SetDisplayFormat(int field, const QString& format)
{
    // An out-of-range index is ignored. SetData clears every format, and packets carry none.
    if (field < 0 || field >= d->Fields.size()) return;
    d->Fields[field].DisplayFormat = format;
    Q_EMIT DisplayFormatChanged();
}

QString TClientDataSet::DisplayText(int row, int field) const
{
    if (field < 0 || field >= d->Fields.size()) return QString();
    const TFieldDef& f = d->Fields[field];
    // `row` is a visible position; an out-of-range row is NULL and gives empty text.
    return FormatFieldValue(CellValue(row, field), f.Type, f.DisplayFormat);
}
