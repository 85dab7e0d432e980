// The audio service on the real Qt Multimedia backends, against a private
// PulseAudio server whose microphone hears what its speaker plays.

#include "AudioEngineService.h"
#include "AudioSignals.h"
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

    // The flat-profile curve the same sweep gives with nothing in between:
    // the buffer analysed directly, in blocks that start at any of 32 offsets,
    // since where the blocks fall moves each band's peak. Per band, the lowest
    // and the highest value over those offsets.
    static std::pair<BandLayout::Levels, BandLayout::Levels> digitalCurveRange()
    {
        const PcmBuffer buffer = *SineSweep::generate(8.0, 48000);
        SpectrumAnalyzer analyzer;
        BandLayout::Levels low = BandLayout::filled(1000.0f);
        BandLayout::Levels high = BandLayout::filled(-1000.0f);
        for (std::size_t offset = 0; offset < 4096; offset += 128) {
            std::vector<float> recorded(offset, 0.0f);
            recorded.insert(recorded.end(), buffer.samples.begin(), buffer.samples.end());
            recorded.resize(recorded.size() + 4096, 0.0f);
            SineSweep::Peaks peaks;
            for (std::size_t start = 0; start + 4096 <= recorded.size(); start += 4096)
                peaks.update(analyzer.computeBands(recorded.data() + start, 4096, 48000).bands);
            const auto curve = SineSweep::buildCurve(peaks.values(), MicCompensation::flatCompensation());
            for (int k = 0; k < BandLayout::bandCount; ++k) {
                low[k] = std::min(low[k], curve[k].db);
                high[k] = std::max(high[k], curve[k].db);
            }
        }
        return {low, high};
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

// The loopback is bit-exact, so the measured curve is the sweep's own curve
// (not flat: the sweep spends ever less time per bin as it rises) within the
// spread that the block alignment causes, plus the profile's correction.
TEST_F(AudioLoopbackTest, SweepThroughTheLoopbackMatchesTheDigitalSweep)
{
    const auto [low, high] = digitalCurveRange();
    constexpr float margin = 0.25f;
    const struct { const char* profile; const BandLayout::Levels& correction; } cases[] = {
        {"Lineal Plano", MicCompensation::flatCompensation()},
        {"iPhone Mic (Auto MEMS)", MicCompensation::iphoneMemsCompensation()},
    };
    for (const auto& c : cases) {
        const std::vector<SineSweep::CurvePoint> curve = sweep(QString::fromUtf8(c.profile));
        ASSERT_EQ(curve.size(), 64u) << c.profile;
        EXPECT_EQ(curve[36].db, c.correction[36]) << c.profile;
        for (int k = 0; k < 64; ++k) {
            EXPECT_EQ(curve[k].freq, BandLayout::centre(k));
            EXPECT_GE(curve[k].db - c.correction[k], low[k] - margin) << c.profile << ", band " << k;
            EXPECT_LE(curve[k].db - c.correction[k], high[k] + margin) << c.profile << ", band " << k;
        }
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
