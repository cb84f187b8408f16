/*
 * Builds the split/assembly voucher on the warehouse voucher base: a vertical splitter in pnl3
 * holds the outgoing-products group above the incoming-products group. Each group has a grid with
 * its own -, + and > buttons and its own TSangPinGrid helper. The lower grid takes its columns
 * from Cbzd2 and a file of its own. ChuShiUi sizes the splitter from the height that FormClose
 * stored, and BeforeSaveCheck keeps the product ids of both line sets once the base check passes.
 */
#include "vouchers/SangPinCaiZhuangDanXinXi.h"

#include "core/IniFile.h"
#include "data/DanJuKind.h"
#include "report/DefaultColSets.h"
#include "grid/MyStringGrid2.h"
#include "vouchers/SangPinGrid.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const TCangKuKind kCaiZhuang{TDanJu::SangPinCaiZhuangDan, u"商品拆装单据信息",
                             u"本单审核后，出库商品库存减少，入库商品库存增加。", u"", "", false, true};
const QString kGrp2Height = QStringLiteral("Grp2Height");
// Column file of the lower grid under fConfigPath, read in ChuShiUi and written in FormClose.
const QString kColFile = QStringLiteral("strgrd2zd.db");

} // namespace

TFrmSangPinCaiZhuangDanXinXi::TFrmSangPinCaiZhuangDanXinXi(QWidget* parent) : TFrmCangKuDanJuXinXiBase(kCaiZhuang, parent)
{
    fPnl5 = new QWidget(pnl3);
    fPnl5->setObjectName(QStringLiteral("pnl5"));
    auto* lay = new QVBoxLayout(fPnl5);
    lay->setContentsMargins(0, 0, 0, 0);
    spl1 = new QSplitter(Qt::Vertical, fPnl5);
    spl1->setObjectName(QStringLiteral("spl1"));
    spl1->setChildrenCollapsible(false);
    lay->addWidget(spl1);
    grp2 = new QGroupBox(QStringLiteral("出库商品"), spl1);
    grp2->setObjectName(QStringLiteral("grp2"));
    grp3 = new QGroupBox(QStringLiteral("入库商品"), spl1);
    grp3->setObjectName(QStringLiteral("grp3"));
    static const char* const upper[3] = {"btn8", "btn9", "btn10"};
    static const char* const lower[3] = {"btn6", "btn7", "btn11"};
    NewGridWithButtons(grp2, "StrGrd1", upper, StrGrd1, btn8, btn9, btn10);
    NewGridWithButtons(grp3, "StrGrd2", lower, StrGrd2, btn6, btn7, btn11);
    // each grid shows its captions and at least six rows (a horizontal scroll bar included)
    for (TMyStringGrid2* g : {StrGrd1, StrGrd2})
        g->setMinimumHeight(g->horizontalHeader()->height() + 6 * g->verticalHeader()->defaultSectionSize() +
                            g->horizontalScrollBar()->sizeHint().height() + 2 * g->frameWidth());
    spl1->addWidget(grp2);
    spl1->addWidget(grp3);
    // When the splitter grows, only the lower group takes the extra height.
    spl1->setStretchFactor(1, 1);
    static_cast<QVBoxLayout*>(pnl3->layout())->addWidget(fPnl5, 1);

    // The upper grid uses the product grid's default row-count key; the lower one stores its row
    // count under a key of its own.
    SpGrid = AddLines(StrGrd1, &Cbzd, TSangPinGrid::kRowCountKey, 2, btn8, btn9, btn10);
    SpGrid2 = AddLines(StrGrd2, &Cbzd2, QStringLiteral("StrGrd2RowCount"), 1, btn6, btn7, btn11);
    SpGrid->setObjectName(QStringLiteral("SpGrid"));
    SpGrid2->setObjectName(QStringLiteral("SpGrid2"));
    resize(705 + 60, 520 + 120);
}

TFrmSangPinCaiZhuangDanXinXi::~TFrmSangPinCaiZhuangDanXinXi() = default;

int TFrmSangPinCaiZhuangDanXinXi::CurrentStrGrd() const
{
    // Adds one to the base's line index, so an index of 0 gives grid 1.
    return CurrentLines() + 1;
}

int TFrmSangPinCaiZhuangDanXinXi::Grp2Height(int stored, int paneHeight)
{
    // With a 400-high pane: a stored 0 or 30 gives 200, a stored 300 is kept, and a stored 360
    // (above 350) gives 200.
    if (stored < 50 || stored > paneHeight - 50) return paneHeight / 2;
    return stored;
}

void TFrmSangPinCaiZhuangDanXinXi::ChuShiUi()
{
    // The lower columns start from the default set, and the saved file then overrides them; both
    // happen before the base initialisation runs.
    ApplyColSet(QString::fromLatin1(Kind.CbzdSet), Cbzd2);
    Cbzd2.SetFromFile(fConfigPath + kColFile);
    TFrmCangKuDanJuXinXiBase::ChuShiUi();
    const int pane = spl1->height();
    const int upper = Grp2Height(DuIniInt(kGrp2Height, sName, fIniFile, 0), pane);
    // The lower group gets the rest of the pane, but never less than kMinGrpHeight.
    spl1->setSizes({upper, qMax(kMinGrpHeight, pane - upper)});
}

bool TFrmSangPinCaiZhuangDanXinXi::BeforeSaveCheck()
{
    if (!TFrmCangKuDanJuXinXiBase::BeforeSaveCheck()) return false;
    SpIds1 = Lines().at(0).Ids;
    SpIds2 = Lines().at(1).Ids;
    return true;
}

void TFrmSangPinCaiZhuangDanXinXi::FormClose()
{
    TFrmCangKuDanJuXinXiBase::FormClose();
    // An empty column set is not written, so the saved file stays as it was; the upper group's
    // height is kept for the next ChuShiUi.
    if (Cbzd2.ColCount() > 0) Cbzd2.SaveToFile(fConfigPath + kColFile);
    XieIniInt(kGrp2Height, sName, grp2->height(), fIniFile);
}
