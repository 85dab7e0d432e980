#pragma once

#include <functional>
#include <memory>

class QObject;

// A repeating timer created by a Scheduler. Stops for good when invalidated or
// when its context object is destroyed; dropping the handle does neither.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
};

// A persistent, allocation-free way for any thread to have a fixed callback run
// on the main thread. Notifications that arrive before the callback runs are
// merged into one run.
class MainThreadWakeup {
public:
    virtual ~MainThreadWakeup() = default;
    virtual void notify() = 0;
};

// Time, timers and main-thread hand-over, in one injectable place so that tests
// can run seconds of timer traffic in virtual time.
//
// Every callback is tied to a context object living on the main thread: once
// that object is destroyed the callback is never run. This is how a scheduled
// closure refers to its owner weakly.
class Scheduler {
public:
    using Callback = std::function<void()>;

    virtual ~Scheduler() = default;

    // Seconds on a monotonic clock; only differences are meaningful.
    virtual double now() const = 0;

    // Runs `callback` on the main thread every `intervalSeconds`, the first time
    // one interval from now, until the timer is invalidated. Main thread only.
    virtual std::shared_ptr<RepeatingTimer> scheduleRepeating(double intervalSeconds, QObject* context,
                                                              Callback callback) = 0;

    // Runs `callback` once on the main thread, not before `delaySeconds`. Main thread only.
    virtual void callAfter(double delaySeconds, QObject* context, Callback callback) = 0;

    // Runs `callback` on the main thread as soon as possible, in posting order.
    // Callable from any thread.
    virtual void post(QObject* context, Callback callback) = 0;

    // Creates a wakeup whose notify() may be called from any thread. Main thread only.
    virtual std::unique_ptr<MainThreadWakeup> makeWakeup(QObject* context, Callback callback) = 0;
};
