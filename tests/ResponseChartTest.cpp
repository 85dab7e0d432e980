// The response chart's scales and its spoken summary, by tables.

#include "Services/Meters/BandLayout.h"
#include "Services/Room/ResponseCurveView.h"
#include "Views/Room/ResponseChartAxes.h"
#include "Views/Room/ResponseSummary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Curve = ResponseSummary::Curve;

// A flat curve at `level` with the given bands set apart.
Curve curveWith(float level, std::initializer_list<std::pair<int, float>> bands)
{
    Curve curve;
    for (int k = 0; k < BandLayout::bandCount; ++k)
        curve.push_back({BandLayout::centre(k), level});
    for (const auto& [band, db] : bands)
        curve[static_cast<std::size_t>(band)].db = db;
    return curve;
}

TEST(ResponseChartTest, EachFrequencyLabelSitsAtTheBandThatHoldsIt)
{
    const std::pair<const char*, int> expected[] = {{"20", 0},  {"50", 8},  {"100", 14}, {"200", 21}, {"500", 29},
                                                    {"1k", 36}, {"2k", 42}, {"5k", 51},  {"10k", 57}, {"20k", 63}};
    const std::vector<ResponseChartAxes::FrequencyLabel> labels = ResponseChartAxes::frequencyLabels();
    ASSERT_EQ(labels.size(), std::size(expected));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const auto& label = labels[i];
        EXPECT_EQ(label.text, expected[i].first);
        EXPECT_EQ(label.band, expected[i].second) << label.text.toStdString();
        EXPECT_DOUBLE_EQ(label.x, label.band * 7 + 2) << "under the middle of the band's bar";
        if (label.band > 0 && label.band < BandLayout::bandCount - 1) {
            EXPECT_GE(label.frequency, BandLayout::lowEdge(label.band));
            EXPECT_LT(label.frequency, BandLayout::highEdge(label.band));
        }
    }
    EXPECT_EQ(labels[5].band, BandLayout::referenceBand) << "1 kHz is the reference band";
}

TEST(ResponseChartTest, FrequenciesBeyondTheEdgesTakeTheEndBands)
{
    EXPECT_EQ(ResponseChartAxes::bandHolding(5), 0);
    EXPECT_EQ(ResponseChartAxes::bandHolding(BandLayout::lowEdge(1)), 1);
    EXPECT_EQ(ResponseChartAxes::bandHolding(std::nextafter(BandLayout::lowEdge(1), 0.0f)), 0);
    EXPECT_EQ(ResponseChartAxes::bandHolding(24000), 63);
    EXPECT_EQ(ResponseChartAxes::bandHolding(std::nan("")), 63);
}

// The fine curve lines up with the bars: a band's centre frequency at its
// bar's centre, and an octave always the same width in between.
TEST(ResponseChartTest, TheFineCurveSharesTheBarsFrequencyScale)
{
    for (const int band : {0, 14, BandLayout::referenceBand, 63})
        EXPECT_NEAR(ResponseChartAxes::xForFrequency(BandLayout::centre(band)), ResponseChartAxes::barCentre(band),
                    1e-3)
            << band;
    const double octave = ResponseChartAxes::xForFrequency(2000) - ResponseChartAxes::xForFrequency(1000);
    EXPECT_NEAR(ResponseChartAxes::xForFrequency(100) - ResponseChartAxes::xForFrequency(50), octave, 1e-9);
    EXPECT_NEAR(octave, 7 * 64 * std::log10(2.0) / 3, 1e-9) << "64 bands of 7 points over three decades";
    EXPECT_GT(ResponseChartAxes::xForFrequency(20), -2.0) << "20 Hz at the row's left edge";
    EXPECT_LT(ResponseChartAxes::xForFrequency(20000), ResponseChartAxes::rowWidth(64) + 2) << "20 kHz at its right";
}

TEST(ResponseChartTest, TheDbScaleFollowsTheBars)
{
    const std::vector<ResponseChartAxes::DbTick> expected = {
        {"+12", 12, 24}, {"0", 0, 60}, {QString::fromUtf8("−12"), -12, 96}, {QString::fromUtf8("−24"), -24, 132}};
    EXPECT_EQ(ResponseChartAxes::dbTicks(), expected);
}

// The services write curves for the screen; the charts read them back.
TEST(ResponseChartTest, BothCurvesReachTheScreenWhole)
{
    const ResponseSummary::Curve bands{{20.0f, -3.5f}, {1000.0f, 0.0f}, {19500.0f, 2.25f}};
    EXPECT_EQ(ResponseSummary::curveFromView(curveForView(bands)), bands);
    const std::vector<FineResponse::Point> fine{{21.5, -8.25}, {1000.0, 0.0}, {18000.0, 4.5}};
    EXPECT_EQ(ResponseSummary::curveFromView(curveForView(fine)),
              (ResponseSummary::Curve{{21.5f, -8.25f}, {1000.0f, 0.0f}, {18000.0f, 4.5f}}));
}

TEST(ResponseChartTest, NumbersAsTheSummarySaysThem)
{
    const std::pair<double, const char*> levels[] = {{3.14, "+3.1"}, {-4.25, "−4.3"}, {-0.04, "0.0"},     {0, "0.0"},
                                                     {0.05, "+0.1"}, {-60, "−60.0"},  {std::nan(""), "—"}};
    for (const auto& [db, text] : levels)
        EXPECT_EQ(ResponseSummary::decibels(db), QString::fromUtf8(text)) << db;
    const std::pair<double, const char*> frequencies[] = {
        {21.09, "21 Hz"},  {125.3, "125 Hz"}, {999.4, "999 Hz"}, {999.6, "1 kHz"},
        {1027.6, "1 kHz"}, {2216, "2.2 kHz"}, {18953, "19 kHz"}, {10512, "10.5 kHz"}};
    for (const auto& [hz, text] : frequencies)
        EXPECT_EQ(ResponseSummary::frequency(hz), QString::fromUtf8(text)) << hz;
}

TEST(ResponseChartTest, TheSummaryReadsTheCurve)
{
    const struct {
        const char* name;
        Curve curve;
        const char* text;
    } cases[] = {
        {"none", {}, "Respuesta medida: todavía no hay ningún barrido"},
        {"peak and dip", curveWith(0, {{16, 3.1f}, {45, -4.2f}}),
         "Respuesta medida: de −4.2 a +3.1 dB; mayor pico +3.1 dB a 119 Hz; mayor caída −4.2 dB a 2.7 kHz"},
        {"flat: the lowest band for both", curveWith(0, {}),
         "Respuesta medida: de 0.0 a 0.0 dB; mayor pico 0.0 dB a 21 Hz; mayor caída 0.0 dB a 21 Hz"},
        {"the ends", curveWith(-1, {{0, -60}, {63, 24}}),
         "Respuesta medida: de −60.0 a +24.0 dB; mayor pico +24.0 dB a 18.9 kHz; mayor caída −60.0 dB a 21 Hz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResponseSummary::measured(c.curve).toStdString(), c.text) << c.name;
}

TEST(ResponseChartTest, TheFineSummarySaysItsSmoothing)
{
    EXPECT_EQ(ResponseSummary::fine({}, 6).toStdString(), "Respuesta fina: sin datos");
    EXPECT_EQ(ResponseSummary::fine({{50, -2.5f}, {1000, 0}, {4000, 1.25f}}, 12).toStdString(),
              "Respuesta fina, suavizado 1/12 de octava: de −2.5 a +1.3 dB; mayor pico +1.3 dB a 4 kHz; "
              "mayor caída −2.5 dB a 50 Hz");
}

TEST(ResponseChartTest, TheComparisonReadsTheDifferenceBandByBand)
{
    const Curve before = curveWith(0, {{16, 3.1f}, {36, -1}});
    const Curve after = curveWith(0.5f, {{16, 0.1f}, {45, -4.2f}});

    const Curve change = ResponseSummary::difference(after, before);
    ASSERT_EQ(change.size(), 64u);
    EXPECT_FLOAT_EQ(change[16].db, -3.0f);
    EXPECT_FLOAT_EQ(change[36].db, 1.5f);
    EXPECT_FLOAT_EQ(change[0].db, 0.5f);
    EXPECT_EQ(change[45].freq, BandLayout::centre(45));
    EXPECT_EQ(ResponseSummary::comparison(after, before, "Antes del panel"),
              QString::fromUtf8("Diferencia con «Antes del panel»: de −4.2 a +1.5 dB; mayor subida +1.5 dB a 1 kHz; "
                                "mayor bajada −4.2 dB a 2.7 kHz"));
    EXPECT_EQ(ResponseSummary::comparison(after, {}, "Vacía"),
              QString::fromUtf8("Diferencia con «Vacía»: sin bandas que comparar"));
}

} // namespace
