// Starts, stops and sweeps that overlap: the background jobs are held and run
// where a thread pool could run them, between the main thread's calls.

#include "AudioServiceFixture.h"
#include "AudioSignals.h"
#include "HeardSweep.h"
#include "Platform/TestDoubles/QueuedTasks.h"
#include "Services/Microphone/MicCompensation.h"

#include <gtest/gtest.h>

namespace {

class AudioEngineRaceTest : public AudioServiceFixture<QueuedTasks> {
protected:
    // Runs every held job and what they handed to the main thread.
    void settle()
    {
        tasks.runAll();
        scheduler.runPending();
    }

    // Nothing listens or plays, and a new start takes the engine.
    void expectIdleAndRestartable()
    {
        EXPECT_FALSE(engine.hasTap());
        EXPECT_FALSE(engine.isRunning());
        EXPECT_FALSE(service->isRecording());
        EXPECT_EQ(engine.livePlayers(), 0);

        service->startLiveSpectrumMonitoring();
        settle();
        EXPECT_TRUE(service->isRecording());
        EXPECT_TRUE(engine.hasTap());
        EXPECT_TRUE(engine.isRunning());
        EXPECT_FALSE(service->hasAudioError()) << service->audioError().toStdString();
    }

    // Feeds one block of a tone to whatever tap is installed.
    bool feedTone(double frequency, double amplitude)
    {
        const std::vector<float> tone = sineWave(frequency, 48000, 4096, amplitude);
        return engine.deliver({tone.data(), tone.size(), 48000});
    }
};

// A stop right after a start, landing before the start's engine work or
// between that work and its result on the main thread.
struct StopDuringStart {
    const char* name;
    bool engineWorkFirst;
};

class StopDuringStartTest : public AudioEngineRaceTest, public testing::WithParamInterface<StopDuringStart> {};

TEST_P(StopDuringStartTest, TheStopWins)
{
    service->startLiveSpectrumMonitoring();
    if (GetParam().engineWorkFirst)
        tasks.runAll();
    service->stopMonitoring();
    settle();
    expectIdleAndRestartable();
}

INSTANTIATE_TEST_SUITE_P(
    AudioEngineService, StopDuringStartTest,
    testing::Values(StopDuringStart{"beforeTheEngineWork", false}, StopDuringStart{"beforeTheResult", true}),
    [](const testing::TestParamInfo<StopDuringStart>& info) { return std::string(info.param.name); });

TEST_F(AudioEngineRaceTest, StaleStartUndoesItsEngineWorkWhenTheNewerStartFailsEarly)
{
    service->startLiveSpectrumMonitoring();
    tasks.runAll(); // the first start taps and starts the engine; its result waits
    session.activationFailure = "Sesión ocupada.";
    service->startLiveSpectrumMonitoring(); // not recording yet, so not refused
    settle();
    EXPECT_EQ(service->audioError(), "Error al iniciar audio: Sesión ocupada.");
    EXPECT_FALSE(service->isRecording());
    EXPECT_FALSE(engine.hasTap());
    EXPECT_FALSE(engine.isRunning());

    session.activationFailure.reset();
    expectIdleAndRestartable();
}

TEST_F(AudioEngineRaceTest, PermissionGrantedAfterAStopStartsNothing)
{
    permission.state = MicrophonePermission::State::Undetermined;
    service->startLiveSpectrumMonitoring();
    service->stopMonitoring(); // the user left while being asked
    permission.answer(true, /*fromOtherThread=*/true);
    scheduler.runPending(); // the answer on the main thread
    settle();
    EXPECT_TRUE(engine.calls().filter("installTap").isEmpty());
    EXPECT_FALSE(service->hasAudioError());

    permission.state = MicrophonePermission::State::Granted;
    expectIdleAndRestartable();
}

TEST_F(AudioEngineRaceTest, StopDuringASweepsSetUpLeavesNothingBehind)
{
    int completions = 0;
    service->sweep()->run([&] { ++completions; });
    service->stopMonitoring();
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(engine.calls().contains("player:play")) << "a sweep stale before its set-up never plays";
    EXPECT_FALSE(service->hasAudioError());
    EXPECT_TRUE(service->sweep()->curve().empty());
    scheduler.advance(10);
    EXPECT_EQ(completions, 1);
    expectIdleAndRestartable();
}

// Two sweeps started at once; the pool may run the newer one's set-up first.
struct QuickSweeps {
    const char* name;
    bool newerFirst;
};

class QuickSweepsTest : public AudioEngineRaceTest, public testing::WithParamInterface<QuickSweeps> {};

TEST_P(QuickSweepsTest, OnlyTheNewerSweepTapsPlaysAndMeasures)
{
    int older = 0;
    int newer = 0;
    service->sweep()->run([&] { ++older; });
    service->sweep()->run([&] { ++newer; });
    ASSERT_EQ(tasks.pending(), 2u);
    if (GetParam().newerFirst)
        tasks.runLast();
    settle();
    EXPECT_EQ(older, 1) << "the stale sweep ends at once";
    EXPECT_EQ(engine.calls().count("player:play"), 1);
    EXPECT_TRUE(service->isRecording());

    // A perfect loopback reaches the newer sweep, which reads it flat.
    ASSERT_TRUE(HeardSweep::hear(engine, HeardSweep::loopback()));
    scheduler.advance(8.0 + RoomSweep::tail);
    EXPECT_FALSE(engine.hasTap());
    EXPECT_FALSE(service->isRecording());
    EXPECT_TRUE(service->sweep()->isRunning()) << "until its recording is analysed";
    settle();
    EXPECT_EQ(older, 1);
    EXPECT_EQ(newer, 1);
    ASSERT_EQ(service->sweep()->curve().size(), 64u);
    const BandLayout::Levels& correction = MicCompensation::iphoneMemsCompensation();
    for (int k = 0; k < BandLayout::bandCount; ++k)
        EXPECT_NEAR(service->sweep()->curve()[k].db, correction[k], 1e-4f) << "band " << k;

    service->stopMonitoring(); // the engine runs on after a sweep until the next stop
    expectIdleAndRestartable();
}

INSTANTIATE_TEST_SUITE_P(AudioEngineService, QuickSweepsTest,
                         testing::Values(QuickSweeps{"olderSetUpFirst", false}, QuickSweeps{"newerSetUpFirst", true}),
                         [](const testing::TestParamInfo<QuickSweeps>& info) { return std::string(info.param.name); });

// A live start tapped while a sweep is being set up: the live start wins, and
// the sweep, stale, neither measures nor claims the engine, whichever set-up
// job the pool runs first, and whatever input the mix analysis listens to.
struct LiveDuringSweepSetUp {
    const char* name;
    enum { SweepJobFirst, LiveJobFirst, SweepJobDoneBeforeTheTap } order;
    AudioInput input;
};

class LiveDuringSweepSetUpTest : public AudioEngineRaceTest,
                                 public testing::WithParamInterface<LiveDuringSweepSetUp> {};

TEST_P(LiveDuringSweepSetUpTest, TheLiveStartWinsAndTheSweepMeasuresNothing)
{
    const LiveDuringSweepSetUp& c = GetParam();
    service->setInputSource(c.input);
    int completions = 0;
    service->sweep()->run([&] { ++completions; });
    if (c.order == LiveDuringSweepSetUp::SweepJobDoneBeforeTheTap)
        tasks.runAll(); // the sweep taps and plays; its result waits for the main thread
    service->startMixAnalysis();
    if (c.order == LiveDuringSweepSetUp::LiveJobFirst)
        tasks.runLast();
    settle();
    ASSERT_TRUE(feedTone(1031.25, 0.5));
    scheduler.advance(10); // past the sweep's end
    settle();

    EXPECT_TRUE(service->isRecording());
    EXPECT_TRUE(engine.hasTap());
    EXPECT_EQ(engine.runningInput(), c.input);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(service->sweep()->curve().empty()) << "a sweep that lost its tap publishes no curve";
    EXPECT_FALSE(service->hasAudioError());
    EXPECT_EQ(engine.livePlayers(), 0);
    EXPECT_EQ(loudestBand(service->liveFftMagnitudes()), 36) << "the tone reached live monitoring";
    bool started = false;
    for (const QString& call : engine.calls()) {
        if (call == "start") {
            EXPECT_FALSE(started) << "a second start without a stop: " << engine.calls().join(", ").toStdString();
            started = true;
        } else if (call == "stop") {
            started = false;
        }
    }

    service->stopMonitoring();
    expectIdleAndRestartable();
}

INSTANTIATE_TEST_SUITE_P(
    AudioEngineService, LiveDuringSweepSetUpTest,
    testing::Values(
        LiveDuringSweepSetUp{"sweepFirstMicrophone", LiveDuringSweepSetUp::SweepJobFirst, AudioInput::Microphone},
        LiveDuringSweepSetUp{"liveFirstMicrophone", LiveDuringSweepSetUp::LiveJobFirst, AudioInput::Microphone},
        LiveDuringSweepSetUp{"sweepDoneMicrophone", LiveDuringSweepSetUp::SweepJobDoneBeforeTheTap,
                             AudioInput::Microphone},
        LiveDuringSweepSetUp{"sweepFirstPlayback", LiveDuringSweepSetUp::SweepJobFirst, AudioInput::SystemOutput},
        LiveDuringSweepSetUp{"liveFirstPlayback", LiveDuringSweepSetUp::LiveJobFirst, AudioInput::SystemOutput},
        LiveDuringSweepSetUp{"sweepDonePlayback", LiveDuringSweepSetUp::SweepJobDoneBeforeTheTap,
                             AudioInput::SystemOutput}),
    [](const testing::TestParamInfo<LiveDuringSweepSetUp>& info) { return std::string(info.param.name); });

// What happens while a sweep's recording is analysed, after its end: a
// stop, a newer sweep or a live start drops it, and it publishes nothing,
// neither curve nor refusal, over what came after.
struct DuringTheAnalysis {
    const char* name;
    std::function<void(AudioEngineService&)> act;
};

class DuringTheAnalysisTest : public AudioEngineRaceTest, public testing::WithParamInterface<DuringTheAnalysis> {};

TEST_P(DuringTheAnalysisTest, TheDroppedSweepPublishesNothing)
{
    for (const bool heard : {true, false}) {
        int completions = 0;
        service->sweep()->run([&] { ++completions; });
        settle();
        ASSERT_TRUE(HeardSweep::hear(engine, heard ? HeardSweep::loopback() : std::vector<float>(480000, 0.0f)));
        scheduler.advance(8.0 + RoomSweep::tail);
        ASSERT_EQ(tasks.pending(), 1u) << "the analysis, held";
        GetParam().act(*service);
        settle();
        EXPECT_EQ(completions, 1) << heard;
        EXPECT_TRUE(service->sweep()->curve().empty()) << heard;
        EXPECT_EQ(service->sweep()->refusal(), "") << heard;
        EXPECT_FALSE(service->sweep()->hasImpulseResponse()) << heard;
        service->stopMonitoring();
        settle();
        scheduler.advance(10);
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(
    AudioEngineService, DuringTheAnalysisTest,
    testing::Values(DuringTheAnalysis{"stop", [](AudioEngineService& s) { s.stopMonitoring(); }},
                    DuringTheAnalysis{"newerSweep", [](AudioEngineService& s) { s.sweep()->run([] {}); }},
                    DuringTheAnalysis{"liveStart", [](AudioEngineService& s) { s.startLiveSpectrumMonitoring(); }}),
    [](const testing::TestParamInfo<DuringTheAnalysis>& info) { return std::string(info.param.name); });

TEST_F(AudioEngineRaceTest, OnlyTheCurrentSweepReportsProgress)
{
    std::vector<double> shown;
    QObject::connect(service->sweep(), &RoomSweep::progressChanged,
                     [&] { shown.push_back(service->sweep()->progress()); });
    service->sweep()->run([] {});
    settle();
    scheduler.advance(2);
    service->sweep()->run([] {});
    settle();
    shown.clear();
    scheduler.advance(7.65); // past the older sweep's end, the tick at 7.6 s of the newer's 9.5
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "an older loop writes over the newer one";
    EXPECT_NEAR(service->sweep()->progress(), 0.8, 1e-9);
    EXPECT_EQ(scheduler.activeRepeatingTimers(), 1);
}

TEST_F(AudioEngineRaceTest, DestroyedDuringASweepItReleasesThePlayerAndTheEngine)
{
    int completions = 0;
    service->sweep()->run([&] { ++completions; });
    settle();
    scheduler.advance(1);
    ASSERT_EQ(engine.livePlayers(), 1);

    service.reset();
    EXPECT_EQ(engine.livePlayers(), 0) << "no player outlives the service on its engine";
    EXPECT_TRUE(engine.calls().mid(engine.calls().indexOf("player:play")) ==
                (QStringList{"player:play", "player:stop", "player:disconnect", "removeTap", "stop"}))
        << engine.calls().join(", ").toStdString();
    EXPECT_FALSE(engine.hasTap());
    EXPECT_FALSE(engine.isRunning());
    scheduler.advance(10);
    EXPECT_EQ(completions, 0) << "the sweep ends silently with its service";
}

} // namespace
