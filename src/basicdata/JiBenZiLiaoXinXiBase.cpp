/*
 * Implements the shared record dialog of the basic-data kinds, the "类别" box it uses, and two
 * helpers for loading and save errors. The constructor builds a title, a grid `Body` that each
 * kind fills through AddRow, and the save/cancel bar. FormShow sets the mode from
 * DanJuXianShiFangShi and then, on a zero timer, loads the record through the virtual FillCtrls in
 * every mode except plain add. Save runs BeforeSaveCheck, fills an empty 助记码, then SaveToDb sends
 * SetSaveSql and SetCmdSql through Dm1 with a record-added or record-changed command. Afterwards
 * it clears the boxes for the next record or closes.
 */
#include "basicdata/JiBenZiLiaoXinXiBase.h"

#include "core/AppInfo.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/PinYin.h"
#include "core/QuanXian.h"
#include "core/SafeCall.h"
#include "ui/UiHelpers.h"
#include "basicdata/FenLeiXuanZe.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr qint64 kErrXinXi = ErrNo::kRecordWindow;
// Property name that marks a line edit where Enter saves instead of moving on; eventFilter reads
// it.
const char* const kSaveOnEnter = "saveOnEnter";
} // namespace

TFenLeiEdit::TFenLeiEdit(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    edtLb = new QLineEdit(this);
    edtLb->setObjectName(QStringLiteral("edtLb"));
    edtLb->setReadOnly(true);
    btnLb = new QPushButton(QStringLiteral(">>"), this);
    btnLb->setObjectName(QStringLiteral("btnLb"));
    btnLb->setAutoDefault(false);
    btnLb->setFixedWidth(32);
    lay->addWidget(edtLb, 1);
    lay->addWidget(btnLb);
    // Errors from the chooser are caught by SafeCall under the record-window error number instead
    // of escaping the slot.
    connect(btnLb, &QPushButton::clicked, this, [this] { SafeCall(kErrXinXi, [&] { Choose(); }); });
}

void TFenLeiEdit::Set(const QString& lbbh, const QString& path)
{
    Lbbh = lbbh;
    edtLb->setText(path);
}

void TFenLeiEdit::Choose()
{
    // The chooser opens modally over the top-level window with the current code preselected; Set
    // runs only when HadSelected is true, so a cancelled chooser leaves both the code and the path
    // unchanged.
    TfrmFenLeiXuanZe d(window());
    d.FlTb = FlTb;
    d.SelectedFenLei = Lbbh;
    d.FlTjQx = FlTjQx;
    d.fIsShowModal = true;
    d.ChuShiZhi();
    d.ShowModal(window());
    if (d.HadSelected) Set(d.SelectedCode(), d.SelectedPath());
}

bool DuJiLu(const QString& sql, TClientDataSet& cds)
{
    QStringList data;
    // A missing Dm1 is reported the same way as a failed read; only the first result's XML is
    // used.
    if (!Dm1 || !Dm1->dmGetSj2({sql}, data, kQxWuXu)) {
        CuoWuKuang(QStringLiteral("数据读取错误!"), sql, AppInfo.LogFile, ErrNo::kRecordRead);
        return false;
    }
    cds.SetXmlData(data.value(0));
    // No row and more than one row both give the same "does not exist" message and a false result.
    if (cds.RecordCount() != 1) {
        TiShiKuang(QStringLiteral("此记录在数据库中不存在！"));
        return false;
    }
    // Leaves the dataset on its row, so callers can read it with FieldByName straight away.
    cds.First();
    return true;
}

QString JiBenZiLiaoBaoCunCuoWu(const TExcResult& result, const QString& error)
{
    // The foreign-key case is checked before the unique-key case; any other failure gets the
    // database message appended.
    if (result.IsForeignKey()) return QStringLiteral("所属分类不存在！");
    if (result.IsUniqueKey()) return QStringLiteral("数据库中已存在相同记录！");
    return QStringLiteral("保存到数据库失败！a") + error;
}

TFrmJiBenZiLiaoXinXiBase::TFrmJiBenZiLiaoXinXiBase(const TJiBenZiLiaoKind& kind, QWidget* parent)
    : TFrmBase(parent),
      Caption(kind.XxCaption),
      LbzdSetPro(kind.LbzdSetPro),
      ZlTb(kind.ZlTb),
      ZlSt(kind.ZlTb),
      ZlTjQx(kind.ZlTjQx),
      ZlXgQx(kind.ZlXgQx),
      FlTjQx(kind.FlTjQx),
      fFlTb(kind.FlTb)
{
    sName = kind.XxSName;
    SetSizeable(false);
    fIniFile = ZtInfo.IniFile;
    fConfigPath = ZtInfo.Path;
    auto* lay = new QVBoxLayout(this);
    lblTitle = TitleLabel(this, QString());
    lay->addWidget(lblTitle);
    Body = new QWidget(this);
    Body->setObjectName(QStringLiteral("Body"));
    BodyLayout = new QGridLayout(Body);
    BodyLayout->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Body, 1);
    auto* bottom = new QHBoxLayout;
    chkAfterSaveAdd = new QCheckBox(QStringLiteral("保存后不关闭继续添加新记录"), this);
    chkAfterSaveAdd->setObjectName(QStringLiteral("chkAfterSaveAdd"));
    bottom->addWidget(chkAfterSaveAdd);
    bottom->addStretch(1);
    btnBc = new QPushButton(QStringLiteral("保存"), this);
    btnBc->setObjectName(QStringLiteral("btnBc"));
    btnQx = new QPushButton(QStringLiteral("取消"), this);
    btnQx->setObjectName(QStringLiteral("btnQx"));
    for (QPushButton* b : {btnBc, btnQx}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    lay->addLayout(bottom);
    connect(btnBc, &QPushButton::clicked, this, [this] { SafeCall(kErrXinXi, [&] { Save(); }); });
    // Cancel closes without any check and without saving.
    connect(btnQx, &QPushButton::clicked, this, [this] { Close(); });
}

QLabel* TFrmJiBenZiLiaoXinXiBase::AddRow(const QString& caption, QWidget* control, int span)
{
    auto* label = new QLabel(caption, Body);
    // The label goes in column 0 and the control in column 1, spanning `span` columns; fRows
    // starts at 0 and grows by one per row.
    BodyLayout->addWidget(label, fRows, 0);
    BodyLayout->addWidget(control, fRows, 1, 1, span);
    ++fRows;
    // Line edits inside a compound control, such as the path box of TFenLeiEdit, also get the
    // filter.
    for (QLineEdit* e : control->findChildren<QLineEdit*>()) e->installEventFilter(this);
    if (auto* e = qobject_cast<QLineEdit*>(control)) e->installEventFilter(this);
    return label;
}

void TFrmJiBenZiLiaoXinXiBase::SaveOnEnter(QLineEdit* edit)
{
    // Only marks the box; the decision is made in eventFilter.
    edit->setProperty(kSaveOnEnter, true);
}

TFenLeiEdit* TFrmJiBenZiLiaoXinXiBase::NewFenLeiEdit()
{
    auto* e = new TFenLeiEdit(Body);
    e->setObjectName(QStringLiteral("FenLei"));
    // The box takes the dialog's category table and add right, so its chooser lists this kind's
    // categories.
    e->FlTb = fFlTb;
    e->FlTjQx = FlTjQx;
    return e;
}

bool TFrmJiBenZiLiaoXinXiBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Saves only from a marked box and only while 保存 can be seen; in view mode the button
            // is hidden, so Enter just moves on. Returning true consumes the key either way.
            if (watched->property(kSaveOnEnter).toBool() && btnBc->isVisibleTo(this))
                SafeCall(kErrXinXi, [&] { Save(); });
            else
                EnterNext(static_cast<QWidget*>(watched));
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

void TFrmJiBenZiLiaoXinXiBase::EnterNext(QWidget* from)
{
    focusNextChild();
    // Enter goes from box to box: the ">>" of "类别" is left to Tab and the mouse
    auto* fenLei = qobject_cast<TFenLeiEdit*>(from->parentWidget());
    // The parent of edtLb is the TFenLeiEdit; when focus has landed on its ">>", it moves once
    // more.
    if (fenLei && QApplication::focusWidget() == fenLei->btnLb) focusNextChild();
}

void TFrmJiBenZiLiaoXinXiBase::FormShow()
{
    TFrmBase::FormShow();
    // The column set is refilled at every show; SetCmdSql builds its read-back from it.
    if (LbzdSetPro) LbzdSetPro(Lbzd);
    // The checkbox defaults to checked when the setting is absent.
    chkAfterSaveAdd->setChecked(DuIniBool(QStringLiteral("chkAfterSaveAdd"), sName, fIniFile, true));
    QString suffix;
    switch (DanJuXianShiFangShi) {
    case kFangShiChaKan:
        suffix = QStringLiteral(" @ 查看");
        btnBc->hide();
        chkAfterSaveAdd->hide();
        SetSelfReadOnly();
        break;
    case kFangShiTianJia: case kFangShiFuZhiTianJia: suffix = QStringLiteral(" @ 添加"); break;
    case kFangShiXiuGai:
        suffix = QStringLiteral(" @ 修改");
        chkAfterSaveAdd->hide();
        break;
    default:
        TiShiKuang(QStringLiteral("载入参数选项错误！"));
        // For an unknown mode, the dialog closes on the next event-loop turn rather than inside
        // FormShow.
        QTimer::singleShot(0, this, [this] { Close(); });
        return;
    }
    setWindowTitle(Caption + suffix);
    // When the dialog sits inside another window, that window gets the same title.
    if (QWidget* host = HostWindow(); host && host != this) host->setWindowTitle(windowTitle());
    // Deferred, so the dialog is on screen before loading. View, copy-add and modify load IDValue,
    // and a failed load closes the dialog.
    QTimer::singleShot(0, this, [this] {
        SafeCall(kErrXinXi, [&] {
            lblTitle->setText(windowTitle());
            if (DanJuXianShiFangShi != kFangShiTianJia && !FillCtrls()) Close();
        });
    });
}

void TFrmJiBenZiLiaoXinXiBase::FormClose()
{
    // The checkbox state is written in every mode, even when the box is hidden.
    XieIniBool(QStringLiteral("chkAfterSaveAdd"), sName, chkAfterSaveAdd->isChecked(), fIniFile);
    TFrmBase::FormClose();
}

void TFrmJiBenZiLiaoXinXiBase::SetSelfReadOnly()
{
    // Line edits stay focusable but cannot be edited; other controls are disabled, including the
    // ">>" button of 类别.
    for (QLineEdit* e : Body->findChildren<QLineEdit*>()) e->setReadOnly(true);
    for (QComboBox* c : Body->findChildren<QComboBox*>()) c->setEnabled(false);
    for (QDateEdit* d : Body->findChildren<QDateEdit*>()) d->setEnabled(false);
    for (QPushButton* b : Body->findChildren<QPushButton*>()) b->setEnabled(false);
}

// Only editable boxes that can be seen are cleared, so read-only ones such as the 类别 path and
// hidden ones keep their text.
void TFrmJiBenZiLiaoXinXiBase::DelSelfText()
{
    // the category chosen stays for the next record
    for (QLineEdit* e : Body->findChildren<QLineEdit*>())
        if (!e->isReadOnly() && e->isVisibleTo(this)) e->clear();
}

bool TFrmJiBenZiLiaoXinXiBase::SaveToDb()
{
    const QStringList sqls = SetSaveSql();
    // An empty statement list fails without a message here, since SetSaveSql has already shown
    // one.
    if (sqls.isEmpty() || !Dm1) return false;
    TCommandInfo cmd;
    // Par2 reads SavedID, which SetSaveSql has just set, so the statements must be built before
    // the command.
    cmd.MessageID = DanJuXianShiFangShi == kFangShiXiuGai ? kCmdRecordChanged : kCmdRecordAdded;
    cmd.Par1 = ZlSt;
    cmd.Par2 = SavedID;
    cmd.CtrlFormHandle = CmdFormHwnd;
    QString message;
    // Modify uses the modify right; add and copy-add use the add right.
    const int right = DanJuXianShiFangShi == kFangShiXiuGai ? ZlXgQx : ZlTjQx;
    // written counts, even when only the read-back for the other windows failed
    const TExcResult written = Dm1->dmExcSql(sqls, SetCmdSql(), message, cmd, right);
    if (written) return true;
    TiShiKuang(JiBenZiLiaoBaoCunCuoWu(written, message));
    return false;
}

void TFrmJiBenZiLiaoXinXiBase::SetJianMaFrom(QLineEdit* jm, QLineEdit* name)
{
    // Both boxes must be set; if either is null, Save makes no 助记码.
    fJm = jm;
    fJmFrom = name;
}

void TFrmJiBenZiLiaoXinXiBase::Save()
{
    if (!BeforeSaveCheck()) return;
    // an empty 助记码 is made from the name; one the operator typed stays
    if (fJm && fJmFrom && fJm->text().trimmed().isEmpty())
        fJm->setText(PinYinJianMa(fJmFrom->text()).left(fJm->maxLength()));
    if (!SaveToDb()) return;
    TiShiKuang(QStringLiteral("保存成功！"));
    // Continue-add applies only in the add modes; a modify always closes after a successful save.
    if (chkAfterSaveAdd->isChecked() && (DanJuXianShiFangShi == kFangShiTianJia || DanJuXianShiFangShi == kFangShiFuZhiTianJia))
        DelSelfText();
    else
        Close();
}
