/*
 * Frequency-weights channel 0 sample by sample, squares each result and feeds it to two one-pole
 * averages (Fast and Slow) and to a running energy sum for the Leq. add designs the filter and
 * coefficients on the first block and whenever the rate changes. design always ends in reset, so
 * levels never mix two rates. Every reading converts a stored mean square to dBFS through dbfs,
 * which scales by the full-scale sine's mean square.
 */
#include "Services/Meters/SoundLevelMeter.h"

#include <cmath>
#include <limits>

namespace {

// A full-scale sine's mean square is 1/2: twice the mean square is the
// level relative to it.
constexpr double sineMeanSquare = 0.5;
// -150 dBFS relative to that sine: below it is silence.
constexpr double quietestRelative = 1e-15;
// Zeroed rather than left to sink into denormal numbers during silence.
constexpr double decayedMeanSquare = 1e-30;

double dbfs(double meanSquare)
{
    const double relative = meanSquare / sineMeanSquare;
    // Example: a full-scale sine has mean square 0.5, so relative 1, and reads 0 dB; a full-scale
    // square wave has mean square 1, relative 2, and reads +3.01.
    return relative < quietestRelative ? -std::numeric_limits<double>::infinity() : 10.0 * std::log10(relative);
}

} // namespace

SoundLevelMeter::SoundLevelMeter(FrequencyWeighting weighting)
    : weighting_(weighting)
{
}

void SoundLevelMeter::setWeighting(FrequencyWeighting weighting)
{
    if (weighting == weighting_)
        return;
    weighting_ = weighting;
    // Before the first block there is no rate yet, so the design waits for add.
    if (sampleRate_ > 0)
        design(sampleRate_);
}

void SoundLevelMeter::design(double sampleRate)
{
    sampleRate_ = sampleRate;
    filter_ = WeightingFilter(weighting_, sampleRate);
    // Each sample's share in a one-pole average with time constant τ is 1 − e^(−1/(τ·rate)); at 48
    // kHz Fast gives about 1.67e-4.
    fastCoefficient_ = 1.0 - std::exp(-1.0 / (fastTimeConstant * sampleRate));
    slowCoefficient_ = 1.0 - std::exp(-1.0 / (slowTimeConstant * sampleRate));
    reset();
}

void SoundLevelMeter::add(const AudioBlock& block)
{
    // Also refuses a NaN rate.
    if (!block.samples || block.frames == 0 || !(block.sampleRate >= lowestSampleRate))
        return;
    if (block.sampleRate != sampleRate_)
        design(block.sampleRate);
    double fast = fastMeanSquare_;
    double slow = slowMeanSquare_;
    double energy = 0;
    for (std::size_t n = 0; n < block.frames; ++n) {
        const float sample = block.samples[n];
        // A NaN or infinite sample becomes 0 here, so it never reaches the filter or the averages.
        const double weighted = filter_.process(std::isfinite(sample) ? sample : 0.0);
        const double square = weighted * weighted;
        fast += fastCoefficient_ * (square - fast);
        slow += slowCoefficient_ * (square - slow);
        energy += square;
    }
    fastMeanSquare_ = fast < decayedMeanSquare ? 0.0 : fast;
    slowMeanSquare_ = slow < decayedMeanSquare ? 0.0 : slow;
    energy_ += energy;
    frames_ += block.frames;
    filter_.flushDecayed();
}

void SoundLevelMeter::reset()
{
    fastMeanSquare_ = 0;
    slowMeanSquare_ = 0;
    energy_ = 0;
    frames_ = 0;
}

double SoundLevelMeter::fastDbfs() const { return dbfs(fastMeanSquare_); }

double SoundLevelMeter::slowDbfs() const { return dbfs(slowMeanSquare_); }

double SoundLevelMeter::leqDbfs() const
{
    // With no frames the Leq is silence (-infinity) rather than 0/0.
    return frames_ == 0 ? dbfs(0) : dbfs(energy_ / static_cast<double>(frames_));
}

SoundLevelMeter::Reading SoundLevelMeter::reading() const
{
    return {fastDbfs(), slowDbfs(), leqDbfs(), sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0.0,
            weighting_};
}
