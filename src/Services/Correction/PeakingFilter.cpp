/*
 * Turns a peaking filter's centre, gain and Q into normalised biquad coefficients using the
 * cookbook formulas. It evaluates a biquad's gain either directly, as a complex ratio on the unit
 * circle, or as the pair of φ quadratics that squaredMagnitude prepares for repeated evaluation.
 * correctionResponseDb builds each section once and adds its dB gain at every frequency. That sum
 * is the gain of the cascade, because the dB of a product of magnitudes is the sum of their dBs.
 */
#include "Services/Correction/PeakingFilter.h"

#include <cmath>
#include <complex>
#include <numbers>

BiquadSection BiquadSection::peaking(const PeakingFilter& filter, double sampleRate)
{
    // This is the square root of the linear gain, so the centre's gain is amplitude²; at +6 dB it
    // is 10^0.15 ≈ 1.41, and the centre's gain ratio is about 2.
    const double amplitude = std::pow(10.0, filter.gainDb / 40.0);
    const double w0 = 2 * std::numbers::pi * filter.frequency / sampleRate;
    const double alpha = std::sin(w0) / (2 * filter.q);
    const double cosine = std::cos(w0);
    // Dividing every coefficient by a0 gives the a0 = 1 form; b1 and a1 come out equal, both −2
    // cos ω0 / a0.
    const double a0 = 1 + alpha / amplitude;
    return {(1 + alpha * amplitude) / a0, -2 * cosine / a0, (1 - alpha * amplitude) / a0, -2 * cosine / a0,
            (1 - alpha / amplitude) / a0};
}

double BiquadSection::magnitudeDb(double frequency, double sampleRate) const
{
    // On the unit circle, z⁻¹ = e^(−jω).
    const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * frequency / sampleRate);
    const std::complex<double> z2 = z1 * z1;
    return 20 * std::log10(std::abs((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2)));
}

double SquaredMagnitude::phi(double frequency, double sampleRate)
{
    const double half = std::sin(std::numbers::pi * frequency / sampleRate);
    return half * half;
}

SquaredMagnitude BiquadSection::squaredMagnitude() const
{
    // |b0 + b1 z⁻¹ + b2 z⁻²|² on the unit circle, with cos ω = 1 − 2φ.
    const double bSum = b0 + b1 + b2;
    const double aSum = 1 + a1 + a2;
    // At φ = 0 (DC), at() reduces to n0 / d0, which is bSum² / aSum², the squared gain at zero
    // frequency.
    return {bSum * bSum, -4 * (b0 * b1 + 4 * b0 * b2 + b1 * b2), 16 * b0 * b2,
            aSum * aSum, -4 * (a1 + 4 * a2 + a1 * a2),           16 * a2};
}

std::vector<double> correctionResponseDb(const std::vector<PeakingFilter>& filters,
                                         const std::vector<double>& frequencies, double sampleRate)
{
    // Starting at 0 dB means an empty filter list gives a flat response of zeros.
    std::vector<double> response(frequencies.size(), 0.0);
    for (const PeakingFilter& filter : filters) {
        const BiquadSection section = BiquadSection::peaking(filter, sampleRate);
        for (std::size_t i = 0; i < frequencies.size(); ++i)
            response[i] += section.magnitudeDb(frequencies[i], sampleRate);
    }
    return response;
}
