// The room tab in the real root view on the real audio backends, against a
// private PulseAudio server whose microphone hears what its speaker plays:
// taps through the window run the real 8 s sweep, and live monitoring shows
// a played tone.

#include "AudioSignals.h"
#include "ContentViewModel.h"
#include "DesktopMicrophonePermission.h"
#include "EventLoopScheduler.h"
#include "EventWait.h"
#include "PulseEnvironment.h"
#include "QmlHarness.h"
#include "QtAudioEngine.h"
#include "QtAudioSession.h"
#include "ShellDoubles.h"
#include "TestDoubles/RecordingHaptics.h"
#include "ThreadPoolTasks.h"
#include "Visualizers.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <optional>

namespace {

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new PulseEnvironment);

class RoomTabLoopbackTest : public testing::Test {
protected:
    void SetUp() override
    {
        session.emplace(scheduler);
        engine.emplace(*session);
        // Everything but the audio stays a test double: no network, no sensor.
        const AudioEngineService::Backends audio{*session, permission, *engine, tasks};
        shell = std::make_unique<ContentViewModel>(
            doubles.platform(scheduler, QmlHarness::haptics(), {}, nullptr, &audio));
        harness = QmlHarness::rootView(shell.get());
        ASSERT_TRUE(harness->isReady()) << harness->errors().toStdString();
    }

    void TearDown() override
    {
        harness.reset();
        shell.reset();
    }

    QQuickItem* find(const char* objectName) const
    {
        auto* screen = harness->item(QStringLiteral("screenLoader"))->property("item").value<QQuickItem*>();
        return screen->findChild<QQuickItem*>(QString::fromLatin1(objectName));
    }

    // A tap on the tab bar's item labelled `label`.
    void tapTab(const QString& label)
    {
        for (QQuickItem* item : QmlHarness::descendants(harness->item(QStringLiteral("tabBar"))))
            if (item->property("emphasis").isValid() && item->property("label").toString() == label) {
                harness->click(item);
                return;
            }
        ADD_FAILURE() << "no tab " << label.toStdString();
    }

    AudioEngineService& audio() const { return *shell->audioService(); }

    EventLoopScheduler scheduler;
    ShellDoubles doubles;
    DesktopMicrophonePermission permission;
    ThreadPoolTasks tasks;
    std::optional<QtAudioSession> session;
    std::optional<QtAudioEngine> engine;
    std::unique_ptr<ContentViewModel> shell;
    std::unique_ptr<QmlHarness> harness;
};

TEST_F(RoomTabLoopbackTest, TheSweepButtonRunsTheRealSweepAndShowsSixtyFourBars)
{
    tapTab(QStringLiteral("Sala"));
    ASSERT_TRUE(waitUntil([&] { return audio().isRecording(); }, 5)) << audio().audioError().toStdString();

    harness->click(find("monitoringButton")); // the sweep button waits while monitoring runs
    ASSERT_TRUE(waitUntil([&] { return find("sweepButton")->isEnabled(); }, 5));
    harness->click(find("sweepButton"));
    ASSERT_TRUE(waitUntil([&] { return !audio().measuredSweepCurve().empty(); }, 20))
        << audio().audioError().toStdString();
    runEventsFor(0.2);
    EXPECT_TRUE(audio().audioError().isEmpty()) << audio().audioError().toStdString();
    EXPECT_TRUE(find("responseCard")->isVisible());
    EXPECT_EQ(find("responseBars")->property("curve").toList().size(), 64);
    EXPECT_EQ(find("progressText")->property("text").toString(), "Barrido en curso: 100%");
    EXPECT_EQ(find("sweepButton")->property("title").toString(), "INICIAR BARRIDO 20 Hz–20 kHz");
}

TEST_F(RoomTabLoopbackTest, LiveMonitoringLiftsThePlayedTonesBand)
{
    tapTab(QStringLiteral("Sala"));
    ASSERT_TRUE(waitUntil([&] { return audio().isRecording(); }, 5)) << audio().audioError().toStdString();

    ASSERT_TRUE(PulseEnvironment::server->play(sineWave(300, 48000, 48000 * 3, 0.5)));
    runEventsFor(2.0);
    const QList<float> shown = find("spectrumBars")->property("levels").value<QList<float>>();
    ASSERT_EQ(shown.size(), 64);
    const int band = loudestBand(shown);
    EXPECT_LT(band, Visualizers::spectrumBarCount) << "a band the spectrum draws";
    EXPECT_GT(Visualizers::spectrumBarHeight(shown[band]), 100);
    EXPECT_LT(Visualizers::spectrumBarHeight(shown[band - 10]), 60) << "the tone's band stands out";
}

} // namespace
