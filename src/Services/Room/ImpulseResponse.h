#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

// The room's linear impulse response, read from a recorded sweep: from a short
// lead-in before its peak to the end of the recording's tail.
struct ImpulseResponse {
    std::vector<float> samples;
    double sampleRate = 0;
    std::size_t peakIndex = 0; // the direct sound's peak, in `samples`
    double latencySeconds = 0; // of the peak after the sweep's own start
};

// Why a recording gives no impulse response, with a text for the screen.
struct MeasurementError {
    enum class Kind { Silent, Saturated, Incomplete, NoResponse };
    Kind kind;
    std::string message;

    // Nothing heard above the noise, or clipped: the recording measured
    // nothing, the sweep's bands included. One cut short still measured them.
    bool voidsSweep() const { return kind != Kind::Incomplete; }
};

using ImpulseResponseOutcome = std::variant<ImpulseResponse, MeasurementError>;
