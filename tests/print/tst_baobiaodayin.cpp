// Report printing from the statistics windows: the result in screen order with the default
// column set's captions, the declared conditions only, and every window printed with its
// kind's default template, previewed and directly.
#include "../stats/TonJiData.h"
#include "Child.h"
#include "OfficeText.h"
#include "Screenshot.h"
#include "StubPrinters.h"

#include "data/ClientDataSet.h"
#include "grid/ListGrid.h"
#include "print/BaoBiaoDaYinBase.h"
#include "report/BaoBiaoYeMian.h"
#include "print/DaYinJi.h"
#include "report/MoRenMuBan.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

using namespace TonJiData;

namespace {

const QString kPdf = QStringLiteral("PDF 虚拟打印机");

// Gathers the text of every item on every prepared page, page by page and in item order, whatever
// the item's kind, so a contains check also matches texts outside plain text objects.
QStringList PageTexts(const TFrmDaYinBase& w)
{
    QStringList out;
    for (const auto& page : w.Prepared().Pages)
        for (const TPageItem& it : page.Items) out << it.Text;
    return out;
}

// Without blanks; radicals the printer's PDF text may hold read as their ideographs.
QString NoSpace(QString s)
{
    // Every kind of whitespace goes, so the line breaks and column gaps a PDF text extraction adds
    // cannot split a phrase; callers pass the expected text and the extracted text through this
    // same function before comparing.
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s.normalized(QString::NormalizationForm_KC);
}

// Field names in the dataset's own order: the statement case compares this order as it stands, and
// the case of every window sorts both lists first.
QStringList Fields(const TReportDataSet& ds)
{
    QStringList out;
    for (int i = 0; i < ds.FieldCount(); ++i) out << ds.FieldName(i);
    return out;
}

// Column `field` of a result, row by row.
QStringList Column(TClientDataSet& cds, const QString& field)
{
    QStringList out;
    const int f = cds.FieldIndex(field);
    // Reads by row index with CellValue, one string per record from row 0 to RecordCount() - 1.
    for (int r = 0; r < cds.RecordCount(); ++r) out << cds.CellValue(r, f).toString();
    return out;
}

// Same walk over a print dataset, taking each value's Text, so comparing it with the grid's column
// needs the printed text of the label field to equal the grid value's string.
QStringList Column(const TReportDataSet& ds, const QString& field)
{
    QStringList out;
    const int f = ds.FieldIndex(field);
    for (int r = 0; r < ds.RowCount(); ++r) out << ds.Value(r, f).Text;
    return out;
}

} // namespace

// Cases share the fixture's account set: initTestCase builds it once and adds a payment, while
// init and cleanup wrap each case with SetUpCase/CleanUpCase and a fresh stub printer.
class TstBaoBiaoDaYin : public QObject, TTonJiFixture {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void statement();
    void screenOrder();
    void noPrinter();
    // Each row gives a statistics window class and the caption its print window must carry.
    void everyWindow_data();
    void everyWindow();

private:
    // "打印报表" of `w`; the chooser answers with preview or print, `onWindow` sees the print window.
    void Print(TFrmTonJiBase* w, bool preview, const std::function<void(TFrmBaoBiaoDaYinBase&)>& onWindow);
    // Recreated in every init with the one PDF printer kPdf and dropped in cleanup; noPrinter
    // empties its list before opening a window.
    std::unique_ptr<TStubPrinters> fPrinters;
    // Lives for the whole run; the stub printer writes its PDF files here, and init deletes the
    // previous case's file.
    QTemporaryDir fDir;
};

void TstBaoBiaoDaYin::initTestCase()
{
    // The account set has to exist before the payment voucher can be saved against it.
    QVERIFY(SetUpAccountSet());
    // a payment, so that the payment windows have rows too
    TVoucherDesk desk(fZt->Dm());
    // A payment to C2 of 4 with one line of 4 for fS.G1; the returned key is empty when the save
    // fails, and the update below selects the voucher by it.
    const QString p = desk.SaveSettlement(kPayment, QStringLiteral("C2"), Fx("4"), Fx("4"), {{fS.G1, Fx("4")}});
    QVERIFY(!p.isEmpty());
    // The number and the business date are set directly in the table before the audit; 2012-02-10
    // lies inside the 2012-01-01 to 2012-03-31 range that everyWindow sets on the date pickers.
    QVERIFY(fZt->Exec(QStringLiteral("update fkdzb set djbh = 'F1', ywrq = '2012-02-10' where lsh = ") + QuotedStr(p)));
    QVERIFY(desk.Audit(kPayment, p));
}

void TstBaoBiaoDaYin::init()
{
    // The fixture's per-case setup runs first, so the printer stub and the company name below sit
    // on top of it.
    SetUpCase();
    fPrinters = std::make_unique<TStubPrinters>();
    fPrinters->Names = {kPdf};
    fPrinters->Default = kPdf;
    fPrinters->PdfFolder = fDir.path();
    // Every case starts from printer index -1, whatever the previous case selected.
    SetCurrentPrinterIndex(-1);
    // Without this delete a PDF left by an earlier case could satisfy the text checks, and
    // noPrinter's final check that the printer never wrote its file would fail.
    QFile::remove(fPrinters->PdfOf(kPdf));
    // Company name of the system settings, set again for every case.
    XtszInfo.GonSiMin = QStringLiteral("前进五金");
}

void TstBaoBiaoDaYin::cleanup()
{
    // Torn down in the reverse order of init: printer stub first, then the fixture.
    fPrinters.reset();
    CleanUpCase();
}

// Every modal form opened while the print button runs goes through the hook: the template chooser
// is answered with preview or print, and any other modal form must be the print window, which is
// handed to onWindow and then closed.
void TstBaoBiaoDaYin::Print(TFrmTonJiBase* w, bool preview, const std::function<void(TFrmBaoBiaoDaYinBase&)>& onWindow)
{
    bool chosen = false, shown = false;
    // The hook captures locals by reference, so it is only valid while this function runs; it is
    // cleared right after the click returns.
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        if (auto* c = dynamic_cast<TfrmDanJuMuBanXuanZe*>(&f)) {
            // The chooser is only clicked after its timer has stopped; QTRY_VERIFY polls until
            // then.
            QTRY_VERIFY(!c->tmr1->isActive());
            // The chooser must be asked for the template kind of the window being printed.
            QCOMPARE(c->MuBanLeiXin, w->DanJuMuBanName);
            chosen = true;
            (preview ? c->btn3 : c->btn1)->click();
            return;
        }
        // A failing QVERIFY inside the hook only leaves the hook; the flag checks after the click
        // then report the case.
        auto* p = dynamic_cast<TFrmBaoBiaoDaYinBase*>(&f);
        QVERIFY(p);
        shown = true;
        onWindow(*p);
        // Closing the print window lets the modal call inside the click return.
        f.Close();
    };
    // btn3 of a statistics window is the print-report button.
    Child<QPushButton>(w, "btn3")->click();
    // Cleared so modal forms shown later in the case are not answered by a hook whose captures are
    // gone.
    TFrmBase::ModalHook = nullptr;
    QVERIFY(chosen);
    // The print window appears only in preview; printing directly must never show it.
    QCOMPARE(shown, preview);
    // No message box may have been recorded on either path; the last one's text is shown on
    // failure.
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
}

void TstBaoBiaoDaYin::statement()
{
    // The receivables settlement statement, filtered below by one trading unit whose name holds an
    // apostrophe.
    auto* w = Open("TFrmYinSouJieSuanDuiZang");
    QVERIFY(w);
    w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(true);
    w->findChild<QLineEdit*>("EdtDanWeiMin")->setText(QStringLiteral("O'Neil商行"));
    // the operator hides the balance column: it still prints, under its default caption
    for (TColInfo_vo& c : w->Zbzd.ColInfos)
        if (c.DbZdm == QLatin1String("YJYE")) c.XSFS = lxsYinCang;
    // btn5 runs the query that fills Result(w).
    Child<QPushButton>(w, "btn5")->click();

    // Four rows, the first being the balance brought forward that the print data shows as 期前余额.
    QCOMPARE(Result(w).RecordCount(), 4);
    // A copy of the prepared pages taken inside the hook, because the print window is closed
    // before the RTF check runs.
    TPreparedReport printed;
    bool seen = false;
    Print(w, true, [&](TFrmBaoBiaoDaYinBase& p) {
        seen = true;
        QCOMPARE(p.windowTitle(), QStringLiteral("应收结算对账打印"));
        // The main dataset carries the default column set's captions as field names, so fields are
        // found by 单据类型 and 应收余额 rather than by column names such as YJYE.
        const TReportDataSet* zb = p.Data().Find(kDsZhuBiao);
        QCOMPARE(zb->RowCount(), 4);
        QCOMPARE(zb->Value(0, zb->FieldIndex(QStringLiteral("单据类型"))).Text, QStringLiteral("期前余额"));
        // The column hidden in the grid is still in the print data.
        QVERIFY(zb->FieldIndex(QStringLiteral("应收余额")) >= 0);
        // Exactly the four declared conditions, in this order, and nothing for controls the window
        // does not declare.
        QCOMPARE(Fields(*p.Data().Find(kDsTonJiTiaoJian)),
                 (QStringList{"QiRi", "ZhiRi", "WangLaiDanWei", "WangLaiDanWeiFenLei"}));
        const QStringList texts = PageTexts(p);
        QVERIFY2(texts.contains(QStringLiteral("应收余额")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("100.00")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.join(u'|').contains(QStringLiteral("O'Neil商行")), qPrintable(texts.join(u'|')));
        QVERIFY(texts.join(u'|').contains(QStringLiteral("打印日期")));
        // Taken before the hook closes the window, which ends this window's prepared report.
        printed = p.Prepared();
        // Fixed size and a 75% zoom so the saved screenshot shows the same area on every run.
        p.resize(1100, 820);
        p.Cbb1->setCurrentText(QStringLiteral("75%"));
        QVERIFY(SaveScreenshot(p, "report-print-preview.png"));
    });
    QVERIFY(seen);
    // A direct print shows no window, so the empty callback is never called.
    Print(w, false, {});
    QVERIFY(SavePdfScreenshot(fPrinters->PdfOf(kPdf), "statement-printed.png"));
    // the RTF export shows every text of the page in a word processor, the footer's too
    QStringList missing;
    QString why;
    bool skipped = false;
    // RtfMissing returns false with a reason in why, and sets skipped when the word processor
    // cannot be run.
    QVERIFY2(TestOffice::RtfMissing(printed, missing, why, skipped), qPrintable(why));
    if (skipped) QSKIP("soffice (LibreOffice Writer) is not installed: tools/install-deps.sh installs it");
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'|')));
}

void TstBaoBiaoDaYin::screenOrder()
{
    // money-flow windows sort in memory: the print follows the grid, not the statement's order
    auto* w = Open("TFrmSouRuQingKuangTonJiAnDanWei");
    QVERIFY(w);
    Child<QPushButton>(w, "btn5")->click();
    // At least two rows, so that a sort can change the order.
    QVERIFY(Result(w).RecordCount() >= 2);
    // The first field of the result is the sort column and the compared column.
    const QString label = Result(w).FieldDef(0).Name;
    QStringList before = Column(Result(w), label);
    w->DbGrdEh1TitleBtnClick(label);
    // When one click leaves the rows as they were (already in that order), a second click is made;
    // the check after it requires the order to have changed.
    if (Column(Result(w), label) == before) w->DbGrdEh1TitleBtnClick(label);
    const QStringList screen = Column(Result(w), label);
    QVERIFY(screen != before);
    bool seen = false;
    Print(w, true, [&](TFrmBaoBiaoDaYinBase& p) {
        seen = true;
        // The printed main dataset must list the label column in the order now on screen.
        QCOMPARE(Column(*p.Data().Find(kDsZhuBiao), label), screen);
        // This window declares the one summary condition ZonTiaoJian only.
        QCOMPARE(Fields(*p.Data().Find(kDsTonJiTiaoJian)), QStringList{"ZonTiaoJian"});
    });
    QVERIFY(seen);
}

void TstBaoBiaoDaYin::noPrinter()
{
    // a computer without a printer: the preview opens on A4 and writes a PDF; printing is refused
    fPrinters->Names.clear();
    fPrinters->Default.clear();
    auto* w = Open("TFrmYinSouJieSuanDuiZang");
    QVERIFY(w);
    Child<QPushButton>(w, "btn5")->click();
    const QString pdf = fDir.filePath(QStringLiteral("对账单.pdf"));
    // Deleted first so the export must create the file and PdfText reads this case's output.
    QFile::remove(pdf);
    int previews = 0;
    // Only TiShiKuang messages are kept, so file dialogs answered from FileAnswers don't count.
    const auto Told = [this] {   // the messages shown (not the file dialogs)
        QStringList out;
        for (const TRecordedDialog& d : fRec->Shown)
            if (d.Routine == QLatin1String("TiShiKuang")) out << d.Text;
        return out;
    };
    // The chooser button is passed as a pointer to member; the hook is installed for one press of
    // the print button and cleared after it.
    auto choose = [&](QPushButton* TfrmDanJuMuBanXuanZe::*button) {
        TFrmBase::ModalHook = [&, button](TFrmBase& f) {
            if (auto* c = dynamic_cast<TfrmDanJuMuBanXuanZe*>(&f)) {
                QTRY_VERIFY(!c->tmr1->isActive());
                (c->*button)->click();
                // The chooser is closed by hand when the pressed button left it open, so the modal
                // call returns.
                if (c->isVisible()) c->Close();
                return;
            }
            auto* p = dynamic_cast<TFrmBaoBiaoDaYinBase*>(&f);
            QVERIFY(p);
            ++previews;
            // The first page must be A4 in either orientation: its shorter side rounds to 210 mm
            // and its longer side to 297 mm.
            QVERIFY(!p->Prepared().Pages.isEmpty());
            const TPreparedPage& page = p->Prepared().Pages.first();
            QCOMPARE(qRound(qMin(page.Width, page.Height)), 210);
            QCOMPARE(qRound(qMax(page.Width, page.Height)), 297);
            QAction* a = p->ExportAction(TReportExportKind::Pdf);
            QVERIFY(a && a->isVisible());
            QCOMPARE(a->text(), QStringLiteral("PDF文件"));
            // Recorded dialogs are cleared before each step, so each check sees only the messages
            // of that step, and the file dialog is answered with the PDF path.
            fRec->Clear();
            fRec->FileAnswers = {pdf};
            a->trigger();
            // Exactly one message, naming the exported file with native separators.
            QCOMPARE(Told(), QStringList{QStringLiteral("已导出到：") + QDir::toNativeSeparators(pdf)});
            fRec->Clear();
            // btn2 of the print window asks to print and is refused with the no-printer message.
            p->btn2->click();
            QCOMPARE(Told(), QStringList{kMsgNoPrinterInstalled});
            fRec->Clear();
            f.Close();
        };
        Child<QPushButton>(w, "btn3")->click();
        TFrmBase::ModalHook = nullptr;
    };
    // Choosing print with no printer opens no preview and shows the two no-printer messages, in
    // this order.
    choose(&TfrmDanJuMuBanXuanZe::btn1);   // 打印
    QCOMPARE(Told(), (QStringList{QStringLiteral("您电脑未安装打印机！"), QStringLiteral("本电脑没有安装打印机！")}));
    QCOMPARE(previews, 0);
    fRec->Clear();
    choose(&TfrmDanJuMuBanXuanZe::btn3);   // 预览
    // Choosing preview opens the print window once; every message shown inside it was checked and
    // cleared there, so none remain.
    QCOMPARE(previews, 1);
    QCOMPARE(Told(), QStringList());   // the chooser's note was seen (and cleared) in the preview
    const QString text = NoSpace(PdfText(pdf));
    QVERIFY2(text.contains(NoSpace(QStringLiteral("应收结算对账"))), qPrintable(text.left(300)));
    // The export wrote the file chosen in the file dialog, and the stub printer's PDF never
    // appeared.
    QVERIFY(!QFile::exists(fPrinters->PdfOf(kPdf)));
}

void TstBaoBiaoDaYin::everyWindow_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("caption");
    // Class name and expected print-window caption, one row per statistics window printed with its
    // kind's default template.
    const char* rows[][2] = {
        {"TFrmXiaoSouMinXiBaoBiao", "销售(退货)明细报表打印"},
        {"TFrmCaiGouMinXiBaoBiao", "采购(退货)明细报表打印"},
        {"TFrmSouKuanDanJuBaoBiao", "收款单据统计报表打印"},
        {"TFrmFuKuanDanJuBaoBiao", "付款单据统计报表打印"},
        {"TFrmYinSouYinFuTonJiBaoBiao", "应收应付统计报表打印"},
        {"TFrmYinSouJieSuanDuiZang", "应收结算对账打印"},
        {"TFrmYinFuJieSuanDuiZang", "应付单据结算对账"},
        {"TFrmSangPinCuRuKuTonJi", "商品出入库统计报表打印"},
        {"TFrmSouKuanQingKuangTonJiAnShiJian", "按时间统计收款情况报表打印"},
        {"TFrmSouKuanQingKuangTonJiAnDanWei", "按往来单位统计收款情况报表打印"},
        {"TFrmSouKuanQingKuangTonJiAnJinSouRen", "按经手人统计收款情况报表打印"},
        {"TFrmFuKuanQingKuangTonJiAnShiJian", "按时间统计付款情况报表打印"},
        {"TFrmFuKuanQingKuangTonJiAnDanWei", "按往来单位统计付款情况报表打印"},
        {"TFrmFuKuanQingKuangTonJiAnJinSouRen", "按经手人统计付款情况报表打印"},
        {"TFrmSouRuQingKuangTonJiAnShiJian", "按时间统计应收情况报表打印"},
        {"TFrmSouRuQingKuangTonJiAnDanWei", "按往来单位统计应收情况报表打印"},
        {"TFrmSouRuQingKuangTonJiAnJinSouRen", "按经手人统计应收情况报表打印"},
        {"TFrmZhiChuQingKuangTonJiAnShiJian", "按时间统计应付情况报表打印"},
        {"TFrmZhiChuQingKuangTonJiAnDanWei", "按往来单位统计应付情况报表打印"},
        {"TFrmZhiChuQingKuangTonJiAnJinSouRen", "按经手人统计应付情况报表打印"},
        {"TFrmSangPinXiaoSouQingKuangTonJiAnShiJian", "按时间统计商品销售情况报表打印"},
        {"TFrmSangPinXiaoSouQingKuangTonJiAnSangPin", "按商品统计商品销售情况报表打印"},
        {"TFrmSangPinCaiGouQingKuangTonJiAnShiJian", "按时间统计商品采购情况报表打印"},
        {"TFrmSangPinCaiGouQingKuangTonJiAnSangPin", "按商品统计商品采购情况报表打印"},
        {"TFrmXiaoSouMaoLiTonJiAnShiJian", "按时间统计销售毛利报表打印"},
        {"TFrmXiaoSouMaoLiTonJiAnSangPin", "按商品统计销售毛利报表打印"},
        {"TFrmXiaoSouMaoLiTonJiAnDanWei", "按往来单位统计销售毛利报表打印"},
        {"TFrmXiaoSouMaoLiTonJiAnJinSouRen", "按经手人统计销售毛利报表打印"},
        {"TFrmKuCunJinEAnSangPin", "按商品统计库存金额报表打印"},
        {"TFrmKuCunJinEAnFenLei", "按分类统计库存金额报表打印"},
        {"TFrmKuCunYuJing", "库存预警打印"},
    };
    // The row is named after the class; class names are ASCII and read as Latin-1, captions as
    // UTF-8.
    for (const auto& r : rows) QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromUtf8(r[1]);
}

void TstBaoBiaoDaYin::everyWindow()
{
    QFETCH(QString, cls);
    QFETCH(QString, caption);
    auto* w = Open(cls.toLatin1().constData());
    QVERIFY(w);
    // Only windows that have these date pickers get the range 2012-01-01 to 2012-03-31.
    if (auto* q = w->findChild<QDateEdit*>("DtpQ")) q->setDate(QDate(2012, 1, 1));
    if (auto* z = w->findChild<QDateEdit*>("DtpZ")) z->setDate(QDate(2012, 3, 31));
    // Statement windows need a trading unit; they are filtered by 老王店.
    if (cls.contains(QLatin1String("JieSuanDuiZang"))) {
        w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(true);
        w->findChild<QLineEdit*>("EdtDanWeiMin")->setText(QStringLiteral("老王店"));
    }
    // The stock in/out window is filtered by the product name 芬达.
    if (cls == QLatin1String("TFrmSangPinCuRuKuTonJi")) {
        w->findChild<QCheckBox*>("ChkSangPinZiLiao")->setChecked(true);
        w->findChild<QCheckBox*>("ChkPinMin")->setChecked(true);
        w->findChild<QLineEdit*>("EdtSangPinMin")->setText(QStringLiteral("芬达"));
    }
    // 芬达 (stock 6) below a lower limit; put back when the case ends
    const bool alert = cls == QLatin1String("TFrmKuCunYuJing");
    // Lower limit 8 against the stock of 6, so the warning window has a row.
    if (alert) QVERIFY(fZt->Exec("update spzl set kcxx = 8 where id = 'P3'"));
    // The scope guard removes the limit even when a check returns early from the case.
    const auto noLimit = qScopeGuard([&] {
        if (alert) fZt->Exec("update spzl set kcxx = null where id = 'P3'");
    });
    Child<QPushButton>(w, "btn5")->click();
    // The query must run without any message box.
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
    const int rows = Result(w).RecordCount();
    QVERIFY(rows > 0);
    // the statements count their vouchers, not the balance brought forward
    int vouchers = rows;
    TClientDataSet& zb = Result(w);
    // Only results with a DJLX2 field are walked; with 4 rows of which one is 期前余额 the count
    // becomes 3 and the expected text 共3行.
    if (zb.FindField(QStringLiteral("DJLX2")).IsValid())
        for (zb.First(); !zb.Eof(); zb.Next())
            if (zb.FieldByName(QStringLiteral("DJLX2")).AsString() == QStringLiteral("期前余额")) --vouchers;
    // The walk leaves the cursor at the end; it is moved back to the first row before printing.
    zb.First();
    // Statement windows must have had at least one balance row to subtract.
    if (cls.contains(QLatin1String("JieSuanDuiZang"))) QVERIFY(vouchers < rows);
    const QString count = QStringLiteral("共%1行").arg(vouchers);

    Print(w, true, [&](TFrmBaoBiaoDaYinBase& p) {
        QCOMPARE(p.windowTitle(), caption);
        // The printed main dataset holds every row, the balance row included.
        QCOMPARE(p.Data().Find(kDsZhuBiao)->RowCount(), rows);
        // Both lists are sorted, so only the set of condition fields is compared, not their order.
        QStringList fields = Fields(*p.Data().Find(kDsTonJiTiaoJian)), declared = p.TiaoJianFields();
        fields.sort();
        declared.sort();
        QCOMPARE(fields, declared);
        QVERIFY2(PageTexts(p).join(u'|').contains(count), qPrintable(PageTexts(p).join(u'|')));
        // the profit reports print the margin of the totals as the window shows it (91 of 103)
        if (cls.startsWith(QLatin1String("TFrmXiaoSouMaoLi"))) {
            // 91 ÷ 103 × 100 = 88.349…, which the grid footer shows rounded to two places as
            // 88.35.
            QCOMPARE(Grid(w)->FooterText(QStringLiteral("MLL")), QStringLiteral("88.35"));
            QVERIFY2(PageTexts(p).contains(QStringLiteral("88.35")), qPrintable(PageTexts(p).join(u'|')));
            QVERIFY(PageTexts(p).contains(QStringLiteral("毛利率(%)")));
        }
    });
    // The direct print writes the stub printer's PDF, which is read back below.
    Print(w, false, {});
    if (cls == QLatin1String("TFrmXiaoSouMaoLiTonJiAnSangPin"))
        QVERIFY(SavePdfScreenshot(fPrinters->PdfOf(kPdf), "profit-by-product-printed.png"));
    const QString text = NoSpace(PdfText(fPrinters->PdfOf(kPdf)));
    QVERIFY2(text.contains(NoSpace(count)), qPrintable(text));
    // Blanks are stripped on both sides, so the template kind's title matches however the PDF text
    // splits it.
    QVERIFY2(text.contains(NoSpace(MuBanKindTitle(w->DanJuMuBanName))), qPrintable(text));
    // the stock value prints its cost price and value: 芬达 6 at 1.00, 6.00
    if (cls == QLatin1String("TFrmKuCunJinEAnSangPin"))
        QVERIFY2(text.contains(NoSpace(QStringLiteral("芬达2L瓶6.001.006.00"))), qPrintable(text));
}

QTEST_MAIN(TstBaoBiaoDaYin)
#include "tst_baobiaodayin.moc"
