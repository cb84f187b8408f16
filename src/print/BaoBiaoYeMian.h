// A prepared report: every page as positioned primitives in millimetres, ready for the
// screen, the printer and the exports; and the painter that draws one page.
#pragma once
#include "print/BaoBiaoMuBan.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QVector>

class QPainter;

struct TPageItem {
    TObjectKind Kind = TObjectKind::Text;
    QRectF Rect;               // mm on the page; a line runs from topLeft to bottomRight
    QString Text;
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
    int Row = -1;              // index into TPreparedPage::Rows
    // A text that is exactly one number (spreadsheets keep it a number).
    bool HasNumber = false;
    TFixed Number;
    int Decimals = -1;         // shown decimals, -1 as it comes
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
