// Excel 97-2003 workbook (.xls) of one list: one worksheet "Sheet1", captions bold on row 1.
// At most 65536 rows (caption row included) and 256 columns; larger lists are refused.
#pragma once
#include <QString>

struct TSheetData;

// Writes beside `path` first and replaces `path` only when all went well; on failure `error`
// tells why, and neither a new nor a changed file is left.
bool WriteXls(const QString& path, const TSheetData& data, QString& error);

// "保存Excel" of a list: asks for the file (".xls" added when missing), asks before replacing an
// existing file, writes it and tells the operator where it went ("已导出到：…") or why it failed. The current folder is the
// settings folder again afterwards. False when nothing was written.
bool SaveSheetAsXls(const TSheetData& data, const QString& title, const QString& proposed);
