#include "BlockCutter.h"

void BlockCutter::install(std::size_t framesPerBlock, AudioEngine::Tap tap)
{
    std::lock_guard guard(lock_);
    tap_ = std::move(tap);
    left_.assign(framesPerBlock, 0.0f);
    right_.assign(framesPerBlock, 0.0f);
    filled_ = 0;
}

void BlockCutter::remove()
{
    std::lock_guard guard(lock_);
    tap_ = nullptr;
    filled_ = 0;
}

void BlockCutter::begin(int stride, bool stereo, double sampleRate)
{
    std::lock_guard guard(lock_);
    stride_ = stride;
    stereo_ = stereo && stride >= 2;
    sampleRate_ = sampleRate;
    filled_ = 0;
}

void BlockCutter::push(const float* interleaved, std::size_t frames)
{
    std::lock_guard guard(lock_);
    if (!tap_ || left_.empty())
        return;
    for (std::size_t f = 0; f < frames; ++f) {
        const float* frame = interleaved + f * static_cast<std::size_t>(stride_);
        left_[filled_] = frame[0];
        if (stereo_)
            right_[filled_] = frame[1];
        if (++filled_ == left_.size()) {
            filled_ = 0;
            tap_(AudioBlock{left_.data(), left_.size(), sampleRate_, stereo_ ? right_.data() : nullptr});
        }
    }
}
