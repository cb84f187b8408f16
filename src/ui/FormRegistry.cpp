#include "ui/FormRegistry.h"

#include <QHash>

namespace {
// One table per kind of registration (the value types differ).
template <class V>
QHash<QString, V>& Table()
{
    static QHash<QString, V> h;
    return h;
}
QHash<QString, TFormFactory>& Forms() { return Table<TFormFactory>(); }
QHash<QString, TMenuAction>& Actions() { return Table<TMenuAction>(); }
QHash<QString, TStartupStep>& Steps() { return Table<TStartupStep>(); }
QHash<QString, TChooser>& Choosers() { return Table<TChooser>(); }
} // namespace

namespace FormRegistry {

void RegisterChooser(const QString& className, TChooser chooser)
{
    Choosers().insert(className, std::move(chooser));
}

bool RunChooser(const QString& className, QWidget* owner, QVariantMap& row)
{
    const auto it = Choosers().constFind(className);
    if (it == Choosers().constEnd()) return false;
    const TChooser chooser = *it;
    return chooser(owner, row);
}

void RegisterForm(const QString& className, TFormFactory factory)
{
    Forms().insert(className, std::move(factory));
}

bool HasForm(const QString& className)
{
    return Forms().contains(className);
}

TFrmBase* CreateForm(const QString& className, QWidget* owner, const QStringList& args)
{
    const auto it = Forms().constFind(className);
    return it == Forms().constEnd() ? nullptr : (*it)(owner, args);
}

void RegisterAction(const QString& handler, TMenuAction action)
{
    Actions().insert(handler, std::move(action));
}

bool HasAction(const QString& handler)
{
    return Actions().contains(handler);
}

bool RunAction(const QString& handler)
{
    const auto it = Actions().constFind(handler);
    if (it == Actions().constEnd()) return false;
    const TMenuAction action = *it;   // the action may re-register
    action();
    return true;
}

void RegisterStartupStep(const QString& step, TStartupStep fn)
{
    Steps().insert(step, std::move(fn));
}

bool RunStartupStep(const QString& step)
{
    const auto it = Steps().constFind(step);
    if (it == Steps().constEnd()) return true;
    const TStartupStep fn = *it;
    return fn();
}

QStringList DanJuArgs(TXianShiFangShi mode, const QString& lsh, int cmdFormHwnd)
{
    return {QString::number(mode), lsh, QString::number(cmdFormHwnd)};
}

void Clear()
{
    Forms().clear();
    Actions().clear();
    Steps().clear();
    Choosers().clear();
}

} // namespace FormRegistry
