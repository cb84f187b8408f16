/*
 * Four name-keyed tables let other parts of the program register window factories, menu actions,
 * start-up steps and record choosers, and run them by name. Running an unknown name gives a
 * neutral result: false, nullptr, or true for a start-up step. The voucher helpers pack a mode,
 * serial, opener handle and optional product lines into a string list that CreateForm passes to a
 * factory, and unpack the lines again. ShowDanJu creates a voucher window, sets it up with
 * ChuShiZhi, and shows it either as a modal dialog it deletes afterwards or as an MDI tab of the
 * main window.
 */
#include "ui/FormRegistry.h"

#include "ui/BaseForm.h"
#include "ui/MainHost.h"

#include <QHash>
#include <memory>

namespace {
// One table per kind of registration (the value types differ).
template <class V>
QHash<QString, V>& Table()
{
    // A function-local static, built on first use. Each value type gets its own instance, so the
    // four aliases below have separate tables only because their std::function signatures differ.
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
    // insert replaces any chooser already registered under the same class name.
    Choosers().insert(className, std::move(chooser));
}

bool RunChooser(const QString& className, QWidget* owner, QVariantMap& row)
{
    const auto it = Choosers().constFind(className);
    if (it == Choosers().constEnd()) return false;
    // The chooser is copied out before it is called, so it keeps running even if the call
    // re-registers or clears the table.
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
    // Unregistered classes give nullptr. The owner and args go to the factory unchanged.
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
    // A step nobody registered counts as passed, so start-up goes on.
    if (it == Steps().constEnd()) return true;
    const TStartupStep fn = *it;
    return fn();
}

QStringList DanJuArgs(TXianShiFangShi mode, const QString& lsh, int cmdFormHwnd)
{
    // Always three strings, e.g. add mode, an empty serial and handle 0 give {mode number, "",
    // "0"}.
    return {QString::number(mode), lsh, QString::number(cmdFormHwnd)};
}

QStringList DanJuLinesArgs(int cmdFormHwnd, const QVector<QPair<QString, TFixed>>& lines)
{
    QStringList args = DanJuArgs(kFangShiTianJia, QString(), cmdFormHwnd);
    // Each line becomes one argument "id<TAB>quantity", with the quantity in ToSql form, appended
    // after the three DanJuArgs.
    for (const auto& [id, quantity] : lines) args << id + u'\t' + quantity.ToSql();
    return args;
}

QVector<QPair<QString, TFixed>> DanJuLines(const QStringList& args)
{
    QVector<QPair<QString, TFixed>> lines;
    // Starts at index 3 to skip the DanJuArgs part. An argument with an empty id or an unparsable
    // quantity is dropped without notice.
    for (int i = 3; i < args.size(); ++i) {
        const QString id = args[i].section(u'\t', 0, 0);
        const std::optional<TFixed> quantity = TFixed::Parse(args[i].section(u'\t', 1));
        if (!id.isEmpty() && quantity) lines.append({id, *quantity});
    }
    return lines;
}

void ShowDanJu(const QString& formClass, QWidget* owner, const QStringList& args, bool modal)
{
    if (modal) {
        // The unique_ptr deletes the window once ShowModal returns, and on the early return when
        // the class is unknown.
        std::unique_ptr<TFrmBase> frm(CreateForm(formClass, owner, args));
        if (!frm) return;
        frm->fIsShowModal = true;
        frm->ChuShiZhi();
        frm->ShowModal(owner);
        return;
    }
    // Without a main window nothing is created. In the tab case the sub-window frees the window
    // when it is closed.
    if (!MainHost()) return;
    TFrmBase* frm = CreateForm(formClass, MainHost()->HostWidget(), args);
    if (!frm) return;
    frm->fIsShowModal = false;
    frm->ChuShiZhi();
    frm->ShowAsMdiChild(MainHost()->MdiArea());
}

void Clear()
{
    Forms().clear();
    Actions().clear();
    Steps().clear();
    Choosers().clear();
}

} // namespace FormRegistry
