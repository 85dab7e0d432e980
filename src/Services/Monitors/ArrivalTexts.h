#pragma once

#include <QString>

#include <optional>

// When a monitor's direct sound reached the microphone in its own sweep.
struct MonitorTiming {
    double arrival = 0;        // s after its sweep's start: the audio system's latency included
    double afterReference = 0; // s after the timing reference the left monitor played first: latency-free
    bool operator==(const MonitorTiming&) const = default;
};

// The "🎯 Monitores" card's lines: each monitor's arrival and which one to
// delay, by how much, to align them. With both measured, the right one's
// arrival is read as the left one's plus their latency-free difference, so
// that the lines agree although the two sweeps had their own latencies.
namespace ArrivalTexts {

inline constexpr double speedOfSound = 343.0; // m/s, in air at 20 °C

struct Lines {
    QString left;       // "Izquierdo: 6.73 ms"
    QString right;      // "Derecho: 6.85 ms"
    QString difference; // "Diferencia: 0.12 ms (4 cm): retrasa el izquierdo 0.12 ms"
    bool operator==(const Lines&) const = default;
};

Lines lines(const std::optional<MonitorTiming>& left, const std::optional<MonitorTiming>& right);

} // namespace ArrivalTexts
