/*
 * Specialises the print window for one voucher kind given by TDanJuKind. The kind names the
 * column-set procedures and the caption, and says whether lines and the minimum-rows box exist.
 * SetDanJu loads the main and lines datasets. buKonhang then fills a blank-rows dataset numbered
 * from just after the lines' count up to the spin box's minimum. The minimum is read from the
 * account's ini file before each show and written back on close. Both report functions read the
 * live datasets and spin box. The contact helpers build the partner query and copy its contact
 * values into empty voucher fields.
 */
#include "print/DanJuDaYinBase.h"

#include "core/AppInfo.h"
#include "core/IniFile.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/DanJuKind.h"
#include "report/DefaultColSets.h"
#include "report/MoRenMuBan.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QToolBar>

namespace {

constexpr int kMinNumDefault = 10;

// Voucher field and the partner record's field it falls back to.
const struct { const char* Voucher; const char* Partner; } kContact[] = {
    {"DFLXR", "lxr"}, {"DFDH", "lxdh"}, {"DFDZ", "lxdz"},
};

} // namespace

QString PartnerContactSql(const TDanJuKind& kind, const TCols_vo& zbzd, const QString& lsh)
{
    // Returns empty when the voucher has no WLDWID field or none of the three contact fields.
    if (zbzd.IndexOfDbZdm(QStringLiteral("WLDWID")) < 0) return {};
    bool any = false;
    for (const auto& c : kContact) any = any || zbzd.IndexOfDbZdm(QLatin1String(c.Voucher)) >= 0;
    if (!any) return {};
    // The subquery finds the partner id on the kind's main table by lsh.
    return QStringLiteral("select lxr, lxdh, lxdz from wldwzl where id = (select wldwid from ") +
           QString::fromLatin1(kind.ZStName) + QStringLiteral(" where lsh = ") + QuotedStr(lsh) + u')';
}

void FillPartnerContact(TClientDataSet& zb, const QString& partnerPacket)
{
    // Only a main set with exactly one record and a non-empty partner packet is filled.
    if (partnerPacket.isEmpty() || zb.RecordCount() != 1) return;
    TClientDataSet partner;
    partner.SetXmlData(partnerPacket);
    if (partner.RecordCount() < 1) return;
    partner.First();
    zb.First();
    bool editing = false;
    for (const auto& c : kContact) {
        const TField f = zb.FindField(QLatin1String(c.Voucher));
        const TField from = partner.FindField(QLatin1String(c.Partner));
        // Skips a pair when either field is missing, the voucher already has a non-blank value, or
        // the partner's value is blank.
        if (!f.IsValid() || !from.IsValid() || !f.AsString().trimmed().isEmpty() || from.AsString().trimmed().isEmpty())
            continue;
        // There is one Edit before the first copy and one Post after all of them.
        if (!editing) zb.Edit();
        editing = true;
        f.SetAsString(from.AsString());
    }
    if (editing) zb.Post();
}

std::unique_ptr<TFrmDanJuDaYinBase> NewDanJuDaYin(const TDanJuKind& kind, QWidget* parent)
{
    return std::make_unique<TFrmDanJuDaYinBase>(kind, parent);
}

TFrmDanJuDaYinBase::TFrmDanJuDaYinBase(const TDanJuKind& kind, QWidget* parent)
    : TFrmDaYinBase(parent), Kind(kind)
{
    // The object name drops the first character of the kind's class name.
    setObjectName(QString::fromLatin1(kind.DaYinClass).mid(1));
    sName = objectName();
    // An empty ini path keeps the default minimum and writes nothing on close.
    fIniFile = ZtInfo.IniFile;
    setWindowTitle(QString::fromUtf16(kind.DaYinCaption));

    pnl3 = new QWidget(Tbtlb1);
    pnl3->setObjectName(QStringLiteral("pnl3"));
    auto* h = new QHBoxLayout(pnl3);
    h->setContentsMargins(6, 0, 6, 0);
    h->addWidget(new QLabel(QStringLiteral("最少条目数"), pnl3));
    SEdtedt1 = new QSpinBox(pnl3);
    SEdtedt1->setObjectName(QStringLiteral("SEdtedt1"));
    SEdtedt1->setRange(1, 50);
    SEdtedt1->setValue(kMinNumDefault);
    h->addWidget(SEdtedt1);
    fPnl3Action = Tbtlb1->addWidget(pnl3);
    // The action returned by addWidget is what hides the panel; MinNumShown reads it back.
    fPnl3Action->setVisible(kind.DaYinMinNum);
}

TFrmDanJuDaYinBase::~TFrmDanJuDaYinBase() = default;

bool TFrmDanJuDaYinBase::MinNumShown() const
{
    return fPnl3Action->isVisible();
}

void TFrmDanJuDaYinBase::FuChuZhi()
{
    HasConBiao = Kind.HasLines();
    ZbzdSetPro = ColSetProcedure(QString::fromLatin1(Kind.ZbzdSet));
    // kinds without lines name their main set for both
    CbzdSetPro = ColSetProcedure(QString::fromLatin1(HasConBiao ? Kind.CbzdSet : Kind.ZbzdSet));
    // Each column set is filled only when its procedure was found.
    if (ZbzdSetPro) ZbzdSetPro(Zbzd);
    if (HasConBiao && CbzdSetPro) CbzdSetPro(Cbzd);
}

void TFrmDanJuDaYinBase::FrxAddFunction()
{
    // Only kinds with lines get the two functions.
    if (!HasConBiao) return;
    Functions().Register({QStringLiteral("f细项记录数"), QStringLiteral("function f细项记录数(): Integer;"),
                          QStringLiteral("当前单据明细记录数"), kReportFunctionCategory,
                          [this](const QVector<TReportValue>&) {
                              // Reads the lines dataset at call time, giving 0 when it is absent.
                              const TReportDataSet* cb = Data().Find(kDsConBiao);
                              return TReportValue::FromInt(cb ? cb->RowCount() : 0);
                          }});
    Functions().Register({QStringLiteral("f最少打印行"), QStringLiteral("function f最少打印行(): Integer;"),
                          QStringLiteral("欲打印最少行数(不足则用空行补上)"), kReportFunctionCategory,
                          [this](const QVector<TReportValue>&) { return TReportValue::FromInt(SEdtedt1->value()); }});
}

void TFrmDanJuDaYinBase::SetDanJu(const QString& zb, const QString& cb)
{
    // Creation runs first so Zbzd and Cbzd are filled before their aliases are taken.
    ChuShiZhi();
    TReportDataSet& zhu = Data().Add(kDsZhuBiao);
    zhu.LoadXml(zb);
    zhu.AddAliases(ColsAliases(Zbzd));
    if (HasConBiao) {
        TReportDataSet& cong = Data().Add(kDsConBiao);
        cong.LoadXml(cb);
        cong.AddAliases(ColsAliases(Cbzd));
    }
    buKonhang();
}

bool TFrmDanJuDaYinBase::buKonhang()
{
    if (!HasConBiao) return true;
    TReportDataSet& kong = Data().Add(kDsKongHang);
    kong.SetFields({QStringLiteral("xh")});
    kong.SetAlias(QStringLiteral("xh"), QStringLiteral("序号"));
    const TReportDataSet* cb = Data().Find(kDsConBiao);
    const int n = cb ? cb->RowCount() : 0;
    // With 3 lines and a minimum of 10, rows 4 to 10 are appended; with as many lines as the
    // minimum or more, none are.
    for (int xh = n + 1; xh <= SEdtedt1->value(); ++xh) kong.AppendRow({TReportValue::FromInt(xh)});
    return true;
}

QString TFrmDanJuDaYinBase::MinNumKey() const
{
    return MuBanLeiXin + MuBanMin + QStringLiteral("MinNum");
}

void TFrmDanJuDaYinBase::DuMinNum()
{
    SEdtedt1->setValue(fIniFile.isEmpty() ? kMinNumDefault : DuIniInt(MinNumKey(), sName, fIniFile, kMinNumDefault));
}

// Direct printing reads the saved minimum and rebuilds the blank rows before Prepare.
bool TFrmDanJuDaYinBase::SetZhi()
{
    DuMinNum();
    buKonhang();
    return true;
}

void TFrmDanJuDaYinBase::FormShow()
{
    DuMinNum();
    buKonhang();
    // Kinds without lines drop the lines dataset before the base show prepares the report.
    if (!HasConBiao) Data().Remove(kDsConBiao);
    TFrmDaYinBase::FormShow();
}

void TFrmDanJuDaYinBase::FormClose()
{
    TFrmDaYinBase::FormClose();
    // Saves the spin box value under the same key and section DuMinNum reads.
    if (!fIniFile.isEmpty()) XieIniInt(MinNumKey(), sName, SEdtedt1->value(), fIniFile);
}

void TFrmDanJuDaYinBase::btn1Click()
{
    // The blank rows are rebuilt so a changed minimum shows in the redisplay.
    buKonhang();
    TFrmDaYinBase::btn1Click();
}
