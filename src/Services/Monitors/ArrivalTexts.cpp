/*
 * Builds the three card lines from each monitor's optional timing. One line gives each arrival in
 * milliseconds. Once both monitors are measured, a third gives the latency-free difference, its
 * distance in air and which side to delay. The helpers format milliseconds, distance and one
 * arrival line, and lines() picks the form that fits.
 */
#include "Services/Monitors/ArrivalTexts.h"

#include <cmath>

namespace ArrivalTexts {

namespace {

QString milliseconds(double seconds) { return QString::number(seconds * 1000.0, 'f', 2) + QStringLiteral(" ms"); }

QString distance(double seconds)
{
    // The sign is dropped, so 0.12 ms gives 0.041 m and reads "4 cm". The threshold keeps the
    // centimetre branch below 100 cm.
    const double metres = std::abs(seconds) * speedOfSound;
    if (metres >= 0.995)
        return QString::number(metres, 'f', 2) + QStringLiteral(" m");
    return QString::number(std::lround(metres * 100.0)) + QStringLiteral(" cm");
}

QString arrivalLine(const QString& name, const std::optional<double>& arrival)
{
    return name + QStringLiteral(": ") + (arrival ? milliseconds(*arrival) : QStringLiteral("sin medir"));
}

} // namespace

Lines lines(const std::optional<MonitorTiming>& left, const std::optional<MonitorTiming>& right)
{
    const auto arrivalOf = [](const std::optional<MonitorTiming>& timing) {
        return timing ? std::optional(timing->arrival) : std::nullopt;
    };
    // With a side missing there is no shared reference, so the difference line only asks for
    // separate measurements.
    if (!left || !right)
        return {arrivalLine(QStringLiteral("Izquierdo"), arrivalOf(left)),
                arrivalLine(QStringLiteral("Derecho"), arrivalOf(right)),
                QStringLiteral("Diferencia: mide cada monitor por separado")};
    const double difference = right->afterReference - left->afterReference; // > 0: the right one is later
    // The right arrival is the left one plus the difference, not its own sweep's arrival, so the
    // lines always differ by exactly what is shown. For example, 6.73 ms plus 0.12 ms gives 6.85
    // ms.
    Lines lines{arrivalLine(QStringLiteral("Izquierdo"), left->arrival),
                arrivalLine(QStringLiteral("Derecho"), left->arrival + difference),
                {}};
    const QString size = milliseconds(std::abs(difference));
    // Compared as text, a difference that rounds to 0.00 ms counts as aligned.
    if (size == milliseconds(0.0))
        lines.difference = QStringLiteral("Diferencia: 0.00 ms: alineados");
    else
        lines.difference = QStringLiteral("Diferencia: %1 (%2): retrasa el %3 %1")
                               .arg(size, distance(difference),
                                    difference > 0 ? QStringLiteral("izquierdo") : QStringLiteral("derecho"));
    return lines;
}

} // namespace ArrivalTexts
