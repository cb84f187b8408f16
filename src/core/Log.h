// The error log: newest entry first, cut to 100 lines before each write.
#pragma once
#include "core/ErrorNumbers.h"

#include <QString>

// Appends one entry (time and error number, then the detail). Never throws: when the file
// cannot be written the entry goes to the console and the result is false, so a broken log
// never takes the place of what the operator is being told.
bool XieCuoWuRiZhi(const QString& detail, const QString& logFile, qint64 errNo) noexcept;
