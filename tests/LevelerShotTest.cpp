// The leveler tab as the app draws it at phone resolution, in each state a
// person should look at: both tools, centred and off, for either monitor.
// Every part of the screen must show something, and the judgement must show
// in its colours. The pictures are kept in the folder VORN_LEVELER_SHOTS names.

#include "RootViewFixture.h"
#include "SteeredMotion.h"
#include "TestDoubles/VirtualScheduler.h"
#include "VornTheme.h"

#include <QDir>
#include <QImage>
#include <QMap>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// Share of the region's pixels within `tolerance` of `colour`.
double colourShare(const QImage& image, const QRect& region, QColor colour, int tolerance)
{
    int near = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            near += distance(image.pixel(x, y), colour.rgb()) < tolerance;
    return static_cast<double>(near) / (region.width() * region.height());
}

// Share of the region's pixels that differ from its top-left pixel.
double detailShare(const QImage& image, const QRect& region)
{
    const QRgb corner = image.pixel(region.topLeft());
    int standing = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            standing += distance(image.pixel(x, y), corner) > 48;
    return static_cast<double>(standing) / (region.width() * region.height());
}

class LevelerShotTest : public RootViewFixture {
protected:
    LevelerShotTest() : RootViewFixture(true) {}

    void SetUp() override { launch(); }

    QObject* leveler() const { return screen()->property("leveler").value<QObject*>(); }

    // The screen in a state: tool, monitor and smoothed angles; the picture
    // once springs and glows have settled.
    QImage show(const char* tool, const char* speaker, double pitch, double roll, const char* name)
    {
        find("toolToggle")->setProperty("selection", QString::fromUtf8(tool));
        QMetaObject::invokeMethod(leveler(), "chooseSpeaker", Q_ARG(QString, QString::fromLatin1(speaker)));
        steering.holdAt(pitch, roll);
        QmlHarness::advance(1.5);
        QTest::qWait(50); // the frame that shows it
        QImage shot = harness->view().grabWindow();
        scale = shot.width() / harness->view().width();
        if (const QString folder = qEnvironmentVariable("VORN_LEVELER_SHOTS"); !folder.isEmpty())
            shot.save(QDir(folder).filePath(QStringLiteral("leveler-%1.png").arg(QString::fromLatin1(name))));
        return shot;
    }

    QRect region(const QImage& shot, const char* name) const
    {
        QQuickItem* item = find(name);
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QRect(QPoint(int(scene.left() * scale), int(scene.top() * scale)),
                     QPoint(int(scene.right() * scale) - 1, int(scene.bottom() * scale) - 1))
            .intersected(shot.rect());
    }

    void expectEveryPartDrawn(const QImage& shot, std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const QRect area = region(shot, name);
            ASSERT_FALSE(area.isEmpty()) << name;
            EXPECT_GT(detailShare(shot, area), 0.02) << name << " looks blank";
        }
    }

    MotionSteering steering{doubles.motionSource, QmlHarness::scheduler()};
    double scale = 1;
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

} // namespace
