// TFrmPaiXuSeZhi: single-column or multi-column sort of a list, edited on the caller's column
// list (SortType, SortFields, SortValues).
#pragma once
#include "ui/BaseForm.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TCols_vo;
class TMyStringGrid;

class TFrmPaiXuSeZhi : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmPaiXuSeZhi(QWidget* parent = nullptr);

    TCols_vo* Lbzd = nullptr;   // the caller's list; changed only by "保存"
    bool HadSave = false;

    QLabel* lblTitle = nullptr;
    QRadioButton* rbDanLie = nullptr;   // 单列排序
    QLabel* lblDanLie = nullptr;
    QRadioButton* rbDuoLie = nullptr;   // 多列排序
    QLabel* lblDuoLie = nullptr;
    QWidget* pnlDuoLie = nullptr;       // columns and sort rows, enabled with 多列排序
    QListWidget* lstLie = nullptr;      // available columns (caption; field name as data)
    QPushButton* btnAdd = nullptr;      // >>
    QPushButton* btnRemove = nullptr;   // <<
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    // Sort rows: caption in column 0 ("列名"), direction in column 1 ("排序方式"). With no sort
    // row it shows one empty row.
    TMyStringGrid* StrGrd1 = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    // Dialog heights with and without the column panel.
    static constexpr int kDuoLieHeight = 540;
    static constexpr int kDanLieHeight = 275;

    void btnAddClick();
    void btnRemoveClick();
    void btnUpClick();
    void btnDownClick();
    void btnSaveClick();
    void btnCancelClick();
    // Sort rows entered so far (the empty row does not count).
    int SortRowCount() const;

protected:
    void FormShow() override;

private:
    void PanelState();
    void AddRow(const QString& caption, const QString& field, const QString& direction);
    void SwapRows(int a, int b);
};
