#pragma once

#include "Platform/AudioTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Band-limited pink noise for matching the monitors' levels: equal energy in
// every octave from 500 Hz to 2 kHz, nothing outside, at -20 dBFS as the
// sound level meter reads it (AES17: the RMS of a sine whose peaks reach
// -20 dBFS, 0.0707).
//
// It is shaped in the frequency domain: each bin of the band gets a magnitude
// of 1/sqrt(f) and a random phase, every other bin zero, and one inverse
// transform gives a period that repeats without a seam. The same seed gives
// the same noise. Pure functions.
namespace PinkNoise {

inline constexpr double lowestHz = 500.0;
inline constexpr double highestHz = 2000.0;
inline constexpr double levelDbfs = -20.0;
// 1.4 s at 48 kHz: bins 0.73 Hz apart, two thousand of them in the band.
inline constexpr std::size_t periodFrames = 65536;
inline constexpr std::uint32_t defaultSeed = 0x564f524e;

// One period at `sampleRate`; empty for a rate that cannot hold the band.
std::vector<float> period(double sampleRate, std::uint32_t seed = defaultSeed);

// Mono, at least `seconds` long, of whole periods: it ends where it began.
PcmBuffer generate(double seconds, double sampleRate, std::uint32_t seed = defaultSeed);

} // namespace PinkNoise
