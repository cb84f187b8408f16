// Printers for tests: none, or "virtual" printers that write PDF files, with a scripted print
// dialog.
#pragma once
#include "print/DaYinJi.h"

#include <QStringList>

class TStubPrinters : public TPrinterHooks {
public:
    TStubPrinters();   // installs itself
    ~TStubPrinters() override;

    QStringList Names;             // the installed printers
    QString Default;
    QString PdfFolder;             // printer "X" writes PdfFolder/X.pdf
    bool DialogAnswer = true;
    int DialogsShown = 0;
    QString LastPrinter;           // the printer the last dialog or print was set up on

    QString PdfOf(const QString& printer) const { return PdfFolder + u'/' + printer + QStringLiteral(".pdf"); }

    QStringList PrinterNames() override { return Names; }
    QString DefaultPrinterName() override { return Default; }
    bool SetUpPrinter(QPrinter& printer, const QString& name) override;
    bool ExecPrintDialog(QPrinter& printer, QWidget* parent) override;

private:
    TPrinterHooks* fPrevious;
};

// The text of a PDF file (pdftotext); empty when it cannot be read.
QString PdfText(const QString& path);
