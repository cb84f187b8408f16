/*
 * Implements the receipt and payment voucher window. One class reads its captions, view, fields
 * and chooser from a TSouFuKuanKind, and the two subclasses just pass kSouKuan or kFuKuan. The
 * lines are the partner's unsettled vouchers, added from the fill menu into a TSangPinGrid set up
 * without quantity or amounts. The window sums the "本次" column into 抵账金额 and subtracts 减免金额 to get
 * the paid amount. SetXsdLshArr checks every line and collects each referenced voucher's lsh in
 * grid order, and SetSaveSql writes the detail rows in that same order.
 */
#include "vouchers/SouFuKuanDanXinXi.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/QuanXian.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "grid/MyStringGrid2.h"
#include "ui/FormRegistry.h"
#include "ui/UiHelpers.h"
#include "data/DanJuKind.h"
#include "vouchers/JiLuXuanZeBase.h"
#include "vouchers/SangPinGrid.h"
#include "vouchers/ShiJianDuanXuanZe.h"
#include "vouchers/ShiShiTiShi.h"

#include <QAction>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qint64 kErrSouFu = ErrNo::kSettleVoucher;

// The three menu texts go in order to actXuanZe, actSuoYou and actShiJianDuan in the constructor.
const TSouFuKuanKind kSouKuan{TDanJu::SouKuanDan, u"收款单信息", u"此单审核后，应收减少抵账金额数。", u"实收金额",
                              "EdtShiSouJinE", "ssje", "YSDJZBST", "xsdlsh", "skje", u"收款", u"应收",
                              {u"销售出库单", u"收入单"}, u"销售退货入库单", "TFrmYinSouDanJuXuanZe",
                              {u"从未结清应收单据中选择", u"自动填入所有未结应收单据", u"按指定时间段自动填入未结应收单据"}};
const TSouFuKuanKind kFuKuan{TDanJu::FuKuanDan, u"付款单据信息", u"此单审核后，应付减少抵账金额数。", u"实付金额",
                             "EdtShiFuJinE", "sfje", "YFDJZBST", "cgdlsh", "fkje", u"付款", u"应付",
                             {u"采购入库单", u"支出单"}, u"采购退货出库单", "TFrmYinFuDanJuXuanZe",
                             {u"从未结应付单据中选择", u"自动填入所有未结应付单据", u"按条件填入指定未结应付单据"}};

const QString kYwdh = QStringLiteral("业务单号");
const QString kDjlx = QStringLiteral("单据类型");
const QString kBz = QStringLiteral("备注");

QString S(const char16_t* text) { return QString::fromUtf16(text); }

// Every amount shown or saved is formatted with the system's amount decimals.
QString Money(const TFixed& v) { return GeShiHuaXiaoSu(XtszInfo.JinEXiaoSu, QString(), v); }

// Text that does not parse counts as zero, so empty or non-numeric cells add nothing to a sum.
TFixed Number(const QString& text) { return TFixed::ParseOr(QStringView(text).trimmed(), TFixed()); }

TFixed ToFixed(const QVariant& v)
{
    // A TFixed value is taken as it is; anything else goes through its text, so an unparsable
    // value becomes 0.
    if (v.metaType() == QMetaType::fromType<TFixed>()) return v.value<TFixed>();
    return Number(v.toString());
}

} // namespace

TFrmSouFuKuanDanXinXi::TFrmSouFuKuanDanXinXi(const TSouFuKuanKind& sf, QWidget* parent)
    : TFrmDanJuXinXiBase(DanJuKind(sf.DanJu), parent), SouFu(sf)
{
    // The object name is the form class name without its first character.
    setObjectName(QString::fromLatin1(Kind.FormClass).mid(1));
    setWindowTitle(S(sf.Caption));
    lbl5->setText(S(sf.ZuoYong));

    auto* body = new QVBoxLayout(pnl3);
    body->setContentsMargins(6, 4, 6, 4);

    // number, date, handler
    QWidget* pnl4 = nullptr;
    NewPnl4(pnl4, EdtDjbh, DtpYeWuRiQi, EdtJinSouRen, btn5, EdtJinSouRenID);
    // The handler is set only through the picker button btn5.
    EdtJinSouRen->setReadOnly(true);
    body->addWidget(pnl4);

    // partner, remark, fill
    auto* grp2 = new QGroupBox(pnl3);
    grp2->setObjectName(QStringLiteral("grp2"));
    auto* g2 = new QHBoxLayout(grp2);
    g2->setContentsMargins(6, 2, 6, 2);
    NewPartnerEdits(grp2, EdtWangLaiDanWei, btn6, EdtWangLaiDanWeiID);
    EdtBeiZu = NewEdit(grp2, "EdtBeiZu", 255);
    btn7 = new QPushButton(QStringLiteral("自动填表"), grp2);
    btn7->setObjectName(QStringLiteral("btn7"));
    btn7->setAutoDefault(false);
    g2->addWidget(new QLabel(QStringLiteral("往来单位"), grp2));
    g2->addWidget(EdtWangLaiDanWei, 2);
    g2->addWidget(btn6);
    g2->addWidget(new QLabel(kBz, grp2));
    g2->addWidget(EdtBeiZu, 2);
    g2->addWidget(btn7);
    body->addWidget(grp2);

    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    actXuanZe = pm2->addAction(S(sf.MenuTexts[0]));
    actSuoYou = pm2->addAction(S(sf.MenuTexts[1]));
    actShiJianDuan = pm2->addAction(S(sf.MenuTexts[2]));
    actXuanZe->setObjectName(QStringLiteral("actXuanZe"));
    actSuoYou->setObjectName(QStringLiteral("actSuoYou"));
    actShiJianDuan->setObjectName(QStringLiteral("actShiJianDuan"));

    // amounts
    auto* grp4 = new QGroupBox(pnl3);
    grp4->setObjectName(QStringLiteral("grp4"));
    auto* g4 = new QHBoxLayout(grp4);
    g4->setContentsMargins(6, 2, 6, 2);
    EdtShiJinE = NewEdit(grp4, sf.ShiJinEEdit);
    EdtDiZangJinE = NewEdit(grp4, "EdtDiZangJinE");
    EdtJianMianJinE = NewEdit(grp4, "EdtJianMianJinE");
    for (QLineEdit* e : {EdtShiJinE, EdtDiZangJinE, EdtJianMianJinE}) {
        e->setText(Money(TFixed()));
        e->setAlignment(Qt::AlignRight);
    }
    // The paid and set-off amounts are computed, so they are read-only and disabled; only 减免金额 is
    // typed.
    for (QLineEdit* e : {EdtShiJinE, EdtDiZangJinE}) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    g4->addWidget(new QLabel(S(sf.ShiJinE), grp4));
    g4->addWidget(EdtShiJinE, 1);
    g4->addWidget(new QLabel(QStringLiteral("抵账金额"), grp4));
    g4->addWidget(EdtDiZangJinE, 1);
    g4->addWidget(new QLabel(QStringLiteral("减免金额"), grp4));
    g4->addWidget(EdtJianMianJinE, 1);
    body->addWidget(grp4);

    // lines
    body->addWidget(NewPnl5(StrGrd1, btn8, btn9, btn10), 1);

    // The product grid's row handling without products: no quantity, no amounts, the voucher
    // number is the column that asks for the fill menu.
    TSangPinGridOptions o;
    // An empty quantity caption means no quantity column.
    o.QtyCaption.clear();
    o.HasAmounts = false;
    o.EllipsisCaptions = {kYwdh};
    o.PickerCaptions = {kYwdh};
    o.EnterPicks = true;   // Enter on an empty number offers the fill menu
    o.ViewRefused = QStringLiteral("在查看单据时不支持本操作！");
    Grid = new TSangPinGrid(StrGrd1, &Cbzd, o, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->FormHandle = Handle();
    // ">" is wired below instead, so the computed amounts can be reset after the columns change.
    Grid->ConnectButtons(btn8, btn9, nullptr);   // ">" below: the amounts follow the emptied grid
    Grid->OnPickProduct = [this](int row) {
        // Grid rows and columns are one higher than the view's items, hence row - 1 and c - 1. The
        // menu opens under the cell's bottom-left corner.
        const int c = Grid->ColOf(kYwdh);
        if (c < 1) return;
        const QRect cell = StrGrd1->visualItemRect(StrGrd1->item(row - 1, c - 1));
        ShowFillMenu(StrGrd1->viewport(), cell.bottomLeft());
    };
    // after the grid's own handling of the row being left
    StrGrd1->OnSelectCell = [this, before = StrGrd1->OnSelectCell](int c, int r) {
        const bool can = !before || before(c, r);
        if (!Grid->ViewMode()) SafeCall(kErrSouFu, [&] { FixRow(StrGrd1->Row()); });
        return can;
    };
    StrGrd1->OnKeyPress = [this, before = StrGrd1->OnKeyPress](QChar key) {
        if (before) key = before(key);
        // voucher numbers come only from the fill commands
        if (key != QLatin1Char('\r') && StrGrd1->Cells(StrGrd1->Col(), 0) == kYwdh) key = QChar();
        // Returning QChar() swallows the key, so in the voucher number column only Enter gets
        // through; keys in other columns pass unchanged.
        return key;
    };
    connect(StrGrd1, &TCustomGridMy::OnEnter, this, [this] {
        // The editor stays shown while the grid has focus; LeaveGrid turns that option off again.
        if (!Grid->ViewMode()) StrGrd1->SetOptions(StrGrd1->Options() | goAlwaysShowEditor);
    });
    connect(StrGrd1, &TCustomGridMy::OnExit, this, [this] {
        if (!Grid->ViewMode()) SafeCall(kErrSouFu, [&] { LeaveGrid(); });
    });
    for (QAction* a : {Grid->ActShanChu(), Grid->ActZhuiJia()})
        connect(a, &QAction::triggered, this, [this] { JiSuanDiZang(); });
    // "-" removes a row, so the sum is computed again; "+" only adds an empty row and needs
    // nothing.
    connect(btn8, &QPushButton::clicked, this, [this] { JiSuanDiZang(); });
    connect(btn10, &QPushButton::clicked, this, [this] {
        SafeCall(kErrSouFu, [&] {
            if (!Grid->LieSheZhi()) return;
            // A saved column change empties the grid, so both computed amounts go back to zero;
            // 减免金额 keeps its value.
            EdtDiZangJinE->setText(Money(TFixed()));
            EdtShiJinE->setText(Money(TFixed()));
        });
    });

    OnClick(btn5, this, &TFrmSouFuKuanDanXinXi::PickHandler, kErrSouFu);
    OnClick(btn6, this, &TFrmSouFuKuanDanXinXi::PickPartner, kErrSouFu);
    connect(btn7, &QPushButton::clicked, this, [this] { ShowFillMenu(btn7, QPoint(0, btn7->height())); });
    connect(actSuoYou, &QAction::triggered, this, SafeSlot(kErrSouFu, this, &TFrmSouFuKuanDanXinXi::TianRuSuoYou));
    connect(actXuanZe, &QAction::triggered, this, SafeSlot(kErrSouFu, this, &TFrmSouFuKuanDanXinXi::XuanZeTianRu));
    connect(actShiJianDuan, &QAction::triggered, this,
            SafeSlot(kErrSouFu, this, &TFrmSouFuKuanDanXinXi::ShiJianDuanTianRu));
    connect(EdtWangLaiDanWei, &QLineEdit::textEdited, this, [this] { PostTiShi(false); });
    EdtWangLaiDanWei->installEventFilter(this);
    EdtJianMianJinE->installEventFilter(this);
    // WldwSsTs can be null; Enter on the partner hint is handled only when it exists.
    if (WldwSsTs)
        connect(WldwSsTs, &TFraShiShiTiShiBase::Chosen, this, [this] { SafeCall(kErrSouFu, [&] { PartnerEnter(); }); });
}

TFrmSouFuKuanDanXinXi::~TFrmSouFuKuanDanXinXi() = default;

QString TFrmSouFuKuanDanXinXi::JinECaption() const
{
    // For a KuanWord of "收款" these captions give "本次收款", "已收金额" and, with a YingWord of "应收",
    // "应收金额" and "应收余额". They must match Cbzd's captions, or ColOf finds no column and that column
    // is skipped.
    return QStringLiteral("本次") + S(SouFu.KuanWord);
}

QString TFrmSouFuKuanDanXinXi::YiCaption() const
{
    return QStringLiteral("已") + S(SouFu.KuanWord).left(1) + QStringLiteral("金额");
}

QString TFrmSouFuKuanDanXinXi::YingCaption(const char16_t* tail) const
{
    return S(SouFu.YingWord) + S(tail);
}

void TFrmSouFuKuanDanXinXi::ChuShiUi()
{
    TFrmDanJuXinXiBase::ChuShiUi();
    // The row count is loaded before the columns are built, in the order the grid requires.
    Grid->LoadRowCount(fIniFile, sName);
    Grid->BuildColumns();
    DtpYeWuRiQi->setDate(TClock::Today());
    EdtWangLaiDanWei->setFocus();
    EdtJinSouRen->setText(CurUser.Name);
    EdtJinSouRenID->setText(CurUser.ID);
    const int c = Grid->ColOf(kYwdh);
    if (c > 0) StrGrd1->FocusCell(c, qMax(1, StrGrd1->Row()));
    // View mode is set last, after the focus has been placed on the number column.
    if (DanJuXianShiFangShi == kFangShiChaKan) Grid->SetViewMode(true);
}

// ---- amounts

void TFrmSouFuKuanDanXinXi::JiSuanDiZang()
{
    TFixed sum;
    const int c = Grid->ColOf(JinECaption());
    // Without the "本次" column the sum stays 0. Row 0 holds the captions and is skipped.
    if (c > 0)
        for (int r = 1; r < StrGrd1->RowCount(); ++r) sum += Number(StrGrd1->Cells(c, r));
    EdtDiZangJinE->setText(Money(sum));
    JiSuanShiSou();
}

void TFrmSouFuKuanDanXinXi::JiSuanShiSou()
{
    // Example: 抵账 500.00 and 减免 20.00 give 480.00. Nothing here stops 减免 from exceeding 抵账.
    EdtShiJinE->setText(Money(Number(EdtDiZangJinE->text()) - Number(EdtJianMianJinE->text())));
}

void TFrmSouFuKuanDanXinXi::FixRow(int row)
{
    // Row 0 holds the captions; rows outside the grid are left alone.
    if (row < 1 || row >= StrGrd1->RowCount()) return;
    const int col = StrGrd1->Col();
    // Only the current column's cell is trimmed here; BeforeSaveCheck trims every cell.
    if (col >= 1 && col < StrGrd1->ColCount()) StrGrd1->SetCells(col, row, StrGrd1->Cells(col, row).trimmed());
    // A row without a voucher number has its four amount cells emptied. Otherwise each amount is
    // reformatted, so "12.5" becomes "12.50" with two decimals and a non-number becomes 0.00.
    const bool empty = Grid->Cell(kYwdh, row).isEmpty();
    for (const QString& caption : {JinECaption(), YingCaption(u"金额"), YiCaption(), YingCaption(u"余额")}) {
        const int c = Grid->ColOf(caption);
        if (c > 0) StrGrd1->SetCells(c, row, empty ? QString() : Money(Number(StrGrd1->Cells(c, row))));
    }
    JiSuanDiZang();
}

void TFrmSouFuKuanDanXinXi::LeaveGrid()
{
    FixRow(StrGrd1->Row());
    // This removes the always-shown editor that OnEnter set. The focus then goes back to the
    // current row's number cell.
    StrGrd1->SetOptions(StrGrd1->Options() & ~TGridOptions(goAlwaysShowEditor));
    const int c = Grid->ColOf(kYwdh);
    if (c > 0 && StrGrd1->Row() >= 1) StrGrd1->FocusCell(c, StrGrd1->Row());
}

// ---- fill commands

void TFrmSouFuKuanDanXinXi::ShowFillMenu(QWidget* under, const QPoint& at)
{
    // View mode shows no fill menu.
    if (DanJuXianShiFangShi == kFangShiChaKan) return;
    pm2->popup(under->mapToGlobal(at));
}

bool TFrmSouFuKuanDanXinXi::NeedPartner()
{
    if (!EdtWangLaiDanWei->text().trimmed().isEmpty()) return true;
    TiShiKuang(QStringLiteral("请先填入往来单位！"));
    return false;
}

void TFrmSouFuKuanDanXinXi::FillRows(TClientDataSet& cds, const QVector<int>& rows)
{
    // Filling starts at the current row (at least 1) and overwrites rows from there on. Rows are
    // added past the end, and rows below the filled ones are left untouched.
    int row = qMax(1, StrGrd1->Row());
    const auto field = [&](int r, const char* name) {
        const int f = cds.FieldIndex(QString::fromLatin1(name));
        // A field missing from the record gives an empty value: empty text, or 0.
        return f < 0 ? QVariant() : cds.RowValue(r, f);
    };
    for (int r : rows) {
        if (row >= StrGrd1->RowCount()) StrGrd1->SetRowCount(row + 1);
        // The "本次" amount starts at the voucher's remaining balance, the same value as the 余额
        // column, so by default the whole balance is settled.
        const QString yjye = Money(ToFixed(field(r, "yjye")));
        Grid->SetCell(JinECaption(), row, yjye);
        Grid->SetCell(kYwdh, row, field(r, "djbh").toString());
        Grid->SetCell(kDjlx, row, field(r, "djlx2").toString());
        Grid->SetCell(YingCaption(u"金额"), row, Money(ToFixed(field(r, "djje"))));
        Grid->SetCell(YiCaption(), row, Money(ToFixed(field(r, "yjje"))));
        Grid->SetCell(YingCaption(u"余额"), row, yjye);
        ++row;
    }
    const int c = Grid->ColOf(JinECaption());
    // The focus returns to the "本次" cell of the row where filling started.
    if (c > 0) StrGrd1->FocusCell(c, qMax(1, StrGrd1->Row()));
    JiSuanDiZang();
}

bool TFrmSouFuKuanDanXinXi::FillFromQuery(const QString& sql, bool sayNone)
{
    QStringList data;
    // No Dm1, or a failed query, returns false with no message here; the callers ignore the
    // result.
    if (!Dm1 || !Dm1->dmGetSj2({sql}, data, kQxWuXu)) return false;
    TClientDataSet cds;
    cds.SetXmlData(data.value(0));
    if (cds.RecordCount() == 0) {
        // Only "all" says there is nothing; the period fill stays silent.
        if (sayNone) TiShiKuang(QStringLiteral("当前单位没有未结单据！"));
        return true;
    }
    QVector<int> rows;
    for (int i = 0; i < cds.RecordCount(); ++i) rows << i;
    FillRows(cds, rows);
    return true;
}

void TFrmSouFuKuanDanXinXi::TianRuSuoYou()
{
    if (!NeedPartner()) return;
    // Selects audited vouchers (ysh = 1) with a non-zero balance whose partner name equals the
    // trimmed edit text.
    FillFromQuery(QStringLiteral("select * from ") + QString::fromLatin1(SouFu.View) +
                      QStringLiteral(" where ysh = 1 and yjye <> 0 and wldw = ") +
                      QuotedStr(EdtWangLaiDanWei->text().trimmed()),
                  true);
}

void TFrmSouFuKuanDanXinXi::XuanZeTianRu()
{
    if (!NeedPartner()) return;
    // The unique_ptr owns the chooser; a form of another type ends the command silently.
    std::unique_ptr<TFrmBase> frm(FormRegistry::CreateForm(QString::fromLatin1(SouFu.Chooser), this));
    auto* chooser = dynamic_cast<TFrmJiLuXuanZeBase*>(frm.get());
    if (!chooser) return;
    // The chooser is limited by the same conditions as "all", so only this partner's unsettled
    // vouchers appear.
    chooser->XianZhiTiaoJian =
        QStringLiteral("ysh = 1 and yjye <> 0 and wldw = ") + QuotedStr(EdtWangLaiDanWei->text().trimmed());
    chooser->fIsShowModal = true;
    chooser->ChuShiZhi();
    chooser->ShowModal(this);
    if (!chooser->HasSelected) return;
    // The chooser's Cds1 is read before frm is destroyed at the end of the method.
    FillRows(*chooser->Cds1, chooser->SelectedRows());
}

void TFrmSouFuKuanDanXinXi::ShiJianDuanTianRu()
{
    if (!NeedPartner()) return;
    std::unique_ptr<TFrmBase> frm(FormRegistry::CreateForm(QStringLiteral("TFrmShiJianDuanXuanZe"), this));
    auto* d = dynamic_cast<TFrmShiJianDuanXuanZe*>(frm.get());
    if (!d) return;
    d->fIsShowModal = true;
    d->ChuShiZhi();
    d->ShowModal(this);
    if (!d->HadSelect) return;
    // Dates are written without leading zeros, and between includes both ends.
    const QString f = QStringLiteral("yyyy-M-d");
    FillFromQuery(QStringLiteral("select * from ") + QString::fromLatin1(SouFu.View) +
                      QStringLiteral(" where ysh = 1 and yjye <> 0 and wldw = ") +
                      QuotedStr(EdtWangLaiDanWei->text().trimmed()) + QStringLiteral(" and (ywrq between") +
                      QuotedStr(d->DtpQ->date().toString(f)) + QStringLiteral(" and ") +
                      QuotedStr(d->DtpZ->date().toString(f)) + u')',
                  false);
}

// ---- loading and saving

bool TFrmSouFuKuanDanXinXi::FillCtrls()
{
    QStringList data;
    if (!LoadDanJu({Cbzd.GetSql() + QStringLiteral(" from ") + cStName + QStringLiteral(" where lsh = ") + QuotedStr(fLSH) +
                    QStringLiteral(" order by xh")},
                   data))
        return false;
    // The header fields and amounts are read from ClientDataSet1 once LoadDanJu has succeeded.
    TClientDataSet& zb = *ClientDataSet1;
    FillBiaoTou(zb, EdtDjbh, DtpYeWuRiQi, EdtJinSouRen, EdtJinSouRenID, EdtWangLaiDanWei, EdtWangLaiDanWeiID, EdtBeiZu);
    const TFixed ss = zb.FieldByName(QString::fromLatin1(SouFu.ShiJinEField)).AsFixed();
    const TFixed dz = zb.FieldByName(QStringLiteral("dzje")).AsFixed();
    EdtShiJinE->setText(Money(ss));
    EdtDiZangJinE->setText(Money(dz));
    // 减免金额 is not stored; it is derived as 抵账 − paid. For example, dz 500 and ss 480 give 20, the
    // inverse of JiSuanShiSou.
    EdtJianMianJinE->setText(Money(dz - ss));

    TClientDataSet cb;
    cb.SetXmlData(data.value(0));
    FillGridByCaption(StrGrd1, Cbzd, cb);
    return true;
}

bool TFrmSouFuKuanDanXinXi::SetXsdLshArr()
{
    // XsdLsh is rebuilt on every check, so it always matches the grid as it stands now.
    XsdLsh.clear();
    const QString kuan = S(SouFu.KuanWord);
    const QString ying = S(SouFu.YingWord);
    QStringList numbers, sqls, seen;
    for (int r = 1; r < StrGrd1->RowCount(); ++r) {
        const QString number = Grid->Cell(kYwdh, r);
        if (number.isEmpty()) continue;
        const QString n = QString::number(r);
        // Voucher numbers are compared without case, so "ab1" and "AB1" count as the same line.
        if (seen.contains(number, Qt::CaseInsensitive)) {
            TiShiKuang(QStringLiteral("第") + n + QStringLiteral("行重复！"));
            return false;
        }
        seen << number;
        const TFixed amount = Number(Grid->Cell(JinECaption(), r));
        if (amount.IsZero()) {
            TiShiKuang(QStringLiteral("第") + n + QStringLiteral("行本次") + kuan +
                       QStringLiteral("不能为0，如果为0说明并不收取本单费用，请将此条删除。"));
            return false;
        }
        // the amount has the sign of the voucher's balance and does not pass it
        const QString lx = Grid->Cell(kDjlx, r);
        const TFixed yjye = Number(Grid->Cell(YingCaption(u"余额"), r));
        bool ok = true;
        // A normal type needs 0 < amount ≤ balance: with a balance of 300, 300 passes and 301
        // fails. A return type needs balance ≤ amount < 0: with a balance of −50, −20 passes and
        // −60 fails. Other types are not checked.
        if (lx == S(SouFu.ZhengLx[0]) || lx == S(SouFu.ZhengLx[1]))
            ok = TFixed() < amount && amount <= yjye;
        else if (lx == S(SouFu.TuiLx))
            ok = yjye <= amount && amount < TFixed();
        if (!ok) {
            TiShiKuang(QStringLiteral("第") + n + QStringLiteral("行本次") + kuan + QStringLiteral("和") + ying +
                       QStringLiteral("余额不相符合！"));
            return false;
        }
        numbers << number;
        // One query per number, so the i-th result belongs to numbers[i].
        sqls << QStringLiteral("select lsh, wldwid, ysh from ") + QString::fromLatin1(SouFu.View) +
                    QStringLiteral(" where djbh = ") + QuotedStr(number);
    }
    // At least one line must hold a voucher number.
    if (sqls.isEmpty()) {
        TiShiKuang(QStringLiteral("至少有一条") + kuan + QStringLiteral("记录！"));
        return false;
    }
    QStringList data;
    if (!Dm1 || !Dm1->dmGetSj2(sqls, data, kQxWuXu)) {
        TiShiKuang(QStringLiteral("在检查") + kuan + QStringLiteral("详情时失败！"));
        return false;
    }
    for (int i = 0; i < numbers.size(); ++i) {
        TClientDataSet cds;
        cds.SetXmlData(data.value(i));
        const QString head = QStringLiteral("单号为：") + numbers.at(i);
        // Each number must match exactly one voucher; none or several are both refused.
        if (cds.RecordCount() != 1) {
            TiShiKuang(head + QStringLiteral(" 的单据不存在！"));
            return false;
        }
        cds.First();
        if (cds.FieldByName(QStringLiteral("ysh")).AsInteger() != 1) {
            TiShiKuang(head + QStringLiteral(" 的单据尚未审核！"));
            return false;
        }
        // The voucher's partner is checked by id here, while the fill queries matched it by name.
        if (cds.FieldByName(QStringLiteral("wldwid")).AsString() != EdtWangLaiDanWeiID->text()) {
            TiShiKuang(head + QStringLiteral(" 的单据不属于当前往来单位！"));
            return false;
        }
        // XsdLsh keeps the grid order of the numbered rows; SetSaveSql relies on this.
        XsdLsh << cds.FieldByName(QStringLiteral("lsh")).AsString();
    }
    return true;
}

bool TFrmSouFuKuanDanXinXi::BeforeSaveCheck()
{
    QuKongGeQuanBu(pnl3);
    // LeaveGrid runs first, so the current row is formatted and the amounts summed before anything
    // is checked.
    LeaveGrid();
    // All spaces are removed from the voucher number, not only those at the ends.
    EdtDjbh->setText(EdtDjbh->text().remove(u' '));
    for (int r = 1; r < StrGrd1->RowCount(); ++r)
        for (int c = 1; c < StrGrd1->ColCount(); ++c) StrGrd1->SetCells(c, r, StrGrd1->Cells(c, r).trimmed());
    if (!JianCaBiaoTou(EdtDjbh, EdtJinSouRen, EdtJinSouRenID, EdtWangLaiDanWei, EdtWangLaiDanWeiID)) return false;
    // The database is queried only after the header has passed its checks.
    return SetXsdLshArr();
}

QStringList TFrmSouFuKuanDanXinXi::SetSaveSql()
{
    // Outside save mode no statements are built.
    if (!SaveSqlMode()) return {};
    const auto q = [](const QString& s) { return QuotedStr(s); };
    const QString ss = Money(Number(EdtShiJinE->text()));
    const QString dz = Money(Number(EdtDiZangJinE->text()));
    const QString date = q(DtpYeWuRiQi->date().toString(QStringLiteral("yyyy-M-d")));
    const QString ssField = QString::fromLatin1(SouFu.ShiJinEField);
    QStringList sqls;
    QString lsh;
    if (DanJuXianShiFangShi == kFangShiTianJia) {
        // A new voucher's header and all its detail rows use the same lsh text, which links them.
        lsh = QStringLiteral("||L|S|H||");
        sqls << QStringLiteral("insert into ") + zTbName + QStringLiteral("(LSH,DJBH,WLDWID,JSRID,") + ssField.toUpper() +
                    QStringLiteral(",DZJE,YWRQ,LRSJ,LRYID,BZ,YX) values (") +
                    QStringList{q(lsh), q(QStringLiteral("||D|J|B|H||")), q(EdtWangLaiDanWeiID->text()),
                                q(EdtJinSouRenID->text()), ss, dz, date, QStringLiteral("current_timestamp"), q(CurUser.ID),
                                q(EdtBeiZu->text()), QStringLiteral("1")}
                        .join(u',') +
                    u')';
    } else {
        // When editing, the header is updated, and all detail rows are deleted and then written
        // again.
        lsh = fLSH;
        sqls << QStringLiteral("update ") + zTbName + QStringLiteral(" set  djbh = ") + q(EdtDjbh->text()) +
                    QStringLiteral(", wldwid = ") + q(EdtWangLaiDanWeiID->text()) + QStringLiteral(", jsrid = ") +
                    q(EdtJinSouRenID->text()) + QStringLiteral(", ") + ssField + QStringLiteral(" = ") + ss +
                    QStringLiteral(", dzje = ") + dz + QStringLiteral(", ywrq = ") + date +
                    QStringLiteral(", lrsj = current_timestamp, bz = ") + q(EdtBeiZu->text()) +
                    QStringLiteral(" where lsh = ") + q(fLSH);
        sqls << QStringLiteral("delete from ") + cTbName + QStringLiteral(" where lsh = ") + q(fLSH);
    }
    int xh = 0;
    // xh counts only rows with a number, from 1, and picks XsdLsh in the same order SetXsdLshArr
    // used. With rows 1 and 3 numbered, they get xh 1 and 2 and XsdLsh[0] and XsdLsh[1].
    for (int r = 1; r < StrGrd1->RowCount(); ++r) {
        if (Grid->Cell(kYwdh, r).isEmpty()) continue;
        sqls << QStringLiteral("insert into ") + cTbName + QStringLiteral("(lsh, xh, ") + QString::fromLatin1(SouFu.LshField) +
                    QStringLiteral(", ") + QString::fromLatin1(SouFu.JinEField) + QStringLiteral(", bz) values (") + q(lsh) +
                    u',' + QString::number(xh + 1) + u',' + q(XsdLsh.value(xh)) + u',' +
                    Money(Number(Grid->Cell(JinECaption(), r))) + u',' + q(Grid->Cell(kBz, r)) + u')';
        ++xh;
    }
    return sqls;
}

void TFrmSouFuKuanDanXinXi::SetSelfReadOnly()
{
    TFrmDanJuXinXiBase::SetSelfReadOnly();
    Grid->SetViewMode(true);
    // The option may already be set from OnEnter before read-only, so it is cleared here.
    StrGrd1->SetOptions(StrGrd1->Options() & ~TGridOptions(goAlwaysShowEditor));
}

void TFrmSouFuKuanDanXinXi::DelSelfText()
{
    TFrmDanJuXinXiBase::DelSelfText();
    Grid->Clear();
    for (QLineEdit* e : {EdtShiJinE, EdtDiZangJinE, EdtJianMianJinE}) e->setText(Money(TFixed()));
    DtpYeWuRiQi->setDate(TClock::Today());
    EdtJinSouRen->setText(CurUser.Name);
    EdtJinSouRenID->setText(CurUser.ID);
    // The collected voucher lsh list belongs to the cleared voucher, so it is dropped.
    XsdLsh.clear();
    EdtWangLaiDanWei->setFocus();
}

void TFrmSouFuKuanDanXinXi::FormClose()
{
    // The column order and widths are stored in Cbzd before the base close; the row count is saved
    // afterwards.
    Cbzd.SetColSortAndWidthFromStrGrd(StrGrd1);
    TFrmDanJuXinXiBase::FormClose();
    Grid->SaveRowCount(fIniFile, sName);
}

// ---- pickers, hint and Enter

void TFrmSouFuKuanDanXinXi::PickHandler()
{
    PickHandlerInto(EdtJinSouRen, EdtJinSouRenID, EdtWangLaiDanWei);
}

void TFrmSouFuKuanDanXinXi::PickPartner()
{
    QVariantMap row;
    if (!PickPartnerRow(row)) return;
    EdtWangLaiDanWei->setText(row.value(QStringLiteral("DWMC")).toString());
    EdtWangLaiDanWeiID->setText(row.value(QStringLiteral("ID")).toString());
    // After the partner is picked, the focus goes to 减免金额, the only amount typed by hand.
    EdtJianMianJinE->setFocus();
}

void TFrmSouFuKuanDanXinXi::PartnerEnter()
{
    PartnerNameEnter(EdtWangLaiDanWei);
}

bool TFrmSouFuKuanDanXinXi::GetGrpWangLaiDanWeiNeedTiShi(QString& text, QRect& anchor, int& width)
{
    return PartnerHintAt(EdtWangLaiDanWei, text, anchor, width);
}

bool TFrmSouFuKuanDanXinXi::FormEnter()
{
    return BiaoTouEnter(EdtJinSouRen, EdtWangLaiDanWei);
}

bool TFrmSouFuKuanDanXinXi::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == EdtWangLaiDanWei) HidePartnerHintLater();
        if (watched == EdtJianMianJinE) {
            // Leaving 减免金额 reformats it (a non-number becomes 0) and computes the paid amount
            // again.
            EdtJianMianJinE->setText(Money(Number(EdtJianMianJinE->text())));
            JiSuanShiSou();
        }
    }
    return TFrmDanJuXinXiBase::eventFilter(watched, event);
}

TFrmSouKuanDanXinXi::TFrmSouKuanDanXinXi(QWidget* parent) : TFrmSouFuKuanDanXinXi(kSouKuan, parent) {}
TFrmFuKuanDanXinXi::TFrmFuKuanDanXinXi(QWidget* parent) : TFrmSouFuKuanDanXinXi(kFuKuan, parent) {}
