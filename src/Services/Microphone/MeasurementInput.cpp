/*
 * Decides which connected capture device and channel the measurement microphone uses, and builds
 * the settings key and the Spanish texts for that choice. settle tries the forced id, then the
 * chosen id, then the list's first device, and flags a chosen device that was passed over.
 */
#include "Services/Microphone/MeasurementInput.h"

#include <algorithm>

namespace MeasurementInput {

QString channelKey(const QString& deviceId) { return QStringLiteral("measurementInputChannel/") + deviceId; }

Settled settle(const std::vector<CaptureDevice>& devices, const std::optional<QString>& forced, const QString& chosen)
{
    // Returns a copy of the device whose id matches exactly, or none.
    const auto connected = [&](const QString& id) -> std::optional<CaptureDevice> {
        const auto found = std::find_if(devices.begin(), devices.end(), [&](const CaptureDevice& device) {
            return device.id == id;
        });
        return found == devices.end() ? std::nullopt : std::optional(*found);
    };
    if (forced)
        if (std::optional<CaptureDevice> device = connected(*forced))
            return {device, false};
    // An empty choice means the system default, so it is skipped and is never reported missing.
    if (!chosen.isEmpty())
        if (std::optional<CaptureDevice> device = connected(chosen))
            return {device, false};
    std::optional<CaptureDevice> fallback = devices.empty() ? std::nullopt : std::optional(devices.front());
    // Example: with "usb-2" chosen and unplugged and devices {default, usb-1}, this gives default
    // with chosenIsMissing true; with no devices at all, the device is none.
    return {fallback, !chosen.isEmpty()};
}

// A stored 3 on a 2-channel device gives 0, and so does any channel when the count is 0.
int channelWithin(int channel, int channelCount) { return channel >= 0 && channel < channelCount ? channel : 0; }

QString missingStatus(const QString& name)
{
    return QStringLiteral("«%1» no está conectada: se usa la entrada predeterminada").arg(name);
}

QStringList channelNames(int channelCount)
{
    QStringList names;
    // Names are 1-based while channels are 0-based; a count of 0 gives an empty list.
    for (int channel = 1; channel <= channelCount; ++channel)
        names << QStringLiteral("Canal %1").arg(channel);
    return names;
}

} // namespace MeasurementInput
