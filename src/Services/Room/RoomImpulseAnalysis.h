#pragma once

#include "Services/Room/FineResponse.h"
#include "Services/Room/ImpulseResponse.h"
#include "Services/Room/ReverberationTime.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

class SweepDeconvolver;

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
    bool voidsSweep = false; // the error says the sweep measured nothing at all
};

// Analyses recordings from any thread, one at a time, keeping the sweep's
// inverse filter, made on first use, for the last rate and recording length:
// making it costs several times the deconvolution itself.
class Analyser {
public:
    Analyser();
    ~Analyser();
    Analyser(const Analyser&) = delete;
    Analyser& operator=(const Analyser&) = delete;

    // `recording` starts with the sweep, played at `sampleRate`.
    Result analyse(std::span<const float> recording, double sampleRate);

private:
    std::mutex lock_;
    std::unique_ptr<SweepDeconvolver> deconvolver_;
    double sampleRate_ = 0;
};

// Each band as {frequency (Hz), seconds (RT60: T30, else T20), hasValue,
// figure ("T30", "T20" or ""), correlation, edt (0 where too short),
// decayRangeDb}.
QVariantList bandsForView(const std::vector<ReverberationTime::BandDecay>& bands);

} // namespace RoomImpulseAnalysis
