// The room tab as the app draws it at phone resolution: idle, during and
// after a sweep and with an error. Every part must show something and the
// states must show in their colours. The pictures are kept in the folder
// VORN_SCREEN_SHOTS names.

#include "AccessibilityTree.h"
#include "AudioSignals.h"
#include "Biquad.h"
#include "HeardSweep.h"
#include "RecordedRoomSweep.h"
#include "ScreenShotFixture.h"
#include "Views/Components/VornTheme.h"

#include <QDirIterator>
#include <QFile>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ShotMeasures;

class RoomShotTest : public ScreenShotFixture {
protected:
    // The sweep as a room of 0.5 s gives it back, from `from` seconds in for
    // `seconds`, block by block on the virtual clock.
    void playSweepInto(double from, double seconds)
    {
        // Built once and shared by every call in the process.
        static const std::vector<float> recording = SyntheticRoom::recordedRoom();
        constexpr std::size_t block = 4096;
        // The start is rounded up to a whole block: from 3.5 s gives ceil(41.02) = 42, block 42 at
        // 3.584 s, just after the last block an earlier call from 0 for 3.5 s delivered (block 41
        // starts at 3.499 s), so calls in sequence neither skip nor repeat a block.
        for (auto at = static_cast<std::size_t>(std::ceil(from * 48000 / block)) * block;
             at + block <= recording.size() && static_cast<double>(at) / 48000 < from + seconds; at += block) {
            doubles.audioEngine.deliver({recording.data() + at, block, 48000});
            // The virtual clock moves by one block's duration, 4096 / 48000 s, about 85 ms.
            QmlHarness::advance(block / 48000.0);
        }
    }
};

TEST_F(RoomShotTest, TheRoomTabIdleDuringAndAfterASweep)
{
    launch({"-vornTab", "1"});
    tap(find("monitoringButton"));
    scrollToTop();
    const QImage idle = shoot("room-idle");
    // The pictures must be taken at a scale factor of at least 2.
    EXPECT_GE(scale, 2) << "run at phone resolution (QT_SCALE_FACTOR)";
    expectEveryPartDrawn(idle, {"statusPill", "sweepButton"});
    // More than a 0.01 share of the pill's region must be near the theme's warning colour.
    EXPECT_GT(colourShare(idle, region(idle, "statusPill"), VornTheme::warning(), 60), 0.01) << "EN ESPERA in amber";

    tap(find("sweepButton"));
    playSweepInto(0, 3.5);
    const QImage during = shoot("room-sweeping", 0);
    expectEveryPartDrawn(during, {"sweepProgress"});
    EXPECT_LT(find("sweepButton")->opacity(), 1) << "dimmed while it runs";

    // Continues from 3.5 s to 8.9 s, the rest of the recording.
    playSweepInto(3.5, 5.4);
    // A further second of virtual time lets the curve be computed.
    QmlHarness::advance(1.0);
    ASSERT_FALSE(audio().sweep()->curve().empty());
    const QImage after = shoot("room-measured");
    expectEveryPartDrawn(after, {"responseBars", "sweepProgress"});
    EXPECT_GT(colourShare(after, region(after, "responseBars"), VornTheme::success(), 30), 0.01)
        << "bars at or above 0 dB in the success colour";
}

// Each monitor swept alone in a room where the right one stands 5 cm
// farther, over a mode of +8 dB at 63 Hz: the monitors' card says which one
// to delay, and the correction's card cuts the mode, at phone and desktop sizes.
TEST_F(RoomShotTest, TheMonitorsAndTheCorrectionCards)
{
    launch({"-vornTab", "1"});
    // Right arrives 7 samples later: 7 / 48000 is 0.146 ms, about 5 cm at the speed of sound,
    // shown rounded as 0.15 ms.
    for (const auto& [monitor, delay] : {std::pair{"left", 300}, std::pair{"right", 307}}) {
        audio().sweep()->setMonitorKey(monitor);
        tap(find("sweepButton"));
        const std::vector<float> played = doubles.audioEngine.playedSamples();
        const std::size_t channel = std::string_view(monitor) == "left" ? 0 : 1;
        // The played buffer interleaves two channels, so half its length is one channel's sweep,
        // padded with room for the delay and a silent tail.
        std::vector<float> heard(played.size() / 2 + 2000 + 72000, 0.0f);
        for (std::size_t n = 0; n < played.size() / 2; ++n) {
            heard[n + 300] += 0.25f * played[2 * n]; // the reference, and the left monitor
            heard[n + static_cast<std::size_t>(delay)] += channel == 1 ? 0.25f * played[2 * n + 1] : 0.0f;
        }
        heard = Biquad::peaking(63, 8, 4, 48000).filter(heard);
        // Only whole blocks of 4096 are delivered; a shorter remainder at the end is dropped.
        for (std::size_t at = 0; at + 4096 <= heard.size(); at += 4096) {
            doubles.audioEngine.deliver({heard.data() + at, 4096, 48000});
            QmlHarness::advance(4096 / 48000.0);
        }
        QmlHarness::advance(1.0);
        ASSERT_FALSE(audio().sweep()->curve().empty()) << monitor;
    }
    EXPECT_EQ(text("arrivalDifferenceText"), "Diferencia: 0.15 ms (5 cm): retrasa el izquierdo 0.15 ms");
    EXPECT_TRUE(text("correctionDeviationText").startsWith("Desviación 20–300 Hz: "));

    // The same cards at phone size and at desktop size, the latter with its own file suffix.
    for (const auto& [size, suffix] : {std::pair{QSize(390, 844), ""}, std::pair{QSize(1280, 800), "-desktop"}}) {
        harness->root()->setSize(size);
        scrollTo("responseCard");
        const QImage compared = shoot(QStringLiteral("room-monitors-compared") + suffix);
        expectEveryPartDrawn(compared, {"responseBars", "comparisonLegend"});
        scrollTo("monitorsCard");
        const QImage monitors = shoot(QStringLiteral("room-monitors") + suffix);
        // A lower threshold, as these cards are mostly short text.
        expectEveryPartDrawn(monitors, {"leftArrivalText", "rightArrivalText", "arrivalDifferenceText"}, 0.01);
        scrollTo("correctionCard");
        const QImage correction = shoot(QStringLiteral("room-correction") + suffix);
        expectEveryPartDrawn(correction, {"correctionChart", "correctionDeviationText", "exportEqButton"});
        EXPECT_GT(colourShare(correction, region(correction, "correctionChart"), VornTheme::success(), 40), 0.003)
            << "the corrected response in its own colour";
    }
}

TEST_F(RoomShotTest, TheMicrophoneCardWithAnInterfaceACalibrationAndTheLevel)
{
    const CaptureDevice builtIn{"built-in", "Micrófono interno", 1};
    const CaptureDevice audioInterface{"usb-scarlett", "Focusrite Scarlett 2i2", 2};
    doubles.audioEngine.setCaptureDevices({builtIn, audioInterface});
    launch({"-vornTab", "1"});
    audio().microphone()->setDevice(audioInterface.id);
    audio().microphone()->setChannel(1);
    QTemporaryDir files;
    QFile calibration(files.filePath("UMIK-1 7000123.txt"));
    ASSERT_TRUE(calibration.open(QIODevice::WriteOnly));
    calibration.write("* Sensitivity: -37.5 dBFS @ 94 dB SPL, 1 kHz\n20 -1.2\n1000 0\n20000 1.8\n");
    calibration.close();
    ASSERT_TRUE(audio().microphone()->importCalibration(calibration.fileName()))
        << audio().microphone()->calibrationError().toStdString();
    // A room at 72.4 dB SPL: 21.6 dB under the 94 dB the file puts at -37.5 dBFS.
    const std::vector<float> tone = sineWave(1000, 48000, 4096, std::pow(10.0, -59.1 / 20));
    // The same 4096-sample block 24 times, about 2 s of tone.
    for (int block = 0; block < 24; ++block) {
        doubles.audioEngine.deliver({tone.data(), tone.size(), 48000});
        QmlHarness::advance(4096.0 / 48000);
    }
    ASSERT_EQ(text("soundLevelFigure"), "72.4 dB SPL (A)");

    scrollTo("soundLevelCard");
    const QImage level = shoot("room-sound-level");
    expectEveryPartDrawn(level, {"soundLevelFigure", "leqFigure", "weightingToggle"});

    scrollTo("measurementInputCard");
    const QImage card = shoot("room-microphone-card");
    // A field of one short name on a plain ground: little of it is drawn.
    expectEveryPartDrawn(card, {"inputPicker", "channelPicker", "micPicker", "removeCalibrationButton"}, 0.01);

    auto* popup = find("inputPicker")->property("popup").value<QObject*>();
    QMetaObject::invokeMethod(popup, "open");
    const QImage list = shoot("room-input-list");
    // The popup's list area, measured in the picture.
    const QRect listArea = region(list, popup->property("contentItem").value<QQuickItem*>());
    ASSERT_FALSE(listArea.isEmpty());
    EXPECT_GT(detailShare(list, listArea), 0.02) << "the entries are drawn";
    EXPECT_GT(colourShare(list, listArea, VornTheme::accent(), 60), 0.002) << "the chosen entry in the accent";
    EXPECT_LT(colourShare(list, listArea, QColor(Qt::white), 20), 0.2) << "a dark list, not a light one";
    QMetaObject::invokeMethod(popup, "close");

    // The chosen interface disappears; running pending tasks lets the change reach the card, which
    // must warn.
    doubles.audioEngine.setCaptureDevices({builtIn});
    QmlHarness::scheduler().runPending();
    const QImage gone = shoot("room-input-gone");
    expectEveryPartDrawn(gone, {"inputStatus"});
    EXPECT_GT(colourShare(gone, region(gone, "inputStatus"), VornTheme::warning(), 60), 0.02);
}

TEST_F(RoomShotTest, TheRoomTabKeepsComparesAndExportsMeasurements)
{
    // The save dialog makes its folder under Documents: a home of the test's own.
    const QTemporaryDir home;
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    // Restores HOME even when a fatal assertion ends the test early.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", realHome); });
    launch({"-vornTab", "1"});
    for (int sweep = 0; sweep < 2; ++sweep) {
        tap(find("sweepButton"));
        playSweepInto(0, 8.9);
        QmlHarness::advance(1.0);
    }
    MeasurementHistory& measurements = *shell->measurementHistory();
    ASSERT_EQ(measurements.history().size(), 2);
    // Compares the shown measurement with the second entry of the history.
    measurements.setComparison(measurements.history().at(1).toMap().value("id").toString());

    QQuickItem* chart = find("responseBars");
    const QString summary = chart->property("summary").toString();
    EXPECT_TRUE(summary.startsWith("Respuesta medida: de ")) << summary.toStdString();
    EXPECT_TRUE(summary.contains(". Diferencia con «")) << summary.toStdString();
    scrollTo("responseCard", 12);
    const QImage compared = shoot("room-compared");
    expectEveryPartDrawn(compared, {"responseBars", "measurementActions"});

    scrollTo("measurementsCard");
    const QImage history = shoot("room-history");
    expectEveryPartDrawn(history, {"measurementsCard"});

    tap(find("exportButton"));
    const QImage dialog = shoot("room-export-dialog");
    QObject* exportDialog = screen()->findChild<QObject*>("exportDialog");
    ASSERT_NE(exportDialog, nullptr);
    EXPECT_TRUE(exportDialog->property("visible").toBool());
    const QString proposed = exportDialog->property("selectedFile").toUrl().toLocalFile();
    // The proposed path lies under the temporary home, not the real one.
    EXPECT_EQ(QFileInfo(proposed).dir().path(), home.filePath("Documents/VORN Studio"));
    EXPECT_TRUE(proposed.endsWith(".csv")) << proposed.toStdString();

    // The picture of the response card, as the dialog's choice of a .png name writes it.
    const QString picture = home.filePath("respuesta.png");
    // Choosing a .png name makes the exporter write a picture of the response card.
    exportDialog->setProperty("selectedFile", QUrl::fromLocalFile(picture));
    QObject* exporter = screen()->findChild<QObject*>("measurementExporter");
    ASSERT_TRUE(QMetaObject::invokeMethod(exporter, "write", Q_ARG(QVariant, false)));
    // The picture appears asynchronously: up to 50 steps of 0.05 s of virtual time, each with 10
    // ms of real waiting.
    for (int frame = 0; frame < 50 && !QFileInfo::exists(picture); ++frame) {
        QmlHarness::advance(0.05);
        QTest::qWait(10);
    }
    const QImage png(picture);
    ASSERT_FALSE(png.isNull()) << measurements.exportMessage().toStdString();
    const QQuickItem* card = find("responseCard");
    // The picture is twice the card's logical size.
    EXPECT_EQ(png.size(), QSize(qRound(card->width() * 2), qRound(card->height() * 2)));
    EXPECT_EQ(measurements.exportMessage(), "Exportada a «respuesta.png».");
}

// The reverberation card with its export, then the fine curve in place of the bars.
TEST_F(RoomShotTest, TheReverberationTimeOfARoomPerOctaveAndItsFineResponse)
{
    launch({"-vornTab", "1"});
    tap(find("sweepButton"));
    ASSERT_TRUE(hearRecordedRoom(doubles.audioEngine, [&] { return audio().sweep()->hasImpulseResponse(); }))
        << audio().sweep()->impulseResponseError().toStdString();

    QQuickItem* chart = find("reverberationBars");
    const QStringList spoken = chart->property("spokenBands").toStringList();
    // Seven octave bands; the third is 500 Hz, with a time under one second.
    ASSERT_EQ(spoken.size(), 7);
    EXPECT_TRUE(spoken[2].startsWith("500 Hz: 0.")) << spoken[2].toStdString();
    scrollTo("reverberationCard");
    const QImage shot = shoot("room-reverberation");
    expectEveryPartDrawn(shot, {"reverberationBars"});
    EXPECT_GT(colourShare(shot, region(shot, "reverberationBars"), VornTheme::accent(), 40), 0.02) << "the bars";
    expectEveryPartDrawn(shot, {"exportImpulseResponseButton"});

    ASSERT_TRUE(pressAccessible(&harness->view(), "Curva fina"));
    // The existing comment's spring needs half a second of virtual time to settle.
    QmlHarness::advance(0.5); // the toggle's spring
    scrollTo("responseCard", 12);
    const QImage fine = shoot("room-fine-response");
    expectEveryPartDrawn(fine, {"fineResponse", "fineSmoothingToggle"});
    EXPECT_GT(colourShare(fine, region(fine, "fineResponse"), VornTheme::accent(), 40), 0.01) << "the curve";
}

TEST_F(RoomShotTest, ASweepThatHeardNothingSaysSoInTheWarningColour)
{
    launch({"-vornTab", "1"});
    tap(find("sweepButton"));
    // 480000 zero samples is 10 s of silence at 48 kHz, matched by the 10 s advance that follows.
    ASSERT_TRUE(HeardSweep::hear(doubles.audioEngine, std::vector<float>(480000, 0.0f)));
    QmlHarness::advance(10);
    scrollToTop();
    const QImage shot = shoot("room-sweep-unheard");
    expectEveryPartDrawn(shot, {"sweepButton", "sweepProgress", "progressText"});
    EXPECT_GT(colourShare(shot, region(shot, "progressText"), VornTheme::warning(), 60), 0.01);
}

// A 500 Hz tone is no calibrator; a 1 kHz one is, and can be cleared.
TEST_F(RoomShotTest, TheSoundLevelCardTakesOnlyACalibrator)
{
    launch({"-vornTab", "1"});
    const auto play = [&](double frequency, double dbfs) {
        // 42 blocks of 4096 are about 3.6 s of tone per press of the button.
        const std::vector<float> tone = sineWave(frequency, 48000, 4096 * 42, std::pow(10.0, dbfs / 20));
        for (std::size_t at = 0; at < tone.size(); at += 4096) {
            ASSERT_TRUE(doubles.audioEngine.deliver({tone.data() + at, 4096, 48000}));
            QmlHarness::advance(4096.0 / 48000);
        }
    };
    tap(find("calibrateButton"));
    // The 500 Hz tone is refused, as the test's comment states; the card then shows its run text
    // still beside the calibrate button.
    play(500, -20);
    scrollTo("soundLevelCard");
    const QImage refused = shoot("room-sound-level-refused");
    expectEveryPartDrawn(refused, {"soundLevelFigure", "offsetRunText", "calibrateButton"});

    tap(find("calibrateButton"));
    play(1000, -26);
    const QImage calibrated = shoot("room-sound-level-calibrated");
    expectEveryPartDrawn(calibrated, {"soundLevelFigure", "offsetRunText", "clearOffsetButton"});
}

// The chosen calibration's copy damaged: kept, said unavailable; restored,
// and Quitar asks before it deletes it.
TEST_F(RoomShotTest, AChosenCalibrationThatCannotBeReadAndTheQuestionBeforeQuitar)
{
    launch({"-vornTab", "1"});
    QTemporaryDir files;
    const QByteArray umik = "* Sensitivity: -37.5 dBFS @ 94 dB SPL, 1 kHz\n20 -1.2\n1000 0\n20000 1.8\n";
    QFile calibration(files.filePath("UMIK-1 7000123.txt"));
    ASSERT_TRUE(calibration.open(QIODevice::WriteOnly));
    calibration.write(umik);
    calibration.close();
    ASSERT_TRUE(audio().microphone()->importCalibration(calibration.fileName()))
        << audio().microphone()->calibrationError().toStdString();
    // The first file under the app's calibrations folder, searched recursively, is the copy the
    // import stored.
    QDirIterator stored(doubles.calibrations.path(), QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(stored.hasNext());
    QFile copy(stored.next());
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // Overwritten with two lines whose frequencies run downward, so the next launch cannot read
    // the chosen calibration.
    copy.write("20 0\n10 0\n");
    copy.close();

    // Relaunched so the damaged copy is read afresh.
    launch({"-vornTab", "1"});
    scrollTo("measurementInputCard");
    const QImage unavailable = shoot("room-calibration-unavailable");
    expectEveryPartDrawn(unavailable, {"micPicker", "micProfileStatus"}, 0.01);
    EXPECT_GT(colourShare(unavailable, region(unavailable, "micProfileStatus"), VornTheme::warning(), 60), 0.01);

    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // The original bytes back, so the calibration can be read again before Quitar is pressed.
    copy.write(umik);
    copy.close();
    launch({"-vornTab", "1"});
    scrollTo("measurementInputCard");
    ASSERT_TRUE(pressAccessible(&harness->view(), QStringLiteral("Quitar")));
    QObject* question = screen()->findChild<QObject*>(QStringLiteral("calibrationQuestion"));
    ASSERT_NE(question, nullptr);
    // The question fades in: up to 100 steps of 0.05 s virtual time and 10 ms real time until it
    // is visible.
    for (int step = 0; step < 100 && !question->property("visible").toBool(); ++step) {
        QmlHarness::advance(0.05);
        QTest::qWait(10);
    }
    const QImage asked = shoot("room-calibration-question");
    const QRect dialog = region(asked, question->property("contentItem").value<QQuickItem*>());
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_GT(detailShare(asked, dialog), 0.02) << "the question and its buttons are drawn";
    // The app's dark ground, on which its light and dark buttons both read.
    EXPECT_LT(colourShare(asked, dialog, QColor(Qt::white), 20), 0.2) << "a dark dialog, not a light one";
    expectEveryPartDrawn(asked, {"cancelCalibrationQuestion", "confirmCalibrationQuestion"});
}

TEST_F(RoomShotTest, TheRoomTabShowsTheAudioError)
{
    // Set before launch so the engine's start fails and the tab shows the error.
    doubles.audioEngine.startFailure = QStringLiteral("El dispositivo no responde.");
    launch({"-vornTab", "1"});
    const QImage shot = shoot("room-error");
    expectEveryPartDrawn(shot, {"audioError"});
    EXPECT_GT(colourShare(shot, region(shot, "audioError"), VornTheme::warning(), 60), 0.03);
}

} // namespace
