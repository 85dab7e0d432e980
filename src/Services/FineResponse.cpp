#include "Services/FineResponse.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FineResponse {
namespace {

// The response from its lead-in to `windowSeconds` after the peak, faded in
// over the lead-in and out over its last part by half Hann windows.
std::vector<float> windowed(const ImpulseResponse& response)
{
    const std::size_t rise = response.peakIndex;
    const std::size_t length =
        std::min(response.samples.size(), rise + static_cast<std::size_t>(windowSeconds * response.sampleRate));
    const std::size_t fall =
        std::min(static_cast<std::size_t>(fadeOutSeconds * response.sampleRate), (length - rise) / 5);
    std::vector<float> samples(response.samples.begin(),
                               response.samples.begin() + static_cast<std::ptrdiff_t>(length));
    const auto halfHann = [](std::size_t n, std::size_t width) {
        return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(n) /
                                                       static_cast<double>(width)));
    };
    for (std::size_t n = 0; n < rise; ++n)
        samples[n] *= halfHann(n, rise);
    for (std::size_t n = 0; n < fall; ++n)
        samples[length - 1 - n] *= halfHann(n, fall);
    return samples;
}

} // namespace

Spectrum::Spectrum(const ImpulseResponse& response)
{
    if (response.samples.empty() || response.peakIndex >= response.samples.size() || !(response.sampleRate > 0))
        return;
    std::vector<float> samples = windowed(response);
    // At least a second long, for bins no wider than 1 Hz.
    const int length =
        kiss_fftr_next_fast_size_real(static_cast<int>(std::max<double>(samples.size(), response.sampleRate)));
    samples.resize(static_cast<std::size_t>(length));
    std::vector<kiss_fft_cpx> bins(static_cast<std::size_t>(length / 2 + 1));
    kiss_fftr_cfg config = kiss_fftr_alloc(length, 0, nullptr, nullptr);
    kiss_fftr(config, samples.data(), bins.data());
    kiss_fftr_free(config);

    sums_.assign(bins.size() + 1, 0.0);
    for (std::size_t k = 0; k < bins.size(); ++k)
        sums_[k + 1] = sums_[k] + static_cast<double>(bins[k].r) * bins[k].r +
                       static_cast<double>(bins[k].i) * bins[k].i;
    binWidth_ = response.sampleRate / length;
    top_ = std::min(20000.0, response.sampleRate / 2);
}

std::vector<Point> Spectrum::smoothed(Smoothing smoothing) const
{
    if (sums_.empty())
        return {};
    const std::size_t binCount = sums_.size() - 1;
    const double halfWidth = std::exp2(0.5 / static_cast<int>(smoothing));
    const auto levelAt = [&](double frequency) {
        const auto lowest = static_cast<std::size_t>(std::ceil(frequency / halfWidth / binWidth_));
        const auto highest = std::min(binCount - 1, static_cast<std::size_t>(frequency * halfWidth / binWidth_));
        const std::size_t from = highest < lowest ? static_cast<std::size_t>(std::lround(frequency / binWidth_))
                                                  : lowest;
        const std::size_t to = std::max(from, highest) + 1;
        return 10.0 * std::log10(std::max((sums_[to] - sums_[from]) / static_cast<double>(to - from), 1e-30));
    };

    const double reference = levelAt(1000.0);
    std::vector<Point> points;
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
