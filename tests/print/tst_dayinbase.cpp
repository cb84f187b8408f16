// The print window: loading the template, zoom, page navigation, printing from the preview and
// directly, and the exports.
#include "DialogRecorder.h"
#include "StubPrinters.h"

#include "core/AppInfo.h"
#include "print/BaoBiaoYuLan.h"
#include "print/DaYinBase.h"
#include "report/MoRenMuBan.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// A print window for the tests that only counts its two hooks. SetZhi also refills the report data
// with `Rows` sample lines of `Kind`, so a direct print always has data of the chosen kind.
class TTestDaYin : public TFrmDaYinBase {
public:
    using TFrmDaYinBase::TFrmDaYinBase;
    // badTemplate expects FuChuZhiCalls to be 1 once ChuShiZhi has run, and to stay 1 after failed
    // loads. directPrint expects SetZhiCalls to be 1 after one direct print.
    int FuChuZhiCalls = 0, SetZhiCalls = 0;
    // Set these two before printing, because SetZhi reads them each time it runs. landscapePaper
    // sets Kind to a landscape template kind.
    int Rows = 5;
    QString Kind = QStringLiteral("XsdMb");

protected:
    // Only counts the call, so that badTemplate can see whether a failed template load ran this
    // hook again.
    void FuChuZhi() override { ++FuChuZhiCalls; }
    bool SetZhi() override
    {
        ++SetZhiCalls;
        // Refills the data with `Rows` sample lines of `Kind`. directPrint clears the line set
        // before ZhiJieDaYin and still expects the title in the PDF, so that test relies on this
        // step.
        FillSampleData(Kind, Data(), Rows);
        return true;
    }
};

// The text that every printed PDF is searched for.
const QString kTitle = QStringLiteral("销售出库单");

} // namespace

class TstDaYinBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void badTemplate();
    void zoom_data();
    void zoom();
    void pages();
    void printFromPreview_data();
    void printFromPreview();
    void directPrint();
    void landscapePaper();
    void exports_data();
    void exports();

private:
    // A print window over a default sales template with `rows` lines.
    std::unique_ptr<TTestDaYin> Window(int rows = 5);
    // Holds temp.fr3, the default sales template shared by every test. AppInfo.SetPath also points
    // here.
    QTemporaryDir fDir;
    QString fMuBan;
};

// Runs once. It sets the system defaults and the company name, then saves the default XsdMb
// template to fMuBan for Window() and the exports test.
void TstDaYinBase::initTestCase()
{
    QVERIFY(fDir.isValid());
    XtszInfo.SetDefaults();
    XtszInfo.GonSiMin = QStringLiteral("前进五金");
    TReportTemplate t;
    QVERIFY(MakeDefaultTemplate(QStringLiteral("XsdMb"), t));
    fMuBan = fDir.filePath(QStringLiteral("temp.fr3"));
    QVERIFY(t.SaveFile(fMuBan));
    // Keeps the trailing slash, because exports compares QDir::currentPath() + '/' with this
    // value.
    AppInfo.SetPath = fDir.path() + u'/';
}

void TstDaYinBase::init()
{
    // Clears the printer index that printFromPreview and directPrint set to 1, so that it cannot
    // carry over into the next test.
    SetCurrentPrinterIndex(-1);
}

// The order matters: Rows, the kind and the template file are set before ChuShiZhi, and the data
// is then filled so that ShowReport has lines without calling SetZhi.
std::unique_ptr<TTestDaYin> TstDaYinBase::Window(int rows)
{
    auto w = std::make_unique<TTestDaYin>();
    w->Rows = rows;
    w->MuBanLeiXin = QStringLiteral("XsdMb");
    w->MuBanFile = fMuBan;
    // Runs FuChuZhi exactly once, which is the count that badTemplate checks.
    w->ChuShiZhi();
    FillSampleData(QStringLiteral("XsdMb"), w->Data(), rows);
    return w;
}

void TstDaYinBase::badTemplate()
{
    // The recorder collects message and file dialogs instead of showing them. The stub printers
    // write one PDF per printer name into PdfFolder.
    TDialogRecorder rec;
    TStubPrinters printers;
    printers.Names = {QStringLiteral("P1")};
    printers.PdfFolder = fDir.path();
    QFile bad(fDir.filePath(QStringLiteral("bad.fr3")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // An unfinished XML document with an open Page element, so loading this template must fail.
    bad.write("<OravelReport Version=\"1\"><Page");
    bad.close();
    auto w = Window();
    QCOMPARE(w->FuChuZhiCalls, 1);
    w->MuBanFile = bad.fileName();
    // A preview over the broken template returns false and shows the load-failure message once.
    QVERIFY(!w->ShowReport());
    QCOMPARE(rec.Texts(), QStringList{kMsgLoadTemplateFailed});
    // Cleared so that the next comparison sees only the direct print's message.
    rec.Clear();
    QVERIFY(!w->ZhiJieDaYin());
    QCOMPARE(rec.Texts(), QStringList{kMsgLoadTemplateFailed});
    // Nothing reached the printer, because no PDF was written for P1.
    QVERIFY(!QFile::exists(printers.PdfOf(QStringLiteral("P1"))));
    // Neither failed load ran FuChuZhi again.
    QCOMPARE(w->FuChuZhiCalls, 1);
}

void TstDaYinBase::zoom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("zoom");
    // The factor is the percentage divided by 100; for example, "250%" gives 2.5. The rows cover
    // the low end, a middle value and the high end.
    QTest::newRow("10") << "10%" << 0.1;
    QTest::newRow("250") << "250%" << 2.5;
    QTest::newRow("500") << "500%" << 5.0;
}

void TstDaYinBase::zoom()
{
    QFETCH(QString, text);
    QFETCH(double, zoom);
    auto w = Window();
    QVERIFY(w->ShowReport());
    // A fresh preview starts at 100%, a factor of 1.0.
    QCOMPARE(w->Cbb1->currentText(), QStringLiteral("100%"));
    QCOMPARE(w->Zoom(), 1.0);
    w->Cbb1->setCurrentText(text);
    QCOMPARE(w->Zoom(), zoom);
}

void TstDaYinBase::pages()
{
    // 120 lines are enough for at least three pages. On failure the message shows the actual
    // count.
    auto w = Window(120);
    QVERIFY(w->ShowReport());
    w->show();
    const int n = w->frxprvw1->PageCount();
    QVERIFY2(n >= 3, qPrintable(QString::number(n)));
    // Pages are counted from 0, so the last page is n - 1.
    QCOMPARE(w->frxprvw1->CurrentPage(), 0);
    w->frxprvw1->findChild<QToolButton*>("btnNextPage")->click();
    QCOMPARE(w->frxprvw1->CurrentPage(), 1);
    w->frxprvw1->findChild<QToolButton*>("btnLastPage")->click();
    QCOMPARE(w->frxprvw1->CurrentPage(), n - 1);
    // On the last page the next-page button is disabled.
    QVERIFY(!w->frxprvw1->findChild<QToolButton*>("btnNextPage")->isEnabled());
    // the page stays when zooming
    w->Cbb1->setCurrentText(QStringLiteral("50%"));
    QCOMPARE(w->frxprvw1->CurrentPage(), n - 1);
}

void TstDaYinBase::printFromPreview_data()
{
    // Each row gives the installed printer names, the print dialog's answer and the message
    // expected, if any.
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("printed") << QStringList{"P1", "P2"} << true << QString();
    QTest::newRow("dialog cancelled") << QStringList{"P1"} << false << QString();
    // With no printer, no dialog opens and only the no-printer message appears.
    QTest::newRow("no printer") << QStringList() << true << kMsgNoPrinterInstalled;
}

void TstDaYinBase::printFromPreview()
{
    QFETCH(QStringList, printers);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    TDialogRecorder rec;
    TStubPrinters stub;
    stub.Names = printers;
    stub.Default = printers.value(0);
    stub.DialogAnswer = answer;
    QTemporaryDir out;
    stub.PdfFolder = out.path();
    // The test expects the dialog to end on printers.last(): P2 when there are two printers, P1
    // when only P1 exists.
    SetCurrentPrinterIndex(1);   // P2 when there is one
    auto w = Window();
    QVERIFY(w->ShowReport());
    // btn2 prints from the preview through the print dialog.
    w->btn2->click();
    // The report prints only when a printer exists and the dialog is accepted: true for "printed",
    // false for the other two rows.
    const bool printed = !printers.isEmpty() && answer;
    QCOMPARE(rec.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(stub.DialogsShown, printers.isEmpty() ? 0 : 1);
    QCOMPARE(w->HasPrinted, printed);
    if (!printers.isEmpty()) QCOMPARE(stub.LastPrinter, printers.last());
    // For an empty list, value(-1) returns a default-constructed name. The test then expects no
    // file at that path.
    const QString pdf = stub.PdfOf(printers.value(printers.size() - 1));
    QCOMPARE(QFile::exists(pdf), printed);
    if (printed) {
        // PdfText extracts the PDF's text. On failure the first 300 characters are shown.
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(kTitle), qPrintable(text.left(300)));
    }
}

// ZhiJieDaYin prints with no dialog to the current printer, which is index 1 (P2) here.
void TstDaYinBase::directPrint()
{
    TDialogRecorder rec;
    TStubPrinters stub;
    QTemporaryDir out;
    stub.Names = {QStringLiteral("P1"), QStringLiteral("P2")};
    stub.Default = QStringLiteral("P1");
    stub.PdfFolder = out.path();
    SetCurrentPrinterIndex(1);
    auto w = Window(2);
    // The line set is emptied before the print. The print still runs SetZhi once and contains the
    // title.
    w->Data().Find(kDsConBiao)->Clear();
    QVERIFY(w->ZhiJieDaYin());
    QCOMPARE(w->SetZhiCalls, 1);
    // A direct print opens no print dialog and shows no message.
    QCOMPARE(stub.DialogsShown, 0);
    QVERIFY(rec.Shown.isEmpty());
    // Only the current printer, P2, received the report.
    QVERIFY(!QFile::exists(stub.PdfOf(QStringLiteral("P1"))));
    const QString text = PdfText(stub.PdfOf(QStringLiteral("P2")));
    QVERIFY2(text.contains(kTitle), qPrintable(text.left(300)));
    // a vanished current printer: the default one
    stub.Names = {QStringLiteral("P1")};
    // The stub now lists only P1, so index 1 no longer exists and the print goes to the default
    // printer.
    QVERIFY(w->ZhiJieDaYin());
    QVERIFY(QFile::exists(stub.PdfOf(QStringLiteral("P1"))));
}

void TstDaYinBase::landscapePaper()
{
    // a wide report is printed on landscape paper
    QString kind;
    TReportTemplate t;
    for (const QString& k : MuBanKinds())
        if (kind.isEmpty() && MakeDefaultTemplate(k, t) && t.Page.Landscape) kind = k;
    // At least one default kind must be landscape.
    QVERIFY(!kind.isEmpty());
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("wide.fr3"));
    QVERIFY(t.SaveFile(file));
    TDialogRecorder rec;
    TStubPrinters stub;
    stub.Names = {QStringLiteral("P1")};
    stub.PdfFolder = out.path();
    // This window never runs ChuShiZhi. The direct print gets its data from SetZhi, with 5 lines
    // of `kind`.
    TTestDaYin w;
    w.Kind = kind;
    w.MuBanFile = file;
    QVERIFY(w.ZhiJieDaYin());
    QProcess info;
    // Uses the external pdfinfo tool and waits up to 30 s for it.
    info.start(QStringLiteral("pdfinfo"), {stub.PdfOf(QStringLiteral("P1"))});
    QVERIFY(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // Takes the two numbers of the "Page size:" line, width first and then height.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(text);
    QVERIFY2(m.hasMatch(), qPrintable(text));
    QCOMPARE(qRound(m.captured(1).toDouble()), 842);   // A4 across, in points
    QCOMPARE(qRound(m.captured(2).toDouble()), 595);
}

void TstDaYinBase::exports_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("magic");
    // Each row gives the export kind as an int, the file name, and the bytes the written file must
    // start with. HTML only needs to start with "<".
    QTest::newRow("xls") << int(TReportExportKind::Xls) << "r.xls" << QByteArray("\xD0\xCF\x11\xE0", 4);
    QTest::newRow("xml") << int(TReportExportKind::Xml) << "r.xml" << QByteArray("<?xml");
    QTest::newRow("pdf") << int(TReportExportKind::Pdf) << "r.pdf" << QByteArray("%PDF");
    QTest::newRow("jpg") << int(TReportExportKind::Jpg) << "r.jpg" << QByteArray("\xFF\xD8", 2);
    QTest::newRow("html") << int(TReportExportKind::Html) << "r.html" << QByteArray("<");
    QTest::newRow("rtf") << int(TReportExportKind::Rtf) << "r.rtf" << QByteArray("{\\rtf");
}

void TstDaYinBase::exports()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QByteArray, magic);
    const auto k = TReportExportKind(kind);
    TDialogRecorder rec;
    // This stub has no printer names.
    TStubPrinters noPrinter;   // every export works on a computer without a printer
    QTemporaryDir out;
    auto w = Window();
    QVERIFY(w->ShowReport());
    // The export's action must exist, be visible, and belong to the pm1 popup menu.
    QAction* a = w->ExportAction(k);
    QVERIFY(a);
    QVERIFY(a->isVisible());
    QVERIFY(w->pm1->actions().contains(a));
    if (k == TReportExportKind::Pdf) QCOMPARE(a->text(), QStringLiteral("PDF文件"));
    // cancelled: nothing written
    a->trigger();
    // The cancelled save shows exactly one dialog, recorded under the routine SaveFile.
    QCOMPARE(rec.Shown.size(), 1);
    QCOMPARE(rec.Shown.first().Routine, QStringLiteral("SaveFile"));
    const QString path = out.filePath(file);
    // The next file dialog answers with this path.
    rec.FileAnswers = {path};
    // the report is shown again from the template file after the export
    TReportTemplate t;
    // The title is read straight from the template file, to compare with the preview after the
    // export.
    QVERIFY(t.LoadFile(fMuBan));
    const QString title = t.Title;
    a->trigger();
    QFile f(path);
    // If the file is missing, the failure message lists the recorded dialog texts.
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(rec.Texts().join('\n')));
    QVERIFY(f.read(magic.size()) == magic);
    // After the export, the working directory is expected to be the settings path.
    QCOMPARE(QDir::currentPath() + u'/', AppInfo.SetPath);
    QCOMPARE(w->frxprvw1->Report().Title, title);
    // the operator learns where the file went; no spreadsheet program is needed to write it
    QCOMPARE(rec.Texts().last(), QStringLiteral("已导出到：") + QDir::toNativeSeparators(path));
    if (k == TReportExportKind::Xls) QCOMPARE(a->text(), QStringLiteral("保存Xls格式"));
}

QTEST_MAIN(TstDaYinBase)
#include "tst_dayinbase.moc"
