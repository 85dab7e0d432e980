/*
 * Keeps imported calibrations in a data folder, one sub-folder per profile name holding the file's
 * original bytes, and mirrors them as entries sorted by name. Construction loads every visible
 * sub-folder through loadFolder(); a folder that fails leaves a Spanish reason in damaged_, keyed
 * by its path, which whyUnavailable() returns for a name. An import goes through readFile() or
 * check(), then storeIf() and store(), which writes into a hidden folder, renames it into place
 * and swaps the entry. reload() retries one name's folder, and remove() deletes a folder before
 * dropping its entry.
 */
#include "Services/Microphone/CalibrationStore.h"

#include "Platform/Console.h"
#include "Platform/WholeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

namespace {

// Every console line gets one prefix, so the store's messages can be told apart.
void report(const QString& line) { printConsoleLine(QStringLiteral("VORN calibration: ") + line); }

// One sub-folder per profile name, whatever characters the name holds.
QString folderNameFor(const QString& name)
{
    // Hex of a SHA-1 digest: 40 characters, none a path separator and none a leading dot, so any
    // name maps to a usable, visible folder, the same one each time; folderFor() and store() both
    // rely on that.
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// The original file's own name; a stand-in when it has none, which gives the
// same profile name as parse() gives a nameless file.
QString storedFileName(const QString& fileName)
{
    const QString bare = QFileInfo(fileName).fileName();
    return bare.isEmpty() || bare == u"." || bare == u".." ? QStringLiteral("Calibración.txt") : bare;
}

// Why a file was not read.
enum class Unreadable { Missing, Folder, NotRegular, Failed };
// The kind picks the user's message; the detail reaches the console only.
struct ReadFailure {
    Unreadable kind;
    QString detail; // for the console
};

// The file's bytes, at most one more than a calibration may hold, so that
// parse() refuses an over-long file without all of it being read. Only a
// regular file is opened: a named pipe would block the open until a writer
// came, and a device might never end.
std::variant<QByteArray, ReadFailure> readStart(const QString& path)
{
    // Checked in order, so a missing path reports Missing, never NotRegular.
    const QFileInfo info(path);
    if (!info.exists())
        return ReadFailure{Unreadable::Missing, QStringLiteral("no such file")};
    if (info.isDir())
        return ReadFailure{Unreadable::Folder, QStringLiteral("a folder")};
    if (!info.isFile())
        return ReadFailure{Unreadable::NotRegular, QStringLiteral("not a regular file")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadFailure{Unreadable::Failed, file.errorString()};
    // A file over the limit yields exactly maxFileSize + 1 bytes, enough for parse() to answer
    // TooLarge; an empty file yields no bytes and parse() answers Empty.
    QByteArray bytes = file.read(CalibrationFile::maxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return ReadFailure{Unreadable::Failed, file.errorString()};
    return bytes;
}

// Missing and Failed share the generic message; what went wrong is not shown to the user.
QString refusalFor(Unreadable kind, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    switch (kind) {
    case Unreadable::Folder: return QStringLiteral("«%1» es una carpeta; elige un archivo de calibración.").arg(name);
    case Unreadable::NotRegular:
        return QStringLiteral("«%1» no es un archivo normal (es una tubería, un dispositivo o un socket); elige un "
                              "archivo de calibración.")
            .arg(name);
    case Unreadable::Missing:
    case Unreadable::Failed: break;
    }
    return QStringLiteral("No se pudo leer el archivo «%1».").arg(name);
}

// A sentence as the end of another: "La línea 2 no…." → "la línea 2 no…".
QString asClause(QString sentence)
{
    if (sentence.endsWith(u'.'))
        sentence.chop(1);
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toLower();
    return sentence;
}

// The reason for an empty folder, a clash with a built-in name, and any name with no recorded
// damage.
const QString missingCopy = QStringLiteral("no se encuentra su archivo guardado");

// No name, not replaced and no skipped rows; only the reason is set.
CalibrationStore::ImportOutcome refused(const QString& why) { return {why, QString(), false, 0}; }

CalibrationStore::Entry entryFor(CalibrationFile::Calibration calibration, QString path)
{
    // The profile copies the name and reads the points in its own statement, before calibration is
    // moved into the entry; the correction is computed at the reference rate.
    MicCompensation::Profile profile{calibration.name, CalibrationFile::bandCorrection(calibration.points)};
    return {std::move(calibration), std::move(profile), std::move(path)};
}

} // namespace

QString CalibrationStore::defaultFolder()
{
    // No writable data location gives an empty folder, which load() reports and store() refuses.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/calibrations");
}

CalibrationStore::CalibrationStore(QString folder)
    : folder_(std::move(folder))
{
    load();
}

std::vector<MicCompensation::Profile> CalibrationStore::profiles() const
{
    std::vector<MicCompensation::Profile> profiles;
    // Profiles come out in the entries' sorted order.
    profiles.reserve(entries_.size());
    for (const Entry& entry : entries_)
        profiles.push_back(entry.profile);
    return profiles;
}

// Exact, case-sensitive match; the pointer is valid only until entries_ next grows, shrinks or is
// sorted.
const CalibrationStore::Entry* CalibrationStore::find(const QString& name) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.calibration.name == name;
    });
    return found == entries_.end() ? nullptr : &*found;
}

void CalibrationStore::load()
{
    if (folder_.isEmpty()) {
        report(QStringLiteral("no data folder; imported calibrations are not available"));
        return;
    }
    const QDir root(folder_);
    // Hidden folders are imports or replacements that were cut short.
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = root.filePath(name);
        std::variant<Entry, Damage> loaded = loadFolder(folder);
        if (const auto* damage = std::get_if<Damage>(&loaded)) {
            report(damage->console);
            // Keyed by root.filePath(name), the same form folderFor() builds, so whyUnavailable()
            // can find it from a profile name.
            damaged_[folder] = damage->reason;
            continue;
        }
        auto& entry = std::get<Entry>(loaded);
        // The later folder is only reported, not recorded as damaged.
        if (find(entry.calibration.name)) {
            report(QStringLiteral("%1 repeats the name %2; skipped").arg(entry.path, entry.calibration.name));
            continue;
        }
        entries_.push_back(std::move(entry));
    }
    sort();
}

std::variant<CalibrationStore::Entry, CalibrationStore::Damage> CalibrationStore::loadFolder(
    const QString& folder) const
{
    // Hidden files count too, so a stray hidden file next to the copy makes the folder damaged.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (files.size() != 1)
        return Damage{
            QStringLiteral("%1 holds %2 files instead of one calibration; skipped").arg(folder).arg(files.size()),
            files.empty() ? missingCopy : QStringLiteral("su carpeta guardada tiene más de un archivo")};
    const QString path = QDir(folder).filePath(files.first());
    std::variant<QByteArray, ReadFailure> bytes = readStart(path);
    if (const auto* failure = std::get_if<ReadFailure>(&bytes))
        return Damage{QStringLiteral("cannot read %1 (%2); skipped").arg(path, failure->detail),
                      QStringLiteral("no se puede leer su archivo guardado")};
    // Parsed under the stored file's own name, with the default deviation limit, so the profile
    // gets the name it had when imported.
    CalibrationFile::Result result = CalibrationFile::parse(std::get<QByteArray>(bytes), files.first());
    if (const auto* error = std::get_if<CalibrationFile::Error>(&result))
        return Damage{QStringLiteral("%1 is not a calibration file (%2); skipped").arg(path, error->message),
                      QStringLiteral("su archivo guardado no es válido (%1)").arg(asClause(error->message))};
    auto& calibration = std::get<CalibrationFile::Calibration>(result);
    // A stored file named like a built-in profile is not loaded; it is reported, and the user sees
    // the missing-copy reason.
    if (MicCompensation::isBuiltInName(calibration.name))
        return Damage{QStringLiteral("%1 takes the built-in profile name %2; skipped").arg(path, calibration.name),
                      missingCopy};
    return entryFor(std::move(calibration), path);
}

QString CalibrationStore::folderFor(const QString& name) const { return QDir(folder_).filePath(folderNameFor(name)); }

// No data folder comes first, then the damage recorded for the name's folder, then the
// missing-copy reason.
QString CalibrationStore::whyUnavailable(const QString& name) const
{
    if (folder_.isEmpty())
        return QStringLiteral("no hay carpeta de datos para las calibraciones");
    const auto damage = damaged_.find(folderFor(name));
    return damage == damaged_.end() ? missingCopy : damage->second;
}

// Only the folder derived from the name is tried, so a calibration stored under a different folder
// name is not found here.
bool CalibrationStore::reload(const QString& name)
{
    if (find(name))
        return true;
    if (folder_.isEmpty() || MicCompensation::isBuiltInName(name))
        return false;
    const QString folder = folderFor(name);
    std::variant<Entry, Damage> loaded = loadFolder(folder);
    if (const auto* damage = std::get_if<Damage>(&loaded)) {
        damaged_[folder] = damage->reason;
        return false;
    }
    // A copy of another name in this folder is not this calibration.
    auto& entry = std::get<Entry>(loaded);
    // A file whose name gives a different profile is not this calibration, and its damage record
    // is cleared because the folder itself reads.
    if (entry.calibration.name != name || find(entry.calibration.name)) {
        damaged_.erase(folder);
        return false;
    }
    damaged_.erase(folder);
    entries_.push_back(std::move(entry));
    sort();
    return true;
}

// Case-insensitive first, so "alpha" precedes "Beta"; "Mic" and "mic" tie there and are ordered
// case-sensitively, giving a fixed order.
void CalibrationStore::sort()
{
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        const int caseless = a.calibration.name.compare(b.calibration.name, Qt::CaseInsensitive);
        return caseless != 0 ? caseless < 0 : a.calibration.name < b.calibration.name;
    });
}

// Read failures become the user's refusal text; bytes that were read go on to check() like an
// in-memory import.
CalibrationStore::Checked CalibrationStore::readFile(const QString& path)
{
    std::variant<QByteArray, ReadFailure> bytes = readStart(path);
    if (const auto* failure = std::get_if<ReadFailure>(&bytes))
        return refusalFor(failure->kind, path);
    return check(std::get<QByteArray>(bytes), path);
}

CalibrationStore::Checked CalibrationStore::check(const QByteArray& bytes, const QString& fileName)
{
    // The stored copy's name, so that the profile's name is the one it is
    // read back under.
    const QString storedName = storedFileName(fileName);
    // Parsed under the bare stored name, so "folder/Mic.txt" becomes profile "Mic", just as
    // loadFolder() will read it back.
    CalibrationFile::Result result = CalibrationFile::parse(bytes, storedName);
    if (const auto* error = std::get_if<CalibrationFile::Error>(&result))
        return error->message;
    auto& calibration = std::get<CalibrationFile::Calibration>(result);
    if (MicCompensation::isBuiltInName(calibration.name))
        return QStringLiteral("«%1» es el nombre de un micrófono de la lista; cambia el nombre del archivo e "
                              "impórtalo de nuevo.")
            .arg(calibration.name);
    // The raw bytes are kept so the stored copy is the file exactly as given, byte-order mark and
    // line ends included.
    return Candidate{std::move(calibration), bytes, storedName};
}

CalibrationStore::ImportOutcome CalibrationStore::importFile(const QString& path) { return storeIf(readFile(path)); }

CalibrationStore::ImportOutcome CalibrationStore::importBytes(const QByteArray& bytes, const QString& fileName)
{
    return storeIf(check(bytes, fileName));
}

CalibrationStore::ImportOutcome CalibrationStore::storeIf(Checked checked)
{
    if (const auto* why = std::get_if<QString>(&checked))
        return refused(*why);
    // A Candidate went through parse() and the built-in name check, so store() only handles the
    // disk and the entries.
    return store(std::get<Candidate>(std::move(checked)));
}

// Example: replaced with 2 skipped rows gives "Calibración «X» reemplazada; 2 filas ignoradas.".
QString CalibrationStore::successText(const ImportOutcome& outcome)
{
    QString text = outcome.replaced ? QStringLiteral("Calibración «%1» reemplazada").arg(outcome.name)
                                    : QStringLiteral("Calibración «%1» importada").arg(outcome.name);
    if (outcome.skippedRows == 1)
        text += QStringLiteral("; 1 fila ignorada");
    else if (outcome.skippedRows > 1)
        text += QStringLiteral("; %1 filas ignoradas").arg(outcome.skippedRows);
    return text + u'.';
}

CalibrationStore::ImportOutcome CalibrationStore::store(Candidate candidate)
{
    // The bindings refer into candidate; name and skipped rows are copied out because calibration
    // is moved into the new entry at the end.
    auto& [calibration, bytes, storedName] = candidate;
    const QString name = calibration.name;
    const int skippedRows = calibration.skippedRows;
    const QString cannotSave = QStringLiteral("No se pudo guardar la calibración «%1».").arg(name);
    if (folder_.isEmpty())
        return refused(cannotSave);
    const QString target = QDir(folder_).filePath(folderNameFor(name));
    const auto fail = [&](const QString& why) {
        report(QStringLiteral("cannot store %1 in %2 (%3)").arg(name, target, why));
        return refused(cannotSave);
    };

    // The copy is written into a hidden folder and moved into place whole, so
    // that a stored calibration is either the old file or the new one.
    if (!QDir().mkpath(folder_))
        return fail(QStringLiteral("the folder cannot be created"));
    // The leading dot hides the folder from load() if it is left behind; on every early return the
    // QTemporaryDir removes it with the copy inside.
    QTemporaryDir incoming(QDir(folder_).filePath(QStringLiteral(".import-XXXXXX")));
    if (!incoming.isValid())
        return fail(incoming.errorString());
    // Any failure text from WholeFile::write() goes to the console only; the user gets cannotSave.
    if (const auto failure = WholeFile::write(incoming.filePath(storedName), bytes))
        return fail(*failure);
    QString setAside;
    if (QFileInfo::exists(target)) {
        // The old folder is renamed aside rather than deleted, so it can be put back if the new
        // one cannot take its place.
        setAside = QDir(folder_).filePath(QStringLiteral(".old-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!QDir().rename(target, setAside))
            return fail(QStringLiteral("the stored copy cannot be moved aside"));
    }
    // On failure the old copy returns to target and the new one is removed with the temporary
    // folder, leaving the previous state.
    if (!QDir().rename(incoming.path(), target)) {
        if (!setAside.isEmpty())
            QDir().rename(setAside, target);
        return fail(QStringLiteral("the new copy cannot be moved into place"));
    }
    // The folder now lives at target, so the destructor must not try to remove it from its former
    // path.
    incoming.setAutoRemove(false);
    // A failed clean-up is only reported: the import has succeeded, and load() skips the hidden
    // leftover.
    if (!setAside.isEmpty() && !QDir(setAside).removeRecursively())
        report(QStringLiteral("cannot remove the replaced copy %1").arg(setAside));

    // A stored calibration of the same name elsewhere (a folder not named
    // after it) is replaced too.
    const auto previous = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.calibration.name == name;
    });
    const bool replaced = previous != entries_.end();
    if (replaced) {
        // The entry's path names its file, so absolutePath() is its folder; when that is target,
        // the rename above has already replaced it.
        const QString previousFolder = QFileInfo(previous->path).absolutePath();
        if (previousFolder != QFileInfo(target).absoluteFilePath() && !QDir(previousFolder).removeRecursively())
            report(QStringLiteral("cannot remove the replaced copy %1").arg(previousFolder));
        // Erased only after its path has been read, since erase invalidates the iterator.
        entries_.erase(previous);
    }
    entries_.push_back(entryFor(std::move(calibration), QDir(target).filePath(storedName)));
    // A successful import clears any damage recorded for the name's folder.
    damaged_.erase(target);
    sort();
    return {std::nullopt, name, replaced, skippedRows};
}

// The whole folder holding the copy is deleted first; if that fails the entry stays, so the list
// keeps matching what is on disk.
std::optional<QString> CalibrationStore::remove(const QString& name)
{
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.calibration.name == name;
    });
    if (found == entries_.end())
        return QStringLiteral("No hay ninguna calibración importada con el nombre «%1».").arg(name);
    const QString folder = QFileInfo(found->path).absolutePath();
    if (!QDir(folder).removeRecursively()) {
        report(QStringLiteral("cannot remove %1").arg(folder));
        return QStringLiteral("No se pudo borrar la calibración «%1».").arg(name);
    }
    entries_.erase(found);
    return std::nullopt;
}
