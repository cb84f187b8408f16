#include "data/BianHao.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "core/SqlText.h"

#include <QRegularExpression>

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

bool DuBianHaoGuiZe(TFbConnection& con, const QString& ruleName, TBianHaoGuiZeInfo& rule, bool lock)
{
    const QString sql = QStringLiteral("select stm, qz, bhw from bhgz") + BhgzWhere(ruleName) +
                        (lock ? QStringLiteral(" with lock") : QString());
    QVector<QVector<QVariant>> rows;
    if (!con.Exec(sql, nullptr, &rows)) {
        // a row locked by another transaction is no fault: the caller tries again
        if (con.LastDbError().Kind != TDbErrorKind::Conflict) XieCuoWuRiZhi(con.LastError(), AppInfo.LogFile, kErrRule);
        return false;
    }
    RuleFromRow(rows, ruleName, rule);
    return true;
}

namespace {

bool ValidRuleName(const QString& ruleName)
{
    // the name goes into the statement as it stands: a plain identifier or nothing
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (kName.match(ruleName).hasMatch()) return true;
    XieCuoWuRiZhi(QStringLiteral("编号表名无效：") + ruleName, AppInfo.LogFile, kErrNumber);
    return false;
}

QString TodaysPrefix(const TBianHaoGuiZeInfo& rule)
{
    const QDate today = TClock::Today();
    QString prefix = rule.QianZui + today.toString(rule.Nian == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"));
    if (rule.Yue == 2) prefix += today.toString(QStringLiteral("MM"));
    if (rule.Ri == 2) prefix += today.toString(QStringLiteral("dd"));
    return prefix;
}

int FirstLength(const TBianHaoGuiZeInfo& rule)
{
    return qMax(rule.Sun, 1);
}

// The highest number under `prefix` whose running number has `len` digits (see below).
QString HighestSql(const QString& ruleName, const TBianHaoGuiZeInfo& rule, const QString& prefix, int len)
{
    const int p = int(prefix.size());
    const auto n = [](int v) { return QString::number(v); };
    QString sql = QStringLiteral("select first 1 djbh from ") + ruleName + QStringLiteral(" where djbh starting with ") +
                  QuotedStr(prefix) + QStringLiteral(" and char_length(djbh) = ") + n(p + len) +
                  QStringLiteral(" and substring(djbh from ") + n(p + 1) + QStringLiteral(") similar to '[0-9]+'");
    if (len > rule.Sun) sql += QStringLiteral(" and substring(djbh from ") + n(p + 1) + QStringLiteral(" for 1) <> '0'");
    return sql + QStringLiteral(" order by djbh desc");
}

// Numbers of this kind with the prefix and a running number of the rule's length count, and so do
// longer running numbers without a leading zero: with length 0, or once the running number has
// outgrown its length, the next number is still one more than the highest. The highest of a length
// is read from the top of the descending index on djbh; a longer number only follows one of all
// nines, so the next length is looked at only then (or when the rule's own length has none).
// `firstHighest`, when given, is the answer for the rule's own length, read already (empty: none).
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
        if (len == first && firstHighest) {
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

bool XinBianHao(TFbConnection& con, const QString& ruleName, TBianHaoGuiZeInfo& known, QString& number, bool lock)
{
    number.clear();
    if (!ValidRuleName(ruleName)) return true;
    if (!known.MinCen.isEmpty()) {
        // the rule as it stands and the highest number under the rule as it stood, in one statement
        const QString highest = QStringLiteral("(") +
                                HighestSql(ruleName, known, TodaysPrefix(known), FirstLength(known)) + u')';
        const QString sql = lock ? QString(QStringLiteral("select stm, qz, bhw, ") + highest + QStringLiteral(" from bhgz") +
                                           BhgzWhere(ruleName) + QStringLiteral(" with lock"))
                                 : QString(QStringLiteral("select r.stm, r.qz, r.bhw, ") + highest +
                                           QStringLiteral(" from rdb$database left join bhgz r on lower(r.stm) = ") +
                                           QuotedStr(BhgzKey(ruleName)));
        QVector<QVector<QVariant>> rows;
        if (con.Exec(sql, nullptr, &rows)) {
            TBianHaoGuiZeInfo now;
            RuleFromRow(rows, ruleName, now);
            if (SameRule(now, known)) {
                // without a rule's row to lock (the built-in rule) the highest number comes on its own
                const QString firstHighest = rows.isEmpty() ? QString() : rows[0].value(3).toString();
                number = NextNumber(con, known, ruleName, rows.isEmpty() ? nullptr : &firstHighest);
                return true;
            }
        } else {
            if (con.LastDbError().Kind == TDbErrorKind::Conflict) {   // the rule's row is locked
                known = TBianHaoGuiZeInfo();
                return false;
            }
            XieCuoWuRiZhi(con.LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrNumber);
        }
    }
    // the first time, after a change of the rule, or after a failure: step by step
    known = TBianHaoGuiZeInfo();
    TBianHaoGuiZeInfo rule;
    if (!DuBianHaoGuiZe(con, ruleName, rule, lock)) return false;
    number = SenCenXinBianHao(con, rule, ruleName);
    if (!number.isEmpty()) known = rule;
    return true;
}
