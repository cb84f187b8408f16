// TFrmZangTaoXuanZe: choosing the account set at start-up; creating, deleting, password.
#pragma once
#include "ui/BaseForm.h"
#include "report/Cols.h"

class QPushButton;
class QTimer;
class TClientDataSet;
class TListGrid;

class TFrmZangTaoXuanZe : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmZangTaoXuanZe(QWidget* parent = nullptr);
    ~TFrmZangTaoXuanZe() override;

    TListGrid* DbGrd1 = nullptr;
    TClientDataSet* Cds1 = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    QPushButton* btn3 = nullptr;
    QPushButton* btn4 = nullptr;
    QPushButton* btn5 = nullptr;
    QPushButton* btn6 = nullptr;   // 从备份恢复: a set that cannot be entered any more
    QPushButton* Button1 = nullptr;
    QTimer* tmr1 = nullptr;
    bool HadSelect = false;
    TCols_vo Lbzd;

    void ChuShiZhi() override;
    void ExecuteCmd(const TCommandInfo& cmd) override;
    bool FillDbGrd1();
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void btn4Click();
    // Restores the chosen account set from a backup, behind the administration password.
    void btn6Click();

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString ColumnFile() const;
};

// Start-up step: shows the selection; true when an account set was entered.
bool RunZangTaoXuanZe();
