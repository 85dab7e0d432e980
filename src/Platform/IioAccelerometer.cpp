#include "Platform/IioAccelerometer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

using AccelerometerMath::AxisCalibration;

namespace {

constexpr std::array<char, 3> axes{'x', 'y', 'z'};

// The whole text of a small sysfs attribute, read into `buffer` with one
// read() as sysfs expects; no heap use, so it can run at sensor rate.
std::optional<std::string_view> readAttribute(const char* path, std::span<char> buffer)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const ssize_t length = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    // A full buffer may be a cut value.
    if (length < 0 || static_cast<std::size_t>(length) == buffer.size())
        return std::nullopt;
    return std::string_view(buffer.data(), static_cast<std::size_t>(length));
}

std::string axisName(const char* pattern, char axis)
{
    std::string name(pattern);
    std::replace(name.begin(), name.end(), '?', axis);
    return name;
}

// The first of `names` that exists in `folder`; empty when none does.
std::string firstExisting(const std::filesystem::path& folder, std::initializer_list<std::string> names)
{
    for (const std::string& name : names) {
        const std::filesystem::path file = folder / name;
        std::error_code error;
        if (std::filesystem::exists(file, error))
            return file.string();
    }
    return {};
}

// The value in `file`, `fallback` without a file; nothing when it cannot be
// read or does not parse (a guessed scale or orientation would tilt the
// reticle wrongly).
template <typename T, typename Parse>
std::optional<T> readValue(const std::string& file, Parse parse, T fallback, std::span<char> buffer)
{
    if (file.empty())
        return fallback;
    const auto text = readAttribute(file.c_str(), buffer);
    return text ? parse(*text) : std::nullopt;
}

// iio:device2 before iio:device10.
bool deviceOrder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const std::string first = a.filename().string();
    const std::string second = b.filename().string();
    return std::pair(first.size(), first) < std::pair(second.size(), second);
}

} // namespace

std::optional<IioAccelerometer> IioAccelerometer::find(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> devices;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        if (entry.path().filename().string().starts_with("iio:device"))
            devices.push_back(entry.path());
    }
    std::sort(devices.begin(), devices.end(), deviceOrder);
    for (const std::filesystem::path& folder : devices) {
        if (std::optional<IioAccelerometer> device = open(folder))
            return device;
    }
    return std::nullopt;
}

std::optional<IioAccelerometer> IioAccelerometer::open(const std::filesystem::path& folder)
{
    IioAccelerometer device;
    device.folder_ = folder;
    std::array<char, 256> buffer;
    for (std::size_t i = 0; i < axes.size(); ++i) {
        AxisFiles& files = device.axisFiles_[i];
        files.raw = firstExisting(folder, {axisName("in_accel_?_raw", axes[i])});
        files.scale = firstExisting(folder, {axisName("in_accel_?_scale", axes[i]), "in_accel_scale"});
        files.offset = firstExisting(folder, {axisName("in_accel_?_offset", axes[i]), "in_accel_offset"});
        if (files.raw.empty() || !readValue(files.scale, AccelerometerMath::parseNumber, 1.0, buffer) ||
            !readValue(files.offset, AccelerometerMath::parseNumber, 0.0, buffer))
            return std::nullopt;
    }
    const std::optional<AccelerometerMath::MountMatrix> matrix =
        readValue(firstExisting(folder, {"in_accel_mount_matrix", "in_mount_matrix", "mount_matrix"}),
                  AccelerometerMath::parseMountMatrix, AccelerometerMath::identityMatrix, buffer);
    if (!matrix)
        return std::nullopt;
    device.mountMatrix_ = *matrix;
    return device;
}

std::optional<AccelerometerMath::Vector> IioAccelerometer::read() const
{
    std::array<double, 3> values{};
    std::array<char, 32> buffer;
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const AxisFiles& files = axisFiles_[i];
        const std::optional<double> raw = readValue(files.raw, AccelerometerMath::parseNumber, 0.0, buffer);
        const std::optional<double> scale = readValue(files.scale, AccelerometerMath::parseNumber, 1.0, buffer);
        const std::optional<double> offset = readValue(files.offset, AccelerometerMath::parseNumber, 0.0, buffer);
        if (!raw || !scale || !offset)
            return std::nullopt;
        values[i] = AccelerometerMath::calibrated(*raw, AxisCalibration{*scale, *offset});
    }
    const AccelerometerMath::Vector gravity =
        AccelerometerMath::applyMountMatrix(mountMatrix_, {values[0], values[1], values[2]});
    if (!AccelerometerMath::isGravity(gravity))
        return std::nullopt;
    return gravity;
}
