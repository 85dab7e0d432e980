#pragma once

#include <array>
#include <cmath>

// The 64 logarithmic bands shared by the live spectrum, the microphone
// compensation, the sweep curve and the visualizers: three decades from 20 Hz
// to 20 kHz, band 0 the lowest, band 36 the one that holds 1 kHz.
namespace BandLayout {

inline constexpr int bandCount = 64;
inline constexpr int referenceBand = 36;

// Lower edge of band k in Hz, in single precision (1.30103 is log10 of 20).
inline float lowEdge(int k) { return std::pow(10.0f, 3.0f * static_cast<float>(k) / 64.0f + 1.30103f); }

inline float highEdge(int k) { return lowEdge(k + 1); }

// The geometric centre of band k.
inline float centre(int k) { return std::sqrt(lowEdge(k) * highEdge(k)); }

using Levels = std::array<float, bandCount>;

inline Levels filled(float level)
{
    Levels levels;
    levels.fill(level);
    return levels;
}

} // namespace BandLayout
