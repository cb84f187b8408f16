// A list read page by page: the page bar (paging, page size, sort kind, status line) over the
// list grid, and the quick-search bar that management lists put in their toolbar. Windows set
// the column list and the query; counting, paging, sorting and formatting happen here.
#pragma once
#include <QDateTime>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TCols_vo;
class TListGrid;
struct TColInfo_vo;

// The WHERE clause of a quick search on one column: text "包含", "不包含", "等于", "不等于";
// boolean "=真", "=假"; numbers and dates ">", "<", "=". False with the operator's message when
// the value does not fit (a number that is not one).
bool ChaZhaoTiaoJian(const TColInfo_vo& col, const QString& op, const QString& text, const QDateTime& date,
                     QString& where, QString& error);
// Operators offered for a column, the preselected one first among them at index `preselect`.
QStringList ChaZhaoYunSuanFu(const TColInfo_vo& col, int* preselect = nullptr);

class TPagedList : public QWidget {
    Q_OBJECT
public:
    explicit TPagedList(QWidget* parent = nullptr);

    // The window's column list (not owned); set before the first load.
    TCols_vo* Lbzd = nullptr;
    // Right number passed with every read.
    int ReadRight = 2;

    TClientDataSet* Cds1 = nullptr;
    TListGrid* DbGrd1 = nullptr;
    QPushButton* btnSyy = nullptr;    // 上一页
    QPushButton* btnXyy = nullptr;    // 下一页
    QPushButton* btnDzdy = nullptr;   // 到指定页
    QPushButton* btnDwy = nullptr;    // 到尾页
    QPushButton* btnDsy = nullptr;    // 到首页
    QPushButton* btnXgjls = nullptr;  // 修改每页记录数
    QPushButton* btnPx = nullptr;     // 多列排序 / 单列排序
    QLabel* lblZt = nullptr;          // status line

    QString fCdsDbgrd1Sql;        // list query without ORDER BY and row range
    QString fCdsDbGrd1CountSql;
    // Fields unique in the list (the key first): the sort ends with the key unless it already
    // holds one of them, so pages past the middle can be read from the end in the opposite
    // order. Empty: pages are read from the start in the sort as it is.
    QStringList UniqueKeys;
    // Names whose column carries the pinyin collation itself: sorted by the bare column, so an
    // index on (name, key) serves both ends of the list.
    QStringList CollatedFields;
    int fCurrentPage = 1;
    int fPagesCount = 0;
    int fRecordCount = 0;
    int fRecordInAPage = 50;
    bool Loaded() const { return fLoaded; }

    // The list query: the columns' select list + " from " + source + where (empty or " where …");
    // and its count. With `baseTable` the count is read there instead, under `baseCondition`
    // and the where clause: the owner passes it only when it gives the same number (the source
    // is the table plus columns joined to it, and the where clause uses only the table's columns).
    void SetQuery(const QString& source, const QString& where = QString(), const QString& baseTable = QString(),
                  const QString& baseCondition = QString());
    // The page query: list query, ORDER BY of the sort state, "rows m to n". A page past the
    // middle of `recordCount` records (the count of the last read by default) is read from the
    // end in the opposite order (`reversed` set); its rows are then turned round.
    QString PageSql() const { return PageSql(fRecordCount); }
    QString PageSql(int recordCount, bool* reversed = nullptr) const;
    // Reads count and page in one batch (and `extraSql` after them, whose packets go to
    // `extraData`) and shows the page. False when the read failed.
    bool DbGrd1Fill(const QStringList& extraSql = {}, QStringList* extraData = nullptr);
    // Shows a count packet and a page packet read elsewhere.
    void ShowPage(const QString& countPacket, const QString& pagePacket);
    // "共150条. 50条/页.共3页第1页.当前页：50条"; the label shows the numbers in bold.
    QString StatusText() const;
    void UpdateStatus();
    // A row appended to or removed from the page by another window's change: the total follows
    // without counting again.
    void RecordsAddedOrRemoved(int delta);
    // Another window's change to one record: the row of `packet` appended (`append`) or copied
    // field by field over the page row with the same `keyField`. The cursor stays where it was
    // unless the change is this window's own (`mine`). A packet that cannot be applied is logged.
    void ApplyRow(const QString& packet, const QString& keyField, bool append, bool mine);
    // The page row whose `keyField` is `key` removed, the total one less.
    void RemoveRow(const QString& keyField, const QVariant& key, bool mine);
    // Arrows on the sorted columns' titles and the sort button's caption.
    void MarkSort();

    // Page bar commands (messages as the operator sees them).
    void PriorPage();
    void NextPage();
    void FirstPage();
    void LastPage();
    void GoToPage();
    void ChangePageSize();
    void Refresh() { DbGrd1Fill(); }
    // Title click and the sort settings dialog.
    void SortByTitle(const QString& field);
    void SortDialog();
    // "设置": the column settings dialog on the list's columns (their order and widths taken from
    // the grid first); true when they were saved and the grid was rebuilt.
    bool ColumnDialog();

Q_SIGNALS:
    // After every successful load.
    void PageLoaded();

private:
    void CountPages();
    void ShowRows(int count, const QString& pagePacket, bool reversed);
    bool fLoaded = false;
};

// The quick-search bar: field, operator, value (or date), "查找", "关闭查找".
class TChaZhaoBar : public QWidget {
    Q_OBJECT
public:
    explicit TChaZhaoBar(QWidget* parent = nullptr);

    QComboBox* cbbZd = nullptr;     // field captions
    QComboBox* cbbYsf = nullptr;    // operators
    QLineEdit* edtZ = nullptr;      // value
    QDateTimeEdit* dtpZ = nullptr;  // value of date columns
    QPushButton* btnCz = nullptr;   // 查找
    QPushButton* btnGbcz = nullptr; // 关闭查找

    // Offers the captions of every column not hidden for good and selects `caption` (or the first).
    void SetColumns(const TCols_vo* cols, const QString& caption);
    QString FieldCaption() const;
    // The WHERE clause of the current entries; false (message shown) when the value is wrong.
    bool Condition(QString& where) const;
    // "关闭查找" shown only while a search is active; the bar is wider then. Ending a search
    // empties the value.
    void SetSearchActive(bool on);
    bool SearchActive() const { return fActive; }

Q_SIGNALS:
    void SearchRequested();
    void CloseRequested();

private:
    void FieldChanged();
    const TColInfo_vo* Column() const;
    const TCols_vo* fCols = nullptr;
    bool fActive = false;
};
