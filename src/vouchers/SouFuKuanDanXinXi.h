// The receipt (收款单) and payment (付款单) windows: which audited vouchers of the partner the
// money settles and by how much. One window class reads the receivable or payable side from a
// small table; the balances themselves move when the posting engine audits the voucher.
#pragma once
#include "core/Fixed.h"
#include "vouchers/DanJuXinXiBase.h"

class QDateEdit;
class QMenu;
class QAction;
class TMyStringGrid2;
class TSangPinGrid;

// What differs between receipts and payments beyond the voucher kinds' table.
struct TSouFuKuanKind {
    TDanJu DanJu;                // its row of the kinds' table
    const char16_t* Caption;       // "收款单信息"
    const char16_t* ZuoYong;       // "此单审核后，应收减少抵账金额数。"
    const char16_t* ShiJinE;       // "实收金额"
    const char* ShiJinEEdit;       // "EdtShiSouJinE"
    const char* ShiJinEField;      // "ssje"
    const char* View;              // "YSDJZBST"
    const char* LshField;          // detail serial of the settled voucher: "xsdlsh"
    const char* JinEField;         // detail amount: "skje"
    const char16_t* KuanWord;      // "收款"
    const char16_t* YingWord;      // "应收"
    const char16_t* ZhengLx[2];    // kinds with positive balances: "销售出库单", "收入单"
    const char16_t* TuiLx;         // the return kind: "销售退货入库单"
    const char* Chooser;           // "TFrmYinSouDanJuXuanZe"
    const char16_t* MenuTexts[3];  // choose, all, period
};

class TFrmSouFuKuanDanXinXi : public TFrmDanJuXinXiBase {
    Q_OBJECT
public:
    TFrmSouFuKuanDanXinXi(const TSouFuKuanKind& sf, QWidget* parent = nullptr);
    ~TFrmSouFuKuanDanXinXi() override;

    const TSouFuKuanKind& SouFu;
    // Serials of the settled vouchers, one per grid row with a number, set by the row check.
    QStringList XsdLsh;

    // Grid captions of this side.
    QString JinECaption() const;   // "本次收款"
    QString YingCaption(const char16_t* tail) const;   // "应收" + tail
    QString YiCaption() const;     // "已收金额"

    // ---- fill commands
    void TianRuSuoYou();      // all open vouchers of the partner
    void XuanZeTianRu();      // chosen in the receivable/payable chooser
    void ShiJianDuanTianRu(); // open vouchers of a period
    // 抵账 = Σ amount column, 实收 = 抵账 − 减免.
    void JiSuanDiZang();
    void JiSuanShiSou();

protected:
    void ChuShiUi() override;
    bool FillCtrls() override;
    bool BeforeSaveCheck() override;
    QStringList SetSaveSql() override;
    void SetSelfReadOnly() override;
    void DelSelfText() override;
    bool GetGrpWangLaiDanWeiNeedTiShi(QString& text, QRect& anchor, int& width) override;
    bool FormEnter() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- header (number, date, handler and remark are the base's)
    QLineEdit* EdtWangLaiDanWei = nullptr;
    QPushButton* btn6 = nullptr;
    QLineEdit* EdtWangLaiDanWeiID = nullptr;
    QPushButton* btn7 = nullptr;   // 自动填表
    QMenu* pm2 = nullptr;
    QAction* actXuanZe = nullptr;           // from the chooser
    QAction* actSuoYou = nullptr;           // all open vouchers
    QAction* actShiJianDuan = nullptr;      // open vouchers of a period
    QLineEdit* EdtShiJinE = nullptr;        // 实收金额 / 实付金额
    QLineEdit* EdtDiZangJinE = nullptr;     // 抵账金额
    QLineEdit* EdtJianMianJinE = nullptr;   // 减免金额
    // ---- lines
    TMyStringGrid2* StrGrd1 = nullptr;
    QPushButton* btn8 = nullptr;    // -
    QPushButton* btn9 = nullptr;    // +
    QPushButton* btn10 = nullptr;   // >
    TSangPinGrid* Grid = nullptr;

    bool NeedPartner();
    // Writes the rows of a query downwards from the current row; false when the query failed.
    bool FillFromQuery(const QString& sql, bool sayNone);
    void FillRows(TClientDataSet& cds, const QVector<int>& rows);
    void FixRow(int row);
    void LeaveGrid();
    bool SetXsdLshArr();
    void PickHandler();
    void PickPartner();
    void PartnerEnter();
    void ShowFillMenu(QWidget* under, const QPoint& at);
};

class TFrmSouKuanDanXinXi : public TFrmSouFuKuanDanXinXi {
public:
    explicit TFrmSouKuanDanXinXi(QWidget* parent = nullptr);
};
class TFrmFuKuanDanXinXi : public TFrmSouFuKuanDanXinXi {
public:
    explicit TFrmFuKuanDanXinXi(QWidget* parent = nullptr);
};
