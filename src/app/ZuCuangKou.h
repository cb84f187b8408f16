// TFrmZuCuangKou: the main window with its menu, tab strip, MDI area and status bar.
#pragma once
#include "core/CommandReceiver.h"
#include "ui/MainHost.h"

#include <QMainWindow>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class TFrmBase;
class TFrmTuXinCanDan;
class TMyPageControl;
struct TMenuEntry;

class TFrmZuCuangKou : public QMainWindow, public IMainHost, public ICommandReceiver {
    Q_OBJECT
public:
    // runStartup = false leaves out the start-up sequence (tests drive the window themselves).
    explicit TFrmZuCuangKou(bool runStartup = true, QWidget* parent = nullptr);
    ~TFrmZuCuangKou() override;

    TMyPageControl* Pgc1 = nullptr;
    QLabel* pnl1 = nullptr;
    QStatusBar* stat1 = nullptr;
    QMenuBar* mm1 = nullptr;
    QTimer* tmr1 = nullptr;
    QMdiArea* MdiArea1 = nullptr;
    TFrmTuXinCanDan* FrmTuXinCanDan = nullptr;

    // Folder the program runs from; empty = the folder of the executable.
    static QString AppPathOverride;

    QWidget* HostWidget() override { return this; }
    QMdiArea* MdiArea() override { return MdiArea1; }
    void tsAdd(const QString& vName, const QString& tsCaption) override;
    void TsActive(const QString& name) override;
    void TsFree(const QString& tsName) override;
    void closeChild();
    void SetState() override;
    // Saved system settings: the start page's banner shows the company name at once.
    void ExecuteCmd(const TCommandInfo& cmd) override;
    bool GetXtSz();
    bool GetDyMb();
    // Opens `formClass` as an MDI child after checking right `quanXianHao`; nullptr when refused.
    TFrmBase* DaKaiZiCuangKou(const QString& formClass, int quanXianHao) override;

    QString StatusText(int panel) const;
    QList<TFrmBase*> ChildForms() const;   // windows of the MDI area, oldest first
    QAction* MenuItem(const QString& handler) const;
    // Enables exactly the menu items whose window class or action is registered.
    void UpdateMenuState();
    void ShowBusy(const QString& text);
    void HideBusy();
    // Ends the program without the close question (failed start-up, restore).
    void CloseWithoutAsking();
    // A logout or shutdown (SIGTERM, SIGINT): closes as 退出系统 does, without the close question
    // nobody is there to answer. An open modal window is cancelled first; a backup or restore, or
    // work behind the busy banner, is waited for.
    void CloseOnSignal();
    bool IsClosing() const override { return fClosing; }
    bool ClosingUnattended() const override { return fUnattended; }

public Q_SLOTS:
    void tmr1Timer();
    void Pgc1Change(int index);
    void Pgc1BtnClick(QObject* sender);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildMenu();
    void MenuClick(const TMenuEntry& entry);
    // Every tab agrees to the program closing (a voucher with unsaved input asks).
    bool ChildrenAgreeToClose();

    QLabel* fStatPanels[3] = {};
    QHash<QString, QAction*> fMenuItems;
    bool fRunStartup;
    bool fShownOnce = false;
    bool fClosing = false;
    bool fUnattended = false;
};

extern TFrmZuCuangKou* FrmZuCuangKou;
