// Error numbers of the log: every place that writes to the error log takes its number from here.
#pragma once
#include <QtGlobal>

namespace ErrNo {

constexpr qint64 kSchemaUpgrade = 202612131758;
constexpr qint64 kSchemaNewer = 202612131759;
constexpr qint64 kSchemaStep = 202612131800;
constexpr qint64 kReportExpr = 202612131801;
constexpr qint64 kCloseDm = 202612131802;
constexpr qint64 kRemoveOldFolder = 202612131803;

} // namespace ErrNo
