#include "Views/Leveler/MotionStreamThrottle.h"

#include "Platform/Scheduler.h"
#include "Services/Motion/MotionService.h"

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
    pending_ = true;
    // Even a send that is due now waits until the current event is over: the
    // service publishes pitch, roll and yaw one after the other, and a sample
    // taken between them would pair a new pitch with an old roll. Both ways
    // are tied to this object: nothing is sent once the screen is gone.
    const double sinceLast = scheduler_.now() - lastSent_;
    if (lastSent_ < 0 || sinceLast >= spacing)
        scheduler_.post(this, [this] { send(); });
    else
        scheduler_.callAfter(spacing - sinceLast, this, [this] { send(); });
}

void MotionStreamThrottle::send()
{
    pending_ = false;
    lastSent_ = scheduler_.now();
    sink_({motion_.smoothedPitch(), motion_.smoothedRoll(), motion_.yaw(), motion_.isLocked()});
}
