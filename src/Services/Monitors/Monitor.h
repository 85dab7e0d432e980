#pragma once

#include "Platform/AudioTypes.h"

#include <QString>

#include <array>
#include <optional>

// Which of the studio's two monitors a measurement plays through: both at
// once, or the left or right one alone (channel 0 or 1 of the output).
enum class Monitor { Both, Left, Right };

namespace Monitors {

inline constexpr std::array<Monitor, 3> all = {Monitor::Both, Monitor::Left, Monitor::Right};

// "Ambos", "Izquierdo", "Derecho".
QString name(Monitor monitor);
// "both", "left", "right": what files and the studio read.
QString key(Monitor monitor);
std::optional<Monitor> fromKey(const QString& key);

// `mono` as played on `monitor`: unchanged for both, else two interleaved
// channels with the other one silent.
PcmBuffer routed(const PcmBuffer& mono, Monitor monitor);

} // namespace Monitors
