// The audio service on the real Qt Multimedia backends, against a private
// PulseAudio server whose microphone hears what its speaker plays.

#include "AudioSignals.h"
#include "EventWait.h"
#include "Platform/DesktopMicrophonePermission.h"
#include "Platform/EventLoopScheduler.h"
#include "Platform/QtAudioEngine.h"
#include "Platform/QtAudioSession.h"
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Platform/ThreadPoolTasks.h"
#include "PulseEnvironment.h"
#include "Services/Audio/AudioEngineService.h"
#include "Services/Meters/BandBinTable.h"
#include "Services/Meters/SpectrumAnalyzer.h"
#include "Services/Microphone/MicCompensation.h"
#include "Services/Room/SineSweep.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>

namespace {

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new PulseEnvironment);
PrivatePulseServer* const& pulse = PulseEnvironment::server;

// The blocks a tap received, gathered on the audio thread.
class TapRecording {
public:
    static constexpr std::size_t framesPerBlock = 1024;

    AudioEngine::Tap tap()
    {
        return [this](const AudioBlock& block) {
            std::lock_guard guard(lock_);
            ++blocks_;
            oddBlocks_ += block.frames != framesPerBlock || block.sampleRate != 48000 || !block.samples;
            left_.insert(left_.end(), block.samples, block.samples + block.frames);
            if (block.right)
                right_.insert(right_.end(), block.right, block.right + block.frames);
            else
                ++monoBlocks_;
        };
    }

    int blocks() const { return locked(blocks_); }
    int monoBlocks() const { return locked(monoBlocks_); }
    // Blocks of another size or rate than asked for, or without samples.
    int oddBlocks() const { return locked(oddBlocks_); }
    std::vector<float> left() const { return locked(left_); }
    std::vector<float> right() const { return locked(right_); }

private:
    template <typename T>
    T locked(const T& value) const
    {
        std::lock_guard guard(lock_);
        return value;
    }

    mutable std::mutex lock_;
    int blocks_ = 0;
    int monoBlocks_ = 0;
    int oddBlocks_ = 0;
    std::vector<float> left_;
    std::vector<float> right_;
};

class AudioLoopbackTest : public testing::Test {
protected:
    AudioLoopbackTest()
    {
        session.emplace(scheduler);
        engine.emplace(*session);
        service.emplace(AudioEngineService::Backends{*session, permission, *engine, tasks}, scheduler,
                        AudioEngineService::Storage{settings, calibrations.path()});
    }

    // Sweeps once with `profile` and returns the curve, empty on failure.
    std::vector<SineSweep::CurvePoint> sweep(const QString& profile)
    {
        service->microphone()->setProfile(profile);
        int completions = 0;
        service->sweep()->run([&] { ++completions; });
        EXPECT_TRUE(waitUntil([&] { return service->isRecording(); }, 5)) << service->audioError().toStdString();
        EXPECT_TRUE(waitUntil([&] { return completions > 0; }, 15));
        runEventsFor(0.2);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(service->hasAudioError()) << service->audioError().toStdString();
        EXPECT_EQ(service->sweep()->progress(), 1.0);
        EXPECT_FALSE(service->isRecording());
        return service->sweep()->curve();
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

    // Starts the engine on `input` with `recording`'s tap.
    void startEngine(AudioInput input, TapRecording& recording)
    {
        engine->selectInput(input);
        engine->installTap(TapRecording::framesPerBlock, recording.tap());
        const AudioEngine::Outcome failure = engine->start();
        ASSERT_FALSE(failure) << failure->toStdString();
        ASSERT_TRUE(engine->isRunning());
    }

    void stopEngine()
    {
        engine->stop();
        engine->removeTap();
        EXPECT_FALSE(engine->isRunning());
        EXPECT_TRUE(waitUntil([] { return openStreams("source-outputs").isEmpty(); }, 2))
            << "the input stays open: " << openStreams("source-outputs").toStdString();
    }

    EventLoopScheduler scheduler;
    DesktopMicrophonePermission permission;
    ThreadPoolTasks tasks;
    MemoryKeyValueStore settings;
    QTemporaryDir calibrations;
    std::optional<QtAudioSession> session;
    std::optional<QtAudioEngine> engine;
    std::optional<AudioEngineService> service;
};

TEST_F(AudioLoopbackTest, LiveMonitoringShowsAPlayedToneInItsBand)
{
    service->microphone()->setProfile(QStringLiteral("Lineal Plano"));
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

// The room's impulse response through the loopback is one peak (every sample
// more than 2 ms from it at least 50 dB under it) and its fine response is
// flat within 0.5 dB from 20 Hz to 20 kHz at every smoothing.
TEST_F(AudioLoopbackTest, ImpulseResponseThroughTheLoopbackIsOnePeakAndFlat)
{
    ASSERT_EQ(sweep(QStringLiteral("Lineal Plano")).size(), 64u);
    ASSERT_TRUE(waitUntil(
        [&] { return service->sweep()->hasImpulseResponse() || !service->sweep()->impulseResponseError().isEmpty(); },
        10));
    ASSERT_TRUE(service->sweep()->hasImpulseResponse()) << service->sweep()->impulseResponseError().toStdString();
    const ImpulseResponse& response = *service->sweep()->impulse().response;
    const float peak = std::abs(response.samples[response.peakIndex]);
    const auto near = static_cast<std::size_t>(0.002 * response.sampleRate);
    float outside = 0;
    for (std::size_t n = 0; n < response.samples.size(); ++n)
        if (n + near < response.peakIndex || n > response.peakIndex + near)
            outside = std::max(outside, std::abs(response.samples[n]));
    std::cout << "latency " << response.latencySeconds * 1000 << " ms, largest sample outside ±2 ms "
              << 20 * std::log10(outside / peak) << " dB\n";
    EXPECT_LT(20 * std::log10(outside / peak), -50.0);
    for (const int smoothing : {3, 6, 12}) {
        service->sweep()->setFineResponseSmoothing(smoothing);
        const QVariantList curve = service->sweep()->fineResponseCurveForView();
        ASSERT_FALSE(curve.isEmpty());
        EXPECT_LT(curve.first().toMap()[QStringLiteral("freq")].toDouble(), 20.5);
        EXPECT_GT(curve.last().toMap()[QStringLiteral("freq")].toDouble(), 19500.0);
        for (const QVariant& point : curve) {
            const QVariantMap values = point.toMap();
            EXPECT_NEAR(values[QStringLiteral("db")].toDouble(), 0.0, 0.5)
                << "1/" << smoothing << " octave at " << values[QStringLiteral("freq")].toDouble() << " Hz";
        }
    }
}

// A sweep leaves the engine running on the microphone; the system playback
// chosen after it must be what live monitoring then measures, in stereo.
TEST_F(AudioLoopbackTest, ThePlaybackChosenAfterASweepIsMeasuredInStereo)
{
    ASSERT_EQ(sweep(QStringLiteral("Lineal Plano")).size(), 64u);
    ASSERT_TRUE(engine->isRunning());

    service->setInputSource(AudioInput::SystemOutput);
    service->startMixAnalysis();
    ASSERT_TRUE(waitUntil([&] { return service->isRecording(); }, 5)) << service->audioError().toStdString();
    EXPECT_EQ(engine->runningInput(), AudioInput::SystemOutput);
    const std::vector<float> left = sineWave(1000, 48000, 48000 * 3, 0.1);
    std::vector<float> right(left.size());
    std::transform(left.begin(), left.end(), right.begin(), [](float sample) { return -sample; });
    ASSERT_TRUE(pulse->play(interleave(left, right), 2));
    EXPECT_TRUE(waitUntil([&] { return service->hasStereoImage() && service->stereoCorrelation() < -0.9; }, 5))
        << "correlation " << service->stereoCorrelation();
    service->stopMonitoring();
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
    service->sweep()->run([&] { ++completions; });
    service->stopMonitoring();
    ASSERT_TRUE(waitUntil([&] { return completions > 0; }, 15));
    runEventsFor(0.3);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(service->sweep()->curve().empty());
    EXPECT_FALSE(service->hasAudioError()) << service->audioError().toStdString();
    expectIdleAndRestartable();
}

TEST_F(AudioLoopbackTest, TwoQuickSweepsEndOnceEachAndTheNewerMeasures)
{
    int older = 0;
    int newer = 0;
    service->sweep()->run([&] { ++older; });
    service->sweep()->run([&] { ++newer; });
    ASSERT_TRUE(waitUntil([&] { return older > 0 && newer > 0; }, 20));
    runEventsFor(0.3);
    EXPECT_EQ(older, 1);
    EXPECT_EQ(newer, 1);
    EXPECT_EQ(service->sweep()->curve().size(), 64u);
    EXPECT_FALSE(service->hasAudioError()) << service->audioError().toStdString();
    service->stopMonitoring(); // the engine runs on after a sweep until the next stop
    expectIdleAndRestartable();
}

// Quitting the app mid-sweep: the sweep's player goes with the service, not
// later from a timer onto an engine that is gone by then.
TEST_F(AudioLoopbackTest, DestroyedDuringASweepItClosesItsStreams)
{
    int completions = 0;
    service->sweep()->run([&] { ++completions; });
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
    service->sweep()->run([&] { ++completions; });
    ASSERT_TRUE(waitUntil([&] { return completions > 0; }, 5));
    EXPECT_EQ(service->audioError(), QStringLiteral("No hay entrada de audio disponible para el barrido."));
    EXPECT_TRUE(service->sweep()->curve().empty());

    // Put the microphone back for whatever runs next in this process.
    pulse->pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                  QStringLiteral("master=testsink.monitor"), QStringLiteral("source_name=testmic")});
    pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("testmic")});
    EXPECT_TRUE(waitUntil([&] { return engine->inputFormat().isUsable(); }, 5));
}

// Two channels of different noise, played to the default output, come back
// on the system playback's blocks channel for channel, sample for sample.
TEST_F(AudioLoopbackTest, SystemOutputDeliversBothPlayedChannels)
{
    engine->selectInput(AudioInput::SystemOutput);
    const AudioFormat format = engine->inputFormat();
    EXPECT_EQ(format.channelCount, 2);
    EXPECT_EQ(format.sampleRate, 48000);

    TapRecording recording;
    ASSERT_NO_FATAL_FAILURE(startEngine(AudioInput::SystemOutput, recording));
    EXPECT_FALSE(openStreams("source-outputs").isEmpty());
    const std::vector<float> left = whiteNoise(0.1f, 24000, 1);
    const std::vector<float> right = whiteNoise(0.1f, 24000, 2);
    ASSERT_TRUE(pulse->play(interleave(left, right), 2));
    // The idle null sink's monitor gives exact zeros before and after the signal.
    const auto playedOut = [&] {
        const std::vector<float> heard = recording.left();
        const auto lastSound = std::find_if(heard.rbegin(), heard.rend(), [](float x) { return x != 0.0f; });
        return lastSound != heard.rend() && lastSound - heard.rbegin() > 12000;
    };
    EXPECT_TRUE(waitUntil(playedOut, 10)) << "the signal never ended in silence";
    stopEngine();

    EXPECT_GT(recording.blocks(), 0);
    EXPECT_EQ(recording.monoBlocks(), 0);
    EXPECT_EQ(recording.oddBlocks(), 0);
    const std::vector<float> heardLeft = recording.left();
    const std::vector<float> heardRight = recording.right();
    ASSERT_EQ(heardLeft.size(), heardRight.size());
    const std::size_t lag = bestLag(heardLeft, left, 4800);
    ASSERT_LE(lag + left.size(), heardLeft.size()) << "the signal did not come back whole";
    float leftError = 0;
    float rightError = 0;
    for (std::size_t n = 0; n < left.size(); ++n) {
        leftError = std::max(leftError, std::abs(heardLeft[lag + n] - left[n]));
        rightError = std::max(rightError, std::abs(heardRight[lag + n] - right[n]));
    }
    EXPECT_LT(leftError, 1e-6f);
    EXPECT_LT(rightError, 1e-6f);
}

// The selection holds from the next start: a running system playback stays
// stereo, and the microphone after it gives channel 0 alone.
TEST_F(AudioLoopbackTest, SelectionTakesEffectAtTheNextStart)
{
    TapRecording systemOutput;
    ASSERT_NO_FATAL_FAILURE(startEngine(AudioInput::SystemOutput, systemOutput));
    engine->selectInput(AudioInput::Microphone);
    ASSERT_TRUE(waitUntil([&] { return systemOutput.blocks() >= 5; }, 5)) << "no blocks from the system playback";
    stopEngine();
    EXPECT_EQ(systemOutput.monoBlocks(), 0);

    TapRecording microphone;
    ASSERT_NO_FATAL_FAILURE(startEngine(AudioInput::Microphone, microphone));
    ASSERT_TRUE(pulse->play(sineWave(1000, 48000, 24000, 0.5)));
    ASSERT_TRUE(waitUntil([&] { return microphone.blocks() >= 5; }, 5)) << "no blocks from the microphone";
    stopEngine();
    EXPECT_EQ(microphone.monoBlocks(), microphone.blocks());
    EXPECT_EQ(microphone.oddBlocks(), 0);
    EXPECT_TRUE(microphone.right().empty());
}

// With the output suspended the monitor delivers nothing: a stop must not
// wait for audio, and the next start hears the output again.
TEST_F(AudioLoopbackTest, SystemOutputStopsWhileNothingArrivesAndRestarts)
{
    const QStringList suspend{QStringLiteral("suspend-sink"), QStringLiteral("testsink")};
    for (int round = 0; round < 3; ++round) {
        pulse->pactl(suspend + QStringList{QStringLiteral("1")});
        TapRecording silent;
        ASSERT_NO_FATAL_FAILURE(startEngine(AudioInput::SystemOutput, silent)) << "round " << round;
        runEventsFor(0.3);
        EXPECT_EQ(silent.blocks(), 0) << "round " << round;
        stopEngine();
        pulse->pactl(suspend + QStringList{QStringLiteral("0")});

        TapRecording heard;
        ASSERT_NO_FATAL_FAILURE(startEngine(AudioInput::SystemOutput, heard)) << "round " << round;
        EXPECT_TRUE(waitUntil([&] { return heard.blocks() >= 3; }, 5)) << "round " << round;
        stopEngine();
    }
}

// Once removeTap() returns the tap is neither running nor called again, even
// when the removal comes while a block is in the tap.
TEST_F(AudioLoopbackTest, SystemOutputTapRemovedWhileBlocksFlowIsNeverCalledAgain)
{
    engine->selectInput(AudioInput::SystemOutput);
    ASSERT_FALSE(engine->start());
    for (int round = 0; round < 5; ++round) {
        std::atomic<bool> inside{false};
        std::atomic<bool> removed{false};
        std::atomic<int> lateCalls{0};
        engine->installTap(256, [&](const AudioBlock&) {
            inside = true;
            lateCalls += removed.load();
            QThread::msleep(2); // a removal has time to come in meanwhile
            inside = false;
        });
        QElapsedTimer clock;
        clock.start();
        while (!inside.load() && clock.elapsed() < 5000)
            QThread::yieldCurrentThread();
        ASSERT_TRUE(inside.load()) << "round " << round << ": no block reached the tap";
        engine->removeTap();
        removed = true;
        EXPECT_FALSE(inside.load()) << "round " << round << ": the removed tap still runs";
        runEventsFor(0.1);
        EXPECT_EQ(lateCalls.load(), 0) << "round " << round;
    }
    engine->stop();
}

TEST_F(AudioLoopbackTest, SessionReportsDevicesThatComeAndGo)
{
    std::vector<unsigned> reasons;
    QtAudioSession watcher(scheduler);
    watcher.observe([](unsigned) {}, [&](unsigned reason) { reasons.push_back(reason); });

    const QString module = pulse
                               ->pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                        QStringLiteral("sink_name=headphones")})
                               .trimmed();
    ASSERT_FALSE(module.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !reasons.empty(); }, 5));
    EXPECT_EQ(reasons.front(), AudioSession::NewDeviceAvailable);

    pulse->pactl({QStringLiteral("unload-module"), module});
    ASSERT_TRUE(waitUntil([&] { return reasons.size() >= 2; }, 5));
    EXPECT_EQ(reasons.back(), AudioSession::OldDeviceUnavailable);
}

} // namespace
