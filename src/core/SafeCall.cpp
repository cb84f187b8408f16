#include "core/SafeCall.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/Log.h"

#include <QDebug>

void ReportException(qint64 errNo, const QString& detail) noexcept
{
    try {
        CuoWuKuang(QStringLiteral("程序运行时出错！"), detail, AppInfo.LogFile, errNo);
    } catch (...) {
        // the log itself failed: nothing is left but the console
        qWarning().noquote() << "error" << errNo << detail;
    }
}
