#include "Views/Room/CorrectionChart.h"

#include "Views/Components/VornFonts.h"
#include "Views/Components/VornTheme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace CorrectionChartScale {

std::pair<double, double> dbSpan(const std::vector<double>& values)
{
    if (values.empty())
        return {-10, 10};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    double bottom = std::floor(*low / 5) * 5;
    double top = std::ceil(*high / 5) * 5;
    while (top - bottom < 20) {
        top += 5;
        if (top - bottom < 20)
            bottom -= 5;
    }
    return {bottom, top};
}

std::vector<double> frequencyTicks(double lowHz, double highHz)
{
    std::vector<double> ticks;
    for (double decade = 10; decade <= 10000; decade *= 10)
        for (const double step : {1.0, 2.0, 5.0}) {
            const double hz = decade * step;
            if (hz >= 20 && hz >= lowHz - 1e-6 && hz <= highHz + 1e-6)
                ticks.push_back(hz);
        }
    return ticks;
}

QString frequencyLabel(double hz)
{
    return hz >= 1000 ? QString::number(hz / 1000, 'g', 3) + QStringLiteral("k") : QString::number(hz, 'g', 4);
}

} // namespace CorrectionChartScale

namespace {

constexpr double scaleWidth = 30;  // the dB labels
constexpr double unitHeight = 14;  // "dB", over them
constexpr double labelHeight = 16; // the Hz labels

std::vector<QPointF> pointsOf(const QVariantList& curve)
{
    std::vector<QPointF> points;
    for (const QVariant& point : curve) {
        const QVariantMap values = point.toMap();
        points.emplace_back(values.value(QStringLiteral("freq")).toDouble(),
                            values.value(QStringLiteral("db")).toDouble());
    }
    return points;
}

} // namespace

CorrectionChart::CorrectionChart(QQuickItem* parent)
    : VornPaintedItem(parent)
{
    setImplicitHeight(170);
}

void CorrectionChart::paint(QPainter* painter)
{
    const std::vector<QPointF> curves[] = {pointsOf(target_), pointsOf(measured_), pointsOf(predicted_)};
    std::vector<double> levels;
    for (const std::vector<QPointF>& curve : curves)
        for (const QPointF& point : curve)
            levels.push_back(point.y());
    const auto [bottomDb, topDb] = CorrectionChartScale::dbSpan(levels);
    const double plotWidth = std::max(1.0, width() - scaleWidth - 8);
    const double plotHeight = std::max(1.0, height() - unitHeight - labelHeight);
    const double octaves = std::log2(highHz_ / lowHz_);
    const auto x = [&](double hz) { return scaleWidth + plotWidth * std::log2(hz / lowHz_) / octaves; };
    const auto y = [&](double db) { return unitHeight + plotHeight * (topDb - db) / (topDb - bottomDb); };

    painter->setFont(VornTheme::font(static_cast<int>(VornFonts::Design::Monospaced), QFont::Normal, 9));
    const double step = topDb - bottomDb > 30 ? 10 : 5;
    for (double db = bottomDb; db <= topDb + 1e-6; db += step) {
        painter->setPen(QPen(VornTheme::withOpacity(VornTheme::ink(), 0.12), 0.5));
        painter->drawLine(QPointF(scaleWidth, y(db)), QPointF(scaleWidth + plotWidth, y(db)));
        painter->setPen(VornTheme::inkMuted());
        painter->drawText(QRectF(0, y(db) - 7, scaleWidth - 4, 14), Qt::AlignRight | Qt::AlignVCenter,
                          QString::number(db, 'f', 0));
    }
    for (const double hz : CorrectionChartScale::frequencyTicks(lowHz_, highHz_)) {
        painter->setPen(QPen(VornTheme::withOpacity(VornTheme::ink(), 0.12), 0.5));
        painter->drawLine(QPointF(x(hz), y(topDb)), QPointF(x(hz), y(bottomDb)));
        painter->setPen(VornTheme::inkMuted());
        painter->drawText(QRectF(x(hz) - 16, y(bottomDb) + 2, 32, labelHeight - 2), Qt::AlignHCenter | Qt::AlignTop,
                          CorrectionChartScale::frequencyLabel(hz));
    }
    // The units: left of the first frequency, above the levels.
    painter->drawText(QRectF(0, y(bottomDb) + 2, scaleWidth - 16, labelHeight - 2), Qt::AlignLeft | Qt::AlignTop,
                      QStringLiteral("Hz"));
    painter->drawText(QRectF(0, 0, scaleWidth - 4, unitHeight - 2), Qt::AlignRight | Qt::AlignTop,
                      QStringLiteral("dB"));

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setClipRect(QRectF(scaleWidth, unitHeight, plotWidth, plotHeight));
    const QPen pens[] = {
        QPen(VornTheme::withOpacity(VornTheme::ink(), 0.55), 1, Qt::DashLine),
        QPen(VornTheme::warning(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
        QPen(VornTheme::success(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
    };
    for (std::size_t i = 0; i < std::size(curves); ++i) {
        QPolygonF line;
        for (const QPointF& point : curves[i])
            line.append({x(point.x()), y(point.y())});
        painter->setPen(pens[i]);
        painter->drawPolyline(line);
    }
}
