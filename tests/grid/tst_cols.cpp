// Column lists: the settings file, its loading rules and the sort state.
#include "TempApp.h"

#include "core/AppInfo.h"
#include "report/Cols.h"

#include <QtTest>

namespace {

// Modes default to lxsXianShi and ltxTianXie. Other fields keep the TColInfo_vo defaults, which
// the file shows as fLk=80 and fDqfs=2 for an untouched column.
TColInfo_vo Col(const char* f, const char* caption, TLieXianShiFangShi xsfs = lxsXianShi,
                TLieTianXieFangShi txfs = ltxTianXie)
{
    TColInfo_vo c;
    c.DbZdm = QString::fromLatin1(f);
    c.CxXsm = QString::fromUtf8(caption);
    c.XSFS = xsfs;
    c.TXfs = txfs;
    return c;
}

// Four columns: SPMC is lxsBiXian, and ID is hidden and never entered for good. Each loading test
// starts from this list and reads the file over it.
TCols_vo Sample()
{
    TCols_vo cols;
    cols.ColInfos = {Col("SPBH", "商品编号"), Col("SPMC", "商品名称", lxsBiXian), Col("ID", "ID", lxsBiYin, ltxBiBuTian),
                     Col("SJ", "售价")};
    return cols;
}

} // namespace

class TstCols : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // init runs before every data row. The "no file" row relies on the fresh TTempApp's setting
    // folder not holding File() yet.
    void init() { fApp = std::make_unique<TTempApp>(); }
    void cleanup() { fApp.reset(); }
    void fileLayout();
    void roundTrip();
    void damagedFilesLoadToUsableLists_data();
    void damagedFilesLoadToUsableLists();
    void sortState();
    void sqlAndOrder();

private:
    QString File() const { return AppInfo.SetPath + QStringLiteral("TestSname_db1.db"); }
    std::unique_ptr<TTempApp> fApp;
};

void TstCols::fileLayout()
{
    TCols_vo cols;
    cols.ColInfos = {Col("SPBH", "商品编号"), Col("ID", "ID", lxsBiYin, ltxBiBuTian)};
    cols.ColInfos[0].Lk = 120;
    cols.ColInfos[0].Dqfs = 1;
    cols.ColInfos[1].Xh = 1;
    cols.SetSuoDinLieSu(1);
    cols.SortField = "SPBH";
    cols.SortValue = "ASC";
    cols.SortType = MuiltFieldSort;
    cols.SortFields = {"SPBH", "ID"};
    cols.SortValues = {"asc"};
    cols.SaveToFile(File());
    // Each column gets a [field] section in list order, with width, xh, Dqfs, then both modes as
    // integers and a blank line. [ColSortConfig] comes last. Both sort lists end every entry with
    // a comma, and SortValues is padded to SortFields' length: one value for two fields gives
    // "asc,,".
    QCOMPARE(ReadLines(File()),
             (QStringList{"[SPBH]", "fLk=120", "xh=0", "fDqfs=1", "fXianShiFangShi=0", "fTianXieFangShi=0", "",
                          "[ID]", "fLk=80", "xh=1", "fDqfs=2", "fXianShiFangShi=3", "fTianXieFangShi=3", "",
                          "[ColSortConfig]", "LockedColCount=1", "LastSortField=SPBH", "LastSortValue=ASC",
                          "LastSortType=1", "SortFields=SPBH,ID,", "SortValues=asc,,", ""}));
}

void TstCols::roundTrip()
{
    TCols_vo a = Sample();
    // A width of 600 is written and read back as 600.
    a.ColInfos[0].Lk = 600;   // kept as written; only the grid clamps
    a.ColInfos[0].Xh = 3;
    a.ColInfos[3].Xh = 0;
    a.ColInfos[3].Dqfs = 0;
    a.ColInfos[3].XSFS = lxsYinCang;
    a.ColInfos[3].TXfs = ltxBuTian;
    a.SetSuoDinLieSu(2);
    a.SortType = MuiltFieldSort;
    a.SortFields = {"SJ", "SPMC"};
    a.SortValues = {"desc", "asc"};
    a.SortField = "SPMC";
    a.SortValue = "asc";
    a.SaveToFile(File());

    TCols_vo b = Sample();
    b.SetFromFile(File());
    QCOMPARE(b.ColCount(), 4);
    // After loading, the columns are ordered by xh. SPMC, ID and SJ all read 0 and SPBH reads 3,
    // so SPBH ends up last and SPMC, the first of the tied ones in Sample's order, comes first.
    QCOMPARE(b.ColInfos[0].DbZdm, QStringLiteral("SPMC"));   // re-sorted by xh (SJ 0, SPMC 0 … SPBH 3)
    // Field lookup ignores case, so "sj" finds SJ.
    const int sj = b.IndexOfDbZdm("sj");
    QCOMPARE(b.ColInfos[sj].Dqfs, quint8(0));
    QCOMPARE(b.ColInfos[sj].XSFS, lxsYinCang);
    QCOMPARE(b.ColInfos[sj].TXfs, ltxBuTian);
    QCOMPARE(b.ColInfos[b.IndexOfDbZdm("SPBH")].Lk, 600);
    QCOMPARE(b.ColInfos.last().DbZdm, QStringLiteral("SPBH"));
    QCOMPARE(b.SuoDinLieSu(), 2);
    QCOMPARE(b.SortType, MuiltFieldSort);
    QCOMPARE(b.SortFields, (QStringList{"SJ", "SPMC"}));
    QCOMPARE(b.SortValues, (QStringList{"desc", "asc"}));
    QCOMPARE(b.SortField, QStringLiteral("SPMC"));
    QCOMPARE(b.SortValue, QStringLiteral("asc"));
    // Looking up by caption and by field name lands on the same column.
    QCOMPARE(b.IndexOfCxXsm("商品名称"), b.IndexOfDbZdm("spmc"));
}

void TstCols::damagedFilesLoadToUsableLists_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("check");
    QTest::newRow("no file") << QStringList() << "defaults";
    // An unknown section is ignored. Unparsable numbers and fDqfs=9 leave the defaults (width 80,
    // Dqfs 2), and a lock count of 99 becomes 0. An unknown sort field, value or type resets the
    // sort to the first column, "desc", SingleFieldSort.
    QTest::newRow("unknown field, broken numbers")
        << QStringList{"[NOSUCH]", "fLk=300", "[SPBH]", "fLk=abc", "fDqfs=9", "xh=x", "[ColSortConfig]",
                       "LockedColCount=99", "LastSortField=NOSUCH", "LastSortValue=sideways", "LastSortType=7"}
        << "defaults";
    // Out-of-range modes fall back: display becomes lxsYinCang and fill becomes ltxTianXie.
    QTest::newRow("modes out of range") << QStringList{"[SPBH]", "fXianShiFangShi=5", "fTianXieFangShi=5"}
                                        << "spbh hidden, entered";
    // ID's lxsBiYin and ltxBiBuTian are not overwritten by the 0s in the file.
    QTest::newRow("always hidden stays hidden") << QStringList{"[ID]", "fXianShiFangShi=0", "fTianXieFangShi=0"}
                                                << "id modes kept";
    // Unknown fields and repeats are dropped from SortFields, and the file's own spelling "spbh"
    // is kept. Values stay paired by position, so "ASC" survives and "x" goes with nosuch.
    QTest::newRow("sort fields filtered")
        << QStringList{"[ColSortConfig]", "SortFields=spbh,nosuch,spbh,", "SortValues=ASC,x,"} << "spbh only";
    // An empty sort list falls back to the first column with "desc".
    QTest::newRow("empty sort list") << QStringList{"[ColSortConfig]", "SortFields=", "SortValues="} << "first";
    // Widths 0, 19 and -40 return to 80, but 20 is kept, so 20 is the narrowest width read back.
    QTest::newRow("widths nobody could see or grab")
        << QStringList{"[SPBH]", "fLk=0", "[SPMC]", "fLk=19", "[ID]", "fLk=-40", "[SJ]", "fLk=20"} << "narrow widths";
}

void TstCols::damagedFilesLoadToUsableLists()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, check);
    if (!lines.isEmpty()) WriteLines(File(), lines);
    TCols_vo c = Sample();
    c.SetFromFile(File());
    QCOMPARE(c.ColCount(), 4);
    if (check == "defaults") {
        QCOMPARE(c.ColInfos[0].DbZdm, QStringLiteral("SPBH"));
        QCOMPARE(c.ColInfos[0].Lk, 80);
        QCOMPARE(c.ColInfos[0].Dqfs, quint8(2));
        QCOMPARE(c.SuoDinLieSu(), 0);
        if (!lines.isEmpty()) {
            QCOMPARE(c.SortField, QStringLiteral("SPBH"));
            QCOMPARE(c.SortValue, QStringLiteral("desc"));
            QCOMPARE(c.SortType, SingleFieldSort);
        } else {
            // With no file, SortField stays empty, as Sample left it.
            QCOMPARE(c.SortField, QString());   // no file: nothing changes
        }
    } else if (check == "spbh hidden, entered") {
        QCOMPARE(c.ColInfos[0].XSFS, lxsYinCang);
        QCOMPARE(c.ColInfos[0].TXfs, ltxTianXie);
    } else if (check == "id modes kept") {
        QCOMPARE(c.ColInfos[c.IndexOfDbZdm("ID")].XSFS, lxsBiYin);
        QCOMPARE(c.ColInfos[c.IndexOfDbZdm("ID")].TXfs, ltxBiBuTian);
    } else if (check == "spbh only") {
        QCOMPARE(c.SortFields, QStringList{"spbh"});
        QCOMPARE(c.SortValues, QStringList{"ASC"});
    } else if (check == "first") {
        QCOMPARE(c.SortFields, QStringList{"SPBH"});
        QCOMPARE(c.SortValues, QStringList{"desc"});
    } else if (check == "narrow widths") {
        for (const char* f : {"SPBH", "SPMC", "ID"}) QCOMPARE(c.ColInfos[c.IndexOfDbZdm(f)].Lk, 80);
        QCOMPARE(c.ColInfos[c.IndexOfDbZdm("SJ")].Lk, 20);
    }
}

void TstCols::sortState()
{
    TCols_vo c = Sample();
    WriteLines(File(), {"[ColSortConfig]", "LastSortField=SPMC", "LastSortValue=ASC"});
    c.SetFromFile(File());
    QCOMPARE(c.SortValue, QStringLiteral("ASC"));   // kept as written
    // SetSort on the current field matches regardless of case and flips the direction: "ASC"
    // becomes "desc", then "asc". A new field starts at "asc".
    QVERIFY(c.SetSort("spmc"));
    QCOMPARE(c.SortValue, QStringLiteral("desc"));
    QVERIFY(c.SetSort("SPMC"));
    QCOMPARE(c.SortValue, QStringLiteral("asc"));
    QVERIFY(c.SetSort("SJ"));
    QCOMPARE(c.SortField, QStringLiteral("SJ"));
    QCOMPARE(c.SortValue, QStringLiteral("asc"));

    c.SortType = MuiltFieldSort;
    c.SortFields = {"SJ", "SPBH"};
    c.SortValues = {"desc", "asc"};
    // In multi-field mode, SetSort flips only the matching entry of SortValues, so SPBH's "asc"
    // becomes "desc". A field outside SortFields returns false and changes nothing.
    QVERIFY(c.SetSort("spbh"));
    QCOMPARE(c.SortValues, (QStringList{"desc", "desc"}));
    QVERIFY(!c.SetSort("SPMC"));   // not among the sort columns: nothing changes
    QCOMPARE(c.SortValues, (QStringList{"desc", "desc"}));
}

void TstCols::sqlAndOrder()
{
    TCols_vo c = Sample();
    // Every column is selected in list order, including the hidden ID. GetSqlHadA adds "a." to
    // each one.
    QCOMPARE(c.GetSql(), QStringLiteral("select SPBH,SPMC,ID,SJ"));
    QCOMPARE(c.GetSqlHadA(), QStringLiteral("select a.SPBH,a.SPMC,a.ID,a.SJ"));
    c.SortField = "SPMC";
    c.SortValue = "desc";
    // names in pinyin order
    QCOMPARE(c.OrderByText(), QStringLiteral("SPMC collate ZH_CN desc"));
    c.SortType = MuiltFieldSort;
    c.SortFields = {"SJ", "SPBH"};
    c.SortValues = {"asc", "desc"};
    // Multi-field mode joins "field value" pairs with commas and no spaces.
    QCOMPARE(c.OrderByText(), QStringLiteral("SJ asc,SPBH desc"));
    c.SortFields = {"wldw", "DJBH"};
    QCOMPARE(c.OrderByText(), QStringLiteral("wldw collate ZH_CN asc,DJBH desc"));
}

QTEST_GUILESS_MAIN(TstCols)
#include "tst_cols.moc"
