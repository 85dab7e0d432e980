#include "Views/Components/VornSymbols.h"

#include <array>

namespace {

constexpr std::array<VornSymbols::Mapping, 29> mappings{{
    {"angle", "architecture"},
    {"antenna.radiowaves.left.and.right", "settings_input_antenna"},
    {"arrow.counterclockwise", "replay"},
    {"arrow.up.right", "north_east"},
    {"checkmark", "check"},
    {"chevron.up.chevron.down", "unfold_more"},
    {"desktopcomputer", "desktop_mac"},
    {"doc.badge.plus", "note_add"},
    {"exclamationmark.triangle.fill", "warning"},
    {"gearshape.fill", "settings"},
    {"gift.fill", "redeem"},
    {"gobackward.circle.fill", "replay_circle_filled"},
    {"gyroscope", "screen_rotation"},
    {"heart.fill", "favorite"},
    {"keyboard", "keyboard"},
    {"link", "link"},
    {"lock.fill", "lock"},
    {"lock.open.fill", "lock_open"},
    {"mic.fill", "mic"},
    {"music.note.list", "queue_music"},
    {"play.fill", "play_arrow"},
    {"speaker.wave.1", "volume_down"},
    {"speaker.wave.2.fill", "volume_up"},
    {"stop.fill", "stop"},
    {"target", "gps_fixed"},
    {"trash", "delete"},
    {"tuningfork", "tune"},
    {"waveform.badge.magnifyingglass", "troubleshoot"},
    {"waveform.path.ecg", "monitor_heart"},
}};

} // namespace

namespace VornSymbols {

std::span<const Mapping> table() { return mappings; }

QString glyph(const QString& systemName)
{
    for (const Mapping& mapping : mappings)
        if (systemName == QLatin1String(mapping.systemName))
            return QString::fromLatin1(mapping.glyph);
    return {};
}

} // namespace VornSymbols
