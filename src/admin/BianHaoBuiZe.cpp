/*
 * Edits the numbering rule kept in table bhgz for the voucher kind named by RuleName. Load reads
 * the prefix qz and the four-digit string bhw into the edit and combo boxes. Every edit rebuilds
 * the sample number through ShiLi, and BaoCun packs the combos back into bhw and replaces the rule
 * row. The combos offer only digit counts that fit one character each, so what BaoCun writes
 * always parses back through JieXiBhw. RuleName must be set before the form is shown, since both
 * the read and the write build their where clause from it.
 */
#include "admin/BianHaoBuiZe.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/QuanXian.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "core/CommandList.h"
#include "data/BianHao.h"
#include "data/ClientDataSet.h"
#include "data/SuJuMuKuai.h"
#include "ui/UiHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Error number given to OnClick for BaoCun, so failures while saving are reported under this
// window's number.
constexpr qint64 kErrBianHao = ErrNo::kNumberingWindow;

QComboBox* DigitList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

// A count the list lacks falls back to the first entry: a stored day count of 1 shows as 0, a
// serial count of 7 as 1, and the next save writes that fallback.
void Select(QComboBox* c, int digits)
{
    const int i = c->findText(QString::number(digits));
    c->setCurrentIndex(i < 0 ? 0 : i);
}

// Every combo text is a digit, so this is the count itself.
int Digits(const QComboBox* c)
{
    return c->currentText().toInt();
}

} // namespace

TFrmBianHaoBuiZe::TFrmBianHaoBuiZe(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmBianHaoBuiZe"));
    setWindowTitle(QStringLiteral("编号规则设置"));
    SetSizeable(false);
    auto* root = new QVBoxLayout(this);
    lblTitle = TitleLabel(this, QStringLiteral("编号规则设置"));
    root->addWidget(lblTitle);
    auto* form = new QFormLayout();
    EdtQianZui = new QLineEdit(this);
    EdtQianZui->setObjectName(QStringLiteral("EdtQianZui"));
    EdtQianZui->setMaxLength(6);
    CbbNian = DigitList(this, "CbbNian", {QStringLiteral("2"), QStringLiteral("4")});
    CbbYue = DigitList(this, "CbbYue", {QStringLiteral("0"), QStringLiteral("2")});
    CbbRi = DigitList(this, "CbbRi", {QStringLiteral("0"), QStringLiteral("2")});
    CbbSunXu = DigitList(this, "CbbSunXu",
                         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                          QStringLiteral("5"), QStringLiteral("6")});
    EdtShiLi = new QLineEdit(this);
    EdtShiLi->setObjectName(QStringLiteral("EdtShiLi"));
    EdtShiLi->setReadOnly(true);
    form->addRow(QStringLiteral("编号前缀"), EdtQianZui);
    form->addRow(QStringLiteral("年位数"), CbbNian);
    form->addRow(QStringLiteral("月位数"), CbbYue);
    form->addRow(QStringLiteral("日位数"), CbbRi);
    form->addRow(QStringLiteral("顺序号位数"), CbbSunXu);
    form->addRow(QStringLiteral("示例"), EdtShiLi);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnBaoCun = AddButton(this, buttons, "btnBaoCun", QStringLiteral("保存"));
    btnQuXiao = AddButton(this, buttons, "btnQuXiao", QStringLiteral("取消"));
    root->addLayout(buttons);

    // Any change of prefix or digit count rebuilds the sample, so EdtShiLi follows the inputs as
    // they change.
    connect(EdtQianZui, &QLineEdit::textChanged, this, [this] { RenewSample(); });
    for (QComboBox* c : {CbbNian, CbbYue, CbbRi, CbbSunXu})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { RenewSample(); });
    OnClick(btnBaoCun, this, &TFrmBianHaoBuiZe::BaoCun, kErrBianHao);
    connect(btnQuXiao, &QPushButton::clicked, this, [this] { Close(); });
    setMinimumSize(320, 260);
}

void TFrmBianHaoBuiZe::JieXiBhw(const QString& stored, int& nian, int& yue, int& ri, int& sunXu)
{
    // Example: "4213" gives 4, 2, 1, 3; "42" has the wrong length and is replaced whole by "4203".
    const QString bhw = stored.size() == 4 ? stored : QStringLiteral("4203");
    const auto digit = [&](int i, int def) { return bhw.at(i).isDigit() ? bhw.at(i).digitValue() : def; };
    nian = digit(0, 4);
    yue = digit(1, 2);
    ri = digit(2, 0);
    sunXu = digit(3, 3);
}

QString TFrmBianHaoBuiZe::ShiLi(const QString& prefix, int nian, int yue, int ri, int sunXu, const QDate& today)
{
    // Example on 2012-04-28 with "No.", 4, 2, 0, 3: "No." + "2012" + "04" + "00" + "1" =
    // "No.201204001". Any year count other than 2 prints four digits, month and day print only for
    // a count of 2, and a serial count of 0 or 1 gives just "1".
    QString s = prefix + (nian == 2 ? today.toString(QStringLiteral("yy")) : today.toString(QStringLiteral("yyyy")));
    if (yue == 2) s += today.toString(QStringLiteral("MM"));
    if (ri == 2) s += today.toString(QStringLiteral("dd"));
    return s + QString(qMax(0, sunXu - 1), u'0') + u'1';
}

void TFrmBianHaoBuiZe::FormShow()
{
    TFrmBase::FormShow();
    if (!Title.isEmpty()) lblTitle->setText(Title);
    // A failed read closes the window on a later pass of the event loop, not from inside FormShow.
    if (!Load()) QTimer::singleShot(0, this, [this] { Close(); });
}

bool TFrmBianHaoBuiZe::Load()
{
    QStringList data;
    if (!Dm1 || !Dm1->dmGetSj2({QStringLiteral("select * from bhgz") + BhgzWhere(RuleName)}, data, kQxWuXu))
        return false;
    TClientDataSet cds;
    cds.SetXmlData(data.value(0));
    // With no rule row the form shows "No." and 4, 2, 0, 3, matching JieXiBhw's fallback "4203".
    QString prefix = QStringLiteral("No.");
    int nian = 4, yue = 2, ri = 0, sunXu = 3;
    if (!cds.IsEmpty()) {
        cds.First();
        prefix = cds.FieldByName(QStringLiteral("qz")).AsString();
        JieXiBhw(cds.FieldByName(QStringLiteral("bhw")).AsString().trimmed(), nian, yue, ri, sunXu);
    }
    EdtQianZui->setText(prefix);
    Select(CbbNian, nian);
    Select(CbbYue, yue);
    Select(CbbRi, ri);
    Select(CbbSunXu, sunXu);
    RenewSample();
    return true;
}

void TFrmBianHaoBuiZe::RenewSample()
{
    EdtShiLi->setText(
        ShiLi(EdtQianZui->text(), Digits(CbbNian), Digits(CbbYue), Digits(CbbRi), Digits(CbbSunXu), TClock::Today()));
}

void TFrmBianHaoBuiZe::BaoCun()
{
    // Example: 4, 2, 0, 3 packs to 4203; the year count is 2 or 4, so the result always has four
    // digits.
    const QString bhw =
        QString::number(Digits(CbbNian) * 1000 + Digits(CbbYue) * 100 + Digits(CbbRi) * 10 + Digits(CbbSunXu));
    // Delete and insert go in one dmExcSql call; the STM key comes from BhgzKey and the delete's
    // condition from BhgzWhere, both built from RuleName.
    const QStringList sqls{QStringLiteral("delete from bhgz") + BhgzWhere(RuleName),
                           QStringLiteral("insert into bhgz (qz,bhw,STM) values (") + QuotedStr(EdtQianZui->text()) +
                               u',' + QuotedStr(bhw) + u',' + QuotedStr(BhgzKey(RuleName)) + u')'};
    TCommandInfo cmd;   // no notification: nothing shows the rules
    QString message;
    const TExcResult saved = Dm1->dmExcSql(sqls, QVariant(), message, cmd, kQxBianHaoBuiZe);
    if (saved) {
        TiShiKuang(QStringLiteral("单据编号规则修改成功！"));
        Close();
        return;
    }
    // UNQ1_BHGZ is the unique constraint the error names: another rule already uses this prefix.
    // Any other failure is shown only when a message came back; otherwise the window stays open
    // silently.
    if (saved.Error.Name.compare(QLatin1String("UNQ1_BHGZ"), Qt::CaseInsensitive) == 0)
        TiShiKuang(QStringLiteral("已经有其他单据使用了该前缀！单据前缀不可相同！"));
    else if (!message.isEmpty())
        TiShiKuang(QStringLiteral("修改单据编号规则失败！") + message);
}
