// The monitors' band-limited pink noise: its band, its slope of -3 dB an
// octave, its level on the sound level meter, and a loop without a seam.

#include "Services/Meters/SoundLevelMeter.h"
#include "Services/Monitors/PinkNoise.h"
#include "SoundLevelSignals.h"

#include <kiss_fftr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

// The power of each bin of `samples`' transform, over their whole length.
std::vector<double> binPowers(const std::vector<float>& samples)
{
    std::vector<kiss_fft_cpx> bins(samples.size() / 2 + 1);
    kiss_fftr_cfg forward = kiss_fftr_alloc(static_cast<int>(samples.size()), 0, nullptr, nullptr);
    kiss_fftr(forward, samples.data(), bins.data());
    kiss_fftr_free(forward);
    std::vector<double> powers;
    for (const kiss_fft_cpx& bin : bins)
        powers.push_back(static_cast<double>(bin.r) * bin.r + static_cast<double>(bin.i) * bin.i);
    return powers;
}

struct Bands {
    double inside = 0;
    double outside = 0;
};

// The power inside the band and outside it, `margin` Hz beyond its edges.
Bands split(const std::vector<double>& powers, double sampleRate, double margin)
{
    Bands bands;
    const double binHz = sampleRate / static_cast<double>(2 * (powers.size() - 1));
    for (std::size_t k = 0; k < powers.size(); ++k) {
        const double hz = static_cast<double>(k) * binHz;
        if (hz >= PinkNoise::lowestHz && hz <= PinkNoise::highestHz)
            bands.inside += powers[k];
        else if (hz < PinkNoise::lowestHz - margin || hz > PinkNoise::highestHz + margin)
            bands.outside += powers[k];
    }
    return bands;
}

double powerBetween(const std::vector<double>& powers, double sampleRate, double low, double high)
{
    const double binHz = sampleRate / static_cast<double>(2 * (powers.size() - 1));
    double sum = 0;
    for (std::size_t k = 0; k < powers.size(); ++k)
        if (const double hz = static_cast<double>(k) * binHz; hz >= low && hz < high)
            sum += powers[k];
    return sum;
}

} // namespace

TEST(PinkNoiseTest, ItsPowerLiesInTheBandWithEqualEnergyInEachOctave)
{
    for (const double rate : {48000.0, 44100.0, 96000.0}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz rate");
        const std::vector<float> period = PinkNoise::period(rate);
        ASSERT_EQ(period.size(), PinkNoise::periodFrames);
        const std::vector<double> powers = binPowers(period);
        const Bands bands = split(powers, rate, 0.0);
        EXPECT_LT(10 * std::log10(bands.outside / bands.inside), -100.0) << "nothing outside 500 Hz to 2 kHz";

        // Pink: the same energy in each octave, and each bin's power falling as 1/f.
        const double lowOctave = powerBetween(powers, rate, 500, 1000);
        const double highOctave = powerBetween(powers, rate, 1000, 2000);
        EXPECT_NEAR(10 * std::log10(highOctave / lowOctave), 0.0, 0.02);
        const double binHz = rate / PinkNoise::periodFrames;
        for (const double hz : {1100.0, 1500.0, 1990.0}) {
            const auto high = static_cast<std::size_t>(std::lround(hz / binHz));
            const std::size_t low = high / 2;
            const double fallDb = 10 * std::log10(powers[high] / powers[low]);
            // -3.01 dB for an exact octave; the bins' own frequencies decide the rest.
            EXPECT_NEAR(fallDb, 10 * std::log10(static_cast<double>(low) / static_cast<double>(high)), 0.001)
                << "from " << static_cast<double>(low) * binHz << " to " << static_cast<double>(high) * binHz << " Hz";
        }
    }
}

TEST(PinkNoiseTest, ReadsMinusTwentyDbfsOnTheMeterWithPeaksWellBelowFullScale)
{
    const double rate = 48000;
    const PcmBuffer noise = PinkNoise::generate(10.0, rate);
    ASSERT_EQ(noise.format.channelCount, 1);
    EXPECT_EQ(noise.format.sampleRate, rate);
    const double sumOfSquares =
        std::accumulate(noise.samples.begin(), noise.samples.end(), 0.0,
                        [](double sum, float sample) { return sum + static_cast<double>(sample) * sample; });
    EXPECT_NEAR(std::sqrt(sumOfSquares / static_cast<double>(noise.samples.size())), 0.1 / std::sqrt(2.0), 1e-6);

    SoundLevelMeter meter(FrequencyWeighting::Z);
    feed(meter, noise.samples, rate);
    EXPECT_NEAR(meter.leqDbfs(), -20.0, 0.01);
    EXPECT_NEAR(meter.slowDbfs(), -20.0, 0.3) << "the Slow level holds steady on it";
    const float peak = std::abs(*std::max_element(noise.samples.begin(), noise.samples.end(), [](float a, float b) {
        return std::abs(a) < std::abs(b);
    }));
    EXPECT_LT(peak, 0.5f) << "a crest factor that no output clips";
}

TEST(PinkNoiseTest, LoopsWithoutASeam)
{
    const double rate = 48000;
    const std::vector<float> period = PinkNoise::period(rate);
    const PcmBuffer noise = PinkNoise::generate(3.0, rate);
    ASSERT_EQ(noise.samples.size(), 3 * PinkNoise::periodFrames) << "whole periods, at least 3 s";
    for (std::size_t at = 0; at < noise.samples.size(); at += PinkNoise::periodFrames)
        EXPECT_TRUE(std::equal(period.begin(), period.end(), noise.samples.begin() + static_cast<std::ptrdiff_t>(at)));

    // A stretch across the loop's joint is as clean as any other: a click there
    // would spread its energy far outside the band. A tenth of a second, so
    // its own edges spread no further than the margin.
    const std::size_t length = 4800;
    std::vector<float> acrossJoint(noise.samples.end() - length / 2, noise.samples.end());
    acrossJoint.insert(acrossJoint.end(), noise.samples.begin(), noise.samples.begin() + length / 2);
    std::vector<float> elsewhere(noise.samples.begin() + 10000, noise.samples.begin() + 10000 + length);
    for (std::vector<float>* stretch : {&acrossJoint, &elsewhere}) {
        // A Hann window keeps the stretch's own ends from spreading.
        for (std::size_t n = 0; n < length; ++n)
            (*stretch)[n] *=
                static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(n) / length));
    }
    const Bands joint = split(binPowers(acrossJoint), rate, 200.0);
    const Bands other = split(binPowers(elsewhere), rate, 200.0);
    EXPECT_LT(10 * std::log10(joint.outside / joint.inside), -60.0);
    EXPECT_NEAR(10 * std::log10(joint.outside / joint.inside), 10 * std::log10(other.outside / other.inside), 10.0);
}

TEST(PinkNoiseTest, TheSameSeedGivesTheSameNoiseAndAnotherSeedOther)
{
    EXPECT_EQ(PinkNoise::period(48000), PinkNoise::period(48000));
    EXPECT_NE(PinkNoise::period(48000, 1), PinkNoise::period(48000, 2));
    EXPECT_TRUE(PinkNoise::period(4000).empty()) << "a rate whose Nyquist frequency is inside the band";
    EXPECT_TRUE(PinkNoise::generate(1.0, 0).samples.empty());
}
