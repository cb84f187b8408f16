// The vouchers that only move stock (stock in, stock out, stock-take, split/assembly): number,
// date, handler, remark (and a description), and product grids with a quantity per row. No
// partner, no prices. One window class reads the differences from a small table; the
// split/assembly window adds its second grid.
#pragma once
#include "vouchers/DanJuXinXiBase.h"

#include <QVector>

class QDateEdit;
class TMyStringGrid2;
class TSangPinGrid;

// What differs between the three beyond the voucher kinds' table.
struct TCangKuKind {
    TDanJu DanJu;                // its row of the kinds' table
    const char16_t* Caption;        // "商品入库单信息"
    const char16_t* ZuoYong;        // what auditing does
    const char16_t* ShuoMinLabel;   // "入库说明"
    const char* ShuoMinField;       // rksm, cksm, pdsm; "" when none
    bool StockTake;                 // signed "损溢数量" (sysl) instead of "数量" (sl)
    bool Split;                     // two grids, laid out by the split/assembly window
};

class TFrmCangKuDanJuXinXiBase : public TFrmDanJuXinXiBase {
    Q_OBJECT
public:
    TFrmCangKuDanJuXinXiBase(const TCangKuKind& ck, QWidget* parent = nullptr);
    ~TFrmCangKuDanJuXinXiBase() override;

    const TCangKuKind& CangKu;
    QStringList SpIds;   // of the first grid

protected:
    // ---- lines (number, date, handler and remark are the base's)
    TMyStringGrid2* StrGrd1 = nullptr;
    QPushButton* btn8 = nullptr;   // -
    QPushButton* btn9 = nullptr;   // +
    QPushButton* btn10 = nullptr;  // >
    TSangPinGrid* SpGrid = nullptr;

    // One product grid of the voucher: its helper, column list, row-count key, line kind (`lx`,
    // 0 when the table has none) and the product ids the check found.
    struct TLines {
        TSangPinGrid* Grid;
        TCols_vo* Cols;
        QString RowCountKey;
        int Lx;
        QStringList Ids;
    };
    // Adds a grid (in order: the lines are checked and saved grid by grid).
    TSangPinGrid* AddLines(TMyStringGrid2* grid, TCols_vo* cols, const QString& rowCountKey, int lx,
                           QPushButton* minus, QPushButton* plus, QPushButton* settings);
    const QVector<TLines>& Lines() const { return fLines; }
    int CurrentLines() const { return fCurrent; }

    void ChuShiUi() override;
    bool FillCtrls() override;
    bool BeforeSaveCheck() override;
    QStringList SetSaveSql() override;
    void SetSelfReadOnly() override;
    void DelSelfText() override;
    bool GetGrpSangPinNeedTiShi(QString& text, QRect& anchor, int& width) override;
    bool FormEnter() override;
    void FormClose() override;

private:
    QLineEdit* EdtShuoMin = nullptr;

    QString QtyField() const;
    void PickHandler();
    QVector<TLines> fLines;
    int fCurrent = 0;   // the grid typed in last: the product hint serves it
};

// The three windows by the names the program opens them with.
class TFrmSangPinRuKuDanXinXi : public TFrmCangKuDanJuXinXiBase {
public:
    explicit TFrmSangPinRuKuDanXinXi(QWidget* parent = nullptr);
};
class TFrmSangPinCuKuDanXinXi : public TFrmCangKuDanJuXinXiBase {
public:
    explicit TFrmSangPinCuKuDanXinXi(QWidget* parent = nullptr);
};
class TFrmCangKuPanDianDanXinXi : public TFrmCangKuDanJuXinXiBase {
public:
    explicit TFrmCangKuPanDianDanXinXi(QWidget* parent = nullptr);
};
