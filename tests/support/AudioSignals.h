#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

// Synthetic test signals.
inline std::vector<float> sineWave(double frequency, double sampleRate, std::size_t frames, double amplitude = 0.5)
{
    std::vector<float> samples(frames);
    for (std::size_t n = 0; n < frames; ++n)
        samples[n] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * n / sampleRate));
    return samples;
}

// Gaussian white noise, the same for the same seed.
inline std::vector<float> whiteNoise(float deviation, std::size_t frames, unsigned seed)
{
    std::vector<float> samples(frames);
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, deviation);
    for (float& sample : samples)
        sample = noise(random);
    return samples;
}

inline int loudestBand(const auto& bands)
{
    int best = 0;
    for (int k = 1; k < static_cast<int>(bands.size()); ++k)
        if (bands[k] > bands[best])
            best = k;
    return best;
}
