/*
 * Folds two channels into one by averaging each left and right sample.
 */
#include "Services/Meters/MonoFold.h"

namespace MonoFold {

void fold(const float* left, const float* right, float* mono, std::size_t frames)
{
    for (std::size_t n = 0; n < frames; ++n)
        mono[n] = 0.5f * (left[n] + right[n]);
}

} // namespace MonoFold
