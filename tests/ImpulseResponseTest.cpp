#include "Biquad.h"
#include "Services/Microphone/MicCompensation.h"
#include "Services/Room/FineResponse.h"
#include "Services/Room/RoomImpulseAnalysis.h"
#include "Services/Room/SweepAnalysis.h"
#include "Services/Room/SweepDeconvolution.h"
#include "SyntheticRoom.h"

#include <gtest/gtest.h>

#include <complex>
#include <numbers>

namespace {

constexpr double rate = SyntheticRoom::rate;

// Memoryless, linear up to the knee, rounding off above it.
float softClip(float sample)
{
    constexpr float knee = 0.69f, softness = 0.1f;
    const float over = std::abs(sample) - knee;
    return over <= 0 ? sample : std::copysign(knee + softness * std::tanh(over / softness), sample);
}

// Harmonic distortion of a full-level 1 kHz tone (one second: 1 Hz bins).
double distortionOfClipper()
{
    std::vector<float> tone = sineWave(1000, rate, static_cast<std::size_t>(rate), SineSweep::amplitude);
    for (float& sample : tone)
        sample = softClip(sample);
    const auto levelAt = [&](double frequency) {
        std::complex<double> sum;
        for (std::size_t n = 0; n < tone.size(); ++n)
            sum += static_cast<double>(tone[n]) * std::polar(1.0, -2 * std::numbers::pi * frequency * n / rate);
        return std::norm(sum);
    };
    double harmonics = 0;
    for (int k = 2; k <= 15; ++k)
        harmonics += levelAt(1000.0 * k);
    return std::sqrt(harmonics / levelAt(1000.0));
}

ImpulseResponse measured(const ImpulseResponseOutcome& outcome)
{
    if (const auto* error = std::get_if<MeasurementError>(&outcome)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<ImpulseResponse>(outcome);
}

// The largest deviation of the fine response from `expectedDb` (relative to
// 1 kHz) between two frequencies.
template <typename Expected>
double largestDeviation(const std::vector<FineResponse::Point>& curve, double from, double to, Expected expectedDb)
{
    double largest = 0;
    for (const FineResponse::Point& point : curve)
        if (point.frequency >= from && point.frequency <= to)
            largest = std::max(largest, std::abs(point.db - expectedDb(point.frequency)));
    return largest;
}

// The filter's power averaged over the smoothing's span, evenly in hertz.
double smoothedDb(const Biquad& filter, double frequency, FineResponse::Smoothing smoothing)
{
    const double halfWidth = std::exp2(0.5 / static_cast<int>(smoothing));
    const double from = frequency / halfWidth, to = frequency * halfWidth;
    double power = 0;
    constexpr int steps = 200;
    for (int i = 0; i < steps; ++i)
        power += std::pow(10.0, filter.magnitudeDb(from + (to - from) * (i + 0.5) / steps, rate) / 10) / steps;
    return 10 * std::log10(power);
}

TEST(ImpulseResponseTest, SoftClipperReadsFlatWithItsHarmonicsCut)
{
    ASSERT_NEAR(distortionOfClipper(), 0.03, 0.005);
    std::vector<float> recording = SyntheticRoom::sweep();
    for (float& sample : recording)
        sample = softClip(sample);
    recording.resize(recording.size() + static_cast<std::size_t>(SyntheticRoom::tailSeconds * rate));
    SweepDeconvolver deconvolver(rate);
    const ImpulseResponse response = measured(deconvolver.deconvolve(recording));
    ASSERT_FALSE(response.samples.empty());
    EXPECT_NEAR(response.latencySeconds, 0.0, 1.0 / rate);
    const auto flat = [](double) { return 0.0; };
    EXPECT_LT(largestDeviation(FineResponse::compute(response), 50, 16000, flat), 0.5);
    // The second harmonic's response lands ln 2 / (ln 1000 / 8 s) = 0.80 s
    // ahead of the peak, the higher ones earlier still: the response starts after.
    EXPECT_EQ(response.peakIndex, static_cast<std::size_t>(SweepDeconvolver::leadInSeconds * rate));
    EXPECT_LT(SweepDeconvolver::leadInSeconds, 0.8);
}

// A 2 ms delay and a high shelf (+6 dB above 3 kHz) through a system whose
// response is read back in level and in time.
TEST(ImpulseResponseTest, DelayAndShelfReadBack)
{
    const Biquad shelf = Biquad::highShelf(3000, 6.0, rate);
    std::vector<float> system(4800, 0.0f);
    system[96] = 0.5f; // 2 ms
    system = shelf.filter(system);
    SweepDeconvolver deconvolver(rate);
    const ImpulseResponse response = measured(deconvolver.deconvolve(SyntheticRoom::recordThrough(system)));
    ASSERT_FALSE(response.samples.empty());
    EXPECT_NEAR(response.latencySeconds, 0.002, 1.0 / rate);
    // Up to where the smoothing's span still ends below 20 kHz.
    const std::pair<FineResponse::Smoothing, double> spans[] = {
        {FineResponse::Smoothing::ThirdOctave, 16000},
        {FineResponse::Smoothing::SixthOctave, 18000},
        {FineResponse::Smoothing::TwelfthOctave, 18000}};
    for (const auto& [smoothing, top] : spans) {
        const auto expected = [&](double frequency) {
            return smoothedDb(shelf, frequency, smoothing) - smoothedDb(shelf, 1000, smoothing);
        };
        EXPECT_LT(largestDeviation(FineResponse::compute(response, smoothing), 30, top, expected), 0.5)
            << static_cast<int>(smoothing);
    }
}

// The fine curve's reading at `frequency`, between its two nearest points.
double fineDbAt(const std::vector<FineResponse::Point>& curve, double frequency)
{
    const auto above = std::find_if(curve.begin(), curve.end(), [&](const auto& p) {
        return p.frequency >= frequency;
    });
    if (above == curve.begin() || above == curve.end())
        return above == curve.end() ? curve.back().db : above->db;
    const auto below = above - 1;
    const double along = std::log(frequency / below->frequency) / std::log(above->frequency / below->frequency);
    return below->db + along * (above->db - below->db);
}

// A perfect loopback of the measurement sweep, a little late and at half
// level: at every smoothing the fine curve reads flat over the whole band the
// sweep plays, edges included, and agrees with the 64 bands read from the
// same recording.
TEST(ImpulseResponseTest, PerfectLoopbackReadsFlatFromTwentyHertzToTwentyKiloHertz)
{
    std::vector<float> recording(1234, 0.0f);
    for (const float sample : SyntheticRoom::sweep())
        recording.push_back(0.5f * sample);
    recording.resize(recording.size() + static_cast<std::size_t>(SyntheticRoom::tailSeconds * rate), 0.0f);
    const RoomImpulseAnalysis::Result result = RoomImpulseAnalysis::Analyser().analyse(recording, rate);
    ASSERT_TRUE(result.response) << result.error.toStdString();
    const std::vector<SineSweep::CurvePoint> bands =
        SineSweep::buildCurve(SweepAnalysis::peaksOf(recording, rate), SweepAnalysis::referencePeaks(rate),
                              MicCompensation::flatCompensation());

    for (std::size_t i = 0; i < RoomImpulseAnalysis::smoothings.size(); ++i) {
        const int fraction = static_cast<int>(RoomImpulseAnalysis::smoothings[i]);
        const std::vector<FineResponse::Point>& curve = result.fineResponses[i];
        ASSERT_FALSE(curve.empty()) << "1/" << fraction;
        EXPECT_LT(curve.front().frequency, 20.0 * std::exp2(1.0 / 48)) << "1/" << fraction;
        EXPECT_GT(curve.back().frequency, 20000.0 / std::exp2(1.0 / 48)) << "1/" << fraction;
        for (const FineResponse::Point& point : curve)
            EXPECT_NEAR(point.db, 0.0, 0.5) << "1/" << fraction << " octave at " << point.frequency << " Hz";
        for (const SineSweep::CurvePoint& band : bands)
            EXPECT_NEAR(fineDbAt(curve, band.freq), band.db, 0.5)
                << "1/" << fraction << " octave, band at " << band.freq << " Hz";
    }
}

TEST(ImpulseResponseTest, CurveSpansTheBandNormalisedAtOneKiloHertz)
{
    std::vector<float> system(100, 0.0f);
    system[0] = 0.25f;
    SweepDeconvolver deconvolver(rate);
    const std::vector<FineResponse::Point> curve =
        FineResponse::compute(measured(deconvolver.deconvolve(SyntheticRoom::recordThrough(system))));
    ASSERT_FALSE(curve.empty());
    EXPECT_GE(curve.front().frequency, 20.0);
    EXPECT_LT(curve.front().frequency, 20.0 * std::exp2(1.0 / 48));
    EXPECT_LE(curve.back().frequency, 20000.0);
    EXPECT_GT(curve.back().frequency, 20000.0 / std::exp2(1.0 / 48));
    const auto at1k = std::find_if(curve.begin(), curve.end(), [](const auto& p) { return p.frequency == 1000.0; });
    ASSERT_NE(at1k, curve.end());
    EXPECT_EQ(at1k->db, 0.0);
    EXPECT_TRUE(FineResponse::compute(ImpulseResponse{}).empty());
}

// Recordings that hold no measurement: a clear error, never a response.
TEST(ImpulseResponseTest, BadRecordingsGiveAnErrorToShow)
{
    const std::size_t full = 384000 + static_cast<std::size_t>(SyntheticRoom::tailSeconds * rate);
    std::vector<float> direct(10, 0.0f);
    direct[0] = 0.5f;
    const std::vector<float> good = SyntheticRoom::recordThrough(direct);
    std::vector<float> lateStart(good.begin() + 4800, good.end());
    std::vector<float> saturated = good;
    for (float& sample : saturated)
        sample = std::clamp(sample * 4.0f, -1.0f, 1.0f);
    std::vector<float> cutShort(good.begin(), good.begin() + 200000);

    using Kind = MeasurementError::Kind;
    struct Case {
        const char* name;
        std::vector<float> recording;
        Kind kind;
    };
    const Case cases[] = {
        {"digital silence", std::vector<float>(full, 0.0f), Kind::Silent},
        {"empty", {}, Kind::Silent},
        {"microphone hiss only", whiteNoise(0.001f, full, 5), Kind::NoResponse},
        {"started 100 ms into the sweep", lateStart, Kind::Incomplete},
        {"stopped during the sweep", cutShort, Kind::Incomplete},
        {"clipped at full scale", saturated, Kind::Saturated},
    };
    SweepDeconvolver deconvolver(rate);
    for (const Case& c : cases) {
        const ImpulseResponseOutcome outcome = deconvolver.deconvolve(c.recording);
        const auto* error = std::get_if<MeasurementError>(&outcome);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind, c.kind) << c.name;
        EXPECT_FALSE(error->message.empty()) << c.name;
    }
    EXPECT_TRUE(std::holds_alternative<ImpulseResponse>(deconvolver.deconvolve(good)));
}

// The sweep at `gain` through a perfect loopback, under white noise of `hiss` deviation.
std::vector<float> loopbackUnder(float gain, float hiss)
{
    std::vector<float> recording = SyntheticRoom::recordThrough({gain});
    const std::vector<float> noise = whiteNoise(hiss, recording.size(), 11);
    for (std::size_t n = 0; n < recording.size(); ++n)
        recording[n] += noise[n];
    return recording;
}

// Whether a recording measured anything: the sweep must stand well above the
// noise in the deconvolved response, and must not clip; a sweep cut short
// still measured the bands it played.
TEST(ImpulseResponseTest, OnlyASweepHeardClearlyAboveItsNoiseIsAResult)
{
    const std::size_t full = 384000 + static_cast<std::size_t>(SyntheticRoom::tailSeconds * rate);
    std::vector<float> clipped = loopbackUnder(1.0f, 0.0f);
    for (float& sample : clipped)
        sample = std::clamp(sample * 4.0f, -1.0f, 1.0f);
    const std::vector<float> good = loopbackUnder(0.5f, 0.0f);
    const struct {
        const char* name;
        std::vector<float> recording;
        const char* verdict; // the error's beginning; empty for a result
        bool voidsSweep;
    } cases[] = {
        {"silence", std::vector<float>(full, 0.0f), "No se oyó el barrido: ", true},
        {"noise only", whiteNoise(0.01f, full, 5), "No se oyó el barrido por encima del ruido", true},
        {"sweep at a low level but clear", loopbackUnder(0.003f, 0.0003f), "", false},
        {"sweep buried in noise", loopbackUnder(0.001f, 0.1f), "No se oyó el barrido por encima del ruido", true},
        {"clipped", clipped, "La grabación satura: ", true},
        {"cut short after the sweep", std::vector<float>(good.begin(), good.begin() + 384000), "La grabación no",
         false},
    };
    RoomImpulseAnalysis::Analyser analyser;
    for (const auto& c : cases) {
        const RoomImpulseAnalysis::Result result = analyser.analyse(c.recording, rate);
        const bool isResult = *c.verdict == '\0';
        EXPECT_TRUE(isResult ? result.error.isEmpty() : result.error.startsWith(QString::fromUtf8(c.verdict)))
            << c.name << ": " << result.error.toStdString();
        EXPECT_EQ(result.response.has_value(), isResult) << c.name;
        EXPECT_EQ(result.voidsSweep, c.voidsSweep) << c.name;
    }
}

// The analyser keeps the inverse filter it made: a recording of another
// length or rate must get a filter of its own, and reads as it would in a new
// analyser; its fine responses are those of each smoothing alone.
TEST(ImpulseResponseTest, AnalyserKeepsItsFilterOnlyForItsRateAndLength)
{
    struct Step {
        double rate;
        double tailSeconds;
        std::size_t delayFrames;
    };
    const Step steps[] = {{48000, 1.5, 96}, {48000, 2.5, 240}, {44100, 1.5, 441}, {48000, 1.5, 48}};
    RoomImpulseAnalysis::Analyser analyser;
    for (const Step& step : steps) {
        const std::vector<float> played = SineSweep::generate(SineSweep::measurementDuration, step.rate)->samples;
        std::vector<float> recording(step.delayFrames, 0.0f);
        for (const float sample : played)
            recording.push_back(0.5f * sample);
        recording.resize(played.size() + static_cast<std::size_t>(step.tailSeconds * step.rate));
        const RoomImpulseAnalysis::Result result = analyser.analyse(recording, step.rate);
        ASSERT_TRUE(result.response) << step.rate << " Hz: " << result.error.toStdString();
        EXPECT_NEAR(result.response->latencySeconds, static_cast<double>(step.delayFrames) / step.rate, 0.5 / step.rate)
            << step.rate << " Hz";
        const RoomImpulseAnalysis::Result fresh = RoomImpulseAnalysis::Analyser().analyse(recording, step.rate);
        ASSERT_TRUE(fresh.response);
        EXPECT_EQ(result.response->samples, fresh.response->samples)
            << step.rate << " Hz, " << step.tailSeconds << " s";
        // Each smoothing's curve in its place, from the one spectrum, read
        // against the measurement's own response.
        const FineResponse::Spectrum spectrum(*result.response,
                                              SweepDeconvolver(step.rate).ownResponse(recording.size()));
        for (std::size_t i = 0; i < RoomImpulseAnalysis::smoothings.size(); ++i) {
            const std::vector<FineResponse::Point> alone = spectrum.smoothed(RoomImpulseAnalysis::smoothings[i]);
            const std::vector<FineResponse::Point>& kept = result.fineResponses[i];
            ASSERT_EQ(kept.size(), alone.size());
            const auto same = [](const FineResponse::Point& a, const FineResponse::Point& b) { return a.db == b.db; };
            EXPECT_TRUE(std::equal(kept.begin(), kept.end(), alone.begin(), same)) << "smoothing " << i;
        }
    }
}

} // namespace
