// Default templates of every kind, and the command-line renderer that support and scripts use.
#include "core/AppInfo.h"
#include "data/ClientDataSet.h"
#include "print/BaoBiaoHanShu.h"
#include "print/BaoBiaoMuBan.h"
#include "print/BaoBiaoShuJu.h"
#include "print/BaoBiaoYinQing.h"
#include "print/MoRenMuBan.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TstMoRenMuBan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyKind_data();
    void everyKind();
    void aliasesLeaveOutHiddenColumns();
    void commandLine();
    void commandLineRefusesDeepExpression();
};

void TstMoRenMuBan::initTestCase()
{
    XtszInfo.SetDefaults();
    XtszInfo.GonSiMin = "前进五金";
    QCOMPARE(MuBanKinds().size(), 12 + 24);
}

void TstMoRenMuBan::everyKind_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString& k : MuBanKinds())
        QTest::newRow(qPrintable(k)) << k;
}

void TstMoRenMuBan::everyKind()
{
    QFETCH(QString, kind);
    TReportTemplate t;
    QVERIFY(MakeDefaultTemplate(kind, t));
    // it loads back as it was written
    TReportTemplate loaded;
    QString error;
    QVERIFY2(loaded.Parse(t.Serialise(), &error), qPrintable(error));
    QCOMPARE(loaded.Serialise(), t.Serialise());
    QCOMPARE(t.Title, MuBanKindTitle(kind));

    TReportData data;
    FillSampleData(kind, data, 30);
    TReportFunctions f;
    TReportEngine e(loaded, data, f);
    QStringList told;
    e.Log = [&](const QString& line) { told << line; };
    const TPreparedReport r = e.Prepare();
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));
    QVERIFY(!r.Pages.isEmpty());
    const double right = t.Page.PaperWidth() - t.Page.Right + 0.01;
    QStringList texts;
    for (int p = 0; p < r.Pages.size(); ++p) {
        for (const TPageItem& it : r.Pages[p].Items) {
            QVERIFY2(it.Rect.left() >= t.Page.Left - 0.01 && it.Rect.right() <= right,
                     qPrintable(QStringLiteral("%1 页 %2: %3").arg(p + 1).arg(it.Text).arg(it.Rect.right())));
            QVERIFY(it.Rect.bottom() <= t.Page.PaperHeight() - t.Page.Bottom + 0.01);
            texts << it.Text;
        }
        QVERIFY(texts.contains(QStringLiteral("第%1页 共%2页").arg(p + 1).arg(r.Pages.size())));
    }
    QVERIFY(texts.contains("前进五金"));
    QVERIFY(texts.contains(MuBanKindTitle(kind)));
    const bool capitals = texts.filter("合计金额（大写）：").size() == 1;
    const QString lines = MuBanKindCbzdSet(kind);
    if (MuBanKindIsVoucher(kind)) {
        // a voucher with an amount prints it in capitals
        const bool hasAmount = !ColSetAliases(MuBanKindZbzdSet(kind)).filter("金额").isEmpty();
        QCOMPARE(capitals, hasAmount);
        if (capitals) QVERIFY(texts.filter(QRegularExpression("^合计金额（大写）：.+元.*整$")).size() == 1);
    } else {
        QVERIFY(!capitals);
    }
    if (!lines.isEmpty() || !MuBanKindIsVoucher(kind)) {
        // the lines or rows with their count in the footer
        QVERIFY2(texts.contains("合计　共30行"), qPrintable(texts.filter("合计").join('|')));
    }
}

void TstMoRenMuBan::aliasesLeaveOutHiddenColumns()
{
    const QStringList a = ColSetAliases("XiaoSouDanCbzdSet");
    QVERIFY(a.contains("SPMC=商品名称"));
    QVERIFY(a.contains("JE=金额"));
    QVERIFY(a.filter("SPID").isEmpty());   // always hidden
    QVERIFY(a.filter(QRegularExpression("^lsh=", QRegularExpression::CaseInsensitiveOption)).isEmpty());
}

void TstMoRenMuBan::commandLine()
{
    QTemporaryDir dir;
    const QString tool = QCoreApplication::applicationDirPath() + "/oravel_render";
    QVERIFY2(QFile::exists(tool), "oravel_render is built with the tests");
    auto run = [&](const QStringList& args, QString* out = nullptr, QString* err = nullptr) {
        QProcess p;
        p.start(tool, args);
        p.waitForFinished(60000);
        if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    const QString fr3 = dir.filePath("销售单.fr3");
    QCOMPARE(run({"--default", "XsdMb", fr3}), 0);

    // a voucher from packet files, with the captions of its column sets
    const QString zb = dir.filePath("zb.xml"), cb = dir.filePath("cb.xml");
    QFile z(zb), c(cb);
    QVERIFY(z.open(QIODevice::WriteOnly) && c.open(QIODevice::WriteOnly));
    z.write(TClientDataSet::MakeXml({{"DJBH", TFieldType::String, 20, {}}, {"DJJE", TFieldType::Fixed, 0, {}}},
                                    {{QString("XS-0042"), QVariant::fromValue(*TFixed::Parse(u"1234.05"))}}).toUtf8());
    QVector<QVector<QVariant>> rows;
    for (int i = 1; i <= 40; ++i)
        rows.append({qint64(i), QStringLiteral("螺丝%1").arg(i), QVariant::fromValue(TFixed::FromInt(i))});
    c.write(TClientDataSet::MakeXml({{"XH", TFieldType::Integer, 0, {}}, {"SPMC", TFieldType::String, 50, {}},
                                     {"JE", TFieldType::Fixed, 0, {}}}, rows).toUtf8());
    z.close();
    c.close();
    const QString pdf = dir.filePath("out.pdf");
    QString out, err;
    QCOMPARE(run({fr3, pdf, "--kind", "XsdMb", "--company", "前进五金", "主表=" + zb, "从表=" + cb}, &out, &err), 0);
    QCOMPARE(out.trimmed(), QString("2"));   // 40 lines take two pages
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString t = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY(t.contains("XS-0042"));
    QVERIFY(t.contains("螺丝40"));
    QVERIFY(t.contains("820.00"));   // the lines' sum
    QVERIFY(t.contains("壹仟贰佰叁拾肆元零伍分整"));
    QVERIFY(t.contains("第2页 共2页"));

    // a file that is no template
    QCOMPARE(run({zb, dir.filePath("x.html")}, nullptr, &err), 2);
    QVERIFY(err.contains("载入模板文件失败！请重试。错误号：200909051434"));
    QVERIFY(!QFile::exists(dir.filePath("x.html")));
}

// A template whose expression is nested 1800 brackets deep: refused with the load-failure text
// and the reason, no crash.
void TstMoRenMuBan::commandLineRefusesDeepExpression()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("deep.fr3"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<OravelReport Version=\"1\"><Page/><Band Type=\"ReportTitle\" Height=\"10\"><Text>[" +
            QByteArray(1800, '(') + "1" + QByteArray(1800, ')') + "]</Text></Band></OravelReport>");
    f.close();
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/oravel_render", {f.fileName(), dir.filePath("deep.pdf")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(kMsgLoadTemplateFailed), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("表达式嵌套超过 200 层")), qPrintable(err));
    QVERIFY(!QFile::exists(dir.filePath("deep.pdf")));
}

QTEST_MAIN(TstMoRenMuBan)
#include "tst_morenmuban.moc"
