#pragma once

#include <QAnimationDriver>

// Drives Qt Quick's animations (behaviours, springs, eases) on virtual time:
// once installed, an animation moves only when the test steps the driver.
class VirtualAnimationDriver : public QAnimationDriver {
public:
    using QAnimationDriver::QAnimationDriver;

    qint64 elapsed() const override { return elapsedMs_; }
    void step(qint64 milliseconds)
    {
        elapsedMs_ += milliseconds;
        advance();
    }

private:
    qint64 elapsedMs_ = 0;
};
