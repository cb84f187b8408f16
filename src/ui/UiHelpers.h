#pragma once
// Small widget makers shared by the windows: a named button in a row, the bold title of a window,
// form-wide edits.

#include "core/SafeCall.h"

#include <QAbstractButton>

class QImage;
class QLabel;
class QLayout;
class QPushButton;
class QString;
class QWidget;

// What every run of the program sets on the application: its name (window titles stay exactly
// the program's captions), Qt's own texts in Chinese whatever the machine's locale, the
// Chinese font with the emoji font behind it. False when Qt's Chinese texts were not found.
bool SetUpApplication(const QString& name);
// A long computation of the costs (an older account set's upgrade, a repair) shows how far it got
// in a window of its own that takes no input meanwhile; short ones show nothing. Part of the
// application's setup.
void InstallCostProgress();
// The program's icon at `size` pixels square, drawn rather than shipped: a white "进" on navy
// (the window icon, and the desktop's icons made by the build).
QImage ProgramIconImage(int size);

// A push button named `name` added to `lay`; it never becomes the dialog's default button.
QPushButton* AddButton(QWidget* parent, QLayout* lay, const char* name, const QString& text);

// The bold, larger title line at the top of a window, named "lblTitle".
QLabel* TitleLabel(QWidget* parent, const QString& text);

// Form-wide routines of record windows: every edit, text box and editable combo box.
void QuKongGeQuanBu(QWidget* form);               // trim every text
void QingKongQuanBu(QWidget* form);               // clear every text
void SheZhiZhiDuQuanBu(QWidget* form, bool readOnly);   // set read-only where there is such a property

// Clicking `b` calls obj->fn() at the boundary of error number `errNo`.
template <class T>
void OnClick(QAbstractButton* b, T* obj, void (T::*fn)(), qint64 errNo)
{
    QObject::connect(b, &QAbstractButton::clicked, obj, SafeSlot(errNo, obj, fn));
}
