// The correction's filters: each peaking biquad as the RBJ cookbook gives it,
// its response where the cookbook defines it, the text equalizers read and
// the PipeWire filter chain's drop-in.

#include "Biquad.h"
#include "Services/Correction/CorrectionExport.h"
#include "Services/Correction/PeakingFilter.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

constexpr double rate = 48000;

std::vector<double> logGrid(double from, double to, int perOctave)
{
    std::vector<double> frequencies;
    for (double f = from; f <= to; f *= std::pow(2.0, 1.0 / perOctave))
        frequencies.push_back(f);
    return frequencies;
}

// The filter graph of a PipeWire drop-in: its node and link lines, in order.
std::vector<QByteArray> graphLines(const QByteArray& dropIn)
{
    std::vector<QByteArray> lines;
    for (const QByteArray& line : dropIn.split('\n'))
        if (line.contains("type = builtin") || line.contains("output = "))
            lines.push_back(line.trimmed());
    return lines;
}

const PeakingFilter filters[] = {
    {63, -7.5, 4.2}, {31.5, -15, 8}, {120, 3, 1.5}, {250, -4, 0.7}, {1000, 6, 0.5}, {12000, -9, 2},
};

TEST(CorrectionTest, EachFilterIsTheCookbooksPeakingEqAndEvaluatesAsItDoes)
{
    for (const double sampleRate : {44100.0, 48000.0, 96000.0}) {
        for (const PeakingFilter& filter : filters) {
            SCOPED_TRACE(testing::Message() << filter.frequency << " Hz " << filter.gainDb << " dB Q " << filter.q
                                            << " at " << sampleRate);
            const BiquadSection section = BiquadSection::peaking(filter, sampleRate);
            const Biquad cookbook = Biquad::peaking(filter.frequency, filter.gainDb, filter.q, sampleRate);
            EXPECT_NEAR(section.b0, cookbook.b0, 1e-12);
            EXPECT_NEAR(section.b1, cookbook.b1, 1e-12);
            EXPECT_NEAR(section.b2, cookbook.b2, 1e-12);
            EXPECT_NEAR(section.a1, cookbook.a1, 1e-12);
            EXPECT_NEAR(section.a2, cookbook.a2, 1e-12);
            // Also as the squared magnitude that sums over a fixed grid read it.
            const SquaredMagnitude power = section.squaredMagnitude();
            for (const double f : logGrid(10, sampleRate / 2 * 0.99, 12)) {
                EXPECT_NEAR(section.magnitudeDb(f, sampleRate), cookbook.magnitudeDb(f, sampleRate), 0.05) << f;
                EXPECT_NEAR(10 * std::log10(power.at(SquaredMagnitude::phi(f, sampleRate))),
                            cookbook.magnitudeDb(f, sampleRate), 0.05)
                    << f;
            }
        }
    }
}

TEST(CorrectionTest, TheGainIsFullAtTheCentreHalfAtTheBandEdgesAndNoneFarAway)
{
    for (const PeakingFilter& filter : filters) {
        SCOPED_TRACE(testing::Message() << filter.frequency << " Hz " << filter.gainDb << " dB Q " << filter.q);
        const BiquadSection section = BiquadSection::peaking(filter, rate);
        EXPECT_NEAR(section.magnitudeDb(filter.frequency, rate), filter.gainDb, 1e-9);
        EXPECT_NEAR(section.magnitudeDb(0.01, rate), 0, 1e-3);
        EXPECT_NEAR(section.magnitudeDb(rate / 2, rate), 0, 1e-6);
        // The cookbook's bandwidth between the half-gain frequencies, from Q,
        // with its correction for the bilinear transform. The edges sit
        // symmetric in octaves where the transform barely warps frequencies:
        // up to 1 kHz at 48 kHz, where room corrections work.
        if (filter.frequency > 1000)
            continue;
        const double w0 = 2 * M_PI * filter.frequency / rate;
        const double octaves = 2 / std::log(2.0) * std::asinh(1 / (2 * filter.q)) * std::sin(w0) / w0;
        for (const double edge : {std::pow(2.0, -octaves / 2), std::pow(2.0, octaves / 2)})
            EXPECT_NEAR(section.magnitudeDb(filter.frequency * edge, rate), filter.gainDb / 2, 0.05) << edge;
    }
}

TEST(CorrectionTest, FiltersInSeriesAddTheirGains)
{
    const std::vector<PeakingFilter> pair = {{63, -7.5, 4.2}, {80, 2, 1}};
    const std::vector<double> frequencies = logGrid(20, 20000, 6);
    const std::vector<double> response = correctionResponseDb(pair, frequencies, rate);
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        EXPECT_NEAR(response[i],
                    Biquad::peaking(63, -7.5, 4.2, rate).magnitudeDb(frequencies[i], rate) +
                        Biquad::peaking(80, 2, 1, rate).magnitudeDb(frequencies[i], rate),
                    1e-9);
    EXPECT_EQ(correctionResponseDb({}, frequencies, rate), std::vector<double>(frequencies.size(), 0.0));
}

TEST(CorrectionTest, TheParametricTextHasOneFilterALineAndAPreampWhenAnythingBoosts)
{
    struct Case {
        const char* name;
        std::vector<PeakingFilter> filters;
        QByteArray text;
    };
    const Case cases[] = {
        {"no filter", {}, ""},
        {"cuts only",
         {{63, -7.5, 4.2}, {31.5, -15, 8}, {125.04, -0.04, 0.7}},
         "Filter 1: ON PK Fc 63 Hz Gain -7.5 dB Q 4.20\n"
         "Filter 2: ON PK Fc 31.5 Hz Gain -15.0 dB Q 8.00\n"
         "Filter 3: ON PK Fc 125 Hz Gain 0.0 dB Q 0.70\n"},
        // The cut below takes a little off the boost's top.
        {"one boost",
         {{63, -7.5, 4.2}, {120, 3, 1.5}},
         "Preamp: -2.8 dB\n"
         "Filter 1: ON PK Fc 63 Hz Gain -7.5 dB Q 4.20\n"
         "Filter 2: ON PK Fc 120 Hz Gain 3.0 dB Q 1.50\n"},
        // Two boosts that overlap lift more than either: the preamp covers the sum.
        {"overlapping boosts",
         {{100, 2.5, 1}, {110, 2.5, 1}},
         "Preamp: -5.0 dB\n"
         "Filter 1: ON PK Fc 100 Hz Gain 2.5 dB Q 1.00\n"
         "Filter 2: ON PK Fc 110 Hz Gain 2.5 dB Q 1.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CorrectionExport::parametricText(c.filters, rate), c.text);
    }
    const double boost = CorrectionExport::largestBoostDb({{100, 2.5, 1}, {110, 2.5, 1}}, rate);
    EXPECT_GT(boost, 4.9);
    EXPECT_LE(boost, 5.0);
}

TEST(CorrectionTest, ThePipeWireGraphHasEachFilterInSeriesAfterTheTextFormsPreamp)
{
    struct Case {
        const char* name;
        std::vector<PeakingFilter> filters;
        std::vector<QByteArray> graph;
    };
    const Case cases[] = {
        {"no filter: sound passes through", {}, {"{ type = builtin name = through label = copy }"}},
        {"cuts only: no preamp",
         {{63, -7.5, 4.2}, {31.5, -15, 8}, {125.04, -0.04, 0.7}},
         {R"({ type = builtin name = eq_1 label = bq_peaking control = { "Freq" = 63 "Q" = 4.2 "Gain" = -7.5 } })",
          R"({ type = builtin name = eq_2 label = bq_peaking control = { "Freq" = 31.5 "Q" = 8 "Gain" = -15 } })",
          R"({ type = builtin name = eq_3 label = bq_peaking control = { "Freq" = 125 "Q" = 0.7 "Gain" = 0 } })",
          R"({ output = "eq_1:Out" input = "eq_2:In" })", R"({ output = "eq_2:Out" input = "eq_3:In" })"}},
        {"one boost",
         {{63, -7.5, 4.2}, {120, 3, 1.5}},
         {R"({ type = builtin name = preamp label = bq_highshelf control = { "Freq" = 0 "Gain" = -2.8 } })",
          R"({ type = builtin name = eq_1 label = bq_peaking control = { "Freq" = 63 "Q" = 4.2 "Gain" = -7.5 } })",
          R"({ type = builtin name = eq_2 label = bq_peaking control = { "Freq" = 120 "Q" = 1.5 "Gain" = 3 } })",
          R"({ output = "preamp:Out" input = "eq_1:In" })", R"({ output = "eq_1:Out" input = "eq_2:In" })"}},
        {"overlapping boosts",
         {{100, 2.5, 1}, {110, 2.5, 1}},
         {R"({ type = builtin name = preamp label = bq_highshelf control = { "Freq" = 0 "Gain" = -5 } })",
          R"({ type = builtin name = eq_1 label = bq_peaking control = { "Freq" = 100 "Q" = 1 "Gain" = 2.5 } })",
          R"({ type = builtin name = eq_2 label = bq_peaking control = { "Freq" = 110 "Q" = 1 "Gain" = 2.5 } })",
          R"({ output = "preamp:Out" input = "eq_1:In" })", R"({ output = "eq_1:Out" input = "eq_2:In" })"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const std::optional<QByteArray> dropIn = CorrectionExport::pipeWireFilterChain(c.filters, rate, &error);
        ASSERT_TRUE(dropIn) << error.toStdString();
        EXPECT_EQ(graphLines(*dropIn), c.graph);
        EXPECT_TRUE(error.isEmpty());
    }
}

TEST(CorrectionTest, ThePipeWireDropInIsRefusedForAFilterItsBiquadsWouldNotApply)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        PeakingFilter filter;
        const char* reason;
    };
    const Case cases[] = {
        {"0 Hz", {0, -3, 2}, "frecuencia"},
        {"below 0 Hz", {-50, -3, 2}, "frecuencia"},
        {"at Nyquist", {24000, -3, 2}, "frecuencia"},
        {"NaN frequency", {nan, -3, 2}, "frecuencia"},
        {"NaN gain", {63, nan, 2}, "ganancia"},
        {"infinite gain", {63, -infinity, 2}, "ganancia"},
        {"Q of 0", {63, -3, 0}, "Q"},
        {"negative Q", {63, -3, -1}, "Q"},
        {"NaN Q", {63, -3, nan}, "Q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(CorrectionExport::pipeWireFilterChain({{120, 3, 1.5}, c.filter}, rate, &error), std::nullopt);
        EXPECT_TRUE(error.startsWith(QStringLiteral("El filtro 2 "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
    EXPECT_TRUE(CorrectionExport::pipeWireFilterChain({{23999, -3, 2}}, rate, nullptr));
}

TEST(CorrectionTest, ThePipeWireDropInWritesTheSameNumbersWhateverTheLocale)
{
    const std::vector<PeakingFilter> correction = {{31.5, -15.25, 8.5}, {1000, 2.5, 0.71}};
    const std::optional<QByteArray> inC = CorrectionExport::pipeWireFilterChain(correction, rate, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::optional<QByteArray> inGerman = CorrectionExport::pipeWireFilterChain(correction, rate, nullptr);
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(inC && inGerman);
    EXPECT_EQ(*inGerman, *inC);
    EXPECT_TRUE(inGerman->contains(R"("Freq" = 31.5 "Q" = 8.5 "Gain" = -15.3)")) << inGerman->toStdString();
}

} // namespace
