/*
 * Rewrites the text maps (ToUnicode streams) of a PDF so that each glyph names the character the
 * report actually printed with it. PrintedGlyphs lays out every text of the prepared report in the
 * painter's font and records, per font face, each glyph with its first printed character. For each
 * Type0 font whose map is stored uncompressed, ParseCMap reads the map and MendCMap takes the
 * characters from the face that accounts for most of its glyphs. WriteCMap then writes the entries
 * back as bfchar blocks. The new map objects are spliced in, and every cross-reference offset and
 * the startxref number are shifted by the growth of the edits before them. A QGuiApplication must
 * exist, since the layout asks the system fonts.
 */
#include "report/PdfWenZi.h"

#include <QFile>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QMap>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextLayout>

#include <optional>
#include <vector>

namespace {

// ---- what the report printed: per font face, glyph -> character

struct TFaceText {
    // The face as the layout resolved it; faces are told apart only by SameFace, so one entry
    // collects every size of a face.
    QRawFont Font;
    QHash<quint32, QString> Printed;   // glyph -> the first character printed with it
};

// Family, style name, weight and style must all match; the pixel size is not compared, so glyph
// indexes found at one size serve every size.
bool SameFace(const QRawFont& a, const QRawFont& b)
{
    return a.familyName() == b.familyName() && a.styleName() == b.styleName() && a.weight() == b.weight() &&
           a.style() == b.style();
}

// Every character of the report's texts with the glyph the painter draws for it, laid out in
// its line as painted (the face can depend on the neighbours). One glyph printed for two
// different characters keeps the first of them: a text map has one entry per glyph.
std::vector<TFaceText> PrintedGlyphs(const TPreparedReport& r)
{
    std::vector<TFaceText> faces;
    // Returns the entry of a face, appending an empty one the first time the face is met; the
    // returned reference is used before the next call, which may grow the vector.
    auto faceOf = [&faces](const QRawFont& raw) -> TFaceText& {
        for (TFaceText& f : faces)
            if (SameFace(f.Font, raw))
                return f;
        faces.push_back(TFaceText{raw, {}});
        return faces.back();
    };
    QHash<QString, QSet<QString>> seen;   // per font: characters already looked up
    for (const TPreparedPage& p : r.Pages)
        for (const TPageItem& it : p.Items) {
            if (it.Kind != TObjectKind::Text || it.Text.isEmpty())
                continue;
            // The family plus the bold and italic flags as '0'/'1' form the key; the size is not
            // part of it, so a character is laid out only once per font however many sizes print
            // it.
            const QString key = it.Style->Font.Family + u'|' + QChar(u'0' + it.Style->Font.Bold) + QChar(u'0' + it.Style->Font.Italic);
            QSet<QString>& done = seen[key];
            std::optional<QFont> font;   // made only for a line with characters not yet seen
            for (const QString& line : it.Text.split(u'\n')) {
                QVector<QPair<int, int>> todo;   // (position, length) of characters not yet seen
                for (int i = 0; i < line.size();) {
                    // A surrogate pair is taken as one character (n = 2), so characters outside
                    // the BMP are looked up whole; a lone surrogate is taken alone.
                    const int n = line.at(i).isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate() ? 2 : 1;
                    const QString c = line.mid(i, n);
                    // Spaces are passed over, and a character is marked done before it is laid
                    // out, so it is never tried again in this font even when it yields no single
                    // glyph.
                    if (!c.at(0).isSpace() && !done.contains(c)) {
                        done.insert(c);
                        todo.append({i, n});
                    }
                    i += n;
                }
                if (todo.isEmpty())
                    continue;
                if (!font) font = ReportItemFont(it.Style->Font, 10);
                // One line made 1e6 wide, so nothing wraps and the glyphs and fallback fonts come
                // out as they would for the painted line.
                QTextLayout layout(line, *font);
                layout.beginLayout();
                QTextLine l = layout.createLine();
                if (l.isValid())
                    l.setLineWidth(1e6);
                layout.endLayout();
                for (const auto& [at, n] : todo) {
                    // The runs drawing just this character; a fallback font shows up as a run
                    // whose raw font differs from the item's font.
                    const QList<QGlyphRun> runs = layout.glyphRuns(at, n);
                    if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1)
                        continue;   // drawn with several glyphs: no single glyph to name it
                    const quint32 g = runs.first().glyphIndexes().first();
                    TFaceText& f = faceOf(runs.first().rawFont());
                    // Glyph 0 is the missing glyph and names nothing; when a glyph is met again,
                    // the character recorded first is kept.
                    if (g != 0 && !f.Printed.contains(g))
                        f.Printed.insert(g, line.mid(at, n));
                }
            }
        }
    return faces;
}

// The face's glyph for one character, or 0 when the character maps to none or to several glyphs.
quint32 GlyphOf(const QRawFont& font, const QString& c)
{
    const QList<quint32> g = font.glyphIndexesForString(c);
    return g.size() == 1 ? g.first() : 0;
}

// ---- ToUnicode CMaps

QString Utf16Be(const QByteArray& hex)
{
    // Hex digits to UTF-16 big-endian units, two bytes each; a trailing odd byte is dropped.
    const QByteArray b = QByteArray::fromHex(hex);
    QString s;
    for (qsizetype i = 0; i + 1 < b.size(); i += 2)
        s += QChar(char16_t((uchar(b.at(i)) << 8) | uchar(b.at(i + 1))));
    return s;
}

// Each UTF-16 unit as four upper-case hex digits, so 'A' (0x41) gives "0041" and a surrogate pair
// gives eight digits.
QByteArray Hex(const QString& s)
{
    QByteArray out;
    for (const QChar c : s)
        out += QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
    return out;
}

// cid -> text of the bfchar and bfrange entries; false on anything unexpected.
bool ParseCMap(const QByteArray& cmap, QMap<uint, QString>& out)
{
    struct TToken {
        char Kind;   // '<' hex, '[', ']', 'w' word
        QByteArray Text;
    };
    // Only tokens between beginbfchar/endbfchar or beginbfrange/endbfrange are collected; the
    // codespace range and the header are read past.
    enum { None, Chars, Ranges } mode = None;
    QVector<TToken> pending;
    for (qsizetype i = 0; i < cmap.size();) {
        const char c = cmap.at(i);
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
            continue;
        }
        TToken t;
        if (c == '<') {
            const qsizetype e = cmap.indexOf('>', i);
            if (e < 0) return false;
            t = {'<', cmap.mid(i + 1, e - i - 1)};
            i = e + 1;
            // A token starting "<<" opens a dictionary: skip to its ">>"; when none follows,
            // indexOf gives -1, i becomes 1 and the parse fails.
            if (t.Text.startsWith('<')) {   // a dictionary "<<": skip
                i = cmap.indexOf(">>", i - 1) + 2;
                if (i < 2) return false;
                continue;
            }
        } else if (c == '[' || c == ']') {
            t = {c, {}};
            ++i;
        } else if (c == '(') {
            const qsizetype e = cmap.indexOf(')', i);
            if (e < 0) return false;
            i = e + 1;
            continue;
        } else {
            qsizetype e = i + 1;
            while (e < cmap.size() && !QByteArrayView(" \n\r\t<[]()").contains(cmap.at(e)))
                ++e;
            t = {'w', cmap.mid(i, e - i)};
            i = e;
        }
        if (t.Kind == 'w') {
            // A word arriving inside a block while an entry is half read means the entry was cut
            // short; counts and other operators only clear the pending tokens.
            if (!pending.isEmpty() && mode != None)
                return false;
            pending.clear();
            if (t.Text == "beginbfchar") mode = Chars;
            else if (t.Text == "beginbfrange") mode = Ranges;
            else if (t.Text == "endbfchar" || t.Text == "endbfrange") mode = None;
            continue;
        }
        if (mode == None)
            continue;
        pending.append(t);
        // A bfchar entry is "<cid> <text>", the text in UTF-16BE hex.
        if (mode == Chars && pending.size() == 2) {
            if (pending[0].Kind != '<' || pending[1].Kind != '<') return false;
            out.insert(pending[0].Text.toUInt(nullptr, 16), Utf16Be(pending[1].Text));
            pending.clear();
        } else if (mode == Ranges && pending.size() >= 3) {
            if (pending[0].Kind != '<' || pending[1].Kind != '<') return false;
            // A bfrange entry is "<lo> <hi>" followed by either a start text or an array with one
            // text per cid.
            const uint lo = pending[0].Text.toUInt(nullptr, 16), hi = pending[1].Text.toUInt(nullptr, 16);
            // The width limit bounds the loops below to 65536 codes.
            if (hi < lo || hi - lo > 0xFFFF) return false;
            if (pending[2].Kind == '<') {
                QString s = Utf16Be(pending[2].Text);
                if (s.isEmpty()) return false;
                // The last unit of the start text counts up per cid: <0010> <0012> <0041> gives
                // 0x10 "A", 0x11 "B" and 0x12 "C".
                for (uint cid = lo; cid <= hi; ++cid) {
                    out.insert(cid, s);
                    s.back() = QChar(char16_t(s.back().unicode() + 1));
                }
                pending.clear();
            } else if (pending[2].Kind == '[') {
                if (pending.last().Kind != ']')
                    continue;
                // lo, hi, '[', one text per cid and ']': <01> <02> [<0041> <0042>] is six tokens,
                // hi - lo + 5.
                if (qsizetype(hi - lo) + 5 != pending.size()) return false;
                for (uint cid = lo; cid <= hi; ++cid)
                    out.insert(cid, Utf16Be(pending[3 + cid - lo].Text));
                pending.clear();
            } else {
                return false;
            }
        }
    }
    // Succeeds only when every block was closed and no entry was left half read.
    return mode == None && pending.isEmpty();
}

// Keeps the original up to and including "endcodespacerange\n" and from "endcmap" on, and replaces
// everything between with bfchar blocks of at most 100 entries. Both markers must be present; an
// empty map writes no block.
QByteArray WriteCMap(const QByteArray& original, const QMap<uint, QString>& map)
{
    const QByteArray spaceEnd = "endcodespacerange\n";
    const qsizetype head = original.indexOf(spaceEnd);
    const qsizetype tail = original.indexOf("endcmap");
    QByteArray out = original.left(head + spaceEnd.size());
    QByteArray block;
    int n = 0;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Each cid is written as at least four upper-case hex digits, so 0x3A becomes <003A>.
        block += '<' + QByteArray::number(it.key(), 16).toUpper().rightJustified(4, '0') + "> <" + Hex(it.value()) + ">\n";
        if (++n == 100 || std::next(it) == map.end()) {
            out += QByteArray::number(n) + " beginbfchar\n" + block + "endbfchar\n";
            block.clear();
            n = 0;
        }
    }
    return out + original.mid(tail);
}

// The printed characters for the entries of one map. The map belongs to the face that explains
// most of its glyphs (faces differing only by size or synthesized style share glyphs).
bool MendCMap(QMap<uint, QString>& map, const std::vector<TFaceText>& faces)
{
    // For each face: the glyph each entry's text takes in that face (0 for cid 0 or an empty
    // text), and a score counting the entries whose glyph the report printed in that face.
    std::vector<std::vector<quint32>> glyphs(faces.size());
    int best = 0;
    std::vector<int> score(faces.size(), 0);
    for (size_t f = 0; f < faces.size(); ++f) {
        for (auto it = map.begin(); it != map.end(); ++it) {
            const quint32 g = it.key() == 0 || it.value().isEmpty() ? 0 : GlyphOf(faces[f].Font, it.value());
            glyphs[f].push_back(g);
            if (g && faces[f].Printed.contains(g))
                ++score[f];
        }
        best = qMax(best, score[f]);
    }
    // No face accounts for any entry: the map stays as it is.
    if (best == 0)
        return false;
    bool changed = false;
    int i = 0;
    // Each entry takes the printed character of the first best-scoring face that printed its
    // glyph. An entry reading ⺅, whose glyph in that face was printed for 亻, becomes 亻; an entry
    // whose glyph no best face printed keeps its text.
    for (auto it = map.begin(); it != map.end(); ++it, ++i)
        for (size_t f = 0; f < faces.size(); ++f) {
            if (score[f] != best)
                continue;
            const QString printed = faces[f].Printed.value(glyphs[f][i]);
            if (printed.isEmpty())
                continue;
            if (printed != it.value()) {
                it.value() = printed;
                changed = true;
            }
            break;
        }
    return changed;
}

// Skips spaces, CR and LF, then reads decimal digits; -1 when there are none. `end` receives the
// position after the digits.
qsizetype NumberAfter(const QByteArray& b, qsizetype at, qsizetype* end = nullptr)
{
    while (at < b.size() && (b.at(at) == ' ' || b.at(at) == '\n' || b.at(at) == '\r'))
        ++at;
    qsizetype e = at;
    while (e < b.size() && b.at(e) >= '0' && b.at(e) <= '9')
        ++e;
    if (end) *end = e;
    bool ok = false;
    const qsizetype v = b.mid(at, e - at).toLongLong(&ok);
    return ok ? v : -1;
}

}   // namespace

bool MendPdfTextMaps(QByteArray& pdf, const TPreparedReport& report)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;   // no fonts to ask
    // the cross-reference table: object -> offset, and where each entry stands
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0) return false;
    qsizetype sxNumberEnd = 0;
    // The number after "startxref" must point at a classic "xref" table; a file with a
    // cross-reference stream fails here and is left as it is.
    const qsizetype xref = NumberAfter(pdf, sx + 9, &sxNumberEnd);
    if (xref < 0 || !pdf.mid(xref, 4).startsWith("xref")) return false;
    QMap<int, qsizetype> offsets;
    QMap<int, qsizetype> entryAt;
    qsizetype at = pdf.indexOf('\n', xref) + 1;
    // Reads subsections ("first count" followed by the entries) until the trailer.
    while (at > 0 && at < sx && !pdf.mid(at, 7).startsWith("trailer")) {
        qsizetype e = 0;
        const qsizetype first = NumberAfter(pdf, at, &e);
        const qsizetype count = NumberAfter(pdf, e, &e);
        if (first < 0 || count < 0) return false;
        at = pdf.indexOf('\n', e) + 1;
        // Each entry is a fixed 20 bytes: a 10-digit offset, a 5-digit generation, then 'n' or 'f'
        // at byte 17 and a two-byte line end. Only in-use entries are kept, each with its own
        // position so it can be rewritten.
        for (qsizetype k = 0; k < count; ++k, at += 20) {
            if (at <= 0 || at + 20 > pdf.size()) return false;
            if (pdf.at(at + 17) == 'n') {
                offsets.insert(int(first + k), pdf.mid(at, 10).toLongLong());
                entryAt.insert(int(first + k), at);
            }
        }
    }
    // the text maps of the fonts
    QSet<int> maps;
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+0\\s+R"));
    // An object counts when its dictionary, the part before any "stream", names /Type0 and a
    // /ToUnicode reference; the referenced object numbers are collected, each once.
    for (auto it = offsets.begin(); it != offsets.end(); ++it) {
        const qsizetype end = pdf.indexOf("endobj", it.value());
        if (end < 0) continue;
        const QByteArrayView object = QByteArrayView(pdf).sliced(it.value(), end - it.value());
        const qsizetype stream = object.indexOf("stream");
        const QString dict = QString::fromLatin1(stream >= 0 ? object.first(stream) : object);
        const auto m = toUnicode.match(dict);
        if (m.hasMatch() && dict.contains(QLatin1String("/Type0")))
            maps.insert(m.captured(1).toInt());
    }
    if (maps.isEmpty()) return false;
    // The report is laid out only once a map has been found to mend.
    const std::vector<TFaceText> faces = PrintedGlyphs(report);
    struct TEdit {
        qsizetype From, To;
        QByteArray Bytes;
    };
    QMap<qsizetype, TEdit> edits;   // by From
    // Only a stream whose dictionary holds nothing but a direct /Length is rewritten; a /Filter or
    // an indirect length fails the match.
    static const QRegularExpression lengthRe(QStringLiteral("^\\s*\\d+\\s+0\\s+obj\\s*<<\\s*/Length\\s+(\\d+)\\s*>>\\s*$"));
    for (const int obj : maps) {
        if (!offsets.contains(obj)) continue;
        const qsizetype from = offsets.value(obj);
        const qsizetype stream = pdf.indexOf("stream", from);
        if (stream < 0) continue;
        const auto m = lengthRe.match(QString::fromLatin1(pdf.mid(from, stream - from)));
        if (!m.hasMatch()) continue;   // compressed or otherwise unexpected: left alone
        // The data begin after the end of line that must follow "stream".
        qsizetype data = stream + 6;
        if (pdf.mid(data, 2) == "\r\n") data += 2;
        else if (pdf.mid(data, 1) == "\n") data += 1;
        else continue;
        const qsizetype length = m.captured(1).toLongLong();
        if (data + length > pdf.size()) continue;
        const QByteArray cmap = pdf.mid(data, length);
        // WriteCMap cuts at these two markers, so a map lacking either is left alone.
        if (!cmap.contains("endcodespacerange\n") || !cmap.contains("endcmap")) continue;
        QMap<uint, QString> map;
        if (!ParseCMap(cmap, map) || !MendCMap(map, faces)) continue;
        const QByteArray fresh = WriteCMap(cmap, map);
        // Replaces the object from its number up to the end of the stream data; the "endstream
        // endobj" after it stays, so only the number, the new length and the data are written.
        edits.insert(from, TEdit{from, data + length,
                                 QByteArray::number(obj) + " 0 obj\n<< /Length " + QByteArray::number(fresh.size()) +
                                     " >>\nstream\n" + fresh});
    }
    if (edits.isEmpty()) return false;
    // put the new maps in and move the offsets after them
    auto moved = [&edits](qsizetype offset) {
        qsizetype shift = 0;
        for (const TEdit& e : edits)
            if (e.To <= offset) shift += e.Bytes.size() - (e.To - e.From);
        return offset + shift;
    };
    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype done = 0;
    // Edits come in ascending From order from the QMap; an edit starting inside the previous one
    // fails.
    for (const TEdit& e : edits) {
        if (e.From < done) return false;
        out += QByteArrayView(pdf).sliced(done, e.From - done);
        out += e.Bytes;
        done = e.To;
    }
    // The table is copied after all edits and then patched in place, so it must lie beyond them.
    if (done > xref) return false;
    out += QByteArrayView(pdf).sliced(done, sx - done);
    // Each in-use entry's 10-digit offset, found at its moved position in `out`, is overwritten
    // with the object's moved offset, zero-padded: 1235 becomes 0000001235.
    for (auto it = entryAt.begin(); it != entryAt.end(); ++it)
        out.replace(moved(it.value()), 10, QByteArray::number(moved(offsets.value(it.key()))).rightJustified(10, '0'));
    // The new startxref number, then the rest of the file as it stood after the old number.
    out += "startxref\n" + QByteArray::number(moved(xref)) + pdf.mid(sxNumberEnd);
    pdf = out;
    return true;
}

// Nothing to mend counts as success and leaves the file untouched; QSaveFile replaces the file
// only on commit, so a failed write leaves the old contents in place.
bool MendPdfTextFile(const QString& path, const TPreparedReport& report, QString* error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    QByteArray bytes = in.readAll();
    in.close();
    if (!MendPdfTextMaps(bytes, report))
        return true;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}
