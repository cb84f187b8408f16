// The message boxes, the input box and the file dialogs on screen behind core/Dialogs.h.
#pragma once
#include "core/Dialogs.h"

class TScreenDialogs final : public TDialogHooks {
public:
    void ShowInfo(const QString& caption, const QString& text) override;
    bool AskYesNo(const QString& caption, const QString& text) override;
    void ShowError(const QString& caption, const QString& text) override;
    bool AskText(const QString& caption, const QString& prompt, QString& value, QChar passwordChar,
                 int maxLength) override;
    QString OpenFileName(const QString& title, const QString& filter, const QString& dir) override;
    QString SaveFileName(const QString& title, const QString& filter, const QString& proposed) override;
};

// Makes the screen's dialogs the ones the program shows (SetUpApplication does it).
void InstallScreenDialogs();
