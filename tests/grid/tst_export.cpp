// 导出Excel: .xls and .xlsx files read back cell by cell by independent readers, large and
// limit-sized .xls files, and failures that must leave no file behind.
#include "SheetReader.h"

#include "report/SheetData.h"
#include "report/XlsWriter.h"
#include "report/XlsxWriter.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

// Each private slot runs as one Qt Test case; each slot ending in _data supplies the rows that the
// slot of the same name is run once for.
class TstExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void xlsReadsBack();
    void xlsxReadsBack();
    void xlsxCaptionsAndFormats();
    void largeXlsReadsBack();
    void xlsAtRowLimit();
    void failureLeavesNoFile_data();
    void failureLeavesNoFile();
    void digitsKept_data();
    void digitsKept();
    void officeShowsSameCells_data();
    void officeShowsSameCells();
};

namespace {

using namespace TestSheets;

// Turns a decimal literal into a QVariant holding a TFixed; the parse result is dereferenced
// directly, so every literal passed here must be one TFixed::Parse accepts.
QVariant Fx(const char* s)
{
    return QVariant::fromValue(*TFixed::Parse(QString::fromLatin1(s)));
}

const QStringList kCaptions{"编号", "商品名称", "数量", "金额", "开单日期", "审核时间", "已审核", "备注"};

// A small list with every kind of value, and what a reader must find in it.
TSheetData SmallList()
{
    TSheetData d;
    d.Captions = kCaptions;
    // One entry per caption; the xlsx format test shows -1 leaving a number in General format,
    // while 0 and 2 give the formats "0" and "0.00".
    d.Decimals = {-1, -1, 0, 2, -1, -1, -1, -1};
    // The rows mix empty QVariants, empty strings, null dates, bools, a date before 1900 and a
    // NaN, and the last row is shorter than the captions; SmallListCells gives what each must read
    // back as.
    d.Rows = {
        {"SP0001", "苹果（红富士）", 12, Fx("12345.6789"), QDate(2024, 1, 31),
         QDateTime(QDate(2024, 1, 31), QTime(8, 30, 15)), true, "含税"},
        {"SP0002", "梨", qint64(-3), Fx("-0.01"), QDate(1899, 12, 1), QVariant(), false, QString()},
        {QVariant(), QString(""), 2.5, Fx("0"), QDate(), QDateTime(), QVariant(), QString::fromUtf8("Größe")},
        {QString::fromUtf8("𠀀✓ 乙"), std::numeric_limits<double>::quiet_NaN()},
    };
    return d;
}

// Expected reader output for SmallList: dates carry a "d:" prefix and date-times a "t:" prefix,
// true and false become 是 and 否, and null values, empty text and NaN become "", as do the columns
// missing from the short last row.
TGrid SmallListCells()
{
    QStringList head;
    for (const QString& c : kCaptions) head << S(c);
    return {
        head,
        {S("SP0001"), S("苹果（红富士）"), N(12), N(12345.6789), "d:2024-01-31", "t:2024-01-31 08:30:15", S("是"), S("含税")},
        {S("SP0002"), S("梨"), N(-3), N(-0.01), S("1899-12-01"), "", S("否"), ""},
        {"", "", N(2.5), N(0), "", "", "", S(QString::fromUtf8("Größe"))},
        {S(QString::fromUtf8("𠀀✓ 乙")), "", "", "", "", "", "", ""},
    };
}

// Size of the "Workbook" stream as the compound file's directory gives it; -1 if not found.
qint64 WorkbookSize(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray b = f.readAll();
    // A file shorter than two sectors, or not a whole number of 512-byte sectors, is rejected
    // before any offset is read.
    if (b.size() < 1024 || b.size() % 512) return -1;
    // The directory begins one 512-byte sector past the header, at the sector number taken from
    // header offset 0x30; for example, a value of 3 puts it at byte 512 + 3 * 512 = 2048.
    const qsizetype dir = 512 + qsizetype(Le(b, 0x30, 4)) * 512;
    // Only the first directory sector is scanned, i.e. its four 128-byte entries, and never past
    // the end of the file.
    for (qsizetype e = dir; e + 128 <= qMin(b.size(), dir + 512); e += 128) {
        QString name;
        // The length at entry offset 0x40 counts bytes, including a terminator, so the loop takes
        // that length / 2 - 1 two-byte units for the name.
        for (quint32 i = 0; i + 1 < Le(b, e + 0x40, 2) / 2; ++i) name += QChar(char16_t(Le(b, e + 2 * i, 2)));
        if (name == u"Workbook") return Le(b, e + 0x78, 4);
    }
    return -1;
}

// Names in a folder, hidden ones too.
QStringList Entries(const QString& dir)
{
    // Hidden and system entries are listed too, so a temporary file that a writer leaves beside
    // the target makes the comparison fail.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray Digest(const QString& path)
{
    // Yields an empty array when the file cannot be opened, so a missing file differs from any
    // file that exists.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool Touch(const QString& path, const QByteArray& content)
{
    QFile f(path);
    // True only when the file opens and every byte of content is written.
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Splits one CSV line on commas outside quotes; inside quotes a doubled quote stands for one
// quote. For example, a,"b,""c""" gives a and b,"c". An empty line gives one empty field, and a
// quoted field cannot span lines because the caller splits on newlines first.
QStringList ParseCsvLine(const QString& line)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            if (ch == u'"' && i + 1 < line.size() && line[i + 1] == u'"') cur += u'"', ++i;
            else if (ch == u'"') quoted = false;
            else cur += ch;
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            out << cur;
            cur.clear();
        } else {
            cur += ch;
        }
    }
    out << cur;
    return out;
}

} // namespace

void TstExport::xlsReadsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("商品列表.xls");
    // The stale file is there to show that a successful write replaces the target.
    QVERIFY(Touch(path, "an older export"));   // replaced on success
    QString error;
    QVERIFY2(WriteXls(path, SmallList(), error), qPrintable(error));
    QVERIFY(error.isEmpty());
    // Exactly one entry must remain, so no temporary or backup file is left next to the export.
    QCOMPARE(Entries(dir.path()), QStringList{"商品列表.xls"});

    TGrid grid;
    QString why;
    QVERIFY2(ReadXls(path, grid, why), qPrintable(why));
    const QString diff = FirstDifference(grid, SmallListCells());
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
    // Excel looks for a stream under 4096 bytes in the mini stream, which the file has none of.
    QVERIFY(WorkbookSize(path) >= 4096);
}

void TstExport::xlsxReadsBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("商品列表.xlsx");
    // As in the xls case, the stale content must be replaced and nothing else left in the folder.
    QVERIFY(Touch(path, "an older export"));
    QString error;
    QVERIFY2(WriteXlsx(path, SmallList(), error), qPrintable(error));
    QCOMPARE(Entries(dir.path()), QStringList{"商品列表.xlsx"});

    TXlsxSheet sheet;
    QString why;
    QVERIFY2(ReadXlsx(path, sheet, why), qPrintable(why));
    const QString diff = FirstDifference(sheet.Cells, SmallListCells());
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TstExport::xlsxCaptionsAndFormats()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.xlsx");
    QString error;
    QVERIFY2(WriteXlsx(path, SmallList(), error), qPrintable(error));
    TXlsxSheet sheet;
    QString why;
    QVERIFY2(ReadXlsx(path, sheet, why), qPrintable(why));
    // Row 0 is the caption row; every caption is bold and no data cell is.
    QCOMPARE(sheet.Bold[0], QVector<bool>(kCaptions.size(), true));
    QCOMPARE(sheet.Bold[1], QVector<bool>(kCaptions.size(), false));
    // Formats follow Decimals, dates and date-times get fixed patterns, and text and bool columns
    // get none.
    QCOMPARE(sheet.Formats[1], (QStringList{"", "", "0", "0.00", "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "", ""}));
    // a number in a column without decimals stays General
    TSheetData d;
    // No Captions are set here, so the sheet holds only this data row; the TFixed 1.5 in a -1
    // column stays General while the integer 7 in a 3-decimal column gets "0.000".
    d.Rows = {{Fx("1.5"), 7}};
    d.Decimals = {-1, 3};
    QVERIFY2(WriteXlsx(path, d, error), qPrintable(error));
    // The sheet is reset so that nothing read from the first file can remain in it.
    sheet = {};
    QVERIFY2(ReadXlsx(path, sheet, why), qPrintable(why));
    QCOMPARE(sheet.Cells, (TGrid{{N(1.5), N(7)}}));
    QCOMPARE(sheet.Formats, (TGrid{{"", "0.000"}}));
}

// 5,000 rows of mostly distinct texts: the string table runs over many CONTINUE records, with
// strings cut across them in both character sizes, and the file needs several FAT sectors.
// (FreeXL reads no string that runs over two record ends; those are left to the office test.)
void TstExport::largeXlsReadsBack()
{
    constexpr int kRows = 5000;
    const QString longWide = QString(4000, QChar(0x6C49));   // 汉…, 8,000 bytes
    TSheetData d;
    d.Captions = kCaptions;
    d.Decimals = {-1, -1, 0, 4, -1, -1, -1, 2};
    TGrid want;
    QStringList head;
    for (const QString& c : kCaptions) head << S(c);
    want << head;
    for (int i = 0; i < kRows; ++i) {
        // Row 10 alone gets the 4000-character name; every other name differs by index, so few
        // strings in the table repeat.
        const QString name = i == 10 ? longWide : QStringLiteral("商品名称第%1号（规格%2）").arg(i).arg(i % 7);
        const QString note = QStringLiteral("Größe-%1").arg(i);
        const QString store = i % 2 ? QStringLiteral("仓库甲") : QStringLiteral("仓库乙");
        // The raw values grow with i and start negative at i = 0 (raw -5), giving positive,
        // negative and zero amounts across the rows.
        const TFixed money = TFixed::FromRaw(qint64(i) * 123457 - 5);
        const TFixed cost = TFixed::FromRaw(-qint64(i) * 99);
        const QDate day = QDate(2023, 1, 1).addDays(i % 400);
        d.Rows << QVector<QVariant>{QStringLiteral("SP%1").arg(i, 5, 10, QChar(u'0')), name, i * 3,
                                    QVariant::fromValue(money), day, note, store, QVariant::fromValue(cost)};
        want << QStringList{S(QStringLiteral("SP%1").arg(i, 5, 10, QChar(u'0'))), S(name), N(i * 3),
                            N(money.ToDouble()), "d:" + day.toString(u"yyyy-MM-dd"), S(note), S(store),
                            N(cost.ToDouble())};
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("large.xls");
    QString error;
    QVERIFY2(WriteXls(path, d, error), qPrintable(error));
    // One 512-byte FAT sector holds 128 sector numbers, so four FAT sectors cover 4 * 128 * 512 =
    // 262,144 bytes; a larger file needs a fifth.
    QVERIFY(QFileInfo(path).size() > 4 * 128 * 512);   // more than four FAT sectors' worth
    TGrid grid;
    QString why;
    QVERIFY2(ReadXls(path, grid, why), qPrintable(why));
    const QString diff = FirstDifference(grid, want);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// 65,535 rows under the captions fill the sheet; the file is past 109 FAT sectors, so the
// sector list continues in DIFAT sectors. One row more is refused.
void TstExport::xlsAtRowLimit()
{
    constexpr int kColumns = 8;
    TSheetData d;
    for (int c = 0; c < kColumns; ++c) d.Captions << QStringLiteral("列%1").arg(c);
    // 65,535 data rows plus the caption row make 65,536 rows, the most an xls sheet takes.
    d.Rows.resize(65535);
    for (int r = 0; r < d.Rows.size(); ++r) {
        d.Rows[r].resize(kColumns);
        // Each cell gets a distinct value, r * 8 + c; for example, data row 2, column 3 holds 19
        // and is read back at grid[3][3].
        for (int c = 0; c < kColumns; ++c) d.Rows[r][c] = r * kColumns + c;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath("full.xls");
    QString error;
    QVERIFY2(WriteXls(path, d, error), qPrintable(error));
    // Past 110 FAT sectors' worth (110 * 128 * 512 = 7,208,960 bytes), more than the 109 the
    // header can list.
    QVERIFY(QFileInfo(path).size() > 110 * 128 * 512);
    TGrid grid;
    QString why;
    QVERIFY2(ReadXls(path, grid, why), qPrintable(why));
    QCOMPARE(grid.size(), 65536);
    for (int r = 0; r < d.Rows.size(); ++r)
        for (int c = 0; c < kColumns; ++c)
            if (grid[r + 1][c] != N(r * kColumns + c))
                QFAIL(qPrintable(QStringLiteral("cell %1,%2: %3").arg(r + 1).arg(c).arg(grid[r + 1][c])));

    // The digest taken before the refused write proves the existing file was not touched.
    const QByteArray before = Digest(path);
    // Now 65,536 data rows, one over the limit once the captions are counted.
    d.Rows << QVector<QVariant>{1};
    QVERIFY(!WriteXls(path, d, error));
    QCOMPARE(error, QStringLiteral("数据行数超过Excel 97-2003 文件的上限（65536行）"));
    QCOMPARE(Digest(path), before);
    QCOMPARE(Entries(dir.path()), QStringList{"full.xls"});
}

void TstExport::failureLeavesNoFile_data()
{
    QTest::addColumn<bool>("xlsx");
    QTest::addColumn<QString>("target");   // relative to a fresh folder
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("message");   // exact message, or empty for any
    QTest::addColumn<QStringList>("left");   // what the folder holds afterwards, by name

    // Both stale files are created before every row and must survive unchanged, whatever the
    // target is.
    const QStringList existing{"old.xls", "old.xlsx"};
    for (const bool xlsx : {false, true}) {
        const QString ext = xlsx ? ".xlsx" : ".xls";
        const char* kind = xlsx ? "xlsx " : "xls ";
        QTest::addRow("%smissing folder", kind) << xlsx << "missing/list" + ext << 3 << QString() << existing;
        // An empty folder occupies the target name, and the writer must neither replace it nor put
        // anything inside it.
        QTest::addRow("%sfolder as target", kind) << xlsx << QString("dir") << 3 << QString() << QStringList{"dir", "old.xls", "old.xlsx"};
        // One column past each format's limit; the target is an existing file, which must keep its
        // old content.
        QTest::addRow("%stoo many columns", kind) << xlsx << "old" + ext << (xlsx ? 16385 : 257)
            << (xlsx ? "数据列数超过Excel 文件的上限（16384列）" : "数据列数超过Excel 97-2003 文件的上限（256列）") << existing;
    }
}

void TstExport::failureLeavesNoFile()
{
    QFETCH(bool, xlsx);
    QFETCH(QString, target);
    QFETCH(int, columns);
    QFETCH(QString, message);
    QFETCH(QStringList, left);

    QTemporaryDir dir;
    QVERIFY(Touch(dir.filePath("old.xls"), "old"));
    QVERIFY(Touch(dir.filePath("old.xlsx"), "old"));
    if (target == u"dir") QVERIFY(QDir(dir.path()).mkdir("dir"));

    // Only the captions grow to reach the column count; the rows keep their eight values. The
    // first two cases ask for 3 columns, which the eight captions already exceed.
    TSheetData d = SmallList();
    while (d.Captions.size() < columns) d.Captions << QStringLiteral("列");
    QString error;
    const QString path = dir.filePath(target);
    // The writer is chosen by the row's xlsx flag, so each failure is checked for both formats
    // with the same expectations.
    const bool ok = xlsx ? WriteXlsx(path, d, error) : WriteXls(path, d, error);
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    if (!message.isEmpty()) QCOMPARE(error, message);
    QCOMPARE(Entries(dir.path()), left);
    QCOMPARE(Digest(dir.filePath("old.xls")), QCryptographicHash::hash("old", QCryptographicHash::Sha256));
    QCOMPARE(Digest(dir.filePath("old.xlsx")), QCryptographicHash::hash("old", QCryptographicHash::Sha256));
    if (left.contains("dir")) QVERIFY(Entries(dir.filePath("dir")).isEmpty());
}

void TstExport::digitsKept_data()
{
    QTest::addColumn<bool>("xlsx");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("cell");
    for (const bool xlsx : {false, true}) {
        const char* kind = xlsx ? "xlsx " : "xls ";
        // Fifteen significant digits survive as a number; from sixteen on, the expected cell is
        // the exact text.
        QTest::addRow("%s15 digits", kind) << xlsx << Fx("99999999999.9999") << N(99999999999.9999);
        QTest::addRow("%s16 digits", kind) << xlsx << Fx("123456789012.3456") << S("123456789012.3456");
        QTest::addRow("%snegative 16 digits", kind) << xlsx << Fx("-100000000000.0001") << S("-100000000000.0001");
        QTest::addRow("%s64-bit limit", kind) << xlsx << Fx("-922337203685477.5807") << S("-922337203685477.5807");
        // Only significant digits count: 900000000000000 has one, so it stays a number, as does
        // 1e18 below.
        QTest::addRow("%strailing zeros do not count", kind) << xlsx << Fx("900000000000000") << N(9e14);
        QTest::addRow("%ssmallest amount", kind) << xlsx << Fx("0.0001") << N(0.0001);
        QTest::addRow("%s15-digit integer", kind) << xlsx << QVariant(qint64(999999999999999)) << N(999999999999999.0);
        QTest::addRow("%s16-digit integer", kind) << xlsx << QVariant(qint64(9007199254740993)) << S("9007199254740993");
        QTest::addRow("%slargest integer", kind) << xlsx << QVariant(std::numeric_limits<qint64>::min())
                                                 << S("-9223372036854775808");
        QTest::addRow("%slarge round integer", kind) << xlsx << QVariant(qint64(1000000000000000000)) << N(1e18);
    }
}

// An amount keeps every digit: a number while a spreadsheet holds it exactly, else its text.
void TstExport::digitsKept()
{
    QFETCH(bool, xlsx);
    QFETCH(QVariant, value);
    QFETCH(QString, cell);
    TSheetData d;
    d.Captions = {"金额"};
    // Four decimals, so TFixed amounts keep their fractional digits in the format.
    d.Decimals = {4};
    d.Rows = {{value}};
    QTemporaryDir dir;
    const QString path = dir.filePath(xlsx ? "a.xlsx" : "a.xls");
    QString error;
    QVERIFY2(xlsx ? WriteXlsx(path, d, error) : WriteXls(path, d, error), qPrintable(error));
    TGrid grid;
    QString why;
    if (xlsx) {
        TXlsxSheet sheet;
        QVERIFY2(ReadXlsx(path, sheet, why), qPrintable(why));
        grid = sheet.Cells;
    } else {
        QVERIFY2(ReadXls(path, grid, why), qPrintable(why));
    }
    // The expected grid is the caption row followed by the single value's cell.
    const QString diff = FirstDifference(grid, {{S("金额")}, {cell}});
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TstExport::officeShowsSameCells_data()
{
    QTest::addColumn<bool>("xlsx");
    QTest::newRow("xls") << false;
    QTest::newRow("xlsx") << true;
}

// An office suite opens the file and saves what it shows as CSV: numbers with the column's
// decimals, dates as written, a long text whole and one over the cell limit cut.
void TstExport::officeShowsSameCells()
{
    QFETCH(bool, xlsx);
    // Either executable name is accepted; the test is skipped when neither is on PATH.
    QString office = QStandardPaths::findExecutable("libreoffice");
    if (office.isEmpty()) office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty()) QSKIP("no office suite on PATH");

    QTemporaryDir dir;
    const QString path = dir.filePath(xlsx ? "list.xlsx" : "list.xls");
    QString error;
    TSheetData d = SmallList();
    const QString longWide(20000, QChar(0x6C49));   // over two record ends in the string table
    // The 20,000-character wide text is expected back whole, while the 40,000-character one must
    // be cut to 32,767 characters.
    d.Rows << QVector<QVariant>{longWide, QString(40000, u'x')};
    QVERIFY2(xlsx ? WriteXlsx(path, d, error) : WriteXls(path, d, error), qPrintable(error));

    QProcess p;
    p.setWorkingDirectory(dir.path());
    // The user profile is kept inside the temporary folder, so each run starts from a fresh
    // profile and leaves nothing behind.
    p.start(office, {"-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(), "--headless",
                     "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true", "--outdir",
                     dir.path(), path});
    // The conversion is allowed up to two minutes; the CSV is then read from the output folder,
    // named after the input.
    QVERIFY(p.waitForFinished(120000));
    QFile csv(dir.filePath("list.csv"));
    // On failure, the office suite's stderr is shown as the reason.
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
    TGrid shown;
    // Lines are split on LF with CR removed, so LF and CRLF output both parse; empty lines are
    // dropped.
    for (const QString& line : QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts))
        shown << ParseCsvLine(QString(line).remove(u'\r'));

    // The expected values are the displayed text: 2.5 in a 0-decimal column shows as 3, 12345.6789
    // shows as 12345.68 with 2 decimals, and a zero amount shows as 0.00.
    const TGrid want{
        kCaptions,
        {"SP0001", "苹果（红富士）", "12", "12345.68", "2024-01-31", "2024-01-31 08:30:15", "是", "含税"},
        {"SP0002", "梨", "-3", "-0.01", "1899-12-01", "", "否", ""},
        {"", "", "3", "0.00", "", "", "", QString::fromUtf8("Größe")},
        {QString::fromUtf8("𠀀✓ 乙"), "", "", "", "", "", "", ""},
        {longWide, QString(32767, u'x'), "", "", "", "", "", ""},
    };
    const QString diff = FirstDifference(shown, want);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Creates a non-GUI application and runs every test slot of TstExport.
QTEST_GUILESS_MAIN(TstExport)
#include "tst_export.moc"
