/*
 * Builds a fixed-size dialog for choosing a date range. A preset list feeds ApplyRiQiDuan, which
 * writes the computed start and end dates into two calendar date edits, and the operator can still
 * change those dates. ApplyRiQiDuan runs on each change of the list's index and on each FormShow,
 * always against today's date. "确定" sets HadSelect before closing and "取消" only closes, so a
 * caller reads DtpQ and DtpZ only when HadSelect is true.
 */
#include "vouchers/ShiJianDuanXuanZe.h"

#include "core/Clock.h"
#include "core/RiQiDuan.h"
#include "core/SafeCall.h"
#include "ui/UiHelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qint64 kErrShiJianDuan = ErrNo::kPeriodChooser;

// Both date edits start on today, so they still show today when RiQiDuan rejects the chosen
// preset.
QDateEdit* DateEdit(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(TClock::Today(), parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace

TFrmShiJianDuanXuanZe::TFrmShiJianDuanXuanZe(QWidget* parent) : TFrmBase(parent)
{
    setObjectName(QStringLiteral("FrmShiJianDuanXuanZe"));
    setWindowTitle(QStringLiteral("时间段选择"));
    SetSizeable(false);

    auto* root = new QVBoxLayout(this);
    root->addWidget(TitleLabel(this, QStringLiteral("时间段选择")));
    auto* grid = new QGridLayout();
    CbbRiQiDuan = new QComboBox(this);
    CbbRiQiDuan->setObjectName(QStringLiteral("CbbRiQiDuan"));
    CbbRiQiDuan->addItems(RiQiDuanItems());
    CbbRiQiDuan->setCurrentText(QStringLiteral("前1月"));
    DtpQ = DateEdit(this, "DtpQ");
    DtpZ = DateEdit(this, "DtpZ");
    grid->addWidget(new QLabel(QStringLiteral("时间段"), this), 0, 0);
    grid->addWidget(CbbRiQiDuan, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("起日"), this), 1, 0);
    grid->addWidget(DtpQ, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("止日"), this), 2, 0);
    grid->addWidget(DtpZ, 2, 1);
    root->addLayout(grid);
    root->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    btnOk = AddButton(this, buttons, "btnOk", QStringLiteral("确定"));
    btnCancel = AddButton(this, buttons, "btnCancel", QStringLiteral("取消"));
    root->addLayout(buttons);
    setFixedSize(331, 211);

    // Anything ApplyRiQiDuan throws is caught by SafeSlot under this dialog's error number.
    connect(CbbRiQiDuan, &QComboBox::currentIndexChanged, this, SafeSlot(kErrShiJianDuan, this, &TFrmShiJianDuanXuanZe::ApplyRiQiDuan));
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // HadSelect is set before Close, so the caller sees it once ShowModal has returned.
        HadSelect = true;
        Close();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Close(); });
}

void TFrmShiJianDuanXuanZe::FormShow()
{
    TFrmBase::FormShow();
    // The preset "前1月" was chosen before the connect in the constructor, so no signal applied it;
    // applying it here fills the dates each time the dialog is shown.
    ApplyRiQiDuan();
}

void TFrmShiJianDuanXuanZe::ApplyRiQiDuan()
{
    QDate from, to;
    // When RiQiDuan returns false, both dates keep their current values.
    if (!RiQiDuan(CbbRiQiDuan->currentText(), TClock::Today(), from, to)) return;
    DtpQ->setDate(from);
    DtpZ->setDate(to);
}
