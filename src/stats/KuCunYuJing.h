// "库存预警": the products whose stock is below their 库存下限 or above their 库存上限, by product
// or category, with the quantity to buy; "生成采购入库单" starts a purchase voucher with them.
#pragma once
#include "core/Fixed.h"
#include "stats/TonJiBase.h"

#include <QPair>
#include <QVector>

class TFrmKuCunYuJing : public TFrmTonJiBase {
    Q_OBJECT
public:
    explicit TFrmKuCunYuJing(QWidget* parent = nullptr);

    // The lines "生成采购入库单" takes (product id, suggested quantity): the selected rows, or every
    // row below its lower limit when none is selected; rows with nothing to buy are left out.
    QVector<QPair<QString, TFixed>> CaiGouHang() const;
    // "生成采购入库单": a new purchase voucher with those lines, for the operator to complete.
    void ShenChengCaiGouRuKuDan();

protected:
    bool SetSqlTiaoJian() override;
    bool SetJieGuoCap() override;
    bool OpenDb() override;

private:
    QPushButton* btnCgRk = nullptr;   // 生成采购入库单
};
