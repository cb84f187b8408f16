// TFrmColInfoSet: order, alignment and display (list grids) or fill mode (voucher detail grids)
// of the columns of a column list, edited in place.
#pragma once
#include "ui/BaseForm.h"

class QLabel;
class QPushButton;
class QSpinBox;
class TCols_vo;
class TMyStringGrid;

enum TSetType : quint8 { Tx = 0, Xs = 1 };

class TFrmColInfoSet : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmColInfoSet(QWidget* parent = nullptr);

    TCols_vo* Lbzd = nullptr;   // the caller's list; changed only by "保存当前设置"
    TSetType ShowType = Xs;
    bool HasSave = false;

    QLabel* pnlTitle = nullptr;
    TMyStringGrid* StrGrd1 = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QPushButton* btnDqfs = nullptr;     // 切换对齐方式
    QPushButton* btnFs = nullptr;       // 切换是否显示 / 切换是否填写
    QLabel* lblSuoDinLieSu = nullptr;
    QSpinBox* SpnSuoDinLieSu = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnUpClick();
    void btnDownClick();
    void btnDqfsClick();
    void btnFsClick();
    void btnSaveClick();

protected:
    void FormShow() override;

private:
    void FillGrid();
    void SwapRows(int a, int b);
    bool HasSelectedRow() const;
};
