#include "Views/Room/FineResponseChart.h"

#include "Services/Meters/BandLayout.h"
#include "Views/Components/VornTheme.h"
#include "Views/Room/ResponseChartAxes.h"
#include "Views/Room/ResponseChartScales.h"
#include "Views/Room/ResponseSummary.h"
#include "Views/Room/Room.h"

#include <QPainter>

#include <algorithm>

FineResponseChart::FineResponseChart(QQuickItem* parent)
    : VornPaintedItem(parent)
{
    setImplicitSize(ResponseChartAxes::chartWidth(BandLayout::bandCount), ResponseChartAxes::chartHeight());
}

void FineResponseChart::setCurve(const QVariantList& curve) { assign(curve_, curve); }

void FineResponseChart::setSmoothing(int fraction) { assign(smoothing_, fraction); }

QString FineResponseChart::summary() const
{
    return ResponseSummary::fine(ResponseSummary::curveFromView(curve_), smoothing_);
}

void FineResponseChart::paint(QPainter* painter)
{
    ResponseChartScales::paint(painter, ResponseChartAxes::rowWidth(BandLayout::bandCount));
    QPolygonF line;
    for (const SineSweep::CurvePoint& point : ResponseSummary::curveFromView(curve_)) {
        // Within the bars' own range, from a 2-point bar to the full row.
        const double y = std::clamp(ResponseChartAxes::yForDb(point.db), 0.0, RoomView::responseChartHeight - 2);
        line.append({ResponseChartAxes::scaleWidth + ResponseChartAxes::xForFrequency(point.freq), y});
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(VornTheme::accent(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPolyline(line);
}
