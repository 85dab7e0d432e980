/*
 * Runs live analysis of the microphone or of the system's playback, and holds the meters that
 * share the leased engine. A start takes a fresh UUID in the EngineLease, checks the microphone
 * permission, and sets up the session and engine on a background task. It then installs a tap that
 * analyses each block on the audio thread. Every step that comes back after a thread hop
 * (permission answer, engine start, published block) first checks through isLive that its start
 * still owns the engine, so a stop or a newer start makes it a no-op. isTransitioning_ keeps
 * startLive and stopMonitoring from re-entering each other.
 */
#include "Services/Audio/AudioEngineService.h"

#include "Platform/BackgroundTasks.h"
#include "Platform/MicrophonePermission.h"
#include "Platform/ObservableValue.h"
#include "Platform/Scheduler.h"
#include "Services/Audio/DemoSpectrum.h"
#include "Services/Meters/MonoFold.h"
#include "Services/Microphone/MicCompensation.h"

namespace {

// Shown to the user through audioError(), which reads the lease's error.
const QString microphoneDenied = QStringLiteral("Activa el acceso al micrófono para medir el espectro.");
const QString permissionUnknown = QStringLiteral("No se pudo determinar el permiso del micrófono.");
const QString noInput = QStringLiteral("No hay entrada de audio disponible.");
const QString startFailedPrefix = QStringLiteral("Error al iniciar audio: ");

} // namespace

// sweep_ and levels_ keep references to lease_ and microphone_, so those members are declared, and
// built, before them.
AudioEngineService::AudioEngineService(Backends backends, Scheduler& scheduler, Storage storage, QObject* parent)
    : QObject(parent)
    , session_(backends.session)
    , permission_(backends.permission)
    , tasks_(backends.tasks)
    , scheduler_(scheduler)
    , relay_(std::make_shared<Lifeline<AudioEngineService>>(this, scheduler))
    , lease_(backends.session, backends.engine, scheduler)
    , microphone_(backends.engine, scheduler, storage)
    , soundLevel_(microphone_, storage.settings, scheduler)
    , sweep_(std::make_unique<RoomSweep>(RoomSweep::Sources{lease_, microphone_, backends.tasks, scheduler}))
    , levels_(std::make_unique<MonitorLevels>(MonitorLevels::Sources{
          lease_, microphone_, [this] { return soundLevel_.offset(); }, storage.settings, backends.tasks, scheduler}))
{
    observeAudioSession();
    connect(&lease_, &EngineLease::recordingChanged, this, &AudioEngineService::isRecordingChanged);
    connect(&lease_, &EngineLease::errorChanged, this, &AudioEngineService::audioErrorChanged);
    // On any release the sound level stops counting, and the spectrum drops to resetLevel (−80 dB)
    // instead of freezing on its last levels.
    connect(&lease_, &EngineLease::released, this, [this] {
        soundLevel_.setMonitoring(false);
        setLiveFftMagnitudes(BandLayout::filled(resetLevel));
    });
    // A change of the measurement microphone's capture restarts a live microphone analysis on it.
    connect(&microphone_, &MeasurementMicrophone::captureMoved, this, &AudioEngineService::followMicrophone);
    // The offset decides the monitors' level texts.
    connect(&soundLevel_, &LiveSoundLevel::changed, levels_.get(), &MonitorLevels::changed);
}

// The order matters. The relay is severed first, so a late permission answer reaches nothing. Then
// pending background starts, which use `this`, are waited for. Then the session stops calling
// back, and the sweep's and levels' players stop before the engine does.
AudioEngineService::~AudioEngineService()
{
    relay_->sever();
    tasks_.waitForIdle();
    session_.stopObserving();
    sweep_.reset();
    levels_.reset();
    // No tap may run on the children about to go.
    EngineLease::Held(lease_).stop();
    // Otherwise the demo timer could fire on a destroyed service.
    if (demoSpectrum_)
        demoSpectrum_->invalidate();
}

// ---- observable state ----

QList<float> AudioEngineService::liveFftMagnitudesForView() const
{
    // Copies the fixed band array into a list that QML can read.
    return QList<float>(liveFftMagnitudes_.begin(), liveFftMagnitudes_.end());
}

void AudioEngineService::setLiveFftMagnitudes(const BandLayout::Levels& levels)
{
    assignObservable(*this, liveFftMagnitudes_, levels, &AudioEngineService::liveFftMagnitudesChanged);
}

void AudioEngineService::setMonoChecking(bool checking)
{
    // The audio thread reads the atomic copy in processFFT; the other field is the main thread's,
    // for the property.
    monoCheckingOnAudioThread_ = checking;
    assignObservable(*this, monoChecking_, checking, &AudioEngineService::isMonoCheckingChanged);
}

void AudioEngineService::setInputSource(AudioInput input)
{
    // Choosing the current input again neither signals nor restarts.
    if (inputSource_ == input)
        return;
    inputSource_ = input;
    emit inputSourceChanged();
    // A mix analysis that is running or waiting for permission moves to the new input.
    if (lease_.hasLiveStart() && liveFollowsMix_) {
        stopMonitoring();
        startMixAnalysis();
    }
}

void AudioEngineService::followMicrophone()
{
    if (lease_.hasLiveStart() && liveInput_ == AudioInput::Microphone) {
        // Read before the stop and passed on, so the restart keeps serving the same tab.
        const bool forMix = liveFollowsMix_;
        stopMonitoring();
        startLive(forMix);
    }
}

// ---- session ----

void AudioEngineService::observeAudioSession()
{
    session_.observe(
        [this](unsigned type) {
            // Any other interruption type is ignored here.
            if (type == AudioSession::InterruptionBegan)
                stopMonitoring();
        },
        [this](unsigned reason) { handleRouteChange(reason); });
}

// A route change restarts live monitoring only while recording, and only for a new or lost device
// or a category change. Changes within routeChangeSettleTime of the lease's last session
// activation are ignored. For example, an activation at 10.0 s with a change at 11.5 s is ignored,
// while one at 12.5 s schedules a restart routeRestartDelay (0.4 s) later. While one restart is
// pending, further changes add no other.
void AudioEngineService::handleRouteChange(unsigned reason)
{
    if (!isRecording())
        return;
    if (scheduler_.now() - lease_.lastSessionActivation() < routeChangeSettleTime)
        return;
    if (reason != AudioSession::NewDeviceAvailable && reason != AudioSession::OldDeviceUnavailable &&
        reason != AudioSession::CategoryChange)
        return;
    if (isRestartingRoute_)
        return;
    isRestartingRoute_ = true;
    // The flag is cleared when the timer fires, and the restart happens only if recording is still
    // on by then.
    scheduler_.callAfter(routeRestartDelay, this, [this] {
        isRestartingRoute_ = false;
        if (isRecording()) {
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
    // The room's monitoring always listens to the microphone; only the mix follows inputSource_.
    const AudioInput input = forMix ? inputSource_ : AudioInput::Microphone;
    // A live analysis of another input (the mix's, left running when its tab
    // went) gives the engine up; one of the same input carries on.
    if (isRecording() && lease_.hasLiveStart() && !isTransitioning_) {
        if (liveInput_ == input) {
            liveFollowsMix_ = forMix;
            return;
        }
        stopMonitoring();
    }
    // A stop that did not end the recording, or a transition in progress, leaves this call with no
    // effect.
    if (isRecording() || isTransitioning_)
        return;
    // While set, a stopMonitoring() or startLive() reached from a signal emitted below returns at
    // once.
    isTransitioning_ = true;
    lease_.setError(std::nullopt);
    // Identifies this start. Every asynchronous step below compares it with the lease's current
    // live start.
    const QUuid startID = QUuid::createUuid();
    liveInput_ = input;
    liveFollowsMix_ = forMix;
    // The capture is fixed now; a later change of microphone goes through followMicrophone()
    // instead.
    const CaptureChoice capture = microphone_.capture();
    // The latest tap wins: a sweep still being set up is dropped, as a stop
    // would drop it, before either touches the engine.
    lease_.takeForLive(startID);

    switch (permission_.recordPermission()) {
    case MicrophonePermission::State::Denied: lease_.setError(microphoneDenied); break;
    case MicrophonePermission::State::Undetermined:
        // The callback captures a copy of the relay, not `this`. Once the destructor severs the
        // relay, the posted work is not run.
        permission_.requestRecordPermission([relay = relay_, startID, input, capture](bool granted) {
            relay->post([granted, startID, input, capture](AudioEngineService& service) {
                // Stopped (or started again) while the user was asked.
                if (!service.lease_.isLive(startID))
                    return;
                if (granted)
                    service.startEngine(startID, input, capture);
                else
                    service.lease_.setError(microphoneDenied);
            });
        });
        break;
    case MicrophonePermission::State::Granted: startEngine(startID, input, capture); break;
    default: lease_.setError(permissionUnknown); break;
    }
    // Cleared on every branch, even with the answer pending, since the asynchronous steps rely on
    // the start ID, not on this flag.
    isTransitioning_ = false;
}

void AudioEngineService::startEngine(const QUuid& startID, AudioInput input, const CaptureChoice& capture)
{
    // Session set-up and engine start run on a background task; only the outcome comes back to the
    // main thread.
    tasks_.run([this, startID, input, capture] {
        std::optional<QString> failure = lease_.setUpSession();
        if (!failure) {
            // The lease is held for the whole engine change, so a stop on the main thread cannot
            // interleave.
            EngineLease::Held held(lease_);
            // A stop or a newer start came first: the engine is theirs.
            if (!held.isLive(startID))
                return;
            const AudioFormat format = held.useInput(input, capture);
            if (!format.isUsable()) {
                failure = noInput;
            } else {
                // The old tap goes before the meters are remade, so no audio thread reads them
                // while they change.
                held.removeTap();
                prepareMeters(input, format);
                held.installTap(startID, [this, startID](const AudioBlock& block) { processFFT(block, startID); });
                failure = held.start();
            }
        }
        // Posted whether the start failed or not, so the main thread always settles this start.
        scheduler_.post(this, [this, startID, failure] { finishEngineStart(startID, failure); });
    });
}

void AudioEngineService::prepareMeters(AudioInput input, const AudioFormat& format)
{
    // Only the system's playback is treated as stereo; a microphone on a two-channel interface is
    // metered as one channel.
    const bool stereo = input == AudioInput::SystemOutput && format.channelCount >= 2;
    loudness_.prepare(stereo ? 2 : 1, format.sampleRate); // a new integration, as ANALIZAR asks
    correlationMeter_ = stereo ? std::make_unique<StereoCorrelation>(format.sampleRate) : nullptr;
    vectorscope_ = stereo ? std::make_unique<VectorscopeDots>() : nullptr;
    // Sized once to the lease's block length, so folding never allocates on the audio thread;
    // empty for a mono input.
    foldedBlock_.assign(stereo ? EngineLease::blockFrames : 0, 0.0f);
    // The playback never passed through a microphone: nothing to compensate,
    // no sound pressure to meter.
    inputUsesMicCompensation_ = input == AudioInput::Microphone;
    soundLevel_.prepare(); // a new Leq with each start
}

void AudioEngineService::finishEngineStart(const QUuid& startID, const std::optional<QString>& failure)
{
    // Not the live start any more: the other start owns the error and the state, and this one only
    // cleans up.
    if (!lease_.isLive(startID)) {
        // A newer start that failed before reaching the engine leaves this
        // one's tap and engine running for nobody: undo them.
        EngineLease::Held held(lease_);
        // Stops only if the tap still installed is this start's; a newer start's running tap is
        // left alone.
        if (held.removeTapOf(startID))
            held.stop();
        return;
    }
    if (failure) {
        // For example, a reason R becomes "Error al iniciar audio: R".
        lease_.setError(startFailedPrefix + *failure);
        return;
    }
    lease_.setRecording(true);
    // Recording is reported only after the engine really started; the sound level counts for the
    // microphone only.
    soundLevel_.setMonitoring(liveInput_ == AudioInput::Microphone);
}

void AudioEngineService::stopMonitoring()
{
    if (isTransitioning_)
        return;
    isTransitioning_ = true;
    // The lease's released signal, connected in the constructor, resets the spectrum and the sound
    // level.
    lease_.release();
    isTransitioning_ = false;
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
        // While mono is checked, both meter inputs become the folded signal, so the correlation
        // and vectorscope show what mono playback would.
        if (monoCheckingOnAudioThread_)
            left = right = foldedBlock_.data();
    }
    const SpectrumAnalyzer::Result result =
        analyzer_.computeBands(analysed.samples, analysed.frames, static_cast<float>(analysed.sampleRate));
    const BandLayout::Levels& curve =
        inputUsesMicCompensation_ ? microphone_.curve() : MicCompensation::flatCompensation();
    // smoothedMagnitudes_ carries the smoothing from block to block; only the audio thread touches
    // it.
    MicCompensation::smoothInto(smoothedMagnitudes_, MicCompensation::compensate(result.bands, curve));
    const std::optional<LiveLoudness::Measured> loudness =
        block.samples ? loudness_.measure(left, right, block.frames) : std::nullopt;
    const std::optional<SoundLevelMeter::Reading> soundLevel =
        inputUsesMicCompensation_ ? soundLevel_.measure(block) : std::nullopt;
    std::optional<StereoImage> image;
    if (stereo) {
        correlationMeter_->add(left, right, block.frames);
        vectorscope_->fill(left, right, block.frames);
        image = StereoImage{correlationMeter_->smoothed(), *vectorscope_};
    }
    // The lambda takes copies of the levels and the image, so the audio thread may go on changing
    // its own.
    scheduler_.post(this, [this, startID, levels = smoothedMagnitudes_, rms = result.rmsDb, peak = result.peakDb,
                           loudness, image = std::move(image), soundLevel] {
        // A block analysed while a stop or a newer start took the engine
        // arrives after their reset: it must not undo it.
        if (!lease_.isLive(startID))
            return;
        setLiveFftMagnitudes(levels);
        assignObservable(*this, rmsDb_, rms, &AudioEngineService::rmsDbChanged);
        assignObservable(*this, peakDb_, peak, &AudioEngineService::peakDbChanged);
        // publish() itself also drops a reading taken before the latest reset.
        if (loudness)
            loudness_.publish(*loudness);
        if (image)
            setStereoImage(image->correlation, image->dots);
        if (soundLevel)
            soundLevel_.publish(*soundLevel);
    });
}

// Points are flattened as side then mid: dots (0.1, 0.5) and (−0.2, 0.3) become [0.1, 0.5, −0.2,
// 0.3]. hasStereoImage_ is never cleared here, so the last image stays after a stop.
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
    // Shared so that the phase advances across ticks, whichever copy of the lambda the timer runs.
    auto phase = std::make_shared<double>(0.0);
    demoSpectrum_ = scheduler_.scheduleRepeating(DemoSpectrum::tickInterval, this, [this, phase] {
        *phase += DemoSpectrum::tickInterval;
        setLiveFftMagnitudes(DemoSpectrum::valuesAt(*phase));
        // Set on every tick, so the view treats the demo as recording while it runs.
        lease_.setRecording(true);
    });
}
