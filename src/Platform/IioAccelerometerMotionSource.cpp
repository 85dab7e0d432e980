#include "Platform/IioAccelerometerMotionSource.h"

#include "Platform/SerialQueue.h"

#include <algorithm>

IioAccelerometerMotionSource::IioAccelerometerMotionSource(std::optional<IioAccelerometer> device)
    : device_(std::move(device))
{
}

IioAccelerometerMotionSource::~IioAccelerometerMotionSource() { stopDeviceMotionUpdates(); }

void IioAccelerometerMotionSource::startDeviceMotionUpdates(double intervalSeconds, SerialQueue& queue, Handler handler)
{
    stopDeviceMotionUpdates();
    if (!device_)
        return;
    queue_ = &queue;
    stopRequested_ = false;
    const auto interval = std::max(std::chrono::nanoseconds(std::chrono::milliseconds(1)),
                                   std::chrono::nanoseconds(static_cast<long long>(intervalSeconds * 1e9)));
    poller_ = std::thread(&IioAccelerometerMotionSource::poll, this, interval, std::ref(queue),
                          std::make_shared<const Handler>(std::move(handler)), generation_->load());
}

void IioAccelerometerMotionSource::stopDeviceMotionUpdates()
{
    {
        std::lock_guard lock(stopMutex_);
        stopRequested_ = true;
    }
    stopSignal_.notify_all();
    if (poller_.joinable())
        poller_.join();
    ++*generation_;
    if (queue_) {
        queue_->sync([] {});
        queue_ = nullptr;
    }
}

void IioAccelerometerMotionSource::poll(std::chrono::nanoseconds interval, SerialQueue& queue,
                                        std::shared_ptr<const Handler> handler, unsigned generation)
{
    auto deadline = std::chrono::steady_clock::now();
    do {
        const std::optional<AccelerometerMath::Vector> gravity = device_->read();
        const DeviceMotion motion = gravity ? AccelerometerMath::attitudeFromGravity(*gravity) : DeviceMotion{};
        // A failed read is that sample's failure only: a busy or briefly
        // absent device answers again at a later tick.
        queue.async([handler, motion, failed = !gravity, generation, current = generation_] {
            if (current->load() == generation)
                (*handler)(failed ? nullptr : &motion, failed);
        });
        // A late wake-up skips the missed ticks rather than bursting to catch up.
        deadline = std::max(deadline + interval, std::chrono::steady_clock::now());
    } while (!stopRequestedBy(deadline));
}

bool IioAccelerometerMotionSource::stopRequestedBy(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(stopMutex_);
    return stopSignal_.wait_until(lock, deadline, [this] { return stopRequested_; });
}
