/*
 * Implements the product kind: its management window with a label-printing button, and its record
 * dialog with barcode, prices, opening cost price and stock limits. TiaoMaCuoWu checks a barcode's
 * format and whether another product already uses it, GeShiHuaDanJia formats prices, and
 * KuCunXianValue/KuCunXianError parse and check stock limits. The dialog loads from fun_spxq
 * joined to spzl, checks its boxes in BeforeSaveCheck, and builds an insert or update followed by
 * a separate stock-limit update. A modify that changes the opening cost price adds the
 * cost-reposting statements. DaYinBiaoQian reads the chosen products in batches and passes the
 * repeated rows to the print hook.
 */
#include "basicdata/SangPinZiLiao.h"

#include "core/AppInfo.h"
#include "core/Dialogs.h"
#include "data/ClientDataSet.h"
#include "data/Cost.h"
#include "core/Fixed.h"
#include "data/Posting.h"
#include "core/SqlText.h"
#include "core/Operator.h"
#include "core/QuanXian.h"
#include "core/TiaoMa.h"
#include "core/ErrorNumbers.h"
#include "core/SafeCall.h"
#include "data/BaoBiaoKind.h"
#include "data/SuJuMuKuai.h"
#include "grid/ListGrid.h"
#include "grid/PagedList.h"
#include "print/BaoBiaoDaYinJob.h"
#include "report/Cols.h"
#include "report/DefaultColSets.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace {

QLineEdit* Edit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // A length of 0 leaves the edit's default maximum in place.
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

TFixed Price(const QLineEdit* e)
{
    // Empty or unparseable text falls back to a default TFixed, the value that the negative checks
    // compare with; the result is rounded to the unit-price decimals.
    return TFixed::ParseOr(e->text().trimmed(), TFixed()).Round(XtszInfo.DanJiaXiaoSu);
}

// 期初成本价 as SQL: empty stays null (进价 is taken instead)
QString OpeningPrice(const QLineEdit* e)
{
    // SqlNum gives the rounded price as SQL text.
    return e->text().trimmed().isEmpty() ? QStringLiteral("null") : SqlNum(Price(e));
}

QString NullIfEmpty(const QString& code)
{
    // An empty category code or barcode is written as SQL null rather than an empty string.
    return code.isEmpty() ? QStringLiteral("null") : QuotedStr(code);
}

} // namespace

QString TiaoMaCuoWu(const QString& code, const QString& id, bool* askFailed)
{
    // Reset first, so the caller can tell a clean pass from a failed query.
    if (askFailed) *askFailed = false;
    // An empty barcode is allowed and needs no check.
    if (code.isEmpty()) return QString();
    // The format check comes before any query, and its message is returned as it is.
    if (QString wrong = TiaoMa::JianCa(code); !wrong.isEmpty()) return wrong;
    QStringList data;
    // `id <> ...` leaves out the product being modified; for a new product the id is empty. nullif
    // keeps empty barcodes from matching. Example: if product A has barcode X, modifying A passes,
    // while adding another product with X names A.
    if (!Dm1 || !Dm1->dmGetSj2({QStringLiteral("select first 1 spmc from spzl where nullif(tm, '') = ") +
                                QuotedStr(code) + QStringLiteral(" and id <> ") + QuotedStr(id)},
                               data, kQxWuXu)) {
        // A failed query returns an empty text with askFailed set, so the caller must check both.
        if (askFailed) *askFailed = true;
        return QString();
    }
    TClientDataSet cds;
    cds.SetXmlData(data.value(0));
    if (cds.IsEmpty()) return QString();
    cds.First();
    return QStringLiteral("条码“") + code + QStringLiteral("”已被商品“") +
           cds.FieldByName(QStringLiteral("spmc")).AsString() + QStringLiteral("”使用！");
}

QString GeShiHuaDanJia(const QString& text)
{
    // Empty or bad text is shown as the default value with the configured price decimals.
    return TFixed::ParseOr(text.trimmed(), TFixed()).ToString(XtszInfo.DanJiaXiaoSu);
}

TFrmSangPinZiLiaoGuanLi::TFrmSangPinZiLiaoGuanLi(QWidget* parent) : TFrmJiBenZiLiaoGuanLiBase(kSangPinZiLiao, parent)
{
    setObjectName(QStringLiteral("FrmSangPinZiLiaoGuanLi"));
    // The factory that the base window calls to open this kind's record dialog.
    XinXiFrmClass = [](QWidget* p) { return new TFrmSangPinZiLiaoXinXi(p); };
    btnDyBq = AddBarButton("btnDyBq", QStringLiteral("打印标签"));
    connect(btnDyBq, &QPushButton::clicked, this,
            SafeSlot(ErrNo::kRecordList, this, &TFrmSangPinZiLiaoGuanLi::DaYinBiaoQian));
}

void TFrmSangPinZiLiaoGuanLi::DaYinBiaoQian()
{
    // the products in the order they were picked
    QVector<int> picked = List->DbGrd1->SelectedRows();
    // Uses the multi-selection; with none, the current row; with neither, the list stays empty.
    if (picked.isEmpty() && List->DbGrd1->CurrentRow() >= 0) picked << List->DbGrd1->CurrentRow();
    const int idField = List->Cds1->FieldIndex(QStringLiteral("ID"));
    QStringList ids;
    for (const int r : std::as_const(picked)) {
        const QString id = List->Cds1->RowValue(r, idField).toString();
        // Empty IDs and repeats are dropped, and each ID keeps its first position.
        if (!id.isEmpty() && !ids.contains(id)) ids << id;
    }
    if (ids.isEmpty()) {
        TiShiKuang(QStringLiteral("请先选择要打印标签的商品！"));
        return;
    }
    QString typed = QStringLiteral("1");
    if (!ShuRuKuang(QStringLiteral("每种商品打印几张标签？"), typed)) return;
    bool number = false;
    // Only whole numbers from 1 to 999 pass; "3" gives three labels per product, while "0", "abc"
    // or "1000" are refused.
    const int count = typed.trimmed().toInt(&number);
    constexpr int kMost = 999;
    if (!number || count < 1 || count > kMost) {
        TiShiKuang(QStringLiteral("标签张数应为1到%1之间的整数！").arg(kMost));
        return;
    }
    // the label set's columns, read as they are now, a few hundred products to a statement
    const TBaoBiaoKind& kind = BaoBiaoKind(TBaoBiao::SpBq);
    TCols_vo cols;
    // The select list is the DbZdm of each column in the label report's column set.
    ApplyColSet(QString::fromLatin1(kind.ZbzdSet), cols);
    QStringList fields;
    for (const TColInfo_vo& c : cols.ColInfos) fields << c.DbZdm;
    QStringList sqls;
    // Up to 500 IDs per statement; 1200 IDs give three statements of 500, 500 and 200.
    for (int first = 0; first < ids.size(); first += 500) {
        QStringList quoted;
        for (const QString& id : ids.mid(first, 500)) quoted << QuotedStr(id);
        sqls << QStringLiteral("select ") + fields.join(u',') + QStringLiteral(" from spzl where id in (") +
                    quoted.join(u',') + u')';
    }
    // One dataset per statement; ids is not empty here, so parts has at least one entry for the
    // front() below.
    std::vector<TClientDataSet> parts(sqls.size());
    QVector<TClientDataSet*> into;
    for (TClientDataSet& p : parts) into << &p;
    if (!Dm1 || !Dm1->dmGetSj2(sqls, into, kQxWuXu)) {
        CuoWuKuang(QStringLiteral("数据读取错误!"), sqls.value(0), AppInfo.LogFile, ErrNo::kRecordRead);
        return;
    }
    // each product as many times as asked, in the order picked (one deleted meanwhile is left out)
    QHash<QString, QVector<QVariant>> found;
    for (const TClientDataSet& p : parts)
        for (int r = 0; r < p.RecordCount(); ++r) {
            QVector<QVariant> row;
            for (int c = 0; c < p.FieldCount(); ++c) row << p.RowValue(r, c);
            // Rows from all batches are keyed by their ID value, so lookups keep the picked order.
            found.insert(row.value(p.FieldIndex(QStringLiteral("ID"))).toString(), row);
        }
    QVector<QVector<QVariant>> labels;
    for (const QString& id : std::as_const(ids))
        if (const auto f = found.constFind(id); f != found.cend()) labels.insert(labels.size(), count, *f);
    TTonJiDaYinJob job;
    job.BaoBiaoDaYinClass = QString::fromLatin1(kind.DaYinClass);
    job.MuBanLeiXin = QString::fromLatin1(kind.MuBanName);
    job.Caption = QString::fromUtf16(kind.Title);
    job.Zbzd = &cols;
    // Every batch has the same select list, so the first batch's field definitions describe all
    // the rows.
    job.JieGuo = TClientDataSet::MakeXml(parts.front().FieldDefs(), labels);
    TonJiDaYinHooks().DaYin(this, job);
}

TFrmSangPinZiLiaoXinXi::TFrmSangPinZiLiaoXinXi(QWidget* parent) : TFrmJiBenZiLiaoXinXiBase(kSangPinZiLiao, parent)
{
    setObjectName(QStringLiteral("FrmSangPinZiLiaoXinXi"));
    // Text boxes allow 50 characters and 单位 allows 10; prices, opening cost and limits have no set
    // length.
    edtJm = Edit(Body, "edtJm", 50);
    edtSpmc = Edit(Body, "edtSpmc", 50);
    edtXhgg = Edit(Body, "edtXhgg", 50);
    edtTm = Edit(Body, "edtTm", 50);
    FenLei = NewFenLeiEdit();
    edtDw = Edit(Body, "edtDw", 10);
    edtJj = Edit(Body, "edtJj", 0);
    edtSj = Edit(Body, "edtSj", 0);
    edtQccbj = Edit(Body, "edtQccbj", 0);
    edtBz = Edit(Body, "edtBz", 50);
    AddRow(QStringLiteral("助记码"), edtJm);
    // An empty 助记码 is filled on save from the initials of 商品名称.
    SetJianMaFrom(edtJm, edtSpmc);
    AddRow(QStringLiteral("商品名称"), edtSpmc);
    AddRow(QStringLiteral("型号规格"), edtXhgg);
    AddRow(QStringLiteral("条码"), edtTm);
    AddRow(QStringLiteral("类别"), FenLei);
    AddRow(QStringLiteral("单位"), edtDw);
    AddRow(QStringLiteral("进价"), edtJj);
    AddRow(QStringLiteral("售价"), edtSj);
    QLabel* qccbjLabel = AddRow(QStringLiteral("期初成本价"), edtQccbj);
    // a cost: neither shown nor written without the right to see costs
    fCosts = CurUser.GetQuanXian(kQxChaKanChengBenMaoLi);
    qccbjLabel->setVisible(fCosts);
    edtQccbj->setVisible(fCosts);
    // The stock-limit rows come between 期初成本价 and 备注.
    AddKuCunXian();
    AddRow(QStringLiteral("备注"), edtBz);
    // Enter in 备注, the last box, saves.
    SaveOnEnter(edtBz);
    for (QLineEdit* e : {edtJj, edtSj}) {
        e->setAlignment(Qt::AlignRight);
        // Prices are reformatted when focus leaves the box.
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(GeShiHuaDanJia(e->text())); });
    }
    edtQccbj->setAlignment(Qt::AlignRight);
    connect(edtQccbj, &QLineEdit::editingFinished, this, [this] {
        // An empty opening cost price stays empty, since empty means null on insert and 进价 on
        // modify.
        if (!edtQccbj->text().trimmed().isEmpty()) edtQccbj->setText(GeShiHuaDanJia(edtQccbj->text()));
    });
    setMinimumWidth(380);
}

void TFrmSangPinZiLiaoXinXi::FormShow()
{
    // Runs before the base show, so the deferred FillCtrls overwrites these defaults in the modes
    // that load a record.
    edtJj->setText(GeShiHuaDanJia(QString()));
    edtSj->setText(GeShiHuaDanJia(QString()));
    // Presets the category from the opener; plain add keeps it.
    FenLei->Set(CurentLbbh, CurentLbPath);
    TFrmJiBenZiLiaoXinXiBase::FormShow();
    // A preset barcode applies only to plain add, after the base show.
    if (!YuSheTiaoMa.isEmpty() && DanJuXianShiFangShi == kFangShiTianJia) edtTm->setText(YuSheTiaoMa);
    edtJm->setFocus();
}

bool TFrmSangPinZiLiaoXinXi::FillCtrls()
{
    TClientDataSet cds;
    // fun_spxq supplies the detail row; the join to spzl adds qccbj, tm and the two stock limits.
    if (!DuJiLu(QStringLiteral("select s.*, p.qccbj, p.tm, p.kcxx, p.kcsx from fun_spxq(") + QuotedStr(IDValue) + u',' +
                    QuotedStr(QStringLiteral("(所有)")) + QStringLiteral(") s join spzl p on p.id = s.id"),
                cds))
        return false;
    auto text = [&](const char* f) { return cds.FieldByName(QLatin1String(f)).AsString(); };
    edtJm->setText(text("jm"));
    edtSpmc->setText(text("spmc"));
    edtXhgg->setText(text("xhgg"));
    // a copy gets no barcode: it is the other product's
    edtTm->setText(DanJuXianShiFangShi == kFangShiFuZhiTianJia ? QString() : text("tm"));
    FenLei->Set(text("lbbh"), text("lbpath"));
    edtDw->setText(text("dw"));
    edtJj->setText(cds.FieldByName(QStringLiteral("jj")).AsFixed().ToString(XtszInfo.DanJiaXiaoSu));
    edtSj->setText(cds.FieldByName(QStringLiteral("sj")).AsFixed().ToString(XtszInfo.DanJiaXiaoSu));
    edtBz->setText(text("bz"));
    const bool noQccbj = cds.FieldByName(QStringLiteral("qccbj")).IsNull();
    const TFixed qccbj = cds.FieldByName(QStringLiteral("qccbj")).AsFixed();
    // Without the cost right, the box stays empty.
    edtQccbj->setText(noQccbj || !fCosts ? QString() : qccbj.ToString(XtszInfo.DanJiaXiaoSu));
    // Keeps the loaded value as SQL text, whether or not it is shown, so SetSaveSql can tell
    // whether it changed.
    fQccbj = noQccbj ? QStringLiteral("null") : SqlNum(qccbj);
    // Limits use quantity decimals; a null limit is shown empty, so the box shows its "不限"
    // placeholder.
    for (auto [e, f] : {std::pair{edtKcxx, "kcxx"}, std::pair{edtKcsx, "kcsx"}}) {
        const TField limit = cds.FieldByName(QLatin1String(f));
        e->setText(limit.IsNull() ? QString() : limit.AsFixed().ToString(XtszInfo.SuLiangXiaoSu));
    }
    return true;
}

bool TFrmSangPinZiLiaoXinXi::BeforeSaveCheck()
{
    // Boxes are trimmed, and prices reformatted, before any check, so the checked text is the
    // saved text.
    for (QLineEdit* e : {edtJm, edtSpmc, edtXhgg, edtTm, edtDw, edtJj, edtSj, edtBz})
        e->setText(e->text().trimmed());
    for (QLineEdit* e : {edtJj, edtSj}) e->setText(GeShiHuaDanJia(e->text()));
    edtQccbj->setText(edtQccbj->text().trimmed());
    if (!edtQccbj->text().isEmpty()) edtQccbj->setText(GeShiHuaDanJia(edtQccbj->text()));
    if (edtSpmc->text().isEmpty()) {
        TiShiKuang(QStringLiteral("商品名称不能为空！"));
        edtSpmc->setFocus();
        return false;
    }
    // An empty opening cost price reads as the default value and passes.
    if (Price(edtQccbj) < TFixed()) {
        TiShiKuang(QStringLiteral("期初成本价不能为负数！"));
        edtQccbj->setFocus();
        return false;
    }
    const bool modify = DanJuXianShiFangShi == kFangShiXiuGai;
    bool askFailed = false;
    // Only modify leaves its own id out; add and copy-add pass an empty id, so any other product's
    // use counts.
    if (const QString wrong = TiaoMaCuoWu(edtTm->text(), modify ? IDValue : QString(), &askFailed);
        !wrong.isEmpty() || askFailed) {
        TiShiKuang(askFailed ? QStringLiteral("检查条码时失败！") : wrong);
        edtTm->setFocus();
        return false;
    }
    // Checked last; it rewrites the limit boxes in rounded form.
    if (!KuCunXianCheck()) return false;
    // Returns focus to 助记码, ready for continue-add.
    edtJm->setFocus();
    return true;
}

QStringList TFrmSangPinZiLiaoXinXi::SetSaveSql()
{
    const QString q = QStringLiteral(", ");
    if (DanJuXianShiFangShi == kFangShiTianJia || DanJuXianShiFangShi == kFangShiFuZhiTianJia) {
        // A new key on each save, so continue-add in the same dialog inserts a new record each
        // time.
        SavedID = XinLsh();
        return {
            QStringLiteral("insert into spzl(Id, spmc, xhgg, dw, jj, sj, bz, lbbh, jm, qccbj, tm) values (") +
            QuotedStr(SavedID) + q + QuotedStr(edtSpmc->text()) + q + QuotedStr(edtXhgg->text()) + q +
            QuotedStr(edtDw->text()) + q + SqlNum(Price(edtJj)) + q + SqlNum(Price(edtSj)) + q +
            QuotedStr(edtBz->text()) + q + NullIfEmpty(FenLei->Lbbh) + q + QuotedStr(edtJm->text()) + q +
            (fCosts ? OpeningPrice(edtQccbj) : QStringLiteral("null")) + q + NullIfEmpty(edtTm->text()) + u')',
            KuCunXianSql()};
    }
    if (DanJuXianShiFangShi == kFangShiXiuGai) {
        SavedID = IDValue;
        // empty: 进价, as for a new product
        const QString qccbj = edtQccbj->text().isEmpty() ? SqlNum(Price(edtJj)) : OpeningPrice(edtQccbj);
        // Without the cost right, the update leaves qccbj untouched.
        QStringList sqls{QStringLiteral("update spzl set   spmc = ") + QuotedStr(edtSpmc->text()) +
                         QStringLiteral(", xhgg = ") + QuotedStr(edtXhgg->text()) +
                         QStringLiteral(", dw = ") + QuotedStr(edtDw->text()) + QStringLiteral(", jj = ") +
                         SqlNum(Price(edtJj)) + QStringLiteral(", sj = ") + SqlNum(Price(edtSj)) +
                         QStringLiteral(", bz = ") + QuotedStr(edtBz->text()) + QStringLiteral(", lbbh = ") +
                         NullIfEmpty(FenLei->Lbbh) + QStringLiteral(", jm = ") + QuotedStr(edtJm->text()) +
                         (fCosts ? QStringLiteral(", qccbj = ") + qccbj : QString()) + QStringLiteral(", tm = ") +
                         NullIfEmpty(edtTm->text()) + QStringLiteral(" where id = ") + QuotedStr(SavedID),
                         KuCunXianSql()};
        // the costs follow a new opening cost price, in the same transaction
        if (fCosts && qccbj != fQccbj) sqls << RepostProductCostsSql(SavedID);
        return sqls;
    }
    // An unknown mode gives an empty list, so SaveToDb returns false with no further message.
    TiShiKuang(QStringLiteral("传入参数错误，无法获得sql！"));
    return {};
}

QStringList TFrmSangPinZiLiaoXinXi::SetCmdSql()
{
    // The read-back for other windows: the kind's column set for the saved id.
    return {Lbzd.GetSql() + QStringLiteral(" from spzl where id = ") + QuotedStr(SavedID)};
}

bool KuCunXianValue(const QString& text, std::optional<TFixed>& value)
{
    // Cleared first; empty text is valid and means no limit.
    value.reset();
    const QString t = text.trimmed();
    if (t.isEmpty()) return true;
    const std::optional<TFixed> v = TFixed::Parse(t);
    if (!v) return false;
    value = v->Round(XtszInfo.SuLiangXiaoSu);
    return true;
}

QString KuCunXianError(const std::optional<TFixed>& xiaXian, const std::optional<TFixed>& shangXian)
{
    // Negative values are refused first, then an upper limit below the lower one; lower 10 with
    // upper 5 is refused, and equal limits pass.
    if (xiaXian && *xiaXian < TFixed()) return QStringLiteral("库存下限不能为负数！");
    if (shangXian && *shangXian < TFixed()) return QStringLiteral("库存上限不能为负数！");
    if (xiaXian && shangXian && *shangXian < *xiaXian) return QStringLiteral("库存上限不能小于库存下限！");
    return {};
}

void TFrmSangPinZiLiaoXinXi::AddKuCunXian()
{
    edtKcxx = Edit(Body, "edtKcxx", 0);
    edtKcsx = Edit(Body, "edtKcsx", 0);
    AddRow(QStringLiteral("库存下限"), edtKcxx);
    AddRow(QStringLiteral("库存上限"), edtKcsx);
    for (QLineEdit* e : {edtKcxx, edtKcsx}) {
        e->setAlignment(Qt::AlignRight);
        e->setPlaceholderText(QStringLiteral("不限"));
    }
    // in the order of the rows, 备注 last
    setTabOrder(edtQccbj, edtKcxx);
    setTabOrder(edtKcxx, edtKcsx);
    setTabOrder(edtKcsx, edtBz);
}

bool TFrmSangPinZiLiaoXinXi::KuCunXianCheck()
{
    std::optional<TFixed> xx, sx;
    const auto refuse = [](QLineEdit* e, const QString& message) {
        TiShiKuang(message);
        e->setFocus();
        return false;
    };
    if (!KuCunXianValue(edtKcxx->text(), xx)) return refuse(edtKcxx, QStringLiteral("库存下限必须是数字！"));
    if (!KuCunXianValue(edtKcsx->text(), sx)) return refuse(edtKcsx, QStringLiteral("库存上限必须是数字！"));
    const QString error = KuCunXianError(xx, sx);
    // Focus goes to the lower limit only when it is negative; otherwise it goes to the upper
    // limit.
    if (!error.isEmpty()) return refuse(xx && *xx < TFixed() ? edtKcxx : edtKcsx, error);
    // Boxes are rewritten with the rounded values, so what is shown matches what is written.
    for (auto [e, v] : {std::pair{edtKcxx, xx}, std::pair{edtKcsx, sx}})
        e->setText(v ? v->ToString(XtszInfo.SuLiangXiaoSu) : QString());
    return true;
}

QString TFrmSangPinZiLiaoXinXi::KuCunXianSql() const
{
    std::optional<TFixed> xx, sx;
    // Parsed again from the boxes; KuCunXianCheck has already refused non-numbers.
    KuCunXianValue(edtKcxx->text(), xx);
    KuCunXianValue(edtKcsx->text(), sx);
    const auto sql = [](const std::optional<TFixed>& v) { return v ? SqlNum(*v) : QStringLiteral("null"); };
    // Keyed by SavedID, so it relies on SetSaveSql having set SavedID and runs after the insert or
    // update.
    return QStringLiteral("update spzl set kcxx = ") + sql(xx) + QStringLiteral(", kcsx = ") + sql(sx) +
           QStringLiteral(" where id = ") + QuotedStr(SavedID);
}

void TFrmSangPinZiLiaoXinXi::DelSelfText()
{
    // The base clears the editable boxes, the limits included; the prices go back to their
    // formatted default and the category stays.
    TFrmJiBenZiLiaoXinXiBase::DelSelfText();
    edtJj->setText(GeShiHuaDanJia(QString()));
    edtSj->setText(GeShiHuaDanJia(QString()));
    edtJm->setFocus();
}
