// The reverberation time card's decisions, by tables: labels, values, what a
// screen reader hears, the scale and the summary, with bands whose decay
// range was too short among them.

#include "Views/Room/ReverberationTimeChart.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ReverberationTimeChart::Band;

TEST(ReverberationTimeChartTest, EachBandIsLabelledAndReadWithItsValueOrItsLack)
{
    const struct {
        Band band;
        const char* label;
        const char* value;
        const char* spoken;
    } cases[] = {
        {{125, 0.612, true}, "125", "0.61 s", "125 Hz: 0.61 s"},
        {{500, 0.42, true}, "500", "0.42 s", "500 Hz: 0.42 s"},
        {{1000, 1.8, true}, "1k", "1.80 s", "1000 Hz: 1.80 s"},
        {{8000, 0, false}, "8k", "—", "8000 Hz: sin datos"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReverberationTimeChart::frequencyLabel(c.band.frequency), c.label);
        EXPECT_EQ(ReverberationTimeChart::valueText(c.band), QString::fromUtf8(c.value));
        EXPECT_EQ(ReverberationTimeChart::spokenText(c.band), QString::fromUtf8(c.spoken));
    }
}

TEST(ReverberationTimeChartTest, TheServicesListIsReadAndNonsenseHasNoValue)
{
    const QVariantList listed{
        QVariantMap{{"frequency", 250}, {"seconds", 0.5}, {"hasValue", true}, {"figure", "T30"}},
        QVariantMap{{"frequency", 4000}, {"seconds", 0.0}, {"hasValue", false}, {"figure", ""}},
        QVariantMap{{"frequency", 2000}, {"seconds", std::nan("")}, {"hasValue", true}},
        QVariantMap{{"frequency", 1000}, {"seconds", -0.2}, {"hasValue", true}},
    };
    const std::vector<Band> expected{
        {250, 0.5, true}, {4000, 0.0, false}, {2000, std::nan(""), false}, {1000, -0.2, false}};
    const std::vector<Band> bands = ReverberationTimeChart::bandsFrom(listed);
    ASSERT_EQ(bands.size(), expected.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].frequency, expected[i].frequency);
        EXPECT_EQ(bands[i].hasValue, expected[i].hasValue) << bands[i].frequency;
    }
}

TEST(ReverberationTimeChartTest, TheScaleRoundsUpToHalfSecondsAndBarsStayWithinIt)
{
    const struct {
        std::vector<Band> bands;
        double scale;
    } scales[] = {
        {{}, 1.0},
        {{{500, 0.3, true}}, 1.0}, // a short room still reads short
        {{{500, 1.2, true}, {1000, 0.4, true}}, 1.5},
        {{{500, 1.5, true}}, 1.5},
        {{{500, 2.01, true}, {8000, 9.0, false}}, 2.5}, // a band without a value sets nothing
    };
    for (const auto& c : scales)
        EXPECT_DOUBLE_EQ(ReverberationTimeChart::scaleSeconds(c.bands), c.scale);

    EXPECT_DOUBLE_EQ(ReverberationTimeChart::barShare({500, 0.75, true}, 1.5), 0.5);
    EXPECT_DOUBLE_EQ(ReverberationTimeChart::barShare({500, 3.0, true}, 1.5), 1.0);
    EXPECT_DOUBLE_EQ(ReverberationTimeChart::barShare({500, 0.75, false}, 1.5), 0.0);
    EXPECT_DOUBLE_EQ(ReverberationTimeChart::barShare({500, 0.75, true}, 0.0), 0.0);
}

TEST(ReverberationTimeChartTest, TheSummaryGivesTheRangeAndCountsTheBandsWithoutData)
{
    const struct {
        std::vector<Band> bands;
        const char* summary;
    } cases[] = {
        {{{125, 0.58, true}, {500, 0.31, true}}, "Tiempo de reverberación: de 0.31 s a 0.58 s"},
        {{{125, 0.58, true}, {8000, 0, false}}, "Tiempo de reverberación: 0.58 s, 1 banda sin datos"},
        {{{125, 0.4, true}, {4000, 0, false}, {8000, 0, false}}, "Tiempo de reverberación: 0.40 s, 2 bandas sin datos"},
        {{{125, 0, false}}, "Tiempo de reverberación: sin datos"},
        {{}, "Tiempo de reverberación: sin datos"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReverberationTimeChart::summary(c.bands), QString::fromUtf8(c.summary));
}

} // namespace
