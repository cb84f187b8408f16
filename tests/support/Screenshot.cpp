#include "Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

bool SaveScreenshot(QWidget& w, const char* name)
{
    const QString dir = qEnvironmentVariable("ORAVEL_SCREENSHOTS");
    if (dir.isEmpty()) return true;
    QDir().mkpath(dir);
    return w.grab().save(dir + u'/' + QString::fromLatin1(name));
}
