#pragma once

#include "Services/Monitors/Monitor.h"
#include "Services/Room/SineSweep.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <variant>
#include <vector>

// One completed room sweep as the user keeps it: its 64 points and what it
// was measured with, under a label of the user's. Stored as one JSON file:
//   {"kind": "vornRoomMeasurement", "version": 1, "label": …, "measuredAt": ISO-8601 UTC,
//    "micProfile": …, "inputDevice": …, "inputChannel": 0-based, "sampleRate": Hz,
//    "monitor": "both" | "left" | "right" (files without it were of both),
//    "points": [{"freq": Hz, "db": dB}, …], "savedOrder": 1, 2, 3… (the history's own)}
struct RoomMeasurement {
    QString label;
    QDateTime measuredAt; // UTC, to the millisecond
    QString micProfile;
    QString inputDevice; // the capture device's id; empty for the system's default
    int inputChannel = 0;
    double sampleRate = 0;           // Hz; 0 when not known
    Monitor monitor = Monitor::Both; // what the sweep played through
    std::vector<SineSweep::CurvePoint> points;
    bool operator==(const RoomMeasurement&) const = default;
};

namespace RoomMeasurementFile {

inline constexpr char kind[] = "vornRoomMeasurement";
inline constexpr int version = 1;
inline constexpr qsizetype maxFileSize = 256 * 1024;
inline constexpr qsizetype maxLabelLength = 80;

// "17/12/2026 09:30:05", in the time zone `time` is given in; a sweep of one
// monitor is named first: "Izquierdo · 17/12/2026 09:30:05".
QString defaultLabel(const QDateTime& time, Monitor monitor = Monitor::Both);

// `savedOrder` is the history's note of when the file was saved among the
// others (1, 2, 3…); 0 leaves it out, and reads back from files saved before
// the history kept it.
QByteArray toJson(const RoomMeasurement& measurement, qint64 savedOrder = 0);

// The measurement a file holds, or why it holds none (in English, for the console).
using Read = std::variant<RoomMeasurement, QString>;
Read fromJson(const QByteArray& bytes, qint64* savedOrder = nullptr);

// A label as typed, trimmed, its line breaks made spaces, cut to maxLabelLength
// characters; empty when nothing is left.
QString cleanLabel(const QString& typed);

} // namespace RoomMeasurementFile
