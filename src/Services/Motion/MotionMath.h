#pragma once

#include <cmath>

// The arithmetic of monitor leveling: smoothing, targets, the lock rule with
// its hysteresis, and display rounding. Angles in degrees.
namespace MotionMath {

inline constexpr double degreesPerRadian = 57.29577951308232;

// Exponential smoothing with coefficient 0.2: new samples weigh a fifth.
inline double smooth(double sample, double state) { return 0.2 * sample + 0.8 * state; }

// The left monitor aims at +magnitude, every other one at the mirror image.
inline double signedToeInTarget(bool speakerIsLeft, double magnitude) { return speakerIsLeft ? magnitude : -magnitude; }

enum class LockChange { None, Lock, Unlock };

// Engages inside a tight window and releases only outside a wider one, so the
// flag does not chatter while the monitor sits at the edge.
inline LockChange lockChange(bool locked, double toeInError, double tiltError)
{
    if (!locked && toeInError <= 0.8 && tiltError <= 1.0)
        return LockChange::Lock;
    if (locked && (toeInError > 1.2 || tiltError > 1.3))
        return LockChange::Unlock;
    return LockChange::None;
}

// One decimal, halves away from zero, so readings do not flicker.
inline double roundToTenth(double value) { return std::round(value * 10.0) / 10.0; }

// The synthetic demo attitude at phase t (seconds).
struct DemoAttitude {
    double roll;
    double pitch;
    double yaw;
};

inline DemoAttitude demoAttitude(double t)
{
    return {9.0 * std::sin(0.55 * t), 4.5 * std::sin(0.8 * t), 6.0 * std::sin(0.35 * t)};
}

// The demo's own lock test: one tolerance, no mirroring, no hysteresis.
inline bool demoIsLocked(const DemoAttitude& attitude, double targetToeIn, double targetTilt)
{
    return std::abs(attitude.roll - targetToeIn) < 1.5 && std::abs(attitude.pitch - targetTilt) < 1.5;
}

} // namespace MotionMath
