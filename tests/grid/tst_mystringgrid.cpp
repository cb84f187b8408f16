// The editable string grids: cells in grid coordinates, edit styles, pick lists, the ellipsis
// event, typed text reaching the cells, drawing, DelContent.
#include "DialogRecorder.h"

#include "core/AppInfo.h"
#include "report/Cols.h"
#include "grid/MyStringGrid2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Lets TEditStyleMy and TAlignment be used as data columns read with QFETCH.
Q_DECLARE_METATYPE(TEditStyleMy)
Q_DECLARE_METATYPE(TAlignment)

class TstMyStringGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void freshGrid();
    void alignmentsFollowColCount();
    void cellsRowsAndDeleteRow();
    void editStylePerCell_data();
    void editStylePerCell();
    void editorFollowsCurrentCell();
    void pickListLoading();
    void pickListHeight_data();
    void pickListHeight();
    void pickListAcceptAndCancel_data();
    void pickListAcceptAndCancel();
    void dblClickCyclesPickList_data();
    void dblClickCyclesPickList();
    void ellipsisEvent_data();
    void ellipsisEvent();
    void typedTextIsReadWithoutEnter();
    void keyPressHandlerRulesTheEditor();
    void selectCellRefused();
    void delContent();
    void textPlacement_data();
    void textPlacement();
    void columnZeroDrawing_data();
    void columnZeroDrawing();
    void stockGridLookups();
    void handlerFailureIsReported();
    void columnsFromColumnList();

private:
    // Holds the log file for the whole test case. QTemporaryDir removes it when the object is
    // destroyed.
    QTemporaryDir fDir;
    // Created once in initTestCase and checked after every test by cleanup.
    std::unique_ptr<TDialogRecorder> fRec;
};

namespace {
// Three distinct pick-list items. The cycling and preselection tests depend on their order kA, kB,
// kC.
const QString kA = QStringLiteral("甲");
const QString kB = QStringLiteral("乙");
const QString kC = QStringLiteral("丙");

// Waits until the window is active, because key clicks and focus checks need the window to have
// focus.
bool ShowActive(QWidget& w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// An editing voucher-style grid: 4 data columns, 4 data rows.
void MakeEditing(TCustomGridMy& g)
{
    g.resize(560, 260);
    // Only editing is switched on. The counts stay at the default 5 × 5, where row 0 and column 0
    // are titles.
    g.SetOptions(g.Options() | goEditing);
}

// Returns nullptr when no editor becomes visible, for example when the cell is refused or editing
// is off, so callers QVERIFY the result.
TInplaceEditListMy* OpenEditor(TCustomGridMy& g, int c, int r)
{
    g.FocusCell(c, r);
    g.ShowEditor();
    TInplaceEditListMy* ed = g.InplaceEditor();
    return ed && ed->isVisible() ? ed : nullptr;
}

// CellRect is in grid coordinates, while mouse events go to the viewport, hence the mapping.
QPoint CellCenter(TCustomGridMy& g, int c, int r)
{
    return g.viewport()->mapFrom(&g, g.CellRect(c, r).center());
}

// Styles by cell, answered through OnGetEditStyle.
using TStyleMap = QHash<QPair<int, int>, TEditStyleMy>;
// The map is copied into the handler. A cell not in the map answers esSimple, and asked, if given,
// counts every call.
void AnswerStyles(TCustomGridMy& g, const TStyleMap& styles, int* asked = nullptr)
{
    g.OnGetEditStyle = [styles, asked](int c, int r) {
        if (asked) ++*asked;
        return styles.value({c, r}, esSimple);
    };
}

void AnswerItems(TCustomGridMy& g, const QStringList& items)
{
    g.OnGetPickListitems = [items](int, int) { return items; };
}

// Columns and rows of dark pixels inside a rectangle of an image.
struct TInk {
    int Left = -1, Right = -1, Top = -1, Bottom = -1;
    bool Any() const { return Left >= 0; }
};
// Scans the rectangle row by row; a pixel with gray below 110 counts as ink. Top is the first
// inked row, Bottom the last, and Left and Right the outermost inked columns across all rows.
TInk InkIn(const QImage& img, const QRect& r)
{
    TInk k;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(img.pixel(x, y)) >= 110) continue;
            if (k.Left < 0 || x < k.Left) k.Left = x;
            if (x > k.Right) k.Right = x;
            // Rows are scanned top down, so the first hit fixes Top.
            if (k.Top < 0) k.Top = y;
            k.Bottom = y;
        }
    return k;
}
} // namespace

// Sends the application log into the temporary folder, and creates the recorder before the first
// test runs.
void TstMyStringGrid::initTestCase()
{
    QVERIFY(fDir.isValid());
    AppInfo.LogFile = fDir.filePath(QStringLiteral("Log.txt"));
    fRec = std::make_unique<TDialogRecorder>();
}

void TstMyStringGrid::cleanup()
{
    // a handler failing inside the grid would have shown the error box
    QCOMPARE(fRec->Texts(), QStringList());
    // Empties the recorder so each test starts with no recorded dialogs.
    fRec->Clear();
}

void TstMyStringGrid::freshGrid()
{
    TMyStringGrid2 g;
    QCOMPARE(g.ColCount(), 5);
    QCOMPARE(g.RowCount(), 5);
    for (int c = 0; c < 5; ++c) QCOMPARE(g.ColAligns(c), taLeftJustify);
    QCOMPARE(g.XuHaoLieBiaoTi(), QString());
    QCOMPARE(g.DropDownRows(), 8);
    QCOMPARE(g.DefaultRowHeight(), 24);
    QCOMPARE(g.ColWidths(0), 64);
    // The current cell starts at (1, 1), the first cell outside the title row and column.
    QCOMPARE(g.Col(), 1);
    QCOMPARE(g.Row(), 1);
    QVERIFY(!g.EditorMode());
}

void TstMyStringGrid::alignmentsFollowColCount()
{
    TMyStringGrid2 g;
    for (int c = 0; c < 5; ++c) g.SetColAligns(c, taRightJustify);
    // Growing keeps the existing alignments and gives the new columns 5 to 7 taLeftJustify.
    g.SetColCount(8);
    for (int c = 0; c < 8; ++c) QCOMPARE(g.ColAligns(c), c < 5 ? taRightJustify : taLeftJustify);

    g.SetColCount(3);
    // Shrinking to 3 drops the alignments of columns 3 and 4, so after growing back they are
    // left-justified again, not right.
    g.SetColCount(5);
    for (int c = 0; c < 5; ++c) QCOMPARE(g.ColAligns(c), c < 3 ? taRightJustify : taLeftJustify);

    // outside the columns: column 0's alignment is read, writes are dropped
    g.SetColAligns(0, taCenter);
    QCOMPARE(g.ColAligns(-1), taCenter);
    QCOMPARE(g.ColAligns(5), taCenter);
    g.SetColAligns(5, taRightJustify);
    g.SetColAligns(-1, taRightJustify);
    g.SetColCount(6);
    // The newly made column 5 is left-justified, which shows the earlier write to column 5 was
    // dropped and not stored.
    QCOMPARE(g.ColAligns(5), taLeftJustify);
    QCOMPARE(g.ColAligns(0), taCenter);
}

void TstMyStringGrid::cellsRowsAndDeleteRow()
{
    TMyStringGrid2 g;
    g.SetCells(2, 0, QStringLiteral("单价"));
    g.SetCells(0, 3, QStringLiteral("x"));
    g.SetCells(2, 3, QStringLiteral("12.50"));
    g.SetObjects(2, 3, 7);
    g.SetCells(1, 4, QStringLiteral("last"));
    // Cols(2) lists column 2 from row 0 down, and Rows(3) lists row 3 from column 0 across.
    QCOMPARE(g.Cols(2).ToStringList(), QStringList({"单价", "", "", "12.50", ""}));
    QCOMPARE(g.Rows(3).ToStringList(), QStringList({"x", "", "12.50", "", ""}));

    // deleting a row moves the rows below up, column 0 and objects with them
    g.DeleteRow(2);
    QCOMPARE(g.RowCount(), 4);
    QCOMPARE(g.Cells(0, 2), QStringLiteral("x"));
    QCOMPARE(g.Cells(2, 2), QStringLiteral("12.50"));
    // Objects move up together with their texts.
    QCOMPARE(g.Objects(2, 2), QVariant(7));
    QCOMPARE(g.Cells(1, 3), QStringLiteral("last"));
    // The title row is not shifted by DeleteRow.
    QCOMPARE(g.Cells(2, 0), QStringLiteral("单价"));

    // a row copied onto another takes texts and objects
    g.Rows(1).Assign(g.Rows(2));
    QCOMPARE(g.Cells(2, 1), QStringLiteral("12.50"));
    QCOMPARE(g.Objects(2, 1), QVariant(7));

    // Out-of-range reads give an empty string, but out-of-range writes throw. Column 5 is past
    // ColCount 5, and row 4 is past the 4 rows left after DeleteRow.
    QCOMPARE(g.Cells(9, 1), QString());
    QCOMPARE(g.Cells(-1, 1), QString());
    QVERIFY_THROWS_EXCEPTION(EInvalidGridOperationMy, g.SetCells(5, 1, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(EInvalidGridOperationMy, g.SetCells(1, 4, QStringLiteral("x")));
}

void TstMyStringGrid::editStylePerCell_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<TEditStyleMy>("style");
    // Column 1 is ellipsis in rows 1 to 3, while column 2 is a pick list only in row 1.
    QTest::newRow("ellipsis column") << 1 << 3 << esEllipsis;
    QTest::newRow("pick list in one cell") << 2 << 1 << esPickList;
    QTest::newRow("same column, other row") << 2 << 2 << esSimple;
    QTest::newRow("plain column") << 3 << 1 << esSimple;
}

void TstMyStringGrid::editStylePerCell()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(TEditStyleMy, style);
    TMyStringGrid2 g;
    MakeEditing(g);
    AnswerStyles(g, {{{1, 1}, esEllipsis}, {{1, 2}, esEllipsis}, {{1, 3}, esEllipsis}, {{2, 1}, esPickList}});
    QVERIFY(ShowActive(g));

    TInplaceEditListMy* ed = OpenEditor(g, col, row);
    QVERIFY(ed);
    QCOMPARE(ed->EditStyle(), style);
    // The button shows only for non-simple styles, flush with the editor's right edge and at full
    // height.
    QCOMPARE(ed->EditButton()->isVisible(), style != esSimple);
    if (style != esSimple) {
        QCOMPARE(ed->EditButton()->geometry().right(), ed->rect().right());
        QCOMPARE(ed->EditButton()->height(), ed->height());
    }
    // Grid cell (col, row) is model index (row - 1, col - 1), because the title row and column are
    // outside the model.
    QCOMPARE(ed->geometry(), g.visualRect(g.model()->index(row - 1, col - 1)));
}

void TstMyStringGrid::editorFollowsCurrentCell()
{
    TMyStringGrid2 g;
    MakeEditing(g);
    int asked = 0;
    AnswerStyles(g, {{{1, 1}, esEllipsis}, {{1, 2}, esPickList}}, &asked);
    QVERIFY(ShowActive(g));

    TInplaceEditListMy* ed = OpenEditor(g, 1, 1);
    QVERIFY(ed);
    QCOMPARE(ed->EditStyle(), esEllipsis);
    // The style was asked exactly once, when the editor opened.
    QCOMPARE(asked, 1);

    // Down from the editor moves the cell; the editor goes along and asks again
    QTest::keyClick(ed, Qt::Key_Down);
    QCOMPARE(g.Row(), 2);
    QVERIFY(g.EditorMode());
    QVERIFY(ed->isVisible());
    QCOMPARE(ed->EditStyle(), esPickList);
    QCOMPARE(asked, 2);
    // Grid cell (1, 2) is model index (1, 0).
    QCOMPARE(ed->geometry(), g.visualRect(g.model()->index(1, 0)));

    // a write into the edited cell shows in the editor
    g.SetCells(1, 2, QStringLiteral("新值"));
    QCOMPARE(ed->text(), QStringLiteral("新值"));

    g.SetButtonWidth(30);
    // The button width follows SetButtonWidth while the editor is open.
    QCOMPARE(ed->EditButton()->width(), 30);

    // the window switches editing off for a read-only column
    g.SetOptions(g.Options() & ~TGridOptions(goEditing));
    QVERIFY(!g.EditorMode());
    QVERIFY(!ed->isVisible());
}

void TstMyStringGrid::pickListLoading()
{
    TMyStringGrid2 g;
    MakeEditing(g);
    AnswerStyles(g, {{{2, 1}, esPickList}, {{2, 2}, esPickList}});
    // The first two drop-downs get empty answers and the third gets kA and kB. value() falls back
    // to {kC} once the three answers are used up.
    const QList<QStringList> answers = {{}, {}, {kA, kB}};
    int asked = 0;
    QPoint askedFor;
    g.OnGetPickListitems = [&](int c, int r) {
        askedFor = QPoint(c, r);
        return answers.value(asked++, {kC});
    };
    QVERIFY(ShowActive(g));
    TInplaceEditListMy* ed = OpenEditor(g, 2, 1);
    QVERIFY(ed);
    QCOMPARE(ed->EditStyle(), esPickList);

    // Alt+Down opens the list and Escape closes it without changing the cell.
    auto dropAndClose = [&] {
        QTest::keyClick(ed, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(ed->ListVisible());
        QVERIFY(ed->PickList()->isVisible());
        QTest::keyClick(ed->PickList(), Qt::Key_Escape);
        QVERIFY(!ed->ListVisible());
    };
    // an empty answer is asked again at every drop-down
    dropAndClose();
    QCOMPARE(asked, 1);
    // An empty answer leaves the list unloaded, which is why it is asked again.
    QVERIFY(!ed->PickListLoaded());
    dropAndClose();
    QCOMPARE(asked, 2);
    dropAndClose();
    QCOMPARE(asked, 3);
    QVERIFY(ed->PickListLoaded());
    QCOMPARE(ed->PickList()->count(), 2);
    QCOMPARE(askedFor, QPoint(2, 1));

    // loaded: the button drops the same items without asking
    QTest::mouseClick(ed->EditButton(), Qt::LeftButton);
    QVERIFY(ed->ListVisible());
    QCOMPARE(asked, 3);
    QTest::keyClick(ed->PickList(), Qt::Key_Escape);

    // another cell: asked again, for that cell
    QTest::keyClick(ed, Qt::Key_Down);
    QCOMPARE(g.Row(), 2);
    // Moving to another cell resets the loaded flag.
    QVERIFY(!ed->PickListLoaded());
    dropAndClose();
    QCOMPARE(asked, 4);
    QCOMPARE(askedFor, QPoint(2, 2));
    // The fourth call is past the answers, so the list holds kC.
    QCOMPARE(ed->PickList()->item(0)->text(), kC);
}

void TstMyStringGrid::pickListHeight_data()
{
    // The expected rows are min(items, dropDownRows), and 0 means no limit: 20 items with 8 rows
    // show 8, while 12 items with no limit show 12.
    QTest::addColumn<int>("dropDownRows");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("nearBottom");
    QTest::newRow("20 items, 8 rows") << 8 << 20 << 8 << false;
    QTest::newRow("3 items") << 8 << 3 << 3 << false;
    QTest::newRow("exactly 8") << 8 << 8 << 8 << false;
    QTest::newRow("no row limit") << 0 << 12 << 12 << false;
    QTest::newRow("no room below: opens above") << 8 << 20 << 8 << true;
}

void TstMyStringGrid::pickListHeight()
{
    QFETCH(int, dropDownRows);
    QFETCH(int, items);
    QFETCH(int, rows);
    QFETCH(bool, nearBottom);
    TMyStringGrid2 g;
    MakeEditing(g);
    g.SetDropDownRows(dropDownRows);
    AnswerStyles(g, {{{1, 1}, esPickList}});
    QStringList list;
    for (int i = 0; i < items; ++i) list << QStringLiteral("项目%1").arg(i);
    AnswerItems(g, list);
    // Puts the window 90 px above the bottom of the available screen, which leaves too little room
    // for the list below the editor.
    if (nearBottom) g.move(0, g.screen()->availableGeometry().bottom() - 90);
    QVERIFY(ShowActive(g));

    TInplaceEditListMy* ed = OpenEditor(g, 1, 1);
    QVERIFY(ed);
    ed->DropDown();
    QListWidget* pl = ed->PickList();
    QVERIFY(pl->isVisible());
    QCOMPARE(pl->viewport()->height(), rows * pl->sizeHintForRow(0));
    // The viewport is exactly rows × row hint high, and the list adds 4 px of frame: 8 rows give 8
    // × hint + 4.
    QCOMPARE(pl->height(), rows * pl->sizeHintForRow(0) + 4);
    // A scroll range exists only when the items outnumber the shown rows.
    QCOMPARE(pl->verticalScrollBar()->maximum() > 0, items > rows);
    QVERIFY(pl->width() >= ed->width());
    const QRect edGlobal(ed->mapToGlobal(QPoint(0, 0)), ed->size());
    // Above the editor, the list's bottom edge sits one pixel over the editor's top. Below it, the
    // list's top sits one pixel under the editor's bottom.
    if (nearBottom)
        QCOMPARE(pl->geometry().bottom(), edGlobal.top() - 1);
    else
        QCOMPARE(pl->geometry().top(), edGlobal.bottom() + 1);
    ed->CloseUp(false);
}

void TstMyStringGrid::pickListAcceptAndCancel_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("preselected");
    QTest::addColumn<QString>("result");
    QTest::newRow("Down, Enter") << kA << "down-enter" << 0 << kB;
    QTest::newRow("Down, Esc") << kA << "down-esc" << 0 << kA;
    QTest::newRow("Alt+Up accepts") << kA << "down-altup" << 0 << kB;
    // On opening, the preselected row is the item equal to the cell text. An empty cell has -1.
    QTest::newRow("Enter on the current text") << kC << "enter" << 2 << kC;
    QTest::newRow("click on an item") << QString() << "click" << -1 << kC;
}

void TstMyStringGrid::pickListAcceptAndCancel()
{
    QFETCH(QString, start);
    QFETCH(QString, action);
    QFETCH(int, preselected);
    QFETCH(QString, result);
    TMyStringGrid2 g;
    MakeEditing(g);
    AnswerStyles(g, {{{2, 1}, esPickList}});
    AnswerItems(g, {kA, kB, kC});
    QStringList stored;
    // stored stays empty whenever the result equals start, even though SetCells runs after this
    // connect. So the SetCells below does not emit OnSetEditText, and choosing the same text emits
    // nothing.
    connect(&g, &TCustomGridMy::OnSetEditText, &g, [&](int, int, const QString& v) { stored << v; });
    g.SetCells(2, 1, start);
    QVERIFY(ShowActive(g));
    TInplaceEditListMy* ed = OpenEditor(g, 2, 1);
    QVERIFY(ed);

    QTest::keyClick(ed, Qt::Key_Down, Qt::AltModifier);
    QListWidget* pl = ed->PickList();
    QCOMPARE(pl->currentRow(), preselected);
    // Down moves the list selection from kA, row 0, to kB.
    if (action == "down-enter" || action == "down-esc" || action == "down-altup") QTest::keyClick(pl, Qt::Key_Down);
    if (action.endsWith("enter")) QTest::keyClick(pl, Qt::Key_Return);
    if (action.endsWith("esc")) QTest::keyClick(pl, Qt::Key_Escape);
    if (action.endsWith("altup")) QTest::keyClick(pl, Qt::Key_Up, Qt::AltModifier);
    if (action == "click")
        QTest::mouseClick(pl->viewport(), Qt::LeftButton, {}, pl->visualItemRect(pl->item(2)).center());

    QVERIFY(!ed->ListVisible());
    QVERIFY(!pl->isVisible());
    QCOMPARE(g.Cells(2, 1), result);
    QCOMPARE(ed->text(), result);
    QCOMPARE(stored, result == start ? QStringList() : QStringList({result}));
}

void TstMyStringGrid::dblClickCyclesPickList_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Each double-click writes the item after the cell text, and the last item wraps to the first.
    // An empty cell or text not in the list starts at kA.
    QTest::newRow("empty cell") << QString() << kA << kB;
    QTest::newRow("middle item") << kB << kC << kA;
    QTest::newRow("last item wraps") << kC << kA << kB;
    QTest::newRow("text not in the list") << QStringLiteral("戊") << kA << kB;
}

void TstMyStringGrid::dblClickCyclesPickList()
{
    QFETCH(QString, start);
    QFETCH(QString, first);
    QFETCH(QString, second);
    TMyStringGrid2 g;
    MakeEditing(g);
    AnswerStyles(g, {{{2, 1}, esPickList}});
    int asked = 0;
    g.OnGetPickListitems = [&](int, int) {
        ++asked;
        return QStringList{kA, kB, kC};
    };
    g.SetCells(2, 1, start);
    QVERIFY(ShowActive(g));
    QCOMPARE(g.Col(), 1);

    // on the cell, without an editor open yet
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, CellCenter(g, 2, 1));
    TInplaceEditListMy* ed = g.InplaceEditor();
    QVERIFY(ed && ed->isVisible());
    // The double-click both moves the current cell to (2, 1) and opens the editor there.
    QCOMPARE(g.Col(), 2);
    QCOMPARE(g.Cells(2, 1), first);
    QCOMPARE(ed->text(), first);
    QCOMPARE(ed->selectedText(), first);
    // Cycling writes the item straight into the cell without dropping the list.
    QVERIFY(!ed->ListVisible());

    // in the editor itself
    QTest::mouseDClick(ed, Qt::LeftButton, {}, ed->rect().center());
    QCOMPARE(g.Cells(2, 1), second);
    QCOMPARE(ed->selectedText(), second);
    // Both double-clicks used one fetch of the items.
    QCOMPARE(asked, 1);
}

void TstMyStringGrid::ellipsisEvent_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("gridDblClickHandler");
    QTest::addColumn<int>("fired");
    QTest::newRow("button") << "button" << 1 << false << 1;
    QTest::newRow("Ctrl+Enter") << "ctrl+enter" << 1 << false << 1;
    QTest::newRow("double-click on the cell") << "dclick cell" << 1 << false << 1;
    QTest::newRow("double-click in the editor") << "dclick editor" << 1 << false << 1;
    QTest::newRow("Ctrl+Enter in a plain cell") << "ctrl+enter" << 3 << false << 0;
    QTest::newRow("double-click in a plain cell") << "dclick cell" << 3 << false << 0;
    // When the grid has an OnDblClick handler, that handler takes the double-click and no ellipsis
    // event fires.
    QTest::newRow("grid has its own double-click") << "dclick cell" << 1 << true << 0;
}

void TstMyStringGrid::ellipsisEvent()
{
    QFETCH(QString, how);
    QFETCH(int, col);
    QFETCH(bool, gridDblClickHandler);
    QFETCH(int, fired);
    TMyStringGrid2 g;
    MakeEditing(g);
    AnswerStyles(g, {{{1, 2}, esEllipsis}});
    struct TClick {
        TCustomGridMy* Sender;
        int Col, Row;
    };
    QVector<TClick> clicks;
    connect(&g, &TCustomGridMy::OnEditButtonClick, &g,
            [&](TCustomGridMy* s, int c, int r) { clicks.append({s, c, r}); });
    int dbl = 0;
    if (gridDblClickHandler) connect(&g, &TCustomGridMy::OnDblClick, &g, [&] { ++dbl; });
    QStringList keys;
    // Records every key OnKeyPress sees, so the test can confirm Ctrl+Enter never reaches it.
    g.OnKeyPress = [&](QChar k) {
        keys << QString(k);
        return k;
    };
    g.SetCells(col, 2, QStringLiteral("abc"));
    QVERIFY(ShowActive(g));

    if (how == "dclick cell") {
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, CellCenter(g, col, 2));
    } else {
        TInplaceEditListMy* ed = OpenEditor(g, col, 2);
        QVERIFY(ed);
        if (how == "button") QTest::mouseClick(ed->EditButton(), Qt::LeftButton);
        if (how == "ctrl+enter") QTest::keyClick(ed, Qt::Key_Return, Qt::ControlModifier);
        if (how == "dclick editor") QTest::mouseDClick(ed, Qt::LeftButton, {}, QPoint(5, ed->height() / 2));
    }
    QCOMPARE(clicks.size(), fired);
    if (fired) {
        QCOMPARE(clicks[0].Sender, &g);
        QCOMPARE(clicks[0].Col, col);
        QCOMPARE(clicks[0].Row, 2);
        QVERIFY(!keys.contains("\n"));   // Ctrl+Enter is swallowed
    }
    QCOMPARE(dbl, gridDblClickHandler ? 1 : 0);
    // None of the ways of firing the event changes the cell text.
    QCOMPARE(g.Cells(col, 2), QStringLiteral("abc"));
}

void TstMyStringGrid::typedTextIsReadWithoutEnter()
{
    // The host holds a second focusable widget, so focus can leave the grid inside the same
    // window.
    QWidget host;
    auto* lay = new QVBoxLayout(&host);
    auto* g = new TMyStringGrid2(&host);
    g->setObjectName(QStringLiteral("StrGrd1"));
    MakeEditing(*g);
    auto* other = new QLineEdit(&host);
    lay->addWidget(g);
    lay->addWidget(other);
    QStringList exitReads;
    connect(g, &TCustomGridMy::OnExit, g, [&] { exitReads << g->Cells(2, 3); });
    QVector<QPair<QPoint, QString>> sets;
    connect(g, &TCustomGridMy::OnSetEditText, g,
            [&](int c, int r, const QString& v) { sets.append({QPoint(c, r), v}); });
    g->SetCells(2, 3, QStringLiteral("9"));
    QVERIFY(ShowActive(host));
    QCOMPARE(host.findChild<TMyStringGrid2*>(QStringLiteral("StrGrd1")), g);

    g->FocusCell(2, 3);
    g->setFocus();
    QTRY_VERIFY(g->hasFocus());
    QTest::keyClick(g, Qt::Key_1);   // typing on the grid opens the editor over the old text
    TInplaceEditListMy* ed = g->InplaceEditor();
    QVERIFY(ed && ed->isVisible());
    QTRY_VERIFY(ed->hasFocus());
    // The typed key replaces the old 9 instead of being appended to it.
    QCOMPARE(ed->text(), QStringLiteral("1"));
    QTest::keyClicks(ed, QStringLiteral("2.5"));

    // no Enter, no other cell: code reading the cells sees what is typed
    const TMyStringGrid2& reader = *g;
    QCOMPARE(reader.Cells(2, 3), QStringLiteral("12.5"));
    QCOMPARE(g->Rows(3)[2], QStringLiteral("12.5"));
    // OnSetEditText fires as the text is typed, and the last call carries 12.5.
    QCOMPARE(sets.last(), qMakePair(QPoint(2, 3), QStringLiteral("12.5")));
    QTest::keyClick(ed, Qt::Key_Backspace);
    QCOMPARE(reader.Cells(2, 3), QStringLiteral("12."));

    // a dialog opened meanwhile is not leaving the grid
    QWidget dialog;
    auto* dialogEdit = new QLineEdit(&dialog);
    QVERIFY(ShowActive(dialog));
    dialogEdit->setFocus();
    QTRY_VERIFY(dialogEdit->hasFocus());
    dialog.close();
    QVERIFY(ShowActive(host));
    // Focus moving to another window does not count as leaving the grid.
    QVERIFY(exitReads.isEmpty());
    // the window's exit handler reads the cell as the operator leaves the grid
    other->setFocus();
    // The focus change is delivered through events, hence the retrying compare.
    QTRY_COMPARE(exitReads, QStringList({QStringLiteral("12.")}));
}

void TstMyStringGrid::keyPressHandlerRulesTheEditor()
{
    TMyStringGrid2 g;
    MakeEditing(g);
    // column 3 takes no typing; Enter acts as Tab everywhere
    g.OnKeyPress = [&](QChar k) {
        // Returning a null QChar swallows the key. Enter also moves one column to the right.
        if (k == QLatin1Char('\r')) {
            g.SetCol(g.Col() + 1);
            return QChar();
        }
        return g.Col() == 3 ? QChar() : k;
    };
    g.SetCells(3, 1, QStringLiteral("XS1"));
    QVERIFY(ShowActive(g));
    TInplaceEditListMy* ed = OpenEditor(g, 3, 1);
    QVERIFY(ed);
    QTest::keyClicks(ed, QStringLiteral("ab"));
    QTest::keyClick(ed, Qt::Key_Backspace);
    // Both letters and the Backspace pass through OnKeyPress, which swallows them all in column 3,
    // so XS1 is unchanged.
    QCOMPARE(g.Cells(3, 1), QStringLiteral("XS1"));

    QTest::keyClick(ed, Qt::Key_Return);
    // Enter moved to column 4 and left the editor open there.
    QCOMPARE(g.Col(), 4);
    QVERIFY(g.EditorMode());
    QTest::keyClicks(ed, QStringLiteral("7"));
    QCOMPARE(g.Cells(4, 1), QStringLiteral("7"));
    QCOMPARE(g.Cells(3, 1), QStringLiteral("XS1"));

    // without a handler Enter closes the editor, and opens it again on the grid
    g.OnKeyPress = nullptr;
    QTest::keyClick(ed, Qt::Key_Return);
    QVERIFY(!g.EditorMode());
    QVERIFY(!ed->isVisible());
    QTest::keyClick(&g, Qt::Key_Return);
    QVERIFY(g.EditorMode());
    // Enter on the grid reopens the editor with the 7 typed earlier.
    QCOMPARE(ed->text(), QStringLiteral("7"));

    // a key the key-down handler takes does nothing more
    QTest::keyClick(ed, Qt::Key_Return);
    QVERIFY(!g.EditorMode());
    // Returning 0 from OnKeyDown consumes F2, so no editor opens. With the handler cleared, F2
    // opens it.
    g.OnKeyDown = [](int key, Qt::KeyboardModifiers) { return key == Qt::Key_F2 ? 0 : key; };
    QTest::keyClick(&g, Qt::Key_F2);
    QVERIFY(!g.EditorMode());
    g.OnKeyDown = nullptr;
    QTest::keyClick(&g, Qt::Key_F2);
    QVERIFY(g.EditorMode());
}

void TstMyStringGrid::selectCellRefused()
{
    TMyStringGrid2 g;
    MakeEditing(g);
    QVector<QPoint> asked;
    // Refuses any cell in column 2 and logs each attempt.
    g.OnSelectCell = [&](int c, int r) {
        asked.append(QPoint(c, r));
        return c != 2;
    };
    QVERIFY(ShowActive(g));
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_Right);
    QCOMPARE(QPoint(g.Col(), g.Row()), QPoint(1, 1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, CellCenter(g, 2, 3));
    QCOMPARE(QPoint(g.Col(), g.Row()), QPoint(1, 1));
    QVERIFY(!g.FocusCell(2, 2));
    // The arrow key, the click and FocusCell all asked the handler, in that order, and all three
    // were refused.
    QCOMPARE(asked, QVector<QPoint>({{2, 1}, {2, 3}, {2, 2}}));

    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, CellCenter(g, 3, 2));
    QCOMPARE(QPoint(g.Col(), g.Row()), QPoint(3, 2));
}

void TstMyStringGrid::delContent()
{
    TMyStringGrid2 g;
    MakeEditing(g);
    g.SetColCount(4);
    g.SetRowCount(4);
    for (int c = 1; c < 4; ++c) g.SetCells(c, 0, QStringLiteral("列%1").arg(c));
    for (int r = 1; r < 4; ++r) {
        g.SetCells(0, r, QStringLiteral("#%1").arg(r));
        for (int c = 1; c < 4; ++c) g.SetCells(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
    }
    g.SetObjects(2, 2, QStringLiteral("obj"));
    QVERIFY(ShowActive(g));
    TInplaceEditListMy* ed = OpenEditor(g, 1, 1);
    QVERIFY(ed);
    QCOMPARE(ed->text(), QStringLiteral("1,1"));

    // Clears only the data cells. Titles in row 0 and column 0, the objects, and the column and
    // row counts all stay.
    g.DelContent();
    QCOMPARE(g.ColCount(), 4);
    QCOMPARE(g.RowCount(), 4);
    for (int r = 1; r < 4; ++r) {
        QCOMPARE(g.Cells(0, r), QStringLiteral("#%1").arg(r));
        for (int c = 1; c < 4; ++c) QCOMPARE(g.Cells(c, r), QString());
    }
    for (int c = 1; c < 4; ++c) QCOMPARE(g.Cells(c, 0), QStringLiteral("列%1").arg(c));
    QCOMPARE(g.Objects(2, 2), QVariant(QStringLiteral("obj")));
    // the open editor shows the emptied cell: typing starts afresh
    QCOMPARE(ed->text(), QString());
    QTest::keyClicks(ed, QStringLiteral("x"));
    QCOMPARE(g.Cells(1, 1), QStringLiteral("x"));

    // A grid with only the title row has nothing to clear, and its row count stays 1.
    TMyStringGrid2 headerOnly;
    headerOnly.SetRowCount(1);
    headerOnly.SetCells(1, 0, QStringLiteral("商品名称"));
    headerOnly.DelContent();
    QCOMPARE(headerOnly.RowCount(), 1);
    QCOMPARE(headerOnly.Cells(1, 0), QStringLiteral("商品名称"));
}

void TstMyStringGrid::textPlacement_data()
{
    QTest::addColumn<TAlignment>("align");
    QTest::addColumn<QString>("text");
    QTest::newRow("left") << taLeftJustify << "WW";
    QTest::newRow("right") << taRightJustify << "WW";
    QTest::newRow("centre") << taCenter << "WW";
    // 40 W characters are wider than the 121 px column, which tests clipping.
    QTest::newRow("too wide: clipped") << taLeftJustify << QString(40, QLatin1Char('W'));
}

void TstMyStringGrid::textPlacement()
{
    QFETCH(TAlignment, align);
    QFETCH(QString, text);
    TMyStringGrid2 g;
    g.resize(420, 200);
    g.SetColCount(3);
    g.SetRowCount(3);
    // 121 px makes the cell wide enough for the w > 100 check, so the margins can be told apart.
    g.SetColWidths(1, 121);
    g.SetColWidths(2, 121);
    g.SetColAligns(1, align);
    g.SetCells(1, 2, text);   // row 2: not the current cell, drawn without highlight
    QVERIFY(ShowActive(g));
    const QImage img = g.grab().toImage();

    const QRect cell = g.CellRect(1, 2).adjusted(0, 0, -1, -1);   // without the grid line
    const int w = cell.width();
    const TInk ink = InkIn(img, cell);
    QVERIFY(ink.Any());
    const int left = ink.Left - cell.left();
    const int right = cell.right() - ink.Right;
    // Clipped text starts at the left margin of 1 to 4 px, and its ink runs to within 1 px of the
    // right edge.
    if (text.size() > 10) {
        QVERIFY2(left >= 1 && left <= 4, qPrintable(QString::number(left)));
        QVERIFY(right <= 1);
    } else if (align == taLeftJustify) {
        QVERIFY2(left >= 1 && left <= 4, qPrintable(QString::number(left)));
    } else if (align == taRightJustify) {
        // Right-justified text leaves 2 to 5 px on the right. Centred text has left and right
        // margins within 2 px of each other.
        QVERIFY2(right >= 2 && right <= 5, qPrintable(QString::number(right)));
    } else {
        QVERIFY2(qAbs(left - right) <= 2, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    }
    QVERIFY(w > 100);
    // centred vertically
    const int above = ink.Top - cell.top();
    const int below = cell.bottom() - ink.Bottom;
    // The space above and below the ink may differ by at most 4 px.
    QVERIFY2(qAbs(above - below) <= 4, qPrintable(QStringLiteral("%1 %2").arg(above).arg(below)));
    // nothing spills into the next cell
    QVERIFY(!InkIn(img, g.CellRect(2, 2).adjusted(0, 0, -1, -1)).Any());
}

void TstMyStringGrid::columnZeroDrawing_data()
{
    QTest::addColumn<bool>("stock");
    // TMyStringGrid2 draws row numbers in column 0, while the stock TMyStringGrid draws whatever
    // text is stored there.
    QTest::newRow("TMyStringGrid2: row numbers") << false;
    QTest::newRow("TMyStringGrid: stored texts") << true;
}

void TstMyStringGrid::columnZeroDrawing()
{
    QFETCH(bool, stock);
    std::unique_ptr<TCustomGridMy> g;
    if (stock)
        g = std::make_unique<TMyStringGrid>();
    else
        g = std::make_unique<TMyStringGrid2>();
    g->resize(400, 200);
    QVERIFY(ShowActive(*g));
    auto image = [&] { return g->grab().toImage(); };
    // Shrunk past the borders, so grid lines are not counted as ink.
    const QRect row2 = g->CellRect(0, 2).adjusted(1, 1, -2, -2);
    const QRect corner = g->CellRect(0, 0).adjusted(1, 1, -2, -2);

    const QImage before = image();
    QCOMPARE(InkIn(before, row2).Any(), !stock);   // "2" drawn, or nothing stored yet
    g->SetCells(0, 2, QStringLiteral("XYZ"));
    g->SetCells(0, 0, QStringLiteral("序号"));
    if (auto* g2 = qobject_cast<TMyStringGrid2*>(g.get())) g2->SetXuHaoLieBiaoTi(QStringLiteral("行"));
    const QImage after = image();
    // For TMyStringGrid2, storing XYZ leaves the picture of row 2 unchanged, because its row
    // numbers are drawn. The stock grid now shows XYZ.
    QCOMPARE(after.copy(row2) == before.copy(row2), !stock);
    QVERIFY(InkIn(after, row2).Any());
    // Both grids put ink in the corner once a title is set there.
    QVERIFY(InkIn(after, corner).Any());
}

void TstMyStringGrid::stockGridLookups()
{
    TMyStringGrid g;
    g.resize(400, 200);
    QVERIFY(ShowActive(g));
    const QRect c2 = g.CellRect(2, 0);
    const QRect r2 = g.CellRect(0, 2);
    QCOMPARE(g.GetColByCX(c2.left()), 2);
    // A pixel left of column 2's left edge belongs to column 1.
    QCOMPARE(g.GetColByCX(c2.left() - 1), 1);
    // Coordinates past the last column or row give the last index.
    QCOMPARE(g.GetColByCX(10000), g.ColCount() - 1);
    QCOMPARE(g.GetRowByCY(r2.top() + 1), 2);
    QCOMPARE(g.GetRowByCY(10000), g.RowCount() - 1);
    int c = -1, r = -1;
    g.GetCellByCoordinate(c2.left() + 1, r2.top() + 1, c, r);
    QCOMPARE(QPoint(c, r), QPoint(2, 2));
    g.MouseToCell(c2.left() + 1, r2.top() + 1, c, r);
    // MouseToCell agrees with GetCellByCoordinate for the same point.
    QCOMPARE(QPoint(c, r), QPoint(2, 2));
}

void TstMyStringGrid::handlerFailureIsReported()
{
    TMyStringGrid2 g;
    MakeEditing(g);
    AnswerStyles(g, {{{1, 1}, esEllipsis}});
    connect(&g, &TCustomGridMy::OnEditButtonClick, &g,
            [](TCustomGridMy*, int, int) { throw EAppError(QStringLiteral("选择窗口打不开")); });
    QVERIFY(ShowActive(g));
    TInplaceEditListMy* ed = OpenEditor(g, 1, 1);
    QVERIFY(ed);
    QTest::keyClick(ed, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(fRec->Shown.size(), 1);
    // The grid caught the exception and showed CuoWuKuang exactly once.
    QCOMPARE(fRec->Shown[0].Routine, QStringLiteral("CuoWuKuang"));
    // Clearing here keeps cleanup's empty check from failing on the expected box.
    fRec->Clear();
    // the grid goes on working
    QTest::keyClicks(ed, QStringLiteral("a"));
    QCOMPARE(g.Cells(1, 1), QStringLiteral("a"));
}

// Only entered columns become grid columns; widths come back by caption, whatever the order.
void TstMyStringGrid::columnsFromColumnList()
{
    TCols_vo cols;
    auto col = [](const char* name, const char* caption, TLieTianXieFangShi txfs, int width, int dqfs) {
        TColInfo_vo c;
        c.DbZdm = QString::fromUtf8(name);
        c.CxXsm = QString::fromUtf8(caption);
        c.TXfs = txfs;
        c.Lk = width;
        c.Dqfs = quint8(dqfs);
        return c;
    };
    // ID with ltxBiBuTian and BZ with ltxBuTian are left out, so three columns plus column 0 give
    // ColCount 4. Dqfs 1 gives taRightJustify and Dqfs 2 gives taCenter.
    cols.ColInfos = {col("SPBH", "商品编号", ltxTianXie, 90, 0), col("ID", "ID", ltxBiBuTian, 10, 0),
                     col("SL", "数量", ltxBiTian, 600, 1), col("BZ", "备注", ltxBuTian, 70, 0),
                     col("DJ", "单价", ltxTianXie, 80, 2)};
    TMyStringGrid2 g;
    // The earlier title is overwritten by the first entered caption.
    g.SetCells(1, 0, QStringLiteral("旧标题"));
    cols.FillStrGrdCol(&g);
    QCOMPARE(g.ColCount(), 4);
    QCOMPARE(g.ColWidths(0), 51);
    QCOMPARE(g.Cells(1, 0), QStringLiteral("商品编号"));
    QCOMPARE(g.Cells(2, 0), QStringLiteral("数量"));
    QCOMPARE(g.Cells(3, 0), QStringLiteral("单价"));
    QCOMPARE(g.ColWidths(2), 450);   // clamped
    QCOMPARE(cols.ColInfos[2].Lk, 450);
    QCOMPARE(g.ColAligns(2), taRightJustify);
    QCOMPARE(g.ColAligns(3), taCenter);

    g.SetColWidths(3, 120);
    g.SetCells(1, 0, QStringLiteral("单价"));   // moved columns are found by caption
    g.SetCells(3, 0, QStringLiteral("商品编号"));
    // DJ, found at column 1, gets Xh 1 and takes column 1's width, which is still SPBH's 90. SPBH,
    // found at column 3, gets Xh 3 and takes the 120.
    cols.SetColSortAndWidthFromStrGrd(&g);
    QCOMPARE(cols.ColInfos[4].Xh, 1);
    QCOMPARE(cols.ColInfos[4].Lk, 90);
    QCOMPARE(cols.ColInfos[0].Xh, 3);
    QCOMPARE(cols.ColInfos[0].Lk, 120);
    QCOMPARE(cols.ColInfos[3].Lk, 70);   // not in the grid: untouched

    TCols_vo none;
    none.ColInfos = {col("ID", "ID", ltxBiBuTian, 10, 0)};
    none.FillStrGrdCol(&g);
    // With no entered column, the grid is left with ColCount 2 and an empty title, not 1.
    QCOMPARE(g.ColCount(), 2);
    QCOMPARE(g.Cells(1, 0), QString());
}

QTEST_MAIN(TstMyStringGrid)
#include "tst_mystringgrid.moc"
