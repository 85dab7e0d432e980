#pragma once

#include "Platform/MotionSource.h"

#include <array>
#include <optional>
#include <string_view>

// The arithmetic between a Linux IIO accelerometer's sysfs values and the
// attitude the leveler reads. No I/O.
namespace AccelerometerMath {

struct Vector {
    double x = 0;
    double y = 0;
    double z = 0;
};

// Rows of the kernel's mount matrix: corrected = M * reading.
using MountMatrix = std::array<std::array<double, 3>, 3>;

inline constexpr MountMatrix identityMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// How one axis's raw count becomes m/s²: (raw + offset) * scale.
struct AxisCalibration {
    double scale = 1;
    double offset = 0;
};

// A sysfs number ("-512", "0.009576806\n"), locale-independent; nothing for
// empty, partial or non-finite text.
std::optional<double> parseNumber(std::string_view text);

// The kernel's "a, b, c; d, e, f; g, h, i" text; nothing unless it is nine
// finite numbers in three rows of three.
std::optional<MountMatrix> parseMountMatrix(std::string_view text);

inline double calibrated(double raw, AxisCalibration calibration)
{
    return (raw + calibration.offset) * calibration.scale;
}

Vector applyMountMatrix(const MountMatrix& matrix, Vector reading);

// Whether a reading holds gravity to take an attitude from: finite and at
// least a tenth of g. Zeros (a sensor not yet sampling, a scale of 0) give
// no direction, and would otherwise read as a perfectly level 0.0°.
bool isGravity(Vector reading);

// Pitch and roll (radians, yaw 0) from a gravity reading in the Linux
// convention: x right, y up the screen, z out of the screen, and a machine
// lying face up reads (0, 0, -g). Qt's accelerometer reads the opposite
// vector; negated, the angles are those of Qt's generic rotation sensor, so
// they move the reticle as the rotation sensor source does: raising the top
// edge is positive pitch, lowering the right edge positive roll.
DeviceMotion attitudeFromGravity(Vector gravity);

} // namespace AccelerometerMath
