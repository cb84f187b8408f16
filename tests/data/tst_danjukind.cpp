// The voucher kinds' table against the schema and the default column sets: a misspelt view,
// table or set shows here, not when a clerk opens the window.
#include "TestAccountSet.h"

#include "report/Cols.h"
#include "report/DefaultColSets.h"
#include "data/DanJuKind.h"

#include <QtTest>

class TstDanJuKind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindsMatchTheSchema();
};

void TstDanJuKind::kindsMatchTheSchema()
{
    TTestAccountSet zt;
    QVERIFY(zt.IsValid());
    int n = 0;
    const TDanJuKind* kinds = DanJuKinds(n);
    QCOMPARE(n, 12);
    QSet<int> rights;
    for (int i = 0; i < n; ++i) {
        const TDanJuKind& k = kinds[i];
        const QString name = QString::fromUtf16(k.Name);
        for (const char* relation : {k.ZStName, k.ZTbName, k.CStName, k.CTbName}) {
            if (!*relation) continue;
            const QString sql = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = upper('%1')")
                                    .arg(QString::fromLatin1(relation));
            QVERIFY2(zt.Scalar(sql).toInt() == 1, qPrintable(name + u' ' + QString::fromLatin1(relation)));
        }
        TCols_vo cols;
        QVERIFY2(ApplyColSet(QString::fromLatin1(k.ZbzdSet), cols), k.ZbzdSet);
        QCOMPARE(k.HasLines(), *k.CbzdSet != 0);
        if (k.HasLines()) QVERIFY2(ApplyColSet(QString::fromLatin1(k.CbzdSet), cols), k.CbzdSet);
        for (int r : {k.TjQx, k.XgQx, k.ShQx, k.DyQx}) QVERIFY2(!rights.contains(r), qPrintable(name));
        rights << k.TjQx << k.XgQx << k.ShQx << k.DyQx;
        QCOMPARE(DanJuKindByClass(QString::fromLatin1(k.FormClass)), &k);
        QCOMPARE(DanJuKindByView(QString::fromLatin1(k.ZStName).toUpper()), &k);
    }
    QVERIFY(!DanJuKindByClass(QStringLiteral("TFrmNothing")));
}

QTEST_MAIN(TstDanJuKind)
#include "tst_danjukind.moc"
