// The shared controls and the tab bar as screens use them: real QML, taps
// through the window, haptics recorded.

#include "ContentViewModel.h"
#include "QmlHarness.h"
#include "ShellDoubles.h"
#include "TestDoubles/RecordingHaptics.h"
#include "TestDoubles/VirtualScheduler.h"
#include "VornTheme.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ControlsTest : public testing::Test {
protected:
    std::unique_ptr<ContentViewModel> makeShell(QStringList arguments = {})
    {
        return std::make_unique<ContentViewModel>(
            doubles.platform(QmlHarness::scheduler(), QmlHarness::haptics(), std::move(arguments)));
    }

    void SetUp() override
    {
        shell = makeShell();
        harness = std::make_unique<QmlHarness>(QStringLiteral("ControlsHarness.qml"),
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
    QTest::qWait(100);
    const double midway = surface->property("rimWidth").toDouble();
    EXPECT_GT(midway, 1.0) << "the glow eases in";
    EXPECT_LT(midway, 1.6) << "the glow eases in";
    QTest::qWait(400);
    EXPECT_EQ(surface->property("rimWidth").toDouble(), 1.6);
    EXPECT_EQ(surface->property("shadowRadius").toDouble(), 18);
    const QColor glow = surface->property("shadowColor").value<QColor>();
    EXPECT_EQ(glow.rgb(), VornTheme::success().rgb());
    EXPECT_NEAR(glow.alphaF(), 0.28, 0.01);
    EXPECT_NEAR(surface->property("rimAccent").value<QColor>().alphaF(), 0.55, 0.01);
}

TEST_F(ControlsTest, GlassBandRestsLeftOfTheCardUntilTheClockTicks)
{
    QQuickItem* card = harness->item(QStringLiteral("card"));
    QObject* clock = card->property("glowState").value<QObject*>();
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->property("isSweeping").toBool()) << "each engine gets its own clock";
    QQuickItem* band = nullptr;
    for (QQuickItem* child : QmlHarness::descendants(card))
        if (child->inherits("LiquidGlassBand"))
            band = child;
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->property("phase").toDouble(), -1.0);

    QmlHarness::scheduler().advance(3.5);
    QTest::qWait(300);
    const double phase = band->property("phase").toDouble();
    EXPECT_GT(phase, -1.0) << "the sweep runs after the tick";
    EXPECT_LT(phase, 1.3);
}

} // namespace
