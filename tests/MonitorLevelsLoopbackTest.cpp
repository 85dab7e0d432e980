// Matching the monitors' levels on the real audio backends, against a private
// PulseAudio server whose microphone is the monitor of its stereo speaker:
// the microphone's first channel hears the left monitor alone, its second
// the right one. The noise reaches the channel of the monitor it plays on,
// at the level it was made at, and nothing of it the other.

#include "EventWait.h"
#include "PulseEnvironment.h"
#include "RealAudioService.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new PulseEnvironment);

// Plays the noise on `monitor` long enough for the Slow level to settle, and
// returns that monitor's reading. What played before has drained from the
// sink first, so that it cannot linger in the reading.
double settledReading(MonitorLevels& levels, Monitor monitor)
{
    levels.stop();
    runEventsFor(1.0);
    levels.play(monitor);
    EXPECT_TRUE(waitUntil([&] { return levels.isPlaying() && levels.reading(monitor); }, 5));
    runEventsFor(6.0);
    return levels.reading(monitor).value_or(std::nan(""));
}

TEST(MonitorLevelsLoopbackTest, EachMonitorsNoiseReachesItsOwnChannelAtMinusTwentyDbfs)
{
    RealAudioService audio;
    AudioEngineService& service = audio.service;
    MonitorLevels& levels = *service.levels();
    ASSERT_EQ(service.microphone()->channelCount(), 2);

    // The band lies where the C weighting is flat to within 0.2 dB.
    service.microphone()->setChannel(0);
    const double left = settledReading(levels, Monitor::Left);
    EXPECT_NEAR(left, -20.0, 0.5) << service.audioError().toStdString();
    const double rightOnTheLeftChannel = settledReading(levels, Monitor::Right);
    EXPECT_LT(rightOnTheLeftChannel, -80.0) << "nothing of the right monitor on the left channel";
    EXPECT_EQ(levels.differenceText(), "Diferencia: no se oye el derecho") << "silence reads -infinity";

    service.microphone()->setChannel(1);
    const double right = settledReading(levels, Monitor::Right);
    EXPECT_NEAR(right, -20.0, 0.5) << service.audioError().toStdString();
    EXPECT_LT(std::abs(right - left), 0.3) << "the same noise at the same level on both";
    EXPECT_TRUE(levels.differenceText() == "Diferencia: iguales (±0.1 dB)" ||
                levels.differenceText().startsWith("Diferencia: baja el"))
        << levels.differenceText().toStdString();

    levels.stop();
    EXPECT_FALSE(levels.isPlaying());
    EXPECT_FALSE(service.isRecording());
}

} // namespace
