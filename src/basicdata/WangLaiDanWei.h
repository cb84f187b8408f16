// Business partners: the partner list ("往来单位管理") and the partner record dialog ("往来单位信息").
#pragma once
#include "basicdata/JiBenZiLiaoGuanLiBase.h"
#include "basicdata/JiBenZiLiaoXinXiBase.h"

class TFrmWangLaiDanWeiGuanLi : public TFrmJiBenZiLiaoGuanLiBase {
    Q_OBJECT
public:
    explicit TFrmWangLaiDanWeiGuanLi(QWidget* parent = nullptr);
};

class TFrmWangLaiDanWeiXinXi : public TFrmJiBenZiLiaoXinXiBase {
    Q_OBJECT
public:
    explicit TFrmWangLaiDanWeiXinXi(QWidget* parent = nullptr);

    QLineEdit* edtJm = nullptr;     // 助记码
    QLineEdit* edtDwmc = nullptr;   // 单位名称
    TFenLeiEdit* FenLei = nullptr;  // 类别
    QLineEdit* edtLxr = nullptr;    // 联系人
    QLineEdit* edtLxdh = nullptr;   // 联系电话
    QLineEdit* edtCz = nullptr;     // 传真
    QLineEdit* edtLxdz = nullptr;   // 联系地址
    QLineEdit* edtDzyx = nullptr;   // 电子邮箱
    QLineEdit* edtKhh = nullptr;    // 开户行
    QLineEdit* edtZh = nullptr;     // 账号
    QLineEdit* edtSh = nullptr;     // 税号
    QLineEdit* edtBz = nullptr;     // 备注

    bool FillCtrls() override;
    bool BeforeSaveCheck() override;
    QStringList SetSaveSql() override;
    QStringList SetCmdSql() override;

protected:
    void FormShow() override;

private:
    QList<QLineEdit*> Texts() const;
};
