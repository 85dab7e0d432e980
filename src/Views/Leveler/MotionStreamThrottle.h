#pragma once

#include <QObject>

#include <functional>

class MotionService;
class Scheduler;

// The leveler screen's stream to the studio: the newest combination of the
// motion service's smoothed pitch, smoothed roll, yaw and lock flag, handed
// on at most once per 50 ms, on the main thread. The first combination (the
// current values) goes out as soon as the main thread is free; a change
// inside an interval goes out when the interval ends, as the newest values
// of that moment.
class MotionStreamThrottle : public QObject {
public:
    static constexpr double interval = 0.05;
    // The studio link keeps its own 50 ms minimum between samples, timed a
    // moment after ours (or off by a rounding of the clock): a millisecond
    // to spare keeps it from dropping every other sample we hand on.
    static constexpr double spacing = interval + 0.001;

    struct Sample {
        double pitch;
        double roll;
        double yaw;
        bool isLocked;
        bool operator==(const Sample&) const = default;
    };
    using Sink = std::function<void(const Sample&)>;

    MotionStreamThrottle(MotionService& motion, Scheduler& scheduler, Sink sink, QObject* parent = nullptr);

private:
    void offer();
    void send();

    MotionService& motion_;
    Scheduler& scheduler_;
    Sink sink_;
    double lastSent_ = -1;
    bool pending_ = false;
};
