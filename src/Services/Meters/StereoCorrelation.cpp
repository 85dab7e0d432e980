/*
 * Accumulates L·L, R·R and L·R for each 100 ms step into a four-slot ring. Each completed step
 * sums the ring into the 400 ms correlation and moves the smoothed value toward it. Slots not yet
 * filled stay zero, so early windows cover only what has arrived.
 */
#include "Services/Meters/StereoCorrelation.h"

#include <algorithm>
#include <cmath>

StereoCorrelation::StereoCorrelation(double sampleRate)
    : stepFrames_(std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(stepSeconds * sampleRate))))
    , smoothingFactor_(1.0 - std::exp(-stepSeconds / smoothingSeconds))
{
}

void StereoCorrelation::add(const float* left, const float* right, std::size_t frames)
{
    for (std::size_t n = 0; n < frames; ++n) {
        const double l = left[n];
        const double r = right[n];
        current_.leftLeft += l * l;
        current_.rightRight += r * r;
        current_.leftRight += l * r;
        if (++currentFrames_ == stepFrames_)
            completeStep();
    }
}

void StereoCorrelation::completeStep()
{
    steps_[nextStep_] = current_;
    nextStep_ = (nextStep_ + 1) % stepsPerWindow;
    current_ = {};
    currentFrames_ = 0;

    Sums window;
    for (const Sums& step : steps_) {
        window.leftLeft += step.leftLeft;
        window.rightRight += step.rightRight;
        window.leftRight += step.leftRight;
    }
    const double energy = std::sqrt(window.leftLeft * window.rightRight);
    // The clamp keeps floating-point rounding from pushing the ratio past ±1.
    correlation_ = energy > 0 ? std::clamp(window.leftRight / energy, -1.0, 1.0) : 0.0;
    smoothed_ += smoothingFactor_ * (correlation_ - smoothed_);
}

void StereoCorrelation::reset()
{
    steps_ = {};
    nextStep_ = 0;
    current_ = {};
    currentFrames_ = 0;
    correlation_ = 0;
    smoothed_ = 0;
}
