// The room's measurements service over the audio service's and the link's
// doubles, with its history in memory.

#include "AudioServiceFixture.h"
#include "Biquad.h"
#include "HeardSweep.h"
#include "RoomMeasurementSamples.h"
#include "SyntheticRoom.h"

#include "Platform/TestDoubles/InlineTasks.h"
#include "Platform/TestDoubles/MemoryDataFolder.h"
#include "Platform/TestDoubles/ScriptedHttpSession.h"
#include "Platform/TestDoubles/ScriptedServiceBrowser.h"
#include "Services/Correction/RoomCorrection.h"
#include "Services/Room/MeasurementExport.h"
#include "Services/Room/MeasurementHistory.h"
#include "Services/Room/TimingReference.h"
#include "Services/Studio/StudioService.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

namespace {

// Fixture for the measurement history: the audio service fixture with inline tasks, plus a link
// double over scripted HTTP and discovery, an in-memory data folder, and a clock that only the
// tests move. The history under test is rebuilt by makeMeasurements, so it always follows the
// current service.
class MeasurementHistoryTest : public AudioServiceFixture<InlineTasks> {
protected:
    // The history exists before each test body runs, so signal spies can attach to it at once.
    // Tests that seed the folder first rebuild it so the seeded files are read.
    MeasurementHistoryTest() { makeMeasurements(); }

    void makeMeasurements()
    {
        // The old history is destroyed before the new one is built, so two never follow the same
        // sweep at once. Rebuilding over the same folder also stands for a relaunch.
        measurements.reset();
        // The clock lambda captures this and reads now on each call, so moving now later changes
        // what the history stamps without rebuilding it.
        measurements = std::make_unique<MeasurementHistory>(MeasurementHistory::Sources{
            *service->sweep(), *service->microphone(), link, folder, [this] { return now; }});
    }

    // A sweep run to its end, and its tail, on the fake engine, whose microphone heard `recording`.
    void sweepHearing(const std::vector<float>& recording)
    {
        // The sweep is started with an empty completion. runPending then lets the queued start
        // reach the engine double, which needs a running capture before it can be fed the
        // recording.
        service->sweep()->run([] {});
        scheduler.runPending();
        ASSERT_TRUE(HeardSweep::hear(engine, recording));
        // The clock is advanced by the whole measurement plus 2 s, so the sweep's tail ends and
        // the result is analysed before the test looks at the history.
        scheduler.advance(SineSweep::measurementDuration + 2);
        // Each sweep moves the clock by a minute, so kept measurements get distinct times. The one
        // just made was stamped before this step.
        now = now.addSecs(60);
    }

    // A completed sweep through a perfect loopback, which reads flat.
    void sweep()
    {
        sweepHearing(HeardSweep::loopback());
        // Every completed sweep in these tests yields a 64-point curve; a shorter curve means the
        // sweep did not complete.
        ASSERT_EQ(service->sweep()->curve().size(), 64u);
    }

    // A completed sweep of one monitor through a perfect loopback: the microphone hears both channels.
    void sweepOf(const char* monitor)
    {
        // The monitor key is set before run, so the sweep plays the chosen output channel; "both"
        // keeps the plain loopback recording.
        service->sweep()->setMonitorKey(monitor);
        service->sweep()->run([] {});
        scheduler.runPending();
        // The played samples are interleaved stereo, two per frame.
        const std::vector<float> played = engine.playedSamples();
        std::vector<float> heard = HeardSweep::loopback();
        // For a single monitor, the recording is rebuilt from what was played: each frame is the
        // two channels' average, followed by 72000 zero samples (1.5 s at 48 kHz). For example,
        // 96000 played samples give 48000 frames plus 72000 zeros, 120000 in all.
        if (std::string_view(monitor) != "both") {
            heard.assign(played.size() / 2 + 72000, 0.0f);
            for (std::size_t n = 0; n < played.size() / 2; ++n)
                heard[n] = 0.5f * (played[2 * n] + played[2 * n + 1]);
        }
        ASSERT_TRUE(HeardSweep::hear(engine, heard));
        // This wait adds TimingReference::leadSeconds to the plain sweep's wait, so a sweep of one
        // monitor has time to end before the curve is checked.
        scheduler.advance(TimingReference::leadSeconds + SineSweep::measurementDuration + 2);
        now = now.addSecs(60);
        ASSERT_EQ(service->sweep()->curve().size(), 64u);
    }

    // A completed sweep recorded in a room of 0.5 s.
    void sweepThroughARoom()
    {
        // The synthetic room gives the sweep an impulse response; if it has none, the assertion
        // prints the sweep's error text.
        sweepHearing(SyntheticRoom::recordedRoom());
        ASSERT_TRUE(service->sweep()->hasImpulseResponse()) << service->sweep()->impulseResponseError().toStdString();
    }

    // The link is marked connected with a host and port and an empty second argument, which is the
    // state canSend needs.
    void linkUp() { link.markConnected({"studio.local", 9000}, {}); }

    // Collects each history entry's "label" field in history order, newest first.
    QStringList labels() const
    {
        QStringList labels;
        for (const QVariant& entry : measurements->history())
            labels.append(entry.toMap().value("label").toString());
        return labels;
    }
    // The id of the entry at an index of the history; index 0 is the newest.
    QString idAt(int index) const { return measurements->history().at(index).toMap().value("id").toString(); }

    // A fixed UTC start, so labels and measuredAt compare exactly; sweeps add 60 s each.
    QDateTime now = QDateTime({2026, 12, 17}, {8, 30}, Qt::UTC);
    ScriptedHttpSession http;
    ScriptedServiceBrowser browser;
    MemoryKeyValueStore linkSettings;
    // The link is built over the scripted HTTP session, the fixture's scheduler and the scripted
    // browser, with an empty list of interfaces and its own settings store.
    StudioService link{
        StudioService::Platform{http, scheduler, browser, [] { return QList<HostDiscovery::InterfaceAddress>(); }},
        linkSettings, false};
    MemoryDataFolder folder;
    // Held by unique_ptr so a test can destroy the history before rebuilding the service it
    // follows, and then build a new one.
    std::unique_ptr<MeasurementHistory> measurements;
};

TEST_F(MeasurementHistoryTest, EachCompletedSweepIsKeptWithWhatItWasMeasuredWith)
{
    // The spy is attached before the sweep, so it counts every historyChanged emission from the
    // sweep's start to its end.
    QSignalSpy history(measurements.get(), &MeasurementHistory::historyChanged);
    // The profile is set before the sweep, so the kept record carries it.
    service->microphone()->setProfile("Dayton EMM-6");
    sweep();
    EXPECT_EQ(history.count(), 1) << "the sweep's start, which clears the curve, keeps nothing";
    ASSERT_TRUE(measurements->hasShown());
    const RoomMeasurement& shown = *measurements->shown();
    // The label and measuredAt use the clock as it was when the sweep was kept; the helper only
    // adds its minute afterwards.
    EXPECT_EQ(shown.label,
              RoomMeasurementFile::defaultLabel(QDateTime({2026, 12, 17}, {8, 30}, Qt::UTC).toLocalTime()));
    EXPECT_EQ(shown.measuredAt, QDateTime({2026, 12, 17}, {8, 30}, Qt::UTC));
    EXPECT_EQ(shown.micProfile, "Dayton EMM-6");
    EXPECT_EQ(shown.inputDevice, service->microphone()->device());
    EXPECT_EQ(shown.inputChannel, service->microphone()->channel());
    EXPECT_EQ(shown.sampleRate, 48000);
    EXPECT_EQ(shown.points, service->sweep()->curve());
    EXPECT_EQ(measurements->shownCurve(), service->sweep()->curveForView());
    EXPECT_EQ(measurements->shownId(), idAt(0));
    // One file is written to the data folder for each kept sweep.
    EXPECT_EQ(folder.files.size(), 1);

    sweep();
    EXPECT_EQ(measurements->history().size(), 2);
    // The second sweep becomes index 0 and takes over the shown slot.
    EXPECT_EQ(measurements->shownId(), idAt(0)) << "the newest is shown";

    // A relaunch lists them again.
    makeMeasurements();
    // The rebuilt history reads both files back but shows nothing until one is chosen.
    EXPECT_EQ(measurements->history().size(), 2);
    EXPECT_FALSE(measurements->hasShown());
}

// Each monitor's latest response stays in the history under its name, and a
// sweep of one is drawn over the other's latest.
TEST_F(MeasurementHistoryTest, ASweepOfOneMonitorIsComparedWithTheOthersLatest)
{
    // The first left sweep has no right measurement to compare with, so the comparison id stays
    // empty.
    sweepOf("left");
    EXPECT_EQ(measurements->comparisonId(), "") << "no right one yet";
    const QString left = idAt(0);
    EXPECT_EQ(measurements->shown()->monitor, Monitor::Left);
    // The shown label starts with the monitor's name and a middle-dot separator.
    EXPECT_TRUE(measurements->shownLabel().startsWith("Izquierdo · ")) << measurements->shownLabel().toStdString();
    sweepOf("both");
    EXPECT_EQ(measurements->comparisonId(), "") << "a sweep of both keeps the comparison as it was";

    sweepOf("right");
    EXPECT_EQ(measurements->shown()->monitor, Monitor::Right);
    // A right sweep takes the latest left entry as its comparison without being asked.
    EXPECT_EQ(measurements->comparisonId(), left);
    EXPECT_TRUE(measurements->comparisonLabel().startsWith("Izquierdo · "));
    const QString right = idAt(0);
    sweepOf("left");
    // A further left sweep compares with the latest right entry, not with the earlier left one.
    EXPECT_EQ(measurements->comparisonId(), right) << "the other's latest";

    makeMeasurements(); // kept across a relaunch
    // After the rebuild, showing the right entry by id restores its monitor from the stored file.
    measurements->show(right);
    EXPECT_EQ(measurements->shown()->monitor, Monitor::Right);
}

// The correction of a room with a mode of +8 dB at 63 Hz: a cut there, the
// deviation at least halved, and the EQ written beside the measurements,
// never over a file; an older measurement has no fine curve to correct.
TEST_F(MeasurementHistoryTest, TheShownSweepIsCorrectedAndItsEqExported)
{
    // The correction follows both the sweep and the history's shown measurement. Before any sweep
    // it is unavailable, and its note says that it needs the fine curve.
    RoomCorrection correction(*service->sweep(), *measurements);
    EXPECT_FALSE(correction.isAvailable());
    EXPECT_TRUE(correction.note().startsWith("La corrección se calcula con la curva fina"));

    // 72000 samples (1.5 s at 48 kHz) with a single impulse of 0.3 at the start. A peaking biquad
    // at 63 Hz, +8 dB, Q 4 turns it into a room with one mode.
    std::vector<float> room(72000, 0.0f);
    room[0] = 0.3f;
    sweepHearing(SyntheticRoom::recordThrough(Biquad::peaking(63, 8, 4, 48000).filter(room)));
    ASSERT_TRUE(correction.isAvailable());
    const CorrectionFitter::Result& fit = correction.result();
    ASSERT_EQ(fit.outcome, CorrectionFitter::Outcome::Fitted) << correction.note().toStdString();
    // The filter with the lowest gain is taken as the cut aimed at the mode.
    const auto cut = std::min_element(fit.filters.begin(), fit.filters.end(), [](const auto& a, const auto& b) {
        return a.gainDb < b.gainDb;
    });
    // The cut must lie within a sixth of an octave of 63 Hz. For example, 68 Hz gives
    // |log2(68/63)| ≈ 0.11 and passes, while 72 Hz gives ≈ 0.19 and fails.
    EXPECT_LT(std::abs(std::log2(cut->frequency / 63)), 1.0 / 6) << cut->frequency;
    // The cut's gain must be between -10 and -6 dB.
    EXPECT_NEAR(cut->gainDb, -8, 2);
    // The RMS deviation after correction must be below half of the RMS deviation before it.
    EXPECT_LT(fit.rmsAfterDb, fit.rmsBeforeDb / 2);
    EXPECT_TRUE(correction.deviationText().startsWith("Desviación 20–300 Hz: "))
        << correction.deviationText().toStdString();
    EXPECT_EQ(correction.filterLines().size(), static_cast<qsizetype>(fit.filters.size()));
    EXPECT_FALSE(correction.predictedCurve().isEmpty());
    // The studio section carries one entry per fitted filter and the default 20–300 Hz range, each
    // bound within 1 Hz.
    const QJsonObject section = correction.studioSection();
    EXPECT_EQ(section.value("filters").toArray().size(), static_cast<qsizetype>(fit.filters.size()));
    EXPECT_NEAR(section.value("rangeHz").toArray().at(0).toDouble(), 20, 1);
    EXPECT_NEAR(section.value("rangeHz").toArray().at(1).toDouble(), 300, 1);

    QTemporaryDir documents;
    // Two exports with the same label: the second does not overwrite the first but takes a "(2)"
    // name. Each export also writes a .conf file beside the text file, as the checks after the
    // loop show.
    for (const char* name : {"Sala EQ.txt", "Sala (2) EQ.txt"}) {
        SCOPED_TRACE(name);
        // Renaming the shown entry to "Sala" sets the stem of the exported names.
        ASSERT_TRUE(measurements->rename(measurements->shownId(), "Sala"));
        // The destination folder is passed as a file URL string.
        ASSERT_TRUE(correction.exportEq(QUrl::fromLocalFile(documents.path()).toString()));
        QFile text(documents.filePath(name));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << correction.exportMessage().toStdString();
        EXPECT_TRUE(text.readAll().contains("Filter 1: ON PK Fc "));
        EXPECT_TRUE(correction.exportMessage().contains(name)) << correction.exportMessage().toStdString();
    }
    EXPECT_TRUE(QFile::exists(documents.filePath("Sala vorn-correction.conf")));
    EXPECT_TRUE(QFile::exists(documents.filePath("Sala (2) vorn-correction.conf")));
    // A path below an existing file cannot be created, so the export fails and leaves a message.
    const QString unwritable = documents.filePath("Sala EQ.txt/dentro");
    EXPECT_FALSE(correction.exportEq(unwritable));
    EXPECT_FALSE(correction.exportMessage().isEmpty());

    // A wider range and a house curve refit; a measurement of before this run has no fine curve.
    correction.setHighHz(20000);
    // Raising the upper bound to 20 kHz refits and changes the range shown in the deviation text.
    EXPECT_TRUE(correction.deviationText().startsWith("Desviación 20 Hz–")) << correction.deviationText().toStdString();
    correction.setTilt(-1);
    EXPECT_EQ(correction.tilt(), -1);
    // A new sweep, then showing index 1 (the earlier entry) leaves the correction unavailable: no
    // filter lines, an empty section, and a failing export.
    sweep();
    measurements->show(idAt(1));
    EXPECT_FALSE(correction.isAvailable());
    EXPECT_TRUE(correction.filterLines().isEmpty());
    EXPECT_TRUE(correction.studioSection().isEmpty());
    EXPECT_FALSE(correction.exportEq(documents.path()));
}

// The chosen calibration's copy is missing: the sweep corrects nothing, and
// its record says so rather than naming a correction it did not get.
TEST_F(MeasurementHistoryTest, ASweepWithoutItsChosenCalibrationIsRecordedUncorrected)
{
    // The setting names a calibration profile that has no copy here, and it is written before the
    // service is rebuilt so the new service starts with it.
    settings.setValue("microphoneProfile", "UMIK-1 (7000123)");
    measurements.reset(); // before the service it follows
    makeService();
    // The history is rebuilt over the new service's sweep and microphone.
    makeMeasurements();
    sweep();
    ASSERT_TRUE(measurements->hasShown());
    // The kept record has the profile name with an unavailable, uncorrected suffix instead of the
    // bare name.
    EXPECT_EQ(measurements->shown()->micProfile, "UMIK-1 (7000123) (no disponible, sin corrección)");
}

TEST_F(MeasurementHistoryTest, AnUnwritableFolderSaysSoAndTheSweepStaysOnScreen)
{
    // The folder double fails every write. Stdout is captured so the logged failure stays out of
    // the test output.
    folder.failWrites = true;
    testing::internal::CaptureStdout();
    sweep();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(measurements->history().isEmpty());
    ASSERT_TRUE(measurements->hasShown());
    EXPECT_EQ(measurements->shownCurve(), service->sweep()->curveForView());
    // The unsaved sweep is still shown, with an empty id and an empty history.
    EXPECT_TRUE(measurements->shownId().isEmpty());
    EXPECT_EQ(measurements->storageMessage(),
              "No se pudo guardar la medición (en la carpeta /memoria/mediciones). Sigue en pantalla, pero no "
              "quedará en el historial.");

    // Once writes work again, the next sweep is saved and the storage message is cleared.
    folder.failWrites = false;
    sweep();
    EXPECT_EQ(measurements->storageMessage(), "");
    EXPECT_EQ(measurements->history().size(), 1);
}

TEST_F(MeasurementHistoryTest, ComparisonRenameAndDeleteFollowTheHistory)
{
    sweep();
    sweep();
    const QString older = idAt(1);
    const QString newer = idAt(0);
    // The spy is attached after both sweeps, so only the explicit comparison changes below are
    // counted.
    QSignalSpy comparison(measurements.get(), &MeasurementHistory::comparisonChanged);

    measurements->setComparison(older);
    EXPECT_EQ(measurements->comparisonId(), older);
    // The comparison's curve is the stored 64-point curve.
    EXPECT_EQ(measurements->comparisonCurve().size(), 64);
    EXPECT_EQ(comparison.count(), 1);

    EXPECT_TRUE(measurements->rename(older, "Antes del panel"));
    EXPECT_EQ(measurements->comparisonLabel(), "Antes del panel");
    EXPECT_EQ(labels().at(1), "Antes del panel");
    // A name that is only whitespace is refused with a message, and the earlier label stays.
    EXPECT_FALSE(measurements->rename(older, "  "));
    EXPECT_EQ(measurements->storageMessage(), "El nombre de la medición no puede quedar vacío.");

    EXPECT_TRUE(measurements->rename(newer, "Después"));
    EXPECT_EQ(measurements->shownLabel(), "Después");

    // Removing the entry used as the comparison clears the comparison id and its curve.
    EXPECT_TRUE(measurements->remove(older));
    EXPECT_EQ(measurements->comparisonId(), "") << "a deleted comparison is no longer drawn";
    EXPECT_TRUE(measurements->comparisonCurve().isEmpty());
    // Removing the shown entry deletes it from the history, but its curve stays on screen with an
    // empty id.
    EXPECT_TRUE(measurements->remove(newer));
    EXPECT_TRUE(measurements->hasShown()) << "the shown one stays on screen";
    EXPECT_EQ(measurements->shownId(), "");
    EXPECT_TRUE(measurements->history().isEmpty());

    // An id that is not in the history leaves the comparison empty.
    measurements->setComparison("nada.json");
    EXPECT_EQ(measurements->comparisonId(), "");
}

TEST_F(MeasurementHistoryTest, AnEntryOfTheHistoryCanBeShown)
{
    // The folder is seeded with a serialized sample measurement a day old, and the history is
    // rebuilt so it reads that file.
    folder.files.insert("antes.json", RoomMeasurementFile::toJson(sampleMeasurement("Antes", now.addDays(-1))));
    makeMeasurements();
    measurements->show("antes.json");
    EXPECT_EQ(measurements->shownLabel(), "Antes");
    EXPECT_EQ(measurements->shown()->points, sampleMeasurement().points);
    // An unknown id leaves the shown entry as it was.
    measurements->show("nada.json");
    EXPECT_EQ(measurements->shownId(), "antes.json");
}

TEST_F(MeasurementHistoryTest, ExportsNeverReplaceAFileUnlessAsked)
{
    sweep();
    QTemporaryDir exports;
    // The "sala" subfolder does not exist yet; the export below succeeds, so the history creates
    // it.
    const QString path = QDir(exports.path()).filePath("sala/medicion.csv");
    // An empty id stands for the shown measurement; with the flag true, the name is the suggested
    // CSV name.
    EXPECT_EQ(measurements->exportFileName("", true),
              MeasurementExport::suggestedFileName(*measurements->shown(), MeasurementExport::Format::Csv));
    EXPECT_FALSE(measurements->exportWouldReplace(path));
    // The destination is a URL string, and false means an existing file is not replaced.
    EXPECT_TRUE(measurements->exportMeasurement("", QUrl::fromLocalFile(path).toString(), false));
    EXPECT_EQ(measurements->exportMessage(), "Exportada a «medicion.csv».");
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), MeasurementExport::toCsv(*measurements->shown()));
    written.close();

    EXPECT_TRUE(measurements->exportWouldReplace(path));
    const QString text = QDir(exports.path()).filePath("sala/medicion.txt");
    // A .txt export to another name succeeds and leaves the CSV untouched.
    ASSERT_TRUE(measurements->exportMeasurement(idAt(0), text, false));
    // The CSV is cut to 3 bytes, so a refused replace shows as the size staying at 3.
    ASSERT_TRUE(QFile::resize(path, 3));
    EXPECT_FALSE(measurements->exportMeasurement(idAt(0), path, false));
    EXPECT_EQ(measurements->exportMessage(), "Ya existe «medicion.csv»; no se ha reemplazado.");
    EXPECT_EQ(QFileInfo(path).size(), 3);
    EXPECT_TRUE(measurements->exportMeasurement(idAt(0), path, true));
    EXPECT_GT(QFileInfo(path).size(), 3);

    // A 20×10 picture is exported as a PNG; a second export without leave to replace is refused.
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    const QString png = QDir(exports.path()).filePath("sala/respuesta.png");
    EXPECT_TRUE(measurements->exportImage(picture, png, false));
    EXPECT_EQ(QImage(png).size(), QSize(20, 10));
    EXPECT_FALSE(measurements->exportImage(picture, png, false));
    EXPECT_EQ(measurements->exportMessage(), "Ya existe «respuesta.png»; no se ha reemplazado.");
    // A null image fails even with replace allowed, and it has its own message.
    EXPECT_FALSE(measurements->exportImage(QImage(), png, true));
    EXPECT_EQ(measurements->exportMessage(), "No se pudo hacer la imagen de la respuesta.");

    // An unknown id has nothing to export.
    EXPECT_FALSE(measurements->exportMeasurement("nada.json", path, true));
    EXPECT_EQ(measurements->exportMessage(), "No hay ninguna medición que exportar.");
    testing::internal::CaptureStdout();
    // A path below an existing file cannot be written; the failure is logged with "cannot export"
    // and named to the user by its file name.
    EXPECT_FALSE(measurements->exportMeasurement("", QDir(exports.path()).filePath("sala/medicion.csv/x.csv"), true));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot export"), std::string::npos);
    EXPECT_EQ(measurements->exportMessage(), "No se pudo exportar a «x.csv».");
}

// The impulse response belongs to the latest sweep: it is offered while that
// sweep is shown, and written with its decay figures, neither replaced unasked.
TEST_F(MeasurementHistoryTest, TheLatestSweepsImpulseResponseIsExportedWithItsDecayFigures)
{
    // An older, seeded measurement is added so the test can switch away from the latest sweep
    // later.
    folder.files.insert("antes.json", RoomMeasurementFile::toJson(sampleMeasurement("Antes", now.addDays(-1))));
    makeMeasurements();
    // Only a sweep that has an impulse response makes showsLatestSweep true.
    sweepThroughARoom();
    ASSERT_TRUE(measurements->showsLatestSweep());
    EXPECT_EQ(measurements->impulseResponseFileName(),
              MeasurementExport::suggestedImpulseResponseName(*measurements->shown()));

    QTemporaryDir exports;
    const QString wav = exports.filePath("sala IR.wav");
    const QString csv = exports.filePath("sala IR.csv");
    EXPECT_TRUE(measurements->exportImpulseResponse(QUrl::fromLocalFile(wav).toString(), false));
    EXPECT_EQ(measurements->exportMessage(), "Exportada a «sala IR.wav» y «sala IR.csv».");
    // The WAV must be larger than 48000 × 4 bytes, more than a second of 4-byte samples at 48 kHz.
    EXPECT_GT(QFileInfo(wav).size(), 48000 * 4);
    EXPECT_TRUE(QFileInfo(csv).size() > 0);

    // Either file already there counts as a replacement.
    ASSERT_TRUE(QFile::remove(wav));
    // Only the CSV is left, yet replacing still counts: either file of the pair blocks an export
    // that was not allowed to replace.
    EXPECT_TRUE(measurements->exportWouldReplace(wav));
    EXPECT_FALSE(measurements->exportImpulseResponse(wav, false));
    EXPECT_EQ(measurements->exportMessage(), "Ya existe «sala IR.csv»; no se ha reemplazado.");
    // The refused export writes neither file, so the removed WAV stays absent.
    EXPECT_FALSE(QFile::exists(wav));
    EXPECT_TRUE(measurements->exportImpulseResponse(wav, true));
    EXPECT_TRUE(QFile::exists(wav));

    // A path without a suffix gets both .wav and .csv added.
    EXPECT_TRUE(measurements->exportImpulseResponse(exports.filePath("sin sufijo"), false));
    EXPECT_TRUE(QFile::exists(exports.filePath("sin sufijo.wav")));
    EXPECT_TRUE(QFile::exists(exports.filePath("sin sufijo.csv")));

    // A folder that does not exist is not created for impulse responses; the export fails with a
    // message.
    EXPECT_FALSE(measurements->exportImpulseResponse(exports.filePath("no existe/sala IR.wav"), false));
    EXPECT_TRUE(measurements->exportMessage().startsWith("No se puede guardar"))
        << measurements->exportMessage().toStdString();

    // An older measurement has no impulse response here; the latest one still does.
    const QString latest = measurements->shownId();
    // Showing an older measurement hides the impulse response; showing the latest again offers it
    // again.
    measurements->show("antes.json");
    EXPECT_FALSE(measurements->showsLatestSweep());
    EXPECT_EQ(measurements->impulseResponseFileName(), QString());
    measurements->show(latest);
    EXPECT_TRUE(measurements->showsLatestSweep());

    // A sweep that heard nothing leaves nothing to export, nor offers the last one's.
    sweepHearing(std::vector<float>(480000, 0.0f));
    // 480000 zero samples (10 s at 48 kHz) give a sweep with no impulse response, and the previous
    // sweep's response is not offered in its place.
    EXPECT_FALSE(measurements->showsLatestSweep());
    EXPECT_EQ(measurements->impulseResponseFileName(), QString());
    EXPECT_FALSE(measurements->exportImpulseResponse(exports.filePath("silencio IR.wav"), false));
    EXPECT_EQ(measurements->exportMessage(), "No hay respuesta al impulso que exportar: mide la sala primero.");
}

// A sweep that measured nothing (a silent or muted microphone, hiss only, a
// clipped recording) is neither kept in the history nor shown, exported or
// sent; one shown before stays as it was.
TEST_F(MeasurementHistoryTest, ASweepThatMeasuredNothingIsNeitherKeptNorOffered)
{
    // The loopback is scaled by 4 and clamped to ±1, which flattens its peaks.
    std::vector<float> clipped = HeardSweep::loopback();
    for (float& sample : clipped)
        sample = std::clamp(sample * 4.0f, -1.0f, 1.0f);
    const std::size_t frames = clipped.size();
    // Three recordings the sweep refuses: silence, white noise of amplitude 0.001 (seed 5), and
    // the clipped loopback, each as long as the loopback.
    const struct {
        const char* name;
        std::vector<float> recording;
    } cases[] = {
        {"silent microphone", std::vector<float>(frames, 0.0f)},
        {"hiss only", whiteNoise(0.001f, frames, 5)},
        {"clipped", clipped},
    };
    // The link is up, so canSend being false below is due to nothing being shown, not to the link.
    linkUp();
    QTemporaryDir exports;
    QSignalSpy history(measurements.get(), &MeasurementHistory::historyChanged);
    for (const auto& c : cases) {
        sweepHearing(c.recording);
        ASSERT_FALSE(service->sweep()->refusal().isEmpty()) << c.name;
        EXPECT_TRUE(measurements->history().isEmpty()) << c.name;
        EXPECT_EQ(history.count(), 0) << c.name;
        EXPECT_TRUE(folder.files.isEmpty()) << c.name;
        EXPECT_FALSE(measurements->hasShown()) << c.name;
        EXPECT_FALSE(measurements->canSend()) << c.name;
        // sendShown with nothing shown makes no HTTP request.
        measurements->sendShown();
        EXPECT_EQ(http.count(), 0u) << c.name;
        EXPECT_EQ(measurements->exportFileName("", true), QString()) << c.name;
        EXPECT_FALSE(measurements->exportMeasurement("", exports.filePath("medicion.csv"), false)) << c.name;
        EXPECT_EQ(measurements->exportMessage(), "No hay ninguna medición que exportar.") << c.name;
    }

    // After one good sweep, each refused sweep leaves the history, the files and the shown id as
    // they were.
    sweep();
    const QString kept = measurements->shownId();
    for (const auto& c : cases) {
        sweepHearing(c.recording);
        EXPECT_EQ(measurements->history().size(), 1) << c.name;
        EXPECT_EQ(folder.files.size(), 1) << c.name;
        EXPECT_EQ(measurements->shownId(), kept) << c.name;
    }
}

TEST_F(MeasurementHistoryTest, SendingNeedsALinkAndAShownMeasurementAndGoesOnceAtATime)
{
    // Sending needs both a link and a shown measurement; here neither is present yet.
    EXPECT_FALSE(measurements->canSend());
    linkUp();
    EXPECT_FALSE(measurements->canSend()) << "nothing to send yet";
    sweep();
    // Marking the link disconnected with a timeout failure makes sending impossible again.
    link.markDisconnected(StudioFailure::timeout("studio.local", 9000));
    EXPECT_FALSE(measurements->canSend()) << "no link";
    measurements->sendShown();
    EXPECT_EQ(http.count(), 0u);

    linkUp();
    ASSERT_TRUE(measurements->canSend());
    measurements->sendShown();
    // The second call comes while the first request is unanswered, so it is ignored.
    measurements->sendShown();
    ASSERT_EQ(http.count(), 1u) << "a second tap while one is in flight does nothing";
    EXPECT_TRUE(measurements->isSending());
    EXPECT_FALSE(measurements->canSend());
    // The request body is the shown measurement's studio profile as JSON.
    EXPECT_EQ(QJsonDocument::fromJson(http.request(0).body).object(),
              MeasurementExport::studioProfile(*measurements->shown()));
    // The request is answered with 200, and runPending delivers the reply to the history.
    http.answerStatus(0, 200);
    scheduler.runPending();
    EXPECT_FALSE(measurements->isSending());
    EXPECT_EQ(measurements->sendMessage(), "Medición enviada al estudio");

    measurements->sendShown();
    // The second request is answered with 500. The message names the host and status, but the link
    // stays connected and sending is allowed again.
    http.answerStatus(1, 500);
    scheduler.runPending();
    EXPECT_EQ(measurements->sendMessage(), "No conectado: studio.local:9000 respondió HTTP 500");
    EXPECT_TRUE(link.isConnected()) << "a 500 leaves the link as it was";
    EXPECT_TRUE(measurements->canSend());
}

// The profile carries, beside the measurement, what the shell adds: the
// monitors' timing and levels, the correction.
TEST_F(MeasurementHistoryTest, TheProfileSentCarriesItsAdditions)
{
    // The additions merged into the sent profile: timing and level of the monitors.
    const QJsonObject monitors{{"left", QJsonObject{{"arrivalMs", 6.25}, {"levelDb", 78.6}}}, {"differenceMs", 0.15}};
    measurements.reset();
    // The sixth source is a lambda that returns the additions. It captures monitors by reference,
    // which lives for the whole test.
    measurements = std::make_unique<MeasurementHistory>(MeasurementHistory::Sources{
        *service->sweep(), *service->microphone(), link, folder, [this] { return now; },
        [&] {
            return QJsonObject{{"monitors", monitors}};
        }});
    linkUp();
    sweepOf("left");
    measurements->sendShown();
    ASSERT_EQ(http.count(), 1u);
    // The expected body is the studio profile with the additions' key inserted beside the
    // measurement's own fields.
    QJsonObject expected = MeasurementExport::studioProfile(*measurements->shown());
    EXPECT_EQ(expected.value("monitor").toString(), "left");
    expected.insert("monitors", monitors);
    EXPECT_EQ(QJsonDocument::fromJson(http.request(0).body).object(), expected);
}

} // namespace
