// TFrmTonJiBase: every statistics window. A condition page on the left, "生成报表", the result
// grid with its footer sums, saving as a spreadsheet, printing, and the fixed order of a run:
// right, BeforetonJiCheck, SetSqlTiaoJian, OpenDb, SetJieGuoCap.
#pragma once
#include "report/Cols.h"
#include "core/QuanXian.h"
#include "data/BaoBiaoKind.h"
#include "print/BaoBiaoDaYinJob.h"
#include "stats/TonJiTiaoJian.h"
#include "ui/BaseForm.h"

#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class TClientDataSet;
class TListGrid;

// What sets one statistics window apart: its row of its family's table.
struct TTonJiDef {
    const char* ClassName;       // "TFrmXiaoSouMinXiBaoBiao"
    const char16_t* Caption;
    const char* SName;           // settings name, stem of the column file
    TQuanXian TonJiQx;           // right a run needs
    TBaoBiao BaoBiao;            // report kind: print template, print window, column set
    const char* Zst;             // view the rows come from ("" for a statement of its own)
};

class TFrmTonJiBase : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmTonJiBase(const TTonJiDef& def, QWidget* parent = nullptr);
    ~TFrmTonJiBase() override;

    const TTonJiDef& Def;
    TLbzdSetProcedure ZbzdSetPro;
    TCols_vo Zbzd;
    int TonJiQx = 0;
    QString DanJuMuBanName;
    QString BaoBiaoDaYinClass;
    QString Zst;
    QString fSqlTiaoJian;        // " where …" of the period's rows
    // "查看单据": the voucher window and its settings section (or chosen per row, see DanJuChuangKou).
    QString DanJuXinXiClass;
    QString DanJuXinXiSname;

    void ChuShiZhi() override;
    void ExecuteCmd(const TCommandInfo& cmd) override;

    // ---- commands
    void btn5Click();    // 生成报表
    void btn4Click();    // 保存Excel
    // The conditions in force in one line ("日期：… 至 …　往来单位：…"), for the export's heading.
    QString TiaoJianText() const;
    void btn3Click();    // 打印报表
    void btn1Click();    // 排序设置
    void btn2Click();    // 置列显示
    void btn9Click();    // 查看单据
    void btn12Click();
    void DbGrdEh1TitleBtnClick(const QString& field);

    // True once a query succeeded.
    bool HasResult() const { return fHasResult; }
    // The column settings file.
    QString ColumnFile() const;

protected:
    // The window's condition panels.
    TTonJiTiaoJian Tj;
    // ---- components the windows use
    QLabel* lbl3 = nullptr;        // red note at the bottom
    QPushButton* btn9 = nullptr;   // 查看单据 (shown by the windows that have it)
    QPushButton* btn2 = nullptr;   // 置列显示 (likewise)
    QPushButton* btn1 = nullptr;   // 排序设置, hidden unless the window sorts
    QTabWidget* pgc2 = nullptr;    // 报表
    TListGrid* DbGrdEh1 = nullptr;
    TClientDataSet* CdsTonJiTiaoJian = nullptr;
    TClientDataSet* ClientDataSetZb = nullptr;

    virtual bool SetSqlTiaoJian() = 0;
    virtual bool SetJieGuoCap() = 0;
    virtual bool OpenDb() = 0;
    // The checks of the condition panels; their message stops the run.
    virtual bool BeforetonJiCheck();
    // The voucher window behind the current row; false when the row opens nothing. By default the
    // window's own (fixed) class, else the kind named by the row's DJLX2.
    virtual bool DanJuChuangKou(QString& formClass, QString& sname);
    // Field of the row holding the voucher's serial.
    QString fLshField = QStringLiteral("LSH");
    // Column titles sort (and the sort button is shown).
    bool fCanSort = false;
    // A sort the window always has, whatever the column file says (empty: none).
    QStringList fFixedSortFields, fFixedSortValues;

    // Adds a panel to the condition page (in order).
    void AddTiaoJian(QWidget* w);
    // Adds a button of the window's own to the tool bar, after the common ones.
    QPushButton* AddBarButton(const char* name, const QString& text);
    // The standard query: select list of the columns + " from " + zst + where + " order by " +
    // sort, run with `extraSql` after it in one batch (their results into `extraSets`). Only when
    // all succeeded the result replaces ClientDataSetZb; `addRows` may add rows to it first.
    bool RunQuery(const QString& zst, const QString& where, const QStringList& extraSql = {},
                  const QVector<TClientDataSet*>& extraSets = {},
                  const std::function<void(TClientDataSet&)>& addRows = {});
    QString SelectSql(const QString& from, const QString& where) const;
    // Runs `sql` in one batch, the first result into ClientDataSetZb (the others into `extraSets`);
    // only when all succeeded the result replaces the old one, `addRows` may change it first.
    bool RunStatement(const QStringList& sql, const QVector<TClientDataSet*>& extraSets = {},
                      const std::function<void(TClientDataSet&)>& addRows = {});
    // After the sort changed (title click, sort dialog): the query runs again unless the window
    // sorts its result in memory.
    virtual void SortAgain() { OpenDb(); }
    // The first row of a result that starts with what came before the period: `sumFields` get
    // the one value of `sum` (0 when empty), the others the values given. Returns the sum.
    static TFixed InsertFirstRow(TClientDataSet& cds, TClientDataSet& sum, const QStringList& sumFields,
                                 const QVector<QPair<QString, QVariant>>& values);
    // Footer sums on `fields`, "合计" under the first other visible column.
    bool SetFooter(const QStringList& fields);
    void MarkSort();

    void FormShow() override;
    void FormClose() override;
    void paintEvent(QPaintEvent* e) override;

private:
    // ---- components
    QTabWidget* pgc1 = nullptr;   // 查询条件
    QScrollArea* scrlbxscrbxscrlbx1 = nullptr;
    QPushButton* btn5 = nullptr;   // 生成报表
    QWidget* tlb1 = nullptr;
    QPushButton* btn4 = nullptr;    // 保存Excel
    QPushButton* btn3 = nullptr;    // 打印报表
    QWidget* spl4 = nullptr;        // the strip between the pages
    QToolButton* btn12 = nullptr;   // "<" / ">"
    QLabel* pnl4 = nullptr;         // title
    QLabel* Panel1 = nullptr;       // busy banner

    bool NoRecord() const;
    QVBoxLayout* fTiaoJianLay = nullptr;
    bool fHasResult = false;
    bool fShown = false;
};
