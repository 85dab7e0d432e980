// The room tab in the real root view on the real audio backends, against a
// private PulseAudio server whose microphone hears what its speaker plays:
// taps through the window run the real 8 s sweep, and live monitoring shows
// a played tone.

#include "AudioSignals.h"
#include "EventWait.h"
#include "PulseEnvironment.h"
#include "RealAudioRootViewFixture.h"
#include "Services/Room/MeasurementHistory.h"
#include "Views/Charts/Visualizers.h"

#include <QQuickItem>
#include <QScopeGuard>

#include <gtest/gtest.h>


namespace {

// gtest takes ownership of the registered environment and runs its SetUp before the first test and
// its TearDown after the last, so every test in this binary shares the one server that
// PulseEnvironment::server reaches.
[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new PulseEnvironment);

using RoomTabLoopbackTest = RealAudioRootViewFixture;

TEST_F(RoomTabLoopbackTest, TheSweepButtonRunsTheRealSweepAndShowsSixtyFourBars)
{
    tapTab(QStringLiteral("Sala"));
    // The second argument bounds the wait. If live monitoring never starts recording, the audio
    // service's error is printed, because without a running capture nothing later in the test can
    // be heard.
    ASSERT_TRUE(waitUntil([&] { return service().isRecording(); }, 5)) << service().audioError().toStdString();

    harness->click(find("sweepButton")); // it takes over from the live monitoring
    // The sweep runs 8 s plus a tail, so a bound of 20 leaves room for the real backends. A
    // non-empty curve is the first sign that the sweep finished and was analysed.
    ASSERT_TRUE(waitUntil([&] { return !service().sweep()->curve().empty(); }, 20))
        << service().audioError().toStdString();
    // Lets queued signals reach the QML bindings before their properties are read.
    runEventsFor(0.2);
    EXPECT_TRUE(service().audioError().isEmpty()) << service().audioError().toStdString();
    EXPECT_TRUE(find("responseCard")->isVisible());
    // The response is drawn as 64 bars, the same count the test-double tests expect.
    EXPECT_EQ(find("responseBars")->property("curve").toList().size(), 64);
    EXPECT_EQ(find("progressText")->property("text").toString(), "Barrido completado");
    EXPECT_EQ(find("sweepButton")->property("title").toString(), "INICIAR BARRIDO 20 Hz–20 kHz");
}

// The microphone muted: the real sweep plays and ends saying it was not
// heard, and keeps nothing.
TEST_F(RoomTabLoopbackTest, ASilentMicrophonesSweepEndsUnheardAndKeepsNothing)
{
    const auto server = PulseEnvironment::server;
    // Mutes the private server's microphone source through pactl. The scope guard unmutes it on
    // every exit, including an early ASSERT return, so later tests on the shared server hear their
    // sweeps again.
    server->pactl({QStringLiteral("set-source-mute"), QStringLiteral("testmic"), QStringLiteral("1")});
    const auto unmute = qScopeGuard([&] {
        server->pactl({QStringLiteral("set-source-mute"), QStringLiteral("testmic"), QStringLiteral("0")});
    });
    tapTab(QStringLiteral("Sala"));
    ASSERT_TRUE(waitUntil([&] { return service().isRecording(); }, 5)) << service().audioError().toStdString();
    // History can already hold entries from earlier tests on the same shell, so the check compares
    // against this count rather than against zero.
    const qsizetype kept = shell->measurementHistory()->history().size();

    harness->click(find("sweepButton"));
    // Waiting for the sweep to start first matters: otherwise the next wait for it to stop would
    // pass at once, before anything ran.
    ASSERT_TRUE(waitUntil([&] { return service().sweep()->isRunning(); }, 5));
    ASSERT_TRUE(waitUntil([&] { return !service().sweep()->isRunning(); }, 20)) << service().audioError().toStdString();
    runEventsFor(0.2);
    EXPECT_TRUE(service().audioError().isEmpty()) << service().audioError().toStdString();
    const QString said = find("progressText")->property("text").toString();
    EXPECT_TRUE(said.startsWith("No se oyó el barrido")) << said.toStdString();
    EXPECT_TRUE(find("sweepProgress")->isVisible());
    EXPECT_TRUE(service().sweep()->curve().empty());
    EXPECT_EQ(shell->measurementHistory()->history().size(), kept);
    EXPECT_FALSE(find("measurementActions")->isVisible()) << "nothing shown to export or send";
}

TEST_F(RoomTabLoopbackTest, LiveMonitoringLiftsThePlayedTonesBand)
{
    tapTab(QStringLiteral("Sala"));
    ASSERT_TRUE(waitUntil([&] { return service().isRecording(); }, 5)) << service().audioError().toStdString();

    // Plays 3 s of a 300 Hz tone at half amplitude (48000 × 3 samples at 48 kHz) through the
    // server's speaker, which its microphone hears.
    ASSERT_TRUE(PulseEnvironment::server->play(sineWave(300, 48000, 48000 * 3, 0.5)));
    // Two seconds fall inside the tone's three, so the spectrum is read while the tone still
    // plays.
    runEventsFor(2.0);
    const QList<float> shown = find("spectrumBars")->property("levels").value<QList<float>>();
    ASSERT_EQ(shown.size(), 64);
    const int band = loudestBand(shown);
    EXPECT_LT(band, Visualizers::spectrumBarCount) << "a band the spectrum draws";
    EXPECT_GT(Visualizers::spectrumBarHeight(shown[band]), 100);
    // The band ten positions lower has to stay under 60 while the loudest tops 100, so a spectrum
    // that is raised everywhere fails.
    EXPECT_LT(Visualizers::spectrumBarHeight(shown[band - 10]), 60) << "the tone's band stands out";
}

} // namespace
