// The room tab's monitor levels card as the app draws it at phone
// resolution: the noise playing on the left monitor as its level settles,
// both monitors measured against a reference, and a reference without an
// offset. The pictures are kept in the folder VORN_SCREEN_SHOTS names.

#include "AudioSignals.h"
#include "ScreenShotFixture.h"
#include "Views/Components/VornTheme.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ShotMeasures;

class MonitorLevelsShotTest : public ScreenShotFixture {
protected:
    MonitorLevels& levels() const { return *audio().levels(); }

    // `seconds` of a 1 kHz tone on the microphone at `dbfs`.
    void hearTone(double dbfs, double seconds)
    {
        const std::vector<float> tone = sineWave(1000, 48000, 4096, std::pow(10.0, dbfs / 20));
        for (int block = 0; block < std::lround(seconds * 48000 / 4096); ++block) {
            doubles.audioEngine.deliver({tone.data(), tone.size(), 48000});
            QmlHarness::advance(4096.0 / 48000);
        }
    }
};

TEST_F(MonitorLevelsShotTest, TheCardWhileTheNoisePlaysAndWithBothMonitorsMeasured)
{
    launch({"-vornTab", "1"});
    // A microphone whose file puts 94 dB SPL at -37.5 dBFS.
    QTemporaryDir files;
    QFile calibration(files.filePath("UMIK-1 7000123.txt"));
    ASSERT_TRUE(calibration.open(QIODevice::WriteOnly));
    calibration.write("* Sensitivity: -37.5 dBFS @ 94 dB SPL, 1 kHz\n20 -1.2\n1000 0\n20000 1.8\n");
    calibration.close();
    ASSERT_TRUE(audio().microphone()->importCalibration(calibration.fileName()));
    levels().setReferenceLevel(79);

    levels().playMonitor("left");
    QmlHarness::scheduler().runPending();
    hearTone(-52.9, 1.0); // still settling towards 78.6 dB SPL
    scrollTo("monitorLevelsCard");
    const QImage playing = shoot("room-monitor-levels-playing", 0);
    expectEveryPartDrawn(playing, {"leftLevelText", "levelDifferenceText", "monitorLevelsStatus", "leftNoiseButton",
                                   "stopNoiseButton", "referenceLevelToggle"});
    EXPECT_GT(colourShare(playing, region(playing, "leftNoiseButton"), VornTheme::accent(), 60), 0.1)
        << "the monitor that plays in the accent";

    hearTone(-52.9, 6.0);
    levels().playMonitor("right");
    QmlHarness::scheduler().runPending();
    hearTone(-51.4, 7.0);
    levels().stop();
    ASSERT_EQ(text("leftLevelText"), "Izquierdo: 78.6 dB SPL (C), \u22120.4 dB de 79");
    ASSERT_EQ(text("rightLevelText"), "Derecho: 80.1 dB SPL (C), +1.1 dB de 79");
    ASSERT_EQ(text("levelDifferenceText"), "Diferencia: baja el derecho 1.5 dB");
    const QImage measured = shoot("room-monitor-levels-measured");
    expectEveryPartDrawn(measured, {"leftLevelText", "rightLevelText", "levelDifferenceText"});
    EXPECT_LT(colourShare(measured, region(measured, "leftNoiseButton"), VornTheme::accent(), 60), 0.05)
        << "nothing plays";
    harness->root()->setSize(QSize(1280, 800));
    scrollTo("monitorLevelsCard");
    const QImage desktop = shoot("room-monitor-levels-measured-desktop");
    expectEveryPartDrawn(desktop, {"leftLevelText", "rightLevelText", "levelDifferenceText"}, 0.01);
    harness->root()->setSize(QSize(390, 844));

    // Without an offset the levels are in dBFS, and the reference says what it needs.
    audio().microphone()->setProfile("Lineal Plano");
    ASSERT_TRUE(find("referenceNote")->isVisible());
    const QImage uncalibrated = shoot("room-monitor-levels-uncalibrated");
    expectEveryPartDrawn(uncalibrated, {"referenceNote"});
    EXPECT_GT(colourShare(uncalibrated, region(uncalibrated, "referenceNote"), VornTheme::warning(), 60), 0.02);
}

} // namespace
