/*
 * Sorts a barcode by its length and whether it is all digits, and checks the last digit of an
 * EAN-8, UPC-A or EAN-13 against the one computed from the digits before it.
 */
#include "core/TiaoMa.h"

#include "core/Helpers.h"

namespace TiaoMa {

TKind Kind(QStringView code)
{
    if (code.isEmpty()) return TKind::None;
    if (!AllDigits(code)) return TKind::Other;
    switch (code.size()) {
    case 8:
        return TKind::Ean8;
    case 12:
        return TKind::UpcA;
    case 13:
        return TKind::Ean13;
    default:
        return TKind::Other;
    }
}

int CheckDigit(QStringView digits)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += (digits[i].unicode() - u'0') * weight;
        weight = 4 - weight;
    }
    // From the right the weights run 3, 1, 3…: 1234567 sums to 60, so its check digit is 0 and
    // 12345670 passes.
    return (10 - sum % 10) % 10;
}

QString JianCa(QStringView code)
{
    const TKind kind = Kind(code);
    if (kind == TKind::None || kind == TKind::Other) return QString();
    const int want = CheckDigit(code.first(code.size() - 1));
    if (code.last().unicode() - u'0' == want) return QString();
    return QStringLiteral("条码校验位错误，应为 ") + QString::number(want);
}

bool IsEanUpc(QStringView code)
{
    const TKind kind = Kind(code);
    return kind != TKind::None && kind != TKind::Other && JianCa(code).isEmpty();
}

}   // namespace TiaoMa
