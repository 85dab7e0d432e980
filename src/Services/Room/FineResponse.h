#pragma once

#include "Services/Room/ImpulseResponse.h"

#include <vector>

// The room's frequency response at high resolution: the magnitude of the
// windowed impulse response, smoothed over a fraction of an octave, from
// 20 Hz to 20 kHz, relative to its level at 1 kHz.
namespace FineResponse {

inline constexpr double windowSeconds = 0.5;  // after the peak
inline constexpr double fadeOutSeconds = 0.1; // the window's last part
inline constexpr int pointsPerOctave = 48;

// The smoothing's width: 1/3, 1/6 or 1/12 of an octave.
enum class Smoothing { ThirdOctave = 3, SixthOctave = 6, TwelfthOctave = 12 };

struct Point {
    double frequency = 0; // Hz
    double db = 0;        // relative to 1 kHz
};

// The windowed response's power spectrum, transformed once and read at any
// smoothing.
class Spectrum {
public:
    // The response as it stands.
    explicit Spectrum(const ImpulseResponse& response);
    // Read against `own`, the measurement's own response (a perfect
    // loopback's), windowed alike: each span's power over the power the
    // measurement itself delivers there. What the sweep's band edges and
    // fades, the inverse filter and the window leave of a flat system does
    // not read as the room's, so a flat system reads flat to both ends of the
    // band at any smoothing, and the spans past the band's edges weigh
    // nothing.
    Spectrum(const ImpulseResponse& response, const ImpulseResponse& own);

    // Points at 1 kHz × 2^(k/48) from 20 Hz to 20 kHz; none for an empty response.
    std::vector<Point> smoothed(Smoothing smoothing) const;

private:
    // Running sums of the bins' powers: the mean over any span in two reads.
    std::vector<double> sums_;
    std::vector<double> ownSums_; // the same of the own response; empty when not read against one
    double binWidth_ = 0;         // Hz
    double top_ = 0;              // Hz
};

// One smoothing's points, as Spectrum(response).smoothed(smoothing).
std::vector<Point> compute(const ImpulseResponse& response, Smoothing smoothing = Smoothing::SixthOctave);

} // namespace FineResponse
