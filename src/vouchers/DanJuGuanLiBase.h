// The voucher lists ("单据管理"): the vouchers of one kind page by page, filtered from the tool
// bar or the left panel, with the commands on the selected voucher. The twelve lists differ only
// by their kind's row of the kinds' table (data/DanJuKind).
#pragma once
#include "report/Cols.h"
#include "ui/BaseForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TChaZhaoBar;
class TClientDataSet;
class TPagedList;
struct TDanJuKind;

class TFrmDanJuGuanLiBase : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmDanJuGuanLiBase(const TDanJuKind& kind, QWidget* parent = nullptr);
    ~TFrmDanJuGuanLiBase() override;

    const TDanJuKind& Kind;
    TCols_vo Zbzd, Cbzd;
    QString ZTb, CTb, ZSt, CSt;
    int DjTjQx = 0, DjXgQx = 0, DjScQx = 0, DjShQx = 0, DjFsQx = 0, DjDyQx = 0;
    QString DanJuXinXiSname, DanJuXinXiClass;
    QString fSqlTiaoJian;   // empty or " where …"

    void ChuShiZhi() override;
    void ExecuteCmd(const TCommandInfo& cmd) override;

    // ---- commands
    void ChaKan();
    void TianJia();
    void XiuGai();
    void ShanChu();
    void ShenHe(bool shenHe);
    void DaYin();
    void ShuaXin();
    void SheZhi();
    void ChaZhao();          // tool bar search
    void GuanBiChaZhao();    // 关闭查找
    void ZuoBianChaZhao();   // left panel search
    void XuanZeWangLaiDanWei();
    void XuanZeJingShouRen();
    void ToggleLeft();
    // Sets page 1 with `where` (empty or " where …" on the fields `fields`) and fills; false when
    // the read failed. The count is read on the main table when every field is the table's own.
    bool Filter(const QString& where, const QStringList& fields = {});
    // A column of the list view that is the main table's column of the same name.
    bool IsBaseColumn(const QString& field) const;
    // The row's lsh, empty when the page has no current row.
    QString CurrentLsh() const;
    bool FilterActive() const;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    // ---- tool bar
    QPushButton* btn4 = nullptr;    // 查看
    QPushButton* btn5 = nullptr;    // 添加
    QPushButton* btn6 = nullptr;    // 修改
    QPushButton* btn17 = nullptr;   // 刷新
    QPushButton* btn7 = nullptr;    // 删除
    QPushButton* btn28 = nullptr;   // 审核
    QPushButton* btn29 = nullptr;   // 反审
    QPushButton* btn9 = nullptr;    // 打印
    QPushButton* btn13 = nullptr;   // 设置
    TChaZhaoBar* pnl3 = nullptr;
    // ---- left panel
    QWidget* pnlLeft = nullptr;
    QToolButton* btn19 = nullptr;   // "<" / ">"
    QWidget* grpWldw = nullptr;
    QCheckBox* chkWldw = nullptr;
    QComboBox* CbbWangLaiDanWei = nullptr;
    QLineEdit* edtWldw = nullptr;
    QPushButton* btnWldw = nullptr; // 》
    QCheckBox* chkShzt = nullptr;
    QRadioButton* rbWsh = nullptr;
    QRadioButton* rbYsh = nullptr;
    QWidget* grpJk = nullptr;
    QCheckBox* chkJkzt = nullptr;
    QRadioButton* rbWjq = nullptr;
    QRadioButton* rbYjq = nullptr;
    QCheckBox* chkJsr = nullptr;
    QComboBox* CbbJsr = nullptr;
    QLineEdit* edtJsr = nullptr;
    QPushButton* btnJsr = nullptr;  // 》
    QCheckBox* chkYwrq = nullptr;
    QComboBox* CbbRiQiDuan = nullptr;
    QDateEdit* DtpQ = nullptr;
    QDateEdit* DtpZ = nullptr;
    QPushButton* btn18 = nullptr;   // 查找
    // ---- right part
    TPagedList* List = nullptr;
    QMenu* pm1 = nullptr;
    TClientDataSet* ClientDataSetTemp = nullptr;

    bool NoRecord() const;
    bool Right(int n) const;
    void OpenXinXi(TXianShiFangShi mode, const QString& lsh);
    QString ColumnFile() const;
    QString RowValue(const QString& field) const;
    void EnableFilters();
    void PeriodChanged();
    bool fShown = false;
};
