// TfrmFenLeiXuanZe: the modal category chooser of the record dialogs; it can also add
// categories on the spot.
#pragma once
#include "ui/BaseForm.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmFenLeiXuanZe : public TFrmBase {
    Q_OBJECT
public:
    explicit TfrmFenLeiXuanZe(QWidget* parent = nullptr);

    // Set by the opener.
    QString FlTb;             // category table (spfl, wldwfl, ygfl)
    QString SelectedFenLei;   // code to preselect
    int FlTjQx = 0;           // right for adding categories; 0 hides the add buttons

    // Results.
    bool HadSelected = false;
    // Quoted codes of the chosen node and of every node below it, then the chosen code once more.
    QString ChildFenLeiJi;
    // The chosen node (the tree's selected node); nullptr when none.
    QTreeWidgetItem* SelectedNode() const;
    // Code ("" for the root) and path of the selected node.
    QString SelectedCode() const;
    QString SelectedPath() const;

    QLabel* lblTitle = nullptr;
    QPushButton* btnTjTj = nullptr;    // "新增同级分类"
    QPushButton* btnTjXj = nullptr;    // "新增下级分类"
    QPushButton* btnSelect = nullptr;  // "选择当前分类"
    QPushButton* btnCancel = nullptr;  // "取消并关闭"
    QTreeWidget* tvFenLei = nullptr;
    QLabel* pnlProgress = nullptr;

    // Loads the tree from FlTb; false when the query failed (the data module has said why).
    bool FillTree();
    bool TreeLoaded() const { return fLoaded; }

    void btnTjTjClick();
    void btnTjXjClick();
    void btnSelectClick();
    void btnCancelClick();

protected:
    void FormShow() override;

private:
    void AddFenLei(bool sibling);
    void ShowProgress(int count);
    bool fLoaded = false;
};
