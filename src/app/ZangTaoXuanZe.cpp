/*
 * Runs the account-set chooser, a modal window whose grid shows the list from dmGetZtList. Its
 * buttons enter, create, delete or restore a set, or change the administration password. ChuShiZhi
 * must come before showing, because FormShow loads the column layout from the file it names and
 * FormClose saves the layout back there. Entering a set records it with SetZtInfo and SetZtSite,
 * remembers its name in the ini file and sets HadSelect, which RunZangTaoXuanZe returns. Cds1
 * holds the list and DbGrd1 displays it; grid rows count from 0 and Cds1 records from 1.
 */
#include "app/ZangTaoXuanZe.h"

#include "app/ZangTaoBeiFen.h"

#include "core/AppInfo.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/ErrorNumbers.h"
#include "core/Log.h"
#include "core/Dialogs.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/SafeCall.h"
#include "ui/UiHelpers.h"
#include "app/ZangTaoGuanLi.h"
#include "data/ClientDataSet.h"
#include "data/RestoreLock.h"
#include "data/SuJuMuKuai.h"
#include "data/ZangTaoLieBiao.h"
#include "report/DefaultColSets.h"
#include "grid/ListGrid.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {
constexpr qint64 kErrZtxz = ErrNo::kZtChooser;
// Used both as the ini section and as the key that remembers the last entered set.
const QString kLast = QStringLiteral("LastZangTao");

// Where the account set of the current row lies (folder `dir`).
TFbSite RowSite(TClientDataSet& cds, const QString& dir)
{
    // A host of only spaces counts as none, so no stored password is looked up for it.
    const QString host = cds.FieldByName(QStringLiteral("fwq")).AsString();
    // the password is in the secret store; one still in the list could not be moved there yet
    QString password = cds.FieldByName(QStringLiteral("yhmm")).AsString();
    if (password.isEmpty() && !host.trimmed().isEmpty()) password = ZangTaoLieBiao::MiMa(dir);
    return ZangTaoLieBiao::SiteOf(dir, host, int(cds.FieldByName(QStringLiteral("dk")).AsInteger()),
                                  cds.FieldByName(QStringLiteral("sjk")).AsString(),
                                  cds.FieldByName(QStringLiteral("yhm")).AsString(), password);
}
} // namespace

TFrmZangTaoXuanZe::TFrmZangTaoXuanZe(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmZangTaoXuanZe"));
    setWindowTitle(QStringLiteral("账套选择"));
    Cds1 = new TClientDataSet(this);
    Cds1->setObjectName(QStringLiteral("Cds1"));

    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("账套选择"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; padding: 6px;"));
    root->addWidget(title);
    auto* body = new QHBoxLayout();
    DbGrd1 = new TListGrid(this);
    DbGrd1->setObjectName(QStringLiteral("DbGrd1"));
    DbGrd1->SetDataSet(Cds1);
    body->addWidget(DbGrd1, 1);
    auto* buttons = new QVBoxLayout();
    const auto button = [&](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(btn1, "btn1", QStringLiteral("进入当前账套"));
    button(btn2, "btn2", QStringLiteral("建立新的账套"));
    button(btn3, "btn3", QStringLiteral("删除所选账套"));
    button(btn4, "btn4", QStringLiteral("修改管理密码"));
    button(btn6, "btn6", QStringLiteral("从备份恢复"));
    btn6->setToolTip(QStringLiteral("账套损坏无法进入时，用备份文件恢复所选账套（需要管理密码）"));
    buttons->addStretch();
    button(btn5, "btn5", QStringLiteral("关闭"));
    button(Button1, "Button1", QStringLiteral("刷新"));
    // A hidden refresh button; its click refills the grid under SafeCall.
    Button1->hide();
    body->addLayout(buttons);
    root->addLayout(body, 1);
    resize(800, 340);   // every column of the list in view

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setSingleShot(true);
    // Single-shot timer. FormShow starts it when the list cannot be read, so the window closes
    // itself from the event loop right after showing.
    connect(tmr1, &QTimer::timeout, this, [this] { Close(); });

    OnClick(btn1, this, &TFrmZangTaoXuanZe::btn1Click, kErrZtxz);
    OnClick(btn2, this, &TFrmZangTaoXuanZe::btn2Click, kErrZtxz);
    OnClick(btn3, this, &TFrmZangTaoXuanZe::btn3Click, kErrZtxz);
    OnClick(btn4, this, &TFrmZangTaoXuanZe::btn4Click, kErrZtxz);
    OnClick(btn6, this, &TFrmZangTaoXuanZe::btn6Click, kErrZtxz);
    connect(btn5, &QPushButton::clicked, this, [this] { Close(); });
    connect(Button1, &QPushButton::clicked, this, [this] { SafeCall(kErrZtxz, [this] { FillDbGrd1(); }); });
    // Clicking a column title sorts by that column when Lbzd accepts the field. The sort is
    // descending only when its sort value is "desc" in any case, and the grid marks the sorted
    // column.
    connect(DbGrd1, &TListGrid::TitleBtnClick, this, [this](const QString& field) {
        if (!Lbzd.SetSort(field)) return;
        Cds1->SortBy({Lbzd.SortField}, {Lbzd.SortValue.compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0});
        DbGrd1->MarkSort({Lbzd.SortField}, {Lbzd.SortValue});
    });
    connect(DbGrd1, &TListGrid::RowDoubleClicked, this, [this] { SafeCall(kErrZtxz, [this] { btn1Click(); }); });
    // Enter in the list enters the chosen set, as a double-click does
    DbGrd1->View()->installEventFilter(this);
    DbGrd1->FrozenView()->installEventFilter(this);
}

bool TFrmZangTaoXuanZe::eventFilter(QObject* watched, QEvent* event)
{
    // Both views of the grid are watched, including the frozen-column one, so Enter works
    // whichever view has focus.
    if (event->type() == QEvent::KeyPress && (watched == DbGrd1->View() || watched == DbGrd1->FrozenView())) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Only a plain Enter or Return enters the set, and returning true keeps the key from the
        // view. Shift+Enter and other keys pass through.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            SafeCall(kErrZtxz, [this] { btn1Click(); });
            return true;
        }
    }
    return TFrmBase::eventFilter(watched, event);
}

TFrmZangTaoXuanZe::~TFrmZangTaoXuanZe() = default;

void TFrmZangTaoXuanZe::ChuShiZhi()
{
    sName = QStringLiteral("ztxzSname");
    fIniFile = AppInfo.IniFile;
    fConfigPath = AppInfo.SetPath;
    // btn2, btn3, btn4 and btn6 are shown each time the chooser is set up.
    for (QPushButton* b : {btn2, btn3, btn4, btn6}) b->setVisible(true);
}

QString TFrmZangTaoXuanZe::ColumnFile() const
{
    // Config path "set/" and sName "ztxzSname" give "set/ztxzSnamedg1.db".
    return fConfigPath + sName + QStringLiteral("dg1.db");
}

void TFrmZangTaoXuanZe::FormShow()
{
    TFrmBase::FormShow();
    ZangTaoLbzdSet(Lbzd);
    Lbzd.SetFromFile(ColumnFile());
    Lbzd.FillDbgrdCol(DbGrd1);
    // A failed fill has already told the operator. The 1 ms timer then closes the window.
    if (!FillDbGrd1()) tmr1->start(1);
}

bool TFrmZangTaoXuanZe::FillDbGrd1()
{
    QString xml;
    if (!dmGetZtList(xml)) return false;   // the operator has been told
    Cds1->SetXmlData(xml);
    Lbzd.FormatCds(*Cds1);
    DbGrd1->SetDataSet(Cds1);
    Lbzd.FillDbgrdCol(DbGrd1);

    // folders of account sets that no longer exist
    QStringList folders;
    // Any subfolder of the data path whose name is not a ZTDIR in the list is deleted as the
    // folder of a removed set. Names are compared without case. The name is the folder path with
    // the data path cut off the front.
    HuoQuZiWenJianJia(AppInfo.DataPath, folders);
    for (const QString& f : std::as_const(folders)) {
        const QString name = f.mid(AppInfo.DataPath.size());
        if (!Cds1->Locate(QStringLiteral("ZTDIR"), {name}, loCaseInsensitive)) {
            // a folder in use stays; the next fill tries again
            try {
                ShanChuWenJianJia(f);
            } catch (const std::exception& ex) {
                XieCuoWuRiZhi(QStringLiteral("删除已不存在账套的文件夹时出错：") + f + u' ' + QString::fromUtf8(ex.what()),
                              AppInfo.LogFile, ErrNo::kRemoveOldFolder);
            } catch (...) {
                XieCuoWuRiZhi(QStringLiteral("删除已不存在账套的文件夹时出错：") + f, AppInfo.LogFile, ErrNo::kRemoveOldFolder);
            }
        }
    }

    // The last entered set is preselected, its name read from the ini file and defaulting to the
    // first row's ZTM. The first row is chosen when no row has that name, and the name is empty
    // when the list is empty.
    const QString first = Cds1->IsEmpty() ? QString() : Cds1->CellValue(0, Cds1->FieldIndex(QStringLiteral("ZTM"))).toString();
    const QString last = DuIniStr(kLast, kLast, AppInfo.IniFile, first);
    Cds1->First();
    if (!Cds1->Locate(QStringLiteral("ZTM"), {last}, loCaseInsensitive)) Cds1->First();
    // RecNo counts from 1 and grid rows from 0, so record 3 shows as row 2.
    DbGrd1->SetCurrentRow(Cds1->RecNo() - 1);
    return true;
}

void TFrmZangTaoXuanZe::btn1Click()
{
    if (Cds1->IsEmpty()) {
        TiShiKuang(QStringLiteral("没有登录的账套"));
        return;
    }
    // The grid's current row decides the record. A row of -1 means none is current, and Cds1 then
    // keeps its own position.
    if (DbGrd1->CurrentRow() >= 0) Cds1->SetRecNo(DbGrd1->CurrentRow() + 1);
    const QString name = Cds1->FieldByName(QStringLiteral("ztm")).AsString();
    const QString dir = Cds1->FieldByName(QStringLiteral("ztdir")).AsString();
    const QString path = AppInfo.DataPath + dir + u'/';
    // A set with no folder yet gets a copy of the defzt folder from the program folder. Entering
    // stops if that copy fails.
    if (!QDir(path).exists() && !FuZhiWenJianJia(AppInfo.AppPath + QStringLiteral("defzt"), path)) {
        TiShiKuang(QStringLiteral("写入文件失败，请查看软件是否具有当前目录读写权限！"));
        return;
    }
    const TFbSite site = RowSite(*Cds1, dir);
    // A local set whose restore lock is busy is not entered; server sets skip this check.
    if (!site.IsServer() && TRestoreLock::Busy(site.Path)) {
        TiShiKuang(TRestoreLock::kRestoring);
        return;
    }
    SetZtInfo(name, dir);
    SetZtSite(site);
    // a server set's data are on the server only: no local copy to open by mistake
    if (site.IsServer()) QFile::remove(path + QStringLiteral("data.mdb"));
    // Remembered so that the next fill preselects this set.
    XieIniStr(kLast, kLast, ZtInfo.Name, AppInfo.IniFile);
    HadSelect = true;
    Close();
}

void TFrmZangTaoXuanZe::btn2Click()
{
    // The list is reread after a create so the new row shows in its place.
    if (dmXinJianZangTao()) FillDbGrd1();
}

void TFrmZangTaoXuanZe::btn3Click()
{
    if (Cds1->IsEmpty()) return;
    if (DbGrd1->CurrentRow() >= 0) Cds1->SetRecNo(DbGrd1->CurrentRow() + 1);
    // After a delete only the grid's row is removed and the list is not reread. The set's folder
    // is removed at the next fill.
    if (dmSanCuZangTao(Cds1->FieldByName(QStringLiteral("ztm")).AsString())) Cds1->Delete();
}

void TFrmZangTaoXuanZe::btn4Click()
{
    dmXiuGaiGuanLiMiMa();
}

void TFrmZangTaoXuanZe::btn6Click()
{
    if (Cds1->IsEmpty()) {
        TiShiKuang(QStringLiteral("请先选择要恢复的账套。"));
        return;
    }
    if (DbGrd1->CurrentRow() >= 0) Cds1->SetRecNo(DbGrd1->CurrentRow() + 1);
    // Asks for the administration password before the restore; a wrong or cancelled entry stops
    // here.
    if (!ZangTaoGuanLiMiMaYanZen()) return;
    const QString name = Cds1->FieldByName(QStringLiteral("ztm")).AsString();
    const QString dir = Cds1->FieldByName(QStringLiteral("ztdir")).AsString();
    // The set's folder is made first, since a set that was never entered may have none.
    if (!QDir().mkpath(AppInfo.DataPath + dir)) {
        TiShiKuang(QStringLiteral("写入文件失败，请查看软件是否具有当前目录读写权限！"));
        return;
    }
    // the same restore as from the menu: a local set into a file beside, data.mdb replaced only
    // when complete; a server set on its server, put back when the restore fails
    if (HuiFuSuJuKu(name, dir, RowSite(*Cds1, dir)))
        TiShiKuang(QStringLiteral("账套数据恢复成功！现在可以进入该账套。"));
    else
        TiShiKuang(ShiBaiTiShi(QStringLiteral("账套数据恢复失败！")));
}

void TFrmZangTaoXuanZe::FormClose()
{
    TFrmBase::FormClose();
    // The grid's column order and widths are saved to the file FormShow reads.
    Lbzd.SetColSortandWidthFromDbGrd(DbGrd1);
    Lbzd.SaveToFile(ColumnFile());
}

void TFrmZangTaoXuanZe::ExecuteCmd(const TCommandInfo& cmd)
{
    if (cmd.MessageID != kCmdZangTaoAdded) return;
    // Each non-empty packet in the command's NeiRon list is appended to Cds1, adding the new sets
    // without rereading the list.
    for (const QVariant& packet : cmd.NeiRon.toList())
        if (!packet.toString().isEmpty()) Cds1->AppendData(packet.toString());
}

bool RunZangTaoXuanZe()
{
    // The window is owned here and destroyed on return, so HadSelect is read before it goes.
    auto frm = std::make_unique<TFrmZangTaoXuanZe>();
    frm->ChuShiZhi();
    frm->ShowModal();
    return frm->HadSelect;
}
