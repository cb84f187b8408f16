// 列设置: rows shown per mode, moving rows, switching alignment and display or fill mode, and
// the column list that "保存当前设置" builds.
#include "DialogRecorder.h"

#include "grid/ColInfoSet.h"
#include "report/Cols.h"
#include "grid/MyStringGrid2.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// Builds one column from its field, caption, Xh, Dqfs and the two modes. The expected rows below
// show Dqfs 0, 1 and 2 as 左对齐, 右对齐 and 中间对齐.
TColInfo_vo Col(const char* field, const char* caption, int xh, quint8 dqfs, TLieXianShiFangShi xsfs,
                TLieTianXieFangShi txfs)
{
    TColInfo_vo c;
    c.DbZdm = QString::fromLatin1(field);
    c.CxXsm = QString::fromUtf8(caption);
    c.Xh = xh;
    c.Dqfs = dqfs;
    c.XSFS = xsfs;
    c.TXfs = txfs;
    return c;
}

// Stored out of order: the dialog shows them by Xh (A B C D E); C is hidden and never entered for
// good, D always shown and always entered.
TCols_vo List()
{
    TCols_vo l;
    l.ColInfos = {Col("BZ", "备注", 4, 0, lxsXianShi, ltxTianXie), Col("DJBH", "单据编号", 0, 0, lxsXianShi, ltxTianXie),
                  Col("LSH", "流水号", 2, 0, lxsBiYin, ltxBiBuTian), Col("DJJE", "单据金额", 1, 1, lxsYinCang, ltxBuTian),
                  Col("YWRQ", "业务日期", 3, 2, lxsBiXian, ltxBiTian)};
    // Gives the lock spin box its starting value of 1. rowsPerMode checks this value, and the
    // "lock=N" steps change it.
    l.SetSuoDinLieSu(1);
    return l;
}

// "number|caption|alignment|mode" per data row.
QStringList Rows(const TMyStringGrid* g)
{
    QStringList out;
    // Row 0 holds the headers, so data rows start at 1. The result is compared line for line with
    // the expected table, in the grid's order.
    for (int r = 1; r < g->RowCount(); ++r)
        out << QStringList{g->Cells(0, r), g->Cells(1, r), g->Cells(2, r), g->Cells(3, r)}.join(u'|');
    return out;
}

// "DbZdm Dqfs XSFS TXfs Xh" per column, in list order.
QStringList Columns(const TCols_vo& l)
{
    QStringList out;
    for (const TColInfo_vo& c : l.ColInfos)
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(c.DbZdm).arg(c.Dqfs).arg(c.XSFS).arg(c.TXfs).arg(c.Xh);
    return out;
}

// Plays the operator: "rN" selects data row N, "up", "down", "align", "mode", "lock=N", "save", "cancel".
void Play(TFrmColInfoSet& d, const QString& script)
{
    // Steps are split on spaces. "r2" focuses column 1 of data row 2. An unknown word records a
    // failure through QFAIL and returns from Play.
    for (const QString& op : script.split(u' ', Qt::SkipEmptyParts)) {
        // The "r" test runs first, so any word starting with r is read as a row number. None of
        // the other step words start with r.
        if (op.startsWith(u'r')) d.StrGrd1->FocusCell(1, op.mid(1).toInt());
        else if (op == u"up") d.btnUp->click();
        else if (op == u"down") d.btnDown->click();
        else if (op == u"align") d.btnDqfs->click();
        else if (op == u"mode") d.btnFs->click();
        else if (op.startsWith(u"lock=")) d.SpnSuoDinLieSu->setValue(op.mid(5).toInt());
        else if (op == u"save") d.btnSave->click();
        else if (op == u"cancel") d.btnCancel->click();
        else QFAIL(qPrintable(QStringLiteral("unknown step ") + op));
    }
}

} // namespace

class TstColInfoSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ModalHook is static and each test's hook captures that test's locals by reference. Clearing
    // it after every test keeps a stale hook from running in the next one.
    void cleanup() { TFrmBase::ModalHook = nullptr; }
    void rowsPerMode_data();
    void rowsPerMode();
    void operatorSteps_data();
    void operatorSteps();
    void nothingSelected();
    void saveBuildsColumnList_data();
    void saveBuildsColumnList();
    void sameCaptionsKeepEveryColumn();
};

void TstColInfoSet::rowsPerMode_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("modeCaption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("lockVisible");
    QTest::addColumn<QStringList>("rows");
    // Only four of the five columns get a row. LSH, which is lxsBiYin and ltxBiBuTian, is left out
    // in both modes. The lock spin box and its label show only in display mode.
    QTest::newRow("display") << int(Xs) << "是否显示" << "切换是否显示" << true
                             << QStringList{"1|单据编号|左对齐|显示", "2|单据金额|右对齐|隐藏", "3|业务日期|中间对齐|必显",
                                            "4|备注|左对齐|显示"};
    QTest::newRow("fill") << int(Tx) << "是否填写" << "切换是否填写" << false
                          << QStringList{"1|单据编号|左对齐|填写", "2|单据金额|右对齐|不填", "3|业务日期|中间对齐|必填",
                                         "4|备注|左对齐|填写"};
}

void TstColInfoSet::rowsPerMode()
{
    QFETCH(int, type);
    QFETCH(QString, modeCaption);
    QFETCH(QString, button);
    QFETCH(bool, lockVisible);
    QFETCH(QStringList, rows);
    TCols_vo l = List();
    TFrmColInfoSet d;
    d.Lbzd = &l;
    d.ShowType = TSetType(type);
    // The hook runs while ShowModal is in progress, so every check looks at the live dialog
    // through the captured d.
    TFrmBase::ModalHook = [&](TFrmBase&) {
        QCOMPARE(d.windowTitle(), QStringLiteral("列设置"));
        QCOMPARE(d.pnlTitle->text(), QStringLiteral("列显示设置"));
        const TMyStringGrid* g = d.StrGrd1;
        QCOMPARE((QStringList{g->Cells(0, 0), g->Cells(1, 0), g->Cells(2, 0), g->Cells(3, 0)}),
                 (QStringList{"序号", "列名", "对齐方式", modeCaption}));
        QCOMPARE((QList<int>{g->ColWidths(0), g->ColWidths(1), g->ColWidths(2), g->ColWidths(3)}), (QList<int>{25, 105, 70, 70}));
        QCOMPARE(Rows(g), rows);
        // The current row starts on the first data row.
        QCOMPARE(g->Row(), 1);
        QCOMPARE(d.btnFs->text(), button);
        QCOMPARE(d.SpnSuoDinLieSu->isVisibleTo(&d), lockVisible);
        QCOMPARE(d.lblSuoDinLieSu->isVisibleTo(&d), lockVisible);
        QCOMPARE(d.SpnSuoDinLieSu->value(), 1);
    };
    // No step presses save here, so HasSave stays false.
    d.ShowModal();
    QVERIFY(!d.HasSave);
    // the list itself is put in Xh order on show
    QCOMPARE(l.ColInfos.first().DbZdm, QStringLiteral("DJBH"));
    QCOMPARE(l.ColInfos.last().DbZdm, QStringLiteral("BZ"));
}

void TstColInfoSet::operatorSteps_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("message");

    const QStringList start{"1|单据编号|左对齐|显示", "2|单据金额|右对齐|隐藏", "3|业务日期|中间对齐|必显", "4|备注|左对齐|显示"};
    // Moving the first row up or the last row down changes nothing, shows no message and leaves
    // the current row where it was.
    QTest::newRow("first row up") << int(Xs) << "r1 up" << start << 1 << "";
    QTest::newRow("last row down") << int(Xs) << "r4 down" << start << 4 << "";
    QTest::newRow("down then up") << int(Xs) << "r2 down up" << start << 2 << "";
    // "r1 down down" carries 单据编号 from row 1 to row 3. The numbers in column 0 are rewritten, and
    // the current row follows the moved column.
    QTest::newRow("down twice") << int(Xs) << "r1 down down"
                                << QStringList{"1|单据金额|右对齐|隐藏", "2|业务日期|中间对齐|必显", "3|单据编号|左对齐|显示",
                                               "4|备注|左对齐|显示"}
                                << 3 << "";
    QTest::newRow("up") << int(Xs) << "r4 up"
                        << QStringList{"1|单据编号|左对齐|显示", "2|单据金额|右对齐|隐藏", "3|备注|左对齐|显示",
                                       "4|业务日期|中间对齐|必显"}
                        << 3 << "";
    // With three alignments, four presses equal one. One press from 左对齐 gives 右对齐, so the cycle
    // runs 左, 右, 中.
    QTest::newRow("alignment cycles") << int(Xs) << "r1 align align align align"
                                      << QStringList{"1|单据编号|右对齐|显示", "2|单据金额|右对齐|隐藏", "3|业务日期|中间对齐|必显",
                                                     "4|备注|左对齐|显示"}
                                      << 1 << "";
    // Each press swaps 显示 and 隐藏 on the current row. After "r2 mode" the current row is 2.
    QTest::newRow("shown and hidden swap") << int(Xs) << "r1 mode r2 mode"
                                           << QStringList{"1|单据编号|左对齐|隐藏", "2|单据金额|右对齐|显示",
                                                          "3|业务日期|中间对齐|必显", "4|备注|左对齐|显示"}
                                           << 2 << "";
    // A 必显 row refuses the change. Its cell stays as it was, and the refusal goes through the
    // message box that rec records.
    QTest::newRow("always shown stays") << int(Xs) << "r3 mode" << start << 3
                                        << "该列为“必显”或者“必隐”列不能更改显示方式！";
    // In fill mode, 填写 and 不填 swap on each press. Three presses on row 2 leave 不填 turned into 填写.
    QTest::newRow("entered and not swap") << int(Tx) << "r1 mode r2 mode mode mode"
                                          << QStringList{"1|单据编号|左对齐|不填", "2|单据金额|右对齐|填写",
                                                         "3|业务日期|中间对齐|必填", "4|备注|左对齐|填写"}
                                          << 2 << "";
    QTest::newRow("always entered stays") << int(Tx) << "r3 mode"
                                          << QStringList{"1|单据编号|左对齐|填写", "2|单据金额|右对齐|不填",
                                                         "3|业务日期|中间对齐|必填", "4|备注|左对齐|填写"}
                                          << 3 << "该列为“必填”或者“必不填”列不能更改显示方式！";
}

void TstColInfoSet::operatorSteps()
{
    QFETCH(int, type);
    QFETCH(QString, script);
    QFETCH(QStringList, rows);
    QFETCH(int, current);
    QFETCH(QString, message);
    TDialogRecorder rec;
    TCols_vo l = List();
    TFrmColInfoSet d;
    d.Lbzd = &l;
    d.ShowType = TSetType(type);
    TFrmBase::ModalHook = [&](TFrmBase&) {
        Play(d, script);
        QCOMPARE(Rows(d.StrGrd1), rows);
        QCOMPARE(d.StrGrd1->Row(), current);
        QCOMPARE(rec.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // The script cancels after its checks. The assertions below then show that grid edits
        // never reach l without a save: l must equal a fresh List() in Xh order.
        Play(d, "cancel");
    };
    d.ShowModal();
    QVERIFY(!d.HasSave);
    TCols_vo unchanged = List();
    unchanged.SetSortByXh();
    QCOMPARE(Columns(l), Columns(unchanged));
}

// Only columns hidden or never entered for good: the grid has no data row.
void TstColInfoSet::nothingSelected()
{
    TDialogRecorder rec;
    TCols_vo l;
    l.ColInfos = {Col("LSH", "流水号", 0, 0, lxsBiYin, ltxBiBuTian)};
    TFrmColInfoSet d;
    d.Lbzd = &l;
    TFrmBase::ModalHook = [&](TFrmBase&) {
        QCOMPARE(d.StrGrd1->RowCount(), 1);
        Play(d, "align mode up down");
        QCOMPARE(rec.Texts(), (QStringList{"没有选择的列！", "没有选择的列！"}));
        Play(d, "save");
    };
    d.ShowModal();
    QVERIFY(d.HasSave);
    // Save still goes through with no data rows, and LSH keeps Dqfs 0, both modes 3 and Xh 0.
    QCOMPARE(Columns(l), QStringList{"LSH 0 3 3 0"});
}

void TstColInfoSet::saveBuildsColumnList_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("locked");

    // Xh is left as it was: the window's next take-back from its grid sets it
    QTest::newRow("unchanged: hidden for good at the end") << int(Xs) << "save" << true
        << QStringList{"DJBH 0 0 0 0", "DJJE 1 1 1 1", "YWRQ 2 2 2 3", "BZ 0 0 0 4", "LSH 0 3 3 2"} << 1;
    // "r1 down" puts 单据编号 on row 2. mode makes it 隐藏 and align makes it 右对齐, giving DJBH 1 1 0 0.
    // On "r3" the 业务日期 row is 必显, so its mode press is refused. "r4 up" lifts 备注 above it, and
    // lock=3 becomes SuoDinLieSu.
    QTest::newRow("display edits") << int(Xs) << "r1 down mode align r3 mode r4 up lock=3 save" << true
        << QStringList{"DJJE 1 1 1 1", "DJBH 1 1 0 0", "BZ 0 0 0 4", "YWRQ 2 2 2 3", "LSH 0 3 3 2"} << 3;
    // "r4 up up" lifts 备注 to row 2, and mode makes it 不填 (TXfs 1). "r1 align align" takes 单据编号
    // from 左 to 右 to 中 (Dqfs 2). No XSFS changes in fill mode.
    QTest::newRow("fill edits leave display modes") << int(Tx) << "r4 up up mode r1 align align save" << true
        << QStringList{"DJBH 2 0 0 0", "BZ 0 0 1 4", "DJJE 1 1 1 1", "YWRQ 2 2 2 3", "LSH 0 3 3 2"} << 1;
    // Cancel keeps none of the steps. l stays in the Xh order set on show, with LSH in its own
    // place, and the lock count stays 1.
    QTest::newRow("cancel") << int(Xs) << "r1 down mode lock=4 cancel" << false
        << QStringList{"DJBH 0 0 0 0", "DJJE 1 1 1 1", "LSH 0 3 3 2", "YWRQ 2 2 2 3", "BZ 0 0 0 4"} << 1;
}

void TstColInfoSet::saveBuildsColumnList()
{
    QFETCH(int, type);
    QFETCH(QString, script);
    QFETCH(bool, saved);
    QFETCH(QStringList, columns);
    QFETCH(int, locked);
    TDialogRecorder rec;
    TCols_vo l = List();
    l.SortFields = {"DJBH"};
    TFrmColInfoSet d;
    d.Lbzd = &l;
    d.ShowType = TSetType(type);
    TFrmBase::ModalHook = [&](TFrmBase&) { Play(d, script); };
    // ShowModal returns 1 after save and QDialog::Rejected after cancel.
    QCOMPARE(d.ShowModal(), saved ? 1 : int(QDialog::Rejected));
    QCOMPARE(d.HasSave, saved);
    QCOMPARE(Columns(l), columns);
    QCOMPARE(l.SuoDinLieSu(), locked);
    // The dialog leaves SortFields as it found them, whether it saves or cancels.
    QCOMPARE(l.SortFields, QStringList{"DJBH"});
}

// Two columns with one caption: each keeps its own settings and neither is lost or doubled.
void TstColInfoSet::sameCaptionsKeepEveryColumn()
{
    TCols_vo l;
    l.ColInfos = {Col("BZ", "备注", 0, 0, lxsXianShi, ltxTianXie), Col("BZ2", "备注", 1, 1, lxsXianShi, ltxTianXie)};
    TFrmColInfoSet d;
    d.Lbzd = &l;
    TFrmBase::ModalHook = [&](TFrmBase&) { Play(d, "r2 mode up save"); };
    d.ShowModal();
    // "r2 mode up" hides BZ2 and moves it above BZ, so the list order changes. Each column keeps
    // its own Dqfs and Xh: BZ2 is 1 1 0 1 and BZ is 0 0 0 0, so the shared caption does not mix
    // them up.
    QCOMPARE(Columns(l), (QStringList{"BZ2 1 1 0 1", "BZ 0 0 0 0"}));
}

QTEST_MAIN(TstColInfoSet)
#include "tst_colinfoset.moc"
