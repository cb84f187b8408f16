// TFrmCanKaoDanJia: the reference prices of a product ("参考价格"), opened from the "单价" cell of a
// purchase or sales voucher. Shows the preset prices and the last audited purchase and selling
// prices (overall and with the voucher's partner) and lets the operator take one.
#pragma once
#include "core/Fixed.h"
#include "ui/BaseForm.h"

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The product of a grid row as the voucher window hands it over.
struct TSpInfo {
    QString Spmc;   // name
    QString Xhgg;   // model (型号规格)
    QString Dw;     // unit
};

class TFrmCanKaoDanJia : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmCanKaoDanJia(QWidget* parent = nullptr);

    // Set by the opener before showing (and sName, the voucher window's settings name).
    QString Wldw;   // partner name, may be empty
    TSpInfo Spzl;

    // Results.
    bool HadSelect = false;
    TFixed SelDanJia;

    // What the "单价" cell's ellipsis does: shows the dialog for the row's product; true when a
    // price was taken, with `cellText` that price written with the price decimals.
    static bool XuanZeDanJia(const QString& sName, const QString& wldw, const TSpInfo& spzl, QString& cellText,
                             QWidget* parent = nullptr);

    // The six entries: 0 preset purchase, 1 preset selling, 2 last purchase, 3 last selling,
    // 4 and 5 the last purchase and selling price with the partner.
    struct TDanJia {
        QLineEdit* DanJiaEdt = nullptr;
        QRadioButton* DanJiaRBtn = nullptr;
    };
    static constexpr int kCount = 6;
    std::array<TDanJia, kCount> DanJiaS;
    // The price shown by an entry, "无" when there is none.
    QString DanJiaText(int index) const;
    int CheckedIndex() const;   // -1 when none

    QLineEdit* EdtSangPin = nullptr;
    QLineEdit* EdtDanWei = nullptr;
    QPushButton* btnOk = nullptr;       // "确定"
    QPushButton* btnCancel = nullptr;   // "取消"
    QLabel* pnlLoading = nullptr;       // "正在取得相关信息。。。"

    // True from showing until the prices are in (the dialog is disabled meanwhile).
    bool Loading() const { return fLoading; }

    void btnOkClick();
    void btnCancelClick();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void LoadPrices();
    bool FetchPrices();
    void ShowSangPin();
    bool fLoading = false;
};
