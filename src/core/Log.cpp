/*
 * Writes error entries newest first. Each call reads the log, puts a two-line entry at the top
 * (time and error number, then the detail) and rewrites the file through QSaveFile. A failed write
 * goes to qWarning instead.
 */
#include "core/Log.h"

#include "core/Clock.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

namespace {

bool WriteEntry(const QString& detail, const QString& logFile, qint64 errNo)
{
    QStringList lines;
    QFile in(logFile);
    if (in.open(QIODevice::ReadOnly)) {
        QString text = QString::fromUtf8(in.readAll());
        in.close();
        // CR LF is normalized and the final newline dropped so the split yields no stray CR and no
        // empty last line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text.endsWith(u'\n')) text.chop(1);
        if (!text.isEmpty()) lines = text.split(u'\n');
    }
    while (lines.size() > 100) lines.removeLast();

    // Older text is cut to its first 100 lines before the new entry goes on, so the file holds at
    // most 102 lines.
    lines.prepend(QStringLiteral("    错误内容：") + detail);
    lines.prepend(TClock::Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral(" 错误号：") +
                  QString::number(errNo));

    QSaveFile out(logFile);
    QByteArray data;
    for (const QString& l : std::as_const(lines)) data += l.toUtf8() + "\r\n";
    return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit();
}

} // namespace

bool XieCuoWuRiZhi(const QString& detail, const QString& logFile, qint64 errNo) noexcept
{
    bool ok = false;
    try {
        ok = WriteEntry(detail, logFile, errNo);
    } catch (...) {
        ok = false;
    }
    if (!ok) qWarning().noquote() << "log not writable:" << logFile << "error" << errNo << detail;
    return ok;
}
