#pragma once

#include <vector>

// One parametric peaking filter of a room correction, and the biquad that
// realises it at a sample rate (the RBJ audio EQ cookbook's peaking EQ).
struct PeakingFilter {
    double frequency = 1000; // Hz, the centre
    double gainDb = 0;       // at the centre
    double q = 1;            // RBJ's Q: its band edges are where the gain is half, in dB
    bool operator==(const PeakingFilter&) const = default;
};

// A biquad's squared magnitude |H(e^jω)|² as the cookbook writes it: two
// quadratics in φ = sin²(ω/2), which keep their precision far below the
// sample rate. With φ worked out once per frequency, each point costs a few
// multiplications and one division: for sums over a fixed set of frequencies.
struct SquaredMagnitude {
    double n0 = 1, n1 = 0, n2 = 0; // numerator: n0 + n1 φ + n2 φ²
    double d0 = 1, d1 = 0, d2 = 0; // denominator, alike

    static double phi(double frequency, double sampleRate);
    double at(double phi) const { return (n0 + phi * (n1 + phi * n2)) / (d0 + phi * (d1 + phi * d2)); }
};

// A biquad normalised to a0 = 1:
//   H(z) = (b0 + b1 z⁻¹ + b2 z⁻²) / (1 + a1 z⁻¹ + a2 z⁻²)
struct BiquadSection {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    static BiquadSection peaking(const PeakingFilter& filter, double sampleRate);
    double magnitudeDb(double frequency, double sampleRate) const;
    SquaredMagnitude squaredMagnitude() const;
};

// The gain of `filters` in series at each of `frequencies`, in dB.
std::vector<double> correctionResponseDb(const std::vector<PeakingFilter>& filters,
                                         const std::vector<double>& frequencies, double sampleRate);
