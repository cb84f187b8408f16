/*
 * Builds the condition panels of the statistics windows and turns them into SQL. There is a period
 * panel with presets, a name-or-category group shared by partners and handlers, and a product
 * group that can gain a category choice. Each panel's Check returns the first message to show
 * (empty when fine), and its Clause returns " and …" fragments. TTonJiTiaoJian trims the window's
 * line edits, then runs the checks as period, partner, handler, product. Fields records the
 * choices as one row, with 不限 for unused conditions, and FillTiaoJianCds writes that row into a
 * data set.
 */
#include "stats/TonJiTiaoJian.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/RiQiDuan.h"
#include "core/SafeCall.h"
#include "core/SqlText.h"
#include "ui/FormRegistry.h"
#include "ui/UiHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Error number handed to OnClick for every chooser button of these panels.
constexpr qint64 kErrTiaoJian = ErrNo::kStatsConditions;

// Recorded in the condition row for a condition that is off or set the other way.
const QString kBuXian = QStringLiteral("不限");

// Joins object-name parts, e.g. Name("Edt", "DanWei", "Min") gives "EdtDanWeiMin".
QString Name(const char* stem, const char* part, const char* tail = "")
{
    return QString::fromLatin1(stem) + QString::fromLatin1(part) + QString::fromLatin1(tail);
}

template <class W>
W* Named(W* w, const QString& name)
{
    w->setObjectName(name);
    // Returns the widget itself, so a control can be created and named in one expression.
    return w;
}

QComboBox* GuanXiCombo(QWidget* parent, const QString& name)
{
    auto* c = Named(new QComboBox(parent), name);
    c->addItems(GuanXiItems());
    // Equality is the default relation; the minimum contents length keeps the combo about four
    // characters wide.
    c->setCurrentText(QStringLiteral("等于"));
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(4);
    return c;
}

QPushButton* PickButton(QWidget* parent, const QString& name)
{
    auto* b = Named(new QPushButton(QStringLiteral(">"), parent), name);
    b->setFixedWidth(24);
    // autoDefault off keeps the small picker from becoming the default button that Enter presses.
    b->setAutoDefault(false);
    return b;
}

// The category chooser on `table`: path, code and the quoted codes of it and all below it.
void PickCategory(QWidget* window, const QString& table, QLineEdit* path, QLineEdit* code, QLineEdit* codes)
{
    // The current code goes in so the chooser can start from it, and a cancel changes nothing. An
    // empty LBBH means the all-categories entry was chosen. It is refused with a message, and the
    // three edits stay as they were.
    QVariantMap row;
    row.insert(QStringLiteral("LBBH"), code->text());
    if (!FormRegistry::RunChooser(QStringLiteral("TfrmFenLeiXuanZe:") + table, window, row)) return;
    const QString lbbh = row.value(QStringLiteral("LBBH")).toString();
    if (lbbh.isEmpty()) {
        TiShiKuang(QStringLiteral("所选择分类为：(所有) ，请选择一个有效的分类，在为所有分类时，则无须选择按分类查看！"));
        return;
    }
    path->setText(row.value(QStringLiteral("PATH")).toString());
    code->setText(lbbh);
    // The code list goes into a hidden edit that the Clause methods paste unchanged inside " in
    // (…)".
    codes->setText(row.value(QStringLiteral("CODES")).toString());
}

// " and <column> <relation>", the column through upper() when names compare upper-cased.
QString MinClause(const char* column, bool daXie, const QString& guanXi, const QString& text)
{
    const QString c = QString::fromLatin1(column);
    // Example: DWMC, daXie true, 包含, text AB gives " and upper(DWMC)  like " followed by %AB% as
    // quoted by QuotedStr. The text is not upper-cased here; DaXieEdits does that to the edits
    // beforehand.
    return QStringLiteral(" and ") + (daXie ? QStringLiteral("upper(") + c + u')' : c) + u' ' + GuanXiText(guanXi, text);
}

void DaXieEdit(QLineEdit* e)
{
    // Writes back only when the text differs, so an already upper-case edit is left untouched.
    const QString t = e->text().toUpper();
    if (t != e->text()) e->setText(t);
}

} // namespace

const QStringList& GuanXiItems()
{
    // GuanXiText looks these texts up by index, so each combo text stays paired with its SQL only
    // while this order is kept.
    static const QStringList items{QStringLiteral("包含"), QStringLiteral("不包含"), QStringLiteral("等于"),
                                   QStringLiteral("不等于")};
    return items;
}

// Index 2 maps to =, 0 to like, 3 to <> and 1 to not like, with % around the text for the like
// forms. Any text outside the four items gives an empty string.
QString GuanXiText(const QString& guanXi, const QString& text)
{
    if (guanXi == GuanXiItems().at(2)) return u'=' + QuotedStr(text);
    if (guanXi == GuanXiItems().at(0)) return QStringLiteral(" like ") + QuotedStr(u'%' + text + u'%');
    if (guanXi == GuanXiItems().at(3)) return QStringLiteral("<>") + QuotedStr(text);
    if (guanXi == GuanXiItems().at(1)) return QStringLiteral(" not like ") + QuotedStr(u'%' + text + u'%');
    return QString();
}

QString SqlRiQi(const QDate& d)
{
    // The yyyy-M-d form has no leading zeros on month and day before it is quoted.
    return QuotedStr(d.toString(QStringLiteral("yyyy-M-d")));
}

// ---- period

TRiQiDuanPanel::TRiQiDuanPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnl1"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(2, 2, 2, 2);
    Cbb3 = Named(new QComboBox(this), QStringLiteral("Cbb3"));
    Cbb3->addItems(RiQiDuanItems());
    Cbb3->setMaxVisibleItems(12);
    // The preset text is set before the connect at the end, so no preset range is applied yet and
    // both dates start at today.
    Cbb3->setCurrentText(QStringLiteral("前1月"));
    DtpQ = Named(new QDateEdit(this), QStringLiteral("DtpQ"));
    DtpZ = Named(new QDateEdit(this), QStringLiteral("DtpZ"));
    for (QDateEdit* d : {DtpQ, DtpZ}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDate(TClock::Today());
    }
    g->addWidget(new QLabel(QStringLiteral("业务日期"), this), 0, 0);
    g->addWidget(Cbb3, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("起日"), this), 1, 0);
    g->addWidget(DtpQ, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("止日"), this), 2, 0);
    g->addWidget(DtpZ, 2, 1);
    connect(Cbb3, &QComboBox::currentIndexChanged, this, [this] { Cbb3Change(); });
}

void TRiQiDuanPanel::Cbb3Change()
{
    QDate from, to;
    // A Preset function, when installed, replaces RiQiDuan. Either computes the range from the
    // item text and today; when it returns false, the dates are left as they are.
    if (!(Preset ? Preset : RiQiDuan)(Cbb3->currentText(), TClock::Today(), from, to)) return;
    DtpQ->setDate(from);
    DtpZ->setDate(to);
}

QDate TRiQiDuanPanel::QiRi() const
{
    return DtpQ->date();
}

QDate TRiQiDuanPanel::ZhiRi() const
{
    return DtpZ->date();
}

QString TRiQiDuanPanel::Check() const
{
    // Equal dates pass; only a start date after the end date is refused.
    return QiRi() > ZhiRi() ? QStringLiteral("统计时间段中止日应该大于等于起日！") : QString();
}

// ---- partner and handler groups

const TMinFenLeiGroupDef kWangLaiDanWeiGroup = {
    "pnlWangLaiDanWei", u"往来单位", "ChkWangLaiDanWei", "DanWei", "Min", u"单位名称", u"单位分类",
    "TFrmWangLaiDanWeiGuanLi", "DWMC", "wldwfl", "wldw", "WLDWLBBH",
    u"选择了按往来单位名统计，则单位名称不能为空！", u"选择了按往来单位分类统计，则必须指定往来单位分类！"};
// The handler group differs from the partner group only in these definition values: object names,
// texts, chooser and its field, category table, the two columns and the two Check messages.
const TMinFenLeiGroupDef kJinSouRenGroup = {
    "pnlJinSouRen", u"经手人", "ChkJinSouRen", "YuanGon", "XinMin", u"员工姓名", u"员工分类",
    "TFrmYuanGonZiLiaoGuanLi", "YGXM", "ygfl", "jsr", "JSRLBBH",
    u"选择了按经手人名统计，则经手人姓名不能为空！", u"选择了按经手人分类统计，则必须指定经手人分类！"};

TMinFenLeiGroup::TMinFenLeiGroup(const TMinFenLeiGroupDef& def, QWidget* parent) : QWidget(parent), Def(def)
{
    setObjectName(QString::fromLatin1(def.Panel));
    const char* s = def.Stem;
    auto* g = new QGridLayout(this);
    g->setContentsMargins(2, 2, 2, 2);
    // Object names are built from the definition's stem and parts, so each group's controls have
    // distinct names.
    Chk = Named(new QCheckBox(QString::fromUtf16(def.Title), this), QString::fromLatin1(def.Chk));
    RBtnMin = Named(new QRadioButton(QString::fromUtf16(def.MinText), this), Name("RBtn", s, def.MinStem));
    RBtnMin->setChecked(true);
    CbbMinGx = GuanXiCombo(this, Name("Cbb", s, def.MinStem) + QStringLiteral("Gx"));
    EdtMin = Named(new QLineEdit(this), Name("Edt", s, def.MinStem));
    btnMin = PickButton(this, Name("btn", s, def.MinStem));
    RBtnFenLei = Named(new QRadioButton(QString::fromUtf16(def.FenLeiText), this), Name("RBtn", s, "FenLei"));
    CbbFenLeiGx = GuanXiCombo(this, Name("Cbb", s, "FenLeiGx"));
    EdtFenLei = Named(new QLineEdit(this), Name("Edt", s, "FenLei"));
    // The category path is read-only; only the chooser fills it, together with the hidden code and
    // code-list edits.
    EdtFenLei->setReadOnly(true);
    btnFenLei = PickButton(this, Name("btn", s, "FenLei"));
    ChkHanZiLei = Named(new QCheckBox(QStringLiteral("含子分类"), this), Name("Chk", s, "HanZiLei"));
    EdtLbbh = Named(new QLineEdit(this), Name("Edt", s, "Lbbh"));
    EdtFenLeiQuan = Named(new QLineEdit(this), Name("Edt", s, "FenLeiQuan"));
    // The hidden edits hold the chosen code and the quoted code list, which Check and Clause read
    // instead of the visible path.
    EdtLbbh->hide();
    EdtFenLeiQuan->hide();
    g->addWidget(Chk, 0, 0, 1, 3);
    g->addWidget(RBtnMin, 1, 0);
    g->addWidget(CbbMinGx, 1, 1, 1, 2);
    g->addWidget(EdtMin, 2, 0, 1, 2);
    g->addWidget(btnMin, 2, 2);
    g->addWidget(RBtnFenLei, 3, 0);
    g->addWidget(CbbFenLeiGx, 3, 1, 1, 2);
    g->addWidget(EdtFenLei, 4, 0, 1, 2);
    g->addWidget(btnFenLei, 4, 2);
    g->addWidget(ChkHanZiLei, 5, 0, 1, 3);
    // Any toggle of the group checkbox or of either radio button re-evaluates which controls are
    // enabled.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(Chk), static_cast<QAbstractButton*>(RBtnMin),
                               static_cast<QAbstractButton*>(RBtnFenLei)})
        connect(b, &QAbstractButton::toggled, this, [this] { SetCtrlState(); });
    OnClick(btnMin, this, &TMinFenLeiGroup::PickMin, kErrTiaoJian);
    OnClick(btnFenLei, this, &TMinFenLeiGroup::PickFenLei, kErrTiaoJian);
    // Run once so the initial state (checkbox off) disables the whole group.
    SetCtrlState();
}

bool TMinFenLeiGroup::On() const
{
    return Chk->isChecked();
}

bool TMinFenLeiGroup::ByName() const
{
    return RBtnMin->isChecked();
}

// The radios follow only the checkbox, and each input row needs the checkbox plus its own radio.
// For example, checkbox on with the category radio enables the category edit, its picker and 含子分类,
// and disables the name inputs.
void TMinFenLeiGroup::SetCtrlState()
{
    const bool on = On();
    RBtnMin->setEnabled(on);
    RBtnFenLei->setEnabled(on);
    for (QWidget* w : {static_cast<QWidget*>(CbbMinGx), static_cast<QWidget*>(EdtMin), static_cast<QWidget*>(btnMin)})
        w->setEnabled(on && ByName());
    for (QWidget* w : {static_cast<QWidget*>(CbbFenLeiGx), static_cast<QWidget*>(EdtFenLei),
                       static_cast<QWidget*>(btnFenLei), static_cast<QWidget*>(ChkHanZiLei)})
        w->setEnabled(on && !ByName());
}

QString TMinFenLeiGroup::Check() const
{
    // The name is checked after trimming. The category is judged by its hidden code, which only a
    // successful pick sets.
    if (!On()) return QString();
    if (ByName() && EdtMin->text().trimmed().isEmpty()) return QString::fromUtf16(Def.NoName);
    if (!ByName() && EdtLbbh->text().isEmpty()) return QString::fromUtf16(Def.NoFenLei);
    return QString();
}

QString TMinFenLeiGroup::Clause() const
{
    if (!On()) return QString();
    // In name mode the relation combo and the edit build the clause, with upper() on the column
    // when DaXie is set.
    if (ByName()) return MinClause(Def.MinColumn, DaXie, CbbMinGx->currentText(), EdtMin->text());
    const QString column = QStringLiteral(" and ") + QString::fromLatin1(Def.LbbhColumn);
    // With 含子分类, the column must be in the chosen category's quoted code list; otherwise it must
    // equal the single quoted code.
    if (ChkHanZiLei->isChecked()) return column + QStringLiteral(" in (") + EdtFenLeiQuan->text() + u')';
    return column + QStringLiteral(" = ") + QuotedStr(EdtLbbh->text());
}

QString TMinFenLeiGroup::MinText() const
{
    // Shows 不限 unless the condition is on and set to match by name, so the condition row shows
    // only what filters.
    return On() && ByName() ? EdtMin->text() : kBuXian;
}

QString TMinFenLeiGroup::FenLeiText() const
{
    // The category path is recorded only while the category mode is in force.
    return On() && !ByName() ? EdtFenLei->text() : kBuXian;
}

void TMinFenLeiGroup::PickMin()
{
    QVariantMap row;
    // A cancelled chooser leaves the name as it was; otherwise the definition's result column
    // fills the edit.
    if (FormRegistry::RunChooser(QString::fromLatin1(Def.Chooser), window(), row))
        EdtMin->setText(row.value(QString::fromLatin1(Def.ChooserField)).toString());
}

void TMinFenLeiGroup::PickFenLei()
{
    // Fills the path, code and code list from the definition's category table.
    PickCategory(window(), QString::fromLatin1(Def.FlTb), EdtFenLei, EdtLbbh, EdtFenLeiQuan);
}

// ---- product group

TSangPinGroup::TSangPinGroup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlSangPinZiLiao"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(2, 2, 2, 2);
    ChkSangPinZiLiao = Named(new QCheckBox(QStringLiteral("商品资料"), this), QStringLiteral("ChkSangPinZiLiao"));
    btnSangPinZiLiao = PickButton(this, QStringLiteral("btnSangPinZiLiao"));
    ChkPinMin = Named(new QCheckBox(QStringLiteral("商品名称"), this), QStringLiteral("ChkPinMin"));
    CbbSangPinMinGx = GuanXiCombo(this, QStringLiteral("CbbSangPinMinGx"));
    EdtSangPinMin = Named(new QLineEdit(this), QStringLiteral("EdtSangPinMin"));
    ChkXinHao = Named(new QCheckBox(QStringLiteral("型号规格"), this), QStringLiteral("ChkXinHao"));
    CbbSangPinXinHaoGx = GuanXiCombo(this, QStringLiteral("CbbSangPinXinHaoGx"));
    EdtSangPinXinHao = Named(new QLineEdit(this), QStringLiteral("EdtSangPinXinHao"));
    g->addWidget(ChkSangPinZiLiao, 0, 0);
    g->addWidget(btnSangPinZiLiao, 0, 1, Qt::AlignRight);
    g->addWidget(ChkPinMin, 1, 0);
    g->addWidget(CbbSangPinMinGx, 1, 1);
    g->addWidget(EdtSangPinMin, 2, 0, 1, 2);
    g->addWidget(ChkXinHao, 3, 0);
    g->addWidget(CbbSangPinXinHaoGx, 3, 1);
    g->addWidget(EdtSangPinXinHao, 4, 0, 1, 2);
    // The product checkbox and both sub-checkboxes each re-evaluate the enabled state.
    for (QCheckBox* c : {ChkSangPinZiLiao, ChkPinMin, ChkXinHao})
        connect(c, &QCheckBox::toggled, this, [this] { SetSangPinZiLiaoCtrlState(); });
    OnClick(btnSangPinZiLiao, this, &TSangPinGroup::Pick, kErrTiaoJian);
    // Run once so everything but the product checkbox starts disabled.
    SetSangPinZiLiaoCtrlState();
}

void TSangPinGroup::AddFenLei()
{
    // Relies on the constructor's grid layout, so it can only be called after construction.
    auto* g = static_cast<QGridLayout*>(layout());
    RBtnSangPinMin = Named(new QRadioButton(QStringLiteral("商品"), this), QStringLiteral("RBtnSangPinMin"));
    RBtnSangPinMin->setChecked(true);
    RBtnSangPinFenLei = Named(new QRadioButton(QStringLiteral("商品分类"), this), QStringLiteral("RBtnSangPinFenLei"));
    EdtSangPinFenLei = Named(new QLineEdit(this), QStringLiteral("EdtSangPinFenLei"));
    EdtSangPinFenLei->setReadOnly(true);
    BtnSangPinFenLei = PickButton(this, QStringLiteral("BtnSangPinFenLei"));
    ChkSangPinHanZiLei = Named(new QCheckBox(QStringLiteral("含子分类"), this), QStringLiteral("ChkSangPinHanZiLei"));
    EdtSangPinLbbh = Named(new QLineEdit(this), QStringLiteral("EdtSangPinLbbh"));
    EdtSangPinFenLeiQuan = Named(new QLineEdit(this), QStringLiteral("EdtSangPinFenLeiQuan"));
    EdtSangPinLbbh->hide();
    EdtSangPinFenLeiQuan->hide();
    // Shorter texts for the name and model checkboxes, which now sit under the 商品 radio.
    ChkPinMin->setText(QStringLiteral("品名"));
    ChkXinHao->setText(QStringLiteral("型号"));
    // laid out again with the two choices
    const QVector<QPair<QWidget*, QWidget*>> rows{
        {ChkSangPinZiLiao, btnSangPinZiLiao}, {RBtnSangPinMin, nullptr},   {ChkPinMin, CbbSangPinMinGx},
        {EdtSangPinMin, nullptr},             {ChkXinHao, CbbSangPinXinHaoGx}, {EdtSangPinXinHao, nullptr},
        {RBtnSangPinFenLei, nullptr},          {EdtSangPinFenLei, BtnSangPinFenLei}, {ChkSangPinHanZiLei, nullptr}};
    for (int r = 0; r < rows.size(); ++r) {
        // Each widget is taken out before being re-added, so it sits only in its new cell.
        for (QWidget* w : {rows[r].first, rows[r].second})
            if (w) g->removeWidget(w);
        // A row without a second widget spans both columns.
        g->addWidget(rows[r].first, r, 0, 1, rows[r].second ? 1 : 2);
        if (rows[r].second) g->addWidget(rows[r].second, r, 1);
    }
    for (QRadioButton* r : {RBtnSangPinMin, RBtnSangPinFenLei})
        connect(r, &QRadioButton::toggled, this, [this] { SetSangPinZiLiaoCtrlState(); });
    // Choosing the category radio by click ticks 含子分类 as a default; toggling it from code does
    // not, since only clicked is connected.
    connect(RBtnSangPinFenLei, &QRadioButton::clicked, ChkSangPinHanZiLei, [this] { ChkSangPinHanZiLei->setChecked(true); });
    OnClick(BtnSangPinFenLei, this, &TSangPinGroup::PickFenLei, kErrTiaoJian);
    SetSangPinZiLiaoCtrlState();
}

bool TSangPinGroup::ByFenLei() const
{
    // Without AddFenLei the radios are null, and the group always filters by name and model.
    return RBtnSangPinFenLei && RBtnSangPinFenLei->isChecked();
}

bool TSangPinGroup::On() const
{
    // A hidden group never filters, even with its checkbox ticked.
    return ChkSangPinZiLiao->isChecked() && !isHidden();
}

void TSangPinGroup::SetSangPinZiLiaoCtrlState()
{
    // The picker and the name and model checkboxes work only in name mode; each relation combo and
    // edit also needs its own checkbox.
    const bool all = ChkSangPinZiLiao->isChecked();
    if (RBtnSangPinMin) {
        RBtnSangPinMin->setEnabled(all);
        RBtnSangPinFenLei->setEnabled(all);
        for (QWidget* w : {static_cast<QWidget*>(EdtSangPinFenLei), static_cast<QWidget*>(BtnSangPinFenLei),
                           static_cast<QWidget*>(ChkSangPinHanZiLei)})
            w->setEnabled(all && ByFenLei());
    }
    const bool on = all && !ByFenLei();
    ChkPinMin->setEnabled(on);
    ChkXinHao->setEnabled(on);
    btnSangPinZiLiao->setEnabled(on);
    CbbSangPinMinGx->setEnabled(on && ChkPinMin->isChecked());
    EdtSangPinMin->setEnabled(on && ChkPinMin->isChecked());
    CbbSangPinXinHaoGx->setEnabled(on && ChkXinHao->isChecked());
    EdtSangPinXinHao->setEnabled(on && ChkXinHao->isChecked());
}

QString TSangPinGroup::Check() const
{
    if (!On()) return QString();
    if (ByFenLei())
        return EdtSangPinLbbh->text().isEmpty() ? QStringLiteral("选择了按商品分类统计，则必须指定商品分类！") : QString();
    // In name mode at least one of the two checkboxes must be ticked, but only the name text has
    // to be non-empty; an empty model text passes.
    if (!ChkPinMin->isChecked() && !ChkXinHao->isChecked())
        return QStringLiteral("选择了商品资料，则商品名和型号至少需要一个条件。");
    if (ChkPinMin->isChecked() && EdtSangPinMin->text().trimmed().isEmpty())
        return QStringLiteral("选择了按商品名统计，则商品名不能为空！");
    return QString();
}

QString TSangPinGroup::Clause() const
{
    if (!On()) return QString();
    // Same form as the partner and handler groups, on SPLBBH: the code list with 含子分类, otherwise
    // the single code.
    if (ByFenLei())
        return ChkSangPinHanZiLei->isChecked() ? QString(QStringLiteral(" and SPLBBH in (") + EdtSangPinFenLeiQuan->text() + u')')
                                               : QString(QStringLiteral(" and SPLBBH = ") + QuotedStr(EdtSangPinLbbh->text()));
    // Name and model clauses are joined with " and", so when both are ticked both must match.
    QString s;
    if (ChkPinMin->isChecked()) s += MinClause("spmc", DaXie, CbbSangPinMinGx->currentText(), EdtSangPinMin->text());
    if (ChkXinHao->isChecked()) s += MinClause("xhgg", DaXie, CbbSangPinXinHaoGx->currentText(), EdtSangPinXinHao->text());
    return s;
}

QString TSangPinGroup::PinMinText() const
{
    // Each text falls back to 不限 unless the panel is on, in name mode, and that checkbox is
    // ticked.
    return On() && !ByFenLei() && ChkPinMin->isChecked() ? EdtSangPinMin->text() : kBuXian;
}

QString TSangPinGroup::XinHaoText() const
{
    return On() && !ByFenLei() && ChkXinHao->isChecked() ? EdtSangPinXinHao->text() : kBuXian;
}

QString TSangPinGroup::FenLeiText() const
{
    // Recorded only in category mode.
    return On() && ByFenLei() ? EdtSangPinFenLei->text() : kBuXian;
}

void TSangPinGroup::PickFenLei()
{
    PickCategory(window(), QStringLiteral("spfl"), EdtSangPinFenLei, EdtSangPinLbbh, EdtSangPinFenLeiQuan);
}

void TSangPinGroup::Pick()
{
    QVariantMap row;
    // Fills both name and model from the chosen product but leaves the two checkboxes as they are.
    if (!FormRegistry::RunChooser(QStringLiteral("TFrmSangPinZiLiaoGuanLi"), window(), row)) return;
    EdtSangPinMin->setText(row.value(QStringLiteral("SPMC")).toString());
    EdtSangPinXinHao->setText(row.value(QStringLiteral("XHGG")).toString());
}

// ---- conditions row

void FillTiaoJianCds(TClientDataSet& cds, const QVector<TTiaoJianField>& fields)
{
    // The fields are rebuilt from scratch on each call, so the data set always holds exactly the
    // given fields and a single row.
    cds.ClearFields();
    for (const TTiaoJianField& f : fields) cds.AddField(f.Name, f.Type, f.Size);
    cds.CreateDataSet();
    cds.Append();
    for (const TTiaoJianField& f : fields) cds.FieldByName(f.Name).SetValue(f.Value);
    cds.Post();
}

void TrimEdits(QWidget* w)
{
    // Covers every QLineEdit under the widget, hidden ones included, and writes back only the
    // texts that change.
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
        const QString t = e->text().trimmed();
        if (t != e->text()) e->setText(t);
    }
}

// ---- the panels together

QString TTonJiTiaoJian::Check(QWidget* window) const
{
    // Trimming comes first, so the checks and the later clauses see the same texts.
    TrimEdits(window);
    QString m;
    if (pnl1 && !(m = pnl1->Check()).isEmpty()) return m;
    if (pnlWangLaiDanWei && !(m = pnlWangLaiDanWei->Check()).isEmpty()) return m;
    if (pnlJinSouRen && !(m = pnlJinSouRen->Check()).isEmpty()) return m;
    if (pnlSangPinZiLiao && !(m = pnlSangPinZiLiao->Check()).isEmpty()) return m;
    return QString();
}

// The period adds nothing here; only the three filter groups contribute fragments, in the order
// partner, handler, product.
QString TTonJiTiaoJian::Clause() const
{
    QString s;
    if (pnlWangLaiDanWei) s += pnlWangLaiDanWei->Clause();
    if (pnlJinSouRen) s += pnlJinSouRen->Clause();
    if (pnlSangPinZiLiao) s += pnlSangPinZiLiao->Clause();
    return s;
}

// Upper-cases the name edits of the groups whose DaXie is set, to match MinClause's upper(column);
// category edits are left alone.
void TTonJiTiaoJian::DaXieEdits() const
{
    for (TMinFenLeiGroup* g : {pnlWangLaiDanWei, pnlJinSouRen})
        if (g && g->DaXie) DaXieEdit(g->EdtMin);
    if (pnlSangPinZiLiao && pnlSangPinZiLiao->DaXie) {
        DaXieEdit(pnlSangPinZiLiao->EdtSangPinMin);
        DaXieEdit(pnlSangPinZiLiao->EdtSangPinXinHao);
    }
}

QVector<TTiaoJianField> TTonJiTiaoJian::Fields() const
{
    QVector<TTiaoJianField> f;
    if (pnl1) {
        // Only panels that exist add fields, so the row's shape depends on the window.
        f.append({QStringLiteral("QiRi"), TFieldType::Date, 0, pnl1->QiRi()});
        f.append({QStringLiteral("ZhiRi"), TFieldType::Date, 0, pnl1->ZhiRi()});
    }
    if (pnlWangLaiDanWei) {
        // String sizes: 200 for the partner name and 500 for its category path.
        f.append({QStringLiteral("WangLaiDanWei"), TFieldType::String, 200, pnlWangLaiDanWei->MinText()});
        f.append({QStringLiteral("WangLaiDanWeiFenLei"), TFieldType::String, 500, pnlWangLaiDanWei->FenLeiText()});
    }
    if (pnlJinSouRen) {
        f.append({QStringLiteral("JinSouRen"), TFieldType::String, 20, pnlJinSouRen->MinText()});
        f.append({QStringLiteral("JinSouRenFenLei"), TFieldType::String, 200, pnlJinSouRen->FenLeiText()});
    }
    // The product fields are added only while the product panel is shown.
    if (pnlSangPinZiLiao && !pnlSangPinZiLiao->isHidden()) {
        f.append({QStringLiteral("PinMin"), TFieldType::String, 200, pnlSangPinZiLiao->PinMinText()});
        f.append({QStringLiteral("XinHao"), TFieldType::String, 100, pnlSangPinZiLiao->XinHaoText()});
    }
    return f;
}
