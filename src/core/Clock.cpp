/*
 * Supplies the current time, either from the real clock or from a value frozen by Set. It also
 * converts times to local milliseconds counted from local midnight at the start of 1970, and back
 * to a date and a time of day.
 */
#include "core/Clock.h"

#include <limits>

namespace {
QDateTime gFixedNow;

constexpr qint64 kDayMSecs = 86400000;
const qint64 kDay1970 = QDate(1970, 1, 1).toJulianDay();

qint64 FloorDiv(qint64 a, qint64 b)
{
    // Rounds toward minus infinity, e.g. FloorDiv(-1, 1000) is -1, not 0, so times before 1970
    // fall on the previous second or day.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
}

QDateTime TClock::Now()
{
    return gFixedNow.isValid() ? gFixedNow : QDateTime::currentDateTime();
}

QDate TClock::Today()
{
    return LocalDate(LocalMSecs());
}

qint64 TClock::LocalMSecs()
{
    if (gFixedNow.isValid()) return LocalMSecs(gFixedNow);
    // Reading the local time reads the time zone each time. The offset from UTC only changes on a
    // whole second, so it is read once a second.
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local qint64 offset = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 s = FloorDiv(now, 1000);
    if (s != second) {
        offset = qint64(QDateTime::fromMSecsSinceEpoch(s * 1000).offsetFromUtc()) * 1000;
        second = s;
    }
    return now + offset;
}

qint64 TClock::LocalMSecs(const QDateTime& t)
{
    return (t.date().toJulianDay() - kDay1970) * kDayMSecs + t.time().msecsSinceStartOfDay();
}

QDate TClock::LocalDate(qint64 localMSecs)
{
    return QDate::fromJulianDay(kDay1970 + FloorDiv(localMSecs, kDayMSecs));
}

QTime TClock::LocalTime(qint64 localMSecs)
{
    // The remainder is never negative: -1 gives 86399999, which is 23:59:59.999 of the previous
    // day.
    return QTime::fromMSecsSinceStartOfDay(int(localMSecs - FloorDiv(localMSecs, kDayMSecs) * kDayMSecs));
}

void TClock::Set(const QDateTime& fixed)
{
    gFixedNow = fixed;
}
