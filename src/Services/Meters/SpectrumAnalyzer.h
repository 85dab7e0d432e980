#pragma once

#include "Services/Meters/BandBinTable.h"
#include "Services/Meters/BandLayout.h"

#include <cstddef>
#include <memory>
#include <vector>

// Turns one block of samples into an RMS level, the level of the strongest
// spectrum bin and 64 band levels, all in dB, through a Hann-windowed
// 4096-point transform. Keeps its transform set-up, scratch arrays and band
// table, so a block allocates nothing and one analyser serves one thread at a
// time.
class SpectrumAnalyzer {
public:
    static constexpr int transformLength = 4096;
    static constexpr int binCount = transformLength / 2;
    static constexpr float silentLevel = -80.0f; // empty block or no transform
    static constexpr float bandStartLevel = -120.0f;
    static constexpr float bandFloor = -90.0f;
    static constexpr float binFloorAmplitude = 1e-7f;

    struct Result {
        float rmsDb = silentLevel;
        float peakDb = silentLevel;
        BandLayout::Levels bands = BandLayout::filled(silentLevel);
    };

    // `withTransform` false stands for a transform set-up that could not be created.
    explicit SpectrumAnalyzer(bool withTransform = true);
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    bool hasTransform() const { return static_cast<bool>(transform_); }

    // `samples` is channel 0 of the block; null counts as an empty block.
    // Shorter blocks are zero-padded, longer ones cut to the transform length.
    Result computeBands(const float* samples, std::size_t frames, float sampleRate);

    // The normalised Hann window used before the transform.
    static std::vector<float> hannWindow();

private:
    struct Transform;
    std::unique_ptr<Transform> transform_;
    BandBinTable bandBins_{transformLength};
};
