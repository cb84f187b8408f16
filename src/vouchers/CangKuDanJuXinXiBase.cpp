/*
 * Window shared by the stock-in, stock-out and stock-take vouchers, each picked by one TCangKuKind
 * constant. The constant chooses the caption, the optional description field and whether
 * quantities are signed stock-take differences. The window keeps its product grids in fLines in
 * the order they were added; every step loads, checks, clears and saves them in that order.
 * fCurrent, set when typing in a grid, tells the product hint which grid to serve. Header widgets
 * and the load, check and save flow around these overrides come from TFrmDanJuXinXiBase.
 */
#include "vouchers/CangKuDanJuXinXiBase.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Fixed.h"
#include "core/Helpers.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"
#include "data/SuJuMuKuai.h"
#include "grid/MyStringGrid2.h"
#include "ui/UiHelpers.h"
#include "vouchers/SangPinGrid.h"
#include "vouchers/ShiShiTiShi.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qint64 kErrCangKu = ErrNo::kStoreVoucher;

// Only the stock-take kind sets StockTake, so its quantity column is the signed sysl. None of the
// three sets Split, so each gets the single grid built in the constructor.
const TCangKuKind kRuKu{TDanJu::SangPinRuKuDan, u"商品入库单信息", u"本单审核后，库存增加。", u"入库说明", "rksm",
                        false, false};
const TCangKuKind kCuKu{TDanJu::SangPinCuKuDan, u"商品出库单信息", u"本单审核后，商品库存减少", u"出库说明", "cksm",
                        false, false};
const TCangKuKind kPanDian{TDanJu::CangKuPanDianDan, u"仓库盘点单信息",
                           u"此单审核后，损溢数量为正数则库存增加，反之库存减少。", u"盘点说明", "pdsm", true, false};

QString Quantity(const QString& text)
{
    // Surrounding spaces are removed before parsing. Empty or unparsable text is written to the
    // SQL as zero instead of failing the save.
    return TFixed::ParseOr(QStringView(text).trimmed(), TFixed()).ToSql();
}

} // namespace

TFrmCangKuDanJuXinXiBase::TFrmCangKuDanJuXinXiBase(const TCangKuKind& ck, QWidget* parent)
    : TFrmDanJuXinXiBase(DanJuKind(ck.DanJu), parent), CangKu(ck)
{
    // The object name is the kind's form class name without its first character.
    setObjectName(QString::fromLatin1(Kind.FormClass).mid(1));
    setWindowTitle(QString::fromUtf16(ck.Caption));
    lbl5->setText(QString::fromUtf16(ck.ZuoYong));

    auto* body = new QVBoxLayout(pnl3);
    body->setContentsMargins(6, 4, 6, 4);
    QWidget* pnl4 = nullptr;
    QHBoxLayout* top = NewPnl4(pnl4, EdtDjbh, DtpYeWuRiQi, EdtJinSouRen, btn5, EdtJinSouRenID);
    top->addStretch(1);
    body->addWidget(pnl4);

    auto* grp4 = new QGroupBox(pnl3);
    grp4->setObjectName(QStringLiteral("grp4"));
    auto* g4 = new QHBoxLayout(grp4);
    g4->setContentsMargins(6, 2, 6, 2);
    EdtBeiZu = NewEdit(grp4, "EdtBeiZu", 255);
    g4->addWidget(new QLabel(QStringLiteral("备        注"), grp4));
    g4->addWidget(EdtBeiZu, 1);
    // ShuoMinField is an empty C string for a kind without a description, so the edit exists only
    // for kinds that have one. Later code tests EdtShuoMin for null.
    if (*ck.ShuoMinField) {
        EdtShuoMin = NewEdit(grp4, "EdtShuoMin", 255);
        g4->addWidget(new QLabel(QString::fromUtf16(ck.ShuoMinLabel), grp4));
        g4->addWidget(EdtShuoMin, 1);
    }
    body->addWidget(grp4);

    // A split window sets Split and adds its own grids through AddLines; here the one grid uses
    // line kind 0, meaning no lx column.
    if (!ck.Split) {
        body->addWidget(NewPnl5(StrGrd1, btn8, btn9, btn10), 1);
        SpGrid = AddLines(StrGrd1, &Cbzd, TSangPinGrid::kRowCountKey, 0, btn8, btn9, btn10);
        SpGrid->setObjectName(QStringLiteral("SpGrid"));
    }

    OnClick(btn5, this, &TFrmCangKuDanJuXinXiBase::PickHandler, kErrCangKu);
    if (SpSsTs)
        connect(SpSsTs, &TFraShiShiTiShiBase::Chosen, this, [this] {
            // The hint's choice goes into the grid typed in last, not necessarily the first grid.
            SafeCall(kErrCangKu, [&] { TakeProductHintInto(fLines.at(fCurrent).Grid); });
        });
    resize(789 + 40, 442 + 120);
}

TFrmCangKuDanJuXinXiBase::~TFrmCangKuDanJuXinXiBase() = default;

TSangPinGrid* TFrmCangKuDanJuXinXiBase::AddLines(TMyStringGrid2* grid, TCols_vo* cols, const QString& rowCountKey, int lx,
                                                 QPushButton* minus, QPushButton* plus, QPushButton* settings)
{
    auto* sp = new TSangPinGrid(grid, cols, TSangPinGridOptions::Warehouse(CangKu.StockTake), this);
    sp->FormHandle = Handle();
    sp->ConnectButtons(minus, plus, settings);
    // The index is taken before the append, so it equals this grid's position in fLines. Typing in
    // the grid then makes it current and asks for the product hint.
    const int index = fLines.size();
    sp->OnPickProduct = [this, sp](int row) { SafeCall(kErrCangKu, [&] { PickProductInto(sp, row); }); };
    sp->OnTyping = [this, index] {
        fCurrent = index;
        PostTiShi(true);
    };
    WatchProductGrid(sp);
    fLines.append(TLines{sp, cols, rowCountKey, lx, {}});
    return sp;
}

QString TFrmCangKuDanJuXinXiBase::QtyField() const
{
    return CangKu.StockTake ? QStringLiteral("sysl") : QStringLiteral("sl");
}

void TFrmCangKuDanJuXinXiBase::ChuShiUi()
{
    TFrmDanJuXinXiBase::ChuShiUi();
    for (const TLines& l : std::as_const(fLines)) {
        // Each grid's row count comes from the ini under its own key before its columns are built.
        // View mode locks the grids when the voucher is only being viewed.
        l.Grid->LoadRowCount(fIniFile, sName, l.RowCountKey);
        l.Grid->BuildColumns();
        if (DanJuXianShiFangShi == kFangShiChaKan) l.Grid->SetViewMode(true);
    }
    DtpYeWuRiQi->setDate(TClock::Today());
    EdtJinSouRen->setText(CurUser.Name);
    EdtJinSouRenID->setText(CurUser.ID);
    EdtBeiZu->setFocus();
}

bool TFrmCangKuDanJuXinXiBase::FillCtrls()
{
    QStringList sqls;
    for (const TLines& l : std::as_const(fLines))
        sqls << LinesSql(*l.Cols, l.Lx ? QStringLiteral(" and lx = ") + QString::number(l.Lx) : QString());
    QStringList data;
    if (!LoadDanJu(sqls, data)) return false;
    TClientDataSet& zb = *ClientDataSet1;
    const auto text = [&](const QString& f) { return zb.FieldByName(f).AsString(); };
    EdtDjbh->setText(text(QStringLiteral("djbh")));
    DtpYeWuRiQi->setDate(zb.FieldByName(QStringLiteral("ywrq")).AsDate());
    EdtJinSouRen->setText(text(QStringLiteral("jsr")));
    EdtJinSouRenID->setText(text(QStringLiteral("jsrID")));
    EdtBeiZu->setText(text(QStringLiteral("bz")));
    if (EdtShuoMin) EdtShuoMin->setText(text(QString::fromLatin1(CangKu.ShuoMinField)));
    for (int i = 0; i < fLines.size(); ++i) {
        TClientDataSet cb;
        cb.SetXmlData(data.value(i));
        FillLines(fLines[i].Grid, *fLines[i].Cols, cb);
    }
    return true;
}

bool TFrmCangKuDanJuXinXiBase::BeforeSaveCheck()
{
    // Amounts are recalculated before any trimming or checking. The voucher number loses all
    // spaces, not just outer ones.
    for (const TLines& l : std::as_const(fLines)) l.Grid->JiSuanJinE();
    QuKongGeQuanBu(pnl3);
    EdtDjbh->setText(EdtDjbh->text().remove(u' '));
    for (const TLines& l : std::as_const(fLines)) TrimCells(l.Grid->Grid());
    if (!JianCaBiaoTou(EdtDjbh, EdtJinSouRen, EdtJinSouRenID)) return false;
    // Checking stops at the first grid that fails. A passing grid fills its Ids with the product
    // ids found. SpIds copies the first grid's ids and is empty when there are no grids.
    for (TLines& l : fLines)
        if (!l.Grid->JianCaSangPin(l.Ids)) return false;
    SpIds = fLines.value(0).Ids;
    return true;
}

QStringList TFrmCangKuDanJuXinXiBase::SetSaveSql()
{
    // In the other save mode no SQL is built and an empty list is returned.
    if (!SaveSqlMode()) return {};
    const auto q = [](const QString& s) { return QuotedStr(s); };
    const QString date = q(DtpYeWuRiQi->date().toString(QStringLiteral("yyyy-M-d")));
    const QString desc = QString::fromLatin1(CangKu.ShuoMinField);
    QStringList sqls;
    QString lsh;
    // A new voucher's header insert carries marker strings in LSH and DJBH rather than real
    // values, and its lines reuse the same LSH marker. An edited voucher updates its header by
    // fLSH, then deletes all of its lines so they can be inserted again below.
    if (DanJuXianShiFangShi == kFangShiTianJia) {
        lsh = QStringLiteral("||L|S|H||");
        QStringList fields{QStringLiteral("LSH"), QStringLiteral("DJBH")};
        QStringList values{q(lsh), q(QStringLiteral("||D|J|B|H||"))};
        if (EdtShuoMin) {
            fields << desc;
            values << q(EdtShuoMin->text());
        }
        fields << QStringLiteral("JSRID") << QStringLiteral("YWRQ") << QStringLiteral("LRSJ") << QStringLiteral("LRYID")
               << QStringLiteral("BZ") << QStringLiteral("YX");
        values << q(EdtJinSouRenID->text()) << date << QStringLiteral("current_timestamp") << q(CurUser.ID)
               << q(EdtBeiZu->text()) << QStringLiteral("1");
        sqls << QStringLiteral("insert into ") + zTbName + u'(' + fields.join(u',') + QStringLiteral(") values (") +
                    values.join(u',') + u')';
    } else {
        lsh = fLSH;
        QString set = QStringLiteral("  djbh = ") + q(EdtDjbh->text()) + QStringLiteral(", jsrid = ") +
                      q(EdtJinSouRenID->text());
        if (EdtShuoMin) set += QStringLiteral(", ") + desc + QStringLiteral(" = ") + q(EdtShuoMin->text());
        set += QStringLiteral(", ywrq = ") + date + QStringLiteral(", lrsj = current_timestamp, lryid = ") + q(CurUser.ID) +
               QStringLiteral(", bz = ") + q(EdtBeiZu->text());
        sqls << QStringLiteral("update ") + zTbName + QStringLiteral(" set") + set + QStringLiteral(" where lsh = ") + q(fLSH);
        sqls << QStringLiteral("delete from ") + cTbName + QStringLiteral(" where lsh = ") + q(fLSH);
    }
    // The quantity column's caption is read from the first grid's options and used for every grid.
    const QString qtyCaption = fLines.value(0).Grid->Options().QtyCaption;
    for (const TLines& l : std::as_const(fLines)) {
        const QString lx = l.Lx ? QString::number(l.Lx) + u',' : QString();
        const QString columns = QStringLiteral("(lsh, xh, spid, ") + (l.Lx ? QStringLiteral("lx, ") : QString()) + QtyField() +
                                QStringLiteral(", bz) values (");
        int xh = 0;
        // Row 0 is the header. Rows without a product name are skipped, so xh counts only filled
        // rows, and l.Ids must hold one id per filled row in grid order. For example, with row 1
        // empty and rows 2 and 3 filled, they are saved as xh 1 and 2 using Ids[0] and Ids[1].
        for (int r = 1; r < l.Grid->Grid()->RowCount(); ++r) {
            if (l.Grid->Cell(TSangPinGrid::kSpmc, r).isEmpty()) continue;
            sqls << QStringLiteral("insert into ") + cTbName + columns + q(lsh) + u',' + QString::number(xh + 1) + u',' +
                        q(l.Ids.value(xh)) + u',' + lx + Quantity(l.Grid->Cell(qtyCaption, r)) + u',' +
                        q(l.Grid->Cell(TSangPinGrid::kBz, r)) + u')';
            ++xh;
        }
    }
    return sqls;
}

void TFrmCangKuDanJuXinXiBase::SetSelfReadOnly()
{
    TFrmDanJuXinXiBase::SetSelfReadOnly();
    for (const TLines& l : std::as_const(fLines)) l.Grid->SetViewMode(true);
}

void TFrmCangKuDanJuXinXiBase::DelSelfText()
{
    TFrmDanJuXinXiBase::DelSelfText();
    // Each grid's product ids are dropped along with its cells, so ids from an earlier check
    // cannot be saved with new rows.
    for (TLines& l : fLines) {
        l.Grid->Clear();
        l.Ids.clear();
    }
    SpIds.clear();
    DtpYeWuRiQi->setDate(TClock::Today());
    EdtJinSouRen->setText(CurUser.Name);
    EdtJinSouRenID->setText(CurUser.ID);
    EdtBeiZu->setFocus();
}

void TFrmCangKuDanJuXinXiBase::FormClose()
{
    // Column order and widths are taken from the grids before the base closes the window; the row
    // counts are saved to the ini afterwards.
    for (const TLines& l : std::as_const(fLines)) l.Cols->SetColSortAndWidthFromStrGrd(l.Grid->Grid());
    TFrmDanJuXinXiBase::FormClose();
    for (const TLines& l : std::as_const(fLines)) l.Grid->SaveRowCount(fIniFile, sName, l.RowCountKey);
}

void TFrmCangKuDanJuXinXiBase::PickHandler()
{
    PickHandlerInto(EdtJinSouRen, EdtJinSouRenID, EdtBeiZu);
}

bool TFrmCangKuDanJuXinXiBase::GetGrpSangPinNeedTiShi(QString& text, QRect& anchor, int& width)
{
    // With no grids added yet there is no hint to show. Otherwise the hint follows the grid typed
    // in last.
    return !fLines.isEmpty() && ProductHintAt(fLines.at(fCurrent).Grid, text, anchor, width);
}

bool TFrmCangKuDanJuXinXiBase::FormEnter()
{
    // While the product hint is visible, Enter takes the highlighted product into the current grid
    // instead of reaching the handler field.
    if (SpSsTs && SpSsTs->isVisible()) {
        TakeProductHintInto(fLines.at(fCurrent).Grid);
        return true;
    }
    return HandlerEnter(EdtJinSouRen);
}

TFrmSangPinRuKuDanXinXi::TFrmSangPinRuKuDanXinXi(QWidget* parent) : TFrmCangKuDanJuXinXiBase(kRuKu, parent) {}
TFrmSangPinCuKuDanXinXi::TFrmSangPinCuKuDanXinXi(QWidget* parent) : TFrmCangKuDanJuXinXiBase(kCuKu, parent) {}
TFrmCangKuPanDianDanXinXi::TFrmCangKuPanDianDanXinXi(QWidget* parent) : TFrmCangKuDanJuXinXiBase(kPanDian, parent) {}
