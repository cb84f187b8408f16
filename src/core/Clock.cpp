#include "core/Clock.h"

namespace {
QDateTime gFixedNow;
}

QDateTime TClock::Now()
{
    return gFixedNow.isValid() ? gFixedNow : QDateTime::currentDateTime();
}

void TClock::Set(const QDateTime& fixed)
{
    gFixedNow = fixed;
}
