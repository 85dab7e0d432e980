// The direct sound's arrival in an impulse response, to a fraction of a
// sample, on band-limited impulses delayed by known fractions.

#include "Services/Room/ArrivalTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// A band-limited impulse of `gain` at the fractional index `at`: a sinc
// through 20 kHz at 48 kHz, under a Hann window of ±32 samples.
void addImpulse(std::vector<float>& samples, double at, double gain)
{
    const double cutoff = 20000.0 / 48000.0 * 2; // of the Nyquist frequency
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const double t = static_cast<double>(n) - at;
        if (std::abs(t) > 32)
            continue;
        const double sinc = t == 0 ? 1 : std::sin(M_PI * cutoff * t) / (M_PI * cutoff * t);
        const double window = 0.5 + 0.5 * std::cos(M_PI * t / 32);
        samples[n] += static_cast<float>(gain * cutoff * sinc * window);
    }
}

TEST(ArrivalTimeTest, TheDirectSoundIsFoundToAFewHundredthsOfASample)
{
    struct Case {
        const char* name;
        double at;
        double gain;
        std::vector<std::pair<double, double>> reflections; // index, gain
    };
    const Case cases[] = {
        {"on a sample", 323, 1, {}},
        {"a quarter past", 323.25, 1, {}},
        {"half way", 323.5, 1, {}},
        {"three quarters", 323.75, 1, {}},
        {"inverted", 100.37, -0.8, {}},
        {"with a wall's reflection", 323.6, 1, {{420.2, 0.6}, {611.9, -0.4}}},
        // A louder reflection 2 ms later is not the direct sound.
        {"a reflection louder than it", 250.3, 0.7, {{346.1, 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> samples(24000, 0.0f);
        addImpulse(samples, c.at, c.gain);
        for (const auto& [at, gain] : c.reflections)
            addImpulse(samples, at, gain);
        std::mt19937 noise(7);
        std::normal_distribution<float> hiss(0.0f, 1e-3f); // −60 dB
        for (float& sample : samples)
            sample += hiss(noise);
        const std::optional<double> found = ArrivalTime::directSoundIndex(samples);
        ASSERT_TRUE(found);
        EXPECT_NEAR(*found, c.at, 0.03);
    }
}

TEST(ArrivalTimeTest, NothingToFindInAnEmptyOrSilentResponse)
{
    EXPECT_FALSE(ArrivalTime::directSoundIndex({}));
    EXPECT_FALSE(ArrivalTime::directSoundIndex(std::vector<float>(4800, 0.0f)));
    // A peak on the first or last sample has no neighbour to refine it with.
    EXPECT_EQ(ArrivalTime::directSoundIndex({1.0f, 0.5f, 0.1f}), 0.0);
    EXPECT_EQ(ArrivalTime::directSoundIndex({0.1f, 0.5f, 1.0f}), 2.0);
}

} // namespace
