#pragma once

#include <span>
#include <variant>

// The decay of one band of an impulse response: its Schroeder backward
// integral, with the noise floor found and its share compensated by
// Lundeby's iterative method, and the early decay time, T20 and T30 fitted to
// it by linear regression.
namespace DecayAnalysis {

// A reverberation time: the fitted decay's slope as the time to fall 60 dB,
// with the fit's correlation (1 for a perfectly straight decay).
struct DecayFit {
    double seconds = 0;
    double correlation = 0;
};

// The decay does not fall far enough above the noise for this figure: its
// evaluation range needs `neededDb` of decay, 10 dB more than the range itself.
struct RangeTooShort {
    double availableDb = 0;
    double neededDb = 0;
};

using DecayTime = std::variant<DecayFit, RangeTooShort>;

struct Decay {
    DecayTime edt = RangeTooShort{};
    DecayTime t20 = RangeTooShort{};
    DecayTime t30 = RangeTooShort{};
    double decayRangeDb = 0;      // from the response's start down to its noise floor
    double truncationSeconds = 0; // where the decay meets the noise, from its start
};

// `response` is one band of the impulse response; its start is where it
// first comes within 20 dB of its strongest sample.
Decay analyse(std::span<const float> response, double sampleRate);

} // namespace DecayAnalysis
