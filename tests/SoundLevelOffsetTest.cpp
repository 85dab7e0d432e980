// From dBFS to dB SPL: the offset from a microphone's sensitivity and from a
// calibrator run, with the runs it must refuse.

#include "Services/Meters/SoundLevelOffset.h"

#include "SoundLevelSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using SoundLevelOffset::RunCheck;

constexpr double rate = 48000.0;
constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

// The meter's reading at the end of a run of these stretches, each a sine at
// its level (-infinity: silence) for its seconds.
SoundLevelMeter::Reading measuredRun(FrequencyWeighting weighting, const std::vector<std::pair<double, double>>& run,
                                     double hz = 1000.0)
{
    SoundLevelMeter meter(weighting);
    for (const auto& [dbfs, seconds] : run)
        feed(meter, std::isfinite(dbfs) ? tone(hz, dbfs, seconds, rate) : silence(seconds, rate), rate);
    return meter.reading();
}

} // namespace

TEST(SoundLevelOffsetTest, AToneReadsItsSoundPressureLevelThroughTheSensitivityOffset)
{
    struct Case {
        double dbfsAt94; // the microphone's sensitivity
        double toneDbfs;
        double spl;
    };
    for (const Case& c : {Case{-26.0, -26.0, 94.0}, Case{-26.0, -40.0, 80.0}, Case{-38.0, -20.0, 112.0}}) {
        const double offset = SoundLevelOffset::offsetFromSensitivity(c.dbfsAt94);
        const SoundLevelMeter::Reading reading = measuredRun(FrequencyWeighting::A, {{c.toneDbfs, 2.0}});
        EXPECT_NEAR(SoundLevelOffset::spl(reading.fastDbfs, offset), c.spl, 0.2) << c.toneDbfs;
        EXPECT_NEAR(SoundLevelOffset::spl(reading.leqDbfs, offset), c.spl, 0.2) << c.toneDbfs;
    }
    EXPECT_EQ(SoundLevelOffset::spl(minusInfinity, 120.0), minusInfinity);
}

// What the microphone hears through a 3 s calibrator run, sample by sample:
// `at(t)` at time t in seconds.
std::vector<float> heard(const std::function<double(double)>& at, double seconds = 3.0, double sampleRate = rate)
{
    std::vector<float> samples(static_cast<std::size_t>(std::lround(seconds * sampleRate)));
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<float>(at(double(n) / sampleRate));
    return samples;
}

// A sine's value at t, its level in dBFS as the meter reads it (AES17: its peak).
double sine(double hz, double dbfs, double t)
{
    return std::pow(10.0, dbfs / 20.0) * std::sin(2 * std::numbers::pi * hz * t);
}

// Only one steady tone at a calibrator's frequency and level gives an offset,
// 94 dB SPL minus the tone's own level; anything else is refused, with no
// offset. Noise is white, at its level as a sine of the same power would read.
TEST(SoundLevelOffsetTest, OnlyACalibratorsToneGivesAnOffset)
{
    std::mt19937 random(7);
    std::normal_distribution<double> gauss;
    const auto noise = [&](double dbfs) { return std::pow(10.0, dbfs / 20.0) / std::sqrt(2.0) * gauss(random); };
    struct Case {
        std::string name;
        std::vector<float> samples;
        RunCheck check;
        double offset = 0;
        double sampleRate = rate;
    };
    constexpr double silent = 0.0;
    // clang-format off
    const std::vector<Case> cases = {
        {"1 kHz at -20 dBFS", heard([](double t) { return sine(1000, -20, t); }), RunCheck::Accepted, 114.0},
        {"250 Hz at -26 dBFS", heard([](double t) { return sine(250, -26, t); }), RunCheck::Accepted, 120.0},
        {"1 kHz 1 % off, at 44.1 kHz", heard([](double t) { return sine(1010, -30, t); }, 3.0, 44100), RunCheck::Accepted, 124.0, 44100},
        {"1 kHz over room noise 30 dB down", heard([&](double t) { return sine(1000, -20, t) + noise(-50); }), RunCheck::Accepted, 114.0},
        {"1 kHz with 1 % distortion", heard([](double t) { return sine(1000, -20, t) + sine(2000, -60, t); }), RunCheck::Accepted, 114.0},
        {"1 kHz for one second", heard([](double t) { return sine(1000, -20, t); }, 1.0), RunCheck::Accepted, 114.0},
        {"500 Hz", heard([](double t) { return sine(500, -20, t); }), RunCheck::WrongFrequency},
        {"white noise", heard([&](double) { return noise(-20); }), RunCheck::NotATone},
        {"a second tone 10 dB down", heard([](double t) { return sine(1000, -20, t) + sine(1500, -30, t); }), RunCheck::NotATone},
        {"a harmonic 12 dB down", heard([](double t) { return sine(1000, -20, t) + sine(2000, -32, t); }), RunCheck::NotATone},
        {"1 kHz drifting by 1 dB", heard([](double t) { return sine(1000, -20 + t / 3.0, t); }), RunCheck::Unsteady},
        {"fitted after a second", heard([](double t) { return t < 1 ? silent : sine(1000, -20, t); }), RunCheck::Unsteady},
        {"taken off before the end", heard([](double t) { return t > 2 ? silent : sine(1000, -20, t); }), RunCheck::Unsteady},
        {"1 kHz at -70 dBFS", heard([](double t) { return sine(1000, -70, t); }), RunCheck::TooQuiet},
        {"1 kHz at -1 dBFS", heard([](double t) { return sine(1000, -1, t); }), RunCheck::Overloaded},
        {"clipped", heard([](double t) { return std::clamp(sine(1000, 6, t), -1.0, 1.0); }), RunCheck::Overloaded},
        {"half a second", heard([](double t) { return sine(1000, -20, t); }, 0.5), RunCheck::TooShort},
        {"silence", heard([](double) { return 0.0; }), RunCheck::NoSignal},
        {"nothing recorded", {}, RunCheck::NoSignal},
    };
    // clang-format on
    for (const Case& c : cases) {
        const SoundLevelOffset::CalibratorRun run = SoundLevelOffset::checkCalibratorRun(c.samples, c.sampleRate);
        EXPECT_EQ(run.check, c.check) << c.name << ": tone " << run.toneHz << " Hz";
        EXPECT_NEAR(run.offsetDb, c.offset, 0.05) << c.name;
    }
}

TEST(SoundLevelOffsetTest, TheOffsetIsTheCalibratorsLevelAboveTheTone)
{
    // A 114 dB calibrator on the same microphone gives the same offset.
    const SoundLevelOffset::CalibratorRun loud =
        SoundLevelOffset::checkCalibratorRun(heard([](double t) { return sine(1000, -6, t); }), rate, 114.0);
    EXPECT_EQ(loud.check, RunCheck::Accepted);
    EXPECT_NEAR(loud.offsetDb, 120.0, 0.05);

    // A 250 Hz calibrator's offset is that of the unweighted tone: through the
    // A weighting its 94 dB SPL reads 85.4 dB(A), as the A weighting of 250 Hz
    // is -8.6 dB.
    const SoundLevelOffset::CalibratorRun low =
        SoundLevelOffset::checkCalibratorRun(heard([](double t) { return sine(250, -26, t); }), rate);
    ASSERT_EQ(low.check, RunCheck::Accepted);
    EXPECT_NEAR(low.toneHz, 250.0, 0.5);
    const SoundLevelMeter::Reading reading = measuredRun(FrequencyWeighting::A, {{-26.0, 2.0}}, 250.0);
    EXPECT_NEAR(SoundLevelOffset::spl(reading.leqDbfs, low.offsetDb), 85.4, 0.2);
}
