// The reference prices dialog: the six prices from the product and the audited stock record
// (unaudited, voided and un-audited vouchers do not count), "无" where there is none, the
// missing product or partner, the loading state, the choice remembered per voucher kind and
// the chosen price as the voucher's "单价" cell gets it.
//
// ORAVEL_SCREENSHOTS=<folder> also saves a picture of the dialog.
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/IniFile.h"
#include "vouchers/CanKaoDanJia.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

// Turns a decimal literal such as "2.1" into a TFixed for a voucher line's quantity or price.
TFixed F(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

// Passed to the dialog as sName; the choice the dialog remembers is kept in the ini file's
// LastSelectDanJia section under this name, so sales and purchase vouchers each keep their own.
const QString kSales = QStringLiteral("XsdXxSname");
const QString kPurchase = QStringLiteral("CgdXxSname");
// The message "确定" gives when the ticked entry shows "无"; the dialog stays open and HadSelect
// stays false.
const QString kInvalid = QStringLiteral("所选择的单价无效！");

} // namespace

// Each slot opens a TFrmCanKaoDanJia over the same product and partner records, which initTestCase
// prepares once, and checks what it shows, returns and remembers.
class TstCanKaoDanJia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void prices_data();
    void prices();
    void loadFailureCloses_data();
    void loadFailureCloses();
    void choosing_data();
    void choosing();
    void rememberedPerKind();
    void cellTextWithPriceDecimals_data();
    void cellTextWithPriceDecimals();
    void onScreen();

private:
    // A voucher of P1 at `dj` with partner `wldwid` on `ywrq`, audited unless told otherwise.
    QString Voucher(int kind, const char* wldwid, const char* ywrq, const char* dj, bool audit = true);
    // Shows the dialog modally; `play` gets it once the prices are in (not when the load failed).
    int Run(TFrmCanKaoDanJia& dlg, const std::function<void(TFrmCanKaoDanJia&)>& play);
    // Replaces the dialog held in fDlg, so only the newest one is alive; the unit passed here is
    // not what the dialog shows, which comes from the product record (瓶, not 箱).
    TFrmCanKaoDanJia* NewDialog(const QString& sName, const QString& wldw, const char* spmc = "可乐",
                                const char* xhgg = "500ml");

    // Lives from initTestCase to cleanupTestCase, so every test function reads the same vouchers
    // and stock records.
    std::unique_ptr<TTestAccountSet> fZt;
    // Owns the dialog of the current test function; cleanup deletes it.
    std::unique_ptr<TFrmCanKaoDanJia> fDlg;
};

// Saves one line of one P1 at the given price, then sets the business date with a direct update,
// because that date decides which voucher is the "last" price; a failed step only warns and the
// voucher number may come back empty.
QString TstCanKaoDanJia::Voucher(int kind, const char* wldwid, const char* ywrq, const char* dj, bool audit)
{
    TVoucherDesk desk(fZt->Dm());
    const QString lsh = desk.Save(kind, QLatin1String(wldwid), {{QStringLiteral("P1"), F("1"), F(dj)}});
    if (lsh.isEmpty() ||
        !fZt->Exec(QStringLiteral("update %1 set ywrq = '%2' where lsh = '%3'")
                       .arg(TVoucherDesk::MainTable(kind), QLatin1String(ywrq), lsh)) ||
        (audit && !desk.Audit(kind, lsh)))
        qWarning("cannot prepare a voucher of kind %d", kind);
    return lsh;
}

// Two decimals for prices make P1's preset selling price 3.456 show as 3.46. C1 and C2 each have
// one audited purchase (2.1 on 1 April, 2.2 on 3 April), so the last purchase overall is 2.20 and
// C1's is 2.10. The later purchases at 9 and 8 are unaudited and voided, and the sale at 3.3 is
// audited and then un-audited, so the last sale stays 3.20.
void TstCanKaoDanJia::initTestCase()
{
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    XtszInfo.DanJiaXiaoSu = 2;
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs, qcs) values "
                      "('P1', '可乐', '500ml', '瓶', 2.5, 3.456, 100, 100)"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj) values ('P2', '雪碧', '', '听', 1, 1.5)"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc) values ('C1', '甲商行')"));
    // The doubled quote stores the name 乙'商行; the dialog has to find this partner from the name
    // with the quote in it.
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc) values ('C2', '乙''商行')"));
    Voucher(1, "C1", "2012-04-01", "2.1");
    Voucher(1, "C2", "2012-04-03", "2.2");
    Voucher(1, "C1", "2012-05-01", "9", false);   // not audited
    const QString voided = Voucher(1, "C1", "2012-05-02", "8", false);
    QVERIFY(TVoucherDesk(fZt->Dm()).Void(1, voided));
    Voucher(4, "C1", "2012-04-05", "3.2");
    const QString unaudited = Voucher(4, "C1", "2012-04-06", "3.3");
    QVERIFY(TVoucherDesk(fZt->Dm()).Audit(4, unaudited, false));
    Voucher(5, "C2", "2012-04-10", "7");   // returns are neither purchase nor selling prices
    Voucher(2, "C1", "2012-04-11", "6");
    // Five stock records: the two audited purchases, the audited sale at 3.2, the return and the
    // kind-2 voucher. The unaudited, voided and un-audited ones leave none behind.
    QCOMPARE(fZt->Scalar("select count(*) from spcrkjl").toInt(), 5);
}

void TstCanKaoDanJia::cleanupTestCase()
{
    fZt.reset();
}

// Clears the modal hook so a lambda that holds a finished test's locals never runs again. It also
// restores the price decimals changed by cellTextWithPriceDecimals and erases every remembered
// choice, so each test starts with none.
void TstCanKaoDanJia::cleanup()
{
    TFrmBase::ModalHook = nullptr;
    fDlg.reset();
    XtszInfo.DanJiaXiaoSu = 2;
    TIniFile ini(ZtInfo.IniFile);
    ini.EraseSection(QStringLiteral("LastSelectDanJia"));
    ini.UpdateFile();
}

TFrmCanKaoDanJia* TstCanKaoDanJia::NewDialog(const QString& sName, const QString& wldw, const char* spmc,
                                             const char* xhgg)
{
    fDlg = std::make_unique<TFrmCanKaoDanJia>();
    fDlg->sName = sName;
    fDlg->Wldw = wldw;
    fDlg->Spzl = {QString::fromUtf8(spmc), QString::fromUtf8(xhgg), QStringLiteral("箱")};
    return fDlg.get();
}

// The hook runs inside ShowModal while the dialog is up. An empty first price text after loading
// means the load failed and the dialog closed itself. -1 then tells that case apart from Rejected
// (0) and Accepted.
int TstCanKaoDanJia::Run(TFrmCanKaoDanJia& dlg, const std::function<void(TFrmCanKaoDanJia&)>& play)
{
    bool loaded = false;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto& d = dynamic_cast<TFrmCanKaoDanJia&>(f);
        // the prices come after the dialog is shown; meanwhile it takes no input
        QVERIFY(d.Loading());
        QVERIFY(!d.isEnabled());
        QVERIFY(!d.pnlLoading->isHidden());
        QCOMPARE(d.pnlLoading->text(), QStringLiteral("正在取得相关信息。。。"));
        // Waits until loading has finished; the checks that follow need the prices in.
        QTRY_VERIFY(!d.Loading());
        QVERIFY(d.isEnabled());
        QVERIFY(d.pnlLoading->isHidden());
        loaded = !d.DanJiaText(0).isEmpty();
        if (loaded) play(d);
    };
    const int result = dlg.ShowModal();
    TFrmBase::ModalHook = nullptr;
    return loaded ? result : -1;
}

// The six prices are, in order: preset purchase, preset selling, last purchase, last sale, and
// this partner's last purchase and last sale. For 甲商行 that is 2.50, 3.46, 2.20, 3.20, 2.10, 3.20.
void TstCanKaoDanJia::prices_data()
{
    QTest::addColumn<QString>("spmc");
    QTest::addColumn<QString>("xhgg");
    QTest::addColumn<QString>("wldw");
    QTest::addColumn<QStringList>("shown");   // the six prices
    QTest::addColumn<QString>("sangPin");
    QTest::addColumn<QString>("danWei");
    QTest::addColumn<QStringList>("messages");

    const QString cola = QStringLiteral("可乐\\500ml\\瓶");
    QTest::newRow("partner with history")
        << "可乐" << "500ml" << "甲商行" << QStringList{"2.50", "3.46", "2.20", "3.20", "2.10", "3.20"} << cola
        << "甲商行" << QStringList();
    // C2 has only a purchase and a return. The return is not a sale, so its selling price is "无"
    // while its purchase price is 2.20.
    QTest::newRow("partner with a return only")
        << "可乐" << "500ml" << "乙'商行" << QStringList{"2.50", "3.46", "2.20", "3.20", "2.20", "无"} << cola
        << "乙'商行" << QStringList();
    QTest::newRow("no partner")
        << "可乐" << "500ml" << "" << QStringList{"2.50", "3.46", "2.20", "3.20", "无", "无"} << cola << "(无)"
        << QStringList();
    // A partner name missing from the records still gets the product prices; the name is shown
    // with "(不存在)" and one message is shown.
    QTest::newRow("unknown partner")
        << "可乐" << "500ml" << "丁商行" << QStringList{"2.50", "3.46", "2.20", "3.20", "无", "无"} << cola
        << "丁商行(不存在)" << QStringList{"往来单位资料中不存该单位名称！"};
    // P2 has no stock record, so only its preset prices show; its empty model leaves two
    // backslashes between the name and the unit.
    QTest::newRow("never bought or sold")
        << "雪碧" << "" << "甲商行" << QStringList{"1.00", "1.50", "无", "无", "无", "无"} << "雪碧\\\\听"
        << "甲商行" << QStringList();
}

void TstCanKaoDanJia::prices()
{
    QFETCH(QString, spmc);
    QFETCH(QString, xhgg);
    QFETCH(QString, wldw);
    QFETCH(QStringList, shown);
    QFETCH(QString, sangPin);
    QFETCH(QString, danWei);
    QFETCH(QStringList, messages);
    TDialogRecorder rec;
    // NewDialog converts the texts into QStrings before the temporary byte arrays go away.
    TFrmCanKaoDanJia* dlg = NewDialog(kSales, wldw, spmc.toUtf8().constData(), xhgg.toUtf8().constData());
    QStringList got;
    const int result = Run(*dlg, [&](TFrmCanKaoDanJia& d) {
        for (int i = 0; i < TFrmCanKaoDanJia::kCount; ++i) got << d.DanJiaText(i);
        QCOMPARE(d.EdtSangPin->text(), sangPin);
        QCOMPARE(d.EdtDanWei->text(), danWei);
        if (QTest::currentDataTag() == QByteArray("partner with history"))
            QVERIFY(SaveScreenshot(*d.HostWindow(), "reference-prices.png"));
        d.btnCancel->click();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(got, shown);
    QCOMPARE(rec.Texts(), messages);
    // Cancelling never counts as a choice.
    QVERIFY(!dlg->HadSelect);
}

void TstCanKaoDanJia::loadFailureCloses_data()
{
    QTest::addColumn<QString>("spmc");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("product not in the records") << "可乐" << false << QStringList{"商品资料中不存在该商品！"};
    // the data module refuses the query (the operator's password changed meanwhile)
    QTest::newRow("query refused") << "可乐" << true << QStringList();
}

void TstCanKaoDanJia::loadFailureCloses()
{
    QFETCH(QString, spmc);
    QFETCH(bool, refused);
    QFETCH(QStringList, messages);
    TDialogRecorder rec;
    // a product is found by name and model together
    TFrmCanKaoDanJia* dlg = NewDialog(kSales, QStringLiteral("甲商行"), spmc.toUtf8().constData(), refused ? "500ml" : "1L");
    // CurUser is restored right after the dialog closes, so later tests still query with the right
    // password.
    const TUser saved = CurUser;
    if (refused) CurUser.Pass = QStringLiteral("changed");
    // Run returns -1 without calling the lambda when the load fails, so reaching the lambda means
    // the dialog did not close.
    const int result = Run(*dlg, [](TFrmCanKaoDanJia&) { QFAIL("the dialog should have closed"); });
    CurUser = saved;
    QCOMPARE(result, -1);
    QVERIFY(!dlg->HadSelect);
    QCOMPARE(rec.Texts(), messages);
}

// The index is the entry's place among the six prices; the last two rows pick a partner price
// while no partner is given, so the entry shows "无".
void TstCanKaoDanJia::choosing_data()
{
    QTest::addColumn<QString>("wldw");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("price");
    QTest::newRow("预设进价") << "甲商行" << 0 << true << "2.5";
    // The value taken is the one shown after rounding: 3.456 becomes 3.46 with two decimals.
    QTest::newRow("预设售价, rounded as shown") << "甲商行" << 1 << true << "3.46";
    QTest::newRow("末次进价") << "甲商行" << 2 << true << "2.2";
    QTest::newRow("当前单位末次进价") << "甲商行" << 4 << true << "2.1";
    QTest::newRow("当前单位末次售价 without partner") << "" << 5 << false << "";
    QTest::newRow("当前单位末次进价 without partner") << "" << 4 << false << "";
}

void TstCanKaoDanJia::choosing()
{
    QFETCH(QString, wldw);
    QFETCH(int, index);
    QFETCH(bool, taken);
    QFETCH(QString, price);
    TDialogRecorder rec;
    TFrmCanKaoDanJia* dlg = NewDialog(kPurchase, wldw);
    const int result = Run(*dlg, [&](TFrmCanKaoDanJia& d) {
        d.DanJiaS[index].DanJiaRBtn->click();
        QCOMPARE(d.CheckedIndex(), index);   // the six form one group
        int checked = 0;
        for (const auto& e : d.DanJiaS) checked += e.DanJiaRBtn->isChecked();
        QCOMPARE(checked, 1);
        d.btnOk->click();
        // An accepted choice has closed the dialog already.
        if (taken) return;
        // refused: the dialog stays and the operator may take another
        QCOMPARE(rec.Texts(), QStringList{kInvalid});
        QVERIFY(!d.HadSelect);
        d.btnCancel->click();
    });
    QCOMPARE(dlg->HadSelect, taken);
    QCOMPARE(result, int(taken ? QDialog::Accepted : QDialog::Rejected));
    if (taken) {
        QCOMPARE(dlg->SelDanJia.ToSql(), price);
        QVERIFY(rec.Shown.isEmpty());
    }
    // Only an accepted choice is written to the ini file; -1 stands for no value stored.
    QCOMPARE(DuIniInt(kPurchase, QStringLiteral("LastSelectDanJia"), ZtInfo.IniFile, -1), taken ? index : -1);
}

// The entry taken from sales vouchers comes back preselected there, not on purchase vouchers;
// cancelling remembers nothing; a stored index out of range gives the preset selling price.
void TstCanKaoDanJia::rememberedPerKind()
{
    TDialogRecorder rec;
    // Returns the index ticked when the dialog opens, or -2 if the prices never loaded; a negative
    // take cancels.
    const auto open = [&](const QString& sName, int take) {
        int preselected = -2;
        Run(*NewDialog(sName, QStringLiteral("甲商行")), [&](TFrmCanKaoDanJia& d) {
            preselected = d.CheckedIndex();
            if (take < 0) {
                d.btnCancel->click();
                return;
            }
            d.DanJiaS[take].DanJiaRBtn->click();
            d.btnOk->click();
        });
        return preselected;
    };
    // With nothing stored, the preset selling price (1) is ticked. The chain that follows: sales
    // took 3, then a cancel keeps 3, purchase starts at 1 and takes 0, sales still shows 3 and
    // takes 5, purchase shows 0, and sales shows 5.
    QCOMPARE(open(kSales, 3), 1);
    QCOMPARE(open(kSales, -1), 3);
    QCOMPARE(open(kPurchase, 0), 1);
    QCOMPARE(open(kSales, 5), 3);
    QCOMPARE(open(kPurchase, -1), 0);
    QCOMPARE(open(kSales, -1), 5);
    // An index of 6, past the six entries, and -1 both fall back to the preset selling price.
    QVERIFY(XieIniInt(kSales, QStringLiteral("LastSelectDanJia"), 6, ZtInfo.IniFile));
    QCOMPARE(open(kSales, -1), 1);
    QVERIFY(XieIniInt(kSales, QStringLiteral("LastSelectDanJia"), -1, ZtInfo.IniFile));
    QCOMPARE(open(kSales, -1), 1);
    QVERIFY(rec.Shown.isEmpty());
}

// The preset selling price 3.456 written with 0, 2, 3 and 4 decimals.
void TstCanKaoDanJia::cellTextWithPriceDecimals_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("cell");
    QTest::newRow("0") << 0 << "3";
    QTest::newRow("2") << 2 << "3.46";
    QTest::newRow("3") << 3 << "3.456";
    QTest::newRow("4") << 4 << "3.4560";
}

// What the voucher window's "单价" ellipsis gets: the preset selling price with the price decimals.
void TstCanKaoDanJia::cellTextWithPriceDecimals()
{
    QFETCH(int, decimals);
    QFETCH(QString, cell);
    XtszInfo.DanJiaXiaoSu = decimals;
    // Picks the preset selling price by its object name instead of its place among the six, then
    // confirms.
    TFrmBase::ModalHook = [](TFrmBase& f) {
        auto& d = dynamic_cast<TFrmCanKaoDanJia&>(f);
        QTRY_VERIFY(!d.Loading());
        d.findChild<QRadioButton*>(QStringLiteral("RBtnYuSeSouJia"))->click();
        d.btnOk->click();
    };
    QString text = QStringLiteral("untouched");
    // XuanZeDanJia returns true and writes the chosen price into the text it is given.
    QVERIFY(TFrmCanKaoDanJia::XuanZeDanJia(kSales, QStringLiteral("甲商行"),
                                           {QStringLiteral("可乐"), QStringLiteral("500ml"), QStringLiteral("瓶")}, text));
    QCOMPARE(text, cell);

    // cancelled: the cell keeps its text
    TFrmBase::ModalHook = [](TFrmBase& f) {
        auto& d = dynamic_cast<TFrmCanKaoDanJia&>(f);
        QTRY_VERIFY(!d.Loading());
        d.btnCancel->click();
    };
    // With no partner and no unit the dialog still opens; cancelling returns false and leaves the
    // text as it was.
    QVERIFY(!TFrmCanKaoDanJia::XuanZeDanJia(kSales, QString(), {QStringLiteral("可乐"), QStringLiteral("500ml"), {}}, text));
    QCOMPARE(text, cell);
}

// Shown for real: the prices load once the dialog is up, and "确定" ends it with the price.
void TstCanKaoDanJia::onScreen()
{
    bool played = false;
    // With no modal hook set, ShowModal runs a real event loop; this timer fires inside that loop,
    // once the dialog is the active modal widget.
    QTimer::singleShot(0, this, [&] {
        // The active modal widget is a QDialog that hosts the form, which is why the form is
        // looked up as a child.
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(d);
        // A failing QVERIFY returns from this lambda; the guard then rejects the dialog so
        // XuanZeDanJia returns and the test can report it.
        const auto closeOnFailure = qScopeGuard([&] {   // a failed check must not leave it waiting
            if (!played) d->reject();
        });
        auto* f = d->findChild<TFrmCanKaoDanJia*>();
        QVERIFY(f);
        // The form is disabled while the prices load, so being enabled means they are in.
        QTRY_VERIFY(f->isEnabled());
        QCOMPARE(f->DanJiaText(2), QStringLiteral("2.20"));
        f->DanJiaS[2].DanJiaRBtn->click();
        f->btnOk->click();
        played = true;
    });
    QString text;
    QVERIFY(TFrmCanKaoDanJia::XuanZeDanJia(kPurchase, QStringLiteral("甲商行"),
                                           {QStringLiteral("可乐"), QStringLiteral("500ml"), QString()}, text));
    QVERIFY(played);
    // The last purchase price, 2.2, written with the two price decimals.
    QCOMPARE(text, QStringLiteral("2.20"));
}

QTEST_MAIN(TstCanKaoDanJia)
#include "tst_cankaodanjia.moc"
