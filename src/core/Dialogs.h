// Message boxes, the input box and the file dialogs. Everything the operator is asked or told
// goes through TDialogHooks, so tests can record it and script the answers. The boxes on screen
// are made by the user interface (ui/ScreenDialogs), which installs them at start; without them
// nothing is shown and every question is answered as cancelled.
#pragma once
#include <QString>
#include <QChar>

class TDialogHooks {
public:
    virtual ~TDialogHooks() = default;
    virtual void ShowInfo(const QString& caption, const QString& text);
    virtual bool AskYesNo(const QString& caption, const QString& text);
    // A question whose Yes destroys data: No is the default button. Hooks that do not tell the
    // two apart answer it as AskYesNo.
    virtual bool AskYesNoDefaultNo(const QString& caption, const QString& text);
    virtual void ShowError(const QString& caption, const QString& text);
    // True when OK was pressed; `value` then holds the text typed.
    virtual bool AskText(const QString& caption, const QString& prompt, QString& value,
                         QChar passwordChar, int maxLength);
    // Filters are written "描述|*.ext|描述2|*.a;*.b". An empty result means cancelled.
    // A bare file name (or nothing) starts in the user's home folder.
    virtual QString OpenFileName(const QString& title, const QString& filter, const QString& dir);
    virtual QString SaveFileName(const QString& title, const QString& filter, const QString& proposed);

protected:
    // True (once) when the AskYesNo running was forwarded by AskYesNoDefaultNo.
    static bool TakeDefaultNo();
};

// Installs new hooks (nullptr = the real dialogs); returns the previous ones. Not owned.
TDialogHooks* SetDialogHooks(TDialogHooks* hooks);
TDialogHooks& DialogHooks();
// The dialogs on screen, used while no hooks are installed and for whatever installed hooks leave
// to the base class. Returns the previous ones. Not owned.
TDialogHooks* SetScreenDialogs(TDialogHooks* screen);

inline const QString kCaptionTiShi = QStringLiteral("友情提示：");
inline const QString kCaptionCuoWu = QStringLiteral("软件出错：");
inline const QString kCaptionShuRu = QStringLiteral("友情提示");

void TiShiKuang(const QString& text);
bool QueRenKuang(const QString& text);
// QueRenKuang for deleting or overwriting data: Enter answers No.
bool QueRenShanChu(const QString& text);
// Shows message + "错误号为：" + number, then writes the log entry.
void CuoWuKuang(const QString& message, const QString& detail, const QString& logFile, qint64 errNo);
bool ShuRuKuang(const QString& prompt, QString& value, QChar passwordChar = QChar(), int maxLength = 0);

// Qt filter text from "描述|*.ext|…".
QString ToQtFileFilter(const QString& filter);
// Where a file dialog starts: a path naming a folder is kept, a bare name goes to the home folder.
QString FileDialogStart(const QString& nameOrPath);
