/*
 * Measures the highest level each band reaches over a recording, from overlapping windows of the
 * spectrum analyser. It applies the same measure to the generated sweep, giving per-rate reference
 * peaks that recordings are read against.
 */
#include "Services/Room/SweepAnalysis.h"

#include "Services/Room/SineSweep.h"

#include <map>
#include <mutex>

namespace SweepAnalysis {

namespace {

BandLayout::Levels analyseSweep(double sampleRate)
{
    std::optional<PcmBuffer> sweep = SineSweep::generate(SineSweep::measurementDuration, sampleRate);
    if (!sweep)
        return BandLayout::filled(SpectrumAnalyzer::bandStartLevel);
    // Without this padding, the last windows would never complete, and the sweep's final part
    // would go unanalysed.
    sweep->samples.resize(sweep->samples.size() + windowFrames, 0.0f); // the recording goes on past the sweep's end
    return peaksOf(sweep->samples, sampleRate);
}

} // namespace

BandLayout::Levels peaksOf(std::span<const float> recording, double sampleRate)
{
    // A band no window raises stays at the start level. For example, a recording shorter than
    // windowFrames completes no window.
    BandLayout::Levels peaks = BandLayout::filled(SpectrumAnalyzer::bandStartLevel);
    SpectrumAnalyzer analyzer;
    OverlappingWindows windows;
    windows.add(recording.data(), recording.size(), [&](const float* window) {
        const SpectrumAnalyzer::Result result =
            analyzer.computeBands(window, windowFrames, static_cast<float>(sampleRate));
        for (int k = 0; k < BandLayout::bandCount; ++k)
            peaks[k] = std::max(peaks[k], result.bands[k]);
    });
    return peaks;
}

const BandLayout::Levels& referencePeaks(double sampleRate)
{
    static std::mutex lock;
    // Keyed by the exact rate. The lock is held during the analysis, so callers wait while a new
    // rate is computed.
    static std::map<double, BandLayout::Levels> byRate;
    std::lock_guard guard(lock);
    auto it = byRate.find(sampleRate);
    if (it == byRate.end())
        it = byRate.emplace(sampleRate, analyseSweep(sampleRate)).first;
    return it->second; // map nodes never move
}

} // namespace SweepAnalysis
