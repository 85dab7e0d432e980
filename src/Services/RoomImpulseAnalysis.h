#pragma once

#include "Services/FineResponse.h"
#include "Services/ImpulseResponse.h"
#include "Services/ReverberationTime.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <optional>
#include <span>
#include <vector>

// Everything a sweep's recording tells of the room beyond its band curve:
// the impulse response, the reverberation time per octave and the fine
// response at each smoothing; or, for a recording that holds no
// measurement, why.
namespace RoomImpulseAnalysis {

inline constexpr std::array<FineResponse::Smoothing, 3> smoothings = {
    FineResponse::Smoothing::ThirdOctave, FineResponse::Smoothing::SixthOctave, FineResponse::Smoothing::TwelfthOctave};

struct Result {
    std::optional<ImpulseResponse> response;
    std::vector<ReverberationTime::BandDecay> bands;
    std::array<std::vector<FineResponse::Point>, 3> fineResponses; // in the order of `smoothings`
    QString error;
};

// `recording` starts with the sweep, played at `sampleRate`.
Result analyse(std::span<const float> recording, double sampleRate);

// Each band as {frequency (Hz), seconds (RT60: T30, else T20), hasValue,
// figure ("T30", "T20" or ""), correlation, edt (0 where too short),
// decayRangeDb}.
QVariantList bandsForView(const std::vector<ReverberationTime::BandDecay>& bands);
// Each point as {freq, db}, like the band curve.
QVariantList curveForView(const std::vector<FineResponse::Point>& curve);

} // namespace RoomImpulseAnalysis
