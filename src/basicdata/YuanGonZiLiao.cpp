/*
 * Builds the employee list window and its record dialog, plus TRiQiEdit, a date box that can be
 * emptied. The dialog loads a record through fun_ygxxxq and trims and checks the text boxes.
 * SetSaveSql then turns each control into a ready SQL literal and writes an insert or update of
 * ygzl, and SetCmdSql reads the saved row back by SavedID. Empty dates travel as null QDates from
 * TRiQiEdit to SqlDate and are written as SQL null. After a save, SaveToDb carries a changed name
 * over to the logged-in operator when the record is theirs.
 */
#include "basicdata/YuanGonZiLiao.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "ui/MainHost.h"
#include "data/ClientDataSet.h"
#include "data/Posting.h"
#include "core/SqlText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// TRiQiEdit uses this as its minimum date and shows it as a blank, so a box at the minimum means
// empty, and no real date at or before it can be kept.
const QDate kKong(1900, 1, 1);   // the empty box stands on this date

QLineEdit* Edit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

QString SqlDate(const QDate& d)
{
    // A null date becomes an unquoted null; any other date becomes a quoted literal with the month
    // and day unpadded.
    return d.isNull() ? QStringLiteral("null") : QuotedStr(d.toString(QStringLiteral("yyyy-M-d")));
}

} // namespace

TRiQiEdit::TRiQiEdit(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    dtp = new QDateEdit(this);
    dtp->setObjectName(QStringLiteral("dtp"));
    dtp->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtp->setCalendarPopup(true);
    dtp->setMinimumDate(kKong);
    // At the minimum date QDateEdit shows this text instead of the date, so an empty box looks
    // blank.
    dtp->setSpecialValueText(QStringLiteral(" "));
    btnQk = new QPushButton(QStringLiteral("清空"), this);
    btnQk->setObjectName(QStringLiteral("btnQk"));
    // Without this the button would become the default one while focused, and Enter could clear
    // the date.
    btnQk->setAutoDefault(false);
    lay->addWidget(dtp, 1);
    lay->addWidget(btnQk);
    connect(btnQk, &QPushButton::clicked, this, [this] { SetDate(QDate()); });
}

QDate TRiQiEdit::Date() const
{
    // Returning the minimum as a null QDate lets callers treat an empty box and an unset date
    // alike.
    return dtp->date() == kKong ? QDate() : dtp->date();
}

void TRiQiEdit::SetDate(const QDate& d)
{
    // A null date, an invalid one, or any date up to the minimum empties the box.
    dtp->setDate(d.isValid() && d > kKong ? d : kKong);
}

TFrmYuanGonZiLiaoGuanLi::TFrmYuanGonZiLiaoGuanLi(QWidget* parent) : TFrmJiBenZiLiaoGuanLiBase(kYuanGonZiLiao, parent)
{
    setObjectName(QStringLiteral("FrmYuanGonZiLiaoGuanLi"));
    XinXiFrmClass = [](QWidget* p) { return new TFrmYuanGonZiLiaoXinXi(p); };
}

TFrmYuanGonZiLiaoXinXi::TFrmYuanGonZiLiaoXinXi(QWidget* parent) : TFrmJiBenZiLiaoXinXiBase(kYuanGonZiLiao, parent)
{
    setObjectName(QStringLiteral("FrmYuanGonZiLiaoXinXi"));
    edtJm = Edit(Body, "edtJm", 50);
    edtYgxm = Edit(Body, "edtYgxm", 16);
    cbbXb = new QComboBox(Body);
    cbbXb->setObjectName(QStringLiteral("cbbXb"));
    cbbXb->addItems({QStringLiteral("男"), QStringLiteral("女")});
    dtpCsrq = new TRiQiEdit(Body);
    dtpCsrq->setObjectName(QStringLiteral("dtpCsrq"));
    dtpRqrq = new TRiQiEdit(Body);
    dtpRqrq->setObjectName(QStringLiteral("dtpRqrq"));
    edtSfzh = Edit(Body, "edtSfzh", 18);
    edtSjhm = Edit(Body, "edtSjhm", 30);
    edtDzyj = Edit(Body, "edtDzyj", 50);
    FenLei = NewFenLeiEdit();
    edtBz = Edit(Body, "edtBz", 50);
    AddRow(QStringLiteral("助记码"), edtJm);
    SetJianMaFrom(edtJm, edtYgxm);
    AddRow(QStringLiteral("员工姓名"), edtYgxm);
    AddRow(QStringLiteral("性别"), cbbXb);
    AddRow(QStringLiteral("出生日期"), dtpCsrq);
    AddRow(QStringLiteral("入企日期"), dtpRqrq);
    AddRow(QStringLiteral("身份证号"), edtSfzh);
    AddRow(QStringLiteral("手机号码"), edtSjhm);
    AddRow(QStringLiteral("电子邮件"), edtDzyj);
    AddRow(QStringLiteral("类别"), FenLei);
    AddRow(QStringLiteral("备注"), edtBz);
    SaveOnEnter(edtBz);
    setMinimumWidth(380);
}

QList<QLineEdit*> TFrmYuanGonZiLiaoXinXi::Texts() const
{
    // Only the line edits are listed; the sex combo and the date boxes are never trimmed.
    return {edtJm, edtYgxm, edtSfzh, edtSjhm, edtDzyj, edtBz};
}

void TFrmYuanGonZiLiaoXinXi::FormShow()
{
    // a new employee starts with today in both dates
    dtpCsrq->SetDate(TClock::Today());
    dtpRqrq->SetDate(TClock::Today());
    TFrmJiBenZiLiaoXinXiBase::FormShow();
    FenLei->Set(CurentLbbh, CurentLbPath);
    edtJm->setFocus();
}

bool TFrmYuanGonZiLiaoXinXi::FillCtrls()
{
    TClientDataSet cds;
    if (!DuJiLu(QStringLiteral("select * from fun_ygxxxq(") + QuotedStr(IDValue) + u',' + QuotedStr(QStringLiteral("(所有)")) +
                    u')',
                cds))
        return false;
    auto text = [&](const char* f) { return cds.FieldByName(QLatin1String(f)).AsString(); };
    edtJm->setText(text("jm"));
    edtYgxm->setText(text("ygxm"));
    const int sex = cbbXb->findText(text("xb"));
    // A stored sex that matches no item falls back to the first one, 男.
    cbbXb->setCurrentIndex(sex >= 0 ? sex : 0);
    // A null column empties the date box instead of converting the null value to a date.
    dtpCsrq->SetDate(cds.FieldByName(QStringLiteral("csrq")).IsNull() ? QDate() : cds.FieldByName(QStringLiteral("csrq")).AsDate());
    dtpRqrq->SetDate(cds.FieldByName(QStringLiteral("rqrq")).IsNull() ? QDate() : cds.FieldByName(QStringLiteral("rqrq")).AsDate());
    edtSfzh->setText(text("sfzh"));
    edtSjhm->setText(text("sjhm"));
    edtDzyj->setText(text("dzyj"));
    FenLei->Set(text("lbbh"), text("lbpath"));
    edtBz->setText(text("bz"));
    return true;
}

bool TFrmYuanGonZiLiaoXinXi::BeforeSaveCheck()
{
    // The trimmed text is written back, so the saved values are trimmed and a name made only of
    // blanks fails the check.
    for (QLineEdit* e : Texts()) e->setText(e->text().trimmed());
    if (edtYgxm->text().isEmpty()) {
        TiShiKuang(QStringLiteral("员工姓名不能为空！"));
        edtYgxm->setFocus();
        return false;
    }
    return true;
}

QStringList TFrmYuanGonZiLiaoXinXi::SetSaveSql()
{
    const QString lbbh = FenLei->Lbbh.isEmpty() ? QStringLiteral("null") : QuotedStr(FenLei->Lbbh);
    // Each value is already a SQL literal (quoted, or null for an empty date or category), in the
    // order of the insert's column list after Id.
    const QList<QPair<QString, QString>> cols{
        {QStringLiteral("ygxm"), QuotedStr(edtYgxm->text())},   {QStringLiteral("xb"), QuotedStr(cbbXb->currentText())},
        {QStringLiteral("csrq"), SqlDate(dtpCsrq->Date())},     {QStringLiteral("rqrq"), SqlDate(dtpRqrq->Date())},
        {QStringLiteral("sfzh"), QuotedStr(edtSfzh->text())},   {QStringLiteral("sjhm"), QuotedStr(edtSjhm->text())},
        {QStringLiteral("dzyj"), QuotedStr(edtDzyj->text())},   {QStringLiteral("bz"), QuotedStr(edtBz->text())},
        {QStringLiteral("lbbh"), lbbh},                         {QStringLiteral("jm"), QuotedStr(edtJm->text())}};
    if (DanJuXianShiFangShi == kFangShiTianJia || DanJuXianShiFangShi == kFangShiFuZhiTianJia) {
        // Adding and copy-adding get a fresh id; SavedID keeps it for SetCmdSql and SaveToDb.
        SavedID = XinLsh();
        QStringList values{QuotedStr(SavedID)};
        for (const auto& c : cols) values << c.second;
        return {QStringLiteral("insert into ygzl(Id, ygxm, xb, csrq, rqrq, sfzh, sjhm, dzyj, bz, lbbh, jm) values (") +
                values.join(QStringLiteral(", ")) + u')'};
    }
    if (DanJuXianShiFangShi == kFangShiXiuGai) {
        // Editing rewrites every column but the id of the record being edited.
        SavedID = IDValue;
        QStringList sets;
        for (const auto& c : cols) sets << c.first + QStringLiteral(" = ") + c.second;
        return {QStringLiteral("update ygzl set   ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where id = ") +
                QuotedStr(SavedID)};
    }
    // Any other mode warns the operator and returns no statements.
    TiShiKuang(QStringLiteral("传入参数错误，无法获得sql！"));
    return {};
}

QStringList TFrmYuanGonZiLiaoXinXi::SetCmdSql()
{
    // Reads back the row that SetSaveSql wrote, through SavedID.
    return {Lbzd.GetSql() + QStringLiteral(" from ygzl where id = ") + QuotedStr(SavedID)};
}

bool TFrmYuanGonZiLiaoXinXi::SaveToDb()
{
    // The operator's data changes only after the base save succeeds.
    if (!TFrmJiBenZiLiaoXinXiBase::SaveToDb()) return false;
    // the operator logged in was renamed: his name follows, or his next write would not pass
    if (!SavedID.isEmpty() && SavedID == CurUser.ID) {
        CurUser.Name = edtYgxm->text();
        // SetState is called only when a main host exists.
        if (MainHost()) MainHost()->SetState();
    }
    return true;
}

void TFrmYuanGonZiLiaoXinXi::DelSelfText()
{
    TFrmJiBenZiLiaoXinXiBase::DelSelfText();
    // Resets the controls to a new employee's start: the first sex item, today in both dates, and
    // focus on the shorthand box.
    cbbXb->setCurrentIndex(0);
    dtpCsrq->SetDate(TClock::Today());
    dtpRqrq->SetDate(TClock::Today());
    edtJm->setFocus();
}
