// The room screen's decisions, by tables: the sweep's progress, the response
// bars, the buttons and the pill, the microphone and sound level cards.

#include "Views/Components/VornTheme.h"
#include "Views/Room/Room.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The percentage is cut, not rounded. 0.427 reads 42% and 0.999 reads 99%, while 0.0125 still
// reads 1%. A NaN progress reads 0%. Once sweeping has stopped, a non-empty refusal replaces the
// completed text.
TEST(RoomLogicTest, ProgressWhileSweepingAndAfter)
{
    const QString unheard = QStringLiteral("No se oyó el barrido: no llegó ningún sonido.");
    const struct {
        bool isSweeping;
        double progress;
        QString refusal;
        const char* text;
    } texts[] = {
        {true, 0.427, {}, "Barrido en curso: 42%"},
        {true, 1.0, {}, "Barrido en curso: 100%"}, // the tail after the sweep's end is still the sweep
        {true, 0.0125, {}, "Barrido en curso: 1%"},
        {true, 0.999, {}, "Barrido en curso: 99%"},
        {true, std::nan(""), {}, "Barrido en curso: 0%"},
        {false, 1.0, {}, "Barrido completado"},
        {false, 1.0, unheard, "No se oyó el barrido: no llegó ningún sonido."}, // never "completado"
    };
    for (const auto& c : texts)
        EXPECT_EQ(RoomView::progressText(c.isSweeping, c.progress, c.refusal), QString::fromUtf8(c.text)) << c.progress;

    // The bar shows while sweeping only once progress is above zero. After the sweep it shows only
    // with a curve or a refusal, so a sweep stopped at 0.42 with neither hides it.
    const struct {
        bool isSweeping;
        double progress;
        bool hasCurve;
        QString refusal;
        bool shows;
    } shown[] = {
        {true, 0, false, {}, false},                                  // setting up
        {true, 0.1, false, {}, true},     {false, 1, true, {}, true}, // completed: the full bar over the curve
        {false, 1, false, unheard, true},                             // ran to its end, heard nothing: says so
        {false, 0.42, false, {}, false},                              // stopped or failed halfway: no curve, no bar
        {false, 0, false, {}, false},
    };
    for (const auto& c : shown)
        EXPECT_EQ(RoomView::showsProgress(c.isSweeping, c.progress, c.hasCurve, c.refusal), c.shows)
            << c.isSweeping << " " << c.progress << " " << c.hasCurve << " " << c.refusal.toStdString();
}

// Height is 60 plus 3 per dB, held between 2 and 120. So -0.1 dB gives 59.7, 20 dB reaches 120 and
// 24 dB stays there, -19.33 dB gives 60 - 57.99 = 2.01, and -60 dB stops at 2. A NaN level draws
// the full 120 in the accent colour. Otherwise, zero and above take the success colour and
// anything below takes the accent.
TEST(RoomLogicTest, ResponseBars)
{
    const struct {
        double db;
        double height;
        QColor colour;
    } cases[] = {
        {0, 60, VornTheme::success()},
        {-0.1, 59.7, VornTheme::accent()},
        {20, 120, VornTheme::success()},
        {24, 120, VornTheme::success()},
        {-19.33, 2.01, VornTheme::accent()},
        {-60, 2, VornTheme::accent()},
        {std::nan(""), 120, VornTheme::accent()},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(RoomView::responseBarHeight(c.db), c.height, 1e-4) << c.db;
        EXPECT_EQ(RoomView::responseBarColour(c.db), c.colour) << c.db;
    }
}

TEST(RoomLogicTest, ButtonsAndPillFollowRecording)
{
    using RoomView::MonitoringAction;
    EXPECT_EQ(RoomView::statusLook(true), (StatusPillLook{"MIDIENDO", VornTheme::success(), true}));
    EXPECT_EQ(RoomView::statusLook(false), (StatusPillLook{"EN ESPERA", VornTheme::warning(), false}));
    EXPECT_EQ(RoomView::sweepButtonTitle(true), "BARRIDO EN CURSO…");
    EXPECT_EQ(RoomView::sweepButtonTitle(false), "INICIAR BARRIDO 20 Hz–20 kHz");
    EXPECT_EQ(RoomView::monitoringLook(true),
              (ActionButtonLook{"DETENER MONITOREO", "stop.fill", VornButtonKind::Secondary}));
    EXPECT_EQ(RoomView::monitoringLook(false),
              (ActionButtonLook{"INICIAR MONITOREO MICRO", "play.fill", VornButtonKind::Primary}));
    // When the first flag is set the press stops, whatever the second says. Otherwise the second
    // flag chooses between the demo start and the live start.
    EXPECT_EQ(RoomView::monitoringAction(true, true), MonitoringAction::stop);
    EXPECT_EQ(RoomView::monitoringAction(false, true), MonitoringAction::startDemo);
    EXPECT_EQ(RoomView::monitoringAction(false, false), MonitoringAction::startLive);
}

TEST(RoomLogicTest, MicrophoneAndSoundLevelCards)
{
    // Each built-in profile name, and the empty name, stays unremovable even with the second flag
    // set. An imported name is removable only with that flag set.
    for (const char* builtIn : {"iPhone Mic (Auto MEMS)", "miniDSP UMIK-1 (USB)", "Dayton EMM-6", "Lineal Plano", ""})
        EXPECT_FALSE(RoomView::canRemoveProfile(QString::fromUtf8(builtIn), true)) << builtIn;
    EXPECT_TRUE(RoomView::canRemoveProfile("UMIK-1 7000123", true));
    EXPECT_FALSE(RoomView::canRemoveProfile("UMIK-1 7000123", false)) << "its copy cannot be read";

    // Without a reading both figures show a dash. With a reading the text passes through
    // unchanged, and the Leq figure adds its prefix.
    EXPECT_EQ(RoomView::soundLevelFigure(false, "-31.2 dBFS (A)"), "—") << "no reading yet";
    EXPECT_EQ(RoomView::soundLevelFigure(true, "72.4 dB SPL (A)"), "72.4 dB SPL (A)");
    EXPECT_EQ(RoomView::leqFigure(false, ""), "Leq —");
    EXPECT_EQ(RoomView::leqFigure(true, "70.1 dB SPL (C)"), "Leq 70.1 dB SPL (C)");

    // An offset run is allowed only while recording, outside a sweep, and with no other offset run
    // going.
    const struct {
        bool isRecording, isSweeping, isMeasuringOffset, can;
    } calibrations[] = {
        {true, false, false, true},
        {false, false, false, false}, // nothing monitored
        {true, true, false, false},   // the sweep's own recording
        {true, false, true, false},   // one run at a time
    };
    for (const auto& c : calibrations)
        EXPECT_EQ(RoomView::canMeasureOffset(c.isRecording, c.isSweeping, c.isMeasuringOffset), c.can)
            << c.isRecording << c.isSweeping << c.isMeasuringOffset;
    EXPECT_EQ(RoomView::offsetRunTitle(false), "Calibrar 94 dB");
    EXPECT_EQ(RoomView::offsetRunTitle(true), "Calibrando…");

    QStringList weightings;
    // Each option is a map whose "value" holds the weighting; the order A, C, Z is part of what is
    // checked.
    for (const QVariant& option : RoomView::weightingOptions())
        weightings << option.toMap().value("value").toString();
    EXPECT_EQ(weightings, (QStringList{"A", "C", "Z"}));

    // The response card's charts and the fine curve's smoothings, as the toggles show them.
    const auto labelsAndValues = [](const QVariantList& options) {
        QStringList pairs;
        for (const QVariant& option : options)
            pairs << option.toMap().value("label").toString() + "=" + option.toMap().value("value").toString();
        return pairs;
    };
    EXPECT_EQ(labelsAndValues(RoomView::responseChartOptions()), (QStringList{"64 bandas=bars", "Curva fina=fine"}));
    EXPECT_EQ(labelsAndValues(RoomView::fineSmoothingOptions()),
              (QStringList{"1/3 oct=3", "1/6 oct=6", "1/12 oct=12"}));
}

} // namespace
