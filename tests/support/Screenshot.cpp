/*
 * Saves pictures of widgets and PDF pages into the folder named by ORAVEL_SCREENSHOTS, creating it
 * when needed; with the variable unset or empty both functions do nothing and return true.
 */
#include "Screenshot.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QWidget>

bool SaveScreenshot(QWidget& w, const char* name)
{
    const QString dir = qEnvironmentVariable("ORAVEL_SCREENSHOTS");
    if (dir.isEmpty()) return true;
    QDir().mkpath(dir);
    return w.grab().save(dir + u'/' + QString::fromLatin1(name));
}

bool SavePdfScreenshot(const QString& pdf, const char* name)
{
    const QString dir = qEnvironmentVariable("ORAVEL_SCREENSHOTS");
    if (dir.isEmpty()) return true;
    QDir().mkpath(dir);
    QString stem = dir + u'/' + QString::fromLatin1(name);
    // The name is taken to end in a four-character extension such as ".png", which is dropped
    // because pdftoppm appends ".png" to the stem.
    stem.chop(4);   // pdftoppm adds ".png"
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                         QStringLiteral("-singlefile"), pdf, stem});
    return p.waitForFinished(30000) && p.exitCode() == 0 && QFile::exists(stem + QStringLiteral(".png"));
}
