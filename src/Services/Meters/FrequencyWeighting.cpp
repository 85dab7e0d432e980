#include "Services/Meters/FrequencyWeighting.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace {

// The pole frequencies of IEC 61672-1, Annex E.
constexpr double lowPoleHz = 20.598997;
constexpr double lowMidPoleHz = 107.65265;
constexpr double highMidPoleHz = 737.86223;
constexpr double highPoleHz = 12194.217;

constexpr double referenceHz = 1000.0;
// Far below anything a 32-bit float carries: gone, not yet denormal.
constexpr double decayed = 1e-20;

// b0 + b1 z^-1 over 1 + a1 z^-1: one analogue pole after the bilinear transform.
struct FirstOrder {
    double b0, b1, a1;
};

// The pole's angular frequency, prewarped so that the digital pole sits at the
// analogue one's frequency; one at or above Nyquist cannot be, and stays put.
double poleAngular(double hz, double sampleRate)
{
    return hz < sampleRate / 2 ? 2 * sampleRate * std::tan(std::numbers::pi * hz / sampleRate)
                               : 2 * std::numbers::pi * hz;
}

// s / (s + p), a zero at DC.
FirstOrder highPass(double hz, double sampleRate)
{
    const double k = 2 * sampleRate;
    const double p = poleAngular(hz, sampleRate);
    return {k / (k + p), -k / (k + p), -(k - p) / (k + p)};
}

// p / (s + p), unity at DC; the transform puts its zero at Nyquist.
FirstOrder lowPass(double hz, double sampleRate)
{
    const double k = 2 * sampleRate;
    const double p = poleAngular(hz, sampleRate);
    return {p / (k + p), p / (k + p), -(k - p) / (k + p)};
}

} // namespace

WeightingFilter::WeightingFilter(FrequencyWeighting weighting, double sampleRate)
{
    const auto pair = [](FirstOrder first, FirstOrder second) {
        Biquad biquad;
        biquad.b0 = first.b0 * second.b0;
        biquad.b1 = first.b0 * second.b1 + first.b1 * second.b0;
        biquad.b2 = first.b1 * second.b1;
        biquad.a1 = first.a1 + second.a1;
        biquad.a2 = first.a1 * second.a1;
        return biquad;
    };
    const FirstOrder low = highPass(lowPoleHz, sampleRate);
    const FirstOrder high = lowPass(highPoleHz, sampleRate);
    switch (weighting) {
    case FrequencyWeighting::A:
        sections_ = {pair(low, low), pair(highPass(lowMidPoleHz, sampleRate), highPass(highMidPoleHz, sampleRate)),
                     pair(high, high)};
        count_ = 3;
        break;
    case FrequencyWeighting::C:
        sections_ = {pair(low, low), pair(high, high)};
        count_ = 2;
        break;
    case FrequencyWeighting::Z: return;
    }
    const std::complex<double> delay = std::polar(1.0, -2 * std::numbers::pi * referenceHz / sampleRate);
    std::complex<double> response = 1.0;
    for (std::size_t i = 0; i < count_; ++i) {
        const Biquad& s = sections_[i];
        response *= (s.b0 + delay * (s.b1 + delay * s.b2)) / (1.0 + delay * (s.a1 + delay * s.a2));
    }
    gain_ = 1.0 / std::abs(response);
}

void WeightingFilter::clear()
{
    for (Biquad& section : sections_)
        section.s1 = section.s2 = 0;
}

void WeightingFilter::flushDecayed()
{
    for (Biquad& section : sections_) {
        if (std::abs(section.s1) < decayed)
            section.s1 = 0;
        if (std::abs(section.s2) < decayed)
            section.s2 = 0;
    }
}
