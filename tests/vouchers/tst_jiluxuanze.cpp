// The receivable and payable voucher choosers on one account set with a few dozen vouchers: the
// opener's restriction through searches, paging, choosing several rows, and viewing a voucher.
#include "Child.h"
#include "DialogRecorder.h"
#include "TestAccountSet.h"
#include "VoucherDesk.h"
#include "VoucherWindow.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/IniFile.h"
#include "data/ClientDataSet.h"
#include "grid/ListGrid.h"
#include "grid/PagedList.h"
#include "ui/FormRegistry.h"
#include "vouchers/DanJuXinXiBase.h"
#include "vouchers/JiLuXuanZeBase.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Only literal text that parses as a fixed-point number may be passed, because the parse result is
// dereferenced directly; the voucher lines below pass "1" and "2".
TFixed Fx(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

// The bytes of the line holding `key` in the file, empty when there is none.
QByteArray KeyLine(const QString& file, const QByteArray& key)
{
    // A file that cannot be opened gives an empty result, the same as a file without the key, so a
    // caller cannot tell the two apart.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    // The whole file is searched regardless of section, and the first matching line wins; on CRLF
    // files the trailing '\r' stays in the returned bytes, which does not matter because both
    // reads are compared byte for byte.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(QByteArray(key).append('='))) return line;
    return QByteArray();
}

// Ctrl-click on a row, as the operator picks several.
void CtrlClickRow(TListGrid* grid, int row)
{
    QTableView* v = grid->View();
    // logicalIndexAt(5) takes the column under x = 5 in the header, which is the leftmost visible
    // column, so the click lands inside the row whatever the column order.
    const QRect r = v->visualRect(v->model()->index(row, grid->View()->horizontalHeader()->logicalIndexAt(5)));
    // Holding Ctrl toggles the row in the selection: rowsReachTheOpenerInPickOrder relies on a
    // second Ctrl-click on the same row dropping it again.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
}

// The field, operator and value are all set before btnCz is clicked, because the click runs the
// search with whatever the three controls hold at that moment.
void Search(TFrmJiLuXuanZeBase& w, const QString& caption, const QString& op, const QString& text)
{
    w.ChaZhao->cbbZd->setCurrentText(caption);
    w.ChaZhao->cbbYsf->setCurrentText(op);
    w.ChaZhao->edtZ->setText(text);
    w.ChaZhao->btnCz->click();
}

} // namespace

// Every test opens a chooser through Run on the one account set built in initTestCase, and checks
// its list, buttons and the dialogs recorded by fRec.
class TstJiLuXuanZe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void restrictionKeptThroughSearch_data();
    void restrictionKeptThroughSearch();
    void okWithoutRows();
    void rowsReachTheOpenerInPickOrder();
    void searchTextWithSelect();
    void pagingAndStatus();
    void viewKeepsShowModalSetting_data();
    void viewKeepsShowModalSetting();

private:
    // Creates the chooser `cls` with `restriction`, shows it and runs `play` once it has loaded.
    std::unique_ptr<TFrmJiLuXuanZeBase> Run(const QString& cls, const QString& restriction,
                                            const std::function<void(TFrmJiLuXuanZeBase&)>& play);

    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TDialogRecorder> fRec;
    // fSales.at(7) is the voucher whose remark is changed in initTestCase and found again by
    // searchTextWithSelect.
    QStringList fSales;   // C1's sales vouchers, oldest first
    // Set inside a test's play function and reset in cleanup; Run's hook passes it every modal
    // form other than the chooser itself.
    std::function<void(TFrmBase&)> fOther;   // plays windows the chooser opens
};

void TstJiLuXuanZe::initTestCase()
{
    // The clock is fixed before the account set exists and any voucher is saved, so everything
    // stamped from TClock is the same on every run.
    TClock::Set(QDateTime(QDate(2012, 4, 28), QTime(9, 0)));
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    // Both customer names contain "商行", so a "contains 商行" search matches every voucher, while
    // "equals 乙商行" matches only C2's.
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, kcs, qcs) values ('P1', '可乐', 1000, 1000)"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc) values ('C1', '甲商行')"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc) values ('C2', '乙商行')"));
    TVoucherDesk desk(fZt->Dm());
    desk.ReadBack = false;
    int failed = 0;
    // A failed save returns an empty number; it is counted rather than stopping the loop, and the
    // count is checked once after all 35 saves.
    const auto save = [&](int kind, const char* wldw) -> QString {
        const QString lsh = desk.Save(kind, QString::fromLatin1(wldw), {{QStringLiteral("P1"), Fx("1"), Fx("2")}});
        failed += lsh.isEmpty();
        return lsh;
    };
    // receivable side: 25 sales and 2 returns of C1, 3 sales of C2 (30); payable side: 5 of C1
    for (int i = 0; i < 25; ++i) fSales << save(4, "C1");
    for (int i = 0; i < 2; ++i) save(5, "C1");
    for (int i = 0; i < 3; ++i) save(4, "C2");
    for (int i = 0; i < 4; ++i) save(1, "C1");
    save(2, "C1");
    QCOMPARE(failed, 0);
    // The remark contains the word "select", so searchTextWithSelect can check that operator text
    // looking like SQL is matched literally.
    QVERIFY(desk.Modify(4, fSales.at(7), QStringLiteral("select the blue ones")));
    // Run creates the choosers by class name through FormRegistry, which needs these
    // registrations; cleanupTestCase clears them again.
    RegisterProgramForms();
}

void TstJiLuXuanZe::cleanupTestCase()
{
    // The order is the reverse of initTestCase: registrations first, then the account set, then
    // the recorder, and the clock last.
    FormRegistry::Clear();
    fZt.reset();
    fRec.reset();
    TClock::Reset();
}

void TstJiLuXuanZe::cleanup()
{
    // The hook is cleared so that a modal form opened by a later test is not routed into a
    // finished test's lambda, which captures that test's locals.
    TFrmBase::ModalHook = nullptr;
    fOther = nullptr;
    fRec->Clear();
    // The program's ini is removed, so the page size of 12 written by pagingAndStatus does not
    // reach okWithoutRows, which expects the default of 50 rows per page.
    QFile::remove(AppInfo.IniFile);
}

std::unique_ptr<TFrmJiLuXuanZeBase> TstJiLuXuanZe::Run(const QString& cls, const QString& restriction,
                                                       const std::function<void(TFrmJiLuXuanZeBase&)>& play)
{
    // A registered class that is not a chooser gives a null form, which the caller sees as a
    // failed QVERIFY(w).
    std::unique_ptr<TFrmJiLuXuanZeBase> w(dynamic_cast<TFrmJiLuXuanZeBase*>(FormRegistry::CreateForm(cls, nullptr)));
    if (!w) return w;
    w->XianZhiTiaoJian = restriction;
    w->fIsShowModal = true;
    w->ChuShiZhi();
    bool played = false;
    // ShowModal calls this hook for every form shown modally, so play runs while the chooser is
    // modal. A voucher opened with "查看" also arrives here and is handed to fOther.
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        if (&f != w.get()) {   // a voucher opened by "查看"
            if (fOther) fOther(f);
            return;
        }
        auto& x = static_cast<TFrmJiLuXuanZeBase&>(f);
        x.show();
        // If the list never loads, QTRY_VERIFY returns from the lambda before played is set, and
        // Run then returns null.
        QTRY_VERIFY(x.List->Loaded());
        played = true;
        play(x);
    };
    w->ShowModal();
    TFrmBase::ModalHook = nullptr;
    // A form whose play function never ran is discarded, so a null result means "not tested",
    // never "tested and closed".
    if (!played) w.reset();
    return w;
}

void TstJiLuXuanZe::restrictionKeptThroughSearch_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QString>("restriction");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("caption");
    QTest::newRow("receivable") << "TFrmYinSouDanJuXuanZe" << "wldwid = 'C1' and djlx = 4" << 25
                                << "应收单据选择(销售单/退货单)";
    QTest::newRow("payable") << "TFrmYinFuDanJuXuanZe" << "wldwid = 'C1' and djlx = 1" << 4 << "应付单据选择(采购单/退货单)";
    QTest::newRow("payable, either kind") << "TFrmYinFuDanJuXuanZe" << "djlx = 1 or djlx = 2" << 5
                                          << "应付单据选择(采购单/退货单)";
}

// The second search returns 0 for the "or" restriction only if the restriction is combined with
// the search as one group. Closing the search must restore the restricted count and hide btnGbcz
// again.
void TstJiLuXuanZe::restrictionKeptThroughSearch()
{
    QFETCH(QString, cls);
    QFETCH(QString, restriction);
    QFETCH(int, count);
    QFETCH(QString, caption);
    const auto w = Run(cls, restriction, [&](TFrmJiLuXuanZeBase& x) {
        QCOMPARE(x.windowTitle(), caption);
        QCOMPARE(x.List->fRecordCount, count);
        // a search matching every voucher still lists only the restricted ones
        Search(x, QStringLiteral("往来单位"), QStringLiteral("包含"), QStringLiteral("商行"));
        QCOMPARE(x.List->fRecordCount, count);
        QVERIFY(x.ChaZhao->btnGbcz->isVisibleTo(&x));
        Search(x, QStringLiteral("往来单位"), QStringLiteral("等于"), QStringLiteral("乙商行"));
        QCOMPARE(x.List->fRecordCount, 0);
        x.ChaZhao->btnGbcz->click();
        QCOMPARE(x.List->fRecordCount, count);
        QVERIFY(!x.ChaZhao->btnGbcz->isVisibleTo(&x));
        x.btnQx->click();
    });
    QVERIFY(w);
    // A cancelled chooser reports no selection and shows no dialog.
    QVERIFY(!w->HasSelected);
    QCOMPARE(fRec->Texts(), QStringList());
}

void TstJiLuXuanZe::okWithoutRows()
{
    bool stayed = false;
    const auto w = Run(QStringLiteral("TFrmYinSouDanJuXuanZe"), QStringLiteral("wldwid = 'nobody'"), [&](TFrmJiLuXuanZeBase& x) {
        // With no restriction match the status still reads page 1 of 0, at the default 50 rows per
        // page, since cleanup removed any stored page size.
        QCOMPARE(x.List->lblZt->text(), QStringLiteral("共<b>0</b>条. <b>50</b>条/页.共<b>0</b>页第<b>1</b>页.当前页：<b>0</b>条"));
        // OK with no rows shows a message and leaves the window open: HasSelected stays false
        // until cancel.
        x.btnQd->click();
        QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("没有可供选择的记录！")});
        stayed = !x.HasSelected;
        // the window is still there to be used
        x.btnQx->click();
    });
    QVERIFY(w);
    QVERIFY(stayed);
    QVERIFY(!w->HasSelected);
}

void TstJiLuXuanZe::rowsReachTheOpenerInPickOrder()
{
    QStringList shown;
    const auto w = Run(QStringLiteral("TFrmYinSouDanJuXuanZe"), QStringLiteral("wldwid = 'C1'"), [&](TFrmJiLuXuanZeBase& x) {
        TListGrid* grid = x.List->DbGrd1;
        const int lsh = x.Cds1->FieldIndex(QStringLiteral("lsh"));
        // The picks are 4, 1, 6 and 6 again, so 6 is toggled off and SelectedRows keeps pick order
        // {4, 1}, not row order.
        CtrlClickRow(grid, 4);
        CtrlClickRow(grid, 1);
        CtrlClickRow(grid, 6);
        CtrlClickRow(grid, 6);   // picked again: dropped
        // The lsh values are read before OK, so SelectedLsh is checked against the rows as shown.
        shown << x.Cds1->RowValue(4, lsh).toString() << x.Cds1->RowValue(1, lsh).toString();
        x.btnQd->click();
    });
    QVERIFY(w);
    QVERIFY(w->HasSelected);
    QCOMPARE(w->SelectedRows(), (QVector<int>{4, 1}));
    QCOMPARE(w->SelectedLsh(), shown);
}

void TstJiLuXuanZe::searchTextWithSelect()
{
    // neither the operator's text nor a sub-query in the restriction is touched by the page clause
    const auto w = Run(QStringLiteral("TFrmYinSouDanJuXuanZe"),
                       QStringLiteral("lsh in (select lsh from xsdzb where wldwid = 'C1')"), [&](TFrmJiLuXuanZeBase& x) {
                           // 27 is C1's 25 sales plus its 2 returns; C2's vouchers are outside the
                           // sub-query.
                           QCOMPARE(x.List->fRecordCount, 27);
                           Search(x, QStringLiteral("备注"), QStringLiteral("包含"), QStringLiteral("select"));
                           QCOMPARE(x.List->fRecordCount, 1);
                           QCOMPARE(x.SelectedLsh(), QStringList{fSales.at(7)});
                           x.btnQx->click();
                       });
    QVERIFY(w);
    QCOMPARE(fRec->Texts(), QStringList());
}

void TstJiLuXuanZe::pagingAndStatus()
{
    // The page size is written before the chooser opens, under the chooser's section in the
    // program ini.
    XieIniInt(QStringLiteral("fRecordInAPage"), QStringLiteral("YsdjXzSName"), 12, AppInfo.IniFile);
    const auto w = Run(QStringLiteral("TFrmYinSouDanJuXuanZe"), QString(), [&](TFrmJiLuXuanZeBase& x) {
        TPagedList& l = *x.List;
        const auto status = [&] { return l.StatusText(); };
        // 30 vouchers at 12 per page give 3 pages of 12, 12 and 6.
        QCOMPARE(status(), QStringLiteral("共30条. 12条/页.共3页第1页.当前页：12条"));
        // Previous on page 1 only shows "already first page", so the following Next lands on page
        // 2.
        l.btnSyy->click();
        l.btnXyy->click();
        QCOMPARE(status(), QStringLiteral("共30条. 12条/页.共3页第2页.当前页：12条"));
        l.btnDwy->click();
        QCOMPARE(status(), QStringLiteral("共30条. 12条/页.共3页第3页.当前页：6条"));
        // Next on the last page shows "already last page" and stays; the two messages are checked
        // in order.
        l.btnXyy->click();
        QCOMPARE(fRec->Texts(), (QStringList{QStringLiteral("当前已是第一页!"), QStringLiteral("当前已是最后一页!")}));
        // newest number first: the last page ends with the first voucher saved
        const QString first = fZt->Scalar("select min(djbh) from xsdzb").toString();
        // Row 5 is the sixth and last row of the 6-row last page.
        QCOMPARE(x.Cds1->RowValue(5, x.Cds1->FieldIndex(QStringLiteral("djbh"))).toString(), first);
        x.btnQx->click();
    });
    QVERIFY(w);
    // the page size and search column are the program's settings, not the account set's
    QCOMPARE(DuIniInt(QStringLiteral("fRecordInAPage"), QStringLiteral("YsdjXzSName"), AppInfo.IniFile, 0), 12);
    QVERIFY(QFile::exists(AppInfo.SetPath + QStringLiteral("YsdjXzSName_db1.db")));
    QVERIFY(!TIniFile(ZtInfo.IniFile).SectionExists(QStringLiteral("YsdjXzSName")));
}

void TstJiLuXuanZe::viewKeepsShowModalSetting_data()
{
    // An empty preset means the key is not written at all.
    QTest::addColumn<QString>("preset");   // empty: no key yet
    QTest::newRow("tab") << "0";
    QTest::newRow("dialog") << "1";
    QTest::newRow("not set") << "";
}

void TstJiLuXuanZe::viewKeepsShowModalSetting()
{
    QFETCH(QString, preset);
    const QString section = QStringLiteral("XsdXxSname");
    {
        TIniFile ini(ZtInfo.IniFile);
        ini.EraseSection(section);
        ini.WriteBool(section, QStringLiteral("chkAfterSaveAdd"), true);
        if (!preset.isEmpty()) ini.WriteString(section, QStringLiteral("IsShowModal"), preset);
        QVERIFY(ini.UpdateFile());
    }
    // The raw line is taken as bytes, so any rewrite of the key, even with the same value, would
    // show up in the final comparison.
    const QByteArray before = KeyLine(ZtInfo.IniFile, "IsShowModal");
    QCOMPARE(before.isEmpty(), preset.isEmpty());
    QString viewed;
    bool groupHidden = false;
    int mode = 0;
    const auto w = Run(QStringLiteral("TFrmYinSouDanJuXuanZe"), QStringLiteral("djlx = 4"), [&](TFrmJiLuXuanZeBase& x) {
        const int row = 2;
        // Row 2 is made current because "查看" opens the voucher of the current row.
        x.List->DbGrd1->SetCurrentRow(row);
        const QString lsh = x.Cds1->RowValue(row, x.Cds1->FieldIndex(QStringLiteral("lsh"))).toString();
        // btnCk->click() returns only after this hook has run, so viewed and mode are set when
        // they are compared below.
        fOther = [&](TFrmBase& f) {
            auto* v = dynamic_cast<TFrmDanJuXinXiBase*>(&f);
            QVERIFY(v);
            QVERIFY(WaitLoaded(*v));
            viewed = v->fLSH;
            mode = v->DanJuXianShiFangShi;
            groupHidden = Child<QGroupBox>(v, "grpQiDon")->isHidden();
            // The voucher window records the chooser's handle as the form that opened it.
            QCOMPARE(v->CmdFormHwnd, x.Handle());
            Child<QPushButton>(v, "btn2")->click();
        };
        x.btnCk->click();
        QCOMPARE(viewed, lsh);
        x.btnQx->click();
    });
    QVERIFY(w);
    // The voucher shows with mode 1 and a hidden grpQiDon for each of the three presets, while the
    // account set's IsShowModal line stays byte for byte as it was, absent included.
    QCOMPARE(mode, 1);
    QVERIFY(groupHidden);
    QCOMPARE(KeyLine(ZtInfo.IniFile, "IsShowModal"), before);
}

QTEST_MAIN(TstJiLuXuanZe)
#include "tst_jiluxuanze.moc"
