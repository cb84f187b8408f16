// Account sets on a Firebird server: the account-set list of an older program is upgraded (its
// server passwords moved to the secret store), a server set is created (or joined from a second
// computer's list) and entered, a failed creation leaves nothing behind, backups move between a
// server and a local file without losing rows (the file on the server's disk or on this computer),
// and a restore onto a server never loses the set.
#include "DialogRecorder.h"
#include "TempApp.h"
#include "TestFbServer.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "core/SqlText.h"
#include "data/FbConnection.h"
#include "data/FbDatabase.h"
#include "data/FbServiceJob.h"
#include "data/FbServices.h"
#include "data/RestoreLock.h"
#include "data/SchemaVersion.h"
#include "data/SecretStore.h"
#include "data/SuJuMuKuai.h"
#include "data/TemplateDb.h"
#include "data/ZangTaoLieBiao.h"
#include "data/ChangeFeed.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Rows of the tables a backup must carry, as text, in a fixed order.
QString Dump(const TFbSite& site)
{
    TFbConnection con;
    if (!con.Open(site)) return QStringLiteral("cannot open: ") + con.LastError();
    QStringList out;
    for (const char* sql : {"select id, spmc, cast(kcs as varchar(30)) from spzl order by id",
                            "select id, dwmc, cast(ysye as varchar(30)) from wldwzl order by id",
                            "select stm, qz, bhw from bhgz order by stm", "select ygxm, mm from ygzl order by ygxm"}) {
        QVector<QVector<QVariant>> rows;
        if (!con.Exec(QString::fromLatin1(sql), nullptr, &rows)) return QStringLiteral("cannot read: ") + con.LastError();
        for (const auto& r : rows) {
            QStringList cells;
            for (const QVariant& v : r) cells << v.toString();
            out << cells.join(u'|');
        }
    }
    return out.join(u'\n');
}

// A program folder with the build's template account set, as the program has it.
bool WithDefzt()
{
    return FuZhiWenJianJia(QCoreApplication::applicationDirPath() + QStringLiteral("/defzt"),
                           AppInfo.AppPath + QStringLiteral("defzt"));
}

// A new, empty account-set list in the program folder, opened on `list`.
bool NewList(TFbConnection& list, QString& error)
{
    const QString path = AppInfo.DataPath + QStringLiteral("main.mdb");
    if (!CreateTemplateDb(TTemplateDb::Main, path, error)) return false;
    if (list.Open(path)) return true;
    error = list.LastError();
    return false;
}

bool MakeSet(const TFbSite& site, QString& error)
{
    if (!CreateTemplateDb(TTemplateDb::Data, site, error)) return false;
    TFbConnection con;
    return con.Open(site) &&
           con.Exec(QStringLiteral("insert into spzl(id, spmc, kcs, qcs) values ('P1', '可乐', 12.5, 12.5)")) &&
           con.Exec(QStringLiteral("insert into wldwzl(id, dwmc, ysye, qcys) values ('C1', '甲商行', 99.99, 99.99)"));
}

} // namespace

class TstServerAccountSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void olderListIsUpgraded();
    void secretsWithoutADesktopStore();
    void serverSetCreatedJoinedAndEntered();
    void olderServerSetIsUpgradedAndFollowed();
    void failedServerCreationLeavesNothing();
    void backupCrossesServerAndFile_data();
    void backupCrossesServerAndFile();
    void serverRestoreNeverLosesTheSet_data();
    void serverRestoreNeverLosesTheSet();
};

void TstServerAccountSet::olderListIsUpgraded()
{
    TTempApp app;
    const QString path = AppInfo.DataPath + QStringLiteral("main.mdb");
    QString error;
    QVERIFY2(FbDatabase::CreateDatabase(path,
                                        {QStringLiteral("create table ztlb (ztm varchar(100) not null primary key, ztdir "
                                                        "varchar(100) not null, bz varchar(255), jlrq timestamp)"),
                                         QStringLiteral("insert into ztlb values ('老账套', 'lao', '', current_timestamp)")},
                                        error),
             qPrintable(error));
    TFbConnection db;
    QVERIFY(db.Open(path));
    for (int twice = 0; twice < 2; ++twice) QVERIFY2(ZangTaoLieBiao::ShengJi(db, error), qPrintable(error));
    QVector<TZangTao> sets;
    QVERIFY(ZangTaoLieBiao::LieChu(db, sets, error));
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets[0].Name, QStringLiteral("老账套"));
    QVERIFY(!sets[0].OnServer());
    QCOMPARE(sets[0].Server.Path, ZangTaoLieBiao::ShuJuKu(QStringLiteral("lao")));

    // a server set whose password an older program kept in the list: moved to the secret store
    // at the next opening, only the store holds it afterwards
    const QString password = QStringLiteral("p\tw='密");
    QVERIFY(db.Exec(QStringLiteral("insert into ztlb(ztm, ztdir, jlrq, fwq, dk, sjk, yhm, yhmm) values "
                                   "('共用', 'gy', current_timestamp, 'srv', 3050, 'shop', 'clerk', %1)")
                        .arg(QuotedStr(password))));
    TFileSecretStore file;
    QVERIFY(!QFile::exists(file.Path()));
    QVERIFY2(ZangTaoLieBiao::ShengJi(db, error), qPrintable(error));
    QVector<QVector<QVariant>> rows;
    QVERIFY(db.Exec(QStringLiteral("select coalesce(yhmm, '') from ztlb where ztdir = 'gy'"), nullptr, &rows));
    QCOMPARE(rows.value(0).value(0).toString(), QString());
    QString kept;
    QVERIFY(file.Read(QStringLiteral("gy"), kept, error));
    QCOMPARE(kept, password);
    QCOMPARE(QFile::permissions(file.Path()) & 0x7777,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    QVERIFY(ZangTaoLieBiao::LieChu(db, sets, error));
    QCOMPARE(sets.size(), 2);
    QVERIFY(sets[1].OnServer());
    QCOMPARE(sets[1].Server.User, QStringLiteral("clerk"));
    QCOMPARE(sets[1].Server.Password, password);
    // the store's other entries stay when one is forgotten
    QVERIFY(file.Write(QStringLiteral("other"), QStringLiteral("x"), error));
    QVERIFY(ZangTaoLieBiao::WangJiMiMa(QStringLiteral("gy"), error));
    QVERIFY(!file.Read(QStringLiteral("gy"), kept, error));
    QVERIFY(error.isEmpty());
    QVERIFY(file.Read(QStringLiteral("other"), kept, error));
    QCOMPARE(kept, QStringLiteral("x"));
}

// A machine without a secret service (no bus, or a bus without one): found out at once, and the
// desktop store's passwords go to the file instead.
void TstServerAccountSet::secretsWithoutADesktopStore()
{
    TTempApp app;
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(app.Path()) + "no-bus");
    QVERIFY(!DesktopSecretServiceRuns());
    TKeychainSecretStore desktop;
    TFileSecretStore file;
    QString error;
    QString kept;
    QVERIFY2(desktop.Write(QStringLiteral("md"), QStringLiteral("pw"), error), qPrintable(error));
    QVERIFY(file.Read(QStringLiteral("md"), kept, error));
    QCOMPARE(kept, QStringLiteral("pw"));
    kept.clear();
    QVERIFY(desktop.Read(QStringLiteral("md"), kept, error));
    QCOMPARE(kept, QStringLiteral("pw"));
    QVERIFY2(desktop.Remove(QStringLiteral("md"), error), qPrintable(error));
    QVERIFY(!file.Read(QStringLiteral("md"), kept, error));
    if (saved.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

void TstServerAccountSet::serverSetCreatedJoinedAndEntered()
{
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    const TFbSite site = TestFbServer::Site(TestFbServer::NewDatabasePath(QStringLiteral("shop")));
    QString error;
    {
        TTempApp pcA;
        QVERIFY(WithDefzt());
        TFbConnection list;
        QVERIFY2(NewList(list, error), qPrintable(error));
        QVERIFY2(ZangTaoLieBiao::ChuangJian(list, QStringLiteral("门店"), QStringLiteral("md"), QString(), site, error),
                 qPrintable(error));
        QVector<TZangTao> sets;
        QVERIFY(ZangTaoLieBiao::LieChu(list, sets, error));
        QCOMPARE(sets.size(), 1);
        QVERIFY(sets[0].OnServer());
        QCOMPARE(sets[0].Server.ConnectString(), site.ConnectString());
        QCOMPARE(sets[0].Server.Password, site.Password);
        // the list holds no password, the store beside it does
        QVector<QVector<QVariant>> kept;
        QVERIFY(list.Exec(QStringLiteral("select coalesce(yhmm, '') from ztlb"), nullptr, &kept));
        QCOMPARE(kept.value(0).value(0).toString(), QString());
        QCOMPARE(ZangTaoLieBiao::MiMa(QStringLiteral("md")), site.Password);
        // this computer keeps its own files, the data are on the server only
        QVERIFY(QFile::exists(AppInfo.DataPath + QStringLiteral("md/dymb.mdb")));
        QVERIFY(!QFile::exists(AppInfo.DataPath + QStringLiteral("md/data.mdb")));

        SetZtInfo(sets[0].Name, sets[0].Folder);
        SetZtSite(sets[0].Server);
        {
            TDm1 dm;
            QVERIFY2(dm.dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), error), qPrintable(error));
            QVERIFY(dm.SqlCon1().Site().IsServer());
            QVERIFY(dm.SqlCon1().Exec(QStringLiteral("insert into spzl(id, spmc) values ('P9', '从甲电脑')")));
        }
        // while a restore has the database shut down, entering says so plainly
        QVERIFY2(FbServices::ShutDown(site, 0, error), qPrintable(error));
        {
            TDialogRecorder rec;
            TDm1 late;
            QVERIFY(!late.dmConToZtDb());
            QCOMPARE(rec.Texts(), QStringList{TRestoreLock::kRestoring});
        }
        QVERIFY2(FbServices::BringOnline(site, error), qPrintable(error));
    }
    {
        // a second computer lists the same database: joined, not made again
        TTempApp pcB;
        QVERIFY(WithDefzt());
        TFbConnection list;
        QVERIFY2(NewList(list, error), qPrintable(error));
        QVERIFY2(ZangTaoLieBiao::ChuangJian(list, QStringLiteral("门店"), QStringLiteral("md"), QString(), site, error),
                 qPrintable(error));
        TFbConnection con;
        QVERIFY(con.Open(site));
        QVector<QVector<QVariant>> rows;
        QVERIFY(con.Exec(QStringLiteral("select spmc from spzl where id = 'P9'"), nullptr, &rows));
        QCOMPARE(rows.value(0).value(0).toString(), QStringLiteral("从甲电脑"));
    }
    SetZtSite(TFbSite());
}

// A server set of the previous release (no change-feed table, no version) is brought up to date
// when it is entered, before its change feed starts listening.
void TstServerAccountSet::olderServerSetIsUpgradedAndFollowed()
{
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    const TFbSite site = TestFbServer::Site(TestFbServer::NewDatabasePath(QStringLiteral("old")));
    QString error;
    QVERIFY2(FbServices::RestoreFromClient(BesideSource(__FILE__, QStringLiteral("fixtures/older-account-set.fbk")), site,
                                           false, error),
             qPrintable(error));
    TTempApp app;
    SetZtInfo(QStringLiteral("旧店"), QStringLiteral("old"));
    SetZtSite(site);
    TDm1 dm;
    QVERIFY2(dm.dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), error), qPrintable(error));
    QCOMPARE(ReadSchemaVersion(dm.SqlCon1(), error), LatestSchemaVersion(TTemplateDb::Data));
    QVERIFY(dm.ChangeFeed());
    QTRY_VERIFY2(dm.ChangeFeed()->Listening(), qPrintable(ReadLines(AppInfo.LogFile).join(u'\n')));
}

void TstServerAccountSet::failedServerCreationLeavesNothing()
{
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    TTempApp app;
    QVERIFY(WithDefzt());
    QString error;
    TFbConnection list;
    QVERIFY2(NewList(list, error), qPrintable(error));
    TFbSite wrong = TestFbServer::Site(TestFbServer::NewDatabasePath(QStringLiteral("x")));
    wrong.Password = QStringLiteral("not-the-password");
    QVERIFY(!ZangTaoLieBiao::ChuangJian(list, QStringLiteral("错"), QStringLiteral("cuo"), QString(), wrong, error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QDir(AppInfo.DataPath + QStringLiteral("cuo")).exists());
    QVector<TZangTao> sets;
    QVERIFY(ZangTaoLieBiao::LieChu(list, sets, error));
    QVERIFY(sets.isEmpty());
    QVERIFY(ZangTaoLieBiao::MiMa(QStringLiteral("cuo")).isEmpty());
}

void TstServerAccountSet::backupCrossesServerAndFile_data()
{
    QTest::addColumn<bool>("fromServer");
    QTest::addColumn<bool>("here");   // the backup file on this computer, sent through the service connection
    QTest::newRow("server to file, backup on the server") << true << false;
    QTest::newRow("file to server, backup on the server") << false << false;
    QTest::newRow("server to file, backup here") << true << true;
    QTest::newRow("file to server, backup here") << false << true;
}

void TstServerAccountSet::backupCrossesServerAndFile()
{
    QFETCH(bool, fromServer);
    QFETCH(bool, here);
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    TTempApp app;
    const TFbSite server = TestFbServer::Site(TestFbServer::NewDatabasePath(QStringLiteral("bk")));
    const TFbSite file(AppInfo.DataPath + QStringLiteral("local.fdb"));
    const TFbSite& from = fromServer ? server : file;
    const TFbSite& to = fromServer ? file : server;
    QString error;
    QVERIFY2(MakeSet(from, error), qPrintable(error));
    QTemporaryDir local;
    // the server writes and reads backup files on its own disk: here the same machine
    const QString backup = here ? local.filePath(QStringLiteral("b.VoBak"))
                                : QFileInfo(TestFbServer::NewDatabasePath(QStringLiteral("bk"))).absolutePath() +
                                      (fromServer ? QStringLiteral("/s.VoBak") : QStringLiteral("/f.VoBak"));
    if (here && fromServer) {
        // a failed backup leaves no file behind
        TFbSite missing = server;
        missing.Path += QStringLiteral(".none");
        QVERIFY(!FbServices::BackupToClient(missing, backup, error));
        QVERIFY2(error.contains(QStringLiteral(".none")), qPrintable(error));
        QVERIFY(!QFile::exists(backup));
        QVERIFY2(FbServices::BackupToClient(server, backup, error), qPrintable(error));
        QVERIFY2(FbServices::Restore(backup, file, false, error), qPrintable(error));
    } else if (here) {
        QVERIFY2(FbServices::Backup(file, backup, error), qPrintable(error));
        QVERIFY2(FbServices::RestoreFromClient(backup, server, false, error), qPrintable(error));
    } else {
        QVERIFY2(FbServices::Backup(from, backup, error), qPrintable(error));
        QVERIFY2(FbServices::Restore(backup, to, false, error), qPrintable(error));
    }
    const QString expected = Dump(from);
    QVERIFY2(expected.contains(QStringLiteral("可乐|12.5000")), qPrintable(expected));
    QCOMPARE(Dump(to), expected);
}

void TstServerAccountSet::serverRestoreNeverLosesTheSet_data()
{
    using R = TFbServiceJob::TServerRestore;
    QTest::addColumn<QString>("backup");   // "good", or "truncated": its first half
    QTest::addColumn<QString>("other");   // when another program attaches: "", "before", "during backup"
    QTest::addColumn<int>("result");
    QTest::newRow("restored") << "good" << "" << int(R::Restored);
    QTest::newRow("truncated backup") << "truncated" << "" << int(R::NotRestored);
    QTest::newRow("another program attached") << "good" << "before" << int(R::OthersAttached);
    // the first look found nobody; the one attached meanwhile keeps the database from being taken
    QTest::newRow("another program attaches during the safety backup") << "good" << "during backup" << int(R::OthersAttached);
}

void TstServerAccountSet::serverRestoreNeverLosesTheSet()
{
    QFETCH(QString, backup);
    QFETCH(QString, other);
    QFETCH(int, result);
    const bool otherAttached = !other.isEmpty();
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    TTempApp app;
    QTemporaryDir here;
    QString error;
    // the backup to restore: a set whose product is called differently
    const TFbSite file(AppInfo.DataPath + QStringLiteral("other.fdb"));
    QVERIFY2(MakeSet(file, error), qPrintable(error));
    {
        TFbConnection con;
        QVERIFY(con.Open(file));
        QVERIFY(con.Exec(QStringLiteral("update spzl set spmc = '雪碧'")));
    }
    const QString good = here.filePath(QStringLiteral("good.VoBak"));
    QVERIFY2(FbServices::Backup(file, good, error), qPrintable(error));
    QString chosen = good;
    if (backup == QLatin1String("truncated")) {
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        chosen = here.filePath(QStringLiteral("cut.VoBak"));
        QFile out(chosen);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().left(int(in.size() / 2)));
    }

    const TFbSite server = TestFbServer::Site(TestFbServer::NewDatabasePath(QStringLiteral("rs")));
    QVERIFY2(MakeSet(server, error), qPrintable(error));
    const QString before = Dump(server);
    TFbConnection mine, another;
    QVERIFY(mine.Open(server));
    QVector<QVector<QVariant>> rows;
    QVERIFY(mine.Exec(QStringLiteral("select current_connection from rdb$database"), nullptr, &rows));
    if (other == QLatin1String("before")) QVERIFY(another.Open(server));

    const QString safety = here.filePath(QStringLiteral("safety.VoBak"));
    // the safety backup runs on a thread of its own while this thread's timers go on
    QTimer attachDuringBackup;
    bool attachedDuringBackup = false;
    connect(&attachDuringBackup, &QTimer::timeout, this, [&] {
        if (attachedDuringBackup || !QFile::exists(FbServices::BackupPartPath(safety))) return;
        attachedDuringBackup = another.Open(server);
    });
    if (other == QLatin1String("during backup")) attachDuringBackup.start(1);
    TFbServiceJob job;
    const auto r = job.RestoreServerSet(chosen, server, safety, {rows.value(0).value(0).toLongLong()}, [&] { mine.Close(); });
    attachDuringBackup.stop();
    QCOMPARE(attachedDuringBackup, other == QLatin1String("during backup"));
    QVERIFY2(int(r) == result, qPrintable(job.Error()));
    QCOMPARE(job.Error().isEmpty(), r == TFbServiceJob::TServerRestore::Restored || otherAttached);
    another.Close();
    // this program's attachment stays while others were attached from the start
    QCOMPARE(mine.IsOpen(), other == QLatin1String("before"));
    QVERIFY(!QFile::exists(safety));
    QCOMPARE(Dump(server), r == TFbServiceJob::TServerRestore::Restored ? Dump(file) : before);
}

QTEST_MAIN(TstServerAccountSet)
#include "tst_serveraccountset.moc"
