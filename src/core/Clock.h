// The program's one source of "now"; tests set it.
#pragma once
#include <QDateTime>

class TClock {
public:
    static QDateTime Now();
    static QDate Today();
    // Now on the local clock, in milliseconds from 1970-01-01 00:00 local time: cheap to read
    // (the time zone is looked up once a second).
    static qint64 LocalMSecs();
    // `t`'s date and time counted the same way.
    static qint64 LocalMSecs(const QDateTime& t);
    // The date and the time of the day of such a count.
    static QDate LocalDate(qint64 localMSecs);
    static QTime LocalTime(qint64 localMSecs);
    // Freeze the clock at `fixed` (tests); an invalid value returns to the real clock.
    static void Set(const QDateTime& fixed);
    static void Reset() { Set(QDateTime()); }
};
