// The sweep read against its own analysis: a flat system reads flat wherever
// the recording's blocks fall, and a known colouring reads as itself.

#include "Services/Microphone/MicCompensation.h"
#include "Services/Room/SineSweep.h"
#include "Services/Room/SweepAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using SweepAnalysis::OverlappingWindows;

TEST(SweepAnalysisTest, WindowsStartEveryHopWhateverTheBlockSizes)
{
    // Sample n holds n: each window must be 4096 consecutive samples starting
    // at a multiple of the hop.
    std::vector<float> stream(20000);
    std::iota(stream.begin(), stream.end(), 0.0f);
    for (std::size_t block : {std::size_t{1}, std::size_t{1000}, std::size_t{4096}, std::size_t{20000}}) {
        OverlappingWindows windows;
        std::vector<float> starts;
        for (std::size_t at = 0; at < stream.size(); at += block)
            windows.add(stream.data() + at, std::min(block, stream.size() - at), [&](const float* window) {
                starts.push_back(window[0]);
                EXPECT_EQ(window[4095], window[0] + 4095) << "block " << block;
            });
        ASSERT_EQ(starts.size(), (20000 - 4096) / SweepAnalysis::hopFrames + 1) << "block " << block;
        for (std::size_t i = 0; i < starts.size(); ++i)
            EXPECT_EQ(starts[i], static_cast<float>(SweepAnalysis::hopFrames * i)) << "block " << block;
    }
}

// The sweep after `latency` frames of silence, and 0.8 s after it.
std::vector<float> recorded(const std::vector<float>& sweep, std::size_t latency)
{
    std::vector<float> recording(latency, 0.0f);
    recording.insert(recording.end(), sweep.begin(), sweep.end());
    recording.resize(recording.size() + 38400, 0.0f);
    return recording;
}

TEST(SweepAnalysisTest, AFlatSystemReadsFlatAtAnyLatency)
{
    const PcmBuffer sweep = *SineSweep::generate(8.0, 48000);
    const BandLayout::Levels& reference = SweepAnalysis::referencePeaks(48000);
    // Eight latencies spread over a block, most of them off any window grid.
    for (std::size_t latency : {0, 256, 700, 1234, 1900, 2500, 3333, 4000}) {
        const auto curve = SineSweep::buildCurve(SweepAnalysis::peaksOf(recorded(sweep.samples, latency), 48000),
                                                 reference, MicCompensation::flatCompensation());
        for (int k = 0; k < BandLayout::bandCount; ++k)
            EXPECT_NEAR(curve[k].db, 0.0f, 0.2f) << "band " << k << ", latency " << latency;
    }
}

} // namespace
