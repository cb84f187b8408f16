// TTonJiChart: the line chart of a statistics result. One line per amount column over the
// visible rows of a data set, in their order, labelled from one column; a 3-D look; tooltips on
// the points; "导出图片" in its context menu. Redrawn whenever the data set's rows or order change.
#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QChart;
class QChartView;
class QLineSeries;
class TClientDataSet;

class TTonJiChart : public QWidget {
    Q_OBJECT
public:
    explicit TTonJiChart(QWidget* parent = nullptr);
    ~TTonJiChart() override;

    struct TSeriesDef {
        QString Name;    // "实收金额"
        QString Field;   // its column
    };
    // The lines, their columns and the label column. The data set is not owned.
    void Bind(TClientDataSet* cds, const QString& labelField, const QVector<TSeriesDef>& series);
    void Set3D(bool on);
    bool Is3D() const { return f3D; }

    // What is drawn (brought up to date first).
    QStringList SeriesNames() const;
    int PointCount(int series) const;
    QLineSeries* Line(int series) const;   // nullptr when there is no such line
    QStringList Labels() const;          // one per point, in order
    QStringList ShownLabels() const;     // those written under the axis (thinned)
    double Value(int series, int point) const;
    // Labels at most this many under the axis; the others only in the tooltips.
    static constexpr int kMaxLabels = 16;

    // The picture of the chart as a PNG file; false when it could not be written.
    bool SavePng(const QString& fileName) const;
    // Asks for a file (the file-dialog seam) and saves the picture there.
    void ExportPng();
    QChartView* View() const { return fView; }

private:
    void Changed();
    void Rebuild() const;
    void Apply3D() const;

    QPointer<TClientDataSet> fCds;
    QString fLabelField;
    QVector<TSeriesDef> fSeries;
    bool f3D = false;
    QChartView* fView = nullptr;
    QChart* fChart = nullptr;
    mutable bool fDirty = true;
    bool fScheduled = false;
    mutable QStringList fLabels;
    mutable QVector<QVector<double>> fValues;
    mutable QStringList fShown;
    QVector<QMetaObject::Connection> fConnections;
};
