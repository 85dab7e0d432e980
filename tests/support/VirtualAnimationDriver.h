#pragma once

#include <QAnimationDriver>

// Drives Qt Quick's animations (behaviours, springs, eases) on virtual time:
// once installed, an animation moves only when the test steps the driver.
class VirtualAnimationDriver : public QAnimationDriver {
public:
    using QAnimationDriver::QAnimationDriver;

    // Like the default driver, time counts from the driver's last start.
    qint64 elapsed() const override { return nowMs_ - startMs_; }
    void step(qint64 milliseconds)
    {
        nowMs_ += milliseconds;
        if (isRunning())
            advance();
    }

protected:
    void start() override
    {
        startMs_ = nowMs_;
        QAnimationDriver::start();
    }

private:
    qint64 nowMs_ = 0;
    qint64 startMs_ = 0;
};
