/*
 * Reaches the system's printers only through TPrinterHooks, held in a TSeam so other hooks can be
 * installed, and keeps the program's chosen printer name in gCurrent. PrintReportPages sets a
 * whole-sheet, zero-margin portrait layout sized from each page. It paints every page through
 * PaintReportPage at the printer's resolution, and for PDF file output it rewrites the text layer
 * afterwards.
 */
#include "print/DaYinJi.h"

#include "core/Seam.h"
#include "report/BaoBiaoYeMian.h"
#include "report/PdfWenZi.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

TSeam<TPrinterHooks> gPrinters;
QString gCurrent;   // empty: the default printer

QPageSize PageSizeOf(const TPreparedPage& p)
{
    // FuzzyMatch lets a size close to a standard paper, such as 210 × 297 mm, be taken as that
    // named size.
    return QPageSize(QSizeF(p.Width, p.Height), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

} // namespace

QStringList TPrinterHooks::PrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString TPrinterHooks::DefaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

bool TPrinterHooks::SetUpPrinter(QPrinter& printer, const QString& name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // An unknown name leaves the printer untouched.
    if (info.isNull()) return false;
    printer.setPrinterName(info.printerName());
    return true;
}

bool TPrinterHooks::ExecPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dlg(&printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

TPrinterHooks* SetPrinterHooks(TPrinterHooks* hooks)
{
    return gPrinters.Set(hooks);
}

TPrinterHooks& PrinterHooks()
{
    return gPrinters.Get();
}

bool HasPrinters()
{
    return !PrinterHooks().PrinterNames().isEmpty();
}

QString CurrentPrinter()
{
    const QStringList names = PrinterHooks().PrinterNames();
    if (names.isEmpty()) return QString();
    // A chosen printer that is no longer installed falls back to the default, and a default
    // missing from the list falls back to the first name.
    if (!gCurrent.isEmpty() && names.contains(gCurrent)) return gCurrent;
    const QString def = PrinterHooks().DefaultPrinterName();
    return names.contains(def) ? def : names.first();
}

void SetCurrentPrinterIndex(int index)
{
    const QStringList names = PrinterHooks().PrinterNames();
    gCurrent = index >= 0 && index < names.size() ? names.at(index) : QString();
}

bool PrintReportPages(const TPreparedReport& r, QPrinter& printer)
{
    if (r.Pages.isEmpty()) return false;
    // A full page with zero margins puts the painter's origin at the sheet's corner, where page
    // items measure their millimetres from.
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(PageSizeOf(r.Pages.first()));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!r.Title.isEmpty()) printer.setDocName(r.Title);
    QPainter p;
    if (!p.begin(&printer)) return false;
    // A 600 dpi printer gives 600 / 25.4 ≈ 23.6 pixels per mm.
    const double pxPerMm = printer.resolution() / 25.4;
    for (int i = 0; i < r.Pages.size(); ++i) {
        if (i > 0) {
            // Each later page's size is set before newPage so that its sheet takes it.
            printer.setPageSize(PageSizeOf(r.Pages.at(i)));
            if (!printer.newPage()) return false;
        }
        p.save();
        PaintReportPage(p, r, i, pxPerMm);
        p.restore();
    }
    if (!p.end()) return false;
    // printed into a PDF file: its text layer as the export writes it
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return MendPdfTextFile(printer.outputFileName(), r);
    return true;
}
