/*
 * Builds the entry window shared by four voucher kinds: sales out, sales return, purchase in and
 * purchase return. The header, partner, logistics, remark and total panels are laid out here, and
 * the lines go into a product grid that TSangPinGrid drives. FillCtrls loads a voucher into the
 * controls. BeforeSaveCheck validates the input and collects the product ids, which SetSaveSql
 * then writes into the main-row statement and one insert per line. For the two sales kinds,
 * ShowMaoLi shows a gross profit: for an audited voucher it uses the stored cost, otherwise it
 * uses current cost prices cached in fCbj. ChuShiUi reads the checkbox, row-count and price-mode
 * settings, and FormClose writes them back under the same keys.
 */
#include "vouchers/GouXiaoDanJuXinXiBase.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "grid/MyStringGrid2.h"
#include "ui/FormRegistry.h"
#include "ui/UiHelpers.h"
#include "vouchers/CanKaoDanJia.h"
#include "data/DanJuKind.h"
#include "vouchers/SangPinGrid.h"
#include "vouchers/ShiShiTiShi.h"
#include "vouchers/ZiDonDanJia.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Error number that every SafeCall in this file reports under.
constexpr qint64 kErrGouXiao = ErrNo::kTradeVoucher;

// Each kind gives its voucher enum, the window title, and the sentence shown in lbl5. The sales
// kinds end with "sj" and the purchase kinds with "jj".
const TGouXiaoKind kXiaoSou{TDanJu::XiaoSouDan, u"销售出库单信息", u"本单审核后，库存减少，应收增加。", "sj"};
const TGouXiaoKind kXiaoSouTuiHuo{TDanJu::XiaoSouTuiHuoDan, u"销售退货单信息", u"本单审核后，库存增加，应收减少。", "sj"};
const TGouXiaoKind kCaiGou{TDanJu::CaiGouRuKuDan, u"采购入库单信息", u"本单审核后，库存增加，应付增加。", "jj"};
const TGouXiaoKind kCaiGouTuiHuo{TDanJu::CaiGouTuiHuoDan, u"采购退货单信息", u"本单审核后，库存减少，应付减少。", "jj"};

QString Decimals(int n, const TFixed& v)
{
    // Formats v with n decimals. Amounts here always pass XtszInfo.JinEXiaoSu, so the total,
    // profit and SQL amount share one precision.
    return GeShiHuaXiaoSu(n, QString(), v);
}

TFixed Number(const QString& text)
{
    // Text that is empty or does not parse becomes a default TFixed, the value the sums start
    // from. For example, " 12.5 " gives 12.5, while "" or "abc" adds nothing to a sum.
    return TFixed::Parse(text.trimmed()).value_or(TFixed());
}

} // namespace

TFrmGouXiaoDanJuXinXiBase::TFrmGouXiaoDanJuXinXiBase(const TGouXiaoKind& gx, QWidget* parent)
    : TFrmDanJuXinXiBase(DanJuKind(gx.DanJu), parent), GouXiao(gx)
{
    // The object name is the kind's form class without its first character; it also serves as the
    // settings section (sName).
    setObjectName(QString::fromLatin1(Kind.FormClass).mid(1));
    setWindowTitle(QString::fromUtf16(gx.Caption));
    lbl5->setText(QString::fromUtf16(gx.ZuoYong));

    // Panels are added top to bottom in the order they appear on screen.
    auto* body = new QVBoxLayout(pnl3);
    body->setContentsMargins(6, 4, 6, 4);

    // number, date, handler, logistics switch
    QWidget* pnl4 = nullptr;
    // NewPnl4 returns the header's layout so the logistics switch can follow the handler's ">>".
    QHBoxLayout* top = NewPnl4(pnl4, EdtDjbh, DtpYeWuRiQi, EdtJinSouRen, btn5, EdtJinSouRenID);
    ChkWuLiuXinXi = new QCheckBox(QStringLiteral("使用物流信息"), pnl4);
    ChkWuLiuXinXi->setObjectName(QStringLiteral("ChkWuLiuXinXi"));
    top->addWidget(ChkWuLiuXinXi);
    body->addWidget(pnl4);

    // partner
    grp2 = new QGroupBox(pnl3);
    grp2->setObjectName(QStringLiteral("grp2"));
    // Row 0 holds the partner, its ">>", the order number and the "更多信息" switch. Row 1 holds the
    // contact fields with their labels. ApplyChecks hides row 1 by grid position (columns 0 to 6),
    // so these widgets must stay in that row.
    auto* g2 = new QGridLayout(grp2);
    g2->setContentsMargins(6, 2, 6, 2);
    NewPartnerEdits(grp2, EdtWangLaiDanWei, btn6, EdtWangLaiDanWeiID);
    EdtDinDanHao = NewEdit(grp2, "EdtDinDanHao", 50);
    ChkWangLaiDanWei = new QCheckBox(QStringLiteral("更多信息"), grp2);
    ChkWangLaiDanWei->setObjectName(QStringLiteral("ChkWangLaiDanWei"));
    EdtDuiFangLianXiRen = NewEdit(grp2, "EdtDuiFangLianXiRen", 50);
    EdtDuiFangDianHua = NewEdit(grp2, "EdtDuiFangDianHua", 50);
    EdtDuiFangDiZhi = NewEdit(grp2, "EdtDuiFangDiZhi", 200);
    g2->addWidget(new QLabel(QStringLiteral("往来单位"), grp2), 0, 0);
    g2->addWidget(EdtWangLaiDanWei, 0, 1);
    g2->addWidget(btn6, 0, 2);
    g2->addWidget(new QLabel(QStringLiteral("订单号"), grp2), 0, 3);
    g2->addWidget(EdtDinDanHao, 0, 4);
    g2->addWidget(ChkWangLaiDanWei, 0, 5);
    g2->addWidget(new QLabel(QStringLiteral("联系人"), grp2), 1, 0);
    g2->addWidget(EdtDuiFangLianXiRen, 1, 1);
    g2->addWidget(new QLabel(QStringLiteral("联系电话"), grp2), 1, 3);
    g2->addWidget(EdtDuiFangDianHua, 1, 4);
    g2->addWidget(new QLabel(QStringLiteral("联系地址"), grp2), 1, 5);
    g2->addWidget(EdtDuiFangDiZhi, 1, 6);
    g2->setColumnStretch(1, 2);
    g2->setColumnStretch(4, 1);
    g2->setColumnStretch(6, 2);
    body->addWidget(grp2);

    // logistics
    grp3 = new QGroupBox(pnl3);
    grp3->setObjectName(QStringLiteral("grp3"));
    auto* g3 = new QHBoxLayout(grp3);
    g3->setContentsMargins(6, 2, 6, 2);
    EdtCenYunDanWei = NewEdit(grp3, "EdtCenYunDanWei", 50);
    // The carrier edit handles Enter itself, through FormEnter and PartnerEnter, like the partner
    // edit.
    SetOwnEnter(EdtCenYunDanWei);
    btn7 = SmallButton(grp3, "btn7", QStringLiteral(">>"));
    EdtCenYunDanWeiID = NewEdit(grp3, "EdtCenYunDanWeiID");
    // The hidden id edit holds the carrier's id. BeforeSaveCheck fills it, and SetSaveSql writes
    // it as cydwid.
    EdtCenYunDanWeiID->hide();
    EdtCenYunRen = NewEdit(grp3, "EdtCenYunRen", 50);
    EdtCenYunDianHua = NewEdit(grp3, "EdtCenYunDianHua", 50);
    EdtYunDanHao = NewEdit(grp3, "EdtYunDanHao", 50);
    g3->addWidget(new QLabel(QStringLiteral("承运单位"), grp3));
    g3->addWidget(EdtCenYunDanWei, 2);
    g3->addWidget(btn7);
    g3->addWidget(new QLabel(QStringLiteral("承运人"), grp3));
    g3->addWidget(EdtCenYunRen, 1);
    g3->addWidget(new QLabel(QStringLiteral("承运电话"), grp3));
    g3->addWidget(EdtCenYunDianHua, 1);
    g3->addWidget(new QLabel(QStringLiteral("运单号"), grp3));
    g3->addWidget(EdtYunDanHao, 1);
    body->addWidget(grp3);

    // remark and total
    auto* grp4 = new QWidget(pnl3);
    grp4->setObjectName(QStringLiteral("grp4"));
    auto* g4 = new QHBoxLayout(grp4);
    g4->setContentsMargins(0, 0, 0, 0);
    EdtBeiZu = NewEdit(grp4, "EdtBeiZu", 255);
    // The total is read-only: SpGrid's OnTotal sets it, and SetSaveSql reads it back as djje.
    EdtDanJuJinE = NewEdit(grp4, "EdtDanJuJinE");
    EdtDanJuJinE->setReadOnly(true);
    EdtDanJuJinE->setText(Decimals(XtszInfo.JinEXiaoSu, TFixed()));
    EdtDanJuJinE->setAlignment(Qt::AlignRight);
    g4->addWidget(new QLabel(QStringLiteral("备注"), grp4));
    g4->addWidget(EdtBeiZu, 3);
    g4->addWidget(new QLabel(QStringLiteral("单据金额"), grp4));
    g4->addWidget(EdtDanJuJinE, 1);
    // Only the two sales kinds get profit controls. For purchase kinds EdtMaoLi and lblMaoLi stay
    // nullptr, which ShowMaoLi and FillCtrls test for.
    if (Kind.Djlx == kDjlxXiaoSou || Kind.Djlx == kDjlxXiaoSouTuiHuo) {
        lblMaoLi = new QLabel(QStringLiteral("预计毛利"), grp4);
        lblMaoLi->setObjectName(QStringLiteral("lblMaoLi"));
        EdtMaoLi = NewEdit(grp4, "EdtMaoLi");
        EdtMaoLi->setReadOnly(true);
        EdtMaoLi->setAlignment(Qt::AlignRight);
        g4->addWidget(lblMaoLi);
        g4->addWidget(EdtMaoLi, 1);
    }
    body->addWidget(grp4);

    // lines
    body->addWidget(NewPnl5(StrGrd1, btn8, btn9, btn10), 1);

    // automatic unit price, on the bottom panel
    lblZiDonDanJia = new QLabel(QStringLiteral("自动填入单价"), pnl2);
    lblZiDonDanJia->setObjectName(QStringLiteral("lblZiDonDanJia"));
    CbbZiDonDanJia = new QComboBox(pnl2);
    CbbZiDonDanJia->setObjectName(QStringLiteral("CbbZiDonDanJia"));
    // The price-mode choices depend on the kind. Its index is stored in the settings and checked
    // against count() on load.
    CbbZiDonDanJia->addItems(ZiDonDanJiaItems(Kind.Djlx));
    // The combo is placed after the bottom panel's first two items, but only when that panel is
    // laid out horizontally.
    if (auto* bottom = qobject_cast<QHBoxLayout*>(pnl2->layout())) {
        bottom->insertWidget(2, lblZiDonDanJia);
        bottom->insertWidget(3, CbbZiDonDanJia);
    }

    // SpGrid drives StrGrd1 with the detail columns Cbzd. Its callbacks tie it to this window: new
    // totals refresh the profit, prices come from GetLastJiaGe, and pickers open from the name
    // cell or the 单价 edit button.
    SpGrid = new TSangPinGrid(StrGrd1, &Cbzd, TSangPinGridOptions(), this);
    SpGrid->setObjectName(QStringLiteral("SpGrid"));
    SpGrid->FormHandle = Handle();
    SpGrid->ConnectButtons(btn8, btn9, btn10);
    SpGrid->OnTotal = [this](const QString& total) {
        EdtDanJuJinE->setText(total);
        ShowMaoLi();
    };
    SpGrid->GetLastJiaGe = [this](int row) { return GetLastJiaGe(row); };
    // The pickers run inside SafeCall, so an exception there is reported under kErrGouXiao rather
    // than escaping the grid's event.
    SpGrid->OnPickProduct = [this](int row) { SafeCall(kErrGouXiao, [&] { PickProduct(row); }); };
    SpGrid->OnEditButton = [this](const QString& caption, int row) {
        if (caption == TSangPinGrid::kDj) SafeCall(kErrGouXiao, [&] { PickPrice(row); });
    };
    WatchProductGrid(SpGrid);

    OnClick(btn5, this, &TFrmGouXiaoDanJuXinXiBase::PickHandler, kErrGouXiao);
    connect(btn6, &QPushButton::clicked, this, [this] { SafeCall(kErrGouXiao, [&] { PickPartner(false); }); });
    connect(btn7, &QPushButton::clicked, this, [this] { SafeCall(kErrGouXiao, [&] { PickPartner(true); }); });
    // Either switch changes which edits are visible, so ApplyChecks runs on every toggle.
    for (QCheckBox* c : {ChkWangLaiDanWei, ChkWuLiuXinXi})
        connect(c, &QCheckBox::toggled, this, [this] { ApplyChecks(); });
    // typing in a partner edit offers the partner hint
    for (QLineEdit* e : {EdtWangLaiDanWei, EdtCenYunDanWei}) {
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            // One partner hint serves both edits. Tag 1 means the partner edit and Tag 2 the
            // carrier edit; the Chosen handler, FormEnter and GetGrpWangLaiDanWeiNeedTiShi read it
            // back.
            if (WldwSsTs) WldwSsTs->Tag = e == EdtWangLaiDanWei ? 1 : 2;
            PostTiShi(false);
        });
        // The filter lets eventFilter see each edit's FocusOut and hide the hint.
        e->installEventFilter(this);
    }
    if (WldwSsTs) connect(WldwSsTs, &TFraShiShiTiShiBase::Chosen, this, [this] {
        // A choice made in the hint itself takes the same path as Enter in the edit the Tag names.
        SafeCall(kErrGouXiao, [&] { PartnerEnter(WldwSsTs->Tag == 2 ? EdtCenYunDanWei : EdtWangLaiDanWei); });
    });
    if (SpSsTs) connect(SpSsTs, &TFraShiShiTiShiBase::Chosen, this, [this] { SafeCall(kErrGouXiao, [&] { TakeProductHint(); }); });
}

TFrmGouXiaoDanJuXinXiBase::~TFrmGouXiaoDanJuXinXiBase() = default;

void TFrmGouXiaoDanJuXinXiBase::ChuShiUi()
{
    // Loading runs in a fixed order. The row count is read first, then the price mode, then
    // BuildColumns, then the switches followed by ApplyChecks, so the visibility matches the
    // stored switches.
    TFrmDanJuXinXiBase::ChuShiUi();
    SpGrid->LoadRowCount(fIniFile, sName);
    int index = DuIniInt(QStringLiteral("CbbZiDonDanJia"), sName, fIniFile, kZiDonDanJiaDefault);
    // A stored index outside the combo's items falls back to the default; for example, 7 with five
    // items gives kZiDonDanJiaDefault.
    if (index < 0 || index >= CbbZiDonDanJia->count()) index = kZiDonDanJiaDefault;
    CbbZiDonDanJia->setCurrentIndex(index);
    SpGrid->BuildColumns();
    ChkWangLaiDanWei->setChecked(DuIniBool(QStringLiteral("ChkWldwChecked"), sName, fIniFile, false));
    ChkWuLiuXinXi->setChecked(DuIniBool(QStringLiteral("ChkWuLiuXinxiChecked"), sName, fIniFile, false));
    ApplyChecks();
    DtpYeWuRiQi->setDate(TClock::Today());
    EdtWangLaiDanWei->setFocus();
    // A new voucher's handler defaults to the signed-in user.
    EdtJinSouRen->setText(CurUser.Name);
    EdtJinSouRenID->setText(CurUser.ID);
    // In view mode nothing can be priced or switched, and the grid is put into view mode.
    if (DanJuXianShiFangShi == kFangShiChaKan) {
        lblZiDonDanJia->hide();
        CbbZiDonDanJia->hide();
        ChkWangLaiDanWei->setEnabled(false);
        ChkWuLiuXinXi->setEnabled(false);
        SpGrid->SetViewMode(true);
    }
    ShowMaoLi();
}

void TFrmGouXiaoDanJuXinXiBase::ShowMaoLi()
{
    // Purchase kinds have no profit controls, so nothing is shown for them.
    if (!EdtMaoLi) return;
    const bool right = CurUser.GetQuanXian(kQxChaKanChengBenMaoLi);
    lblMaoLi->setVisible(right);
    EdtMaoLi->setVisible(right);
    // Without the cost right, the profit is hidden and its text cleared, so no earlier value stays
    // in the edit.
    if (!right) {
        EdtMaoLi->clear();
        return;
    }
    TFixed cost = fChengBen;
    // Without the audit flag, cost is rebuilt from the lines each time. Cost prices come from
    // fCbj, and only ids not yet cached are fetched, in one query.
    if (!fShenHe) {
        // the lines' products at their cost prices now; a line typed by hand has none yet
        QStringList missing;
        // Row 0 is the caption row; data starts at row 1.
        for (int r = 1; r < StrGrd1->RowCount(); ++r) {
            const QString id = SpGrid->RowProductId(r);
            // Lines without a product id are skipped, and each id is queried only once.
            if (!id.isEmpty() && !fCbj.contains(id) && !missing.contains(id)) missing << id;
        }
        if (!missing.isEmpty()) {
            QStringList ids;
            for (const QString& id : std::as_const(missing)) ids << QuotedStr(id);
            TClientDataSet cds;
            // When Dm1 is null or the query fails, nothing is cached. fCbj.value then yields a
            // default cost for those products, and they add nothing to the sum.
            if (Dm1 &&
                Dm1->dmGetSj2({QStringLiteral("select id, coalesce(cbj, 0) cbj from spzl where id in (") +
                               ids.join(u',') + u')'},
                              QVector<TClientDataSet*>{&cds}, kQxWuXu))
                for (cds.First(); !cds.Eof(); cds.Next())
                    fCbj.insert(cds.Fields(0).AsString(), cds.Fields(1).AsFixed());
        }
        cost = TFixed();
        for (int r = 1; r < StrGrd1->RowCount(); ++r) {
            const QString id = SpGrid->RowProductId(r);
            // For example, lines of 2 at cost 30 and 1 at cost 10 give a cost of 70. With a total
            // of 100, the profit is 30.
            if (!id.isEmpty()) cost += Number(SpGrid->Cell(QStringLiteral("数量"), r)) * fCbj.value(id);
        }
    }
    TFixed maoLi = Number(EdtDanJuJinE->text()) - cost;
    // For a sales return the sign flips: the same figures show -30.
    if (Kind.Djlx == kDjlxXiaoSouTuiHuo) maoLi = TFixed() - maoLi;
    // An audited voucher shows 毛利 from its stored cost; an unaudited one shows 预计毛利 from today's
    // cost prices.
    lblMaoLi->setText(fShenHe ? QStringLiteral("毛利") : QStringLiteral("预计毛利"));
    EdtMaoLi->setText(Decimals(XtszInfo.JinEXiaoSu, maoLi));
}

void TFrmGouXiaoDanJuXinXiBase::ApplyChecks()
{
    // "更多信息" enables the three contact edits and shows all of grid row 1, labels included.
    const bool more = ChkWangLaiDanWei->isChecked();
    for (QLineEdit* e : {EdtDuiFangLianXiRen, EdtDuiFangDianHua, EdtDuiFangDiZhi}) e->setEnabled(more);
    for (int c = 0; c < 7; ++c)
        if (auto* item = static_cast<QGridLayout*>(grp2->layout())->itemAtPosition(1, c))
            if (item->widget()) item->widget()->setVisible(more);
    // The logistics group is shown and enabled together with its switch.
    grp3->setVisible(ChkWuLiuXinXi->isChecked());
    grp3->setEnabled(ChkWuLiuXinXi->isChecked());
}

bool TFrmGouXiaoDanJuXinXiBase::FillCtrls()
{
    QStringList data;
    // LoadDanJu reads the main row into ClientDataSet1 and the single lines packet into data[0],
    // all in one read.
    if (!LoadDanJu({LinesSql(Cbzd)}, data)) return false;
    TClientDataSet& zb = *ClientDataSet1;
    const auto text = [&](const char* f) { return zb.FieldByName(QString::fromLatin1(f)).AsString(); };
    // The switches are set first, because the text below depends on them. Contact and logistics
    // fields stay empty when their flag is off, even if the row holds text.
    ChkWangLaiDanWei->setChecked(zb.FieldByName(QStringLiteral("wldwxx")).AsInteger() == 1);
    ChkWuLiuXinXi->setChecked(zb.FieldByName(QStringLiteral("wlxx")).AsInteger() == 1);
    FillBiaoTou(zb, EdtDjbh, DtpYeWuRiQi, EdtJinSouRen, EdtJinSouRenID, EdtWangLaiDanWei, EdtWangLaiDanWeiID, EdtBeiZu);
    EdtDinDanHao->setText(text("ddh"));
    const bool more = ChkWangLaiDanWei->isChecked();
    EdtDuiFangDiZhi->setText(more ? text("dfdz") : QString());
    EdtDuiFangLianXiRen->setText(more ? text("dflxr") : QString());
    EdtDuiFangDianHua->setText(more ? text("dfdh") : QString());
    const bool wl = ChkWuLiuXinXi->isChecked();
    EdtCenYunDanWei->setText(wl ? text("cydw") : QString());
    EdtCenYunDanWeiID->setText(wl ? text("cydwId") : QString());
    EdtCenYunRen->setText(wl ? text("cyr") : QString());
    EdtCenYunDianHua->setText(wl ? text("cydh") : QString());
    EdtYunDanHao->setText(wl ? text("ydhm") : QString());
    EdtDanJuJinE->setText(Decimals(XtszInfo.JinEXiaoSu, zb.FieldByName(QStringLiteral("djje")).AsFixed()));

    TClientDataSet cb;
    // With no packet, value(0) is an empty string.
    cb.SetXmlData(data.value(0));
    // an audited voucher's cost is what its lines stored
    fShenHe = zb.FieldByName(QStringLiteral("ysh")).AsInteger() == 1;
    fChengBen = TFixed();
    fCbj.clear();
    // Only an audited sales voucher shown to a user with the cost right reads its stored cost, as
    // the sum of cbje for this lsh. A failed read stops the whole load.
    if (fShenHe && EdtMaoLi && CurUser.GetQuanXian(kQxChaKanChengBenMaoLi)) {
        TClientDataSet cost;
        if (!Dm1->dmGetSj2({QStringLiteral("select coalesce(sum(cbje), 0) from xsdcb where lsh = ") +
                            QuotedStr(zb.FieldByName(QStringLiteral("lsh")).AsString())},
                           QVector<TClientDataSet*>{&cost}, kQxWuXu))
            return false;
        cost.First();
        fChengBen = cost.Fields(0).AsFixed();
    }
    FillLines(SpGrid, Cbzd, cb);
    // setChecked emits toggled only on a change, so the visibility is reapplied explicitly here.
    ApplyChecks();
    ShowMaoLi();
    return true;
}

bool TFrmGouXiaoDanJuXinXiBase::BeforeSaveCheck()
{
    // Amounts are recomputed first, so the total and line amounts match the quantities and prices
    // being checked.
    SpGrid->JiSuanJinE();
    QuKongGeQuanBu(pnl3);
    // Every space is removed from the number; for example, "XS 001" becomes "XS001".
    EdtDjbh->setText(EdtDjbh->text().remove(u' '));
    TrimCells(StrGrd1);
    TWldwInfo wldw;
    // The contact data goes with the partner, so a partner added from this check gets it.
    wldw.lxdz = EdtDuiFangDiZhi->text();
    wldw.lxdh = EdtDuiFangDianHua->text();
    wldw.lxr = EdtDuiFangLianXiRen->text();
    if (!JianCaBiaoTou(EdtDjbh, EdtJinSouRen, EdtJinSouRenID, EdtWangLaiDanWei, EdtWangLaiDanWeiID, wldw)) return false;
    if (ChkWuLiuXinXi->isChecked()) {
        // When logistics is on, a carrier is required, and it is then checked or added by name as
        // a logistics company (iswlgs).
        if (EdtCenYunDanWei->text().isEmpty()) {
            TiShiKuang(QStringLiteral("使用物流信息为勾选状态，则承运单位一栏不能为空！"));
            return false;
        }
        TWldwInfo cy;
        cy.id = EdtCenYunDanWeiID->text();
        cy.dwmc = EdtCenYunDanWei->text();
        cy.lxdh = EdtCenYunDianHua->text();
        cy.lxr = EdtCenYunRen->text();
        cy.iswlgs = true;
        if (!JianCaWangLaiDanWei(cy, QStringLiteral("承运单位"))) return false;
        // The carrier id the check found or created goes into the hidden edit that SetSaveSql
        // reads.
        EdtCenYunDanWeiID->setText(cy.id);
    }
    // JianCaSangPin receives SpIdS. SetSaveSql reads it by its line counter, so a save must follow
    // this check.
    return SpGrid->JianCaSangPin(SpIdS);
}

QStringList TFrmGouXiaoDanJuXinXiBase::SetSaveSql()
{
    // Outside add and modify mode there is nothing to write.
    if (!SaveSqlMode()) return {};
    const bool more = ChkWangLaiDanWei->isChecked();
    const bool wl = ChkWuLiuXinXi->isChecked();
    const auto q = [](const QString& s) { return QuotedStr(s); };
    const QString amount = Decimals(XtszInfo.JinEXiaoSu, Number(EdtDanJuJinE->text()));
    // The date is written as year-month-day, with no leading zeros on month and day.
    const QString date = q(DtpYeWuRiQi->date().toString(QStringLiteral("yyyy-M-d")));
    // With a switch off, its text columns are written empty and the carrier id is null, whatever
    // the hidden edits hold.
    const QString dflxr = q(more ? EdtDuiFangLianXiRen->text() : QString());
    const QString dfdh = q(more ? EdtDuiFangDianHua->text() : QString());
    const QString dfdz = q(more ? EdtDuiFangDiZhi->text() : QString());
    const QString cydwid = wl ? q(EdtCenYunDanWeiID->text()) : QStringLiteral("null");
    const QString cyr = q(wl ? EdtCenYunRen->text() : QString());
    const QString cydh = q(wl ? EdtCenYunDianHua->text() : QString());
    const QString ydhm = q(wl ? EdtYunDanHao->text() : QString());
    const QString djlx = QString::number(Kind.Djlx);
    const QString wldwxx = more ? QStringLiteral("1") : QStringLiteral("0");
    const QString wlxx = wl ? QStringLiteral("1") : QStringLiteral("0");
    QStringList sqls;
    QString lsh;
    // In add mode the main row gets one insert. Its lsh and djbh are marker texts, and the line
    // inserts below reuse the same lsh marker.
    if (DanJuXianShiFangShi == kFangShiTianJia) {
        lsh = QStringLiteral("||L|S|H||");
        sqls << QStringLiteral("insert into ") + zTbName +
                    QStringLiteral("(LSH,DJBH,DDH,WLDWID,dflxr,dfdh,dfdz,JSRID,CYDWID,CYR,CYDH,YDHM,DJJE,YWRQ,LRSJ,LRYID,BZ,"
                                   "djlx,wldwxx,wlxx,YX) values (") +
                    QStringList{q(lsh), q(QStringLiteral("||D|J|B|H||")), q(EdtDinDanHao->text()), q(EdtWangLaiDanWeiID->text()),
                                dflxr, dfdh, dfdz, q(EdtJinSouRenID->text()), cydwid, cyr, cydh, ydhm, amount, date,
                                QStringLiteral("current_timestamp"), q(CurUser.ID), q(EdtBeiZu->text()), djlx, wldwxx, wlxx,
                                QStringLiteral("1")}
                        .join(u',') +
                    u')';
    } else {
        // In modify mode the main row is updated. All old lines are deleted, so the lines are
        // always rewritten from the grid.
        lsh = fLSH;
        sqls << QStringLiteral("update ") + zTbName + QStringLiteral(" set  djbh = ") + q(EdtDjbh->text()) +
                    QStringLiteral(", ddh = ") + q(EdtDinDanHao->text()) + QStringLiteral(", wldwid = ") +
                    q(EdtWangLaiDanWeiID->text()) + QStringLiteral(", dflxr = ") + dflxr + QStringLiteral(", dfdh = ") + dfdh +
                    QStringLiteral(", dfdz = ") + dfdz + QStringLiteral(", jsrid = ") + q(EdtJinSouRenID->text()) +
                    QStringLiteral(", cydwid = ") + cydwid + QStringLiteral(", cyr = ") + cyr + QStringLiteral(", cydh = ") +
                    cydh + QStringLiteral(", ydhm = ") + ydhm + QStringLiteral(", djje = ") + amount +
                    QStringLiteral(", ywrq = ") + date + QStringLiteral(", lrsj = current_timestamp, lryid = ") + q(CurUser.ID) +
                    QStringLiteral(", djlx = ") + djlx + QStringLiteral(", wldwxx = ") + wldwxx + QStringLiteral(", wlxx = ") +
                    wlxx + QStringLiteral(", bz = ") + q(EdtBeiZu->text()) + QStringLiteral(" where lsh = ") + q(fLSH);
        sqls << QStringLiteral("delete from ") + cTbName + QStringLiteral(" where lsh = ") + q(fLSH);
    }
    // xh counts only the rows that are written. It numbers them from 1 and indexes SpIdS from 0.
    // For example, with rows 1 and 3 filled and row 2 empty, the lines get xh 1 and 2 with
    // SpIdS[0] and SpIdS[1].
    int xh = 0;
    for (int r = 1; r < StrGrd1->RowCount(); ++r) {
        // A row without a product name is not written.
        if (SpGrid->Cell(TSangPinGrid::kSpmc, r).isEmpty()) continue;
        const QString number = [&] {
            const QString t = SpGrid->Cell(QStringLiteral("数量"), r);
            // An empty quantity is written as 0; other text goes through Number, so text that does
            // not parse is written as the default value.
            return t.isEmpty() ? QStringLiteral("0") : Number(t).ToSql();
        }();
        sqls << QStringLiteral("insert into ") + cTbName + QStringLiteral("(lsh, xh, spid, dj, sl, je, bz) values (") + q(lsh) +
                    u',' + QString::number(xh + 1) + u',' + q(SpIdS.value(xh)) + u',' +
                    Number(SpGrid->Cell(TSangPinGrid::kDj, r)).ToSql() + u',' + number + u',' +
                    Number(SpGrid->Cell(TSangPinGrid::kJe, r)).ToSql() + u',' + q(SpGrid->Cell(TSangPinGrid::kBz, r)) + u')';
        ++xh;
    }
    return sqls;
}

void TFrmGouXiaoDanJuXinXiBase::SetSelfReadOnly()
{
    // The base class locks the header; the product grid is locked separately.
    TFrmDanJuXinXiBase::SetSelfReadOnly();
    SpGrid->SetViewMode(true);
}

void TFrmGouXiaoDanJuXinXiBase::DelSelfText()
{
    // Resets to a fresh voucher: an empty grid, zero total, today's date, the user as handler, and
    // no collected ids or cost data. The profit is then shown for the empty voucher.
    TFrmDanJuXinXiBase::DelSelfText();
    SpGrid->Clear();
    EdtDanJuJinE->setText(Decimals(XtszInfo.JinEXiaoSu, TFixed()));
    DtpYeWuRiQi->setDate(TClock::Today());
    EdtJinSouRen->setText(CurUser.Name);
    EdtJinSouRenID->setText(CurUser.ID);
    SpIdS.clear();
    fShenHe = false;
    fChengBen = TFixed();
    fCbj.clear();
    ShowMaoLi();
    EdtWangLaiDanWei->setFocus();
}

void TFrmGouXiaoDanJuXinXiBase::FormClose()
{
    // The grid's current column order and widths are copied into Cbzd before the base close runs.
    Cbzd.SetColSortAndWidthFromStrGrd(StrGrd1);
    TFrmDanJuXinXiBase::FormClose();
    // These keys are the ones ChuShiUi reads on the next opening.
    XieIniBool(QStringLiteral("ChkWldwChecked"), sName, ChkWangLaiDanWei->isChecked(), fIniFile);
    XieIniBool(QStringLiteral("ChkWuLiuXinxiChecked"), sName, ChkWuLiuXinXi->isChecked(), fIniFile);
    SpGrid->SaveRowCount(fIniFile, sName);
    XieIniInt(QStringLiteral("CbbZiDonDanJia"), sName, CbbZiDonDanJia->currentIndex(), fIniFile);
}

// ---- prices

TFixed TFrmGouXiaoDanJuXinXiBase::GetLastJiaGe(int row)
{
    // The automatic price for a row comes from the chosen price mode, the product name and spec,
    // the partner name and the row's current 单价.
    return ZiDonDanJia(Kind.Djlx, CbbZiDonDanJia->currentText(), SpGrid->Cell(TSangPinGrid::kSpmc, row),
                       SpGrid->Cell(TSangPinGrid::kXhgg, row), EdtWangLaiDanWei->text().trimmed(),
                       Number(SpGrid->Cell(TSangPinGrid::kDj, row)));
}

void TFrmGouXiaoDanJuXinXiBase::PickPrice(int row)
{
    // In view mode, or on a row without a product, the price picker does nothing.
    if (DanJuXianShiFangShi == kFangShiChaKan || SpGrid->Cell(TSangPinGrid::kSpmc, row).isEmpty()) return;
    TSpInfo sp;
    sp.Spmc = SpGrid->Cell(TSangPinGrid::kSpmc, row);
    sp.Xhgg = SpGrid->Cell(TSangPinGrid::kXhgg, row);
    sp.Dw = SpGrid->Cell(TSangPinGrid::kDw, row);
    QString price;
    // The reference prices are looked up for this partner and product. A chosen price replaces 单价,
    // and the amounts are recomputed, which updates the total and profit through OnTotal.
    if (TFrmCanKaoDanJia::XuanZeDanJia(sName, EdtWangLaiDanWei->text().trimmed(), sp, price, this)) {
        SpGrid->SetCell(TSangPinGrid::kDj, row, price);
        SpGrid->JiSuanJinE();
    }
}

// ---- pickers

void TFrmGouXiaoDanJuXinXiBase::PickHandler()
{
    // After a handler is picked, focus moves to the partner edit.
    PickHandlerInto(EdtJinSouRen, EdtJinSouRenID, EdtWangLaiDanWei);
}

void TFrmGouXiaoDanJuXinXiBase::PickPartner(bool carrier)
{
    QVariantMap row;
    // The same partner picker serves both edits; nothing changes in view mode or on cancel.
    if (!PickPartnerRow(row)) return;
    const auto v = [&](const char* f) { return row.value(QString::fromLatin1(f)).toString(); };
    if (carrier) {
        EdtCenYunDanWei->setText(v("DWMC"));
        EdtCenYunDanWeiID->setText(v("ID"));
        EdtCenYunDianHua->setText(v("LXDH"));
        EdtCenYunRen->setText(v("LXR"));
        // The carrier's name, id, phone and person are filled in, and focus moves on to the
        // waybill number.
        EdtYunDanHao->setFocus();
        return;
    }
    EdtWangLaiDanWei->setText(v("DWMC"));
    EdtWangLaiDanWeiID->setText(v("ID"));
    EdtDuiFangDiZhi->setText(v("LXDZ"));
    EdtDuiFangDianHua->setText(v("LXDH"));
    EdtDuiFangLianXiRen->setText(v("LXR"));
    // The partner's name, id and contact data are filled in, and focus moves on to the order
    // number.
    EdtDinDanHao->setFocus();
}

void TFrmGouXiaoDanJuXinXiBase::PickProduct(int row)
{
    PickProductInto(SpGrid, row, PresetPriceField());
}

void TFrmGouXiaoDanJuXinXiBase::FillNewLines()
{
    // The kind's last field ("sj" or "jj") is passed as the preset price field for the new lines.
    FillNewLinesInto(SpGrid, QString::fromLatin1(GouXiao.YuSheJiaGe));
}

void TFrmGouXiaoDanJuXinXiBase::SangPinZiDonSangPin(TClientDataSet& product)
{
    const int row = StrGrd1->Row();
    // Row 0 is the caption row and is never filled.
    if (row < 1) return;
    SpGrid->FillFromProduct(row, product, SpZd, PresetPriceField());
}

// ---- hints and Enter

bool TFrmGouXiaoDanJuXinXiBase::GetGrpWangLaiDanWeiNeedTiShi(QString& text, QRect& anchor, int& width)
{
    // The edit is chosen by the hint's Tag. The width is always twice the partner edit's, even
    // under the carrier edit.
    QLineEdit* edit = WldwSsTs && WldwSsTs->Tag == 2 ? EdtCenYunDanWei : EdtWangLaiDanWei;
    const bool wanted = PartnerHintAt(edit, text, anchor, width);
    width = EdtWangLaiDanWei->width() * 2;
    return wanted;
}

bool TFrmGouXiaoDanJuXinXiBase::GetGrpSangPinNeedTiShi(QString& text, QRect& anchor, int& width)
{
    // The product hint follows SpGrid's current row and picker column.
    return ProductHintAt(SpGrid, text, anchor, width);
}

void TFrmGouXiaoDanJuXinXiBase::PartnerEnter(QLineEdit* edit)
{
    // With the hint visible and holding rows, its current record fills the edit and its contacts.
    // A field the hint lacks gives empty text. The ids are left to the checks at save time, which
    // find them by name.
    const bool carrier = edit == EdtCenYunDanWei;
    if (WldwSsTs && WldwSsTs->isVisible() && WldwSsTs->Cds1->RecordCount() > 0) {
        TClientDataSet& r = *WldwSsTs->Cds1;
        const auto v = [&](const char* f) {
            const TField field = r.FindField(QString::fromLatin1(f));
            return field.IsValid() ? field.AsString() : QString();
        };
        if (carrier) {
            EdtCenYunDanWei->setText(v("dwmc"));
            EdtCenYunDianHua->setText(v("lxdh"));
            EdtCenYunRen->setText(v("lxr"));
        } else {
            EdtWangLaiDanWei->setText(v("dwmc"));
            EdtDuiFangDiZhi->setText(v("lxdz"));
            EdtDuiFangDianHua->setText(v("lxdh"));
            EdtDuiFangLianXiRen->setText(v("lxr"));
        }
        WldwSsTs->hide();
        // Focus returns to the edit first, so EnterNext moves on from it rather than from the
        // hint.
        edit->setFocus();
        EnterNext();
        return;
    }
    if (WldwSsTs) WldwSsTs->hide();
    // With no usable hint, Enter just moves on; only ">>" opens the picker.
    EnterNext();   // an empty edit too: only ">>" opens the picker
}

void TFrmGouXiaoDanJuXinXiBase::TakeProductHint()
{
    TakeProductHintInto(SpGrid, PresetPriceField());
}

bool TFrmGouXiaoDanJuXinXiBase::FormEnter()
{
    // Enter is handled in priority order: a visible partner hint, a visible product hint, a
    // focused partner or carrier edit, and finally the handler edit.
    QWidget* focus = QApplication::focusWidget();
    if (WldwSsTs && WldwSsTs->isVisible()) {
        PartnerEnter(WldwSsTs->Tag == 2 ? EdtCenYunDanWei : EdtWangLaiDanWei);
        return true;
    }
    if (SpSsTs && SpSsTs->isVisible()) {
        TakeProductHint();
        return true;
    }
    if (focus == EdtWangLaiDanWei || focus == EdtCenYunDanWei) {
        PartnerEnter(static_cast<QLineEdit*>(focus));
        return true;
    }
    return HandlerEnter(EdtJinSouRen);
}

bool TFrmGouXiaoDanJuXinXiBase::eventFilter(QObject* watched, QEvent* event)
{
    // leaving a partner edit or the grid hides its hint, unless the hint itself took the focus
    if (event->type() == QEvent::FocusOut) {
        // Leaving either partner edit hides the hint, except when the focus went into the hint
        // itself.
        if (watched == EdtWangLaiDanWei || watched == EdtCenYunDanWei) HidePartnerHintLater();
    }
    return TFrmDanJuXinXiBase::eventFilter(watched, event);
}

// The four windows differ only in the kind table entry passed to the common base.
TFrmXiaoSouDanXinXi::TFrmXiaoSouDanXinXi(QWidget* parent) : TFrmGouXiaoDanJuXinXiBase(kXiaoSou, parent) {}
TFrmXiaoSouTuiHuoDanXinXi::TFrmXiaoSouTuiHuoDanXinXi(QWidget* parent) : TFrmGouXiaoDanJuXinXiBase(kXiaoSouTuiHuo, parent) {}
TFrmCaiGouRuKuDanXinXi::TFrmCaiGouRuKuDanXinXi(QWidget* parent) : TFrmGouXiaoDanJuXinXiBase(kCaiGou, parent) {}
TFrmCaiGouTuiHuoDanXinXi::TFrmCaiGouTuiHuoDanXinXi(QWidget* parent) : TFrmGouXiaoDanJuXinXiBase(kCaiGouTuiHuo, parent) {}
