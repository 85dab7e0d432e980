// The leveler tab as the app draws it at phone resolution, in each state a
// person should look at: both tools, centred and off, for either monitor.
// Every part of the screen must show something, and the judgement must show
// in its colours. The pictures are kept in the folder VORN_SCREEN_SHOTS names.

#include "Platform/TestDoubles/VirtualScheduler.h"
#include "ScreenShotFixture.h"
#include "SteeredMotion.h"
#include "Views/Components/VornTheme.h"

#include <QImage>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

using namespace ShotMeasures;

class LevelerShotTest : public ScreenShotFixture {
protected:
    LevelerShotTest()
        : ScreenShotFixture(true)
    {
    }

    void SetUp() override { launch(); }

    QObject* leveler() const { return screen()->property("leveler").value<QObject*>(); }

    // The screen in a state: tool, monitor and smoothed angles.
    QImage show(const char* tool, const char* speaker, double pitch, double roll, const char* name)
    {
        find("toolToggle")->setProperty("selection", QString::fromUtf8(tool));
        QMetaObject::invokeMethod(leveler(), "chooseSpeaker", Q_ARG(QString, QString::fromLatin1(speaker)));
        steering.holdAt(pitch, roll);
        // The screen settles as under a live sensor, which samples on: one
        // silent for a second would be shown as having no readings.
        for (int frame = 0; frame < 90; ++frame) {
            steering.deliver(pitch, roll);
            QmlHarness::advance(1.0 / 60);
        }
        return shoot(QStringLiteral("leveler-") + QString::fromLatin1(name), 0);
    }

    MotionSteering steering{doubles.motionSource, QmlHarness::scheduler()};
};

TEST_F(LevelerShotTest, TheReticleLightsUpWhenCentredForEitherMonitor)
{
    // The default toe-in target is 3° outward: +3 for the left monitor, −3 for the right.
    const QImage centredLeft = show("3D GYRO", "left", 0, 3, "gyro-centred-left");
    EXPECT_GE(scale, 2) << "run at phone resolution (QT_SCALE_FACTOR)";
    expectEveryPartDrawn(centredLeft, {"statusPill", "toolToggle", "speakerToggle", "toolSlot", "lockButton", "hint"});
    const auto successShare = [this](const QImage& shot) {
        return colourShare(shot, region(shot, "reticle"), VornTheme::success(), 30);
    };
    const double centred = successShare(centredLeft);

    const QImage offLeft = show("3D GYRO", "left", -4, 9, "gyro-off-left");
    EXPECT_GT(centred, successShare(offLeft) + 0.003) << "the ring, the bubble and the tiles take the success colour";

    const QImage centredRight = show("3D GYRO", "right", 0, -3, "gyro-centred-right");
    EXPECT_NEAR(successShare(centredRight), centred, 0.001);
    show("3D GYRO", "right", 5, 4, "gyro-off-right");
}

TEST_F(LevelerShotTest, TheAnglePanelShowsItsJudgementInColour)
{
    const QImage inAngle = show("AJUSTE DE ÁNGULO", "left", 0, 3.5, "angle-in-left");
    expectEveryPartDrawn(inAngle, {"toolToggle", "speakerToggle", "toolSlot", "targetButton", "hint"});
    const auto warningShare = [this](const QImage& shot) {
        return colourShare(shot, region(shot, "anglePanel"), VornTheme::warning(), 60);
    };
    EXPECT_LT(warningShare(inAngle), 0.0001) << "nothing amber in angle";

    const QImage off = show("AJUSTE DE ÁNGULO", "right", 0, 8, "angle-off-right");
    EXPECT_GT(warningShare(off), 0.0003) << "amber pill and marker";
}

TEST_F(LevelerShotTest, ASensorThatStopsReadingIsSaidInPlaceOfTheTool)
{
    show("GIROSCOPIO", "left", 0, 0, "gyro-before-silence");
    for (int frame = 0; frame < 75; ++frame) {
        ASSERT_TRUE(doubles.motionSource.deliverFailure());
        QmlHarness::advance(1.0 / 60);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the tool the loader let go
    const QImage shot = shoot("leveler-no-readings");
    expectEveryPartDrawn(shot, {"statusPill", "noMotionCard", "noMotionTitle"});
    EXPECT_GT(colourShare(shot, region(shot, "noMotionCard"), VornTheme::warning(), 60), 0.0005) << "the warning sign";
}

class LevelerWithoutMotionShotTest : public ScreenShotFixture {};

TEST_F(LevelerWithoutMotionShotTest, TheNoSensorCardStandsInForTheTool)
{
    launch();
    const QImage shot = shoot("leveler-no-motion");
    expectEveryPartDrawn(shot, {"statusPill", "toolToggle", "speakerToggle", "noMotionCard", "hint"});
    EXPECT_GT(colourShare(shot, region(shot, "noMotionCard"), VornTheme::warning(), 60), 0.0005) << "the warning sign";
}

} // namespace
