// The receivable and payable reconciliation statements: one row "期前余额" with what was open
// before the period, then every valid, audited voucher of the period with its settled and open
// amounts. One base reading one table.
#pragma once
#include "stats/TonJiBase.h"

class QCheckBox;

// The receivable and the payable statement.
const TTonJiDef* DuiZangDefs(int& count);

class TFrmYinSouYinFuJieSuanDuiZangBase : public TFrmTonJiBase {
    Q_OBJECT
public:
    explicit TFrmYinSouYinFuJieSuanDuiZangBase(const TTonJiDef& def, QWidget* parent = nullptr);

    QString QiQianTiaoJian;

protected:
    bool SetSqlTiaoJian() override;
    bool SetJieGuoCap() override;
    bool OpenDb() override;

private:
    QCheckBox* ChkYiJieQing = nullptr;   // 不显示本期已结清单据
    TClientDataSet* CdsTemp = nullptr;   // the opening balance
};
