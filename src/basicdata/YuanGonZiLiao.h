// Employees: the employee list ("员工资料管理") and the employee record dialog ("员工资料").
#pragma once
#include "basicdata/JiBenZiLiaoGuanLiBase.h"
#include "basicdata/JiBenZiLiaoXinXiBase.h"

#include <QDate>

class QComboBox;
class QDateEdit;

// A date box that may also be empty (its "清空" button); empty reads as a null date.
class TRiQiEdit : public QWidget {
    Q_OBJECT
public:
    explicit TRiQiEdit(QWidget* parent = nullptr);
    QDateEdit* dtp = nullptr;
    QPushButton* btnQk = nullptr;   // 清空
    QDate Date() const;             // null when empty
    void SetDate(const QDate& d);   // a null date empties the box
};

class TFrmYuanGonZiLiaoGuanLi : public TFrmJiBenZiLiaoGuanLiBase {
    Q_OBJECT
public:
    explicit TFrmYuanGonZiLiaoGuanLi(QWidget* parent = nullptr);
};

class TFrmYuanGonZiLiaoXinXi : public TFrmJiBenZiLiaoXinXiBase {
    Q_OBJECT
public:
    explicit TFrmYuanGonZiLiaoXinXi(QWidget* parent = nullptr);

    QLineEdit* edtJm = nullptr;     // 助记码
    QLineEdit* edtYgxm = nullptr;   // 员工姓名
    QComboBox* cbbXb = nullptr;     // 性别
    TRiQiEdit* dtpCsrq = nullptr;   // 出生日期
    TRiQiEdit* dtpRqrq = nullptr;   // 入企日期
    QLineEdit* edtSfzh = nullptr;   // 身份证号
    QLineEdit* edtSjhm = nullptr;   // 手机号码
    QLineEdit* edtDzyj = nullptr;   // 电子邮件
    TFenLeiEdit* FenLei = nullptr;  // 类别
    QLineEdit* edtBz = nullptr;     // 备注

    bool FillCtrls() override;
    bool BeforeSaveCheck() override;
    QStringList SetSaveSql() override;
    QStringList SetCmdSql() override;
    bool SaveToDb() override;
    void DelSelfText() override;

protected:
    void FormShow() override;

private:
    QList<QLineEdit*> Texts() const;
};
