// The purchase and sales voucher windows end to end on a fresh account set: entering, saving and
// auditing with the posting engine's effects, the checks in their order, modifying, and the
// start page's buttons.
#include "Child.h"
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "TestAccountSet.h"
#include "VoucherDesk.h"
#include "VoucherWindow.h"

#include "admin/TuXinCuangKou.h"
#include "app/ZuCuangKou.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/QuanXian.h"
#include "core/Clock.h"
#include "core/Fixed.h"
#include "core/SqlText.h"
#include "data/HintIndexes.h"
#include "data/SuJuMuKuai.h"
#include "grid/MyStringGrid2.h"
#include "ui/FormRegistry.h"
#include "ui/XianShiFangShi.h"
#include "vouchers/GouXiaoDanJuXinXiBase.h"
#include "vouchers/SangPinGrid.h"
#include "vouchers/ShiShiTiShi.h"

#include "data/ClientDataSet.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QtTest>

namespace {

// Parses a decimal literal into a TFixed so expected money and quantity values compare directly
// with TFixed columns read back from the account set, as in Fx("51.05").
TFixed Fx(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

// One product row typed into the grid.
struct TLine {
    // The five cell texts in the order TypeLine writes them; an empty QString leaves that cell
    // blank, as for P3, which has no xhgg.
    QString spmc, xhgg, dw, dj, sl;
};

void TypeLine(TFrmGouXiaoDanJuXinXiBase& w, int row, const TLine& l)
{
    TSangPinGrid& g = *Child<TSangPinGrid>(&w, "SpGrid");
    g.SetCell(TSangPinGrid::kSpmc, row, l.spmc);
    g.SetCell(TSangPinGrid::kXhgg, row, l.xhgg);
    g.SetCell(TSangPinGrid::kDw, row, l.dw);
    g.SetCell(TSangPinGrid::kDj, row, l.dj);
    // The quantity column is addressed by its caption rather than a column constant; the reads of
    // quantity elsewhere in these tests use the same caption.
    g.SetCell(QStringLiteral("数量"), row, l.sl);
    // The row is focused before JiSuanJinE runs; every line typed in these tests goes through this
    // order.
    Child<TMyStringGrid2>(&w, "StrGrd1")->FocusCell(1, row);
    g.JiSuanJinE();
}

} // namespace

// Each slot starts on a fresh account set made in init. Open drives one voucher window through
// PlayDanJu, and database checks follow once the window has closed.
class TstGouXiaoDanJu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void salesVoucherSavedAndAudited();
    void checksInOrder_data();
    void checksInOrder();
    void modifyKeepsTwoOfThreeLines();
    void startPageOpensNewVouchers();
    void hintsFollowTyping();
    void negativeQuantityAsks_data();
    void negativeQuantityAsks();
    void enterFollowsTheScreen();
    void carrierAddedAsLogisticsCompany();
    void storedCostShownWithTheRight_data();
    void storedCostShownWithTheRight();
    void scanning_data();
    void scanning();
    void scanningUnknownCode();

private:
    // Opens a window of `cls` in `mode` and runs `play` once it has loaded.
    void Open(const QString& cls, int mode, const std::function<void(TFrmGouXiaoDanJuXinXiBase&)>& play,
              const QString& lsh = QString());

    // Rebuilt for every test function and every data row, so vouchers saved in one never show in
    // another.
    std::unique_ptr<TTestAccountSet> fZt;
    // Collects every message and question the windows show: Texts gives them in order, Shown gives
    // the details, and YesNoAnswers holds the answers preset for questions.
    std::unique_ptr<TDialogRecorder> fRec;
};

void TstGouXiaoDanJu::init()
{
    // A fixed clock keeps the voucher dates the same on every run.
    TClock::Set(QDateTime(QDate(2012, 4, 28), QTime(9, 0)));
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    // Stops here if the account set could not be made, since every later Exec depends on it.
    QVERIFY(fZt->IsValid());
    // P1 alone gets the short code 'kl', which the hint test types. sj is the value later expected
    // as the preset selling price (3.00 for P1), and kcs is the stock that sales reduce.
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs, jm) values ('P1', '可乐', '500ml', '瓶', 2, 3, 100, 'kl')"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values ('P2', '雪碧', '1L', '瓶', 4, 6, 50)"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values ('P3', '芬达', '', '瓶', 1, 2, 10)"));
    // Customer C1 (iskh = 1) has a quote in its name, doubled inside the SQL literal, so every
    // save also exercises quoting. Its short code 'lwsd' lets typing 'lw' find it.
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh, jm) values ('C1', '老王''s店', 1, 'lwsd')"));
    // Forms are registered after the account set exists; cleanup clears the registry again.
    RegisterProgramForms();
}

// Undoes the global changes tests make: the modal hook many of them set, the choosers one of them
// registers, then the account set, the recorder and the fixed clock.
void TstGouXiaoDanJu::cleanup()
{
    TFrmBase::ModalHook = nullptr;
    FormRegistry::Clear();
    fZt.reset();
    fRec.reset();
    TClock::Reset();
}

namespace {

// The lines of the voucher's grid: "name×quantity" for each row with a product.
QStringList ScannedLines(TFrmGouXiaoDanJuXinXiBase& w)
{
    // Row 0 is the header, so the loop starts at row 1 and skips rows with an empty name cell.
    // Quantities come out as the grid shows them, e.g. "可乐×2.00".
    auto* sp = Child<TSangPinGrid>(&w, "SpGrid");
    QStringList lines;
    for (int r = 1; r < sp->Grid()->RowCount(); ++r)
        if (!sp->Cell(TSangPinGrid::kSpmc, r).isEmpty())
            lines << sp->Cell(TSangPinGrid::kSpmc, r) + u'×' + sp->Cell(QStringLiteral("数量"), r);
    return lines;
}

} // namespace

// Casting to the shared voucher base lets one play function serve all four voucher classes. lsh
// names the saved voucher to load for modifying or viewing and stays empty when adding.
void TstGouXiaoDanJu::Open(const QString& cls, int mode, const std::function<void(TFrmGouXiaoDanJuXinXiBase&)>& play,
                           const QString& lsh)
{
    QVERIFY(PlayDanJu(cls, mode, lsh, [&](TFrmBase& f) { play(dynamic_cast<TFrmGouXiaoDanJuXinXiBase&>(f)); }));
}

void TstGouXiaoDanJu::salesVoucherSavedAndAudited()
{
    QString first, next;
    // Mode 2 opens the window for adding, as the title suffix checked next shows.
    Open(QStringLiteral("TFrmXiaoSouDanXinXi"), 2, [&](TFrmGouXiaoDanJuXinXiBase& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("销售出库单信息 @ 添加"));
        QCOMPARE(Child<QLineEdit>(&w, "EdtJinSouRen")->text(), QStringLiteral("默认员工"));
        QCOMPARE(Child<QLineEdit>(&w, "EdtDanJuJinE")->text(),
                 QStringLiteral("0.00"));   // the amount decimals from the start
        // The number is filled in on open. After saving it must differ, which is compared once the
        // window has closed.
        first = Child<QLineEdit>(&w, "EdtDjbh")->text();
        QVERIFY(!first.isEmpty());
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("老王's店"));
        Child<QLineEdit>(&w, "EdtBeiZu")->setText(QStringLiteral("O'Neil's"));
        // Row amounts: 3.5 × 4 = 14.00 and 12.3456 × 3. The price is saved as 12.35, and 12.35 × 3
        // = 37.05, so the total is 14.00 + 37.05 = 51.05.
        TypeLine(w, 1, {QStringLiteral("可乐"), QStringLiteral("500ml"), QStringLiteral("瓶"), QStringLiteral("3.5"),
                        QStringLiteral("4")});
        TypeLine(w, 2, {QStringLiteral("雪碧"), QStringLiteral("1L"), QStringLiteral("瓶"), QStringLiteral("12.3456"),
                        QStringLiteral("3")});
        QCOMPARE(Child<QLineEdit>(&w, "EdtDanJuJinE")->text(), QStringLiteral("51.05"));   // 14.00 + 37.05
        // btn3 saves while the window stays open; it must come back cleared and renumbered, with
        // the handler still at its default.
        Child<QPushButton>(&w, "btn3")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
        // open, cleared, with the next number
        next = Child<QLineEdit>(&w, "EdtDjbh")->text();
        QVERIFY(Child<QLineEdit>(&w, "EdtWangLaiDanWei")->text().isEmpty());
        QVERIFY(Child<TSangPinGrid>(&w, "SpGrid")->Cell(TSangPinGrid::kSpmc, 1).isEmpty());
        QCOMPARE(Child<QLineEdit>(&w, "EdtDanJuJinE")->text(), QStringLiteral("0.00"));
        QCOMPARE(Child<QLineEdit>(&w, "EdtJinSouRen")->text(), QStringLiteral("默认员工"));
    });
    QVERIFY(next != first && !next.isEmpty());

    // djlx is expected to be 4 here, while a sales return stores 5. ysh is expected to be 1
    // straight after the save, and the stock and receivable below have already moved.
    const QList<QVariantList> main = fZt->Rows("select djbh, djlx, ysh, djje, wldwid, bz, lsh from xsdzb");
    QCOMPARE(main.size(), 1);
    QCOMPARE(main[0][0].toString(), first);
    QCOMPARE(main[0][1].toInt(), 4);
    QCOMPARE(main[0][2].toInt(), 1);
    QCOMPARE(main[0][3].value<TFixed>(), Fx("51.05"));
    QCOMPARE(main[0][4].toString(), QStringLiteral("C1"));
    QCOMPARE(main[0][5].toString(), QStringLiteral("O'Neil's"));
    const QString lsh = main[0][6].toString();
    const QList<QVariantList> lines = fZt->Rows("select xh, spid, dj, sl, je from xsdcb order by xh");
    QCOMPARE(lines.size(), 2);
    // Only the second line is compared whole: xh is its 1-based position, and dj, sl and je come
    // back as TFixed, with the price rounded to 12.35.
    QCOMPARE(lines[1], (QVariantList{qint64(2), QStringLiteral("P2"), QVariant::fromValue(Fx("12.35")),
                                     QVariant::fromValue(Fx("3")), QVariant::fromValue(Fx("37.05"))}));
    // the posting engine's effects: stock, stock record, receivable
    QCOMPARE(fZt->Scalar("select kcs from spzl where id = 'P1'").value<TFixed>(), Fx("96"));
    // Stock falls by the quantities sold: 50 − 3 = 47 here, just as P1 goes from 100 − 4 to 96.
    QCOMPARE(fZt->Scalar("select kcs from spzl where id = 'P2'").value<TFixed>(), Fx("47"));
    // There is one stock record per voucher line, found through the voucher's lsh rather than its
    // number.
    QCOMPARE(fZt->Scalar(QStringLiteral("select count(*) from spcrkjl where djlsh = ") + QuotedStr(lsh)).toInt(), 2);
    // The customer's ysye is expected to equal the voucher total, 51.05.
    QCOMPARE(fZt->Scalar("select ysye from wldwzl where id = 'C1'").value<TFixed>(), Fx("51.05"));
}

// Each row fills every field checked before the failing one, so the single message shown proves
// the order: handler, partner, carrier when logistics is ticked, a zero quantity, and at least one
// product line.
void TstGouXiaoDanJu::checksInOrder_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<bool>("logistics");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("text");
    QTest::newRow("handler") << "" << "" << false << 0 << "经手人不能为空！";
    QTest::newRow("partner") << "默认员工" << "" << false << 0 << "往来单位不能为空！";
    QTest::newRow("carrier") << "默认员工" << "老王's店" << true << 0 << "使用物流信息为勾选状态，则承运单位一栏不能为空！";
    // Row 1 gets quantity 1 and row 2 quantity 0, so row 1 passes and the zero check names row 2.
    QTest::newRow("zero quantity on row 2") << "默认员工" << "老王's店" << false << 2 << "第2行商品数量不能为0!";
    // With the header filled and no lines typed, only the empty-grid check is left.
    QTest::newRow("no products") << "默认员工" << "老王's店" << false << 0 << "至少有一个商品条目！";
}

void TstGouXiaoDanJu::checksInOrder()
{
    QFETCH(QString, handler);
    QFETCH(QString, partner);
    QFETCH(bool, logistics);
    QFETCH(int, lines);
    QFETCH(QString, text);
    Open(QStringLiteral("TFrmCaiGouRuKuDanXinXi"), 2, [&](TFrmGouXiaoDanJuXinXiBase& w) {
        Child<QLineEdit>(&w, "EdtJinSouRen")->setText(handler);
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(partner);
        Child<QCheckBox>(&w, "ChkWuLiuXinXi")->setChecked(logistics);
        if (lines >= 1)
            TypeLine(w, 1, {QStringLiteral("可乐"), QStringLiteral("500ml"), QStringLiteral("瓶"), "2", "1"});
        if (lines >= 2)
            TypeLine(w, 2, {QStringLiteral("雪碧"), QStringLiteral("1L"), QStringLiteral("瓶"), "4", "0"});
        // The messages are joined with "|", so any second message would break the comparison.
        Child<QPushButton>(&w, "btn1")->click();
        QCOMPARE(fRec->Texts().join("|"), text);
        QCOMPARE(Child<QLineEdit>(&w, "EdtWangLaiDanWei")->text(), partner);   // input stays
    });
    // No failing check lets a purchase voucher reach cgdzb.
    QCOMPARE(fZt->Scalar("select count(*) from cgdzb").toInt(), 0);
}

// Saves a return with three lines, reopens it for modifying, deletes the middle line and saves
// again. The remaining lines are renumbered 1 and 2, and the total drops from 3 + 6 + 2 = 11 to 5.
void TstGouXiaoDanJu::modifyKeepsTwoOfThreeLines()
{
    QString lsh;
    Open(QStringLiteral("TFrmXiaoSouTuiHuoDanXinXi"), 2, [&](TFrmGouXiaoDanJuXinXiBase& w) {
        // Unticked, so after saving the window still holds this voucher and fLSH can be read from
        // it.
        Child<QCheckBox>(&w, "chkAfterSaveAdd")->setChecked(false);
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("老王's店"));
        TypeLine(w, 1, {QStringLiteral("可乐"), QStringLiteral("500ml"), QStringLiteral("瓶"), "3", "1"});
        TypeLine(w, 2, {QStringLiteral("雪碧"), QStringLiteral("1L"), QStringLiteral("瓶"), "6", "1"});
        TypeLine(w, 3, {QStringLiteral("芬达"), QString(), QStringLiteral("瓶"), "2", "1"});
        Child<QPushButton>(&w, "btn1")->click();
        lsh = w.fLSH;
    });
    QCOMPARE(fZt->Scalar("select count(*) from xsdcb").toInt(), 3);
    // A sales return is saved in the same tables as a sale and told apart by djlx 5.
    QCOMPARE(fZt->Scalar("select djlx from xsdzb").toInt(), 5);
    // Cleared so that only the message from the modify save is compared.
    fRec->Clear();
    // Mode 4 modifies; the lsh read in the first window picks the voucher.
    Open(QStringLiteral("TFrmXiaoSouTuiHuoDanXinXi"), 4, [&](TFrmGouXiaoDanJuXinXiBase& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("销售退货单信息 @ 修改"));
        QCOMPARE(Child<TSangPinGrid>(&w, "SpGrid")->Cell(TSangPinGrid::kSpmc, 2), QStringLiteral("雪碧"));
        QCOMPARE(Child<QLineEdit>(&w, "EdtWangLaiDanWei")->text(), QStringLiteral("老王's店"));
        // Row 2 is focused so the deletion that follows acts on it; after saving, P2 must be gone.
        Child<TMyStringGrid2>(&w, "StrGrd1")->FocusCell(1, 2);
        Child<TSangPinGrid>(&w, "SpGrid")->ShanChuDangQianHang();
        Child<QLineEdit>(&w, "EdtBeiZu")->setText(QStringLiteral("老王's店退回"));
        Child<QPushButton>(&w, "btn1")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
    }, lsh);
    const QList<QVariantList> lines = fZt->Rows("select xh, spid from xsdcb order by xh");
    // xh runs from 1 again with no gap, and P3 moves up to 2.
    QCOMPARE(lines, (QList<QVariantList>{{qint64(1), QStringLiteral("P1")}, {qint64(2), QStringLiteral("P3")}}));
    QCOMPARE(fZt->Scalar("select djje from xsdzb").value<TFixed>(), Fx("5"));
    QCOMPARE(fZt->Scalar("select bz from xsdzb").toString(), QStringLiteral("老王's店退回"));
}

// Each start page button must open its voucher window for adding; the modal hook catches the
// window and records its title.
void TstGouXiaoDanJu::startPageOpensNewVouchers()
{
    TFrmTuXinCanDan page;
    page.ChuShiZhi();
    // Button object names paired with the title the window each one opens must have.
    const struct {
        const char* button;
        const char* title;
    } cases[] = {{"btn12", "销售出库单信息 @ 添加"}, {"btn23", "销售退货单信息 @ 添加"},
                 {"btn20", "采购入库单信息 @ 添加"}, {"btn29", "采购退货单信息 @ 添加"}};
    for (const auto& c : cases) {
        QAbstractButton* b = page.Button(QString::fromLatin1(c.button));
        // The button name is the failure message, so a failure says which button.
        QVERIFY2(b && b->isEnabled(), c.button);
        QString title;
        TFrmBase::ModalHook = [&](TFrmBase& f) { title = f.windowTitle(); };
        b->click();
        QCOMPARE(title, QString::fromUtf8(c.title));
    }
    // without the add right the window does not open
    CurUser.QuanXian[16 - 1] = u'0';
    // With right 16 cleared (a 1-based position in the QuanXian string), the click must open
    // nothing and report the missing right by its name from QuanXianMin.
    QString opened;
    TFrmBase::ModalHook = [&](TFrmBase& f) { opened = f.windowTitle(); };
    page.Button(QStringLiteral("btn12"))->click();
    QVERIFY(opened.isEmpty());
    QCOMPARE(fRec->LastText(), QStringLiteral("当前用户没有“") + QuanXianMin().value(16) + QStringLiteral("”权限！"));
    // Restored so the tab check below can open the voucher.
    CurUser.QuanXian[16 - 1] = u'1';

    // "标签窗口" chosen last time: the voucher opens as a tab of the main window
    QVERIFY(XieIniBool(QStringLiteral("IsShowModal"), QStringLiteral("XsdXxSname"), false, ZtInfo.IniFile));
    // With the IsShowModal setting for XsdXxSname written as false, the voucher opens as a tab of
    // this main window and not through the modal hook.
    TFrmZuCuangKou main(false);
    main.show();
    QString message;   // a new main window starts logged out
    // The login failure text is printed if login fails.
    QVERIFY2(fZt->Dm().dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), message), qPrintable(message));
    page.Button(QStringLiteral("btn12"))->click();
    // The tab and its voucher number are polled with QTRY after the click.
    QTRY_COMPARE(main.ChildForms().size(), 1);
    auto* tab = dynamic_cast<TFrmGouXiaoDanJuXinXiBase*>(main.ChildForms().first());
    QVERIFY(tab);
    QTRY_VERIFY(!Child<QLineEdit>(tab, "EdtDjbh")->text().isEmpty());
    QCOMPARE(tab->windowTitle(), QStringLiteral("销售出库单信息 @ 添加"));
    // RBtnBqck reflects the tab choice read from the ini file.
    QVERIFY(Child<QRadioButton>(tab, "RBtnBqck")->isChecked());
    // The tab keeps the start page as the form that opened it.
    QCOMPARE(tab->CmdFormHwnd, page.Handle());
    // Closing the tab must remove it from the main window's child forms.
    tab->Close();
    QTRY_COMPARE(main.ChildForms().size(), 0);
}

// Typing in the partner edit and in a product cell offers the matching records; Enter takes one;
// Up and Down move in the hint and never in the grid.
void TstGouXiaoDanJu::hintsFollowTyping()
{
    // Real-time hints are turned on with ShiShiTiShiHs at 10. Employee E9's short code 'zxh' makes
    // typing 'zx' match exactly one employee.
    XtszInfo.QiYonShiShiTiShi = true;
    XtszInfo.ShiShiTiShiHs = 10;
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm, jm) values ('E9', '张小红', 'zxh')"));
    Open(QStringLiteral("TFrmXiaoSouDanXinXi"), 2, [&](TFrmGouXiaoDanJuXinXiBase& w) {
        // The window is shown and made active because the hints react to focus and key events,
        // which need an active window.
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* jsr = Child<QLineEdit>(&w, "EdtJinSouRen");
        auto* wldw = Child<QLineEdit>(&w, "EdtWangLaiDanWei");
        auto* grid = Child<TMyStringGrid2>(&w, "StrGrd1");
        auto* sp = Child<TSangPinGrid>(&w, "SpGrid");
        auto* jsrTs = Child<TFrmYuanGonShiShiTiShi>(&w, "JsrSsTs");
        auto* wldwTs = Child<TFrmWangLaiDanWeiShiShiTiShi>(&w, "WldwSsTs");
        auto* spTs = Child<TFrmSangPinShiShiTiShi>(&w, "SpSsTs");
        QVERIFY(wldwTs && spTs && jsrTs);

        // the handler the same way, by the short code, with its id
        jsr->setFocus();
        jsr->clear();
        QTest::keyClicks(jsr, "zx");
        QTRY_VERIFY(jsrTs->isVisible());
        QTRY_COMPARE(jsrTs->Cds1->RecordCount(), 1);
        // The hint must sit at or below the edit's bottom edge in window coordinates, so it never
        // covers the text being typed.
        QVERIFY(jsrTs->y() >= jsr->mapTo(&w, QPoint(0, jsr->height())).y());
        // Enter takes the only record: the name goes into the edit, the id into EdtJinSouRenID,
        // the hint closes and focus leaves the edit.
        QTest::keyClick(jsr, Qt::Key_Return);
        QCOMPARE(jsr->text(), QStringLiteral("张小红"));
        QCOMPARE(Child<QLineEdit>(&w, "EdtJinSouRenID")->text(), QStringLiteral("E9"));
        QVERIFY(!jsrTs->isVisible());
        QVERIFY(QApplication::focusWidget() != jsr);
        // Esc closes the handler's hint too, and leaves the window and the text
        jsr->setFocus();
        jsr->clear();
        QTest::keyClicks(jsr, "zx");
        QTRY_VERIFY(jsrTs->isVisible());
        // Esc closes only the hint: the partial text "zx" stays and the window remains open.
        QTest::keyClick(jsr, Qt::Key_Escape);
        QVERIFY(!jsrTs->isVisible());
        QCOMPARE(jsr->text(), QStringLiteral("zx"));
        QVERIFY(w.isVisible());

        wldw->setFocus();
        // 'lw' matches C1's short code 'lwsd'.
        QTest::keyClicks(wldw, "lw");   // by the short code
        QTRY_VERIFY(wldwTs->isVisible());
        QTRY_COMPARE(wldwTs->Cds1->RecordCount(), 1);
        QVERIFY(wldwTs->y() >= wldw->mapTo(&w, QPoint(0, wldw->height())).y());
        QTest::keyClick(wldw, Qt::Key_Return);
        QCOMPARE(wldw->text(), QStringLiteral("老王's店"));
        QVERIFY(!wldwTs->isVisible());
        QVERIFY(QApplication::focusWidget() != wldw);

        const int spmc = sp->ColOf(TSangPinGrid::kSpmc);
        // 'kl' is typed into the name cell through the grid's editor and matches P1 only.
        QVERIFY(TypeInCell(grid, spmc, 1, "kl"));
        QTRY_VERIFY(spTs->isVisible());
        QTRY_COMPARE(spTs->Cds1->RecordCount(), 1);
        // Enter in the editor takes P1 and fills the name, model and price cells of row 1.
        QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
        QCOMPARE(sp->Cell(TSangPinGrid::kSpmc, 1), QStringLiteral("可乐"));
        QCOMPARE(sp->Cell(TSangPinGrid::kXhgg, 1), QStringLiteral("500ml"));
        QCOMPARE(sp->Cell(TSangPinGrid::kDj, 1),
                 QStringLiteral("3.00"));   // preset selling price
        QVERIFY(!spTs->isVisible());

        // Down on row 2 stays on row 2
        QVERIFY(grid->FocusCell(spmc, 2));
        grid->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);   // where a key arrives
        QCOMPARE(grid->Row(), 2);

        // Esc closes the hint and nothing else: the text typed stays
        grid->ShowEditor();
        grid->InplaceEditor()->setFocus();
        QTest::keyClicks(grid->InplaceEditor(), "xb");
        QTRY_VERIFY(spTs->isVisible());
        QTest::keyClick(grid->InplaceEditor(), Qt::Key_Escape);
        QVERIFY(!spTs->isVisible());
        QCOMPARE(sp->Cell(TSangPinGrid::kSpmc, 2), QStringLiteral("xb"));
        QCOMPARE(sp->Cell(TSangPinGrid::kSpmc, 1), QStringLiteral("可乐"));
        QVERIFY(w.isVisible());
        w.hide();
    });
}

// Each row pairs a voucher class with the table it saves into and the answer given to the
// question.
void TstGouXiaoDanJu::negativeQuantityAsks_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("answer");
    QTest::newRow("sales, No") << "TFrmXiaoSouDanXinXi" << "xsdzb" << false;
    QTest::newRow("sales, Yes") << "TFrmXiaoSouDanXinXi" << "xsdzb" << true;
    QTest::newRow("sales return, Yes") << "TFrmXiaoSouTuiHuoDanXinXi" << "xsdzb" << true;
    QTest::newRow("purchase, No") << "TFrmCaiGouRuKuDanXinXi" << "cgdzb" << false;
    QTest::newRow("purchase return, Yes") << "TFrmCaiGouTuiHuoDanXinXi" << "cgdzb" << true;
}

// A negative quantity is still accepted, but only after one question naming its first row.
void TstGouXiaoDanJu::negativeQuantityAsks()
{
    QFETCH(QString, cls);
    QFETCH(QString, table);
    QFETCH(bool, answer);
    Open(cls, 2, [&](TFrmGouXiaoDanJuXinXiBase& w) {
        Child<QCheckBox>(&w, "chkAfterSaveAdd")->setChecked(false);
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("老王's店"));
        // The amounts are 3 × 2 = 6, 6 × (−5) = −30 and 2 × (−1) = −2, so −26 is saved on Yes. Row
        // 2 is the first negative line, so the question names it, and row 3 adds no second
        // question.
        TypeLine(w, 1, {QStringLiteral("可乐"), QStringLiteral("500ml"), QStringLiteral("瓶"), "3", "2"});
        TypeLine(w, 2, {QStringLiteral("雪碧"), QStringLiteral("1L"), QStringLiteral("瓶"), "6", "-5"});
        TypeLine(w, 3, {QStringLiteral("芬达"), QString(), QStringLiteral("瓶"), "2", "-1"});
        // A negative quantity gives a negative amount, shown with two decimals.
        QCOMPARE(Child<TSangPinGrid>(&w, "SpGrid")->Cell(TSangPinGrid::kJe, 2), QStringLiteral("-30.00"));
        // The single answer goes to the one question expected.
        fRec->YesNoAnswers = {answer};
        Child<QPushButton>(&w, "btn1")->click();
        const QString question = QStringLiteral("第2行数量为负数，确定要保存吗？如为退货，请使用退货单。");
        const QStringList texts = answer ? QStringList{question, QStringLiteral("保存成功！")} : QStringList{question};
        QCOMPARE(fRec->Texts(), texts);
        // The question defaults to No.
        QVERIFY(fRec->Shown.first().DefaultNo);
        if (!answer)
            QCOMPARE(Child<TSangPinGrid>(&w, "SpGrid")->Cell(QStringLiteral("数量"), 2),
                     QStringLiteral("-5.00"));   // input kept
    });
    // On Yes there is one voucher in the class's own table; on No there is none.
    QCOMPARE(fZt->Scalar(QStringLiteral("select count(*) from ") + table).toInt(), answer ? 1 : 0);
    if (answer) QCOMPARE(fZt->Scalar(QStringLiteral("select djje from ") + table).value<TFixed>(), Fx("-26"));
}

// Enter walks the header as it stands on screen and opens no chooser on an empty edit or an empty
// product cell; past the grid's last cell it adds a row.
void TstGouXiaoDanJu::enterFollowsTheScreen()
{
    Open(QStringLiteral("TFrmXiaoSouDanXinXi"), 2, [&](TFrmGouXiaoDanJuXinXiBase& w) {
        QStringList choosers;
        // The hook records any modal form opened, and the three choosers are replaced by ones that
        // record a tag and cancel, so any chooser opened by mistake shows up in the list.
        TFrmBase::ModalHook = [&](TFrmBase& f) { choosers << f.metaObject()->className(); };
        FormRegistry::RegisterChooser(QStringLiteral("TFrmWangLaiDanWeiGuanLi"), [&](QWidget*, QVariantMap&) {
            choosers << QStringLiteral("partner");
            return false;
        });
        FormRegistry::RegisterChooser(QStringLiteral("TFrmYuanGonZiLiaoGuanLi"), [&](QWidget*, QVariantMap&) {
            choosers << QStringLiteral("employee");
            return false;
        });
        FormRegistry::RegisterChooser(QStringLiteral("TFrmSangPinZiLiaoGuanLi"), [&](QWidget*, QVariantMap&) {
            choosers << QStringLiteral("product");
            return false;
        });
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* grid = Child<TMyStringGrid2>(&w, "StrGrd1");
        auto* sp = Child<TSangPinGrid>(&w, "SpGrid");
        // Emptied so that Enter on an empty handler edit must not open a chooser.
        Child<QLineEdit>(&w, "EdtJinSouRen")->clear();
        // The header widgets in screen order; Enter from each must land on the next.
        const QList<QWidget*> order{
            Child<QLineEdit>(&w, "EdtDjbh"),      static_cast<QWidget*>(Child<QDateEdit>(&w, "DtpYeWuRiQi")),
            Child<QLineEdit>(&w, "EdtJinSouRen"), Child<QLineEdit>(&w, "EdtWangLaiDanWei"),
            Child<QLineEdit>(&w, "EdtDinDanHao"), Child<QLineEdit>(&w, "EdtBeiZu")};
        Child<QLineEdit>(&w, "EdtDjbh")->setFocus();
        // The loop starts at 1 because focus begins on order[0].
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), order.at(i));
        }
        // Enter from the last header edit must go into the grid or its editor; the failure message
        // names the widget that took focus instead.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(grid->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid,
                 QByteArray(QByteArray(QApplication::focusWidget()->metaObject()->className()) + " " +
                            QApplication::focusWidget()->objectName().toUtf8())
                     .constData());

        // an empty product name: on to the next cell, nothing put in
        const int spmc = sp->ColOf(TSangPinGrid::kSpmc);
        // With the name cell empty, Enter moves one column right and puts nothing in.
        QVERIFY(grid->FocusCell(spmc, 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(grid->Col(), spmc + 1);
        QVERIFY(sp->Cell(TSangPinGrid::kSpmc, 1).isEmpty());

        // the last cell of the last row: a new row
        const int rows = grid->RowCount();
        // rows − 1 is the last row. Enter on its last cell appends one row and moves to column 1
        // of the new row, whose index is rows.
        QVERIFY(grid->FocusCell(grid->ColCount() - 1, rows - 1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(grid->RowCount(), rows + 1);
        QCOMPARE(QPoint(grid->Col(), grid->Row()), QPoint(1, rows));
        // None of these Enters may open a chooser or a message.
        QVERIFY2(choosers.isEmpty(), qPrintable(choosers.join(u',')));
        QVERIFY(fRec->Shown.isEmpty());

        // ">>" still opens the pickers
        Child<QPushButton>(&w, "btn6")->click();
        Child<QPushButton>(&w, "btn5")->click();
        QCOMPARE(choosers, (QStringList{"partner", "employee"}));
        w.hide();
    });
}

// With logistics ticked and an unknown carrier, the save asks once whether to add it. On Yes the
// carrier is stored as a unit that is neither customer nor supplier but a logistics company, and
// its contact is the carrier person typed.
void TstGouXiaoDanJu::carrierAddedAsLogisticsCompany()
{
    Open(QStringLiteral("TFrmCaiGouRuKuDanXinXi"), 2, [&](TFrmGouXiaoDanJuXinXiBase& w) {
        Child<QCheckBox>(&w, "chkAfterSaveAdd")->setChecked(false);
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("老王's店"));
        Child<QCheckBox>(&w, "ChkWuLiuXinXi")->setChecked(true);
        Child<QLineEdit>(&w, "EdtCenYunDanWei")->setText(QStringLiteral("顺路物流"));
        Child<QLineEdit>(&w, "EdtCenYunRen")->setText(QStringLiteral("小张"));
        Child<QLineEdit>(&w, "EdtYunDanHao")->setText(QStringLiteral("YD-1"));
        TypeLine(w, 1, {QStringLiteral("可乐"), QStringLiteral("500ml"), QStringLiteral("瓶"), "2", "5"});
        fRec->YesNoAnswers = {true};
        Child<QPushButton>(&w, "btn1")->click();
        QCOMPARE(fRec->Texts(), (QStringList{QStringLiteral("当前承运单位在资料中并不存在，需要加入吗？"), QStringLiteral("保存成功！")}));
    });
    // The join through cydwid finds the unit added for the saved purchase voucher; wlxx 1 records
    // that logistics was ticked.
    const QList<QVariantList> carrier = fZt->Rows("select w.iskh, w.isgys, w.iswlgs, w.lxr, z.cyr, z.ydhm, z.wlxx from cgdzb z "
                                                  "join wldwzl w on w.id = z.cydwid");
    QCOMPARE(carrier.size(), 1);
    QCOMPARE(carrier[0], (QVariantList{qint64(0), qint64(0), qint64(1), QStringLiteral("小张"), QStringLiteral("小张"),
                                       QStringLiteral("YD-1"), qint64(1)}));
}

// Each row gives the add-up setting, the codes scanned in order and the grid lines expected.
void TstGouXiaoDanJu::scanning_data()
{
    QTest::addColumn<bool>("addUp");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("lines");
    // P1's code comes twice around P2's: added up, this gives one P1 line with 2; unticked, it
    // gives three lines.
    const QStringList three{"6901234567892", "XB-1L", "6901234567892"};
    QTest::newRow("the same product adds up") << true << three << QStringList{"可乐×2.00", "雪碧×1.00"};
    QTest::newRow("box unticked: a line per scan") << false << three << QStringList{"可乐×1.00", "雪碧×1.00", "可乐×1.00"};
    // a long run: every scan lands, in order, the lines the grid grows by included
    QStringList many, adding, each;
    const QStringList names{"可乐", "雪碧", "芬达"};
    const QStringList codes{"6901234567892", "XB-1L", "96385074"};
    // Scan i takes P3's code when i % 3 == 2 and otherwise P1 or P2 by parity. Every six scans
    // give two of each, and scans 198 and 199 add one P1 and one P2, so 200 scans give P1 67, P2
    // 67 and P3 66.
    for (int i = 0; i < 200; ++i) {
        many << codes[i % 3 == 2 ? 2 : i % 2];
        each << names[i % 3 == 2 ? 2 : i % 2] + QStringLiteral("×1.00");
    }
    // Added up, there is one line per product in first-scan order P1, P2, P3, each with its count,
    // e.g. "可乐×67.00".
    for (int p = 0; p < 3; ++p)
        adding << names[p] + u'×' + QString::number(many.count(codes[p])) + QStringLiteral(".00");
    QTest::newRow("200 scans adding up") << true << many << adding;
    QTest::newRow("200 scans, a line each") << false << many << each;
}

// Keys as a scanner types them (the code, then Enter) into the 商品名称 cell: the product with
// quantity 1, or one more on its line; the next scan goes to the next empty row. Saved as shown.
void TstGouXiaoDanJu::scanning()
{
    QFETCH(bool, addUp);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, lines);
    // The three codes take different forms, 13 digits, a text and 8 digits, and are written
    // straight into spzl.
    QVERIFY(fZt->Exec("update spzl set tm = '6901234567892' where id = 'P1'"));
    QVERIFY(fZt->Exec("update spzl set tm = 'XB-1L' where id = 'P2'"));   // a Code 128 text
    QVERIFY(fZt->Exec("update spzl set tm = '96385074' where id = 'P3'"));
    fZt->Dm().Hints()->Invalidate();   // written around the program
    XtszInfo.SaoMaLeiJia = addUp;
    // Puts the global add-up flag back to true on every exit, including an early return from a
    // failing check.
    struct TRestore {
        ~TRestore() { XtszInfo.SaoMaLeiJia = true; }
    } restore;
    const QMap<QString, QString> product{{"6901234567892", "P1"}, {"XB-1L", "P2"}, {"96385074", "P3"}};
    const QMap<QString, TFixed> price{{"P1", Fx("3")}, {"P2", Fx("6")}, {"P3", Fx("2")}};
    TFixed total;
    // Expected total from the preset prices, e.g. the three-code rows give 3 + 6 + 3 = 12.00.
    for (const QString& code : codes) total = total + price.value(product.value(code));
    Open(QStringLiteral("TFrmXiaoSouDanXinXi"), 2, [&](TFrmGouXiaoDanJuXinXiBase& w) {
        // Must succeed before any code is typed.
        QVERIFY(ReadyToScan(w));
        auto* sp = Child<TSangPinGrid>(&w, "SpGrid");
        for (const QString& code : codes) ScanCode(code);
        QCOMPARE(ScannedLines(w), lines);
        QVERIFY(fRec->Shown.isEmpty());
        QCOMPARE(sp->Cell(TSangPinGrid::kDj, 1), QStringLiteral("3.00"));   // preset selling price
        // Row 1 always holds P1 at 3.00, so its amount is 3 times the quantity in the first
        // expected line, e.g. 3 × 67 = 201.00.
        QCOMPARE(sp->Cell(TSangPinGrid::kJe, 1), QString::number(3 * lines[0].section(u'×', 1).toDouble(), 'f', 2));
        // ready for the next scan
        QCOMPARE(sp->Grid()->Row(), int(lines.size()) + 1);
        QCOMPARE(sp->Grid()->Col(), sp->ColOf(TSangPinGrid::kSpmc));
        QCOMPARE(Child<QLineEdit>(&w, "EdtDanJuJinE")->text(), total.ToString(2));
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("老王's店"));
        // Only one data row writes a screenshot.
        if (QLatin1String(QTest::currentDataTag()) == QLatin1String("the same product adds up"))
            QVERIFY(SaveScreenshot(w, "sales-voucher-scanned.png"));
        Child<QCheckBox>(&w, "chkAfterSaveAdd")->setChecked(false);
        Child<QPushButton>(&w, "btn1")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
    });
    // Saved lines match the grid one for one. Per product, the saved quantities add up to its scan
    // count, whether on one line or on many.
    QCOMPARE(fZt->Scalar("select count(*) from xsdcb").toInt(), lines.size());
    QCOMPARE(fZt->Scalar("select djje from xsdzb").value<TFixed>(), total);
    const QList<QVariantList> byProduct = fZt->Rows("select spid, sum(sl) from xsdcb group by spid order by spid");
    // The three-code rows scan only P1 and P2, giving two groups; the long rows scan all three
    // products.
    QCOMPARE(byProduct.size(), 3 - int(codes.size() == 3));
    for (const QVariantList& r : byProduct)
        QCOMPARE(r[1].value<TFixed>(), TFixed::FromInt(codes.count(product.key(r[0].toString()))));
}

// A code no product has: asked whether to add one (through the product dialog, the code filled
// in), then put in; refused, the code goes; without the right to add products, only told. A name
// typed is no code: Enter moves on as always.
void TstGouXiaoDanJu::scanningUnknownCode()
{
    // The rights are saved here and restored on any exit, because part way through the add-product
    // right is cleared.
    const QString rights = CurUser.QuanXian;
    struct TRestore {
        QString rights;
        ~TRestore() { CurUser.QuanXian = rights; }
    } restore{rights};
    Open(QStringLiteral("TFrmXiaoSouDanXinXi"), 2, [&](TFrmGouXiaoDanJuXinXiBase& w) {
        QVERIFY(ReadyToScan(w));
        auto* sp = Child<TSangPinGrid>(&w, "SpGrid");
        QString preset;
        // The hook plays the product dialog: it reads the code the dialog opened with, types a
        // name and price 5 and saves, which gives the second message.
        TFrmBase::ModalHook = [&](TFrmBase& f) {
            preset = Child<QLineEdit>(&f, "edtTm")->text();
            Child<QLineEdit>(&f, "edtSpmc")->setText(QStringLiteral("橙汁"));
            Child<QLineEdit>(&f, "edtSj")->setText(QStringLiteral("5"));
            Child<QPushButton>(&f, "btnBc")->click();
        };
        fRec->YesNoAnswers = {true};
        ScanCode(QStringLiteral("96385074"));
        QCOMPARE(fRec->Texts(), (QStringList{"条码“96385074”没有对应的商品，要增加该条码的商品吗？", "保存成功！"}));
        QCOMPARE(preset, QStringLiteral("96385074"));
        QCOMPARE(ScannedLines(w), QStringList{"橙汁×1.00"});
        QCOMPARE(sp->Cell(TSangPinGrid::kDj, 1), QStringLiteral("5.00"));
        TFrmBase::ModalHook = nullptr;

        fRec->Clear();
        // On No nothing is put in, and the cursor stays on row 2's name cell for the next scan.
        fRec->YesNoAnswers = {false};
        ScanCode(QStringLiteral("12345670"));
        QCOMPARE(fRec->Texts(), QStringList{"条码“12345670”没有对应的商品，要增加该条码的商品吗？"});
        QVERIFY(sp->Cell(TSangPinGrid::kSpmc, 2).isEmpty());
        QCOMPARE(QPoint(sp->Grid()->Col(), sp->Grid()->Row()), QPoint(sp->ColOf(TSangPinGrid::kSpmc), 2));

        fRec->Clear();
        // Without the kQxSangPinTj right there is no question, only a message, and row 2 stays
        // empty.
        CurUser.QuanXian[kQxSangPinTj - 1] = u'0';
        ScanCode(QStringLiteral("12345670"));
        QCOMPARE(fRec->Texts(), QStringList{"条码“12345670”没有对应的商品！"});
        QVERIFY(sp->Cell(TSangPinGrid::kSpmc, 2).isEmpty());

        fRec->Clear();
        ScanCode(QStringLiteral("xb"));   // a short code typed: on to the next cell as always
        QVERIFY(fRec->Shown.isEmpty());
        QCOMPARE(sp->Cell(TSangPinGrid::kSpmc, 2), QStringLiteral("xb"));
        QCOMPARE(sp->Grid()->Col(), sp->ColOf(TSangPinGrid::kSpmc) + 1);
        w.hide();
    });
    // The product added through the dialog is in spzl with the scanned code.
    QCOMPARE(fZt->Scalar("select count(*) from spzl where tm = '96385074' and spmc = '橙汁'").toInt(), 1);
}

// QTEST_MAIN provides main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp, and the slots defined below only need its declaration.
QTEST_MAIN(TstGouXiaoDanJu)
#include "tst_gouxiaodanju.moc"

void TstGouXiaoDanJu::storedCostShownWithTheRight_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("audited");
    QTest::addColumn<QStringList>("cost");   // 成本价, 成本金额 of the line; empty: no such columns
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("profit");     // caption|value beside 单据金额; empty: not shown
    // A sale of 5 at 9.00 is 45.00. A stored cost of 5.50 each makes 27.50, leaving 17.50. 5.50
    // matches (10 × 5 + 10 × 6) / 20.
    QTest::newRow("audited") << true << true << QStringList{QStringLiteral("5.50"), QStringLiteral("27.50")} << 4
                             << "毛利|17.50";
    // estimated at the cost price now (6.00, not the 5.50 it would store)
    QTest::newRow("unaudited") << true << false << QStringList{QString(), QString()} << 4 << "预计毛利|15.00";
    // Without the right, neither the profit nor the cost columns appear, even on an audited
    // voucher.
    QTest::newRow("without the right") << false << true << QStringList() << 4 << "";
    // a return of 2 at 9.00 takes back 18.00 of sales and 11.00 of cost
    QTest::newRow("return audited") << true << true << QStringList{QStringLiteral("5.50"), QStringLiteral("11.00")} << 5
                                    << "毛利|-7.00";
    QTest::newRow("return without the right") << false << true << QStringList() << 5 << "";
}

// A sale of 5 after purchases of 10 at 5.00 and 10 at 6.00 shows its stored cost, read only;
// an operator without 查看成本与毛利 has no cost column at all.
void TstGouXiaoDanJu::storedCostShownWithTheRight()
{
    QFETCH(bool, right);
    QFETCH(bool, audited);
    QFETCH(QStringList, cost);
    QFETCH(int, kind);
    QFETCH(QString, profit);
    // P4 starts with no stock and jj 0, so its cost comes only from the two purchases below.
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, dw, jj, kcs) values ('P4', '红茶', '瓶', 0, 0)"));
    TVoucherDesk desk(fZt->Dm());
    // Two purchases (kind 1) of 10 each, at 5 and at 6, each saved and then audited.
    for (const char* dj : {"5", "6"})
        QVERIFY(desk.Audit(1, desk.Save(1, QStringLiteral("C1"), {{"P4", Fx("10"), Fx(dj)}})));
    // Kind 4 sells 5 and kind 5 returns 2, both at 9.
    const QString sale = desk.Save(kind, QStringLiteral("C1"), {{"P4", Fx(kind == 4 ? "5" : "2"), Fx("9")}});
    QVERIFY(!sale.isEmpty());
    if (audited) QVERIFY(desk.Audit(kind, sale));
    else QVERIFY(fZt->Exec("update spzl set cbj = 6 where id = 'P4'"));
    if (!right) CurUser.QuanXian[kQxChaKanChengBenMaoLi - 1] = u'0';
    // Opened for viewing with the lsh of the voucher saved above.
    Open(
        kind == 4 ? QStringLiteral("TFrmXiaoSouDanXinXi") : QStringLiteral("TFrmXiaoSouTuiHuoDanXinXi"), kFangShiChaKan,
        [&](TFrmGouXiaoDanJuXinXiBase& w) {
            TSangPinGrid& g = *Child<TSangPinGrid>(&w, "SpGrid");
            QCOMPARE(g.Cell(QStringLiteral("数量"), 1), kind == 4 ? QStringLiteral("5.00") : QStringLiteral("2.00"));
            auto* lbl = Child<QLabel>(&w, "lblMaoLi");
            auto* edt = Child<QLineEdit>(&w, "EdtMaoLi");
            // The label and edit show together only when a profit is expected; otherwise the edit
            // stays empty.
            QCOMPARE(!lbl->isHidden() && !edt->isHidden(), !profit.isEmpty());
            if (!profit.isEmpty()) QCOMPARE(lbl->text() + u'|' + edt->text(), profit);
            else QVERIFY(edt->text().isEmpty());
            const QStringList captions{QStringLiteral("成本价"), QStringLiteral("成本金额")};
            for (int i = 0; i < captions.size(); ++i) {
                // Both cost columns exist exactly when cost values are expected; the unaudited row
                // has the columns but empty cells.
                QCOMPARE(g.ColOf(captions[i]) >= 0, !cost.isEmpty());
                if (!cost.isEmpty()) QCOMPARE(g.Cell(captions[i], 1), cost[i]);
            }
            // The CBJE field column is present only with the right, whether or not the voucher was
            // audited.
            QCOMPARE(g.Cols()->IndexOfDbZdm(QStringLiteral("CBJE")) >= 0, right);
        },
        sale);
}
