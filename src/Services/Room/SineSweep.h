#pragma once

#include "Platform/AudioTypes.h"
#include "Services/Meters/BandLayout.h"

#include <optional>
#include <span>
#include <vector>

// The room measurement's exponential sine sweep from 20 Hz to 20 kHz and the
// frequency response built from the peak level each band reached.
namespace SineSweep {

inline constexpr double amplitude = 0.85;
inline constexpr double fadeFraction = 0.05;
inline constexpr double measurementDuration = 8.0;
inline constexpr double measurementSampleRate = 48000.0;
inline constexpr float curveFloor = -60.0f;
inline constexpr float curveCeiling = 24.0f;

// Mono, at `sampleRate`, trunc(duration × rate) frames with linear fades of 5 %
// at each end. None when duration × rate is not a finite value in [0, 2^32)
// or the rate is not positive.
std::optional<PcmBuffer> generate(double durationSeconds, double sampleRate);

struct CurvePoint {
    float freq = 0; // band centre, Hz
    float db = 0;   // relative to band 36
    bool operator==(const CurvePoint&) const = default;
};

// 64 points: each band's peak less the peak the sweep signal itself reaches
// there (`reference`), so that a flat system reads flat, relative to band 36,
// plus the microphone correction, clamped to −60…+24 dB. Peaks that all stayed
// at their start (nothing was analysed) carry no shape to read against the
// reference and read flat.
std::vector<CurvePoint> buildCurve(const BandLayout::Levels& peaks, const BandLayout::Levels& reference,
                                   std::span<const float> compensation);

} // namespace SineSweep
