/*
 * Synthesises one seamless period of band-limited pink noise. It fills a half spectrum and
 * inverse-transforms it with kissfft, then scales the result to the target RMS. generate() tiles
 * whole copies of that period into a mono buffer.
 */
#include "Services/Monitors/PinkNoise.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace PinkNoise {

std::vector<float> period(double sampleRate, std::uint32_t seed)
{
    // The band's top must be below Nyquist, and the negated test also rejects NaN. At 4 kHz, 4000
    // > 4000 fails; 48 kHz passes.
    if (!(sampleRate > 2 * highestHz))
        return {};
    constexpr std::size_t bins = periodFrames / 2 + 1;
    std::vector<kiss_fft_cpx> spectrum(bins, kiss_fft_cpx{0, 0});
    std::mt19937 random(seed);
    // DC and the Nyquist bin stay zero. Bin k is k·rate/65536 Hz, so at 48 kHz bins 683 to 2730
    // fall in the band.
    for (std::size_t k = 1; k < bins - 1; ++k) {
        const double hz = static_cast<double>(k) * sampleRate / periodFrames;
        if (hz < lowestHz || hz > highestHz)
            continue;
        // Drawn straight from the generator: the same phases from every standard library.
        const double phase = 2 * std::numbers::pi * static_cast<double>(random()) / 4294967296.0;
        // An amplitude of 1/√f gives power 1/f, which means equal energy per octave.
        const double magnitude = 1.0 / std::sqrt(hz);
        spectrum[k] = {static_cast<float>(magnitude * std::cos(phase)),
                       static_cast<float>(magnitude * std::sin(phase))};
    }
    std::vector<float> samples(periodFrames);
    kiss_fftr_cfg inverse = kiss_fftr_alloc(static_cast<int>(periodFrames), 1, nullptr, nullptr);
    kiss_fftri(inverse, spectrum.data(), samples.data());
    kiss_fftr_free(inverse);

    double sumOfSquares = 0;
    for (const float sample : samples)
        sumOfSquares += static_cast<double>(sample) * sample;
    // AES17: the RMS of a sine at that level, whose mean square is half its peak's square.
    const double targetRms = std::pow(10.0, levelDbfs / 20.0) / std::numbers::sqrt2;
    // Normalises the measured RMS to the target (about 0.0707), whatever scale the inverse
    // transform leaves.
    const double gain = targetRms / std::sqrt(sumOfSquares / periodFrames);
    for (float& sample : samples)
        sample = static_cast<float>(sample * gain);
    return samples;
}

PcmBuffer generate(double seconds, double sampleRate, std::uint32_t seed)
{
    const std::vector<float> one = period(sampleRate, seed);
    PcmBuffer buffer{{1, sampleRate}, {}};
    if (one.empty())
        return buffer;
    // Rounds up to whole periods, and negative seconds give none. For example, 31 s at 48 kHz is
    // 1488000/65536 ≈ 22.7, so 23 periods.
    const auto periods = static_cast<std::size_t>(std::ceil(std::max(seconds, 0.0) * sampleRate / periodFrames));
    buffer.samples.reserve(periods * periodFrames);
    for (std::size_t n = 0; n < periods; ++n)
        buffer.samples.insert(buffer.samples.end(), one.begin(), one.end());
    return buffer;
}

} // namespace PinkNoise
