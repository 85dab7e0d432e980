// The shared controls and the tab bar as screens use them: real QML, taps
// through the window, haptics recorded.

#include "AccessibilityTree.h"
#include "Platform/TestDoubles/RecordingHaptics.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "QmlHarness.h"
#include "ShellDoubles.h"
#include "Views/Components/DecorationPace.h"
#include "Views/Components/GlobalLiquidGlassState.h"
#include "Views/Components/LiquidGlassSweep.h"
#include "Views/Components/VornTheme.h"
#include "Views/ContentViewModel.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ControlsTest : public testing::Test {
protected:
    std::unique_ptr<ContentViewModel> makeShell(QStringList arguments = {})
    {
        return std::make_unique<ContentViewModel>(doubles.platform(QmlHarness::scheduler(), QmlHarness::haptics(),
                                                                   std::move(arguments)));
    }

    void SetUp() override
    {
        shell = makeShell();
        harness =
            std::make_unique<QmlHarness>(QStringLiteral("ControlsHarness.qml"),
                                         QVariantMap{{QStringLiteral("shell"), QVariant::fromValue(shell.get())}});
        ASSERT_TRUE(harness->isReady()) << harness->errors().toStdString();
        haptics().lightImpacts = 0;
    }

    static RecordingHaptics& haptics() { return QmlHarness::haptics(); }
    QVariant rootProperty(const char* name) const { return harness->root()->property(name); }

    // The tab bar's items, in table order.
    QList<QQuickItem*> tabItems() const
    {
        QList<QQuickItem*> items;
        for (QQuickItem* child : QmlHarness::descendants(harness->item(QStringLiteral("tabBar"))))
            if (child->property("isSelected").isValid() && child->property("label").isValid())
                items.append(child);
        std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
        return items;
    }

    ShellDoubles doubles;
    std::unique_ptr<ContentViewModel> shell;
    std::unique_ptr<QmlHarness> harness;
};

TEST_F(ControlsTest, EnabledButtonPlaysATapThenRunsItsAction)
{
    harness->click(harness->item(QStringLiteral("enabledButton")));
    EXPECT_EQ(haptics().lightImpacts, 1);
    EXPECT_EQ(rootProperty("enabledActions").toInt(), 1);
}

TEST_F(ControlsTest, DisabledButtonIsDimmedAndTakesNoTap)
{
    QQuickItem* button = harness->item(QStringLiteral("disabledButton"));
    EXPECT_DOUBLE_EQ(button->opacity(), 0.45);
    EXPECT_DOUBLE_EQ(harness->item(QStringLiteral("enabledButton"))->opacity(), 1.0);
    harness->click(button);
    EXPECT_EQ(haptics().lightImpacts, 0);
    EXPECT_EQ(rootProperty("disabledActions").toInt(), 0);
}

TEST_F(ControlsTest, SegmentTapWritesTheSelectionBeforeReportingTheChange)
{
    QQuickItem* toggle = harness->item(QStringLiteral("toggle"));
    // Two segments: the right one starts at half the width plus half the gap.
    harness->click(toggle, QPointF(toggle->width() * 0.75, 21));
    EXPECT_EQ(haptics().lightImpacts, 1);
    EXPECT_EQ(rootProperty("speaker").toString(), "right");
    EXPECT_EQ(rootProperty("changes").toStringList(), QStringList{"right"});
    EXPECT_EQ(rootProperty("changeSawSpeaker").toStringList(), QStringList{"right"}) << "onChange ran before the write";
}

TEST_F(ControlsTest, SegmentSelectionStaysTwoWayAfterATap)
{
    QQuickItem* toggle = harness->item(QStringLiteral("toggle"));
    harness->click(toggle, QPointF(toggle->width() * 0.75, 21));
    EXPECT_EQ(toggle->property("selection").toString(), "right");
    // The owner changes its value on its own (the demo alternation does).
    harness->root()->setProperty("speaker", "left");
    EXPECT_EQ(toggle->property("selection").toString(), "left") << "the toggle no longer follows its owner";
    harness->click(toggle, QPointF(toggle->width() * 0.75, 21));
    EXPECT_EQ(rootProperty("speaker").toString(), "right");
}

TEST_F(ControlsTest, TapOnTheSelectedSegmentDoesNothing)
{
    QQuickItem* toggle = harness->item(QStringLiteral("toggle"));
    harness->click(toggle, QPointF(toggle->width() * 0.25, 21));
    EXPECT_EQ(haptics().lightImpacts, 0);
    EXPECT_EQ(rootProperty("speaker").toString(), "left");
    EXPECT_TRUE(rootProperty("changes").toStringList().isEmpty());
}

TEST_F(ControlsTest, TwoSegmentsShareTheWidthLessTheGap)
{
    QQuickItem* toggle = harness->item(QStringLiteral("toggle"));
    int segments = 0;
    for (QQuickItem* child : QmlHarness::descendants(toggle)) {
        if (!child->property("isSelected").isValid())
            continue;
        ++segments;
        EXPECT_DOUBLE_EQ(child->width(), (toggle->width() - 8) / 2);
    }
    EXPECT_EQ(segments, 2);
}

TEST_F(ControlsTest, TabBarHighlightsTheSelectedItemAndSelectsAnotherOnTap)
{
    const QList<QQuickItem*> items = tabItems();
    ASSERT_EQ(items.size(), 5);
    EXPECT_TRUE(items[0]->property("isSelected").toBool());

    harness->click(items[0]);
    EXPECT_EQ(haptics().lightImpacts, 0) << "tap on the selected item";
    EXPECT_EQ(shell->selectedTab(), 0);

    harness->click(items[3]);
    EXPECT_EQ(haptics().lightImpacts, 1);
    EXPECT_EQ(shell->selectedTab(), 3);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(items[i]->property("isSelected").toBool(), i == 3) << i;
}

TEST_F(ControlsTest, OutOfRangeTabHighlightsNothingAndEveryItemReacts)
{
    shell->setSelectedTab(7);
    const QList<QQuickItem*> items = tabItems();
    ASSERT_EQ(items.size(), 5);
    for (QQuickItem* item : items)
        EXPECT_FALSE(item->property("isSelected").toBool());
    harness->click(items[4]);
    EXPECT_EQ(haptics().lightImpacts, 1);
    EXPECT_EQ(shell->selectedTab(), 4);
}

TEST_F(ControlsTest, TabBarIsNamedForAccessibilityAndMarksTheSelectedItem)
{
    QQuickItem* bar = harness->item(QStringLiteral("tabBar"));
    QAccessibleInterface* barInterface = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(barInterface, nullptr);
    EXPECT_EQ(barInterface->text(QAccessible::Name), "Navegación principal");

    const QList<QQuickItem*> items = tabItems();
    const QStringList labels{"Nivelador", "Sala", "Mezcla", "Estudio", "Apoyar"};
    for (int i = 0; i < items.size(); ++i) {
        QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(items[i]);
        ASSERT_NE(interface, nullptr);
        EXPECT_EQ(interface->text(QAccessible::Name), labels[i]);
        EXPECT_EQ(interface->role(), QAccessible::Button);
        EXPECT_EQ(interface->state().selected, i == 0) << i;
    }
}

TEST_F(ControlsTest, GlassCardInsetsItsContentAndEasesIntoItsGlow)
{
    QQuickItem* card = harness->item(QStringLiteral("card"));
    QQuickItem* content = harness->item(QStringLiteral("cardContent"));
    EXPECT_EQ(content->mapToItem(card, QPointF(0, 0)), QPointF(16, 16));
    EXPECT_EQ(card->height(), 40 + 32);

    QQuickItem* surface = nullptr;
    for (QQuickItem* child : QmlHarness::descendants(card))
        if (child->inherits("LiquidGlassSurface"))
            surface = child;
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->property("rimWidth").toDouble(), 1.0);
    EXPECT_EQ(surface->property("shadowRadius").toDouble(), 14);
    EXPECT_EQ(surface->property("shadowColor").value<QColor>(), QColor::fromRgbF(0, 0, 0, 0.62f));

    harness->root()->setProperty("linkUp", true);
    QmlHarness::advance(0.1);
    const double midway = surface->property("rimWidth").toDouble();
    EXPECT_GT(midway, 1.0) << "the glow eases in";
    EXPECT_LT(midway, 1.6) << "the glow eases in";
    QmlHarness::advance(0.3);
    EXPECT_EQ(surface->property("rimWidth").toDouble(), 1.6);
    EXPECT_EQ(surface->property("shadowRadius").toDouble(), 18);
    const QColor glow = surface->property("shadowColor").value<QColor>();
    EXPECT_EQ(glow.rgb(), VornTheme::success().rgb());
    EXPECT_NEAR(glow.alphaF(), 0.28, 0.01);
    EXPECT_NEAR(surface->property("rimAccent").value<QColor>().alphaF(), 0.55, 0.01);
}

TEST_F(ControlsTest, GlassBandFollowsTheSharedClockOnlyWhileTheCardIsShown)
{
    QQuickItem* card = harness->item(QStringLiteral("card"));
    auto* clock = qobject_cast<GlobalLiquidGlassState*>(card->property("glowState").value<QObject*>());
    auto* sweep = card->findChild<LiquidGlassSweep*>(QStringLiteral("glassSweep"));
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(sweep, nullptr);
    EXPECT_FALSE(clock->isSweeping()) << "each engine gets its own clock";
    EXPECT_EQ(sweep->phase(), -1.0) << "at rest, left of the card, until the first tick";

    QmlHarness::advance(3.5 + 1.75);
    // The band moves frame by frame: at most one frame behind the clock.
    const double perFrame = (GlobalLiquidGlassState::sweepTarget - GlobalLiquidGlassState::restPhase) /
                            GlobalLiquidGlassState::period * clock->sweepFrameInterval();
    EXPECT_NEAR(sweep->phase(), clock->presentedPhase(), perFrame);
    // The window tells the clock what a frame costs: the whole window on a
    // CPU under Xvfb (Mesa's llvmpipe), little with Qt Quick's software
    // adaptation, which repaints only what changed.
    const bool software = harness->view().rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    EXPECT_EQ(clock->sweepFrameInterval(),
              1 / DecorationPace::rates(software ? DecorationPace::FrameCost::Small
                                                 : DecorationPace::FrameCost::WholeWindowOnCpu)
                      .glassFramesPerSecond);
    EXPECT_GT(sweep->phase(), -1.0);
    EXPECT_LT(sweep->phase(), 1.3);

    // Under OpenGL (ctest's GlassFramesTest) the band is drawn: a shown card
    // it lights asks for frames. The software renderer draws no band.
    int frames = 0;
    QObject::connect(&harness->view(), &QQuickWindow::afterRendering, [&frames] { ++frames; });
    QmlHarness::advance(0.5);
    QTest::qWait(50);
    if (!software) {
        EXPECT_GT(frames, 0) << "a shown card lit by the band draws it";
    }

    card->setVisible(false);
    QTest::qWait(50); // the frame that removes the card
    frames = 0;
    const double hiddenPhase = sweep->phase();
    QmlHarness::advance(1.0);
    QTest::qWait(50);
    EXPECT_FALSE(clock->isRunningFrames());
    EXPECT_EQ(sweep->phase(), hiddenPhase) << "a hidden card is not animated";
    EXPECT_EQ(frames, 0) << "a hidden card asks for no frames";

    card->setVisible(true);
    EXPECT_DOUBLE_EQ(sweep->phase(), clock->presentedPhase()) << "rejoins the shared sweep in step";
    EXPECT_TRUE(clock->isRunningFrames());
}

TEST_F(ControlsTest, ReducedMotionRestsTheBandAndJumpsTheSprings)
{
    VornTheme* theme =
        harness->engine()->singletonInstance<VornTheme*>(qmlTypeId("VornStudio.Theme", 1, 0, "VornTheme"));
    ASSERT_NE(theme, nullptr);
    theme->setReduceMotion(true);

    QQuickItem* card = harness->item(QStringLiteral("card"));
    auto* sweep = card->findChild<LiquidGlassSweep*>(QStringLiteral("glassSweep"));
    ASSERT_NE(sweep, nullptr);
    QmlHarness::advance(3.5 + 1.0);
    EXPECT_FALSE(sweep->isActive());
    EXPECT_EQ(sweep->phase(), -1.0);
    EXPECT_FALSE(card->property("bandLit").toBool()) << "no band is drawn";

    QQuickItem* toggle = harness->item(QStringLiteral("toggle"));
    harness->click(toggle, QPointF(toggle->width() * 0.75, 21));
    QList<double> emphases;
    for (QQuickItem* child : QmlHarness::descendants(toggle))
        if (child->property("isSelected").isValid())
            emphases.append(child->property("emphasis").toDouble());
    EXPECT_EQ(emphases, (QList<double>{0.0, 1.0})) << "the selection spring jumps to its end";
}

TEST_F(ControlsTest, ControlsExposeTheirNameToAccessibilityOnce)
{
    // As with a screen reader running from the start.
    QAccessible::setActive(true);
    harness = std::make_unique<QmlHarness>(QStringLiteral("ControlsHarness.qml"),
                                           QVariantMap{{QStringLiteral("shell"), QVariant::fromValue(shell.get())}});
    ASSERT_TRUE(harness->isReady()) << harness->errors().toStdString();
    QStringList names;
    collectAccessibleNames(QAccessible::queryAccessibleInterface(&harness->view()), names);
    QAccessible::setActive(false);

    for (const char* name : {"FIJAR OBJETIVO EN EL ÁNGULO ACTUAL", "Conectar", "Izquierdo", "Derecho", "Nivelador",
                             "Navegación principal"})
        EXPECT_EQ(names.count(QString::fromUtf8(name)), 1) << name << " in " << names.join(" | ").toStdString();
}

} // namespace
