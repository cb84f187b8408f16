// Account-set backup and restore: the backup file is Firebird's own, a restore brings the
// backed-up data back, and nothing short of a complete restore touches the account set.
#include "DialogRecorder.h"
#include "TestAccountSet.h"
#include "TestFbServer.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "ui/FormRegistry.h"
#include "core/Helpers.h"
#include "app/ZangTaoBeiFen.h"
#include "app/ZuCuangKou.h"
#include "data/FbConnection.h"
#include "data/FbServiceJob.h"
#include "data/FbServices.h"
#include "data/RestoreLock.h"
#include "data/PasswordHash.h"
#include "data/SuJuMuKuai.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

namespace {

// These texts are compared whole against what the recorder saw; the date in kSaveFile's proposed
// name comes from the clock that init fixes.
const QString kFailBackup = QStringLiteral("账套数据备份失败！");
const QString kFailRestore = QStringLiteral("账套数据恢复失败！");
const QString kAskRestore = QStringLiteral("此操作将会完全覆盖所选择的账套数据库，此操作不可挽回，请谨慎操作！");
const QString kAskAgain = QStringLiteral("请再次确认，您要将要恢复的账套名为：测试账套");
const QString kOpenFile = QStringLiteral("OpenFile:请选择备份文件");
const QString kSaveFile = QStringLiteral("SaveFile:请输入备份文件名及备份位置:t1 2012-03-05 备份.VoBak");

// stdin as a terminal gives it: open, nothing typed.
class TStdinThatNeverEnds {
public:
    // A copy of the real standard input is kept for the destructor; if pipe fails, standard input
    // stays as it was and both pipe ends stay -1.
    TStdinThatNeverEnds()
    {
        fSaved = ::dup(STDIN_FILENO);
        if (::pipe(fPipe) == 0) ::dup2(fPipe[0], STDIN_FILENO);
    }
    // Standard input is restored before the pipe ends are closed, so it never points at a closed
    // descriptor.
    ~TStdinThatNeverEnds()
    {
        ::dup2(fSaved, STDIN_FILENO);
        ::close(fSaved);
        ::close(fPipe[0]);
        ::close(fPipe[1]);
    }

private:
    // Stays -1 if dup fails.
    int fSaved = -1;
    int fPipe[2] = {-1, -1};
};

// Returns an empty array both for a file that cannot be opened and for an empty file, so callers
// cannot tell the two apart.
QByteArray FileBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening WriteOnly truncates any existing file; a failed QVERIFY returns from this helper only,
// and the calling test is marked failed.
void WriteBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives each category as "lbbh|lbmc" in code order, so two databases can be compared as lists; a
// failed query returns {"?"}, which never equals a real result.
QStringList CategoryRows(TFbConnection& db)
{
    QVector<QVector<QVariant>> rows;
    if (!db.Exec(QStringLiteral("select lbbh, lbmc from spfl order by lbbh"), nullptr, &rows)) return {QStringLiteral("?")};
    QStringList out;
    for (const auto& r : rows) out << r.value(0).toString() + u'|' + r.value(1).toString();
    return out;
}

} // namespace

// Each slot gets a fixed clock, a dialog recorder, a fresh test account set and its own temporary
// output folder, and the backup actions are registered for it.
class TstBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void backupIsReadByGbak();
    void serverSetFromTheMenu();
    void proposedNameAndCancel();
    void backupStops_data();
    void backupStops();
    void failedBackupIsLogged();
    void serviceRunsBesideTheWindow();
    void closeRightAfterChoosingTheFileIsRefused();
    void restoreBringsBackedUpDataBack();
    void templatesComeBack();
    void restoreStops_data();
    void restoreStops();
    void damagedBackupLeavesAccountSetAlone_data();
    void damagedBackupLeavesAccountSetAlone();

private:
    // What was shown, file dialogs with their titles (and the proposed name).
    QStringList Seen() const;
    QStringList Categories() { return CategoryRows(fZt->Db()); }
    void AddCategories(const QStringList& names);
    // Path of the account set's database file; backups are made from it and restores write to it.
    QString DataMdb() const { return ZtInfo.Path + QStringLiteral("data.mdb"); }
    // The main window of a working program (it resets the operator, so log in again).
    std::unique_ptr<TFrmZuCuangKou> MainWindow();
    // A backup of the account set as it is now, straight through the service.
    QString BackupNow(const QString& name);

    // fRec is created before the account set, and cleanup resets it after the set.
    std::unique_ptr<TDialogRecorder> fRec;
    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<QTemporaryDir> fOut;
};

void TstBackup::init()
{
    // The clock is fixed so the proposed backup name in kSaveFile is the same on every run.
    TClock::Set(QDateTime(QDate(2012, 3, 5), QTime(9, 30)));
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    fOut = std::make_unique<QTemporaryDir>();
    // Registering here lets FormRegistry::RunAction find the menu actions the tests run.
    RegisterBackupActions();
}

void TstBackup::cleanup()
{
    // The output folder is removed last; QueRenGuanBi goes back to false so a test that set it
    // does not affect the next one.
    fZt.reset();
    fRec.reset();
    fOut.reset();
    TClock::Reset();
    QueRenGuanBi = false;
}

// File dialogs are told apart by routine: an open dialog gives its caption, a save dialog its
// caption and the proposed name; every other dialog gives its text.
QStringList TstBackup::Seen() const
{
    QStringList out;
    for (const TRecordedDialog& d : fRec->Shown) {
        if (d.Routine == QLatin1String("OpenFile"))
            out << QStringLiteral("OpenFile:") + d.Caption;
        else if (d.Routine == QLatin1String("SaveFile"))
            out << QStringLiteral("SaveFile:") + d.Caption + u':' + d.Text;
        else
            out << d.Text;
    }
    return out;
}

void TstBackup::AddCategories(const QStringList& names)
{
    // Category codes are zero-padded to two digits from 1, so three names get 01, 02 and 03.
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into spfl(lbbh, lbmc, cc) values ('%1', '%2', 1)")
                              .arg(i + 1, 2, 10, QChar(u'0'))
                              .arg(names[i])));
}

std::unique_ptr<TFrmZuCuangKou> TstBackup::MainWindow()
{
    // A failed login only gives a warning, so the test carries on and its own checks report what
    // went wrong.
    auto w = std::make_unique<TFrmZuCuangKou>(false);
    w->show();
    QString message;
    if (!fZt->Dm().dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), message)) qWarning("%s", qPrintable(message));
    return w;
}

QString TstBackup::BackupNow(const QString& name)
{
    // A failed backup only gives a warning; the path is returned anyway, and checks on the missing
    // file then fail.
    const QString file = fOut->filePath(name);
    QString error;
    if (!FbServices::Backup(DataMdb(), file, error)) qWarning("backup failed: %s", qPrintable(error));
    return file;
}

void TstBackup::backupIsReadByGbak()
{
    // The path is fixed; the test fails with a note when the tool is not installed.
    const QString gbak = QStringLiteral("/usr/bin/gbak");
    QVERIFY2(QFile::exists(gbak), "gbak (firebird3.0-utils) is needed");
    AddCategories({QStringLiteral("饮料"), QStringLiteral("食品"), QStringLiteral("日用品")});
    const QStringList before = Categories();
    auto w = MainWindow();

    // a file name of its own; the extension becomes .VoBak
    fRec->FileAnswers << fOut->filePath(QStringLiteral("备份 1.bak"));
    QVERIFY(FormRegistry::RunAction(QStringLiteral("N18Click")));
    QCOMPARE(Seen(), QStringList({kSaveFile, QStringLiteral("账套数据备份成功！")}));
    const QString file = fOut->filePath(QStringLiteral("备份 1.VoBak"));
    QVERIFY(QFile::exists(file));
    QVERIFY(!QFile::exists(fOut->filePath(QStringLiteral("备份 1.bak"))));
    // the books and every operator's password: readable by the owner only, nothing else left
    QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner));
    // the shop's print templates beside it, as private
    const QString templates = fOut->filePath(QStringLiteral("备份 1.dymb.VoBak"));
    // Sorted because entryList's order is not fixed; exactly the two files must exist.
    QStringList written = QDir(fOut->path()).entryList(QDir::Files);
    written.sort();
    QCOMPARE(written, QStringList({QStringLiteral("备份 1.VoBak"), QStringLiteral("备份 1.dymb.VoBak")}));
    QCOMPARE(QFile::permissions(templates) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner));
    // the banner showed the work and is gone again
    QVERIFY(w->pnl1->text().startsWith(QStringLiteral("正在备份账套数据，请稍候……")));
    QVERIFY(w->pnl1->isHidden());
    QVERIFY(w->isEnabled());

    // Firebird's own gbak restores it
    const QString scratch = fOut->filePath(QStringLiteral("scratch.fdb"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The backup's file name has non-ASCII characters, so gbak runs under a UTF-8 locale.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // With -c, gbak creates a new database at scratch from the backup file.
    p.start(gbak, {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("sysdba"), file, scratch});
    // Allows up to two minutes; the output is merged into one channel so a failure shows gbak's
    // messages.
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAll().constData());
    TFbConnection restored;
    QVERIFY2(restored.Open(scratch), qPrintable(restored.LastError()));
    // The database gbak rebuilt has the same categories as the account set had before the backup.
    QCOMPARE(CategoryRows(restored), before);
}

// A server set is backed up into a file on this computer and restored from one; not while another
// computer is attached, and nothing of the server's database is left behind on this computer.
void TstBackup::serverSetFromTheMenu()
{
    // Skipped, with the reason given, when no test server is available.
    if (!TestFbServer::Available()) QSKIP(qPrintable(TestFbServer::Reason()));
    fZt.reset();
    // The local set is reset before the server set is built, so only one set is open at a time.
    fZt = std::make_unique<TTestAccountSet>(QStringLiteral("t1"), TTestAccountSet::TWhere::Server);
    QVERIFY(fZt->IsValid());
    AddCategories({QStringLiteral("饮料")});
    const QStringList atBackup = Categories();
    auto w = MainWindow();
    fRec->FileAnswers << fOut->filePath(QStringLiteral("店"));
    QVERIFY(FormRegistry::RunAction(QStringLiteral("N18Click")));
    QCOMPARE(Seen(), QStringList({kSaveFile, QStringLiteral("账套数据备份成功！")}));
    const QString file = fOut->filePath(QStringLiteral("店.VoBak"));
    // The size shows a real backup was written, not just an empty file.
    QVERIFY(QFileInfo(file).size() > 10000);
    // A row added after the backup; a completed restore must remove it again.
    QVERIFY(fZt->Exec(QStringLiteral("insert into spfl(lbbh, lbmc, cc) values ('02', '食品', 1)")));
    const QStringList now = Categories();

    const QStringList asked{kAskRestore, kOpenFile, kAskAgain};
    {
        // This second connection stays open through the first restore attempt and stands for
        // another computer; it closes at the end of the block.
        TFbConnection other;
        QVERIFY(other.Open(ZtDataSite()));
        fRec->Clear();
        fRec->FileAnswers << file;
        QVERIFY(FormRegistry::RunAction(QStringLiteral("N19Click")));
        const QStringList refused{QStringLiteral("其他电脑正在使用此账套，请先让其他电脑退出本软件，再恢复账套数据。"), kFailRestore};
        QCOMPARE(Seen(), asked + refused);
        // The refused restore keeps the program's connection open and leaves the data as it was.
        QVERIFY(fZt->Db().IsOpen());
        QCOMPARE(Categories(), now);
    }

    // Set before the restore that succeeds; restoreBringsBackedUpDataBack shows that a successful
    // restore clears it again.
    QueRenGuanBi = true;
    fRec->Clear();
    fRec->FileAnswers << file;
    QVERIFY(FormRegistry::RunAction(QStringLiteral("N19Click")));
    QCOMPARE(Seen(), asked + QStringList(QStringLiteral("账套数据恢复成功！软件将自动关闭，请重新启动本软件！")));
    QTRY_VERIFY(!w->isVisible());
    // The window closed after the restore, so the test reconnects before reading the restored
    // rows.
    QVERIFY(fZt->Dm().dmConToZtDb());
    QCOMPARE(Categories(), atBackup);
    // No backup copy may be left in the account set's folder on this computer.
    QCOMPARE(QDir(ZtInfo.Path).entryList({QStringLiteral("*.VoBak")}), QStringList());
    QVERIFY(ReadLines(AppInfo.LogFile).isEmpty());
}

// The service works on a thread of its own: the window keeps handling events, progress arrives on
// the window's thread, and closing the program waits until the service is done.
void TstBackup::serviceRunsBesideTheWindow()
{
    auto w = MainWindow();
    QueRenGuanBi = true;
    TFbServiceJob job;
    int lines = 0;
    bool onWindowThread = true;
    // The slot counts the progress lines and checks that each one arrives on the window's thread.
    connect(&job, &TFbServiceJob::Progress, &job, [&](const QString&) {
        ++lines;
        onWindowThread = onWindowThread && QThread::currentThread() == w->thread();
    });
    bool runningSeen = false, stillOpen = false;
    // A zero-delay timer can only fire while the backup call keeps the event loop running; it sees
    // the job running and tries to close the window during it.
    QTimer::singleShot(0, w.get(), [&] {
        runningSeen = TFbServiceJob::AnyRunning();
        w->close();
        stillOpen = w->isVisible();
    });
    // Backup returns only once the service is done, so every check below sees the finished job.
    QVERIFY2(job.Backup(DataMdb(), fOut->filePath(QStringLiteral("beside.VoBak"))), qPrintable(job.Error()));
    QVERIFY(runningSeen);
    QVERIFY(stillOpen);
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("正在备份或恢复账套数据，请等待完成后再关闭软件。")});
    QVERIFY(lines > 0);
    QVERIFY(onWindowThread);
    QVERIFY(!TFbServiceJob::AnyRunning());

    // a failure comes back as one
    QVERIFY(!job.Restore(fOut->filePath(QStringLiteral("missing.VoBak")), fOut->filePath(QStringLiteral("x.fdb")), true));
    QVERIFY(!job.Error().isEmpty());
}

// The close box clicked just after the file was chosen, before the service has started: refused
// as during the backup, which completes with the window still there.
void TstBackup::closeRightAfterChoosingTheFileIsRefused()
{
    auto w = MainWindow();
    QueRenGuanBi = true;
    fRec->FileAnswers << fOut->filePath(QStringLiteral("b1.VoBak"));
    bool tried = false;
    QTimer::singleShot(0, w.get(), [&] {
        tried = true;
        w->close();
    });
    // The timer fires after the file answer has been taken but before the service starts.
    QVERIFY(FormRegistry::RunAction(QStringLiteral("N18Click")));
    QVERIFY(tried);
    QCOMPARE(Seen(), QStringList({kSaveFile, QStringLiteral("正在备份或恢复账套数据，请等待完成后再关闭软件。"),
                                  QStringLiteral("账套数据备份成功！")}));
    QVERIFY(w->isVisible());
    QVERIFY(QFile::exists(fOut->filePath(QStringLiteral("b1.VoBak"))));
    QVERIFY(!TFbServiceJob::AnyRunning());
}

void TstBackup::proposedNameAndCancel()
{
    // No file answer is queued, so the save dialog comes back cancelled.
    QVERIFY(FormRegistry::RunAction(QStringLiteral("N18Click")));
    QCOMPARE(Seen(), QStringList({kSaveFile, kFailBackup}));
    QVERIFY(ReadLines(AppInfo.LogFile).isEmpty());   // a cancel is no error
}

void TstBackup::backupStops_data()
{
    QTest::addColumn<QString>("existing");   // "file", "folder" or "" at the target
    QTest::addColumn<QString>("answer");     // file name typed
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("noRight");
    QTest::addColumn<QStringList>("seen");
    const QString ask = QStringLiteral("文件已存在，确认覆盖目标文件吗？");
    // the extension is added before looking for an existing file
    QTest::newRow("overwrite refused") << "file" << "b1" << false << false << QStringList{kSaveFile, ask, kFailBackup};
    QTest::newRow("overwrite accepted") << "file" << "b1.VoBak" << true << false
                                        << QStringList{kSaveFile, ask, QStringLiteral("账套数据备份成功！")};
    // A non-empty folder stands where the file would go, so it cannot be removed even though
    // overwriting was accepted.
    QTest::newRow("target cannot be removed")
        << "folder" << "b1.VoBak" << true << false
        << QStringList{kSaveFile, ask, QStringLiteral("目标文件被其他程序访问，不能被覆盖！"), kFailBackup};
    // Without the right, the refusal is the only message and no dialog opens.
    QTest::newRow("no right 6") << "" << "b1.VoBak" << true << true
                                << QStringList{QStringLiteral("当前用户没有“数据备份”权限！")};
    // the reason is told with the failure
    const QString notWritable = kFailBackup + QStringLiteral("\r\n文件夹不存在或不能写入。");
    QTest::newRow("folder missing") << "" << "nosuch/b1.VoBak" << true << false << QStringList{kSaveFile, notWritable};
    QTest::newRow("folder is a file") << "plain" << "plain/b1.VoBak" << true << false << QStringList{kSaveFile, notWritable};
}

void TstBackup::backupStops()
{
    QFETCH(QString, existing);
    QFETCH(QString, answer);
    QFETCH(bool, overwrite);
    QFETCH(bool, noRight);
    QFETCH(QStringList, seen);
    const QString target = fOut->filePath(QStringLiteral("b1.VoBak"));
    const QByteArray old = "old backup";
    if (existing == QLatin1String("file")) WriteBytes(target, old);
    if (existing == QLatin1String("folder")) {
        // mkpath makes the target a folder; the file inside keeps it from being empty.
        QVERIFY(QDir().mkpath(target));
        WriteBytes(target + QStringLiteral("/inside"), old);
    }
    if (existing == QLatin1String("plain")) WriteBytes(fOut->filePath(existing), old);
    if (noRight)
        QVERIFY(fZt->Exec("update ygzl set qx = overlay(qx placing '0' from 6 for 1) where ygxm = '默认员工'"));

    fRec->FileAnswers << fOut->filePath(answer);
    // One yes/no answer is queued; it is used only when the overwrite question comes up.
    fRec->YesNoAnswers << overwrite;
    // The backup entry point is called directly, not through the menu.
    Ztbf();
    QCOMPARE(Seen(), seen);
    // A refused overwrite keeps the old bytes; an accepted one leaves a real backup in their
    // place.
    if (existing == QLatin1String("file") && !overwrite) QCOMPARE(FileBytes(target), old);
    if (existing == QLatin1String("file") && overwrite) QVERIFY(FileBytes(target).size() > 1000);
    // When the target did not exist beforehand, every row of this kind ends without writing
    // b1.VoBak.
    if (existing.isEmpty()) QVERIFY(!QFile::exists(target));
}

void TstBackup::failedBackupIsLogged()
{
    fRec->FileAnswers << fOut->filePath(QStringLiteral("b1.VoBak"));
    // Backing up a database file that does not exist returns false and writes no backup file.
    QVERIFY(!BeiFenSuJuKu(ZtInfo.Path + QStringLiteral("nosuch.mdb"), ZtInfo.DirName));
    QVERIFY(!QFile::exists(fOut->filePath(QStringLiteral("b1.VoBak"))));
    const QStringList log = ReadLines(AppInfo.LogFile);
    // The first log line ends with this failure's error number, and the next line names the
    // missing file.
    QVERIFY(log.value(0).endsWith(QStringLiteral("错误号：201110280827")));
    QVERIFY2(log.value(1).contains(QStringLiteral("nosuch.mdb")), qPrintable(log.value(1)));
}

void TstBackup::restoreBringsBackedUpDataBack()
{
    AddCategories({QStringLiteral("饮料"), QStringLiteral("食品")});
    // an operator whose password is stored salted
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm, kdl, qx, mm) values ('002', '张三', 1, '1', '" +
                      PasswordHash::FromPassword(QStringLiteral("abc")) + "')"));
    const QStringList atBackup = Categories();
    const QString file = BackupNow(QStringLiteral("恢复 1.VoBak"));
    // The data is changed after the backup, so only a completed restore can bring the earlier rows
    // back.
    QVERIFY(fZt->Exec("delete from spfl"));
    AddCategories({QStringLiteral("办公用品")});
    QVERIFY(Categories() != atBackup);

    auto w = MainWindow();
    QueRenGuanBi = true;
    fRec->FileAnswers << file;
    // while the restore runs the set is its own: the program does not open it
    QTimer probe;
    bool heldDuringRestore = false;
    connect(&probe, &QTimer::timeout, this, [&] {
        if (QFile::exists(DataMdb() + QStringLiteral(".restore")) && TRestoreLock::Busy(DataMdb())) heldDuringRestore = true;
    });
    probe.start(1);
    QVERIFY(FormRegistry::RunAction(QStringLiteral("N19Click")));
    probe.stop();
    QVERIFY(heldDuringRestore);
    // The lock is released once the restore has finished.
    QVERIFY(!TRestoreLock::Busy(DataMdb()));
    QCOMPARE(Seen(), QStringList({kAskRestore, kOpenFile, kAskAgain,
                                  QStringLiteral("账套数据恢复成功！软件将自动关闭，请重新启动本软件！")}));
    QVERIFY(fRec->Shown[0].DefaultNo && fRec->Shown[2].DefaultNo);   // Enter never restores
    QVERIFY(w->pnl1->text().startsWith(QStringLiteral("正在恢复账套数据，请稍候……")));
    QVERIFY(w->pnl1->isHidden());
    // the program ends without asking
    QVERIFY(!QueRenGuanBi);
    QTRY_VERIFY(!w->isVisible());
    // Closing the program shows no further dialog.
    QCOMPARE(Seen().size(), 4);

    // The temporary .restore file is gone after a successful restore.
    QVERIFY(!QFile::exists(DataMdb() + QStringLiteral(".restore")));
    QVERIFY(fZt->Dm().dmConToZtDb());
    QCOMPARE(Categories(), atBackup);
    QString message;
    // The operator added before the backup can log in with the same password after the restore.
    QVERIFY2(fZt->Dm().dmDenLuYanZen(QStringLiteral("张三"), MD5Str(QStringLiteral("abc")), message), qPrintable(message));
    QVERIFY(ReadLines(AppInfo.LogFile).isEmpty());
}

// The edited print templates are in the backup and come back with it, after asking (default No)
// when they differ from this computer's.
void TstBackup::templatesComeBack()
{
    // The print templates live in their own database file in the account set's folder.
    const QString dymb = ZtInfo.Path + QStringLiteral("dymb.mdb");
    const auto names = [&] {
        TFbConnection db;
        QVector<QVector<QVariant>> rows;
        // Template number and name per row; "?" when the file cannot be opened or read.
        if (!db.Open(dymb) || !db.Exec(QStringLiteral("select bh, mbm from dymb order by bh"), nullptr, &rows)) return QStringList{"?"};
        QStringList out;
        for (const auto& r : rows) out << r.value(0).toString() + u'|' + r.value(1).toString();
        return out;
    };
    const auto edit = [&](const QString& name) {
        TFbConnection db;
        QVERIFY(db.Open(dymb));
        // Renames the lowest-numbered template, so a change is easy to find in the names.
        QVERIFY(db.Exec(QStringLiteral("update dymb set mbm = '") + name + QStringLiteral("' where bh = (select min(bh) from dymb)")));
    };
    edit(QStringLiteral("本店销售单"));
    const QStringList atBackup = names();
    QVERIFY(atBackup.join(u',').contains(QStringLiteral("本店销售单")));
    const QString file = fOut->filePath(QStringLiteral("店.VoBak"));
    fRec->FileAnswers << file;
    Ztbf();
    QCOMPARE(Seen(), QStringList({kSaveFile, QStringLiteral("账套数据备份成功！")}));
    QVERIFY(QFile::exists(fOut->filePath(QStringLiteral("店.dymb.VoBak"))));
    edit(QStringLiteral("改坏了"));

    const QString ask = QStringLiteral("备份中的打印模板与当前的不同，要用备份中的模板替换吗？");
    const QString done = QStringLiteral("账套数据恢复成功！软件将自动关闭，请重新启动本软件！");
    // refused: this computer's templates stay
    fRec->Clear();
    fRec->FileAnswers << file;
    // Three answers: yes to the restore, yes to the second question, no to replacing the
    // templates.
    fRec->YesNoAnswers = {true, true, false};
    ZtHf();
    QCOMPARE(Seen(), QStringList({kAskRestore, kOpenFile, kAskAgain, ask, done}));
    // The template question, fourth in line, has No as its default.
    QVERIFY(fRec->Shown[3].DefaultNo);
    QVERIFY(names().join(u',').contains(QStringLiteral("改坏了")));
    // accepted: the backed-up templates are back
    QVERIFY(fZt->Dm().dmConToZtDb());
    fRec->Clear();
    fRec->FileAnswers << file;
    fRec->YesNoAnswers = {true, true, true};
    ZtHf();
    QCOMPARE(Seen(), QStringList({kAskRestore, kOpenFile, kAskAgain, ask, done}));
    QCOMPARE(names(), atBackup);
    // the same templates: not asked
    QVERIFY(fZt->Dm().dmConToZtDb());
    fRec->Clear();
    fRec->FileAnswers << file;
    // Only two answers: the templates are now the same, so no template question is asked.
    fRec->YesNoAnswers = {true, true};
    ZtHf();
    QCOMPARE(Seen(), QStringList({kAskRestore, kOpenFile, kAskAgain, done}));
    QVERIFY(ReadLines(AppInfo.LogFile).isEmpty());
}

void TstBackup::restoreStops_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("file");   // "" cancels, "valid" is a backup of the empty account set
    QTest::addColumn<bool>("noRight");
    QTest::addColumn<QStringList>("seen");
    QTest::newRow("first question No") << QList<bool>{false} << "valid" << false << QStringList{kAskRestore, kFailRestore};
    QTest::newRow("dialog cancelled") << QList<bool>{true} << "" << false << QStringList{kAskRestore, kOpenFile, kFailRestore};
    QTest::newRow("file missing") << QList<bool>{true} << "none.VoBak" << false
                                  << QStringList{kAskRestore, kOpenFile, QStringLiteral("备份文件不存在！"), kFailRestore};
    QTest::newRow("second question No") << QList<bool>{true, false} << "valid" << false
                                        << QStringList{kAskRestore, kOpenFile, kAskAgain, kFailRestore};
    QTest::newRow("no right 7") << QList<bool>{true, true} << "valid" << true
                                << QStringList{QStringLiteral("当前用户没有“数据恢复”权限！")};
}

void TstBackup::restoreStops()
{
    QFETCH(QList<bool>, answers);
    QFETCH(QString, file);
    QFETCH(bool, noRight);
    QFETCH(QStringList, seen);
    // The backup is taken before the category is added, so a completed restore would remove it;
    // unchanged categories show that nothing was restored.
    const QString valid = BackupNow(QStringLiteral("empty.VoBak"));
    AddCategories({QStringLiteral("饮料")});
    const QStringList now = Categories();
    if (noRight)
        QVERIFY(fZt->Exec("update ygzl set qx = overlay(qx placing '0' from 7 for 1) where ygxm = '默认员工'"));

    fRec->YesNoAnswers = answers;
    // For the "" row no file answer is queued, so the open dialog comes back cancelled.
    if (!file.isEmpty()) fRec->FileAnswers << (file == QLatin1String("valid") ? valid : fOut->filePath(file));
    ZtHf();
    QCOMPARE(Seen(), seen);
    QVERIFY(fZt->Db().IsOpen());
    QCOMPARE(Categories(), now);
}

void TstBackup::damagedBackupLeavesAccountSetAlone_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("truncated") << "truncated";   // the restore stops half-way without an error
    QTest::newRow("not a backup") << "junk";
    QTest::newRow("empty") << "empty";
    QTest::newRow("text file") << "text";
}

void TstBackup::damagedBackupLeavesAccountSetAlone()
{
    QFETCH(QString, damage);
    // A complete backup, cut or replaced below to make each kind of damaged file.
    const QByteArray full = FileBytes(BackupNow(QStringLiteral("full.VoBak")));
    QVERIFY(full.size() > 10000);
    QByteArray bytes;
    // Keeps the first half of a real backup.
    if (damage == QLatin1String("truncated")) bytes = full.left(full.size() / 2);
    if (damage == QLatin1String("junk"))
        for (int i = 0; i < 65536; ++i) bytes += char((i * 7919) >> 3);
    // A small comma-separated text repeated 100 times.
    if (damage == QLatin1String("text")) bytes = QByteArray("商品名称,数量\r\n可乐,1\r\n").repeated(100);
    const QString file = fOut->filePath(QStringLiteral("damaged.VoBak"));
    WriteBytes(file, bytes);
    AddCategories({QStringLiteral("饮料"), QStringLiteral("食品")});
    const QStringList now = Categories();

    // the database file itself stays byte for byte as it was
    fZt->Db().Close();
    const QString md5 = MD5File(DataMdb());
    {
        // Only for this call: while the restore runs, standard input is open but nothing arrives
        // and end of file is never seen.
        TStdinThatNeverEnds stdinOpen;
        fRec->FileAnswers << file;
        // The restore of the damaged file returns false.
        QVERIFY(!HuiFuSuJuKu(ZtInfo.Name, ZtInfo.DirName));
    }
    QCOMPARE(MD5File(DataMdb()), md5);
    QVERIFY(!QFile::exists(DataMdb() + QStringLiteral(".restore")));
    const QStringList log = ReadLines(AppInfo.LogFile);
    // The first log line ends with the error number of a failed restore.
    QVERIFY(log.value(0).endsWith(QStringLiteral("错误号：201110280852")));

    // through the menu: told, and the account set is usable as before
    QVERIFY(fZt->Dm().dmConToZtDb());
    fRec->Clear();
    fRec->FileAnswers << file;
    ZtHf();
    // with the reason: this is no (complete) backup of the program
    QCOMPARE(Seen(), QStringList({kAskRestore, kOpenFile, kAskAgain,
                                  kFailRestore + QStringLiteral("\r\n所选文件不是本软件的备份文件（或已损坏）。")}));
    // After the refused restore through the menu, the connection is still open and the categories
    // are those added before.
    QVERIFY(fZt->Db().IsOpen());
    QCOMPARE(Categories(), now);
}

QTEST_MAIN(TstBackup)
#include "tst_backup.moc"
