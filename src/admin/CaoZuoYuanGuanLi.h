// Operators: the operator list ("操作员管理") — employees allowed to log in — with adding,
// removing, passwords and the rights window.
#pragma once
#include "ui/BaseForm.h"

class QLabel;
class QPushButton;
class TClientDataSet;
class TListGrid;

class TFrmCaoZuoYuanGuanLi : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmCaoZuoYuanGuanLi(QWidget* parent = nullptr);

    QLabel* lblTitle = nullptr;
    TClientDataSet* Cds1 = nullptr;   // id, ygxm of the operators
    TListGrid* DbGrd1 = nullptr;
    QPushButton* btnTj = nullptr;     // 添加
    QPushButton* btnSc = nullptr;     // 删除
    QPushButton* btnSzqx = nullptr;   // 设置权限
    QPushButton* btnXgmm = nullptr;   // 修改密码
    QPushButton* btnTc = nullptr;     // 退出

    void ExecuteCmd(const TCommandInfo& cmd) override;

    // Reads the operators; false closes the window.
    bool LoadList();
    void TianJia();
    void ShanChu();
    void SheZhiQuanXian();
    void XiuGaiMiMa();
    // The selected operator (id and name); empty when none.
    QString CurrentID() const;
    QString CurrentName() const;
    void SelectID(const QString& id);

protected:
    void FormShow() override;

private:
    // Makes employee `id` (`name`) an operator.
    void QiYong(const QString& id, const QString& name);
};

// The rights window ("操作员权限设置") of one operator.
class QTabWidget;
class QTableWidget;
class QCheckBox;

class TFrmCaoZuoYuanQuanXianGuanLi : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmCaoZuoYuanQuanXianGuanLi(QWidget* parent = nullptr);

    QString UserID;
    QString UserName;

    QLabel* lblTitle = nullptr;
    QTabWidget* pgcQx = nullptr;
    QTableWidget* grdDj = nullptr;   // 单据相关权限: twelve kinds × six actions
    QTableWidget* grdZl = nullptr;   // 资料维护权限: three kinds × six rights
    QPushButton* btnBc = nullptr;    // 保存
    QPushButton* btnQx = nullptr;    // 取消
    // The check box of right `n` on "其他权限设置"; nullptr for rights set elsewhere.
    QCheckBox* QuanXianBox(int n) const;

    // Loads the operator's rights; false closes the window.
    bool LoadRights();
    // The 114-character string the boxes stand for.
    QString RightsText() const;
    void Save();
    // The grid popup commands on `grid`.
    void SetRow(QTableWidget* grid, int row, bool on);
    void SetAll(QTableWidget* grid, bool on);

protected:
    void FormShow() override;

private:
    QList<QCheckBox*> fBoxes;
};

