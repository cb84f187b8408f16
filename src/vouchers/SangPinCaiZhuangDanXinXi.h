// The split/assembly voucher: products leaving stock in the upper grid ("出库商品", lx 2) and
// products entering stock in the lower grid ("入库商品", lx 1), in a splitter whose height is kept.
#pragma once
#include "vouchers/CangKuDanJuXinXiBase.h"

class QGroupBox;
class QSplitter;

class TFrmSangPinCaiZhuangDanXinXi : public TFrmCangKuDanJuXinXiBase {
    Q_OBJECT
public:
    explicit TFrmSangPinCaiZhuangDanXinXi(QWidget* parent = nullptr);
    ~TFrmSangPinCaiZhuangDanXinXi() override;

    TCols_vo Cbzd2;   // columns of the lower grid, one file per account set
    QStringList SpIds1, SpIds2;
    int CurrentStrGrd() const;   // 1 or 2: the grid typed in last

    // Height of the upper group from the stored one: kept when it lies within 50 … pane − 50,
    // otherwise half the pane.
    static int Grp2Height(int stored, int paneHeight);
    static constexpr int kMinGrpHeight = 143;

protected:
    void ChuShiUi() override;
    bool BeforeSaveCheck() override;
    void FormClose() override;

private:
    QSplitter* spl1 = nullptr;
    QGroupBox* grp2 = nullptr;   // 出库商品
    QGroupBox* grp3 = nullptr;   // 入库商品
    TMyStringGrid2* StrGrd2 = nullptr;
    QPushButton* btn6 = nullptr;    // - (lower)
    QPushButton* btn7 = nullptr;    // +
    QPushButton* btn11 = nullptr;   // >
    TSangPinGrid* SpGrid2 = nullptr;

    QWidget* fPnl5 = nullptr;
};
