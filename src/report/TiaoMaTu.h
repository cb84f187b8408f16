// Barcode pictures: the bars (and the human-readable line) of a code, drawn by the zint library.
#pragma once
#include "report/BaoBiaoMuBan.h"

#include <QImage>
#include <QString>

// The picture of `code` in `kind`, shaped for a box of `ratio` = height ÷ width (linear codes grow
// their bars to it; a QR code stays square); null with `error` (the operator's text) when the code
// cannot be drawn in that kind (wrong length, characters or check digit).
QImage BarcodeImage(TBarcodeKind kind, const QString& code, bool showText, double ratio, QString* error = nullptr);
// The kind's name in the designer and in messages ("EAN-13").
QString BarcodeKindName(TBarcodeKind kind);
