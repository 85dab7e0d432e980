#pragma once

#include "Platform/AudioTypes.h"
#include "Services/Meters/FrequencyWeighting.h"

#include <cstdint>

// A sound level meter on a measurement microphone's blocks: the signal
// frequency-weighted (A, C or Z), then its Fast and Slow time-weighted levels
// (exponential, 125 ms and 1 s, IEC 61672-1) and its equivalent continuous
// level Leq (the energy mean since the last reset).
//
// Levels are in dBFS after AES17: a sine whose peaks reach full scale (±1.0)
// reads 0.0 dBFS, so a level is its mean square in dB plus 3.01 dB (a
// full-scale square wave reads +3.01). Microphone data sheets give their
// sensitivity on the same scale, so that a level in dB SPL is dBFS plus the
// calibration offset (SoundLevelOffset.h). Note that this differs from the
// spectrum's plain RMS level, where the same sine reads -3.01 dBFS.
//
// Silence, and anything below -150 dBFS (under the noise of any 24-bit
// converter), reads -infinity, never NaN. A non-finite sample counts as
// silence, so it cannot poison the state.
//
// Not thread-safe: one thread feeds it and reads it (the audio thread) and
// hands a Reading to the main thread. Never allocates.
class SoundLevelMeter {
public:
    static constexpr double fastTimeConstant = 0.125; // seconds
    static constexpr double slowTimeConstant = 1.0;
    static constexpr double lowestSampleRate = 8000.0;

    struct Reading {
        double fastDbfs;
        double slowDbfs;
        double leqDbfs;
        double seconds; // of signal behind the Leq
        FrequencyWeighting weighting;
    };

    explicit SoundLevelMeter(FrequencyWeighting weighting = FrequencyWeighting::A);

    FrequencyWeighting weighting() const { return weighting_; }
    // Another weighting starts over: new filters, new time-weighted levels and Leq.
    void setWeighting(FrequencyWeighting weighting);

    // Channel 0 of the block (a measurement microphone is mono). A block at
    // another rate than the one before starts over, with filters designed for
    // its rate. Blocks without samples, and those at a rate below
    // lowestSampleRate, are not metered.
    void add(const AudioBlock& block);

    // A new measurement: the time-weighted levels and the Leq start from nothing. The
    // weighting filters run on, as the signal itself does.
    void reset();

    double fastDbfs() const;
    double slowDbfs() const;
    double leqDbfs() const;
    Reading reading() const;

private:
    void design(double sampleRate);

    FrequencyWeighting weighting_;
    double sampleRate_ = 0;
    WeightingFilter filter_;
    double fastCoefficient_ = 0; // the share of each new squared sample
    double slowCoefficient_ = 0;
    double fastMeanSquare_ = 0;
    double slowMeanSquare_ = 0;
    double energy_ = 0; // sum of squared weighted samples since the reset
    std::uint64_t frames_ = 0;
};
