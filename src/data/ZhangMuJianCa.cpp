/*
 * Runs the checks of the open account set: a file validation through the Firebird service manager
 * on the set's site, a ledger check, and a ledger repair on the set's connection. The repair first
 * checks the operator's right again, then logs any failure and returns its number and text.
 */
#include "data/ZhangMuJianCa.h"

#include "core/AppInfo.h"
#include "core/Operator.h"
#include "core/Log.h"
#include "data/FbConnection.h"
#include "data/SuJuMuKuai.h"

namespace {
constexpr qint64 kErrRepair = ErrNo::kLedgerRepair;
}

namespace ZhangMuJianCa {

bool WenJian(QStringList& findings, QString& error, const FbServices::TLineHandler& onLine)
{
    return FbServices::Validate(ZtDataSite(), findings, error, onLine);   // a server set by its server
}

TLedgerReport ZhangMu(TDm1& dm)
{
    return CheckLedger(dm.SqlCon1());
}

bool XiuFu(TDm1& dm, QString& message, int n)
{
    TUser user = CurUser;
    if (!dm.dmQuanXianYanZen(message, user, n)) return false;
    QString error, detail;
    if (RepairLedger(dm.SqlCon1(), error, &detail)) return true;
    XieCuoWuRiZhi(detail.isEmpty() ? error : error + u' ' + detail, AppInfo.LogFile, kErrRepair);
    message = QString::number(kErrRepair) + error;
    return false;
}

} // namespace ZhangMuJianCa
