// The main window: menu, tabs and child windows, rights, closing, start-up; the window base.
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "TempApp.h"
#include "TestAccountSet.h"

#include "admin/TuXinCuangKou.h"
#include "core/AppInfo.h"
#include "core/CommandReceiver.h"
#include "core/Operator.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "ui/BaseForm.h"
#include "ui/FormRegistry.h"
#include "core/IniFile.h"
#include "app/ZuCuangKou.h"
#include "data/FbConnection.h"
#include "data/StopSignals.h"
#include "data/SuJuMuKuai.h"
#include "grid/MyPageControl.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <csignal>
#include <ibase.h>

namespace {

// A minimal window with an edit named edt1 and a button named btn1, which the tests find by name.
class TFrmTest : public TFrmBase {
public:
    explicit TFrmTest(QWidget* parent = nullptr) : TFrmBase(parent)
    {
        setWindowTitle(QStringLiteral("测试窗口"));
        resize(400, 300);
        auto* edt = new QLineEdit(this);
        edt->setObjectName(QStringLiteral("edt1"));
        auto* btn = new QPushButton(QStringLiteral("确定"), this);
        btn->setObjectName(QStringLiteral("btn1"));
    }
    void ChuShiZhi() override
    {
        // sName gives the settings section and the tab's name; without Name it is TestSname, which
        // dialogSizeIsRemembered relies on.
        sName = Name.isEmpty() ? QStringLiteral("TestSname") : Name;
        fIniFile = ZtInfo.IniFile;
    }
    // Lets a test choose the settings name before calling ChuShiZhi.
    QString Name;
};

QStringList MenuTexts(QMenu* m)
{
    QStringList out;
    // Separators appear as "-", so the expected lists can show where they fall.
    for (QAction* a : m->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Returns nullptr when no top-level item has this text.
QMenu* TopMenu(TFrmZuCuangKou& w, const QString& title)
{
    for (QAction* a : w.mm1->actions())
        if (a->text() == title) return a->menu();
    return nullptr;
}

// Returns nullptr when no item has this text, or when the item has no submenu.
QMenu* SubMenu(QMenu* m, const QString& title)
{
    for (QAction* a : m->actions())
        if (a->text() == title) return a->menu();
    return nullptr;
}

} // namespace

class TstMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void menuIsComplete();
    void registeredClassesEnableItems();
    void menuOfDisabledItemsIsDisabled();
    void twoWindowsOfOneClassHaveTwoTabs();
    void buttonMatchingNoWindowDoesNothing();
    void onlyTheLeadingBtnIsStripped();
    void ownCloseBoxRemovesOnlyItsTab();
    void choosingATabActivatesItsWindow();
    void closeQuestion();
    void stopSignalClosesCleanly_data();
    void stopSignalClosesCleanly();
    void refusedRightsOpenNothing();
    void startUpSequence();
    void failedStartUpStepClosesWithoutAsking();
    void missingIniReadsDefaults();
    void dialogSizeIsRemembered();
    void realInputBoxCloseBox();

private:
    std::unique_ptr<TTempApp> fApp;
};

void TstMainWindow::init()
{
    // Each test gets its own temporary program folder.
    fApp = std::make_unique<TTempApp>();
    SetZtInfo(QStringLiteral("测试账套"), QStringLiteral("t1"));
    QDir().mkpath(ZtInfo.Path);
    // The registry is shared by all tests, so it is emptied and only TFrmTest is registered again.
    FormRegistry::Clear();
    RegisterFormClass<TFrmTest>(QStringLiteral("TFrmTest"));
    CurUser = TUser();
    CurUser.Name = QStringLiteral("系统管理员");
    // The same all-ones rights string that the login tests give an operator.
    CurUser.QuanXian = QString(268, u'1');
    // Off, so the windows closed at the end of each test ask nothing.
    QueRenGuanBi = false;
    // Points the main window at the temporary folder.
    TFrmZuCuangKou::AppPathOverride = fApp->Path();
}

void TstMainWindow::cleanup()
{
    FormRegistry::Clear();
    QueRenGuanBi = false;
    fApp.reset();
}

void TstMainWindow::menuIsComplete()
{
    // Built with false, as every test here except the two start-up tests.
    TFrmZuCuangKou w(false);
    QStringList tops;
    for (QAction* a : w.mm1->actions()) tops << a->text();
    QCOMPARE(tops, (QStringList{"系统维护", "购销管理", "钱流管理", "仓库管理", "资料管理", "对账统计", "运营分析",
                                "联系我们"}));
    QMenu* xt = TopMenu(w, "系统维护");
    QCOMPARE(MenuTexts(xt), (QStringList{"相关设置", "操作员管理", "修改当前用户密码", "单据编号规则设置", "-",
                                         "账套数据备份", "账套数据恢复", "-", "清除所有数据", "数据检查", "-", "在线升级",
                                         "退出系统"}));
    QCOMPARE(MenuTexts(SubMenu(xt, "相关设置")), (QStringList{"系统设置", "杂项设置"}));
    QCOMPARE(MenuTexts(SubMenu(xt, "单据编号规则设置")),
             (QStringList{"收入单", "销售出库单", "销售退货入库单", "收款单", "-", "支出单", "采购入库单",
                          "采购退货出库单", "付款单", "-", "商品入库单", "商品出库单", "-", "仓库盘点单",
                          "商品拆装单"}));
    QCOMPARE(MenuTexts(TopMenu(w, "购销管理")),
             (QStringList{"销售出库单据管理", "销售退货入库单据管理", "-", "采购入库单据管理", "采购退货出库单据管理"}));
    QCOMPARE(MenuTexts(TopMenu(w, "钱流管理")),
             (QStringList{"收入单据管理", "支出单据管理", "-", "收款单据管理", "付款单据管理"}));
    QCOMPARE(MenuTexts(TopMenu(w, "仓库管理")), (QStringList{"商品入库单据管理", "商品出库单据管理", "-",
                                                            "仓库盘点单据管理", "-", "商品拆/装单据管理", "-", "库存预警"}));
    QCOMPARE(MenuTexts(TopMenu(w, "资料管理")), (QStringList{"商品资料管理", "往来单位管理", "员工资料管理"}));
    QCOMPARE(MenuTexts(TopMenu(w, "对账统计")),
             (QStringList{"应收单据结算对账单", "应付单据结算对账单", "-", "销售(退货)明细报表", "采购(退货)明细报表",
                          "-", "收款单据统计报表", "付款单据统计报表", "-", "应收应付统计报表", "-",
                          "商品出入库统计报表"}));
    QMenu* yy = TopMenu(w, "运营分析");
    QCOMPARE(MenuTexts(yy), (QStringList{"收款情况统计", "付款情况统计", "-", "销售情况统计", "采购情况统计", "-",
                                         "商品销售情况统计", "商品采购情况统计", "-", "销售毛利统计", "库存金额"}));
    QCOMPARE(MenuTexts(SubMenu(yy, "销售毛利统计")),
             (QStringList{"按时间统计", "按商品统计", "按往来单位统计", "按经手人统计"}));
    QCOMPARE(MenuTexts(SubMenu(yy, "付款情况统计")), (QStringList{"按时间统计", "按往来单位统计", "按经手人统计"}));
    QCOMPARE(MenuTexts(SubMenu(yy, "商品采购情况统计")), (QStringList{"按时间统计", "按商品统计"}));
    QCOMPARE(MenuTexts(SubMenu(yy, "库存金额")), (QStringList{"按商品统计", "按分类统计"}));
    QMenu* lx = TopMenu(w, "联系我们");
    QCOMPARE(MenuTexts(lx), (QStringList{"Oravel网站", "联系我们"}));
    QCOMPARE(MenuTexts(SubMenu(lx, "联系我们")), (QStringList{"在线QQ（要求本机装有QQ)", "其他联系方式"}));

    // every handler of the menu table has its item, named after the handler
    const QStringList handlers = {"N69", "N70", "N15", "N25", "N28", "N52", "N54", "N55", "N32", "N33", "N34",
                                  "N35", "N40", "N41", "N43", "N44", "N18", "N19", "N46", "N75", "N12", "N8",
                                  "N48", "N49", "N53", "N64", "N67", "N50", "N56", "N39", "N38", "N59", "N62",
                                  "N2", "N3", "N5", "N6", "N63", "N13", "N68", "N23", "N27", "N58", "N31", "N87",
                                  "N88", "N89", "N79", "N81", "N82", "N77", "N78", "N80", "N92", "N93", "N94",
                                  "N96", "N97", "N98", "N99", "N76", "QQQQ1", "N73", "XsMlAnSj", "XsMlAnSp",
                                  "XsMlAnDw", "XsMlAnJsr", "KcJeAnSp", "KcJeAnFl"};
    // Each name in the list must exist as an action object of the window.
    for (const QString& h : handlers) QVERIFY2(w.findChild<QAction*>(h), qPrintable(h));
    QCOMPARE(w.findChild<QAction*>("N62")->text(), QStringLiteral("商品拆/装单据管理"));
}

void TstMainWindow::registeredClassesEnableItems()
{
    TFrmZuCuangKou w(false);
    // N8 is disabled until its window class is registered; N12, exit, needs nothing.
    QVERIFY(!w.findChild<QAction*>("N8")->isEnabled());
    QVERIFY(w.findChild<QAction*>("N12")->isEnabled());   // exit needs nothing
    QVERIFY(!w.findChild<QAction*>("N18")->isEnabled());
    RegisterFormClass<TFrmTest>(QStringLiteral("TFrmXiaoSouDanGuanLi"));
    // N18 is enabled by a registered handler named N18Click rather than by a window class.
    FormRegistry::RegisterAction(QStringLiteral("N18Click"), [] {});
    // The menu state is recomputed after the registrations.
    w.UpdateMenuState();
    QVERIFY(w.findChild<QAction*>("N8")->isEnabled());
    QVERIFY(w.findChild<QAction*>("N18")->isEnabled());
    // Items matched by neither registration stay disabled.
    QVERIFY(!w.findChild<QAction*>("N48")->isEnabled());
}

void TstMainWindow::menuOfDisabledItemsIsDisabled()
{
    TFrmZuCuangKou w(false);
    QMenu* yy = TopMenu(w, "运营分析");
    QMenu* fk = SubMenu(yy, "付款情况统计");
    // A menu whose items are all disabled is disabled itself, at both levels.
    QVERIFY(!yy->menuAction()->isEnabled());
    QVERIFY(!fk->menuAction()->isEnabled());
    QVERIFY(TopMenu(w, "系统维护")->menuAction()->isEnabled());   // exit is always there
    w.ShowBusy(QStringLiteral("正在备份账套数据，请稍候……"));
    w.HideBusy();   // enables the window again, not the empty menus
    QVERIFY(!yy->menuAction()->isEnabled());
    QVERIFY(!fk->menuAction()->isEnabled());

    // one registered window two levels down enables its submenu and the top menu, nothing beside
    RegisterFormClass<TFrmTest>(QStringLiteral("TFrmFuKuanQingKuangTonJiAnDanWei"));
    w.UpdateMenuState();
    QVERIFY(yy->menuAction()->isEnabled());
    QVERIFY(fk->menuAction()->isEnabled());
    QVERIFY(!SubMenu(yy, "收款情况统计")->menuAction()->isEnabled());
    QVERIFY(!SubMenu(yy, "商品采购情况统计")->menuAction()->isEnabled());

    FormRegistry::Clear();
    // After the registry is emptied, recomputing disables both menus again.
    w.UpdateMenuState();
    QVERIFY(!yy->menuAction()->isEnabled());
    QVERIFY(!fk->menuAction()->isEnabled());
}

void TstMainWindow::twoWindowsOfOneClassHaveTwoTabs()
{
    TFrmZuCuangKou w(false);
    w.show();
    // The second argument is the right number; right 2 needs nothing.
    QPointer<TFrmBase> a = w.DaKaiZiCuangKou("TFrmTest", 2);
    QPointer<TFrmBase> b = w.DaKaiZiCuangKou("TFrmTest", 2);
    QVERIFY(a && b);
    // Tabs may appear only after events are processed, hence the waiting compare.
    QTRY_COMPARE(w.Pgc1->count(), 2);
    QVERIFY(a->TabSheetName != b->TabSheetName);
    // The tab name is "_", then sName, then the window handle, so two windows of one class never
    // share a tab name.
    QCOMPARE(a->TabSheetName, QStringLiteral("_TestSname") + QString::number(a->Handle()));
    QCOMPARE(w.Pgc1->PageCaption(0), QStringLiteral("测试窗口"));
    // The newest child opens maximised.
    QVERIFY(b->MdiWindow()->isMaximized());

    // each close button closes exactly its own window
    w.Pgc1->setCurrentIndex(0);
    QTest::mouseClick(w.Pgc1->CloseButton(0), Qt::LeftButton);
    QTRY_VERIFY(a.isNull());
    QVERIFY(!b.isNull());
    QCOMPARE(w.Pgc1->count(), 1);
    QCOMPARE(w.Pgc1->PageName(0), b->TabSheetName);
    QCOMPARE(w.ChildForms(), QList<TFrmBase*>{b.data()});
}

void TstMainWindow::buttonMatchingNoWindowDoesNothing()
{
    TDialogRecorder rec;
    TFrmZuCuangKou w(false);
    w.show();
    QPointer<TFrmBase> a = w.DaKaiZiCuangKou("TFrmTest", 2);
    QObject stranger;
    stranger.setObjectName(QStringLiteral("btn_NoSuchWindow1"));
    // A sender whose name matches no tab, and a null sender, are both ignored.
    w.Pgc1BtnClick(&stranger);
    w.Pgc1BtnClick(nullptr);
    // Lets any queued close run before the checks.
    QCoreApplication::processEvents();
    QVERIFY(!a.isNull());
    QCOMPARE(w.Pgc1->count(), 1);
    QVERIFY(rec.Shown.isEmpty());
}

void TstMainWindow::onlyTheLeadingBtnIsStripped()
{
    TFrmZuCuangKou w(false);
    w.show();
    auto* f = new TFrmTest(&w);
    f->Name = QStringLiteral("SpbtnXxSname");   // a settings name with "btn" inside
    f->ChuShiZhi();
    f->ShowAsMdiChild(w.MdiArea1);
    QPointer<TFrmBase> guard = f;
    QTRY_COMPARE(w.Pgc1->count(), 1);
    // The close button's name contains the tab name. If every "btn" were removed from it rather
    // than only the leading one, this tab would not be found and the window would stay open.
    QTest::mouseClick(w.Pgc1->CloseButton(0), Qt::LeftButton);
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(w.Pgc1->count(), 0);
}

void TstMainWindow::ownCloseBoxRemovesOnlyItsTab()
{
    TFrmZuCuangKou w(false);
    w.show();
    QPointer<TFrmBase> a = w.DaKaiZiCuangKou("TFrmTest", 2);
    QPointer<TFrmBase> b = w.DaKaiZiCuangKou("TFrmTest", 2);
    QPointer<TFrmBase> c = w.DaKaiZiCuangKou("TFrmTest", 2);
    QTRY_COMPARE(w.Pgc1->count(), 3);
    const QString aName = a->TabSheetName, cName = c->TabSheetName;
    // Closing through the MDI frame removes only that window's tab, and the other tabs keep their
    // order.
    b->MdiWindow()->close();
    QTRY_VERIFY(b.isNull());
    QCOMPARE(w.Pgc1->count(), 2);
    QCOMPARE(w.Pgc1->PageName(0), aName);
    QCOMPARE(w.Pgc1->PageName(1), cName);
    c->Close();   // the window closing itself
    QTRY_VERIFY(c.isNull());
    QCOMPARE(w.Pgc1->count(), 1);
    QCOMPARE(w.Pgc1->PageName(0), aName);
}

void TstMainWindow::choosingATabActivatesItsWindow()
{
    TFrmZuCuangKou w(false);
    w.show();
    // The window must be on screen before MDI activation is observable.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TFrmBase* a = w.DaKaiZiCuangKou("TFrmTest", 2);
    TFrmBase* b = w.DaKaiZiCuangKou("TFrmTest", 2);
    // The most recently opened child is active.
    QTRY_COMPARE(w.MdiArea1->activeSubWindow(), b->MdiWindow());
    w.Pgc1->setCurrentIndex(0);
    QTRY_COMPARE(w.MdiArea1->activeSubWindow(), a->MdiWindow());
    // activating a window selects its tab
    w.MdiArea1->setActiveSubWindow(b->MdiWindow());
    QTRY_COMPARE(w.Pgc1->currentIndex(), 1);
}

void TstMainWindow::closeQuestion()
{
    TDialogRecorder rec;
    {
        TFrmZuCuangKou w(false);
        w.show();
        QueRenGuanBi = true;
        rec.YesNoAnswers = {false};
        // No to the question makes close return false and keeps the window open.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(rec.Shown.size(), 1);
        QCOMPARE(rec.Shown[0].Routine, QStringLiteral("QueRenKuang"));
        QCOMPARE(rec.Shown[0].Text, QStringLiteral("确认要关闭软件吗？"));
        rec.YesNoAnswers = {true};
        QVERIFY(w.close());
        // Yes is given after a second question, and the window closes.
        QCOMPARE(rec.Shown.size(), 2);
    }
    rec.Clear();
    TFrmZuCuangKou w(false);
    w.show();
    QPointer<TFrmBase> child = w.DaKaiZiCuangKou("TFrmTest", 2);
    // With the flag off, close asks nothing and takes the children with it.
    QueRenGuanBi = false;
    QVERIFY(w.close());
    QVERIFY(rec.Shown.isEmpty());
    QTRY_VERIFY(child.isNull());   // children are closed with the main window
}

void TstMainWindow::stopSignalClosesCleanly_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("SIGTERM") << "SIGTERM";
    QTest::newRow("SIGINT while a modal window is open") << "SIGINT modal";
    // the engine's client library handles the signals itself when its handlers come first
    QTest::newRow("the engine's own signal handling") << "engine";
}

// A logout or shutdown closes the program as 退出系统 does, with the account set's connection
// alive until then and closed afterwards, and no question nobody can answer.
void TstMainWindow::stopSignalClosesCleanly()
{
    QFETCH(QString, how);
    TDialogRecorder rec;
    TTestAccountSet zt;   // the embedded engine attached
    QVERIFY(zt.IsValid());
    // Registered under CloseDm so the program's close can run it; its body closes Dm1 when there
    // is one.
    FormRegistry::RegisterStartupStep(QStringLiteral("CloseDm"), [] {
        if (Dm1) Dm1->CloseDm();
        return true;
    });
    TFrmZuCuangKou w(false);
    w.show();
    QPointer<TFrmBase> child = w.DaKaiZiCuangKou("TFrmTest", 2);
    QVERIFY(child);
    QueRenGuanBi = true;   // asked when closed by hand, never on a signal
    // A stop signal calls CloseOnSignal, which closes without the question the flag would
    // otherwise bring.
    WatchStopSignals([&w] { w.CloseOnSignal(); });
    // The connection is taken before the signal so it can be checked after the window has gone.
    TFbConnection& con = zt.Dm().SqlCon1();
    QVERIFY(con.IsOpen());
    if (how == QLatin1String("engine")) {
        // The engine's shutdown request is refused, and the connection still answers a query; the
        // window still closes, as the checks below require.
        QVERIFY(fb_shutdown(0, fb_shutrsn_signal) != 0);   // refused
        QVERIFY2(con.Exec(QStringLiteral("select count(*) from ygzl")), qPrintable(con.LastError()));
    } else if (how == QLatin1String("SIGINT modal")) {
        bool modalEnded = false;
        // The modal dialog runs inside the event loop, and SIGINT is raised from within its own
        // loop.
        QTimer::singleShot(0, &w, [&] {
            QDialog dlg(&w);
            dlg.setModal(true);
            QTimer::singleShot(0, [] { std::raise(SIGINT); });
            dlg.exec();
            modalEnded = true;
        });
        // exec returned, so the signal also ended the modal loop.
        QTRY_VERIFY(modalEnded);
    } else {
        std::raise(SIGTERM);
    }
    QTRY_VERIFY(!w.isVisible());
    // Closing by signal also closed the account set's connection.
    QVERIFY(!con.IsOpen());   // the account set closed
    QVERIFY(rec.Shown.isEmpty());
    QTRY_VERIFY(child.isNull());
    QueRenGuanBi = false;
}

void TstMainWindow::refusedRightsOpenNothing()
{
    TDialogRecorder rec;
    // These classes are registered so their menu items are enabled and can be triggered.
    RegisterFormClass<TFrmTest>(QStringLiteral("TFrmYinSouJieSuanDuiZang"));
    RegisterFormClass<TFrmTest>(QStringLiteral("TFrmXiTonSeZhi"));
    RegisterFormClass<TFrmTest>(QStringLiteral("TFrmXiaoSouMaoLiTonJiAnSangPin"));
    TFrmZuCuangKou w(false);
    w.show();
    // An empty rights string refuses every right that needs one.
    CurUser.QuanXian = QString();
    QVERIFY(!w.DaKaiZiCuangKou("TFrmTest", 100));
    w.findChild<QAction*>("N6")->trigger();
    w.findChild<QAction*>("N69")->trigger();
    w.findChild<QAction*>("XsMlAnSp")->trigger();   // gross profit: only who may see costs
    // One refusal message per attempt, in order; the window call and N6 give the same text.
    QCOMPARE(rec.Texts(), (QStringList{"该操作需要“应收单据结算对账”权限", "该操作需要“应收单据结算对账”权限",
                                       "此操作需要：“系统设置”权限", "该操作需要“查看成本与毛利”权限"}));
    // Nothing was opened by any refused attempt.
    QCOMPARE(w.ChildForms().size(), 0);
    QCOMPARE(w.Pgc1->count(), 0);
    // right 2 needs nothing, even with an empty rights string
    QVERIFY(w.DaKaiZiCuangKou("TFrmTest", 2));
}

void TstMainWindow::startUpSequence()
{
    TDialogRecorder rec;
    // The real start page class is registered so the start-up can open it.
    RegisterFormClass<TFrmTuXinCanDan>(QStringLiteral("TFrmTuXinCanDan"));
    QStringList steps;
    // Each step records its name. XtszQuery sets the company name and DenLu the operator, as the
    // real steps would.
    for (const char* s : {"ZangTaoXuanZe", "DenLu", "XtszQuery", "ConToDyMbDb"})
        FormRegistry::RegisterStartupStep(QString::fromLatin1(s), [&steps, s] {
            steps << QString::fromLatin1(s);
            if (QLatin1String(s) == QLatin1String("XtszQuery")) XtszInfo.GonSiMin = QStringLiteral("好运商行");
            if (QLatin1String(s) == QLatin1String("DenLu")) CurUser.Name = QStringLiteral("系统管理员");
            return true;
        });
    // Built with true, which runs the registered start-up steps.
    TFrmZuCuangKou w(true);
    w.show();
    QTRY_COMPARE(steps.size(), 4);
    // Steps run in this order, each only once.
    QCOMPARE(steps, (QStringList{"ZangTaoXuanZe", "DenLu", "XtszQuery", "ConToDyMbDb"}));
    // a maximised child adds " - [its caption]" to the title
    QVERIFY2(w.windowTitle().startsWith(QStringLiteral("Oravel进销存_单机版 V2012.04.28")), qPrintable(w.windowTitle()));
    // Start-up makes the settings folder the current directory.
    QCOMPARE(QDir::current().absolutePath() + u'/', AppInfo.SetPath);
    QVERIFY(w.FrmTuXinCanDan);
    QCOMPARE(w.Pgc1->count(), 1);
    QCOMPARE(w.FrmTuXinCanDan->lbl1->text(), QStringLiteral("好运商行"));
    // lbl5 sits directly after lbl1.
    QCOMPARE(w.FrmTuXinCanDan->lbl5->x(), w.FrmTuXinCanDan->lbl1->x() + w.FrmTuXinCanDan->lbl1->width());
    QCOMPARE(w.StatusText(0), QStringLiteral("当前账套： 测试账套"));
    QCOMPARE(w.StatusText(1), QStringLiteral("登录操作员： 系统管理员"));
    QCOMPARE(w.StatusText(2), QStringLiteral("单机版"));
    // a set kept on a server says so, and names the server
    ZtInfo.DbHost = QStringLiteral("192.168.1.20");
    // SetState rewrites the status texts from the account set's info.
    w.SetState();
    QCOMPARE(w.StatusText(2), QStringLiteral("网络版（服务器 192.168.1.20）"));
    ZtInfo.DbHost.clear();
    w.SetState();
    // With no host set, item N75 is hidden.
    QVERIFY(!w.findChild<QAction*>("N75")->isVisible());
    QVERIFY(w.isEnabled());
    QVERIFY(rec.Shown.isEmpty());

    // saved system settings reach the banner at once, delivered as the data module does
    XtszInfo.GonSiMin = QStringLiteral("好运商行连锁有限公司");
    TCommandInfo saved;
    saved.MessageID = kCmdXtszSaved;
    // The command is sent to every receiver, as the data module does after saving settings.
    ICommandReceiver::ForEachReceiver([&](ICommandReceiver& r) { r.ExecuteCmd(saved); });
    QCOMPARE(w.FrmTuXinCanDan->lbl1->text(), QStringLiteral("好运商行连锁有限公司"));
    // The banner lays lbl5 out again for the longer name.
    QCOMPARE(w.FrmTuXinCanDan->lbl5->x(), w.FrmTuXinCanDan->lbl1->x() + w.FrmTuXinCanDan->lbl1->width());
    QVERIFY(SaveScreenshot(w, "banner-after-settings.png"));

    // the start page cannot be closed: its tab shows no close button, and pressing it does nothing
    QVERIFY(!w.Pgc1->CloseButton(0)->isVisible());
    QTest::mouseClick(w.Pgc1->CloseButton(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(w.Pgc1->count(), 1);
    QVERIFY(w.FrmTuXinCanDan->isVisible());
}

void TstMainWindow::failedStartUpStepClosesWithoutAsking()
{
    TDialogRecorder rec;
    // The login step fails.
    FormRegistry::RegisterStartupStep(QStringLiteral("DenLu"), [] { return false; });
    bool settingsLoaded = false;
    // Records whether the step after the login ran.
    FormRegistry::RegisterStartupStep(QStringLiteral("XtszQuery"), [&] { return settingsLoaded = true; });
    TFrmZuCuangKou w(true);
    QueRenGuanBi = true;
    w.show();
    QTRY_VERIFY(!w.isVisible());
    // A failed step stops the sequence; later steps never run.
    QVERIFY(!settingsLoaded);
    // The close flag is cleared, so the window closes without asking.
    QVERIFY(!QueRenGuanBi);
    QVERIFY(rec.Shown.isEmpty());
}

void TstMainWindow::missingIniReadsDefaults()
{
    TFrmZuCuangKou w(false);
    // Values set away from the defaults prove GetXtSz overwrites them.
    XtszInfo = TXtszInfo();
    XtszInfo.JinEXiaoSu = 5;
    XtszInfo.QiYonShiShiTiShi = false;
    XtszInfo.ShiShiTiShiHs = 3;
    QVERIFY(!QFile::exists(ZtInfo.IniFile));
    QVERIFY(w.GetXtSz());
    QCOMPARE(XtszInfo.DanJiaXiaoSu, 2);
    QCOMPARE(XtszInfo.SuLiangXiaoSu, 2);
    QCOMPARE(XtszInfo.JinEXiaoSu, 2);
    QCOMPARE(XtszInfo.GonSiMin, QStringLiteral("Oravel软件"));
    QCOMPARE(XtszInfo.QiYonShiShiTiShi, true);
    QCOMPARE(XtszInfo.ShiShiTiShiHs, 10);
    // pnl1 is hidden when QiYonShiShiTiShi is read from a missing file.
    QVERIFY(!w.pnl1->isVisible());
    // Reading the settings creates neither ini file.
    QVERIFY(!QFile::exists(ZtInfo.IniFile));
    QVERIFY(!QFile::exists(AppInfo.IniFile));
    QCOMPARE(DuIniStr("LastZangTao", "LastZangTao", AppInfo.IniFile, "first"), QStringLiteral("first"));

    // Once written, the file's values win over the defaults.
    XieIniBool("QiYonShiShiTiShi", "sys", false, ZtInfo.IniFile);
    XieIniInt("ShiShiTiShiHangSu", "sys", 15, ZtInfo.IniFile);
    QVERIFY(w.GetXtSz());
    QCOMPARE(XtszInfo.QiYonShiShiTiShi, false);
    QCOMPARE(XtszInfo.ShiShiTiShiHs, 15);
}

void TstMainWindow::dialogSizeIsRemembered()
{
    TFrmZuCuangKou w(false);
    XieIniInt("FormWidth", "TestSname", 520, ZtInfo.IniFile);
    XieIniInt("FormHeight", "TestSname", 410, ZtInfo.IniFile);
    {
        TFrmTest f;
        // The form is shown in a dialog, so its size is saved in its sName section.
        f.fIsShowModal = true;
        f.ChuShiZhi();
        QSize seen;
        bool defaultButton = true;
        // The timer fires inside ShowModal's event loop and records the size the dialog opened
        // with.
        QTimer::singleShot(0, [&] {
            seen = f.HostWindow()->size();
            defaultButton = f.findChild<QPushButton*>("btn1")->autoDefault();
            // The new size is saved when the dialog closes.
            f.HostWindow()->resize(600, 450);
            f.Close();
        });
        // Close without a modal result gives Rejected.
        QCOMPARE(f.ShowModal(&w), int(QDialog::Rejected));
        QCOMPARE(seen, QSize(520, 410));
        // btn1's autoDefault is off, so Enter in an edit does not press it.
        QVERIFY(!defaultButton);   // Enter in an edit must not press it
        // After ShowModal the form has no parent.
        QVERIFY(f.parent() == nullptr);
    }
    QCOMPARE(DuIniInt("FormWidth", "TestSname", ZtInfo.IniFile, 0), 600);
    QCOMPARE(DuIniInt("FormHeight", "TestSname", ZtInfo.IniFile, 0), 450);

    {   // a maximised dialog keeps the saved size
        TFrmTest f;
        f.ChuShiZhi();
        QTimer::singleShot(0, [&] {
            // Maximised when it closes, so the saved size stays at the earlier 600 × 450.
            f.HostWindow()->showMaximized();
            f.SetModalResult(QDialog::Accepted);
        });
        QCOMPARE(f.ShowModal(&w), int(QDialog::Accepted));
    }
    QCOMPARE(DuIniInt("FormWidth", "TestSname", ZtInfo.IniFile, 0), 600);

    {   // no ini file, nothing saved
        TFrmTest f;
        f.ChuShiZhi();
        // With no ini file name the size is not saved, so no section appears.
        f.fIniFile.clear();
        f.sName = QStringLiteral("NoIniSname");
        QTimer::singleShot(0, [&] { f.Close(); });
        f.ShowModal(&w);
    }
    QVERIFY(!TIniFile(ZtInfo.IniFile).SectionExists("NoIniSname"));
}

void TstMainWindow::realInputBoxCloseBox()
{
    // Without hooks the real input box is shown instead of a recorded one.
    SetDialogHooks(nullptr);
    QString value = QStringLiteral("旧值");
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("友情提示"));
        QCOMPARE(dlg->width(), 300);
        auto* edt = dlg->findChild<QLineEdit*>("edtValue");
        QCOMPARE(edt->echoMode(), QLineEdit::Password);
        // The old value is preselected, and the '*' mask makes a password edit.
        QCOMPARE(edt->selectedText(), QStringLiteral("旧值"));
        edt->setText(QStringLiteral("new"));
        // The close box counts as Cancel: ShuRuKuang returns false and keeps the old value
        // although the text was changed.
        dlg->close();   // the window's close box
    });
    QVERIFY(!ShuRuKuang(QStringLiteral("请输入管理密码："), value, u'*'));
    QCOMPARE(value, QStringLiteral("旧值"));

    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        dlg->findChild<QLineEdit*>("edtValue")->setText(QStringLiteral("新值"));
        dlg->findChild<QPushButton*>("btnOk")->click();
    });
    // With OK the typed text replaces the value.
    QVERIFY(ShuRuKuang(QStringLiteral("请输入："), value));
    QCOMPARE(value, QStringLiteral("新值"));
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
