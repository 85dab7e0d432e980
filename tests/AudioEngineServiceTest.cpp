/*
 * Exercises the audio engine service against the fixture's fake session, permission, engine and
 * scheduler, with background jobs run inline so each job's work happens inside the call that
 * queues it, while results handed to the main thread wait for scheduler.runPending(). The tests
 * cover, in order, starting and its failures, the late permission answer, block publication and
 * spectrum smoothing, interruptions and route changes, the demo spectrum, loudness, the stereo
 * input of the system's playback, and the room sweep with its curve, impulse response, per-monitor
 * timing and refusals. Most checks compare the fakes' recorded call lists to exact sequences, so
 * the order of engine and session calls is part of what is tested. Table-driven cases call
 * makeService() so that each case starts from a fresh service.
 */
#include "AudioServiceFixture.h"
#include "AudioSignals.h"
#include "Biquad.h"
#include "HeardSweep.h"
#include "Platform/TestDoubles/InlineTasks.h"
#include "Services/Microphone/MicCompensation.h"
#include "SyntheticRoom.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace {

using Permission = MicrophonePermission::State;

// The text expected when the permission is denied at once and also when an undetermined permission
// is later refused.
const QString denied = QStringLiteral("Activa el acceso al micrófono para medir el espectro.");

// With InlineTasks the engine calls appear as soon as a start returns, so the helpers below only
// need scheduler.runPending() to bring the queued result to the main thread.
class AudioEngineServiceTest : public AudioServiceFixture<InlineTasks> {
protected:
    // Starts live monitoring and lets the engine start's result arrive.
    void startLive()
    {
        // Without the runPending that follows, isRecording() stays false, because the start's
        // result comes back through a queued call.
        service->startLiveSpectrumMonitoring();
        scheduler.runPending();
    }

    // Starts the mix analysis and lets the engine start's result arrive.
    void startMix()
    {
        service->startMixAnalysis();
        scheduler.runPending();
    }

    // Feeds one block to the tap and lets its publication run.
    void feed(const std::vector<float>& samples, double rate = 48000)
    {
        // An ASSERT inside a void helper returns only from this helper, so the calling test goes
        // on after a failed delivery and reports the failure afterwards.
        ASSERT_TRUE(engine.deliver({samples.data(), samples.size(), rate}));
        scheduler.runPending();
    }

    // The audio session set-up, as the session sees it.
    static QStringList setupCalls() { return {"category:8", "rate:48000", "buffer:0.005", "active:1"}; }
};

TEST_F(AudioEngineServiceTest, StartsIdleAndObservesTheSession)
{
    // Before any block every level reads the −80 dB display floor, whereas analysed silence reads
    // −140, as the publication test shows.
    EXPECT_FALSE(service->isRecording());
    EXPECT_FALSE(service->hasAudioError());
    EXPECT_EQ(service->liveFftMagnitudes(), BandLayout::filled(-80.0f));
    EXPECT_TRUE(service->sweep()->curve().empty());
    EXPECT_EQ(service->sweep()->progress(), 0.0);
    EXPECT_EQ(service->peakDb(), -80.0f);
    EXPECT_EQ(service->rmsDb(), -80.0f);
    EXPECT_EQ(service->microphone()->selectedProfile(), "iPhone Mic (Auto MEMS)");
    EXPECT_TRUE(session.isObserved());
    EXPECT_TRUE(engine.calls().isEmpty());

    // Destroying the service is what must remove the session observers; no stop is called first.
    service.reset();
    EXPECT_FALSE(session.isObserved()) << "observers are removed with the service";
}

TEST_F(AudioEngineServiceTest, GrantedStartSetsUpTheSessionAndTapsTheInput)
{
    QSignalSpy recording(service.get(), &AudioEngineService::isRecordingChanged);
    service->startLiveSpectrumMonitoring();
    EXPECT_EQ(session.calls(), setupCalls());
    // The tap is removed even though none was installed, so the start never stacks a second tap on
    // the input.
    EXPECT_EQ(engine.calls(), (QStringList{"removeTap", "installTap:4096", "start"}));
    EXPECT_FALSE(service->isRecording()) << "the result reaches the main thread by a queued call";
    scheduler.runPending();
    EXPECT_TRUE(service->isRecording());
    EXPECT_EQ(recording.count(), 1);
    // Exactly one background job is run for the whole start.
    EXPECT_EQ(tasks.jobs, 1);
}

// One way a start can fail: arrange sets a single failure on the fakes, error is the exact text
// expected, and tapped says whether the tap stays installed, which holds only in the engine-start
// case, where the tap goes in before the failing start.
struct StartFailure {
    const char* name;
    std::function<void(FakeAudioSession&, FakeMicrophonePermission&, FakeAudioEngine&)> arrange;
    const char* error;
    bool tapped;
};

class StartFailureTest : public AudioEngineServiceTest, public testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailureTest, BecomesASpanishErrorAndNothingRuns)
{
    // The failure is set before the start, so the start meets it at its first attempt.
    GetParam().arrange(session, permission, engine);
    service->microphone()->setProfile("Lineal Plano");
    startLive();
    // Every failure reaches the user as Spanish text, prefixed with "Error al iniciar audio: "
    // when the session or engine refused.
    EXPECT_EQ(service->audioError(), QString::fromUtf8(GetParam().error));
    EXPECT_FALSE(service->isRecording());
    EXPECT_EQ(engine.hasTap(), GetParam().tapped);
    EXPECT_FALSE(engine.isRunning());
}

INSTANTIATE_TEST_SUITE_P(
    AudioEngineService, StartFailureTest,
    testing::Values(
        StartFailure{"denied", [](auto&, auto& p, auto&) { p.state = Permission::Denied; },
                     "Activa el acceso al micrófono para medir el espectro.", false},
        StartFailure{"unknown", [](auto&, auto& p, auto&) { p.state = Permission::Unknown; },
                     "No se pudo determinar el permiso del micrófono.", false},
        StartFailure{"category", [](auto& s, auto&, auto&) { s.categoryFailure = "Categoría rechazada."; },
                     "Error al iniciar audio: Categoría rechazada.", false},
        StartFailure{"rate", [](auto& s, auto&, auto&) { s.sampleRateFailure = "Frecuencia rechazada."; },
                     "Error al iniciar audio: Frecuencia rechazada.", false},
        StartFailure{"buffer", [](auto& s, auto&, auto&) { s.bufferFailure = "Búfer rechazado."; },
                     "Error al iniciar audio: Búfer rechazado.", false},
        StartFailure{"activation", [](auto& s, auto&, auto&) { s.activationFailure = "Sesión ocupada."; },
                     "Error al iniciar audio: Sesión ocupada.", false},
        StartFailure{"noChannels",
                     [](auto&, auto&, auto& e) {
                         // An input format with no channels counts as no input at all, with the
                         // same message as a zero rate.
                         e.format = {0, 48000};
                     },
                     "Error al iniciar audio: No hay entrada de audio disponible.", false},
        StartFailure{"noRate",
                     [](auto&, auto&, auto& e) {
                         // A zero sample rate with two channels is refused exactly like the
                         // zero-channel case.
                         e.format = {2, 0};
                     },
                     "Error al iniciar audio: No hay entrada de audio disponible.", false},
        StartFailure{"engine", [](auto&, auto&, auto& e) { e.startFailure = "El dispositivo no responde."; },
                     "Error al iniciar audio: El dispositivo no responde.", true}),
    [](const testing::TestParamInfo<StartFailure>& info) { return std::string(info.param.name); });

TEST_F(AudioEngineServiceTest, UndeterminedPermissionStartsWhenTheLateAnswerIsYes)
{
    // With the answer still pending, the start must leave both the engine and the session
    // untouched.
    permission.state = Permission::Undetermined;
    service->startLiveSpectrumMonitoring();
    ASSERT_TRUE(permission.hasPendingRequest());
    EXPECT_TRUE(engine.calls().isEmpty());

    // The answer arrives on another thread, so the service has to hop to the main thread before it
    // may touch the engine.
    permission.answer(true, /*fromOtherThread=*/true);
    EXPECT_TRUE(engine.calls().isEmpty()) << "the answer is handled on the main thread";
    // One runPending brings the answer to the main thread, where the start runs inline and queues
    // its result, and the second runPending delivers that result.
    scheduler.runPending();
    scheduler.runPending();
    EXPECT_TRUE(service->isRecording());
    EXPECT_FALSE(service->hasAudioError());
}

TEST_F(AudioEngineServiceTest, UndeterminedPermissionRefusedLaterIsAnError)
{
    permission.state = Permission::Undetermined;
    service->startLiveSpectrumMonitoring();
    // A refusal that comes later ends with the same text as an immediate denial, and the engine is
    // never called.
    permission.answer(false, /*fromOtherThread=*/true);
    scheduler.runPending();
    EXPECT_EQ(service->audioError(), denied);
    EXPECT_TRUE(engine.calls().isEmpty());
}

TEST_F(AudioEngineServiceTest, PermissionAnswerAfterTheServiceIsGoneDoesNothing)
{
    permission.state = Permission::Undetermined;
    service->startLiveSpectrumMonitoring();
    // The request is still pending when the service is destroyed, so its answer must find nothing
    // left to start.
    service.reset();
    const int before = engine.calls().size();
    permission.answer(true, /*fromOtherThread=*/true);
    scheduler.runPending();
    EXPECT_EQ(engine.calls().size(), before);
}

TEST_F(AudioEngineServiceTest, SecondStartWhileRecordingDoesNothingAtAll)
{
    startLive();
    ASSERT_TRUE(service->isRecording());
    // The activation failure is a trap: if the second start did any set-up at all, this error
    // would appear.
    session.activationFailure = "no debería verse";
    service->startLiveSpectrumMonitoring();
    scheduler.runPending();
    EXPECT_EQ(engine.calls().count("start"), 1);
    EXPECT_FALSE(service->hasAudioError());
}

TEST_F(AudioEngineServiceTest, StartClearsThePreviousError)
{
    // Denied first, so that an error is in place for the next, granted start to clear.
    permission.state = Permission::Denied;
    startLive();
    ASSERT_TRUE(service->hasAudioError());
    permission.state = Permission::Granted;
    startLive();
    EXPECT_FALSE(service->hasAudioError());
    EXPECT_TRUE(service->isRecording());
}

TEST_F(AudioEngineServiceTest, EachBlockIsPublishedOnceOnTheMainThread)
{
    startLive();
    QSignalSpy magnitudes(service.get(), &AudioEngineService::liveFftMagnitudesChanged);
    const std::vector<float> silence(4096, 0.0f);
    // The block is analysed inline on delivery, but nothing is published and no level changes
    // until the main thread runs.
    ASSERT_TRUE(engine.deliver({silence.data(), silence.size(), 48000}));
    EXPECT_EQ(magnitudes.count(), 0) << "nothing changes before the main thread runs";
    EXPECT_EQ(service->rmsDb(), -80.0f);
    scheduler.runPending();
    EXPECT_EQ(magnitudes.count(), 1);
    EXPECT_FLOAT_EQ(service->rmsDb(), -140.0f);
    EXPECT_FLOAT_EQ(service->peakDb(), -140.0f);
    // From −80 towards the compensated −86.5 by a quarter of the step.
    EXPECT_NEAR(service->liveFftMagnitudes()[0], -80.0f + 0.25f * (-86.5f + 80.0f), 1e-4f);
}

TEST_F(AudioEngineServiceTest, SettledSilenceFollowsTheSelectedProfile)
{
    startLive();
    const std::vector<float> silence(4096, 0.0f);
    // 120 blocks at a quarter step each leave 0.75^120 of the starting gap, far below the 1e-3
    // tolerance, so the bands read their settled values.
    for (int block = 0; block < 120; ++block)
        feed(silence);
    // Under the default built-in profile settled silence is not flat: band 0 reads −86.5, band 21
    // −90 and band 63 −73.
    EXPECT_NEAR(service->liveFftMagnitudes()[0], -86.5f, 1e-3f);
    EXPECT_NEAR(service->liveFftMagnitudes()[21], -90.0f, 1e-3f);
    EXPECT_NEAR(service->liveFftMagnitudes()[63], -73.0f, 1e-3f);

    // With this lower-case name every band settles at −90 and none goes below it, so the floor no
    // longer varies across bands.
    service->microphone()->setProfile("iphone mic (auto mems)");
    for (int block = 0; block < 120; ++block)
        feed(silence);
    EXPECT_NEAR(service->liveFftMagnitudes()[0], -90.0f, 1e-3f);
    EXPECT_NEAR(service->liveFftMagnitudes()[63], -90.0f, 1e-3f);
    for (float level : service->liveFftMagnitudes())
        EXPECT_GE(level, -90.0f);
}

TEST_F(AudioEngineServiceTest, ToneShowsInItsBandAndBlocksWithoutDataReadSilent)
{
    startLive();
    // The flat profile keeps compensation out of the tone's band reading.
    service->microphone()->setProfile("Lineal Plano");
    const std::vector<float> tone = sineWave(1000, 48000, 4096);
    for (int block = 0; block < 30; ++block)
        feed(tone);
    EXPECT_EQ(loudestBand(service->liveFftMagnitudes()), 36);
    // −9.03 dB rms matches a sine of amplitude 0.5: 20·log10(0.5/√2) ≈ −9.03.
    EXPECT_NEAR(service->rmsDb(), -9.03f, 0.05f);

    // A block of 4096 frames with no data pointer is read as silence at the −80 floor rather than
    // as digital silence at −140.
    ASSERT_TRUE(engine.deliver({nullptr, 4096, 48000}));
    scheduler.runPending();
    EXPECT_EQ(service->rmsDb(), -80.0f);
    EXPECT_EQ(service->peakDb(), -80.0f);
}

TEST_F(AudioEngineServiceTest, StopRemovesTheTapStopsTheEngineAndResetsTheLiveState)
{
    startLive();
    service->microphone()->setProfile("Lineal Plano");
    const std::vector<float> tone = sineWave(1000, 48000, 4096);
    feed(tone);
    const float rms = service->rmsDb();
    const float smoothedBand36 = service->liveFftMagnitudes()[36];

    service->stopMonitoring();
    EXPECT_FALSE(engine.hasTap());
    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(service->isRecording());
    // A stop resets the spectrum to the −80 floor but leaves the rms and peak readings alone.
    EXPECT_EQ(service->liveFftMagnitudes(), BandLayout::filled(-80.0f));
    EXPECT_EQ(service->rmsDb(), rms) << "levels stay as they were";

    // Smoothing resumes from where it stopped, not from −80.
    startLive();
    feed(tone);
    // One block after the restart reads above what one block read before the stop, which can only
    // happen if the smoothing resumes from its held state.
    EXPECT_GT(service->liveFftMagnitudes()[36], smoothedBand36);
}

TEST_F(AudioEngineServiceTest, ABlockAnalysedAsTheEngineChangesHandsIsNotPublished)
{
    // The block's analysis ends on the audio thread just before the main
    // thread takes the engine; its results arrive after the reset.
    const std::vector<float> tone = sineWave(1000, 48000, 4096);
    const struct {
        const char* name;
        std::function<void(AudioEngineService&)> takeOver;
    } cases[] = {
        {"stop", [](AudioEngineService& s) { s.stopMonitoring(); }},
        {"sweep", [](AudioEngineService& s) { s.sweep()->run([] {}); }},
        {"other input", [](AudioEngineService& s) { s.setInputSource(AudioInput::SystemOutput); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh service for each case, so no published level is carried over from the previous
        // case.
        makeService();
        service->setInputSource(AudioInput::Microphone);
        startMix();
        // A 50 Hz block gives a level for the takeover to keep, distinct from the later 1 kHz
        // tone.
        feed(sineWave(50, 48000, 4096)); // some earlier level to be kept or reset
        const float rms = service->rmsDb();
        // This block is analysed inline, and its publication waits in the scheduler queue.
        ASSERT_TRUE(engine.deliver({tone.data(), tone.size(), 48000}));
        // The takeover runs between the analysis and its publication, so the queued results arrive
        // only after the reset.
        c.takeOver(*service);
        const BandLayout::Levels afterTakeOver = service->liveFftMagnitudes();
        scheduler.runPending();
        // The late publication must change nothing, neither the reset spectrum nor the earlier
        // rms.
        EXPECT_EQ(service->liveFftMagnitudes(), afterTakeOver);
        EXPECT_EQ(service->liveFftMagnitudes(), BandLayout::filled(-80.0f));
        EXPECT_EQ(service->rmsDb(), rms) << "nor its levels";
    }
}

TEST_F(AudioEngineServiceTest, InterruptionThatBeginsStopsAndOneThatEndsDoesNothing)
{
    startLive();
    // An end without a beginning must leave the running monitoring as it was.
    session.interrupt(AudioSession::InterruptionEnded);
    EXPECT_TRUE(service->isRecording());
    session.interrupt(AudioSession::InterruptionBegan);
    EXPECT_FALSE(service->isRecording());
    EXPECT_FALSE(engine.isRunning());
    session.interrupt(AudioSession::InterruptionEnded);
    // Five seconds after the end of the interruption, monitoring is still stopped, so no delayed
    // resume is pending either.
    scheduler.advance(5);
    EXPECT_FALSE(service->isRecording()) << "monitoring is not resumed";
}

TEST_F(AudioEngineServiceTest, RouteChangeRestartsOnceAfterTheSettleTime)
{
    startLive();
    session.changeRoute(AudioSession::NewDeviceAvailable);
    // One second after the activation a qualifying route change starts nothing, since changes
    // within 2 s of it are ignored.
    scheduler.advance(1);
    EXPECT_EQ(engine.calls().count("start"), 1) << "within 2 s of the activation";

    // From here on the test is 2.5 s past the activation, outside that 2 s window.
    scheduler.advance(1.5);
    // Only reasons 1 to 3 restart; these four reasons leave the engine alone.
    for (unsigned reason : {0u, 4u, 5u, 8u})
        session.changeRoute(reason);
    scheduler.advance(1);
    EXPECT_EQ(engine.calls().count("start"), 1) << "reasons outside 1–3";

    // The settle time counts from this first change; the category change 0.1 s later neither
    // pushes it back nor adds a restart.
    session.changeRoute(AudioSession::OldDeviceUnavailable);
    scheduler.advance(0.1);
    session.changeRoute(AudioSession::CategoryChange);
    // At 0.39 s after the first change there is still one start; at 0.41 s after it, only 0.31 s
    // after the second change, there are two.
    scheduler.advance(0.29);
    EXPECT_EQ(engine.calls().count("start"), 1) << "0.4 s later, not before";
    scheduler.advance(0.02);
    EXPECT_EQ(engine.calls().count("stop"), 1);
    EXPECT_EQ(engine.calls().count("start"), 2);
    EXPECT_TRUE(service->isRecording());
    scheduler.advance(1);
    EXPECT_EQ(engine.calls().count("start"), 2) << "two changes, one restart";
}

TEST_F(AudioEngineServiceTest, RouteChangeIsIgnoredWhenNotRecordingOrStoppedMeanwhile)
{
    // A route change while nothing records neither starts nor restarts anything.
    session.changeRoute(AudioSession::NewDeviceAvailable);
    scheduler.advance(1);
    EXPECT_TRUE(engine.calls().isEmpty());

    startLive();
    scheduler.advance(3);
    session.changeRoute(AudioSession::NewDeviceAvailable);
    // Stopping inside the settle time cancels the pending restart, so start is called only once.
    service->stopMonitoring();
    scheduler.advance(1);
    EXPECT_EQ(engine.calls().count("start"), 1);
    EXPECT_FALSE(service->isRecording());
}

TEST_F(AudioEngineServiceTest, DemoSpectrumTicksThirtyTimesASecond)
{
    // The first tick comes only after 1/30 s, so isRecording stays false until then.
    service->startDemoSpectrum();
    EXPECT_FALSE(service->isRecording());
    scheduler.advance(1.0 / 30.0);
    EXPECT_TRUE(service->isRecording());
    // The tick's bands take fixed, known values, checked at bands 0, 18 and 63.
    EXPECT_NEAR(service->liveFftMagnitudes()[0], -46.30f, 0.005f);
    EXPECT_NEAR(service->liveFftMagnitudes()[18], -33.39f, 0.005f);
    EXPECT_NEAR(service->liveFftMagnitudes()[63], -57.65f, 0.005f);
    EXPECT_TRUE(engine.calls().isEmpty()) << "the demo never touches the engine";
    EXPECT_TRUE(session.calls().isEmpty());
    EXPECT_EQ(service->rmsDb(), -80.0f);

    // Three hundred ticks, ten seconds, never leave the −80 to −12 dB range.
    for (int tick = 0; tick < 300; ++tick) {
        scheduler.advance(1.0 / 30.0);
        for (float level : service->liveFftMagnitudes()) {
            ASSERT_GE(level, -80.0f);
            ASSERT_LE(level, -12.0f);
        }
    }

    service->stopMonitoring();
    // A stop clears isRecording but leaves the demo's timer running.
    EXPECT_FALSE(service->isRecording());
    scheduler.advance(1.0 / 30.0);
    EXPECT_TRUE(service->isRecording()) << "the next tick sets it again";

    service->startDemoSpectrum();
    // The replaced timer must not keep ticking alongside the new one.
    EXPECT_EQ(scheduler.activeRepeatingTimers(), 1) << "a second start replaces the timer";
}

TEST_F(AudioEngineServiceTest, LiveInputIsMeasuredForLoudnessFromEachStartAndKeptAfterAStop)
{
    QSignalSpy changes(service->loudness(), &LiveLoudness::readingChanged);
    // The loudness meter is a separate object whose reading signal is watched from the moment of
    // the first start.
    startLive();
    EXPECT_FALSE(service->loudness()->hasReading()) << "nothing measured before the first block";

    // 1 kHz peaking at -23 dBFS on the one channel the engine delivers: -26.0
    // LUFS (one channel of a -23 LUFS stereo pair), a -23.0 dBTP true peak.
    const std::vector<float> tone = sineWave(1000, 48000, 4096 * 36, std::pow(10.0, -23.0 / 20.0));
    // 36 blocks of 4096 frames make 147,456 frames, about 3.07 s at 48 kHz.
    for (std::size_t at = 0; at < tone.size(); at += 4096)
        ASSERT_TRUE(engine.deliver({tone.data() + at, 4096, 48000}));
    scheduler.runPending();
    ASSERT_TRUE(service->loudness()->hasReading());
    EXPECT_NEAR(service->loudness()->reading().value().momentary, -26.0, 0.1);
    EXPECT_NEAR(service->loudness()->reading().value().integrated, -26.0, 0.1);
    EXPECT_NEAR(service->loudness()->reading().value().truePeak, -23.0, 0.2);
    EXPECT_GE(changes.count(), 1);

    service->stopMonitoring();
    // A stop keeps the last reading rather than clearing it.
    EXPECT_NEAR(service->loudness()->reading().value().integrated, -26.0, 0.1) << "the last figures stay after a stop";

    // A new start integrates afresh: its silence reads minus infinity, not the old tone.
    startLive();
    EXPECT_NEAR(service->loudness()->reading().value().integrated, -26.0, 0.1) << "until its first block";
    // Twelve blocks of silence, about 1.02 s, are enough to replace the old tone's figures with
    // minus infinity in every reading.
    feed(std::vector<float>(4096 * 12, 0.0f));
    EXPECT_EQ(service->loudness()->reading().value().integrated, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(service->loudness()->reading().value().momentary, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(service->loudness()->reading().value().truePeak, -std::numeric_limits<double>::infinity());
}

// ---- the system's playback, a stereo input ----

class StereoInputTest : public AudioEngineServiceTest {
protected:
    // The mix analysis of the system's playback.
    void startStereo()
    {
        // The input is chosen before the start, so the mix analysis starts directly on the
        // playback.
        service->setInputSource(AudioInput::SystemOutput);
        startMix();
    }

    // Feeds `seconds` of 1 kHz peaking at `dbfs` on the left, and on the
    // right the same times `rightGain`, in 4096-frame blocks.
    void feedStereoTone(double dbfs, float rightGain, double seconds)
    {
        // The length is rounded up to whole blocks: 3 s is 144,000 frames, 35.2 blocks, so 36
        // blocks of 147,456 frames are fed.
        const std::size_t frames = 4096 * static_cast<std::size_t>(std::ceil(seconds * 48000 / 4096));
        const std::vector<float> left = sineWave(1000, 48000, frames, std::pow(10.0, dbfs / 20.0));
        std::vector<float> right = left;
        for (float& sample : right)
            sample *= rightGain;
        for (std::size_t at = 0; at < frames; at += 4096)
            ASSERT_TRUE(engine.deliver({left.data() + at, 4096, 48000, right.data() + at}));
        scheduler.runPending();
    }

    // The largest |side| and |mid| among the vectorscope's points.
    std::pair<float, float> scopeReach() const
    {
        float side = 0, mid = 0;
        const QList<float>& points = service->vectorscopePoints();
        // The points alternate side and mid, so each pair is read together and a trailing odd
        // value is skipped.
        for (qsizetype i = 0; i + 1 < points.size(); i += 2) {
            side = std::max(side, std::abs(points[i]));
            mid = std::max(mid, std::abs(points[i + 1]));
        }
        return {side, mid};
    }
};

TEST_F(StereoInputTest, PlaybackIsMeteredAsAStereoPairAndFoldedToMonoWhenChecked)
{
    const double silence = -std::numeric_limits<double>::infinity();
    const float amplitude = static_cast<float>(std::pow(10.0, -23.0 / 20.0));
    struct Case {
        const char* name;
        float rightGain;
        bool folded;
        double loudness; // momentary and integrated, LUFS
        double correlation;
        float side; // the scope's reach across and up
        float mid;
    };
    // Each case gives the right side's gain and whether mono folding is on, with the loudness,
    // correlation and scope reach expected for it.
    const Case cases[] = {
        // -23 dBFS on both sides reads -23 LUFS; the pair lies on the mid axis.
        {"identical", 1.0f, false, -23.0, 1.0, 0.0f, amplitude * std::numbers::sqrt2_v<float>},
        {"identical, folded", 1.0f, true, -23.0, 1.0, 0.0f, amplitude * std::numbers::sqrt2_v<float>},
        // One side inverted: as loud in stereo, on the side axis, out of phase.
        {"inverted", -1.0f, false, -23.0, -1.0, amplitude * std::numbers::sqrt2_v<float>, 0.0f},
        // Folded, the sides cancel: silence, no correlation, nothing off centre.
        {"inverted, folded", -1.0f, true, silence, 0.0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh service for each case, so the correlation and scope start empty.
        makeService();
        service->setMonoChecking(c.folded);
        startStereo();
        EXPECT_FALSE(service->hasStereoImage()) << "nothing measured before the first block";
        feedStereoTone(-23.0, c.rightGain, 3.0);

        ASSERT_TRUE(service->loudness()->hasReading());
        for (double reading :
             {service->loudness()->reading().value().momentary, service->loudness()->reading().value().integrated}) {
            // Infinity cannot be compared within a tolerance, so silence is compared for exact
            // equality.
            if (std::isinf(c.loudness))
                EXPECT_EQ(reading, c.loudness);
            else
                EXPECT_NEAR(reading, c.loudness, 0.1);
        }
        ASSERT_TRUE(service->hasStereoImage());
        EXPECT_NEAR(service->stereoCorrelation(), c.correlation, 0.01) << "smoothed over 3 s";
        // Two values per dot, with the dot buffer full after 3 s of blocks.
        EXPECT_EQ(service->vectorscopePoints().size(), 2 * static_cast<qsizetype>(VectorscopeDots::capacity));
        // Every 16th frame of a 48-frame cycle: the dots reach at least cos 30° of the crest.
        const auto [side, mid] = scopeReach();
        EXPECT_LE(side, c.side + 0.002f);
        // 0.86 is just under cos 30° ≈ 0.866, the least reach the sampled dots are sure to get.
        EXPECT_GE(side, 0.86f * c.side);
        EXPECT_LE(mid, c.mid + 0.002f);
        EXPECT_GE(mid, 0.86f * c.mid);
    }
}

TEST_F(StereoInputTest, TheSpectrumIsOfBothSidesAsOneAndUncompensated)
{
    // The built-in microphone curve is chosen, but the playback never went
    // through a microphone: the same tone reads as it does through a
    // microphone with the flat profile.
    const std::vector<float> tone = sineWave(1000, 48000, 4096, 0.25);
    // A flat profile picked by name, so the reading through the microphone path carries no
    // compensation.
    service->microphone()->setProfile(QStringLiteral("Medición plana"));
    startLive();
    for (int block = 0; block < 30; ++block)
        feed(tone);
    const BandLayout::Levels throughMicrophone = service->liveFftMagnitudes();
    service->stopMonitoring();

    // The built-in curve is chosen on purpose; the playback path must ignore it.
    service->microphone()->setProfile(MicCompensation::builtInProfile);
    startStereo();
    const std::vector<float> silent(4096, 0.0f);
    for (int block = 0; block < 30; ++block) {
        // Half on each side: the fold, (L + R)/2, is the tone at half its level.
        const std::vector<float> doubled = sineWave(1000, 48000, 4096, 0.5);
        // Nothing on the right: with the left at twice the amplitude, the fold equals the earlier
        // tone exactly.
        ASSERT_TRUE(engine.deliver({doubled.data(), 4096, 48000, silent.data()}));
        scheduler.runPending();
    }
    const BandLayout::Levels& throughPlayback = service->liveFftMagnitudes();
    for (std::size_t band = 0; band < throughPlayback.size(); ++band)
        EXPECT_NEAR(throughPlayback[band], throughMicrophone[band], 0.05) << band;
}

TEST_F(StereoInputTest, AMonoMicrophoneHasNoStereoImage)
{
    // The microphone path: one channel, metered as one, and no stereo image
    // even if a second channel came along.
    startLive();
    // Live monitoring runs on the microphone whatever input the mix chose.
    EXPECT_EQ(engine.selectedInput(), AudioInput::Microphone);
    // The right side is inverted; if both channels were metered as a pair, a stereo image would
    // appear.
    feedStereoTone(-23.0, -1.0f, 1.0);
    EXPECT_FALSE(service->hasStereoImage());
    EXPECT_NEAR(service->loudness()->reading().value().integrated, -26.0, 0.1) << "one channel of a -23 LUFS pair";

    // A stereo input whose device has one channel is metered as a microphone is.
    service->stopMonitoring();
    // The system output reports one channel here, so this stereo input is metered as a single
    // channel.
    engine.systemOutputFormat = {1, 48000};
    startStereo();
    feedStereoTone(-23.0, -1.0f, 1.0);
    EXPECT_FALSE(service->hasStereoImage());
}

TEST_F(StereoInputTest, ChoosingAnotherInputMovesLiveMonitoringThere)
{
    QSignalSpy changes(service.get(), &AudioEngineService::inputSourceChanged);
    // Changing the input while nothing runs only emits the signal and touches no engine call.
    service->setInputSource(AudioInput::SystemOutput);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(engine.calls().isEmpty()) << "nothing runs, so nothing starts";

    startMix();
    ASSERT_TRUE(service->isRecording());
    EXPECT_EQ(engine.selectedInput(), AudioInput::SystemOutput);

    service->setInputSource(AudioInput::SystemOutput);
    EXPECT_EQ(changes.count(), 1) << "the same input again changes nothing";

    const qsizetype before = engine.calls().size();
    service->setInputSource(AudioInput::Microphone);
    scheduler.runPending();
    // Moving the running analysis: the tap is removed and the engine stopped, then a fresh start
    // on the new input removes, installs and starts.
    EXPECT_EQ(engine.calls().mid(before), (QStringList{"removeTap", "stop", "removeTap", "installTap:4096", "start"}));
    EXPECT_EQ(engine.selectedInput(), AudioInput::Microphone);
    EXPECT_TRUE(service->isRecording());
    EXPECT_EQ(service->inputSource(), AudioInput::Microphone);
}

TEST_F(StereoInputTest, TheRoomsMonitoringListensToTheMicrophoneWhateverTheMixChose)
{
    service->setInputSource(AudioInput::SystemOutput);
    startLive();
    // Although the system output was chosen for the mix, the room's live monitoring runs on the
    // microphone.
    EXPECT_EQ(engine.runningInput(), AudioInput::Microphone);
    service->setInputSource(AudioInput::Microphone);
    service->setInputSource(AudioInput::SystemOutput);
    // Two input changes in a row must not move the room's monitoring off the microphone.
    scheduler.runPending();
    EXPECT_EQ(engine.runningInput(), AudioInput::Microphone) << "the mix's choice leaves the room's monitoring alone";

    // The mix's analysis, left running when its tab went, gives the engine up.
    service->stopMonitoring();
    // The mix starts on the system output, and the live start that follows must take the engine
    // back to the microphone.
    startMix();
    ASSERT_EQ(engine.runningInput(), AudioInput::SystemOutput);
    startLive();
    EXPECT_EQ(engine.runningInput(), AudioInput::Microphone);
    EXPECT_TRUE(service->isRecording());
    feed(sineWave(1000, 48000, 4096));
    EXPECT_EQ(loudestBand(service->liveFftMagnitudes()), 36);

    // A mix analysis of the microphone is carried on by the room, and then no longer follows the mix.
    service->setInputSource(AudioInput::Microphone);
    service->stopMonitoring();
    startMix();
    const qsizetype before = engine.calls().size();
    // The running input is already the microphone, so the live start leaves the engine calls as
    // they were.
    startLive();
    EXPECT_EQ(engine.calls().size(), before) << "the same input: nothing to restart";
    service->setInputSource(AudioInput::SystemOutput);
    scheduler.runPending();
    // Once the room has taken over the engine, the mix's later choice of input no longer moves it.
    EXPECT_EQ(engine.runningInput(), AudioInput::Microphone);
}

TEST_F(StereoInputTest, AfterASweepThePlaybackStartsOnThePlaybackNotOnTheRunningMicrophone)
{
    // A sweep leaves the engine running on the microphone, and a start keeps
    // whatever input runs: the playback must restart it, with stereo meters.
    service->sweep()->run([] {});
    // 9.5 s covers the 8 s sweep and its 1.5 s tail, so the sweep has ended here.
    scheduler.advance(9.5);
    ASSERT_EQ(engine.runningInput(), AudioInput::Microphone);

    startStereo();
    EXPECT_EQ(engine.runningInput(), AudioInput::SystemOutput);
    // After the sweep's player is released, the switch stops the engine and starts it again on the
    // new input.
    EXPECT_EQ(engine.calls().mid(engine.calls().lastIndexOf("player:disconnect")),
              (QStringList{"player:disconnect", "removeTap", "stop", "removeTap", "installTap:4096", "start"}));
    feedStereoTone(-23.0, -1.0f, 1.0);
    EXPECT_TRUE(service->hasStereoImage());

    // Should one channel reach the stereo meters anyway, it is metered, not read past.
    const std::vector<float> mono = sineWave(1000, 48000, 4096 * 12, std::pow(10.0, -23.0 / 20.0));
    for (std::size_t at = 0; at < mono.size(); at += 4096)
        ASSERT_TRUE(engine.deliver({mono.data() + at, 4096, 48000}));
    scheduler.runPending();
    // One channel fed to the stereo meters reads −23 LUFS, the same as the identical pair does.
    EXPECT_NEAR(service->loudness()->reading().value().momentary, -23.0, 0.1);
}

TEST_F(StereoInputTest, AStartOnTheInputThatRunsKeepsTheEngineRunning)
{
    service->sweep()->run([] {});
    // The sweep has ended, and the engine still runs on the microphone.
    scheduler.advance(9.5);
    const qsizetype before = engine.calls().size();
    startLive(); // the microphone, as the sweep left it
    // Same input: the tap is swapped, with no stop and no start of the engine.
    EXPECT_EQ(engine.calls().mid(before), (QStringList{"removeTap", "installTap:4096"}));
    EXPECT_TRUE(service->isRecording());
}

TEST_F(StereoInputTest, TheRoomSweepListensThroughTheMicrophone)
{
    service->setInputSource(AudioInput::SystemOutput);
    service->sweep()->run([] {});
    scheduler.runPending();
    // The sweep records through the microphone while the chosen input for live monitoring stays as
    // it was.
    EXPECT_EQ(engine.selectedInput(), AudioInput::Microphone);
    EXPECT_TRUE(engine.hasTap());
    EXPECT_EQ(service->inputSource(), AudioInput::SystemOutput) << "live monitoring keeps its choice";
}

// ---- sweep ----

class SweepTest : public AudioEngineServiceTest {
protected:
    void runSweep()
    {
        // The sweep's set-up runs inline, and runPending delivers its result, so the sweep is
        // playing when runSweep returns.
        service->sweep()->run([this] { ++completions; });
        scheduler.runPending();
    }

    int completions = 0;
};

TEST_F(SweepTest, SuccessfulSweepPublishesProgressThenTheCurve)
{
    startLive();
    // The input reports two channels, yet the mono sweep player is connected with one channel.
    engine.format = {2, 48000};
    QSignalSpy curve(service->sweep(), &RoomSweep::curveChanged);
    runSweep();
    // The first four session calls belong to the live start; the sweep then repeats the same
    // set-up.
    EXPECT_EQ(session.calls().mid(4), setupCalls()) << "the sweep sets the session up again";
    // The first three engine calls are the live start's; the sweep stops the engine, taps,
    // connects its player, starts and plays.
    EXPECT_EQ(engine.calls().mid(3), (QStringList{"removeTap", "stop", "removeTap", "installTap:4096",
                                                  "player:connect:1@48000", "start", "player:play"}));
    // 8 s at 48 kHz: the player gets exactly the generated sweep.
    EXPECT_EQ(engine.playedSamples(), SineSweep::generate(8, 48000)->samples);
    EXPECT_TRUE(service->isRecording());
    EXPECT_EQ(service->sweep()->progress(), 0.0);
    EXPECT_TRUE(service->sweep()->curve().empty());

    // A perfect loopback, which each band reads against what the sweep itself reaches there.
    ASSERT_TRUE(HeardSweep::hear(engine, HeardSweep::loopback(0.5f)));
    // The progress covers the 8 s sweep and its 1.5 s tail.
    scheduler.advance(0.1);
    EXPECT_NEAR(service->sweep()->progress(), 0.1 / 9.5, 1e-9);
    // 3.85 s have elapsed, but progress reflects the last tick, at 3.8 s: 3.8 / 9.5 = 0.4.
    scheduler.advance(3.75); // the tick at 3.8 s
    EXPECT_NEAR(service->sweep()->progress(), 0.4, 1e-9);
    // 8.85 s elapsed: the sweep itself has ended but its tail is still being recorded.
    scheduler.advance(5.0);
    EXPECT_TRUE(service->isRecording()) << "still listening for the tail";
    EXPECT_LT(service->sweep()->progress(), 1.0);
    EXPECT_TRUE(service->sweep()->curve().empty());
    EXPECT_EQ(completions, 0);

    // 9.55 s elapsed, past the 9.5 s end: the analysis runs inline, so the curve, completion and
    // 1.0 progress all land together.
    scheduler.advance(0.7);
    EXPECT_EQ(service->sweep()->progress(), 1.0);
    EXPECT_FALSE(service->isRecording());
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(service->sweep()->curve().size(), 64u);
    EXPECT_EQ(curve.count(), 1);
    EXPECT_EQ(service->sweep()->refusal(), "");
    // Built-in profile: a flat system reads the profile's correction in every band.
    const BandLayout::Levels& correction = MicCompensation::iphoneMemsCompensation();
    for (int k = 0; k < BandLayout::bandCount; ++k)
        EXPECT_NEAR(service->sweep()->curve()[k].db, correction[k], 1e-4f) << "band " << k;
    EXPECT_EQ(service->sweep()->curveForView().size(), 64);
    // After the ten earlier calls, the end releases the player and the tap but leaves the engine
    // running.
    EXPECT_EQ(engine.calls().mid(10), (QStringList{"player:stop", "player:disconnect", "removeTap"}));
    EXPECT_TRUE(engine.isRunning()) << "the engine keeps running until the next stop";
    EXPECT_EQ(engine.livePlayers(), 0);

    scheduler.advance(20);
    EXPECT_EQ(completions, 1);
    // No repeating timer outlives the finished sweep.
    EXPECT_EQ(scheduler.activeRepeatingTimers(), 0);
}

TEST_F(SweepTest, AKnownColouringReadsAsItself)
{
    // A low cut below 80 Hz and a +6 dB shelf above 5 kHz between the sweep
    // and the microphone, 1500 frames of latency, blocks of 4096, recorded
    // 6 dB down so that the shelf's boost stays under full scale.
    service->microphone()->setProfile("Lineal Plano");
    runSweep();
    const Biquad lowCut = Biquad::highPass(80, 48000);
    const Biquad shelf = Biquad::highShelf(5000, 6, 48000);
    std::vector<float> recording(1500, 0.0f);
    // The played sweep passes through the low cut and then the shelf, and is halved, behind 1500
    // frames of silence.
    for (const float sample : shelf.filter(lowCut.filter(engine.playedSamples())))
        recording.push_back(0.5f * sample);
    // 38,400 frames add a 0.8 s tail of silence after the filtered sweep.
    recording.resize(recording.size() + 38400, 0.0f);
    ASSERT_TRUE(HeardSweep::hear(engine, recording));
    scheduler.advance(9.5);
    ASSERT_EQ(service->sweep()->curve().size(), 64u) << service->sweep()->refusal().toStdString();

    const auto magnitude = [&](double frequency) {
        return lowCut.magnitudeDb(frequency, 48000) + shelf.magnitudeDb(frequency, 48000);
    };
    // The curve reads relative to the reference band, so the expected value subtracts the
    // colouring found there.
    const double atReference = magnitude(BandLayout::centre(BandLayout::referenceBand));
    // Below band 8 (47 Hz) each band reads one bin under it through a window
    // that spreads over ±2 bins (±23 Hz): there the reading is the colouring
    // averaged over its neighbourhood, not its value at the band's centre.
    for (int k = 8; k < BandLayout::bandCount; ++k) {
        EXPECT_NEAR(service->sweep()->curve()[k].db, magnitude(BandLayout::centre(k)) - atReference, 1.0)
            << "band " << k << " at " << BandLayout::centre(k) << " Hz";
    }
}

TEST_F(SweepTest, ProfileAtTheEndDecidesTheCurve)
{
    runSweep();
    ASSERT_TRUE(HeardSweep::hear(engine, HeardSweep::loopback()));
    // The profile changes after the recording is heard but before the end, and the curve follows
    // the new profile, reading flat.
    service->microphone()->setProfile("Dayton EMM-6");
    scheduler.advance(9.5);
    ASSERT_EQ(service->sweep()->curve().size(), 64u);
    for (const SineSweep::CurvePoint& point : service->sweep()->curve())
        EXPECT_EQ(point.db, 0.0f) << "a perfect loopback, flat profile";
}

TEST_F(SweepTest, DurationFollowsTheInputRate)
{
    engine.format = {1, 44100};
    runSweep();
    // The sweep keeps its 384,000 samples, so at 44.1 kHz it lasts 8.707 s, and with the tail
    // about 10.207 s in all.
    const double measured = 384000.0 / 44100.0 + RoomSweep::tail;
    scheduler.advance(measured / 2);
    EXPECT_NEAR(service->sweep()->progress(), 0.5, 0.012);
    // At 0.01 s before the end no completion yet; 0.01 s past it, exactly one.
    scheduler.advance(measured / 2 - 0.01);
    EXPECT_EQ(completions, 0);
    scheduler.advance(0.02);
    EXPECT_EQ(completions, 1);
}

TEST_F(SweepTest, StopMakesTheSweepStale)
{
    runSweep();
    scheduler.advance(2);
    // Stopped 2 s in, the sweep becomes stale, and its progress loop ends at the stop.
    service->stopMonitoring();
    const double progressAtStop = service->sweep()->progress();
    EXPECT_FALSE(service->isRecording());
    // The user comes back and monitors live before the stale sweep ends.
    startLive();
    // The stale sweep's end comes inside these 8 s; it completes once but publishes nothing, and
    // raises no error.
    scheduler.advance(8);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(service->sweep()->curve().empty());
    EXPECT_FALSE(service->hasAudioError());
    EXPECT_EQ(engine.livePlayers(), 0);
    EXPECT_TRUE(engine.calls().contains("player:disconnect"));
    EXPECT_TRUE(service->isRecording()) << "the stale sweep leaves the live monitoring alone";
    EXPECT_TRUE(engine.hasTap());
    EXPECT_EQ(service->sweep()->progress(), progressAtStop) << "the stale sweep's progress loop ended at the stop";
}

TEST_F(SweepTest, NewerSweepMakesTheOlderOneStale)
{
    runSweep();
    scheduler.advance(1);
    int newerCompletions = 0;
    // The newer sweep starts 1 s after the older one, so their ends are 1 s apart.
    service->sweep()->run([&] { ++newerCompletions; });
    scheduler.runPending();
    ASSERT_TRUE(HeardSweep::hear(engine, HeardSweep::loopback())); // to the newer sweep's tap
    EXPECT_TRUE(service->sweep()->curve().empty());
    // At 9.5 s the older sweep ends with its tail; the newer one still has 1 s left.
    scheduler.advance(8.5); // the older sweep's end, with its tail
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(service->sweep()->curve().empty()) << "the older sweep publishes nothing";
    scheduler.advance(1.0);
    EXPECT_EQ(newerCompletions, 1);
    EXPECT_EQ(service->sweep()->curve().size(), 64u);
}

// The sweep and its tail recorded through a room of 0.5 s reverberation
// behind its direct sound, 1500 frames late: its impulse response, reverberation time per octave and
// fine response are published once the recording is analysed, and export.
TEST_F(SweepTest, RecordingGivesTheRoomsImpulseResponse)
{
    QSignalSpy published(service->sweep(), &RoomSweep::impulseResponseChanged);
    runSweep();
    std::vector<float> room = SyntheticRoom::decayingNoise(0.5, 1.5, 3);
    // The direct sound lands on the first sample of the decaying room, before 1500 frames of delay
    // are put in front of it.
    room[0] += 0.1f; // the direct sound
    room.insert(room.begin(), 1500, 0.0f);
    const std::vector<float> recording = SyntheticRoom::recordThrough(room);
    // Only whole blocks are delivered, so any remainder short of 4096 frames is dropped.
    for (std::size_t at = 0; at + 4096 <= recording.size(); at += 4096)
        ASSERT_TRUE(engine.deliver({recording.data() + at, 4096, 48000}));
    EXPECT_FALSE(service->sweep()->hasImpulseResponse());
    scheduler.advance(9.5);

    ASSERT_TRUE(service->sweep()->hasImpulseResponse()) << service->sweep()->impulseResponseError().toStdString();
    EXPECT_TRUE(service->sweep()->impulseResponseError().isEmpty());
    EXPECT_EQ(published.count(), 1);
    // The measured latency must fall within one frame of the 1500 inserted.
    EXPECT_NEAR(service->sweep()->impulse().response->latencySeconds, 1500 / 48000.0, 1 / 48000.0);
    const QVariantList bands = service->sweep()->reverberationBandsForView();
    // Seven octave bands, of which the third is 500 Hz.
    ASSERT_EQ(bands.size(), 7);
    EXPECT_EQ(bands[2].toMap()[QStringLiteral("frequency")].toInt(), 500);
    for (const QVariant& band : bands) {
        const QVariantMap values = band.toMap();
        EXPECT_TRUE(values[QStringLiteral("hasValue")].toBool()) << values[QStringLiteral("frequency")].toInt();
        EXPECT_EQ(values[QStringLiteral("figure")].toString(), "T30");
        EXPECT_NEAR(values[QStringLiteral("seconds")].toDouble(), 0.5, 0.1)
            << values[QStringLiteral("frequency")].toInt();
    }

    QSignalSpy curveChanged(service->sweep(), &RoomSweep::fineResponseCurveChanged);
    // Sixth-octave smoothing is the default.
    EXPECT_EQ(service->sweep()->fineResponseSmoothing(), 6);
    const QVariantList sixth = service->sweep()->fineResponseCurveForView();
    ASSERT_GT(sixth.size(), 400);
    service->sweep()->setFineResponseSmoothing(12);
    // 5 is not a supported smoothing, so the setting and the count of changes both stay as they
    // were.
    service->sweep()->setFineResponseSmoothing(5); // not a smoothing: ignored
    EXPECT_EQ(service->sweep()->fineResponseSmoothing(), 12);
    EXPECT_EQ(curveChanged.count(), 1);
    EXPECT_NE(service->sweep()->fineResponseCurveForView(), sixth);

    QTemporaryDir folder;
    // An empty string means success, and a CSV with the same base name is written next to the WAV.
    EXPECT_EQ(service->sweep()->exportImpulseResponse(folder.filePath("sala.wav")), QString());
    EXPECT_TRUE(QFile::exists(folder.filePath("sala.wav")));
    EXPECT_TRUE(QFile::exists(folder.filePath("sala.csv")));
    // A folder that does not exist gives an error text instead of writing a file.
    EXPECT_TRUE(service->sweep()
                    ->exportImpulseResponse(folder.filePath("no existe/sala.wav"))
                    .startsWith("No se puede guardar"));

    // A new sweep clears what the last one measured.
    runSweep();
    // Running a new sweep clears the impulse response and the reverberation bands at once, before
    // it has measured anything.
    EXPECT_FALSE(service->sweep()->hasImpulseResponse());
    EXPECT_TRUE(service->sweep()->reverberationBandsForView().isEmpty());
}

// Two monitors at their own distances, heard through the microphone double:
// each sweep of one monitor starts its stream with the timing reference on
// the left, and each stream has a latency of its own.
struct TwoMonitorRoom {
    // The delays are in frames from the stream's start to the microphone, and each monitor has its
    // own gain.
    std::size_t leftDelay = 0; // frames
    std::size_t rightDelay = 0;
    float leftGain = 0.5f;
    float rightGain = 0.5f;

    // What the microphone records of a played stereo stream `latency` frames late.
    std::vector<float> heard(const std::vector<float>& played, std::size_t latency) const
    {
        // The played stream is interleaved stereo, so frames are half its samples.
        const std::size_t frames = played.size() / 2;
        // The recording runs for the latency, the larger delay, the stream and 72,000 frames, 1.5
        // s, of tail.
        std::vector<float> recording(latency + std::max(leftDelay, rightDelay) + frames + 72000, 0.0f);
        for (std::size_t n = 0; n < frames; ++n) {
            // Both monitors add into the one microphone track, each after its own delay and scaled
            // by its own gain.
            recording[latency + leftDelay + n] += leftGain * played[2 * n];
            recording[latency + rightDelay + n] += rightGain * played[2 * n + 1];
        }
        return recording;
    }
};

TEST_F(SweepTest, EachMonitorIsMeasuredAloneAndTimedWhateverTheLatency)
{
    // The right monitor is 7 frames farther than the left.
    const TwoMonitorRoom room{.leftDelay = 300, .rightDelay = 307};
    MonitorArrivals& arrivals = *service->sweep()->arrivals();
    EXPECT_EQ(arrivals.differenceText(), "Diferencia: mide cada monitor por separado");

    // Each monitor is swept alone, with its own stream latency: 1500 frames for the left, 4100 for
    // the right.
    const std::pair<const char*, std::size_t> sweeps[] = {{"left", 1500}, {"right", 4100}};
    for (const auto& [monitor, latency] : sweeps) {
        service->sweep()->setMonitorKey(monitor);
        runSweep();
        const std::vector<float> played = engine.playedSamples();
        // A single-monitor sweep plays a two-channel stream, unlike the mono sweep.
        EXPECT_TRUE(engine.calls().contains("player:connect:2@48000")) << monitor;
        // 1.5 s ahead of the 8 s sweep: the reference, on the left only.
        ASSERT_EQ(played.size(), 2u * (72000 + 384000)) << monitor;
        ASSERT_TRUE(HeardSweep::hear(engine, room.heard(played, latency))) << monitor;
        // 11 s covers the 1.5 s reference, the 8 s sweep and 1.5 s of tail.
        scheduler.advance(11.0);
        ASSERT_EQ(service->sweep()->curve().size(), 64u) << monitor;
        EXPECT_EQ(service->sweep()->measuredMonitor(), *Monitors::fromKey(monitor));
        // The band curve is the monitor's, not the reference's.
        for (int k = 0; k < BandLayout::bandCount; ++k)
            EXPECT_NEAR(service->sweep()->curve()[k].db, MicCompensation::iphoneMemsCompensation()[k], 0.3f)
                << monitor << ", band " << k;
    }
    // Seven frames apart, whatever each stream's latency.
    ASSERT_TRUE(arrivals.hasBoth());
    // The difference comes from the time after the reference, so the 2600-frame difference in
    // latency cancels.
    EXPECT_NEAR(arrivals.right()->afterReference - arrivals.left()->afterReference, 7 / 48000.0, 0.00002);
    EXPECT_EQ(arrivals.differenceText(), "Diferencia: 0.15 ms (5 cm): retrasa el izquierdo 0.15 ms");
    // (1500 + 300) / 48000 = 37.50 ms.
    EXPECT_EQ(arrivals.leftText(), "Izquierdo: 37.50 ms") << "300 frames behind a latency of 1500";
    // The right arrival is read from the left one plus the difference, 37.50 + 7/48 ≈ 37.65 ms,
    // and not from its own 4100-frame latency.
    EXPECT_EQ(arrivals.rightText(), "Derecho: 37.65 ms");

    // A sweep of both plays the mono sweep, and leaves the timing as it was.
    service->sweep()->setMonitorKey("both");
    // An unknown key leaves the last valid key in place.
    service->sweep()->setMonitorKey("centre"); // not a monitor: ignored
    EXPECT_EQ(service->sweep()->monitorKey(), "both");
    runSweep();
    // A sweep of both monitors plays the plain mono sweep, without any reference.
    EXPECT_EQ(engine.playedSamples(), SineSweep::generate(8, 48000)->samples);
    ASSERT_TRUE(HeardSweep::hear(engine, HeardSweep::loopback(0.5f, 700)));
    scheduler.advance(9.5);
    ASSERT_EQ(service->sweep()->curve().size(), 64u);
    EXPECT_EQ(service->sweep()->measuredMonitor(), Monitor::Both);
    // The sweep of both leaves the earlier timing and its text exactly as they were.
    EXPECT_EQ(arrivals.differenceText(), "Diferencia: 0.15 ms (5 cm): retrasa el izquierdo 0.15 ms");
}

// A sweep whose recording holds no measurement ends with why, and with no
// band curve and no figures; a clipped one too. The next sweep that is
// heard clears the refusal.
TEST_F(SweepTest, ARecordingThatHeardNothingIsNoResult)
{
    // Scaled four times and clamped to ±1, the loopback saturates.
    std::vector<float> clipped = HeardSweep::loopback(1.0f, 700);
    for (float& sample : clipped)
        sample = std::clamp(sample * 4.0f, -1.0f, 1.0f);
    const std::size_t frames = HeardSweep::loopback().size();
    // The sweep at 0.0005 lies under noise at 0.02, forty times louder.
    std::vector<float> buried = HeardSweep::loopback(0.0005f);
    const std::vector<float> loudHiss = whiteNoise(0.02f, frames, 8);
    for (std::size_t n = 0; n < frames; ++n)
        buried[n] += loudHiss[n];
    const struct {
        const char* name;
        std::vector<float> recording;
        const char* refusal; // its beginning
    } cases[] = {
        {"no block at all", {}, "No se oyó el barrido: "},
        {"digital silence (a muted microphone)", std::vector<float>(frames, 0.0f), "No se oyó el barrido: "},
        {"microphone hiss only", whiteNoise(0.001f, frames, 5), "No se oyó el barrido por encima del ruido"},
        {"sweep buried in noise", buried, "No se oyó el barrido por encima del ruido"},
        {"clipped", clipped, "La grabación satura: "},
    };
    for (const auto& c : cases) {
        QSignalSpy curve(service->sweep(), &RoomSweep::curveChanged);
        // Reset for each case, so every case must complete exactly once.
        completions = 0;
        runSweep();
        ASSERT_TRUE(HeardSweep::hear(engine, c.recording)) << c.name;
        scheduler.advance(9.5);
        EXPECT_TRUE(service->sweep()->refusal().startsWith(QString::fromUtf8(c.refusal)))
            << c.name << ": " << service->sweep()->refusal().toStdString();
        EXPECT_FALSE(service->sweep()->isRunning()) << c.name;
        EXPECT_EQ(completions, 1) << c.name;
        // A refusal never sets a curve, not even an empty one.
        EXPECT_EQ(curve.count(), 0) << c.name << ": never set";
        EXPECT_TRUE(service->sweep()->curve().empty()) << c.name;
        EXPECT_FALSE(service->sweep()->hasImpulseResponse()) << c.name;
        EXPECT_TRUE(service->sweep()->fineResponseCurveForView().isEmpty()) << c.name;
        // The export refuses when there is no impulse response, before it ever looks at the path.
        EXPECT_EQ(service->sweep()->exportImpulseResponse(QStringLiteral("/tmp/sala.wav")),
                  "No hay respuesta al impulso que exportar: mide la sala primero.")
            << c.name;
        // A refusal concerns only the measurement, so it is not reported as an audio error.
        EXPECT_FALSE(service->hasAudioError()) << c.name << ": the sweep itself ran";
    }

    // A sweep at a low level, but clear of the hiss under it, is a result.
    std::vector<float> quiet = HeardSweep::loopback(0.01f);
    const std::vector<float> hiss = whiteNoise(0.0005f, quiet.size(), 9);
    for (std::size_t n = 0; n < quiet.size(); ++n)
        quiet[n] += hiss[n];
    runSweep();
    // Merely starting a sweep is enough to clear the last refusal.
    EXPECT_EQ(service->sweep()->refusal(), "") << "a new sweep clears the last refusal";
    ASSERT_TRUE(HeardSweep::hear(engine, quiet));
    scheduler.advance(9.5);
    EXPECT_EQ(service->sweep()->refusal(), "");
    EXPECT_EQ(service->sweep()->curve().size(), 64u);
    EXPECT_TRUE(service->sweep()->hasImpulseResponse()) << service->sweep()->impulseResponseError().toStdString();
}

TEST_F(SweepTest, NoInputIsReportedAndNothingIsAttached)
{
    // No channels and no rate: the sweep reports it, completes once, and attaches neither tap nor
    // player.
    engine.format = {0, 0};
    runSweep();
    EXPECT_EQ(service->audioError(), "No hay entrada de audio disponible para el barrido.");
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(engine.hasTap());
    EXPECT_FALSE(engine.calls().contains("player:connect:1@48000"));
    EXPECT_EQ(engine.livePlayers(), 0);
    // Ten seconds later there is still only one completion, so nothing about the failed sweep was
    // left scheduled.
    scheduler.advance(10);
    EXPECT_EQ(completions, 1);
}

TEST_F(SweepTest, SessionOrEngineFailureIsReportedOnce)
{
    session.activationFailure = "Sesión ocupada.";
    // A session failure comes before the player is connected.
    runSweep();
    EXPECT_EQ(service->audioError(), "Error en barrido: Sesión ocupada.");
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(engine.calls().contains("player:connect:1@48000"));

    session.activationFailure.reset();
    engine.startFailure = "El dispositivo no responde.";
    // The engine failure comes after the player has been connected, and it is disconnected again.
    runSweep();
    EXPECT_EQ(service->audioError(), "Error en barrido: El dispositivo no responde.");
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(engine.calls().endsWith("player:disconnect"));
    EXPECT_TRUE(engine.hasTap()) << "a tap installed before a failed start stays";
    EXPECT_FALSE(service->isRecording());
    // After the failure no second completion comes later.
    scheduler.advance(10);
    EXPECT_EQ(completions, 2);
}

TEST_F(SweepTest, FailureOfAStaleSweepShowsNoError)
{
    engine.startFailure = "El dispositivo no responde.";
    // The engine fails inline, but the failure reaches the main thread only after the stop has
    // made this sweep stale.
    service->sweep()->run([this] { ++completions; });
    // Stale before the queued failure reaches the main thread.
    service->stopMonitoring();
    scheduler.runPending();
    EXPECT_EQ(completions, 1);
    // The stale sweep's failure still completes the sweep once, yet shows no error.
    EXPECT_FALSE(service->hasAudioError());
}

} // namespace
