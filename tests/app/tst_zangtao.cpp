// Account sets: the selection window with creating, entering and deleting, the administration
// password, housekeeping of folders and the preselection.
#include "DialogRecorder.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "app/ZangTaoGuanLi.h"
#include "app/ZangTaoXinXi.h"
#include "app/ZangTaoXuanZe.h"
#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "data/FbServices.h"
#include "data/RestoreLock.h"
#include "data/SuJuMuKuai.h"
#include "data/TemplateDb.h"
#include "data/ZangTaoLieBiao.h"
#include "grid/ListGrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// A program folder with its template account set and an empty account-set list.
struct TProgramFolder {
    // Members are built in the order they are declared, so app exists before dm is made and
    // outlives it.
    TTempApp app;
    std::unique_ptr<TDm1> dm = std::make_unique<TDm1>();
    TProgramFolder()
    {
        // Copies the template account set into the temporary program folder under defzt.
        FuZhiWenJianJia(TTestAccountSet::DefztPath(), AppInfo.AppPath + "defzt");
        // a new account-set list, not the one of the built program (which may have been used)
        QString error;
        // A failure here is only logged as a warning, and later checks on the list then fail.
        if (!CreateTemplateDb(TTemplateDb::Main, AppInfo.DataPath + "main.mdb", error)) qWarning("%s", qPrintable(error));
    }
};

// Answers the account-set dialog with these texts.
void FillXinXi(TFrmBase& f, const QString& name, const QString& folder, const QString& remark = QString())
{
    // The reference form of dynamic_cast throws std::bad_cast if the modal form is a different
    // one.
    auto& x = dynamic_cast<TFrmZangTaoXinXi&>(f);
    x.Edtztm->setText(name);
    x.EdtZtwjj->setText(folder);
    x.EdtBeiZu->setText(remark);
    // Clicking btn1 submits the dialog with the texts set just above.
    x.btn1->click();
}

QStringList Names(TClientDataSet* cds)
{
    QStringList out;
    // Returns the ZTM column of every row in grid order.
    for (int r = 0; r < cds->RecordCount(); ++r) out << cds->CellValue(r, cds->FieldIndex("ZTM")).toString();
    return out;
}

} // namespace

class TstZangTao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls cleanup after every test. Clearing the hook keeps a lambda that captured an
    // ended test's locals from being called later.
    void cleanup() { TFrmBase::ModalHook = nullptr; }
    void createEnterDelete();
    void informationDialogChecks_data();
    void informationDialogChecks();
    void serverFieldsChecks_data();
    void serverFieldsChecks();
    void listTellsWhereEachSetLies();
    void enteringServerAndLocalSets();
    void foldersAndPreselection();
    void administrationPassword();
    void missingListKeepsEveryAccountSet();
    void failedCreationLeavesNothing();
    void unwritableSettingsDoNotStopEntering();
    void damagedSetRestoredFromSelection();
};

void TstZangTao::createEnterDelete()
{
    TProgramFolder pf;
    TDialogRecorder rec;
    QString xinxi[2];
    TFrmZangTaoXuanZe* sel = nullptr;
    // Every modal form passes through this hook. The selection window runs the whole test from
    // inside it, and the information dialog opened by btn2 is answered from xinxi.
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        if (f.objectName() == QLatin1String("FrmZangTaoXinXi")) return FillXinXi(f, xinxi[0], xinxi[1], "备注");
        sel = &dynamic_cast<TFrmZangTaoXuanZe&>(f);
        QCOMPARE(sel->Cds1->RecordCount(), 0);

        // TextAnswers answer the password prompt in turn. 638 is wrong, so nothing is created.
        rec.TextAnswers = {QStringLiteral("638")};
        sel->btn2->click();
        QCOMPARE(rec.LastText(), QStringLiteral("输入密码错误！"));

        rec.TextAnswers = {QStringLiteral("639")};
        xinxi[0] = QStringLiteral("一号店");
        xinxi[1] = QStringLiteral("Shop1");
        sel->btn2->click();
        QCOMPARE(rec.LastText(), QStringLiteral("创建成功！"));
        QCOMPARE(Names(sel->Cds1), QStringList{"一号店"});
        // The folder typed as Shop1 is stored in lower case.
        QCOMPARE(sel->Cds1->CellValue(0, sel->Cds1->FieldIndex("ZTDIR")).toString(), QStringLiteral("shop1"));
        QVERIFY(QFile::exists(AppInfo.DataPath + "shop1/data.mdb"));

        // name or folder in use
        const struct {
            const char* name;
            const char* folder;
            QString message;
        } refused[] = {{"一号店", "other", QStringLiteral("已存在名为：一号店 的账套！")},
                       {"二号店", "SHOP1", QStringLiteral("文件夹：shop1 已被其他账套占用！")}};
        for (const auto& r : refused) {
            rec.TextAnswers = {QStringLiteral("639")};
            xinxi[0] = QString::fromUtf8(r.name);
            xinxi[1] = QString::fromUtf8(r.folder);
            sel->btn2->click();
            QCOMPARE(rec.LastText(), r.message);
        }
        rec.TextAnswers = {QStringLiteral("639")};
        xinxi[0] = QStringLiteral("二号店");
        xinxi[1] = QStringLiteral("shop2");
        sel->btn2->click();
        QCOMPARE(sel->Cds1->RecordCount(), 2);

        // delete the second one, then enter the first
        sel->DbGrd1->SetCurrentRow(Names(sel->Cds1).indexOf("二号店"));
        rec.TextAnswers = {QStringLiteral("639")};
        rec.YesNoAnswers = {true};
        sel->btn3->click();
        QCOMPARE(rec.LastText(), QStringLiteral("删除账套成功！"));
        // The dialog before the final message is the yes/no confirmation, and its default is No.
        QVERIFY(rec.Shown[rec.Shown.size() - 2].DefaultNo);   // Enter never deletes
        QCOMPARE(Names(sel->Cds1), QStringList{"一号店"});
        QVERIFY(QDir(AppInfo.DataPath + "shop2").exists());   // removed at the next fill
        // Button1 refills the list, and the refill is when the deleted set's folder is removed.
        sel->Button1->click();
        QVERIFY(!QDir(AppInfo.DataPath + "shop2").exists());

        sel->DbGrd1->SetCurrentRow(0);
        // btn1 enters the current set and closes the window, so RunZangTaoXuanZe returns true.
        sel->btn1->click();
    };
    QVERIFY(RunZangTaoXuanZe());
    QCOMPARE(ZtInfo.Name, QStringLiteral("一号店"));
    QCOMPARE(ZtInfo.Path, AppInfo.DataPath + "shop1/");
    // The entered set's name is written to the ini as the next preselection.
    QCOMPARE(DuIniStr("LastZangTao", "LastZangTao", AppInfo.IniFile, QString()), QStringLiteral("一号店"));
    // Leaving the window stores the grid's column layout under SetPath.
    QVERIFY(QFile::exists(AppInfo.SetPath + "ztxzSnamedg1.db"));   // the column layout is kept

    // the new account set holds the defaults: its default operator logs in
    QString message;
    QVERIFY2(pf.dm->dmDenLuYanZen("默认员工", MD5Str(QString()), message), qPrintable(message));
    TFbConnection main;
    QVERIFY(main.Open(AppInfo.DataPath + "main.mdb"));
    QVector<TFieldDef> f;
    QVector<QVector<QVariant>> rows;
    // The remark given in the dialog and a valid creation time are stored in ztlb.
    QVERIFY(main.Exec("select bz, jlrq from ztlb", &f, &rows));
    QCOMPARE(rows.value(0).value(0).toString(), QStringLiteral("备注"));
    QVERIFY(rows.value(0).value(1).toDateTime().isValid());
}

void TstZangTao::informationDialogChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");   // empty = accepted
    // The name is trimmed first, so blanks alone count as no name.
    QTest::newRow("no name") << "  " << "a1" << "账套名不能为空！";
    QTest::newRow("no folder") << "店" << " " << "账套文件夹不能为空！";
    // A folder may hold only a–z and 0–9 in either case. A hyphen or a Chinese character is
    // refused.
    QTest::newRow("bad folder") << "店" << "a-1" << "账套文件夹只能使用a-z字母加0-9数字组成，大小写不限！";
    QTest::newRow("chinese folder") << "店" << "一号" << "账套文件夹只能使用a-z字母加0-9数字组成，大小写不限！";
    // Both fields are trimmed, and the folder is lowered, before they are saved.
    QTest::newRow("accepted, lower case") << " 店 " << " Shop1 " << "";
}

void TstZangTao::informationDialogChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QString, message);
    TTempApp app;
    TDialogRecorder rec;
    TFrmZangTaoXinXi x;
    TFrmBase::ModalHook = [&](TFrmBase& f) { FillXinXi(f, name, folder); };
    x.ShowModal();
    // HadSave is set only when the dialog accepted its fields.
    QCOMPARE(x.HadSave, message.isEmpty());
    QCOMPARE(rec.LastText(), message);
    if (message.isEmpty()) {
        QCOMPARE(x.Edtztm->text(), QStringLiteral("店"));
        QCOMPARE(x.EdtZtwjj->text(), QStringLiteral("shop1"));
    }
}

void TstZangTao::serverFieldsChecks_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");   // empty = accepted
    const QString badPort = QStringLiteral("端口只能是1到65535之间的数字，不填则用服务器的默认端口！");
    QTest::newRow("no host") << " " << "" << "oravel" << "服务器地址不能为空！";
    QTest::newRow("port not a number") << "srv" << "30a" << "oravel" << badPort;
    // A port must be a number from 1 to 65535, or left empty.
    QTest::newRow("port zero") << "srv" << "0" << "oravel" << badPort;
    QTest::newRow("port too big") << "srv" << "65536" << "oravel" << badPort;
    QTest::newRow("no path") << "srv" << "3050" << " " << "数据库路径或别名不能为空！";
    // The host is trimmed, and an empty port reaches Port as "".toInt(), which is 0.
    QTest::newRow("default port") << " srv " << "" << "oravel" << "";
    QTest::newRow("own port") << "192.168.1.5" << "3051" << "/srv/fb/shop.fdb" << "";
}

void TstZangTao::serverFieldsChecks()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, path);
    QFETCH(QString, message);
    TTempApp app;
    TDialogRecorder rec;
    TFrmZangTaoXinXi x;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto& d = dynamic_cast<TFrmZangTaoXinXi&>(f);
        d.ChkFuWuQi->setChecked(true);
        d.EdtFwq->setText(host);
        d.EdtDk->setText(port);
        d.EdtSjk->setText(path);
        d.EdtYhm->setText(QStringLiteral("clerk"));
        d.EdtMm->setText(QStringLiteral("pw"));
        FillXinXi(f, QStringLiteral("店"), QStringLiteral("shop1"));
    };
    x.ShowModal();
    QCOMPARE(x.HadSave, message.isEmpty());
    QCOMPARE(rec.LastText(), message);
    if (!message.isEmpty()) return;
    const TFbSite site = x.Server();
    // The server fields are used only while ChkFuWuQi is checked.
    QVERIFY(site.IsServer());
    QCOMPARE(site.Host, host.trimmed());
    QCOMPARE(site.Port, port.toInt());
    QCOMPARE(site.Path, path);
    QCOMPARE(site.User, QStringLiteral("clerk"));
    QCOMPARE(site.Password, QStringLiteral("pw"));
    // not checked: a set on this computer, whatever the fields say
    x.ChkFuWuQi->setChecked(false);
    QVERIFY(!x.Server().IsServer());
}

void TstZangTao::listTellsWhereEachSetLies()
{
    TProgramFolder pf;
    TFbConnection main;
    QVERIFY(main.Open(AppInfo.DataPath + "main.mdb"));
    QVERIFY(main.Exec("insert into ztlb(ztm, ztdir, jlrq) values ('本地', 'a', '2012-1-1')"));
    // A row with fwq filled describes a set on a server, and a row without it a set on this
    // computer.
    QVERIFY(main.Exec("insert into ztlb(ztm, ztdir, jlrq, fwq, dk, sjk) values ('共用', 'b', '2012-1-2', 'srv', 3050, 'shop')"));
    QString xml;
    QVERIFY(dmGetZtList(xml));
    TClientDataSet cds;
    // The list comes back as XML, which is loaded into a client data set to be read.
    cds.SetXmlData(xml);
    QCOMPARE(cds.RecordCount(), 2);
    cds.First();
    // ztlx is 本机 for a local set and 服务器 followed by the host for a server set.
    QCOMPARE(cds.FieldByName("ztlx").AsString(), QStringLiteral("本机"));
    cds.Next();
    QCOMPARE(cds.FieldByName("ztlx").AsString(), QStringLiteral("服务器 srv"));
}

void TstZangTao::enteringServerAndLocalSets()
{
    TProgramFolder pf;
    TDialogRecorder rec;
    TFbConnection main;
    QVERIFY(main.Open(AppInfo.DataPath + "main.mdb"));
    QVERIFY(main.Exec("insert into ztlb(ztm, ztdir, jlrq, fwq, dk, sjk, yhm, yhmm) values "
                      "('共用', 'gy', '2012-1-1', 'srv', 3051, 'shop', 'clerk', 'pw')"));
    QVERIFY(main.Exec("insert into ztlb(ztm, ztdir, jlrq) values ('本地', 'bd', '2012-1-2')"));
    // The hook enters the preselected set at once, without choosing a row.
    TFrmBase::ModalHook = [&](TFrmBase& f) { dynamic_cast<TFrmZangTaoXuanZe&>(f).btn1->click(); };

    XieIniStr("LastZangTao", "LastZangTao", QStringLiteral("共用"), AppInfo.IniFile);
    QVERIFY(RunZangTaoXuanZe());
    TFbSite site = ZtDataSite();
    QVERIFY(site.IsServer());
    // The connect string is host/port:path.
    QCOMPARE(site.ConnectString(), QStringLiteral("srv/3051:shop"));
    QCOMPARE(site.User, QStringLiteral("clerk"));
    QCOMPARE(site.Password, QStringLiteral("pw"));
    // the password an older list kept moved to the store beside the list when it was opened
    QVector<QVector<QVariant>> rows;
    QVERIFY(main.Exec("select coalesce(yhmm, '') from ztlb where ztdir = 'gy'", nullptr, &rows));
    // yhmm has been emptied in the list, and the password is now read through
    // ZangTaoLieBiao::MiMa.
    QCOMPARE(rows.value(0).value(0).toString(), QString());
    QCOMPARE(ZangTaoLieBiao::MiMa(QStringLiteral("gy")), QStringLiteral("pw"));
    QVERIFY(QFile::exists(AppInfo.DataPath + "main.secrets"));
    // this computer's folder for its own files, with no copy of the data to open by mistake
    QVERIFY(QFile::exists(AppInfo.DataPath + "gy/dymb.mdb"));
    QVERIFY(!QFile::exists(AppInfo.DataPath + "gy/data.mdb"));

    // a local set entered afterwards is local again
    XieIniStr("LastZangTao", "LastZangTao", QStringLiteral("本地"), AppInfo.IniFile);
    QVERIFY(RunZangTaoXuanZe());
    site = ZtDataSite();
    QVERIFY(!site.IsServer());
    QCOMPARE(site.Path, AppInfo.DataPath + "bd/data.mdb");
    // Neither entry showed any dialog.
    QVERIFY(rec.Shown.isEmpty());

    // while a restore holds the local set, it is neither entered nor opened
    {
        TRestoreLock restore(AppInfo.DataPath + "bd/data.mdb");
        QCOMPARE(restore.Take(), TRestoreLock::TState::Held);
        // Clears the current set so the test can see that a refused entry leaves it empty.
        SetZtInfo(QString(), QString());
        QVERIFY(!RunZangTaoXuanZe());
        // The only message shown is the restore notice.
        QCOMPARE(rec.Texts(), QStringList({TRestoreLock::kRestoring}));
        QVERIFY(ZtInfo.DirName.isEmpty());
        SetZtInfo(QStringLiteral("本地"), QStringLiteral("bd"));
        // Connecting is refused too while the lock is held.
        QVERIFY(!pf.dm->dmConToZtDb());
        QCOMPARE(rec.LastText(), TRestoreLock::kRestoring);
    }
    // Once restore goes out of scope at the block's end, the same set connects again.
    QVERIFY(pf.dm->dmConToZtDb());
    pf.dm->CloseDm();
}

void TstZangTao::foldersAndPreselection()
{
    TProgramFolder pf;
    TDialogRecorder rec;
    TFbConnection main;
    QVERIFY(main.Open(AppInfo.DataPath + "main.mdb"));
    QVERIFY(main.Exec("insert into ztlb(ztm, ztdir, jlrq) values ('甲', 'a', '2012-1-1')"));
    QVERIFY(main.Exec("insert into ztlb(ztm, ztdir, jlrq) values ('乙', 'b', '2012-1-2')"));
    // A folder that no list row names, along with its subfolders, is removed when the window
    // fills; the hook checks it is already gone.
    QDir().mkpath(AppInfo.DataPath + "orphan/sub");
    QDir().mkpath(AppInfo.DataPath + "A");   // matches 'a' ignoring case: kept

    struct Case {
        QString last;
        QString expected;
        QString chosen;   // a row chosen in the list and entered with Enter; empty: 进入当前账套
    };
    // Last 甲 but 乙 chosen with Enter enters 乙. Last 乙 with no choice enters the preselected 乙. A
    // last name no longer in the list falls back to the first row, 甲.
    for (const Case& c : {Case{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("乙")},
                          Case{QStringLiteral("乙"), QStringLiteral("乙"), QString()},
                          Case{QStringLiteral("已删除"), QStringLiteral("甲"), QString()}}) {
        XieIniStr("LastZangTao", "LastZangTao", c.last, AppInfo.IniFile);
        TFrmBase::ModalHook = [&](TFrmBase& f) {
            auto& sel = dynamic_cast<TFrmZangTaoXuanZe&>(f);
            QVERIFY(!QDir(AppInfo.DataPath + "orphan").exists());
            QVERIFY(QDir(AppInfo.DataPath + "A").exists());
            if (c.chosen.isEmpty()) {
                sel.btn1->click();
                return;
            }
            const int row = Names(sel.Cds1).indexOf(c.chosen);
            QVERIFY(row >= 0);
            sel.DbGrd1->SetCurrentRow(row);
            // Return in the grid enters the current row, as btn1 does.
            QTest::keyClick(sel.DbGrd1->View(), Qt::Key_Return);
        };
        QVERIFY(RunZangTaoXuanZe());
        QCOMPARE(ZtInfo.Name, c.expected);
    }
    // the folder of 甲 was removed by hand: entering makes it again from the template
    QVERIFY(QFile::exists(AppInfo.DataPath + "a/data.mdb"));
    // Deletes the folder of 甲, which stays the last entered set, so the next entry goes to it.
    ShanChuWenJianJia(AppInfo.DataPath + "a");
    TFrmBase::ModalHook = [&](TFrmBase& f) { dynamic_cast<TFrmZangTaoXuanZe&>(f).btn1->click(); };
    QVERIFY(RunZangTaoXuanZe());
    QVERIFY(QFile::exists(AppInfo.DataPath + "a/data.mdb"));
    // The folder is rebuilt with no dialog shown.
    QVERIFY(rec.Shown.isEmpty());

    // an empty list: nothing to enter
    QVERIFY(main.Exec("delete from ztlb"));
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto& sel = dynamic_cast<TFrmZangTaoXuanZe&>(f);
        sel.btn1->click();
        // With no rows, btn1 shows this message and enters nothing. btn5 then closes the window,
        // so RunZangTaoXuanZe returns false.
        QCOMPARE(rec.LastText(), QStringLiteral("没有登录的账套"));
        sel.btn5->click();
    };
    QVERIFY(!RunZangTaoXuanZe());
}

void TstZangTao::administrationPassword()
{
    TProgramFolder pf;
    TDialogRecorder rec;
    struct Case {
        QList<std::optional<QString>> answers;
        QString message;
    };
    // nullopt cancels the prompt, and the case then expects no message. The administration
    // password is compared untrimmed, but " 新 " and "新" match, so the new password is trimmed
    // before the two entries are compared. After the change, 639 is wrong and 新 is accepted.
    const QList<Case> cases = {
        {{std::nullopt}, QString()},
        {{QStringLiteral("639 ")}, QStringLiteral("输入密码错误！")},   // no trimming
        {{QStringLiteral("639"), QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("您两次输入的密码不一致!")},
        {{QStringLiteral("639"), QStringLiteral(" 新 "), QStringLiteral("新")}, QStringLiteral("密码修改成功！")},
        {{QStringLiteral("639")}, QStringLiteral("输入密码错误！")},
        {{QStringLiteral("新")}, QString()},
    };
    for (const Case& c : cases) {
        rec.Clear();
        rec.TextAnswers = c.answers;
        dmXiuGaiGuanLiMiMa();
        // When the last dialog is an input box, the run ended at a prompt with no message, which
        // counts as empty.
        const QString shown = rec.Shown.isEmpty() || rec.Shown.last().Routine == QLatin1String("ShuRuKuang") ? QString() : rec.LastText();
        QCOMPARE(shown, c.message);
    }
    // rec was cleared before the last case, so the first dialog shown is that run's password
    // prompt.
    QCOMPARE(rec.Shown.first().Text, QStringLiteral("请输入管理密码(默认密码为“639”)："));
}

void TstZangTao::missingListKeepsEveryAccountSet()
{
    TProgramFolder pf;
    TDialogRecorder rec;
    for (const char* folder : {"shop1", "二号店"})
        QVERIFY(FuZhiWenJianJia(TTestAccountSet::DefztPath(), AppInfo.DataPath + QString::fromUtf8(folder)));
    const QDateTime stamp(QDate(2012, 4, 28), QTime(9, 30));
    QFile db(AppInfo.DataPath + "shop1/data.mdb");
    // setFileTime needs the file open. The stamp is what the rebuilt list should show as the
    // creation date.
    QVERIFY(db.open(QIODevice::ReadWrite) && db.setFileTime(stamp, QFileDevice::FileModificationTime));
    db.close();
    QDir().mkpath(AppInfo.DataPath + "empty");   // no account set in it
    // With main.mdb gone, EnsureTemplates rebuilds the list from the set folders.
    QVERIFY(QFile::remove(AppInfo.DataPath + "main.mdb"));

    QVERIFY(TDm1::EnsureTemplates());
    QCOMPARE(rec.Shown.size(), 1);
    // One message names both recovered sets. The folder without a set is not listed.
    QVERIFY2(rec.LastText().contains("shop1") && rec.LastText().contains("二号店"), qPrintable(rec.LastText()));
    QVERIFY(QFile::exists(AppInfo.LogFile));
    rec.Clear();
    QVERIFY(TDm1::EnsureTemplates());   // told once: the list exists now
    QVERIFY(rec.Shown.isEmpty());

    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto& sel = dynamic_cast<TFrmZangTaoXuanZe&>(f);
        // Each recovered set is named after its folder.
        QCOMPARE(Names(sel.Cds1), (QStringList{"shop1", "二号店"}));
        QCOMPARE(sel.Cds1->CellValue(0, sel.Cds1->FieldIndex("JLRQ")).toDateTime(), stamp);
        QVERIFY(QFile::exists(AppInfo.DataPath + "shop1/data.mdb"));
        QVERIFY(QFile::exists(AppInfo.DataPath + "二号店/data.mdb"));
        // Row 1 is 二号店, in the order checked just above.
        sel.DbGrd1->SetCurrentRow(1);
        sel.btn1->click();
    };
    QVERIFY(RunZangTaoXuanZe());
    QCOMPARE(ZtInfo.Path, AppInfo.DataPath + "二号店/");
    QString message;
    QVERIFY2(pf.dm->dmDenLuYanZen("默认员工", MD5Str(QString()), message), qPrintable(message));
    QVERIFY(rec.Shown.isEmpty());
}

void TstZangTao::failedCreationLeavesNothing()
{
    TProgramFolder pf;
    TDialogRecorder rec;
    {
        // a list that refuses one remark stands for any failure of the last step
        TFbConnection main;
        QVERIFY(main.Open(AppInfo.DataPath + "main.mdb"));
        // The check constraint makes only the final insert fail when the remark is 拒绝.
        QVERIFY(main.Exec("alter table ztlb add constraint chk_test check (bz <> '拒绝')"));
    }
    QString remark;
    TFrmBase::ModalHook = [&](TFrmBase& f) { FillXinXi(f, QStringLiteral("一号店"), QStringLiteral("shop1"), remark); };
    for (const QString& r : {QStringLiteral("拒绝"), QStringLiteral("好")}) {
        remark = r;
        rec.Clear();
        rec.TextAnswers = {QStringLiteral("639")};
        const bool created = dmXinJianZangTao();
        QCOMPARE(created, r == QStringLiteral("好"));
        QCOMPARE(rec.LastText(), created ? QStringLiteral("创建成功！") : QStringLiteral("创建失败！"));
        // After a failure the new folder is gone, so the second run can reuse the same name and
        // folder.
        QCOMPARE(QDir(AppInfo.DataPath + "shop1").exists(), created);
    }
    QVERIFY(QFile::exists(AppInfo.DataPath + "shop1/data.mdb"));

    // a folder with someone's files in it is never taken over
    QDir().mkpath(AppInfo.DataPath + "taken");
    QFile keep(AppInfo.DataPath + "taken/keep.txt");
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    // The folder taken already holds a file.
    TFrmBase::ModalHook = [&](TFrmBase& f) { FillXinXi(f, QStringLiteral("二号店"), QStringLiteral("taken")); };
    rec.TextAnswers = {QStringLiteral("639")};
    QVERIFY(!dmXinJianZangTao());
    QCOMPARE(rec.LastText(), QStringLiteral("账套文件夹被占用！"));
    QVERIFY(QFile::exists(AppInfo.DataPath + "taken/keep.txt"));
}

void TstZangTao::unwritableSettingsDoNotStopEntering()
{
    TProgramFolder pf;
    TDialogRecorder rec;
    TFbConnection main;
    QVERIFY(main.Open(AppInfo.DataPath + "main.mdb"));
    QVERIFY(main.Exec("insert into ztlb(ztm, ztdir, jlrq) values ('甲', 'a', '2012-1-1')"));
    // A directory in the ini file's place keeps the ini from being written. Entering must still
    // succeed without any message.
    QVERIFY(QDir().mkpath(AppInfo.IniFile));   // Set.Ini cannot be written
    TFrmBase::ModalHook = [&](TFrmBase& f) { dynamic_cast<TFrmZangTaoXuanZe&>(f).btn1->click(); };
    QVERIFY(RunZangTaoXuanZe());
    QCOMPARE(ZtInfo.Name, QStringLiteral("甲"));
    QVERIFY(rec.Shown.isEmpty());
    QString message;
    QVERIFY2(pf.dm->dmDenLuYanZen("默认员工", MD5Str(QString()), message), qPrintable(message));
}

// A set whose database was overwritten in the middle and cut to half cannot be entered; the
// selection window restores it from a backup behind the administration password.
void TstZangTao::damagedSetRestoredFromSelection()
{
    TProgramFolder pf;
    TDialogRecorder rec;
    TFrmBase::ModalHook = [&](TFrmBase& f) { FillXinXi(f, QStringLiteral("一号店"), QStringLiteral("shop1")); };
    rec.TextAnswers = {QStringLiteral("639")};
    QVERIFY(dmXinJianZangTao());
    // Later forms are driven directly, so the hook is cleared.
    TFrmBase::ModalHook = nullptr;
    const QString db = AppInfo.DataPath + "shop1/data.mdb";
    {
        TFbConnection con;
        QVERIFY(con.Open(db));
        // This row exists only in the backup and the original, so finding it afterwards shows the
        // data came from the backup.
        QVERIFY(con.Exec("insert into spfl(lbbh, lbmc) values ('01', '饮料')"));
    }
    const QString backup = AppInfo.AppPath + "shop1.VoBak";
    QString error;
    QVERIFY2(FbServices::Backup(db, backup, error), qPrintable(error));

    // damage: bytes overwritten in the middle, then the file cut to half
    QFile f(db);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    QVERIFY(f.seek(size / 3));
    QVERIFY(f.write(QByteArray(64 * 1024, '\x5A')) == 64 * 1024);
    QVERIFY(f.resize(size / 2));
    f.close();
    SetZtInfo(QStringLiteral("一号店"), QStringLiteral("shop1"));
    QString message;
    // The damaged database refuses the login, and CloseDm then closes the module.
    QVERIFY(!pf.dm->dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), message));
    pf.dm->CloseDm();

    TFrmZangTaoXuanZe sel;
    // The window is prepared and filled without ShowModal, so its buttons can be clicked directly.
    sel.ChuShiZhi();
    QVERIFY(sel.FillDbGrd1());
    sel.DbGrd1->SetCurrentRow(0);
    rec.Clear();
    rec.TextAnswers = {QStringLiteral("638")};   // a wrong password restores nothing
    sel.btn6->click();
    QCOMPARE(rec.LastText(), QStringLiteral("输入密码错误！"));
    rec.TextAnswers = {QStringLiteral("639")};
    // Both yes/no confirmations are answered yes, and the backup file is chosen from FileAnswers.
    rec.YesNoAnswers = {true, true};
    rec.FileAnswers = {backup};
    sel.btn6->click();
    QCOMPARE(rec.LastText(), QStringLiteral("账套数据恢复成功！现在可以进入该账套。"));
    // No .restore file is left beside the database after the restore succeeds.
    QVERIFY(!QFile::exists(db + ".restore"));

    // A fresh TDm1 logs in to the restored set.
    TDm1 dm;
    QVERIFY2(dm.dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), message), qPrintable(message));
    TFbConnection con;
    QVERIFY(con.Open(db));
    QVector<QVector<QVariant>> rows;
    QVERIFY(con.Exec("select lbmc from spfl", nullptr, &rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), QStringLiteral("饮料"));
    dm.CloseDm();
}

// This file drives widget forms, so it uses QTEST_MAIN, which creates a QApplication when
// QtWidgets is used, rather than QTEST_GUILESS_MAIN.
QTEST_MAIN(TstZangTao)
#include "tst_zangtao.moc"
