// The lookup hint frames: the query text, the rows found, the row limit, moving the current row,
// hiding, taking a row, the column file, placement below or above, coalesced searches and the
// failure message.
#include "DialogRecorder.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "data/ClientDataSet.h"
#include "data/HintIndexes.h"
#include "data/SuJuMuKuai.h"
#include "grid/ListGrid.h"
#include "vouchers/ShiShiTiShi.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

// Builds a product frame or a partner frame, ready to search, in the order every test relies on:
// settings name first, then ChuShiHua, then SetUi.
std::unique_ptr<TFraShiShiTiShiBase> MakeFrame(bool product, QWidget* parent = nullptr, const QString& name = QString())
{
    std::unique_ptr<TFraShiShiTiShiBase> f;
    if (product)
        f = std::make_unique<TFrmSangPinShiShiTiShi>(parent);
    else
        f = std::make_unique<TFrmWangLaiDanWeiShiShiTiShi>(parent);
    // Each kind gets its own default settings name. The name also keys the column file, as
    // columnFile shows with Path + name + "_db1.db".
    f->sName = name.isEmpty() ? (product ? QStringLiteral("TstSpSsTs") : QStringLiteral("TstDwSsTs")) : name;
    f->ChuShiHua();
    f->SetUi();
    return f;
}

// The names in the frame's rows, in grid order.
QStringList Names(TFraShiShiTiShiBase& f, const char* field)
{
    QStringList out;
    TClientDataSet* cds = f.Cds1;
    QAbstractItemModel* m = f.DbGrd1->View()->model();
    // Field values come from the data set's current record, so each row is visited by moving the
    // grid's current row. The saved row is restored afterwards, leaving the caller's position
    // unchanged.
    const int saved = f.DbGrd1->CurrentRow();
    for (int r = 0; r < m->rowCount(); ++r) {
        f.DbGrd1->SetCurrentRow(r);
        out << cds->FieldByName(QLatin1String(field)).AsString();
    }
    f.DbGrd1->SetCurrentRow(saved);
    return out;
}

// A window with the edit a frame serves, another edit and the frame.
struct TWindow {
    QWidget w;
    QLineEdit* owner = new QLineEdit(&w);
    QLineEdit* other = new QLineEdit(&w);
    // Declared after w, so it is destroyed first. Deleting the frame takes it out of w's children,
    // and w then does not delete it a second time.
    std::unique_ptr<TFraShiShiTiShiBase> frame;

    TWindow()
    {
        w.resize(800, 500);
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(owner);
        lay->addWidget(other);
        lay->addStretch(1);
        frame = MakeFrame(true, &w);
        frame->ownered(owner);
    }
    bool Show()
    {
        w.show();
        w.activateWindow();
        // Focus tests mean nothing unless the window is really active, so Show reports failure
        // instead of going on.
        if (!QTest::qWaitForWindowActive(&w)) return false;
        owner->setFocus();
        frame->FangZhi(owner, owner->width() * 2);
        frame->show();
        frame->raise();
        // "杯" loads two rows, 红色杯子 and 蓝色杯子.
        return frame->ShiShiTiShiNow(QStringLiteral("杯"));
    }
};

} // namespace

class TstShiShiTiShi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void sql_data();
    void sql();
    void search_data();
    void search();
    void searchThroughTheIndex_data() { search_data(); }
    void searchThroughTheIndex();
    void rowLimit();
    void nextPrior();
    void hiding_data();
    void hiding();
    void chooseRow();
    void columnFile();
    void placement_data();
    void placement();
    void placementBelowControl();
    void coalescing();
    void narrowing_data();
    void narrowing();
    void failure();

private:
    // One account set is shared by all test functions. It is created once in initTestCase.
    std::unique_ptr<TTestAccountSet> fZt;
};

void TstShiShiTiShi::initTestCase()
{
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    // Five products and three partners. p3's barcode 96385074 also appears inside p5's name, which
    // tests barcode ordering. p4's name holds a '%', and w3's name holds a quote, doubled here in
    // the SQL.
    const char* inserts[] = {
        "insert into spzl(id, spmc, xhgg, dw, jm) values ('p1', '红色杯子', '大号', '个', 'hsbz')",
        "insert into spzl(id, spmc, xhgg, dw, jm) values ('p2', '蓝色杯子', '小号', '个', 'lsbz')",
        "insert into spzl(id, spmc, xhgg, dw, jm) values ('p3', '红茶', '罐装', '罐', 'hc')",
        "insert into spzl(id, spmc, xhgg, dw, jm) values ('p4', '百分之50%折扣券', '', '张', 'bfz')",
        "insert into spzl(id, spmc, xhgg, dw, jm) values ('p5', '礼盒96385074', '', '盒', 'lh')",
        "update spzl set tm = '96385074' where id = 'p3'",
        "insert into wldwzl(id, dwmc, jm) values ('w1', '东方贸易有限公司', 'dfmy')",
        "insert into wldwzl(id, dwmc, jm) values ('w2', '西方商行', 'xfsh')",
        "insert into wldwzl(id, dwmc, jm) values ('w3', 'O''Neil 商店', 'on')",
    };
    for (const char* sql : inserts) QVERIFY2(fZt->Exec(QString::fromUtf8(sql)), sql);
}

void TstShiShiTiShi::cleanup()
{
    // Several tests change the global row limit, so it goes back to 10 after each one.
    XtszInfo.ShiShiTiShiHs = 10;
}

void TstShiShiTiShi::sql_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("tail");   // from " from " on
    // Products match on spmc, xhgg, jm and tm. The iif gives 0 to an exact barcode match, so that
    // row sorts first, and "rows 1 to N" takes N from ShiShiTiShiHs.
    QTest::newRow("product") << true << "abc" << 10
                             << " from spzl where spmc like '%abc%' or xhgg like '%abc%' or jm like '%abc%' or tm like '%abc%'  order by "
                                "iif(nullif(tm, '') = 'abc', 0, 1) rows 1 to 10";
    // A quote in the text is doubled inside the literal.
    QTest::newRow("quote") << false << "O'Neil" << 10
                           << " from wldwzl where dwmc like '%O''Neil%' or jm like '%O''Neil%'  rows 1 to 10";
    // '%' and '_' are not escaped, so they still act as wildcards in "like".
    QTest::newRow("wildcards stay") << false << "5%_x" << 3
                                    << " from wldwzl where dwmc like '%5%_x%' or jm like '%5%_x%'  rows 1 to 3";
}

void TstShiShiTiShi::sql()
{
    QFETCH(bool, product);
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(QString, tail);
    XtszInfo.ShiShiTiShiHs = rows;
    auto f = MakeFrame(product);
    const QString sql = f->ShiShiTiShiSql(text);
    // The query is the select part from Lbzd followed by the expected tail.
    QCOMPARE(sql, f->Lbzd.GetSql() + tail);
    if (product) QVERIFY(sql.startsWith(QStringLiteral("select SPMC,XHGG,")));
}

void TstShiShiTiShi::search_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    const QStringList none;
    QTest::newRow("part of a name") << true << "杯子" << QStringList{"红色杯子", "蓝色杯子"};
    QTest::newRow("first character") << true << "红" << QStringList{"红色杯子", "红茶"};
    QTest::newRow("model") << true << "小号" << QStringList{"蓝色杯子"};
    QTest::newRow("short code") << true << "hc" << QStringList{"红茶"};
    QTest::newRow("no match") << true << "咖啡" << none;
    QTest::newRow("percent is a wildcard") << true << "%"
                                           << QStringList{"红色杯子", "蓝色杯子", "红茶", "百分之50%折扣券", "礼盒96385074"};
    // 红茶 comes first because its tm equals the text exactly; 礼盒96385074 matches only through its
    // name.
    QTest::newRow("barcode: its product first") << true << "96385074" << QStringList{"红茶", "礼盒96385074"};
    QTest::newRow("part of a barcode") << true << "8507" << QStringList{"礼盒96385074", "红茶"};
    QTest::newRow("partner name") << false << "方" << QStringList{"东方贸易有限公司", "西方商行"};
    QTest::newRow("partner code") << false << "xfsh" << QStringList{"西方商行"};
    QTest::newRow("partner quote") << false << "O'N" << QStringList{"O'Neil 商店"};
}

void TstShiShiTiShi::search()
{
    QFETCH(bool, product);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    auto f = MakeFrame(product);
    QVERIFY(f->ShiShiTiShiNow(text));
    QStringList got = Names(*f, product ? "SPMC" : "DWMC");
    // Order is checked only for the exact barcode row. Every other row compares sorted lists.
    if (QTest::currentDataTag() == QByteArray("barcode: its product first")) QCOMPARE(got.value(0), names.first());
    got.sort();
    names.sort();
    QCOMPARE(got, names);
    QCOMPARE(f->DbGrd1->View()->model()->rowCount(), names.size());
    // After a search that finds rows, the first row is current.
    if (!names.isEmpty()) QCOMPARE(f->DbGrd1->CurrentRow(), 0);
}

// The same rows once the account set's hints are in memory: read by key, not through "like".
void TstShiShiTiShi::searchThroughTheIndex()
{
    QFETCH(bool, product);
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    // Waits up to 5000 ms for the hint indexes to load.
    QVERIFY(fZt->Dm().Hints()->WaitReady(5000));
    auto f = MakeFrame(product);
    // With the indexes loaded, the lookup falls back to "like" only when the text has a '%'.
    QCOMPARE(f->LookupSql(text).contains(QLatin1String(" like ")), text.contains(u'%'));
    QVERIFY(f->ShiShiTiShiNow(text));
    QStringList got = Names(*f, product ? "SPMC" : "DWMC");
    if (QTest::currentDataTag() == QByteArray("barcode: its product first")) QCOMPARE(got.value(0), names.first());
    got.sort();
    names.sort();
    QCOMPARE(got, names);
}

void TstShiShiTiShi::rowLimit()
{
    XtszInfo.ShiShiTiShiHs = 2;
    auto f = MakeFrame(true);
    QVERIFY(f->ShiShiTiShiNow(QStringLiteral("%")));
    // "%" matches all five products, but with a limit of 2 only two rows are read.
    QCOMPARE(f->Cds1->RecordCount(), 2);
}

void TstShiShiTiShi::nextPrior()
{
    auto f = MakeFrame(true);
    // Moving on an empty frame must be harmless.
    f->Next();   // nothing loaded yet
    f->prior();
    QVERIFY(f->ShiShiTiShiNow(QStringLiteral("杯")));
    QCOMPARE(f->Cds1->RecordCount(), 2);
    const QStringList names = Names(*f, "SPMC");
    // prior on the first row stays at 0. With two rows, Next twice from 0 stops at the last row,
    // 1.
    f->prior();
    QCOMPARE(f->DbGrd1->CurrentRow(), 0);
    f->Next();
    f->Next();
    QCOMPARE(f->DbGrd1->CurrentRow(), 1);
    // the window reads the current row from the data set
    QCOMPARE(f->Cds1->FieldByName(QStringLiteral("SPMC")).AsString(), names.at(1));
    f->prior();
    QCOMPARE(f->Cds1->FieldByName(QStringLiteral("SPMC")).AsString(), names.at(0));
}

void TstShiShiTiShi::hiding_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("visible");
    QTest::newRow("×") << "×" << false;
    QTest::newRow("Esc") << "Esc" << false;
    QTest::newRow("leave to another control") << "other" << false;
    QTest::newRow("leave to its edit") << "owner" << true;
    QTest::newRow("focus stays in its edit") << "stay" << true;
}

void TstShiShiTiShi::hiding()
{
    QFETCH(QString, how);
    QFETCH(bool, visible);
    TWindow t;
    QVERIFY(t.Show());
    TFraShiShiTiShiBase& f = *t.frame;
    QVERIFY(f.isVisible());
    if (how == QLatin1String("×")) {
        // The × button hides the frame directly.
        f.Btn1->click();
    } else if (how == QLatin1String("stay")) {
        t.owner->setFocus();
        // Focus in the owner edit does not count as the frame being focused.
        QVERIFY(!f.IsFocused());
        t.other->setFocus();   // leaving its edit is the window's business, not the frame's
        QVERIFY(f.isVisible());
    } else {
        // Focus is put on the grid so that the frame is the one that loses it next.
        f.DbGrd1->View()->setFocus();
        QVERIFY(f.IsFocused());
        if (how == QLatin1String("Esc")) {
            QTest::keyClick(f.DbGrd1->View(), Qt::Key_Escape);
            // Esc hides the frame and hands focus back to the edit it serves.
            QVERIFY(t.owner->hasFocus());
        } else {
            (how == QLatin1String("owner") ? t.owner : t.other)->setFocus();
        }
    }
    // When focus leaves the grid, the frame stays only if focus went back to its own edit.
    QCOMPARE(f.isVisible(), visible);
}

void TstShiShiTiShi::chooseRow()
{
    TWindow t;
    QVERIFY(t.Show());
    TFraShiShiTiShiBase& f = *t.frame;
    QSignalSpy chosen(&f, &TFraShiShiTiShiBase::Chosen);
    QTableView* view = f.DbGrd1->View();
    const QStringList names = Names(f, "SPMC");
    // logicalIndex(0) is the column shown first, whatever order a column file has set.
    const QModelIndex second = view->model()->index(1, view->horizontalHeader()->logicalIndex(0));
    const QPoint p = view->visualRect(second).center();
    // A single click only moves the current row. The double click then takes it and emits Chosen
    // once.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, p);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(f.Cds1->FieldByName(QStringLiteral("SPMC")).AsString(), names.at(1));
    // Return on the grid takes the current row again.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(chosen.count(), 2);
    // nothing to take from an empty list
    QVERIFY(f.ShiShiTiShiNow(QStringLiteral("咖啡")));
    // With no rows found, Return emits nothing.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(chosen.count(), 2);
}

void TstShiShiTiShi::columnFile()
{
    const QString name = QStringLiteral("TstFileSsTs");
    const QString file = ZtInfo.Path + name + QStringLiteral("_db1.db");
    // An old file is removed first, so the checks below see only what this frame writes.
    QFile::remove(file);
    {
        auto f = MakeFrame(true, nullptr, name);
        QVERIFY(f->ShiShiTiShiNow(QStringLiteral("杯")));
        QHeaderView* h = f->DbGrd1->View()->horizontalHeader();
        h->resizeSection(h->logicalIndex(0), 222);   // 商品名称
        h->moveSection(h->visualIndex(h->logicalIndex(0)), 2);
        // Resizing and moving a column writes nothing while the frame is alive.
        QVERIFY(!QFile::exists(file));
    }
    // The layout is written once the frame is destroyed at the end of the scope above.
    QVERIFY(QFile::exists(file));
    auto again = MakeFrame(true, nullptr, name);
    const QVector<TGridColumn> cols = again->DbGrd1->ColumnsInViewOrder();
    int at = -1;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].FieldName.compare(QLatin1String("SPMC"), Qt::CaseInsensitive) == 0) at = i;
    // The new frame reads the file back: SPMC at view position 2, 222 wide.
    QCOMPARE(at, 2);
    QCOMPARE(cols[at].Width, 222);
    // another settings name starts from the defaults
    auto other = MakeFrame(true, nullptr, QStringLiteral("TstOtherSsTs"));
    // By default SPMC is the first column.
    QCOMPARE(other->DbGrd1->ColumnsInViewOrder().first().FieldName.toUpper(), QStringLiteral("SPMC"));
}

void TstShiShiTiShi::placement_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<QRect>("expected");
    // a product row 20 high at y 300, frame 170 high, 500 wide
    QTest::newRow("below") << QRect(30, 300, 400, 20) << 600 << QRect(30, 320, 500, 170);
    // 320 + 170 = 490 fills the window exactly, so the frame still goes below.
    QTest::newRow("just fits below") << QRect(30, 300, 400, 20) << 490 << QRect(30, 320, 500, 170);
    // One pixel short, so the frame goes above: y = 300 − 170 = 130.
    QTest::newRow("above") << QRect(30, 300, 400, 20) << 489 << QRect(30, 130, 500, 170);
}

void TstShiShiTiShi::placement()
{
    QFETCH(QRect, anchor);
    QFETCH(int, windowHeight);
    QFETCH(QRect, expected);
    // WeiZhi computes the rectangle. FangZhi must land on the same rectangle using its parent's
    // height.
    QCOMPARE(TFraShiShiTiShiBase::WeiZhi(anchor, 500, 170, windowHeight), expected);
    QWidget w;
    w.resize(900, windowHeight);
    auto f = MakeFrame(true, &w);
    f->FangZhi(anchor, 500);
    QCOMPARE(f->geometry(), expected);
}

void TstShiShiTiShi::placementBelowControl()
{
    QWidget w;
    w.resize(900, 600);
    QWidget group(&w);
    group.setGeometry(10, 40, 600, 100);
    QLineEdit edit(&group);
    edit.setGeometry(80, 20, 150, 24);
    auto f = MakeFrame(false, &w);
    f->FangZhi(&edit, 300);
    // The edit's corner in w is (10 + 80, 40 + 20) = (90, 60). Below it, at y = 60 + 24 = 84, the
    // frame keeps the given width 300 and its height 170.
    QCOMPARE(f->geometry(), QRect(90, 84, 300, 170));
}

void TstShiShiTiShi::coalescing()
{
    auto f = MakeFrame(true);
    QStringList searched;
    // Searched reports each search actually run, with its text and whether it succeeded.
    connect(f.get(), &TFraShiShiTiShiBase::Searched, this, [&](const QString& text, bool ok) {
        QVERIFY(ok);
        searched << text;
        // keys typed while this search ran
        if (text == QStringLiteral("红色杯")) {
            f->ShiShiTiShi(QStringLiteral("红"));
            // Two keys arrive during a running search. Only the latest, "红茶", is searched
            // afterwards.
            f->ShiShiTiShi(QStringLiteral("红茶"));
        }
    });
    f->ShiShiTiShi(QStringLiteral("红"));
    f->ShiShiTiShi(QStringLiteral("红色"));
    f->ShiShiTiShi(QStringLiteral("红色杯"));
    QVERIFY(searched.isEmpty());   // the keys come first
    // The three quick keys collapse into one search for the last text. The two keys typed during
    // it collapse into one more.
    QTRY_COMPARE(searched, (QStringList{"红色杯", "红茶"}));
    QVERIFY(!f->IsPending());
    QCOMPARE(Names(*f, "SPMC"), QStringList{"红茶"});
    // The wait shows that no further search arrives late.
    QTest::qWait(20);
    QCOMPARE(searched.size(), 2);
    // hiding drops a search still waiting
    QWidget w;
    f->setParent(&w);
    w.show();
    f->show();
    f->ShiShiTiShi(QStringLiteral("杯"));
    f->hide();
    QTest::qWait(20);
    QCOMPARE(searched.size(), 2);
    // Nothing stays queued after hiding.
    QVERIFY(!f->IsPending());
    // The frame belongs to the unique_ptr. It is taken out of w before w is destroyed, so it is
    // not deleted twice.
    f->setParent(nullptr);
}

void TstShiShiTiShi::narrowing_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("hideBetween");
    QTest::addColumn<bool>("queried");
    QTest::addColumn<QStringList>("names");   // when looked up among the rows shown
    // The new text contains the earlier text, and fewer rows than the limit came back, so the
    // shown rows are filtered in memory.
    QTest::newRow("typing on") << "杯" << "杯子" << 10 << false << false << QStringList{"红色杯子", "蓝色杯子"};
    QTest::newRow("typed before") << "杯" << "红色杯" << 10 << false << false << QStringList{"红色杯子"};
    // "bz" matches through jm, hsbz and lsbz, though neither name contains it.
    QTest::newRow("other field") << "b" << "bz" << 10 << false << false << QStringList{"红色杯子", "蓝色杯子"};
    // Filtering in memory is case-sensitive, so "bZ" keeps nothing and runs no query.
    QTest::newRow("case counts") << "b" << "bZ" << 10 << false << false << QStringList{};
    // "红" does not contain "杯", so the database must be asked again.
    QTest::newRow("not an extension") << "杯" << "红" << 10 << false << true << QStringList{};
    QTest::newRow("wildcard typed") << "杯" << "杯_" << 10 << false << true << QStringList{};
    QTest::newRow("after a wildcard") << "%杯" << "%杯子" << 10 << false << true << QStringList{};
    // Two rows found with a limit of 2 may be cut short, so the shown rows cannot be trusted for
    // narrowing.
    QTest::newRow("limit reached") << "杯" << "杯子" << 2 << false << true << QStringList{};
    // Hiding forgets the earlier rows.
    QTest::newRow("hidden between") << "杯" << "杯子" << 10 << true << true << QStringList{};
}

void TstShiShiTiShi::narrowing()
{
    QFETCH(QString, first);
    QFETCH(QString, next);
    QFETCH(int, limit);
    QFETCH(bool, hideBetween);
    QFETCH(bool, queried);
    QFETCH(QStringList, names);
    XtszInfo.ShiShiTiShiHs = limit;
    QWidget w;
    auto f = MakeFrame(true, &w);
    w.show();
    f->show();
    QVERIFY(f->ShiShiTiShiNow(first));
    if (hideBetween) {
        f->hide();
        f->show();
    }
    // From here any real query fails and shows a message, so a false result and a recorded dialog
    // mark a query, and their absence marks in-memory narrowing.
    f->Stm = QStringLiteral("no_such_table");   // a query now fails
    TDialogRecorder rec;
    QCOMPARE(f->ShiShiTiShiNow(next), !queried);
    QCOMPARE(rec.Shown.isEmpty(), !queried);
    if (queried) return;
    QStringList got = Names(*f, "SPMC");
    got.sort();
    QCOMPARE(got, names);
    // the same as the database says
    auto fresh = MakeFrame(true);
    QVERIFY(fresh->ShiShiTiShiNow(next));
    QStringList db = Names(*fresh, "SPMC");
    db.sort();
    QCOMPARE(got, db);
}

void TstShiShiTiShi::failure()
{
    auto f = MakeFrame(true);
    QVERIFY(f->ShiShiTiShiNow(QStringLiteral("杯")));
    f->Stm = QStringLiteral("no_such_table");
    TDialogRecorder rec;
    QVERIFY(!f->ShiShiTiShiNow(QStringLiteral("红")));
    QCOMPARE(rec.LastText(), QStringLiteral("实时提示失败！"));
    // The failure message comes from TiShiKuang.
    QCOMPARE(rec.Shown.last().Routine, QStringLiteral("TiShiKuang"));
    // A failed search leaves the earlier rows in place.
    QCOMPARE(f->Cds1->RecordCount(), 2);   // the previous rows stay
}

QTEST_MAIN(TstShiShiTiShi)
#include "tst_shishitishi.moc"
