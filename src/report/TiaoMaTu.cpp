#include "report/TiaoMaTu.h"

#include "core/Helpers.h"
#include "core/TiaoMa.h"

#include <zint.h>

#include <memory>

namespace {

struct TSymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using TSymbol = std::unique_ptr<zint_symbol, TSymbolDeleter>;

constexpr float kScale = 2;   // 4 pixels a module: bars stay even when the picture is scaled

// The lengths the kind takes (without and with its check digit); zint checks a given check digit.
bool LengthFits(TBarcodeKind kind, const QString& code)
{
    switch (kind) {
    case TBarcodeKind::Ean13: return AllDigits(code) && (code.size() == 12 || code.size() == 13);
    case TBarcodeKind::Ean8: return AllDigits(code) && (code.size() == 7 || code.size() == 8);
    case TBarcodeKind::UpcA: return AllDigits(code) && (code.size() == 11 || code.size() == 12);
    case TBarcodeKind::Code128:
    case TBarcodeKind::Qr:
    case TBarcodeKind::Auto: return true;
    }
    return false;
}

TSymbol Encode(TBarcodeKind kind, const QByteArray& data, bool showText, float height)
{
    TSymbol s(ZBarcode_Create());
    if (!s) return s;
    switch (kind) {
    case TBarcodeKind::Ean13:
    case TBarcodeKind::Ean8:   // with its check digit (13 or 8 long) it is checked, else added
        s->symbology = data.size() == 13 || data.size() == 8 ? BARCODE_EANX_CHK : BARCODE_EANX;
        break;
    case TBarcodeKind::UpcA: s->symbology = BARCODE_UPCA; break;
    case TBarcodeKind::Code128:
    case TBarcodeKind::Auto: s->symbology = BARCODE_CODE128; break;
    case TBarcodeKind::Qr: s->symbology = BARCODE_QRCODE; break;
    }
    s->input_mode = UNICODE_MODE;
    s->scale = kScale;
    s->show_hrt = showText ? 1 : 0;
    if (kind == TBarcodeKind::Qr) {
        s->whitespace_width = s->whitespace_height = 2;
    } else {
        s->whitespace_width = 10;   // the quiet zones a reader needs beside the bars
        if (height > 0) s->height = height;
    }
    if (ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                   int(data.size()), 0) >= ZINT_ERROR ||
        !s->bitmap || s->bitmap_width <= 0 || s->bitmap_height <= 0)
        s.reset();
    return s;
}

} // namespace

QString BarcodeKindName(TBarcodeKind kind)
{
    switch (kind) {
    case TBarcodeKind::Ean13: return QStringLiteral("EAN-13");
    case TBarcodeKind::Ean8: return QStringLiteral("EAN-8");
    case TBarcodeKind::UpcA: return QStringLiteral("UPC-A");
    case TBarcodeKind::Code128: return QStringLiteral("Code 128");
    case TBarcodeKind::Qr: return QStringLiteral("QR");
    case TBarcodeKind::Auto: return QStringLiteral("自动");
    }
    return QString();
}

QImage BarcodeImage(TBarcodeKind kind, const QString& code, bool showText, double ratio, QString* error)
{
    if (kind == TBarcodeKind::Auto) {
        // a retail code by its length and check digit, anything else Code 128
        switch (TiaoMa::IsEanUpc(code) ? TiaoMa::Kind(code) : TiaoMa::TKind::Other) {
        case TiaoMa::TKind::Ean13: kind = TBarcodeKind::Ean13; break;
        case TiaoMa::TKind::Ean8: kind = TBarcodeKind::Ean8; break;
        case TiaoMa::TKind::UpcA: kind = TBarcodeKind::UpcA; break;
        default: kind = TBarcodeKind::Code128; break;
        }
    }
    const auto fail = [&] {
        if (error) *error = QStringLiteral("条码“%1”不能按%2生成").arg(code, BarcodeKindName(kind));
        return QImage();
    };
    if (code.isEmpty() || !LengthFits(kind, code)) return fail();
    const QByteArray data = code.toUtf8();
    TSymbol s = Encode(kind, data, showText, 0);
    if (!s) return fail();
    if (kind != TBarcodeKind::Qr && ratio > 0) {
        // bars as high as the box allows: the text line and the quiet zones keep their size
        const double pxPerModule = 2 * kScale;
        const double barsPx = double(s->height) * pxPerModule;
        const double otherPx = double(s->bitmap_height) - barsPx;
        const double wantedPx = ratio * double(s->bitmap_width) - otherPx;
        const float height = float(qMax(5.0, wantedPx / pxPerModule));
        if (qAbs(height - s->height) > 0.5f) {
            TSymbol again = Encode(kind, data, showText, height);
            if (again) s = std::move(again);
        }
    }
    QImage img(s->bitmap, s->bitmap_width, s->bitmap_height, 3 * s->bitmap_width, QImage::Format_RGB888);
    return img.copy();   // the bitmap goes with the symbol
}
