/*
 * Builds the two stock value windows (by product, by category). KuCunJinESql gives each product's
 * stock, cost price and value, read from spzl for "now" or from the stock record for a chosen day.
 * SetSqlTiaoJian wraps that statement with the product filter and the zero-stock option, and
 * stores it in fSqlTiaoJian together with the category in fFenLei. OpenDb reads those two fields,
 * so it must run after SetSqlTiaoJian. It either selects the grid's columns straight from the
 * wrapped statement or hands it to FenLeiSql to be summed per category. SetJieGuoCap sums KCJE
 * into the label above the grid and sets the footer sums.
 */
#include "stats/KuCunJinE.h"

#include "core/AppInfo.h"
#include "core/Clock.h"
#include "core/QuanXian.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "grid/ListGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

// class, title, settings name; right, report kind; by category, footer sums, total
const TKuCunJinEDef kDefs[] = {
    {{"TFrmKuCunJinEAnSangPin", u"按商品统计库存金额", "KcJeAnSpSName", kQxChaKanChengBenMaoLi,
      TBaoBiao::KcJeAnSp, ""},
     false},
    {{"TFrmKuCunJinEAnFenLei", u"按分类统计库存金额", "KcJeAnFlSName", kQxChaKanChengBenMaoLi,
      TBaoBiao::KcJeAnFl, ""},
     true},
};

// One row per category right below `lbbh` (the top when empty) over all below it, one for the
// products of `lbbh` itself, or for those without a category at the top: the rows do not overlap,
// so their sums are the total. Each category with its path ("饮品 / 果汁"), each with itself and
// every category below it, and the products' sums per category first; `select` the select list.
QString FenLeiSql(const QString& products, const QString& lbbh, const QString& select)
{
    // An empty category means the rows are the top-level categories, plus one extra row for
    // products with no category at all.
    const bool top = lbbh.isEmpty();
    // t gives each category its path from a root. a pairs each category (zx) with itself and every
    // descendant. Joining s to a on the product's category and then to g on zx adds each product's
    // sums to every ancestor. Example: 饮品 holds products worth 20 and its child 果汁 holds products
    // worth 10. a has (饮品,饮品), (果汁,果汁) and (饮品,果汁), so at the top the 饮品 row sums 20 + 10 = 30.
    QString sql =
        QStringLiteral(
            "with recursive t (lbbh, flmc) as (select lbbh, cast(lbmc as varchar(1000)) from spfl "
            "where flbh is null union all select f.lbbh, t.flmc || ' / ' || f.lbmc from spfl f "
            "join t on f.flbh = t.lbbh), "
            "a (zx, lbbh) as (select lbbh, lbbh from spfl union all select a.zx, f.lbbh from spfl f "
            "join a on f.flbh = a.lbbh), "
            "s as (select splbbh, sum(kcs) kcs, sum(kcje) kcje from (") +
        products + QStringLiteral(") group by splbbh) ") + select +
        QStringLiteral(
            " from (select g.lbbh, t.flmc, sum(s.kcs) kcs, sum(s.kcje) kcje "
            "from s join a on a.lbbh = s.splbbh join spfl g on g.lbbh = a.zx join t on t.lbbh = g.lbbh "
            "where g.flbh ") +
        (top ? QStringLiteral("is null") : QStringLiteral("= ") + QuotedStr(lbbh)) +
        QStringLiteral(" group by g.lbbh, t.flmc union all ");
    // The casts give the extra row's two label columns fixed types, so the union's columns line up
    // with the grouped branch above. The row takes the summed stock of products whose splbbh is
    // null.
    if (top)
        return sql + QStringLiteral("select cast('' as varchar(30)), cast(") +
               QuotedStr(QStringLiteral("（未分类）")) +
               QStringLiteral(" as varchar(1000)), kcs, kcje from s where splbbh is null) x");
    // Below a chosen category, the products assigned to that category itself form one row under
    // its own path. Products of its children are counted only in the child rows, so no amount is
    // counted twice.
    return sql +
           QStringLiteral(
               "select t.lbbh, t.flmc, s.kcs, s.kcje from s join t on t.lbbh = s.splbbh where s.splbbh = ") +
           QuotedStr(lbbh) + QStringLiteral(") x");
}

}   // namespace

const TKuCunJinEDef* KuCunJinEDefs(int& count)
{
    // Two windows: by product, then by category.
    count = int(std::size(kDefs));
    return kDefs;
}

// With an invalid date the values come from spzl as they stand; only cbj and kcje fall back to 0
// there.
QString KuCunJinESql(const QDate& jzrq)
{
    // With a date, a product with no record row up to that day falls back to its opening stock.
    // Example: qcs 5, qccbj null, jj 3 gives kcs 5, cbj 3 and kcje 15.0000.
    if (!jzrq.isValid())
        return QStringLiteral(
            "select p.id spid, p.spmc, p.xhgg, p.dw, p.lbbh splbbh, p.kcs, coalesce(p.cbj, 0) cbj, "
            "coalesce(p.kcje, 0) kcje from spzl p");
    // a row of the last voucher up to the day (the index walked backwards), then the last row of
    // that voucher and product (its lines in order)
    return QStringLiteral(
               "select p.id spid, p.spmc, p.xhgg, p.dw, p.lbbh splbbh, coalesce(r.jcsl, p.qcs, 0) kcs, "
               "coalesce(r.jccbj, p.qccbj, p.jj, 0) cbj, coalesce(r.jcje, cast(coalesce(p.qcs, 0) * "
               "coalesce(p.qccbj, p.jj, 0) as numeric(18,4))) kcje from spzl p "
               "left join spcrkjl v on v.rdb$db_key = (select first 1 y.rdb$db_key from spcrkjl y "
               "where y.spid = p.id and y.ywrq <= ") +
           SqlRiQi(jzrq) +
           QStringLiteral(" order by y.spid desc, y.ywrq desc, y.shxh desc) "
                          "left join spcrkjl r on r.rdb$db_key = (select first 1 x.rdb$db_key from spcrkjl x "
                          "where x.spid = v.spid and x.ywrq = v.ywrq and x.shxh = v.shxh "
                          "order by x.djlsh desc, x.djlx desc, x.lx, x.xh desc)");
}

// The search conditions are a panel (now or a cut-off day, hide zero stock) and a product group
// that can also filter by category.
TFrmKuCunJinE::TFrmKuCunJinE(const TKuCunJinEDef& def, QWidget* parent)
    : TFrmTonJiBase(def.TonJi, parent), KcDef(def)
{
    fCanSort = true;
    btn1->show();
    btn2->show();
    lbl3->setText(QStringLiteral("注：\n    库存金额按移动加权平均成本计算，未审核的单据不列入统计。"));

    auto* pnl = new QWidget(this);
    pnl->setObjectName(QStringLiteral("pnl1"));
    auto* g = new QGridLayout(pnl);
    g->setContentsMargins(2, 2, 2, 2);
    RBtnDangQian = new QRadioButton(QStringLiteral("当前库存"), pnl);
    RBtnDangQian->setObjectName(QStringLiteral("RBtnDangQian"));
    RBtnDangQian->setChecked(true);
    RBtnJzrq = new QRadioButton(QStringLiteral("截止日期"), pnl);
    RBtnJzrq->setObjectName(QStringLiteral("RBtnJzrq"));
    DtpJzrq = new QDateEdit(pnl);
    DtpJzrq->setObjectName(QStringLiteral("DtpJzrq"));
    DtpJzrq->setCalendarPopup(true);
    DtpJzrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DtpJzrq->setDate(TClock::Today());
    // The date is off while "当前库存" is checked; the connection below ties its enabled state to the
    // "截止日期" radio button.
    DtpJzrq->setEnabled(false);
    ChkYinCangLin = new QCheckBox(QStringLiteral("不显示库存为0的商品"), pnl);
    ChkYinCangLin->setObjectName(QStringLiteral("ChkYinCangLin"));
    g->addWidget(RBtnDangQian, 0, 0, 1, 2);
    g->addWidget(RBtnJzrq, 1, 0);
    g->addWidget(DtpJzrq, 1, 1);
    g->addWidget(ChkYinCangLin, 2, 0, 1, 2);
    connect(RBtnJzrq, &QRadioButton::toggled, DtpJzrq, &QDateEdit::setEnabled);
    AddTiaoJian(pnl);
    Tj.pnlSangPinZiLiao = new TSangPinGroup(this);
    Tj.pnlSangPinZiLiao->AddFenLei();
    AddTiaoJian(Tj.pnlSangPinZiLiao);

    // the total value above the result
    auto* page = new QWidget(pgc2);
    page->setObjectName(QStringLiteral("tsBaoBiao"));
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 4, 0, 0);
    lay->setSpacing(4);
    LblZongJinE = new QLabel(page);
    LblZongJinE->setObjectName(QStringLiteral("LblZongJinE"));
    QFont f = LblZongJinE->font();
    f.setBold(true);
    f.setPointSize(12);
    LblZongJinE->setFont(f);
    LblZongJinE->setContentsMargins(6, 0, 0, 0);
    // The grid is taken out of its tab and put into a new page under the total label. The page is
    // then inserted at the same index with the same caption, so the tab order and title stay as
    // before.
    const int i = pgc2->indexOf(DbGrdEh1);
    const QString caption = pgc2->tabText(i);
    pgc2->removeTab(i);
    lay->addWidget(LblZongJinE);
    lay->addWidget(DbGrdEh1, 1);
    DbGrdEh1->show();   // the tab hid it on leaving
    pgc2->insertTab(i, page, caption);
    pgc2->setCurrentIndex(i);
}

bool TFrmKuCunJinE::SetSqlTiaoJian()
{
    // An invalid QDate makes KuCunJinESql read the current stock.
    const QDate jzrq = RBtnJzrq->isChecked() ? DtpJzrq->date() : QDate();
    // The product filter and the kcs test are applied to the outer alias p, so they see the
    // computed columns. On a dated run, "hide zero stock" therefore tests the stock as of that
    // day.
    const QString products = QStringLiteral("select * from (") + KuCunJinESql(jzrq) +
                             QStringLiteral(") p where 1 = 1") + Tj.Clause() +
                             (ChkYinCangLin->isChecked() ? QStringLiteral(" and kcs <> 0") : QString());
    fSqlTiaoJian = products;
    const TSangPinGroup* g = Tj.pnlSangPinZiLiao;
    // The category is used only when the product group is on and set to filter by category;
    // otherwise it stays empty and FenLeiSql groups from the top.
    fFenLei = g->On() && g->ByFenLei() ? g->EdtSangPinLbbh->text() : QString();
    // For a current-stock run the report's Jzrq shows today.
    QVector<TTiaoJianField> fields{
        {QStringLiteral("Jzrq"), TFieldType::Date, 0, jzrq.isValid() ? jzrq : TClock::Today()}};
    fields += Tj.Fields();
    FillTiaoJianCds(*CdsTonJiTiaoJian, fields);
    return true;
}

bool TFrmKuCunJinE::OpenDb()
{
    // the columns and the sort as they are now
    const QString order = Zbzd.OrderByText();
    // By category, the grid's select list is applied to FenLeiSql's derived table x. By product,
    // it is applied directly to the filtered product statement.
    fSql = KcDef.FenLei ? FenLeiSql(fSqlTiaoJian, fFenLei, Zbzd.GetSql())
                        : Zbzd.GetSql() + QStringLiteral(" from (") + fSqlTiaoJian + QStringLiteral(") a");
    if (!order.isEmpty()) fSql += QStringLiteral(" order by ") + order;
    return RunStatement({fSql});
}

bool TFrmKuCunJinE::SetJieGuoCap()
{
    // The sum is taken over every result row. By category the rows do not overlap, so this is
    // still the true total. The amount is shown with the configured money decimals.
    fZongJinE = ClientDataSetZb->Sum(QStringLiteral("KCJE"));
    LblZongJinE->setText(QStringLiteral("库存总金额：") + fZongJinE.ToString(XtszInfo.JinEXiaoSu));
    return SetFooter({QStringLiteral("KCS"), QStringLiteral("KCJE")});
}
