/*
 * Fills the fixed point array from one stereo block, keeping at most capacity frames picked evenly
 * across it.
 */
#include "Services/Meters/VectorscopeDots.h"

#include <algorithm>
#include <numbers>

void VectorscopeDots::fill(const float* left, const float* right, std::size_t frames)
{
    size_ = std::min(frames, capacity);
    const float scale = static_cast<float>(std::numbers::sqrt2 / 2);
    for (std::size_t i = 0; i < size_; ++i) {
        // With 1024 frames, size_ is 256 and n steps by 4; zero frames skips the loop.
        const std::size_t n = i * frames / size_; // evenly spread over the block
        points_[i] = {(left[n] - right[n]) * scale, (left[n] + right[n]) * scale};
    }
}
