#include "Services/Room/ImpulseResponseFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sndfile.h>

namespace {

using DecayAnalysis::DecayFit;
using DecayAnalysis::RangeTooShort;

struct ReadBack {
    SF_INFO info{};
    std::vector<float> samples;
};

ReadBack readWav(const QString& path)
{
    ReadBack wav;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &wav.info);
    if (!file) {
        ADD_FAILURE() << "libsndfile cannot read " << path.toStdString() << ": " << sf_strerror(nullptr);
        return wav;
    }
    wav.samples.resize(static_cast<std::size_t>(wav.info.frames));
    sf_readf_float(file, wav.samples.data(), wav.info.frames);
    sf_close(file);
    return wav;
}

ImpulseResponse someResponse(double rate)
{
    ImpulseResponse response{std::vector<float>(4801), rate, 480, 0.0025};
    for (std::size_t n = 0; n < response.samples.size(); ++n)
        response.samples[n] = std::sin(0.01f * n) * std::exp(-0.001f * n);
    response.samples[480] = 1.75f; // beyond full scale: floats keep it
    return response;
}

TEST(ImpulseResponseFileTest, WavReadsBackAsFloatMonoAtTheMeasurementRate)
{
    QTemporaryDir folder;
    for (const double rate : {48000.0, 44100.0}) {
        const QString path = folder.filePath(QStringLiteral("respuesta %1.wav").arg(rate));
        const ImpulseResponse response = someResponse(rate);
        ASSERT_EQ(ImpulseResponseFile::writeWav(path, response), std::nullopt);
        const ReadBack wav = readWav(path);
        EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        EXPECT_EQ(wav.info.channels, 1);
        EXPECT_EQ(wav.info.samplerate, static_cast<int>(rate));
        EXPECT_EQ(wav.samples, response.samples);
    }
    // Writing again replaces the file, and leaves nothing else behind.
    const QString path = folder.filePath(QStringLiteral("respuesta 48000.wav"));
    ImpulseResponse shorter = someResponse(48000);
    shorter.samples.resize(100);
    ASSERT_EQ(ImpulseResponseFile::writeWav(path, shorter), std::nullopt);
    EXPECT_EQ(readWav(path).samples, shorter.samples);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

TEST(ImpulseResponseFileTest, UnwritablePlacesSayWhyAndLeaveNothing)
{
    QTemporaryDir folder;
    const std::vector<ReverberationTime::BandDecay> bands = {{500, {}}};
    const QString cases[] = {folder.filePath(QStringLiteral("no existe/sala.wav")), folder.path(), QString()};
    for (const QString& path : cases) {
        const std::optional<QString> wavError = ImpulseResponseFile::writeWav(path, someResponse(48000));
        ASSERT_TRUE(wavError) << path.toStdString();
        EXPECT_TRUE(wavError->startsWith(QStringLiteral("No se puede guardar"))) << wavError->toStdString();
        EXPECT_TRUE(ImpulseResponseFile::writeDecayCsv(path, bands)) << path.toStdString();
    }
    EXPECT_TRUE(ImpulseResponseFile::writeWav(folder.filePath(QStringLiteral("no existe/sala.wav")),
                                              someResponse(48000))
                    ->contains(QStringLiteral("«sala.wav»")));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ImpulseResponseFileTest, DecayFiguresAsCsv)
{
    DecayAnalysis::Decay measured;
    measured.edt = DecayFit{0.41234, 0.99871};
    measured.t20 = DecayFit{0.45, 0.999};
    measured.t30 = DecayFit{0.4625, 0.99952};
    measured.decayRangeDb = 52.34;
    DecayAnalysis::Decay shallow;
    shallow.edt = DecayFit{1.2, 0.95};
    shallow.t20 = RangeTooShort{30, 35};
    shallow.t30 = RangeTooShort{30, 45};
    shallow.decayRangeDb = 30;
    const std::vector<ReverberationTime::BandDecay> bands = {{125, shallow}, {1000, measured}};
    const QString expected = QStringLiteral("banda_hz,edt_s,edt_r,t20_s,t20_r,t30_s,t30_r,rango_db\n"
                                            "125,1.200,0.9500,sin datos,sin datos,sin datos,sin datos,30.0\n"
                                            "1000,0.412,0.9987,0.450,0.9990,0.463,0.9995,52.3\n");
    EXPECT_EQ(ImpulseResponseFile::decayCsv(bands), expected);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sala.csv"));
    ASSERT_EQ(ImpulseResponseFile::writeDecayCsv(path, bands), std::nullopt);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), expected);
}

} // namespace
