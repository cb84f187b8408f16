// Template stores made before the default templates existed: the name column is widened and every
// kind without a template gets its default; templates the operator added stay as they are.
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "data/FbConnection.h"
#include "report/MoRenMuBan.h"
#include "data/SchemaVersion.h"

#include <QtTest>

class TstMuBanBuQi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oldStoreCompleted();
};

void TstMuBanBuQi::oldStoreCompleted()
{
    TTestAccountSet zt;
    QVERIFY(zt.IsValid());
    TFbConnection dymb;
    QVERIFY(dymb.Open(ZtInfo.Path + QStringLiteral("dymb.mdb")));
    // as an old store: the name column of 100 and only one template, the operator's own
    QVERIFY(dymb.Exec("drop table dymb"));
    QVERIFY(dymb.Exec("drop table schema_version"));
    QVERIFY(dymb.Exec("create table dymb (bh varchar(30) not null, xgsj timestamp, mblx varchar(50), mbm varchar(100),"
                      " mb blob sub_type binary, constraint pk_dymb primary key (bh))"));
    QVERIFY(dymb.Exec("create index IDX_DYMB_MBLX on dymb (mblx, mbm)"));
    QVERIFY(dymb.Exec("insert into dymb(bh, mblx, mbm) values ('20120101000000000', 'XsdMb', '我的销售单')"));
    // opening the store brings it up to date first
    QCOMPARE(UpgradeSchema(TTemplateDb::DyMb, dymb).Kind, TSchemaUpgradeKind::Upgraded);
    QString error;
    QVERIFY2(EnsureDefaultTemplates(dymb, error), qPrintable(error));
    QVector<QVector<QVariant>> rows;
    QVERIFY(dymb.Exec("select count(*), count(distinct mblx) from dymb", nullptr, &rows));
    const int kinds = MuBanKinds().size();
    QCOMPARE(rows[0][0].toInt(), kinds);        // 35 defaults and the operator's own
    QCOMPARE(rows[0][1].toInt(), kinds);
    rows.clear();
    QVERIFY(dymb.Exec("select mbm from dymb where mblx = 'XsdMb'", nullptr, &rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toString(), QStringLiteral("我的销售单"));
    QVERIFY(dymb.Exec(QStringLiteral("update dymb set mbm = '%1' where mblx = 'XsdMb'").arg(QString(200, u'名'))));
    // a second run finds nothing to do
    QVERIFY2(EnsureDefaultTemplates(dymb, error), qPrintable(error));
    rows.clear();
    QVERIFY(dymb.Exec("select count(*) from dymb", nullptr, &rows));
    QCOMPARE(rows[0][0].toInt(), kinds);
}

QTEST_MAIN(TstMuBanBuQi)
#include "tst_mubanbuqi.moc"
