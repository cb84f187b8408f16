// Records what the program would show and answers from a script.
#pragma once
#include "core/Dialogs.h"

#include <QList>
#include <QStringList>
#include <QVector>
#include <optional>

struct TRecordedDialog {
    QString Routine;   // "TiShiKuang", "QueRenKuang", "CuoWuKuang", "ShuRuKuang", "OpenFile", "SaveFile"
    QString Caption;
    QString Text;
    bool DefaultNo = false;   // a question asked with No as the default button
};

class TDialogRecorder : public TDialogHooks {
public:
    TDialogRecorder();    // installs itself
    ~TDialogRecorder() override;

    QVector<TRecordedDialog> Shown;
    QList<bool> YesNoAnswers;                    // used in order; when empty: DefaultYes
    bool DefaultYes = true;
    QList<std::optional<QString>> TextAnswers;   // nullopt = Cancel; when empty: Cancel
    QStringList FileAnswers;                     // when empty: cancelled (empty name)

    QStringList Texts() const;
    QString LastText() const;
    void Clear() { Shown.clear(); }

    void ShowInfo(const QString& caption, const QString& text) override;
    bool AskYesNo(const QString& caption, const QString& text) override;
    bool AskYesNoDefaultNo(const QString& caption, const QString& text) override;
    void ShowError(const QString& caption, const QString& text) override;
    bool AskText(const QString& caption, const QString& prompt, QString& value, QChar passwordChar,
                 int maxLength) override;
    QString OpenFileName(const QString& title, const QString& filter, const QString& dir) override;
    QString SaveFileName(const QString& title, const QString& filter, const QString& proposed) override;

private:
    TDialogHooks* fPrevious;
};
