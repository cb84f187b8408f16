/*
 * Two windows for operators. TFrmCaoZuoYuanGuanLi lists the employees whose ygzl.kdl is 1, turns
 * an employee into an operator or back by setting kdl, changes passwords and opens
 * TFrmCaoZuoYuanQuanXianGuanLi for the selected operator. The rights window shows one operator's
 * qx string, right n at character n - 1, as two check grids of six actions per kind plus a tab of
 * single check boxes, and writes the whole string back. Every write goes through Write with a
 * TCommandInfo. The list's rows change only in LoadList and in ExecuteCmd, and ExecuteCmd does
 * nothing before the list has been loaded.
 */
#include "admin/CaoZuoYuanGuanLi.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/Dialogs.h"
#include "core/Helpers.h"
#include "core/QuanXian.h"
#include "core/SafeCall.h"
#include "ui/UiHelpers.h"
#include "ui/FormRegistry.h"
#include "data/ClientDataSet.h"
#include "data/PasswordHash.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"
#include "grid/ListGrid.h"
#include "grid/PagedList.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Error numbers: this window's own for SafeSlot and SafeCall, the one for a failed add, and the
// one reported for failed disable and password writes.
constexpr qint64 kErrCaoZuoYuan = ErrNo::kOperatorWindow;
constexpr qint64 kErrAdd = ErrNo::kOperatorAdd;
constexpr qint64 kErrWrite = ErrNo::kPasswordChange;
// the voucher grid and the data grid: six rights a row
constexpr int kDjStart = kQxSouRuDanTj;
// Row r, column c (1 to 6) of a grid maps to right position start + 6 * r + c - 1. Example:
// 销售出库单's 修改, row 1 and column 2, is kDjStart + 7. The twelve voucher kinds cover 72 positions
// from kDjStart, the three data kinds 18 from kZlStart.
constexpr int kZlStart = kQxSangPinFlTj;

// Each kind's row index and each action's column fix their right positions, so reordering these
// arrays reassigns stored rights.
const char16_t* const kDjKinds[] = {u"收入单",   u"销售出库单", u"销售退货单", u"支出单",   u"采购入库单", u"采购退货单",
                                    u"商品出库单", u"商品入库单", u"仓库盘点单", u"商品拆装单", u"收款单",     u"付款单"};
const char16_t* const kDjActions[] = {u"添加", u"修改", u"删除", u"审核", u"反审", u"打印"};
const char16_t* const kZlKinds[] = {u"商品资料", u"往来单位", u"员工资料"};
const char16_t* const kZlActions[] = {u"分类添加", u"分类修改", u"资料添加", u"资料修改", u"资料删除", u"资料导出"};

// The operator's own write of his password passes with right 2; every other write needs right 4.
bool Write(const QString& sql, const QStringList& readBack, TCommandInfo& cmd, int right, QString& message)
{
    // An empty readBack is sent as 0 instead of as an empty list.
    return Dm1 && Dm1->dmExcSql({sql}, readBack.isEmpty() ? QVariant(0) : QVariant(readBack), message, cmd, right);
}

// Builds a kindCount by 7 grid: column 0 holds the kind name, columns 1 to 6 checkable cells, and
// `actions` must hold six entries. Editing is off, so a cell changes only by its check box or by
// the menu the rights window attaches through the custom context menu.
QTableWidget* CheckGrid(QWidget* parent, const char* name, const char16_t* const* kinds, int kindCount,
                        const char16_t* const* actions)
{
    auto* g = new QTableWidget(kindCount, 7, parent);
    g->setObjectName(QLatin1String(name));
    QStringList titles{QStringLiteral("类型")};
    for (int a = 0; a < 6; ++a) titles << QString::fromUtf16(actions[a]);
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(24);
    g->setColumnWidth(0, 100);
    for (int c = 1; c < 7; ++c) g->setColumnWidth(c, 60);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < kindCount; ++r) {
        auto* kind = new QTableWidgetItem(QString::fromUtf16(kinds[r]));
        kind->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g->setItem(r, 0, kind);
        for (int c = 1; c < 7; ++c) {
            auto* box = new QTableWidgetItem;
            box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            box->setCheckState(Qt::Unchecked);
            g->setItem(r, c, box);
        }
    }
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    return g;
}

} // namespace

// ---- operator list

TFrmCaoZuoYuanGuanLi::TFrmCaoZuoYuanGuanLi(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmCaoZuoYuanGuanLi"));
    setWindowTitle(QStringLiteral("操作员管理"));
    sName = QStringLiteral("CzyGlSname");
    fIniFile = AppInfo.IniFile;
    fConfigPath = AppInfo.SetPath;
    auto* lay = new QVBoxLayout(this);
    lblTitle = TitleLabel(this, QStringLiteral("    操作员管理"));
    lay->addWidget(lblTitle);
    auto* body = new QHBoxLayout;
    Cds1 = new TClientDataSet(this);
    DbGrd1 = new TListGrid(this);
    DbGrd1->setObjectName(QStringLiteral("DbGrd1"));
    DbGrd1->SetDataSet(Cds1);
    DbGrd1->AddColumn({QStringLiteral("ygxm"), QStringLiteral("操作员名"), 150, 0, true});
    // The id column gets width 0; CurrentID, SelectID and ExecuteCmd reach the id through Cds1 by
    // field name.
    DbGrd1->AddColumn({QStringLiteral("id"), QStringLiteral("id"), 0, 0, false});
    DbGrd1->setMinimumWidth(190);
    body->addWidget(DbGrd1, 1);
    auto* buttons = new QVBoxLayout;
    btnTj = AddButton(this, buttons, "btnTj", QStringLiteral("添加"));
    btnSc = AddButton(this, buttons, "btnSc", QStringLiteral("删除"));
    btnSzqx = AddButton(this, buttons, "btnSzqx", QStringLiteral("设置权限"));
    btnXgmm = AddButton(this, buttons, "btnXgmm", QStringLiteral("修改密码"));
    buttons->addStretch(1);
    btnTc = AddButton(this, buttons, "btnTc", QStringLiteral("退出"));
    body->addLayout(buttons);
    lay->addLayout(body, 1);
    resize(340, 360);

    // Each button runs through SafeSlot with this window's error number.
    connect(btnTj, &QPushButton::clicked, this, SafeSlot(kErrCaoZuoYuan, this, &TFrmCaoZuoYuanGuanLi::TianJia));
    connect(btnSc, &QPushButton::clicked, this, SafeSlot(kErrCaoZuoYuan, this, &TFrmCaoZuoYuanGuanLi::ShanChu));
    connect(btnSzqx, &QPushButton::clicked, this, SafeSlot(kErrCaoZuoYuan, this, &TFrmCaoZuoYuanGuanLi::SheZhiQuanXian));
    connect(btnXgmm, &QPushButton::clicked, this, SafeSlot(kErrCaoZuoYuan, this, &TFrmCaoZuoYuanGuanLi::XiuGaiMiMa));
    connect(btnTc, &QPushButton::clicked, this, [this] { Close(); });
}

void TFrmCaoZuoYuanGuanLi::FormShow()
{
    TFrmBase::FormShow();
    // Loads once FormShow has returned; if the read fails or SafeCall catches an error, ok stays
    // false and the window closes.
    QTimer::singleShot(0, this, [this] {
        bool ok = false;
        SafeCall(kErrCaoZuoYuan, [&] { ok = LoadList(); });
        if (!ok) Close();
    });
}

bool TFrmCaoZuoYuanGuanLi::LoadList()
{
    QStringList data;
    // Only employees with kdl = 1 are operators, sorted by name; the first row becomes current
    // when there is any.
    if (!Dm1 || !Dm1->dmGetSj2({QStringLiteral("select id, ygxm from ygzl where kdl = 1 order by ygxm asc")}, data, kQxWuXu))
        return false;
    Cds1->SetXmlData(data.value(0));
    if (!Cds1->IsEmpty()) DbGrd1->SetCurrentRow(0);
    return true;
}

QString TFrmCaoZuoYuanGuanLi::CurrentID() const
{
    // Empty when no row is current; ShanChu, SheZhiQuanXian and XiuGaiMiMa return early on that.
    const int row = DbGrd1->CurrentRow();
    return row < 0 ? QString() : Cds1->RowValue(row, Cds1->FieldIndex(QStringLiteral("id"))).toString();
}

QString TFrmCaoZuoYuanGuanLi::CurrentName() const
{
    const int row = DbGrd1->CurrentRow();
    return row < 0 ? QString() : Cds1->RowValue(row, Cds1->FieldIndex(QStringLiteral("ygxm"))).toString();
}

void TFrmCaoZuoYuanGuanLi::SelectID(const QString& id)
{
    // Linear scan; an id not in the list leaves the current row as it is.
    for (int r = 0; r < Cds1->RecordCount(); ++r)
        if (Cds1->RowValue(r, Cds1->FieldIndex(QStringLiteral("id"))).toString() == id) {
            DbGrd1->SetCurrentRow(r);
            return;
        }
}

void TFrmCaoZuoYuanGuanLi::TianJia()
{
    QVariantMap row;
    // The chooser returns the picked employee as a map keyed ID and YGXM; cancelling changes
    // nothing.
    if (!FormRegistry::RunChooser(QStringLiteral("TFrmYuanGonZiLiaoGuanLi"), this, row)) return;
    QiYong(row.value(QStringLiteral("ID")).toString(), row.value(QStringLiteral("YGXM")).toString());
}

void TFrmCaoZuoYuanGuanLi::QiYong(const QString& id, const QString& name)
{
    // Checks only the loaded list, that is the operators from the last load plus the commands
    // handled since.
    for (int r = 0; r < Cds1->RecordCount(); ++r) {
        const QString otherId = Cds1->RowValue(r, Cds1->FieldIndex(QStringLiteral("id"))).toString();
        const QString otherName = Cds1->RowValue(r, Cds1->FieldIndex(QStringLiteral("ygxm"))).toString();
        if (otherId == id) {
            TiShiKuang(QStringLiteral("此员工已经是操作员！"));
            return;
        }
        // operators log in by name: two of one name could not log in at all
        if (otherName == name) {
            TiShiKuang(QStringLiteral("已有名为“") + name + QStringLiteral("”的操作员，同名的员工不能同时为操作员！"));
            return;
        }
    }
    // The command names the new operator and this window. Cds1 is not touched here; ExecuteCmd
    // appends the row when this command is handled. The read-back query returns the employee's id,
    // ygxm, mm and qx.
    TCommandInfo cmd;
    cmd.MessageID = kCmdOperatorEnabled;
    cmd.Par1 = name;
    cmd.Par2 = id;
    cmd.CtrlFormHandle = Handle();
    QString message;
    if (Write(QStringLiteral("Update ygzl set kdl = 1 where id = ") + QuotedStr(id),
              {QStringLiteral("select id, ygxm, mm, qx from ygzl where id = ") + QuotedStr(id)}, cmd, kQxCaoZuoYuanGuanLi, message))
        TiShiKuang(QStringLiteral("添加操作员成功！"));
    else
        CuoWuKuang(QStringLiteral("添加操作员失败!错误：") + message, message, AppInfo.LogFile, kErrAdd);
}

void TFrmCaoZuoYuanGuanLi::ShanChu()
{
    const QString id = CurrentID();
    if (id.isEmpty()) return;
    // The logged-in operator cannot disable himself.
    if (id == CurUser.ID) {
        TiShiKuang(QStringLiteral("当前登录操作员不能被删除!"));
        return;
    }
    TCommandInfo cmd;
    cmd.MessageID = kCmdOperatorDisabled;
    cmd.Par1 = CurrentName();
    cmd.Par2 = id;
    cmd.CtrlFormHandle = Handle();
    QString message;
    // Disabling only clears kdl; the employee row and its qx stay.
    if (Write(QStringLiteral("Update ygzl set kdl = 0 where id = ") + QuotedStr(id), {}, cmd, kQxCaoZuoYuanGuanLi, message))
        TiShiKuang(QStringLiteral("操作员删除成功！"));
    else
        CuoWuKuang(QStringLiteral("删除操作员失败!错误：") + message, message, AppInfo.LogFile, kErrWrite);
}

void TFrmCaoZuoYuanGuanLi::SheZhiQuanXian()
{
    const QString id = CurrentID();
    if (id.isEmpty()) return;
    // Runs the rights window modally on the stack; LoadRights reads UserID and UserName, so they
    // are set before ChuShiZhi and ShowModal.
    TFrmCaoZuoYuanQuanXianGuanLi f(this);
    f.UserID = id;
    f.UserName = CurrentName();
    f.fIsShowModal = true;
    f.ChuShiZhi();
    f.ShowModal(this);
}

void TFrmCaoZuoYuanGuanLi::XiuGaiMiMa()
{
    const QString id = CurrentID();
    if (id.isEmpty()) return;
    // Stores the value of PasswordHash::FromPassword for the new password.
    const auto sql = [&id](const QString& pass) -> QString {
        return QStringLiteral("update ygzl set mm = ") + QuotedStr(PasswordHash::FromPassword(pass)) +
               QStringLiteral(" where id = ") + QuotedStr(id);
    };
    TCommandInfo cmd;   // no window needs to know
    QString message;
    // Another operator's password: one prompt, no repeat entry and no old password, written under
    // kQxCaoZuoYuanGuanLi.
    if (id != CurUser.ID) {
        QString pass;
        if (!ShuRuKuang(QStringLiteral("请输入新密码!"), pass)) return;
        if (Write(sql(pass), {}, cmd, kQxCaoZuoYuanGuanLi, message))
            TiShiKuang(QStringLiteral("密码修改成功!"));
        else
            CuoWuKuang(QStringLiteral("修改用户密码错误!错误：") + message, message, AppInfo.LogFile, kErrWrite);
        return;
    }
    QString old;
    if (!ShuRuKuang(QStringLiteral("此为当前登录用户需要先输入旧密码!"), old)) return;
    // The logged-in operator gives his old password, compared as MD5Str with CurUser.Pass, then
    // the new one twice; success shows no message.
    if (MD5Str(old) != CurUser.Pass) {
        TiShiKuang(QStringLiteral("旧密码输入错误!"));
        return;
    }
    QString first;
    QString second;
    if (!ShuRuKuang(QStringLiteral("请输入当前操作员新密码!"), first)) return;
    if (!ShuRuKuang(QStringLiteral("请确认您的新密码!"), second)) return;
    if (first != second) {
        TiShiKuang(QStringLiteral("两次所输入的密码不相同!"));
        return;
    }
    if (Write(sql(first), {}, cmd, 2, message))
        CurUser.Pass = MD5Str(first);   // his next write is checked with the new password
    else
        CuoWuKuang(QStringLiteral("修改用户密码失败!错误：") + message, message, AppInfo.LogFile, kErrWrite);
}

void TFrmCaoZuoYuanGuanLi::ExecuteCmd(const TCommandInfo& cmd)
{
    // Ignores every command but enabled and disabled; a Cds1 with no fields means the list was
    // never loaded, so nothing is added to it.
    if (cmd.MessageID != kCmdOperatorEnabled && cmd.MessageID != kCmdOperatorDisabled) return;
    const QString id = cmd.Par2.toString();
    const QString current = CurrentID();
    const bool mine = cmd.CtrlFormHandle == Handle();
    if (Cds1->FieldCount() == 0) return;
    if (cmd.MessageID == kCmdOperatorEnabled) {
        // A repeated enabled command finds the id already listed and changes nothing.
        if (Cds1->Locate(QStringLiteral("id"), {id})) return;
        Cds1->Append();
        Cds1->FieldByName(QStringLiteral("id")).SetValue(id);
        Cds1->FieldByName(QStringLiteral("ygxm")).SetValue(cmd.Par1);
        Cds1->Post();
        // This window's own addition becomes the current row; one from elsewhere restores the row
        // that was current before Append.
        SelectID(mine ? id : current);
    } else {
        if (!Cds1->Locate(QStringLiteral("id"), {id})) return;
        Cds1->Delete();
        // After this window's own disable, the row that Delete leaves current stays current.
        if (!mine) SelectID(current);
    }
}

// ---- rights

TFrmCaoZuoYuanQuanXianGuanLi::TFrmCaoZuoYuanQuanXianGuanLi(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmCaoZuoYuanQuanXianGuanLi"));
    setWindowTitle(QStringLiteral("操作员权限设置"));
    sName = QStringLiteral("CzyQxSname");
    fIniFile = AppInfo.IniFile;
    fConfigPath = AppInfo.SetPath;
    auto* lay = new QVBoxLayout(this);
    lblTitle = TitleLabel(this, QStringLiteral("    操作员权限管理"));
    lay->addWidget(lblTitle);
    pgcQx = new QTabWidget(this);
    pgcQx->setObjectName(QStringLiteral("pgcQx"));
    // 12 and 3 must match the lengths of kDjKinds and kZlKinds.
    grdDj = CheckGrid(pgcQx, "grdDj", kDjKinds, 12, kDjActions);
    grdZl = CheckGrid(pgcQx, "grdZl", kZlKinds, 3, kZlActions);
    pgcQx->addTab(grdDj, QStringLiteral("单据相关权限"));
    pgcQx->addTab(grdZl, QStringLiteral("资料维护权限"));
    auto* other = new QWidget(pgcQx);
    other->setObjectName(QStringLiteral("tsQt"));
    auto* grid = new QGridLayout(other);
    QList<int> positions;
    // The other tab holds two ranges of positions plus kQxChaKanChengBenMaoLi. Each box keeps its
    // position in the "position" property, which LoadRights, RightsText and QuanXianBox read.
    for (int n = kQxXiTonSeZhi; n <= kQxQinCuSuJu; ++n) positions << n;
    for (int n = kQxYinSouJieSuanDuiZang; n <= kQxSangPinCaiGouQingKuangTonJi; ++n) positions << n;
    positions << kQxChaKanChengBenMaoLi;   // beside the statistics it concerns
    for (int i = 0; i < positions.size(); ++i) {
        const int n = positions[i];
        QString label = QuanXianMin().value(n);
        // These two labels replace the text QuanXianMin gives for those positions.
        if (n == kQxSouRuQingKuangTonJi) label = QStringLiteral("应收情况统计");
        if (n == kQxZhiChuQingKuangTonJi) label = QStringLiteral("应付情况统计");
        auto* box = new QCheckBox(label, other);
        box->setObjectName(QStringLiteral("chkQx%1").arg(n));
        box->setProperty("position", n);
        // Eleven boxes per column: box 11 starts column 1 at row 0.
        grid->addWidget(box, i % 11, i / 11);
        fBoxes << box;
    }
    pgcQx->addTab(other, QStringLiteral("其他权限设置"));
    lay->addWidget(pgcQx, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnBc = AddButton(this, bottom, "btnBc", QStringLiteral("保存"));
    btnQx = AddButton(this, bottom, "btnQx", QStringLiteral("取消"));
    lay->addLayout(bottom);
    resize(560, 460);

    for (QTableWidget* g : {grdDj, grdZl}) {
        auto* menu = new QMenu(g);
        menu->setObjectName(QStringLiteral("pm") + g->objectName());
        // Each grid gets its own menu. The row actions use the grid's current row, which SetRow
        // ignores when it is -1.
        connect(menu->addAction(QStringLiteral("本行置为已选")), &QAction::triggered, this, [this, g] { SetRow(g, g->currentRow(), true); });
        connect(menu->addAction(QStringLiteral("本行置为未选")), &QAction::triggered, this, [this, g] { SetRow(g, g->currentRow(), false); });
        connect(menu->addAction(QStringLiteral("全部置为已选")), &QAction::triggered, this, [this, g] { SetAll(g, true); });
        connect(menu->addAction(QStringLiteral("全部置为未选")), &QAction::triggered, this, [this, g] { SetAll(g, false); });
        connect(g, &QWidget::customContextMenuRequested, this,
                [g, menu](const QPoint& p) { menu->popup(g->viewport()->mapToGlobal(p)); });
    }
    connect(btnBc, &QPushButton::clicked, this, [this] { SafeCall(kErrCaoZuoYuan, [&] { Save(); }); });
    connect(btnQx, &QPushButton::clicked, this, [this] { Close(); });
}

// nullptr when no box holds position n.
QCheckBox* TFrmCaoZuoYuanQuanXianGuanLi::QuanXianBox(int n) const
{
    for (QCheckBox* b : fBoxes)
        if (b->property("position").toInt() == n) return b;
    return nullptr;
}

void TFrmCaoZuoYuanQuanXianGuanLi::FormShow()
{
    TFrmBase::FormShow();
    pgcQx->setCurrentIndex(0);
    QTimer::singleShot(0, this, [this] {
        bool ok = false;
        SafeCall(kErrCaoZuoYuan, [&] { ok = LoadRights(); });
        if (!ok) Close();
    });
}

void TFrmCaoZuoYuanQuanXianGuanLi::SetRow(QTableWidget* grid, int row, bool on)
{
    // Rows out of range, including -1 when none is selected, are ignored; column 0 is the kind
    // name and is skipped.
    if (row < 0 || row >= grid->rowCount()) return;
    for (int c = 1; c < grid->columnCount(); ++c) grid->item(row, c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TFrmCaoZuoYuanQuanXianGuanLi::SetAll(QTableWidget* grid, bool on)
{
    for (int r = 0; r < grid->rowCount(); ++r) SetRow(grid, r, on);
}

bool TFrmCaoZuoYuanQuanXianGuanLi::LoadRights()
{
    lblTitle->setText(QStringLiteral("    操作员权限管理  ") + UserName);
    // Everything is cleared before the read, so a failed read leaves no marks from another
    // operator.
    SetAll(grdDj, false);
    SetAll(grdZl, false);
    for (QCheckBox* b : fBoxes) b->setChecked(false);
    QStringList data;
    if (!Dm1 || !Dm1->dmGetSj2({QStringLiteral("select qx from ygzl where id = ") + QuotedStr(UserID)}, data, kQxWuXu)) return false;
    TClientDataSet cds;
    cds.SetXmlData(data.value(0));
    if (cds.IsEmpty()) {
        TiShiKuang(QStringLiteral("此操作员不存在！"));
        return false;
    }
    cds.First();
    // Padded with '0' and cut to kQuanXianCount characters, so a short stored string reads as
    // rights off. on(n) takes character n - 1: "101" turns on positions 1 and 3.
    const QString qx = cds.Fields(0).AsString().leftJustified(kQuanXianCount, u'0', true);
    auto on = [&](int n) { return qx.at(n - 1) == u'1'; };
    for (int r = 0; r < grdDj->rowCount(); ++r)
        for (int c = 1; c < 7; ++c) grdDj->item(r, c)->setCheckState(on(kDjStart + 6 * r + c - 1) ? Qt::Checked : Qt::Unchecked);
    for (int r = 0; r < grdZl->rowCount(); ++r)
        for (int c = 1; c < 7; ++c) grdZl->item(r, c)->setCheckState(on(kZlStart + 6 * r + c - 1) ? Qt::Checked : Qt::Unchecked);
    for (QCheckBox* b : fBoxes) b->setChecked(on(b->property("position").toInt()));
    return true;
}

QString TFrmCaoZuoYuanQuanXianGuanLi::RightsText() const
{
    // Starts from all '0', so a position shown nowhere in this window is written as off, whatever
    // the stored string had there.
    QString qx(kQuanXianCount, u'0');
    auto set = [&](int n, bool v) { qx[n - 1] = v ? u'1' : u'0'; };
    for (int r = 0; r < grdDj->rowCount(); ++r)
        for (int c = 1; c < 7; ++c) set(kDjStart + 6 * r + c - 1, grdDj->item(r, c)->checkState() == Qt::Checked);
    for (int r = 0; r < grdZl->rowCount(); ++r)
        for (int c = 1; c < 7; ++c) set(kZlStart + 6 * r + c - 1, grdZl->item(r, c)->checkState() == Qt::Checked);
    for (QCheckBox* b : fBoxes) set(b->property("position").toInt(), b->isChecked());
    return qx;
}

void TFrmCaoZuoYuanQuanXianGuanLi::Save()
{
    // nobody takes the operator management right from himself
    if (UserID == CurUser.ID) QuanXianBox(kQxCaoZuoYuanGuanLi)->setChecked(true);
    const QString qx = RightsText();
    TCommandInfo cmd;
    // The command carries the operator's name and the new qx string.
    cmd.MessageID = kCmdRightsChanged;
    cmd.Par1 = UserName;
    cmd.Par2 = qx;
    cmd.CtrlFormHandle = Handle();
    QString message;
    if (Write(QStringLiteral("Update ygzl set qx = ") + QuotedStr(qx) + QStringLiteral(" where id = ") + QuotedStr(UserID), {},
              cmd, kQxCaoZuoYuanGuanLi, message)) {
        TiShiKuang(QStringLiteral("权限修改成功！"));
        Close();
    } else {
        // On failure the window stays open with its marks, so the save can be tried again.
        TiShiKuang(QStringLiteral("修改权限出错！") + message);
    }
}
