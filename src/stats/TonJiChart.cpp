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
#include <QLineSeries>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace {

double NumberOf(const QVariant& v)
{
    if (v.canConvert<TFixed>() && v.userType() == qMetaTypeId<TFixed>()) return v.value<TFixed>().ToDouble();
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

TTonJiChart::TTonJiChart(QWidget* parent) : QWidget(parent)
{
    fChart = new QChart;
    fChart->legend()->setAlignment(Qt::AlignBottom);
    fChart->setAnimationOptions(QChart::NoAnimation);
    fView = new QChartView(fChart, this);
    fView->setObjectName(QStringLiteral("DbChart1View"));
    fView->setRenderHint(QPainter::Antialiasing);
    fView->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(fView);
    connect(fView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QAction* png = menu.addAction(QStringLiteral("导出图片(PNG)..."));
        if (menu.exec(fView->mapToGlobal(pos)) == png) ExportPng();
    });
    Apply3D();
}

TTonJiChart::~TTonJiChart() = default;

void TTonJiChart::Bind(TClientDataSet* cds, const QString& labelField, const QVector<TSeriesDef>& series)
{
    for (const auto& c : fConnections) disconnect(c);
    fConnections.clear();
    fCds = cds;
    fLabelField = labelField;
    fSeries = series;
    if (cds)
        for (auto signal : {&TClientDataSet::StructureChanged, &TClientDataSet::LayoutChanged})
            fConnections << connect(cds, signal, this, &TTonJiChart::Changed);
    if (cds) {
        fConnections << connect(cds, &TClientDataSet::RowsInserted, this, &TTonJiChart::Changed);
        fConnections << connect(cds, &TClientDataSet::RowsRemoved, this, &TTonJiChart::Changed);
        fConnections << connect(cds, &TClientDataSet::RowChanged, this, &TTonJiChart::Changed);
    }
    Changed();
}

void TTonJiChart::Changed()
{
    // many row signals in a row give one redraw; what is read before it comes is brought up to date
    fDirty = true;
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
            pen.setWidth(f3D ? 4 : 2);
            line->setPen(pen);
        }
}

void TTonJiChart::Rebuild() const
{
    fDirty = false;
    fLabels.clear();
    fShown.clear();
    fValues = QVector<QVector<double>>(fSeries.size());
    fChart->removeAllSeries();
    for (QAbstractAxis* a : fChart->axes()) {
        fChart->removeAxis(a);
        delete a;
    }
    if (!fCds) return;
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
    const int step = std::max(1, int(std::ceil(double(n) / kMaxLabels)));
    for (int r = 0; r < n; r += step) {
        QString text = fLabels[r];
        while (x->categoriesLabels().contains(text)) text += u' ';   // the axis keeps labels unique
        x->append(text, r);
        fShown << fLabels[r];
    }
    x->setRange(-0.5, std::max(0.5, n - 0.5));
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.2f"));
    fChart->addAxis(x, Qt::AlignBottom);
    fChart->addAxis(y, Qt::AlignLeft);
    double lo = 0, hi = 0;
    for (int i = 0; i < fSeries.size(); ++i) {
        auto* line = new QLineSeries;
        line->setName(fSeries[i].Name);
        line->setPointsVisible(n <= 60);
        for (int r = 0; r < n; ++r) {
            line->append(r, fValues[i][r]);
            lo = std::min(lo, fValues[i][r]);
            hi = std::max(hi, fValues[i][r]);
        }
        fChart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        const int field = fields[i];
        const QString name = fSeries[i].Name;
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
    y->setRange(lo, hi > lo ? hi : lo + 1);
    y->applyNiceNumbers();
    Apply3D();
}

QStringList TTonJiChart::SeriesNames() const
{
    if (fDirty) Rebuild();
    QStringList names;
    for (QAbstractSeries* s : fChart->series()) names << s->name();
    return names;
}

int TTonJiChart::PointCount(int series) const
{
    if (fDirty) Rebuild();
    const QList<QAbstractSeries*> all = fChart->series();
    if (series < 0 || series >= all.size()) return -1;
    auto* line = qobject_cast<QLineSeries*>(all[series]);
    return line ? int(line->count()) : -1;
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
    if (series < 0 || series >= fValues.size() || point < 0 || point >= fValues[series].size()) return 0;
    return fValues[series][point];
}

bool TTonJiChart::SavePng(const QString& fileName) const
{
    if (fDirty) Rebuild();
    return fView->grab().save(fileName, "PNG");
}

void TTonJiChart::ExportPng()
{
    QString file = DialogHooks().SaveFileName(QStringLiteral("导出图片"), QStringLiteral("PNG图片(*.png)|*.png"),
                                              window()->windowTitle() + QStringLiteral(".png"));
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) != 0) file += QStringLiteral(".png");
    if (!SavePng(file)) TiShiKuang(QStringLiteral("图片保存失败：") + file);
}
