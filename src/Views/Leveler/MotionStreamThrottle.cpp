#include "MotionStreamThrottle.h"

#include "MotionService.h"
#include "Scheduler.h"

MotionStreamThrottle::MotionStreamThrottle(MotionService& motion, Scheduler& scheduler, Sink sink, QObject* parent)
    : QObject(parent)
    , motion_(motion)
    , scheduler_(scheduler)
    , sink_(std::move(sink))
{
    for (auto changed : {&MotionService::smoothedPitchChanged, &MotionService::smoothedRollChanged,
                         &MotionService::yawChanged, &MotionService::isLockedChanged})
        connect(&motion_, changed, this, &MotionStreamThrottle::offer);
    offer();
}

void MotionStreamThrottle::offer()
{
    if (pending_)
        return; // the pending send reads the newest values when it goes out
    const double sinceLast = scheduler_.now() - lastSent_;
    if (lastSent_ < 0 || sinceLast >= spacing) {
        send();
        return;
    }
    pending_ = true;
    // Tied to this object: nothing is sent once the screen is gone.
    scheduler_.callAfter(spacing - sinceLast, this, [this] {
        pending_ = false;
        send();
    });
}

void MotionStreamThrottle::send()
{
    lastSent_ = scheduler_.now();
    sink_({motion_.smoothedPitch(), motion_.smoothedRoll(), motion_.yaw(), motion_.isLocked()});
}
