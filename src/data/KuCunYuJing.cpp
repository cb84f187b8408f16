/*
 * Builds the stock alert's derived table and counts its rows from one shared where clause, so the
 * alert window and the start page's count always select the same products.
 */
#include "data/KuCunYuJing.h"

#include "core/QuanXian.h"
#include "core/SqlText.h"
#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "data/SuJuMuKuai.h"

namespace {

// stock strictly below the lower or above the upper limit; a null limit compares false
const char* const kWhere = " where p.kcs < p.kcxx or p.kcs > p.kcsx";

}   // namespace

QString KuCunYuJingTable()
{
    return QStringLiteral("(select p.id spid, p.spmc, p.xhgg, p.dw, p.lbbh splbbh, "
                          "(select f.lbmc from spfl f where f.lbbh = p.lbbh) lbmc, p.kcs, p.kcxx, p.kcsx, "
                          "cast(iif(p.kcs < p.kcxx, %1, %2) as varchar(10)) zt, "
                          "iif(p.kcs < p.kcxx, coalesce(p.kcsx, p.kcxx) - p.kcs, 0) jycgl from spzl p")
               .arg(QuotedStr(QStringLiteral("低于下限")), QuotedStr(QStringLiteral("高于上限"))) +
           QLatin1String(kWhere) + QStringLiteral(") a");
}

int KuCunYuJingCount()
{
    // -1 for no open account set or a failed read keeps those cases apart from a real count of 0.
    if (!Dm1 || !Dm1->SqlCon1().IsOpen()) return -1;
    TClientDataSet cds;
    if (!Dm1->dmGetSj2({QStringLiteral("select count(*) from spzl p") + QLatin1String(kWhere)}, {&cds},
                       kQxWuXu))
        return -1;
    cds.First();
    // The empty check covers a read that returned no row at all.
    return cds.IsEmpty() ? 0 : cds.Fields(0).AsInteger();
}
