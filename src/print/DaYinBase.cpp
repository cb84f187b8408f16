/*
 * Builds the print window: a toolbar to redisplay, print, zoom, design the template and export,
 * above a TReportPreview. All report work goes through Prepare, which loads the template file
 * MuBanFile afresh and runs TReportEngine over fData and fFunctions into fPrepared. The preview,
 * printing and exports all read fPrepared. EnsureCreated must run before any preparing; it runs
 * the subclass's FuChuZhi and FrxAddFunction once. They are not called from the constructor, where
 * a virtual call would not reach the subclass. Slots run inside SafeCall or SafeSlot under
 * kErrDaYin.
 */
#include "print/DaYinBase.h"

#include <QScreen>

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/Dialogs.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "data/FbConnection.h"
#include "data/SuJuMuKuai.h"
#include "report/BaoBiaoYinQing.h"
#include "print/BaoBiaoYuLan.h"
#include "print/DaYinJi.h"
#include "print/MuBanSheJi.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr qint64 kErrDaYin = ErrNo::kPrintWindow;
constexpr qint64 kErrDaYinMuBan = ErrNo::kPrintStoreTemplate;   // storing a designed template

struct TExportItem {
    TReportExportKind Kind;
    const char* Name;
    const char16_t* Text;
    const char16_t* Filter;
};
// The table's order is the menu's order and the index into fExport. Each Filter is a label and a
// pattern split by '|'; Export takes the extension after its last '.' for the proposed file name.
const TExportItem kExportItems[6] = {
    {TReportExportKind::Xls, "mniXls", u"保存Xls格式", u"Excel 文件|*.xls"},
    {TReportExportKind::Xml, "mniXml", u"保存XML格式(无需安装Excel)", u"XML 表格文件|*.xml"},
    {TReportExportKind::Pdf, "mniPdf", u"PDF文件", u"PDF 文件|*.pdf"},
    {TReportExportKind::Jpg, "mniJpg", u"保存JPG图像格式", u"JPG 图像|*.jpg"},
    {TReportExportKind::Html, "mniHtml", u"保存HTML网页格式", u"HTML 网页|*.html"},
    {TReportExportKind::Rtf, "mniRtf", u"保存RTF富文本格式", u"RTF 富文本|*.rtf"},
};

QToolButton* ToolButton(QToolBar* bar, const char* name, const QString& text)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

} // namespace

bool MuBanGuanLiQuanXian()
{
    // When the operator lacks kQxDaYinMuBan, the message names the right through QuanXianMin().
    if (CurUser.GetQuanXian(kQxDaYinMuBan)) return true;
    TiShiKuang(QStringLiteral("此操作需要：") + QuanXianMin().value(kQxDaYinMuBan) + QStringLiteral(" 权限！"));
    return false;
}

TFbConnection* MuBanKu()
{
    if (!Dm1) return nullptr;
    // An open connection is reused; otherwise ConToDyMbDb tries to connect. nullptr comes back
    // when that fails or when Dm1 is absent.
    if (Dm1->SqlConXiangGuanSeZhi().IsOpen() || Dm1->ConToDyMbDb()) return &Dm1->SqlConXiangGuanSeZhi();
    return nullptr;
}

TFrmDaYinBase::TFrmDaYinBase(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmDaYinBase"));
    sName = objectName();
    setWindowTitle(QStringLiteral("打印基础窗口"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Tbtlb1 = new QToolBar(this);
    Tbtlb1->setObjectName(QStringLiteral("Tbtlb1"));
    btn1 = ToolButton(Tbtlb1, "btn1", QStringLiteral("重显报表"));
    btn2 = ToolButton(Tbtlb1, "btn2", QStringLiteral("打印"));
    Pnlpnl1 = new QWidget(Tbtlb1);
    Pnlpnl1->setObjectName(QStringLiteral("Pnlpnl1"));
    auto* h = new QHBoxLayout(Pnlpnl1);
    h->setContentsMargins(6, 0, 6, 0);
    h->addWidget(new QLabel(QStringLiteral("显示比例"), Pnlpnl1));
    Cbb1 = new QComboBox(Pnlpnl1);
    Cbb1->setObjectName(QStringLiteral("Cbb1"));
    Cbb1->addItems({QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                    QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("250%"),
                    QStringLiteral("500%")});
    // This is set before the currentTextChanged connection below, so it does not call Cbb1Change.
    Cbb1->setCurrentText(QStringLiteral("100%"));
    h->addWidget(Cbb1);
    Tbtlb1->addWidget(Pnlpnl1);
    btn3 = ToolButton(Tbtlb1, "btn3", QStringLiteral("设计模板"));
    btn8 = ToolButton(Tbtlb1, "btn8", QStringLiteral("导出文件"));
    v->addWidget(Tbtlb1);
    frxprvw1 = new TReportPreview(this);
    frxprvw1->setObjectName(QStringLiteral("frxprvw1"));
    v->addWidget(frxprvw1, 1);

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    for (int i = 0; i < 6; ++i) {
        const TExportItem& item = kExportItems[i];
        fExport[i] = pm1->addAction(QString::fromUtf16(item.Text));
        fExport[i]->setObjectName(QString::fromLatin1(item.Name));
        const TReportExportKind kind = item.Kind;
        // Each action captures its own kind, so one lambda shape serves all six.
        connect(fExport[i], &QAction::triggered, this, [this, kind] { SafeCall(kErrDaYin, [&] { Export(kind); }); });
    }

    connect(btn1, &QToolButton::clicked, this, SafeSlot(kErrDaYin, this, &TFrmDaYinBase::btn1Click));
    connect(btn2, &QToolButton::clicked, this, SafeSlot(kErrDaYin, this, &TFrmDaYinBase::btn2Click));
    connect(btn3, &QToolButton::clicked, this, SafeSlot(kErrDaYin, this, &TFrmDaYinBase::btn3Click));
    connect(btn8, &QToolButton::clicked, this, [this] {
        // The menu opens under the button's bottom-left corner.
        SafeCall(kErrDaYin, [this] { pm1->popup(btn8->mapToGlobal(QPoint(0, btn8->height()))); });
    });
    connect(Cbb1, &QComboBox::currentTextChanged, this, SafeSlot(kErrDaYin, this, &TFrmDaYinBase::Cbb1Change));
}

TFrmDaYinBase::~TFrmDaYinBase() = default;

void TFrmDaYinBase::ChuShiZhi()
{
    EnsureCreated();
}

void TFrmDaYinBase::EnsureCreated()
{
    if (fCreated) return;
    // The flag is set before the calls, so a re-entrant call from them does not run them a second
    // time.
    fCreated = true;
    FuChuZhi();
    FrxAddFunction();
    fData.FillXiTonSeZhi();
}

void TFrmDaYinBase::FormShow()
{
    TFrmBase::FormShow();
    // This applies only when the form sits inside another window: the geometry is set first and
    // the maximized state is added after it.
    if (QWidget* host = HostWindow(); host && host != this) {
        // the whole screen also where no window manager maximises
        if (host->screen()) host->setGeometry(host->screen()->availableGeometry());
        host->setWindowState(host->windowState() | Qt::WindowMaximized);
    }
    ShowReport();
}

bool TFrmDaYinBase::Prepare()
{
    EnsureCreated();
    TReportTemplate t;
    QString error;
    // The template is read from disk on every preparing, so a file changed by the designer takes
    // effect. On failure fPrepared keeps the previous report.
    if (!t.LoadFile(MuBanFile, &error)) {
        TiShiKuang(kMsgLoadTemplateFailed);
        return false;
    }
    TReportEngine engine(t, fData, fFunctions);
    fPrepared = engine.Prepare();
    return true;
}

bool TFrmDaYinBase::ShowReport()
{
    if (!Prepare()) return false;
    frxprvw1->SetReport(fPrepared);
    return true;
}

bool TFrmDaYinBase::ZhiJieDaYin()
{
    EnsureCreated();
    // SetZhi runs first so the subclass's datasets are ready before the engine reads them.
    if (!SetZhi()) return false;
    if (!Prepare()) return false;
    if (!HasPrinters()) {
        TiShiKuang(kMsgNoPrinterInstalled);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    // A printer that cannot be found ends the print with false and no message.
    if (!PrinterHooks().SetUpPrinter(printer, CurrentPrinter())) return false;
    return PrintReportPages(fPrepared, printer);
}

void TFrmDaYinBase::DaYinHuoYuLan(TMuBanXuanZeJieGuo how, QWidget* owner)
{
    if (how == MbXzDy) {
        ZhiJieDaYin();
        return;
    }
    // Any other chooser result does nothing.
    if (how != MbXzYl) return;
    fIsShowModal = true;
    ShowModal(owner);
}

double TFrmDaYinBase::Zoom() const
{
    return frxprvw1->Zoom();
}

void TFrmDaYinBase::btn1Click()
{
    ShowReport();
}

void TFrmDaYinBase::btn2Click()
{
    if (!HasPrinters()) {
        TiShiKuang(kMsgNoPrinterInstalled);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Preselects the program's current printer for the dialog.
    PrinterHooks().SetUpPrinter(printer, CurrentPrinter());
    if (!PrinterHooks().ExecPrintDialog(printer, this)) return;
    // The report is prepared only after the operator accepts, so the print shows the data as it is
    // now; the preview is refreshed with the same pages.
    if (!Prepare()) return;
    frxprvw1->SetReport(fPrepared);
    if (!PrintReportPages(fPrepared, printer)) return;
    // Only a completed print sets HasPrinted and closes the window.
    HasPrinted = true;
    Close();
}

void TFrmDaYinBase::Cbb1Change()
{
    QString text = Cbb1->currentText();
    // '150%' becomes '150', which is a zoom of 1.5. Text that is not a positive number leaves the
    // zoom as it was.
    text.remove(u'%');
    bool ok = false;
    const double percent = text.trimmed().toDouble(&ok);
    if (ok && percent > 0) frxprvw1->SetZoom(percent / 100);
    // Focus goes back to the preview so page keys act on it.
    frxprvw1->setFocus();
}

QAction* TFrmDaYinBase::ExportAction(TReportExportKind kind) const
{
    for (int i = 0; i < 6; ++i)
        if (kExportItems[i].Kind == kind) return fExport[i];
    return nullptr;
}

void TFrmDaYinBase::Export(TReportExportKind kind)
{
    // Whatever path Export leaves by, the working directory returns to AppInfo.SetPath.
    struct RestoreDir {
        ~RestoreDir() { QDir::setCurrent(AppInfo.SetPath); }
    } restore;
    const TExportItem* item = nullptr;
    for (const TExportItem& i : kExportItems)
        if (i.Kind == kind) item = &i;
    if (!item) return;
    // Prepares only when nothing has been prepared yet.
    if (fPrepared.Pages.isEmpty() && !Prepare()) return;
    const QString filter = QString::fromUtf16(item->Filter);
    QString proposed = fPrepared.Title.isEmpty() ? QStringLiteral("报表") : fPrepared.Title;
    // With the filter 'PDF 文件|*.pdf', a title X gives X.pdf, and an empty title gives 报表.pdf.
    proposed += filter.mid(filter.lastIndexOf(u'.'));
    const QString path = DialogHooks().SaveFileName(QStringLiteral("导出文件"), filter, proposed);
    if (path.isEmpty()) return;
    QString error;
    if (!ExportReport(fPrepared, kind, path, &error)) {
        TiShiKuang(QStringLiteral("导出文件失败！") + error);
        return;
    }
    TiShiKuang(QStringLiteral("已导出到：") + QDir::toNativeSeparators(path));
    // After a successful export the report is prepared and shown again.
    ShowReport();
}

void TFrmDaYinBase::btn3Click()
{
    if (!MuBanGuanLiQuanXian()) return;
    // The file's MD5 before and after the designer tells whether the design was saved; an
    // unchanged file is not stored.
    const QString before = MD5File(MuBanFile);
    ShowMuBanSheJi(this, MuBanFile, fData, fFunctions);
    const QString after = MD5File(MuBanFile);
    if (before != after) {
        // A failed store skips the redisplay. Otherwise the report is redrawn with the template as
        // it now stands.
        if (!StoreDesignedTemplate()) return;
    }
    ShowReport();
}

bool TFrmDaYinBase::StoreDesignedTemplate()
{
    QFile f(MuBanFile);
    if (!f.open(QIODevice::ReadOnly)) {
        XieCuoWuRiZhi(f.errorString() + QStringLiteral("：") + MuBanFile, AppInfo.LogFile, kErrDaYinMuBan);
        TiShiKuang(kMsgSaveTemplateFailed + f.errorString());
        return false;
    }
    const QByteArray mb = f.readAll();
    QVariantList out;
    // dmMbXg gets the template name and the file's bytes under kQxDaYinMuBan. out[0] is the
    // modification time, and out[1] is the error text shown on failure.
    if (!Dm1 || !Dm1->dmMbXg({MuBanMin, mb}, kQxDaYinMuBan, out)) {
        TiShiKuang(kMsgSaveTemplateFailed + out.value(1).toString());
        return false;
    }
    // the data module returns no modification time: the zero date-time is stored
    const QDateTime xgsj = out.value(0).toDateTime().isValid() ? out.value(0).toDateTime()
                                                                : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    TFbConnection* db = MuBanKu();
    // The bytes go in as the bound parameter. The time and the template name are spliced in as
    // quoted literals, the time as 'yyyy-M-d HH:mm:ss'.
    if (!db || !db->ExecParams(QStringLiteral("update dymb set mb = ?, xgsj = ") +
                                    QuotedStr(xgsj.toString(QStringLiteral("yyyy-M-d HH:mm:ss"))) +
                                    QStringLiteral(" where bh = ") + QuotedStr(MuBanMin),
                                {mb})) {
        if (db) XieCuoWuRiZhi(db->LastError(), AppInfo.LogFile, kErrDaYinMuBan);
        TiShiKuang(kMsgLocalTemplateFailed);
    }
    // A failed local update is reported but still returns true, so btn3Click still redraws the
    // report.
    return true;
}
