// Operator rights and the notification queue.
#include "core/AppError.h"
#include "core/Operator.h"
#include "core/CommandList.h"

#include <QtTest>

class TstVoClasses : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rightNames();
    void getQuanXian_data();
    void getQuanXian();
    void userOle();
    void commandQueue();
    void commandOle();
};

void TstVoClasses::rightNames()
{
    // The names are indexed from 1 to kQuanXianCount, so the list has kQuanXianCount + 1 entries.
    // The loop below requires each of those indexes to hold a name, and index 0 is not checked.
    const QStringList& n = QuanXianMin();
    QCOMPARE(n.size(), kQuanXianCount + 1);
    const QList<QPair<int, QString>> cases = {
        {1, "起"}, {2, "无需"}, {3, "系统设置"}, {9, "清除所有数据"}, {10, "收入单添加"}, {15, "收入单打印"},
        {16, "销售出库单添加"}, {21, "销售出库单打印"}, {22, "销售退货单添加"}, {45, "采购退货单打印"},
        {46, "商品出库单添加"}, {52, "商品入库单添加"}, {69, "商品拆装单打印"}, {70, "收款单添加"},
        {81, "付款单打印"}, {82, "商品分类添加"}, {84, "商品添加"}, {99, "员工资料导出"},
        {100, "应收单据结算对账"}, {107, "商品出入库统计报表"}, {113, "商品采购情况统计"}, {114, "止"},
        {115, "查看成本与毛利"}};
    for (const auto& c : cases) QCOMPARE(n[c.first], c.second);
    for (int i = 1; i <= kQuanXianCount; ++i) QVERIFY2(!n[i].isEmpty(), qPrintable(QString::number(i)));
}

void TstVoClasses::getQuanXian_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("granted");
    // The all-granted string is 268 characters of '1', far past the last known right. Rows using
    // it show that a '1' at a position beyond right 115 still grants nothing.
    const QString all = QString(268, u'1');
    // Right 2 is granted whatever the string holds, even when it is empty or all zeros.
    QTest::newRow("right 2, empty string") << "" << 2 << true;
    QTest::newRow("right 2, all zero") << QString(114, u'0') << 2 << true;
    QTest::newRow("right 0") << all << 0 << false;
    QTest::newRow("right 116") << all << 116 << false;
    QTest::newRow("cost right, default operator") << all << 115 << true;
    // A 114-character string ends before character 115, so the cost right is refused. The same
    // right is granted once the string reaches that far.
    QTest::newRow("cost right, older string of 114") << QString(114, u'1') << 115 << false;
    QTest::newRow("right 200") << all << 200 << false;
    QTest::newRow("right 114 in long string") << all << 114 << true;
    // Rights are read 1-based: right n uses character n. So "1101" grants 4 (the last '1') but
    // refuses 3 (a '0'), and "111" is too short to hold right 4.
    QTest::newRow("string too short") << "111" << 4 << false;
    QTest::newRow("last character") << "1101" << 4 << true;
    QTest::newRow("zero character") << "1101" << 3 << false;
    QTest::newRow("right 1") << "1" << 1 << true;
}

void TstVoClasses::getQuanXian()
{
    QFETCH(QString, rights);
    QFETCH(int, n);
    QFETCH(bool, granted);
    TUser u;
    u.QuanXian = rights;
    QCOMPARE(u.GetQuanXian(n), granted);
}

void TstVoClasses::userOle()
{
    TUser a;
    a.ID = "001";
    a.Name = "系统管理员";
    a.Pass = "d41d8cd98f00b204e9800998ecf8427e";
    a.QuanXian = "1011";
    const QVariantList ole = a.ToOle();
    QCOMPARE(ole.size(), 4);
    TUser b;
    QVERIFY(b.FromOle(ole));
    QCOMPARE(b.ID, a.ID);
    QCOMPARE(b.Name, a.Name);
    QCOMPARE(b.Pass, a.Pass);
    QCOMPARE(b.QuanXian, a.QuanXian);
    // A list of three values is refused. b keeps the fields it got from the earlier successful
    // FromOle, as the Name check shows.
    QVERIFY(!b.FromOle(QVariantList{1, 2, 3}));
    QCOMPARE(b.Name, a.Name);
}

void TstVoClasses::commandQueue()
{
    TCommandList list;
    QCOMPARE(list.CmdCount(), 0);
    // An empty queue throws EAppError even for index 0.
    QVERIFY_THROWS_EXCEPTION(EAppError, list.ToOlle(0));
    list.AddCommand(1134, "xsdzbst", "20260101120000001", QVariant());
    TCommandInfo c;
    c.MessageID = 1135;
    c.Par1 = "xsdzbst";
    c.CtrlFormHandle = 77;
    list.AddCommand(c);
    QCOMPARE(list.CmdCount(), 2);
    // ToOlle(i) packs the i-th queued command, and CmdInfoFromOle unpacks it. Commands keep the
    // order they were added in, so the first AddCommand's 1134 sits at index 0.
    QCOMPARE(TCommandList::CmdInfoFromOle(list.ToOlle(0)).MessageID, 1134);
    QCOMPARE(TCommandList::CmdInfoFromOle(list.ToOlle(1)).CtrlFormHandle, 77);
    try {
        list.ToOlle(2);
        QFAIL("no error for an index past the end");
    } catch (const EAppError& e) {
        QCOMPARE(e.Message(), QStringLiteral("Inx Is Biger than Count"));
    }
    // A negative index throws, just as an index of CmdCount or more does.
    QVERIFY_THROWS_EXCEPTION(EAppError, list.ToOlle(-1));
    // DelFirstCommand takes from the front, so 1135 moves up to index 0.
    list.DelFirstCommand();
    QCOMPARE(list.CmdCount(), 1);
    QCOMPARE(TCommandList::CmdInfoFromOle(list.ToOlle(0)).MessageID, 1135);
    list.DelFirstCommand();
    list.DelFirstCommand();   // empty: nothing happens
    QCOMPARE(list.CmdCount(), 0);
}

void TstVoClasses::commandOle()
{
    TCommandInfo c;
    c.MessageID = 1140;
    c.Par1 = "张三";
    c.Par2 = "1101";
    c.NeiRon = QVariantList{"<xml/>", QVariant()};
    c.CtrlFormHandle = 1005;
    const TCommandInfo back = TCommandList::CmdInfoFromOle(TCommandList::CmdInfoToOle(c));
    QCOMPARE(back.MessageID, 1140);
    QCOMPARE(back.Par1.toString(), QStringLiteral("张三"));
    QCOMPARE(back.Par2.toString(), QStringLiteral("1101"));
    // NeiRon comes back as a list of two, with its null second entry kept.
    QCOMPARE(back.NeiRon.toList().size(), 2);
    QCOMPARE(back.CtrlFormHandle, 1005);
    // a form with the wrong number of values means nothing to do
    QCOMPARE(TCommandList::CmdInfoFromOle(QVariantList{1134, 1, 2, 3}).MessageID, -1);
    // A plain value that is not a list also unpacks to MessageID -1.
    QCOMPARE(TCommandList::CmdInfoFromOle(QVariant(5)).MessageID, -1);
}

QTEST_GUILESS_MAIN(TstVoClasses)
#include "tst_voclasses.moc"
