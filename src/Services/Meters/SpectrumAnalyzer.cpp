#include "Services/Meters/SpectrumAnalyzer.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

namespace {

// Levels grow with power, so maxima are taken on powers and only they are
// converted to dB.
float levelOfPower(float power)
{
    const float magnitude = std::sqrt(power) / static_cast<float>(SpectrumAnalyzer::transformLength);
    return 20.0f * std::log10(std::max(magnitude, SpectrumAnalyzer::binFloorAmplitude));
}

// Four running maxima instead of one, so that the comparisons do not wait on
// each other; a maximum does not depend on the order.
float loudest(std::span<const float> powers)
{
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    std::size_t m = 0;
    for (; m + 4 <= powers.size(); m += 4) {
        a = std::max(a, powers[m]);
        b = std::max(b, powers[m + 1]);
        c = std::max(c, powers[m + 2]);
        d = std::max(d, powers[m + 3]);
    }
    for (; m < powers.size(); ++m)
        a = std::max(a, powers[m]);
    return std::max(std::max(a, b), std::max(c, d));
}

// The mean square in double precision, with four running sums like `loudest`.
double meanSquare(const float* samples, std::size_t count)
{
    double a = 0, b = 0, c = 0, d = 0;
    std::size_t n = 0;
    for (; n + 4 <= count; n += 4) {
        a += static_cast<double>(samples[n]) * samples[n];
        b += static_cast<double>(samples[n + 1]) * samples[n + 1];
        c += static_cast<double>(samples[n + 2]) * samples[n + 2];
        d += static_cast<double>(samples[n + 3]) * samples[n + 3];
    }
    for (; n < count; ++n)
        a += static_cast<double>(samples[n]) * samples[n];
    return ((a + b) + (c + d)) / static_cast<double>(count);
}

} // namespace

// A real-input transform of the windowed block, of which only the bins below
// Nyquist are read. Fixed-size arrays that cannot overlap let the compiler
// vectorise the loops around it.
struct SpectrumAnalyzer::Transform {
    Transform()
        : config(kiss_fftr_alloc(transformLength, 0, nullptr, nullptr))
    {
        const std::vector<float> hann = hannWindow();
        std::copy(hann.begin(), hann.end(), window.begin());
    }
    ~Transform() { kiss_fftr_free(config); }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // The squared magnitude of each bin of the windowed, zero-padded block.
    std::span<const float> binPowers(const float* samples, std::size_t used)
    {
        std::copy_n(samples, used, input.begin());
        std::fill(input.begin() + static_cast<std::ptrdiff_t>(used), input.end(), 0.0f);
        for (int n = 0; n < transformLength; ++n)
            input[n] *= window[n];
        kiss_fftr(config, input.data(), output.data());
        for (int m = 0; m < binCount; ++m)
            powers[m] = output[m].r * output[m].r + output[m].i * output[m].i;
        return powers;
    }

    kiss_fftr_cfg config;
    std::array<float, transformLength> window;
    std::array<float, transformLength> input;
    std::array<kiss_fft_cpx, binCount + 1> output;
    std::array<float, binCount> powers;
};

SpectrumAnalyzer::SpectrumAnalyzer(bool withTransform)
{
    if (withTransform) {
        transform_ = std::make_unique<Transform>();
        if (!transform_->config)
            transform_.reset();
    }
}

SpectrumAnalyzer::~SpectrumAnalyzer() = default;

std::vector<float> SpectrumAnalyzer::hannWindow()
{
    std::vector<float> window(transformLength);
    for (int n = 0; n < transformLength; ++n)
        window[n] = static_cast<float>(0.8165 * (1.0 - std::cos(2.0 * std::numbers::pi * n / transformLength)));
    return window;
}

SpectrumAnalyzer::Result SpectrumAnalyzer::computeBands(const float* samples, std::size_t frames, float sampleRate)
{
    Result result;
    if (!samples || frames == 0)
        return result;

    const std::size_t used = std::min<std::size_t>(frames, transformLength);
    const float rms = static_cast<float>(std::sqrt(meanSquare(samples, used)));
    result.rmsDb = 20.0f * std::log10(std::max(rms, binFloorAmplitude));

    if (!transform_)
        return result;

    const std::span<const float> powers = transform_->binPowers(samples, used);
    result.peakDb = levelOfPower(loudest(powers));

    const BandBinTable::Ranges& ranges = bandBins_.forRate(sampleRate);
    for (int k = 0; k < BandLayout::bandCount; ++k) {
        const auto [first, last] = ranges[k];
        if (first > last)
            continue;
        const float level = levelOfPower(loudest(powers.subspan(first, last - first + 1)));
        result.bands[k] = std::max({level, bandStartLevel, bandFloor});
    }
    return result;
}
