// The basic-data windows: product and partner lists with their category trees, quick search,
// record dialogs, deleting, rights, export, settings kept between openings, picker mode, and
// other open windows following every change through the notifications.
//
// ORAVEL_SCREENSHOTS=<folder> also saves pictures of both lists and of the product dialog.
#include "BarcodeReader.h"
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "SheetReader.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/QuanXian.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/IniFile.h"
#include "basicdata/FenLeiShu.h"
#include "basicdata/SangPinZiLiao.h"
#include "basicdata/WangLaiDanWei.h"
#include "basicdata/YuanGonZiLiao.h"
#include "data/ClientDataSet.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"
#include "grid/ListGrid.h"
#include "grid/MyStringGrid2.h"
#include "grid/PagedList.h"
#include "grid/PaiXuSeZhi.h"
#include "print/BaoBiaoDaYinJob.h"
#include "report/BaoBiaoDaoChu.h"
#include "report/BaoBiaoHanShu.h"
#include "report/BaoBiaoShuJu.h"
#include "report/BaoBiaoYinQing.h"
#include "report/MoRenMuBan.h"
#include "report/SheetData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace TestSheets;

namespace {

// The refusal text expected when a record still referred to by voucher lines is deleted;
// deleteRecords compares the second message of the product delete against it.
const QString kInUse = QStringLiteral("此条记录已在使用中，如需删除，请先删除所有和本记录相关的单据！");

// Renders a category code as an SQL literal. An empty code gives the bare word null, so the row is
// stored without a category; any other code goes through QuotedStr. Example: "" gives null, "A"
// gives the quoted A.
QString CodeOrNull(const QString& code)
{
    return code.isEmpty() ? QStringLiteral("null") : QuotedStr(code);
}

// Walks every item of the tree depth first and returns the first whose FenLeiShu path equals
// `path`, such as "(所有)\\电器\\冰箱". Returns nullptr when no node matches, so callers that pass the
// result straight to setCurrentItem need an exact path.
QTreeWidgetItem* NodeByPath(QTreeWidget* tree, const QString& path)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (FenLeiShu::NodePath(*it) == path) return *it;
    return nullptr;
}

// Collects the path of every node and sorts the list, so comparisons do not depend on the order of
// siblings. The sort compares code units, so "(所有)" comes first and "(所有)\\服装" comes before
// "(所有)\\电器".
QStringList TreePaths(QTreeWidget* tree)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) out << FenLeiShu::NodePath(*it);
    out.sort();
    return out;
}

// Reads one field of every record in dataset order. Tests compare the result with an ordered list,
// so it checks both content and sort order.
QStringList Column(TClientDataSet* cds, const char* field)
{
    QStringList out;
    for (int r = 0; r < cds->RecordCount(); ++r) out << cds->CellValue(r, cds->FieldIndex(field)).toString();
    return out;
}

// Uses the grid's current row directly as the record index in Cds1. This relies on grid rows and
// dataset records lining up one to one.
QString CurrentValue(TFrmJiBenZiLiaoGuanLiBase* w, const char* field)
{
    const int row = w->List->DbGrd1->CurrentRow();
    return w->List->Cds1->CellValue(row, w->List->Cds1->FieldIndex(field)).toString();
}

// Makes current the first record whose field equals `value`. When no record matches, QVERIFY2
// fails the test with the value as the message and returns from this helper before any row is set.
void SelectRow(TFrmJiBenZiLiaoGuanLiBase* w, const char* field, const QString& value)
{
    const int row = int(Column(w->List->Cds1, field).indexOf(value));
    QVERIFY2(row >= 0, qPrintable(value));
    w->List->DbGrd1->SetCurrentRow(row);
}

// Returns the header caption of the field's column. The sort tests read the ▲ or ▼ marker that the
// list appends to the caption of a sorted column.
QString HeaderText(TFrmJiBenZiLiaoGuanLiBase* w, const char* field)
{
    return w->List->DbGrd1->View()->model()->headerData(w->List->Cds1->FieldIndex(field), Qt::Horizontal).toString();
}

// A record dialog that tells whether it was closed.
struct TClosedFlag {
    virtual ~TClosedFlag() = default;
    // Set once FormClose has run and never reset, so it tells whether the dialog closed at any
    // point.
    bool Closed = false;
};

// Wraps any record-dialog class T, inheriting its constructors, and adds the closed flag.
// TWindows::Open installs factories that build dialogs of this type.
template <class T>
class TWatched : public T, public TClosedFlag {
public:
    using T::T;

protected:
    // Records the close first, then runs the dialog's own close handling unchanged.
    void FormClose() override
    {
        Closed = true;
        T::FormClose();
    }
};

// Cross-casts by reference. A dialog that was not built through TWatched makes this throw
// std::bad_cast, so it only works for dialogs that TWindows factories created.
bool DialogClosed(TFrmBase& f)
{
    return dynamic_cast<TClosedFlag&>(f).Closed;
}

// Management windows opened as tabs of an MDI area, as the main window opens them (first load
// done), with record dialogs that tell whether they closed.
struct TWindows {
    // Owns the opened management windows as subwindows. The destructor closes them while the area
    // still exists.
    QMdiArea area;
    // The area is shown at a fixed size so the windows, their trees and grid headers get real
    // geometry; sortSettingsExport clicks header sections at their viewport positions.
    TWindows()
    {
        area.resize(1100, 520);
        area.show();
    }
    ~TWindows() { area.closeAllSubWindows(); }

    // Opens one management window as the main window does. It installs the record-dialog factory,
    // then initialises, then shows the window as an MDI child, and finally waits for the first
    // load of the list.
    template <class T>
    T* Open()
    {
        auto* w = new T;
        // Products and partners get their own dialog classes. Any other window type gets the
        // employee dialog, so Open is only meant for these three kinds.
        if constexpr (std::is_same_v<T, TFrmSangPinZiLiaoGuanLi>)
            w->XinXiFrmClass = [](QWidget* p) { return new TWatched<TFrmSangPinZiLiaoXinXi>(p); };
        else if constexpr (std::is_same_v<T, TFrmWangLaiDanWeiGuanLi>)
            w->XinXiFrmClass = [](QWidget* p) { return new TWatched<TFrmWangLaiDanWeiXinXi>(p); };
        else
            w->XinXiFrmClass = [](QWidget* p) { return new TWatched<TFrmYuanGonZiLiaoXinXi>(p); };
        // False opens the window for managing records. The picker test sets it to true to get the
        // choosing mode with its own settings section.
        w->fIsShowModal = false;
        w->ChuShiZhi();
        w->ShowAsMdiChild(&area);
        // QTRY_VERIFY returns from the enclosing function on failure. Wrapping it in a void lambda
        // lets Open, which returns a pointer, use it; on failure the window is returned unloaded,
        // with the failure already recorded.
        [&] { QTRY_VERIFY(w->List->Loaded()); }();
        return w;
    }
};

// Runs `play` as the operator of the next modal window once its first load has run.
void OnDialog(const std::function<void(TFrmJiBenZiLiaoXinXiBase&)>& play)
{
    // Replaces any earlier hook. The copy of `play` then runs for every later modal window until
    // another OnDialog call or cleanup clears it, so one installation serves repeated dialogs.
    TFrmBase::ModalHook = [play](TFrmBase& f) {
        // Throws std::bad_cast if the modal window is not a record dialog.
        auto& d = dynamic_cast<TFrmJiBenZiLiaoXinXiBase&>(f);
        // Waits until the dialog's header text is set, which the tests take as the sign that its
        // first load has run.
        QTRY_VERIFY(!d.lblTitle->text().isEmpty());
        play(d);
    };
}

// Matches the action text exactly. When nothing matches it warns and returns nullptr; callers
// trigger the result at once, so their text must be an exact entry of the menu.
QAction* MenuAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    qWarning("no menu entry %s", qPrintable(text));
    return nullptr;
}

// A command as the operator gives it: the toolbar button with this text, else the list's popup menu.
void Command(TFrmJiBenZiLiaoGuanLiBase* w, const QString& text)
{
    // Looks at every push button under the window and clicks the first whose caption matches. The
    // `return` works because click() returns void; only when no button matches does the command go
    // to the list's popup menu pmList.
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b->click();
    MenuAction(w->pmList, text)->trigger();
}

QLineEdit* Box(QWidget& d, const QString& name)
{
    // Searches by object name anywhere under the dialog. The three dialog classes share names such
    // as edtJm, so jianMaFromName can use one helper for all of them.
    auto* e = d.findChild<QLineEdit*>(name);
    if (!e) qWarning("no box %s", qPrintable(name));
    return e;
}

} // namespace

class TstJiBenZiLiao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs initTestCase once and runs init and cleanup around every test function and
    // around every data row of a data-driven one.
    void initTestCase();
    void init();
    void cleanup();
    void categories();
    void categoryRefusals_data();
    void categoryRefusals();
    void manySubcategories();
    void quickSearch();
    void dialogModes_data();
    void dialogModes();
    void addCopyModify();
    void openingCostPrice_data();
    void openingCostPrice();
    void costColumns_data();
    void costColumns();
    void stockLimits_data();
    void stockLimits();
    void savedFieldsLoadBack();
    void jianMaFromName_data();
    void jianMaFromName();
    void saveRefused_data();
    void saveRefused();
    void deleteRecords();
    void emptyList();
    void rights_data();
    void rights();
    void prices_data();
    void prices();
    void tabOrder_data();
    void tabOrder();
    void badPackets_data();
    void badPackets();
    void numberFormats();
    void sortSettingsExport();
    void picker();
    void listEnds_data();
    void listEnds();
    void screenshots();
    void printLabels();

private:
    // Inserts a category row straight into `table`: lbbh is the code, lbmc the name, flbh the
    // parent code (null when empty) and cc the level. The name is put in plain quotes, so it must
    // not contain an apostrophe.
    void AddCategory(const char* table, const QString& code, const QString& name, const QString& parent, int level);
    // The product name goes through QuotedStr, so names such as "O'Brien & Co" work. `jj` is
    // inserted as an unquoted SQL literal, so it must be a number; every product gets the unit 个.
    void AddProduct(const QString& id, const QString& name, const QString& lbbh = QString(), const QString& jj = "0");
    // The partner name sits in plain quotes, like category names.
    void AddPartner(const QString& id, const QString& name, const QString& lbbh = QString());
    // Product P1 modified, or a new product "新品", in the product dialog: `fill` types, 保存 is
    // clicked; saved and closed when `message` is empty, else refused with it and cancelled.
    // The product's row of `columns` afterwards (none when a new one was refused).
    QList<QVariantList> SaveProduct(bool modify, const QString& message,
                                    const std::function<void(TFrmSangPinZiLiaoXinXi&)>& fill, const QString& columns);
    // Created once in initTestCase and used by every test for direct SQL.
    std::unique_ptr<TTestAccountSet> fZt;
    // The operator's rights string as it was at start. Tests set single positions to '0', and
    // cleanup restores it.
    QString fRights;
};

void TstJiBenZiLiao::initTestCase()
{
    // Every later check depends on this account set; IsValid is verified before anything else
    // runs.
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    fRights = CurUser.QuanXian;
    // Sets the unit-price decimals to two. Expected texts such as "2.50", "12.35" and "1999.50"
    // depend on it; numberFormats changes it briefly and sets it back.
    XtszInfo.DanJiaXiaoSu = 2;
}

void TstJiBenZiLiao::init()
{
    // Clears voucher lines and headers, products and categories, and partners and categories
    // before each test. Rows that refer to others go first: voucher lines name a product in spid,
    // and records name a category in lbbh. Employee rows are not cleared here, which is why
    // listEnds removes its own rows.
    for (const char* t : {"xsdcb", "xsdzb", "spzl", "spfl", "wldwzl", "wldwfl"})
        QVERIFY(fZt->Exec(QStringLiteral("delete from ") + QLatin1String(t)));
    // every test starts from the default settings
    QFile::remove(ZtInfo.IniFile);
    // Removes the per-window column layout files, which sortSettingsExport shows holding column
    // order, widths and sort settings; together with the ini file this resets every saved setting.
    for (const QString& f : QDir(ZtInfo.Path).entryList({QStringLiteral("*_db1.db")})) QFile::remove(ZtInfo.Path + f);
}

void TstJiBenZiLiao::cleanup()
{
    // Clears the modal hook, so a play installed by one test can never run in a later one.
    TFrmBase::ModalHook = nullptr;
    CurUser.QuanXian = fRights;
    // Delivers any notifications still queued, so they reach this test's windows and not those of
    // the next test.
    DeliverNotifications();
}

void TstJiBenZiLiao::AddCategory(const char* table, const QString& code, const QString& name, const QString& parent,
                                 int level)
{
    // The level goes in through a second arg() call because it is an int; the four strings fill %1
    // to %4 in one call.
    QVERIFY(fZt->Exec(QStringLiteral("insert into %1 (lbbh, lbmc, flbh, cc) values ('%2', '%3', %4, %5)")
                          .arg(QLatin1String(table), code, name, CodeOrNull(parent))
                          .arg(level)));
}

void TstJiBenZiLiao::AddProduct(const QString& id, const QString& name, const QString& lbbh, const QString& jj)
{
    QVERIFY(fZt->Exec(QStringLiteral("insert into spzl (id, spmc, lbbh, jj, dw) values ('%1', %2, %3, %4, '个')")
                          .arg(id, QuotedStr(name), CodeOrNull(lbbh), jj)));
}

void TstJiBenZiLiao::AddPartner(const QString& id, const QString& name, const QString& lbbh)
{
    QVERIFY(fZt->Exec(QStringLiteral("insert into wldwzl (id, dwmc, lbbh) values ('%1', '%2', %3)")
                          .arg(id, name, CodeOrNull(lbbh))));
}

// Adding, renaming and deleting categories; a second product window follows every change, the
// partner window does not.
void TstJiBenZiLiao::categories()
{
    // Records every message, prompt and file dialog, and answers text prompts from TextAnswers and
    // yes/no questions from YesNoAnswers in order.
    TDialogRecorder rec;
    TWindows ws;
    auto* a = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    // A second product window that receives every change only through notifications, and a partner
    // window that must ignore product categories.
    auto* b = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    auto* partners = ws.Open<TFrmWangLaiDanWeiGuanLi>();
    QCOMPARE(TreePaths(a->tvFenLei), QStringList{"(所有)"});

    // One operator step: the node selected in window a, the category menu entry, the text typed
    // into the name prompt, and the message expected after the prompt (empty when none).
    struct TStep {
        const char* node;      // selected in window a
        const char* command;
        const char* answer;
        const char* message;
    };
    // The blanks around " 冰箱 " are trimmed, since later steps find the node as 冰箱. The same name
    // at the same level is refused with one message when the action is a sibling add and another
    // when it is a child add or a rename. An unchanged rename, or a name that is only blanks,
    // shows just the prompt.
    const TStep steps[] = {
        {"(所有)", "新建下级分类", "电器", "分类添加成功！"},
        {"(所有)\\电器", "新建下级分类", " 冰箱 ", "分类添加成功！"},
        {"(所有)\\电器", "新建同级分类", "服装", "分类添加成功！"},   // a sibling of a top category is a top category
        {"(所有)\\电器\\冰箱", "新建同级分类", "电视", "分类添加成功！"},
        {"(所有)\\电器", "新建同级分类", "服装", "本级分类已存在相同的类别名称！"},
        {"(所有)", "新建下级分类", "电器", "同级分类下已存在相同的类别名称！"},
        {"(所有)\\电器", "新建下级分类", "电视", "同级分类下已存在相同的类别名称！"},
        {"(所有)\\服装", "修改分类名称", "电器", "同级分类下已存在相同的类别名称！"},
        {"(所有)\\电器\\冰箱", "修改分类名称", "冰柜", "分类修改成功！"},
        {"(所有)\\服装", "修改分类名称", "服装", ""},   // unchanged: nothing happens
        {"(所有)\\服装", "新建下级分类", "   ", ""},
    };
    for (const TStep& s : steps) {
        QTreeWidgetItem* node = NodeByPath(a->tvFenLei, QString::fromUtf8(s.node));
        QVERIFY2(node, s.node);
        a->tvFenLei->setCurrentItem(node);
        rec.Clear();
        rec.TextAnswers = {QString::fromUtf8(s.answer)};
        MenuAction(a->pmFenLei, QString::fromUtf8(s.command))->trigger();
        // A rename asks with a different prompt than both add commands, so the expected first text
        // depends on the command.
        const bool rename = qstrcmp(s.command, "修改分类名称") == 0;
        QStringList want{rename ? QStringLiteral("请输入新分类名：") : QStringLiteral("请输入分类名：")};
        if (*s.message) want << QString::fromUtf8(s.message);
        QCOMPARE(rec.Texts(), want);
        // Passes the step's change notifications on before the next step, so window b's tree has
        // seen every step by the end of the loop.
        DeliverNotifications();
    }
    // 电视 was added as a sibling of 冰箱, so it sits under 电器 next to 冰柜, the renamed 冰箱.
    const QStringList tree{"(所有)", "(所有)\\服装", "(所有)\\电器", "(所有)\\电器\\冰柜", "(所有)\\电器\\电视"};
    QCOMPARE(TreePaths(a->tvFenLei), tree);
    QCOMPARE(TreePaths(b->tvFenLei), tree);
    // The partner window has its own category table, so product category changes leave its tree
    // with only the root.
    QCOMPARE(TreePaths(partners->tvFenLei), QStringList{"(所有)"});
    QVERIFY(NodeByPath(a->tvFenLei, "(所有)\\电器")->isExpanded());   // the sender opens the parent
    // A self-join gives each category its parent's name, empty for top categories, and its level
    // cc. This checks the stored tree as well as the displayed one.
    const QList<QVariantList> rows =
        fZt->Rows("select a.lbmc, b.lbmc, a.cc from spfl a left join spfl b on b.lbbh = a.flbh order by a.lbmc");
    QCOMPARE(rows.size(), 4);
    const QString want[][3] = {{"冰柜", "电器", "2"}, {"服装", "", "1"}, {"电器", "", "1"}, {"电视", "电器", "2"}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) QCOMPARE(rows[i][c].toString(), want[i][c]);
    // the tree nodes carry the codes of the database
    const QString fridge = fZt->Scalar("select lbbh from spfl where lbmc = '冰柜'").toString();
    QCOMPARE(FenLeiShu::FindNodeByCode(b->tvFenLei, fridge)->text(0), QStringLiteral("冰柜"));

    // deleting a category takes its subcategories and all their records with it
    const QString appliances = fZt->Scalar("select lbbh from spfl where lbmc = '电器'").toString();
    const QString clothes = fZt->Scalar("select lbbh from spfl where lbmc = '服装'").toString();
    // One product in the subcategory 冰柜, one directly in 电器 and one in 服装, so the delete below can
    // show which records go with the category.
    AddProduct("P1", "双门冰箱", fridge);
    AddProduct("P2", "电磁炉", appliances);
    AddProduct("P3", "衬衫", clothes);
    b->tvFenLei->setCurrentItem(NodeByPath(b->tvFenLei, "(所有)\\电器\\冰柜"));
    QCOMPARE(Column(b->List->Cds1, "SPMC"), QStringList{"双门冰箱"});
    a->tvFenLei->setCurrentItem(NodeByPath(a->tvFenLei, "(所有)\\电器"));
    // With "包含子分类" checked, which is the default here, selecting 电器 lists the records of 冰柜 as
    // well.
    QCOMPARE(Column(a->List->Cds1, "SPMC"), (QStringList{"双门冰箱", "电磁炉"}));   // 包含子分类
    rec.Clear();
    // The first confirmation is declined, so nothing is deleted and the count stays 4; the second
    // one is accepted.
    rec.YesNoAnswers = {false, true};
    MenuAction(a->pmFenLei, "删除选中分类")->trigger();
    QCOMPARE(fZt->Scalar("select count(*) from spfl").toInt(), 4);
    MenuAction(a->pmFenLei, "删除选中分类")->trigger();
    QCOMPARE(rec.Texts(), (QStringList{"执行此操作将删除所选中的分类、其子分类及对应分类下的所有资料，请谨慎操作！！！",
                                       "执行此操作将删除所选中的分类、其子分类及对应分类下的所有资料，请谨慎操作！！！",
                                       "分类删除成功！"}));
    QVERIFY(rec.Shown[0].DefaultNo && rec.Shown[1].DefaultNo);   // Enter never deletes
    // 电器, 冰柜 and 电视 are gone and only 服装 is left.
    QCOMPARE(fZt->Scalar("select count(*) from spfl").toInt(), 1);
    // Window a is the sender, yet its list keeps the old rows until the notifications are
    // delivered.
    QCOMPARE(Column(a->List->Cds1, "SPMC"), (QStringList{"双门冰箱", "电磁炉"}));   // until the notification
    DeliverNotifications();
    QCOMPARE(TreePaths(a->tvFenLei), (QStringList{"(所有)", "(所有)\\服装"}));
    QCOMPARE(TreePaths(b->tvFenLei), (QStringList{"(所有)", "(所有)\\服装"}));
    // P1 and P2 went with their categories; P3, in 服装, stays.
    QCOMPARE(fZt->Rows("select id from spzl"), QList<QVariantList>{{"P3"}});
    QVERIFY(!Column(a->List->Cds1, "SPMC").contains("电磁炉"));   // the list follows the node selected instead
}

// Commands on the root and on the search node, which are no categories.
void TstJiBenZiLiao::categoryRefusals_data()
{
    // True runs a search first, so the command is given on the search node instead of the root.
    QTest::addColumn<bool>("searchNode");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("同级 on the root") << false << "新建同级分类" << "此为系统分类，不可添加同级分类！";
    QTest::newRow("修改 the root") << false << "修改分类名称" << "此为系统分类，不可修改！";
    QTest::newRow("删除 the root") << false << "删除选中分类" << "此为系统分类，不可删除！";
    QTest::newRow("同级 on the search node") << true << "新建同级分类" << "此为系统分类，不可添加同级分类！";
    QTest::newRow("下级 on the search node") << true << "新建下级分类" << "此为查找结果，不可添加下级分类！";
    QTest::newRow("修改 the search node") << true << "修改分类名称" << "此为系统分类，不可修改！";
    QTest::newRow("删除 the search node") << true << "删除选中分类" << "此为系统分类，不可删除！";
}

void TstJiBenZiLiao::categoryRefusals()
{
    QFETCH(bool, searchNode);
    QFETCH(QString, command);
    QFETCH(QString, message);
    TDialogRecorder rec;
    TWindows ws;
    auto* w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    if (searchNode) {
        // Any search adds the "(查找结果)" node and selects it; without a search, the root is the
        // current node right after opening.
        w->ChaZhao->edtZ->setText("x");
        w->ChaZhao->btnCz->click();
    }
    QCOMPARE(FenLeiShu::IsSearchNode(w->tvFenLei->currentItem()), searchNode);
    rec.Clear();
    // An answer is queued in case a name prompt appears. The expected texts hold only the refusal,
    // which shows that the refusal comes before any prompt.
    rec.TextAnswers = {QStringLiteral("新类")};
    MenuAction(w->pmFenLei, command)->trigger();
    QCOMPARE(rec.Texts(), QStringList{message});
    // Nothing is written to the category table for any of these commands.
    QCOMPARE(fZt->Scalar("select count(*) from spfl").toInt(), 0);
}

// "包含子分类" on a category with more descendants than one IN list may hold.
void TstJiBenZiLiao::manySubcategories()
{
    AddCategory("spfl", "TOP", "大类", QString(), 1);
    // Adds 1600 second-level categories, C0 to C1599, under TOP in one statement, far more
    // descendants than a single IN list is meant to hold here.
    QVERIFY(fZt->Exec("execute block as declare i integer = 0; begin "
                      "while (i < 1600) do begin "
                      "insert into spfl (lbbh, lbmc, flbh, cc) values ('C' || :i, 'n' || :i, 'TOP', 2); i = i + 1; end end"));
    // A third level under the last generated category, so descendants below the second level are
    // collected too.
    AddCategory("spfl", "DEEP", "最深", "C1599", 3);
    AddProduct("P1", "顶层", "TOP");
    AddProduct("P2", "最后", "C1599");
    AddProduct("P3", "最深处", "DEEP");
    // A product without a category, which must never appear under 大类.
    AddProduct("P4", "无类别");
    TDialogRecorder rec;
    TWindows ws;
    auto* w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    QVERIFY(w->chkZiFenLei->isChecked());
    w->tvFenLei->setCurrentItem(NodeByPath(w->tvFenLei, "(所有)\\大类"));
    QCOMPARE(rec.Texts(), QStringList());
    // Products from all three levels are listed, in the default order of names descending.
    QCOMPARE(Column(w->List->Cds1, "SPMC"), (QStringList{"最深处", "最后", "顶层"}));
    // The descendant codes end up in exactly two IN lists of the list's query.
    QCOMPARE(w->List->fCdsDbgrd1Sql.count("lbbh in ("), 2);
    // Three records at the default page size of 50 make one page.
    QCOMPARE(w->List->StatusText(), QStringLiteral("共3条. 50条/页.共1页第1页.当前页：3条"));
    // Without subcategories, only the product stored directly in TOP remains.
    w->chkZiFenLei->setChecked(false);
    QCOMPARE(Column(w->List->Cds1, "SPMC"), QStringList{"顶层"});
}

// The search covers all records whatever category is selected, shows a search node and is
// closed by "关闭查找"; a wrong number leaves the list alone.
void TstJiBenZiLiao::quickSearch()
{
    AddCategory("spfl", "A", "食品", QString(), 1);
    // The apostrophe and the ampersand check that the search value is quoted correctly in the
    // query.
    AddProduct("P1", "O'Brien & Co", QString(), "3.5");
    AddProduct("P2", "Brien", "A", "12");
    AddProduct("P3", "苹果", "A", "1");
    TDialogRecorder rec;
    TWindows ws;
    auto* w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    auto* other = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    TChaZhaoBar* bar = w->ChaZhao;
    w->tvFenLei->setCurrentItem(NodeByPath(w->tvFenLei, "(所有)\\食品"));
    QCOMPARE(Column(w->List->Cds1, "SPMC"), (QStringList{"Brien", "苹果"}));
    QCOMPARE(bar->FieldCaption(), QStringLiteral("商品名称"));
    // 类别编号 exists in the list but is hidden for good, so it is not offered as a search field.
    QVERIFY(bar->cbbZd->findText("类别编号") < 0);   // columns hidden for good are not offered
    QVERIFY(bar->btnGbcz->isHidden());

    // The number of top-level nodes before searching, so the test can check that exactly one
    // search node is added and later removed.
    const int top = w->tvFenLei->topLevelItemCount();
    bar->edtZ->setText("O'Brien");
    // Enter in the value box runs the search like the 查找 button.
    QTest::keyClick(bar->edtZ, Qt::Key_Return);
    QCOMPARE(rec.Texts(), QStringList());
    // P1 has no category, yet it is found while 食品 is selected: the search covers every record.
    QCOMPARE(Column(w->List->Cds1, "SPMC"), QStringList{"O'Brien & Co"});
    QCOMPARE(w->tvFenLei->topLevelItemCount(), top + 1);
    QCOMPARE(w->tvFenLei->currentItem()->text(0), QStringLiteral("(查找结果)"));
    QVERIFY(FenLeiShu::IsSearchNode(w->tvFenLei->topLevelItem(top)));
    QVERIFY(!bar->btnGbcz->isHidden());

    // a second search reuses the node; "不包含"
    bar->cbbYsf->setCurrentText("不包含");
    bar->edtZ->setText("Brien");
    bar->btnCz->click();
    QCOMPARE(Column(w->List->Cds1, "SPMC"), QStringList{"苹果"});
    QCOMPARE(w->tvFenLei->topLevelItemCount(), top + 1);

    // a new record does not join the search result (it goes to the other window)
    AddProduct("P4", "香蕉", "A");
    TCommandInfo added;
    added.MessageID = kCmdRecordAdded;
    added.Par1 = QStringLiteral("SPZL");
    QString message;
    QVERIFY(Dm1->dmExcSql({"update spzl set bz = 'x' where id = 'P4'"},
                          QStringList{w->Lbzd.GetSql() + " from spzl where id = 'P4'"}, message, added, 84));
    DeliverNotifications();
    // The window that shows a search result does not add the new record, while the other window,
    // showing all records, appends 香蕉 at its end.
    QCOMPARE(Column(w->List->Cds1, "SPMC"), QStringList{"苹果"});
    QCOMPARE(Column(other->List->Cds1, "SPMC").last(), QStringLiteral("香蕉"));

    // numbers: the operator list of the column, then a wrong value changes nothing
    bar->cbbZd->setCurrentText("进价");
    QCOMPARE(bar->cbbYsf->currentText(), QStringLiteral("="));
    const QString query = w->List->fCdsDbgrd1Sql;
    bar->cbbYsf->setCurrentText(">");
    // A decimal comma is not a number. The search is refused with a message, and both the query
    // and the list stay as they were.
    bar->edtZ->setText("3,5");
    bar->btnCz->click();
    QCOMPARE(rec.Texts(), QStringList{"请输入正确的“数字”"});
    QCOMPARE(w->List->fCdsDbgrd1Sql, query);
    QCOMPARE(Column(w->List->Cds1, "SPMC"), QStringList{"苹果"});
    // Blanks around the value are ignored. "> 3.5" keeps only Brien at 12: O'Brien & Co is exactly
    // 3.5, 苹果 is 1 and 香蕉 was stored with 0.
    bar->edtZ->setText(" 3.5 ");
    bar->btnCz->click();
    QCOMPARE(Column(w->List->Cds1, "SPMC"), QStringList{"Brien"});

    // 关闭查找: back to every record, the search node gone, the value emptied
    bar->btnGbcz->click();
    QVERIFY(bar->edtZ->text().isEmpty());
    QCOMPARE(w->tvFenLei->currentItem()->text(0), QStringLiteral("(所有)"));
    QCOMPARE(w->tvFenLei->topLevelItemCount(), top);
    QVERIFY(bar->btnGbcz->isHidden());
    QCOMPARE(Column(w->List->Cds1, "SPMC").size(), 4);
    // The refused number is still the only message shown so far.
    QCOMPARE(rec.Texts().size(), 1);

    // by barcode, a column of the list
    QVERIFY(fZt->Exec("update spzl set tm = '6901234567892' where id = 'P3'"));
    bar->cbbZd->setCurrentText("条码");
    QCOMPARE(bar->FieldCaption(), QStringLiteral("条码"));
    bar->cbbYsf->setCurrentText("包含");
    bar->edtZ->setText("4567892");
    bar->btnCz->click();
    QCOMPARE(Column(w->List->Cds1, "SPMC"), QStringList{"苹果"});
    QCOMPARE(Column(w->List->Cds1, "TM"), QStringList{"6901234567892"});
}

void TstJiBenZiLiao::dialogModes_data()
{
    // Each row holds the command as the operator gives it, the expected caption and header,
    // whether 保存 and the keep-adding check box are shown, and the name and category that the
    // dialog starts with.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("saveShown");
    QTest::addColumn<bool>("checkShown");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    // 查看 shows the selected record read only, with no save button and no category picker.
    QTest::newRow("查看") << "查看" << "商品资料信息 @ 查看" << false << false << "冰箱A" << "(所有)\\电器";
    // 添加 starts empty, with the price formatted as 0.00 and the category of the selected tree
    // node, the root right after opening.
    QTest::newRow("添加") << "添加" << "商品资料信息 @ 添加" << true << true << "" << "(所有)";
    // 复制添加 uses the 添加 caption but starts with the copied record's values.
    QTest::newRow("复制添加") << "复制添加" << "商品资料信息 @ 添加" << true << true << "冰箱A" << "(所有)\\电器";
    QTest::newRow("修改") << "修改" << "商品资料信息 @ 修改" << true << false << "冰箱A" << "(所有)\\电器";
    // Mode 5 is none of the four modes and is only tried on a dialog created directly.
    QTest::newRow("unknown mode") << "5" << "" << false << false << "" << "";
}

// What each command opens: caption and header, buttons, the record or the preset category.
void TstJiBenZiLiao::dialogModes()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(bool, saveShown);
    QFETCH(bool, checkShown);
    QFETCH(QString, name);
    QFETCH(QString, category);
    AddCategory("spfl", "E", "电器", QString(), 1);
    AddProduct("P1", "冰箱A", "E", "1999.5");
    TDialogRecorder rec;
    // Created without a management window, with mode 5. The hook only waits 1 ms and closes
    // nothing; the single expected text is the refusal to load.
    if (command == QLatin1String("5")) {
        TFrmSangPinZiLiaoXinXi d;
        d.DanJuXianShiFangShi = TXianShiFangShi(5);
        TFrmBase::ModalHook = [](TFrmBase&) { QTest::qWait(1); };
        d.ShowModal();
        QCOMPARE(rec.Texts(), QStringList{"载入参数选项错误！"});
        return;
    }
    TWindows ws;
    auto* w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    // Counts how often the hook runs, so each command must open exactly one dialog.
    int opened = 0;
    OnDialog([&](TFrmJiBenZiLiaoXinXiBase& f) {
        ++opened;
        auto& d = dynamic_cast<TFrmSangPinZiLiaoXinXi&>(f);
        QCOMPARE(d.windowTitle(), title);
        QCOMPARE(d.lblTitle->text(), title);
        QCOMPARE(!d.btnBc->isHidden(), saveShown);
        QCOMPARE(!d.chkAfterSaveAdd->isHidden(), checkShown);
        QCOMPARE(d.edtSpmc->isReadOnly(), !saveShown);
        QCOMPARE(d.FenLei->btnLb->isEnabled(), saveShown);
        QCOMPARE(d.edtSpmc->text(), name);
        // 1999.5 is shown as 1999.50 at two unit-price decimals; a new record's empty price shows
        // as 0.00.
        QCOMPARE(d.edtJj->text(), name.isEmpty() ? QStringLiteral("0.00") : QStringLiteral("1999.50"));
        QCOMPARE(d.FenLei->edtLb->text(), category);
        // Only a record carries the category code E. A new record shows the root path but keeps an
        // empty code.
        QCOMPARE(d.FenLei->Lbbh, name.isEmpty() ? QString() : QStringLiteral("E"));
        // The dialog holds the handle of the management window that opened it.
        QCOMPARE(d.CmdFormHwnd, w->Handle());
        d.btnQx->click();
        QVERIFY(DialogClosed(d));
    });
    Command(w, command);
    QCOMPARE(opened, 1);
    QCOMPARE(rec.Texts(), QStringList());
}

// 添加 with "保存后不关闭继续添加新记录", 复制添加 and 修改: what is written and how both open lists follow.
void TstJiBenZiLiao::addCopyModify()
{
    AddCategory("spfl", "E", "电器", QString(), 1);
    AddProduct("P0", "旧货", "E");
    TDialogRecorder rec;
    TWindows ws;
    auto* a = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    auto* b = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    // With 电器 selected, new records are preset to category E.
    a->tvFenLei->setCurrentItem(NodeByPath(a->tvFenLei, "(所有)\\电器"));

    OnDialog([&](TFrmJiBenZiLiaoXinXiBase& f) {
        auto& d = dynamic_cast<TFrmSangPinZiLiaoXinXi&>(f);
        // In add mode "保存后不关闭继续添加新记录" starts checked, so the first save leaves the dialog open.
        QVERIFY(d.chkAfterSaveAdd->isChecked());
        // Stored as 电视 without the blanks. 12.346 is stored as 12.3500, rounded to the two
        // unit-price decimals, and "abc" as a sell price becomes 0.
        d.edtSpmc->setText(" 电视 ");
        d.edtJj->setText("12.346");
        d.edtSj->setText("abc");
        d.edtBz->setText("O'Neil");
        d.edtTm->setText("96385074");
        d.btnBc->click();
        QCOMPARE(rec.LastText(), QStringLiteral("保存成功！"));
        QVERIFY(!DialogClosed(d));
        // cleared for the next one, the category kept
        QCOMPARE(d.edtSpmc->text(), QString());
        QCOMPARE(d.edtBz->text(), QString());
        QCOMPARE(d.edtJj->text(), QStringLiteral("0.00"));
        QCOMPARE(d.FenLei->edtLb->text(), QStringLiteral("(所有)\\电器"));
        QCOMPARE(d.edtTm->text(), QString());
        d.edtSpmc->setText("音响");
        d.edtTm->setText("12345670");
        // Unchecked so that the next save closes the dialog.
        d.chkAfterSaveAdd->setChecked(false);
        QTest::keyClick(d.edtBz, Qt::Key_Return);   // Enter in the remark saves
        QVERIFY(DialogClosed(d));
    });
    a->btnTj->click();
    // One message for each save, and no error between them.
    QCOMPARE(rec.Texts(), (QStringList{"保存成功！", "保存成功！"}));
    QList<QVariantList> rows = fZt->Rows("select id, spmc, cast(jj as varchar(20)), cast(sj as varchar(20)), bz, lbbh from spzl "
                                            "where id <> 'P0' order by id");
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][1].toString(), QStringLiteral("电视"));
    QCOMPARE(rows[0][2].toString(), QStringLiteral("12.3500"));
    QCOMPARE(rows[0][3].toString(), QStringLiteral("0.0000"));
    QCOMPARE(rows[0][4].toString(), QStringLiteral("O'Neil"));
    QCOMPARE(rows[0][5].toString(), QStringLiteral("E"));
    // The key is generated with 17 characters, and the second record's key sorts after the first
    // one's.
    QCOMPARE(rows[0][0].toString().size(), 17);
    QVERIFY(rows[0][0].toString() < rows[1][0].toString());
    QCOMPARE(rows[1][1].toString(), QStringLiteral("音响"));
    const QString tv = rows[0][0].toString(), hifi = rows[1][0].toString();

    // Moves window b to its first row before the notifications, to show that b keeps its own
    // position.
    b->List->DbGrd1->SetCurrentRow(0);
    DeliverNotifications();
    // Both lists append the two new records after 旧货.
    QCOMPARE(Column(a->List->Cds1, "SPMC"), (QStringList{"旧货", "电视", "音响"}));
    QCOMPARE(Column(b->List->Cds1, "SPMC"), (QStringList{"旧货", "电视", "音响"}));
    QCOMPARE(CurrentValue(a, "ID"), hifi);    // the sender shows its new record
    QCOMPARE(CurrentValue(b, "ID"), QStringLiteral("P0"));
    // The list shows the stored 12.3500 with two unit-price decimals.
    QCOMPARE(a->List->Cds1->DisplayText(1, a->List->Cds1->FieldIndex("JJ")), QStringLiteral("12.35"));
    QCOMPARE(a->List->StatusText(), QStringLiteral("共3条. 50条/页.共1页第1页.当前页：3条"));

    // 复制添加: the values of the current record under a new key
    SelectRow(a, "ID", tv);
    OnDialog([&](TFrmJiBenZiLiaoXinXiBase& f) {
        auto& d = dynamic_cast<TFrmSangPinZiLiaoXinXi&>(f);
        // The check box keeps the state it had when the previous dialog was closed.
        QVERIFY(!d.chkAfterSaveAdd->isChecked());   // as it was left
        QCOMPARE(d.edtSpmc->text(), QStringLiteral("电视"));
        QCOMPARE(d.edtJj->text(), QStringLiteral("12.35"));
        // The barcode is not copied, since barcodes must not repeat, as saveRefused shows.
        QCOMPARE(d.edtTm->text(), QString());   // the barcode stays the copied product's
        d.btnBc->click();
        QVERIFY(DialogClosed(d));
    });
    a->FuZhiTianJia();
    // The copy wrote the same name, price and remark under a second key.
    QCOMPARE(fZt->Scalar("select count(distinct id) from spzl where spmc = '电视' and jj = 12.35 and bz = 'O''Neil'").toInt(), 2);

    // 修改 in window b
    DeliverNotifications();
    // Window a stays on P0 while window b modifies 音响.
    SelectRow(a, "ID", "P0");
    SelectRow(b, "ID", hifi);
    OnDialog([&](TFrmJiBenZiLiaoXinXiBase& f) {
        auto& d = dynamic_cast<TFrmSangPinZiLiaoXinXi&>(f);
        QCOMPARE(d.edtSpmc->text(), QStringLiteral("音响"));
        QCOMPARE(d.edtTm->text(), QStringLiteral("12345670"));   // its own barcode is no duplicate
        d.edtSpmc->setText("音箱");
        // 88.888 is stored as 88.8900, rounded to two decimals.
        d.edtSj->setText("88.888");
        // Clearing the category stores null in lbbh.
        d.FenLei->Set(QString(), QString());
        d.btnBc->click();
        QVERIFY(DialogClosed(d));
    });
    b->XiuGai();
    QCOMPARE(fZt->Rows("select spmc, cast(sj as varchar(20)), lbbh, tm from spzl where id = '" + hifi + "'").value(0),
             (QVariantList{"音箱", QStringLiteral("88.8900"), QVariant(), QStringLiteral("12345670")}));
    // Window b is moved away from the modified record before the notifications arrive.
    SelectRow(b, "ID", "P0");
    DeliverNotifications();
    for (auto* w : {a, b}) {
        // The modified record keeps its place and the copy is at the end. The sender b jumps back
        // to the modified record, while a stays on P0.
        QCOMPARE(Column(w->List->Cds1, "SPMC"), (QStringList{"旧货", "电视", "音箱", "电视"}));
        QCOMPARE(Column(w->List->Cds1, "LBBH").at(2), QString());
        QCOMPARE(CurrentValue(w, "ID"), w == b ? hifi : QStringLiteral("P0"));
        // The dataset cursor follows the grid's current row in both windows.
        QCOMPARE(w->List->Cds1->FieldByName("ID").AsString(), CurrentValue(w, "ID"));
    }
}

void TstJiBenZiLiao::openingCostPrice_data()
{
    // Each row sets whether an existing P1 is modified or a new 新品 is added, whether the operator
    // may see costs, the 进价 typed, the 期初成本价 typed, the refusal expected, and the stored qccbj,
    // kcje and cbj.
    QTest::addColumn<bool>("modify");
    QTest::addColumn<bool>("costs");        // the operator may see costs
    QTest::addColumn<QString>("jj");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: saved
    QTest::addColumn<QString>("qccbj");     // qccbj, kcje and cbj of the product afterwards
    QTest::addColumn<QString>("kcje");
    QTest::addColumn<QString>("cbj");
    // An empty opening cost price takes the purchase price. A new product has no stock, so its
    // value stays 0.
    QTest::newRow("new, empty takes 进价") << false << true << "2.5" << "" << "" << "2.5" << "0" << "2.5";
    QTest::newRow("new, rounded to price decimals") << false << true << "2.5" << "8.126" << "" << "8.13" << "0" << "8.13";
    QTest::newRow("new, zero") << false << true << "2.5" << "0" << "" << "0" << "0" << "0";
    QTest::newRow("new, negative refused") << false << true << "2.5" << "-1" << "期初成本价不能为负数！" << "" << "" << "";
    // P1: opening stock 10 at 2.50; its value follows a new opening cost price
    QTest::newRow("modify, changed") << true << true << "2.5" << "6" << "" << "6" << "60" << "6";
    QTest::newRow("modify, emptied takes 进价") << true << true << "3" << "" << "" << "3" << "30" << "3";
    // A refused modification leaves the stored 2.5 and 25 untouched.
    QTest::newRow("modify, negative refused") << true << true << "2.5" << "-0.01" << "期初成本价不能为负数！" << "2.5" << "25" << "2.5";
    // without the right the box is neither shown nor filled, and the stored price stays
    QTest::newRow("new, without the right takes 进价") << false << false << "2.5" << "" << "" << "2.5" << "0" << "2.5";
    // Without the right, the box is skipped and the stored 2.5 stays, even though 进价 changes to 3.
    QTest::newRow("modify, without the right keeps it") << true << false << "3" << "" << "" << "2.5" << "25" << "2.5";
}

// 期初成本价: loaded, checked and saved to qccbj; the product's value and cost price follow it.
void TstJiBenZiLiao::openingCostPrice()
{
    QFETCH(bool, modify);
    QFETCH(bool, costs);
    QFETCH(QString, jj);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, qccbj);
    QFETCH(QString, kcje);
    QFETCH(QString, cbj);
    AddProduct("P1", "冰箱", QString(), "2.5");
    // Opening quantity and stock of 10 at a value of 25, which is 10 × 2.5.
    QVERIFY(fZt->Exec("update spzl set qcs = 10, kcs = 10, kcje = 25 where id = 'P1'"));
    // The rights string is indexed from one, so position n is character n − 1; '0' takes the right
    // away for this test only.
    if (!costs) CurUser.QuanXian[kQxChaKanChengBenMaoLi - 1] = u'0';
    const QList<QVariantList> rows = SaveProduct(modify, message, [&](TFrmSangPinZiLiaoXinXi& d) {
        // Only a modification with the right shows the stored price, formatted as 2.50.
        QCOMPARE(d.edtQccbj->text(), modify && costs ? QStringLiteral("2.50") : QString());
        QCOMPARE(d.edtQccbj->isHidden(), !costs);
        d.edtJj->setText(jj);
        // The box is hidden without the right, so nothing is typed into it.
        if (costs) d.edtQccbj->setText(typed);
    }, QStringLiteral("qccbj, kcje, cbj"));
    // An empty expected qccbj marks a refused new product, which leaves no row.
    if (qccbj.isEmpty()) {
        QCOMPARE(rows.size(), 0);
        return;
    }
    QCOMPARE(rows.size(), 1);
    // Compared as TFixed values, so "2.5" matches a stored 2.5000 whatever its text form.
    QCOMPARE(rows[0][0].value<TFixed>(), *TFixed::Parse(qccbj));
    QCOMPARE(rows[0][1].value<TFixed>(), *TFixed::Parse(kcje));
    QCOMPARE(rows[0][2].value<TFixed>(), *TFixed::Parse(cbj));
}

QList<QVariantList> TstJiBenZiLiao::SaveProduct(bool modify, const QString& message,
                                                const std::function<void(TFrmSangPinZiLiaoXinXi&)>& fill,
                                                const QString& columns)
{
    // Each call has its own recorder and windows. The rows are read at the end, before these go
    // out of scope.
    TDialogRecorder rec;
    TWindows ws;
    auto* w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    OnDialog([&](TFrmJiBenZiLiaoXinXiBase& f) {
        auto& d = dynamic_cast<TFrmSangPinZiLiaoXinXi&>(f);
        // A new product gets the name 新品 so that the final query can find it by name.
        if (!modify) d.edtSpmc->setText("新品");
        // Unchecked so that a successful save closes the dialog.
        d.chkAfterSaveAdd->setChecked(false);
        fill(d);
        d.btnBc->click();
        if (message.isEmpty()) {
            QCOMPARE(rec.Texts(), QStringList{"保存成功！"});
            QVERIFY(DialogClosed(d));
            return;
        }
        QCOMPARE(rec.Texts(), QStringList{message});
        QVERIFY(!DialogClosed(d));
        // A refused save leaves the dialog open, so it is cancelled to let the modal call return.
        d.btnQx->click();
    });
    if (modify) {
        SelectRow(w, "ID", "P1");
        w->XiuGai();
    } else {
        w->btnTj->click();
    }
    // For a new product the key comes from a subquery on the name. A refused save returns no rows.
    const QString id = modify ? QStringLiteral("'P1'") : QStringLiteral("(select id from spzl where spmc = '新品')");
    return fZt->Rows("select " + columns + " from spzl where id = " + id);
}

void TstJiBenZiLiao::stockLimits_data()
{
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("message");   // empty: saved
    QTest::addColumn<QString>("kcxx");      // stored afterwards, "null" for none
    QTest::addColumn<QString>("kcsx");
    // P1 is stored with 下限 2 and 上限 8
    QTest::newRow("new, none") << false << "" << "" << "" << "null" << "null";
    QTest::newRow("new, both, rounded") << false << "5" << "20.126" << "" << "5" << "20.13";
    QTest::newRow("new, lower only") << false << "5" << "" << "" << "5" << "null";
    QTest::newRow("new, upper only") << false << "" << "0" << "" << "null" << "0";
    QTest::newRow("new, equal") << false << "7" << "7" << "" << "7" << "7";
    QTest::newRow("new, negative lower") << false << "-1" << "" << "库存下限不能为负数！" << "" << "";
    QTest::newRow("new, negative upper") << false << "" << "-0.01" << "库存上限不能为负数！" << "" << "";
    QTest::newRow("new, crossed") << false << "5" << "4.99" << "库存上限不能小于库存下限！" << "" << "";
    QTest::newRow("new, word") << false << "abc" << "" << "库存下限必须是数字！" << "" << "";
    QTest::newRow("modify, changed") << true << "3" << "9" << "" << "3" << "9";
    QTest::newRow("modify, emptied") << true << "" << "" << "" << "null" << "null";
    // The refused modification leaves the stored limits 2 and 8.
    QTest::newRow("modify, crossed keeps them") << true << "9" << "8" << "库存上限不能小于库存下限！" << "2" << "8";
}

// 库存下限 and 库存上限: loaded, checked and saved; empty is no limit.
void TstJiBenZiLiao::stockLimits()
{
    QFETCH(bool, modify);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, message);
    QFETCH(QString, kcxx);
    QFETCH(QString, kcsx);
    AddProduct("P1", "冰箱", QString(), "2.5");
    QVERIFY(fZt->Exec("update spzl set kcxx = 2, kcsx = 8 where id = 'P1'"));
    const QList<QVariantList> rows = SaveProduct(modify, message, [&](TFrmSangPinZiLiaoXinXi& d) {
        // Stored limits load with two decimals; a new product starts with both boxes empty.
        QCOMPARE(d.edtKcxx->text(), modify ? QStringLiteral("2.00") : QString());
        QCOMPARE(d.edtKcsx->text(), modify ? QStringLiteral("8.00") : QString());
        d.edtKcxx->setText(lower);
        d.edtKcsx->setText(upper);
    }, QStringLiteral("kcxx, kcsx"));
    if (kcxx.isEmpty()) {
        QCOMPARE(rows.size(), 0);
        return;
    }
    QCOMPARE(rows.size(), 1);
    for (int i = 0; i < 2; ++i) {
        const QString want = i == 0 ? kcxx : kcsx;
        // "null" in the data means the column must be NULL, not zero.
        if (want == QLatin1String("null"))
            QVERIFY(rows[0][i].isNull());
        else
            QCOMPARE(rows[0][i].value<TFixed>(), *TFixed::Parse(want));
    }
}

void TstJiBenZiLiao::costColumns_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("with 查看成本与毛利") << true;
    QTest::newRow("without") << false;
}

// 成本价 and 库存金额 in the product list, for an operator with the right only.
void TstJiBenZiLiao::costColumns()
{
    QFETCH(bool, right);
    AddProduct("P1", "冰箱", QString(), "2.5");
    // The cost price of 2.625 is displayed as 2.63 at two decimals, and the value 21 as 21.00.
    QVERIFY(fZt->Exec("update spzl set qcs = 8, kcs = 8, kcje = 21, cbj = 2.625 where id = 'P1'"));
    if (!right) CurUser.QuanXian[kQxChaKanChengBenMaoLi - 1] = u'0';
    TWindows ws;
    auto* w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    TClientDataSet* cds = w->List->Cds1;
    // Without the right, the cost fields are missing from the dataset itself, not only hidden in
    // the grid.
    QCOMPARE(cds->FieldIndex("CBJ") >= 0, right);
    QCOMPARE(cds->FieldIndex("KCJE") >= 0, right);
    QStringList captions;
    // The column setup of the list must not list the captions either.
    for (const TColInfo_vo& c : w->Lbzd.ColInfos) captions << c.CxXsm;
    QCOMPARE(captions.contains(QStringLiteral("成本价")), right);
    QCOMPARE(captions.contains(QStringLiteral("库存金额")), right);
    if (!right) return;
    QCOMPARE(cds->DisplayText(0, cds->FieldIndex("CBJ")), QStringLiteral("2.63"));
    QCOMPARE(cds->DisplayText(0, cds->FieldIndex("KCJE")), QStringLiteral("21.00"));
}

// Every box a product's save writes shows the same text when the record is opened again.
void TstJiBenZiLiao::savedFieldsLoadBack()
{
    AddCategory("spfl", "E", "电器", QString(), 1);
    TDialogRecorder rec;
    TWindows ws;
    auto* w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    w->tvFenLei->setCurrentItem(NodeByPath(w->tvFenLei, "(所有)\\电器"));
    QMap<QString, QString> saved;
    // Maps the object name of every line edit in the dialog body to its text.
    const auto boxes = [](TFrmSangPinZiLiaoXinXi& d) {
        QMap<QString, QString> texts;
        for (QLineEdit* e : d.Body->findChildren<QLineEdit*>()) texts.insert(e->objectName(), e->text());
        return texts;
    };
    OnDialog([&](TFrmJiBenZiLiaoXinXiBase& f) {
        auto& d = dynamic_cast<TFrmSangPinZiLiaoXinXi&>(f);
        d.chkAfterSaveAdd->setChecked(false);
        // One value for each box in `edits`, in the same order: the price 12.346, the opening cost
        // 8.5, a barcode with blanks around it, a lower limit of 5 and an empty upper limit.
        const QStringList typed{"bx01", "冰箱", "BCD-1", "台", "12.346", "20", "8.5", "O'Neil", " 6901234567892 ", "5", ""};
        const QList<QLineEdit*> edits{d.edtJm, d.edtSpmc,   d.edtXhgg, d.edtDw, d.edtJj,  d.edtSj,
                                      d.edtQccbj, d.edtBz, d.edtTm,   d.edtKcxx, d.edtKcsx};
        for (int i = 0; i < edits.size(); ++i) edits[i]->setText(typed[i]);
        d.btnBc->click();
        // Taken inside the hook, after the save has rewritten the boxes and before ShowModal
        // returns, so the snapshot holds the saved form.
        saved = boxes(d);   // as the save wrote them (prices rewritten)
        QVERIFY(DialogClosed(d));
    });
    w->btnTj->click();
    QCOMPARE(rec.Texts(), QStringList{"保存成功！"});
    QCOMPARE(saved.value("edtQccbj"), QStringLiteral("8.50"));
    // The barcode is stored without its blanks.
    QCOMPARE(fZt->Scalar("select tm from spzl").toString(), QStringLiteral("6901234567892"));
    QCOMPARE(saved.value("edtKcxx"), QStringLiteral("5.00"));
    QCOMPARE(saved.value("edtKcsx"), QString());
    DeliverNotifications();
    OnDialog([&](TFrmJiBenZiLiaoXinXiBase& f) {
        auto& d = dynamic_cast<TFrmSangPinZiLiaoXinXi&>(f);
        // Reopened for modification, every box must show exactly the text it had after the save.
        QCOMPARE(boxes(d), saved);
        d.btnQx->click();
    });
    SelectRow(w, "SPMC", "冰箱");
    w->XiuGai();
}

void TstJiBenZiLiao::jianMaFromName_data()
{
    // The expected jm is the 助记码 stored for the record with that name.
    QTest::addColumn<int>("kind");   // 0 product, 1 partner, 2 employee
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("jm");
    QTest::newRow("product, none typed") << 0 << "" << "双汇火腿肠" << "shhtc";
    // A 助记码 of blanks counts as none. Letters and digits in the name are kept, so 可口可乐330ml gives
    // kkkl330ml.
    QTest::newRow("product, mixed name") << 0 << "  " << "可口可乐330ml" << "kkkl330ml";
    QTest::newRow("product, typed one stays") << 0 << "sh01" << "双汇火腿肠" << "sh01";
    QTest::newRow("partner, none typed") << 1 << "" << "青岛啤酒有限公司" << "qdpjyxgs";
    QTest::newRow("employee, none typed") << 2 << "" << "张三" << "zs";
    QTest::newRow("employee, typed one stays") << 2 << "lao li" << "李四" << "lao li";
    // When the name gives no initials, the 助记码 stays empty.
    QTest::newRow("no reading: stays empty") << 1 << "" << "★★" << "";
}

// A record saved without a 助记码 gets the name's pinyin initials, so the lookup hint finds it.
void TstJiBenZiLiao::jianMaFromName()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, jm);
    TDialogRecorder rec;
    TWindows ws;
    // The three branches are cast to the common base because both arms of the conditional operator
    // need one type.
    TFrmJiBenZiLiaoGuanLiBase* w = kind == 0   ? static_cast<TFrmJiBenZiLiaoGuanLiBase*>(ws.Open<TFrmSangPinZiLiaoGuanLi>())
                                   : kind == 1 ? static_cast<TFrmJiBenZiLiaoGuanLiBase*>(ws.Open<TFrmWangLaiDanWeiGuanLi>())
                                               : static_cast<TFrmJiBenZiLiaoGuanLiBase*>(ws.Open<TFrmYuanGonZiLiaoGuanLi>());
    const char* nameBox = kind == 0 ? "edtSpmc" : kind == 1 ? "edtDwmc" : "edtYgxm";
    OnDialog([&](TFrmJiBenZiLiaoXinXiBase& d) {
        d.chkAfterSaveAdd->setChecked(false);
        // The 助记码 box has the same object name in all three dialogs.
        Box(d, "edtJm")->setText(typed);
        Box(d, nameBox)->setText(name);
        d.btnBc->click();
        QCOMPARE(rec.LastText(), QStringLiteral("保存成功！"));
    });
    w->btnTj->click();
    const char* sql = kind == 0   ? "select jm from spzl where spmc = '%1'"
                      : kind == 1 ? "select jm from wldwzl where dwmc = '%1'"
                                  : "select jm from ygzl where ygxm = '%1'";
    // The name is put into the query in plain quotes, so the names in the data rows contain no
    // apostrophe.
    QCOMPARE(fZt->Scalar(QString::fromLatin1(sql).arg(name)).toString(), jm);
}

void TstJiBenZiLiao::saveRefused_data()
{
    QTest::addColumn<bool>("partner");
    QTest::addColumn<QString>("name");
    // True deletes the category while the dialog is open, after it was preset.
    QTest::addColumn<bool>("categoryGone");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("barcode");
    QTest::newRow("product without name") << false << "  " << false << "商品名称不能为空！" << "";
    QTest::newRow("partner without name") << true << "  " << false << "单位名称不能为空！" << "";
    QTest::newRow("product, category deleted") << false << "新品" << true << "所属分类不存在！" << "";
    QTest::newRow("partner, category deleted") << true << "新单位" << true << "所属分类不存在！" << "";
    // A barcode whose check digit does not match is refused, and the message gives the digit it
    // should have.
    QTest::newRow("product, barcode's check digit") << false << "新品" << false << "条码校验位错误，应为 2" << "6901234567891";
    // The leading blank is ignored, so the code matches the barcode of the existing product 旧品.
    QTest::newRow("product, barcode of another product")
        << false << "新品" << false << "条码“96385074”已被商品“旧品”使用！" << " 96385074";
}

// A refused save tells why and leaves the dialog open.
void TstJiBenZiLiao::saveRefused()
{
    QFETCH(bool, partner);
    QFETCH(QString, name);
    QFETCH(bool, categoryGone);
    QFETCH(QString, message);
    QFETCH(QString, barcode);
    AddCategory(partner ? "wldwfl" : "spfl", "C", "一类", QString(), 1);
    // The product that already holds the barcode is inserted only for the barcode rows.
    if (!barcode.isEmpty()) QVERIFY(fZt->Exec("insert into spzl(id, spmc, tm) values ('OLD', '旧品', '96385074')"));
    TDialogRecorder rec;
    TWindows ws;
    TFrmJiBenZiLiaoGuanLiBase* w = partner ? static_cast<TFrmJiBenZiLiaoGuanLiBase*>(ws.Open<TFrmWangLaiDanWeiGuanLi>())
                                           : ws.Open<TFrmSangPinZiLiaoGuanLi>();
    // The dialog starts with the 一类 category, whose row the hook may delete.
    w->tvFenLei->setCurrentItem(NodeByPath(w->tvFenLei, "(所有)\\一类"));
    OnDialog([&](TFrmJiBenZiLiaoXinXiBase& d) {
        Box(d, partner ? "edtDwmc" : "edtSpmc")->setText(name);
        if (!barcode.isEmpty()) Box(d, "edtTm")->setText(barcode);
        // Deleting all categories while the dialog is open leaves its preset code pointing
        // nowhere.
        if (categoryGone) QVERIFY(fZt->Exec(partner ? "delete from wldwfl" : "delete from spfl"));
        d.btnBc->click();
        QCOMPARE(rec.Texts(), QStringList{message});
        QVERIFY(!DialogClosed(d));
        d.btnQx->click();
    });
    w->btnTj->click();
    // Nothing was written; the product inserted for the barcode row is left out of the count.
    QCOMPARE(fZt->Scalar(partner ? "select count(*) from wldwzl" : "select count(*) from spzl where id <> 'OLD'").toInt(), 0);
}

// Deleting: a product on a voucher line stays; a partner deleted in one list leaves the other
// list's current row where it was.
void TstJiBenZiLiao::deleteRecords()
{
    AddProduct("P1", "在用");
    AddProduct("P2", "闲置");
    // A voucher header and one line that uses P1, so P1 counts as in use.
    QVERIFY(fZt->Exec("insert into xsdzb (lsh, djbh, djlx) values ('L1', 'XS-1', 4)"));
    QVERIFY(fZt->Exec("insert into xsdcb (lsh, xh, spid, sl) values ('L1', 1, 'P1', 1)"));
    for (int i = 1; i <= 4; ++i) AddPartner(QStringLiteral("W%1").arg(i), QStringLiteral("单位%1").arg(i));
    TDialogRecorder rec;
    TWindows ws;
    auto* products = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    SelectRow(products, "ID", "P1");
    products->btnSc->click();
    // The delete asks first and is then refused because the product is in use, so both products
    // stay.
    QCOMPARE(rec.Texts(), (QStringList{"此操作将彻底删除本记录！", kInUse}));
    QVERIFY(rec.Shown[0].DefaultNo);   // Enter never deletes
    QCOMPARE(fZt->Scalar("select count(*) from spzl").toInt(), 2);
    rec.Clear();
    // Declining the confirmation leaves P2 as well.
    rec.YesNoAnswers = {false};
    SelectRow(products, "ID", "P2");
    products->btnSc->click();
    QCOMPARE(fZt->Scalar("select count(*) from spzl").toInt(), 2);

    auto* a = ws.Open<TFrmWangLaiDanWeiGuanLi>();
    auto* b = ws.Open<TFrmWangLaiDanWeiGuanLi>();
    // Partners are listed by name descending.
    QCOMPARE(Column(b->List->Cds1, "DWMC"), (QStringList{"单位4", "单位3", "单位2", "单位1"}));
    // b is on the last row, W1, and a is on W3.
    SelectRow(b, "ID", "W1");
    SelectRow(a, "ID", "W3");
    rec.Clear();
    a->btnSc->click();
    // No answers are queued after Clear, and the delete goes through, so the recorder answers the
    // confirmation with yes by default.
    QCOMPARE(rec.Texts(), (QStringList{"此操作将彻底删除本记录！", "删除成功！"}));
    QCOMPARE(fZt->Scalar("select count(*) from wldwzl where id = 'W3'").toInt(), 0);
    DeliverNotifications();
    for (auto* w : {a, b}) QCOMPARE(Column(w->List->Cds1, "DWMC"), (QStringList{"单位4", "单位2", "单位1"}));
    // W1 moved up from row 3 to row 2, and b still follows it by key, both in the grid and in the
    // dataset cursor.
    QCOMPARE(CurrentValue(b, "ID"), QStringLiteral("W1"));
    QCOMPARE(b->List->Cds1->FieldByName("ID").AsString(), QStringLiteral("W1"));
    QCOMPARE(b->List->StatusText(), QStringLiteral("共3条. 50条/页.共1页第1页.当前页：3条"));
    // and the product list did not take the partner's delete as its own
    QCOMPARE(products->List->Cds1->RecordCount(), 2);
}

// Commands that need a record, on an empty list.
void TstJiBenZiLiao::emptyList()
{
    TDialogRecorder rec;
    TWindows ws;
    auto* w = ws.Open<TFrmWangLaiDanWeiGuanLi>();
    // None of these commands may open a dialog; the hook fails the test if one does.
    TFrmBase::ModalHook = [](TFrmBase&) { QFAIL("no dialog expected"); };
    w->btnCk->click();
    w->btnXg->click();
    w->btnSc->click();
    w->FuZhiTianJia();
    w->btnDc->click();
    // One message for each command, in the order they were given: 查看, 修改, 删除, then 复制添加 and 导出
    // with texts of their own.
    QCOMPARE(rec.Texts(), (QStringList{"当前没有记录供操作！", "当前没有记录供操作！", "当前没有记录供操作！",
                                       "当前没有记录供复制！", "当前没有可供操作的记录！"}));
    // An empty list reports zero pages but still page one.
    QCOMPARE(w->List->StatusText(), QStringLiteral("共0条. 50条/页.共0页第1页.当前页：0条"));
}

void TstJiBenZiLiao::rights_data()
{
    QTest::addColumn<QString>("kind");      // product, partner, employee
    // Position in the rights string, counted from one, that is switched off.
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");   // empty: the category menu entries enabled as in `menu`
    // One character for each of actTjTj, actTjXj, actXgFl and actScFl, '1' for enabled. Without
    // the right to delete records, deleting a category is disabled as well.
    QTest::addColumn<QString>("menu");
    QTest::newRow("添加") << "product" << 84 << "添加" << "当前用户没有“商品资料添加”权限！" << "1111";
    QTest::newRow("复制添加") << "product" << 84 << "复制添加" << "当前用户没有“商品资料添加”权限！" << "1111";
    QTest::newRow("修改") << "product" << 85 << "修改" << "当前用户没有“商品资料修改”权限！" << "1111";
    QTest::newRow("删除") << "product" << 86 << "删除" << "当前用户没有“商品资料删除”权限！" << "1110";
    QTest::newRow("导出") << "product" << 87 << "导出Excel" << "当前用户没有“商品资料导出”权限！" << "1111";
    QTest::newRow("导入") << "product" << 84 << "Excel导入" << "当前用户没有“商品资料添加”权限！" << "1111";
    QTest::newRow("partner 添加") << "partner" << 90 << "添加" << "当前用户没有“往来单位添加”权限！" << "1111";
    QTest::newRow("partner 删除") << "partner" << 92 << "删除" << "当前用户没有“往来单位删除”权限！" << "1110";
    QTest::newRow("partner 导出") << "partner" << 93 << "导出Excel" << "当前用户没有“往来单位导出”权限！" << "1111";
    QTest::newRow("partner 导入") << "partner" << 90 << "Excel导入" << "当前用户没有“往来单位添加”权限！" << "1111";
    // Rows without a command only check the category menu. The add right disables both add
    // entries, and the modify right disables renaming.
    QTest::newRow("category add") << "product" << 82 << "" << "" << "0011";
    QTest::newRow("category modify") << "product" << 83 << "" << "" << "1101";
    QTest::newRow("partner category add") << "partner" << 88 << "" << "" << "0011";
    QTest::newRow("partner category modify") << "partner" << 89 << "" << "" << "1101";
    QTest::newRow("employee 添加") << "employee" << 96 << "添加" << "当前用户没有“员工资料添加”权限！" << "1111";
    QTest::newRow("employee 复制添加") << "employee" << 96 << "复制添加" << "当前用户没有“员工资料添加”权限！" << "1111";
    QTest::newRow("employee 修改") << "employee" << 97 << "修改" << "当前用户没有“员工资料修改”权限！" << "1111";
    QTest::newRow("employee 删除") << "employee" << 98 << "删除" << "当前用户没有“员工资料删除”权限！" << "1110";
    QTest::newRow("employee 导出") << "employee" << 99 << "导出Excel" << "当前用户没有“员工资料导出”权限！" << "1111";
    QTest::newRow("employee category add") << "employee" << 94 << "" << "" << "0011";
    QTest::newRow("employee category modify") << "employee" << 95 << "" << "" << "1101";
}

void TstJiBenZiLiao::rights()
{
    QFETCH(QString, kind);
    QFETCH(int, right);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(QString, menu);
    AddProduct("P1", "商品");
    AddPartner("W1", "单位");
    TDialogRecorder rec;
    TWindows ws;
    TFrmJiBenZiLiaoGuanLiBase* w = nullptr;
    if (kind == "partner")
        w = ws.Open<TFrmWangLaiDanWeiGuanLi>();
    else if (kind == "employee")
        w = ws.Open<TFrmYuanGonZiLiaoGuanLi>();   // the default employee is there
    else
        w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    // The list holds a record, so every refusal comes from the missing right, not from an empty
    // list.
    QVERIFY(!w->List->Cds1->IsEmpty());
    // Switched off after opening, so the window was loaded with full rights.
    CurUser.QuanXian[right - 1] = u'0';
    TFrmBase::ModalHook = [](TFrmBase&) { QFAIL("no dialog expected"); };
    if (!command.isEmpty()) Command(w, command);
    QCOMPARE(rec.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The menu sets its entries' enabled state when it is about to show, so the signal is emitted
    // to let it do so without popping it up.
    Q_EMIT w->pmFenLei->aboutToShow();
    QString enabled;
    for (QAction* a : {w->actTjTj, w->actTjXj, w->actXgFl, w->actScFl}) enabled += a->isEnabled() ? u'1' : u'0';
    QCOMPARE(enabled, menu);
}

void TstJiBenZiLiao::prices_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("rounded up") << "12.346" << "12.35";
    // Halves round away from zero: 2.675 gives 2.68 and −1.005 gives −1.01.
    QTest::newRow("half away from zero") << "2.675" << "2.68";
    QTest::newRow("negative half") << "-1.005" << "-1.01";
    QTest::newRow("blanks") << " 5 " << "5.00";
    QTest::newRow("letters") << "abc" << "0.00";
    // A thousands separator is not accepted, so 1,000 counts as no number and becomes 0.00.
    QTest::newRow("grouping") << "1,000" << "0.00";
    QTest::newRow("empty") << "" << "0.00";
}

// Prices are rewritten with the unit-price decimals when the box is left.
void TstJiBenZiLiao::prices()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // The formatting function itself must agree with what both price boxes show.
    QCOMPARE(GeShiHuaDanJia(typed), shown);
    TFrmSangPinZiLiaoXinXi d;
    for (QLineEdit* e : {d.edtJj, d.edtSj}) {
        e->setText(typed);
        // Emitted directly, so the boxes are rewritten without needing focus.
        Q_EMIT e->editingFinished();
        QCOMPARE(e->text(), shown);
    }
}

void TstJiBenZiLiao::tabOrder_data()
{
    QTest::addColumn<bool>("partner");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("product") << false
                             << QStringList{"edtJm", "edtSpmc", "edtXhgg", "edtTm", "edtLb", "btnLb", "edtDw", "edtJj", "edtSj", "edtQccbj", "edtKcxx", "edtKcsx", "edtBz"};
    QTest::newRow("partner") << true
                             << QStringList{"edtJm", "edtDwmc", "edtLb", "btnLb", "edtLxr", "edtLxdh", "edtCz", "edtLxdz",
                                            "edtDzyx", "edtKhh", "edtZh", "edtSh", "edtBz"};
}

// Enter moves through the boxes in the order of the dialog's rows.
void TstJiBenZiLiao::tabOrder()
{
    QFETCH(bool, partner);
    QFETCH(QStringList, order);
    std::unique_ptr<TFrmJiBenZiLiaoXinXiBase> d;
    if (partner)
        d = std::make_unique<TFrmWangLaiDanWeiXinXi>();
    else
        d = std::make_unique<TFrmSangPinZiLiaoXinXi>();
    QStringList got;
    // Follows the focus chain from edtJm and keeps only widgets inside the body that take Tab
    // focus. The loop stops after 100 steps or once as many names as expected are collected.
    QWidget* w = d->Body->findChild<QWidget*>("edtJm");
    for (int i = 0; i < 100 && got.size() < order.size(); ++i, w = w->nextInFocusChain())
        if (d->Body->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) got << w->objectName();
    QCOMPARE(got, order);

    // Enter goes from box to box, past the ">>" of 类别, and what is typed next lands in the box
    d->show();
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    auto* fenLei = d->findChild<TFenLeiEdit*>("FenLei");
    QVERIFY(fenLei);
    // A category is set so that the category box holds a text that Enter must not change.
    fenLei->Set("C", "(所有)\\一类");
    d->Body->findChild<QWidget*>("edtJm")->setFocus();
    QStringList expected = order;
    // Enter skips the ">>" button, and Enter in the last box saves instead of moving on, so
    // neither appears among the boxes reached by Enter.
    expected.removeAll("btnLb");
    expected.removeLast();   // Enter in the last box saves
    QStringList entered{QApplication::focusWidget()->objectName()};
    while (entered.size() < expected.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        entered << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(entered, expected);
    // Enter in the category box jumps past the button. The typed x must land in the box after
    // btnLb, edtDw for products and edtLxr for partners, and leave the category text alone.
    d->findChild<QWidget*>("edtLb")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "x");
    QCOMPARE(d->findChild<QLineEdit*>(order.at(order.indexOf("btnLb") + 1))->text(), QStringLiteral("x"));
    QCOMPARE(fenLei->edtLb->text(), QStringLiteral("(所有)\\一类"));
}

void TstJiBenZiLiao::badPackets_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("par1");
    QTest::addColumn<QString>("par2");
    // Each row sends one kind of notification with parameters naming the product tables, while its
    // content is not a readable packet.
    QTest::newRow("category added") << int(kCmdFenLeiAdded) << "" << "spfl";
    QTest::newRow("category renamed") << int(kCmdFenLeiChanged) << "C" << "SPFL";
    QTest::newRow("record added") << int(kCmdRecordAdded) << "spzl" << "";
    QTest::newRow("record modified") << int(kCmdRecordChanged) << "SPZL" << "P1";
}

// A notification whose data cannot be read is logged and changes nothing.
void TstJiBenZiLiao::badPackets()
{
    QFETCH(int, id);
    QFETCH(QString, par1);
    QFETCH(QString, par2);
    AddCategory("spfl", "C", "一类", QString(), 1);
    AddProduct("P1", "商品", "C");
    TDialogRecorder rec;
    TWindows ws;
    auto* w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    // The log is removed first so that the check below only reads what this notification wrote.
    QFile::remove(AppInfo.LogFile);
    TCommandInfo cmd;
    cmd.MessageID = id;
    cmd.Par1 = par1;
    cmd.Par2 = par2;
    cmd.NeiRon = QVariantList{QStringLiteral("<no packet")};
    // Queued like any other command and handed to the open windows on delivery.
    Dm1->CmdList().AddCommand(cmd);
    DeliverNotifications();
    QCOMPARE(TreePaths(w->tvFenLei), (QStringList{"(所有)", "(所有)\\一类"}));
    QCOMPARE(Column(w->List->Cds1, "SPMC"), QStringList{"商品"});
    QFile log(AppInfo.LogFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log must contain this fixed text, and no message box may have been shown.
    QVERIFY(log.readAll().contains("201010052128"));
    QCOMPARE(rec.Texts(), QStringList());
}

// New unit-price decimals reach the open lists.
void TstJiBenZiLiao::numberFormats()
{
    AddProduct("P1", "商品", QString(), "12.3456");
    TWindows ws;
    auto* w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    const int jj = w->List->Cds1->FieldIndex("JJ");
    QCOMPARE(w->List->Cds1->DisplayText(0, jj), QStringLiteral("12.35"));
    // The new decimals are set, the settings-saved command is sent to the window, and the old
    // value is restored before the check. The display of 12.3456 as 12.346 shows that the format
    // was applied when the command arrived.
    XtszInfo.DanJiaXiaoSu = 3;
    TCommandInfo cmd;
    cmd.MessageID = kCmdXtszSaved;
    w->ExecuteCmd(cmd);
    XtszInfo.DanJiaXiaoSu = 2;
    QCOMPARE(w->List->Cds1->DisplayText(0, jj), QStringLiteral("12.346"));
}

// Title clicks, page size, tree panel, search field and column layout are kept for the next
// window; the export writes the page as shown.
void TstJiBenZiLiao::sortSettingsExport()
{
    AddProduct("P1", "甲", QString(), "3");
    AddProduct("P2", "乙", QString(), "1");
    AddProduct("P3", "丙", QString(), "2");
    TDialogRecorder rec;
    // The settings section of the product management window. Its column layout is kept in a file
    // named after the section.
    const QString section = QStringLiteral("SpzlGlSname");
    const QString columnFile = ZtInfo.Path + section + QStringLiteral("_db1.db");
    {
        TWindows ws;
        auto* w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
        QCOMPARE(w->sName, section);
        QCOMPARE(w->List->btnPx->text(), QStringLiteral("单列排序"));
        // Default order is name descending in pinyin: 乙, then 甲, then 丙.
        QCOMPARE(Column(w->List->Cds1, "SPMC"), (QStringList{"乙", "甲", "丙"}));   // name descending
        QCOMPARE(HeaderText(w, "SPMC"), QStringLiteral("商品名称 ▼"));

        QHeaderView* h = w->List->DbGrd1->View()->horizontalHeader();
        // Clicks 5 pixels into the section's header, measured from its left edge in the viewport.
        const auto click = [&](const char* field) {
            const int x = h->sectionViewportPosition(w->List->Cds1->FieldIndex(field)) + 5;
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        };
        // The first click sorts by purchase price ascending (1, 2, 3) and moves the marker from
        // 商品名称 to 进价.
        click("JJ");
        QCOMPARE(Column(w->List->Cds1, "SPMC"), (QStringList{"乙", "丙", "甲"}));
        QCOMPARE(HeaderText(w, "JJ"), QStringLiteral("进价 ▲"));
        QCOMPARE(HeaderText(w, "SPMC"), QStringLiteral("商品名称"));
        click("JJ");
        QCOMPARE(Column(w->List->Cds1, "SPMC"), (QStringList{"甲", "丙", "乙"}));
        QCOMPARE(HeaderText(w, "JJ"), QStringLiteral("进价 ▼"));
        // the sort dialog: unit descending, then purchase price ascending
        TFrmBase::ModalHook = [](TFrmBase& f) {
            auto& d = dynamic_cast<TFrmPaiXuSeZhi&>(f);
            d.rbDuoLie->click();
            while (d.SortRowCount() > 0) {
                d.StrGrd1->FocusCell(1, 1);
                d.btnRemove->click();
            }
            for (const char* caption : {"单位", "进价"}) {
                d.lstLie->setCurrentItem(d.lstLie->findItems(caption, Qt::MatchExactly).value(0));
                d.btnAdd->click();
            }
            d.StrGrd1->SetCells(1, 2, "升");
            d.btnSave->click();
        };
        w->List->btnPx->click();
        QCOMPARE(w->List->btnPx->text(), QStringLiteral("多列排序"));
        QCOMPARE(Column(w->List->Cds1, "SPMC"), (QStringList{"乙", "丙", "甲"}));
        QCOMPARE(HeaderText(w, "DW"), QStringLiteral("单位 ▼"));
        QCOMPARE(HeaderText(w, "JJ"), QStringLiteral("进价 ▲"));

        // Page size 2, given through the prompt, splits the three records into two pages.
        rec.TextAnswers = {QStringLiteral("2")};
        w->List->btnXgjls->click();
        QCOMPARE(w->List->StatusText(), QStringLiteral("共3条. 2条/页.共2页第1页.当前页：2条"));
        w->chkZiFenLei->setChecked(false);
        w->ChaZhao->cbbZd->setCurrentText("进价");
        // The left panel gets 250 pixels and the grid the rest after the splitter handle.
        w->spl->setSizes({250, w->spl->width() - 250 - w->spl->handleWidth()});
        QCOMPARE(w->pnlLeft->width(), 250);
        // 进价 is moved to the first visual column and 单位 widened to 150.
        h->moveSection(h->visualIndex(w->List->Cds1->FieldIndex("JJ")), 0);
        h->resizeSection(w->List->Cds1->FieldIndex("DW"), 150);

        // 导出Excel: a name without the extension gets it; the loaded page, visible columns as shown
        QTemporaryDir out;
        rec.Clear();
        // A file name without extension gets ".xls" appended.
        rec.FileAnswers = {out.filePath("商品")};
        w->btnDc->click();
        QCOMPARE(rec.Shown.size(), 2);   // the save dialog, then where the file went
        QCOMPARE(rec.Shown[0].Routine, QStringLiteral("SaveFile"));
        QCOMPARE(rec.Shown[1].Text, QStringLiteral("已导出到：") + QDir::toNativeSeparators(out.filePath("商品.xls")));
        TGrid got;
        QString why;
        QVERIFY2(ReadXls(out.filePath("商品.xls"), got, why), qPrintable(why));
        // Only the loaded page's two rows are exported, in the visual column order with 进价 first,
        // and columns hidden for good are left out.
        const TGrid want{
            {S("进价"), S("商品名称"), S("型号规格"), S("单位"), S("售价"), S("备注"), S("助记码"), S("库存"),
             S("成本价"), S("库存金额"), S("条码"), S("库存下限"), S("库存上限")},
            {N(1), S("乙"), "", S("个"), N(0), "", "", N(0), N(1), N(0), "", "", ""},
            {N(2), S("丙"), "", S("个"), N(0), "", "", N(0), N(2), N(0), "", "", ""},
        };
        QCOMPARE(FirstDifference(got, want), QString());
        // After the export the current directory is the application's setting path.
        QCOMPARE(QDir::currentPath() + u'/', AppInfo.SetPath);
        // exporting over it asks first
        rec.Clear();
        rec.FileAnswers = {out.filePath("商品.xls")};
        // Declining the overwrite question leaves the earlier file alone.
        rec.YesNoAnswers = {false};
        w->btnDc->click();
        QCOMPARE(rec.Texts().value(1), QStringLiteral("目标文件已存在，确认覆盖目标文件吗？"));
        // Closing the window writes its settings.
        w->Close();
    }
    const TIniFile ini(ZtInfo.IniFile);
    const QStringList keys{"PnlLeftWidth", "ChkZiFenLei", "fRecordInAPage", "Cbb1Text"};
    QStringList values;
    for (const QString& k : keys) values << ini.ReadString(section, k, "?");
    // Left width, the subcategory check box, the page size and the search field, as they were
    // left.
    QCOMPARE(values, (QStringList{"250", "0", "2", "进价"}));
    const TIniFile columns(columnFile);
    QCOMPARE(columns.ReadString("JJ", "xh", "?"), QStringLiteral("0"));
    QCOMPARE(columns.ReadString("DW", "fLk", "?"), QStringLiteral("150"));
    QCOMPARE(columns.ReadString("ColSortConfig", "LastSortType", "?"), QStringLiteral("1"));
    // Sort type 1 is several columns. Fields and directions are stored as comma-terminated lists.
    QCOMPARE(columns.ReadString("ColSortConfig", "SortFields", "?"), QStringLiteral("DW,JJ,"));
    QCOMPARE(columns.ReadString("ColSortConfig", "SortValues", "?"), QStringLiteral("desc,asc,"));

    TWindows ws;
    auto* w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    // The reopened window brings back every setting. The search operator starts at "=" again, and
    // the first page shows 乙 and 丙 in the saved sort.
    QCOMPARE(w->List->fRecordInAPage, 2);
    QVERIFY(!w->chkZiFenLei->isChecked());
    QCOMPARE(w->ChaZhao->FieldCaption(), QStringLiteral("进价"));
    QCOMPARE(w->ChaZhao->cbbYsf->currentText(), QStringLiteral("="));
    QCOMPARE(w->pnlLeft->width(), 250);
    QCOMPARE(w->List->DbGrd1->SheetData().Captions.value(0), QStringLiteral("进价"));
    QCOMPARE(w->List->DbGrd1->View()->horizontalHeader()->sectionSize(w->List->Cds1->FieldIndex("DW")), 150);
    QCOMPARE(Column(w->List->Cds1, "SPMC"), (QStringList{"乙", "丙"}));
    QCOMPARE(HeaderText(w, "JJ"), QStringLiteral("进价 ▲"));
    QCOMPARE(w->List->btnPx->text(), QStringLiteral("多列排序"));
    QCOMPARE(rec.Texts().size(), 2);
}

// Opened as a picker, the window hands back the chosen row.
void TstJiBenZiLiao::picker()
{
    AddPartner("W1", "甲方");
    AddPartner("W2", "乙方");
    TDialogRecorder rec;
    // Runs once choosing with the button and once with Enter in the grid.
    for (const bool enter : {false, true}) {
        TFrmWangLaiDanWeiGuanLi w;
        w.fIsShowModal = true;
        w.ChuShiZhi();
        // Picker mode uses its own settings section and shows the choose button.
        QCOMPARE(w.sName, QStringLiteral("WldwXzSname"));
        QVERIFY(!w.btnXz->isHidden());
        // Runs inside ShowModal: it waits for the load, makes W1 current and chooses it.
        TFrmBase::ModalHook = [&](TFrmBase&) {
            QTRY_VERIFY(w.List->Loaded());
            SelectRow(&w, "ID", "W1");
            if (enter)
                QTest::keyClick(w.List->DbGrd1->View(), Qt::Key_Return);
            else
                w.btnXz->click();
        };
        w.ShowModal();
        // The choice is reported by HadSelect, and the dataset cursor is left on the chosen
        // record.
        QVERIFY(w.HadSelect);
        QCOMPARE(w.List->Cds1->FieldByName("DWMC").AsString(), QStringLiteral("甲方"));
    }
    QCOMPARE(rec.Texts(), QStringList());

    // nothing to choose
    QVERIFY(fZt->Exec("delete from wldwzl"));
    TFrmWangLaiDanWeiGuanLi w;
    w.fIsShowModal = true;
    w.ChuShiZhi();
    TFrmBase::ModalHook = [&](TFrmBase&) {
        QTRY_VERIFY(w.List->Loaded());
        w.btnXz->click();
    };
    w.ShowModal();
    QVERIFY(!w.HadSelect);
    QCOMPARE(rec.Texts(), QStringList{"没有可供选择的记录！"});
}

void TstJiBenZiLiao::listEnds_data()
{
    // 0 products, 1 partners, 2 employees, with the table and the name column of each.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::newRow("products") << 0 << "spzl" << "SPMC";
    QTest::newRow("partners") << 1 << "wldwzl" << "DWMC";
    QTest::newRow("employees") << 2 << "ygzl" << "YGXM";
}

// Each list in its default sort: names descending in pinyin order, equal names by id. The pages
// past the middle are read from the other end and show what one page of the whole list shows.
void TstJiBenZiLiao::listEnds()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, name);
    const QStringList names{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("阿明")};
    // Nine keys (i × 4) mod 9 and names cycling over three: 张三 gets K0, K3 and K6, 李四 gets K4, K7
    // and K1, and 阿明 gets K8, K2 and K5.
    for (int i = 0; i < 9; ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into %1(id, %2) values ('K%3', %4)")
                              .arg(table, name)
                              .arg((i * 4) % 9)
                              .arg(QuotedStr(names[i % 3]))));
    // Removes the test rows when the test leaves, even on a failed check, because init does not
    // clear the employee table.
    struct TCleanUp {
        TTestAccountSet& zt;
        QString table;
        ~TCleanUp() { zt.Exec(QStringLiteral("delete from %1 where id starting with 'K'").arg(table)); }
    } cleanUp{*fZt, table};
    TWindows ws;
    TFrmJiBenZiLiaoGuanLiBase* w = nullptr;
    if (kind == 0) w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    else if (kind == 1) w = ws.Open<TFrmWangLaiDanWeiGuanLi>();
    else w = ws.Open<TFrmYuanGonZiLiaoGuanLi>();
    TPagedList* list = w->List;
    // A page of 100 loads every record at once, giving the full order to compare pages with.
    list->fRecordInAPage = 100;
    QVERIFY(list->DbGrd1Fill());
    const QStringList all = Column(list->Cds1, "ID");
    QCOMPARE(all.filter(QRegularExpression(QStringLiteral("^K"))),
             (QStringList{"K6", "K3", "K0", "K7", "K4", "K1", "K8", "K5", "K2"}));   // 张三, 李四, 阿明

    list->fRecordInAPage = 2;
    // Pages of two, rounded up: nine test rows plus any other rows of the table.
    const int pages = int(all.size() + 1) / 2;
    for (int page = 1; page <= pages; ++page) {
        list->fCurrentPage = page;
        QVERIFY(list->DbGrd1Fill());
        // Each page, including those past the middle, must equal the matching slice of the full
        // list.
        QCOMPARE(Column(list->Cds1, "ID"), all.mid((page - 1) * 2, 2));
    }
    bool reversed = false;
    // PageSql reports through `reversed` that, for this argument, it reads from the other end.
    list->PageSql(int(all.size()), &reversed);
    QVERIFY(reversed);
}

void TstJiBenZiLiao::screenshots()
{
    // Runs only when a folder for pictures is given.
    if (qEnvironmentVariableIsEmpty("ORAVEL_SCREENSHOTS")) QSKIP("ORAVEL_SCREENSHOTS not set");
    AddCategory("spfl", "S1", "家用电器", QString(), 1);
    AddCategory("spfl", "S2", "冰箱", "S1", 2);
    AddCategory("spfl", "S3", "洗衣机", "S1", 2);
    AddCategory("spfl", "S4", "办公用品", QString(), 1);
    const char* products[][6] = {
        {"P1", "双门冰箱", "BCD-218", "台", "1899.5", "S2"}, {"P2", "三门冰箱", "BCD-260", "台", "2450", "S2"},
        {"P3", "滚筒洗衣机", "XQG80", "台", "2199", "S3"},   {"P4", "A4复印纸", "70g 500张", "包", "18.5", "S4"},
        {"P5", "签字笔", "0.5mm 黑", "支", "1.2", "S4"},
    };
    // The sell price is computed in SQL as 1.2 times the purchase price, the 助记码 repeats the key,
    // and the stock is 10.
    for (const auto& p : products)
        QVERIFY(fZt->Exec(QStringLiteral("insert into spzl (id, spmc, xhgg, dw, jj, sj, lbbh, jm, kcs) values "
                                         "('%1', '%2', '%3', '%4', %5, %5 * 1.2, '%6', '%1', 10)")
                              .arg(p[0], QString::fromUtf8(p[1]), QString::fromUtf8(p[2]), QString::fromUtf8(p[3]), p[4], p[5])));
    AddCategory("wldwfl", "K1", "客户", QString(), 1);
    AddCategory("wldwfl", "K2", "华东", "K1", 2);
    AddCategory("wldwfl", "G1", "供应商", QString(), 1);
    const char* partners[][6] = {
        {"W1", "上海明远贸易有限公司", "张伟", "021-62345678", "上海市长宁区延安西路100号", "K2"},
        {"W2", "杭州西湖百货", "李娜", "0571-87001234", "杭州市西湖区文三路8号", "K2"},
        {"W3", "广州南方电器厂", "陈刚", "020-83456789", "广州市天河区体育西路5号", "G1"},
    };
    for (const auto& p : partners)
        QVERIFY(fZt->Exec(QStringLiteral("insert into wldwzl (id, dwmc, lxr, lxdh, lxdz, lbbh, ysye) values "
                                         "('%1', '%2', '%3', '%4', '%5', '%6', 1250.5)")
                              .arg(p[0], QString::fromUtf8(p[1]), QString::fromUtf8(p[2]), QString::fromUtf8(p[3]),
                                   QString::fromUtf8(p[4]), p[5])));
    TDialogRecorder rec;
    TWindows ws;
    auto* productList = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    productList->tvFenLei->expandAll();
    QVERIFY(SaveScreenshot(*productList->MdiWindow(), "product-list.png"));
    SelectRow(productList, "ID", "P1");
    OnDialog([&](TFrmJiBenZiLiaoXinXiBase& d) {
        // Detached from the window and shown on its own so the picture holds only the dialog. It
        // is hidden again before cancelling.
        d.setParent(nullptr);
        d.show();
        QTest::qWait(50);
        QVERIFY(SaveScreenshot(d, "product-dialog.png"));
        d.hide();
        d.btnQx->click();
    });
    productList->XiuGai();
    auto* partnerList = ws.Open<TFrmWangLaiDanWeiGuanLi>();
    partnerList->tvFenLei->expandAll();
    // the long columns widened as an operator would
    QHeaderView* h = partnerList->List->DbGrd1->View()->horizontalHeader();
    // Widens the columns that hold names, phone numbers and addresses.
    for (const auto& [field, width] : {std::pair{"DWMC", 170}, {"LXDH", 110}, {"LXDZ", 200}})
        h->resizeSection(partnerList->List->Cds1->FieldIndex(field), width);
    QVERIFY(SaveScreenshot(*partnerList->MdiWindow(), "partner-list.png"));
}

// Generates the main function that runs every test slot of TstJiBenZiLiao.
QTEST_MAIN(TstJiBenZiLiao)
// 打印标签: the picked products, as many of each as asked, go to the label kind's print window;
// the default label template prints each product's barcode so that a reader gets the code back.
void TstJiBenZiLiao::printLabels()
{
    // Collects each print job instead of opening a print window.
    struct TJobs : TTonJiDaYinHooks {
        QVector<TTonJiDaYinJob> Jobs;
        void DaYin(QWidget*, const TTonJiDaYinJob& job) override { Jobs << job; }
    } jobs;
    // Installs the collector and puts the earlier hooks back when the test leaves, on failure as
    // well.
    TTonJiDaYinHooks* before = SetTonJiDaYinHooks(&jobs);
    struct TRestore {
        TTonJiDaYinHooks* Hooks;
        ~TRestore() { SetTonJiDaYinHooks(Hooks); }
    } restore{before};
    AddProduct("P1", "冰箱", QString(), "2.5");
    AddProduct("P2", "彩电", QString(), "3");
    AddProduct("P3", "空调", QString(), "4");
    // P1 has a numeric barcode and P2 a code with letters and a hyphen; both must be read back
    // from the printed labels.
    QVERIFY(fZt->Exec("update spzl set tm = '6901234567892', sj = 1999, xhgg = 'BCD-215', dw = '台' where id = 'P1'"));
    QVERIFY(fZt->Exec("update spzl set tm = 'SP-0002', sj = 2599.5 where id = 'P2'"));
    TDialogRecorder rec;
    TWindows ws;
    auto* w = ws.Open<TFrmSangPinZiLiaoGuanLi>();
    QVERIFY(w->btnDyBq->isVisible());
    // picked in this order: 彩电, then 冰箱
    QItemSelectionModel* sel = w->List->DbGrd1->View()->selectionModel();
    // Selects the whole row of the product by its row index in the grid's model.
    const auto pick = [&](const QString& id, QItemSelectionModel::SelectionFlags how) {
        const int row = int(Column(w->List->Cds1, "ID").indexOf(id));
        QVERIFY(row >= 0);
        sel->select(w->List->DbGrd1->View()->model()->index(row, 0), how | QItemSelectionModel::Rows);
    };
    // P2 is picked first, and the labels follow the picking order, not the list order.
    pick("P2", QItemSelectionModel::ClearAndSelect);
    pick("P1", QItemSelectionModel::Select);

    // cancelled, or a count that is no count: nothing printed
    rec.TextAnswers = {std::nullopt, QStringLiteral("0"), QStringLiteral("两张"), QStringLiteral("1000")};
    for (int i = 0; i < 4; ++i) w->btnDyBq->click();
    QVERIFY(jobs.Jobs.isEmpty());
    QCOMPARE(rec.Texts().count(QStringLiteral("标签张数应为1到999之间的整数！")), 3);

    // Blanks around the count are ignored. Two labels of each product follow each other.
    rec.TextAnswers = {QStringLiteral(" 2 ")};
    w->btnDyBq->click();
    QCOMPARE(jobs.Jobs.size(), 1);
    const TTonJiDaYinJob& job = jobs.Jobs[0];
    QCOMPARE(job.BaoBiaoDaYinClass, QStringLiteral("TFrmSangPinBiaoQianDaYin"));
    QCOMPARE(job.MuBanLeiXin, QStringLiteral("SpBqMb"));
    TClientDataSet labels;
    // The job's result is the XML of the label rows.
    labels.SetXmlData(job.JieGuo);
    QCOMPARE(Column(&labels, "ID"), (QStringList{"P2", "P2", "P1", "P1"}));
    QCOMPARE(Column(&labels, "TM"), (QStringList{"SP-0002", "SP-0002", "6901234567892", "6901234567892"}));
    QCOMPARE(Column(&labels, "SPMC"), (QStringList{"彩电", "彩电", "冰箱", "冰箱"}));

    // printed with the default label template: a page a label, its barcode read back
    TReportData data;
    TReportDataSet& zhu = data.Add("主表");
    zhu.LoadXml(job.JieGuo);
    zhu.AddAliases(ColSetAliases(QStringLiteral("SangPinBiaoQianZbzdSet")));   // the job's set lives during the call only
    TReportTemplate t;
    QVERIFY(MakeDefaultTemplate(job.MuBanLeiXin, t));
    TReportFunctions f;
    TReportEngine e(t, data, f);
    const TPreparedReport r = e.Prepare();
    // One page for each label, four in all.
    QCOMPARE(r.Pages.size(), 4);
    QVERIFY2(e.Problems().isEmpty(), qPrintable(e.Problems().join(u'|')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("labels.pdf");
    QVERIFY(ExportReportPdf(r, pdf));
    const QStringList expected{"SP-0002", "SP-0002", "6901234567892", "6901234567892"};
    // Pages 1 and 3 hold the first label of each product; their barcodes are read from page
    // pictures rendered out of the PDF.
    for (int page = 1; page <= 4; page += 2) {
        const QString png = dir.filePath(QStringLiteral("p%1.png").arg(page));
        bool ran = false;
        QCOMPARE(ReadPdfBarcodes(pdf, page, png, ran), expected[page - 1]);
        // `ran` is false when the external tools could not be run.
        QVERIFY2(ran, "pdftoppm (poppler-utils) and zbarimg (zbar-tools) must be installed");
        // the documentation's picture of a label, as printed at 300 dpi
        const QString pictures = qEnvironmentVariable("ORAVEL_SCREENSHOTS");
        // The picture of page 3, P1's label, is copied to the pictures folder.
        if (page == 3 && !pictures.isEmpty()) {
            QFile::remove(pictures + "/product-label.png");
            QVERIFY(QFile::copy(png, pictures + "/product-label.png"));
        }
    }
}

#include "tst_jibenziliao.moc"
