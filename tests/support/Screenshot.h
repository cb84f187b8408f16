// Pictures for the documentation, taken by the tests when ORAVEL_SCREENSHOTS names a folder.
#pragma once

class QWidget;

// Saves `w` as <ORAVEL_SCREENSHOTS>/<name>; true when saved or when no pictures are wanted.
bool SaveScreenshot(QWidget& w, const char* name);
