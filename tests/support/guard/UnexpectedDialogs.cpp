// Linked into every test program: a message box, input box or file dialog that no test answers
// fails the test at once instead of waiting for an operator who never comes. While no
// TDialogRecorder (or other hooks) is installed, these hooks fail the test and answer no / cancel.
// (Programs with windows also link ModalWatch.cpp.)
#include "core/Dialogs.h"
#include "GuardFail.h"

#include <QCoreApplication>
#include <QtTest>

namespace {

class TUnexpectedDialogs final : public TDialogHooks {
public:
    void ShowInfo(const QString&, const QString& text) override
    {
        FailUnexpectedDialog(QStringLiteral("TiShiKuang ") + text);
    }
    bool AskYesNo(const QString&, const QString& text) override
    {
        FailUnexpectedDialog(QStringLiteral("QueRenKuang ") + text);
        return false;
    }
    void ShowError(const QString&, const QString& text) override
    {
        FailUnexpectedDialog(QStringLiteral("CuoWuKuang ") + text);
    }
    bool AskText(const QString&, const QString& prompt, QString&, QChar, int) override
    {
        FailUnexpectedDialog(QStringLiteral("ShuRuKuang ") + prompt);
        return false;
    }
    QString OpenFileName(const QString& title, const QString&, const QString&) override
    {
        FailUnexpectedDialog(QStringLiteral("OpenFile ") + title);
        return QString();
    }
    QString SaveFileName(const QString& title, const QString&, const QString&) override
    {
        FailUnexpectedDialog(QStringLiteral("SaveFile ") + title);
        return QString();
    }
};

void Install()
{
    static TUnexpectedDialogs hooks;
    SetDialogHooks(&hooks);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
