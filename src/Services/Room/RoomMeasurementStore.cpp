/*
 * Keeps the measurement history in step with its folder. The constructor loads each file with the
 * suffix, sets aside the ones fromJson refuses, sorts newest first and prunes down to keptCount.
 * Save, rename and remove change the folder through DataFolder first and change entries_ only on
 * success, so a failed write leaves the list as it was. Each Entry's id is its file name, and
 * savedOrder grows by one with each save to rank what gets pruned.
 */
#include "Services/Room/RoomMeasurementStore.h"

#include "Platform/Console.h"
#include "Platform/DataFolder.h"

#include <QStandardPaths>

#include <algorithm>

namespace {

// Console lines are in English, while messages returned for the user are in Spanish.
void report(const QString& line) { printConsoleLine(QStringLiteral("VORN measurements: ") + line); }

QString gone() { return QStringLiteral("Esa medición ya no está en el historial."); }

} // namespace

QString RoomMeasurementStore::defaultFolder()
{
    // An empty location yields an empty path rather than "/measurements" at the root.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/measurements");
}

RoomMeasurementStore::RoomMeasurementStore(DataFolder& folder)
    : folder_(folder)
{
    load();
}

const RoomMeasurementStore::Entry* RoomMeasurementStore::find(const QString& id) const
{
    for (const Entry& entry : entries_) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

std::vector<RoomMeasurementStore::Entry>::iterator RoomMeasurementStore::position(const QString& id)
{
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.id == id; });
}

void RoomMeasurementStore::load()
{
    // A file that cannot be read is only reported and stays under its name; unlike an unparsable
    // file, it is not renamed.
    for (const QString& name : folder_.fileNames(QString::fromLatin1(suffix))) {
        const std::optional<QByteArray> bytes = folder_.read(name, RoomMeasurementFile::maxFileSize);
        if (!bytes) {
            report(QStringLiteral("cannot read %1/%2; skipped").arg(folder_.path(), name));
            continue;
        }
        qint64 savedOrder = 0;
        RoomMeasurementFile::Read read = RoomMeasurementFile::fromJson(*bytes, &savedOrder);
        if (const auto* why = std::get_if<QString>(&read)) {
            setAside(name, *why);
            continue;
        }
        // Files from before savedOrder was kept come in with 0, which prune treats as older than
        // any numbered file.
        entries_.push_back({name, std::move(std::get<RoomMeasurement>(read)), savedOrder});
    }
    sort();
    prune();
}

void RoomMeasurementStore::setAside(const QString& name, const QString& why)
{
    const QString aside = freeName(name, QString::fromLatin1(setAsideSuffix));
    // If the rename fails, the bad file stays under its own name and is met again at the next
    // load.
    if (const auto failure = folder_.rename(name, aside)) {
        report(QStringLiteral("%1/%2 is not a measurement (%3) and cannot be set aside (%4); skipped")
                   .arg(folder_.path(), name, why, *failure));
        return;
    }
    report(QStringLiteral("%1/%2 is not a measurement (%3); set aside as %4").arg(folder_.path(), name, why, aside));
}

// `stem` + `ending`, or with "-2", "-3"… before the ending, whichever is free.
QString RoomMeasurementStore::freeName(const QString& stem, const QString& ending) const
{
    QString name = stem + ending;
    // For a bad "m.json" this gives "m.json.corrupt", and if that is taken, "m.json-2.corrupt",
    // then "-3" and so on.
    for (int n = 2; folder_.exists(name); ++n)
        name = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(ending);
    return name;
}

qint64 RoomMeasurementStore::lastSavedOrder() const
{
    // The result is 0 for an empty store or one holding only files without an order, so the next
    // save gets order 1.
    qint64 last = 0;
    for (const Entry& entry : entries_)
        last = std::max(last, entry.savedOrder);
    return last;
}

void RoomMeasurementStore::sort()
{
    // Entries with the newest measuredAt come first, and equal times fall back to the file name,
    // descending, so the order does not depend on how the folder listed them.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.measurement.measuredAt != b.measurement.measuredAt)
            return a.measurement.measuredAt > b.measurement.measuredAt;
        return a.id > b.id;
    });
}

void RoomMeasurementStore::prune()
{
    // Each pass removes one entry until keptCount remain. The entry leaves entries_ even when its
    // file could not be deleted.
    while (entries_.size() > keptCount) {
        // Saved first; among files from before the order was kept, the oldest by the clock.
        const auto first = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            if (a.savedOrder != b.savedOrder)
                return a.savedOrder < b.savedOrder;
            return a.measurement.measuredAt < b.measurement.measuredAt;
        });
        // Left on disk, it is pruned again at the next start.
        if (const auto failure = folder_.remove(first->id))
            report(QStringLiteral("cannot remove the old measurement %1/%2 (%3)")
                       .arg(folder_.path(), first->id, *failure));
        entries_.erase(first);
    }
}

RoomMeasurementStore::Saved RoomMeasurementStore::save(const RoomMeasurement& measurement)
{
    // The file is named after the UTC measuring time to the millisecond, and freeName adds -2, -3
    // and so on when that name is taken.
    const QString stem = QStringLiteral("medicion-") +
                         measurement.measuredAt.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString id = freeName(stem, QString::fromLatin1(suffix));
    // The new order is one above the highest held, so the new file ranks as saved last and prune
    // removes others before it.
    const qint64 savedOrder = lastSavedOrder() + 1;
    // The entry is added only after the write succeeds. On failure the store is unchanged and the
    // returned id is empty.
    if (const auto failure = folder_.write(id, RoomMeasurementFile::toJson(measurement, savedOrder))) {
        report(QStringLiteral("cannot write %1/%2 (%3)").arg(folder_.path(), id, *failure));
        const QString where = folder_.path().isEmpty() ? QStringLiteral("la app no tiene carpeta de datos")
                                                       : QStringLiteral("en la carpeta %1").arg(folder_.path());
        return {QStringLiteral("No se pudo guardar la medición (%1). Sigue en pantalla, pero no quedará en el "
                               "historial.")
                    .arg(where),
                QString()};
    }
    // The list is re-sorted because a new measurement's time need not be later than those already
    // held.
    entries_.push_back({id, measurement, savedOrder});
    sort();
    prune();
    return {std::nullopt, id};
}

std::optional<QString> RoomMeasurementStore::rename(const QString& id, const QString& label)
{
    const auto found = position(id);
    if (found == entries_.end())
        return gone();
    const QString clean = RoomMeasurementFile::cleanLabel(label);
    if (clean.isEmpty())
        return QStringLiteral("El nombre de la medición no puede quedar vacío.");
    // The label is changed on a copy, which is written out with the same savedOrder and put in the
    // entry only once the file has been rewritten.
    RoomMeasurement renamed = found->measurement;
    renamed.label = clean;
    if (const auto failure = folder_.write(id, RoomMeasurementFile::toJson(renamed, found->savedOrder))) {
        report(QStringLiteral("cannot rewrite %1/%2 (%3)").arg(folder_.path(), id, *failure));
        return QStringLiteral("No se pudo cambiar el nombre de la medición.");
    }
    found->measurement = std::move(renamed);
    return std::nullopt;
}

std::optional<QString> RoomMeasurementStore::remove(const QString& id)
{
    const auto found = position(id);
    if (found == entries_.end())
        return gone();
    // If the file cannot be deleted, the entry stays listed, so the list still matches the folder.
    if (const auto failure = folder_.remove(id)) {
        report(QStringLiteral("cannot remove %1/%2 (%3)").arg(folder_.path(), id, *failure));
        return QStringLiteral("No se pudo borrar la medición.");
    }
    entries_.erase(found);
    return std::nullopt;
}
