// The direct sound's arrival in an impulse response, to a fraction of a
// sample, on band-limited impulses delayed by known fractions; each
// monitor's arrival timed against the reference its stream starts with; and
// what the monitors' card says of them.

#include "Services/Monitors/ArrivalTexts.h"
#include "Services/Room/ArrivalTime.h"
#include "Services/Room/RoomImpulseAnalysis.h"
#include "Services/Room/TimingReference.h"
#include "SyntheticRoom.h"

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

// A room where each monitor's direct sound arrives at a fraction of a
// sample, with its reflections and the room's decay behind it, recorded at
// a latency of its own for each stream.
TEST(ArrivalTimeTest, EachMonitorIsTimedAgainstTheReferenceToAFractionOfASample)
{
    const double rate = SyntheticRoom::rate;
    struct Path {
        double at; // frames
        double gain;
    };
    const auto roomOf = [](Path path, unsigned seed) {
        std::vector<float> room = SyntheticRoom::decayingNoise(0.4, 0.6, seed);
        for (float& sample : room)
            sample *= 0.3f;
        addImpulse(room, path.at, path.gain);
        addImpulse(room, path.at + 151.3, -0.35 * path.gain); // the desk
        return room;
    };
    const Path left{288.0, 0.5};
    const Path right{293.6, 0.42};
    const std::vector<float> leftRoom = roomOf(left, 3);
    const std::vector<float> rightRoom = roomOf(right, 4);
    const PcmBuffer sweep = *SineSweep::generate(SineSweep::measurementDuration, rate);

    std::optional<MonitorTiming> timings[2];
    const std::pair<Monitor, std::size_t> runs[] = {{Monitor::Left, 1234}, {Monitor::Right, 4321}};
    for (const auto& [monitor, latency] : runs) {
        const PcmBuffer played = *TimingReference::stream(sweep, monitor);
        std::vector<float> channels[2];
        for (std::size_t n = 0; n < played.frameLength(); ++n) {
            channels[0].push_back(played.samples[2 * n]);
            channels[1].push_back(played.samples[2 * n + 1]);
        }
        const std::size_t frames = played.frameLength() + static_cast<std::size_t>(SyntheticRoom::tailSeconds * rate);
        std::vector<float> recording(latency, 0.0f);
        const std::vector<float> heardLeft = SyntheticRoom::convolve(channels[0], leftRoom, frames);
        const std::vector<float> heardRight = SyntheticRoom::convolve(channels[1], rightRoom, frames);
        for (std::size_t n = 0; n < frames; ++n)
            recording.push_back(heardLeft[n] + heardRight[n]);
        SyntheticRoom::addNoise(recording, 70, 5);

        const std::span<const float> all(recording);
        const std::size_t lead = TimingReference::leadFrames(rate);
        const RoomImpulseAnalysis::Result sweepOnly = RoomImpulseAnalysis::Analyser().analyse(all.subspan(lead), rate);
        ASSERT_TRUE(sweepOnly.response) << sweepOnly.error.toStdString();
        timings[monitor == Monitor::Left ? 0 : 1] = TimingReference::timing(all.first(lead), *sweepOnly.response);
        ASSERT_TRUE(timings[monitor == Monitor::Left ? 0 : 1]);
    }
    EXPECT_NEAR(timings[0]->arrival, (1234 + left.at) / rate, 0.05 / rate);
    EXPECT_NEAR(timings[1]->arrival, (4321 + right.at) / rate, 0.05 / rate);
    EXPECT_NEAR(timings[1]->afterReference - timings[0]->afterReference, (right.at - left.at) / rate, 0.05 / rate);

    // Nothing heard ahead of the sweep: no timing, rather than a wrong one.
    const std::vector<float> silence(TimingReference::leadFrames(rate), 0.0f);
    ImpulseResponse response{std::vector<float>(4800, 0.0f), rate, 100, 0.01};
    response.samples[100] = 1.0f;
    EXPECT_FALSE(TimingReference::timing(silence, response));
}

TEST(ArrivalTimeTest, TheMonitorsCardSaysWhichToDelayAndByHowMuch)
{
    const auto timing = [](double arrivalMs, double afterReferenceMs) {
        return std::optional(MonitorTiming{arrivalMs / 1000, afterReferenceMs / 1000});
    };
    struct Case {
        const char* name;
        std::optional<MonitorTiming> left, right;
        ArrivalTexts::Lines lines;
    };
    const Case cases[] = {
        {"neither measured",
         std::nullopt,
         std::nullopt,
         {"Izquierdo: sin medir", "Derecho: sin medir", "Diferencia: mide cada monitor por separado"}},
        {"the left only",
         timing(6.731, 0.004),
         std::nullopt,
         {"Izquierdo: 6.73 ms", "Derecho: sin medir", "Diferencia: mide cada monitor por separado"}},
        // Each sweep had its own latency: the right one is read from the left one's.
        {"the right one farther",
         timing(6.731, 0.004),
         timing(19.2, 0.124),
         {"Izquierdo: 6.73 ms", "Derecho: 6.85 ms", "Diferencia: 0.12 ms (4 cm): retrasa el izquierdo 0.12 ms"}},
        {"the left one farther",
         timing(9.0, 1.5),
         timing(7.0, 0.0),
         {"Izquierdo: 9.00 ms", "Derecho: 7.50 ms", "Diferencia: 1.50 ms (51 cm): retrasa el derecho 1.50 ms"}},
        {"metres apart",
         timing(5.0, 0.0),
         timing(5.0, 3.0),
         {"Izquierdo: 5.00 ms", "Derecho: 8.00 ms", "Diferencia: 3.00 ms (1.03 m): retrasa el izquierdo 3.00 ms"}},
        {"aligned",
         timing(6.0, 0.010),
         timing(6.0, 0.012),
         {"Izquierdo: 6.00 ms", "Derecho: 6.00 ms", "Diferencia: 0.00 ms: alineados"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrivalTexts::lines(c.left, c.right), c.lines) << c.name;
}

} // namespace
