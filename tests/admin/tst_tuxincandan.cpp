// The graphical start page inside the main window: pages and panels in step, the buttons of
// every page opening their windows with their rights and open modes.
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "TestAccountSet.h"

#include "admin/TuXinCuangKou.h"
#include "app/ZuCuangKou.h"
#include "core/AppInfo.h"
#include "core/CommandIds.h"
#include "core/QuanXian.h"
#include "core/Operator.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "data/SuJuMuKuai.h"
#include "grid/MyPageControl.h"
#include "ui/FormRegistry.h"
#include "vouchers/DanJuXinXiBase.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QtTest>

namespace {

// Tells whether a start-page panel is drawn as the current one by looking for the highlight colour
// in its style sheet; any other style sheet, including an empty one, counts as not highlighted.
bool Highlighted(const QLabel* panel)
{
    return panel->styleSheet().contains(QLatin1String("255,255,128"));
}

} // namespace

// Each slot runs between init and cleanup, so every test starts from a freshly built main window
// over a fresh test account set, already logged in, with the start page visible.
class TstTuXinCanDan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pagesAndPanelsInStep();
    void everyButtonOpensItsWindow();
    void refusals_data();
    void refusals();
    void openModes();
    void operatorWithoutRights();
    void stockAlertCount();

private:
    // What clicking `name` opened: the title of a dialog, or of a new tab; empty when nothing.
    QString Click(const QString& name);

    // Created before the account set and the main window and reset after both in cleanup, so it
    // exists for their whole lifetime.
    std::unique_ptr<TDialogRecorder> fRec;
    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TFrmZuCuangKou> fMain;
    // Not owned: it points at the start page that the main window created, so it must not be used
    // once fMain has been reset.
    TFrmTuXinCanDan* fPage = nullptr;
};

void TstTuXinCanDan::init()
{
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    // The forms are registered before the main window is built, and cleanup clears the registry
    // only after that window is gone.
    RegisterProgramForms();
    // the main window's start-up without account-set choice and login: the set is open already
    for (const char* step : {"ZangTaoXuanZe", "DenLu", "XtszQuery", "ConToDyMbDb"})
        FormRegistry::RegisterStartupStep(QString::fromLatin1(step), [] { return true; });
    // Built only after the start-up steps are replaced with ones that succeed, so building it
    // opens no account-set choice and no login window.
    fMain = std::make_unique<TFrmZuCuangKou>(true);
    QString message;   // a new main window starts logged out
    QVERIFY2(fZt->Dm().dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), message), qPrintable(message));
    fMain->show();
    // The start page appears through the event loop after show, so the test waits for it to become
    // visible; QTRY_VERIFY fails once its timeout passes.
    QTRY_VERIFY(fMain->FrmTuXinCanDan && fMain->FrmTuXinCanDan->isVisible());
    fPage = fMain->FrmTuXinCanDan;
}

void TstTuXinCanDan::cleanup()
{
    // The hook is cleared first, so forms closed while the main window is destroyed are not sent
    // to a lambda whose captured variables are gone.
    TFrmBase::ModalHook = nullptr;
    fMain.reset();
    FormRegistry::Clear();
    fZt.reset();
    fRec.reset();
}

// A button can open a window in two ways: a modal form passes through ModalHook, which takes its
// title (or its class name when it has no title) and closes it at once; otherwise a new child form
// counts as a tab. Returns "<no button>" for an unknown name and "<tab not closed>" when the tab
// does not go away.
QString TstTuXinCanDan::Click(const QString& name)
{
    QAbstractButton* b = fPage->Button(name);
    if (!b) return QStringLiteral("<no button>");
    QString title;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        title = f.windowTitle().isEmpty() ? QString::fromLatin1(f.metaObject()->className()) : f.windowTitle();
        f.Close();
    };
    // The number of tabs before the click; a larger number afterwards means the click opened a
    // tab.
    const int tabs = fMain->ChildForms().size();
    b->click();
    // Cleared right after the click, because the hook captures title by reference and must not
    // outlive this call.
    TFrmBase::ModalHook = nullptr;
    if (title.isEmpty() && fMain->ChildForms().size() > tabs) {
        TFrmBase* tab = fMain->ChildForms().last();
        title = tab->windowTitle();
        tab->Close();
        // Waits until the tab count is back where it started, so the next click starts from the
        // same number of tabs.
        if (!QTest::qWaitFor([&] { return fMain->ChildForms().size() == tabs; })) return QStringLiteral("<tab not closed>");
    }
    return title;
}

void TstTuXinCanDan::pagesAndPanelsInStep()
{
    // The page opens on index 1, and of the six panels only the one with the same index is
    // highlighted.
    QCOMPARE(fPage->pgc1->currentIndex(), 1);
    for (int i = 0; i < 6; ++i) QCOMPARE(Highlighted(fPage->pnlM[i]), i == 1);
    fPage->pgc1->setCurrentIndex(3);   // the operator picks a tab
    for (int i = 0; i < 6; ++i) QCOMPARE(Highlighted(fPage->pnlM[i]), i == 3);
    // Clicking a panel switches the page control, the opposite direction from the tab choice
    // above.
    QTest::mouseClick(fPage->pnlM[5], Qt::LeftButton);
    QCOMPARE(fPage->pgc1->currentIndex(), 5);
    for (int i = 0; i < 6; ++i) QCOMPARE(Highlighted(fPage->pnlM[i]), i == 5);
    // The screenshot is taken only when the environment variable is set; the resize and the short
    // wait give the layout time to settle first.
    if (qEnvironmentVariableIsSet("ORAVEL_SCREENSHOTS")) {
        fMain->resize(1280, 800);
        QTest::qWait(100);
        QVERIFY(SaveScreenshot(*fMain, "start-page-analysis.png"));
    }
    QCOMPARE(fPage->lbl5->text(), QStringLiteral("V") + AppInfo.Version);
    // closing it leaves window and tab
    fPage->Close();
    // Any deferred close runs during processEvents; afterwards the page and the main window's
    // single tab must still be there.
    QCoreApplication::processEvents();
    QVERIFY(fPage->isVisible());
    QCOMPARE(fMain->Pgc1->count(), 1);
}

void TstTuXinCanDan::everyButtonOpensItsWindow()
{
    // every enabled button opens a window; a disabled one has no window class behind it yet
    const QList<QAbstractButton*> buttons = fPage->Buttons();
    // A lower bound, so adding buttons does not break the test.
    QVERIFY(buttons.size() >= 60);
    int opened = 0;
    for (QAbstractButton* b : buttons) {
        if (!b->isEnabled()) {
            // A disabled button must still explain itself through its tooltip; the failure message
            // names the button.
            QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
            continue;
        }
        QString title;
        TFrmBase::ModalHook = [&](TFrmBase& f) {
            title = f.windowTitle().isEmpty() ? QString::fromLatin1(f.metaObject()->className()) : f.windowTitle();
            f.Close();
        };
        const int tabs = fMain->ChildForms().size();
        b->click();
        TFrmBase::ModalHook = nullptr;
        if (title.isEmpty()) {
            // With no dialog title, a tab must have opened; the failure message gives the button's
            // name, its text and every message recorded so far.
            QVERIFY2(fMain->ChildForms().size() == tabs + 1, qPrintable(b->objectName() + b->text() + fRec->Texts().join(u';')));
            title = fMain->ChildForms().last()->windowTitle();
            fMain->ChildForms().last()->Close();
            QTRY_COMPARE(fMain->ChildForms().size(), tabs);
        }
        QVERIFY2(!title.isEmpty(), qPrintable(b->objectName()));
        // the report buttons carry the names of their windows
        if (b->objectName() == QStringLiteral("btn209") || b->objectName() == QStringLiteral("btn210"))
            QCOMPARE(b->text(), title);
        ++opened;
    }
    QVERIFY(fRec->Texts().isEmpty());
    // vouchers, records, settings and lists exist today
    QVERIFY2(opened >= 3 + 4 + 4 + 4 + 4 + 4 + 4 + 3 + 3, qPrintable(QString::number(opened)));
}

void TstTuXinCanDan::refusals_data()
{
    // Per row: the button's object name, the number of the right that is cleared, and the exact
    // refusal text expected.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("message");
    // every voucher and record button checks its own 添加 right
    QTest::newRow("sales voucher") << "btn12" << 16 << "当前用户没有“销售出库单添加”权限！";
    QTest::newRow("sales return voucher") << "btn23" << 22 << "当前用户没有“销售退货单添加”权限！";
    QTest::newRow("purchase voucher") << "btn20" << 34 << "当前用户没有“采购入库单添加”权限！";
    QTest::newRow("purchase return voucher") << "btn29" << 40 << "当前用户没有“采购退货单添加”权限！";
    QTest::newRow("income voucher") << "btn67" << 10 << "当前用户没有“收入单添加”权限！";
    QTest::newRow("expense voucher") << "btn68" << 28 << "当前用户没有“支出单添加”权限！";
    QTest::newRow("receipt voucher") << "btn57" << 70 << "当前用户没有“收款单添加”权限！";
    QTest::newRow("payment voucher") << "btn63" << 76 << "当前用户没有“付款单添加”权限！";
    QTest::newRow("stock-in voucher") << "btn148" << 52 << "当前用户没有“商品入库单添加”权限！";
    QTest::newRow("stock-out voucher") << "btn149" << 46 << "当前用户没有“商品出库单添加”权限！";
    QTest::newRow("stock-take voucher") << "btn97" << 58 << "当前用户没有“仓库盘点单添加”权限！";
    QTest::newRow("split voucher") << "btn144" << 64 << "当前用户没有“商品拆装单添加”权限！";
    QTest::newRow("product record") << "btn135" << 84 << "当前用户没有“商品添加”权限！";
    QTest::newRow("partner record") << "btn128" << 90 << "当前用户没有“往来单位添加”权限！";
    QTest::newRow("employee record") << "btn136" << 96 << "当前用户没有“员工添加”权限！";
    QTest::newRow("operators") << "btn7" << 4 << "此操作需要：“操作员管理”权限";
    QTest::newRow("system settings") << "btn1" << 3 << "此操作需要：“系统设置”权限";
    // the gross profit reports show costs
    QTest::newRow("profit by product") << "btnXsMlAnSp" << 115 << "该操作需要“查看成本与毛利”权限";
    QTest::newRow("profit by time") << "btnXsMlAnSj" << 115 << "该操作需要“查看成本与毛利”权限";
    QTest::newRow("stock value") << "btnKcJe" << 115 << "该操作需要“查看成本与毛利”权限";
    QTest::newRow("stock alert") << "btnKuCunYuJing" << 107 << "该操作需要“商品出入库统计报表”权限";
}

void TstTuXinCanDan::refusals()
{
    QFETCH(QString, button);
    QFETCH(int, right);
    QFETCH(QString, message);
    // Makes sure the right number in the row has a name in QuanXianMin, so a mistyped number fails
    // here instead of clearing some unrelated right.
    QCOMPARE(QuanXianMin().value(right).isEmpty(), false);
    // Right n sits at index n - 1 of the rights string; only this flag is cleared, and every other
    // flag keeps the value the login gave it.
    CurUser.QuanXian[right - 1] = u'0';
    // A refused button opens neither a dialog nor a tab, so Click returns an empty title, and the
    // refusal is the only message shown.
    QCOMPARE(Click(button), QString());
    QCOMPARE(fRec->Texts(), QStringList{message});
}

void TstTuXinCanDan::openModes()
{
    // Both sections are switched off in the account set's ini file; the checks below show the
    // income voucher still opens as a dialog while the purchase voucher opens as a tab.
    for (const char* section : {"CgdXxSname", "SrdXxSname"})
        QVERIFY(XieIniBool(QStringLiteral("IsShowModal"), QString::fromLatin1(section), false, ZtInfo.IniFile));
    // a purchase voucher as a tab, an income voucher still as a dialog
    bool dialog = false;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        dialog = f.windowTitle().startsWith(QStringLiteral("收入单"));
        f.Close();
    };
    fPage->Button(QStringLiteral("btn67"))->click();
    QVERIFY(dialog);
    // Counted after the income voucher's dialog has closed, so only the start page's own tab is
    // included.
    const int tabs = fMain->ChildForms().size();   // the start page's own
    // From here on, any modal form fails the test.
    TFrmBase::ModalHook = [](TFrmBase&) { QFAIL("a dialog opened"); };
    fPage->Button(QStringLiteral("btn20"))->click();
    TFrmBase::ModalHook = nullptr;
    QTRY_COMPARE(fMain->ChildForms().size(), tabs + 1);
    TFrmBase* tab = fMain->ChildForms().last();
    QCOMPARE(tab->windowTitle(), QStringLiteral("采购入库单信息 @ 添加"));
    // The voucher tab keeps the start page's handle as the form that opened it.
    QCOMPARE(dynamic_cast<TFrmDanJuXinXiBase*>(tab)->CmdFormHwnd, fPage->Handle());
    tab->Close();
    QTRY_COMPARE(fMain->ChildForms().size(), tabs);
}

void TstTuXinCanDan::operatorWithoutRights()
{
    // Every one of the kQuanXianCount rights is set to '0'.
    CurUser.QuanXian = QString(kQuanXianCount, u'0');
    QStringList dialogs;
    for (QAbstractButton* b : fPage->Buttons()) {
        if (!b->isEnabled()) continue;
        // Click closes whatever opened, so walking through every button leaves the main window as
        // it was.
        const QString title = Click(b->objectName());
        // lists need nothing; everything else is refused but the misc settings
        if (!title.isEmpty() && !title.contains(QStringLiteral("管理"))) dialogs << title;
    }
    // With no rights at all, exactly one enabled button opens a dialog whose title lacks 管理.
    QCOMPARE(dialogs, QStringList{QStringLiteral("杂项设置")});
}

QTEST_MAIN(TstTuXinCanDan)
// The 库存预警 button counts the products outside their limits, read when the 仓库管理 page comes up
// and again when products or stock change.
void TstTuXinCanDan::stockAlertCount()
{
    // Counted against the limits: A1 (1 < 5), A2 (0 < 1) and A3 (12 > 10) are outside; A4 (5,
    // equal to its lower limit) and A5 (no limits) are not, which gives 3.
    for (const char* sql : {"insert into spzl(id, spmc, kcs, kcxx, kcsx) values ('A1', '低', 1, 5, 10)",
                            "insert into spzl(id, spmc, kcs, kcxx, kcsx) values ('A2', '也低', 0, 1, null)",
                            "insert into spzl(id, spmc, kcs, kcxx, kcsx) values ('A3', '高', 12, null, 10)",
                            "insert into spzl(id, spmc, kcs, kcxx, kcsx) values ('A4', '正好', 5, 5, 10)",
                            "insert into spzl(id, spmc, kcs) values ('A5', '不设限', -1)"})
        QVERIFY(fZt->Exec(QString::fromUtf8(sql)));
    QAbstractButton* b = fPage->Button(QStringLiteral("btnKuCunYuJing"));
    QVERIFY(b);
    // Index 3 is the page whose arrival triggers the count.
    fPage->ActivePage(3);
    QTRY_COMPARE(b->text(), QStringLiteral("库存预警(3)"));
    if (qEnvironmentVariableIsSet("ORAVEL_SCREENSHOTS")) {
        fMain->resize(1280, 800);
        QTest::qWait(100);
        QVERIFY(SaveScreenshot(*fMain, "start-page-warehouse.png"));
    }
    // stock changed by a write that tells the windows
    TCommandInfo cmd;
    // The command carries the record-changed id and the table name, which is how the start page
    // learns that products changed.
    cmd.MessageID = kCmdRecordChanged;
    cmd.Par1 = QStringLiteral("spzl");
    QString message;
    // A1 goes to 5, which equals its lower limit and is no longer counted, so the count drops to
    // 2.
    QVERIFY(fZt->Dm().dmExcSql({QStringLiteral("update spzl set kcs = 5 where id = 'A1'")}, 0, message, cmd, kQxWuXu));
    QTRY_COMPARE(b->text(), QStringLiteral("库存预警(2)"));
    // on another page the count waits for the page to come up
    fPage->ActivePage(1);
    // A4 goes to 0, below its lower limit, while page 1 is shown; the fixed wait shows that no
    // recount happens until page 3 comes up again.
    QVERIFY(fZt->Dm().dmExcSql({QStringLiteral("update spzl set kcs = 0 where id = 'A4'")}, 0, message, cmd, kQxWuXu));
    QTest::qWait(500);
    QCOMPARE(b->text(), QStringLiteral("库存预警(2)"));
    fPage->ActivePage(3);
    QTRY_COMPARE(b->text(), QStringLiteral("库存预警(3)"));
    // Besides counting, the button opens a window titled with the plain caption, without the
    // count.
    QCOMPARE(Click(QStringLiteral("btnKuCunYuJing")), QStringLiteral("库存预警"));
}

#include "tst_tuxincandan.moc"
