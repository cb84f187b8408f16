// The list grid: columns from a column list, title clicks, locked columns, taking the layout
// back, footer sums, check marks and display formats.
#include "core/AppInfo.h"
#include "data/ClientDataSet.h"
#include "report/Cols.h"
#include "grid/ListGrid.h"
#include "report/SheetData.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

// Each test builds its own Fixture, so sort state, column settings and deleted rows never carry
// over between tests. No row sets BZ, so that field stays empty in every record.
struct Fixture {
    TClientDataSet cds;
    TCols_vo cols;
    TListGrid grid;

    Fixture()
    {
        cds.AddField("DJBH", TFieldType::String, 30);
        cds.AddField("DJJE", TFieldType::Fixed);
        cds.AddField("YSH", TFieldType::Integer);
        cds.AddField("LSH", TFieldType::String, 17);
        cds.AddField("BZ", TFieldType::String, 100);
        cds.CreateDataSet();
        // The third amount is far larger than the other two, so the footer sum shows whether
        // decimal places survive when a small value is added to a huge one.
        const char* rows[][4] = {{"XSD-1", "0.1", "1", "a"}, {"XSD-2", "0.1", "0", "b"}, {"XSD-3", "99999999999.9999", "1", "c"}};
        for (const auto& r : rows) {
            cds.Append();
            cds.FieldByName("DJBH").SetValue(QString::fromLatin1(r[0]));
            cds.FieldByName("DJJE").SetValue(QString::fromLatin1(r[1]));
            cds.FieldByName("YSH").SetValue(QString::fromLatin1(r[2]));
            cds.FieldByName("LSH").SetValue(QString::fromLatin1(r[3]));
            cds.Post();
        }
        // Builds one column entry. When ws is omitted, XSWS is -1, and exportRowsAsShown expects
        // that same -1 as the Decimals entry of such columns.
        const auto col = [](const char* f, const char* cap, TSuJuLeiXin_vo t, TLieXianShiFangShi x, int ws = -1) {
            TColInfo_vo c;
            c.DbZdm = QString::fromLatin1(f);
            c.CxXsm = QString::fromUtf8(cap);
            c.Sjlx = t;
            c.XSFS = x;
            c.XSWS = ws;
            return c;
        };
        // The list order, not the field order, sets the grid order. LSH comes first but is
        // lxsBiYin, and BZ is lxsYinCang, so the visible order becomes DJBH, DJJE, YSH.
        cols.ColInfos = {col("LSH", "流水号", sjlxWb, lxsBiYin), col("DJBH", "单据编号", sjlxWb, lxsXianShi),
                         col("DJJE", "单据金额", sjlxXs, lxsXianShi, 2), col("YSH", "已审核", sjlxLj, lxsXianShi),
                         col("BZ", "备注", sjlxWb, lxsYinCang)};
        // Gives the hidden BZ entry an Lk of 123, which layoutTakenBackKeepsHiddenWidths expects
        // to survive reading the header back.
        cols.ColInfos[4].Lk = 123;
        grid.resize(500, 300);
        // The grid gets the dataset before the list formats the fields and fills the columns.
        // show() comes last, so the header has real section positions for the click and scroll
        // tests.
        grid.SetDataSet(&cds);
        cols.FormatCds(cds);
        cols.FillDbgrdCol(&grid);
        grid.show();
    }
    QHeaderView* Header() const { return grid.View()->horizontalHeader(); }
};

} // namespace

class TstListGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnsFromTheList();
    void titleClickSortsAndToggles();
    void layoutTakenBackKeepsHiddenWidths();
    void lockedColumnsStayOnHorizontalScroll();
    void footerSumsAreExact();
    void exportRowsAsShown();
};

void TstListGrid::columnsFromTheList()
{
    Fixture f;
    QHeaderView* h = f.Header();
    // Sections are addressed by dataset field index. Both hidden display modes end up as hidden
    // sections.
    QVERIFY(h->isSectionHidden(f.cds.FieldIndex("LSH")));
    QVERIFY(h->isSectionHidden(f.cds.FieldIndex("BZ")));
    // LSH, though hidden, still holds visual index 0, which puts DJBH at 1 and DJJE at 2.
    QCOMPARE(h->visualIndex(f.cds.FieldIndex("DJBH")), 1);
    QCOMPARE(h->visualIndex(f.cds.FieldIndex("DJJE")), 2);
    QAbstractItemModel* m = f.grid.View()->model();
    QCOMPARE(m->headerData(f.cds.FieldIndex("DJJE"), Qt::Horizontal).toString(), QStringLiteral("单据金额"));
    // DJJE has XSWS 2, so the stored 0.1 is shown as 0.10.
    QCOMPARE(m->index(0, f.cds.FieldIndex("DJJE")).data().toString(), QStringLiteral("0.10"));
    const QModelIndex ysh = m->index(1, f.cds.FieldIndex("YSH"));
    // YSH is a sjlxLj column, so its 0 and 1 values become check states: row 1 holds 0 and is
    // unchecked, row 0 holds 1 and is checked. The cell is also not editable.
    QCOMPARE(ysh.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(m->index(0, f.cds.FieldIndex("YSH")).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(!(m->flags(ysh) & Qt::ItemIsEditable));

    // a width beyond 450 is cut, in the list as well
    f.cols.ColInfos[1].Lk = 600;
    // Refilling after setting 600 must clamp both the list entry and the header section to 450.
    f.cols.FillDbgrdCol(&f.grid);
    QCOMPARE(f.cols.ColInfos[1].Lk, 450);
    QCOMPARE(f.Header()->sectionSize(f.cds.FieldIndex("DJBH")), 450);
}

void TstListGrid::titleClickSortsAndToggles()
{
    Fixture f;
    QSignalSpy spy(&f.grid, &TListGrid::TitleBtnClick);
    // The test starts sorted descending on DJBH, so a click on DJJE must start a new ascending
    // sort instead of flipping direction.
    f.cols.SortField = "DJBH";
    f.cols.SortValue = "desc";
    // the window's handler: change the sort state, sort, mark the titles
    QObject::connect(&f.grid, &TListGrid::TitleBtnClick, [&](const QString& field) {
        // SetSort returns false when nothing is to change. Otherwise SortBy and MarkSort both read
        // the SortField and SortValue that SetSort has just set, so this order is required.
        if (!f.cols.SetSort(field)) return;
        f.cds.SortBy({f.cols.SortField}, {f.cols.SortValue == QLatin1String("desc")});
        f.grid.MarkSort({f.cols.SortField}, {f.cols.SortValue});
    });
    QHeaderView* h = f.Header();
    const int djje = f.cds.FieldIndex("DJJE");
    // Clicks 5 px inside the DJJE section, in header viewport coordinates, which is where
    // sectionViewportPosition measures.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(djje) + 5, 5));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("DJJE"));
    // A first click on a new column gives asc, and the caption gains ▲.
    QCOMPARE(f.cols.SortValue, QStringLiteral("asc"));
    QCOMPARE(f.grid.View()->model()->headerData(djje, Qt::Horizontal).toString(), QStringLiteral("单据金额 ▲"));
    // A second click on the same column flips it to desc, which brings the largest amount, XSD-3,
    // to row 0 and changes the mark to ▼.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(djje) + 5, 5));
    QCOMPARE(f.cols.SortValue, QStringLiteral("desc"));
    QCOMPARE(f.grid.View()->model()->index(0, f.cds.FieldIndex("DJBH")).data().toString(), QStringLiteral("XSD-3"));
    QCOMPARE(f.grid.View()->model()->headerData(djje, Qt::Horizontal).toString(), QStringLiteral("单据金额 ▼"));
}

void TstListGrid::layoutTakenBackKeepsHiddenWidths()
{
    Fixture f;
    QHeaderView* h = f.Header();
    // Changes the header directly: DJJE is resized to 140, then YSH is moved to visual index 1,
    // ahead of DJBH.
    h->resizeSection(f.cds.FieldIndex("DJJE"), 140);
    h->moveSection(h->visualIndex(f.cds.FieldIndex("YSH")), 1);   // the operator drags 已审核 to the front
    // Reads the header back into the list. DJJE's Lk must become 140, and the Xh values must
    // follow the new visual order.
    f.cols.SetColSortandWidthFromDbGrd(&f.grid);
    const auto at = [&](const char* n) { return f.cols.ColInfos[f.cols.IndexOfDbZdm(QString::fromLatin1(n))]; };
    QCOMPARE(at("DJJE").Lk, 140);
    QCOMPARE(at("BZ").Lk, 123);   // hidden: keeps its width
    QVERIFY(at("YSH").Xh < at("DJBH").Xh);
    QVERIFY(at("DJBH").Xh < at("DJJE").Xh);
    // Reorders ColInfos itself by Xh, so YSH comes before DJBH in the list as well.
    f.cols.SetSortByXh();
    QStringList order;
    for (const auto& c : f.cols.ColInfos) order << c.DbZdm;
    QCOMPARE(order.indexOf("YSH") < order.indexOf("DJBH"), true);
}

void TstListGrid::lockedColumnsStayOnHorizontalScroll()
{
    Fixture f;
    // The three shown columns at 300 each are wider than the 500 px grid, which makes a horizontal
    // scroll range.
    for (auto& c : f.cols.ColInfos) c.Lk = 300;
    // One locked column means DJBH, the first visible one, so the frozen view's expected width is
    // its 300.
    f.cols.SetSuoDinLieSu(1);
    f.cols.FillDbgrdCol(&f.grid);
    QTableView* frozen = f.grid.FrozenView();
    QTRY_VERIFY(frozen->isVisible());
    const int djbh = f.cds.FieldIndex("DJBH");
    // The frozen view shows only the locked column, and DJJE stays hidden there.
    QVERIFY(!frozen->isColumnHidden(djbh));
    QVERIFY(frozen->isColumnHidden(f.cds.FieldIndex("DJJE")));
    const QRect before = frozen->geometry();
    QCOMPARE(before.width(), 300);
    QScrollBar* sb = f.grid.View()->horizontalScrollBar();
    // The scroll range is set only after layout, hence the retrying check.
    QTRY_VERIFY(sb->maximum() > 0);
    sb->setValue(sb->maximum());
    QCoreApplication::processEvents();
    // After scrolling to the far right, the frozen view has neither moved nor scrolled: DJBH is
    // still at x 0 in it.
    QCOMPARE(frozen->geometry(), before);
    QCOMPARE(frozen->visualRect(frozen->model()->index(0, djbh)).x(), 0);
    // the main view did scroll underneath
    QVERIFY(f.Header()->sectionViewportPosition(djbh) < 0);
}

void TstListGrid::footerSumsAreExact()
{
    Fixture f;
    // 0.1 + 0.1 + 99999999999.9999 = 100000000000.1999, which is shown with two decimals as
    // 100000000000.20.
    f.grid.SetFooterFields({"DJJE"});
    QCOMPARE(f.grid.FooterText("DJJE"), QStringLiteral("100000000000.20"));
    f.cds.Last();
    // Deletes XSD-3, the last record. The footer follows without another SetFooterFields call: 0.1
    // + 0.1 = 0.20.
    f.cds.Delete();
    QCOMPARE(f.grid.FooterText("DJJE"), QStringLiteral("0.20"));
}

void TstListGrid::exportRowsAsShown()
{
    Fixture f;
    // Only visible columns are taken, in visual order, so LSH and BZ are absent.
    const TSheetData s = f.grid.SheetData();
    QCOMPARE(s.Captions, (QStringList{"单据编号", "单据金额", "已审核"}));
    // Columns built without ws give -1, and DJJE gives its 2.
    QCOMPARE(s.Decimals, (QVector<int>{-1, 2, -1}));
    QCOMPARE(s.Rows.size(), 3);
    // The row value is the full TFixed rather than the two-decimal display text, so all four
    // decimals reach the export.
    QCOMPARE(s.Rows[2][1].value<TFixed>().ToSql(), QStringLiteral("99999999999.9999"));
}

QTEST_MAIN(TstListGrid)
#include "tst_listgrid.moc"
