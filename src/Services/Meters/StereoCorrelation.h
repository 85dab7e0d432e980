#pragma once

#include <array>
#include <cstddef>

// Phase correlation of a stereo signal: the Pearson correlation of left and
// right, Σ L·R / √(Σ L² · Σ R²), over the last 400 ms. The window slides in
// 100 ms steps, whatever the block sizes; before 400 ms have passed it covers
// what there is. +1 is the same signal on both sides, -1 one side inverted,
// 0 unrelated sides. Where either side is silent over the window there is
// no correlation to measure and the value is 0 (the centre of the bar).
//
// For display the value is smoothed by a one-pole filter with a 300 ms time
// constant, stepped once per 100 ms, so the bar moves steadily instead of
// jumping every step.
class StereoCorrelation {
public:
    static constexpr double stepSeconds = 0.1;
    static constexpr std::size_t stepsPerWindow = 4; // 400 ms
    static constexpr double smoothingSeconds = 0.3;

    explicit StereoCorrelation(double sampleRate);

    // Channel 0 and channel 1 of a block. Does not allocate.
    void add(const float* left, const float* right, std::size_t frames);
    void reset();

    // Over the last window; 0 before any step is complete.
    double correlation() const { return correlation_; }
    double smoothed() const { return smoothed_; }

private:
    struct Sums {
        double leftLeft = 0;
        double rightRight = 0;
        double leftRight = 0;
    };
    void completeStep();

    std::size_t stepFrames_;
    double smoothingFactor_;
    std::array<Sums, stepsPerWindow> steps_{};
    std::size_t nextStep_ = 0;
    Sums current_;
    std::size_t currentFrames_ = 0;
    double correlation_ = 0;
    double smoothed_ = 0;
};
