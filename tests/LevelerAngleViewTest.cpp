// The angle panel in real QML, against a motion service fed by a scripted
// sensor: the judgement, the texts, the marker and every control.

#include "QmlHarness.h"
#include "SteeredMotion.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

class LevelerAngleViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<QmlHarness>(QStringLiteral("AnglePanelHarness.qml"),
                                               QVariantMap{{QStringLiteral("motion"), QVariant::fromValue(&motion)}});
        ASSERT_TRUE(harness->isReady()) << harness->errors().toStdString();
        QmlHarness::haptics().lightImpacts = 0;
    }

    QString text(const char* name) const
    {
        return harness->item(QString::fromLatin1(name))->property("text").toString();
    }
    QQuickItem* item(const char* name) const { return harness->item(QString::fromLatin1(name)); }

    SteeredMotion steered{QmlHarness::scheduler()};
    MotionService& motion = steered.service;
    std::unique_ptr<QmlHarness> harness;
};

TEST_F(LevelerAngleViewTest, ShortOfTheTargetTheMarkerSitsLeftAndThePillSaysSo)
{
    steered.holdAt(0, 1.4); // left monitor, target 3.0
    EXPECT_EQ(text("anglePill"), "FALTA ÁNGULO");
    EXPECT_TRUE(item("anglePill")->property("pulsing").toBool());
    EXPECT_EQ(text("readout"), "1.4");
    EXPECT_EQ(text("errorCaption"), "-1.6°");
    EXPECT_EQ(text("objectiveValue"), "+3.0°");
    QQuickItem* bar = item("errorBar");
    QQuickItem* marker = item("marker");
    const double w = bar->width();
    EXPECT_NEAR(marker->x() + 3, w / 2 - (w / 2 - 10) * 1.6 / 12, 1e-6);
    EXPECT_FALSE(item("panel")->property("isGlowing").toBool());

    steered.holdAt(0, 4.6);
    EXPECT_EQ(text("anglePill"), "SOBRA ÁNGULO");
    steered.holdAt(0, 4.5);
    EXPECT_EQ(text("anglePill"), "EN ÁNGULO") << "1.5° still counts as in angle";
    EXPECT_TRUE(item("panel")->property("isGlowing").toBool());
    steered.holdAt(0, 33);
    EXPECT_NEAR(marker->x() + 3, w - 10, 1e-6) << "parked 10 points inside the end";
    EXPECT_EQ(text("errorCaption"), "+30.0°");
}

TEST_F(LevelerAngleViewTest, TheRightMonitorReadsItsSignedTarget)
{
    harness->root()->setProperty("speaker", "right");
    steered.holdAt(0, -3.2);
    EXPECT_EQ(text("objectiveValue"), "-3.0°");
    EXPECT_EQ(text("anglePill"), "EN ÁNGULO");
    EXPECT_EQ(text("errorCaption"), "-0.2°");
}

TEST_F(LevelerAngleViewTest, StepsStayWithinZeroAndFortyFive)
{
    motion.updateTargetToeIn(0.3);
    harness->click(item("stepDown"));
    EXPECT_EQ(motion.targetToeIn(), 0);
    motion.updateTargetToeIn(44.8);
    harness->click(item("stepUp"));
    EXPECT_EQ(motion.targetToeIn(), 45);
    harness->click(item("stepUp"));
    EXPECT_EQ(motion.targetToeIn(), 45);
    EXPECT_EQ(QmlHarness::haptics().lightImpacts, 3);
}

TEST_F(LevelerAngleViewTest, TheCurrentAngleBecomesTheTargetUnrounded)
{
    steered.holdAt(0, -7.26);
    harness->click(item("useCurrentAngle"));
    EXPECT_DOUBLE_EQ(motion.targetToeIn(), 7.26);
    EXPECT_EQ(QmlHarness::haptics().lightImpacts, 1);
    EXPECT_DOUBLE_EQ(item("targetSlider")->property("value").toDouble(), 7.26) << "the slider follows the target";
}

TEST_F(LevelerAngleViewTest, CalibrateTakesTheCurrentPitchAsTheTiltTarget)
{
    steered.holdAt(2.5, 0);
    harness->click(item("zeroButton"));
    EXPECT_DOUBLE_EQ(motion.targetTilt(), 2.5);
}

} // namespace
