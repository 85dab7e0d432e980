#pragma once

#include <QString>

#include <cstddef>
#include <vector>

// The stream format of an audio input or output: 32-bit float samples.
struct AudioFormat {
    int channelCount = 0;
    double sampleRate = 0;

    bool isUsable() const { return channelCount > 0 && sampleRate > 0; }
};

// What the capture engine listens to: a microphone, or the system's own
// playback (the monitor of the default output), which is stereo.
enum class AudioInput { Microphone, SystemOutput };

// A capture device the system offers (a microphone, an interface's inputs).
struct CaptureDevice {
    QString id;
    QString description;
    int channelCount = 1;
    bool operator==(const CaptureDevice&) const = default;
};

// What the microphone input opens: a capture device by id (the default one
// when empty or absent) and the channel of it, 0-based, that is analysed.
struct CaptureChoice {
    QString deviceId;
    int channel = 0;
    bool operator==(const CaptureChoice&) const = default;
};

// One block handed to an input tap: channel 0 of `frames` frames, and channel 1
// when the input is stereo. `samples` is null for a block without float data.
struct AudioBlock {
    const float* samples = nullptr;
    std::size_t frames = 0;
    double sampleRate = 0;
    const float* right = nullptr; // channel 1, null for a mono block
};

// A buffer of 32-bit float samples to play, its channels interleaved.
struct PcmBuffer {
    AudioFormat format;
    std::vector<float> samples;

    std::size_t frameLength() const
    {
        return format.channelCount > 1 ? samples.size() / static_cast<std::size_t>(format.channelCount)
                                       : samples.size();
    }
};
