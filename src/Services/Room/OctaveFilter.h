#pragma once

#include <array>
#include <span>
#include <vector>

// The octave bands of a room's reverberation time, by their nominal centres.
namespace OctaveBands {
inline constexpr std::array<int, 7> nominalCentres = {125, 250, 500, 1000, 2000, 4000, 8000};

// The exact mid-band frequency of a nominal centre, on base-ten octaves
// around 1 kHz (125 Hz is 125.89 Hz).
double midBandFrequency(int nominalCentre);
} // namespace OctaveBands

// A sixth-order Butterworth octave band-pass (three biquads, run in double
// precision), whose shape meets the class 1 limits for octave filters: 0 dB
// at mid-band, −3 dB at the band edges, at least 16.6 dB down an octave away.
class OctaveFilter {
public:
    OctaveFilter(double midBandHz, double sampleRate);

    std::vector<float> apply(std::span<const float> input) const;

private:
    // g (1 − z⁻²) / (1 + a1 z⁻¹ + a2 z⁻²): a band-pass pole pair.
    struct Section {
        double gain, a1, a2;
    };
    std::array<Section, 3> sections_;
};
