/*
 * Turns either kind of response point into the views' list of {freq, db} maps, using one template
 * for both that is given the member holding the frequency.
 */
#include "Services/Room/ResponseCurveView.h"

#include <QVariantMap>

namespace {

// Each point type needs a `db` member, and `frequency` picks the member that holds its frequency,
// `freq` or `frequency`.
template <typename Point, typename Number>
QVariantList curveOf(const std::vector<Point>& points, Number Point::*frequency)
{
    QVariantList curve;
    curve.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& point : points)
        curve.append(QVariantMap{{QStringLiteral("freq"), point.*frequency}, {QStringLiteral("db"), point.db}});
    return curve;
}

} // namespace

QVariantList curveForView(const std::vector<SineSweep::CurvePoint>& points)
{
    return curveOf(points, &SineSweep::CurvePoint::freq);
}

QVariantList curveForView(const std::vector<FineResponse::Point>& points)
{
    return curveOf(points, &FineResponse::Point::frequency);
}
