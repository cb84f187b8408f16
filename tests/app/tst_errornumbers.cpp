// The log's error numbers: each defined once, none shared by two names, none written bare in the
// source, so a log line points to one place.
#include "TempApp.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Checks the log's error numbers against the source tree found two folders above this file.
// eachNumberOnce reads every `constexpr qint64 NAME = DIGITS;` in the header and fails on a
// repeated name or number, or on a number that is not a valid twelve-digit time stamp.
// noBareNumberInTheSource scans every .cpp and .h under src and tools, except the header itself,
// for any twelve-digit number beginning with 19 or 20. It lists each hit as relative path, line
// and number.
const QString kHeader = QStringLiteral("core/ErrorNumbers.h");

QString SourceRoot()
{
    return BesideSource(__FILE__, QStringLiteral("../.."));
}

QString Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}   // namespace

class TstErrorNumbers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachNumberOnce();
    void noBareNumberInTheSource();
};

void TstErrorNumbers::eachNumberOnce()
{
    const QString header = Read(SourceRoot() + QStringLiteral("/src/") + kHeader);
    QVERIFY2(!header.isEmpty(), qPrintable(SourceRoot()));
    // Only this exact form is seen, so a number defined with other spacing or another type escapes
    // both the duplicate and the date checks.
    static const QRegularExpression defined(QStringLiteral("constexpr qint64 (\\w+) = (\\d+);"));
    QHash<QString, QString> byNumber;
    QSet<QString> names;
    for (auto it = defined.globalMatch(header); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1), number = m.captured(2);
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
        QVERIFY2(!byNumber.contains(number),
                 qPrintable(number + u' ' + byNumber.value(number) + u' ' + name));
        byNumber.insert(number, name);
        // year, month, day, hour and minute run together
        const QDateTime when = QDateTime::fromString(number, QStringLiteral("yyyyMMddHHmm"));
        // Both tests are needed: a shorter string fails on size, and twelve digits such as
        // 201213011200 fail because month 13 makes the parsed time invalid.
        QVERIFY2(number.size() == 12 && when.isValid(), qPrintable(name + u' ' + number));
    }
    QVERIFY(byNumber.size() > 100);
}

void TstErrorNumbers::noBareNumberInTheSource()
{
    // The lookarounds keep the match from sitting inside a longer digit run: 201205031430 matches,
    // but 2012050314301 does not.
    static const QRegularExpression bare(QStringLiteral("(?<!\\d)(?:19|20)\\d{10}(?!\\d)"));
    QStringList found;
    for (const char* folder : {"/src", "/tools"}) {
        QDirIterator it(SourceRoot() + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(kHeader)) continue;
            const QString text = Read(path);
            for (auto m = bare.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch hit = m.next();
                // The line is the count of newlines before the match plus one, so a match on the
                // first line reports 1.
                const int line = int(text.left(hit.capturedStart()).count(u'\n')) + 1;
                // The root and its following slash are cut off, so the report reads like
                // src/x.cpp:12 201205031430.
                found << path.mid(SourceRoot().size() + 1) + u':' + QString::number(line) + u' ' +
                             hit.captured();
            }
        }
    }
    QVERIFY2(found.isEmpty(),
             qPrintable(QStringLiteral("name these in ") + kHeader + u'\n' + found.join(u'\n')));
}

QTEST_MAIN(TstErrorNumbers)
#include "tst_errornumbers.moc"
