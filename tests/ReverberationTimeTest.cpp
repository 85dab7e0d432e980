#include "Services/Room/DecayAnalysis.h"
#include "Services/Room/OctaveFilter.h"
#include "Services/Room/ReverberationTime.h"
#include "Services/Room/SweepDeconvolution.h"
#include "SyntheticRoom.h"

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <cstdio>
#include <map>
#include <numbers>

namespace {

using DecayAnalysis::DecayFit;
using DecayAnalysis::DecayTime;
using DecayAnalysis::RangeTooShort;

double magnitudeDb(const std::vector<float>& impulse, double frequency)
{
    std::complex<double> sum;
    for (std::size_t n = 0; n < impulse.size(); ++n)
        sum += static_cast<double>(impulse[n]) *
               std::polar(1.0, -2 * std::numbers::pi * frequency * n / SyntheticRoom::rate);
    return 20 * std::log10(std::abs(sum));
}

// Each band's filter, from its impulse response, at fractions of an octave
// from mid-band, against the class 1 acceptance limits on attenuation.
TEST(OctaveFilterTest, ShapeMeetsClassOneLimits)
{
    struct Limit {
        double octaves;
        double leastDb, mostDb; // attenuation
    };
    const Limit limits[] = {{0, -0.4, 0.4},  {0.25, -0.4, 0.6}, {-0.25, -0.4, 0.6}, {0.5, 0, 5.3},   {-0.5, 0, 5.3},
                            {1, 16.6, 1000}, {-1, 16.6, 1000},  {2, 40.5, 1000},    {-2, 40.5, 1000}};
    std::vector<float> impulse(SyntheticRoom::rate, 0.0f);
    impulse[0] = 1.0f;
    for (const int centre : OctaveBands::nominalCentres) {
        const double midBand = OctaveBands::midBandFrequency(centre);
        const std::vector<float> response = OctaveFilter(midBand, SyntheticRoom::rate).apply(impulse);
        for (const Limit& limit : limits) {
            const double frequency = midBand * std::pow(10.0, 0.3 * limit.octaves);
            if (frequency > 0.45 * SyntheticRoom::rate)
                continue;
            const double attenuation = -magnitudeDb(response, frequency);
            EXPECT_GE(attenuation, limit.leastDb) << centre << " Hz band at " << frequency << " Hz";
            EXPECT_LE(attenuation, limit.mostDb) << centre << " Hz band at " << frequency << " Hz";
        }
    }
    EXPECT_NEAR(OctaveBands::midBandFrequency(125), 125.89, 0.01);
    EXPECT_NEAR(OctaveBands::midBandFrequency(8000), 7943.3, 0.1);
}

// The standard deviation of a reverberation time read from one decay of
// noise, relative to it: (0.88 for T20, 0.55 for T30) / √(B·T), with B the
// octave's bandwidth. A band of few hertz and a short decay hold too few
// independent samples for 5 % from one decay.
double decayUncertainty(double factor, int centre, double t60)
{
    return factor / std::sqrt(0.7071 * OctaveBands::midBandFrequency(centre) * t60);
}

// Rooms of known reverberation time, measured through the sweep with noise
// at −60 dB (T30 within 5 %) and −40 dB (T20 within 10 %) under the
// recording's peak. Each room is measured over four rooms of its kind (four
// noise decays), whose mean must meet the tolerance, or twice the standard
// deviation of that mean where the band and decay are too short for it. The
// table of true and mean estimated times is printed.
TEST(ReverberationTimeTest, SyntheticRoomsReadBackTheirDecay)
{
    struct Case {
        double t60;
        double noiseDb;
    };
    const Case cases[] = {{0.25, 60}, {0.5, 60}, {1.0, 60}, {1.8, 60}, {0.25, 40}, {0.5, 40}, {1.0, 40}, {1.8, 40}};
    constexpr int realisations = 4;
    SweepDeconvolver deconvolver(SyntheticRoom::rate);
    std::printf("%6s %6s %6s %7s %7s %7s %6s\n", "T60", "noise", "band", "T30", "T20", "EDT", "tol %");
    unsigned seed = 1;
    for (const Case& c : cases) {
        const bool byT30 = c.noiseDb >= 60;
        std::map<int, std::array<double, 3>> sums; // T30, T20, EDT
        for (int r = 0; r < realisations; ++r) {
            std::vector<float> recording =
                SyntheticRoom::recordThrough(SyntheticRoom::decayingNoise(c.t60, 2.5, seed++));
            SyntheticRoom::addNoise(recording, c.noiseDb, seed++);
            const ImpulseResponseOutcome outcome = deconvolver.deconvolve(recording);
            ASSERT_TRUE(std::holds_alternative<ImpulseResponse>(outcome))
                << std::get<MeasurementError>(outcome).message;
            for (const auto& band : ReverberationTime::analyse(std::get<ImpulseResponse>(outcome))) {
                const DecayAnalysis::Decay& d = band.decay;
                const DecayTime& checked = byT30 ? d.t30 : d.t20;
                const auto* fit = std::get_if<DecayFit>(&checked);
                ASSERT_TRUE(fit) << c.t60 << " s, " << band.nominalCentre << " Hz: range " << d.decayRangeDb << " dB";
                EXPECT_GT(fit->correlation, 0.95) << c.t60 << " s, " << band.nominalCentre << " Hz";
                std::array<double, 3>& sum = sums[band.nominalCentre];
                for (int i = 0; const DecayTime* time : {&d.t30, &d.t20, &d.edt}) {
                    const auto* value = std::get_if<DecayFit>(time);
                    sum[i++] += value ? value->seconds / realisations : NAN;
                }
            }
        }
        for (const auto& [centre, mean] : sums) {
            const double tolerance =
                std::max(byT30 ? 0.05 : 0.10,
                         2 * decayUncertainty(byT30 ? 0.55 : 0.88, centre, c.t60) / std::sqrt(realisations));
            std::printf("%6.2f %6.0f %6d %7.3f %7.3f %7.3f %6.1f\n", c.t60, -c.noiseDb, centre, mean[0], mean[1],
                        mean[2], 100 * tolerance);
            EXPECT_NEAR(byT30 ? mean[0] : mean[1], c.t60, tolerance * c.t60) << centre << " Hz, noise " << -c.noiseDb;
        }
    }
}

} // namespace

namespace {

// A decay with a noise floor `belowStartDb` under its initial level.
std::vector<float> noisyDecay(double t60, double belowStartDb, unsigned seed)
{
    std::vector<float> response = SyntheticRoom::decayingNoise(t60, 3.0, seed);
    // The decay's initial level, for its total energy of 0.04.
    const double initial = std::sqrt(0.04 * 6 * std::log(10.0) / (SyntheticRoom::rate * t60));
    const std::vector<float> noise =
        whiteNoise(static_cast<float>(initial * std::pow(10.0, -belowStartDb / 20.0)), response.size(), seed + 1);
    for (std::size_t n = 0; n < response.size(); ++n)
        response[n] += noise[n];
    return response;
}

// Lundeby's compensation on the decay itself: the noise floor sits right
// under the evaluation range's margin, where an uncompensated Schroeder
// integral bends away from the decay.
TEST(DecayAnalysisTest, NoiseFloorIsFoundAndCompensated)
{
    struct Case {
        double t60;
        double noiseDb;
        bool t30Expected;
    };
    const Case cases[] = {{0.25, 50, true}, {1.0, 50, true}, {1.8, 50, true}, {0.5, 40, false}, {1.8, 40, false}};
    for (const Case& c : cases) {
        const DecayAnalysis::Decay d = DecayAnalysis::analyse(noisyDecay(c.t60, c.noiseDb, 7), SyntheticRoom::rate);
        EXPECT_NEAR(d.decayRangeDb, c.noiseDb, 1.5) << c.t60;
        const auto* t20 = std::get_if<DecayFit>(&d.t20);
        ASSERT_TRUE(t20) << c.t60;
        EXPECT_NEAR(t20->seconds, c.t60, 0.05 * c.t60) << c.t60 << " s under " << -c.noiseDb << " dB";
        const auto* t30 = std::get_if<DecayFit>(&d.t30);
        EXPECT_EQ(t30 != nullptr, c.t30Expected) << c.t60;
        if (t30) {
            EXPECT_NEAR(t30->seconds, c.t60, 0.05 * c.t60) << c.t60 << " s under " << -c.noiseDb << " dB";
        }
        // The decay meets the noise where its line crosses the floor.
        EXPECT_NEAR(d.truncationSeconds, c.t60 * c.noiseDb / 60.0, 0.15 * c.t60) << c.t60;
    }
}

// A single exponential decays at one rate from the start: its EDT is its T30.
TEST(DecayAnalysisTest, EarlyDecayOfSingleExponentialEqualsT30)
{
    for (const double t60 : {0.25, 0.5, 1.0, 1.8}) {
        const DecayAnalysis::Decay d = DecayAnalysis::analyse(noisyDecay(t60, 80, 11), SyntheticRoom::rate);
        const auto* edt = std::get_if<DecayFit>(&d.edt);
        const auto* t30 = std::get_if<DecayFit>(&d.t30);
        ASSERT_TRUE(edt && t30) << t60;
        EXPECT_NEAR(edt->seconds, t30->seconds, 0.05 * t30->seconds) << t60;
    }
}

// Too short a decay range is an outcome of its own, with the range there was
// and the range the figure needs, never a number.
TEST(DecayAnalysisTest, ShortRangeSaysSoInsteadOfAFigure)
{
    const DecayAnalysis::Decay shallow = DecayAnalysis::analyse(noisyDecay(0.5, 25, 3), SyntheticRoom::rate);
    EXPECT_TRUE(std::holds_alternative<DecayFit>(shallow.edt));
    const auto* t20 = std::get_if<RangeTooShort>(&shallow.t20);
    ASSERT_TRUE(t20);
    EXPECT_NEAR(t20->availableDb, 25, 1.5);
    EXPECT_EQ(t20->neededDb, 35);
    EXPECT_EQ(std::get<RangeTooShort>(shallow.t30).neededDb, 45);
    EXPECT_EQ(ReverberationTime::reverberationTime(shallow), nullptr);

    for (const std::vector<float>& flat :
         {std::vector<float>(48000, 0.0f), whiteNoise(0.1f, 48000, 4), std::vector<float>{}}) {
        const DecayAnalysis::Decay none = DecayAnalysis::analyse(flat, SyntheticRoom::rate);
        EXPECT_TRUE(std::holds_alternative<RangeTooShort>(none.edt));
        EXPECT_TRUE(std::holds_alternative<RangeTooShort>(none.t20));
        EXPECT_TRUE(std::holds_alternative<RangeTooShort>(none.t30));
    }
}

} // namespace
