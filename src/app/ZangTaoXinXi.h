// TFrmZangTaoXinXi: name, folder and remark of a new account set, and where its data lie: on
// this computer, or on a Firebird server that several computers share.
#pragma once
#include "data/FbConnection.h"
#include "ui/BaseForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TFrmZangTaoXinXi : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmZangTaoXinXi(QWidget* parent = nullptr);

    QLineEdit* Edtztm = nullptr;
    QLineEdit* EdtZtwjj = nullptr;
    QLineEdit* EdtBeiZu = nullptr;
    QCheckBox* ChkFuWuQi = nullptr;   // the data on a server
    QGroupBox* GrpFuWuQi = nullptr;
    QLineEdit* EdtFwq = nullptr;      // host
    QLineEdit* EdtDk = nullptr;       // port (empty: the server's default)
    QLineEdit* EdtSjk = nullptr;      // database path or alias on the server
    QLineEdit* EdtYhm = nullptr;
    QLineEdit* EdtMm = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    bool HadSave = false;

    void btn1Click();
    // Where the new set's data lie (no host: on this computer).
    TFbSite Server() const;
};
