/*
 * Arbitrates one audio engine between live monitoring and sweeps. Held locks the mutex for its
 * lifetime, and every change here to the input, the tap or the running state goes through it. The
 * take and release methods hold it while they change the two identities, then emit their signals
 * after it is released. setUpSession configures the session in a fixed order and stamps the
 * scheduler time.
 */
#include "Services/Engine/EngineLease.h"

#include "Platform/ObservableValue.h"
#include "Platform/Scheduler.h"

#include <limits>

EngineLease::Held::Held(EngineLease& lease)
    : guard_(lease.lock_)
    , lease_(lease)
{
}

AudioFormat EngineLease::Held::useInput(AudioInput input, const CaptureChoice& capture)
{
    AudioEngine& engine = lease_.engine_;
    // A start keeps whatever input runs, so another one is stopped first.
    const std::optional<AudioInput> running = engine.runningInput();
    // A microphone on a different capture device counts as another input, so the engine is stopped
    // even if the microphone already runs.
    const bool otherDevice = input == AudioInput::Microphone && lease_.engineCapture_ != capture;
    if (running && (*running != input || otherDevice))
        engine.stop();
    engine.selectInput(input);
    if (input == AudioInput::Microphone) {
        engine.selectCaptureDevice(capture);
        // Remembers the device so the next useInput can tell whether it changed.
        lease_.engineCapture_ = capture;
    }
    return engine.inputFormat();
}

AudioFormat EngineLease::Held::microphoneFormat(const CaptureChoice& capture)
{
    // Unlike useInput, this neither stops the engine nor updates engineCapture_.
    lease_.engine_.selectInput(AudioInput::Microphone);
    lease_.engine_.selectCaptureDevice(capture);
    return lease_.engine_.inputFormat();
}

void EngineLease::Held::installTap(const QUuid& owner, AudioEngine::Tap tap)
{
    // Every tap gets blocks of blockFrames frames.
    lease_.engine_.installTap(blockFrames, std::move(tap));
    lease_.tapOwner_ = owner;
}

void EngineLease::Held::removeTap()
{
    lease_.engine_.removeTap();
    lease_.tapOwner_ = QUuid();
}

bool EngineLease::Held::removeTapOf(const QUuid& owner)
{
    // A tap installed by another owner, or no tap at all, is left as it is.
    if (lease_.tapOwner_ != owner)
        return false;
    removeTap();
    return true;
}

AudioEngine::Outcome EngineLease::Held::start()
{
    // If the engine already runs, this returns an empty outcome without starting it again.
    return lease_.engine_.isRunning() ? std::nullopt : lease_.engine_.start();
}

void EngineLease::Held::stop()
{
    // The tap is removed before the engine stops.
    removeTap();
    if (lease_.engine_.isRunning())
        lease_.engine_.stop();
}

EngineLease::EngineLease(AudioSession& session, AudioEngine& engine, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , session_(session)
    , engine_(engine)
    , scheduler_(scheduler)
    , lastSessionActivation_(-std::numeric_limits<double>::infinity())
{
}

AudioSession::Outcome EngineLease::setUpSession()
{
    // Each step returns the first failure and skips the steps after it.
    if (auto failure = session_.setCategory(AudioSession::Category::PlayAndRecord, AudioSession::Mode::Measurement,
                                            AudioSession::defaultToSpeaker))
        return failure;
    if (auto failure = session_.setPreferredSampleRate(48000))
        return failure;
    if (auto failure = session_.setPreferredIOBufferDuration(0.005))
        return failure;
    // The time is stamped before setActive as well as after, so a failed activation still leaves
    // the attempt's time.
    lastSessionActivation_ = scheduler_.now();
    if (auto failure = session_.setActive(true))
        return failure;
    lastSessionActivation_ = scheduler_.now();
    return std::nullopt;
}

void EngineLease::takeForLive(const QUuid& startID)
{
    {
        Held held(*this);
        liveStart_ = startID;
        // Giving sweep_ a fresh identity makes isSweep false for any earlier sweep ID.
        dropSweep();
    }
    // Observers run after the lock is released, so none can re-enter it.
    emit sweepDropped();
}

void EngineLease::takeForSweep(const QUuid& sweepID)
{
    Held held(*this);
    sweep_ = sweepID;
}

void EngineLease::release()
{
    {
        Held held(*this);
        held.stop();
        dropSweep();
        liveStart_ = QUuid();
    }
    emit sweepDropped();
    // Recording is cleared after sweepDropped, and released is emitted last, once nothing records.
    setRecording(false);
    emit released();
}

void EngineLease::setRecording(bool recording)
{
    assignObservable(*this, isRecording_, recording, &EngineLease::recordingChanged);
}

void EngineLease::setError(std::optional<QString> error)
{
    assignObservable(*this, error_, std::move(error), &EngineLease::errorChanged);
}
