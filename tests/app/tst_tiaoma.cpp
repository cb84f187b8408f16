// Barcodes: which texts carry a check digit, and the check.
#include "core/TiaoMa.h"

#include <QtTest>

// Each row checks the kind Kind detects, the message JianCa gives and what IsEanUpc answers, all
// for the same code.
class TstTiaoMa : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checkDigit_data();
    void checkDigit();
};

void TstTiaoMa::checkDigit_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");   // empty: may be stored
    // Builds the message expected for a wrong check digit, ending in the digit the code should
    // have.
    const auto wrong = [](int n) -> QString {
        return QStringLiteral("条码校验位错误，应为 ") + QString::number(n);
    };
    const int ean13 = int(TiaoMa::TKind::Ean13), ean8 = int(TiaoMa::TKind::Ean8),
              upc = int(TiaoMa::TKind::UpcA);
    const int other = int(TiaoMa::TKind::Other);
    // The first 12 digits are weighted 1,3,1,3,… and give 128; 128 mod 10 is 8, and 10 − 8 = 2 is
    // the check digit.
    QTest::newRow("EAN-13") << "6901234567892" << ean13 << "";
    // Here the weighted sum is 120, which makes 10 − 0 = 10, so the result must be taken mod 10
    // again to give 0.
    QTest::newRow("EAN-13 check digit 0") << "6901234567090" << ean13 << "";
    QTest::newRow("EAN-13 wrong, 0 wanted") << "6901234567095" << ean13 << wrong(0);
    QTest::newRow("EAN-13 wrong") << "6901234567891" << ean13 << wrong(2);
    // Swapping the neighbours 7 and 6 changes the sum from 128 to 126, because the two sit under
    // different weights, so the check digit should be 4.
    QTest::newRow("EAN-13 digits swapped") << "6901234576892" << ean13 << wrong(4);
    // EAN-8 weights its seven digits 3,1,3,…: 9638507 gives 86, so the check digit is 4.
    QTest::newRow("EAN-8") << "96385074" << ean8 << "";
    QTest::newRow("EAN-8 wrong") << "96385070" << ean8 << wrong(4);
    // UPC-A 03600029145 weighted 3,1,3,… gives 58, so the check digit is 2.
    QTest::newRow("UPC-A") << "036000291452" << upc << "";
    QTest::newRow("UPC-A wrong") << "036000291450" << upc << wrong(2);
    QTest::newRow("Code 128 text") << "ABC-123/x" << other << "";
    // Only digit texts of the EAN and UPC lengths get a check digit. Any other length, or any
    // letter, makes the code Other and gives no message.
    QTest::newRow("digits of another length") << "1234567" << other << "";
    QTest::newRow("14 digits") << "69012345678921" << other << "";
    QTest::newRow("13 with a letter") << "690123456789A" << other << "";
    // An empty code is None, not Other.
    QTest::newRow("empty") << "" << int(TiaoMa::TKind::None) << "";
}

void TstTiaoMa::checkDigit()
{
    QFETCH(QString, code);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QCOMPARE(int(TiaoMa::Kind(code)), kind);
    QCOMPARE(TiaoMa::JianCa(code), message);
    const bool eanUpc = kind != int(TiaoMa::TKind::Other) && kind != int(TiaoMa::TKind::None);
    // IsEanUpc is true only for a code of a recognised EAN or UPC kind whose check digit is right.
    QCOMPARE(TiaoMa::IsEanUpc(code), eanUpc && message.isEmpty());
}

QTEST_GUILESS_MAIN(TstTiaoMa)
#include "tst_tiaoma.moc"
