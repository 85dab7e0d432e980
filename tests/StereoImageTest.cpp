// The stereo image tools of the mix screen: phase correlation, vectorscope
// points and the mono fold.

#include "Services/Meters/MonoFold.h"
#include "Services/Meters/StereoCorrelation.h"
#include "Services/Meters/VectorscopeDots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// Every signal and meter in this file assumes a 48 kHz rate.
constexpr double rate = 48000.0;

// A sine of the given frequency, starting at phase zero, with a default peak of 0.5.
std::vector<float> sine(std::size_t frames, double hz, double amplitude = 0.5)
{
    std::vector<float> samples(frames);
    for (std::size_t n = 0; n < frames; ++n)
        samples[n] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(n) / rate));
    return samples;
}

// Gaussian noise with σ 0.3. Different seeds give independent channels, while the same seed
// repeats the samples.
std::vector<float> noise(std::size_t frames, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<float> normal(0.0f, 0.3f);
    std::vector<float> samples(frames);
    for (float& s : samples)
        s = normal(random);
    return samples;
}

// Negates the copy it receives, leaving the caller's vector unchanged.
std::vector<float> inverted(std::vector<float> samples)
{
    for (float& s : samples)
        s = -s;
    return samples;
}

// Feeds two seconds in 4096-frame blocks (the window slides across blocks).
void feed(StereoCorrelation& meter, const std::vector<float>& left, const std::vector<float>& right)
{
    for (std::size_t at = 0; at < left.size(); at += 4096) {
        // The last block may be short: two seconds is 96000 frames, which is 23 full blocks plus
        // 1792 frames.
        const std::size_t count = std::min<std::size_t>(4096, left.size() - at);
        meter.add(left.data() + at, right.data() + at, count);
    }
}

TEST(StereoCorrelationTest, ReadsTheRelationOfTheTwoSides)
{
    const std::size_t frames = 2 * static_cast<std::size_t>(rate);
    const std::vector<float> tone = sine(frames, 440);
    const std::vector<float> quiet = sine(frames, 440, 0.001);
    const std::vector<float> silence(frames, 0.0f);
    struct Case {
        std::string name;
        std::vector<float> left;
        std::vector<float> right;
        double expected;
        double tolerance;
    };
    // Correlation ignores level, so a copy 500 times quieter still reads 1. Silence on either side
    // must read exactly 0, which is why those cases have a tolerance of zero.
    const std::vector<Case> cases = {
        {"identical", tone, tone, 1.0, 1e-9},
        {"same shape, other level", tone, quiet, 1.0, 1e-6},
        {"one side inverted", tone, inverted(tone), -1.0, 1e-9},
        {"independent noise", noise(frames, 1), noise(frames, 2), 0.0, 0.05},
        {"silence", silence, silence, 0.0, 0.0},
        {"one side silent", tone, silence, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        StereoCorrelation meter(rate);
        feed(meter, c.left, c.right);
        EXPECT_NEAR(meter.correlation(), c.expected, c.tolerance) << c.name;
        // Two seconds is over six smoothing time constants: the bar has settled.
        EXPECT_NEAR(meter.smoothed(), c.expected, c.tolerance + 0.01) << c.name;
        // With no energy on a side there is nothing to normalise by, yet both readings must still
        // be numbers.
        EXPECT_FALSE(std::isnan(meter.smoothed())) << c.name;
    }
}

TEST(StereoCorrelationTest, ForgetsWhatLeftTheWindowAndEasesTheBarTowardsIt)
{
    const std::size_t second = static_cast<std::size_t>(rate);
    const std::vector<float> tone = sine(second, 440);
    StereoCorrelation meter(rate);
    feed(meter, tone, tone);
    // 0.5 s inverted: the window (last 400 ms) sees only the inverted part,
    // while the smoothed value is still on its way down.
    const std::vector<float> half(tone.begin(), tone.begin() + second / 2);
    feed(meter, half, inverted(half));
    EXPECT_NEAR(meter.correlation(), -1.0, 1e-9);
    EXPECT_GT(meter.smoothed(), -1.0 + 0.05);
    EXPECT_LT(meter.smoothed(), 0.0);

    // Reset returns both the windowed reading and the smoothed bar to exactly 0.
    meter.reset();
    EXPECT_EQ(meter.correlation(), 0.0);
    EXPECT_EQ(meter.smoothed(), 0.0);
}

TEST(VectorscopeDotsTest, MonoLiesOnTheMidAxisAndAnInvertedPairOnTheSideAxis)
{
    const std::vector<float> tone = sine(4096, 997);
    VectorscopeDots dots;

    dots.fill(tone.data(), tone.data(), tone.size());
    // 4096 frames are more than the capacity, so the set is full.
    ASSERT_EQ(dots.size(), VectorscopeDots::capacity);
    for (const VectorscopeDots::Point& p : dots)
        EXPECT_EQ(p.side, 0.0f);
    const auto loudest = std::max_element(dots.begin(), dots.end(), [](const auto& a, const auto& b) {
        return a.mid < b.mid;
    });
    // The expected values follow mid = (L+R)/√2 and side = (L−R)/√2. A peak of 0.5 on both sides
    // gives 1/√2 ≈ 0.707, and left only gives side equal to mid.
    EXPECT_NEAR(loudest->mid, 0.5 * std::numbers::sqrt2, 0.01); // √2 × a peak of 0.5

    const std::vector<float> minus = inverted(tone);
    dots.fill(tone.data(), minus.data(), tone.size());
    for (const VectorscopeDots::Point& p : dots)
        EXPECT_EQ(p.mid, 0.0f);

    // Left only: up and to the right, on the diagonal.
    const std::vector<float> silence(4096, 0.0f);
    dots.fill(tone.data(), silence.data(), tone.size());
    for (const VectorscopeDots::Point& p : dots)
        EXPECT_FLOAT_EQ(p.side, p.mid);
}

TEST(VectorscopeDotsTest, SpreadsItsPointsEvenlyOverTheBlock)
{
    // Sample n holds n on the left: the points' mid values show which samples were taken.
    for (std::size_t frames :
         {std::size_t{0}, std::size_t{100}, std::size_t{256}, std::size_t{4096}, std::size_t{5000}}) {
        std::vector<float> ramp(frames);
        for (std::size_t n = 0; n < frames; ++n)
            ramp[n] = static_cast<float>(n);
        const std::vector<float> silence(frames, 0.0f);
        VectorscopeDots dots;
        dots.fill(ramp.data(), silence.data(), frames);
        // Zero frames give an empty set and skip the checks below. A block smaller than capacity
        // gives one point per frame.
        ASSERT_EQ(dots.size(), std::min(frames, VectorscopeDots::capacity)) << frames;
        if (frames == 0)
            continue;
        const double stride = static_cast<double>(frames) / static_cast<double>(dots.size());
        const double scale = std::numbers::sqrt2 / 2;
        for (std::size_t i = 0; i < dots.size(); ++i)
            EXPECT_NEAR(dots.begin()[i].mid / scale, std::floor(static_cast<double>(i) * stride), 0.01) << frames;
        // The last point lies within one stride of the final sample, showing the points cover the
        // whole block and not just its start.
        EXPECT_GT(dots.end()[-1].mid / scale, static_cast<double>(frames) - stride - 1) << frames; // reaches the end
    }
}

TEST(MonoFoldTest, AveragesTheSidesInPlaceOrIntoScratch)
{
    const std::vector<float> left = {1.0f, 0.5f, -1.0f, 0.25f};
    const std::vector<float> right = {1.0f, -0.5f, 1.0f, 0.0f};
    // Each output is (L+R)/2: (−1 + 1)/2 = 0 and (0.25 + 0)/2 = 0.125.
    const std::vector<float> expected = {1.0f, 0.0f, 0.0f, 0.125f};

    std::vector<float> scratch(left.size());
    MonoFold::fold(left.data(), right.data(), scratch.data(), left.size());
    EXPECT_EQ(scratch, expected);

    std::vector<float> inPlace = left;
    // The output may alias the left input and must still give the same result.
    MonoFold::fold(inPlace.data(), right.data(), inPlace.data(), inPlace.size());
    EXPECT_EQ(inPlace, expected);
}

} // namespace
