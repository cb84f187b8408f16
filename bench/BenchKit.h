// Small pieces every benchmark uses: a statement that must work, timing, medians.
#pragma once
#include "data/FbConnection.h"

#include <QElapsedTimer>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace BenchKit {

// Runs `sql`; prints it with the error when it fails.
inline bool Run(TFbConnection& db, const QString& sql)
{
    if (db.Exec(sql)) return true;
    std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(db.LastError()), qPrintable(sql.left(300)));
    return false;
}

// Milliseconds of one `step`; stops the program when it fails.
inline double Ms(const std::function<bool()>& step)
{
    QElapsedTimer t;
    t.start();
    if (!step()) {
        std::fprintf(stderr, "read failed\n");
        std::exit(1);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

inline double Median(QVector<double> v)
{
    if (v.isEmpty()) return 0;
    std::sort(v.begin(), v.end());
    const int n = int(v.size());
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The p-quantile (0..1) by the nearest rank.
inline double Percentile(QVector<double> v, double p)
{
    if (v.isEmpty()) return 0;
    std::sort(v.begin(), v.end());
    const int i = qBound(0, int(p * (v.size() - 1) + 0.5), int(v.size()) - 1);
    return v.value(i);
}

} // namespace BenchKit
