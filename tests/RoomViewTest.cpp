// The room tab in the real root view, over the audio engine's test double:
// taps through the window on the virtual clock.

#include "AccessibilityTree.h"
#include "HeardSweep.h"
#include "RecordedRoomSweep.h"
#include "RootViewFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <QQuickItem>

#include <gtest/gtest.h>


namespace {

// Adds nothing to RootViewFixture. launch, tap, find, text, title and the doubles all come from
// it.
class RoomViewTest : public RootViewFixture {};

TEST_F(RoomViewTest, TheRoomTabMonitorsWhileShownAndRunsTheSweep)
{
    // "-vornTab 1" opens straight onto the room tab, so monitoring starts with the launch and
    // needs no tab tap.
    launch({"-vornTab", "1"});
    EXPECT_TRUE(audio().isRecording()) << "live monitoring starts with the screen";
    EXPECT_EQ(text("statusPill"), "MIDIENDO");
    EXPECT_FALSE(find("sweepProgress")->isVisible());
    EXPECT_FALSE(find("responseCard")->isVisible()) << "no curve yet";
    EXPECT_TRUE(find("sweepButton")->isEnabled()) << "the sweep takes over from the monitoring";
    EXPECT_EQ(title("sweepButton"), "INICIAR BARRIDO 20 Hz–20 kHz");

    tap(find("sweepButton"));
    // Gives the audio engine's test double a loopback recording of the sweep, so the analysis has
    // a heard signal once the sweep's time has passed.
    ASSERT_TRUE(HeardSweep::hear(doubles.audioEngine, HeardSweep::loopback()));
    EXPECT_TRUE(audio().isRecording());
    EXPECT_EQ(title("sweepButton"), "BARRIDO EN CURSO…");
    EXPECT_FALSE(find("sweepButton")->isEnabled());
    EXPECT_EQ(title("monitoringButton"), "DETENER MONITOREO");
    QmlHarness::advance(4.05); // 4 s of the sweep's 8 and its 1.5 s tail
    EXPECT_TRUE(find("sweepProgress")->isVisible());
    // 4.05 s of the 9.5 s total (8 s sweep plus 1.5 s tail) is 0.426, shown as 42%.
    EXPECT_EQ(text("progressText"), "Barrido en curso: 42%");
    // Brings the clock to 9.55 s, just past the sweep's 9.5 s end, so it has completed and
    // recording has stopped.
    QmlHarness::advance(5.5);
    EXPECT_FALSE(audio().isRecording());
    EXPECT_EQ(text("progressText"), "Barrido completado") << "the bar stays full after the sweep";
    EXPECT_TRUE(find("sweepProgress")->isVisible());
    ASSERT_TRUE(find("responseCard")->isVisible());
    EXPECT_EQ(find("responseBars")->property("curve").toList().size(), 64);
    // 30 for the scale, 64 bars × 4 = 256, 63 gaps × 3 = 189, and 10 for half a label: 485.
    EXPECT_DOUBLE_EQ(find("responseBars")->implicitWidth(), 30 + 64 * 4 + 63 * 3 + 10)
        << "the scale, the bars, half a label";
    EXPECT_EQ(title("sweepButton"), "INICIAR BARRIDO 20 Hz–20 kHz");
    EXPECT_TRUE(find("sweepButton")->isEnabled());
    EXPECT_EQ(text("statusPill"), "EN ESPERA");

    // Leaving the room tab stops the capture, as the monitoring is tied to the screen being shown.
    selectTab(0);
    EXPECT_FALSE(audio().isRecording());
}

TEST_F(RoomViewTest, AStoppedSweepFreesTheSweepButtonAndLeavesNoProgress)
{
    launch({"-vornTab", "1"});
    tap(find("sweepButton"));
    // Two seconds in, the sweep is still running, so the stop below drops it mid-way.
    QmlHarness::advance(2.0);
    ASSERT_EQ(title("sweepButton"), "BARRIDO EN CURSO…");
    tap(find("monitoringButton"));
    EXPECT_FALSE(audio().isRecording());
    EXPECT_TRUE(find("sweepButton")->isEnabled());
    EXPECT_EQ(title("sweepButton"), "INICIAR BARRIDO 20 Hz–20 kHz");
    EXPECT_FALSE(find("sweepProgress")->isVisible()) << "a stopped sweep is not a completed one";
    EXPECT_FALSE(find("responseCard")->isVisible());
    QmlHarness::advance(8.0); // the dropped sweep's own timers run out
    // Eight more seconds passes the point where the sweep would have ended, so a late completion
    // from the dropped sweep would show the card here.
    EXPECT_FALSE(find("responseCard")->isVisible());
    EXPECT_TRUE(find("sweepButton")->isEnabled());
}

TEST_F(RoomViewTest, EachSweepIsListedShownComparedAndReadAsASummary)
{
    launch({"-vornTab", "1"});
    EXPECT_FALSE(find("measurementActions")->isVisible()) << "nothing to export or send yet";
    // Each loop runs a full sweep. 10 s is past the 9.5 s a sweep takes, so both land in the
    // history.
    for (int sweep = 0; sweep < 2; ++sweep) {
        tap(find("sweepButton"));
        ASSERT_TRUE(HeardSweep::hear(doubles.audioEngine, HeardSweep::loopback()));
        QmlHarness::advance(10);
    }
    MeasurementHistory& measurements = *shell->measurementHistory();
    ASSERT_EQ(measurements.history().size(), 2);
    EXPECT_TRUE(find("measurementActions")->isVisible());
    EXPECT_FALSE(find("sendButton")->isEnabled()) << "no studio linked";

    // Each entry is a button a screen reader names by the measurement's label.
    QStringList names;
    // Walks the whole accessibility tree from the window, collecting each element's name into
    // names.
    collectAccessibleNames(QAccessible::queryAccessibleInterface(&harness->view()), names);
    for (const QVariant& entry : measurements.history())
        EXPECT_TRUE(names.contains(entry.toMap().value("label").toString())) << names.join(" | ").toStdString();

    // The older one as the comparison: its outline and its difference in the chart's summary.
    const QString older = measurements.history().at(1).toMap().value("id").toString();
    QQuickItem* olderEntry = find(("measurement-" + older).toUtf8().constData());
    ASSERT_NE(olderEntry, nullptr);
    tap(olderEntry->findChild<QQuickItem*>("compareButton"));
    EXPECT_EQ(measurements.comparisonId(), older);
    QQuickItem* chart = find("responseBars");
    EXPECT_EQ(chart->property("comparisonCurve").toList().size(), 64);
    // The chart's accessible name is its spoken summary. With a comparison chosen, it gains a
    // difference sentence that quotes the comparison's label.
    const QString summary = QAccessible::queryAccessibleInterface(chart)->text(QAccessible::Name);
    EXPECT_TRUE(summary.startsWith("Respuesta medida: de ")) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral(". Diferencia con «%1»: de ").arg(measurements.comparisonLabel())))
        << summary.toStdString();

    // Tapping the older entry shows it.
    tap(olderEntry->findChild<QQuickItem*>("showMeasurement"));
    EXPECT_EQ(measurements.shownId(), older);
}

// The latest sweep's impulse response: its fine curve in place of the bars,
// at the smoothing chosen, and its WAV through the save dialog. Another
// measurement shown has neither.
TEST_F(RoomViewTest, TheLatestSweepOffersItsFineCurveAndItsImpulseResponse)
{
    // Points HOME at a temporary directory so the export folder and any saved settings stay out of
    // the real home. The guard restores the real HOME on any exit.
    QTemporaryDir home;
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", realHome); });
    launch({"-vornTab", "1"});
    tap(find("sweepButton"));
    ASSERT_TRUE(HeardSweep::hear(doubles.audioEngine, HeardSweep::loopback()));
    QmlHarness::advance(10);
    ASSERT_TRUE(find("responseChartToggle")->isVisible()) << "a loopback's impulse response";
    // Starting a new sweep drops the previous sweep's impulse response, so the toggle hides until
    // this sweep yields one.
    tap(find("sweepButton"));
    ASSERT_FALSE(find("responseChartToggle")->isVisible()) << "the last sweep's impulse response went with its start";
    EXPECT_FALSE(find("reverberationCard")->isVisible() && find("exportImpulseResponseButton")->isVisible());
    // Feeds the engine double a recorded room and runs the clock until the predicate holds. On
    // failure, the impulse response error explains why.
    ASSERT_TRUE(hearRecordedRoom(doubles.audioEngine, [&] { return audio().sweep()->hasImpulseResponse(); }))
        << audio().sweep()->impulseResponseError().toStdString();
    ASSERT_TRUE(find("responseChartToggle")->isVisible());
    EXPECT_TRUE(find("responseBars")->isVisible());
    EXPECT_FALSE(find("fineSmoothingToggle")->isVisible());

    QWindow* window = &harness->view();
    ASSERT_TRUE(pressAccessible(window, "Curva fina"));
    QQuickItem* fine = find("fineResponse");
    EXPECT_TRUE(fine->isVisible());
    EXPECT_FALSE(find("responseBars")->isVisible());
    // The fine curve has far more points than the 64 bars, which is what makes it fine.
    EXPECT_GT(fine->property("curve").toList().size(), 400);
    const auto spoken = [&] { return QAccessible::queryAccessibleInterface(fine)->text(QAccessible::Name); };
    EXPECT_TRUE(spoken().startsWith("Respuesta fina, suavizado 1/6 de octava: de ")) << spoken().toStdString();
    ASSERT_TRUE(find("fineSmoothingToggle")->isVisible());
    // Choosing "1/12 oct" sets the smoothing denominator to 12, and the spoken summary follows it.
    ASSERT_TRUE(pressAccessible(window, "1/12 oct"));
    EXPECT_EQ(audio().sweep()->fineResponseSmoothing(), 12);
    EXPECT_TRUE(spoken().startsWith("Respuesta fina, suavizado 1/12 de octava: de ")) << spoken().toStdString();

    // "EXPORTAR IR": the save dialog proposes the measurement's name in the export folder.
    MeasurementHistory& measurements = *shell->measurementHistory();
    tap(find("exportImpulseResponseButton"));
    QObject* dialog = screen()->findChild<QObject*>("exportDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Exportar respuesta al impulso");
    const QString proposed = dialog->property("selectedFile").toUrl().toLocalFile();
    EXPECT_EQ(proposed, QDir(measurements.exportFolder()).filePath(measurements.impulseResponseFileName()));
    // Calls the exporter's write directly, passing false, in place of accepting the dialog, which
    // the harness cannot do. The file then exists at the proposed path.
    ASSERT_TRUE(QMetaObject::invokeMethod(screen()->findChild<QObject*>("measurementExporter"), "write",
                                          Q_ARG(QVariant, false)));
    EXPECT_TRUE(QFileInfo::exists(proposed));
    EXPECT_TRUE(measurements.exportMessage().startsWith("Exportada a «")) << measurements.exportMessage().toStdString();

    // The earlier sweep shown again: the bars alone, and no reverberation card.
    measurements.show(measurements.history().at(1).toMap().value("id").toString());
    EXPECT_FALSE(find("responseChartToggle")->isVisible());
    EXPECT_FALSE(fine->isVisible());
    EXPECT_TRUE(find("responseBars")->isVisible());
    EXPECT_FALSE(find("reverberationCard")->isVisible());
}

// A sweep through a microphone that heard nothing ends saying so, and leaves
// nothing to show, keep, export or send; the next one heard is a result.
TEST_F(RoomViewTest, ASweepThatHeardNothingSaysSoAndLeavesNothing)
{
    launch({"-vornTab", "1"});
    tap(find("sweepButton"));
    // 480000 zero samples, 10 s at 48 kHz, stand for a microphone that heard nothing during the
    // sweep.
    ASSERT_TRUE(HeardSweep::hear(doubles.audioEngine, std::vector<float>(480000, 0.0f)));
    QmlHarness::advance(10);
    EXPECT_TRUE(find("sweepButton")->isEnabled());
    ASSERT_TRUE(find("sweepProgress")->isVisible());
    EXPECT_TRUE(text("progressText").startsWith("No se oyó el barrido")) << text("progressText").toStdString();
    QStringList names;
    collectAccessibleNames(QAccessible::queryAccessibleInterface(&harness->view()), names);
    // The failure message is in the accessibility tree, so a screen reader reaches it too.
    EXPECT_TRUE(names.contains(text("progressText"))) << names.join(" | ").toStdString();
    EXPECT_FALSE(find("responseCard")->isVisible());
    EXPECT_FALSE(find("measurementActions")->isVisible()) << "neither EXPORTAR nor ENVIAR AL ESTUDIO";
    EXPECT_TRUE(shell->measurementHistory()->history().isEmpty());

    tap(find("sweepButton"));
    ASSERT_TRUE(HeardSweep::hear(doubles.audioEngine, HeardSweep::loopback()));
    QmlHarness::advance(10);
    EXPECT_EQ(text("progressText"), "Barrido completado");
    EXPECT_TRUE(find("measurementActions")->isVisible());
    EXPECT_EQ(shell->measurementHistory()->history().size(), 1);
}

TEST_F(RoomViewTest, TheMicrophoneChoiceIsKeptAcrossVisitsAndLaunches)
{
    launch({"-vornTab", "1"});
    QQuickItem* picker = find("micPicker");
    // Emits the picker's activated signal with index 3, as a user's choice would. runPending then
    // lets the queued handlers set the profile.
    QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 3));
    QmlHarness::scheduler().runPending();
    EXPECT_EQ(audio().microphone()->selectedProfile(), "Lineal Plano");
    EXPECT_EQ(picker->property("displayText").toString(), "Lineal Plano");

    // Going to another tab and back checks that leaving the room tab does not reset the chosen
    // profile.
    selectTab(2);
    EXPECT_EQ(audio().microphone()->selectedProfile(), "Lineal Plano");
    selectTab(1);
    EXPECT_EQ(audio().microphone()->selectedProfile(), "Lineal Plano");
    EXPECT_EQ(find("micPicker")->property("displayText").toString(), "Lineal Plano");
    // A fresh launch reads the choice back from saved settings.
    launch({"-vornTab", "1"});
    EXPECT_EQ(find("micPicker")->property("displayText").toString(), "Lineal Plano");
}

TEST_F(RoomViewTest, WithDemoTheMonitoringButtonStartsTheDemoSpectrum)
{
    launch({"-vornTab", "1", "-demo"});
    tap(find("monitoringButton")); // stops the live monitoring of the appearance
    // Snapshot of the engine double's calls after monitoring stopped. Equality below shows the
    // demo spectrum started without touching the microphone.
    const QStringList engineCalls = doubles.audioEngine.calls();
    tap(find("monitoringButton"));
    QmlHarness::advance(0.1); // a few ticks of the demo
    EXPECT_TRUE(audio().isRecording());
    EXPECT_EQ(doubles.audioEngine.calls(), engineCalls) << "the microphone is left alone";
    // Band 5 rising above -80 shows the demo is feeding the spectrum.
    EXPECT_GT(find("spectrumBars")->property("levels").value<QList<float>>().value(5), -80.0f);
    EXPECT_EQ(title("monitoringButton"), "DETENER MONITOREO");
}

TEST_F(RoomViewTest, AnErrorOfTheAudioServiceShowsOnTheRoomTab)
{
    // Makes the engine double's start fail with this message, so the audio service reports an
    // error as the room tab opens.
    doubles.audioEngine.startFailure = QStringLiteral("sin dispositivo");
    launch({"-vornTab", "1"});
    QQuickItem* error = find("audioError");
    ASSERT_TRUE(error->isVisible());
    EXPECT_TRUE(audio().audioError().contains("sin dispositivo"));
    // Accessibility is switched on only for this query and off again afterwards, so other tests
    // run without it.
    QAccessible::setActive(true);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(error)->text(QAccessible::Name), audio().audioError());
    QAccessible::setActive(false);
}

} // namespace
