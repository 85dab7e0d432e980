#pragma once

#include "Platform/AudioTypes.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Which capture device is the measurement microphone: the one the
// environment forces, when connected; else the one the user chose, when
// connected; else the system's default (the list's first). Pure functions.
namespace MeasurementInput {

// Settings keys: the chosen device's id and name (the name outlives its
// unplugging, for the status text), and per device id its chosen channel.
inline constexpr char deviceKey[] = "measurementInputDevice";
inline constexpr char deviceNameKey[] = "measurementInputName";
QString channelKey(const QString& deviceId);

struct Settled {
    std::optional<CaptureDevice> device; // none when the system offers none
    bool chosenIsMissing = false;        // a device was chosen and is not connected
    bool operator==(const Settled&) const = default;
};

// `devices` come default first.
Settled settle(const std::vector<CaptureDevice>& devices, const std::optional<QString>& forced, const QString& chosen);

// A stored channel that the device has, else 0.
int channelWithin(int channel, int channelCount);

// What the screen says while the chosen device is not connected.
QString missingStatus(const QString& name);

// "Canal 1" … "Canal n".
QStringList channelNames(int channelCount);

} // namespace MeasurementInput
