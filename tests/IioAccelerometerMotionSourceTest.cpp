#include "Platform/IioAccelerometerMotionSource.h"
#include "Platform/SerialQueue.h"

#include "EventWait.h"
#include "FakeIioTree.h"

#include <QThread>

#include <gtest/gtest.h>

#include <numbers>

namespace {

using AccelerometerMath::AxisCalibration;
using AccelerometerMath::MountMatrix;

constexpr double interval = 1.0 / 60.0;
constexpr double degreesPerRadian = 180 / std::numbers::pi;
constexpr AxisCalibration fineScale{0.001, 0};

// What a source hands its handler, and on which thread.
class Recorder {
public:
    MotionSource::Handler handler()
    {
        return [this](const DeviceMotion* motion, bool failed) {
            std::lock_guard lock(mutex_);
            threads_.push_back(QThread::currentThread());
            if (failed || !motion)
                ++failures_;
            else
                samples_.push_back(*motion);
        };
    }
    int sampleCount() const
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(samples_.size());
    }
    int failures() const
    {
        std::lock_guard lock(mutex_);
        return failures_;
    }
    DeviceMotion last() const
    {
        std::lock_guard lock(mutex_);
        return samples_.back();
    }
    bool allOn(QThread* thread) const
    {
        std::lock_guard lock(mutex_);
        return std::all_of(threads_.begin(), threads_.end(), [&](QThread* t) { return t == thread; });
    }
    // Every sample is within 0.05° of these angles.
    bool allRead(double pitchDegrees, double rollDegrees) const
    {
        std::lock_guard lock(mutex_);
        return std::all_of(samples_.begin(), samples_.end(), [&](const DeviceMotion& sample) {
            return std::abs(sample.pitch * degreesPerRadian - pitchDegrees) < 0.05 &&
                   std::abs(sample.roll * degreesPerRadian - rollDegrees) < 0.05;
        });
    }
    // The latest sample is within 0.05° of these angles.
    bool reads(double pitchDegrees, double rollDegrees) const
    {
        std::lock_guard lock(mutex_);
        return !samples_.empty() && std::abs(samples_.back().pitch * degreesPerRadian - pitchDegrees) < 0.05 &&
               std::abs(samples_.back().roll * degreesPerRadian - rollDegrees) < 0.05;
    }

private:
    mutable std::mutex mutex_;
    std::vector<DeviceMotion> samples_;
    std::vector<QThread*> threads_;
    int failures_ = 0;
};

class IioAccelerometerMotionSourceTest : public ::testing::Test {
protected:
    // An accelerometer as device 0, lying face up.
    void addAccelerometer()
    {
        tree.write(0, "name", "accel_3d\n");
        tree.write(0, "in_accel_scale", "0.001\n");
        tree.writeGravity(0, gravityAfterTurn('x', 0), fineScale);
    }
    IioAccelerometerMotionSource makeSource() const
    {
        return IioAccelerometerMotionSource(IioAccelerometer::find(tree.root()));
    }

    FakeIioTree tree;
    SerialQueue queue{QStringLiteral("test.motion.queue")};
    Recorder recorder;
};

TEST_F(IioAccelerometerMotionSourceTest, ReadsTheTurnOfTheMachineWhateverTheCalibrationAndMounting)
{
    // How the device describes itself, and how its raw counts are made.
    struct Device {
        std::vector<std::pair<std::string, std::string>> attributes;
        AxisCalibration calibration;
        MountMatrix mount = AccelerometerMath::identityMatrix;
    };
    const Device sharedScale{{{"in_accel_scale", "0.001\n"}}, fineScale};
    const Device perAxisScales{{{"in_accel_scale", "7\n"},
                                {"in_accel_x_scale", "0.001\n"},
                                {"in_accel_y_scale", "0.001\n"},
                                {"in_accel_z_scale", "0.001\n"}},
                               fineScale};
    const Device sharedOffset{{{"in_accel_scale", "0.001\n"}, {"in_accel_offset", "-300\n"}}, {0.001, -300}};
    const Device quarterTurn{{{"in_accel_scale", "0.001\n"}, {"in_mount_matrix", "0, -1, 0; 1, 0, 0; 0, 0, 1\n"}},
                             fineScale,
                             {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}};
    const Device upsideDown{{{"in_accel_scale", "0.001\n"}, {"mount_matrix", "1, 0, 0; 0, -1, 0; 0, 0, -1\n"}},
                            fineScale,
                            {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}};
    const struct {
        const char* what;
        const Device& device;
        char axis;
        double degrees;
        double pitch;
        double roll;
    } cases[] = {
        {"shared scale", sharedScale, 'x', 10, 10, 0},      {"shared scale", sharedScale, 'x', -10, -10, 0},
        {"shared scale", sharedScale, 'y', 10, 0, 10},      {"shared scale", sharedScale, 'y', -10, 0, -10},
        {"shared scale", sharedScale, 'z', 10, 0, 0},       {"per-axis scales win", perAxisScales, 'x', 10, 10, 0},
        {"shared offset", sharedOffset, 'y', 10, 0, 10},    {"in_mount_matrix", quarterTurn, 'x', 10, 10, 0},
        {"in_mount_matrix", quarterTurn, 'y', -10, 0, -10}, {"mount_matrix", upsideDown, 'y', 10, 0, 10},
        {"mount_matrix", upsideDown, 'x', -10, -10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << ": " << c.degrees << "° about " << c.axis);
        const FakeIioTree caseTree;
        for (const auto& [attribute, text] : c.device.attributes)
            caseTree.write(3, attribute, text);
        caseTree.writeGravity(3, gravityAfterTurn(c.axis, c.degrees), c.device.calibration, c.device.mount);
        IioAccelerometerMotionSource source(IioAccelerometer::find(caseTree.root()));
        ASSERT_TRUE(source.isDeviceMotionAvailable());
        Recorder caseRecorder;
        source.startDeviceMotionUpdates(interval, queue, caseRecorder.handler());
        ASSERT_TRUE(waitUntil([&] { return caseRecorder.sampleCount() > 0; }, 5));
        source.stopDeviceMotionUpdates();
        EXPECT_NEAR(caseRecorder.last().pitch * degreesPerRadian, c.pitch, 0.05);
        EXPECT_NEAR(caseRecorder.last().roll * degreesPerRadian, c.roll, 0.05);
        EXPECT_EQ(caseRecorder.last().yaw, 0);
    }
}

TEST_F(IioAccelerometerMotionSourceTest, FollowsTheMachineAsItTurnsOnTheQueuesThread)
{
    addAccelerometer();
    auto accelerometer = makeSource();
    QThread* queueThread = nullptr;
    queue.sync([&] { queueThread = QThread::currentThread(); });

    accelerometer.startDeviceMotionUpdates(interval, queue, recorder.handler());
    ASSERT_TRUE(waitUntil([&] { return recorder.reads(0, 0); }, 5));
    tree.writeGravity(0, gravityAfterTurn('x', 10), fineScale);
    ASSERT_TRUE(waitUntil([&] { return recorder.reads(10, 0); }, 5));
    tree.writeGravity(0, gravityAfterTurn('y', -10), fineScale);
    ASSERT_TRUE(waitUntil([&] { return recorder.reads(0, -10); }, 5));
    accelerometer.stopDeviceMotionUpdates();

    EXPECT_TRUE(recorder.allOn(queueThread));
    EXPECT_EQ(recorder.failures(), 0);
}

// A read that fails, or holds no gravity, is handed over as a failed sample
// (never as a level 0.0°), and polling goes on: once the device answers
// again, so do the samples.
TEST_F(IioAccelerometerMotionSourceTest, ABadReadIsSkippedAndReadingGoesOn)
{
    const struct {
        const char* what;
        std::function<void(const FakeIioTree&)> breakDevice;
    } cases[] = {
        {"value garbled", [](const FakeIioTree& tree) { tree.write(0, "in_accel_y_raw", "busy\n"); }},
        {"file missing", [](const FakeIioTree& tree) { std::filesystem::remove(tree.device(0) / "in_accel_y_raw"); }},
        {"device removed", [](const FakeIioTree& tree) { std::filesystem::remove_all(tree.device(0)); }},
        {"read fails",
         [](const FakeIioTree& tree) {
             // Opening a folder works, reading it fails (EISDIR), as a busy device's read does.
             std::filesystem::remove(tree.device(0) / "in_accel_z_raw");
             std::filesystem::create_directory(tree.device(0) / "in_accel_z_raw");
         }},
        {"scale 0", [](const FakeIioTree& tree) { tree.write(0, "in_accel_scale", "0\n"); }},
        // On its edge only y reads gravity: one write makes all three zero.
        {"all-zero vector", [](const FakeIioTree& tree) { tree.write(0, "in_accel_y_raw", "0\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FakeIioTree caseTree;
        caseTree.write(0, "in_accel_scale", "0.001\n");
        caseTree.writeGravity(0, gravityAfterTurn('x', 90), fineScale); // standing on its bottom edge
        IioAccelerometerMotionSource source(IioAccelerometer::find(caseTree.root()));
        Recorder caseRecorder;
        source.startDeviceMotionUpdates(interval, queue, caseRecorder.handler());
        ASSERT_TRUE(waitUntil([&] { return caseRecorder.sampleCount() > 0; }, 5));

        c.breakDevice(caseTree);
        ASSERT_TRUE(waitUntil([&] { return caseRecorder.failures() >= 3; }, 5)) << "bad reads are failed samples";
        EXPECT_TRUE(caseRecorder.allRead(90, 0)) << "no bad read passed for an angle, 0.0° least of all";

        std::filesystem::remove_all(caseTree.device(0) / "in_accel_z_raw");
        caseTree.write(0, "in_accel_scale", "0.001\n");
        caseTree.writeGravity(0, gravityAfterTurn('y', -10), fineScale);
        EXPECT_TRUE(waitUntil([&] { return caseRecorder.reads(0, -10); }, 5)) << "reading went on";
        source.stopDeviceMotionUpdates();
        EXPECT_TRUE(source.isDeviceMotionAvailable());
    }
}

TEST_F(IioAccelerometerMotionSourceTest, NoHandlerCallAfterStopAndARestartReplacesTheHandler)
{
    addAccelerometer();
    auto accelerometer = makeSource();
    Recorder first;
    accelerometer.startDeviceMotionUpdates(interval, queue, first.handler());
    ASSERT_TRUE(waitUntil([&] { return first.sampleCount() > 0; }, 5));
    accelerometer.startDeviceMotionUpdates(interval, queue, recorder.handler());
    const int firstCalls = first.sampleCount();
    ASSERT_TRUE(waitUntil([&] { return recorder.sampleCount() > 2; }, 5));
    accelerometer.stopDeviceMotionUpdates();
    const int calls = recorder.sampleCount();
    runEventsFor(0.2);

    EXPECT_EQ(first.sampleCount(), firstCalls);
    EXPECT_EQ(recorder.sampleCount(), calls);
}

TEST_F(IioAccelerometerMotionSourceTest, FindsTheFirstFolderWithAllThreeRawAccelerations)
{
    tree.write(0, "name", "als\n");
    tree.write(0, "in_illuminance_raw", "120\n");
    tree.write(1, "in_accel_x_raw", "0\n");
    tree.write(1, "in_accel_y_raw", "0\n");
    tree.write(10, "in_accel_scale", "0.001\n");
    tree.writeGravity(10, gravityAfterTurn('x', 0), fineScale);
    tree.write(2, "in_accel_scale", "0.001\n");
    tree.writeGravity(2, gravityAfterTurn('x', 0), fineScale);

    const auto found = IioAccelerometer::find(tree.root());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->folder().filename(), "iio:device2");
}

TEST_F(IioAccelerometerMotionSourceTest, NoUsableAccelerometerMeansNoDeviceMotion)
{
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> attributes;
    } cases[] = {
        {"empty root", {}},
        {"no z axis", {{"in_accel_x_raw", "0\n"}, {"in_accel_y_raw", "0\n"}}},
        {"garbled scale",
         {{"in_accel_x_raw", "0\n"},
          {"in_accel_y_raw", "0\n"},
          {"in_accel_z_raw", "-9800\n"},
          {"in_accel_scale", "?\n"}}},
        {"garbled offset",
         {{"in_accel_x_raw", "0\n"},
          {"in_accel_y_raw", "0\n"},
          {"in_accel_z_raw", "-9800\n"},
          {"in_accel_z_offset", "x\n"}}},
        {"garbled mount matrix",
         {{"in_accel_x_raw", "0\n"},
          {"in_accel_y_raw", "0\n"},
          {"in_accel_z_raw", "-9800\n"},
          {"in_mount_matrix", "1, 0\n"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FakeIioTree caseTree;
        for (const auto& [attribute, text] : c.attributes)
            caseTree.write(0, attribute, text);
        IioAccelerometerMotionSource source(IioAccelerometer::find(caseTree.root()));
        EXPECT_FALSE(source.isDeviceMotionAvailable());
        source.startDeviceMotionUpdates(interval, queue, recorder.handler());
        runEventsFor(0.05);
        source.stopDeviceMotionUpdates();
    }
    EXPECT_FALSE(IioAccelerometer::find("/nonexistent/iio/devices"));
    EXPECT_EQ(recorder.sampleCount() + recorder.failures(), 0);
}

} // namespace
