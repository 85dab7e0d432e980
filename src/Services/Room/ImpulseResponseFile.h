#pragma once

#include "Services/Room/ImpulseResponse.h"
#include "Services/Room/ReverberationTime.h"

#include <QString>

#include <optional>
#include <vector>

// What a measurement leaves on disk to share: the impulse response as a
// 32-bit float mono WAV at the measurement's rate, and the decay figures of
// each octave band as CSV. A write that fails says why, in a text for the
// screen, and leaves no partial file under the name.
namespace ImpulseResponseFile {

// None once written; else the message to show.
std::optional<QString> writeWav(const QString& path, const ImpulseResponse& response);
std::optional<QString> writeDecayCsv(const QString& path, const std::vector<ReverberationTime::BandDecay>& bands);

// The decay figures' file beside the WAV: "Sala IR.wav" → "Sala IR.csv".
QString decayCsvPathFor(const QString& wavPath);

// One line per band: its centre, EDT, T20 and T30 with their correlations
// ("sin datos" where the decay range is too short), and the decay range.
QString decayCsv(const std::vector<ReverberationTime::BandDecay>& bands);

} // namespace ImpulseResponseFile
