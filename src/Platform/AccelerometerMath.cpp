/*
 * Reads accelerometer values and a mount matrix from text, and turns a gravity reading into pitch
 * and roll in radians. A raw reading goes through applyMountMatrix into the device's frame, then
 * through isGravity to reject readings too weak to give a direction, and finally through
 * attitudeFromGravity, which leaves yaw at 0.
 */
#include "Platform/AccelerometerMath.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace AccelerometerMath {

namespace {

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    // A string of only blanks gives an empty view, which parseNumber then rejects.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::optional<double> parseNumber(std::string_view text)
{
    text = trimmed(text);
    // from_chars takes no leading '+'; the kernel never writes one, but a hand-made file may.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring end to reach the last character rejects trailing text such as "1.5x". The isfinite
    // check rejects "inf" and "nan", which from_chars accepts.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<MountMatrix> parseMountMatrix(std::string_view text)
{
    MountMatrix matrix{};
    for (std::size_t row = 0; row < 3; ++row) {
        // Rows are split by ';' and cells by ','. The third row and third cell take whatever is
        // left, so a surplus separator ends up inside a cell and fails to parse. For example,
        // "1,0,0; 0,1,0; 0,0,1" gives the identity, with blanks trimmed by parseNumber.
        const std::size_t rowEnd = row < 2 ? text.find(';') : text.size();
        if (rowEnd == std::string_view::npos)
            return std::nullopt;
        std::string_view rowText = text.substr(0, rowEnd);
        text.remove_prefix(row < 2 ? rowEnd + 1 : rowEnd);
        for (std::size_t column = 0; column < 3; ++column) {
            const std::size_t cellEnd = column < 2 ? rowText.find(',') : rowText.size();
            if (cellEnd == std::string_view::npos)
                return std::nullopt;
            const std::optional<double> cell = parseNumber(rowText.substr(0, cellEnd));
            if (!cell)
                return std::nullopt;
            matrix[row][column] = *cell;
            rowText.remove_prefix(column < 2 ? cellEnd + 1 : cellEnd);
        }
    }
    return matrix;
}

Vector applyMountMatrix(const MountMatrix& matrix, Vector reading)
{
    const auto row = [&](const std::array<double, 3>& r) {
        return r[0] * reading.x + r[1] * reading.y + r[2] * reading.z;
    };
    return {row(matrix[0]), row(matrix[1]), row(matrix[2])};
}

bool isGravity(Vector reading)
{
    // This threshold is one tenth of standard gravity, about 0.98 m/s². Anything weaker, or not
    // finite, gives no usable direction.
    constexpr double leastGravity = 0.1 * 9.80665; // m/s²
    const double magnitude = std::sqrt(reading.x * reading.x + reading.y * reading.y + reading.z * reading.z);
    return std::isfinite(magnitude) && magnitude >= leastGravity;
}

DeviceMotion attitudeFromGravity(Vector gravity)
{
    // Qt's convention: the reaction to gravity.
    const double x = -gravity.x;
    const double y = -gravity.y;
    const double z = -gravity.z;
    const double pitch = std::atan2(y, std::hypot(x, z));
    double roll = -std::atan2(x, std::hypot(y, z));
    // Face down, roll continues past ±90° towards ±180°.
    if (z < 0)
        roll = (roll > 0 ? std::numbers::pi : -std::numbers::pi) - roll;
    return {pitch, roll, 0};
}

} // namespace AccelerometerMath
