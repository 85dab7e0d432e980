/*
 * Maps Monitor to its Spanish name and its storage key and back, and lays a mono buffer onto the
 * channel a single monitor plays.
 */
#include "Services/Monitors/Monitor.h"

QString Monitors::name(Monitor monitor)
{
    switch (monitor) {
    case Monitor::Left: return QStringLiteral("Izquierdo");
    case Monitor::Right: return QStringLiteral("Derecho");
    case Monitor::Both: break;
    }
    // Both, and any value the switch does not match, reach this return.
    return QStringLiteral("Ambos");
}

QString Monitors::key(Monitor monitor)
{
    switch (monitor) {
    case Monitor::Left: return QStringLiteral("left");
    case Monitor::Right: return QStringLiteral("right");
    case Monitor::Both: break;
    }
    return QStringLiteral("both");
}

std::optional<Monitor> Monitors::fromKey(const QString& key)
{
    // Linear search over all three keys. An unknown key gives nullopt.
    for (const Monitor monitor : all)
        if (Monitors::key(monitor) == key)
            return monitor;
    return std::nullopt;
}

PcmBuffer Monitors::routed(const PcmBuffer& mono, Monitor monitor)
{
    if (monitor == Monitor::Both)
        return mono;
    // The buffer is zero-filled so the other channel stays silent. Sample n goes to interleaved
    // slot 2n + channel.
    PcmBuffer stereo{{2, mono.format.sampleRate}, std::vector<float>(mono.samples.size() * 2, 0.0f)};
    const std::size_t channel = monitor == Monitor::Left ? 0 : 1;
    for (std::size_t n = 0; n < mono.samples.size(); ++n)
        stereo.samples[2 * n + channel] = mono.samples[n];
    return stereo;
}
