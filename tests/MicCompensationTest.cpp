/*
 * Checks the microphone-compensation helpers: which curve a profile name selects, the order in
 * which profiles are offered, fixed points of the built-in curve, how compensate adds a curve to
 * band levels, and how smoothInto moves a running level toward each new block. The last two tests
 * chain them, passing compensate's output into smoothInto block after block, and check where the
 * level settles and how fast it gets there.
 */
#include "Services/Meters/BandLayout.h"
#include "Services/Microphone/MicCompensation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace MicCompensation;

// Matching is exact. A change of case or a trailing space sends a name to the flat curve, and only
// the exact built-in name or an empty string picks the built-in one.
TEST(MicCompensationTest, OnlyTheBuiltInNameOrNoNamePicksTheBuiltInCurve)
{
    const struct {
        const char* name;
        bool builtIn;
    } cases[] = {
        {"iPhone Mic (Auto MEMS)", true},
        {"", true},
        {"miniDSP UMIK-1 (USB)", false},
        {"Dayton EMM-6", false},
        {"Lineal Plano", false},
        {"iphone mic (auto mems)", false},
        {"IPHONE MIC (AUTO MEMS)", false},
        {"iPhone Mic (Auto MEMS) ", false},
        {"anything", false},
    };
    for (const auto& c : cases) {
        const BandLayout::Levels& curve = curveFor(QString::fromUtf8(c.name));
        // Addresses are compared, not contents, so this also requires curveFor to hand back
        // references to the two shared curves.
        EXPECT_EQ(&curve, c.builtIn ? &iphoneMemsCompensation() : &flatCompensation()) << c.name;
    }
    // The flat curve is zero in every band, so compensating with it leaves levels as they are.
    EXPECT_EQ(flatCompensation(), BandLayout::filled(0.0f));
}

TEST(MicCompensationTest, ProfilesAreOfferedInOrder)
{
    EXPECT_EQ(profileNames(),
              (QStringList{"iPhone Mic (Auto MEMS)", "miniDSP UMIK-1 (USB)", "Dayton EMM-6", "Lineal Plano"}));
}

TEST(MicCompensationTest, BuiltInCurveLandmarks)
{
    const BandLayout::Levels& curve = iphoneMemsCompensation();
    EXPECT_EQ(curve[0], 3.5f);
    EXPECT_EQ(curve[11], 0.0f);
    EXPECT_EQ(curve[21], -3.0f);
    EXPECT_EQ(*std::min_element(curve.begin(), curve.end()), -3.0f);
    EXPECT_EQ(curve[29], 0.0f);
    EXPECT_EQ(curve[36], 3.5f);
    EXPECT_EQ(curve[63], 17.0f);
    // From 0 dB at band 29 the curve climbs exactly 0.5 dB per band. Seven steps give 3.5 at band
    // 36, and 34 steps give 17 at band 63.
    for (int k = 30; k < 64; ++k)
        EXPECT_FLOAT_EQ(curve[k] - curve[k - 1], 0.5f) << k;
}

TEST(MicCompensationTest, ShortCurveAddsNothingPastItsEnd)
{
    const float shortCurve[] = {5.0f, -5.0f};
    // The curve is shorter than the layout. Band 0 becomes −50 + 5 = −45, band 1 becomes −50 − 5 =
    // −55, and every band past the curve keeps −50.
    const BandLayout::Levels out = compensate(BandLayout::filled(-50.0f), shortCurve);
    EXPECT_EQ(out[0], -45.0f);
    EXPECT_EQ(out[1], -55.0f);
    EXPECT_EQ(out[2], -50.0f);
    EXPECT_EQ(out[63], -50.0f);
}

// Silence analyses to −90 in every band; with the built-in curve the
// published level settles at max(−90 + c, −90).
TEST(MicCompensationTest, SettledSilenceWithTheBuiltInCurve)
{
    BandLayout::Levels smoothed = BandLayout::filled(-80.0f);
    // 200 blocks shrink the starting 10 dB gap by 0.75^200, far below the 1e-3 tolerance.
    for (int block = 0; block < 200; ++block)
        smoothInto(smoothed, compensate(BandLayout::filled(-90.0f), iphoneMemsCompensation()));
    // max(−90 + 3.5, −90) = −86.5.
    EXPECT_NEAR(smoothed[0], -86.5f, 1e-3f);
    // These bands have curve values of zero or below, so the floor holds them at −90.
    for (int k = 11; k <= 29; ++k)
        EXPECT_NEAR(smoothed[k], -90.0f, 1e-3f) << k;
    // −90 + 17 = −73.
    EXPECT_NEAR(smoothed[63], -73.0f, 1e-3f);
    // The floor holds on every step, not just at the end.
    for (float level : compensate(BandLayout::filled(-90.0f), iphoneMemsCompensation()))
        EXPECT_GE(level, -90.0f);
}

TEST(MicCompensationTest, SmoothingCoversOneMinusThreeQuartersToTheNOfAStep)
{
    BandLayout::Levels smoothed = BandLayout::filled(-80.0f);
    for (int n = 1; n <= 8; ++n) {
        smoothInto(smoothed, compensate(BandLayout::filled(-40.0f), flatCompensation()));
        // Each call closes a quarter of the remaining gap. With n = 1 the level is −80 + 40 · 0.25
        // = −70, and with n = 2 it is −80 + 40 · 0.4375 = −62.5.
        EXPECT_NEAR(smoothed[10], -80.0 + 40.0 * (1.0 - std::pow(0.75, n)), 1e-4) << n;
    }
}

} // namespace
