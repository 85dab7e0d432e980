#include "Services/CalibrationStore.h"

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

void report(const QString& line) { printConsoleLine(QStringLiteral("VORN calibration: ") + line); }

// One sub-folder per profile name, whatever characters the name holds.
QString folderNameFor(const QString& name)
{
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// The original file's own name; a stand-in when it has none, which gives the
// same profile name as parse() gives a nameless file.
QString storedFileName(const QString& fileName)
{
    const QString bare = QFileInfo(fileName).fileName();
    return bare.isEmpty() || bare == u"." || bare == u".." ? QStringLiteral("Calibración.txt") : bare;
}

// The file's bytes, at most one more than a calibration may hold, so that
// parse() refuses an over-long file without all of it being read.
std::optional<QByteArray> readStart(const QString& path, QString& why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.read(CalibrationFile::maxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        why = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

CalibrationStore::ImportOutcome refused(const QString& why) { return {why, QString(), false}; }

CalibrationStore::Entry entryFor(CalibrationFile::Calibration calibration, QString path)
{
    MicCompensation::Profile profile{calibration.name, CalibrationFile::bandCorrection(calibration.points)};
    return {std::move(calibration), std::move(profile), std::move(path)};
}

} // namespace

QString CalibrationStore::defaultFolder()
{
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
    profiles.reserve(entries_.size());
    for (const Entry& entry : entries_)
        profiles.push_back(entry.profile);
    return profiles;
}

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
        std::optional<Entry> entry = loadFolder(root.filePath(name));
        if (!entry)
            continue;
        if (find(entry->calibration.name)) {
            report(QStringLiteral("%1 repeats the name %2; skipped").arg(entry->path, entry->calibration.name));
            continue;
        }
        entries_.push_back(std::move(*entry));
    }
    sort();
}

std::optional<CalibrationStore::Entry> CalibrationStore::loadFolder(const QString& folder)
{
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (files.size() != 1) {
        report(QStringLiteral("%1 holds %2 files instead of one calibration; skipped").arg(folder).arg(files.size()));
        return std::nullopt;
    }
    const QString path = QDir(folder).filePath(files.first());
    QString why;
    const std::optional<QByteArray> bytes = readStart(path, why);
    if (!bytes) {
        report(QStringLiteral("cannot read %1 (%2); skipped").arg(path, why));
        return std::nullopt;
    }
    CalibrationFile::Result result = CalibrationFile::parse(*bytes, files.first());
    if (const auto* error = std::get_if<CalibrationFile::Error>(&result)) {
        report(QStringLiteral("%1 is not a calibration file (%2); skipped").arg(path, error->message));
        return std::nullopt;
    }
    auto& calibration = std::get<CalibrationFile::Calibration>(result);
    if (MicCompensation::isBuiltInName(calibration.name)) {
        report(QStringLiteral("%1 takes the built-in profile name %2; skipped").arg(path, calibration.name));
        return std::nullopt;
    }
    return entryFor(std::move(calibration), path);
}

void CalibrationStore::sort()
{
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        const int caseless = a.calibration.name.compare(b.calibration.name, Qt::CaseInsensitive);
        return caseless != 0 ? caseless < 0 : a.calibration.name < b.calibration.name;
    });
}

CalibrationStore::ImportOutcome CalibrationStore::importFile(const QString& path)
{
    QString why;
    const std::optional<QByteArray> bytes = readStart(path, why);
    if (!bytes)
        return refused(QStringLiteral("No se pudo leer el archivo «%1».").arg(QFileInfo(path).fileName()));
    return importBytes(*bytes, path);
}

CalibrationStore::ImportOutcome CalibrationStore::importBytes(const QByteArray& bytes, const QString& fileName)
{
    // The stored copy's name, so that the profile's name is the one it is
    // read back under.
    const QString storedName = storedFileName(fileName);
    CalibrationFile::Result result = CalibrationFile::parse(bytes, storedName);
    if (const auto* error = std::get_if<CalibrationFile::Error>(&result))
        return refused(error->message);
    auto& calibration = std::get<CalibrationFile::Calibration>(result);
    const QString name = calibration.name;
    if (MicCompensation::isBuiltInName(name))
        return refused(QStringLiteral("«%1» es el nombre de un micrófono de la lista; cambia el nombre del archivo "
                                      "e impórtalo de nuevo.")
                           .arg(name));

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
    QTemporaryDir incoming(QDir(folder_).filePath(QStringLiteral(".import-XXXXXX")));
    if (!incoming.isValid())
        return fail(incoming.errorString());
    if (const auto failure = WholeFile::write(incoming.filePath(storedName), bytes))
        return fail(*failure);
    QString setAside;
    if (QFileInfo::exists(target)) {
        setAside = QDir(folder_).filePath(QStringLiteral(".old-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!QDir().rename(target, setAside))
            return fail(QStringLiteral("the stored copy cannot be moved aside"));
    }
    if (!QDir().rename(incoming.path(), target)) {
        if (!setAside.isEmpty())
            QDir().rename(setAside, target);
        return fail(QStringLiteral("the new copy cannot be moved into place"));
    }
    incoming.setAutoRemove(false);
    if (!setAside.isEmpty() && !QDir(setAside).removeRecursively())
        report(QStringLiteral("cannot remove the replaced copy %1").arg(setAside));

    // A stored calibration of the same name elsewhere (a folder not named
    // after it) is replaced too.
    const auto previous = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.calibration.name == name;
    });
    const bool replaced = previous != entries_.end();
    if (replaced) {
        const QString previousFolder = QFileInfo(previous->path).absolutePath();
        if (previousFolder != QFileInfo(target).absoluteFilePath() && !QDir(previousFolder).removeRecursively())
            report(QStringLiteral("cannot remove the replaced copy %1").arg(previousFolder));
        entries_.erase(previous);
    }
    entries_.push_back(entryFor(std::move(calibration), QDir(target).filePath(storedName)));
    sort();
    return {std::nullopt, name, replaced};
}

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
