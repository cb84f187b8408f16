// Exported documents read back by a word processor: LibreOffice converts them to plain text.
#pragma once
#include "report/BaoBiaoYeMian.h"

#include <QString>
#include <QStringList>

namespace TestOffice {

// True when a headless soffice can be started.
bool Available();

// The text LibreOffice reads from each file (UTF-8 plain text), in the order given.
bool Texts(const QStringList& files, QStringList& texts, QString& why);

// Texts of `want` that `text` lacks, blanks ignored on both sides.
QStringList Missing(const QStringList& want, const QString& text);

// Exports every page text of a report as RTF, reads it back through LibreOffice and returns the
// texts the word processor does not show. Skipped (`skipped` set) when soffice is not installed.
bool RtfMissing(const TPreparedReport& r, QStringList& missing, QString& why, bool& skipped);

} // namespace TestOffice
