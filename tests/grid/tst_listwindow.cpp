// A list window put together from the grid parts: products of the account set in a grid built
// from their default column set and the window's column settings file; sorting by title clicks and
// through 排序设置; 置列显示; the layout dragged by the operator; the rows exported to .xls and .xlsx;
// everything written back to the file on closing and found again by the next window.
//
// ORAVEL_SCREENSHOTS=<folder> also saves pictures of the column settings dialog and the list.
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "SheetReader.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "core/IniFile.h"
#include "core/SafeCall.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "grid/ColInfoSet.h"
#include "report/Cols.h"
#include "report/DefaultColSets.h"
#include "grid/ListGrid.h"
#include "grid/MyStringGrid2.h"
#include "grid/PaiXuSeZhi.h"
#include "report/SheetData.h"
#include "report/XlsWriter.h"
#include "report/XlsxWriter.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

using namespace TestSheets;

namespace {

constexpr qint64 kErrTest = 1;

// The product list as a management window has it.
class TTestListWindow : public QWidget {
public:
    // Settings are layered: defaults first, then the file over them, then the grid. Fields the
    // file lacks keep their defaults, as the test expects for 成本价 and 库存金额.
    TTestListWindow(TDm1& dm, const QString& columnFile) : fDm(dm), fColumnFile(columnFile)
    {
        auto* lay = new QVBoxLayout(this);
        Cds1 = new TClientDataSet(this);
        DbGrd1 = new TListGrid(this);
        DbGrd1->setObjectName(QStringLiteral("DbGrd1"));
        lay->addWidget(DbGrd1);
        DbGrd1->SetDataSet(Cds1);
        resize(1400, 300);
        // A title click re-queries through OpenDb only when SetSort reports a change. The new
        // order comes from the SQL ORDER BY, not from sorting the loaded rows.
        QObject::connect(DbGrd1, &TListGrid::TitleBtnClick, this, [this](const QString& field) {
            SafeCall(kErrTest, [&] {
                if (Lbzd.SetSort(field)) OpenDb();
            });
        });

        // FillDbgrdCol runs before OpenDb, so FormatCds and MarkSort work on columns the grid
        // already has.
        SangPinLbzdSet(Lbzd);
        Lbzd.SetFromFile(fColumnFile);
        Lbzd.FillDbgrdCol(DbGrd1);
        OpenDb();
    }

    TClientDataSet* Cds1 = nullptr;
    TListGrid* DbGrd1 = nullptr;
    TCols_vo Lbzd;

    // Builds the select list plus " from spzl" plus an optional " order by" clause and fetches the
    // result as XML. If the fetch fails, it returns false before SetXmlData, so the old rows stay.
    bool OpenDb()
    {
        const QString order = Lbzd.OrderByText();
        QStringList data;
        if (!fDm.dmGetSj2({Lbzd.GetSql() + QStringLiteral(" from spzl") +
                           (order.isEmpty() ? QString() : QStringLiteral(" order by ") + order)},
                          data, 2))
            return false;
        // value(0) yields an empty string if dmGetSj2 returned no entries.
        Cds1->SetXmlData(data.value(0));
        Lbzd.FormatCds(*Cds1);
        MarkSort();
        return true;
    }

    // SingleFieldSort marks one title from SortField and SortValue. Any other type marks several
    // from the parallel SortFields and SortValues lists.
    void MarkSort()
    {
        if (Lbzd.SortType == SingleFieldSort)
            DbGrd1->MarkSort({Lbzd.SortField}, {Lbzd.SortValue});
        else
            DbGrd1->MarkSort(Lbzd.SortFields, Lbzd.SortValues);
    }

    // 排序设置
    void PaiXuSeZhi()
    {
        // The dialog edits Lbzd in place through the pointer. Only when HadSave is set is there a
        // re-query with the new order.
        TFrmPaiXuSeZhi d;
        d.Lbzd = &Lbzd;
        d.ShowModal(this);
        if (d.HadSave) OpenDb();
    }

    // 置列显示
    void ZhiLieXianShi()
    {
        // Reads the current on-screen layout into Lbzd before the dialog, so drags made by the
        // operator are not undone when FillDbgrdCol rebuilds the grid.
        Lbzd.SetColSortandWidthFromDbGrd(DbGrd1);
        TFrmColInfoSet d;
        d.Lbzd = &Lbzd;
        d.ShowType = Xs;
        d.ShowModal(this);
        if (!d.HasSave) return;
        // Without a save, the grid is left untouched. After a save, the columns are rebuilt and
        // the sort marks are drawn again on the new titles.
        Lbzd.FillDbgrdCol(DbGrd1);
        MarkSort();
    }

    // 导出Excel
    bool DaoChuExcel(const QString& path, QString& error) const
    {
        const TSheetData s = DbGrd1->SheetData();
        // A path ending in .xlsx goes to WriteXlsx. Any other name goes to WriteXls.
        return path.endsWith(QStringLiteral(".xlsx")) ? WriteXlsx(path, s, error) : WriteXls(path, s, error);
    }

    QStringList Captions() const { return DbGrd1->SheetData().Captions; }

    QStringList Column(const QString& field) const
    {
        QStringList out;
        // Reads the dataset in record order, which follows the query's ORDER BY and not the grid's
        // visual order.
        for (int r = 0; r < Cds1->RecordCount(); ++r) out << Cds1->CellValue(r, Cds1->FieldIndex(field)).toString();
        return out;
    }

    int Width(const QString& field) const
    {
        return DbGrd1->View()->horizontalHeader()->sectionSize(Cds1->FieldIndex(field));
    }

    void ClickTitle(const QString& field)
    {
        QHeaderView* h = DbGrd1->View()->horizontalHeader();
        const int x = h->sectionViewportPosition(Cds1->FieldIndex(field)) + 5;
        // The title must be inside the header viewport; a click outside it would land on the wrong
        // section or on nothing.
        QVERIFY2(x > 0 && x < h->viewport()->width(), qPrintable(field));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    }

protected:
    // Captures the final layout and sort state and writes them to the column file. The test later
    // reads that file and opens a second window from it.
    void closeEvent(QCloseEvent* e) override
    {
        SafeCall(kErrTest, [this] {
            Lbzd.SetColSortandWidthFromDbGrd(DbGrd1);
            Lbzd.SaveToFile(fColumnFile);
        });
        QWidget::closeEvent(e);
    }

private:
    TDm1& fDm;
    QString fColumnFile;
};

// Does nothing unless ORAVEL_SCREENSHOTS is set. A valid size resizes the widget before it is
// shown.
void Screenshot(QWidget& w, const char* name, QSize size = QSize())
{
    if (qEnvironmentVariableIsEmpty("ORAVEL_SCREENSHOTS")) return;
    if (size.isValid()) w.resize(size);
    w.show();
    QVERIFY(SaveScreenshot(w, name));
}

} // namespace

class TstListWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Clears the hook after the test, so a hook set for one dialog cannot drive a dialog opened by
    // a later test.
    void cleanup() { TFrmBase::ModalHook = nullptr; }
    void listWindowRoundTrip();
};

void TstListWindow::listWindowRoundTrip()
{
    TTestAccountSet zt;
    QVERIFY(zt.IsValid());
    // Records dialogs for the whole run. It is checked empty at the end, so none of the guarded
    // handlers may raise a dialog.
    TDialogRecorder rec;
    // Four products whose JJ values are pg 2.5, xj 1.2, li 1.8 and cz 3. Every order check below
    // traces back to these values.
    QVERIFY(zt.Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, bz, jm, kcs) values "
                    "('P1', '苹果', '红富士', '个', 2.5, 3.8, null, 'pg', 10)"));
    QVERIFY(zt.Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, bz, jm, kcs) values "
                    "('P2', '香蕉', '进口', '斤', 1.2, 2, '熟', 'xj', 5.5)"));
    QVERIFY(zt.Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, bz, jm, kcs) values "
                    "('P3', '梨', '', '个', 1.8, 2.6, null, 'li', 0)"));
    QVERIFY(zt.Exec("insert into spzl(id, spmc, xhgg, dw, jj, sj, bz, jm, kcs) values "
                    "('P4', '橙子', '脐橙', '斤', 3, 4.5, null, 'cz', 7)"));

    // the file left by an earlier session: a width over the limit, a hidden column, a column
    // hidden for good asked to show, a sort value in capitals and a sort list with junk in it
    const QString file = ZtInfo.Path + QStringLiteral("spglSname_db1.db");
    QStringList lines;
    const char* order[] = {"JM", "SPMC", "DW", "JJ", "SJ", "KCS", "XHGG", "BZ", "LBBH", "ID"};
    // One section per field, with xh equal to its place in the array, 0 to 9.
    for (int i = 0; i < 10; ++i) lines << QStringLiteral("[%1]").arg(order[i]) << QStringLiteral("xh=%1").arg(i);
    lines << "[TM]" << "xh=10" << "fXianShiFangShi=1";   // the barcode hidden, last
    lines << "[KCXX]" << "xh=11" << "fXianShiFangShi=1" << "[KCSX]" << "xh=12" << "fXianShiFangShi=1";   // limits hidden
    // SPMC's fLk of 600 must come back as 450. LBBH's request to show is not honoured: LBBH is
    // missing from the captions and is saved back as 3.
    lines << "[SPMC]" << "fLk=600" << "[BZ]" << "fXianShiFangShi=1" << "[LBBH]" << "fXianShiFangShi=0"
          << "[ColSortConfig]" << "LockedColCount=1" << "LastSortField=JJ" << "LastSortValue=ASC" << "LastSortType=0"
          << "SortFields=DW,nosuch,DW," << "SortValues=desc,asc,asc,";
    WriteLines(file, lines);

    // 成本价 and 库存金额 came after the file: they go last
    const QStringList visible{"助记码", "商品名称", "单位", "进价", "售价", "库存", "型号规格", "成本价",
                              "库存金额"};
    {
        TTestListWindow w(zt.Dm(), file);
        w.show();
        QCOMPARE(w.Captions(), visible);
        // Clamped from the 600 in the file.
        QCOMPARE(w.Width("SPMC"), 450);
        QCOMPARE(w.DbGrd1->FrozenCols(), 1);
        // Sorted by JJ ascending from the file: xj 1.2, li 1.8, pg 2.5, cz 3.
        QCOMPARE(w.Column("JM"), (QStringList{"xj", "li", "pg", "cz"}));
        // The capital ASC is kept as read. From SortFields, nosuch and the second DW are dropped,
        // and the first DW keeps its desc.
        QCOMPARE(w.Lbzd.SortValue, QStringLiteral("ASC"));
        QCOMPARE(w.Lbzd.SortFields, QStringList{"DW"});
        QCOMPARE(w.Lbzd.SortValues, QStringList{"desc"});

        // title clicks: the same column turns round, another one starts ascending
        w.ClickTitle("JJ");
        QCOMPARE(w.Lbzd.SortValue, QStringLiteral("desc"));
        QCOMPARE(w.Column("JM"), (QStringList{"cz", "pg", "li", "xj"}));
        // JM is a new field, so it starts ascending by code: cz, li, pg, xj.
        w.ClickTitle("JM");
        QCOMPARE(w.Column("JM"), (QStringList{"cz", "li", "pg", "xj"}));
        QCOMPARE(w.DbGrd1->View()->model()->headerData(w.Cds1->FieldIndex("JM"), Qt::Horizontal).toString(),
                 QStringLiteral("助记码 ▲"));

        // 排序设置: unit descending, then purchase price ascending
        TFrmBase::ModalHook = [&](TFrmBase& f) {
            auto& d = dynamic_cast<TFrmPaiXuSeZhi&>(f);
            d.rbDuoLie->click();
            d.lstLie->setCurrentItem(d.lstLie->findItems("进价", Qt::MatchExactly).value(0));
            d.btnAdd->click();
            d.StrGrd1->SetCells(1, 2, "升");
            d.btnSave->click();
        };
        w.PaiXuSeZhi();
        QCOMPARE(w.Lbzd.SortType, MuiltFieldSort);
        // DW descending puts xj and cz ahead of li and pg. Within each unit, JJ ascending orders
        // them: 1.2 before 3, and 1.8 before 2.5.
        QCOMPARE(w.Column("JM"), (QStringList{"xj", "cz", "li", "pg"}));
        // a column outside the sort list: nothing happens; one in it turns round
        w.ClickTitle("JM");
        QCOMPARE(w.Column("JM"), (QStringList{"xj", "cz", "li", "pg"}));
        // SortField is still recorded as JM, yet the multi-column order and the rows stay
        // unchanged.
        QCOMPARE(w.Lbzd.SortField, QStringLiteral("JM"));
        // JJ is in the sort list, so it flips to desc within each unit: cz 3 before xj 1.2, and pg
        // 2.5 before li 1.8.
        w.ClickTitle("JJ");
        QCOMPARE(w.Column("JM"), (QStringList{"cz", "xj", "pg", "li"}));

        // 置列显示: sale price before purchase price, the remark shown, two locked columns
        TFrmBase::ModalHook = [&](TFrmBase& f) {
            auto& d = dynamic_cast<TFrmColInfoSet&>(f);
            QCOMPARE(d.StrGrd1->Cells(1, 5), QStringLiteral("售价"));
            QCOMPARE(d.StrGrd1->Cells(1, 8), QStringLiteral("备注"));
            d.StrGrd1->FocusCell(1, 5);
            d.btnUp->click();
            d.StrGrd1->FocusCell(1, 8);
            d.btnFs->click();
            d.SpnSuoDinLieSu->setValue(2);
            Screenshot(d, "column-settings.png");
            d.btnSave->click();
        };
        w.ZhiLieXianShi();
        QCOMPARE(w.Captions(), (QStringList{"助记码", "商品名称", "单位", "售价", "进价", "库存", "型号规格",
                                            "备注", "成本价", "库存金额"}));
        QCOMPARE(w.DbGrd1->FrozenCols(), 2);
        // The rebuild keeps 450, because the clamp was also written into the list entry.
        QCOMPARE(w.Width("SPMC"), 450);

        // the operator widens the unit and drags the stock next to the code; a re-query keeps both
        QHeaderView* h = w.DbGrd1->View()->horizontalHeader();
        // DW is widened to 150, and KCS is moved onto SPMC's visual position, right after 助记码.
        h->resizeSection(w.Cds1->FieldIndex("DW"), 150);
        h->moveSection(h->visualIndex(w.Cds1->FieldIndex("KCS")), h->visualIndex(w.Cds1->FieldIndex("SPMC")));
        const QStringList dragged{"助记码", "库存", "商品名称", "单位", "售价", "进价", "型号规格", "备注",
                                  "成本价", "库存金额"};
        QCOMPARE(w.Captions(), dragged);
        // DW, in the sort list, flips from desc to asc: the 个 rows pg and li come first, then cz
        // and xj, each with JJ descending. OpenDb does not call FillDbgrdCol, so the dragged order
        // and the 150 width survive the re-query.
        w.ClickTitle("DW");
        QCOMPARE(w.Column("JM"), (QStringList{"pg", "li", "cz", "xj"}));
        QCOMPARE(w.Captions(), dragged);
        QCOMPARE(w.Width("DW"), 150);

        // 导出Excel: the rows as shown
        TGrid want{{}};
        // The first row of want is the dragged captions, and each data row follows that order.
        // 库存金额 is 库存 times 成本价: 10 × 2.5 = 25, 7 × 3 = 21, 5.5 × 1.2 = 6.6.
        for (const QString& c : dragged) want[0] << S(c);
        // a new product is valued at its 进价
        want << QStringList{S("pg"), N(10), S("苹果"), S("个"), N(3.8), N(2.5), S("红富士"), "", N(2.5),
                            N(25)}
             << QStringList{S("li"), N(0), S("梨"), S("个"), N(2.6), N(1.8), "", "", N(1.8), N(0)}
             << QStringList{S("cz"), N(7), S("橙子"), S("斤"), N(4.5), N(3), S("脐橙"), "", N(3), N(21)}
             << QStringList{S("xj"), N(5.5), S("香蕉"), S("斤"), N(2), N(1.2), S("进口"), S("熟"), N(1.2),
                            N(6.6)};
        QTemporaryDir out;
        // Both formats are written from the same SheetData and read back; each must match want
        // cell for cell. P1's null BZ becomes an empty cell.
        for (const QString name : {"商品列表.xls", "商品列表.xlsx"}) {
            const QString path = out.filePath(name);
            QString error, why;
            QVERIFY2(w.DaoChuExcel(path, error), qPrintable(error));
            TGrid got;
            if (name.endsWith(".xlsx")) {
                TXlsxSheet sheet;
                QVERIFY2(ReadXlsx(path, sheet, why), qPrintable(why));
                got = sheet.Cells;
            } else {
                QVERIFY2(ReadXls(path, got, why), qPrintable(why));
            }
            const QString diff = FirstDifference(got, want);
            QVERIFY2(diff.isEmpty(), qPrintable(name + ": " + diff));
        }
        Screenshot(w, "list-grid.png", QSize(1130, 190));
        // close() goes through closeEvent, which saves the layout before the window leaves scope.
        w.close();
    }

    // Checks what closeEvent wrote. The xh values follow the dragged order, SPMC keeps its clamped
    // 450, DW keeps 150, and BZ is now shown. The sort state is multi-column, with DW asc and JJ
    // desc, and JM is the last single field.
    const TIniFile ini(file);
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } written[] = {
        {"JM", "xh", "0"}, {"KCS", "xh", "1"}, {"SPMC", "xh", "2"}, {"SPMC", "fLk", "450"}, {"DW", "fLk", "150"},
        {"SJ", "xh", "4"}, {"BZ", "fXianShiFangShi", "0"}, {"LBBH", "fXianShiFangShi", "3"},
        {"ColSortConfig", "LockedColCount", "2"}, {"ColSortConfig", "LastSortType", "1"},
        {"ColSortConfig", "LastSortField", "JM"}, {"ColSortConfig", "LastSortValue", "asc"},
        {"ColSortConfig", "SortFields", "DW,JJ,"}, {"ColSortConfig", "SortValues", "asc,desc,"},
    };
    for (const auto& k : written)
        QVERIFY2(ini.ReadString(k.section, k.key, "?") == QString::fromUtf8(k.value),
                 qPrintable(QStringLiteral("[%1] %2=%3").arg(k.section, k.key, ini.ReadString(k.section, k.key, "?"))));

    // the next window finds everything as it was left
    TTestListWindow again(zt.Dm(), file);
    again.show();
    QCOMPARE(again.Captions(), (QStringList{"助记码", "库存", "商品名称", "单位", "售价", "进价", "型号规格",
                                            "备注", "成本价", "库存金额"}));
    QCOMPARE(again.Width("DW"), 150);
    QCOMPARE(again.DbGrd1->FrozenCols(), 2);
    QCOMPARE(again.Column("JM"), (QStringList{"pg", "li", "cz", "xj"}));
    // No dialog appeared during the whole run.
    QVERIFY(rec.Shown.isEmpty());
}

QTEST_MAIN(TstListWindow)
#include "tst_listwindow.moc"
