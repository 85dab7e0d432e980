// The root view with the real tab table: a tab switch destroys the old
// screen and creates the new one, so appear and disappear run each time.

#include "Platform/TestDoubles/RecordingHaptics.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "RootViewFixture.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ShellViewTest : public RootViewFixture {
protected:
    void SetUp() override
    {
        launch();
        loader = harness->item(QStringLiteral("screenLoader"));
    }

    // Lets the old screen's deferred deletion happen.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QQuickItem* loader = nullptr;
};

TEST_F(ShellViewTest, EachSwitchDestroysTheOldScreenAndCreatesTheNewOne)
{
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->property("screenName").toString(), "MonitorLevelerView");

    QSignalSpy appeared(loader, SIGNAL(loaded()));
    for (const auto& [tab, name] :
         {std::pair{2, "MixAssistantView"}, std::pair{0, "MonitorLevelerView"}, std::pair{3, "StudioLinkView"}}) {
        int disappeared = 0;
        QPointer<QQuickItem> old = screen();
        QObject::connect(old, &QObject::destroyed, [&disappeared] { ++disappeared; });
        appeared.clear();

        shell->setSelectedTab(tab);
        settle();
        EXPECT_TRUE(old.isNull()) << name;
        EXPECT_EQ(disappeared, 1) << name;
        EXPECT_EQ(appeared.count(), 1) << name;
        EXPECT_EQ(screen()->property("screenName").toString(), name);
    }
}

TEST_F(ShellViewTest, EveryScreenScrollsClearOfTheTabBarWhichStaysOnTop)
{
    QQuickItem* bar = harness->item(QStringLiteral("tabBar"));
    for (qint64 tab = 0; tab < 5; ++tab) {
        shell->setSelectedTab(tab);
        settle();
        auto* scroller = screen()->property("flickable").value<QQuickItem*>();
        ASSERT_NE(scroller, nullptr) << tab;
        QQuickItem* column = scroller->property("contentItem").value<QQuickItem*>()->childItems().value(0);
        ASSERT_NE(column, nullptr) << tab;
        EXPECT_NEAR(scroller->property("contentHeight").toDouble() - (column->y() + column->height()), 108, 0.5)
            << "room below the last row for the tab bar, tab " << tab;
        const QList<QQuickItem*> layers = bar->parentItem()->childItems();
        EXPECT_GT(layers.indexOf(bar), layers.indexOf(loader)) << "drawn over the screen, tab " << tab;
        EXPECT_GT(bar->mapToScene(QPointF()).y() + bar->height(), 844 - 10) << "at the bottom";
        int selected = 0;
        for (QQuickItem* item : QmlHarness::descendants(bar))
            if (item->property("emphasis").isValid() &&
                item->property("label").toString() == QString::fromUtf8(ContentViewModel::tabs[tab].label))
                selected = item->property("isSelected").toBool() ? 1 : -1;
        EXPECT_EQ(selected, 1) << "tab " << tab << " is the highlighted item";
    }
}

TEST_F(ShellViewTest, TabsBeyondTheTableKeepTheSupportScreen)
{
    shell->setSelectedTab(4);
    settle();
    QPointer<QQuickItem> support = screen();
    EXPECT_EQ(support->property("screenName").toString(), "DonationView");
    shell->setSelectedTab(7);
    settle();
    EXPECT_EQ(screen(), support.data()) << "the same screen: 4 and 7 both show it";
}

TEST_F(ShellViewTest, TheDemoRotationEasesTheHighlightOverAThirdOfASecond)
{
    launch({"-demo"});
    QQuickItem* sala = nullptr;
    for (QQuickItem* child : QmlHarness::descendants(harness->root()))
        if (child->property("emphasis").isValid() && child->property("label").toString() == "Sala")
            sala = child;
    ASSERT_NE(sala, nullptr);

    // Up to the frame of the rotation's first tick.
    QmlHarness::advance(ContentViewModel::demoRotationInterval + 0.5 / 60);
    EXPECT_EQ(shell->selectedTab(), 1);
    EXPECT_TRUE(shell->selectionEased());
    QmlHarness::advance(0.35 / 2);
    EXPECT_NEAR(sala->property("emphasis").toDouble(), 0.5, 0.1) << "half way through an ease-in-out";
    QmlHarness::advance(0.35 / 2 + 1.0 / 60);
    EXPECT_DOUBLE_EQ(sala->property("emphasis").toDouble(), 1.0);

    shell->tapTab(3);
    EXPECT_FALSE(shell->selectionEased()) << "a tap springs the highlight";
}

// The keyboard's way through the app: shortcuts for the tabs and for quitting,
// Tab from control to control with a ring on the one that has the focus, and
// Space or Return pressing it.
class KeyboardTest : public ShellViewTest {
protected:
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&harness->view(), key, modifiers);
        QmlHarness::scheduler().runPending();
        settle();
    }

    // The focused control's accessible name, and whether its ring shows.
    std::pair<QString, bool> focused() const
    {
        QQuickItem* item = harness->view().activeFocusItem();
        if (!item)
            return {};
        bool ringShown = false;
        for (QQuickItem* child : item->childItems())
            if (QString::fromLatin1(child->metaObject()->className()).startsWith("VornFocusRing"))
                ringShown = child->isVisible();
        const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        return {accessible ? accessible->text(QAccessible::Name) : QString(), ringShown};
    }
};

TEST_F(KeyboardTest, ControlDigitSelectsThatTabAndControlQQuits)
{
    for (int tab : {3, 1, 5, 2}) {
        press(static_cast<Qt::Key>(Qt::Key_0 + tab), Qt::ControlModifier);
        EXPECT_EQ(shell->selectedTab(), tab - 1) << "Ctrl+" << tab;
    }
    QSignalSpy quit(harness->engine(), &QQmlEngine::quit);
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(KeyboardTest, TabVisitsEveryButtonWithARingAndSpaceOrReturnPressesIt)
{
    QAccessible::setActive(true);
    press(Qt::Key_3, Qt::ControlModifier); // the mix tab
    QStringList visited;
    for (int step = 0; step < 14; ++step) {
        press(Qt::Key_Tab);
        const auto [name, ringShown] = focused();
        visited << name;
        EXPECT_TRUE(ringShown) << name.toStdString() << " has the focus but no ring";
    }
    const QStringList expected{"Micrófono", "Salida del sistema", "ANALIZAR", "CHECK MONO", "Objetivo: Streaming −14",
                               "REINICIAR", "Nivelador",          "Sala",     "Mezcla",     "Estudio",
                               "Apoyar",    "Micrófono"};
    EXPECT_EQ(visited.mid(0, expected.size()), expected) << visited.join(" | ").toStdString();

    // Round again to ANALIZAR: Space starts the analysis, Return stops it.
    ASSERT_EQ(focused().first.toStdString(), "ANALIZAR");
    press(Qt::Key_Space);
    EXPECT_TRUE(shell->audioService()->isRecording());
    ASSERT_EQ(focused().first.toStdString(), "DETENER");
    press(Qt::Key_Return);
    EXPECT_FALSE(shell->audioService()->isRecording());
    QAccessible::setActive(false);
}

} // namespace
