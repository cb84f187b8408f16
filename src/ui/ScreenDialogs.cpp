/*
 * TScreenDialogs shows the program's message boxes, a one-line text prompt and the open and save
 * file dialogs on screen, each parented to the window active at the time. Message boxes get
 * Chinese button texts and a minimum width taken from their caption. InstallScreenDialogs
 * registers one static instance through SetScreenDialogs.
 */
#include "ui/ScreenDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Room a title bar needs beside its caption: the window icon and the buttons.
constexpr int kTitleBarExtra = 150;

QWidget* DialogParent()
{
    // This can be null when no window of the program is active. The dialog then opens as a
    // top-level window.
    return QApplication::activeWindow();
}

int RunMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo,
                  bool defaultNo = false)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, DialogParent());
    // The box stays on top, so it cannot fall behind other windows of the program.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // a short text must not make the box too narrow for its caption
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // A spacer as wide as the caption plus kTitleBarExtra is added in a new bottom row
        // spanning all columns. For example, a caption 120 px wide gives a spacer 270 px wide.
        // This is only done when the box's layout is a QGridLayout.
        const int wanted = box.fontMetrics().horizontalAdvance(caption) + kTitleBarExtra;
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    if (yesNo) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        yes->setText(QStringLiteral("是(&Y)"));
        QPushButton* no = box.addButton(QMessageBox::No);
        no->setText(QStringLiteral("否(&N)"));
        // Pressing Enter triggers the default button: No when defaultNo is set, Yes otherwise.
        box.setDefaultButton(defaultNo ? no : yes);
    } else {
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    }
    // exec returns the standard button clicked, so AskYesNo compares it with QMessageBox::Yes.
    return box.exec();
}

} // namespace

void TScreenDialogs::ShowInfo(const QString& caption, const QString& text)
{
    RunMessageBox(QMessageBox::NoIcon, caption, text, false);
}

bool TScreenDialogs::AskYesNo(const QString& caption, const QString& text)
{
    // Any way of closing the box other than Yes, such as Escape or No, counts as false.
    return RunMessageBox(QMessageBox::NoIcon, caption, text, true, TakeDefaultNo()) == QMessageBox::Yes;
}

void TScreenDialogs::ShowError(const QString& caption, const QString& text)
{
    RunMessageBox(QMessageBox::Critical, caption, text, false);
}

bool TScreenDialogs::AskText(const QString& caption, const QString& prompt, QString& value,
                             QChar passwordChar, int maxLength)
{
    QDialog dlg(DialogParent());
    dlg.setObjectName(QStringLiteral("ShuRuKuangForm"));
    dlg.setWindowTitle(caption);
    dlg.setWindowFlag(Qt::WindowStaysOnTopHint);
    dlg.setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* lbl = new QLabel(prompt, &dlg);
    lbl->setObjectName(QStringLiteral("lblPrompt"));
    lbl->setWordWrap(true);
    lbl->setFixedWidth(260);
    lbl->adjustSize();
    lbl->move(20, 20);

    auto* edt = new QLineEdit(&dlg);
    edt->setObjectName(QStringLiteral("edtValue"));
    // geometry().bottom() is y + height - 1, hence the +1. The edit starts 10 px below the wrapped
    // label.
    edt->setGeometry(20, lbl->geometry().bottom() + 1 + 10, 260, edt->sizeHint().height());
    // Any non-null passwordChar turns on Qt's password echo. Its value is not used as the mask
    // character.
    if (!passwordChar.isNull()) edt->setEchoMode(QLineEdit::Password);
    // A maxLength of zero or less leaves the line edit's default limit.
    if (maxLength > 0) edt->setMaxLength(maxLength);
    edt->setText(value);
    edt->selectAll();

    // The buttons sit 15 px below the edit, and the fixed dialog height adds their 30 px plus a 20
    // px margin.
    const int btnTop = edt->geometry().bottom() + 1 + 15;
    auto* ok = new QPushButton(QStringLiteral("确定"), &dlg);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setGeometry(60, btnTop, 80, 30);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), &dlg);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setGeometry(160, btnTop, 80, 30);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    dlg.setFixedSize(300, btnTop + 30 + 20);
    edt->setFocus();

    // value is changed only when OK is pressed. After a cancel it keeps what the caller passed in.
    if (dlg.exec() != QDialog::Accepted) return false;
    value = edt->text();
    return true;
}

QString TScreenDialogs::OpenFileName(const QString& title, const QString& filter, const QString& dir)
{
    return QFileDialog::getOpenFileName(DialogParent(), title, FileDialogStart(dir), ToQtFileFilter(filter));
}

QString TScreenDialogs::SaveFileName(const QString& title, const QString& filter, const QString& proposed)
{
    // DontConfirmOverwrite means the dialog does not ask before returning an existing file.
    return QFileDialog::getSaveFileName(DialogParent(), title, FileDialogStart(proposed), ToQtFileFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void InstallScreenDialogs()
{
    // The static instance lives until the program ends. Calling this again registers the same
    // object again.
    static TScreenDialogs screen;
    SetScreenDialogs(&screen);
}
