// The measurement history on disk and over a folder that refuses writes.

#include "RoomMeasurementSamples.h"

#include "Platform/DiskDataFolder.h"
#include "Platform/TestDoubles/MemoryDataFolder.h"
#include "Services/Room/RoomMeasurementStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A fixed UTC instant at 08:00 plus n minutes, so minute(3) falls at 08:03 and sorts after
// minute(2); the file names the store writes carry this time, as 080300 for minute(3).
QDateTime minute(int n) { return QDateTime({2026, 12, 17}, {8, 0}, Qt::UTC).addSecs(60 * n); }

// Each test gets a fresh temporary directory and a DiskDataFolder over it, so no test sees
// another's files.
class RoomMeasurementStoreTest : public testing::Test {
protected:
    // Keeps the order entries() gives, so comparing these lists checks the listing order as well
    // as the labels.
    QStringList labels(const RoomMeasurementStore& store) const
    {
        QStringList labels;
        for (const auto& entry : store.entries())
            labels.append(entry.measurement.label);
        return labels;
    }
    // Only plain files, sorted by name, so an expected list can be compared whole.
    QStringList files() const { return QDir(temporary.path()).entryList(QDir::Files, QDir::Name); }
    // Seeds the folder with raw bytes the store never wrote; a failed open ends only this helper,
    // not the test, as gtest's fatal assertions do inside a void helper.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(temporary.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir temporary;
    // Declared after temporary on purpose: members are built in declaration order, so the path
    // exists before the folder takes it.
    DiskDataFolder folder{temporary.path()};
};

TEST_F(RoomMeasurementStoreTest, SavedMeasurementsAreListedNewestFirstAndOutliveTheStore)
{
    {
        RoomMeasurementStore store(folder);
        EXPECT_TRUE(store.entries().empty());
        // Saved at minutes 1, 3, 2, so the expected listing 3, 2, 1 can only come from ordering by
        // the measurement's time, not by the order of saving.
        for (const auto& [label, at] : {std::pair{"Antes", 1}, {"Después", 3}, {"Entre medias", 2}}) {
            const RoomMeasurementStore::Saved saved = store.save(sampleMeasurement(label, minute(at)));
            // gtest evaluates the streamed message only when the assertion fails, so error is
            // dereferenced only when it holds a value.
            ASSERT_FALSE(saved.error) << saved.error->toStdString();
            ASSERT_NE(store.find(saved.id), nullptr);
        }
        EXPECT_EQ(labels(store), (QStringList{"Después", "Entre medias", "Antes"}));
    }
    // The first store is gone at the closing brace, so this listing can only come from what was
    // written to disk.
    RoomMeasurementStore reread(folder);
    EXPECT_EQ(labels(reread), (QStringList{"Después", "Entre medias", "Antes"}));
    EXPECT_EQ(reread.entries().front().measurement, sampleMeasurement("Después", minute(3)));
    // Names follow the measurement time down to milliseconds, as minute(1) gives 080100-000,
    // whatever the order of saving.
    EXPECT_EQ(files(), (QStringList{"medicion-20261217-080100-000.json", "medicion-20261217-080200-000.json",
                                    "medicion-20261217-080300-000.json"}));
}

// Two saves at minute(0) would yield the same time-based name; distinct ids and two files show the
// store tells them apart.
TEST_F(RoomMeasurementStoreTest, TwoMeasurementsOfTheSameMomentKeepTheirOwnFiles)
{
    RoomMeasurementStore store(folder);
    const QString first = store.save(sampleMeasurement("Uno", minute(0))).id;
    const QString second = store.save(sampleMeasurement("Dos", minute(0))).id;
    EXPECT_NE(first, second);
    EXPECT_EQ(files().size(), 2);
}

TEST_F(RoomMeasurementStoreTest, TheTwentyFirstSavePrunesTheOldest)
{
    RoomMeasurementStore store(folder);
    // Fills the history to its limit of 20, at minutes 0 to 19.
    for (int n = 0; n < 20; ++n)
        store.save(sampleMeasurement(QStringLiteral("Barrido %1").arg(n), minute(n)));
    EXPECT_EQ(store.entries().size(), 20u);
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(temporary.path()).entryInfoList(QDir::Files))
        bytes += file.size();
    // Records the folder's size after 20 full measurements in gtest's XML output and on the
    // console.
    RecordProperty("historyFolderBytesAfter20", static_cast<int>(bytes));
    std::printf("history folder after 20 sweeps: %lld bytes\n", static_cast<long long>(bytes));

    // The 21st save is the newest, at minute 20, so the one dropped is "Barrido 0" at minute 0,
    // leaving "Barrido 1" last and its file gone.
    store.save(sampleMeasurement("Barrido 20", minute(20)));
    EXPECT_EQ(store.entries().size(), 20u);
    EXPECT_EQ(store.entries().front().measurement.label, "Barrido 20");
    EXPECT_EQ(store.entries().back().measurement.label, "Barrido 1");
    EXPECT_EQ(files().size(), 20);
    EXPECT_FALSE(files().contains("medicion-20261217-080000-000.json"));
}

// A clock set back makes each new measurement look older than the history:
// still the ones saved last are kept, in this run and in the next.
TEST_F(RoomMeasurementStoreTest, TheMeasurementsSavedLastAreKeptWhateverTheClockSays)
{
    // Either each old measurement is saved through a store of its own, or files are written
    // straight to the folder with no store involved.
    const struct {
        const char* name;
        bool filesFromBefore; // the history was saved before the order of saving was kept
    } cases[] = {{"saved by this store", false}, {"over files from before", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        DiskDataFolder disk(dir.path());
        // The old measurements sit at minutes 100 to 119, all later than the new ones at minutes 0
        // to 2, as a clock set back would make them.
        for (int n = 0; n < 20; ++n) {
            const RoomMeasurement old = sampleMeasurement(QStringLiteral("Antigua %1").arg(n), minute(100 + n));
            if (c.filesFromBefore)
                disk.write(QStringLiteral("m%1.json").arg(n), RoomMeasurementFile::toJson(old));
            else
                RoomMeasurementStore(disk).save(old);
        }
        QStringList taken;
        {
            RoomMeasurementStore store(disk);
            for (int n = 0; n < 3; ++n) {
                taken.append(QStringLiteral("Nueva %1").arg(n));
                // Each new measurement is older by its time than every kept one, so pruning by
                // time alone would drop it at once.
                const auto saved = store.save(sampleMeasurement(taken.back(), minute(n)));
                ASSERT_FALSE(saved.error);
                ASSERT_NE(store.find(saved.id), nullptr) << "the measurement just taken was pruned";
            }
            // Listed by their time all the same.
            EXPECT_EQ(labels(store).mid(17), (QStringList{taken[2], taken[1], taken[0]}));
        }
        // A new store reading the folder prunes again at start; the three taken last must still be
        // there.
        const QStringList reread = labels(RoomMeasurementStore(disk));
        EXPECT_EQ(reread.size(), 20);
        for (const QString& label : taken)
            EXPECT_TRUE(reread.contains(label)) << label.toStdString() << " was pruned at the next start";
        // 23 saved against a limit of 20 drops 3: the first three saved, "Antigua 0" to "Antigua
        // 2".
        for (int n = 0; n < 3; ++n)
            EXPECT_FALSE(reread.contains(QStringLiteral("Antigua %1").arg(n))) << "the oldest saved were kept";
    }
}

TEST_F(RoomMeasurementStoreTest, AFolderHoldingMoreThanItKeepsIsPrunedWhenRead)
{
    // Zero-padded names m00 to m21 keep name order equal to n; 22 files exceed the limit by two.
    for (int n = 0; n < 22; ++n)
        writeFile(QStringLiteral("m%1.json").arg(n, 2, 10, QChar(u'0')),
                  RoomMeasurementFile::toJson(sampleMeasurement(QString::number(n), minute(n))));
    RoomMeasurementStore store(folder);
    EXPECT_EQ(store.entries().size(), 20u);
    // Reading alone prunes "0" and "1", the two oldest by time, from the list and from the disk.
    EXPECT_EQ(store.entries().back().measurement.label, "2");
    EXPECT_EQ(files().size(), 20);
}

TEST_F(RoomMeasurementStoreTest, RenameAndDeleteChangeTheFolderToo)
{
    // The store is destroyed as the lambda returns, so the next block starts from disk only.
    const QString id = [&] {
        RoomMeasurementStore store(folder);
        store.save(sampleMeasurement("Otra", minute(0)));
        return store.save(sampleMeasurement("Antes", minute(1))).id;
    }();
    {
        RoomMeasurementStore store(folder);
        // A result that tests false means success; surrounding blanks are trimmed and the newline
        // becomes a space.
        EXPECT_FALSE(store.rename(id, "  Antes del\npanel "));
        EXPECT_EQ(store.find(id)->measurement.label, "Antes del panel");
        // A name of only blanks is refused and leaves the label as it was, as the next check
        // confirms.
        EXPECT_EQ(store.rename(id, " \n"), "El nombre de la medición no puede quedar vacío.");
        EXPECT_EQ(store.rename("ninguna.json", "X"), "Esa medición ya no está en el historial.");
        EXPECT_EQ(store.find(id)->measurement.label, "Antes del panel");
    }
    {
        RoomMeasurementStore store(folder);
        EXPECT_EQ(labels(store), (QStringList{"Antes del panel", "Otra"}));
        // The first remove succeeds; the second finds nothing and says so.
        EXPECT_FALSE(store.remove(id));
        EXPECT_EQ(store.remove(id), "Esa medición ya no está en el historial.");
        EXPECT_EQ(labels(store), QStringList{"Otra"});
    }
    EXPECT_EQ(labels(RoomMeasurementStore(folder)), QStringList{"Otra"});
    EXPECT_EQ(files().size(), 1);
}

TEST_F(RoomMeasurementStoreTest, FilesThatAreNotMeasurementsAreSetAsideAndTheRestListed)
{
    // Seeds truncated JSON, JSON of another kind, one good measurement and an empty file.
    writeFile("a-roto.json", "{\"kind\": \"vornRoom");
    writeFile("b-ajeno.json", R"({"theme": "dark"})");
    writeFile("c.json", RoomMeasurementFile::toJson(sampleMeasurement("Buena", minute(1))));
    writeFile("d-vacio.json", "");
    // An earlier set-aside copy already takes this name, so the empty file must be set aside as
    // d-vacio.json-2.corrupt, not overwrite it.
    writeFile("d-vacio.json.corrupt", "an earlier one");
    // Not a .json file: left in place and not reported.
    writeFile("notas.txt", "not ours");

    testing::internal::CaptureStdout();
    RoomMeasurementStore store(folder);
    const std::string console = testing::internal::GetCapturedStdout();

    EXPECT_EQ(labels(store), QStringList{"Buena"});
    EXPECT_EQ(files(), (QStringList{"a-roto.json.corrupt", "b-ajeno.json.corrupt", "c.json", "d-vacio.json-2.corrupt",
                                    "d-vacio.json.corrupt", "notas.txt"}));
    for (const char* name : {"a-roto.json", "b-ajeno.json", "d-vacio.json"})
        EXPECT_NE(console.find(std::string(name) + " is not a measurement"), std::string::npos) << console;

    testing::internal::CaptureStdout();
    // The .corrupt files are not read again, so a second start prints nothing.
    EXPECT_EQ(labels(RoomMeasurementStore(folder)), QStringList{"Buena"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "set aside once";
}

TEST_F(RoomMeasurementStoreTest, AFolderThatCannotBeWrittenSaysSoAndKeepsWhatItHeld)
{
    // Three folders a save cannot write to, each paired with the place the error message must
    // name.
    const struct {
        const char* name;
        std::function<std::unique_ptr<DataFolder>()> make;
        QString where;
    } folders[] = {
        {"under a file",
         [&]() -> std::unique_ptr<DataFolder> {
             // A plain file where a directory is needed, so the measurements folder cannot be
             // created beneath it.
             writeFile("un-archivo", "x");
             return std::make_unique<DiskDataFolder>(QDir(temporary.path()).filePath("un-archivo/measurements"));
         },
         "en la carpeta " + QDir(temporary.path()).filePath("un-archivo/measurements")},
        {"no data folder", [] { return std::make_unique<DiskDataFolder>(QString()); },
         "la app no tiene carpeta de datos"},
        {"read-only",
         []() -> std::unique_ptr<DataFolder> {
             auto memory = std::make_unique<MemoryDataFolder>();
             memory->files.insert("m.json", RoomMeasurementFile::toJson(sampleMeasurement("Guardada", minute(0))));
             // Holds one measurement but refuses every write, so rename and remove can be checked
             // too.
             memory->failWrites = true;
             return memory;
         },
         "en la carpeta /memoria/mediciones"},
    };
    for (const auto& [name, make, where] : folders) {
        const std::unique_ptr<DataFolder> unwritable = make();
        RoomMeasurementStore store(*unwritable);
        const QStringList before = labels(store);
        testing::internal::CaptureStdout();
        const RoomMeasurementStore::Saved saved = store.save(sampleMeasurement("Nueva", minute(5)));
        // The failed save is also reported on the console.
        EXPECT_NE(testing::internal::GetCapturedStdout().find("cannot write"), std::string::npos) << name;
        ASSERT_TRUE(saved.error) << name;
        EXPECT_EQ(*saved.error,
                  "No se pudo guardar la medición (" + where + "). Sigue en pantalla, pero no quedará en el historial.")
            << name;
        // A failed save adds nothing to the list.
        EXPECT_EQ(labels(store), before) << name;
        // Only a folder that held a measurement has one to rename or remove.
        if (!before.isEmpty()) {
            testing::internal::CaptureStdout();
            EXPECT_EQ(store.rename("m.json", "Otra"), "No se pudo cambiar el nombre de la medición.");
            EXPECT_EQ(store.remove("m.json"), "No se pudo borrar la medición.");
            // Ends the capture; its output is discarded.
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(labels(store), before);
        }
    }
}

} // namespace
