/*
 * Draws a statistics result as a line chart. Bind records the data set, the label column and the
 * series, and connects the data set's signals to Changed. Changed marks the chart dirty and queues
 * one Rebuild for the next event-loop turn. Rebuild reads every row into fLabels and fValues,
 * recreates both axes and one QLineSeries per series, then reapplies the 3-D look. Every reader
 * rebuilds first while the dirty flag is still set, so a read made before the timer fires already
 * sees the current rows.
 */
#include "stats/TonJiChart.h"

#include "core/Dialogs.h"
#include "core/Fixed.h"
#include "data/ClientDataSet.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>

namespace {

double NumberOf(const QVariant& v)
{
    if (v.canConvert<TFixed>() && v.userType() == qMetaTypeId<TFixed>()) return v.value<TFixed>().ToDouble();
    return v.isNull() ? 0.0 : v.toDouble();
}

// Each line has its own dash and marker as well as its colour, so that lines with equal values
// stay apart where they lie on top of each other.
constexpr Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
// MarkerImage takes the shape index modulo this count, and kDashes also has five entries. Series 5
// therefore repeats series 0's dash and shape, and only the theme colour tells them apart.
constexpr int kShapes = 5;   // circle, square, triangle, diamond, cross
constexpr qreal kMarkerSize = 13;
constexpr qreal kLoneMarkerSize = 24;   // the one point of a one-row result

// An open marker (drawn as an outline, so that markers on one spot all stay visible).
QImage MarkerImage(int shape, const QColor& color)
{
    // The marker is drawn at 48 px and shown at the line's marker size. The 6 px inset keeps the
    // outer half of the 7 px pen inside the image.
    const int side = 48;
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 7));
    p.setBrush(Qt::NoBrush);
    const QRectF r(6, 6, side - 12, side - 12);
    // Shape 2 is an upward triangle, 3 a diamond through the four edge midpoints, and 4 (the
    // default branch) an X of the two diagonals.
    switch (shape % kShapes) {
    case 0: p.drawEllipse(r); break;
    case 1: p.drawRect(r); break;
    case 2: p.drawPolygon(QPolygonF{{r.center().x(), r.top()}, r.bottomRight(), r.bottomLeft()}); break;
    case 3:
        p.drawPolygon(QPolygonF{{r.center().x(), r.top()}, {r.right(), r.center().y()},
                                {r.center().x(), r.bottom()}, {r.left(), r.center().y()}});
        break;
    default:
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
        break;
    }
    return img;
}

} // namespace

TTonJiChart::TTonJiChart(QWidget* parent) : QWidget(parent)
{
    fChart = new QChart;
    fChart->legend()->setAlignment(Qt::AlignBottom);
    fChart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);   // the lines' own markers
    // With animation off, a rebuild shows its final state at once.
    fChart->setAnimationOptions(QChart::NoAnimation);
    fView = new QChartView(fChart, this);
    fView->setObjectName(QStringLiteral("DbChart1View"));
    fView->setRenderHint(QPainter::Antialiasing);
    fView->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(fView);
    // The menu is built and run modally on each right click; only choosing its single action
    // exports.
    connect(fView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QAction* png = menu.addAction(QStringLiteral("导出图片(PNG)..."));
        if (menu.exec(fView->mapToGlobal(pos)) == png) ExportPng();
    });
    // Runs with f3D still false, giving the flat white background before any data is bound.
    Apply3D();
}

TTonJiChart::~TTonJiChart() = default;

void TTonJiChart::Bind(TClientDataSet* cds, const QString& labelField, const QVector<TSeriesDef>& series)
{
    // Connections from an earlier Bind are dropped first, so a data set bound before can no longer
    // trigger redraws here.
    for (const auto& c : fConnections) disconnect(c);
    fConnections.clear();
    fCds = cds;
    fLabelField = labelField;
    fSeries = series;
    // Structure and layout changes, such as new fields or a new order, reach Changed just like row
    // inserts, removals and edits. With a null data set nothing is connected, and the rebuild
    // leaves an empty chart.
    if (cds)
        for (auto signal : {&TClientDataSet::StructureChanged, &TClientDataSet::LayoutChanged})
            fConnections << connect(cds, signal, this, &TTonJiChart::Changed);
    if (cds) {
        fConnections << connect(cds, &TClientDataSet::RowsInserted, this, &TTonJiChart::Changed);
        fConnections << connect(cds, &TClientDataSet::RowsRemoved, this, &TTonJiChart::Changed);
        fConnections << connect(cds, &TClientDataSet::RowChanged, this, &TTonJiChart::Changed);
    }
    // The first Bind also takes the deferred path, so the chart fills on the next event-loop turn
    // or at the first read.
    Changed();
}

void TTonJiChart::Changed()
{
    // many row signals in a row give one redraw; what is read before it comes is brought up to date
    fDirty = true;
    // Only one timer is pending at a time. A burst of 100 RowChanged signals sets fDirty 100 times
    // but queues one lambda. If a reader has rebuilt in between, fDirty is false and the lambda
    // does nothing.
    if (fScheduled) return;
    fScheduled = true;
    QTimer::singleShot(0, this, [this] {
        fScheduled = false;
        if (fDirty) Rebuild();
    });
}

void TTonJiChart::Set3D(bool on)
{
    f3D = on;
    Apply3D();
}

// Sets background, shadow and pen width for the current f3D on the series that exist now. This is
// why Rebuild calls it again at its end for the lines it has just made.
void TTonJiChart::Apply3D() const
{
    if (f3D) {
        auto* shadow = new QGraphicsDropShadowEffect;
        shadow->setOffset(6, 6);
        shadow->setBlurRadius(8);
        shadow->setColor(QColor(0, 0, 0, 110));
        fChart->setGraphicsEffect(shadow);   // owns it, drops the previous one
        QLinearGradient back(0, 0, 0, 1);
        back.setCoordinateMode(QGradient::ObjectBoundingMode);
        back.setColorAt(0, QColor(0xF4, 0xF7, 0xFB));
        back.setColorAt(1, QColor(0xD9, 0xE2, 0xEE));
        fChart->setBackgroundBrush(back);
        fChart->setPlotAreaBackgroundBrush(QColor(0xFA, 0xFB, 0xFD));
        fChart->setPlotAreaBackgroundVisible(true);
    } else {
        fChart->setGraphicsEffect(nullptr);
        fChart->setBackgroundBrush(Qt::white);
        fChart->setPlotAreaBackgroundVisible(false);
    }
    for (QAbstractSeries* s : fChart->series())
        if (auto* line = qobject_cast<QLineSeries*>(s)) {
            QPen pen = line->pen();
            // Width 4 in 3-D and 2 flat; the dash style and colour set by Rebuild stay, because
            // the existing pen is modified.
            pen.setWidth(f3D ? 4 : 2);
            line->setPen(pen);
        }
}

// It is const so that the readers can rebuild on demand. The cached fields it rewrites are
// mutable, and the chart is changed through its pointer.
void TTonJiChart::Rebuild() const
{
    fDirty = false;
    fLabels.clear();
    fShown.clear();
    // There is one empty value vector per series even when there is no data set, so Value's bounds
    // check still works.
    fValues = QVector<QVector<double>>(fSeries.size());
    fChart->removeAllSeries();
    // removeAxis hands ownership back, so each old axis is deleted here; otherwise every rebuild
    // would add another pair.
    for (QAbstractAxis* a : fChart->axes()) {
        fChart->removeAxis(a);
        delete a;
    }
    if (!fCds) return;
    // A label or series column missing from the data set gives index -1. Labels then fall back to
    // row numbers from 1, and values to 0.
    const int label = fCds->FieldIndex(fLabelField);
    QVector<int> fields;
    for (const TSeriesDef& s : fSeries) fields << fCds->FieldIndex(s.Field);
    const int n = fCds->RecordCount();
    for (int r = 0; r < n; ++r) {
        fLabels << (label >= 0 ? fCds->DisplayText(r, label) : QString::number(r + 1));
        for (int i = 0; i < fields.size(); ++i) fValues[i] << (fields[i] >= 0 ? NumberOf(fCds->CellValue(r, fields[i])) : 0.0);
    }

    // labels under the axis: every step-th one, so that they stay readable
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setLabelsAngle(n > 6 ? -45 : 0);
    // Example: 40 rows with kMaxLabels 16 give step ceil(40/16) = 3, so rows 0, 3, …, 39 get
    // labels, 14 in all. With 0 rows the step is 1 and the loop adds nothing.
    const int step = std::max(1, int(std::ceil(double(n) / kMaxLabels)));
    for (int r = 0; r < n; r += step) {
        QString text = fLabels[r];
        while (x->categoriesLabels().contains(text)) text += u' ';   // the axis keeps labels unique
        x->append(text, r);
        // fShown keeps the text without the padding spaces added to make duplicates unique.
        fShown << fLabels[r];
    }
    // Half a step of margin on each side keeps the first and last points off the plot edge. With
    // no rows the range is -0.5 to 0.5.
    x->setRange(-0.5, std::max(0.5, n - 0.5));
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.2f"));
    fChart->addAxis(x, Qt::AlignBottom);
    fChart->addAxis(y, Qt::AlignLeft);
    // Starting lo and hi at 0 keeps zero inside the value axis, so all-positive amounts rise from
    // the baseline.
    double lo = 0, hi = 0;
    for (int i = 0; i < fSeries.size(); ++i) {
        auto* line = new QLineSeries;
        line->setName(fSeries[i].Name);
        for (int r = 0; r < n; ++r) {
            line->append(r, fValues[i][r]);
            lo = std::min(lo, fValues[i][r]);
            hi = std::max(hi, fValues[i][r]);
        }
        fChart->addSeries(line);   // takes its colour from the theme
        line->attachAxis(x);
        line->attachAxis(y);
        QPen pen = line->pen();
        // The dash cycles with the series index, like the marker shape below.
        pen.setStyle(kDashes[i % std::size(kDashes)]);
        line->setPen(pen);
        // markers on the points while they are few; a single point is a big marker with its value,
        // as there is no line to see
        line->setPointsVisible(false);
        // Above 60 points the marker image is cleared, leaving a plain line.
        line->setLightMarker(n <= 60 ? MarkerImage(i, pen.color()) : QImage());
        line->setMarkerSize(n == 1 ? kLoneMarkerSize : kMarkerSize);
        line->setPointLabelsVisible(n == 1);
        // For a single row, the label format is the cell's display text itself, so the value reads
        // as the grid shows it. Without the column, Qt's @yPoint placeholder is used.
        if (n == 1) line->setPointLabelsFormat(fields[i] >= 0 ? fCds->DisplayText(0, fields[i]) : QStringLiteral("@yPoint"));
        line->setPointLabelsColor(pen.color());
        line->setPointLabelsClipping(false);
        if (n == 1) {
            QFont bold = line->pointLabelsFont();
            bold.setBold(true);
            line->setPointLabelsFont(bold);
        }
        const int field = fields[i];
        const QString name = fSeries[i].Name;
        // The handler captures the series name and column index rather than the line. It checks
        // the rounded x against the current labels and data set, because rows may change after the
        // line was drawn.
        connect(line, &QLineSeries::hovered, fView, [this, name, field](const QPointF& p, bool state) {
            const int r = int(std::lround(p.x()));
            if (!state || !fCds || r < 0 || r >= fLabels.size() || r >= fCds->RecordCount()) {
                QToolTip::hideText();
                return;
            }
            QToolTip::showText(QCursor::pos(), fLabels[r] + u'\n' + name + QStringLiteral("：") +
                                                   (field >= 0 ? fCds->DisplayText(r, field) : QString()));
        });
    }
    // room above the highest point for its marker and value
    if (hi <= lo) hi = lo + 1;
    // Example: values from 0 to 500 give a range of 0 to 540 (8 % headroom), which
    // applyNiceNumbers widens to round ticks. All-zero values become 0 to 1.08 before that
    // widening.
    y->setRange(lo, hi + (hi - lo) * 0.08);
    y->applyNiceNumbers();
    // Needed again because the lines made above still have the theme's default pen width.
    Apply3D();
}

QStringList TTonJiChart::SeriesNames() const
{
    // Each reader rebuilds first while a deferred redraw is pending, so rows changed in the same
    // turn are already reflected.
    if (fDirty) Rebuild();
    QStringList names;
    for (QAbstractSeries* s : fChart->series()) names << s->name();
    return names;
}

int TTonJiChart::PointCount(int series) const
{
    const QLineSeries* line = Line(series);
    // -1 tells a missing series apart from one with zero points.
    return line ? int(line->count()) : -1;
}

QLineSeries* TTonJiChart::Line(int series) const
{
    if (fDirty) Rebuild();
    const QList<QAbstractSeries*> all = fChart->series();
    if (series < 0 || series >= all.size()) return nullptr;
    return qobject_cast<QLineSeries*>(all[series]);
}

QStringList TTonJiChart::Labels() const
{
    if (fDirty) Rebuild();
    return fLabels;
}

QStringList TTonJiChart::ShownLabels() const
{
    if (fDirty) Rebuild();
    return fShown;
}

double TTonJiChart::Value(int series, int point) const
{
    if (fDirty) Rebuild();
    // An out-of-range series or point gives 0 rather than failing.
    if (series < 0 || series >= fValues.size() || point < 0 || point >= fValues[series].size()) return 0;
    return fValues[series][point];
}

bool TTonJiChart::SavePng(const QString& fileName) const
{
    if (fDirty) Rebuild();
    // Grabs the view as currently rendered; false when the PNG could not be written.
    return fView->grab().save(fileName, "PNG");
}

void TTonJiChart::ExportPng()
{
    QString file = DialogHooks().SaveFileName(QStringLiteral("导出图片"), QStringLiteral("PNG图片(*.png)|*.png"),
                                              window()->windowTitle() + QStringLiteral(".png"));
    if (file.isEmpty()) return;
    // A name without a .png suffix in any letter case gets one appended: "report" becomes
    // "report.png", while "a.PNG" stays as it is.
    if (QFileInfo(file).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) != 0) file += QStringLiteral(".png");
    // On failure the message names the file, and nothing else changes.
    if (!SavePng(file)) TiShiKuang(QStringLiteral("图片保存失败：") + file);
}
