#include "Views/Room/ResponseBarsChart.h"

#include "Views/Components/VornFonts.h"
#include "Views/Components/VornTheme.h"
#include "Views/Room/AcousticSweep.h"
#include "Views/Room/ResponseSummary.h"

#include <QPainter>
#include <QVariantMap>

namespace {

double dbOf(const QVariant& point) { return point.toMap().value(QStringLiteral("db")).toDouble(); }

ResponseSummary::Curve curveOf(const QVariantList& points)
{
    ResponseSummary::Curve curve;
    for (const QVariant& point : points) {
        const QVariantMap map = point.toMap();
        curve.push_back({map.value(QStringLiteral("freq")).toFloat(), map.value(QStringLiteral("db")).toFloat()});
    }
    return curve;
}

// The bar of `db` in the bar row, `x` its left edge.
QRectF barAt(double x, double db)
{
    const double barHeight = AcousticSweepView::responseBarHeight(db);
    return {x, AcousticSweepView::responseChartHeight - barHeight, ResponseChartAxes::barWidth, barHeight};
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
    const ResponseSummary::Curve current = curveOf(curve_);
    QString text = ResponseSummary::measured(current);
    if (!comparisonCurve_.isEmpty() && !current.empty())
        text += QStringLiteral(". ") +
                ResponseSummary::comparison(current, curveOf(comparisonCurve_), comparisonLabel_);
    return text;
}

void ResponseBarsChart::paintScales(QPainter* painter) const
{
    const double rowLeft = ResponseChartAxes::scaleWidth;
    const double rowRight = rowLeft + ResponseChartAxes::rowWidth(std::max(curve_.size(), comparisonCurve_.size()));
    painter->setFont(VornTheme::font(static_cast<int>(VornFonts::Design::Monospaced), QFont::Normal, 9));
    for (const ResponseChartAxes::DbTick& tick : ResponseChartAxes::dbTicks()) {
        const bool reference = tick.db == 0;
        painter->setPen(QPen(VornTheme::withOpacity(VornTheme::ink(), reference ? 0.45 : 0.12), reference ? 1 : 0.5));
        painter->drawLine(QPointF(rowLeft, tick.y), QPointF(rowRight, tick.y));
        painter->setPen(VornTheme::inkMuted());
        painter->drawText(QRectF(0, tick.y - 7, rowLeft - 4, 14), Qt::AlignRight | Qt::AlignVCenter, tick.text);
    }
    const double labelTop = ResponseChartAxes::yForDb(-24) + 4;
    for (const ResponseChartAxes::FrequencyLabel& label : ResponseChartAxes::frequencyLabels()) {
        const double centre = rowLeft + label.x;
        painter->drawText(QRectF(centre - 15, labelTop, 30, 14), Qt::AlignHCenter | Qt::AlignTop, label.text);
    }
}

void ResponseBarsChart::paint(QPainter* painter)
{
    paintScales(painter);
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
        painter->fillRect(barAt(x, db), AcousticSweepView::responseBarColour(db));
        x += step;
    }
}
