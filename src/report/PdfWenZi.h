// The text layer of the PDF files the report pages are painted into. The PDF writer's text maps
// name, for each glyph, the lowest code point the font draws with it; CJK fonts share glyphs
// between ideographs and radicals or variants (亻 and ⺅, 户 and 戶, 胶 and 㬵), so copied,
// searched or imported text would read characters that were never printed. These functions
// map every glyph back to the character the report printed with it.
#pragma once
#include "report/BaoBiaoYeMian.h"

#include <QByteArray>
#include <QString>

// Rewrites the ToUnicode maps of `pdf` (as the PDF writer left it) by the texts of `report`.
// True when something changed; a file laid out otherwise is left as it is.
bool MendPdfTextMaps(QByteArray& pdf, const TPreparedReport& report);
// The same for a written file, replaced in place; false (and `error`) when it cannot be
// read or written.
bool MendPdfTextFile(const QString& path, const TPreparedReport& report, QString* error = nullptr);
