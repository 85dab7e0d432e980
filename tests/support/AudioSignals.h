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

// Frames of two channels, interleaved as a stereo stream carries them.
inline std::vector<float> interleave(const std::vector<float>& left, const std::vector<float>& right)
{
    std::vector<float> frames;
    frames.reserve(2 * left.size());
    for (std::size_t n = 0; n < left.size() && n < right.size(); ++n) {
        frames.push_back(left[n]);
        frames.push_back(right[n]);
    }
    return frames;
}

// Where `signal` starts in `recording`: the lag of the largest
// cross-correlation, over the signal's first `window` samples.
inline std::size_t bestLag(const std::vector<float>& recording, const std::vector<float>& signal, std::size_t window)
{
    std::size_t best = 0;
    double bestSum = -1;
    for (std::size_t lag = 0; lag + window <= recording.size(); ++lag) {
        double sum = 0;
        for (std::size_t n = 0; n < window; ++n)
            sum += static_cast<double>(recording[lag + n]) * signal[n];
        if (sum > bestSum) {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

inline int loudestBand(const auto& bands)
{
    int best = 0;
    for (int k = 1; k < static_cast<int>(bands.size()); ++k)
        if (bands[k] > bands[best])
            best = k;
    return best;
}
