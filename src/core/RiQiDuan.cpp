/*
 * Turns a period preset's text into its first and last day as seen from a given today. RiQiDuan
 * picks its case from the item's position in the fifteen-item list; SouZhiRiQiDuan first reads the
 * money-flow texts, which run to the end of their period, and hands any other text to RiQiDuan.
 */
#include "core/RiQiDuan.h"

const QStringList& RiQiDuanItems()
{
    static const QStringList items{
        QStringLiteral("今天"),  QStringLiteral("昨天"),  QStringLiteral("前天"),  QStringLiteral("本月"),
        QStringLiteral("前1月"), QStringLiteral("前2月"), QStringLiteral("前3月"), QStringLiteral("本周"),
        QStringLiteral("前1周"), QStringLiteral("前2周"), QStringLiteral("前3周"), QStringLiteral("今年"),
        QStringLiteral("前1年"), QStringLiteral("前2年"), QStringLiteral("前3年"),
    };
    return items;
}

namespace {

// The Sunday that starts the week of `d`.
QDate Sunday(const QDate& d)
{
    // A Sunday gives 7 % 7 = 0 and stays put; a Wednesday (3) steps back three days.
    return d.addDays(-(d.dayOfWeek() % 7));   // Qt: Monday 1 … Sunday 7
}

} // namespace

bool RiQiDuan(const QString& item, const QDate& today, QDate& from, QDate& to)
{
    // The case number is the item's index, so reordering the list changes every answer below.
    const int i = int(RiQiDuanItems().indexOf(item));
    if (i < 0 || !today.isValid()) return false;
    switch (i) {
    case 0:
    case 1:
    case 2:
        from = to = today.addDays(-i);
        return true;
    case 3:
        from = QDate(today.year(), today.month(), 1);
        to = today;
        return true;
    case 4:
    case 5:
    case 6: {
        // Goes i - 3 months back from this month's first: 前2月 seen from March is all of January.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-(i - 3));
        from = first;
        to = first.addMonths(1).addDays(-1);
        return true;
    }
    case 7:
        from = Sunday(today);
        to = today;
        return true;
    case 8:
    case 9:
    case 10:
        // Steps back i - 7 whole weeks and takes that week from Sunday to Saturday.
        from = Sunday(today.addDays(-7 * (i - 7)));
        to = from.addDays(6);
        return true;
    case 11:
        from = QDate(today.year(), 1, 1);
        to = today;
        return true;
    default: {
        // Goes i - 11 years back: 前2年 goes 24 months back and spans that whole year.
        const int year = today.addMonths(-12 * (i - 11)).year();
        from = QDate(year, 1, 1);
        to = QDate(year, 12, 31);
        return true;
    }
    }
}

int SouZhiRiQiDuan(const QString& item, const QDate& today, QDate& from, QDate& to)
{
    if (!today.isValid()) return 0;
    const QDate month(today.year(), today.month(), 1);
    if (item.startsWith(QStringLiteral("最近"))) {
        const bool years = item.endsWith(u'年');
        const bool months = item.endsWith(QStringLiteral("个月"));
        if (!years && !months) return 0;
        const int len = int(item.size()) - (years ? 4 : 5);
        // len is N's digit count less one, so N has one or two digits: "最近12个月" has six
        // characters, len 1, and N is read from two.
        if (len != 0 && len != 1) return -1;
        bool ok = false;
        const int n = item.mid(2, len + 1).toInt(&ok);
        if (!ok || n < 1) return -1;
        if (years) {
            // N = 3 gives 1 January two years back to 31 December of this year.
            from = QDate(today.year() - (n - 1), 1, 1);
            to = QDate(today.year(), 12, 31);
        } else {
            from = month.addMonths(-(n - 1));
            to = month.addMonths(1).addDays(-1);
        }
        return 1;
    }
    // Here 本周, 本月 and 今年 end on the last day of their period, not on today as in RiQiDuan.
    const QDate sunday = Sunday(today);
    if (item == QStringLiteral("本周")) {
        from = sunday;
        to = sunday.addDays(6);
    } else if (item == QStringLiteral("上周")) {
        from = sunday.addDays(-7);
        to = sunday.addDays(-1);
    } else if (item == QStringLiteral("本月")) {
        from = month;
        to = month.addMonths(1).addDays(-1);
    } else if (item == QStringLiteral("上月")) {
        from = month.addMonths(-1);
        to = month.addDays(-1);
    } else if (item == QStringLiteral("今年")) {
        from = QDate(today.year(), 1, 1);
        to = QDate(today.year(), 12, 31);
    } else if (item == QStringLiteral("去年")) {
        from = QDate(today.year() - 1, 1, 1);
        to = QDate(today.year() - 1, 12, 31);
    } else {
        // Texts RiQiDuan does not know return 0 with the dates untouched.
        return RiQiDuan(item, today, from, to) ? 1 : 0;
    }
    return 1;
}
