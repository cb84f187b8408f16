// The error log: newest entry first, cut to 100 lines before each write.
#pragma once
#include <QString>

// Appends one entry (time and error number, then the detail). Throws EAppError when the
// file cannot be written.
void XieCuoWuRiZhi(const QString& detail, const QString& logFile, qint64 errNo);
