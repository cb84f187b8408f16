/*
 * Lets one form class be shown either as a maximized MDI sub-window or as a modal dialog, and
 * routes the host's show, close-query and close events back to the form. Each TFrmBase registers
 * itself in a global list and takes a handle from a counter, which also names its tab on the main
 * host. The hosts hold the form through QPointer and call HostShown on show, then HostCloseQuery
 * before HostClosed on close; these wrap the Form handlers in SafeCall. When ModalHook is set,
 * ShowModal opens no dialog, and SetModalResult and Close end the modal run by hand. FormShow and
 * FormClose restore and save a sizeable window's size in its ini file.
 */
#include "ui/BaseForm.h"

#include "core/IniFile.h"
#include "core/SafeCall.h"
#include "ui/MainHost.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Pre-incremented in the constructor, so the first form gets 1001.
int gNextHandle = 1000;
QList<TFrmBase*> gForms;
constexpr qint64 kErrFormEvent = ErrNo::kFormEvent;

// A sizeable dialog can be made smaller than its content asks for down to this, and never below
// what the content needs.
constexpr QSize kSmallestDialog(400, 300);

QSize LeastDialogSize(const QWidget* content)
{
    // Combines what the layout needs with any fixed minimum, then lets the size hint raise it up
    // to at most 400×300. For example, a need of 100×80 and a hint of 600×200 give 400×200.
    QSize least = content->minimumSizeHint().expandedTo(content->minimumSize());
    const QSize hint = content->sizeHint();
    if (hint.isValid()) least = least.expandedTo(hint.boundedTo(kSmallestDialog));
    return least;
}
} // namespace

// Sub-window of the main window's MDI area holding one TFrmBase.
class TFrmMdiHost : public QMdiSubWindow {
public:
    TFrmMdiHost(TFrmBase* frm, QWidget* parent) : QMdiSubWindow(parent), fFrm(frm)
    {
        // The sub-window is deleted when closed, and the form, as its widget, is deleted with it.
        setAttribute(Qt::WA_DeleteOnClose);
        setWidget(frm);
        setWindowTitle(frm->windowTitle());
        setObjectName(QStringLiteral("mdi") + frm->objectName());
        // Keeps the sub-window caption following the form's title.
        connect(frm, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QMdiSubWindow::showEvent(e);
        if (fFrm) fFrm->HostShown();
    }
    void closeEvent(QCloseEvent* e) override
    {
        // The form may veto closing; ignoring the event keeps the sub-window open.
        if (fFrm && !fFrm->HostCloseQuery()) {
            e->ignore();
            return;
        }
        if (fFrm) fFrm->HostClosed();
        QMdiSubWindow::closeEvent(e);
    }
private:
    // QPointer becomes null if the form is deleted first, which the null checks rely on.
    QPointer<TFrmBase> fFrm;
};

// Modal dialog holding one TFrmBase.
class TFrmDialogHost : public QDialog {
public:
    TFrmDialogHost(TFrmBase* frm, QWidget* parent) : QDialog(parent), fFrm(frm)
    {
        setWindowTitle(frm->windowTitle());
        setObjectName(QStringLiteral("dlg") + frm->objectName());
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        const QSize design = frm->size();
        lay->addWidget(frm);
        frm->show();
        ensurePolished();   // the style's margins count in the size hints
        // as tall as the content asks for (no empty strip under it), at least as wide as designed
        // (a list asks for little); a window without a layout keeps its design size
        const QSize hint = frm->sizeHint();
        const QSize least = LeastDialogSize(frm);
        if (frm->Sizeable()) setMinimumSize(least);
        // Width is the larger of the hint and the design width, height is the hint's. For example,
        // design 800×600 and hint 500×350 give 800×350, then raised to the least size.
        resize((hint.isValid() ? QSize(qMax(hint.width(), design.width()), hint.height()) : design).expandedTo(least));
        // A fixed-size form pins the dialog to its layout's size.
        if (!frm->Sizeable()) lay->setSizeConstraint(QLayout::SetFixedSize);
        connect(frm, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
        // Enter in an edit must not press a button that was not made default on purpose.
        for (QPushButton* b : frm->findChildren<QPushButton*>())
            if (!b->isDefault()) b->setAutoDefault(false);
    }

    void done(int r) override
    {
        // Accept, reject and Esc all end here, so the form's veto covers every way the dialog can
        // close.
        if (fFrm && !fFrm->HostCloseQuery()) return;
        if (fFrm) fFrm->HostClosed();
        QDialog::done(r);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        if (fFrm) fFrm->HostShown();
    }

private:
    QPointer<TFrmBase> fFrm;
};

TFrmBase::TFrmBase(QWidget* parent) : QWidget(parent), fHandle(++gNextHandle)
{
    setWindowTitle(QStringLiteral("基础窗口"));
    gForms.append(this);
}

TFrmBase::~TFrmBase()
{
    gForms.removeOne(this);
}

QList<TFrmBase*> TFrmBase::AllForms()
{
    return gForms;
}

bool TFrmBase::IsMdiChild() const
{
    return qobject_cast<QMdiSubWindow*>(fHost.data()) != nullptr;
}

QMdiSubWindow* TFrmBase::MdiWindow() const
{
    return qobject_cast<QMdiSubWindow*>(fHost.data());
}

QWidget* TFrmBase::HostWindow() const
{
    // Without a host the form itself is the window, for saving its size and for closing.
    return fHost ? fHost.data() : const_cast<TFrmBase*>(this);
}

QMdiSubWindow* TFrmBase::ShowAsMdiChild(QMdiArea* area)
{
    auto* host = new TFrmMdiHost(this, area);
    fHost = host;
    area->addSubWindow(host);
    host->showMaximized();
    return host;
}

std::function<void(TFrmBase&)> TFrmBase::ModalHook;

int TFrmBase::ShowModal(QWidget* parent)
{
    // With a hook set, no dialog is shown. The result stays Rejected unless SetModalResult sets
    // one while fInHook is true.
    if (ModalHook) {
        fModalResult = QDialog::Rejected;
        fInHook = true;
        HostShown();
        ModalHook(*this);
        if (fInHook) {   // the hook left it open: closing now
            fInHook = false;
            HostClosed();
        }
        return fModalResult;
    }
    // The parent is the given widget, else the main host's widget, else none.
    TFrmDialogHost dlg(this, parent ? parent : (MainHost() ? MainHost()->HostWidget() : nullptr));
    fHost = &dlg;
    const int result = dlg.exec();
    // hand the window back to its opener before the dialog goes
    hide();
    // The dialog lives on the stack; unparenting the form first keeps it from being deleted along
    // with the dialog's children.
    setParent(nullptr);
    fHost = nullptr;
    return result;
}

void TFrmBase::SetModalResult(int result)
{
    if (fInHook) {
        // In hook mode the close query runs here instead of in done. A veto leaves fInHook set, so
        // the form stays open.
        if (!HostCloseQuery()) return;
        fModalResult = result;
        fInHook = false;
        HostClosed();
        return;
    }
    if (auto* dlg = qobject_cast<QDialog*>(fHost.data())) dlg->done(result);
}

void TFrmBase::Close()
{
    // Each kind of host is closed through its own path, so the close query and FormClose run
    // through that host: the hook, the dialog's done, the sub-window's close or a plain widget
    // close.
    if (fInHook)
        SetModalResult(QDialog::Rejected);
    else if (auto* dlg = qobject_cast<QDialog*>(fHost.data()))
        dlg->done(QDialog::Rejected);
    else if (fHost)
        fHost->close();
    else
        QWidget::close();
}

void TFrmBase::HostActivated()
{
    SafeCall(kErrFormEvent, [this] { FormActivate(); });
}

void TFrmBase::HostShown()
{
    SafeCall(kErrFormEvent, [this] { FormShow(); });
}

bool TFrmBase::HostCloseQuery()
{
    bool ok = true;
    SafeCall(kErrFormEvent, [&] { ok = FormCloseQuery(); });
    return ok;
}

void TFrmBase::HostClosed()
{
    SafeCall(kErrFormEvent, [this] { FormClose(); });
}

void TFrmBase::FormShow()
{
    if (IsMdiChild()) {
        if (!fTabAdded && MainHost()) {
            fTabAdded = true;
            // The tab name joins sName and the handle; for example, sName "X" with handle 1001
            // gives "_X1001", distinct for each form since the counter only grows.
            TabSheetName = u'_' + sName + QString::number(fHandle);
            MainHost()->tsAdd(TabSheetName, windowTitle());
        }
        return;
    }
    // MDI forms returned above, so only sizeable dialog or hook forms with a host and an ini file
    // restore a saved size. Missing entries fall back to the current size.
    if (fSizeable && fHost && !fIniFile.isEmpty()) {
        const int w = DuIniInt(QStringLiteral("FormWidth"), sName, fIniFile, fHost->width());
        const int h = DuIniInt(QStringLiteral("FormHeight"), sName, fIniFile, fHost->height());
        fHost->resize(QSize(w, h).expandedTo(fHost->minimumSize()));   // a size saved too small reads as the least
    }
}

void TFrmBase::FormClose()
{
    if (IsMdiChild() && MainHost() && fTabAdded) {
        MainHost()->TsFree(TabSheetName);
        fTabAdded = false;
    }
    QWidget* host = HostWindow();
    // A maximized window's size is never written, so it cannot overwrite the last saved normal
    // size.
    if (!fIniFile.isEmpty() && !host->isMaximized()) {
        const QSize size = host->size().expandedTo(host->minimumSize());
        TIniFile ini(fIniFile);
        ini.WriteInteger(sName, QStringLiteral("FormWidth"), size.width());
        ini.WriteInteger(sName, QStringLiteral("FormHeight"), size.height());
        ini.UpdateFile();
    }
}

void TFrmBase::FormActivate()
{
    // Selects this form's tab on the main host; forms outside the MDI area have no tab.
    if (IsMdiChild() && MainHost()) MainHost()->TsActive(TabSheetName);
}
