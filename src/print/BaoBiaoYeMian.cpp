/*
 * Paints prepared report pages onto a QPainter and measures wrapped text for page layout. Sizes
 * are kept in millimetres and scaled by a pixels-per-millimetre factor. Painting and measuring
 * build fonts with the same MakeFont and the same kPadding inset, so a measured height matches the
 * painted text apart from the resolution. An empty font family falls back to one Simplified
 * Chinese family chosen once per process. Each page item is painted by kind: text and rectangles
 * with fill, outline or chosen sides, plus lines and pictures.
 */
#include "print/BaoBiaoYeMian.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace {

constexpr double kPadding = 0.5;          // mm inside a text's frame, left and right
constexpr double kMeasurePxPerMm = 40;    // resolution of text measuring
// Converts points to millimetres: 25.4 / 72 ≈ 0.353 mm per point.
constexpr double kMmPerPt = 25.4 / 72;

QFont MakeFont(const TReportFont& f, double pxPerMm)
{
    QFont font(ReportFontFamily(f.Family));
    // A 10 pt font at 40 px/mm gets 10 × 0.353 × 40 ≈ 141 px; the size never drops below 1 px.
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
    // Any other alignment falls through to left horizontally and centred vertically.
    int flags = it.HAlign == THAlign::Center ? Qt::AlignHCenter : it.HAlign == THAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    flags |= it.VAlign == TVAlign::Top ? Qt::AlignTop : it.VAlign == TVAlign::Bottom ? Qt::AlignBottom : Qt::AlignVCenter;
    flags |= it.WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    return flags;
}

}   // namespace

QString ReportFontFamily(const QString& family)
{
    // The static is computed on the first call only. It takes the first of the preferred families
    // that is installed, else the first Simplified Chinese family, else "Sans Serif".
    static const QString cjk = [] {
        const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        for (const char* preferred : {"Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Micro Hei", "AR PL UMing CN"})
            if (families.contains(QLatin1String(preferred)))
                return QString::fromLatin1(preferred);
        return families.isEmpty() ? QStringLiteral("Sans Serif") : families.first();
    }();
    return family.isEmpty() ? cjk : family;
}

double ReportTextHeight(const QString& text, const TReportFont& font, double widthMm)
{
    const QFontMetricsF fm(MakeFont(font, kMeasurePxPerMm));
    // The padding comes off both sides before scaling; a 30 mm box gives 29 mm × 40 = 1160 px, at
    // least 1 px. The 1e6 height leaves the wrap unlimited, and the height is divided back into
    // millimetres.
    const double w = qMax(1.0, (widthMm - 2 * kPadding) * kMeasurePxPerMm);
    const QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, text);
    return r.height() / kMeasurePxPerMm;
}

void PaintReportPage(QPainter& p, const TPreparedReport& report, int page, double pxPerMm)
{
    // An out-of-range page index paints nothing.
    if (page < 0 || page >= report.Pages.size())
        return;
    const TPreparedPage& pg = report.Pages.at(page);
    auto px = [pxPerMm](const QRectF& r) {
        return QRectF(r.x() * pxPerMm, r.y() * pxPerMm, r.width() * pxPerMm, r.height() * pxPerMm);
    };
    auto pen = [pxPerMm](const QColor& c, double mm) {
        // Every stroke is at least one device pixel wide, and square caps extend the line ends so
        // that frame sides meet at the corners.
        QPen pn(c, qMax(1.0, mm * pxPerMm));
        pn.setCapStyle(Qt::SquareCap);
        return pn;
    };
    // The cache lasts for this call only. Its key joins family, size and the three style flags as
    // '0' or '1' characters.
    QHash<QString, QFont> fonts;   // cached by the font's description
    // The painter's state is saved and restored so that the pen, font and render hints set below
    // do not reach the caller.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const TPageItem& it : pg.Items) {
        const QRectF r = px(it.Rect);
        switch (it.Kind) {
        case TObjectKind::Text:
        case TObjectKind::Rect: {
            if (it.Fill.isValid())
                p.fillRect(r, it.Fill);
            // Frame 0 on a rectangle means the whole outline. A non-zero Frame draws only the
            // sides named by its bits, and text items with Frame 0 get no outline at all.
            if (it.Kind == TObjectKind::Rect && it.Frame == 0) {
                p.setPen(pen(it.FrameColor, it.LineWidth));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            if (it.Kind == TObjectKind::Text && !it.Text.isEmpty()) {
                const QString key = it.Font.Family + QString::number(it.Font.Size) + QChar(u'0' + it.Font.Bold) +
                                    QChar(u'0' + it.Font.Italic) + QChar(u'0' + it.Font.Underline);
                auto f = fonts.find(key);
                if (f == fonts.end())
                    f = fonts.insert(key, MakeFont(it.Font, pxPerMm));
                p.setFont(*f);
                p.setPen(it.Color);
                // The text is inset by kPadding on the left and right only, matching
                // ReportTextHeight.
                p.drawText(r.adjusted(kPadding * pxPerMm, 0, -kPadding * pxPerMm, 0), TextFlags(it), it.Text);
            }
            if (it.Frame) {
                p.setPen(pen(it.FrameColor, it.LineWidth));
                if (it.Frame & fsLeft) p.drawLine(r.topLeft(), r.bottomLeft());
                if (it.Frame & fsTop) p.drawLine(r.topLeft(), r.topRight());
                if (it.Frame & fsRight) p.drawLine(r.topRight(), r.bottomRight());
                if (it.Frame & fsBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        case TObjectKind::Line:
            p.setPen(pen(it.Color, it.LineWidth));
            // A line runs from its rectangle's top-left to its bottom-right corner.
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case TObjectKind::Picture:
            // A picture index outside the list is skipped. Otherwise the image is scaled to fit
            // its box keeping its aspect ratio, then centred; a 200×100 image in a 50×50 box
            // becomes 50×25 drawn 12.5 down.
            if (it.Picture >= 0 && it.Picture < report.Pictures.size()) {
                const QImage& img = report.Pictures.at(it.Picture);
                QSizeF s = img.size();
                s.scale(r.size(), Qt::KeepAspectRatio);
                const QRectF target(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2,
                                    s.width(), s.height());
                p.drawImage(target, img);
            }
            break;
        }
    }
    p.restore();
}
