// "库存金额": the stock, cost price and value of every product (按商品) or of the product categories
// with their sub-categories (按分类: the top ones, or those right below the category chosen), now
// (spzl) or at the end of a chosen day (the product's last stock record row up to then, else its
// opening stock at its opening cost price). The total value stands above the result and in its
// footer. One table row per window.
#pragma once
#include "stats/TonJiBase.h"

class QCheckBox;
class QDateEdit;
class QRadioButton;

struct TKuCunJinEDef {
    TTonJiDef TonJi;
    bool FenLei;   // by category
};

// The two windows.
const TKuCunJinEDef* KuCunJinEDefs(int& count);

// The products' stock, cost price and value (spid, spmc, xhgg, dw, splbbh, kcs, cbj, kcje): now, or
// at the end of `jzrq` when it is valid. Each product's last row up to that day is found by the
// index on (spid, ywrq, shxh) walked backwards, never by reading its whole history.
QString KuCunJinESql(const QDate& jzrq);

class TFrmKuCunJinE : public TFrmTonJiBase {
    Q_OBJECT
public:
    explicit TFrmKuCunJinE(const TKuCunJinEDef& def, QWidget* parent = nullptr);

    const TKuCunJinEDef& KcDef;
    // The statement of the last run.
    QString SqlText() const { return fSql; }
    // The total value of the last result.
    TFixed ZongJinE() const { return fZongJinE; }

protected:
    bool SetSqlTiaoJian() override;
    bool SetJieGuoCap() override;
    bool OpenDb() override;

private:
    QRadioButton* RBtnDangQian = nullptr;   // 当前库存
    QRadioButton* RBtnJzrq = nullptr;       // 截止日期
    QDateEdit* DtpJzrq = nullptr;
    QCheckBox* ChkYinCangLin = nullptr;   // 不显示库存为0的商品
    QLabel* LblZongJinE = nullptr;        // the total above the result
    QString fSql;
    QString fFenLei;   // by category: the rows are the categories right below this one
    TFixed fZongJinE;
};
