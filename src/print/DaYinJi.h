// The printers of this computer and the program's current printer. Everything that lists or
// opens a printer goes through TPrinterHooks, so tests can offer no printer or a PDF file.
#pragma once
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;
struct TPreparedReport;

class TPrinterHooks {
public:
    virtual ~TPrinterHooks() = default;
    virtual QStringList PrinterNames();
    // Empty when the system names none.
    virtual QString DefaultPrinterName();
    // Points `printer` at the printer `name`; false when there is no such printer.
    virtual bool SetUpPrinter(QPrinter& printer, const QString& name);
    // The print dialog on `printer`; true when the operator chose to print.
    virtual bool ExecPrintDialog(QPrinter& printer, QWidget* parent);
};

// Installs other hooks (nullptr = the system's printers); returns the previous ones. Not owned.
TPrinterHooks* SetPrinterHooks(TPrinterHooks* hooks);
TPrinterHooks& PrinterHooks();

bool HasPrinters();
// The printer the program prints on: the one last chosen while it is installed, else the
// default printer, else the first one; empty without printers.
QString CurrentPrinter();
// Chooses the current printer by its position in PrinterNames(); an index outside the list
// chooses the default printer again.
void SetCurrentPrinterIndex(int index);

// Prints every page of `r` on `printer` (paper of the report's pages, whole sheet); false when
// the printer could not be started.
bool PrintReportPages(const TPreparedReport& r, QPrinter& printer);
