// The period dialog: the preset on opening, a chosen entry, and the answer the opener reads.
#include "DialogRecorder.h"

#include "core/Clock.h"
#include "vouchers/ShiJianDuanXuanZe.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

class TstShiJianDuan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The clock is fixed for every row so each preset has known bounds; for example "前1周" gives
    // Sunday 4 to Saturday 10 March, the whole week before.
    void init() { TClock::Set(QDateTime(QDate(2012, 3, 14), QTime(15, 30))); }   // a Wednesday
    void cleanup()
    {
        // The hook captures this row's locals by reference, so it is cleared before they go out of
        // scope and no later test can run it.
        TFrmBase::ModalHook = nullptr;
        TClock::Reset();
    }
    void periods_data();
    void periods();
};

void TstShiJianDuan::periods_data()
{
    QTest::addColumn<QString>("entry");   // empty: only the preset
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // "前1月" on opening: February of a leap year
    QTest::newRow("preset") << "" << true << QDate(2012, 2, 1) << QDate(2012, 2, 29);
    QTest::newRow("前1周") << "前1周" << true << QDate(2012, 3, 4) << QDate(2012, 3, 10);
    // "今年" ends on the fixed day itself, not at the end of the year.
    QTest::newRow("今年") << "今年" << true << QDate(2012, 1, 1) << QDate(2012, 3, 14);
    // A cancelled dialog still leaves the entry's dates in the editors; only HadSelect tells the
    // opener to ignore them.
    QTest::newRow("cancelled") << "昨天" << false << QDate(2012, 3, 13) << QDate(2012, 3, 13);
}

void TstShiJianDuan::periods()
{
    QFETCH(QString, entry);
    QFETCH(bool, ok);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    TDialogRecorder rec;
    TFrmShiJianDuanXuanZe d;
    QCOMPARE(d.CbbRiQiDuan->count(), 15);
    QVERIFY(!d.HadSelect);
    // The hook plays the user while the dialog is modal: it checks the opening state, picks the
    // row's entry and closes with OK or Cancel, which ends ShowModal.
    TFrmBase::ModalHook = [&](TFrmBase&) {
        QCOMPARE(d.windowTitle(), QStringLiteral("时间段选择"));
        QCOMPARE(d.size(), QSize(331, 211));
        QCOMPARE(d.CbbRiQiDuan->currentText(), QStringLiteral("前1月"));
        if (!entry.isEmpty()) d.CbbRiQiDuan->setCurrentText(entry);
        (ok ? d.btnOk : d.btnCancel)->click();
    };
    d.ShowModal();
    QCOMPARE(d.HadSelect, ok);
    QCOMPARE(d.DtpQ->date(), from);
    QCOMPARE(d.DtpZ->date(), to);
    // No message box may appear on any path.
    QVERIFY(rec.Texts().isEmpty());
}

QTEST_MAIN(TstShiJianDuan)
#include "tst_shijianduan.moc"
