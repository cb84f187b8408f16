// The receipt and payment windows on a fresh account set: filling the open vouchers of a partner,
// the amounts, the row check in its order, saving and the settlement the posting engine does at
// audit, reopening.
#include "Child.h"
#include "DialogRecorder.h"
#include "TestAccountSet.h"
#include "VoucherDesk.h"
#include "VoucherWindow.h"

#include "app/ZuCuangKou.h"
#include "core/Clock.h"
#include "core/Fixed.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"
#include "data/ClientDataSet.h"
#include "grid/ListGrid.h"
#include "grid/MyStringGrid2.h"
#include "grid/PagedList.h"
#include "ui/FormRegistry.h"
#include "vouchers/JiLuXuanZeBase.h"
#include "vouchers/SangPinGrid.h"
#include "vouchers/ShiJianDuanXuanZe.h"
#include "vouchers/SouFuKuanDanXinXi.h"

#include <QAction>
#include <QClipboard>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Parses a decimal literal into a TFixed by dereferencing the parse result unchecked, so every
// literal passed in must be one that parses.
TFixed Fx(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

const QString kSkd = QStringLiteral("TFrmSouKuanDanXinXi");
const QString kFkd = QStringLiteral("TFrmFuKuanDanXinXi");

// The filled rows as "number|kind|amount|voucher amount|settled|outstanding", sorted.
QStringList GridRows(TFrmSouFuKuanDanXinXi& w)
{
    QStringList rows;
    TSangPinGrid& g = *Child<TSangPinGrid>(&w, "Grid");
    for (int r = 1; r < Child<TMyStringGrid2>(&w, "StrGrd1")->RowCount(); ++r) {
        if (g.Cell(QStringLiteral("业务单号"), r).isEmpty()) continue;
        rows << QStringList{g.Cell(QStringLiteral("业务单号"), r), g.Cell(QStringLiteral("单据类型"), r),
                            g.Cell(w.JinECaption(), r), g.Cell(w.YingCaption(u"金额"), r), g.Cell(w.YiCaption(), r),
                            g.Cell(w.YingCaption(u"余额"), r)}
                    .join(u'|');
    }
    rows.sort();
    return rows;
}

// The column is found at x = 5 in the header, the one under the left edge of the view, and the
// Ctrl modifier adds the row to the existing selection instead of replacing it.
void CtrlClickRow(TListGrid* grid, int row)
{
    QTableView* v = grid->View();
    const QRect r = v->visualRect(v->model()->index(row, v->horizontalHeader()->logicalIndexAt(5)));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
}

// Sends a focus-out event straight to the edit, so its leave handling (reformatting and
// recomputing the amounts) runs without moving real focus to another widget.
void LeaveEdit(QLineEdit* e)
{
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(e, &out);
}

} // namespace

class TstSouFuKuanDan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fillAllOpenVouchers();
    void fillNeedsPartnerAndOpenVouchers_data();
    void fillNeedsPartnerAndOpenVouchers();
    void fillFromChooserInPickOrder();
    void fillByPeriod_data();
    void fillByPeriod();
    void saveAuditUnauditReopen();
    void rowCheck_data();
    void rowCheck();
    void staleSelection_data();
    void staleSelection();
    void paymentMirror();
    void readOnlyColumnsKeepTheirValues_data();
    void readOnlyColumnsKeepTheirValues();

private:
    void Open(const QString& cls, int mode, const std::function<void(TFrmSouFuKuanDanXinXi&)>& play,
              const QString& lsh = QString());
    QString Audited(int kind, const char* djje, const QString& partner = QStringLiteral("C1"));
    QString Djbh(int kind, const QString& lsh);
    TFixed Yjje(int kind, const QString& lsh);

    // Declared before the desk in the member list, and cleanup releases the desk first, because
    // the desk is built on this account set's data module.
    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TDialogRecorder> fRec;
    std::unique_ptr<TVoucherDesk> fDesk;
    // Set per test before Open; the modal hook routes every modal window other than the voucher
    // window here, such as a chooser or a period dialog.
    std::function<void(TFrmBase&)> fOther;   // plays the windows the voucher window opens
    // C1's receivable vouchers: sales 100 with 30 settled, a sales return 50, a sales voucher
    // not audited, a sales voucher settled in full.
    QString fSales, fReturn, fOpen, fSettled;
};

void TstSouFuKuanDan::init()
{
    // The clock is fixed before any voucher is saved, so every voucher in the set carries
    // 2012-04-28, which is the day fillByPeriod searches by.
    TClock::Set(QDateTime(QDate(2012, 4, 28), QTime(9, 0)));
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    // The doubled quote stores the name with one apostrophe, so every test that types 甲商'行 also
    // exercises quoting of the partner name in the window's SQL.
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh) values ('C1', '甲商''行', 1)"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh) values ('C2', '乙商行', 1)"));
    fDesk = std::make_unique<TVoucherDesk>(fZt->Dm());
    fDesk->ReadBack = false;
    // The receivable for C1 builds up as 100 − 50 + 20 = 70 from the audited vouchers; the
    // unaudited 40 voucher adds nothing.
    fSales = Audited(4, "100");
    fReturn = Audited(5, "50");
    fOpen = fDesk->Save(4, QStringLiteral("C1"), {}, nullptr, Fx("40"));
    fSettled = Audited(4, "20");
    // Two audited receipts settle 30 of the first sales voucher and all 20 of the last one, so the
    // receivable drops from 70 to 20, checked on the next line.
    for (const auto& [lsh, amount] : {std::pair{fSales, "30"}, std::pair{fSettled, "20"}}) {
        const QString r = fDesk->SaveSettlement(kReceipt, QStringLiteral("C1"), Fx(amount), Fx(amount), {{lsh, Fx(amount)}});
        QVERIFY(fDesk->Audit(kReceipt, r));
    }
    QCOMPARE(fZt->Scalar("select ysye from wldwzl where id = 'C1'").value<TFixed>(), Fx("20"));
    RegisterProgramForms();
}

void TstSouFuKuanDan::cleanup()
{
    // The hook is cleared first so nothing left over from a failed test can play a window during
    // teardown.
    TFrmBase::ModalHook = nullptr;
    fOther = nullptr;
    FormRegistry::Clear();
    fDesk.reset();
    fZt.reset();
    fRec.reset();
    TClock::Reset();
}

QString TstSouFuKuanDan::Audited(int kind, const char* djje, const QString& partner)
{
    const QString lsh = fDesk->Save(kind, partner, {}, nullptr, Fx(djje));
    // Only warns instead of failing, because it also runs inside init and inside test bodies; an
    // empty number returned here shows up later as a failed comparison.
    if (lsh.isEmpty() || !fDesk->Audit(kind, lsh)) qWarning("cannot prepare voucher of kind %d", kind);
    return lsh;
}

QString TstSouFuKuanDan::Djbh(int kind, const QString& lsh)
{
    return fZt->Scalar(QStringLiteral("select djbh from ") + TVoucherDesk::MainTable(kind) +
                       QStringLiteral(" where lsh = ") + QuotedStr(lsh))
        .toString();
}

TFixed TstSouFuKuanDan::Yjje(int kind, const QString& lsh)
{
    return fZt->Scalar(QStringLiteral("select yjje from ") + TVoucherDesk::MainTable(kind) +
                       QStringLiteral(" where lsh = ") + QuotedStr(lsh))
        .value<TFixed>();
}

// Builds the window through the form registry with the given mode and voucher number and shows it
// modally. The script runs from inside the modal hook, after the window has loaded. A QVERIFY
// failing inside the hook only leaves the lambda, so played is checked afterwards to make the test
// fail when the voucher window never appeared.
void TstSouFuKuanDan::Open(const QString& cls, int mode, const std::function<void(TFrmSouFuKuanDanXinXi&)>& play,
                           const QString& lsh)
{
    std::unique_ptr<TFrmBase> frm(FormRegistry::CreateForm(cls, nullptr, FormRegistry::DanJuArgs(TXianShiFangShi(mode), lsh, 7)));
    QVERIFY(frm);
    frm->fIsShowModal = true;
    frm->ChuShiZhi();
    bool played = false;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        // Windows opened by the voucher window are modal too and reach this same hook; they are
        // handed to fOther and the voucher script is not run for them.
        if (!dynamic_cast<TFrmSouFuKuanDanXinXi*>(&f)) {
            if (fOther) fOther(f);
            return;
        }
        QVERIFY(WaitLoaded(f));
        played = true;
        play(dynamic_cast<TFrmSouFuKuanDanXinXi&>(f));
    };
    frm->ShowModal();
    TFrmBase::ModalHook = nullptr;
    QVERIFY(played);
}

void TstSouFuKuanDan::fillAllOpenVouchers()
{
    const QString sales = Djbh(4, fSales);
    const QString ret = Djbh(5, fReturn);
    // Mode 2 is the add mode, as the title checked on the next line shows.
    Open(kSkd, 2, [&](TFrmSouFuKuanDanXinXi& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("收款单信息 @ 添加"));
        QVERIFY(w.findChild<QLineEdit*>(QStringLiteral("EdtShiSouJinE")));
        for (QLineEdit* e : {Child<QLineEdit>(&w, w.SouFu.ShiJinEEdit), Child<QLineEdit>(&w, "EdtDiZangJinE"),
                             Child<QLineEdit>(&w, "EdtJianMianJinE")})
            QCOMPARE(e->text(), QStringLiteral("0.00"));
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("甲商'行"));
        Child<QAction>(&w, "actSuoYou")->trigger();
        QCOMPARE(fRec->Texts(), QStringList());
        // The sales voucher shows 100 with 30 settled, so its outstanding and default amount are
        // 70; the return shows −50. The settled voucher (outstanding 0) and the unaudited one are
        // left out. The offset sum is 70 − 50 = 20, and with no reduction the received amount is
        // also 20.
        QCOMPARE(GridRows(w), QStringList({sales + QStringLiteral("|销售出库单|70.00|100.00|30.00|70.00"),
                                           ret + QStringLiteral("|销售退货入库单|-50.00|-50.00|0.00|-50.00")}));
        QCOMPARE(Child<QLineEdit>(&w, "EdtDiZangJinE")->text(), QStringLiteral("20.00"));
        QCOMPARE(Child<QLineEdit>(&w, w.SouFu.ShiJinEEdit)->text(), QStringLiteral("20.00"));
        // the amount column becomes current
        QCOMPARE(Child<TMyStringGrid2>(&w, "StrGrd1")->Cells(Child<TMyStringGrid2>(&w, "StrGrd1")->Col(), 0),
                 QStringLiteral("本次收款"));
    });
}

void TstSouFuKuanDan::fillNeedsPartnerAndOpenVouchers_data()
{
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("text");
    // An empty partner and a partner with nothing open each give exactly one message and leave the
    // grid empty.
    QTest::newRow("no partner") << "" << "请先填入往来单位！";
    QTest::newRow("nothing open") << "乙商行" << "当前单位没有未结单据！";
}

void TstSouFuKuanDan::fillNeedsPartnerAndOpenVouchers()
{
    QFETCH(QString, partner);
    QFETCH(QString, text);
    Open(kSkd, 2, [&](TFrmSouFuKuanDanXinXi& w) {
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(partner);
        Child<QAction>(&w, "actSuoYou")->trigger();
        QCOMPARE(fRec->Texts(), QStringList{text});
        QVERIFY(GridRows(w).isEmpty());
    });
}

void TstSouFuKuanDan::fillFromChooserInPickOrder()
{
    QStringList picked;
    QString restriction;
    int offered = -1;
    // Picks row 1 before row 0, so the window's grid must follow the pick order and not the list
    // order to match picked.
    fOther = [&](TFrmBase& f) {
        auto* x = dynamic_cast<TFrmYinSouDanJuXuanZe*>(&f);
        QVERIFY(x);
        restriction = x->XianZhiTiaoJian;
        x->show();
        QTRY_VERIFY(x->List->Loaded());
        offered = x->Cds1->RecordCount();
        const int djbh = x->Cds1->FieldIndex(QStringLiteral("djbh"));
        CtrlClickRow(x->List->DbGrd1, 1);
        CtrlClickRow(x->List->DbGrd1, 0);
        picked << x->Cds1->RowValue(1, djbh).toString() << x->Cds1->RowValue(0, djbh).toString();
        x->btnQd->click();
    };
    Open(kSkd, 2, [&](TFrmSouFuKuanDanXinXi& w) {
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("甲商'行"));
        Child<QAction>(&w, "actXuanZe")->trigger();
        // The restriction offers only audited vouchers of the partner that still have an
        // outstanding amount, with the apostrophe doubled again for SQL; that gives the two
        // vouchers counted next.
        QCOMPARE(restriction, QStringLiteral("ysh = 1 and yjye <> 0 and wldw = '甲商''行'"));
        QCOMPARE(offered, 2);
        QCOMPARE(Child<TSangPinGrid>(&w, "Grid")->Cell(QStringLiteral("业务单号"), 1), picked.value(0));
        QCOMPARE(Child<TSangPinGrid>(&w, "Grid")->Cell(QStringLiteral("业务单号"), 2), picked.value(1));
        QCOMPARE(Child<QLineEdit>(&w, "EdtDiZangJinE")->text(), QStringLiteral("20.00"));
    });
    QCOMPARE(picked.size(), 2);
    QCOMPARE(fRec->Texts(), QStringList());
}

void TstSouFuKuanDan::fillByPeriod_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("rows");
    // All vouchers carry the fixed business day, so only a range that includes 2012-04-28 finds
    // the two open ones. A cancelled dialog fills nothing even though its range would cover that
    // day.
    QTest::newRow("the business day") << QDate(2012, 4, 28) << QDate(2012, 4, 28) << true << 2;
    QTest::newRow("the day before") << QDate(2012, 4, 1) << QDate(2012, 4, 27) << true << 0;
    QTest::newRow("cancelled") << QDate(2012, 4, 1) << QDate(2012, 4, 30) << false << 0;
}

void TstSouFuKuanDan::fillByPeriod()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, ok);
    QFETCH(int, rows);
    fOther = [&](TFrmBase& f) {
        auto* d = dynamic_cast<TFrmShiJianDuanXuanZe*>(&f);
        QVERIFY(d);
        d->DtpQ->setDate(from);
        d->DtpZ->setDate(to);
        (ok ? d->btnOk : d->btnCancel)->click();
    };
    Open(kSkd, 2, [&](TFrmSouFuKuanDanXinXi& w) {
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("甲商'行"));
        Child<QAction>(&w, "actShiJianDuan")->trigger();
        QCOMPARE(GridRows(w).size(), rows);
    });
    // Covers both the empty range and the cancelled dialog: neither shows a message.
    QCOMPARE(fRec->Texts(), QStringList());   // nothing found says nothing
}

void TstSouFuKuanDan::saveAuditUnauditReopen()
{
    QString djbh;
    Open(kSkd, 2, [&](TFrmSouFuKuanDanXinXi& w) {
        djbh = Child<QLineEdit>(&w, "EdtDjbh")->text();
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("甲商'行"));
        Child<QAction>(&w, "actSuoYou")->trigger();
        // A reduction of 5 taken from the offset 20 leaves 15 as the received amount once the edit
        // is left.
        Child<QLineEdit>(&w, "EdtJianMianJinE")->setText(QStringLiteral("5"));
        LeaveEdit(Child<QLineEdit>(&w, "EdtJianMianJinE"));
        QCOMPARE(Child<QLineEdit>(&w, "EdtJianMianJinE")->text(), QStringLiteral("5.00"));
        QCOMPARE(Child<QLineEdit>(&w, w.SouFu.ShiJinEEdit)->text(), QStringLiteral("15.00"));
        // The save button used in add mode; the record comes back saved and audited, as ysh = 1
        // below shows.
        Child<QPushButton>(&w, "btn3")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
    });
    const QList<QVariantList> main =
        fZt->Rows(QStringLiteral("select lsh, ssje, dzje, wldwid, ysh from skdzb where djbh = ") + QuotedStr(djbh));
    QCOMPARE(main.size(), 1);
    const QString lsh = main[0][0].toString();
    QCOMPARE(main[0][1].value<TFixed>(), Fx("15"));
    QCOMPARE(main[0][2].value<TFixed>(), Fx("20"));
    QCOMPARE(main[0][3].toString(), QStringLiteral("C1"));
    QCOMPARE(main[0][4].toInt(), 1);
    const QList<QVariantList> lines =
        fZt->Rows(QStringLiteral("select xsdlsh, skje from skdcb where lsh = ") + QuotedStr(lsh) + QStringLiteral(" order by xh"));
    QCOMPARE(lines.size(), 2);
    QMap<QString, TFixed> byVoucher;
    for (const QVariantList& l : lines) byVoucher.insert(l[0].toString(), l[1].value<TFixed>());
    QCOMPARE(byVoucher.value(fSales), Fx("70"));
    QCOMPARE(byVoucher.value(fReturn), Fx("-50"));
    // audited: both settled in full, the receivable lowered by 抵账, not by 实收
    QCOMPARE(Yjje(4, fSales), Fx("100"));
    QCOMPARE(Yjje(5, fReturn), Fx("50"));
    QCOMPARE(fZt->Scalar("select ysye from wldwzl where id = 'C1'").value<TFixed>(), Fx("0"));

    // Unaudit undoes exactly that settlement: back to 30 and 0, and the receivable back to 20.
    QVERIFY(fDesk->Audit(kReceipt, lsh, false));
    QCOMPARE(Yjje(4, fSales), Fx("30"));
    QCOMPARE(Yjje(5, fReturn), Fx("0"));
    QCOMPARE(fZt->Scalar("select ysye from wldwzl where id = 'C1'").value<TFixed>(), Fx("20"));

    fRec->Clear();
    // Mode 4 reopens the saved, now unaudited receipt by number; btn1 saves it again, and the row
    // count and received amount checked afterwards show that no lines were duplicated or changed.
    Open(
        kSkd, 4,
        [&](TFrmSouFuKuanDanXinXi& w) {
            QCOMPARE(Child<QLineEdit>(&w, "EdtDjbh")->text(), djbh);
            QCOMPARE(Child<QLineEdit>(&w, "EdtWangLaiDanWei")->text(), QStringLiteral("甲商'行"));
            QCOMPARE(Child<QLineEdit>(&w, w.SouFu.ShiJinEEdit)->text(), QStringLiteral("15.00"));
            QCOMPARE(Child<QLineEdit>(&w, "EdtDiZangJinE")->text(), QStringLiteral("20.00"));
            QCOMPARE(Child<QLineEdit>(&w, "EdtJianMianJinE")->text(), QStringLiteral("5.00"));
            QCOMPARE(GridRows(w),
                     QStringList(
                         {Djbh(4, fSales) + QStringLiteral("|销售出库单|70.00|100.00|30.00|70.00"),
                          Djbh(5, fReturn) + QStringLiteral("|销售退货入库单|-50.00|-50.00|0.00|-50.00")}));
            // saved again unchanged: the same amounts and lines
            Child<QPushButton>(&w, "btn1")->click();
            QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
        },
        lsh);
    QCOMPARE(fZt->Scalar(QStringLiteral("select count(*) from skdcb where lsh = ") + QuotedStr(lsh)).toInt(), 2);
    QCOMPARE(fZt->Scalar(QStringLiteral("select ssje from skdzb where lsh = ") + QuotedStr(lsh)).value<TFixed>(), Fx("15"));

    fRec->Clear();
    // Mode 1 opens the receipt read-only; btn9 is refused with the viewing message.
    Open(
        kSkd, 1,
        [&](TFrmSouFuKuanDanXinXi& w) {
            QCOMPARE(Child<QLineEdit>(&w, w.SouFu.ShiJinEEdit)->text(), QStringLiteral("15.00"));
            Child<QPushButton>(&w, "btn9")->click();
            QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("在查看单据时不支持本操作！")});
        },
        lsh);
}

void TstSouFuKuanDan::rowCheck_data()
{
    // rows: "number|kind|amount|outstanding" separated by ";"
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("text");
    // The messages show the order of the checks: no rows, then per row a duplicate number (case
    // ignored), a zero amount, and an amount that does not fit the outstanding; only after all
    // rows pass is existence checked. A row fits when its amount has the outstanding's sign and is
    // not larger in size, e.g. −50 against −100 passes and −150 fails.
    const QString zero = QStringLiteral("行本次收款不能为0，如果为0说明并不收取本单费用，请将此条删除。");
    QTest::newRow("no rows") << kSkd << "" << "至少有一条收款记录！";
    QTest::newRow("duplicate ignoring case") << kSkd << "XS1|销售出库单|10|70;xs1|销售出库单|10|70" << "第2行重复！";
    QTest::newRow("XS1 and XS10 differ") << kSkd << "XS1|销售出库单|10|70;XS10|销售出库单|10|70"
                                         << "单号为：XS1 的单据不存在！";
    QTest::newRow("zero on row 2") << kSkd << "XS1|销售出库单|10|70;XS2|销售出库单|0|70" << QStringLiteral("第2") + zero;
    QTest::newRow("80 against 70") << kSkd << "XS1|销售出库单|80|70" << "第1行本次收款和应收余额不相符合！";
    // Passes the amount check, since 70 equals the outstanding, and then fails only because XS1 is
    // not in the set.
    QTest::newRow("70 against 70") << kSkd << "XS1|收入单|70|70" << "单号为：XS1 的单据不存在！";
    QTest::newRow("-150 against -100") << kSkd << "XT1|销售退货入库单|-150|-100" << "第1行本次收款和应收余额不相符合！";
    QTest::newRow("-50 against -100") << kSkd << "XT1|销售退货入库单|-50|-100" << "单号为：XT1 的单据不存在！";
    QTest::newRow("positive against a return") << kSkd << "XT1|销售退货入库单|10|-100" << "第1行本次收款和应收余额不相符合！";
    QTest::newRow("negative against a sale") << kSkd << "XS1|销售出库单|-10|70" << "第1行本次收款和应收余额不相符合！";
    QTest::newRow("negative against income") << kSkd << "SR1|收入单|-10|70" << "第1行本次收款和应收余额不相符合！";
    QTest::newRow("payment, no rows") << kFkd << "" << "至少有一条付款记录！";
    QTest::newRow("payment, zero")
        << kFkd << "CG1|采购入库单|0|70" << "第1行本次付款不能为0，如果为0说明并不收取本单费用，请将此条删除。";
    QTest::newRow("payment, 80 against 70") << kFkd << "CG1|采购入库单|80|70" << "第1行本次付款和应付余额不相符合！";
    QTest::newRow("payment, positive against a return") << kFkd << "CT1|采购退货出库单|5|-100" << "第1行本次付款和应付余额不相符合！";
    QTest::newRow("payment, negative against expense") << kFkd << "ZC1|支出单|-5|70" << "第1行本次付款和应付余额不相符合！";
}

void TstSouFuKuanDan::rowCheck()
{
    QFETCH(QString, cls);
    QFETCH(QString, rows);
    QFETCH(QString, text);
    // init saved two receipts, so the count taken here proves a rejected save adds none.
    const int receipts = fZt->Scalar("select count(*) from skdzb").toInt();
    Open(cls, 2, [&](TFrmSouFuKuanDanXinXi& w) {
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("甲商'行"));
        // Rows are typed straight into the grid from row 1, bypassing the fill actions, so the
        // numbers need not exist.
        int r = 1;
        for (const QString& row : rows.split(u';', Qt::SkipEmptyParts)) {
            const QStringList f = row.split(u'|');
            Child<TSangPinGrid>(&w, "Grid")->SetCell(QStringLiteral("业务单号"), r, f[0]);
            Child<TSangPinGrid>(&w, "Grid")->SetCell(QStringLiteral("单据类型"), r, f[1]);
            Child<TSangPinGrid>(&w, "Grid")->SetCell(w.JinECaption(), r, f[2]);
            Child<TSangPinGrid>(&w, "Grid")->SetCell(w.YingCaption(u"余额"), r, f[3]);
            ++r;
        }
        Child<QPushButton>(&w, "btn1")->click();
        QCOMPARE(fRec->Texts().join(u'|'), text);
    });
    QCOMPARE(fZt->Scalar("select count(*) from skdzb").toInt(), receipts);
    QCOMPARE(fZt->Scalar("select count(*) from fkdzb").toInt(), 0);
}

void TstSouFuKuanDan::staleSelection_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");   // "#" stands for the number of the sales return
    QTest::newRow("un-audited since") << "unaudit" << "单号为：# 的单据尚未审核！";
    QTest::newRow("deleted since") << "delete" << "单号为：# 的单据不存在！";
    QTest::newRow("other partner") << "partner" << "单号为：# 的单据不属于当前往来单位！";
}

void TstSouFuKuanDan::staleSelection()
{
    QFETCH(QString, change);
    QFETCH(QString, text);
    const QString ret = Djbh(5, fReturn);
    // only the return is open
    QVERIFY(fZt->Exec(QStringLiteral("delete from skdcb")));
    QVERIFY(fZt->Exec(QStringLiteral("delete from skdzb")));
    QVERIFY(fZt->Exec(QStringLiteral("update xsdzb set yjje = djje where lsh = ") + QuotedStr(fSales)));
    Open(kSkd, 2, [&](TFrmSouFuKuanDanXinXi& w) {
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("甲商'行"));
        Child<QAction>(&w, "actSuoYou")->trigger();
        QCOMPARE(GridRows(w).size(), 1);
        // Each change happens after the grid was filled, so the save must check the selected
        // voucher again against its current state.
        if (change == QLatin1String("unaudit"))
            QVERIFY(fDesk->Audit(5, fReturn, false));
        else if (change == QLatin1String("delete"))
            QVERIFY(fZt->Exec(QStringLiteral("delete from xsdzb where lsh = ") + QuotedStr(fReturn)));
        else
            Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("乙商行"));
        Child<QPushButton>(&w, "btn1")->click();
        QCOMPARE(fRec->Texts().join(u'|'), QString(text).replace(u'#', ret));
    });
    QCOMPARE(fZt->Scalar("select count(*) from skdzb").toInt(), 0);
}

void TstSouFuKuanDan::paymentMirror()
{
    // The payables mirror the receivables: a purchase of 60 and a purchase return of 10 give a
    // payable of 50.
    const QString buy = Audited(1, "60");
    const QString back = Audited(2, "10");
    QCOMPARE(fZt->Scalar("select yfye from wldwzl where id = 'C1'").value<TFixed>(), Fx("50"));
    QString djbh;
    Open(kFkd, 2, [&](TFrmSouFuKuanDanXinXi& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("付款单据信息 @ 添加"));
        QVERIFY(w.findChild<QLineEdit*>(QStringLiteral("EdtShiFuJinE")));
        djbh = Child<QLineEdit>(&w, "EdtDjbh")->text();
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("甲商'行"));
        Child<QAction>(&w, "actSuoYou")->trigger();
        QCOMPARE(GridRows(w), QStringList({Djbh(1, buy) + QStringLiteral("|采购入库单|60.00|60.00|0.00|60.00"),
                                           Djbh(2, back) + QStringLiteral("|采购退货出库单|-10.00|-10.00|0.00|-10.00")}));
        QCOMPARE(Child<QLineEdit>(&w, "EdtDiZangJinE")->text(), QStringLiteral("50.00"));
        // A reduction of 0.5 from the offset 50 leaves 49.50 paid.
        Child<QLineEdit>(&w, "EdtJianMianJinE")->setText(QStringLiteral("0.5"));
        LeaveEdit(Child<QLineEdit>(&w, "EdtJianMianJinE"));
        QCOMPARE(Child<QLineEdit>(&w, w.SouFu.ShiJinEEdit)->text(), QStringLiteral("49.50"));
        Child<QPushButton>(&w, "btn3")->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("保存成功！")});
    });
    const QList<QVariantList> main =
        fZt->Rows(QStringLiteral("select sfje, dzje, ysh from fkdzb where djbh = ") + QuotedStr(djbh));
    QCOMPARE(main.size(), 1);
    QCOMPARE(main[0][0].value<TFixed>(), Fx("49.5"));
    QCOMPARE(main[0][1].value<TFixed>(), Fx("50"));
    QCOMPARE(main[0][2].toInt(), 1);
    // Audit settles both purchase vouchers in full and lowers the payable by the offset 50 to 0.
    QCOMPARE(Yjje(1, buy), Fx("60"));
    QCOMPARE(Yjje(2, back), Fx("10"));
    QCOMPARE(fZt->Scalar("select yfye from wldwzl where id = 'C1'").value<TFixed>(), Fx("0"));
    // the receivable side is untouched
    QCOMPARE(fZt->Scalar("select ysye from wldwzl where id = 'C1'").value<TFixed>(), Fx("20"));
}

void TstSouFuKuanDan::readOnlyColumnsKeepTheirValues_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");   // of the first filled row
    QTest::newRow("应收金额") << kSkd << "应收金额" << "100.00";
    QTest::newRow("已收金额") << kSkd << "已收金额" << "30.00";
    QTest::newRow("应收余额") << kSkd << "应收余额" << "70.00";
    QTest::newRow("单据类型") << kSkd << "单据类型" << "销售出库单";
    QTest::newRow("应付金额") << kFkd << "应付金额" << "60.00";
    QTest::newRow("已付金额") << kFkd << "已付金额" << "0.00";
    QTest::newRow("应付余额") << kFkd << "应付余额" << "60.00";
}

void TstSouFuKuanDan::readOnlyColumnsKeepTheirValues()
{
    QFETCH(QString, cls);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    // The payment window needs an open purchase voucher; the receipt cases use the vouchers from
    // init.
    if (cls == kFkd) Audited(1, "60");
    Open(cls, 2, [&](TFrmSouFuKuanDanXinXi& w) {
        // Shown and activated for real, because the clicks and keys below depend on focus and an
        // active window.
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Child<QLineEdit>(&w, "EdtWangLaiDanWei")->setText(QStringLiteral("甲商'行"));
        Child<QAction>(&w, "actSuoYou")->trigger();
        TSangPinGrid& g = *Child<TSangPinGrid>(&w, "Grid");
        TMyStringGrid2* grid = Child<TMyStringGrid2>(&w, "StrGrd1");
        // The voucher amount of a return is negative, so the first row whose amount does not start
        // with "-" is the sales or purchase voucher.
        int row = 1;   // the sales (purchase) voucher, not its return
        while (row < grid->RowCount() && g.Cell(w.YingCaption(u"金额"), row).startsWith(u'-')) ++row;
        QVERIFY(row < grid->RowCount());
        const int col = g.ColOf(caption);
        QVERIFY(col > 0);
        QCOMPARE(g.Cell(caption, row), value);

        // from the amount being edited into the read-only cell, clicked twice, then typing and pasting
        grid->setFocus();
        // After filling, the amount column is current and in edit mode, so the first click leaves
        // that editor.
        QVERIFY(grid->EditorMode());
        // The grid's cell coordinates are one-based, so they are shifted by one to address the
        // view's items.
        const QRect cell = grid->visualItemRect(grid->item(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(grid->Col(), col);
        // Two clicks on the read-only cell make it current without opening an editor.
        QVERIFY(!grid->EditorMode());
        // Keys go to whatever widget holds focus, falling back to the grid, so typing reaches an
        // editor if one was opened anyway.
        const auto focused = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : grid; };
        QTest::keyClicks(focused(), "999");
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        QTest::keyClick(focused(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(g.Cell(caption, row), value);
        // Going back to the amount column must leave the read-only value alone and keep the offset
        // sum unchanged: 70 − 50 = 20 for receipts, and only the purchase of 60 for payments.
        QVERIFY(grid->FocusCell(g.ColOf(w.JinECaption()), row));
        QCOMPARE(g.Cell(caption, row), value);
        QCOMPARE(Child<QLineEdit>(&w, "EdtDiZangJinE")->text(),
                 cls == kSkd ? QStringLiteral("20.00") : QStringLiteral("60.00"));
    });
}

QTEST_MAIN(TstSouFuKuanDan)
#include "tst_soufukuandan.moc"
