// The audio service on the real Qt Multimedia backends, against a private
// PulseAudio server whose microphone hears what its speaker plays.

#include "AudioEngineService.h"
#include "AudioSignals.h"
#include "BandBinTable.h"
#include "DesktopMicrophonePermission.h"
#include "EventLoopScheduler.h"
#include "EventWait.h"
#include "MicCompensation.h"
#include "PulseEnvironment.h"
#include "QtAudioEngine.h"
#include "QtAudioSession.h"
#include "SineSweep.h"
#include "SpectrumAnalyzer.h"
#include "ThreadPoolTasks.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>

namespace {

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new PulseEnvironment);
PrivatePulseServer* const& pulse = PulseEnvironment::server;

class AudioLoopbackTest : public testing::Test {
protected:
    AudioLoopbackTest()
    {
        session.emplace(scheduler);
        engine.emplace(*session);
        service.emplace(AudioEngineService::Backends{*session, permission, *engine, tasks}, scheduler);
    }

    // Sweeps once with `profile` and returns the curve, empty on failure.
    std::vector<SineSweep::CurvePoint> sweep(const QString& profile)
    {
        service->setMicrophoneProfile(profile);
        int completions = 0;
        service->runSweepCapture([&] { ++completions; });
        EXPECT_TRUE(waitUntil([&] { return service->isRecording(); }, 5)) << service->audioError().toStdString();
        EXPECT_TRUE(waitUntil([&] { return completions > 0; }, 15));
        runEventsFor(0.2);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(service->hasAudioError()) << service->audioError().toStdString();
        EXPECT_EQ(service->sweepProgress(), 1.0);
        EXPECT_FALSE(service->isRecording());
        return service->measuredSweepCurve();
    }

    // Streams that clients (not the server's own modules) hold open on the
    // microphone ("source-outputs") or the speaker ("sink-inputs").
    static QString openStreams(const char* kind)
    {
        const QString all = pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QString::fromLatin1(kind)});
        return all.split('\n').filter(QStringLiteral("protocol-native")).join('\n');
    }

    // Nothing listens or plays, and a new start takes the microphone again.
    void expectIdleAndRestartable()
    {
        EXPECT_FALSE(service->isRecording());
        EXPECT_FALSE(engine->isRunning());
        EXPECT_TRUE(waitUntil([] { return openStreams("source-outputs").isEmpty(); }, 2))
            << "the microphone stays open: " << openStreams("source-outputs").toStdString();
        service->startLiveSpectrumMonitoring();
        EXPECT_TRUE(waitUntil([&] { return service->isRecording(); }, 5)) << service->audioError().toStdString();
        EXPECT_TRUE(engine->isRunning());
        service->stopMonitoring();
    }

    EventLoopScheduler scheduler;
    DesktopMicrophonePermission permission;
    ThreadPoolTasks tasks;
    std::optional<QtAudioSession> session;
    std::optional<QtAudioEngine> engine;
    std::optional<AudioEngineService> service;
};

TEST_F(AudioLoopbackTest, LiveMonitoringShowsAPlayedToneInItsBand)
{
    service->setMicrophoneProfile(QStringLiteral("Lineal Plano"));
    service->startLiveSpectrumMonitoring();
    ASSERT_TRUE(waitUntil([&] { return service->isRecording(); }, 5)) << service->audioError().toStdString();

    ASSERT_TRUE(pulse->play(sineWave(2000, 48000, 48000 * 3, 0.5)));
    runEventsFor(2.0);
    EXPECT_EQ(loudestBand(service->liveFftMagnitudes()), 42);
    EXPECT_NEAR(service->rmsDb(), -9.03f, 1.0f);
    EXPECT_GT(service->liveFftMagnitudes()[42], -20.0f);
    EXPECT_LT(service->liveFftMagnitudes()[20], -60.0f);

    service->stopMonitoring();
    EXPECT_FALSE(service->isRecording());
    EXPECT_FALSE(engine->isRunning());
}

// The loopback is bit-exact: a flat system. Read against the sweep's own
// analysis, every band that holds a bin reads flat, sweep after sweep.
TEST_F(AudioLoopbackTest, SweepThroughTheLoopbackReadsFlatAndRepeats)
{
    BandBinTable bins(SpectrumAnalyzer::transformLength);
    const BandBinTable::Ranges& ranges = bins.forRate(48000);
    std::vector<std::vector<SineSweep::CurvePoint>> curves;
    for (int run = 0; run < 3; ++run) {
        curves.push_back(sweep(QStringLiteral("Lineal Plano")));
        ASSERT_EQ(curves.back().size(), 64u) << "sweep " << run;
        std::cout << "sweep " << run << " curve (dB):";
        for (const SineSweep::CurvePoint& point : curves.back())
            std::cout << ' ' << point.db;
        std::cout << '\n';
    }
    for (int k = 0; k < 64; ++k) {
        if (ranges[k].first > ranges[k].last)
            continue; // no bin, no reading of its own
        for (int run = 0; run < 3; ++run) {
            EXPECT_EQ(curves[run][k].freq, BandLayout::centre(k));
            EXPECT_NEAR(curves[run][k].db, 0.0f, 0.5f) << "sweep " << run << ", band " << k;
            EXPECT_NEAR(curves[run][k].db, curves[0][k].db, 0.2f) << "sweep " << run << ", band " << k;
        }
    }

    // The built-in profile adds its correction on top.
    const std::vector<SineSweep::CurvePoint> corrected = sweep(QStringLiteral("iPhone Mic (Auto MEMS)"));
    ASSERT_EQ(corrected.size(), 64u);
    for (int k = 0; k < 64; ++k) {
        if (ranges[k].first > ranges[k].last)
            continue;
        EXPECT_NEAR(corrected[k].db - MicCompensation::iphoneMemsCompensation()[k], 0.0f, 0.5f) << "band " << k;
    }
}

// Leaving the room screen right after entering it.
TEST_F(AudioLoopbackTest, StopRightAfterAStartWins)
{
    for (int round = 0; round < 3; ++round) {
        service->startLiveSpectrumMonitoring();
        service->stopMonitoring();
        runEventsFor(1.0);
        EXPECT_FALSE(service->isRecording()) << "round " << round;
        EXPECT_FALSE(engine->isRunning()) << "round " << round;
        EXPECT_EQ(service->liveFftMagnitudes(), BandLayout::filled(-80.0f)) << "a tap analyses for nobody";
        expectIdleAndRestartable();
    }
}

TEST_F(AudioLoopbackTest, StopDuringASweepsSetUpLeavesNothingBehind)
{
    int completions = 0;
    service->runSweepCapture([&] { ++completions; });
    service->stopMonitoring();
    ASSERT_TRUE(waitUntil([&] { return completions > 0; }, 15));
    runEventsFor(0.3);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(service->measuredSweepCurve().empty());
    EXPECT_FALSE(service->hasAudioError()) << service->audioError().toStdString();
    expectIdleAndRestartable();
}

TEST_F(AudioLoopbackTest, TwoQuickSweepsEndOnceEachAndTheNewerMeasures)
{
    int older = 0;
    int newer = 0;
    service->runSweepCapture([&] { ++older; });
    service->runSweepCapture([&] { ++newer; });
    ASSERT_TRUE(waitUntil([&] { return older > 0 && newer > 0; }, 20));
    runEventsFor(0.3);
    EXPECT_EQ(older, 1);
    EXPECT_EQ(newer, 1);
    EXPECT_EQ(service->measuredSweepCurve().size(), 64u);
    EXPECT_FALSE(service->hasAudioError()) << service->audioError().toStdString();
    service->stopMonitoring(); // the engine runs on after a sweep until the next stop
    expectIdleAndRestartable();
}

// Quitting the app mid-sweep: the sweep's player goes with the service, not
// later from a timer onto an engine that is gone by then.
TEST_F(AudioLoopbackTest, DestroyedDuringASweepItClosesItsStreams)
{
    int completions = 0;
    service->runSweepCapture([&] { ++completions; });
    ASSERT_TRUE(waitUntil([&] { return service->isRecording(); }, 5)) << service->audioError().toStdString();
    runEventsFor(0.5);
    ASSERT_FALSE(openStreams("sink-inputs").isEmpty());

    service.reset();
    EXPECT_TRUE(waitUntil([] { return openStreams("sink-inputs").isEmpty(); }, 2)) << "the sweep still plays";
    EXPECT_TRUE(waitUntil([] { return openStreams("source-outputs").isEmpty(); }, 2)) << "the microphone stays open";
    engine.reset();
    runEventsFor(9.0); // past the sweep's end, when its finish timer was due
    EXPECT_EQ(completions, 0);
}

TEST_F(AudioLoopbackTest, WithoutAMicrophoneNeitherMonitoringNorSweepStarts)
{
    const QString sources = pulse->pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")});
    QString remapModule;
    for (const QString& line : sources.split('\n'))
        if (line.contains(QStringLiteral("module-remap-source")))
            remapModule = line.section('\t', 0, 0);
    ASSERT_FALSE(remapModule.isEmpty()) << sources.toStdString();
    pulse->pactl({QStringLiteral("unload-module"), remapModule});
    ASSERT_TRUE(waitUntil([&] { return !engine->inputFormat().isUsable(); }, 5));

    service->startLiveSpectrumMonitoring();
    ASSERT_TRUE(waitUntil([&] { return service->hasAudioError(); }, 5));
    EXPECT_EQ(service->audioError(), QStringLiteral("Error al iniciar audio: No hay entrada de audio disponible."));
    EXPECT_FALSE(service->isRecording());

    int completions = 0;
    service->runSweepCapture([&] { ++completions; });
    ASSERT_TRUE(waitUntil([&] { return completions > 0; }, 5));
    EXPECT_EQ(service->audioError(), QStringLiteral("No hay entrada de audio disponible para el barrido."));
    EXPECT_TRUE(service->measuredSweepCurve().empty());

    // Put the microphone back for whatever runs next in this process.
    pulse->pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                  QStringLiteral("master=testsink.monitor"), QStringLiteral("source_name=testmic")});
    pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("testmic")});
    EXPECT_TRUE(waitUntil([&] { return engine->inputFormat().isUsable(); }, 5));
}

TEST_F(AudioLoopbackTest, SessionReportsDevicesThatComeAndGo)
{
    std::vector<unsigned> reasons;
    QtAudioSession watcher(scheduler);
    watcher.observe([](unsigned) {}, [&](unsigned reason) { reasons.push_back(reason); });

    const QString module = pulse->pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                         QStringLiteral("sink_name=headphones")}).trimmed();
    ASSERT_FALSE(module.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !reasons.empty(); }, 5));
    EXPECT_EQ(reasons.front(), AudioSession::NewDeviceAvailable);

    pulse->pactl({QStringLiteral("unload-module"), module});
    ASSERT_TRUE(waitUntil([&] { return reasons.size() >= 2; }, 5));
    EXPECT_EQ(reasons.back(), AudioSession::OldDeviceUnavailable);
}

} // namespace
