#include "core/Dialogs.h"

#include "core/Log.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

TDialogHooks gRealDialogs;
TDialogHooks* gHooks = nullptr;

QWidget* DialogParent()
{
    return QApplication::activeWindow();
}

int RunMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text, bool yesNo)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, DialogParent());
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (yesNo) {
        box.addButton(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.addButton(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    } else {
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    }
    return box.exec();
}

} // namespace

void TDialogHooks::ShowInfo(const QString& caption, const QString& text)
{
    RunMessageBox(QMessageBox::NoIcon, caption, text, false);
}

bool TDialogHooks::AskYesNo(const QString& caption, const QString& text)
{
    return RunMessageBox(QMessageBox::NoIcon, caption, text, true) == QMessageBox::Yes;
}

void TDialogHooks::ShowError(const QString& caption, const QString& text)
{
    RunMessageBox(QMessageBox::Critical, caption, text, false);
}

bool TDialogHooks::AskText(const QString& caption, const QString& prompt, QString& value,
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
    edt->setGeometry(20, lbl->geometry().bottom() + 1 + 10, 260, edt->sizeHint().height());
    if (!passwordChar.isNull()) edt->setEchoMode(QLineEdit::Password);
    if (maxLength > 0) edt->setMaxLength(maxLength);
    edt->setText(value);
    edt->selectAll();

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

    if (dlg.exec() != QDialog::Accepted) return false;
    value = edt->text();
    return true;
}

QString TDialogHooks::OpenFileName(const QString& title, const QString& filter, const QString& dir)
{
    return QFileDialog::getOpenFileName(DialogParent(), title, dir, ToQtFileFilter(filter));
}

QString TDialogHooks::SaveFileName(const QString& title, const QString& filter, const QString& proposed)
{
    return QFileDialog::getSaveFileName(DialogParent(), title, proposed, ToQtFileFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

TDialogHooks* SetDialogHooks(TDialogHooks* hooks)
{
    TDialogHooks* previous = gHooks;
    gHooks = hooks;
    return previous;
}

TDialogHooks& DialogHooks()
{
    return gHooks ? *gHooks : gRealDialogs;
}

void TiShiKuang(const QString& text)
{
    DialogHooks().ShowInfo(kCaptionTiShi, text);
}

bool QueRenKuang(const QString& text)
{
    return DialogHooks().AskYesNo(kCaptionTiShi, text);
}

void CuoWuKuang(const QString& message, const QString& detail, const QString& logFile, qint64 errNo)
{
    DialogHooks().ShowError(kCaptionCuoWu, message + QStringLiteral("错误号为：") + QString::number(errNo));
    XieCuoWuRiZhi(detail, logFile, errNo);
}

bool ShuRuKuang(const QString& prompt, QString& value, QChar passwordChar, int maxLength)
{
    QString typed = value;
    if (!DialogHooks().AskText(kCaptionShuRu, prompt, typed, passwordChar, maxLength)) return false;
    value = typed;
    return true;
}

QString ToQtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return out.join(QStringLiteral(";;"));
}
