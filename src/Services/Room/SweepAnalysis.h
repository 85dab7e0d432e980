#pragma once

#include "Services/Meters/BandLayout.h"
#include "Services/Meters/SpectrumAnalyzer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

// How the sweep is analysed: overlapping windows over the recording, read
// against the same analysis of the sweep signal itself.
namespace SweepAnalysis {

inline constexpr std::size_t windowFrames = SpectrumAnalyzer::transformLength;
inline constexpr std::size_t hopFrames = 256;

// Cuts a stream of samples, arriving in blocks of any size, into windows of
// 4096 frames that start every 256 frames, so that where the blocks happen to
// fall relative to the sweep does not decide which of its parts are analysed:
// at this hop a flat system reads within 0.2 dB of flat at any latency (a hop
// of 1024 leaves up to 0.45 dB). Allocates only when made.
class OverlappingWindows {
public:
    OverlappingWindows()
        : buffer_(windowFrames)
    {
    }

    // Calls `each(window)` with every window the new samples complete.
    template <typename Each>
    void add(const float* samples, std::size_t frames, Each&& each)
    {
        while (frames > 0) {
            const std::size_t taken = std::min(frames, windowFrames - filled_);
            std::memcpy(buffer_.data() + filled_, samples, taken * sizeof(float));
            filled_ += taken;
            samples += taken;
            frames -= taken;
            if (filled_ == windowFrames) {
                each(static_cast<const float*>(buffer_.data()));
                std::memmove(buffer_.data(), buffer_.data() + hopFrames, (windowFrames - hopFrames) * sizeof(float));
                filled_ = windowFrames - hopFrames;
            }
        }
    }

private:
    std::vector<float> buffer_;
    std::size_t filled_ = 0;
};

// The highest level each band reaches over `recording`, from the
// uncompensated bands of its overlapping windows.
BandLayout::Levels peaksOf(std::span<const float> recording, double sampleRate);

// The highest level each band of the measurement sweep reaches at
// `sampleRate`, analysed as a recording of it is. Computed once per rate and
// kept; callable from any thread.
const BandLayout::Levels& referencePeaks(double sampleRate);

} // namespace SweepAnalysis
