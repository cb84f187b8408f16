// Products: the product list ("商品资料管理") and the product record dialog ("商品资料信息").
#pragma once
#include "basicdata/JiBenZiLiaoGuanLiBase.h"
#include "basicdata/JiBenZiLiaoXinXiBase.h"

class TFrmSangPinZiLiaoGuanLi : public TFrmJiBenZiLiaoGuanLiBase {
    Q_OBJECT
public:
    explicit TFrmSangPinZiLiaoGuanLi(QWidget* parent = nullptr);

    QPushButton* btnDyBq = nullptr;   // 打印标签

    // Labels of the selected products (the current one when none is selected), as many of each
    // as the operator asks for, through the print window of the label kind.
    void DaYinBiaoQian();
};

class TFrmSangPinZiLiaoXinXi : public TFrmJiBenZiLiaoXinXiBase {
    Q_OBJECT
public:
    explicit TFrmSangPinZiLiaoXinXi(QWidget* parent = nullptr);

    QLineEdit* edtJm = nullptr;     // 助记码
    QLineEdit* edtSpmc = nullptr;   // 商品名称
    QLineEdit* edtXhgg = nullptr;   // 型号规格
    QLineEdit* edtTm = nullptr;     // 条码
    TFenLeiEdit* FenLei = nullptr;  // 类别
    QLineEdit* edtDw = nullptr;     // 单位
    QLineEdit* edtJj = nullptr;     // 进价
    QLineEdit* edtSj = nullptr;     // 售价
    QLineEdit* edtQccbj = nullptr;   // 期初成本价 (empty: 进价)
    QLineEdit* edtBz = nullptr;     // 备注
    QLineEdit* edtKcxx = nullptr;   // 库存下限 (empty: none)
    QLineEdit* edtKcsx = nullptr;   // 库存上限 (empty: none)
    QString YuSheTiaoMa;            // a new product's barcode to start with (a code scanned)

    bool FillCtrls() override;
    bool BeforeSaveCheck() override;
    QStringList SetSaveSql() override;
    QStringList SetCmdSql() override;
    void DelSelfText() override;

protected:
    void FormShow() override;

private:
    // The limits' edits: added, checked, and written by one statement after the record's own.
    void AddKuCunXian();
    bool KuCunXianCheck();
    QString KuCunXianSql() const;

    QString fQccbj;   // the stored opening cost price as SQL text ("null" for none)
    bool fCosts = true;   // the operator may see costs
};

// Why `code` cannot be the barcode of product `id` (empty for a new one): a wrong check digit, or
// another product's barcode ("条码“…”已被商品“…”使用！"); empty when it can. `askFailed` is set
// when the database could not be asked.
QString TiaoMaCuoWu(const QString& code, const QString& id, bool* askFailed = nullptr);

#include "core/Fixed.h"

#include <optional>

// A stock limit as typed (库存下限, 库存上限): empty is no limit; false when the text is no number.
bool KuCunXianValue(const QString& text, std::optional<TFixed>& value);
// What is wrong with a product's stock limits, empty when nothing: negative, or 上限 below 下限.
QString KuCunXianError(const std::optional<TFixed>& xiaXian, const std::optional<TFixed>& shangXian);

// A price as typed, rewritten with the unit-price decimals (text that is no number is 0).
QString GeShiHuaDanJia(const QString& text);
