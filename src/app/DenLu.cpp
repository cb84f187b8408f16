/*
 * Logs an operator in and changes the current operator's password. Each time it is shown,
 * TFrmDenLu refills its user list from Dm1 and preselects the user last saved in the ini file. On
 * OK it checks the name and the MD5 of the password through dmDenLuYanZen; on success it saves the
 * user, sets CanLogin and accepts. RunLogin shows the dialog modally and returns CanLogin.
 * N25Click asks for the old password and the new one twice, then updates the operator's row in
 * ygzl. RegisterLogin connects both to FormRegistry.
 */
#include "app/DenLu.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandList.h"
#include "core/Dialogs.h"
#include "ui/FormRegistry.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/QuanXian.h"
#include "core/SafeCall.h"
#include "data/ClientDataSet.h"
#include "data/PasswordHash.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr qint64 kErrLogin = ErrNo::kLogin;
constexpr qint64 kErrPassword = ErrNo::kPasswordChange;
} // namespace

TFrmDenLu::TFrmDenLu(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDenLu"));
    setWindowTitle(QStringLiteral("登录到系统"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    auto* title = new QLabel(QStringLiteral("登录到系统"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; padding: 12px; background: white;"));
    root->addWidget(title);

    auto* form = new QFormLayout();
    form->setContentsMargins(24, 8, 24, 0);
    cbb1 = new QComboBox(this);
    cbb1->setObjectName(QStringLiteral("cbb1"));
    cbb1->setEditable(true);
    // Names typed into the editable combo are not added to its list; the typed text is read
    // through currentText.
    cbb1->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("用户名"), cbb1);
    edt2 = new QLineEdit(this);
    edt2->setObjectName(QStringLiteral("edt2"));
    edt2->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("密码"), edt2);
    form->addRow(QString(), new QLabel(QStringLiteral("默认密码为空。"), this));
    root->addLayout(form);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn2->setAutoDefault(false);
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    buttons->addSpacing(24);
    root->addLayout(buttons);
    setMinimumWidth(353);   // as tall as its content

    // Errors thrown while checking the login are caught by SafeCall under the login error number.
    connect(btn1, &QPushButton::clicked, this, [this] { SafeCall(kErrLogin, [this] { btn1Click(); }); });
    connect(btn2, &QPushButton::clicked, this, [this] { btn2Click(); });
}

// FormShow runs on every show, so the user list is read again each time the dialog appears.
void TFrmDenLu::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    SafeCall(kErrLogin, [this] { FormShow(); });
}

void TFrmDenLu::FormShow()
{
    cbb1->clear();
    QString xml;
    // With no data module, or when the list cannot be read, the combo stays empty, but a name can
    // still be typed.
    if (!Dm1 || !Dm1->dmGetUserNameList(xml)) {
        TiShiKuang(QStringLiteral("取得用户列表失败！"));
        return;
    }
    TClientDataSet cds;
    cds.SetXmlData(xml);
    for (cds.First(); !cds.Eof(); cds.Next()) cbb1->addItem(cds.FieldByName(QStringLiteral("ygxm")).AsString());
    const QString last = DuIniStr(QStringLiteral("LastUser"), QStringLiteral("FrmDenLu"), ZtInfo.IniFile, QString());
    // findText gives -1 when the last user is empty or no longer listed. setCurrentIndex(-1) then
    // clears the selection, and the edit text is emptied so no name is left from before.
    const int i = cbb1->findText(last, Qt::MatchExactly);
    cbb1->setCurrentIndex(i);
    if (i < 0) cbb1->setEditText(QString());
    // Focus goes to the password, because the user name is usually already filled in.
    edt2->setFocus();
}

void TFrmDenLu::btn1Click()
{
    QString message;
    // Only the MD5 of the typed password is passed on. A failure with an empty message closes no
    // dialog and shows nothing.
    if (!Dm1->dmDenLuYanZen(cbb1->currentText(), MD5Str(edt2->text()), message)) {
        if (!message.isEmpty()) TiShiKuang(message);
        return;
    }
    // The name saved is CurUser.Name, not the combo text, and it is saved only after a successful
    // check.
    XieIniStr(QStringLiteral("LastUser"), QStringLiteral("FrmDenLu"), CurUser.Name, ZtInfo.IniFile);
    // CanLogin is set before accept so that RunLogin can read it after exec returns.
    CanLogin = true;
    accept();
}

void TFrmDenLu::btn2Click()
{
    reject();
}

// Cancel, or closing the dialog, leaves CanLogin false, and the start-up step then fails.
bool RunLogin()
{
    TFrmDenLu dlg;
    dlg.exec();
    return dlg.CanLogin;
}

// Cancelling any of the three prompts ends the change with nothing written. The old password is
// checked by comparing its MD5 with CurUser.Pass.
void N25Click()
{
    QString old;
    if (!ShuRuKuang(QStringLiteral("先输入旧密码!"), old, u'*')) return;
    if (MD5Str(old) != CurUser.Pass) {
        TiShiKuang(QStringLiteral("旧密码输入错误!"));
        return;
    }
    QString first, second;
    if (!ShuRuKuang(QStringLiteral("请输入当前操作员新密码!"), first, u'*')) return;
    if (!ShuRuKuang(QStringLiteral("请确认您的新密码!"), second, u'*')) return;
    if (first != second) {
        TiShiKuang(QStringLiteral("两次所输入的密码不相同!"));
        return;
    }
    // by id: employees may share a name
    const QString sql = QStringLiteral("update ygzl set mm = ") + QuotedStr(PasswordHash::FromPassword(first)) +
                        QStringLiteral(" where id = ") + QuotedStr(CurUser.ID);
    QString message;
    TCommandInfo cmd;
    cmd.MessageID = 0;
    // MessageID 0 and kQxWuXu go to dmExcSql with the single update statement.
    if (Dm1 && Dm1->dmExcSql({sql}, 0, message, cmd, kQxWuXu)) {
        // CurUser.Pass is updated only after the database accepted the change, so a later change
        // checks against the new password.
        CurUser.Pass = MD5Str(first);
        TiShiKuang(QStringLiteral("密码修改成功！"));
    } else {
        CuoWuKuang(QStringLiteral("修改用户密码错误!错误：") + message, message, AppInfo.LogFile, kErrPassword);
    }
}

void RegisterLogin()
{
    // The step is named "DenLu" and the menu handler "N25Click"; these names must match what the
    // main window and the menu look up.
    FormRegistry::RegisterStartupStep(QStringLiteral("DenLu"), [] { return RunLogin(); });
    FormRegistry::RegisterAction(QStringLiteral("N25Click"), [] { N25Click(); });
}
