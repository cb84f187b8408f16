#include "data/BianHao.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "data/DanJuKind.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/YongHuSql.h"
#include "core/SqlText.h"

namespace {
constexpr qint64 kErrRule = ErrNo::kNumberingRule;
constexpr qint64 kErrNumber = 20100316;

// The rule from the row (stm, qz, bhw) of bhgz; the built-in "No." rule without a single row.
void RuleFromRow(const QVector<QVector<QVariant>>& rows, const QString& ruleName, TBianHaoGuiZeInfo& rule)
{
    if (rows.size() == 1 && !rows[0].value(0).isNull()) {
        rule.MinCen = rows[0][0].toString();
        rule.QianZui = rows[0][1].toString();
        DecodeBhw(rows[0][2].toString(), rule);
    } else {
        rule = TBianHaoGuiZeInfo();
        rule.MinCen = ruleName;
        rule.QianZui = QStringLiteral("No.");
    }
}

} // namespace

QString BhgzKey(const QString& ruleName)
{
    return ruleName.toLower();
}

QString BhgzWhere(const QString& ruleName)
{
    return QStringLiteral(" where lower(stm) = ") + QuotedStr(BhgzKey(ruleName));
}

void DecodeBhw(const QString& bhw, TBianHaoGuiZeInfo& rule)
{
    const QString code = bhw.size() < 4 ? QStringLiteral("4223") : bhw;
    const auto digit = [&](int i) { return code.at(i).isDigit() ? code.at(i).digitValue() : -1; };
    rule.Nian = digit(0) == 2 ? 2 : 4;
    rule.Yue = digit(1) == 0 ? 0 : 2;
    rule.Ri = digit(2) == 0 ? 0 : 2;
    const int sun = digit(3);
    rule.Sun = sun >= 0 && sun <= 6 ? sun : 4;
}

bool DuBianHaoGuiZe(TFbConnection& con, const QString& ruleName, TBianHaoGuiZeInfo& rule)
{
    const QString sql = QStringLiteral("select stm, qz, bhw from bhgz") + BhgzWhere(ruleName);
    QVector<QVector<QVariant>> rows;
    if (!con.Exec(sql, nullptr, &rows)) {
        XieCuoWuRiZhi(con.LastError(), AppInfo.LogFile, kErrRule);
        return false;
    }
    RuleFromRow(rows, ruleName, rule);
    return true;
}

namespace {

bool ValidRuleName(const QString& ruleName)
{
    // the name goes into the statement as it stands: a plain identifier or nothing
    const auto letter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    bool valid = !ruleName.isEmpty() && letter(ruleName.front());
    for (const QChar c : ruleName) valid = valid && (letter(c) || (c >= u'0' && c <= u'9'));
    if (valid) return true;
    XieCuoWuRiZhi(QStringLiteral("编号表名无效：") + ruleName, AppInfo.LogFile, kErrNumber);
    return false;
}

QString TodaysPrefix(const TBianHaoGuiZeInfo& rule)
{
    const QDate today = TClock::Today();
    const auto two = [](int v) { return QString::number(v % 100).rightJustified(2, u'0'); };
    QString prefix = rule.QianZui + (rule.Nian == 2 ? two(today.year()) : QString::number(today.year()).rightJustified(4, u'0'));
    if (rule.Yue == 2) prefix += two(today.month());
    if (rule.Ri == 2) prefix += two(today.day());
    return prefix;
}

int FirstLength(const TBianHaoGuiZeInfo& rule)
{
    return qMax(rule.Sun, 1);
}

// Where the numbers of `ruleName` are looked up: a voucher kind's rule is named after the kind's
// view, whose rows are its table's (those of its kind where kinds share the table); the table is
// read directly, as the view would join every row it passes to the names it shows. Any other name
// as it stands. `condition` is the kind's condition followed by " and ", or empty.
QString NumbersTable(const QString& ruleName, QString* condition = nullptr)
{
    const TDanJuKind* kind = DanJuKindByView(ruleName);
    if (condition)
        *condition = kind && kind->SharesTable() ? QStringLiteral("djlx = ") + QString::number(kind->Djlx) + QStringLiteral(" and ")
                                                 : QString();
    return kind ? QString::fromLatin1(kind->ZTbName) : ruleName;
}

// The highest number under `prefix` whose running number has `len` digits (see below); without
// `digitsOnly` the highest of that length, digits or not.
QString HighestSql(const QString& ruleName, const TBianHaoGuiZeInfo& rule, const QString& prefix, int len,
                   bool digitsOnly = true)
{
    const int p = int(prefix.size());
    const auto n = [](int v) { return QString::number(v); };
    QString condition;
    const QString table = NumbersTable(ruleName, &condition);
    QString sql = QStringLiteral("select first 1 djbh from ") + table + QStringLiteral(" where ") + condition +
                  QStringLiteral("djbh starting with ") +
                  QuotedStr(prefix) + QStringLiteral(" and char_length(djbh) = ") + n(p + len);
    if (digitsOnly) sql += QStringLiteral(" and substring(djbh from ") + n(p + 1) + QStringLiteral(") similar to '[0-9]+'");
    if (len > rule.Sun) sql += QStringLiteral(" and substring(djbh from ") + n(p + 1) + QStringLiteral(" for 1) <> '0'");
    return sql + QStringLiteral(" order by djbh desc");
}

// Numbers of this kind with the prefix and a running number of the rule's length count, and so do
// longer running numbers without a leading zero: with length 0, or once the running number has
// outgrown its length, the next number is still one more than the highest. The highest of a length
// is read from the top of the descending index on djbh; a longer number only follows one of all
// nines, so the next length is looked at only then (or when the rule's own length has none).
// `firstHighest`, when given, is the highest number of the rule's own length, digits or not, read
// already (empty: none); when it has more than digits, the highest of digits only is looked up.
QString NextNumber(TFbConnection& con, const TBianHaoGuiZeInfo& rule, const QString& ruleName,
                   const QString* firstHighest)
{
    const QString prefix = TodaysPrefix(rule);
    const int p = int(prefix.size());
    qint64 highest = 0;
    const int first = FirstLength(rule);
    qint64 allNines = 9;
    for (int i = 1; i < first; ++i) allNines = allNines * 10 + 9;
    for (int len = first; len <= 18; ++len, allNines = allNines * 10 + 9) {
        QString found;
        if (len == first && firstHighest && AllDigits(QStringView(*firstHighest).mid(p))) {
            found = *firstHighest;
        } else {
            const QString sql = HighestSql(ruleName, rule, prefix, len);
            QVector<QVector<QVariant>> rows;
            if (!con.Exec(sql, nullptr, &rows)) {
                XieCuoWuRiZhi(con.LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrNumber);
                return QString();
            }
            if (!rows.isEmpty()) found = rows.first().value(0).toString();
        }
        if (found.isEmpty()) {
            if (len == first) continue;
            break;
        }
        highest = found.mid(p).toLongLong();
        if (highest != allNines) break;
    }
    const QString next = QString::number(highest + 1);
    return prefix + QString(qMax(0, rule.Sun - int(next.size())), u'0') + next;
}

bool SameRule(const TBianHaoGuiZeInfo& a, const TBianHaoGuiZeInfo& b)
{
    return a.QianZui == b.QianZui && a.Nian == b.Nian && a.Yue == b.Yue && a.Ri == b.Ri && a.Sun == b.Sun;
}

} // namespace

QString SenCenXinBianHao(TFbConnection& con, const TBianHaoGuiZeInfo& rule, const QString& ruleName)
{
    if (!ValidRuleName(ruleName)) return QString();
    return NextNumber(con, rule, ruleName, nullptr);
}

namespace {

// The statement of XinBianHao: one row (stm, qz, bhw, the highest number under `known` or null),
// or with an operator that row for each operator of the name, followed by his id, mm and qx (one
// row with a null id when there is none). The rule is null unless bhgz has exactly one row for it.
// A plain select: a block would take longer to run.
QString NumberingSql(const QString& ruleName, const TBianHaoGuiZeInfo& known, bool op)
{
    QString sql = QStringLiteral("select b.stm, b.qz, b.bhw, ");
    sql += known.MinCen.isEmpty()
               ? QStringLiteral("cast(null as varchar(1))")
               : u'(' + HighestSql(ruleName, known, TodaysPrefix(known), FirstLength(known), false) + u')';
    if (op) sql += QStringLiteral(", u.id, u.mm, u.qx");
    sql += QStringLiteral(" from (select iif(count(*) = 1, max(stm), null) as stm, max(qz) as qz, max(bhw) as bhw "
                          "from bhgz") +
           BhgzWhere(ruleName) + QStringLiteral(") b");
    // the operator as his check reads him
    if (op) sql += QStringLiteral(" left join ygzl u on ") + QLatin1String(kYongHuTiaoJian);
    return sql;
}

} // namespace

bool XinBianHao(TFbConnection& con, const QString& ruleName, TBianHaoGuiZeInfo& known, QString& number,
                TNumberingOperator* op)
{
    number.clear();
    if (op) {
        op->Rows.clear();
        op->Read = false;
    }
    if (!ValidRuleName(ruleName)) return true;
    // the rule as it stands, the highest number under the rule as it stood and the operator, in
    // one statement; its text changes with the rule, the day and `op` only
    struct TBuilt {
        TBianHaoGuiZeInfo Known;
        QDate Day;
        bool Op = false;
        QString Sql;
    };
    thread_local QHash<QString, TBuilt> built;
    TBuilt& b = built[ruleName];
    const QDate today = TClock::Today();
    if (b.Sql.isEmpty() || b.Known.MinCen != known.MinCen || !SameRule(b.Known, known) || b.Day != today ||
        b.Op != bool(op))
        b = TBuilt{known, today, bool(op), NumberingSql(ruleName, known, op)};
    const QString& sql = b.Sql;
    QVector<QVector<QVariant>> rows;
    if (con.Query(sql, op ? QVariantList{op->Name} : QVariantList{}, &rows)) {
        if (op) {
            op->Read = true;
            for (const auto& row : std::as_const(rows))
                if (!row.value(4).isNull()) op->Rows.append(row.mid(4));
            if (op->Rows.isEmpty()) return true;   // no such operator: his check says so
        }
        TBianHaoGuiZeInfo now;
        RuleFromRow({rows.value(0)}, ruleName, now);
        if (!known.MinCen.isEmpty() && SameRule(now, known)) {
            const QString firstHighest = rows.value(0).value(3).toString();
            number = NextNumber(con, known, ruleName, &firstHighest);
            return true;
        }
        // the first time or after a change of the rule: the number under the rule as read
        known = TBianHaoGuiZeInfo();
        number = SenCenXinBianHao(con, now, ruleName);
        if (!number.isEmpty()) known = now;
        return true;
    }
    known = TBianHaoGuiZeInfo();
    XieCuoWuRiZhi(con.LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrNumber);
    // after a failure: step by step
    TBianHaoGuiZeInfo rule;
    if (!DuBianHaoGuiZe(con, ruleName, rule)) return false;
    number = SenCenXinBianHao(con, rule, ruleName);
    if (!number.isEmpty()) known = rule;
    return true;
}
