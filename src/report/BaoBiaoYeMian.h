// A prepared report: every page as positioned primitives in millimetres, ready for the
// screen, the printer and the exports; and the painter that draws one page.
#pragma once
#include "report/BaoBiaoMuBan.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSharedData>
#include <QVector>

class QPainter;

// How a page item looks: everything it takes from its template object. Items of one object
// share one style, so a long report keeps fonts and colours once, not once per cell.
struct TItemStyle : QSharedData {
    TReportFont Font;          // Family resolved
    THAlign HAlign = THAlign::Left;
    TVAlign VAlign = TVAlign::Center;
    bool WordWrap = false;
    QColor Color = Qt::black;
    quint8 Frame = 0;
    double LineWidth = 0.2;
    QColor FrameColor = Qt::black;
    QColor Fill;
    int Picture = -1;          // index into TPreparedReport::Pictures
    int Decimals = -1;         // shown decimals of a number, -1 as it comes
};

struct TPageItem {
    QRectF Rect;               // mm on the page; a line runs from topLeft to bottomRight
    QString Text;
    QExplicitlySharedDataPointer<const TItemStyle> Style;   // never null
    TFixed Number;             // a text that is exactly one number (spreadsheets keep it a number)
    int Row = -1;              // index into TPreparedPage::Rows
    TObjectKind Kind = TObjectKind::Text;
    bool HasNumber = false;

    TPageItem() : Style(DefaultStyle()) {}
    static const TItemStyle* DefaultStyle();
};

// One printed band on a page, top to bottom.
struct TPageRow {
    TBandKind Kind = TBandKind::Data;
    double Top = 0;
    double Height = 0;
};

struct TPreparedPage {
    double Width = 210, Height = 297;
    QVector<TPageItem> Items;
    QVector<TPageRow> Rows;
};

struct TPreparedReport {
    QString Title;
    QVector<TPreparedPage> Pages;
    QVector<QImage> Pictures;
};

// The font for report text: the family the template names, else the CJK family.
QString ReportFontFamily(const QString& family);
// The font a page item's text is drawn with at `pxPerMm` device pixels per millimetre.
QFont ReportItemFont(const TReportFont& font, double pxPerMm);
// Draws page `page` with `pxPerMm` device pixels per millimetre, the page's top-left at (0, 0).
void PaintReportPage(QPainter& painter, const TPreparedReport& report, int page, double pxPerMm);
// Height in mm that `text` needs in `widthMm` with word wrap.
double ReportTextHeight(const QString& text, const TReportFont& font, double widthMm);
