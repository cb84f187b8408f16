#include "app/ZangTaoXinXi.h"

#include "core/Dialogs.h"
#include "core/Helpers.h"
#include "core/SafeCall.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
constexpr qint64 kErrZtxx = 202612121805;
// lengths of ztlb.ztm, ztlb.ztdir and ztlb.bz in main.mdb
constexpr int kZtmLength = 100;
constexpr int kZtdirLength = 100;
constexpr int kBzLength = 255;
}

TFrmZangTaoXinXi::TFrmZangTaoXinXi(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmZangTaoXinXi"));
    setWindowTitle(QStringLiteral("账套信息"));
    SetSizeable(false);
    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("账套信息"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; padding: 8px;"));
    root->addWidget(title);
    auto* form = new QFormLayout();
    Edtztm = new QLineEdit(this);
    Edtztm->setObjectName(QStringLiteral("Edtztm"));
    EdtZtwjj = new QLineEdit(this);
    EdtZtwjj->setObjectName(QStringLiteral("EdtZtwjj"));
    EdtBeiZu = new QLineEdit(this);
    EdtBeiZu->setObjectName(QStringLiteral("EdtBeiZu"));
    Edtztm->setMaxLength(kZtmLength);
    EdtZtwjj->setMaxLength(kZtdirLength);
    EdtBeiZu->setMaxLength(kBzLength);
    form->addRow(QStringLiteral("账套名"), Edtztm);
    form->addRow(QStringLiteral("账套文件夹名"), EdtZtwjj);
    auto* note = new QLabel(QStringLiteral("文件夹名只能为数字和字组组合！"), this);
    note->setStyleSheet(QStringLiteral("color: gray;"));
    form->addRow(QString(), note);
    form->addRow(QStringLiteral("账套备注"), EdtBeiZu);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    root->addLayout(buttons);
    resize(360, 200);
    connect(btn1, &QPushButton::clicked, this, [this] { SafeCall(kErrZtxx, [this] { btn1Click(); }); });
    connect(btn2, &QPushButton::clicked, this, [this] { Close(); });
}

void TFrmZangTaoXinXi::btn1Click()
{
    QuKongGeQuanBu(this);
    if (Edtztm->text().isEmpty()) {
        TiShiKuang(QStringLiteral("账套名不能为空！"));
        return;
    }
    if (EdtZtwjj->text().isEmpty()) {
        TiShiKuang(QStringLiteral("账套文件夹不能为空！"));
        return;
    }
    EdtZtwjj->setText(EdtZtwjj->text().toLower());
    static const QRegularExpression allowed(QStringLiteral("^[a-z0-9]+$"));
    if (!allowed.match(EdtZtwjj->text()).hasMatch()) {
        TiShiKuang(QStringLiteral("账套文件夹只能使用a-z字母加0-9数字组成，大小写不限！"));
        return;
    }
    HadSave = true;
    SetModalResult(1);
}
