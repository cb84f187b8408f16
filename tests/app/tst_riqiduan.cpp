// The period presets: Sunday-first weeks, month ends, leap years.
#include "core/RiQiDuan.h"

#include <QtTest>

// The test runs once per row of presets_data, and every row also checks the item count and the
// refusal of an unknown item.
class TstRiQiDuan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presets_data();
    void presets();
};

void TstRiQiDuan::presets_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // 2024-05-19 is a Sunday and 2024-05-22 the Wednesday after it. 2024 is a leap year, so its
    // February has 29 days.
    const QDate sun(2024, 5, 19), wed(2024, 5, 22), mar31(2024, 3, 31), jan1(2025, 1, 1);
    QTest::newRow("今天") << wed << "今天" << wed << wed;
    QTest::newRow("昨天 over a year end") << jan1 << "昨天" << QDate(2024, 12, 31) << QDate(2024, 12, 31);
    QTest::newRow("前天") << wed << "前天" << QDate(2024, 5, 20) << QDate(2024, 5, 20);
    // 本月 runs from the first of the month up to today, not to the end of the month.
    QTest::newRow("本月") << wed << "本月" << QDate(2024, 5, 1) << wed;
    // From March 31 the previous month is the whole of February, 1 to 29, not a span of 31 days
    // counted back.
    QTest::newRow("前1月 from a 31st into February") << mar31 << "前1月" << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    // Three months back from February 2024 crosses the year end to November 2023, and the range is
    // that whole month.
    QTest::newRow("前3月 over a year end") << QDate(2024, 2, 15) << "前3月" << QDate(2023, 11, 1) << QDate(2023, 11, 30);
    QTest::newRow("本周 on a Sunday") << sun << "本周" << sun << sun;
    // Weeks begin on Sunday, so on Wednesday the 22nd the week started on Sunday the 19th.
    QTest::newRow("本周 on a Wednesday") << wed << "本周" << sun << wed;
    QTest::newRow("前1周 on a Sunday") << sun << "前1周" << QDate(2024, 5, 12) << QDate(2024, 5, 18);
    // Whether today is Sunday 19, Wednesday 22 or Saturday 25, the previous week is always Sunday
    // 12 to Saturday 18.
    QTest::newRow("前1周 on a Wednesday") << wed << "前1周" << QDate(2024, 5, 12) << QDate(2024, 5, 18);
    QTest::newRow("前1周 on a Saturday") << QDate(2024, 5, 25) << "前1周" << QDate(2024, 5, 12) << QDate(2024, 5, 18);
    // The week starting on the 19th, moved back three weeks, starts on April 28 and ends on
    // Saturday May 4.
    QTest::newRow("前3周") << wed << "前3周" << QDate(2024, 4, 28) << QDate(2024, 5, 4);
    QTest::newRow("今年") << wed << "今年" << QDate(2024, 1, 1) << wed;
    // 前N年 means the whole calendar year N years back, here 2022.
    QTest::newRow("前2年") << wed << "前2年" << QDate(2022, 1, 1) << QDate(2022, 12, 31);
    // From a leap day the previous year is still the full year 2023, January 1 to December 31.
    QTest::newRow("前1年 on a leap day") << QDate(2024, 2, 29) << "前1年" << QDate(2023, 1, 1) << QDate(2023, 12, 31);
}

void TstRiQiDuan::presets()
{
    QFETCH(QDate, today);
    QFETCH(QString, item);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QDate f, t;
    // RiQiDuan reports through its result whether it knows the item, and it fills f and t by
    // reference.
    QVERIFY(RiQiDuan(item, today, f, t));
    QCOMPARE(f, from);
    QCOMPARE(t, to);
    // The preset list holds 15 entries, so adding or removing a preset changes this count.
    QCOMPARE(RiQiDuanItems().size(), 15);
    // An item name it does not know is refused.
    QVERIFY(!RiQiDuan(QStringLiteral("明天"), today, f, t));
}

QTEST_GUILESS_MAIN(TstRiQiDuan)
#include "tst_riqiduan.moc"
