// Income and expense vouchers: a header only (number, date, handler, partner, remark and an
// amount typed by the operator), no lines. The two windows differ by the voucher kind and the
// small table below.
#pragma once
#include "vouchers/DanJuXinXiBase.h"

class QDateEdit;

// What differs between income and expense beyond the voucher kinds' table.
struct TSouZhiKind {
    TDanJu DanJu;                // its row of the kinds' table
    const char16_t* Caption;   // "收入单信息"
    const char16_t* ZuoYong;   // what auditing does: "本单审核后，应收增加。"
};

class TFrmSouZhiDanXinXiBase : public TFrmDanJuXinXiBase {
    Q_OBJECT
public:
    TFrmSouZhiDanXinXiBase(const TSouZhiKind& sz, QWidget* parent = nullptr);
    ~TFrmSouZhiDanXinXiBase() override;

    const TSouZhiKind& SouZhi;

protected:
    void ChuShiUi() override;
    bool FillCtrls() override;
    bool BeforeSaveCheck() override;
    QStringList SetSaveSql() override;
    void DelSelfText() override;
    bool GetGrpWangLaiDanWeiNeedTiShi(QString& text, QRect& anchor, int& width) override;
    bool FormEnter() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* pnl4 = nullptr;
    QGroupBox* grp2 = nullptr;
    QLineEdit* EdtWangLaiDanWei = nullptr;
    QPushButton* btn6 = nullptr;
    QLineEdit* EdtWangLaiDanWeiID = nullptr;
    QLineEdit* EdtDanJuJinE = nullptr;

    void NewVoucher();
    void PickPartner();
    void PartnerEnter();
    void FormatAmount();
};

class TFrmSouRuDanXinXi : public TFrmSouZhiDanXinXiBase {
public:
    explicit TFrmSouRuDanXinXi(QWidget* parent = nullptr);
};
class TFrmZhiChuDanXinXi : public TFrmSouZhiDanXinXiBase {
public:
    explicit TFrmZhiChuDanXinXi(QWidget* parent = nullptr);
};
