/*
 * Keeps the measurement microphone's device, channel and correction profile in step with the
 * engine's device list, the settings and the calibration store. Device changes from
 * refreshDevices, setDevice and setChannel all end in settle, which recomputes the capture and
 * status and emits only on a real change. Profile changes from setProfile, import and removal each
 * republish the curve through CurveHandOff so the audio thread sees it. Import and removal results
 * are kept as an error/note pair for the screen.
 */
#include "Services/Microphone/MeasurementMicrophone.h"

#include "Platform/AudioEngine.h"
#include "Platform/KeyValueStore.h"
#include "Services/Microphone/MeasurementInput.h"
#include "Services/Microphone/MicCompensation.h"

#include <QUrl>
#include <QVariantMap>

namespace {

const QString profileKey = QStringLiteral("microphoneProfile");

} // namespace

// settings_ is declared, and so initialised, before chosenDevice_ and selectedProfile_, which read
// it, so the members' order matters.
MeasurementMicrophone::MeasurementMicrophone(AudioEngine& engine, Scheduler& scheduler, Storage storage,
                                             QObject* parent)
    : QObject(parent)
    , engine_(engine)
    , settings_(storage.settings)
    , relay_(std::make_shared<Lifeline<MeasurementMicrophone>>(this, scheduler))
    , chosenDevice_(settings_.value(QString::fromLatin1(MeasurementInput::deviceKey)).toString())
    , calibrations_(std::move(storage.calibrationFolder))
    , selectedProfile_(settings_.value(profileKey).toString())
{
    // A remembered calibration that cannot be read now stays chosen, to be
    // used again once its copy is back.
    if (selectedProfile_.isEmpty())
        selectedProfile_ = MicCompensation::builtInProfile;
    // An unreadable remembered calibration is not among the store's profiles, so curveFor gives it
    // the flat curve.
    curve_.publish(MicCompensation::curveFor(selectedProfile_, calibrations_.profiles()));
    // The callback captures the shared relay, not this, and posts refreshDevices through it; the
    // destructor severs that relay before clearing the callback.
    engine_.observeCaptureDevices([relay = relay_] {
        relay->post([](MeasurementMicrophone& microphone) { microphone.refreshDevices(); });
    });
    // This runs settle, so capture_ holds a device before any caller reads it.
    refreshDevices();
}

MeasurementMicrophone::~MeasurementMicrophone()
{
    relay_->sever();
    engine_.observeCaptureDevices({});
}

// ---- the device and its channel ----

QVariantList MeasurementMicrophone::devicesForView() const
{
    QVariantList devices;
    for (const CaptureDevice& device : devices_)
        devices.append(QVariantMap{{QStringLiteral("id"), device.id}, {QStringLiteral("label"), device.description}});
    return devices;
}

QStringList MeasurementMicrophone::channelNames() const { return MeasurementInput::channelNames(channelCount_); }

void MeasurementMicrophone::setDevice(const QString& id)
{
    // The id is remembered even when not connected; its name is saved only when the device is
    // listed now.
    chosenDevice_ = id;
    settings_.setValue(QString::fromLatin1(MeasurementInput::deviceKey), id);
    for (const CaptureDevice& device : devices_)
        if (device.id == id)
            settings_.setValue(QString::fromLatin1(MeasurementInput::deviceNameKey), device.description);
    settle();
}

void MeasurementMicrophone::setChannel(int channel)
{
    // An out-of-range channel is dropped with no signal.
    if (channel < 0 || channel >= channelCount_)
        return;
    // The channel is keyed by the device in use, which may be the default rather than the chosen
    // one.
    settings_.setValue(MeasurementInput::channelKey(capture_.deviceId), channel);
    settle();
}

void MeasurementMicrophone::refreshDevices()
{
    std::vector<CaptureDevice> devices = engine_.captureDevices();
    if (devices != devices_) {
        devices_ = std::move(devices);
        emit devicesChanged();
    }
    // settle runs even for an unchanged list and emits nothing unless its result differs.
    settle();
}

void MeasurementMicrophone::settle()
{
    const MeasurementInput::Settled settled =
        MeasurementInput::settle(devices_, engine_.forcedCaptureDevice(), chosenDevice_);
    CaptureChoice capture;
    int channelCount = 1;
    if (settled.device) {
        channelCount = settled.device->channelCount;
        // A missing key reads as 0, and channelWithin clamps the value, e.g. a stored 5 on a
        // 2-channel device gives 0.
        const int stored = settings_.value(MeasurementInput::channelKey(settled.device->id)).toInt();
        capture = {settled.device->id, MeasurementInput::channelWithin(stored, channelCount)};
    }
    QString status;
    if (settled.chosenIsMissing) {
        const QString name = settings_.value(QString::fromLatin1(MeasurementInput::deviceNameKey)).toString();
        // Falls back to the raw id when no name was saved.
        status = MeasurementInput::missingStatus(name.isEmpty() ? chosenDevice_ : name);
    }
    if (capture == capture_ && channelCount == channelCount_ && status == status_)
        return;
    // moved must be taken before capture_ is overwritten. Example: choosing an unplugged device
    // while the default is in use only sets the status, so only deviceChanged fires.
    const bool moved = capture != capture_;
    capture_ = capture;
    channelCount_ = channelCount;
    status_ = status;
    emit deviceChanged();
    if (moved)
        emit captureMoved();
}

// ---- profiles ----

QStringList MeasurementMicrophone::profiles() const
{
    QStringList names = MicCompensation::profileNames(calibrations_.profiles());
    // An unusable selection is listed last so the view can still show it.
    if (!isUsable(selectedProfile_))
        names.append(selectedProfile_);
    return names;
}

bool MeasurementMicrophone::isUsable(const QString& profile) const
{
    return MicCompensation::isBuiltInName(profile) || hasCalibration(profile);
}

QString MeasurementMicrophone::profileStatus() const
{
    return isUsable(selectedProfile_)
               ? QString()
               : MicCompensation::unavailableStatus(selectedProfile_, calibrations_.whyUnavailable(selectedProfile_));
}

QString MeasurementMicrophone::measuredProfile() const
{
    // Gives e.g. "X (no disponible, sin corrección)".
    return isUsable(selectedProfile_) ? selectedProfile_ : MicCompensation::uncorrectedName(selectedProfile_);
}

void MeasurementMicrophone::setProfile(const QString& profile)
{
    // Taken before the reload so a change in the list can be detected afterwards.
    const QStringList offered = profiles();
    // An imported calibration that could not be read is read again: its copy may be back.
    const bool cameBack = !isUsable(profile) && calibrations_.reload(profile);
    const bool changed = profile != selectedProfile_;
    if (changed) {
        selectedProfile_ = profile;
        settings_.setValue(profileKey, profile);
    }
    // The curve is republished even when the name is unchanged, so a reloaded copy's curve reaches
    // the audio thread.
    curve_.publish(MicCompensation::curveFor(profile, calibrations_.profiles()));
    // The list changes e.g. when an unusable selection stops being appended.
    if (cameBack || profiles() != offered)
        emit profilesChanged();
    if (changed || cameBack)
        emit selectedProfileChanged();
}

// ---- calibration files ----

std::optional<CalibrationStore::Candidate> MeasurementMicrophone::readCalibration(const QString& pathOrUrl)
{
    const QUrl url(pathOrUrl);
    // A file URL becomes a local path; anything else is used as given.
    CalibrationStore::Checked checked = CalibrationStore::readFile(url.isLocalFile() ? url.toLocalFile() : pathOrUrl);
    if (const auto* why = std::get_if<QString>(&checked)) {
        // A refusal sets the error and clears the note.
        setCalibrationOutcome(*why, QString());
        return std::nullopt;
    }
    return std::get<CalibrationStore::Candidate>(std::move(checked));
}

bool MeasurementMicrophone::importCalibration(CalibrationStore::Candidate candidate)
{
    const CalibrationStore::ImportOutcome outcome = calibrations_.store(std::move(candidate));
    if (outcome.error) {
        setCalibrationOutcome(*outcome.error, QString());
        return false;
    }
    setCalibrationOutcome(QString(), CalibrationStore::successText(outcome));
    emit profilesChanged();
    // For an already selected name, setProfile would see no change and emit no
    // selectedProfileChanged, so the replaced file's curve is published here.
    if (outcome.name == selectedProfile_) {
        curve_.publish(MicCompensation::curveFor(outcome.name, calibrations_.profiles())); // the new file's curve
        emit selectedProfileChanged();
    } else {
        // setProfile persists the choice and publishes its curve.
        setProfile(outcome.name);
    }
    return true;
}

bool MeasurementMicrophone::importCalibration(const QString& pathOrUrl)
{
    std::optional<CalibrationStore::Candidate> candidate = readCalibration(pathOrUrl);
    // A refused file stops here and nothing is stored.
    return candidate && importCalibration(std::move(*candidate));
}

bool MeasurementMicrophone::removeCalibration(const QString& name)
{
    // On failure the selection is left alone.
    if (const std::optional<QString> failure = calibrations_.remove(name)) {
        setCalibrationOutcome(*failure, QString());
        return false;
    }
    setCalibrationOutcome(QString(), QString());
    emit profilesChanged();
    if (selectedProfile_ == name)
        setProfile(MicCompensation::builtInProfile);
    return true;
}

void MeasurementMicrophone::setCalibrationOutcome(const QString& error, const QString& note)
{
    // Signals only when the pair actually changes.
    if (error == calibrationError_ && note == calibrationNote_)
        return;
    calibrationError_ = error;
    calibrationNote_ = note;
    emit calibrationOutcomeChanged();
}
