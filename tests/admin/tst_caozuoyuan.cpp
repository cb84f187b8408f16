// Employees and operators: renaming the operator logged in, dates that may be empty, making
// employees operators and back, passwords, and the rights string with its effect at once.
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "TestAccountSet.h"

#include "admin/CaoZuoYuanGuanLi.h"
#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandList.h"
#include "core/Helpers.h"
#include "app/ZuCuangKou.h"
#include "basicdata/SangPinZiLiao.h"
#include "basicdata/YuanGonZiLiao.h"
#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "data/PasswordHash.h"
#include "data/SuJuMuKuai.h"
#include "grid/ListGrid.h"
#include "grid/PagedList.h"
#include "report/SheetData.h"
#include "ui/FormRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// Each slot runs on its own account set, made in init and dropped in cleanup, so rows written by
// one test never reach the next.
class TstCaoZuoYuan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void renamingTheOperatorLoggedIn();
    void datesMayBeEmpty();
    void operatorsListAddRemove();
    void sameNameCannotLogInTwice();
    void passwords();
    void rightsString();
    void ownRightsApplyAtOnce();
    void othersRightsApplyOnTheirNextWrite();
    void employeeList();

private:
    // Opens the employee dialog for `id` in `mode` and lets `play` work on it.
    void WithEmployeeDialog(quint8 mode, const QString& id, const std::function<void(TFrmYuanGonZiLiaoXinXi&)>& play);
    // Reads the stored rights text of one employee, where position n of the string is right n.
    QString Qx(const QString& id) { return fZt->Scalar(QStringLiteral("select qx from ygzl where id = '%1'").arg(id)).toString(); }
    // A write with right `n` as the operator logged in.
    bool WriteWithRight(int n, QString& message);

    std::unique_ptr<TDialogRecorder> fRec;
    std::unique_ptr<TTestAccountSet> fZt;
};

// E1 (张三) is an operator with every right and the password z3. E2 (李四) is not an operator but has
// a password and rights. E3 has a birth date and no entry date. Several tests depend on exactly
// these three rows.
void TstCaoZuoYuan::init()
{
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    FormRegistry::RegisterChooser(QStringLiteral("TFrmYuanGonZiLiaoGuanLi"),
                                  TFrmJiBenZiLiaoGuanLiBase::ChooseWith<TFrmYuanGonZiLiaoGuanLi>);
    // 114 '1' characters switch on every position that the stored text covers for E1.
    const QString all(114, u'1');
    QVERIFY(fZt->Exec(QStringLiteral("insert into ygzl(id, ygxm, kdl, mm, qx) values ('E1', '张三', 1, '%1', '%2')")
                          .arg(MD5Str(QStringLiteral("z3")), all)));
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm, kdl, mm, qx) values ('E2', '李四', 0, 'x', '0101')"));
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm, csrq, rqrq) values ('E3', '王五', '1985-03-07', null)"));
}

void TstCaoZuoYuan::cleanup()
{
    // The hook is cleared first because the hook lambdas refer to locals of the finished test; the
    // members are then dropped in the reverse order of init.
    TFrmBase::ModalHook = nullptr;
    fZt.reset();
    fRec.reset();
}

void TstCaoZuoYuan::WithEmployeeDialog(quint8 mode, const QString& id, const std::function<void(TFrmYuanGonZiLiaoXinXi&)>& play)
{
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto& d = dynamic_cast<TFrmYuanGonZiLiaoXinXi&>(f);
        QCoreApplication::processEvents();   // the record is loaded right after the dialog shows
        play(d);
    };
    TFrmYuanGonZiLiaoXinXi d;
    d.DanJuXianShiFangShi = TXianShiFangShi(mode);
    d.IDValue = id;
    d.fIsShowModal = true;
    d.ChuShiZhi();
    d.ShowModal();
    TFrmBase::ModalHook = nullptr;
}

// The statement matches no row ("where 1 = 0"), so its outcome depends only on whether the
// operator logged in holds right `n`. On refusal, `message` receives the reason.
bool TstCaoZuoYuan::WriteWithRight(int n, QString& message)
{
    TCommandInfo cmd;
    return bool(Dm1->dmExcSql({QStringLiteral("update spfl set lbmc = lbmc where 1 = 0")}, 0, message, cmd, n));
}

void TstCaoZuoYuan::renamingTheOperatorLoggedIn()
{
    TFrmZuCuangKou main(false);
    QString message;
    // Logs in as the default operator with the digest of an empty password, so that CurUser and
    // the status bar have a name to follow.
    QVERIFY(fZt->Dm().dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), message));   // a new main window starts logged out
    main.SetState();
    QCOMPARE(main.StatusText(1), QStringLiteral("登录操作员： 默认员工"));
    WithEmployeeDialog(4, CurUser.ID, [](TFrmYuanGonZiLiaoXinXi& d) {
        QCOMPARE(d.edtYgxm->text(), QStringLiteral("默认员工"));
        d.edtYgxm->setText(QStringLiteral("店长"));
        d.btnBc->click();
    });
    QCOMPARE(fRec->LastText(), QStringLiteral("保存成功！"));
    QCOMPARE(CurUser.Name, QStringLiteral("店长"));
    QCOMPARE(main.StatusText(1), QStringLiteral("登录操作员： 店长"));
    // The rename does not cost the operator its rights: a write that needs right 84 still passes.
    QVERIFY2(WriteWithRight(84, message), qPrintable(message));
}

void TstCaoZuoYuan::datesMayBeEmpty()
{
    // a stored date and an empty one come back as they were
    WithEmployeeDialog(4, "E3", [](TFrmYuanGonZiLiaoXinXi& d) {
        QCOMPARE(d.dtpCsrq->Date(), QDate(1985, 3, 7));
        QVERIFY(d.dtpRqrq->Date().isNull());
        // When nothing is stored, the dialog shows 男, and saving writes that value back, as the
        // check on the stored row below shows.
        QCOMPARE(d.cbbXb->currentText(), QStringLiteral("男"));   // none stored
        d.btnBc->click();
    });
    const QVariantList row = fZt->Rows("select csrq, rqrq, xb from ygzl where id = 'E3'").value(0);
    QCOMPARE(row.value(0).toDate(), QDate(1985, 3, 7));
    QVERIFY(row.value(1).isNull());
    QCOMPARE(row.value(2).toString(), QStringLiteral("男"));

    // a new employee starts with today; an emptied date is stored as null
    WithEmployeeDialog(2, QString(), [](TFrmYuanGonZiLiaoXinXi& d) {
        QCOMPARE(d.dtpRqrq->Date(), QDate::currentDate());
        d.edtYgxm->setText(QStringLiteral("赵六"));
        // Clears the birth date, so the new row must come back with a null csrq.
        d.dtpCsrq->btnQk->click();
        d.chkAfterSaveAdd->setChecked(false);
        d.btnBc->click();
    });
    const QVariantList added = fZt->Rows("select csrq, rqrq from ygzl where ygxm = '赵六'").value(0);
    QVERIFY(added.value(0).isNull());
    QCOMPARE(added.value(1).toDate(), QDate::currentDate());
}

void TstCaoZuoYuan::operatorsListAddRemove()
{
    TFrmCaoZuoYuanGuanLi w;
    // The list holds only employees with kdl = 1, so E2 (kdl 0) and E3 are not in it.
    QVERIFY(w.LoadList());
    auto names = [&] {
        QStringList out;
        for (int r = 0; r < w.Cds1->RecordCount(); ++r) out << w.Cds1->RowValue(r, w.Cds1->FieldIndex("ygxm")).toString();
        return out;
    };
    QCOMPARE(names(), QStringList({"张三", "默认员工"}));   // by name

    // add 李四 through the employee picker
    QString pick = QStringLiteral("E2");
    // The hook plays the employee picker that 添加 opens. It stays set for the second click below,
    // which picks E2 again.
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto& picker = dynamic_cast<TFrmYuanGonZiLiaoGuanLi&>(f);
        QVERIFY(picker.btnXz->isVisibleTo(&picker));
        QVERIFY(picker.DiYiCiZaiRu());
        TClientDataSet* rows = picker.List->Cds1;
        QVERIFY(rows->Locate("ID", {pick}));
        // RecNo counts from 1 and grid rows from 0, hence the minus one.
        picker.List->DbGrd1->SetCurrentRow(rows->RecNo() - 1);
        picker.btnXz->click();
    };
    w.btnTj->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("添加操作员成功！"));
    QCOMPARE(fZt->Scalar("select kdl from ygzl where id = 'E2'").toInt(), 1);
    // The operators' list refreshes only when pending notifications are delivered, so its rows are
    // checked afterwards.
    DeliverNotifications();
    QCOMPARE(names(), QStringList({"张三", "默认员工", "李四"}));
    w.btnTj->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("此员工已经是操作员！"));

    // remove 李四: the row keeps its password and rights; oneself cannot go
    w.SelectID("E2");
    w.btnSc->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("操作员删除成功！"));
    // Removing an operator only clears kdl, so the password 'x' and rights '0101' from init
    // survive.
    QCOMPARE(fZt->Rows("select kdl, mm, qx from ygzl where id = 'E2'").value(0),
             QVariantList({0, QStringLiteral("x"), QStringLiteral("0101")}));
    DeliverNotifications();
    QCOMPARE(names(), QStringList({"张三", "默认员工"}));
    w.SelectID(CurUser.ID);
    w.btnSc->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("当前登录操作员不能被删除!"));
    // The refusal leaves the current operator's kdl at 1.
    QCOMPARE(fZt->Scalar(QStringLiteral("select kdl from ygzl where id = '%1'").arg(CurUser.ID)).toInt(), 1);
}

void TstCaoZuoYuan::sameNameCannotLogInTwice()
{
    // E4 shares its name with the operator E1, while E5 and E6 are two non-operators who share the
    // name 钱七.
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm) values ('E4', '张三')"));
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm) values ('E5', '钱七')"));
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm) values ('E6', '钱七')"));
    TFrmCaoZuoYuanGuanLi w;
    QVERIFY(w.LoadList());
    QString pick;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto& picker = dynamic_cast<TFrmYuanGonZiLiaoGuanLi&>(f);
        QVERIFY(picker.DiYiCiZaiRu());
        QVERIFY(picker.List->Cds1->Locate("ID", {pick}));
        picker.List->DbGrd1->SetCurrentRow(picker.List->Cds1->RecNo() - 1);
        picker.btnXz->click();
    };
    // a second 张三 is refused
    pick = QStringLiteral("E4");
    w.btnTj->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("已有名为“张三”的操作员，同名的员工不能同时为操作员！"));
    QCOMPARE(fZt->Scalar("select kdl from ygzl where id = 'E4'").toInt(), 0);
    // of two 钱七 the one chosen is the one enabled
    pick = QStringLiteral("E6");
    w.btnTj->click();
    // Only the picked E6 becomes an operator; E5 keeps kdl 0.
    QCOMPARE(fZt->Rows("select id from ygzl where ygxm = '钱七' and kdl = 1"), QList<QVariantList>({{QStringLiteral("E6")}}));
    // and he can log in
    QString message;
    // Gives E6 the empty-password digest, so the login below can use MD5Str(QString()) and must
    // resolve the name 钱七 to the enabled row E6.
    QVERIFY(fZt->Exec(QStringLiteral("update ygzl set mm = '%1' where id = 'E6'").arg(MD5Str(QString()))));
    QVERIFY2(fZt->Dm().dmDenLuYanZen(QStringLiteral("钱七"), MD5Str(QString()), message), qPrintable(message));
    QCOMPARE(CurUser.ID, QStringLiteral("E6"));
}

void TstCaoZuoYuan::passwords()
{
    // The id is the literal text "E%1", because this statement is never passed through arg().
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm, kdl, mm) values ('E%1', '赵六', 1, 'x')"));
    TFrmCaoZuoYuanGuanLi w;
    QVERIFY(w.LoadList());
    // another operator's password
    w.SelectID("E1");
    fRec->TextAnswers = {QStringLiteral("abc")};
    w.btnXgmm->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("密码修改成功!"));
    // stored salted, never as the bare digest
    const auto salted = [this](const QString& id, const QString& password) {
        const QString stored = fZt->Scalar(QStringLiteral("select mm from ygzl where id = '%1'").arg(id)).toString();
        return stored.startsWith(QStringLiteral("pbkdf2$sha256$")) && PasswordHash::Matches(stored, MD5Str(password));
    };
    QVERIFY(salted("E1", "abc"));
    // an id holding "%1" stays as it is in the statement
    w.SelectID("E%1");
    fRec->TextAnswers = {QStringLiteral("p%1")};
    w.btnXgmm->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("密码修改成功!"));
    QVERIFY(salted("E%1", "p%1"));

    // one's own: wrong old password, two different new ones, then a good change
    w.SelectID(CurUser.ID);
    fRec->TextAnswers = {QStringLiteral("wrong")};
    w.btnXgmm->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("旧密码输入错误!"));
    // The three answers are the old password (empty passes here), the new one and its repetition;
    // "n1" and "n2" differ, so the change is refused.
    fRec->TextAnswers = {QString(), QStringLiteral("n1"), QStringLiteral("n2")};
    w.btnXgmm->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("两次所输入的密码不相同!"));
    fRec->Clear();
    fRec->TextAnswers = {QString(), QStringLiteral("n1"), QStringLiteral("n1")};
    w.btnXgmm->click();
    // A good change asks three questions and then shows no message of its own.
    QCOMPARE(fRec->Shown.size(), 3);   // three questions, no message
    QVERIFY(salted(CurUser.ID, "n1"));
    // The session keeps the MD5 digest, not the salted form, and the passing write that follows
    // relies on it.
    QCOMPARE(CurUser.Pass, MD5Str("n1"));
    QString message;
    QVERIFY2(WriteWithRight(84, message), qPrintable(message));   // the next write passes
    // the operator whose password was set logs in with it
    QVERIFY(fZt->Exec("update ygzl set kdl = 1 where id = 'E1'"));
    const QString name = fZt->Scalar("select ygxm from ygzl where id = 'E1'").toString();
    // A near-miss password ("abd" instead of "abc") must fail before the right one succeeds.
    QVERIFY(!fZt->Dm().dmDenLuYanZen(name, MD5Str("abd"), message));
    QVERIFY2(fZt->Dm().dmDenLuYanZen(name, MD5Str("abc"), message), qPrintable(message));
    QCOMPARE(CurUser.ID, QStringLiteral("E1"));
}

void TstCaoZuoYuan::rightsString()
{
    // E2's rights are 90 characters long, shorter than kQuanXianCount, so every position beyond 90
    // reads as unchecked.
    QVERIFY(fZt->Exec(QStringLiteral("update ygzl set qx = '%1' where id = 'E2'").arg(QString(90, u'1'))));
    TFrmCaoZuoYuanQuanXianGuanLi w;
    w.UserID = QStringLiteral("E2");
    w.UserName = QStringLiteral("李四");
    QVERIFY(w.LoadRights());
    QVERIFY(w.QuanXianBox(9)->isChecked());
    for (int n = 100; n <= 113; ++n) QVERIFY2(!w.QuanXianBox(n)->isChecked(), qPrintable(QString::number(n)));
    QCOMPARE(w.QuanXianBox(kQxChaKanChengBenMaoLi)->text(), QStringLiteral("查看成本与毛利"));
    QVERIFY(!w.QuanXianBox(kQxChaKanChengBenMaoLi)->isChecked());   // beyond the stored text
    QCOMPARE(w.grdZl->item(1, 2)->checkState(), Qt::Checked);     // 89 往来单位分类修改
    QCOMPARE(w.grdZl->item(1, 6)->checkState(), Qt::Unchecked);   // 93 往来单位导出, beyond the stored text
    const QString read = w.RightsText();
    QCOMPARE(read.size(), kQuanXianCount);
    // positions 1 and 2 are set by nothing and written as 0
    QCOMPARE(read, QStringLiteral("00") + QString(88, u'1') + QString(25, u'0'));

    // The screenshot is taken only when the environment variable is set, so ordinary runs never
    // show the window.
    if (qEnvironmentVariableIsSet("ORAVEL_SCREENSHOTS")) {
        w.resize(620, 470);
        w.show();
        QTest::qWait(50);
        QVERIFY(SaveScreenshot(w, "operator-rights.png"));
        w.hide();
    }

    // popup commands: everything on, then row 2 (销售退货单, positions 22 to 27) off
    w.SetAll(w.grdDj, true);
    w.SetRow(w.grdDj, 2, false);
    w.SetAll(w.grdZl, false);
    w.QuanXianBox(kQxChaKanChengBenMaoLi)->setChecked(true);
    w.btnBc->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("权限修改成功！"));
    const QString saved = Qx("E2");
    QCOMPARE(saved.size(), kQuanXianCount);
    // saved.at(n - 1) is right n, because positions count from 1.
    for (int n = 10; n <= 81; ++n) QCOMPARE(saved.at(n - 1), (n >= 22 && n <= 27) ? u'0' : u'1');
    // Positions 82 to 99 are expected off after the SetAll(grdZl, false) above.
    for (int n = 82; n <= 99; ++n) QCOMPARE(saved.at(n - 1), u'0');
    // Position 1 is set by no box, so it stays 0 even though 10 to 81 were all switched on.
    QCOMPARE(saved.at(0), u'0');
    // Index 113 is position 114, which no box touched here, so it stays off.
    QCOMPARE(saved.at(113), u'0');
    QCOMPARE(saved.at(kQxChaKanChengBenMaoLi - 1), u'1');

    // one's own: 操作员管理 stays on
    TFrmCaoZuoYuanQuanXianGuanLi own;
    own.UserID = CurUser.ID;
    own.UserName = CurUser.Name;
    QVERIFY(own.LoadRights());
    own.QuanXianBox(4)->setChecked(false);
    own.btnBc->click();
    // Index 3 is right 4 (操作员管理); it is still '1' even though its box was unchecked before saving.
    QCOMPARE(Qx(CurUser.ID).at(3), u'1');
}

void TstCaoZuoYuan::ownRightsApplyAtOnce()
{
    TFrmSangPinZiLiaoGuanLi list;
    list.ChuShiZhi();
    TFrmCaoZuoYuanQuanXianGuanLi w;
    w.UserID = CurUser.ID;
    w.UserName = CurUser.Name;
    QVERIFY(w.LoadRights());
    // The list window was opened before this change, so the test shows that an already open window
    // picks up the new rights.
    w.grdZl->item(0, 3)->setCheckState(Qt::Unchecked);   // 84 商品添加
    w.btnBc->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("权限修改成功！"));
    // The saved rights reach the operator and the open list only once notifications are delivered.
    DeliverNotifications();
    fRec->Clear();
    list.btnTj->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("当前用户没有“商品资料添加”权限！"));
}

void TstCaoZuoYuan::othersRightsApplyOnTheirNextWrite()
{
    // 张三 works; meanwhile his right 84 is taken away in another place
    QString message;
    // Logs in as E1 (张三), whose password was set to the digest of z3 in init.
    QVERIFY(fZt->Dm().dmDenLuYanZen(QStringLiteral("张三"), MD5Str("z3"), message));
    QVERIFY(WriteWithRight(84, message));
    QString qx(114, u'1');
    // Index 83 is right 84, because positions count from 1.
    qx[83] = u'0';
    QVERIFY(fZt->Exec(QStringLiteral("update ygzl set qx = '%1' where id = 'E1'").arg(qx)));
    // The same session is refused once the stored text changes, so rights are checked against the
    // account set at write time, not against the login.
    QVERIFY(!WriteWithRight(84, message));
    QCOMPARE(message, QStringLiteral("该操作需要：") + QuanXianMin().value(84) + QStringLiteral(" 权限"));
}

void TstCaoZuoYuan::employeeList()
{
    TFrmYuanGonZiLiaoGuanLi w;
    w.ChuShiZhi();
    TFrmBase::ModalHook = [&](TFrmBase&) {
        // Waits inside the modal loop until the list has loaded, because the rows arrive after the
        // window is shown.
        QTRY_VERIFY(w.List->Loaded());
        // login flag, password and rights are never shown nor searched
        const QStringList captions = w.List->DbGrd1->SheetData().Captions;
        for (const char* hidden : {"可登录", "密码", "权限"}) {
            QVERIFY2(!captions.contains(QString::fromUtf8(hidden)), hidden);
            QCOMPARE(w.ChaZhao->cbbZd->findText(QString::fromUtf8(hidden)), -1);
        }
        // an operator cannot be deleted as an employee
        QVERIFY(w.List->Cds1->Locate("ID", {QStringLiteral("E1")}));
        w.List->DbGrd1->SetCurrentRow(w.List->Cds1->RecNo() - 1);
        // The delete confirmation is answered yes, so the refusal comes from the operator check
        // and not from the question.
        fRec->YesNoAnswers = {true};
        w.btnSc->click();
        QCOMPARE(fRec->LastText(), QStringLiteral("此员工为操作员类型，不能被删除，如果需要删除，请先从操作员管理中删除该员工！"));
        // The employee row E1 is still there after the refused delete.
        QCOMPARE(fZt->Scalar("select count(*) from ygzl where id = 'E1'").toInt(), 1);
    };
    w.ShowModal();
}

QTEST_MAIN(TstCaoZuoYuan)
#include "tst_caozuoyuan.moc"
