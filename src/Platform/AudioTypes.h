#pragma once

#include <cstddef>
#include <vector>

// The stream format of an audio input or output: 32-bit float samples.
struct AudioFormat {
    int channelCount = 0;
    double sampleRate = 0;

    bool isUsable() const { return channelCount > 0 && sampleRate > 0; }
};

// One block handed to an input tap: channel 0 of `frames` frames. `samples`
// is null for a block without float data.
struct AudioBlock {
    const float* samples = nullptr;
    std::size_t frames = 0;
    double sampleRate = 0;
};

// A mono buffer of 32-bit float samples to play.
struct PcmBuffer {
    AudioFormat format;
    std::vector<float> samples;

    std::size_t frameLength() const { return samples.size(); }
};
