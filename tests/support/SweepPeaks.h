/*
 * Feeds a recording through the sweep's overlapping windows and band analysis at 48 kHz and
 * returns the peak hold's levels.
 */
#pragma once

#include "Services/Meters/SpectrumAnalyzer.h"
#include "Services/Room/SineSweep.h"
#include "Services/Room/SweepAnalysis.h"

#include <algorithm>
#include <vector>

// What the sweep's peak hold sees when `recording` arrives in 4096-frame blocks.
inline BandLayout::Levels sweepPeaksOf(const std::vector<float>& recording)
{
    SpectrumAnalyzer analyzer;
    SweepAnalysis::OverlappingWindows windows;
    SineSweep::Peaks peaks;
    // The last block is shorter when the size is not a multiple of 4096; for example, 10000 frames
    // arrive as 4096, 4096 and 1808.
    for (std::size_t at = 0; at < recording.size(); at += 4096)
        windows.add(recording.data() + at, std::min<std::size_t>(4096, recording.size() - at),
                    [&](const float* window) { peaks.update(analyzer.computeBands(window, 4096, 48000).bands); });
    return peaks.values();
}
