/*
 * Reads device attitude on a motion queue and smooths pitch and roll there. It then decides the
 * leveling lock against targets with hysteresis. Sensor callbacks write the filter, target and
 * pending-step state under separate mutexes and wake the main thread. applyPendingSteps drains
 * that state on the main thread, updating observable properties and playing haptics. A run counter
 * retires silence watchers from earlier starts, and a "-demo" argument replaces the sensor with a
 * synthetic attitude on a timer.
 */
#include "Services/Motion/MotionService.h"

#include "Platform/Console.h"
#include "Platform/Haptics.h"
#include "Platform/ObservableValue.h"
#include "Platform/Scheduler.h"
#include "Services/Motion/MotionMath.h"

#include <cmath>

MotionService::MotionService(MotionSource& motionSource, Haptics& haptics, Scheduler& scheduler,
                             QStringList launchArguments, QObject* parent)
    : QObject(parent)
    , motionSource_(motionSource)
    , haptics_(haptics)
    , scheduler_(scheduler)
    , launchArguments_(std::move(launchArguments))
    , mainThreadWakeup_(scheduler.makeWakeup(this, [this] { applyPendingSteps(); }))
{
    haptics_.prepare();
}

MotionService::~MotionService()
{
    // After this no handler runs, so the handler may use `this` freely.
    motionSource_.stopDeviceMotionUpdates();
    // The empty sync waits for any handler already queued, so none runs on a destroyed object.
    motionQueue_.sync([] {});
}

bool MotionService::hasMotion() const
{
    // Demo mode reports motion even without a sensor.
    return launchArguments_.contains(QStringLiteral("-demo")) || motionSource_.isDeviceMotionAvailable();
}

void MotionService::startUpdates()
{
    if (launchArguments_.contains(QStringLiteral("-demo")) && !demoMotion_) {
        startDemoMotion();
        return;
    }
    if (!motionSource_.isDeviceMotionAvailable()) {
        printConsoleLine(QStringLiteral("Device motion is not available on this device/simulator."));
        return;
    }
    // Resetting the last good time first gives a new run a full silence limit before readings
    // count as missing.
    lastGoodSample_ = scheduler_.now();
    motionSource_.startDeviceMotionUpdates(sampleInterval, motionQueue_,
                                           [this](const DeviceMotion* motion, bool failed) {
                                               handleSample(motion, failed);
                                           });
    // Incrementing sensorRun_ makes watchers of any earlier start exit on their next check.
    watchForSilence(++sensorRun_, silenceLimit);
}

void MotionService::stopUpdates()
{
    motionSource_.stopDeviceMotionUpdates();
    // Bumping the run stops the current silence watcher from rescheduling.
    ++sensorRun_;
}

void MotionService::watchForSilence(unsigned run, double delay)
{
    // Each check reschedules itself. When silent, it clears hasReadings and waits a full limit
    // again. Otherwise it waits only the time left: with a 2 s limit and a sample 0.5 s ago, the
    // next check is in 1.5 s.
    scheduler_.callAfter(delay, this, [this, run] {
        if (run != sensorRun_)
            return;
        // A microsecond's slack: the check falls due at the very time the
        // limit ends, which the clock's rounding may place a hair before.
        const double left = silenceLimit - (scheduler_.now() - lastGoodSample_);
        const bool silent = left < 1e-6;
        if (silent)
            assignObservable(*this, hasReadings_, false, &MotionService::hasReadingsChanged);
        watchForSilence(run, silent ? silenceLimit : left);
    });
}

void MotionService::handleSample(const DeviceMotion* motion, bool failed)
{
    // A failed sample is skipped, as is one without finite angles, which
    // would poison the filter for good: the filter, the lock and the angles
    // shown wait for the next good one.
    if (!motion || failed || !std::isfinite(motion->pitch) || !std::isfinite(motion->roll) ||
        !std::isfinite(motion->yaw))
        return;
    // The silence watcher compares against this time.
    lastGoodSample_ = scheduler_.now();

    using namespace MotionMath;
    const double pitchDegrees = motion->pitch * degreesPerRadian;
    const double rollDegrees = motion->roll * degreesPerRadian;
    const double yawDegrees = motion->yaw * degreesPerRadian;

    double smoothedPitch;
    double smoothedRoll;
    {
        std::lock_guard lock(filterMutex_);
        // Only pitch and roll are smoothed. Yaw is shown raw and plays no part in the lock.
        internalSmoothedPitch_ = smooth(pitchDegrees, internalSmoothedPitch_);
        internalSmoothedRoll_ = smooth(rollDegrees, internalSmoothedRoll_);
        smoothedPitch = internalSmoothedPitch_;
        smoothedRoll = internalSmoothedRoll_;
    }

    LockChange change;
    {
        std::lock_guard lock(targetsMutex_);
        // For the right speaker the target is mirrored, so roll is compared with −magnitude. The
        // lock engages within 0.8° toe-in and 1.0° tilt, and releases only beyond 1.2° or 1.3°.
        const double target = signedToeInTarget(internalSpeakerIsLeft_, internalTargetToeIn_);
        change = lockChange(internalIsLocked_, std::abs(smoothedRoll - target),
                            std::abs(smoothedPitch - internalTargetTilt_));
        if (change != LockChange::None)
            internalIsLocked_ = change == LockChange::Lock;
    }

    // Angles go out on every second sample, while lock changes go out on any sample.
    const bool publishAngles = ++uiUpdateCount_ % 2 == 0;
    if (change == LockChange::None && !publishAngles)
        return;
    {
        std::lock_guard lock(pendingMutex_);
        // Steps accumulate until the main thread drains them. The latest lock value wins, but each
        // engagement is counted so its feedback is not lost.
        if (change != LockChange::None) {
            pending_.hasLockChange = true;
            pending_.lockValue = change == LockChange::Lock;
            if (pending_.lockValue)
                ++pending_.lockEngagements;
        }
        if (publishAngles) {
            pending_.hasAngles = true;
            pending_.pitch = roundToTenth(smoothedPitch);
            pending_.roll = roundToTenth(smoothedRoll);
            pending_.yaw = roundToTenth(yawDegrees);
        }
    }
    mainThreadWakeup_->notify();
}

void MotionService::applyPendingSteps()
{
    PendingSteps steps;
    {
        std::lock_guard lock(pendingMutex_);
        // Swapping under the lock takes every pending step at once and leaves an empty set for the
        // motion queue.
        steps = std::exchange(pending_, PendingSteps{});
    }
    // Every step comes of a good sample.
    if (steps.hasLockChange || steps.hasAngles)
        assignObservable(*this, hasReadings_, true, &MotionService::hasReadingsChanged);
    if (steps.hasLockChange) {
        // A lock that came and went before this step still gets its feedback.
        if (steps.lockEngagements > 0 && !steps.lockValue)
            setLocked(true);
        setLocked(steps.lockValue);
        // One success and one light impact per counted engagement.
        for (int i = 0; i < steps.lockEngagements; ++i) {
            haptics_.success();
            haptics_.lightImpact();
        }
    }
    if (steps.hasAngles) {
        double smoothedPitch;
        double smoothedRoll;
        {
            // Smoothed values are read fresh from the filter, so they may be newer than the
            // rounded angles carried in the step.
            std::lock_guard lock(filterMutex_);
            smoothedPitch = internalSmoothedPitch_;
            smoothedRoll = internalSmoothedRoll_;
        }
        assignObservable(*this, smoothedPitch_, smoothedPitch, &MotionService::smoothedPitchChanged);
        assignObservable(*this, smoothedRoll_, smoothedRoll, &MotionService::smoothedRollChanged);
        assignObservable(*this, pitch_, steps.pitch, &MotionService::pitchChanged);
        assignObservable(*this, roll_, steps.roll, &MotionService::rollChanged);
        assignObservable(*this, yaw_, steps.yaw, &MotionService::yawChanged);
    }
}

void MotionService::setLocked(bool locked)
{
    assignObservable(*this, isLocked_, locked, &MotionService::isLockedChanged);
}

void MotionService::startDemoMotion()
{
    // The demo bypasses the filter and the hysteresis. Raw and smoothed angles get the same
    // synthetic values, and t advances one sampleInterval per tick.
    demoMotion_ = scheduler_.scheduleRepeating(sampleInterval, this, [this, t = 0.0]() mutable {
        t += sampleInterval;
        const MotionMath::DemoAttitude attitude = MotionMath::demoAttitude(t);
        assignObservable(*this, roll_, attitude.roll, &MotionService::rollChanged);
        assignObservable(*this, pitch_, attitude.pitch, &MotionService::pitchChanged);
        assignObservable(*this, yaw_, attitude.yaw, &MotionService::yawChanged);
        assignObservable(*this, smoothedRoll_, attitude.roll, &MotionService::smoothedRollChanged);
        assignObservable(*this, smoothedPitch_, attitude.pitch, &MotionService::smoothedPitchChanged);

        const bool locked = MotionMath::demoIsLocked(attitude, targetToeIn_, targetTilt_);
        // Haptics play only on engaging, never on releasing.
        if (locked != isLocked_) {
            setLocked(locked);
            if (locked)
                haptics_.success();
        }
    });
}

void MotionService::zeroTilt()
{
    {
        std::lock_guard lock(targetsMutex_);
        // The current smoothed pitch becomes the tilt target, so later tilt errors are measured
        // from this pose.
        internalTargetTilt_ = smoothedPitch_;
    }
    assignObservable(*this, targetTilt_, smoothedPitch_, &MotionService::targetTiltChanged);
    haptics_.success();
}

void MotionService::toggleLock()
{
    const bool locked = !isLocked_;
    {
        std::lock_guard lock(targetsMutex_);
        // A manual toggle overrides the sensor's lock state, and the hysteresis continues from it
        // on the next sample.
        internalIsLocked_ = locked;
    }
    setLocked(locked);
    haptics_.lightImpact();
}

void MotionService::updateSpeaker(const QString& speaker)
{
    {
        std::lock_guard lock(targetsMutex_);
        // Any value other than exactly "left" selects the mirrored, right-hand target.
        internalSpeakerIsLeft_ = speaker == QLatin1String("left");
    }
    assignObservable(*this, activeSpeaker_, speaker, &MotionService::activeSpeakerChanged);
}

void MotionService::updateTargetToeIn(double value)
{
    {
        std::lock_guard lock(targetsMutex_);
        internalTargetToeIn_ = value;
    }
    assignObservable(*this, targetToeIn_, value, &MotionService::targetToeInChanged);
}
