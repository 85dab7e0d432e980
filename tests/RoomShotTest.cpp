// The room tab as the app draws it at phone resolution: idle, during and
// after a sweep and with an error. Every part must show something and the
// states must show in their colours. The pictures are kept in the folder
// VORN_SCREEN_SHOTS names.

#include "AudioSignals.h"
#include "ScreenShotFixture.h"
#include "Views/Components/VornTheme.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ShotMeasures;

class RoomShotTest : public ScreenShotFixture {
protected:
    // `seconds` of a room with a gently wavy response, as the sweep climbs:
    // one block per 0.1 s of a tone at the sweep's frequency.
    void playSweepInto(double from, double seconds)
    {
        for (double t = from; t < from + seconds; t += 0.1) {
            const double frequency = 20 * std::pow(1000.0, t / 8);
            const std::vector<float> tone = sineWave(frequency, 48000, 4096, 0.3 * (1 + 0.4 * std::sin(1.7 * t)));
            doubles.audioEngine.deliver({tone.data(), tone.size(), 48000});
            QmlHarness::advance(0.1);
        }
    }
};

TEST_F(RoomShotTest, TheRoomTabIdleDuringAndAfterASweep)
{
    launch({"-vornTab", "1"});
    tap(find("monitoringButton"));
    const QImage idle = shoot("room-idle");
    EXPECT_GE(scale, 2) << "run at phone resolution (QT_SCALE_FACTOR)";
    expectEveryPartDrawn(idle, {"statusPill", "sweepButton", "micPicker", "monitoringButton"});
    EXPECT_GT(colourShare(idle, region(idle, "statusPill"), VornTheme::warning(), 60), 0.01) << "EN ESPERA in amber";

    tap(find("sweepButton"));
    playSweepInto(0, 3.5);
    const QImage during = shoot("room-sweeping", 0);
    expectEveryPartDrawn(during, {"sweepProgress"});
    EXPECT_LT(find("sweepButton")->opacity(), 1) << "dimmed while it runs";

    playSweepInto(3.5, 5.4);
    QmlHarness::advance(1.0);
    ASSERT_FALSE(audio().measuredSweepCurve().empty());
    const QImage after = shoot("room-measured");
    expectEveryPartDrawn(after, {"responseBars", "sweepProgress"});
    EXPECT_GT(colourShare(after, region(after, "responseBars"), VornTheme::success(), 30), 0.01)
        << "bars at or above 0 dB in the success colour";
}

TEST_F(RoomShotTest, TheRoomTabKeepsComparesAndExportsMeasurements)
{
    // The save dialog makes its folder under Documents: a home of the test's own.
    const QTemporaryDir home;
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", realHome); });
    launch({"-vornTab", "1"});
    tap(find("monitoringButton")); // the sweep button waits while the tab monitors
    for (int sweep = 0; sweep < 2; ++sweep) {
        tap(find("sweepButton"));
        playSweepInto(0, 8.9);
        QmlHarness::advance(1.0);
    }
    RoomMeasurements& measurements = *shell->roomMeasurements();
    ASSERT_EQ(measurements.history().size(), 2);
    measurements.setComparison(measurements.history().at(1).toMap().value("id").toString());

    QQuickItem* chart = find("responseBars");
    const QString summary = chart->property("summary").toString();
    EXPECT_TRUE(summary.startsWith("Respuesta medida: de ")) << summary.toStdString();
    EXPECT_TRUE(summary.contains(". Diferencia con «")) << summary.toStdString();
    scroller()->setProperty(
        "contentY",
        find("responseCard")->mapToItem(scroller()->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() -
            12);
    const QImage compared = shoot("room-compared");
    expectEveryPartDrawn(compared, {"responseBars", "measurementsCard", "measurementActions"});

    scrollToEnd();
    const QImage history = shoot("room-history");
    expectEveryPartDrawn(history, {"measurementsCard"});

    tap(find("exportButton"));
    const QImage dialog = shoot("room-export-dialog");
    QObject* exportDialog = screen()->findChild<QObject*>("exportDialog");
    ASSERT_NE(exportDialog, nullptr);
    EXPECT_TRUE(exportDialog->property("visible").toBool());
    const QString proposed = exportDialog->property("selectedFile").toUrl().toLocalFile();
    EXPECT_EQ(QFileInfo(proposed).dir().path(), home.filePath("Documents/VORN Studio"));
    EXPECT_TRUE(proposed.endsWith(".csv")) << proposed.toStdString();

    // The picture of the response card, as the dialog's choice of a .png name writes it.
    const QString picture = home.filePath("respuesta.png");
    exportDialog->setProperty("selectedFile", QUrl::fromLocalFile(picture));
    QObject* exporter = screen()->findChild<QObject*>("measurementExporter");
    ASSERT_TRUE(QMetaObject::invokeMethod(exporter, "write", Q_ARG(QVariant, false)));
    for (int frame = 0; frame < 50 && !QFileInfo::exists(picture); ++frame) {
        QmlHarness::advance(0.05);
        QTest::qWait(10);
    }
    const QImage png(picture);
    ASSERT_FALSE(png.isNull()) << measurements.exportMessage().toStdString();
    const QQuickItem* card = find("responseCard");
    EXPECT_EQ(png.size(), QSize(qRound(card->width() * 2), qRound(card->height() * 2)));
    EXPECT_EQ(measurements.exportMessage(), "Exportada a «respuesta.png».");
}

TEST_F(RoomShotTest, TheRoomTabShowsTheAudioError)
{
    doubles.audioEngine.startFailure = QStringLiteral("El dispositivo no responde.");
    launch({"-vornTab", "1"});
    const QImage shot = shoot("room-error");
    expectEveryPartDrawn(shot, {"audioError"});
    EXPECT_GT(colourShare(shot, region(shot, "audioError"), VornTheme::warning(), 60), 0.03);
}

} // namespace
