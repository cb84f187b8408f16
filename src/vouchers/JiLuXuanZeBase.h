// The record chooser: vouchers of one main view page by page, quick search and sort as in the
// lists, always within the restriction the opener gives. The operator picks one row or several
// (Ctrl / Shift click); the opener reads them in the order they were picked.
#pragma once
#include "ui/BaseForm.h"
#include "report/Cols.h"

#include <QVector>

class QPushButton;
class TChaZhaoBar;
class TClientDataSet;
class TPagedList;

// One chooser as data.
struct TJiLuXuanZeKind {
    const char* FormClass;      // "TFrmYinSouDanJuXuanZe"
    const char16_t* Caption;
    const char* SName;          // settings section and column file stem
    const char* ZSt;            // view searched
    const char* ZbzdSet;        // default column set
    int Djlx[3];                // voucher kinds "查看" may open
};

const TJiLuXuanZeKind& YinSouDanJuXuanZeKind();   // 应收单据选择(销售单/退货单)
const TJiLuXuanZeKind& YinFuDanJuXuanZeKind();    // 应付单据选择(采购单/退货单)

class TFrmJiLuXuanZeBase : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmJiLuXuanZeBase(const TJiLuXuanZeKind& kind, QWidget* parent = nullptr);
    ~TFrmJiLuXuanZeBase() override;

    const TJiLuXuanZeKind& Kind;
    QString ZSt;
    TCols_vo Zbzd;
    // Set by the opener before showing; applied to every read, searches included.
    QString XianZhiTiaoJian;
    // The window was closed by "确定" or a double click.
    bool HasSelected = false;
    QString fsqlTiaoJian;

    // ---- components
    QPushButton* btnCk = nullptr;   // 查看
    QPushButton* btnSz = nullptr;   // 设置
    QPushButton* btnQd = nullptr;   // 确定
    QPushButton* btnQx = nullptr;   // 取消
    TChaZhaoBar* ChaZhao = nullptr;
    TPagedList* List = nullptr;
    TClientDataSet* Cds1 = nullptr; // the loaded page

    void ChuShiZhi() override;

    // The chosen rows of Cds1, in the order the operator picked them (the current row when he
    // picked none), and their serial numbers.
    QVector<int> SelectedRows() const;
    QStringList SelectedLsh() const;

    // ---- commands
    void ChaKan();          // 查看
    void SheZhi();          // 设置
    void QueDing();         // 确定
    void QuXiao();          // 取消
    void ChaZhaoJiLu();     // 查找
    void GuanBiChaZhao();   // 关闭查找
    // The first load; false closes the window.
    bool ZaiRu();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    QString ColumnFile() const;
    QString Restriction() const;
    bool fShown = false;
};

class TFrmYinSouDanJuXuanZe : public TFrmJiLuXuanZeBase {
    Q_OBJECT
public:
    explicit TFrmYinSouDanJuXuanZe(QWidget* parent = nullptr) : TFrmJiLuXuanZeBase(YinSouDanJuXuanZeKind(), parent) {}
};

class TFrmYinFuDanJuXuanZe : public TFrmJiLuXuanZeBase {
    Q_OBJECT
public:
    explicit TFrmYinFuDanJuXuanZe(QWidget* parent = nullptr) : TFrmJiLuXuanZeBase(YinFuDanJuXuanZeKind(), parent) {}
};
