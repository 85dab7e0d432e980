// Matching the monitors' levels over the audio engine's test double: the
// noise on one monitor while the microphone is tapped, the Slow C-weighted
// reading as it settles and as it is kept, the offset and the reference,
// and everything that silences the noise: a stop, thirty seconds, the room's
// tab going away, a sweep, a live start, a failure.

#include "AudioServiceFixture.h"
#include "AudioSignals.h"
#include "Platform/TestDoubles/QueuedTasks.h"
#include "Services/Monitors/PinkNoise.h"
#include "Views/Room/RoomModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Adds to the audio-service fixture the helpers these tests share. Work queued on `tasks` runs
// only when `settle` drains it, so a test can act between a press and the setup that press queued.
class MonitorLevelsTest : public AudioServiceFixture<QueuedTasks> {
protected:
    // Reads through the current `service` on each call, so after `makeService` it reaches the new
    // service's levels; it must not be called once `service` has been reset.
    MonitorLevels& levels() { return *service->levels(); }

    // Background jobs, then what they posted.
    void settle()
    {
        tasks.runAll();
        // Runs the posts that the background jobs just made, without moving the virtual clock, so
        // timers such as the automatic stop wait for `scheduler.advance`.
        scheduler.runPending();
    }

    // Presses a monitor and runs the setup the press queued. Tests that need to act before that
    // setup runs call `levels().play` directly.
    void play(Monitor monitor)
    {
        levels().play(monitor);
        settle();
    }

    void startLive()
    {
        // Starting live monitoring is queued like a press, so it too needs `settle` before the
        // engine shows its effect.
        service->startLiveSpectrumMonitoring();
        settle();
    }

    // `seconds` of a tone at `dbfs` (AES17) on the microphone, in 4096-frame
    // blocks, with the virtual clock moving along.
    void hearTone(double dbfs, double seconds, double hz = 1000)
    {
        // Rounds up to whole 4096-frame blocks. For example, 0.25 s is 12000 frames, which is 2.93
        // blocks, so 3 blocks are fed: 12288 frames, or 0.256 s. That is why the Slow check below
        // uses e^-0.256.
        const auto blocks = static_cast<std::size_t>(std::ceil(seconds * 48000 / 4096));
        // Under AES17 a full-scale sine reads 0 dBFS, so the peak is 10^(dBFS/20). For example,
        // -20 dBFS gives a peak of 0.1. Because the length is a whole number of blocks, the loop
        // never reads past the end.
        const std::vector<float> tone = sineWave(hz, 48000, 4096 * blocks, std::pow(10.0, dbfs / 20.0));
        for (std::size_t at = 0; at < tone.size(); at += 4096) {
            // An ASSERT in a void helper returns only from the helper, and the test goes on after
            // a failed delivery.
            ASSERT_TRUE(engine.deliver({tone.data() + at, 4096, 48000}));
            // Moves the clock by one block's length, about 85.3 ms, so the meter's time and the
            // timers advance together with the audio.
            scheduler.advance(4096.0 / 48000);
        }
    }

    // One channel of what the player was given.
    std::vector<float> played(std::size_t channel) const
    {
        // The player's samples are interleaved in two channels, matching `player:connect:2`.
        // Stepping by 2 from `channel` takes frames L0 R0 L1 R1 to L0 L1 for 0 and to R0 R1 for 1.
        const std::vector<float> frames = engine.playedSamples();
        std::vector<float> samples;
        for (std::size_t at = channel; at < frames.size(); at += 2)
            samples.push_back(frames[at]);
        return samples;
    }

    // A calibration file that gives the microphone an offset of 131.5 dB
    // (-37.5 dBFS at 94 dB SPL), chosen as its profile.
    void chooseCalibratedProfile()
    {
        QFile file(sourceFiles.filePath(QStringLiteral("USB mic.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A header line with the sensitivity, then a flat response of 0 dB at both 20 Hz and 20
        // kHz. The offset is 94 - (-37.5) = 131.5.
        file.write("# Sensitivity: -37.5 dBFS @ 94 dB SPL, 1 kHz\n20 0\n20000 0\n");
        // Closing flushes the written bytes before the import reads the file.
        file.close();
        ASSERT_TRUE(service->microphone()->importCalibration(file.fileName()));
    }

    // The player stopped and let go, nothing tapping, the engine stopped.
    void expectSilenced()
    {
        EXPECT_FALSE(levels().isPlaying());
        EXPECT_EQ(levels().playingMonitor(), "");
        EXPECT_FALSE(service->isRecording());
        const QStringList calls = engine.calls();
        EXPECT_TRUE(calls.contains("player:stop") && calls.contains("player:disconnect"))
            << calls.join(' ').toStdString();
        // Counts players still held, so zero means the noise player was released and not merely
        // stopped.
        EXPECT_EQ(engine.livePlayers(), 0);
        EXPECT_FALSE(engine.hasTap());
        EXPECT_FALSE(engine.isRunning());
    }

    // Holds the calibration file. The directory is removed when the fixture is destroyed.
    QTemporaryDir sourceFiles;
};

TEST_F(MonitorLevelsTest, PinkNoisePlaysOnOneMonitorWhileTheMicrophoneIsTapped)
{
    engine.setCaptureDevices({{"usb", "Interfaz USB", 2}});
    // Lets the service take in the new device list before a device is chosen from it.
    scheduler.runPending();
    service->microphone()->setDevice("usb");
    service->microphone()->setChannel(1);
    startLive();
    // Snapshots of the call logs, so that `mid` below checks only the calls this press caused.
    const qsizetype engineCalls = engine.calls().size();
    const qsizetype sessionCalls = session.calls().size();
    QSignalSpy changed(&levels(), &MonitorLevels::changed);
    play(Monitor::Left);
    // The live tap is removed and the engine stopped before the noise's own tap and player are set
    // up, and `player:play` comes only after `start`.
    EXPECT_EQ(engine.calls().mid(engineCalls).join(' '),
              "removeTap stop removeTap installTap:4096 player:connect:2@48000 start player:play")
        << "live monitoring stops first";
    // A 0.005 s buffer is 240 frames at 48 kHz.
    EXPECT_EQ(session.calls().mid(sessionCalls).join(' '), "category:8 rate:48000 buffer:0.005 active:1");
    EXPECT_EQ(engine.selectedInput(), AudioInput::Microphone);
    EXPECT_EQ(engine.selectedCapture().deviceId.toStdString(), "usb") << "through the measurement microphone";
    EXPECT_EQ(engine.selectedCapture().channel, 1);
    EXPECT_TRUE(service->isRecording());
    EXPECT_TRUE(levels().isPlaying());
    EXPECT_EQ(levels().playingMonitor(), "left");
    EXPECT_TRUE(levels().statusText().contains("en el izquierdo")) << levels().statusText().toStdString();
    EXPECT_GE(changed.count(), 1);

    // The noise in the left channel, the right one silent, for the whole run.
    const std::vector<float> left = played(0);
    const std::vector<float> right = played(1);
    // The buffer is one second longer than `playSeconds`. Exact equality also shows that the same
    // call reproduces the same noise.
    EXPECT_EQ(left, PinkNoise::generate(MonitorLevels::playSeconds + 1, 48000).samples);
    EXPECT_GE(left.size(), MonitorLevels::playSeconds * 48000);
    EXPECT_TRUE(std::all_of(right.begin(), right.end(), [](float sample) { return sample == 0.0f; }));

    // Switching monitors moves the same noise to channel 1 while a single player stays held.
    play(Monitor::Right);
    EXPECT_EQ(levels().playingMonitor(), "right");
    EXPECT_EQ(played(1), left);
    EXPECT_EQ(engine.livePlayers(), 1) << "the left monitor's player is let go";
}

TEST_F(MonitorLevelsTest, TheSlowCWeightedReadingSettlesAndEachMonitorKeepsItsLast)
{
    // Each side shows a dash until it has a reading, and the difference text asks for both
    // monitors.
    EXPECT_EQ(levels().leftText(), "Izquierdo: —");
    EXPECT_EQ(levels().differenceText(), "Diferencia: mide los dos monitores");
    play(Monitor::Left);
    hearTone(-21.4, 0.25);
    // Slow: a quarter of a second reaches 1 - e^-0.25 of the energy, 6 dB short
    // (Fast would have settled).
    ASSERT_TRUE(levels().reading(Monitor::Left));
    // The tone is at -21.4 dBFS and 1 - e^-0.256 ≈ 0.226 of its energy has arrived, which is -6.5
    // dB. The expected reading is therefore about -27.9.
    EXPECT_NEAR(*levels().reading(Monitor::Left), -21.4 + 10 * std::log10(1 - std::exp(-0.256)), 0.2);
    // After eight more seconds only e^-8 of the gap is left, so the reading matches the tone to
    // one decimal.
    hearTone(-21.4, 8.0);
    EXPECT_EQ(levels().leftText(), "Izquierdo: -21.4 dBFS (C)");
    EXPECT_EQ(levels().rightText(), "Derecho: —");

    play(Monitor::Right);
    EXPECT_EQ(levels().leftText(), "Izquierdo: -21.4 dBFS (C)") << "kept";
    hearTone(-19.9, 8.0);
    EXPECT_EQ(levels().rightText(), "Derecho: -19.9 dBFS (C)");
    // The right monitor reads -19.9 and the left -21.4, so the right is 1.5 dB louder and it is
    // the one the text tells the user to lower.
    EXPECT_EQ(levels().differenceText(), "Diferencia: baja el derecho 1.5 dB");
    levels().stop();
    EXPECT_EQ(levels().rightText(), "Derecho: -19.9 dBFS (C)") << "kept after a stop";

    // C weighting: 31.6 Hz reads 3 dB down (A would read 39.4 dB down).
    play(Monitor::Left);
    hearTone(-20.0, 8.0, 31.6);
    EXPECT_NEAR(*levels().reading(Monitor::Left), -23.0, 0.3);
}

// The reference is stored even without an offset. It only changes the texts once the microphone
// has a calibration.
TEST_F(MonitorLevelsTest, WithAnOffsetTheLevelsAreInDbSplAndMeasuredFromTheReference)
{
    play(Monitor::Left);
    hearTone(-52.9, 8.0);
    levels().setReferenceLevel(79);
    EXPECT_EQ(levels().leftText(), "Izquierdo: -52.9 dBFS (C)");
    EXPECT_TRUE(levels().referenceNote().contains("calibra el micrófono")) << "a reference needs an offset";

    QSignalSpy changed(&levels(), &MonitorLevels::changed);
    chooseCalibratedProfile();
    EXPECT_GE(changed.count(), 1) << "the offset decides the texts";
    // With the offset, -52.9 + 131.5 = 78.6 dB SPL, and 78.6 - 79 = -0.4 from the reference,
    // written with a true minus sign.
    EXPECT_EQ(levels().leftText(), "Izquierdo: 78.6 dB SPL (C), \u22120.4 dB de 79");
    EXPECT_EQ(levels().referenceNote(), "");

    // 80 is refused and 79 stays; 0 means no reference, so the "de 79" part disappears.
    levels().setReferenceLevel(80); // no reference level
    EXPECT_EQ(levels().referenceLevel(), 79);
    levels().setReferenceLevel(0);
    EXPECT_EQ(levels().leftText(), "Izquierdo: 78.6 dB SPL (C)");
    levels().setReferenceLevel(85);
    // The new service reads the same settings, so a level that was accepted comes back.
    makeService();
    EXPECT_EQ(levels().referenceLevel(), 85) << "remembered";
    // Writes 84 straight to the stored key, which `setReferenceLevel` would not have taken in.
    settings.setValue("monitorLevelReference", 84);
    makeService();
    EXPECT_EQ(levels().referenceLevel(), 0) << "a stored level that is no reference is none";
}

TEST_F(MonitorLevelsTest, TheNoiseStopsByItselfAfterThirtySeconds)
{
    play(Monitor::Left);
    hearTone(-20, 1.0);
    // The tone moved the clock by 12 blocks, 1.024 s. After this advance, playSeconds - 0.076 s
    // have passed, so the noise is still playing. The next 0.2 s takes it past the limit.
    scheduler.advance(MonitorLevels::playSeconds - 1.1);
    EXPECT_TRUE(levels().isPlaying());
    EXPECT_FALSE(engine.calls().contains("player:stop"));
    scheduler.advance(0.2);
    expectSilenced();
    EXPECT_TRUE(levels().reading(Monitor::Left)) << "the reading is kept";

    // A second press starts thirty seconds of its own, which the first run's timer leaves alone.
    play(Monitor::Right);
    // The second press comes at t+20. The first timer is due at t+30 and must leave the noise
    // alone; the new one ends it at t+50, which the 10.1 s advance below crosses.
    scheduler.advance(20);
    play(Monitor::Right);
    scheduler.advance(20);
    EXPECT_TRUE(levels().isPlaying());
    scheduler.advance(10.1);
    EXPECT_FALSE(levels().isPlaying());
}

TEST_F(MonitorLevelsTest, AStopSilencesTheNoiseAndLeavesLiveMonitoringAlone)
{
    play(Monitor::Left);
    levels().stop();
    expectSilenced();

    // With no noise playing, a stop must leave live monitoring's tap and recording in place.
    startLive();
    levels().stop();
    EXPECT_TRUE(service->isRecording()) << "no noise plays: the live monitoring goes on";
    EXPECT_TRUE(engine.hasTap());
}

TEST_F(MonitorLevelsTest, TheRoomTabGoingAwaySilencesTheNoise)
{
    // The room model is built over this service. Its appearing and disappearing are what the test
    // drives.
    RoomModel room({*service, {}});
    room.appear();
    settle();
    play(Monitor::Right);
    ASSERT_TRUE(levels().isPlaying());
    room.disappear();
    expectSilenced();
}

TEST_F(MonitorLevelsTest, ASweepOrALiveStartDropsTheNoise)
{
    play(Monitor::Left);
    hearTone(-30, 2.0);
    const std::optional<double> before = levels().reading(Monitor::Left);
    service->sweep()->run();
    settle();
    EXPECT_FALSE(levels().isPlaying());
    EXPECT_TRUE(service->sweep()->isRunning());
    EXPECT_EQ(engine.livePlayers(), 1) << "the sweep's player alone";
    // `calls` is the whole log, so exactly one stop means that only the noise's player was
    // stopped.
    EXPECT_EQ(engine.calls().filter("player:stop").size(), 1);
    hearTone(-10, 1.0); // to the sweep
    // Blocks heard during the sweep leave the kept reading exactly as it was.
    EXPECT_EQ(levels().reading(Monitor::Left), before);

    // A live start while the noise is being set up takes the engine: the
    // noise never plays.
    play(Monitor::Left);
    EXPECT_FALSE(service->sweep()->isRunning()) << "the noise drops the sweep";
    // The press is not settled, so its setup is still queued when live monitoring is started in
    // front of it.
    levels().play(Monitor::Right);
    service->startLiveSpectrumMonitoring();
    EXPECT_FALSE(levels().isPlaying());
    // Counts the plays before settling, to show that the queued setup gives up without playing.
    const int plays = static_cast<int>(engine.calls().filter("player:play").size());
    settle();
    EXPECT_EQ(engine.calls().filter("player:play").size(), plays);
    EXPECT_TRUE(service->isRecording()) << "live monitoring runs";
    // The sweep dropped by the noise still holds its player until its own end, which this advance
    // reaches.
    scheduler.advance(RoomSweep::tail + 8); // the dropped sweep's own end lets its player go
    EXPECT_EQ(engine.livePlayers(), 0);
}

TEST_F(MonitorLevelsTest, ABlockMeteredAsTheNoiseIsDroppedIsNotShown)
{
    play(Monitor::Left);
    hearTone(-30, 8.0);
    // A block at 0.9 peak would lift the -30 reading far if its measurement were shown.
    const std::vector<float> loud = sineWave(1000, 48000, 4096, 0.9);
    ASSERT_TRUE(engine.deliver({loud.data(), loud.size(), 48000})); // its publication is still on its way
    levels().stop();
    // The stop comes before the block's posted measurement is run, so that measurement is
    // discarded.
    scheduler.runPending();
    EXPECT_EQ(levels().leftText(), "Izquierdo: -30.0 dBFS (C)");
}

TEST_F(MonitorLevelsTest, PressesInQuickSuccessionPlayOnlyTheLastMonitor)
{
    // Two presses with no settle in between: only the second monitor's setup plays, and channel 0
    // stays silent.
    levels().play(Monitor::Left);
    levels().play(Monitor::Right);
    EXPECT_EQ(levels().playingMonitor(), "right");
    settle();
    EXPECT_EQ(engine.calls().filter("player:play").size(), 1);
    EXPECT_EQ(engine.livePlayers(), 1);
    const std::vector<float> left = played(0);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float sample) { return sample == 0.0f; }));
    EXPECT_TRUE(levels().isPlaying());
}

TEST_F(MonitorLevelsTest, AFailureIsShownAndNothingPlays)
{
    const struct {
        const char* name;
        std::function<void(FakeAudioSession&, FakeAudioEngine&)> arrange;
        const char* error;
    } cases[] = {
        {"session", [](auto& s, auto&) { s.activationFailure = "Sesión ocupada."; },
         "Error en el nivel de monitores: Sesión ocupada."},
        {"input",
         [](auto&, auto& e) {
             // A format with 0 where the working one below has 1 leaves no audio input.
             e.format = {0, 48000};
         },
         "Error en el nivel de monitores: No hay entrada de audio disponible."},
        {"engine", [](auto&, auto& e) { e.startFailure = "El dispositivo no responde."; },
         "Error en el nivel de monitores: El dispositivo no responde."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears every failure each round, so only the current case's failure is armed.
        session.activationFailure.reset();
        engine.format = {1, 48000};
        engine.startFailure.reset();
        c.arrange(session, engine);
        play(Monitor::Left);
        EXPECT_EQ(service->audioError(), QString::fromUtf8(c.error));
        EXPECT_FALSE(levels().isPlaying());
        EXPECT_FALSE(service->isRecording());
        EXPECT_FALSE(engine.hasTap());
        EXPECT_EQ(engine.livePlayers(), 0);
    }
    // The last case set `startFailure`, and the loop's resets already restored the session and the
    // format, so this one reset is enough.
    engine.startFailure.reset();
    play(Monitor::Left);
    EXPECT_EQ(service->audioError(), "") << "the next press clears it";
    EXPECT_TRUE(levels().isPlaying());
}

TEST_F(MonitorLevelsTest, TheNoiseEndsWithTheService)
{
    play(Monitor::Left);
    // Destroying the service while the noise plays must stop and release the player and remove the
    // tap.
    service.reset();
    EXPECT_EQ(engine.livePlayers(), 0);
    EXPECT_FALSE(engine.hasTap());
    EXPECT_TRUE(engine.calls().contains("player:stop"));
}

} // namespace
