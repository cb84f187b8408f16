// What a window needs of the main window: its tab strip, its status, whether it is closing.
// The main window implements it; windows of every folder reach it through MainHost().
#pragma once

class QMdiArea;
class QString;
class QWidget;
class TFrmBase;

class IMainHost {
public:
    virtual ~IMainHost() = default;
    // The main window itself: parent of dialogs, reference for placing them.
    virtual QWidget* HostWidget() = 0;
    // Where windows open as tabs.
    virtual QMdiArea* MdiArea() = 0;
    virtual void tsAdd(const QString& vName, const QString& tsCaption) = 0;
    virtual void TsActive(const QString& name) = 0;
    virtual void TsFree(const QString& tsName) = 0;
    // Enables the menu and status line for the current operator.
    virtual void SetState() = 0;
    virtual bool IsClosing() const = 0;
    // The program ends with nobody to answer (a logout or shutdown signal): windows close
    // without asking, even before IsClosing.
    virtual bool ClosingUnattended() const { return false; }
    // A list or report window as a tab after the right check ("该操作需要“…”权限");
    // nullptr when refused or unknown.
    virtual TFrmBase* DaKaiZiCuangKou(const QString& formClass, int quanXianHao) = 0;
};

// nullptr while no main window exists (tests, start-up).
IMainHost* MainHost();
void SetMainHost(IMainHost* host);
