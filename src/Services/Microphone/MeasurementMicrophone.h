#pragma once

#include "Platform/AudioTypes.h"
#include "Platform/Lifeline.h"
#include "Services/Microphone/CalibrationStore.h"
#include "Services/Microphone/CurveHandOff.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

class AudioEngine;
class KeyValueStore;
class Scheduler;

// The room's measurement microphone: a capture device and one channel of it,
// chosen by the user and remembered in the settings, and the profile whose
// curve corrects what it hears (the built-in ones, then the imported
// calibration files). The profile's curve is handed to the audio thread.
//
// Observable properties change on the main thread only. When the capture it
// opens moves, it says so (captureMoved) for a live analysis to follow it.
class MeasurementMicrophone : public QObject {
    Q_OBJECT
    // The capture devices, {id, label} each, the system's default first.
    Q_PROPERTY(QVariantList devices READ devicesForView NOTIFY devicesChanged)
    // The device the microphone is now (the chosen one, or the default while
    // the chosen one is not connected); writing it chooses and remembers one.
    Q_PROPERTY(QString device READ device WRITE setDevice NOTIFY deviceChanged)
    // The analysed channel of that device, 0-based, remembered per device, and
    // its channel count with a name for each ("Canal 1" …).
    Q_PROPERTY(int channel READ channel WRITE setChannel NOTIFY deviceChanged)
    Q_PROPERTY(int channelCount READ channelCount NOTIFY deviceChanged)
    Q_PROPERTY(QStringList channelNames READ channelNames NOTIFY deviceChanged)
    // Why the device in use is not the chosen one; empty when it is.
    Q_PROPERTY(QString status READ status NOTIFY deviceChanged)
    // The profile whose curve corrects the spectrum and the sweep, remembered
    // across launches; one of profiles, the built-in ones first, then the
    // imported calibration files. An imported one whose stored copy cannot be
    // read stays chosen, listed last, and corrects nothing (flat) while
    // profileStatus says why; choosing it again reads its copy again.
    Q_PROPERTY(QString selectedProfile READ selectedProfile WRITE setProfile NOTIFY selectedProfileChanged)
    Q_PROPERTY(QStringList profiles READ profiles NOTIFY profilesChanged)
    Q_PROPERTY(QString profileStatus READ profileStatus NOTIFY selectedProfileChanged)
    // Why the last import or removal of a calibration file failed; empty after a success.
    Q_PROPERTY(QString calibrationError READ calibrationError NOTIFY calibrationOutcomeChanged)
    // What the last successful import said, e.g. "Calibración «X» importada; 3 filas ignoradas."
    Q_PROPERTY(QString calibrationNote READ calibrationNote NOTIFY calibrationOutcomeChanged)

public:
    // What the microphone keeps across launches.
    struct Storage {
        KeyValueStore& settings;
        QString calibrationFolder; // where imported calibration files are kept
    };

    MeasurementMicrophone(AudioEngine& engine, Scheduler& scheduler, Storage storage, QObject* parent = nullptr);
    ~MeasurementMicrophone() override;

    QVariantList devicesForView() const;
    QString device() const { return capture_.deviceId; }
    // Another device is remembered and the microphone moves to it, if connected.
    void setDevice(const QString& id);
    int channel() const { return capture_.channel; }
    // A channel the device lacks is ignored.
    void setChannel(int channel);
    int channelCount() const { return channelCount_; }
    QStringList channelNames() const;
    QString status() const { return status_; }
    // What the microphone input opens: the device in use and its channel.
    const CaptureChoice& capture() const { return capture_; }

    QString selectedProfile() const { return selectedProfile_; }
    Q_INVOKABLE void setProfile(const QString& profile);
    QStringList profiles() const;
    // Empty while the chosen profile is usable.
    QString profileStatus() const;
    // What a measurement records as its microphone: the chosen profile, marked
    // uncorrected while it cannot be read.
    QString measuredProfile() const;
    // The chosen profile's correction; any thread.
    const BandLayout::Levels& curve() const { return curve_.current(); }
    // The imported calibration of this name, stored and readable; none for a built-in profile.
    const CalibrationStore::Entry* calibration(const QString& name) const { return calibrations_.find(name); }
    bool hasCalibration(const QString& name) const { return calibration(name) != nullptr; }

    QString calibrationError() const { return calibrationError_; }
    QString calibrationNote() const { return calibrationNote_; }
    // A calibration file to import, a local path or a file URL, read and
    // checked; none, with calibrationError, when it is refused.
    std::optional<CalibrationStore::Candidate> readCalibration(const QString& pathOrUrl);
    // Stores the candidate, replacing a stored one of the same name, and
    // chooses its profile; false, with calibrationError, when it cannot be
    // stored, the profile in force staying.
    bool importCalibration(CalibrationStore::Candidate candidate);
    // readCalibration(), then importCalibration().
    bool importCalibration(const QString& pathOrUrl);
    // Deletes an imported profile's stored copy; the built-in one takes its place if chosen.
    bool removeCalibration(const QString& name);

signals:
    void devicesChanged();
    void deviceChanged();
    // The device or channel the microphone input opens changed.
    void captureMoved();
    void selectedProfileChanged();
    void profilesChanged();
    void calibrationOutcomeChanged();

private:
    // Reads the capture devices again and settles the microphone on one.
    void refreshDevices();
    // Settles the microphone on a device and channel.
    void settle();
    bool isUsable(const QString& profile) const;
    // After an import or a removal: why it failed, or what a success says.
    void setCalibrationOutcome(const QString& error, const QString& note);

    AudioEngine& engine_;
    KeyValueStore& settings_;
    std::shared_ptr<Lifeline<MeasurementMicrophone>> relay_;
    std::vector<CaptureDevice> devices_;
    QString chosenDevice_; // empty: the system's default
    CaptureChoice capture_;
    int channelCount_ = 1;
    QString status_;
    CalibrationStore calibrations_;
    QString selectedProfile_;
    CurveHandOff curve_{MicCompensation::iphoneMemsCompensation()}; // the profile's, read by the audio thread
    QString calibrationError_;
    QString calibrationNote_;
};
