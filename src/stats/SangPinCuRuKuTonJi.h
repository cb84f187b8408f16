// "商品出入库统计报表": the stock movements of a period from the stock record, after one row
// "期前余数" with the quantity before the period, so that the footer gives the quantity at its end.
#pragma once
#include "stats/TonJiBase.h"

class TFrmSangPinCuRuKuTonJi : public TFrmTonJiBase {
    Q_OBJECT
public:
    explicit TFrmSangPinCuRuKuTonJi(QWidget* parent = nullptr);

    QString fSqlQiQian;

protected:
    bool SetSqlTiaoJian() override;
    bool SetJieGuoCap() override;
    bool OpenDb() override;

private:
    TClientDataSet* CdsTemp = nullptr;   // the quantity before the period
};
