#pragma once

// Tactile feedback. Every call is made on the main thread; none may fail or
// block, whatever the device offers.
class Haptics {
public:
    virtual ~Haptics() = default;
    // Readies the actuator so that the next feedback comes with less latency.
    virtual void prepare() = 0;
    // One short, light tap.
    virtual void lightImpact() = 0;
    // The success pattern.
    virtual void success() = 0;
};
