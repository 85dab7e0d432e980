// The sound level meter in the audio service: the room's microphone metered
// in dBFS, in dB SPL once an offset is known (from a calibration file's
// sensitivity or a "Calibrar 94 dB" run), its weighting and Leq reset.

#include "AudioServiceFixture.h"
#include "AudioSignals.h"
#include "Platform/TestDoubles/InlineTasks.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A tone's peak amplitude for its level in dBFS, as the meter reads it (AES17).
double amplitudeFor(double dbfs) { return std::pow(10.0, dbfs / 20.0); }

class SoundLevelServiceTest : public AudioServiceFixture<InlineTasks> {
protected:
    void startLive()
    {
        service->startLiveSpectrumMonitoring();
        scheduler.runPending();
    }

    // `seconds` of a tone in 4096-frame blocks, with the virtual clock moving along.
    void feedTone(double frequency, double dbfs, double seconds)
    {
        const std::size_t blocks = static_cast<std::size_t>(std::ceil(seconds * 48000 / 4096));
        const std::vector<float> tone = sineWave(frequency, 48000, 4096 * blocks, amplitudeFor(dbfs));
        for (std::size_t at = 0; at < tone.size(); at += 4096) {
            ASSERT_TRUE(engine.deliver({tone.data() + at, 4096, 48000}));
            scheduler.advance(4096.0 / 48000);
        }
    }

    QString importedProfile(const QByteArray& bytes)
    {
        QFile file(sourceFiles.filePath(QStringLiteral("USB mic.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_TRUE(service->microphone()->importCalibration(file.fileName()))
            << service->microphone()->calibrationError().toStdString();
        return service->microphone()->selectedProfile();
    }

    QTemporaryDir sourceFiles;
};

TEST_F(SoundLevelServiceTest, WithoutAnOffsetTheLevelReadsInDbfsAndSaysSo)
{
    EXPECT_FALSE(service->soundLevel()->hasReading());
    startLive();
    feedTone(1000, -20.0, 1.0);
    ASSERT_TRUE(service->soundLevel()->hasReading());
    EXPECT_FALSE(service->soundLevel()->hasOffset());
    EXPECT_NEAR(service->soundLevel()->fast(), -20.0, 0.1);
    EXPECT_NEAR(service->soundLevel()->leq(), -20.0, 0.1);
    EXPECT_EQ(service->soundLevel()->fastText(), "-20.0 dBFS (A)");
    EXPECT_EQ(service->soundLevel()->note(), "Sin calibrar: nivel relativo en dBFS");
}

TEST_F(SoundLevelServiceTest, ACalibrationFilesSensitivityGivesDbSpl)
{
    // -37.5 dBFS at 94 dB SPL: a tone at -40 dBFS is 91.5 dB SPL.
    importedProfile("# Sensitivity: -37.5 dBFS @ 94 dB SPL, 1 kHz\n20 0\n20000 0\n");
    startLive();
    feedTone(1000, -40.0, 2.0);
    EXPECT_TRUE(service->soundLevel()->hasOffset());
    EXPECT_NEAR(service->soundLevel()->leq(), 91.5, 0.2);
    EXPECT_NEAR(service->soundLevel()->fast(), 91.5, 0.2);
    EXPECT_EQ(service->soundLevel()->leqText(), "91.5 dB SPL (A)");
    EXPECT_TRUE(service->soundLevel()->note().isEmpty());

    // Another unit of sensitivity says nothing about the digital level.
    importedProfile("\"Sens Factor =-1.378dB, SERNO: 7000123\"\n20 0\n20000 0\n");
    EXPECT_FALSE(service->soundLevel()->hasOffset());
}

TEST_F(SoundLevelServiceTest, ACalibratorRunStoresItsOffsetForTheDeviceAndProfile)
{
    startLive();
    feedTone(1000, -50.0, 1.0); // what came before the run does not count
    service->soundLevel()->measureOffset();
    EXPECT_TRUE(service->soundLevel()->isMeasuringOffset());
    feedTone(1000, -30.0, 3.0);
    scheduler.advance(0.1);
    EXPECT_FALSE(service->soundLevel()->isMeasuringOffset());
    EXPECT_EQ(service->soundLevel()->offsetRunText(), "Calibrado: 94.0 dB SPL = -30.0 dBFS");
    ASSERT_TRUE(service->soundLevel()->hasOffset());
    feedTone(1000, -30.0, 0.5);
    EXPECT_NEAR(service->soundLevel()->fast(), 94.0, 0.1);

    // Kept across launches, for this microphone and profile only.
    makeService();
    EXPECT_TRUE(service->soundLevel()->hasOffset());
    service->microphone()->setProfile(QStringLiteral("Dayton EMM-6"));
    EXPECT_FALSE(service->soundLevel()->hasOffset());
}

TEST_F(SoundLevelServiceTest, ARefusedCalibratorRunSaysWhyAndStoresNothing)
{
    const struct {
        const char* name;
        double hz;
        double dbfs; // silence for -infinity
        QString text;
    } cases[] = {
        {"silence", 1000, -std::numeric_limits<double>::infinity(), "No llega señal del calibrador"},
        {"too loud", 1000, -1.0,
         "Señal demasiado alta para un calibrador (más de -3 dBFS): baja la ganancia del micrófono"},
        {"not a calibrator's frequency", 500, -20.0, "El tono está en 500 Hz: un calibrador da 1 kHz o 250 Hz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeService();
        startLive();
        service->soundLevel()->measureOffset();
        if (std::isfinite(c.dbfs))
            feedTone(c.hz, c.dbfs, 3.0);
        scheduler.advance(3.1);
        EXPECT_EQ(service->soundLevel()->offsetRunText(), c.text);
        EXPECT_FALSE(service->soundLevel()->hasOffset());
        EXPECT_FALSE(service->soundLevel()->hasMeasuredOffset());
    }

    makeService();
    service->soundLevel()->measureOffset();
    EXPECT_EQ(service->soundLevel()->offsetRunText(), "Inicia el monitoreo del micrófono para calibrar");
    EXPECT_FALSE(service->soundLevel()->isMeasuringOffset());
}

// A run that is refused leaves the offset in force as it was; "Borrar
// calibración" takes it away, and the meter reads dBFS again.
TEST_F(SoundLevelServiceTest, ARefusalKeepsTheOffsetInForceAndClearingReturnsToDbfs)
{
    startLive();
    service->soundLevel()->measureOffset();
    feedTone(1000, -30.0, 3.0);
    scheduler.advance(0.1);
    ASSERT_TRUE(service->soundLevel()->hasMeasuredOffset());

    // White noise as loud as the calibrator was: no calibrator.
    service->soundLevel()->measureOffset();
    const std::vector<float> noise = whiteNoise(0.03f, 4096 * 36, 11);
    for (std::size_t at = 0; at < noise.size(); at += 4096) {
        ASSERT_TRUE(engine.deliver({noise.data() + at, 4096, 48000}));
        scheduler.advance(4096.0 / 48000);
    }
    scheduler.advance(0.1);
    EXPECT_EQ(service->soundLevel()->offsetRunText(),
              "No es un calibrador: no se oye un tono limpio 20 dB por encima del resto");
    feedTone(1000, -30.0, 0.5);
    EXPECT_EQ(service->soundLevel()->fastText(), "94.0 dB SPL (A)") << "the offset of the accepted run";

    QSignalSpy changed(service->soundLevel(), &LiveSoundLevel::changed);
    service->soundLevel()->clearOffset();
    EXPECT_GE(changed.count(), 1);
    EXPECT_FALSE(service->soundLevel()->hasMeasuredOffset());
    EXPECT_FALSE(service->soundLevel()->hasOffset());
    EXPECT_EQ(service->soundLevel()->fastText(), "-30.0 dBFS (A)");
    EXPECT_EQ(service->soundLevel()->note(), "Sin calibrar: nivel relativo en dBFS");
    makeService();
    EXPECT_FALSE(service->soundLevel()->hasOffset()) << "forgotten across launches too";
}

// A settings file edited by hand, or damaged, may hold anything where the
// offset belongs: only a finite number is one.
TEST_F(SoundLevelServiceTest, AnOffsetStoredAsAnythingButANumberReadsAsUncalibrated)
{
    startLive();
    service->soundLevel()->measureOffset();
    feedTone(1000, -30.0, 3.0);
    scheduler.advance(0.1);
    const QStringList keys = settings.values.keys().filter(QStringLiteral("soundLevelOffset/"));
    ASSERT_EQ(keys.size(), 1);
    const QString key = keys.first();

    const struct {
        const char* name;
        QVariant stored;
        bool calibrated;
    } cases[] = {
        {"a text", QStringLiteral("124"), false},
        {"an object", QVariantMap{{QStringLiteral("offset"), 124.0}}, false},
        {"a list", QVariantList{124.0}, false},
        {"a boolean", true, false},
        {"null", QVariant::fromValue(nullptr), false},
        {"not finite", std::numeric_limits<double>::quiet_NaN(), false},
        {"a whole number", qlonglong(124), true},
        {"a number", 124.0, true},
    };
    for (const auto& c : cases) {
        settings.setValue(key, c.stored);
        makeService();
        EXPECT_EQ(service->soundLevel()->hasOffset(), c.calibrated) << c.name;
        EXPECT_EQ(service->soundLevel()->note().isEmpty(), c.calibrated) << c.name;
    }
}

TEST_F(SoundLevelServiceTest, TheWeightingIsRememberedAndLeqStartsOverOnReset)
{
    service->soundLevel()->setWeighting(QStringLiteral("C"));
    makeService();
    EXPECT_EQ(service->soundLevel()->weighting(), "C");
    startLive();
    feedTone(100, -20.0, 1.0); // C: -0.3 dB at 100 Hz
    EXPECT_NEAR(service->soundLevel()->leq(), -20.3, 0.3);
    service->soundLevel()->setWeighting(QStringLiteral("A"));
    feedTone(100, -20.0, 1.0); // A: -19.1 dB
    EXPECT_NEAR(service->soundLevel()->leq(), -39.1, 0.5);
    EXPECT_EQ(service->soundLevel()->fastText().right(3), "(A)");

    feedTone(1000, -10.0, 2.0);
    service->soundLevel()->resetLeq();
    feedTone(1000, -40.0, 1.0);
    // Without the reset it would read -11.8; the weighting filter's ringing
    // from the louder tone, which runs on, adds a little.
    EXPECT_NEAR(service->soundLevel()->leq(), -40.0, 1.0) << "only what came after the reset";

    service->soundLevel()->setWeighting(QStringLiteral("X"));
    EXPECT_EQ(service->soundLevel()->weighting(), "A") << "not a weighting";
}

TEST_F(SoundLevelServiceTest, ThePlaybackIsNotMetered)
{
    service->setInputSource(AudioInput::SystemOutput);
    service->startMixAnalysis();
    scheduler.runPending();
    const std::vector<float> tone = sineWave(1000, 48000, 4096);
    for (int block = 0; block < 12; ++block)
        ASSERT_TRUE(engine.deliver({tone.data(), tone.size(), 48000, tone.data()}));
    scheduler.runPending();
    EXPECT_FALSE(service->soundLevel()->hasReading());
}

} // namespace
