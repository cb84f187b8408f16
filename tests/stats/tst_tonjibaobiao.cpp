// The statistics windows on posted vouchers: the voucher reports, the receivable/payable report,
// the receivable statement and the stock record report, their rows, footers and the balances and
// stock they must agree with; the stock value by product and by category.
//
// ORAVEL_SCREENSHOTS=<folder> also saves pictures of the receivable statement, the sales detail report,
// the stock value today and at the end of last month, the stock alert and the purchase voucher it fills.
#include "Child.h"
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "TonJiData.h"

#include "core/AppInfo.h"
#include "core/IniFile.h"
#include "core/Operator.h"
#include "core/QuanXian.h"
#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"
#include "grid/ColInfoSet.h"
#include "report/DefaultColSets.h"
#include "grid/MyStringGrid2.h"
#include "grid/PaiXuSeZhi.h"
#include "grid/ListGrid.h"
#include "stats/DanJuTonJiBase.h"
#include "stats/KuCunJinE.h"
#include "stats/KuCunYuJing.h"
#include "stats/SangPinCuRuKuTonJi.h"
#include "stats/YinSouYinFuDuiZangBase.h"
#include "ui/FormRegistry.h"
#include "vouchers/DanJuXinXiBase.h"
#include "VoucherWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace TonJiData;

namespace {

QString Text(TFrmTonJiBase* w, int row, const char* field)
{
    const TClientDataSet* cds = &Result(w);
    return cds->DisplayText(row, cds->FieldIndex(QString::fromLatin1(field)));
}

// One line per row: the fields asked for, joined by '|'.
QStringList Rows(TFrmTonJiBase* w, const QStringList& fields)
{
    QStringList out;
    for (int r = 0; r < Result(w).RecordCount(); ++r) {
        QStringList cells;
        for (const QString& f : fields) cells << Text(w, r, f.toLatin1().constData());
        out << cells.join(u'|');
    }
    return out;
}

// Products with stock limits in the categories 冷饮 (Y1) > 果汁 (Y2) and 食品 (F1): stock, lower and
// upper limit ("" none) and 进价; the alert's 状态 ("" not listed) and 建议采购量.
struct TAlertCase {
    const char* id;
    const char* name;
    const char* lbbh;
    const char* kcs;
    const char* kcxx;
    const char* kcsx;
    const char* jj;
    const char* zt;
    const char* jycgl;
};
const TAlertCase kAlertCases[] = {
    {"YA", "A低于下限", "Y1", "2", "5", "20", "4.5", "低于下限", "18.00"},      // up to the upper limit
    {"YB", "B低于下限无上限", "Y2", "2", "5", "", "0", "低于下限", "3.00"},    // up to the lower limit
    {"YC", "C等于下限", "Y1", "5", "5", "20", "1", "", ""},
    {"YD", "D两限之间", "Y1", "10", "5", "20", "1", "", ""},
    {"YE", "E等于上限", "Y2", "20", "5", "20", "1", "", ""},
    {"YF", "F高于上限", "F1", "25", "5", "20", "1", "高于上限", "0.00"},
    {"YG", "G高于上限无下限", "Y2", "25", "", "20", "1", "高于上限", "0.00"},
    {"YH", "H不设限", "F1", "-3", "", "", "1", "", ""},
    {"YI", "I负库存", "F1", "-2", "0", "", "1.2", "低于下限", "2.00"},
    {"YJ", "J小数", "Y1", "1.5", "2", "3.25", "10", "低于下限", "1.75"},
};

// The products above in the account set while the object lives.
struct TAlertProducts {
    TTestAccountSet& Zt;
    bool Ok = true;
    explicit TAlertProducts(TTestAccountSet& zt) : Zt(zt)
    {
        for (const char* sql : {"insert into spfl(lbbh, lbmc, cc) values ('Y1', '冷饮', 1)",
                                "insert into spfl(lbbh, lbmc, flbh, cc) values ('Y2', '果汁', 'Y1', 2)",
                                "insert into spfl(lbbh, lbmc, cc) values ('F1', '食品', 1)"})
            Ok = Ok && Zt.Exec(QString::fromUtf8(sql));
        const auto limit = [](const char* v) { return *v ? QString::fromLatin1(v) : QStringLiteral("null"); };
        for (const TAlertCase& c : kAlertCases)
            Ok = Ok && Zt.Exec(QStringLiteral("insert into spzl(id, spmc, dw, lbbh, kcs, kcxx, kcsx, jj) values "
                                              "('%1', '%2', '个', '%3', %4, %5, %6, %7)")
                                   .arg(QLatin1String(c.id), QString::fromUtf8(c.name), QLatin1String(c.lbbh),
                                        QLatin1String(c.kcs), limit(c.kcxx), limit(c.kcsx), QLatin1String(c.jj)));
    }
    ~TAlertProducts()
    {
        Zt.Exec(QStringLiteral("delete from spzl where id starting with 'Y'"));
        Zt.Exec(QStringLiteral("delete from spfl where lbbh in ('Y1', 'Y2', 'F1')"));
    }
};

// The category condition of the alert window.
void SetCategory(TFrmTonJiBase* w, const QString& name, const QString& lbbh, const QString& all, bool withSub)
{
    w->findChild<QCheckBox*>("ChkSangPinZiLiao")->setChecked(true);
    w->findChild<QRadioButton*>("RBtnSangPinFenLei")->click();
    w->findChild<QLineEdit*>("EdtSangPinFenLei")->setText(name);
    w->findChild<QLineEdit*>("EdtSangPinLbbh")->setText(lbbh);
    w->findChild<QLineEdit*>("EdtSangPinFenLeiQuan")->setText(all);
    w->findChild<QCheckBox*>("ChkSangPinHanZiLei")->setChecked(withSub);
}

QStringList Sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

class TstTonJiBaoBiao : public QObject, TTonJiFixture {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void salesDetail();
    void salesDetailSortAndView();
    void columnAndSortDialogs();
    void otherVoucherReports();
    void receivablePayableReport();
    void receivableStatement();
    void receivableStatementBoundaries();
    void stockRecord();
    void stockRecordFixedSort();
    void stockValue_data();
    void stockValue();
    void stockAlert();
    void stockAlertPurchaseVoucher();

private:
    // What "生成采购入库单" of `w` filled: "商品名称|数量|单价|金额" per line; "<none>" when no voucher opened.
    QStringList PurchaseLines(TFrmKuCunYuJing* w, const char* picture = nullptr);
    void SetPartner(TFrmTonJiBase* w, const QString& name, const QString& guanXi = QStringLiteral("等于"));

};

void TstTonJiBaoBiao::initTestCase()
{
    QVERIFY(SetUpAccountSet());
    // The stock value's products, apart from the others (no partner, before 2012): 饮品 > 果汁;
    // 矿泉水 in 饮品 from nothing, 橙汁 in 果汁 from 5 at 3, 柠檬水 in 果汁 never moved.
    //   5 Nov 2011 purchase   矿泉水 10 × 4, 橙汁 10 × 5   矿泉水 10 / 40.00,  橙汁 15 / 65.00
    //  20 Nov      sale       矿泉水 3 + 1,  橙汁 3        矿泉水  6 / 24.00,  橙汁 12 / 52.00
    //  10 Dec      purchase   矿泉水 10 × 6                矿泉水 16 / 84.00
    //  20 Dec      stock-take 矿泉水 -1,     橙汁 +2       矿泉水 15 / 78.75,  橙汁 14 / 60.6666
    //   5 Mar 2012 purchase   矿泉水 5 × 7                 矿泉水 20 / 113.75
    for (const char* sql : {
             "insert into spfl(lbbh, lbmc, flbh, cc) values ('G1', '饮品', null, 1)",
             "insert into spfl(lbbh, lbmc, flbh, cc) values ('G2', '果汁', 'G1', 2)",
             "insert into spzl(id, spmc, xhgg, dw, jj, sj, lbbh) "
             "values ('P4', '矿泉水', '550ml', '瓶', 1, 2, 'G1')",
             "insert into spzl(id, spmc, xhgg, dw, jj, sj, lbbh, kcs, qcs, qccbj) "
             "values ('P5', '橙汁', '1L', '瓶', 4, 8, 'G2', 5, 5, 3)",
             "insert into spzl(id, spmc, xhgg, dw, jj, sj, lbbh) "
             "values ('P6', '柠檬水', '1L', '瓶', 2, 4, 'G2')",
         })
        QVERIFY(fZt->Exec(QString::fromUtf8(sql)));
    const struct {
        int Kind;
        QVector<TVLine> Lines;
        const char* Djbh;
        QDate Ywrq;
    } vouchers[] = {
        {1, {{"P4", Fx("10"), Fx("4")}, {"P5", Fx("10"), Fx("5")}}, "VG1", {2011, 11, 5}},
        {4, {{"P4", Fx("3"), Fx("9")}, {"P5", Fx("3"), Fx("8")}, {"P4", Fx("1"), Fx("9")}}, "VS1", {2011, 11, 20}},
        {1, {{"P4", Fx("10"), Fx("6")}}, "VG2", {2011, 12, 10}},
        {9, {{"P4", Fx("-1"), TFixed()}, {"P5", Fx("2"), TFixed()}}, "VP1", {2011, 12, 20}},
        {1, {{"P4", Fx("5"), Fx("7")}}, "VG3", {2012, 3, 5}},
    };
    for (const auto& v : vouchers) QVERIFY(!Post(*fZt, v.Kind, QString(), v.Lines, v.Djbh, v.Ywrq).isEmpty());
    QCOMPARE(fZt->Scalar("select kcje from spzl where id = 'P5'").value<TFixed>(), Fx("60.6666"));
}

void TstTonJiBaoBiao::init()
{
    SetUpCase();
}

void TstTonJiBaoBiao::cleanup()
{
    CleanUpCase();
}

void TstTonJiBaoBiao::SetPartner(TFrmTonJiBase* w, const QString& name, const QString& guanXi)
{
    w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(true);
    w->findChild<QComboBox*>("CbbDanWeiMinGx")->setCurrentText(guanXi);
    w->findChild<QLineEdit*>("EdtDanWeiMin")->setText(name);
}

void TstTonJiBaoBiao::salesDetail()
{
    auto* w = Open("TFrmXiaoSouMinXiBaoBiao");
    QVERIFY(w);
    // the previous month on opening
    QCOMPARE(w->findChild<QDateEdit*>("DtpQ")->date(), QDate(2012, 2, 1));
    QCOMPARE(w->findChild<QDateEdit*>("DtpZ")->date(), QDate(2012, 2, 29));
    Child<QPushButton>(w, "btn5")->click();
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
    // audited lines of the period only, returns negative, the last day included; number descending
    QStringList rows = Rows(w, {"DJBH", "SPMC", "SL", "JE", "DJLX2"});
    QCOMPARE(rows.first(), QStringLiteral("T1|可乐|-2.00|-20.00|销售退货入库单"));
    rows.sort();
    QCOMPARE(rows, QStringList({"S2|可乐|3.00|30.00|销售出库单", "S2|雪碧|2.00|20.00|销售出库单", "S3|雪碧|1.00|1.00|销售出库单",
                                "T1|可乐|-2.00|-20.00|销售退货入库单"}));
    QCOMPARE(Grid(w)->FooterText("SL"), QStringLiteral("4.00"));
    QCOMPARE(Grid(w)->FooterText("JE"), QStringLiteral("31.00"));
    // LSH is hidden: the caption goes under the number
    QCOMPARE(Grid(w)->FooterText("DJBH"), QStringLiteral("合计"));
    QCOMPARE(Grid(w)->FooterText("LSH"), QString());
    QCOMPARE(Grid(w)->FooterText("DJ"), QString());

    // the quoted partner name finds its rows with every relation, and nothing goes wrong
    const QString log = AppInfo.LogFile;
    const qint64 logSize = QFileInfo(log).size();
    for (const char* guanXi : {"等于", "包含"}) {
        SetPartner(w, QString::fromUtf8(guanXi) == QStringLiteral("包含") ? QStringLiteral("'Neil") : QStringLiteral("O'Neil商行"),
                   QString::fromUtf8(guanXi));
        Child<QPushButton>(w, "btn5")->click();
        QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
        QCOMPARE(Result(w).RecordCount(), 3);
        QCOMPARE(Grid(w)->FooterText("JE"), QStringLiteral("30.00"));
    }
    QCOMPARE(QFileInfo(log).size(), logSize);
    SetPartner(w, QStringLiteral("O'Neil商行"), QStringLiteral("不等于"));
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Rows(w, {"DJBH"}), QStringList{"S3"});

    if (qEnvironmentVariableIsSet("ORAVEL_SCREENSHOTS")) {
        w->findChild<QCheckBox*>("ChkWangLaiDanWei")->setChecked(false);
        Child<QPushButton>(w, "btn5")->click();
        fArea->resize(1280, 760);
        QVERIFY(SaveScreenshot(*fArea, "sales-detail-report.png"));
    }
}

void TstTonJiBaoBiao::salesDetailSortAndView()
{
    auto* w = Open("TFrmXiaoSouMinXiBaoBiao");
    QVERIFY(w);
    Child<QPushButton>(w, "btn5")->click();
    // a title click sorts by that column and reads again; a second click turns it round
    w->DbGrdEh1TitleBtnClick(QStringLiteral("JE"));
    QCOMPARE(Rows(w, {"JE"}), QStringList({"-20.00", "1.00", "20.00", "30.00"}));
    w->DbGrdEh1TitleBtnClick(QStringLiteral("JE"));
    QCOMPARE(Rows(w, {"JE"}), QStringList({"30.00", "20.00", "1.00", "-20.00"}));
    QCOMPARE(Grid(w)->FooterText("JE"), QStringLiteral("31.00"));

    // "查看单据" opens the row's kind in view mode; the voucher window's own way of opening stays
    XieIniBool(QStringLiteral("IsShowModal"), QStringLiteral("XsThdXxSname"), false, ZtInfo.IniFile);
    QStringList opened;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto* v = dynamic_cast<TFrmDanJuXinXiBase*>(&f);
        QVERIFY(v);
        opened << QString::fromLatin1(v->Kind.FormClass) + u'/' + v->fLSH + u'/' + QString::number(v->DanJuXianShiFangShi);
        f.Close();
    };
    Grid(w)->SetCurrentRow(3);   // T1
    Child<QPushButton>(w, "btn9")->click();
    Grid(w)->SetCurrentRow(0);   // S2
    Child<QPushButton>(w, "btn9")->click();
    QCOMPARE(opened, QStringList({"TFrmXiaoSouTuiHuoDanXinXi/" + fS.T1 + "/1", "TFrmXiaoSouDanXinXi/" + fS.S2 + "/1"}));
    QCOMPARE(DuIniBool(QStringLiteral("IsShowModal"), QStringLiteral("XsThdXxSname"), ZtInfo.IniFile, true), false);
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
}

void TstTonJiBaoBiao::columnAndSortDialogs()
{
    auto* w = Open("TFrmXiaoSouMinXiBaoBiao");
    QVERIFY(w);
    Child<QPushButton>(w, "btn5")->click();
    // a multi-column sort from the dialog reads again
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto* d = dynamic_cast<TFrmPaiXuSeZhi*>(&f);
        QVERIFY(d);
        d->rbDuoLie->click();
        d->lstLie->setCurrentItem(d->lstLie->findItems(QStringLiteral("金额"), Qt::MatchExactly).value(0));
        d->btnAdd->click();
        d->btnSave->click();
    };
    Child<QPushButton>(w, "btn1")->click();
    QCOMPARE(w->Zbzd.OrderByText().toLower(), QStringLiteral("djbh desc,je desc"));
    QCOMPARE(Rows(w, {"DJBH", "JE"}), QStringList({"T1|-20.00", "S3|1.00", "S2|30.00", "S2|20.00"}));
    QCOMPARE(Child<QPushButton>(w, "btn1")->text(), QStringLiteral("多列排序"));

    // hiding the number column moves "合计" to the next shown column; the choice outlives the window
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        auto* d = dynamic_cast<TFrmColInfoSet*>(&f);
        QVERIFY(d);
        int row = 1;
        while (row < d->StrGrd1->RowCount() && d->StrGrd1->Cells(1, row) != QStringLiteral("单据编号")) ++row;
        QVERIFY(row < d->StrGrd1->RowCount());
        d->StrGrd1->FocusCell(1, row);
        d->btnFs->click();
        d->btnSave->click();
    };
    Child<QPushButton>(w, "btn2")->click();
    QCOMPARE(Grid(w)->FooterText("DJBH"), QString());
    QCOMPARE(Grid(w)->FooterText("YWRQ"), QStringLiteral("合计"));
    QCOMPARE(Grid(w)->FooterText("JE"), QStringLiteral("31.00"));
    Grid(w)->View()->horizontalHeader()->resizeSection(Result(w).FieldIndex("SPMC"), 173);
    fArea->closeAllSubWindows();
    TFrmBase::ModalHook = nullptr;
    w = Open("TFrmXiaoSouMinXiBaoBiao");
    QVERIFY(w);
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(w->Zbzd.OrderByText().toLower(), QStringLiteral("djbh desc,je desc"));
    QVERIFY(Grid(w)->View()->isColumnHidden(Result(w).FieldIndex("DJBH")));
    QCOMPARE(Grid(w)->View()->columnWidth(Result(w).FieldIndex("SPMC")), 173);
    QCOMPARE(Grid(w)->FooterText("YWRQ"), QStringLiteral("合计"));
}

void TstTonJiBaoBiao::otherVoucherReports()
{
    // purchases of January, by the handler's name
    auto* cg = Open("TFrmCaiGouMinXiBaoBiao");
    QVERIFY(cg);
    cg->findChild<QDateEdit*>("DtpQ")->setDate(QDate(2012, 1, 1));
    cg->findChild<QDateEdit*>("DtpZ")->setDate(QDate(2012, 1, 31));
    cg->findChild<QCheckBox*>("ChkJinSouRen")->setChecked(true);
    cg->findChild<QComboBox*>("CbbYuanGonXinMinGx")->setCurrentText(QStringLiteral("包含"));
    cg->findChild<QLineEdit*>("EdtYuanGonXinMin")->setText(QStringLiteral("默认"));
    Child<QPushButton>(cg, "btn5")->click();
    QCOMPARE(Rows(cg, {"DJBH", "SPMC", "SL", "JE", "WLDW"}), QStringList{"G1|芬达|10.00|10.00|老王店"});
    cg->findChild<QComboBox*>("CbbYuanGonXinMinGx")->setCurrentText(QStringLiteral("不包含"));
    Child<QPushButton>(cg, "btn5")->click();
    QCOMPARE(Result(cg).RecordCount(), 0);

    // the receipt report: one voucher, its window behind every row
    auto* sk = Open("TFrmSouKuanDanJuBaoBiao");
    QVERIFY(sk);
    Child<QPushButton>(sk, "btn5")->click();
    QCOMPARE(Rows(sk, {"DJBH", "SSJE", "DZJE", "JMJE"}), QStringList{"R1|10.00|10.00|0.00"});
    QCOMPARE(Grid(sk)->FooterText("DZJE"), QStringLiteral("10.00"));
    QStringList opened;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        if (auto* v = dynamic_cast<TFrmDanJuXinXiBase*>(&f)) opened << QString::fromLatin1(v->Kind.FormClass) + u'/' + v->fLSH;
        f.Close();
    };
    Child<QPushButton>(sk, "btn9")->click();
    QCOMPARE(opened, QStringList{"TFrmSouKuanDanXinXi/" + fS.R1});
    // no payments at all
    auto* fk = Open("TFrmFuKuanDanJuBaoBiao");
    QVERIFY(fk);
    Child<QPushButton>(fk, "btn5")->click();
    QCOMPARE(Result(fk).RecordCount(), 0);
    QCOMPARE(Grid(fk)->FooterText("SFJE"), QStringLiteral("0.00"));
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
}

void TstTonJiBaoBiao::receivablePayableReport()
{
    auto* w = Open<TFrmYinSouYinFuTonJiBaoBiao>("TFrmYinSouYinFuTonJiBaoBiao");
    QVERIFY(w);
    QCOMPARE(Child<QDateEdit>(w, "DtpZr")->date(), QDate(2012, 3, 15));
    Child<QPushButton>(w, "btn5")->click();
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
    // every partner, name descending in pinyin order (Latin after Chinese); the balances are the stored ones
    QCOMPARE(Rows(w, {"WLDW", "YSYE", "YFYE"}),
             QStringList({"O'Neil商行|100.00|0.00", "小李店|0.00|0.00", "老王店|3.00|10.00"}));
    for (const QVariantList& r : fZt->Rows("select dwmc, ysye, yfye from wldwzl")) {
        QVERIFY(Result(w).Locate(QStringLiteral("WLDW"), {r.at(0)}));
        QCOMPARE(Result(w).FieldByName(QStringLiteral("YSYE")).AsFixed(), r.at(1).value<TFixed>());
        QCOMPARE(Result(w).FieldByName(QStringLiteral("YFYE")).AsFixed(), r.at(2).value<TFixed>());
    }
    QCOMPARE(Grid(w)->FooterText("YSYE"), QStringLiteral("103.00"));
    QCOMPARE(Grid(w)->FooterText("YFYE"), QStringLiteral("10.00"));
    QCOMPARE(Grid(w)->FooterText("WLDW"), QStringLiteral("合计"));
    QCOMPARE(Child<TClientDataSet>(w, "CdsTonJiTiaoJian")->FieldCount(), 1);

    Child<QCheckBox>(w, "ChkYinSou")->setChecked(true);
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Rows(w, {"WLDW"}), QStringList({"O'Neil商行", "老王店"}));
    // a cut-off date before the day after the period leaves S4 out, and the day before the period S2 … T1
    Child<QDateEdit>(w, "DtpZr")->setDate(QDate(2012, 2, 29));
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Rows(w, {"WLDW", "YSYE"}), QStringList({"O'Neil商行|100.00", "老王店|1.00"}));
    Child<QDateEdit>(w, "DtpZr")->setDate(QDate(2012, 1, 31));
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Rows(w, {"WLDW", "YSYE", "YFYE"}), QStringList({"O'Neil商行|70.00|0.00", "老王店|0.00|10.00"}));
}

void TstTonJiBaoBiao::receivableStatement()
{
    auto* w = Open<TFrmYinSouYinFuJieSuanDuiZangBase>("TFrmYinSouJieSuanDuiZang");
    QVERIFY(w);
    SetPartner(w, QStringLiteral("O'Neil商行"));
    Child<QPushButton>(w, "btn5")->click();
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
    const QStringList fields{"DJLX2", "DJBH", "DJJE", "YJJE", "YJYE", "YJQ"};
    QCOMPARE(Rows(w, fields), QStringList({"期前余额||70.00|0.00|70.00|0", "销售出库单|S2|50.00|0.00|50.00|0",
                                           "销售退货入库单|T1|-20.00|0.00|-20.00|0", "收入单|I1|10.00|10.00|0.00|1"}));
    QCOMPARE(Grid(w)->FooterText("DJJE"), QStringLiteral("110.00"));
    QCOMPARE(Grid(w)->FooterText("YJJE"), QStringLiteral("10.00"));
    QCOMPARE(Grid(w)->FooterText("YJYE"), QStringLiteral("100.00"));
    QCOMPARE(Grid(w)->FooterText("DJBH"), QStringLiteral("合计"));
    QCOMPARE(fZt->Scalar("select ysye from wldwzl where id = 'C1'").value<TFixed>(), Fx("100"));
    QCOMPARE(Result(w).FieldByName(QStringLiteral("YWRQ")).AsDate(), QDate(2012, 2, 1));

    // "查看单据": the income voucher opens its window, the opening row nothing
    QStringList opened;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        if (auto* v = dynamic_cast<TFrmDanJuXinXiBase*>(&f)) opened << QString::fromLatin1(v->Kind.FormClass) + u'/' + v->fLSH;
        f.Close();
    };
    Grid(w)->SetCurrentRow(3);
    Child<QPushButton>(w, "btn9")->click();
    Grid(w)->SetCurrentRow(0);
    Child<QPushButton>(w, "btn9")->click();
    QCOMPARE(opened, QStringList{"TFrmSouRuDanXinXi/" + fS.I1});

    if (qEnvironmentVariableIsSet("ORAVEL_SCREENSHOTS")) {
        fArea->resize(1280, 760);
        QVERIFY(SaveScreenshot(*fArea, "receivable-statement.png"));
    }

    // settled vouchers of the period go; the opening balance stays
    Child<QCheckBox>(w, "ChkYiJieQing")->setChecked(true);
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Rows(w, {"DJBH", "YJYE"}), QStringList({"|70.00", "S2|50.00", "T1|-20.00"}));
    QCOMPARE(Grid(w)->FooterText("YJYE"), QStringLiteral("100.00"));
}

void TstTonJiBaoBiao::receivableStatementBoundaries()
{
    auto* w = Open<TFrmYinSouYinFuJieSuanDuiZangBase>("TFrmYinSouJieSuanDuiZang");
    QVERIFY(w);
    SetPartner(w, QStringLiteral("O'Neil商行"));
    auto* q = w->findChild<QDateEdit*>("DtpQ");
    auto* z = w->findChild<QDateEdit*>("DtpZ");
    // S0 on the day before the start is in the opening balance, S2 on the start a row of its own
    q->setDate(QDate(2012, 2, 1));
    z->setDate(QDate(2012, 2, 1));
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Rows(w, {"DJBH", "YJYE"}), QStringList({"|70.00", "S2|50.00"}));
    q->setDate(QDate(2012, 2, 2));
    z->setDate(QDate(2012, 2, 28));
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Rows(w, {"DJBH", "YJYE"}), QStringList({"|120.00", "I1|0.00"}));
    // S5 (5, not audited, 10 Feb) before the period is not in the opening balance
    q->setDate(QDate(2012, 2, 11));
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Rows(w, {"DJBH", "YJYE"}), QStringList({"|120.00", "I1|0.00"}));
    q->setDate(QDate(2012, 1, 31));
    z->setDate(QDate(2012, 1, 31));
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Rows(w, {"DJBH", "YJYE"}), QStringList({"|0.00", "S0|70.00"}));
    // a partner with nothing at all: one row, zero, settled
    SetPartner(w, QStringLiteral("小李店"));
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Rows(w, {"DJLX2", "DJJE", "YJYE", "YJQ"}), QStringList{"期前余额|0.00|0.00|1"});
    QCOMPARE(Grid(w)->FooterText("YJYE"), QStringLiteral("0.00"));
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
}

void TstTonJiBaoBiao::stockRecord()
{
    auto* w = Open<TFrmSangPinCuRuKuTonJi>("TFrmSangPinCuRuKuTonJi");
    QVERIFY(w);
    w->findChild<QCheckBox*>("ChkSangPinZiLiao")->setChecked(true);
    w->findChild<QCheckBox*>("ChkPinMin")->setChecked(true);
    w->findChild<QLineEdit*>("EdtSangPinMin")->setText(QStringLiteral("芬达"));
    Child<QPushButton>(w, "btn5")->click();
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
    QCOMPARE(Rows(w, {"DJLX2", "DJBH", "YWRQ", "BDS"}),
             QStringList({"期前余数||2012-02-01|10.00", "商品出库单|K1|2012-02-05|-3.00", "商品出库单|K2|2012-02-25|-1.00"}));
    QCOMPARE(Grid(w)->FooterText("BDS"), QStringLiteral("6.00"));
    QCOMPARE(fZt->Scalar("select kcs from spzl where id = 'P3'").value<TFixed>(), Fx("6"));
    // the opening row opens nothing
    bool opened = false;
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        opened = true;
        f.Close();
    };
    Grid(w)->SetCurrentRow(0);
    Child<QPushButton>(w, "btn9")->click();
    QVERIFY(!opened);

    // a period without movements: the quantity before it alone
    w->findChild<QDateEdit*>("DtpQ")->setDate(QDate(2012, 3, 2));
    w->findChild<QDateEdit*>("DtpZ")->setDate(QDate(2012, 3, 10));
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Rows(w, {"DJLX2", "BDS"}), QStringList{"期前余数|6.00"});
    // a period starting on a movement's day: that day is a row of its own, not in the quantity before
    w->findChild<QDateEdit*>("DtpQ")->setDate(QDate(2012, 2, 5));
    w->findChild<QDateEdit*>("DtpZ")->setDate(QDate(2012, 2, 5));
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Rows(w, {"DJLX2", "DJBH", "BDS"}), QStringList({"期前余数||10.00", "商品出库单|K1|-3.00"}));
    w->findChild<QDateEdit*>("DtpQ")->setDate(QDate(2012, 3, 2));
    w->findChild<QDateEdit*>("DtpZ")->setDate(QDate(2012, 3, 10));
    // without product conditions every product counts: 可乐 and 雪碧 moved by the sales
    w->findChild<QCheckBox*>("ChkSangPinZiLiao")->setChecked(false);
    Child<QPushButton>(w, "btn5")->click();
    const TFixed all = fZt->Scalar("select sum(bds) from spcrkjl where ywrq < '2012-03-02'").value<TFixed>();
    QCOMPARE(Result(w).FieldByName(QStringLiteral("BDS")).AsFixed(), all);
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
}

void TstTonJiBaoBiao::stockRecordFixedSort()
{
    // a sort saved in the column file does not count
    TCols_vo saved;
    SangPinCuRuKuTonJiZbzdSet(saved);
    saved.SortType = SingleFieldSort;
    saved.SortField = QStringLiteral("BDS");
    saved.SortValue = QStringLiteral("desc");
    saved.SaveToFile(ZtInfo.Path + QStringLiteral("SpCrkTjSName_db1.db"));
    auto* w = Open<TFrmSangPinCuRuKuTonJi>("TFrmSangPinCuRuKuTonJi");
    QVERIFY(w);
    QCOMPARE(w->Zbzd.OrderByText(), QStringLiteral("YWRQ asc,DJLX ASC,DJBH ASC"));
    QVERIFY(Child<QPushButton>(w, "btn1")->isHidden());
    Child<QPushButton>(w, "btn5")->click();
    w->DbGrdEh1TitleBtnClick(QStringLiteral("BDS"));
    QCOMPARE(w->Zbzd.OrderByText(), QStringLiteral("YWRQ asc,DJLX ASC,DJBH ASC"));
    // date first, then kind
    const QStringList kinds = Rows(w, {"YWRQ", "DJLX"});
    QStringList sorted = kinds.mid(1);
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        const QStringList x = a.split(u'|'), y = b.split(u'|');
        return x[0] != y[0] ? x[0] < y[0] : x[1].toInt() < y[1].toInt();
    });
    QCOMPARE(kinds.mid(1), sorted);
    QCOMPARE(kinds.first(), QStringLiteral("2012-02-01|0"));
}

void TstTonJiBaoBiao::stockValue_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QDate>("jzrq");   // invalid: now
    QTest::addColumn<bool>("hideZero");
    QTest::addColumn<bool>("yinPin");   // 饮品 with its sub-categories chosen, else everything
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    const QString sp = QStringLiteral("TFrmKuCunJinEAnSangPin"), fl = QStringLiteral("TFrmKuCunJinEAnFenLei");
    // product: name, stock, cost price, value; category: path, stock, value
    QTest::newRow("now") << sp << QDate() << false << true
                         << QStringList{"橙汁|14.00|4.33|60.67", "矿泉水|20.00|5.69|113.75",
                                        "柠檬水|0.00|2.00|0.00"}
                         << "174.42";
    QTest::newRow("now, zero stock hidden")
        << sp << QDate() << true << true << QStringList{"橙汁|14.00|4.33|60.67", "矿泉水|20.00|5.69|113.75"}
        << "174.42";
    QTest::newRow("end of last month")
        << sp << QDate(2012, 2, 29) << true << true
        << QStringList{"橙汁|14.00|4.33|60.67", "矿泉水|15.00|5.25|78.75"} << "139.42";
    QTest::newRow("the last day's rows count")
        << sp << QDate(2011, 12, 20) << true << true
        << QStringList{"橙汁|14.00|4.33|60.67", "矿泉水|15.00|5.25|78.75"} << "139.42";
    QTest::newRow("before the last purchase")
        << sp << QDate(2011, 12, 9) << false << true
        << QStringList{"橙汁|12.00|4.33|52.00", "矿泉水|6.00|4.00|24.00", "柠檬水|0.00|2.00|0.00"} << "76.00";
    QTest::newRow("before any row: the opening stock")
        << sp << QDate(2011, 11, 4) << false << true
        << QStringList{"橙汁|5.00|3.00|15.00", "矿泉水|0.00|1.00|0.00", "柠檬水|0.00|2.00|0.00"} << "15.00";
    QTest::newRow("before any row, zero stock hidden")
        << sp << QDate(2011, 11, 4) << true << true << QStringList{"橙汁|5.00|3.00|15.00"} << "15.00";
    // the top categories over all below them; the others (可乐 98 at -4.00, 雪碧 96 at -8.00, 芬达 6 at 6.00) together
    QTest::newRow("top categories now")
        << fl << QDate() << false << false << QStringList{"饮品|34.00|174.42", "（未分类）|200.00|-6.00"}
        << "168.42";
    QTest::newRow("top categories before the last purchase")
        << fl << QDate(2011, 12, 9) << false << false
        << QStringList{"饮品|18.00|76.00", "（未分类）|0.00|0.00"} << "76.00";
    // below a category chosen: its own products, then each category right below it
    QTest::newRow("categories of 饮品 now")
        << fl << QDate() << false << true << QStringList{"饮品|20.00|113.75", "饮品 / 果汁|14.00|60.67"}
        << "174.42";
    QTest::newRow("categories of 饮品 before any row, zero stock hidden")
        << fl << QDate(2011, 11, 4) << true << true << QStringList{"饮品 / 果汁|5.00|15.00"} << "15.00";
}

void TstTonJiBaoBiao::stockValue()
{
    QFETCH(QString, cls);
    QFETCH(QDate, jzrq);
    QFETCH(bool, hideZero);
    QFETCH(bool, yinPin);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    auto* w = Open<TFrmKuCunJinE>(cls.toLatin1().constData());
    QVERIFY(w);
    QCOMPARE(Child<QDateEdit>(w, "DtpJzrq")->date(), QDate(2012, 3, 15));
    if (jzrq.isValid()) {
        Child<QRadioButton>(w, "RBtnJzrq")->setChecked(true);
        Child<QDateEdit>(w, "DtpJzrq")->setDate(jzrq);
    }
    Child<QCheckBox>(w, "ChkYinCangLin")->setChecked(hideZero);
    // 饮品 with its sub-categories, as the category chooser leaves it
    Child<QCheckBox>(w, "ChkSangPinZiLiao")->setChecked(yinPin);
    Child<QRadioButton>(w, "RBtnSangPinFenLei")->click();
    Child<QLineEdit>(w, "EdtSangPinFenLei")->setText(QStringLiteral("饮品"));
    Child<QLineEdit>(w, "EdtSangPinLbbh")->setText(QStringLiteral("G1"));
    Child<QLineEdit>(w, "EdtSangPinFenLeiQuan")->setText(QStringLiteral("'G1','G2'"));
    Child<QPushButton>(w, "btn5")->click();
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
    const bool byProduct = cls.endsWith(QLatin1String("SangPin"));
    QCOMPARE(
        Rows(w, byProduct ? QStringList{"SPMC", "KCS", "CBJ", "KCJE"} : QStringList{"FLMC", "KCS", "KCJE"}),
        rows);
    // the total above the result and in the footer
    QCOMPARE(Child<QLabel>(w, "LblZongJinE")->text(), QStringLiteral("库存总金额：") + total);
    QCOMPARE(Grid(w)->FooterText("KCJE"), total);
    QCOMPARE(Child<TClientDataSet>(w, "CdsTonJiTiaoJian")->FieldByName(QStringLiteral("Jzrq")).AsDate(),
             jzrq.isValid() ? jzrq : QDate(2012, 3, 15));
    if (jzrq.isValid() || hideZero) return;
    if (qEnvironmentVariableIsSet("ORAVEL_SCREENSHOTS") && byProduct) {
        fArea->resize(1280, 760);
        QVERIFY(SaveScreenshot(*fArea, "stock-value-today.png"));
        Child<QRadioButton>(w, "RBtnJzrq")->setChecked(true);
        Child<QDateEdit>(w, "DtpJzrq")->setDate(QDate(2012, 2, 29));
        Child<QPushButton>(w, "btn5")->click();
        QVERIFY(SaveScreenshot(*fArea, "stock-value-end-of-last-month.png"));
        Child<QRadioButton>(w, "RBtnDangQian")->setChecked(true);
    }

    // now and without conditions the total is the products' stored value
    Child<QCheckBox>(w, "ChkSangPinZiLiao")->setChecked(false);
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(w->ZongJinE(), fZt->Scalar("select sum(kcje) from spzl").value<TFixed>());
    // at the end of last month: 芬达 at its last row up to then
    Child<QRadioButton>(w, "RBtnJzrq")->setChecked(true);
    Child<QDateEdit>(w, "DtpJzrq")->setDate(QDate(2012, 2, 29));
    Child<QPushButton>(w, "btn5")->click();
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
    if (!byProduct) {
        // the models holding "1" (compared with like '%1%', the operator's text as typed): 橙汁, 柠檬水, 雪碧
        Child<QRadioButton>(w, "RBtnJzrq")->setChecked(false);
        Child<QRadioButton>(w, "RBtnDangQian")->setChecked(true);
        Child<QCheckBox>(w, "ChkSangPinZiLiao")->setChecked(true);
        Child<QRadioButton>(w, "RBtnSangPinMin")->click();
        Child<QCheckBox>(w, "ChkXinHao")->setChecked(true);
        Child<QComboBox>(w, "CbbSangPinXinHaoGx")->setCurrentText(QStringLiteral("包含"));
        Child<QLineEdit>(w, "EdtSangPinXinHao")->setText(QStringLiteral("1"));
        Child<QPushButton>(w, "btn5")->click();
        QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
        QCOMPARE(Rows(w, {"FLMC", "KCS", "KCJE"}),
                 (QStringList{"饮品|14.00|60.67", "（未分类）|96.00|-8.00"}));
        return;
    }
    QVERIFY(Result(w).Locate(QStringLiteral("SPMC"), {QStringLiteral("芬达")}));
    QCOMPARE(Result(w).FieldByName(QStringLiteral("KCS")).AsFixed(), Fx("6"));
    QCOMPARE(Result(w).FieldByName(QStringLiteral("KCJE")).AsFixed(), Fx("6"));
}

// Below, within, at and above the limits, with and without either limit, by category.
void TstTonJiBaoBiao::stockAlert()
{
    TAlertProducts products(*fZt);
    QVERIFY(products.Ok);
    auto* w = Open<TFrmKuCunYuJing>("TFrmKuCunYuJing");
    QVERIFY(w);
    Child<QPushButton>(w, "btn5")->click();
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));
    const auto listed = [](const QStringList& lbbhs) {
        QStringList rows;
        for (const TAlertCase& c : kAlertCases)
            if (*c.zt && (lbbhs.isEmpty() || lbbhs.contains(QLatin1String(c.lbbh))))
                rows << QString::fromUtf8(c.name) + u'|' + QString::fromUtf8(c.zt) + u'|' + QLatin1String(c.jycgl);
        return Sorted(rows);
    };
    const QStringList fields{"SPMC", "ZT", "JYCGL"};
    QCOMPARE(Sorted(Rows(w, fields)), listed({}));   // the fixture's products have no limits
    QCOMPARE(Grid(w)->FooterText("JYCGL"), QStringLiteral("24.75"));
    QCOMPARE(Text(w, 0, "KCXX"), QStringLiteral("5.00"));
    QCOMPARE(Text(w, 1, "KCSX"), QString());   // no upper limit
    if (qEnvironmentVariableIsSet("ORAVEL_SCREENSHOTS")) {
        fArea->resize(1280, 760);
        QVERIFY(SaveScreenshot(*fArea, "stock-alert.png"));
    }

    // a category with its sub-categories, then alone
    SetCategory(w, QStringLiteral("冷饮"), QStringLiteral("Y1"), QStringLiteral("'Y1','Y2'"), true);
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Sorted(Rows(w, fields)), listed({"Y1", "Y2"}));
    QCOMPARE(w->TiaoJianText(), QStringLiteral("商品分类：冷饮（含子分类）"));
    w->findChild<QCheckBox*>("ChkSangPinHanZiLei")->setChecked(false);
    Child<QPushButton>(w, "btn5")->click();
    QCOMPARE(Sorted(Rows(w, fields)), listed({"Y1"}));
    QVERIFY2(fRec->Shown.isEmpty(), qPrintable(fRec->LastText()));

    // saved as a spreadsheet with its title and conditions
    QTemporaryDir dir;
    fRec->FileAnswers << dir.filePath("预警.xls");
    Child<QPushButton>(w, "btn4")->click();
    QVERIFY(QFile::exists(dir.filePath("预警.xls")));
}

QStringList TstTonJiBaoBiao::PurchaseLines(TFrmKuCunYuJing* w, const char* picture)
{
    QStringList lines{QStringLiteral("<none>")};
    TFrmBase::ModalHook = [&](TFrmBase& f) {
        if (!WaitLoaded(f)) return;
        lines.clear();
        QVERIFY(f.windowTitle().startsWith(QStringLiteral("采购入库单")));
        auto* g = Child<TMyStringGrid2>(&f, "StrGrd1");
        const auto col = [g](const QString& caption) {
            for (int c = 1; c < g->ColCount(); ++c)
                if (g->Cells(c, 0) == caption) return c;
            return -1;
        };
        for (int r = 1; r < g->RowCount(); ++r)
            if (!g->Cells(col("商品名称"), r).isEmpty())
                lines << QStringList{g->Cells(col("商品名称"), r), g->Cells(col("数量"), r), g->Cells(col("单价"), r),
                                     g->Cells(col("金额"), r)}
                             .join(u'|');
        if (picture) {
            f.resize(1008, 614);
            QVERIFY(SaveScreenshot(f, picture));
        }
    };
    Child<QPushButton>(w, "btnCgRk")->click();
    TFrmBase::ModalHook = nullptr;
    return lines;
}

// "生成采购入库单": a new purchase voucher with the rows below their lower limit, or the picked rows,
// at their suggested quantities and the automatic price.
void TstTonJiBaoBiao::stockAlertPurchaseVoucher()
{
    TAlertProducts products(*fZt);
    QVERIFY(products.Ok);
    auto* w = Open<TFrmKuCunYuJing>("TFrmKuCunYuJing");
    QVERIFY(w);
    Child<QPushButton>(w, "btnCgRk")->click();
    QCOMPARE(fRec->Texts(), QStringList{"当前没有可供操作的记录！"});
    fRec->Clear();
    Child<QPushButton>(w, "btn5")->click();
    // nothing picked: every row below its lower limit, in the window's order, at 进价
    QCOMPARE(PurchaseLines(w, "stock-alert-purchase.png"), QStringList({"A低于下限|18.00|4.50|81.00", "B低于下限无上限|3.00|0.00|0.00",
                                            "I负库存|2.00|1.20|2.40", "J小数|1.75|10.00|17.50"}));
    // picked rows: those with something to buy
    const auto pick = [&](const QStringList& names) {
        QItemSelectionModel* sel = Grid(w)->View()->selectionModel();
        sel->clearSelection();
        for (int r = 0; r < Result(w).RecordCount(); ++r)
            if (names.contains(Text(w, r, "SPMC")))
                sel->select(Grid(w)->View()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    pick({QStringLiteral("F高于上限"), QStringLiteral("J小数")});
    QCOMPARE(PurchaseLines(w), QStringList{"J小数|1.75|10.00|17.50"});
    pick({QStringLiteral("F高于上限")});
    QCOMPARE(PurchaseLines(w), QStringList{"<none>"});
    QCOMPARE(fRec->Texts(), QStringList{"没有需要采购的商品！"});
    fRec->Clear();

    // the automatic price the grid applies: 芬达 was bought at 1.00 (G1), its 进价 is now 1.50
    QVERIFY(fZt->Exec("update spzl set kcxx = 8, jj = 1.5 where id = 'P3'"));
    const QString sName = QString::fromLatin1(DanJuKind(TDanJu::CaiGouRuKuDan).SName);
    Child<QPushButton>(w, "btn5")->click();
    pick({QStringLiteral("芬达")});
    QCOMPARE(PurchaseLines(w), QStringList{"芬达|2.00|1.50|3.00"});   // the preset price
    XieIniInt(QStringLiteral("CbbZiDonDanJia"), sName, 2, ZtInfo.IniFile);   // the last price
    QCOMPARE(PurchaseLines(w), QStringList{"芬达|2.00|1.00|2.00"});
    XieIniInt(QStringLiteral("CbbZiDonDanJia"), sName, 1, ZtInfo.IniFile);
    QVERIFY(fZt->Exec("update spzl set kcxx = null, jj = 1 where id = 'P3'"));

    // without the right to add purchase vouchers
    CurUser.QuanXian[kQxCaiGouRuKuDanTj - 1] = u'0';
    QCOMPARE(PurchaseLines(w), QStringList{"<none>"});
    CurUser.QuanXian[kQxCaiGouRuKuDanTj - 1] = u'1';
    QCOMPARE(fRec->Texts(), QStringList{"当前用户没有“采购入库单添加”权限！"});
}

QTEST_MAIN(TstTonJiBaoBiao)
#include "tst_tonjibaobiao.moc"
