// The room tab's monitor levels card in the real root view, over the audio
// engine's test double, driven as a screen reader drives it: the noise on
// each monitor, the levels as they settle, the difference, the stop, the
// reference level, and the noise stopping when the tab goes.

#include "AccessibilityTree.h"
#include "AudioSignals.h"
#include "RootViewFixture.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class RoomMonitorLevelsViewTest : public RootViewFixture {
protected:
    MonitorLevels& levels() const { return *audio().levels(); }

    // `seconds` of a 1 kHz tone at `dbfs` on the microphone, the virtual clock moving along.
    void hearTone(double dbfs, double seconds)
    {
        const auto blocks = static_cast<std::size_t>(std::ceil(seconds * 48000 / 4096));
        const std::vector<float> tone = sineWave(1000, 48000, 4096 * blocks, std::pow(10.0, dbfs / 20.0));
        for (std::size_t at = 0; at < tone.size(); at += 4096) {
            ASSERT_TRUE(doubles.audioEngine.deliver({tone.data() + at, 4096, 48000}));
            QmlHarness::advance(4096.0 / 48000);
        }
    }

    // The card as a screen reader meets it.
    QAccessibleInterface* card() const { return QAccessible::queryAccessibleInterface(find("monitorLevelsCard")); }

    QStringList cardNames() const
    {
        QAccessible::setActive(true);
        QStringList names;
        collectAccessibleNames(card(), names);
        QAccessible::setActive(false);
        return names;
    }

    // Presses the card's element named `name` as a screen reader does; other
    // cards may name their own controls after the monitors too.
    void press(const QString& name)
    {
        QAccessible::setActive(true);
        QAccessibleInterface* element = findAccessible(card(), name);
        ASSERT_TRUE(element && element->actionInterface()) << name.toStdString();
        element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QAccessible::setActive(false);
        QmlHarness::scheduler().runPending();
    }
};

TEST_F(RoomMonitorLevelsViewTest, EachMonitorIsPlayedAndReadAndTheLouderOneNamed)
{
    launch({"-vornTab", "1"});
    ASSERT_NE(find("monitorLevelsCard"), nullptr);
    EXPECT_EQ(text("leftLevelText"), "Izquierdo: —");
    EXPECT_EQ(text("levelDifferenceText"), "Diferencia: mide los dos monitores");
    EXPECT_FALSE(find("stopNoiseButton")->isEnabled()) << "nothing plays";

    press("Izquierdo");
    EXPECT_EQ(levels().playingMonitor(), "left");
    EXPECT_TRUE(find("stopNoiseButton")->isEnabled());
    EXPECT_EQ(text("monitorLevelsStatus"), levels().statusText());
    hearTone(-21.4, 0.5);
    const QString settling = text("leftLevelText");
    hearTone(-21.4, 8.0);
    EXPECT_NE(settling, text("leftLevelText")) << "the level shows as it settles";
    EXPECT_EQ(text("leftLevelText"), "Izquierdo: -21.4 dBFS (C)");

    press("Derecho");
    EXPECT_EQ(levels().playingMonitor(), "right");
    hearTone(-19.9, 8.0);
    EXPECT_EQ(text("rightLevelText"), "Derecho: -19.9 dBFS (C)");
    EXPECT_EQ(text("leftLevelText"), "Izquierdo: -21.4 dBFS (C)");
    EXPECT_EQ(text("levelDifferenceText"), "Diferencia: baja el derecho 1.5 dB");

    // Every text that changes is read as it is shown.
    const QStringList names = cardNames();
    for (const char* shown : {"leftLevelText", "rightLevelText", "levelDifferenceText", "monitorLevelsStatus"})
        EXPECT_TRUE(names.contains(text(shown))) << shown << ": " << names.join(" | ").toStdString();
    for (const char* control : {"🎚️ NIVEL DE MONITORES", "Izquierdo", "Derecho", "DETENER",
                                "Nivel de referencia (dB SPL)", "Ninguna", "79", "85"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(control))) << control;

    press("DETENER");
    EXPECT_FALSE(levels().isPlaying());
    EXPECT_FALSE(find("stopNoiseButton")->isEnabled());
    EXPECT_EQ(text("rightLevelText"), "Derecho: -19.9 dBFS (C)") << "kept";
    EXPECT_TRUE(doubles.audioEngine.calls().contains("player:stop"));
}

TEST_F(RoomMonitorLevelsViewTest, AReferenceLevelWithoutAnOffsetSaysWhatItNeedsAndIsRemembered)
{
    launch({"-vornTab", "1"});
    EXPECT_FALSE(find("referenceNote")->isVisible());
    press("82");
    EXPECT_EQ(levels().referenceLevel(), 82);
    EXPECT_EQ(find("referenceLevelToggle")->property("selection").toInt(), 82);
    ASSERT_TRUE(find("referenceNote")->isVisible());
    EXPECT_TRUE(cardNames().contains(levels().referenceNote())) << "read as it is shown";

    launch({"-vornTab", "1"});
    EXPECT_EQ(find("referenceLevelToggle")->property("selection").toInt(), 82) << "remembered";
    press("Ninguna");
    EXPECT_FALSE(find("referenceNote")->isVisible());
}

TEST_F(RoomMonitorLevelsViewTest, AnotherTabSilencesTheNoise)
{
    launch({"-vornTab", "1"});
    press("Derecho");
    ASSERT_TRUE(levels().isPlaying());
    selectTab(2);
    EXPECT_FALSE(levels().isPlaying());
    const QStringList calls = doubles.audioEngine.calls();
    EXPECT_TRUE(calls.contains("player:stop") && calls.contains("player:disconnect")) << calls.join(' ').toStdString();
    EXPECT_EQ(doubles.audioEngine.livePlayers(), 0);
}

} // namespace
