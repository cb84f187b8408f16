// Excel workbook (.xlsx) of one list: one worksheet "Sheet1", captions bold on row 1.
// At most 1048576 rows (caption row included) and 16384 columns; larger lists are refused.
#pragma once
#include <QString>

struct TSheetData;

// Writes beside `path` first and replaces `path` only when all went well; on failure `error`
// tells why, and neither a new nor a changed file is left.
bool WriteXlsx(const QString& path, const TSheetData& data, QString& error);
