#pragma once

#include "Platform/IioAccelerometer.h"
#include "Platform/MotionSource.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Device motion from a Linux IIO accelerometer: pitch and roll from gravity,
// yaw 0 (an accelerometer cannot see heading). A thread of its own polls the
// sysfs files at the requested interval and hands each sample to the queue.
// A read that fails, or holds no gravity, is handed over as a failed sample,
// and polling goes on.
class IioAccelerometerMotionSource final : public MotionSource {
public:
    // Without a device the source reports no device motion.
    explicit IioAccelerometerMotionSource(std::optional<IioAccelerometer> device);
    ~IioAccelerometerMotionSource() override;

    bool isDeviceMotionAvailable() const override { return device_.has_value(); }
    void startDeviceMotionUpdates(double intervalSeconds, SerialQueue& queue, Handler handler) override;
    // Waits for a handler call in progress; never call it from the queue.
    void stopDeviceMotionUpdates() override;

private:
    void poll(std::chrono::nanoseconds interval, SerialQueue& queue, std::shared_ptr<const Handler> handler,
              unsigned generation);
    // Whether a stop came within `deadline`.
    bool stopRequestedBy(std::chrono::steady_clock::time_point deadline);

    const std::optional<IioAccelerometer> device_;
    SerialQueue* queue_ = nullptr;
    std::thread poller_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopRequested_ = false;
    // Bumped by every stop so that samples already queued are dropped.
    std::shared_ptr<std::atomic<unsigned>> generation_ = std::make_shared<std::atomic<unsigned>>(0);
};
