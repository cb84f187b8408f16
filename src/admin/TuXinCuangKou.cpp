#include "admin/TuXinCuangKou.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/SafeCall.h"
#include "ui/FormRegistry.h"
#include "ui/MainHost.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {
const char16_t* kPages[6][2] = {
    {u"tsXiTonWeiHu", u"系统维护"},   {u"tsGouXiaoGuanLi", u"购销管理"}, {u"tsQianLiuGuanLi", u"钱流管理"},
    {u"tsCangKuGuanLi", u"仓库管理"}, {u"tsZiLiaoGuanLi", u"资料管理"},   {u"tsDuiZangTonJi", u"对账统计"},
};
const QString kPanelActive = QStringLiteral("background: rgb(255,255,128);");
const QString kPanelIdle = QStringLiteral("background: rgb(228,228,228);");
constexpr qint64 kErrTuXin = 202612131012;

// The voucher buttons of the page "购销管理": caption, name, right, settings section, window class.
struct TDanJuButton {
    const char16_t* Caption;
    const char* Name;
    int QuanXian;
    const char* SName;
    const char* FormClass;
};
const TDanJuButton kGouXiaoButtons[] = {
    {u"新增销售出库单", "btn12", 16, "XsdXxSname", "TFrmXiaoSouDanXinXi"},
    {u"新增销售退货单", "btn23", 22, "XsThdXxSname", "TFrmXiaoSouTuiHuoDanXinXi"},
    {u"新增采购入库单", "btn20", 34, "CgdXxSname", "TFrmCaiGouRuKuDanXinXi"},
    {u"新增采购退货单", "btn29", 40, "CgThdXxSname", "TFrmCaiGouTuiHuoDanXinXi"},
};
} // namespace

TFrmTuXinCanDan::TFrmTuXinCanDan(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmTuXinCanDan"));
    setWindowTitle(QStringLiteral("图形菜单"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlTop"));
    header->setFixedHeight(91);
    header->setAutoFillBackground(true);
    header->setStyleSheet(QStringLiteral("#pnlTop { background: navy; }"));
    img1 = new QLabel(header);
    img1->setObjectName(QStringLiteral("img1"));
    img1->setGeometry(24, 6, 50, 50);
    img1->setScaledContents(true);
    lbl1 = new QLabel(kMainCaption, header);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 27px;"));
    lbl1->move(90, 14);
    lbl1->adjustSize();
    lbl5 = new QLabel(QStringLiteral("V") + kAppVersion, header);
    lbl5->setObjectName(QStringLiteral("lbl5"));
    lbl5->setStyleSheet(QStringLiteral("color: silver; font-weight: bold; font-size: 12px;"));
    lbl5->adjustSize();
    lbl5->move(lbl1->x() + lbl1->width(), 30);
    root->addWidget(header);

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("pnlLeft"));
    left->setFixedWidth(169);
    left->setStyleSheet(QStringLiteral("#pnlLeft { background: rgb(112,148,225); }"));
    const int tops[6] = {13, 56, 99, 142, 185, 229};
    for (int i = 0; i < 6; ++i) {
        pnlM[i] = new QLabel(QStringLiteral("◆ ") + QString::fromUtf16(kPages[i][1]), left);
        pnlM[i]->setObjectName(QStringLiteral("pnlM%1").arg(i));
        pnlM[i]->setGeometry(9, tops[i], 150, 36);
        pnlM[i]->setAlignment(Qt::AlignCenter);
        pnlM[i]->setStyleSheet(kPanelIdle + QStringLiteral("font-weight: bold; font-size: 19px;"));
        pnlM[i]->setCursor(Qt::PointingHandCursor);
        pnlM[i]->installEventFilter(this);
    }
    body->addWidget(left);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnlClient"));
    client->setStyleSheet(QStringLiteral("#pnlClient { background: rgb(199,213,255); }"));
    auto* clientLay = new QVBoxLayout(client);
    pgc1 = new QTabWidget(client);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    pgc1->setMinimumSize(458, 426);
    for (const auto& p : kPages) {
        auto* page = new QWidget(pgc1);
        page->setObjectName(QString::fromUtf16(p[0]));
        page->setStyleSheet(QStringLiteral("background: white;"));
        pgc1->addTab(page, QString::fromUtf16(p[1]));
        if (page->objectName() == QLatin1String("tsGouXiaoGuanLi")) AddVoucherButtons(page);
    }
    clientLay->addWidget(pgc1);
    body->addWidget(client, 1);
    root->addLayout(body, 1);

    connect(pgc1, &QTabWidget::currentChanged, this, &TFrmTuXinCanDan::MarkActivePanel);
    MarkActivePanel(0);
}

void TFrmTuXinCanDan::ChuShiZhi()
{
    sName = QStringLiteral("TxcdSname");
}

void TFrmTuXinCanDan::SetTitle(const QString& title)
{
    lbl1->setText(title);
    lbl1->adjustSize();
    lbl5->move(lbl1->x() + lbl1->width(), lbl5->y());
}

void TFrmTuXinCanDan::LoadLogo(const QString& fileName)
{
    QPixmap pic;
    if (pic.load(fileName)) img1->setPixmap(pic);
}

bool TFrmTuXinCanDan::FormCloseQuery()
{
    return MainHost() && MainHost()->IsClosing();
}

bool TFrmTuXinCanDan::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < 6; ++i)
            if (watched == pnlM[i]) pgc1->setCurrentIndex(i);
    return TFrmBase::eventFilter(watched, event);
}

void TFrmTuXinCanDan::MarkActivePanel(int index)
{
    for (int i = 0; i < 6; ++i)
        pnlM[i]->setStyleSheet((i == index ? kPanelActive : kPanelIdle) +
                               QStringLiteral("font-weight: bold; font-size: 19px;"));
}

void TFrmTuXinCanDan::AddVoucherButtons(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(16);
    int i = 0;
    for (const TDanJuButton& b : kGouXiaoButtons) {
        auto* btn = new QPushButton(QString::fromUtf16(b.Caption), page);
        btn->setObjectName(QString::fromLatin1(b.Name));
        btn->setMinimumSize(150, 80);
        btn->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 17px;"));
        btn->setEnabled(FormRegistry::HasForm(QString::fromLatin1(b.FormClass)));
        connect(btn, &QPushButton::clicked, this, [this, &b] {
            SafeCall(kErrTuXin, [&] {
                CreateDanJuXinXi(b.QuanXian, QString::fromLatin1(b.SName), false, QString::fromLatin1(b.FormClass));
            });
        });
        grid->addWidget(btn, i / 3, i % 3);
        ++i;
    }
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(3, 1);
}

QPushButton* TFrmTuXinCanDan::Button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

void TFrmTuXinCanDan::CreateDanJuXinXi(int quanXianHao, const QString& formSName, bool mustShowModal,
                                       const QString& formClass)
{
    if (!CurUser.GetQuanXian(quanXianHao)) {
        TiShiKuang(QStringLiteral("当前用户没有“") + QuanXianMin().value(quanXianHao) + QStringLiteral("”权限！"));
        return;
    }
    const bool modal = mustShowModal || DuIniBool(QStringLiteral("IsShowModal"), formSName, ZtInfo.IniFile, true);
    const QStringList args = FormRegistry::DanJuArgs(2, QString(), Handle());
    if (modal) {
        std::unique_ptr<TFrmBase> frm(FormRegistry::CreateForm(formClass, this, args));
        if (!frm) return;
        frm->fIsShowModal = true;
        frm->ChuShiZhi();
        frm->ShowModal(this);
        return;
    }
    if (!MainHost()) return;
    TFrmBase* frm = FormRegistry::CreateForm(formClass, MainHost()->HostWidget(), args);
    if (!frm) return;
    frm->fIsShowModal = false;
    frm->ChuShiZhi();
    frm->ShowAsMdiChild(MainHost()->MdiArea());
}
