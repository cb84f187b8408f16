// Drives a voucher entry window as its lists do: created through the window registry, shown as
// a dialog, and played once it has loaded.
#pragma once
#include <QString>

#include <functional>

class TFrmBase;

// Opens `cls` in `mode` (1 view, 2 add, 4 modify) for serial `lsh` and runs `play` inside the
// dialog; false when the window could not be created or never showed.
bool PlayDanJu(const QString& cls, int mode, const QString& lsh, const std::function<void(TFrmBase&)>& play);
