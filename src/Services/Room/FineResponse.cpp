/*
 * Builds a smoothed magnitude spectrum of an impulse response, optionally relative to a second own
 * response. The constructor fades both around their peaks alike, zero-pads them to one transform
 * length and keeps running sums of bin power; smoothed reads each fractional-octave band's mean
 * power from two sums, normalized to 1 kHz.
 */
#include "Services/Room/FineResponse.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FineResponse {
namespace {

bool usable(const ImpulseResponse& response)
{
    // Windowing reads through the peak and beyond, so it must lie inside the samples.
    return !response.samples.empty() && response.peakIndex < response.samples.size() && response.sampleRate > 0;
}

// The response from its lead-in to `afterPeak` frames after the peak, faded
// in over the lead-in and out over its last part by half Hann windows.
std::vector<float> windowed(const ImpulseResponse& response, std::size_t afterPeak)
{
    const std::size_t rise = response.peakIndex;
    const std::size_t length = rise + afterPeak;
    // Capped at a fifth of the span after the peak, so the fade-out never reaches the peak.
    const std::size_t fall = std::min(static_cast<std::size_t>(fadeOutSeconds * response.sampleRate), afterPeak / 5);
    std::vector<float> samples(response.samples.begin(),
                               response.samples.begin() + static_cast<std::ptrdiff_t>(length));
    const auto halfHann = [](std::size_t n, std::size_t width) {
        return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n) /
                                                       static_cast<double>(width)));
    };
    // Weight 0 at the first sample, rising toward 1; the peak keeps full weight.
    for (std::size_t n = 0; n < rise; ++n)
        samples[n] *= halfHann(n, rise);
    for (std::size_t n = 0; n < fall; ++n)
        samples[length - 1 - n] *= halfHann(n, fall);
    return samples;
}

// Running sums of the power of `samples`' bins, transformed over `length`.
std::vector<double> powerSums(std::vector<float> samples, int length)
{
    samples.resize(static_cast<std::size_t>(length));
    std::vector<kiss_fft_cpx> bins(static_cast<std::size_t>(length / 2 + 1));
    kiss_fftr_cfg config = kiss_fftr_alloc(length, 0, nullptr, nullptr);
    kiss_fftr(config, samples.data(), bins.data());
    kiss_fftr_free(config);
    // sums[k] holds the power of bins below k, so a band from..to costs sums[to]-sums[from].
    std::vector<double> sums(bins.size() + 1, 0.0);
    for (std::size_t k = 0; k < bins.size(); ++k)
        sums[k + 1] = sums[k] + static_cast<double>(bins[k].r) * bins[k].r + static_cast<double>(bins[k].i) * bins[k].i;
    return sums;
}

} // namespace

Spectrum::Spectrum(const ImpulseResponse& response)
    : Spectrum(response, ImpulseResponse{})
{
}

Spectrum::Spectrum(const ImpulseResponse& response, const ImpulseResponse& own)
{
    if (!usable(response))
        return;
    // A mismatched sample rate would misalign the bins, so such an own response is ignored.
    const bool readAgainstOwn = usable(own) && own.sampleRate == response.sampleRate;
    // Both windowed alike: the same span after the peak, within both.
    std::size_t afterPeak = std::min(response.samples.size() - response.peakIndex,
                                     static_cast<std::size_t>(windowSeconds * response.sampleRate));
    // afterPeak never exceeds either response's span after its peak, keeping both windowed calls
    // in bounds.
    if (readAgainstOwn)
        afterPeak = std::min(afterPeak, own.samples.size() - own.peakIndex);
    std::vector<float> samples = windowed(response, afterPeak);
    std::vector<float> ownSamples = readAgainstOwn ? windowed(own, afterPeak) : std::vector<float>();
    // At least a second long, for bins no wider than 1 Hz.
    const int length = kiss_fftr_next_fast_size_real(
        static_cast<int>(std::max<double>(std::max(samples.size(), ownSamples.size()), response.sampleRate)));
    sums_ = powerSums(std::move(samples), length);
    if (readAgainstOwn)
        ownSums_ = powerSums(std::move(ownSamples), length);
    // E.g. 48000 Hz with a shorter window pads to 48000 samples, giving 1 Hz bins.
    binWidth_ = response.sampleRate / length;
    top_ = std::min(20000.0, response.sampleRate / 2);
}

std::vector<Point> Spectrum::smoothed(Smoothing smoothing) const
{
    if (sums_.empty())
        return {};
    const std::size_t binCount = sums_.size() - 1;
    // For a smoothing value of 3, halfWidth is 2^(1/6) ≈ 1.122, so the 1 kHz band spans about 891
    // to 1122 Hz.
    const double halfWidth = std::exp2(0.5 / static_cast<int>(smoothing));
    const auto levelAt = [&](double frequency) {
        const auto lowest = static_cast<std::size_t>(std::ceil(frequency / halfWidth / binWidth_));
        const auto highest = std::min(binCount - 1, static_cast<std::size_t>(frequency * halfWidth / binWidth_));
        // A band narrower than one bin falls back to the nearest bin alone.
        const std::size_t from = highest < lowest ? static_cast<std::size_t>(std::lround(frequency / binWidth_))
                                                  : lowest;
        const std::size_t to = std::max(from, highest) + 1;
        const auto db = [&](const std::vector<double>& sums) {
            // Floored at -300 dB so an empty-power band never takes the log of zero.
            return 10.0 * std::log10(std::max((sums[to] - sums[from]) / static_cast<double>(to - from), 1e-30));
        };
        return ownSums_.empty() ? db(sums_) : db(sums_) - db(ownSums_);
    };

    const double reference = levelAt(1000.0);
    std::vector<Point> points;
    // k starts at the first grid point at or above 20 Hz.
    for (int k = static_cast<int>(std::ceil(pointsPerOctave * std::log2(20.0 / 1000.0)));; ++k) {
        const double frequency = 1000.0 * std::exp2(static_cast<double>(k) / pointsPerOctave);
        if (frequency > top_)
            break;
        points.push_back({frequency, levelAt(frequency) - reference});
    }
    return points;
}

std::vector<Point> compute(const ImpulseResponse& response, Smoothing smoothing)
{
    return Spectrum(response).smoothed(smoothing);
}

} // namespace FineResponse
