/*
 * Draws prepared report pages with QPainter and measures report text, working in millimetres that
 * each call scales by a pixel-per-millimetre factor. Every font comes from report font settings
 * through MakeFont, with a CJK family chosen when none is given and a fixed name when no GUI
 * application exists. Painting walks a page's items in order, caching fonts per shared item style,
 * and collects frame edges to draw after all items, grouped by colour and width, with shared edges
 * drawn once.
 */
#include "report/BaoBiaoYeMian.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPadding = 0.5;          // mm inside a text's frame, left and right
// Text is measured at this fixed scale, whatever the output device, and results are divided back
// into millimetres.
constexpr double kMeasurePxPerMm = 40;    // resolution of text measuring
constexpr double kMmPerPt = 25.4 / 72;

QFont MakeFont(const TReportFont& f, double pxPerMm)
{
    QFont font(ReportFontFamily(f.Family));
    // Points to pixels: 9 pt at 40 px/mm is 9 × 25.4 / 72 × 40 = 127 px; at least 1 px so a tiny
    // size still gives a usable font.
    font.setPixelSize(qMax(1, qRound(f.Size * kMmPerPt * pxPerMm)));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    // Plain glyphs of the character map: shaped variants (digits in Latin runs) have no text
    // mapping in a PDF, so copied or searched numbers would be lost.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
    return font;
}

int TextFlags(const TPageItem& it)
{
    int flags = it.Style->HAlign == THAlign::Center ? Qt::AlignHCenter : it.Style->HAlign == THAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    flags |= it.Style->VAlign == TVAlign::Top ? Qt::AlignTop : it.Style->VAlign == TVAlign::Bottom ? Qt::AlignBottom : Qt::AlignVCenter;
    flags |= it.Style->WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    return flags;
}

// Fonts can be asked about only in a program with a GUI application object (offscreen is enough).
bool HasFonts()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}   // namespace

QString ReportFontFamily(const QString& family)
{
    if (!family.isEmpty())
        return family;
    // Without a GUI the font database cannot be asked, so a fixed family name is returned.
    if (!HasFonts())
        return QStringLiteral("Noto Sans CJK SC");
    // Chosen once per process among families supporting Simplified Chinese: the first preferred
    // name installed, else the first such family, else a generic sans serif.
    static const QString cjk = [] {
        const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        for (const char* preferred : {"Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Micro Hei", "AR PL UMing CN"})
            if (families.contains(QLatin1String(preferred)))
                return QString::fromLatin1(preferred);
        return families.isEmpty() ? QStringLiteral("Sans Serif") : families.first();
    }();
    return cjk;
}

const TItemStyle* TPageItem::DefaultStyle()
{
    static const TItemStyle* style = [] {
        auto* s = new TItemStyle;
        // The extra reference keeps the count above zero, so no holder releasing its pointer
        // deletes the default style.
        s->ref.ref();   // kept for the program's life
        return s;
    }();
    return style;
}

QFont ReportItemFont(const TReportFont& font, double pxPerMm)
{
    return MakeFont(font, pxPerMm);
}

double ReportTextHeight(const QString& text, const TReportFont& font, double widthMm)
{
    if (!HasFonts()) {   // a rough guess: CJK characters are about as wide as high
        const double size = font.Size * kMmPerPt;
        // Example: 9 pt is about 3.175 mm; a 30 mm cell leaves 29 mm, so 9 characters per line,
        // and 20 characters take 3 lines, 3 × 3.175 × 1.4 ≈ 13.3 mm.
        const double perLine = qMax(1.0, std::floor((widthMm - 2 * kPadding) / size));
        return std::ceil(text.size() / perLine) * size * 1.4;
    }
    const QFontMetricsF fm(MakeFont(font, kMeasurePxPerMm));
    // The width leaves out the padding on both sides, as the painted inner rectangle does; the
    // huge height lets wrapping alone decide the lines.
    const double w = qMax(1.0, (widthMm - 2 * kPadding) * kMeasurePxPerMm);
    const QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, text);
    return r.height() / kMeasurePxPerMm;
}

void PaintReportPage(QPainter& p, const TPreparedReport& report, int page, double pxPerMm)
{
    // A page index outside the prepared pages draws nothing.
    if (page < 0 || page >= report.Pages.size())
        return;
    const TPreparedPage& pg = report.Pages.at(page);
    auto px = [pxPerMm](const QRectF& r) {
        return QRectF(r.x() * pxPerMm, r.y() * pxPerMm, r.width() * pxPerMm, r.height() * pxPerMm);
    };
    auto pen = [pxPerMm](const QColor& c, double mm) {
        QPen pn(c, qMax(1.0, mm * pxPerMm));
        pn.setCapStyle(Qt::SquareCap);
        return pn;
    };
    struct TFontInfo {
        QFont Font;
        QFontMetricsF Metrics;
    };
    // Items sharing one style share a font and metrics built once per call; metrics use the
    // painter's device so advances match what is drawn, and fontStore owns them.
    QHash<const TItemStyle*, TFontInfo*> fonts;   // by the items' style
    std::vector<std::unique_ptr<TFontInfo>> fontStore;
    // Frame lines are drawn last, one call per pen; an edge two cells share is drawn once.
    struct TFramePen {
        QRgb Color;
        double Mm;
        QVector<QLineF> Lines;
    };
    std::vector<TFramePen> frames;
    QSet<quint64> edges;
    auto frameLine = [&](const QColor& c, double mm, const QPointF& a, const QPointF& b) {
        // Both ends in rounded pixels, 16 bits each, so the right edge of one cell and the left
        // edge of the next give the same key; the first item's colour and width win.
        const quint64 edge = (quint64(quint16(qRound(a.x()))) << 48) | (quint64(quint16(qRound(a.y()))) << 32) |
                             (quint64(quint16(qRound(b.x()))) << 16) | quint64(quint16(qRound(b.y())));
        if (edges.contains(edge))
            return;
        edges.insert(edge);
        auto f = std::find_if(frames.begin(), frames.end(), [&](const TFramePen& x) { return x.Color == c.rgba() && x.Mm == mm; });
        if (f == frames.end())
            f = frames.insert(frames.end(), TFramePen{c.rgba(), mm, {}});
        f->Lines.append(QLineF(a, b));
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const TPageItem& it : pg.Items) {
        const QRectF r = px(it.Rect);
        switch (it.Kind) {
        case TObjectKind::Text:
        case TObjectKind::Rect: {
            if (it.Style->Fill.isValid())
                p.fillRect(r, it.Style->Fill);
            // A rectangle with no frame bits gets a full outline in its frame colour; with bits
            // set, only those sides are drawn, through frameLine.
            if (it.Kind == TObjectKind::Rect && it.Style->Frame == 0) {
                p.setPen(pen(it.Style->FrameColor, it.Style->LineWidth));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            if (it.Kind == TObjectKind::Text && !it.Text.isEmpty()) {
                TFontInfo* f = fonts.value(it.Style.data());
                if (!f) {
                    const QFont font = MakeFont(it.Style->Font, pxPerMm);
                    fontStore.push_back(std::make_unique<TFontInfo>(TFontInfo{font, QFontMetricsF(font, p.device())}));
                    f = fontStore.back().get();
                    fonts.insert(it.Style.data(), f);
                }
                p.setFont(f->Font);
                p.setPen(it.Style->Color);
                const QRectF inner = r.adjusted(kPadding * pxPerMm, 0, -kPadding * pxPerMm, 0);
                // Wrapped text or text with line breaks takes -1, which forces the layout path
                // below.
                const double advance = it.Style->WordWrap || it.Text.contains(u'\n') ? -1 : f->Metrics.horizontalAdvance(it.Text);
                // The 0.5 px allowance lets a font whose line height equals the cell height still
                // take the direct path.
                if (advance >= 0 && advance <= inner.width() && f->Metrics.height() <= inner.height() + 0.5) {
                    // one line that fits: placed directly, no layout pass
                    const double x = it.Style->HAlign == THAlign::Left     ? inner.left()
                                     : it.Style->HAlign == THAlign::Right ? inner.right() - advance
                                                                   : inner.left() + (inner.width() - advance) / 2;
                    const double h = f->Metrics.ascent() + f->Metrics.descent();
                    const double top = it.Style->VAlign == TVAlign::Top      ? inner.top()
                                       : it.Style->VAlign == TVAlign::Bottom ? inner.bottom() - h
                                                                      : inner.top() + (inner.height() - h) / 2;
                    p.drawText(QPointF(x, top + f->Metrics.ascent()), it.Text);
                } else {
                    p.drawText(inner, TextFlags(it), it.Text);
                }
            }
            if (it.Style->Frame) {
                if (it.Style->Frame & fsLeft) frameLine(it.Style->FrameColor, it.Style->LineWidth, r.topLeft(), r.bottomLeft());
                if (it.Style->Frame & fsTop) frameLine(it.Style->FrameColor, it.Style->LineWidth, r.topLeft(), r.topRight());
                if (it.Style->Frame & fsRight) frameLine(it.Style->FrameColor, it.Style->LineWidth, r.topRight(), r.bottomRight());
                if (it.Style->Frame & fsBottom) frameLine(it.Style->FrameColor, it.Style->LineWidth, r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        case TObjectKind::Line:
            p.setPen(pen(it.Style->Color, it.Style->LineWidth));
            // Runs from the top-left to the bottom-right of its rectangle, so a zero height gives
            // a horizontal line.
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case TObjectKind::Picture:
            if (it.Style->Picture >= 0 && it.Style->Picture < report.Pictures.size()) {
                const QImage& img = report.Pictures.at(it.Style->Picture);
                QSizeF s = img.size();
                // Scaled to fit and centred: a 200×100 image in a 40×40 cell becomes 40×20 and
                // sits 10 down.
                s.scale(r.size(), Qt::KeepAspectRatio);
                const QRectF target(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2,
                                    s.width(), s.height());
                p.drawImage(target, img);
            }
            break;
        case TObjectKind::Barcode:   // prepared as the picture of its code
            break;
        }
    }
    // Frames go last so the fills and text of later items cannot cover them.
    for (const TFramePen& f : frames) {
        p.setPen(pen(QColor::fromRgba(f.Color), f.Mm));
        p.drawLines(f.Lines);
    }
    p.restore();
}
