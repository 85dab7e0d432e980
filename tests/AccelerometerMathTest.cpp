/*
 * Checks the pure accelerometer math. It parses sysfs numbers and mount matrices, applies a matrix
 * by rows, and calibrates raw values. It also turns a gravity vector into pitch and roll, and
 * decides whether a reading holds gravity at all. Angles are compared in degrees against turns
 * that `gravityAfterTurn` makes about one axis.
 */
#include "Platform/AccelerometerMath.h"

#include "FakeIioTree.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <numbers>

namespace {

using namespace AccelerometerMath;

// Converts the radians `attitudeFromGravity` returns into the degrees the cases are written in.
constexpr double degreesPerRadian = 180 / std::numbers::pi;

TEST(AccelerometerMathTest, ParsesSysfsNumbersAndRejectsAnythingElse)
{
    // Whitespace around a number and a leading plus are accepted. Empty text, trailing letters,
    // hex, NaN, infinity, a value that overflows a double (1e400) and two numbers are refused.
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"-512\n", -512},      {"0.009576806\n", 0.009576806}, {"  12 ", 12},           {"+3", 3},
        {"", std::nullopt},    {"\n", std::nullopt},           {"12abc", std::nullopt}, {"0x10", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt},          {"1e400", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(AccelerometerMathTest, ParsesTheKernelMountMatrixByRows)
{
    const auto matrix = parseMountMatrix("0, 1, 0; -1, 0, 0; 0, 0, 0.5\n");
    ASSERT_TRUE(matrix);
    EXPECT_EQ(*matrix, (MountMatrix{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 0.5}}}));

    // Each output is one row's dot product with (1, 2, 3): x = 0·1 + 1·2 + 0·3 = 2, y = −1, and z
    // = 0.5·3 = 1.5.
    const Vector turned = applyMountMatrix(*matrix, {1, 2, 3});
    EXPECT_DOUBLE_EQ(turned.x, 2);
    EXPECT_DOUBLE_EQ(turned.y, -1);
    EXPECT_DOUBLE_EQ(turned.z, 1.5);
}

TEST(AccelerometerMathTest, RejectsMountMatricesThatAreNotThreeByThree)
{
    // Rejects too few or too many rows or columns, a non-numeric entry, and rows whose entries
    // lack commas.
    for (const char* text : {"", "1, 0, 0; 0, 1, 0", "1, 0; 0, 1, 0; 0, 0, 1", "1, 0, 0, 0; 0, 1, 0; 0, 0, 1",
                             "1, 0, 0; 0, 1, 0; 0, 0, 1; 0, 0, 0", "a, 0, 0; 0, 1, 0; 0, 0, 1", "1 0 0; 0 1 0; 0 0 1"})
        EXPECT_FALSE(parseMountMatrix(text)) << '"' << text << '"';
}

TEST(AccelerometerMathTest, CalibrationAddsTheOffsetBeforeScaling)
{
    // The offset comes first: (100 − 20) · 0.5 = 40, where scaling first would give 100 · 0.5 − 20
    // = 30.
    EXPECT_DOUBLE_EQ(calibrated(100, {0.5, -20}), 40);
}

// Turning the machine the way Qt's rotation sensor calls positive pitch
// (top edge up) or positive roll (right edge down) reads the same angle.
TEST(AccelerometerMathTest, AttitudeFollowsTheTurnOfTheMachine)
{
    // A turn about z leaves pitch and roll at 0, and a 120° turn about y still reads as 120° of
    // roll, past the quarter turn.
    const struct {
        char axis;
        double degrees;
        double pitch;
        double roll;
    } cases[] = {
        {'x', 10, 10, 0}, {'x', -10, -10, 0}, {'y', 10, 0, 10},   {'y', -10, 0, -10},
        {'z', 10, 0, 0},  {'x', 0, 0, 0},     {'y', 120, 0, 120},
    };
    for (const auto& c : cases) {
        const DeviceMotion motion = attitudeFromGravity(gravityAfterTurn(c.axis, c.degrees));
        EXPECT_NEAR(motion.pitch * degreesPerRadian, c.pitch, 1e-9) << c.axis << ' ' << c.degrees;
        EXPECT_NEAR(motion.roll * degreesPerRadian, c.roll, 1e-9) << c.axis << ' ' << c.degrees;
        // Gravity alone fixes no heading, so yaw stays 0 in every case.
        EXPECT_EQ(motion.yaw, 0);
    }
}

TEST(AccelerometerMathTest, AttitudeIsScaleFreeAndDefinedInFreeFall)
{
    const DeviceMotion small = attitudeFromGravity(gravityAfterTurn('x', 10));
    const Vector g = gravityAfterTurn('x', 10);
    // The same direction a thousand times longer must give the same pitch.
    const DeviceMotion large = attitudeFromGravity({g.x * 1000, g.y * 1000, g.z * 1000});
    EXPECT_NEAR(small.pitch, large.pitch, 1e-12);

    // A zero vector must still give finite angles rather than NaN.
    const DeviceMotion still = attitudeFromGravity({0, 0, 0});
    EXPECT_TRUE(std::isfinite(still.pitch) && std::isfinite(still.roll));
}

// Zeros have no direction: they would read as a machine lying perfectly level.
TEST(AccelerometerMathTest, OnlyAReadingWithGravityInItGivesAnAttitude)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        Vector reading;
        bool gravity;
    } cases[] = {
        {gravityAfterTurn('x', 10), true}, {{0, 0, -1.0}, true}, {{0, 0, 0}, false},    {{0.5, 0, -0.5}, false},
        {{nan, 0, -9.8}, false},           {{0, inf, 0}, false}, {{0, 0, -1000}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccelerometerMath::isGravity(c.reading), c.gravity)
            << c.reading.x << ", " << c.reading.y << ", " << c.reading.z;
}

} // namespace
