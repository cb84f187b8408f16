/*
 * Turns a prepared report into files of six kinds, chosen by ExportReport or by the extension
 * through ReportExportKindOf. PDF and JPG pages are drawn by PaintReportPage at the device's
 * pixels per millimetre, and HTML places each item absolutely in millimetres. RTF, XLS and XML
 * rebuild the layout from the per-page text lines that TextLines gathers, and the two sheet forms
 * share the column grid built by SheetGrid. HTML, RTF, XML and each JPG page hand their finished
 * bytes to WriteWhole, XLS goes through WriteXls, and PDF writes a .part file beside the target
 * and renames it at the end. Every writer returns false on failure, with the reason in `error`
 * when one is given.
 */
#include "report/BaoBiaoDaoChu.h"

#include "report/SheetData.h"
#include "report/XlsWriter.h"
#include "report/PdfWenZi.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

// Stores the reason only when the caller passed an `error` pointer, and always returns false so
// that callers can write `return Fail(...)`.
bool Fail(QString* error, const QString& why)
{
    if (error) *error = why;
    return false;
}

// QSaveFile writes to a temporary file and commit() moves it over `path`, so a failed open, a
// short write or a failed commit leaves any old file in place and reports the file's own error
// string.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return Fail(error, f.errorString());
    return true;
}

// Rounds to hundredths and always prints two decimals, for example 12.3456 gives 1235 / 100, which
// is "12.35mm".
QString Mm(double v)
{
    return QString::number(std::round(v * 100) / 100, 'f', 2) + QStringLiteral("mm");
}

// Escaping runs first so that the <br> tags inserted for line breaks are not escaped themselves;
// multi-line texts keep their breaks in HTML.
QString HtmlEscape(const QString& s)
{
    QString out = s.toHtmlEscaped();
    out.replace(u'\n', QStringLiteral("<br>"));
    return out;
}

// Texts of a page in reading order: one line per band and top edge, each line left to right (with
// `pictures`, the pictures too, in the lines of their top edges).
struct TTextLine {
    // Top is the exact top edge of the last item merged into the line, and Height is the tallest
    // item's height.
    double Top = 0, Height = 0;
    // Pointers into the page's Items, so they are valid only while that page lives.
    QVector<const TPageItem*> Items;
};

// Groups the page's texts (and, with `pictures`, its pictures) by rounded top edge and band row,
// then sorts each group left to right.
QVector<TTextLine> TextLines(const TPreparedPage& p, bool pictures = false)
{
    // QMap orders its keys by top and then by row, which gives the reading order; tops 20.04 and
    // 20.02 both round to 200 and so share one line.
    QMap<QPair<qint64, int>, TTextLine> lines;   // (top in 0.1 mm, band row)
    for (const TPageItem& it : p.Items) {
        if (it.Kind != TObjectKind::Text && !(pictures && it.Kind == TObjectKind::Picture))
            continue;
        TTextLine& l = lines[{std::llround(it.Rect.top() * 10), it.Row}];
        l.Top = it.Rect.top();
        l.Height = qMax(l.Height, it.Rect.height());
        l.Items.append(&it);
    }
    QVector<TTextLine> out;
    for (TTextLine& l : lines) {
        // A stable sort keeps items with equal left edges in their page order.
        std::stable_sort(l.Items.begin(), l.Items.end(), [](const TPageItem* a, const TPageItem* b) { return a->Rect.left() < b->Rect.left(); });
        out.append(l);
    }
    return out;
}

// ---- sheet grid shared by XLS and XML: one row per printed line, one column per left edge

struct TSheetGrid {
    // Each row has Columns slots, with null where the line has no text at that left edge.
    QVector<QVector<const TPageItem*>> Rows;
    QVector<double> Lefts;   // left edge of each column, mm
    int Columns = 0;
};

// Builds the grid in two passes: the first collects every distinct left edge of a non-empty text
// across all pages, and the second places each text line's texts by their edge.
TSheetGrid SheetGrid(const TPreparedReport& r)
{
    // Left edges are rounded to 0.5 mm steps, so a left edge of 12.3 gives lround(24.6) = 25,
    // which is the 12.5 mm column.
    QMap<int, int> columnOf;   // left edge in 0.5 mm steps -> column
    for (const TPreparedPage& p : r.Pages)
        for (const TPageItem& it : p.Items)
            if (it.Kind == TObjectKind::Text && !it.Text.isEmpty())
                columnOf.insert(int(std::lround(it.Rect.left() * 2)), 0);
    int c = 0;
    TSheetGrid g;
    // QMap iterates its keys in ascending order, so column numbers run left to right, and Lefts
    // holds each rounded edge back in mm.
    for (auto it = columnOf.begin(); it != columnOf.end(); ++it) {
        it.value() = c++;
        g.Lefts.append(it.key() / 2.0);
    }
    g.Columns = c;
    for (const TPreparedPage& p : r.Pages)
        for (const TTextLine& l : TextLines(p)) {
            QVector<const TPageItem*> row(c, nullptr);
            bool any = false;
            for (const TPageItem* it : l.Items)
                if (!it->Text.isEmpty()) {
                    // Every key was inserted in the first pass, so value() finds the column; two
                    // texts of one line on the same rounded edge share a slot, and the later one
                    // in left order takes it.
                    row[columnOf.value(int(std::lround(it->Rect.left() * 2)))] = it;
                    any = true;
                }
            // Lines whose texts are all empty add no sheet row.
            if (any)
                g.Rows.append(row);
        }
    return g;
}

QString RtfText(const QString& s)
{
    QString out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') { out += u'\\'; out += c; }
        else if (c == u'\n') out += QStringLiteral("\\line ");
        else if (u < 0x80) out += c;
        else out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return out;
}

}   // namespace

bool ExportReportPdf(const TPreparedReport& r, const QString& path, QString* error)
{
    if (r.Pages.isEmpty())
        return Fail(error, QStringLiteral("报表没有页面"));
    // The painter and the text mending both work on this side file, so the target is touched only
    // after both succeed.
    const QString part = path + QStringLiteral(".part");
    {
        QPdfWriter pdf(part);
        // At 600 dpi one millimetre is 600 / 25.4, about 23.62 device units, which is the scale
        // PaintReportPage receives.
        const int dpi = 600;
        pdf.setResolution(dpi);
        pdf.setTitle(r.Title);
        pdf.setCreator(QStringLiteral("Oravel进销存"));
        auto pageSize = [](const TPreparedPage& p) {
            return QPageSize(QSizeF(p.Width, p.Height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        };
        // The first page's size must be set before begin(); every later page sets its own size
        // before newPage(), so pages of different sizes keep their own paper.
        pdf.setPageSize(pageSize(r.Pages.first()));
        // Zero margins make the page coordinates start at the paper's corner, matching the item
        // positions in mm.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p;
        if (!p.begin(&pdf)) {
            QFile::remove(part);
            return Fail(error, QStringLiteral("无法写入文件：") + path);
        }
        for (int i = 0; i < r.Pages.size(); ++i) {
            if (i > 0) {
                pdf.setPageSize(pageSize(r.Pages.at(i)));
                pdf.newPage();
            }
            PaintReportPage(p, r, i, dpi / 25.4);
        }
        // Ending the painter and leaving this block destroys the writer, which closes the file
        // before MendPdfTextFile reads it back.
        p.end();
    }
    // the text layer names the characters printed, not the font's first code for each glyph
    if (!MendPdfTextFile(part, r)) {
        QFile::remove(part);
        return Fail(error, QStringLiteral("无法写入文件：") + path);
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed first.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        return Fail(error, QStringLiteral("无法写入文件：") + path);
    }
    return true;
}

// Writes one JPEG per page at `dpi`; an empty report writes no file and returns true.
bool ExportReportJpg(const TPreparedReport& r, const QString& path, QString* error, QStringList* files, int dpi)
{
    const QFileInfo fi(path);
    // For the path "out/r.jpeg", base is "out/r" and ext is "jpeg". Page 1 becomes out/r.jpeg and
    // page 2 becomes out/r_2.jpeg; a path without a suffix gets "jpg".
    const QString base = fi.path() + u'/' + fi.completeBaseName();
    const QString ext = fi.suffix().isEmpty() ? QStringLiteral("jpg") : fi.suffix();
    const double pxPerMm = dpi / 25.4;
    for (int i = 0; i < r.Pages.size(); ++i) {
        const TPreparedPage& pg = r.Pages.at(i);
        // At the default of 150 dpi an A4 page of 210 × 297 mm becomes 1240 × 1754 pixels.
        QImage img(qRound(pg.Width * pxPerMm), qRound(pg.Height * pxPerMm), QImage::Format_RGB32);
        // The stored resolution is in dots per metre, about 5906 at 150 dpi.
        img.setDotsPerMeterX(qRound(pxPerMm * 1000));
        img.setDotsPerMeterY(qRound(pxPerMm * 1000));
        // A new QImage's pixels are not initialised, so the page background is filled first.
        img.fill(Qt::white);
        {
            QPainter p(&img);
            PaintReportPage(p, r, i, pxPerMm);
        }
        const QString name = i == 0 ? base + u'.' + ext : QStringLiteral("%1_%2.%3").arg(base).arg(i + 1).arg(ext);
        QByteArray bytes;
        // The page is encoded in memory so that WriteWhole can replace the file only with a
        // complete image.
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "JPG", 90) || !WriteWhole(name, bytes, error))
            return error && !error->isEmpty() ? false : Fail(error, QStringLiteral("无法写入文件：") + name);
        if (files) files->append(name);
    }
    return true;
}

// Builds the whole document in one string: a page-sized div per page, holding absolutely placed
// divs, images and one SVG of lines.
bool ExportReportHtml(const TPreparedReport& r, const QString& path, QString* error)
{
    QString h;
    QTextStream s(&h);
    // Items of class .t are flex boxes so that the alignment below can use justify-content and
    // align-items. The .w class wraps long words, and the print rule puts each page on its own
    // sheet.
    s << "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << HtmlEscape(r.Title)
      << "</title>\n<style>\n"
         "body{background:#888;margin:0;padding:8mm 0}\n"
         ".pg{position:relative;background:#fff;margin:0 auto 8mm;overflow:hidden}\n"
         ".t{position:absolute;box-sizing:border-box;overflow:hidden;display:flex;padding:0 0.5mm;white-space:pre}\n"
         ".w{white-space:pre-wrap;word-break:break-all}\n"
         ".pg svg{position:absolute;left:0;top:0}\n"
         "@media print{body{background:none;padding:0}.pg{margin:0;page-break-after:always}}\n"
         "</style>\n</head>\n<body>\n";
    for (int i = 0; i < r.Pages.size(); ++i) {
        const TPreparedPage& pg = r.Pages.at(i);
        s << "<div class=\"pg\" id=\"page" << (i + 1) << "\" style=\"width:" << Mm(pg.Width) << ";height:" << Mm(pg.Height) << "\">\n";
        QString svg;
        for (const TPageItem& it : pg.Items) {
            const QRectF& rc = it.Rect;
            // Each side of a text or rectangle whose frame bit is set gets its own CSS border in
            // the item's line width and frame colour.
            auto border = [&](quint8 side, const char* css) {
                return (it.Style->Frame & side) ? QStringLiteral("border-%1:%2 solid %3;").arg(QLatin1String(css), Mm(it.Style->LineWidth), it.Style->FrameColor.name()) : QString();
            };
            if (it.Kind == TObjectKind::Text || it.Kind == TObjectKind::Rect) {
                QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(Mm(rc.x()), Mm(rc.y()), Mm(rc.width()), Mm(rc.height()));
                style += border(fsLeft, "left") + border(fsTop, "top") + border(fsRight, "right") + border(fsBottom, "bottom");
                // A rectangle with no frame bits set is drawn with a full border.
                if (it.Kind == TObjectKind::Rect && !it.Style->Frame)
                    style += QStringLiteral("border:%1 solid %2;").arg(Mm(it.Style->LineWidth), it.Style->FrameColor.name());
                if (it.Style->Fill.isValid()) style += QStringLiteral("background:%1;").arg(it.Style->Fill.name());
                if (it.Kind == TObjectKind::Text) {
                    style += QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;color:%3;")
                                 .arg(it.Style->Font.Family, QString::number(it.Style->Font.Size), it.Style->Color.name());
                    if (it.Style->Font.Bold) style += QStringLiteral("font-weight:bold;");
                    if (it.Style->Font.Italic) style += QStringLiteral("font-style:italic;");
                    if (it.Style->Font.Underline) style += QStringLiteral("text-decoration:underline;");
                    // Left alignment adds nothing because flex-start is the flex default; vertical
                    // alignment defaults to centred.
                    style += it.Style->HAlign == THAlign::Center ? QStringLiteral("justify-content:center;text-align:center;")
                             : it.Style->HAlign == THAlign::Right ? QStringLiteral("justify-content:flex-end;text-align:right;")
                                                           : QString();
                    style += it.Style->VAlign == TVAlign::Top ? QStringLiteral("align-items:flex-start;")
                             : it.Style->VAlign == TVAlign::Bottom ? QStringLiteral("align-items:flex-end;")
                                                            : QStringLiteral("align-items:center;");
                }
                // A rectangle becomes an empty div that carries only its borders and fill.
                s << "<div class=\"t" << (it.Style->WordWrap ? " w" : "") << "\" style=\"" << style << "\">"
                  << (it.Kind == TObjectKind::Text ? HtmlEscape(it.Text) : QString()) << "</div>\n";
            } else if (it.Kind == TObjectKind::Line) {
                // Lines go into the page SVG, whose viewBox equals the page size in mm, so raw mm
                // coordinates are used. The line runs from the rectangle's stored top-left corner
                // to its bottom-right corner, so a negative width draws the other diagonal.
                svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>")
                           .arg(rc.left()).arg(rc.top()).arg(rc.right()).arg(rc.bottom()).arg(it.Style->Color.name()).arg(it.Style->LineWidth);
            } else if (it.Kind == TObjectKind::Picture && it.Style->Picture >= 0 && it.Style->Picture < r.Pictures.size()) {
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                // Each picture is inlined as a base64 PNG data URL, so the HTML needs no side
                // files.
                r.Pictures.at(it.Style->Picture).save(&buf, "PNG");
                s << "<img style=\"position:absolute;left:" << Mm(rc.x()) << ";top:" << Mm(rc.y()) << ";width:" << Mm(rc.width())
                  << ";height:" << Mm(rc.height()) << ";object-fit:contain\" src=\"data:image/png;base64,"
                  << QString::fromLatin1(png.toBase64()) << "\" alt=\"\">\n";
            }
        }
        // The SVG is written after the page's items, so lines are drawn over boxes and fills.
        if (!svg.isEmpty())
            s << "<svg width=\"" << Mm(pg.Width) << "\" height=\"" << Mm(pg.Height) << "\" viewBox=\"0 0 " << pg.Width << ' '
              << pg.Height << "\">" << svg << "</svg>\n";
        s << "</div>\n";
    }
    s << "</body>\n</html>\n";
    s.flush();
    // UTF-8 matches the meta charset declared in the head.
    return WriteWhole(path, h.toUtf8(), error);
}

// A picture (a logo, a barcode) as an RTF picture group: PNG, in its box with its shape kept.
template <class Twips>
QString RtfPicture(const TPreparedReport& r, const TPageItem& it, Twips tw)
{
    // An index outside r.Pictures or a null image gives an empty string, which leaves the cell
    // empty.
    if (it.Style->Picture < 0 || it.Style->Picture >= r.Pictures.size()) return QString();
    const QImage& img = r.Pictures.at(it.Style->Picture);
    if (img.isNull()) return QString();
    QSizeF goal = img.size();
    // Fits the image into the item box and keeps its shape. A 400 × 100 image in a 50 × 20 mm box
    // becomes 50 × 12.5 mm, which is 2835 × 709 twips.
    goal.scale(it.Rect.size(), Qt::KeepAspectRatio);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // picw and pich give the pixel size and the goal values give the shown size in twips; the PNG
    // bytes follow as hex.
    return QStringLiteral("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n")
               .arg(img.width())
               .arg(img.height())
               .arg(tw(goal.width()))
               .arg(tw(goal.height())) +
           QString::fromLatin1(png.toHex()) + u'}';
}

bool ExportReportRtf(const TPreparedReport& r, const QString& path, QString* error)
{
    // 1440 twips per inch over 25.4 mm gives about 56.69 twips per mm, so tw(10) = 567.
    constexpr double kTwipsPerMm = 1440 / 25.4;
    auto tw = [](double mm) { return qRound(mm * kTwipsPerMm); };
    QVector<QColor> colours;
    QString s = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset134 %1;}}\n")
                    .arg(RtfText(ReportFontFamily(QString())));
    // The paper size comes from the first page only, with zero margins so that cell positions are
    // page positions.
    if (!r.Pages.isEmpty()) {
        const TPreparedPage& first = r.Pages.first();
        s += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n").arg(tw(first.Width)).arg(tw(first.Height));
    }
    // Every line of texts is a table row; its texts are cells at their places, gaps empty cells.
    // A text that overlaps another of its line (a narrow text over a wider box) cannot share its
    // row: it goes to a row of its own right below, so no text of the page is lost.
    auto row = [&](const QVector<const TPageItem*>& items, double height) {
        // A negative \trrh fixes the row at exactly the given height; \trgaph28 sets the space
        // between cells.
        QString defs = QStringLiteral("\\trowd\\trgaph28\\trleft0\\trrh-%1").arg(tw(height));
        QString cells;
        double x = 0;
        for (const TPageItem* it : items) {
            const double left = it->Rect.left(), right = it->Rect.right();
            // Items at 10–40 mm and 60–90 mm give an empty cell ending at 567, a text cell at
            // 2268, an empty cell at 3402 and a text cell at 5102.
            if (left > x + 0.1) {   // gap
                defs += QStringLiteral("\\cellx%1").arg(tw(left));
                cells += QStringLiteral("\\pard\\intbl\\cell");
            }
            defs += QStringLiteral("\\clvertal") + QChar(it->Style->VAlign == TVAlign::Top ? u't' : it->Style->VAlign == TVAlign::Bottom ? u'b' : u'c');
            // Borders are at least one twip wide, so a thin frame still shows.
            const int bw = qMax(1, tw(it->Style->LineWidth));
            if (it->Style->Frame & fsLeft) defs += QStringLiteral("\\clbrdrl\\brdrs\\brdrw%1").arg(bw);
            if (it->Style->Frame & fsTop) defs += QStringLiteral("\\clbrdrt\\brdrs\\brdrw%1").arg(bw);
            if (it->Style->Frame & fsRight) defs += QStringLiteral("\\clbrdrr\\brdrs\\brdrw%1").arg(bw);
            if (it->Style->Frame & fsBottom) defs += QStringLiteral("\\clbrdrb\\brdrs\\brdrw%1").arg(bw);
            if (it->Style->Fill.isValid()) {
                if (!colours.contains(it->Style->Fill))
                    colours.append(it->Style->Fill);
                // Colour table entry 0 is the empty default entry written as the leading ";", so
                // fills are numbered from 1 in order of first use.
                defs += QStringLiteral("\\clcbpat%1").arg(colours.indexOf(it->Style->Fill) + 1);
            }
            defs += QStringLiteral("\\cellx%1").arg(tw(right));
            cells += QStringLiteral("\\pard\\intbl\\q") + QChar(it->Style->HAlign == THAlign::Right ? u'r' : it->Style->HAlign == THAlign::Center ? u'c' : u'l');
            // \fs counts half points, so 9 pt becomes \fs18; bold and italic are switched on or
            // off explicitly for every cell.
            cells += QStringLiteral("\\f0\\fs%1%2%3 ")
                         .arg(qRound(it->Style->Font.Size * 2))
                         .arg(it->Style->Font.Bold ? QStringLiteral("\\b") : QStringLiteral("\\b0"))
                         .arg(it->Style->Font.Italic ? QStringLiteral("\\i") : QStringLiteral("\\i0"));
            cells += (it->Kind == TObjectKind::Picture ? RtfPicture(r, *it, tw) : RtfText(it->Text)) +
                     QStringLiteral("\\cell");
            // The next cell starts where this one ends, which is what the gap test compares with.
            x = right;
        }
        s += defs + u'\n' + cells + QStringLiteral("\\row\n");
    };
    for (int i = 0; i < r.Pages.size(); ++i) {
        if (i > 0)
            s += QStringLiteral("\\page\n");
        double y = 0;
        // Pictures are included here so that logos and barcodes take cells in their lines.
        for (const TTextLine& l : TextLines(r.Pages.at(i), true)) {
            if (l.Height <= 0)
                continue;
            QVector<QVector<const TPageItem*>> lanes;   // items left to right, none overlapping
            for (const TPageItem* it : l.Items) {
                // Items 0.1 mm wide or narrower could not form a cell and are skipped.
                if (it->Rect.width() <= 0.1)
                    continue;
                // Each item joins the first lane whose last item ends at or before its left edge,
                // with 0.1 mm of slack; otherwise it starts a new lane. A box at 10–100 mm and a
                // text at 20–50 mm therefore end up in two rows.
                auto lane = std::find_if(lanes.begin(), lanes.end(), [&](const QVector<const TPageItem*>& items) {
                    return items.last()->Rect.right() <= it->Rect.left() + 0.1;
                });
                if (lane == lanes.end())
                    lanes.append({it});
                else
                    lane->append(it);
            }
            if (lanes.isEmpty())
                continue;
            // A vertical gap of more than 0.2 mm becomes an empty paragraph whose exact line
            // spacing equals the gap.
            if (l.Top - y > 0.2)
                s += QStringLiteral("\\pard\\plain\\sl-%1\\slmult0\\fs2\\par\n").arg(tw(l.Top - y));
            for (const auto& items : lanes) {
                double height = 0;
                // Each lane's row is as tall as its tallest item.
                for (const TPageItem* it : items)
                    height = qMax(height, it->Rect.height());
                row(items, height);
            }
            // y is the bottom of this line, where the next gap is measured from; it starts again
            // at 0 on each page.
            y = l.Top + l.Height;
        }
    }
    // the colour table goes after the font table
    QString table = QStringLiteral("{\\colortbl;");
    for (const QColor& c : colours)
        table += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    // The colours are known only after the body is built, so the table is inserted at the first
    // newline, which is the end of the header line right after the font table.
    s.insert(s.indexOf(u'\n'), table + u'}');
    s += QStringLiteral("}\n");
    return WriteWhole(path, s.toLatin1(), error);
}

// Turns the shared grid into sheet rows of numbers and texts, plus the cells that spill over and
// each column's decimals.
TSheetData ReportSheetData(const TPreparedReport& r)
{
    const TSheetGrid g = SheetGrid(r);
    TSheetData data;
    data.Decimals = QVector<int>(g.Columns, -1);
    data.Rows.reserve(g.Rows.size());
    for (const auto& row : g.Rows) {
        QVector<QVariant> cells(g.Columns);
        for (int c = 0; c < g.Columns; ++c)
            if (const TPageItem* it = row.at(c)) {
                // A text with a number becomes a numeric cell; any other text becomes a string
                // cell.
                cells[c] = it->HasNumber ? QVariant::fromValue(it->Number) : QVariant(it->Text);
                // a text printed over the next columns (an address line) does not size its own
                if (c + 1 < g.Columns && it->Rect.right() > g.Lefts.at(c + 1) + 0.5)
                    data.Spanning.insert({int(data.Rows.size()), c});
            }
        data.Rows.append(cells);
    }
    // a column of numbers with the same decimals shows them
    for (int c = 0; c < g.Columns; ++c) {
        // -2 means no number has been seen in the column yet. Decimals 2 and 2 keep 2, while 2 and
        // 0 give -1; a column without numbers ends as -1.
        int decimals = -2;
        for (const auto& row : g.Rows)
            if (const TPageItem* it = row.at(c); it && it->HasNumber) {
                if (decimals == -2) decimals = it->Style->Decimals;
                else if (decimals != it->Style->Decimals) decimals = -1;
            }
        data.Decimals[c] = decimals < 0 ? -1 : decimals;
    }
    return data;
}

bool ExportReportXls(const TPreparedReport& r, const QString& path, QString* error)
{
    const TSheetData data = ReportSheetData(r);
    QString why;
    // WriteXls fills `why` on failure, and that reason is passed on.
    if (!WriteXls(path, data, why))
        return Fail(error, why);
    return true;
}

// Writes SpreadsheetML 2003 with one worksheet, a default style in the report font and a bold
// style "b".
bool ExportReportXml(const TPreparedReport& r, const QString& path, QString* error)
{
    const TSheetGrid g = SheetGrid(r);
    QString s;
    s += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
                        " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
                        " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\n"
                        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                        "<Styles><Style ss:ID=\"Default\" ss:Name=\"Normal\"><Font ss:FontName=\"%1\" ss:Size=\"10\"/></Style>"
                        "<Style ss:ID=\"b\"><Font ss:FontName=\"%1\" ss:Size=\"10\" ss:Bold=\"1\"/></Style></Styles>\n")
             .arg(ReportFontFamily(QString()).toHtmlEscaped());
    QString name = r.Title.isEmpty() ? QStringLiteral("Sheet1") : r.Title.left(31);
    name.replace(QRegularExpression(QStringLiteral("[\\\\/?*\\[\\]:]")), QStringLiteral("_"));
    s += QStringLiteral("<Worksheet ss:Name=\"%1\">\n<Table>\n").arg(name.toHtmlEscaped());
    for (const auto& row : g.Rows) {
        s += QStringLiteral("<Row>");
        int skipped = 0;
        for (int c = 0; c < g.Columns; ++c) {
            const TPageItem* it = row.at(c);
            if (!it) { ++skipped; continue; }
            s += QStringLiteral("<Cell");
            // After empty slots the cell carries its 1-based column, so cells at columns 0 and 3
            // give a second Cell with ss:Index="4".
            if (skipped) s += QStringLiteral(" ss:Index=\"%1\"").arg(c + 1);
            if (it->Style->Font.Bold) s += QStringLiteral(" ss:StyleID=\"b\"");
            skipped = 0;
            if (it->HasNumber)
                s += QStringLiteral("><Data ss:Type=\"Number\">%1</Data></Cell>").arg(it->Number.ToSql());
            else
                s += QStringLiteral("><Data ss:Type=\"String\">%1</Data></Cell>").arg(it->Text.toHtmlEscaped());
        }
        s += QStringLiteral("</Row>\n");
    }
    s += QStringLiteral("</Table>\n</Worksheet>\n</Workbook>\n");
    return WriteWhole(path, s.toUtf8(), error);
}

bool ReportExportKindOf(const QString& path, TReportExportKind& kind)
{
    // The extension is compared without case; on false `kind` is left unchanged.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("pdf")) kind = TReportExportKind::Pdf;
    else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) kind = TReportExportKind::Jpg;
    else if (ext == QLatin1String("htm") || ext == QLatin1String("html")) kind = TReportExportKind::Html;
    else if (ext == QLatin1String("rtf")) kind = TReportExportKind::Rtf;
    else if (ext == QLatin1String("xls")) kind = TReportExportKind::Xls;
    else if (ext == QLatin1String("xml")) kind = TReportExportKind::Xml;
    else return false;
    return true;
}

bool ExportReport(const TPreparedReport& r, TReportExportKind kind, const QString& path, QString* error)
{
    switch (kind) {
    case TReportExportKind::Pdf: return ExportReportPdf(r, path, error);
    // JPG is exported at the default 150 dpi, without a file list.
    case TReportExportKind::Jpg: return ExportReportJpg(r, path, error);
    case TReportExportKind::Html: return ExportReportHtml(r, path, error);
    case TReportExportKind::Rtf: return ExportReportRtf(r, path, error);
    case TReportExportKind::Xls: return ExportReportXls(r, path, error);
    case TReportExportKind::Xml: return ExportReportXml(r, path, error);
    }
    // Reached only for a value outside the enumeration.
    return false;
}
