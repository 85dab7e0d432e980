#include "Services/Meters/BandBinTable.h"

#include <algorithm>
#include <cmath>

namespace {

BandBinTable::Ranges rangesAt(float sampleRate, int transformLength)
{
    const int binCount = transformLength / 2;
    const float binWidth = sampleRate / static_cast<float>(transformLength);
    BandBinTable::Ranges ranges;
    for (int k = 0; k < BandLayout::bandCount; ++k) {
        // Bin indices truncated toward zero. A non-finite quotient (a rate of 0)
        // leaves the band without a bin; clamping to the bins below Nyquist
        // before truncating keeps the float-to-integer conversions in range
        // for absurd rates.
        const float lowBin = BandLayout::lowEdge(k) / binWidth;
        const float highBin = BandLayout::highEdge(k) / binWidth;
        if (!std::isfinite(lowBin) || !std::isfinite(highBin))
            continue;
        ranges[k].first = static_cast<int>(std::clamp(lowBin, 0.0f, static_cast<float>(binCount)));
        ranges[k].last = static_cast<int>(std::clamp(highBin, -1.0f, static_cast<float>(binCount - 1)));
    }
    return ranges;
}

} // namespace

const BandBinTable::Ranges& BandBinTable::forRate(float sampleRate)
{
    if (rate_ != sampleRate) {
        ranges_ = rangesAt(sampleRate, transformLength_);
        rate_ = sampleRate;
    }
    return ranges_;
}
