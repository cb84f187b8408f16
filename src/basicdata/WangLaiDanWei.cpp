/*
 * Builds the business-partner list window and its record dialog on the shared basic-data bases.
 * The dialog lays out one line edit per entry of kFields plus a category box and loads a record
 * through fun_wldwxq in FillCtrls. BeforeSaveCheck trims and checks the boxes, SetSaveSql writes
 * an insert or update of wldwzl, and SetCmdSql reads the saved row back by SavedID. kFields, the
 * boxes array in the constructor and Texts() must list the boxes in the same order, because
 * FillCtrls pairs boxes and columns by index.
 */
#include "basicdata/WangLaiDanWei.h"

#include "core/Dialogs.h"
#include "data/ClientDataSet.h"
#include "data/Posting.h"
#include "core/SqlText.h"

#include <QLineEdit>

namespace {

// The partner columns in the order the statements write them, with their boxes' names and limits.
struct TPartnerField {
    const char* Column;
    const char16_t* Caption;
    int MaxLength;
};
// Entry i here is the i-th box of the constructor's boxes array and of Texts(); reordering one
// list without the others loads columns into the wrong boxes.
const TPartnerField kFields[] = {
    {"jm", u"助记码", 50},   {"dwmc", u"单位名称", 50}, {"lxr", u"联系人", 10},   {"lxdh", u"联系电话", 50},
    {"cz", u"传真", 20},     {"lxdz", u"联系地址", 50}, {"dzyx", u"电子邮箱", 50}, {"khh", u"开户行", 50},
    {"zh", u"账号", 50},     {"sh", u"税号", 50},       {"bz", u"备注", 50},
};

} // namespace

TFrmWangLaiDanWeiGuanLi::TFrmWangLaiDanWeiGuanLi(QWidget* parent) : TFrmJiBenZiLiaoGuanLiBase(kWangLaiDanWei, parent)
{
    setObjectName(QStringLiteral("FrmWangLaiDanWeiGuanLi"));
    // The list window creates its record dialogs through this factory.
    XinXiFrmClass = [](QWidget* p) { return new TFrmWangLaiDanWeiXinXi(p); };
}

TFrmWangLaiDanWeiXinXi::TFrmWangLaiDanWeiXinXi(QWidget* parent) : TFrmJiBenZiLiaoXinXiBase(kWangLaiDanWei, parent)
{
    setObjectName(QStringLiteral("FrmWangLaiDanWeiXinXi"));
    QLineEdit** boxes[] = {&edtJm, &edtDwmc, &edtLxr, &edtLxdh, &edtCz, &edtLxdz, &edtDzyx, &edtKhh, &edtZh, &edtSh, &edtBz};
    for (size_t i = 0; i < std::size(kFields); ++i) {
        // the category comes after the name; created in row order, so Enter and Tab follow the rows
        if (i == 2) {
            FenLei = NewFenLeiEdit();
            AddRow(QStringLiteral("类别"), FenLei);
        }
        auto* e = new QLineEdit(Body);
        // The name is "edt" plus the column with its first letter raised, e.g. "dwmc" gives
        // "edtDwmc", which matches the member names.
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(kFields[i].Column).left(1).toUpper() +
                         QString::fromLatin1(kFields[i].Column).mid(1));
        e->setMaxLength(kFields[i].MaxLength);
        *boxes[i] = e;
        AddRow(QString::fromUtf16(kFields[i].Caption), e);
    }
    SaveOnEnter(edtBz);
    SetJianMaFrom(edtJm, edtDwmc);
    setMinimumWidth(380);
}

QList<QLineEdit*> TFrmWangLaiDanWeiXinXi::Texts() const
{
    return {edtJm, edtDwmc, edtLxr, edtLxdh, edtCz, edtLxdz, edtDzyx, edtKhh, edtZh, edtSh, edtBz};
}

void TFrmWangLaiDanWeiXinXi::FormShow()
{
    FenLei->Set(CurentLbbh, CurentLbPath);
    TFrmJiBenZiLiaoXinXiBase::FormShow();
    edtDwmc->setFocus();
}

bool TFrmWangLaiDanWeiXinXi::FillCtrls()
{
    TClientDataSet cds;
    // Reads record IDValue; on failure false is returned and no box is touched.
    if (!DuJiLu(QStringLiteral("select * from fun_wldwxq(") + QuotedStr(IDValue) + u',' + QuotedStr(QStringLiteral("(所有)")) +
                    u')',
                cds))
        return false;
    const QList<QLineEdit*> boxes = Texts();
    // Box i takes the column of kFields entry i, e.g. box 1, edtDwmc, takes dwmc.
    for (int i = 0; i < boxes.size(); ++i) boxes[i]->setText(cds.FieldByName(QLatin1String(kFields[i].Column)).AsString());
    FenLei->Set(cds.FieldByName(QStringLiteral("lbbh")).AsString(), cds.FieldByName(QStringLiteral("lbpath")).AsString());
    return true;
}

bool TFrmWangLaiDanWeiXinXi::BeforeSaveCheck()
{
    // Trimming writes back into the boxes, so the SQL built later uses the trimmed text and a name
    // made only of spaces counts as empty.
    for (QLineEdit* e : Texts()) e->setText(e->text().trimmed());
    if (edtDwmc->text().isEmpty()) {
        TiShiKuang(QStringLiteral("单位名称不能为空！"));
        edtDwmc->setFocus();
        return false;
    }
    return true;
}

QStringList TFrmWangLaiDanWeiXinXi::SetSaveSql()
{
    // A category left unselected is written as SQL null rather than as an empty string.
    const QString lbbh = FenLei->Lbbh.isEmpty() ? QStringLiteral("null") : QuotedStr(FenLei->Lbbh);
    // dwmc, khh, zh, sh, lxr, lxdh, cz, lxdz, dzyx, bz in the order of the statements
    const QList<QPair<QString, QLineEdit*>> cols{{"dwmc", edtDwmc}, {"khh", edtKhh}, {"zh", edtZh}, {"sh", edtSh},
                                                 {"lxr", edtLxr},   {"lxdh", edtLxdh}, {"cz", edtCz}, {"lxdz", edtLxdz},
                                                 {"dzyx", edtDzyx}, {"bz", edtBz}};
    // Adding and copy-adding both insert a row under a fresh id from XinLsh; SavedID keeps that id
    // for SetCmdSql.
    if (DanJuXianShiFangShi == kFangShiTianJia || DanJuXianShiFangShi == kFangShiFuZhiTianJia) {
        SavedID = XinLsh();
        QStringList values{QuotedStr(SavedID)};
        for (const auto& c : cols) values << QuotedStr(c.second->text());
        // values must follow the insert's column list: id, then the ten cols in their order, then
        // lbbh and jm.
        values << lbbh << QuotedStr(edtJm->text());
        return {QStringLiteral("insert into wldwzl(id, dwmc, khh, zh, sh, lxr,lxdh, cz, lxdz, dzyx, bz, lbbh, jm) values (") +
                values.join(QStringLiteral(", ")) + u')'};
    }
    if (DanJuXianShiFangShi == kFangShiXiuGai) {
        // Editing keeps the record's own id and rewrites every column but id.
        SavedID = IDValue;
        QStringList sets;
        for (const auto& c : cols) sets << c.first + QStringLiteral(" = ") + QuotedStr(c.second->text());
        sets << QStringLiteral("lbbh = ") + lbbh << QStringLiteral("jm = ") + QuotedStr(edtJm->text());
        return {QStringLiteral("update wldwzl set   ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where id = ") +
                QuotedStr(SavedID)};
    }
    // Any other mode tells the operator and returns no statements.
    TiShiKuang(QStringLiteral("传入参数错误，无法获得sql！"));
    return {};
}

QStringList TFrmWangLaiDanWeiXinXi::SetCmdSql()
{
    // Depends on SavedID set by SetSaveSql, so it is only meaningful after that call.
    return {Lbzd.GetSql() + QStringLiteral(" from wldwzl where id = ") + QuotedStr(SavedID)};
}
