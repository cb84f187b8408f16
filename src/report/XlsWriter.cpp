// The .xls file is a compound file (512-byte sectors) holding one stream, "Workbook": the
// workbook globals (fonts, formats, cell styles, the sheet list, the shared strings) and then
// the worksheet with its cells, all as BIFF8 records.
#include "report/XlsWriter.h"

#include "report/SheetData.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <cstring>

namespace {

// Limits of a BIFF8 worksheet; WriteXls checks them before it builds anything.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxRecordData = 8224;        // record body limit; the rest goes into CONTINUE
constexpr int kRowBlock = 32;               // ROW records are written 32 at a time, then their cells
// SheetRecords and WorkbookStream return an empty stream once their output would pass this size.
constexpr qint64 kMaxStream = 0x7FFFFF00;   // the directory holds a stream size below 2 GB

// Record type numbers; Begin writes one as the first 16-bit word of each record.
enum : quint16 {
    rtBof = 0x0809, rtEof = 0x000A, rtCodePage = 0x0042, rtWindow1 = 0x003D, rtDateMode = 0x0022,
    rtFont = 0x0031, rtFormat = 0x041E, rtXf = 0x00E0, rtStyle = 0x0293, rtBoundSheet = 0x0085,
    rtSst = 0x00FC, rtContinue = 0x003C, rtExtSst = 0x00FF, rtColInfo = 0x007D,
    rtDimensions = 0x0200, rtRow = 0x0208, rtLabelSst = 0x00FD, rtNumber = 0x0203, rtWindow2 = 0x023E,
};

// Cell style numbers: 0-14 are the style entries every workbook has, 15 the plain cell.
constexpr int kXfPlain = 15;
// The bold caption style comes right after the plain cell. Number formats then take 17, 18 and so
// on, in the order TFormats first saw them.
constexpr int kXfCaption = 16;
constexpr int kXfFirstFormat = 17;
constexpr int kFontBold = 5;                // font number 4 does not exist in a workbook
// Formats that are not built in are numbered from here (see TFormats::Number).
constexpr int kFirstOwnFormat = 164;

// True when any character is above 0xFF, so the text must be stored as 16-bit units; otherwise
// each character fits in one byte. Empty text gives false.
bool IsWide(QStringView s)
{
    for (const QChar ch : s)
        if (ch.unicode() > 0xFF) return true;
    return false;
}

// Little-endian byte writer for BIFF records. Everything goes into Data. Each record is opened
// with Begin and closed with End, which patches in the body length.
class TRecords {
public:
    QByteArray Data;

    // Only the low 8 bits are kept, so callers pass values that are already in range.
    void U8(int v) { Data.append(char(v & 0xFF)); }
    void U16(int v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(quint32 v)
    {
        U16(int(v & 0xFFFF));
        U16(int(v >> 16));
    }
    // Stores the IEEE bits of d as eight little-endian bytes, low 32 bits first, the layout of a
    // NUMBER record's value.
    void F64(double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        U32(quint32(bits));
        U32(quint32(bits >> 32));
    }
    // In 8-bit mode only the low byte of each character is kept, so callers decide `wide` with
    // IsWide first.
    void Chars(QStringView s, bool wide)
    {
        for (const QChar ch : s) wide ? U16(ch.unicode()) : U8(ch.unicode());
    }
    // Font and sheet names: 8-bit length.
    void ShortString(QStringView s)
    {
        // The length byte counts characters, not bytes. The flag byte after it is 1 for 16-bit
        // characters and 0 for 8-bit ones.
        const bool wide = IsWide(s);
        U8(int(s.size()));
        U8(wide ? 1 : 0);
        Chars(s, wide);
    }
    // Same layout as ShortString but with a 16-bit character count; used for number format
    // strings.
    void LongString(QStringView s)
    {
        const bool wide = IsWide(s);
        U16(int(s.size()));
        U8(wide ? 1 : 0);
        Chars(s, wide);
    }

    // Writes the type and a zero length placeholder. It returns where the record starts, which End
    // and BodySize need as their handle.
    qsizetype Begin(quint16 type)
    {
        const qsizetype at = Data.size();
        U16(type);
        U16(0);
        return at;
    }
    void End(qsizetype at)
    {
        // The body is everything written after the 4-byte header; e.g. Begin at 100 with Data now
        // 110 bytes long gives a length of 6.
        const qsizetype len = Data.size() - at - 4;
        Q_ASSERT(len <= kMaxRecordData);
        Data[at + 2] = char(len & 0xFF);
        Data[at + 3] = char(len >> 8);
    }
    // Body bytes written so far for the record begun at `at`; the string table uses it to decide
    // when to open a CONTINUE record.
    qsizetype BodySize(qsizetype at) const { return Data.size() - at - 4; }

    // Opens a substream; every BOF written here is matched by an rtEof record at the end of that
    // substream.
    void Bof(int kind)
    {
        const qsizetype r = Begin(rtBof);
        U16(0x0600);                        // BIFF8
        U16(kind);                          // 0x0005 workbook globals, 0x0010 worksheet
        U16(0x0DBB);                        // build
        U16(0x07CC);                        // year
        U32(0x00000041);
        U32(0x00000006);
        End(r);
    }
    // A record whose body is only the given 16-bit words; an empty list gives the empty body EOF
    // needs.
    void Simple(quint16 type, std::initializer_list<int> words)
    {
        const qsizetype r = Begin(type);
        for (const int w : words) U16(w);
        End(r);
    }
};

// The shared strings: each distinct text once, cells refer to it by number.
class TStringTable {
public:
    // Every call counts as one reference, duplicates included, and a repeated text gets the number
    // it got first. For example, "a", "b", "a" give 0, 1, 0, leaving three references and two
    // strings.
    quint32 Index(const QString& s)
    {
        ++fReferences;
        const auto it = fIndex.constFind(s);
        if (it != fIndex.constEnd()) return *it;
        const quint32 i = quint32(fStrings.size());
        fIndex.insert(s, i);
        fStrings << s;
        return i;
    }

    // SST plus CONTINUE records as needed, then EXTSST with the bucket offsets.
    void Write(TRecords& out) const
    {
        // Every perBucket-th string gets an EXTSST entry, with at least 8 strings per bucket and
        // at most about 128 buckets; 100 strings give 8, and 2000 give (2000+127)/128 = 16.
        const int perBucket = qMax(8, int((fStrings.size() + 127) / 128));
        QVector<QPair<quint32, quint16>> buckets;   // stream offset, offset inside its record

        // The total reference count and then the number of distinct strings head the SST body.
        qsizetype rec = out.Begin(rtSst);
        out.U32(fReferences);
        out.U32(quint32(fStrings.size()));
        // Closes the current record and carries on in a CONTINUE record; from then on, rec names
        // the new record for all size checks.
        auto nextRecord = [&]() {
            out.End(rec);
            rec = out.Begin(rtContinue);
        };
        for (qsizetype i = 0; i < fStrings.size(); ++i) {
            const QString& s = fStrings[i];
            const bool wide = IsWide(s);
            const int charSize = wide ? 2 : 1;
            // the 3-byte head and the first character stay together
            if (out.BodySize(rec) + 3 + (s.isEmpty() ? 0 : charSize) > kMaxRecordData) nextRecord();
            // out.Data begins at the start of the stream, so its size is this string's stream
            // offset. The second value is measured from the start of the current record's header.
            if (i % perBucket == 0)
                buckets.append({quint32(out.Data.size()), quint16(out.Data.size() - rec)});
            out.U16(int(s.size()));
            out.U8(wide ? 1 : 0);
            qsizetype done = 0;
            while (done < s.size()) {
                // Counted in whole characters, so for 16-bit text an odd last free byte stays
                // unused and no character is split across records.
                const qsizetype room = (kMaxRecordData - out.BodySize(rec)) / charSize;
                // Room can be zero only partway through a string, because the head check above
                // kept room for its first character.
                if (room == 0) {
                    nextRecord();
                    out.U8(wide ? 1 : 0);   // a string carried on repeats its character size
                    continue;
                }
                const qsizetype n = qMin(room, s.size() - done);
                out.Chars(QStringView(s).mid(done, n), wide);
                done += n;
            }
        }
        out.End(rec);

        // Each bucket's two offsets, each followed by a zero word.
        const qsizetype ext = out.Begin(rtExtSst);
        out.U16(perBucket);
        for (const auto& b : std::as_const(buckets)) {
            out.U32(b.first);
            out.U16(b.second);
            out.U16(0);
        }
        out.End(ext);
    }

private:
    // Text to its number; fStrings keeps the texts in number order for Write.
    QHash<QString, quint32> fIndex;
    QStringList fStrings;
    quint32 fReferences = 0;
};

// Number formats in use, each with its cell style.
class TFormats {
public:
    // An empty format means the plain cell style. Otherwise a new format is appended on first use,
    // and the style number is 17 plus its position; e.g. "0.00" then "#,##0" give 17 and 18.
    int Xf(const QString& format)
    {
        if (format.isEmpty()) return kXfPlain;
        int i = int(fFormats.indexOf(format));
        if (i < 0) {
            i = int(fFormats.size());
            fFormats << format;
        }
        return kXfFirstFormat + i;
    }
    const QStringList& Formats() const { return fFormats; }
    // "0" and "0.00" are built in; the rest are the workbook's own.
    static int Number(const QStringList& formats, int i)
    {
        // Built-in formats 1 and 2 need no FORMAT record; any other format at position i gets 164
        // + i, so numbers can have gaps, e.g. ["0", "0.000"] gives 1 and 165.
        if (formats[i] == u"0") return 1;
        if (formats[i] == u"0.00") return 2;
        return kFirstOwnFormat + i;
    }

private:
    QStringList fFormats;
};

// One FONT record: 11 pt, weight 700 when bold and 400 otherwise, with the fixed face name below.
void Font(TRecords& out, bool bold)
{
    const qsizetype r = out.Begin(rtFont);
    out.U16(220);                           // 11 pt in twips
    out.U16(0);
    out.U16(0x7FFF);                        // window text colour
    out.U16(bold ? 700 : 400);
    out.U16(0);
    out.U8(0);
    out.U8(0);
    out.U8(134);                            // GB2312 character set
    out.U8(0);
    out.ShortString(u"宋体");
    out.End(r);
}

// One XF (cell style) record. `font` and `format` are a font number and a format number; `changed`
// is a bit set shifted into the upper bits of the attribute byte.
void Xf(TRecords& out, int font, int format, bool style, int changed)
{
    const qsizetype r = out.Begin(rtXf);
    out.U16(font);
    out.U16(format);
    out.U16(style ? 0xFFF5 : 0x0001);       // locked; a style entry has no parent
    out.U8(0x20);                           // general, bottom
    out.U8(0);
    out.U8(0);
    out.U8(changed << 2);                   // which parts differ from the parent style
    out.U32(0);                             // no borders
    out.U32(0);
    out.U16(0x20C0);                        // default pattern colours
    out.End(r);
}

// The worksheet substream and the strings it uses.
QByteArray SheetRecords(const TSheetData& data, TStringTable& strings, TFormats& formats)
{
    // Returns the worksheet from its BOF to its EOF, filling `strings` and `formats` as it goes so
    // WorkbookStream can write them into the globals. Returns empty once the data passes
    // kMaxStream.
    const int columns = data.ColumnCount();
    const int header = data.HeaderRows();
    const int rows = header + int(data.Rows.size());
    TRecords out;
    out.Bof(0x0010);

    // Widths are in characters and COLINFO takes 1/256 of a character, so a width of 10 becomes
    // 2560.
    const QVector<int> widths = SheetColumnWidths(data);
    for (int c = 0; c < columns; ++c)
        out.Simple(rtColInfo, {c, c, widths[c] * 256, kXfPlain, 0, 0});

    // First row 0, one past the last row, first column 0, one past the last column.
    const qsizetype dim = out.Begin(rtDimensions);
    out.U32(0);
    out.U32(quint32(rows));
    out.U16(0);
    out.U16(columns);
    out.U16(0);
    out.End(dim);

    // A text cell is stored as a number in the shared string table, and every call adds one
    // reference.
    auto label = [&](int row, int col, int xf, const QString& s) {
        const qsizetype r = out.Begin(rtLabelSst);
        out.U16(row);
        out.U16(col);
        out.U16(xf);
        out.U32(strings.Index(s));
        out.End(r);
    };
    // Each block of up to 32 rows writes its ROW records first and then those rows' cells; 70 rows
    // make blocks 0-31, 32-63 and 64-69.
    for (int first = 0; first < rows; first += kRowBlock) {
        const int last = qMin(rows, first + kRowBlock);
        for (int row = first; row < last; ++row) {
            const qsizetype r = out.Begin(rtRow);
            out.U16(row);
            out.U16(0);
            out.U16(columns);
            out.U16(270);                   // 13.5 pt, as the 11 pt font needs
            out.U16(0);
            out.U16(0);
            out.U32(0x000F0100);
            out.End(r);
        }
        for (int row = first; row < last; ++row) {
            // The first rows carry the heading lines in column 0 with the bold style, cut to
            // kSheetMaxText characters; an empty line leaves its row blank.
            if (row < data.Heading.size()) {
                const QString line = data.Heading.at(row).left(kSheetMaxText);
                if (!line.isEmpty()) label(row, 0, kXfCaption, line);
                continue;
            }
            // Any header rows after the heading lines carry the column captions; every row after
            // `header` is a data row.
            if (row < header) {
                for (int c = 0; c < columns; ++c) {
                    const QString caption = SheetCaption(data, c);
                    if (!caption.isEmpty()) label(row, c, kXfCaption, caption);
                }
                continue;
            }
            // Only the cells a row has are written, so a short row leaves the rest blank; cells of
            // any other kind are skipped.
            const int dataRow = row - header;
            const int n = int(data.Rows[dataRow].size());
            for (int c = 0; c < n; ++c) {
                const TSheetCell cell = SheetCell(data, dataRow, c);
                if (cell.Kind == TSheetCell::TKind::Text) {
                    label(row, c, kXfPlain, cell.Text);
                } else if (cell.Kind == TSheetCell::TKind::Number) {
                    const qsizetype r = out.Begin(rtNumber);
                    out.U16(row);
                    out.U16(c);
                    // The number's cell style follows its format, which is registered on first
                    // use.
                    out.U16(formats.Xf(cell.Format));
                    out.F64(cell.Number);
                    out.End(r);
                }
            }
        }
        // Checked once per block, so one block may pass the limit before the whole sheet is given
        // up.
        if (out.Data.size() > kMaxStream) return {};
    }

    const qsizetype w2 = out.Begin(rtWindow2);
    out.U16(0x06B6);                        // grid lines, headings, zeros, selected
    out.U16(0);
    out.U16(0);
    out.U32(0x40);
    out.U16(0);
    out.U16(0);
    out.U32(0);
    out.End(w2);
    out.Simple(rtEof, {});
    return out.Data;
}

// The sheet is built first so the string table and the formats are complete before the globals
// that list them are written. The sheet's offset is then patched into BOUNDSHEET and the sheet
// appended. Returns empty when the data does not fit.
QByteArray WorkbookStream(const TSheetData& data)
{
    TStringTable strings;
    TFormats formats;
    const QByteArray sheet = SheetRecords(data, strings, formats);
    if (sheet.isEmpty()) return {};

    TRecords out;
    out.Bof(0x0005);
    out.Simple(rtCodePage, {1200});         // UTF-16
    out.Simple(rtWindow1, {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258});
    out.Simple(rtDateMode, {0});            // days counted from 1900
    // Four regular fonts, then the bold one. Since font number 4 is skipped, the fifth font
    // written is number 5, which kFontBold names.
    for (int i = 0; i < 4; ++i) Font(out, false);
    Font(out, true);

    // FORMAT records only for the workbook's own formats; 1 and 2 are built in and left out.
    const QStringList& used = formats.Formats();
    for (int i = 0; i < used.size(); ++i) {
        const int number = TFormats::Number(used, i);
        if (number < kFirstOwnFormat) continue;
        const qsizetype r = out.Begin(rtFormat);
        out.U16(number);
        out.LongString(used[i]);
        out.End(r);
    }
    // XF 0 is the Normal style and 1-14 the other style entries, so cell styles begin at 15; this
    // order must match kXfPlain, kXfCaption and kXfFirstFormat.
    Xf(out, 0, 0, true, 0);
    for (int i = 1; i < kXfPlain; ++i) Xf(out, 0, 0, true, 0x3D);
    Xf(out, 0, 0, false, 0);
    Xf(out, kFontBold, 0, false, 0x02);
    // One cell style per used format, in the same order TFormats::Xf numbered them.
    for (int i = 0; i < used.size(); ++i) Xf(out, 0, TFormats::Number(used, i), false, 0x01);
    out.Simple(rtStyle, {0x8000, 0xFF00});  // "Normal" is style entry 0

    const qsizetype sheetEntry = out.Begin(rtBoundSheet);
    // Where the 32-bit sheet offset sits in the BOUNDSHEET body; it is patched once the length of
    // the globals is known.
    const qsizetype sheetOffset = out.Data.size();
    out.U32(0);                             // filled in below
    out.U8(0);                              // visible
    out.U8(0);                              // worksheet
    out.ShortString(u"Sheet1");
    out.End(sheetEntry);

    // The SST's length depends on the strings, so the sheet offset can only be known after it is
    // written.
    strings.Write(out);
    out.Simple(rtEof, {});

    // The sheet's BOF comes right after the globals' EOF, so its stream offset is the size of the
    // globals, stored low byte first.
    const quint32 at = quint32(out.Data.size());
    for (int i = 0; i < 4; ++i) out.Data[sheetOffset + i] = char((at >> (8 * i)) & 0xFF);
    if (qint64(out.Data.size()) + sheet.size() > kMaxStream) return {};
    out.Data += sheet;
    return out.Data;
}

// ---- compound file ----

constexpr int kSector = 512;
// 128 four-byte sector numbers fit in one 512-byte sector.
constexpr int kIdsPerSector = kSector / 4;
constexpr int kHeaderFatIds = 109;          // FAT sector numbers in the header; more go to DIFAT sectors
constexpr int kMiniStreamCutoff = 4096;     // shorter streams would go to the mini stream
// Special sector numbers used in the FAT and header; kNoStream marks an empty directory link.
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;

// Little-endian writes at a fixed offset into a buffer that already has the room.
void PutU16(QByteArray& b, qsizetype at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void PutU32(QByteArray& b, qsizetype at, quint32 v)
{
    PutU16(b, at, quint16(v & 0xFFFF));
    PutU16(b, at + 2, quint16(v >> 16));
}

// Builds a 128-byte directory entry. Type 0 gives an unused entry with all three links empty.
// Otherwise the name is stored as UTF-16, and its byte length counts the closing zero, e.g.
// "Workbook" gives 18.
QByteArray DirEntry(QStringView name, int type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    PutU32(e, 0x44, kNoStream);             // left, right, child
    PutU32(e, 0x48, kNoStream);
    PutU32(e, 0x4C, kNoStream);
    if (type == 0) return e;
    for (int i = 0; i < name.size(); ++i) PutU16(e, 2 * i, name[i].unicode());
    PutU16(e, 0x40, quint16(2 * (name.size() + 1)));
    e[0x42] = char(type);                   // 1 storage, 2 stream, 5 root
    e[0x43] = 1;                            // black
    PutU32(e, 0x4C, child);
    PutU32(e, 0x74, start);
    PutU32(e, 0x78, size);
    return e;
}

// Sectors in the file: the stream, one directory sector, the FAT, the DIFAT.
bool WriteCompoundFile(QIODevice& file, const QByteArray& stream)
{
    // Stream sectors rounded up; 10000 bytes take 20.
    const quint32 streamSectors = quint32((stream.size() + kSector - 1) / kSector);
    quint32 fatSectors = 0, difatSectors = 0;
    // FAT and DIFAT sectors need FAT entries themselves, so both counts are recomputed until they
    // stop changing. With 20 stream sectors, a total of 21 gives 1 FAT sector, then 22 still gives
    // 1 and the loop ends.
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 fat = (total + kIdsPerSector - 1) / kIdsPerSector;
        // Past the 109 FAT sector numbers the header holds, each DIFAT sector holds 127 more, its
        // last slot being the link to the next; 110 FAT sectors need 1 DIFAT sector.
        const quint32 difat = fat > quint32(kHeaderFatIds) ? (fat - kHeaderFatIds + kIdsPerSector - 2) / (kIdsPerSector - 1) : 0;
        if (fat == fatSectors && difat == difatSectors) break;
        fatSectors = fat;
        difatSectors = difat;
    }
    // Sectors after the header: the stream from 0 to n-1, then the directory, the FAT and the
    // DIFAT.
    const quint32 dirSector = streamSectors;
    const quint32 firstFat = dirSector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    // Every FAT entry starts as free (all bytes 0xFF). The stream's sectors chain one to the next,
    // and both the stream's last sector and the directory end their chains.
    QByteArray fat(qsizetype(fatSectors) * kSector, char(0xFF));
    for (quint32 s = 0; s < streamSectors; ++s) PutU32(fat, 4 * s, s + 1 < streamSectors ? s + 1 : kEndOfChain);
    PutU32(fat, 4 * dirSector, kEndOfChain);
    for (quint32 s = 0; s < fatSectors; ++s) PutU32(fat, 4 * (firstFat + s), kFatSect);
    for (quint32 s = 0; s < difatSectors; ++s) PutU32(fat, 4 * (firstDifat + s), kDifSect);

    QByteArray difat(qsizetype(difatSectors) * kSector, char(0xFF));
    // FAT sector numbers beyond the 109 in the header go into the DIFAT, 127 per sector.
    for (quint32 i = kHeaderFatIds; i < fatSectors; ++i) {
        const quint32 k = i - kHeaderFatIds;
        PutU32(difat, qsizetype(k / (kIdsPerSector - 1)) * kSector + 4 * (k % (kIdsPerSector - 1)), firstFat + i);
    }
    for (quint32 d = 0; d < difatSectors; ++d)
        PutU32(difat, qsizetype(d) * kSector + kSector - 4, d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);

    QByteArray head(kSector, '\0');
    static const unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(head.data(), kSignature, sizeof kSignature);
    PutU16(head, 0x18, 0x003E);             // minor version
    PutU16(head, 0x1A, 0x0003);             // major version 3
    PutU16(head, 0x1C, 0xFFFE);             // little-endian
    PutU16(head, 0x1E, 9);                  // 2^9 = 512-byte sectors
    PutU16(head, 0x20, 6);                  // 64-byte mini sectors
    PutU32(head, 0x2C, fatSectors);
    PutU32(head, 0x30, dirSector);
    PutU32(head, 0x38, kMiniStreamCutoff);
    PutU32(head, 0x3C, kEndOfChain);        // no mini FAT
    PutU32(head, 0x44, difatSectors ? firstDifat : kEndOfChain);
    PutU32(head, 0x48, difatSectors);
    // The header lists at most the first 109 FAT sectors; unused slots are marked free.
    for (quint32 i = 0; i < quint32(kHeaderFatIds); ++i)
        PutU32(head, 0x4C + 4 * i, i < fatSectors ? firstFat + i : kFreeSect);

    // The root's child is entry 1, the Workbook stream, which starts at sector 0. The root has no
    // sectors and size 0 because there is no mini stream. Two empty entries fill the sector to 512
    // bytes.
    QByteArray dir = DirEntry(u"Root Entry", 5, 1, kEndOfChain, 0)
                   + DirEntry(u"Workbook", 2, kNoStream, 0, quint32(stream.size()))
                   + DirEntry({}, 0, 0, 0, 0) + DirEntry({}, 0, 0, 0, 0);

    // Pads the stream to whole sectors so the directory starts on its own sector.
    const QByteArray pad(qsizetype(streamSectors) * kSector - stream.size(), '\0');
    // Written in sector order; any short write fails the whole file.
    for (const QByteArray* part : std::initializer_list<const QByteArray*>{&head, &stream, &pad, &dir, &fat, &difat})
        if (file.write(*part) != part->size()) return false;
    return true;
}

} // namespace

bool WriteXls(const QString& path, const TSheetData& data, QString& error)
{
    error.clear();
    if (data.HeaderRows() + data.Rows.size() > kMaxRows) {
        error = QStringLiteral("数据行数超过Excel 97-2003 文件的上限（65536行）");
        return false;
    }
    if (data.ColumnCount() > kMaxColumns) {
        error = QStringLiteral("数据列数超过Excel 97-2003 文件的上限（256列）");
        return false;
    }
    QByteArray stream = WorkbookStream(data);
    if (stream.isEmpty()) {
        error = QStringLiteral("数据太多，Excel 97-2003 文件容纳不下");
        return false;
    }
    // Streams under 4096 bytes would belong in the mini stream, which this file does not have, so
    // a short stream is padded with zeros to 4096.
    if (stream.size() < kMiniStreamCutoff) stream.append(QByteArray(kMiniStreamCutoff - stream.size(), '\0'));

    QSaveFile file(path);
    // QSaveFile writes to a separate file and replaces `path` only on commit, so a failure before
    // then leaves the target as it was.
    if (!file.open(QIODevice::WriteOnly) || !WriteCompoundFile(file, stream) || !file.commit()) {
        error = QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

bool SaveSheetAsXls(const TSheetData& data, const QString& title, const QString& proposed)
{
    // Runs on every return from here, early ones included, setting the current folder back to
    // AppInfo.SetPath.
    struct TBack {
        ~TBack() { QDir::setCurrent(AppInfo.SetPath); }
    } back;
    QString file = DialogHooks().SaveFileName(title, QStringLiteral("Excel文件(*.xls)|*.xls"), proposed);
    if (file.isEmpty()) return false;
    // ".xls" is appended unless the name already ends with it, in any letter case.
    if (!file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) file += QStringLiteral(".xls");
    if (QFileInfo::exists(file) && !QueRenKuang(QStringLiteral("目标文件已存在，确认覆盖目标文件吗？"))) return false;
    QString error;
    if (WriteXls(file, data, error)) {
        TiShiKuang(QStringLiteral("已导出到：") + QDir::toNativeSeparators(file));
        return true;
    }
    TiShiKuang(QStringLiteral("导出失败！") + error);
    return false;
}
