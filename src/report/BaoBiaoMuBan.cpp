/*
 * Reads and writes report templates as XML. The root element carries Version and Title and holds
 * exactly one Page element, followed by Band elements that each contain object elements. Parsing
 * is strict: TReader rejects unknown attributes, numbers that do not parse or lie out of range,
 * unknown enum words and colours without a '#' by throwing from Fail. Parse catches the exception,
 * reports the message and leaves the template unchanged. Serialise writes the same format and
 * leaves out attributes whose values equal those of a default object, so that reading the file
 * back gives the same values; SaveFile stores the result through QSaveFile.
 */
#include "report/BaoBiaoMuBan.h"

#include "report/BiaoDaShi.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <stdexcept>

namespace {

// The root element name, checked by Parse and written by Serialise.
const char* const kRoot = "OravelReport";

// Maps each band kind to its Type attribute; ReadBand searches it by name and BandKindName
// searches it by kind.
const struct { TBandKind Kind; const char* Name; } kBandNames[] = {
    {TBandKind::ReportTitle, "ReportTitle"}, {TBandKind::PageHeader, "PageHeader"}, {TBandKind::Header, "Header"},
    {TBandKind::Data, "Data"}, {TBandKind::Footer, "Footer"}, {TBandKind::ReportSummary, "ReportSummary"},
    {TBandKind::PageFooter, "PageFooter"},
};
// Serialise indexes this array by int(o.Kind), so its entries stay in the enumeration's order.
const struct { TObjectKind Kind; const char* Name; } kObjectNames[] = {
    {TObjectKind::Text, "Text"}, {TObjectKind::Line, "Line"}, {TObjectKind::Rect, "Rect"}, {TObjectKind::Picture, "Picture"},
    {TObjectKind::Barcode, "Barcode"},
};
// TReader::Enum returns T(i) for the matched position and Serialise indexes these arrays by
// int(value), so each array follows its enumeration's order.
const char* const kSymbology[] = {"EAN13", "EAN8", "UPCA", "Code128", "QR", "Auto"};
const char* const kHAlign[] = {"Left", "Center", "Right"};
const char* const kVAlign[] = {"Top", "Center", "Bottom"};

// The message travels as UTF-8 in the exception, and Parse turns it back with fromUtf8.
[[noreturn]] void Fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

// Millimetres and points: at most two decimals, no trailing zeros.
QString Num(double v)
{
    QString s = QString::number(std::round(v * 100) / 100, 'f', 2);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// ReadObject turns each letter back into bit 1 << its index in "LTRB", so the letters are written
// in that order.
QString FrameText(quint8 f)
{
    QString s;
    if (f & fsLeft) s += u'L';
    if (f & fsTop) s += u'T';
    if (f & fsRight) s += u'R';
    if (f & fsBottom) s += u'B';
    return s;
}

// Reads the attributes of the reader's current start element, so it must be used before the reader
// moves past that element.
class TReader {
public:
    explicit TReader(QXmlStreamReader& r) : fR(r) {}

    // Every attribute not listed is an error, reported with its line number.
    void Allow(std::initializer_list<const char*> names)
    {
        QSet<QString> allowed;
        for (const char* n : names) allowed.insert(QString::fromLatin1(n));
        for (const QXmlStreamAttribute& a : fR.attributes())
            if (!allowed.contains(a.name().toString()))
                Fail(QStringLiteral("未知属性 %1（行 %2）").arg(a.name().toString()).arg(fR.lineNumber()));
    }
    bool Has(const char* name) const { return fR.attributes().hasAttribute(QLatin1String(name)); }
    QString Str(const char* name, const QString& def = {}) const
    {
        return Has(name) ? fR.attributes().value(QLatin1String(name)).toString() : def;
    }
    // A missing attribute gives `def` without a range check. A present one must parse, be finite
    // and lie within [min, max], so Size="0.5" fails against a minimum of 1.
    double Real(const char* name, double def, double min, double max) const
    {
        if (!Has(name)) return def;
        bool ok = false;
        const double v = Str(name).toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < min || v > max)
            Fail(QStringLiteral("属性 %1 的值无效（行 %2）").arg(QLatin1String(name)).arg(fR.lineNumber()));
        return v;
    }
    int Int(const char* name, int def, int min, int max) const
    {
        if (!Has(name)) return def;
        bool ok = false;
        const int v = Str(name).toInt(&ok);
        if (!ok || v < min || v > max)
            Fail(QStringLiteral("属性 %1 的值无效（行 %2）").arg(QLatin1String(name)).arg(fR.lineNumber()));
        return v;
    }
    // A missing attribute reads as "0"; any value other than "0" or "1" is an error.
    bool Bool(const char* name) const
    {
        const QString v = Str(name, QStringLiteral("0"));
        if (v != QLatin1String("0") && v != QLatin1String("1"))
            Fail(QStringLiteral("属性 %1 应为 0 或 1").arg(QLatin1String(name)));
        return v == QLatin1String("1");
    }
    // A missing attribute gives `def`, a known word gives its position as T, and anything else
    // throws, so no value is returned after the loop.
    template <class T, size_t N>
    T Enum(const char* name, const char* const (&names)[N], T def) const
    {
        if (!Has(name)) return def;
        const QString v = Str(name);
        for (size_t i = 0; i < N; ++i)
            if (v == QLatin1String(names[i])) return T(i);
        Fail(QStringLiteral("属性 %1 的值无效：%2").arg(QLatin1String(name), v));
    }
    // Only '#' forms are accepted; a name such as "red" is refused even though QColor would parse
    // it.
    QColor Color(const char* name, const QColor& def) const
    {
        if (!Has(name)) return def;
        const QString v = Str(name);
        const QColor c = QColor::fromString(v);
        if (!v.startsWith(u'#') || !c.isValid())
            Fail(QStringLiteral("颜色无效：") + v);
        return c;
    }

private:
    QXmlStreamReader& fR;
};

void ReadObject(QXmlStreamReader& r, TObjectKind kind, TReportObject& o)
{
    // Every object kind accepts the full attribute list, and attributes that do not apply to a
    // kind are read and stored anyway.
    TReader a(r);
    a.Allow({"Name", "Left", "Top", "Width", "Height", "Font", "Size", "Bold", "Italic", "Underline", "Align", "VAlign",
             "WordWrap", "Stretch", "Format", "Decimals", "Grouping", "Pattern", "Color", "Frame", "LineWidth",
             "FrameColor", "Fill", "HideEmpty", "Symbology", "HideText"});
    o.Kind = kind;
    o.Name = a.Str("Name");
    o.Left = a.Real("Left", 0, -1000, 2000);
    o.Top = a.Real("Top", 0, -1000, 2000);
    // Only lines may have a negative width or height, which gives their direction.
    o.Width = a.Real("Width", 0, kind == TObjectKind::Line ? -2000 : 0, 2000);
    o.Height = a.Real("Height", 0, kind == TObjectKind::Line ? -2000 : 0, 2000);
    o.Font.Family = a.Str("Font");
    o.Font.Size = a.Real("Size", 9, 1, 200);
    o.Font.Bold = a.Bool("Bold");
    o.Font.Italic = a.Bool("Italic");
    o.Font.Underline = a.Bool("Underline");
    o.HAlign = a.Enum("Align", kHAlign, THAlign::Left);
    o.VAlign = a.Enum("VAlign", kVAlign, TVAlign::Center);
    o.WordWrap = a.Bool("WordWrap");
    o.Stretch = a.Bool("Stretch");
    o.HideEmpty = a.Bool("HideEmpty");
    o.Symbology = a.Enum("Symbology", kSymbology, TBarcodeKind::Code128);
    o.HideText = a.Bool("HideText");
    const QString fmt = a.Str("Format");
    if (fmt == QLatin1String("Number")) o.Format.Kind = TValueFormat::TKind::Number;
    else if (fmt == QLatin1String("Date")) o.Format.Kind = TValueFormat::TKind::Date;
    else if (!fmt.isEmpty()) Fail(QStringLiteral("格式无效：") + fmt);
    // Decimals defaults to 2 and must lie between 0 and 4.
    o.Format.Decimals = a.Int("Decimals", 2, 0, 4);
    o.Format.Grouping = a.Bool("Grouping");
    o.Format.Pattern = a.Str("Pattern");
    o.Color = a.Color("Color", Qt::black);
    const QString frame = a.Str("Frame");
    o.Frame = 0;
    for (const QChar c : frame) {
        // "TB" sets bits 1 << 1 and 1 << 3; a repeated letter sets its bit again, and any letter
        // outside LTRB is an error.
        const int i = int(QStringLiteral("LTRB").indexOf(c));
        if (i < 0) Fail(QStringLiteral("边框无效：") + frame);
        o.Frame |= quint8(1 << i);
    }
    o.LineWidth = a.Real("LineWidth", 0.2, 0, 20);
    o.FrameColor = a.Color("FrameColor", Qt::black);
    o.Fill = a.Color("Fill", QColor());
    // Reads the element's text up to its end tag; a child element inside an object is an error.
    const QString body = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (r.hasError())
        Fail(r.errorString());
    if (kind == TObjectKind::Text || kind == TObjectKind::Barcode) {
        o.Text = body;
        // A non-empty result from TTextExpr::Refused is the error message for the text.
        const QString refused = TTextExpr::Refused(body);
        if (!refused.isEmpty()) Fail(refused);
    } else if (kind == TObjectKind::Picture) {
        // The picture is stored as the decoded base64 body, with surrounding white space trimmed
        // first.
        o.Picture = QByteArray::fromBase64(body.trimmed().toLatin1());
    } else if (!body.trimmed().isEmpty()) {
        Fail(QStringLiteral("线条和矩形不含文本"));
    }
}

void ReadBand(QXmlStreamReader& r, TReportBand& b)
{
    TReader a(r);
    a.Allow({"Type", "Name", "DataSet", "Height", "Repeat", "PrintIf"});
    // The kind starts out invalid and is set only when Type matches one of kBandNames.
    b.Kind = TBandKind(-1);
    const QString type = a.Str("Type");
    bool found = false;
    for (const auto& k : kBandNames)
        if (type == QLatin1String(k.Name)) {
            b.Kind = k.Kind;
            found = true;
        }
    if (!found) Fail(QStringLiteral("带区类型无效：") + type);
    b.Name = a.Str("Name");
    b.DataSet = a.Str("DataSet");
    b.Height = a.Real("Height", 6, 0, 2000);
    b.Repeat = a.Bool("Repeat");
    b.PrintIf = a.Str("PrintIf");
    if (!b.PrintIf.isEmpty()) {
        QString why;
        // PrintIf is parsed here only to reject a bad condition early; the text itself is what
        // gets stored.
        if (!TReportExpr::Parse(b.PrintIf, &why)) Fail(QStringLiteral("打印条件无效：") + why);
    }
    // Header, Data and Footer bands must name a data set, and all other bands must not.
    const bool bound = b.Kind == TBandKind::Header || b.Kind == TBandKind::Data || b.Kind == TBandKind::Footer;
    if (bound && b.DataSet.isEmpty()) Fail(QStringLiteral("数据带区缺少数据集：") + type);
    if (!bound && !b.DataSet.isEmpty()) Fail(QStringLiteral("带区不绑定数据集：") + type);
    // Loops over the band's child elements until the band's end tag; each child must be one of the
    // kObjectNames.
    while (r.readNextStartElement()) {
        bool known = false;
        for (const auto& k : kObjectNames)
            if (r.name() == QLatin1String(k.Name)) {
                TReportObject o;
                ReadObject(r, k.Kind, o);
                b.Objects.append(o);
                known = true;
            }
        if (!known) Fail(QStringLiteral("未知对象：") + r.name().toString());
    }
}

}   // namespace

QString BandKindName(TBandKind k)
{
    for (const auto& b : kBandNames)
        if (b.Kind == k) return QString::fromLatin1(b.Name);
    return {};
}

bool TReportTemplate::Parse(const QByteArray& xml, QString* error)
{
    // Everything is built in a local copy, so a failure at any point leaves *this as it was.
    TReportTemplate t;
    QXmlStreamReader r(xml);
    try {
        if (!r.readNextStartElement() || r.name() != QLatin1String(kRoot))
            Fail(QStringLiteral("不是报表模板"));
        TReader a(r);
        a.Allow({"Version", "Title"});
        // A missing Version reads as 0 and fails as missing; a version above kMbVersion fails as
        // an invalid value.
        const int version = a.Int("Version", 0, 1, kMbVersion);
        if (version < 1) Fail(QStringLiteral("缺少版本"));
        t.Title = a.Str("Title");
        bool hasPage = false;
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("Page")) {
                // A second Page, or a Page that comes after a Band, is refused.
                if (hasPage || !t.Bands.isEmpty()) Fail(QStringLiteral("页面只能有一个且在带区之前"));
                hasPage = true;
                TReader p(r);
                p.Allow({"Paper", "Width", "Height", "Orientation", "Left", "Top", "Right", "Bottom"});
                t.Page.Paper = p.Str("Paper", QStringLiteral("A4"));
                t.Page.Width = p.Real("Width", 210, 20, 2000);
                t.Page.Height = p.Real("Height", 297, 20, 2000);
                const char* const orient[] = {"Portrait", "Landscape"};
                // Position 0 is Portrait and position 1 is Landscape.
                t.Page.Landscape = p.Enum("Orientation", orient, 0) == 1;
                t.Page.Left = p.Real("Left", 10, 0, 500);
                t.Page.Top = p.Real("Top", 10, 0, 500);
                t.Page.Right = p.Real("Right", 10, 0, 500);
                t.Page.Bottom = p.Real("Bottom", 10, 0, 500);
                // Margins that leave no positive content width or height are refused.
                if (t.Page.ContentWidth() <= 0 || t.Page.ContentHeight() <= 0)
                    Fail(QStringLiteral("页边距超出纸张"));
                // Anything inside Page is skipped.
                r.skipCurrentElement();
            } else if (r.name() == QLatin1String("Band")) {
                TReportBand b;
                ReadBand(r, b);
                t.Bands.append(b);
            } else {
                Fail(QStringLiteral("未知元素：") + r.name().toString());
            }
        }
        if (r.hasError())
            Fail(r.errorString());
        if (!hasPage)
            Fail(QStringLiteral("缺少页面设置"));
        // nothing but white space after the root
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() || (r.isCharacters() && !r.isWhitespace()))
                Fail(QStringLiteral("根元素之后还有内容"));
        }
        // Any reader error other than a premature end of document fails the parse.
        if (r.hasError() && r.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            Fail(r.errorString());
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what()) + (r.hasError() ? QStringLiteral("：") + r.errorString() : QString());
        return false;
    }
    *this = t;
    return true;
}

bool TReportTemplate::LoadFile(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    // An unreadable file reports QFile's error string; otherwise the bytes are parsed as in Parse.
    return Parse(f.readAll(), error);
}

QByteArray TReportTemplate::Serialise() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QLatin1String(kRoot));
    w.writeAttribute(QStringLiteral("Version"), QString::number(kMbVersion));
    if (!Title.isEmpty()) w.writeAttribute(QStringLiteral("Title"), Title);
    w.writeEmptyElement(QStringLiteral("Page"));
    w.writeAttribute(QStringLiteral("Paper"), Page.Paper);
    w.writeAttribute(QStringLiteral("Width"), Num(Page.Width));
    w.writeAttribute(QStringLiteral("Height"), Num(Page.Height));
    w.writeAttribute(QStringLiteral("Orientation"), Page.Landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait"));
    w.writeAttribute(QStringLiteral("Left"), Num(Page.Left));
    w.writeAttribute(QStringLiteral("Top"), Num(Page.Top));
    w.writeAttribute(QStringLiteral("Right"), Num(Page.Right));
    w.writeAttribute(QStringLiteral("Bottom"), Num(Page.Bottom));
    // Attributes equal to those of a default-constructed object are left out, and the reader
    // supplies its defaults for them.
    const TReportObject def;
    for (const TReportBand& b : Bands) {
        w.writeStartElement(QStringLiteral("Band"));
        w.writeAttribute(QStringLiteral("Type"), BandKindName(b.Kind));
        if (!b.Name.isEmpty()) w.writeAttribute(QStringLiteral("Name"), b.Name);
        if (!b.DataSet.isEmpty()) w.writeAttribute(QStringLiteral("DataSet"), b.DataSet);
        w.writeAttribute(QStringLiteral("Height"), Num(b.Height));
        if (b.Repeat) w.writeAttribute(QStringLiteral("Repeat"), QStringLiteral("1"));
        if (!b.PrintIf.isEmpty()) w.writeAttribute(QStringLiteral("PrintIf"), b.PrintIf);
        for (const TReportObject& o : b.Objects) {
            // The element name comes from the object's kind through kObjectNames.
            w.writeStartElement(QString::fromLatin1(kObjectNames[int(o.Kind)].Name));
            auto attr = [&](const char* n, const QString& v) { w.writeAttribute(QLatin1String(n), v); };
            auto flag = [&](const char* n, bool v) { if (v) attr(n, QStringLiteral("1")); };
            if (!o.Name.isEmpty()) attr("Name", o.Name);
            attr("Left", Num(o.Left));
            attr("Top", Num(o.Top));
            attr("Width", Num(o.Width));
            attr("Height", Num(o.Height));
            // Font, alignment and format attributes are written only for texts; other kinds read
            // them back at their defaults.
            if (o.Kind == TObjectKind::Text) {
                if (!o.Font.Family.isEmpty()) attr("Font", o.Font.Family);
                if (o.Font.Size != def.Font.Size) attr("Size", Num(o.Font.Size));
                flag("Bold", o.Font.Bold);
                flag("Italic", o.Font.Italic);
                flag("Underline", o.Font.Underline);
                if (o.HAlign != def.HAlign) attr("Align", QString::fromLatin1(kHAlign[int(o.HAlign)]));
                if (o.VAlign != def.VAlign) attr("VAlign", QString::fromLatin1(kVAlign[int(o.VAlign)]));
                flag("WordWrap", o.WordWrap);
                flag("Stretch", o.Stretch);
                flag("HideEmpty", o.HideEmpty);
                if (o.Format.Kind == TValueFormat::TKind::Number) {
                    attr("Format", QStringLiteral("Number"));
                    // Decimals is always written with the Number format, even at its default
                    // value.
                    attr("Decimals", QString::number(o.Format.Decimals));
                    flag("Grouping", o.Format.Grouping);
                } else if (o.Format.Kind == TValueFormat::TKind::Date) {
                    attr("Format", QStringLiteral("Date"));
                    if (!o.Format.Pattern.isEmpty()) attr("Pattern", o.Format.Pattern);
                }
            }
            if (o.Color != def.Color) attr("Color", o.Color.name());
            if (o.Frame) attr("Frame", FrameText(o.Frame));
            if (o.LineWidth != def.LineWidth) attr("LineWidth", Num(o.LineWidth));
            if (o.FrameColor != def.FrameColor) attr("FrameColor", o.FrameColor.name());
            if (o.Fill.isValid()) attr("Fill", o.Fill.name());
            if (o.Kind == TObjectKind::Barcode) {
                attr("Symbology", QString::fromLatin1(kSymbology[int(o.Symbology)]));
                flag("HideText", o.HideText);
            }
            // Texts and barcodes keep their expression text as the element body, and pictures
            // their bytes as base64; lines and rectangles have no body.
            if (o.Kind == TObjectKind::Text || o.Kind == TObjectKind::Barcode)
                w.writeCharacters(o.Text);
            else if (o.Kind == TObjectKind::Picture)
                w.writeCharacters(QString::fromLatin1(o.Picture.toBase64()));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool TReportTemplate::SaveFile(const QString& path, QString* error) const
{
    QSaveFile f(path);
    // commit() replaces the target only after the whole document has been written.
    if (!f.open(QIODevice::WriteOnly) || f.write(Serialise()) < 0 || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}
