// Barcodes read back from printed pages, as a scanner at the counter would read them.
#pragma once
#include <QString>

// Draws page `page` (from 1) of `pdf` at 300 dpi into `png` (pdftoppm) and returns what a barcode
// reader (zbarimg) finds on it: the codes, one a line, or empty. False in `ok` when either
// program could not run.
QString ReadPdfBarcodes(const QString& pdf, int page, const QString& png, bool& ok);
