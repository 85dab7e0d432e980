/*
 * Writes a measurement's impulse response and per-band decay figures as files. The response is
 * encoded as a 32-bit float mono WAV entirely in memory, through libsndfile's virtual I/O backed
 * by MemoryFile, and the finished bytes are handed whole to WholeFile::write. The decay figures
 * are built as CSV text and written the same way. Each writer returns nothing on success, or a
 * message naming the file when the path is empty, encoding fails or the write reports a failure.
 */
#include "Services/Room/ImpulseResponseFile.h"

#include "Platform/WholeFile.h"

#include <QFileInfo>

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace ImpulseResponseFile {
namespace {

// Names only the file, or the whole path when it has no file name part: "/tmp/" stays "/tmp/".
QString unwritable(const QString& path)
{
    return QStringLiteral(
               "No se puede guardar «%1»: comprueba que la carpeta existe, admite escritura y tiene espacio libre.")
        .arg(QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName());
}

// Gives two CSV fields, seconds to three decimals and correlation to four ("0.412,0.9981"). A time
// without a fit fills both with the placeholder, so every row keeps the header's eight columns.
QString figures(const DecayAnalysis::DecayTime& time)
{
    if (const auto* fit = std::get_if<DecayAnalysis::DecayFit>(&time))
        return QString::number(fit->seconds, 'f', 3) + ',' + QString::number(fit->correlation, 'f', 4);
    return QStringLiteral("sin datos,sin datos");
}

// libsndfile writes into memory, so that the file itself is written whole.
class MemoryFile {
public:
    static sf_count_t length(void* self) { return static_cast<MemoryFile*>(self)->bytes.size(); }
    // SEEK_SET, and any other whence, counts from 0. A target before the start fails with -1 and
    // leaves the position as it was; one past the end is allowed, and a later write grows the
    // bytes.
    static sf_count_t seek(sf_count_t offset, int whence, void* self)
    {
        auto& file = *static_cast<MemoryFile*>(self);
        const sf_count_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.bytes.size() : 0;
        if (base + offset < 0)
            return -1;
        file.position = base + offset;
        return file.position;
    }
    static sf_count_t read(void* to, sf_count_t count, void* self)
    {
        auto& file = *static_cast<MemoryFile*>(self);
        // Once the position is at or past the end, this clamps to 0 and the read returns 0 bytes.
        const sf_count_t available = std::clamp<sf_count_t>(file.bytes.size() - file.position, 0, count);
        std::memcpy(to, file.bytes.constData() + file.position, static_cast<std::size_t>(available));
        file.position += available;
        return available;
    }
    static sf_count_t write(const void* from, sf_count_t count, void* self)
    {
        auto& file = *static_cast<MemoryFile*>(self);
        // Grows the array to cover the write. At position 44 of 40 bytes, a 4-byte write leaves 48
        // bytes.
        if (file.position + count > file.bytes.size())
            file.bytes.resize(file.position + count);
        std::memcpy(file.bytes.data() + file.position, from, static_cast<std::size_t>(count));
        file.position += count;
        return count;
    }
    static sf_count_t tell(void* self) { return static_cast<MemoryFile*>(self)->position; }

    QByteArray bytes;
    // The cursor all five callbacks share; after a seek it can lie beyond `bytes`.
    sf_count_t position = 0;
};

// The response as a 32-bit float mono WAV; none when libsndfile refuses it.
std::optional<QByteArray> wavBytes(const ImpulseResponse& response)
{
    SF_INFO info{};
    // The rate is truncated to an integer, and sf_format_check rejects an unusable format before
    // anything is opened.
    info.samplerate = static_cast<int>(response.sampleRate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    if (!sf_format_check(&info))
        return std::nullopt;
    // The callbacks follow SF_VIRTUAL_IO's field order: length, seek, read, write, tell.
    SF_VIRTUAL_IO io{&MemoryFile::length, &MemoryFile::seek, &MemoryFile::read, &MemoryFile::write, &MemoryFile::tell};
    MemoryFile memory;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file)
        return std::nullopt;
    const auto frames = static_cast<sf_count_t>(response.samples.size());
    const bool written = sf_writef_float(file, response.samples.data(), frames) == frames;
    // The file is closed even after a short write, so the handle is always released, and the bytes
    // are read only after sf_close has finished the file.
    if (sf_close(file) != 0 || !written)
        return std::nullopt;
    return memory.bytes;
}

} // namespace

std::optional<QString> writeWav(const QString& path, const ImpulseResponse& response)
{
    const std::optional<QByteArray> wav = wavBytes(response);
    // The WAV is encoded before the path is checked. An empty path, a refused encoding or a
    // failing write all give the same message.
    if (path.isEmpty() || !wav || WholeFile::write(path, *wav))
        return unwritable(path);
    return std::nullopt;
}

std::optional<QString> writeDecayCsv(const QString& path, const std::vector<ReverberationTime::BandDecay>& bands)
{
    if (path.isEmpty() || WholeFile::write(path, decayCsv(bands).toUtf8()))
        return unwritable(path);
    return std::nullopt;
}

QString decayCsvPathFor(const QString& wavPath)
{
    QString path = wavPath;
    // Only a ".wav" suffix, in any case, is swapped: "Sala IR.WAV" → "Sala IR.csv", but
    // "take.aiff" → "take.aiff.csv".
    if (path.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
        path.chop(4);
    return path + QStringLiteral(".csv");
}

QString decayCsv(const std::vector<ReverberationTime::BandDecay>& bands)
{
    // The header row comes first, then bands in the order given; an empty list gives the header
    // alone.
    QString text = QStringLiteral("banda_hz,edt_s,edt_r,t20_s,t20_r,t30_s,t30_r,rango_db\n");
    for (const ReverberationTime::BandDecay& band : bands)
        text += QString::number(band.nominalCentre) + ',' + figures(band.decay.edt) + ',' + figures(band.decay.t20) +
                ',' + figures(band.decay.t30) + ',' + QString::number(band.decay.decayRangeDb, 'f', 1) + '\n';
    return text;
}

} // namespace ImpulseResponseFile
