// Exports of a prepared report: PDF (vector text, fonts embedded), JPG per page, HTML, RTF,
// XLS and SpreadsheetML XML. Each writes beside the target first and replaces it only when
// all went well; on failure `error` says why.
#pragma once
#include "report/BaoBiaoYeMian.h"

#include <QString>
#include <QStringList>

enum class TReportExportKind { Pdf, Jpg, Html, Rtf, Xls, Xml };

bool ExportReportPdf(const TPreparedReport& r, const QString& path, QString* error = nullptr);
// name.jpg, name_2.jpg, …; `files` receives the paths written.
bool ExportReportJpg(const TPreparedReport& r, const QString& path, QString* error = nullptr,
                     QStringList* files = nullptr, int dpi = 150);
bool ExportReportHtml(const TPreparedReport& r, const QString& path, QString* error = nullptr);
bool ExportReportRtf(const TPreparedReport& r, const QString& path, QString* error = nullptr);
struct TSheetData;
// Each printed line a sheet row, texts as cells by their left edge, numbers as numbers; texts
// printed over the next columns size no column.
TSheetData ReportSheetData(const TPreparedReport& r);
// Each printed band a sheet row, texts as cells by their left edge, numbers as numbers.
bool ExportReportXls(const TPreparedReport& r, const QString& path, QString* error = nullptr);
bool ExportReportXml(const TPreparedReport& r, const QString& path, QString* error = nullptr);

// The kind from the file's extension (pdf, jpg/jpeg, htm/html, rtf, xls, xml); false when none.
bool ReportExportKindOf(const QString& path, TReportExportKind& kind);
bool ExportReport(const TPreparedReport& r, TReportExportKind kind, const QString& path, QString* error = nullptr);
