/*
 * Takes over the program's dialog hooks for a test: each call appends a record to Shown and
 * answers from scripted queues, taken front first. Dialogs are captured from construction to
 * destruction.
 */
#include "DialogRecorder.h"

// SetDialogHooks returns the hooks it replaces, and the destructor puts them back, so nested
// recorders restore each other in reverse order.
TDialogRecorder::TDialogRecorder() : fPrevious(SetDialogHooks(this)) {}

TDialogRecorder::~TDialogRecorder()
{
    SetDialogHooks(fPrevious);
}

QStringList TDialogRecorder::Texts() const
{
    QStringList out;
    for (const auto& d : Shown) out << d.Text;
    return out;
}

QString TDialogRecorder::LastText() const
{
    return Shown.isEmpty() ? QString() : Shown.last().Text;
}

void TDialogRecorder::ShowInfo(const QString& caption, const QString& text)
{
    Shown.append({QStringLiteral("TiShiKuang"), caption, text});
}

bool TDialogRecorder::AskYesNo(const QString& caption, const QString& text)
{
    Shown.append({QStringLiteral("QueRenKuang"), caption, text});
    return YesNoAnswers.isEmpty() ? DefaultYes : YesNoAnswers.takeFirst();
}

bool TDialogRecorder::AskYesNoDefaultNo(const QString& caption, const QString& text)
{
    // Goes through AskYesNo, so both kinds of question draw from the same YesNoAnswers queue, then
    // flags the record just appended.
    const bool yes = AskYesNo(caption, text);
    Shown.last().DefaultNo = true;
    return yes;
}

void TDialogRecorder::ShowError(const QString& caption, const QString& text)
{
    Shown.append({QStringLiteral("CuoWuKuang"), caption, text});
}

bool TDialogRecorder::AskText(const QString& caption, const QString& prompt, QString& value, QChar, int)
{
    Shown.append({QStringLiteral("ShuRuKuang"), caption, prompt});
    // An empty queue and a nullopt entry both act as Cancel and leave `value` unchanged; the
    // password character and length limit are ignored.
    if (TextAnswers.isEmpty()) return false;
    const std::optional<QString> a = TextAnswers.takeFirst();
    if (!a) return false;
    value = *a;
    return true;
}

QString TDialogRecorder::OpenFileName(const QString& title, const QString&, const QString&)
{
    Shown.append({QStringLiteral("OpenFile"), title, QString()});
    return FileAnswers.isEmpty() ? QString() : FileAnswers.takeFirst();
}

QString TDialogRecorder::SaveFileName(const QString& title, const QString&, const QString& proposed)
{
    // Both file routines share FileAnswers, and the save dialog records the proposed name as its
    // text.
    Shown.append({QStringLiteral("SaveFile"), title, proposed});
    return FileAnswers.isEmpty() ? QString() : FileAnswers.takeFirst();
}
