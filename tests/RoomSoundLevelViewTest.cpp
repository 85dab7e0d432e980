// The room tab's sound level card in the real root view, over the audio
// engine's test double: the level as it arrives, its weighting, the Leq
// reset, a calibrator run and its removal through the buttons.

#include "AccessibilityTree.h"
#include "AudioSignals.h"
#include "RootViewFixture.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class RoomSoundLevelViewTest : public RootViewFixture {
protected:
    // `seconds` of a 1 kHz tone at `dbfs` on the microphone, the virtual clock moving along.
    void playTone(double dbfs, double seconds)
    {
        const std::size_t blocks = static_cast<std::size_t>(std::ceil(seconds * 48000 / 4096));
        const std::vector<float> tone = sineWave(1000, 48000, 4096 * blocks, std::pow(10.0, dbfs / 20.0));
        for (std::size_t at = 0; at < tone.size(); at += 4096) {
            ASSERT_TRUE(doubles.audioEngine.deliver({tone.data() + at, 4096, 48000}));
            QmlHarness::advance(4096.0 / 48000);
        }
    }

    void press(const QString& name)
    {
        ASSERT_TRUE(pressAccessible(&harness->view(), name)) << name.toStdString();
        QmlHarness::scheduler().runPending();
    }
};

TEST_F(RoomSoundLevelViewTest, TheLevelReadsInDbfsUntilACalibratorRunGivesDbSpl)
{
    launch({"-vornTab", "1"});
    EXPECT_EQ(text("soundLevelFigure"), "—") << "nothing measured yet";
    EXPECT_EQ(text("leqFigure"), "Leq —");

    playTone(-20, 1.0);
    EXPECT_EQ(text("soundLevelFigure"), "-20.0 dBFS (A)");
    EXPECT_EQ(text("soundLevelNote"), "Sin calibrar: nivel relativo en dBFS");
    ASSERT_TRUE(find("calibrateButton")->isEnabled()) << "the microphone is monitored";
    EXPECT_FALSE(find("clearOffsetButton")->isVisible()) << "no calibration to clear";

    // A 94 dB calibrator that reaches the input at -26 dBFS.
    tap(find("calibrateButton"));
    EXPECT_EQ(title("calibrateButton"), "Calibrando…");
    EXPECT_FALSE(find("calibrateButton")->isEnabled()) << "one run at a time";
    playTone(-26, 3.5);
    EXPECT_EQ(title("calibrateButton"), "Calibrar 94 dB");
    EXPECT_EQ(text("offsetRunText"), "Calibrado: 94.0 dB SPL = -26.0 dBFS");
    EXPECT_EQ(text("soundLevelFigure"), "94.0 dB SPL (A)");
    EXPECT_FALSE(find("soundLevelNote")->isVisible());

    // "Borrar calibración", as a screen reader presses it: back to dBFS.
    ASSERT_TRUE(find("clearOffsetButton")->isVisible());
    press("Borrar calibración");
    EXPECT_EQ(text("soundLevelFigure"), "-26.0 dBFS (A)");
    EXPECT_EQ(text("soundLevelNote"), "Sin calibrar: nivel relativo en dBFS");
    EXPECT_FALSE(find("clearOffsetButton")->isVisible());

    tap(find("monitoringButton"));
    EXPECT_FALSE(find("calibrateButton")->isEnabled()) << "nothing to calibrate against";
}

TEST_F(RoomSoundLevelViewTest, TheWeightingAndTheLeqResetAnswerAScreenReader)
{
    launch({"-vornTab", "1"});
    playTone(-20, 1.0);
    press("C");
    EXPECT_EQ(audio().soundLevel()->weighting(), "C");
    EXPECT_EQ(find("weightingToggle")->property("selection").toString(), "C");
    playTone(-20, 1.0);
    EXPECT_EQ(text("soundLevelFigure"), "-20.0 dBFS (C)");

    // After a louder passage, a reset Leq reads only what follows it.
    playTone(-6, 1.0);
    press("Reiniciar Leq");
    playTone(-30, 2.0);
    EXPECT_EQ(text("leqFigure"), "Leq -30.0 dBFS (C)");

    launch({"-vornTab", "1"});
    EXPECT_EQ(find("weightingToggle")->property("selection").toString(), "C") << "remembered";
}

} // namespace
