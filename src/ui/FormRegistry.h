// Which window class each menu item and button opens, and the start-up steps other parts of
// the program provide. Each subsystem registers its own in RegisterProgramForms().
#pragma once
#include "core/Fixed.h"
#include "ui/XianShiFangShi.h"

#include <QString>
#include <QStringList>
#include <QPair>
#include <QVariantMap>
#include <QVector>
#include <functional>

class QWidget;
class TFrmBase;

using TFormFactory = std::function<TFrmBase*(QWidget* owner, const QStringList& args)>;
using TMenuAction = std::function<void()>;
using TStartupStep = std::function<bool()>;
// Shows a record chooser modally over `owner`; true with the chosen row's fields (by the list's
// field names, upper case) when the operator chose one.
using TChooser = std::function<bool(QWidget* owner, QVariantMap& row)>;

namespace FormRegistry {

void RegisterForm(const QString& className, TFormFactory factory);
bool HasForm(const QString& className);
// nullptr when the class is not registered.
TFrmBase* CreateForm(const QString& className, QWidget* owner, const QStringList& args = {});

void RegisterAction(const QString& handler, TMenuAction action);
bool HasAction(const QString& handler);
bool RunAction(const QString& handler);

// Named start-up steps of the main window ("ZangTaoXuanZe", "DenLu", "XtszQuery", "ConToDyMbDb",
// "CloseDm"). A step nobody registered counts as passed.
void RegisterStartupStep(const QString& step, TStartupStep fn);
bool RunStartupStep(const QString& step);

// Record choosers by the window class that shows them: one window folder picks from another's
// lists through these, never by including its headers.
void RegisterChooser(const QString& className, TChooser chooser);
// False (and `row` untouched) when nothing was chosen or nobody registered the chooser.
bool RunChooser(const QString& className, QWidget* owner, QVariantMap& row);

// A voucher window by class: arguments for CreateForm, read by the voucher windows' factories
// (mode 1 view, 2 add, 4 modify; the voucher's serial; the handle of the opener).
QStringList DanJuArgs(TXianShiFangShi mode, const QString& lsh, int cmdFormHwnd);
// A new voucher that starts with these lines (product id, quantity): DanJuArgs in add mode with
// one more argument per line, read back by DanJuLines.
QStringList DanJuLinesArgs(int cmdFormHwnd, const QVector<QPair<QString, TFixed>>& lines);
QVector<QPair<QString, TFixed>> DanJuLines(const QStringList& args);
// A voucher window made with `args`, shown over `owner` as a modal dialog, or else as a tab of the
// main window (nothing without one).
void ShowDanJu(const QString& formClass, QWidget* owner, const QStringList& args, bool modal);

// Removes every registration (tests).
void Clear();

} // namespace FormRegistry

template <class T>
void RegisterFormClass(const QString& className)
{
    FormRegistry::RegisterForm(className, [](QWidget* owner, const QStringList&) -> TFrmBase* { return new T(owner); });
}

// Registers every window of the program; called once by the entry.
void RegisterProgramForms();
// The start-up steps the data module performs (a subset of RegisterProgramForms).
void RegisterDataStartupSteps();
