// The audio service on the real Qt Multimedia backends, against a private
// PulseAudio server whose microphone hears what its speaker plays.

#include "AudioEngineService.h"
#include "AudioSignals.h"
#include "DesktopMicrophonePermission.h"
#include "EventLoopScheduler.h"
#include "EventWait.h"
#include "MicCompensation.h"
#include "PrivatePulseServer.h"
#include "QtAudioEngine.h"
#include "QtAudioSession.h"
#include "SineSweep.h"
#include "SpectrumAnalyzer.h"
#include "ThreadPoolTasks.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// One server for the whole process: Qt Multimedia connects once and never
// follows a server that is replaced. It is stopped when the process exits.
std::unique_ptr<PrivatePulseServer> pulse;

class PulseEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        if (pulse)
            return;
        pulse = std::make_unique<PrivatePulseServer>();
        QString error;
        ASSERT_TRUE(pulse->start(&error)) << error.toStdString();
    }
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new PulseEnvironment);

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

    // The curve the same sweep gives with no room in between: the buffer cut
    // into blocks and analysed directly.
    static BandLayout::Levels digitalPeaks()
    {
        const PcmBuffer buffer = *SineSweep::generate(8.0, 48000);
        SpectrumAnalyzer analyzer;
        SineSweep::Peaks peaks;
        for (std::size_t start = 0; start + 4096 <= buffer.frameLength(); start += 4096)
            peaks.update(analyzer.computeBands(buffer.samples.data() + start, 4096, 48000).bands);
        return peaks.values();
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

TEST_F(AudioLoopbackTest, SweepThroughTheLoopbackMatchesTheDigitalSweep)
{
    const BandLayout::Levels reference = digitalPeaks();
    const std::vector<SineSweep::CurvePoint> flat = sweep(QStringLiteral("Lineal Plano"));
    ASSERT_EQ(flat.size(), 64u);
    const auto expected = SineSweep::buildCurve(reference, MicCompensation::flatCompensation());
    EXPECT_EQ(flat[36].db, 0.0f);
    for (int k = 0; k < 64; ++k)
        EXPECT_NEAR(flat[k].db, expected[k].db, 1.5f) << "band " << k;

    const std::vector<SineSweep::CurvePoint> builtIn = sweep(QStringLiteral("iPhone Mic (Auto MEMS)"));
    ASSERT_EQ(builtIn.size(), 64u);
    for (int k = 0; k < 64; ++k)
        EXPECT_NEAR(builtIn[k].db - flat[k].db, MicCompensation::iphoneMemsCompensation()[k], 1.5f) << "band " << k;
    EXPECT_EQ(builtIn[36].db, MicCompensation::iphoneMemsCompensation()[36]);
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
