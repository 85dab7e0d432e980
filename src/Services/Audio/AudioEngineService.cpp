#include "Services/Audio/AudioEngineService.h"

#include "Platform/Lifeline.h"
#include "Platform/ObservableValue.h"

#include "Platform/BackgroundTasks.h"
#include "Platform/KeyValueStore.h"
#include "Platform/MicrophonePermission.h"
#include "Platform/Scheduler.h"
#include "Services/Audio/DemoSpectrum.h"
#include "Services/Meters/MonoFold.h"
#include "Services/Meters/SoundLevelOffset.h"
#include "Services/Meters/SoundLevelText.h"
#include "Services/Microphone/MeasurementInput.h"
#include "Services/Microphone/MicCompensation.h"
#include "Services/Room/ImpulseResponseFile.h"
#include "Services/Room/ResponseCurveView.h"
#include "Services/Room/SweepAnalysis.h"
#include "Services/Room/SweepRecording.h"

#include <QUrl>
#include <QVariantMap>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

const QString microphoneDenied = QStringLiteral("Activa el acceso al micrófono para medir el espectro.");
const QString permissionUnknown = QStringLiteral("No se pudo determinar el permiso del micrófono.");
const QString noInput = QStringLiteral("No hay entrada de audio disponible.");
const QString startFailedPrefix = QStringLiteral("Error al iniciar audio: ");
const QString sweepNotGenerated = QStringLiteral("No se pudo generar el barrido senoidal.");
const QString sweepNoInput = QStringLiteral("No hay entrada de audio disponible para el barrido.");
const QString sweepFailedPrefix = QStringLiteral("Error en barrido: ");
const QString profileKey = QStringLiteral("microphoneProfile");
const QString weightingKey = QStringLiteral("soundLevelWeighting");
const QString calibratorNeedsMonitoring = QStringLiteral("Inicia el monitoreo del micrófono para calibrar");
const QString calibratorRunning = QStringLiteral("Midiendo el calibrador de 94 dB…");

std::optional<FrequencyWeighting> weightingNamed(const QString& name)
{
    for (FrequencyWeighting weighting : {FrequencyWeighting::A, FrequencyWeighting::C, FrequencyWeighting::Z})
        if (SoundLevelText::weightingName(weighting) == name)
            return weighting;
    return std::nullopt;
}

} // namespace


// One sweep: its identity and what its capture task, its timers and its
// clean-up share.
// A calibrator run's samples and their rate. Room for the run at the highest
// rate an interface gives is reserved up front, so that the audio thread
// never allocates.
struct AudioEngineService::CalibratorCapture {
    static constexpr double highestSampleRate = 192000.0;

    CalibratorCapture()
        : samples(static_cast<std::size_t>(calibratorRunSeconds * highestSampleRate))
    {
    }

    SweepRecording samples;
    std::atomic<double> sampleRate{0};
};

struct AudioEngineService::SweepRun {
    QUuid id;
    CaptureChoice capture; // the microphone it listens through
    PcmBuffer buffer;
    std::function<void()> completion;
    std::unique_ptr<AudioPlayer> player;
    bool playerAttached = false;
    std::shared_ptr<SineSweep::Peaks> peaks = std::make_shared<SineSweep::Peaks>();
    std::shared_ptr<SweepAnalysis::OverlappingWindows> windows = std::make_shared<SweepAnalysis::OverlappingWindows>();
    std::shared_ptr<SweepRecording> recording;
    double inputRate = 0;
    double duration = 0;
    std::shared_ptr<RepeatingTimer> progress;
};

AudioEngineService::AudioEngineService(Backends backends, Scheduler& scheduler, Storage storage, QObject* parent)
    : QObject(parent)
    , session_(backends.session)
    , settings_(storage.settings)
    , permission_(backends.permission)
    , audioEngine_(backends.engine)
    , tasks_(backends.tasks)
    , scheduler_(scheduler)
    , relay_(std::make_shared<Lifeline<AudioEngineService>>(this, scheduler))
    , lastSessionActivation_(-std::numeric_limits<double>::infinity())
    , chosenDevice_(settings_.value(QString::fromLatin1(MeasurementInput::deviceKey)).toString())
    , calibrations_(std::move(storage.calibrationFolder))
    , selectedMicProfile_(settings_.value(profileKey).toString())
{
    observeAudioSession();
    // A remembered calibration that cannot be read now stays chosen, to be
    // used again once its copy is back.
    if (selectedMicProfile_.isEmpty())
        selectedMicProfile_ = MicCompensation::builtInProfile;
    micCurve_.publish(MicCompensation::curveFor(selectedMicProfile_, calibrations_.profiles()));
    setSoundLevelWeighting(settings_.value(weightingKey).toString());
    // The offset belongs to the microphone and the profile.
    connect(this, &AudioEngineService::inputDeviceChanged, this, &AudioEngineService::soundLevelChanged);
    connect(this, &AudioEngineService::selectedMicProfileChanged, this, &AudioEngineService::soundLevelChanged);
    connect(&loudness_, &LiveLoudness::readingChanged, this, &AudioEngineService::loudnessChanged);
    audioEngine_.observeCaptureDevices([relay = relay_] {
        relay->post([](AudioEngineService& service) { service.refreshCaptureDevices(); });
    });
    refreshCaptureDevices();
}

AudioEngineService::~AudioEngineService()
{
    relay_->sever();
    audioEngine_.observeCaptureDevices({});
    tasks_.waitForIdle();
    session_.stopObserving();
    // The sweeps' timers go with this object, but whatever still holds a run
    // must not hold its player: it plays on an engine that may go next.
    for (const std::shared_ptr<SweepRun>& run : sweeps_) {
        releaseSweepPlayer(*run, /*stop=*/true);
        run->player.reset();
    }
    audioEngine_.removeTap();
    if (audioEngine_.isRunning())
        audioEngine_.stop();
    if (demoSpectrum_)
        demoSpectrum_->invalidate();
}

// ---- observable state ----

QList<float> AudioEngineService::liveFftMagnitudesForView() const
{
    return QList<float>(liveFftMagnitudes_.begin(), liveFftMagnitudes_.end());
}

QVariantList AudioEngineService::measuredSweepCurveForView() const { return curveForView(measuredSweepCurve_); }

QVariantList AudioEngineService::reverberationBandsForView() const
{
    return RoomImpulseAnalysis::bandsForView(roomImpulse_.bands);
}

QVariantList AudioEngineService::fineResponseCurveForView() const
{
    const auto at = std::find(RoomImpulseAnalysis::smoothings.begin(), RoomImpulseAnalysis::smoothings.end(),
                              fineSmoothing_);
    return curveForView(
        roomImpulse_.fineResponses[static_cast<std::size_t>(at - RoomImpulseAnalysis::smoothings.begin())]);
}

void AudioEngineService::setFineResponseSmoothing(int fraction)
{
    for (const FineResponse::Smoothing smoothing : RoomImpulseAnalysis::smoothings)
        if (static_cast<int>(smoothing) == fraction && smoothing != fineSmoothing_) {
            fineSmoothing_ = smoothing;
            emit fineResponseCurveChanged();
        }
}

void AudioEngineService::setRoomImpulse(RoomImpulseAnalysis::Result result)
{
    roomImpulse_ = std::move(result);
    emit impulseResponseChanged();
    emit fineResponseCurveChanged();
}

QString AudioEngineService::exportImpulseResponse(const QString& wavPath) const
{
    if (!roomImpulse_.response)
        return QStringLiteral("No hay respuesta al impulso que exportar: mide la sala primero.");
    if (const std::optional<QString> error = ImpulseResponseFile::writeWav(wavPath, *roomImpulse_.response))
        return *error;
    return ImpulseResponseFile::writeDecayCsv(ImpulseResponseFile::decayCsvPathFor(wavPath), roomImpulse_.bands)
        .value_or(QString());
}

void AudioEngineService::setRecording(bool recording)
{
    assignObservable(*this, isRecording_, recording, &AudioEngineService::isRecordingChanged);
}

void AudioEngineService::setAudioError(std::optional<QString> error)
{
    assignObservable(*this, audioError_, std::move(error), &AudioEngineService::audioErrorChanged);
}

void AudioEngineService::setLiveFftMagnitudes(const BandLayout::Levels& levels)
{
    assignObservable(*this, liveFftMagnitudes_, levels, &AudioEngineService::liveFftMagnitudesChanged);
}

void AudioEngineService::setSweepProgress(double progress)
{
    assignObservable(*this, sweepProgress_, progress, &AudioEngineService::sweepProgressChanged);
}

void AudioEngineService::setSweeping(bool sweeping)
{
    assignObservable(*this, isSweeping_, sweeping, &AudioEngineService::isSweepingChanged);
}

void AudioEngineService::setSweepRefusal(const QString& refusal)
{
    assignObservable(*this, sweepRefusal_, refusal, &AudioEngineService::sweepRefusalChanged);
}

void AudioEngineService::setMeasuredSweepCurve(std::vector<SineSweep::CurvePoint> curve)
{
    assignObservable(*this, measuredSweepCurve_, std::move(curve), &AudioEngineService::measuredSweepCurveChanged);
}

void AudioEngineService::setMonoChecking(bool checking)
{
    monoCheckingOnAudioThread_ = checking;
    assignObservable(*this, monoChecking_, checking, &AudioEngineService::isMonoCheckingChanged);
}

void AudioEngineService::setInputSource(AudioInput input)
{
    if (inputSource_ == input)
        return;
    inputSource_ = input;
    emit inputSourceChanged();
    // A mix analysis that is running or waiting for permission moves to the new input.
    if (!activeMonitoringID_.isNull() && liveFollowsMix_) {
        stopMonitoring();
        startMixAnalysis();
    }
}

// ---- the measurement microphone ----

QVariantList AudioEngineService::inputDevicesForView() const
{
    QVariantList devices;
    for (const CaptureDevice& device : captureDevices_)
        devices.append(QVariantMap{{QStringLiteral("id"), device.id}, {QStringLiteral("label"), device.description}});
    return devices;
}

QStringList AudioEngineService::inputChannelNames() const { return MeasurementInput::channelNames(inputChannelCount_); }

void AudioEngineService::setInputDevice(const QString& id)
{
    chosenDevice_ = id;
    settings_.setValue(QString::fromLatin1(MeasurementInput::deviceKey), id);
    for (const CaptureDevice& device : captureDevices_)
        if (device.id == id)
            settings_.setValue(QString::fromLatin1(MeasurementInput::deviceNameKey), device.description);
    settleMeasurementInput();
}

void AudioEngineService::setInputChannel(int channel)
{
    if (channel < 0 || channel >= inputChannelCount_)
        return;
    settings_.setValue(MeasurementInput::channelKey(measurementCapture_.deviceId), channel);
    settleMeasurementInput();
}

void AudioEngineService::refreshCaptureDevices()
{
    std::vector<CaptureDevice> devices = audioEngine_.captureDevices();
    if (devices != captureDevices_) {
        captureDevices_ = std::move(devices);
        emit inputDevicesChanged();
    }
    settleMeasurementInput();
}

void AudioEngineService::settleMeasurementInput()
{
    const MeasurementInput::Settled settled =
        MeasurementInput::settle(captureDevices_, audioEngine_.forcedCaptureDevice(), chosenDevice_);
    CaptureChoice capture;
    int channelCount = 1;
    if (settled.device) {
        channelCount = settled.device->channelCount;
        const int stored = settings_.value(MeasurementInput::channelKey(settled.device->id)).toInt();
        capture = {settled.device->id, MeasurementInput::channelWithin(stored, channelCount)};
    }
    QString status;
    if (settled.chosenIsMissing) {
        const QString name = settings_.value(QString::fromLatin1(MeasurementInput::deviceNameKey)).toString();
        status = MeasurementInput::missingStatus(name.isEmpty() ? chosenDevice_ : name);
    }
    if (capture == measurementCapture_ && channelCount == inputChannelCount_ && status == inputStatus_)
        return;
    const bool moved = capture != measurementCapture_;
    measurementCapture_ = capture;
    inputChannelCount_ = channelCount;
    inputStatus_ = status;
    emit inputDeviceChanged();
    // A live analysis of the microphone, running or waiting, moves with it.
    if (moved && !activeMonitoringID_.isNull() && liveInput_ == AudioInput::Microphone) {
        const bool forMix = liveFollowsMix_;
        stopMonitoring();
        startLive(forMix);
    }
}

// ---- microphone profiles ----

QStringList AudioEngineService::microphoneProfiles() const
{
    QStringList names = MicCompensation::profileNames(calibrations_.profiles());
    if (!isUsable(selectedMicProfile_))
        names.append(selectedMicProfile_);
    return names;
}

bool AudioEngineService::isUsable(const QString& profile) const
{
    return MicCompensation::isBuiltInName(profile) || hasCalibration(profile);
}

QString AudioEngineService::microphoneProfileStatus() const
{
    return isUsable(selectedMicProfile_)
               ? QString()
               : MicCompensation::unavailableStatus(selectedMicProfile_,
                                                    calibrations_.whyUnavailable(selectedMicProfile_));
}

QString AudioEngineService::measuredMicProfile() const
{
    return isUsable(selectedMicProfile_) ? selectedMicProfile_ : MicCompensation::uncorrectedName(selectedMicProfile_);
}

void AudioEngineService::setMicrophoneProfile(const QString& profile)
{
    const QStringList offered = microphoneProfiles();
    // An imported calibration that could not be read is read again: its copy may be back.
    const bool cameBack = !isUsable(profile) && calibrations_.reload(profile);
    const bool changed = profile != selectedMicProfile_;
    if (changed) {
        selectedMicProfile_ = profile;
        settings_.setValue(profileKey, profile);
    }
    micCurve_.publish(MicCompensation::curveFor(profile, calibrations_.profiles()));
    if (cameBack || microphoneProfiles() != offered)
        emit microphoneProfilesChanged();
    if (changed || cameBack)
        emit selectedMicProfileChanged();
}

std::optional<CalibrationStore::Candidate> AudioEngineService::readCalibration(const QString& pathOrUrl)
{
    const QUrl url(pathOrUrl);
    CalibrationStore::Checked checked = CalibrationStore::readFile(url.isLocalFile() ? url.toLocalFile() : pathOrUrl);
    if (const auto* why = std::get_if<QString>(&checked)) {
        setCalibrationOutcome(*why, QString());
        return std::nullopt;
    }
    return std::get<CalibrationStore::Candidate>(std::move(checked));
}

bool AudioEngineService::importCalibration(CalibrationStore::Candidate candidate)
{
    const CalibrationStore::ImportOutcome outcome = calibrations_.store(std::move(candidate));
    if (outcome.error) {
        setCalibrationOutcome(*outcome.error, QString());
        return false;
    }
    setCalibrationOutcome(QString(), CalibrationStore::successText(outcome));
    emit microphoneProfilesChanged();
    if (outcome.name == selectedMicProfile_) {
        micCurve_.publish(MicCompensation::curveFor(outcome.name, calibrations_.profiles())); // the new file's curve
        emit selectedMicProfileChanged();
    } else {
        setMicrophoneProfile(outcome.name);
    }
    return true;
}

bool AudioEngineService::importCalibration(const QString& pathOrUrl)
{
    std::optional<CalibrationStore::Candidate> candidate = readCalibration(pathOrUrl);
    return candidate && importCalibration(std::move(*candidate));
}

bool AudioEngineService::removeCalibration(const QString& name)
{
    if (const std::optional<QString> failure = calibrations_.remove(name)) {
        setCalibrationOutcome(*failure, QString());
        return false;
    }
    setCalibrationOutcome(QString(), QString());
    emit microphoneProfilesChanged();
    if (selectedMicProfile_ == name)
        setMicrophoneProfile(MicCompensation::builtInProfile);
    return true;
}

// ---- sound level ----

double AudioEngineService::soundLevelFast() const
{
    return soundLevel_ ? SoundLevelOffset::spl(soundLevel_->fastDbfs, soundLevelOffset().value_or(0)) : 0.0;
}

double AudioEngineService::soundLevelLeq() const
{
    return soundLevel_ ? SoundLevelOffset::spl(soundLevel_->leqDbfs, soundLevelOffset().value_or(0)) : 0.0;
}

QString AudioEngineService::soundLevelFastText() const
{
    return soundLevel_ ? SoundLevelText::level(soundLevel_->fastDbfs, soundLevel_->weighting, soundLevelOffset())
                       : QString();
}

QString AudioEngineService::soundLevelLeqText() const
{
    return soundLevel_ ? SoundLevelText::level(soundLevel_->leqDbfs, soundLevel_->weighting, soundLevelOffset())
                       : QString();
}

QString AudioEngineService::soundLevelWeighting() const { return SoundLevelText::weightingName(soundLevelWeighting_); }

void AudioEngineService::setSoundLevelWeighting(const QString& name)
{
    const std::optional<FrequencyWeighting> weighting = weightingNamed(name);
    if (!weighting || *weighting == soundLevelWeighting_)
        return;
    soundLevelWeighting_ = *weighting;
    weightingOnAudioThread_ = *weighting;
    settings_.setValue(weightingKey, name);
    emit soundLevelChanged();
}

QString AudioEngineService::soundLevelOffsetKey() const
{
    return QStringLiteral("soundLevelOffset/%1/%2").arg(measurementCapture_.deviceId, selectedMicProfile_);
}

std::optional<double> AudioEngineService::calibratorOffset() const
{
    // A hand-edited or damaged settings file may hold a text or an object
    // here: that is no offset, never one of 0 dB.
    const QVariant stored = settings_.value(soundLevelOffsetKey());
    const int type = stored.typeId();
    const bool isNumber = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
                          type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Float;
    if (!isNumber || !std::isfinite(stored.toDouble()))
        return std::nullopt;
    return stored.toDouble();
}

std::optional<double> AudioEngineService::soundLevelOffset() const
{
    if (const std::optional<double> measured = calibratorOffset())
        return measured;
    // A USB microphone's file may state the digital level of 94 dB SPL.
    if (const CalibrationStore::Entry* entry = calibrations_.find(selectedMicProfile_))
        if (const auto& sensitivity = entry->calibration.sensitivity;
            sensitivity && sensitivity->unit == CalibrationFile::Sensitivity::Unit::Dbfs)
            return SoundLevelOffset::offsetFromSensitivity(sensitivity->value);
    return std::nullopt;
}

QString AudioEngineService::soundLevelNote() const { return SoundLevelText::calibrationNote(soundLevelOffset()); }

void AudioEngineService::resetLeq() { ++levelResetsRequested_; }

void AudioEngineService::setSoundLevel(const SoundLevelMeter::Reading& reading)
{
    soundLevel_ = reading;
    emit soundLevelChanged();
}

void AudioEngineService::calibrateSoundLevel()
{
    if (isCalibratingSoundLevel_)
        return;
    const bool monitorsTheMicrophone = isRecording_ && !activeMonitoringID_.isNull() &&
                                       liveInput_ == AudioInput::Microphone;
    if (!monitorsTheMicrophone) {
        soundLevelCalibrationText_ = calibratorNeedsMonitoring;
        emit soundLevelChanged();
        return;
    }
    ++levelResetsRequested_; // the Leq shown starts over with the calibrator on
    calibratorCapture_ = std::make_shared<CalibratorCapture>();
    isCalibratingSoundLevel_ = true;
    soundLevelCalibrationText_ = calibratorRunning;
    emit soundLevelChanged();
    scheduler_.callAfter(calibratorRunSeconds, this, [this, key = soundLevelOffsetKey()] {
        finishLevelCalibration(key);
    });
}

void AudioEngineService::finishLevelCalibration(const QString& offsetKey)
{
    const std::shared_ptr<CalibratorCapture> capture = calibratorCapture_.exchange(nullptr);
    const std::vector<float> samples = capture->samples.take();
    const SoundLevelOffset::CalibratorRun outcome = SoundLevelOffset::checkCalibratorRun(samples, capture->sampleRate);
    isCalibratingSoundLevel_ = false;
    if (outcome.check == SoundLevelOffset::RunCheck::Accepted) {
        settings_.setValue(offsetKey, outcome.offsetDb);
        soundLevelCalibrationText_ = QStringLiteral("Calibrado: %1 dB SPL = %2 dBFS")
                                         .arg(SoundLevelText::decibels(SoundLevelOffset::calibratorSpl),
                                              SoundLevelText::decibels(outcome.toneDbfs));
    } else {
        soundLevelCalibrationText_ = SoundLevelText::runProblem(outcome);
    }
    emit soundLevelChanged();
}

void AudioEngineService::clearSoundLevelOffset()
{
    settings_.remove(soundLevelOffsetKey());
    soundLevelCalibrationText_.clear();
    emit soundLevelChanged();
}

void AudioEngineService::setCalibrationOutcome(const QString& error, const QString& note)
{
    if (error == calibrationError_ && note == calibrationNote_)
        return;
    calibrationError_ = error;
    calibrationNote_ = note;
    emit calibrationOutcomeChanged();
}

// ---- session ----

AudioSession::Outcome AudioEngineService::setupAudioSession()
{
    if (auto failure = session_.setCategory(AudioSession::Category::PlayAndRecord, AudioSession::Mode::Measurement,
                                            AudioSession::defaultToSpeaker))
        return failure;
    if (auto failure = session_.setPreferredSampleRate(48000))
        return failure;
    if (auto failure = session_.setPreferredIOBufferDuration(0.005))
        return failure;
    lastSessionActivation_ = scheduler_.now();
    if (auto failure = session_.setActive(true))
        return failure;
    lastSessionActivation_ = scheduler_.now();
    return std::nullopt;
}

void AudioEngineService::observeAudioSession()
{
    session_.observe(
        [this](unsigned type) {
            if (type == AudioSession::InterruptionBegan)
                stopMonitoring();
        },
        [this](unsigned reason) { handleRouteChange(reason); });
}

void AudioEngineService::handleRouteChange(unsigned reason)
{
    if (!isRecording_)
        return;
    if (scheduler_.now() - lastSessionActivation_ < routeChangeSettleTime)
        return;
    if (reason != AudioSession::NewDeviceAvailable && reason != AudioSession::OldDeviceUnavailable &&
        reason != AudioSession::CategoryChange)
        return;
    if (isRestartingRoute_)
        return;
    isRestartingRoute_ = true;
    scheduler_.callAfter(routeRestartDelay, this, [this] {
        isRestartingRoute_ = false;
        if (isRecording_) {
            const bool forMix = liveFollowsMix_;
            stopMonitoring();
            startLive(forMix);
        }
    });
}

// ---- live monitoring ----

void AudioEngineService::startLiveSpectrumMonitoring() { startLive(/*forMix=*/false); }

void AudioEngineService::startMixAnalysis() { startLive(/*forMix=*/true); }

void AudioEngineService::startLive(bool forMix)
{
    const AudioInput input = forMix ? inputSource_ : AudioInput::Microphone;
    // A live analysis of another input (the mix's, left running when its tab
    // went) gives the engine up; one of the same input carries on.
    if (isRecording_ && !activeMonitoringID_.isNull() && !isTransitioning_) {
        if (liveInput_ == input) {
            liveFollowsMix_ = forMix;
            return;
        }
        stopMonitoring();
    }
    if (isRecording_ || isTransitioning_)
        return;
    isTransitioning_ = true;
    setAudioError(std::nullopt);
    const QUuid startID = QUuid::createUuid();
    liveInput_ = input;
    liveFollowsMix_ = forMix;
    const CaptureChoice capture = measurementCapture_;
    {
        // The latest tap wins: a sweep still being set up is dropped, as a
        // stop would drop it, before either touches the engine.
        std::lock_guard guard(audioEngineLock_);
        activeMonitoringID_ = startID;
        activeSweepID_ = QUuid::createUuid();
    }
    setSweeping(false);

    switch (permission_.recordPermission()) {
    case MicrophonePermission::State::Denied: setAudioError(microphoneDenied); break;
    case MicrophonePermission::State::Undetermined:
        permission_.requestRecordPermission([relay = relay_, startID, input, capture](bool granted) {
            relay->post([granted, startID, input, capture](AudioEngineService& service) {
                // Stopped (or started again) while the user was asked.
                if (service.activeMonitoringID_ != startID)
                    return;
                if (granted)
                    service.startEngine(startID, input, capture);
                else
                    service.setAudioError(microphoneDenied);
            });
        });
        break;
    case MicrophonePermission::State::Granted: startEngine(startID, input, capture); break;
    default: setAudioError(permissionUnknown); break;
    }
    isTransitioning_ = false;
}

void AudioEngineService::startEngine(const QUuid& startID, AudioInput input, const CaptureChoice& capture)
{
    tasks_.run([this, startID, input, capture] {
        std::optional<QString> failure = setupAudioSession();
        if (!failure) {
            std::lock_guard guard(audioEngineLock_);
            // A stop or a newer start came first: the engine is theirs.
            if (activeMonitoringID_ != startID)
                return;
            const AudioFormat format = useInput(input, capture);
            if (!format.isUsable()) {
                failure = noInput;
            } else {
                audioEngine_.removeTap();
                prepareMeters(input, format);
                audioEngine_.installTap(bufferSize, [this, startID](const AudioBlock& block) {
                    processFFT(block, startID);
                });
                tapOwner_ = startID;
                failure = startInput();
            }
        }
        scheduler_.post(this, [this, startID, failure] { finishEngineStart(startID, failure); });
    });
}

AudioFormat AudioEngineService::useInput(AudioInput input, const CaptureChoice& capture)
{
    // A start keeps whatever input runs, so another one is stopped first.
    const std::optional<AudioInput> running = audioEngine_.runningInput();
    const bool otherDevice = input == AudioInput::Microphone && engineCapture_ != capture;
    if (running && (*running != input || otherDevice))
        audioEngine_.stop();
    audioEngine_.selectInput(input);
    if (input == AudioInput::Microphone) {
        audioEngine_.selectCaptureDevice(capture);
        engineCapture_ = capture;
    }
    return audioEngine_.inputFormat();
}

AudioEngine::Outcome AudioEngineService::startInput()
{
    return audioEngine_.isRunning() ? std::nullopt : audioEngine_.start();
}

void AudioEngineService::prepareMeters(AudioInput input, const AudioFormat& format)
{
    const bool stereo = input == AudioInput::SystemOutput && format.channelCount >= 2;
    loudness_.prepare(stereo ? 2 : 1, format.sampleRate); // a new integration, as ANALIZAR asks
    correlationMeter_ = stereo ? std::make_unique<StereoCorrelation>(format.sampleRate) : nullptr;
    vectorscope_ = stereo ? std::make_unique<VectorscopeDots>() : nullptr;
    foldedBlock_.assign(stereo ? bufferSize : 0, 0.0f);
    // The playback never passed through a microphone: nothing to compensate,
    // no sound pressure to meter.
    inputUsesMicCompensation_ = input == AudioInput::Microphone;
    soundLevelMeter_.reset(); // a new Leq with each start
}

void AudioEngineService::finishEngineStart(const QUuid& startID, const std::optional<QString>& failure)
{
    if (activeMonitoringID_ != startID) {
        // A newer start that failed before reaching the engine leaves this
        // one's tap and engine running for nobody: undo them.
        std::lock_guard guard(audioEngineLock_);
        if (tapOwner_ == startID) {
            audioEngine_.removeTap();
            tapOwner_ = QUuid();
            if (audioEngine_.isRunning())
                audioEngine_.stop();
        }
        return;
    }
    if (failure)
        setAudioError(startFailedPrefix + *failure);
    else
        setRecording(true);
}

void AudioEngineService::stopMonitoring()
{
    if (isTransitioning_)
        return;
    isTransitioning_ = true;
    {
        std::lock_guard guard(audioEngineLock_);
        audioEngine_.removeTap();
        tapOwner_ = QUuid();
        if (audioEngine_.isRunning())
            audioEngine_.stop();
        activeSweepID_ = QUuid::createUuid();
        activeMonitoringID_ = QUuid();
    }
    // Observers run after the lock is released, so none can re-enter it.
    setSweeping(false);
    setRecording(false);
    setLiveFftMagnitudes(BandLayout::filled(resetLevel));
    isTransitioning_ = false;
}

SpectrumAnalyzer::Result AudioEngineService::computeBands(const AudioBlock& block)
{
    return analyzer_.computeBands(block.samples, block.frames, static_cast<float>(block.sampleRate));
}

void AudioEngineService::processFFT(const AudioBlock& block, const QUuid& startID)
{
    struct StereoImage {
        double correlation;
        VectorscopeDots dots;
    };
    // A stereo block's spectrum is that of both channels as one; its meters
    // see both channels, or that one twice while the mix is checked in mono.
    const bool stereo = block.samples && block.right && correlationMeter_ && block.frames <= foldedBlock_.size();
    const float* left = block.samples;
    const float* right = block.right;
    AudioBlock analysed = block;
    if (stereo) {
        MonoFold::fold(block.samples, block.right, foldedBlock_.data(), block.frames);
        analysed = {foldedBlock_.data(), block.frames, block.sampleRate};
        if (monoCheckingOnAudioThread_)
            left = right = foldedBlock_.data();
    }
    const SpectrumAnalyzer::Result result = computeBands(analysed);
    const BandLayout::Levels& curve =
        inputUsesMicCompensation_ ? micCurve_.current() : MicCompensation::flatCompensation();
    MicCompensation::smoothInto(smoothedMagnitudes_, MicCompensation::compensate(result.bands, curve));
    const std::optional<LiveLoudness::Measured> loudness =
        block.samples ? loudness_.measure(left, right, block.frames) : std::nullopt;
    std::optional<SoundLevelMeter::Reading> soundLevel;
    const unsigned levelResets = levelResetsRequested_;
    if (inputUsesMicCompensation_ && block.samples) {
        if (const FrequencyWeighting weighting = weightingOnAudioThread_; weighting != soundLevelMeter_.weighting())
            soundLevelMeter_.setWeighting(weighting);
        if (levelResets != levelResetsApplied_) {
            soundLevelMeter_.reset();
            levelResetsApplied_ = levelResets;
        }
        soundLevelMeter_.add(block);
        soundLevel = soundLevelMeter_.reading();
        if (const std::shared_ptr<CalibratorCapture> capture = calibratorCapture_.load()) {
            capture->sampleRate = block.sampleRate;
            capture->samples.add(block.samples, block.frames);
        }
    }
    std::optional<StereoImage> image;
    if (stereo) {
        correlationMeter_->add(left, right, block.frames);
        vectorscope_->fill(left, right, block.frames);
        image = StereoImage{correlationMeter_->smoothed(), *vectorscope_};
    }
    scheduler_.post(this, [this, startID, levels = smoothedMagnitudes_, rms = result.rmsDb, peak = result.peakDb,
                           loudness, image = std::move(image), soundLevel] {
        // A block analysed while a stop or a newer start took the engine
        // arrives after their reset: it must not undo it.
        if (activeMonitoringID_ != startID)
            return;
        setLiveFftMagnitudes(levels);
        assignObservable(*this, rmsDb_, rms, &AudioEngineService::rmsDbChanged);
        assignObservable(*this, peakDb_, peak, &AudioEngineService::peakDbChanged);
        if (loudness)
            loudness_.publish(*loudness);
        if (image)
            setStereoImage(image->correlation, image->dots);
        if (soundLevel)
            setSoundLevel(*soundLevel);
    });
}

void AudioEngineService::setStereoImage(double correlation, const VectorscopeDots& dots)
{
    QList<float> points;
    points.reserve(static_cast<qsizetype>(dots.size() * 2));
    for (const VectorscopeDots::Point& point : dots)
        points << point.side << point.mid;
    hasStereoImage_ = true;
    stereoCorrelation_ = correlation;
    vectorscopePoints_ = std::move(points);
    emit stereoImageChanged();
}

void AudioEngineService::startDemoSpectrum()
{
    // A second call replaces the running demo instead of doubling its rate.
    if (demoSpectrum_)
        demoSpectrum_->invalidate();
    auto phase = std::make_shared<double>(0.0);
    demoSpectrum_ = scheduler_.scheduleRepeating(DemoSpectrum::tickInterval, this, [this, phase] {
        *phase += DemoSpectrum::tickInterval;
        setLiveFftMagnitudes(DemoSpectrum::valuesAt(*phase));
        setRecording(true);
    });
}

// ---- sweep ----

std::optional<PcmBuffer> AudioEngineService::generateSineSweepBuffer(double durationSeconds, double sampleRate) const
{
    return SineSweep::generate(durationSeconds, sampleRate);
}

void AudioEngineService::runSweepCapture(std::function<void()> completion)
{
    stopMonitoring();
    auto run = std::make_shared<SweepRun>();
    run->id = QUuid::createUuid();
    run->capture = measurementCapture_;
    {
        std::lock_guard guard(audioEngineLock_);
        activeSweepID_ = run->id;
    }
    setMeasuredSweepCurve({});
    setSweepProgress(0);
    setSweepRefusal({});
    if (roomImpulse_.response || !roomImpulse_.error.isEmpty())
        setRoomImpulse({});

    std::optional<PcmBuffer> buffer =
        generateSineSweepBuffer(SineSweep::measurementDuration, SineSweep::measurementSampleRate);
    if (!buffer) {
        setAudioError(sweepNotGenerated);
        completion();
        return;
    }
    run->buffer = std::move(*buffer);
    run->completion = std::move(completion);
    sweeps_.push_back(run);
    setSweeping(true);
    tasks_.run([this, run] { captureSweep(run); });
}

void AudioEngineService::captureSweep(std::shared_ptr<SweepRun> run)
{
    // The sweep's own analysis, which the curve is read against, is worked
    // out once, off the main thread, before the audio set-up: made between the
    // set-up and the engine start it delays the start enough to mar the first
    // recording.
    SweepAnalysis::referencePeaks(SineSweep::measurementSampleRate);
    run->player = audioEngine_.makePlayer();
    if (auto failure = setupAudioSession()) {
        scheduler_.post(this, [this, run, error = *failure] { failSweep(run, error); });
        return;
    }
    AudioFormat input;
    {
        // The room is measured through the microphone, whatever live monitoring listens to.
        std::lock_guard guard(audioEngineLock_);
        audioEngine_.selectInput(AudioInput::Microphone);
        audioEngine_.selectCaptureDevice(run->capture);
        input = audioEngine_.inputFormat();
    }
    if (!input.isUsable()) {
        scheduler_.post(this, [this, run] {
            setAudioError(sweepNoInput);
            endSweep(run);
        });
        return;
    }
    run->inputRate = input.sampleRate;
    run->duration = static_cast<double>(run->buffer.frameLength()) / input.sampleRate;
    // A second to spare for the input's start-up latency.
    run->recording = std::make_shared<SweepRecording>(
        static_cast<std::size_t>((run->duration + sweepTail + 1.0) * input.sampleRate));

    const std::optional<AudioEngine::Outcome> started = startSweepEngine(*run);
    if (!started) {
        // Stale before it touched the engine: it neither taps nor plays.
        scheduler_.post(this, [this, run] { endSweep(run); });
        return;
    }
    if (*started) {
        scheduler_.post(this, [this, run, error = **started] { failSweep(run, error); });
        return;
    }
    SweepAnalysis::referencePeaks(run->inputRate); // an input at another rate: worked out while the sweep plays
    scheduler_.post(this, [this, run] {
        if (activeSweepID_ == run->id) {
            setRecording(true);
            const double start = scheduler_.now();
            run->progress = scheduler_.scheduleRepeating(sweepProgressInterval, this, [this, run, start] {
                reportSweepProgress(*run, start);
            });
            reportSweepProgress(*run, start);
        }
        scheduler_.callAfter(run->duration + sweepTail, this, [this, run] { finishSweep(run); });
    });
}

std::optional<AudioEngine::Outcome> AudioEngineService::startSweepEngine(SweepRun& run)
{
    // Under the lock a stop cannot slip in between the check and the engine
    // work, so a stale sweep never installs a tap that nobody removes.
    std::lock_guard guard(audioEngineLock_);
    if (activeSweepID_ != run.id)
        return std::nullopt;
    useInput(AudioInput::Microphone, run.capture); // a live start may have chosen another since
    // Peaks are held from the uncompensated bands of overlapping windows, so
    // that where the blocks fall relative to the sweep does not move them.
    audioEngine_.removeTap();
    audioEngine_.installTap(bufferSize, [this, peaks = run.peaks, windows = run.windows,
                                         recording = run.recording](const AudioBlock& block) {
        if (!block.samples)
            return;
        recording->add(block.samples, block.frames);
        windows->add(block.samples, block.frames, [&](const float* window) {
            peaks->update(computeBands({window, SweepAnalysis::windowFrames, block.sampleRate}).bands);
        });
    });
    tapOwner_ = run.id;
    run.player->connect(run.buffer.format);
    run.playerAttached = true;
    AudioEngine::Outcome failure = startInput();
    if (!failure)
        run.player->play(run.buffer);
    return failure;
}

void AudioEngineService::reportSweepProgress(SweepRun& run, double start)
{
    // A stale sweep's loop ends: the progress shown belongs to the newer one.
    if (activeSweepID_ != run.id) {
        run.progress->invalidate();
        return;
    }
    // The tail the room's decay is recorded over is part of the measurement.
    const double elapsed = scheduler_.now() - start;
    setSweepProgress(std::min(elapsed / (run.duration + sweepTail), 1.0));
    if (elapsed >= run.duration + sweepTail)
        run.progress->invalidate();
}

void AudioEngineService::finishSweep(const std::shared_ptr<SweepRun>& run)
{
    const BandLayout::Levels peaks = run->peaks->values();
    releaseSweepPlayer(*run, /*stop=*/true);
    {
        // A stop, a newer sweep or a live start may have replaced this tap.
        std::lock_guard guard(audioEngineLock_);
        if (tapOwner_ == run->id) {
            audioEngine_.removeTap();
            tapOwner_ = QUuid();
        }
    }
    if (activeSweepID_ != run->id) {
        endSweep(run);
        return;
    }
    setSweepProgress(1.0);
    setRecording(false);
    // Nothing is kept before the recording shows that the sweep was heard:
    // the sweep lasts until its recording is analysed, off the main thread.
    tasks_.run([this, run, peaks, samples = run->recording ? run->recording->take() : std::vector<float>()] {
        RoomImpulseAnalysis::Result result = roomAnalyser_.analyse(samples, run->inputRate);
        scheduler_.post(this, [this, run, peaks, result = std::move(result)]() mutable {
            publishSweep(run, peaks, std::move(result));
        });
    });
}

void AudioEngineService::publishSweep(const std::shared_ptr<SweepRun>& run, const BandLayout::Levels& peaks,
                                      RoomImpulseAnalysis::Result result)
{
    if (activeSweepID_ == run->id) {
        if (result.voidsSweep) {
            setSweepRefusal(result.error);
        } else {
            sweepSampleRate_ = run->inputRate;
            setRoomImpulse(std::move(result));
            setMeasuredSweepCurve(SineSweep::buildCurve(peaks, SweepAnalysis::referencePeaks(run->inputRate),
                                                        micCurve_.current()));
        }
    }
    endSweep(run);
}

void AudioEngineService::failSweep(const std::shared_ptr<SweepRun>& run, const QString& error)
{
    releaseSweepPlayer(*run, /*stop=*/false);
    if (activeSweepID_ == run->id)
        setAudioError(sweepFailedPrefix + error);
    endSweep(run);
}

void AudioEngineService::releaseSweepPlayer(SweepRun& run, bool stop)
{
    if (run.progress)
        run.progress->invalidate();
    if (!run.playerAttached)
        return;
    if (stop)
        run.player->stop();
    run.player->disconnect();
    run.playerAttached = false;
}

void AudioEngineService::endSweep(const std::shared_ptr<SweepRun>& run)
{
    if (activeSweepID_ == run->id)
        setSweeping(false);
    std::erase(sweeps_, run);
    run->completion();
}
