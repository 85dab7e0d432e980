#pragma once

#include "Platform/AccelerometerMath.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

// One Linux IIO accelerometer, read through its sysfs attributes: the three
// raw counts, their scale and offset (per axis or shared) and the mount
// matrix, all in one folder such as /sys/bus/iio/devices/iio:device0. The
// scale and offset are read with every sample, as a driver may change its
// range while it runs.
class IioAccelerometer {
public:
    static constexpr const char* systemRoot = "/sys/bus/iio/devices";

    // The first iio:deviceN under `root` (in N order) with x, y and z raw
    // files and readable calibration; nothing when there is none.
    static std::optional<IioAccelerometer> find(const std::filesystem::path& root);

    const std::filesystem::path& folder() const { return folder_; }
    // The gravity reading in m/s², mount matrix applied; nothing when a file
    // cannot be read or parsed (device gone, busy, garbled), or when it holds
    // no gravity to take an attitude from (AccelerometerMath::isGravity).
    std::optional<AccelerometerMath::Vector> read() const;

private:
    // Where one axis's scale or offset is read; empty: the default.
    struct AxisFiles {
        std::string raw;
        std::string scale;
        std::string offset;
    };

    static std::optional<IioAccelerometer> open(const std::filesystem::path& folder);

    std::filesystem::path folder_;
    std::array<AxisFiles, 3> axisFiles_;
    AccelerometerMath::MountMatrix mountMatrix_ = AccelerometerMath::identityMatrix;
};
