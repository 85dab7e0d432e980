#pragma once

#include <cstddef>

// The mono check: both sides folded to one, (L + R)/2, as a mono listener
// hears them. Feed the result as both channels of every meter. `mono` may be
// `left` or `right` (folds in place). Does not allocate.
namespace MonoFold {

void fold(const float* left, const float* right, float* mono, std::size_t frames);

} // namespace MonoFold
