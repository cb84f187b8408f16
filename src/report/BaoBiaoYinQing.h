// The report engine: lays a template out over its datasets into a prepared report
// (pages of primitives). No windows; the preview, printing and exports draw what it prepares.
#pragma once
#include "report/BaoBiaoYeMian.h"
#include "core/ErrorNumbers.h"

#include <QStringList>
#include <functional>
#include <memory>

class TReportData;
class TReportFunctions;

constexpr qint64 kErrBaoBiaoZiDuan = ErrNo::kReportUnknownName;   // a template reads a name no dataset has

class TReportEngine {
public:
    // `data` and `functions` must outlive the engine; the template is copied.
    TReportEngine(const TReportTemplate& report, TReportData& data, TReportFunctions& functions);
    ~TReportEngine();

    // Bands in document order; a band that does not fit above the page footer starts a new
    // page; [TotalPages#] takes a second pass. Every unknown name is told once per call to
    // Log (default: the error log).
    TPreparedReport Prepare();
    // Unknown names and expressions that did not parse, found by the last Prepare.
    QStringList Problems() const;

    std::function<void(const QString&)> Log;
    QDateTime Now;   // [Date] and [Time]; the clock when invalid

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
