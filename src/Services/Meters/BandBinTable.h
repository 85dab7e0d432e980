#pragma once

#include "Services/Meters/BandLayout.h"

#include <array>
#include <optional>

// The transform bins each band covers at one sample rate. A stream keeps its
// rate for many blocks, so the table is rebuilt only when the rate changes.
class BandBinTable {
public:
    // Bins `first` to `last`, both included; a band without a bin has `first > last`.
    struct Range {
        int first = 0;
        int last = -1;
    };
    using Ranges = std::array<Range, BandLayout::bandCount>;

    // Ranges over the bins below Nyquist of a `transformLength`-point transform.
    explicit BandBinTable(int transformLength)
        : transformLength_(transformLength)
    {
    }

    const Ranges& forRate(float sampleRate);

private:
    int transformLength_;
    std::optional<float> rate_;
    Ranges ranges_;
};
