// TFrmZangTaoXinXi: name, folder and remark of a new account set.
#pragma once
#include "ui/BaseForm.h"

class QLineEdit;
class QPushButton;

class TFrmZangTaoXinXi : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmZangTaoXinXi(QWidget* parent = nullptr);

    QLineEdit* Edtztm = nullptr;
    QLineEdit* EdtZtwjj = nullptr;
    QLineEdit* EdtBeiZu = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    bool HadSave = false;

    void btn1Click();
};
