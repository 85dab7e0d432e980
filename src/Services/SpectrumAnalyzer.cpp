#include "SpectrumAnalyzer.h"

#include <kiss_fft.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

struct SpectrumAnalyzer::Transform {
    Transform() : config(kiss_fft_alloc(transformLength, 0, nullptr, nullptr)) {}
    ~Transform() { kiss_fft_free(config); }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    kiss_fft_cfg config;
    std::vector<kiss_fft_cpx> input = std::vector<kiss_fft_cpx>(transformLength);
    std::vector<kiss_fft_cpx> output = std::vector<kiss_fft_cpx>(transformLength);
};

SpectrumAnalyzer::SpectrumAnalyzer(bool withTransform)
    : window_(hannWindow())
    , binLevels_(binCount)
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
    double sumOfSquares = 0;
    for (std::size_t n = 0; n < used; ++n)
        sumOfSquares += static_cast<double>(samples[n]) * samples[n];
    const float rms = static_cast<float>(std::sqrt(sumOfSquares / static_cast<double>(used)));
    result.rmsDb = 20.0f * std::log10(std::max(rms, binFloorAmplitude));

    if (!transform_)
        return result;

    for (std::size_t n = 0; n < transformLength; ++n)
        transform_->input[n] = {n < used ? samples[n] * window_[n] : 0.0f, 0.0f};
    kiss_fft(transform_->config, transform_->input.data(), transform_->output.data());

    float peak = -std::numeric_limits<float>::infinity();
    for (int m = 0; m < binCount; ++m) {
        const kiss_fft_cpx bin = transform_->output[m];
        const float magnitude = std::hypot(bin.r, bin.i) / static_cast<float>(transformLength);
        binLevels_[m] = 20.0f * std::log10(std::max(magnitude, binFloorAmplitude));
        peak = std::max(peak, binLevels_[m]);
    }
    result.peakDb = peak;

    const float binWidth = sampleRate / static_cast<float>(transformLength);
    for (int k = 0; k < BandLayout::bandCount; ++k) {
        // Bin indices truncated toward zero. A non-finite quotient (a rate of 0)
        // leaves the band empty; the clamps keep the float-to-integer
        // conversions in range for absurd rates without changing the result.
        const float lowBin = BandLayout::lowEdge(k) / binWidth;
        const float highBin = BandLayout::highEdge(k) / binWidth;
        if (!std::isfinite(lowBin) || !std::isfinite(highBin))
            continue;
        const long start = std::max(0L, static_cast<long>(std::min(lowBin, 1e9f)));
        const long end = std::min(static_cast<long>(binCount - 1), static_cast<long>(std::max(highBin, -1.0f)));
        if (start > end)
            continue;
        float level = bandStartLevel;
        for (long m = start; m <= end; ++m)
            level = std::max(level, binLevels_[m]);
        result.bands[k] = std::max(level, bandFloor);
    }
    return result;
}
