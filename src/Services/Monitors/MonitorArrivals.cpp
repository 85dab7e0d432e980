/*
 * Keeps each monitor's last timing. It rebuilds the card lines whenever one is recorded and
 * exports the arrivals for the studio profile.
 */
#include "Services/Monitors/MonitorArrivals.h"

#include <cmath>

void MonitorArrivals::record(Monitor monitor, const MonitorTiming& timing)
{
    if (monitor == Monitor::Both)
        return;
    (monitor == Monitor::Left ? left_ : right_) = timing;
    // Lines are cached here, so the property getters read text that is already current when
    // changed() fires.
    lines_ = ArrivalTexts::lines(left_, right_);
    emit changed();
}

QJsonObject MonitorArrivals::studioSection() const
{
    // Rounds to hundredths of a millisecond. For example, 0.006734 s becomes 673.4, rounds to 673,
    // and gives 6.73 ms.
    const auto milliseconds = [](double seconds) { return std::round(seconds * 1e5) / 100; };
    QJsonObject section;
    if (left_)
        section.insert(QStringLiteral("left"),
                       QJsonObject{{QStringLiteral("arrivalMs"), milliseconds(left_->arrival)}});
    if (right_) {
        // Read from the left one's, as the card does, when both are measured.
        const double arrival = left_ ? left_->arrival + right_->afterReference - left_->afterReference
                                     : right_->arrival;
        section.insert(QStringLiteral("right"), QJsonObject{{QStringLiteral("arrivalMs"), milliseconds(arrival)}});
    }
    if (left_ && right_)
        section.insert(QStringLiteral("differenceMs"), milliseconds(right_->afterReference - left_->afterReference));
    return section;
}
