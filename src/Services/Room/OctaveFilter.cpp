#include "Services/Room/OctaveFilter.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace OctaveBands {

double midBandFrequency(int nominalCentre)
{
    const double octaves = std::round(std::log2(nominalCentre / 1000.0));
    return 1000.0 * std::pow(10.0, 0.3 * octaves);
}

} // namespace OctaveBands

// The analogue prototype's band edges are pre-warped for the bilinear
// transform; each low-pass pole of the third-order Butterworth prototype gives
// two band-pass poles, of which the three in the upper half-plane make the
// sections.
OctaveFilter::OctaveFilter(double midBandHz, double sampleRate)
{
    using Complex = std::complex<double>;
    const double halfBand = std::pow(10.0, 0.15); // G^½ with G = 10^0.3
    const auto warped = [&](double hz) { return 2 * sampleRate * std::tan(std::numbers::pi * hz / sampleRate); };
    const double lower = warped(midBandHz / halfBand);
    const double upper = warped(midBandHz * halfBand);
    const double centre = std::sqrt(lower * upper);
    const double width = upper - lower;
    const double digitalCentre = 2 * std::atan(centre / (2 * sampleRate));
    const Complex atCentre = std::polar(1.0, -digitalCentre);

    std::size_t next = 0;
    for (int k = 1; k <= 3; ++k) {
        const Complex prototype = std::polar(1.0, std::numbers::pi * (2 * k + 2) / 6.0);
        const Complex root = std::sqrt(prototype * prototype * width * width - 4 * centre * centre);
        for (const Complex pole : {(prototype * width + root) / 2.0, (prototype * width - root) / 2.0}) {
            if (pole.imag() <= 0 || next == sections_.size())
                continue;
            const Complex z = (1.0 + pole / (2 * sampleRate)) / (1.0 - pole / (2 * sampleRate));
            Section section{1.0, -2 * z.real(), std::norm(z)};
            const Complex response = (1.0 - atCentre * atCentre) /
                                     (1.0 + section.a1 * atCentre + section.a2 * atCentre * atCentre);
            section.gain = 1.0 / std::abs(response);
            sections_[next++] = section;
        }
    }
}

// The sections run side by side, each sample through all three in turn: one
// pass over the signal, whose three recursions the processor overlaps.
std::vector<float> OctaveFilter::apply(std::span<const float> input) const
{
    struct State {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    std::array<State, 3> states;
    std::vector<float> output(input.size());
    for (std::size_t n = 0; n < input.size(); ++n) {
        double sample = input[n];
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const Section& s = sections_[i];
            State& state = states[i];
            const double y = s.gain * (sample - state.x2) - s.a1 * state.y1 - s.a2 * state.y2;
            state.x2 = state.x1, state.x1 = sample, state.y2 = state.y1, state.y1 = y;
            sample = y;
        }
        output[n] = static_cast<float>(sample);
    }
    return output;
}
