// The lookup hints in memory: the index finds what the database's "like" finds, and it follows
// the rows that another window or another program on a server set adds, renames and deletes.
#include "TestAccountSet.h"
#include "TestFbServer.h"

#include "core/SqlText.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "data/ChangeFeed.h"
#include "data/HintIndex.h"
#include "data/HintIndexes.h"
#include "data/SuJuMuKuai.h"

#include <QtTest>

namespace {

// Takes the list by value and sorts the copy, so two searches that return ids in different orders
// compare equal.
QStringList Sorted(QStringList l)
{
    l.sort();
    return l;
}

// The products the database finds for `text`, as the hints ask it.
QStringList DatabaseFinds(TTestAccountSet& zt, const QString& text)
{
    // The text is wrapped in % and passed through QuotedStr, so the "quote" row with O'Neil
    // exercises the quoting as well as the matching.
    const QString p = QuotedStr(u'%' + text + u'%');
    QStringList ids;
    // Each of the four fields is matched on its own by like, so a text spanning two fields matches
    // nothing, and a null jm or tm never matches.
    for (const QVariantList& r :
         zt.Rows(QStringLiteral("select id from spzl where spmc like %1 or xhgg like %1 or jm like %1 or tm like %1").arg(p)))
        ids << r.value(0).toString();
    return Sorted(ids);
}

} // namespace

class TstHintIndex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsWhatTheDatabaseFinds_data();
    void findsWhatTheDatabaseFinds();
    void limitKeepsTheOrder();
    void renamesKeepItSmall();
    void barcodeComesFirst();
    void followsChanges_data();
    void followsChanges();
};

void TstHintIndex::findsWhatTheDatabaseFinds_data()
{
    QTest::addColumn<QString>("text");
    // Each row must give exactly the ids like gives. For example, "1234" finds p2 through tm
    // 6901234567892 and p4 through AB-1234. "HSBZ" finds only p6, whose jm is upper case, and
    // "hsbz" finds only p1.
    QTest::newRow("start of a name") << "红色";
    QTest::newRow("middle of a name") << "色杯";
    QTest::newRow("one character") << "杯";
    QTest::newRow("model") << "500ml";
    QTest::newRow("initials") << "hsbz";
    QTest::newRow("upper case is another text") << "HSBZ";
    QTest::newRow("latin in a name") << "Cola";
    QTest::newRow("quote") << "O'Neil";
    QTest::newRow("no match") << "咖啡";
    // 红色杯子 followed by 大号 would contain 杯子大 only if spmc and xhgg were joined, and like never
    // joins them.
    QTest::newRow("not across two fields") << "杯子大";
    QTest::newRow("whole short code") << "kl";
    // No field ends "Cola " with the space, so the index must not trim the text to find p3.
    QTest::newRow("trailing space") << "Cola ";
    QTest::newRow("whole barcode") << "6901234567892";
    QTest::newRow("part of a barcode") << "1234";
}

void TstHintIndex::findsWhatTheDatabaseFinds()
{
    QFETCH(QString, text);
    TTestAccountSet zt;
    QVERIFY(zt.IsValid());
    const char* rows[] = {
        "('p1', '红色杯子', '大号', 'hsbz', null)", "('p2', '蓝色杯子', '小号', 'lsbz', '6901234567892')",
        "('p3', '可乐 Cola', '500ml', 'kl', '')", "('p4', 'O''Neil 饼干', '', 'onbg', 'AB-1234')",
        "('p5', '红茶', '500ml 罐', null, null)", "('p6', 'cola 零度', '', 'HSBZ', null)",
    };
    for (const char* r : rows)
        QVERIFY(zt.Exec(QStringLiteral("insert into spzl(id, spmc, xhgg, jm, tm) values ") + QString::fromUtf8(r)));
    // The hints are built from the inserted rows. WaitReady must succeed before Search, with 5000
    // as its limit.
    THintIndexes* hints = zt.Dm().Hints();
    QVERIFY(hints->WaitReady(5000));
    QStringList ids;
    // The limit of 100 exceeds the six rows, so no match is cut off and the sets can be compared
    // in full.
    QVERIFY(hints->Search(QStringLiteral("spzl"), text, 100, ids));
    QCOMPARE(Sorted(ids), DatabaseFinds(zt, text));
}

void TstHintIndex::limitKeepsTheOrder()
{
    THintIndex index;
    // Rows p0 to p49 are named 商品0 to 商品49 and kept in the order they were put.
    for (int i = 0; i < 50; ++i) index.Put(QStringLiteral("p%1").arg(i), {QStringLiteral("商品%1").arg(i), QString()});
    // A row put again moves to the end of the order, and its old text no longer matches.
    index.Put(QStringLiteral("p3"), {QStringLiteral("改名3"), QString()});   // a changed row goes last
    index.Remove(QStringLiteral("p4"));
    QCOMPARE(index.Search(u"商品", 3), (QStringList{"p0", "p1", "p2"}));
    // p3 no longer contains 商品 and p4 is removed, so the fifth hit after p0, p1 and p2 is p6.
    QCOMPARE(index.Search(u"商品", 5), (QStringList{"p0", "p1", "p2", "p5", "p6"}));
    QCOMPARE(index.Search(u"3", 100).last(), QStringLiteral("p3"));
    // Matches 商品30 to 商品39. 商品3 itself is gone with p3's rename.
    QCOMPARE(index.Search(u"商品3", 100).size(), 10);   // 商品30…39, no longer 商品3
    QVERIFY(index.Search(u"商品4", 100).startsWith(QStringLiteral("p40")));   // p4 is gone
    QCOMPARE(index.Count(), 49);
}

void TstHintIndex::renamesKeepItSmall()
{
    THintIndex index;
    constexpr int kRows = 2000;
    // Rows 0 to 1999 are stored with a single field each, giving the baseline memory use.
    for (int i = 0; i < kRows; ++i) index.Put(QString::number(i), {QStringLiteral("名称%1").arg(i)});
    const qsizetype before = index.MemoryBytes();
    // Ten rounds rename every row, leaving ten times the old text dead. A factor of three allows
    // for compaction reclaiming it.
    for (int round = 0; round < 10; ++round)
        for (int i = 0; i < kRows; ++i) index.Put(QString::number(i), {QStringLiteral("第%1次%2").arg(round).arg(i)});
    QCOMPARE(index.Count(), kRows);
    QVERIFY2(index.MemoryBytes() < before * 3, qPrintable(QString::number(index.MemoryBytes())));
    // Only round 9's names survive, so neither round 8's 第8次 nor the original 名称 can be found.
    QCOMPARE(index.Search(u"第9次1999", 10), QStringList{"1999"});
    QVERIFY(index.Search(u"第8次", 10).isEmpty());
    QVERIFY(index.Search(u"名称", 10).isEmpty());
}

// A text equal to a row's key (a barcode) finds that row first, also where other rows contain it;
// the key follows changes and removals, and survives the index being compacted.
void TstHintIndex::barcodeComesFirst()
{
    THintIndex index;
    // Field 1, the second value of each Put, becomes the key that FindKey looks up exactly.
    index.SetKeyField(1);
    index.Put(QStringLiteral("a"), {QStringLiteral("盒装 96385074"), QString()});
    index.Put(QStringLiteral("b"), {QStringLiteral("饼干"), QStringLiteral("96385074")});
    index.Put(QStringLiteral("c"), {QStringLiteral("糖"), QStringLiteral("963850749")});
    // b's key equals the text and comes first. a (text in field 0) and c (key 963850749, which
    // contains the text) follow in the order they were put.
    QCOMPARE(index.Search(u"96385074", 10), (QStringList{"b", "a", "c"}));
    QCOMPARE(index.Search(u"96385074", 1), QStringList{"b"});
    QCOMPARE(index.FindKey(QStringLiteral("96385074")), QStringLiteral("b"));
    QVERIFY(index.FindKey(QStringLiteral("9638507")).isEmpty());   // a part is no key
    QVERIFY(index.FindKey(QStringLiteral("盒装 96385074")).isEmpty());   // nor another field
    // Changing b's key drops the old key from the lookup, and the old text is no longer in any
    // field of b.
    index.Put(QStringLiteral("b"), {QStringLiteral("饼干"), QStringLiteral("12345670")});
    QVERIFY(index.FindKey(QStringLiteral("96385074")).isEmpty());
    QCOMPARE(index.Search(u"96385074", 10), (QStringList{"a", "c"}));
    // Four hundred renames of a leave enough dead text to compact the index. The key lookups below
    // must still hold after that.
    for (int round = 0; round < 400; ++round)   // enough dead text to compact
        index.Put(QStringLiteral("a"), {QStringLiteral("盒装第%1次 96385074").arg(round), QString()});
    QCOMPARE(index.FindKey(QStringLiteral("12345670")), QStringLiteral("b"));
    // Removing the row also removes its key. c's key, a longer string, is untouched.
    index.Remove(QStringLiteral("b"));
    QVERIFY(index.FindKey(QStringLiteral("12345670")).isEmpty());
    QCOMPARE(index.FindKey(QStringLiteral("963850749")), QStringLiteral("c"));
}

void TstHintIndex::followsChanges_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("another window") << false;
    QTest::newRow("another program on a server set") << true;
}

void TstHintIndex::followsChanges()
{
    QFETCH(bool, server);
    // The server row needs a running server set and is skipped with its reason when none is
    // available.
    if (server && !TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    TTestAccountSet zt(QStringLiteral("t1"), server ? TTestAccountSet::TWhere::Server : TTestAccountSet::TWhere::AsEnvironmentSays);
    QVERIFY(zt.IsValid());
    QVERIFY(zt.Exec("insert into spzl(id, spmc, jm) values ('p1', '红色杯子', 'hsbz')"));
    QVERIFY(zt.Exec("insert into wldwzl(id, dwmc, jm) values ('w1', '东方商行', 'dfsh')"));
    THintIndexes* hints = zt.Dm().Hints();
    QVERIFY(hints->WaitReady(5000));
    // On a server, the account set's change feed must be listening before the other program
    // writes, or its notices could be missed.
    if (server) QTRY_VERIFY(zt.Dm().ChangeFeed() && zt.Dm().ChangeFeed()->Listening());

    const TFbSite site = ZtDataSite();
    TCommandList unused;
    // This feed and connection play the other program: it writes in its own transaction, publishes
    // cmd through the feed, then commits.
    TChangeFeed other(site, unused);   // the other program's side: it writes and tells
    TFbConnection otherDb;
    if (server) QVERIFY(otherDb.Open(site));
    // Each change carries its message kind, table and id in cmd. Without a server it goes through
    // the account set's own dmExcSql, just as another window would.
    const auto write = [&](qint32 message, const QString& table, const QString& id, const QString& sql) {
        TCommandInfo cmd;
        cmd.MessageID = message;
        cmd.Par1 = table;
        cmd.Par2 = id;
        if (!server) {
            QString error;
            return bool(zt.Dm().dmExcSql({sql}, 0, error, cmd, 2));
        }
        return otherDb.StartTransaction() && otherDb.Exec(sql) && other.Publish(otherDb, cmd) && otherDb.Commit();
    };
    // Delivers pending notifications before every search, so that the retries below see the index
    // updated.
    const auto finds = [&](const char* table, const char* text) {
        DeliverNotifications();
        QStringList ids;
        hints->Search(QString::fromLatin1(table), QString::fromUtf8(text), 10, ids);
        return ids;
    };

    QVERIFY(write(kCmdRecordAdded, "spzl", "p2", "insert into spzl(id, spmc, jm) values ('p2', '蓝色杯子', 'lsbz')"));
    // Notices arrive asynchronously, so each expectation is retried for up to 1000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(finds("spzl", "杯子"), (QStringList{"p1", "p2"}), 1000);
    // p1 becomes 绿茶 with jm lc. It must leave the 杯子 hits and be found by its new jm.
    QVERIFY(write(kCmdRecordChanged, "spzl", "p1", "update spzl set spmc = '绿茶', jm = 'lc' where id = 'p1'"));
    QTRY_COMPARE_WITH_TIMEOUT(finds("spzl", "杯子"), QStringList{"p2"}, 1000);
    QCOMPARE(finds("spzl", "lc"), QStringList{"p1"});
    const auto byBarcode = [&](const char* code) {
        DeliverNotifications();
        QString id;
        hints->FindKey(QStringLiteral("spzl"), QString::fromLatin1(code), id);
        return id;
    };
    // Setting tm makes p2 findable by key, and setting it back to null must remove the key again.
    QVERIFY(write(kCmdRecordChanged, "spzl", "p2", "update spzl set tm = '96385074' where id = 'p2'"));
    QTRY_COMPARE_WITH_TIMEOUT(byBarcode("96385074"), QStringLiteral("p2"), 1000);
    QVERIFY(write(kCmdRecordChanged, "spzl", "p2", "update spzl set tm = null where id = 'p2'"));
    QTRY_VERIFY_WITH_TIMEOUT(byBarcode("96385074").isEmpty(), 1000);
    // A delete and an add in the second table check that every table follows its own rows.
    QVERIFY(write(kCmdRecordDeleted, "wldwzl", "w1", "delete from wldwzl where id = 'w1'"));
    QTRY_VERIFY_WITH_TIMEOUT(finds("wldwzl", "东方").isEmpty(), 1000);
    QVERIFY(write(kCmdRecordAdded, "wldwzl", "w2", "insert into wldwzl(id, dwmc, jm) values ('w2', '西方商行', 'xfsh')"));
    QTRY_COMPARE_WITH_TIMEOUT(finds("wldwzl", "商行"), QStringList{"w2"}, 1000);
}

QTEST_MAIN(TstHintIndex)
#include "tst_hintindex.moc"
