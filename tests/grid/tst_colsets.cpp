// Default column sets: names, column counts, attributes, and that their fields exist in the
// views and tables they are used on.
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "data/FbConnection.h"
#include "data/KuCunYuJing.h"
#include "data/ZangTaoLieBiao.h"
#include "report/DefaultColSets.h"

#include <QGuiApplication>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Distinct decimals, so a column with the wrong kind of decimals shows.
constexpr int kP = 4;   // unit price
constexpr int kQ = 3;   // quantity
constexpr int kA = 1;   // amount

// Applies a set by name and ignores the bool result, so an unknown name gives back an empty,
// default list.
TCols_vo Applied(const QString& name)
{
    TCols_vo cols;
    ApplyColSet(name, cols);
    return cols;
}

// Lists DbZdm in list order. It is used to compare two lists' columns and to build the select list
// in fieldsExist.
QStringList Fields(const TCols_vo& cols)
{
    QStringList f;
    for (const TColInfo_vo& c : cols.ColInfos) f << c.DbZdm;
    return f;
}

using TSetFunction = void (*)(TCols_vo&);

} // namespace

class TstColSets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // One account set serves every test. It is made in initTestCase and released once the whole
    // class has run.
    void cleanupTestCase() { fZt.reset(); }
    void init();
    void everySet_data();
    void everySet();
    void namesAndProcedures();
    void fieldsExist_data();
    void fieldsExist();
    void columnAttributes_data();
    void columnAttributes();
    void whatAClerkLooksForFirst_data();
    void whatAClerkLooksForFirst();
    void widthsFitTheirContent_data();
    void widthsFitTheirContent();
    void applyingReplacesEverything();
    void setWithoutSortKeepsSortState();
    void decimalsAreReadWhenApplied();

private:
    std::unique_ptr<TTestAccountSet> fZt;
};

void TstColSets::initTestCase()
{
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
}

void TstColSets::init()
{
    // Runs before every test. decimalsAreReadWhenApplied changes JinEXiaoSu to 3, and every other
    // test expects kA.
    XtszInfo.DanJiaXiaoSu = kP;
    XtszInfo.SuLiangXiaoSu = kQ;
    XtszInfo.JinEXiaoSu = kA;
}

void TstColSets::everySet_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("sortField");   // empty: no sort defaults
    QTest::addColumn<QString>("sortValue");
    // Leaving field empty marks a set with no sort defaults. everySet then checks that the sort
    // stays empty on a fresh list.
    auto add = [](const char* name, int n, const char* field = "", const char* value = "") {
        QTest::newRow(name) << n << QString::fromLatin1(field) << QString::fromLatin1(value);
    };
    // count is the exact number of columns. The sort pair is what the set must put in SortFields
    // and SortValues, and also in SortField and SortValue.
    add("ZangTaoLbzdSet", 5, "ZTM", "DESC");
    add("SangPinLbzdSet", 16, "SPMC", "DESC");
    add("WangLaiDanWeiLbzdSet", 15, "DWMC", "DESC");
    add("YuanGonLbzdSet", 14, "YGXM", "DESC");
    add("XiaoSouDanZbzdSet", 31, "DJBH", "DESC");
    add("XiaoSouDanCbzdSet", 12, "XH", "ASC");
    add("XiaoSouTuiHuoDanZbzdSet", 30, "DJBH", "DESC");
    add("XiaoSouTuiHuoDanCbzdSet", 12, "XH", "ASC");
    add("CaiGouRuKuDanZbzdSet", 30, "DJBH", "DESC");
    add("CaiGouRuKuDanCbzdSet", 11, "XH", "ASC");
    add("CaiGouTuiHuoDanZbzdSet", 30, "DJBH", "DESC");
    add("CaiGouTuiHuoDanCbzdSet", 11, "XH", "ASC");
    add("SouKuanDanZbzdSet", 19, "DJBH", "DESC");
    add("SouKuanDanCbzdSet", 11);
    add("FuKuanDanZbzdSet", 19, "DJBH", "DESC");
    add("FuKuanDanCbzdSet", 11);
    add("SangPinCuKuDanZbzdSet", 16, "DJBH", "DESC");
    add("SangPinCuKuDanCbzdSet", 9, "XH", "ASC");
    add("SangPinRuKuDanZbzdSet", 15, "DJBH", "DESC");
    add("SangPinRuKuDanCbzdSet", 9, "XH", "ASC");
    add("CangKuPanDianDanZbzdSet", 15, "DJBH", "DESC");
    add("CangKuPanDianDanCbzdSet", 10, "XH", "ASC");
    add("SangPinCaiZhuangDanZbzdSet", 14, "DJBH", "DESC");
    add("SangPinCaiZhuangDanCbzdSet", 11, "XH", "ASC");
    add("SouRuDanZbzdSet", 19, "DJBH", "DESC");
    add("ZhiChuDanZbzdSet", 19, "DJBH", "DESC");
    add("YinSouDanJuZbzdSet", 16, "DJBH", "DESC");
    add("YinFuDanJuZbzdSet", 16, "DJBH", "DESC");
    add("YinSouYinFuTonJiZbzdSet", 3, "WLDW", "DESC");
    add("YinSouJieSuanDuiZangZbzdSet", 15, "DJBH", "DESC");
    add("YinFuJieSuanDuiZangZbzdSet", 15, "DJBH", "DESC");
    add("XiaoSouMinXiZbzdSet", 17, "DJBH", "DESC");
    add("CaiGouMinXiZbzdSet", 17, "DJBH", "DESC");
    add("SouKuanDanJuBaoBiaoZbzdSet", 15, "DJBH", "DESC");
    add("FuKuanDanJuBaoBiaoZbzdSet", 15, "DJBH", "DESC");
    add("SangPinCuRuKuTonJiZbzdSet", 10, "SPMC", "DESC");
    add("SouKuanAnShiJianZbzdSet", 4);
    add("SouKuanAnDanWeiZbzdSet", 4);
    add("SouKuanAnJinSouRenZbzdSet", 4);
    add("FuKuanAnShiJianZbzdSet", 4);
    add("FuKuanAnDanWeiZbzdSet", 4);
    add("FuKuanAnJinSouRenZbzdSet", 4);
    add("SouRuAnShiJianZbzdSet", 3);   // with 毛利 for the operator allowed costs
    add("SouRuAnDanWeiZbzdSet", 2);
    add("SouRuAnJinSouRenZbzdSet", 2);
    add("ZhiChuAnShiJianZbzdSet", 2);
    add("ZhiChuAnDanWeiZbzdSet", 2);
    add("ZhiChuAnJinSouRenZbzdSet", 2);
    add("SangPinXiaoSouAnShiJianZbzdSet", 4);
    add("SangPinXiaoSouAnSangPinZbzdSet", 4);
    add("SangPinCaiGouAnShiJianZbzdSet", 4);
    add("SangPinCaiGouAnSangPinZbzdSet", 4);
    add("XiaoSouMaoLiAnShiJianZbzdSet", 6);
    add("XiaoSouMaoLiAnSangPinZbzdSet", 6);
    add("XiaoSouMaoLiAnDanWeiZbzdSet", 6);
    add("XiaoSouMaoLiAnJinSouRenZbzdSet", 6);
    add("KuCunJinEAnSangPinZbzdSet", 7, "SPMC", "ASC");
    add("KuCunJinEAnFenLeiZbzdSet", 4, "FLMC", "ASC");
    add("KuCunYuJingZbzdSet", 10, "SPMC", "ASC");
}

void TstColSets::everySet()
{
    QFETCH(int, count);
    QFETCH(QString, sortField);
    QFETCH(QString, sortValue);
    // The data tag is the set's name, so each row looks up its own procedure.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // Any warning matching "unknown code" raised while this test runs turns into a failure.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("unknown code")));

    const TLbzdSetProcedure proc = ColSetProcedure(name);
    QVERIFY(proc);
    TCols_vo cols;
    proc(cols);
    QCOMPARE(cols.ColCount(), count);
    if (sortField.isEmpty()) {
        QVERIFY(cols.SortField.isEmpty());
        QVERIFY(cols.SortFields.isEmpty());
    } else {
        QCOMPARE(cols.SortFields, QStringList{sortField});
        QCOMPARE(cols.SortValues, QStringList{sortValue});
        QCOMPARE(cols.SortField, sortField);
        QCOMPARE(cols.SortValue, sortValue);
        QCOMPARE(cols.SortType, SingleFieldSort);
        // A set's default sort field must be one of its own columns.
        QVERIFY(cols.IndexOfDbZdm(sortField) >= 0);
    }
    // columns are found by field name: no field twice
    QStringList seen;
    // Duplicates are checked ignoring case, because columns are found by a field lookup that
    // ignores case.
    for (const TColInfo_vo& c : cols.ColInfos) {
        QVERIFY2(!seen.contains(c.DbZdm, Qt::CaseInsensitive), qPrintable(c.DbZdm));
        seen << c.DbZdm;
    }
}

void TstColSets::namesAndProcedures()
{
    QStringList names = ColSetNames();
    // ColSetNames lists 60 names, and the QSet size shows they are all distinct.
    QCOMPARE(names.size(), 60);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 60);

    // every named procedure fills the set of its own name
    const QVector<QPair<QString, TSetFunction>> procs = {
#define ORAVEL_ENTRY(name) {QStringLiteral(#name), &name},
        ORAVEL_COL_SETS(ORAVEL_ENTRY)
#undef ORAVEL_ENTRY
    };
    // procs comes from ORAVEL_COL_SETS expanded with ORAVEL_ENTRY, one {name, &function} pair per
    // set. Calling each function must give the same fields as applying its name, and removeOne
    // crosses the name off.
    QCOMPARE(procs.size(), names.size());
    for (const auto& p : procs) {
        TCols_vo cols;
        p.second(cols);
        QVERIFY2(cols.ColCount() > 0, qPrintable(p.first));
        QCOMPARE(Fields(cols), Fields(Applied(p.first)));
        names.removeOne(p.first);
    }
    // Any name left here is listed by ColSetNames but has no entry in ORAVEL_COL_SETS.
    QVERIFY2(names.isEmpty(), qPrintable(names.join(u',')));

    // unknown names
    TCols_vo cols = Applied(QStringLiteral("SangPinLbzdSet"));
    // An unknown or empty name returns false and leaves the list untouched: still 16 columns
    // sorted by SPMC.
    QVERIFY(!ApplyColSet(QStringLiteral("NoSuchZbzdSet"), cols));
    QVERIFY(!ApplyColSet(QString(), cols));
    QCOMPARE(cols.ColCount(), 16);
    QCOMPARE(cols.SortField, QStringLiteral("SPMC"));
    // ColSetProcedure gives a null procedure for a name it does not know.
    QVERIFY(!ColSetProcedure(QStringLiteral("NoSuchZbzdSet")));
}

// Sets built from statistics queries (the ...AnShiJian, ...AnDanWei, ...AnJinSouRen and
// ...AnSangPin sets: RQ, DWM, JSR, SP, SSJE1, ZSL, PJJ ...) have no view and are not listed.
void TstColSets::fieldsExist_data()
{
    // source is whatever follows "from": a table, a view, or a parenthesised select aliased t.
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("mainDb");   // the account-set list lives in data/main.mdb
    auto add = [](const char* set, const QString& source, bool mainDb = false) {
        QTest::newRow(set) << source << mainDb;
    };
    // The account-set list's source is the display query, run against main.mdb and not the account
    // set.
    add("ZangTaoLbzdSet", QStringLiteral("(") + ZangTaoLieBiao::XianShiSql() + QStringLiteral(") t"), true);
    add("SangPinLbzdSet", "spzl");
    add("WangLaiDanWeiLbzdSet", "wldwzl");
    add("YuanGonLbzdSet", "ygzl");
    add("XiaoSouDanZbzdSet", "xsdzbst");
    add("XiaoSouDanCbzdSet", "xsdcbst");
    add("XiaoSouTuiHuoDanZbzdSet", "xsthdzbst");
    add("XiaoSouTuiHuoDanCbzdSet", "xsdcbst");
    add("CaiGouRuKuDanZbzdSet", "cgdzbst");
    add("CaiGouRuKuDanCbzdSet", "cgdcbst");
    add("CaiGouTuiHuoDanZbzdSet", "cgthdzbst");
    add("CaiGouTuiHuoDanCbzdSet", "cgdcbst");
    add("SouKuanDanZbzdSet", "skdzbst");
    add("SouKuanDanCbzdSet", "skdcbst");
    add("FuKuanDanZbzdSet", "fkdzbst");
    add("FuKuanDanCbzdSet", "fkdcbst");
    add("SangPinCuKuDanZbzdSet", "spckdzbst");
    add("SangPinCuKuDanCbzdSet", "spckdcbst");
    add("SangPinRuKuDanZbzdSet", "sprkdzbst");
    add("SangPinRuKuDanCbzdSet", "sprkdcbst");
    add("CangKuPanDianDanZbzdSet", "ckpddzbst");
    add("CangKuPanDianDanCbzdSet", "ckpddcbst");
    add("SangPinCaiZhuangDanZbzdSet", "spczdzbst");
    add("SangPinCaiZhuangDanCbzdSet", "spczdcbst");
    add("SouRuDanZbzdSet", "srdzbst");
    add("ZhiChuDanZbzdSet", "zcdzbst");
    add("YinSouDanJuZbzdSet", "YSDJZBST");
    add("YinFuDanJuZbzdSet", "YFDJZBST");
    // the receivable/payable report's own statement
    add("YinSouYinFuTonJiZbzdSet",
        "(select a.dwmc wldw, coalesce(b.yfye, 0) yfye, coalesce(c.ysye, 0) ysye from wldwzl a"
        " left join (select wldwid, sum(iif(djlx in(1,3), djje - yjje, -(djje -yjje))) yfye from cgdzb"
        " where ysh = 1 and ywrq <= '2026-1-31' group by wldwid) b on a.id = b.wldwid"
        " left join (select wldwid, sum(iif(djlx in(4, 6), djje - yjje, -(djje - yjje))) ysye from xsdzb"
        " where ysh = 1 and ywrq <= '2026-1-31' group by wldwid) c on a.id = c.wldwid) t");
    add("YinSouJieSuanDuiZangZbzdSet", "YSDJZBST");
    add("YinFuJieSuanDuiZangZbzdSet", "YFDJZBST");
    add("XiaoSouMinXiZbzdSet", "YSDJMXST");
    add("CaiGouMinXiZbzdSet", "YFDJMXST");
    add("SouKuanDanJuBaoBiaoZbzdSet", "SKDZBST");
    add("FuKuanDanJuBaoBiaoZbzdSet", "FKDZBST");
    add("SangPinCuRuKuTonJiZbzdSet", "SPCRKJLST");
    add("KuCunYuJingZbzdSet", KuCunYuJingTable());
}

void TstColSets::fieldsExist()
{
    QFETCH(QString, source);
    QFETCH(bool, mainDb);
    const TCols_vo cols = Applied(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(cols.ColCount() > 0);
    // "where 1 = 0" returns no rows, but the database must still resolve every column. A missing
    // field makes Exec fail, and the statement and error text go into the message. For example:
    // "select SPMC, XHGG, … from spzl where 1 = 0".
    const QString sql = QStringLiteral("select ") + Fields(cols).join(QStringLiteral(", ")) + QStringLiteral(" from ")
                        + source + QStringLiteral(" where 1 = 0");
    TFbConnection mainCon;
    // main.mdb is opened through DefztPath() plus "/../data/main.mdb".
    if (mainDb) QVERIFY2(mainCon.Open(TTestAccountSet::DefztPath() + "/../data/main.mdb"), qPrintable(mainCon.LastError()));
    // con refers either to the local mainCon or to the shared account set's connection, which
    // stays open across rows.
    TFbConnection& con = mainDb ? mainCon : fZt->Db();
    QVERIFY2(con.Exec(sql), qPrintable(sql + QStringLiteral(": ") + con.LastError()));
}

void TstColSets::columnAttributes_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("sjlx");
    QTest::addColumn<int>("xsfs");
    QTest::addColumn<int>("txfs");
    QTest::addColumn<int>("xsws");
    QTest::addColumn<bool>("sfzd");
    QTest::addColumn<bool>("canInport");
    QTest::addColumn<int>("dqfs");
    // xsws is -1 for columns whose decimals are not set from the settings. Numeric columns expect
    // kP, kQ or kA, so a column that reads the wrong setting gives a different number. dqfs
    // defaults to 2, and only ZangTaoLbzdSet's BZ expects 0.
    auto add = [](const char* set, int index, const char* field, const QString& caption, TSuJuLeiXin_vo sjlx,
                  TLieXianShiFangShi xsfs, TLieTianXieFangShi txfs, int xsws, bool sfzd, bool imp, int dqfs = 2) {
        // The row name is "set index field", for example "SangPinLbzdSet 3 JJ", so a failing
        // column names itself.
        QTest::addRow("%s %d %s", set, index, field) << QString::fromLatin1(set) << index << QString::fromLatin1(field)
                                                      << caption << int(sjlx) << int(xsfs) << int(txfs) << xsws << sfzd
                                                      << imp << dqfs;
    };
    const char* sp = "SangPinLbzdSet";
    add(sp, 0, "SPMC", "商品名称", sjlxWb, lxsBiXian, ltxTianXie, -1, false, true);
    add(sp, 1, "XHGG", "型号规格", sjlxWb, lxsBiXian, ltxTianXie, -1, false, true);
    add(sp, 2, "DW", "单位", sjlxWb, lxsXianShi, ltxTianXie, -1, false, true);
    add(sp, 3, "JJ", "进价", sjlxXs, lxsXianShi, ltxTianXie, kP, false, true);
    add(sp, 4, "SJ", "售价", sjlxXs, lxsXianShi, ltxTianXie, kP, false, true);
    add(sp, 5, "BZ", "备注", sjlxWb, lxsXianShi, ltxTianXie, -1, false, true);
    add(sp, 6, "LBBH", "类别编号", sjlxWb, lxsBiYin, ltxTianXie, -1, false, false);
    add(sp, 7, "JM", "助记码", sjlxWb, lxsXianShi, ltxTianXie, -1, false, true);
    add(sp, 8, "ID", "ID", sjlxWb, lxsBiYin, ltxTianXie, -1, false, false);
    add(sp, 9, "KCS", "库存", sjlxXs, lxsXianShi, ltxTianXie, kQ, false, false);
    add(sp, 14, "KCXX", "库存下限", sjlxXs, lxsXianShi, ltxTianXie, kQ, false, true);
    add(sp, 15, "KCSX", "库存上限", sjlxXs, lxsXianShi, ltxTianXie, kQ, false, true);

    const char* cb = "XiaoSouDanCbzdSet";
    add(cb, 0, "lsh", "lsh", sjlxWb, lxsBiYin, ltxBiBuTian, -1, false, false);
    add(cb, 1, "XH", "序号", sjlxZs, lxsXianShi, ltxBiBuTian, -1, false, false);
    add(cb, 2, "SPID", "SPID", sjlxWb, lxsBiYin, ltxBiBuTian, -1, false, false);
    add(cb, 3, "SPMC", "商品名称", sjlxWb, lxsXianShi, ltxBiTian, -1, false, false);
    add(cb, 4, "XHGG", "型号规格", sjlxWb, lxsXianShi, ltxBiTian, -1, false, false);
    add(cb, 5, "DW", "单位", sjlxWb, lxsXianShi, ltxBiTian, -1, false, false);
    add(cb, 6, "DJ", "单价", sjlxXs, lxsXianShi, ltxBiTian, kP, false, false);
    add(cb, 7, "SL", "数量", sjlxXs, lxsXianShi, ltxBiTian, kQ, false, false);
    add(cb, 8, "JE", "金额", sjlxXs, lxsXianShi, ltxBiTian, kA, true, false);
    add(cb, 9, "CBJ", "成本价", sjlxXs, lxsXianShi, ltxTianXie, kP, true, false);
    add(cb, 10, "CBJE", "成本金额", sjlxXs, lxsXianShi, ltxTianXie, kA, true, false);
    add(cb, 11, "BZ", "备注", sjlxWb, lxsXianShi, ltxBiTian, -1, false, false);

    const char* zb = "XiaoSouDanZbzdSet";
    add(zb, 0, "LSH", "LSH", sjlxWb, lxsBiYin, ltxBiBuTian, -1, false, false);
    add(zb, 1, "DJBH", "单据编号", sjlxWb, lxsXianShi, ltxTianXie, -1, false, false);
    // Rows need not come in index order; each names the position it checks.
    add(zb, 4, "DJJE", "单据金额", sjlxXs, lxsXianShi, ltxTianXie, kA, false, false);
    add(zb, 2, "YWRQ", "业务日期", sjlxRq, lxsXianShi, ltxTianXie, -1, false, false);
    add(zb, 18, "LRSJ", "录入时间", sjlxRqsj, lxsXianShi, ltxTianXie, -1, false, false);
    add(zb, 22, "YX", "有效", sjlxLj, lxsBiYin, ltxTianXie, -1, false, false);
    add(zb, 6, "YSH", "已审核", sjlxLj, lxsXianShi, ltxTianXie, -1, false, false);
    add(zb, 5, "YJJE", "已收金额", sjlxXs, lxsXianShi, ltxTianXie, kA, false, false);
    add(zb, 7, "YJQ", "已结清", sjlxLj, lxsXianShi, ltxTianXie, -1, false, false);
    add(zb, 29, "WLXX", "WLXX", sjlxLj, lxsBiYin, ltxBiBuTian, -1, false, false);
    add(zb, 30, "CBJE", "成本金额", sjlxXs, lxsXianShi, ltxTianXie, kA, false, false);

    // the odd ones
    add("ZangTaoLbzdSet", 3, "BZ", "备注", sjlxWb, lxsXianShi, ltxTianXie, -1, false, false, 0);
    add("YuanGonLbzdSet", 1, "XB", "姓别", sjlxWb, lxsXianShi, ltxTianXie, -1, false, true);
    add("YuanGonLbzdSet", 10, "KDL", "可登录", sjlxXs, lxsBiYin, ltxTianXie, -1, false, false);
    add("XiaoSouTuiHuoDanCbzdSet", 11, "SPID", "SPID", sjlxWb, lxsBiYin, ltxBiBuTian, -1, false, false);
    add("CaiGouRuKuDanCbzdSet", 10, "BZ", "备注", sjlxWb, lxsXianShi, ltxBiTian, -1, false, false);
    add("SangPinCaiZhuangDanCbzdSet", 0, "LSH", "lsh", sjlxWb, lxsBiYin, ltxBiBuTian, -1, false, false);
    // LX is an integer column expecting xsws 0, unlike XH, the other integer column above, which
    // expects -1.
    add("SangPinCaiZhuangDanCbzdSet", 6, "LX", "LX", sjlxZs, lxsBiYin, ltxBiBuTian, 0, false, false);
    add("SangPinCaiZhuangDanCbzdSet", 10, "FX", "方向", sjlxWb, lxsXianShi, ltxBiBuTian, -1, false, false);
    add("SouKuanDanCbzdSet", 6, "DJLX2", "单据类型", sjlxWb, lxsXianShi, ltxBiTian, -1, true, false);
    add("SouKuanDanCbzdSet", 9, "YJYE", "应收余额", sjlxXs, lxsBiYin, ltxBiTian, kA, true, false);
    add("FuKuanDanCbzdSet", 1, "CGDLSH", "业务流水号", sjlxWb, lxsBiYin, ltxBiBuTian, -1, false, false);
    add("YinSouJieSuanDuiZangZbzdSet", 13, "DJLX2", "单据类型", sjlxWb, lxsBiXian, ltxTianXie, -1, false, false);
    add("SangPinCuRuKuTonJiZbzdSet", 6, "BDS", "库存变动", sjlxXs, lxsXianShi, ltxTianXie, kQ, false, false);
    add("SangPinXiaoSouAnSangPinZbzdSet", 2, "PJJ", "销售平均价", sjlxXs, lxsXianShi, ltxTianXie, kQ, false, false);
}

void TstColSets::columnAttributes()
{
    QFETCH(QString, set);
    QFETCH(int, index);
    const TCols_vo cols = Applied(set);
    // Guards the index before ColInfos is read, so a short set fails cleanly.
    QVERIFY(index < cols.ColCount());
    const TColInfo_vo& c = cols.ColInfos[index];
    QTEST(c.DbZdm, "field");
    QTEST(c.CxXsm, "caption");
    QTEST(int(c.Sjlx), "sjlx");
    QTEST(int(c.XSFS), "xsfs");
    QTEST(int(c.TXfs), "txfs");
    QTEST(c.XSWS, "xsws");
    QTEST(c.SFZD, "sfzd");
    QTEST(c.CanInport, "canInport");
    QTEST(int(c.Dqfs), "dqfs");
    // No set column is narrower than the 80 that loading falls back to.
    QVERIFY(c.Lk >= 80);   // the usual width, or wider for numbers, dates and names
    // A freshly applied set has Xh equal to each column's position.
    QCOMPARE(c.Xh, index);   // the set's order, under any saved layout's
}

void TstColSets::whatAClerkLooksForFirst_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QStringList>("first");   // captions of the first shown columns
    QTest::newRow("sales list") << "XiaoSouDanZbzdSet"
                                << QStringList{"单据编号", "业务日期", "往来单位", "单据金额", "已收金额", "已审核", "已结清"};
    QTest::newRow("purchase list") << "CaiGouRuKuDanZbzdSet"
                                   << QStringList{"单据编号", "业务日期", "往来单位", "单据金额", "已付金额", "已审核"};
    QTest::newRow("receipt list") << "SouKuanDanZbzdSet" << QStringList{"单据编号", "业务日期", "往来单位", "实收金额"};
    QTest::newRow("receivables chooser") << "YinSouDanJuZbzdSet"
                                         << QStringList{"单据编号", "业务日期", "往来单位", "单据类型", "单据金额"};
    QTest::newRow("partner list") << "WangLaiDanWeiLbzdSet"
                                  << QStringList{"单位名称", "联系人", "联系电话", "应收余额", "应付余额"};
}

// The columns a clerk looks for come first; the usually empty ones (订单号 … 运单号码, 开户行,
// 账号, 税号) after them.
void TstColSets::whatAClerkLooksForFirst()
{
    QFETCH(QString, set);
    QFETCH(QStringList, first);
    QStringList shown;
    for (const TColInfo_vo& c : Applied(set).ColInfos)
        if (c.XSFS != lxsBiYin) shown << c.CxXsm;
    QCOMPARE(shown.mid(0, first.size()), first);
    for (const char* late : {"订单号", "承运人", "运单号码", "开户行", "账号", "税号"}) {
        const qsizetype at = shown.indexOf(QString::fromUtf8(late));
        // A late caption is either absent or at least two places after the listed first ones. For
        // the sales list, with seven firsts, 订单号 may sit at index 9 or later but not at 7 or 8.
        QVERIFY2(at < 0 || at >= first.size() + 2, late);
    }
}

void TstColSets::widthsFitTheirContent_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("sample");   // what the column must show whole
    const QString number = QStringLiteral("No.20261213001"), date = QStringLiteral("2026-12-13"),
                  time = QStringLiteral("2026-12-13 23:59:59");
    QTest::newRow("sales list 单据编号") << "XiaoSouDanZbzdSet" << "DJBH" << number;
    QTest::newRow("sales list 业务日期") << "XiaoSouDanZbzdSet" << "YWRQ" << date;
    QTest::newRow("sales list 往来单位") << "XiaoSouDanZbzdSet" << "WLDW" << QStringLiteral("青岛啤酒销售有限公司");
    QTest::newRow("receivables chooser 单据编号") << "YinSouDanJuZbzdSet" << "DJBH" << number;
    QTest::newRow("receipt grid 业务单号") << "SouKuanDanCbzdSet" << "XSDH" << number;
    QTest::newRow("payment grid 业务单号") << "FuKuanDanCbzdSet" << "CGDH" << number;
    QTest::newRow("stock-out list 单据编号") << "SangPinCuKuDanZbzdSet" << "DJBH" << number;
    QTest::newRow("partner list 单位名称") << "WangLaiDanWeiLbzdSet" << "DWMC" << QStringLiteral("青岛啤酒销售有限公司");
    QTest::newRow("partner list 联系电话") << "WangLaiDanWeiLbzdSet" << "LXDH" << QStringLiteral("13800138000");
    QTest::newRow("product list 商品名称") << "SangPinLbzdSet" << "SPMC" << QStringLiteral("双汇王中王火腿肠");
    QTest::newRow("account sets 建立时间") << "ZangTaoLbzdSet" << "JLRQ" << time;
    QTest::newRow("account sets 位置") << "ZangTaoLbzdSet" << "ZTLX" << QStringLiteral("服务器 192.168.1.100");
}

void TstColSets::widthsFitTheirContent()
{
    QFETCH(QString, set);
    QFETCH(QString, field);
    QFETCH(QString, sample);
    const TCols_vo cols = Applied(set);
    const int i = cols.IndexOfDbZdm(field);
    QVERIFY(i >= 0);
    // the cell's margins take a few pixels on each side
    const int needed = QFontMetrics(QGuiApplication::font()).horizontalAdvance(sample) + 8;
    QVERIFY2(cols.ColInfos[i].Lk >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(cols.ColInfos[i].Lk).arg(needed)));
}

void TstColSets::applyingReplacesEverything()
{
    TCols_vo cols;
    XiaoSouDanZbzdSet(cols);
    cols.ColInfos[0].Xh = 7;
    cols.ColInfos[0].Lk = 300;
    cols.ColInfos[0].Dqfs = 1;
    cols.ColInfos[0].XSFS = lxsYinCang;
    cols.SortType = MuiltFieldSort;
    cols.SortFields = QStringList{QStringLiteral("YWRQ"), QStringLiteral("DJBH")};
    cols.SortValues = QStringList{QStringLiteral("asc"), QStringLiteral("asc")};
    cols.SortField = QStringLiteral("YWRQ");
    cols.SortValue = QStringLiteral("asc");
    cols.SetSuoDinLieSu(2);

    // Applying the set again over an edited list resets each column's Xh, width, Dqfs and XSFS,
    // and the whole sort state. It does not reset the lock count given by SetSuoDinLieSu.
    XiaoSouDanZbzdSet(cols);
    QCOMPARE(cols.ColCount(), 31);
    QCOMPARE(cols.ColInfos[0].Xh, 0);
    QCOMPARE(cols.ColInfos[0].Lk, 80);
    QCOMPARE(int(cols.ColInfos[0].Dqfs), 2);
    QCOMPARE(cols.ColInfos[0].XSFS, lxsBiYin);
    QCOMPARE(cols.SortType, SingleFieldSort);
    QCOMPARE(cols.SortFields, QStringList{QStringLiteral("DJBH")});
    QCOMPARE(cols.SortValues, QStringList{QStringLiteral("DESC")});
    QCOMPARE(cols.SortField, QStringLiteral("DJBH"));
    QCOMPARE(cols.SortValue, QStringLiteral("DESC"));
    QCOMPARE(cols.SuoDinLieSu(), 2);   // not part of a set

    // a smaller set after a bigger one leaves only its own columns
    SangPinLbzdSet(cols);
    QCOMPARE(Fields(cols), Fields(Applied(QStringLiteral("SangPinLbzdSet"))));
}

void TstColSets::setWithoutSortKeepsSortState()
{
    TCols_vo cols;
    SouKuanDanCbzdSet(cols);
    QCOMPARE(cols.ColCount(), 11);
    QVERIFY(cols.SortField.isEmpty());
    QVERIFY(cols.SortValue.isEmpty());
    QVERIFY(cols.SortFields.isEmpty());
    QVERIFY(cols.SortValues.isEmpty());

    cols.SortType = MuiltFieldSort;
    cols.SortFields = QStringList{QStringLiteral("XH")};
    cols.SortValues = QStringList{QStringLiteral("asc")};
    cols.SortField = QStringLiteral("XSDH");
    cols.SortValue = QStringLiteral("desc");
    // A set without sort defaults leaves any sort state as it finds it, including multi-field
    // mode.
    SouKuanDanCbzdSet(cols);
    QCOMPARE(cols.SortType, MuiltFieldSort);
    QCOMPARE(cols.SortFields, QStringList{QStringLiteral("XH")});
    QCOMPARE(cols.SortValues, QStringList{QStringLiteral("asc")});
    QCOMPARE(cols.SortField, QStringLiteral("XSDH"));
    QCOMPARE(cols.SortValue, QStringLiteral("desc"));
}

void TstColSets::decimalsAreReadWhenApplied()
{
    // a procedure taken before the settings change still uses the new decimals
    const TLbzdSetProcedure proc = ColSetProcedure(QStringLiteral("XiaoSouDanZbzdSet"));
    // The procedure is taken before the setting changes. Calling it again later must still pick up
    // the new decimals.
    TCols_vo cols;
    proc(cols);
    const int djje = cols.IndexOfDbZdm(QStringLiteral("DJJE"));
    QVERIFY(djje >= 0);
    QCOMPARE(cols.ColInfos[djje].XSWS, kA);

    // With JinEXiaoSu at 3, the amount columns DJJE and JE read 3 when applied, while DJ keeps the
    // unit-price decimals kP.
    XtszInfo.JinEXiaoSu = 3;
    proc(cols);
    QCOMPARE(cols.ColInfos[djje].XSWS, 3);
    TCols_vo detail;
    XiaoSouDanCbzdSet(detail);
    QCOMPARE(detail.ColInfos[detail.IndexOfDbZdm(QStringLiteral("JE"))].XSWS, 3);
    QCOMPARE(detail.ColInfos[detail.IndexOfDbZdm(QStringLiteral("DJ"))].XSWS, kP);
}

QTEST_MAIN(TstColSets)
#include "tst_colsets.moc"
