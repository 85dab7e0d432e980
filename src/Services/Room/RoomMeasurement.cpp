/*
 * Writes a room measurement as JSON and reads one back, refusing a file with a short English
 * reason when it is too large, is not JSON, or has another kind or version. It also refuses a
 * missing or malformed field. Reading checks the timestamp, rate, channel and monitor first, then
 * the points. The points must match the band layout's count, rise strictly in frequency and stay
 * within the sweep curve's range. Labels read back pass through cleanLabel like typed ones, and a
 * blank label becomes the default label of the measuring time.
 */
#include "Services/Room/RoomMeasurement.h"

#include "Services/Meters/BandLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace RoomMeasurementFile {

namespace {

// The time is always written in UTC with milliseconds, so the ISODateWithMs parse in fromJson gets
// back the same instant.
QString isoTime(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

// A missing key, a null or a string is refused, and so is any non-finite double.
bool isFiniteNumber(const QJsonValue& value) { return value.isDouble() && std::isfinite(value.toDouble()); }

std::variant<std::vector<SineSweep::CurvePoint>, QString> pointsFrom(const QJsonValue& value)
{
    const QJsonArray array = value.toArray();
    // A value that is not an array reads as an empty array, so it fails this count check too.
    if (array.size() != BandLayout::bandCount)
        return QStringLiteral("expected %1 points, found %2").arg(BandLayout::bandCount).arg(array.size());
    std::vector<SineSweep::CurvePoint> points;
    for (const QJsonValue& entry : array) {
        const QJsonObject point = entry.toObject();
        const QJsonValue freq = point.value(QStringLiteral("freq"));
        const QJsonValue db = point.value(QStringLiteral("db"));
        if (!isFiniteNumber(freq) || !isFiniteNumber(db))
            return QStringLiteral("point %1 is not a pair of numbers").arg(points.size());
        // Frequencies must rise strictly: the first point must be above 0 Hz and each later one
        // above the one before, so a repeated frequency is refused.
        if (freq.toDouble() <= (points.empty() ? 0.0 : points.back().freq))
            return QStringLiteral("point %1 does not rise in frequency").arg(points.size());
        if (db.toDouble() < SineSweep::curveFloor || db.toDouble() > SineSweep::curveCeiling)
            return QStringLiteral("point %1 is out of range").arg(points.size());
        // The values are narrowed to float only after the checks, which ran on the doubles.
        points.push_back({static_cast<float>(freq.toDouble()), static_cast<float>(db.toDouble())});
    }
    return points;
}

} // namespace

QString defaultLabel(const QDateTime& time, Monitor monitor)
{
    const QString when = time.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // Only a single-monitor sweep gets the monitor's name before the time.
    return monitor == Monitor::Both ? when : Monitors::name(monitor) + QStringLiteral(" · ") + when;
}

QByteArray toJson(const RoomMeasurement& measurement, qint64 savedOrder)
{
    QJsonArray points;
    for (const SineSweep::CurvePoint& point : measurement.points)
        points.append(QJsonObject{{QStringLiteral("freq"), point.freq}, {QStringLiteral("db"), point.db}});
    QJsonObject object{
        {QStringLiteral("kind"), QString::fromLatin1(kind)},
        {QStringLiteral("version"), version},
        {QStringLiteral("label"), measurement.label},
        {QStringLiteral("measuredAt"), isoTime(measurement.measuredAt)},
        {QStringLiteral("micProfile"), measurement.micProfile},
        {QStringLiteral("inputDevice"), measurement.inputDevice},
        {QStringLiteral("inputChannel"), measurement.inputChannel},
        {QStringLiteral("sampleRate"), measurement.sampleRate},
        {QStringLiteral("monitor"), Monitors::key(measurement.monitor)},
        {QStringLiteral("points"), points},
    };
    // Zero or a negative order leaves the key out, and fromJson reads a missing key back as 0.
    if (savedOrder > 0)
        object.insert(QStringLiteral("savedOrder"), savedOrder);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

Read fromJson(const QByteArray& bytes, qint64* savedOrder)
{
    // The size is checked before parsing, so an oversized file is never parsed.
    if (bytes.size() > maxFileSize)
        return QStringLiteral("larger than %1 bytes").arg(maxFileSize);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("not JSON (%1)").arg(error.errorString());
    // A top-level array or other non-object gives an empty object, which then fails the kind
    // check.
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("kind")).toString() != QLatin1String(kind))
        return QStringLiteral("not a room measurement");
    // A missing version reads as 0 and is refused like any unknown one.
    if (object.value(QStringLiteral("version")).toInt() != version)
        return QStringLiteral("version %1 is not known").arg(object.value(QStringLiteral("version")).toInt());

    RoomMeasurement measurement;
    // An unparsable timestamp gives an invalid QDateTime, which the next check catches.
    measurement.measuredAt =
        QDateTime::fromString(object.value(QStringLiteral("measuredAt")).toString(), Qt::ISODateWithMs).toUTC();
    if (!measurement.measuredAt.isValid())
        return QStringLiteral("no valid measuredAt");
    const QJsonValue rate = object.value(QStringLiteral("sampleRate"));
    const QJsonValue channel = object.value(QStringLiteral("inputChannel"));
    // The channel must be a whole number from 0 to 1024, so 2.5 or -1 is refused. The rate need
    // only be finite and not negative, since 0 stands for unknown.
    if (!isFiniteNumber(rate) || rate.toDouble() < 0 || !isFiniteNumber(channel) || channel.toDouble() < 0 ||
        channel.toDouble() != std::trunc(channel.toDouble()) || channel.toDouble() > 1024)
        return QStringLiteral("no valid sampleRate or inputChannel");
    const QJsonValue monitor = object.value(QStringLiteral("monitor"));
    // A file without `monitor` counts as both monitors, but a key that is present and unknown
    // fails.
    const std::optional<Monitor> played = monitor.isUndefined() ? Monitor::Both : Monitors::fromKey(monitor.toString());
    if (!played)
        return QStringLiteral("no valid monitor");
    auto points = pointsFrom(object.value(QStringLiteral("points")));
    if (const auto* why = std::get_if<QString>(&points))
        return *why;
    measurement.points = std::move(std::get<std::vector<SineSweep::CurvePoint>>(points));
    // Labels read back are held to the same limits as typed ones.
    measurement.label = cleanLabel(object.value(QStringLiteral("label")).toString());
    if (measurement.label.isEmpty())
        measurement.label = defaultLabel(measurement.measuredAt.toLocalTime());
    measurement.micProfile = object.value(QStringLiteral("micProfile")).toString();
    measurement.inputDevice = object.value(QStringLiteral("inputDevice")).toString();
    measurement.inputChannel = channel.toInt();
    measurement.sampleRate = rate.toDouble();
    measurement.monitor = *played;
    if (savedOrder)
        *savedOrder = std::max<qint64>(0, object.value(QStringLiteral("savedOrder")).toInteger());
    return measurement;
}

QString cleanLabel(const QString& typed)
{
    // simplified() turns line breaks and runs of whitespace into single spaces and trims the ends.
    // Trimming again after the cut drops a space left at the end, for example when the 80th
    // character is a space.
    QString label = typed.simplified();
    if (label.size() > maxLabelLength)
        label.truncate(maxLabelLength);
    return label.trimmed();
}

} // namespace RoomMeasurementFile
