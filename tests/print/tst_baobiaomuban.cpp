// Template files: a whole, valid template loads and writes back byte for byte; anything else
// is refused.
#include "report/BaoBiaoMuBan.h"

#include <QtTest>

// Runs without a GUI: templates are parsed and written in memory only.
class TstBaoBiaoMuBan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripIsStable();
    void refused_data();
    void refused();
    void deepExpressionRefused();
};

namespace {

// One template holding most attributes the file format carries, so a single round trip covers
// them.
TReportTemplate Sample()
{
    TReportTemplate t;
    t.Title = "销售出库单";
    t.Page.Landscape = true;
    t.Page.Left = 12.5;
    TReportBand title;
    title.Kind = TBandKind::ReportTitle;
    title.Height = 15;
    TReportObject text;
    // The text holds &, <, >, " and ', which must be escaped when written and restored when read.
    text.Text = "[<系统设置.\"公司名称\">] & < > \" ' 第[Page#]页";
    text.Width = 190;
    text.Height = 8.25;
    text.Font.Size = 16;
    text.Font.Bold = true;
    text.HAlign = THAlign::Center;
    text.WordWrap = true;
    text.Frame = fsTop | fsBottom;
    text.Fill = QColor("#eeeeee");
    text.Format.Kind = TValueFormat::TKind::Number;
    text.Format.Decimals = 3;
    text.Format.Grouping = true;
    title.Objects << text;
    TReportObject line;
    line.Kind = TObjectKind::Line;
    line.Top = 14;
    line.Width = 190;
    line.Height = 0;
    line.LineWidth = 0.5;
    title.Objects << line;
    TReportObject pic;
    pic.Kind = TObjectKind::Picture;
    // Eleven bytes given with an explicit length; they are compared byte for byte after the round
    // trip.
    pic.Picture = QByteArray("\x89PNG\r\n\x1a\nabc", 11);
    title.Objects << pic;
    TReportBand data;
    data.Kind = TBandKind::Data;
    data.DataSet = "从表";
    TReportObject date;
    // Leading and trailing blanks that must survive the file.
    date.Text = "  [<从表.YWRQ>]  ";
    date.Format.Kind = TValueFormat::TKind::Date;
    date.Format.Pattern = "yyyy年M月d日";
    data.Objects << date;
    TReportBand header;
    header.Kind = TBandKind::Header;
    header.DataSet = "从表";
    header.Repeat = true;
    // Stored as title, header, data, although the header was built last; the checks index the
    // bands in this order.
    t.Bands << title << header << data;
    return t;
}

}   // namespace

void TstBaoBiaoMuBan::roundTripIsStable()
{
    // Written, parsed and written again: the second write must equal the first byte for byte.
    const QByteArray first = Sample().Serialise();
    TReportTemplate t;
    QString error;
    QVERIFY2(t.Parse(first, &error), qPrintable(error));
    QCOMPARE(t.Serialise(), first);
    QCOMPARE(t.Bands.size(), 3);
    QCOMPARE(t.Bands[0].Objects[0].Text, Sample().Bands[0].Objects[0].Text);
    QCOMPARE(t.Bands[0].Objects[0].Frame, quint8(fsTop | fsBottom));
    QCOMPARE(t.Bands[0].Objects[2].Picture, Sample().Bands[0].Objects[2].Picture);
    QCOMPARE(t.Bands[2].Objects[0].Text, QString("  [<从表.YWRQ>]  "));
    QCOMPARE(t.Bands[2].Objects[0].Format.Pattern, QString("yyyy年M月d日"));
    QVERIFY(t.Bands[1].Repeat);
    // With Landscape set the paper width is the long side, 297 mm.
    QCOMPARE(t.Page.PaperWidth(), 297.0);
    QCOMPARE(t.Page.Left, 12.5);
}

void TstBaoBiaoMuBan::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Every malformed case except the fixed strings is a mutation of this valid file.
    const QByteArray good = Sample().Serialise();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("这不是模板");
    QTest::newRow("other xml") << QByteArray("<?xml version=\"1.0\"?><html><body/></html>");
    QTest::newRow("data packet") << QByteArray("<DATAPACKET Version=\"1\"><METADATA/></DATAPACKET>");
    // Cut at two thirds, and cut only three bytes short of the end: both must fail.
    QTest::newRow("truncated") << good.left(good.size() * 2 / 3);
    QTest::newRow("truncated at the end") << good.left(good.size() - 3);
    QTest::newRow("newer version") << QByteArray(good).replace("Version=\"1\"", "Version=\"2\"");
    QTest::newRow("no page") << QByteArray("<OravelReport Version=\"1\"><Band Type=\"ReportTitle\" Height=\"5\"/></OravelReport>");
    QTest::newRow("unknown band") << QByteArray(good).replace("Type=\"Header\"", "Type=\"Group\"");
    // QByteArray::replace changes every occurrence, so the DataSet attribute goes from the data
    // band and from the header band.
    QTest::newRow("data band without dataset") << QByteArray(good).replace(" DataSet=\"从表\"", "");
    // Both the opening and the closing tag are renamed so the element stays well formed.
    QTest::newRow("unknown object") << QByteArray(good).replace("<Line ", "<Chart ").replace("</Line>", "</Chart>");
    QTest::newRow("bad number") << QByteArray(good).replace("Height=\"15\"", "Height=\"abc\"");
    QTest::newRow("unknown attribute") << QByteArray(good).replace("Repeat=\"1\"", "Repeat=\"1\" Script=\"x\"");
    // A second root element after a complete template.
    QTest::newRow("trailing element") << good + "<OravelReport Version=\"1\"/>";
}

void TstBaoBiaoMuBan::refused()
{
    QFETCH(QByteArray, bytes);
    TReportTemplate t;
    // A refused file must leave the template as it was and give a non-empty reason.
    t.Title = "unchanged";
    QString error;
    QVERIFY(!t.Parse(bytes, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(t.Title, QString("unchanged"));
}

// An expression nested beyond what the engine lays out: the template is refused with the reason.
void TstBaoBiaoMuBan::deepExpressionRefused()
{
    TReportTemplate deep = Sample();
    // 1800 nested parentheses, far above the 200 levels allowed.
    deep.Bands[0].Objects[0].Text = "合计：[" + QString("(").repeated(1800) + "1" + QString(")").repeated(1800) + "]";
    TReportTemplate t;
    QString error;
    QVERIFY(!t.Parse(deep.Serialise(), &error));
    // The reason states the 200-level limit and starts quoting the expression.
    QVERIFY2(error.startsWith(QStringLiteral("表达式嵌套超过 200 层：[((((")), qPrintable(error));
    // as deep as allowed still loads
    deep.Bands[0].Objects[0].Text = "合计：[" + QString("(").repeated(200) + "1" + QString(")").repeated(200) + "]";
    QVERIFY2(t.Parse(deep.Serialise(), &error), qPrintable(error));
}

QTEST_GUILESS_MAIN(TstBaoBiaoMuBan)
#include "tst_baobiaomuban.moc"
