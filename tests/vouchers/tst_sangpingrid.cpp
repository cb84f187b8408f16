// The product grid of the voucher windows: amounts and total, rows, view mode, column settings,
// Enter and the picker, filling a row from a product, and the product check before saving.
#include "DialogRecorder.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/Clock.h"
#include "core/IniFile.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "grid/ColInfoSet.h"
#include "report/Cols.h"
#include "report/DefaultColSets.h"
#include "grid/MyStringGrid2.h"
#include "vouchers/SangPinGrid.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Captions used to find columns through ColOf and Cell, so the tests do not depend on column
// positions.
const QString kSpmc = QStringLiteral("商品名称");
const QString kDj = QStringLiteral("单价");
const QString kSl = QStringLiteral("数量");
const QString kJe = QStringLiteral("金额");

// A voucher window's grid with the sales detail columns (or the stock-take's).
struct TFixture {
    QWidget w;
    TMyStringGrid2* g = new TMyStringGrid2(&w);
    TCols_vo cols;
    std::unique_ptr<TSangPinGrid> sp;

    explicit TFixture(bool stockTake = false)
    {
        // The stock-take set has a "损溢数量" quantity column and no price column; the sales set has
        // both.
        ApplyColSet(stockTake ? QStringLiteral("CangKuPanDianDanCbzdSet") : QStringLiteral("XiaoSouDanCbzdSet"), cols);
        sp = std::make_unique<TSangPinGrid>(
            g, &cols, stockTake ? TSangPinGridOptions::Warehouse(true) : TSangPinGridOptions());
        sp->BuildColumns();
        // Row 0 holds the column captions, so the data rows are 1 to 7.
        g->SetRowCount(8);
        w.resize(900, 300);
        g->setGeometry(0, 0, 900, 300);
    }
    // Fills row `r` from "name|spec|unit|price|qty" (empty parts stay empty).
    void Row(int r, const QString& line)
    {
        const QStringList p = line.split(u'|');
        const QStringList caps{kSpmc, TSangPinGrid::kXhgg, TSangPinGrid::kDw, kDj, kSl};
        for (int i = 0; i < p.size(); ++i) sp->SetCell(caps.at(i), r, p.at(i));
    }
    QStringList RowTexts(int r) const
    {
        QStringList out;
        // Column 0 is skipped, so a sales row gives 9 texts: name, spec, unit, price, quantity,
        // amount, two empty cells and remark.
        for (int c = 1; c < g->ColCount(); ++c) out << g->Cells(c, r);
        return out;
    }
    void Recompute(int r)
    {
        // JiSuanJinE is called with no row, so the row to compute is made current first.
        g->FocusCell(1, r);
        sp->JiSuanJinE();
    }
};

// Changes the global decimal settings for one scope and restores the saved copy on destruction, so
// one test's decimals do not leak into the next.
struct TDecimals {
    TXtszInfo saved = XtszInfo;
    TDecimals(int dj, int sl, int je)
    {
        XtszInfo.DanJiaXiaoSu = dj;
        XtszInfo.SuLiangXiaoSu = sl;
        XtszInfo.JinEXiaoSu = je;
    }
    ~TDecimals() { XtszInfo = saved; }
};

} // namespace

class TstSangPinGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void amounts_data();
    void amounts();
    void totalSkipsRowsWithoutProduct();
    void warehouseQuantityOnly();
    void rowButtons();
    void viewModeRefuses();
    void columnSettings();
    void rowCountKept_data();
    void rowCountKept();
    void enterAndEllipsis_data();
    void enterAndEllipsis();
    void notNumberKeepsEarlierValue_data();
    void notNumberKeepsEarlierValue();
    void firstNegativeRow();
    void rightClickSelectsCell();
    void fillFromProduct();
    void scanFillsOrAddsUp_data();
    void scanFillsOrAddsUp();
    void gridOutlivesItsHelper();

    void initTestCase();
    void cleanup();
    void checkQuantityAndRows_data();
    void checkQuantityAndRows();
    void checkAddsMissingProduct();
    void checkNoAddsNothing();
    void checkAmbiguousProduct_data();
    void checkAmbiguousProduct();
    void tooLargeNumbers_data();
    void tooLargeNumbers();

private:
    std::unique_ptr<TTestAccountSet> fZt;
    int SpCount() { return fZt->Scalar(QStringLiteral("select count(*) from spzl")).toInt(); }
};

// ---- amounts

void TstSangPinGrid::amounts_data()
{
    QTest::addColumn<int>("djxsw");
    QTest::addColumn<int>("slxsw");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QStringList>("expected");   // price, quantity, amount
    // 12.3456 is rounded to 12.35 before multiplying, so 12.35 × 3 = 37.05, not the 37.04 that
    // 37.0368 would give.
    QTest::newRow("price rounded first") << 2 << 2 << "12.3456" << "3" << QStringList{"12.35", "3.00", "37.05"};
    QTest::newRow("plain") << 2 << 2 << "4" << "2.5" << QStringList{"4.00", "2.50", "10.00"};
    // 1.5 × 0.03 = 0.045 rounds to 0.05, and its negative to -0.05, so ties go away from zero.
    QTest::newRow("tie away from zero") << 2 << 2 << "1.5" << "0.03" << QStringList{"1.50", "0.03", "0.05"};
    QTest::newRow("negative tie") << 2 << 2 << "-1.5" << "0.03" << QStringList{"-1.50", "0.03", "-0.05"};
    // With 0 quantity decimals, 2.6 becomes 3, and the amount is 1 × 3 = 3.00.
    QTest::newRow("whole quantities") << 2 << 0 << "1" << "2.6" << QStringList{"1.00", "3", "3.00"};
    // Letters count as 0, and surrounding spaces are ignored: " 2 " becomes 2.00.
    QTest::newRow("no number counts 0") << 2 << 2 << "abc" << " 2 " << QStringList{"0.00", "2.00", "0.00"};
    // 0.099 × 0.05 = 0.00495: rounding to four decimals first would give 0.01
    QTest::newRow("no double rounding") << 3 << 3 << "0.099" << "0.05" << QStringList{"0.099", "0.050", "0.00"};
}

void TstSangPinGrid::amounts()
{
    QFETCH(int, djxsw);
    QFETCH(int, slxsw);
    QFETCH(QString, price);
    QFETCH(QString, qty);
    QFETCH(QStringList, expected);
    // Amounts always use two decimals here; only price and quantity decimals vary per row.
    TDecimals dec(djxsw, slxsw, 2);
    TFixture f;
    f.Row(1, QStringLiteral("钢笔|A1|支|") + price + u'|' + qty);
    f.Recompute(1);
    QCOMPARE((QStringList{f.sp->Cell(kDj, 1), f.sp->Cell(kSl, 1), f.sp->Cell(kJe, 1)}), expected);
}

void TstSangPinGrid::totalSkipsRowsWithoutProduct()
{
    TDecimals dec(2, 2, 2);
    TFixture f;
    QStringList totals;
    f.sp->OnTotal = [&](const QString& t) { totals << t; };
    f.Row(1, "钢笔|A1|支|12.3456|3");
    // 1.5 × 0.03 gives 0.05, so the total is 37.05 + 0.05 = 37.10.
    f.Row(2, "铅笔||支|1.5|0.03");
    f.Row(3, "|B|盒|5|2");
    // Row 3 has no name but an amount and a product id; recomputing it clears every cell and the
    // id, so it adds nothing to the total.
    f.sp->SetCell(kJe, 3, "10.00");
    f.sp->SetRowProductId(3, "X");
    // leaving a row recomputes it
    f.g->FocusCell(1, 1);
    f.g->FocusCell(2, 2);
    QCOMPARE(f.sp->Cell(kJe, 1), QStringLiteral("37.05"));
    f.Recompute(2);
    f.Recompute(3);
    QCOMPARE(f.RowTexts(3), QStringList(9, QString()));
    QVERIFY(f.sp->RowProductId(3).isEmpty());
    QCOMPARE(f.sp->ZongJinE(), QStringLiteral("37.10"));
    // OnTotal receives each new total; only the last one is checked.
    QCOMPARE(totals.last(), QStringLiteral("37.10"));
}

void TstSangPinGrid::warehouseQuantityOnly()
{
    TDecimals dec(2, 1, 2);
    TFixture f(true);
    const QString sysl = QStringLiteral("损溢数量");
    // ColOf returns -1 for a caption that is not among the columns.
    QCOMPARE(f.sp->ColOf(kDj), -1);
    f.Row(1, "钢笔|A1|支");
    f.sp->SetCell(sysl, 1, "-2.25");
    f.sp->SetCell(sysl, 2, "4");
    f.sp->SetCell(TSangPinGrid::kBz, 2, "留着");
    // In the stock-take layout the computation yields an empty string.
    QCOMPARE(f.sp->JiSuanJinE(), QString());
    f.Recompute(1);
    f.Recompute(2);
    // With one quantity decimal, -2.25 rounds away from zero to -2.3.
    QCOMPARE(f.sp->Cell(sysl, 1), QStringLiteral("-2.3"));
    // an emptied name empties only the quantity
    QCOMPARE(f.sp->Cell(sysl, 2), QString());
    QCOMPARE(f.sp->Cell(TSangPinGrid::kBz, 2), QStringLiteral("留着"));
}

// ---- rows, view mode, column settings, settings file

void TstSangPinGrid::rowButtons()
{
    TFixture f;
    TDialogRecorder rec;
    QPushButton minus, plus;
    // The third button is not connected.
    f.sp->ConnectButtons(&minus, &plus, nullptr);
    f.g->SetRowCount(4);
    minus.click();
    QCOMPARE(f.g->RowCount(), 3);
    minus.click();
    // A second minus at 3 rows leaves the count at 3.
    QCOMPARE(f.g->RowCount(), 3);
    plus.click();
    // The plus button and ActZhuiJia each add one row: 3 becomes 5.
    f.sp->ActZhuiJia()->trigger();
    QCOMPARE(f.g->RowCount(), 5);

    f.Row(1, "甲");
    f.Row(2, "乙");
    f.Row(3, "丙");
    f.sp->SetRowProductId(3, "ID3");
    f.g->FocusCell(1, 2);
    // Deleting focused row 2 moves row 3 up, product id included, and removes one row from the
    // count without asking.
    f.sp->ActShanChu()->trigger();
    QCOMPARE(f.g->RowCount(), 4);
    QCOMPARE((QStringList{f.sp->Cell(kSpmc, 1), f.sp->Cell(kSpmc, 2), f.sp->Cell(kSpmc, 3)}),
             (QStringList{"甲", "丙", ""}));
    QCOMPARE(f.sp->RowProductId(2), QStringLiteral("ID3"));
    QVERIFY(rec.Shown.isEmpty());
}

void TstSangPinGrid::viewModeRefuses()
{
    TFixture f;
    TDialogRecorder rec;
    f.Row(1, "甲");
    f.sp->SetViewMode(true);
    const int rows = f.g->RowCount();
    // Each of the three calls shows kViewRefused and changes nothing.
    f.sp->JianHang();
    f.sp->JiaHang();
    QVERIFY(!f.sp->LieSheZhi());
    QCOMPARE(rec.Texts(), QStringList(3, TSangPinGrid::kViewRefused));
    QCOMPARE(f.g->RowCount(), rows);
    QCOMPARE(f.sp->Cell(kSpmc, 1), QStringLiteral("甲"));
    QVERIFY(!(f.g->Options() & goEditing));
    f.sp->SetCell(kDj, 1, "7");
    f.g->FocusCell(2, 1);   // leaving the row changes nothing in a viewed voucher
    QVERIFY(!(f.g->Options() & goEditing));
    // Leaving a row in view mode does not recompute it: the price stays "7" instead of "7.00".
    QCOMPARE(f.sp->Cell(kDj, 1), QStringLiteral("7"));
    QCOMPARE(f.g->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(f.g->actions().isEmpty());

    f.sp->SetViewMode(false);
    // After view mode the amount column stays read-only, while the price column edits again.
    f.g->FocusCell(f.sp->ColOf(kJe), 1);   // read-only column
    QVERIFY(!(f.g->Options() & goEditing));
    f.g->FocusCell(f.sp->ColOf(kDj), 1);
    QVERIFY(f.g->Options() & goEditing);
}

void TstSangPinGrid::columnSettings()
{
    TFixture f;
    TDialogRecorder rec;
    f.Row(1, "钢笔|A1|支|2|3");
    int opened = 0;
    bool save = false;
    // In each opened column dialog, the remark column is moved up one place, then saved or
    // cancelled according to save.
    TFrmBase::ModalHook = [&](TFrmBase& form) {
        auto& d = dynamic_cast<TFrmColInfoSet&>(form);
        ++opened;
        QCOMPARE(d.ShowType, Tx);
        for (int r = 1; r < d.StrGrd1->RowCount(); ++r)
            if (d.StrGrd1->Cells(1, r) == TSangPinGrid::kBz) d.StrGrd1->FocusCell(1, r);
        d.btnUp->click();
        (save ? d.btnSave : d.btnCancel)->click();
    };
    // The answers are consumed in order: No on the first call, Yes on the second and third.
    rec.YesNoAnswers = {false, true, true};
    QVERIFY(!f.sp->LieSheZhi());   // No
    // A confirmed question followed by a cancelled dialog also returns false and keeps the grid's
    // contents.
    QVERIFY(!f.sp->LieSheZhi());   // cancelled
    QCOMPARE(opened, 1);
    QCOMPARE(f.sp->Cell(kSpmc, 1), QStringLiteral("钢笔"));
    save = true;
    QVERIFY(f.sp->LieSheZhi());
    TFrmBase::ModalHook = nullptr;
    QCOMPARE(rec.Texts(), QStringList(3, TSangPinGrid::kClearQuestion));
    // After the save, the remark column sits just before "成本金额", and the grid is emptied as the
    // question warned.
    QCOMPARE(f.sp->ColOf(TSangPinGrid::kBz), f.sp->ColOf(QStringLiteral("成本金额")) - 1);   // one up
    QCOMPARE(f.sp->Cell(kSpmc, 1), QString());
}

void TstSangPinGrid::rowCountKept_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("rows");
    QTest::newRow("none") << "" << 8;
    // A stored 1 is ignored and the fixture's 8 rows stay, while a stored 2 is taken.
    QTest::newRow("too few") << "1" << 8;
    QTest::newRow("two") << "2" << 2;
    QTest::newRow("twelve") << "12" << 12;
}

void TstSangPinGrid::rowCountKept()
{
    QFETCH(QString, stored);
    QFETCH(int, rows);
    QTemporaryDir dir;
    const QString ini = dir.filePath("Set.Ini");
    if (!stored.isEmpty()) XieIniStr(TSangPinGrid::kRowCountKey, "XsdXxSname", stored, ini);
    TFixture f;
    f.sp->LoadRowCount(ini, "XsdXxSname");
    QCOMPARE(f.g->RowCount(), rows);
    f.sp->JiaHang();
    f.sp->SaveRowCount(ini, "XsdXxSname");
    // The saved count is the current one, here one more than was loaded.
    QCOMPARE(DuIniInt(TSangPinGrid::kRowCountKey, "XsdXxSname", ini, 0), rows + 1);
}

// ---- keyboard, ellipsis, mouse

void TstSangPinGrid::enterAndEllipsis_data()
{
    QTest::addColumn<bool>("warehouse");
    QTest::addColumn<bool>("enterPicks");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");   // "picker" or the caption of the next cell
    QTest::addColumn<bool>("ellipsis");
    // Enter on an empty picker cell moves on: nobody chose a product; "..." still picks
    QTest::newRow("empty name") << false << false << kSpmc << 2 << "" << TSangPinGrid::kXhgg << true;
    QTest::newRow("empty name, a grid whose Enter picks") << false << true << kSpmc << 2 << "" << "picker" << true;
    QTest::newRow("name with text") << false << false << kSpmc << 2 << "钢笔" << TSangPinGrid::kXhgg << true;
    QTest::newRow("empty spec") << false << false << TSangPinGrid::kXhgg << 2 << "" << TSangPinGrid::kDw << false;
    QTest::newRow("price") << false << false << kDj << 2 << "" << kSl << true;
    // Enter on the amount skips the cost column and goes on to the remark.
    QTest::newRow("amount: the cost is passed over")
        << false << false << kJe << 2 << "" << TSangPinGrid::kBz << false;
    QTest::newRow("last column") << false << false << TSangPinGrid::kBz << 2 << "" << kSpmc << false;
    // Row 7 is the last of 8 rows, so Enter on its last column adds a row and goes to the name
    // cell of row 8.
    QTest::newRow("last column of the last row adds a row") << false << false << TSangPinGrid::kBz << 7 << "" << kSpmc
                                                            << false;
    QTest::newRow("warehouse empty spec") << true << false << TSangPinGrid::kXhgg << 2 << "" << TSangPinGrid::kDw << true;
}

void TstSangPinGrid::enterAndEllipsis()
{
    QFETCH(bool, warehouse);
    QFETCH(bool, enterPicks);
    QFETCH(QString, caption);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(bool, ellipsis);
    TFixture f(warehouse);
    if (enterPicks) {
        TSangPinGridOptions o;
        o.EnterPicks = true;
        // The helper is rebuilt on the same grid and columns with EnterPicks set; the old helper
        // is destroyed when the new one replaces it.
        f.sp = std::make_unique<TSangPinGrid>(f.g, &f.cols, o);
    }
    QStringList asked;
    f.sp->OnPickProduct = [&](int r) { asked << QStringLiteral("picker %1").arg(r); };
    f.sp->OnEditButton = [&](const QString& cap, int r) { asked << cap + QString::number(r); };
    f.w.show();
    const int rows = f.g->RowCount();
    QCOMPARE(rows, 8);
    const int col = f.sp->ColOf(caption);
    f.g->FocusCell(col, row);
    f.g->SetCells(col, row, text);
    QTest::keyClick(f.g, Qt::Key_Return);
    const QString picked = QStringLiteral("picker %1").arg(row);
    if (after == u"picker") {
        QCOMPARE(asked, QStringList{picked});
        QCOMPARE(f.g->Col(), col);
    } else {
        QVERIFY(asked.isEmpty());
        // The next cell is identified by its caption in row 0.
        QCOMPARE(f.g->Cells(f.g->Col(), 0), after);
        // From the last column, Enter wraps to the next row; elsewhere the row stays.
        QCOMPARE(f.g->Row(), col == f.g->ColCount() - 1 ? row + 1 : row);
    }
    QCOMPARE(f.g->RowCount(), row == rows - 1 && col == f.g->ColCount() - 1 ? rows + 1 : rows);

    const TEditStyleMy style = f.g->OnGetEditStyle(col, row);
    QCOMPARE(style == esEllipsis, ellipsis);
    if (!ellipsis) return;
    asked.clear();
    Q_EMIT f.g->OnEditButtonClick(f.g, col, row);
    // "..." on the name or spec cell calls the picker with the row; on any other cell it calls
    // OnEditButton with the caption and the row.
    QCOMPARE(asked, QStringList{caption == kSpmc || caption == TSangPinGrid::kXhgg ? picked : caption + QString::number(row)});
}

void TstSangPinGrid::notNumberKeepsEarlierValue_data()
{
    QTest::addColumn<bool>("stockTake");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("told");
    QTest::newRow("letters in the quantity") << false << kSl << "abc" << "4.00" << true;
    // A number followed by letters is rejected as a whole, so 4.00 comes back.
    QTest::newRow("letters after the quantity") << false << kSl << "4.00x" << "4.00" << true;
    // A comma is not a decimal point: "2,5" is rejected, and the earlier 2.50 returns.
    QTest::newRow("letters in the price") << false << kDj << "2,5" << "2.50" << true;
    QTest::newRow("a new number") << false << kSl << "-5" << "-5.00" << false;
    // An emptied cell is not a rejected value: it counts as 0 and no message is shown.
    QTest::newRow("emptied") << false << kSl << "" << "0.00" << false;   // counts 0, as before
    QTest::newRow("the stock-take's difference") << true << "损溢数量" << "x" << "4.00" << true;
    QTest::newRow("text column") << false << TSangPinGrid::kBz << "abc" << "abc" << false;
}

// Text that is no number typed into a number cell does not become 0: the earlier value comes back
// and the operator is told once the cell is left.
void TstSangPinGrid::notNumberKeepsEarlierValue()
{
    QFETCH(bool, stockTake);
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(bool, told);
    TDecimals dec(2, 2, 2);
    TDialogRecorder rec;
    TFixture f(stockTake);
    const QString qty = f.sp->Options().QtyCaption;
    f.Row(1, "钢笔|A1|支|2.5");
    f.sp->SetCell(qty, 1, "4");
    f.Recompute(1);
    f.w.show();
    f.w.activateWindow();
    // The window must be active, because the key clicks go to the in-place editor, which needs
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(&f.w));
    const int col = f.sp->ColOf(caption);
    f.g->setFocus();
    f.g->FocusCell(col, 1);
    f.g->ShowEditor();
    QVERIFY(f.g->InplaceEditor());
    f.g->InplaceEditor()->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(f.g->InplaceEditor(), Qt::Key_Delete);
    else
        QTest::keyClicks(f.g->InplaceEditor(), typed);
    // While the editor is open, the cell holds the raw typed text; the check runs only when the
    // cell is left.
    QCOMPARE(f.g->Cells(col, 1), typed);
    QTest::keyClick(f.g->InplaceEditor(), Qt::Key_Tab);   // leaves the cell
    QCOMPARE(f.g->Cells(col, 1), after);
    QCOMPARE(rec.Texts(), told ? QStringList{TSangPinGrid::kNotNumber} : QStringList());
    if (!stockTake && caption != TSangPinGrid::kBz)
        QCOMPARE(f.sp->Cell(kJe, 1), typed == u"-5" ? QStringLiteral("-12.50") : typed.isEmpty() ? QStringLiteral("0.00") : QStringLiteral("10.00"));
}

void TstSangPinGrid::firstNegativeRow()
{
    TFixture trade;
    trade.Row(1, "钢笔|A1|支|2|3");
    trade.Row(2, "|||2|-1");   // no product: not a line
    trade.Row(3, "铅笔|B1|支|1|-2");
    trade.Row(4, "橡皮|C1|块|1|-4");
    // Row 2 has no product and is skipped, so row 3 with -2 is the first negative row.
    QCOMPARE(trade.sp->FirstNegativeRow(), 3);
    trade.Row(3, "铅笔|B1|支|1|x");
    // Text that is no number is not negative, so the answer moves on to row 4.
    QCOMPARE(trade.sp->FirstNegativeRow(), 4);
    TFixture stockTake(true);   // a loss is negative there
    stockTake.Row(1, "钢笔|A1|支");
    stockTake.sp->SetCell(QStringLiteral("损溢数量"), 1, "-2");
    // 0 means no negative row; a stock-take loss is not counted.
    QCOMPARE(stockTake.sp->FirstNegativeRow(), 0);
}

void TstSangPinGrid::rightClickSelectsCell()
{
    TFixture f;
    f.g->setContextMenuPolicy(Qt::NoContextMenu);   // no menu to close in the test
    f.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.w));
    f.g->FocusCell(1, 1);
    // CellRect is in grid coordinates, so it is mapped to the viewport, which receives the mouse
    // events.
    const QPoint p = f.g->viewport()->mapFrom(f.g, f.g->CellRect(3, 2).center());
    QTest::mouseClick(f.g->viewport(), Qt::RightButton, {}, p);
    QCOMPARE(f.g->Col(), 3);
    QCOMPARE(f.g->Row(), 2);
}

// ---- products

void TstSangPinGrid::initTestCase()
{
    // Qt runs initTestCase before every test function whatever its place in the class, but the
    // tests before it do not use fZt.
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
}

void TstSangPinGrid::cleanup()
{
    TClock::Reset();
    // Products inserted by one test are deleted, so each test starts with an empty spzl, as
    // SpCount relies on.
    if (fZt) fZt->Exec(QStringLiteral("delete from spzl"));
}

void TstSangPinGrid::scanFillsOrAddsUp_data()
{
    QTest::addColumn<bool>("stockTake");
    QTest::addColumn<bool>("addUp");
    QTest::addColumn<QString>("scans");        // product ids, one per scan
    QTest::addColumn<QStringList>("lines");    // name and quantity per row
    QTest::addColumn<int>("nextRow");
    // P7 three times adds up to 3.00 in row 1; row 3 is taken by the line typed by hand, so the
    // next empty row is 4.
    QTest::newRow("adds up") << false << true << "P7 P8 P7 P7" << QStringList{"钢笔 3.00", "铅笔 1.00", "手写 5.00"} << 4;
    // With no adding up, the third scan skips the typed row 3 and goes to row 4, so the next empty
    // row is 5.
    QTest::newRow("a line each") << false << false << "P7 P8 P7"
                                 << QStringList{"钢笔 1.00", "铅笔 1.00", "手写 5.00", "钢笔 1.00"} << 5;
    QTest::newRow("stock-take adds up") << true << true << "P8 P8" << QStringList{"铅笔 2.00", "手写 5.00"} << 2;
}

// A scanned product goes into the row scanned into with quantity 1, or adds 1 to the line of the
// same product (never to a line typed by hand); the next scan goes to the first empty row.
void TstSangPinGrid::scanFillsOrAddsUp()
{
    QFETCH(bool, stockTake);
    QFETCH(bool, addUp);
    QFETCH(QString, scans);
    QFETCH(QStringList, lines);
    QFETCH(int, nextRow);
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, dw, sj) values ('P7', '钢笔', '支', 12.5)"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, dw, sj) values ('P8', '铅笔', '支', 2)"));
    TCols_vo spzd;
    ApplyColSet(QStringLiteral("SangPinLbzdSet"), spzd);
    TFixture f(stockTake);
    f.w.show();
    const QString qty = stockTake ? QStringLiteral("损溢数量") : kSl;
    f.Row(3, QStringLiteral("手写"));   // typed: no product id
    f.sp->SetCell(qty, 3, QStringLiteral("5.00"));
    int row = 1;
    for (const QString& id : scans.split(u' ')) {
        QStringList data;
        // The product row is read with the product list's column set, and only the first returned
        // dataset is used.
        QVERIFY(Dm1->dmGetSj2({spzd.GetSql() + QStringLiteral(" from spzl where id = ") + QuotedStr(id)}, data, 2));
        TClientDataSet product;
        product.SetXmlData(data.at(0));
        // The name cell holds the scanned code until SaoMa replaces it with the product.
        f.sp->SetCell(kSpmc, row, QStringLiteral("6901234567892"));   // the code as scanned
        f.sp->SaoMa(row, product, spzd, QStringLiteral("sj"), addUp);
        // The next scan goes where SaoMa left the cursor, always in the name column.
        row = f.g->Row();
        QCOMPARE(f.g->Col(), f.sp->ColOf(kSpmc));
    }
    QStringList got;
    for (int r = 1; r < f.g->RowCount(); ++r)
        if (!f.sp->Cell(kSpmc, r).isEmpty()) got << f.sp->Cell(kSpmc, r) + u' ' + f.sp->Cell(qty, r);
    QCOMPARE(got, lines);
    QCOMPARE(f.g->Row(), nextRow);
    // 3 × 12.5 = 37.50 when adding up, 1 × 12.5 = 12.50 otherwise.
    if (!stockTake) QCOMPARE(f.sp->Cell(kJe, 1), addUp ? QStringLiteral("37.50") : QStringLiteral("12.50"));
}

void TstSangPinGrid::fillFromProduct()
{
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, bz) values ('P7', '钢笔', 'A1', '支', 8, 12.5, '黑色')"));
    TCols_vo spzd;
    ApplyColSet(QStringLiteral("SangPinLbzdSet"), spzd);
    QStringList data;
    QVERIFY(Dm1->dmGetSj2({spzd.GetSql() + QStringLiteral(" from spzl")}, data, 2));
    TClientDataSet product;
    product.SetXmlData(data.at(0));

    TFixture f;
    f.w.show();
    // without an automatic price: the preset price; moving to the quantity recomputes the row
    f.sp->FillFromProduct(1, product, spzd, QStringLiteral("sj"));
    // The sj column gives the price 12.50; quantity and amount start at 0.00, and the product's
    // remark fills the last column.
    QCOMPARE(f.RowTexts(1), (QStringList{"钢笔", "A1", "支", "12.50", "0.00", "0.00", "", "", "黑色"}));
    QCOMPARE(f.sp->RowProductId(1), QStringLiteral("P7"));
    QCOMPARE((QPoint(f.g->Col(), f.g->Row())), QPoint(f.sp->ColOf(kSl), 1));

    // the hook sees the preset price of its row and has the last word
    QStringList seen;
    // The hook runs after the preset price is in the cell and receives the row; its return value
    // replaces that price.
    f.sp->GetLastJiaGe = [&](int row) {
        seen << QString::number(row) + u' ' + f.sp->Cell(kDj, row);
        return TFixed::FromRaw(73456);
    };
    f.sp->FillFromProduct(2, product, spzd, QStringLiteral("jj"));
    // With "jj" the preset price is the product's 8, shown as 8.00 to the hook.
    QCOMPARE(seen, QStringList{"2 8.00"});
    QCOMPARE(f.sp->Cell(kDj, 2), QStringLiteral("7.35"));

    // typing in the name forgets the product
    f.g->FocusCell(1, 2);
    f.g->ShowEditor();
    QVERIFY(f.g->InplaceEditor());
    QTest::keyClicks(f.g->InplaceEditor(), "x");
    QCOMPARE(f.sp->Cell(kSpmc, 2), QStringLiteral("x"));
    // Typing in row 2's name clears only that row's product id; row 1 keeps P7.
    QVERIFY(f.sp->RowProductId(2).isEmpty());
    QCOMPARE(f.sp->RowProductId(1), QStringLiteral("P7"));
}

// A grid that outlives its helper (a closing window's grid may go last) answers for itself.
void TstSangPinGrid::gridOutlivesItsHelper()
{
    TFixture f;
    f.w.show();
    // The helper is destroyed while the grid lives on; Enter then opens the grid's own editor
    // instead of going through the helper.
    f.sp.reset();
    QVERIFY(f.g->FocusCell(2, 2));
    QTest::keyClick(f.g, Qt::Key_Return);   // the grid's own Enter: the editor
    QVERIFY(f.g->EditorMode());
}

void TstSangPinGrid::checkQuantityAndRows_data()
{
    QTest::addColumn<bool>("stockTake");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero") << false << "0.00" << "第3行商品数量不能为0!";
    QTest::newRow("empty") << false << "" << "第3行商品数量不能为0!";
    QTest::newRow("no number") << false << "abc" << "第3行商品数量不能为0!";
    QTest::newRow("stock-take") << true << "0" << "第3行商品损溢数量为0，不需要加入盘点!";
    QTest::newRow("no rows") << false << "-" << "至少有一个商品条目！";
}

void TstSangPinGrid::checkQuantityAndRows()
{
    QFETCH(bool, stockTake);
    QFETCH(QString, qty);
    QFETCH(QString, message);
    TFixture f(stockTake);
    TDialogRecorder rec;
    if (qty != u"-") {
        f.Row(3, "钢笔|A1|支");
        // Zero, empty and letters all count as quantity 0 in row 3, so they give the same message.
        f.sp->SetCell(f.sp->Options().QtyCaption, 3, qty);
    }
    // Row 1 has a quantity but no name, so it is not a product line, and with "-" no line remains.
    f.sp->SetCell(f.sp->Options().QtyCaption, 1, "5");   // no product: not counted
    QStringList ids{"old"};
    QVERIFY(!f.sp->JianCaSangPin(ids));
    QCOMPARE(rec.Texts(), QStringList{message});
    // The id list is cleared when the check fails, so the old entry does not survive.
    QVERIFY(ids.isEmpty());
}

void TstSangPinGrid::checkAddsMissingProduct()
{
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw) values ('P1', '钢笔', 'A1', '支')"));
    // The new product's id is the clock's date and time down to the second followed by 001, giving
    // 20260305140709001; the 123 milliseconds do not appear.
    TClock::Set(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 123)));
    TFixture f;
    // The handle comes back as CtrlFormHandle in the record-added command checked below.
    f.sp->FormHandle = 77;
    TDialogRecorder rec;
    rec.YesNoAnswers = {true};
    // Row 1's unit differs from P1's stored unit; it is reported and corrected, and P1's id is
    // kept.
    f.Row(1, "钢笔|A1|盒|2|1");   // wrong unit
    f.Row(3, "新品|X'1|个|1|2");
    QStringList ids;
    QVERIFY(f.sp->JianCaSangPin(ids));
    const QString newId = QStringLiteral("20260305140709001");
    QCOMPARE(ids, (QStringList{"P1", newId}));
    QCOMPARE(rec.Texts(), (QStringList{"商品：\r\n钢笔/A1\r\n计量单位错误，将自动使用正确的计量单位！",
                                       "商品：\r\n新品/X'1\r\n在商品资料中不存在，要增加该商品吗？"}));
    QCOMPARE(fZt->Rows("select spmc, xhgg, dw from spzl where id = '" + newId + "'"),
             (QList<QVariantList>{{"新品", "X'1", "个"}}));
    QCOMPARE(f.sp->RowProductId(3), newId);
    // the other windows hear of the new product
    bool heard = false;
    for (int i = 0; i < Dm1->CmdList().CmdCount(); ++i) {
        const TCommandInfo cmd = TCommandList::CmdInfoFromOle(Dm1->CmdList().ToOlle(i));
        if (cmd.Par1 != QStringLiteral("spzl")) continue;
        heard = true;
        QCOMPARE(cmd.MessageID, int(kCmdRecordAdded));
        QCOMPARE(cmd.CtrlFormHandle, 77);
    }
    QVERIFY(heard);
    // The queued commands are delivered before the test ends.
    DeliverNotifications();
}

void TstSangPinGrid::checkNoAddsNothing()
{
    TFixture f;
    TDialogRecorder rec;
    // The second product is refused, so neither is added, though the first was accepted; both
    // questions are still asked.
    rec.YesNoAnswers = {true, false};
    f.Row(1, "新品|X1|个|1|2");
    f.Row(2, "新品|X2|个|1|2");
    QStringList ids;
    QVERIFY(!f.sp->JianCaSangPin(ids));
    QCOMPARE(rec.Shown.size(), 2);
    QCOMPARE(SpCount(), 0);
    QVERIFY(ids.isEmpty());
}

void TstSangPinGrid::checkAmbiguousProduct_data()
{
    QTest::addColumn<QString>("rowId");
    QTest::addColumn<bool>("ok");
    QTest::newRow("typed by hand") << "" << false;
    QTest::newRow("chosen product") << "P2" << true;
    QTest::newRow("another product") << "P9" << false;
}

void TstSangPinGrid::checkAmbiguousProduct()
{
    QFETCH(QString, rowId);
    QFETCH(bool, ok);
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw) values ('P1', '钢笔', 'A1', '支')"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw) values ('P2', '钢笔', 'A1', '支')"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw) values ('P9', '钢笔', 'B2', '支')"));
    TFixture f;
    TDialogRecorder rec;
    f.Row(2, "钢笔|A1|支|1|1");
    f.sp->SetRowProductId(2, rowId);
    QStringList ids;
    QCOMPARE(f.sp->JianCaSangPin(ids), ok);
    // A row whose name and spec match two products passes only with a chosen id among them: an
    // empty id fails, and so does P9, whose spec B2 differs.
    QCOMPARE(ids, ok ? QStringList{rowId} : QStringList());
    QCOMPARE(rec.Texts(), ok ? QStringList()
                             : QStringList{"商品：\r\n钢笔/A1\r\n在商品资料中有多条同名同规格的记录，请用“...”按钮选择。"});
    // The check adds no product in any case.
    QCOMPARE(SpCount(), 3);
}

void TstSangPinGrid::tooLargeNumbers_data()
{
    QTest::addColumn<bool>("stockTake");
    QTest::addColumn<int>("slxsw");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("cells");   // price, quantity, amount of row 1 after entry
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");       // caption of the cell named, empty: none
    // Quantity 10^15 stays as typed, no amount comes from it, and the total is 0.00.
    QTest::newRow("quantity of 10^15") << false << 2 << "2" << "1000000000000000" << 1
                                       << QStringList{"2.00", "1000000000000000", ""} << "0.00" << "第1行数量太大!"
                                       << "数量";
    // With 0 quantity decimals, this value goes out of range only once rounded to whole units, and
    // it is kept as typed too.
    QTest::newRow("quantity beyond once rounded") << false << 0 << "2" << "922337203685477.5" << 1
                                                  << QStringList{"2.00", "922337203685477.5", ""} << "0.00"
                                                  << "第1行数量太大!" << "数量";
    QTest::newRow("price beyond the range") << false << 2 << "-1000000000000000" << "1" << 1
                                            << QStringList{"-1000000000000000", "1.00", ""} << "0.00"
                                            << "第1行单价太大!" << "单价";
    // 900000000000000 × 2 is out of range, so the amount stays empty.
    QTest::newRow("amount beyond the range") << false << 2 << "900000000000000" << "2" << 1
                                             << QStringList{"900000000000000.00", "2.00", ""} << "0.00"
                                             << "第1行金额太大!" << "金额";
    // Two rows of 500000000000000 each fit, but their sum does not, so the total is empty and the
    // message names no row or cell.
    QTest::newRow("total beyond the range") << false << 2 << "500000000000000" << "1" << 2
                                            << QStringList{"500000000000000.00", "1.00", "500000000000000.00"} << ""
                                            << "单据金额太大!" << "";
    QTest::newRow("stock-take quantity") << true << 2 << "" << "-1000000000000000" << 1
                                         << QStringList{"", "-1000000000000000", ""} << "0.00" << "第1行损溢数量太大!"
                                         << "损溢数量";
}

// A number beyond the money type's range is neither 0 nor a failure of the program: entry keeps
// it as typed (no amount from it), and the check before saving names it at its cell.
void TstSangPinGrid::tooLargeNumbers()
{
    QFETCH(bool, stockTake);
    QFETCH(int, slxsw);
    QFETCH(QString, price);
    QFETCH(QString, qty);
    QFETCH(int, rows);
    QFETCH(QStringList, cells);
    QFETCH(QString, total);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TDecimals dec(2, slxsw, 2);
    TFixture f(stockTake);
    TDialogRecorder rec;
    const QString qtyCaption = f.sp->Options().QtyCaption;
    for (int r = 1; r <= rows; ++r) {
        f.Row(r, "钢笔|A1|支|" + price);
        f.sp->SetCell(qtyCaption, r, qty);
        f.Recompute(r);
    }
    // Moving to the row below the last filled one leaves that row as the operator would.
    f.g->FocusCell(1, rows + 1);   // leaves the last row as the operator would
    QCOMPARE((QStringList{f.sp->Cell(kDj, 1), f.sp->Cell(qtyCaption, 1), f.sp->Cell(kJe, 1)}), cells);
    QCOMPARE(f.sp->ZongJinE(), total);
    // No dialog appears during entry; out-of-range values are reported only by the check before
    // saving.
    QVERIFY2(rec.Shown.isEmpty(), qPrintable(rec.LastText()));
    QStringList ids{"old"};
    QVERIFY(!f.sp->JianCaSangPin(ids));
    QCOMPARE(rec.Texts(), QStringList{message});
    // The check moves the cursor to the cell it names, in row 1.
    if (!focus.isEmpty()) QCOMPARE((QPoint(f.g->Col(), f.g->Row())), QPoint(f.sp->ColOf(focus), 1));
}

QTEST_MAIN(TstSangPinGrid)
#include "tst_sangpingrid.moc"
