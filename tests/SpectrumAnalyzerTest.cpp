/*
 * Tests the analyser's band layout, its window and the Result that computeBands returns: RMS,
 * loudest bin and per-band levels, all in dB. The layout is 64 logarithmically spaced bands from
 * 20 Hz to 20 kHz, and the window is a 4096-point Hann. The tests pin three floors. Input that is
 * absent, or a band with no bin, reads -80. Silent RMS and peak clamp to -140, and a band that has
 * bins over silence reads -90. Short blocks are zero-padded, long blocks are cut to 4096 samples,
 * and a run through an external Python reference script must agree within 0.01 dB.
 */
#include "AudioSignals.h"
#include "Services/Meters/BandLayout.h"
#include "Services/Meters/SpectrumAnalyzer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Result = SpectrumAnalyzer::Result;

// Three decades over 64 bands give a ratio of 10^(3/64) ≈ 1.114 per band, so band 0 runs from 20
// to 22.3 Hz. A centre is the geometric mean of its edges: √(20 × 22.3) ≈ 21.1.
TEST(BandLayoutTest, EdgesSpanThreeDecadesWithOneKilohertzInBand36)
{
    EXPECT_NEAR(BandLayout::lowEdge(0), 20.0f, 0.01f);
    EXPECT_NEAR(BandLayout::highEdge(0), 22.3f, 0.05f);
    EXPECT_NEAR(BandLayout::lowEdge(36), 973.9f, 0.05f);
    EXPECT_NEAR(BandLayout::highEdge(36), 1084.9f, 0.05f);
    EXPECT_NEAR(BandLayout::lowEdge(63), 17953.7f, 0.1f);
    EXPECT_NEAR(BandLayout::highEdge(63), 20000.0f, 0.1f);
    EXPECT_NEAR(BandLayout::centre(0), 21.1f, 0.05f);
    EXPECT_NEAR(BandLayout::centre(63), 18949.3f, 0.1f);
    // Exact equality means neighbouring bands share one edge with no gap. The last pass asks for
    // lowEdge(bandCount), one past the final band.
    for (int k = 0; k < BandLayout::bandCount; ++k)
        EXPECT_EQ(BandLayout::highEdge(k), BandLayout::lowEdge(k + 1)) << k;
}

TEST(SpectrumAnalyzerTest, WindowIsTheNormalisedHann)
{
    const std::vector<float> window = SpectrumAnalyzer::hannWindow();
    ASSERT_EQ(window.size(), 4096u);
    // Exactly zero at the first sample. The window is scaled by √(8/3) ≈ 1.633 so its mean square
    // is 1: the raw value 0.5 at a quarter becomes 0.8165, and 1 at the middle becomes 1.633.
    EXPECT_EQ(window[0], 0.0f);
    EXPECT_NEAR(window[1024], 0.8165f, 1e-6f);
    EXPECT_NEAR(window[2048], 1.633f, 1e-6f);
}

// A zero count or a null pointer gives -80 everywhere, not the -140 of real silence, so missing
// input stays distinguishable from a silent block.
TEST(SpectrumAnalyzerTest, EmptyOrMissingBlocksReadMinusEighty)
{
    SpectrumAnalyzer analyzer;
    const float sample = 0.5f;
    for (const Result& result :
         {analyzer.computeBands(&sample, 0, 48000), analyzer.computeBands(nullptr, 4096, 48000)}) {
        EXPECT_EQ(result.rmsDb, -80.0f);
        EXPECT_EQ(result.peakDb, -80.0f);
        EXPECT_EQ(result.bands, BandLayout::filled(-80.0f));
    }
}

TEST(SpectrumAnalyzerTest, DigitalSilenceSitsAtTheFloors)
{
    SpectrumAnalyzer analyzer;
    const std::vector<float> silence(4096, 0.0f);
    const Result result = analyzer.computeBands(silence.data(), silence.size(), 48000);
    EXPECT_FLOAT_EQ(result.rmsDb, -140.0f);
    EXPECT_FLOAT_EQ(result.peakDb, -140.0f);
    // At 48 kHz a bin is 11.7 Hz wide. Band 0's edges, truncated to bins, both give bin 1, so even
    // the narrowest band has a bin and clamps at -90 rather than keeping -80.
    EXPECT_EQ(result.bands, BandLayout::filled(-90.0f)) << "every band has a bin at 48 kHz";
}

TEST(SpectrumAnalyzerTest, ShortBlockIsPaddedAndItsRmsTakenOverItsOwnSamples)
{
    SpectrumAnalyzer analyzer;
    // A constant 0.5 block: RMS 0.5 over the 1024 real samples, not 0.25 over 4096.
    const std::vector<float> block(1024, 0.5f);
    const Result result = analyzer.computeBands(block.data(), block.size(), 48000);
    EXPECT_NEAR(result.rmsDb, 20 * std::log10(0.5), 1e-4);
    // DC bin of the windowed, padded block: 0.5 × Σ window[0…1023] / 4096.
    const std::vector<float> window = SpectrumAnalyzer::hannWindow();
    double sum = 0;
    for (int n = 0; n < 1024; ++n)
        sum += 0.5 * window[n];
    EXPECT_NEAR(result.peakDb, 20 * std::log10(sum / 4096), 0.01);
}

TEST(SpectrumAnalyzerTest, LongBlockUsesOnlyItsFirst4096Samples)
{
    SpectrumAnalyzer analyzer;
    std::vector<float> block = sineWave(1000, 48000, 8192);
    const Result reference = analyzer.computeBands(block.data(), 4096, 48000);
    // These samples would change every reading if they were used, so exact equality with the
    // 4096-sample reference proves the cut.
    std::fill(block.begin() + 4096, block.end(), 1.0f); // loud tail that must be ignored
    const Result result = analyzer.computeBands(block.data(), block.size(), 48000);
    EXPECT_EQ(result.rmsDb, reference.rmsDb);
    EXPECT_EQ(result.peakDb, reference.peakDb);
    EXPECT_EQ(result.bands, reference.bands);
}

TEST(SpectrumAnalyzerTest, ToneLandsInItsBand)
{
    SpectrumAnalyzer analyzer;
    const struct {
        double frequency;
        int band;
    } cases[] = {{1000, 36}, {2000, 42}, {5000, 51}, {10000, 57}};
    for (const auto& c : cases) {
        const std::vector<float> tone = sineWave(c.frequency, 48000, 4096);
        const Result result = analyzer.computeBands(tone.data(), tone.size(), 48000);
        EXPECT_EQ(loudestBand(result.bands), c.band) << c.frequency << " Hz";
        // A half-scale sine reads about −6 dB RMS − 3 dB = −9 dBFS.
        EXPECT_NEAR(result.rmsDb, -9.03, 0.05) << c.frequency << " Hz";
    }
}

TEST(SpectrumAnalyzerTest, AtSixteenKilohertzBandsAboveNyquistKeepMinusEighty)
{
    SpectrumAnalyzer analyzer;
    const std::vector<float> tone = sineWave(1000, 16000, 4096);
    const Result result = analyzer.computeBands(tone.data(), tone.size(), 16000);
    for (int k = 0; k < BandLayout::bandCount; ++k) {
        // At a 16 kHz rate, Nyquist is 8 kHz. Bands starting at or above it have no bin below
        // Nyquist and keep -80, while lower bands read at least the -90 band floor.
        if (BandLayout::lowEdge(k) >= 8000.0f)
            EXPECT_EQ(result.bands[k], -80.0f) << k;
        else
            EXPECT_GE(result.bands[k], -90.0f) << k;
    }
    EXPECT_EQ(loudestBand(result.bands), 36);
}

TEST(SpectrumAnalyzerTest, BlockWithoutASampleRateHasNoBands)
{
    SpectrumAnalyzer analyzer;
    const std::vector<float> tone = sineWave(1000, 48000, 4096);
    // A rate of 0 makes the bin width zero, so band edges in bins are not finite and every band
    // keeps -80. RMS and peak still come from the samples.
    const Result result = analyzer.computeBands(tone.data(), tone.size(), 0.0f);
    EXPECT_EQ(result.bands, BandLayout::filled(-80.0f));
    EXPECT_NEAR(result.rmsDb, -9.03, 0.05);
    EXPECT_GT(result.peakDb, -20.0f);
}

TEST(SpectrumAnalyzerTest, WithoutTransformOnlyTheRmsIsMeasured)
{
    // Built without a transform: only the RMS is computed, and peak and bands stay at -80.
    SpectrumAnalyzer analyzer(false);
    ASSERT_FALSE(analyzer.hasTransform());
    const std::vector<float> tone = sineWave(1000, 48000, 4096);
    const Result result = analyzer.computeBands(tone.data(), tone.size(), 48000);
    EXPECT_NEAR(result.rmsDb, -9.03, 0.05);
    EXPECT_EQ(result.peakDb, -80.0f);
    EXPECT_EQ(result.bands, BandLayout::filled(-80.0f));
}

// The same block through numpy (Debian's python3-numpy), to 0.01 dB.
TEST(SpectrumAnalyzerTest, MatchesTheNumpyReference)
{
    std::vector<float> block = sineWave(440, 48000, 4096, 0.3);
    const std::vector<float> high = sineWave(6300, 48000, 4096, 0.05);
    // A fixed seed makes the noise, and so the file handed to the script, the same on every run.
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    for (std::size_t n = 0; n < block.size(); ++n)
        block[n] += high[n] + noise(random);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("block.f32")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Raw native 32-bit floats with no header, one per sample, for the script to read.
    file.write(reinterpret_cast<const char*>(block.data()), static_cast<qint64>(block.size() * sizeof(float)));
    file.close();

    QProcess python;
    // The script path comes from the VORN_REFERENCE_SCRIPT macro, and its arguments are the block
    // file and the sample rate.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(VORN_REFERENCE_SCRIPT), file.fileName(), QStringLiteral("48000")});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    // One number per line: RMS, then peak, then one per band, so 2 + 64 = 66 lines.
    ASSERT_EQ(lines.size(), 66);

    SpectrumAnalyzer analyzer;
    const Result result = analyzer.computeBands(block.data(), block.size(), 48000);
    EXPECT_NEAR(result.rmsDb, lines[0].toDouble(), 0.01);
    EXPECT_NEAR(result.peakDb, lines[1].toDouble(), 0.01);
    for (int k = 0; k < BandLayout::bandCount; ++k)
        EXPECT_NEAR(result.bands[k], lines[2 + k].toDouble(), 0.01) << "band " << k;
}

} // namespace
