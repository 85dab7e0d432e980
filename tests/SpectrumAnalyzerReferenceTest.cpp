#include "AudioSignals.h"
#include "Services/Meters/BandLayout.h"
#include "Services/Meters/SpectrumAnalyzer.h"

#include <kiss_fft.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace {

using Result = SpectrumAnalyzer::Result;

constexpr double toleranceDb = 0.001;

// The analysis written out bin by bin: a complex transform of the windowed,
// zero-padded block, every bin below Nyquist in dB, and each band the loudest
// of the bins between its edges, truncated to bin indices.
Result binByBinAnalysis(std::span<const float> block, float sampleRate)
{
    constexpr int length = SpectrumAnalyzer::transformLength;
    Result result;
    const std::size_t used = std::min<std::size_t>(block.size(), length);
    if (used == 0)
        return result;

    double sumOfSquares = 0;
    for (std::size_t n = 0; n < used; ++n)
        sumOfSquares += static_cast<double>(block[n]) * block[n];
    const double rms = std::sqrt(sumOfSquares / static_cast<double>(used));
    result.rmsDb = static_cast<float>(20 * std::log10(std::max<double>(rms, SpectrumAnalyzer::binFloorAmplitude)));

    const std::vector<float> window = SpectrumAnalyzer::hannWindow();
    std::vector<kiss_fft_cpx> input(length, kiss_fft_cpx{0.0f, 0.0f});
    std::vector<kiss_fft_cpx> output(length);
    for (std::size_t n = 0; n < used; ++n)
        input[n].r = block[n] * window[n];
    const kiss_fft_cfg config = kiss_fft_alloc(length, 0, nullptr, nullptr);
    kiss_fft(config, input.data(), output.data());
    kiss_fft_free(config);

    std::vector<float> levels(length / 2);
    for (int m = 0; m < length / 2; ++m) {
        const float magnitude = std::hypot(output[m].r, output[m].i) / static_cast<float>(length);
        levels[m] = 20.0f * std::log10(std::max(magnitude, SpectrumAnalyzer::binFloorAmplitude));
    }
    result.peakDb = *std::ranges::max_element(levels);

    const float binWidth = sampleRate / static_cast<float>(length);
    for (int k = 0; k < BandLayout::bandCount; ++k) {
        const float lowBin = BandLayout::lowEdge(k) / binWidth;
        const float highBin = BandLayout::highEdge(k) / binWidth;
        if (!std::isfinite(lowBin) || !std::isfinite(highBin)) // no sample rate
            continue;
        const int first = std::max(0, static_cast<int>(lowBin));
        const int last = std::min(length / 2 - 1, static_cast<int>(highBin));
        if (first <= last)
            result.bands[k] = std::max(*std::max_element(levels.begin() + first, levels.begin() + last + 1),
                                       SpectrumAnalyzer::bandFloor);
    }
    return result;
}

// Two signals of one length, added sample by sample.
std::vector<float> mixed(std::vector<float> a, const std::vector<float>& b)
{
    for (std::size_t n = 0; n < a.size(); ++n)
        a[n] += b[n];
    return a;
}

// The first 4096 frames a quiet tone, the rest loud noise that must be cut.
std::vector<float> longBlock()
{
    std::vector<float> block = sineWave(440, 48000, 8192, 0.1);
    const std::vector<float> tail = whiteNoise(0.5f, 4096, 5);
    std::copy(tail.begin(), tail.end(), block.begin() + 4096);
    return block;
}

// One analyser takes the blocks in this order, as a stream would: what it
// keeps from one block (the transform input, the band table of a rate) must
// not leak into the next.
TEST(SpectrumAnalyzerTest, MatchesTheBinByBinAnalysis)
{
    const struct {
        std::string name;
        std::vector<float> block;
        float sampleRate;
    } cases[] = {
        {"1 kHz tone", sineWave(1000, 48000, 4096), 48000},
        {"short block after a full one", mixed(sineWave(3000, 48000, 1499), whiteNoise(0.01f, 1499, 1)), 48000},
        {"noise at 44.1 kHz", whiteNoise(0.1f, 4096, 2), 44100},
        {"silence", std::vector<float>(4096, 0.0f), 44100},
        {"long block", longBlock(), 48000},
        {"tone at 16 kHz, upper bands without a bin", sineWave(2500, 16000, 4096), 16000},
        {"tone at 96 kHz, band 0 on the DC bin", mixed(sineWave(50, 96000, 4096), whiteNoise(0.01f, 4096, 3)), 96000},
        {"tone without a sample rate", sineWave(1000, 48000, 4096), 0},
        {"tone in noise back at 48 kHz", mixed(sineWave(6300, 48000, 4096, 0.05), whiteNoise(0.01f, 4096, 4)), 48000},
    };
    SpectrumAnalyzer analyzer;
    for (const auto& c : cases) {
        const Result expected = binByBinAnalysis(c.block, c.sampleRate);
        const Result result = analyzer.computeBands(c.block.data(), c.block.size(), c.sampleRate);
        EXPECT_NEAR(result.rmsDb, expected.rmsDb, toleranceDb) << c.name;
        EXPECT_NEAR(result.peakDb, expected.peakDb, toleranceDb) << c.name;
        for (int k = 0; k < BandLayout::bandCount; ++k)
            EXPECT_NEAR(result.bands[k], expected.bands[k], toleranceDb) << c.name << ", band " << k;
    }
}

} // namespace
