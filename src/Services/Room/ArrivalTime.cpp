/*
 * Finds the direct sound by a coarse walk over the samples, then a windowed-sinc scan of the
 * sub-sample positions around the sample found.
 */
#include "Services/Room/ArrivalTime.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace ArrivalTime {

std::optional<double> directSoundIndex(const std::vector<float>& samples)
{
    if (samples.empty())
        return std::nullopt;
    const auto magnitude = [&](std::size_t i) { return std::abs(static_cast<double>(samples[i])); };
    double largest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        largest = std::max(largest, magnitude(i));
    if (largest == 0)
        return std::nullopt;

    std::size_t peak = 0;
    // Ends at or before the largest sample; e.g. magnitudes 0.1, 0.6, 0.9, 1.0 stop this walk at 1
    // and the climb below at 3.
    while (magnitude(peak) < largest / 2)
        ++peak;
    while (peak + 1 < samples.size() && magnitude(peak + 1) > magnitude(peak))
        ++peak;
    // A peak at either end lacks a neighbour, so it is returned unrefined, as in that example.
    if (peak == 0 || peak + 1 == samples.size())
        return static_cast<double>(peak);

    // Between the samples, the response is read back by band-limited
    // (windowed-sinc) interpolation, a hundredth of a sample apart, within
    // one sample of the peak: where its magnitude is largest is the arrival.
    constexpr int taps = 16;
    const auto between = [&](double t) {
        double sum = 0;
        // The kernel covers floor(t)-15 to floor(t)+16, clipped to the response.
        const auto first = static_cast<std::ptrdiff_t>(std::floor(t)) - taps + 1;
        for (std::ptrdiff_t n = std::max<std::ptrdiff_t>(first, 0);
             n <= first + 2 * taps - 1 && n < static_cast<std::ptrdiff_t>(samples.size()); ++n) {
            const double x = t - static_cast<double>(n);
            const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            // The Hann window falls to zero at |x| = taps, tapering the sinc's tails.
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / taps);
            sum += samples[static_cast<std::size_t>(n)] * sinc * window;
        }
        return std::abs(sum);
    };
    double best = static_cast<double>(peak);
    double bestMagnitude = 0;
    for (int step = -100; step <= 100; ++step) {
        const double t = static_cast<double>(peak) + step / 100.0;
        // Strict comparison keeps the earliest of equal maxima.
        if (const double m = between(t); m > bestMagnitude) {
            bestMagnitude = m;
            best = t;
        }
    }
    return best;
}

} // namespace ArrivalTime
