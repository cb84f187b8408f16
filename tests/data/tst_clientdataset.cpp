// In-memory data set: conversions, cursor, editing, locate, sort, filter, sums, data packets,
// and the table model that follows it.
#include "core/AppError.h"
#include "data/ClientDataSet.h"
#include "data/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

using TRows = QVector<QVector<QVariant>>;

// Fx parses decimal text into a TFixed and dereferences the parse result directly, so it is only
// meant for literals that parse; the tests use it to build expected values.
TFixed Fx(const char* s)
{
    return *TFixed::Parse(QString::fromLatin1(s));
}

// VFx wraps Fx's value in a QVariant, so it can sit in row literals and be compared with CellValue
// and model results.
QVariant VFx(const char* s)
{
    return QVariant::fromValue(Fx(s));
}

// A default-constructed QVariant is invalid; throughout these tests an invalid variant is how a
// NULL cell is written in rows and expected in results.
const QVariant Null;

// ID integer, NAME string(20), JE fixed, RQ date.
QVector<TFieldDef> GoodsFields()
{
    // Only NAME carries a width; every other field uses size 0.
    return {{"ID", TFieldType::Integer, 0}, {"NAME", TFieldType::String, 20},
            {"JE", TFieldType::Fixed, 0}, {"RQ", TFieldType::Date, 0}};
}

// Load replaces the whole data set by passing rows through MakeXml and SetXmlData, so each literal
// is converted to its field type exactly as a packet would be; fields default to the goods layout.
void Load(TClientDataSet& ds, const TRows& rows, const QVector<TFieldDef>& fields = GoodsFields())
{
    ds.SetXmlData(TClientDataSet::MakeXml(fields, rows));
}

// IDs of the visible rows in order, "2,1,3"; NULL as "-".
QString Ids(const TClientDataSet& ds)
{
    QStringList out;
    // Ids reads cells by visible row index rather than through the cursor, so it leaves RecNo
    // alone and shows the current sort and filter order.
    for (int r = 0; r < ds.RecordCount(); ++r) {
        const QVariant v = ds.CellValue(r, 0);
        out << (v.isValid() ? v.toString() : QStringLiteral("-"));
    }
    return out.join(u',');
}

// Same, walking the cursor as report code does.
QString WalkIds(TClientDataSet& ds)
{
    QStringList out;
    ds.First();
    // The loop ends when Eof turns true; as cursorWalk checks, that leaves RecNo on the last row,
    // not past it.
    while (!ds.Eof()) {
        out << ds.Fields(0).AsString();
        ds.Next();
    }
    return out.join(u',');
}

// Row 3 has NULL JE and RQ, and row 4's "2.0000" equals row 2's "2" as a number. NAME mixes
// "Apple" and "apricot", so locate can test case and prefix matching.
const TRows kGoods = {
    {1, "Apple", "1.5", "2024-03-01"},
    {2, "apricot", "2", "2024-01-15"},
    {3, "Banana", Null, Null},
    {4, "香蕉", "2.0000", "2023-12-31"},
};

// ErrorOf returns the EAppError message if f throws one, else an empty string; other exception
// types propagate. Tests check either the exact text or only that it is non-empty.
template <class F>
QString ErrorOf(F f)
{
    try {
        f();
    } catch (const EAppError& e) {
        return e.Message();
    }
    return {};
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data feeds the case of the same name,
// row by row, through QFETCH.
class TstClientDataSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void convert_data();
    void convert();
    void fieldAccessors();
    void fieldLookup();

    void cursorWalk();
    void appendInsertPostCancel();
    void editCancelRestores();
    void deleteMovesCursor();
    void navigationPostsPendingRow();

    void locate_data();
    void locate();
    void sort_data();
    void sort();
    void sortChineseByPinyin_data();
    void sortChineseByPinyin();
    void sortIsStable();
    void sortKeepsCurrentRecord();
    void filter();
    void sum();

    void packetRoundTrip();
    void packetIsLayoutIndependentOfNames();
    void makeXmlConverts();
    void malformedPacket_data();
    void malformedPacket();
    void appendData();

    void modelDisplay();
    void modelFollowsDataSet();
};

// ---------------------------------------------------------------- conversions

void TstClientDataSet::convert_data()
{
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("out");   // invalid = NULL
    // The field type is stored as int and cast back to TFieldType in convert.
    const auto row = [](const char* name, QVariant in, TFieldType t, QVariant out) {
        QTest::newRow(name) << in << int(t) << out;
    };
    using T = TFieldType;
    row("fixed from text", "12.5", T::Fixed, VFx("12.5"));
    row("fixed from text with blanks", " -0.0001 ", T::Fixed, VFx("-0.0001"));
    // The widest fixed text these tests use, 14 integer digits and 4 decimals, still parses
    // exactly.
    row("fixed from largest text", "99999999999999.9999", T::Fixed, VFx("99999999999999.9999"));
    // Exponent notation is not accepted as fixed text, so "1e3" gives NULL instead of 1000.
    row("fixed from exponent is null", "1e3", T::Fixed, Null);
    row("fixed from words is null", "abc", T::Fixed, Null);
    row("fixed from integer", qlonglong(123456789012), T::Fixed, VFx("123456789012"));
    row("fixed from double", 1234.5678, T::Fixed, VFx("1234.5678"));
    row("fixed from double 0.1", 0.1, T::Fixed, VFx("0.1"));
    // Rounding is at the fourth decimal: 2.00005001 has 5 followed by more digits in the fifth
    // place, so it rounds up to 2.0001.
    row("fixed from double rounds at 4", 2.00005001, T::Fixed, VFx("2.0001"));
    row("fixed from NaN is null", qQNaN(), T::Fixed, Null);
    row("integer from text", "42", T::Integer, QVariant(qlonglong(42)));
    // Fraction text gives NULL for an integer field, whereas the AsInteger accessor in
    // fieldAccessors rounds a fixed value.
    row("integer from fraction text is null", "4.5", T::Integer, Null);
    row("integer from whole double", 4.0, T::Integer, QVariant(qlonglong(4)));
    row("integer from whole fixed", VFx("3"), T::Integer, QVariant(qlonglong(3)));
    row("integer from int", 7, T::Integer, QVariant(qlonglong(7)));
    row("boolean from 1", "1", T::Boolean, true);
    row("boolean from false", "False", T::Boolean, false);
    row("boolean from 0", 0, T::Boolean, false);
    // Any nonzero integer counts as true, and 0 counts as false; text only converts in forms such
    // as "1" and "False", while "yes" gives NULL.
    row("boolean from 7", 7, T::Boolean, true);
    row("boolean from yes is null", "yes", T::Boolean, Null);
    row("date from text", "2024-03-05", T::Date, QDate(2024, 3, 5));
    row("date from date time", QDateTime(QDate(2024, 3, 5), QTime(23, 59)), T::Date, QDate(2024, 3, 5));
    // Month 13 gives NULL rather than an error.
    row("date from bad text is null", "2024-13-01", T::Date, Null);
    row("date time from text", "2024-03-05 08:09:10", T::DateTime, QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
    row("date time from date", QDate(2024, 3, 5), T::DateTime, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    row("time from text", "08:09:10", T::Time, QTime(8, 9, 10));
    row("string from fixed", VFx("12.5000"), T::String, QString("12.5"));
    row("string from integer", qlonglong(-42), T::String, QString("-42"));
    row("string from date", QDate(2024, 3, 5), T::String, QString("2024-03-05"));
    row("empty string stays", QString(""), T::String, QString(""));
    row("blob from text", "abc", T::Blob, QByteArray("abc"));
    // A variant with a type but no value, as SQL drivers return for NULL, is treated as NULL.
    row("typed SQL null", QVariant(QMetaType::fromType<QString>()), T::String, Null);
    row("invalid is null", Null, T::Fixed, Null);
}

void TstClientDataSet::convert()
{
    QFETCH(QVariant, in);
    QFETCH(int, type);
    QFETCH(QVariant, out);
    const QVariant got = ConvertToFieldType(in, TFieldType(type));
    // NULL is an invalid variant, so validity is compared first, and nothing more is checked when
    // NULL is expected.
    QCOMPARE(got.isValid(), out.isValid());
    if (!out.isValid()) return;
    // QVariant equality can match numbers of different types, so the type name is compared
    // separately; this pins, for example, qlonglong as the type of an Integer result.
    QCOMPARE(got.metaType().name(), out.metaType().name());
    QCOMPARE(got, out);
}

void TstClientDataSet::fieldAccessors()
{
    TClientDataSet ds;
    const QVector<TFieldDef> fields = {{"JE", TFieldType::Fixed, 0}, {"N", TFieldType::Integer, 0},
        {"S", TFieldType::String, 10}, {"T", TFieldType::DateTime, 0}, {"B", TFieldType::Boolean, 0}};
    Load(ds, {{"2.5", 7, "12.7", "2024-03-05 08:09:10", "1"}, {"-2.5", Null, Null, Null, Null}}, fields);
    ds.First();
    // FieldByName matches names regardless of case, so "je" finds JE.
    QCOMPARE(ds.FieldByName("je").AsString(), QString("2.5"));
    QCOMPARE(ds.FieldByName("je").AsInteger(), qint64(3));   // half away from zero
    QCOMPARE(ds.FieldByName("n").AsFixed(), Fx("7"));
    // A string field reads as fixed by parsing its text, so "12.7" becomes 12.7, and AsInteger
    // rounds that to 13.
    QCOMPARE(ds.FieldByName("s").AsFixed(), Fx("12.7"));
    QCOMPARE(ds.FieldByName("s").AsInteger(), qint64(13));
    QCOMPARE(ds.FieldByName("t").AsString(), QString("2024-03-05 08:09:10"));
    QCOMPARE(ds.FieldByName("t").AsDate(), QDate(2024, 3, 5));
    // A true boolean reads back as the string "1".
    QCOMPARE(ds.FieldByName("b").AsString(), QString("1"));
    QVERIFY(ds.FieldByName("b").AsBoolean());
    ds.Next();
    // -2.5 rounds away from zero to -3, matching 2.5 going to 3.
    QCOMPARE(ds.FieldByName("je").AsInteger(), qint64(-3));
    // A NULL field of any of these types reads as an empty string, a zero TFixed, 0 and false,
    // instead of throwing.
    for (const char* f : {"n", "s", "t", "b"}) {
        const TField fld = ds.FieldByName(f);
        QVERIFY2(fld.IsNull(), f);
        QCOMPARE(fld.AsString(), QString());
        QCOMPARE(fld.AsFixed(), TFixed());
        QCOMPARE(fld.AsInteger(), qint64(0));
        QVERIFY(!fld.AsBoolean());
    }
}

void TstClientDataSet::fieldLookup()
{
    TClientDataSet ds;
    Load(ds, kGoods);
    // FieldIndex is zero-based and ignores case: "je" gives 2.
    QCOMPARE(ds.FieldIndex("je"), 2);
    QCOMPARE(ds.FieldByName("name").FieldName(), QString("NAME"));
    // FindField returns an invalid field for an unknown name, while FieldByName throws with the
    // name in its message.
    QVERIFY(!ds.FindField("nope").IsValid());
    QCOMPARE(ErrorOf([&] { ds.FieldByName("nope"); }), QString("字段不存在：nope"));
    // AddField rejects "Name" because it differs from NAME only in case, so the field count stays
    // 4.
    QVERIFY(!ErrorOf([&] { ds.AddField("Name", TFieldType::String); }).isEmpty());
    QCOMPARE(ds.FieldCount(), 4);
}

// ---------------------------------------------------------------- cursor and editing

void TstClientDataSet::cursorWalk()
{
    TClientDataSet ds;
    Load(ds, {});
    ds.First();
    // On an empty set Bof and Eof are both true, RecNo is 0, and reading a field gives NULL rather
    // than throwing.
    QVERIFY(ds.Eof() && ds.Bof());
    QCOMPARE(ds.RecNo(), 0);
    QCOMPARE(WalkIds(ds), QString());
    QVERIFY(ds.Fields(0).IsNull());

    // Loading rows puts the cursor on row 1 with Bof already true.
    Load(ds, kGoods);
    QCOMPARE(ds.RecNo(), 1);
    QVERIFY(ds.Bof() && !ds.Eof());
    QCOMPARE(WalkIds(ds), QString("1,2,3,4"));
    QCOMPARE(ds.RecNo(), 4);   // Next past the end keeps the last row
    ds.Prior();
    // One Prior from the last row clears Eof and moves to row 3.
    QVERIFY(!ds.Eof() && !ds.Bof());
    QCOMPARE(ds.RecNo(), 3);
    ds.SetRecNo(1);
    // Prior on row 1 sets Bof and keeps RecNo at 1.
    ds.Prior();
    QVERIFY(ds.Bof());
    QCOMPARE(ds.RecNo(), 1);
    // Last sets Eof while still standing on row 4, so Eof here means the cursor is at the end, not
    // on an empty slot.
    ds.Last();
    QVERIFY(ds.Eof() && !ds.Bof());
    QCOMPARE(ds.FieldByName("id").AsInteger(), qint64(4));
    // An out-of-range record number is clamped: 99 lands on row 4.
    ds.SetRecNo(99);
    QCOMPARE(ds.RecNo(), 4);
}

void TstClientDataSet::appendInsertPostCancel()
{
    TClientDataSet ds;
    Load(ds, kGoods);
    ds.SetRecNo(2);
    // Append ignores the cursor's position on row 2 and adds the new row at the end, so the count
    // and RecNo both become 5.
    ds.Append();
    QCOMPARE(ds.State(), TDataSetState::Insert);
    QCOMPARE(ds.RecordCount(), 5);
    QCOMPARE(ds.RecNo(), 5);
    for (int f = 0; f < ds.FieldCount(); ++f) QVERIFY(ds.Fields(f).IsNull());
    ds.FieldByName("id").SetValue(5);
    // SetAsString converts the text to the field's type, so the cell holds a fixed value of
    // 0.0001.
    ds.FieldByName("je").SetAsString("0.0001");
    ds.Post();
    QCOMPARE(ds.State(), TDataSetState::Browse);
    QCOMPARE(Ids(ds), QString("1,2,3,4,5"));
    // CellValue takes zero-based rows, so row 4 is RecNo 5.
    QCOMPARE(ds.CellValue(4, 2), VFx("0.0001"));

    ds.Append();
    ds.FieldByName("id").SetValue(6);
    // Cancel on an appended row removes it and returns the cursor to the row it was on before
    // Append.
    ds.Cancel();
    QCOMPARE(Ids(ds), QString("1,2,3,4,5"));
    QCOMPARE(ds.RecNo(), 5);   // back where it was

    ds.SetRecNo(2);
    // Insert places the new row at the cursor's position, pushing id 2 down, so the order becomes
    // 1,9,2,...
    ds.Insert();
    QCOMPARE(ds.RecNo(), 2);
    ds.FieldByName("id").SetValue(9);
    ds.Post();
    QCOMPARE(Ids(ds), QString("1,9,2,3,4,5"));
    ds.Insert();
    ds.Cancel();
    QCOMPARE(Ids(ds), QString("1,9,2,3,4,5"));
    // After cancelling an insert the cursor stays on RecNo 2, which is id 9 again.
    QCOMPARE(ds.FieldByName("id").AsInteger(), qint64(9));

    ds.Append();   // an explicit Post keeps even an untouched row
    ds.Post();
    // The posted empty row has a NULL ID, which Ids shows as "-".
    QCOMPARE(Ids(ds), QString("1,9,2,3,4,5,-"));
}

void TstClientDataSet::editCancelRestores()
{
    TClientDataSet ds;
    Load(ds, kGoods);
    ds.SetRecNo(3);
    // Writing a field in Browse state throws; Edit must come first.
    QCOMPARE(ErrorOf([&] { ds.FieldByName("name").SetValue("x"); }).isEmpty(), false);
    ds.Edit();
    QCOMPARE(ds.State(), TDataSetState::Edit);
    ds.FieldByName("name").SetValue("Changed");
    ds.FieldByName("je").SetValue("7.25");
    // Edits show in the row at once, before Post.
    QCOMPARE(ds.CellValue(2, 1).toString(), QString("Changed"));
    // Cancel restores every edited field: NAME goes back to Banana and JE to NULL.
    ds.Cancel();
    QCOMPARE(ds.CellValue(2, 1).toString(), QString("Banana"));
    QVERIFY(!ds.CellValue(2, 2).isValid());

    ds.Edit();
    ds.FieldByName("je").SetValue("7.25");
    // Clear sets the field to NULL, which Post stores as an invalid cell.
    ds.FieldByName("name").Clear();
    ds.Post();
    ds.Cancel();   // nothing pending any more
    QCOMPARE(ds.CellValue(2, 2), VFx("7.25"));
    QVERIFY(!ds.CellValue(2, 1).isValid());
    // Post returns to Browse, so writing again throws until the next Edit.
    QCOMPARE(ErrorOf([&] { ds.FieldByName("je").SetValue("1"); }).isEmpty(), false);
}

void TstClientDataSet::deleteMovesCursor()
{
    TClientDataSet ds;
    Load(ds, kGoods);
    ds.SetRecNo(2);
    // After Delete the cursor stands on the row that took the deleted one's place, here id 3.
    ds.Delete();
    QCOMPARE(Ids(ds), QString("1,3,4"));
    QCOMPARE(ds.FieldByName("id").AsInteger(), qint64(3));
    ds.Last();
    // Deleting the last row moves the cursor to the new last row; with ids 1,3 left, that is id 3.
    ds.Delete();
    QCOMPARE(ds.FieldByName("id").AsInteger(), qint64(3));

    // "delete or move on" over every row visits each row once and ends
    Load(ds, kGoods);
    ds.First();
    while (!ds.Eof()) {
        // Delete already moves on, so the loop calls Next only when it keeps a row. Trace: 1 kept,
        // 2 deleted to land on 3, 3 kept, 4 deleted to land on 3 as the new last row with Eof set,
        // which ends the loop.
        if (ds.FieldByName("id").AsInteger() % 2 == 0) ds.Delete();
        else ds.Next();
    }
    QCOMPARE(Ids(ds), QString("1,3"));
    ds.First();
    while (!ds.Eof()) ds.Delete();
    QCOMPARE(ds.RecordCount(), 0);
    QVERIFY(ds.Bof() && ds.Eof());
    // Delete on an empty set throws.
    QVERIFY(!ErrorOf([&] { ds.Delete(); }).isEmpty());
}

void TstClientDataSet::navigationPostsPendingRow()
{
    TClientDataSet ds;
    Load(ds, kGoods);
    ds.Append();
    ds.First();   // untouched new row goes away
    QCOMPARE(ds.RecordCount(), 4);
    ds.Append();
    ds.FieldByName("id").SetValue(5);
    ds.First();   // a row with data is posted
    QCOMPARE(ds.State(), TDataSetState::Browse);
    QCOMPARE(Ids(ds), QString("1,2,3,4,5"));
    ds.Edit();
    ds.FieldByName("name").SetValue("Pear");
    // Moving the cursor also posts a pending edit, so row 0 keeps "Pear" and the state is Browse.
    ds.Next();
    QCOMPARE(ds.State(), TDataSetState::Browse);
    QCOMPARE(ds.CellValue(0, 1).toString(), QString("Pear"));
}

// ---------------------------------------------------------------- locate, sort, filter, sum

void TstClientDataSet::locate_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("recNo");   // 0: not found, cursor stays on row 3
    // The key text "2" is converted to the ID field's integer type before comparing.
    QTest::newRow("integer from text") << "id" << QVariantList{"2"} << 0 << 2;
    QTest::newRow("case sensitive miss") << "NAME" << QVariantList{"apple"} << 0 << 0;
    QTest::newRow("case insensitive") << "name" << QVariantList{"APPLE"} << int(loCaseInsensitive) << 1;
    // A case-sensitive prefix "ap" skips "Apple" and finds "apricot" on row 2; ignoring case, "AP"
    // already matches Apple on row 1.
    QTest::newRow("partial") << "name" << QVariantList{"ap"} << int(loPartialKey) << 2;
    QTest::newRow("partial, any case") << "name" << QVariantList{"AP"} << (loPartialKey | loCaseInsensitive) << 1;
    QTest::newRow("partial needs prefix") << "name" << QVariantList{"pple"} << int(loPartialKey) << 0;
    QTest::newRow("whole value without partial") << "name" << QVariantList{"Ap"} << 0 << 0;
    // "2.0" equals JE "2" as a number; row 2 comes before row 4's "2.0000", so Locate stops at the
    // first match.
    QTest::newRow("fixed compares as number") << "je" << QVariantList{"2.0"} << 0 << 2;
    // Keys are separated by ';'. JE 2 matches rows 2 and 4, and only row 4 also has that NAME.
    QTest::newRow("two fields") << "je;name" << QVariantList{VFx("2"), "香蕉"} << 0 << 4;
    // A space after the ';' is accepted.
    QTest::newRow("two fields, no row has both") << "id; name" << QVariantList{1, "Banana"} << 0 << 0;
    // A NULL key matches the NULL JE on row 3.
    QTest::newRow("null key finds null") << "je" << QVariantList{Null} << 0 << 3;
    // A key that cannot be converted to a date matches nothing, not even row 3's NULL RQ, so it is
    // not treated as a NULL key.
    QTest::newRow("unconvertible key finds nothing") << "rq" << QVariantList{"soon"} << 0 << 0;
    QTest::newRow("date") << "RQ" << QVariantList{QDate(2023, 12, 31)} << 0 << 4;
}

void TstClientDataSet::locate()
{
    QFETCH(QString, keys);
    QFETCH(QVariantList, values);
    QFETCH(int, options);
    QFETCH(int, recNo);
    TClientDataSet ds;
    Load(ds, kGoods);
    ds.SetRecNo(3);
    // A hit moves the cursor and returns true; a miss returns false and leaves the cursor on row
    // 3.
    QCOMPARE(ds.Locate(keys, values, options), recNo != 0);
    QCOMPARE(ds.RecNo(), recNo != 0 ? recNo : 3);
}

void TstClientDataSet::sort_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<bool>>("descending");
    QTest::addColumn<QString>("ids");
    // ties keep the loaded order: 1/5 share JE, 2/4/6 share NAME
    QTest::newRow("fixed, nulls first, stable") << QStringList{"je"} << QList<bool>{} << "3,7,6,1,5,2,4";
    QTest::newRow("fixed descending, nulls last") << QStringList{"je"} << QList<bool>{true} << "4,2,1,5,6,7,3";
    // NAME ascending: a(7); b(4 before 1, since 100000000000000 > 10); c(2, 6, then 3, because
    // NULL JE sorts last in descending order); d(5).
    QTest::newRow("name then je descending") << QStringList{"name", "JE"} << QList<bool>{false, true}
                                             << "7,4,1,2,6,3,5";
    QTest::newRow("integer, not text order") << QStringList{"id"} << QList<bool>{true} << "7,6,5,4,3,2,1";
    // NULL dates 3 and 5 come first in load order, then 7, 6, then 2 and 4 sharing 2024-01-15, and
    // 1 last.
    QTest::newRow("date") << QStringList{"rq"} << QList<bool>{} << "3,5,7,6,2,4,1";
}

void TstClientDataSet::sort()
{
    QFETCH(QStringList, fields);
    QFETCH(QList<bool>, descending);
    QFETCH(QString, ids);
    TClientDataSet ds;
    Load(ds, {
        {1, "b", "10", "2024-03-01"},
        {2, "c", "99999999999999.9999", "2024-01-15"},
        {3, "c", Null, Null},
        {4, "b", "100000000000000", "2024-01-15"},
        {5, "d", "10", Null},
        {6, "c", "-0.0001", "2023-12-31"},
        {7, "a", "-99999999999999.9999", "2023-01-01"},
    });
    // The descending list may be shorter than the field list; any missing entry sorts ascending,
    // and an empty list sorts every field ascending.
    ds.SortBy(fields, descending);
    QCOMPARE(Ids(ds), ids);
    // Indexed reads and a cursor walk must agree on the sorted order.
    QCOMPARE(WalkIds(ds), ids);
    QCOMPARE(ds.SortFields().size(), fields.size());
}

void TstClientDataSet::sortChineseByPinyin_data()
{
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("ids");
    // 1 张三, 2 李四, 3 王五, 4 阿明, 5 NULL, 6 "李四" again, 7 "Lisa", 8 "10号店"
    QTest::newRow("ascending: 阿明, 李四, 王五, 张三") << false << "5,8,4,2,6,3,1,7";
    // Descending reverses the order and puts NULL last, but the two equal names still keep load
    // order, 2 before 6.
    QTest::newRow("descending") << true << "7,1,3,2,6,4,8,5";
}

void TstClientDataSet::sortChineseByPinyin()
{
    QFETCH(bool, descending);
    QFETCH(QString, ids);
    TClientDataSet ds;
    Load(ds, {{1, "张三", Null, Null}, {2, "李四", Null, Null}, {3, "王五", Null, Null}, {4, "阿明", Null, Null},
              {5, Null, Null, Null}, {6, "李四", Null, Null}, {7, "Lisa", Null, Null}, {8, "10号店", Null, Null}});
    ds.SortBy({"NAME"}, {descending});
    QCOMPARE(Ids(ds), ids);
    // the first of two equal names, in either direction (a stable sort)
    QVERIFY(ds.Locate("NAME", {QStringLiteral("李四")}));
    // Locate stops at the first of the equal names, which is id 2 in both directions.
    QCOMPARE(ds.Fields(0).AsInteger(), 2);
}

void TstClientDataSet::sortIsStable()
{
    // enough rows that a plain sort would not keep ties in order
    TRows rows;
    // Row i has ID i, NAME cycling through a, b, c, and JE 1 on even i or NULL on odd i, which
    // gives six groups of equal keys.
    for (int i = 0; i < 200; ++i) rows << QVector<QVariant>{i, QString(QChar(u'a' + i % 3)), i % 2 ? Null : VFx("1"), Null};
    TClientDataSet ds;
    Load(ds, rows);
    // JE sorts descending and NAME ascending, because the flag list has one entry and the missing
    // one means ascending.
    ds.SortBy({"je", "name"}, {true});
    QString prevKey;
    int prevId = -1;
    for (int r = 0; r < ds.RecordCount(); ++r) {
        const QString key = ds.CellValue(r, 2).toString() + u'|' + ds.CellValue(r, 1).toString();
        const int id = ds.CellValue(r, 0).toInt();
        // Within a run of equal keys, ids must keep rising, which shows the load order was kept.
        if (key == prevKey) QVERIFY2(id > prevId, qPrintable(key));
        prevKey = key;
        prevId = id;
    }
    QCOMPARE(ds.CellValue(0, 2), VFx("1"));   // descending: NULLs last
    QCOMPARE(ds.CellValue(0, 1).toString(), QString("a"));
}

void TstClientDataSet::sortKeepsCurrentRecord()
{
    TClientDataSet ds;
    Load(ds, kGoods);
    ds.SetRecNo(2);
    // A sort emits LayoutChanged exactly once.
    QSignalSpy layout(&ds, &TClientDataSet::LayoutChanged);
    ds.SortBy({"id"}, {true});
    QCOMPARE(layout.count(), 1);
    // The cursor follows its record: id 2 stays current and becomes RecNo 3 in the order 4,3,2,1.
    QCOMPARE(ds.FieldByName("id").AsInteger(), qint64(2));
    QCOMPARE(ds.RecNo(), 3);
    // SortFields gives names in their declared case, "ID", not as typed.
    QCOMPARE(ds.SortFields(), QStringList{"ID"});
    // Sorting by an unknown field throws.
    QVERIFY(!ErrorOf([&] { ds.SortBy({"nope"}); }).isEmpty());
}

void TstClientDataSet::filter()
{
    TClientDataSet ds;
    Load(ds, kGoods);
    ds.SetRecNo(3);   // id 3 will be hidden
    const int je = ds.FieldIndex("je");
    // The predicate reads values through RowValue for the row it is given; rows for which it
    // returns false are hidden, here the NULL JE row.
    ds.SetFilter([je](const TClientDataSet& s, int row) { return s.RowValue(row, je).isValid(); });
    QVERIFY(ds.Filtered());
    QCOMPARE(ds.RecordCount(), 3);
    // The current row was hidden, so the cursor moves to RecNo 1.
    QCOMPARE(ds.RecNo(), 1);
    QCOMPARE(WalkIds(ds), QString("1,2,4"));
    QCOMPARE(ds.CellValue(2, 1).toString(), QString("香蕉"));
    // Sum counts only visible rows: 1.5 + 2 + 2.0000 = 5.5.
    QCOMPARE(ds.Sum("je"), Fx("5.5"));
    QVERIFY(ds.Locate("id", {4}));
    QCOMPARE(ds.RecNo(), 3);
    // A hidden row cannot be located.
    QVERIFY(!ds.Locate("id", {3}));

    ds.SortBy({"id"}, {true});
    // Sorting keeps the filter, so only ids 4, 2 and 1 remain, in descending order.
    QCOMPARE(Ids(ds), QString("4,2,1"));
    QCOMPARE(ds.FieldByName("id").AsInteger(), qint64(4));   // still on the located row

    TClientDataSet copy;   // a packet of a filtered set carries the visible rows
    copy.SetXmlData(ds.XmlData());
    QCOMPARE(Ids(copy), QString("4,2,1"));

    // RecNo 2 in the order 4,2,1 is id 2, which is the row deleted.
    ds.SetRecNo(2);
    ds.Delete();
    ds.Append();
    ds.FieldByName("id").SetValue(8);   // stays visible though JE is NULL
    ds.Post();
    QCOMPARE(Ids(ds), QString("4,1,8"));
    ds.ClearFilter();
    QVERIFY(!ds.Filtered());
    // Clearing the filter brings id 3 back in its sorted place, while the appended id 8 stays at
    // the end and the cursor stays on it.
    QCOMPARE(Ids(ds), QString("4,3,1,8"));
    QCOMPARE(ds.FieldByName("id").AsInteger(), qint64(8));
}

void TstClientDataSet::sum()
{
    TClientDataSet ds;
    const QVector<TFieldDef> fields = {{"JE", TFieldType::Fixed, 0}, {"N", TFieldType::Integer, 0},
        {"F", TFieldType::Float, 0}, {"S", TFieldType::String, 5}};
    TRows rows;
    // Ten rows give JE 0.1, N 0 to 9 and F 0.1 each.
    for (int i = 0; i < 10; ++i) rows << QVector<QVariant>{"0.1", i, 0.1, "x"};
    rows << QVector<QVariant>{Null, Null, Null, Null};
    rows << QVector<QVariant>{"99999999999999.9999", qlonglong(1) << 40, 1.00006, Null};
    rows << QVector<QVariant>{"-99999999999999.9999", Null, Null, Null};
    Load(ds, rows, fields);
    // Ten times 0.1 is 1, the two extreme JE values cancel, and the NULL row is skipped, so the
    // total is 1.
    QCOMPARE(ds.Sum("je"), Fx("1"));
    // N sums 0 + 1 + ... + 9 = 45 plus 2^40, with no loss in the fixed result.
    QCOMPARE(ds.Sum("N"), TFixed::FromInt(45 + (qint64(1) << 40)));
    // Ten 0.1 doubles plus 1.00006 is about 2.00006, which rounds to 2.0001 at four decimals.
    QCOMPARE(ds.Sum("f"), Fx("2.0001"));
    // Summing a string field or an unknown field throws.
    QVERIFY(!ErrorOf([&] { ds.Sum("s"); }).isEmpty());
    QVERIFY(!ErrorOf([&] { ds.Sum("nope"); }).isEmpty());
}

// ---------------------------------------------------------------- packets

void TstClientDataSet::packetRoundTrip()
{
    // Field names include a space, Chinese text and every XML special character, so names must be
    // escaped to survive.
    const QVector<TFieldDef> fields = {
        {"LSH", TFieldType::String, 17}, {"商品 名称", TFieldType::String, 40},
        {"a<b>&\"c'", TFieldType::Memo, 0}, {"JE", TFieldType::Fixed, 0}, {"SL", TFieldType::Integer, 0},
        {"RQ", TFieldType::Date, 0}, {"SJ", TFieldType::DateTime, 0}, {"T", TFieldType::Time, 0},
        {"OK", TFieldType::Boolean, 0}, {"IMG", TFieldType::Blob, 0}, {"X", TFieldType::Float, 0}};
    const QString awkward = QString::fromUtf8("  \"quoted\" & <tag>\nline2\r\n\ttabbed 'x'  ");
    // The text holds a bell character, a NUL and a lone UTF-16 surrogate (0xD800), none of which
    // XML can carry directly.
    const QString control = QString::fromUtf8("bell\x07 nul") + QChar(0) + QChar(0xD800) + u"end";
    // -9007199254740993 is 2^53 + 1 with a minus sign, beyond what a double holds exactly, so any
    // path through double would change it. The row also tests a leap day and milliseconds.
    const TRows rows = {
        {"XS2024030100001", "螺丝 M6×20", awkward, VFx("12345.6789"), qlonglong(-9007199254740993),
         QDate(2024, 2, 29), QDateTime(QDate(2024, 3, 1), QTime(23, 59, 58, 123)), QTime(8, 9, 10, 5),
         true, QByteArray("\0\x01\xff<&>", 6), 0.1},
        {"", Null, control, VFx("-0.0001"), qlonglong(0), Null, Null, Null, false, QByteArray(""), -1.5e-300},
        {Null, " ", "", VFx("99999999999999.9999"), Null, QDate(1, 1, 1), Null, QTime(0, 0), Null, Null, Null},
        {Null, Null, Null, VFx("-99999999999999.9999"), Null, Null, Null, Null, Null, Null, Null},
    };
    const QString xml = TClientDataSet::MakeXml(fields, rows);
    TClientDataSet ds;
    ds.SetXmlData(xml);
    QCOMPARE(ds.FieldCount(), fields.size());
    for (int f = 0; f < fields.size(); ++f) {
        QCOMPARE(ds.FieldDef(f).Name, fields[f].Name);
        QCOMPARE(ds.FieldDef(f).Type, fields[f].Type);
        QCOMPARE(ds.FieldDef(f).Size, fields[f].Size);
    }
    QCOMPARE(ds.RecordCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int f = 0; f < fields.size(); ++f) {
            // Expected values go through the same ConvertToFieldType as loading, so each cell is
            // checked against its converted literal.
            const QVariant want = ConvertToFieldType(rows[r][f], fields[f].Type);
            const QVariant got = ds.CellValue(r, f);
            const QByteArray where = QByteArray::number(r) + "/" + fields[f].Name.toUtf8();
            QVERIFY2(got.isValid() == want.isValid(), where);
            if (!want.isValid()) continue;
            QVERIFY2(got.metaType() == want.metaType(), where);
            QVERIFY2(got == want, QByteArray(where + ": " + got.toString().toUtf8()).constData());
        }
    }
    QVERIFY(ds.CellValue(1, 0).isValid());   // "" is not NULL
    QCOMPARE(ds.XmlData(), xml);             // written again, same text
}

void TstClientDataSet::packetIsLayoutIndependentOfNames()
{
    // Field names never become XML names, so any name survives; values sit by position.
    const QString xml = TClientDataSet::MakeXml({{"1 数量", TFieldType::Integer, 0}, {"x:y", TFieldType::String, 3}},
                                                {{5, "a"}, {Null, "b"}});
    // Values sit in attributes named by position, and a NULL value is left out, which is why the
    // second row has only f1.
    QVERIFY(xml.contains(u"<ROW f0=\"5\" f1=\"a\"/>"));
    QVERIFY(xml.contains(u"<ROW f1=\"b\"/>"));
    QVERIFY(xml.contains(u"<FIELD attrname=\"1 数量\" fieldtype=\"integer\"/>"));
    // WIDTH is written only for a field with a nonzero size.
    QVERIFY(xml.contains(u"<FIELD attrname=\"x:y\" fieldtype=\"string\" WIDTH=\"3\"/>"));
}

void TstClientDataSet::makeXmlConverts()
{
    // rows built in code may hold any convertible value; what does not convert is NULL
    const QString xml = TClientDataSet::MakeXml(GoodsFields(), {{"7", 12, 3, QDateTime(QDate(2024, 3, 1), QTime(9, 0))},
                                                                {"x", "y", "1.23456", "bad"}});
    TClientDataSet ds;
    ds.SetXmlData(xml);
    // "7" becomes integer 7, 12 becomes the string "12", 3 becomes fixed 3, and a date time loses
    // its time.
    QCOMPARE(ds.CellValue(0, 0), QVariant(qlonglong(7)));
    QCOMPARE(ds.CellValue(0, 1), QVariant(QString("12")));
    QCOMPARE(ds.CellValue(0, 2), VFx("3"));
    QCOMPARE(ds.CellValue(0, 3), QVariant(QDate(2024, 3, 1)));
    QVERIFY(!ds.CellValue(1, 0).isValid());
    // "1.23456" rounds to four decimals, giving 1.2346.
    QCOMPARE(ds.CellValue(1, 2), VFx("1.2346"));
    QVERIFY(!ds.CellValue(1, 3).isValid());
}

void TstClientDataSet::malformedPacket_data()
{
    QTest::addColumn<QString>("xml");
    // The head declares JE as f0 and RQ as f1, so f2 in the row data refers past the last field.
    const QString head = "<DATAPACKET Version=\"1\"><METADATA><FIELDS>"
                         "<FIELD attrname=\"JE\" fieldtype=\"fixed\"/><FIELD attrname=\"RQ\" fieldtype=\"date\"/>"
                         "</FIELDS></METADATA><ROWDATA>";
    const QString tail = "</ROWDATA></DATAPACKET>";
    QTest::newRow("empty") << "";
    QTest::newRow("not xml") << "JE=1";
    QTest::newRow("truncated") << head + "<ROW f0=\"1\"/>";
    QTest::newRow("other root") << "<PACKET Version=\"1\"/>";
    QTest::newRow("no version") << "<DATAPACKET><METADATA><FIELDS/></METADATA></DATAPACKET>";
    QTest::newRow("no fields") << "<DATAPACKET Version=\"1\"><ROWDATA/></DATAPACKET>";
    QTest::newRow("unknown type")
        << "<DATAPACKET Version=\"1\"><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"money\"/>"
           "</FIELDS></METADATA></DATAPACKET>";
    QTest::newRow("field without name")
        << "<DATAPACKET Version=\"1\"><METADATA><FIELDS><FIELD fieldtype=\"string\"/></FIELDS></METADATA></DATAPACKET>";
    QTest::newRow("duplicate field")
        << "<DATAPACKET Version=\"1\"><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\"/>"
           "<FIELD attrname=\"a\" fieldtype=\"integer\"/></FIELDS></METADATA></DATAPACKET>";
    QTest::newRow("position past last field") << head + "<ROW f2=\"1\"/>" + tail;
    QTest::newRow("bad fixed") << head + "<ROW f0=\"1.2.3\"/>" + tail;
    // Inside a packet, text that does not parse, such as "1e5" for a fixed value, fails the whole
    // load instead of becoming NULL as it does in MakeXml.
    QTest::newRow("fixed as double text") << head + "<ROW f0=\"1e5\"/>" + tail;
    QTest::newRow("bad date") << head + "<ROW f1=\"2024-02-30\"/>" + tail;
    QTest::newRow("element in rows") << head + "<FIELD/>" + tail;
    QTest::newRow("extra content") << head + tail + "<ROW/>";
}

void TstClientDataSet::malformedPacket()
{
    QFETCH(QString, xml);
    TClientDataSet ds;
    Load(ds, kGoods);
    ds.SetRecNo(2);
    // SetXmlData and AppendData report the same message for every malformed case.
    QCOMPARE(ErrorOf([&] { ds.SetXmlData(xml); }), QString("数据包格式错误"));
    QCOMPARE(ErrorOf([&] { ds.AppendData(xml); }), QString("数据包格式错误"));
    // A failed load leaves rows, fields and cursor as they were.
    QCOMPARE(Ids(ds), QString("1,2,3,4"));   // untouched
    QCOMPARE(ds.FieldCount(), 4);
    QCOMPARE(ds.RecNo(), 2);
}

void TstClientDataSet::appendData()
{
    TClientDataSet ds;
    Load(ds, {{1, "Apple", "1.5", Null}});
    // other case, JE as text, an extra field, no ID
    const QString more = TClientDataSet::MakeXml(
        {{"je", TFieldType::String, 20}, {"Name", TFieldType::String, 20}, {"EXTRA", TFieldType::Integer, 0}},
        {{"0.0001", "Pear", 1}, {Null, "Plum", 2}});
    QSignalSpy inserted(&ds, &TClientDataSet::RowsInserted);
    ds.AppendData(more);
    QCOMPARE(inserted.count(), 1);
    // All appended rows arrive in one RowsInserted signal giving the first and last row index, 1
    // and 2.
    QCOMPARE(inserted[0][0].toInt(), 1);
    QCOMPARE(inserted[0][1].toInt(), 2);
    // Incoming fields are matched to existing ones by name regardless of case; EXTRA has no match
    // and is dropped, so the count stays 4.
    QCOMPARE(ds.FieldCount(), 4);
    QCOMPARE(ds.RecordCount(), 3);
    // JE text "0.0001" from the packet's string field is converted to fixed.
    QCOMPARE(ds.CellValue(1, 2), VFx("0.0001"));
    QCOMPARE(ds.CellValue(2, 1).toString(), QString("Plum"));
    // The packet carries no ID, so appended rows get NULL there.
    QVERIFY(!ds.CellValue(1, 0).isValid());
    // Appending leaves the cursor on row 1.
    QCOMPARE(ds.RecNo(), 1);

    ds.SortBy({"name"}, {true});
    ds.AppendData(TClientDataSet::MakeXml(GoodsFields(), {{9, "Quince", Null, Null}}));
    // With NAME sorted descending, the new row Quince goes ahead of Plum, Pear and Apple.
    QCOMPARE(ds.CellValue(0, 1).toString(), QString("Quince"));   // placed by the sort

    TClientDataSet fresh;   // no fields yet: takes the packet as it is
    fresh.AppendData(more);
    QCOMPARE(fresh.FieldNames(), (QStringList{"je", "Name", "EXTRA"}));
    QCOMPARE(fresh.RecordCount(), 2);
}

// ---------------------------------------------------------------- model

void TstClientDataSet::modelDisplay()
{
    TClientDataSet ds;
    const QVector<TFieldDef> fields = {{"JE", TFieldType::Fixed, 0}, {"RQ", TFieldType::Date, 0},
        {"SJ", TFieldType::DateTime, 0}, {"OK", TFieldType::Boolean, 0}, {"名称", TFieldType::String, 8}};
    Load(ds, {{"12.5000", "2024-03-05", "2024-03-05 08:09:10.250", false, "螺丝"},
              {"-0.0001", Null, Null, true, ""}}, fields);
    TDataSetModel m(&ds);
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.columnCount(), 5);
    QCOMPARE(m.headerData(4, Qt::Horizontal).toString(), QString("名称"));
    const auto text = [&](int r, int c) { return m.data(m.index(r, c)).toString(); };
    // Display text drops trailing zeros, so 12.5000 shows as "12.5".
    QCOMPARE(text(0, 0), QString("12.5"));
    QCOMPARE(text(1, 0), QString("-0.0001"));
    QCOMPARE(text(0, 1), QString("2024-03-05"));
    // Date time display drops the milliseconds.
    QCOMPARE(text(0, 2), QString("2024-03-05 08:09:10"));
    // Booleans display as "0" and "1".
    QCOMPARE(text(0, 3), QString("0"));
    QCOMPARE(text(1, 3), QString("1"));
    QCOMPARE(text(0, 4), QString("螺丝"));
    QCOMPARE(text(1, 1), QString());
    // EditRole gives the stored value itself, and NULL stays an invalid variant while its display
    // text is empty.
    QCOMPARE(m.data(m.index(1, 0), Qt::EditRole), VFx("-0.0001"));
    QVERIFY(!m.data(m.index(1, 1), Qt::EditRole).isValid());
}

void TstClientDataSet::modelFollowsDataSet()
{
    // The data set is held by unique_ptr, so it can be destroyed before the model at the end of
    // the test.
    auto ds = std::make_unique<TClientDataSet>();
    Load(*ds, kGoods);
    TDataSetModel m(ds.get());
    // The tester checks the model's consistency on every signal it emits while the data set
    // changes below.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    const auto idAt = [&](int r) { return m.data(m.index(r, 0)).toString(); };
    const auto modelIds = [&] {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) out << idAt(r);
        return out.join(u',');
    };

    ds->SetRecNo(2);
    ds->Insert();
    QCOMPARE(inserted.count(), 1);
    // Insert at RecNo 2 becomes model row 1, since model rows are zero-based.
    QCOMPARE(inserted[0][1].toInt(), 1);
    ds->FieldByName("id").SetValue(9);
    // Setting a field emits dataChanged before Post.
    QVERIFY(changed.count() >= 1);
    ds->Post();
    QCOMPARE(modelIds(), QString("1,9,2,3,4"));
    ds->Append();
    ds->Cancel();
    // Cancelling an appended row removes it from the model again.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(modelIds(), QString("1,9,2,3,4"));
    ds->SetRecNo(1);
    ds->Delete();
    QCOMPARE(modelIds(), QString("9,2,3,4"));

    ds->SortBy({"id"});
    // SortBy with no flags sorts ascending.
    QCOMPARE(modelIds(), QString("2,3,4,9"));
    ds->SetFilter([](const TClientDataSet& s, int row) { return s.RowValue(row, 0).toInt() % 2 == 0; });
    // The filter keeps even ids only: 2 and 4.
    QCOMPARE(modelIds(), QString("2,4"));
    ds->ClearFilter();
    ds->AppendData(TClientDataSet::MakeXml(GoodsFields(), {{5, Null, Null, Null}}));
    // After the filter is cleared, id 5 from the appended packet is placed by the active sort,
    // between 4 and 9.
    QCOMPARE(modelIds(), QString("2,3,4,5,9"));

    reset.clear();
    ds->AddField("NEW", TFieldType::Memo);
    // Adding a field resets the model, and the new column appears at index 4.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m.columnCount(), 5);
    QCOMPARE(m.headerData(4, Qt::Horizontal).toString(), QString("NEW"));
    ds->EmptyDataSet();
    QCOMPARE(m.rowCount(), 0);
    ds->SetXmlData(TClientDataSet::MakeXml(GoodsFields(), {{1, Null, Null, Null}}));
    QCOMPARE(m.rowCount(), 1);
    // SetXmlData replaces the field list, so the column count goes back to 4.
    QCOMPARE(m.columnCount(), 4);

    ds.reset();
    // Once the data set is destroyed, the model reports no rows and no columns.
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 0);
}

// The test runs without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstClientDataSet)
#include "tst_clientdataset.moc"
