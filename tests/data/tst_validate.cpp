// Firebird's own check of a database file: a sound account set passes while it is open; one whose
// file was overwritten in the middle is reported.
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "data/FbServices.h"

#include <QFile>
#include <QtTest>

class TstValidate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void soundFileWhileOpen();
    void overwrittenMiddle();
};

// Validates the open account set's own data.mdb. Every progress line Firebird reports goes to the
// callback, so the test can show that the tables were walked and not just that no findings came
// back.
void TstValidate::soundFileWhileOpen()
{
    TTestAccountSet zt;
    QVERIFY(zt.IsValid());
    QStringList findings;
    QString error;
    QStringList lines;
    QVERIFY2(FbServices::Validate(ZtInfo.Path + QStringLiteral("data.mdb"), findings, error,
                                  [&](const QString& l) { lines << l; }),
             qPrintable(error));
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(u'\n')));
    QVERIFY(lines.contains(QStringLiteral("Relation 131 (SPZL) is ok")));   // it did look at the tables
}

void TstValidate::overwrittenMiddle()
{
    TTestAccountSet zt;
    QVERIFY(zt.IsValid());
    // The damaged copy goes in the same folder as data.mdb and gets its own name, so the open file
    // the account set uses is never written to.
    const QString copy = QFileInfo((ZtInfo.Path + QStringLiteral("data.mdb"))).absolutePath() + QStringLiteral("/damaged.mdb");
    QVERIFY(QFile::copy((ZtInfo.Path + QStringLiteral("data.mdb")), copy));
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    QVERIFY(f.seek(size / 2));
    // The overwrite length is a quarter of the file, capped at 256 KiB. A 4 MiB file gets 256 KiB
    // written from its 2 MiB mark. A 400 KiB file gets 100 KiB written from its 200 KiB mark.
    QByteArray junk(qMin<qint64>(size / 4, 256 * 1024), '\xA5');
    QVERIFY(f.write(junk) == junk.size());
    f.close();
    QStringList findings;
    QString error;
    // Validate must still return true on a broken file. Damage shows up only in findings, with a
    // page error first and an "ERRORS found" line somewhere.
    QVERIFY2(FbServices::Validate(copy, findings, error), qPrintable(error));
    QVERIFY(!findings.isEmpty());
    QVERIFY2(findings.first().startsWith(QStringLiteral("Error: Page")), qPrintable(findings.join(u'\n')));
    QVERIFY(std::any_of(findings.begin(), findings.end(),
                        [](const QString& l) { return l.endsWith(QLatin1String("ERRORS found")); }));
}

QTEST_MAIN(TstValidate)
#include "tst_validate.moc"
