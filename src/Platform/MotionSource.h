#pragma once

#include <functional>

class SerialQueue;

// One device-motion sample: the attitude in radians, in a reference frame
// with a vertical Z axis.
struct DeviceMotion {
    double pitch = 0;
    double roll = 0;
    double yaw = 0;
};

// A source of device-motion samples.
class MotionSource {
public:
    // Gets either a sample, or nullptr with `failed` set when the source
    // reports an error instead of data. Runs on the queue given to start.
    using Handler = std::function<void(const DeviceMotion* motion, bool failed)>;

    virtual ~MotionSource() = default;

    virtual bool isDeviceMotionAvailable() const = 0;
    // Delivers samples every `intervalSeconds` to `handler` on `queue`, until
    // stopped. A second start replaces the first.
    virtual void startDeviceMotionUpdates(double intervalSeconds, SerialQueue& queue, Handler handler) = 0;
    // No handler call starts after this returns.
    virtual void stopDeviceMotionUpdates() = 0;
};
