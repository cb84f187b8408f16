// TFrmMuBanSheJi: the template designer. Edits the template of one file on a page canvas of
// band strips and saves it back to that file; it cannot add pages, start a new report or preview.
#pragma once
#include "print/BaoBiaoMuBan.h"
#include "ui/BaseForm.h"

#include <functional>

class TReportData;
class TReportFunctions;

// Opens the designer modally on `file`; the datasets and functions are offered in its tree.
void ShowMuBanSheJi(QWidget* owner, const QString& file, const TReportData& data, const TReportFunctions& functions);
