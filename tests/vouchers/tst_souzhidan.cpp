// The income and expense voucher windows on a fresh account set: the amount check, saving and
// auditing with the partner's balance, a new partner's flags, modifying, and the lists opening
// them as dialogs.
#include "Child.h"
#include "DialogRecorder.h"
#include "TestAccountSet.h"
#include "VoucherWindow.h"

#include "app/ZuCuangKou.h"
#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Fixed.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"
#include "grid/PagedList.h"
#include "ui/FormRegistry.h"
#include "vouchers/DanJuGuanLiBase.h"
#include "vouchers/SouZhiDanXinXiBase.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Parses a decimal literal into TFixed and dereferences the result unchecked, so callers pass only
// well-formed numbers such as "12.35".
TFixed Fx(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

} // namespace

// Every slot runs against the fresh account set, frozen clock and dialog recorder that init
// builds, and cleanup tears them down.
class TstSouZhiDan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void amountRefused_data();
    void amountRefused();
    void savedAndAudited_data();
    void savedAndAudited();
    void modifyReloadsAndRewrites();
    void listsOpenThemAsDialogs();

private:
    void Open(const QString& cls, int mode, const std::function<void(TFrmSouZhiDanXinXiBase&)>& play,
              const QString& lsh = QString());

    // The account set the voucher windows read and write, remade for every slot so table counts
    // start from empty.
    std::unique_ptr<TTestAccountSet> fZt;
    // Collects the texts of the dialogs the windows show and supplies queued Yes/No answers; the
    // checks read its Texts().
    std::unique_ptr<TDialogRecorder> fRec;
};

void TstSouZhiDan::init()
{
    // Freezes the clock at 28 April 2012, 09:00, so a new voucher's business date can be checked
    // exactly (savedAndAudited expects 2012-04-28).
    TClock::Set(QDateTime(QDate(2012, 4, 28), QTime(9, 0)));
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    // The one partner on file, C1, is both customer and supplier; its apostrophe is doubled in the
    // SQL literal and exercises quoting in the windows' own queries.
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh, isgys, jm) values ('C1', '老王''s店', 1, 1, 'lwsd')"));
    // Registers the program's forms so PlayDanJu and FormRegistry::CreateForm can make windows
    // from their class names.
    RegisterProgramForms();
}

void TstSouZhiDan::cleanup()
{
    // listsOpenThemAsDialogs can return from openAdd early with the hook still set and capturing a
    // local list by reference, so it is cleared here before the next slot.
    TFrmBase::ModalHook = nullptr;
    FormRegistry::Clear();
    fZt.reset();
    fRec.reset();
    // Returns to the real clock so later slots are not held at the frozen time.
    TClock::Reset();
}

// Plays the window of class `cls` in `mode` (2 opens a new voucher, 4 reloads the one with serial
// `lsh`) and casts it for `play`. A failed QVERIFY returns only from this helper, so the calling
// slot keeps running.
void TstSouZhiDan::Open(const QString& cls, int mode, const std::function<void(TFrmSouZhiDanXinXiBase&)>& play,
                        const QString& lsh)
{
    QVERIFY(PlayDanJu(cls, mode, lsh, [&](TFrmBase& f) { play(dynamic_cast<TFrmSouZhiDanXinXiBase&>(f)); }));
}

// Each amount here must be refused before anything is saved.
void TstSouZhiDan::amountRefused_data()
{
    QTest::addColumn<QString>("amount");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-5";
    QTest::newRow("no number") << "abc";
    QTest::newRow("empty") << "";
}

// Uses the expense window with a known partner. The recorder must hold exactly the one refusal, so
// no other dialog came first, and cgdzb stays empty.
void TstSouZhiDan::amountRefused()
{
    QFETCH(QString, amount);
    Open(QStringLiteral("TFrmZhiChuDanXinXi"), 2, [&](TFrmSouZhiDanXinXiBase& w) {
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("老王's店"));
        Child<QLineEdit>(&w, "EdtDanJuJinE")->setText(amount);
        Child<QPushButton>(&w, "btn1")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("单据金额应该为大于0的数字！")});
    });
    QCOMPARE(fZt->Scalar("select count(*) from cgdzb").toInt(), 0);
}

// Columns: the window class, partner name, main table, expected djlx, views that must and must not
// list the voucher, and the partner's balance column. Income is stored in xsdzb as djlx 6, expense
// in cgdzb as djlx 3.
void TstSouZhiDan::savedAndAudited_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("djlx");
    QTest::addColumn<QStringList>("shownIn");
    QTest::addColumn<QStringList>("notShownIn");
    QTest::addColumn<QString>("balance");
    QTest::newRow("income") << "TFrmSouRuDanXinXi" << "老王's店" << "xsdzb" << 6 << QStringList{"srdzbst", "ysdjzbst"}
                            << QStringList{"xsdzbst", "xsthdzbst", "yfdjzbst"} << "ysye";
    // a partner not on file is added as customer only, also from an expense voucher
    QTest::newRow("expense, new partner") << "TFrmZhiChuDanXinXi" << "新开的店" << "cgdzb" << 3
                                          << QStringList{"zcdzbst", "yfdjzbst"}
                                          << QStringList{"cgdzbst", "cgthdzbst", "ysdjzbst"} << "yfye";
}

void TstSouZhiDan::savedAndAudited()
{
    QFETCH(QString, cls);
    QFETCH(QString, partner);
    QFETCH(QString, table);
    QFETCH(int, djlx);
    QFETCH(QStringList, shownIn);
    QFETCH(QStringList, notShownIn);
    QFETCH(QString, balance);
    // Queues a single Yes for the question the save through btn3 asks.
    fRec->YesNoAnswers = {true};
    QString djbh;
    Open(cls, 2, [&](TFrmSouZhiDanXinXiBase& w) {
        QCOMPARE(Child<QLineEdit>(&w, "EdtJinSouRen")->text(), QStringLiteral("默认员工"));
        QCOMPARE(Child<QLineEdit>(&w, "EdtDanJuJinE")->text(), QStringLiteral("0.00"));
        djbh = Child<QLineEdit>(&w, "EdtDjbh")->text();
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(partner);
        Child<QLineEdit>(&w, "EdtBeiZu")->setText(QStringLiteral("O'Neil's"));
        // The four-decimal amount is stored rounded to two places: 12.3456 becomes 12.35, as
        // checked below.
        Child<QLineEdit>(&w, "EdtDanJuJinE")->setText(QStringLiteral("12.3456"));
        Child<QPushButton>(&w, "btn3")->click();
        QCOMPARE(fRec->Texts().last(), QStringLiteral("保存成功！"));
    });
    const QList<QVariantList> main = fZt->Rows(QStringLiteral("select djbh, djlx, ysh, djje, wldwid, bz, lsh, ywrq from ") + table);
    QCOMPARE(main.size(), 1);
    QCOMPARE(main[0][0].toString(), djbh);
    QCOMPARE(main[0][1].toInt(), djlx);
    // ysh 1 shows that btn3 saved the voucher audited.
    QCOMPARE(main[0][2].toInt(), 1);
    QCOMPARE(main[0][3].value<TFixed>(), Fx("12.35"));
    QCOMPARE(main[0][5].toString(), QStringLiteral("O'Neil's"));
    QCOMPARE(main[0][7].toDate(), QDate(2012, 4, 28));
    const QString wldwid = main[0][4].toString();
    // Every view is matched on the voucher's serial, quoted through QuotedStr.
    const QString where = QStringLiteral(" where lsh = ") + QuotedStr(main[0][6].toString());
    for (const QString& view : shownIn)
        QVERIFY2(fZt->Scalar(QStringLiteral("select count(*) from ") + view + where).toInt() == 1, qPrintable(view));
    for (const QString& view : notShownIn)
        QVERIFY2(fZt->Scalar(QStringLiteral("select count(*) from ") + view + where).toInt() == 0, qPrintable(view));

    const QList<QVariantList> p = fZt->Rows(QStringLiteral("select dwmc, iskh, isgys, iswlgs, ") + balance +
                                            QStringLiteral(" from wldwzl where id = ") + QuotedStr(wldwid));
    QCOMPARE(p.size(), 1);
    QCOMPARE(p[0][0].toString(), partner);
    // Only the new partner's flags are checked. It must be customer 1, supplier 0, iswlgs 0, even
    // when it comes from an expense voucher.
    if (partner != QStringLiteral("老王's店"))
        QCOMPARE((QVariantList{p[0][1].toInt(), p[0][2].toInt(), p[0][3].toInt()}), (QVariantList{1, 0, 0}));
    // Auditing moved the partner's balance column (ysye for income, yfye for expense) by exactly
    // the stored 12.35.
    QCOMPARE(p[0][4].value<TFixed>(), Fx("12.35"));
    // No other partner's balances moved: their sum must equal a default-made TFixed.
    QCOMPARE(fZt->Scalar("select ysye + yfye from wldwzl where id <> " + QuotedStr(wldwid)).value<TFixed>(), TFixed());
}

void TstSouZhiDan::modifyReloadsAndRewrites()
{
    QString lsh;
    Open(QStringLiteral("TFrmSouRuDanXinXi"), 2, [&](TFrmSouZhiDanXinXiBase& w) {
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("老王's店"));
        Child<QLineEdit>(&w, "EdtBeiZu")->setText(QStringLiteral("房租"));
        Child<QLineEdit>(&w, "EdtDanJuJinE")->setText(QStringLiteral("99.5"));
        Child<QDateEdit>(&w, "DtpYeWuRiQi")->setDate(QDate(2012, 4, 3));
        // btn1 saves without auditing, as the final row's ysh 0 confirms.
        Child<QPushButton>(&w, "btn1")->click();
    });
    lsh = fZt->Scalar("select lsh from xsdzb").toString();
    QVERIFY(!lsh.isEmpty());
    const QString djbh = fZt->Scalar("select djbh from xsdzb").toString();
    // Clears the first session's texts so Texts().last() below can only come from the modify
    // session.
    fRec->Clear();
    Open(
        QStringLiteral("TFrmSouRuDanXinXi"), 4,
        [&](TFrmSouZhiDanXinXiBase& w) {
            QCOMPARE(Child<QLineEdit>(&w, "EdtDjbh")->text(), djbh);
            QCOMPARE(Child<QLineEdit>(&w, "EdtWangLaiDanWei")->text(), QStringLiteral("老王's店"));
            QCOMPARE(Child<QLineEdit>(&w, "EdtWangLaiDanWeiID")->text(), QStringLiteral("C1"));
            QCOMPARE(Child<QLineEdit>(&w, "EdtJinSouRen")->text(), QStringLiteral("默认员工"));
            QCOMPARE(Child<QLineEdit>(&w, "EdtBeiZu")->text(), QStringLiteral("房租"));
            // The reloaded amount is shown with two decimals: 99.5 reads back as "99.50".
            QCOMPARE(Child<QLineEdit>(&w, "EdtDanJuJinE")->text(), QStringLiteral("99.50"));
            QCOMPARE(Child<QDateEdit>(&w, "DtpYeWuRiQi")->date(), QDate(2012, 4, 3));
            Child<QLineEdit>(&w, "EdtDanJuJinE")->setText(QStringLiteral("20"));
            Child<QPushButton>(&w, "btn1")->click();
            QCOMPARE(fRec->Texts().last(), QStringLiteral("保存成功！"));
        },
        lsh);
    const QList<QVariantList> rows = fZt->Rows("select lsh, djje, djlx, bz, ysh from xsdzb");
    QCOMPARE(rows.size(), 1);
    // The row is rewritten in place: still one row with the same serial, the new amount 20, djlx 6
    // and the note kept, and still unaudited.
    QCOMPARE(rows[0], (QVariantList{lsh, QVariant::fromValue(Fx("20")), 6, QStringLiteral("房租"), 0}));
}

// Without lines these windows always open as dialogs from their lists, whatever was chosen last;
// the sales list under the same setting opens its window as a tab.
void TstSouZhiDan::listsOpenThemAsDialogs()
{
    TFrmZuCuangKou main(false);
    main.show();
    QString message;
    // Logs in as the default employee with the MD5 of an empty password; on failure `message`
    // carries the reason into the check's output.
    QVERIFY2(fZt->Dm().dmDenLuYanZen(QStringLiteral("默认员工"), MD5Str(QString()), message), qPrintable(message));
    // Stores IsShowModal false for all three lists, so "whatever was chosen last" is the non-modal
    // choice.
    for (const char* s : {"SrdXxSname", "ZcdXxSname", "XsdXxSname"})
        QVERIFY(XieIniBool(QStringLiteral("IsShowModal"), QString::fromLatin1(s), false, ZtInfo.IniFile));
    const auto openAdd = [&](const char* list) {
        QStringList titles;
        // The hook receives each window shown modally and records its title; the short wait lets
        // it appear before the hook returns and the click completes.
        TFrmBase::ModalHook = [&](TFrmBase& f) {
            QTest::qWait(20);
            titles << f.windowTitle();
        };
        auto* w = dynamic_cast<TFrmDanJuGuanLiBase*>(FormRegistry::CreateForm(QString::fromLatin1(list), nullptr));
        if (!w) return QStringList{QStringLiteral("no list")};
        // Makes the list itself a tab in the main window, so only the voucher window can reach the
        // hook.
        w->fIsShowModal = false;
        w->ChuShiZhi();
        w->ShowAsMdiChild(main.MdiArea());
        // Add (btn5) is clicked only after the list has loaded; the sentinel strings make a
        // failure show up in the comparison.
        if (!QTest::qWaitFor([w] { return Child<TPagedList>(w, "List")->Loaded(); }))
            return QStringList{QStringLiteral("not loaded")};
        Child<QPushButton>(w, "btn5")->click();
        TFrmBase::ModalHook = nullptr;
        return titles;
    };
    QCOMPARE(openAdd("TFrmSouRuDanGuanLi"), QStringList{QStringLiteral("收入单信息 @ 添加")});
    QCOMPARE(openAdd("TFrmZhiChuDanGuanLi"), QStringList{QStringLiteral("支出单信息 @ 添加")});
    const int before = main.ChildForms().size();
    // The sales list shows nothing modally, so no title is recorded. Its voucher window arrives as
    // a tab instead, possibly after queued events, hence QTRY.
    QCOMPARE(openAdd("TFrmXiaoSouDanGuanLi"), QStringList());
    QTRY_COMPARE(main.ChildForms().size(), before + 2);   // the list and its voucher window as tabs
}

QTEST_MAIN(TstSouZhiDan)
#include "tst_souzhidan.moc"
