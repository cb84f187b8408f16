// Default templates: one usable template per template kind, laid out from the kind's default
// column sets (vouchers: "主表", "从表", "空行"; reports: "主表", "统计条件"), and sample data
// to preview them with.
#pragma once
#include "report/BaoBiaoMuBan.h"

#include <QString>
#include <QStringList>

class TFbConnection;
class TCols_vo;
class TReportData;

// Every template kind: the twelve voucher kinds, then the reports.
QStringList MuBanKinds();
// Caption of the document a kind prints ("销售出库单", "销售(退货)明细报表"); empty when unknown.
QString MuBanKindTitle(const QString& kind);
bool MuBanKindIsVoucher(const QString& kind);
// Column sets of "主表" and (vouchers with lines) "从表"; empty when none.
QString MuBanKindZbzdSet(const QString& kind);
QString MuBanKindCbzdSet(const QString& kind);
// Fields the report's "统计条件" offers templates ("QiRi", "ZonTiaoJian", …).
QStringList MuBanKindConditionFields(const QString& kind);

// "FIELD=Caption" for every column of a column set except those always hidden.
QStringList ColSetAliases(const QString& colSet);
QStringList ColsAliases(const TCols_vo& cols);

// False for an unknown kind.
bool MakeDefaultTemplate(const QString& kind, TReportTemplate& out);
// Datasets of the kind filled with `rows` made-up rows (one for "主表" of vouchers), with
// aliases and "系统设置".
void FillSampleData(const QString& kind, TReportData& data, int rows);

// Stores the default template of every kind in the template store `dymb` (dymb.mdb), named after
// the document, numbered "00000000000000001" on, before any template added later.
bool StoreDefaultTemplates(TFbConnection& dymb, QString& error);
// For template stores made before the defaults existed: the default template stored for every kind
// that has none. True when nothing was missing or all went in.
bool EnsureDefaultTemplates(TFbConnection& dymb, QString& error);
