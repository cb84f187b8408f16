#include "print/MuBanSheJi.h"

void ShowMuBanSheJi(QWidget*, const QString&, const TReportData&, const TReportFunctions&)
{
}
