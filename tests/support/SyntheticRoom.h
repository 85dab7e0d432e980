#pragma once

#include "AudioSignals.h"
#include "Services/Room/SineSweep.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Rooms and recordings made up in the test: decays of known reverberation
// time, convolved with the measurement sweep as a room would, plus noise.
namespace SyntheticRoom {

inline constexpr double rate = 48000.0;
inline constexpr double tailSeconds = 1.5;

// White noise under an exponential decay falling 60 dB in `t60` seconds, of
// a total energy that leaves the sweep played through it well short of full
// scale.
inline std::vector<float> decayingNoise(double t60, double seconds, unsigned seed)
{
    std::vector<float> response = whiteNoise(1.0f, static_cast<std::size_t>(seconds * rate), seed);
    double energy = 0;
    for (std::size_t n = 0; n < response.size(); ++n) {
        response[n] *= static_cast<float>(std::pow(10.0, -3.0 * static_cast<double>(n) / rate / t60));
        energy += static_cast<double>(response[n]) * response[n];
    }
    for (float& sample : response)
        sample *= static_cast<float>(std::sqrt(0.04 / energy));
    return response;
}

// The first `frames` samples of the linear convolution of `a` and `b`.
inline std::vector<float> convolve(const std::vector<float>& a, const std::vector<float>& b, std::size_t frames)
{
    const int length = kiss_fftr_next_fast_size_real(static_cast<int>(a.size() + b.size()));
    const auto spectrumOf = [&](const std::vector<float>& signal) {
        std::vector<float> padded(signal);
        padded.resize(static_cast<std::size_t>(length));
        std::vector<kiss_fft_cpx> bins(static_cast<std::size_t>(length / 2 + 1));
        kiss_fftr_cfg config = kiss_fftr_alloc(length, 0, nullptr, nullptr);
        kiss_fftr(config, padded.data(), bins.data());
        kiss_fftr_free(config);
        return bins;
    };
    std::vector<kiss_fft_cpx> product = spectrumOf(a);
    const std::vector<kiss_fft_cpx> other = spectrumOf(b);
    for (std::size_t k = 0; k < product.size(); ++k)
        product[k] = {(product[k].r * other[k].r - product[k].i * other[k].i) / static_cast<float>(length),
                      (product[k].r * other[k].i + product[k].i * other[k].r) / static_cast<float>(length)};
    std::vector<float> result(static_cast<std::size_t>(length));
    kiss_fftr_cfg config = kiss_fftr_alloc(length, 1, nullptr, nullptr);
    kiss_fftri(config, product.data(), result.data());
    kiss_fftr_free(config);
    result.resize(frames);
    return result;
}

inline std::vector<float> sweep() { return SineSweep::generate(SineSweep::measurementDuration, rate)->samples; }

// The sweep as played through `system` and recorded with its tail.
inline std::vector<float> recordThrough(const std::vector<float>& system)
{
    const std::vector<float> played = sweep();
    return convolve(played, system, played.size() + static_cast<std::size_t>(tailSeconds * rate));
}

// The sweep as a microphone records it in a room of `t60` behind its direct sound.
inline std::vector<float> recordedRoom(double t60 = 0.5)
{
    std::vector<float> room = decayingNoise(t60, 1.5, 3);
    room[0] += 0.1f;
    return recordThrough(room);
}

// Adds noise `belowPeakDb` under the recording's peak.
inline void addNoise(std::vector<float>& recording, double belowPeakDb, unsigned seed)
{
    const float peak = std::abs(*std::max_element(recording.begin(), recording.end(), [](float a, float b) {
        return std::abs(a) < std::abs(b);
    }));
    const std::vector<float> noise =
        whiteNoise(peak * static_cast<float>(std::pow(10.0, -belowPeakDb / 20.0)), recording.size(), seed);
    for (std::size_t n = 0; n < recording.size(); ++n)
        recording[n] += noise[n];
}

} // namespace SyntheticRoom
