/*
 * Runs a data check of the open account set in two stages and lists each finding as one grid row.
 * The first stage is a file check through ZhangMuJianCa::WenJian, and the second is a ledger check
 * of Dm1 through ZhangMuJianCa::ZhangMu. JianCa drives both stages, reports progress through Step
 * and counts the file rows apart so the summary can split file problems from ledger problems.
 * DaoChu copies the grid's cells into a sheet for export. XiuFu repairs only after a rights check,
 * a backup offer and a confirmation, then runs JianCa again. The export and repair buttons start
 * disabled, and only JianCa's outcome turns them on.
 */
#include "admin/SuJuJianCa.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/Dialogs.h"
#include "core/SafeCall.h"
#include "data/SuJuMuKuai.h"
#include "data/ZhangMuJianCa.h"
#include "report/SheetData.h"
#include "report/XlsWriter.h"
#include "ui/FormRegistry.h"
#include "ui/UiHelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// Error number passed to OnClick for all three action buttons of this window.
constexpr qint64 kErrJianCa = ErrNo::kDataCheckWindow;

// A single caption list serves both the grid header and the Excel export, so the exported columns
// come out in the grid's order.
const QStringList& Captions()
{
    static const QStringList captions{QStringLiteral("类别"),   QStringLiteral("对象"), QStringLiteral("账上数"),
                                      QStringLiteral("按已审核单据应为"), QStringLiteral("差额"), QStringLiteral("说明")};
    return captions;
}

// Widths the columns open with and never fall below, an empty list included.
constexpr int kWidths[] = {90, 220, 90, 130, 90, 240};

// Rules the repair mends: the figures kept from the audited vouchers.
bool Repairable(const QString& what)
{
    // The match is exact on TLedgerProblem::What, so a problem of any other kind listed does not
    // enable the repair button.
    static const QStringList rules{QStringLiteral("出入库记录"), QStringLiteral("商品库存"), QStringLiteral("应收余额"),
                                   QStringLiteral("应付余额"), QStringLiteral("已结金额")};
    return rules.contains(what);
}

} // namespace

TFrmSuJuJianCa::TFrmSuJuJianCa(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmSuJuJianCa"));
    setWindowTitle(QStringLiteral("数据检查"));
    sName = QStringLiteral("SjjcSname");
    auto* root = new QVBoxLayout(this);
    root->addWidget(TitleLabel(this, QStringLiteral("数据检查")));
    auto* note = new QLabel(QStringLiteral("检查数据库文件是否完好，以及商品库存、出入库记录、往来单位应收应付余额和单据已结金额"
                                           "是否与已审核的单据一致。检查本身不修改任何数据。"),
                            this);
    note->setWordWrap(true);
    root->addWidget(note);
    auto* buttons = new QHBoxLayout();
    btnJianCa = AddButton(this, buttons, "btnJianCa", QStringLiteral("开始检查"));
    btnDaoChu = AddButton(this, buttons, "btnDaoChu", QStringLiteral("导出Excel"));
    btnXiuFu = AddButton(this, buttons, "btnXiuFu", QStringLiteral("修复库存与余额"));
    buttons->addStretch(1);
    btnGuanBi = AddButton(this, buttons, "btnGuanBi", QStringLiteral("关闭"));
    root->addLayout(buttons);
    pgb1 = new QProgressBar(this);
    pgb1->setObjectName(QStringLiteral("pgb1"));
    pgb1->setRange(0, 3);
    pgb1->setValue(0);
    pgb1->setTextVisible(true);
    pgb1->setFormat(QString());
    root->addWidget(pgb1);
    lblJieGuo = new QLabel(QStringLiteral("点击“开始检查”检查当前账套。"), this);
    lblJieGuo->setObjectName(QStringLiteral("lblJieGuo"));
    lblJieGuo->setWordWrap(true);
    root->addWidget(lblJieGuo);
    GrdJieGuo = new QTableWidget(0, Captions().size(), this);
    GrdJieGuo->setObjectName(QStringLiteral("GrdJieGuo"));
    GrdJieGuo->setHorizontalHeaderLabels(Captions());
    GrdJieGuo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdJieGuo->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdJieGuo->setAlternatingRowColors(true);
    GrdJieGuo->horizontalHeader()->setStretchLastSection(true);
    GrdJieGuo->verticalHeader()->setDefaultSectionSize(22);
    FitColumns();
    root->addWidget(GrdJieGuo, 1);
    btnDaoChu->setEnabled(false);
    btnXiuFu->setEnabled(false);

    OnClick(btnJianCa, this, &TFrmSuJuJianCa::JianCa, kErrJianCa);
    OnClick(btnDaoChu, this, &TFrmSuJuJianCa::DaoChu, kErrJianCa);
    OnClick(btnXiuFu, this, &TFrmSuJuJianCa::XiuFu, kErrJianCa);
    connect(btnGuanBi, &QPushButton::clicked, this, [this] { Close(); });
    resize(900, 560);
}

// An empty list keeps each column at its kWidths entry, or at the header hint if that is wider.
// With rows, the content-fitted width also counts: a 对象 column whose text needs 300 px gets 300
// rather than 220.
void TFrmSuJuJianCa::FitColumns()
{
    // resizing to the contents alone shrinks the columns of an empty list to nothing
    QHeaderView* h = GrdJieGuo->horizontalHeader();
    const bool rows = GrdJieGuo->rowCount() > 0;
    if (rows) GrdJieGuo->resizeColumnsToContents();
    for (int c = 0; c < GrdJieGuo->columnCount(); ++c) {
        // The index is clamped to the last entry, so a column past the sixth would take 240 as its
        // floor.
        int w = std::max(kWidths[std::min(c, int(std::size(kWidths)) - 1)], h->sectionSizeHint(c));
        if (rows) w = std::max(w, h->sectionSize(c));
        h->resizeSection(c, w);
    }
}

// The event pump excludes user input, so the bar repaints while the check runs on this thread but
// clicks cannot start a second action. JianCa passes 0, 1 and 3 against the range 0..3 set in the
// constructor.
void TFrmSuJuJianCa::Step(int value, const QString& text)
{
    pgb1->setValue(value);
    pgb1->setFormat(text);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmSuJuJianCa::AddRow(const QStringList& cells)
{
    // Extra cells beyond the grid's columns are dropped. Columns 2 to 4 hold the stored, expected
    // and difference figures and are right-aligned.
    const int row = GrdJieGuo->rowCount();
    GrdJieGuo->insertRow(row);
    for (int c = 0; c < cells.size() && c < GrdJieGuo->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(cells.at(c));
        if (c >= 2 && c <= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GrdJieGuo->setItem(row, c, item);
    }
}

// Does nothing when no data module is open.
void TFrmSuJuJianCa::JianCa()
{
    if (!Dm1) return;
    // All three buttons stay off during the check so that neither an export nor a repair can act
    // on a half-filled grid.
    btnJianCa->setEnabled(false);
    btnDaoChu->setEnabled(false);
    btnXiuFu->setEnabled(false);
    GrdJieGuo->setRowCount(0);
    lblJieGuo->setText(QStringLiteral("正在检查，请稍候……"));

    Step(0, QStringLiteral("正在检查数据库文件……"));
    QStringList findings;
    QString error;
    // A false return means the file check could not run at all. That gives one row carrying the
    // error text, while any findings already collected are still listed below it.
    if (!ZhangMuJianCa::WenJian(findings, error, [this](const QString&) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }))
        AddRow({QStringLiteral("数据库文件"), QStringLiteral("data.mdb"), {}, {}, {},
                QStringLiteral("数据库文件检查未能进行：") + error});
    for (const QString& line : std::as_const(findings))
        AddRow({QStringLiteral("数据库文件"), QStringLiteral("data.mdb"), {}, {}, {}, QStringLiteral("文件损坏：") + line});
    // The row count is taken before any ledger rows are added. For example, 2 file rows plus 3
    // ledger rows gives "发现 5 处问题（数据库文件 2 处，账目 3 处）".
    const int fileRows = GrdJieGuo->rowCount();

    Step(1, QStringLiteral("正在核对账目……"));
    const TLedgerReport report = ZhangMuJianCa::ZhangMu(*Dm1);
    bool repairable = false;
    for (const TLedgerProblem& p : report.Problems) {
        // The 对象 column falls back to the problem's key when it has no object name.
        AddRow({p.What, p.Object.isEmpty() ? p.Key : p.Object, p.Stored, p.Expected, p.Difference, p.Text});
        repairable |= Repairable(p.What);
    }
    // An unfinished ledger check adds one row after whatever problems it did return.
    if (report.Failed) AddRow({QStringLiteral("检查未完成"), {}, {}, {}, {}, report.Error});

    Step(3, QStringLiteral("检查完毕"));
    FitColumns();
    const int rows = GrdJieGuo->rowCount();
    if (rows == 0)
        lblJieGuo->setText(QStringLiteral("检查完毕：数据库文件完好，商品库存、往来余额和已结金额都与已审核单据一致。"));
    else
        lblJieGuo->setText(QStringLiteral("检查完毕：发现 %1 处问题（数据库文件 %2 处，账目 %3 处），详见下表。")
                               .arg(rows)
                               .arg(fileRows)
                               .arg(rows - fileRows));
    btnDaoChu->setEnabled(rows > 0);
    // The repair is offered only when some problem is of a repairable kind and the file stage
    // added no rows at all.
    btnXiuFu->setEnabled(repairable && fileRows == 0);
    btnJianCa->setEnabled(true);
}

void TFrmSuJuJianCa::DaoChu()
{
    // No-op on an empty grid, which the disabled button also prevents.
    if (GrdJieGuo->rowCount() == 0) return;
    TSheetData data;
    data.Captions = Captions();
    for (int r = 0; r < GrdJieGuo->rowCount(); ++r) {
        QVector<QVariant> row;
        for (int c = 0; c < GrdJieGuo->columnCount(); ++c) {
            const QTableWidgetItem* item = GrdJieGuo->item(r, c);
            row << (item ? QVariant(item->text()) : QVariant());
        }
        data.Rows << row;
    }
    SaveSheetAsXls(data, QStringLiteral("导出数据检查结果"), QStringLiteral("数据检查结果"));
}

void TFrmSuJuJianCa::XiuFu()
{
    // The right is checked here again because this method can be reached without the button.
    if (!CurUser.GetQuanXian(kQuanXian)) {
        TiShiKuang(QStringLiteral("此操作需要：“") + QuanXianMin().value(kQuanXian) + QStringLiteral("”权限"));
        return;
    }
    // The backup action runs only on a yes. Declining it still leads on to the repair
    // confirmation.
    if (QueRenKuang(QStringLiteral("修复前建议先备份账套数据。现在备份吗？"))) FormRegistry::RunAction(QStringLiteral("N18Click"));
    if (!QueRenShanChu(QStringLiteral("将根据已审核的单据重新计算出入库记录、商品库存、往来单位应收应付余额和单据已结金额，"
                                      "作废或放错位置的单据不会改动。确定修复吗？")))
        return;
    QString message;
    if (!ZhangMuJianCa::XiuFu(*Dm1, message, kQuanXian)) {
        TiShiKuang(QStringLiteral("修复失败，数据没有改动！") + message);
        return;
    }
    TiShiKuang(QStringLiteral("修复完成。已打开的列表请点击“刷新”查看修复后的数据。"));
    // Checking again refreshes the grid and recomputes which buttons are enabled after the repair.
    JianCa();
}
