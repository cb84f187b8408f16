// The management window of one kind of basic data (products, partners, employees): category
// tree on the left, the paged list on the right, record and category commands, quick search,
// export; also the picker other windows open modally to choose a record.
#pragma once
#include "ui/BaseForm.h"
#include "report/Cols.h"
#include "report/DefaultColSets.h"
#include "basicdata/JiBenZiLiaoKind.h"

#include <functional>

class QCheckBox;
class QMenu;
class QAction;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QHBoxLayout;
class TChaZhaoBar;
class TPagedList;
class TFrmJiBenZiLiaoXinXiBase;

class TFrmJiBenZiLiaoGuanLiBase : public TFrmBase {
    Q_OBJECT
public:
    // The kind's tables, rights and texts are taken from `kind`.
    explicit TFrmJiBenZiLiaoGuanLiBase(const TJiBenZiLiaoKind& kind, QWidget* parent = nullptr);
    ~TFrmJiBenZiLiaoGuanLiBase() override;

    // ---- from the kind's entry (TJiBenZiLiaoKind)
    QString Caption;                 // "商品资料管理"
    QString GlSName;                 // settings name as a management window
    QString XzSName;                 // settings name as a picker
    QString FlSt, FlTb, ZlSt, ZlTb;  // category and record source / table
    TLbzdSetProcedure LbzdSetPro = nullptr;
    quint8 FlTjQx = 0, FlXgQx = 0, ZlTjQx = 0, ZlXgQx = 0, ZlScQx = 0, ZlDCQx = 0;
    QString QuanXianQianZui;         // "商品资料"
    // set by each kind in its constructor
    std::function<TFrmJiBenZiLiaoXinXiBase*(QWidget* parent)> XinXiFrmClass;

    // ---- state
    TCols_vo Lbzd;
    bool HadSelect = false;
    bool fIsLoadFenLeiSu = false;

    // ---- components
    QPushButton* btnFlcz = nullptr;   // 分类操作
    QPushButton* btnCk = nullptr;     // 查看
    QPushButton* btnTj = nullptr;     // 添加
    QPushButton* btnSx = nullptr;     // 刷新
    QPushButton* btnXg = nullptr;     // 修改
    QPushButton* btnSc = nullptr;     // 删除
    QPushButton* btnSz = nullptr;     // 设置
    QPushButton* btnDc = nullptr;     // 导出Excel
    QPushButton* btnDr = nullptr;     // Excel导入
    QPushButton* btnXz = nullptr;     // 选择 (picker only)
    TChaZhaoBar* ChaZhao = nullptr;
    QWidget* pnlLeft = nullptr;
    QCheckBox* chkZiFenLei = nullptr; // 包含子分类
    QTreeWidget* tvFenLei = nullptr;
    QSplitter* spl = nullptr;
    QToolButton* btnSpl = nullptr;    // "<" / ">"
    TPagedList* List = nullptr;
    QMenu* pmFenLei = nullptr;
    QAction* actTjTj = nullptr;       // 新建同级分类
    QAction* actTjXj = nullptr;       // 新建下级分类
    QAction* actXgFl = nullptr;       // 修改分类名称
    QAction* actScFl = nullptr;       // 删除选中分类
    QMenu* pmList = nullptr;

    void ChuShiZhi() override;
    void ExecuteCmd(const TCommandInfo& cmd) override;

    // Shows the window as a picker over `owner`; true with the chosen record's fields (upper-case
    // names) when the operator chose one.
    bool Choose(QWidget* owner, QVariantMap& row);
    // The chooser of the window registry for kind T.
    template <class T>
    static bool ChooseWith(QWidget* owner, QVariantMap& row)
    {
        T picker(owner);
        return picker.Choose(owner, row);
    }

    // ---- commands
    void ChaKan();        // 查看
    void TianJia();       // 添加
    void FuZhiTianJia();  // 复制添加
    void XiuGai();        // 修改
    void ShanChu();       // 删除
    void DaoChuExcel();   // 导出Excel
    void DaoRuExcel();    // Excel导入
    void SheZhi();        // 设置
    void XuanZe();        // 选择
    void XinJianTongJiFenLei();
    void XinJianXiaJiFenLei();
    void XiuGaiFenLeiMingCheng();
    void ShanChuFenLei();
    void ChaZhaoJiLu();   // 查找
    void GuanBiChaZhao(); // 关闭查找
    // The first load (run by a timer after the window shows); false closes the window.
    bool DiYiCiZaiRu();
    // Sets the list query for the selected node (or the whole source) and hides the search.
    void SetSql();
    QString CurrentID() const;

protected:
    void FormShow() override;
    void FormClose() override;
    // A button of the kind's own on the bar, after "Excel导入".
    QPushButton* AddBarButton(const char* name, const QString& text);
    // Enter in the list chooses the row in picker mode.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* fBar = nullptr;
    void ReadSettings();
    void TreeNodeChanged();
    bool ListEmpty(const QString& message) const;
    bool Right(int n, const QString& action) const;
    void OpenXinXi(TXianShiFangShi mode, const QString& id, bool presetCategory);
    QString ColumnFile() const;
    void ToggleLeft();

    bool fLoading = false;
    bool fShown = false;
};
