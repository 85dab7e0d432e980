// The leveler screen's decisions, by tables: tools and their launch option,
// the lock and target buttons, the reticle's errors and geometry, the angle
// panel's judgement and bar, and the stream to the studio.

#include "Platform/TestDoubles/RecordingHaptics.h"
#include "Platform/TestDoubles/ScriptedMotionSource.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "Services/Motion/MotionMath.h"
#include "Services/Motion/MotionService.h"
#include "Views/Components/VornTheme.h"
#include "Views/Leveler/AngleAdjust.h"
#include "Views/Leveler/GyroReticle.h"
#include "Views/Leveler/GyroReticleDrawing.h"
#include "Views/Leveler/LevelerMath.h"
#include "Views/Leveler/MonitorLeveler.h"
#include "Views/Leveler/MotionStreamThrottle.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using MonitorLevelerView::Tool;

TEST(LevelerLogicTest, ToolsHaveTheirRawValuesAndNothingElseParses)
{
    EXPECT_EQ(MonitorLevelerView::rawValue(Tool::gyro), "3D GYRO");
    EXPECT_EQ(MonitorLevelerView::rawValue(Tool::angle), "AJUSTE DE ÁNGULO");
    for (Tool tool : MonitorLevelerView::allTools)
        EXPECT_EQ(MonitorLevelerView::toolFromRawValue(MonitorLevelerView::rawValue(tool)), tool);
    for (const char* text : {"3d gyro", "AJUSTE DE ANGULO", "", " 3D GYRO", "gyro"})
        EXPECT_FALSE(MonitorLevelerView::toolFromRawValue(QString::fromUtf8(text))) << text;
}

TEST(LevelerLogicTest, TheToolOptionOpensTheAnglePanelForAnyAngleWord)
{
    struct Case {
        QStringList arguments;
        Tool tool;
    };
    const Case cases[] = {
        {{"/app"}, Tool::gyro},
        {{"/app", "-vornTool", "angle"}, Tool::angle},
        {{"/app", "-vornTool", "ANGULO"}, Tool::angle},
        {{"/app", "-vornTool", "ÁNGULO"}, Tool::angle},
        {{"/app", "-vornTool", "ángulo"}, Tool::angle},
        {{"/app", "-vornTool", "triangle"}, Tool::angle},
        {{"/app", "-vornTool", "gyro"}, Tool::gyro},
        {{"/app", "-vornTool", ""}, Tool::gyro},
        {{"/app", "-vornTool"}, Tool::gyro},
        {{"/app", "-vornTool", "gyro", "-vornTool", "angle"}, Tool::gyro}, // the first occurrence
        {{"/app", "-vorntool", "angle"}, Tool::gyro},                      // exact option name
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonitorLevelerView::initialTool(c.arguments), c.tool) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(MonitorLevelerView::otherTool(Tool::gyro), Tool::angle);
    EXPECT_EQ(MonitorLevelerView::otherTool(Tool::angle), Tool::gyro);
}

TEST(LevelerLogicTest, LockAndTargetButtons)
{
    EXPECT_EQ(MonitorLevelerView::lockLook(true),
              (ActionButtonLook{"DESBLOQUEAR", "lock.fill", VornButtonKind::Secondary}));
    EXPECT_EQ(MonitorLevelerView::lockLook(false),
              (ActionButtonLook{"BLOQUEAR", "lock.open.fill", VornButtonKind::Primary}));
    const std::pair<double, double> targets[] = {{-12.3, 12.3}, {52, 45}, {0, 0}, {-45.01, 45}, {7.26, 7.26}};
    for (const auto& [roll, target] : targets)
        EXPECT_DOUBLE_EQ(MonitorLevelerView::targetFromRoll(roll), target) << roll;
}

TEST(LevelerLogicTest, HeaderPillAndHints)
{
    EXPECT_EQ(MonitorLevelerView::statusLook(true), (StatusPillLook{"MAC EN VIVO", VornTheme::success(), true}));
    EXPECT_EQ(MonitorLevelerView::statusLook(false), (StatusPillLook{"OFFLINE", VornTheme::warning(), false}));
    EXPECT_EQ(MonitorLevelerView::hint(Tool::gyro),
              "Apoya el iPhone sobre el monitor y gira hasta que la burbuja quede dentro del anillo.");
    EXPECT_EQ(MonitorLevelerView::hint(Tool::angle),
              "Ajusta el objetivo y gira el monitor hasta que el error quede dentro de la zona central.");
}

TEST(LevelerMathTest, SignedTargetAndDegreeTexts)
{
    EXPECT_EQ(LevelerMath::signedTarget(3, "left"), 3);
    EXPECT_EQ(LevelerMath::signedTarget(3, "right"), -3);
    EXPECT_EQ(LevelerMath::signedTarget(3, "Left"), -3) << "only the exact text is left";
    const std::pair<double, const char*> texts[] = {{0, "+0.0°"},    {6, "+6.0°"},   {-1.6, "-1.6°"}, {-0.04, "+0.0°"},
                                                    {0.04, "+0.0°"}, {30, "+30.0°"}, {1.25, "+1.2°"}};
    for (const auto& [value, text] : texts)
        EXPECT_EQ(LevelerMath::signedDegrees(value), QString::fromUtf8(text)) << value;
    EXPECT_EQ(LevelerMath::oneDecimal(-7.26), "-7.3");
}

TEST(LevelerReticleTest, ErrorsCentringAndTint)
{
    struct Case {
        double roll, pitch, toeIn, tilt;
        const char* speaker;
        double rollError, pitchError;
        bool centered;
    };
    // One case a line: clang-format would pack several onto a line.
    // clang-format off
    const Case cases[] = {
        {3.0, 0.0, 3, 0, "left", 0.0, 0.0, true},
        {3.0, 0.0, 3, 0, "right", 6.0, 0.0, false},
        {4.5, 0.0, 3, 0, "left", 1.5, 0.0, true},    // exactly the tolerance counts as ok
        {4.51, 0.0, 3, 0, "left", 1.51, 0.0, false},
        {3.0, -1.6, 3, 0, "left", 0.0, -1.6, false},
        {3.0, 2.0, 3, 1, "left", 0.0, 1.0, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        const GyroReticleView::Reading r = GyroReticleView::reading(c.roll, c.pitch, c.toeIn, c.tilt, c.speaker, 1.5);
        EXPECT_NEAR(r.rollError, c.rollError, 1e-9);
        EXPECT_NEAR(r.pitchError, c.pitchError, 1e-9);
        EXPECT_EQ(r.centered, c.centered) << c.roll << " " << c.pitch << " " << c.speaker;
        EXPECT_EQ(GyroReticleView::tint(r.centered), c.centered ? VornTheme::success() : VornTheme::accent());
    }
}

TEST(LevelerReticleTest, ReticleSizeAndBubbleTravel)
{
    EXPECT_EQ(GyroReticleView::side(358, 300), 300) << "never grows beyond 300";
    EXPECT_EQ(GyroReticleView::side(260, 300), 260) << "shrinks with a narrow window";
    EXPECT_EQ(GyroReticleView::side(-4, 300), 0);
    const double r = GyroReticleView::radius(300);
    EXPECT_EQ(r, 140);
    EXPECT_NEAR(GyroReticleView::toleranceRingRadius(r, 1.5, 15), 14, 1e-9);

    struct Case {
        double rollError, pitchError;
        QPointF offset; // in radii
    };
    const Case cases[] = {
        {0, 0, {0, 0}},
        {6, 0, {0.4 * 0.82, 0}}, // right of centre
        {0, -20, {0, -0.82}},    // parked at the top
        {30, 15, {0.82, 0.82}},  // parked at both edges
        {-7.5, 7.5, {-0.41, 0.41}},
    };
    for (const Case& c : cases) {
        const QPointF offset = GyroReticleView::bubbleOffset(c.rollError, c.pitchError, 15, r);
        EXPECT_NEAR(offset.x(), c.offset.x() * r, 1e-9) << c.rollError;
        EXPECT_NEAR(offset.y(), c.offset.y() * r, 1e-9) << c.pitchError;
    }
}

TEST(LevelerReticleTest, SeventyTwoTicksClockwiseFromTheRightEveryThirdMajor)
{
    const QPointF centre(150, 150);
    const std::vector<GyroReticleView::Tick> ticks = GyroReticleView::ticks(centre, 140);
    ASSERT_EQ(ticks.size(), 72u);
    EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [](const auto& t) { return t.major; }), 24);
    const auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() < 1e-9; };
    EXPECT_TRUE(ticks[0].major);
    EXPECT_TRUE(near(ticks[0].line.p1(), {150 + 0.9 * 140, 150}));
    EXPECT_TRUE(near(ticks[0].line.p2(), {290, 150}));
    EXPECT_FALSE(ticks[1].major);
    EXPECT_NEAR(ticks[1].line.length(), 0.05 * 140, 1e-9) << "minor ticks are half as long";
    EXPECT_TRUE(near(ticks[18].line.p2(), {150, 290})) << "90° points down the screen";
}

TEST(LevelerReticleTest, TheDrawingTintsItsOuterCircleWhenCentred)
{
    const auto circlePixel = [](bool centered) {
        GyroReticleDrawing drawing;
        drawing.setSize(QSizeF(358, 300));
        drawing.setCentered(centered);
        QImage image(358, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        drawing.paint(&painter);
        painter.end();
        // On the outer circle (radius 140) straight above the centre, past the crosshair.
        return QColor(image.pixel(179 + 20, 150 - 139));
    };
    const QColor plain = circlePixel(false);
    const QColor centred = circlePixel(true);
    EXPECT_GT(centred.lightness(), plain.lightness() * 2) << "success at 0.9 against white at 0.22";
}

TEST(LevelerReticleTest, TileTexts)
{
    EXPECT_EQ(GyroReticleView::tileValue(-0.04), "+0.0°") << "what rounds to zero has no sign of its own";
    EXPECT_EQ(GyroReticleView::tileAccessibleName("Δ ÁNGULO (ROLL)", 1.5), "Δ ÁNGULO (ROLL): 1.5 grados");
    EXPECT_EQ(GyroReticleView::tileAccessibleName("Δ INCLINACIÓN (PITCH)", -6.04),
              "Δ INCLINACIÓN (PITCH): -6.0 grados");
}

TEST(LevelerAngleTest, JudgementAndPill)
{
    struct Case {
        double roll;
        const char* speaker;
        double error;
        const char* pill;
        bool pulsing;
    };
    // One case a line: clang-format would pack several onto a line.
    // clang-format off
    const Case cases[] = {
        {1.4, "left", -1.6, "FALTA ÁNGULO", true},
        {4.6, "left", 1.6, "SOBRA ÁNGULO", true},
        {4.5, "left", 1.5, "EN ÁNGULO", false},
        {-3.2, "right", -0.2, "EN ÁNGULO", false},
        {0.0, "right", 3.0, "SOBRA ÁNGULO", true},
    };
    // clang-format on
    for (const Case& c : cases) {
        const AngleAdjustView::Reading r = AngleAdjustView::reading(c.roll, 3.0, c.speaker);
        EXPECT_NEAR(r.error, c.error, 1e-9) << c.roll;
        const StatusPillLook pill = AngleAdjustView::pillLook(c.roll, r);
        EXPECT_EQ(pill.text, QString::fromUtf8(c.pill)) << c.roll;
        EXPECT_EQ(pill.pulsing, c.pulsing) << c.roll;
        EXPECT_EQ(pill.tint, r.inAngle ? VornTheme::success() : VornTheme::warning());
    }
    EXPECT_EQ(AngleAdjustView::reading(-3.2, 3.0, "right").signedTarget, -3.0);
    EXPECT_EQ(AngleAdjustView::readout(1.44), "1.4");
}

TEST(LevelerAngleTest, ErrorBarGeometry)
{
    EXPECT_EQ(AngleAdjustView::zoneWidth(300), 37.5);
    EXPECT_EQ(AngleAdjustView::zoneWidth(20), 6) << "never narrower than 6 points";
    const std::pair<double, double> markers[] = {
        {0, 150}, {-1.6, 150 - 140 * 1.6 / 12}, {12, 290}, {30, 290}, {-30, 10}};
    for (const auto& [error, x] : markers)
        EXPECT_NEAR(AngleAdjustView::markerCenter(300, error), x, 1e-9) << error;
}

TEST(LevelerAngleTest, StepsStayInsideZeroToFortyFive)
{
    EXPECT_EQ(AngleAdjustView::stepDown(0.3), 0);
    EXPECT_EQ(AngleAdjustView::stepUp(44.8), 45);
    EXPECT_EQ(AngleAdjustView::stepDown(3.0), 2.5);
    EXPECT_EQ(AngleAdjustView::stepUp(3.0), 3.5);
    double target = 1.0;
    for (int i = 0; i < 10; ++i)
        target = AngleAdjustView::stepDown(target);
    EXPECT_EQ(target, 0);
    for (int i = 0; i < 100; ++i)
        target = AngleAdjustView::stepUp(target);
    EXPECT_EQ(target, 45);
}

class LevelerStreamThrottleTest : public testing::Test {
protected:
    using Sample = MotionStreamThrottle::Sample;

    void SetUp() override
    {
        throttle = std::make_unique<MotionStreamThrottle>(motion, scheduler, [this](const Sample& sample) {
            sent.push_back({scheduler.now(), sample});
        });
        scheduler.runPending();
    }

    VirtualScheduler scheduler;
    RecordingHaptics haptics;
    ScriptedMotionSource source;
    MotionService motion{source, haptics, scheduler, {QStringLiteral("/app")}};
    std::vector<std::pair<double, Sample>> sent;
    std::unique_ptr<MotionStreamThrottle> throttle;
};

TEST_F(LevelerStreamThrottleTest, SendsTheCurrentValuesAtOnceThenAtMostOneEvery50Milliseconds)
{
    ASSERT_EQ(sent.size(), 1u) << "the first combination goes out at once";
    motion.startUpdates();
    using MotionMath::degreesPerRadian;
    for (int i = 1; i <= 60; ++i) { // one second of sensor samples at 60 Hz
        ASSERT_TRUE(source.deliver(0.5 * i / degreesPerRadian, i / degreesPerRadian, 0));
        scheduler.runPending();
        scheduler.advance(1.0 / 60);
    }
    scheduler.advance(0.1);
    for (size_t i = 1; i < sent.size(); ++i) {
        EXPECT_GE(sent[i].first - sent[i - 1].first, MotionStreamThrottle::interval - 1e-9) << i;
        // The sensor's roll is always twice its pitch: a sample taken while
        // the service was half way through publishing would break that.
        EXPECT_DOUBLE_EQ(sent[i].second.roll, 2 * sent[i].second.pitch) << i;
    }
    EXPECT_GE(sent.size(), 18u);
    EXPECT_LE(sent.size(), 22u) << "about 20 a second although the service publishes 30";
    EXPECT_EQ(sent.back().second,
              (Sample{motion.smoothedPitch(), motion.smoothedRoll(), motion.yaw(), motion.isLocked()}))
        << "the newest values, unrounded pitch and roll";
}

TEST_F(LevelerStreamThrottleTest, ChangesInsideAnIntervalGoOutOnceAsTheNewest)
{
    sent.clear();
    motion.toggleLock();
    motion.toggleLock();
    motion.toggleLock();
    EXPECT_TRUE(sent.empty()) << "inside the first 50 ms";
    scheduler.advance(MotionStreamThrottle::interval);
    EXPECT_TRUE(sent.empty()) << "with a millisecond to spare for the studio link's own 50 ms";
    scheduler.advance(0.002);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent.front().second.isLocked);
}

TEST_F(LevelerStreamThrottleTest, APublicationAfterAPauseGoesOutWhole)
{
    motion.startUpdates();
    scheduler.advance(0.2);
    sent.clear();
    using MotionMath::degreesPerRadian;
    for (int i = 0; i < 2; ++i) // one publication: the service publishes every second sample
        ASSERT_TRUE(source.deliver(1 / degreesPerRadian, 2 / degreesPerRadian, 0));
    scheduler.runPending();
    ASSERT_EQ(sent.size(), 1u) << "due at once";
    EXPECT_NE(sent[0].second.pitch, 0);
    EXPECT_DOUBLE_EQ(sent[0].second.roll, 2 * sent[0].second.pitch) << "not a new pitch with the old roll";
}

TEST_F(LevelerStreamThrottleTest, NothingIsSentAfterTheScreenIsGone)
{
    sent.clear();
    motion.toggleLock();
    throttle.reset();
    scheduler.advance(1.0);
    EXPECT_TRUE(sent.empty());
}

} // namespace
