/*
 * Reads report expressions by recursive descent into trees of TExprNode, binds their field
 * references to datasets, and evaluates the trees against a TExprState. TTextExpr splits an
 * object's text into literal pieces and bracketed expressions, each one a TReportExpr. The order
 * is Parse, then Bind, then Eval. Bind resolves fields and clears the SUM/COUNT caches, so it must
 * run before each render. Parsing reports failure by returning null with a message, and the
 * nesting depth is bounded to keep recursion finite. An evaluation error prints blank and is
 * logged once.
 */
#include "report/BiaoDaShi.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "report/BaoBiaoHanShu.h"
#include "report/BaoBiaoShuJu.h"
#include "core/ErrorNumbers.h"
#include "core/Log.h"

#include <QStringList>
#include <algorithm>
#include <exception>
#include <stdexcept>

enum class TExprOp : quint8 {
    Const, Field, Page, TotalPages, Line, Date, Time, Unknown,
    Neg, Not, Add, Sub, Mul, Div, Concat, Eq, Ne, Lt, Le, Gt, Ge, And, Or,
    Iif, Sum, Count, PageSum, Call,
};

// Depth is the height of the subtree from this node down. Bind fills Ds and FieldIndex, and Ds
// stays null for an unresolved field, which then reads Null. CacheDs and Cache hold the last
// SUM/COUNT result and the dataset it ran over. They are mutable because evaluation takes const
// nodes.
struct TExprNode {
    TExprOp Op = TExprOp::Const;
    TReportValue Value;
    QString Name;       // dataset, variable or function
    QString Field;
    std::vector<TExprNode> Args;
    int Depth = 1;      // levels of the tree from here down
    // bound
    TReportDataSet* Ds = nullptr;
    int FieldIndex = -1;
    // SUM/COUNT: the total of one render, per dataset
    mutable TReportDataSet* CacheDs = nullptr;
    mutable TReportValue Cache;
};

namespace {

// An expression nested deeper than kMaxExprDepth.
struct TTooDeep : std::runtime_error {
    TTooDeep() : std::runtime_error(QStringLiteral("表达式嵌套超过 %1 层").arg(kMaxExprDepth).toStdString()) {}
};

// Precedence from lowest to highest: OR, AND, NOT, one comparison, + - &, * /, unary signs,
// primaries. Keywords ignore case. Comparisons do not chain: in "a<b<c" the parser stops after
// "a<b", and ParseAll then fails on the extra "<c".
class TParser {
public:
    explicit TParser(const QString& s) : fS(s) {}

    TExprNode ParseAll()
    {
        TExprNode n = Or();
        Skip();
        if (fPos < fS.size())
            Fail(QStringLiteral("多余的字符：") + fS.mid(fPos));
        return n;
    }

private:
    [[noreturn]] void Fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

    // One more level of brackets, call, sign or NOT: each costs the parser (and later the
    // evaluation) stack, so the depth is bounded before the stack is.
    struct TNest {
        int& Depth;
        explicit TNest(int& depth) : Depth(depth)
        {
            if (++Depth > kMaxExprDepth) throw TTooDeep();
        }
        ~TNest() { --Depth; }
    };

    void Skip()
    {
        while (fPos < fS.size() && fS.at(fPos).isSpace())
            ++fPos;
    }
    QChar Peek() { Skip(); return fPos < fS.size() ? fS.at(fPos) : QChar(); }
    bool Eat(QStringView tok)
    {
        Skip();
        if (QStringView(fS).mid(fPos).startsWith(tok)) {
            fPos += int(tok.size());
            return true;
        }
        return false;
    }
    static bool IdentStart(QChar c) { return c.isLetter() || c == u'_'; }
    static bool IdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#'; }
    // A keyword only as a whole word.
    bool EatWord(const char* word)
    {
        Skip();
        const QString w = QString::fromLatin1(word);
        if (QStringView(fS).mid(fPos).startsWith(w, Qt::CaseInsensitive)) {
            const int end = fPos + int(w.size());
            if (end >= fS.size() || !IdentChar(fS.at(end))) {
                fPos = end;
                return true;
            }
        }
        return false;
    }

    // A node over `args`. The tree's depth is bounded too: a long chain like 1+1+1… is read by a
    // loop but evaluated (and freed) by recursion.
    static TExprNode Make(TExprOp op, std::vector<TExprNode> args = {})
    {
        TExprNode n;
        n.Op = op;
        for (const TExprNode& a : args)
            n.Depth = std::max(n.Depth, a.Depth + 1);
        if (n.Depth > kMaxExprDepth) throw TTooDeep();
        n.Args = std::move(args);
        return n;
    }

    TExprNode Or()
    {
        TExprNode l = And();
        while (EatWord("or"))
            l = Make(TExprOp::Or, Pair(std::move(l), And()));
        return l;
    }
    TExprNode And()
    {
        TExprNode l = Not();
        while (EatWord("and"))
            l = Make(TExprOp::And, Pair(std::move(l), Not()));
        return l;
    }
    TExprNode Not()
    {
        if (EatWord("not")) {
            const TNest nest(fDepth);
            return Make(TExprOp::Not, One(Not()));
        }
        return Compare();
    }
    TExprNode Compare()
    {
        TExprNode l = Additive();
        // Two-character operators come first so that "<=" is not read as "<" followed by "=".
        static const struct { const char16_t* Tok; TExprOp Op; } ops[] = {
            {u"<>", TExprOp::Ne}, {u"<=", TExprOp::Le}, {u">=", TExprOp::Ge},
            {u"=", TExprOp::Eq}, {u"<", TExprOp::Lt}, {u">", TExprOp::Gt},
        };
        for (const auto& o : ops)
            if (Eat(QStringView(o.Tok)))
                return Make(o.Op, Pair(std::move(l), Additive()));
        return l;
    }
    TExprNode Additive()
    {
        TExprNode l = Multiplicative();
        for (;;) {
            if (Eat(u"+")) l = Make(TExprOp::Add, Pair(std::move(l), Multiplicative()));
            else if (Eat(u"-") || Eat(u"−")) l = Make(TExprOp::Sub, Pair(std::move(l), Multiplicative()));
            else if (Eat(u"&")) l = Make(TExprOp::Concat, Pair(std::move(l), Multiplicative()));
            else return l;
        }
    }
    TExprNode Multiplicative()
    {
        TExprNode l = Unary();
        for (;;) {
            if (Eat(u"*") || Eat(u"×")) l = Make(TExprOp::Mul, Pair(std::move(l), Unary()));
            else if (Eat(u"/") || Eat(u"÷")) l = Make(TExprOp::Div, Pair(std::move(l), Unary()));
            else return l;
        }
    }
    TExprNode Unary()
    {
        if (Eat(u"-") || Eat(u"−")) {
            const TNest nest(fDepth);
            return Make(TExprOp::Neg, One(Unary()));
        }
        if (Eat(u"+")) {
            // A unary plus adds no node and returns its operand, but it still counts toward
            // nesting.
            const TNest nest(fDepth);
            return Unary();
        }
        return Primary();
    }
    static std::vector<TExprNode> One(TExprNode a)
    {
        std::vector<TExprNode> v;
        v.push_back(std::move(a));
        return v;
    }
    static std::vector<TExprNode> Pair(TExprNode a, TExprNode b)
    {
        std::vector<TExprNode> v;
        v.push_back(std::move(a));
        v.push_back(std::move(b));
        return v;
    }

    // Starts at the opening quote. A doubled quote stands for one, so 'it''s' reads as it's. A
    // missing closing quote fails.
    QString Quoted(QChar q)
    {
        QString out;
        ++fPos;
        for (;;) {
            if (fPos >= fS.size())
                Fail(QStringLiteral("引号不成对"));
            const QChar c = fS.at(fPos++);
            if (c == q) {
                if (fPos < fS.size() && fS.at(fPos) == q) {   // doubled quote
                    out += q;
                    ++fPos;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    TExprNode Primary()
    {
        const QChar c = Peek();
        if (c.isNull())
            Fail(QStringLiteral("表达式不完整"));
        if (c == u'(') {
            const TNest nest(fDepth);
            ++fPos;
            TExprNode n = Or();
            if (!Eat(u")"))
                Fail(QStringLiteral("缺少右括号"));
            return n;
        }
        if (c == u'\'' || c == u'"') {
            TExprNode n;
            n.Value = TReportValue::FromText(Quoted(c));
            return n;
        }
        // Digits and dots are read greedily and TFixed::Parse checks them, so "1.2.3" fails. There
        // is no sign here; a minus becomes a Neg node.
        if (c.isDigit() || c == u'.') {
            const int start = fPos;
            while (fPos < fS.size() && (fS.at(fPos).isDigit() || fS.at(fPos) == u'.'))
                ++fPos;
            const auto v = TFixed::Parse(QStringView(fS).mid(start, fPos - start));
            if (!v)
                Fail(QStringLiteral("不是数字：") + fS.mid(start, fPos - start));
            TExprNode n;
            n.Value = TReportValue::FromNumber(*v);
            return n;
        }
        // A field reference reads as <dataset.field>. The dataset name runs to the first '.', and
        // the field may be quoted so it can hold '.' or '>'.
        if (c == u'<')
            return FieldRef();
        if (IdentStart(c)) {
            const int start = fPos;
            while (fPos < fS.size() && IdentChar(fS.at(fPos)))
                ++fPos;
            const QString name = fS.mid(start, fPos - start);
            // An identifier followed by '(' is a call whose arguments are full expressions
            // separated by commas; an empty list is allowed.
            if (Peek() == u'(') {
                const TNest nest(fDepth);
                ++fPos;
                std::vector<TExprNode> args;
                if (!Eat(u")")) {
                    do
                        args.push_back(Or());
                    while (Eat(u","));
                    if (!Eat(u")"))
                        Fail(QStringLiteral("缺少右括号"));
                }
                return CallNode(name, std::move(args));
            }
            return Variable(name);
        }
        Fail(QStringLiteral("无法识别：") + fS.mid(fPos));
    }

    TExprNode FieldRef()
    {
        ++fPos;   // '<'
        QString ds;
        while (fPos < fS.size() && fS.at(fPos) != u'.' && fS.at(fPos) != u'>')
            ds += fS.at(fPos++);
        if (fPos >= fS.size() || fS.at(fPos) != u'.')
            Fail(QStringLiteral("字段引用应为 <数据集.\"字段\">"));
        ++fPos;
        QString field;
        const QChar q = Peek();
        if (q == u'"' || q == u'\'') {
            field = Quoted(q);
        } else {
            while (fPos < fS.size() && fS.at(fPos) != u'>')
                field += fS.at(fPos++);
        }
        if (!Eat(u">"))
            Fail(QStringLiteral("字段引用缺少 >"));
        TExprNode n = Make(TExprOp::Field);
        n.Name = ds.trimmed();
        n.Field = field.trimmed();
        if (n.Name.isEmpty() || n.Field.isEmpty())
            Fail(QStringLiteral("字段引用不完整"));
        return n;
    }

    // Reserved names match in any case. true and false become constants, and any other name
    // becomes an Unknown node, reported at Bind and evaluated as Null.
    static TExprNode Variable(const QString& name)
    {
        static const struct { const char* Name; TExprOp Op; } vars[] = {
            {"Page#", TExprOp::Page}, {"TotalPages#", TExprOp::TotalPages}, {"Line#", TExprOp::Line},
            {"Date", TExprOp::Date}, {"Time", TExprOp::Time},
        };
        for (const auto& v : vars)
            if (name.compare(QLatin1String(v.Name), Qt::CaseInsensitive) == 0)
                return Make(v.Op);
        if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            TExprNode n;
            n.Value = TReportValue::FromBool(name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
            return n;
        }
        TExprNode n = Make(TExprOp::Unknown);
        n.Name = name;
        return n;
    }

    // Built-ins check their argument count at parse time. COUNT() without an argument counts rows.
    // Any other name is left to TReportFunctions at evaluation.
    TExprNode CallNode(const QString& name, std::vector<TExprNode> args)
    {
        auto is = [&](const char* w) { return name.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
        if (is("IIF")) {
            if (args.size() != 3)
                Fail(QStringLiteral("IIF 需要三个参数"));
            return Make(TExprOp::Iif, std::move(args));
        }
        if (is("SUM")) {
            if (args.size() != 1)
                Fail(QStringLiteral("SUM 需要一个参数"));
            return Make(TExprOp::Sum, std::move(args));
        }
        if (is("PAGESUM")) {
            if (args.size() != 1)
                Fail(QStringLiteral("PAGESUM 需要一个参数"));
            return Make(TExprOp::PageSum, std::move(args));
        }
        if (is("COUNT")) {
            if (args.size() > 1)
                Fail(QStringLiteral("COUNT 至多一个参数"));
            return Make(TExprOp::Count, std::move(args));
        }
        TExprNode n = Make(TExprOp::Call, std::move(args));
        n.Name = name;
        return n;
    }

    // Held by reference, so the parsed string must outlive the parser, as it does inside
    // TReportExpr::Parse.
    const QString& fS;
    int fPos = 0;
    int fDepth = 0;
};

void Walk(TExprNode& n, const std::function<void(TExprNode&)>& fn)
{
    fn(n);
    for (TExprNode& a : n.Args)
        Walk(a, fn);
}

bool Any(const TExprNode& n, TExprOp op)
{
    if (n.Op == op)
        return true;
    for (const TExprNode& a : n.Args)
        if (Any(a, op))
            return true;
    return false;
}

void CollectDataSets(const TExprNode& n, QVector<TReportDataSet*>& out)
{
    if (n.Op == TExprOp::Field && n.Ds && !out.contains(n.Ds))
        out.append(n.Ds);
    for (const TExprNode& a : n.Args)
        CollectDataSets(a, out);
}

// Null and Bool count as numbers, so a missing field adds as 0 and true as 1.
bool Numeric(const TReportValue& v)
{
    return v.Kind == TReportValue::TKind::Number || v.Kind == TReportValue::TKind::Null ||
           v.Kind == TReportValue::TKind::Bool;
}

bool Temporal(const TReportValue& v)
{
    return v.Kind == TReportValue::TKind::Date || v.Kind == TReportValue::TKind::DateTime;
}

// Two numeric values compare by value and two dates by time; anything else compares as text.
// Example: 10 against the text "9" compares "10" with "9" as text, so 10 sorts first.
int Compare(const TReportValue& a, const TReportValue& b)
{
    if (Numeric(a) && Numeric(b)) {
        const TFixed x = a.ToNumber(), y = b.ToNumber();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (Temporal(a) && Temporal(b))
        return a.Time < b.Time ? -1 : (b.Time < a.Time ? 1 : 0);
    const int c = a.ToText().compare(b.ToText());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

TReportValue Eval(const TExprNode& n, TExprState& st);

// The dataset SUM/COUNT run over: the one the argument reads, else the band's.
TReportDataSet* AggregateSet(const TExprNode& n, const TExprState& st)
{
    QVector<TReportDataSet*> sets;
    for (const TExprNode& a : n.Args)
        CollectDataSets(a, sets);
    // The band's own dataset wins when the argument reads none or reads that one too; otherwise
    // the first dataset the argument reads is used.
    if (sets.isEmpty() || sets.contains(st.Band))
        return st.Band;
    return sets.first();
}

// Runs the argument over every row of the dataset and puts CurrentRow back afterwards, since the
// caller's row is shared state. Null values are skipped. Example: values 2, Null, 3 give SUM 5 and
// COUNT(x) 2, while COUNT() gives 3.
TReportValue Aggregate(const TExprNode& n, TExprState& st)
{
    TReportDataSet* ds = AggregateSet(n, st);
    if (!ds)
        return n.Op == TExprOp::Count ? TReportValue::FromInt(0) : TReportValue();
    // Cached per node and dataset until the next Bind, so each aggregate runs once per render.
    if (n.CacheDs == ds)
        return n.Cache;
    const int saved = ds->CurrentRow;
    TFixed sum;
    qint64 count = 0;
    for (int r = 0; r < ds->RowCount(); ++r) {
        ds->CurrentRow = r;
        if (n.Args.empty()) {
            ++count;
            continue;
        }
        const TReportValue v = Eval(n.Args.front(), st);
        if (v.IsNull())
            continue;
        ++count;
        if (n.Op == TExprOp::Sum)
            sum += v.ToNumber();
    }
    ds->CurrentRow = saved;
    n.CacheDs = ds;
    n.Cache = n.Op == TExprOp::Sum ? TReportValue::FromNumber(sum) : TReportValue::FromInt(count);
    return n.Cache;
}

// The rows of this page only, so never cached.
TReportValue PageSum(const TExprNode& n, TExprState& st)
{
    TReportDataSet* ds = AggregateSet(n, st);
    const auto range = ds ? st.PageRows.constFind(ds) : st.PageRows.constEnd();
    if (range == st.PageRows.constEnd())
        return TReportValue::FromNumber(TFixed());
    const int saved = ds->CurrentRow;
    TFixed sum;
    for (int r = range->first; r <= range->second && r < ds->RowCount(); ++r) {
        ds->CurrentRow = r;
        const TReportValue v = Eval(n.Args.front(), st);
        if (!v.IsNull())
            sum += v.ToNumber();
    }
    ds->CurrentRow = saved;
    return TReportValue::FromNumber(sum);
}

// Date and Time come from st.Now when it is valid, else from the clock. Time is returned as text,
// so it compares as text.
TReportValue Eval(const TExprNode& n, TExprState& st)
{
    auto arg = [&](int i) { return Eval(n.Args.at(i), st); };
    switch (n.Op) {
    case TExprOp::Const: return n.Value;
    case TExprOp::Field: return n.Ds ? n.Ds->Current(n.FieldIndex) : TReportValue();
    case TExprOp::Page: return TReportValue::FromInt(st.Page);
    case TExprOp::TotalPages: return TReportValue::FromInt(st.TotalPages);
    case TExprOp::Line: return TReportValue::FromInt(st.Line);
    case TExprOp::Date: return TReportValue::FromDate((st.Now.isValid() ? st.Now : TClock::Now()).date());
    case TExprOp::Time:
        return TReportValue::FromText((st.Now.isValid() ? st.Now : TClock::Now()).time().toString(QStringLiteral("hh:mm:ss")));
    case TExprOp::Unknown: return {};
    // Neg, Sub, Mul and Div convert through ToNumber, so a text that is not a number counts as 0.
    case TExprOp::Neg: return TReportValue::FromNumber(-arg(0).ToNumber());
    case TExprOp::Not: return TReportValue::FromBool(!arg(0).ToBool());
    case TExprOp::Add: {
        const TReportValue a = arg(0), b = arg(1);
        if (Numeric(a) && Numeric(b))
            return TReportValue::FromNumber(a.ToNumber() + b.ToNumber());
        // Without two numeric operands, + joins the texts: "A" + 1 gives "A1".
        return TReportValue::FromText(a.ToText() + b.ToText());
    }
    case TExprOp::Concat: return TReportValue::FromText(arg(0).ToText() + arg(1).ToText());
    case TExprOp::Sub: return TReportValue::FromNumber(arg(0).ToNumber() - arg(1).ToNumber());
    case TExprOp::Mul: return TReportValue::FromNumber(arg(0).ToNumber() * arg(1).ToNumber());
    case TExprOp::Div: {
        const TFixed a = arg(0).ToNumber(), b = arg(1).ToNumber();
        // Dividing by zero gives Null, which prints blank.
        return b.IsZero() ? TReportValue() : TReportValue::FromNumber(TFixed::Div(a, b));
    }
    case TExprOp::Eq: return TReportValue::FromBool(Compare(arg(0), arg(1)) == 0);
    case TExprOp::Ne: return TReportValue::FromBool(Compare(arg(0), arg(1)) != 0);
    case TExprOp::Lt: return TReportValue::FromBool(Compare(arg(0), arg(1)) < 0);
    case TExprOp::Le: return TReportValue::FromBool(Compare(arg(0), arg(1)) <= 0);
    case TExprOp::Gt: return TReportValue::FromBool(Compare(arg(0), arg(1)) > 0);
    case TExprOp::Ge: return TReportValue::FromBool(Compare(arg(0), arg(1)) >= 0);
    // Both operands are evaluated; there is no short-circuit.
    case TExprOp::And: return TReportValue::FromBool(arg(0).ToBool() && arg(1).ToBool());
    case TExprOp::Or: return TReportValue::FromBool(arg(0).ToBool() || arg(1).ToBool());
    case TExprOp::Iif: return arg(0).ToBool() ? arg(1) : arg(2);
    case TExprOp::Sum:
    case TExprOp::Count: return Aggregate(n, st);
    case TExprOp::PageSum: return PageSum(n, st);
    case TExprOp::Call: {
        QVector<TReportValue> args;
        args.reserve(int(n.Args.size()));
        for (int i = 0; i < int(n.Args.size()); ++i)
            args.append(arg(i));
        // Without a function table, every call evaluates to 0.
        return st.Functions ? st.Functions->Call(n.Name, args) : TReportValue::FromInt(0);
    }
    }
    return {};
}

}   // namespace

TReportExpr::TReportExpr() = default;
TReportExpr::~TReportExpr() = default;

// Never throws. A too-deep expression is flagged apart from other errors so TTextExpr can record
// the refusal; in every failure the message goes to `error` and null is returned.
std::unique_ptr<TReportExpr> TReportExpr::Parse(const QString& text, QString* error, bool* tooDeep)
{
    if (tooDeep) *tooDeep = false;
    try {
        std::unique_ptr<TReportExpr> e(new TReportExpr);
        e->fRoot = std::make_unique<TExprNode>(TParser(text).ParseAll());
        e->fText = text;
        return e;
    } catch (const TTooDeep& ex) {
        if (error)
            *error = QString::fromUtf8(ex.what());
        if (tooDeep) *tooDeep = true;
        return nullptr;
    } catch (const std::exception& ex) {
        if (error)
            *error = QString::fromUtf8(ex.what());
        return nullptr;
    }
}

// Clears every node's aggregate cache. Unknown names and unresolved fields are reported through
// `unknown`. A field whose dataset or column is missing is left with a null Ds and reported as
// "dataset.field".
void TReportExpr::Bind(TReportData& data, const std::function<void(const QString&)>& unknown)
{
    Walk(*fRoot, [&](TExprNode& n) {
        n.CacheDs = nullptr;
        n.Cache = {};
        if (n.Op == TExprOp::Unknown) {
            if (unknown) unknown(n.Name);
            return;
        }
        if (n.Op != TExprOp::Field)
            return;
        n.Ds = data.Find(n.Name);
        n.FieldIndex = n.Ds ? n.Ds->FieldIndex(n.Field) : -1;
        if (n.FieldIndex < 0) {
            n.Ds = nullptr;
            if (unknown)
                unknown(n.Name + u'.' + n.Field);
        }
    });
}

TReportValue TReportExpr::Eval(TExprState& state) const
{
    // printed blank; told once per expression, not for every row
    const auto log = [this](const QString& why) {
        // fLogged makes only the first failure of this expression reach the log, however many rows
        // fail.
        if (!fLogged.exchange(true))
            XieCuoWuRiZhi(QStringLiteral("报表表达式计算出错，打印为空白：[") + fText + QStringLiteral("] ") + why,
                          AppInfo.LogFile, ErrNo::kReportExpr);
    };
    try {
        return ::Eval(*fRoot, state);
    } catch (const std::exception& e) {
        log(QString::fromUtf8(e.what()));
    } catch (...) {
        log(QStringLiteral("未知错误"));
    }
    return {};
}

bool TReportExpr::UsesTotalPages() const { return Any(*fRoot, TExprOp::TotalPages); }
bool TReportExpr::UsesPage() const { return Any(*fRoot, TExprOp::Page); }

// ---- TTextExpr

TTextExpr::TTextExpr() = default;
TTextExpr::~TTextExpr() = default;
TTextExpr::TTextExpr(TTextExpr&&) noexcept = default;
TTextExpr& TTextExpr::operator=(TTextExpr&&) noexcept = default;

// Text outside brackets is literal. A '[' is matched by counting nested brackets and skipping
// quoted text, so a "]" inside a string does not close it. Each part is the literal before an
// expression plus that expression. Example: "Total [SUM(<d.x>)] yuan" gives {"Total ", SUM} and {"
// yuan", null}.
void TTextExpr::Parse(const QString& text, QStringList* errors)
{
    fParts.clear();
    fRefused.clear();
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // the matching ']', skipping quoted texts and nested brackets
        int depth = 0;
        int j = i;
        QChar quote;
        for (; j < n; ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote) quote = QChar();
            } else if (d == u'\'' || d == u'"') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']' && --depth == 0) {
                break;
            }
        }
        // An unclosed '[' turns everything from it onward into literal text.
        if (j >= n) {   // no closing bracket: the rest is text
            literal += text.mid(i);
            break;
        }
        const QString source = text.mid(i + 1, j - i - 1);
        QString error;
        bool tooDeep = false;
        auto expr = TReportExpr::Parse(source, &error, &tooDeep);
        if (!expr) {
            if (errors)
                errors->append(QStringLiteral("[") + source + QStringLiteral("]：") + error);
            if (tooDeep && fRefused.isEmpty())
                fRefused = error + QStringLiteral("：[") +
                           (source.size() > 40 ? source.left(40) + QStringLiteral("…") : source) + u']';
            // An expression that fails to parse stays in the output as its literal text, brackets
            // included.
            literal += text.mid(i, j - i + 1);
        } else {
            fParts.push_back({literal, std::move(expr)});
            literal.clear();
        }
        i = j + 1;
    }
    if (!literal.isEmpty())
        fParts.push_back({literal, nullptr});
}

// Parses without collecting errors and returns only the first too-deep message, cut to 40
// characters of source, or an empty string.
QString TTextExpr::Refused(const QString& text)
{
    TTextExpr e;
    e.Parse(text);
    return e.fRefused;
}

void TTextExpr::Bind(TReportData& data, const std::function<void(const QString&)>& unknown)
{
    for (TPart& p : fParts)
        if (p.Expr)
            p.Expr->Bind(data, unknown);
}

QString TTextExpr::Eval(TExprState& state, const TValueFormat& format, bool* allEmpty) const
{
    if (allEmpty) *allEmpty = false;
    // A text without expressions is returned as is, and allEmpty stays false.
    if (fParts.size() == 1 && !fParts.front().Expr)
        return fParts.front().Literal;
    QString out;
    bool any = false, filled = false;
    for (const TPart& p : fParts) {
        out += p.Literal;
        if (p.Expr) {
            const QString v = FormatReportValue(p.Expr->Eval(state), format);
            any = true;
            filled = filled || !v.trimmed().isEmpty();
            out += v;
        }
    }
    // allEmpty is true only when there is at least one expression and every one of them printed
    // blank.
    if (allEmpty) *allEmpty = any && !filled;
    return out;
}

bool TTextExpr::IsSingleExpr() const
{
    // True only for exactly "[expr]" with nothing around it; this lets Evaluate keep the raw
    // value.
    return fParts.size() == 1 && fParts.front().Expr && fParts.front().Literal.isEmpty();
}

TReportValue TTextExpr::EvalSingle(TExprState& state) const
{
    return IsSingleExpr() ? fParts.front().Expr->Eval(state) : TReportValue();
}

bool TTextExpr::UsesTotalPages() const
{
    for (const TPart& p : fParts)
        if (p.Expr && p.Expr->UsesTotalPages())
            return true;
    return false;
}

// Also true for an empty text, which has no parts.
bool TTextExpr::IsConstant() const
{
    for (const TPart& p : fParts)
        if (p.Expr)
            return false;
    return true;
}
