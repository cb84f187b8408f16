#include "data/BianHao.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "data/FbConnection.h"
#include "core/SqlText.h"

#include <QRegularExpression>

namespace {
constexpr qint64 kErrRule = ErrNo::kNumberingRule;
constexpr qint64 kErrNumber = 20100316;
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
    QVector<TFieldDef> fields;
    QVector<QVector<QVariant>> rows;
    if (!con.Exec(sql, &fields, &rows)) {
        XieCuoWuRiZhi(con.LastError(), AppInfo.LogFile, kErrRule);
        return false;
    }
    if (rows.size() == 1) {
        rule.MinCen = rows[0][0].toString();
        rule.QianZui = rows[0][1].toString();
        DecodeBhw(rows[0][2].toString(), rule);
    } else {
        rule = TBianHaoGuiZeInfo();
        rule.MinCen = ruleName;
        rule.QianZui = QStringLiteral("No.");
    }
    return true;
}

QString SenCenXinBianHao(TFbConnection& con, const TBianHaoGuiZeInfo& rule, const QString& ruleName)
{
    // the name goes into the statement as it stands: a plain identifier or nothing
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!kName.match(ruleName).hasMatch()) {
        XieCuoWuRiZhi(QStringLiteral("编号表名无效：") + ruleName, AppInfo.LogFile, kErrNumber);
        return QString();
    }
    const QDate today = TClock::Today();
    QString prefix = rule.QianZui + today.toString(rule.Nian == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"));
    if (rule.Yue == 2) prefix += today.toString(QStringLiteral("MM"));
    if (rule.Ri == 2) prefix += today.toString(QStringLiteral("dd"));

    // Numbers of this kind with the prefix and a running number of the rule's length count, and
    // so do longer running numbers without a leading zero: with length 0, or once the running
    // number has outgrown its length, the next number is still one more than the highest. The
    // highest of a length is read from the top of the descending index on djbh; a longer number
    // only follows one of all nines, so the next length is looked at only then (or when the
    // rule's own length has none).
    const int p = int(prefix.size());
    const auto n = [](int v) { return QString::number(v); };
    qint64 highest = 0;
    const int first = qMax(rule.Sun, 1);
    qint64 allNines = 9;
    for (int i = 1; i < first; ++i) allNines = allNines * 10 + 9;
    for (int len = first; len <= 18; ++len, allNines = allNines * 10 + 9) {
        QString sql = QStringLiteral("select first 1 djbh from ") + ruleName + QStringLiteral(" where djbh starting with ") +
                      QuotedStr(prefix) + QStringLiteral(" and char_length(djbh) = ") + n(p + len) +
                      QStringLiteral(" and substring(djbh from ") + n(p + 1) + QStringLiteral(") similar to '[0-9]+'");
        if (len > rule.Sun) sql += QStringLiteral(" and substring(djbh from ") + n(p + 1) + QStringLiteral(" for 1) <> '0'");
        sql += QStringLiteral(" order by djbh desc");
        QVector<QVector<QVariant>> rows;
        if (!con.Exec(sql, nullptr, &rows)) {
            XieCuoWuRiZhi(con.LastError() + QStringLiteral(" sql:") + sql, AppInfo.LogFile, kErrNumber);
            return QString();
        }
        if (rows.isEmpty()) {
            if (len == first) continue;
            break;
        }
        highest = rows.first().value(0).toString().mid(p).toLongLong();
        if (highest != allNines) break;
    }
    const QString next = QString::number(highest + 1);
    return prefix + QString(qMax(0, rule.Sun - int(next.size())), u'0') + next;
}
