// The stock vouchers end to end on a fresh account set: stock in, stock out, stock-take and
// split/assembly entered through their windows, saved, audited and un-audited, with the stock and
// the stock record they move; descriptions, product picking, row counts and the splitter height.
#include "Child.h"
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "TestAccountSet.h"
#include "VoucherDesk.h"
#include "VoucherWindow.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/Clock.h"
#include "core/Fixed.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "data/ClientDataSet.h"
#include "data/LedgerCheck.h"
#include "data/HintIndexes.h"
#include "data/SuJuMuKuai.h"
#include "grid/MyStringGrid2.h"
#include "ui/FormRegistry.h"
#include "vouchers/CangKuDanJuXinXiBase.h"
#include "vouchers/SangPinCaiZhuangDanXinXi.h"
#include "vouchers/SangPinGrid.h"
#include "vouchers/ShiShiTiShi.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSplitter>
#include <QtTest>

namespace {

// Dereferences the parse result without a check, so only well-formed literals such as "-2.5" are
// passed.
TFixed Fx(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

// Registry class names of the four stock voucher windows: stock in, stock out, stock-take and
// split/assembly.
const QString kRuKu = QStringLiteral("TFrmSangPinRuKuDanXinXi");
const QString kCuKu = QStringLiteral("TFrmSangPinCuKuDanXinXi");
const QString kPanDian = QStringLiteral("TFrmCangKuPanDianDanXinXi");
const QString kCaiZhuang = QStringLiteral("TFrmSangPinCaiZhuangDanXinXi");

// A product row typed by hand: name, model, unit, quantity; the row is then left.
void TypeLine(TSangPinGrid& g, int row, const QString& spmc, const QString& xhgg, const QString& qty)
{
    // Cells are written directly rather than typed. The quantity goes to the grid's QtyCaption
    // column, which is 损溢数量 on a stock-take and 数量 elsewhere.
    g.SetCell(TSangPinGrid::kSpmc, row, spmc);
    g.SetCell(TSangPinGrid::kXhgg, row, xhgg);
    g.SetCell(TSangPinGrid::kDw, row, QStringLiteral("瓶"));
    g.SetCell(g.Options().QtyCaption, row, qty);
    // Focusing column 1 and then calling JiSuanJinE stands in for leaving the row. The tests rely
    // on this to make the grid process what was set, for example clearing the quantity of an
    // emptied name.
    g.Grid()->FocusCell(1, row);
    g.JiSuanJinE();
}

} // namespace

class TstCangKuDanJu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void stockTakeZeroRefusedAndSignedLoss();
    void stockIssueMayGoNegative();
    void stockTakeCountsScans();
    void negativeQuantityAsks_data();
    void negativeQuantityAsks();
    void descriptionMapping_data();
    void descriptionMapping();
    void productFromModelColumnAndEmptiedName();
    void splitAssemblyChecks_data();
    void splitAssemblyChecks();
    void splitAssemblySavedAuditedAndReopened();
    void hintServesTheGridTypedIn();
    void splitAssemblyGridsShowSixRows();
    void grp2Height_data();
    void grp2Height();
    void rowCountsPersistPerWindow();
    void mixedVouchersKeepTheLedger();

private:
    // Wraps PlayDanJu in QVERIFY, so a window that never loads fails the test. The reference
    // dynamic_cast throws std::bad_cast if the form is not a W.
    template <class W>
    void Open(const QString& cls, int mode, const std::function<void(W&)>& play, const QString& lsh = QString())
    {
        QVERIFY(PlayDanJu(cls, mode, lsh, [&](TFrmBase& f) { play(dynamic_cast<W&>(f)); }));
    }
    // The greatest lsh in `table`, compared as text by the database; the table name is pasted into
    // the SQL.
    QString LastLsh(const char* table)
    {
        return fZt->Scalar(QStringLiteral("select max(lsh) from ") + QLatin1String(table)).toString();
    }
    // Book stock (kcs) of a product. The id is pasted into the SQL, so only the fixed ids P1 to P3
    // are passed.
    TFixed Stock(const char* id)
    {
        return fZt->Scalar(QStringLiteral("select kcs from spzl where id = '") + QLatin1String(id) + u'\'').value<TFixed>();
    }

    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TDialogRecorder> fRec;
};

void TstCangKuDanJu::init()
{
    // Each test runs at the fixed time 2012-04-28 09:00, so dates written by the windows are
    // predictable.
    TClock::Set(QDateTime(QDate(2012, 4, 28), QTime(9, 0)));
    // The recorder is created before the account set and answers the dialogs the windows raise.
    // Texts() returns what they showed.
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    // Three products with stock 100, 50 and 10. P3 has an empty model, so rows for it are typed
    // with an empty model.
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, kcs, qcs) values ('P1', '可乐', '500ml', '瓶', 100, 100)"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, kcs, qcs) values ('P2', '雪碧', '1L', '瓶', 50, 50)"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, kcs, qcs) values ('P3', '芬达', '', '瓶', 10, 10)"));
    RegisterProgramForms();
}

void TstCangKuDanJu::cleanup()
{
    // Clears the registry, which also drops choosers registered by a single test, then tears down
    // in reverse order of init.
    FormRegistry::Clear();
    fZt.reset();
    fRec.reset();
    TClock::Reset();
}

void TstCangKuDanJu::stockTakeZeroRefusedAndSignedLoss()
{
    // Stands in for the product chooser: any edit-button click that opens it returns P1 with a
    // stock of 100.
    FormRegistry::RegisterChooser(QStringLiteral("TFrmSangPinZiLiaoGuanLi"), [](QWidget*, QVariantMap& row) {
        row = {{QStringLiteral("ID"), QStringLiteral("P1")}, {QStringLiteral("SPMC"), QStringLiteral("可乐")},
               {QStringLiteral("XHGG"), QStringLiteral("500ml")}, {QStringLiteral("DW"), QStringLiteral("瓶")},
               {QStringLiteral("KCS"), QStringLiteral("100")}};
        return true;
    });
    const QString kcs = QStringLiteral("库存");
    Open<TFrmCangKuDanJuXinXiBase>(kPanDian, 2, [&](TFrmCangKuDanJuXinXiBase& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("仓库盘点单信息 @ 添加"));
        auto* sp = Child<TSangPinGrid>(&w, "SpGrid");
        QCOMPARE(sp->ColOf(QStringLiteral("损溢数量")) > 0, true);
        // the book stock of the chosen product stands read-only right before the difference
        TMyStringGrid2& g = *Child<TMyStringGrid2>(&w, "StrGrd1");
        // The 库存 column sits directly left of 损溢数量.
        QCOMPARE(sp->ColOf(kcs) + 1, sp->ColOf(QStringLiteral("损溢数量")));
        const int spmc = sp->ColOf(TSangPinGrid::kSpmc);
        g.FocusCell(spmc, 1);
        // Clicking the name cell's edit button runs the chooser registered above, which fills row
        // 1, including its stock of 100.00.
        Q_EMIT g.OnEditButtonClick(&g, spmc, 1);
        QCOMPARE(sp->Cell(kcs, 1), QStringLiteral("100.00"));
        QVERIFY(g.FocusCell(sp->ColOf(kcs), 1));
        // With the focus on the stock column the grid drops goEditing, so the book stock cannot be
        // edited.
        QVERIFY(!(g.Options() & goEditing));
        w.show();
        QVERIFY(SaveScreenshot(w, "stock-take.png"));
        w.hide();
        // A difference of 0 is refused by btn1 with a message naming row 1, and nothing is saved.
        TypeLine(*sp, 1, QStringLiteral("可乐"), QStringLiteral("500ml"), QStringLiteral("0"));
        Child<QPushButton>(&w, "btn1")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("第1行商品损溢数量为0，不需要加入盘点!")});
        fRec->Clear();
        TypeLine(*sp, 1, QStringLiteral("可乐"), QStringLiteral("500ml"), QStringLiteral("-2.5"));
        QCOMPARE(sp->Cell(QStringLiteral("损溢数量"), 1), QStringLiteral("-2.50"));
        // btn3 saves and audits: ysh is 1 below, and the stock moves at once from 100 by -2.5 to
        // 97.5.
        Child<QPushButton>(&w, "btn3")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
    });
    const QString lsh = LastLsh("ckpddzb");
    QCOMPARE(fZt->Scalar("select ysh from ckpddzb").toInt(), 1);
    Open<TFrmCangKuDanJuXinXiBase>(
        kPanDian, 1,
        [&](TFrmCangKuDanJuXinXiBase& w) {
            // Mode 1 shows the current stock, 100 − 2.5 = 97.50, not the 100 at entry time.
            QCOMPARE(Child<TSangPinGrid>(&w, "SpGrid")->Cell(kcs, 1),
                     QStringLiteral("97.50"));   // as it stands now
            QCOMPARE(w.windowTitle(), QStringLiteral("仓库盘点单信息 @ 查看（已审核）"));
        },
        lsh);
    const QList<QVariantList> line = fZt->Rows("select xh, spid, sysl from ckpddcb");
    QCOMPARE(line.size(), 1);
    QCOMPARE(line[0][0].toInt(), 1);
    QCOMPARE(line[0][1].toString(), QStringLiteral("P1"));
    QCOMPARE(line[0][2].value<TFixed>(), Fx("-2.5"));
    QCOMPARE(Stock("P1"), Fx("97.5"));
    // One stock record for the line. Its djlx is 9, bds is the signed difference -2.5, the price
    // and amount are zero, there is no counterpart, the operator is the current user, and it
    // points back to the voucher's lsh.
    const QList<QVariantList> rec = fZt->Rows("select djlx, bds, dj, je, wldwid, jsrid, djlsh, spid from spcrkjl");
    QCOMPARE(rec.size(), 1);
    QCOMPARE(rec[0][0].toInt(), 9);
    QCOMPARE(rec[0][1].value<TFixed>(), Fx("-2.5"));
    QCOMPARE(rec[0][2].value<TFixed>(), TFixed());
    QCOMPARE(rec[0][3].value<TFixed>(), TFixed());
    QVERIFY(rec[0][4].isNull());
    QCOMPARE(rec[0][5].toString(), CurUser.ID);
    QCOMPARE(rec[0][6].toString(), lsh);
    QCOMPARE(rec[0][7].toString(), QStringLiteral("P1"));
}

// Scanning into a stock-take counts the scanned products up, a line each, as in a trade voucher.
void TstCangKuDanJu::stockTakeCountsScans()
{
    // Barcodes are written straight to spzl, so the hint indexes are invalidated to make the scans
    // find them.
    QVERIFY(fZt->Exec("update spzl set tm = '6901234567892' where id = 'P1'"));
    QVERIFY(fZt->Exec("update spzl set tm = '96385074' where id = 'P3'"));
    fZt->Dm().Hints()->Invalidate();   // written around the program
    Open<TFrmCangKuDanJuXinXiBase>(kPanDian, 2, [&](TFrmCangKuDanJuXinXiBase& w) {
        QVERIFY(ReadyToScan(w));
        auto* sp = Child<TSangPinGrid>(&w, "SpGrid");
        // Scans P1, P3, P1. The second P1 adds 1 to row 1 instead of opening a third line, so row
        // 1 holds 2.00 and row 2 holds 1.00.
        for (const char* code : {"6901234567892", "96385074", "6901234567892"}) ScanCode(QString::fromLatin1(code));
        const QString sysl = QStringLiteral("损溢数量");
        QCOMPARE((QStringList{sp->Cell(TSangPinGrid::kSpmc, 1), sp->Cell(sysl, 1), sp->Cell(QStringLiteral("库存"), 1)}),
                 (QStringList{"可乐", "2.00", "100.00"}));
        QCOMPARE((QStringList{sp->Cell(TSangPinGrid::kSpmc, 2), sp->Cell(sysl, 2)}), (QStringList{"芬达", "1.00"}));
        QVERIFY(sp->Cell(TSangPinGrid::kSpmc, 3).isEmpty());
        // The focus ends on the first empty row, ready for the next scan.
        QCOMPARE(sp->Grid()->Row(), 3);
        QVERIFY(fRec->Shown.isEmpty());
        w.hide();
    });
}

void TstCangKuDanJu::stockIssueMayGoNegative()
{
    Open<TFrmCangKuDanJuXinXiBase>(kCuKu, 2, [&](TFrmCangKuDanJuXinXiBase& w) {
        // Issues 15 of P3, which has a stock of 10. No question is asked, and saving with btn3
        // audits it.
        TypeLine(*Child<TSangPinGrid>(&w, "SpGrid"), 1, QStringLiteral("芬达"), QString(),
                 QStringLiteral("15"));
        Child<QPushButton>(&w, "btn3")->click();
    });
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
    // 10 − 15 = −5. The record's bds is −15, because an issue moves stock out.
    QCOMPARE(Stock("P3"), Fx("-5"));
    QCOMPARE(fZt->Scalar("select bds from spcrkjl where spid = 'P3'").value<TFixed>(), Fx("-15"));
}

void TstCangKuDanJu::negativeQuantityAsks_data()
{
    // `answer` is the reply given to the yes/no question; `asked` says whether that question is
    // expected at all.
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::newRow("stock in, No") << kRuKu << "sprkdzb" << false << true;
    QTest::newRow("stock out, Yes") << kCuKu << "spckdzb" << true << true;
    // the stock-take's 损溢数量 is a signed difference: a loss is negative, nothing to ask
    QTest::newRow("stock-take loss") << kPanDian << "ckpddzb" << false << false;
    QTest::newRow("split/assembly, below, No") << kCaiZhuang << "spczdzb" << false << true;
    QTest::newRow("split/assembly, below, Yes") << kCaiZhuang << "spczdzb" << true << true;
}

// A negative quantity is asked about once, naming its first row, before the voucher is saved.
void TstCangKuDanJu::negativeQuantityAsks()
{
    QFETCH(QString, cls);
    QFETCH(QString, table);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    Open<TFrmCangKuDanJuXinXiBase>(cls, 2, [&](TFrmCangKuDanJuXinXiBase& w) {
        Child<QCheckBox>(&w, "chkAfterSaveAdd")->setChecked(false);
        TypeLine(*Child<TSangPinGrid>(&w, "SpGrid"), 1, QStringLiteral("可乐"), QStringLiteral("500ml"),
                 QStringLiteral("2"));
        TSangPinGrid* sp = Child<TSangPinGrid>(&w, "SpGrid");
        // On a split/assembly voucher the negative rows go into the lower grid. A valid row 1 is
        // typed there first, because each grid needs a line before anything else is checked.
        if (auto* cz = dynamic_cast<TFrmSangPinCaiZhuangDanXinXi*>(&w)) {
            sp = Child<TSangPinGrid>(cz, "SpGrid2");
            TypeLine(*sp, 1, QStringLiteral("芬达"), QString(), QStringLiteral("1"));
        }
        // Rows 2 and 3 are both negative, but only one question is expected, and it names row 2.
        TypeLine(*sp, 2, QStringLiteral("雪碧"), QStringLiteral("1L"), QStringLiteral("-3"));
        TypeLine(*sp, 3, QStringLiteral("芬达"), QString(), QStringLiteral("-1"));
        fRec->YesNoAnswers = {answer};
        Child<QPushButton>(&w, "btn1")->click();
        QStringList texts;
        if (asked) texts << QStringLiteral("第2行数量为负数，确定要保存吗？如为退货，请使用退货单。");
        // The voucher saves when the reply is Yes, or when no question is asked because the
        // quantity is a signed stock-take difference.
        if (answer || !asked) texts << QStringLiteral("保存成功！");
        QCOMPARE(fRec->Texts(), texts);
        // The question is shown with No as its default.
        if (asked) QVERIFY(fRec->Shown.first().DefaultNo);
    });
    // Exactly one main-table row when saved, none when the reply was No.
    QCOMPARE(fZt->Scalar(QStringLiteral("select count(*) from ") + table).toInt(), answer || !asked ? 1 : 0);
}

void TstCangKuDanJu::descriptionMapping_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    // Each kind keeps its description in its own field and labels it in its own words.
    QTest::newRow("stock in") << kRuKu << "sprkdzb" << "rksm" << "入库说明";
    QTest::newRow("stock out") << kCuKu << "spckdzb" << "cksm" << "出库说明";
    QTest::newRow("stock-take") << kPanDian << "ckpddzb" << "pdsm" << "盘点说明";
}

void TstCangKuDanJu::descriptionMapping()
{
    QFETCH(QString, cls);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, label);
    Open<TFrmCangKuDanJuXinXiBase>(cls, 2, [&](TFrmCangKuDanJuXinXiBase& w) {
        bool labelled = false;
        for (QLabel* l : w.findChildren<QLabel*>()) labelled |= l->text() == label;
        QVERIFY(labelled);
        // The apostrophe checks that the text is stored and read back exactly as typed.
        Child<QLineEdit>(&w, "EdtShuoMin")->setText(QStringLiteral("月底'调整"));
        Child<QLineEdit>(&w, "EdtBeiZu")->setText(QStringLiteral("备注一"));
        TypeLine(*Child<TSangPinGrid>(&w, "SpGrid"), 1, QStringLiteral("可乐"), QStringLiteral("500ml"),
                 QStringLiteral("3"));
        TypeLine(*Child<TSangPinGrid>(&w, "SpGrid"), 2, QStringLiteral("雪碧"), QStringLiteral("1L"),
                 QStringLiteral("1"));
        Child<QPushButton>(&w, "btn1")->click();
    });
    const auto desc = [&] { return fZt->Scalar(QStringLiteral("select %1 from %2").arg(field, table)).toString(); };
    QCOMPARE(desc(), QStringLiteral("月底'调整"));
    const QString lsh = fZt->Scalar(QStringLiteral("select lsh from ") + table).toString();
    fRec->Clear();
    // Mode 4 reopens the saved voucher for modification. The fields and lines load from the
    // database, and a changed description is saved over the old one.
    Open<TFrmCangKuDanJuXinXiBase>(
        cls, 4,
        [&](TFrmCangKuDanJuXinXiBase& w) {
            QCOMPARE(Child<QLineEdit>(&w, "EdtShuoMin")->text(), QStringLiteral("月底'调整"));
            QCOMPARE(Child<QLineEdit>(&w, "EdtBeiZu")->text(), QStringLiteral("备注一"));
            QCOMPARE(Child<TSangPinGrid>(&w, "SpGrid")->Cell(TSangPinGrid::kSpmc, 2), QStringLiteral("雪碧"));
            Child<QLineEdit>(&w, "EdtShuoMin")->setText(QStringLiteral("改过"));
            Child<QPushButton>(&w, "btn1")->click();
        },
        lsh);
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
    QCOMPARE(desc(), QStringLiteral("改过"));
    // The detail table is named from the main table by swapping the last two letters, e.g. sprkdzb
    // → sprkdcb. Still two lines after the modify means the lines were not written twice.
    QCOMPARE(fZt->Scalar(QStringLiteral("select count(*) from %1 where lsh = '%2'").arg(table.chopped(2) + QStringLiteral("cb"), lsh)).toInt(),
             2);
}

void TstCangKuDanJu::productFromModelColumnAndEmptiedName()
{
    // The chooser returns P2 whichever column's edit button opened it.
    FormRegistry::RegisterChooser(QStringLiteral("TFrmSangPinZiLiaoGuanLi"), [](QWidget*, QVariantMap& row) {
        row = {{QStringLiteral("ID"), QStringLiteral("P2")},
               {QStringLiteral("SPMC"), QStringLiteral("雪碧")},
               {QStringLiteral("XHGG"), QStringLiteral("1L")},
               {QStringLiteral("DW"), QStringLiteral("瓶")}};
        return true;
    });
    Open<TFrmCangKuDanJuXinXiBase>(kRuKu, 2, [&](TFrmCangKuDanJuXinXiBase& w) {
        auto* sp = Child<TSangPinGrid>(&w, "SpGrid");
        TMyStringGrid2& g = *Child<TMyStringGrid2>(&w, "StrGrd1");
        const int xhgg = sp->ColOf(TSangPinGrid::kXhgg);
        g.FocusCell(xhgg, 1);
        // The edit button of the model column opens the product chooser too. The picked product
        // fills name, model and unit, and the focus moves on to 数量.
        Q_EMIT g.OnEditButtonClick(&g, xhgg, 1);
        QCOMPARE(sp->Cell(TSangPinGrid::kSpmc, 1), QStringLiteral("雪碧"));
        QCOMPARE(sp->Cell(TSangPinGrid::kXhgg, 1), QStringLiteral("1L"));
        QCOMPARE(sp->Cell(TSangPinGrid::kDw, 1), QStringLiteral("瓶"));
        QCOMPARE(g.Col(), sp->ColOf(QStringLiteral("数量")));
        QCOMPARE(sp->RowProductId(1), QStringLiteral("P2"));
        // an emptied name empties only the quantity
        sp->SetCell(QStringLiteral("数量"), 1, QStringLiteral("3"));
        sp->SetCell(TSangPinGrid::kBz, 1, QStringLiteral("留着"));
        sp->SetCell(TSangPinGrid::kSpmc, 1, QString());
        g.FocusCell(sp->ColOf(TSangPinGrid::kSpmc), 1);
        sp->JiSuanJinE();
        QCOMPARE(sp->Cell(QStringLiteral("数量"), 1), QString());
        QCOMPARE(sp->Cell(TSangPinGrid::kXhgg, 1), QStringLiteral("1L"));
        QCOMPARE(sp->Cell(TSangPinGrid::kBz, 1), QStringLiteral("留着"));
        // such a row is not a line: the voucher has none
        Child<QPushButton>(&w, "btn1")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("至少有一个商品条目！")});
    });
}

void TstCangKuDanJu::splitAssemblyChecks_data()
{
    QTest::addColumn<QString>("upperQty");
    QTest::addColumn<QString>("lowerQty");
    QTest::addColumn<QString>("message");
    // Both grids need at least one line. A zero quantity in the lower grid's row 1 is refused by
    // its row number.
    QTest::newRow("only above") << "2" << "" << "至少有一个商品条目！";
    QTest::newRow("only below") << "" << "1" << "至少有一个商品条目！";
    QTest::newRow("zero below") << "2" << "0" << "第1行商品数量不能为0!";
}

void TstCangKuDanJu::splitAssemblyChecks()
{
    QFETCH(QString, upperQty);
    QFETCH(QString, lowerQty);
    QFETCH(QString, message);
    Open<TFrmSangPinCaiZhuangDanXinXi>(kCaiZhuang, 2, [&](TFrmSangPinCaiZhuangDanXinXi& w) {
        if (!upperQty.isEmpty())
            TypeLine(*Child<TSangPinGrid>(&w, "SpGrid"), 1, QStringLiteral("可乐"), QStringLiteral("500ml"),
                     upperQty);
        if (!lowerQty.isEmpty())
            TypeLine(*Child<TSangPinGrid>(&w, "SpGrid2"), 1, QStringLiteral("雪碧"), QStringLiteral("1L"),
                     lowerQty);
        Child<QPushButton>(&w, "btn1")->click();
    });
    QCOMPARE(fRec->Texts(), QStringList{message});
    // In every case nothing reaches the main table.
    QCOMPARE(fZt->Scalar("select count(*) from spczdzb").toInt(), 0);
}

void TstCangKuDanJu::splitAssemblySavedAuditedAndReopened()
{
    Open<TFrmSangPinCaiZhuangDanXinXi>(kCaiZhuang, 2, [&](TFrmSangPinCaiZhuangDanXinXi& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("商品拆装单据信息 @ 添加"));
        // The upper grid takes P1 ×2 and P2 ×1, and the lower grid takes P3 ×1. Saving with btn3
        // also audits.
        TypeLine(*Child<TSangPinGrid>(&w, "SpGrid"), 1, QStringLiteral("可乐"), QStringLiteral("500ml"),
                 QStringLiteral("2"));
        TypeLine(*Child<TSangPinGrid>(&w, "SpGrid"), 2, QStringLiteral("雪碧"), QStringLiteral("1L"),
                 QStringLiteral("1"));
        TypeLine(*Child<TSangPinGrid>(&w, "SpGrid2"), 1, QStringLiteral("芬达"), QString(),
                 QStringLiteral("1"));
        Child<QPushButton>(&w, "btn3")->click();
        // SpIds1 and SpIds2 hold the product ids of each grid in row order.
        QCOMPARE(w.SpIds1, (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
        QCOMPARE(w.SpIds2, QStringList{QStringLiteral("P3")});
    });
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
    const QString lsh = LastLsh("spczdzb");
    // lx is 2 for upper-grid lines and 1 for lower-grid lines, so ordering by lx descending lists
    // the upper grid first.
    const QList<QVariantList> lines = fZt->Rows("select lx, xh, spid, sl from spczdcb order by lx desc, xh");
    QCOMPARE(lines.size(), 3);
    const QList<QVariantList> want{{2, 1, QStringLiteral("P1"), QVariant::fromValue(Fx("2"))},
                                   {2, 2, QStringLiteral("P2"), QVariant::fromValue(Fx("1"))},
                                   {1, 1, QStringLiteral("P3"), QVariant::fromValue(Fx("1"))}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lines[i][0].toInt(), want[i][0].toInt());
        QCOMPARE(lines[i][1].toInt(), want[i][1].toInt());
        QCOMPARE(lines[i][2].toString(), want[i][2].toString());
        QCOMPARE(lines[i][3].value<TFixed>(), want[i][3].value<TFixed>());
    }
    // Upper-grid lines are taken out and lower-grid lines put in: 100−2 = 98, 50−1 = 49, 10+1 =
    // 11. Each line leaves one record with djlx 10.
    QCOMPARE(Stock("P1"), Fx("98"));
    QCOMPARE(Stock("P2"), Fx("49"));
    QCOMPARE(Stock("P3"), Fx("11"));
    QCOMPARE(fZt->Scalar("select count(*) from spcrkjl where djlx = 10").toInt(), 3);

    TVoucherDesk desk(fZt->Dm());
    // With false, Audit un-audits kind 10. Every stock returns to its seeded value and every stock
    // record goes.
    QVERIFY(desk.Audit(10, lsh, false));
    QCOMPARE(Stock("P1"), Fx("100"));
    QCOMPARE(Stock("P2"), Fx("50"));
    QCOMPARE(Stock("P3"), Fx("10"));
    QCOMPARE(fZt->Scalar("select count(*) from spcrkjl").toInt(), 0);

    // ten lines below reopen below, more than the grid's rows
    for (int i = 2; i <= 10; ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into spczdcb(lsh, xh, spid, lx, sl) values ('%1', %2, 'P3', 1, %2)")
                              .arg(lsh)
                              .arg(i)));
    fRec->Clear();
    Open<TFrmSangPinCaiZhuangDanXinXi>(
        kCaiZhuang, 1,
        [&](TFrmSangPinCaiZhuangDanXinXi& w) {
            auto* sp = Child<TSangPinGrid>(&w, "SpGrid");
            auto* sp2 = Child<TSangPinGrid>(&w, "SpGrid2");
            QCOMPARE(sp->Cell(TSangPinGrid::kSpmc, 2), QStringLiteral("雪碧"));
            QVERIFY(sp->Cell(TSangPinGrid::kSpmc, 3).isEmpty());
            // Reopening grows the lower grid past its default rows to hold all ten lines, numbered
            // from row 1.
            QVERIFY(Child<TMyStringGrid2>(&w, "StrGrd2")->RowCount() >= 11);
            for (int r = 1; r <= 10; ++r) QCOMPARE(sp2->Cell(TSangPinGrid::kSpmc, r), QStringLiteral("芬达"));
            QCOMPARE(sp2->Cell(QStringLiteral("数量"), 10), QStringLiteral("10.00"));
            // Mode 1 puts the grid into view mode.
            QVERIFY(sp2->ViewMode());
        },
        lsh);
    QVERIFY(fRec->Texts().isEmpty());
}

void TstCangKuDanJu::hintServesTheGridTypedIn()
{
    // Turns on the real-time product hint with 10 rows, and gives P2 the short code "xb" that the
    // hint matches.
    XtszInfo.QiYonShiShiTiShi = true;
    XtszInfo.ShiShiTiShiHs = 10;
    QVERIFY(fZt->Exec("update spzl set jm = 'xb' where id = 'P2'"));
    Open<TFrmSangPinCaiZhuangDanXinXi>(kCaiZhuang, 2, [&](TFrmSangPinCaiZhuangDanXinXi& w) {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(Child<TFrmSangPinShiShiTiShi>(&w, "SpSsTs"));
        auto* grid2 = Child<TMyStringGrid2>(&w, "StrGrd2");
        auto* sp = Child<TSangPinGrid>(&w, "SpGrid");
        auto* sp2 = Child<TSangPinGrid>(&w, "SpGrid2");
        auto* spTs = Child<TFrmSangPinShiShiTiShi>(&w, "SpSsTs");
        // typed in the lower grid's model column: the hint goes below that grid's row
        const int xhgg = sp2->ColOf(TSangPinGrid::kXhgg);
        // Typing into the lower grid's model column must serve the hint for that grid, not for the
        // upper one.
        QVERIFY(TypeInCell(grid2, xhgg, 1, "xb"));
        QTRY_VERIFY(spTs->isVisible());
        QTRY_COMPARE(spTs->Cds1->RecordCount(), 1);
        QCOMPARE(w.CurrentStrGrd(), 2);
        // The hint's top lies below the lower grid's top edge, so it opens under the lower grid's
        // row.
        QVERIFY(spTs->y() > grid2->mapTo(&w, QPoint(0, 0)).y());
        // Enter takes the only match. It fills the lower row, hides the hint and moves the focus
        // to 数量, and the upper grid stays empty.
        QTest::keyClick(grid2->InplaceEditor(), Qt::Key_Return);
        QVERIFY(!spTs->isVisible());
        QCOMPARE(sp2->Cell(TSangPinGrid::kSpmc, 1), QStringLiteral("雪碧"));
        QCOMPARE(sp2->Cell(TSangPinGrid::kXhgg, 1), QStringLiteral("1L"));
        QCOMPARE(grid2->Col(), sp2->ColOf(QStringLiteral("数量")));
        QVERIFY(sp->Cell(TSangPinGrid::kSpmc, 1).isEmpty());
        w.hide();
    });
}

// Both grids of the split/assembly voucher show at least six rows in a window that fits a
// 1024×768 screen, at the size the window asks for.
void TstCangKuDanJu::splitAssemblyGridsShowSixRows()
{
    Open<TFrmSangPinCaiZhuangDanXinXi>(kCaiZhuang, 2, [&](TFrmSangPinCaiZhuangDanXinXi& w) {
        const QSize design = w.size();
        // The width is the larger of the design width and the size hint's width; the height is the
        // size hint's height.
        w.resize(QSize(qMax(design.width(), w.sizeHint().width()), w.sizeHint().height()));   // as the dialog does
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY2(w.height() <= 700 && w.width() <= 1024, qPrintable(QStringLiteral("%1x%2").arg(w.width()).arg(w.height())));
        for (TMyStringGrid2* g :
             {Child<TMyStringGrid2>(&w, "StrGrd1"), Child<TMyStringGrid2>(&w, "StrGrd2")}) {
            // The visible rows are the viewport's visible height divided by the height of row 0,
            // rounded down.
            const int rows = g->viewport()->visibleRegion().boundingRect().height() / g->rowHeight(0);
            QVERIFY2(rows >= 6, qPrintable(g->objectName() + QStringLiteral(": %1 rows").arg(rows)));
        }
        QVERIFY(SaveScreenshot(w, "split-assembly.png"));
        w.hide();
    });
}

void TstCangKuDanJu::grp2Height_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("pane");
    QTest::addColumn<int>("height");
    // Grp2Height keeps a stored height of 200 in a pane of 400, and also keeps the limits 50 and
    // 350. Heights of 380 or 40, which lie outside that range, come back as 200.
    QTest::newRow("fits") << 200 << 400 << 200;
    QTest::newRow("too high") << 380 << 400 << 200;
    QTest::newRow("too low") << 40 << 400 << 200;
    QTest::newRow("edges") << 50 << 400 << 50;
    QTest::newRow("upper edge") << 350 << 400 << 350;
}

void TstCangKuDanJu::grp2Height()
{
    QFETCH(int, stored);
    QFETCH(int, pane);
    QFETCH(int, height);
    QCOMPARE(TFrmSangPinCaiZhuangDanXinXi::Grp2Height(stored, pane), height);
}

void TstCangKuDanJu::rowCountsPersistPerWindow()
{
    const QString ini = ZtInfo.IniFile;
    // Row counts are stored per window in the account set's ini, under a key per grid and a
    // section per window.
    QVERIFY(XieIniInt(QStringLiteral("StrGrd1RowCount"), QStringLiteral("SpRkdXxSname"), 12, ini));
    QVERIFY(XieIniInt(QStringLiteral("StrGrd1RowCount"), QStringLiteral("CkPddXxSname"), 1, ini));
    QVERIFY(XieIniInt(QStringLiteral("StrGrd2RowCount"), QStringLiteral("SpCzdXxSname"), 5, ini));
    int grp2 = 0;
    Open<TFrmCangKuDanJuXinXiBase>(kRuKu, 2, [&](TFrmCangKuDanJuXinXiBase& w) {
        QCOMPARE(Child<TMyStringGrid2>(&w, "StrGrd1")->RowCount(), 12);
        // The "+" button adds a row, so the stock-in window stores 12 + 1 = 13 when it closes.
        Child<QPushButton>(&w, "btn9")->click();   // "+"
    });
    Open<TFrmCangKuDanJuXinXiBase>(kPanDian, 2, [&](TFrmCangKuDanJuXinXiBase& w) {
        // A stored count of 1 is not taken, and the stock-take opens with 8 rows.
        QCOMPARE(Child<TMyStringGrid2>(&w, "StrGrd1")->RowCount(), 8);
    });
    Open<TFrmSangPinCaiZhuangDanXinXi>(kCaiZhuang, 2, [&](TFrmSangPinCaiZhuangDanXinXi& w) {
        QCOMPARE(Child<TMyStringGrid2>(&w, "StrGrd1")->RowCount(), 8);
        QCOMPARE(Child<TMyStringGrid2>(&w, "StrGrd2")->RowCount(), 5);
        // The lower grid grows from 5 to 6. Closing stores that, the upper grid's 8 and the group
        // box height read here.
        Child<QPushButton>(&w, "btn7")->click();   // "+" of the lower grid
        grp2 = Child<QGroupBox>(&w, "grp2")->height();
    });
    QCOMPARE(DuIniInt(QStringLiteral("StrGrd1RowCount"), QStringLiteral("SpRkdXxSname"), ini, 0), 13);
    QCOMPARE(DuIniInt(QStringLiteral("StrGrd2RowCount"), QStringLiteral("SpCzdXxSname"), ini, 0), 6);
    QCOMPARE(DuIniInt(QStringLiteral("StrGrd1RowCount"), QStringLiteral("SpCzdXxSname"), ini, 0), 8);
    QCOMPARE(DuIniInt(QStringLiteral("Grp2Height"), QStringLiteral("SpCzdXxSname"), ini, 0), grp2);
    // The lower grid of the split/assembly window also writes its own column file into the account
    // set's folder.
    QVERIFY(QFile::exists(ZtInfo.Path + QStringLiteral("strgrd2zd.db")));
}

void TstCangKuDanJu::mixedVouchersKeepTheLedger()
{
    // a seeded mix of the four kinds through their windows; some audited again after an un-audit
    QRandomGenerator rnd(20121);
    const QStringList names{QStringLiteral("可乐"), QStringLiteral("雪碧"), QStringLiteral("芬达")};
    const QStringList models{QStringLiteral("500ml"), QStringLiteral("1L"), QString()};
    const QStringList classes{kRuKu, kCuKu, kPanDian, kCaiZhuang};
    for (int n = 0; n < 8; ++n) {
        const QString cls = classes.at(n % 4);
        const int p = rnd.bounded(3);
        // The quantity is 1 to 39 plus one decimal digit, e.g. "17.3".
        const QString qty = QString::number(rnd.bounded(1, 40)) + QStringLiteral(".") + QString::number(rnd.bounded(10));
        if (cls == kCaiZhuang) {
            Open<TFrmSangPinCaiZhuangDanXinXi>(cls, 2, [&](TFrmSangPinCaiZhuangDanXinXi& w) {
                TypeLine(*Child<TSangPinGrid>(&w, "SpGrid"), 1, names.at(p), models.at(p), qty);
                TypeLine(*Child<TSangPinGrid>(&w, "SpGrid2"), 1, names.at((p + 1) % 3),
                         models.at((p + 1) % 3), QStringLiteral("1"));
                (n % 3 ? Child<QPushButton>(&w, "btn3") : Child<QPushButton>(&w, "btn1"))->click();
            });
        } else {
            Open<TFrmCangKuDanJuXinXiBase>(cls, 2, [&](TFrmCangKuDanJuXinXiBase& w) {
                TypeLine(*Child<TSangPinGrid>(&w, "SpGrid"), 1, names.at(p), models.at(p),
                         cls == kPanDian ? u'-' + qty : qty);
                (n % 3 ? Child<QPushButton>(&w, "btn3") : Child<QPushButton>(&w, "btn1"))->click();
            });
        }
    }
    // All eight vouchers must save. When n % 3 is non-zero the voucher is also audited through
    // btn3; n = 0, 3 and 6 are only saved, through btn1.
    QVERIFY2(fRec->Texts().count(QStringLiteral("保存成功！")) == 8, qPrintable(fRec->Texts().join(u'|')));
    TVoucherDesk desk(fZt->Dm());
    // The newest stock-in is n = 4 and the newest split/assembly is n = 7. Both went through btn3,
    // so both can be un-audited here, and the split/assembly is then audited again.
    QVERIFY(desk.Audit(7, LastLsh("sprkdzb"), false));
    QVERIFY(desk.Audit(10, LastLsh("spczdzb"), false));
    QVERIFY(desk.Audit(10, LastLsh("spczdzb"), true));
    // CheckLedger then checks the stock and the stock records left by the whole mix.
    const TLedgerReport report = CheckLedger(fZt->Db());
    QVERIFY2(report.Ok(), qPrintable(report.Text()));
}

QTEST_MAIN(TstCangKuDanJu)
#include "tst_cangkudanju.moc"
