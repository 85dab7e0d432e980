/*
 * Tests CalibrationStore, which keeps each imported calibration as an unchanged copy of its bytes,
 * under the original file name, in a subfolder of its own inside a store folder. A store rebuilds
 * its list by parsing those copies each time it is constructed, and lists the entries
 * alphabetically without regard to letter case. importFile and importBytes return an ImportOutcome
 * with an error, the resulting name and whether an entry was replaced. remove, find, reload and
 * whyUnavailable work by calibration name. Copies that cannot be used are skipped with a console
 * line on stdout, which the tests capture.
 */
#include "GuardedFifo.h"
#include "Services/Microphone/CalibrationFile.h"
#include "Services/Microphone/CalibrationStore.h"
#include "Services/Microphone/MicCompensation.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Texts in failure messages as text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// A file with CRLF line ends, a sensitivity header and a serial. It has a 0 to +6 dB step between
// 4999 and 5000 Hz, so its stored curve is 0 in the lowest band and about −6 in the last.
const QByteArray umik = "\"Sens Factor =-1.378dB, SERNO: 7000123\"\r\n20\t0\r\n4999\t0\r\n5000\t6\r\n20000\t6\r\n";
// A file with a sensitivity line, no serial and a flat +1 dB curve, so its name is the base of
// whatever file name it is imported under.
const QByteArray dayton = "*1000Hz -40.3\n20 1\n20000 1\n";

// Creates the parent folders first. An ASSERT in a void helper only returns from the helper, so
// the calling test carries on after a failure here.
void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Returns an empty array when the file cannot be opened, so a comparison fails instead of the test
// crashing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the store's order, so comparisons against a list also check the sorting.
QStringList namesIn(const CalibrationStore& store)
{
    QStringList names;
    for (const CalibrationStore::Entry& entry : store.entries())
        names.append(entry.calibration.name);
    return names;
}

// Empty pieces are dropped, so a trailing newline adds no line.
QStringList consoleLines(const std::string& output)
{
    return QString::fromStdString(output).split(u'\n', Qt::SkipEmptyParts);
}

// Each test gets fresh temporary folders that are deleted with their contents afterwards.
// storeFolder points to a path that does not exist yet; original paths lie in the separate user
// folder.
class CalibrationStoreTest : public testing::Test {
protected:
    QString storeFolder() const { return dataDir.filePath(QStringLiteral("VornStudio/calibrations")); }
    QString original(const QString& name) const { return userDir.filePath(name); }

    QTemporaryDir dataDir;
    QTemporaryDir userDir;
};

TEST_F(CalibrationStoreTest, AnImportOutlivesTheOriginalAndARestart)
{
    writeFile(original(QStringLiteral("UMIK-1.txt")), umik);
    {
        // A new store over a folder that does not exist has no entries.
        CalibrationStore store(storeFolder());
        EXPECT_TRUE(store.entries().empty());
        const CalibrationStore::ImportOutcome outcome = store.importFile(original(QStringLiteral("UMIK-1.txt")));
        EXPECT_EQ(outcome.error, std::nullopt);
        EXPECT_EQ(outcome.name, QStringLiteral("UMIK-1 (7000123)"));
        EXPECT_FALSE(outcome.replaced);
        // The inner block destroys this store, so the next one can learn about the import only
        // from disk.
        EXPECT_EQ(namesIn(store), QStringList{"UMIK-1 (7000123)"});
    }
    // The original moves away; the app starts again.
    ASSERT_TRUE(QFile::remove(original(QStringLiteral("UMIK-1.txt"))));
    const CalibrationStore store(storeFolder());
    ASSERT_EQ(namesIn(store), QStringList{"UMIK-1 (7000123)"});
    const CalibrationStore::Entry& entry = store.entries().front();
    EXPECT_EQ(readFile(entry.path), umik); // the original bytes, under the original name
    EXPECT_EQ(QFileInfo(entry.path).fileName(), QStringLiteral("UMIK-1.txt"));
    // The copy sits inside the store folder.
    EXPECT_TRUE(entry.path.startsWith(storeFolder() + u'/'));
    EXPECT_EQ(entry.calibration.serialNumber, QStringLiteral("7000123"));
    EXPECT_EQ(entry.calibration.sensitivity,
              (CalibrationFile::Sensitivity{-1.378, CalibrationFile::Sensitivity::Unit::DbFactor}));
    EXPECT_EQ(entry.calibration.points.size(), 4u);
    EXPECT_EQ(entry.profile.name, entry.calibration.name);
    // The profile's curve is bandCorrection of the parsed points.
    EXPECT_EQ(entry.profile.curve, CalibrationFile::bandCorrection(entry.calibration.points));
    // From the step file: about −6 in the last band, exactly 0 in the first.
    EXPECT_NEAR(entry.profile.curve[63], -6.0f, 0.1f);
    EXPECT_EQ(entry.profile.curve[0], 0.0f);

    // What the room screen offers and applies.
    const std::vector<MicCompensation::Profile> profiles = store.profiles();
    // profiles() gives one Profile per entry, and profileNames puts it after the built-in names.
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(MicCompensation::profileNames(profiles).last(), QStringLiteral("UMIK-1 (7000123)"));
    EXPECT_EQ(MicCompensation::curveFor(QStringLiteral("UMIK-1 (7000123)"), profiles), entry.profile.curve);
    // find returns a pointer into the store's own entries, and only the whole name matches.
    EXPECT_EQ(store.find(QStringLiteral("UMIK-1 (7000123)")), &entry);
    EXPECT_EQ(store.find(QStringLiteral("UMIK-1")), nullptr);
}

TEST_F(CalibrationStoreTest, ListsByNameAndReplacesAnImportOfTheSameName)
{
    CalibrationStore store(storeFolder());
    // The folders in the path do not affect the name.
    EXPECT_EQ(store.importBytes(dayton, QStringLiteral("/media/usb/emm6 99-56230.txt")).error, std::nullopt);
    EXPECT_EQ(store.importBytes(umik, QStringLiteral("UMIK-1.txt")).error, std::nullopt);
    // The same bytes under another file name become a second entry.
    EXPECT_EQ(store.importBytes(dayton, QStringLiteral("AAA.cal")).error, std::nullopt);
    EXPECT_EQ(namesIn(store), (QStringList{"AAA", "emm6 99-56230", "UMIK-1 (7000123)"}));

    // The same microphone's newer file.
    const QByteArray newer = "\"Sens Factor =-1.2dB, SERNO: 7000123\"\n20 3\n20000 3\n";
    // Importing a file that parses to a name already in use replaces that entry instead of adding
    // one.
    const CalibrationStore::ImportOutcome outcome = store.importBytes(newer, QStringLiteral("UMIK-1.txt"));
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_TRUE(outcome.replaced);
    EXPECT_EQ(namesIn(store), (QStringList{"AAA", "emm6 99-56230", "UMIK-1 (7000123)"}));
    // The newer file's flat +3 dB curve gives −3 in every band.
    EXPECT_EQ(store.find(QStringLiteral("UMIK-1 (7000123)"))->profile.curve, BandLayout::filled(-3.0f));

    const CalibrationStore restarted(storeFolder());
    EXPECT_EQ(namesIn(restarted), namesIn(store));
    EXPECT_EQ(restarted.find(QStringLiteral("UMIK-1 (7000123)"))->profile.curve, BandLayout::filled(-3.0f));
    // After a restart the stored bytes are the newer file's.
    EXPECT_EQ(readFile(restarted.find(QStringLiteral("UMIK-1 (7000123)"))->path), newer);
    // One folder a calibration, and no leftovers of the replacement.
    EXPECT_EQ(QDir(storeFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 3);
}

TEST_F(CalibrationStoreTest, RemovesAStoredCalibration)
{
    CalibrationStore store(storeFolder());
    ASSERT_EQ(store.importBytes(umik, QStringLiteral("UMIK-1.txt")).error, std::nullopt);
    ASSERT_EQ(store.importBytes(dayton, QStringLiteral("emm6.txt")).error, std::nullopt);
    const QString storedPath = store.find(QStringLiteral("UMIK-1 (7000123)"))->path;

    // Success returns no message, and both the copy and its subfolder are deleted.
    EXPECT_EQ(store.remove(QStringLiteral("UMIK-1 (7000123)")), std::nullopt);
    EXPECT_EQ(namesIn(store), QStringList{"emm6"});
    EXPECT_FALSE(QFileInfo::exists(storedPath));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(storedPath).absolutePath()));
    // Removing a name that is not there returns a message instead.
    EXPECT_EQ(store.remove(QStringLiteral("UMIK-1 (7000123)")),
              QStringLiteral("No hay ninguna calibración importada con el nombre «UMIK-1 (7000123)»."));

    // A fresh store confirms that the removal reached the disk.
    EXPECT_EQ(namesIn(CalibrationStore(storeFolder())), QStringList{"emm6"});
}

TEST_F(CalibrationStoreTest, RefusedImportsStoreNothing)
{
    CalibrationStore store(storeFolder());
    // The parser's messages come through unchanged. A valid file is still refused when its name
    // would be a built-in one, because curveFor always resolves that name to the built-in curve.
    const struct {
        QByteArray bytes;
        QString fileName;
        QString error;
    } cases[] = {
        {QByteArray(), QStringLiteral("vacio.txt"), QStringLiteral("El archivo de calibración está vacío.")},
        {"1000 0\n", QStringLiteral("uno.txt"),
         QStringLiteral("El archivo tiene una sola fila de frecuencia y dB; hacen falta al menos dos.")},
        {"20 0\n20000 0\n", QStringLiteral("Dayton EMM-6.txt"),
         QStringLiteral("«Dayton EMM-6» es el nombre de un micrófono de la lista; cambia el nombre del archivo e "
                        "impórtalo de nuevo.")},
        {"20 0\n20000 0\n", QStringLiteral("Lineal Plano.cal"),
         QStringLiteral("«Lineal Plano» es el nombre de un micrófono de la lista; cambia el nombre del archivo e "
                        "impórtalo de nuevo.")},
    };
    for (const auto& c : cases) {
        const CalibrationStore::ImportOutcome outcome = store.importBytes(c.bytes, c.fileName);
        EXPECT_EQ(outcome.error, c.error) << c.fileName.toStdString();
        // Every refusal leaves the outcome's name empty.
        EXPECT_TRUE(outcome.name.isEmpty());
    }
    // The message names only the file, not its full path.
    EXPECT_EQ(store.importFile(original(QStringLiteral("missing.txt"))).error,
              QStringLiteral("No se pudo leer el archivo «missing.txt»."));
    // Over 1 MB, from a file: refused without being read whole.
    writeFile(original(QStringLiteral("big.txt")), QByteArray(3 * CalibrationFile::maxFileSize, '#'));
    EXPECT_EQ(store.importFile(original(QStringLiteral("big.txt"))).error,
              QStringLiteral("El archivo pasa de 1 MB; no parece un archivo de calibración."));

    EXPECT_TRUE(store.entries().empty());
    // Hidden entries are listed too, so a leftover temporary import folder would also fail this
    // check.
    EXPECT_TRUE(QDir(storeFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A pipe would block the open until something wrote to it, a device might
// never end: both are refused before they are opened, as is a folder.
TEST_F(CalibrationStoreTest, OnlyRegularFilesAreRead)
{
    // A named pipe at the user's path; fired() reports whether something opened it.
    GuardedFifo pipe(original(QStringLiteral("UMIK-1.txt")));
    ASSERT_TRUE(pipe.made());
    // A symbolic link to the pipe: the type of the target decides, while the message names the
    // link.
    ASSERT_TRUE(QFile::link(pipe.path(), original(QStringLiteral("link.txt"))));
    ASSERT_TRUE(QDir().mkpath(original(QStringLiteral("folder.cal"))));
    // Builds the expected message, which names only the file.
    const auto notRegular = [](const char* name) {
        return QStringLiteral("«%1» no es un archivo normal (es una tubería, un dispositivo o un socket); elige un "
                              "archivo de calibración.")
            .arg(QString::fromUtf8(name));
    };
    const struct {
        const char* what;
        QString path;
        QString error;
    } cases[] = {
        {"a named pipe", pipe.path(), notRegular("UMIK-1.txt")},
        {"a link to a named pipe", original(QStringLiteral("link.txt")), notRegular("link.txt")},
        {"a device that reads empty", QStringLiteral("/dev/null"), notRegular("null")},
        {"a device that never ends", QStringLiteral("/dev/zero"), notRegular("zero")},
        {"a folder", original(QStringLiteral("folder.cal")),
         QStringLiteral("«folder.cal» es una carpeta; elige un archivo de calibración.")},
    };
    CalibrationStore store(storeFolder());
    for (const auto& c : cases) {
        EXPECT_EQ(store.importFile(c.path).error, c.error) << c.what;
        // The static readFile makes the same check on its own and returns the message as the
        // QString side of Checked.
        const CalibrationStore::Checked checked = CalibrationStore::readFile(c.path);
        ASSERT_TRUE(std::holds_alternative<QString>(checked)) << c.what;
        EXPECT_EQ(std::get<QString>(checked), c.error) << c.what;
    }
    EXPECT_FALSE(pipe.fired()) << "the pipe was opened, and would have blocked";
    EXPECT_TRUE(store.entries().empty());
}

// A stored copy damaged or gone is not listed; the store says why, for a
// choice of it kept meanwhile, and takes it up again once it is put back.
TEST_F(CalibrationStoreTest, AStoredCopyThatCannotBeReadSaysWhyAndIsTakenUpWhenPutBack)
{
    const QString name = QStringLiteral("UMIK-1 (7000123)");
    // Makes a damage action that overwrites the stored copy with the given bytes.
    const auto rewrite = [](const QByteArray& bytes) {
        return [bytes](const QString& path) { writeFile(path, bytes); };
    };
    const struct {
        const char* what;
        std::function<void(const QString&)> damage;
        QString reason;
    } cases[] = {
        {"garbled", rewrite("20 0\n10 0\n"),
         "su archivo guardado no es válido (las frecuencias deben ir de menor a mayor; la línea 2 no lo cumple)"},
        {"cut after its first row", rewrite(umik.left(umik.indexOf("4999"))),
         "su archivo guardado no es válido (el archivo tiene una sola fila de frecuencia y dB; hacen falta al menos "
         "dos)"},
        {"emptied", rewrite(QByteArray()), "su archivo guardado no es válido (el archivo de calibración está vacío)"},
        {"replaced by a folder",
         [](const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QDir().mkpath(path));
         },
         "no se encuentra su archivo guardado"},
        {"with its folder gone", [](const QString& path) { ASSERT_TRUE(QFileInfo(path).dir().removeRecursively()); },
         "no se encuentra su archivo guardado"},
        {"with a second file beside it",
         [](const QString& path) { writeFile(QFileInfo(path).dir().filePath(QStringLiteral("copia.txt")), dayton); },
         "su carpeta guardada tiene más de un archivo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty store folder.
        ASSERT_TRUE(QDir(storeFolder()).removeRecursively());
        CalibrationStore store(storeFolder());
        ASSERT_EQ(store.importBytes(umik, QStringLiteral("UMIK-1.txt")).error, std::nullopt);
        // A copy, so that its path and profile can be compared after other stores have been made.
        const CalibrationStore::Entry imported = store.entries().front();
        c.damage(imported.path);

        // The restart prints a skip line for the damaged copy; capturing it keeps it out of the
        // test's output, and the text is discarded.
        testing::internal::CaptureStdout();
        CalibrationStore restarted(storeFolder());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(restarted.find(name), nullptr);
        EXPECT_EQ(restarted.whyUnavailable(name), c.reason);
        // reload fails while the damage is still there, and the reason stays the same.
        EXPECT_FALSE(restarted.reload(name)) << "still damaged";
        EXPECT_EQ(restarted.whyUnavailable(name), c.reason);

        // Put back as it was.
        ASSERT_TRUE(QFileInfo(imported.path).dir().removeRecursively());
        // Rewrites the folder and the original bytes at the same path.
        writeFile(imported.path, umik);
        // reload picks the copy up without a restart, and the profile is the same as at import.
        ASSERT_TRUE(restarted.reload(name));
        ASSERT_NE(restarted.find(name), nullptr);
        EXPECT_EQ(restarted.find(name)->profile, imported.profile);
        EXPECT_EQ(namesIn(restarted), QStringList{name});
        // A fresh store lists it as well.
        EXPECT_EQ(namesIn(CalibrationStore(storeFolder())), QStringList{name});
    }
}

TEST_F(CalibrationStoreTest, ACorruptStoredFileIsSkippedWithAConsoleLine)
{
    {
        CalibrationStore store(storeFolder());
        ASSERT_EQ(store.importBytes(umik, QStringLiteral("UMIK-1.txt")).error, std::nullopt);
        ASSERT_EQ(store.importBytes(dayton, QStringLiteral("emm6.txt")).error, std::nullopt);
        // Damaged on disk later.
        writeFile(store.find(QStringLiteral("emm6"))->path, "20 0\n10 0\n");
    }
    // Other damage: an empty folder, a folder with two files, a file of
    // another kind, a copy that takes a built-in name, an interrupted import.
    const QDir root(storeFolder());
    // An empty subfolder and a subfolder with two files each get their own console line.
    ASSERT_TRUE(root.mkpath(QStringLiteral("empty")));
    writeFile(root.filePath(QStringLiteral("two/a.txt")), dayton);
    writeFile(root.filePath(QStringLiteral("two/b.txt")), dayton);
    writeFile(root.filePath(QStringLiteral("binary/x.cal")), QByteArray("\0\1\2\3", 4));
    writeFile(root.filePath(QStringLiteral("builtin/Lineal Plano.txt")), dayton);
    // Neither the interrupted-import folder nor a loose file at the top level gives an entry or a
    // line: only five lines are expected, one for each of the five checks below.
    writeFile(root.filePath(QStringLiteral(".import-abc123/half.txt")), "20 0\n");
    writeFile(root.filePath(QStringLiteral("stray.txt")), dayton);

    testing::internal::CaptureStdout();
    const CalibrationStore store(storeFolder());
    const QStringList lines = consoleLines(testing::internal::GetCapturedStdout());

    EXPECT_EQ(namesIn(store), QStringList{"UMIK-1 (7000123)"});
    // Joined lines are printed on failure, to show what was reported.
    ASSERT_EQ(lines.size(), 5) << lines.join(u'\n').toStdString();
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("VORN calibration: "))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral("; skipped"))) << line.toStdString();
    }
    const QString all = lines.join(u'\n');
    // The console line quotes the parser's message as it is, with its capital letter and period.
    EXPECT_TRUE(all.contains(QStringLiteral("emm6.txt is not a calibration file (Las frecuencias deben ir de menor a "
                                            "mayor; la línea 2 no lo cumple.)")))
        << all.toStdString();
    // A folder problem names the folder and its count of files.
    EXPECT_TRUE(all.contains(root.filePath(QStringLiteral("empty")) + QStringLiteral(" holds 0 files")));
    EXPECT_TRUE(all.contains(root.filePath(QStringLiteral("two")) + QStringLiteral(" holds 2 files")));
    EXPECT_TRUE(all.contains(QStringLiteral("x.cal is not a calibration file")));
    EXPECT_TRUE(all.contains(QStringLiteral("takes the built-in profile name Lineal Plano")));
    // Nothing is deleted: a later version may read what this one cannot.
    EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("binary/x.cal"))));

    // A good import beside the damage still works, and the list still loads.
    testing::internal::CaptureStdout();
    CalibrationStore again(storeFolder());
    // Importing under the damaged copy's name succeeds, and a fresh store lists that name beside
    // the good one.
    EXPECT_EQ(again.importBytes(dayton, QStringLiteral("emm6.txt")).error, std::nullopt);
    EXPECT_EQ(namesIn(CalibrationStore(storeFolder())), (QStringList{"emm6", "UMIK-1 (7000123)"}));
    // Both constructions print the skip lines again, so the output is captured and discarded.
    testing::internal::GetCapturedStdout();
}

TEST_F(CalibrationStoreTest, NamesThatNeedNoFolderOfTheirOwn)
{
    CalibrationStore store(storeFolder());
    // Characters that a folder name could not hold, a name with no base.
    const QByteArray withSerial = "\"Sens Factor =0dB, SERNO: 12/34\"\n20 0\n20000 0\n";
    // The slash from the serial stays in the name. After a restart the name is still there,
    // because it comes from parsing the stored copy under its original file name.
    EXPECT_EQ(store.importBytes(withSerial, QStringLiteral("mic.txt")).name, QStringLiteral("mic (12/34)"));
    EXPECT_EQ(store.importBytes(dayton, QString()).name, QStringLiteral("Calibración"));
    // Both imports get the name "Calibración", so the second one replaces the first and one entry
    // remains.
    EXPECT_EQ(store.importBytes(dayton, QStringLiteral(".cal")).name, QStringLiteral("Calibración"));
    EXPECT_EQ(namesIn(CalibrationStore(storeFolder())), (QStringList{"Calibración", "mic (12/34)"}));
}

TEST_F(CalibrationStoreTest, NoFolderMeansNoCalibrations)
{
    testing::internal::CaptureStdout();
    // An empty folder path gives one console line and no entries.
    CalibrationStore store{QString()};
    EXPECT_EQ(consoleLines(testing::internal::GetCapturedStdout()),
              QStringList{"VORN calibration: no data folder; imported calibrations are not available"});
    EXPECT_TRUE(store.entries().empty());
    // Every import then fails at the save step, and the message names the calibration.
    EXPECT_EQ(store.importBytes(dayton, QStringLiteral("emm6.txt")).error,
              QStringLiteral("No se pudo guardar la calibración «emm6»."));
}

TEST_F(CalibrationStoreTest, TheDefaultFolderIsInTheAppDataLocation)
{
    // By default the store lives in a "calibrations" folder directly under the app data location,
    // while the fixture uses a temporary folder.
    EXPECT_TRUE(CalibrationStore::defaultFolder().endsWith(QStringLiteral("/calibrations")));
    EXPECT_EQ(QFileInfo(CalibrationStore::defaultFolder()).absolutePath(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

} // namespace
