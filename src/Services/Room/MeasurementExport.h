#pragma once

#include "Services/Room/RoomMeasurement.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// A room measurement in the forms that leave the app. Levels and frequencies
// are written to the hundredth.
namespace MeasurementExport {

enum class Format { Csv, Text };

// A header of '#' comments (time, label, profile, device, sample rate), then
// "Hz,dB" and one "20.54,-3.10" row per point.
QByteArray toCsv(const RoomMeasurement& measurement);
// The plain "freq dB" list measurement tools import, its header as '*' comments.
QByteArray toText(const RoomMeasurement& measurement);
QByteArray encode(const RoomMeasurement& measurement, Format format);
// By the file name's suffix: ".csv", else text.
Format formatFor(const QString& fileName);
// A file name from the label, without characters file systems refuse: "Antes del panel.csv".
QString suggestedFileName(const RoomMeasurement& measurement, Format format);
// The same for the impulse response of its sweep: "Antes del panel IR.wav".
QString suggestedImpulseResponseName(const RoomMeasurement& measurement);
// The name files about the measurement start with: its label, without
// characters file systems refuse, nor leading dots.
QString fileStem(const QString& label);

// What the studio server keeps: {"id", "name", "kind": "roomResponse", "version": 1, "measuredAt",
// "micProfile", "inputDevice", "sampleRate", "bands": [{"freq", "db"}, …]}. The id names the
// measurement by its time and its bands, so the same measurement sent again (renamed or not)
// replaces itself on the server: "room-20261217-083005-250-1a2b3c4d".
QJsonObject studioProfile(const RoomMeasurement& measurement);

} // namespace MeasurementExport
