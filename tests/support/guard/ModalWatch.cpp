// Linked into every test program with windows:
//   - A real modal window (TFrmBase::ShowModal without ModalHook, or any other modal dialog)
//     still open after kGraceMs fails the test and is rejected. Tests that drive a real dialog
//     close it from a zero timer, long before that.
//   - The dialogs on screen are installed as the program installs them, for tests that drive
//     them after removing the hooks (SetDialogHooks(nullptr)).
#include "ui/ScreenDialogs.h"
#include "GuardFail.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {

constexpr int kGraceMs = 1000;

class TModalWatch final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* dlg = qobject_cast<QDialog*>(watched);
            if (dlg && dlg->isModal()) {
                QPointer<QDialog> open(dlg);
                QTimer::singleShot(kGraceMs, dlg, [open] {
                    if (!open || !open->isVisible()) return;
                    FailUnexpectedDialog(QStringLiteral("modal window \"") + open->windowTitle() +
                                         QStringLiteral("\" left open"));
                    open->reject();
                });
            }
        }
        return false;
    }
};

void Install()
{
    InstallScreenDialogs();
    static TModalWatch watch;
    qApp->installEventFilter(&watch);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
