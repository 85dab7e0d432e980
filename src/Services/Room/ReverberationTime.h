#pragma once

#include "Services/Room/DecayAnalysis.h"
#include "Services/Room/ImpulseResponse.h"

#include <vector>

// The room's decay in each octave band from 125 Hz to 8 kHz.
namespace ReverberationTime {

struct BandDecay {
    int nominalCentre = 0; // Hz
    DecayAnalysis::Decay decay;
};

std::vector<BandDecay> analyse(const ImpulseResponse& response);

// RT60 as shown: T30 where the decay range allows it, else T20, else none.
const DecayAnalysis::DecayFit* reverberationTime(const DecayAnalysis::Decay& decay);

} // namespace ReverberationTime
