// The room tab in the real root view, over the audio engine's test double:
// taps through the window on the virtual clock.

#include "AccessibilityTree.h"
#include "RootViewFixture.h"


#include <QQuickItem>

#include <gtest/gtest.h>


namespace {

class RoomViewTest : public RootViewFixture {};

TEST_F(RoomViewTest, TheRoomTabMonitorsWhileShownAndRunsTheSweep)
{
    launch({"-vornTab", "1"});
    EXPECT_TRUE(audio().isRecording()) << "live monitoring starts with the screen";
    EXPECT_EQ(text("statusPill"), "MIDIENDO");
    EXPECT_FALSE(find("sweepProgress")->isVisible());
    EXPECT_FALSE(find("responseCard")->isVisible()) << "no curve yet";
    EXPECT_FALSE(find("sweepButton")->isEnabled()) << "busy while monitoring";

    tap(find("monitoringButton"));
    EXPECT_FALSE(audio().isRecording());
    EXPECT_EQ(title("monitoringButton"), "INICIAR MONITOREO MICRO");
    EXPECT_EQ(text("statusPill"), "EN ESPERA");

    tap(find("sweepButton"));
    EXPECT_TRUE(audio().isRecording());
    EXPECT_EQ(title("sweepButton"), "BARRIDO EN CURSO…");
    EXPECT_FALSE(find("sweepButton")->isEnabled());
    EXPECT_EQ(title("monitoringButton"), "DETENER MONITOREO");
    QmlHarness::advance(4.05); // 4 s of the sweep's 8 and its 1.5 s tail
    EXPECT_TRUE(find("sweepProgress")->isVisible());
    EXPECT_EQ(text("progressText"), "Barrido en curso: 42%");
    QmlHarness::advance(5.5);
    EXPECT_FALSE(audio().isRecording());
    EXPECT_EQ(text("progressText"), "Barrido en curso: 100%") << "the bar stays full after the sweep";
    ASSERT_TRUE(find("responseCard")->isVisible());
    EXPECT_EQ(find("responseBars")->property("curve").toList().size(), 64);
    EXPECT_DOUBLE_EQ(find("responseBars")->implicitWidth(), 64 * 4 + 63 * 3);
    EXPECT_EQ(title("sweepButton"), "INICIAR BARRIDO 20 Hz–20 kHz");

    selectTab(0);
    EXPECT_FALSE(audio().isRecording());
}

TEST_F(RoomViewTest, TheMicrophoneChoiceIsKeptAcrossVisitsAndLaunches)
{
    launch({"-vornTab", "1"});
    QQuickItem* picker = find("micPicker");
    QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 3));
    EXPECT_EQ(audio().selectedMicProfile(), "Lineal Plano");
    EXPECT_EQ(picker->property("displayText").toString(), "Lineal Plano");

    selectTab(2);
    EXPECT_EQ(audio().selectedMicProfile(), "Lineal Plano");
    selectTab(1);
    EXPECT_EQ(audio().selectedMicProfile(), "Lineal Plano");
    EXPECT_EQ(find("micPicker")->property("displayText").toString(), "Lineal Plano");
    launch({"-vornTab", "1"});
    EXPECT_EQ(find("micPicker")->property("displayText").toString(), "Lineal Plano");
}

TEST_F(RoomViewTest, WithDemoTheMonitoringButtonStartsTheDemoSpectrum)
{
    launch({"-vornTab", "1", "-demo"});
    tap(find("monitoringButton")); // stops the live monitoring of the appearance
    const QStringList engineCalls = doubles.audioEngine.calls();
    tap(find("monitoringButton"));
    QmlHarness::advance(0.1); // a few ticks of the demo
    EXPECT_TRUE(audio().isRecording());
    EXPECT_EQ(doubles.audioEngine.calls(), engineCalls) << "the microphone is left alone";
    EXPECT_GT(find("spectrumBars")->property("levels").value<QList<float>>().value(5), -80.0f);
    EXPECT_EQ(title("monitoringButton"), "DETENER MONITOREO");
}

TEST_F(RoomViewTest, AnErrorOfTheAudioServiceShowsOnTheRoomTab)
{
    doubles.audioEngine.startFailure = QStringLiteral("sin dispositivo");
    launch({"-vornTab", "1"});
    QQuickItem* error = find("audioError");
    ASSERT_TRUE(error->isVisible());
    EXPECT_TRUE(audio().audioError().contains("sin dispositivo"));
    QAccessible::setActive(true);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(error)->text(QAccessible::Name), audio().audioError());
    QAccessible::setActive(false);
}

} // namespace
