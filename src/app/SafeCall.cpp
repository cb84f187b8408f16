#include "app/SafeCall.h"

#include "app/AppInfo.h"
#include "app/Dialogs.h"
#include "app/Log.h"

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
