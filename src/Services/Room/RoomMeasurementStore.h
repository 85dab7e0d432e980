#pragma once

#include "Services/Room/RoomMeasurement.h"

#include <QString>

#include <optional>
#include <vector>

class DataFolder;

// The room's measurement history: one JSON file per measurement in a folder
// of the app's own. The `keptCount` saved last are kept and older ones
// removed: by the order of saving, not by the clock, which may have been set
// back since.
//
// The store reads the folder once, when made; saves, renames and removals
// change the folder and what the store holds together, or neither. A file
// that is not a measurement is renamed aside (".corrupt" added), with a
// console line, and the rest are listed.
class RoomMeasurementStore {
public:
    static constexpr std::size_t keptCount = 20;
    static constexpr char suffix[] = ".json";
    static constexpr char setAsideSuffix[] = ".corrupt";

    struct Entry {
        QString id; // the file's name
        RoomMeasurement measurement;
        qint64 savedOrder = 0; // 1, 2, 3… as saved; 0 for files from before it was kept
    };

    struct Saved {
        std::optional<QString> error; // none on success, else a Spanish message
        QString id;
    };

    // <AppDataLocation>/measurements, for the application and organisation names set now.
    static QString defaultFolder();

    explicit RoomMeasurementStore(DataFolder& folder);

    // Newest first.
    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(const QString& id) const;

    Saved save(const RoomMeasurement& measurement);
    // None on success, else a Spanish message; the label is cleaned first.
    std::optional<QString> rename(const QString& id, const QString& label);
    std::optional<QString> remove(const QString& id);

private:
    std::vector<Entry>::iterator position(const QString& id);
    void load();
    void setAside(const QString& name, const QString& why);
    QString freeName(const QString& stem, const QString& ending) const;
    qint64 lastSavedOrder() const;
    void sort();
    void prune();

    DataFolder& folder_;
    std::vector<Entry> entries_;
};
