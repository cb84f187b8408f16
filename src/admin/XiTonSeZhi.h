// TFrmXiTonSeZhi ("系统设置"): the company data and the decimals of prices, quantities and
// amounts (table xtsz and XtszInfo). TFrmPuTonSeZhi ("杂项设置"): the lookup hints of the voucher
// windows, whether stock may go below zero and how scanned products are counted (the account set's
// ini file, section "sys").
#pragma once
#include "ui/BaseForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TFrmXiTonSeZhi : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmXiTonSeZhi(QWidget* parent = nullptr);

    QTabWidget* pgc1 = nullptr;
    QLineEdit* EdtGonSiMin = nullptr;     // 公司名称
    QLineEdit* EdtLianXiRen = nullptr;    // 联系人
    QLineEdit* EdtGonSiDiZhi = nullptr;   // 联系地址
    QLineEdit* EdtYouBian = nullptr;      // 邮编
    QLineEdit* EdtDianHua = nullptr;      // 联系电话
    QLineEdit* EdtCuanZen = nullptr;      // 传真
    QLineEdit* EdtYouJian = nullptr;      // 电子邮件
    QLineEdit* EdtWangZan = nullptr;      // 公司网站
    QSpinBox* SpnSuLiang = nullptr;       // 数量小数位
    QSpinBox* SpnDanJia = nullptr;        // 单价小数位
    QSpinBox* SpnJinE = nullptr;          // 金额小数位
    QPushButton* btnBaoCun = nullptr;
    QPushButton* btnQuXiao = nullptr;

    void BaoCun();

protected:
    void FormShow() override;
};

class TFrmPuTonSeZhi : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmPuTonSeZhi(QWidget* parent = nullptr);

    QCheckBox* ChkShiShiTiShi = nullptr;   // 启用实时提示
    QSpinBox* SpnHangSu = nullptr;         // 实时提示时显示的行数
    QCheckBox* ChkFuKuCun = nullptr;       // 允许负库存
    QCheckBox* ChkSaoMaLeiJia = nullptr;   // 扫码时同一商品数量累加
    QPushButton* btnBaoCun = nullptr;
    QPushButton* btnQuXiao = nullptr;

    void BaoCun();

protected:
    void FormShow() override;
};
