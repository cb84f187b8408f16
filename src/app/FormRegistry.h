// Which window class each menu item and button opens, and the start-up steps other parts of
// the program provide. Each subsystem registers its own in RegisterProgramForms().
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TFrmBase;

using TFormFactory = std::function<TFrmBase*(QWidget* owner, const QStringList& args)>;
using TMenuAction = std::function<void()>;
using TStartupStep = std::function<bool()>;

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
