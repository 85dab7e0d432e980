/*
 * Builds each demo frame from the phase alone: a fixed Gaussian hump across the bands, plus two
 * sines that move with the phase and shift from band to band, clamped per band.
 */
#include "Services/Audio/DemoSpectrum.h"

#include <cmath>

namespace DemoSpectrum {

BandLayout::Levels valuesAt(double phase)
{
    BandLayout::Levels levels;
    for (int i = 0; i < BandLayout::bandCount; ++i) {
        // For band 0, x ≈ −0.93, and the hump is about 0.42.
        const double x = (i / 63.0 - 0.28) / 0.3;
        const double hump = std::exp(-x * x);
        const double v = 5.0 * std::sin(2.1 * phase + 0.35 * i) + 3.0 * std::sin(4.7 * phase + 0.9 * i) +
                         (26.0 * hump - 58.0);
        // A non-number counts as the top of the range.
        const double clamped = !(v < -12.0) ? -12.0 : (v < -80.0 ? -80.0 : v);
        levels[i] = static_cast<float>(clamped);
    }
    return levels;
}

} // namespace DemoSpectrum
