// Pinyin initials of names (the 助记码 made when none is typed) and the pinyin order of names.
#include "core/PinYin.h"

#include <QtTest>
#include <algorithm>

// QtTest pairs each slot ending in _data with the slot of the same name without it. initials runs
// once per row of initials_data, while pinyinOrder is a single plain test.
class TstPinYin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initials_data();
    void initials();
    void pinyinOrder();
};

void TstPinYin::initials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("jm");
    QTest::newRow("Chinese") << "双汇火腿肠" << "shhtc";
    QTest::newRow("person") << "张三" << "zs";
    // 重 standing with 量 takes its most common reading, so it gives z.
    QTest::newRow("polyphonic: most common reading") << "重量" << "zl";
    // The same 重 gives c in 重庆, so PinYinJianMa looks at the word the character sits in, not only
    // at the character.
    QTest::newRow("polyphonic: reading in a word") << "重庆啤酒" << "cqpj";
    QTest::newRow("Chinese, Latin and digits") << "可口可乐330ml" << "kkkl330ml";
    // Latin letters are lowered and blanks dropped: 青岛 gives qd, then beer and 500ml follow.
    QTest::newRow("upper case and blanks") << "青岛 Beer 500ML" << "qdbeer500ml";
    // Full-width Ａ and ４ come out as the plain a and 4.
    QTest::newRow("full-width letters and digits") << "Ａ４纸" << "a4z";
    // Brackets and the hyphen add nothing, while the digit and L are kept as 2l.
    QTest::newRow("punctuation left out") << "（特价）雪碧-2L装" << "tjxb2lz";
    QTest::newRow("Latin only") << "Coca-Cola" << "cocacola";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blanks only") << "   " << "";
    // Characters with no reading add nothing, so a text that is not empty can still give an empty
    // result.
    QTest::newRow("no reading: symbols and emoji") << "★🍺※" << "";
    // 𠀀 sits outside the basic plane (a surrogate pair) yet adds exactly one letter, h, ahead of
    // bs.
    QTest::newRow("extension-B character among others") << "𠀀百事" << "hbs";
}

void TstPinYin::initials()
{
    QFETCH(QString, name);
    QFETCH(QString, jm);
    QCOMPARE(PinYinJianMa(name), jm);
}

void TstPinYin::pinyinOrder()
{
    QStringList names{"张三", "李四", "王五", "阿明"};
    // Turns the three-way result of ZhongWenBiJiao into the less-than test that std::sort needs.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return ZhongWenBiJiao(a, b) < 0; });
    // The expected order follows the pinyin initials a, l, w, z, not the order the names were
    // listed in.
    QCOMPARE(names, (QStringList{"阿明", "李四", "王五", "张三"}));
    // alike to the collator, yet not equal: told apart, and only equal texts compare 0
    QVERIFY(ZhongWenBiJiao(QStringLiteral("a"), QStringLiteral("A")) != 0);
    QCOMPARE(ZhongWenBiJiao(QStringLiteral("李四"), QStringLiteral("李四")), 0);
    // Two null strings compare equal.
    QCOMPARE(ZhongWenBiJiao(QString(), QString()), 0);
    // A null string sorts before any text.
    QVERIFY(ZhongWenBiJiao(QString(), QStringLiteral("阿")) < 0);
}

QTEST_MAIN(TstPinYin)
#include "tst_pinyin.moc"
