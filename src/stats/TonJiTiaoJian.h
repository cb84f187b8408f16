// The condition panel pieces the statistics windows share: the business-date period, the partner
// and handler groups (by name or by category), the product group, the relation rule and the
// one-row conditions data set.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>
#include <functional>

#include "data/ClientDataSet.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "包含", "不包含", "等于", "不等于".
const QStringList& GuanXiItems();
// What follows the column name for relation `guanXi` and the operator's text: "=" + quoted text,
// " like " + quoted "%text%", … Empty for an unknown relation.
QString GuanXiText(const QString& guanXi, const QString& text);
// A date as the statements compare it: 'yyyy-m-d', quoted.
QString SqlRiQi(const QDate& d);

// "业务日期" with the period presets, "起日" and "止日".
class TRiQiDuanPanel : public QWidget {
    Q_OBJECT
public:
    explicit TRiQiDuanPanel(QWidget* parent = nullptr);

    QComboBox* Cbb3 = nullptr;
    QDateEdit* DtpQ = nullptr;
    QDateEdit* DtpZ = nullptr;
    // The presets; RiQiDuan unless a window has its own. False leaves the dates.
    std::function<bool(const QString& item, const QDate& today, QDate& from, QDate& to)> Preset;

    // Sets both dates from the chosen preset, seen from today.
    void Cbb3Change();
    QDate QiRi() const;
    QDate ZhiRi() const;
    // "统计时间段中止日应该大于等于起日！" when the dates are reversed, else empty.
    QString Check() const;
};

// Names, texts and columns of a group chosen either by name or by category.
struct TMinFenLeiGroupDef {
    const char* Panel;          // pnlWangLaiDanWei
    const char16_t* Title;      // 往来单位
    const char* Chk;            // ChkWangLaiDanWei
    const char* Stem;           // DanWei / YuanGon: RBtn<Stem>Min…, Edt<Stem>FenLei…
    const char* MinStem;        // Min / XinMin
    const char16_t* MinText;    // 单位名称
    const char16_t* FenLeiText; // 单位分类
    const char* Chooser;        // record chooser of the names
    const char* ChooserField;   // its field copied into the name edit (DWMC)
    const char* FlTb;           // category table
    const char* MinColumn;      // column compared with the name (wldw)
    const char* LbbhColumn;     // column compared with the category (WLDWLBBH)
    const char16_t* NoName;     // message: name empty
    const char16_t* NoFenLei;   // message: no category chosen
};
extern const TMinFenLeiGroupDef kWangLaiDanWeiGroup;
extern const TMinFenLeiGroupDef kJinSouRenGroup;

// The partner or handler group: a check box switching the group on, a name with its relation or a
// category with "含子分类".
class TMinFenLeiGroup : public QWidget {
    Q_OBJECT
public:
    TMinFenLeiGroup(const TMinFenLeiGroupDef& def, QWidget* parent = nullptr);

    const TMinFenLeiGroupDef& Def;
    QCheckBox* Chk = nullptr;
    QRadioButton* RBtnMin = nullptr;
    QComboBox* CbbMinGx = nullptr;
    QLineEdit* EdtMin = nullptr;
    QPushButton* btnMin = nullptr;
    QRadioButton* RBtnFenLei = nullptr;
    QComboBox* CbbFenLeiGx = nullptr;   // shown, never used: a category is an equality or a list
    QLineEdit* EdtFenLei = nullptr;     // the category's path
    QPushButton* btnFenLei = nullptr;
    QCheckBox* ChkHanZiLei = nullptr;
    QLineEdit* EdtLbbh = nullptr;       // hidden: the category's code
    QLineEdit* EdtFenLeiQuan = nullptr; // hidden: codes of the category and all below it, quoted
    // Names compared upper-cased: the edit is shown upper-cased (DaXieEdits), the column goes
    // through upper() so that stored lower-case letters match.
    bool DaXie = false;

    bool On() const;
    bool ByName() const;
    // Which controls may be used.
    void SetCtrlState();
    // The group's validation message, empty when it passes.
    QString Check() const;
    // " and wldw = '…'" and the like; empty when the group is off.
    QString Clause() const;
    // The name or the category path for the conditions row; "不限" when not in force.
    QString MinText() const;
    QString FenLeiText() const;

    void PickMin();
    void PickFenLei();
};

// The product group: product name and/or model, each with its relation, and the product picker.
class TSangPinGroup : public QWidget {
    Q_OBJECT
public:
    explicit TSangPinGroup(QWidget* parent = nullptr);

    QCheckBox* ChkSangPinZiLiao = nullptr;
    QCheckBox* ChkPinMin = nullptr;
    QComboBox* CbbSangPinMinGx = nullptr;
    QLineEdit* EdtSangPinMin = nullptr;
    QCheckBox* ChkXinHao = nullptr;
    QComboBox* CbbSangPinXinHaoGx = nullptr;
    QLineEdit* EdtSangPinXinHao = nullptr;
    QPushButton* btnSangPinZiLiao = nullptr;
    // With AddFenLei: "商品" (name and model) or "商品分类" (category, "含子分类").
    QRadioButton* RBtnSangPinMin = nullptr;
    QRadioButton* RBtnSangPinFenLei = nullptr;
    QLineEdit* EdtSangPinFenLei = nullptr;
    QPushButton* BtnSangPinFenLei = nullptr;
    QCheckBox* ChkSangPinHanZiLei = nullptr;
    QLineEdit* EdtSangPinLbbh = nullptr;
    QLineEdit* EdtSangPinFenLeiQuan = nullptr;
    bool DaXie = false;   // as in TMinFenLeiGroup

    // Adds the choice between the product and a product category.
    void AddFenLei();
    bool ByFenLei() const;
    bool On() const;
    void SetSangPinZiLiaoCtrlState();
    QString Check() const;
    QString Clause() const;
    QString PinMinText() const;
    QString XinHaoText() const;
    QString FenLeiText() const;
    void Pick();
    void PickFenLei();
};

// One field of a conditions row and its value.
struct TTiaoJianField {
    QString Name;
    TFieldType Type;
    int Size;
    QVariant Value;
};
// Recreates `cds` with exactly these fields and one row holding their values.
void FillTiaoJianCds(TClientDataSet& cds, const QVector<TTiaoJianField>& fields);
// Trims every text edit below `w`.
void TrimEdits(QWidget* w);

// The condition panels of one window (those it lacks stay nullptr) and what they give together.
struct TTonJiTiaoJian {
    TRiQiDuanPanel* pnl1 = nullptr;
    TMinFenLeiGroup* pnlWangLaiDanWei = nullptr;
    TMinFenLeiGroup* pnlJinSouRen = nullptr;
    TSangPinGroup* pnlSangPinZiLiao = nullptr;

    // Trims every edit of `window`, then checks dates, partner, handler and product in that
    // order; the first failing check's message, empty when all pass.
    QString Check(QWidget* window) const;
    // " and …" of the partner, handler and product conditions in force.
    QString Clause() const;
    // Upper-cases the name edits of the groups that compare upper-cased.
    void DaXieEdits() const;
    // The conditions row: QiRi, ZhiRi, WangLaiDanWei, WangLaiDanWeiFenLei, JinSouRen,
    // JinSouRenFenLei, PinMin, XinHao as far as the panels exist (the product group only while shown).
    QVector<TTiaoJianField> Fields() const;
};
