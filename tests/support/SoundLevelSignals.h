#pragma once

#include "AudioSignals.h"
#include "Services/Meters/SoundLevelMeter.h"

#include <algorithm>
#include <cmath>
#include <vector>

// A sine at a level in dBFS as the sound level meter reads it: its peaks at
// that level below full scale.
inline std::vector<float> tone(double hz, double dbfs, double seconds, double rate)
{
    return sineWave(hz, rate, static_cast<std::size_t>(std::lround(seconds * rate)), std::pow(10.0, dbfs / 20.0));
}

inline std::vector<float> silence(double seconds, double rate)
{
    return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0f);
}

// Hands the samples to the meter in blocks, as the audio engine does.
inline void feed(SoundLevelMeter& meter, const std::vector<float>& samples, double rate, std::size_t block = 4096)
{
    for (std::size_t at = 0; at < samples.size(); at += block)
        meter.add({samples.data() + at, std::min(block, samples.size() - at), rate});
}
