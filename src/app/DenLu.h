// TFrmDenLu: the login dialog; and the change of one's own password.
#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TFrmDenLu : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDenLu(QWidget* parent = nullptr);

    QComboBox* cbb1 = nullptr;
    QLineEdit* edt2 = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    bool CanLogin = false;

    void FormShow();
    void btn1Click();
    void btn2Click();

protected:
    void showEvent(QShowEvent* e) override;
};

// Start-up step: shows the login dialog; true when an operator logged in.
bool RunLogin();
// Menu "修改当前用户密码".
void N25Click();
// Registers the login step and the password menu item.
void RegisterLogin();
