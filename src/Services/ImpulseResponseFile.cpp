#include "Services/ImpulseResponseFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <sndfile.h>

namespace ImpulseResponseFile {
namespace {

QString unwritable(const QString& path)
{
    return QStringLiteral("No se puede guardar «%1»: comprueba que la carpeta existe y admite escritura.")
        .arg(QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName());
}

QString figures(const DecayAnalysis::DecayTime& time)
{
    if (const auto* fit = std::get_if<DecayAnalysis::DecayFit>(&time))
        return QString::number(fit->seconds, 'f', 3) + ',' + QString::number(fit->correlation, 'f', 4);
    return QStringLiteral("sin datos,sin datos");
}

} // namespace

// Written beside its name and renamed over it once complete, as QSaveFile does.
std::optional<QString> writeWav(const QString& path, const ImpulseResponse& response)
{
    const QString partial = path + QStringLiteral(".part");
    SF_INFO info{};
    info.samplerate = static_cast<int>(response.sampleRate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    if (path.isEmpty() || !sf_format_check(&info))
        return unwritable(path);
    SNDFILE* file = sf_open(QFile::encodeName(partial).constData(), SFM_WRITE, &info);
    if (!file)
        return unwritable(path);
    const auto frames = static_cast<sf_count_t>(response.samples.size());
    const bool written = sf_writef_float(file, response.samples.data(), frames) == frames;
    const bool closed = sf_close(file) == 0;
    if (!written || !closed || (QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return unwritable(path);
    }
    return std::nullopt;
}

std::optional<QString> writeDecayCsv(const QString& path, const std::vector<ReverberationTime::BandDecay>& bands)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(decayCsv(bands).toUtf8()) < 0 || !file.commit())
        return unwritable(path);
    return std::nullopt;
}

QString decayCsvPathFor(const QString& wavPath)
{
    QString path = wavPath;
    if (path.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
        path.chop(4);
    return path + QStringLiteral(".csv");
}

QString decayCsv(const std::vector<ReverberationTime::BandDecay>& bands)
{
    QString text = QStringLiteral("banda_hz,edt_s,edt_r,t20_s,t20_r,t30_s,t30_r,rango_db\n");
    for (const ReverberationTime::BandDecay& band : bands)
        text += QString::number(band.nominalCentre) + ',' + figures(band.decay.edt) + ',' + figures(band.decay.t20) +
                ',' + figures(band.decay.t30) + ',' + QString::number(band.decay.decayRangeDb, 'f', 1) + '\n';
    return text;
}

} // namespace ImpulseResponseFile
