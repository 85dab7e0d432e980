#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

// The microphone's samples through a sweep and its tail, written by the
// audio thread's tap and taken by the main thread at the end. Its room is
// reserved up front, so that the tap never allocates; what would overflow it
// is dropped.
class SweepRecording {
public:
    explicit SweepRecording(std::size_t capacity) { samples_.reserve(capacity); }

    void add(const float* samples, std::size_t frames)
    {
        std::lock_guard guard(lock_);
        const std::size_t kept = std::min(frames, samples_.capacity() - samples_.size());
        samples_.insert(samples_.end(), samples, samples + kept);
    }

    std::vector<float> take()
    {
        std::lock_guard guard(lock_);
        return std::move(samples_);
    }

private:
    std::mutex lock_;
    std::vector<float> samples_;
};
