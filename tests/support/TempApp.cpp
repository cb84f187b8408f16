/*
 * Gives one test its own program folder: a temporary directory that AppInfo is pointed at, with
 * its set and data folders made. It also offers CR LF line-file helpers and paths relative to a
 * test source file.
 */
#include "TempApp.h"

#include "core/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStringList>

TTempApp::TTempApp()
{
    SetAppInfo(fDir.path());
    QDir().mkpath(AppInfo.SetPath);
    QDir().mkpath(AppInfo.DataPath);
}

void WriteLines(const QString& file, const QStringList& lines)
{
    QFile f(file);
    // When the file cannot be opened nothing is written and no error is reported.
    if (!f.open(QIODevice::WriteOnly)) return;
    for (const QString& l : lines) f.write(l.toUtf8() + "\r\n");
}

QStringList ReadLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    // One trailing CR LF is dropped, so a file written by WriteLines reads back as the same list.
    // An empty file gives an empty list.
    if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
    return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

QString BesideSource(const char* sourceFile, const QString& name)
{
    const QString folder = QFileInfo(QString::fromLocal8Bit(sourceFile)).path();
    // A relative source folder is taken from the test program's folder. An absolute __FILE__ path
    // is kept as is.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(folder + u'/' + name));
}
