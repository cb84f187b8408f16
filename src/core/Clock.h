// The program's one source of "now"; tests set it.
#pragma once
#include <QDateTime>

class TClock {
public:
    static QDateTime Now();
    static QDate Today() { return Now().date(); }
    // Freeze the clock at `fixed` (tests); an invalid value returns to the real clock.
    static void Set(const QDateTime& fixed);
    static void Reset() { Set(QDateTime()); }
};
