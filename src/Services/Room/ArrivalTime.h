#pragma once

#include <optional>
#include <vector>

// Where the direct sound arrives in an impulse response, to a fraction of a
// sample: the difference between two monitors' arrivals is what aligns them,
// whatever the audio system's own latency.
namespace ArrivalTime {

// The fractional index of the direct sound's peak: the first local maximum of
// |h| that reaches half (−6 dB) of the largest, so that a reflection louder
// than the direct sound is not taken for it, refined between the samples by
// band-limited interpolation to a hundredth of a sample. None for an empty or
// silent response.
std::optional<double> directSoundIndex(const std::vector<float>& samples);

} // namespace ArrivalTime
