/*
 * Routes every message box, question, text prompt and file dialog through the hooks set with
 * SetDialogHooks. The base hooks pass each call on to the screen's hooks from SetScreenDialogs and
 * otherwise answer no, false or empty. The helper functions below add the fixed captions.
 * QueRenShanChu marks its question as defaulting to no through a flag that the hooks read with
 * TakeDefaultNo.
 */
#include "core/Dialogs.h"

#include "core/Log.h"
#include "core/Seam.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <utility>

namespace {

TSeam<TDialogHooks> gDialogs;
TDialogHooks* gScreen = nullptr;
// Set by AskYesNoDefaultNo for the AskYesNo it forwards to.
bool gNextDefaultNo = false;

// The screen's dialogs for a routine that `hooks` leaves to the base class; nullptr when there
// are none (or `hooks` are the screen's own).
TDialogHooks* Screen(const TDialogHooks* hooks)
{
    // Skipping the screen when it is the caller itself keeps the screen's own base calls from
    // forwarding to themselves endlessly.
    return gScreen && gScreen != hooks ? gScreen : nullptr;
}

} // namespace

void TDialogHooks::ShowInfo(const QString& caption, const QString& text)
{
    if (TDialogHooks* s = Screen(this)) s->ShowInfo(caption, text);
}

bool TDialogHooks::AskYesNo(const QString& caption, const QString& text)
{
    if (TDialogHooks* s = Screen(this)) return s->AskYesNo(caption, text);
    // Without a screen the flag is cleared here, since nothing forwarded will read it.
    gNextDefaultNo = false;
    return false;
}

bool TDialogHooks::AskYesNoDefaultNo(const QString& caption, const QString& text)
{
    gNextDefaultNo = true;
    // The guard clears the flag even if the forwarded question throws or never takes it.
    const auto reset = qScopeGuard([] { gNextDefaultNo = false; });
    return AskYesNo(caption, text);
}

void TDialogHooks::ShowError(const QString& caption, const QString& text)
{
    if (TDialogHooks* s = Screen(this)) s->ShowError(caption, text);
}

bool TDialogHooks::AskText(const QString& caption, const QString& prompt, QString& value, QChar passwordChar,
                           int maxLength)
{
    if (TDialogHooks* s = Screen(this)) return s->AskText(caption, prompt, value, passwordChar, maxLength);
    return false;
}

QString TDialogHooks::OpenFileName(const QString& title, const QString& filter, const QString& dir)
{
    if (TDialogHooks* s = Screen(this)) return s->OpenFileName(title, filter, dir);
    return QString();
}

QString TDialogHooks::SaveFileName(const QString& title, const QString& filter, const QString& proposed)
{
    if (TDialogHooks* s = Screen(this)) return s->SaveFileName(title, filter, proposed);
    return QString();
}

bool TDialogHooks::TakeDefaultNo()
{
    // Reading the flag clears it, so it affects only one question.
    return std::exchange(gNextDefaultNo, false);
}

TDialogHooks* SetDialogHooks(TDialogHooks* hooks)
{
    return gDialogs.Set(hooks);
}

TDialogHooks& DialogHooks()
{
    return gDialogs.Get();
}

TDialogHooks* SetScreenDialogs(TDialogHooks* screen)
{
    // Returns the previous screen hooks so a caller can restore them.
    return std::exchange(gScreen, screen);
}

void TiShiKuang(const QString& text)
{
    DialogHooks().ShowInfo(kCaptionTiShi, text);
}

bool QueRenKuang(const QString& text)
{
    return DialogHooks().AskYesNo(kCaptionTiShi, text);
}

bool QueRenShanChu(const QString& text)
{
    return DialogHooks().AskYesNoDefaultNo(kCaptionTiShi, text);
}

void CuoWuKuang(const QString& message, const QString& detail, const QString& logFile, qint64 errNo)
{
    DialogHooks().ShowError(kCaptionCuoWu, message + QStringLiteral("错误号为：") + QString::number(errNo));
    // The detail goes only to the log; the operator sees the message with its number.
    XieCuoWuRiZhi(detail, logFile, errNo);
}

bool ShuRuKuang(const QString& prompt, QString& value, QChar passwordChar, int maxLength)
{
    QString typed = value;
    // The prompt edits a copy, so a cancelled prompt leaves value as it was.
    if (!DialogHooks().AskText(kCaptionShuRu, prompt, typed, passwordChar, maxLength)) return false;
    value = typed;
    return true;
}

QString ToQtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Parts are taken as pairs of description and patterns, e.g. "Text|*.txt;*.csv|All|*.*" gives
    // "Text (*.txt *.csv);;All (*.*)"; a lone trailing part is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return out.join(QStringLiteral(";;"));
}

QString FileDialogStart(const QString& nameOrPath)
{
    if (nameOrPath.isEmpty()) return QDir::homePath();
    if (QFileInfo(nameOrPath).isAbsolute()) return nameOrPath;
    // A relative name is placed under the home folder, and an empty one starts at home itself.
    return QDir::home().filePath(nameOrPath);
}
