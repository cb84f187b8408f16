// The voucher lists on a fresh account set: status line and paging, sort marks, the quick search
// and the left panel, the commands on the selected voucher, and the page following the changes
// other windows make.
//
// ORAVEL_SCREENSHOTS=<folder> also saves a picture of the sales list.
#include "Child.h"
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "TestAccountSet.h"
#include "VoucherDesk.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/Clock.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"
#include "data/SuJuMuKuai.h"
#include "grid/ColInfoSet.h"
#include "grid/ListGrid.h"
#include "grid/MyStringGrid2.h"
#include "grid/PagedList.h"
#include "report/SheetData.h"
#include "ui/FormRegistry.h"
#include "vouchers/DanJuGuanLiBase.h"
#include "vouchers/DanJuXinXiBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// The list of a list window.
TPagedList* List(const TFrmDanJuGuanLiBase* w)
{
    // Finds the TPagedList child named "List" that every list window holds.
    return Child<TPagedList>(w, "List");
}

TFixed Fx(const char* text)
{
    return *TFixed::Parse(QString::fromLatin1(text));
}

// Reads the column's caption from the grid's model, including the sort mark (↓ or ↑) that follows
// it.
QString HeaderText(TFrmDanJuGuanLiBase* w, const char* field)
{
    return List(w)
        ->DbGrd1->View()
        ->model()
        ->headerData(List(w)->Cds1->FieldIndex(field), Qt::Horizontal)
        .toString();
}

// Reads the value from the dataset rather than the view, so the row numbers follow the dataset's
// order.
QString Cell(TFrmDanJuGuanLiBase* w, int row, const char* field)
{
    return List(w)->Cds1->RowValue(row, List(w)->Cds1->FieldIndex(field)).toString();
}

// Answers the template chooser with "print" and records what would be printed.
struct TPrintRecorder : TDanJuDaYinHooks {
    TDanJuDaYinHooks* Previous = SetDanJuDaYinHooks(this);
    ~TPrintRecorder() override { SetDanJuDaYinHooks(Previous); }
    QStringList Printed;   // the printed vouchers' numbers
    QString Packets;       // the data of the last one, main and lines
    // Answers with MbXzDy so the chooser never waits for input.
    TMuBanXuanZeJieGuo XuanZeMuBan(QWidget*, const QString&, QString&, QString&) override { return MbXzDy; }
    void DaYin(QWidget*, const TDanJuKind&, TMuBanXuanZeJieGuo, const QString&, const QString&, const QString& zb,
               const QString& cb) override
    {
        TClientDataSet main, lines;
        main.SetXmlData(zb);
        lines.SetXmlData(cb);
        main.First();
        Packets = zb + cb;
        // Records, for example, "V0001/1" for a voucher with one line.
        Printed << main.FieldByName(QStringLiteral("DJBH")).AsString() + u'/' + QString::number(lines.RecordCount());
    }
};

} // namespace

// Every test gets a fresh account set, MDI area and clock, built by init and torn down by cleanup;
// lists are opened by form class name through the registry.
class TstDanJuGuanLi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void statusAndPaging_data();
    void statusAndPaging();
    void sortMarks();
    void quickSearch_data();
    void quickSearch();
    void leftPanel_data();
    void leftPanel();
    void countOnTableOrView_data();
    void countOnTableOrView();
    void baseColumnsOfEveryList();
    void modifyAndDeleteOfAuditedRefused();
    void auditFollowsNotification();
    void addOpensVoucherWindow();
    void commandsOnEmptyList_data();
    void commandsOnEmptyList();
    void missingRight_data();
    void missingRight();
    void printChecksAsTheVoucherWindow();
    void costColumnOnlyWithTheRight_data();
    void costColumnOnlyWithTheRight();
    void otherWindowsChanges();
    void screenshot();

private:
    // Sales vouchers straight into the table: number V0001…, partner, amount, date, audited.
    void Insert(int n, const QString& wldwid = QStringLiteral("C1"), const char* djje = "10", const QDate& ywrq = {},
                bool ysh = false, const QString& bz = QString());
    TFrmDanJuGuanLiBase* Open(const char* cls = "TFrmXiaoSouDanGuanLi");

    std::unique_ptr<TTestAccountSet> fZt;
    std::unique_ptr<TDialogRecorder> fRec;
    std::unique_ptr<QMdiArea> fArea;
    // Numbering counter for Insert; init resets it so each test's vouchers start at V0001.
    int fNext = 0;
};

void TstDanJuGuanLi::init()
{
    // The clock is fixed at 28 April 2012, so "本月" starts on 1 April and "前1月" ends on 31 March.
    TClock::Set(QDateTime(QDate(2012, 4, 28), QTime(9, 0)));
    fRec = std::make_unique<TDialogRecorder>();
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh, jm) values ('C1', '老王店', 1, 'lwd')"));
    QVERIFY(fZt->Exec("insert into wldwzl(id, dwmc, iskh, jm) values ('C2', '小李店', 1, 'xld')"));
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, dw, jj, sj, kcs) values ('P1', '可乐', '瓶', 2, 3, 1000)"));
    // Registers the forms so FormRegistry::CreateForm can build a list from its class name.
    RegisterProgramForms();
    fArea = std::make_unique<QMdiArea>();
    fArea->resize(1200, 600);
    fArea->show();
    fNext = 0;
}

// Windows are closed and the registry cleared before the account set goes, so no list outlives its
// data.
void TstDanJuGuanLi::cleanup()
{
    TFrmBase::ModalHook = nullptr;
    if (fArea) fArea->closeAllSubWindows();
    fArea.reset();
    FormRegistry::Clear();
    fZt.reset();
    fRec.reset();
    TClock::Reset();
}

// Writes the main table directly, with no lines and no stock record, as sales (djlx 4). The number
// serves as both lsh and djbh. The default date is the fixed clock's day, which falls inside "本月".
void TstDanJuGuanLi::Insert(int n, const QString& wldwid, const char* djje, const QDate& ywrq, bool ysh, const QString& bz)
{
    const QDate date = ywrq.isValid() ? ywrq : QDate(2012, 4, 28);
    for (int i = 0; i < n; ++i) {
        ++fNext;
        // For example, fNext 7 gives V0007.
        const QString no = QStringLiteral("V%1").arg(fNext, 4, 10, QLatin1Char('0'));
        QVERIFY(fZt->Exec(QStringLiteral("insert into xsdzb(lsh, djbh, wldwid, jsrid, djje, ywrq, lrsj, lryid, djlx, ysh, bz) "
                                         "values (%1, %1, %2, '001', %3, %4, '2012-04-28 09:00:00', '001', 4, %5, %6)")
                              .arg(QuotedStr(no), QuotedStr(wldwid), QLatin1String(djje),
                                   QuotedStr(date.toString(Qt::ISODate)), QString::number(ysh ? 1 : 0), QuotedStr(bz))));
    }
}

// The list is set up with ChuShiZhi and shown as an MDI child, not modally. A null result means
// the class is not a list or its rows never loaded in time, which callers check with QVERIFY.
TFrmDanJuGuanLiBase* TstDanJuGuanLi::Open(const char* cls)
{
    auto* w = dynamic_cast<TFrmDanJuGuanLiBase*>(FormRegistry::CreateForm(QString::fromLatin1(cls), nullptr));
    if (!w) return nullptr;
    w->fIsShowModal = false;
    w->ChuShiZhi();
    w->ShowAsMdiChild(fArea.get());
    if (!QTest::qWaitFor([w] { return List(w)->Loaded(); })) return nullptr;
    return w;
}

// Pages hold 50 rows by default, so 120 vouchers make 3 pages with 20 on the last. Changing the
// page size returns to page 1 (120 at 100 a page is 2 pages). Bad input keeps the page and only
// shows a message.
void TstDanJuGuanLi::statusAndPaging_data()
{
    QTest::addColumn<int>("vouchers");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("status");

    const QString first = QStringLiteral("当前已是第一页!");
    const QString last = QStringLiteral("当前已是最后一页!");
    const QString badPage = QStringLiteral("输入的值应该为1到总页数之间!");
    const QString badSize = QStringLiteral("输入的值应该为大于0的整数!");
    QTest::newRow("empty kind") << 0 << 1 << "" << "" << 1 << "" << "共0条. 50条/页.共0页第1页.当前页：0条";
    QTest::newRow("empty: next") << 0 << 1 << "next" << "" << 1 << last << "";
    QTest::newRow("empty: go to") << 0 << 1 << "goto" << "" << 1 << "共计仅有一页!" << "";
    QTest::newRow("next") << 120 << 1 << "next" << "" << 2 << "" << "共120条. 50条/页.共3页第2页.当前页：50条";
    QTest::newRow("last") << 120 << 1 << "last" << "" << 3 << "" << "共120条. 50条/页.共3页第3页.当前页：20条";
    QTest::newRow("next on last") << 120 << 3 << "next" << "" << 3 << last << "";
    QTest::newRow("last on last") << 120 << 3 << "last" << "" << 3 << last << "";
    QTest::newRow("prior") << 120 << 3 << "prior" << "" << 2 << "" << "";
    QTest::newRow("first") << 120 << 3 << "first" << "" << 1 << "" << "";
    QTest::newRow("prior on first") << 120 << 1 << "prior" << "" << 1 << first << "";
    QTest::newRow("first on first") << 120 << 1 << "first" << "" << 1 << first << "";
    QTest::newRow("go to 3") << 120 << 1 << "goto" << "3" << 3 << "" << "";
    QTest::newRow("go to 0") << 120 << 2 << "goto" << "0" << 2 << badPage << "";
    QTest::newRow("go to 4") << 120 << 2 << "goto" << "4" << 2 << badPage << "";
    QTest::newRow("go to text") << 120 << 2 << "goto" << "x" << 2 << badPage << "";
    QTest::newRow("page size 100") << 120 << 3 << "size" << "100" << 1 << "" << "共120条. 100条/页.共2页第1页.当前页：100条";
    QTest::newRow("page size 0") << 120 << 3 << "size" << "0" << 3 << badSize << "";
    QTest::newRow("page size text") << 120 << 3 << "size" << "abc" << 3 << badSize << "";
}

void TstDanJuGuanLi::statusAndPaging()
{
    QFETCH(int, vouchers);
    QFETCH(int, start);
    QFETCH(QString, action);
    QFETCH(QString, answer);
    QFETCH(int, page);
    QFETCH(QString, message);
    QFETCH(QString, status);
    Insert(vouchers);
    TFrmDanJuGuanLiBase* w = Open();
    QVERIFY(w);
    TPagedList* l = List(w);
    // Sets the start page and refills, so the button acts from that page.
    l->fCurrentPage = start;
    QVERIFY(l->DbGrd1Fill());
    // Drops the messages from opening; the answer queued next goes to the prompt the go-to and
    // page-size buttons ask.
    fRec->Clear();
    if (!answer.isEmpty()) fRec->TextAnswers << answer;
    if (action == QLatin1String("next")) l->btnXyy->click();
    else if (action == QLatin1String("prior")) l->btnSyy->click();
    else if (action == QLatin1String("first")) l->btnDsy->click();
    else if (action == QLatin1String("last")) l->btnDwy->click();
    else if (action == QLatin1String("goto")) l->btnDzdy->click();
    else if (action == QLatin1String("size")) l->btnXgjls->click();
    QCOMPARE(l->fCurrentPage, page);
    // Keeps only texts with "!" in them, as each expected message has one and the prompts' texts
    // are not compared.
    QCOMPARE(fRec->Texts().filter(QStringLiteral("!")), message.isEmpty() ? QStringList() : QStringList{message});
    if (!status.isEmpty()) QCOMPARE(l->StatusText(), status);
    // the five numbers are bold
    QCOMPARE(l->lblZt->text().count(QStringLiteral("<b>")), 5);
    if (action.isEmpty()) QVERIFY(l->lblZt->text().contains(QStringLiteral("共<b>0</b>条")));
}

// V0001 is dated 2 April and V0002 1 April. The default sort is by number, descending, so V0002
// comes first. A second click on the number turns it ascending. A click on the date sorts by date
// alone, which puts V0002 first again and drops the number's mark.
void TstDanJuGuanLi::sortMarks()
{
    Insert(1, QStringLiteral("C1"), "10", QDate(2012, 4, 2));
    Insert(1, QStringLiteral("C1"), "10", QDate(2012, 4, 1));
    TFrmDanJuGuanLiBase* w = Open();
    QVERIFY(w);
    QCOMPARE(HeaderText(w, "DJBH"), QStringLiteral("单据编号↓"));
    QCOMPARE(Cell(w, 0, "DJBH"), QStringLiteral("V0002"));
    Q_EMIT List(w)->DbGrd1->TitleBtnClick(QStringLiteral("DJBH"));
    QCOMPARE(HeaderText(w, "DJBH"), QStringLiteral("单据编号↑"));
    QCOMPARE(Cell(w, 0, "DJBH"), QStringLiteral("V0001"));
    Q_EMIT List(w)->DbGrd1->TitleBtnClick(QStringLiteral("YWRQ"));
    QCOMPARE(HeaderText(w, "YWRQ"), QStringLiteral("业务日期↑"));
    QCOMPARE(HeaderText(w, "DJBH"), QStringLiteral("单据编号"));
    QCOMPARE(Cell(w, 0, "DJBH"), QStringLiteral("V0002"));
    QCOMPARE(List(w)->btnPx->text(), QStringLiteral("单列排序"));
}

// Against V0001 (10, 1 April, note 老王's单), V0002 (20, 2 April, note 普通) and V0003 (30.5, 3 April,
// partner 小李店, empty note). For example, "> 15" keeps 20 and 30.5, and "不包含 王's" keeps V0002 and
// V0003.
void TstDanJuGuanLi::quickSearch_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << "单据金额" << "=" << "abc" << 3 << "请输入正确的“数字”";
    QTest::newRow("amount over 15") << "单据金额" << ">" << "15" << 2 << "";
    QTest::newRow("note with a quote") << "备注" << "包含" << "王's" << 1 << "";
    QTest::newRow("not containing") << "备注" << "不包含" << "王's" << 2 << "";
    QTest::newRow("date") << "业务日期" << "=" << "2012-04-02" << 1 << "";
    QTest::newRow("partner equal") << "往来单位" << "等于" << "小李店" << 1 << "";
}

void TstDanJuGuanLi::quickSearch()
{
    QFETCH(QString, column);
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(int, rows);
    QFETCH(QString, message);
    Insert(1, QStringLiteral("C1"), "10", QDate(2012, 4, 1), false, QStringLiteral("老王's单"));
    Insert(1, QStringLiteral("C1"), "20", QDate(2012, 4, 2), false, QStringLiteral("普通"));
    Insert(1, QStringLiteral("C2"), "30.5", QDate(2012, 4, 3));
    TFrmDanJuGuanLiBase* w = Open();
    QVERIFY(w);
    TChaZhaoBar* bar = Child<TChaZhaoBar>(w, "pnl3");
    bar->cbbZd->setCurrentText(column);
    QCOMPARE(bar->cbbZd->currentText(), column);
    bar->cbbYsf->setCurrentText(op);
    // For a date column the bar shows a date picker instead of the text box.
    if (bar->dtpZ->isVisible())
        bar->dtpZ->setDateTime(QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0)));
    else
        bar->edtZ->setText(value);
    bar->btnCz->click();
    QCOMPARE(fRec->Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(List(w)->Cds1->RecordCount(), rows);
    // The close button appears only when a search took effect; on a bad value all three rows stay
    // and it stays hidden.
    QCOMPARE(bar->btnGbcz->isVisible(), message.isEmpty());
    if (!message.isEmpty()) return;
    bar->btnGbcz->click();
    QCOMPARE(List(w)->Cds1->RecordCount(), 3);
    QVERIFY(!bar->btnGbcz->isVisible());
    QVERIFY(bar->edtZ->text().isEmpty());   // nothing left of the closed search
    QVERIFY(w->fSqlTiaoJian.isEmpty());
}

void TstDanJuGuanLi::leftPanel_data()
{
    // V0001 is audited, from C1 on 15 March; V0002 is from C2 on 10 April; V0003 is from C1 on 31
    // March.
    QTest::addColumn<QString>("filters");   // s audited, p partner 不等于 小李店, d period 前1月
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing ticked") << "" << QStringList{"V0003", "V0002", "V0001"} << "至少有一个查找条件！";
    QTest::newRow("audited, last month") << "sd" << QStringList{"V0001"} << "";
    QTest::newRow("partner not equal") << "p" << QStringList{"V0003", "V0001"} << "";
    QTest::newRow("last month") << "d" << QStringList{"V0003", "V0001"} << "";
}

void TstDanJuGuanLi::leftPanel()
{
    QFETCH(QString, filters);
    QFETCH(QStringList, numbers);
    QFETCH(QString, message);
    Insert(1, QStringLiteral("C1"), "10", QDate(2012, 3, 15), true);
    Insert(1, QStringLiteral("C2"), "10", QDate(2012, 4, 10));
    Insert(1, QStringLiteral("C1"), "10", QDate(2012, 3, 31));
    TFrmDanJuGuanLiBase* w = Open();
    QVERIFY(w);
    QCOMPARE(Child<QComboBox>(w, "CbbRiQiDuan")->currentText(), QStringLiteral("本月"));
    QCOMPARE(Child<QDateEdit>(w, "DtpQ")->date(), QDate(2012, 4, 1));
    // The period box only opens once the date condition is ticked.
    QVERIFY(!Child<QDateEdit>(w, "DtpQ")->isEnabled());
    if (filters.contains(u's')) Child<QCheckBox>(w, "chkShzt")->setChecked(true);   // 已审核 is preset
    if (filters.contains(u'p')) {
        Child<QCheckBox>(w, "chkWldw")->setChecked(true);
        Child<QComboBox>(w, "CbbWangLaiDanWei")->setCurrentText(QStringLiteral("不等于"));
        Child<QLineEdit>(w, "edtWldw")->setText(QStringLiteral("小李店"));
    }
    if (filters.contains(u'd')) {
        Child<QCheckBox>(w, "chkYwrq")->setChecked(true);
        QVERIFY(Child<QDateEdit>(w, "DtpQ")->isEnabled());
        Child<QComboBox>(w, "CbbRiQiDuan")->setCurrentText(QStringLiteral("前1月"));
        QCOMPARE(Child<QDateEdit>(w, "DtpZ")->date(), QDate(2012, 3, 31));
    }
    // With nothing ticked the list keeps every voucher, newest number first, and shows no close
    // button.
    Child<QPushButton>(w, "btn18")->click();
    QCOMPARE(fRec->Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QStringList got;
    for (int r = 0; r < List(w)->Cds1->RecordCount(); ++r) got << Cell(w, r, "DJBH");
    QCOMPARE(got, numbers);
    QCOMPARE(Child<TChaZhaoBar>(w, "pnl3")->btnGbcz->isVisible(), message.isEmpty());
}

// V0001 and V0002 are audited, from C1 on 15 March; V0003 is C1 on 10 April; V0004 is C2 on 28
// April; V0005 has no partner. T0001 is a return (djlx 5) in the same table. For example, "wldw <>
// 老王店" counts only V0004, since V0005 has no partner name, and "ywrq < 2012-4-28" leaves out
// V0004.
void TstDanJuGuanLi::countOnTableOrView_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("onTable");
    QTest::addColumn<int>("count");
    QTest::newRow("no filter") << "" << QStringList{} << true << 5;
    QTest::newRow("audited") << " where (ysh = 1)" << QStringList{"ysh"} << true << 2;
    QTest::newRow("audited, period") << " where (ysh = 0) and (ywrq between '2012-4-1' and '2012-4-30')"
                                     << QStringList{"ysh", "ywrq"} << true << 3;
    QTest::newRow("number") << " where djbh like '%V000%'" << QStringList{"DJBH"} << true << 5;
    QTest::newRow("partner name") << " where (wldw = '老王店')" << QStringList{"wldw"} << false << 3;
    QTest::newRow("partner name not equal") << " where (wldw <> '老王店')" << QStringList{"wldw"} << false << 1;
    QTest::newRow("settled, joined to the date") << " where (yjq = 0) and (ywrq < '2012-4-28')" << QStringList{"yjq", "ywrq"}
                                                 << false << 4;
    // With no fields named, the count goes through the view even though ysh is a column of the
    // table.
    QTest::newRow("fields not told") << " where (ysh = 1)" << QStringList{} << false << 2;
}

// The list counts on the main table (under the kind's djlx) when the filter uses only the
// table's columns, through the view otherwise; both give the view's number, with returns in
// the same table and a voucher without partner around.
void TstDanJuGuanLi::countOnTableOrView()
{
    QFETCH(QString, where);
    QFETCH(QStringList, fields);
    QFETCH(bool, onTable);
    QFETCH(int, count);
    Insert(2, QStringLiteral("C1"), "10", QDate(2012, 3, 15), true);
    Insert(1, QStringLiteral("C1"), "10", QDate(2012, 4, 10));
    Insert(1, QStringLiteral("C2"), "10", QDate(2012, 4, 28));
    QVERIFY(fZt->Exec("insert into xsdzb(lsh, djbh, jsrid, djje, ywrq, lrsj, lryid, djlx, ysh) "
                      "values ('V0005', 'V0005', '001', 10, '2012-04-01', '2012-04-28 09:00:00', '001', 4, 0)"));
    QVERIFY(fZt->Exec("insert into xsdzb(lsh, djbh, wldwid, jsrid, djje, ywrq, lrsj, lryid, djlx, ysh) "
                      "values ('T0001', 'T0001', 'C1', '001', 10, '2012-04-01', '2012-04-28 09:00:00', '001', 5, 1)"));
    TFrmDanJuGuanLiBase* w = Open();
    QVERIFY(w);
    QVERIFY(w->Filter(where, fields));
    const QString countSql = List(w)->fCdsDbGrd1CountSql;
    QVERIFY2(countSql.startsWith(onTable ? QStringLiteral("select count(*) as jls from xsdzb where (djlx = 4)")
                                         : QStringLiteral("select count(*) as jls from xsdzbst"),
                                 Qt::CaseInsensitive),
             qPrintable(countSql));
    // The view must leave out the return too, as the expected numbers hold for both ways of
    // counting.
    QCOMPARE(fZt->Scalar(QStringLiteral("select count(*) from xsdzbst") + where).toInt(), count);
    QCOMPARE(List(w)->fRecordCount, count);
    QCOMPARE(List(w)->Cds1->RecordCount(), count);
}

// Every column a list calls the main table's own is one (the count on the table reads it) and
// counts the same there as through the view.
void TstDanJuGuanLi::baseColumnsOfEveryList()
{
    Insert(3);
    int n = 0;
    const TDanJuKind* kinds = DanJuKinds(n);
    // Opens each kind's list in turn; only the sales list has rows, so the other lists compare
    // counts of zero.
    for (int k = 0; k < n; ++k) {
        TFrmDanJuGuanLiBase* w = Open(kinds[k].GlClass);
        QVERIFY2(w, kinds[k].GlClass);
        int base = 0;
        for (const TColInfo_vo& c : std::as_const(w->Zbzd.ColInfos)) {
            const QString where = QStringLiteral(" where ") + c.DbZdm + QStringLiteral(" is not null");
            // Each column is filtered for "is not null"; only the columns the list calls its own
            // must count on the main table and match the view.
            QVERIFY(w->Filter(where, {c.DbZdm}));
            if (!w->IsBaseColumn(c.DbZdm)) continue;
            ++base;
            QVERIFY2(List(w)->fCdsDbGrd1CountSql.contains(QStringLiteral(" from ") +
                                                          QLatin1String(kinds[k].ZTbName)),
                     qPrintable(c.DbZdm));
            QCOMPARE(List(w)->fRecordCount, fZt->Scalar(QStringLiteral("select count(*) from ") +
                                                        QLatin1String(kinds[k].ZStName) + where)
                                                .toInt());
        }
        // Every list must have more than three such columns, so the table count is really used.
        QVERIFY2(base > 3, kinds[k].GlClass);
        w->Close();
    }
}

void TstDanJuGuanLi::modifyAndDeleteOfAuditedRefused()
{
    TVoucherDesk desk(fZt->Dm());
    const QString lsh = desk.Save(4, QStringLiteral("C1"), {{QStringLiteral("P1"), Fx("1"), Fx("3")}});
    QVERIFY(!lsh.isEmpty());
    QVERIFY(desk.Audit(4, lsh));
    TFrmDanJuGuanLiBase* w = Open();
    QVERIFY(w);
    // Delivers the notifications from the save and the audit before the commands, so they cannot
    // change the list in the middle of the checks.
    DeliverNotifications();
    bool opened = false;
    TFrmBase::ModalHook = [&](TFrmBase&) { opened = true; };
    fRec->Clear();
    Child<QPushButton>(w, "btn6")->click();
    QVERIFY(!opened);
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("单据已审核，如需修改请先反审本单！")});
    fRec->Clear();
    fRec->YesNoAnswers << true;
    Child<QPushButton>(w, "btn7")->click();
    // The confirmation comes first, with No as its default, then the engine's refusal; the voucher
    // is still in the table.
    QCOMPARE(fRec->Shown.size(), 2);
    QVERIFY(fRec->Shown[0].DefaultNo);
    QCOMPARE(fRec->Shown[0].Text, QStringLiteral("此操作将彻底从数据库中删除本单据，不可恢复！！！"));
    QVERIFY2(fRec->Shown[1].Text.startsWith(QStringLiteral("单据删除失败！")), qPrintable(fRec->Shown[1].Text));
    QCOMPARE(fZt->Scalar("select count(*) from xsdzb").toInt(), 1);
    // answering No stops before the engine is asked
    fRec->Clear();
    fRec->YesNoAnswers << false;
    Child<QPushButton>(w, "btn7")->click();
    QCOMPARE(fRec->Shown.size(), 1);

    // a receipt line names the voucher: un-audit is refused with the engine's text
    QVERIFY(fZt->Exec("insert into skdzb(lsh, djbh, wldwid) values ('R1', 'SK-1', 'C1')"));
    QVERIFY(fZt->Exec(QStringLiteral("insert into skdcb(lsh, xh, xsdlsh, skje) values ('R1', 1, ") + QuotedStr(lsh) +
                      QStringLiteral(", 1)")));
    fRec->Clear();
    Child<QPushButton>(w, "btn29")->click();
    QCOMPARE(fRec->Texts(), (QStringList{QStringLiteral("确定要反审这张单据吗？"), QStringLiteral("单据反审失败！已有收款记录，此单不能反审！")}));
    QCOMPARE(fZt->Scalar("select ysh from xsdzb").toInt(), 1);
}

void TstDanJuGuanLi::auditFollowsNotification()
{
    Insert(2);
    TFrmDanJuGuanLiBase* w = Open();
    QVERIFY(w);
    List(w)->DbGrd1->SetCurrentRow(1);
    QCOMPARE(Cell(w, 1, "YSH"), QStringLiteral("0"));
    // The audit succeeds in the database, but the row only changes once the notification arrives.
    Child<QPushButton>(w, "btn28")->click();
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("单据审核成功！")});
    QCOMPARE(Cell(w, 1, "YSH"), QStringLiteral("0"));   // not before the notification
    DeliverNotifications();
    QCOMPARE(Cell(w, 1, "YSH"), QStringLiteral("1"));
    QCOMPARE(Cell(w, 0, "YSH"), QStringLiteral("0"));
    // Only the audited row changes; the selection and the total stay.
    QCOMPARE(List(w)->DbGrd1->CurrentRow(), 1);
    QCOMPARE(List(w)->fRecordCount, 2);
    // un-auditing asks first, No being the default: No leaves the voucher audited
    fRec->Clear();
    fRec->YesNoAnswers << false;
    Child<QPushButton>(w, "btn29")->click();
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("确定要反审这张单据吗？")});
    QVERIFY(fRec->Shown.first().DefaultNo);
    DeliverNotifications();
    QCOMPARE(Cell(w, 1, "YSH"), QStringLiteral("1"));
    fRec->Clear();
    fRec->YesNoAnswers << true;
    Child<QPushButton>(w, "btn29")->click();
    QCOMPARE(fRec->Texts(), (QStringList{QStringLiteral("确定要反审这张单据吗？"), QStringLiteral("单据反审成功！")}));
    DeliverNotifications();
    QCOMPARE(Cell(w, 1, "YSH"), QStringLiteral("0"));
}

void TstDanJuGuanLi::addOpensVoucherWindow()
{
    Insert(1);
    TFrmDanJuGuanLiBase* w = Open();
    QVERIFY(w);
    QStringList titles;
    // The hook takes the place of the modal run, so each click returns and the next window's title
    // can be collected.
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        QTest::qWait(20);
        titles << f.windowTitle();
    };
    Child<QPushButton>(w, "btn5")->click();
    Child<QPushButton>(w, "btn4")->click();
    Child<QPushButton>(w, "btn6")->click();
    QCOMPARE(titles, (QStringList{QStringLiteral("销售出库单信息 @ 添加"), QStringLiteral("销售出库单信息 @ 查看"),
                                  QStringLiteral("销售出库单信息 @ 修改")}));
    QVERIFY(fRec->Texts().isEmpty());
}

void TstDanJuGuanLi::commandsOnEmptyList_data()
{
    QTest::addColumn<QString>("button");
    for (const char* b : {"btn4", "btn6", "btn7", "btn28", "btn29", "btn9"}) QTest::newRow(b) << QString::fromLatin1(b);
}

void TstDanJuGuanLi::commandsOnEmptyList()
{
    QFETCH(QString, button);
    // The purchase return list has no vouchers here, so every command on the selected record gets
    // the same message and opens nothing.
    TFrmDanJuGuanLiBase* w = Open("TFrmCaiGouTuiHuoDanGuanLi");
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("采购退货出库单据管理"));
    TFrmBase::ModalHook = [](TFrmBase&) { QFAIL("no window may open"); };
    w->findChild<QPushButton*>(button)->click();
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("当前没有可供操作的记录！")});
}

void TstDanJuGuanLi::missingRight_data()
{
    // one row per right the list checks: the button, the right's place after the kind's first
    // (sales: 16 添加 … 20 反审), and whether the voucher is audited
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("audited");
    QTest::newRow("添加") << "btn5" << 0 << false;
    QTest::newRow("修改") << "btn6" << 1 << false;
    QTest::newRow("删除") << "btn7" << 2 << false;
    QTest::newRow("审核") << "btn28" << 3 << false;
    QTest::newRow("反审") << "btn29" << 4 << true;
}

void TstDanJuGuanLi::missingRight()
{
    QFETCH(QString, button);
    QFETCH(int, offset);
    QFETCH(bool, audited);
    Insert(1, QStringLiteral("C1"), "10", {}, audited);
    TFrmDanJuGuanLiBase* w = Open();
    QVERIFY(w);
    // DjTjQx is the kind's first right, its add right, 16 for sales; the others follow in the
    // order of the rows.
    const int right = w->DjTjQx + offset;
    QCOMPARE(right, 16 + offset);
    const QString rights = CurUser.QuanXian;
    // Rights are numbered from 1 in the QuanXian string, hence the -1; the string is put back
    // right after the click.
    CurUser.QuanXian[right - 1] = u'0';   // only this one
    TFrmBase::ModalHook = [](TFrmBase&) { QFAIL("no window may open"); };
    w->findChild<QPushButton*>(button)->click();
    CurUser.QuanXian = rights;
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("当前用户没有“") + QuanXianMin().value(right) + QStringLiteral("”权限！")});
    QCOMPARE(fZt->Scalar("select count(*) from xsdzb").toInt(), 1);
    // The refused command left the voucher and its audit state as they were.
    QCOMPARE(fZt->Scalar("select ysh from xsdzb").toInt(), audited ? 1 : 0);
}

void TstDanJuGuanLi::printChecksAsTheVoucherWindow()
{
    TVoucherDesk desk(fZt->Dm());
    const QString audited = desk.Save(4, QStringLiteral("C1"), {{QStringLiteral("P1"), Fx("1"), Fx("3")}});
    const QString open = desk.Save(4, QStringLiteral("C1"), {{QStringLiteral("P1"), Fx("1"), Fx("3")}});
    QVERIFY(!audited.isEmpty() && !open.isEmpty() && desk.Audit(4, audited));
    TFrmDanJuGuanLiBase* w = Open();
    QVERIFY(w);
    TPrintRecorder printer;
    const QString auditedNo = fZt->Scalar(QStringLiteral("select djbh from xsdzb where lsh = ") + QuotedStr(audited)).toString();
    // Prints both rows; only the audited voucher reaches the printer, with its single line ("/1"),
    // and the other gets one message.
    for (int row = 0; row < 2; ++row) {
        List(w)->DbGrd1->SetCurrentRow(row);
        Child<QPushButton>(w, "btn9")->click();
    }
    QCOMPARE(printer.Printed, QStringList{auditedNo + QStringLiteral("/1")});
    QCOMPARE(fRec->Texts(), QStringList{QStringLiteral("此单据未审核，不能打印！")});
}

void TstDanJuGuanLi::costColumnOnlyWithTheRight_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("with 查看成本与毛利") << true;
    QTest::newRow("without") << false;
}

// The sales list shows a voucher's 成本金额 (a sale of 5 after purchases of 10 at 5.00 and 10 at
// 6.00); without the right neither the list, its export, the column chooser nor the printed data
// hold a cost.
void TstDanJuGuanLi::costColumnOnlyWithTheRight()
{
    QFETCH(bool, right);
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, dw, jj, kcs) values ('P2', '红茶', '瓶', 0, 0)"));
    TVoucherDesk desk(fZt->Dm());
    for (const char* dj : {"5", "6"})
        QVERIFY(
            desk.Audit(1, desk.Save(1, QStringLiteral("C1"), {{QStringLiteral("P2"), Fx("10"), Fx(dj)}})));
    // The sale's cost is 5 × 5.50, the average of 10 at 5.00 and 10 at 6.00, which gives 27.50.
    const QString sale = desk.Save(4, QStringLiteral("C1"), {{QStringLiteral("P2"), Fx("5"), Fx("9")}});
    QVERIFY(!sale.isEmpty() && desk.Audit(4, sale));
    if (!right) CurUser.QuanXian[kQxChaKanChengBenMaoLi - 1] = u'0';
    TFrmDanJuGuanLiBase* w = Open();
    QVERIFY(w);
    QCOMPARE(List(w)->Cds1->FieldIndex("CBJE") >= 0, right);
    if (right) {
        QCOMPARE(HeaderText(w, "CBJE"), QStringLiteral("成本金额"));
        QCOMPARE(List(w)->Cds1->RowValue(0, List(w)->Cds1->FieldIndex("CBJE")).value<TFixed>(), Fx("27.50"));
    }
    // what a spreadsheet export of the grid takes
    const TSheetData sheet = List(w)->DbGrd1->SheetData();
    QVERIFY(sheet.Captions.contains(QStringLiteral("单据金额")));
    QCOMPARE(sheet.Captions.contains(QStringLiteral("成本金额")), right);
    QStringList offered;
    // Collects the captions the column chooser offers from its second column, skipping the header
    // row 0.
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto& d = dynamic_cast<TFrmColInfoSet&>(f);
        for (int row = 1; row < d.StrGrd1->RowCount(); ++row) offered << d.StrGrd1->Cells(1, row);
    };
    List(w)->ColumnDialog();
    QVERIFY(offered.contains(QStringLiteral("单据金额")));
    QCOMPARE(offered.contains(QStringLiteral("成本金额")), right);
    TPrintRecorder printer;
    List(w)->DbGrd1->SetCurrentRow(0);
    Child<QPushButton>(w, "btn9")->click();
    QCOMPARE(printer.Printed.size(), 1);
    // The check looks for the field name in any case through both packets, so a cost in the main
    // data or in the lines both count.
    QCOMPARE(printer.Packets.contains(QStringLiteral("CBJE"), Qt::CaseInsensitive), right);
}

void TstDanJuGuanLi::otherWindowsChanges()
{
    Insert(2);
    TFrmDanJuGuanLiBase* all = Open();
    TFrmDanJuGuanLiBase* filtered = Open();
    QVERIFY(all && filtered);
    // The second list runs a quick search for "V", so it keeps its own filtered set.
    Child<TChaZhaoBar>(filtered, "pnl3")->edtZ->setText(QStringLiteral("V"));
    Child<TChaZhaoBar>(filtered, "pnl3")->btnCz->click();
    QVERIFY(filtered->FilterActive());
    List(all)->DbGrd1->SetCurrentRow(0);
    TVoucherDesk desk(fZt->Dm());
    const QString lsh = desk.Save(4, QStringLiteral("C2"), {{QStringLiteral("P1"), Fx("2"), Fx("3")}});
    QVERIFY(!lsh.isEmpty());
    DeliverNotifications();
    // The new voucher is appended at the end of the unfiltered list, while the selection, the
    // total and the status text follow it.
    QCOMPARE(List(all)->Cds1->RecordCount(), 3);
    QCOMPARE(Cell(all, 2, "LSH"), lsh);
    QCOMPARE(Cell(all, 2, "WLDW"), QStringLiteral("小李店"));
    QCOMPARE(List(all)->DbGrd1->CurrentRow(), 0);   // the selection stays
    QCOMPARE(List(all)->StatusText(), QStringLiteral("共3条. 50条/页.共1页第1页.当前页：3条"));
    // The filtered list does not take in the new voucher.
    QCOMPARE(List(filtered)->Cds1->RecordCount(), 2);

    // a list opened after the save and before its notification shows the voucher once
    const QString later = desk.Save(4, QStringLiteral("C1"), {{QStringLiteral("P1"), Fx("1"), Fx("3")}});
    QVERIFY(!later.isEmpty());
    TFrmDanJuGuanLiBase* fresh = Open();
    QVERIFY(fresh);
    // The list opened after the save already reads the voucher from the database, and its
    // notification does not add it a second time.
    QCOMPARE(List(fresh)->Cds1->RecordCount(), 4);
    DeliverNotifications();
    QCOMPARE(List(fresh)->Cds1->RecordCount(), 4);
    QCOMPARE(List(fresh)->StatusText(), QStringLiteral("共4条. 50条/页.共1页第1页.当前页：4条"));
    QCOMPARE(List(all)->Cds1->RecordCount(), 4);
    fresh->Close();

    // a notification for another kind's view is ignored
    TCommandInfo other;
    other.MessageID = kCmdRecordAdded;
    other.Par1 = QStringLiteral("cgdzbst");
    other.NeiRon = QVariantList{List(all)->Cds1->XmlData()};
    all->ExecuteCmd(other);
    QCOMPARE(List(all)->Cds1->RecordCount(), 4);

    // deleting from the list lowers the total in both
    List(all)->DbGrd1->SetCurrentRow(3);
    fRec->YesNoAnswers << true;
    Child<QPushButton>(all, "btn7")->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("单据删除成功！"));
    DeliverNotifications();
    QCOMPARE(List(all)->fRecordCount, 3);
    QCOMPARE(List(all)->Cds1->RecordCount(), 3);
    QCOMPARE(fZt->Scalar("select count(*) from xsdzb").toInt(), 3);
}

void TstDanJuGuanLi::screenshot()
{
    // Runs only when a folder for pictures is set.
    if (qEnvironmentVariableIsEmpty("ORAVEL_SCREENSHOTS")) QSKIP("no pictures wanted");
    Insert(12, QStringLiteral("C1"), "128.5", QDate(2012, 4, 20));
    Insert(3, QStringLiteral("C2"), "36", QDate(2012, 4, 26), true, QStringLiteral("月底补货"));
    TFrmDanJuGuanLiBase* w = Open();
    QVERIFY(w);
    Child<QCheckBox>(w, "chkShzt")->setChecked(true);
    Child<QCheckBox>(w, "chkYwrq")->setChecked(true);
    // Gives the list time to refill and redraw after the filters are ticked, before the picture is
    // taken.
    QTest::qWait(50);
    QVERIFY(SaveScreenshot(*fArea, "sales-list.png"));
}

QTEST_MAIN(TstDanJuGuanLi)
#include "tst_danjuguanli.moc"
