/*
 * Builds the modal window that collects a new account set's name, folder and remark. When the
 * server box is ticked, it also takes the host, port, database, user and password of a shared
 * Firebird database. OK runs btn1Click, which tidies and checks the entries and only then sets
 * HadSave and the modal result. The caller reads the edits and Server() afterwards. Cancel closes
 * without setting HadSave.
 */
#include "app/ZangTaoXinXi.h"

#include "core/Dialogs.h"
#include "core/Helpers.h"
#include "core/SafeCall.h"
#include "data/ZangTaoLieBiao.h"
#include "ui/UiHelpers.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr qint64 kErrZtxx = ErrNo::kZtInfoWindow;
// lengths of ztlb.ztm, ztlb.ztdir and ztlb.bz in main.mdb
constexpr int kZtmLength = 100;
constexpr int kZtdirLength = 100;
constexpr int kBzLength = 255;
// lengths of ztlb.fwq, ztlb.sjk, ztlb.yhm and ztlb.yhmm
constexpr int kFwqLength = 100;
constexpr int kSjkLength = 255;
constexpr int kYhLength = 63;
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
    ChkFuWuQi = new QCheckBox(QStringLiteral("账套数据放在服务器上（多台电脑共用）"), this);
    ChkFuWuQi->setObjectName(QStringLiteral("ChkFuWuQi"));
    root->addWidget(ChkFuWuQi);
    GrpFuWuQi = new QGroupBox(QStringLiteral("服务器"), this);
    GrpFuWuQi->setObjectName(QStringLiteral("GrpFuWuQi"));
    auto* server = new QFormLayout(GrpFuWuQi);
    // Each server edit is a child of the group, so hiding the group hides all of them at once.
    const auto edit = [&](QLineEdit*& e, const char* name, const QString& caption, int length) {
        e = new QLineEdit(GrpFuWuQi);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        server->addRow(caption, e);
    };
    edit(EdtFwq, "EdtFwq", QStringLiteral("服务器地址"), kFwqLength);
    // Five characters hold any port up to 65535; larger five-digit numbers are refused in
    // btn1Click.
    edit(EdtDk, "EdtDk", QStringLiteral("端口"), 5);
    EdtDk->setPlaceholderText(QStringLiteral("3050"));
    edit(EdtSjk, "EdtSjk", QStringLiteral("数据库路径或别名"), kSjkLength);
    edit(EdtYhm, "EdtYhm", QStringLiteral("用户名"), kYhLength);
    edit(EdtMm, "EdtMm", QStringLiteral("密码"), kYhLength);
    EdtMm->setEchoMode(QLineEdit::Password);
    auto* hint = new QLabel(QStringLiteral("服务器上已有的账套数据库会直接加入；没有时按模板新建。"), GrpFuWuQi);
    hint->setStyleSheet(QStringLiteral("color: gray;"));
    server->addRow(QString(), hint);
    // The group stays hidden until the box is ticked. The toggle lambda then shows or hides it,
    // and adjustSize grows or shrinks the window to fit.
    GrpFuWuQi->setVisible(false);
    root->addWidget(GrpFuWuQi);
    connect(ChkFuWuQi, &QCheckBox::toggled, GrpFuWuQi, [this](bool on) {
        GrpFuWuQi->setVisible(on);
        adjustSize();
    });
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
    // The check runs under SafeCall, so an exception thrown from it is reported with kErrZtxx.
    connect(btn1, &QPushButton::clicked, this, [this] { SafeCall(kErrZtxx, [this] { btn1Click(); }); });
    connect(btn2, &QPushButton::clicked, this, [this] { Close(); });
}

void TFrmZangTaoXinXi::btn1Click()
{
    // Blanks are stripped from all edits and the folder name is lower-cased first, so the checks
    // and the saved row both see the tidied text.
    QuKongGeQuanBu(this);
    EdtZtwjj->setText(EdtZtwjj->text().toLower());
    QString error;
    if (!ZangTaoLieBiao::YanZhengXinZangTao(Edtztm->text(), EdtZtwjj->text(), error)) {
        TiShiKuang(error);
        return;
    }
    // Server fields are checked only when the box is ticked. Otherwise they are ignored, and
    // Server() returns an empty site.
    if (ChkFuWuQi->isChecked()) {
        if (EdtFwq->text().isEmpty()) {
            TiShiKuang(QStringLiteral("服务器地址不能为空！"));
            return;
        }
        bool numeric = true;
        // An empty port becomes 0, which stands for the server's default. "" is accepted as 0 and
        // "3050" gives 3050. "0" is refused because it is a non-empty zero, "abc" fails toInt and
        // is refused, and "70000" is refused as over 65535.
        const int port = EdtDk->text().isEmpty() ? 0 : EdtDk->text().toInt(&numeric);
        if (!numeric || port < 0 || port > 65535 || (!EdtDk->text().isEmpty() && port == 0)) {
            TiShiKuang(QStringLiteral("端口只能是1到65535之间的数字，不填则用服务器的默认端口！"));
            return;
        }
        if (EdtSjk->text().isEmpty()) {
            TiShiKuang(QStringLiteral("数据库路径或别名不能为空！"));
            return;
        }
    }
    // Only a fully checked form reaches here. dmXinJianZangTao goes on only when HadSave is true.
    HadSave = true;
    SetModalResult(1);
}

TFbSite TFrmZangTaoXinXi::Server() const
{
    TFbSite site;
    // A default TFbSite with no host stands for a set on this computer.
    if (!ChkFuWuQi->isChecked()) return site;
    site.Host = EdtFwq->text();
    // toInt of an empty port gives 0, the server's default, which btn1Click allowed.
    site.Port = EdtDk->text().toInt();
    site.Path = EdtSjk->text();
    site.User = EdtYhm->text();
    site.Password = EdtMm->text();
    return site;
}
