#pragma once

#include "MotionMath.h"
#include "MotionService.h"
#include "TestDoubles/RecordingHaptics.h"
#include "TestDoubles/ScriptedMotionSource.h"
#include "TestDoubles/VirtualScheduler.h"

#include <gtest/gtest.h>

// A running motion service on a scripted sensor whose smoothed angles a
// test sets exactly.
class SteeredMotion {
public:
    explicit SteeredMotion(VirtualScheduler& scheduler)
        : scheduler_(scheduler)
        , service(source_, haptics, scheduler, {QStringLiteral("/app")})
    {
        service.startUpdates();
    }

    // Two sensor samples that put the smoothed angles exactly there (the
    // service publishes every second sample).
    void holdAt(double pitch, double roll)
    {
        using MotionMath::degreesPerRadian;
        for (int i = 0; i < 2; ++i) {
            const double rawPitch = (pitch - 0.8 * filterPitch_) / 0.2;
            const double rawRoll = (roll - 0.8 * filterRoll_) / 0.2;
            ASSERT_TRUE(source_.deliver(rawPitch / degreesPerRadian, rawRoll / degreesPerRadian, 0));
            scheduler_.runPending();
            filterPitch_ = pitch;
            filterRoll_ = roll;
        }
    }

    RecordingHaptics haptics;

private:
    VirtualScheduler& scheduler_;
    ScriptedMotionSource source_;
    double filterPitch_ = 0;
    double filterRoll_ = 0;

public:
    MotionService service;
};
