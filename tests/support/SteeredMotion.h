#pragma once

#include "Platform/TestDoubles/RecordingHaptics.h"
#include "Platform/TestDoubles/ScriptedMotionSource.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "Services/Motion/MotionMath.h"
#include "Services/Motion/MotionService.h"

#include <gtest/gtest.h>

// Steers a fresh motion service's smoothed angles through its scripted
// sensor: it knows the service's low-pass filter, so it can put the
// smoothed values exactly where a test wants them.
class MotionSteering {
public:
    MotionSteering(ScriptedMotionSource& source, VirtualScheduler& scheduler)
        : source_(source)
        , scheduler_(scheduler)
    {
    }

    // Two sensor samples that put the smoothed angles exactly there (the
    // service publishes every second sample).
    void holdAt(double pitch, double roll)
    {
        for (int i = 0; i < 2; ++i)
            deliver(pitch, roll);
    }

    // One sensor sample moving the smoothed angles exactly there, and its
    // publication if it is one that the service publishes.
    void deliver(double pitch, double roll)
    {
        using MotionMath::degreesPerRadian;
        const double rawPitch = (pitch - 0.8 * filterPitch_) / 0.2;
        const double rawRoll = (roll - 0.8 * filterRoll_) / 0.2;
        ASSERT_TRUE(source_.deliver(rawPitch / degreesPerRadian, rawRoll / degreesPerRadian, 0));
        scheduler_.runPending();
        filterPitch_ = pitch;
        filterRoll_ = roll;
    }

private:
    ScriptedMotionSource& source_;
    VirtualScheduler& scheduler_;
    double filterPitch_ = 0;
    double filterRoll_ = 0;
};

// A running motion service on a scripted sensor whose smoothed angles a
// test sets exactly.
class SteeredMotion {
public:
    explicit SteeredMotion(VirtualScheduler& scheduler)
        : steering_(source_, scheduler)
        , service(source_, haptics, scheduler, {QStringLiteral("/app")})
    {
        service.startUpdates();
    }

    void holdAt(double pitch, double roll) { steering_.holdAt(pitch, roll); }

    RecordingHaptics haptics;

private:
    ScriptedMotionSource source_;
    MotionSteering steering_;

public:
    MotionService service;
};
