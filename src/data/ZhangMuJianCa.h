// The data check of the open account set: Firebird's own check of its database file, the ledger
// check, and the repair of stock and balances from the audited vouchers.
#pragma once
#include "data/FbServices.h"
#include "data/LedgerCheck.h"

#include <QStringList>

class TDm1;

namespace ZhangMuJianCa {

// The account set's file (data.mdb of ZtInfo) through the service manager; see FbServices::Validate.
bool WenJian(QStringList& findings, QString& error, const FbServices::TLineHandler& onLine = {});
// The ledger check on the account set's connection.
TLedgerReport ZhangMu(TDm1& dm);
// RepairLedger after right `n` was checked again in the account set; false with `message`.
bool XiuFu(TDm1& dm, QString& message, int n);

} // namespace ZhangMuJianCa
