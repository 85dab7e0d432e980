// Every writer of the app on a disk that fills up: the old file stays as it
// was, nothing half-written is left beside it, and the failure is said.
//
// The suite runs in its sandbox, a private mount namespace, where each case
// mounts a 1 MiB tmpfs of its own.

#include "Platform/DiskDataFolder.h"
#include "Platform/JsonSettingsStore.h"
#include "Platform/WholeFile.h"
#include "Services/Microphone/CalibrationStore.h"
#include "Services/Room/ImpulseResponseFile.h"
#include "Services/Room/RoomMeasurementStore.h"

#include "RoomMeasurementSamples.h"
#include "SmallDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Files = QMap<QString, QByteArray>;

constexpr const char* fillerName = SmallDisk::fillerName;

// Every file under `folder` (hidden ones too) with its bytes, but the filler.
Files filesUnder(const QString& folder)
{
    Files files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QString name = QDir(folder).relativeFilePath(path);
        if (name != QLatin1String(fillerName) && file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

// Bytes of about the size that showed the fault: more than fits on a full
// disk, less than Qt's write buffer, so that only the last flush fails.
QByteArray text(int generation)
{
    QByteArray bytes;
    for (int line = 0; bytes.size() < 3000; ++line)
        bytes += QByteArray::number(20 + line * 10) + ' ' + QByteArray::number(generation * 0.5 - line * 0.01) + '\n';
    return bytes;
}

// Writes generation `n` into the folder; says whether the writer reported
// success.
using Save = std::function<bool(const QString& folder, int n)>;

struct Writer {
    const char* name;
    std::function<Save()> make; // a fresh writer, with whatever state it keeps
    friend void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }
};

Save wholeFile()
{
    return [](const QString& folder, int n) { return !WholeFile::write(QDir(folder).filePath("a.txt"), text(n)); };
}

Save dataFolder()
{
    return [](const QString& folder, int n) {
        DiskDataFolder disk(folder);
        return !disk.write(QStringLiteral("a.json"), text(n));
    };
}

// The settings tell their failure on the console only.
Save settings()
{
    return [](const QString& folder, int n) {
        testing::internal::CaptureStdout();
        {
            JsonSettingsStore store(QDir(folder).filePath("settings.json"));
            store.setValue(QStringLiteral("vorn.sync.lastHost"), QString::fromLatin1(text(n)));
        }
        const QString said = QString::fromStdString(testing::internal::GetCapturedStdout());
        return !said.contains(QStringLiteral("cannot write"));
    };
}

// A new measurement, then its label rewritten; failures come back in Spanish
// and name the folder.
Save measurements()
{
    auto folder = std::make_shared<std::unique_ptr<DiskDataFolder>>();
    auto store = std::make_shared<std::unique_ptr<RoomMeasurementStore>>();
    auto id = std::make_shared<QString>();
    return [=](const QString& path, int n) {
        if (!*store) {
            *folder = std::make_unique<DiskDataFolder>(path);
            *store = std::make_unique<RoomMeasurementStore>(**folder);
        }
        if (id->isEmpty()) {
            const RoomMeasurementStore::Saved saved = (*store)->save(sampleMeasurement());
            *id = saved.id;
            return !saved.error;
        }
        const auto error = (*store)->rename(*id, QStringLiteral("Medición %1").arg(n));
        return !error;
    };
}

Save calibrations()
{
    return [](const QString& folder, int n) {
        CalibrationStore store(QDir(folder).filePath("calibrations"));
        return !store.importBytes(text(n), QStringLiteral("Micro %1.txt").arg(n)).error;
    };
}

Save impulseResponses()
{
    return [](const QString& folder, int n) {
        ImpulseResponse response;
        response.sampleRate = 48000;
        response.samples.assign(750, 0.25f * static_cast<float>(n));
        return !ImpulseResponseFile::writeWav(QDir(folder).filePath("sala.wav"), response) &&
               !ImpulseResponseFile::writeDecayCsv(QDir(folder).filePath("sala.csv"), {});
    };
}

class FullDiskTest : public testing::TestWithParam<Writer> {};

TEST_P(FullDiskTest, KeepsTheOldFileWholeAndSaysSo)
{
    SmallDisk disk;
    ASSERT_TRUE(disk.isMounted()) << "cannot mount a small disk: " << disk.error();
    const Save save = GetParam().make();
    ASSERT_TRUE(save(disk.path(), 1)) << "the first save, with room to spare, failed";
    const Files before = filesUnder(disk.path());
    ASSERT_FALSE(before.isEmpty());

    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(save(disk.path(), 2)) << "a save on a full disk was reported as done";
    EXPECT_EQ(filesUnder(disk.path()), before) << "the old files were changed, or a partial one was left";

    ASSERT_TRUE(QFile::remove(QDir(disk.path()).filePath(fillerName)));
    EXPECT_TRUE(save(disk.path(), 3)) << "once there is room again, saving works";
    EXPECT_NE(filesUnder(disk.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FullDiskTest,
    testing::Values(Writer{"WholeFile", wholeFile}, Writer{"DataFolder", dataFolder}, Writer{"Settings", settings},
                    Writer{"Measurements", measurements}, Writer{"Calibrations", calibrations},
                    Writer{"ImpulseResponses", impulseResponses}),
    [](const testing::TestParamInfo<Writer>& info) { return info.param.name; });

TEST(FullDiskMessageTest, AMeasurementThatCannotBeSavedNamesItsFolder)
{
    SmallDisk disk;
    ASSERT_TRUE(disk.isMounted()) << disk.error();
    ASSERT_TRUE(disk.fill());
    DiskDataFolder folder(disk.path());
    RoomMeasurementStore store(folder);
    testing::internal::CaptureStdout();
    const RoomMeasurementStore::Saved saved = store.save(sampleMeasurement());
    const QString console = QString::fromStdString(testing::internal::GetCapturedStdout());
    ASSERT_TRUE(saved.error);
    EXPECT_TRUE(saved.error->contains(disk.path())) << saved.error->toStdString();
    EXPECT_TRUE(console.contains(QStringLiteral("No space left on device"))) << console.toStdString();
    EXPECT_TRUE(store.entries().empty());
}

} // namespace
