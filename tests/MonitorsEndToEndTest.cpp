// Each monitor measured alone through a simulated room between the private
// PulseAudio server's stereo speaker and its microphone, where the two
// monitors stand at their own distances and levels over a room mode: the app's
// real audio service reads what the room was made of.

#include "EventWait.h"
#include "PulseEnvironment.h"
#include "RealAudioService.h"
#include "Services/Correction/CorrectionFitter.h"
#include "Services/Monitors/MonitorLevels.h"
#include "SimulatedRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    // One room for the suite: it relays from the server's start to the process's end.
    static void SetUpTestSuite()
    {
        simulated = new SimulatedRoom(room);
        QString error;
        started = simulated->start(&error);
        if (!started)
            std::cerr << error.toStdString() << '\n';
    }
    static void TearDownTestSuite()
    {
        delete simulated;
        simulated = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(started);
        audio.emplace();
        // The room's microphone, as a user picks it: the server's default is not what Qt takes for it.
        audio->service.microphone()->setDevice(QStringLiteral("roommic"));
        audio->service.microphone()->setProfile(QStringLiteral("Lineal Plano"));
    }

    void TearDown() override { EXPECT_EQ(simulated->glitches(), 0) << "the room's relay lost its steady latency"; }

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

    static inline SimulatedRoom* simulated = nullptr;
    static inline bool started = false;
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

TEST_F(MonitorsEndToEndTest, TheMonitorsLevelsDifferByTheirGains)
{
    MonitorLevels& levels = *audio->service.levels();
    for (const Monitor monitor : {Monitor::Left, Monitor::Right}) {
        levels.play(monitor);
        ASSERT_TRUE(waitUntil([&] { return levels.isPlaying(); }, 5));
        // The relay's half second, then five of the Slow meter's time constants.
        runEventsFor(6.5);
        ASSERT_TRUE(levels.reading(monitor)) << Monitors::key(monitor).toStdString();
    }
    levels.stop();
    const double difference = *levels.reading(Monitor::Left) - *levels.reading(Monitor::Right);
    std::cout << "levels " << *levels.reading(Monitor::Left) << " and " << *levels.reading(Monitor::Right)
              << " dBFS (C), difference " << difference << " dB\n";
    EXPECT_NEAR(difference, room.left.gainDb - room.right.gainDb, 0.3);
    EXPECT_EQ(levels.differenceText(), "Diferencia: baja el izquierdo 1.5 dB");
}

TEST_F(MonitorsEndToEndTest, TheCorrectionCutsTheRoomsMode)
{
    sweep("right");
    const CorrectionFitter::Result fit =
        CorrectionFitter::fit(audio->service.sweep()->impulse().fineResponses[2]); // 1/12 octave, 20–300 Hz
    ASSERT_EQ(fit.outcome, CorrectionFitter::Outcome::Fitted);
    const auto cut =
        std::min_element(fit.filters.begin(), fit.filters.end(),
                         [](const PeakingFilter& a, const PeakingFilter& b) { return a.gainDb < b.gainDb; });
    std::cout << "deepest cut " << cut->frequency << " Hz " << cut->gainDb << " dB Q " << cut->q << "; deviation "
              << fit.rmsBeforeDb << " -> " << fit.rmsAfterDb << " dB RMS\n";
    EXPECT_LT(std::abs(std::log2(cut->frequency / room.mode.frequency)), 1.0 / 6);
    EXPECT_NEAR(cut->gainDb, -room.mode.gainDb, 2);
    EXPECT_LE(fit.rmsAfterDb, fit.rmsBeforeDb / 2);
}

} // namespace
