// Spreadsheet import: reading .xls and .xlsx (our own files and one laid out as spreadsheet
// programs write it), the mapping checks, typed cells, rows that fail alone, the add right, one
// notification per import, a file that is no workbook.
//
// ORAVEL_SCREENSHOTS=<folder> also saves a picture of the dialog with a mapping.
#include "DialogRecorder.h"
#include "Screenshot.h"
#include "TestAccountSet.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/Clock.h"
#include "basicdata/ExcelImport.h"
#include "basicdata/SangPinZiLiao.h"
#include "basicdata/SheetReader.h"
#include "basicdata/YuanGonZiLiao.h"
#include "data/SuJuMuKuai.h"
#include "report/DefaultColSets.h"
#include "grid/ListGrid.h"
#include "grid/MyStringGrid2.h"
#include "grid/PagedList.h"
#include "report/SheetData.h"
#include "report/XlsWriter.h"
#include "report/XlsxWriter.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <zip.h>

namespace {

// What one import kind needs: the table the rows go to, the procedure that fills its column list,
// and the right number that RunImport stores in ZlTjQx and addRight checks for employees.
struct TKindDef {
    const char* Table;
    TLbzdSetProcedure Cols;
    int Right;
};

TKindDef Kind(const QString& kind)
{
    // Only "employee" selects the employee table; every other string, "product" included, falls
    // through to the product table.
    if (kind == QLatin1String("employee")) return {"ygzl", YuanGonLbzdSet, 96};
    return {"spzl", SangPinLbzdSet, 84};
}

// Captions of the importable columns, in list order.
QStringList ImportCaptions(const TLbzdSetProcedure& set)
{
    // The procedure fills the whole column list; only columns with CanInport are kept, by their
    // CxXsm caption and in list order, so a caption's index here is its cell position in the rows
    // the tests build.
    TCols_vo cols;
    set(cols);
    QStringList out;
    for (const TColInfo_vo& c : cols.ColInfos)
        if (c.CanInport) out << c.CxXsm;
    return out;
}

bool WriteSheet(const QString& path, const TSheetData& data)
{
    QString error;
    // The writer is chosen by extension: ".xlsx" goes to WriteXlsx and any other name, ".xls"
    // included, to WriteXls.
    const bool ok = path.endsWith(QLatin1String(".xlsx")) ? WriteXlsx(path, data, error) : WriteXls(path, data, error);
    // The writer's error text goes to the test log, so a failed QVERIFY on WriteSheet shows why.
    if (!ok) qWarning("%s", qPrintable(error));
    return ok;
}

// A zip of the given parts, as spreadsheet programs pack their workbooks.
bool WriteZip(const QString& path, const QVector<QPair<const char*, QByteArray>>& parts)
{
    // APPEND_STATUS_CREATE starts a new archive at the path.
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z) return false;
    bool ok = true;
    for (const auto& [name, data] : parts) {
        zip_fileinfo info{};
        // ok short-circuits each step: after the first failing call no later part is opened or
        // written, though the loop still runs to its end; the last argument asks for zip64
        // entries.
        ok = ok && zipOpenNewFileInZip64(z, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 1) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(z, data.constData(), unsigned(data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(z) == ZIP_OK;
    }
    // zipClose runs even after a failed part so the handle is released; the result is true only if
    // closing and every part succeeded.
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

// A workbook laid out the way a spreadsheet program saves it: shared strings with formatted runs
// and phonetic guides, inline and formula strings, built-in and custom date formats, cells
// without references, an empty styled row, a repeated caption; a second sheet whose header
// cells A1:B1 are merged; an absolute part name.
bool WriteProgramWorkbook(const QString& path)
{
    // Namespace attributes appended to the root element of the workbook and of both worksheet
    // parts.
    const QByteArray ns = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
                          R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
    // Prefix of the relationship types; each Relationship appends its kind to it.
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Sheet1 is reached through an absolute target and sheet2 through one relative to xl/; header
    // cell H1 reuses shared string 0, row 3 holds only styled empty cells, row 4 is absent, and
    // row 5's cells carry no r attribute, so their columns come from their order alone.
    return WriteZip(path, {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type=")" + rel + R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><workbook)" + ns + R"(><workbookPr/><bookViews><workbookView/></bookViews>)"
         R"(<sheets><sheet name="商品" sheetId="1" r:id="rId1"/><sheet name="合并表头" sheetId="2" r:id="rId2"/></sheets>)"
         R"(<definedNames><definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">商品!$A$1:$H$5</definedName></definedNames>)"
         R"(</workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type=")" + rel + R"(worksheet" Target="/xl/worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type=")" + rel + R"(worksheet" Target="worksheets/sheet2.xml"/>)"
         R"(<Relationship Id="rId3" Type=")" + rel + R"(styles" Target="styles.xml"/>)"
         R"(<Relationship Id="rId4" Type=")" + rel + R"(sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
        {"xl/styles.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         R"(<numFmts count="2"><numFmt numFmtId="176" formatCode="yyyy/m/d;@"/>)"
         R"(<numFmt numFmtId="177" formatCode="&quot;¥&quot;#,##0.00;[Red]\-&quot;¥&quot;#,##0.00"/></numFmts>)"
         R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
         R"(<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/><xf numFmtId="176"/>)"
         R"(<xf numFmtId="177"/><xf numFmtId="49"/></cellXfs></styleSheet>)"},
        {"xl/sharedStrings.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="12" uniqueCount="11">)"
         R"(<si><t>商品名称</t></si><si><t>型号规格</t></si><si><t>单位</t></si>)"
         R"(<si><r><rPr><b/><sz val="11"/></rPr><t>进</t></r><r><t>价</t></r></si>)"
         R"(<si><t>售价</t></si><si><t>备注</t></si><si><t>助记码</t></si>)"
         R"(<si><t>冰箱</t><rPh sb="0" eb="2"><t>bingxiang</t></rPh><phoneticPr fontId="1"/></si>)"
         R"(<si><t>台</t></si><si><t>O'Brien</t></si><si><t xml:space="preserve">  双门  </t></si></sst>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><worksheet)" + ns + R"(><dimension ref="A1:H5"/><sheetData>)"
         R"(<row r="1" spans="1:8"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c>)"
         R"(<c r="D1" t="s"><v>3</v></c><c r="E1" t="s"><v>4</v></c><c r="F1" t="s"><v>5</v></c><c r="G1" t="s"><v>6</v></c>)"
         R"(<c r="H1" t="s"><v>0</v></c></row>)"
         R"(<row r="2"><c r="A2" t="s"><v>7</v></c><c r="B2" t="inlineStr"><is><t>BCD-218</t></is></c><c r="C2" t="s"><v>8</v></c>)"
         R"(<c r="D2" s="3"><v>1899.5</v></c><c r="E2"><v>2199</v></c><c r="F2" s="1"><v>41033</v></c>)"
         R"(<c r="G2"><v>13800138000</v></c><c r="H2" t="s"><v>9</v></c></row>)"
         R"(<row r="3"><c r="A3" s="3"/><c r="D3" s="3"/></row>)"
         R"(<row r="5"><c t="str"><f>A2&amp;"2"</f><v>冰箱2</v></c><c t="s"><v>10</v></c><c/><c/>)"
         R"(<c r="E5"><v>12.345</v></c><c r="F5" s="2"><v>41034.5</v></c><c r="G5" t="b"><v>1</v></c></row>)"
         R"(</sheetData><autoFilter ref="A1:H5"/><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)"},
        {"xl/worksheets/sheet2.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><worksheet)" + ns + R"(><sheetData>)"
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>名称</t></is></c><c r="B1" s="0"/><c r="C1" t="inlineStr"><is><t>规格</t></is></c></row>)"
         R"(<row r="2"><c r="A2" t="inlineStr"><is><t>甲</t></is></c><c r="B2" t="inlineStr"><is><t>乙</t></is></c>)"
         R"(<c r="C2" t="inlineStr"><is><t>丙</t></is></c></row></sheetData>)"
         R"(<mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells></worksheet>)"},
    });
}

// One cell as the tests compare it: "n:12.5", "s:text", "d:2012-05-04", "t:… hh:mm:ss", "" when empty.
QString Show(const TSheetValue& v)
{
    // Numbers print with 15 significant digits, so 13800138000 reads back whole instead of in
    // exponent form; any other kind, such as an empty cell, gives "".
    switch (v.Kind) {
    case TSheetValue::TKind::Number: return QStringLiteral("n:") + QString::number(v.Number, 'g', 15);
    case TSheetValue::TKind::Text: return QStringLiteral("s:") + v.Text;
    case TSheetValue::TKind::Date: return QStringLiteral("d:") + v.When.toString(QStringLiteral("yyyy-MM-dd"));
    case TSheetValue::TKind::DateTime: return QStringLiteral("t:") + v.When.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: return QString();
    }
}

QStringList ShowRow(const QVector<TSheetValue>& row)
{
    QStringList out;
    // One entry per cell, so empty cells keep their position in the list.
    for (const TSheetValue& v : row) out << Show(v);
    return out;
}

// The import dialog for one kind, shown through the modal seam; `play` acts as the operator.
void RunImport(const QString& kind, const std::function<void(TFrmExcelImport&)>& play)
{
    // The form is set up as a list form would set it: the kind's columns fill Lbzd, both table
    // names are the kind's table, and ZlTjQx gets the kind's right.
    const TKindDef k = Kind(kind);
    TFrmExcelImport f;
    k.Cols(f.Lbzd);
    f.TbName = QLatin1String(k.Table);
    f.StName = QLatin1String(k.Table);
    f.ZlTjQx = k.Right;
    // The handle is checked in oneNotification as the CtrlFormHandle of the queued notification.
    f.CmdFormHwnd = 4711;
    // The hook receives the form once it is shown modally and hands it to play; the cast assumes
    // the shown form is this import dialog.
    TFrmBase::ModalHook = [play](TFrmBase& form) { play(dynamic_cast<TFrmExcelImport&>(form)); };
    f.fIsShowModal = true;
    f.ShowModal();
    // Cleared at once so a later dialog in another test does not reach this test's play; cleanup
    // clears it again in case a failure left it set.
    TFrmBase::ModalHook = nullptr;
}

// Opens `path` through the file dialog and starts the import with the proposed mapping.
void OpenAndImport(TFrmExcelImport& f, TDialogRecorder& rec, const QString& path)
{
    // The answer is queued before the click, so the file dialog opened by btnSelectFile returns
    // this path.
    rec.FileAnswers << path;
    f.btnSelectFile->click();
    // Import runs with whatever mapping the dialog proposed after opening, with no edit in
    // between.
    f.btnImport->click();
}

// What the operator was told (the file dialogs left out).
QStringList Messages(const TDialogRecorder& rec)
{
    QStringList out;
    for (const TRecordedDialog& d : rec.Shown)
        if (d.Routine != QLatin1String("OpenFile")) out << d.Text;
    return out;
}

QString Summary(int rows, int failed)
{
    // The final box after an import, e.g. Summary(5, 2) for five sheet rows of which two failed.
    return QStringLiteral("Excel文件共有：%1 条数据，其中导入失败：%2 条。").arg(rows).arg(failed);
}

} // namespace

// The test slots come in data/test pairs where a _data slot exists; init and cleanup run around
// each of them.
class TstExcelImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void reader_data();
    void reader();
    void programWorkbook();
    void mappingChecks();
    void roundTrip_data();
    void roundTrip();
    void failingRowAlone();
    void duplicateBarcodes();
    void keysNeverRepeat();
    void jianMaFromName_data();
    void jianMaFromName();
    void cells_data();
    void cells();
    void notAWorkbook_data();
    void notAWorkbook();
    void addRight();
    void oneNotification();
    void screenshot();

private:
    // Account set giving the tests Exec, Scalar and Rows on the database; made once for the whole
    // run.
    std::unique_ptr<TTestAccountSet> fZt;
    // Holds every workbook the tests write; its files go away with it at the end of the run.
    QTemporaryDir fDir;
    // Copy of the current user's rights taken once, put back after every test because addRight
    // edits them.
    QString fRights;
};

void TstExcelImport::initTestCase()
{
    fZt = std::make_unique<TTestAccountSet>();
    QVERIFY(fZt->IsValid());
    QVERIFY(fDir.isValid());
    // Taken before any test changes CurUser.QuanXian.
    fRights = CurUser.QuanXian;
    // Prices are kept at two decimals for the whole run; this is what turns 12.345 into 12.3500 in
    // programWorkbook and in the price cases.
    XtszInfo.DanJiaXiaoSu = 2;
}

void TstExcelImport::init()
{
    // Each test starts with no products, since most of them count every row of spzl.
    QVERIFY(fZt->Exec(QStringLiteral("delete from spzl")));
    // Only employee rows with kdl = 0 are deleted; rows with other kdl values stay between tests.
    QVERIFY(fZt->Exec(QStringLiteral("delete from ygzl where kdl = 0")));
}

void TstExcelImport::cleanup()
{
    // Reset even when a check inside a hook failed and returned before RunImport cleared it.
    TFrmBase::ModalHook = nullptr;
    CurUser.QuanXian = fRights;
    // Pending notifications are delivered so none queued by this test is counted by
    // oneNotification.
    DeliverNotifications();
}

void TstExcelImport::reader_data()
{
    QTest::addColumn<QString>("file");
    // The same content is written and read back in both formats.
    QTest::newRow("xls") << "reader.xls";
    QTest::newRow("xlsx") << "reader.xlsx";
}

// Our own files read back with their types; blank rows left out, blank and repeated names.
void TstExcelImport::reader()
{
    QFETCH(QString, file);
    TSheetData data;
    // The second caption is blank and the fourth repeats the first, to see how the reader names
    // them.
    data.Captions = {"名称", "", "价格", "名称", "日期"};
    // Only the price column has a decimal count; -1 leaves the other columns without one.
    data.Decimals = {-1, -1, 2, -1, -1};
    const QVariant none;
    // The middle row is all empty or blank, so the reader drops it and two rows come back.
    data.Rows = {
        {QStringLiteral("冰箱"), none, QVariant::fromValue(TFixed::Parse(u"12.5").value()), QStringLiteral("O'Brien"),
         QDate(2012, 5, 4)},
        {none, QString(), none, none, none},
        {QStringLiteral(" 空格 "), 13800138000.0, none, none, QDateTime(QDate(2012, 5, 4), QTime(8, 5, 9))},
    };
    const QString path = fDir.filePath(file);
    QVERIFY(WriteSheet(path, data));
    QString why;
    std::unique_ptr<TSheetBook> book = TSheetBook::Open(path, why);
    QVERIFY2(book, qPrintable(why));
    QCOMPARE(book->SheetNames(), QStringList{"Sheet1"});
    TSheetTable t;
    QVERIFY2(book->ReadSheet(0, t, why), qPrintable(why));
    // The blank caption is named after its 1-based column position, F2.
    QCOMPARE(t.Header, (QStringList{"名称", "F2", "价格", "名称", "日期"}));
    // A repeated caption resolves to its first column.
    QCOMPARE(t.ColumnOf("名称"), 0);
    // UniqueNames drops the second 名称, so the list offers each caption once.
    QCOMPARE(t.UniqueNames(), (QStringList{"名称", "F2", "价格", "日期"}));
    QCOMPARE(t.Rows.size(), 2);
    // The fixed-point price comes back as a plain number and a date without a time as a date.
    QCOMPARE(ShowRow(t.Rows[0]), (QStringList{"s:冰箱", "", "n:12.5", "s:O'Brien", "d:2012-05-04"}));
    // Spaces around text are kept by the reader; trimming happens only on import, as the "text
    // trimmed" cell case shows.
    QCOMPARE(ShowRow(t.Rows[1]), (QStringList{"s: 空格 ", "n:13800138000", "", "", "t:2012-05-04 08:05:09"}));
}

// A workbook as spreadsheet programs write it: read, and imported into products.
void TstExcelImport::programWorkbook()
{
    const QString path = fDir.filePath("program.xlsx");
    QVERIFY(WriteProgramWorkbook(path));
    QString why;
    std::unique_ptr<TSheetBook> book = TSheetBook::Open(path, why);
    QVERIFY2(book, qPrintable(why));
    // Sheet names come from workbook.xml in their order there.
    QCOMPARE(book->SheetNames(), (QStringList{"商品", "合并表头"}));
    TSheetTable t;
    QVERIFY2(book->ReadSheet(0, t, why), qPrintable(why));
    // The repeated caption is kept in the header as written.
    QCOMPARE(t.Header, (QStringList{"商品名称", "型号规格", "单位", "进价", "售价", "备注", "助记码", "商品名称"}));
    // Row 3 holds only empty styled cells and row 4 is absent, so only rows 2 and 5 come back.
    QCOMPARE(t.Rows.size(), 2);
    // The two formatted runs join into 进价, the phonetic guide is left out of 冰箱, the currency
    // format leaves D2 a number, and F2 under built-in format 14 reads as a date.
    QCOMPARE(ShowRow(t.Rows[0]), (QStringList{"s:冰箱", "s:BCD-218", "s:台", "n:1899.5", "n:2199", "d:2012-05-04",
                                              "n:13800138000", "s:O'Brien"}));
    // Row 5's cells without references fill from column A in order: the formula cell gives its
    // cached text, preserved spaces stay, the boolean reads as n:1, and F5 under the custom
    // date-only format reads as a date although its value has a fraction.
    QCOMPARE(ShowRow(t.Rows[1]),
             (QStringList{"s:冰箱2", "s:  双门  ", "", "", "n:12.345", "d:2012-05-05", "n:1", ""}));
    QVERIFY2(book->ReadSheet(1, t, why), qPrintable(why));
    // The merge leaves B1 without text, so it is named F2 like any blank caption.
    QCOMPARE(t.Header, (QStringList{"名称", "F2", "规格"}));
    QCOMPARE(ShowRow(t.Rows[0]), (QStringList{"s:甲", "s:乙", "s:丙"}));

    TDialogRecorder rec;
    RunImport("product", [&](TFrmExcelImport& f) {
        rec.FileAnswers << path;
        f.btnSelectFile->click();
        // Both sheets are offered in the sheet box after opening.
        QCOMPARE(f.cbbSheet->count(), 2);
        // Column 1 of the grid holds the list's captions by row, column 2 the sheet column mapped
        // to each; row 8 is 期初成本价.
        QCOMPARE(f.StrGrd1->Cells(1, 8), QStringLiteral("期初成本价"));
        f.StrGrd1->SetCells(2, 8, QStringLiteral("售价"));   // the sheet has no column of its own
        f.btnImport->click();
    });
    // Both rows import with no failure.
    QCOMPARE(Messages(rec), QStringList{Summary(2, 0)});
    const QList<QVariantList> rows = fZt->Rows(
        "select spmc, xhgg, dw, cast(jj as varchar(30)), cast(sj as varchar(30)), bz, jm, cast(qccbj as varchar(30)) "
        "from spzl order by spmc");
    QCOMPARE(rows.size(), 2);
    // The date in column F lands in 备注 as yyyy-MM-dd text, the number from G lands in 助记码, the
    // second 商品名称 column is not used, and 期初成本价 copies 售价 through the mapping made above.
    QCOMPARE(rows[0], (QVariantList{"冰箱", "BCD-218", "台", "1899.5000", "2199.0000", "2012-05-04", "13800138000",
                                    "2199.0000"}));
    // The spaces around 双门 are trimmed, the empty 进价 stores 0, 12.345 is rounded to 12.35, and the
    // boolean stores "1" as 助记码.
    QCOMPARE(rows[1], (QVariantList{"冰箱2", "双门", "", "0.0000", "12.3500", "2012-05-05", "1", "12.3500"}));
}

// No workbook; a mapping to a name the sheet lacks: nothing is imported.
void TstExcelImport::mappingChecks()
{
    TSheetData data;
    data.Captions = ImportCaptions(SangPinLbzdSet);
    // Only the first cell is filled; the other columns are empty.
    data.Rows = {{QStringLiteral("冰箱")}};
    const QString path = fDir.filePath("mapping.xlsx");
    QVERIFY(WriteSheet(path, data));
    TDialogRecorder rec;
    RunImport("product", [&](TFrmExcelImport& f) {
        // One header row plus one row per importable column.
        QCOMPARE(f.StrGrd1->RowCount(), 12);   // eleven importable columns
        QCOMPARE(f.StrGrd1->Cells(1, 3), QStringLiteral("单位"));
        // Import before any file is open only shows the prompt.
        f.btnImport->click();
        QCOMPARE(Messages(rec), QStringList{"请打开一个Excel文件！"});
        rec.Clear();
        rec.FileAnswers << path;
        f.btnSelectFile->click();
        // Opening a file shows the file dialog and no message.
        QCOMPARE(rec.Shown.size(), 1);
        QCOMPARE(rec.Shown[0].Routine, QStringLiteral("OpenFile"));
        // The sheet's caption matches the list's, so row 7 is mapped to it by name.
        QCOMPARE(f.StrGrd1->Cells(2, 7), QStringLiteral("助记码"));
        // Row 3 now names a column the sheet does not have.
        f.StrGrd1->SetCells(2, 3, QStringLiteral("数量"));
        rec.Clear();
        f.btnImport->click();
        // The message counts the rows of the mapping, so row 3 is the third field; the import
        // stops before any row is written.
        QCOMPARE(Messages(rec), QStringList{"第3个映射字段在Excel文件中不存在！"});
    });
    QCOMPARE(fZt->Scalar("select count(*) from spzl").toInt(), 0);

    // a sheet made before 期初成本价, 条码 and the stock limits existed: their rows stay empty, the
    // product takes its 进价 and has no barcode and no limits
    TSheetData older;
    // Each of the four captions must be in the list exactly once for the shortened sheet to match
    // what the comment describes.
    older.Captions = ImportCaptions(SangPinLbzdSet);
    for (const char* c : {"期初成本价", "条码", "库存下限", "库存上限"})
        QVERIFY(older.Captions.removeAll(QString::fromUtf8(c)) == 1);
    // Cells fill 商品名称, an empty 型号规格, 单位 and 进价, the first four remaining captions.
    older.Rows = {{QStringLiteral("冰箱"), QString(), QStringLiteral("台"), QStringLiteral("2.5")}};
    const QString olderPath = fDir.filePath("older.xlsx");
    QVERIFY(WriteSheet(olderPath, older));
    rec.Clear();
    RunImport("product", [&](TFrmExcelImport& f) {
        OpenAndImport(f, rec, olderPath);
        // Rows 8 and 9 find no caption of their own and stay unmapped.
        QCOMPARE(f.StrGrd1->Cells(2, 8), QString());
        QCOMPARE(f.StrGrd1->Cells(2, 9), QString());
    });
    QCOMPARE(Messages(rec), QStringList{Summary(1, 0)});
    // 期初成本价 takes 2.5 from 进价, while 条码 and both limits stay null.
    QCOMPARE(fZt->Rows("select spmc, cast(jj as varchar(20)), cast(qccbj as varchar(20)), tm, kcxx, kcsx from spzl"),
             (QList<QVariantList>{{"冰箱", "2.5000", "2.5000", QVariant(), QVariant(), QVariant()}}));
}

void TstExcelImport::roundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xls") << "page.xls";
    QTest::newRow("xlsx") << "page.xlsx";
}

// The product page exported, then imported: as many new rows, new ids, prices at two decimals.
void TstExcelImport::roundTrip()
{
    QFETCH(QString, file);
    // Twelve products with ids P0 to P11, each 售价 i.25 and the same 进价, 库存 and limits.
    const int n = 12;
    for (int i = 0; i < n; ++i)
        QVERIFY(fZt->Exec(QStringLiteral("insert into spzl (id, spmc, xhgg, dw, jj, sj, bz, jm, kcs, kcxx, kcsx) "
                                         "values ('P%1', '商品%1', 'G%1', '个', 12.5, %1.25, 'O''Brien', 'sp%1', 7, 1, 9)")
                              .arg(i)));
    QMdiArea area;
    area.show();
    auto* w = new TFrmSangPinZiLiaoGuanLi;
    w->ChuShiZhi();
    w->ShowAsMdiChild(&area);
    // The list loads its page asynchronously; QTRY_VERIFY waits until it has.
    QTRY_VERIFY(w->List->Loaded());
    const QString path = fDir.filePath(file);
    // The page's grid is written as the export writes it, with the page's captions as header.
    QVERIFY(WriteSheet(path, w->List->DbGrd1->SheetData()));
    // The import button must be usable with the loaded list.
    QVERIFY(w->btnDr->isEnabled());
    TDialogRecorder rec;
    // The hook stands in for the operator in the dialog the list's button opens.
    TFrmBase::ModalHook = [&](TFrmBase& form) {
        auto& f = dynamic_cast<TFrmExcelImport&>(form);
        QCOMPARE(f.TbName, QStringLiteral("spzl"));
        OpenAndImport(f, rec, path);
    };
    w->btnDr->click();
    QCOMPARE(Messages(rec), QStringList{Summary(n, 0)});
    // Every exported row is imported once more.
    QCOMPARE(fZt->Scalar("select count(*) from spzl").toInt(), 2 * n);
    // Distinct ids equal the row count, so no new row reuses an existing key.
    QCOMPARE(fZt->Scalar("select count(distinct id) from spzl").toInt(), 2 * n);
    // Each new row is paired with the original that has the same compared fields; new rows have no
    // lbbh.
    const QList<QVariantList> pairs = fZt->Rows(
        "select count(*) from spzl a join spzl b on a.spmc = b.spmc and a.xhgg = b.xhgg and a.dw = b.dw and "
        "a.jj = b.jj and a.sj = b.sj and a.bz = b.bz and a.jm = b.jm and a.id starting 'P' and b.id not starting 'P' "
        "and b.lbbh is null");
    // One pair per original, since every name in the page is distinct.
    QCOMPARE(pairs[0][0].toInt(), n);
    // 12.5 comes back unchanged at two decimals on every new row.
    QCOMPARE(fZt->Scalar("select count(*) from spzl where id not starting 'P' and jj = 12.50").toInt(), n);
    // the page's columns that are not imported (库存, 成本价, 库存金额) shift no value onto another field:
    // the sheet speaks our captions, so it is mapped by them
    QCOMPARE(fZt->Rows("select distinct coalesce(tm, '-'), cast(kcxx as varchar(20)), cast(kcsx as varchar(20)), "
                       "cast(qccbj as varchar(20)), cast(kcs as varchar(20)) from spzl where id not starting 'P'"),
             (QList<QVariantList>{{"-", "1.0000", "9.0000", "12.5000", "0.0000"}}));
    area.closeAllSubWindows();
}

// The second of three employees has a name too long for the table: it alone fails.
void TstExcelImport::failingRowAlone()
{
    TSheetData data;
    data.Captions = ImportCaptions(YuanGonLbzdSet);
    // The middle name, 60 characters long, is too long for the column.
    data.Rows = {{QStringLiteral("张三")}, {QString(60, QChar(u'长'))}, {QStringLiteral("李四")}};
    const QString path = fDir.filePath("employees.xls");
    QVERIFY(WriteSheet(path, data));
    TDialogRecorder rec;
    RunImport("employee", [&](TFrmExcelImport& f) {
        OpenAndImport(f, rec, path);
        // After the import the panel is enabled again, the progress bar hidden and Importing
        // false.
        QVERIFY(f.pnlMain->isEnabled());
        QVERIFY(f.pbImport->isHidden());
        QVERIFY(!f.Importing());
    });
    // Three rows read, one failed.
    QCOMPARE(Messages(rec), QStringList{Summary(3, 1)});
    // The rows before and after the failing one are both stored.
    QCOMPARE(fZt->Rows("select ygxm from ygzl where kdl = 0 order by ygxm"),
             (QList<QVariantList>{{"张三"}, {"李四"}}));
}

// A barcode another product has, or an earlier row of the sheet, fails its row; rows without one
// are many.
void TstExcelImport::duplicateBarcodes()
{
    // An existing product already holds the first barcode the sheet uses.
    QVERIFY(fZt->Exec("insert into spzl(id, spmc, tm) values ('P1', '旧品', '96385074')"));
    TSheetData data;
    data.Captions = ImportCaptions(SangPinLbzdSet);
    const int tm = int(data.Captions.indexOf(QStringLiteral("条码")));
    // Above zero because column 0 holds the name.
    QVERIFY(tm > 0);
    // Row 0 collides with P1, row 2 repeats row 1, and rows 3 and 4 have no barcode.
    const QStringList codes{"96385074", "12345670", "12345670", "", ""};
    for (int i = 0; i < codes.size(); ++i) {
        QVector<QVariant> row(data.Captions.size());
        row[0] = QStringLiteral("新品%1").arg(i);
        row[tm] = codes[i];
        data.Rows.push_back(row);
    }
    const QString path = fDir.filePath("barcodes.xlsx");
    QVERIFY(WriteSheet(path, data));
    TDialogRecorder rec;
    RunImport("product", [&](TFrmExcelImport& f) { OpenAndImport(f, rec, path); });
    // Five rows read, rows 0 and 2 failed.
    QCOMPARE(Messages(rec), QStringList{Summary(5, 2)});
    // Both rows without a barcode are stored with a null barcode; an empty barcode never counts as
    // a repeat.
    QCOMPARE(fZt->Rows("select spmc, tm from spzl where id <> 'P1' order by spmc"),
             (QList<QVariantList>{{"新品1", "12345670"}, {"新品3", QVariant()}, {"新品4", QVariant()}}));
}

// Keys are the date and the time of day counted on per row: an import right after another
// (here: in the same millisecond) goes on after the other's keys.
void TstExcelImport::keysNeverRepeat()
{
    TSheetData data;
    data.Captions = ImportCaptions(SangPinLbzdSet);
    data.Rows = {{QStringLiteral("甲")}, {QStringLiteral("乙")}, {QStringLiteral("丙")}};
    const QString path = fDir.filePath("keys.xlsx");
    QVERIFY(WriteSheet(path, data));
    // The fixed clock makes both imports see the same instant.
    TClock::Set(QDateTime(QDate(2012, 5, 4), QTime(9, 30, 0, 5)));
    TDialogRecorder rec;
    // Two imports in a row of the same three products.
    for (int i = 0; i < 2; ++i) RunImport("product", [&](TFrmExcelImport& f) { OpenAndImport(f, rec, path); });
    TClock::Reset();
    QCOMPARE(Messages(rec), (QStringList{Summary(3, 0), Summary(3, 0)}));
    // Six keys, each one above the one before; the second import starts right after the first
    // import's last key instead of starting over from the clock.
    QCOMPARE(fZt->Rows("select id from spzl order by id"),
             (QList<QVariantList>{{"2012050493000006"}, {"2012050493000007"}, {"2012050493000008"},
                                  {"2012050493000009"}, {"2012050493000010"}, {"2012050493000011"}}));
}

void TstExcelImport::jianMaFromName_data()
{
    QTest::addColumn<bool>("jmMapped");
    QTest::addColumn<QList<QVariantList>>("rows");
    // Expected rows sorted by name: ★ gets an empty code, the typed kl is kept and 双汇火腿肠 gets
    // shhtc.
    QTest::newRow("助记码 mapped: empty cells filled, typed kept")
        << true << QList<QVariantList>{{"★", ""}, {"可口可乐330ml", "kl"}, {"双汇火腿肠", "shhtc"}};
    // Unmapped, the typed kl gives way to the initials kkkl330ml, with letters and digits kept as
    // they stand.
    QTest::newRow("助记码 not mapped: every row filled")
        << false << QList<QVariantList>{{"★", ""}, {"可口可乐330ml", "kkkl330ml"}, {"双汇火腿肠", "shhtc"}};
}

// Rows imported without a 助记码 get the name's pinyin initials, as the record dialog does (rows
// read back in the names' pinyin order).
void TstExcelImport::jianMaFromName()
{
    QFETCH(bool, jmMapped);
    QFETCH(QList<QVariantList>, rows);
    TSheetData data;
    data.Captions = ImportCaptions(SangPinLbzdSet);
    // Index 6 is the seventh cell of each row below, and row 7 of the grid.
    QCOMPARE(data.Captions.indexOf(QStringLiteral("助记码")), 6);
    data.Rows = {{QStringLiteral("双汇火腿肠"), "", "", "", "", "", ""},
                 {QStringLiteral("可口可乐330ml"), "", "", "", "", "", QStringLiteral("kl")},
                 {QStringLiteral("★"), "", "", "", "", "", "  "}};
    const QString path = fDir.filePath("jm.xlsx");
    QVERIFY(WriteSheet(path, data));
    TDialogRecorder rec;
    RunImport("product", [&](TFrmExcelImport& f) {
        rec.FileAnswers << path;
        f.btnSelectFile->click();
        QCOMPARE(f.StrGrd1->Cells(1, 7), QStringLiteral("助记码"));
        // With jmMapped false this grid cell is cleared before import, and the sheet's 助记码 column
        // is not used.
        if (!jmMapped) f.StrGrd1->SetCells(1, 7, QString());
        f.btnImport->click();
    });
    QCOMPARE(Messages(rec), QStringList{Summary(3, 0)});
    QCOMPARE(fZt->Rows("select spmc, coalesce(jm, '') from spzl order by spmc"), rows);
}

void TstExcelImport::cells_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QVariant>("cell");
    // Each expected value is compared after a cast to text.
    QTest::addColumn<QString>("stored");   // cast to text; "<fail>" when the row fails, "<null>"
    // Set only for 期初成本价 cases, so an empty cost price has a 进价 to take.
    QTest::addColumn<QVariant>("jj");        // the 进价 cell of the row (products)
    // Set only for upper limit cases, so the upper limit is compared with a lower limit of 5.
    QTest::addColumn<QVariant>("kcxx");      // the 库存下限 cell of the row (products)
    const QVariant empty;
    const struct {
        const char* name;
        const char* kind;
        const char* caption;
        QVariant cell;
        const char* stored;
        QVariant jj;
        QVariant kcxx;
    } cases[] = {
        {"phone number", "employee", "手机号码", 13800138000.0, "13800138000"},
        {"quote", "employee", "员工姓名", QStringLiteral("O'Brien"), "O'Brien"},
        {"text trimmed", "employee", "备注", QStringLiteral("  张三  "), "张三"},
        {"number as text", "employee", "备注", 12.5, "12.5"},
        {"date cell", "employee", "出生日期", QDate(2012, 5, 4), "2012-05-04"},
        {"date text", "employee", "出生日期", QStringLiteral("2012-5-4"), "2012-05-04"},
        {"day number", "employee", "出生日期", 41033.0, "2012-05-04"},
        {"empty date", "employee", "出生日期", empty, "<null>"},
        {"malformed date", "employee", "出生日期", QStringLiteral("2012-13-45"), "<fail>"},
        {"date word", "employee", "入企日期", QStringLiteral("明天"), "<fail>"},
        {"price", "product", "进价", 12.5, "12.5000"},
        {"price rounded", "product", "售价", 12.345, "12.3500"},
        {"price text", "product", "进价", QStringLiteral(" 7.5 "), "7.5000"},
        {"empty price", "product", "进价", empty, "0.0000"},
        {"price word", "product", "进价", QStringLiteral("abc"), "<fail>"},
        {"price grouping", "product", "售价", QStringLiteral("1,000"), "<fail>"},
        {"price date", "product", "售价", QDate(2012, 5, 4), "<fail>"},
        {"opening cost price", "product", "期初成本价", 8.125, "8.1300", 12.5},
        {"empty opening cost price takes 进价", "product", "期初成本价", empty, "12.5000", 12.5},
        {"zero opening cost price", "product", "期初成本价", 0.0, "0.0000", 12.5},
        {"negative opening cost price", "product", "期初成本价", -1.0, "<fail>", 12.5},
        {"opening cost price word", "product", "期初成本价", QStringLiteral("abc"), "<fail>", 12.5},
        {"barcode", "product", "条码", QStringLiteral(" 6901234567892 "), "6901234567892"},
        {"barcode in a number cell", "product", "条码", 6901234567892.0, "6901234567892"},
        {"barcode's check digit", "product", "条码", QStringLiteral("6901234567891"), "<fail>"},
        {"Code 128 barcode as typed", "product", "条码", QStringLiteral("AB-12/x"), "AB-12/x"},
        {"no barcode", "product", "条码", empty, "<null>"},
        {"lower limit", "product", "库存下限", 5.0, "5.0000"},
        {"lower limit rounded", "product", "库存下限", 5.126, "5.1300"},
        {"empty lower limit is none", "product", "库存下限", empty, "<null>"},
        {"negative lower limit", "product", "库存下限", -1.0, "<fail>"},
        {"lower limit word", "product", "库存下限", QStringLiteral("abc"), "<fail>"},
        {"empty upper limit is none", "product", "库存上限", empty, "<null>", empty, 5.0},
        {"negative upper limit", "product", "库存上限", -0.01, "<fail>"},
        {"upper limit above lower", "product", "库存上限", 10.0, "10.0000", empty, 5.0},
        {"upper limit at lower", "product", "库存上限", 5.0, "5.0000", empty, 5.0},
        {"upper limit below lower", "product", "库存上限", 4.99, "<fail>", empty, 5.0},
    };
    // Every case runs once per format, and the tag ends in its extension, which cells() takes as
    // the file's extension.
    for (const auto& c : cases)
        for (const char* ext : {"xls", "xlsx"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(ext))))
                << QString::fromUtf8(c.kind) << QString::fromUtf8(c.caption) << c.cell
                << QString::fromUtf8(c.stored) << c.jj << c.kcxx;
}

// Every cell converted to its column's type; a cell that is no such value fails its row.
void TstExcelImport::cells()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QVariant, cell);
    QFETCH(QString, stored);
    QFETCH(QVariant, jj);
    QFETCH(QVariant, kcxx);
    const TKindDef k = Kind(kind);
    TSheetData data;
    data.Captions = ImportCaptions(k.Cols);
    // All cells start empty; only the name in column 0, the tested cell and any companion cell are
    // set.
    QVector<QVariant> row(data.Captions.size());
    row[0] = QStringLiteral("名字");
    // The caption must be importable for the kind, otherwise the case is wrong.
    const int col = int(data.Captions.indexOf(caption));
    QVERIFY(col >= 0);
    row[col] = cell;
    // indexOf on a caption that exists; 进价 and 库存下限 are product captions, the only kind these two
    // columns are set for.
    if (jj.isValid()) row[data.Captions.indexOf(QStringLiteral("进价"))] = jj;
    if (kcxx.isValid()) row[data.Captions.indexOf(QStringLiteral("库存下限"))] = kcxx;
    data.Rows = {row};
    // Both formats share one file name per extension; each case overwrites it.
    const QString path = fDir.filePath(QStringLiteral("cells.") + QString::fromLatin1(QTest::currentDataTag()).section(' ', -1));
    QVERIFY(WriteSheet(path, data));
    TDialogRecorder rec;
    RunImport(kind, [&](TFrmExcelImport& f) { OpenAndImport(f, rec, path); });
    const bool fails = stored == QLatin1String("<fail>");
    // A failing cell makes the single row fail; all other cases import it.
    QCOMPARE(Messages(rec), QStringList{Summary(1, fails ? 1 : 0)});
    TCols_vo cols;
    k.Cols(cols);
    // The database field behind the caption, taken from the same column list.
    const QString field = cols.ColInfos[cols.IndexOfCxXsm(caption)].DbZdm;
    // The current user's row is left out, so for employees only the imported row is read.
    const QList<QVariantList> rows = fZt->Rows(QStringLiteral("select cast(%1 as varchar(60)) from %2 where id <> '%3'")
                                                   .arg(field, QLatin1String(k.Table), CurUser.ID));
    if (fails) {
        // A failed row writes nothing at all, not a row with the field empty.
        QVERIFY(rows.isEmpty());
        return;
    }
    QCOMPARE(rows.size(), 1);
    // A null field shows as "<null>", matching that case's expected value.
    QCOMPARE(rows[0][0].isNull() ? QStringLiteral("<null>") : rows[0][0].toString(), stored);
}

void TstExcelImport::notAWorkbook_data()
{
    QTest::addColumn<QByteArray>("content");
    // None of the three contents opens as a workbook.
    QTest::newRow("text") << QByteArray("名称,规格\n冰箱,大\n");
    QTest::newRow("broken zip") << QByteArray("PK\x03\x04\x14\x00\x00\x00garbage", 16);
    QTest::newRow("broken xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + QByteArray(600, '\x01'));
}

// A file that is no workbook: the error box with its number, the log line, no sheets.
void TstExcelImport::notAWorkbook()
{
    QFETCH(QByteArray, content);
    // Every content is saved under an .xls name, whatever it holds.
    const QString path = fDir.filePath("bad.xls");
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
    out.close();
    // The log is removed first, so what is read below comes from this run.
    QFile::remove(AppInfo.LogFile);
    TDialogRecorder rec;
    RunImport("product", [&](TFrmExcelImport& f) {
        rec.FileAnswers << path;
        f.btnSelectFile->click();
        // After the failed open no sheet is listed.
        QCOMPARE(f.cbbSheet->count(), 0);
        // With nothing open, import only repeats the prompt to open a file.
        f.btnImport->click();
    });
    // First the error box with its number, then the prompt from the import click.
    QCOMPARE(Messages(rec), (QStringList{"打开Excel文件时失败，请检查文件是否存在，或者是否是加密文件！错误号为：201202061010",
                                       "请打开一个Excel文件！"}));
    QFile log(AppInfo.LogFile);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // The log line holds the error number and the file's path.
    QVERIFY2(text.contains("201202061010") && text.contains(path), qPrintable(text));
}

// The import asks for the list's add right before it opens, and writes every row with it.
void TstExcelImport::addRight()
{
    QMdiArea area;
    area.show();
    auto* w = new TFrmYuanGonZiLiaoGuanLi;
    w->ChuShiZhi();
    w->ShowAsMdiChild(&area);
    QTRY_VERIFY(w->List->Loaded());
    TDialogRecorder rec;
    // Position 96 of the rights string, the employee add right from Kind, set to '0' in memory
    // only.
    CurUser.QuanXian[96 - 1] = u'0';
    // The check runs before the dialog; reaching the hook fails the test.
    TFrmBase::ModalHook = [](TFrmBase&) { QFAIL("no dialog expected"); };
    w->btnDr->click();
    QCOMPARE(Messages(rec), QStringList{"当前用户没有“员工资料添加”权限！"});

    // the right withdrawn in the database after the dialog opened: nothing is written
    CurUser.QuanXian = fRights;
    TSheetData data;
    data.Captions = ImportCaptions(YuanGonLbzdSet);
    data.Rows = {{QStringLiteral("张三")}};
    const QString path = fDir.filePath("right.xlsx");
    QVERIFY(WriteSheet(path, data));
    // The user's rights as stored, kept so they can be written back below.
    const QString stored = fZt->Scalar(QStringLiteral("select qx from ygzl where id = '%1'").arg(CurUser.ID)).toString();
    QString withdrawn = stored;
    withdrawn[96 - 1] = u'0';
    rec.Clear();
    TFrmBase::ModalHook = [&](TFrmBase& form) {
        auto& f = dynamic_cast<TFrmExcelImport&>(form);
        QCOMPARE(f.ZlTjQx, 96);
        // The right is withdrawn in the database once the dialog is open, before the file is
        // chosen.
        QVERIFY(fZt->Exec(QStringLiteral("update ygzl set qx = '%1' where id = '%2'").arg(withdrawn, CurUser.ID)));
        OpenAndImport(f, rec, path);
    };
    w->btnDr->click();
    // Written back before the checks, so a failing check does not leave the right withdrawn for
    // later tests.
    QVERIFY(fZt->Exec(QStringLiteral("update ygzl set qx = '%1' where id = '%2'").arg(stored, CurUser.ID)));
    const QStringList told = Messages(rec);
    QCOMPARE(told.size(), 2);
    // The first box asks for the missing right; the second reports the one row as failed.
    QVERIFY2(told[0].startsWith("该操作需要："), qPrintable(told[0]));
    QCOMPARE(told[1], Summary(1, 1));
    // No employee row was written.
    QCOMPARE(fZt->Scalar("select count(*) from ygzl where kdl = 0").toInt(), 0);
    area.closeAllSubWindows();
}

// A thousand rows queue one notification, after the last row; the dialog is disabled meanwhile.
void TstExcelImport::oneNotification()
{
    TSheetData data;
    data.Captions = ImportCaptions(SangPinLbzdSet);
    for (int i = 0; i < 1000; ++i)
        data.Rows.push_back({QStringLiteral("商品%1").arg(i), QStringLiteral("规格"), QStringLiteral("个"), 1.5 + i});
    const QString path = fDir.filePath("thousand.xlsx");
    QVERIFY(WriteSheet(path, data));
    // Anything already pending is delivered first, so the queue holds only this import's
    // notification.
    DeliverNotifications();
    const bool ticking = Dm1->tmr1->isActive();
    // The timer is stopped so the queued notification stays in the list to be counted; its earlier
    // state is kept in ticking.
    Dm1->tmr1->stop();
    TDialogRecorder rec;
    QVector<bool> enabledWhileMoving;   // the dialog's state at every step of the progress bar
    RunImport("product", [&](TFrmExcelImport& f) {
        // Each change of the progress bar records whether the panel was enabled at that moment.
        connect(f.pbImport, &QProgressBar::valueChanged, this,
                [&] { enabledWhileMoving << f.pnlMain->isEnabled(); });
        OpenAndImport(f, rec, path);
    });
    QVERIFY(!enabledWhileMoving.isEmpty());
    // The bar moved at least once, and the panel was disabled at each step.
    QVERIFY(!enabledWhileMoving.contains(true));
    const int queued = Dm1->CmdList().CmdCount();
    // The first and only command is decoded before the timer may start again and deliver it.
    const TCommandInfo cmd = TCommandList::CmdInfoFromOle(Dm1->CmdList().ToOlle(0));
    // Only a timer that was running before is started again.
    if (ticking) Dm1->tmr1->start();
    QCOMPARE(Messages(rec), QStringList{Summary(1000, 0)});
    QCOMPARE(fZt->Scalar("select count(*) from spzl").toInt(), 1000);
    // One notification for the whole import, not one per row.
    QCOMPARE(queued, 1);
    QCOMPARE(cmd.MessageID, kCmdImportDone);
    QCOMPARE(cmd.Par1.toString(), QStringLiteral("spzl"));
    // The handle set in RunImport comes back as the command's form handle.
    QCOMPARE(cmd.CtrlFormHandle, 4711);
}

void TstExcelImport::screenshot()
{
    // Runs only when a folder for pictures is set.
    if (qEnvironmentVariableIsEmpty("ORAVEL_SCREENSHOTS")) QSKIP("ORAVEL_SCREENSHOTS not set");
    TSheetData data;
    // Captions that differ from the list's, so the picture shows a mapping chosen for the
    // operator.
    data.Captions = {"品名", "规格型号", "计量单位", "采购价", "零售价", "说明", "拼音码"};
    data.Rows = {{QStringLiteral("双门冰箱"), QStringLiteral("BCD-218"), QStringLiteral("台"), 1899.5, 2279.4}};
    const QString path = fDir.filePath("商品资料.xlsx");
    QVERIFY(WriteSheet(path, data));
    TDialogRecorder rec;
    RunImport("product", [&](TFrmExcelImport& f) {
        rec.FileAnswers << path;
        f.btnSelectFile->click();
        // Taken out of its parent and shown as a top-level window at a fixed size so the picture
        // has known bounds.
        f.setParent(nullptr);
        f.resize(460, 400);
        f.show();
        f.StrGrd1->FocusCell(2, 4);
        // The short wait lets the window paint before it is captured.
        QTest::qWait(50);
        QVERIFY(SaveScreenshot(f, "excel-import.png"));
        // Hidden again before the hook returns.
        f.hide();
    });
}

// Builds the test program's main, running every private slot of the class.
QTEST_MAIN(TstExcelImport)
#include "tst_excelimport.moc"
