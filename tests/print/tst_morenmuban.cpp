// Default templates of every kind, and the command-line renderer that support and scripts use.
#include "core/AppInfo.h"
#include "core/Operator.h"
#include "data/BaoBiaoKind.h"
#include "data/ClientDataSet.h"
#include "report/BaoBiaoHanShu.h"
#include "report/BaoBiaoMuBan.h"
#include "report/BaoBiaoShuJu.h"
#include "report/BaoBiaoYinQing.h"
#include "data/BaoBiaoKind.h"
#include "report/MoRenMuBan.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Checks the default template of every kind, the column-set aliases, a selection of rendered
// layouts, and the oravel_render command-line tool.
class TstMoRenMuBan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyKind_data();
    void everyKind();
    void aliasesLeaveOutHiddenColumns();
    void voucherOnTwoPages();
    void statementAndFlags();
    void receiptColumns();
    void emptyLabelsLeftOut();
    void commandLine();
    void commandLineRefusesDeepExpression();
};

void TstMoRenMuBan::initTestCase()
{
    // Every test here renders with these defaults, so the company name "前进五金" appears in the
    // header checks.
    XtszInfo.SetDefaults();
    XtszInfo.GonSiMin = "前进五金";
    // Grants every right.
    CurUser.QuanXian = QString(kQuanXianCount, u'1');   // cost columns in the sets, not on a template
    // everyKind_data makes one row per kind, so this fixes the kind list at 44 entries.
    QCOMPARE(MuBanKinds().size(), 12 + 32);
}

void TstMoRenMuBan::everyKind_data()
{
    QTest::addColumn<QString>("kind");
    // Each row is named after its kind, so a failure names the template kind.
    for (const QString& k : MuBanKinds())
        QTest::newRow(qPrintable(k)) << k;
}

void TstMoRenMuBan::everyKind()
{
    QFETCH(QString, kind);
    TReportTemplate t;
    // Building the default template must succeed for every kind.
    QVERIFY(MakeDefaultTemplate(kind, t));
    // it loads back as it was written
    TReportTemplate loaded;
    QString error;
    // Round trip: the parsed text must serialise to the same bytes as the template it came from.
    // On failure the parse error is shown.
    QVERIFY2(loaded.Parse(t.Serialise(), &error), qPrintable(error));
    QCOMPARE(loaded.Serialise(), t.Serialise());
    QCOMPARE(t.Title, MuBanKindTitle(kind));
    // the reports of costs print them (and the stock value by product its 成本价); nothing else does
    const TBaoBiaoKind* report = BaoBiaoKindByMuBan(kind);
    QCOMPARE(t.Serialise().contains(QStringLiteral("成本").toUtf8()),
             report && (report->Costs || kind == QLatin1String("KcJeAnSpMb")));

    TReportData data;
    // 30 sample lines, so the footer count checked below reads 共30行.
    FillSampleData(kind, data, 30);
    TReportFunctions f;
    TReportEngine e(loaded, data, f);
    QStringList told;
    // Collects every message from the engine, and any message fails the test.
    e.Log = [&](const QString& line) { told << line; };
    const TPreparedReport r = e.Prepare();
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    QVERIFY(!r.Pages.isEmpty());
    // The printable right edge is paper width minus right margin, with 0.01 mm tolerance. The left
    // and bottom checks use the same tolerance.
    const double right = t.Page.PaperWidth() - t.Page.Right + 0.01;
    if (kind == QLatin1String(BaoBiaoKind(TBaoBiao::SpBq).MuBanName)) {
        // labels: a page each, with the name, the price and the barcode inside the page
        QCOMPARE(r.Pages.size(), 30);
        for (const TPreparedPage& p : r.Pages) {
            QStringList texts;
            int barcodes = 0;
            for (const TPageItem& it : p.Items) {
                QVERIFY(it.Rect.left() >= t.Page.Left - 0.01 && it.Rect.right() <= right);
                QVERIFY(it.Rect.bottom() <= t.Page.PaperHeight() - t.Page.Bottom + 0.01);
                texts << it.Text;
                // Picture items are counted as barcodes, and each page must have exactly one.
                barcodes += it.Kind == TObjectKind::Picture;
            }
            QCOMPARE(barcodes, 1);
            QVERIFY(texts.contains("售价"));
        }
        // Labels skip the page-number, company and footer checks below.
        return;
    }
    // Texts collect across pages. The page-number check for page p looks for that page's own "第p页
    // 共N页", which appears only on that page.
    QStringList texts;
    for (int p = 0; p < r.Pages.size(); ++p) {
        for (const TPageItem& it : r.Pages[p].Items) {
            QVERIFY2(it.Rect.left() >= t.Page.Left - 0.01 && it.Rect.right() <= right,
                     qPrintable(QStringLiteral("%1 页 %2: %3").arg(p + 1).arg(it.Text).arg(it.Rect.right())));
            QVERIFY(it.Rect.bottom() <= t.Page.PaperHeight() - t.Page.Bottom + 0.01);
            texts << it.Text;
        }
        QVERIFY(texts.contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(r.Pages.size())));
    }
    QVERIFY(texts.contains("前进五金"));
    QVERIFY(texts.contains(MuBanKindTitle(kind)));
    // True only when exactly one item carries the capitals label.
    const bool capitals = texts.filter("合计金额（大写）：").size() == 1;
    const QString lines = MuBanKindCbzdSet(kind);
    if (MuBanKindIsVoucher(kind)) {
        // a voucher with an amount prints it in capitals
        QStringList amounts = ColSetAliases(MuBanKindZbzdSet(kind)).filter("金额");
        amounts.removeAll(QStringLiteral("CBJE=成本金额"));   // not printed
        const bool hasAmount = !amounts.isEmpty();
        QCOMPARE(capitals, hasAmount);
        // The capitals text must start with the label, contain 元 and end with 整.
        if (capitals) QVERIFY(texts.filter(QRegularExpression("^合计金额（大写）：.+元.*整$")).size() == 1);
    } else {
        QVERIFY(!capitals);
    }
    // Footer line counts are expected on every non-voucher and on vouchers that have a line set.
    if (!lines.isEmpty() || !MuBanKindIsVoucher(kind)) {
        // the lines or rows with their count in the footer
        QVERIFY2(texts.contains("合计　共30行"), qPrintable(texts.filter("合计").join('|')));
    }
}

// Aliases take the form FIELD=caption.
void TstMoRenMuBan::aliasesLeaveOutHiddenColumns()
{
    const QStringList a = ColSetAliases("XiaoSouDanCbzdSet");
    QVERIFY(a.contains("SPMC=商品名称"));
    QVERIFY(a.contains("JE=金额"));
    QVERIFY(a.filter("SPID").isEmpty());   // always hidden
    // No alias may start with "lsh=", in any letter case.
    QVERIFY(a.filter(QRegularExpression("^lsh=", QRegularExpression::CaseInsensitiveOption)).isEmpty());
}

namespace {

// Returns an empty report when the kind has no default template. The engine's Log is not set here,
// so its messages go unseen.
TPreparedReport Render(const QString& kind, TReportData& data)
{
    TReportTemplate t;
    if (!MakeDefaultTemplate(kind, t)) return {};
    TReportFunctions f;
    TReportEngine e(t, data, f);
    return e.Prepare();
}

// The left edge of the column headed `caption` (-1 when none).
double ColumnLeft(const TPreparedPage& p, const QString& caption)
{
    // Only items in a Header band row count, so a data value equal to the caption is not taken.
    // The row kind is looked up through the item's Row index.
    for (int i = 0; i < p.Items.size(); ++i)
        if (p.Items[i].Text == caption && p.Rows[p.Items[i].Row].Kind == TBandKind::Header) return p.Items[i].Rect.left();
    return -1;
}

// Texts of one band kind in the column starting at `left`.
QList<const TPageItem*> Column(const TPreparedPage& p, double left, TBandKind kind)
{
    QList<const TPageItem*> out;
    for (const TPageItem& it : p.Items)
        if (qAbs(it.Rect.left() - left) < 0.01 && p.Rows[it.Row].Kind == kind) out << &it;
    return out;
}

QStringList Texts(const TPreparedPage& p)
{
    QStringList out;
    // The texts of all items on the page, in page order.
    for (const TPageItem& it : p.Items) out << it.Text;
    return out;
}

}   // namespace

// Every page of a long voucher names it, repeats the headings and sums its own lines; the
// grand total and capitals come once, on the last page.
void TstMoRenMuBan::voucherOnTwoPages()
{
    TReportData data;
    // 40 lines make two pages of the sales voucher.
    FillSampleData("XsdMb", data, 40);
    const TPreparedReport r = Render("XsdMb", data);
    QCOMPARE(r.Pages.size(), 2);
    for (int p = 0; p < 2; ++p) {
        const TPreparedPage& page = r.Pages[p];
        const QStringList texts = Texts(page);
        // These header texts come from the sample data's main table, and each page must repeat
        // them.
        QVERIFY2(texts.contains("单据编号：XS-20260301-001"), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("往来单位：宏达建材有限公司"));
        QVERIFY(texts.contains("业务日期：2026-03-01"));
        QVERIFY(texts.contains(QStringLiteral("第%1页 共2页").arg(p + 1)));
        // The 商品名称 heading appears once per page.
        QCOMPARE(texts.count("商品名称"), 1);
        QCOMPARE(texts.count("本页小计"), 1);
        QCOMPARE(texts.filter("合计金额（大写）：").size(), p == 1 ? 1 : 0);
        QCOMPARE(texts.filter("合计　共40行").size(), p == 1 ? 1 : 0);
        // Takes the amount column's left edge from its heading, then sums the Number of each data
        // item in that column.
        const double je = ColumnLeft(page, "金额");
        QVERIFY(je > 0);
        TFixed sum;
        int lines = 0;
        for (const TPageItem* it : Column(page, je, TBandKind::Data)) {
            sum += it->Number;
            ++lines;
        }
        // Each page must hold more than 5 of the 40 lines.
        QVERIFY(lines > 5);
        const QList<const TPageItem*> sub = Column(page, je, TBandKind::PageFooter);
        QCOMPARE(sub.size(), 1);
        // The page subtotal must be exactly one page-footer item, equal to the formatted sum with
        // 2 decimals.
        QCOMPARE(sub.first()->Text, FormatReportNumber(sum, 2, true));
    }
    // one page: no subtotal
    TReportData shortOne;
    // With only 3 lines, everything fits on one page.
    FillSampleData("XsdMb", shortOne, 3);
    const TPreparedReport one = Render("XsdMb", shortOne);
    QCOMPARE(one.Pages.size(), 1);
    QVERIFY(!Texts(one.Pages[0]).contains("本页小计"));
    QVERIFY(Texts(one.Pages[0]).contains("第1页 共1页"));
}

// Flags print "是" or nothing; the statement counts its vouchers, not the balance brought
// forward, whose label stands at the row's left.
void TstMoRenMuBan::statementAndFlags()
{
    // Two settlement statements (names ending in JsdzMb), one detail statement, and one voucher
    // for contrast.
    for (const QString kind : {"YsJsdzMb", "YfJsdzMb", "XsMxDzMb", "XsdMb"}) {
        TReportData data;
        FillSampleData(kind, data, 6);
        TReportDataSet& zb = *data.Find(kDsZhuBiao);
        const bool statement = kind.endsWith("JsdzMb");
        // Makes row 0 the balance brought forward, by setting its DJLX2 to 期前余额.
        if (statement) zb.SetValue(0, zb.FieldIndex("DJLX2"), TReportValue::FromText("期前余额"));
        const TPreparedReport r = Render(kind, data);
        const TPreparedPage& page = r.Pages[0];
        const QStringList texts = Texts(page);
        // The voucher's page must not show 已审核 anywhere.
        if (kind == "XsdMb") {   // a voucher's header leaves its flags out
            QVERIFY(texts.filter("已审核").isEmpty());
            continue;
        }
        const double ysh = ColumnLeft(page, "已审核");
        QVERIFY(ysh >= 0);
        QStringList flags;
        for (const TPageItem* it : Column(page, ysh, TBandKind::Data)) flags << it->Text;
        // In the 6 sample rows, 是 and empty alternate.
        QCOMPARE(flags, (QStringList{"是", "", "是", "", "是", ""}));
        if (!statement) continue;
        // 6 rows but 共5行: the balance row is not counted.
        QVERIFY2(texts.contains("合计　共5行"), qPrintable(texts.filter("合计").join('|')));
        // 10 is the left of the first column. Its first data item is the balance label, and the
        // next is the second voucher's number.
        const QList<const TPageItem*> first = Column(page, 10, TBandKind::Data);
        QCOMPARE(first.first()->Text, QString("期前余额"));
        QCOMPARE(first.at(1)->Text, QString("XS-20260301-002"));
        const double type = ColumnLeft(page, "单据类型");
        // The balance row leaves its document type empty.
        QCOMPARE(Column(page, type, TBandKind::Data).first()->Text, QString());
    }
}

// Receipts and payments: 序号 first, 合计 before the amounts, not over the notes.
void TstMoRenMuBan::receiptColumns()
{
    for (const QString kind : {"SkdMb", "FkdMb"}) {
        TReportData data;
        FillSampleData(kind, data, 3);
        const TPreparedReport r = Render(kind, data);
        const TPreparedPage& page = r.Pages[0];
        // 序号 is the first column, at 10 mm.
        QCOMPARE(ColumnLeft(page, "序号"), 10.0);
        const double note = ColumnLeft(page, "备注");
        QVERIFY(note > 0);
        // No footer item in the notes column may contain 合计.
        for (const TPageItem* it : Column(page, note, TBandKind::Footer)) QVERIFY2(!it->Text.contains("合计"), qPrintable(kind));
        const QList<const TPageItem*> label = Column(page, 10, TBandKind::Footer);
        // Exactly one footer item starts at 10 mm: the count label. Its right edge must not pass
        // the notes column's left edge.
        QCOMPARE(label.size(), 1);
        QCOMPARE(label.first()->Text, QString("合计　共3行"));
        QVERIFY(label.first()->Rect.right() <= note + 0.01);
    }
}

// A header field prints its caption only when it holds something.
void TstMoRenMuBan::emptyLabelsLeftOut()
{
    TReportData data;
    // The first render shows the order-number line, so its disappearance below is due to the
    // emptied value.
    FillSampleData("XsdMb", data, 3);
    TReportDataSet& zb = *data.Find(kDsZhuBiao);
    QVERIFY(Texts(Render("XsdMb", data).Pages[0]).contains("订单号：XS-20260301-001"));
    // Empties three header fields of main-table row 0.
    for (const char* f : {"DDH", "CYR", "DFLXR"}) zb.SetValue(0, zb.FieldIndex(f), TReportValue::FromText(""));
    const QStringList texts = Texts(Render("XsdMb", data).Pages[0]);
    QVERIFY(texts.filter("订单号").isEmpty());
    QVERIFY(texts.filter("承运人").isEmpty());
    QVERIFY(texts.filter("对方联系人").isEmpty());
    // A filled field in the same header still prints.
    QVERIFY(texts.contains("承运单位：宏达建材有限公司"));
}

void TstMoRenMuBan::commandLine()
{
    QTemporaryDir dir;
    // The tool must sit next to the test executable.
    const QString tool = QCoreApplication::applicationDirPath() + "/oravel_render";
    QVERIFY2(QFile::exists(tool), "oravel_render is built with the tests");
    // Runs the tool and waits up to 60 s. It optionally collects stdout and stderr, and returns
    // the exit code.
    auto run = [&](const QStringList& args, QString* out = nullptr, QString* err = nullptr) {
        QProcess p;
        p.start(tool, args);
        p.waitForFinished(60000);
        if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    const QString fr3 = dir.filePath("销售单.fr3");
    // --default writes the default template of the named kind to the given file.
    QCOMPARE(run({"--default", "XsdMb", fr3}), 0);

    // a voucher from packet files, with the captions of its column sets
    const QString zb = dir.filePath("zb.xml"), cb = dir.filePath("cb.xml");
    QFile z(zb), c(cb);
    QVERIFY(z.open(QIODevice::WriteOnly) && c.open(QIODevice::WriteOnly));
    // The main table: one row with document number XS-0042 and amount 1234.05.
    z.write(TClientDataSet::MakeXml({{"DJBH", TFieldType::String, 20, {}}, {"DJJE", TFieldType::Fixed, 0, {}}},
                                    {{QString("XS-0042"), QVariant::fromValue(*TFixed::Parse(u"1234.05"))}}).toUtf8());
    QVector<QVector<QVariant>> rows;
    // 40 lines with XH i, SPMC 螺丝i and JE i. Their amounts add up to 1 + 2 + … + 40 = 820.
    for (int i = 1; i <= 40; ++i)
        rows.append({qint64(i), QStringLiteral("螺丝%1").arg(i), QVariant::fromValue(TFixed::FromInt(i))});
    c.write(TClientDataSet::MakeXml({{"XH", TFieldType::Integer, 0, {}}, {"SPMC", TFieldType::String, 50, {}},
                                     {"JE", TFieldType::Fixed, 0, {}}}, rows).toUtf8());
    z.close();
    c.close();
    const QString pdf = dir.filePath("out.pdf");
    QString out, err;
    // The arguments are the template, the output, the kind, the company, then dataset=file pairs.
    // The tool prints the page count on stdout.
    QCOMPARE(run({fr3, pdf, "--kind", "XsdMb", "--company", "前进五金", "主表=" + zb, "从表=" + cb}, &out, &err), 0);
    QCOMPARE(out.trimmed(), QString("2"));   // 40 lines take two pages
    QProcess text;
    // pdftotext -layout writes the PDF's text to stdout for the checks below.
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString t = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(t.contains("XS-0042"));
    QVERIFY(t.contains("螺丝40"));
    QVERIFY(t.contains("820.00"));   // the lines' sum
    // The capitals of the main table's 1234.05, not of the lines' 820.
    QVERIFY(t.contains("壹仟贰佰叁拾肆元零伍分整"));
    QVERIFY(t.contains("第2页 共2页"));

    // a file that is no template
    QCOMPARE(run({zb, dir.filePath("x.html")}, nullptr, &err), 2);
    QVERIFY(err.contains("载入模板文件失败！请重试。错误号：200909051434"));
    QVERIFY(!QFile::exists(dir.filePath("x.html")));
}

// A template whose expression is nested 1800 brackets deep: refused with the load-failure text
// and the reason, no crash.
void TstMoRenMuBan::commandLineRefusesDeepExpression()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("deep.fr3"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 1800 opening brackets, 1, then 1800 closing brackets, as one expression in a title band's
    // text.
    f.write("<OravelReport Version=\"1\"><Page/><Band Type=\"ReportTitle\" Height=\"10\"><Text>[" +
            QByteArray(1800, '(') + "1" + QByteArray(1800, ')') + "]</Text></Band></OravelReport>");
    f.close();
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/oravel_render", {f.fileName(), dir.filePath("deep.pdf")});
    QVERIFY(p.waitForFinished(60000));
    // A normal exit with code 2 means the template was refused without a crash.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(kMsgLoadTemplateFailed), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("表达式嵌套超过 200 层")), qPrintable(err));
    // No PDF is written for a refused template.
    QVERIFY(!QFile::exists(dir.filePath("deep.pdf")));
}

QTEST_MAIN(TstMoRenMuBan)
#include "tst_morenmuban.moc"
