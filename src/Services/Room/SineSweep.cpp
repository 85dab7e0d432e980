/*
 * Generates the measurement sweep sample by sample and turns the peak level each band reached into
 * a response curve read against the sweep's own peaks. The curve is shifted so the reference band
 * reads 0 dB before the microphone correction is added, then clamped.
 */
#include "Services/Room/SineSweep.h"

#include "Services/Meters/SpectrumAnalyzer.h"
#include "Services/Microphone/MicCompensation.h"

#include <algorithm>
#include <cmath>

namespace SineSweep {

std::optional<PcmBuffer> generate(double durationSeconds, double sampleRate)
{
    const double frames = durationSeconds * sampleRate;
    // The negated test on the rate also rejects a NaN rate. The frame count must fit in 32 bits.
    if (!std::isfinite(frames) || frames < 0 || frames >= 4294967296.0 || !(sampleRate > 0))
        return std::nullopt;

    constexpr double lnRatio = 6.907755278982137;     // ln 1000: 20 Hz to 20 kHz
    constexpr double twoPiStart = 125.66370614359172; // 2π × 20 Hz
    const auto count = static_cast<std::size_t>(frames);
    const auto fade = static_cast<std::size_t>(frames * fadeFraction);
    // The phase is phaseScale × (e − 1). Its rate of change is 2π × 20 × e, so the instantaneous
    // frequency is 20 × e Hz. Because e runs from 1 to 1000 over the duration, that is 20 Hz at
    // the first sample and 20 kHz at the end.
    const double phaseScale = durationSeconds * twoPiStart / lnRatio;

    PcmBuffer buffer{{1, sampleRate}, std::vector<float>(count)};
    for (std::size_t n = 0; n < count; ++n) {
        const double e = std::exp((static_cast<double>(n) / sampleRate) / durationSeconds * lnRatio);
        double envelope = 1.0;
        // For 8 s at 48 kHz, count is 384000 and fade is 19200. When fade is 0, neither branch is
        // taken, so the envelope stays 1 and nothing divides by zero.
        if (n < fade)
            envelope = static_cast<double>(n) / static_cast<double>(fade);
        else if (n > count - fade)
            envelope = static_cast<double>(count - n) / static_cast<double>(fade);
        buffer.samples[n] = static_cast<float>(std::sin(phaseScale * (e - 1.0)) * envelope * amplitude);
    }
    return buffer;
}

std::vector<CurvePoint> buildCurve(const BandLayout::Levels& peaks, const BandLayout::Levels& reference,
                                   std::span<const float> compensation)
{
    // This is false only when every peak equals the analyser's start level.
    const bool analysed = std::any_of(peaks.begin(), peaks.end(), [&](float peak) { return peak != peaks[0]; }) ||
                          peaks[0] != SpectrumAnalyzer::bandStartLevel;
    BandLayout::Levels response;
    for (int k = 0; k < BandLayout::bandCount; ++k)
        response[k] = analysed ? peaks[k] - reference[k] : peaks[k];
    // Subtracting the reference band's level makes that band read 0 dB before the correction is
    // added.
    const float level = response[BandLayout::referenceBand];
    std::vector<CurvePoint> curve(BandLayout::bandCount);
    for (int k = 0; k < BandLayout::bandCount; ++k) {
        const float db = response[k] - level + MicCompensation::valueAt(compensation, k);
        curve[k] = {BandLayout::centre(k), std::clamp(db, curveFloor, curveCeiling)};
    }
    return curve;
}

} // namespace SineSweep
