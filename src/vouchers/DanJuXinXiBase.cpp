/*
 * Builds the frame of a voucher entry window and runs its life cycle: loading, unsaved-input
 * tracking, saving, auditing, printing and keyboard handling. Subclasses fill pnl3 in ChuShiUi and
 * supply the save SQL, the checks and the loading. The frame's upper header pnl1 and the bottom
 * bar pnl2 hold the save buttons. DanJuXianShiFangShi selects add, view or edit. FormShow sets up
 * once and starts Timer1, whose LoadTimer either fills a stored voucher or fetches a new number.
 * An application-wide event filter installed in FormShow routes Enter, Escape, Up and Down, and
 * drives the partner, product and handler hint frames. DaYinDanJu, shared with the list window,
 * prints through replaceable hooks held in gDaYin.
 */
#include "vouchers/DanJuXinXiBase.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/QuanXian.h"
#include "core/SafeCall.h"
#include "core/Seam.h"
#include "core/SqlText.h"
#include "core/TiaoMa.h"
#include "data/HintIndexes.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "report/DefaultColSets.h"
#include "grid/MyStringGrid2.h"
#include "print/DanJuDaYinBase.h"
#include "core/Log.h"
#include "ui/FormRegistry.h"
#include "ui/MainHost.h"
#include "ui/UiHelpers.h"
#include "data/DanJuKind.h"
#include "vouchers/SangPinGrid.h"
#include "vouchers/ShiShiTiShi.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

namespace {

constexpr qint64 kErrDanJu = ErrNo::kVoucherWindow;
// Name of the dynamic property that SetOwnEnter sets; eventFilter walks up from the focus widget
// looking for it.
const char* const kTag = "Tag";

// DaYinDanJu reaches template selection and printing only through DanJuDaYinHooks, which reads
// from here, so SetDanJuDaYinHooks can swap the hooks.
TSeam<TDanJuDaYinHooks> gDaYin;

// A chooser's row as a one-row data set, the form a grid row is filled from.
void RowToDataSet(const QVariantMap& row, TClientDataSet& cds)
{
    // Values of type TFixed become Fixed fields and everything else becomes a 200-wide String
    // field. One record is appended and posted, and the cursor is left on it.
    cds.ClearFields();
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        cds.AddField(it.key(), it.value().metaType() == QMetaType::fromType<TFixed>() ? TFieldType::Fixed : TFieldType::String,
                     200);
    cds.CreateDataSet();
    cds.Append();
    for (auto it = row.cbegin(); it != row.cend(); ++it) cds.FieldByName(it.key()).SetValue(it.value());
    cds.Post();
    cds.First();
}

// True when the operator holds right n now (read again from the account set); tells otherwise.
bool YouQuanXian(int n)
{
    QString message;
    // The check runs on a copy of CurUser, so the global operator record is not touched. Without
    // Dm1 the answer is false and the message is still shown.
    TUser user = CurUser;
    if (Dm1 && Dm1->dmQuanXianYanZen(message, user, n)) return true;
    TiShiKuang(QStringLiteral("当前用户没有“") + QuanXianMin().value(n) + QStringLiteral("”权限！"));
    return false;
}

// A number compares by value ("5", "5.00"), any other text as it stands.
QString Comparable(const QString& text)
{
    const QString t = text.trimmed();
    TFixed v;
    // Example: "5", " 5.00" and "5.0" all give the same ToSql text, so a reformatted number does
    // not count as changed input; "abc " becomes "abc".
    return TFixed::ParseChecked(t, &v) == TFixed::TParseResult::Ok ? v.ToSql() : t;
}

// Where Enter stops in a voucher: the controls the operator types into.
bool IsEnterStop(const QWidget* w)
{
    // Hidden, disabled and untabbable widgets are never a stop. So are widgets that pass focus on
    // through a focus proxy and the grid's in-place editor.
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) return false;
    if (qobject_cast<const TInplaceEditListMy*>(w)) return false;
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly() && !qobject_cast<const QAbstractSpinBox*>(e->parentWidget());
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const TCustomGridMy*>(w);
}

// An id made of the time, as new handlers and partners get it.
QString ShiJianId()
{
    // Fifteen digits down to the millisecond, so two ids made within the same millisecond are
    // equal.
    return TClock::Now().toString(QStringLiteral("yyMMddhhmmsszzz"));
}

} // namespace

TMuBanXuanZeJieGuo TDanJuDaYinHooks::XuanZeMuBan(QWidget* owner, const QString& muBanLeiXin, QString& muBanMin,
                                                  QString& muBanFile)
{
    // The default hook only forwards; a replacement set through SetDanJuDaYinHooks can answer
    // without a dialog.
    return XuanZeDaYinMuBan(owner, muBanLeiXin, muBanMin, muBanFile);
}

void TDanJuDaYinHooks::DaYin(QWidget* owner, const TDanJuKind& kind, TMuBanXuanZeJieGuo how, const QString& muBanMin,
                             const QString& muBanFile, const QString& zb, const QString& cb)
{
    // With no print window for the kind, the missing class name is logged and nothing is printed.
    std::unique_ptr<TFrmDanJuDaYinBase> frm = NewDanJuDaYin(kind, owner);
    if (!frm) {
        XieCuoWuRiZhi(QStringLiteral("没有单据打印窗口：") + QString::fromLatin1(kind.DaYinClass), AppInfo.LogFile, kErrDanJu);
        return;
    }
    frm->MuBanLeiXin = QString::fromLatin1(kind.MuBanName);
    frm->MuBanMin = muBanMin;
    frm->MuBanFile = muBanFile;
    // The window gets the template first, then the main and line packets, and prints or previews
    // as the template choice said.
    frm->SetDanJu(zb, cb);
    frm->DaYinHuoYuLan(how, owner);
}

TDanJuDaYinHooks* SetDanJuDaYinHooks(TDanJuDaYinHooks* hooks)
{
    return gDaYin.Set(hooks);
}

TDanJuDaYinHooks& DanJuDaYinHooks()
{
    return gDaYin.Get();
}

void SetOwnEnter(QWidget* w)
{
    // eventFilter then lets this widget, or anything inside it, handle Enter itself instead of
    // moving on.
    w->setProperty(kTag, kTagOwnEnter);
}

// Like the list, Kind is held by reference; the table and view names and the rights are copied
// once.
TFrmDanJuXinXiBase::TFrmDanJuXinXiBase(const TDanJuKind& kind, QWidget* parent)
    : TFrmBase(parent), Kind(kind), zTbName(QString::fromLatin1(kind.ZTbName)), zStName(QString::fromLatin1(kind.ZStName)),
      cTbName(QString::fromLatin1(kind.CTbName)), cStName(QString::fromLatin1(kind.CStName)), DjShQx(kind.ShQx),
      DjDyQx(kind.DyQx), DjTjQx(kind.TjQx), DjXgQx(kind.XgQx)
{
    sName = QString::fromLatin1(kind.SName);
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
    ClientDataSet1 = new TClientDataSet(this);
    ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));

    // The window has three rows: the title in pnl1, subclass content in pnl3 (which takes the
    // stretch), and the options and buttons in pnl2.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    auto* top = new QHBoxLayout(pnl1);
    lbl1 = new QLabel(pnl1);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 20px;"));
    lbl5 = new QLabel(pnl1);
    lbl5->setObjectName(QStringLiteral("lbl5"));
    lbl5->setStyleSheet(QStringLiteral("color: #a00000;"));
    top->addWidget(lbl1);
    top->addSpacing(20);
    top->addWidget(lbl5, 1);
    root->addWidget(pnl1);

    pnl3 = new QWidget(this);
    pnl3->setObjectName(QStringLiteral("pnl3"));
    root->addWidget(pnl3, 1);

    pnl2 = new QWidget(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    auto* bottom = new QHBoxLayout(pnl2);
    // The radio chosen here is written to the ini as IsShowModal; the list window reads it through
    // IsShowModal to open the next voucher as a dialog or a tab.
    grpQiDon = new QGroupBox(QStringLiteral("下次启动方式"), pnl2);
    grpQiDon->setObjectName(QStringLiteral("grpQiDon"));
    auto* radios = new QHBoxLayout(grpQiDon);
    radios->setContentsMargins(6, 2, 6, 2);
    RBtnBqck = new QRadioButton(QStringLiteral("标签窗口"), grpQiDon);
    RBtnBqck->setObjectName(QStringLiteral("RBtnBqck"));
    RBtnDhkck = new QRadioButton(QStringLiteral("对话窗口"), grpQiDon);
    RBtnDhkck->setObjectName(QStringLiteral("RBtnDhkck"));
    radios->addWidget(RBtnBqck);
    radios->addWidget(RBtnDhkck);
    bottom->addWidget(grpQiDon);
    chkAfterSaveAdd = new QCheckBox(QStringLiteral("保存后不关闭继续添加新记录"), pnl2);
    chkAfterSaveAdd->setObjectName(QStringLiteral("chkAfterSaveAdd"));
    bottom->addWidget(chkAfterSaveAdd);
    bottom->addStretch(1);
    btn1 = AddButton(pnl2, bottom, "btn1", QStringLiteral("保存"));
    btn3 = AddButton(pnl2, bottom, "btn3", QStringLiteral("保存/审核"));
    btn4 = AddButton(pnl2, bottom, "btn4", QStringLiteral("保存/审核/打印"));
    btn2 = AddButton(pnl2, bottom, "btn2", QStringLiteral("取消"));
    root->addWidget(pnl2);

    // The partner and product hint frames exist only when the kind names an ini section for them.
    // Code using WldwSsTs and SpSsTs checks them for null.
    if (*kind.WldwSsTsSName) {
        WldwSsTs = new TFrmWangLaiDanWeiShiShiTiShi(this);
        WldwSsTs->setObjectName(QStringLiteral("WldwSsTs"));
        WldwSsTs->hide();
    }
    if (*kind.SpSsTsSName) {
        SpSsTs = new TFrmSangPinShiShiTiShi(this);
        SpSsTs->setObjectName(QStringLiteral("SpSsTs"));
        SpSsTs->hide();
    }
    // The handler hint frame is made for every kind.
    JsrSsTs = new TFrmYuanGonShiShiTiShi(this);
    JsrSsTs->setObjectName(QStringLiteral("JsrSsTs"));
    JsrSsTs->hide();
    connect(JsrSsTs, &TFraShiShiTiShiBase::Chosen, this, [this] { SafeCall(kErrDanJu, [&] { TakeHandlerHint(); }); });

    // Single-shot, started with 1 ms in FormShow, so loading runs after the window is on screen.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, SafeSlot(kErrDanJu, this, &TFrmDanJuXinXiBase::LoadTimer));

    OnClick(btn1, this, &TFrmDanJuXinXiBase::Save, kErrDanJu);
    OnClick(btn3, this, &TFrmDanJuXinXiBase::SaveAudit, kErrDanJu);
    OnClick(btn4, this, &TFrmDanJuXinXiBase::SaveAuditPrint, kErrDanJu);
    // Cancel only closes; FormCloseQuery decides whether to ask about unsaved input.
    connect(btn2, &QPushButton::clicked, this, [this] { Close(); });
    // Each click writes the start mode at once, besides the write in FormClose.
    for (QRadioButton* r : {RBtnBqck, RBtnDhkck})
        connect(r, &QRadioButton::clicked, this, SafeSlot(kErrDanJu, this, &TFrmDanJuXinXiBase::WriteShowModal));
    resize(1008, 614);
}

TFrmDanJuXinXiBase::~TFrmDanJuXinXiBase()
{
    // FormClose removes the filter too; this covers a window destroyed without going through
    // FormClose.
    qApp->removeEventFilter(this);
}

void TFrmDanJuXinXiBase::ChuShiZhi()
{
    // Re-read here because OpenXinXi calls ChuShiZhi after creating the window and before showing
    // it.
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
}

void TFrmDanJuXinXiBase::ExecuteCmd(const TCommandInfo& cmd)
{
    // Only a settings save matters here, and only kinds with product lines react to it.
    if (cmd.MessageID != kCmdXtszSaved || !Kind.HasLines()) return;
    const TLbzdSetProcedure defaults = ColSetProcedure(QString::fromLatin1(Kind.CbzdSet));
    for (TSangPinGrid* sp : std::as_const(fSpGrids)) {
        // Without a default column set, each grid is only reformatted with the decimals it already
        // has.
        if (defaults) sp->Cols()->TakeDecimalsFrom(defaults);
        sp->Reformat();
    }
}

bool TFrmDanJuXinXiBase::IsShowModal(const QString& sName, const QString& iniFile)
{
    return DanJuIsShowModal(sName, iniFile);
}

void TFrmDanJuXinXiBase::FormShow()
{
    TFrmBase::FormShow();
    // a tab shows again when it comes back to the front: the window is set up once
    if (fSetUp) return;
    fSetUp = true;
    (IsMdiChild() ? RBtnBqck : RBtnDhkck)->setChecked(true);
    if (Kind.HasLines()) {
        // For each column set the kind's defaults come first and the saved file second. Zbzd gets
        // no file, so its column list always comes from the defaults.
        ApplyColSet(QString::fromLatin1(Kind.CbzdSet), Cbzd);
        Cbzd.SetFromFile(fConfigPath + sName + QStringLiteral("db2.db"));
    }
    ApplyColSet(QString::fromLatin1(Kind.ZbzdSet), Zbzd);
    ApplyColSet(QStringLiteral("SangPinLbzdSet"), SpZd);
    SpZd.SetFromFile(fConfigPath + sName + QStringLiteral("dbSpzd.db"));
    ApplyColSet(QStringLiteral("WangLaiDanWeiLbzdSet"), WldwZd);
    WldwZd.SetFromFile(fConfigPath + sName + QStringLiteral("dbWldwzd.db"));
    // Each hint frame needs its section name before ChuShiHua and SetUi run.
    if (WldwSsTs) {
        WldwSsTs->sName = QString::fromLatin1(Kind.WldwSsTsSName);
        WldwSsTs->ChuShiHua();
        WldwSsTs->SetUi();
    }
    if (SpSsTs) {
        SpSsTs->sName = QString::fromLatin1(Kind.SpSsTsSName);
        SpSsTs->ChuShiHua();
        SpSsTs->SetUi();
    }
    JsrSsTs->sName = QString::fromLatin1(Kind.SName) + QStringLiteral("JsrSsts");
    JsrSsTs->ChuShiHua();
    JsrSsTs->SetUi();
    // ChuShiUi builds the subclass content after the column sets are ready, so it can use them.
    ChuShiUi();
    // Continued adding is on unless the operator turned it off.
    chkAfterSaveAdd->setChecked(DuIniBool(QStringLiteral("chkAfterSaveAdd"), sName, fIniFile, true));

    switch (DanJuXianShiFangShi) {
    case kFangShiTianJia:
        setWindowTitle(windowTitle() + QStringLiteral(" @ 添加"));
        break;
    case kFangShiChaKan:
        setWindowTitle(windowTitle() + QStringLiteral(" @ 查看"));
        btn1->hide();
        // In view mode btn4 is relabelled; SaveAuditPrint sees the view mode and only prints.
        btn3->hide();
        btn4->setText(QStringLiteral("打印"));
        chkAfterSaveAdd->hide();
        SetSelfReadOnly();
        break;
    case kFangShiXiuGai:
        setWindowTitle(windowTitle() + QStringLiteral(" @ 修改"));
        chkAfterSaveAdd->hide();
        break;
    // An unknown mode closes the window on the next turn of the event loop. The event filter is
    // not installed and Timer1 never starts.
    default:
        TiShiKuang(QStringLiteral("载入参数选项错误！"));
        QTimer::singleShot(0, this, [this] { Close(); });
        return;
    }
    lbl1->setText(windowTitle());
    // The filter sees the events of every widget in the application while this window is set up;
    // eventFilter narrows them to this window.
    qApp->installEventFilter(this);
    Timer1->start(1);   // loading runs once the window shows
}

void TFrmDanJuXinXiBase::LoadTimer()
{
    // FillCtrls (subclass code) loads the stored voucher, and a failure closes the window.
    if (DanJuXianShiFangShi == kFangShiChaKan || DanJuXianShiFangShi == kFangShiXiuGai) {
        if (!FillCtrls()) {
            Close();
            return;
        }
        if (fDjBhEdt) fDjBhEdt->setReadOnly(true);
        // the state of the loaded voucher (its main row) in the title: "（已审核）", "（已作废）"
        const TField yx = ClientDataSet1->FindField(QStringLiteral("yx"));
        const TField ysh = ClientDataSet1->FindField(QStringLiteral("ysh"));
        // A voided flag wins over audited: yx 0 with ysh 1 shows 已作废. Missing fields show nothing.
        const QString state = yx.IsValid() && yx.AsInteger() == 0     ? QStringLiteral("已作废")
                              : ysh.IsValid() && ysh.AsInteger() == 1 ? QStringLiteral("已审核")
                                                                      : QString();
        if (!state.isEmpty()) {
            setWindowTitle(windowTitle() + QStringLiteral("（") + state + QStringLiteral("）"));
            lbl1->setText(windowTitle());
        }
        // The loaded values become the baseline, so only later edits count as unsaved input.
        MarkUnchanged();
        return;
    }
    // the lines given stay unsaved input
    if (NewNumber() && !XinZengSangPin.isEmpty()) FillNewLines();
}

bool TFrmDanJuXinXiBase::NewNumber()
{
    // Without Dm1 the number comes back empty and takes the failure path below.
    const QString djbh = Dm1 ? Dm1->dmGetNewBianHao(zStName) : QString();
    if (djbh.isEmpty()) {
        TiShiKuang(QStringLiteral("取得新单据编号失败！"));
        // With fHasUnchanged false, HasUnsavedInput is false, so the close below does not ask.
        fHasUnchanged = false;   // nothing left worth asking about
        Close();
        return false;
    }
    // The number is read-only once set, so InputState never includes it.
    if (fDjBhEdt) {
        fDjBhEdt->setText(djbh);
        fDjBhEdt->setReadOnly(true);
    }
    // NewNumber also runs after DelSelfText in AfterSave, so the cleared form becomes the new
    // baseline.
    MarkUnchanged();
    return true;
}

// ---- unsaved input

QString TFrmDanJuXinXiBase::InputState() const
{
    // Walks every widget under pnl3 in findChildren order and records: editable line edits by name
    // with their Comparable text, date edits by position, checkboxes by name, and each non-empty
    // grid cell by grid name, column and row, skipping the header row and column. Combo boxes,
    // radio buttons and read-only edits are not recorded, so changing them never counts as unsaved
    // input.
    QStringList parts;
    for (const QWidget* w : pnl3->findChildren<QWidget*>()) {
        if (qobject_cast<const TInplaceEditListMy*>(w)) continue;   // its text is in the cell
        if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
            if (!e->isReadOnly() && !qobject_cast<const QAbstractSpinBox*>(e->parentWidget()))
                parts << e->objectName() + u'=' + Comparable(e->text());
        } else if (const auto* d = qobject_cast<const QDateEdit*>(w)) {
            parts << d->date().toString(Qt::ISODate);
        } else if (const auto* c = qobject_cast<const QCheckBox*>(w)) {
            parts << c->objectName() + (c->isChecked() ? QStringLiteral("=1") : QStringLiteral("=0"));
        } else if (const auto* g = qobject_cast<const TCustomGridMy*>(w)) {
            for (int r = 1; r < g->RowCount(); ++r)
                for (int c = 1; c < g->ColCount(); ++c)
                    if (const QString cell = Comparable(g->Cells(c, r)); !cell.isEmpty())
                        parts << QStringLiteral("%1:%2,%3=").arg(g->objectName()).arg(c).arg(r) + cell;
        }
    }
    // Parts are joined with the unit separator 0x1f, a character that does not occur in typed
    // text.
    return parts.join(QChar(0x1f));
}

void TFrmDanJuXinXiBase::MarkUnchanged()
{
    fUnchangedState = InputState();
    fHasUnchanged = true;
}

// View mode never has unsaved input. The same holds before the first MarkUnchanged and after a
// failed NewNumber.
bool TFrmDanJuXinXiBase::HasUnsavedInput() const
{
    if (DanJuXianShiFangShi != kFangShiTianJia && DanJuXianShiFangShi != kFangShiXiuGai) return false;
    return fHasUnchanged && InputState() != fUnchangedState;
}

bool TFrmDanJuXinXiBase::FormCloseQuery()
{
    if (!HasUnsavedInput()) return true;
    // the program is closing: asked before (CanCloseWithProgram), or nobody is there to answer
    if (MainHost() && (MainHost()->IsClosing() || MainHost()->ClosingUnattended())) return true;
    return QueRenShanChu(kDiscardQuestion);
}

bool TFrmDanJuXinXiBase::CanCloseWithProgram()
{
    if (!HasUnsavedInput()) return true;
    // The voucher's tab is brought to the front before the question, so the operator sees which
    // voucher is meant.
    if (QMdiSubWindow* sub = MdiWindow())
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);   // the voucher asked about
    return QueRenShanChu(kDiscardQuestion);
}

void TFrmDanJuXinXiBase::FormClose()
{
    qApp->removeEventFilter(this);
    XieIniBool(QStringLiteral("chkAfterSaveAdd"), sName, chkAfterSaveAdd->isChecked(), fIniFile);
    XieIniBool(QStringLiteral("IsShowModal"), sName, RBtnDhkck->isChecked(), fIniFile);
    // Cbzd is saved only when it has columns, so an empty set never overwrites the saved file.
    if (Kind.HasLines() && Cbzd.ColCount() > 0) Cbzd.SaveToFile(fConfigPath + sName + QStringLiteral("db2.db"));
    TFrmBase::FormClose();
}

void TFrmDanJuXinXiBase::WriteShowModal()
{
    XieIniBool(QStringLiteral("IsShowModal"), sName, RBtnDhkck->isChecked(), fIniFile);
}

QStringList TFrmDanJuXinXiBase::SetCmdSql()
{
    // In add mode the lsh is not known before saving, so this marker takes its place in the select
    // that goes with the add call.
    const QString lsh = DanJuXianShiFangShi == kFangShiTianJia ? QStringLiteral("||L|S|H||") : fLSH;
    return {Zbzd.GetSql() + QStringLiteral(" from ") + zStName + QStringLiteral(" where lsh = ") + QuotedStr(lsh)};
}

void TFrmDanJuXinXiBase::SetSelfReadOnly()
{
    SheZhiZhiDuQuanBu(pnl3, true);
}

void TFrmDanJuXinXiBase::DelSelfText()
{
    QingKongQuanBu(pnl3);
}

// ---- the buttons

void TFrmDanJuXinXiBase::Save()
{
    // AfterSave runs only after the checks and the write both succeed.
    if (!CheckBeforeSave() || !SaveToDb()) return;
    AfterSave();
}

void TFrmDanJuXinXiBase::SaveAudit()
{
    if (!CheckBeforeSave() || !SaveToDb()) return;
    QString error;
    // The voucher is already saved, so a failed audit still ends with AfterSave; the message
    // points the operator to the list window.
    if (!AuditSaved(error))
        TiShiKuang(QStringLiteral("单据已保存成功，但审核时失败！如需审核请到单据管理窗口找到本单据进行审核。错误：") + error);
    AfterSave();
}

void TFrmDanJuXinXiBase::SaveAuditPrint()
{
    // In view mode btn4 reads 打印 and prints the loaded voucher without saving.
    if (DanJuXianShiFangShi == kFangShiChaKan) {
        Print();
        return;
    }
    if (!CheckBeforeSave() || !SaveToDb()) return;
    QString error;
    // Printing follows only a successful audit; DaYinDanJu refuses unaudited vouchers anyway.
    if (AuditSaved(error))
        Print();
    else
        TiShiKuang(QStringLiteral("单据已保存成功，但审核时失败！如需审核请到单据管理窗口找到本单据进行审核。错误：") + error);
    AfterSave();
}

bool TFrmDanJuXinXiBase::CheckBeforeSave()
{
    // The negative-quantity question comes only after the subclass's checks pass.
    return BeforeSaveCheck() && NegativeQtyConfirmed();
}

bool TFrmDanJuXinXiBase::NegativeQtyConfirmed()
{
    // Only the first grid holding a negative row asks, and that answer decides; later grids are
    // not checked. A row number above 0 means one was found.
    for (TSangPinGrid* sp : std::as_const(fSpGrids))
        if (const int row = sp->FirstNegativeRow(); row > 0)
            return QueRenShanChu(QStringLiteral("第") + QString::number(row) +
                                 QStringLiteral("行数量为负数，确定要保存吗？如为退货，请使用退货单。"));
    return true;
}

void TFrmDanJuXinXiBase::AfterSave()
{
    // Continued adding applies only in add mode. If NewNumber fails it closes the window itself.
    if (chkAfterSaveAdd->isChecked() && DanJuXianShiFangShi == kFangShiTianJia) {
        DelSelfText();
        NewNumber();
        return;
    }
    Close();
}

bool TFrmDanJuXinXiBase::SaveToDb()
{
    const QStringList sqls = SetSaveSql();
    // An empty statement list means SetSaveSql refused and the subclass has already reported the
    // problem, so nothing more is shown.
    if (sqls.isEmpty() || !Dm1) return false;
    const QStringList cmdSql = SetCmdSql();
    TCommandInfo cmd;
    cmd.MessageID = DanJuXianShiFangShi == kFangShiXiuGai ? kCmdRecordChanged : kCmdRecordAdded;
    cmd.Par1 = zStName;
    cmd.CtrlFormHandle = CmdFormHwnd;
    QString reStr;
    bool ok = false;
    // An edit saves against the current fLSH. An add receives the new lsh, which is stored so a
    // following AuditSaved or Print reaches the voucher just saved.
    if (DanJuXianShiFangShi == kFangShiXiuGai) {
        ok = Dm1->dmDjBcU(sqls, cmdSql, reStr, fLSH, zStName, cmd, DjXgQx);
    } else {
        QString lsh;
        ok = Dm1->dmDjbcA(sqls, cmdSql, lsh, reStr, zStName, cmd, DjTjQx);
        if (ok) fLSH = lsh;
    }
    if (ok) {
        // The saved state becomes the baseline, so closing right after saving does not ask.
        MarkUnchanged();
        TiShiKuang(QStringLiteral("保存成功！"));
        return true;
    }
    // what failed is read from the database's error codes; the text is shown in lower case
    const QString error = reStr.toLower();
    const TDbError& db = Dm1->LastDjError();
    // A foreign key whose name contains YGZL means the handler is missing, and WLDW means the
    // partner is missing. Any unique-key failure is taken as a duplicate number. Everything else
    // shows the lower-cased error text.
    if (db.Kind == TDbErrorKind::ForeignKey && db.Name.contains(QLatin1String("YGZL")))
        TiShiKuang(QStringLiteral("经手人不存在！"));
    else if (db.Kind == TDbErrorKind::ForeignKey && db.Name.contains(QLatin1String("WLDW")))
        TiShiKuang(QStringLiteral("往来单位不存在！请检查客户名称或者承运单位是否在往来单位资料中存在！"));
    else if (db.Kind == TDbErrorKind::UniqueKey)
        TiShiKuang(QStringLiteral("单据编号重复！"));
    else
        TiShiKuang(QStringLiteral("保存到数据库失败！") + error);
    return false;
}

bool TFrmDanJuXinXiBase::AuditSaved(QString& error)
{
    error.clear();
    // The audit right is read again from the account set rather than from the cached operator.
    if (!YouQuanXian(DjShQx)) return false;
    TCommandInfo cmd;
    cmd.MessageID = kCmdRecordChanged;
    cmd.Par1 = zStName;
    cmd.CtrlFormHandle = CmdFormHwnd;
    const QStringList cmdSql{Zbzd.GetSql() + QStringLiteral(" from ") + zStName + QStringLiteral(" where lsh = ") +
                             QuotedStr(fLSH)};
    // Audits the voucher by fLSH, which SaveToDb has just set or confirmed.
    return Dm1->dmDjsh(DjShQx, error, cmdSql, true, cmd, zTbName, fLSH);
}

void TFrmDanJuXinXiBase::Print()
{
    DaYinDanJu(this, Kind, Zbzd, Cbzd, fLSH);
}

// The template is chosen before the print right is checked, so cancelling the choice returns
// quietly. The main row, the lines (for kinds with lines) and the partner contact are then read in
// one dmGetSj2 call.
void DaYinDanJu(QWidget* owner, const TDanJuKind& kind, const TCols_vo& zbzd, const TCols_vo& cbzd, const QString& lsh)
{
    QString muBanMin, muBanFile;
    const TMuBanXuanZeJieGuo how =
        DanJuDaYinHooks().XuanZeMuBan(owner, QString::fromLatin1(kind.MuBanName), muBanMin, muBanFile);
    if (how == MbXzQx) return;
    if (!YouQuanXian(kind.DyQx)) return;
    QStringList sqls{zbzd.GetSql() + QStringLiteral(" from ") + QString::fromLatin1(kind.ZStName) +
                     QStringLiteral(" where lsh = ") + QuotedStr(lsh)};
    if (kind.HasLines())
        sqls << cbzd.GetSql() + QStringLiteral(" from ") + QString::fromLatin1(kind.CStName) + QStringLiteral(" where lsh = ") +
                    QuotedStr(lsh);
    const QString contact = PartnerContactSql(kind, zbzd, lsh);
    // The contact result follows the others: index 1 without lines, 2 with lines.
    const int contactAt = int(sqls.size());
    if (!contact.isEmpty()) sqls << contact;
    QStringList data;
    if (!Dm1->dmGetSj2(sqls, data, kind.DyQx)) return;
    TClientDataSet zb;
    zb.SetXmlData(data.value(0));
    // Both a missing voucher and more than one row with this lsh are refused.
    if (zb.RecordCount() != 1) {
        TiShiKuang(QStringLiteral("此单据不存在！"));
        return;
    }
    zb.First();
    // Voided (yx 0) is checked before audited, so a voided audited voucher is reported as voided.
    if (zb.FieldByName(QStringLiteral("yx")).AsInteger() == 0) {
        TiShiKuang(QStringLiteral("此单据已被作废！"));
        return;
    }
    if (zb.FieldByName(QStringLiteral("ysh")).AsInteger() != 1) {
        TiShiKuang(QStringLiteral("此单据未审核，不能打印！"));
        return;
    }
    // the partner's phone and address where the voucher holds none
    QString zbPacket = data.value(0);
    if (!contact.isEmpty()) {
        // The contact data is merged into the main row, and the packet is taken again from the
        // data set so the print window sees it.
        FillPartnerContact(zb, data.value(contactAt));
        zbPacket = zb.XmlData();
    }
    DanJuDaYinHooks().DaYin(owner, kind, how, muBanMin, muBanFile, zbPacket, kind.HasLines() ? data.value(1) : QString());
}

// ---- checks

QLineEdit* TFrmDanJuXinXiBase::NewEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // A maxLength of 0 or less leaves the line edit's default limit.
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QPushButton* TFrmDanJuXinXiBase::SmallButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, a focused small button does not become the dialog's default button and
    // take Enter.
    b->setAutoDefault(false);
    b->setFixedWidth(30);
    return b;
}

void TFrmDanJuXinXiBase::NewPartnerEdits(QWidget* parent, QLineEdit*& name, QPushButton*& pick, QLineEdit*& id)
{
    // The name edit handles Enter itself. The hidden id edit holds the chosen partner's id, which
    // JianCaBiaoTou checks and rewrites.
    name = NewEdit(parent, "EdtWangLaiDanWei", 50);
    SetOwnEnter(name);
    pick = SmallButton(parent, "btn6", QStringLiteral(">>"));
    id = NewEdit(parent, "EdtWangLaiDanWeiID");
    id->hide();
}

bool TFrmDanJuXinXiBase::SaveSqlMode() const
{
    // Save SQL can be built only in add or edit mode; in any other mode the message is shown and
    // false returned.
    if (DanJuXianShiFangShi == kFangShiTianJia || DanJuXianShiFangShi == kFangShiXiuGai) return true;
    TiShiKuang(QStringLiteral("传入参数错误，无法获得sql！"));
    return false;
}

QDateEdit* TFrmDanJuXinXiBase::NewDateEdit(QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QStringLiteral("DtpYeWuRiQi"));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

QWidget* TFrmDanJuXinXiBase::NewPnl5(TMyStringGrid2*& grid, QPushButton*& minus, QPushButton*& plus,
                                     QPushButton*& settings)
{
    auto* pnl5 = new QWidget(pnl3);
    pnl5->setObjectName(QStringLiteral("pnl5"));
    // The grid and its three buttons always get these fixed object names.
    static const char* const names[3] = {"btn8", "btn9", "btn10"};
    NewGridWithButtons(pnl5, "StrGrd1", names, grid, minus, plus, settings);
    pnl5->layout()->setContentsMargins(0, 0, 0, 0);
    return pnl5;
}

void TFrmDanJuXinXiBase::NewGridWithButtons(QWidget* parent, const char* gridName, const char* const names[3],
                                            TMyStringGrid2*& grid, QPushButton*& minus, QPushButton*& plus,
                                            QPushButton*& settings)
{
    auto* lay = new QHBoxLayout(parent);
    grid = new TMyStringGrid2(parent);
    grid->setObjectName(QString::fromLatin1(gridName));
    // Marked so Enter inside the grid reaches the grid instead of jumping to the next control.
    SetOwnEnter(grid);
    auto* side = new QVBoxLayout();
    minus = SmallButton(parent, names[0], QStringLiteral("-"));
    plus = SmallButton(parent, names[1], QStringLiteral("+"));
    settings = SmallButton(parent, names[2], QStringLiteral(">"));
    for (QPushButton* b : {minus, plus, settings}) side->addWidget(b);
    side->addStretch(1);
    lay->addWidget(grid, 1);
    lay->addLayout(side);
}

QHBoxLayout* TFrmDanJuXinXiBase::NewPnl4(QWidget*& pnl4, QLineEdit*& djbh, QDateEdit*& ywrq, QLineEdit*& jsr,
                                         QPushButton*& btn5, QLineEdit*& jsrId)
{
    pnl4 = new QWidget(pnl3);
    pnl4->setObjectName(QStringLiteral("pnl4"));
    auto* top = new QHBoxLayout(pnl4);
    top->setContentsMargins(0, 0, 0, 0);
    djbh = NewEdit(pnl4, "EdtDjbh", 21);
    // Kept so NewNumber and LoadTimer can set the number and lock it.
    fDjBhEdt = djbh;
    ywrq = NewDateEdit(pnl4);
    jsr = NewEdit(pnl4, "EdtJinSouRen", 20);
    SetOwnEnter(jsr);
    btn5 = SmallButton(pnl4, "btn5", QStringLiteral(">>"));
    jsrId = NewEdit(pnl4, "EdtJinSouRenID");
    jsrId->hide();
    fJsrEdit = jsr;
    fJsrIdEdit = jsrId;
    // textEdited fires only on typing, not on setText, so filling the name from a chooser or hint
    // does not reopen the hint.
    connect(jsr, &QLineEdit::textEdited, this, [this] { PostHandlerHint(); });
    top->addWidget(new QLabel(QStringLiteral("单据编号"), pnl4));
    top->addWidget(djbh, 2);
    top->addWidget(new QLabel(QStringLiteral("业务日期"), pnl4));
    top->addWidget(ywrq, 1);
    top->addWidget(new QLabel(QStringLiteral("经手人"), pnl4));
    top->addWidget(jsr, 1);
    top->addWidget(btn5);
    return top;
}

void TFrmDanJuXinXiBase::FillBiaoTou(TClientDataSet& zb, QLineEdit* djbh, QDateEdit* ywrq, QLineEdit* jsr, QLineEdit* jsrId,
                                     QLineEdit* wldw, QLineEdit* wldwId, QLineEdit* bz)
{
    // Reads the data set's current record, so zb must be positioned first; LoadDanJu leaves it on
    // its only row.
    const auto text = [&](const char* f) { return zb.FieldByName(QString::fromLatin1(f)).AsString(); };
    djbh->setText(text("djbh"));
    ywrq->setDate(zb.FieldByName(QStringLiteral("ywrq")).AsDate());
    jsr->setText(text("jsr"));
    jsrId->setText(text("jsrID"));
    wldw->setText(text("wldw"));
    wldwId->setText(text("wldwID"));
    bz->setText(text("bz"));
}

void TFrmDanJuXinXiBase::FillGridByCaption(TMyStringGrid2* grid, const TCols_vo& cols, TClientDataSet& cb)
{
    // Rows are added up to the record count plus the header, never removed: a grid with 2 rows and
    // 3 records grows to 4 rows.
    if (grid->RowCount() < cb.RecordCount() + 1) grid->SetRowCount(cb.RecordCount() + 1);
    int row = 1;
    for (cb.First(); !cb.Eof(); cb.Next(), ++row) {
        for (int col = 1; col < grid->ColCount(); ++col) {
            // Columns are matched by header caption to the column set's CxXsm, and then to the
            // data field named by DbZdm. Columns or fields with no match are skipped.
            const int i = cols.IndexOfCxXsm(grid->Cells(col, 0));
            if (i < 0) continue;
            const TColInfo_vo& info = cols.ColInfos.at(i);
            const TField f = cb.FindField(info.DbZdm);
            if (!f.IsValid()) continue;
            // an empty number (the cost of an unaudited line) stays empty
            grid->SetCells(col, row,
                           info.Sjlx == sjlxXs && !f.IsNull()
                               ? GeShiHuaXiaoSu(info.XSWS, QString(), f.AsFixed())
                               : f.AsString());
        }
    }
}

bool TFrmDanJuXinXiBase::JianCaBiaoTou(QLineEdit* djbh, QLineEdit* jsr, QLineEdit* jsrId)
{
    // The number is checked first, then the handler name, and then JianCaJinSouRen, which may
    // offer to add the handler.
    if (djbh->text().isEmpty()) {
        TiShiKuang(QStringLiteral("单据编号不能为空！"));
        return false;
    }
    if (jsr->text().isEmpty()) {
        TiShiKuang(QStringLiteral("经手人不能为空！"));
        return false;
    }
    return JianCaJinSouRen(jsr, jsrId);
}

void TFrmDanJuXinXiBase::TrimCells(TMyStringGrid2* grid)
{
    // Row 0 and column 0 are headers; only cells that actually change are written back.
    for (int r = 1; r < grid->RowCount(); ++r)
        for (int c = 1; c < grid->ColCount(); ++c) {
            const QString cell = grid->Cells(c, r);
            if (cell.trimmed() != cell) grid->SetCells(c, r, cell.trimmed());
        }
}

bool TFrmDanJuXinXiBase::JianCaBiaoTou(QLineEdit* djbh, QLineEdit* jsr, QLineEdit* jsrId, QLineEdit* wldw,
                                       QLineEdit* wldwId, TWldwInfo partner)
{
    if (!JianCaBiaoTou(djbh, jsr, jsrId)) return false;
    if (wldw->text().isEmpty()) {
        TiShiKuang(QStringLiteral("往来单位不能为空！"));
        return false;
    }
    // partner arrives by value with the caller's contact and flag fields, which go into the insert
    // if a new partner is added. iskh is always set on.
    partner.id = wldwId->text();
    partner.dwmc = wldw->text();
    partner.iskh = true;
    if (!JianCaWangLaiDanWei(partner, QStringLiteral("往来单位"))) return false;
    // The resolved id is written back, so the hidden id edit is correct for the save SQL.
    wldwId->setText(partner.id);
    return true;
}

void TFrmDanJuXinXiBase::PickHandlerInto(QLineEdit* name, QLineEdit* id, QWidget* next)
{
    // Choosers do nothing in view mode, so a read-only voucher cannot change through them.
    if (DanJuXianShiFangShi == kFangShiChaKan) return;
    QVariantMap row;
    if (!FormRegistry::RunChooser(QStringLiteral("TFrmYuanGonZiLiaoGuanLi"), this, row)) return;
    name->setText(row.value(QStringLiteral("YGXM")).toString());
    id->setText(row.value(QStringLiteral("ID")).toString());
    if (next) next->setFocus();
}

bool TFrmDanJuXinXiBase::PickPartnerRow(QVariantMap& row)
{
    if (DanJuXianShiFangShi == kFangShiChaKan) return false;
    return FormRegistry::RunChooser(QStringLiteral("TFrmWangLaiDanWeiGuanLi"), this, row);
}

bool TFrmDanJuXinXiBase::PartnerHintAt(QLineEdit* edit, QString& text, QRect& anchor, int& width)
{
    if (!edit->hasFocus()) return false;
    text = edit->text().trimmed();
    // The anchor is in this form's coordinates and the hint is twice the edit's width. The owner
    // is set even when the text is empty, so Escape can return focus.
    anchor = QRect(edit->mapTo(this, QPoint(0, 0)), edit->size());
    width = edit->width() * 2;
    if (WldwSsTs) WldwSsTs->ownered(edit);
    return !text.isEmpty();
}

void TFrmDanJuXinXiBase::PartnerNameEnter(QLineEdit* wldw)
{
    // Enter with a visible hint that has rows takes only the name of the current record; the id is
    // resolved from that name when saving.
    if (WldwSsTs && WldwSsTs->isVisible() && WldwSsTs->Cds1->RecordCount() > 0) {
        const TField f = WldwSsTs->Cds1->FindField(QStringLiteral("dwmc"));
        wldw->setText(f.IsValid() ? f.AsString() : QString());
        WldwSsTs->hide();
        wldw->setFocus();
        EnterNext();
        return;
    }
    if (WldwSsTs) WldwSsTs->hide();
    EnterNext();
}

bool TFrmDanJuXinXiBase::BiaoTouEnter(QLineEdit* jsr, QLineEdit* wldw)
{
    QWidget* focus = QApplication::focusWidget();
    // A visible partner hint takes Enter even when the focus is in another field.
    if ((WldwSsTs && WldwSsTs->isVisible()) || focus == wldw) {
        PartnerNameEnter(wldw);
        return true;
    }
    return HandlerEnter(jsr);
}

bool TFrmDanJuXinXiBase::HandlerEnter(QLineEdit* jsr)
{
    // False lets eventFilter go on with its other Enter handling.
    if (QApplication::focusWidget() != jsr) return false;
    EnterNext();
    return true;
}

void TFrmDanJuXinXiBase::EnterNext()
{
    QWidget* from = QApplication::focusWidget();
    // The focus must be inside this window, because the filter is installed application-wide.
    if (!from || !isAncestorOf(from)) return;
    // the focus chain runs in the order the controls were made, which is the screen's order
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
        if (pnl3->isAncestorOf(w) && IsEnterStop(w)) {
            // Only controls inside pnl3 are stops, so Enter never moves into the bottom buttons.
            // With no stop found, the focus stays where it was.
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

// ---- product grids

void TFrmDanJuXinXiBase::WatchProductGrid(TSangPinGrid* sp)
{
    // A grid registered here takes part in ExecuteCmd reformatting, the negative-quantity check,
    // barcode scanning and focus-out hiding of the product hint.
    TMyStringGrid2* grid = sp->Grid();
    fSpGrids << sp;
    grid->installEventFilter(this);
    // An OnTyping handler set earlier is kept; otherwise typing schedules the product hint.
    if (!sp->OnTyping) sp->OnTyping = [this] { PostTiShi(true); };
    // The earlier OnSelectCell keeps its veto. Moving to another cell hides the product hint
    // unless the hint holds the focus.
    grid->OnSelectCell = [this, before = grid->OnSelectCell](int c, int r) {
        const bool can = !before || before(c, r);
        if (SpSsTs && !SpSsTs->IsFocused()) SpSsTs->hide();
        return can;
    };
}

void TFrmDanJuXinXiBase::PickProductInto(TSangPinGrid* sp, int row, const QString& presetPriceField)
{
    if (DanJuXianShiFangShi == kFangShiChaKan) return;
    QVariantMap chosen;
    if (!FormRegistry::RunChooser(QStringLiteral("TFrmSangPinZiLiaoGuanLi"), this, chosen)) return;
    TClientDataSet product;
    RowToDataSet(chosen, product);
    // The chosen row is focused in the grid's current column before the product fills it.
    sp->Grid()->FocusCell(sp->Grid()->Col(), row);
    sp->FillFromProduct(row, product, SpZd, presetPriceField);
}

bool TFrmDanJuXinXiBase::ProductHintAt(TSangPinGrid* sp, QString& text, QRect& anchor, int& width)
{
    TMyStringGrid2* grid = sp->Grid();
    const int col = grid->Col();
    const int row = grid->Row();
    // The hint appears only in data cells whose column caption is one of the grid's picker
    // captions.
    if (row < 1 || col < 1 || !sp->Options().PickerCaptions.contains(grid->Cells(col, 0))) return false;
    text = grid->Cells(col, row).trimmed();
    const QPoint gridTop = grid->mapTo(this, QPoint(0, 0));
    const int left = gridTop.x() + grid->ColWidths(0);
    // The grid's data cells are indexed from 1 because of the fixed row and column, hence row-1
    // and col-1 for the item.
    const QRect cell = grid->visualItemRect(grid->item(row - 1, col - 1));
    const QPoint rowTop = grid->viewport()->mapTo(this, cell.topLeft());
    width = grid->width() - grid->ColWidths(0);
    // The hint spans the whole row right of the fixed column, one row high.
    anchor = QRect(left, rowTop.y(), width, grid->DefaultRowHeight());
    if (SpSsTs) SpSsTs->ownered(grid);
    return !text.isEmpty();
}

bool TFrmDanJuXinXiBase::TakeProductHintInto(TSangPinGrid* sp, const QString& presetPriceField)
{
    if (!SpSsTs || SpSsTs->Cds1->RecordCount() == 0) return false;
    SpSsTs->hide();
    TMyStringGrid2* grid = sp->Grid();
    // The editor is hidden before the row check, so it is gone even when nothing is filled.
    grid->HideEditor();   // the typed text must not come back over the product
    if (grid->Row() < 1) return false;
    sp->FillFromProduct(grid->Row(), *SpSsTs->Cds1, SpZd, presetPriceField);
    return true;
}

void TFrmDanJuXinXiBase::FillNewLinesInto(TSangPinGrid* sp, const QString& presetPriceField)
{
    // the products' list columns, as the picker gives them; a few hundred to a statement
    QStringList sqls;
    // Ids go in batches of 500: 1200 ids give three statements of 500, 500 and 200.
    for (int first = 0; first < XinZengSangPin.size(); first += 500) {
        QStringList ids;
        for (int i = first; i < qMin(first + 500, int(XinZengSangPin.size())); ++i)
            ids << QuotedStr(XinZengSangPin[i].first);
        sqls << SpZd.GetSql() + QStringLiteral(" from spzl where id in (") + ids.join(u',') + u')';
    }
    std::vector<TClientDataSet> parts(sqls.size());
    QVector<TClientDataSet*> into;
    for (TClientDataSet& p : parts) into << &p;
    // If the read fails, the grid is left untouched.
    if (!Dm1 || !Dm1->dmGetSj2(sqls, into, kQxWuXu)) return;
    TMyStringGrid2* grid = sp->Grid();
    int row = 0;
    for (const auto& [id, quantity] : std::as_const(XinZengSangPin)) {
        TClientDataSet* product = nullptr;
        for (TClientDataSet& p : parts)
            if (p.Locate(QStringLiteral("ID"), {id})) product = &p;
        // An id the database no longer has is skipped and takes no row; a duplicate id gets a row
        // of its own.
        if (!product) continue;
        ++row;
        while (grid->RowCount() <= row) sp->JiaHang();
        sp->FillFromProduct(row, *product, SpZd, presetPriceField);
        // The quantity is written with the system's quantity decimals, and the amounts are
        // recomputed for each row.
        sp->SetCell(sp->Options().QtyCaption, row, quantity.ToString(XtszInfo.SuLiangXiaoSu));
        sp->JiSuanJinE();
    }
}

QString TFrmDanJuXinXiBase::LinesSql(const TCols_vo& cols, const QString& where) const
{
    QString sql = cols.GetSql();
    // SPID is added when the column set lacks it, so FillLines can record each row's product id.
    if (cols.IndexOfDbZdm(QStringLiteral("SPID")) < 0) sql += QStringLiteral(",SPID");
    // The extra condition is appended right after the lsh test, so it must start with " and".
    // Lines come in xh order.
    return sql + QStringLiteral(" from ") + cStName + QStringLiteral(" where lsh = ") + QuotedStr(fLSH) + where +
           QStringLiteral(" order by xh");
}

void TFrmDanJuXinXiBase::FillLines(TSangPinGrid* sp, const TCols_vo& cols, TClientDataSet& cb)
{
    FillGridByCaption(sp->Grid(), cols, cb);
    const TField spid = cb.FindField(QStringLiteral("SPID"));
    if (!spid.IsValid()) return;
    int row = 1;
    // Rows are numbered from 1 as in FillGridByCaption, so each product id lands on the row its
    // line filled.
    for (cb.First(); !cb.Eof(); cb.Next(), ++row) sp->SetRowProductId(row, spid.AsString());
}

void TFrmDanJuXinXiBase::HidePartnerHintLater()
{
    if (!WldwSsTs || WldwSsTs->IsFocused()) return;
    // Waits one turn of the event loop; if the focus moved into the hint meanwhile, the hint
    // stays.
    QTimer::singleShot(0, this, [this] {
        if (WldwSsTs && !WldwSsTs->IsFocused()) WldwSsTs->hide();
    });
}

bool TFrmDanJuXinXiBase::LoadQuery(const QString& sql)
{
    QStringList data;
    // Results go into ClientDataSet1, which LoadDanJu also uses, so the handler and partner checks
    // replace the loaded main row.
    if (!Dm1 || !Dm1->dmGetSj2({sql}, data, kQxWuXu)) return false;
    ClientDataSet1->SetXmlData(data.value(0));
    return true;
}

bool TFrmDanJuXinXiBase::LoadDanJu(const QStringList& lineSqls, QStringList& lines)
{
    QStringList data;
    const QString main = Zbzd.GetSql() + QStringLiteral(" from ") + zStName + QStringLiteral(" where lsh = ") + QuotedStr(fLSH);
    // The main select and the line selects go in one read; lines returns their packets in the
    // order of lineSqls.
    if (!Dm1 || !Dm1->dmGetSj2(QStringList{main} + lineSqls, data, kQxWuXu)) return false;
    TClientDataSet& zb = *ClientDataSet1;
    zb.SetXmlData(data.value(0));
    // Both a missing voucher and duplicate rows with this lsh are refused.
    if (zb.RecordCount() != 1) {
        TiShiKuang(QStringLiteral("此记录在数据库中不存在！"));
        return false;
    }
    zb.First();
    lines = data.mid(1);
    return true;
}

bool TFrmDanJuXinXiBase::JianCaJinSouRen(QLineEdit* nameEdit, QLineEdit* idEdit)
{
    const QString name = nameEdit->text();
    const QString sql = QStringLiteral("select id, ygxm from ygzl where ygxm = ") + QuotedStr(name);
    if (!LoadQuery(sql)) {
        TiShiKuang(QStringLiteral("检查经手人资料情况失败！"));
        return false;
    }
    QStringList ids;
    for (ClientDataSet1->First(); !ClientDataSet1->Eof(); ClientDataSet1->Next())
        ids << ClientDataSet1->FieldByName(QStringLiteral("id")).AsString();
    // One match takes that id. With several matches, the id already in the hidden edit must be one
    // of them, as set through the chooser.
    if (ids.size() == 1) {
        idEdit->setText(ids.first());
        return true;
    }
    if (ids.size() > 1) {
        // several of one name: the one chosen through ">>" counts, another is never added
        if (ids.contains(idEdit->text())) return true;
        TiShiKuang(QStringLiteral("员工资料中有多个名为“") + name + QStringLiteral("”的员工，请用“>>”按钮选择经手人。"));
        return false;
    }
    // No match offers to add the employee under a time-based id. The command announces the new
    // ygzl row, and the same select goes with it.
    if (!QueRenKuang(QStringLiteral("经手人在员工资料中并不存在，需要加入吗？"))) return false;
    const QString id = ShiJianId();
    TCommandInfo cmd;
    cmd.MessageID = kCmdRecordAdded;
    cmd.Par1 = QStringLiteral("ygzl");
    cmd.CtrlFormHandle = Handle();
    QString message;
    const TExcResult added = Dm1->dmExcSql(
        {QStringLiteral("insert into ygzl(id, ygxm) values (") + QuotedStr(id) + u',' + QuotedStr(name) + u')'},
        QStringList{sql}, message, cmd, kQxYuanGonTj);
    if (!added) {
        TiShiKuang(QStringLiteral("添加员工资料失败！") + message);
        return false;
    }
    idEdit->setText(id);
    return true;
}

bool TFrmDanJuXinXiBase::JianCaWangLaiDanWei(TWldwInfo& info, const QString& kindWord)
{
    const QString sql = QStringLiteral("select id, dwmc from wldwzl where dwmc = ") + QuotedStr(info.dwmc);
    if (!LoadQuery(sql)) {
        TiShiKuang(QStringLiteral("检查") + kindWord + QStringLiteral("资料情况失败！"));
        return false;
    }
    QStringList ids;
    for (ClientDataSet1->First(); !ClientDataSet1->Eof(); ClientDataSet1->Next())
        ids << ClientDataSet1->FieldByName(QStringLiteral("ID")).AsString();
    // Same rule as for the handler: one match takes its id, several need the id already chosen,
    // none offers an insert.
    if (ids.size() == 1) {
        info.id = ids.first();
        return true;
    }
    if (ids.size() > 1) {
        if (ids.contains(info.id)) return true;
        TiShiKuang(QStringLiteral("往来单位资料中有多个名为“") + info.dwmc + QStringLiteral("”的单位，请用“>>”按钮选择") +
                   kindWord + QStringLiteral("。"));
        return false;
    }
    if (!QueRenKuang(QStringLiteral("当前") + kindWord + QStringLiteral("在资料中并不存在，需要加入吗？"))) return false;
    const QString id = ShiJianId();
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    TCommandInfo cmd;
    cmd.MessageID = kCmdRecordAdded;
    cmd.Par1 = QStringLiteral("wldwzl");
    cmd.CtrlFormHandle = Handle();
    QString message;
    const QString insert = QStringLiteral("insert into wldwzl(id, dwmc, lxr, lxdh, lxdz, iskh, isgys, iswlgs) values (") +
                           QuotedStr(id) + u',' + QuotedStr(info.dwmc) + u',' + QuotedStr(info.lxr) + u',' +
                           QuotedStr(info.lxdh) + u',' + QuotedStr(info.lxdz) + u',' + flag(info.iskh) + u',' +
                           flag(info.isgys) + u',' + flag(info.iswlgs) + u')';
    // The insert writes the caller's contact fields and three flags. The command announces the new
    // wldwzl row.
    if (!Dm1->dmExcSql({insert}, QStringList{sql}, message, cmd, kQxWangLaiDanWeiTj)) {
        TiShiKuang(QStringLiteral("添加") + kindWord + QStringLiteral("资料失败！") + message);
        return false;
    }
    info.id = id;
    return true;
}

// ---- hints

void TFrmDanJuXinXiBase::PostTiShi(bool product)
{
    // Deferred so the edit or grid cell already holds the new text. The subclass reports what to
    // search and where through the GetGrp…NeedTiShi methods. Showing one frame hides the other.
    // Nothing opens when hints are switched off or in view mode.
    QTimer::singleShot(0, this, [this, product] {
        SafeCall(kErrDanJu, [&] {
            TFraShiShiTiShiBase* frame = product ? static_cast<TFraShiShiTiShiBase*>(SpSsTs) : WldwSsTs;
            TFraShiShiTiShiBase* other = product ? static_cast<TFraShiShiTiShiBase*>(WldwSsTs) : SpSsTs;
            if (!frame || !XtszInfo.QiYonShiShiTiShi || DanJuXianShiFangShi == kFangShiChaKan) return;
            QString text;
            QRect anchor;
            int width = 0;
            const bool wanted = product ? GetGrpSangPinNeedTiShi(text, anchor, width)
                                        : GetGrpWangLaiDanWeiNeedTiShi(text, anchor, width);
            if (!wanted || text.isEmpty()) {
                frame->hide();
                return;
            }
            frame->FangZhi(anchor, width);
            if (other) other->hide();
            frame->show();
            frame->raise();
            frame->ShiShiTiShi(text);
        });
    });
}

void TFrmDanJuXinXiBase::PostHandlerHint()
{
    // Deferred like PostTiShi. The handler hint hides both other frames, and it hides itself when
    // the text is empty or the edit has lost focus.
    QTimer::singleShot(0, this, [this] {
        SafeCall(kErrDanJu, [&] {
            if (!JsrSsTs || !fJsrEdit || !XtszInfo.QiYonShiShiTiShi || DanJuXianShiFangShi == kFangShiChaKan) return;
            const QString text = fJsrEdit->text().trimmed();
            if (text.isEmpty() || !fJsrEdit->hasFocus()) {
                JsrSsTs->hide();
                return;
            }
            if (WldwSsTs) WldwSsTs->hide();
            if (SpSsTs) SpSsTs->hide();
            JsrSsTs->ownered(fJsrEdit);
            JsrSsTs->FangZhi(fJsrEdit, fJsrEdit->width() * 2);
            JsrSsTs->show();
            JsrSsTs->raise();
            JsrSsTs->ShiShiTiShi(text);
        });
    });
}

bool TFrmDanJuXinXiBase::TakeHandlerHint()
{
    // Takes the hint's current record as both name and id, then moves the focus on from the
    // handler edit.
    if (!JsrSsTs || !fJsrEdit || JsrSsTs->Cds1->IsEmpty()) return false;
    const TField name = JsrSsTs->Cds1->FindField(QStringLiteral("ygxm"));
    const TField id = JsrSsTs->Cds1->FindField(QStringLiteral("id"));
    fJsrEdit->setText(name.IsValid() ? name.AsString() : QString());
    fJsrIdEdit->setText(id.IsValid() ? id.AsString() : QString());
    JsrSsTs->hide();
    fJsrEdit->setFocus();
    focusNextChild();
    return true;
}

// ---- keys: Enter moves on (but where a control takes it itself), Up and Down never reach the grid

bool TFrmDanJuXinXiBase::eventFilter(QObject* watched, QEvent* event)
{
    // leaving a product grid hides the product hint, unless the hint itself took the focus
    if (event->type() == QEvent::FocusOut && SpSsTs)
        for (TSangPinGrid* sp : std::as_const(fSpGrids)) {
            if (sp->Grid() != watched) continue;
            QWidget* grid = sp->Grid();
            // Deferred so focusWidget already names the new focus; a grid cell editor inside the
            // grid keeps the hint open.
            QTimer::singleShot(0, this, [this, grid] {
                if (SpSsTs && !SpSsTs->IsFocused() && !grid->isAncestorOf(QApplication::focusWidget())) SpSsTs->hide();
            });
        }
    if (event->type() == QEvent::FocusOut && watched == fJsrEdit && JsrSsTs && !JsrSsTs->IsFocused())
        QTimer::singleShot(0, this, [this] {
            if (JsrSsTs && !JsrSsTs->IsFocused() && QApplication::focusWidget() != fJsrEdit) JsrSsTs->hide();
        });
    // Only key presses on the focused widget inside this window are handled. Escape always closes
    // the hint frames. Up and Down are always swallowed, so combo boxes and spin boxes never get
    // them. Enter is offered in turn to the handler hint, barcode scanning, the subclass's
    // FormEnter and widgets marked with SetOwnEnter; otherwise it moves to the next stop.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return TFrmBase::eventFilter(watched, event);
    // a key is judged once, where it arrives first (the focus), not again on its way to the parents
    auto* w = static_cast<QWidget*>(watched);
    if (w != QApplication::focusWidget() || (w != this && !isAncestorOf(w))) return TFrmBase::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        SafeCall(kErrDanJu, [this] { EscapeKey(); });
        return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // they move the visible hint, partner first; nothing else ever gets them
        TFraShiShiTiShiBase* frame = WldwSsTs && WldwSsTs->isVisible() ? static_cast<TFraShiShiTiShiBase*>(WldwSsTs)
                                     : SpSsTs && SpSsTs->isVisible() ? SpSsTs
                                                                    : nullptr;
        // The handler hint gets the arrows only when neither the partner nor the product hint is
        // visible.
        if (!frame && JsrSsTs && JsrSsTs->isVisible()) frame = JsrSsTs;
        if (frame) SafeCall(kErrDanJu, [&] { key == Qt::Key_Up ? frame->prior() : frame->Next(); });
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return TFrmBase::eventFilter(watched, event);
    bool taken = false;
    if (JsrSsTs && JsrSsTs->isVisible() && w == fJsrEdit) {
        SafeCall(kErrDanJu, [&] { taken = TakeHandlerHint(); });
        if (taken) return true;
        // When the handler hint could not supply a row, it is closed and Enter carries on through
        // the other steps.
        JsrSsTs->hide();
    }
    SafeCall(kErrDanJu, [&] { taken = SaoMaEnter(); });
    if (taken) return true;
    SafeCall(kErrDanJu, [&] { taken = FormEnter(); });
    if (taken) return true;
    // A widget marked by SetOwnEnter, or any widget inside one, receives Enter normally.
    for (QWidget* p = w; p && p != this; p = p->parentWidget())
        if (p->property(kTag).toInt() == kTagOwnEnter) return TFrmBase::eventFilter(watched, event);
    SafeCall(kErrDanJu, [this] { EnterNext(); });
    return true;
}

int TFrmDanJuXinXiBase::ProductByBarcode(const QString& code, TClientDataSet& product, bool byIndex)
{
    // Returns -1 on a failed read or a missing Dm1, 0 when no product has the code, and 1 when
    // product holds it.
    if (!Dm1) return -1;
    // the hint index knows the barcodes without asking the database
    QString where = QStringLiteral("nullif(tm, '') = ") + QuotedStr(code);
    QString id;
    if (THintIndexes* hints = byIndex ? Dm1->Hints() : nullptr;
        hints && hints->FindKey(QStringLiteral("spzl"), code, id)) {
        // The index can say the code is known to have no product; that answers 0 without a query.
        if (id.isEmpty()) return 0;
        where = QStringLiteral("id = ") + QuotedStr(id);
    }
    QStringList data;
    // Without an index hit, the product is looked up by tm, where an empty tm never equals the
    // code.
    if (!Dm1->dmGetSj2({SpZd.GetSql() + QStringLiteral(" from spzl where ") + where}, data, kQxWuXu))
        return -1;
    product.SetXmlData(data.value(0));
    product.First();
    return product.IsEmpty() ? 0 : 1;
}

bool TFrmDanJuXinXiBase::SaoMaEnter()
{
    if (DanJuXianShiFangShi == kFangShiChaKan) return false;
    QWidget* focus = QApplication::focusWidget();
    TSangPinGrid* sp = nullptr;
    for (TSangPinGrid* g : std::as_const(fSpGrids))
        if (focus == g->Grid() || g->Grid()->isAncestorOf(focus)) sp = g;
    if (!sp || sp->ViewMode()) return false;
    TMyStringGrid2* grid = sp->Grid();
    const int row = grid->Row();
    // Scanning works only in the product-name column of an editable grid, on a data row.
    if (row < 1 || grid->Col() != sp->ColOf(TSangPinGrid::kSpmc)) return false;
    const QString code = grid->Cells(grid->Col(), row).trimmed();
    // a product filled in shows its name, which no barcode is looked up for
    if (code.isEmpty() || !sp->RowProductId(row).isEmpty()) return false;
    TClientDataSet product;
    int found = ProductByBarcode(code, product);
    if (found == 0) {
        // any other text is a name typed, as before
        if (!TiaoMa::IsEanUpc(code)) return false;
        if (SpSsTs) SpSsTs->hide();
        const QString none = QStringLiteral("条码“") + code + QStringLiteral("”没有对应的商品");
        QVariantMap asked{{QStringLiteral("TM"), code}};
        // Without the add-product right the operator is only told. With it, a confirmed add opens
        // the product form preset with the code.
        if (!CurUser.GetQuanXian(kQxSangPinTj)) {
            TiShiKuang(none + QStringLiteral("！"));
        } else if (QueRenKuang(none + QStringLiteral("，要增加该条码的商品吗？")) &&
                   FormRegistry::RunChooser(QStringLiteral("TFrmSangPinZiLiaoXinXi"), this, asked)) {
            // The index is skipped because the new product may not be in it yet.
            found = ProductByBarcode(code, product, false);   // before the index hears of it
        }
        if (found == 0) {
            // the code goes, ready for the next scan
            grid->HideEditor();
            grid->SetCells(grid->Col(), row, QString());
            grid->FocusCell(grid->Col(), row);
            grid->setFocus();
            return true;
        }
    }
    if (found < 0) {
        TiShiKuang(QStringLiteral("查找条码对应的商品时失败！"));
        // Enter is still taken, so a failed lookup does not move the focus.
        return true;
    }
    if (SpSsTs) SpSsTs->hide();
    // XtszInfo.SaoMaLeiJia controls how SaoMa treats a scanned product; the grid applies it.
    sp->SaoMa(row, product, SpZd, PresetPriceField(), XtszInfo.SaoMaLeiJia);
    return true;
}

void TFrmDanJuXinXiBase::EscapeKey()
{
    // Every visible frame is hidden. A frame that held the focus hands it back to the control it
    // was opened for.
    for (TFraShiShiTiShiBase* frame : {static_cast<TFraShiShiTiShiBase*>(WldwSsTs), static_cast<TFraShiShiTiShiBase*>(SpSsTs),
                                       static_cast<TFraShiShiTiShiBase*>(JsrSsTs)}) {
        if (!frame || !frame->isVisible()) continue;
        const bool hadFocus = frame->IsFocused();
        frame->hide();
        if (hadFocus && frame->Ownered()) frame->Ownered()->setFocus();
    }
}
