#include "Services/Meters/BandLayout.h"
#include "Services/Microphone/MicCompensation.h"
#include "Services/Room/SineSweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

double expectedSample(std::size_t n, double duration, double rate)
{
    const double frames = std::trunc(duration * rate);
    const double fade = std::trunc(duration * rate * 0.05);
    const double e = std::exp((n / rate) / duration * std::log(1000.0));
    double envelope = 1;
    if (n < fade)
        envelope = n / fade;
    else if (n > frames - fade)
        envelope = (frames - n) / fade;
    return std::sin(duration * 2 * M_PI * 20 / std::log(1000.0) * (e - 1)) * envelope * 0.85;
}

TEST(SineSweepTest, MeasurementSweepHasItsLengthFadesAndLaw)
{
    const std::optional<PcmBuffer> buffer = SineSweep::generate(8.0, 48000);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->format.channelCount, 1);
    EXPECT_EQ(buffer->format.sampleRate, 48000);
    ASSERT_EQ(buffer->frameLength(), 384000u);
    const std::vector<float>& s = buffer->samples;
    EXPECT_EQ(s[0], 0.0f) << "fade-in starts at 0";
    for (std::size_t n : {1ul, 9600ul, 19199ul, 19200ul, 100000ul, 383999ul})
        EXPECT_NEAR(s[n], expectedSample(n, 8.0, 48000), 1e-6) << n;
    // The last sample has envelope 1/F.
    EXPECT_LE(std::abs(s[383999]), 0.85f / 19200 + 1e-7f);
    float loudest = 0;
    for (float v : s)
        loudest = std::max(loudest, std::abs(v));
    EXPECT_LE(loudest, 0.85f);
    EXPECT_GT(loudest, 0.849f);
}

TEST(SineSweepTest, SampleFIsTheFirstAtFullEnvelope)
{
    // Where the phase has sin ≈ ±1 the envelope shows directly: compare with and without it.
    const std::optional<PcmBuffer> buffer = SineSweep::generate(1.0, 1000);
    ASSERT_TRUE(buffer);
    ASSERT_EQ(buffer->frameLength(), 1000u);
    for (std::size_t n : {0ul, 25ul, 49ul, 50ul, 51ul, 500ul, 950ul, 951ul, 999ul})
        EXPECT_NEAR(buffer->samples[n], expectedSample(n, 1.0, 1000), 1e-6) << n;
}

TEST(SineSweepTest, TinySweepHasNoFades)
{
    const std::optional<PcmBuffer> buffer = SineSweep::generate(19.0, 1.0);
    ASSERT_TRUE(buffer);
    ASSERT_EQ(buffer->frameLength(), 19u);
    EXPECT_EQ(buffer->samples[0], 0.0f) << "sin(0)";
    for (std::size_t n = 1; n < 19; ++n)
        EXPECT_NEAR(buffer->samples[n],
                    std::sin(19.0 * 2 * M_PI * 20 / std::log(1000.0) * (std::exp(n / 19.0 * std::log(1000.0)) - 1)) *
                        0.85,
                    1e-6)
            << n;
}

TEST(SineSweepTest, RefusesDurationsOutsideTheFrameRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> refused[] = {{-1, 48000},       {nan, 48000}, {inf, 48000}, {1, inf},
                                                 {4294967296.0, 1}, {8, 0},       {8, -48000}};
    for (const auto& [duration, rate] : refused)
        EXPECT_FALSE(SineSweep::generate(duration, rate)) << duration << " s at " << rate;
    EXPECT_EQ(SineSweep::generate(0, 48000)->frameLength(), 0u);
    EXPECT_EQ(SineSweep::generate(0.5, 100)->frameLength(), 50u);
}

// A stand-in for the sweep's own analysis: any shape will do.
BandLayout::Levels rampReference()
{
    BandLayout::Levels reference;
    for (int k = 0; k < BandLayout::bandCount; ++k)
        reference[k] = -10.0f - 0.25f * static_cast<float>(k);
    return reference;
}

BandLayout::Levels plus(const BandLayout::Levels& levels, float offset)
{
    BandLayout::Levels shifted = levels;
    for (float& level : shifted)
        level += offset;
    return shifted;
}

TEST(SineSweepTest, PeaksShapedLikeTheReferenceGiveTheClampedCompensationCurve)
{
    // The sweep's own shape at any level, and a sweep that analysed nothing.
    const BandLayout::Levels reference = rampReference();
    for (const BandLayout::Levels& peaks :
         {plus(reference, -30.0f), plus(reference, 5.0f), BandLayout::filled(-120.0f)}) {
        const auto flat = SineSweep::buildCurve(peaks, reference, MicCompensation::flatCompensation());
        const auto builtIn = SineSweep::buildCurve(peaks, reference, MicCompensation::iphoneMemsCompensation());
        ASSERT_EQ(flat.size(), 64u);
        ASSERT_EQ(builtIn.size(), 64u);
        for (int k = 0; k < 64; ++k) {
            EXPECT_NEAR(flat[k].db, 0.0f, 1e-5f) << k;
            EXPECT_NEAR(builtIn[k].db, MicCompensation::iphoneMemsCompensation()[k], 1e-5f) << k;
            EXPECT_EQ(flat[k].freq, BandLayout::centre(k));
        }
        EXPECT_NEAR(builtIn[0].db, 3.5f, 1e-5f);
        EXPECT_NEAR(builtIn[36].db, 3.5f, 1e-5f);
        EXPECT_NEAR(builtIn[63].db, 17.0f, 1e-5f);
    }
}

TEST(SineSweepTest, CurveIsReadAgainstTheReferenceRelativeToBand36AndClamped)
{
    const BandLayout::Levels reference = rampReference();
    BandLayout::Levels peaks = plus(reference, -20.0f);
    peaks[36] -= 30.0f;  // band 36 30 dB below the sweep's own shape
    peaks[10] -= 100.0f; // 70 dB below band 36
    peaks[20] += 4.5f - 30.0f;
    const auto curve = SineSweep::buildCurve(peaks, reference, MicCompensation::flatCompensation());
    EXPECT_EQ(curve[0].db, 24.0f);
    EXPECT_EQ(curve[10].db, -60.0f);
    EXPECT_NEAR(curve[20].db, 4.5f, 1e-5f);
    EXPECT_EQ(curve[36].db, 0.0f);
    EXPECT_NEAR(curve[0].freq, 21.1f, 0.05f);
    EXPECT_NEAR(curve[63].freq, 18949.3f, 0.1f);
    const float shortCurve[] = {1.0f};
    const auto withShort = SineSweep::buildCurve(plus(reference, -30.0f), reference, shortCurve);
    EXPECT_NEAR(withShort[0].db, 1.0f, 1e-5f);
    EXPECT_NEAR(withShort[1].db, 0.0f, 1e-5f);
}

} // namespace
