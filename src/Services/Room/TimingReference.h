#pragma once

#include "Platform/AudioTypes.h"
#include "Services/Monitors/ArrivalTexts.h"
#include "Services/Monitors/Monitor.h"
#include "Services/Room/ImpulseResponse.h"

#include <cstddef>
#include <optional>
#include <span>

// A sweep of one monitor is timed against a short reference sweep that the
// left monitor plays first, in the same stream: the audio system's latency
// changes from one stream to the next, but within one stream the reference
// and the measurement share it, so the time from the one to the other is
// the monitors' own. The stream:
//   0 s             the reference sweep (0.5 s, 20 Hz–20 kHz) on the left
//   leadSeconds     the measurement sweep on the chosen monitor
namespace TimingReference {

inline constexpr double referenceSeconds = 0.5;
// The reference, its room's decay, and room for the latency before the
// measurement sweep starts.
inline constexpr double leadSeconds = 1.5;

std::size_t leadFrames(double sampleRate);

// `sweep` (mono) played on one monitor after the reference, as two
// interleaved channels; none for both monitors or a rate the reference
// cannot be made at.
std::optional<PcmBuffer> stream(const PcmBuffer& sweep, Monitor monitor);

// A monitor's timing from the first leadFrames of its recording and the
// impulse response of the sweep after them; none when the reference was not
// heard.
std::optional<MonitorTiming> timing(std::span<const float> lead, const ImpulseResponse& sweep);

} // namespace TimingReference
