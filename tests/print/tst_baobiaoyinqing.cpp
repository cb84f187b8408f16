// The engine end to end: a template over datasets laid out into pages and written to every
// export; amounts in capitals as a printed voucher shows them.
#include "SheetReader.h"
#include "StubPrinters.h"

#include "core/AppInfo.h"
#include "data/ClientDataSet.h"
#include "report/BaoBiaoDaoChu.h"
#include "report/BaoBiaoHanShu.h"
#include "report/BaoBiaoShuJu.h"
#include "report/BaoBiaoYinQing.h"
#include "report/BaoBiaoYeMian.h"
#include "print/DaYinJi.h"

#include <QBuffer>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include "report/TiaoMaTu.h"
#include "BarcodeReader.h"
#include <QRawFont>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

// Each case builds a template and datasets in code, prepares pages with TReportEngine and checks
// the page items or an export of them.
class TstBaoBiaoYinQing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void capitalsAsPrinted();
    void pagination();
    void pageSubtotalAndBlankLines_data();
    void pageSubtotalAndBlankLines();
    void dataBandsInOrderAndFirstRowElsewhere();
    void unknownFieldLoggedOnce();
    void stretchGrowsTheBand();
    void picturesAndShapesArePainted();
    void barcodesDecodeBack_data();
    void barcodesDecodeBack();
    void exports_data();
    void exports();
    void pdfTextIsWhatWasPrinted_data();
    void pdfTextIsWhatWasPrinted();
};

namespace {

// A text object at the given position and size in millimetres, with every other attribute at its
// default.
TReportObject Text(double left, double top, double width, double height, const QString& text)
{
    TReportObject o;
    o.Left = left;
    o.Top = top;
    o.Width = width;
    o.Height = height;
    o.Text = text;
    return o;
}

// A band of the given kind and height; ds names the dataset a data, header or footer band runs
// over.
TReportBand Band(TBandKind kind, double height, const QString& ds = {})
{
    TReportBand b;
    b.Kind = kind;
    b.Height = height;
    b.DataSet = ds;
    return b;
}

// One Fixed field "JE" (and a text "MC") per value.
void FillAmounts(TReportDataSet& ds, const QStringList& amounts)
{
    TClientDataSet cds;
    // MC is a string of 40 and JE a fixed-point number, so the amounts are exact decimals.
    cds.AddField("MC", TFieldType::String, 40);
    cds.AddField("JE", TFieldType::Fixed);
    cds.CreateDataSet();
    for (int i = 0; i < amounts.size(); ++i) {
        cds.Append();
        cds.FieldByName("MC").SetAsString(QStringLiteral("商品%1").arg(i + 1));
        // Each amount is set as a string and parsed by the Fixed field.
        cds.FieldByName("JE").SetAsString(amounts[i]);
        cds.Post();
    }
    ds.Load(cds);
    // Aliases let templates name the fields 商品名称 and 金额 instead of MC and JE.
    ds.AddAliases({"MC=商品名称", "JE=金额"});
}

// Only text items are collected; pictures, lines, rectangles and barcodes are skipped.
QStringList Texts(const TPreparedPage& p)
{
    QStringList out;
    for (const TPageItem& it : p.Items)
        if (it.Kind == TObjectKind::Text)
            out << it.Text;
    return out;
}

// The list report of the pagination and export tests: title, repeated header, rows,
// footer with the sum, page numbers.
TReportTemplate ListReport()
{
    TReportTemplate t;
    t.Title = "销售明细";
    TReportBand title = Band(TBandKind::ReportTitle, 20);
    // The company name comes from the system settings dataset that FillXiTonSeZhi adds.
    TReportObject h = Text(0, 0, 190, 12, "[<系统设置.\"公司名称\">]销售明细表");
    h.Font.Size = 16;
    h.Font.Bold = true;
    h.HAlign = THAlign::Center;
    title.Objects << h << Text(0, 12, 190, 6, "单号：XS-2026 GB/T 5783");
    TReportBand header = Band(TBandKind::Header, 8, "主表");
    header.Repeat = true;
    header.Objects << Text(0, 0, 20, 8, "序号") << Text(20, 0, 100, 8, "商品名称") << Text(120, 0, 70, 8, "金额");
    for (auto& o : header.Objects) { o.Frame = fsAll; o.Font.Bold = true; o.Fill = QColor("#e0e0e0"); }
    TReportBand data = Band(TBandKind::Data, 6, "主表");
    TReportObject amount = Text(120, 0, 70, 6, "[<主表.\"金额\">]");
    amount.HAlign = THAlign::Right;
    amount.Format.Kind = TValueFormat::TKind::Number;
    // Four decimals with thousands grouping, as in 7,260,000.7260.
    amount.Format.Decimals = 4;
    amount.Format.Grouping = true;
    data.Objects << Text(0, 0, 20, 6, "[Line#]") << Text(20, 0, 100, 6, "[<主表.\"商品名称\">]") << amount;
    for (auto& o : data.Objects) o.Frame = fsAll;
    TReportBand footer = Band(TBandKind::Footer, 8, "主表");
    TReportObject sum = Text(120, 0, 70, 8, "[SUM(<主表.\"金额\">)]");
    sum.HAlign = THAlign::Right;
    sum.Format = amount.Format;
    // COUNT() in the footer gives the number of rows of 主表.
    footer.Objects << Text(0, 0, 120, 8, "合计 [COUNT()] 行") << sum;
    TReportBand pageFooter = Band(TBandKind::PageFooter, 8);
    TReportObject pn = Text(0, 0, 190, 8, "第[Page#]页 共[TotalPages#]页");
    pn.HAlign = THAlign::Center;
    pageFooter.Objects << pn;
    // The page footer is stored second; pageSubtotalAndBlankLines inserts bands by index into this
    // order.
    t.Bands << title << pageFooter << header << data << footer;
    return t;
}

}   // namespace

void TstBaoBiaoYinQing::capitalsAsPrinted()
{
    // amount -> text, as one row each of a data band, read back from the HTML export
    const QList<QPair<QString, QString>> table = {
        {"0", "零元整"}, {"0.05", "伍分整"}, {"0.5", "伍角整"}, {"1.05", "壹元零伍分整"}, {"10", "壹拾元整"},
        {"10.5", "壹拾元零伍角整"}, {"12.34", "壹拾贰元叁角肆分整"}, {"100.01", "壹佰元零壹分整"},
        {"1010", "壹仟零壹拾元整"}, {"10001", "壹万零壹元整"}, {"110000", "壹拾壹万元整"},
        {"1010000", "壹佰零壹万元整"}, {"1000001", "壹佰万零壹元整"}, {"120000000", "壹亿贰仟万元整"},
        {"100000001", "壹亿零壹元整"}, {"1234567890.12", "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元零壹角贰分整"},
        {"-5", "负伍元整"}, {"0.125", "壹角贰分整"}, {"0.004", "整"},
        {"205000", "贰拾万零伍仟元整"}, {"30000.07", "叁万元零柒分整"}, {"1000100", "壹佰万零壹佰元整"},
        {"100010000", "壹亿零壹万元整"}, {"1000050000", "壹拾亿零伍万元整"}, {"100000.1", "壹拾万元零壹角整"},
        {"1234.05", "壹仟贰佰叁拾肆元零伍分整"}, {"1100", "壹仟壹佰元整"},
        // cents from the exact value, ties to even
        {"0.545", "伍角肆分整"}, {"1.015", "壹元零贰分整"}, {"0.0051", "壹分整"},
        // rounding that carries into yuan reads the rounded amount
        {"9.995", "壹拾元整"}, {"99.995", "壹佰元整"}, {"10.995", "壹拾壹元整"}, {"-9.995", "负壹拾元整"},
    };
    TReportData data;
    QStringList amounts;
    for (const auto& row : table) amounts << row.first;
    FillAmounts(data.Add("主表"), amounts);
    TReportTemplate t;
    // 34 rows of 6 mm need 204 mm, so a 2000 mm page keeps them all on one page in table order.
    t.Page.Height = 2000;   // one page
    TReportBand band = Band(TBandKind::Data, 6, "主表");
    // The brackets mark where each result starts and ends, so it can be cut out of the HTML.
    band.Objects << Text(0, 0, 190, 6, "【[f数字转大写金额(<主表.\"金额\">)]】");
    t.Bands << band;
    TReportFunctions f;
    TReportEngine e(t, data, f);
    const TPreparedReport r = e.Prepare();
    QTemporaryDir dir;
    QVERIFY(ExportReportHtml(r, dir.filePath("a.html")));
    QFile html(dir.filePath("a.html"));
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(html.readAll());
    // Each match is the text between one pair of brackets, in document order.
    QRegularExpression cell("【([^】]*)】");
    QStringList printed;
    for (auto m = cell.globalMatch(text); m.hasNext();) printed << m.next().captured(1);
    // One result per row; row i is compared with table entry i, and a mismatch names the amount.
    QCOMPARE(printed.size(), table.size());
    for (int i = 0; i < table.size(); ++i)
        QVERIFY2(printed[i] == table[i].second,
                 qPrintable(table[i].first + ": " + printed[i] + " != " + table[i].second));
}

void TstBaoBiaoYinQing::pagination()
{
    XtszInfo.GonSiMin = "前进五金";
    TReportData data;
    data.FillXiTonSeZhi();
    QStringList amounts;
    TFixed expected;
    for (int i = 1; i <= 120; ++i) {
        // Row i is i × 1000 with i as a four-digit fraction, e.g. row 7 is 7000.0007.
        amounts << QStringLiteral("%1.%2").arg(i * 1000).arg(i, 4, 10, QChar('0'));
        // Summed as TFixed: 1000 × (1 + … + 120) = 7,260,000 plus 0.0001 × 7260 = 0.726.
        expected += *TFixed::Parse(amounts.last());
    }
    FillAmounts(data.Add("主表"), amounts);
    TReportFunctions f;
    TReportEngine e(ListReport(), data, f);
    const TPreparedReport r = e.Prepare();
    QVERIFY2(e.Problems().isEmpty(), qPrintable(e.Problems().join('\n')));
    // 277 mm of A4 less the 8 mm page footer: page 1 has the 20 mm title and the 8 mm header,
    // 40 rows; then 8 mm header and 43 rows per page: 40 + 43 + 37.
    QCOMPARE(r.Pages.size(), 3);
    const int rowsPerPage[] = {40, 43, 37};
    int line = 0;
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = Texts(r.Pages[p]);
        // Exactly one page number on each page, with the total of 3.
        QCOMPARE(texts.count(QStringLiteral("第%1页 共3页").arg(p + 1)), 1);
        QCOMPARE(texts.count("商品名称"), 1);   // the header on every page
        QCOMPARE(texts.contains("前进五金销售明细表"), p == 0);
        int rows = 0;
        for (const TPageItem& it : r.Pages[p].Items)
            if (it.Kind == TObjectKind::Text && it.Rect.left() == 10 && it.Text.toInt() > 0) {
                QCOMPARE(it.Text.toInt(), ++line);   // Line# runs on across pages
                ++rows;
            }
        QCOMPARE(rows, rowsPerPage[p]);
        // nothing below the page footer's top, nothing outside the paper
        for (const TPageItem& it : r.Pages[p].Items) {
            // Nothing below 287 mm, the paper's 297 mm less the 10 mm bottom margin.
            QVERIFY(it.Rect.bottom() <= 297 - 10 + 1e-6);
            // Only the page number may lie in the last 8 mm above that limit.
            if (it.Text.startsWith("第")) continue;   // the page footer itself
            QVERIFY2(it.Rect.bottom() <= 297 - 10 - 8 + 1e-6, qPrintable(it.Text));
        }
    }
    const QStringList last = Texts(r.Pages[2]);
    QVERIFY(last.contains("合计 120 行"));
    // The footer sum printed on the last page equals the exact total, formatted with four decimals
    // and grouping.
    QVERIFY(last.contains(FormatReportNumber(expected, 4, true)));
    QCOMPARE(FormatReportNumber(expected, 4, true), QString("7,260,000.7260"));

    // rows of another list that leave room for the header but not for a row below it: the
    // header goes to the next page with its rows, never alone at the foot of the page
    TReportData two;
    QStringList filler;
    for (int i = 0; i < 43; ++i) filler << QString::number(i);
    FillAmounts(two.Add("上表"), filler);   // 43 × 6 mm: 8 mm left above the page footer
    // Only two rows, so the header and both rows fit together on the second page.
    FillAmounts(two.Add("主表"), {"1", "2"});
    TReportTemplate kept;
    TReportBand above = Band(TBandKind::Data, 6, "上表");
    above.Objects << Text(0, 0, 50, 6, "[<上表.\"金额\">]");
    TReportBand groupHeader = Band(TBandKind::Header, 8, "主表");
    groupHeader.Objects << Text(0, 0, 100, 8, "商品名称");
    TReportBand rows = Band(TBandKind::Data, 6, "主表");
    rows.Objects << Text(0, 0, 100, 6, "[<主表.\"商品名称\">]");
    TReportBand foot = Band(TBandKind::PageFooter, 8);
    foot.Objects << Text(0, 0, 50, 8, "第[Page#]页");
    // The page footer is listed first, yet its text comes after the rows on the second page.
    kept.Bands << foot << above << groupHeader << rows;
    TReportEngine e2(kept, two, f);
    const TPreparedReport r2 = e2.Prepare();
    QCOMPARE(r2.Pages.size(), 2);
    // Page 1 holds the 43 filler rows and its page number, and no header.
    QCOMPARE(Texts(r2.Pages[0]).size(), 43 + 1);
    QVERIFY(!Texts(r2.Pages[0]).contains("商品名称"));
    // Page 2 holds the header, both rows and its page number, in this order.
    QCOMPARE(Texts(r2.Pages[1]), (QStringList{"商品名称", "商品1", "商品2", "第2页"}));
}

void TstBaoBiaoYinQing::pageSubtotalAndBlankLines_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("blank");
    QTest::addColumn<QStringList>("subtotals");   // per page; none on a one-page report
    // 39 rows fill page 1, the blank lines alone go on to page 2
    QTest::newRow("blank lines on their own page") << 39 << 10 << QStringList{"780.00", "0.00"};
    // The second page holds rows 40 to 45: 40 + 41 + 42 + 43 + 44 + 45 = 255.
    QTest::newRow("rows on two pages") << 45 << 0 << QStringList{"780.00", "255.00"};
    // With one page, TotalPages# > 1 is false and the subtotal band does not print.
    QTest::newRow("one page") << 5 << 3 << QStringList{};
}

// The repeated header goes on with the blank lines after the rows; a page footer that prints
// only when the report has more pages sums the rows of its page; empty texts marked so vanish.
void TstBaoBiaoYinQing::pageSubtotalAndBlankLines()
{
    QFETCH(int, rows);
    QFETCH(int, blank);
    QFETCH(QStringList, subtotals);
    TReportData data;
    data.FillXiTonSeZhi();
    QStringList amounts;
    // Amounts 1 to rows, so the page subtotals are sums of consecutive integers.
    for (int i = 1; i <= rows; ++i) amounts << QString::number(i);
    FillAmounts(data.Add("主表"), amounts);
    TReportDataSet& kong = data.Add("空行");
    kong.SetFields({"xh"});
    // The blank lines go on numbering from rows + 1 in field xh.
    for (int i = rows + 1; i <= rows + blank; ++i) kong.AppendRow({TReportValue::FromInt(i)});

    TReportTemplate t = ListReport();
    TReportBand& title = t.Bands[0];
    TReportObject none = Text(0, 12, 60, 6, "订单号：[IIF(1 = 2, 'x', '')]"), some = Text(60, 12, 60, 6, "承运人：[IIF(1 = 1, '老李', '')]");
    none.HideEmpty = some.HideEmpty = true;
    // The frame on the empty object checks that the frame vanishes with the text.
    none.Frame = fsAll;
    // The title keeps its first object; its second line is replaced by one expression that gives
    // an empty text and one that gives a name, both with HideEmpty.
    title.Objects = {title.Objects[0], none, some};
    TReportBand blanks = Band(TBandKind::Data, 6, "空行");
    blanks.Objects << Text(0, 0, 20, 6, "[<空行.\"xh\">]");
    TReportBand subtotal = Band(TBandKind::PageFooter, 7);
    subtotal.PrintIf = "TotalPages# > 1";
    TReportObject sum = Text(120, 0, 70, 7, "[PAGESUM(<主表.\"金额\">)]");
    sum.Format.Kind = TValueFormat::TKind::Number;
    sum.Format.Decimals = 2;
    subtotal.Objects << Text(0, 0, 120, 7, "本页小计") << sum;
    t.Bands.insert(4, blanks);         // after the rows, before the footer
    t.Bands.insert(1, subtotal);       // above the page number
    // both attributes survive the file
    TReportTemplate loaded;
    QString error;
    QVERIFY2(loaded.Parse(t.Serialise(), &error), qPrintable(error));
    QCOMPARE(loaded.Serialise(), t.Serialise());
    // The > of the condition is written escaped as &gt;.
    QVERIFY(loaded.Serialise().contains("PrintIf=\"TotalPages# &gt; 1\"") && loaded.Serialise().contains("HideEmpty=\"1\""));

    // The loaded template, not the one built in code, is the one prepared.
    TReportFunctions f;
    TReportEngine e(loaded, data, f);
    const TPreparedReport r = e.Prepare();
    QVERIFY2(e.Problems().isEmpty(), qPrintable(e.Problems().join('\n')));
    QCOMPARE(r.Pages.size(), qMax(1, int(subtotals.size())));
    for (int p = 0; p < r.Pages.size(); ++p) {
        const QStringList texts = Texts(r.Pages[p]);
        // The header repeats on every page, the page holding only blank lines too.
        QCOMPARE(texts.count("商品名称"), 1);
        QCOMPARE(texts.count("本页小计"), subtotals.isEmpty() ? 0 : 1);
        if (!subtotals.isEmpty()) QVERIFY2(texts.contains(subtotals[p]), qPrintable(texts.join('|')));
    }
    const QStringList first = Texts(r.Pages[0]);
    QVERIFY(first.contains("承运人：老李"));
    QVERIFY(first.filter("订单号").isEmpty());
    // Any framed item on page 1 must start below 23 mm (10 mm margin, 12 mm object top, 1 mm
    // slack), so the hidden object left no frame.
    for (const TPageItem& it : r.Pages[0].Items) QVERIFY(it.Style->Frame == 0 || it.Rect.top() > 10 + 12 + 1);   // no empty frame either
    // The last blank-line number, rows + blank, is printed on the last page.
    QVERIFY(Texts(r.Pages.last()).contains(QString::number(rows + blank)) || blank == 0);
}

void TstBaoBiaoYinQing::dataBandsInOrderAndFirstRowElsewhere()
{
    TReportData data;
    FillAmounts(data.Add("从表"), {"1", "2"});
    FillAmounts(data.Add("主表"), {"9", "8"});
    TReportDataSet& blank = data.Add("空行");
    blank.SetFields({"xh"});
    blank.AddAliases({"xh=序号"});
    for (int i = 3; i <= 5; ++i) blank.AppendRow({TReportValue::FromInt(i)});
    TReportTemplate t;
    TReportBand lines = Band(TBandKind::Data, 6, "从表");
    // 主表 is not this band's dataset, so its field reads the first row, 9, on every line.
    lines.Objects << Text(0, 0, 50, 6, "[Line#]:[<从表.金额>]/[<主表.金额>]");
    TReportBand empty = Band(TBandKind::Data, 6, "空行");
    // Once the 从表 band has finished, 从表.金额 reads its first row again: 1.
    empty.Objects << Text(0, 0, 50, 6, "空[<空行.\"序号\">]/[<从表.金额>]");
    TReportBand footer = Band(TBandKind::Footer, 6, "从表");
    footer.Objects << Text(0, 0, 50, 6, "[SUM(<从表.金额>)]|[COUNT()]");
    TReportBand summary = Band(TBandKind::ReportSummary, 6);
    summary.Objects << Text(0, 0, 50, 6, "[SUM(<主表.金额>)]|[SUM(<空行.xh>)]");
    // Bands print in template order: the 从表 footer comes after the blank lines because it is
    // listed after them.
    t.Bands << lines << empty << footer << summary;
    TReportFunctions f;
    TReportEngine e(t, data, f);
    const TPreparedReport r = e.Prepare();
    // The 从表 footer gives SUM 1 + 2 = 3 and COUNT 2; the summary gives 9 + 8 = 17 and 3 + 4 + 5 =
    // 12.
    QCOMPARE(Texts(r.Pages[0]), (QStringList{"1:1/9", "2:2/9", "空3/1", "空4/1", "空5/1", "3|2", "17|12"}));
}

void TstBaoBiaoYinQing::unknownFieldLoggedOnce()
{
    QTemporaryDir dir;
    // The engine's problems are logged to this file, read back below.
    AppInfo.LogFile = dir.filePath("Log.txt");
    TReportData data;
    FillAmounts(data.Add("主表"), {"1", "2", "3"});
    TReportTemplate t;
    TReportBand band = Band(TBandKind::Data, 6, "主表");
    // 单价 is not a field: alone it prints as nothing, and in an expression it adds nothing to 1.
    band.Objects << Text(0, 0, 50, 6, "<[<主表.\"单价\">]>") << Text(50, 0, 50, 6, "[<主表.\"单价\"> + 1]");
    TReportBand pageFooter = Band(TBandKind::PageFooter, 6);
    pageFooter.Objects << Text(0, 0, 50, 6, "[TotalPages#]");
    t.Bands << band << pageFooter;
    TReportFunctions f;
    TReportEngine e(t, data, f);
    const TPreparedReport r = e.Prepare();
    // The first row's two texts: the brackets with nothing between them, and 1.
    QCOMPARE(Texts(r.Pages[0]).mid(0, 2), (QStringList{"<>", "1"}));
    QFile log(AppInfo.LogFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The field is named once in the log although three rows and two objects use it.
    QCOMPARE(text.count("主表.单价"), 1);
    QVERIFY(text.contains(QString::number(kErrBaoBiaoZiDuan)));
}

void TstBaoBiaoYinQing::stretchGrowsTheBand()
{
    TReportData data;
    FillAmounts(data.Add("主表"), {"1"});
    TReportTemplate t;
    TReportBand band = Band(TBandKind::Data, 6, "主表");
    // Sixty characters in a 30 mm wide object need many lines; Stretch lets the object grow to
    // hold them.
    TReportObject longText = Text(0, 0, 30, 6, QString(60, QChar(u'长')));
    longText.Stretch = true;
    longText.Frame = fsAll;
    band.Objects << longText << Text(30, 0, 20, 6, "右边");
    TReportBand after = Band(TBandKind::ReportSummary, 6);
    after.Objects << Text(0, 0, 20, 6, "下一带区");
    t.Bands << band << after;
    TReportFunctions f;
    TReportEngine e(t, data, f);
    const TPreparedReport r = e.Prepare();
    const auto& items = r.Pages[0].Items;
    // Grown to more than four times the 6 mm band height.
    QVERIFY(items[0].Rect.height() > 6 * 4);       // many lines of text
    QCOMPARE(items[1].Rect.height(), items[0].Rect.height());   // the neighbour's frame grows too
    // The next band starts at or below the bottom of the grown band.
    QVERIFY(items[2].Rect.top() >= items[0].Rect.bottom() - 1e-6);
}

void TstBaoBiaoYinQing::picturesAndShapesArePainted()
{
    // 8 × 4 pixels has the 2:1 shape of the 40 × 20 mm object, so the picture fills it.
    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    red.save(&buf, "PNG");
    TReportTemplate t;
    TReportBand band = Band(TBandKind::ReportTitle, 60);
    TReportObject pic = Text(0, 0, 40, 20, QString());
    pic.Kind = TObjectKind::Picture;
    pic.Picture = png;
    TReportObject rect = Text(50, 0, 40, 20, QString());
    rect.Kind = TObjectKind::Rect;
    rect.Fill = QColor("#0000ff");
    TReportObject line = Text(0, 40, 100, 0, QString());
    line.Kind = TObjectKind::Line;
    line.LineWidth = 1;
    band.Objects << pic << rect << line;
    t.Bands << band;
    TReportData data;
    TReportFunctions f;
    TReportEngine e(t, data, f);
    const TPreparedReport r = e.Prepare();
    // A4 at 4 pixels per millimetre: 840 × 1188 pixels.
    QImage img(210 * 4, 297 * 4, QImage::Format_RGB32);   // 4 px per mm
    img.fill(Qt::white);
    QPainter p(&img);
    PaintReportPage(p, r, 0, 4);
    p.end();
    // Maps millimetres inside the 10 mm page margin to pixels: at(20, 10) is pixel (120, 80).
    auto at = [&](double x, double y) { return img.pixelColor(qRound((10 + x) * 4), qRound((10 + y) * 4)); };
    QCOMPARE(at(20, 10), QColor(Qt::red));      // picture kept its shape: centred, 40 x 20 mm
    QCOMPARE(at(70, 10), QColor(Qt::blue));     // filled rectangle
    QCOMPARE(at(50, 40).value() < 100, true);   // the line
    // 5 mm below the 1 mm line is paper.
    QCOMPARE(at(50, 45), QColor(Qt::white));
}

void TstBaoBiaoYinQing::barcodesDecodeBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("codes");   // one label each
    QTest::addColumn<QStringList>("read");    // what a reader makes of the printed labels ("" for none)
    const auto k = [](TBarcodeKind b) { return int(b); };
    QTest::newRow("EAN-13") << k(TBarcodeKind::Ean13) << QStringList{"6901234567892", "4006381333931"}
                            << QStringList{"6901234567892", "4006381333931"};
    QTest::newRow("EAN-13 without its check digit") << k(TBarcodeKind::Ean13) << QStringList{"690123456789"}
                                                    << QStringList{"6901234567892"};
    QTest::newRow("EAN-8") << k(TBarcodeKind::Ean8) << QStringList{"96385074"} << QStringList{"96385074"};
    // a reader gives a UPC-A code as the EAN-13 it is part of
    QTest::newRow("UPC-A") << k(TBarcodeKind::UpcA) << QStringList{"036000291452"} << QStringList{"0036000291452"};
    QTest::newRow("Code 128") << k(TBarcodeKind::Code128) << QStringList{"AB-12/x 7"} << QStringList{"AB-12/x 7"};
    QTest::newRow("QR") << k(TBarcodeKind::Qr) << QStringList{"冰箱 BCD-215"} << QStringList{"冰箱 BCD-215"};
    // automatic: EAN-13, EAN-8 and UPC-A where the code is one, else Code 128 (a wrong check digit too)
    QTest::newRow("automatic") << k(TBarcodeKind::Auto)
                               << QStringList{"6901234567892", "96385074", "036000291452", "6901234567890", "SP-001"}
                               << QStringList{"6901234567892", "96385074", "0036000291452", "6901234567890", "SP-001"};
    // a wrong check digit, letters in an EAN, an empty code: no bars, the others print
    QTest::newRow("refused and empty") << k(TBarcodeKind::Ean13)
                                       << QStringList{"6901234567890", "69012A4567892", "", "6901234567892"}
                                       << QStringList{"", "", "", "6901234567892"};
}

// Labels of 40 x 30 mm, one a page, each with the barcode of its row: printed to PDF, drawn at
// 300 dpi and read back by a barcode reader.
void TstBaoBiaoYinQing::barcodesDecodeBack()
{
    QFETCH(int, kind);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, read);
    TClientDataSet cds;
    cds.AddField("TM", TFieldType::String, 40);
    cds.CreateDataSet();
    for (const QString& c : codes) {
        cds.Append();
        cds.FieldByName("TM").SetAsString(c);
        cds.Post();
    }
    TReportData data;
    data.Add("主表").Load(cds);
    data.Find("主表")->AddAliases({"TM=条码"});
    TReportTemplate t;
    t.Page.Width = 40;
    t.Page.Height = 30;
    // 30 mm less 1 mm top and bottom margins leaves 28 mm, exactly the data band, so each row gets
    // its own page.
    t.Page.Left = t.Page.Top = t.Page.Right = t.Page.Bottom = 1;
    TReportBand band = Band(TBandKind::Data, 28, "主表");
    // The bars sit from 4 to 24 mm, under the 4 mm text line showing the code.
    TReportObject bars = Text(1, 4, 36, 20, "[<主表.\"条码\">]");
    bars.Kind = TObjectKind::Barcode;
    bars.Symbology = TBarcodeKind(kind);
    band.Objects << Text(0, 0, 38, 4, "[<主表.\"条码\">]") << bars;
    t.Bands << band;
    // what the designer saves loads again the same
    TReportTemplate again;
    // Parse with no error output; it must still succeed.
    QVERIFY(again.Parse(t.Serialise()));
    QCOMPARE(again.Serialise(), t.Serialise());
    QCOMPARE(int(again.Bands[0].Objects[1].Symbology), kind);

    TReportFunctions f;
    TReportEngine e(again, data, f);
    const TPreparedReport r = e.Prepare();
    // One page per code, including codes that get no bars.
    QCOMPARE(r.Pages.size(), codes.size());
    QTemporaryDir dir;
    const QString pdf = dir.filePath("labels.pdf");
    QString error;
    QVERIFY2(ExportReportPdf(r, pdf, &error), qPrintable(error));
    for (int i = 0; i < codes.size(); ++i) {
        bool ran = false;
        // Pages are 1-based; ran is false when the PDF renderer or the barcode reader could not be
        // run.
        const QString got = ReadPdfBarcodes(pdf, i + 1, dir.filePath(QStringLiteral("label%1.png").arg(i)), ran);
        QVERIFY2(ran, "pdftoppm (poppler-utils) and zbarimg (zbar-tools) must be installed");
        QCOMPARE(got, read[i]);
    }
    // the word processor's copy carries the same bars: a picture a printed code, in page order
    const QString rtf = dir.filePath("labels.rtf");
    QVERIFY2(ExportReportRtf(r, rtf, &error), qPrintable(error));
    QFile in(rtf);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(in.readAll());
    // Each PNG picture of the RTF is hex data on the line after its \pict\pngblip header.
    static const QRegularExpression pict(QStringLiteral("\\{\\\\pict\\\\pngblip[^\\n]*\\n([0-9a-f]+)\\}"));
    QStringList fromRtf;
    for (auto m = pict.globalMatch(text); m.hasNext();) {
        const QString png = dir.filePath(QStringLiteral("rtf%1.png").arg(fromRtf.size()));
        QFile out(png);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromHex(m.next().captured(1).toLatin1()));
        out.close();
        bool ran = false;
        fromRtf << ReadImageBarcodes(png, ran);
        QVERIFY(ran);
    }
    // Codes that get no bars get no picture either, so the expected list drops the empty reads and
    // keeps page order.
    QStringList printed = read;
    printed.removeAll(QString());
    QCOMPARE(fromRtf, printed);
    // Every non-empty code that got no bars must be reported in the engine's problems, naming the
    // code and the barcode kind.
    for (int i = 0; i < codes.size(); ++i)
        if (read[i].isEmpty() && !codes[i].isEmpty())
            QVERIFY2(e.Problems().contains(QStringLiteral("条码“%1”不能按%2生成").arg(codes[i], BarcodeKindName(TBarcodeKind(kind)))),
                     qPrintable(e.Problems().join(u'|')));
}

void TstBaoBiaoYinQing::exports_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("signature");
    // Each row gives a file name, whose extension selects the export, and the bytes the file must
    // start with.
    QTest::newRow("pdf") << "r.pdf" << QByteArray("%PDF-");
    QTest::newRow("jpg") << "r.jpg" << QByteArray::fromHex("FFD8");
    QTest::newRow("html") << "r.html" << QByteArray("<!DOCTYPE html>\n<html");
    QTest::newRow("rtf") << "r.rtf" << QByteArray("{\\rtf1");
    QTest::newRow("xls") << "r.xls" << QByteArray::fromHex("D0CF11E0");
    QTest::newRow("xml") << "r.xml" << QByteArray("<?xml");
}

void TstBaoBiaoYinQing::exports()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, signature);
    XtszInfo.GonSiMin = "前进五金";
    TReportData data;
    data.FillXiTonSeZhi();
    QStringList amounts;
    // Row i is i × 100 + 0.25, e.g. row 50 is 5000.25.
    for (int i = 1; i <= 60; ++i) amounts << QString::number(i * 100 + 0.25, 'f', 2);
    FillAmounts(data.Add("主表"), amounts);
    TReportFunctions f;
    TReportEngine e(ListReport(), data, f);
    const TPreparedReport r = e.Prepare();
    // Page 1 holds 40 rows, so 60 rows need 2 pages.
    QCOMPARE(r.Pages.size(), 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    TReportExportKind kind;
    // The export kind follows from the file extension.
    QVERIFY(ReportExportKindOf(path, kind));
    QString error;
    QVERIFY2(ExportReport(r, kind, path, &error), qPrintable(error));
    QFile out(path);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    QVERIFY2(bytes.startsWith(signature), bytes.left(20).toHex().constData());
    // No file with the .part suffix is left beside the result.
    QVERIFY(!QFile::exists(path + ".part"));
    const QString known = "前进五金销售明细表";
    if (file.endsWith("pdf")) {
        QProcess p;
        p.start("pdftotext", {"-layout", path, "-"});
        QVERIFY2(p.waitForFinished(30000) && p.exitCode() == 0, "pdftotext (poppler-utils) must be installed");
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(known), qPrintable(text.left(300)));
        QVERIFY2(text.contains("第2页 共2页"), qPrintable(text.right(300)));
        QVERIFY(text.contains("5,000.2500"));
        // 100 × (1 + … + 60) + 60 × 0.25 = 183,000 + 15 = 183,015.
        QVERIFY(text.contains("183,015.0000"));
        QVERIFY(text.contains("单号：XS-2026 GB/T 5783"));   // digits of Latin runs keep their text
        // pdftotext ends every page with a form feed: two pages, two.
        QCOMPARE(text.count('\f'), 2);   // one form feed per page
        QVERIFY(!bytes.contains("/Subtype /Image"));   // text, not pictures of text
        QVERIFY(bytes.contains("/FontFile"));          // the font travels with the file
    } else if (file.endsWith("jpg")) {
        // The picture export writes one file per page; the second page is r_2.jpg and no third
        // exists.
        QVERIFY(QFile::exists(dir.filePath("r_2.jpg")));
        QVERIFY(!QFile::exists(dir.filePath("r_3.jpg")));
        QImage img(dir.filePath("r_2.jpg"));
        // 150 dpi: 210 mm × 150 / 25.4 = 1240.2, so 1240 pixels wide.
        QCOMPARE(img.width(), qRound(210 * 150 / 25.4));
        // ink where the header row is
        bool ink = false;
        // At 14 mm, inside the 8 mm header that starts at the 10 mm margin on page 2; about pixel
        // row 83 at 150 dpi.
        for (int x = 0; x < img.width() && !ink; ++x) ink = qGray(img.pixel(x, qRound(14 * 150 / 25.4))) < 128;
        QVERIFY(ink);
    } else if (file.endsWith("rtf")) {
        QString escaped;
        for (QChar c : known) escaped += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        QVERIFY(bytes.contains(escaped.toLatin1()));
        // Two pages are separated by one \page.
        QCOMPARE(bytes.count("\\page"), 1);
    } else if (file.endsWith("xls")) {
        TestSheets::TGrid grid;
        QString why;
        QVERIFY2(TestSheets::ReadXls(path, grid, why), qPrintable(why));
        QVERIFY(grid[0].contains(TestSheets::S(known)));
        // header, 60 rows, header again on page 2 and the footer; numbers stay numbers
        QVERIFY(grid.size() >= 63);
        bool number = false;
        // 5000.25 must be a numeric cell, not text.
        for (const QStringList& row : grid) number = number || row.contains(TestSheets::N(5000.25));
        QVERIFY(number);
    } else if (file.endsWith("xml")) {
        const QString text = QString::fromUtf8(bytes);
        QVERIFY(text.contains("<Workbook"));
        QVERIFY(text.contains(known));
        QVERIFY(text.contains("<Data ss:Type=\"Number\">5000.25</Data>"));
    } else {
        const QString text = QString::fromUtf8(bytes);
        QVERIFY(text.contains(known));
        // Each page is one element of class pg.
        QCOMPARE(text.count("class=\"pg\""), 2);
    }
}

void TstBaoBiaoYinQing::pdfTextIsWhatWasPrinted_data()
{
    QTest::addColumn<bool>("printer");
    QTest::newRow("export") << false;
    QTest::newRow("printer") << true;   // the print window's printer writing a PDF file
}

// Every hanzi of GB2312 and a sample of the rest of the unified block, printed and read back from
// the PDF's text: the font shares glyphs between ideographs and radicals or variants, and the text
// must still be the printed characters.
void TstBaoBiaoYinQing::pdfTextIsWhatWasPrinted()
{
    QFETCH(bool, printer);
    QString chars;
    QStringDecoder gb("GB2312");
    QVERIFY(gb.isValid());
    // GB2312 rows 0xB0–0xF7 (72 rows) of 94 cells each give 6768 positions.
    for (int row = 0xB0; row <= 0xF7; ++row)
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            if (row == 0xD7 && cell >= 0xFA) continue;   // unassigned
            const char code[2] = {char(row), char(cell)};
            const QString c = gb.decode(QByteArrayView(code, 2));
            // Each code must decode to one character at or above U+4E00; a failure names the code
            // in hex.
            QVERIFY2(c.size() == 1 && c.at(0).unicode() >= 0x4E00, qPrintable(QString::number(row * 256 + cell, 16)));
            chars += c;
        }
    // 6768 positions less the 5 skipped in row 0xD7 leave 6763 characters.
    QCOMPARE(chars.size(), 6763);
    const QRawFont font = QRawFont::fromFont(QFont(ReportFontFamily(QString())), QFontDatabase::SimplifiedChinese);
    QVERIFY(font.isValid());
    // Every 37th code point from U+4E00 to U+9FFF that the report font draws and the GB2312 set
    // lacks.
    for (char16_t u = 0x4E00; u <= 0x9FFF; u += 37)
        if (font.supportsCharacter(QChar(u)) && !chars.contains(QChar(u))) chars += QChar(u);

    // 60 characters a line, one line a data row
    TClientDataSet cds;
    cds.AddField("MC", TFieldType::String, 100);
    cds.CreateDataSet();
    QStringList lines;
    // Sixty characters per line; the last line may be shorter.
    for (int i = 0; i < chars.size(); i += 60)
        lines << chars.mid(i, 60);
    // again on a line of their own: those whose glyph the font also draws for a radical or a
    // variant of lower code (⺅ for 亻, 戶 for 户, 㬵 for 胶, ⾦ for 金)
    lines << QStringLiteral("巳刂亻讠阝艹尢扌犭饣忄丬氵辶彐纟幺攵灬礻肀钅衤胶户金页");
    for (const QString& l : lines) {
        cds.Append();
        cds.FieldByName("MC").SetAsString(l);
        cds.Post();
    }
    TReportData data;
    data.Add("主表").Load(cds);
    TReportTemplate t;
    TReportBand band = Band(TBandKind::Data, 4, "主表");
    TReportObject line = Text(0, 0, 190, 4, "[<主表.\"MC\">]");
    line.Font.Size = 7.5;
    band.Objects << line;
    // the same characters in a bold face and in a Latin family drawing hanzi from a fallback face
    TReportBand title = Band(TBandKind::ReportTitle, 16);
    TReportObject bold = Text(0, 0, 190, 8, "客户：防水胶带 亻氵钅");
    bold.Font.Size = 14;
    bold.Font.Bold = true;
    TReportObject latin = Text(0, 8, 190, 8, "No.5 客户 胶带 户");
    latin.Font.Family = "DejaVu Sans";
    title.Objects << bold << latin;
    // The expected title lines lose their blanks, as every line read back does.
    lines << "客户：防水胶带亻氵钅" << "No.5客户胶带户";
    t.Bands << title << band;
    TReportFunctions f;
    TReportEngine e(t, data, f);
    const TPreparedReport r = e.Prepare();
    // More than one page, so the text is read across page breaks.
    QVERIFY(r.Pages.size() > 1);

    QTemporaryDir dir;
    QString path;
    // The stub printer writes its PDF file into the temporary folder, under PdfOf("PDF").
    if (printer) {
        TStubPrinters printers;
        printers.Names = {"PDF"};
        printers.PdfFolder = dir.path();
        QPrinter out(QPrinter::HighResolution);
        QVERIFY(PrinterHooks().SetUpPrinter(out, "PDF"));
        QVERIFY(PrintReportPages(r, out));
        path = printers.PdfOf("PDF");
    } else {
        path = dir.filePath("hanzi.pdf");
        QString error;
        QVERIFY2(ExportReportPdf(r, path, &error), qPrintable(error));
    }
    const QString text = PdfText(path);
    QVERIFY(!text.isEmpty());
    QSet<QString> readBack;
    // Each non-empty line of the extracted text, with all whitespace removed, is one entry of the
    // set.
    for (QString l : text.split(u'\n')) {
        l.remove(QRegularExpression("\\s"));
        if (!l.isEmpty()) readBack.insert(l);
    }
    QSet<QChar> read;
    for (const QString& l : readBack) for (QChar c : l) read.insert(c);
    QString wrong;
    // Every printed character must occur somewhere in the text read back; each wrong one is listed
    // once.
    for (QChar c : chars)
        if (!read.contains(c) && !wrong.contains(c)) wrong += c;
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 characters read back wrong: %2").arg(wrong.size()).arg(wrong)));
    // Every printed line must come back whole.
    for (const QString& l : lines)
        QVERIFY2(readBack.contains(l), qPrintable(l));
    // Equal sizes mean nothing else was read back: no extra lines and no lines split in two.
    QCOMPARE(readBack.size(), lines.size());
}

QTEST_MAIN(TstBaoBiaoYinQing)
#include "tst_baobiaoyinqing.moc"
