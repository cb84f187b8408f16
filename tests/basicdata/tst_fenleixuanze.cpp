// Category trees and the category chooser: building, paths and codes, preselection, choosing,
// adding categories with their refusals and notification, rights, a large tree.
#include "DialogRecorder.h"
#include "TestAccountSet.h"

#include "core/Clock.h"
#include "basicdata/FenLeiShu.h"
#include "basicdata/FenLeiXuanZe.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"
#include "core/Operator.h"
#include "core/CommandList.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <iterator>
#include <memory>
#include <optional>

namespace {

// The three messages are compared with what the chooser reports, and AddFailText must produce the
// two duplicate texts exactly, so any change in wording in the form has to be made here too.
const QString kDuplicateSibling = QStringLiteral("本级分类已存在相同的类别名称！");
const QString kDuplicateChild = QStringLiteral("同级分类下已存在相同的类别名称！");
const QString kAdded = QStringLiteral("分类添加成功！");

// Child texts come back in child order, so comparing the list also checks the order in which Fill
// placed the nodes.
QStringList ChildTexts(const QTreeWidgetItem* node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i) out << node->child(i)->text(0);
    return out;
}

// Walks every item in iterator order and returns the first one whose NodePath equals path, or
// nullptr if none does; if two nodes share a path, only the first is ever found.
QTreeWidgetItem* NodeByPath(QTreeWidget* tree, const QString& path)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (FenLeiShu::NodePath(*it) == path) return *it;
    return nullptr;
}

} // namespace

// Each private slot is a Qt Test case; init runs before each case, cleanup after each, and a slot
// ending in _data feeds rows to the slot of the same name.
class TstFenLeiXuanZe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void treeBuilding();
    void statementsAndTexts_data();
    void statementsAndTexts();
    void preselectAndChoose_data();
    void preselectAndChoose();
    void nothingSelectedAndCancel();
    void addCategories();
    void rights_data();
    void rights();
    void largeTree();
    void loadFailureCloses();

private:
    // Shows a chooser on `flTb` modally and hands it to `play` once the tree is loaded.
    int Run(const QString& flTb, const QString& preselect, int flTjQx, const std::function<void(TfrmFenLeiXuanZe&)>& play,
            std::unique_ptr<TfrmFenLeiXuanZe>* keep = nullptr);
    // Created once and shared by every case; init empties the category tables through it before
    // each case.
    std::unique_ptr<TTestAccountSet> fZt;
};

void TstFenLeiXuanZe::initTestCase()
{
    fZt = std::make_unique<TTestAccountSet>();
    // Stopping here when the account set is invalid keeps the later cases from running without a
    // database.
    QVERIFY(fZt->IsValid());
}

void TstFenLeiXuanZe::init()
{
    // Each case starts with empty category tables, so rows inserted by one case never show up in
    // another case's tree; a failed delete fails the case at once.
    for (const char* t : {"spfl", "wldwfl", "ygfl"}) QVERIFY(fZt->Exec(QStringLiteral("delete from ") + QLatin1String(t)));
}

void TstFenLeiXuanZe::cleanup()
{
    // Clearing the hook stops a lambda that captures a finished case's locals from running in a
    // later ShowModal; resetting the clock undoes the fixed time set in treeBuilding.
    TFrmBase::ModalHook = nullptr;
    TClock::Reset();
}

int TstFenLeiXuanZe::Run(const QString& flTb, const QString& preselect, int flTjQx,
                         const std::function<void(TfrmFenLeiXuanZe&)>& play, std::unique_ptr<TfrmFenLeiXuanZe>* keep)
{
    auto dlg = std::make_unique<TfrmFenLeiXuanZe>();
    dlg->FlTb = flTb;
    dlg->SelectedFenLei = preselect;
    dlg->FlTjQx = flTjQx;
    // The hook runs inside ShowModal. It captures play by reference, which stays valid because
    // ShowModal returns before Run does. A failed QVERIFY or QCOMPARE in here returns only from
    // the lambda, so callers check QTest::currentTestFailed afterwards.
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto& x = dynamic_cast<TfrmFenLeiXuanZe&>(f);
        QVERIFY(x.TreeLoaded());
        play(x);
    };
    const int result = dlg->ShowModal();
    TFrmBase::ModalHook = nullptr;
    // Handing the dialog out lets the caller read SelectedCode, SelectedPath and HadSelected after
    // the modal loop ends; without keep, the dialog is destroyed when Run returns.
    if (keep) *keep = std::move(dlg);
    return result;
}

// Rows come parents first; a row whose parent was not seen lands under the root.
void TstFenLeiXuanZe::treeBuilding()
{
    QTreeWidget tree;
    // Row x names the parent "gone", which is not among the rows, so x becomes an orphan.
    const QVector<TFenLeiRow> rows = {
        {"a", "电器", ""}, {"d", "服装", ""}, {"b", "冰箱", "a"}, {"x", "孤儿", "gone"}, {"c", "双门", "b"}, {"e", "电视", "a"},
    };
    QList<int> counts;
    QTreeWidgetItem* root = FenLeiShu::Fill(&tree, rows, [&](int n, QTreeWidgetItem*) { counts << n; });
    // The callback gets a running count, one call per row in input order, and the orphan is
    // counted too.
    QCOMPARE(counts, (QList<int>{1, 2, 3, 4, 5, 6}));
    QCOMPARE(FenLeiShu::Root(&tree), root);
    QCOMPARE(root->text(0), QStringLiteral("(所有)"));
    QVERIFY(root->isExpanded());
    // The orphan is listed after 服装 because it is attached to the root only when its row is
    // reached.
    QCOMPARE(ChildTexts(root), (QStringList{"电器", "服装", "孤儿"}));

    QTreeWidgetItem* c = FenLeiShu::FindNodeByCode(&tree, "c");
    QVERIFY(c);
    // A path joins the node texts from the root down with backslashes, and the root's text is
    // included.
    QCOMPARE(FenLeiShu::NodePath(c), QStringLiteral("(所有)\\电器\\冰箱\\双门"));
    QCOMPARE(FenLeiShu::NodePath(root), QStringLiteral("(所有)"));
    QCOMPARE(FenLeiShu::Level(root), 0);
    QCOMPARE(FenLeiShu::Level(c), 3);
    QCOMPARE(FenLeiShu::Code(root), QString());
    QVERIFY(!FenLeiShu::FindNodeByCode(&tree, "gone"));
    QVERIFY(!FenLeiShu::FindNodeByCode(&tree, ""));

    // Codes are listed depth first with parents before children, so a gives a, then b and its
    // child c, then e. The root adds no code of its own, so listing from the root gives a, b, c,
    // e, d, x.
    QCOMPARE(FenLeiShu::SubtreeCodes(FenLeiShu::FindNodeByCode(&tree, "a")), (QStringList{"a", "b", "c", "e"}));
    QCOMPARE(FenLeiShu::SubtreeCodes(root), (QStringList{"a", "b", "c", "e", "d", "x"}));
    QCOMPARE(FenLeiShu::SubtreeCodes(c), QStringList{"c"});

    // the search node: top level, no code, level 0, not the root
    QTreeWidgetItem* search = FenLeiShu::AddSearchNode(&tree);
    QVERIFY(FenLeiShu::IsSearchNode(search));
    QVERIFY(!FenLeiShu::IsSearchNode(root) && !FenLeiShu::IsSearchNode(c));
    QCOMPARE(FenLeiShu::Level(search), 0);
    QCOMPARE(FenLeiShu::Code(search), QString());
    // The search node is a second top-level item, yet Root still returns the category root.
    QCOMPARE(FenLeiShu::Root(&tree), root);
    // a category named like the search node is still a category
    QTreeWidgetItem* named = FenLeiShu::AddNode(root, "s", FenLeiShu::kSearchText);
    // IsSearchNode does not go by the text alone, because this node carries kSearchText and a code
    // and still counts as a category.
    QVERIFY(!FenLeiShu::IsSearchNode(named));
    QCOMPARE(FenLeiShu::FindNodeByCode(&tree, "s"), named);

    // filling again starts over
    FenLeiShu::Fill(&tree, {{"z", "其他", ""}});
    // Fill clears the whole tree, search node included, so only the new root remains at the top
    // level.
    QCOMPARE(tree.topLevelItemCount(), 1);
    QCOMPARE(FenLeiShu::SubtreeCodes(FenLeiShu::Root(&tree)), QStringList{"z"});

    // new codes: the clock's time, distinct even when the clock stands still
    TClock::Set(QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9, 10)));
    const QString first = FenLeiShu::NewCode();
    const QString second = FenLeiShu::NewCode();
    QCOMPARE(first.left(14), QStringLiteral("20310506070809"));
    QCOMPARE(first.size(), 17);
    QVERIFY(second > first);
}

void TstFenLeiXuanZe::statementsAndTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("sibling");
    QTest::addColumn<QString>("text");
    const int except = int(TDbErrorKind::Exception);
    const QString dup = QStringLiteral("violation of PRIMARY or UNIQUE KEY: 同级分类下已存在相同的类别名称");
    // The same exception name and message give either duplicate text, chosen only by the sibling
    // flag. A UniqueKey kind gives the duplicate text whatever its name. Any other exception or
    // kind gives the failure prefix with the raw error appended, even when that error mentions a
    // unique key.
    QTest::newRow("duplicate sibling") << except << "E_FL_UNIQUE" << dup << true << kDuplicateSibling;
    QTest::newRow("duplicate child") << except << "E_FL_UNIQUE" << dup << false << kDuplicateChild;
    QTest::newRow("unique index") << int(TDbErrorKind::UniqueKey) << "UX" << "x" << true << kDuplicateSibling;
    QTest::newRow("another exception") << except << "OTHER" << "unique key" << false << "添加分类失败！unique key";
    QTest::newRow("other error") << int(TDbErrorKind::Other) << "" << "lock conflict" << false << "添加分类失败！lock conflict";
}

void TstFenLeiXuanZe::statementsAndTexts()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, error);
    QFETCH(bool, sibling);
    QFETCH(QString, text);
    TExcResult failed;
    failed.Error.Kind = TDbErrorKind(kind);
    failed.Error.Name = name;
    QCOMPARE(FenLeiShu::AddFailText(failed, error, sibling), text);

    // a name with a quote under no parent, and below a parent
    const FenLeiShu::TNewFenLei top = FenLeiShu::NewFenLei("wldwfl", "O'K", "", 1);
    QCOMPARE(top.Sql, QStringList{"insert into wldwfl (lbbh, lbmc, flbh, cc) values ('" + top.Code + "', 'O''K', null, 1)"});
    QCOMPARE(top.TbSql, QStringList{"select lbbh, lbmc, flbh, cc from wldwfl where lbbh = '" + top.Code + "'"});
    QCOMPARE(top.Cmd.MessageID, 1131);
    QCOMPARE(top.Cmd.Par1.toString(), QString());
    QCOMPARE(top.Cmd.Par2.toString(), QStringLiteral("wldwfl"));
    // In the SQL the parent code has its quote doubled, but Cmd.Par1 carries it unchanged.
    const FenLeiShu::TNewFenLei below = FenLeiShu::NewFenLei("ygfl", "组", "p'1", 3);
    QVERIFY(below.Sql.value(0).endsWith("'组', 'p''1', 3)"));
    QCOMPARE(below.Cmd.Par1.toString(), QStringLiteral("p'1"));
}

void TstFenLeiXuanZe::preselectAndChoose_data()
{
    QTest::addColumn<QString>("preselect");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("childFenLeiJi");
    // childFenLeiJi lists the quoted codes of the chosen node's subtree, then the chosen code
    // again. For a that is a, b, c and then a; for the root it ends with '' because the root's
    // code is empty.
    QTest::newRow("deep") << "c" << "c" << "(所有)\\电器\\冰箱\\双门" << "'c','c'";
    QTest::newRow("top") << "a" << "a" << "(所有)\\电器" << "'a','b','c','a'";
    // the orphan (its level says it comes before its parent) hangs under the root
    QTest::newRow("orphan") << "x" << "x" << "(所有)\\孤儿" << "'x','x'";
    // A preselected code that is not in the tree leaves the root selected, which gives the same
    // result as no preselection.
    QTest::newRow("vanished") << "gone" << "" << "(所有)" << "'x','a','b','c',''";
    QTest::newRow("none") << "" << "" << "(所有)" << "'x','a','b','c',''";
}

void TstFenLeiXuanZe::preselectAndChoose()
{
    QFETCH(QString, preselect);
    QFETCH(QString, code);
    QFETCH(QString, path);
    QFETCH(QString, childFenLeiJi);
    // Rows load by level, so x (level 0) comes before c. Its parent has not been seen yet, so it
    // lands under the root, and the root's subtree lists x, a, b, c.
    for (const char* sql : {"insert into ygfl values ('a', '电器', null, 1)", "insert into ygfl values ('b', '冰箱', 'a', 2)",
                            "insert into ygfl values ('c', '双门', 'b', 3)", "insert into ygfl values ('x', '孤儿', 'c', 0)"})
        QVERIFY(fZt->Exec(QString::fromUtf8(sql)));

    std::unique_ptr<TfrmFenLeiXuanZe> dlg;
    const int result = Run("ygfl", preselect, 94, [&](TfrmFenLeiXuanZe& x) {
        QCOMPARE(x.SelectedCode(), code);
        QTreeWidgetItem* node = x.SelectedNode();
        QVERIFY(node);
        // Preselecting a node expands every one of its ancestors, so the selected node is visible.
        for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) QVERIFY(p->isExpanded());
        QCOMPARE(x.lblTitle->text(), QStringLiteral("分类选择"));
        QVERIFY(x.pnlProgress->isHidden());
        // The progress panel is hidden once loading finishes, but its text keeps the final count
        // of four rows.
        QCOMPARE(x.pnlProgress->text(), QStringLiteral("正在取得分类树，已到到（4）个分类。"));
        x.btnSelect->click();
    }, &dlg);
    // Needed because assertions inside the hook only leave the lambda; without this check the case
    // would go on to later comparisons that fail in a misleading way.
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(result, 1);
    QVERIFY(dlg->HadSelected);
    QCOMPARE(dlg->SelectedCode(), code);
    QCOMPARE(dlg->SelectedPath(), path);
    QCOMPARE(dlg->ChildFenLeiJi, childFenLeiJi);
}

void TstFenLeiXuanZe::nothingSelectedAndCancel()
{
    TDialogRecorder rec;
    std::unique_ptr<TfrmFenLeiXuanZe> dlg;
    const int result = Run("spfl", "", 82, [&](TfrmFenLeiXuanZe& x) {
        // Pressing select with nothing selected shows the prompt and keeps the dialog open;
        // cancelling afterwards must then clear HadSelected, as checked after the loop ends.
        x.HadSelected = true;   // left from an earlier showing
        x.tvFenLei->clearSelection();
        x.btnSelect->click();
        QCOMPARE(rec.Texts(), QStringList{"请选择一个类别"});
        x.btnCancel->click();
    }, &dlg);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!dlg->HadSelected);
}

// One operator session in the chooser, step by step: what is selected, which button, the name
// typed, what is said, and where the new category lands.
void TstFenLeiXuanZe::addCategories()
{
    struct TStep {
        const char* select;   // path of the node to select first; nullptr = keep the selection
        bool sibling;
        std::optional<QString> typed;   // nullopt: the input box is not shown (or cancelled, see asked)
        // Whether the name prompt should appear for this step.
        bool asked;
        QString said;                   // empty: nothing said
        const char* addedPath;          // where the new node is expected (nullptr: none added)
    };
    // Step 0 is refused without a prompt. Step 1 adds 电器 under the root and selects it, so step
    // 2's sibling 服装 also lands under the root. Step 3's name is trimmed to 上衣. Steps 4 to 7
    // repeat names. Step 8 is blank and step 9 is cancelled; both add nothing and say nothing.
    // That makes three adds in all.
    const TStep steps[] = {
        {"(所有)", true, std::nullopt, false, "此为系统分类，不可添加同级分类！", nullptr},
        {"(所有)", false, QStringLiteral("电器"), true, kAdded, "(所有)\\电器"},
        {nullptr, true, QStringLiteral("服装"), true, kAdded, "(所有)\\服装"},
        {nullptr, false, QStringLiteral("  上衣 "), true, kAdded, "(所有)\\服装\\上衣"},
        {nullptr, true, QStringLiteral("上衣"), true, kDuplicateSibling, nullptr},
        {"(所有)\\服装", false, QStringLiteral("上衣"), true, kDuplicateChild, nullptr},
        {"(所有)", false, QStringLiteral("电器"), true, kDuplicateChild, nullptr},
        {"(所有)\\电器", true, QStringLiteral("服装"), true, kDuplicateSibling, nullptr},
        {"(所有)\\电器", false, QStringLiteral("   "), true, QString(), nullptr},
        {"(所有)\\电器", false, std::nullopt, true, QString(), nullptr},
    };

    TDialogRecorder rec;
    // Taking the count first means the check after the loop counts only the commands queued by
    // this session.
    const int queuedBefore = Dm1->CmdList().CmdCount();
    std::unique_ptr<TfrmFenLeiXuanZe> dlg;
    Run("spfl", "", 82, [&](TfrmFenLeiXuanZe& x) {
        QVERIFY(x.btnTjTj->isVisibleTo(&x) && x.btnTjXj->isVisibleTo(&x));
        for (int i = 0; i < int(std::size(steps)); ++i) {
            const TStep& s = steps[i];
            const QString tag = QStringLiteral("step %1").arg(i);
            if (s.select) {
                QTreeWidgetItem* node = NodeByPath(x.tvFenLei, QString::fromUtf8(s.select));
                QVERIFY2(node, qPrintable(tag));
                x.tvFenLei->setCurrentItem(node);
            }
            QTreeWidgetItem* before = x.SelectedNode();
            rec.Clear();
            rec.TextAnswers = {s.typed};
            (s.sibling ? x.btnTjTj : x.btnTjXj)->click();
            QStringList expected;
            if (s.asked) expected << QStringLiteral("请输入分类名：");
            if (!s.said.isEmpty()) expected << s.said;
            QCOMPARE(rec.Texts(), expected);
            if (!s.addedPath) {
                // A refused or empty add must leave the selection where it was.
                QVERIFY2(x.SelectedNode() == before, qPrintable(tag));
                continue;
            }
            // the new node is selected, its parent open, and the row is in the table
            QTreeWidgetItem* added = x.SelectedNode();
            QCOMPARE(FenLeiShu::NodePath(added), QString::fromUtf8(s.addedPath));
            QVERIFY(added->parent()->isExpanded());
            const QString parentCode = FenLeiShu::Code(added->parent());
            const QList<QVariantList> row =
                fZt->Rows("select lbmc, flbh, cc from spfl where lbbh = " + QuotedStr(FenLeiShu::Code(added)));
            QCOMPARE(row.size(), 1);
            QCOMPARE(row[0][0].toString(), added->text(0));
            // flbh is null exactly when the parent is the root, whose code is empty, and cc equals
            // the tree level, for example 1 for 电器 and 2 for 上衣.
            QCOMPARE(row[0][1].isNull(), parentCode.isEmpty());
            QCOMPARE(row[0][1].toString(), parentCode);
            QCOMPARE(row[0][2].toInt(), FenLeiShu::Level(added));

            // every open management window hears of it
            TCommandList& cmds = Dm1->CmdList();
            // The last queued command is read back through ToOlle and CmdInfoFromOle, so the check
            // covers that conversion and not only the command as queued.
            const TCommandInfo cmd = TCommandList::CmdInfoFromOle(cmds.ToOlle(cmds.CmdCount() - 1));
            QCOMPARE(cmd.MessageID, 1131);
            QCOMPARE(cmd.Par1.toString(), parentCode);
            QCOMPARE(cmd.Par2.toString(), QStringLiteral("spfl"));
            QCOMPARE(cmd.CtrlFormHandle, x.Handle());
            TFenLeiRow carried;
            // RowFromCmd rebuilds the new row from the command, and it must match the node that
            // was added.
            QVERIFY(FenLeiShu::RowFromCmd(cmd, carried));
            QCOMPARE(carried.Lbbh, FenLeiShu::Code(added));
            QCOMPARE(carried.Lbmc, added->text(0));
            QCOMPARE(carried.Flbh, parentCode);
        }
        // Steps 1, 2 and 3 are the only successful adds, so each queues one command.
        QCOMPARE(Dm1->CmdList().CmdCount() - queuedBefore, 3);
        // what was just added can be chosen at once
        x.tvFenLei->setCurrentItem(NodeByPath(x.tvFenLei, QStringLiteral("(所有)\\服装\\上衣")));
        x.btnSelect->click();
    }, &dlg);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(dlg->HadSelected);
    // Codes are generated from the clock, so the expected code is read from the table by name
    // instead of being predicted.
    QCOMPARE(dlg->SelectedCode(), fZt->Scalar("select lbbh from spfl where lbmc = " + QuotedStr("上衣")).toString());
    QCOMPARE(dlg->SelectedPath(), QStringLiteral("(所有)\\服装\\上衣"));
}

void TstFenLeiXuanZe::rights_data()
{
    QTest::addColumn<int>("flTjQx");
    QTest::addColumn<bool>("withdrawn");
    QTest::addColumn<bool>("buttons");
    // With right number 0 the add buttons are hidden; with a withdrawn right they stay visible,
    // but adding is refused.
    QTest::newRow("no right number") << 0 << false << false;
    QTest::newRow("right withdrawn") << 88 << true << true;
}

void TstFenLeiXuanZe::rights()
{
    QFETCH(int, flTjQx);
    QFETCH(bool, withdrawn);
    QFETCH(bool, buttons);
    // Overwrites the single character at position flTjQx in the qx string of 默认员工, setting or
    // clearing that right.
    const auto setRight = [&](char c) {
        return fZt->Exec("update ygzl set qx = overlay(qx placing " + QuotedStr(QString(QLatin1Char(c))) + " from " +
                         QString::number(flTjQx) + " for 1) where ygxm = " + QuotedStr("默认员工"));
    };
    if (withdrawn) QVERIFY(setRight('0'));
    TDialogRecorder rec;
    Run("wldwfl", "", flTjQx, [&](TfrmFenLeiXuanZe& x) {
        QCOMPARE(x.btnTjTj->isVisibleTo(&x), buttons);
        QCOMPARE(x.btnTjXj->isVisibleTo(&x), buttons);
        QVERIFY(x.btnSelect->isVisibleTo(&x) && x.btnCancel->isVisibleTo(&x));
        if (!buttons) return;
        rec.TextAnswers = {QStringLiteral("新类")};
        x.btnTjXj->click();
        // The refusal names the missing right, taken from QuanXianMin at the same index, and the
        // root gains no child.
        QCOMPARE(rec.LastText(), "添加分类失败！该操作需要：" + QuanXianMin().at(flTjQx) + " 权限");
        QCOMPARE(x.tvFenLei->topLevelItem(0)->childCount(), 0);
    });
    // Restoring the right keeps the shared account set as it was for later cases.
    if (withdrawn) QVERIFY(setRight('1'));
    // No row reached the table in either case.
    QCOMPARE(fZt->Scalar("select count(*) from wldwfl").toInt(), 0);
}

void TstFenLeiXuanZe::largeTree()
{
    // 50 top categories with 9 children each
    QVERIFY(fZt->Exec("execute block as declare i integer = 0; begin "
                      "while (i < 500) do begin "
                      "insert into spfl (lbbh, lbmc, flbh, cc) values ('k' || :i, 'n' || :i, "
                      "iif(:i < 50, null, 'k' || mod(:i, 50)), iif(:i < 50, 1, 2)); "
                      "i = i + 1; end end"));
    Run("spfl", "k499", 82, [&](TfrmFenLeiXuanZe& x) {
        // The progress text counts every row loaded, all 500 of them.
        QCOMPARE(x.pnlProgress->text(), QStringLiteral("正在取得分类树，已到到（500）个分类。"));
        QTreeWidgetItem* root = FenLeiShu::Root(x.tvFenLei);
        QCOMPARE(root->childCount(), 50);
        QCOMPARE(FenLeiShu::SubtreeCodes(root).size(), 500);
        QCOMPARE(x.SelectedPath(), QStringLiteral("(所有)\\n49\\n499"));
        x.btnCancel->click();
    });
}

void TstFenLeiXuanZe::loadFailureCloses()
{
    TDialogRecorder rec;
    std::unique_ptr<TfrmFenLeiXuanZe> dlg = std::make_unique<TfrmFenLeiXuanZe>();
    // The load query fails on this table; the hook still runs, and the dialog returns Rejected
    // with the tree unloaded and a database error message. Unlike Run's hook, this one does not
    // require TreeLoaded.
    dlg->FlTb = "nosuchtable";
    bool played = false;
    TFrmBase::ModalHook = [&](TFrmBase&) { played = true; };
    QCOMPARE(dlg->ShowModal(), int(QDialog::Rejected));
    QVERIFY(played);
    QVERIFY(!dlg->TreeLoaded());
    QVERIFY(!dlg->HadSelected);
    QVERIFY(rec.LastText().startsWith(QStringLiteral("数据库查询失败！")));
}

// TstFenLeiXuanZe declares Q_OBJECT in this .cpp, so the generated moc file has to be included
// here; QTEST_MAIN supplies main and runs each slot.
QTEST_MAIN(TstFenLeiXuanZe)
#include "tst_fenleixuanze.moc"
