// TFrmTuXinCanDan: the graphical start page, the first tab; it cannot be closed. Six pages of
// picture buttons (and text buttons in group boxes at the right) open new vouchers, record
// dialogs, settings dialogs, lists and reports; every button is a row of one table.
#pragma once
#include "ui/BaseForm.h"

class QAbstractButton;
class QLabel;
class QTabWidget;
class QTimer;
struct TTuXinButton;

class TFrmTuXinCanDan : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmTuXinCanDan(QWidget* parent = nullptr);

    QLabel* img1 = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl5 = nullptr;
    QTabWidget* pgc1 = nullptr;
    QLabel* pnlM[6] = {};

    void ChuShiZhi() override;
    // Title text; the version label follows its right edge.
    void SetTitle(const QString& title);
    // A missing or bad picture leaves the image as it is.
    void LoadLogo(const QString& fileName);
    // Makes page `index` (0 系统维护 … 5 对账统计) the active one; its panel is highlighted.
    void ActivePage(int index);
    // A new voucher of `formClass` in add mode, as a dialog or a tab by the window's settings.
    void CreateDanJuXinXi(int quanXianHao, const QString& formSName, bool mustShowModal, const QString& formClass);
    // The buttons by their names ("btn12", …); a name used on two pages gives the first.
    QAbstractButton* Button(const QString& name) const;
    // Every button of the page (both places of a button shown on two pages).
    QList<QAbstractButton*> Buttons() const;
    // "库存预警(N)": the number of products outside their stock limits, read again now.
    void ShuaXinKuCunYuJing();
    // Products or stock changed: the count is read again, at once while the 仓库管理 page shows.
    void ExecuteCmd(const TCommandInfo& cmd) override;

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer* fKuCunYuJingTimer = nullptr;   // one read for a burst of notifications
    bool fKuCunYuJingStale = true;
    void MarkActivePanel(int index);
    void FillPage(QWidget* page, int index);
    void Run(const TTuXinButton& b);
    void OpenRecord(int quanXianHao, const QString& formClass);
    void OpenDialog(int quanXianHao, const QString& formClass);
};
