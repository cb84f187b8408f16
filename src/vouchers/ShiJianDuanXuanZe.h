// The period dialog: a preset from the period list or two dates typed by the operator.
#pragma once
#include "ui/BaseForm.h"

class QComboBox;
class QDateEdit;
class QPushButton;

class TFrmShiJianDuanXuanZe : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmShiJianDuanXuanZe(QWidget* parent = nullptr);

    QComboBox* CbbRiQiDuan = nullptr;
    QDateEdit* DtpQ = nullptr;   // 起日
    QDateEdit* DtpZ = nullptr;   // 止日
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    // Closed with "确定".
    bool HadSelect = false;

    // The list's period applied to both dates (they stay editable).
    void ApplyRiQiDuan();

protected:
    void FormShow() override;
};
