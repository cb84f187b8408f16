// Barcodes read back from printed pages, as a scanner at the counter would read them.
#pragma once
#include <QString>

// What a barcode reader (zbarimg) finds in picture file `png`: the codes, one a line, or empty.
// False in `ok` when the reader could not run.
QString ReadImageBarcodes(const QString& png, bool& ok);
// Draws page `page` (from 1) of `pdf` at 300 dpi into `png` (pdftoppm) and reads it likewise.
QString ReadPdfBarcodes(const QString& pdf, int page, const QString& png, bool& ok);
