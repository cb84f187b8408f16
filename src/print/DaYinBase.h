// TFrmDaYinBase: the print window. The caller fills its datasets, names the template and either
// shows it (preview with print, zoom, export and template design) or prints directly.
#pragma once
#include "report/BaoBiaoDaoChu.h"
#include "report/BaoBiaoHanShu.h"
#include "report/BaoBiaoShuJu.h"
#include "print/DanJuMuBanXuanZe.h"
#include "ui/BaseForm.h"

class QAction;
class QComboBox;
class QMenu;
class QPrinter;
class QToolBar;
class QToolButton;
class TReportPreview;

inline const QString kMsgNoPrinterInstalled = QStringLiteral("您电脑中没有安装打印机！");
inline const QString kMsgSaveTemplateFailed = QStringLiteral("保存模板失败！");
inline const QString kMsgLocalTemplateFailed = QStringLiteral("更新本地模板失败！");
// The template-management right: "此操作需要：打印模板管理 权限！" when the operator lacks it.
bool MuBanGuanLiQuanXian();
class TFbConnection;
// The account set's template store (dymb.mdb), connected when needed; nullptr (logged) when it
// cannot be opened.
TFbConnection* MuBanKu();

class TFrmDaYinBase : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmDaYinBase(QWidget* parent = nullptr);
    ~TFrmDaYinBase() override;

    // ---- set by the caller
    QString MuBanLeiXin;
    QString MuBanMin;
    QString MuBanFile;
    bool HasPrinted = false;

    // Datasets and report functions; ChuShiZhi (or the first show or print) fills "系统设置"
    // and registers the functions.
    TReportData& Data() { return fData; }
    const TReportData& Data() const { return fData; }
    TReportFunctions& Functions() { return fFunctions; }
    const TReportValue& FunResult() const { return fFunctions.LastResult; }
    const TPreparedReport& Prepared() const { return fPrepared; }

    void ChuShiZhi() override;
    // Loads MuBanFile and shows it prepared in the preview; false (after the message) when the
    // template could not be loaded.
    bool ShowReport();
    // Prints on the current printer without a dialog.
    bool ZhiJieDaYin();
    // What the template chooser said: print directly (MbXzDy) or preview in a dialog over `owner`.
    void DaYinHuoYuLan(TMuBanXuanZeJieGuo how, QWidget* owner);
    double Zoom() const;

    // ---- components
    QToolBar* Tbtlb1 = nullptr;
    QToolButton* btn1 = nullptr;      // 重显报表
    QToolButton* btn2 = nullptr;      // 打印
    QWidget* Pnlpnl1 = nullptr;
    QComboBox* Cbb1 = nullptr;        // 显示比例
    QToolButton* btn3 = nullptr;      // 设计模板
    QToolButton* btn8 = nullptr;      // 导出文件
    TReportPreview* frxprvw1 = nullptr;
    QMenu* pm1 = nullptr;

    // The export menu's items in the menu's order: XLS, XML, PDF, JPG, HTML, RTF.
    QAction* ExportAction(TReportExportKind kind) const;
    // Exports to a file the operator names, then shows the report again.
    void Export(TReportExportKind kind);

protected:
    // The concrete window's column sets; first thing of the creation.
    virtual void FuChuZhi() = 0;
    // Registers report functions besides the two every report has.
    virtual void FrxAddFunction() {}
    // Prepares the datasets before a direct print.
    virtual bool SetZhi() = 0;
    void FormShow() override;
    // "重显报表"; the voucher windows rebuild their blank lines first.
    virtual void btn1Click();

private:
    void EnsureCreated();
    bool Prepare();
    void btn2Click();
    void btn3Click();
    void Cbb1Change();
    bool StoreDesignedTemplate();

    bool fCreated = false;
    TReportData fData;
    TReportFunctions fFunctions;
    TPreparedReport fPrepared;
    QAction* fExport[6] = {};
};
