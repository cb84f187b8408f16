// The voucher statistics: sales and purchase detail reports, receipt and payment voucher
// reports (one base reading one table), and the receivable/payable report per partner.
#pragma once
#include "stats/TonJiBase.h"

class QCheckBox;
class QDateEdit;
struct TDanJuKind;

struct TDanJuTonJiDef {
    TTonJiDef TonJi;
    const char* SumFields;       // "JE,SL"
    bool HasSangPin;             // product group shown
    const TDanJuKind* DanJu;     // voucher kind behind every row; nullptr: the row's DJLX2
};

// The four windows.
const TDanJuTonJiDef* DanJuTonJiDefs(int& count);

class TFrmDanJuTonJiBase : public TFrmTonJiBase {
    Q_OBJECT
public:
    explicit TFrmDanJuTonJiBase(const TDanJuTonJiDef& def, QWidget* parent = nullptr);

    const TDanJuTonJiDef& DjDef;

protected:
    bool SetSqlTiaoJian() override;
    bool SetJieGuoCap() override;
    bool OpenDb() override;
};

// "应收应付统计报表": every partner's receivable and payable balance at a cut-off date.
class TFrmYinSouYinFuTonJiBaoBiao : public TFrmTonJiBase {
    Q_OBJECT
public:
    explicit TFrmYinSouYinFuTonJiBaoBiao(QWidget* parent = nullptr);

    QString SqlTiaoJian;

protected:
    bool SetSqlTiaoJian() override;
    bool SetJieGuoCap() override;
    bool OpenDb() override;
    bool BeforetonJiCheck() override { return true; }
    void FormShow() override;

private:
    QDateEdit* DtpZr = nullptr;       // 截止日期
    QCheckBox* ChkYinSou = nullptr;   // 不显示应收应付都为0的记录
    bool fDateSet = false;
};
