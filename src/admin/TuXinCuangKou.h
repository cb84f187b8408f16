// TFrmTuXinCanDan: the graphical start page, the first tab; it cannot be closed.
#pragma once
#include "ui/BaseForm.h"

class QLabel;
class QPushButton;
class QTabWidget;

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
    // A new voucher of `formClass` in add mode, as a dialog or a tab by the window's settings.
    void CreateDanJuXinXi(int quanXianHao, const QString& formSName, bool mustShowModal, const QString& formClass);
    // The picture buttons of a page by their names ("btn12", …).
    QPushButton* Button(const QString& name) const;

protected:
    bool FormCloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MarkActivePanel(int index);
    void AddVoucherButtons(QWidget* page);
};
