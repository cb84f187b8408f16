// The money-flow and product statistics: sums by month with the missing months, the period lists
// of the granularities, the kind boxes, names compared upper-cased, every partner with zero rows,
// averages over quantities that cancel out, the chart, the in-memory sort and the hand-over to printing;
// the gross profit with its margins and the right it needs.
//
// ORAVEL_SCREENSHOTS=<folder> also saves pictures of by-month charts, a by-product grid and this
// month's profit by product.
#include "Child.h"
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "TonJiData.h"

#include "basicdata/FenLeiShu.h"
#include "basicdata/FenLeiXuanZe.h"
#include "core/Operator.h"
#include "core/RiQiDuan.h"
#include "data/ClientDataSet.h"
#include "grid/ListGrid.h"
#include "report/DefaultColSets.h"
#include "report/SheetData.h"
#include "stats/SouZhiTonJiBase.h"
#include "ui/MainMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace TonJiData;

namespace {

// Records what "打印报表" hands over.
struct TPrintRecorder : TTonJiDaYinHooks {
    TTonJiDaYinHooks* Previous = SetTonJiDaYinHooks(this);
    ~TPrintRecorder() override { SetTonJiDaYinHooks(Previous); }
    QVector<TTonJiDaYinJob> Jobs;
    void DaYin(QWidget*, const TTonJiDaYinJob& job) override { Jobs << job; }
};

// One line per row of `cds`: the fields asked for as shown, joined by '|'.
QStringList Rows(const TClientDataSet& cds, const QStringList& fields)
{
    QStringList out;
    for (int r = 0; r < cds.RecordCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields) cells << cds.DisplayText(r, cds.FieldIndex(f));
        out << cells.join(u'|');
    }
    return out;
}

// The grid's captions of the columns the chart draws, in the chart's order.
QStringList GridCaptions(const TFrmSouZhiTonJiBase* w)
{
    QStringList out;
    const QVector<TGridColumn> columns = Grid(w)->ColumnsInViewOrder();
    for (const QString& item : QString::fromUtf16(w->SzDef.Series).split(u',')) {
        const QString field = item.section(u':', 1);
        QString caption = QStringLiteral("(no column %1)").arg(field);
        for (const TGridColumn& c : columns)
            if (c.FieldName.compare(field, Qt::CaseInsensitive) == 0) caption = c.Title;
        out << caption;
    }
    return out;
}

} // namespace

class TstSouZhiTonJi : public QObject, TTonJiFixture {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void byMonthWithZeroRows();
    void periodPresets_data();
    void periodPresets();
    void kindBoxes();
    void namesComparedUpperCased();
    void byPartnerWithZeroRows();
    void productByProduct();
    void productByTime();
    void chartFollowsResultAndSort();
    void chartLinesStayApart();
    void chartOfOnePeriod();
    void printCopyInGridOrder();
    void menuOpensAndRunsEveryWindow();
    void zeroRowsOfLongPeriod_data();
    void zeroRowsOfLongPeriod();
    void profitFigures_data();
    void profitFigures();
    void profitNeedsTheRight();

private:
    TFrmSouZhiTonJiBase* OpenSz(const char* cls) { return Open<TFrmSouZhiTonJiBase>(cls); }
    void SetPeriod(TFrmSouZhiTonJiBase* w, const QDate& from, const QDate& to);
    void Run(TFrmSouZhiTonJiBase* w);
    // Receipts by month, 15 January to 10 April 2024, the months without receipts shown.
    TFrmSouZhiTonJiBase* ReceiptsByMonth();
};

void TstSouZhiTonJi::initTestCase()
{
    QVERIFY(SetUpAccountSet());
    // 2024: receipts (two audited, one not; the waived amount is what was credited beyond the
    // money received, kept by the database), a partner and a handler written in lower case, and
    // two products whose sales and returns partly or wholly cancel out
    const char* setup[] = {
        "insert into wldwzl(id, dwmc, iskh, isgys, lbbh) values ('C4', 'abc公司', 1, 1, 'K4')",
        "insert into ygzl(id, ygxm) values ('E1', 'tom')",
        "insert into ygzl(id, ygxm) values ('E2', '张三')",
        "insert into skdzb(lsh, djbh, wldwid, jsrid, ssje, dzje, jmje, ywrq, yx, ysh) "
        "values ('R100', 'R100', 'C4', 'E1', 100, 101, 0, '2024-01-20', 1, 1)",
        "insert into skdzb(lsh, djbh, wldwid, jsrid, ssje, dzje, jmje, ywrq, yx, ysh) "
        "values ('R101', 'R101', 'C2', 'E1', 20, 20, 0, '2024-03-05', 1, 1)",
        "insert into skdzb(lsh, djbh, wldwid, jsrid, ssje, dzje, jmje, ywrq, yx, ysh) "
        "values ('R102', 'R102', 'C2', 'E1', 50.5, 50.5, 0, '2024-03-10', 1, 0)",
        // 2025: one receipt in October, for the two-digit month
        "insert into skdzb(lsh, djbh, wldwid, jsrid, ssje, dzje, jmje, ywrq, yx, ysh) "
        "values ('R103', 'R103', 'C2', 'E2', 30, 30, 0, '2025-10-08', 1, 1)",
        "insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values ('P4', '橙汁', 'b', '瓶', 2, 3, 100)",
        "insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values ('P5', '酸奶', 'c', '盒', 2, 3, 100)",
    };
    for (const char* sql : setup) QVERIFY2(fZt->Exec(QString::fromUtf8(sql)), sql);
    QVERIFY(!Post(*fZt, 4, "C2", {{"P4", Fx("10"), Fx("2.5")}, {"P5", Fx("5"), Fx("3")}}, "S100", {2024, 5, 6}).isEmpty());
    QVERIFY(!Post(*fZt, 5, "C2", {{"P4", Fx("4"), Fx("2.5")}, {"P5", Fx("5"), Fx("3")}}, "T100", {2024, 5, 20}).isEmpty());
    // the gross profit, June and July 2025: 牛奶 bought at 4 and at 6 (cost 5 after), sold, one
    // returned at the cost price; 面包 bought at 2, one lost in a stock-take, one given away
    const char* products[] = {
        "insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values ('P6', '牛奶', '1L', '盒', 4, 8, 0)",
        "insert into spzl(id, spmc, xhgg, dw, jj, sj, kcs) values ('P7', '面包', '400g', '个', 2, 3, 0)",
    };
    for (const char* sql : products) QVERIFY2(fZt->Exec(QString::fromUtf8(sql)), sql);
    const struct {
        int Kind;
        const char* Wldw;
        QVector<TVLine> Lines;
        const char* Djbh;
        QDate Ywrq;
    } profit[] = {
        {1, "C2", {{"P6", Fx("10"), Fx("4")}, {"P7", Fx("10"), Fx("2")}}, "G600", {2025, 6, 2}},
        {1, "C2", {{"P6", Fx("10"), Fx("6")}}, "G601", {2025, 6, 10}},
        {4, "C1", {{"P6", Fx("4"), Fx("8")}, {"P7", Fx("5"), Fx("3")}}, "S600", {2025, 6, 15}},
        {4, "C2", {{"P6", Fx("6"), Fx("7")}}, "S700", {2025, 7, 5}},
        {5, "C1", {{"P6", Fx("1"), Fx("8")}}, "T700", {2025, 7, 8}},
        {9, "", {{"P7", Fx("-1"), TFixed()}}, "K700", {2025, 7, 20}},
        {4, "C3", {{"P7", Fx("1"), TFixed()}}, "S701", {2025, 7, 25}},
    };
    for (const auto& v : profit)
        QVERIFY2(!Post(*fZt, v.Kind, QString::fromLatin1(v.Wldw), v.Lines, v.Djbh, v.Ywrq).isEmpty(), v.Djbh);
}

void TstSouZhiTonJi::init()
{
    SetUpCase();
}

void TstSouZhiTonJi::cleanup()
{
    CleanUpCase();
}

void TstSouZhiTonJi::SetPeriod(TFrmSouZhiTonJiBase* w, const QDate& from, const QDate& to)
{
    w->findChild<QDateEdit*>("DtpQ")->setDate(from);
    w->findChild<QDateEdit*>("DtpZ")->setDate(to);
}

void TstSouZhiTonJi::Run(TFrmSouZhiTonJiBase* w)
{
    Child<QPushButton>(w, "btn5")->click();
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
    QVERIFY(w->HasResult());
}

TFrmSouZhiTonJiBase* TstSouZhiTonJi::ReceiptsByMonth()
{
    auto* w = OpenSz("TFrmSouKuanQingKuangTonJiAnShiJian");
    if (!w) return nullptr;
    SetPeriod(w, {2024, 1, 15}, {2024, 4, 10});
    Child<QCheckBox>(w, "ChkWeiLinJiLuXianShi")->setChecked(true);
    Child<QPushButton>(w, "btn5")->click();
    return w;
}

void TstSouZhiTonJi::byMonthWithZeroRows()
{
    auto* w = ReceiptsByMonth();
    QVERIFY(w);
    QVERIFY(w->findChild<QRadioButton*>("RBtnAnYue")->isChecked());
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
    // the unaudited 50.50 of March is not counted
    QCOMPARE(Rows(Result(w), {"RQ", "SSJE1", "DZJE1", "JMJE1"}),
             QStringList({"2024年01月|100.00|101.00|1.00", "2024年02月|0.00|0.00|0.00",
                          "2024年03月|20.00|20.00|0.00", "2024年04月|0.00|0.00|0.00"}));
    QCOMPARE(Grid(w)->FooterText("SSJE1"), QStringLiteral("120.00"));
    QCOMPARE(Grid(w)->FooterText("RQ"), QStringLiteral("合计"));
    // without the box only the months with receipts, the same total
    Child<QCheckBox>(w, "ChkWeiLinJiLuXianShi")->setChecked(false);
    Run(w);
    QCOMPARE(Rows(Result(w), {"RQ", "SSJE1"}), QStringList({"2024年01月|100.00", "2024年03月|20.00"}));
    QCOMPARE(Grid(w)->FooterText("SSJE1"), QStringLiteral("120.00"));
    // months of two digits, booked or filled in
    Child<QCheckBox>(w, "ChkWeiLinJiLuXianShi")->setChecked(true);
    SetPeriod(w, {2025, 9, 1}, {2025, 12, 31});
    Run(w);
    QCOMPARE(Rows(Result(w), {"RQ", "SSJE1"}),
             QStringList({"2025年09月|0.00", "2025年10月|30.00", "2025年11月|0.00", "2025年12月|0.00"}));
    // by day and by year the missing days and years are filled in the same way
    Child<QCheckBox>(w, "ChkWeiLinJiLuXianShi")->setChecked(true);
    w->findChild<QRadioButton*>("RBtnAnRi")->click();
    SetPeriod(w, {2024, 3, 4}, {2024, 3, 6});
    Run(w);
    QCOMPARE(Rows(Result(w), {"RQ", "SSJE1"}),
             QStringList({"2024-03-04|0.00", "2024-03-05|20.00", "2024-03-06|0.00"}));
    w->findChild<QRadioButton*>("RBtnAnNian")->click();
    SetPeriod(w, {2023, 6, 1}, {2024, 2, 1});
    Run(w);
    QCOMPARE(Rows(Result(w), {"RQ", "SSJE1"}), QStringList({"2023年|0.00", "2024年|100.00"}));
    QVERIFY(w->fCaXunTiaoJian.endsWith(QStringLiteral("“报表类型：年报表”")));
}

void TstSouZhiTonJi::periodPresets_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    const QString sj = QStringLiteral("TFrmSouKuanQingKuangTonJiAnShiJian");
    const QString dw = QStringLiteral("TFrmSouKuanQingKuangTonJiAnDanWei");
    // the radio's default first (empty item), then items chosen from its list
    QTest::newRow("按年 default 最近5年") << sj << "RBtnAnNian" << "" << QDate(2024, 3, 15) << QDate(2020, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("最近2年") << sj << "RBtnAnNian" << "最近2年" << QDate(2024, 3, 15) << QDate(2023, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("最近10年") << sj << "RBtnAnNian" << "最近10年" << QDate(2024, 3, 15) << QDate(2015, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("按月 default 今年") << sj << "RBtnAnYue" << "" << QDate(2024, 3, 15) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("最近12个月") << sj << "RBtnAnYue" << "最近12个月" << QDate(2024, 3, 15) << QDate(2023, 4, 1) << QDate(2024, 3, 31);
    QTest::newRow("最近3个月 over new year") << sj << "RBtnAnYue" << "最近3个月" << QDate(2024, 1, 31) << QDate(2023, 11, 1) << QDate(2024, 1, 31);
    QTest::newRow("去年") << sj << "RBtnAnYue" << "去年" << QDate(2024, 3, 15) << QDate(2023, 1, 1) << QDate(2023, 12, 31);
    QTest::newRow("按日 default 上月, leap February") << sj << "RBtnAnRi" << "" << QDate(2024, 3, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("上周 on a Wednesday") << sj << "RBtnAnRi" << "上周" << QDate(2024, 3, 13) << QDate(2024, 3, 3) << QDate(2024, 3, 9);
    QTest::newRow("上周 on a Sunday") << sj << "RBtnAnRi" << "上周" << QDate(2024, 3, 10) << QDate(2024, 3, 3) << QDate(2024, 3, 9);
    QTest::newRow("本月 whole") << sj << "RBtnAnRi" << "本月" << QDate(2024, 2, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    // the by-partner windows: the common list, but whole weeks, months and years
    QTest::newRow("本周 whole week") << dw << "" << "本周" << QDate(2024, 3, 13) << QDate(2024, 3, 10) << QDate(2024, 3, 16);
    QTest::newRow("今年 whole year") << dw << "" << "今年" << QDate(2024, 3, 13) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    QTest::newRow("前1月 as everywhere") << dw << "" << "前1月" << QDate(2024, 3, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
}

void TstSouZhiTonJi::periodPresets()
{
    QFETCH(QString, window);
    QFETCH(QString, radio);
    QFETCH(QString, item);
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    TClock::Set(QDateTime(today, QTime(10, 0)));
    auto* w = OpenSz(window.toLatin1().constData());
    QVERIFY(w);
    auto* cbb = w->findChild<QComboBox*>("Cbb3");
    if (!radio.isEmpty()) w->findChild<QRadioButton*>(radio)->click();
    if (!item.isEmpty()) {
        QVERIFY2(cbb->findText(item) >= 0, qPrintable(item));
        cbb->setCurrentText(item);
    }
    QCOMPARE(w->findChild<QDateEdit*>("DtpQ")->date(), from);
    QCOMPARE(w->findChild<QDateEdit*>("DtpZ")->date(), to);
    QVERIFY(fRec->Shown.isEmpty());
    // a 最近… text of another length is refused and changes nothing
    QDate f = from, t = to;
    QCOMPARE(SouZhiRiQiDuan(QStringLiteral("最近123年"), today, f, t), -1);
    QCOMPARE(f, from);
}

void TstSouZhiTonJi::kindBoxes()
{
    auto* w = OpenSz("TFrmSouRuQingKuangTonJiAnDanWei");
    QVERIFY(w);
    QCOMPARE(Child<QWidget>(w, "pnl5")->findChildren<QCheckBox*>().size(), 3);
    // February 2012: S2 50 + S3 1 + I1 10 - T1 20; S5 is not audited
    Run(w);
    QCOMPARE(Grid(w)->FooterText("SRJE"), QStringLiteral("41.00"));
    QVERIFY(w->fSqlTiaoJian.endsWith(QStringLiteral(" and djlx in (4,6,5)")));
    // returns only: one negative total
    w->findChild<QCheckBox*>("ChkDjlx4")->setChecked(false);
    w->findChild<QCheckBox*>("ChkDjlx6")->setChecked(false);
    Run(w);
    QCOMPARE(Rows(Result(w), {"DWM", "SRJE"}), QStringList{"O'Neil商行|-20.00"});
    QCOMPARE(Grid(w)->FooterText("SRJE"), QStringLiteral("-20.00"));
    // none: refused before anything runs
    w->findChild<QCheckBox*>("ChkDjlx5")->setChecked(false);
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(fRec->Texts(), QStringList{"至少要统计一种单据类型！"});
    QCOMPARE(Grid(w)->FooterText("SRJE"), QStringLiteral("-20.00"));
    // the purchase windows: purchases, expenses, returns
    auto* p = OpenSz("TFrmZhiChuQingKuangTonJiAnJinSouRen");
    QVERIFY(p);
    QStringList captions;
    for (QCheckBox* c : Child<QWidget>(p, "pnl5")->findChildren<QCheckBox*>()) captions << c->text();
    QCOMPARE(captions, QStringList({"包含采购单", "包含支出单", "包含退货单"}));
}

void TstSouZhiTonJi::namesComparedUpperCased()
{
    auto* w = OpenSz("TFrmSouKuanQingKuangTonJiAnShiJian");
    QVERIFY(w);
    SetPeriod(w, {2024, 1, 1}, {2024, 12, 31});
    w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(true);
    auto* edt = w->findChild<QLineEdit*>("EdtDanWeiMin");
    for (const char* guanXi : {"等于", "包含"}) {
        w->findChild<QComboBox*>("CbbDanWeiMinGx")->setCurrentText(QString::fromUtf8(guanXi));
        edt->setText(QString::fromUtf8(guanXi) == QStringLiteral("等于") ? QStringLiteral("abc公司") : QStringLiteral("bc"));
        Run(w);
        QCOMPARE(Rows(Result(w), {"RQ", "SSJE1"}), QStringList{"2024年01月|100.00"});
    }
    w->findChild<QComboBox*>("CbbDanWeiMinGx")->setCurrentText(QStringLiteral("等于"));
    edt->setText(QStringLiteral("abc"));
    Run(w);
    QCOMPARE(edt->text(), QStringLiteral("ABC"));
    QCOMPARE(w->fCaXunTiaoJian,
             QStringLiteral("“日期范围”在“2024/1/1至2024/12/31” 且 “往来单位”等于“ABC”“报表类型：月报表”"));
    QCOMPARE(Result(w).RecordCount(), 0);
    // the handler the same way; the conditions row says what was asked
    w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(false);
    w->findChild<QCheckBox*>("ChkJinSouRen")->setChecked(true);
    w->findChild<QLineEdit*>("EdtYuanGonXinMin")->setText(QStringLiteral("Tom"));
    Run(w);
    QCOMPARE(Grid(w)->FooterText("SSJE1"), QStringLiteral("120.00"));
    TClientDataSet& tj = *Child<TClientDataSet>(w, "CdsTonJiTiaoJian");
    QCOMPARE(tj.FieldByName("JinSouRenMin").AsString(), QStringLiteral("TOM"));
    QCOMPARE(tj.FieldByName("JinSouRenMinGx").AsString(), QStringLiteral("等于"));
    QCOMPARE(tj.FieldByName("WangLaiDanWeiMinGx").AsString(), QStringLiteral("无"));
    QCOMPARE(tj.FieldByName("WangLaiDanWeiMin").AsString(), QStringLiteral("不限"));
    QCOMPARE(tj.FieldByName("ZonTiaoJian").AsString(), w->fCaXunTiaoJian);
    // the family's own wording of the partner checks
    w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(true);
    edt->clear();
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("选择了按客户名称统计，则客户名称不能为空！"));
}

void TstSouZhiTonJi::byPartnerWithZeroRows()
{
    auto* w = OpenSz("TFrmSouKuanQingKuangTonJiAnDanWei");
    QVERIFY(w);
    // by partner the partner group only takes a category
    QVERIFY(w->findChild<QRadioButton*>("RBtnDanWeiFenLei")->isChecked());
    QVERIFY(w->findChild<QLineEdit*>("EdtDanWeiMin")->isHidden());
    SetPeriod(w, {2024, 1, 1}, {2024, 12, 31});
    Run(w);
    // partners in the lists' pinyin order, Chinese names before Latin ones
    QCOMPARE(Rows(Result(w), {"DWM", "SSJE1"}), QStringList({"老王店|20.00", "abc公司|100.00"}));
    QCOMPARE(Grid(w)->FooterText("SSJE1"), QStringLiteral("120.00"));

    auto* jsr = w->findChild<QCheckBox*>("ChkJinSouRen");
    jsr->setChecked(true);
    Child<QCheckBox>(w, "ChkWeiLinJiLuXianShi")->setChecked(true);
    QVERIFY(!jsr->isChecked());
    QVERIFY(!jsr->isEnabled());
    Run(w);
    QStringList rows = Rows(Result(w), {"DWM", "SSJE1"});
    rows.sort();
    QCOMPARE(rows, QStringList({"O'Neil商行|0.00", "abc公司|100.00", "小李店|0.00", "老王店|20.00"}));
    QCOMPARE(Grid(w)->FooterText("SSJE1"), QStringLiteral("120.00"));
    // a category chosen: with 含子分类 every partner of 上海 and 浦东, without it 上海's own
    TFrmBase::ModalHook = [](TFrmBase& f) {
        auto* c = dynamic_cast<TfrmFenLeiXuanZe*>(&f);
        QVERIFY(c);
        QVERIFY(c->TreeLoaded());
        c->tvFenLei->setCurrentItem(FenLeiShu::FindNodeByCode(c->tvFenLei, QStringLiteral("K2")));
        c->btnSelectClick();
    };
    w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(true);
    w->findChild<QPushButton*>("btnDanWeiFenLei")->click();
    TFrmBase::ModalHook = nullptr;
    QCOMPARE(w->findChild<QLineEdit*>("EdtDanWeiLbbh")->text(), QStringLiteral("K2"));
    auto* hanZiLei = w->findChild<QCheckBox*>("ChkDanWeiHanZiLei");
    hanZiLei->setChecked(true);
    Run(w);
    rows = Rows(Result(w), {"DWM", "SSJE1"});
    rows.sort();
    QCOMPARE(rows, QStringList({"O'Neil商行|0.00", "老王店|20.00"}));
    hanZiLei->setChecked(false);
    Run(w);
    QCOMPARE(Rows(Result(w), {"DWM", "SSJE1"}), QStringList{"老王店|20.00"});
    w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(false);
    Child<QCheckBox>(w, "ChkWeiLinJiLuXianShi")->setChecked(false);
    QVERIFY(jsr->isEnabled());
    // by handler: every employee once, the partner group excluded the same way
    auto* h = OpenSz("TFrmSouKuanQingKuangTonJiAnJinSouRen");
    QVERIFY(h);
    SetPeriod(h, {2024, 1, 1}, {2024, 12, 31});
    Child<QCheckBox>(h, "ChkWeiLinJiLuXianShi")->setChecked(true);
    QVERIFY(!h->findChild<QCheckBox*>("ChkWangLaiDanWei")->isEnabled());
    Run(h);
    QVERIFY(Rows(Result(h), {"JSR", "SSJE1"}).contains(QStringLiteral("tom|120.00")));
    QVERIFY(Rows(Result(h), {"JSR", "SSJE1"}).contains(QStringLiteral("张三|0.00")));
    QCOMPARE(Grid(h)->FooterText("SSJE1"), QStringLiteral("120.00"));
}

void TstSouZhiTonJi::productByProduct()
{
    auto* w = OpenSz("TFrmSangPinXiaoSouQingKuangTonJiAnSangPin");
    QVERIFY(w);
    SetPeriod(w, {2024, 5, 1}, {2024, 5, 31});
    // 10 sold and 4 returned at 2.50; 5 sold and 5 returned: no average, and the run goes through
    Run(w);
    QCOMPARE(Rows(Result(w), {"SP", "ZSL", "ZJE", "PJJ"}),
             QStringList({"橙汁\\b|6.00|15.00|2.50", "酸奶\\c|0.00|0.00|"}));
    QCOMPARE(Grid(w)->FooterText("ZSL"), QStringLiteral("6.00"));
    QCOMPARE(Grid(w)->FooterText("ZJE"), QStringLiteral("15.00"));
    QCOMPARE(Grid(w)->FooterText("PJJ"), QString());
    QCOMPARE(Grid(w)->FooterText("SP"), QStringLiteral("合计"));
    // with zero rows every product, those without lines with 0 and no average
    Child<QCheckBox>(w, "ChkWeiLinJiLuXianShi")->setChecked(true);
    Run(w);
    QStringList rows = Rows(Result(w), {"SP", "ZSL", "ZJE", "PJJ"});
    QCOMPARE(rows.size(), 7);   // with 牛奶 and 面包 of the profit figures
    QVERIFY(rows.contains(QStringLiteral("可乐\\500ml|0.00|0.00|")));
    QVERIFY(rows.contains(QStringLiteral("橙汁\\b|6.00|15.00|2.50")));
    QCOMPARE(Grid(w)->FooterText("ZJE"), QStringLiteral("15.00"));
    QCOMPARE(Grid(w)->FooterText("PJJ"), QString());
    if (qEnvironmentVariableIsSet("ORAVEL_SCREENSHOTS")) {
        Child<QTabWidget>(w, "pgc2")->setCurrentIndex(1);
        fArea->resize(1280, 760);
        QVERIFY(SaveScreenshot(*fArea, "product-sales-statistics.png"));
    }
}

void TstSouZhiTonJi::productByTime()
{
    auto* w = OpenSz("TFrmSangPinXiaoSouQingKuangTonJiAnShiJian");
    QVERIFY(w);
    SetPeriod(w, {2024, 4, 1}, {2024, 5, 31});
    Child<QCheckBox>(w, "ChkWeiLinJiLuXianShi")->setChecked(true);
    Run(w);
    QCOMPARE(Rows(Result(w), {"RQ", "ZSL", "ZJE", "PJJ"}),
             QStringList({"2024年04月|0.00|0.00|0.00", "2024年05月|6.00|15.00|2.50"}));
    // the product group by name compares upper-cased ('b' is the model of 橙汁)
    w->findChild<QCheckBox*>("ChkSangPinZiLiao")->setChecked(true);
    w->findChild<QCheckBox*>("ChkXinHao")->setChecked(true);
    auto* xh = w->findChild<QLineEdit*>("EdtSangPinXinHao");
    xh->setText(QStringLiteral("b"));
    Child<QCheckBox>(w, "ChkWeiLinJiLuXianShi")->setChecked(false);
    Run(w);
    QCOMPARE(xh->text(), QStringLiteral("B"));
    QCOMPARE(Rows(Result(w), {"RQ", "ZSL", "ZJE"}), QStringList{"2024年05月|6.00|15.00"});
    QVERIFY(w->fCaXunTiaoJian.contains(QStringLiteral("“型号规格”等于“B”")));
    // by category: one has to be chosen
    w->findChild<QRadioButton*>("RBtnSangPinFenLei")->click();
    QVERIFY(w->findChild<QCheckBox*>("ChkSangPinHanZiLei")->isChecked());
    QVERIFY(!xh->isEnabled());
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(fRec->LastText(), QStringLiteral("选择了按商品分类统计，则必须指定商品分类！"));
}

void TstSouZhiTonJi::chartFollowsResultAndSort()
{
    auto* w = ReceiptsByMonth();
    QVERIFY(w);
    TTonJiChart* chart = Child<TTonJiChart>(w, "DbChart1");
    QCOMPARE(chart->SeriesNames(), QStringList({"实收金额", "减免金额", "抵账金额"}));
    for (int s = 0; s < 3; ++s) QCOMPARE(chart->PointCount(s), 4);
    QCOMPARE(chart->Labels(), Rows(Result(w), {"RQ"}));
    QCOMPARE(chart->Value(0, 0), 100.0);
    QCOMPARE(chart->Value(1, 0), 1.0);   // 减免金额 is jmje1
    // the 3-D look follows its box
    QVERIFY(!chart->Is3D());
    Child<QCheckBox>(w, "Chk1")->click();
    QVERIFY(chart->Is3D());
    if (qEnvironmentVariableIsSet("ORAVEL_SCREENSHOTS")) {
        Child<QTabWidget>(w, "pgc2")->setCurrentIndex(0);
        fArea->resize(1280, 760);
        QTest::qWait(200);   // the chart lays itself out on the event loop
        QVERIFY(SaveScreenshot(*fArea, "money-flow-chart.png"));
    }
    Child<QCheckBox>(w, "Chk1")->click();
    QVERIFY(!chart->Is3D());

    // a title click sorts the grid in memory (no new query) and the chart follows
    // (the stored amount changes meanwhile: a new query would show it)
    QVERIFY(fZt->Exec(QStringLiteral("update skdzb set ssje = 999 where lsh = 'R101'")));
    struct TBack {
        TTestAccountSet& zt;
        ~TBack() { zt.Exec(QStringLiteral("update skdzb set ssje = 20 where lsh = 'R101'")); }
    } back{*fZt};
    w->DbGrdEh1TitleBtnClick(QStringLiteral("SSJE1"));
    QCOMPARE(Rows(Result(w), {"RQ", "SSJE1"}),
             QStringList({"2024年02月|0.00", "2024年04月|0.00", "2024年03月|20.00", "2024年01月|100.00"}));
    QCOMPARE(chart->Labels(), Rows(Result(w), {"RQ"}));
    QCOMPARE(chart->Value(0, 3), 100.0);
    w->DbGrdEh1TitleBtnClick(QStringLiteral("SSJE1"));
    QCOMPARE(Rows(Result(w), {"RQ"}).first(), QStringLiteral("2024年01月"));
    QCOMPARE(chart->Labels().first(), QStringLiteral("2024年01月"));

    // many points: every label in the tooltips, only some under the axis
    w->findChild<QRadioButton*>("RBtnAnRi")->click();
    SetPeriod(w, {2024, 1, 1}, {2024, 3, 31});
    Run(w);
    QCOMPARE(chart->PointCount(0), 91);
    QCOMPARE(chart->Labels().size(), 91);
    QVERIFY(chart->ShownLabels().size() <= TTonJiChart::kMaxLabels);
    QCOMPARE(chart->ShownLabels().first(), chart->Labels().first());

    // the picture through the file dialog
    QTemporaryDir dir;
    fRec->FileAnswers << dir.filePath(QStringLiteral("chart"));
    chart->ExportPng();
    QImage png(dir.filePath(QStringLiteral("chart.png")));
    QVERIFY(!png.isNull());
    QVERIFY(png.width() > 100);
}

// Lines with equal values lie on top of each other: each has its own dash and marker.
void TstSouZhiTonJi::chartLinesStayApart()
{
    auto* w = ReceiptsByMonth();
    QVERIFY(w);
    TTonJiChart* chart = Child<TTonJiChart>(w, "DbChart1");
    QCOMPARE(chart->Value(0, 2), chart->Value(2, 2));   // March: 实收 20 and 抵账 20
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!chart->Line(i)->lightMarker().isNull());
        QVERIFY(!chart->Line(i)->pointLabelsVisible());   // values only for a single point
        for (int j = 0; j < i; ++j) {
            QVERIFY2(chart->Line(i)->pen().style() != chart->Line(j)->pen().style(), qPrintable(QString::number(i)));
            QVERIFY2(chart->Line(i)->lightMarker() != chart->Line(j)->lightMarker(), qPrintable(QString::number(i)));
        }
    }
    // the dash stays with the 3-D look's wider pen
    Child<QCheckBox>(w, "Chk1")->click();
    QCOMPARE(chart->Line(1)->pen().style(), Qt::DashLine);
    Child<QCheckBox>(w, "Chk1")->click();
    if (qEnvironmentVariableIsSet("ORAVEL_SCREENSHOTS")) {
        Child<QTabWidget>(w, "pgc2")->setCurrentIndex(0);
        fArea->resize(1000, 640);
        QTest::qWait(200);
        QVERIFY(SaveScreenshot(*chart, "chart-equal-series.png"));
    }
}

// A by-month result of one month: no line to draw, so its point is a big marker with its value,
// and the legend names it as the grid does.
void TstSouZhiTonJi::chartOfOnePeriod()
{
    auto* w = OpenSz("TFrmSouRuQingKuangTonJiAnShiJian");
    QVERIFY(w);
    SetPeriod(w, {2024, 5, 1}, {2024, 5, 31});
    Run(w);
    QCOMPARE(Rows(Result(w), {"RQ", "SRJE"}), QStringList{"2024年05月|15.00"});
    TTonJiChart* chart = Child<TTonJiChart>(w, "DbChart1");
    // the profit line: 40 sold at a cost of 30, 25 of it returned at a cost of 18
    QCOMPARE(chart->SeriesNames(), QStringList({"应收金额", "毛利"}));
    QCOMPARE(chart->Value(1, 0), 3.0);
    QCOMPARE(chart->PointCount(0), 1);
    const QLineSeries* line = chart->Line(0);
    QVERIFY(!line->lightMarker().isNull());
    QVERIFY(line->markerSize() >= 18);
    QVERIFY(line->pointLabelsVisible());
    QCOMPARE(line->pointLabelsFormat(), QStringLiteral("15.00"));
    if (qEnvironmentVariableIsSet("ORAVEL_SCREENSHOTS")) {
        Child<QTabWidget>(w, "pgc2")->setCurrentIndex(0);
        fArea->resize(1000, 640);
        QTest::qWait(200);
        QVERIFY(SaveScreenshot(*chart, "chart-one-month.png"));
    }
}

void TstSouZhiTonJi::printCopyInGridOrder()
{
    TPrintRecorder printer;
    auto* w = ReceiptsByMonth();
    QVERIFY(w);
    // several columns: amount ascending, then the month descending (only an exact "desc" is descending)
    w->Zbzd.SortType = MuiltFieldSort;
    w->Zbzd.SortFields = QStringList{"SSJE1", "RQ"};
    w->Zbzd.SortValues = QStringList{"ASC", "desc"};
    w->Setsort();
    const QStringList shown = Rows(Result(w), {"RQ", "SSJE1"});
    QCOMPARE(shown, QStringList({"2024年04月|0.00", "2024年02月|0.00", "2024年03月|20.00", "2024年01月|100.00"}));
    QCOMPARE(Child<TTonJiChart>(w, "DbChart1")->Labels().first(), QStringLiteral("2024年04月"));
    Child<QPushButton>(w, "btn3")->click();
    QCOMPARE(printer.Jobs.size(), 1);
    const TTonJiDaYinJob& job = printer.Jobs.first();
    QCOMPARE(job.BaoBiaoDaYinClass, QStringLiteral("TFrmSouKuanQingKuangTonJiAnShiJianDaYin"));
    QCOMPARE(job.MuBanLeiXin, QStringLiteral("SkQkTjAnSjMb"));
    TClientDataSet zhuBiao, tiaoJian;
    zhuBiao.SetXmlData(job.JieGuo);
    tiaoJian.SetXmlData(job.TiaoJian);
    QStringList copied;
    for (zhuBiao.First(); !zhuBiao.Eof(); zhuBiao.Next())
        copied << zhuBiao.FieldByName("RQ").AsString() + u'|' + zhuBiao.FieldByName("SSJE1").AsFixed().ToString(2);
    QCOMPARE(copied, shown);
    QCOMPARE(tiaoJian.FieldByName("ZonTiaoJian").AsString(),
             QStringLiteral("“日期范围”在“2024/1/15至2024/4/10”“报表类型：月报表”"));
    QCOMPARE(tiaoJian.FieldByName("QiRi").AsDate(), QDate(2024, 1, 15));
}

void TstSouZhiTonJi::menuOpensAndRunsEveryWindow()
{
    // every window of rights 108 to 113 and the profit windows open from the menu and run each of
    // their statements (the stock value windows, of the same right, are of another family)
    QStringList opened;
    for (const TMenuEntry& e : MainMenuEntries()) {
        if ((e.Right < 108 || e.Right > 113) && e.Right != kQxChaKanChengBenMaoLi) continue;
        if (e.ClassName.startsWith(QLatin1String("TFrmKuCunJinE"))) continue;
        auto* w = OpenSz(e.ClassName.toLatin1().constData());
        QVERIFY2(w, qPrintable(e.ClassName));
        QCOMPARE(w->TonJiQx, e.Right);
        QCOMPARE(w->windowTitle(), QString::fromUtf16(w->SzDef.TonJi.Caption));
        SetPeriod(w, {2012, 1, 1}, {2024, 12, 31});
        const QStringList radios{"RBtnAnNian", "RBtnAnYue", "RBtnAnRi"};
        for (bool zero : {false, true}) {
            Child<QCheckBox>(w, "ChkWeiLinJiLuXianShi")->setChecked(zero);
            for (const QString& r : radios) {
                if (auto* b = w->findChild<QRadioButton*>(r)) {
                    b->click();
                    SetPeriod(w, {2012, 1, 1}, r == QStringLiteral("RBtnAnRi") ? QDate(2012, 3, 31) : QDate(2024, 12, 31));
                }
                Run(w);
                // with zero rows never empty (there are no payments at all)
                if (zero) QVERIFY2(Result(w).RecordCount() > 0, qPrintable(e.ClassName + u' ' + r));
                QCOMPARE(Child<TTonJiChart>(w, "DbChart1")->PointCount(0), Result(w).RecordCount());
                QCOMPARE(Child<TTonJiChart>(w, "DbChart1")->SeriesNames(),
                         GridCaptions(w));   // the legend as the grid says
                if (!w->findChild<QRadioButton*>(r)) break;
            }
        }
        opened << e.ClassName;
        w->parentWidget()->close();
    }
    QCOMPARE(opened.size(), 20);
}

void TstSouZhiTonJi::zeroRowsOfLongPeriod_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("zero");
    QTest::addColumn<int>("rows");   // -1: refused; 0: the days with receipts
    QTest::addColumn<QString>("message");
    const QString day = QStringLiteral("按日统计并显示金额为0的记录时，时间段不能超过3660天！");
    QTest::newRow("by day, every date the field takes") << "RBtnAnRi" << QDate(1752, 9, 14) << QDate(9999, 12, 31) << true
                                                         << -1 << day;
    QTest::newRow("by day, 3661 days") << "RBtnAnRi" << QDate(2015, 1, 1) << QDate(2025, 1, 8) << true << -1 << day;
    QTest::newRow("by day, 3660 days") << "RBtnAnRi" << QDate(2015, 1, 1) << QDate(2025, 1, 7) << true << 3660 << "";
    QTest::newRow("by day without zero rows") << "RBtnAnRi" << QDate(1752, 9, 14) << QDate(9999, 12, 31) << false << 0
                                              << "";
    QTest::newRow("by month, 1201 months") << "RBtnAnYue" << QDate(1925, 1, 31) << QDate(2025, 1, 1) << true << -1
                                           << "按月统计并显示金额为0的记录时，时间段不能超过1200个月！";
    QTest::newRow("by month, 1200 months") << "RBtnAnYue" << QDate(1925, 1, 31) << QDate(2024, 12, 1) << true << 1200
                                           << "";
    QTest::newRow("by year, 101 years") << "RBtnAnNian" << QDate(1924, 12, 31) << QDate(2024, 1, 1) << true << -1
                                        << "按年统计并显示金额为0的记录时，时间段不能超过100年！";
    QTest::newRow("by year, 100 years") << "RBtnAnNian" << QDate(1925, 12, 31) << QDate(2024, 1, 1) << true << 100 << "";
}

// With the zero rows shown the by-time windows make a row per day, month or year of the period:
// a period longer than a row list anyone reads is refused before anything runs.
void TstSouZhiTonJi::zeroRowsOfLongPeriod()
{
    QFETCH(QString, radio);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, zero);
    QFETCH(int, rows);
    QFETCH(QString, message);
    auto* w = OpenSz("TFrmSouKuanQingKuangTonJiAnShiJian");
    QVERIFY(w);
    w->findChild<QRadioButton*>(radio)->click();
    SetPeriod(w, from, to);
    Child<QCheckBox>(w, "ChkWeiLinJiLuXianShi")->setChecked(zero);
    Child<QPushButton>(w, "btn5")->click();
    if (rows < 0) {
        QCOMPARE(fRec->Texts(), QStringList{message});
        QVERIFY(!w->HasResult());
        return;
    }
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
    QVERIFY(w->HasResult());
    if (rows > 0) QCOMPARE(Result(w).RecordCount(), rows);
}

void TstSouZhiTonJi::profitFigures_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<bool>("zero");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("rows");   // sorted
    const QStringList sums{"ZSL", "ZJE", "CBJE", "MLJE", "MLL"};
    // 牛奶 9 sold for 66 at a cost of 45 (4 × 5 + 6 × 5 - 1 × 5); 面包 6 for 15 at 12 (one given away
    // at its cost of 2); the totals' margin is 24 of 81, not a sum of margins
    QTest::newRow("by product") << "TFrmXiaoSouMaoLiTonJiAnSangPin" << QDate(2025, 6, 1) << false
                                << QStringList{"SP"} + sums
                                << QStringList{"牛奶\\1L|9.00|66.00|45.00|21.00|31.82",
                                               "面包\\400g|6.00|15.00|12.00|3.00|20.00"};
    // the return is netted with the partner's sales; no sales: no margin
    QTest::newRow("by partner") << "TFrmXiaoSouMaoLiTonJiAnDanWei" << QDate(2025, 6, 1) << false
                                << QStringList{"DWM"} + sums
                                << QStringList{"O'Neil商行|8.00|39.00|25.00|14.00|35.90",
                                               "小李店|1.00|0.00|2.00|-2.00|", "老王店|6.00|42.00|30.00|12.00|28.57"};
    QTest::newRow("by month, May without sales") << "TFrmXiaoSouMaoLiTonJiAnShiJian" << QDate(2025, 5, 1) << true
                                                 << QStringList{"RQ"} + sums
                                                 << QStringList{"2025年05月|0.00|0.00|0.00|0.00|",
                                                                "2025年06月|9.00|47.00|30.00|17.00|36.17",
                                                                "2025年07月|6.00|34.00|27.00|7.00|20.59"};
    QTest::newRow("by handler") << "TFrmXiaoSouMaoLiTonJiAnJinSouRen" << QDate(2025, 6, 1) << false << sums
                                << QStringList{"15.00|81.00|57.00|24.00|29.63"};
}

// Gross profit on the fixture of June and July 2025, rows and totals.
void TstSouZhiTonJi::profitFigures()
{
    QFETCH(QString, window);
    QFETCH(QDate, from);
    QFETCH(bool, zero);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, rows);
    auto* w = OpenSz(window.toLatin1().constData());
    QVERIFY(w);
    SetPeriod(w, from, {2025, 7, 31});
    Child<QCheckBox>(w, "ChkWeiLinJiLuXianShi")->setChecked(zero);
    Run(w);
    QStringList shown = Rows(Result(w), fields);
    shown.sort();
    QCOMPARE(shown, rows);
    const QStringList totals{"15.00", "81.00", "57.00", "24.00", "29.63"};
    const QStringList sums{"ZSL", "ZJE", "CBJE", "MLJE", "MLL"};
    for (int i = 0; i < sums.size(); ++i) QCOMPARE(Grid(w)->FooterText(sums[i]), totals[i]);
    QCOMPARE(Grid(w)->FooterText(fields.first() == "ZSL" ? "JSR" : fields.first()), QStringLiteral("合计"));
    // the spreadsheet's total row: the margin of the totals too
    const TSheetData sheet = Grid(w)->SheetData();
    const int mll = int(sheet.Captions.indexOf(QStringLiteral("毛利率(%)")));
    QVERIFY(mll >= 0);
    QCOMPARE(sheet.Rows.last().at(mll).value<TFixed>().ToString(2), QStringLiteral("29.63"));
    QCOMPARE(Child<TTonJiChart>(w, "DbChart1")->SeriesNames(), QStringList({"销售金额", "成本金额", "毛利"}));
    if (window.endsWith(QStringLiteral("AnSangPin")) && qEnvironmentVariableIsSet("ORAVEL_SCREENSHOTS")) {
        // this month's profit by product, on its chart
        TClock::Set(QDateTime(QDate(2025, 7, 28), QTime(10, 0)));
        Child<QComboBox>(w, "Cbb3")->setCurrentText(QStringLiteral("本月"));
        Run(w);
        Child<QTabWidget>(w, "pgc2")->setCurrentIndex(0);
        fArea->resize(1280, 760);
        QTest::qWait(200);
        QVERIFY(SaveScreenshot(*fArea, "profit-by-product.png"));
        Child<QTabWidget>(w, "pgc2")->setCurrentIndex(1);
        QVERIFY(SaveScreenshot(*fArea, "profit-by-product-grid.png"));
    }
}

// Without 查看成本与毛利 the profit windows are refused by the menu and do not run, and the sales
// by time show no profit anywhere: no column, no chart line, not in the statement.
void TstSouZhiTonJi::profitNeedsTheRight()
{
    const QString rights = CurUser.QuanXian;
    struct TBack {
        QString r;
        ~TBack() { CurUser.QuanXian = r; }
    } back{rights};
    QVERIFY(CurUser.GetQuanXian(kQxChaKanChengBenMaoLi));
    CurUser.QuanXian[kQxChaKanChengBenMaoLi - 1] = u'0';
    int profitEntries = 0;
    for (const TMenuEntry& e : MainMenuEntries())
        if (e.ClassName.startsWith(QStringLiteral("TFrmXiaoSouMaoLi"))) {
            QCOMPARE(e.Right, int(kQxChaKanChengBenMaoLi));
            ++profitEntries;
        }
    QCOMPARE(profitEntries, 4);
    auto* p = OpenSz("TFrmXiaoSouMaoLiTonJiAnSangPin");
    QVERIFY(p);
    Child<QPushButton>(p, "btn5")->click();
    QCOMPARE(fRec->Texts(), QStringList{"当前用户没有“查看成本与毛利”的权限"});
    QVERIFY(!p->HasResult());
    for (const TGridColumn& c : Grid(p)->ColumnsInViewOrder()) QVERIFY2(!IsCostField(c.FieldName), qPrintable(c.FieldName));
    fRec->Shown.clear();

    auto* w = OpenSz("TFrmSouRuQingKuangTonJiAnShiJian");
    QVERIFY(w);
    SetPeriod(w, {2024, 5, 1}, {2024, 5, 31});
    Run(w);
    QCOMPARE(Rows(Result(w), {"RQ", "SRJE"}), QStringList{"2024年05月|15.00"});
    QCOMPARE(Result(w).FieldIndex(QStringLiteral("MLJE")), -1);
    for (const TGridColumn& c : Grid(w)->ColumnsInViewOrder()) QVERIFY(c.FieldName.compare("MLJE", Qt::CaseInsensitive) != 0);
    QCOMPARE(Child<TTonJiChart>(w, "DbChart1")->SeriesNames(), QStringList{"应收金额"});
}

QTEST_MAIN(TstSouZhiTonJi)
#include "tst_souzhitonji.moc"
