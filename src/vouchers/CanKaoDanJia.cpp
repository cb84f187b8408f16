/*
 * Reference-price dialog opened from a voucher's price cell. XuanZeDanJia builds it, sets the
 * product and partner, and shows it modally. FormShow restores the last chosen entry from the
 * account set's ini file, disables the window and schedules LoadPrices. FetchPrices then fills the
 * six read-only price edits from the product, partner and stock-record tables. On OK the checked
 * entry's text is parsed into SelDanJia and HadSelect is set, and the opener formats that value
 * into the cell text.
 */
#include "vouchers/CanKaoDanJia.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/QuanXian.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"
#include "data/SuJuMuKuai.h"
#include "ui/UiHelpers.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr qint64 kErrCanKao = ErrNo::kReferencePrice;
// The entry checked when the ini holds nothing usable, and the one OK falls back to when no radio
// button is checked: the preset selling price.
constexpr int kDefaultIndex = 1;
const QString kWu = QStringLiteral("无");
// The ini section for the remembered entry index, kept per voucher window under its settings name.
const QString kSection = QStringLiteral("LastSelectDanJia");

struct TEntry {
    const char16_t* Label;
    const char* Edt;
    const char* RBtn;
};
// purchase prices on the left, selling prices on the right
constexpr TEntry kEntries[TFrmCanKaoDanJia::kCount] = {
    {u"预设进价", "EdtYuSeJinJia", "RBtnYuSeJinJia"},
    {u"预设售价", "EdtYuSeSouJia", "RBtnYuSeSouJia"},
    {u"末次进价", "EdtMoCiJinJia", "RBtnMoCiJinJia"},
    {u"末次售价", "EdtMoCiSouJia", "RBtnMociSouJia"},
    {u"当前单位\n末次进价", "EdtDangQianMoCiJinJia", "RBtnDangQianMoCiJinJia"},
    {u"当前单位\n末次售价", "EdtDangQianMoCiSouJia", "RBtnDangQianMoCiSouJia"},
};

// Every price field and the product and unit fields are display-only. The operator chooses with
// the radio buttons, never by typing.
QLineEdit* ReadOnlyEdit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

QString Price(const TFixed& v)
{
    // The fixed value is formatted with the system settings' price decimals, so the dialog and the
    // voucher cell show the same precision.
    return v.ToString(XtszInfo.DanJiaXiaoSu);
}

// The one row of a packet, or nothing.
bool OneRow(TClientDataSet& cds, const QString& packet)
{
    // Zero rows and several rows both count as no match. On true the data set is positioned on
    // that single row for FieldByName.
    cds.SetXmlData(packet);
    if (cds.RecordCount() != 1) return false;
    cds.First();
    return true;
}
} // namespace

TFrmCanKaoDanJia::TFrmCanKaoDanJia(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmCanKaoDanJia"));
    setWindowTitle(QStringLiteral("参考价格"));
    SetSizeable(false);

    auto* root = new QVBoxLayout(this);
    root->addWidget(TitleLabel(this, QStringLiteral("商品参考价格")));

    auto* head = new QGridLayout();
    EdtSangPin = ReadOnlyEdit(this, QStringLiteral("EdtSangPin"));
    EdtDanWei = ReadOnlyEdit(this, QStringLiteral("EdtDanWei"));
    head->addWidget(new QLabel(QStringLiteral("当前商品"), this), 0, 0);
    head->addWidget(EdtSangPin, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("当前单位"), this), 1, 0);
    head->addWidget(EdtDanWei, 1, 1);
    root->addLayout(head);

    auto* prices = new QGridLayout();
    auto* group = new QButtonGroup(this);   // the six exclude each other
    for (int i = 0; i < kCount; ++i) {
        // Two entries per row: even indices go left and odd ones right. For example i = 3 gives
        // row 1, label at column 3, edit at column 4 and radio button at column 5.
        const int row = i / 2;
        const int col = (i % 2) * 3;
        prices->addWidget(new QLabel(QString::fromUtf16(kEntries[i].Label), this), row, col);
        DanJiaS[i].DanJiaEdt = ReadOnlyEdit(this, QString::fromLatin1(kEntries[i].Edt));
        prices->addWidget(DanJiaS[i].DanJiaEdt, row, col + 1);
        DanJiaS[i].DanJiaRBtn = new QRadioButton(this);
        DanJiaS[i].DanJiaRBtn->setObjectName(QString::fromLatin1(kEntries[i].RBtn));
        // The group id equals the entry index, and the exclusive group keeps exactly one price
        // checked once FormShow checks one.
        group->addButton(DanJiaS[i].DanJiaRBtn, i);
        prices->addWidget(DanJiaS[i].DanJiaRBtn, row, col + 2);
    }
    root->addLayout(prices);

    pnlLoading = new QLabel(QStringLiteral("正在取得相关信息。。。"), this);
    pnlLoading->setObjectName(QStringLiteral("pnlLoading"));
    pnlLoading->setFrameShape(QFrame::Panel);
    pnlLoading->setFrameShadow(QFrame::Raised);
    pnlLoading->setAlignment(Qt::AlignCenter);
    pnlLoading->hide();
    root->addWidget(pnlLoading);
    root->addStretch();

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    btnOk = AddButton(this, buttons, "btnOk", QStringLiteral("确定"));
    btnCancel = AddButton(this, buttons, "btnCancel", QStringLiteral("取消"));
    root->addLayout(buttons);
    setFixedSize(397, 318);

    OnClick(btnOk, this, &TFrmCanKaoDanJia::btnOkClick, kErrCanKao);
    OnClick(btnCancel, this, &TFrmCanKaoDanJia::btnCancelClick, kErrCanKao);
}

bool TFrmCanKaoDanJia::XuanZeDanJia(const QString& sName, const QString& wldw, const TSpInfo& spzl,
                                    QString& cellText, QWidget* parent)
{
    // The dialog lives on the stack. ShowModal returns only after it closes, and the results are
    // read from it afterwards.
    TFrmCanKaoDanJia dlg;
    dlg.sName = sName;
    dlg.Wldw = wldw;
    dlg.Spzl = spzl;
    dlg.ShowModal(parent);
    if (!dlg.HadSelect) return false;
    cellText = Price(dlg.SelDanJia);
    return true;
}

QString TFrmCanKaoDanJia::DanJiaText(int index) const
{
    return DanJiaS.at(index).DanJiaEdt->text();
}

int TFrmCanKaoDanJia::CheckedIndex() const
{
    for (int i = 0; i < kCount; ++i)
        if (DanJiaS[i].DanJiaRBtn->isChecked()) return i;
    return -1;
}

void TFrmCanKaoDanJia::ShowSangPin()
{
    EdtSangPin->setText(Spzl.Spmc + u'\\' + Spzl.Xhgg + u'\\' + Spzl.Dw);
}

void TFrmCanKaoDanJia::FormShow()
{
    TFrmBase::FormShow();
    HadSelect = false;
    EdtDanWei->setText(Wldw);
    ShowSangPin();
    // An index outside 0..5, for example from an edited ini, falls back to the default entry
    // instead of indexing past DanJiaS.
    int last = DuIniInt(sName, kSection, ZtInfo.IniFile, kDefaultIndex);
    if (last < 0 || last >= kCount) last = kDefaultIndex;
    DanJiaS[last].DanJiaRBtn->setChecked(true);
    // the prices load once the dialog is on screen; until then it takes no input
    fLoading = true;
    // The window is disabled and the timer fires on the next pass of the event loop, so the dialog
    // is painted with its loading panel before the queries block. The timer is bound to this
    // object, so it does not fire after the dialog is gone.
    setEnabled(false);
    pnlLoading->show();
    QTimer::singleShot(1, this, [this] { LoadPrices(); });
}

void TFrmCanKaoDanJia::FormClose()
{
    fLoading = false;   // a load still pending has nothing to fill
    TFrmBase::FormClose();
}

void TFrmCanKaoDanJia::LoadPrices()
{
    // False when the dialog closed before the timer fired, so the queries are not run for a window
    // that is no longer shown.
    if (!fLoading) return;
    bool ok = false;
    // ok becomes true only when FetchPrices returns true inside SafeCall. Any failure leaves it
    // false, and the dialog then closes instead of showing empty prices.
    SafeCall(kErrCanKao, [&] { ok = FetchPrices(); });
    fLoading = false;
    pnlLoading->hide();
    setEnabled(true);
    if (!ok) Close();
}

bool TFrmCanKaoDanJia::FetchPrices()
{
    // Both lookups are sent in one call, and data[i] answers sqls[i]. The partner query is added
    // only when a partner name was given.
    QStringList sqls{QStringLiteral("select id, jj, sj, dw from spzl where spmc = ") + QuotedStr(Spzl.Spmc) +
                     QStringLiteral(" and xhgg = ") + QuotedStr(Spzl.Xhgg)};
    if (!Wldw.isEmpty()) sqls << QStringLiteral("select id from wldwzl where dwmc = ") + QuotedStr(Wldw);
    QStringList data;
    if (!Dm1->dmGetSj2(sqls, data, kQxWuXu)) return false;

    TClientDataSet cds;
    if (!OneRow(cds, data.value(0))) {
        TiShiKuang(QStringLiteral("商品资料中不存在该商品！"));
        return false;
    }
    const QString spid = cds.FieldByName(QStringLiteral("id")).AsString();
    // The unit shown in the product line is replaced by the product table's unit, and the line is
    // redrawn.
    Spzl.Dw = cds.FieldByName(QStringLiteral("dw")).AsString();
    ShowSangPin();
    DanJiaS[0].DanJiaEdt->setText(Price(cds.FieldByName(QStringLiteral("jj")).AsFixed()));
    DanJiaS[1].DanJiaEdt->setText(Price(cds.FieldByName(QStringLiteral("sj")).AsFixed()));

    QString wldwid;
    if (Wldw.isEmpty()) {
        EdtDanWei->setText(Wldw + QStringLiteral("(无)"));
    } else if (OneRow(cds, data.value(1))) {
        wldwid = cds.FieldByName(QStringLiteral("id")).AsString();
    } else {
        TiShiKuang(QStringLiteral("往来单位资料中不存该单位名称！"));
        EdtDanWei->setText(Wldw + QStringLiteral("(不存在)"));
    }
    // Without a partner id the partner price entries 4 and 5 are set to "无" directly, and their
    // queries are not sent.
    if (wldwid.isEmpty()) {
        DanJiaS[4].DanJiaEdt->setText(kWu);
        DanJiaS[5].DanJiaEdt->setText(kWu);
    }

    // last purchase and selling price: overall, then with the partner
    const auto last = [&](int djlx, const QString& partner) -> QString {
        QString sql = QStringLiteral("select dj from spcrkjl where spid = ") + QuotedStr(spid) +
                      QStringLiteral(" and djlx = ") + QString::number(djlx);
        if (!partner.isEmpty()) sql += QStringLiteral(" and wldwid = ") + QuotedStr(partner);
        return sql + QStringLiteral(" order by ywrq desc rows 1 to 1");
    };
    // The order fixes the entries: overall purchase to 2, overall sale to 3, and with a partner,
    // partner purchase to 4 and partner sale to 5. The "rows 1 to 1" clause on descending business
    // date keeps only the newest record.
    sqls = QStringList{last(kDjlxCaiGouRuKu, QString()), last(kDjlxXiaoSou, QString())};
    if (!wldwid.isEmpty()) sqls << last(kDjlxCaiGouRuKu, wldwid) << last(kDjlxXiaoSou, wldwid);
    if (!Dm1->dmGetSj2(sqls, data, kQxWuXu)) return false;
    for (int i = 0; i < sqls.size(); ++i)
        DanJiaS[2 + i].DanJiaEdt->setText(OneRow(cds, data.value(i)) ? Price(cds.FieldByName(QStringLiteral("dj")).AsFixed())
                                                                     : kWu);
    return true;
}

void TFrmCanKaoDanJia::btnOkClick()
{
    int index = CheckedIndex();
    if (index < 0) index = kDefaultIndex;
    // Unparsable text, such as "无" or an empty edit, gives no value and leaves the dialog open.
    const std::optional<TFixed> price = TFixed::Parse(DanJiaText(index));
    if (!price) {   // "无", or nothing loaded
        TiShiKuang(QStringLiteral("所选择的单价无效！"));
        return;
    }
    SelDanJia = *price;
    // The chosen index is stored only on a successful pick, so the next showing preselects it.
    XieIniInt(sName, kSection, index, ZtInfo.IniFile);
    HadSelect = true;
    SetModalResult(QDialog::Accepted);
}

void TFrmCanKaoDanJia::btnCancelClick()
{
    // Close without accepting. The opener sees HadSelect false and leaves the cell unchanged.
    HadSelect = false;
    Close();
}
