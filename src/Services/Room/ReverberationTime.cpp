/*
 * Filters an impulse response into each octave band and fits its decay there, then picks which
 * fitted figure stands as the band's reverberation time.
 */
#include "Services/Room/ReverberationTime.h"

#include "Services/Room/OctaveFilter.h"

namespace ReverberationTime {

std::vector<BandDecay> analyse(const ImpulseResponse& response)
{
    std::vector<BandDecay> bands;
    for (const int centre : OctaveBands::nominalCentres) {
        const OctaveFilter filter(OctaveBands::midBandFrequency(centre), response.sampleRate);
        bands.push_back({centre, DecayAnalysis::analyse(filter.apply(response.samples), response.sampleRate)});
    }
    return bands;
}

// The pointer aims into `decay` itself, so it is valid only while that decay lives; it is null
// when neither T30 nor T20 was fitted.
const DecayAnalysis::DecayFit* reverberationTime(const DecayAnalysis::Decay& decay)
{
    if (const auto* t30 = std::get_if<DecayAnalysis::DecayFit>(&decay.t30))
        return t30;
    return std::get_if<DecayAnalysis::DecayFit>(&decay.t20);
}

} // namespace ReverberationTime
