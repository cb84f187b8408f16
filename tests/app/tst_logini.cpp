// The error log and the settings files.
#include "TempApp.h"
#include "DialogRecorder.h"

#include "core/AppError.h"
#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/IniFile.h"
#include "core/Log.h"

#include <QtTest>

class TstLogIni : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes the clock so log entries get a known timestamp.
    void init() { TClock::Set(QDateTime(QDate(2011, 4, 14), QTime(9, 44, 5))); }
    void cleanup() { TClock::Reset(); }
    void logCut_data();
    void logCut();
    void logEntryFormat();
    void errorBoxShowsNumberAndLogs();
    void unwritableSettingsAreLogged();
    void iniMissingFileGivesDefaults();
    void iniCaseAndOrder();
    void iniValuesAsWritten();
    void iniBooleans_data();
    void iniBooleans();
    void iniStrArr();
};

void TstLogIni::logCut_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("after");
    // The log keeps at most 100 earlier lines and adds a two-line entry. With none the result is 0
    // + 2 = 2; with 150 it is 100 + 2 = 102.
    QTest::newRow("none") << 0 << 2;
    QTest::newRow("exactly 100 kept") << 100 << 102;
    QTest::newRow("101 cut to 100") << 101 << 102;
    QTest::newRow("150 cut to 100") << 150 << 102;
}

void TstLogIni::logCut()
{
    QFETCH(int, existing);
    QFETCH(int, after);
    TTempApp app;
    QStringList old;
    for (int i = 0; i < existing; ++i) old << QStringLiteral("old %1").arg(i);
    // No file is written for the empty case, so the log is created by the entry itself.
    if (existing) WriteLines(AppInfo.LogFile, old);
    XieCuoWuRiZhi(QStringLiteral("新的错误"), AppInfo.LogFile, 201104140944);
    const QStringList lines = ReadLines(AppInfo.LogFile);
    QCOMPARE(lines.size(), after);
    QCOMPARE(lines[1], QStringLiteral("    错误内容：新的错误"));
    // the oldest lines (at the end) are the ones lost
    QCOMPARE(lines.mid(2), old.mid(0, 100));
}

void TstLogIni::logEntryFormat()
{
    TTempApp app;
    XieCuoWuRiZhi(QStringLiteral("first"), AppInfo.LogFile, 201011111719);
    // The clock is moved so the two entries have different headers.
    TClock::Set(QDateTime(QDate(2012, 12, 1), QTime(23, 5, 9)));
    XieCuoWuRiZhi(QStringLiteral("second sql: select 1"), AppInfo.LogFile, 201101201346);
    QFile f(AppInfo.LogFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Newest entry first. Each entry is a header with time and error number, then an indented
    // content line, both ending in CR LF and encoded as UTF-8.
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("2012-12-01 23:05:09 错误号：201101201346\r\n"
                            "    错误内容：second sql: select 1\r\n"
                            "2011-04-14 09:44:05 错误号：201011111719\r\n"
                            "    错误内容：first\r\n"));
}

void TstLogIni::errorBoxShowsNumberAndLogs()
{
    TTempApp app;
    TDialogRecorder rec;
    // The box shows the message with its error number; the log gets the detail, not the message.
    CuoWuKuang(QStringLiteral("验证管理密码时出错！"), QStringLiteral("detail"), AppInfo.LogFile, 201011111719);
    QCOMPARE(rec.Shown.size(), 1);
    QCOMPARE(rec.Shown[0].Routine, QStringLiteral("CuoWuKuang"));
    QCOMPARE(rec.Shown[0].Caption, QStringLiteral("软件出错："));
    QCOMPARE(rec.Shown[0].Text, QStringLiteral("验证管理密码时出错！错误号为：201011111719"));
    QCOMPARE(ReadLines(AppInfo.LogFile).value(1), QStringLiteral("    错误内容：detail"));

    TiShiKuang(QStringLiteral("提示"));
    rec.YesNoAnswers = {false};
    // A No answer makes the question return false.
    QVERIFY(!QueRenKuang(QStringLiteral("确认？")));
    QCOMPARE(rec.Shown[1].Caption, QStringLiteral("友情提示："));
    QCOMPARE(rec.Shown[2].Caption, QStringLiteral("友情提示："));

    // the input box keeps the value on Cancel and takes the text on OK
    QString v = QStringLiteral("keep");
    // Answers are used in order; std::nullopt is Cancel.
    rec.TextAnswers = {std::nullopt, QStringLiteral("typed")};
    QVERIFY(!ShuRuKuang(QStringLiteral("请输入："), v, u'*'));
    QCOMPARE(v, QStringLiteral("keep"));
    QVERIFY(ShuRuKuang(QStringLiteral("请输入："), v, u'*'));
    QCOMPARE(v, QStringLiteral("typed"));
    // The input box has its own caption, different from the message boxes'.
    QCOMPARE(rec.Shown.last().Caption, QStringLiteral("友情提示"));

    // a log that cannot be written (a folder in its place) never replaces the message
    QVERIFY(QFile::remove(AppInfo.LogFile) && QDir().mkpath(AppInfo.LogFile));
    rec.Clear();
    CuoWuKuang(QStringLiteral("取得用户列表失败！"), QStringLiteral("detail"), AppInfo.LogFile, 201101231816);
    // Exactly one message, the same as before, with no second box about the failed log.
    QCOMPARE(rec.Texts(), QStringList{QStringLiteral("取得用户列表失败！错误号为：201101231816")});
    // The writer reports the failure by returning false.
    QVERIFY(!XieCuoWuRiZhi(QStringLiteral("x"), AppInfo.LogFile, 1));
}

void TstLogIni::unwritableSettingsAreLogged()
{
    TTempApp app;
    const QString ini = AppInfo.SetPath + QStringLiteral("Set.Ini");
    QVERIFY(QDir().mkpath(ini));   // a folder where the file should be
    // The write reports the failure by returning false.
    QVERIFY(!XieIniStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), QStringLiteral("甲"), ini));
    // Reading the unreadable path returns the given default.
    QCOMPARE(DuIniStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), ini, QStringLiteral("无")), QStringLiteral("无"));
    const QStringList log = ReadLines(AppInfo.LogFile);
    // The failure is logged under ErrNo::kIniWrite, and the detail line names the path.
    QVERIFY2(log.value(0).endsWith(QStringLiteral("错误号：") + QString::number(ErrNo::kIniWrite)), qPrintable(log.value(0)));
    QVERIFY(log.value(1).contains(ini));
}

void TstLogIni::iniMissingFileGivesDefaults()
{
    TTempApp app;
    QVERIFY(!QFile::exists(AppInfo.IniFile));
    // Every getter returns its default when the file is missing.
    QCOMPARE(DuIniStr(QStringLiteral("LastZangTao"), QStringLiteral("LastZangTao"), AppInfo.IniFile, QStringLiteral("def")),
             QStringLiteral("def"));
    QCOMPARE(DuIniInt(QStringLiteral("fRecordInAPage"), QStringLiteral("X"), AppInfo.IniFile, 50), 50);
    QCOMPARE(DuIniBool(QStringLiteral("QiYonShiShiTiShi"), QStringLiteral("sys"), AppInfo.IniFile, true), true);
    QCOMPARE(DuIniStrArr(QStringLiteral("a"), QStringLiteral("s"), AppInfo.IniFile, {QStringLiteral("x")}),
             QStringList{QStringLiteral("x")});
    QVERIFY(!QFile::exists(AppInfo.IniFile));   // reading creates nothing
}

void TstLogIni::iniCaseAndOrder()
{
    TTempApp app;
    const QString f = AppInfo.SetPath + QStringLiteral("a.ini");
    XieIniStr(QStringLiteral("LastUser"), QStringLiteral("FrmDenLu"), QStringLiteral("张三"), f);
    XieIniInt(QStringLiteral("FormWidth"), QStringLiteral("XsdXxSname"), 800, f);
    // Section and key differ only in case, so the value is replaced while the first spelling is
    // kept.
    XieIniStr(QStringLiteral("lastuser"), QStringLiteral("FRMDENLU"), QStringLiteral("李四"), f);   // same key
    XieIniBool(QStringLiteral("IsShowModal"), QStringLiteral("XsdXxSname"), false, f);
    // Lookups ignore case in both section and key.
    QCOMPARE(DuIniStr(QStringLiteral("LASTUSER"), QStringLiteral("frmdenlu"), f, QString()), QStringLiteral("李四"));
    QCOMPARE(DuIniInt(QStringLiteral("formwidth"), QStringLiteral("xsdxxsname"), f, 0), 800);
    QCOMPARE(DuIniBool(QStringLiteral("IsShowModal"), QStringLiteral("XsdXxSname"), f, true), false);
    // layout: sections and keys in first-written order and spelling, CR LF, booleans as 1/0
    QCOMPARE(ReadLines(f), (QStringList{QStringLiteral("[FrmDenLu]"), QStringLiteral("LastUser=李四"), QString(),
                                        QStringLiteral("[XsdXxSname]"), QStringLiteral("FormWidth=800"),
                                        QStringLiteral("IsShowModal=0"), QString()}));
}

void TstLogIni::iniValuesAsWritten()
{
    TTempApp app;
    const QString f = AppInfo.SetPath + QStringLiteral("b.ini");
    WriteLines(f, {QStringLiteral("[Cols]"), QStringLiteral("Fields=spbh,spmc,dw"), QStringLiteral("Quote='x'"),
                   QStringLiteral("  Spaced  =  中文 值  "), QStringLiteral("Eq=a=b"), QStringLiteral("Int=abc"),
                   QStringLiteral("Hex=0x10"), QStringLiteral("Dup=first"), QStringLiteral("DUP=second"),
                   QStringLiteral("[cols]"), QStringLiteral("dup=third")});
    // Section lookup ignores case: "cols" finds [Cols].
    QCOMPARE(DuIniStr(QStringLiteral("Fields"), QStringLiteral("cols"), f, QString()), QStringLiteral("spbh,spmc,dw"));
    // Quotes are kept as part of the value.
    QCOMPARE(DuIniStr(QStringLiteral("Quote"), QStringLiteral("Cols"), f, QString()), QStringLiteral("'x'"));
    // Spaces around the key and the value are trimmed; the inner space is kept.
    QCOMPARE(DuIniStr(QStringLiteral("spaced"), QStringLiteral("Cols"), f, QString()), QStringLiteral("中文 值"));
    // Only the first '=' splits key from value.
    QCOMPARE(DuIniStr(QStringLiteral("Eq"), QStringLiteral("Cols"), f, QString()), QStringLiteral("a=b"));
    // A value that is not a number gives the default, 7.
    QCOMPARE(DuIniInt(QStringLiteral("Int"), QStringLiteral("Cols"), f, 7), 7);
    // A 0x prefix is read as hex: 0x10 is 16.
    QCOMPARE(DuIniInt(QStringLiteral("Hex"), QStringLiteral("Cols"), f, 7), 16);
    // a key written twice, in the section or in a repeated one: the first wins
    QCOMPARE(DuIniStr(QStringLiteral("dup"), QStringLiteral("Cols"), f, QString()), QStringLiteral("first"));
    // a write keeps the other keys untouched
    XieIniStr(QStringLiteral("Fields"), QStringLiteral("Cols"), QStringLiteral("a,,b"), f);
    QCOMPARE(DuIniStr(QStringLiteral("Fields"), QStringLiteral("Cols"), f, QString()), QStringLiteral("a,,b"));
    QCOMPARE(DuIniStr(QStringLiteral("Eq"), QStringLiteral("Cols"), f, QString()), QStringLiteral("a=b"));
    // The duplicate keys are untouched by the write, so the first is still found.
    QCOMPARE(DuIniStr(QStringLiteral("Dup"), QStringLiteral("Cols"), f, QString()), QStringLiteral("first"));
}

void TstLogIni::iniBooleans_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("read");
    // 1 and 0 are read as numbers, true and False as words in any case; any other number, such as
    // 2, is true.
    QTest::newRow("1") << "1" << false << true;
    QTest::newRow("0") << "0" << true << false;
    QTest::newRow("true") << "true" << false << true;
    QTest::newRow("False") << "False" << true << false;
    QTest::newRow("other number") << "2" << false << true;
    // Text that is neither gives the default, and so does an empty value.
    QTest::newRow("garbage keeps default") << "yes?" << true << true;
    QTest::newRow("empty keeps default") << "" << false << false;
}

void TstLogIni::iniBooleans()
{
    QFETCH(QString, stored);
    QFETCH(bool, def);
    QFETCH(bool, read);
    TTempApp app;
    const QString f = AppInfo.SetPath + QStringLiteral("c.ini");
    WriteLines(f, {QStringLiteral("[s]"), QStringLiteral("k=") + stored});
    QCOMPARE(DuIniBool(QStringLiteral("k"), QStringLiteral("s"), f, def), read);
}

void TstLogIni::iniStrArr()
{
    TTempApp app;
    const QString f = AppInfo.SetPath + QStringLiteral("d.ini");
    const QStringList def{QStringLiteral("a"), QStringLiteral("b")};
    WriteLines(f, {QStringLiteral("[s]"), QStringLiteral("same= a,b "), QStringLiteral("other=x,y,"),
                   QStringLiteral("empty=")});
    // " a,b " is trimmed to "a,b" and splits into the default list's items.
    QCOMPARE(DuIniStrArr(QStringLiteral("same"), QStringLiteral("s"), f, def), def);
    // A trailing comma adds no empty last item.
    QCOMPARE(DuIniStrArr(QStringLiteral("other"), QStringLiteral("s"), f, def),
             (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    // An empty value gives an empty list, not the default.
    QCOMPARE(DuIniStrArr(QStringLiteral("empty"), QStringLiteral("s"), f, def), QStringList());
}

QTEST_GUILESS_MAIN(TstLogIni)
#include "tst_logini.moc"
