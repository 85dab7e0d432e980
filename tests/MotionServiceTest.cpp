/*
 * Checks the motion service through a scripted sensor, a haptics recorder and a virtual scheduler:
 * its smoothing of pitch and roll, publishing on every second accepted sample, dropping of failed
 * or non-finite samples, loss of readings after a second of silence, hysteresis of the lock with
 * its haptics, tilt zeroing, and a demo signal that stands in for the sensor when `-demo` is
 * passed. A delivered sample shows in the service's values only after the scheduler runs its
 * pending main-thread steps. The fixture mirrors the service's filter (0.2 of the new sample plus
 * 0.8 of the previous value) so that `steerTo` can compute the single sample that lands the
 * smoothed angle on a chosen value.
 */
#include "Platform/TestDoubles/RecordingHaptics.h"
#include "Platform/TestDoubles/ScriptedMotionSource.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "Services/Motion/MotionMath.h"
#include "Services/Motion/MotionService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using MotionMath::degreesPerRadian;

class MotionServiceTest : public testing::Test {
protected:
    // The default arguments carry no `-demo`, so the service uses the scripted sensor;
    // `DemoMotionTest` passes the flag through this constructor.
    explicit MotionServiceTest(QStringList arguments = {QStringLiteral("/app")})
        : service(source, haptics, scheduler, std::move(arguments))
    {
    }

    // Feeds one sample in degrees and lets the main-thread steps run.
    void feed(double pitch, double roll, double yaw = 0)
    {
        // The source takes radians. `deliver` returns false when the source is not running, as
        // after `stopUpdates`.
        ASSERT_TRUE(source.deliver(pitch / degreesPerRadian, roll / degreesPerRadian, yaw / degreesPerRadian));
        scheduler.runPending();
        // Mirrors the service's filter for every fed sample. With a constant 10 from 0, it goes
        // 2.0, 3.6, 4.88, 5.904.
        filterPitch = 0.2 * pitch + 0.8 * filterPitch;
        filterRoll = 0.2 * roll + 0.8 * filterRoll;
    }

    // Feeds the one sample that moves the filters to the given smoothed values.
    void steerTo(double smoothedPitch, double smoothedRoll)
    {
        // Solves smoothed = 0.2·s + 0.8·filter for s. From 0, reaching 3 takes s = 15.
        feed((smoothedPitch - 0.8 * filterPitch) / 0.2, (smoothedRoll - 0.8 * filterRoll) / 0.2);
    }

    // `service` is declared last so that the scheduler, haptics and source it is given references
    // to are constructed before it.
    VirtualScheduler scheduler;
    RecordingHaptics haptics;
    ScriptedMotionSource source;
    MotionService service;
    double filterPitch = 0;
    double filterRoll = 0;
};

// The default aim is the left speaker at a toe-in of 3 and a tilt of 0; haptics are prepared once,
// at construction.
TEST_F(MotionServiceTest, StartsIdleWithItsInitialValuesAndPreparedHaptics)
{
    EXPECT_FALSE(source.isRunning());
    EXPECT_EQ(service.activeSpeaker(), "left");
    EXPECT_EQ(service.targetToeIn(), 3.0);
    EXPECT_EQ(service.targetTilt(), 0.0);
    EXPECT_FALSE(service.isLocked());
    EXPECT_EQ(haptics.prepares, 1);
}

TEST_F(MotionServiceTest, StartsTheSensorAtSixtyHertz)
{
    service.startUpdates();
    ASSERT_TRUE(source.isRunning());
    EXPECT_DOUBLE_EQ(*source.interval(), 1.0 / 60.0);
}

// The first sample is filtered (to 2.0) but not published. The second publishes 3.6, the third
// stays hidden at 4.88, and the fourth publishes 5.904, shown rounded to 5.9.
TEST_F(MotionServiceTest, FilterSequenceForAConstantRollOfTen)
{
    service.startUpdates();
    feed(0, 10);
    EXPECT_EQ(service.smoothedRoll(), 0.0) << "the first sample publishes nothing";
    feed(0, 10);
    EXPECT_NEAR(service.smoothedRoll(), 3.6, 1e-9);
    EXPECT_DOUBLE_EQ(service.roll(), 3.6);
    feed(0, 10);
    feed(0, 10);
    EXPECT_NEAR(service.smoothedRoll(), 5.904, 1e-9);
    EXPECT_DOUBLE_EQ(service.roll(), 5.9);
}

// Three samples before one main-thread run: the smoothed value reflects the latest filter state,
// while the displayed roll is that of the last publishing sample, the second.
TEST_F(MotionServiceTest, PublishedSmoothedValuesAreReadWhenTheMainThreadStepRuns)
{
    service.startUpdates();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(source.deliver(0, 10 / degreesPerRadian, 0));
    scheduler.runPending();
    EXPECT_NEAR(service.smoothedRoll(), 4.88, 1e-9) << "the third sample's filter state";
    EXPECT_DOUBLE_EQ(service.roll(), 3.6) << "the display value of the second sample";
}

TEST_F(MotionServiceTest, PublishesOnEverySecondAcceptedSampleOnly)
{
    service.startUpdates();
    // A pitch of 5 moves the filter to 1.0 and then to 1.8, which is published at the second
    // sample.
    feed(5, 5, 30);
    EXPECT_EQ(service.pitch(), 0.0);
    EXPECT_EQ(service.smoothedPitch(), 0.0);
    EXPECT_EQ(service.yaw(), 0.0);
    feed(5, 5, 30);
    EXPECT_DOUBLE_EQ(service.smoothedPitch(), filterPitch);
    EXPECT_DOUBLE_EQ(service.pitch(), 1.8);
    EXPECT_DOUBLE_EQ(service.roll(), 1.8);
    EXPECT_DOUBLE_EQ(service.yaw(), 30.0) << "yaw is not smoothed";
}

TEST_F(MotionServiceTest, DropsFailedSamplesWithoutCountingThem)
{
    service.startUpdates();
    feed(0, 10);
    // The failure sits between two good samples, and the second good one still publishes 3.6 as
    // the second accepted sample.
    ASSERT_TRUE(source.deliverFailure());
    scheduler.runPending();
    EXPECT_EQ(service.smoothedRoll(), 0.0);
    feed(0, 10);
    EXPECT_NEAR(service.smoothedRoll(), 3.6, 1e-9) << "the failure neither filtered nor counted";
}

// A sensor backend with nothing to tell may hand over NaN: never into the filter.
TEST_F(MotionServiceTest, DropsSamplesWithoutFiniteAnglesWithoutCountingThem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The same service runs all three cases without a stop. Each case adds two good samples, so
    // the last one always publishes, and the check compares against the running mirror rather than
    // a fixed 3.6.
    for (const DeviceMotion bad : {DeviceMotion{nan, 0, 0}, DeviceMotion{0, inf, 0}, DeviceMotion{0, 0, nan}}) {
        service.startUpdates();
        feed(0, 10);
        ASSERT_TRUE(source.deliver(bad.pitch, bad.roll, bad.yaw));
        scheduler.runPending();
        feed(0, 10);
        EXPECT_TRUE(std::isfinite(service.smoothedRoll()) && std::isfinite(service.smoothedPitch()));
        EXPECT_DOUBLE_EQ(service.smoothedRoll(), filterRoll) << "the bad sample neither filtered nor counted";
        EXPECT_DOUBLE_EQ(service.roll(), MotionMath::roundToTenth(filterRoll));
        EXPECT_EQ(service.yaw(), 0.0);
    }
}

// A second without a good sample, failed ones or none at all, is a sensor
// without readings; the next good samples bring the readings back.
TEST_F(MotionServiceTest, ASecondWithoutAGoodSampleIsNoReadingsUntilOneComes)
{
    const struct {
        const char* what;
        bool failedSamples; // the source keeps handing over failures, or falls silent
    } cases[] = {{"failures", true}, {"silence", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh sensor and service for each case, so the silence timing starts from zero;
        // haptics and the scheduler are shared.
        ScriptedMotionSource sensor;
        MotionService motion(sensor, haptics, scheduler, {QStringLiteral("/app")});
        int changes = 0;
        QObject::connect(&motion, &MotionService::hasReadingsChanged, [&] { ++changes; });
        const auto tick = [&](bool good) {
            // For a bad tick in the silence case, `!c.failedSamples` short-circuits, so nothing is
            // delivered and only the clock moves.
            ASSERT_TRUE(good ? sensor.deliver(0, 0.1, 0) : !c.failedSamples || sensor.deliverFailure());
            scheduler.advance(MotionService::sampleInterval);
        };
        motion.startUpdates();
        EXPECT_TRUE(motion.hasReadings());
        for (int n = 0; n < 59; ++n) // just under a second from the start
            tick(false);
        EXPECT_TRUE(motion.hasReadings()) << "a second has not passed yet";
        for (int n = 0; n < 30; ++n)
            tick(n % 10 == 0);
        EXPECT_TRUE(motion.hasReadings());
        for (int n = 0; n < 49; ++n) // the last good sample was 10 ticks ago: 59 in all
            tick(false);
        EXPECT_TRUE(motion.hasReadings()) << "good samples now and then keep it reading";
        // 59 ticks of 1/60 s come to about 0.983 s after the last good sample's delivery; 0.02 s
        // more crosses the one-second limit.
        scheduler.advance(0.02);
        EXPECT_FALSE(motion.hasReadings()) << "one second after the last good sample";
        // Only the loss of readings has fired so far; the good samples in between kept the
        // readings alive and changed nothing.
        EXPECT_EQ(changes, 1);

        const double roll = motion.roll();
        tick(true);
        tick(true);
        EXPECT_TRUE(motion.hasReadings()) << "the readings came back";
        EXPECT_NE(motion.roll(), roll) << "and move the angles";
        EXPECT_EQ(changes, 2);

        // A stop is no silence; a restart gives the sensor a second again.
        motion.stopUpdates();
        // A stopped service does not count silence, however long; counting begins again at the
        // restart.
        scheduler.advance(5);
        EXPECT_TRUE(motion.hasReadings());
        motion.startUpdates();
        scheduler.advance(MotionService::silenceLimit);
        EXPECT_FALSE(motion.hasReadings());
    }
}

TEST_F(MotionServiceTest, PrintsOneLineWhenNoMotionSourceExists)
{
    // Built with `false`, the source has no sensor: starting prints a notice and leaves it
    // stopped.
    ScriptedMotionSource absent(false);
    MotionService withoutSensor(absent, haptics, scheduler, {QStringLiteral("/app")});
    testing::internal::CaptureStdout();
    withoutSensor.startUpdates();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Device motion is not available on this device/simulator.\n");
    EXPECT_FALSE(absent.isRunning());
}

TEST_F(MotionServiceTest, HasMotionFromASensorOrTheDemoSignal)
{
    struct Case {
        bool sensor;
        QStringList arguments;
        bool hasMotion;
    };
    // Motion exists when there is a sensor or when `-demo` is given, and the demo supplies it even
    // without a sensor.
    const Case cases[] = {{true, {}, true}, {false, {}, false}, {false, {"-demo"}, true}, {true, {"-demo"}, true}};
    for (const Case& c : cases) {
        ScriptedMotionSource source(c.sensor);
        const MotionService motion(source, haptics, scheduler, QStringList{QStringLiteral("/app")} + c.arguments);
        EXPECT_EQ(motion.hasMotion(), c.hasMotion) << c.sensor << c.arguments.join(' ').toStdString();
    }
}

TEST_F(MotionServiceTest, StopKeepsFilterAndRestartContinuesFromIt)
{
    service.startUpdates();
    feed(0, 10);
    service.stopUpdates();
    EXPECT_FALSE(source.deliver(0, 0, 0)) << "no samples after stop";
    service.startUpdates();
    // The filter and the sample count survive the stop: the first feed's 2.0 continues to 3.6,
    // which this second accepted sample publishes.
    feed(0, 10);
    EXPECT_NEAR(service.smoothedRoll(), 3.6, 1e-9);
}

// Smoothed roll values in sequence, with the lock expected after each; tilt
// steady at 0.5.
struct LockWindowCase {
    const char* name;
    const char* speaker;
    std::vector<std::pair<double, bool>> steps;
};

// Each case aims at one speaker and walks the smoothed roll in and out of the lock windows.
class LockWindowTest : public MotionServiceTest, public testing::WithParamInterface<LockWindowCase> {};

TEST_P(LockWindowTest, EngagesInsideTheTightWindowAndReleasesOutsideTheWideOne)
{
    service.updateSpeaker(QString::fromUtf8(GetParam().speaker));
    service.startUpdates();
    for (const auto& [roll, locked] : GetParam().steps) {
        // A tilt of 0.5 stays inside the tilt window, so only the roll decides the lock.
        steerTo(0.5, roll);
        EXPECT_EQ(service.isLocked(), locked) << "smoothed roll " << roll;
    }
}

// For the left speaker the target is +3. An error of 0.75 engages but 0.85 does not, and once
// locked 1.15 holds while 1.25 releases. The right speaker mirrors this at -3. Only the exact
// spelling "left" aims at +3.
INSTANTIATE_TEST_SUITE_P(
    Speakers, LockWindowTest,
    testing::Values(
        LockWindowCase{"left",
                       "left",
                       {{2.15, false},
                        {2.25, true},
                        {1.85, true},
                        {1.75, false},
                        {3.75, true},
                        {4.15, true},
                        {4.25, false},
                        {3.85, false}}},
        LockWindowCase{"right",
                       "right",
                       {{2.5, false},
                        {-2.15, false},
                        {-2.25, true},
                        {-1.85, true},
                        {-1.75, false},
                        {-3.75, true},
                        {-4.15, true},
                        {-4.25, false}}},
        LockWindowCase{"capitalisedLeftAimsLikeRight", "Left", {{3.0, false}, {-3.0, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MotionServiceTest, TiltErrorHasItsOwnHysteresis)
{
    service.startUpdates();
    // A roll of 3.5 is an error of 0.5, so the tilt error alone decides. 1.05 does not engage, 1.2
    // holds and 1.31 releases.
    steerTo(1.05, 3.5);
    EXPECT_FALSE(service.isLocked()) << "tilt error 1.05 does not lock";
    steerTo(0.0, 3.5);
    ASSERT_TRUE(service.isLocked());
    steerTo(1.2, 3.5);
    EXPECT_TRUE(service.isLocked()) << "tilt error 1.2 keeps the lock";
    steerTo(1.31, 3.5);
    EXPECT_FALSE(service.isLocked()) << "tilt error 1.31 releases it";
}

TEST_F(MotionServiceTest, AutomaticLockPlaysSuccessAndImpactUnlockPlaysNothing)
{
    service.startUpdates();
    steerTo(0, 3);
    EXPECT_TRUE(service.isLocked());
    EXPECT_EQ(haptics.successes, 1);
    // An automatic lock plays both a success and a light impact.
    EXPECT_EQ(haptics.lightImpacts, 1);
    steerTo(0, 0);
    EXPECT_FALSE(service.isLocked());
    EXPECT_EQ(haptics.successes, 1);
    EXPECT_EQ(haptics.lightImpacts, 1);
}

TEST_F(MotionServiceTest, LockChangeReachesObserversBeforeTheAnglesOfTheSameSample)
{
    service.startUpdates();
    // The first steer is a non-publishing sample, so the locking sample below is the one that also
    // publishes the roll.
    steerTo(0, 1);
    std::vector<std::string> order;
    QObject::connect(&service, &MotionService::isLockedChanged, [&] { order.push_back("lock"); });
    QObject::connect(&service, &MotionService::rollChanged, [&] { order.push_back("roll"); });
    steerTo(0, 3);
    EXPECT_EQ(order, (std::vector<std::string>{"lock", "roll"}));
}

TEST_F(MotionServiceTest, LockThatComesAndGoesBeforeTheMainThreadRunsStillGetsItsFeedback)
{
    service.startUpdates();
    int lockChanges = 0;
    QObject::connect(&service, &MotionService::isLockedChanged, [&] { ++lockChanges; });
    // Two samples handled while the main thread is busy elsewhere.
    ASSERT_TRUE(source.deliver(0, 15 / degreesPerRadian, 0));  // smoothed roll 3: lock
    // Both samples are handled before the main thread runs. The state ends unlocked, yet both
    // changes are signalled and the success for the brief lock still plays.
    ASSERT_TRUE(source.deliver(0, -20 / degreesPerRadian, 0)); // smoothed roll −1.6: unlock
    scheduler.runPending();
    EXPECT_FALSE(service.isLocked());
    EXPECT_EQ(lockChanges, 2);
    EXPECT_EQ(haptics.successes, 1);
}

TEST_F(MotionServiceTest, ManualLockHoldsUntilASampleMeetsTheUnlockCondition)
{
    service.startUpdates();
    steerTo(0, 20);
    ASSERT_FALSE(service.isLocked());
    // A manual lock plays only a light impact. Its error of 17 from the target of 3 means the next
    // accepted sample releases it.
    service.toggleLock();
    EXPECT_TRUE(service.isLocked());
    EXPECT_EQ(haptics.lightImpacts, 1);
    EXPECT_EQ(haptics.successes, 0);
    steerTo(0, 20);
    EXPECT_FALSE(service.isLocked()) << "the next accepted sample releases it";
}

TEST_F(MotionServiceTest, ManualUnlockHoldsUntilASampleMeetsTheLockCondition)
{
    service.startUpdates();
    steerTo(0, 3);
    ASSERT_TRUE(service.isLocked());
    service.toggleLock();
    EXPECT_FALSE(service.isLocked());
    // A roll of 3.5 is within 0.5 of the target and meets the lock condition again.
    steerTo(0, 3.5);
    EXPECT_TRUE(service.isLocked());
}

TEST_F(MotionServiceTest, CalibrateTiltTakesTheUnroundedSmoothedPitch)
{
    service.startUpdates();
    steerTo(4.37, 3);
    // The second steer is the publishing sample: the pitch shows rounded as 4.4, while the
    // smoothed value stays 4.37.
    steerTo(4.37, 3);
    ASSERT_DOUBLE_EQ(service.pitch(), 4.4);
    service.zeroTilt();
    EXPECT_DOUBLE_EQ(service.targetTilt(), service.smoothedPitch());
    EXPECT_NEAR(service.targetTilt(), 4.37, 1e-9);
    EXPECT_EQ(haptics.successes, 1) << "the zeroing's own; 4.37 from tilt 0 never locked";
    // The handler now aims at the new tilt: 4.37 ± 1.0 locks, 0 does not.
    service.toggleLock();
    steerTo(0, 3);
    EXPECT_FALSE(service.isLocked());
    steerTo(4.0, 3);
    EXPECT_TRUE(service.isLocked());
}

TEST_F(MotionServiceTest, ToeInTargetIsStoredUnclampedAndDrivesTheLock)
{
    // The left speaker aims its roll at this toe-in, so 3 is 47 off, and 49.5 is within 0.5 and
    // locks.
    service.updateTargetToeIn(50);
    EXPECT_EQ(service.targetToeIn(), 50.0);
    service.startUpdates();
    steerTo(0, 3);
    EXPECT_FALSE(service.isLocked());
    steerTo(0, 49.5);
    EXPECT_TRUE(service.isLocked());
}

TEST(MotionMathTest, RoundsDisplayValuesToTenthsWithHalvesAwayFromZero)
{
    // Halves go away from zero. -0.04 rounds to -0.0, which EXPECT_DOUBLE_EQ counts as equal to
    // 0.0, so the sign of zero is not checked.
    const std::pair<double, double> cases[] = {{1.25, 1.3}, {-1.25, -1.3}, {1.24, 1.2}, {-0.04, -0.0}, {4.37, 4.4}};
    for (const auto& [value, shown] : cases)
        EXPECT_DOUBLE_EQ(MotionMath::roundToTenth(value), shown) << value;
}

class DemoMotionTest : public MotionServiceTest {
protected:
    DemoMotionTest()
        : MotionServiceTest({QStringLiteral("/app"), QStringLiteral("-demo")})
    {
    }
};

TEST_F(DemoMotionTest, FirstTickUsesOneSixtiethOfASecond)
{
    service.startUpdates();
    EXPECT_FALSE(source.isRunning()) << "the demo replaces the sensor";
    scheduler.advance(1.0 / 60.0);
    const double t = 1.0 / 60.0;
    // 9·sin(0.55/60) ≈ 0.0825. On the first tick the demo values are published unsmoothed and
    // unrounded.
    EXPECT_DOUBLE_EQ(service.roll(), 9 * std::sin(0.55 * t));
    EXPECT_NEAR(service.roll(), 0.0825, 1e-4);
    EXPECT_DOUBLE_EQ(service.pitch(), 4.5 * std::sin(0.8 * t));
    EXPECT_DOUBLE_EQ(service.yaw(), 6 * std::sin(0.35 * t));
    EXPECT_DOUBLE_EQ(service.smoothedRoll(), service.roll());
    EXPECT_DOUBLE_EQ(service.smoothedPitch(), service.pitch());
}

TEST_F(DemoMotionTest, LockFollowsTheDemoTestEveryTickWithAHapticPerEngagement)
{
    service.startUpdates();
    int engagements = 0;
    bool wasLocked = false;
    // Forty seconds of ticks. The demo locks when the roll is within 1.5 of 3 and the pitch within
    // 1.5 of 0, with no hysteresis.
    for (int tick = 1; tick <= 60 * 40; ++tick) {
        scheduler.advance(1.0 / 60.0);
        const double t = tick / 60.0;
        const bool expected = std::abs(9 * std::sin(0.55 * t) - 3.0) < 1.5 && std::abs(4.5 * std::sin(0.8 * t)) < 1.5;
        ASSERT_EQ(service.isLocked(), expected) << "tick " << tick;
        engagements += expected && !wasLocked;
        wasLocked = expected;
    }
    EXPECT_GT(engagements, 0);
    // Every engagement plays a success, and no light impact is played.
    EXPECT_EQ(haptics.successes, engagements);
    EXPECT_EQ(haptics.lightImpacts, 0);
}

TEST_F(DemoMotionTest, SecondStartFindsTheDemoRunningAndGoesToTheSensorPath)
{
    service.startUpdates();
    // With the demo timer already running, the second start takes the sensor path and leaves a
    // single repeating timer.
    service.startUpdates();
    EXPECT_TRUE(source.isRunning());
    EXPECT_EQ(scheduler.activeRepeatingTimers(), 1) << "still one demo timer";
}

} // namespace
