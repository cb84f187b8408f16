// Report expressions over datasets: fields by caption or name, exact arithmetic, logic,
// aggregates, the report's functions and names nobody knows.
#include "TempApp.h"

#include "core/AppInfo.h"
#include "data/ClientDataSet.h"
#include "report/BaoBiaoHanShu.h"
#include "report/BaoBiaoShuJu.h"
#include "report/BiaoDaShi.h"

#include <QtTest>

// Each private slot is a Qt Test function. The slots ending in `_data` supply rows to the slot of
// the same name without the suffix. All of them render text templates whose expressions sit in
// square brackets, using the datasets that `init` builds.
class TstBiaoDaShi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void evaluates_data();
    void evaluates();
    void unknownNamesReadEmptyAndAreToldOnce();
    void failingExpressionPrintsBlankAndIsLoggedOnce();
    void functionRegistry();
    void badExpressionStaysText();
    void fieldWhitelist();
    void depthBounded_data();
    void depthBounded();

private:
    // Filled by `init`, which Qt Test runs before each test function. It holds 主表 and 从表, plus
    // 统计条件 once `fieldWhitelist` has run.
    TReportData fData;
    // Left default-constructed. `functionRegistry` shows that a default registry already holds two
    // functions, which is why the `evaluates` rows can call `f数字转大写金额` and `f单个整数转中文数` without
    // registering anything.
    TReportFunctions fFunctions;
};

// Builds 主表 with one voucher row and 从表 with three line rows. Every expression test then reads the
// same values.
void TstBiaoDaShi::init()
{
    // 主表: one voucher; 从表: three lines with aliases from the captions.
    TClientDataSet zb;
    zb.AddField("DJBH", TFieldType::String, 20);
    zb.AddField("DJJE", TFieldType::Fixed);
    zb.AddField("YWRQ", TFieldType::Date);
    zb.CreateDataSet();
    zb.Append();
    zb.FieldByName("DJBH").SetAsString("XS-0001");
    // The fixed-point field is set from text, so 1234.05 is stored exactly. The capitals row
    // relies on this when it expects 壹仟贰佰叁拾肆元零伍分整.
    zb.FieldByName("DJJE").SetAsString("1234.05");
    zb.FieldByName("YWRQ").SetValue(QDate(2026, 3, 9));
    zb.Post();
    fData.Add(kDsZhuBiao).Load(zb);

    TClientDataSet cb;
    cb.AddField("SPMC", TFieldType::String, 50);
    cb.AddField("SL", TFieldType::Fixed);
    cb.AddField("JE", TFieldType::Fixed);
    cb.AddField("BZ", TFieldType::String, 50);
    cb.CreateDataSet();
    // The JE values 0.1, 0.2 and 0.0001 are chosen so that an exact sum gives 0.3001. A binary
    // floating-point sum would print a different tail.
    const char* rows[][3] = {{"螺丝", "3", "0.1"}, {"螺母", "2", "0.2"}, {"垫片", "1", "0.0001"}};
    for (const auto& r : rows) {
        cb.Append();
        cb.FieldByName("SPMC").SetAsString(QString::fromUtf8(r[0]));
        cb.FieldByName("SL").SetAsString(r[1]);
        cb.FieldByName("JE").SetAsString(r[2]);
        cb.Post();
    }
    TReportDataSet& ds = fData.Add(kDsConBiao);
    ds.Load(cb);
    // Each alias has the form "field=caption". It lets expressions name 商品名称, 数量 or 金额 instead of
    // SPMC, SL or JE. BZ gets no alias and is never filled, so it reads empty.
    ds.AddAliases({"SPMC=商品名称", "SL=数量", "JE=金额"});
    // Row indexes start at zero, so row 1 is 螺母 with quantity 2. That is what the "current row"
    // case expects, while 主表 is still read at its first row.
    ds.CurrentRow = 1;
}

void TstBiaoDaShi::evaluates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("literal only") << "单据" << "单据";
    QTest::newRow("field by name, other set reads its first row") << "[<主表.\"DJBH\">]" << "XS-0001";
    QTest::newRow("caption ignoring case, current row") << "[<从表.\"商品名称\">]/[<从表.\"sl\">]" << "螺母/2";
    QTest::newRow("exact sum, no binary fraction") << "[SUM(<从表.\"金额\">)]" << "0.3001";
    QTest::newRow("count") << "[COUNT(<从表.\"SPMC\">)]行" << "3行";
    // 1/3 prints as 0.3333, four decimals. The × and ÷ signs are accepted as * and /. -(2-5)*1.5
    // traces as -(-3)*1.5 = 4.5.
    QTest::newRow("exact arithmetic") << "[0.1 + 0.2 - 0.3]|[1 / 3]|[2 × 3 ÷ 4]|[-(2 - 5) * 1.5]" << "0|0.3333|1.5|4.5";
    QTest::newRow("concatenation") << "[<主表.\"DJBH\"> + '号' & 1]" << "XS-0001号1";
    QTest::newRow("comparisons and logic")
        << "[IIF(<主表.DJJE> > 1000 and not (1 = 2), '大额', '小额')][IIF(2 <= 1 or 'a' <> 'a', 1, 0)]" << "大额0";
    QTest::newRow("equal bounds") << "[IIF(1 <= 1, 1, 0)][IIF(1 >= 1, 1, 0)][IIF(1 < 1, 1, 0)][IIF(1 > 1, 1, 0)]" << "1100";
    QTest::newRow("date compare") << "[IIF(<主表.YWRQ> = <主表.YWRQ>, <主表.YWRQ>, '')]" << "2026-03-09";
    QTest::newRow("empty value of empty field") << "<[<从表.\"BZ\">]>" << "<>";
    // A division by zero renders as an empty string, not an error, and Parse still reports nothing
    // for it.
    QTest::newRow("division by zero is empty") << "[1/0]" << "";
    QTest::newRow("page variables") << "第[Page#]页 共[TotalPages#]页 [Line#]" << "第2页 共7页 5";
    QTest::newRow("capitals of a field") << "[f数字转大写金额(<主表.\"DJJE\">)]" << "壹仟贰佰叁拾肆元零伍分整";
    QTest::newRow("function names ignore case") << "[F数字转大写金额(1)]" << "壹元整";
    // The sign of -7 is dropped, so only the digit 7 becomes 柒.
    QTest::newRow("single digit of a negative") << "[f单个整数转中文数(-7)]" << "柒";
    // An unregistered function call is not reported by Bind, since `evaluates` requires the
    // unknown list to stay empty. It evaluates to 0.
    QTest::newRow("unregistered function gives 0") << "[f没有这个函数(1, 'a')]" << "0";
    // A ']' inside quotes does not close the expression. The whole quoted string is concatenated
    // with 'x'.
    QTest::newRow("quoted bracket inside") << "[']' + 'x']" << "]x";
}

// Follows the required order Parse → Bind → Eval. Bind resolves names against fData and reports
// each unknown one. Eval then needs a state that points at the data and, for function calls, at
// the registry.
void TstBiaoDaShi::evaluates()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TTextExpr e;
    QStringList errors;
    e.Parse(text, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QStringList unknown;
    e.Bind(fData, [&](const QString& n) { unknown << n; });
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(',')));
    TExprState st;
    st.Data = &fData;
    st.Functions = &fFunctions;
    st.Page = 2;
    st.TotalPages = 7;
    st.Line = 5;
    QCOMPARE(e.Eval(st, {}), expected);
}

void TstBiaoDaShi::unknownNamesReadEmptyAndAreToldOnce()
{
    TTextExpr e;
    // The unknowns are a missing caption, a missing dataset, the same missing caption again, and a
    // bare name. Bind reports each occurrence, so 从表.没有 appears twice in the expected list.
    e.Parse("a[<从表.\"没有\">]b[<无此表.X>]c[<从表.\"没有\"> + 1]d[Foo]");
    QStringList unknown;
    e.Bind(fData, [&](const QString& n) { unknown << n; });
    QCOMPARE(unknown, (QStringList{"从表.没有", "无此表.X", "从表.没有", "Foo"}));
    TExprState st;
    st.Data = &fData;
    // Unknown names read as empty. Adding 1 to an empty value gives "1", which produces abc1d.
    QCOMPARE(e.Eval(st, {}), QString("abc1d"));
}

void TstBiaoDaShi::failingExpressionPrintsBlankAndIsLoggedOnce()
{
    // Kept alive for the whole test because the log is then read from AppInfo.LogFile.
    TTempApp app;
    TTextExpr e;
    // The first product overflows and renders blank. The second, 1 + 1, still renders 2 in the
    // same template.
    e.Parse("a[900000000000000 * 10]b[1 + 1]");
    e.Bind(fData, [](const QString&) {});
    TExprState st;
    st.Data = &fData;
    // Fifty evaluations each print "ab2". The log check below then expects exactly one entry
    // naming the failing expression.
    for (int row = 0; row < 50; ++row) QCOMPARE(e.Eval(st, {}), QString("ab2"));
    const QStringList log = ReadLines(AppInfo.LogFile);
    QCOMPARE(log.filter("900000000000000 * 10").size(), 1);
}

void TstBiaoDaShi::functionRegistry()
{
    TReportFunctions f;
    // A fresh registry holds exactly two functions, both in the same category.
    QCOMPARE(f.All().size(), 2);
    for (const TReportFunction& fn : f.All())
        QCOMPARE(fn.Category, QString("Oravel函数"));
    QCOMPARE(f.Find("F数字转大写金额")->Declaration, QString("function f数字转大写金额(xx: extended): string;"));
    QCOMPARE(f.Find("f单个整数转中文数")->Description, QString("单个阿拉伯数字转为中文数字"));
    // Register takes the name, declaration, description, category and a callable that receives the
    // argument values.
    f.Register({"f细项记录数", "function f细项记录数(): Integer;", "当前单据明细记录数", kReportFunctionCategory,
                [](const QVector<TReportValue>&) { return TReportValue::FromInt(12); }});
    // Lookups ignore case: "F细项记录数" reaches the function registered as "f细项记录数". LastResult keeps
    // the value of the most recent Call.
    QCOMPARE(f.Call("F细项记录数", {}).ToText(), QString("12"));
    QCOMPARE(f.LastResult.ToText(), QString("12"));
    // In a registry with no data behind it, f最少打印行 answers 0.
    QCOMPARE(f.Call("f最少打印行", {}).ToText(), QString("0"));
}

void TstBiaoDaShi::badExpressionStaysText()
{
    TTextExpr e;
    QStringList errors;
    // The unclosed call and the trailing '[' produce one error, not two. The whole template then
    // prints unchanged, brackets included.
    e.Parse("合计[SUM(<从表.\"金额\">]元[", &errors);
    QCOMPARE(errors.size(), 1);
    // An empty callback is accepted here, so Bind does not require a reporter.
    e.Bind(fData, {});
    TExprState st;
    st.Data = &fData;
    QCOMPARE(e.Eval(st, {}), QString("合计[SUM(<从表.\"金额\">]元["));
}

void TstBiaoDaShi::fieldWhitelist()
{
    // "统计条件" shows templates only the fields its print window declares
    TClientDataSet cds;
    cds.AddField("QiRi", TFieldType::Date);
    cds.AddField("ZonTiaoJian", TFieldType::String, 1024);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName("QiRi").SetValue(QDate(2026, 1, 2));
    cds.FieldByName("ZonTiaoJian").SetAsString("全部");
    cds.Post();
    TReportDataSet& ds = fData.Add(kDsTonJiTiaoJian);
    // Load keeps only the listed fields. The list is written in lower case yet keeps ZonTiaoJian,
    // so the match ignores case.
    ds.Load(cds, {"zontiaojian"});
    QCOMPARE(ds.FieldCount(), 1);
    TTextExpr e;
    e.Parse("[<统计条件.ZonTiaoJian>]|[<统计条件.QiRi>]");
    QStringList unknown;
    e.Bind(fData, [&](const QString& n) { unknown << n; });
    // QiRi was left out by Load, so Bind reports it as unknown and it prints empty.
    QCOMPARE(unknown, QStringList{"统计条件.QiRi"});
    TExprState st;
    st.Data = &fData;
    QCOMPARE(e.Eval(st, {}), QString("全部|"));
}

void TstBiaoDaShi::depthBounded_data()
{
    QTest::addColumn<QString>("expr");
    // An empty value marks a case that must be refused.
    QTest::addColumn<QString>("value");   // empty: refused as too deep
    const auto times = [](const char* s, int n) { return QString::fromUtf8(s).repeated(n); };
    // 200 levels of brackets parse and evaluate. 1800 levels are refused with the 200-level
    // message.
    QTest::newRow("200 brackets") << times("(", 200) + "1" + times(")", 200) << "1";
    QTest::newRow("1800 brackets") << times("(", 1800) + "1" + times(")", 1800) << "";
    // Even unbalanced opening brackets produce only the depth error, not a second syntax error.
    QTest::newRow("1800 open brackets") << times("(", 1800) << "";
    QTest::newRow("1800 signs") << times("-", 1800) + "1" << "";
    QTest::newRow("1800 NOT") << times("not ", 1800) + "true" << "";
    QTest::newRow("1800 nested calls") << times("IIF(true, ", 1800) + "1" + times(", 0)", 1800) << "";
    // 199 copies of "1+" followed by "1" make 200 terms summing to 200. A flat chain of 100000
    // terms is refused with the same depth message.
    QTest::newRow("chain of 200") << times("1+", 199) + "1" << "200";
    QTest::newRow("chain of 100000") << times("1+", 99999) + "1" << "";
}

// Nesting costs stack in the parser and in the evaluation: past kMaxExprDepth levels the
// expression does not parse (it stays as text), and a template holding it is refused.
void TstBiaoDaShi::depthBounded()
{
    QFETCH(QString, expr);
    QFETCH(QString, value);
    const QString text = "[" + expr + "]";
    TTextExpr e;
    QStringList errors;
    e.Parse(text, &errors);
    // Refused returns the depth message followed by the start of the template. The checks below
    // show it is cut short, under 80 characters even for 100000 terms, and empty when the text
    // parses.
    const QString refused = TTextExpr::Refused(text);
    if (value.isEmpty()) {
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.at(0).endsWith(QStringLiteral("表达式嵌套超过 200 层")), qPrintable(errors.at(0).right(40)));
        QVERIFY(refused.startsWith(QStringLiteral("表达式嵌套超过 200 层：[")));
        QVERIFY(refused.size() < 80);
    } else {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QVERIFY(refused.isEmpty());
    }
    e.Bind(fData, {});
    TExprState st;
    st.Data = &fData;
    st.Functions = &fFunctions;
    // A refused expression prints as its original bracketed text, like any other expression that
    // fails to parse.
    QCOMPARE(e.Eval(st, {}), value.isEmpty() ? text : value);
}

QTEST_GUILESS_MAIN(TstBiaoDaShi)
#include "tst_biaodashi.moc"
