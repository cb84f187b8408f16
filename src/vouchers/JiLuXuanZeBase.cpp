/*
 * A record chooser window that lists the records of its kind's base query in a paged, multi-select
 * grid. From there the operator can search, view the voucher behind a row, set the columns,
 * confirm or cancel. FormShow runs ZaiRu once, after a short delay. ZaiRu loads the column set,
 * the page size and the search column from the program's settings, then fills the first page.
 * Every query rebuilt by ZaiRu, ChaZhaoJiLu or GuanBiChaZhao keeps XianZhiTiaoJian in its where
 * clause. HasSelected and SelectedLsh report the choice, FormClose saves the settings back, and
 * ChuShiZhi clears the selection flag and the condition.
 */
#include "vouchers/JiLuXuanZeBase.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "core/SafeCall.h"
#include "data/ClientDataSet.h"
#include "report/DefaultColSets.h"
#include "grid/ListGrid.h"
#include "grid/PagedList.h"
#include "ui/FormRegistry.h"
#include "ui/UiHelpers.h"
#include "data/DanJuKind.h"

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Error numbers for SafeCall and the log: one for the buttons and search, one for closing, one for
// viewing a voucher.
constexpr qint64 kErrXuanZe = ErrNo::kRecordChooser;
constexpr qint64 kErrXuanZeClose = ErrNo::kRecordChooserClose;
constexpr qint64 kErrXuanZeCk = ErrNo::kRecordChooserView;

// clang-format off
const TJiLuXuanZeKind kYinSou{"TFrmYinSouDanJuXuanZe", u"应收单据选择(销售单/退货单)", "YsdjXzSName", "YSDJZBST",
                              "YinSouDanJuZbzdSet", {kDjlxXiaoSou, kDjlxXiaoSouTuiHuo, kDjlxSouRu}};
// The trailing list holds the voucher kinds this chooser may show. KindOfRow accepts a row only if
// its kind is in that list.
const TJiLuXuanZeKind kYinFu{"TFrmYinFuDanJuXuanZe", u"应付单据选择(采购单/退货单)", "YfdjXzSName", "YFDJZBST",
                             "YinFuDanJuZbzdSet", {kDjlxCaiGouRuKu, kDjlxCaiGouTuiHuo, kDjlxZhiChu}};
// clang-format on

// The entry window kind of a row's kind name, among the kinds this chooser lists.
const TDanJuKind* KindOfRow(const TJiLuXuanZeKind& chooser, const QString& djlx2)
{
    // A name match alone is not enough: the kind must also be in the chooser's list, otherwise the
    // scan goes on. For example, a purchase row in the receivables chooser finds nothing, and
    // ChaKan reports an unknown type.
    int count = 0;
    const TDanJuKind* kinds = DanJuKinds(count);
    for (int i = 0; i < count; ++i) {
        const TDanJuKind& k = kinds[i];
        if (djlx2 != QString::fromUtf16(k.Name)) continue;
        for (int d : chooser.Djlx)
            if (d == k.Djlx) return &k;
    }
    return nullptr;
}

} // namespace

const TJiLuXuanZeKind& YinSouDanJuXuanZeKind()
{
    return kYinSou;
}

const TJiLuXuanZeKind& YinFuDanJuXuanZeKind()
{
    return kYinFu;
}

TFrmJiLuXuanZeBase::TFrmJiLuXuanZeBase(const TJiLuXuanZeKind& kind, QWidget* parent)
    : TFrmBase(parent), Kind(kind), ZSt(QString::fromLatin1(kind.ZSt))
{
    sName = QString::fromLatin1(kind.SName);
    // the program's settings, not the account set's
    fIniFile = AppInfo.IniFile;
    fConfigPath = AppInfo.SetPath;
    setWindowTitle(QString::fromUtf16(kind.Caption));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    btnCk = AddButton(this, bar, "btnCk", QStringLiteral("查看"));
    btnSz = AddButton(this, bar, "btnSz", QStringLiteral("设置"));
    btnQd = AddButton(this, bar, "btnQd", QStringLiteral("确定"));
    btnQx = AddButton(this, bar, "btnQx", QStringLiteral("取消"));
    ChaZhao = new TChaZhaoBar(this);
    ChaZhao->setObjectName(QStringLiteral("ChaZhao"));
    bar->addWidget(ChaZhao);
    bar->addStretch(1);
    lay->addLayout(bar);
    List = new TPagedList(this);
    List->setObjectName(QStringLiteral("List"));
    // The list builds its columns and sort from this window's Zbzd, which ZaiRu fills before the
    // first query.
    List->Lbzd = &Zbzd;
    // Multi-select lets SelectedRows return several rows at once.
    List->DbGrd1->SetMultiSelect(true);
    Cds1 = List->Cds1;
    lay->addWidget(List, 1);

    OnClick(btnCk, this, &TFrmJiLuXuanZeBase::ChaKan, kErrXuanZe);
    OnClick(btnSz, this, &TFrmJiLuXuanZeBase::SheZhi, kErrXuanZe);
    OnClick(btnQd, this, &TFrmJiLuXuanZeBase::QueDing, kErrXuanZe);
    OnClick(btnQx, this, &TFrmJiLuXuanZeBase::QuXiao, kErrXuanZe);
    connect(ChaZhao, &TChaZhaoBar::SearchRequested, this, SafeSlot(kErrXuanZe, this, &TFrmJiLuXuanZeBase::ChaZhaoJiLu));
    connect(ChaZhao, &TChaZhaoBar::CloseRequested, this, SafeSlot(kErrXuanZe, this, &TFrmJiLuXuanZeBase::GuanBiChaZhao));
    // A double-click confirms like QueDing, but on an empty or unloaded list it does nothing and
    // shows no message.
    connect(List->DbGrd1, &TListGrid::RowDoubleClicked, this, [this] {
        SafeCall(kErrXuanZe, [&] {
            if (!List->Loaded() || Cds1->IsEmpty()) return;
            HasSelected = true;
            Close();
        });
    });
    resize(869, 541);
}

TFrmJiLuXuanZeBase::~TFrmJiLuXuanZeBase() = default;

void TFrmJiLuXuanZeBase::ChuShiZhi()
{
    HasSelected = false;
    fsqlTiaoJian.clear();
}

QString TFrmJiLuXuanZeBase::ColumnFile() const
{
    // For example, sName "YsdjXzSName" gives fConfigPath + "YsdjXzSName_db1.db".
    return fConfigPath + sName + QStringLiteral("_db1.db");
}

QString TFrmJiLuXuanZeBase::Restriction() const
{
    // A blank restriction gives no where clause. Otherwise the untrimmed text follows " where ".
    return XianZhiTiaoJian.trimmed().isEmpty() ? QString() : QStringLiteral(" where ") + XianZhiTiaoJian;
}

void TFrmJiLuXuanZeBase::FormShow()
{
    TFrmBase::FormShow();
    // Only the first show loads. Later shows keep the list and the search as they are.
    if (fShown) return;
    fShown = true;
    // Deferred so the window is on screen before the query runs. A false result or an exception
    // closes the window.
    QTimer::singleShot(1, this, [this] {
        bool ok = false;
        SafeCall(kErrXuanZe, [&] { ok = ZaiRu(); });
        if (!ok) Close();
    });
}

bool TFrmJiLuXuanZeBase::ZaiRu()
{
    // The defaults come first, then the operator's saved file overrides them, and only then are
    // grid columns and the sort mark built from the result.
    ApplyColSet(QString::fromLatin1(Kind.ZbzdSet), Zbzd);
    Zbzd.SetFromFile(ColumnFile());
    Zbzd.FillDbgrdCol(List->DbGrd1);
    List->MarkSort();
    // A missing or non-positive page size falls back to 50.
    const int size = DuIniInt(QStringLiteral("fRecordInAPage"), sName, fIniFile, 50);
    List->fRecordInAPage = size <= 0 ? 50 : size;
    // With no saved search column, the first column's caption is used; with no columns at all, an
    // empty string.
    const QString first = Zbzd.ColInfos.isEmpty() ? QString() : Zbzd.ColInfos.first().CxXsm;
    ChaZhao->SetColumns(&Zbzd, DuIniStr(QStringLiteral("Cbb1Text"), sName, fIniFile, first));
    fsqlTiaoJian = Restriction();
    List->SetQuery(ZSt + u' ', fsqlTiaoJian);
    List->fCurrentPage = 1;
    if (!List->DbGrd1Fill()) return false;
    ChaZhao->SetSearchActive(false);
    (ChaZhao->edtZ->isVisible() ? static_cast<QWidget*>(ChaZhao->edtZ) : static_cast<QWidget*>(ChaZhao->dtpZ))->setFocus();
    return true;
}

void TFrmJiLuXuanZeBase::ChaZhaoJiLu()
{
    QString where;
    // When Condition gives nothing usable, the query and the search state stay unchanged.
    if (!ChaZhao->Condition(where)) return;
    // the restriction stays whatever the operator searches for
    if (!XianZhiTiaoJian.trimmed().isEmpty()) where += QStringLiteral(" and (") + XianZhiTiaoJian + u')';
    fsqlTiaoJian = where;
    List->SetQuery(ZSt + u' ', fsqlTiaoJian);
    List->fCurrentPage = 1;
    // The search counts as active only if the page filled. After a failed fill the flag keeps its
    // old value.
    if (List->DbGrd1Fill()) ChaZhao->SetSearchActive(true);
}

void TFrmJiLuXuanZeBase::GuanBiChaZhao()
{
    // Only an active search is dropped, back to the plain restriction on page 1.
    if (!ChaZhao->SearchActive()) return;
    fsqlTiaoJian = Restriction();
    List->SetQuery(ZSt + u' ', fsqlTiaoJian);
    List->fCurrentPage = 1;
    if (List->DbGrd1Fill()) ChaZhao->SetSearchActive(false);
}

QVector<int> TFrmJiLuXuanZeBase::SelectedRows() const
{
    QVector<int> rows = List->DbGrd1->SelectedRows();
    const int current = List->DbGrd1->CurrentRow();
    // With no marked rows, the current row alone counts, if it points at a record.
    if (rows.isEmpty() && current >= 0 && current < Cds1->RecordCount()) rows.append(current);
    return rows;
}

QStringList TFrmJiLuXuanZeBase::SelectedLsh() const
{
    QStringList lsh;
    const int f = Cds1->FieldIndex(QStringLiteral("lsh"));
    // Without an lsh field the result is empty, even when rows are selected.
    if (f < 0) return lsh;
    for (int r : SelectedRows()) lsh << Cds1->RowValue(r, f).toString();
    return lsh;
}

void TFrmJiLuXuanZeBase::QueDing()
{
    // HasSelected is set only when a loaded list has records.
    if (!List->Loaded() || Cds1->IsEmpty()) {
        TiShiKuang(QStringLiteral("没有可供选择的记录！"));
        return;
    }
    HasSelected = true;
    Close();
}

void TFrmJiLuXuanZeBase::QuXiao()
{
    HasSelected = false;
    Close();
}

void TFrmJiLuXuanZeBase::SheZhi()
{
    // A cancelled column dialog changes nothing. Otherwise the search bar gets the new columns and
    // keeps its chosen caption.
    if (!List->ColumnDialog()) return;
    const QString caption = ChaZhao->FieldCaption();
    ChaZhao->SetColumns(&Zbzd, caption);
}

void TFrmJiLuXuanZeBase::ChaKan()
{
    const int row = List->DbGrd1->CurrentRow();
    if (!List->Loaded() || row < 0 || row >= Cds1->RecordCount()) {
        TiShiKuang(QStringLiteral("当前没有可供操作的记录！"));
        return;
    }
    const TDanJuKind* kind = KindOfRow(Kind, Cds1->RowValue(row, Cds1->FieldIndex(QStringLiteral("djlx2"))).toString());
    if (!kind) {
        TiShiKuang(QStringLiteral("未知单据类型！"));
        return;
    }
    const QString cls = QString::fromLatin1(kind->FormClass);
    const QString lsh = Cds1->RowValue(row, Cds1->FieldIndex(QStringLiteral("lsh"))).toString();
    // The voucher window opens in view mode on this row's lsh. The unique_ptr deletes it once
    // ShowModal returns.
    std::unique_ptr<TFrmBase> f(FormRegistry::CreateForm(cls, this, FormRegistry::DanJuArgs(kFangShiChaKan, lsh, Handle())));
    if (!f) {
        XieCuoWuRiZhi(QStringLiteral("没有注册的单据窗口：") + cls, AppInfo.LogFile, kErrXuanZeCk);
        TiShiKuang(QStringLiteral("未知单据类型！"));
        return;
    }
    // viewing from here must not change how that kind opens elsewhere
    const QString section = QString::fromLatin1(kind->SName);
    // The existence and value of the key are read before the window runs, so they can be put back
    // afterwards.
    const QString ini = ZtInfo.IniFile;
    const bool had = TIniFile(ini).ValueExists(section, QStringLiteral("IsShowModal"));
    const QString value = DuIniStr(QStringLiteral("IsShowModal"), section, ini, QString());
    f->fIsShowModal = true;
    f->ChuShiZhi();
    // The group is hidden when the voucher window has one by that name.
    if (auto* grp = f->findChild<QGroupBox*>(QStringLiteral("grpQiDon"))) grp->hide();
    f->ShowModal(this);
    // The window is destroyed before restoring, so whatever it wrote to the key while closing is
    // overwritten.
    f.reset();
    // If the key existed, its old value is written back. If not, the key is deleted, and a failed
    // write is only logged.
    if (had) {
        XieIniStr(QStringLiteral("IsShowModal"), section, value, ini);
    } else {
        TIniFile file(ini);
        file.DeleteKey(section, QStringLiteral("IsShowModal"));
        if (!file.UpdateFile()) XieCuoWuRiZhi(QStringLiteral("写入设置失败：") + ini, AppInfo.LogFile, kErrXuanZeCk);
    }
}

void TFrmJiLuXuanZeBase::FormClose()
{
    // A failure while saving, if thrown as std::exception, is logged, and the base FormClose still
    // runs.
    try {
        Zbzd.SetColSortandWidthFromDbGrd(List->DbGrd1);
        Zbzd.SaveToFile(ColumnFile());
        XieIniInt(QStringLiteral("fRecordInAPage"), sName, List->fRecordInAPage, fIniFile);
        XieIniStr(QStringLiteral("Cbb1Text"), sName, ChaZhao->FieldCaption(), fIniFile);
    } catch (const std::exception& e) {
        XieCuoWuRiZhi(QString::fromUtf8(e.what()), AppInfo.LogFile, kErrXuanZeClose);
    }
    TFrmBase::FormClose();
}
