// TFrmBase: every child window. Its opener shows it either as an MDI child with a tab in the
// main window or as a modal dialog.
#pragma once
#include "core/CommandReceiver.h"
#include "ui/XianShiFangShi.h"

#include <QPointer>
#include <functional>
#include <QWidget>

class QMdiArea;
class QMdiSubWindow;

class TFrmBase : public QWidget, public ICommandReceiver {
    Q_OBJECT
public:
    explicit TFrmBase(QWidget* parent = nullptr);
    ~TFrmBase() override;

    QString sName;          // settings section and stem of the column files
    QString TabSheetName;   // name of its tab while an MDI child
    bool fIsShowModal = false;
    QString fIniFile;
    QString fConfigPath;

    // Set up before showing; called by the opener.
    virtual void ChuShiZhi() {}
    // A change notification from the data module.
    void ExecuteCmd(const TCommandInfo& cmd) override { Q_UNUSED(cmd) }

    // Integer id standing for the window handle (tab names, CtrlFormHandle).
    int Handle() const { return fHandle; }
    bool IsMdiChild() const;
    QMdiSubWindow* MdiWindow() const;
    // The top-level window it lives in (the sub-window, the dialog, or itself).
    QWidget* HostWindow() const;

    // Dialogs may be resized by the operator and remember their size.
    bool Sizeable() const { return fSizeable; }
    void SetSizeable(bool on) { fSizeable = on; }

    // Shows the window in a modal dialog; returns its modal result. The opener still owns it.
    int ShowModal(QWidget* parent = nullptr);
    // Ends a modal dialog with a result (QDialog::Accepted / Rejected or any other value).
    void SetModalResult(int result);
    // Closes the tab or the dialog.
    void Close();
    // Shows the window as a maximised child of `area`; the sub-window frees it when closed.
    QMdiSubWindow* ShowAsMdiChild(QMdiArea* area);

    // The main window tells a child that its sub-window became the active one.
    void HostActivated();

    // The program is about to close (the operator closes the main window): false keeps it
    // running. A window with unsaved input asks here; it closes without asking afterwards.
    virtual bool CanCloseWithProgram() { return true; }

    // Seam for tests: when set, ShowModal hands the window to this function instead of showing a
    // dialog; it plays the operator (fills edits, clicks buttons) and the modal result is taken
    // from SetModalResult/Close as usual.
    static std::function<void(TFrmBase&)> ModalHook;

    // Every living window, oldest first (the order notifications are delivered in).
    static QList<TFrmBase*> AllForms();

protected:
    virtual void FormShow();
    // False keeps the window open.
    virtual bool FormCloseQuery() { return true; }
    virtual void FormClose();
    virtual void FormActivate();

private:
    friend class TFrmMdiHost;
    friend class TFrmDialogHost;
    void HostShown();
    bool HostCloseQuery();
    void HostClosed();

    int fHandle;
    bool fSizeable = true;
    bool fTabAdded = false;
    bool fInHook = false;
    int fModalResult = 0;
    QPointer<QWidget> fHost;
};
