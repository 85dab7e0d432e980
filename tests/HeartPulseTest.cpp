// The heart's pulse: its course, how smoothly it steps at each pace, and the
// frames it asks for, shared with the glass band.

#include "Platform/TestDoubles/VirtualScheduler.h"
#include "Views/Components/GlobalLiquidGlassState.h"
#include "Views/Components/LiquidGlassSweep.h"
#include "Views/Support/HeartPulse.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using DecorationPace::FrameCost;

TEST(HeartPulseTest, GrowsToOnePointTwoAndBackInOnePointThreeSecondsEachWayEased)
{
    const struct {
        double seconds, scale;
    } cases[] = {
        {0, 1.0},    {0.325, 1.025}, {0.65, 1.1}, {1.3, 1.2}, {1.625, 1.175},
        {1.95, 1.1}, {2.6, 1.0},     {3.9, 1.2},  {-1, 1.0}, // before the start: at rest
    };
    for (const auto& c : cases)
        EXPECT_NEAR(HeartPulse::scaleAt(c.seconds), c.scale, 1e-9) << c.seconds;
}

TEST(HeartPulseTest, ItsOutlineMovesUnderAPixelAStepAtEachPace)
{
    // The 26-point heart's glyph, 31 points across: on a phone's GPU at three
    // pixels a point; drawn by a CPU, on a desktop at one.
    const struct {
        FrameCost cost;
        double pixelsPerPoint;
    } cases[] = {{FrameCost::Small, 3}, {FrameCost::WholeWindowOnCpu, 1}};
    for (const auto& c : cases) {
        const double heartPixels = 31 * c.pixelsPerPoint;
        const double step = 1 / DecorationPace::rates(c.cost).pulseFramesPerSecond;
        double largest = 0;
        for (double t = 0; t < 2 * HeartPulse::halfPeriod; t += 0.01)
            largest = std::max(largest, std::abs(HeartPulse::scaleAt(t + step) - HeartPulse::scaleAt(t)));
        EXPECT_LT(largest * heartPixels / 2, 1.0) << c.pixelsPerPoint;
    }
}

class HeartPulseFramesTest : public testing::Test {
protected:
    VirtualScheduler scheduler;
    GlobalLiquidGlassState clock{scheduler};
    HeartPulse pulse;
};

TEST_F(HeartPulseFramesTest, StepsOnTheClocksFramesOnlyWhileRunning)
{
    pulse.setClock(&clock);
    QSignalSpy steps(&pulse, &HeartPulse::scaleChanged);
    EXPECT_FALSE(clock.isRunningFrames()) << "not started yet";

    pulse.setRunning(true);
    scheduler.advance(1.0);
    EXPECT_NEAR(steps.count(), DecorationPace::rates(FrameCost::Small).pulseFramesPerSecond, 1);
    EXPECT_NEAR(pulse.scale(), HeartPulse::scaleAt(1.0), 0.011) << "within a step of its course";

    clock.setFrameCost(FrameCost::WholeWindowOnCpu);
    steps.clear();
    scheduler.advance(1.0);
    EXPECT_NEAR(steps.count(), DecorationPace::rates(FrameCost::WholeWindowOnCpu).pulseFramesPerSecond, 1);
    EXPECT_NEAR(pulse.scale(), HeartPulse::scaleAt(2.0), 0.07) << "a new pace keeps the course";

    pulse.setRunning(false);
    EXPECT_EQ(pulse.scale(), 1.0) << "rests when stopped";
    EXPECT_FALSE(clock.isRunningFrames());
    EXPECT_EQ(scheduler.activeRepeatingTimers(), 1) << "only the 3.5 s clock";
}

TEST_F(HeartPulseFramesTest, SharesItsFramesWithTheBand)
{
    LiquidGlassSweep card;
    card.setGlowState(&clock);
    card.setActive(true);
    pulse.setClock(&clock);
    pulse.setRunning(true);
    clock.setFrameCost(FrameCost::WholeWindowOnCpu);
    scheduler.advance(3.5 + 0.5);
    int bandSteps = 0;
    int pulseSteps = 0;
    QObject::connect(&card, &LiquidGlassSweep::phaseChanged, [&bandSteps] { ++bandSteps; });
    // Bound to the card, a local: the fixture's pulse outlives the counters
    // and steps once more as it stops.
    QObject::connect(&pulse, &HeartPulse::scaleChanged, &card, [&pulseSteps] { ++pulseSteps; });
    scheduler.advance(1.0);
    EXPECT_EQ(scheduler.activeRepeatingTimers(), 2) << "the 3.5 s clock and one frame timer for both";
    EXPECT_EQ(bandSteps, pulseSteps) << "both move on the same frames";
}

} // namespace
