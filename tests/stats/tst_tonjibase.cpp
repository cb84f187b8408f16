// What every statistics window shares: the order of a run, the right, the condition checks, the
// category conditions, the period on opening, the spreadsheet export, the hand-over to printing
// and the menu.
#include "Child.h"
#include "DialogRecorder.h"
#include "SheetReader.h"
#include "TonJiData.h"

#include "basicdata/FenLeiShu.h"
#include "basicdata/FenLeiXuanZe.h"
#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandIds.h"
#include "data/ClientDataSet.h"
#include "grid/ListGrid.h"
#include "stats/DanJuTonJiBase.h"
#include "stats/TonJiBase.h"
#include "ui/FormRegistry.h"
#include "ui/MainMenu.h"

#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace TonJiData;

namespace {

// Message the window shows when print, export or the third action button is pressed while there is
// no result or the result holds no record.
const QString kNoRecord = QStringLiteral("当前没有可供操作的记录！");

// Definition handed to the probe window; it carries the same right as the sales detail report, so
// withdrawing that right in rightClearedByNotification denies both windows with the same message.
const TTonJiDef kProbe = {"TRunOrderWindow", u"试验", "ProbeSName", kQxXiaoSouMinXiBaoBiao, TBaoBiao::XsMxDz, ""};

// A window that only says what the run asked of it.
class TRunOrderWindow : public TFrmTonJiBase {
public:
    // The base constructor takes kProbe, so the probe gets the shared buttons, banner and
    // condition page without a designer form of its own.
    TRunOrderWindow() : TFrmTonJiBase(kProbe) {}
    // Names of the overridden steps in the order the run called them; tests clear it between
    // clicks.
    QStringList Calls;
    // CheckOk and OpenOk choose what the check and the query step report; BannerSeen records
    // whether the "Panel1" banner was showing while the query ran.
    bool CheckOk = true, OpenOk = true, BannerSeen = false;

protected:
    bool BeforetonJiCheck() override { return Step("check", CheckOk); }
    bool SetSqlTiaoJian() override { return Step("where", true); }
    bool OpenDb() override
    {
        // Read during the query so runOrder can prove the banner is up while the query runs and
        // hidden again after it, which a check after the click alone could not show.
        BannerSeen = Child<QLabel>(this, "Panel1")->isVisible();
        return Step("open", OpenOk);
    }
    bool SetJieGuoCap() override { return Step("footer", true); }

private:
    // Logs the step name and passes the chosen result back, so each override is one line and the
    // run decides from the flags alone whether to go on.
    bool Step(const char* name, bool result)
    {
        Calls << QString::fromLatin1(name);
        return result;
    }
};

// Records what "打印报表" hands over.
struct TPrintRecorder : TTonJiDaYinHooks {
    // Installs itself as the print hooks as soon as it is built and keeps the hooks it replaced;
    // the destructor puts them back, so a recorder on the stack diverts printing only for the rest
    // of that test.
    TTonJiDaYinHooks* Previous = SetTonJiDaYinHooks(this);
    ~TPrintRecorder() override { SetTonJiDaYinHooks(Previous); }
    QVector<TTonJiDaYinJob> Jobs;
    // Keeps a copy of each job instead of printing, so tests can read the result and condition XML
    // afterwards.
    void DaYin(QWidget*, const TTonJiDaYinJob& job) override { Jobs << job; }
};

} // namespace

// The fixture base supplies the account set, the MDI area fArea, the dialog recorder fRec and the
// Open, Result and Grid helpers used below.
class TstTonJiBase : public QObject, TTonJiFixture {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void runOrder();
    void rightClearedByNotification();
    void failedQueryKeepsResult();
    void validation_data();
    void validation();
    void categoryConditions();
    void periodPresets_data();
    void periodPresets();
    void exportXls();
    void emptyResultRefused();
    void printHandsOverConditions();
    void menuOpensEveryWindow();

private:
    // Opens the sales detail report by its registered class name; callers QVERIFY the pointer
    // before using it.
    TFrmDanJuTonJiBase* OpenDetail() { return Open<TFrmDanJuTonJiBase>("TFrmXiaoSouMinXiBaoBiao"); }
};

void TstTonJiBase::initTestCase()
{
    // The account set is built once for the whole run; each case then starts from SetUpCase.
    QVERIFY(SetUpAccountSet());
}

void TstTonJiBase::init()
{
    SetUpCase();
}

void TstTonJiBase::cleanup()
{
    CleanUpCase();
}

void TstTonJiBase::runOrder()
{
    auto* w = new TRunOrderWindow;
    w->ShowAsMdiChild(fArea.get());
    // "btn5" starts a run: right check, then the overridden steps in order.
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(w->Calls, QStringList({"check", "where", "open", "footer"}));
    QVERIFY(w->BannerSeen);
    QVERIFY(Child<QLabel>(w, "Panel1")->isHidden());
    // a failed query leaves the footers alone; a failed check runs nothing
    w->Calls.clear();
    // With the query failing the run stops before "footer", so footers from an earlier run are not
    // recomputed from a failed query.
    w->OpenOk = false;
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(w->Calls, QStringList({"check", "where", "open"}));
    w->Calls.clear();
    // A failed check stops the run before the condition step; the probe's check fails silently, so
    // no message is recorded either.
    w->CheckOk = false;
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(w->Calls, QStringList{"check"});
    QVERIFY(Child<QLabel>(w, "Panel1")->isHidden());
    QVERIFY(fRec->Shown.isEmpty());
    // the "<" on the strip hides the condition page and brings it back
    Child<QToolButton>(w, "btn12")->click();
    QVERIFY(Child<QTabWidget>(w, "pgc1")->isHidden());
    QCOMPARE(Child<QToolButton>(w, "btn12")->text(), QStringLiteral(">"));
    Child<QToolButton>(w, "btn12")->click();
    QVERIFY(!Child<QTabWidget>(w, "pgc1")->isHidden());
    QCOMPARE(Child<QToolButton>(w, "btn12")->text(), QStringLiteral("<"));
}

void TstTonJiBase::rightClearedByNotification()
{
    auto* probe = new TRunOrderWindow;
    probe->ShowAsMdiChild(fArea.get());
    TFrmDanJuTonJiBase* w = OpenDetail();
    QVERIFY(w);
    // The rights are restored before any comparison because a failing QCOMPARE returns at once and
    // would leave the changed rights to later cases.
    const QString before = CurUser.QuanXian;
    QString rights = before;
    // Clears one position of the rights string, counted from 1, which is the right both windows
    // check.
    rights[102 - 1] = u'0';
    // The change reaches open windows only as a queued command; DeliverNotifications dispatches it
    // so the cached right in each window is cleared before the clicks.
    fZt->Dm().CmdList().AddCommand(kCmdRightsChanged, CurUser.Name, rights, QVariant());
    DeliverNotifications();
    Child<QPushButton>(w, "btn5")->click();
    Child<QPushButton>(probe, "btn5")->click();
    CurUser.QuanXian = before;
    // One message per click: the detail report and the probe were both denied.
    QCOMPARE(fRec->Texts(), QStringList(2, QStringLiteral("当前用户没有“销售(退货)明细报表”的权限")));
    QVERIFY(!w->HasResult());
    // The right is checked before BeforetonJiCheck, so the probe logged no step at all.
    QVERIFY(probe->Calls.isEmpty());
    QVERIFY(Child<QLabel>(w, "Panel1")->isHidden());
}

void TstTonJiBase::failedQueryKeepsResult()
{
    TFrmDanJuTonJiBase* w = OpenDetail();
    QVERIFY(w);
    Child<QPushButton>(w, "btn5")->click();
    // The fixture's data gives four documents in the opening period, with 31.00 as the JE total.
    QCOMPARE(Result(w).RecordCount(), 4);
    // Pointing the window at a view that does not exist makes the query fail while everything
    // before it passes.
    w->Zst = QStringLiteral("NO_SUCH_VIEW");
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(fRec->Texts(), QStringList{"数据库查询失败！错误号为：201101261431"});
    // The failed query keeps the last good result and its footer total, and still hides the
    // banner.
    QCOMPARE(Result(w).RecordCount(), 4);
    QCOMPARE(Grid(w)->FooterText("JE"), QStringLiteral("31.00"));
    QVERIFY(Child<QLabel>(w, "Panel1")->isHidden());
}

void TstTonJiBase::validation_data()
{
    // setUp holds keywords that steer which controls are set; an empty message means the run must
    // pass.
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("message");
    QTest::newRow("period reversed") << "reversed" << "统计时间段中止日应该大于等于起日！";
    QTest::newRow("partner name blank") << "partner   " << "选择了按往来单位名统计，则单位名称不能为空！";
    QTest::newRow("partner category not chosen") << "partnerCategory" << "选择了按往来单位分类统计，则必须指定往来单位分类！";
    QTest::newRow("handler name empty") << "handler" << "选择了按经手人名统计，则经手人姓名不能为空！";
    QTest::newRow("handler category not chosen") << "handlerCategory" << "选择了按经手人分类统计，则必须指定经手人分类！";
    QTest::newRow("product group without a box") << "product" << "选择了商品资料，则商品名和型号至少需要一个条件。";
    QTest::newRow("product name empty") << "productName" << "选择了按商品名统计，则商品名不能为空！";
    QTest::newRow("model empty runs") << "model" << "";
    // the first failing check speaks
    QTest::newRow("dates before partner") << "reversed partner" << "统计时间段中止日应该大于等于起日！";
}

void TstTonJiBase::validation()
{
    QFETCH(QString, setUp);
    QFETCH(QString, message);
    TFrmDanJuTonJiBase* w = OpenDetail();
    QVERIFY(w);
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Result(w).RecordCount(), 4);
    // Moves the start date past the end of the opening period so the period check fails.
    if (setUp.contains("reversed")) w->findChild<QDateEdit*>("DtpQ")->setDate(QDate(2012, 3, 1));
    // The contains test catches the combined row, where "partner" is not the first word.
    if (setUp.startsWith("partner") || setUp.contains(" partner")) {
        w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(true);
        w->findChild<QLineEdit*>("EdtDanWeiMin")->setText(QStringLiteral("   "));
    }
    if (setUp == "partnerCategory") w->findChild<QRadioButton*>("RBtnDanWeiFenLei")->setChecked(true);
    if (setUp.startsWith("handler")) w->findChild<QCheckBox*>("ChkJinSouRen")->setChecked(true);
    if (setUp == "handlerCategory") w->findChild<QRadioButton*>("RBtnYuanGonFenLei")->setChecked(true);
    // "product", "productName" and "model" all need the product group ticked; only the latter two
    // also tick a box inside it.
    if (setUp.startsWith("product") || setUp == "model") w->findChild<QCheckBox*>("ChkSangPinZiLiao")->setChecked(true);
    if (setUp == "productName") w->findChild<QCheckBox*>("ChkPinMin")->setChecked(true);
    if (setUp == "model") w->findChild<QCheckBox*>("ChkXinHao")->setChecked(true);
    Child<QPushButton>(w, "btn5")->click();
    if (message.isEmpty()) {
        QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
        QCOMPARE(Result(w).RecordCount(), 0);   // no product has an empty model
        return;
    }
    QCOMPARE(fRec->Texts(), QStringList{message});
    // nothing ran: the previous result stays
    QCOMPARE(Result(w).RecordCount(), 4);
    QCOMPARE(Grid(w)->FooterText("JE"), QStringLiteral("31.00"));
    // The blank partner name box comes back emptied, not with its spaces.
    if (setUp == "partner   ") QCOMPARE(w->findChild<QLineEdit*>("EdtDanWeiMin")->text(), QString());
}

void TstTonJiBase::categoryConditions()
{
    TFrmDanJuTonJiBase* w = OpenDetail();
    QVERIFY(w);
    QString pick;   // the code the chooser picks, "" for the root
    QString preselected;
    // Stands in for the operator in the category chooser: it checks the tree is loaded, notes
    // which code was preselected, picks the node for pick (the root when empty) and confirms.
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto* c = dynamic_cast<TfrmFenLeiXuanZe*>(&f);
        QVERIFY(c);
        QVERIFY(c->TreeLoaded());
        preselected = c->SelectedCode();
        QTreeWidgetItem* node = pick.isEmpty() ? FenLeiShu::Root(c->tvFenLei) : FenLeiShu::FindNodeByCode(c->tvFenLei, pick);
        QVERIFY(node);
        c->tvFenLei->setCurrentItem(node);
        c->btnSelectClick();
    };
    w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(true);
    w->findChild<QRadioButton*>("RBtnDanWeiFenLei")->setChecked(true);
    // path shows the chosen category's caption path, code its code, and list the quoted codes of
    // it and every category below it.
    auto* path = w->findChild<QLineEdit*>("EdtDanWeiFenLei");
    auto* code = w->findChild<QLineEdit*>("EdtDanWeiLbbh");
    auto* list = w->findChild<QLineEdit*>("EdtDanWeiFenLeiQuan");
    pick = QStringLiteral("K1");
    w->findChild<QPushButton*>("btnDanWeiFenLei")->click();
    // The path starts at the root caption "(所有)", with "\" between levels.
    QCOMPARE(path->text(), QStringLiteral("(所有)\\华东"));
    QCOMPARE(code->text(), QStringLiteral("K1"));
    // every category below it, each branch whole before the next
    QVERIFY2(list->text() == QStringLiteral("'K1','K2','K3','K5','K6'") ||
                 list->text() == QStringLiteral("'K1','K5','K6','K2','K3'"),
             qPrintable(list->text()));
    // only the category itself: 华东 holds no partner directly
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Result(w).RecordCount(), 0);
    // Ticking "ChkDanWeiHanZiLei" widens the condition to the whole list, which brings back the
    // full 31.00 total.
    w->findChild<QCheckBox*>("ChkDanWeiHanZiLei")->setChecked(true);
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Grid(w)->FooterText("JE"), QStringLiteral("31.00"));
    // The condition record keeps the category path and reports the partner name as "不限" because no
    // name was given.
    QCOMPARE(Child<TClientDataSet>(w, "CdsTonJiTiaoJian")->FieldByName("WangLaiDanWeiFenLei").AsString(),
             QStringLiteral("(所有)\\华东"));
    QCOMPARE(Child<TClientDataSet>(w, "CdsTonJiTiaoJian")->FieldByName("WangLaiDanWei").AsString(),
             QStringLiteral("不限"));

    pick = QStringLiteral("K2");
    w->findChild<QPushButton*>("btnDanWeiFenLei")->click();
    // The chooser opens on the previously chosen K1, not on the root.
    QCOMPARE(preselected, QStringLiteral("K1"));
    QCOMPARE(list->text(), QStringLiteral("'K2','K3'"));
    w->findChild<QCheckBox*>("ChkDanWeiHanZiLei")->setChecked(false);
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Grid(w)->FooterText("JE"), QStringLiteral("1.00"));   // 老王店 alone

    // the root is refused and the category stays
    pick.clear();
    w->findChild<QPushButton*>("btnDanWeiFenLei")->click();
    // Choosing the root is refused with a message, and code and path keep K2 and its path.
    QCOMPARE(fRec->Texts(),
             QStringList{"所选择分类为：(所有) ，请选择一个有效的分类，在为所有分类时，则无须选择按分类查看！"});
    QCOMPARE(code->text(), QStringLiteral("K2"));
    QCOMPARE(path->text(), QStringLiteral("(所有)\\华东\\上海"));
}

void TstTonJiBase::periodPresets_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // 2024-05-19 is a Sunday, 2024-05-22 the Wednesday after it, and 2024-02-29 a leap day.
    const QDate sun(2024, 5, 19), wed(2024, 5, 22), leap(2024, 2, 29);
    // Weeks start on Sunday, so on a Sunday "本周" covers that one day.
    QTest::newRow("本周 on a Sunday") << sun << "本周" << sun << sun;
    // "前1周" is the whole Sunday-to-Saturday week before the current one: 12 to 18 May.
    QTest::newRow("前1周 on a Sunday") << sun << "前1周" << QDate(2024, 5, 12) << QDate(2024, 5, 18);
    QTest::newRow("本周 on a Wednesday") << wed << "本周" << sun << wed;
    // "前2周" steps two whole weeks back from the week of 22 May: 5 to 11 May.
    QTest::newRow("前2周 on a Wednesday") << wed << "前2周" << QDate(2024, 5, 5) << QDate(2024, 5, 11);
    // "前1年" is the whole calendar year before today's.
    QTest::newRow("前1年 on a leap day") << leap << "前1年" << QDate(2023, 1, 1) << QDate(2023, 12, 31);
    // "本月" runs from the first of the month to today.
    QTest::newRow("本月 on a leap day") << leap << "本月" << QDate(2024, 2, 1) << leap;
}

// The window's dates come from the shared presets: "前1月" on opening, then the item chosen.
void TstTonJiBase::periodPresets()
{
    QFETCH(QDate, today);
    QFETCH(QString, item);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // Today is fixed before opening because the window sets its dates when it opens.
    TClock::Set(QDateTime(today, QTime(10, 0)));
    TFrmDanJuTonJiBase* w = OpenDetail();
    QVERIFY(w);
    auto* cbb = w->findChild<QComboBox*>("Cbb3");
    auto* q = w->findChild<QDateEdit*>("DtpQ");
    auto* z = w->findChild<QDateEdit*>("DtpZ");
    QCOMPARE(cbb->count(), 15);
    QCOMPARE(cbb->currentText(), QStringLiteral("前1月"));
    // On opening the dates cover the whole previous month; on 2024-02-29 that is 1 to 31 January
    // 2024.
    const QDate month = today.addMonths(-1);
    QCOMPARE(q->date(), QDate(month.year(), month.month(), 1));
    QCOMPARE(z->date(), QDate(month.year(), month.month(), month.daysInMonth()));
    // Choosing an item makes the window recompute both dates from the preset.
    cbb->setCurrentText(item);
    QCOMPARE(q->date(), from);
    QCOMPARE(z->date(), to);
}

void TstTonJiBase::exportXls()
{
    TFrmDanJuTonJiBase* w = OpenDetail();
    QVERIFY(w);
    Child<QPushButton>(w, "btn5")->click();
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("明细"));
    // The queued answer for the save dialog is the name without an extension; the export adds
    // ".xls" itself.
    fRec->FileAnswers << stem;
    Child<QPushButton>(w, "btn4")->click();
    const QString file = stem + QStringLiteral(".xls");
    // Exactly two recorded dialogs: the file dialog first, then the message naming the file
    // written.
    QVERIFY2(fRec->Shown.size() == 2 && fRec->Shown[0].Routine == "SaveFile", qPrintable(fRec->LastText()));
    QCOMPARE(fRec->LastText(), QStringLiteral("已导出到：") + QDir::toNativeSeparators(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    QVERIFY(bytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));
    TestSheets::TGrid grid;
    QString why;
    // ReadXls fills grid row by row, string cells prefixed "s:" and numeric cells "n:", which is
    // what the comparisons below rely on.
    QVERIFY2(TestSheets::ReadXls(file, grid, why), qPrintable(why));
    // title and period on top, captions, the rows, the footer's totals; check marks read "是"
    QCOMPARE(grid.size(), 8);
    QCOMPARE(grid[0].value(0), "s:" + w->windowTitle());
    QVERIFY2(grid[1].value(0).startsWith("s:日期："), qPrintable(grid[1].value(0)));
    QCOMPARE(grid[2].mid(0, 3), QStringList({"s:单据编号", "s:业务日期", "s:已审核"}));
    QStringList numbers;
    // Rows 3 to 6 are the documents; column 2 is the "已审核" check mark, which exports as "是" or an
    // empty cell.
    for (int r = 3; r < 7; ++r) {
        numbers << grid[r][0];
        QVERIFY2(grid[r][2] == "s:是" || grid[r][2].isEmpty(), qPrintable(grid[r][2]));
    }
    // Sorted because the row order in the sheet is not asserted, only the set of document numbers.
    numbers.sort();
    QCOMPARE(numbers, QStringList({"s:S2", "s:S2", "s:S3", "s:T1"}));
    QVERIFY(grid[7].contains("s:合计"));
    bool number = false;   // sums are numbers
    // At least one total cell must be numeric, not text.
    for (const QString& c : grid[7]) number = number || c.startsWith("n:");
    QVERIFY2(number, qPrintable(grid[7].join(u'|')));

    // an existing file stays as it was when the operator says No
    w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(true);
    w->findChild<QLineEdit*>("EdtDanWeiMin")->setText(QStringLiteral("老王店"));
    Child<QPushButton>(w, "btn5")->click();
    // Cleared so that the last recorded text is the overwrite question from this export.
    fRec->Clear();
    fRec->FileAnswers << file;
    // Answering No to the overwrite question must leave the earlier file byte for byte.
    fRec->YesNoAnswers << false;
    Child<QPushButton>(w, "btn4")->click();
    QCOMPARE(fRec->Texts().last(), QStringLiteral("目标文件已存在，确认覆盖目标文件吗？"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    f.close();
    // Yes replaces it
    fRec->FileAnswers << file;
    fRec->YesNoAnswers << true;
    Child<QPushButton>(w, "btn4")->click();
    QVERIFY(TestSheets::ReadXls(file, grid, why));
    // After rerunning for 老王店 alone the sheet holds one document row, and the condition row names
    // the partner.
    QCOMPARE(grid.size(), 5);   // title, conditions, captions, one row, totals
    QVERIFY2(grid[1].value(0).contains("往来单位：老王店"), qPrintable(grid[1].value(0)));
}

void TstTonJiBase::emptyResultRefused()
{
    // Any job that reached the print hooks would be recorded here; the test ends by asserting none
    // did.
    TPrintRecorder printer;
    TFrmDanJuTonJiBase* w = OpenDetail();
    QVERIFY(w);
    bool opened = false;
    // Marks and closes any modal form, so a template chooser opened by mistake shows up as opened
    // instead of blocking.
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        opened = true;
        f.Close();
    };
    // before any run, and after a run that found nothing
    for (int pass = 0; pass < 2; ++pass) {
        fRec->Clear();
        Child<QPushButton>(w, "btn3")->click();
        Child<QPushButton>(w, "btn4")->click();
        Child<QPushButton>(w, "btn9")->click();
        QCOMPARE(fRec->Texts(), QStringList(3, kNoRecord));
        w->findChild<QDateEdit*>("DtpQ")->setDate(QDate(2011, 1, 1));
        w->findChild<QDateEdit*>("DtpZ")->setDate(QDate(2011, 1, 31));
        Child<QPushButton>(w, "btn5")->click();
        // The window counts as having a result even when it is empty, so the refusals rest on the
        // record count and not on whether a run happened.
        QVERIFY(w->HasResult());
    }
    QVERIFY(printer.Jobs.isEmpty());
    QVERIFY(!opened);
}

void TstTonJiBase::printHandsOverConditions()
{
    TFrmDanJuTonJiBase* w = OpenDetail();
    QVERIFY(w);
    w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(true);
    // The apostrophe checks that the name passes through the query and into the conditions
    // unchanged.
    w->findChild<QLineEdit*>("EdtDanWeiMin")->setText(QStringLiteral("O'Neil商行"));
    Child<QPushButton>(w, "btn5")->click();
    // by default the template chooser of the window's kind asks first; cancelled, nothing more
    QStringList shown;
    // The hook records the template chooser and returns without a choice, which ends printing with
    // no message.
    TFrmBase::ModalHook = [&](TFrmBase& f) { shown << f.objectName(); };
    Child<QPushButton>(w, "btn3")->click();
    TFrmBase::ModalHook = nullptr;
    QCOMPARE(shown, QStringList{"frmDanJuMuBanXuanZe"});
    QVERIFY(fRec->Texts().isEmpty());

    TPrintRecorder printer;
    Child<QPushButton>(w, "btn3")->click();
    QCOMPARE(printer.Jobs.size(), 1);
    const TTonJiDaYinJob& job = printer.Jobs.first();
    // The job names the print form class and template kind, and points at the window's own Zbzd
    // rather than a copy.
    QCOMPARE(job.BaoBiaoDaYinClass, QStringLiteral("TFrmXiaoSouMinXiBaoBiaoDaYin"));
    QCOMPARE(job.MuBanLeiXin, QStringLiteral("XsMxDzMb"));
    QCOMPARE(job.Zbzd, &w->Zbzd);
    TClientDataSet result, conditions;
    // Result and conditions travel as dataset XML and are read back into fresh datasets here.
    result.SetXmlData(job.JieGuo);
    conditions.SetXmlData(job.TiaoJian);
    QCOMPARE(result.RecordCount(), 3);
    QCOMPARE(conditions.RecordCount(), 1);
    // Eight condition fields in this order, one record; conditions not used read "不限".
    QCOMPARE(conditions.FieldNames(), QStringList({"QiRi", "ZhiRi", "WangLaiDanWei", "WangLaiDanWeiFenLei", "JinSouRen",
                                                   "JinSouRenFenLei", "PinMin", "XinHao"}));
    conditions.First();
    QCOMPARE(conditions.FieldByName("QiRi").AsDate(), QDate(2012, 2, 1));
    QCOMPARE(conditions.FieldByName("ZhiRi").AsDate(), QDate(2012, 2, 29));
    QCOMPARE(conditions.FieldByName("WangLaiDanWei").AsString(), QStringLiteral("O'Neil商行"));
    for (const char* f : {"WangLaiDanWeiFenLei", "JinSouRen", "JinSouRenFenLei", "PinMin", "XinHao"})
        QCOMPARE(conditions.FieldByName(QString::fromLatin1(f)).AsString(), QStringLiteral("不限"));

    // the receipt report has no product conditions
    auto* sk = dynamic_cast<TFrmTonJiBase*>(FormRegistry::CreateForm(QStringLiteral("TFrmSouKuanDanJuBaoBiao"), nullptr));
    QVERIFY(sk);
    // ChuShiZhi is called before showing because this form is created directly, not through Open.
    sk->ChuShiZhi();
    sk->ShowAsMdiChild(fArea.get());
    QVERIFY(sk->findChild<QWidget*>("pnlSangPinZiLiao")->isHidden());
    // Ticking the hidden product box still adds no product fields to the conditions handed over.
    sk->findChild<QCheckBox*>("ChkSangPinZiLiao")->setChecked(true);
    Child<QPushButton>(sk, "btn5")->click();
    Child<QPushButton>(sk, "btn3")->click();
    QCOMPARE(printer.Jobs.size(), 2);
    conditions.SetXmlData(printer.Jobs.last().TiaoJian);
    QCOMPARE(conditions.FieldNames(), QStringList({"QiRi", "ZhiRi", "WangLaiDanWei", "WangLaiDanWeiFenLei", "JinSouRen",
                                                   "JinSouRenFenLei"}));
    result.SetXmlData(printer.Jobs.last().JieGuo);
    result.First();
    QCOMPARE(result.RecordCount(), 1);
    QCOMPARE(result.FieldByName("DJBH").AsString(), QStringLiteral("R1"));
    QCOMPARE(Grid(sk)->FooterText("SSJE"), QStringLiteral("10.00"));
}

void TstTonJiBase::menuOpensEveryWindow()
{
    // Nine statistics windows, each expected once among the menu entries.
    const QStringList classes{"TFrmYinSouJieSuanDuiZang", "TFrmYinFuJieSuanDuiZang", "TFrmXiaoSouMinXiBaoBiao",
                              "TFrmCaiGouMinXiBaoBiao",   "TFrmSouKuanDanJuBaoBiao", "TFrmFuKuanDanJuBaoBiao",
                              "TFrmYinSouYinFuTonJiBaoBiao", "TFrmSangPinCuRuKuTonJi", "TFrmKuCunYuJing"};
    QStringList found;
    for (const TMenuEntry& e : MainMenuEntries()) {
        if (!classes.contains(e.ClassName)) continue;
        // Each form is only created, never shown, and the unique_ptr deletes it before the next
        // entry.
        std::unique_ptr<TFrmBase> f(FormRegistry::CreateForm(e.ClassName, nullptr));
        auto* w = dynamic_cast<TFrmTonJiBase*>(f.get());
        QVERIFY2(w, qPrintable(e.ClassName));
        // The menu's right for the entry must equal the right the window checks itself.
        QCOMPARE(w->TonJiQx, e.Right);
        // the item says what the window is called (the statements' items add "单")
        const QString caption = e.Path.section(u'|', -1);
        if (e.ClassName.endsWith(QStringLiteral("JieSuanDuiZang")))
            QCOMPARE(caption, w->windowTitle() + QStringLiteral("单"));
        else
            QCOMPARE(caption, w->windowTitle());
        found << e.ClassName;
    }
    found.sort();
    QStringList want = classes;
    want.sort();
    // Equal sorted lists mean every listed window was found once; a missing or duplicated entry
    // fails.
    QCOMPARE(found, want);
}

QTEST_MAIN(TstTonJiBase)
#include "tst_tonjibase.moc"
