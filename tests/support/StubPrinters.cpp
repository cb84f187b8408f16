/*
 * Test printers: installing a TStubPrinters replaces the printer hooks, routes named printers to
 * PDF files and answers the print dialog from a script. PdfText extracts a PDF's text through
 * pdftotext.
 */
#include "StubPrinters.h"

#include <QPrinter>
#include <QProcess>

// The previous hooks are kept and restored by the destructor, so stubs nest and unwind in reverse
// order.
TStubPrinters::TStubPrinters() : fPrevious(SetPrinterHooks(this)) {}

TStubPrinters::~TStubPrinters()
{
    SetPrinterHooks(fPrevious);
}

bool TStubPrinters::SetUpPrinter(QPrinter& printer, const QString& name)
{
    if (!Names.contains(name)) return false;
    LastPrinter = name;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Output goes to a PDF file for that printer, never to a real device.
    printer.setOutputFileName(PdfOf(name));
    return true;
}

bool TStubPrinters::ExecPrintDialog(QPrinter&, QWidget*)
{
    ++DialogsShown;
    return DialogAnswer;
}

QString PdfText(const QString& path)
{
    QProcess p;
    // The "-" argument makes pdftotext write to standard output. After 30 seconds, or on a
    // non-zero exit, the result is empty.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
