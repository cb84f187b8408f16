// TFrmDanJuXinXiBase: the common base of the voucher entry windows. It drives the life of one
// voucher from the window's side: a new number, loading, checking, the save statements, saving,
// auditing right after saving and printing; the subclass supplies the controls and the per-kind
// work, the kind itself comes from the voucher kinds' table.
#pragma once
#include "core/Fixed.h"
#include "report/Cols.h"
#include "data/DanJuKind.h"
#include "print/DanJuMuBanXuanZe.h"
#include "ui/BaseForm.h"

#include <QPair>
#include <QVector>
#include <functional>

class QCheckBox;
class QDateEdit;
class TMyStringGrid2;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;
class TClientDataSet;
class TFrmSangPinShiShiTiShi;
class TFrmWangLaiDanWeiShiShiTiShi;
class TFrmYuanGonShiShiTiShi;
class TSangPinGrid;
class QRect;

// A partner or carrier as the partner check sees it.
struct TWldwInfo {
    QString dwmc, id, lxdz, lxdh, lxr;
    bool iskh = false, iswlgs = false, isgys = false;
};

// Printing a voucher: choosing the template (the template chooser), then printing or previewing
// it in a print window. Tests replace it.
class TDanJuDaYinHooks {
public:
    virtual ~TDanJuDaYinHooks() = default;
    // Asks for the template of kind `muBanLeiXin`; MbXzQx when cancelled.
    virtual TMuBanXuanZeJieGuo XuanZeMuBan(QWidget* owner, const QString& muBanLeiXin, QString& muBanMin,
                                           QString& muBanFile);
    // Prints (MbXzDy) or previews (MbXzYl) the voucher; `zb` and `cb` are its data packets.
    virtual void DaYin(QWidget* owner, const TDanJuKind& kind, TMuBanXuanZeJieGuo how, const QString& muBanMin,
                       const QString& muBanFile, const QString& zb, const QString& cb);
};
// Installs other hooks (nullptr = the default); returns the previous ones. Not owned.
TDanJuDaYinHooks* SetDanJuDaYinHooks(TDanJuDaYinHooks* hooks);
TDanJuDaYinHooks& DanJuDaYinHooks();
// Prints voucher `lsh` of `kind`: template, print right, exactly one row, not voided, audited.
void DaYinDanJu(QWidget* owner, const TDanJuKind& kind, const TCols_vo& zbzd, const TCols_vo& cbzd, const QString& lsh);

class TFrmDanJuXinXiBase : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmDanJuXinXiBase(const TDanJuKind& kind, QWidget* parent = nullptr);
    ~TFrmDanJuXinXiBase() override;

    // ---- set by the opener before ChuShiZhi
    TXianShiFangShi DanJuXianShiFangShi = kFangShiTianJia;   // view, add or modify
    QString fLSH;
    int CmdFormHwnd = 0;
    // A new voucher starts with these lines (product id, quantity), each product filled as if
    // chosen in the grid (kinds with a product grid that take them: FillNewLines).
    QVector<QPair<QString, TFixed>> XinZengSangPin;

    // ---- the kind
    const TDanJuKind& Kind;
    QString zTbName, zStName, cTbName, cStName;
    int DjShQx = 0, DjDyQx = 0, DjTjQx = 0, DjXgQx = 0;
    TCols_vo Zbzd, Cbzd, SpZd, WldwZd;

    void ChuShiZhi() override;
    // New decimals (system settings saved): the product grids show their numbers with them.
    void ExecuteCmd(const TCommandInfo& cmd) override;

    // ---- the buttons
    void Save();
    void SaveAudit();
    void SaveAuditPrint();
    void Print();

    // The settings file key that says how the window opens next time.
    static bool IsShowModal(const QString& sName, const QString& iniFile);

    // Input typed since the voucher was started, loaded or saved (add and modify mode only).
    bool HasUnsavedInput() const;
    // Asks before the program closes over unsaved input; false keeps the program running.
    bool CanCloseWithProgram() override;

    inline static const QString kDiscardQuestion = QStringLiteral("单据尚未保存，确定要放弃吗？");

protected:
    // ---- components the kinds fill or use
    QLineEdit* fDjBhEdt = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl5 = nullptr;    // what the voucher does when audited
    QWidget* pnl3 = nullptr;   // filled by the subclass
    // the header every kind has (made by the subclass, see NewPnl4)
    QLineEdit* EdtDjbh = nullptr;
    QDateEdit* DtpYeWuRiQi = nullptr;
    QLineEdit* EdtJinSouRen = nullptr;
    QPushButton* btn5 = nullptr;   // ">>" of the handler
    QLineEdit* EdtJinSouRenID = nullptr;
    QLineEdit* EdtBeiZu = nullptr;
    QWidget* pnl2 = nullptr;
    TClientDataSet* ClientDataSet1 = nullptr;
    // The lookup hints (nullptr for kinds without partner, respectively products).
    TFrmWangLaiDanWeiShiShiTiShi* WldwSsTs = nullptr;
    TFrmSangPinShiShiTiShi* SpSsTs = nullptr;

    // ---- per kind
    virtual bool FillCtrls() = 0;
    virtual bool BeforeSaveCheck() = 0;
    virtual QStringList SetSaveSql() = 0;
    // The main row of the voucher for the other windows: the main columns from the main view.
    virtual QStringList SetCmdSql();
    virtual void ChuShiUi() {}
    virtual void SetSelfReadOnly();
    virtual void DelSelfText();
    // Whether a hint is wanted now: the text to look up, the rectangle (window coordinates) it
    // goes below (or above, when there is no room below) and its width.
    virtual bool GetGrpSangPinNeedTiShi(QString&, QRect&, int&) { return false; }
    virtual bool GetGrpWangLaiDanWeiNeedTiShi(QString&, QRect&, int&) { return false; }
    // Enter before any control sees it; true when the window took it.
    virtual bool FormEnter() { return false; }
    // The product field a row's "单价" starts from when a product fills it (empty: none).
    virtual QString PresetPriceField() const { return {}; }
    // Enter's move: the next edit, date or grid of the voucher in screen order (buttons, check
    // boxes, hidden and read-only edits are passed over).
    void EnterNext();
    // What the voucher now holds counts as saved (a new number, loaded, or just saved).
    void MarkUnchanged();
    bool FormCloseQuery() override;

    // Offers the partner (`product` false) or product hint once the key being typed is handled.
    void PostTiShi(bool product);

    // ---- shared checks for BeforeSaveCheck
    // The handler by name: its id into `idEdit`, or added after asking. False stops the save.
    bool JianCaJinSouRen(QLineEdit* nameEdit, QLineEdit* idEdit);
    // A partner ("往来单位") or carrier ("承运单位") by name: its id into `info.id`, or added.
    bool JianCaWangLaiDanWei(TWldwInfo& info, const QString& kindWord);

    // Number, handler and partner (flagged customer, with the extra data of `partner`) in this
    // order; the ids go into their hidden edits. False after the message has been shown.
    bool JianCaBiaoTou(QLineEdit* djbh, QLineEdit* jsr, QLineEdit* jsrId, QLineEdit* wldw, QLineEdit* wldwId,
                       TWldwInfo partner = {});
    // Number and handler only (vouchers without a partner).
    bool JianCaBiaoTou(QLineEdit* djbh, QLineEdit* jsr, QLineEdit* jsrId);
    // Trims every data cell of `grid`.
    static void TrimCells(TMyStringGrid2* grid);

    // ---- shared pieces of the entry windows
    static QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength = 0);
    static QPushButton* SmallButton(QWidget* parent, const char* name, const QString& text);
    static QDateEdit* NewDateEdit(QWidget* parent);   // "DtpYeWuRiQi"
    // The partner edit "EdtWangLaiDanWei" (its own Enter), its ">>" "btn6" and the hidden id edit.
    static void NewPartnerEdits(QWidget* parent, QLineEdit*& name, QPushButton*& pick, QLineEdit*& id);
    // True in add and modify mode, the only modes with save statements; says so otherwise.
    bool SaveSqlMode() const;
    // The detail rows of `cb` into the grid, by column caption (amounts with their decimals).
    void FillGridByCaption(TMyStringGrid2* grid, const TCols_vo& cols, TClientDataSet& cb);
    // Number, date and handler on a new panel `pnl4` of pnl3 (the number is fDjBhEdt); the layout
    // takes more after the handler's ">>".
    QHBoxLayout* NewPnl4(QWidget*& pnl4, QLineEdit*& djbh, QDateEdit*& ywrq, QLineEdit*& jsr, QPushButton*& btn5,
                         QLineEdit*& jsrId);
    // The lines panel `pnl5` of pnl3: the detail grid (its own Enter) with "-", "+" and ">" beside it.
    QWidget* NewPnl5(TMyStringGrid2*& grid, QPushButton*& minus, QPushButton*& plus, QPushButton*& settings);
    // A detail grid named `gridName` with its "-", "+", ">" buttons named `names` (three) beside it,
    // laid out on `parent`.
    static void NewGridWithButtons(QWidget* parent, const char* gridName, const char* const names[3],
                                   TMyStringGrid2*& grid, QPushButton*& minus, QPushButton*& plus, QPushButton*& settings);
    // The header's columns of main row `zb`: number, date, handler, partner and remark.
    static void FillBiaoTou(TClientDataSet& zb, QLineEdit* djbh, QDateEdit* ywrq, QLineEdit* jsr, QLineEdit* jsrId,
                            QLineEdit* wldw, QLineEdit* wldwId, QLineEdit* bz);
    // ">>" of the handler: the employee picker; focus then to `next`.
    void PickHandlerInto(QLineEdit* name, QLineEdit* id, QWidget* next);
    // ">>" of a partner: the partner picker's row; false in view mode or when cancelled.
    bool PickPartnerRow(QVariantMap& row);
    // The partner hint below `edit`, twice as wide, while it has focus and text.
    bool PartnerHintAt(QLineEdit* edit, QString& text, QRect& anchor, int& width);
    // Enter on partner edit `wldw` (or the hint's choice): the hint's name, then on to the next
    // control. An empty edit just moves on: only ">>" opens the picker.
    void PartnerNameEnter(QLineEdit* wldw);
    // Enter in the header: the partner edit or its visible hint as above, the handler edit moves on.
    // True when taken.
    bool BiaoTouEnter(QLineEdit* jsr, QLineEdit* wldw);
    // Hides the partner hint once the focus has gone elsewhere than the hint.
    void HidePartnerHintLater();
    // Enter in handler edit `jsr` moves on, empty or not (">>" opens the employee picker).
    // False when the focus is elsewhere.
    bool HandlerEnter(QLineEdit* jsr);

    // ---- product grids
    // Typing in `sp`'s grid offers the product hint, selecting a cell and leaving the grid hide it.
    void WatchProductGrid(TSangPinGrid* sp);
    // The product picker for `row` of `sp`'s grid; the chosen product fills the row ("单价" from
    // `presetPriceField` where the grid has prices).
    void PickProductInto(TSangPinGrid* sp, int row, const QString& presetPriceField = {});
    // The hint is wanted under the current row of `sp`'s grid while its current column is one of the
    // grid's picker columns with text in it.
    bool ProductHintAt(TSangPinGrid* sp, QString& text, QRect& anchor, int& width);
    // The hint's current product into the current row of `sp`'s grid; false when it has none.
    bool TakeProductHintInto(TSangPinGrid* sp, const QString& presetPriceField = {});
    // The lines of this voucher for column list `cols`, with the product id, in line order;
    // `where` narrows them further (" and lx = 2").
    QString LinesSql(const TCols_vo& cols, const QString& where = {}) const;
    // Lines `cb` into `sp`'s grid by column caption, with their product ids.
    void FillLines(TSangPinGrid* sp, const TCols_vo& cols, TClientDataSet& cb);
    // XinZengSangPin into `sp`'s grid from its first row: each product through the grid's product
    // filling (so "单价" by the automatic price), then its quantity. Products gone meanwhile are left out.
    void FillNewLinesInto(TSangPinGrid* sp, const QString& presetPriceField);
    // Called once a new voucher has its number, when XinZengSangPin holds lines.
    virtual void FillNewLines() {}

    // The voucher's main row (the main columns from the main view) into ClientDataSet1, positioned
    // on it, and the packets of `lineSqls` into `lines`, in one read (right 2). False when the read
    // failed or, after saying so, when the voucher is not there.
    bool LoadDanJu(const QStringList& lineSqls, QStringList& lines);
    // The rows of one query (right 2) into ClientDataSet1; false when the query failed.
    bool LoadQuery(const QString& sql);
    bool SaveToDb();
    // Audits the voucher just saved; false with `error` (empty when the right is missing).
    bool AuditSaved(QString& error);
    void AfterSave();
    bool NewNumber();

    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- components
    QWidget* pnl1 = nullptr;
    QPushButton* btn1 = nullptr;   // 保存
    QPushButton* btn3 = nullptr;   // 保存/审核
    QPushButton* btn4 = nullptr;   // 保存/审核/打印, 打印 in view mode
    QPushButton* btn2 = nullptr;   // 取消
    QCheckBox* chkAfterSaveAdd = nullptr;
    QGroupBox* grpQiDon = nullptr;       // 下次启动方式
    QRadioButton* RBtnBqck = nullptr;    // 标签窗口
    QRadioButton* RBtnDhkck = nullptr;   // 对话窗口
    QTimer* Timer1 = nullptr;
    // The handler hint under the 经手人 edit (every kind has one).
    TFrmYuanGonShiShiTiShi* JsrSsTs = nullptr;

    // ---- the handler hint
    void PostHandlerHint();
    // The hint's current employee into the handler edits, focus on; false when it has none.
    bool TakeHandlerHint();
    QLineEdit* fJsrEdit = nullptr;
    QLineEdit* fJsrIdEdit = nullptr;

    void LoadTimer();
    void WriteShowModal();
    // The checks before a save: the kind's own, then the question about negative quantities.
    bool CheckBeforeSave();
    // "第N行数量为负数…" once for the first row with a negative quantity; false when refused.
    bool NegativeQtyConfirmed();
    // Enter in a product grid's "商品名称" cell holding a product's barcode: the product is put in
    // as scanned (TSangPinGrid::SaoMa). An EAN or UPC no product has is told, and a product with it
    // may be added. True when taken.
    bool SaoMaEnter();
    // The product whose barcode is `code` into `product` (the product columns): 1 found, 0 none,
    // -1 when the database could not be asked. `byIndex`: the hint index may answer.
    int ProductByBarcode(const QString& code, TClientDataSet& product, bool byIndex = true);
    // Esc: closes a visible hint; nothing else (a dialog-hosted voucher must not close on it).
    void EscapeKey();
    // What the operator can change, numbers compared by value.
    QString InputState() const;
    bool fSetUp = false;
    bool fHasUnchanged = false;
    QString fUnchangedState;
    QList<TSangPinGrid*> fSpGrids;
};

// Tag of the controls that handle Enter themselves (handler, partner edits, the detail grid).
constexpr int kTagOwnEnter = 50;
void SetOwnEnter(QWidget* w);
