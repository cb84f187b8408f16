// TFrmBianHaoBuiZe: "编号规则设置", the numbering rule of one voucher kind: prefix, year, month
// and day digits and serial digits, with a live sample of the next number's form.
#pragma once
#include "ui/BaseForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmBianHaoBuiZe : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmBianHaoBuiZe(QWidget* parent = nullptr);

    // Set by the opener: the rule's key ("xsdzbst") and the header text.
    QString RuleName;
    QString Title;

    QLabel* lblTitle = nullptr;
    QLineEdit* EdtQianZui = nullptr;   // 编号前缀
    QComboBox* CbbNian = nullptr;      // 年位数
    QComboBox* CbbYue = nullptr;       // 月位数
    QComboBox* CbbRi = nullptr;        // 日位数
    QComboBox* CbbSunXu = nullptr;     // 顺序号位数
    QLineEdit* EdtShiLi = nullptr;     // 示例
    QPushButton* btnBaoCun = nullptr;
    QPushButton* btnQuXiao = nullptr;

    // The four digit counts of stored `bhw`: a length other than 4 counts as "4203", a non-digit
    // as that place's default (4, 2, 0, 3).
    static void JieXiBhw(const QString& bhw, int& nian, int& yue, int& ri, int& sunXu);
    // The sample number of a rule on `today`.
    static QString ShiLi(const QString& prefix, int nian, int yue, int ri, int sunXu, const QDate& today);

    void BaoCun();

protected:
    void FormShow() override;

private:
    void RenewSample();
    bool Load();
};
