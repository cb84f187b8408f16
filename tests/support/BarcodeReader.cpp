/*
 * Runs the zbarimg and pdftoppm command-line tools as child processes and reports through `ok`
 * whether they ran; ReadPdfBarcodes renders one page to a picture, hands it to ReadImageBarcodes
 * and passes on that call's `ok`.
 */
#include "BarcodeReader.h"

#include <QProcess>

QString ReadImageBarcodes(const QString& png, bool& ok)
{
    QProcess reader;
    reader.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png});
    // zbarimg ends with 4 when it found no barcode
    ok = reader.waitForFinished(30000) && reader.exitStatus() == QProcess::NormalExit &&
         (reader.exitCode() == 0 || reader.exitCode() == 4);
    // With --raw each code comes out as one line, and trimming drops the final newline.
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

QString ReadPdfBarcodes(const QString& pdf, int page, const QString& png, bool& ok)
{
    QString stem = png;
    // pdftoppm -singlefile takes an output stem and appends ".png" itself, so "page.png" becomes
    // "page" and the picture lands at the name asked for.
    if (stem.endsWith(QLatin1String(".png"))) stem.chop(4);
    QProcess draw;
    draw.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                                            QStringLiteral("-l"), QString::number(page), pdf, stem});
    ok = draw.waitForFinished(30000) && draw.exitStatus() == QProcess::NormalExit && draw.exitCode() == 0;
    return ok ? ReadImageBarcodes(stem + QStringLiteral(".png"), ok) : QString();
}
