// Drives a voucher entry window as its lists do: created through the window registry, shown as
// a dialog, and played once it has loaded.
#pragma once
#include <QString>

#include <functional>

class TFrmBase;
class TFrmDanJuXinXiBase;
class TMyStringGrid2;
class QWidget;

// Waits until a voucher window has loaded (loading runs from a timer once the window shows); true
// at once for any other window, false when it never loaded.
bool WaitLoaded(TFrmBase& frm);

// Opens `cls` in `mode` (1 view, 2 add, 4 modify) for serial `lsh` and runs `play` inside the
// dialog; false when the window could not be created or never showed.
bool PlayDanJu(const QString& cls, int mode, const QString& lsh, const std::function<void(TFrmBase&)>& play);

// Where a voucher window is shown for real: a tab of an MDI area or a modal dialog.
enum class TVoucherHost { Tab, Dialog };
// Shows `frm` (set up with ChuShiZhi, not shown yet; taken over) in `host`, active, and runs
// `play` once it has loaded; `play` may close it. A window still open afterwards is taken down
// without being asked. False when it never loaded.
bool PlayHosted(TFrmDanJuXinXiBase* frm, TVoucherHost host, const std::function<void()>& play);
// True while the window's tab or dialog is on screen.
bool HostShown(const TFrmBase* frm);

// Opens the editor of cell (col, row) of `grid`, focused, and types `text` into it; false when the
// cell could not be reached or has no editor.
bool TypeInCell(TMyStringGrid2* grid, int col, int row, const QString& text);

// Shows voucher window `w` active with the focus on the first 商品名称 cell of its grid "SpGrid";
// false when it never became active.
bool ReadyToScan(QWidget& w);
// Types `code` (Latin-1) and Enter into whatever has the focus, as a barcode scanner does.
void ScanCode(const QString& code);
