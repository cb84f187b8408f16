// The notification dispatcher: one notification per tick, to every open window, in order.
#include "TempApp.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandList.h"
#include "ui/BaseForm.h"
#include "ui/FormRegistry.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"

#include <QTimer>
#include <QtTest>

namespace {

// Test window that records each notification it is handed into a shared log as (its name,
// MessageID). The test is given no registration call, yet it expects every listener to be reached
// once it exists. The log order is what shows the dispatch order.
class TFrmListener : public TFrmBase {
public:
    explicit TFrmListener(QList<QPair<QString, int>>* log, const QString& name, bool throws = false)
        : fLog(log), fName(name), fThrows(throws)
    {
    }
    void ExecuteCmd(const TCommandInfo& cmd) override
    {
        fLog->append({fName, cmd.MessageID});
        // The entry is appended before the throw, so a failing window still shows in the log as
        // reached.
        if (fThrows) throw std::runtime_error("窗口处理通知时出错");
    }

private:
    // Not owned. It points at the test's local list, which is declared before the listeners and so
    // outlives them.
    QList<QPair<QString, int>>* fLog;
    QString fName;
    bool fThrows;
};

} // namespace

class TstDispatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test, so windows left from an earlier test receive nothing.
    void init() { FormRegistry::Clear(); }
    void onePerTickInOrder();
    void failingWindowDoesNotStopOthers();
    void rightsAndSettingsNotifications();
};

// Three commands are queued before any tick. Each tick hands out only the head of the queue, to
// every listener in the order they were made. The 1134 tick lowers the queue from 3 to 2. The 1135
// tick lowers it to 1. The -1 tick empties it.
void TstDispatcher::onePerTickInOrder()
{
    // Each test builds its own application and data module, so the queue and timer start fresh in
    // every test.
    TTempApp app;
    TDm1 dm;
    QList<QPair<QString, int>> log;
    TFrmListener a(&log, "a"), b(&log, "b");
    dm.CmdList().AddCommand(1134, "xsdzbst", "1", QVariant());
    dm.CmdList().AddCommand(1135, "xsdzbst", "1", QVariant());
    dm.CmdList().AddCommand(-1, QVariant(), QVariant(), QVariant());
    QVERIFY(dm.tmr1->isActive());
    QCOMPARE(dm.tmr1->remainingTime() > 300, true);   // the first tick comes after a second
    // The first tick is delayed, so this waits up to three seconds rather than the default.
    QTRY_COMPARE_WITH_TIMEOUT(log.size(), 2, 3000);
    QCOMPARE(log, (QList<QPair<QString, int>>{{"a", 1134}, {"b", 1134}}));
    // Two notifications are logged but only one command is gone: each tick removes just the one it
    // hands out.
    QCOMPARE(dm.CmdList().CmdCount(), 2);
    QTRY_COMPARE(log.size(), 4);
    QCOMPARE(log.mid(2), (QList<QPair<QString, int>>{{"a", 1135}, {"b", 1135}}));
    // After the delayed first tick the timer runs at a 300 ms interval.
    QCOMPARE(dm.tmr1->interval(), 300);
    QTRY_COMPARE(dm.CmdList().CmdCount(), 0);   // -1 is handed out too; windows ignore it
}

// The timer is stopped so that each tick is run by calling tmr1Timer directly, which gives a fixed
// order. The exception thrown by "bad" must not reach the test, and "c" must still get the
// notification. The error goes to AppInfo.LogFile as two lines. The timer must be running again
// after the tick.
void TstDispatcher::failingWindowDoesNotStopOthers()
{
    TTempApp app;
    TDm1 dm;
    dm.tmr1->stop();
    QList<QPair<QString, int>> log;
    TFrmListener a(&log, "a"), bad(&log, "bad", true), c(&log, "c");
    dm.CmdList().AddCommand(1136, "spzl", "p1", QVariant());
    dm.tmr1Timer();
    QCOMPARE(log, (QList<QPair<QString, int>>{{"a", 1136}, {"bad", 1136}, {"c", 1136}}));
    QCOMPARE(dm.CmdList().CmdCount(), 0);
    QCOMPARE(ReadLines(AppInfo.LogFile).value(0).right(12), QStringLiteral("201103041323"));
    QCOMPARE(ReadLines(AppInfo.LogFile).value(1), QStringLiteral("    错误内容：窗口处理通知时出错"));
    QVERIFY(dm.tmr1->isActive());
    // an empty queue just re-arms the timer
    dm.tmr1Timer();
    QVERIFY(dm.tmr1->isActive());
}

// Command 1140 changes CurUser.QuanXian only when its second value equals CurUser.Name. The first
// call names another user and leaves "111". The second names "张三" and replaces it with "0101", a
// value of a different length. Command 1138 carries a dataset's XmlData as the only item of its
// fourth value. After the tick, XtszInfo holds the posted row. The dataset has three integer
// fields and eight string fields of size 50, but only four of them are set.
void TstDispatcher::rightsAndSettingsNotifications()
{
    TTempApp app;
    TDm1 dm;
    dm.tmr1->stop();
    CurUser = TUser();
    CurUser.Name = QStringLiteral("张三");
    CurUser.QuanXian = QStringLiteral("111");
    dm.CmdList().AddCommand(1140, QStringLiteral("李四"), QStringLiteral("000"), QVariant());
    dm.tmr1Timer();
    QCOMPARE(CurUser.QuanXian, QStringLiteral("111"));
    dm.CmdList().AddCommand(1140, QStringLiteral("张三"), QStringLiteral("0101"), QVariant());
    dm.tmr1Timer();
    QCOMPARE(CurUser.QuanXian, QStringLiteral("0101"));

    TClientDataSet xtsz;
    for (const char* f : {"djxsw", "slxsw", "jexsw"}) xtsz.AddField(QString::fromLatin1(f), TFieldType::Integer);
    for (const char* f : {"gsm", "gsdz", "lxr", "dh", "cz", "yb", "wz", "yj"}) xtsz.AddField(QString::fromLatin1(f), TFieldType::String, 50);
    xtsz.CreateDataSet();
    xtsz.Append();
    xtsz.FieldByName("djxsw").SetValue(4);
    xtsz.FieldByName("slxsw").SetValue(0);
    xtsz.FieldByName("jexsw").SetValue(3);
    xtsz.FieldByName("gsm").SetValue(QStringLiteral("新公司"));
    xtsz.Post();
    dm.CmdList().AddCommand(1138, QVariant(), QVariant(), QVariantList{xtsz.XmlData()});
    dm.tmr1Timer();
    QCOMPARE(XtszInfo.DanJiaXiaoSu, 4);
    QCOMPARE(XtszInfo.SuLiangXiaoSu, 0);
    QCOMPARE(XtszInfo.JinEXiaoSu, 3);
    QCOMPARE(XtszInfo.GonSiMin, QStringLiteral("新公司"));
}

QTEST_MAIN(TstDispatcher)
#include "tst_dispatcher.moc"
