// The live loudness between the audio thread and the main thread: a reset
// while blocks are in flight, the last minute of history, and a new start.

#include "Services/Audio/LiveLoudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// 100 ms of a 1 kHz tone peaking at `peakDbfs`, on one channel.
std::vector<float> tenth(double peakDbfs)
{
    std::vector<float> samples(4800);
    const double amplitude = std::pow(10.0, peakDbfs / 20.0);
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 1000.0 * double(n) / 48000.0));
    return samples;
}

// Feeds `tenths` of 100 ms and publishes each reading as the main thread would.
void play(LiveLoudness& loudness, double peakDbfs, int tenths)
{
    const std::vector<float> block = tenth(peakDbfs);
    for (int n = 0; n < tenths; ++n)
        loudness.publish(*loudness.measure(block.data(), nullptr, block.size()));
}

constexpr double silence = -std::numeric_limits<double>::infinity();

TEST(LiveLoudnessTest, AResetClearsTheProgrammeAtOnceAndABlockReadBeforeItCannotBringItBack)
{
    LiveLoudness loudness;
    loudness.prepare(1, 48000);
    play(loudness, -6, 50);
    const std::vector<float> block = tenth(-6);
    const auto inFlight = loudness.measure(block.data(), nullptr, block.size()); // read before the reset

    loudness.reset();
    ASSERT_TRUE(loudness.hasReading());
    EXPECT_FALSE(loudness.reading()->measured);
    EXPECT_EQ(loudness.reading()->integrated, silence);
    EXPECT_EQ(loudness.maxMomentary(), silence);
    EXPECT_NEAR(loudness.reading()->momentary, -9.0, 0.1) << "the windows run on";
    loudness.publish(*inFlight);
    EXPECT_EQ(loudness.reading()->integrated, silence) << "the stale block is dropped";

    play(loudness, -12, 50);
    EXPECT_NEAR(loudness.reading()->integrated, -15.0, 0.1);
    EXPECT_NEAR(loudness.maxMomentary(), -15.0, 0.1) << "the louder start is forgotten, its window too";
    EXPECT_NEAR(loudness.maxShortTerm(), -15.0, 0.1);
}

TEST(LiveLoudnessTest, TheHistoryKeepsTheLastMinuteOfTheLatestStart)
{
    LiveLoudness loudness;
    loudness.prepare(1, 48000);
    play(loudness, -12, 700); // 70 s
    const auto& history = loudness.history();
    ASSERT_FALSE(history.empty());
    EXPECT_NEAR(history.back().seconds, 70.0, 1e-6);
    EXPECT_GE(history.front().seconds, 70.0 - LiveLoudness::historySeconds);
    EXPECT_LE(history.front().seconds, 70.0 - LiveLoudness::historySeconds + 0.1);
    EXPECT_NEAR(history.back().shortTerm, -15.0, 0.1);

    loudness.prepare(1, 48000); // a new start
    play(loudness, -20, 10);
    EXPECT_EQ(loudness.history().size(), 10u);
    EXPECT_NEAR(loudness.history().back().seconds, 1.0, 1e-6);
}

TEST(LiveLoudnessTest, ARateTheMeterRefusesMetersNothing)
{
    LiveLoudness loudness;
    loudness.prepare(1, 0);
    const std::vector<float> block = tenth(-6);
    EXPECT_FALSE(loudness.measure(block.data(), nullptr, block.size()).has_value());
    EXPECT_FALSE(loudness.hasReading());
}

} // namespace
