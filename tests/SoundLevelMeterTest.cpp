// The sound level meter on signals made here: its A and C weighting against
// the table of IEC 61672-1, measured with steady sines; the Fast and Slow
// time weightings' rise and fall and their tone-burst responses; Leq; silence
// and samples that are not numbers.

#include "Services/Meters/SoundLevelMeter.h"

#include "SoundLevelSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double rate = 48000.0;
constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

// The Leq of a steady full-scale sine, after half a second for the filters to
// settle: the weighting's gain at that frequency. One unbroken sine: a jump
// in its phase would ring far louder than a strongly weighted-down tone.
double weightedGain(FrequencyWeighting weighting, double hz, double sampleRate)
{
    const std::vector<float> signal = tone(hz, 0.0, 1.5, sampleRate);
    const auto settled = signal.begin() + std::lround(sampleRate / 2);
    SoundLevelMeter meter(weighting);
    feed(meter, {signal.begin(), settled}, sampleRate);
    meter.reset();
    feed(meter, {settled, signal.end()}, sampleRate);
    return meter.leqDbfs();
}

// The standard's table is for the exact base-ten frequencies 1000 * 10^(n/10)
// (31.6 Hz where it says 31.5). Its class 1 limits are wider than ours:
// ±1.5 dB (31.5 Hz), ±1.0 (63 Hz to 4 kHz), +1.5/-2.0 (6.3 kHz),
// +2.0/-3.0 (10 kHz), +2.5/-16 (16 kHz); ±0.7 at 1 kHz.
struct WeightingRow {
    int band; // n
    double a;
    double c;
    double under; // how far below the table a reading may fall
    double over;  // and above it
};

const std::vector<WeightingRow> iecTable = {
    {-15, -39.4, -3.0, 0.2, 0.2}, {-12, -26.2, -0.8, 0.2, 0.2}, {-10, -19.1, -0.3, 0.2, 0.2},
    {0, 0.0, 0.0, 0.05, 0.05},    {6, 1.0, -0.8, 0.2, 0.5},     {8, -0.1, -2.0, 0.2, 1.0},
    {10, -2.5, -4.4, 0.2, 1.0},   {12, -6.6, -8.5, 5.0, 0.5},
};

} // namespace

TEST(SoundLevelMeterTest, AAndCWeightingFollowTheStandardsTable)
{
    for (const double sampleRate : {48000.0, 44100.0})
        for (const WeightingRow& row : iecTable) {
            const double hz = 1000.0 * std::pow(10.0, row.band / 10.0);
            for (const auto& [weighting, expected] :
                 {std::pair{FrequencyWeighting::A, row.a}, std::pair{FrequencyWeighting::C, row.c}}) {
                SCOPED_TRACE(testing::Message() << sampleRate << " Hz rate, " << hz << " Hz, "
                                                << (weighting == FrequencyWeighting::A ? "A" : "C"));
                const double gain = weightedGain(weighting, hz, sampleRate);
                EXPECT_GE(gain, expected - row.under);
                EXPECT_LE(gain, expected + row.over);
            }
        }
}

TEST(SoundLevelMeterTest, ZIsFlatAndEveryWeightingReadsZeroAtOneKilohertz)
{
    for (const double hz : {31.6, 1000.0, 15849.0})
        EXPECT_NEAR(weightedGain(FrequencyWeighting::Z, hz, rate), 0.0, 0.02) << hz << " Hz";
    for (const double sampleRate : {8000.0, 16000.0, 32000.0, 44100.0, 48000.0, 96000.0})
        for (const FrequencyWeighting weighting : {FrequencyWeighting::A, FrequencyWeighting::C})
            EXPECT_NEAR(weightedGain(weighting, 1000.0, sampleRate), 0.0, 0.02) << sampleRate << " Hz rate";
}

TEST(SoundLevelMeterTest, AFullScaleSineReadsZeroDbfsOnBothIntegrations)
{
    SoundLevelMeter meter(FrequencyWeighting::Z);
    feed(meter, tone(1000.0, 0.0, 2.0, rate), rate);
    EXPECT_NEAR(meter.fastDbfs(), 0.0, 0.02);
    EXPECT_NEAR(meter.leqDbfs(), 0.0, 0.02);
    // The same sample values as a square wave carry twice the energy.
    std::vector<float> square(static_cast<std::size_t>(rate));
    for (std::size_t n = 0; n < square.size(); ++n)
        square[n] = (n / 24) % 2 ? -1.0f : 1.0f;
    meter.reset();
    feed(meter, square, rate);
    EXPECT_NEAR(meter.leqDbfs(), 3.01, 0.02);
}

TEST(SoundLevelMeterTest, FastLevelRisesAndFallsWithA125MillisecondTimeConstant)
{
    SoundLevelMeter meter;
    feed(meter, tone(1000.0, -20.0, SoundLevelMeter::fastTimeConstant, rate), rate);
    // One time constant reaches 1 - 1/e of the energy: 1.99 dB short.
    EXPECT_NEAR(meter.fastDbfs(), -20.0 + 10 * std::log10(1 - std::exp(-1.0)), 0.05);
    feed(meter, tone(1000.0, -20.0, 1.0, rate), rate);
    EXPECT_NEAR(meter.fastDbfs(), -20.0, 0.05);

    // Falling, the level drops 10 log10(e) / 0.125 s = 34.7 dB a second.
    feed(meter, silence(0.25, rate), rate);
    const double early = meter.fastDbfs();
    feed(meter, silence(0.5, rate), rate);
    EXPECT_NEAR((early - meter.fastDbfs()) / 0.5, 34.74, 0.1);
}

TEST(SoundLevelMeterTest, SlowLevelRisesAndFallsWithAOneSecondTimeConstant)
{
    SoundLevelMeter meter;
    feed(meter, tone(1000.0, -20.0, SoundLevelMeter::slowTimeConstant, rate), rate);
    EXPECT_NEAR(meter.slowDbfs(), -20.0 + 10 * std::log10(1 - std::exp(-1.0)), 0.05);
    EXPECT_NEAR(meter.fastDbfs(), -20.0, 0.05) << "Fast has long settled";
    feed(meter, tone(1000.0, -20.0, 6.0, rate), rate);
    EXPECT_NEAR(meter.slowDbfs(), -20.0, 0.05);
    EXPECT_NEAR(meter.reading().slowDbfs, meter.slowDbfs(), 1e-12);

    // Falling, the level drops 10 log10(e) / 1 s = 4.34 dB a second.
    feed(meter, silence(0.5, rate), rate);
    const double early = meter.slowDbfs();
    feed(meter, silence(2.0, rate), rate);
    EXPECT_NEAR((early - meter.slowDbfs()) / 2.0, 4.343, 0.01);

    meter.reset();
    EXPECT_EQ(meter.slowDbfs(), minusInfinity);
}

// IEC 61672-1's reference tone-burst responses: the highest time-weighted
// level of a 4 kHz burst that starts from silence, relative to the steady
// tone's level.
TEST(SoundLevelMeterTest, ToneBurstsReadAsTheStandardsTimeWeightingsSay)
{
    const struct {
        bool slow;
        double seconds;
        double relativeDb;
        double tolerance; // ours; the standard's class 1 limits are wider
    } bursts[] = {
        {false, 1.0, 0.0, 0.1}, {false, 0.5, -0.1, 0.1}, {false, 0.2, -1.0, 0.1}, {false, 0.002, -18.0, 0.3},
        {true, 1.0, -2.0, 0.1}, {true, 0.5, -4.1, 0.1},  {true, 0.2, -7.4, 0.1},  {true, 0.002, -27.0, 0.3},
    };
    const auto level = [](const SoundLevelMeter& meter, bool slow) {
        return slow ? meter.slowDbfs() : meter.fastDbfs();
    };
    SoundLevelMeter steady(FrequencyWeighting::C);
    feed(steady, tone(4000.0, -10.0, 8.0, rate), rate);
    for (const auto& burst : bursts) {
        SCOPED_TRACE(testing::Message() << (burst.slow ? "Slow " : "Fast ") << burst.seconds << " s");
        SoundLevelMeter meter(FrequencyWeighting::C);
        feed(meter, silence(0.5, rate), rate);
        feed(meter, tone(4000.0, -10.0, burst.seconds, rate), rate);
        EXPECT_NEAR(level(meter, burst.slow) - level(steady, burst.slow), burst.relativeDb, burst.tolerance);
    }
}

TEST(SoundLevelMeterTest, LeqIsTheEnergyMeanSinceTheLastReset)
{
    SoundLevelMeter meter;
    feed(meter, tone(1000.0, -20.0, 1.0, rate), rate);
    feed(meter, silence(1.0, rate), rate);
    EXPECT_NEAR(meter.leqDbfs(), -23.01, 0.05); // on for half the run: half the energy
    EXPECT_NEAR(meter.reading().seconds, 2.0, 1e-9);

    meter.reset();
    const SoundLevelMeter::Reading cleared = meter.reading();
    EXPECT_EQ(cleared.leqDbfs, minusInfinity);
    EXPECT_EQ(cleared.fastDbfs, minusInfinity);
    EXPECT_EQ(cleared.seconds, 0.0);
    // The silence before the reset no longer dilutes the mean.
    feed(meter, tone(1000.0, -20.0, 1.0, rate), rate);
    EXPECT_NEAR(meter.leqDbfs(), -20.0, 0.05);
}

TEST(SoundLevelMeterTest, SilenceReadsMinusInfinity)
{
    SoundLevelMeter unfed;
    EXPECT_EQ(unfed.fastDbfs(), minusInfinity);
    EXPECT_EQ(unfed.leqDbfs(), minusInfinity);

    SoundLevelMeter meter;
    feed(meter, silence(1.0, rate), rate);
    EXPECT_EQ(meter.fastDbfs(), minusInfinity);
    EXPECT_EQ(meter.leqDbfs(), minusInfinity);

    // A tone's Fast level falls through -150 dBFS to silence in under 5 s,
    // while the Leq keeps the tone.
    feed(meter, tone(1000.0, 0.0, 1.0, rate), rate);
    feed(meter, silence(5.0, rate), rate);
    EXPECT_EQ(meter.fastDbfs(), minusInfinity);
    EXPECT_NEAR(meter.leqDbfs(), 10 * std::log10(1.0 / 7.0), 0.05);
}

TEST(SoundLevelMeterTest, SamplesThatAreNotNumbersCountAsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const float denormal = std::numeric_limits<float>::denorm_min();
    for (const float bad : {nan, infinity, -infinity}) {
        SCOPED_TRACE(bad);
        SoundLevelMeter meter;
        std::vector<float> signal = tone(1000.0, -20.0, 1.0, rate);
        signal[1000] = signal[20000] = bad;
        feed(meter, signal, rate);
        EXPECT_NEAR(meter.fastDbfs(), -20.0, 0.05);
        EXPECT_NEAR(meter.leqDbfs(), -20.0, 0.05);

        // A whole block of them, then the tone again.
        feed(meter, std::vector<float>(4096, bad), rate);
        feed(meter, tone(1000.0, -20.0, 1.0, rate), rate);
        EXPECT_NEAR(meter.fastDbfs(), -20.0, 0.05);
        EXPECT_TRUE(std::isfinite(meter.leqDbfs()));
    }
    SoundLevelMeter meter;
    feed(meter, std::vector<float>(48000, denormal), rate);
    EXPECT_EQ(meter.fastDbfs(), minusInfinity); // -900 dBFS and less
    EXPECT_EQ(meter.leqDbfs(), minusInfinity);
}

TEST(SoundLevelMeterTest, AnotherWeightingStartsOver)
{
    SoundLevelMeter meter(FrequencyWeighting::A);
    feed(meter, tone(100.0, 0.0, 1.0, rate), rate);
    meter.setWeighting(FrequencyWeighting::A); // the same: nothing changes
    EXPECT_NEAR(meter.reading().seconds, 1.0, 1e-9);

    meter.setWeighting(FrequencyWeighting::C);
    const SoundLevelMeter::Reading fresh = meter.reading();
    EXPECT_EQ(fresh.weighting, FrequencyWeighting::C);
    EXPECT_EQ(fresh.leqDbfs, minusInfinity);
    EXPECT_EQ(fresh.seconds, 0.0);
    feed(meter, tone(100.0, 0.0, 0.5, rate), rate);
    meter.reset();
    feed(meter, tone(100.0, 0.0, 1.0, rate), rate);
    EXPECT_NEAR(meter.leqDbfs(), -0.3, 0.1); // C, not A's -19.1
}

TEST(SoundLevelMeterTest, ABlockAtAnotherRateStartsOverWithFiltersForThatRate)
{
    SoundLevelMeter meter;
    feed(meter, tone(100.0, 0.0, 1.0, rate), rate);
    // 100 Hz at 8 kHz through the filters of 48 kHz would read as 600 Hz (-2 dB).
    const double low = 8000.0;
    feed(meter, tone(100.0, 0.0, 0.5, low), low);
    EXPECT_NEAR(meter.reading().seconds, 0.5, 1e-9);
    meter.reset();
    feed(meter, tone(100.0, 0.0, 1.0, low), low);
    EXPECT_NEAR(meter.leqDbfs(), -19.1, 0.5);
}

TEST(SoundLevelMeterTest, BlocksItCannotMeterAreIgnored)
{
    const std::vector<float> samples = tone(1000.0, 0.0, 0.1, rate);
    const std::vector<AudioBlock> refused = {
        {nullptr, 4096, rate},
        {samples.data(), 0, rate},
        {samples.data(), samples.size(), 0.0},
        {samples.data(), samples.size(), SoundLevelMeter::lowestSampleRate - 1},
        {samples.data(), samples.size(), std::numeric_limits<double>::quiet_NaN()},
    };
    SoundLevelMeter meter;
    for (const AudioBlock& block : refused)
        meter.add(block);
    EXPECT_EQ(meter.reading().seconds, 0.0);
    EXPECT_EQ(meter.leqDbfs(), minusInfinity);
}
