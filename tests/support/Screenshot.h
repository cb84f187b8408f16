// Pictures for the documentation, taken by the tests when ORAVEL_SCREENSHOTS names a folder.
#pragma once

class QString;
class QWidget;

// Saves `w` as <ORAVEL_SCREENSHOTS>/<name>; true when saved or when no pictures are wanted.
bool SaveScreenshot(QWidget& w, const char* name);
// The first page of PDF file `pdf` as <ORAVEL_SCREENSHOTS>/<name> (pdftoppm, 100 dpi); likewise.
bool SavePdfScreenshot(const QString& pdf, const char* name);
