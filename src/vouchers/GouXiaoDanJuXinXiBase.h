// The four trading vouchers (sales, sales return, purchase, purchase return): partner, optional
// logistics data and a product grid with price, quantity and amount. One window class reads the
// differences from the voucher kinds' table and from its own small table.
#pragma once
#include "core/Fixed.h"
#include "vouchers/DanJuXinXiBase.h"

#include <QHash>

class QComboBox;
class QDateEdit;
class TMyStringGrid2;
class TSangPinGrid;

// What differs between the four beyond the voucher kinds' table.
struct TGouXiaoKind {
    TDanJu DanJu;                // its row of the kinds' table
    const char16_t* Caption;     // "销售出库单信息"
    const char16_t* ZuoYong;     // what auditing does: "本单审核后，库存减少，应收增加。"
    const char* YuSheJiaGe;      // preset price field of the product: "sj" or "jj"
};

class TFrmGouXiaoDanJuXinXiBase : public TFrmDanJuXinXiBase {
    Q_OBJECT
public:
    TFrmGouXiaoDanJuXinXiBase(const TGouXiaoKind& gx, QWidget* parent = nullptr);
    ~TFrmGouXiaoDanJuXinXiBase() override;

    const TGouXiaoKind& GouXiao;
    QStringList SpIdS;

    // The price for `row` by the automatic unit price choice.
    TFixed GetLastJiaGe(int row);
    // Fills the current row from a product's record (hint or picker).
    void SangPinZiDonSangPin(TClientDataSet& product);

protected:
    void ChuShiUi() override;
    bool FillCtrls() override;
    bool BeforeSaveCheck() override;
    QStringList SetSaveSql() override;
    void SetSelfReadOnly() override;
    void DelSelfText() override;
    bool GetGrpSangPinNeedTiShi(QString& text, QRect& anchor, int& width) override;
    bool GetGrpWangLaiDanWeiNeedTiShi(QString& text, QRect& anchor, int& width) override;
    bool FormEnter() override;
    QString PresetPriceField() const override { return QString::fromLatin1(GouXiao.YuSheJiaGe); }
    void FormClose() override;
    void FillNewLines() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- header (number, date, handler and remark are the base's)
    QCheckBox* ChkWuLiuXinXi = nullptr;        // 使用物流信息
    QGroupBox* grp2 = nullptr;
    QLineEdit* EdtWangLaiDanWei = nullptr;
    QPushButton* btn6 = nullptr;
    QLineEdit* EdtWangLaiDanWeiID = nullptr;
    QLineEdit* EdtDinDanHao = nullptr;
    QCheckBox* ChkWangLaiDanWei = nullptr;     // 更多信息
    QLineEdit* EdtDuiFangLianXiRen = nullptr;
    QLineEdit* EdtDuiFangDianHua = nullptr;
    QLineEdit* EdtDuiFangDiZhi = nullptr;
    QGroupBox* grp3 = nullptr;
    QLineEdit* EdtCenYunDanWei = nullptr;
    QPushButton* btn7 = nullptr;
    QLineEdit* EdtCenYunDanWeiID = nullptr;
    QLineEdit* EdtCenYunRen = nullptr;
    QLineEdit* EdtCenYunDianHua = nullptr;
    QLineEdit* EdtYunDanHao = nullptr;
    QLineEdit* EdtDanJuJinE = nullptr;
    // the sales kinds' gross profit, for an operator with 查看成本与毛利
    QLabel* lblMaoLi = nullptr;   // "毛利" audited, "预计毛利" at the current cost prices
    QLineEdit* EdtMaoLi = nullptr;
    bool fShenHe = false;          // the voucher shown is audited: its cost is stored
    TFixed fChengBen;              // its stored cost
    QHash<QString, TFixed> fCbj;   // cost prices of the products estimated with
    // ---- lines
    TMyStringGrid2* StrGrd1 = nullptr;
    QPushButton* btn8 = nullptr;   // -
    QPushButton* btn9 = nullptr;   // +
    QPushButton* btn10 = nullptr;  // >
    TSangPinGrid* SpGrid = nullptr;
    QLabel* lblZiDonDanJia = nullptr;
    QComboBox* CbbZiDonDanJia = nullptr;

    void ApplyChecks();
    void PickHandler();
    void PickPartner(bool carrier);
    void PickProduct(int row);
    void PickPrice(int row);
    void PartnerEnter(QLineEdit* edit);
    void TakeProductHint();
    // 单据金额 less the cost: stored once audited, else the lines' quantities at the products'
    // cost prices; a return's negative. Hidden without the right.
    void ShowMaoLi();
};

// The four windows by the names the program opens them with.
class TFrmXiaoSouDanXinXi : public TFrmGouXiaoDanJuXinXiBase {
public:
    explicit TFrmXiaoSouDanXinXi(QWidget* parent = nullptr);
};
class TFrmXiaoSouTuiHuoDanXinXi : public TFrmGouXiaoDanJuXinXiBase {
public:
    explicit TFrmXiaoSouTuiHuoDanXinXi(QWidget* parent = nullptr);
};
class TFrmCaiGouRuKuDanXinXi : public TFrmGouXiaoDanJuXinXiBase {
public:
    explicit TFrmCaiGouRuKuDanXinXi(QWidget* parent = nullptr);
};
class TFrmCaiGouTuiHuoDanXinXi : public TFrmGouXiaoDanJuXinXiBase {
public:
    explicit TFrmCaiGouTuiHuoDanXinXi(QWidget* parent = nullptr);
};
