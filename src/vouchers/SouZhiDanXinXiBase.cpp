/*
 * Builds the income and expense voucher windows, each a header-only voucher with a number, date,
 * handler, partner, remark and one amount. The constructor lays out the partner, remark and amount
 * rows and wires the pickers and the partner hint. ChuShiUi, and DelSelfText after clearing, seed
 * today's date and the current user through NewVoucher. FillCtrls loads a saved voucher into the
 * edits. BeforeSaveCheck validates the edits before SetSaveSql turns them into one insert or
 * update statement. The two small subclasses at the end differ only in the TSouZhiKind they pass.
 */
#include "vouchers/SouZhiDanXinXiBase.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Helpers.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "ui/UiHelpers.h"
#include "data/DanJuKind.h"
#include "vouchers/ShiShiTiShi.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every handler below that is wrapped in SafeCall passes this number.
constexpr qint64 kErrSouZhi = ErrNo::kIncomeVoucher;

// Each kind pairs a voucher kind with the window caption and the effect line shown in lbl5.
const TSouZhiKind kSouRu{TDanJu::SouRuDan, u"收入单信息", u"本单审核后，应收增加。"};
const TSouZhiKind kZhiChu{TDanJu::ZhiChuDan, u"支出单信息", u"本单审核后，应付增加。"};

// The amount as typed (no number counts as 0) and with the amount decimals.
TFixed Amount(const QString& text) { return TFixed::ParseOr(QStringView(text).trimmed(), TFixed()); }
// Money formats with the system's amount decimals, both for display and for the SQL value, so the
// stored amount matches what the edit shows.
QString Money(const TFixed& v) { return GeShiHuaXiaoSu(XtszInfo.JinEXiaoSu, QString(), v); }

} // namespace

TFrmSouZhiDanXinXiBase::TFrmSouZhiDanXinXiBase(const TSouZhiKind& sz, QWidget* parent)
    : TFrmDanJuXinXiBase(DanJuKind(sz.DanJu), parent), SouZhi(sz)
{
    // Drops the first character of the form class name, so a name "TFrmX" gives the object name
    // "FrmX".
    setObjectName(QString::fromLatin1(Kind.FormClass).mid(1));
    setWindowTitle(QString::fromUtf16(sz.Caption));
    lbl5->setText(QString::fromUtf16(sz.ZuoYong));

    auto* body = new QVBoxLayout(pnl3);
    body->setContentsMargins(6, 4, 6, 4);

    // The shared number, date and handler row comes from the base helper and is stacked above the
    // partner group.
    NewPnl4(pnl4, EdtDjbh, DtpYeWuRiQi, EdtJinSouRen, btn5, EdtJinSouRenID);
    body->addWidget(pnl4);

    grp2 = new QGroupBox(pnl3);
    grp2->setObjectName(QStringLiteral("grp2"));
    NewPartnerEdits(grp2, EdtWangLaiDanWei, btn6, EdtWangLaiDanWeiID);
    EdtBeiZu = NewEdit(grp2, "EdtBeiZu", 255);
    EdtDanJuJinE = NewEdit(grp2, "EdtDanJuJinE");
    // Starts at a formatted zero rather than empty text.
    EdtDanJuJinE->setText(Money(TFixed()));
    EdtDanJuJinE->setAlignment(Qt::AlignRight);
    auto* g2 = new QGridLayout(grp2);
    g2->setContentsMargins(6, 2, 6, 2);
    g2->addWidget(new QLabel(QStringLiteral("往来单位"), grp2), 0, 0);
    g2->addWidget(EdtWangLaiDanWei, 0, 1);
    g2->addWidget(btn6, 0, 2);
    g2->addWidget(new QLabel(QStringLiteral("备注"), grp2), 1, 0);
    g2->addWidget(EdtBeiZu, 1, 1, 1, 2);
    g2->addWidget(new QLabel(QStringLiteral("单据金额"), grp2), 2, 0);
    g2->addWidget(EdtDanJuJinE, 2, 1, 1, 2);
    g2->setColumnStretch(1, 1);
    body->addWidget(grp2);
    body->addStretch(1);

    connect(btn5, &QPushButton::clicked, this,
            [this] { SafeCall(kErrSouZhi, [&] { PickHandlerInto(EdtJinSouRen, EdtJinSouRenID, EdtWangLaiDanWei); }); });
    OnClick(btn6, this, &TFrmSouZhiDanXinXiBase::PickPartner, kErrSouZhi);
    // On leaving the amount edit the text is rewritten in money format; text that does not parse
    // becomes 0, because Amount falls back to a zero TFixed.
    connect(EdtDanJuJinE, &QLineEdit::editingFinished, this, [this] { SafeCall(kErrSouZhi, [&] { FormatAmount(); }); });
    // typing in the partner edit offers the partner hint
    connect(EdtWangLaiDanWei, &QLineEdit::textEdited, this, [this] { PostTiShi(false); });
    // Lets eventFilter see focus leaving the partner edit.
    EdtWangLaiDanWei->installEventFilter(this);
    // The hint widget may be absent, so the Chosen signal is connected only when it exists;
    // picking an entry runs the same path as confirming the partner name.
    if (WldwSsTs)
        connect(WldwSsTs, &TFraShiShiTiShiBase::Chosen, this, [this] { SafeCall(kErrSouZhi, [&] { PartnerEnter(); }); });
    resize(651, 233);
}

TFrmSouZhiDanXinXiBase::~TFrmSouZhiDanXinXiBase() = default;

void TFrmSouZhiDanXinXiBase::ChuShiUi()
{
    TFrmDanJuXinXiBase::ChuShiUi();
    // Defaults are set only after the base has built its UI.
    NewVoucher();
}

void TFrmSouZhiDanXinXiBase::NewVoucher()
{
    DtpYeWuRiQi->setDate(TClock::Today());
    EdtJinSouRen->setText(CurUser.Name);
    EdtJinSouRenID->setText(CurUser.ID);
    EdtWangLaiDanWei->setFocus();
}

bool TFrmSouZhiDanXinXiBase::FillCtrls()
{
    QStringList none;
    // Loads the voucher with an empty list; the header row is then read from ClientDataSet1.
    if (!LoadDanJu({}, none)) return false;
    TClientDataSet& zb = *ClientDataSet1;
    FillBiaoTou(zb, EdtDjbh, DtpYeWuRiQi, EdtJinSouRen, EdtJinSouRenID, EdtWangLaiDanWei, EdtWangLaiDanWeiID, EdtBeiZu);
    EdtDanJuJinE->setText(Money(zb.FieldByName(QStringLiteral("djje")).AsFixed()));
    return true;
}

void TFrmSouZhiDanXinXiBase::FormatAmount()
{
    EdtDanJuJinE->setText(Money(Amount(EdtDanJuJinE->text())));
}

bool TFrmSouZhiDanXinXiBase::BeforeSaveCheck()
{
    // Trims spaces in every edit of the panel; the number additionally loses inner spaces.
    QuKongGeQuanBu(pnl3);
    EdtDjbh->setText(EdtDjbh->text().remove(u' '));
    // the amount is checked right after the number (an empty number is the first complaint)
    const std::optional<TFixed> amount = TFixed::Parse(EdtDanJuJinE->text());
    // With an empty number the amount is not checked, so JianCaBiaoTou reports the missing number
    // first. Otherwise the amount must parse and be above zero: "0" and "abc" are rejected, "0.01"
    // passes.
    if (!EdtDjbh->text().isEmpty() && (!amount || *amount <= TFixed())) {
        TiShiKuang(QStringLiteral("单据金额应该为大于0的数字！"));
        return false;
    }
    // a new partner is a customer, on expense vouchers too
    return JianCaBiaoTou(EdtDjbh, EdtJinSouRen, EdtJinSouRenID, EdtWangLaiDanWei, EdtWangLaiDanWeiID);
}

QStringList TFrmSouZhiDanXinXiBase::SetSaveSql()
{
    // Returns no statements when SaveSqlMode is false.
    if (!SaveSqlMode()) return {};
    const auto q = [](const QString& s) { return QuotedStr(s); };
    const QString amount = Money(Amount(EdtDanJuJinE->text()));
    const QString date = q(DtpYeWuRiQi->date().toString(QStringLiteral("yyyy-M-d")));
    const QString djlx = QString::number(Kind.Djlx);
    // In add mode LSH and DJBH are written as fixed marker strings, not from the edits; YX is 1
    // and LRSJ is the database's current_timestamp.
    if (DanJuXianShiFangShi == kFangShiTianJia)
        return {QStringLiteral("insert into ") + zTbName +
                QStringLiteral("(LSH,DJBH,WLDWID,JSRID,DJJE,YWRQ,LRSJ,LRYID,BZ,djlx,YX) values (") +
                QStringList{q(QStringLiteral("||L|S|H||")), q(QStringLiteral("||D|J|B|H||")), q(EdtWangLaiDanWeiID->text()),
                            q(EdtJinSouRenID->text()), amount, date, QStringLiteral("current_timestamp"), q(CurUser.ID),
                            q(EdtBeiZu->text()), djlx, QStringLiteral("1")}
                    .join(u',') +
                u')'};
    // In any other mode the row with serial fLSH is updated, and the entry time and entering user
    // are stamped again on each save.
    return {QStringLiteral("update ") + zTbName + QStringLiteral(" set  djbh = ") + q(EdtDjbh->text()) +
            QStringLiteral(", wldwid = ") + q(EdtWangLaiDanWeiID->text()) + QStringLiteral(", jsrid = ") +
            q(EdtJinSouRenID->text()) + QStringLiteral(", djje = ") + amount + QStringLiteral(", ywrq = ") + date +
            QStringLiteral(", lrsj = current_timestamp, lryid = ") + q(CurUser.ID) + QStringLiteral(", djlx = ") + djlx +
            QStringLiteral(", bz = ") + q(EdtBeiZu->text()) + QStringLiteral(" where lsh = ") + q(fLSH)};
}

void TFrmSouZhiDanXinXiBase::DelSelfText()
{
    // After the base clears the edits, the amount goes back to a formatted zero and the
    // new-voucher defaults are seeded again.
    TFrmDanJuXinXiBase::DelSelfText();
    EdtDanJuJinE->setText(Money(TFixed()));
    NewVoucher();
}

void TFrmSouZhiDanXinXiBase::PickPartner()
{
    QVariantMap row;
    // A cancelled pick leaves both partner edits unchanged; otherwise the DWMC and ID columns fill
    // them and focus moves to the amount.
    if (!PickPartnerRow(row)) return;
    EdtWangLaiDanWei->setText(row.value(QStringLiteral("DWMC")).toString());
    EdtWangLaiDanWeiID->setText(row.value(QStringLiteral("ID")).toString());
    EdtDanJuJinE->setFocus();
}

bool TFrmSouZhiDanXinXiBase::GetGrpWangLaiDanWeiNeedTiShi(QString& text, QRect& anchor, int& width)
{
    const bool wanted = PartnerHintAt(EdtWangLaiDanWei, text, anchor, width);
    // Overrides whatever width PartnerHintAt set, so the hint always matches the edit's width.
    width = EdtWangLaiDanWei->width();   // exactly as wide as the edit
    return wanted;
}

void TFrmSouZhiDanXinXiBase::PartnerEnter()
{
    PartnerNameEnter(EdtWangLaiDanWei);
}

bool TFrmSouZhiDanXinXiBase::FormEnter()
{
    return BiaoTouEnter(EdtJinSouRen, EdtWangLaiDanWei);
}

bool TFrmSouZhiDanXinXiBase::eventFilter(QObject* watched, QEvent* event)
{
    // leaving the partner edit hides the hint, unless the hint itself took the focus
    if (event->type() == QEvent::FocusOut && watched == EdtWangLaiDanWei) HidePartnerHintLater();
    // The focus-out is not consumed; every event still reaches the base filter.
    return TFrmDanJuXinXiBase::eventFilter(watched, event);
}

// The income window uses kSouRu and the expense window uses kZhiChu.
TFrmSouRuDanXinXi::TFrmSouRuDanXinXi(QWidget* parent) : TFrmSouZhiDanXinXiBase(kSouRu, parent) {}
TFrmZhiChuDanXinXi::TFrmZhiChuDanXinXi(QWidget* parent) : TFrmSouZhiDanXinXiBase(kZhiChu, parent) {}
