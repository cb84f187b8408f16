// Product barcodes (条码). A text of 8, 12 or 13 digits is an EAN-8, UPC-A or EAN-13 and must
// carry its check digit; any other text (Code 128 and the like) is taken as typed.
#pragma once
#include <QString>
#include <QStringView>

namespace TiaoMa {

enum class TKind { None, Ean8, UpcA, Ean13, Other };

// What `code` is taken for (None when empty).
TKind Kind(QStringView code);
// The check digit of the digits before it (weights 3 and 1 from the right).
int CheckDigit(QStringView digits);
// Empty when `code` may be stored (empty included), otherwise what the operator is told:
// "条码校验位错误，应为 N".
QString JianCa(QStringView code);
// An EAN or UPC with a right check digit: a text that can only be a scanned code.
bool IsEanUpc(QStringView code);

}   // namespace TiaoMa
