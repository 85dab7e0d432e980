#include "Views/Room/ResponseSummary.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace ResponseSummary {

namespace {

struct Extremes {
    SineSweep::CurvePoint lowest;
    SineSweep::CurvePoint highest;
};

Extremes extremesOf(const Curve& curve)
{
    // The first of equal extremes: the lowest band that reaches them.
    const auto lower = [](const SineSweep::CurvePoint& a, const SineSweep::CurvePoint& b) { return a.db < b.db; };
    return {*std::min_element(curve.begin(), curve.end(), lower), *std::max_element(curve.begin(), curve.end(), lower)};
}

// "de −4.2 a +3.1 dB; mayor <up> +3.1 dB a 125 Hz; mayor <down> −4.2 dB a 2.2 kHz"
QString rangeText(const Curve& curve, const char* up, const char* down)
{
    const Extremes extremes = extremesOf(curve);
    return QStringLiteral("de %1 a %2 dB; mayor %3 %2 dB a %4; mayor %5 %1 dB a %6")
        .arg(decibels(extremes.lowest.db), decibels(extremes.highest.db), QString::fromUtf8(up),
             frequency(extremes.highest.freq), QString::fromUtf8(down), frequency(extremes.lowest.freq));
}

} // namespace

Curve curveFromView(const QVariantList& points)
{
    Curve curve;
    for (const QVariant& point : points) {
        const QVariantMap map = point.toMap();
        curve.push_back({map.value(QStringLiteral("freq")).toFloat(), map.value(QStringLiteral("db")).toFloat()});
    }
    return curve;
}

QString decibels(double db)
{
    const double tenths = std::round(db * 10);
    if (!std::isfinite(tenths))
        return QStringLiteral("—");
    if (tenths == 0)
        return QStringLiteral("0.0");
    const QString magnitude = QString::number(std::abs(tenths) / 10, 'f', 1);
    return (tenths > 0 ? QStringLiteral("+") : QStringLiteral("−")) + magnitude;
}

QString frequency(double hz)
{
    const double whole = std::round(hz);
    if (whole < 1000)
        return QString::number(whole, 'f', 0) + QStringLiteral(" Hz");
    QString kilo = QString::number(std::round(hz / 100) / 10, 'f', 1);
    if (kilo.endsWith(QStringLiteral(".0")))
        kilo.chop(2);
    return kilo + QStringLiteral(" kHz");
}

Curve difference(const Curve& current, const Curve& comparison)
{
    Curve difference;
    const std::size_t bands = std::min(current.size(), comparison.size());
    for (std::size_t band = 0; band < bands; ++band)
        difference.push_back({current[band].freq, current[band].db - comparison[band].db});
    return difference;
}

QString measured(const Curve& curve)
{
    if (curve.empty())
        return QStringLiteral("Respuesta medida: todavía no hay ningún barrido");
    return QStringLiteral("Respuesta medida: ") + rangeText(curve, "pico", "caída");
}

QString fine(const Curve& curve, int smoothingFraction)
{
    if (curve.empty())
        return QStringLiteral("Respuesta fina: sin datos");
    return QStringLiteral("Respuesta fina, suavizado 1/%1 de octava: ").arg(smoothingFraction) +
           rangeText(curve, "pico", "caída");
}

QString comparison(const Curve& current, const Curve& comparison, const QString& comparisonLabel)
{
    const Curve change = difference(current, comparison);
    const QString head = QStringLiteral("Diferencia con «%1»: ").arg(comparisonLabel);
    if (change.empty())
        return head + QStringLiteral("sin bandas que comparar");
    return head + rangeText(change, "subida", "bajada");
}

} // namespace ResponseSummary
