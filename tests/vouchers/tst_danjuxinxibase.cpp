// The voucher window base through a small voucher of its own (an income voucher's header): modes,
// numbers, the save, audit and print flow, the name checks and the keys.
#include "Child.h"
#include "DialogRecorder.h"
#include "TestAccountSet.h"
#include "VoucherWindow.h"

#include "app/ZuCuangKou.h"
#include "ui/FormRegistry.h"
#include "vouchers/ShiShiTiShi.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/Clock.h"
#include "core/Fixed.h"
#include "core/IniFile.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "data/DanJuKind.h"
#include "vouchers/DanJuXinXiBase.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// An income voucher with handler, partner, amount and remark: the least a subclass must do.
class TTestDanJu : public TFrmDanJuXinXiBase {
public:
    // Passes the base the voucher kind registered for this class name; the result is dereferenced,
    // so that kind must exist when a test window is built.
    explicit TTestDanJu(QWidget* parent = nullptr) : TFrmDanJuXinXiBase(*DanJuKindByClass("TFrmSouRuDanXinXi"), parent)
    {
        setObjectName(QStringLiteral("FrmTestDanJu"));
        setWindowTitle(QStringLiteral("收入单信息"));
        // The edits stack in creation order, and default focus order follows it, so EdtBeiZu comes
        // right after EdtJinE; keys() relies on this when Enter moves focus.
        auto* lay = new QVBoxLayout(pnl3);
        // Takes the member pointer by reference so that each call fills in the field named in the
        // call.
        const auto edit = [&](QLineEdit*& e, const char* name) {
            e = new QLineEdit(pnl3);
            e->setObjectName(QString::fromLatin1(name));
            lay->addWidget(e);
        };
        edit(EdtDjbh, "EdtDjbh");
        edit(EdtJinSouRen, "EdtJinSouRen");
        edit(EdtJinSouRenID, "EdtJinSouRenID");
        edit(EdtWangLaiDanWei, "EdtWangLaiDanWei");
        edit(EdtWangLaiDanWeiID, "EdtWangLaiDanWeiID");
        edit(EdtJinE, "EdtJinE");
        edit(EdtBeiZu, "EdtBeiZu");
        // The hidden edits hold the ids that go with the visible handler and partner names; the
        // save checks and the SQL read these ids.
        EdtJinSouRenID->hide();
        EdtWangLaiDanWeiID->hide();
        // keys() shows that these two edits keep Enter for themselves instead of passing focus on.
        SetOwnEnter(EdtJinSouRen);
        SetOwnEnter(EdtWangLaiDanWei);
        // Points the base at the number edit; modes() then finds that edit read-only and filled in
        // every mode that loads.
        fDjBhEdt = EdtDjbh;
    }

    // Public so the tests can type into the fields and read them back directly.
    QLineEdit *EdtDjbh, *EdtJinSouRen, *EdtJinSouRenID, *EdtWangLaiDanWei, *EdtWangLaiDanWeiID, *EdtJinE, *EdtBeiZu;
    // closing() and modes() expect this to be 0 or 1, depending on whether the window should have
    // gone.
    int Closed = 0;   // how often the window closed

protected:
    void FormClose() override
    {
        // Counts before delegating, so the base's own close work still runs after the count.
        ++Closed;
        TFrmDanJuXinXiBase::FormClose();
    }
    void ChuShiUi() override
    {
        // New vouchers start with the operator as handler; handlerCheck() overwrites the name to
        // test an unknown handler.
        EdtJinSouRen->setText(CurUser.Name);
        EdtJinSouRenID->setText(CurUser.ID);
    }
    bool FillCtrls() override
    {
        // Looks up the header row by fLSH; a failed query ends the load before any field is
        // touched.
        if (!LoadQuery(Zbzd.GetSql() + QStringLiteral(" from ") + zStName + QStringLiteral(" where lsh = ") + QuotedStr(fLSH)))
            return false;
        // Both a missing lsh and a duplicated one end up here with the same message, and the load
        // fails.
        if (ClientDataSet1->RecordCount() != 1) {
            TiShiKuang(QStringLiteral("此记录在数据库中不存在！"));
            return false;
        }
        ClientDataSet1->First();
        const auto text = [&](const char* f) { return ClientDataSet1->FieldByName(QString::fromLatin1(f)).AsString(); };
        EdtDjbh->setText(text("djbh"));
        EdtJinSouRen->setText(text("jsr"));
        EdtJinSouRenID->setText(text("jsrid"));
        EdtWangLaiDanWei->setText(text("wldw"));
        EdtWangLaiDanWeiID->setText(text("wldwid"));
        EdtBeiZu->setText(text("bz"));
        return true;
    }
    bool BeforeSaveCheck() override
    {
        // The handler is checked before the partner, so ambiguousNamesAreNotAddedAgain() sees the
        // handler's message first; false stops the save with the input kept.
        if (!JianCaJinSouRen(EdtJinSouRen, EdtJinSouRenID)) return false;
        TWldwInfo w;
        w.dwmc = EdtWangLaiDanWei->text();
        w.id = EdtWangLaiDanWeiID->text();
        // Marks the partner as a customer; saveAuditAndNextNumber() finds iskh = 1 on the partner
        // that the save added.
        w.iskh = true;
        if (!JianCaWangLaiDanWei(w, QStringLiteral("往来单位"))) return false;
        // The check can set or change w.id, so it is copied back for SetSaveSql to write into
        // wldwid.
        EdtWangLaiDanWeiID->setText(w.id);
        return true;
    }
    QStringList SetSaveSql() override
    {
        // Text that does not parse falls back to a default TFixed; "12.5" is written as the parsed
        // value, and "100" reads back as TFixed::FromInt(100).
        const QString amount = TFixed::Parse(EdtJinE->text()).value_or(TFixed()).ToSql();
        // Add mode inserts one header row with a fixed business date and djlx 6, which
        // saveAuditAndNextNumber() checks.
        if (DanJuXianShiFangShi == 2)
            return {QStringLiteral("insert into xsdzb(lsh, djbh, wldwid, jsrid, djje, ywrq, lrsj, lryid, bz, djlx) values "
                                   "('||L|S|H||', '||D|J|B|H||', ") +
                    QuotedStr(EdtWangLaiDanWeiID->text()) + u',' + QuotedStr(EdtJinSouRenID->text()) + u',' + amount +
                    QStringLiteral(", '2012-4-28', current_timestamp, ") + QuotedStr(CurUser.ID) + u',' +
                    QuotedStr(EdtBeiZu->text()) + QStringLiteral(", 6)")};
        // Modify mode only rewrites the remark and the amount of the loaded row, keyed by fLSH.
        if (DanJuXianShiFangShi == 4)
            return {QStringLiteral("update xsdzb set bz = ") + QuotedStr(EdtBeiZu->text()) + QStringLiteral(", djje = ") + amount +
                    QStringLiteral(" where lsh = ") + QuotedStr(fLSH)};
        // Any other mode shows this message and returns an empty statement list.
        TiShiKuang(QStringLiteral("传入参数错误，无法获得sql！"));
        return {};
    }
};

// Recorded prints.
struct TDaYinRecorder : TDanJuDaYinHooks {
    // Installs itself as the print hooks and keeps the previous ones, which the destructor puts
    // back, so the hooks last only as long as the recorder.
    TDaYinRecorder() { fPrevious = SetDanJuDaYinHooks(this); }
    ~TDaYinRecorder() override { SetDanJuDaYinHooks(fPrevious); }
    // Records the template kind, names template "1" and returns Answer; printing() switches Answer
    // to MbXzQx to check that a cancelled choice prints nothing.
    TMuBanXuanZeJieGuo XuanZeMuBan(QWidget*, const QString& kind, QString& muBanMin, QString&) override
    {
        Asked << kind;
        muBanMin = QStringLiteral("1");
        return Answer;
    }
    // Reads the header dataset passed as XML and records the result as an integer, a space, then
    // the first row's djbh, for example "0 " followed by the number.
    void DaYin(QWidget*, const TDanJuKind&, TMuBanXuanZeJieGuo how, const QString&, const QString&, const QString& zb,
               const QString&) override
    {
        TClientDataSet cds;
        cds.SetXmlData(zb);
        cds.First();
        Printed << QStringLiteral("%1 %2").arg(int(how)).arg(cds.FieldByName("djbh").AsString());
    }
    TMuBanXuanZeJieGuo Answer = MbXzDy;
    QStringList Asked, Printed;
    TDanJuDaYinHooks* fPrevious;
};

} // namespace

// Each slot runs between init() and cleanup(), so each test starts with a fresh account set, a
// fresh dialog recorder and a fixed clock.
class TstDanJuXinXiBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void modes_data();
    void modes();
    void saveAuditAndNextNumber();
    void auditRightMissing();
    void numberTakenMeanwhile();
    void handlerCheck();
    void ambiguousNamesAreNotAddedAgain();
    void keys();
    void closing_data();
    void closing();
    void programCloses_data();
    void programCloses();
    void printing();

private:
    // Opens the window in `mode` and runs `play` once it has loaded.
    void Open(int mode, const std::function<void(TTestDanJu&)>& play, const QString& lsh = QString());
    // Filled by Open()'s modal hook whenever the template chooser is shown; printing() compares it
    // to the kind it expects.
    QStringList fChooserKinds;   // kinds the template chooser was opened for
    QString SaveOne(const QString& remark);

    // Created in init() and dropped in cleanup(), so no data carries over between tests.
    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TDialogRecorder> fRec;
};

void TstDanJuXinXiBase::init()
{
    // A fixed clock makes voucher numbers and generated ids repeatable; handlerCheck() expects an
    // id built from 2012-04-28 10:00.
    TClock::Set(QDateTime(QDate(2012, 4, 28), QTime(10, 0)));
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    // The doubled quote stores the apostrophe; SaveOne() and most tests type this partner name and
    // rely on it existing once.
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh) values ('C1', '老王''s店', 1)"));
}

void TstDanJuXinXiBase::cleanup()
{
    // The hook is cleared first because it may capture locals of a finished test; then the data
    // and recorder go and the clock is released.
    TFrmBase::ModalHook = nullptr;
    fZt.reset();
    fRec.reset();
    TClock::Reset();
}

void TstDanJuXinXiBase::Open(int mode, const std::function<void(TTestDanJu&)>& play, const QString& lsh)
{
    // The window lives on the stack, and ShowModal() blocks until it closes, so play must finish
    // its work inside the hook.
    TTestDanJu w;
    w.DanJuXianShiFangShi = TXianShiFangShi(mode);
    w.fLSH = lsh;
    w.fIsShowModal = true;
    w.ChuShiZhi();
    bool played = false;
    // Every modal form shown during ShowModal() passes through this hook, including forms the
    // voucher itself opens.
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        // The chooser is left alone and only its kind is recorded; returning without a choice
        // counts as a cancel.
        if (auto* chooser = dynamic_cast<TfrmDanJuMuBanXuanZe*>(&f)) {   // cancelled
            fChooserKinds << chooser->MuBanLeiXin;
            return;
        }
        // Any other modal form is taken to be the voucher window itself.
        auto& d = static_cast<TTestDanJu&>(f);
        // QVERIFY returns from the lambda on failure, so play is skipped and the check on played
        // then fails the test.
        QVERIFY(WaitLoaded(d));
        played = true;
        play(d);
    };
    w.ShowModal();
    // Reset before the locals that the hook captures go out of scope.
    TFrmBase::ModalHook = nullptr;
    QVERIFY(played);
}

// Keep-adding is switched off, so a successful save closes the window; the lsh read after the
// click is empty if the save failed.
QString TstDanJuXinXiBase::SaveOne(const QString& remark)
{
    QString lsh;
    Open(2, [&](TTestDanJu& d) {
        Child<QCheckBox>(&d, "chkAfterSaveAdd")->setChecked(false);
        d.EdtWangLaiDanWei->setText(QStringLiteral("老王's店"));
        d.EdtJinE->setText(QStringLiteral("12.5"));
        d.EdtBeiZu->setText(remark);
        Child<QPushButton>(&d, "btn1")->click();
        lsh = d.fLSH;
    });
    return lsh;
}

void TstDanJuXinXiBase::modes_data()
{
    // Modes 0 and 5 have an empty title, which stands for "only the load error is shown".
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("saveShown");
    QTest::addColumn<bool>("saveKeepAdding");   // saved with "保存后不关闭继续添加新记录" on
    QTest::addColumn<QString>("state");         // set on the saved voucher before it opens
    QTest::newRow("add") << 2 << "收入单信息 @ 添加" << true << false << "";
    QTest::newRow("modify") << 4 << "收入单信息 @ 修改" << true << false << "";
    QTest::newRow("view") << 1 << "收入单信息 @ 查看" << false << false << "";
    // the title says what state the viewed voucher is in
    QTest::newRow("view, audited") << 1 << "收入单信息 @ 查看（已审核）" << false << false << "ysh = 1";
    QTest::newRow("view, voided") << 1 << "收入单信息 @ 查看（已作废）" << false << false << "yx = 0";
    QTest::newRow("zero") << 0 << "" << false << false << "";
    QTest::newRow("five") << 5 << "" << false << false << "";
    // only a new voucher clears the window for the next; a modified one closes as saved
    QTest::newRow("add, saved keep adding") << 2 << "收入单信息 @ 添加" << true << true << "";
    QTest::newRow("modify, saved keep adding") << 4 << "收入单信息 @ 修改" << true << true << "";
}

void TstDanJuXinXiBase::modes()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(bool, saveShown);
    QFETCH(bool, saveKeepAdding);
    QFETCH(QString, state);
    // View and modify need an existing voucher, so one is saved first with the remark 早.
    const QString lsh = mode == 1 || mode == 4 ? SaveOne(QStringLiteral("早")) : QString();
    // The state is a SQL set clause applied to that voucher before it opens, so the title can
    // report audited or voided.
    if (!state.isEmpty())
        QVERIFY(fZt->Exec(QStringLiteral("update xsdzb set ") + state + QStringLiteral(" where lsh = ") + QuotedStr(lsh)));
    // Clears the messages from SaveOne() so only this window's messages are compared.
    fRec->Clear();
    Open(mode, [&](TTestDanJu& d) {
        if (title.isEmpty()) {
            QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("载入参数选项错误！")});
            return;
        }
        QCOMPARE(d.windowTitle(), title);
        QCOMPARE(Child<QLabel>(&d, "lbl1")->text(), title);
        // Save and save-and-audit exist only while the voucher can be edited.
        QCOMPARE(Child<QPushButton>(&d, "btn1")->isVisibleTo(&d), saveShown);
        QCOMPARE(Child<QPushButton>(&d, "btn3")->isVisibleTo(&d), saveShown);
        QCOMPARE(Child<QPushButton>(&d, "btn4")->text(),
                 mode == 1 ? QStringLiteral("打印") : QStringLiteral("保存/审核/打印"));
        QCOMPARE(Child<QCheckBox>(&d, "chkAfterSaveAdd")->isVisibleTo(&d), mode == 2);
        QVERIFY(d.EdtDjbh->isReadOnly());
        QCOMPARE(d.EdtJinE->isReadOnly(), mode == 1);
        QCOMPARE(d.EdtDjbh->text().isEmpty(), false);
        // In add mode nothing is loaded, so only view and modify show the saved remark.
        if (mode != 2) QCOMPARE(d.EdtBeiZu->text(), QStringLiteral("早"));
        QVERIFY(Child<QRadioButton>(&d, "RBtnDhkck")->isChecked());   // opened as a dialog
        if (!saveKeepAdding) return;
        Child<QCheckBox>(&d, "chkAfterSaveAdd")->setChecked(true);
        const QString number = d.EdtDjbh->text();
        d.EdtWangLaiDanWei->setText(QStringLiteral("老王's店"));
        d.EdtJinE->setText(QStringLiteral("7"));
        d.EdtBeiZu->setText(QStringLiteral("晚"));
        fRec->Clear();
        Child<QPushButton>(&d, "btn1")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
        // With keep adding on, add mode clears the window and shows a new number, while modify
        // mode closes the window and keeps the remark it saved.
        const bool adding = mode == 2;
        QCOMPARE(d.Closed, adding ? 0 : 1);
        QCOMPARE(d.EdtBeiZu->text(), adding ? QString() : QStringLiteral("晚"));
        QCOMPARE(d.EdtDjbh->text() == number, !adding);
        QCOMPARE(fZt->Scalar(QStringLiteral("select bz from xsdzb where lsh = ") + QuotedStr(d.fLSH)).toString(),
                 QStringLiteral("晚"));
    }, lsh);
    // Either way one row exists: add mode saved only this voucher, and modify mode updated the row
    // from SaveOne() instead of adding another.
    if (saveKeepAdding) QCOMPARE(fZt->Scalar("select count(*) from xsdzb").toInt(), 1);
}

void TstDanJuXinXiBase::saveAuditAndNextNumber()
{
    QStringList numbers;
    Open(2, [&](TTestDanJu& d) {
        // Keep adding is on by default, so this save leaves the window open for the next voucher.
        QVERIFY(Child<QCheckBox>(&d, "chkAfterSaveAdd")->isChecked());   // the default
        numbers << d.EdtDjbh->text();
        d.EdtWangLaiDanWei->setText(QStringLiteral("新客户"));
        d.EdtJinE->setText(QStringLiteral("100"));
        // One queued Yes answers the question about adding the unknown partner; without it the
        // partner would not be added.
        fRec->YesNoAnswers = {true};
        // btn3 saves and audits, which is why the row read below has ysh = 1.
        Child<QPushButton>(&d, "btn3")->click();
        QCOMPARE(fRec->Texts(), (QStringList{QStringLiteral("当前往来单位在资料中并不存在，需要加入吗？"), QStringLiteral("保存成功！")}));
        // still open, cleared, with the next number
        numbers << d.EdtDjbh->text();
        QVERIFY(d.EdtWangLaiDanWei->text().isEmpty());
        QVERIFY(d.EdtJinE->text().isEmpty());
        QVERIFY(!d.fLSH.isEmpty());
    });
    // The first number is the saved voucher's; the second is the one shown after clearing, which
    // must differ.
    QCOMPARE(numbers.size(), 2);
    QVERIFY(numbers[0] != numbers[1]);
    // The join proves wldwid points at the partner this save added; one row shows the cleared
    // second voucher was never saved.
    const QList<QVariantList> rows = fZt->Rows("select djbh, djlx, ysh, djje, w.dwmc, w.iskh, w.iswlgs from xsdzb z "
                                               "join wldwzl w on w.id = z.wldwid");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), numbers[0]);
    QCOMPARE(rows[0][1].toInt(), 6);
    QCOMPARE(rows[0][2].toInt(), 1);   // audited
    QCOMPARE(rows[0][3].value<TFixed>(), TFixed::FromInt(100));
    QCOMPARE(rows[0][4].toString(), QStringLiteral("新客户"));
    QCOMPARE(rows[0][5].toInt(), 1);
    QCOMPARE(rows[0][6].toInt(), 0);
    // the window's choices are kept for the next time
    QVERIFY(TFrmDanJuXinXiBase::IsShowModal(QStringLiteral("SrdXxSname"), ZtInfo.IniFile));
    QCOMPARE(DuIniBool("chkAfterSaveAdd", "SrdXxSname", ZtInfo.IniFile, false), true);
}

void TstDanJuXinXiBase::auditRightMissing()
{
    // Every right is granted except position 13 (1-based, hence index 12), which the code's
    // comment marks as the audit right.
    QString rights(114, u'1');
    rights[13 - 1] = u'0';   // 收入单审核
    QVERIFY(fZt->Exec(QStringLiteral("update ygzl set qx = ") + QuotedStr(rights) + QStringLiteral(" where ygxm = '默认员工'")));
    Open(2, [&](TTestDanJu& d) {
        Child<QCheckBox>(&d, "chkAfterSaveAdd")->setChecked(false);
        d.EdtWangLaiDanWei->setText(QStringLiteral("老王's店"));
        d.EdtJinE->setText(QStringLiteral("5"));
        Child<QPushButton>(&d, "btn3")->click();
    });
    const QStringList texts = fRec->Texts();
    // The save succeeds first; only the audit then fails, so three messages appear in this order
    // and the row stays unaudited.
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts[0], QStringLiteral("保存成功！"));
    // QuanXianMin() is read with the same 1-based number that was cleared above.
    QCOMPARE(texts[1], QStringLiteral("当前用户没有“") + QuanXianMin().value(13) + QStringLiteral("”权限！"));
    QCOMPARE(texts[2], QStringLiteral("单据已保存成功，但审核时失败！如需审核请到单据管理窗口找到本单据进行审核。错误："));
    QCOMPARE(fZt->Scalar("select ysh from xsdzb").toInt(), 0);
}

void TstDanJuXinXiBase::numberTakenMeanwhile()
{
    Open(2, [&](TTestDanJu& d) {
        // a sales voucher in the same table took the number this window's rule gives next
        QVERIFY(fZt->Exec(QStringLiteral("insert into xsdzb(lsh, djbh, djlx) values ('X1', ") + QuotedStr(d.EdtDjbh->text()) +
                          QStringLiteral(", 4)")));
        d.EdtWangLaiDanWei->setText(QStringLiteral("老王's店"));
        d.EdtJinE->setText(QStringLiteral("5"));
        Child<QPushButton>(&d, "btn1")->click();
        QCOMPARE(fRec->LastText(), QStringLiteral("单据编号重复！"));
        QCOMPARE(d.EdtJinE->text(), QStringLiteral("5"));   // input kept, window open
        QVERIFY(d.isVisible() || TFrmBase::ModalHook);
    });
    // Only the clashing row exists; the rejected voucher was not written.
    QCOMPARE(fZt->Scalar("select count(*) from xsdzb").toInt(), 1);
}

void TstDanJuXinXiBase::handlerCheck()
{
    Open(2, [&](TTestDanJu& d) {
        d.EdtJinSouRen->setText(QStringLiteral("小李"));
        d.EdtWangLaiDanWei->setText(QStringLiteral("老王's店"));
        d.EdtJinE->setText(QStringLiteral("1"));
        // No declines adding the unknown handler, which also stops the save.
        fRec->YesNoAnswers = {false};
        Child<QPushButton>(&d, "btn1")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("经手人在员工资料中并不存在，需要加入吗？")});
        QCOMPARE(fZt->Scalar("select count(*) from ygzl where ygxm = '小李'").toInt(), 0);
        QCOMPARE(d.EdtJinSouRen->text(), QStringLiteral("小李"));

        fRec->Clear();
        fRec->YesNoAnswers = {true};
        // Keep adding off lets the second, successful save close the window.
        Child<QCheckBox>(&d, "chkAfterSaveAdd")->setChecked(false);
        Child<QPushButton>(&d, "btn1")->click();
        QCOMPARE(fRec->LastText(), QStringLiteral("保存成功！"));
    });
    const QString id = fZt->Scalar("select id from ygzl where ygxm = '小李'").toString();
    QCOMPARE(id, QStringLiteral("120428100000000"));   // yymmddhhnnsszzz of the clock
    QCOMPARE(fZt->Scalar("select jsrid from xsdzb").toString(), id);
}

// Two records of one name: neither question nor a third record; the one chosen by id is used.
void TstDanJuXinXiBase::ambiguousNamesAreNotAddedAgain()
{
    // Two staff with one name, and a second partner named like C1 from init(), make both names
    // ambiguous.
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm) values ('E1', '张三')"));
    QVERIFY(fZt->Exec("insert into ygzl(id, ygxm) values ('E2', '张三')"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc) values ('C2', '老王''s店')"));
    Open(2, [&](TTestDanJu& d) {
        Child<QCheckBox>(&d, "chkAfterSaveAdd")->setChecked(false);
        d.EdtJinSouRen->setText(QStringLiteral("张三"));
        // An empty id forces the handler to be looked up by name.
        d.EdtJinSouRenID->setText(QString());
        d.EdtWangLaiDanWei->setText(QStringLiteral("老王's店"));
        d.EdtJinE->setText(QStringLiteral("1"));
        Child<QPushButton>(&d, "btn1")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("员工资料中有多个名为“张三”的员工，请用“>>”按钮选择经手人。")});
        fRec->Clear();
        // With an id set, the handler check passes and the partner, checked next, reports its own
        // ambiguity.
        d.EdtJinSouRenID->setText(QStringLiteral("E2"));   // as the picker leaves it
        Child<QPushButton>(&d, "btn1")->click();
        QCOMPARE(fRec->Texts(),
                 QStringList{QStringLiteral("往来单位资料中有多个名为“老王's店”的单位，请用“>>”按钮选择往来单位。")});
        fRec->Clear();
        d.EdtWangLaiDanWeiID->setText(QStringLiteral("C2"));
        Child<QPushButton>(&d, "btn1")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
    });
    // Neither check added a record for the ambiguous names; the saved row uses the ids set by
    // hand.
    QCOMPARE(fZt->Scalar("select count(*) from ygzl where ygxm = '张三'").toInt(), 2);
    QCOMPARE(fZt->Rows("select jsrid, wldwid from xsdzb").value(0), (QVariantList{"E2", "C2"}));
}

void TstDanJuXinXiBase::keys()
{
    Open(2, [&](TTestDanJu& d) {
        // The window must be active for key clicks to reach the focused edit.
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.EdtJinE->setFocus();
        // Enter moves focus to the next edit in creation order, here from the amount to the
        // remark.
        QTest::keyClick(d.EdtJinE, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.EdtBeiZu);   // Enter moves on
        QTest::keyClick(d.EdtBeiZu, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != d.EdtBeiZu);
        // No dialog at all was shown, so Enter from the last edit did not trigger a save.
        QVERIFY(fRec->Shown.isEmpty());   // and never saves
        QCOMPARE(fZt->Scalar("select count(*) from xsdzb").toInt(), 0);

        // an edit that takes Enter itself keeps it
        d.EdtWangLaiDanWei->setFocus();
        // This edit was given its own Enter handling in the constructor, so focus stays on it.
        QTest::keyClick(d.EdtWangLaiDanWei, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.EdtWangLaiDanWei);
        // Up and Down never reach the controls
        bool reached = false;
        QObject::connect(d.EdtWangLaiDanWei, &QLineEdit::cursorPositionChanged, [&] { reached = true; });
        d.EdtWangLaiDanWei->setText(QStringLiteral("ab"));
        d.EdtWangLaiDanWei->setCursorPosition(1);
        // Reset because setText and setCursorPosition above can themselves emit the signal; only
        // the arrow keys should count.
        reached = false;
        QTest::keyClick(d.EdtWangLaiDanWei, Qt::Key_Down);
        QTest::keyClick(d.EdtWangLaiDanWei, Qt::Key_Up);
        QVERIFY(!reached);
    });
}

void TstDanJuXinXiBase::closing_data()
{
    QTest::addColumn<bool>("tab");
    QTest::addColumn<QString>("how");     // "取消", "close" (the window's or tab's close button), "Esc", "Esc hint"
    QTest::addColumn<QString>("input");   // "none", "typed", "saved" (typed, then saved with keep adding), "loaded"
    QTest::addColumn<bool>("answer");     // to the question, when asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    // Each of the 11 rows runs once in a dialog and once in a tab, giving 22 cases.
    for (const bool tab : {false, true}) {
        const QByteArray host = tab ? "tab: " : "dialog: ";
        QTest::newRow(QByteArray(host + "取消, nothing typed").constData()) << tab << "取消" << "none" << false << false << true;
        QTest::newRow(QByteArray(host + "取消, typed, No").constData()) << tab << "取消" << "typed" << false << true << false;
        QTest::newRow(QByteArray(host + "取消, typed, Yes").constData()) << tab << "取消" << "typed" << true << true << true;
        QTest::newRow(QByteArray(host + "close, typed, No").constData()) << tab << "close" << "typed" << false << true << false;
        QTest::newRow(QByteArray(host + "close, typed, Yes").constData()) << tab << "close" << "typed" << true << true << true;
        QTest::newRow(QByteArray(host + "取消, just saved").constData()) << tab << "取消" << "saved" << false << false << true;
        QTest::newRow(QByteArray(host + "close, modify untouched").constData()) << tab << "close" << "loaded" << false << false << true;
        // "loaded typed" is a modified voucher with extra typing, which makes it count as changed.
        QTest::newRow(QByteArray(host + "close, modify changed").constData()) << tab << "close" << "loaded typed" << false << true << false;
        // Esc in an edit, or on a hint list, never closes the window nor asks
        QTest::newRow(QByteArray(host + "Esc, typed").constData()) << tab << "Esc" << "typed" << true << false << false;
        QTest::newRow(QByteArray(host + "Esc, nothing typed").constData()) << tab << "Esc" << "none" << true << false << false;
        QTest::newRow(QByteArray(host + "Esc on the hint").constData()) << tab << "Esc hint" << "typed" << true << false << false;
    }
}

// Closing a voucher that holds unsaved input asks first, with No as the default; Esc closes
// only a hint list.
void TstDanJuXinXiBase::closing()
{
    QFETCH(bool, tab);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    const bool modify = input.startsWith(QLatin1String("loaded"));
    const QString lsh = modify ? SaveOne(QStringLiteral("早")) : QString();
    fRec->Clear();
    // Built on the heap because closing can delete it; the QPointer becomes null when that
    // happens.
    auto* w = new TTestDanJu;
    QPointer<TTestDanJu> d(w);
    w->DanJuXianShiFangShi = modify ? kFangShiXiuGai : kFangShiTianJia;
    w->fLSH = lsh;
    w->ChuShiZhi();
    const bool played = PlayHosted(w, tab ? TVoucherHost::Tab : TVoucherHost::Dialog, [&] {
        QCOMPARE(Child<QRadioButton>(d, "RBtnBqck")->isChecked(), tab);
        // "saved" types too, but the save with keep adding clears the window, so no unsaved input
        // is left.
        if (input.contains(QLatin1String("typed")) || input == QLatin1String("saved")) {
            d->EdtBeiZu->setFocus();
            QTest::keyClicks(d->EdtBeiZu, "x2");
        }
        if (input == QLatin1String("saved")) {
            d->EdtWangLaiDanWei->setText(QStringLiteral("老王's店"));
            d->EdtJinE->setText(QStringLiteral("3"));
            Child<QCheckBox>(d, "chkAfterSaveAdd")->setChecked(true);
            Child<QPushButton>(d, "btn1")->click();
            QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
            fRec->Clear();
        }
        // For example "loaded" gives false and "loaded typed" gives true; only typing counts as
        // unsaved input.
        QCOMPARE(d->HasUnsavedInput(), input.contains(QLatin1String("typed")));
        // One answer is queued for the discard question; it goes unused in rows where no question
        // is asked.
        fRec->YesNoAnswers = {answer};
        if (how == u"取消") {
            Child<QPushButton>(d, "btn2")->click();
        } else if (how == QLatin1String("close")) {
            d->HostWindow()->close();
        } else if (how == QLatin1String("Esc")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {   // Esc while a hint list is open
            QVERIFY(Child<TFrmWangLaiDanWeiShiShiTiShi>(d, "WldwSsTs"));
            d->EdtWangLaiDanWei->setFocus();
            Child<TFrmWangLaiDanWeiShiShiTiShi>(d, "WldwSsTs")->show();
            QTest::keyClick(d->EdtWangLaiDanWei, Qt::Key_Escape);
            QVERIFY(!Child<TFrmWangLaiDanWeiShiShiTiShi>(d, "WldwSsTs")->isVisible());
            QCOMPARE(QApplication::focusWidget(), d->EdtWangLaiDanWei);
        }
        // Gives a queued close time to run before the results are read.
        QTest::qWait(20);
        if (asked) {
            QCOMPARE(fRec->Texts(), QStringList{TFrmDanJuXinXiBase::kDiscardQuestion});
            // The question defaults to No, so just confirming it keeps the input.
            QVERIFY(fRec->Shown.first().DefaultNo);
        } else {
            QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->Texts().join(u'|')));
        }
        QCOMPARE(!HostShown(d), closed);   // a tab goes with its window
        // The window may already be deleted, so Closed is read only while the pointer is set.
        if (d) QCOMPARE(d->Closed, closed ? 1 : 0);
        if (!closed && input.contains(QLatin1String("typed")))
            QVERIFY(d->EdtBeiZu->text().endsWith(QStringLiteral("x2")));
    });
    QVERIFY(played);
    // Closing with Yes discards the input; only the "saved" row and the voucher from SaveOne()
    // leave a row.
    QCOMPARE(fZt->Scalar("select count(*) from xsdzb").toInt(), input == QLatin1String("saved") || modify ? 1 : 0);
}

void TstDanJuXinXiBase::programCloses_data()
{
    QTest::addColumn<QString>("how");   // "operator" (退出系统 / the close button), "signal"
    QTest::addColumn<bool>("tab");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("ended");
    QTest::newRow("operator, tab, keeps it") << "operator" << true << QList<bool>{false} << 1 << false;
    QTest::newRow("operator, tab, gives it up") << "operator" << true << QList<bool>{true} << 1 << true;
    // a shutdown asks nothing and waits for nobody
    QTest::newRow("signal, tab") << "signal" << true << QList<bool>{} << 0 << true;
    QTest::newRow("signal, dialog") << "signal" << false << QList<bool>{} << 0 << true;
}

// Closing the program over a voucher with unsaved input asks about it; a shutdown signal does not.
void TstDanJuXinXiBase::programCloses()
{
    QFETCH(QString, how);
    QFETCH(bool, tab);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(bool, ended);
    // Turns off the program's own exit question, so every question counted below comes from the
    // voucher.
    QueRenGuanBi = false;   // only the voucher asks here
    TFrmZuCuangKou main(false);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* w = new TTestDanJu;
    QPointer<TTestDanJu> d(w);
    w->DanJuXianShiFangShi = kFangShiTianJia;
    w->ChuShiZhi();
    // Waits for a number to appear, which shows the voucher has loaded, before typing the unsaved
    // remark.
    const auto typeAndClose = [&] {
        QTRY_VERIFY(!d->EdtDjbh->text().isEmpty());
        d->EdtBeiZu->setText(QStringLiteral("未存"));
        QVERIFY(d->HasUnsavedInput());
        fRec->YesNoAnswers = answers;
        if (how == QLatin1String("signal"))
            main.CloseOnSignal();
        else
            main.close();
    };
    if (tab) {
        // As a tab, the voucher is an MDI child of the main window, so the close can run right
        // away.
        w->ShowAsMdiChild(main.MdiArea());
        typeAndClose();
    } else {
        // As a dialog, ShowModal() blocks, so typing and closing are queued to run inside its
        // event loop; the window is deleted afterwards unless closing already did it.
        QTimer::singleShot(0, &main, typeAndClose);
        w->ShowModal(&main);
        delete d.data();
    }
    // QTRY waits, because the main window may close through queued events.
    QTRY_COMPARE(!main.isVisible(), ended);
    QCOMPARE(fRec->Shown.size(), questions);
    if (questions) QCOMPARE(fRec->LastText(), TFrmDanJuXinXiBase::kDiscardQuestion);
    QCOMPARE(!HostShown(d), ended);
    // A tab that was kept open leaves its MDI window, which is deleted here.
    if (d && d->MdiWindow()) delete d->MdiWindow();
}

void TstDanJuXinXiBase::printing()
{
    // Installed for the whole test; SaveOne() saves without auditing, which is what the first
    // print attempt needs.
    TDaYinRecorder printer;
    const QString lsh = SaveOne(QStringLiteral("印"));
    fRec->Clear();
    Open(
        1,
        [&](TTestDanJu& d) {
            // The hook is asked for the template before the print is refused for the unaudited
            // voucher.
            Child<QPushButton>(&d, "btn4")->click();   // "打印" in view mode
            QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("此单据未审核，不能打印！")});
        },
        lsh);
    QCOMPARE(printer.Asked, QStringList{QStringLiteral("SrdMb")});
    QVERIFY(printer.Printed.isEmpty());

    // a voucher saved, audited and printed in one go; cancelling the template prints nothing
    fRec->Clear();
    Open(2, [&](TTestDanJu& d) {
        Child<QCheckBox>(&d, "chkAfterSaveAdd")->setChecked(false);
        d.EdtWangLaiDanWei->setText(QStringLiteral("老王's店"));
        d.EdtJinE->setText(QStringLiteral("8"));
        // In add mode btn4 saves, audits and prints, so one print is recorded with the default
        // answer's integer as prefix.
        Child<QPushButton>(&d, "btn4")->click();
    });
    QCOMPARE(printer.Printed.size(), 1);
    QVERIFY(printer.Printed[0].startsWith(QStringLiteral("0 ")));
    // Cancelling the template leaves the print count at one for the audited voucher.
    printer.Answer = MbXzQx;
    Open(
        1, [&](TTestDanJu& d) { Child<QPushButton>(&d, "btn4")->click(); },
        fZt->Scalar("select lsh from xsdzb where ysh = 1").toString());
    QCOMPARE(printer.Printed.size(), 1);

    // without print hooks the template chooser asks for the template
    SetDanJuDaYinHooks(nullptr);
    fRec->Clear();
    fChooserKinds.clear();
    Open(
        1, [&](TTestDanJu& d) { Child<QPushButton>(&d, "btn4")->click(); }, lsh);
    QCOMPARE(fChooserKinds, QStringList{QStringLiteral("SrdMb")});
    QVERIFY(fRec->Texts().isEmpty());
    // Puts the recorder back so the hooks it installed stay until its destructor restores the
    // earlier ones.
    SetDanJuDaYinHooks(&printer);
}

// QTEST_MAIN provides the application object that the widgets and modal loops need.
QTEST_MAIN(TstDanJuXinXiBase)
#include "tst_danjuxinxibase.moc"
