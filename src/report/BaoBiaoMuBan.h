// The report template: one page, ordered bands, objects; kept as UTF-8 XML of our own in
// ".fr3" files (and in the template store).
//
//   <OravelReport Version="1">
//    <Page Paper="A4" Width="210" Height="297" Orientation="Portrait" Left="10" Top="10" Right="10" Bottom="10"/>
//    <Band Type="Header" DataSet="从表" Height="7" Repeat="1">
//     <Text Left="0" Top="0" Width="30" Height="7" Size="9" Bold="1" Align="Center" Frame="LTRB">商品名称</Text>
//    </Band>
//    <Band Type="Data" DataSet="从表" Height="6"> <Text …>[&lt;从表."商品名称"&gt;]</Text> </Band>
//    <Band …> <Barcode Left="2" Top="12" Width="36" Height="14" Symbology="EAN13">[&lt;主表."条码"&gt;]</Barcode> </Band>
//   </OravelReport>
//
// Lengths in millimetres, font sizes in points, colours "#rrggbb".
#pragma once
#include "report/BaoBiaoZhi.h"
#include "core/ErrorNumbers.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>

inline const QString kMbFileExt = QStringLiteral("fr3");
inline const QString kMbTempFile = QStringLiteral("temp.fr3");
inline const QString kMsgNotTemplate = QStringLiteral("此文件不是合法的打印模板文件！");
inline const QString kMsgLoadTemplateFailed =
    QStringLiteral("载入模板文件失败！请重试。错误号：") + QString::number(ErrNo::kTemplateLoad);
constexpr int kMbVersion = 1;

enum class TBandKind : quint8 { ReportTitle, PageHeader, Header, Data, Footer, ReportSummary, PageFooter };
enum class TObjectKind : quint8 { Text, Line, Rect, Picture, Barcode };
// What a barcode object draws; Auto: EAN-13, EAN-8 or UPC-A where the code is one (by its length
// and check digit), else Code 128.
enum class TBarcodeKind : quint8 { Ean13, Ean8, UpcA, Code128, Qr, Auto };
enum class THAlign : quint8 { Left, Center, Right };
enum class TVAlign : quint8 { Top, Center, Bottom };

struct TReportFont {
    QString Family;            // empty: the report's CJK font
    double Size = 9;           // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TReportFont& o) const
    {
        return Family == o.Family && Size == o.Size && Bold == o.Bold && Italic == o.Italic && Underline == o.Underline;
    }
};

// Frame sides of a text or rectangle.
enum TFrameSide : quint8 { fsLeft = 1, fsTop = 2, fsRight = 4, fsBottom = 8, fsAll = 15 };

struct TReportObject {
    TObjectKind Kind = TObjectKind::Text;
    QString Name;
    double Left = 0, Top = 0, Width = 20, Height = 5;   // a line runs from (Left, Top) to (Left+Width, Top+Height)
    // text
    QString Text;              // literal text with [expression] parts
    TReportFont Font;
    THAlign HAlign = THAlign::Left;
    TVAlign VAlign = TVAlign::Center;
    bool WordWrap = false;
    bool Stretch = false;      // the band grows to the wrapped text
    bool HideEmpty = false;    // left out (frame and fill too) when every [expression] in it gives an empty text
    TValueFormat Format;
    QColor Color = Qt::black;  // text or line colour
    // frame and fill (text, rectangle)
    quint8 Frame = 0;          // TFrameSide bits
    double LineWidth = 0.2;    // frame or line width, mm
    QColor FrameColor = Qt::black;
    QColor Fill;               // invalid: no fill
    // picture: PNG or JPEG bytes
    QByteArray Picture;
    // barcode: of the code Text gives (literal text with [expression] parts, as a text's)
    TBarcodeKind Symbology = TBarcodeKind::Code128;
    bool HideText = false;     // no human-readable line under the bars
};

struct TReportBand {
    TBandKind Kind = TBandKind::Data;
    QString Name;
    QString DataSet;           // Header, Data, Footer
    double Height = 6;
    bool Repeat = false;       // Header: printed again on every page the data band continues on
    QString PrintIf;           // an expression; the band prints only where it is true (empty: always)
    QVector<TReportObject> Objects;
};

struct TReportPage {
    QString Paper = QStringLiteral("A4");
    double Width = 210, Height = 297;   // the paper upright
    bool Landscape = false;
    double Left = 10, Top = 10, Right = 10, Bottom = 10;

    double PaperWidth() const { return Landscape ? Height : Width; }
    double PaperHeight() const { return Landscape ? Width : Height; }
    double ContentWidth() const { return PaperWidth() - Left - Right; }
    double ContentHeight() const { return PaperHeight() - Top - Bottom; }
};

class TReportTemplate {
public:
    QString Title;             // shown by the designer and used as the PDF title
    TReportPage Page;
    QVector<TReportBand> Bands;

    // False with `error` (why, for the log) for anything but a whole, valid template.
    bool Parse(const QByteArray& xml, QString* error = nullptr);
    bool LoadFile(const QString& path, QString* error = nullptr);
    // UTF-8 XML; parsing it again gives the same bytes.
    QByteArray Serialise() const;
    bool SaveFile(const QString& path, QString* error = nullptr) const;
};

QString BandKindName(TBandKind k);
