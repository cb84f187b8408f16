// Login, the own password and clearing all data, on a real account set.
#include "DialogRecorder.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandList.h"
#include "core/Clock.h"
#include "app/DenLu.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "app/QinCuSuJuAction.h"
#include "data/PasswordHash.h"
#include "data/SchemaVersion.h"
#include "data/SuJuMuKuai.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TstLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void loginAnswers_data();
    void loginAnswers();
    void lastUserPreselects();
    void setOfANewerProgramIsRefused();
    void storedForms_data();
    void storedForms();
    void olderDigestIsSaltedAtLogin();
    void ownPassword();
    void clearAllData();
    void clearAllNeedsRightAndIsAllOrNothing();

private:
    std::unique_ptr<TDialogRecorder> fRec;
    std::unique_ptr<TTestAccountSet> fZt;
};

void TstLogin::init()
{
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    // Operator 002 gets a bare MD5 digest of "abc" as its stored password, which is the older
    // stored form; the login and salting tests below log in against it.
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm, kdl, qx, mm) values ('002', '张三', 1, '1', '" + MD5Str("abc") + "')"));
    // Operator 003 has kdl 0 and no password, so every test can use it as an operator who may not
    // log in.
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm, kdl, qx) values ('003', '停用', 0, '1')"));
}

void TstLogin::cleanup()
{
    // Torn down in reverse order of creation: the account set first, then the dialog recorder.
    fZt.reset();
    fRec.reset();
}

void TstLogin::loginAnswers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");   // empty = logged in
    QTest::newRow("empty password") << "默认员工" << "" << "";
    // A single space is not the empty password, so an empty stored password matches only an empty
    // entry.
    QTest::newRow("anything else with an empty stored password") << "默认员工" << " " << "用户密码错误！";
    QTest::newRow("stored password") << "张三" << "abc" << "";
    QTest::newRow("wrong password") << "张三" << "ABC" << "用户密码错误！";
    QTest::newRow("unknown name") << "李四" << "" << "此用户不存在！";
    // A barred operator gets the same answer as a name that does not exist at all.
    QTest::newRow("operator barred") << "停用" << "" << "此用户不存在！";
    QTest::newRow("typed, not in the list") << "后加" << "" << "";
}

void TstLogin::loginAnswers()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    TFrmDenLu dlg;
    dlg.show();
    // Two entries: the default operator and 张三. 003 is left out because its kdl is 0, and 004 does
    // not exist yet.
    QCOMPARE(dlg.cbb1->count(), 2);   // operators who may log in, by name
    QCOMPARE(dlg.cbb1->itemText(0) < dlg.cbb1->itemText(1), true);
    // an operator enabled after the list was filled still logs in by typing his name
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm, kdl, qx) values ('004', '后加', 1, '1')"));
    // The name is set as edit text rather than chosen by index, so a name missing from the list
    // can be typed too.
    dlg.cbb1->setEditText(name);
    dlg.edt2->setText(password);
    QTest::mouseClick(dlg.btn1, Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(dlg.CanLogin);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(CurUser.Name, name);
        // CurUser keeps the MD5 of what was typed, not the stored form. An empty password
        // therefore becomes MD5Str("").
        QCOMPARE(CurUser.Pass, MD5Str(password));
        QVERIFY(!CurUser.ID.isEmpty());
        // A successful login stores the name under FrmDenLu/LastUser in the account set's ini
        // file, which lastUserPreselects reads back.
        QCOMPARE(DuIniStr("LastUser", "FrmDenLu", ZtInfo.IniFile, QString()), name);
    } else {
        QVERIFY(!dlg.CanLogin);
        // A refused login leaves the dialog open for another try.
        QVERIFY(dlg.isVisible());   // another try
        QCOMPARE(fRec->LastText(), message);
    }
}

void TstLogin::lastUserPreselects()
{
    // Written before the dialog is built, so the dialog reads it when it is shown.
    XieIniStr("LastUser", "FrmDenLu", "张三", ZtInfo.IniFile);
    {
        TFrmDenLu dlg;
        dlg.show();
        QCOMPARE(dlg.cbb1->currentText(), QStringLiteral("张三"));
    }
    // The remembered name is now the barred operator. He is not in the list, so nothing is
    // preselected.
    XieIniStr("LastUser", "FrmDenLu", "停用", ZtInfo.IniFile);
    TFrmDenLu dlg;
    dlg.show();
    QCOMPARE(dlg.cbb1->currentText(), QString());
    dlg.btn2->click();
    // Pressing btn2 leaves CanLogin false.
    QVERIFY(!dlg.CanLogin);
}

// An account set written by a newer program: told plainly, never logged into.
void TstLogin::setOfANewerProgramIsRefused()
{
    const QString text = QStringLiteral("该账套由较新版本的程序创建，请升级程序后再打开。");
    // The set's version is raised to one past the newest data schema this program knows.
    QVERIFY(fZt->Exec(QStringLiteral("update schema_version set version = %1")
                          .arg(LatestSchemaVersion(TTemplateDb::Data) + 1)));
    // The module is closed so the dialog's own opening meets the raised version.
    fZt->Dm().CloseDm();
    TFrmDenLu dlg;
    dlg.show();
    QCOMPARE(fRec->Texts().value(0), text);
    // No operator is listed from a refused set.
    QCOMPARE(dlg.cbb1->count(), 0);
    // Cleared so the next check proves that a login attempt repeats exactly the same refusal and
    // shows nothing else.
    fRec->Clear();
    dlg.cbb1->setEditText(QStringLiteral("默认员工"));
    QTest::mouseClick(dlg.btn1, Qt::LeftButton);
    QVERIFY(!dlg.CanLogin);
    QCOMPARE(fRec->Texts(), QStringList{text});
}

void TstLogin::storedForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<bool>("old");
    // few rounds here: the stored form says how many
    const QString salted = PasswordHash::Make(MD5Str(QStringLiteral("秘密")), 1000);
    // The parts split on '$' follow the pattern "pbkdf2$sha256$<rounds>$<salt>$...". Index 1 names
    // the digest, index 2 holds the rounds and index 3 holds the salt; the rows below alter one
    // part each.
    QStringList parts = salted.split(u'$');
    // An empty column matches only the empty password and is not counted as the old form.
    QTest::newRow("empty column, empty password") << QString() << QString() << true << false;
    QTest::newRow("empty column, other password") << QString() << "x" << false << false;
    // A bare MD5 digest still matches, and IsOld reports it so that it can be salted.
    QTest::newRow("older digest") << MD5Str("abc") << "abc" << true << true;
    QTest::newRow("older digest, wrong") << MD5Str("abc") << "ABC" << false << true;
    QTest::newRow("salted") << salted << "秘密" << true << false;
    QTest::newRow("salted, wrong") << salted << "秘" << false << false;
    // A second Make call gives another stored form that matches the same password.
    QTest::newRow("salted, another salt") << PasswordHash::Make(MD5Str(QStringLiteral("秘密")), 1000) << "秘密" << true
                                          << false;
    QStringList other = parts;
    // The salt is replaced by the base64 of 16 'x' bytes, so the recomputed hash no longer agrees.
    other[3] = QString::fromLatin1(QByteArray(16, 'x').toBase64());
    QTest::newRow("salt changed") << other.join(u'$') << "秘密" << false << false;
    other = parts;
    // With 999 rounds instead of 1000 the hash differs, so no match.
    other[2] = QStringLiteral("999");
    QTest::newRow("iterations changed") << other.join(u'$') << "秘密" << false << false;
    other = parts;
    other[1] = QStringLiteral("md5");
    QTest::newRow("unknown digest") << other.join(u'$') << "秘密" << false << false;
    // Non-numeric rounds and empty salt and hash: refused, and not old.
    QTest::newRow("not a stored form") << "pbkdf2$sha256$x$$" << "" << false << false;
    // The uppercased digest is still judged old but does not match, so the digest comparison is
    // case-sensitive.
    QTest::newRow("the digest as text") << MD5Str("abc").toUpper() << "abc" << false << true;
}

void TstLogin::storedForms()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QFETCH(bool, old);
    // Matches takes the MD5 of the typed text, never the plain text.
    QCOMPARE(PasswordHash::Matches(stored, MD5Str(typed)), matches);
    QCOMPARE(PasswordHash::Matches(stored, MD5Str(typed)), matches);   // once known, the same answer
    QCOMPARE(PasswordHash::IsOld(stored), old);
}

void TstLogin::olderDigestIsSaltedAtLogin()
{
    // 张三's password as an older program stored it: a bare digest
    const QString digest = MD5Str("abc");
    QString msg;
    // The login is given the digest, as CurUser.Pass holds it.
    QVERIFY2(fZt->Dm().dmDenLuYanZen(QStringLiteral("张三"), digest, msg), qPrintable(msg));
    const QString salted = fZt->Scalar("select mm from ygzl where id = '002'").toString();
    // After the login the column holds the salted form with the current round count.
    QVERIFY2(salted.startsWith(QStringLiteral("pbkdf2$sha256$%1$").arg(PasswordHash::kIterations)), qPrintable(salted));
    QVERIFY(salted.size() <= 128);   // ygzl.mm
    QVERIFY(!salted.contains(digest));
    // CurUser keeps the digest, not the salted form, so later operator checks compare the digest
    // against the new form.
    QCOMPARE(CurUser.Pass, digest);
    // the next writes pass the operator check, and he logs in again with the same password only
    TCommandInfo cmd;
    for (int twice = 0; twice < 2; ++twice) QVERIFY2(fZt->Dm().dmExcSql({}, 0, msg, cmd, 2), qPrintable(msg));
    // A wrong digest is still refused against the salted form.
    QVERIFY(!fZt->Dm().dmDenLuYanZen(QStringLiteral("张三"), MD5Str("ABC"), msg));
    QCOMPARE(msg, QStringLiteral("用户密码错误！"));
    QVERIFY2(fZt->Dm().dmDenLuYanZen(QStringLiteral("张三"), digest, msg), qPrintable(msg));
    QCOMPARE(fZt->Scalar("select mm from ygzl where id = '002'").toString(), salted);   // salted once
    // the default operator's empty password stays as it is
    QVERIFY2(fZt->Dm().dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), msg), qPrintable(msg));
    QVERIFY(fZt->Scalar("select mm from ygzl where id = '001'").toString().isEmpty());
    // another computer sets his password meanwhile: the next write is refused
    QVERIFY2(fZt->Dm().dmDenLuYanZen(QStringLiteral("张三"), digest, msg), qPrintable(msg));
    QVERIFY(fZt->Exec("update ygzl set mm = '" + PasswordHash::FromPassword("new") + "' where id = '002'"));
    // The write's operator check compares CurUser's digest with the replaced form, so it fails
    // with the wrong-password message.
    QVERIFY(!fZt->Dm().dmExcSql({}, 0, msg, cmd, 2));
    QCOMPARE(msg, QStringLiteral("用户密码错误！"));
}

void TstLogin::ownPassword()
{
    // two employees of one name: only the one logged in changes
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm, kdl, qx) values ('005', '默认员工', 0, '1')"));
    // Each case queues input-box answers in order; std::nullopt stands for Cancel. The message is
    // the last one expected, or empty when the case ends at an input box.
    struct Case {
        QList<std::optional<QString>> answers;
        QString message;
    };
    // In order: cancel at the old password; wrong old password (001's is empty); two different new
    // entries; cancel at the confirmation; a completed change to 秘密.
    const QList<Case> cases = {
        {{std::nullopt}, QString()},
        {{QStringLiteral("x")}, QStringLiteral("旧密码输入错误!")},
        {{QString(), QStringLiteral("new1"), QStringLiteral("new2")}, QStringLiteral("两次所输入的密码不相同!")},
        {{QString(), QStringLiteral("new1"), std::nullopt}, QString()},
        {{QString(), QStringLiteral("秘密"), QStringLiteral("秘密")}, QStringLiteral("密码修改成功！")},
    };
    for (const Case& c : cases) {
        fRec->Clear();
        fRec->TextAnswers = c.answers;
        N25Click();
        // When the last dialog was an input box the case ended by Cancel, so no message is
        // compared.
        QCOMPARE(fRec->Shown.last().Routine == QLatin1String("ShuRuKuang") ? QString() : fRec->LastText(), c.message);
    }
    const QString stored = fZt->Scalar("select mm from ygzl where id = '001'").toString();
    QVERIFY2(stored.startsWith(QStringLiteral("pbkdf2$sha256$")), qPrintable(stored));   // salted, not the digest
    QVERIFY(PasswordHash::Matches(stored, MD5Str("秘密")));
    // The second 默认员工 keeps an empty column, so the change goes by the logged-in operator's id,
    // not by name.
    QVERIFY(fZt->Scalar("select mm from ygzl where id = '005'").toString().isEmpty());
    // CurUser follows the change, which is why the next write still passes.
    QCOMPARE(CurUser.Pass, MD5Str("秘密"));
    // the next write still passes the operator check
    QString msg;
    TCommandInfo cmd;
    QVERIFY2(fZt->Dm().dmExcSql({}, 0, msg, cmd, 2), qPrintable(msg));
    // Shown holds only the last case's dialogs; its first is the prompt for the old password.
    QCOMPARE(fRec->Shown[0].Text, QStringLiteral("先输入旧密码!"));
}

void TstLogin::clearAllData()
{
    // A fixed clock gives the new voucher numbers below a known date part.
    TClock::Set(QDateTime(QDate(2012, 4, 28), QTime(9, 0)));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc) values ('d1', '客户')"));
    // The existing sale voucher ends in 0007, so getting 0001 afterwards proves the counter
    // restarted.
    QVERIFY(fZt->Exec("insert into xsdzb(lsh, djbh, wldwid, jsrid, djlx) values ('1', 'XSD-2012040007', 'd1', '001', 4)"));
    // The prefix is changed to ABC-. A new number still starting with XSD- shows that clearing
    // also restores the numbering rules.
    QVERIFY(fZt->Exec("update bhgz set qz = 'ABC-' where stm = 'xsdzbst'"));
    // Yes answers the warning.
    fRec->YesNoAnswers = {true};
    N46Click();
    QCOMPARE(fRec->Texts(), (QStringList{"此操作将清除所有单据记录和基本资料，不可挽回，请谨慎使用！！！", "数据清除成功，软件将自动关闭！"}));
    QVERIFY(fRec->Shown[0].DefaultNo);   // Enter never clears
    // The flag is off, so the automatic close that follows asks no question.
    QVERIFY(!QueRenGuanBi);
    const auto ops = fZt->Rows("select ygxm, mm, kdl from ygzl");
    // Only the default operator remains; 002 and 003 are gone.
    QCOMPARE(ops.size(), 1);
    QCOMPARE(ops[0][0].toString(), QStringLiteral("默认员工"));
    QVERIFY(ops[0][1].toString().isEmpty());
    QCOMPARE(fZt->Scalar("select count(*) from xsdzb").toInt(), 0);
    QCOMPARE(fZt->Scalar("select count(*) from wldwzl").toInt(), 0);
    // the default operator logs in again and every kind numbers from 0001
    QString message;
    // The default operator logs in with the digest of the empty password.
    QVERIFY(fZt->Dm().dmDenLuYanZen("默认员工", MD5Str(QString()), message));
    QCOMPARE(fZt->Dm().dmGetNewBianHao("xsdzbst"), QStringLiteral("XSD-2012040001"));
    // fkdzbst never had a voucher and also starts at 0001.
    QCOMPARE(fZt->Dm().dmGetNewBianHao("fkdzbst"), QStringLiteral("FKD-2012040001"));
    TClock::Reset();
}

void TstLogin::clearAllNeedsRightAndIsAllOrNothing()
{
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc) values ('d1', '客户')"));
    // An eight-character rights string that lacks the clear-all right.
    QVERIFY(fZt->Exec("update ygzl set qx = '11111111' where id = '001'"));
    fRec->YesNoAnswers = {true};
    N46Click();
    QCOMPARE(fRec->LastText(), QStringLiteral("清除数据失败！该操作需要：清除所有数据 权限"));
    // The same all-ones rights string the main-window tests give their operator, enough to pass
    // the right check.
    QVERIFY(fZt->Exec("update ygzl set qx = '" + QString(268, u'1') + "' where id = '001'"));

    // a statement that fails half-way: nothing is cleared
    QVERIFY(fZt->Exec("create exception E_KEEP 'kept'"));
    // Any delete from spzl now raises E_KEEP, so the clearing fails part of the way through.
    QVERIFY(fZt->Exec("create trigger T_KEEP for spzl before delete as begin exception E_KEEP; end"));
    // A row is needed for the trigger to fire.
    QVERIFY(fZt->Exec("insert into spzl(id, spmc) values ('p1', '商品')"));
    fRec->YesNoAnswers = {true};
    N46Click();
    // The failure message carries its error number after the text.
    QVERIFY(fRec->LastText().startsWith(QStringLiteral("清除数据失败！201101261431")));
    QCOMPARE(fZt->Scalar("select count(*) from wldwzl").toInt(), 1);
    // Both operators with kdl 1, 001 and 002, are still there, and so is the customer: the earlier
    // deletes were undone.
    QCOMPARE(fZt->Scalar("select count(*) from ygzl where kdl = 1").toInt(), 2);

    // answering No does nothing
    fRec->Clear();
    fRec->YesNoAnswers = {false};
    N46Click();
    // Only the confirmation was shown.
    QCOMPARE(fRec->Shown.size(), 1);
}

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
