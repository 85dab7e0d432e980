// The microphone profiles of the audio service: the built-in ones and the
// imported calibration files, the one chosen remembered, and its curve on the
// live spectrum.

#include "AudioServiceFixture.h"
#include "Platform/TestDoubles/InlineTasks.h"
#include "Services/Microphone/CalibrationFile.h"

#include <QDirIterator>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <random>

// Texts in failure messages as text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// +6 dB from 5 kHz up: a microphone whose top is too loud by 6 dB.
const QByteArray brightMicrophone = "\"Sens Factor =-1.378dB, SERNO: 7000123\"\n20\t0\n4999\t0\n5000\t6\n20000\t6\n";

// Builds on AudioServiceFixture with InlineTasks. service, engine, scheduler, settings,
// calibrations and makeService are used from it.
class MicrophoneProfileTest : public AudioServiceFixture<InlineTasks> {
protected:
    // A file in the test's folder (not the store's), with `bytes`.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        // The file goes into sourceFiles rather than the store, so an import has to make its own
        // copy, which storedCopy then finds under calibrations.
        const QString path = sourceFiles.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The live spectrum once it has settled on a fixed block of white noise.
    BandLayout::Levels settledSpectrum()
    {
        // The fixed seed makes every call deliver the same noise, so two spectra differ only by
        // the profile in force, and the tests can compare them exactly.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> sample(-0.3f, 0.3f);
        std::vector<float> noise(4096);
        for (float& value : noise)
            value = sample(random);
        // runPending is called after the start so it has taken effect before blocks arrive, and
        // again after delivery so the blocks are processed before the levels are read.
        service->startLiveSpectrumMonitoring();
        scheduler.runPending();
        // 80 blocks of 4096 frames at 48 kHz, about 6.8 s, give the smoothing time to settle.
        for (int block = 0; block < 80; ++block)
            EXPECT_TRUE(engine.deliver({noise.data(), noise.size(), 48000}));
        scheduler.runPending();
        const BandLayout::Levels levels = service->liveFftMagnitudes();
        service->stopMonitoring();
        return levels;
    }

    // The largest difference between two spectra, in dB: the smoothing
    // carries a trace of earlier monitoring.
    static float largestDifference(const BandLayout::Levels& a, const BandLayout::Levels& b)
    {
        // Starting at zero means identical spectra give 0. The sign of each band's difference is
        // dropped.
        float largest = 0;
        for (int band = 0; band < BandLayout::bandCount; ++band)
            largest = std::max(largest, std::abs(a[band] - b[band]));
        return largest;
    }

    // The store's copy of the one imported file.
    QString storedCopy() const
    {
        // Subdirectories are searched too, so the copy is found wherever the store puts it. An
        // empty store gives an empty string.
        QDirIterator files(calibrations.path(), QDir::Files, QDirIterator::Subdirectories);
        return files.hasNext() ? files.next() : QString();
    }

    QTemporaryDir sourceFiles;
};

TEST_F(MicrophoneProfileTest, AnImportedCalibrationIsChosenAndLowersItsBandsOnTheLiveSpectrum)
{
    // The flat profile gives a baseline without correction to compare against.
    service->microphone()->setProfile(QStringLiteral("Lineal Plano"));
    const BandLayout::Levels flat = settledSpectrum();

    EXPECT_TRUE(service->microphone()->importCalibration(writeFile("Bright.txt", brightMicrophone)));
    EXPECT_TRUE(service->microphone()->calibrationError().isEmpty());
    // The name is the file's base name with the serial number from its header in parentheses.
    EXPECT_EQ(service->microphone()->selectedProfile(), "Bright (7000123)");
    // The four built-in profiles come first, so mid(4) leaves only imported ones.
    EXPECT_EQ(service->microphone()->profiles().mid(4), QStringList{"Bright (7000123)"}) << "after the built-in ones";
    const BandLayout::Levels corrected = settledSpectrum();
    for (int band = 0; band < BandLayout::bandCount; ++band) {
        SCOPED_TRACE(BandLayout::centre(band));
        // Bands wholly above 5 kHz must lose the file's 6 dB, and bands ending below 4900 Hz must
        // be untouched. Bands straddling the 4999 to 5000 Hz step are not checked.
        if (BandLayout::lowEdge(band) >= 5000) {
            EXPECT_NEAR(corrected[band] - flat[band], -6.0f, 0.01f);
        } else if (BandLayout::highEdge(band) < 4900) {
            EXPECT_NEAR(corrected[band] - flat[band], 0.0f, 0.01f);
        }
    }
}

TEST_F(MicrophoneProfileTest, ARefusedFileKeepsTheProfileInForceAndSaysWhy)
{
    service->microphone()->setProfile(QStringLiteral("Lineal Plano"));
    const BandLayout::Levels before = settledSpectrum();
    const struct {
        const char* name;
        QString path;
        QString message;
    } cases[] = {
        {"one row", writeFile("One.txt", "1000 0\n"), CalibrationFile::messageFor(CalibrationFile::Problem::SingleRow)},
        {"no such file", sourceFiles.filePath("Absent.txt"), "No se pudo leer el archivo «Absent.txt»."},
        {"a built-in name", writeFile("Dayton EMM-6.txt", "20 0\n20000 0\n"),
         "«Dayton EMM-6» es el nombre de un micrófono de la lista; cambia el nombre del archivo e impórtalo de "
         "nuevo."},
        {"a device", "/dev/null",
         "«null» no es un archivo normal (es una tubería, un dispositivo o un socket); elige un archivo de "
         "calibración."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refusal must leave the selection, the four-entry list and the spectrum exactly as
        // they were, and replace the error with its own message.
        EXPECT_FALSE(service->microphone()->importCalibration(c.path));
        EXPECT_EQ(service->microphone()->calibrationError(), c.message);
        EXPECT_EQ(service->microphone()->selectedProfile(), "Lineal Plano");
        EXPECT_EQ(service->microphone()->profiles().size(), 4);
        EXPECT_EQ(settledSpectrum(), before);
    }
    // A successful import must clear the previous refusal's message.
    EXPECT_TRUE(service->microphone()->importCalibration(writeFile("Bright.txt", brightMicrophone)));
    EXPECT_TRUE(service->microphone()->calibrationError().isEmpty()) << "a success clears the last refusal";
}

TEST_F(MicrophoneProfileTest, TheImportAndTheChoiceOutliveARestartAndARemovalUndoesBoth)
{
    // A file picker hands over a URL.
    const QString url = QUrl::fromLocalFile(writeFile("Bright.txt", brightMicrophone)).toString();
    // The URL form a picker passes is accepted. ASSERT stops the test here and prints the error if
    // the import fails.
    ASSERT_TRUE(service->microphone()->importCalibration(url))
        << service->microphone()->calibrationError().toStdString();
    const BandLayout::Levels imported = settledSpectrum();

    // makeService builds a fresh service over the same settings and store, so the import and the
    // choice must be read back from them.
    makeService();
    EXPECT_EQ(service->microphone()->selectedProfile(), "Bright (7000123)");
    EXPECT_TRUE(service->microphone()->profiles().contains("Bright (7000123)"));
    EXPECT_EQ(settledSpectrum(), imported) << "its curve in force from the start";

    // A built-in choice is remembered across a restart too.
    service->microphone()->setProfile(QStringLiteral("Dayton EMM-6"));
    makeService();
    EXPECT_EQ(service->microphone()->selectedProfile(), "Dayton EMM-6");

    service->microphone()->setProfile(QStringLiteral("Bright (7000123)"));
    // Removing the profile in force falls back to the built-in iPhone profile.
    EXPECT_TRUE(service->microphone()->removeCalibration(QStringLiteral("Bright (7000123)")));
    EXPECT_EQ(service->microphone()->selectedProfile(), "iPhone Mic (Auto MEMS)") << "the removed profile's place";
    // A second removal finds nothing and says so by name.
    EXPECT_FALSE(service->microphone()->removeCalibration(QStringLiteral("Bright (7000123)")));
    EXPECT_EQ(service->microphone()->calibrationError(),
              "No hay ninguna calibración importada con el nombre «Bright (7000123)».");
    makeService();
    // After a restart only the four built-in profiles are listed, so the removal also took the
    // calibration out of the store.
    EXPECT_EQ(service->microphone()->profiles().size(), 4);
    EXPECT_EQ(service->microphone()->selectedProfile(), "iPhone Mic (Auto MEMS)");
}

// A damaged or missing stored copy at start: the choice is kept, shown as
// unavailable with the reason, and corrects nothing rather than with another
// microphone's curve; the copy put back is taken up when chosen again, or at
// the next start.
TEST_F(MicrophoneProfileTest, AChosenCalibrationThatCannotBeReadStaysChosenCorrectsNothingAndComesBack)
{
    const QString name = QStringLiteral("Bright (7000123)");
    service->microphone()->setProfile(QStringLiteral("Lineal Plano"));
    const BandLayout::Levels flat = settledSpectrum();
    ASSERT_TRUE(service->microphone()->importCalibration(writeFile("Bright.txt", brightMicrophone)));
    const BandLayout::Levels corrected = settledSpectrum();
    // The correction must move some band by more than 5 dB; otherwise the later "within 0.01 of
    // flat" checks could not tell a correction from none.
    ASSERT_GT(largestDifference(corrected, flat), 5.0f);
    const QString stored = storedCopy();
    ASSERT_FALSE(stored.isEmpty());

    // Each case damages the stored copy in its own way. The end of the loop puts the copy back, so
    // every case starts from a working calibration.
    const struct {
        const char* what;
        std::function<void()> damage;
        QString reason;
    } cases[] = {
        {"garbled",
         [&] {
             QFile file(stored);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // The second row's frequency is lower than the first's, which is the fault the
             // expected reason names.
             file.write("20 0\n10 0\n");
         },
         "su archivo guardado no es válido (las frecuencias deben ir de menor a mayor; la línea 2 no lo cumple)"},
        {"replaced by a folder",
         [&] {
             ASSERT_TRUE(QFile::remove(stored));
             // A folder at the file's path counts as a missing file.
             ASSERT_TRUE(QDir().mkpath(stored));
         },
         "no se encuentra su archivo guardado"},
        {"gone with the whole store", [&] { ASSERT_TRUE(QDir(calibrations.path()).removeRecursively()); },
         "no se encuentra su archivo guardado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        // The service's output during the restart is captured and thrown away, keeping it out of
        // the test log.
        testing::internal::CaptureStdout();
        makeService();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(service->microphone()->selectedProfile(), name);
        EXPECT_EQ(settings.value("microphoneProfile").toString(), name) << "still remembered";
        EXPECT_EQ(service->microphone()->profiles().mid(4), QStringList{name}) << "listed, to be shown chosen";
        EXPECT_EQ(service->microphone()->profileStatus(),
                  "«Bright (7000123)» no disponible: " + c.reason + ". Se mide sin corrección de micrófono.");
        // Nothing is corrected: the spectrum matches the flat baseline, with no other microphone's
        // curve applied.
        EXPECT_LT(largestDifference(settledSpectrum(), flat), 0.01f) << "no correction at all";

        // Put back, and chosen again.
        QDir(stored).removeRecursively();
        // removeRecursively clears the folder the second case left, and mkpath recreates the store
        // folder the third case deleted, before the file is written back.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(stored).absolutePath()));
        QFile file(stored);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(brightMicrophone);
        file.close();
        // Choosing the profile again must read the restored file and clear the status at once,
        // without a restart.
        service->microphone()->setProfile(name);
        EXPECT_TRUE(service->microphone()->profileStatus().isEmpty());
        EXPECT_EQ(service->microphone()->profiles().mid(4), QStringList{name});
        EXPECT_LT(largestDifference(settledSpectrum(), corrected), 0.01f);
        // A restart must also take up the restored copy.
        makeService();
        EXPECT_TRUE(service->microphone()->profileStatus().isEmpty());
        EXPECT_LT(largestDifference(settledSpectrum(), corrected), 0.01f);
    }

    // Another choice leaves it out of the list while it cannot be read.
    QFile::remove(stored);
    testing::internal::CaptureStdout();
    makeService();
    testing::internal::GetCapturedStdout();
    service->microphone()->setProfile(QStringLiteral("Dayton EMM-6"));
    EXPECT_EQ(service->microphone()->profiles().size(), 4);
    EXPECT_TRUE(service->microphone()->profileStatus().isEmpty());
}

// The note after an import names what was done and the lines of the file
// that were not read as rows.
TEST_F(MicrophoneProfileTest, TheImportSaysWhatItDidAndTheRowsItSkipped)
{
    const struct {
        const char* fileName;
        QByteArray bytes;
        QString note;
    } cases[] = {
        {"Bright.txt", brightMicrophone, "Calibración «Bright (7000123)» importada."},
        {"Notes.txt", "20 0\nnan 1\n1000 0\n20000 0\n", "Calibración «Notes» importada; 1 fila ignorada."},
        {"Gaps.txt", "Freq dB\n20 0\nx\n1000 0\ny\nz\n20000 0\n", "Calibración «Gaps» importada; 3 filas ignoradas."},
        {"Bright.txt", brightMicrophone, "Calibración «Bright (7000123)» reemplazada."},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(service->microphone()->importCalibration(writeFile(c.fileName, c.bytes))) << c.fileName;
        EXPECT_EQ(service->microphone()->calibrationNote(), c.note) << c.fileName;
        EXPECT_TRUE(service->microphone()->calibrationError().isEmpty()) << c.fileName;
    }
    // The failed import leaves its error message in place of the last success note.
    EXPECT_FALSE(service->microphone()->importCalibration(sourceFiles.filePath("Absent.txt")));
    EXPECT_TRUE(service->microphone()->calibrationNote().isEmpty()) << "a refusal's message replaces the note";
}

} // namespace
