// Fixed-point values, SQL quoting, number format and the small text and digest routines.
#include "core/Helpers.h"
#include "core/Fixed.h"
#include "core/SqlText.h"

#include <QtTest>

// Most slots come in _data and test pairs, while arithmetic, overflowThrows, quoting and digests
// are single tests.
class TstValues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseAndRound_data();
    void parseAndRound();
    void badTextIsNoNumber_data();
    void badTextIsNoNumber();
    void outOfRangeToldApart_data();
    void outOfRangeToldApart();
    void arithmetic();
    void overflowThrows();
    void quoting();
    void numberFormat_data();
    void numberFormat();
    void literalInserts_data();
    void literalInserts();
    void serialNumbers_data();
    void serialNumbers();
    void splitting_data();
    void splitting();
    void digests();
};

void TstValues::parseAndRound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("sql");
    // ToString rounds half away from zero to the decimals asked for, while ToSql gives the stored
    // value unrounded, so 2.675 shows as 2.68 but goes to SQL as 2.675.
    QTest::newRow("half up") << "2.675" << 2 << "2.68" << "2.675";
    // Half away from zero: −0.005 becomes −0.01, not −0.00.
    QTest::newRow("negative half away") << "-0.005" << 2 << "-0.01" << "-0.005";
    // A negative value that rounds to zero is shown without a minus sign.
    QTest::newRow("negative below half") << "-0.004" << 2 << "0.00" << "-0.004";
    QTest::newRow("whole") << "12" << 0 << "12" << "12";
    QTest::newRow("half to whole") << "2.5" << 0 << "3" << "2.5";
    QTest::newRow("negative half to whole") << "-2.5" << 0 << "-3" << "-2.5";
    QTest::newRow("plus sign") << "+7.1" << 3 << "7.100" << "7.1";
    QTest::newRow("leading point") << ".5" << 2 << "0.50" << "0.5";
    // A trailing point is accepted, and ToSql drops the empty fraction, giving 3.
    QTest::newRow("trailing point") << "3." << 1 << "3.0" << "3";
    // The stored value keeps four decimals, so Parse already rounds a fifth decimal half away:
    // even ToSql gives 1.0001.
    QTest::newRow("fifth decimal rounds") << "1.00005" << 4 << "1.0001" << "1.0001";
    // 1.00004999 rounds down to 1.0000 when parsed, and ToSql drops the trailing zeros, giving 1.
    QTest::newRow("fifth decimal below half") << "1.00004999" << 4 << "1.0000" << "1";
    QTest::newRow("NUMERIC(18,4) limit") << "99999999999999.9999" << 4 << "99999999999999.9999"
                                         << "99999999999999.9999";
    // Rounding for display may add a digit: the 14-digit limit shown with two decimals becomes
    // 100000000000000.00.
    QTest::newRow("limit rounded") << "99999999999999.9999" << 2 << "100000000000000.00"
                                   << "99999999999999.9999";
    QTest::newRow("negative limit") << "-99999999999999.9999" << 3 << "-100000000000000.000"
                                    << "-99999999999999.9999";
    // −0 is stored as plain zero, with no sign in either text.
    QTest::newRow("zero") << "-0" << 2 << "0.00" << "0";
    // The largest 64-bit integer, 9223372036854775807, read as ten-thousandths. This is the
    // largest value the type holds.
    QTest::newRow("64-bit limit") << "922337203685477.5807" << 4 << "922337203685477.5807" << "922337203685477.5807";
    QTest::newRow("negative 64-bit limit") << "-922337203685477.5807" << 4 << "-922337203685477.5807"
                                           << "-922337203685477.5807";
    // The fifth decimal 4 rounds down, so the value stays at the limit and is accepted. A 5 there
    // would round past the limit; see the rejected texts.
    QTest::newRow("fifth decimal below half at the limit") << "922337203685477.58074" << 4 << "922337203685477.5807"
                                                           << "922337203685477.5807";
}

void TstValues::parseAndRound()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QString, shown);
    QFETCH(QString, sql);
    // Parse returns an optional that is empty for bad text, and ToSql and SqlNum must give the
    // same text for the same value.
    const auto v = TFixed::Parse(text);
    QVERIFY(v.has_value());
    QCOMPARE(v->ToString(decimals), shown);
    QCOMPARE(v->ToSql(), sql);
    QCOMPARE(SqlNum(*v), sql);
}

void TstValues::badTextIsNoNumber_data()
{
    QTest::addColumn<QString>("text");
    // Refused texts include thousands separators, exponents, surrounding blanks, a lone sign or
    // point, hex, full-width digits and inner blanks. The 19-digit 9999999999999999999 is refused
    // as too large.
    for (const char* t : {"1,000", "1e3", "inf", "", " 1 ", "-", "+", ".", "1.2.3", "--1", "0x10", "１２",
                          "12a", "nan", "1 000", "9999999999999999999",
                          // just past the 64-bit limit, caught once the value is complete
                          "922337203685477.5808", "-922337203685477.5809", "922337203685478", "922337203685477.58075",
                          // 2^128 + 5: stopped while the digits are read, before they could wrap around
                          "340282366920938463463374607431768211461"})
        QTest::newRow(t) << QString::fromUtf8(t);
}

void TstValues::badTextIsNoNumber()
{
    QFETCH(QString, text);
    QVERIFY(!TFixed::Parse(text).has_value());
    // ParseOr returns the fallback it was given for every text that Parse refuses.
    QCOMPARE(TFixed::ParseOr(text, TFixed::FromInt(-1)), TFixed::FromInt(-1));
}

void TstValues::outOfRangeToldApart_data()
{
    using R = TFixed::TParseResult;
    QTest::addColumn<QString>("text");
    QTest::addColumn<R>("result");
    QTest::newRow("limit") << "922337203685477.5807" << R::Ok;
    QTest::newRow("negative limit") << "-922337203685477.5807" << R::Ok;
    QTest::newRow("plain") << "-12.5" << R::Ok;
    // One ten-thousandth past the limit.
    QTest::newRow("just past the limit") << "922337203685477.5808" << R::OutOfRange;
    QTest::newRow("negative past the limit") << "-922337203685477.5809" << R::OutOfRange;
    // 10^15 has 16 whole digits, one more than the type holds.
    QTest::newRow("a quantity of 10^15") << "1000000000000000" << R::OutOfRange;
    QTest::newRow("39 digits") << "340282366920938463463374607431768211461" << R::OutOfRange;
    // A long run of digits is still OutOfRange when it carries a fraction.
    QTest::newRow("many digits with decimals") << "-99999999999999999999999.99" << R::OutOfRange;
    // Once a letter follows a run of digits that is too large, the result is NotNumber, not
    // OutOfRange.
    QTest::newRow("many digits, then a letter") << "99999999999999999999999a" << R::NotNumber;
    QTest::newRow("many digits, two points") << "99999999999999999999999.1.2" << R::NotNumber;
    QTest::newRow("no number") << "abc" << R::NotNumber;
    QTest::newRow("empty") << "" << R::NotNumber;
    QTest::newRow("sign only") << "-" << R::NotNumber;
}

// What is too large for the type is told apart from what is no number; Parse refuses both.
void TstValues::outOfRangeToldApart()
{
    QFETCH(QString, text);
    QFETCH(TFixed::TParseResult, result);
    // v starts at −1 so the test can see that ParseChecked leaves it untouched on any failure.
    TFixed v = TFixed::FromInt(-1);
    QCOMPARE(TFixed::ParseChecked(text, &v), result);
    QCOMPARE(TFixed::Parse(text).has_value(), result == TFixed::TParseResult::Ok);
    // On success ParseChecked writes the same value Parse returns.
    if (result == TFixed::TParseResult::Ok)
        QCOMPARE(v, *TFixed::Parse(text));
    else
        QCOMPARE(v, TFixed::FromInt(-1));
}

void TstValues::arithmetic()
{
    // Dereferences the optional unchecked, so p is only given texts that parse.
    const auto p = [](const char* t) { return *TFixed::Parse(QString::fromLatin1(t)); };
    // 1.5 x 0.03 = 0.045 exactly; to two decimals half away gives 0.05 (a double gives 0.04)
    QCOMPARE((p("1.5") * p("0.03")).ToString(4), QStringLiteral("0.0450"));
    QCOMPARE((p("1.5") * p("0.03")).ToString(2), QStringLiteral("0.05"));
    // products keep four decimals, rounded half away from zero
    QCOMPARE((p("0.0001") * p("0.5")).ToSql(), QStringLiteral("0.0001"));
    QCOMPARE((p("-0.0001") * p("0.5")).ToSql(), QStringLiteral("-0.0001"));
    // 0.00004999 is below half of the fourth decimal, so the product is 0.
    QCOMPARE((p("0.0001") * p("0.4999")).ToSql(), QStringLiteral("0"));
    // The product 12345678123.4000 goes to SQL without its trailing zeros.
    QCOMPARE((p("12345678.1234") * p("1000")).ToSql(), QStringLiteral("12345678123.4"));
    // sums stay exact where doubles drift
    TFixed sum;
    for (int i = 0; i < 10; ++i) sum += p("0.1");
    // The sum was default-constructed, and ten additions of 0.1 give exactly 1, so a default
    // TFixed is zero.
    QCOMPARE(sum, TFixed::FromInt(1));
    QCOMPARE((p("5") - p("7.25")).ToSql(), QStringLiteral("-2.25"));
    // Division keeps four decimals: 10 / 3 = 3.33333… becomes 3.3333.
    QCOMPARE(TFixed::Div(p("10"), p("3")).ToSql(), QStringLiteral("3.3333"));
    // 2 / 3 = 0.66666… rounds half away to 0.6667, and −2 / 3 rounds the same way to −0.6667.
    QCOMPARE(TFixed::Div(p("2"), p("3")).ToSql(), QStringLiteral("0.6667"));
    QCOMPARE(TFixed::Div(p("-2"), p("3")).ToSql(), QStringLiteral("-0.6667"));
    QVERIFY(p("-3").Abs() == p("3"));
    QVERIFY(p("0.01") > p("0.009"));
    QCOMPARE(p("-3").Sign(), -1);
}

void TstValues::overflowThrows()
{
    // 9×10^14 is within the limit, but its sum 1.8×10^15 is not, and neither is its square.
    const TFixed big = *TFixed::Parse(QStringLiteral("900000000000000"));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, big + big);
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, big * big);
    // Dividing by a default TFixed, which is zero, throws domain_error rather than overflow_error.
    QVERIFY_THROWS_EXCEPTION(std::domain_error, TFixed::Div(big, TFixed()));
}

void TstValues::quoting()
{
    QCOMPARE(QuotedStr(QStringLiteral("abc")), QStringLiteral("'abc'"));
    // A null string gives an empty quoted literal.
    QCOMPARE(QuotedStr(QString()), QStringLiteral("''"));
    // A single quote inside the text is doubled.
    QCOMPARE(QuotedStr(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    // The quote is doubled, so the rest of the text stays inside the literal as plain data.
    QCOMPARE(QuotedStr(QStringLiteral("x'; drop table ygzl; --")), QStringLiteral("'x''; drop table ygzl; --'"));
    QCOMPARE(QuotedStr(QStringLiteral("中'文")), QStringLiteral("'中''文'"));
    // SqlNum also takes a qint64 and writes it as a plain integer.
    QCOMPARE(SqlNum(qint64(-42)), QStringLiteral("-42"));
}

void TstValues::numberFormat_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // With the pattern, the whole part is grouped by commas and the fraction padded to n decimals:
    // 1234.5 becomes 1,234.50.
    QTest::newRow("grouped") << 2 << "#,##0" << "1234.5" << "1,234.50";
    QTest::newRow("below one") << 2 << "#,##0" << "0.5" << "0.50";
    QTest::newRow("negative plain") << 2 << "#,##0" << "-1234.5" << "-1234.50";
    QTest::newRow("exactly one") << 2 << "#,##0" << "1" << "1.00";
    // 1234567.8915 to three decimals rounds half away to .892, with two group separators.
    QTest::newRow("millions") << 3 << "#,##0" << "1234567.8915" << "1,234,567.892";
    // With no decimals, 1234.5 rounds up to 1,235.
    QTest::newRow("no decimals") << 0 << "#,##0" << "1234.5" << "1,235";
    // An empty pattern means no grouping.
    QTest::newRow("no pattern") << 2 << "" << "1234.5" << "1234.50";
    // A whole part of three digits gets no separator.
    QTest::newRow("three digits") << 1 << "#,##0" << "999.94" << "999.9";
    QTest::newRow("rounds up") << 2 << "" << "2.675" << "2.68";
}

void TstValues::numberFormat()
{
    QFETCH(int, n);
    QFETCH(QString, pattern);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(GeShiHuaXiaoSu(n, pattern, *TFixed::Parse(value)), expected);
}

// An insert of plain values becomes its shape and the values; anything else stays as written.
void TstValues::literalInserts_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("shape");   // empty: not split
    QTest::addColumn<QVariantList>("values");
    // A default QVariant is null, and it stands for the SQL null in the insert.
    const QVariant null;
    // Each literal becomes a ? and its value is kept as the text written (9.9900 keeps its zeros).
    // current_timestamp stays in the shape.
    QTest::newRow("text, numbers, null, clock")
        << "insert into xsdcb(lsh, xh, sl, dj, bz, lrsj) values ('L1', 3, -5, 9.9900, null, current_timestamp)"
        << "insert into xsdcb(lsh, xh, sl, dj, bz, lrsj) values (?, ?, ?, ?, ?, current_timestamp)"
        << QVariantList{"L1", "3", "-5", "9.9900", null};
    // Doubled quotes come back as one, the semicolon and -- inside the text belong to the value,
    // and the final semicolon is dropped. The keyword is rewritten as values (…) in lower case,
    // while the part before it stays as written.
    QTest::newRow("quotes doubled, empty text, Chinese, a semicolon at the end")
        << "INSERT INTO t (a,b,c) VALUES ('O''Neil', '', '中''文;--');"
        << "INSERT INTO t (a,b,c) values (?, ?, ?)" << QVariantList{"O'Neil", "", "中'文;--"};
    // Leading blanks are kept, and values( is rewritten with blanks as values (.
    QTest::newRow("date as text, leading blanks, values( without a blank")
        << "  insert into t(d)values('2012-04-28')" << "  insert into t(d) values (?)" << QVariantList{"2012-04-28"};
    // Each row from here on has a form that is not a column list followed by plain literals, so
    // the text is left unsplit.
    QTest::newRow("an expression") << "insert into t(a) values ('a' || 'b')" << "" << QVariantList();
    QTest::newRow("a function") << "insert into t(a) values (gen_id(g, 1))" << "" << QVariantList();
    QTest::newRow("a parameter already") << "insert into t(a) values (?)" << "" << QVariantList();
    QTest::newRow("two statements") << "insert into t(a) values (1); delete from t" << "" << QVariantList();
    QTest::newRow("a comment after") << "insert into t(a) values (1) -- x" << "" << QVariantList();
    QTest::newRow("returning") << "insert into t(a) values (1) returning a" << "" << QVariantList();
    QTest::newRow("select") << "insert into t(a) select a from u" << "" << QVariantList();
    QTest::newRow("no column list") << "insert into t values (1)" << "" << QVariantList();
    QTest::newRow("quoted name") << "insert into \"T\"(a) values (1)" << "" << QVariantList();
    QTest::newRow("exponent") << "insert into t(a) values (1e5)" << "" << QVariantList();
    QTest::newRow("two points") << "insert into t(a) values (1.2.3)" << "" << QVariantList();
    QTest::newRow("unclosed text") << "insert into t(a) values ('abc)" << "" << QVariantList();
    // current_date is not a literal, so no value is left to move and the insert is not split.
    QTest::newRow("only the clock") << "insert into t(a) values (current_date)" << "" << QVariantList();
    QTest::newRow("update") << "update t set a = 1" << "" << QVariantList();
    // A text literal of 8001 characters is not made a parameter.
    QTest::newRow("text too long for a parameter")
        << "insert into t(a) values ('" + QString(8001, u'x') + "')" << "" << QVariantList();
}

void TstValues::literalInserts()
{
    QFETCH(QString, sql);
    QFETCH(QString, shape);
    QFETCH(QVariantList, values);
    QString gotShape;
    QVariantList got;
    // The result tells whether the text was split. The outputs are compared only when it was.
    QCOMPARE(SplitLiteralInsert(sql, gotShape, got), !shape.isEmpty());
    if (shape.isEmpty()) return;
    QCOMPARE(gotShape, shape);
    QCOMPARE(got.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        // Null-ness is compared separately, because a null and an empty text both give an empty
        // toString.
        QCOMPARE(got[i].isNull(), values[i].isNull());
        if (!values[i].isNull()) QCOMPARE(got[i].toString(), values[i].toString());
    }
}

void TstValues::serialNumbers_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("shape");   // empty: not split
    QTest::addColumn<QStringList>("values");
    // The digit literal compared with lsh becomes a ?, and the rest of the text is kept as
    // written.
    QTest::newRow("read-back") << "select * from Xsdzbst where lsh = '20120428100000123'"
                               << "select * from Xsdzbst where lsh = ?" << QStringList{"20120428100000123"};
    // A table qualifier, any letter case and uneven spacing are all accepted, and each comparison
    // becomes its own parameter.
    QTest::newRow("qualified, any case, two") << "select * from a where A.LSH='1' or b.lsh =  '22' order by 1"
                                              << "select * from a where A.LSH=? or b.lsh =  ? order by 1"
                                              << QStringList{"1", "22"};
    // Only a column named exactly lsh counts; djlsh is left alone.
    QTest::newRow("another column ending in lsh") << "select * from spcrkjl where djlsh = '1'" << "" << QStringList{};
    // The value must be only digits, so a quoted text with letters is not split.
    QTest::newRow("not digits") << "select * from a where lsh = 'x''1'" << "" << QStringList{};
    QTest::newRow("a parameter already") << "select * from a where lsh = ?" << "" << QStringList{};
}

void TstValues::serialNumbers()
{
    QFETCH(QString, sql);
    QFETCH(QString, shape);
    QFETCH(QStringList, values);
    QString gotShape;
    QVariantList got;
    QCOMPARE(SplitSerialNumbers(sql, gotShape, got), !shape.isEmpty());
    if (shape.isEmpty()) return;
    QCOMPARE(gotShape, shape);
    QStringList texts;
    for (const QVariant& v : got) texts << v.toString();
    QCOMPARE(texts, values);
}

void TstValues::splitting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");
    // An empty text gives an empty list, not one empty piece.
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("no delimiter") << "abc" << QStringList{"abc"};
    QTest::newRow("pieces") << "a,b,c" << QStringList{"a", "b", "c"};
    QTest::newRow("empty middle") << "a,,c" << QStringList{"a", "", "c"};
    // A leading delimiter gives an empty first piece.
    QTest::newRow("leading") << ",a" << QStringList{"", "a"};
    // A trailing delimiter does not add an empty last piece.
    QTest::newRow("trailing adds nothing") << "a,b," << QStringList{"a", "b"};
    // So a lone delimiter gives a single empty piece.
    QTest::newRow("only delimiter") << "," << QStringList{""};
    QTest::newRow("chinese") << "商品,单位" << QStringList{"商品", "单位"};
}

void TstValues::splitting()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QCOMPARE(FenGeZiFuCuan(text, QStringLiteral(",")), parts);
    QCOMPARE(ChongFuZiFuCuan(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    // A count of zero or less gives an empty string.
    QCOMPARE(ChongFuZiFuCuan(QStringLiteral("ab"), 0), QString());
    QCOMPARE(ChongFuZiFuCuan(QStringLiteral("ab"), -2), QString());
}

void TstValues::digests()
{
    QCOMPARE(MD5Str(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    QCOMPARE(MD5Str(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    QCOMPARE(MD5Str(QStringLiteral("message digest")), QStringLiteral("f96b697d7cb7938d525a2f31aaf161d0"));
    QCOMPARE(MD5Str(QStringLiteral("中文")), QStringLiteral("a7bac2239fcdcb3a067903d8077c4a07"));
    // A file that cannot be read gives the same digest as MD5Str of an empty string.
    QCOMPARE(MD5File(QStringLiteral("/nonexistent/file")), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    QTemporaryFile f;
    QVERIFY(f.open());
    f.write("abc");
    // The write is flushed so that MD5File, which opens the file by name while f is still open,
    // reads the three bytes.
    f.flush();
    QCOMPARE(MD5File(f.fileName()), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
}

QTEST_GUILESS_MAIN(TstValues)
#include "tst_values.moc"
