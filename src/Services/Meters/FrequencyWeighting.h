#pragma once

#include <array>
#include <cstddef>

// The frequency weightings of a sound level meter (IEC 61672-1).
enum class FrequencyWeighting { A, C, Z };

// A, C or Z weighting as a digital filter for one sample rate: the analogue
// weighting's poles (20.6, 107.7, 737.9 and 12194 Hz) and zeros mapped by the
// bilinear transform into cascaded biquads, scaled to 0 dB at 1 kHz. Each pole
// below the Nyquist frequency is prewarped, so that it lands at its own
// frequency: without that the top pole's droop costs 1.2 dB at 10 kHz at
// 48 kHz; with it the response stays within 0.8 dB of the standard's table up
// to 12.5 kHz at 44.1 and 48 kHz, and 16 kHz reads 3 to 4 dB low (class 1
// allows 16). Z is flat: the samples pass unchanged.
//
// Runs in double precision and never allocates.
class WeightingFilter {
public:
    // Flat (Z) until designed.
    WeightingFilter() = default;
    // sampleRate must exceed 2 kHz (the 1 kHz reference lies below Nyquist).
    WeightingFilter(FrequencyWeighting weighting, double sampleRate);

    double process(double sample)
    {
        double value = gain_ * sample;
        for (std::size_t i = 0; i < count_; ++i)
            value = sections_[i].process(value);
        return value;
    }

    // Forgets the signal heard so far.
    void clear();
    // Zeroes what has decayed below any audible level, so that silence never
    // leaves denormal numbers in the state (they are slow on x86).
    void flushDecayed();

private:
    // Transposed direct form II, a0 = 1.
    struct Biquad {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double s1 = 0, s2 = 0;

        double process(double x)
        {
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };

    std::array<Biquad, 3> sections_{};
    std::size_t count_ = 0;
    double gain_ = 1.0;
};
