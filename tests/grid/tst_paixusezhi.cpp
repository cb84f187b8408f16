// 排序设置: the two kinds of sort, the column panel and the dialog's height and place, the sort
// rows (adding, removing, moving, direction list) and what "保存" accepts and stores.
#include "DialogRecorder.h"
#include "TempApp.h"

#include "core/AppInfo.h"
#include "app/ZuCuangKou.h"
#include "report/Cols.h"
#include "grid/MyStringGrid2.h"
#include "grid/PaiXuSeZhi.h"

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Builds a column list of five columns in which only LSH is marked lxsBiYin. The expectations
// below show that such a column is never offered in lstLie, yet its sort row is kept. SortField
// and SortValue are fixed at SPMC/asc so the save cases can check that they are left untouched.
TCols_vo List(TSortType type, const QStringList& fields, const QStringList& values)
{
    TCols_vo l;
    const char* cols[][2] = {{"SPBH", "商品编号"}, {"SPMC", "商品名称"}, {"LSH", "流水号"}, {"SJ", "售价"}, {"DW", "单位"}};
    for (const auto& c : cols) {
        TColInfo_vo i;
        i.DbZdm = QString::fromLatin1(c[0]);
        i.CxXsm = QString::fromUtf8(c[1]);
        i.XSFS = i.DbZdm == u"LSH" ? lxsBiYin : lxsXianShi;
        l.ColInfos << i;
    }
    l.SortType = type;
    l.SortFields = fields;
    l.SortValues = values;
    l.SortField = QStringLiteral("SPMC");
    l.SortValue = QStringLiteral("asc");
    return l;
}

// "caption|direction" per editor row.
QStringList Rows(const TMyStringGrid* g)
{
    // Row 0 of the grid is the header ("列名"/"排序方式"), so the data rows start at 1.
    QStringList out;
    for (int r = 1; r < g->RowCount(); ++r) out << g->Cells(0, r) + u'|' + g->Cells(1, r);
    return out;
}

QStringList Available(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

void Select(QListWidget* l, const QString& caption)
{
    l->setCurrentItem(l->findItems(caption, Qt::MatchExactly).value(0));
}

// Plays the operator: "single"/"multi" radio buttons, "+caption" adds a column, "rN" makes
// row N current, "asc"/"desc" picks the current row's direction, "remove", "up", "down", "save", "cancel".
void Play(TFrmPaiXuSeZhi& d, const QString& script)
{
    // Steps are separated by spaces, and empty pieces are skipped. In the "+" branch the comma
    // operator selects the caption first and then clicks add.
    for (const QString& op : script.split(u' ', Qt::SkipEmptyParts)) {
        if (op == u"single") d.rbDanLie->click();
        else if (op == u"multi") d.rbDuoLie->click();
        else if (op.startsWith(u'+')) Select(d.lstLie, op.mid(1)), d.btnAdd->click();
        else if (op == u"remove") d.btnRemove->click();
        else if (op.startsWith(u'r')) d.StrGrd1->FocusCell(1, op.mid(1).toInt());
        else if (op == u"asc" || op == u"desc") d.StrGrd1->SetCells(1, d.StrGrd1->Row(), op == u"asc" ? "升" : "降");
        else if (op == u"up") d.btnUp->click();
        else if (op == u"down") d.btnDown->click();
        else if (op == u"save") d.btnSave->click();
        else if (op == u"cancel") d.btnCancel->click();
        else QFAIL(qPrintable(QStringLiteral("unknown step ") + op));
    }
}

} // namespace

class TstPaiXuSeZhi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ModalHook is static and its lambdas capture test locals by reference, so it is cleared after
    // every case to stop a later ShowModal from calling a lambda whose captures are gone.
    void cleanup() { TFrmBase::ModalHook = nullptr; }
    void shownFromTheList_data();
    void shownFromTheList();
    void kindSetsPanelHeightAndPlace();
    void editingSortRows_data();
    void editingSortRows();
    void directionPickList();
    void save_data();
    void save();
    void unknownKindCloses();
};

void TstPaiXuSeZhi::shownFromTheList_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("rows");

    // The lowercase "spmc" still maps to 商品名称, so field names are matched regardless of case.
    QTest::newRow("single") << int(SingleFieldSort) << QStringList{"spmc"} << QStringList{"asc"}
                            << QStringList{"商品名称|升"};
    // a column hidden for good is not offered but its sort row is kept; a field the list lacks is left out
    QTest::newRow("multi") << int(MuiltFieldSort) << QStringList{"SPBH", "nosuch", "LSH", "DW"}
                           << QStringList{"desc", "asc", "ASC", "x"}
                           << QStringList{"商品编号|降", "流水号|升", "单位|降"};
    // With no sort fields, the grid holds one empty data row, which Rows reports as "|".
    QTest::newRow("no sort rows") << int(MuiltFieldSort) << QStringList() << QStringList() << QStringList{"|"};
}

void TstPaiXuSeZhi::shownFromTheList()
{
    QFETCH(int, type);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, values);
    QFETCH(QStringList, rows);
    TCols_vo l = List(TSortType(type), fields, values);
    TFrmPaiXuSeZhi d;
    d.Lbzd = &l;
    // The hook runs while ShowModal is in progress, so the checks see the dialog as it is first
    // shown. A failed QCOMPARE returns only from the lambda.
    TFrmBase::ModalHook = [&](TFrmBase&) {
        QCOMPARE(d.windowTitle(), QStringLiteral("排序设置"));
        QCOMPARE(d.rbDanLie->isChecked(), type == SingleFieldSort);
        QCOMPARE(d.rbDuoLie->isChecked(), type == MuiltFieldSort);
        QCOMPARE(d.pnlDuoLie->isEnabled(), type == MuiltFieldSort);
        // 流水号 is missing because List marks LSH as lxsBiYin.
        QCOMPARE(Available(d.lstLie), (QStringList{"商品编号", "商品名称", "售价", "单位"}));
        QCOMPARE(d.lstLie->currentRow(), 0);
        QCOMPARE(d.StrGrd1->Cells(0, 0), QStringLiteral("列名"));
        QCOMPARE(d.StrGrd1->Cells(1, 0), QStringLiteral("排序方式"));
        QCOMPARE(Rows(d.StrGrd1), rows);
        QCOMPARE(d.StrGrd1->Row(), 1);
    };
    d.ShowModal();
}

// The panel and the height follow the kind; the dialog stays centred on the main window.
void TstPaiXuSeZhi::kindSetsPanelHeightAndPlace()
{
    TTempApp app;
    // TTempApp supplies a scratch application path for the main window. The override is cleared at
    // the end so later tests do not inherit it.
    TFrmZuCuangKou::AppPathOverride = app.Path();
    TFrmZuCuangKou main(false);
    main.setGeometry(100, 60, 1024, 740);
    TCols_vo l = List(SingleFieldSort, {}, {});
    TFrmPaiXuSeZhi d;
    d.Lbzd = &l;
    TFrmBase::ModalHook = [&](TFrmBase&) {
        const QRect m = main.frameGeometry();
        const auto check = [&](bool multi, int height) {
            QCOMPARE(d.rbDanLie->isChecked(), !multi);
            QCOMPARE(d.rbDuoLie->isChecked(), multi);
            QCOMPARE(d.pnlDuoLie->isEnabled(), multi);
            QCOMPARE(d.height(), height);
            // The dialog's frame is centred vertically on the main window's frame, with integer
            // division cutting the odd pixel.
            QCOMPARE(d.frameGeometry().top(), m.top() + (m.height() - d.frameGeometry().height()) / 2);
        };
        check(false, 275);
        // With a 740-high frame and a 275-high dialog, 740 - 275 = 465, and d.y() is the frame's
        // top.
        QCOMPARE(d.y(), 60 + 232);   // 465 / 2 cut toward zero
        Play(d, "multi");
        check(true, 540);
        Play(d, "single");
        check(false, 275);
        // At 501 high, the main window is shorter than the 540-high multi-column dialog. The
        // offset becomes negative, so the dialog starts above the main window's top rather than
        // being held below it.
        main.setGeometry(100, 60, 1024, 501);
        Play(d, "multi");
        QCOMPARE(d.y(), 60 - 19);   // -39 / 2 cut toward zero
    };
    d.ShowModal();
    TFrmZuCuangKou::AppPathOverride.clear();
}

void TstPaiXuSeZhi::editingSortRows_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("messages");

    const QStringList two{"SPBH", "SJ"};
    // Adding to the lone empty row fills that row instead of appending. A newly added row starts
    // as 降, and the current row moves to it, giving 4 after two appends to two rows.
    QTest::newRow("first added replaces the empty row") << QStringList() << "+单位" << QStringList{"单位|降"} << 1 << QStringList();
    QTest::newRow("appended at the end") << two << "+单位 +商品名称" << QStringList{"商品编号|降", "售价|降", "单位|降", "商品名称|降"}
                                         << 4 << QStringList();
    // A duplicate is refused with a message, and the current row stays where it was.
    QTest::newRow("no column twice") << two << "+售价" << QStringList{"商品编号|降", "售价|降"} << 1
                                     << QStringList{"此列已在排序列中，不可重复添加！"};
    QTest::newRow("remove current") << two << "r1 remove" << QStringList{"售价|降"} << 1 << QStringList();
    // The third remove finds only the empty row and does nothing, without a message.
    QTest::newRow("remove last one leaves the empty row") << two << "remove remove remove" << QStringList{"|"} << 1 << QStringList();
    QTest::newRow("up at the top") << two << "r1 up" << QStringList{"商品编号|降", "售价|降"} << 1 << QStringList();
    QTest::newRow("down at the bottom") << two << "r2 down" << QStringList{"商品编号|降", "售价|降"} << 2 << QStringList();
    QTest::newRow("direction moves with its row") << two << "r2 asc up" << QStringList{"售价|升", "商品编号|降"} << 1 << QStringList();
    QTest::newRow("down") << two << "r1 asc down" << QStringList{"售价|降", "商品编号|升"} << 2 << QStringList();
    // Up, down and remove on the empty row change nothing and raise no message.
    QTest::newRow("moves on the empty row") << QStringList() << "up down remove" << QStringList{"|"} << 1 << QStringList();
}

void TstPaiXuSeZhi::editingSortRows()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, script);
    QFETCH(QStringList, rows);
    QFETCH(int, current);
    QFETCH(QStringList, messages);
    TDialogRecorder rec;
    // Every starting field is given "desc", so every preset row reads 降.
    TCols_vo l = List(MuiltFieldSort, fields, QStringList(fields.size(), "desc"));
    TFrmPaiXuSeZhi d;
    d.Lbzd = &l;
    TFrmBase::ModalHook = [&](TFrmBase&) {
        Play(d, script);
        QCOMPARE(Rows(d.StrGrd1), rows);
        QCOMPARE(d.StrGrd1->Row(), current);
        // SortRowCount counts the lone empty row as 0 rows.
        QCOMPARE(d.SortRowCount(), rows == QStringList{"|"} ? 0 : rows.size());
        QCOMPARE(rec.Texts(), messages);
        // Cancel ends the modal loop without writing back, so SortFields must still match the
        // input.
        Play(d, "cancel");
    };
    d.ShowModal();
    QVERIFY(!d.HadSave);
    QCOMPARE(l.SortFields, fields);
}

// The direction of a sort row is picked from "升"/"降"; the empty row has no list.
void TstPaiXuSeZhi::directionPickList()
{
    TCols_vo l = List(MuiltFieldSort, {}, {});
    TFrmPaiXuSeZhi d;
    d.Lbzd = &l;
    TFrmBase::ModalHook = [&](TFrmBase&) {
        d.show();
        // On the empty row the in-place editor is plain text. Once a column is added, the
        // direction cell gets a pick list.
        d.StrGrd1->ShowEditor();
        QVERIFY(d.StrGrd1->InplaceEditor());
        QCOMPARE(d.StrGrd1->InplaceEditor()->EditStyle(), esSimple);
        d.StrGrd1->HideEditor();

        Play(d, "+售价");
        d.StrGrd1->ShowEditor();
        TInplaceEditListMy* e = d.StrGrd1->InplaceEditor();
        QCOMPARE(e->EditStyle(), esPickList);
        e->DropDown();
        QListWidget* list = e->PickList();
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("升"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("降"));
        list->setCurrentRow(0);
        // CloseUp(true) accepts the highlighted item into the cell.
        e->CloseUp(true);
        QCOMPARE(d.StrGrd1->Cells(1, 1), QStringLiteral("升"));
        Play(d, "save");
    };
    d.ShowModal();
    QVERIFY(d.HadSave);
    // Saving stores the row's database field name (SJ), not its caption, and maps 升 to "asc".
    QCOMPARE(l.SortFields, QStringList{"SJ"});
    QCOMPARE(l.SortValues, QStringList{"asc"});
}

void TstPaiXuSeZhi::save_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");   // empty: saved
    QTest::addColumn<int>("savedType");
    QTest::addColumn<QStringList>("savedFields");
    QTest::addColumn<QStringList>("savedValues");

    // With no rows, saving is refused with a message naming row 1, in either kind, and the list is
    // left as it was.
    QTest::newRow("no rows, single") << int(SingleFieldSort) << QStringList() << "save" << "第1行的列不存在！"
                                     << int(SingleFieldSort) << QStringList() << QStringList();
    QTest::newRow("no rows, multi") << int(MuiltFieldSort) << QStringList() << "save" << "第1行的列不存在！"
                                    << int(MuiltFieldSort) << QStringList() << QStringList();
    QTest::newRow("emptied, multi") << int(MuiltFieldSort) << QStringList{"DW"} << "remove save" << "第1行的列不存在！"
                                    << int(MuiltFieldSort) << QStringList{"DW"} << QStringList{"desc"};
    // 商品编号 is appended after DW, set to asc and moved up to the top, so SPBH is saved first.
    QTest::newRow("multi") << int(SingleFieldSort) << QStringList{"DW"} << "multi +商品编号 asc up save" << ""
                           << int(MuiltFieldSort) << QStringList{"SPBH", "DW"} << QStringList{"asc", "desc"};
    // the rows are stored with a single-column sort too, for a later switch back
    QTest::newRow("single keeps the rows") << int(MuiltFieldSort) << QStringList{"DW", "LSH"} << "+售价 asc single save" << ""
                                           << int(SingleFieldSort) << QStringList{"DW", "LSH", "SJ"}
                                           << QStringList{"desc", "desc", "asc"};
}

void TstPaiXuSeZhi::save()
{
    QFETCH(int, type);
    QFETCH(QStringList, fields);
    QFETCH(QString, script);
    QFETCH(QString, message);
    QFETCH(int, savedType);
    QFETCH(QStringList, savedFields);
    QFETCH(QStringList, savedValues);
    TDialogRecorder rec;
    TCols_vo l = List(TSortType(type), fields, QStringList(fields.size(), "desc"));
    TFrmPaiXuSeZhi d;
    d.Lbzd = &l;
    TFrmBase::ModalHook = [&](TFrmBase&) {
        Play(d, script);
        // After a successful save the dialog has already closed, so only a refused save needs the
        // extra cancel.
        if (!message.isEmpty()) Play(d, "cancel");   // refused: the dialog stayed open
    };
    const int result = d.ShowModal();
    QCOMPARE(rec.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(d.HadSave, message.isEmpty());
    // A successful save ends the dialog with 1, while a refusal followed by cancel gives Rejected.
    QCOMPARE(result, message.isEmpty() ? 1 : int(QDialog::Rejected));
    QCOMPARE(int(l.SortType), savedType);
    QCOMPARE(l.SortFields, savedFields);
    QCOMPARE(l.SortValues, savedValues);
    QCOMPARE(l.SortField, QStringLiteral("SPMC"));   // the single-column state is the title clicks'
    QCOMPARE(l.SortValue, QStringLiteral("asc"));
}

// A kind the dialog does not know: it says so and closes by itself (a real modal dialog).
void TstPaiXuSeZhi::unknownKindCloses()
{
    TDialogRecorder rec;
    // With a kind outside both sort kinds and no ModalHook set, ShowModal runs a real modal loop
    // that must close on its own after the message.
    TCols_vo l = List(TSortType(7), {"DW"}, {"asc"});
    TFrmPaiXuSeZhi d;
    d.Lbzd = &l;
    QCOMPARE(d.ShowModal(), int(QDialog::Rejected));
    QCOMPARE(rec.Texts(), QStringList{"传入类型错误！"});
    QVERIFY(!d.HadSave);
    QCOMPARE(l.SortFields, QStringList{"DW"});
}

QTEST_MAIN(TstPaiXuSeZhi)
#include "tst_paixusezhi.moc"
