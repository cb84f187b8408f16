// Voucher printing: blank rows up to the minimum, the line functions and aliases in a rendered
// template, the minimum kept per template, the caller's refusals, and every kind printed from its
// kind's default template, previewed and directly.
#include "Child.h"
#include "DialogRecorder.h"
#include "OfficeText.h"
#include "Screenshot.h"
#include "StubPrinters.h"
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/IniFile.h"
#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"
#include "report/DefaultColSets.h"
#include "report/SheetData.h"
#include "report/BaoBiaoDaoChu.h"
#include "report/BaoBiaoYeMian.h"
#include "print/DanJuDaYinBase.h"
#include "print/DaYinJi.h"
#include "report/MoRenMuBan.h"
#include "grid/ListGrid.h"
#include "grid/PagedList.h"
#include "ui/FormRegistry.h"
#include "vouchers/DanJuGuanLiBase.h"
#include "vouchers/DanJuXinXiBase.h"

#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The only stub printer and also the default one. `init` points its PDF output into fDir.
const QString kPdf = QStringLiteral("PDF 虚拟打印机");

// Maps a desk kind number to its voucher kind through the desk's view name. In everyKind_data, for
// example, 4 is 销售出库单 and 6 is 收入单.
const TDanJuKind& KindOf(int deskKind)
{
    return *DanJuKindByView(TVoucherDesk::ViewName(deskKind));
}

// A data packet of string fields.
QString Packet(const QStringList& fields, int rows)
{
    // Every field is a 40-character string. Each value is the field name plus its 1-based row
    // number, so Packet({"SPMC"}, 3) yields the rows SPMC1, SPMC2 and SPMC3.
    QVector<TFieldDef> defs;
    for (const QString& f : fields) defs.append({f, TFieldType::String, 40, QString()});
    QVector<QVector<QVariant>> data;
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row;
        for (const QString& f : fields) row << QVariant(f + QString::number(r + 1));
        data << row;
    }
    return TClientDataSet::MakeXml(defs, data);
}

QStringList PageTexts(const TFrmDaYinBase& w)
{
    // Collects the text of every item on every prepared page, in page order and then item order.
    QStringList out;
    for (const auto& page : w.Prepared().Pages)
        for (const TPageItem& it : page.Items) out << it.Text;
    return out;
}

// Without blanks; radicals the printer's PDF text may hold read as their ideographs.
QString NoSpace(QString s)
{
    // Both the PDF text and the expected text pass through this function, so a line break or
    // spacing that the PDF inserts cannot break a contains() check.
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s.normalized(QString::NormalizationForm_KC);
}

// Returns the numbers in column 0 of the blank-row dataset, converted from raw fixed-point by
// dividing by TFixed::kFactor. A stored 4 therefore comes back as 4. The list is empty when there
// is no such dataset.
QList<int> Xh(const TFrmDanJuDaYinBase& w)
{
    QList<int> out;
    const TReportDataSet* kong = w.Data().Find(kDsKongHang);
    for (int r = 0; kong && r < kong->RowCount(); ++r) out << int(kong->Value(r, 0).Number.Raw() / TFixed::kFactor);
    return out;
}

} // namespace

// Each private slot is a test function. The `_data` slots feed rows to the slot of the same name
// without the suffix.
class TstDanJuDaYin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void blankRows_data();
    void blankRows();
    void renderedFunctionsAndAliases();
    void minimumPerTemplate();
    void refusals_data();
    void refusals();
    void incomeVoucher();
    void partnerContact();
    void everyKind_data();
    void everyKind();

private:
    // Prints voucher `lsh` of `kind` the way its window does; the chooser answers with preview
    // (btn3) or print (btn1), `onWindow` sees any other window that is shown.
    void Print(const TDanJuKind& kind, const QString& lsh, bool preview, const std::function<void(TFrmBase&)>& onWindow);
    // The same through `print` (a list's print button).
    void Choose(bool preview, const std::function<void(TFrmBase&)>& onWindow, const std::function<void()>& print);
    // Saves a voucher of `deskKind` with `lines` lines, audits it and returns its number. On
    // failure it only warns and may return an empty string, so callers verify the result.
    QString SaveAudited(int deskKind, int lines);

    // Collects the texts of message dialogs. Several tests expect either exactly one given text or
    // none.
    std::unique_ptr<TDialogRecorder> fRec;
    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TStubPrinters> fPrinters;
    std::unique_ptr<QMdiArea> fArea;
    // Holds the templates written by the tests and the PDF printer's output. QTemporaryDir removes
    // it when the test object is destroyed.
    QTemporaryDir fDir;
};

// Qt Test runs this before each test function. It fixes the clock at a known time, opens a test
// account set, installs the stub PDF printer, registers the forms and adds partner C1 and products
// P1..P12 for SaveAudited's lines.
void TstDanJuDaYin::init()
{
    TClock::Set(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    fPrinters = std::make_unique<TStubPrinters>();
    fPrinters->Names = {kPdf};
    fPrinters->Default = kPdf;
    fPrinters->PdfFolder = fDir.path();
    SetCurrentPrinterIndex(-1);
    // Deletes any earlier PDF, so the exists checks in later tests only see output from the
    // current test.
    QFile::remove(fPrinters->PdfOf(kPdf));
    RegisterProgramForms();
    fArea = std::make_unique<QMdiArea>();
    fArea->resize(1200, 600);
    fArea->show();
    XtszInfo.GonSiMin = QStringLiteral("前进五金");
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh, isgys) values ('C1', '老王店', 1, 1)"));
    for (int i = 1; i <= 12; ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into spzl(id, spmc, xhgg, dw, kcs, qcs) values ('P%1', '螺栓%1号', 'M8', '个', 500, 500)")
                              .arg(i)));
}

// Clears ModalHook first, so no hook that captured this test's locals can run while the windows
// close. The rest is torn down in the reverse order of `init`.
void TstDanJuDaYin::cleanup()
{
    TFrmBase::ModalHook = nullptr;
    fArea->closeAllSubWindows();
    fArea.reset();
    FormRegistry::Clear();
    fPrinters.reset();
    fZt.reset();
    fRec.reset();
    TClock::Reset();
}

QString TstDanJuDaYin::SaveAudited(int deskKind, int lines)
{
    TVoucherDesk desk(fZt->Dm());
    QString reStr, lsh;
    // A receipt or payment settles an earlier voucher. It first saves and audits a one-line goods
    // voucher (kind 4 for a receipt, kind 1 for a payment) and then settles 2 of it.
    if (deskKind == kReceipt || deskKind == kPayment) {
        const int goods = deskKind == kReceipt ? 4 : 1;
        const QString settled = SaveAudited(goods, 1);
        lsh = desk.SaveSettlement(deskKind, QStringLiteral("C1"), TFixed::FromInt(2), TFixed::FromInt(2),
                                  {{settled, TFixed::FromInt(2)}}, &reStr);
    } else {
        QVector<TVLine> v;
        for (int i = 0; i < lines; ++i)
            v.append({QStringLiteral("P%1").arg(i + 1), TFixed::FromInt(i + 1), TFixed::FromInt(2), i == 1 ? 2 : 1});
        // Only kinds up to 6 carry partner C1. Kinds 7 and above are saved without a partner.
        lsh = desk.Save(deskKind, deskKind <= 6 ? QStringLiteral("C1") : QString(), v, &reStr, TFixed::FromInt(40));
    }
    if (lsh.isEmpty() || !desk.Audit(deskKind, lsh, true, &reStr)) qWarning("%s", qPrintable(reStr));
    return lsh;
}

void TstDanJuDaYin::Print(const TDanJuKind& kind, const QString& lsh, bool preview,
                          const std::function<void(TFrmBase&)>& onWindow)
{
    TCols_vo zbzd, cbzd;
    // Builds the main-table column set. The line column set is built only for kinds that have
    // lines, and stays empty otherwise.
    QVERIFY(ApplyColSet(QString::fromLatin1(kind.ZbzdSet), zbzd));
    if (kind.HasLines()) QVERIFY(ApplyColSet(QString::fromLatin1(kind.CbzdSet), cbzd));
    QWidget owner;
    Choose(preview, onWindow, [&] { DaYinDanJu(&owner, kind, zbzd, cbzd, lsh); });
}

// Runs `print` with a modal hook that answers the template chooser, preview with btn3 and print
// with btn1, and passes every other modal window to `onWindow`.
void TstDanJuDaYin::Choose(bool preview, const std::function<void(TFrmBase&)>& onWindow, const std::function<void()>& print)
{
    bool chosen = false;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        if (auto* c = dynamic_cast<TfrmDanJuMuBanXuanZe*>(&f)) {
            // Waits until the chooser's timer has stopped before clicking, so the click happens
            // after whatever that timer sets up.
            QTRY_VERIFY(!c->tmr1->isActive());
            chosen = true;
            (preview ? c->btn3 : c->btn1)->click();
            return;
        }
        onWindow(f);
    };
    print();
    TFrmBase::ModalHook = nullptr;
    // Proves the chooser was actually shown. A print path that skipped it would fail here.
    QVERIFY(chosen);
}

void TstDanJuDaYin::blankRows_data()
{
    // The blank rows are numbered from lines+1 up to the minimum. For example, 3 lines with a
    // minimum of 10 give 4..10, which is seven rows. No blank rows are added once the lines reach
    // the minimum.
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<QList<int>>("xh");
    QTest::newRow("3 of 10") << 3 << 10 << QList<int>{4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("9 of 10") << 9 << 10 << QList<int>{10};
    QTest::newRow("10 of 10") << 10 << 10 << QList<int>{};
    QTest::newRow("12 of 10") << 12 << 10 << QList<int>{};
    QTest::newRow("1 of 1") << 1 << 1 << QList<int>{};
    QTest::newRow("none of 2") << 0 << 2 << QList<int>{1, 2};
}

void TstDanJuDaYin::blankRows()
{
    QFETCH(int, lines);
    QFETCH(int, minimum);
    QFETCH(QList<int>, xh);
    std::unique_ptr<TFrmDanJuDaYinBase> w = NewDanJuDaYin(KindOf(4));
    QVERIFY(w);
    // ChuShiZhi runs before the minimum is set, and SetDanJu runs after it, because the blank rows
    // follow the minimum in force when the data arrives.
    w->ChuShiZhi();
    w->SEdtedt1->setValue(minimum);
    w->SetDanJu(Packet({"DJBH"}, 1), Packet({"SPMC"}, lines));
    QCOMPARE(Xh(*w), xh);
    const TReportDataSet* kong = w->Data().Find(kDsKongHang);
    // The blank-row dataset exposes 序号 as its first field. Templates can then number the blank
    // rows like the real lines.
    QCOMPARE(kong->FieldIndex(QStringLiteral("序号")), 0);
}

void TstDanJuDaYin::renderedFunctionsAndAliases()
{
    const QString file = fDir.filePath(QStringLiteral("lines.fr3"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Angle brackets are escaped because the template is XML. 单据编号 is an alias of DJBH, so both
    // references print DJBH1.
    f.write(R"(<OravelReport Version="1">
 <Page Paper="A4" Width="210" Height="297" Orientation="Portrait" Left="10" Top="10" Right="10" Bottom="10"/>
 <Band Type="ReportTitle" Height="10">
  <Text Left="0" Top="0" Width="190" Height="6" Size="9">[f细项记录数()]/[f最少打印行()]/[&lt;主表."单据编号"&gt;]/[&lt;主表."DJBH"&gt;]</Text>
 </Band>
 <Band Type="Data" DataSet="从表" Height="6">
  <Text Left="0" Top="0" Width="60" Height="6" Size="9">[&lt;从表."商品名称"&gt;]</Text>
 </Band>
</OravelReport>
)");
    f.close();
    std::unique_ptr<TFrmDanJuDaYinBase> w = NewDanJuDaYin(KindOf(4));
    w->MuBanFile = file;
    w->SetDanJu(Packet({"DJBH"}, 1), Packet({"SPMC"}, 3));
    QVERIFY(w->ShowReport());
    // f细项记录数 counts the 3 lines. f最少打印行 gives 10, because this window's minimum was never changed.
    QCOMPARE(PageTexts(*w), (QStringList{"3/10/DJBH1/DJBH1", "SPMC1", "SPMC2", "SPMC3"}));
    QVERIFY(w->Functions().Find(QStringLiteral("F细项记录数")));
}

void TstDanJuDaYin::minimumPerTemplate()
{
    // Template A is a default sales template saved to a file. Template B names the same file, so
    // only the template name differs between the runs.
    const QString file = fDir.filePath(QStringLiteral("a.fr3"));
    TReportTemplate t;
    QVERIFY(MakeDefaultTemplate(QStringLiteral("XsdMb"), t));
    QVERIFY(t.SaveFile(file));
    // closing the window saves its minimum under template A only
    const QString section = QStringLiteral("FrmXiaoSouDanDaYin");
    // Preview mode shows the window modally. The hook sets the minimum and closes the window, and
    // closing saves that minimum. Otherwise the voucher prints directly with no window.
    auto run = [&](const QString& bh, bool preview, int setMinimum) -> QList<int> {
        std::unique_ptr<TFrmDanJuDaYinBase> w = NewDanJuDaYin(KindOf(4));
        w->MuBanLeiXin = QStringLiteral("XsdMb");
        w->MuBanMin = bh;
        w->MuBanFile = file;
        w->SetDanJu(Packet({"DJBH"}, 1), Packet({"SPMC"}, 3));
        if (preview) {
            // Makes ShowModal pass through TFrmBase::ModalHook, so the hook below gets the window.
            w->fIsShowModal = true;
            TFrmBase::ModalHook = [&](TFrmBase& f) {
                static_cast<TFrmDanJuDaYinBase&>(f).SEdtedt1->setValue(setMinimum);
                f.Close();
            };
            w->ShowModal();
            TFrmBase::ModalHook = nullptr;
        } else {
            w->ZhiJieDaYin();
        }
        return Xh(*w);
    };
    run(QStringLiteral("A"), true, 15);
    // The key combines the template type, the template name and "MinNum" inside the window's
    // section. B's key stays unset and reads as 0.
    QCOMPARE(DuIniInt(QStringLiteral("XsdMbAMinNum"), section, ZtInfo.IniFile, 0), 15);
    QCOMPARE(DuIniInt(QStringLiteral("XsdMbBMinNum"), section, ZtInfo.IniFile, 0), 0);
    // With 3 lines and a minimum of 15, the blank rows are numbered 4..15, which is 12 rows.
    QCOMPARE(run(QStringLiteral("A"), false, 0).size(), 12);   // 4 … 15
    QCOMPARE(run(QStringLiteral("A"), false, 0).last(), 15);
    // Template B has no saved minimum, so its blank rows stop at 10.
    QCOMPARE(run(QStringLiteral("B"), false, 0).last(), 10);
    QVERIFY(QFile::exists(fPrinters->PdfOf(kPdf)));
}

void TstDanJuDaYin::refusals_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("message");
    QTest::newRow("unaudited") << "unaudited" << "此单据未审核，不能打印！";
    QTest::newRow("voided") << "voided" << "此单据已被作废！";
    QTest::newRow("deleted") << "deleted" << "此单据不存在！";
}

void TstDanJuDaYin::refusals()
{
    QFETCH(QString, state);
    QFETCH(QString, message);
    TVoucherDesk desk(fZt->Dm());
    // The voucher is saved without an audit. The voided and deleted cases change it further, and
    // every case must then be refused.
    const QString lsh = desk.Save(4, QStringLiteral("C1"), {{QStringLiteral("P1"), TFixed::FromInt(1), TFixed::FromInt(2)}});
    QVERIFY(!lsh.isEmpty());
    if (state == QLatin1String("voided")) QVERIFY(desk.Void(4, lsh));
    if (state == QLatin1String("deleted")) QVERIFY(desk.Delete(4, lsh));
    QStringList windows;
    // A refused print shows one message, opens no other window and writes no PDF.
    Print(KindOf(4), lsh, false, [&](TFrmBase& f) { windows << f.objectName(); });
    QCOMPARE(fRec->Texts(), QStringList{message});
    QVERIFY(windows.isEmpty());
    QVERIFY(!QFile::exists(fPrinters->PdfOf(kPdf)));
}

void TstDanJuDaYin::incomeVoucher()
{
    TVoucherDesk desk(fZt->Dm());
    // An income voucher has no lines. Its amount is given as a raw fixed-point value, which the
    // page spells as 壹仟贰佰叁拾肆元伍角整.
    const QString lsh = desk.Save(6, QStringLiteral("C1"), {}, nullptr, TFixed::FromRaw(12345000));
    QVERIFY(desk.Audit(6, lsh));
    bool seen = false;
    Print(KindOf(6), lsh, true, [&](TFrmBase& f) {
        auto* w = dynamic_cast<TFrmDanJuDaYinBase*>(&f);
        QVERIFY(w);
        seen = true;
        QCOMPARE(w->windowTitle(), QStringLiteral("收入单据打印"));
        // Vouchers without lines get no 从表, no minimum panel and neither of the two line
        // functions.
        QVERIFY(!w->Data().Find(kDsConBiao));
        QVERIFY(!w->MinNumShown());
        QVERIFY(!w->Functions().Find(QStringLiteral("f细项记录数")));
        QVERIFY(!w->Functions().Find(QStringLiteral("f最少打印行")));
        const QString all = PageTexts(*w).join(u'|');
        QVERIFY2(all.contains(QStringLiteral("壹仟贰佰叁拾肆元伍角整")), qPrintable(all));
        f.Close();
    });
    QVERIFY(seen);
}

// The partner's phone and address come from its record where the voucher holds none.
void TstDanJuDaYin::partnerContact()
{
    // The partner record gets a contact person, phone and address. The voucher saved below holds
    // none of these, so the print falls back to the record.
    QVERIFY(fZt->Exec("update wldwzl set lxr = '王五', lxdh = '0571-12345678', lxdz = '杭州市滨江区江南大道 8 号' where id = 'C1'"));
    const TDanJuKind& kind = KindOf(4);
    const QString lsh = SaveAudited(4, 2);
    QVERIFY(!lsh.isEmpty());
    auto texts = [&] {
        QString all;
        Print(kind, lsh, true, [&](TFrmBase& f) {
            all = PageTexts(*dynamic_cast<TFrmDanJuDaYinBase*>(&f)).join(u'|');
            f.Close();
        });
        return all;
    };
    QString all = texts();
    QVERIFY2(all.contains(QStringLiteral("对方电话：0571-12345678")), qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("对方地址：杭州市滨江区江南大道 8 号")));
    QVERIFY(all.contains(QStringLiteral("对方联系人：王五")));
    QVERIFY(!all.contains(QStringLiteral("承运人：")));   // empty, so no caption
    // Giving the voucher its own phone makes the print use it. The address still comes from the
    // record because the voucher holds no address.
    QVERIFY(fZt->Exec(QStringLiteral("update ") + QString::fromLatin1(kind.ZTbName) +
                      QStringLiteral(" set dfdh = '13900001111' where lsh = '%1'").arg(lsh)));
    all = texts();
    QVERIFY(all.contains(QStringLiteral("对方电话：13900001111")));
    QVERIFY(all.contains(QStringLiteral("对方地址：杭州市滨江区江南大道 8 号")));
}

void TstDanJuDaYin::everyKind_data()
{
    QTest::addColumn<int>("deskKind");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("caption");
    // `panel` says whether the window shows the minimum-lines control. `list` is the registered
    // name of the kind's list form, used for printing directly.
    QTest::addColumn<bool>("panel");
    QTest::addColumn<QString>("list");
    QTest::newRow("收入单") << 6 << 0 << "收入单据打印" << false << "TFrmSouRuDanGuanLi";
    QTest::newRow("销售出库单") << 4 << 3 << "销售出库单据打印" << true << "TFrmXiaoSouDanGuanLi";
    QTest::newRow("销售退货入库单") << 5 << 3 << "销售退货入库单打印" << true << "TFrmXiaoSouTuiHuoDanGuanLi";
    QTest::newRow("支出单") << 3 << 0 << "支出单据打印" << false << "TFrmZhiChuDanGuanLi";
    QTest::newRow("采购入库单") << 1 << 3 << "采购入库单据打印" << true << "TFrmCaiGouDanGuanLi";
    QTest::newRow("采购退货出库单") << 2 << 3 << "采购退货出库单打印" << true << "TFrmCaiGouTuiHuoDanGuanLi";
    QTest::newRow("商品出库单") << 8 << 3 << "商品出库单据打印" << true << "TFrmSangPinCuKuDanGuanLi";
    QTest::newRow("商品入库单") << 7 << 3 << "商品入库单据打印" << true << "TFrmSangPinRuKuDanGuanLi";
    QTest::newRow("仓库盘点单") << 9 << 3 << "仓库盘点单据打印" << true << "TFrmCangKuPanDianDanGuanLi";
    QTest::newRow("商品拆装单") << 10 << 3 << "商品拆装单据打印" << false << "TFrmSangPinCaiZhuangDanGuanLi";
    QTest::newRow("收款单") << int(kReceipt) << 1 << "收款单打印" << true << "TFrmSouKuanDanGuanLi";
    QTest::newRow("付款单") << int(kPayment) << 1 << "付款单据打印" << true << "TFrmFuKuanDanGuanLi";
}

void TstDanJuDaYin::everyKind()
{
    QFETCH(int, deskKind);
    QFETCH(int, lines);
    QFETCH(QString, caption);
    QFETCH(bool, panel);
    QFETCH(QString, list);
    const TDanJuKind& kind = KindOf(deskKind);
    // The voucher is first previewed through the chooser and then printed directly from the kind's
    // list. The copy captured in preview is then exported to a spreadsheet and a word processor.
    const QString lsh = SaveAudited(deskKind, lines);
    QVERIFY(!lsh.isEmpty());
    const QString count = QStringLiteral("共%1行").arg(lines);
    TPreparedReport printed;

    bool seen = false;
    Print(kind, lsh, true, [&](TFrmBase& f) {
        auto* w = dynamic_cast<TFrmDanJuDaYinBase*>(&f);
        QVERIFY(w);
        seen = true;
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->MinNumShown(), panel);
        QCOMPARE(w->Data().Find(kDsZhuBiao)->RowCount(), 1);
        if (kind.HasLines()) {
            QCOMPARE(w->Data().Find(kDsConBiao)->RowCount(), lines);
            // The first blank row continues the numbering right after the last real line.
            QCOMPARE(Xh(*w).value(0), lines + 1);
            QVERIFY(PageTexts(*w).join(u'|').contains(count));
        }
        // Copies the prepared report before the window closes, because the export checks at the
        // end still need it.
        printed = w->Prepared();
        if (deskKind == 4) {
            w->resize(1100, 820);
            w->Cbb1->setCurrentText(QStringLiteral("75%"));
            QVERIFY(SaveScreenshot(*w, "voucher-print-preview.png"));
        }
        f.Close();
    });
    QVERIFY(seen);

    // directly from the kind's list: no window, the PDF printer's file
    auto* l = dynamic_cast<TFrmDanJuGuanLiBase*>(FormRegistry::CreateForm(list, nullptr));
    QVERIFY(l);
    l->ChuShiZhi();
    l->ShowAsMdiChild(fArea.get());
    QTRY_VERIFY(Child<TPagedList>(l, "List")->Loaded());
    QCOMPARE(Child<TPagedList>(l, "List")->DbGrd1->DataSet()->RecordCount(), 1);
    Child<TPagedList>(l, "List")->DbGrd1->SetCurrentRow(0);
    QStringList windows;
    Choose(
        false, [&](TFrmBase& f) { windows << f.objectName(); },
        [&] { Child<QPushButton>(l, "btn9")->click(); });
    QVERIFY(windows.isEmpty());
    // The PDF must contain the kind's name and, for kinds with lines, the "共N行" count that the
    // preview showed.
    const QString text = NoSpace(PdfText(fPrinters->PdfOf(kPdf)));
    QVERIFY2(text.contains(NoSpace(QString::fromUtf16(kind.Name))), qPrintable(text));
    if (kind.HasLines()) QVERIFY2(text.contains(NoSpace(count)), qPrintable(text));
    if (deskKind == 4) QVERIFY(SavePdfScreenshot(fPrinters->PdfOf(kPdf), "voucher-printed.png"));
    QVERIFY(fRec->Texts().isEmpty());
    // the spreadsheet: a text over several columns (the address line) leaves column A to 序号
    const QVector<int> widths = SheetColumnWidths(ReportSheetData(printed));
    // Column A must stay narrow, 16 or less. A text spanning several columns must not widen it.
    if (kind.HasLines()) QVERIFY2(!widths.isEmpty() && widths[0] <= 16, qPrintable(QString::number(widths.value(0))));
    // a word processor shows every text of the page, also those beside a wider box
    QStringList missing;
    QString why;
    bool skipped = false;
    // RtfMissing returns false only when it cannot run, with the reason in `why`. It sets
    // `skipped` when LibreOffice is absent.
    QVERIFY2(TestOffice::RtfMissing(printed, missing, why, skipped), qPrintable(why));
    if (skipped) QSKIP("soffice (LibreOffice Writer) is not installed: tools/install-deps.sh installs it");
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'|')));
}

QTEST_MAIN(TstDanJuDaYin)
#include "tst_danjudayin.moc"
