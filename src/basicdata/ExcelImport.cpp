#include "basicdata/ExcelImport.h"

#include "core/AppInfo.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Fixed.h"
#include "core/PinYin.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "core/TiaoMa.h"
#include "basicdata/SangPinZiLiao.h"
#include "data/SuJuMuKuai.h"
#include "grid/MyStringGrid2.h"
#include "ui/UiHelpers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr qint64 kErrDaKai = ErrNo::kImportOpenWorkbook;    // opening the workbook
constexpr qint64 kErrZiDuan = ErrNo::kImportReadColumns;   // reading the sheet's columns
constexpr qint64 kErrDaoRu = ErrNo::kImportRun;    // the import
constexpr int kMinRows = 5;
constexpr qint64 kPaintMs = 30;               // progress and events at most this often
constexpr int kJmLength = 50;                 // 助记码 column

// Digits of a number cell as an operator would type them: 13800138000, 12.5.
QString NumberText(double d)
{
    return QLocale::c().toString(d, 'f', QLocale::FloatingPointShortest);
}

// A date typed as text: "2012-5-4", optionally with " 8:05" or " 8:05:09".
QDateTime DateFromText(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return QDateTime();
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t = m.capturedLength(4) ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt())
                                        : QTime(0, 0);
    if (!d.isValid() || !t.isValid()) return QDateTime();
    return QDateTime(d, t);
}

// The moment a cell stands for: a date cell, a day number (1900 dates) or a date text.
QDateTime CellMoment(const TSheetValue& cell)
{
    switch (cell.Kind) {
    case TSheetValue::TKind::Date:
    case TSheetValue::TKind::DateTime:
        return cell.When;
    case TSheetValue::TKind::Number: {
        if (!(cell.Number >= 1 && cell.Number < 2958466)) return QDateTime();
        const double day = std::floor(cell.Number);
        const qint64 seconds = qint64(std::llround((cell.Number - day) * 86400.0));
        return QDateTime(QDate(1899, 12, 30).addDays(qint64(day)), QTime(0, 0)).addSecs(seconds);
    }
    case TSheetValue::TKind::Text:
        return DateFromText(cell.Text.trimmed());
    default:
        return QDateTime();
    }
}

QString CellText(const TSheetValue& cell)
{
    switch (cell.Kind) {
    case TSheetValue::TKind::Number: return NumberText(cell.Number);
    case TSheetValue::TKind::Text: return cell.Text.trimmed();
    case TSheetValue::TKind::Date: return cell.When.date().toString(QStringLiteral("yyyy-MM-dd"));
    case TSheetValue::TKind::DateTime: return cell.When.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default: return QString();
    }
}

// 期初成本价: an empty cell leaves it to the table, which takes the product's 进价; a price
// below zero fails the row. The stock limits likewise.
const QLatin1String kOpeningCost("qccbj");

bool NullOrNotNegativeCell(const TSheetValue& cell, QString& sql)
{
    if (CellText(cell).isEmpty()) {
        sql = QStringLiteral("null");
        return true;
    }
    return !sql.startsWith(u'-');
}

// 条码: empty is none (null: many products have none); a wrong check digit fails the row, and so
// does a barcode another product has (the database refuses it).
const QLatin1String kBarcode("tm");

bool BarcodeCell(const TSheetValue& cell, QString& sql)
{
    const QString code = CellText(cell);
    if (code.isEmpty()) sql = QStringLiteral("null");
    return TiaoMa::JianCa(code).isEmpty();
}

// The position of `field` among the mapped fields, -1 when not mapped.
int FieldAt(const QStringList& fields, const QString& field)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// 库存下限, 库存上限: an empty cell is no limit; a limit below zero, or an upper one below the
// lower one, fails the row.
const QLatin1String kLowerLimit("kcxx");
const QLatin1String kUpperLimit("kcsx");

// Sheets made before the opening cost price, the barcode or the stock limits existed lack them.
bool OptionalColumn(const QString& field)
{
    for (const QLatin1String f : {kOpeningCost, kBarcode, kLowerLimit, kUpperLimit})
        if (field.compare(f, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool LimitsCells(const QStringList& values, int lowerAt, int upperAt)
{
    // values[0] is the key
    const auto limit = [&](int at) {
        return at < 0 || values[at + 1] == QLatin1String("null") ? std::optional<TFixed>()
                                                                 : TFixed::Parse(values[at + 1]);
    };
    return KuCunXianError(limit(lowerAt), limit(upperAt)).isEmpty();
}

} // namespace

bool CellToSql(const TSheetValue& cell, TSuJuLeiXin_vo sjlx, int decimals, QString& sql)
{
    const QString text = CellText(cell);
    const bool empty = text.isEmpty();
    switch (sjlx) {
    case sjlxWb:
        sql = QuotedStr(text);
        return true;
    case sjlxXs: {
        if (empty) {
            sql = QStringLiteral("0");
            return true;
        }
        if (cell.Kind == TSheetValue::TKind::Date || cell.Kind == TSheetValue::TKind::DateTime) return false;
        const std::optional<TFixed> v = TFixed::Parse(text);
        if (!v) return false;
        sql = (decimals >= 0 ? v->Round(decimals) : *v).ToSql();
        return true;
    }
    case sjlxZs: {
        if (empty) {
            sql = QStringLiteral("null");
            return true;
        }
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (!ok || n < INT32_MIN || n > INT32_MAX) return false;
        sql = QString::number(n);
        return true;
    }
    case sjlxLj: {
        if (empty) {
            sql = QStringLiteral("null");
            return true;
        }
        static const QStringList yes{QStringLiteral("1"), QStringLiteral("是"), QStringLiteral("√"),
                                     QStringLiteral("true")};
        static const QStringList no{QStringLiteral("0"), QStringLiteral("否"), QStringLiteral("×"),
                                    QStringLiteral("false")};
        if (yes.contains(text, Qt::CaseInsensitive))
            sql = QStringLiteral("1");
        else if (no.contains(text, Qt::CaseInsensitive))
            sql = QStringLiteral("0");
        else
            return false;
        return true;
    }
    case sjlxRq:
    case sjlxRqsj: {
        if (empty) {
            sql = QStringLiteral("null");
            return true;
        }
        const QDateTime when = CellMoment(cell);
        if (!when.isValid()) return false;
        sql = QuotedStr(sjlx == sjlxRq ? when.toString(QStringLiteral("yyyy-M-d"))
                                       : when.toString(QStringLiteral("yyyy-M-d hh:mm:ss")));
        return true;
    }
    }
    return false;
}

TFrmExcelImport::TFrmExcelImport(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmExcelImport"));
    setWindowTitle(QStringLiteral("Excel导入"));
    sName = QStringLiteral("FrmExcelImport");

    auto* root = new QVBoxLayout(this);
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    auto* main = new QVBoxLayout(pnlMain);
    main->setContentsMargins(0, 0, 0, 0);

    auto* fileRow = new QHBoxLayout();
    fileRow->addWidget(new QLabel(QStringLiteral("Excel文件"), pnlMain));
    edtFile = new QLineEdit(pnlMain);
    edtFile->setObjectName(QStringLiteral("edtFile"));
    edtFile->setReadOnly(true);
    fileRow->addWidget(edtFile, 1);
    btnSelectFile = AddButton(pnlMain, fileRow, "btnSelectFile", QStringLiteral("选择Excel文件"));
    main->addLayout(fileRow);

    auto* sheetRow = new QHBoxLayout();
    sheetRow->addWidget(new QLabel(QStringLiteral("当前工作表"), pnlMain));
    cbbSheet = new QComboBox(pnlMain);
    cbbSheet->setObjectName(QStringLiteral("cbbSheet"));
    sheetRow->addWidget(cbbSheet, 1);
    main->addLayout(sheetRow);

    auto* group = new QGroupBox(QStringLiteral("字段映射关系"), pnlMain);
    auto* groupLay = new QVBoxLayout(group);
    StrGrd1 = new TMyStringGrid2(group);
    StrGrd1->setObjectName(QStringLiteral("StrGrd1"));
    StrGrd1->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing);
    StrGrd1->SetColCount(3);
    StrGrd1->SetRowCount(kMinRows);
    StrGrd1->SetColWidths(0, 50);
    StrGrd1->SetColWidths(1, 150);
    StrGrd1->SetColWidths(2, 150);
    StrGrd1->SetCells(1, 0, QStringLiteral("软件字段"));
    StrGrd1->SetCells(2, 0, QStringLiteral("Excel字段"));
    groupLay->addWidget(StrGrd1);
    main->addWidget(group, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    btnImport = AddButton(pnlMain, buttons, "btnImport", QStringLiteral("开始导入"));
    main->addLayout(buttons);
    root->addWidget(pnlMain, 1);

    pnlImport = new QLabel(this);
    pnlImport->setObjectName(QStringLiteral("pnlImport"));
    pnlImport->setAlignment(Qt::AlignCenter);
    pnlImport->hide();
    root->addWidget(pnlImport);
    pbImport = new QProgressBar(this);
    pbImport->setObjectName(QStringLiteral("pbImport"));
    pbImport->hide();
    root->addWidget(pbImport);
    resize(420, 420);

    // only the sheet column is edited, from the sheet's names
    StrGrd1->OnSelectCell = [this](int ACol, int) {
        if (ACol == 2)
            StrGrd1->SetOptions(StrGrd1->Options() | goEditing);
        else
            StrGrd1->SetOptions(StrGrd1->Options() & ~TGridOptions(goEditing));
        return true;
    };
    StrGrd1->OnGetEditStyle = [](int ACol, int) { return ACol == 2 ? esPickList : esSimple; };
    StrGrd1->OnGetPickListitems = [this](int, int) { return fTable.UniqueNames(); };
    connect(cbbSheet, &QComboBox::currentIndexChanged, this,
            [this](int index) { SafeCall(kErrZiDuan, [&] { SheetChosen(index); }); });
    OnClick(btnSelectFile, this, &TFrmExcelImport::SelectFile, kErrDaKai);
    OnClick(btnImport, this, &TFrmExcelImport::StartImport, kErrDaoRu);
}

TFrmExcelImport::~TFrmExcelImport() = default;

void TFrmExcelImport::FormShow()
{
    TFrmBase::FormShow();
    int rows = 0;
    for (const TColInfo_vo& c : Lbzd.ColInfos)
        if (c.CanInport) ++rows;
    StrGrd1->SetRowCount(std::max(kMinRows, rows + 1));
    int r = 1;
    for (const TColInfo_vo& c : Lbzd.ColInfos) {
        if (!c.CanInport) continue;
        StrGrd1->SetCells(1, r, c.CxXsm);
        ++r;
    }
}

bool TFrmExcelImport::FormCloseQuery()
{
    return !fImporting;
}

void TFrmExcelImport::SelectFile()
{
    const QString path = DialogHooks().OpenFileName(QStringLiteral("请选择相应的Excel文件"),
                                                    QStringLiteral("Excel(*.xls *.xlsx)|*.xls;*.xlsx"), QString());
    if (path.isEmpty()) return;
    OpenFile(path);
}

bool TFrmExcelImport::OpenFile(const QString& path)
{
    edtFile->setText(path);
    fBook.reset();
    fTable = TSheetTable();
    fSheetRead = false;
    {
        const QSignalBlocker quiet(cbbSheet);
        cbbSheet->clear();
    }
    QString why;
    std::unique_ptr<TSheetBook> book = TSheetBook::Open(path, why);
    if (!book) {
        SheetChosen(-1);
        CuoWuKuang(QStringLiteral("打开Excel文件时失败，请检查文件是否存在，或者是否是加密文件！"),
                   path + QStringLiteral(": ") + why, AppInfo.LogFile, kErrDaKai);
        return false;
    }
    fBook = std::move(book);
    const QStringList sheets = fBook->SheetNames();
    if (sheets.isEmpty()) {
        SheetChosen(-1);
        TiShiKuang(QStringLiteral("该文件没有工作表或者文件不合规范，请使用Excel打开后重新编辑！"));
        return false;
    }
    {
        const QSignalBlocker quiet(cbbSheet);
        cbbSheet->addItems(sheets);
        cbbSheet->setCurrentIndex(0);
    }
    SheetChosen(0);
    return true;
}

void TFrmExcelImport::SheetChosen(int index)
{
    fTable = TSheetTable();
    fSheetRead = false;
    if (!fBook || index < 0) {
        for (int r = 1; r < StrGrd1->RowCount(); ++r) StrGrd1->SetCells(2, r, QString());
        return;
    }
    QString why;
    if (!fBook->ReadSheet(index, fTable, why)) {
        fTable = TSheetTable();
        CuoWuKuang(QStringLiteral("在取得Excel表字段时失败！") + why, edtFile->text() + QStringLiteral(" [") +
                   cbbSheet->itemText(index) + QStringLiteral("] ") + why, AppInfo.LogFile, kErrZiDuan);
        return;
    }
    fSheetRead = true;
    // A sheet that names its columns by our captions (one this program exported, say) is mapped by
    // caption: in order, its columns that cannot be imported (库存, 成本价) would shift every later
    // row onto the wrong field. Rows without a column of their caption stay empty.
    bool byCaption = false;
    for (int r = 1; r < StrGrd1->RowCount() && !byCaption; ++r)
        byCaption = !StrGrd1->Cells(1, r).isEmpty() && fTable.Header.contains(StrGrd1->Cells(1, r));
    if (byCaption) {
        for (int r = 1; r < StrGrd1->RowCount(); ++r) {
            const QString caption = StrGrd1->Cells(1, r);
            StrGrd1->SetCells(2, r, fTable.Header.contains(caption) ? caption : QString());
        }
        return;
    }
    // any other sheet: its columns proposed in order; rows beyond them keep their text
    for (int r = 1; r < StrGrd1->RowCount() && r <= fTable.Header.size(); ++r)
        StrGrd1->SetCells(2, r, fTable.Header[r - 1]);
}

bool TFrmExcelImport::BuildMapping()
{
    YinSeArr.clear();
    for (int r = 1; r < StrGrd1->RowCount(); ++r) {
        const QString caption = StrGrd1->Cells(1, r);
        if (caption.isEmpty()) continue;
        const int i = Lbzd.IndexOfCxXsm(caption);
        if (i < 0) continue;
        const TColInfo_vo& c = Lbzd.ColInfos[i];
        const QString xlsFd = StrGrd1->Cells(2, r);
        // sheets made before a column existed lack it: left empty, as when the cell is empty (the
        // products take their 预设进价, have no barcode and no stock limits)
        if (xlsFd.isEmpty() && OptionalColumn(c.DbZdm)) continue;
        if (fTable.ColumnOf(xlsFd) < 0) {
            TiShiKuang(QStringLiteral("第") + QString::number(r) + QStringLiteral("个映射字段在Excel文件中不存在！"));
            return false;
        }
        YinSeArr.push_back({c.DbZdm, xlsFd, c.Sjlx, c.XSWS});
    }
    return !YinSeArr.isEmpty();
}

void TFrmExcelImport::StartImport()
{
    if (fImporting) return;
    if (!fBook || !fSheetRead) {
        TiShiKuang(QStringLiteral("请打开一个Excel文件！"));
        return;
    }
    StrGrd1->HideEditor();
    if (!BuildMapping()) return;
    // the dialog comes back however the import ends
    struct TRunning {
        TFrmExcelImport* f;
        explicit TRunning(TFrmExcelImport* form) : f(form)
        {
            f->fImporting = true;
            f->pnlMain->setEnabled(false);
            f->pnlImport->show();
            f->pbImport->show();
        }
        ~TRunning()
        {
            f->pnlImport->hide();
            f->pbImport->hide();
            f->pnlMain->setEnabled(true);
            f->fImporting = false;
        }
    } running(this);
    Import();
}

void TFrmExcelImport::ShowProgress(int done, bool force)
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (!force && ms - fLastPaint < kPaintMs) return;
    fLastPaint = ms;
    pbImport->setValue(done);
    // the window keeps painting and moving; its own controls are disabled meanwhile
    QCoreApplication::processEvents();
}

void TFrmExcelImport::Import()
{
    const int count = int(fTable.Rows.size());
    pnlImport->setText(QStringLiteral("正在导入记录，共需要导入：") + QString::number(count) + QStringLiteral("条记录。"));
    pbImport->setRange(0, std::max(count, 1));
    pbImport->setValue(0);
    fLastPaint = 0;
    ShowProgress(0, true);

    QStringList fields;
    QVector<int> columns;
    for (const TYinSe& m : YinSeArr) {
        fields << m.TbFd;
        columns << fTable.ColumnOf(m.XlsFd);
    }
    const int qccbjAt = FieldAt(fields, kOpeningCost);
    const int tmAt = FieldAt(fields, kBarcode);
    const int lowerAt = FieldAt(fields, kLowerLimit), upperAt = FieldAt(fields, kUpperLimit);
    // an empty or unmapped 助记码 is made from the name's pinyin initials
    const int nameAt = fields.indexOf(QRegularExpression(QStringLiteral("^(spmc|dwmc|ygxm)$"),
                                                         QRegularExpression::CaseInsensitiveOption));
    int jmAt = FieldAt(fields, QStringLiteral("jm"));
    const bool addJm = nameAt >= 0 && jmAt < 0;
    if (addJm) {
        jmAt = int(fields.size());
        fields << QStringLiteral("jm");
    }
    const QString head = QStringLiteral("insert into ") + TbName + QStringLiteral("(id,") + fields.join(u',') +
                         QStringLiteral(") values (");
    // keys: today's date and a counter started at the time of day, one step per row; an import
    // soon after another goes on after the other's last key
    static QString lastBase;
    static qint64 lastCounter = 0;
    const QDateTime start = TClock::Now();
    const QString base = start.toString(QStringLiteral("yyyyMMdd"));
    qint64 counter = start.toString(QStringLiteral("hhmmsszzz")).toLongLong();
    if (base == lastBase) counter = std::max(counter, lastCounter);

    QVector<QStringList> batches;
    QVector<int> rowOf;
    batches.reserve(count);
    rowOf.reserve(count);
    for (int r = 0; r < count; ++r) {
        ++counter;
        const QVector<TSheetValue>& row = fTable.Rows[r];
        QStringList values{QuotedStr(base + QString::number(counter))};
        bool ok = true;
        for (int i = 0; i < YinSeArr.size() && ok; ++i) {
            QString value;
            ok = CellToSql(row[columns[i]], YinSeArr[i].Sjlx, YinSeArr[i].XSWS, value);
            if (ok && (i == qccbjAt || i == lowerAt || i == upperAt))
                ok = NullOrNotNegativeCell(row[columns[i]], value);
            if (ok && i == tmAt) ok = BarcodeCell(row[columns[i]], value);
            values << value;
        }
        if (ok) ok = LimitsCells(values, lowerAt, upperAt);
        if (!ok) continue;   // a cell that is no value of its column: the row is not written
        if (nameAt >= 0 && (addJm || CellText(row[columns[jmAt]]).trimmed().isEmpty())) {
            const QString jm = QuotedStr(PinYinJianMa(CellText(row[columns[nameAt]])).left(kJmLength));
            if (addJm) values << jm;
            else values[jmAt + 1] = jm;   // values[0] is the key
        }
        batches.push_back({head + values.join(u',') + u')'});
        rowOf.push_back(r);
    }
    lastBase = base;
    lastCounter = counter;

    TCommandInfo cmd;
    cmd.MessageID = kCmdImportDone;
    cmd.Par1 = StName;
    cmd.CtrlFormHandle = CmdFormHwnd;
    QString message;
    int written = 0;
    const bool allowed = Dm1->dmExcSqlEach(batches, message, cmd, ZlTjQx, written,
                                           [&](int i, bool) { ShowProgress(rowOf[i] + 1, false); });
    if (!allowed) TiShiKuang(message);
    ShowProgress(count, true);
    // rows not written: cells that were no values, refused or failed writes, rows not reached
    TiShiKuang(QStringLiteral("Excel文件共有：") + QString::number(count) + QStringLiteral(" 条数据，其中导入失败：") +
               QString::number(count - written) + QStringLiteral(" 条。"));
}
