#pragma once

#include "Services/Meters/BandLayout.h"
#include "Services/Room/RoomMeasurement.h"

#include <cmath>

// A measurement like a sweep leaves: 64 band centres with an uneven response
// that reaches both ends of the curve's range.
inline RoomMeasurement sampleMeasurement(const QString& label = QStringLiteral("Antes del panel"),
                                         const QDateTime& at = QDateTime({2026, 12, 17}, {8, 30, 5, 250}, Qt::UTC))
{
    RoomMeasurement measurement{
        label,
        at,
        QStringLiteral("miniDSP UMIK-1 (USB)"),
        QStringLiteral("alsa_input.usb-miniDSP_UMIK-1-00.mono-fallback"),
        0,
        48000.0,
        Monitor::Both,
        {}};
    for (int k = 0; k < BandLayout::bandCount; ++k)
        measurement.points.push_back({BandLayout::centre(k), static_cast<float>(7.3 * std::sin(k * 0.7) - 0.004 * k)});
    measurement.points.front().db = -60.0f;
    measurement.points.back().db = 24.0f;
    return measurement;
}
