/*
 * The program's main window: it builds the menu bar from the menu table, opens registered forms as
 * MDI children or modal dialogs after a rights check, and keeps a tab strip in step with the MDI
 * windows. The data module's wait hooks reach it through the global FrmZuCuangKou to show a busy
 * banner or update the status line. After the first show a single-shot timer runs the start-up
 * steps in order: account set, login, settings, print templates. Closing can be refused by a
 * running backup or restore, by the close question, or by a child form, and it ends by closing the
 * database connections and the children.
 */
#include "app/ZuCuangKou.h"

#include "admin/TuXinCuangKou.h"
#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/ErrorNumbers.h"
#include "core/Log.h"
#include "ui/BaseForm.h"
#include "core/Dialogs.h"
#include "core/WaitHooks.h"
#include "ui/FormRegistry.h"
#include "ui/Icons.h"
#include "core/IniFile.h"
#include "ui/MainMenu.h"
#include "core/SafeCall.h"
#include "data/FbServiceJob.h"
#include "grid/MyPageControl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

// Set by the constructor and cleared by the destructor only while it still points at that window;
// the wait hooks test it for null.
TFrmZuCuangKou* FrmZuCuangKou = nullptr;
QString TFrmZuCuangKou::AppPathOverride;

namespace {
constexpr qint64 kErrMenu = ErrNo::kMainMenu;
constexpr qint64 kErrStartUp = ErrNo::kStartUp;

// Looks the right's name up in QuanXianMin, falling back to the number as text. For example, index
// 999 beyond the list gives "999".
QString RightName(int n)
{
    return n >= 0 && n < QuanXianMin().size() ? QuanXianMin().at(n) : QString::number(n);
}

// Enables `m` when it holds an enabled item, its submenus first. The menu widget itself is
// disabled too: enabling the main window again (after a busy banner) would enable its item.
bool EnableByItems(QMenu* m)
{
    bool any = false;
    for (QAction* a : m->actions()) {
        if (a->isSeparator()) continue;
        if (QMenu* sub = a->menu()) EnableByItems(sub);
        any = any || a->isEnabled();
    }
    m->setEnabled(any);
    m->menuAction()->setEnabled(any);
    return any;
}
} // namespace

namespace {

// What the data module says while it waits on other computers (the banner) or has lost the
// server (the status line).
QString gServerState;
// Forwards the data module's notices to the main window. The server state is stored even without a
// window, so a later SetState still shows it.
class TMainWaitHooks : public TWaitHooks {
public:
    void ShowBusy(const QString& text) override
    {
        if (FrmZuCuangKou) FrmZuCuangKou->ShowBusy(text);
    }
    void HideBusy() override
    {
        if (FrmZuCuangKou) FrmZuCuangKou->HideBusy();
    }
    void ServerState(const QString& text) override
    {
        // Kept here so that SetState can append it to the edition text on every status refresh.
        gServerState = text;
        if (FrmZuCuangKou) FrmZuCuangKou->SetState();
    }
} gMainWaitHooks;

} // namespace

TFrmZuCuangKou::TFrmZuCuangKou(bool runStartup, QWidget* parent) : QMainWindow(parent), fRunStartup(runStartup)
{
    // Registers this window as the global pointer, the main host and the wait-hook target; the
    // destructor undoes each of these only if it still points here.
    FrmZuCuangKou = this;
    SetMainHost(this);
    SetWaitHooks(&gMainWaitHooks);
    setObjectName(QStringLiteral("FrmZuCuangKou"));
    setWindowTitle(kMainCaption);
    setMinimumSize(1024, 500);
    resize(1024, 740);

    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    Pgc1 = new TMyPageControl(central);
    Pgc1->setObjectName(QStringLiteral("Pgc1"));
    Pgc1->SetFixedTabHeight(28);
    Pgc1->SetActivePageColor(Qt::yellow);
    Pgc1->SetDeActivePageColor(palette().color(QPalette::Light));
    lay->addWidget(Pgc1);
    MdiArea1 = new QMdiArea(central);
    MdiArea1->setObjectName(QStringLiteral("MdiArea1"));
    lay->addWidget(MdiArea1, 1);
    setCentralWidget(central);

    pnl1 = new QLabel(central);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setAlignment(Qt::AlignCenter);
    pnl1->setFixedHeight(45);
    pnl1->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; font-size: 20px; background: #f0f0f0; }"));
    pnl1->hide();

    stat1 = new QStatusBar(this);
    stat1->setObjectName(QStringLiteral("stat1"));
    // Widths of the account-set, operator and edition panels. SetState widens the third to fit its
    // text.
    const int widths[3] = {250, 200, 50};
    for (int i = 0; i < 3; ++i) {
        fStatPanels[i] = new QLabel(stat1);
        fStatPanels[i]->setObjectName(QStringLiteral("stat1Panel%1").arg(i));
        fStatPanels[i]->setFixedWidth(widths[i]);
        stat1->addWidget(fStatPanels[i]);
    }
    fStatPanels[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setStatusBar(stat1);

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    // Started once from showEvent with 1 ms, so the start-up dialogs come after the window is on
    // screen.
    tmr1->setSingleShot(true);
    connect(tmr1, &QTimer::timeout, this, &TFrmZuCuangKou::tmr1Timer);

    BuildMenu();
    UpdateMenuState();

    connect(Pgc1, &QTabBar::currentChanged, this, &TFrmZuCuangKou::Pgc1Change);
    connect(Pgc1, &TMyPageControl::OnBtnClick, this, &TFrmZuCuangKou::Pgc1BtnClick);
    // The signal passes null when no subwindow is active any more, so that case is skipped.
    connect(MdiArea1, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* w) {
        if (!w) return;
        if (auto* frm = qobject_cast<TFrmBase*>(w->widget())) frm->HostActivated();
    });

    // Until login replaces it, every rights check runs against a default user.
    CurUser = TUser();
}

TFrmZuCuangKou::~TFrmZuCuangKou()
{
    if (FrmZuCuangKou == this) FrmZuCuangKou = nullptr;
    if (MainHost() == this) SetMainHost(nullptr);
    if (&WaitHooks() == &gMainWaitHooks) SetWaitHooks(nullptr);
}

// Each entry's path is split at '|'. All parts but the last are submenu captions, cached under
// their cumulative key, so entries with a common prefix share menus. For example, "A|B|C" uses the
// keys "|A" and "|A|B" and adds action "C" to B.
void TFrmZuCuangKou::BuildMenu()
{
    mm1 = menuBar();
    mm1->setObjectName(QStringLiteral("mm1"));
    QHash<QString, QMenu*> menus;
    for (const TMenuEntry& e : MainMenuEntries()) {
        const QStringList parts = e.Path.split(u'|');
        QMenu* parent = nullptr;
        QString key;
        for (int i = 0; i + 1 < parts.size(); ++i) {
            key += u'|' + parts[i];
            QMenu*& m = menus[key];
            if (!m) {
                m = parent ? parent->addMenu(parts[i]) : mm1->addMenu(parts[i]);
                // menus[key] has already inserted the key, so the first menu is named "mnu1".
                m->setObjectName(QStringLiteral("mnu") + QString::number(menus.size()));
            }
            parent = m;
        }
        if (e.Kind == TMenuKind::Separator) {
            parent->addSeparator();
            continue;
        }
        QAction* a = parent->addAction(IconForCaption(parts.last()), parts.last());
        QString name = e.Handler;
        // Drops the last five characters, so handler "N12Click" names the action "N12"; fMenuItems
        // keeps the full handler name as its key.
        name.chop(5);   // "Click"
        a->setObjectName(name);
        fMenuItems.insert(e.Handler, a);
        // The entry is copied into the lambda so that it outlives the loop. SafeCall reports
        // errors from the click under kErrMenu.
        const TMenuEntry entry = e;
        connect(a, &QAction::triggered, this, [this, entry] { SafeCall(kErrMenu, [&] { MenuClick(entry); }); });
    }
}

void TFrmZuCuangKou::UpdateMenuState()
{
    for (const TMenuEntry& e : MainMenuEntries()) {
        QAction* a = fMenuItems.value(e.Handler);
        if (!a) continue;
        switch (e.Kind) {
        case TMenuKind::MdiChild:
        case TMenuKind::Modal:
            a->setEnabled(FormRegistry::HasForm(e.ClassName));
            break;
        case TMenuKind::Action:
            // N12Click is handled by MenuClick itself (it closes the window), so it is enabled
            // without being registered.
            a->setEnabled(e.Handler == QLatin1String("N12Click") || FormRegistry::HasAction(e.Handler));
            break;
        case TMenuKind::Separator:
            break;
        }
    }
    // a menu that would open onto grey items only is grey itself
    for (QAction* a : mm1->actions())
        if (QMenu* m = a->menu()) EnableByItems(m);
}

QAction* TFrmZuCuangKou::MenuItem(const QString& handler) const
{
    return fMenuItems.value(handler);
}

// MDI children are rights-checked inside DaKaiZiCuangKou. Modal forms are checked here, get the
// entry's Args, and are deleted by unique_ptr once ShowModal returns; an unregistered class does
// nothing.
void TFrmZuCuangKou::MenuClick(const TMenuEntry& e)
{
    switch (e.Kind) {
    case TMenuKind::MdiChild:
        DaKaiZiCuangKou(e.ClassName, e.Right);
        break;
    case TMenuKind::Modal: {
        if (!CurUser.GetQuanXian(e.Right)) {
            TiShiKuang(QStringLiteral("此操作需要：“") + RightName(e.Right) + QStringLiteral("”权限"));
            return;
        }
        std::unique_ptr<TFrmBase> frm(FormRegistry::CreateForm(e.ClassName, this, e.Args));
        if (!frm) return;
        frm->fIsShowModal = true;
        frm->ChuShiZhi();
        frm->ShowModal(this);
        break;
    }
    case TMenuKind::Action:
        if (e.Handler == QLatin1String("N12Click"))
            close();
        else
            FormRegistry::RunAction(e.Handler);
        break;
    case TMenuKind::Separator:
        break;
    }
}

TFrmBase* TFrmZuCuangKou::DaKaiZiCuangKou(const QString& formClass, int quanXianHao)
{
    if (!CurUser.GetQuanXian(quanXianHao)) {
        TiShiKuang(QStringLiteral("该操作需要“") + RightName(quanXianHao) + QStringLiteral("”权限"));
        return nullptr;
    }
    // Null for a class the registry cannot create. ChuShiZhi runs before the form is placed in the
    // MDI area.
    TFrmBase* frm = FormRegistry::CreateForm(formClass, this);
    if (!frm) return nullptr;
    frm->fIsShowModal = false;
    frm->ChuShiZhi();
    frm->ShowAsMdiChild(MdiArea1);
    return frm;
}

void TFrmZuCuangKou::tsAdd(const QString& vName, const QString& tsCaption)
{
    Pgc1->AddPage(vName, tsCaption);
}

void TFrmZuCuangKou::TsActive(const QString& name)
{
    // An unknown page name gives -1 and is ignored; TsFree below does the same.
    const int i = Pgc1->IndexOfPage(name);
    if (i >= 0) Pgc1->setCurrentIndex(i);
}

void TFrmZuCuangKou::TsFree(const QString& tsName)
{
    const int i = Pgc1->IndexOfPage(tsName);
    if (i >= 0) Pgc1->FreePage(i);
}

QList<TFrmBase*> TFrmZuCuangKou::ChildForms() const
{
    QList<TFrmBase*> out;
    // Only subwindows whose widget is a TFrmBase are listed, in creation order.
    for (QMdiSubWindow* w : MdiArea1->subWindowList(QMdiArea::CreationOrder))
        if (auto* frm = qobject_cast<TFrmBase*>(w->widget())) out << frm;
    return out;
}

void TFrmZuCuangKou::closeChild()
{
    for (TFrmBase* frm : ChildForms()) frm->Close();
}

bool TFrmZuCuangKou::ChildrenAgreeToClose()
{
    for (TFrmBase* frm : ChildForms()) {
        // Starts true, so a form whose check never assigns it counts as agreeing. The first
        // refusal ends the loop.
        bool agrees = true;
        SafeCall(kErrStartUp, [&] { agrees = frm->CanCloseWithProgram(); });
        if (!agrees) return false;
    }
    return true;
}

void TFrmZuCuangKou::Pgc1Change(int index)
{
    const QString name = Pgc1->PageName(index);
    if (name.isEmpty()) return;
    // Painting is suspended while the matching MDI windows are activated, then resumed.
    setUpdatesEnabled(false);
    for (TFrmBase* frm : ChildForms())
        if (frm->TabSheetName == name && frm->MdiWindow()) MdiArea1->setActiveSubWindow(frm->MdiWindow());
    setUpdatesEnabled(true);
}

void TFrmZuCuangKou::Pgc1BtnClick(QObject* sender)
{
    try {
        if (!sender) return;
        // The tab's close button is named "btn" plus the tab name, so "btnX" closes the first
        // child whose TabSheetName is "X".
        QString name = sender->objectName();
        if (name.startsWith(QLatin1String("btn"))) name.remove(0, 3);
        for (TFrmBase* frm : ChildForms())
            if (frm->TabSheetName == name) {
                frm->Close();
                break;
            }
    } catch (...) {
        TiShiKuang(QStringLiteral("关闭子窗体时出错，但不影响程序使用，错误号：") + QString::number(ErrNo::kFormEvent));
    }
}

void TFrmZuCuangKou::SetState()
{
    fStatPanels[0]->setText(QStringLiteral("当前账套： ") + ZtInfo.Name);
    fStatPanels[1]->setText(QStringLiteral("登录操作员： ") + CurUser.Name);
    // a set kept on a server is shared with the other computers of the shop
    const QString edition = ZtInfo.DbHost.isEmpty() ? QStringLiteral("单机版")
                                                    : QStringLiteral("网络版（服务器 %1）").arg(ZtInfo.DbHost) +
                                                          (gServerState.isEmpty() ? QString() : u' ' + gServerState);
    fStatPanels[2]->setText(edition);
    // At least 50 pixels, otherwise the text width plus 10.
    fStatPanels[2]->setFixedWidth(qMax(50, fStatPanels[2]->fontMetrics().horizontalAdvance(edition) + 10));
}

QString TFrmZuCuangKou::StatusText(int panel) const
{
    return panel >= 0 && panel < 3 ? fStatPanels[panel]->text() : QString();
}

void TFrmZuCuangKou::ShowBusy(const QString& text)
{
    pnl1->setText(text);
    // The banner sits at height/2.3; a 740-pixel-high window puts it at y = 321.
    pnl1->setGeometry(0, int(height() / 2.3), centralWidget()->width(), 45);
    pnl1->show();
    pnl1->raise();
    setEnabled(false);
    // The window is disabled first; processing events then lets the banner paint before the
    // caller's work continues.
    QCoreApplication::processEvents();
}

void TFrmZuCuangKou::HideBusy()
{
    pnl1->hide();
    setEnabled(true);
}

void TFrmZuCuangKou::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // While the banner is visible, its width follows the central widget.
    if (pnl1->isVisible()) pnl1->setFixedWidth(centralWidget()->width());
}

bool TFrmZuCuangKou::GetXtSz()
{
    ShowBusy(QStringLiteral("正在载入用户配置。。。"));
    // Defaults first, so a failed query or a missing ini file leaves known values. The ini file is
    // read only after the query succeeds, and HideBusy runs on both paths.
    XtszInfo.SetDefaults();   // kept when table xtsz has no row
    const bool ok = FormRegistry::RunStartupStep(QStringLiteral("XtszQuery"));
    if (ok && !ZtInfo.IniFile.isEmpty()) {
        XtszInfo.QiYonShiShiTiShi = DuIniBool(QStringLiteral("QiYonShiShiTiShi"), QStringLiteral("sys"), ZtInfo.IniFile, true);
        XtszInfo.ShiShiTiShiHs = DuIniInt(QStringLiteral("ShiShiTiShiHangSu"), QStringLiteral("sys"), ZtInfo.IniFile, 10);
        XtszInfo.YunXuFuKuCun = DuIniBool(QStringLiteral("YunXuFuKuCun"), QStringLiteral("sys"), ZtInfo.IniFile, true);
        XtszInfo.SaoMaLeiJia = DuIniBool(QStringLiteral("SaoMaLeiJia"), QStringLiteral("sys"), ZtInfo.IniFile, true);
    }
    HideBusy();
    return ok;
}

bool TFrmZuCuangKou::GetDyMb()
{
    return FormRegistry::RunStartupStep(QStringLiteral("ConToDyMbDb"));
}

void TFrmZuCuangKou::CloseWithoutAsking()
{
    QueRenGuanBi = false;
    // Queued, so the close runs after the current handler, such as the start-up lambda, has
    // returned.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFrmZuCuangKou::CloseOnSignal()
{
    constexpr int kAgainMs = 100;
    // Once closeEvent has accepted, later signals and retries stop here.
    if (fClosing) return;
    fUnattended = true;   // from now on no window asks anything
    // A running backup or restore, or a disabled window (busy banner), is retried every 100 ms.
    if (TFbServiceJob::AnyRunning() || !isEnabled()) {
        QTimer::singleShot(kAgainMs, this, &TFrmZuCuangKou::CloseOnSignal);
        return;
    }
    // a modal window's caller goes on once its loop has ended: close after that
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dlg = qobject_cast<QDialog*>(modal))
            dlg->reject();
        else
            modal->close();
        QTimer::singleShot(kAgainMs, this, &TFrmZuCuangKou::CloseOnSignal);
        return;
    }
    const bool ask = QueRenGuanBi;
    QueRenGuanBi = false;
    // If close is refused, for example by a running job, the close question is switched back on.
    if (!close()) QueRenGuanBi = ask;
}

void TFrmZuCuangKou::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (fShownOnce) return;
    fShownOnce = true;
    // Only on the first show: the N75Click item is hidden and start-up begins when fRunStartup is
    // set.
    if (QAction* a = MenuItem(QStringLiteral("N75Click"))) a->setVisible(false);
    if (fRunStartup) tmr1->start(1);
}

void TFrmZuCuangKou::tmr1Timer()
{
    tmr1->stop();
    SafeCall(kErrStartUp, [this] {
        // Paths come first: the setup and data folders are created and the setup folder becomes
        // the current directory before any step opens a file.
        SetAppInfo(AppPathOverride.isEmpty() ? QCoreApplication::applicationDirPath() : AppPathOverride);
        QDir().mkpath(AppInfo.SetPath);
        QDir().mkpath(AppInfo.DataPath);
        QDir::setCurrent(AppInfo.SetPath);
        setWindowTitle(AppInfo.Name + QStringLiteral(" V") + AppInfo.Version);

        // a template database that went missing is made again before anything opens it
        if (!FormRegistry::RunStartupStep(QStringLiteral("EnsureTemplateDbs"))) {
            CloseWithoutAsking();
            return;
        }

        FrmTuXinCanDan = new TFrmTuXinCanDan(this);
        FrmTuXinCanDan->fIsShowModal = false;
        FrmTuXinCanDan->ChuShiZhi();
        FrmTuXinCanDan->ShowAsMdiChild(MdiArea1);
        // The start page exists before the selection and login steps, and its tab has no close
        // button.
        Pgc1->SetClosable(FrmTuXinCanDan->TabSheetName, false);   // it cannot be closed

        // The steps run in this order and stop at the first failure, which closes the program
        // without the question.
        if (!FormRegistry::RunStartupStep(QStringLiteral("ZangTaoXuanZe")) ||
            !FormRegistry::RunStartupStep(QStringLiteral("DenLu")) || !GetXtSz() || !GetDyMb()) {
            CloseWithoutAsking();
            return;
        }
        // Called after login, so the status line shows the chosen set and the operator.
        SetState();
        FrmTuXinCanDan->SetTitle(XtszInfo.GonSiMin);
        FrmTuXinCanDan->LoadLogo(AppInfo.SetPath + QStringLiteral("logo.jpg"));
    });
}

void TFrmZuCuangKou::ExecuteCmd(const TCommandInfo& cmd)
{
    // Only the saved-settings command is handled; it refreshes the banner title with the company
    // name.
    if (cmd.MessageID == kCmdXtszSaved && FrmTuXinCanDan) FrmTuXinCanDan->SetTitle(XtszInfo.GonSiMin);
}

void TFrmZuCuangKou::closeEvent(QCloseEvent* e)
{
    // a backup or restore on its way is never cut off
    if (TFbServiceJob::AnyRunning()) {
        e->ignore();
        TiShiKuang(QStringLiteral("正在备份或恢复账套数据，请等待完成后再关闭软件。"));
        return;
    }
    if (QueRenGuanBi && !QueRenKuang(QStringLiteral("确认要关闭软件吗？"))) {
        e->ignore();
        return;
    }
    // After a signal (fUnattended), the children are not asked.
    if (!fUnattended && !ChildrenAgreeToClose()) {
        e->ignore();
        return;
    }
    // Set before the connections close, so IsClosing already reports true to anything that runs
    // during CloseDm or closeChild.
    fClosing = true;
    // an error while closing the connections stops nothing any more; it is only logged
    try {
        FormRegistry::RunStartupStep(QStringLiteral("CloseDm"));
    } catch (const std::exception& ex) {
        XieCuoWuRiZhi(QStringLiteral("关闭数据库连接时出错：") + QString::fromUtf8(ex.what()), AppInfo.LogFile,
                      ErrNo::kCloseDm);
    } catch (...) {
        XieCuoWuRiZhi(QStringLiteral("关闭数据库连接时出错：未知错误"), AppInfo.LogFile, ErrNo::kCloseDm);
    }
    closeChild();
    e->accept();
}
