/*
 * Encodes a room measurement for leaving the app. The CSV and text forms share a header of marked
 * comment lines followed by frequency/level rows, differing only in comment mark and separator.
 * The file-name helpers turn the label into a stem file systems accept. The studio profile is a
 * JSON object whose id combines the UTC measurement time with a hash of the rounded bands, so it
 * depends on those and not on the label. Every number passes through hundredths, so files and
 * profile carry the same rounding.
 */
#include "Services/Room/MeasurementExport.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace MeasurementExport {

namespace {

// std::round rounds halves away from zero: -3.104 → -3.1, then printed with exactly two decimals
// as "-3.10"; 1000 prints "1000.00".
double hundredths(double value) { return std::round(value * 100) / 100; }
QString number(double value) { return QString::number(hundredths(value), 'f', 2); }

// One comment per line: line breaks in a label or a device name become spaces.
QByteArray header(const RoomMeasurement& measurement, const char* mark)
{
    // Seven header lines. The input channel is shown one-based (channel 0 → "canal 1"), an empty
    // device name gives the default wording, and the sample rate has no decimals.
    const QString lines[] = {
        QStringLiteral("VORN Studio: respuesta de la sala"),
        QStringLiteral("Medición: ") + measurement.label,
        QStringLiteral("Fecha: ") + measurement.measuredAt.toUTC().toString(Qt::ISODateWithMs),
        QStringLiteral("Perfil de micrófono: ") + measurement.micProfile,
        QStringLiteral("Entrada: %1, canal %2")
            .arg(measurement.inputDevice.isEmpty() ? QStringLiteral("predeterminada") : measurement.inputDevice)
            .arg(measurement.inputChannel + 1),
        QStringLiteral("Frecuencia de muestreo: %1 Hz").arg(measurement.sampleRate, 0, 'f', 0),
        QStringLiteral("Monitor: ") + Monitors::name(measurement.monitor),
    };
    QByteArray text;
    for (const QString& line : lines)
        text += mark + QByteArray(" ") + line.simplified().toUtf8() + '\n';
    return text;
}

QByteArray rows(const RoomMeasurement& measurement, char separator)
{
    QByteArray text;
    // One row per point, in the stored order.
    for (const SineSweep::CurvePoint& point : measurement.points)
        text += number(point.freq).toLatin1() + separator + number(point.db).toLatin1() + '\n';
    return text;
}

// The label without characters file systems refuse, nor leading dots.
QString fileStem(const QString& label)
{
    QString name;
    for (const QChar c : label)
        name += QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control ? QChar(u'-') : c;
    name = name.trimmed();
    // Trimming runs before the dots are stripped: " .x" → ".x" → "x". A label of only dots, like
    // ".", ends up empty and gets the default stem.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Medición") : name;
}


} // namespace

QByteArray toCsv(const RoomMeasurement& measurement)
{
    return header(measurement, "#") + "Hz,dB\n" + rows(measurement, ',');
}

QByteArray toText(const RoomMeasurement& measurement)
{
    return header(measurement, "*") + "* Hz dB\n" + rows(measurement, ' ');
}

QByteArray encode(const RoomMeasurement& measurement, Format format)
{
    // Anything but Csv is encoded as text.
    return format == Format::Csv ? toCsv(measurement) : toText(measurement);
}

Format formatFor(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? Format::Csv : Format::Text;
}

QString suggestedFileName(const RoomMeasurement& measurement, Format format)
{
    return fileStem(measurement.label) + (format == Format::Csv ? QStringLiteral(".csv") : QStringLiteral(".txt"));
}

QString suggestedImpulseResponseName(const RoomMeasurement& measurement)
{
    return fileStem(measurement.label) + QStringLiteral(" IR.wav");
}

QJsonObject studioProfile(const RoomMeasurement& measurement)
{
    QJsonArray bands;
    for (const SineSweep::CurvePoint& point : measurement.points)
        bands.append(QJsonObject{{QStringLiteral("freq"), hundredths(point.freq)},
                                 {QStringLiteral("db"), hundredths(point.db)}});
    // Hashes the compact JSON of the rounded bands with SHA-256. Its first 8 hex digits (4 bytes)
    // go into the id, after the UTC time down to milliseconds.
    const QByteArray bandsHash =
        QCryptographicHash::hash(QJsonDocument(bands).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256);
    const QString id = QStringLiteral("room-") +
                       measurement.measuredAt.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
                       QLatin1Char('-') + QString::fromLatin1(bandsHash.toHex().left(8));
    // inputChannel does not appear here, though the file headers carry it.
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), measurement.label},
        {QStringLiteral("kind"), QStringLiteral("roomResponse")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("measuredAt"), measurement.measuredAt.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("micProfile"), measurement.micProfile},
        {QStringLiteral("inputDevice"), measurement.inputDevice},
        {QStringLiteral("sampleRate"), measurement.sampleRate},
        {QStringLiteral("monitor"), Monitors::key(measurement.monitor)},
        {QStringLiteral("bands"), bands},
    };
}

} // namespace MeasurementExport
