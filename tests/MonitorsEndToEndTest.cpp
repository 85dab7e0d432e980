// Each monitor measured alone through a simulated room between the private
// PulseAudio server's stereo speaker and its microphone, where the two
// monitors stand at their own distances and levels over a room mode: the app's
// real audio service reads what the room was made of.

#include "EventWait.h"
#include "PulseEnvironment.h"
#include "RealAudioService.h"
#include "SimulatedRoom.h"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

namespace {

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new PulseEnvironment(PrivatePulseServer::Input::room));

// The monitors a little lower than full scale, so that the mode does not clip.
const SimulatedRoom::Description room{
    .left = {.delaySamples = 288.0, .gainDb = -10},
    .right = {.delaySamples = 293.6, .gainDb = -11.5},
    .mode = {.frequency = 63, .gainDb = 8, .q = 4},
    .noiseFloorDb = -90,
};

class MonitorsEndToEndTest : public testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(simulated.start(&error)) << error.toStdString();
        audio.emplace();
        // The room's microphone, as a user picks it: the server's default is not what Qt takes for it.
        audio->service.microphone()->setDevice(QStringLiteral("roommic"));
        audio->service.microphone()->setProfile(QStringLiteral("Lineal Plano"));
    }

    void TearDown() override { EXPECT_EQ(simulated.glitches(), 0) << "the room's relay lost its steady latency"; }

    // Sweeps `monitor` alone and waits for its result.
    void sweep(const char* monitor)
    {
        RoomSweep& sweep = *audio->service.sweep();
        sweep.setMonitorKey(QString::fromLatin1(monitor));
        int completions = 0;
        sweep.run([&] { ++completions; });
        ASSERT_TRUE(waitUntil([&] { return completions > 0; }, 25)) << monitor;
        ASSERT_FALSE(audio->service.hasAudioError()) << audio->service.audioError().toStdString();
        ASSERT_EQ(sweep.curve().size(), 64u) << monitor << ": " << sweep.refusal().toStdString();
        ASSERT_TRUE(sweep.hasImpulseResponse()) << sweep.impulseResponseError().toStdString();
    }

    SimulatedRoom simulated{room};
    std::optional<RealAudioService> audio;
};

TEST_F(MonitorsEndToEndTest, TheMonitorsArrivalsAreReadToAFractionOfASample)
{
    sweep("left");
    sweep("right");
    const MonitorArrivals& arrivals = *audio->service.sweep()->arrivals();
    ASSERT_TRUE(arrivals.hasBoth());
    const double truth = (room.right.delaySamples - room.left.delaySamples) / SimulatedRoom::rate;
    const double read = arrivals.right()->afterReference - arrivals.left()->afterReference;
    std::cout << "arrival difference " << read * 1000 << " ms, truth " << truth * 1000 << " ms\n";
    EXPECT_NEAR(read, truth, 0.00002);
    EXPECT_EQ(arrivals.differenceText(), "Diferencia: 0.12 ms (4 cm): retrasa el izquierdo 0.12 ms");
}

} // namespace
