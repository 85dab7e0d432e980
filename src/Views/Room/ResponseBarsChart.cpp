#include "Views/Room/ResponseBarsChart.h"

#include "Views/Components/VornTheme.h"
#include "Views/Room/ResponseChartScales.h"
#include "Views/Room/ResponseSummary.h"
#include "Views/Room/Room.h"

#include <QPainter>
#include <QVariantMap>

namespace {

double dbOf(const QVariant& point) { return point.toMap().value(QStringLiteral("db")).toDouble(); }

// The bar of `db` in the bar row, `x` its left edge.
QRectF barAt(double x, double db)
{
    const double barHeight = RoomView::responseBarHeight(db);
    return {x, RoomView::responseChartHeight - barHeight, ResponseChartAxes::barWidth, barHeight};
}

} // namespace

ResponseBarsChart::ResponseBarsChart(QQuickItem* parent)
    : VornPaintedItem(parent)
{
    setImplicitSize(ResponseChartAxes::chartWidth(0), ResponseChartAxes::chartHeight());
}

void ResponseBarsChart::setCurve(const QVariantList& curve)
{
    if (assign(curve_, curve))
        setImplicitWidth(ResponseChartAxes::chartWidth(curve_.size()));
}

void ResponseBarsChart::setComparisonCurve(const QVariantList& curve) { assign(comparisonCurve_, curve); }

void ResponseBarsChart::setComparisonLabel(const QString& label) { assign(comparisonLabel_, label); }

QString ResponseBarsChart::summary() const
{
    const ResponseSummary::Curve current = ResponseSummary::curveFromView(curve_);
    QString text = ResponseSummary::measured(current);
    if (!comparisonCurve_.isEmpty() && !current.empty())
        text +=
            QStringLiteral(". ") +
            ResponseSummary::comparison(current, ResponseSummary::curveFromView(comparisonCurve_), comparisonLabel_);
    return text;
}

void ResponseBarsChart::paint(QPainter* painter)
{
    ResponseChartScales::paint(painter, ResponseChartAxes::rowWidth(std::max(curve_.size(), comparisonCurve_.size())));
    const double step = barWidth + spacing;
    // The comparison first, outlined a point wider on each side, so that it
    // shows around the current bars.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(VornTheme::withOpacity(VornTheme::ink(), 0.7), 1));
    double x = ResponseChartAxes::scaleWidth;
    for (const QVariant& point : comparisonCurve_) {
        painter->drawRect(barAt(x, dbOf(point)).adjusted(-1, 0, 1, 0));
        x += step;
    }
    painter->setPen(Qt::NoPen);
    x = ResponseChartAxes::scaleWidth;
    for (const QVariant& point : curve_) {
        const double db = dbOf(point);
        painter->fillRect(barAt(x, db), RoomView::responseBarColour(db));
        x += step;
    }
}
