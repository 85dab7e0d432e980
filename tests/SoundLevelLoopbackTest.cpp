// The sound level meter on the real audio backends, against a private
// PulseAudio server whose microphone hears what its speaker plays: A and C
// weighted levels of tones against the standard's table.

#include "AudioSignals.h"
#include "EventWait.h"
#include "PulseEnvironment.h"
#include "RealAudioService.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new PulseEnvironment);

TEST(SoundLevelLoopbackTest, WeightedLevelsOfPlayedTonesMatchTheStandard)
{
    RealAudioService audio;
    AudioEngineService& service = audio.service;
    service.startLiveSpectrumMonitoring();
    ASSERT_TRUE(waitUntil([&] { return service.isRecording(); }, 5)) << service.audioError().toStdString();

    // IEC 61672-1 weightings, with the class 1 limits at each frequency.
    const struct {
        const char* weighting;
        double frequency;
        double weightDb;
        double below;
        double above;
    } cases[] = {
        {"A", 100, -19.1, 1.0, 1.0},
        {"C", 100, -0.3, 1.0, 1.0},
        {"A", 10000, -2.5, 3.6, 2.6},
        {"C", 10000, -4.4, 3.6, 2.6},
    };
    constexpr double toneDbfs = -20.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.weighting) + " at " + std::to_string(c.frequency) + " Hz");
        service.soundLevel()->setWeighting(QString::fromLatin1(c.weighting));
        ASSERT_TRUE(PulseEnvironment::server->play(sineWave(c.frequency, 48000, 48000 * 3,
                                                            std::pow(10.0, toneDbfs / 20.0))));
        runEventsFor(1.0); // the tone has reached the microphone
        service.soundLevel()->resetLeq();
        runEventsFor(1.0);
        const double level = service.soundLevel()->leq();
        EXPECT_GE(level, toneDbfs + c.weightDb - c.below);
        EXPECT_LE(level, toneDbfs + c.weightDb + c.above);
        runEventsFor(1.2); // the rest of the tone, and what the sink still held
    }
    service.stopMonitoring();
}

} // namespace
