// TFrmSuJuJianCa ("数据检查"): checks the open account set — Firebird's own check of its
// database file, then stock, stock records, balances and settled amounts against the audited
// vouchers — and lists what it finds for the owner. It changes nothing by itself; the repair of
// stock and balances runs only when asked for, after the offer of a backup.
#pragma once
#include "ui/BaseForm.h"
#include "core/QuanXian.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class TFrmSuJuJianCa : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmSuJuJianCa(QWidget* parent = nullptr);

    QPushButton* btnJianCa = nullptr;   // 开始检查
    QPushButton* btnDaoChu = nullptr;   // 导出Excel
    QPushButton* btnXiuFu = nullptr;    // 修复库存与余额
    QPushButton* btnGuanBi = nullptr;   // 关闭
    QProgressBar* pgb1 = nullptr;
    QLabel* lblJieGuo = nullptr;        // the result in one sentence
    QTableWidget* GrdJieGuo = nullptr;  // 类别, 对象, 账上数, 按已审核单据应为, 差额, 说明

    void JianCa();
    void DaoChu();
    void XiuFu();

    static constexpr int kQuanXian = kQxQinCuSuJu;

private:
    void AddRow(const QStringList& cells);
    void FitColumns();
    void Step(int value, const QString& text);
};
