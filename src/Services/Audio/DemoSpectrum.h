#pragma once

#include "Services/Meters/BandLayout.h"

// The synthetic spectrum shown in demo mode: a hump around the lower mids with
// two moving ripples, limited to −80…−12 dB.
namespace DemoSpectrum {

inline constexpr double tickInterval = 1.0 / 30.0;

BandLayout::Levels valuesAt(double phase);

} // namespace DemoSpectrum
