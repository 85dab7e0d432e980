// The loudness meter against the minimum requirements of EBU Tech 3341 and
// Tech 3342, on signals made here: steady and gated levels, level steps for
// the loudness range, true peaks that fall between samples, silence, and a
// new programme after reset.

#include "Services/Meters/LoudnessMeter.h"
#include "Views/Mix/MixAssistant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double rate = 48000.0;

// A stretch of sine at a peak level in dBFS, the same on every channel,
// optionally faded in (raised cosine) so that its start does not ring.
struct Tone {
    double seconds;
    double peakDbfs;
    double hz = 1000.0;
    double phaseDegrees = 0.0;
    double fadeInSeconds = 0.0;
};

double fadeIn(const Tone& tone, double t)
{
    return t < tone.fadeInSeconds ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / tone.fadeInSeconds) : 1.0;
}

// Plays the tones one after the other into the meter in blocks of `block`
// frames. The phase runs on across tones.
void play(LoudnessMeter& meter, const std::vector<Tone>& tones, std::size_t block)
{
    std::vector<float> samples(block);
    for (const Tone& tone : tones) {
        const double amplitude = std::pow(10.0, tone.peakDbfs / 20.0);
        const auto frames = static_cast<std::size_t>(std::lround(tone.seconds * rate));
        for (std::size_t at = 0; at < frames; at += block) {
            const std::size_t count = std::min(block, frames - at);
            for (std::size_t n = 0; n < count; ++n) {
                const double t = static_cast<double>(at + n) / rate;
                samples[n] = static_cast<float>(fadeIn(tone, t) * amplitude *
                                                std::sin(2 * std::numbers::pi * tone.hz * t +
                                                         tone.phaseDegrees * std::numbers::pi / 180.0));
            }
            meter.addPlanar(samples.data(), samples.data(), count);
        }
    }
}

// The reference cases of EBU Tech 3341 (loudness, true peak) and Tech 3342
// (loudness range), made here, stereo unless noted. A 1 kHz sine at −23 dBFS
// peak on both channels reads −23.0 LUFS (each channel's mean square is half
// the peak's square, and the two channels add up); on one channel it reads
// 3.01 dB lower. Block sizes vary, including blocks longer than the meter
// interleaves at once. Loudness must be within ±0.1 LU, a range within
// ±1 LU, a true peak within +0.2 / −0.4 dB. The maxima are those of the
// momentary and of the short-term loudness, which match for steps of 20 s.
//
// True peaks: tones at 48 kHz whose crests fall between samples. Each fades
// in over 100 ms: a sine switched on at full level rings between its first
// samples, and that overshoot (up to +0.7 dB at 6 kHz) is a true peak of its own.
//
// | tone                  | crests sampled at | true peak | sample peak |
// |-----------------------|-------------------|-----------|-------------|
// | 12 kHz (fs/4), 0°     | the crest         | −6.0 dBTP | −6.0 dBFS   |
// | 12 kHz (fs/4), 45°    | ±45°              | −6.0 dBTP | −9.0 dBFS   |
// | 8 kHz (fs/6), 60°     | ±30°              | −6.0 dBTP | −7.2 dBFS   |
// | 6 kHz (fs/8), 67.5°   | ±22.5°            | −6.0 dBTP | −6.7 dBFS   |
// | 12 kHz (fs/4), 45°    | ±45°              | +3.0 dBTP | 0.0 dBFS    |
struct ReferenceCase {
    std::string name;
    std::vector<Tone> tones;
    std::size_t block = 4096;
    unsigned channels = 2;
    // What the meter reads once all tones have played; unset: not checked.
    std::optional<double> momentary{};
    std::optional<double> shortTerm{};
    std::optional<double> integrated{};
    std::optional<double> range{};
    std::optional<double> truePeak{};
    std::optional<double> maxima{};
};

std::vector<ReferenceCase> referenceCases()
{
    // One case a line: clang-format would pack several onto a line.
    // clang-format off
    return {
        {.name = "3341-1 -23 steady", .tones = {{20, -23}}, .momentary = -23.0, .shortTerm = -23.0, .integrated = -23.0, .maxima = -23.0},
        {.name = "3341-2 -33 steady", .tones = {{20, -33}}, .block = 1000, .momentary = -33.0, .shortTerm = -33.0, .integrated = -33.0},
        {.name = "3341-3 relative gate", .tones = {{10, -36}, {60, -23}, {10, -36}}, .block = 10000, .integrated = -23.0},
        {.name = "3341-4 both gates", .tones = {{10, -72}, {10, -36}, {60, -23}, {10, -36}, {10, -72}}, .integrated = -23.0},
        {.name = "3341-5 level steps", .tones = {{20, -26}, {20.1, -20}, {20, -26}}, .block = 512, .integrated = -23.0, .maxima = -20.0},
        {.name = "mono -23", .tones = {{20, -23}}, .channels = 1, .momentary = -26.0, .shortTerm = -26.0, .integrated = -26.0},
        {.name = "absolute gate", .tones = {{20, -23}, {60, -72}}, .block = 9000, .integrated = -23.0},
        {.name = "3342-1", .tones = {{20, -20}, {20, -30}}, .range = 10.0},
        {.name = "3342-2", .tones = {{20, -20}, {20, -15}}, .range = 5.0},
        {.name = "3342-3", .tones = {{20, -40}, {20, -20}}, .block = 3000, .range = 20.0},
        {.name = "3342-4", .tones = {{20, -50}, {20, -35}, {20, -20}, {20, -35}, {20, -50}}, .range = 15.0},
        {.name = "3341-15 fs/4 0°", .tones = {{2, -6, 12000, 0, 0.1}}, .truePeak = -6.0},
        {.name = "3341-16 fs/4 45°", .tones = {{2, -6, 12000, 45, 0.1}}, .truePeak = -6.0},
        {.name = "3341-17 fs/6 60°", .tones = {{2, -6, 8000, 60, 0.1}}, .truePeak = -6.0},
        {.name = "3341-18 fs/8 67.5°", .tones = {{2, -6, 6000, 67.5, 0.1}}, .truePeak = -6.0},
        {.name = "3341-19 fs/4 45° over", .tones = {{2, 3, 12000, 45, 0.1}}, .truePeak = 3.0},
    };
    // clang-format on
}

TEST(LoudnessMeterTest, MeetsTheReferenceCasesOfTech3341And3342)
{
    const auto expectNear = [](const std::string& name, const char* what, double read,
                               const std::optional<double>& expected, double below, double above) {
        if (!expected)
            return;
        EXPECT_GE(read, *expected - below) << name << ": " << what;
        EXPECT_LE(read, *expected + above) << name << ": " << what;
    };
    for (const ReferenceCase& c : referenceCases()) {
        LoudnessMeter meter(c.channels, static_cast<unsigned long>(rate));
        play(meter, c.tones, c.block);
        const LoudnessMeter::Reading reading = meter.reading();
        EXPECT_TRUE(reading.measured) << c.name;
        expectNear(c.name, "momentary", reading.momentary, c.momentary, 0.1, 0.1);
        expectNear(c.name, "short-term", reading.shortTerm, c.shortTerm, 0.1, 0.1);
        expectNear(c.name, "integrated", reading.integrated, c.integrated, 0.1, 0.1);
        expectNear(c.name, "range", reading.range, c.range, 1.0, 1.0);
        expectNear(c.name, "true peak", reading.truePeak, c.truePeak, 0.4, 0.2);
        expectNear(c.name, "max momentary", reading.maxMomentary, c.maxima, 0.1, 0.1);
        expectNear(c.name, "max short-term", reading.maxShortTerm, c.maxima, 0.1, 0.1);
    }
}

TEST(LoudnessMeterTest, MeasuresABlockLongerThanItInterleavesAtOnceWhole)
{
    // One click near the end of a long block, on the right channel only.
    const std::size_t frames = 2 * LoudnessMeter::chunkFrames + 1000;
    const std::vector<float> left(frames, 0.0f);
    std::vector<float> right(frames, 0.0f);
    right[frames - 10] = 0.5f;
    LoudnessMeter meter(2, 48000);
    meter.addPlanar(left.data(), right.data(), frames);
    EXPECT_NEAR(meter.truePeakDbtp(), 20 * std::log10(0.5), 0.2);
}

TEST(LoudnessMeterTest, AStereoMeterGivenOneChannelMetersItOnBothSides)
{
    // Never a read past a channel that is not there: one channel reads as the
    // same signal centred, -23 dBFS peak on both sides being -23 LUFS.
    const float amplitude = static_cast<float>(std::pow(10.0, -23.0 / 20.0));
    std::vector<float> tone(4096);
    LoudnessMeter meter(2, 48000);
    for (std::size_t at = 0; at < 20 * 48000; at += tone.size()) {
        for (std::size_t n = 0; n < tone.size(); ++n)
            tone[n] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * double(at + n) / rate));
        meter.addPlanar(tone.data(), nullptr, tone.size());
    }
    EXPECT_NEAR(meter.integratedLufs(), -23.0, 0.1);
}

TEST(LoudnessMeterTest, SilenceReadsMinusInfinityAndTheCardShowsIt)
{
    LoudnessMeter unfed(2, 48000);
    const LoudnessMeter::Reading before = unfed.reading();
    EXPECT_FALSE(before.measured);

    LoudnessMeter meter(2, 48000);
    const std::vector<float> zeros(4096, 0.0f);
    for (int block = 0; block < 60; ++block) // 5 s
        meter.addPlanar(zeros.data(), zeros.data(), zeros.size());
    const LoudnessMeter::Reading silent = meter.reading();
    EXPECT_TRUE(silent.measured);

    for (const LoudnessMeter::Reading& reading : {before, silent})
        for (double value : {reading.momentary, reading.shortTerm, reading.integrated, reading.range, reading.truePeak,
                             reading.maxMomentary, reading.maxShortTerm}) {
            EXPECT_TRUE(std::isinf(value) && value < 0) << value;
            EXPECT_EQ(MixAssistantView::valueText(value), QStringLiteral("\u2212\u221E"));
        }

    // Silence after a tone: the filters' tail is no loudness; the tone's integration stays.
    LoudnessMeter stopped(2, 48000);
    play(stopped, {{3, -23}}, 4096);
    for (int block = 0; block < 12; ++block) // 1 s
        stopped.addPlanar(zeros.data(), zeros.data(), zeros.size());
    EXPECT_EQ(stopped.momentaryLufs(), -std::numeric_limits<double>::infinity());
    EXPECT_NEAR(stopped.integratedLufs(), -23.0, 0.2);
}

TEST(LoudnessMeterTest, ResetStartsANewProgrammeWhileTheWindowsRunOn)
{
    LoudnessMeter meter(2, 48000);
    play(meter, {{5, -10}, {20, -33}}, 4096);
    meter.reset();
    const LoudnessMeter::Reading cleared = meter.reading();
    EXPECT_FALSE(cleared.measured);
    for (double value :
         {cleared.integrated, cleared.range, cleared.truePeak, cleared.maxMomentary, cleared.maxShortTerm})
        EXPECT_EQ(value, -std::numeric_limits<double>::infinity());
    // The last 3 s are still heard: no dip after a reset.
    EXPECT_NEAR(cleared.momentary, -33.0, 0.1);
    EXPECT_NEAR(cleared.shortTerm, -33.0, 0.1);

    play(meter, {{20, -33}}, 4096);
    const LoudnessMeter::Reading after = meter.reading();
    EXPECT_NEAR(after.integrated, -33.0, 0.1);
    EXPECT_NEAR(after.truePeak, -33.0, 0.2);
    EXPECT_NEAR(after.range, 0.0, 1.0);
    EXPECT_NEAR(after.maxMomentary, -33.0, 0.1);
    EXPECT_NEAR(after.maxShortTerm, -33.0, 0.1);
}

// A tone met in its middle, as a meter started or reset during a programme
// meets it: `frames` of a sine whose first sample lies at `startDegrees`.
std::vector<float> toneFrom(double hz, double peakDbfs, double startDegrees, std::size_t frames)
{
    const double amplitude = std::pow(10.0, peakDbfs / 20.0);
    std::vector<float> samples(frames);
    for (std::size_t n = 0; n < frames; ++n)
        samples[n] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * double(n) / rate +
                                                             startDegrees * std::numbers::pi / 180.0));
    return samples;
}

// The true peak after one block of 4096 frames (85 ms), for a meter that
// meets a steady tone in its middle: made while it plays (ANALIZAR), or reset
// while it plays (REINICIAR), after the same tone or a louder one. Whatever
// sample the block starts on, the reading is the tone's own true peak within
// 0.1 dB: neither the zeros an oversampling filter starts from nor the audio
// before the reset may ring into it. A 1 kHz crest sampled as the block's
// first sample read 1.0 dB high.
TEST(LoudnessMeterTest, TheTruePeakOfAToneMetFromItsMiddleIsItsOwnFromTheFirstBlock)
{
    enum class Start { NewMeter, ResetOnTheSameTone, ResetAfterALouderTone };
    struct Case {
        double hz;
        double peakDbfs;
        double startDegrees;
        Start start;
        unsigned channels = 1;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {1000, -23, 0, Start::NewMeter},   {1000, -23, 30, Start::NewMeter},  {1000, -23, 60, Start::NewMeter},
        {1000, -23, 90, Start::NewMeter},  {1000, -23, 150, Start::NewMeter}, {1000, -23, 210, Start::NewMeter},
        {1000, -23, 270, Start::NewMeter}, {1000, -23, 330, Start::NewMeter},
        {1000, -23, 90, Start::NewMeter, 2},
        {1000, -23, 90, Start::ResetOnTheSameTone},  {1000, -23, 270, Start::ResetOnTheSameTone},
        {1000, -23, 90, Start::ResetAfterALouderTone},
        // Crests between samples: 12 kHz at 45° samples them 3 dB low, 6 kHz at 67.5° 0.7 dB low.
        {12000, -6, 45, Start::NewMeter},  {12000, -6, 135, Start::ResetOnTheSameTone},
        {6000, -6, 67.5, Start::NewMeter}, {6000, -6, 112.5, Start::ResetAfterALouderTone},
    };
    // clang-format on
    for (const Case& c : cases) {
        const char* const starts[] = {"a new meter", "a reset on the same tone", "a reset after a louder tone"};
        const std::string name = std::to_string(int(c.hz)) + " Hz from " + std::to_string(c.startDegrees) + "°, " +
                                 starts[int(c.start)] + ", " + std::to_string(c.channels) + " channel(s)";
        LoudnessMeter meter(c.channels, static_cast<unsigned long>(rate));
        if (c.start != Start::NewMeter) {
            // A second of audio before the reset, ending where the block resumes the tone.
            const double louder = c.start == Start::ResetAfterALouderTone ? 13.0 : 0.0;
            const std::size_t before = 48000;
            const double firstDegrees = c.startDegrees - 360.0 * c.hz * double(before) / rate;
            const std::vector<float> earlier = toneFrom(c.hz, c.peakDbfs + louder, firstDegrees, before);
            meter.addPlanar(earlier.data(), earlier.data(), earlier.size());
            meter.reset();
        }
        const std::vector<float> block = toneFrom(c.hz, c.peakDbfs, c.startDegrees, 4096);
        meter.addPlanar(block.data(), block.data(), block.size());
        EXPECT_NEAR(meter.truePeakDbtp(), c.peakDbfs, 0.1) << name;
    }
}

TEST(LoudnessMeterTest, RefusesChannelCountsOtherThanOneOrTwo)
{
    EXPECT_THROW(LoudnessMeter(0, 48000), std::invalid_argument);
    EXPECT_THROW(LoudnessMeter(6, 48000), std::invalid_argument);
}

} // namespace
