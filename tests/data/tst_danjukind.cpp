// The voucher kinds' table against the schema, the rights list and the default column sets, and
// the report kinds' table against the default templates: a misspelt view, table, set or a right
// of another kind shows here, not when a clerk opens the window.
#include "TestAccountSet.h"
#include "core/Operator.h"

#include "report/Cols.h"
#include "report/DefaultColSets.h"
#include "data/DanJuKind.h"
#include "data/BaoBiaoKind.h"
#include "report/BaoBiaoMuBan.h"
#include "report/MoRenMuBan.h"

#include <QtTest>

// Each slot checks one table of kinds against what it names elsewhere. A misspelt view, table,
// column set, template or right therefore fails here. Only the voucher kinds' slot opens an
// account set, because it reads the schema from rdb$relations.
class TstDanJuKind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindsMatchTheSchema();
    void rightsOfTheKind_data();
    void rightsOfTheKind();
    void reportKinds();
};

// For every voucher kind, the relations it names must exist and its main view must select its
// code. Its column sets must apply. Its six rights must be unique across all kinds. Each lookup
// function must lead back to this same entry.
void TstDanJuKind::kindsMatchTheSchema()
{
    TTestAccountSet zt;
    QVERIFY(zt.IsValid());
    int n = 0;
    const TDanJuKind* kinds = DanJuKinds(n);
    // The twelve kinds match the twelve rows of rightsOfTheKind_data, so a kind added here without
    // a rights row shows up there.
    QCOMPARE(n, 12);
    // The sets are filled across all kinds, so a code or right repeated in any two kinds fails at
    // the second one.
    QSet<int> rights;
    QSet<int> codes;
    for (int i = 0; i < n; ++i) {
        const TDanJuKind& k = kinds[i];
        const QString name = QString::fromUtf16(k.Name);
        for (const char* relation : {k.ZStName, k.ZTbName, k.CStName, k.CTbName}) {
            // A kind may leave a relation name empty; that name is skipped rather than queried.
            if (!*relation) continue;
            const QString sql = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = upper('%1')")
                                    .arg(QString::fromLatin1(relation));
            QVERIFY2(zt.Scalar(sql).toInt() == 1, qPrintable(name + u' ' + QString::fromLatin1(relation)));
        }
        // the main view selects this kind's code: "where a.djlx = 4" or "7 AS djlx"
        const QString view = zt.Scalar(QStringLiteral("select rdb$view_source from rdb$relations "
                                                      "where rdb$relation_name = upper('%1')")
                                           .arg(QString::fromLatin1(k.ZStName)))
                                 .toString()
                                 .simplified();
        if (k.Djlx == kDjlxWu) {
            // The word boundaries make only a column named exactly djlx count, not a longer name
            // that contains it.
            const QRegularExpression code(QStringLiteral("\\bdjlx\\b"), QRegularExpression::CaseInsensitiveOption);
            QVERIFY2(!view.contains(code), qPrintable(name));
        } else {
            QVERIFY2(!codes.contains(k.Djlx), qPrintable(name));
            codes << k.Djlx;
            const QString code = QString::number(k.Djlx);
            // Either form passes, in any case. For example, code 4 is found in "where a.djlx = 4",
            // and code 7 in "7 AS djlx".
            QVERIFY2(view.contains(QStringLiteral("djlx = ") + code, Qt::CaseInsensitive) ||
                         view.contains(code + QStringLiteral(" AS djlx"), Qt::CaseInsensitive),
                     qPrintable(name));
        }
        TCols_vo cols;
        QVERIFY2(ApplyColSet(QString::fromLatin1(k.ZbzdSet), cols), k.ZbzdSet);
        // A kind has lines exactly when it names a line column set.
        QCOMPARE(k.HasLines(), *k.CbzdSet != 0);
        if (k.HasLines()) QVERIFY2(ApplyColSet(QString::fromLatin1(k.CbzdSet), cols), k.CbzdSet);
        for (int r : {k.TjQx, k.XgQx, k.ScQx, k.ShQx, k.FsQx, k.DyQx}) {
            QVERIFY2(!rights.contains(r), qPrintable(name));
            rights << r;
        }
        // These are pointer compares, so a duplicate entry fails: the lookup would return the
        // earlier entry. DanJuKind(TDanJu(i)) also requires the enum's order to be the table's
        // order.
        QCOMPARE(DanJuKindByClass(QString::fromLatin1(k.FormClass)), &k);
        QCOMPARE(DanJuKindByListClass(QString::fromLatin1(k.GlClass)), &k);
        QCOMPARE(DanJuKindByView(QString::fromLatin1(k.ZStName).toUpper()), &k);
        QCOMPARE(&DanJuKind(TDanJu(i)), &k);
    }
    QVERIFY(!DanJuKindByClass(QStringLiteral("TFrmNothing")));
}

// Every right of a kind's row is that kind's right of the rights list.
void TstDanJuKind::rightsOfTheKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stem");   // the kind as the rights list names it
    // Only the two return kinds have a stem different from their name. For example, 销售退货入库单 is
    // listed in the rights as 销售退货单.
    const char16_t* rows[][2] = {
        {u"收入单", u"收入单"},         {u"销售出库单", u"销售出库单"},   {u"销售退货入库单", u"销售退货单"},
        {u"支出单", u"支出单"},         {u"采购入库单", u"采购入库单"},   {u"采购退货出库单", u"采购退货单"},
        {u"商品出库单", u"商品出库单"}, {u"商品入库单", u"商品入库单"},   {u"仓库盘点单", u"仓库盘点单"},
        {u"商品拆装单", u"商品拆装单"}, {u"收款单", u"收款单"},           {u"付款单", u"付款单"},
    };
    // newRow takes a char pointer, so the kind's name is turned into UTF-8 for the row label.
    for (const auto& r : rows)
        QTest::newRow(QString::fromUtf16(r[0]).toUtf8().constData())
            << QString::fromUtf16(r[0]) << QString::fromUtf16(r[1]);
}

void TstDanJuKind::rightsOfTheKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, stem);
    const TDanJuKind* k = DanJuKindByName(kind);
    QVERIFY(k);
    const QStringList& names = QuanXianMin();
    // The actions are in the same order as the rights array below: add, change, delete, audit,
    // un-audit, print.
    const QStringList actions{u"添加"_qs, u"修改"_qs, u"删除"_qs, u"审核"_qs, u"反审"_qs, u"打印"_qs};
    const int rights[] = {k->TjQx, k->XgQx, k->ScQx, k->ShQx, k->FsQx, k->DyQx};
    // value() gives an empty string for an index outside the list, so a wrong right number fails
    // the compare instead of crashing. For example, the return kind's audit right must be named
    // 销售退货单审核.
    for (int a = 0; a < actions.size(); ++a) QCOMPARE(names.value(rights[a]), stem + actions[a]);
}

// Each report kind has its default template, its column set and its print window.
void TstDanJuKind::reportKinds()
{
    int n = 0;
    const TBaoBiaoKind* reports = BaoBiaoKinds(n);
    // Every one of the 32 report kinds must name a known template kind and build its default
    // template. Its title and column set must agree with the template side. It must be found again
    // by template name and by print class.
    QCOMPARE(n, 32);
    const QStringList all = MuBanKinds();
    for (int i = 0; i < n; ++i) {
        const TBaoBiaoKind& r = reports[i];
        const QString kind = QString::fromLatin1(r.MuBanName);
        QVERIFY2(all.contains(kind), r.MuBanName);
        TReportTemplate t;
        QVERIFY2(MakeDefaultTemplate(kind, t), r.MuBanName);
        QCOMPARE(MuBanKindTitle(kind), QString::fromUtf16(r.Title));
        QCOMPARE(MuBanKindZbzdSet(kind), QString::fromLatin1(r.ZbzdSet));
        // a label prints a product, no statistics conditions
        QCOMPARE(MuBanKindConditionFields(kind).isEmpty(), &r == &BaoBiaoKind(TBaoBiao::SpBq));
        TCols_vo cols;
        QVERIFY2(ApplyColSet(QString::fromLatin1(r.ZbzdSet), cols), r.ZbzdSet);
        // The lookup by template name is given upper case, so it must match regardless of case.
        QCOMPARE(BaoBiaoKindByMuBan(kind.toUpper()), &r);
        QCOMPARE(BaoBiaoKindByDaYinClass(QString::fromLatin1(r.DaYinClass)), &r);
        QVERIFY2(QString::fromLatin1(r.DaYinClass).endsWith(QLatin1String("DaYin")), r.DaYinClass);
    }
}

QTEST_MAIN(TstDanJuKind)
#include "tst_danjukind.moc"
