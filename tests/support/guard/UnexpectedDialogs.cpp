// Linked into every test program: a dialog that no test answers fails the test at once instead
// of waiting for an operator who never comes.
//   - Message boxes, the input box and the file dialogs: while no TDialogRecorder (or other
//     hooks) is installed, these hooks fail the test and answer no / cancel.
//   - A real modal window (TFrmBase::ShowModal without ModalHook, or any other modal dialog)
//     still open after kGraceMs fails the test and is rejected. Tests that drive a real dialog
//     close it from a zero timer, long before that.
#include "core/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {

constexpr int kGraceMs = 1000;

void Fail(const QString& what)
{
    const QByteArray message = (QStringLiteral("unexpected dialog: ") + what).toUtf8();
    QTest::qFail(message.constData(), __FILE__, __LINE__);
}

class TUnexpectedDialogs final : public TDialogHooks {
public:
    void ShowInfo(const QString&, const QString& text) override { Fail(QStringLiteral("TiShiKuang ") + text); }
    bool AskYesNo(const QString&, const QString& text) override
    {
        Fail(QStringLiteral("QueRenKuang ") + text);
        return false;
    }
    void ShowError(const QString&, const QString& text) override { Fail(QStringLiteral("CuoWuKuang ") + text); }
    bool AskText(const QString&, const QString& prompt, QString&, QChar, int) override
    {
        Fail(QStringLiteral("ShuRuKuang ") + prompt);
        return false;
    }
    QString OpenFileName(const QString& title, const QString&, const QString&) override
    {
        Fail(QStringLiteral("OpenFile ") + title);
        return QString();
    }
    QString SaveFileName(const QString& title, const QString&, const QString&) override
    {
        Fail(QStringLiteral("SaveFile ") + title);
        return QString();
    }
};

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
                    Fail(QStringLiteral("modal window \"") + open->windowTitle() + QStringLiteral("\" left open"));
                    open->reject();
                });
            }
        }
        return false;
    }
};

void Install()
{
    static TUnexpectedDialogs hooks;
    SetDialogHooks(&hooks);
    static TModalWatch watch;
    qApp->installEventFilter(&watch);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
