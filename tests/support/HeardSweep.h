#pragma once

#include "Platform/TestDoubles/FakeAudioEngine.h"
#include "SyntheticRoom.h"

#include <cstddef>
#include <vector>

// What the microphone double hears through a sweep.
namespace HeardSweep {

// The sweep through a perfect loopback at `gain`, `latency` frames late, with its tail.
inline std::vector<float> loopback(float gain = 1.0f, std::size_t latency = 0)
{
    std::vector<float> recording(latency, 0.0f);
    for (const float sample : SyntheticRoom::sweep())
        recording.push_back(gain * sample);
    recording.resize(recording.size() + static_cast<std::size_t>(SyntheticRoom::tailSeconds * SyntheticRoom::rate));
    return recording;
}

// Hands `recording` to the sweep's tap in whole blocks of 4096 frames at 48 kHz.
[[nodiscard]] inline bool hear(FakeAudioEngine& engine, const std::vector<float>& recording)
{
    for (std::size_t at = 0; at + 4096 <= recording.size(); at += 4096)
        if (!engine.deliver({recording.data() + at, 4096, SyntheticRoom::rate}))
            return false;
    return true;
}

} // namespace HeardSweep
