#pragma once
// Small widget makers shared by the windows: a named button in a row, the bold title of a window.

class QLabel;
class QLayout;
class QPushButton;
class QString;
class QWidget;

// A push button named `name` added to `lay`; it never becomes the dialog's default button.
QPushButton* AddButton(QWidget* parent, QLayout* lay, const char* name, const QString& text);

// The bold, larger title line at the top of a window, named "lblTitle".
QLabel* TitleLabel(QWidget* parent, const QString& text);
