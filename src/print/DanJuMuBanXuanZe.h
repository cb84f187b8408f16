// TfrmDanJuMuBanXuanZe: choosing a print template of one kind and the printer; adding, renaming
// and deleting the templates of the account set's template store.
#pragma once
#include "ui/BaseForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

// What the template chooser answered.
enum TMuBanXuanZeJieGuo { MbXzDy, MbXzYl, MbXzQx };

inline const QString kMuBanXuanZeSection = QStringLiteral("frmDanJuMuBanXuanZe");

class TfrmDanJuMuBanXuanZe : public TFrmBase {
    Q_OBJECT
public:
    explicit TfrmDanJuMuBanXuanZe(QWidget* parent = nullptr);

    QString MuBanLeiXin;                       // set by the caller
    TMuBanXuanZeJieGuo XuanZeJieGuo = MbXzQx;
    QString MuBanMin;                          // the chosen template's bh
    QString MubanFileName;                     // account-set folder + "temp.fr3" after a choice

    void GetMuBanList();
    // Writes the chosen template to the working file; false (after the message) when it failed.
    bool GetDyMb(const QString& bh);

    QComboBox* Cbb1 = nullptr;                 // printers
    QTableWidget* DbGrd1 = nullptr;            // templates: one column "模板名", bh in the user role
    QPushButton* btn1 = nullptr;               // 打印
    QPushButton* btn3 = nullptr;               // 预览
    QPushButton* btn2 = nullptr;               // 取消
    QPushButton* btn5 = nullptr;               // 加入模板
    QPushButton* btn6 = nullptr;               // 修改名称
    QPushButton* btn4 = nullptr;               // 删除模板
    QLabel* pnl1 = nullptr;                    // 正在取得模板列表
    QTimer* tmr1 = nullptr;

protected:
    void FormShow() override;

private:
    void tmr1Timer();
    void XuanZe(TMuBanXuanZeJieGuo how);
    void btn2Click();
    void btn4Click();
    void btn5Click();
    void btn6Click();
    // The selected row; -1 (after "请选择一个模板") when none.
    int XuanZeHang();
    QString RowBh(int row) const;
    QString RowName(int row) const;
    int AddRow(const QString& bh, const QString& name);
};

// Lets the operator choose a template of `muBanLeiXin` over `owner`; MbXzQx when cancelled.
TMuBanXuanZeJieGuo XuanZeDaYinMuBan(QWidget* owner, const QString& muBanLeiXin, QString& muBanMin, QString& muBanFile);
