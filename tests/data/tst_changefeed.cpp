// Changes of one program reach another program on the same server account set: a voucher or a
// product saved by a second process (this program started with --writer) reaches this program's
// dispatcher within a second; this program's own changes arrive once; when this program's
// notification attachment is killed on the server, it attaches again and the changes made
// meanwhile still arrive; a command committed late, after many of higher id, still arrives.
#include "ServerClient.h"
#include "TestAccountSet.h"
#include "TestFbServer.h"
#include "VoucherDesk.h"

#include "core/AppInfo.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/CommandReceiver.h"
#include "core/Helpers.h"
#include "core/SqlText.h"
#include "data/ChangeFeed.h"
#include "data/FbConnection.h"
#include "data/SuJuMuKuai.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <QtTest>
#include <cstdio>
#include <iostream>

namespace {

// Every notification handed to the windows, as (id, view, packet text).
class TRecorder : public ICommandReceiver {
public:
    struct TSeen {
        int Id;
        QString View;
        QString Packets;
    };
    QVector<TSeen> Seen;
    void ExecuteCmd(const TCommandInfo& cmd) override
    {
        QStringList packets;
        for (const QVariant& p : cmd.NeiRon.toList()) packets << p.toString();
        Seen.append({cmd.MessageID, cmd.Par1.toString(), packets.join(u'\n')});
    }
    int Count(const QString& lsh) const
    {
        int n = 0;
        for (const TSeen& s : Seen) n += s.Id == kCmdRecordAdded && s.Packets.contains(lsh) ? 1 : 0;
        return n;
    }
    int CountView(const QString& view) const
    {
        int n = 0;
        for (const TSeen& s : Seen) n += s.View == view ? 1 : 0;
        return n;
    }
};

// ---- the writer: args host port path password; one sales voucher per "save" line on stdin,
// its serial number printed, or a product per "product <id>" line (a plain write, as the product
// window saves it), "ok" printed; ends at end of input
int RunWriter(const QStringList& args)
{
    TServerClient client(TServerClient::SiteFromArgs(args, 2));
    if (!client.IsValid()) {
        std::printf("login failed: %s\n", qPrintable(client.Error()));
        return 3;
    }
    TVoucherDesk desk(client.Dm());
    QString message;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.rfind("product ", 0) == 0) {
            const QString id = QString::fromStdString(line.substr(8));
            TCommandInfo cmd;
            cmd.MessageID = kCmdRecordAdded;
            cmd.Par1 = QStringLiteral("spzlst");
            const TExcResult r = client.Dm().dmExcSql(
                {QStringLiteral("insert into spzl(id, spmc) values (%1, '新品')").arg(QuotedStr(id))},
                QStringList{QStringLiteral("select id, spmc from spzl where id = %1").arg(QuotedStr(id))}, message, cmd, 2);
            std::printf("%s\n", r.Kind == TExcResult::Done ? "ok" : qPrintable(QStringLiteral("failed ") + message));
            std::fflush(stdout);
            continue;
        }
        const QString lsh = desk.Save(4, QStringLiteral("C1"), {{QStringLiteral("P1"), TFixed::FromRaw(TFixed::kFactor), TFixed::FromRaw(TFixed::kFactor)}}, &message);
        std::printf("%s\n", qPrintable(lsh.isEmpty() ? QStringLiteral("failed ") + message : lsh));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

class TstChangeFeed : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void otherProgramsChangesArrive();
    void ownChangesArriveOnce();
    void lostAttachmentIsMadeAgain();
    void plainWriteArrives();
    void lateCommandArrives_data();
    void lateCommandArrives();
    void commandsOfEveryLengthArrive_data();
    void commandsOfEveryLengthArrive();

private:
    QString WriterSaves();
    QString WriterSays(const QByteArray& line);
    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<QProcess> fWriter;
    std::unique_ptr<TRecorder> fRecorder;
};

void TstChangeFeed::init()
{
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    fZt = std::make_unique<TTestAccountSet>(QStringLiteral("t1"), TTestAccountSet::TWhere::Server);
    QVERIFY(fZt->IsValid());
    QVERIFY(fZt->Dm().ChangeFeed());
    QTRY_VERIFY2(fZt->Dm().ChangeFeed()->Listening(), qPrintable(ReadLines(AppInfo.LogFile).join(u'\n')));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, kcs, qcs) values ('P1', '可乐', 10, 10)"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc) values ('C1', '甲商行')"));
    const TFbSite site = ZtDataSite();
    fWriter = std::make_unique<QProcess>();
    fWriter->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--writer")} + TServerClient::SiteArgs(site));
    QVERIFY(fWriter->waitForStarted());
    fRecorder = std::make_unique<TRecorder>();
}

void TstChangeFeed::cleanup()
{
    if (fWriter) {
        fWriter->closeWriteChannel();
        fWriter->waitForFinished(10000);
    }
    fWriter.reset();
    fRecorder.reset();
    fZt.reset();
}

QString TstChangeFeed::WriterSaves()
{
    return WriterSays("save\n");
}

QString TstChangeFeed::WriterSays(const QByteArray& line)
{
    fWriter->write(line);
    if (!fWriter->waitForReadyRead(20000)) return QString();
    while (!fWriter->canReadLine()) fWriter->waitForReadyRead(1000);
    return QString::fromUtf8(fWriter->readLine()).trimmed();
}

void TstChangeFeed::otherProgramsChangesArrive()
{
    for (int i = 0; i < 3; ++i) {
        const QString lsh = WriterSaves();
        QVERIFY2(!lsh.isEmpty() && !lsh.startsWith(QLatin1String("failed")), qPrintable(lsh));
        // the other program's list gets the row within a second of the save
        QTRY_COMPARE_WITH_TIMEOUT(fRecorder->Count(lsh), 1, 1000);
    }
    QCOMPARE(fRecorder->Seen.first().View, TVoucherDesk::ViewName(4));
}

void TstChangeFeed::ownChangesArriveOnce()
{
    TVoucherDesk desk(fZt->Dm());
    const int before = fZt->Scalar("select count(*) from tbml").toInt();
    const QString lsh = desk.Save(4, QStringLiteral("C1"), {{QStringLiteral("P1"), TFixed::FromRaw(TFixed::kFactor), TFixed::FromRaw(TFixed::kFactor)}});
    QVERIFY(!lsh.isEmpty());
    QTRY_COMPARE(fRecorder->Count(lsh), 1);
    // the news goes with the write's own commit: one entry for it, none for a write that failed
    QCOMPARE(fZt->Scalar("select count(*) from tbml").toInt(), before + 1);
    QString message;
    QVERIFY(desk.Save(4, QStringLiteral("C1"), {{QStringLiteral("NO-SUCH"), TFixed::FromRaw(TFixed::kFactor), TFixed::FromRaw(TFixed::kFactor)}},
                      &message)
                .isEmpty());
    QCOMPARE(fZt->Scalar("select count(*) from tbml").toInt(), before + 1);
    // a change of the writer afterwards proves the feed has read past this program's own
    const QString other = WriterSaves();
    QTRY_COMPARE_WITH_TIMEOUT(fRecorder->Count(other), 1, 1000);
    QCOMPARE(fRecorder->Count(lsh), 1);
}

void TstChangeFeed::lostAttachmentIsMadeAgain()
{
    TChangeFeed* feed = fZt->Dm().ChangeFeed();
    const qint64 attachment = feed->AttachmentId();
    QVERIFY(attachment > 0);
    // the server ends the notification attachment, as when the network drops
    QVERIFY(fZt->Exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(attachment)));
    const QString missed = WriterSaves();
    QVERIFY2(!missed.isEmpty() && !missed.startsWith(QLatin1String("failed")), qPrintable(missed));
    QTRY_VERIFY_WITH_TIMEOUT(feed->Listening() && feed->AttachmentId() != attachment, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(fRecorder->Count(missed), 1, 2000);
    const QString after = WriterSaves();
    QTRY_COMPARE_WITH_TIMEOUT(fRecorder->Count(after), 1, 1000);
}

void TstChangeFeed::plainWriteArrives()
{
    // a product saved in the other program (no voucher operation) reaches this program's list
    QCOMPARE(WriterSays("product NEW-1\n"), QStringLiteral("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(fRecorder->Count(QStringLiteral("NEW-1")), 1, 2000);
    QCOMPARE(fRecorder->Seen.last().View, QStringLiteral("spzlst"));
}

void TstChangeFeed::lateCommandArrives_data()
{
    QTest::addColumn<bool>("reattach");
    QTest::newRow("while listening") << false;
    QTest::newRow("after the attachment was made again") << true;
}

void TstChangeFeed::lateCommandArrives()
{
    QFETCH(bool, reattach);
    TChangeFeed* feed = fZt->Dm().ChangeFeed();
    const TFbSite site = ZtDataSite();
    TCommandList unused;
    TChangeFeed other(site, unused);   // another program's side: it only publishes
    TFbConnection late, quick;
    QVERIFY(late.Open(site));
    QVERIFY(quick.Open(site));
    const auto command = [](const char* view) {
        TCommandInfo cmd;
        cmd.MessageID = kCmdRecordChanged;
        cmd.Par1 = QString::fromLatin1(view);
        return cmd;
    };
    // a long posting draws its id first and commits last
    QVERIFY(late.StartTransaction());
    QVERIFY(other.Publish(late, command("late")));
    constexpr int kMany = 120;
    for (int i = 0; i < kMany; ++i) QVERIFY(other.Publish(quick, command("quick")));
    // the dispatcher hands out one command a tick: here all at once
    const auto seen = [&](const char* view) {
        DeliverNotifications();
        return fRecorder->CountView(QString::fromLatin1(view));
    };
    QTRY_COMPARE_WITH_TIMEOUT(seen("quick"), kMany, 5000);
    if (reattach) {
        const qint64 attachment = feed->AttachmentId();
        QVERIFY(fZt->Exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = %1").arg(attachment)));
        QTRY_VERIFY_WITH_TIMEOUT(feed->Listening() && feed->AttachmentId() != attachment, 5000);
    }
    QVERIFY(late.Commit());
    QTRY_COMPARE_WITH_TIMEOUT(seen("late"), 1, 3000);
    QCOMPARE(seen("quick"), kMany);
}

void TstChangeFeed::commandsOfEveryLengthArrive_data()
{
    QTest::addColumn<int>("chars");   // of the command's packet
    QTest::addColumn<bool>("inRow");  // kept in its row, not in the blob
    QTest::newRow("no packet") << 0 << true;
    QTest::newRow("short") << 100 << true;
    QTest::newRow("the row's most") << 3900 << true;
    QTest::newRow("a little more than a row holds") << 4100 << false;
    QTest::newRow("long") << 100000 << false;
}

// A short command keeps to its row and a longer one goes to the blob: each arrives whole.
void TstChangeFeed::commandsOfEveryLengthArrive()
{
    QFETCH(int, chars);
    QFETCH(bool, inRow);
    TCommandList unused;
    TChangeFeed other(ZtDataSite(), unused);   // another program's side: it only publishes
    TFbConnection con;
    QVERIFY(con.Open(ZtDataSite()));
    QString packet;
    for (int i = 0; i < chars; ++i) packet += QChar(i % 7 ? u'a' + i % 26 : u'货');
    TCommandInfo cmd;
    cmd.MessageID = kCmdRecordChanged;
    cmd.Par1 = QStringLiteral("len%1").arg(chars);
    cmd.NeiRon = chars ? QVariant(QStringList{packet}) : QVariant();
    QVERIFY(other.Publish(con, cmd));
    const auto row = fZt->Rows("select mt is not null, ml is not null from tbml order by id desc rows 1").value(0);
    QCOMPARE(row.value(0).toBool(), inRow);
    QCOMPARE(row.value(1).toBool(), !inRow);
    QTRY_COMPARE_WITH_TIMEOUT((DeliverNotifications(), fRecorder->CountView(cmd.Par1.toString())), 1, 3000);
    QCOMPARE(fRecorder->Seen.last().Packets, packet);
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--writer") == 0) {
        QCoreApplication app(argc, argv);
        return RunWriter(app.arguments());
    }
    QCoreApplication app(argc, argv);
    TstChangeFeed test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_changefeed.moc"
