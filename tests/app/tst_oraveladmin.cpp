// The administration command: help and exit codes, creating and listing account sets, nightly
// backups keeping the newest N, verifying a backup, the check's exit code, restoring; a server set
// backed up into and restored from this computer's files.
#include "TestAccountSet.h"
#include "TestFbServer.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "data/FbConnection.h"
#include "data/TemplateDb.h"
#include "data/ZangTaoLieBiao.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

namespace {

struct TRun {
    int Code = -1;
    QString Out, Err;
};

} // namespace

class TstOravelAdmin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void helpAndUsage();
    void createListBackupVerifyCheckRestore();
    void serverSetBackupAndRestore();

private:
    TRun Admin(const QStringList& args);
    QString fTool;
    std::unique_ptr<TTempApp> fApp;
};

void TstOravelAdmin::initTestCase()
{
    fTool = QCoreApplication::applicationDirPath() + QStringLiteral("/oravel-admin");
    QVERIFY2(QFile::exists(fTool), "oravel-admin is built with the tests");
    fApp = std::make_unique<TTempApp>();
    QVERIFY(FuZhiWenJianJia(TTestAccountSet::DefztPath(), AppInfo.AppPath + QStringLiteral("defzt")));
    QString error;
    QVERIFY2(CreateTemplateDb(TTemplateDb::Main, AppInfo.DataPath + QStringLiteral("main.mdb"), error), qPrintable(error));
}

TRun TstOravelAdmin::Admin(const QStringList& args)
{
    QProcess p;
    p.start(fTool, QStringList{QStringLiteral("--app"), AppInfo.AppPath} + args);
    TRun r;
    if (!p.waitForFinished(120000)) return r;
    r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.Out = QString::fromUtf8(p.readAllStandardOutput());
    r.Err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TstOravelAdmin::helpAndUsage()
{
    const TRun help = Admin({QStringLiteral("--help")});
    QCOMPARE(help.Code, 0);
    QVERIFY(help.Out.contains(QStringLiteral("退出码")));
    QVERIFY(help.Out.contains(QStringLiteral("crontab")));
    QCOMPARE(Admin({}).Code, 1);
    QCOMPARE(Admin({QStringLiteral("frobnicate")}).Code, 1);
    QCOMPARE(Admin({QStringLiteral("check"), QStringLiteral("没有这个账套")}).Code, 1);
    QCOMPARE(Admin({QStringLiteral("backup"), QStringLiteral("--all"), QStringLiteral("/tmp"), QStringLiteral("--keep"),
                    QStringLiteral("x")})
                 .Code,
             1);
}

void TstOravelAdmin::createListBackupVerifyCheckRestore()
{
    TRun r = Admin({QStringLiteral("create"), QStringLiteral("一号店"), QStringLiteral("Shop1"), QStringLiteral("总店")});
    QVERIFY2(r.Code == 0, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
    QCOMPARE(Admin({QStringLiteral("create"), QStringLiteral("二号店"), QStringLiteral("shop2")}).Code, 0);
    QCOMPARE(Admin({QStringLiteral("create"), QStringLiteral("一号店"), QStringLiteral("shop3")}).Code, 1);   // name in use
    r = Admin({QStringLiteral("list")});
    QCOMPARE(r.Code, 0);
    const QStringList lines = r.Out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("一号店\tshop1\t")));
    QVERIFY(lines.at(0).endsWith(QStringLiteral("\t总店")));

    // three nightly runs keep the newest two of each set
    const QString dir = AppInfo.AppPath + QStringLiteral("backups");
    QStringList first;
    for (int night = 0; night < 3; ++night) {
        r = Admin({QStringLiteral("backup"), QStringLiteral("--all"), dir, QStringLiteral("--keep"), QStringLiteral("2")});
        QVERIFY2(r.Code == 0, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
        if (night == 0) first = QDir(dir).entryList({QStringLiteral("*.VoBak")}, QDir::Files, QDir::Name);
    }
    const QStringList kept = QDir(dir).entryList({QStringLiteral("*.VoBak")}, QDir::Files, QDir::Name);
    QCOMPARE(kept.size(), 4);
    QCOMPARE(kept.filter(QStringLiteral("shop1_")).size(), 2);
    QCOMPARE(kept.filter(QStringLiteral("shop2_")).size(), 2);
    for (const QString& old : std::as_const(first)) QVERIFY(!kept.contains(old));   // the oldest went

    // verify: a sound backup, a cut one
    const QString good = QDir(dir).filePath(kept.filter(QStringLiteral("shop1_")).last());
    QCOMPARE(Admin({QStringLiteral("verify"), good}).Code, 0);
    const QString cut = AppInfo.AppPath + QStringLiteral("cut.VoBak");
    QVERIFY(QFile::copy(good, cut));
    QFile f(cut);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(f.size() / 2));
    f.close();
    QCOMPARE(Admin({QStringLiteral("verify"), cut}).Code, 2);

    // the check follows the findings
    QCOMPARE(Admin({QStringLiteral("check"), QStringLiteral("一号店")}).Code, 0);
    const QString db = AppInfo.DataPath + QStringLiteral("shop1/data.mdb");
    {
        TFbConnection con;
        QVERIFY(con.Open(db));
        QVERIFY(con.Exec("insert into spzl(id, spmc, kcs, qcs) values ('P1', '可乐', 5, 0)"));
    }
    r = Admin({QStringLiteral("check"), QStringLiteral("一号店")});
    QCOMPARE(r.Code, 2);
    QVERIFY2(r.Out.contains(QStringLiteral("商品库存\t商品 P1（可乐）")), qPrintable(r.Out));

    // restore the backup made before the product came: the check passes again
    r = Admin({QStringLiteral("restore"), good, QStringLiteral("一号店")});
    QVERIFY2(r.Code == 0, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
    QVERIFY(!QFile::exists(db + QStringLiteral(".restore")));
    QCOMPARE(Admin({QStringLiteral("check"), QStringLiteral("一号店")}).Code, 0);
    // a damaged backup leaves the set as it is
    QCOMPARE(Admin({QStringLiteral("restore"), cut, QStringLiteral("一号店")}).Code, 3);
    QCOMPARE(Admin({QStringLiteral("check"), QStringLiteral("一号店")}).Code, 0);
}

void TstOravelAdmin::serverSetBackupAndRestore()
{
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    const TFbSite site = TestFbServer::Site(TestFbServer::NewDatabasePath(QStringLiteral("adm")));
    QString error;
    {
        TFbConnection list;
        QVERIFY(list.Open(AppInfo.DataPath + QStringLiteral("main.mdb")));
        QVERIFY2(ZangTaoLieBiao::ChuangJian(list, QStringLiteral("服务器店"), QStringLiteral("srv"), QString(), site, error),
                 qPrintable(error));
    }
    const auto categories = [&] {
        TFbConnection con;
        QVector<QVector<QVariant>> rows;
        if (!con.Open(site) || !con.Exec(QStringLiteral("select lbmc from spfl order by lbbh"), nullptr, &rows)) return QStringList{QStringLiteral("?")};
        QStringList out;
        for (const auto& row : rows) out << row.value(0).toString();
        return out;
    };
    const auto exec = [&](const char* sql) {
        TFbConnection con;
        return con.Open(site) && con.Exec(QString::fromUtf8(sql));
    };
    QVERIFY(exec("insert into spfl(lbbh, lbmc, cc) values ('01', '饮料', 1)"));
    const QStringList atBackup = categories();

    // the backup is written here, not on the server
    const QString dir = AppInfo.AppPath + QStringLiteral("srvbackups");
    TRun r = Admin({QStringLiteral("backup"), QStringLiteral("服务器店"), dir});
    QVERIFY2(r.Code == 0, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
    const QStringList files = QDir(dir).entryList({QStringLiteral("srv_*.VoBak")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QString backup = QDir(dir).filePath(files.first());
    QVERIFY(exec("insert into spfl(lbbh, lbmc, cc) values ('02', '食品', 1)"));
    const QStringList now = categories();

    {
        TFbConnection other;   // another computer works on the set
        QVERIFY(other.Open(site));
        r = Admin({QStringLiteral("restore"), backup, QStringLiteral("服务器店")});
        QCOMPARE(r.Code, 3);
        QVERIFY2(r.Err.contains(QStringLiteral("正被其他电脑使用")), qPrintable(r.Err));
    }
    QCOMPARE(categories(), now);
    r = Admin({QStringLiteral("restore"), backup, QStringLiteral("服务器店")});
    QVERIFY2(r.Code == 0, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
    QCOMPARE(categories(), atBackup);
    QCOMPARE(QDir(AppInfo.DataPath + QStringLiteral("srv")).entryList({QStringLiteral("*.VoBak")}), QStringList());
}

QTEST_MAIN(TstOravelAdmin)
#include "tst_oraveladmin.moc"
