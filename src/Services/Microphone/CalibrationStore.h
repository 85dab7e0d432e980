#pragma once

#include "Services/Microphone/CalibrationFile.h"
#include "Services/Microphone/MicCompensation.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <variant>
#include <vector>

// The microphone calibration files the user imported, kept in a folder of
// the app's own so that they outlast the originals: each in a sub-folder
// named after its profile name's hash, as the original bytes under the
// original file name. The bytes rather than a digest of them: a stored file
// is re-read by the same parser that accepted it (one set of rules, and a
// better parser later reads old imports better), the file keeps its name and
// thus the profile's name, and the folder holds copies the user can take out.
//
// The store reads the folder once, when made; imports and removals change the
// folder and what the store holds together. A stored file that cannot be read
// or is no longer accepted is left where it is and skipped, with a console
// line; the store remembers why, for a choice of that calibration, and reads
// it again when asked (a copy put back is then listed again).
//
// Only regular files are read: opening a named pipe waits for a writer, and a
// device may never end.
class CalibrationStore {
public:
    struct Entry {
        CalibrationFile::Calibration calibration; // its name is the profile's name
        MicCompensation::Profile profile;
        QString path; // the stored copy
    };

    // A calibration file read and accepted, not yet stored.
    struct Candidate {
        CalibrationFile::Calibration calibration;
        QByteArray bytes;
        QString storedName; // the stored copy's file name
    };
    // A candidate, or why the file is refused (a Spanish message).
    using Checked = std::variant<Candidate, QString>;

    struct ImportOutcome {
        std::optional<QString> error; // none on success, else a Spanish message
        QString name;                 // the profile's name, on success
        bool replaced = false;        // a stored calibration of that name was replaced
        int skippedRows = 0;          // lines of the file that were not read as rows
    };

    // <AppDataLocation>/calibrations, for the application and organisation names set now.
    static QString defaultFolder();

    explicit CalibrationStore(QString folder = defaultFolder());

    const QString& folder() const { return folder_; }

    // By name, case-insensitively.
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<MicCompensation::Profile> profiles() const;
    const Entry* find(const QString& name) const;

    // Reads and checks a calibration file, storing nothing.
    static Checked readFile(const QString& path);
    // Checks bytes already read; `fileName` names the profile.
    static Checked check(const QByteArray& bytes, const QString& fileName);
    // Stores a copy of the candidate; one of the same name is replaced.
    ImportOutcome store(Candidate candidate);
    // readFile() or check(), then store().
    ImportOutcome importFile(const QString& path);
    ImportOutcome importBytes(const QByteArray& bytes, const QString& fileName);
    // What the screen says of a successful import, e.g. "Calibración «X» importada; 3 filas ignoradas."
    static QString successText(const ImportOutcome& outcome);

    // Deletes the stored copy. None on success, else a Spanish message.
    std::optional<QString> remove(const QString& name);

    // Why the calibration `name`, not listed, cannot be used, in Spanish,
    // e.g. "no se encuentra su archivo guardado".
    QString whyUnavailable(const QString& name) const;
    // Reads the stored copy of `name` again when it is not listed; true when
    // it is listed now.
    bool reload(const QString& name);

private:
    // The candidate stored, or the refusal said.
    ImportOutcome storeIf(Checked checked);
    // Why a stored copy is skipped: a console line, and the reason for the user.
    struct Damage {
        QString console;
        QString reason;
    };

    void load();
    std::variant<Entry, Damage> loadFolder(const QString& folder) const;
    QString folderFor(const QString& name) const;
    void sort();

    QString folder_;
    std::vector<Entry> entries_;
    std::map<QString, QString> damaged_; // by folder path: why its copy is skipped
};
