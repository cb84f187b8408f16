/*
 * Runs two settings dialogs. TFrmXiTonSeZhi edits the company's contact data and the decimal
 * places of quantity, unit price and amount: FormShow copies the global XtszInfo into the widgets
 * each time the window shows, and BaoCun replaces the single row of table xtsz through
 * Dm1->dmExcSql, copying the widget values back into XtszInfo only after the database accepted
 * them. TFrmPuTonSeZhi works the same way for the lookup hint, negative stock and barcode options,
 * but stores them in the account set's ini file, section "sys". After a successful save each
 * dialog closes itself; the cancel button closes it without touching XtszInfo.
 */
#include "admin/XiTonSeZhi.h"

#include "core/AppInfo.h"
#include "core/CommandIds.h"
#include "core/CommandList.h"
#include "core/Dialogs.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/QuanXian.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "data/SuJuMuKuai.h"
#include "ui/UiHelpers.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The error numbers handed to OnClick with each dialog's save handler, one per dialog.
constexpr qint64 kErrXiTon = ErrNo::kSettingsSystem;
constexpr qint64 kErrPuTon = ErrNo::kSettingsCommon;

// Creates a line edit named `name` whose input is capped at maxLength characters, e.g. 6 for the
// postal code field.
QLineEdit* Edit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

// A later setValue clamps a stored value into [min, max], so a stored decimal count of 5 would
// show as 4 in a 0 to 4 box.
QSpinBox* Spin(QWidget* parent, const char* name, int min, int max)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    return s;
}

// A page `title` of `tabs` with one check box and a note under it.
QCheckBox* CheckPage(QTabWidget* tabs, const QString& title, const char* name, const QString& text, const QString& note)
{
    auto* page = new QWidget(tabs);
    auto* lay = new QVBoxLayout(page);
    auto* box = new QCheckBox(text, page);
    box->setObjectName(QLatin1String(name));
    auto* label = new QLabel(note, page);
    label->setWordWrap(true);
    lay->addWidget(box);
    lay->addWidget(label);
    lay->addStretch(1);
    tabs->addTab(page, title);
    return box;
}

// "保存" and "取消" at the bottom right of `root`.
void SaveCancel(QWidget* w, QVBoxLayout* root, QPushButton*& save, QPushButton*& cancel)
{
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    // The created buttons come back through the reference parameters, so callers pass their member
    // fields and connect them afterwards.
    save = AddButton(w, buttons, "btnBaoCun", QStringLiteral("保存"));
    cancel = AddButton(w, buttons, "btnQuXiao", QStringLiteral("取消"));
    root->addLayout(buttons);
}

} // namespace

TFrmXiTonSeZhi::TFrmXiTonSeZhi(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmXiTonSeZhi"));
    setWindowTitle(QStringLiteral("系统设置"));
    SetSizeable(false);
    auto* root = new QVBoxLayout(this);
    root->addWidget(TitleLabel(this, QStringLiteral("    系统设置")));
    pgc1 = new QTabWidget(this);
    pgc1->setObjectName(QStringLiteral("pgc1"));
    root->addWidget(pgc1, 1);

    auto* user = new QWidget(pgc1);
    auto* userLay = new QVBoxLayout(user);
    auto* grp = new QGroupBox(QStringLiteral("使用单位信息"), user);
    auto* g = new QGridLayout(grp);
    // These length limits cap what the user can type; nothing longer can reach the insert in
    // BaoCun.
    EdtGonSiMin = Edit(grp, "EdtGonSiMin", 50);
    EdtLianXiRen = Edit(grp, "EdtLianXiRen", 10);
    EdtGonSiDiZhi = Edit(grp, "EdtGonSiDiZhi", 60);
    EdtYouBian = Edit(grp, "EdtYouBian", 6);
    EdtDianHua = Edit(grp, "EdtDianHua", 30);
    EdtCuanZen = Edit(grp, "EdtCuanZen", 20);
    EdtYouJian = Edit(grp, "EdtYouJian", 30);
    EdtWangZan = Edit(grp, "EdtWangZan", 50);
    // Each call fills one grid row with two label and edit pairs, in columns 0 to 3.
    const auto row = [&](int r, const QString& a, QLineEdit* ea, const QString& b, QLineEdit* eb) {
        g->addWidget(new QLabel(a, grp), r, 0);
        g->addWidget(ea, r, 1);
        g->addWidget(new QLabel(b, grp), r, 2);
        g->addWidget(eb, r, 3);
    };
    row(0, QStringLiteral("公司名称"), EdtGonSiMin, QStringLiteral("联系人"), EdtLianXiRen);
    row(1, QStringLiteral("联系地址"), EdtGonSiDiZhi, QStringLiteral("邮编"), EdtYouBian);
    row(2, QStringLiteral("联系电话"), EdtDianHua, QStringLiteral("传真"), EdtCuanZen);
    row(3, QStringLiteral("电子邮件"), EdtYouJian, QStringLiteral("公司网站"), EdtWangZan);
    // The wide fields on the left (name, address, phone, e-mail) get twice the extra width of the
    // right-hand ones.
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 1);
    userLay->addWidget(grp);
    userLay->addStretch(1);
    pgc1->addTab(user, QStringLiteral("用户信息设置"));

    auto* digits = new QWidget(pgc1);
    auto* digitsLay = new QVBoxLayout(digits);
    auto* form = new QFormLayout();
    // Each of the three decimal counts is limited to 0 to 4 places.
    SpnSuLiang = Spin(digits, "SpnSuLiang", 0, 4);
    SpnSuLiang->setMaximumWidth(80);
    SpnDanJia = Spin(digits, "SpnDanJia", 0, 4);
    SpnDanJia->setMaximumWidth(80);
    SpnJinE = Spin(digits, "SpnJinE", 0, 4);
    SpnJinE->setMaximumWidth(80);
    form->addRow(QStringLiteral("数量小数位"), SpnSuLiang);
    form->addRow(QStringLiteral("单价小数位"), SpnDanJia);
    form->addRow(QStringLiteral("金额小数位"), SpnJinE);
    digitsLay->addLayout(form);
    // The red note warns that changing the decimal places once vouchers exist changes the
    // precision of those existing vouchers.
    auto* note = new QLabel(QStringLiteral("建议只在账套初建时修改小数位数, 如在账套内已有单据记录\r\n的情况下修改小数位数, "
                                           "将会影响已存在单据的计算精度."),
                            digits);
    note->setStyleSheet(QStringLiteral("color: #a00000;"));
    digitsLay->addWidget(note);
    digitsLay->addStretch(1);
    pgc1->addTab(digits, QStringLiteral("数字精度设置"));

    SaveCancel(this, root, btnBaoCun, btnQuXiao);
    // Saving runs through OnClick with this dialog's error number; cancel only closes, so XtszInfo
    // keeps its old values.
    OnClick(btnBaoCun, this, &TFrmXiTonSeZhi::BaoCun, kErrXiTon);
    connect(btnQuXiao, &QPushButton::clicked, this, [this] { Close(); });
    setMinimumSize(600, 300);
}

// The widgets are reloaded from XtszInfo on every show, so edits abandoned with cancel do not
// reappear the next time.
void TFrmXiTonSeZhi::FormShow()
{
    TFrmBase::FormShow();
    EdtGonSiMin->setText(XtszInfo.GonSiMin);
    EdtLianXiRen->setText(XtszInfo.LianXiRen);
    EdtGonSiDiZhi->setText(XtszInfo.GonSiDiZhi);
    EdtYouBian->setText(XtszInfo.YouBian);
    EdtDianHua->setText(XtszInfo.DianHua);
    EdtCuanZen->setText(XtszInfo.CuanZen);
    EdtYouJian->setText(XtszInfo.YouJian);
    EdtWangZan->setText(XtszInfo.WangZan);
    SpnSuLiang->setValue(XtszInfo.SuLiangXiaoSu);
    SpnDanJia->setValue(XtszInfo.DanJiaXiaoSu);
    SpnJinE->setValue(XtszInfo.JinEXiaoSu);
    // Each show starts on the first tab, the company data.
    pgc1->setCurrentIndex(0);
}

void TFrmXiTonSeZhi::BaoCun()
{
    QuKongGeQuanBu(this);
    const auto q = [](QLineEdit* e) { return QuotedStr(e->text()); };
    // The table is emptied and refilled with exactly one row, and both statements go to dmExcSql
    // together. The values follow the column list, so unit price comes first, then quantity, then
    // amount, which is not the order of the boxes on the page.
    const QStringList sqls{
        QStringLiteral("delete from xtsz"),
        QStringLiteral("insert into xtsz(djxsw, slxsw, jexsw, gsm, gsdz, lxr, dh, cz, yb, wz, yj) values (") +
            QStringList{QString::number(SpnDanJia->value()), QString::number(SpnSuLiang->value()),
                        QString::number(SpnJinE->value()), q(EdtGonSiMin), q(EdtGonSiDiZhi), q(EdtLianXiRen),
                        q(EdtDianHua), q(EdtCuanZen), q(EdtYouBian), q(EdtWangZan), q(EdtYouJian)}
                .join(u',') +
            u')'};
    // The command carries kCmdXtszSaved and this window's handle along with the statements.
    TCommandInfo cmd;
    cmd.MessageID = kCmdXtszSaved;
    cmd.CtrlFormHandle = Handle();
    QString message;
    const TExcResult saved =
        Dm1->dmExcSql(sqls, QVariant(QStringList{QStringLiteral("select * from xtsz")}), message, cmd, kQxXiTonSeZhi);
    // On failure neither XtszInfo nor the window changes, so the user can correct the input and
    // save again.
    if (!saved) {
        TiShiKuang(QStringLiteral("系统设置保存失败!") + message);
        return;
    }
    // XtszInfo is updated only after the database write succeeded, so it keeps matching the stored
    // row.
    XtszInfo.DanJiaXiaoSu = SpnDanJia->value();
    XtszInfo.SuLiangXiaoSu = SpnSuLiang->value();
    XtszInfo.JinEXiaoSu = SpnJinE->value();
    XtszInfo.GonSiMin = EdtGonSiMin->text();
    XtszInfo.GonSiDiZhi = EdtGonSiDiZhi->text();
    XtszInfo.LianXiRen = EdtLianXiRen->text();
    XtszInfo.DianHua = EdtDianHua->text();
    XtszInfo.CuanZen = EdtCuanZen->text();
    XtszInfo.YouBian = EdtYouBian->text();
    XtszInfo.WangZan = EdtWangZan->text();
    XtszInfo.YouJian = EdtYouJian->text();
    TiShiKuang(QStringLiteral("系统设置保存成功！"));
    Close();
}

// Three tabs: real-time hints with their row count, negative stock, and barcode counting.
TFrmPuTonSeZhi::TFrmPuTonSeZhi(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmPuTonSeZhi"));
    setWindowTitle(QStringLiteral("杂项设置"));
    SetSizeable(false);
    auto* root = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pgc1"));
    auto* page = new QWidget(tabs);
    auto* lay = new QVBoxLayout(page);
    ChkShiShiTiShi = new QCheckBox(QStringLiteral("启用实时提示"), page);
    ChkShiShiTiShi->setObjectName(QStringLiteral("ChkShiShiTiShi"));
    // The number of hint rows is limited to 1 to 100.
    SpnHangSu = Spin(page, "SpnHangSu", 1, 100);
    auto* rows = new QHBoxLayout();
    rows->addWidget(new QLabel(QStringLiteral("实时提示时显示的行数"), page));
    rows->addWidget(SpnHangSu);
    rows->addStretch(1);
    lay->addWidget(ChkShiShiTiShi);
    lay->addLayout(rows);
    lay->addStretch(1);
    tabs->addTab(page, QStringLiteral("实时提示"));
    ChkFuKuCun = CheckPage(tabs, QStringLiteral("库存"), "ChkFuKuCun", QStringLiteral("允许负库存"),
                           QStringLiteral("不勾选时，审核后会使商品库存小于0的单据将被拒绝审核。"));
    ChkSaoMaLeiJia = CheckPage(tabs, QStringLiteral("条码"), "ChkSaoMaLeiJia", QStringLiteral("扫码时同一商品数量累加"),
                               QStringLiteral("不勾选时，每扫一次条码都新增一行。"));
    root->addWidget(tabs, 1);
    SaveCancel(this, root, btnBaoCun, btnQuXiao);
    // The row count can be edited only while hints are enabled. toggled fires only on a change,
    // which is why FormShow also sets the enabled state itself.
    connect(ChkShiShiTiShi, &QCheckBox::toggled, SpnHangSu, &QSpinBox::setEnabled);
    OnClick(btnBaoCun, this, &TFrmPuTonSeZhi::BaoCun, kErrPuTon);
    connect(btnQuXiao, &QPushButton::clicked, this, [this] { Close(); });
    setMinimumSize(340, 200);
}

void TFrmPuTonSeZhi::FormShow()
{
    TFrmBase::FormShow();
    ChkShiShiTiShi->setChecked(XtszInfo.QiYonShiShiTiShi);
    SpnHangSu->setValue(XtszInfo.ShiShiTiShiHs);
    // setChecked with an unchanged value emits no toggled signal, so the spin box's state is set
    // here explicitly.
    SpnHangSu->setEnabled(ChkShiShiTiShi->isChecked());
    ChkFuKuCun->setChecked(XtszInfo.YunXuFuKuCun);
    ChkSaoMaLeiJia->setChecked(XtszInfo.SaoMaLeiJia);
}

void TFrmPuTonSeZhi::BaoCun()
{
    const QString sys = QStringLiteral("sys");
    // The || chain stops at the first failed write. Keys written before it stay in the ini file,
    // while XtszInfo is left as it was and the dialog stays open.
    if (!XieIniBool(QStringLiteral("QiYonShiShiTiShi"), sys, ChkShiShiTiShi->isChecked(), ZtInfo.IniFile) ||
        !XieIniInt(QStringLiteral("ShiShiTiShiHangSu"), sys, SpnHangSu->value(), ZtInfo.IniFile) ||
        !XieIniBool(QStringLiteral("YunXuFuKuCun"), sys, ChkFuKuCun->isChecked(), ZtInfo.IniFile) ||
        !XieIniBool(QStringLiteral("SaoMaLeiJia"), sys, ChkSaoMaLeiJia->isChecked(), ZtInfo.IniFile)) {
        TiShiKuang(QStringLiteral("杂项设置保存失败！"));
        return;
    }
    // The in-memory settings follow the ini file only after all four writes succeeded.
    XtszInfo.QiYonShiShiTiShi = ChkShiShiTiShi->isChecked();
    XtszInfo.ShiShiTiShiHs = SpnHangSu->value();
    XtszInfo.YunXuFuKuCun = ChkFuKuCun->isChecked();
    XtszInfo.SaoMaLeiJia = ChkSaoMaLeiJia->isChecked();
    Close();
}
