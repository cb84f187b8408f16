// The paged list and the quick search: paging with its refusals, page size, the status line and
// its bold numbers, no records, and the WHERE clauses of quick searches by column type.
#include "DialogRecorder.h"
#include "TestAccountSet.h"

#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "report/Cols.h"
#include "report/DefaultColSets.h"
#include "grid/ListGrid.h"
#include "grid/PagedList.h"

#include <QLabel>
#include <QRegularExpression>
#include <QtTest>
#include <optional>

namespace {

// Each constant is the exact text of an info box that the tests expect. kFirst is refused moves
// back from page 1 and kLast is refused moves forward from the last page. kOnePage comes when
// GoToPage meets a single page or none. kPageRange is a GoToPage answer outside 1 to the page
// count or not a number. kPageSize is a page size answer that is not a whole number above 0.
const QString kFirst = QStringLiteral("当前已是第一页!");
const QString kLast = QStringLiteral("当前已是最后一页!");
const QString kOnePage = QStringLiteral("共计仅有一页!");
const QString kPageRange = QStringLiteral("输入的值应该为1到总页数之间!");
const QString kPageSize = QStringLiteral("输入的值应该为大于0的整数!");

// The texts shown in bold on the status line, in order.
QStringList BoldRuns(const QLabel* label)
{
    QStringList out;
    // The lazy `(.*?)` makes each `<b>…</b>` pair its own match. A greedy pattern would take
    // everything from the first `<b>` to the last `</b>` as one run. A label with no bold text
    // gives an empty list.
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("<b>(.*?)</b>")).globalMatch(label->text());
    while (it.hasNext()) out << it.next().captured(1);
    return out;
}

// Only the field name and the type are set, and everything else keeps its default. The search
// tests pass "F" here, so the expected WHERE texts read " where F …".
TColInfo_vo Col(const char* field, TSuJuLeiXin_vo type)
{
    TColInfo_vo c;
    c.DbZdm = QLatin1String(field);
    c.Sjlx = type;
    return c;
}

} // namespace

// QtTest runs the private slots in the order they are declared, and each name ending in _data
// feeds rows to the slot of the same name without it.
class TstPagedList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void paging_data();
    void paging();
    void noRecords();
    void statusLine();
    void pagesAfterChangeElsewhere_data();
    void pagesAfterChangeElsewhere();
    void searchCondition_data();
    void searchCondition();
    void operators_data();
    void operators();
    void namesInPinyinOrder_data();
    void namesInPinyinOrder();
    void lastPagesReadBackwards_data();
    void lastPagesReadBackwards();

private:
    // Opened once for the whole run, so the 45 products inserted in initTestCase are seen by
    // paging and noRecords. namesInPinyinOrder and lastPagesReadBackwards change their own tables
    // on top of it.
    std::unique_ptr<TTestAccountSet> fZt;
};

void TstPagedList::initTestCase()
{
    fZt = std::make_unique<TTestAccountSet>();
    // A failed check in initTestCase stops the run before any test slot, so no test works against
    // a half-filled account set.
    QVERIFY(fZt->IsValid());
    // P01 … P45; the product list sorts by name descending, so page 1 starts with P45
    for (int i = 1; i <= 45; ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into spzl(id, spmc) values ('%1', 'P%2')").arg(i).arg(i, 2, 10, QChar(u'0'))));
}

void TstPagedList::paging_data()
{
    // size is rows per page and page is the page loaded before the command. command names the slot
    // to call. answer is the text queued for an input dialog. message is the expected info box,
    // with empty meaning none at all. firstName is the product name in row 0 afterwards.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("command");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("firstName");

    // With no answer queued, the "cancelled" row expects page 2 to stay and no info box.
    const std::optional<QString> none;
    // 45 rows at 20 per page give 3 pages, and page 3 holds 45 − 40 = 5 rows. Names sort
    // descending, so pages start at P45, P25 (45 − 20) and P05.
    const QString p1 = QStringLiteral("共45条. 20条/页.共3页第1页.当前页：20条");
    const QString p2 = QStringLiteral("共45条. 20条/页.共3页第2页.当前页：20条");
    const QString p3 = QStringLiteral("共45条. 20条/页.共3页第3页.当前页：5条");
    QTest::newRow("上一页 on page 1") << 20 << 1 << "PriorPage" << none << kFirst << p1 << "P45";
    QTest::newRow("到首页 on page 1") << 20 << 1 << "FirstPage" << none << kFirst << p1 << "P45";
    QTest::newRow("下一页") << 20 << 1 << "NextPage" << none << "" << p2 << "P25";
    QTest::newRow("到尾页") << 20 << 1 << "LastPage" << none << "" << p3 << "P05";
    QTest::newRow("下一页 on the last") << 20 << 3 << "NextPage" << none << kLast << p3 << "P05";
    QTest::newRow("到尾页 on the last") << 20 << 3 << "LastPage" << none << kLast << p3 << "P05";
    QTest::newRow("上一页") << 20 << 3 << "PriorPage" << none << "" << p2 << "P25";
    QTest::newRow("到首页") << 20 << 3 << "FirstPage" << none << "" << p1 << "P45";
    // The answer " 3 " has spaces around it and is still accepted, so the page number is trimmed
    // before it is parsed.
    QTest::newRow("到指定页 3") << 20 << 1 << "GoToPage" << std::optional<QString>(" 3 ") << "" << p3 << "P05";
    // Page 4 is above the 3 pages, page 0 is below 1, and "二" is no number. Each is refused with
    // kPageRange, and the page stays where it was.
    QTest::newRow("到指定页 4") << 20 << 1 << "GoToPage" << std::optional<QString>("4") << kPageRange << p1 << "P45";
    QTest::newRow("到指定页 0") << 20 << 2 << "GoToPage" << std::optional<QString>("0") << kPageRange << p2 << "P25";
    QTest::newRow("到指定页 text") << 20 << 2 << "GoToPage" << std::optional<QString>("二") << kPageRange << p2 << "P25";
    QTest::newRow("到指定页 cancelled") << 20 << 2 << "GoToPage" << none << "" << p2 << "P25";
    // At 50 per page all 45 rows fit on one page, so GoToPage refuses with kOnePage. No answer is
    // queued for it.
    QTest::newRow("到指定页 one page") << 50 << 1 << "GoToPage" << none << kOnePage
                                    << "共45条. 50条/页.共1页第1页.当前页：45条" << "P45";
    // A new page size restarts at page 1. From page 3, size 7 gives ceil(45/7) = 7 pages, with 7
    // rows on the first.
    QTest::newRow("page size 7") << 20 << 3 << "ChangePageSize" << std::optional<QString>("7") << ""
                                 << "共45条. 7条/页.共7页第1页.当前页：7条" << "P45";
    // The answers 0, -5 and 2.5 are all refused with kPageSize, and size 20 and page 2 are kept.
    QTest::newRow("page size 0") << 20 << 2 << "ChangePageSize" << std::optional<QString>("0") << kPageSize << p2 << "P25";
    QTest::newRow("page size -5") << 20 << 2 << "ChangePageSize" << std::optional<QString>("-5") << kPageSize << p2 << "P25";
    QTest::newRow("page size 2.5") << 20 << 2 << "ChangePageSize" << std::optional<QString>("2.5") << kPageSize << p2
                                   << "P25";
}

void TstPagedList::paging()
{
    QFETCH(int, size);
    QFETCH(int, page);
    QFETCH(QString, command);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, message);
    QFETCH(QString, status);
    QFETCH(QString, firstName);

    TCols_vo cols;
    SangPinLbzdSet(cols);
    TPagedList list;
    list.Lbzd = &cols;
    cols.FillDbgrdCol(list.DbGrd1);
    list.SetQuery(QStringLiteral("spzl"));
    list.fRecordInAPage = size;
    list.fCurrentPage = page;
    // The page size and current page are written before this read, so the first fill already lands
    // on the row's starting page.
    QVERIFY(list.DbGrd1Fill());

    TDialogRecorder rec;
    // The answer is queued before the command runs, so the input dialog that the command opens
    // takes it.
    if (answer) rec.TextAnswers = {answer};
    // The data rows name the command as text, and this table turns the name into the member
    // pointer called on list.
    const QHash<QString, void (TPagedList::*)()> commands{
        {"PriorPage", &TPagedList::PriorPage}, {"NextPage", &TPagedList::NextPage},
        {"FirstPage", &TPagedList::FirstPage}, {"LastPage", &TPagedList::LastPage},
        {"GoToPage", &TPagedList::GoToPage},   {"ChangePageSize", &TPagedList::ChangePageSize},
    };
    (list.*commands.value(command))();
    // Only TiShiKuang dialogs are compared, so an input dialog that GoToPage or ChangePageSize
    // opens is not counted as a message.
    QStringList infos;
    for (const TRecordedDialog& d : rec.Shown)
        if (d.Routine == QLatin1String("TiShiKuang")) infos << d.Text;
    // An empty expected message means no info box was shown, not one shown with empty text.
    QCOMPARE(infos, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(list.StatusText(), status);
    // Reading row 0 proves that the right page was fetched, not only that the status text changed.
    QCOMPARE(list.Cds1->CellValue(0, list.Cds1->FieldIndex("SPMC")).toString(), firstName);
}

// No matching record: 0 pages, and the page commands that would move past it are refused.
void TstPagedList::noRecords()
{
    TCols_vo cols;
    SangPinLbzdSet(cols);
    TPagedList list;
    list.Lbzd = &cols;
    // The second argument adds a filter that matches no product.
    list.SetQuery(QStringLiteral("spzl"), QStringLiteral(" where spmc = 'nothing'"));
    list.fRecordInAPage = 20;
    QVERIFY(list.DbGrd1Fill());
    QVERIFY(list.Loaded());
    QVERIFY(list.Cds1->IsEmpty());
    // With 0 records there are 0 pages, yet the page number still reads 1.
    QCOMPARE(list.StatusText(), QStringLiteral("共0条. 20条/页.共0页第1页.当前页：0条"));
    // The bold runs, in order, are the total, the page size, the page count, the current page and
    // the rows on this page.
    QCOMPARE(BoldRuns(list.lblZt), (QStringList{"0", "20", "0", "1", "0"}));

    TDialogRecorder rec;
    list.NextPage();
    list.LastPage();
    list.PriorPage();
    list.GoToPage();
    // With 0 pages every move is refused, and fCurrentPage stays 1.
    QCOMPARE(rec.Texts(), (QStringList{kLast, kLast, kFirst, kOnePage}));
    QCOMPARE(list.fCurrentPage, 1);
}

// The five numbers of the status line are the bold runs, in their order.
void TstPagedList::statusLine()
{
    TCols_vo cols;
    SangPinLbzdSet(cols);
    TPagedList list;
    list.Lbzd = &cols;
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < 50; ++i) rows.append({QStringLiteral("p%1").arg(i)});
    // The count packet holds one JLS column with 150. ShowPage takes it with the page packet and
    // reads nothing from the database.
    const QString count = TClientDataSet::MakeXml({{"JLS", TFieldType::Integer}}, {{qint64(150)}});
    const QString page = TClientDataSet::MakeXml({{"SPMC", TFieldType::String, 50}}, rows);
    list.fRecordInAPage = 50;
    list.ShowPage(count, page);
    // 150 / 50 divides exactly, so there are 3 pages and no extra one.
    QCOMPARE(list.fPagesCount, 3);
    QCOMPARE(list.StatusText(), QStringLiteral("共150条. 50条/页.共3页第1页.当前页：50条"));
    QCOMPARE(BoldRuns(list.lblZt), (QStringList{"150", "50", "3", "1", "50"}));
    // Stripping the bold tags from the label must give StatusText, so the label and the plain text
    // never disagree.
    QCOMPARE(list.lblZt->text().remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>")), list.StatusText());
}

void TstPagedList::pagesAfterChangeElsewhere_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QStringList>("bold");   // status numbers after the change, page size 50
    // The expected pages are ceil((count + delta) / 50). 151 gives 4, 150 gives 3, 149 gives 3, 1
    // gives 1 and 0 gives 0. The last number stays 50 and the page stays 1 because the shown page
    // is not read again.
    QTest::newRow("added onto a new page") << 150 << 1 << QStringList{"151", "50", "4", "1", "50"};
    QTest::newRow("added to a page with room") << 149 << 1 << QStringList{"150", "50", "3", "1", "50"};
    QTest::newRow("deleted, last page gone") << 151 << -1 << QStringList{"150", "50", "3", "1", "50"};
    QTest::newRow("deleted, last page stays") << 150 << -1 << QStringList{"149", "50", "3", "1", "50"};
    QTest::newRow("first record added") << 0 << 1 << QStringList{"1", "50", "1", "1", "50"};
    QTest::newRow("last record deleted") << 1 << -1 << QStringList{"0", "50", "0", "1", "50"};
}

// Another window added or deleted a record: the total and the page count follow.
void TstPagedList::pagesAfterChangeElsewhere()
{
    QFETCH(int, count);
    QFETCH(int, delta);
    QFETCH(QStringList, bold);
    TCols_vo cols;
    SangPinLbzdSet(cols);
    TPagedList list;
    list.Lbzd = &cols;
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < 50; ++i) rows.append({QStringLiteral("p%1").arg(i)});
    list.fRecordInAPage = 50;
    list.ShowPage(TClientDataSet::MakeXml({{"JLS", TFieldType::Integer}}, {{qint64(count)}}),
                  TClientDataSet::MakeXml({{"SPMC", TFieldType::String, 50}}, rows));
    // The delta is applied to the count from ShowPage without a database read. The third bold
    // number is the page count that fPagesCount must match.
    list.RecordsAddedOrRemoved(delta);
    QCOMPARE(list.fPagesCount, bold.at(2).toInt());
    QCOMPARE(BoldRuns(list.lblZt), bold);
}

void TstPagedList::searchCondition_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("where");   // empty: refused with the error below
    QTest::addColumn<QString>("error");

    // The type constants are copied as ints because the "type" column is declared as int.
    const int wb = sjlxWb, xs = sjlxXs, zs = sjlxZs, lj = sjlxLj, rq = sjlxRq, rqsj = sjlxRqsj;
    // The single quote is doubled inside the literal, and the "包含" operator wraps the text in % on
    // both sides.
    QTest::newRow("包含 quote") << wb << "包含" << "O'Brien & Co" << " where F like '%O''Brien & Co%'" << "";
    QTest::newRow("不包含") << wb << "不包含" << "a" << " where F not like '%a%'" << "";
    // Text for "等于" keeps its surrounding spaces, unlike the number rows, which are trimmed.
    QTest::newRow("等于") << wb << "等于" << " a " << " where F = ' a '" << "";
    QTest::newRow("不等于") << wb << "不等于" << "a" << " where F <> 'a'" << "";
    // The boolean operators ignore the text and give 1 or 0.
    QTest::newRow("=真") << lj << "=真" << "" << " where F = 1" << "";
    QTest::newRow("=假") << lj << "=假" << "" << " where F = 0" << "";
    // A number is trimmed and written in its shortest form, so " 12.50 " becomes 12.5.
    QTest::newRow("decimal >") << xs << ">" << " 12.50 " << " where F > 12.5" << "";
    QTest::newRow("decimal negative <") << xs << "<" << "-3" << " where F < -3" << "";
    QTest::newRow("integer =") << zs << "=" << "7" << " where F = 7" << "";
    // Anything that is not a plain number is refused with this message and gives no WHERE. That
    // includes blank text and "1 or 1=1", and 2.5 for a whole-number column.
    QTest::newRow("not a number") << xs << ">" << "abc" << "" << "请输入正确的“数字”";
    QTest::newRow("empty number") << xs << "=" << "  " << "" << "请输入正确的“数字”";
    QTest::newRow("injected number") << xs << "=" << "1 or 1=1" << "" << "请输入正确的“数字”";
    QTest::newRow("integer with decimals") << zs << "=" << "2.5" << "" << "请输入正确的“数字”";
    // The date rows take their value from the date-time argument and not from the text. A date
    // column uses only its date part.
    QTest::newRow("date") << rq << "=" << "" << " where F = '2012-05-04'" << "";
    QTest::newRow("date-time") << rqsj << "<" << "" << " where F < '2012-05-04 13:07:09'" << "";
}

void TstPagedList::searchCondition()
{
    QFETCH(int, type);
    QFETCH(QString, op);
    QFETCH(QString, text);
    QFETCH(QString, where);
    QFETCH(QString, error);
    QString got, why;
    // The fixed date-time passed here is the one that the date and date-time rows expect in their
    // WHERE text.
    const bool ok = ChaZhaoTiaoJian(Col("F", TSuJuLeiXin_vo(type)), op, text, QDateTime(QDate(2012, 5, 4), QTime(13, 7, 9)),
                                    got, why);
    // ok must be true exactly when no error is expected, and why must match even when it is empty.
    // got is compared only on success.
    QCOMPARE(ok, error.isEmpty());
    QCOMPARE(why, error);
    if (ok) QCOMPARE(got, where);
}

void TstPagedList::operators_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<int>("preselect");
    QTest::newRow("text") << int(sjlxWb) << QStringList{"包含", "不包含", "等于", "不等于"} << 0;
    QTest::newRow("boolean") << int(sjlxLj) << QStringList{"=真", "=假"} << 0;
    for (const int t : {sjlxZs, sjlxXs, sjlxRq, sjlxRqsj})
        QTest::addRow("type %d", t) << t << QStringList{">", "<", "="} << 2;
}

void TstPagedList::operators()
{
    QFETCH(int, type);
    QFETCH(QStringList, ops);
    QFETCH(int, preselect);
    // Starting at -1 makes a call that never writes the preselection fail the compare.
    int pre = -1;
    QCOMPARE(ChaZhaoYunSuanFu(Col("F", TSuJuLeiXin_vo(type)), &pre), ops);
    QCOMPARE(pre, preselect);
}

void TstPagedList::namesInPinyinOrder_data()
{
    QTest::addColumn<int>("titleClicks");
    QTest::addColumn<QStringList>("names");
    // In pinyin the four names are a, li, wang and zhang, so descending order is zhang, wang, li,
    // a.
    QTest::newRow("default: name descending") << 0 << QStringList{"张三", "王五", "李四", "阿明"};
    QTest::newRow("title click: ascending") << 1 << QStringList{"阿明", "李四", "王五", "张三"};
    QTest::newRow("second click: descending") << 2 << QStringList{"张三", "王五", "李四", "阿明"};
}

// Partners' names sorted in the database by their pinyin, not by code point (阿 is U+963F, the
// highest of the four), with the ZH_CN collation.
void TstPagedList::namesInPinyinOrder()
{
    QFETCH(int, titleClicks);
    QFETCH(QStringList, names);
    // The table is emptied first, so only the four names inserted below are listed.
    QVERIFY(fZt->Exec(QStringLiteral("delete from wldwzl")));
    int id = 0;
    for (const QString& n : {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("阿明")})
        QVERIFY(fZt->Exec(QStringLiteral("insert into wldwzl(id, dwmc) values ('W%1', '%2')").arg(++id).arg(n)));

    TCols_vo cols;
    WangLaiDanWeiLbzdSet(cols);
    TPagedList list;
    list.Lbzd = &cols;
    cols.FillDbgrdCol(list.DbGrd1);
    list.SetQuery(QStringLiteral("wldwzl"));
    QVERIFY(list.DbGrd1Fill());
    // Each title click flips the direction of the DWMC sort: one click gives ascending, and two
    // are back to descending.
    for (int i = 0; i < titleClicks; ++i) list.SortByTitle(QStringLiteral("DWMC"));
    QStringList shown;
    for (int r = 0; r < list.Cds1->RecordCount(); ++r)
        shown << list.Cds1->CellValue(r, list.Cds1->FieldIndex("DWMC")).toString();
    QCOMPARE(shown, names);
}

void TstPagedList::lastPagesReadBackwards_data()
{
    // set names the column set that ApplyColSet loads. fields and values are parallel lists of
    // sort fields and directions, and where is an extra filter or empty.
    QTest::addColumn<QString>("set");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("where");
    const QString vouchers = QStringLiteral("XiaoSouDanZbzdSet");
    QTest::newRow("number desc") << vouchers << QStringList{"DJBH"} << QStringList{"desc"} << QString();
    QTest::newRow("date asc, ties") << vouchers << QStringList{"YWRQ"} << QStringList{"asc"} << QString();
    QTest::newRow("partner name, ties and none") << vouchers << QStringList{"WLDW"} << QStringList{"asc"} << QString();
    QTest::newRow("partner name desc") << vouchers << QStringList{"WLDW"} << QStringList{"desc"} << QString();
    QTest::newRow("money desc") << vouchers << QStringList{"DJJE"} << QStringList{"desc"} << QString();
    QTest::newRow("date asc, money desc") << vouchers << QStringList{"YWRQ", "DJJE"} << QStringList{"asc", "desc"} << QString();
    // products: names alike and none, ties broken by id; a category as the filter
    const QString products = QStringLiteral("SangPinLbzdSet");
    const QString category = QStringLiteral(" where lbbh = 'RF'");
    QTest::newRow("products: name desc") << products << QStringList{"SPMC"} << QStringList{"desc"} << QString();
    QTest::newRow("products: name asc") << products << QStringList{"SPMC"} << QStringList{"asc"} << QString();
    QTest::newRow("products: name desc, category") << products << QStringList{"SPMC"} << QStringList{"desc"} << category;
    QTest::newRow("products: code asc, category") << products << QStringList{"JM"} << QStringList{"asc"} << category;
    QTest::newRow("products: price desc, category") << products << QStringList{"JJ"} << QStringList{"desc"} << category;
}

// Pages past the middle are read from the end in the opposite order and turned round: every
// page of 4 shows the same rows in the same order as one page holding the whole list, also
// where the sort has ties (the key ends the order both ways) and empty names.
void TstPagedList::lastPagesReadBackwards()
{
    QFETCH(QString, set);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, values);
    QFETCH(QString, where);
    const bool vouchers = set == QStringLiteral("XiaoSouDanZbzdSet");
    const QStringList names{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("阿明"), QStringLiteral("王五")};
    // Voucher i gets partner R(i % 4), or none when i % 5 == 4. Its number is XS + (i·7) % 23, and
    // since 7 and 23 share no factor the 23 numbers are all different and out of serial order.
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into wldwzl(id, dwmc) values ('R%1', '%2')").arg(i).arg(names[i])));
    // 23 vouchers: 6 pages, the last one short; dates, partners and amounts repeat
    for (int i = 0; i < 23; ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into xsdzb(lsh, djbh, wldwid, jsrid, djje, ywrq, lrsj, lryid, djlx) values "
                                         "('R%1', 'XS%2', %3, '001', %4, '2012-04-%5', current_timestamp, '001', 4)")
                              .arg(i, 2, 10, QChar(u'0'))
                              .arg((i * 7) % 23, 3, 10, QChar(u'0'))
                              .arg(i % 5 == 4 ? QStringLiteral("null") : QStringLiteral("'R%1'").arg(i % 4))
                              .arg(i % 3 == 0 ? QStringLiteral("12.5") : QStringLiteral("7"))
                              .arg(1 + i % 4)));
    // 30 products, 23 of them in the category; names, codes and prices repeat, ids out of order
    QVERIFY(fZt->Exec(QStringLiteral("insert into spfl(lbbh, lbmc, cc) values ('RF', '饮料', 1)")));
    // The ids are (i·11) % 30 and are all different because 11 and 30 share no factor. Every fifth
    // name is null and the codes cycle through three values. Products 0 to 22 are in category RF,
    // which gives 23 in it and 7 outside.
    for (int i = 0; i < 30; ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into spzl(id, spmc, jm, jj, lbbh) values ('R%1', %2, %3, %4, %5)")
                              .arg((i * 11) % 30, 2, 10, QChar(u'0'))
                              .arg(i % 5 == 4 ? QStringLiteral("null") : QuotedStr(names[i % 4]))
                              .arg(QuotedStr(QStringList{"ZS", "LS", "AM"}.at(i % 3)))
                              .arg(i % 3 == 0 ? QStringLiteral("12.5") : QStringLiteral("7"))
                              .arg(i < 23 ? QStringLiteral("'RF'") : QStringLiteral("null"))));
    // The destructor runs on every way out of the function, including a failed check that returns
    // early. It removes the R-prefixed rows and the RF category, so each data row starts from the
    // same tables.
    struct TCleanUp {
        TTestAccountSet& zt;
        ~TCleanUp()
        {
            zt.Exec(QStringLiteral("delete from xsdzb where lsh starting with 'R'"));
            zt.Exec(QStringLiteral("delete from wldwzl where id starting with 'R'"));
            zt.Exec(QStringLiteral("delete from spzl where id starting with 'R'"));
            zt.Exec(QStringLiteral("delete from spfl where lbbh = 'RF'"));
        }
    } cleanUp{*fZt};

    TCols_vo cols;
    QVERIFY(ApplyColSet(set, cols));
    // Both the single-field and the list fields are set, so the column set holds the chosen order
    // whichever sort type is read.
    cols.SortType = fields.size() > 1 ? MuiltFieldSort : SingleFieldSort;
    cols.SortField = fields.first();
    cols.SortValue = values.first();
    cols.SortFields = fields;
    cols.SortValues = values;
    TPagedList list;
    list.Lbzd = &cols;
    // The key column is read back from each row to compare the orders exactly, even where sort
    // values tie.
    const char* key = vouchers ? "LSH" : "ID";
    if (vouchers) {
        list.UniqueKeys = {QStringLiteral("LSH"), QStringLiteral("DJBH")};
        list.SetQuery(QStringLiteral("xsdzbst"), where, QStringLiteral("xsdzb"), QStringLiteral("djlx = 4"));
    } else {
        // as the product window
        list.UniqueKeys = {QStringLiteral("ID")};
        list.CollatedFields = {QStringLiteral("SPMC")};
        list.SetQuery(QStringLiteral("spzl"), where);
    }
    const auto shown = [&] {
        QStringList out;
        for (int r = 0; r < list.Cds1->RecordCount(); ++r) out << list.Cds1->CellValue(r, list.Cds1->FieldIndex(key)).toString();
        return out;
    };
    // 1000 per page puts every row on one page, which gives the reference order.
    list.fRecordInAPage = 1000;
    QVERIFY(list.DbGrd1Fill());
    const QStringList all = shown();
    const int n = all.size();
    // The product count is taken from the database with the same filter. The vouchers are the 23
    // inserted above.
    QCOMPARE(n, vouchers ? 23 : fZt->Scalar(QStringLiteral("select count(*) from spzl") + where).toInt());
    QVERIFY(n >= 23);
    // This is ceil(n / 4): 23 rows give 6 pages.
    const int pages = (n + 3) / 4;

    list.fRecordInAPage = 4;
    for (int page = 1; page <= pages; ++page) {
        list.fCurrentPage = page;
        bool reversed = false;
        list.PageSql(n, &reversed);
        // For n = 23, page 3 has 8 rows before it and 11 after, so it is read forwards. Page 4 has
        // 12 before and 7 after, so it is read backwards.
        QCOMPARE(reversed, (page - 1) * 4 > n - qMin(page * 4, n));   // fewer rows after the page than before it
        QVERIFY(list.DbGrd1Fill());
        // Each page of 4 must be exactly its slice of the one-page order.
        QCOMPARE(shown(), all.mid((page - 1) * 4, 4));
    }
    // from the first page (count 0 before the first read) straight to the last
    list.fRecordCount = 0;
    list.fCurrentPage = 1;
    QVERIFY(list.DbGrd1Fill());
    list.LastPage();
    QCOMPARE(list.fCurrentPage, pages);
    QCOMPARE(shown(), all.mid((pages - 1) * 4));
    // a count changed since the last read: the page is read again from the right end
    QVERIFY(fZt->Exec(QStringLiteral("delete from %1 where %2 = %3")
                          .arg(vouchers ? QStringLiteral("xsdzb") : QStringLiteral("spzl"), QLatin1String(key), QuotedStr(all.first()))));
    list.fCurrentPage = pages - 1;
    QVERIFY(list.DbGrd1Fill());
    // The fill reads the count again and finds one row fewer.
    QCOMPARE(list.fRecordCount, n - 1);
    // For n = 23, page 5 of the remaining 22 rows holds rows 16 to 19 of the list without its
    // first entry.
    QCOMPARE(shown(), all.mid(1).mid((pages - 2) * 4, 4));
}

// QTEST_MAIN creates the application object and runs the slots of TstPagedList.
QTEST_MAIN(TstPagedList)
#include "tst_pagedlist.moc"
