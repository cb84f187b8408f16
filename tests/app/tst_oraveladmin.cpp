// The administration command: help and exit codes, creating and listing account sets (with the
// account-set window's rules), nightly backups keeping the newest N of each set, backups complete
// or absent, verifying a backup, the check's exit code, restoring without losing what a program
// saves meanwhile; a server set backed up into and restored from this computer's files.
#include "DialogRecorder.h"
#include "TestAccountSet.h"
#include "TestFbServer.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "data/FbConnection.h"
#include "data/FbServices.h"
#include "data/RestoreLock.h"
#include "data/SuJuMuKuai.h"
#include "data/TemplateDb.h"
#include "data/ZangTaoLieBiao.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

#include <signal.h>
#include <sys/stat.h>

namespace {

// Code stays -1 when the tool did not finish in time and is -2 when it did not exit normally;
// otherwise it holds the exit code. Out and Err are stdout and stderr decoded as UTF-8.
struct TRun {
    int Code = -1;
    QString Out, Err;
};

// Hidden files are listed too, and directories are not, so the counts below cover every file a run
// leaves behind. A missing `dir` gives an empty list.
QStringList Files(const QString& dir, const QString& pattern = QStringLiteral("*"))
{
    return QDir(dir).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

// Permission bits of `file`.
int Mode(const QString& file)
{
    // The 0777 mask drops the file-type bits so the result compares directly with 0600. A failed
    // stat gives -1, which never equals a mode.
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Uses a connection of its own that lives only for this call. Returns false if either opening the
// database or running the statement fails.
bool ExecOn(const QString& db, const QString& sql)
{
    TFbConnection con;
    return con.Open(db) && con.Exec(sql);
}

} // namespace

// Runs the built oravel-admin executable as a child process against one temporary app folder and
// checks its exit codes, its output and the files it leaves. All slots share that folder, so sets
// and backups made by one slot are still there in the next. The list check in
// createListBackupVerifyCheckRestore expects exactly two sets, so that slot must run before any
// slot that creates sets.
class TstOravelAdmin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void helpAndUsage();
    void createListBackupVerifyCheckRestore();
    void createKeepsTheWindowsRules_data();
    void createKeepsTheWindowsRules();
    void backupsCompleteOrAbsent();
    void rotationTouchesOnlyItsOwnSet();
    void restoreNeverLosesWhatAProgramSaves();
    void serverSetBackupAndRestore();

private:
    // Passes `--app` with the test app folder ahead of `args`, so the tool works on the same sets
    // and main.mdb that the test sees.
    TRun Admin(const QStringList& args);
    // An account set through the command; false (with what it said) when it was not made.
    bool CreateSet(const QString& name, const QString& folder);
    // Full path of the tool, which must sit beside the test binary.
    QString fTool;
    // Made in initTestCase before any AppInfo path is read, and held for the whole run.
    std::unique_ptr<TTempApp> fApp;
};

void TstOravelAdmin::initTestCase()
{
    // The tool is looked up in the test executable's own folder; the slot fails early if it was
    // not built.
    fTool = QCoreApplication::applicationDirPath() + QStringLiteral("/oravel-admin");
    QVERIFY2(QFile::exists(fTool), "oravel-admin is built with the tests");
    fApp = std::make_unique<TTempApp>();
    // The defzt folder copied here is also the source for the hand-made shop_2025 set in
    // rotationTouchesOnlyItsOwnSet.
    QVERIFY(FuZhiWenJianJia(TTestAccountSet::DefztPath(), AppInfo.AppPath + QStringLiteral("defzt")));
    QString error;
    // main.mdb is made from its template; rotationTouchesOnlyItsOwnSet later writes a set straight
    // into it.
    QVERIFY2(CreateTemplateDb(TTemplateDb::Main, AppInfo.DataPath + QStringLiteral("main.mdb"), error), qPrintable(error));
}

TRun TstOravelAdmin::Admin(const QStringList& args)
{
    QProcess p;
    p.start(fTool, QStringList{QStringLiteral("--app"), AppInfo.AppPath} + args);
    TRun r;
    // On timeout the result goes back with Code -1 and no output.
    if (!p.waitForFinished(120000)) return r;
    // A killed or crashed tool gives -2, which no exit code checked below can match.
    r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.Out = QString::fromUtf8(p.readAllStandardOutput());
    r.Err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool TstOravelAdmin::CreateSet(const QString& name, const QString& folder)
{
    const TRun r = Admin({QStringLiteral("create"), name, folder});
    // The code and the tool's own words are logged, so a failing QVERIFY(CreateSet(...)) shows why
    // the set was not made.
    if (r.Code != 0) qWarning("create %s: %d %s", qPrintable(folder), r.Code, qPrintable(r.Err + r.Out));
    return r.Code == 0;
}

void TstOravelAdmin::helpAndUsage()
{
    const TRun help = Admin({QStringLiteral("--help")});
    // Help exits 0 and must mention the exit codes and a crontab line.
    QCOMPARE(help.Code, 0);
    QVERIFY(help.Out.contains(QStringLiteral("退出码")));
    QVERIFY(help.Out.contains(QStringLiteral("crontab")));
    // Every usage error exits 1: no command, an unknown command, or a set name that is not in the
    // list.
    QCOMPARE(Admin({}).Code, 1);
    QCOMPARE(Admin({QStringLiteral("frobnicate")}).Code, 1);
    QCOMPARE(Admin({QStringLiteral("check"), QStringLiteral("没有这个账套")}).Code, 1);
    // --keep must be a whole number of at least one; both "x" and "0" are refused with 1.
    QCOMPARE(Admin({QStringLiteral("backup"), QStringLiteral("--all"), QStringLiteral("/tmp"), QStringLiteral("--keep"),
                    QStringLiteral("x")})
                 .Code,
             1);
    QCOMPARE(Admin({QStringLiteral("backup"), QStringLiteral("--all"), QStringLiteral("/tmp"), QStringLiteral("--keep"),
                    QStringLiteral("0")})
                 .Code,
             1);
}

void TstOravelAdmin::createListBackupVerifyCheckRestore()
{
    // The optional fourth argument comes back as the last column of list. The folder given as
    // "Shop1" is listed in lower case.
    TRun r = Admin({QStringLiteral("create"), QStringLiteral("一号店"), QStringLiteral("Shop1"), QStringLiteral("总店")});
    QVERIFY2(r.Code == 0, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
    QCOMPARE(Admin({QStringLiteral("create"), QStringLiteral("二号店"), QStringLiteral("shop2")}).Code, 0);
    QCOMPARE(Admin({QStringLiteral("create"), QStringLiteral("一号店"), QStringLiteral("shop3")}).Code, 1);   // name in use
    QCOMPARE(Admin({QStringLiteral("create"), QStringLiteral("三号店"), QStringLiteral("shop2")}).Code, 1);   // folder in use
    // a folder with someone's files in it is never taken over: the caller's to change, not a failure
    QVERIFY(QDir().mkpath(AppInfo.DataPath + QStringLiteral("busy")));
    WriteLines(AppInfo.DataPath + QStringLiteral("busy/notes.txt"), {QStringLiteral("x")});
    r = Admin({QStringLiteral("create"), QStringLiteral("四号店"), QStringLiteral("busy")});
    QCOMPARE(r.Code, 1);
    QVERIFY2(r.Err.contains(QStringLiteral("账套文件夹被占用！")), qPrintable(r.Err));
    QVERIFY(QFile::exists(AppInfo.DataPath + QStringLiteral("busy/notes.txt")));
    r = Admin({QStringLiteral("list")});
    QCOMPARE(r.Code, 0);
    // Each list line holds tab-separated fields: the name, then the folder, and so on, with the
    // fourth create argument last.
    const QStringList lines = r.Out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("一号店\tshop1\t")));
    QVERIFY(lines.at(0).endsWith(QStringLiteral("\t总店")));

    // three nightly runs keep the newest two of each set
    const QString dir = AppInfo.AppPath + QStringLiteral("backups");
    // Names after the first night; by the third night all of them must have been pruned.
    QStringList first;
    for (int night = 0; night < 3; ++night) {
        // Three runs with --keep 2 give three backups per set, of which the oldest is pruned. With
        // two sets that leaves 4 main backups.
        r = Admin({QStringLiteral("backup"), QStringLiteral("--all"), dir, QStringLiteral("--keep"), QStringLiteral("2")});
        QVERIFY2(r.Code == 0, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
        if (night == 0) first = QDir(dir).entryList({QStringLiteral("*.VoBak")}, QDir::Files, QDir::Name);
    }
    const QStringList all = QDir(dir).entryList({QStringLiteral("*.VoBak")}, QDir::Files, QDir::Name);
    QStringList kept = all;
    // Template backups also match *.VoBak, so they are removed here and `kept` holds main backups
    // only.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const QString& f) { return FbServices::IsTemplateBackup(f); }),
               kept.end());
    QCOMPARE(kept.size(), 4);
    // each with its print templates beside it, pruned together
    QCOMPARE(all.size(), 8);
    for (const QString& k : std::as_const(kept)) QVERIFY2(all.contains(FbServices::TemplateBackupPath(k)), qPrintable(k));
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
    // Halving the file cuts it; verify must report it damaged with exit 2.
    QVERIFY(f.resize(f.size() / 2));
    f.close();
    QCOMPARE(Admin({QStringLiteral("verify"), cut}).Code, 2);
    // the templates' file is verified too
    const QString cutTemplates = AppInfo.AppPath + QStringLiteral("goodcut.VoBak");
    QVERIFY(QFile::copy(good, cutTemplates));
    QVERIFY(QFile::copy(cut, FbServices::TemplateBackupPath(cutTemplates)));
    QCOMPARE(Admin({QStringLiteral("verify"), cutTemplates}).Code, 2);

    // the check follows the findings
    QCOMPARE(Admin({QStringLiteral("check"), QStringLiteral("一号店")}).Code, 0);
    const QString db = AppInfo.DataPath + QStringLiteral("shop1/data.mdb");
    {
        TFbConnection con;
        QVERIFY(con.Open(db));
        // Adding this product row makes the check report a finding under the heading asserted
        // below and exit 2.
        QVERIFY(con.Exec("insert into spzl(id, spmc, kcs, qcs) values ('P1', '可乐', 5, 0)"));
    }
    r = Admin({QStringLiteral("check"), QStringLiteral("一号店")});
    QCOMPARE(r.Code, 2);
    QVERIFY2(r.Out.contains(QStringLiteral("商品库存\t商品 P1（可乐）")), qPrintable(r.Out));

    // restore the backup made before the product came: the check passes again; the templates
    // only with --templates
    const QString dymb = AppInfo.DataPath + QStringLiteral("shop1/dymb.mdb");
    const auto templateNames = [&] {
        TFbConnection con;
        QVector<QVector<QVariant>> rows;
        // Returns {"?"} when opening or the query fails, so a failure never matches a real name
        // list.
        if (!con.Open(dymb) || !con.Exec(QStringLiteral("select mbm from dymb order by bh"), nullptr, &rows)) return QStringList{"?"};
        QStringList out;
        for (const auto& row : rows) out << row.value(0).toString();
        return out;
    };
    const QStringList backedUp = templateNames();
    // Renames every template, so the tests can see whether a restore keeps the renames or replaces
    // them.
    QVERIFY(ExecOn(dymb, QStringLiteral("update dymb set mbm = '改过的'")));
    // Without --templates the restore succeeds, mentions the option in its output and leaves the
    // renamed templates as they are.
    r = Admin({QStringLiteral("restore"), good, QStringLiteral("一号店")});
    QVERIFY2(r.Code == 0, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
    QVERIFY2(r.Out.contains(QStringLiteral("--templates")), qPrintable(r.Out));
    QVERIFY(templateNames().contains(QStringLiteral("改过的")));
    // With --templates the names equal those taken at backup time.
    r = Admin({QStringLiteral("restore"), good, QStringLiteral("一号店"), QStringLiteral("--templates")});
    QVERIFY2(r.Code == 0, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
    QCOMPARE(templateNames(), backedUp);
    // No leftover file with the .restore suffix may remain beside data.mdb.
    QVERIFY(!QFile::exists(db + QStringLiteral(".restore")));
    // `good` was made before P1 was inserted, so after the restore the check passes again.
    QCOMPARE(Admin({QStringLiteral("check"), QStringLiteral("一号店")}).Code, 0);
    // a damaged backup leaves the set as it is
    QCOMPARE(Admin({QStringLiteral("restore"), cut, QStringLiteral("一号店")}).Code, 3);
    QCOMPARE(Admin({QStringLiteral("check"), QStringLiteral("一号店")}).Code, 0);
}

void TstOravelAdmin::createKeepsTheWindowsRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("code");
    // Only checked when non-empty, which means the row expects a refusal.
    QTest::addColumn<QString>("said");      // on stderr when refused
    QTest::addColumn<QString>("madeHere");  // the folder below data/ when made
    // Shared message for every folder that is not plain a-z or 0-9: relative escapes, absolute
    // paths, dashes and Chinese characters.
    const QString badFolder = QStringLiteral("账套文件夹只能使用a-z字母加0-9数字组成，大小写不限！");
    // Upper case is accepted and the folder is made in lower case, so the row expects "bigshop".
    QTest::newRow("upper case folder is made lower") << "大写店" << "BigShop" << 0 << "" << "bigshop";
    QTest::newRow("empty name") << "" << "noname" << 1 << "账套名不能为空！" << "";
    QTest::newRow("blank name") << "   " << "blank" << 1 << "账套名不能为空！" << "";
    QTest::newRow("empty folder") << "空文件夹" << "" << 1 << "账套文件夹不能为空！" << "";
    QTest::newRow("folder out of the program") << "外面" << "../../evil" << 1 << badFolder << "";
    QTest::newRow("absolute folder") << "绝对" << "/tmp/oravel-abs" << 1 << badFolder << "";
    QTest::newRow("folder with a dash") << "横线" << "a-1" << 1 << badFolder << "";
    QTest::newRow("chinese folder") << "中文" << "一号" << 1 << badFolder << "";
}

void TstOravelAdmin::createKeepsTheWindowsRules()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(int, code);
    QFETCH(QString, said);
    QFETCH(QString, madeHere);
    // Taken before the run, so folders left by earlier slots and rows do not matter; only the
    // change made by this call is compared.
    const QStringList before = QDir(AppInfo.DataPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    const TRun r = Admin({QStringLiteral("create"), name, folder});
    QVERIFY2(r.Code == code, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
    if (!said.isEmpty()) QVERIFY2(r.Err.contains(said), qPrintable(r.Err));
    QStringList expected = before;
    if (!madeHere.isEmpty()) {
        expected << madeHere;
        // entryList returns names sorted by name, so the expected list is sorted too before
        // QCOMPARE. All folders here are lower case.
        expected.sort();
        QVERIFY(QFile::exists(AppInfo.DataPath + madeHere + QStringLiteral("/data.mdb")));
    }
    QCOMPARE(QDir(AppInfo.DataPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot), expected);
    // nothing outside the program's folder either (and what came there goes again)
    bool outside = false;
    // These are the two places the refused "../../evil" and absolute folders would land. Anything
    // found there is removed, so a failure does not spill into later rows.
    for (const QString& made : QStringList{AppInfo.AppPath + QStringLiteral("../evil"), QStringLiteral("/tmp/oravel-abs")})
        if (QFileInfo::exists(made)) {
            outside = true;
            QDir(made).removeRecursively();
        }
    QVERIFY(!outside);
    const TRun list = Admin({QStringLiteral("list")});
    // A made folder shows in list between tabs, in lower case; a refused one must not appear at
    // all.
    QCOMPARE(list.Out.contains(u'\t' + folder.toLower() + u'\t'), code == 0);
}

void TstOravelAdmin::backupsCompleteOrAbsent()
{
    QVERIFY(CreateSet(QStringLiteral("整备店"), QStringLiteral("whole")));
    const QString dir = AppInfo.AppPath + QStringLiteral("wholebackups");
    QVERIFY(QDir().mkpath(dir));

    // a backup killed half-way leaves no file under a backup's name (or one that is complete)
    QProcess p;
    // Backs up one named set in the background, so that it can be killed part-way.
    p.start(fTool, {QStringLiteral("--app"), AppInfo.AppPath, QStringLiteral("backup"), QStringLiteral("整备店"), dir});
    QVERIFY(p.waitForStarted());
    const qint64 pid = p.processId();
    QVERIFY(pid > 0);
    while (p.state() != QProcess::NotRunning && Files(dir).isEmpty()) QThread::usleep(200);
    ::kill(pid_t(pid), SIGKILL);
    p.waitForFinished();
    // Any file already under a backup's name must verify cleanly, so a backup only gets that name
    // once it is whole.
    for (const QString& f : Files(dir, QStringLiteral("*.VoBak")))
        QVERIFY2(Admin({QStringLiteral("verify"), QDir(dir).filePath(f)}).Code == 0, qPrintable(f));
    // what such a run left is removed by the next one, and never counted as a backup
    const QString left = QStringLiteral("whole_20991231_235959_999.VoBak") + FbServices::BackupPartPath(QString());
    {
        QFile junk(QDir(dir).filePath(left));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("half");
    }
    // Two runs with --keep 1: the first backup is pruned and the junk file is removed, which
    // leaves one backup and its templates file.
    for (int night = 0; night < 2; ++night) {
        const TRun r = Admin({QStringLiteral("backup"), QStringLiteral("整备店"), dir, QStringLiteral("--keep"), QStringLiteral("1")});
        QVERIFY2(r.Code == 0, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
    }
    QStringList kept = Files(dir);
    kept.sort();
    QCOMPARE(kept.size(), 2);   // the backup and its templates
    // The backup sorts before its templates file, so first() is the backup and last() its partner.
    QVERIFY2(kept.first().endsWith(QStringLiteral(".VoBak")), qPrintable(kept.first()));
    QCOMPARE(kept.last(), FbServices::TemplateBackupPath(kept.first()));
    // the books and every operator's password: for the owner only
    QCOMPARE(Mode(QDir(dir).filePath(kept.first())), 0600);
    QCOMPARE(Mode(QDir(dir).filePath(kept.last())), 0600);

    // a backup that fails exits 3 and leaves nothing
    QVERIFY(CreateSet(QStringLiteral("缺文件店"), QStringLiteral("nofile")));
    // Without data.mdb the backup cannot be made: the tool exits 3 and failDir holds no file at
    // all.
    QVERIFY(QFile::remove(AppInfo.DataPath + QStringLiteral("nofile/data.mdb")));
    const QString failDir = AppInfo.AppPath + QStringLiteral("failbackups");
    const TRun r = Admin({QStringLiteral("backup"), QStringLiteral("缺文件店"), failDir});
    QVERIFY2(r.Code == 3, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
    QCOMPARE(Files(failDir), QStringList());
}

void TstOravelAdmin::rotationTouchesOnlyItsOwnSet()
{
    QVERIFY(CreateSet(QStringLiteral("本店"), QStringLiteral("shop")));
    // a set of an older list whose folder begins like the other's
    QVERIFY(FuZhiWenJianJia(AppInfo.AppPath + QStringLiteral("defzt"), AppInfo.DataPath + QStringLiteral("shop_2025")));
    // The set is registered by a direct insert into ztlb, bypassing create.
    QVERIFY(ExecOn(AppInfo.DataPath + QStringLiteral("main.mdb"),
                   QStringLiteral("insert into ztlb(ztm, ztdir, bz, jlrq) values ('2025店', 'shop_2025', '', current_timestamp)")));
    const QString dir = AppInfo.AppPath + QStringLiteral("shopbackups");
    const auto backup = [&](const QString& set) {
        const TRun r = Admin({QStringLiteral("backup"), set, dir, QStringLiteral("--keep"), QStringLiteral("1")});
        if (r.Code != 0) qWarning("%d %s", r.Code, qPrintable(r.Err + r.Out));
        return r.Code;
    };
    QCOMPARE(backup(QStringLiteral("2025店")), 0);
    // Right after the first backup the dir holds the backup and its templates file, and first() is
    // the backup. The copy's name lacks a time stamp, so no rotation may prune it.
    QVERIFY(QFile::copy(QDir(dir).filePath(Files(dir).first()), QDir(dir).filePath(QStringLiteral("shop_2025_keep.VoBak"))));
    QCOMPARE(backup(QStringLiteral("2025店")), 0);
    QCOMPARE(backup(QStringLiteral("本店")), 0);
    QCOMPARE(backup(QStringLiteral("本店")), 0);
    const QStringList files = Files(dir);
    const QRegularExpression shop(QStringLiteral("^shop_\\d{8}_\\d{6}_\\d{3}\\.VoBak$"));
    const QRegularExpression shop2025(QStringLiteral("^shop_2025_\\d{8}_\\d{6}_\\d{3}\\.VoBak$"));
    // --keep 1 leaves exactly one timestamped backup per set. The regex for shop cannot match
    // shop_2025 names, because "2025_" is not eight digits.
    QCOMPARE(files.filter(shop).size(), 1);
    QCOMPARE(files.filter(shop2025).size(), 1);
    // a file of another name is never pruned
    QVERIFY(files.contains(QStringLiteral("shop_2025_keep.VoBak")));
    // Two backups, their two templates files, and the kept copy.
    QCOMPARE(files.size(), 5);   // two with their templates' files
}

void TstOravelAdmin::restoreNeverLosesWhatAProgramSaves()
{
    QVERIFY(CreateSet(QStringLiteral("夜间店"), QStringLiteral("night")));
    const QString db = AppInfo.DataPath + QStringLiteral("night/data.mdb");
    // enough rows that the restore takes a while
    QVERIFY(ExecOn(db, QStringLiteral("execute block as declare i integer = 0; begin while (i < 30000) do begin "
                                      "insert into spzl(id, spmc) values ('B' || :i, '备份前' || :i); i = i + 1; end end")));
    const QString dir = AppInfo.AppPath + QStringLiteral("nightbackups");
    QCOMPARE(Admin({QStringLiteral("backup"), QStringLiteral("夜间店"), dir}).Code, 0);
    const QString backup = QDir(dir).filePath(Files(dir, QStringLiteral("*.VoBak")).value(0));

    // The program opens the set while the restore runs and saves what it can; whatever it was told
    // is saved is there afterwards.
    TDialogRecorder dialogs;
    // Points the program at the night set with a default site before it connects.
    SetZtInfo(QStringLiteral("夜间店"), QStringLiteral("night"));
    SetZtSite(TFbSite());
    TDm1 program;
    QProcess p;
    p.start(fTool, {QStringLiteral("--app"), AppInfo.AppPath, QStringLiteral("restore"), backup, QStringLiteral("夜间店")});
    QVERIFY(p.waitForStarted());
    QStringList saved;
    int triedDuringRestore = 0;
    bool open = false;
    // Polls every 5 ms until the restore process ends.
    while (!p.waitForFinished(5)) {
        // from the moment the restore has passed its check
        if (!QFile::exists(FbServices::RestoreBesidePath(db))) continue;
        ++triedDuringRestore;
        // Opening may fail while the restore holds the set, so it is retried on every round until
        // it succeeds.
        if (!open) open = program.dmConToZtDb();
        const QString id = QStringLiteral("W%1").arg(saved.size());
        // An id goes into `saved` only when the insert reports success, so `saved` is exactly what
        // the program was told had been saved. The ids run W0, W1 and so on.
        if (open && program.SqlCon1().Exec(QStringLiteral("insert into spzl(id, spmc) values ('%1', '恢复时保存')").arg(id)))
            saved << id;
    }
    QVERIFY2(p.exitCode() == 0, qPrintable(QString::fromUtf8(p.readAllStandardError())));
    QVERIFY(triedDuringRestore > 0);
    // and once it is done the program goes on in the restored set
    if (!open) open = program.dmConToZtDb();
    QVERIFY(open);
    QVERIFY(program.SqlCon1().Exec(QStringLiteral("insert into spzl(id, spmc) values ('A1', '恢复后保存')")));
    saved << QStringLiteral("A1");
    program.CloseDm();
    // Any dialog shown while the restore ran must be the restoring notice and nothing else.
    for (const QString& text : dialogs.Texts()) QCOMPARE(text, TRestoreLock::kRestoring);

    TFbConnection con;
    QVERIFY(con.Open(db));
    QVector<QVector<QVariant>> rows;
    QVERIFY(con.Exec(QStringLiteral("select id from spzl where spmc in ('恢复时保存', '恢复后保存') order by id"), nullptr, &rows));
    QStringList there;
    for (const auto& row : rows) there << row.value(0).toString();
    saved.sort();
    // Every reported save is present and nothing else carries those two names.
    QCOMPARE(there, saved);
    QVERIFY(con.Exec(QStringLiteral("select count(*) from spzl where id starting with 'B'"), nullptr, &rows));
    // All 30000 rows from the backup came back.
    QCOMPARE(rows.value(0).value(0).toInt(), 30000);
}

void TstOravelAdmin::serverSetBackupAndRestore()
{
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    const TFbSite site = TestFbServer::Site(TestFbServer::NewDatabasePath(QStringLiteral("adm")));
    QString error;
    {
        TFbConnection list;
        QVERIFY(list.Open(AppInfo.DataPath + QStringLiteral("main.mdb")));
        // Registers a set whose data lives on the test server site, not under this computer's data
        // folder.
        QVERIFY2(ZangTaoLieBiao::ChuangJian(list, QStringLiteral("服务器店"), QStringLiteral("srv"), QString(), site, error),
                 qPrintable(error));
    }
    const auto categories = [&] {
        TFbConnection con;
        QVector<QVector<QVariant>> rows;
        // Returns {"?"} on failure so that it never equals a real category list.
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
    QStringList files = QDir(dir).entryList({QStringLiteral("srv_*.VoBak")}, QDir::Files);
    files.sort();
    // Two files in the local backup folder: the server set's backup and the templates file of this
    // computer beside it.
    QCOMPARE(files.size(), 2);   // with this computer's templates beside
    QCOMPARE(files.last(), FbServices::TemplateBackupPath(files.first()));
    const QString backup = QDir(dir).filePath(files.first());
    // Added after the backup, so a later restore should remove it again.
    QVERIFY(exec("insert into spfl(lbbh, lbmc, cc) values ('02', '食品', 1)"));
    const QStringList now = categories();

    {
        // While this connection stays open, the restore is refused with 3 and a message, and the
        // categories keep the row added after the backup.
        TFbConnection other;   // another computer works on the set
        QVERIFY(other.Open(site));
        r = Admin({QStringLiteral("restore"), backup, QStringLiteral("服务器店")});
        QCOMPARE(r.Code, 3);
        QVERIFY2(r.Err.contains(QStringLiteral("正被其他电脑使用")), qPrintable(r.Err));
    }
    QCOMPARE(categories(), now);
    // With the other connection closed, the restore succeeds and the categories return to those at
    // backup time.
    r = Admin({QStringLiteral("restore"), backup, QStringLiteral("服务器店")});
    QVERIFY2(r.Code == 0, qPrintable(QString::number(r.Code) + u' ' + r.Err + r.Out));
    QCOMPARE(categories(), atBackup);
    // No backup file may be left in the set's local folder.
    QCOMPARE(QDir(AppInfo.DataPath + QStringLiteral("srv")).entryList({QStringLiteral("*.VoBak")}), QStringList());
}

QTEST_MAIN(TstOravelAdmin)
#include "tst_oraveladmin.moc"
