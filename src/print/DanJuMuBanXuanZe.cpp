/*
 * Runs a modal chooser that lists the print templates of one kind (MuBanLeiXin) from the dymb
 * table, lets the operator pick one template and a printer, and hands the choice back to
 * XuanZeDaYinMuBan. Showing the form starts a one-shot timer, and its tick fills the grid and the
 * printer list, so the window is on screen before the query runs. Print or preview writes the
 * chosen template's bytes to the account-set folder's working file and stores the printer and
 * template in the ini file; cancel clears the file name instead. Adding, renaming and deleting
 * each check MuBanGuanLiQuanXian first, change dymb directly, then patch the affected grid row in
 * place rather than reloading the list.
 */
#include "print/DanJuMuBanXuanZe.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "core/QuanXian.h"
#include "data/FbConnection.h"
#include "data/SuJuMuKuai.h"
#include "report/BaoBiaoMuBan.h"
#include "print/DaYinBase.h"
#include "print/DaYinJi.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Each step has its own error number, passed to SafeCall, SafeSlot or CuoWuKuang, so a logged
// failure shows which step it came from.
constexpr qint64 kErrXuanZe = ErrNo::kTemplateChooser;
constexpr qint64 kErrMuBanLieBiao = ErrNo::kTemplateList;
constexpr qint64 kErrDuMuBan = ErrNo::kTemplateRead;
constexpr qint64 kErrXieMuBan = ErrNo::kTemplateWrite;
constexpr qint64 kErrXiuGaiShanChu = ErrNo::kTemplateEditDelete;
// Stored as xgsj for every template added through btn5Click; each of those rows gets this same
// fixed text.
const QString kZeroTime = QStringLiteral("1899-12-30 00:00:00");
// The check in btn6Click counts QString units, so a name of 10 Chinese characters passes and one
// of 11 is refused.
constexpr int kMuBanMinMaxLen = 10;   // a renamed template's name

void QingXuanZeMuBan()
{
    DialogHooks().ShowInfo(QStringLiteral("提示"), QStringLiteral("请选择一个模板"));
}

// A time-stamp number for a new template, later than any given before in this run.
QString NewBh()
{
    // Static, so the last number handed out is shared by every chooser opened in the process, not
    // kept per dialog.
    static QDateTime last;
    QDateTime t = TClock::Now();
    // Two calls in the same millisecond, or a clock set back, would give an equal or earlier
    // number; adding 1 ms keeps the numbers strictly rising. For example, a second call at the
    // same instant as one ending in 123 ms gets 124 ms.
    if (last.isValid() && t <= last) t = last.addMSecs(1);
    last = t;
    return t.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

} // namespace

TfrmDanJuMuBanXuanZe::TfrmDanJuMuBanXuanZe(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("frmDanJuMuBanXuanZe"));
    sName = objectName();
    setWindowTitle(QStringLiteral("请选择打印模板"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("打印机"), this));
    Cbb1 = new QComboBox(this);
    Cbb1->setObjectName(QStringLiteral("Cbb1"));
    Cbb1->setMinimumWidth(220);
    top->addWidget(Cbb1, 1);
    v->addLayout(top);

    DbGrd1 = new QTableWidget(0, 1, this);
    DbGrd1->setObjectName(QStringLiteral("DbGrd1"));
    DbGrd1->setHorizontalHeaderLabels({QStringLiteral("模板名")});
    DbGrd1->setColumnWidth(0, 200);
    DbGrd1->horizontalHeader()->setStretchLastSection(true);
    DbGrd1->verticalHeader()->hide();
    DbGrd1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbGrd1->setSelectionMode(QAbstractItemView::SingleSelection);
    DbGrd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(DbGrd1, 1);

    // A child of the grid rather than of the layout, so it floats over the table at a fixed spot;
    // GetMuBanList shows it only while the list loads.
    pnl1 = new QLabel(QStringLiteral("正在取得模板列表"), DbGrd1);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setAlignment(Qt::AlignCenter);
    pnl1->setFrameShape(QFrame::Panel);
    pnl1->setAutoFillBackground(true);
    pnl1->setGeometry(20, 40, 200, 30);
    pnl1->hide();

    auto* buttons = new QGridLayout;
    auto button = [&](const char* name, const QString& text, int row, int col) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Auto-default is off for every button, so Enter always goes to btn1, the one explicit
        // default, whichever button last had focus.
        b->setAutoDefault(false);
        buttons->addWidget(b, row, col);
        return b;
    };
    btn1 = button("btn1", QStringLiteral("打印"), 0, 0);
    btn1->setDefault(true);
    btn3 = button("btn3", QStringLiteral("预览"), 0, 1);
    btn2 = button("btn2", QStringLiteral("取消"), 0, 2);
    btn5 = button("btn5", QStringLiteral("加入模板"), 1, 0);
    btn6 = button("btn6", QStringLiteral("修改名称"), 1, 1);
    btn4 = button("btn4", QStringLiteral("删除模板"), 1, 2);
    v->addLayout(buttons);
    resize(360, 420);

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    // The 1 ms single tick started in FormShow puts the database query after the window is shown;
    // tmr1Timer stops the timer so the load runs once per show.
    tmr1->setInterval(1);
    connect(tmr1, &QTimer::timeout, this, SafeSlot(kErrXuanZe, this, &TfrmDanJuMuBanXuanZe::tmr1Timer));
    // Print and preview both go through XuanZe and differ only in the result value it records.
    connect(btn1, &QPushButton::clicked, this, [this] { SafeCall(kErrXuanZe, [this] { XuanZe(MbXzDy); }); });
    connect(btn3, &QPushButton::clicked, this, [this] { SafeCall(kErrXuanZe, [this] { XuanZe(MbXzYl); }); });
    connect(btn2, &QPushButton::clicked, this, SafeSlot(kErrXuanZe, this, &TfrmDanJuMuBanXuanZe::btn2Click));
    connect(btn4, &QPushButton::clicked, this, SafeSlot(kErrXuanZe, this, &TfrmDanJuMuBanXuanZe::btn4Click));
    connect(btn5, &QPushButton::clicked, this, SafeSlot(kErrXuanZe, this, &TfrmDanJuMuBanXuanZe::btn5Click));
    connect(btn6, &QPushButton::clicked, this, SafeSlot(kErrXuanZe, this, &TfrmDanJuMuBanXuanZe::btn6Click));
}

void TfrmDanJuMuBanXuanZe::FormShow()
{
    TFrmBase::FormShow();
    // The form is centred only when it sits in a separate host window that has a parent. The host
    // is then moved to the centre of that parent's top-level window.
    if (QWidget* host = HostWindow(); host && host != this && host->parentWidget()) {
        const QWidget* main = host->parentWidget()->window();
        host->move(main->geometry().center() - host->rect().center());
    }
    tmr1->start();
}

void TfrmDanJuMuBanXuanZe::tmr1Timer()
{
    // Stopped before loading, because a message box shown during the load runs the event loop and
    // would otherwise let the timer fire again.
    tmr1->stop();
    GetMuBanList();
}

void TfrmDanJuMuBanXuanZe::GetMuBanList()
{
    pnl1->show();
    pnl1->raise();
    // Scope guard: pnl1 is hidden again on every way out of this method, including an early end by
    // an exception.
    struct Hide {
        QWidget* w;
        ~Hide() { w->hide(); }
    } hide{pnl1};
    DbGrd1->setRowCount(0);
    TFbConnection* db = MuBanKu();
    QVector<QVector<QVariant>> rows;
    // A failed query and an empty result each show their own message, but the method still goes on
    // to fill the printer list in both cases.
    if (!db || !db->Exec(QStringLiteral("select bh, mbm from dymb where mblx = ") + QuotedStr(MuBanLeiXin) +
                             QStringLiteral(" order by mbm asc"),
                         nullptr, &rows)) {
        CuoWuKuang(QStringLiteral("取得模板列表失败！"), db ? db->LastError() : QString(), AppInfo.LogFile, kErrMuBanLieBiao);
    } else if (rows.isEmpty()) {
        TiShiKuang(QStringLiteral("没有可用打印模板！"));
    }
    for (const auto& r : rows) AddRow(r.value(0).toString(), r.value(1).toString());
    // the template last used for this kind
    const QString last = DuIniStr(MuBanLeiXin + QStringLiteral("LastTemp"), kMuBanXuanZeSection, ZtInfo.IniFile, QString());
    // Row 0 is the fallback selection. A stored bh found in the grid overrides it, and if that bh
    // appeared twice the later row would be kept.
    int row = DbGrd1->rowCount() > 0 ? 0 : -1;
    for (int i = 0; i < DbGrd1->rowCount(); ++i)
        if (RowBh(i) == last) row = i;
    if (row >= 0) DbGrd1->selectRow(row);

    const QStringList printers = PrinterHooks().PrinterNames();
    Cbb1->clear();
    Cbb1->addItems(printers);
    const QString saved = DuIniStr(QStringLiteral("Cbb1Text"), kMuBanXuanZeSection, ZtInfo.IniFile, QString());
    // The saved printer name is used only while it is still installed. Otherwise the current
    // printer is chosen; if that name is not in the list either, indexOf gives -1 and the combo is
    // left with no selection.
    if (printers.contains(saved))
        Cbb1->setCurrentIndex(printers.indexOf(saved));
    else if (!printers.isEmpty())
        Cbb1->setCurrentIndex(printers.indexOf(CurrentPrinter()));
    else
        TiShiKuang(QStringLiteral("您电脑未安装打印机！"));
}

// The visible text is the name, and Qt::UserRole holds bh, the key used by every dymb query that
// follows. Returns the new row's index so the caller can select it.
int TfrmDanJuMuBanXuanZe::AddRow(const QString& bh, const QString& name)
{
    const int row = DbGrd1->rowCount();
    DbGrd1->insertRow(row);
    auto* item = new QTableWidgetItem(name);
    item->setData(Qt::UserRole, bh);
    DbGrd1->setItem(row, 0, item);
    return row;
}

QString TfrmDanJuMuBanXuanZe::RowBh(int row) const
{
    const QTableWidgetItem* item = DbGrd1->item(row, 0);
    // A missing item gives an empty string, so callers can pass any index without checking it
    // first.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QString TfrmDanJuMuBanXuanZe::RowName(int row) const
{
    const QTableWidgetItem* item = DbGrd1->item(row, 0);
    return item ? item->text() : QString();
}

int TfrmDanJuMuBanXuanZe::XuanZeHang()
{
    // currentRow is -1 when nothing is current, for example after the list came back empty or the
    // current row was deleted.
    const int row = DbGrd1->currentRow();
    if (row < 0 || row >= DbGrd1->rowCount()) {
        QingXuanZeMuBan();
        return -1;
    }
    return row;
}

void TfrmDanJuMuBanXuanZe::XuanZe(TMuBanXuanZeJieGuo how)
{
    // without a printer the preview still opens (on the template's paper) and exports
    if (how == MbXzDy && !HasPrinters()) {
        TiShiKuang(QStringLiteral("本电脑没有安装打印机！"));
        return;
    }
    // The printer check comes before the row check, so without a printer no "请选择一个模板" message is
    // shown.
    const int row = XuanZeHang();
    if (row < 0) return;
    // Preview goes ahead with an empty printer choice; only printing requires one.
    if (how == MbXzDy && Cbb1->currentText().isEmpty()) {
        TiShiKuang(QStringLiteral("请选择打印机!"));
        return;
    }
    const QString bh = RowBh(row);
    // Nothing is remembered and the dialog stays open unless the template was written to the
    // working file, so the ini keeps its old values when the read or write fails.
    if (!GetDyMb(bh)) return;
    // The combo index is passed as the printer index, which relies on Cbb1 having been filled from
    // PrinterNames in that same order.
    SetCurrentPrinterIndex(Cbb1->currentIndex());
    XieIniStr(QStringLiteral("Cbb1Text"), kMuBanXuanZeSection, Cbb1->currentText(), ZtInfo.IniFile);
    XieIniStr(MuBanLeiXin + QStringLiteral("LastTemp"), kMuBanXuanZeSection, bh, ZtInfo.IniFile);
    // The same path GetDyMb has just written, so the caller opens the file that holds bh's
    // template.
    MubanFileName = ZtInfo.Path + kMbTempFile;
    MuBanMin = bh;
    XuanZeJieGuo = how;
    SetModalResult(QDialog::Accepted);
    Close();
}

bool TfrmDanJuMuBanXuanZe::GetDyMb(const QString& bh)
{
    TFbConnection* db = MuBanKu();
    QVector<QVector<QVariant>> rows;
    if (!db || !db->Exec(QStringLiteral("select mb from dymb where bh = ") + QuotedStr(bh), nullptr, &rows)) {
        CuoWuKuang(QStringLiteral("在取得打印模板时出错！"), db ? db->LastError() : QString(), AppInfo.LogFile, kErrDuMuBan);
        return false;
    }
    // Zero rows, or more than one, for a single bh are both reported as a missing template.
    if (rows.size() != 1) {
        TiShiKuang(QStringLiteral("打印模板不存在！"));
        return false;
    }
    QFile f(ZtInfo.Path + kMbTempFile);
    const QByteArray mb = rows.first().value(0).toByteArray();
    // Truncate, so a shorter template leaves no tail of the previous contents. A write shorter
    // than the data also counts as a failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(mb) != mb.size()) {
        CuoWuKuang(QStringLiteral("在取得打印模板时出错！"), f.errorString(), AppInfo.LogFile, kErrXieMuBan);
        return false;
    }
    return true;
}

void TfrmDanJuMuBanXuanZe::btn2Click()
{
    // An empty file name, together with XuanZeJieGuo left at its default MbXzQx, is what
    // XuanZeDaYinMuBan's caller sees as a cancel.
    MubanFileName.clear();
    SetModalResult(QDialog::Rejected);
    Close();
}

void TfrmDanJuMuBanXuanZe::btn5Click()
{
    if (!MuBanGuanLiQuanXian()) return;
    // The number is taken before the file dialog, so an add that is cancelled still advances
    // NewBh's last value.
    const QString bh = NewBh();
    const QString file = DialogHooks().OpenFileName(QStringLiteral("加入模板"), QStringLiteral("打印模板文件|*.fr3"), QString());
    if (file.isEmpty()) return;
    TReportTemplate t;
    QString why;
    // The file must parse as a template before it is stored. why is filled by LoadFile but not
    // shown; the message is always kMsgNotTemplate.
    if (!t.LoadFile(file, &why)) {
        TiShiKuang(kMsgNotTemplate);
        return;
    }
    const QFileInfo fi(file);
    QString name = fi.fileName();
    // Drops the extension from the file name, so out.fr3 gives the template name out.
    if (!fi.suffix().isEmpty()) name.remove(u'.' + fi.suffix());
    QStringList names;
    for (int i = 0; i < DbGrd1->rowCount(); ++i) names << RowName(i);
    const QString base = name;
    // Makes the name unique in the grid. With out and out(1) listed, out.fr3 is tried as out, then
    // out(1), and is stored as out(2).
    for (int n = 1; names.contains(name); ++n) name = base + QStringLiteral("(%1)").arg(n);

    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        TiShiKuang(kMsgNotTemplate);
        return;
    }
    const QByteArray mb = in.readAll();
    // out starts as bh, a null value and an empty text; on failure its third element is appended
    // to the message.
    QVariantList out{bh, QVariant(), QString()};
    if (!Dm1 || !Dm1->dmMbJr({MuBanLeiXin, name, mb}, kQxDaYinMuBan, out)) {
        TiShiKuang(kMsgSaveTemplateFailed + out.value(2).toString());
        return;
    }
    TFbConnection* db = MuBanKu();
    // The local insert runs only after dmMbJr succeeded. The template bytes go as a bound
    // parameter, and the text columns are quoted into the statement.
    if (!db || !db->ExecParams(QStringLiteral("insert into dymb(bh, xgsj, mblx, mbm, mb) values (") + QuotedStr(bh) + u',' +
                                   QuotedStr(kZeroTime) + u',' + QuotedStr(MuBanLeiXin) + u',' + QuotedStr(name) +
                                   QStringLiteral(", ?)"),
                               {mb})) {
        TiShiKuang(kMsgLocalTemplateFailed + (db ? db->LastError() : QString()));
        return;
    }
    // The new row goes at the bottom, not at its sorted place; the order by mbm takes effect only
    // on the next load.
    DbGrd1->selectRow(AddRow(bh, name));
}

void TfrmDanJuMuBanXuanZe::btn6Click()
{
    if (!MuBanGuanLiQuanXian()) return;
    const int row = XuanZeHang();
    if (row < 0) return;
    QString name = RowName(row);
    // a longer name is told, not cut: the operator shortens it himself
    for (;;) {
        // Cancelling the input abandons the rename. The entered text stays in name, so a name that
        // was too long comes back for editing on the next turn.
        if (!ShuRuKuang(QStringLiteral("请输入新的模板名（最多%1个字）：").arg(kMuBanMinMaxLen), name)) return;
        if (name.size() <= kMuBanMinMaxLen) break;
        TiShiKuang(QStringLiteral("模板名称最多%1个字").arg(kMuBanMinMaxLen));
    }
    TFbConnection* db = MuBanKu();
    if (!db || !db->Exec(QStringLiteral("update dymb set mbm = ") + QuotedStr(name) + QStringLiteral(" where bh = ") +
                         QuotedStr(RowBh(row)))) {
        CuoWuKuang(QStringLiteral("模板修改操作出错！"), db ? db->LastError() : QString(), AppInfo.LogFile, kErrXiuGaiShanChu);
        return;
    }
    // Only the visible text changes; the row keeps its bh and its place until the list is loaded
    // again.
    DbGrd1->item(row, 0)->setText(name);
}

void TfrmDanJuMuBanXuanZe::btn4Click()
{
    if (!MuBanGuanLiQuanXian()) return;
    const int row = XuanZeHang();
    if (row < 0) return;
    if (!QueRenShanChu(QStringLiteral("确认删除模板“") + RowName(row) + QStringLiteral("”吗？")))
        return;
    TFbConnection* db = MuBanKu();
    if (!db || !db->Exec(QStringLiteral("delete from dymb where bh = ") + QuotedStr(RowBh(row)))) {
        CuoWuKuang(QStringLiteral("模板删除操作出错！"), db ? db->LastError() : QString(), AppInfo.LogFile, kErrXiuGaiShanChu);
        return;
    }
    // The grid row goes only after the delete statement succeeded, so grid and table stay in step.
    DbGrd1->removeRow(row);
}

// Runs the chooser modally and copies its results out. Closing the window, like cancelling, leaves
// muBanFile empty and returns MbXzQx.
TMuBanXuanZeJieGuo XuanZeDaYinMuBan(QWidget* owner, const QString& muBanLeiXin, QString& muBanMin, QString& muBanFile)
{
    TfrmDanJuMuBanXuanZe frm(owner);
    frm.MuBanLeiXin = muBanLeiXin;
    frm.fIsShowModal = true;
    frm.ShowModal(owner);
    muBanMin = frm.MuBanMin;
    muBanFile = frm.MubanFileName;
    return frm.XuanZeJieGuo;
}
