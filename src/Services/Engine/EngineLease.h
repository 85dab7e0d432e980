#pragma once

#include "Platform/AudioEngine.h"
#include "Platform/AudioSession.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class Scheduler;

// The engine and its session, shared by the two roads that take them: live
// monitoring and the room sweep. The latest taker wins: a live start drops a
// sweep still being set up, a sweep stops live monitoring, a stop drops both.
// Neither road calls the other; each goes through the lease. The noise that
// matches the monitors' levels plays and taps as a sweep does, and takes the
// sweep's place.
//
// The lock serialises engine set-up against engine stop. The two identities
// (the live start and the sweep that may still take the engine) are written
// on the main thread under it; the main thread reads them freely, other
// threads only under it, through Held. The tap's owner is written by
// background set-up jobs and by the main thread, always under it, and is read
// only under it. Whether the engine records and its error are observable and
// change on the main thread only.
class EngineLease : public QObject {
    Q_OBJECT

public:
    // The frames of every block a tap receives.
    static constexpr std::size_t blockFrames = 4096;

    // The lock, held for its life: what needs it is reached through here.
    class Held {
    public:
        explicit Held(EngineLease& lease);

        bool isLive(const QUuid& startID) const { return lease_.liveStart_ == startID; }
        bool isSweep(const QUuid& sweepID) const { return lease_.sweep_ == sweepID; }
        // Makes `input` (the microphone on `capture`) the one the engine runs
        // on from its next start, stopping it if it runs another, and returns
        // that input's format.
        AudioFormat useInput(AudioInput input, const CaptureChoice& capture);
        // Selects the microphone on `capture` for the next start, leaving
        // whatever runs alone, and returns its format.
        AudioFormat microphoneFormat(const CaptureChoice& capture);
        // Installs `owner`'s tap where none is.
        void installTap(const QUuid& owner, AudioEngine::Tap tap);
        // Removes whatever tap is installed.
        void removeTap();
        // Removes the tap if it is `owner`'s; whether it was.
        bool removeTapOf(const QUuid& owner);
        // Starts the engine unless it already runs.
        AudioEngine::Outcome start();
        // Removes any tap and stops the engine if it runs.
        void stop();

    private:
        std::lock_guard<std::mutex> guard_;
        EngineLease& lease_;
    };

    EngineLease(AudioSession& session, AudioEngine& engine, Scheduler& scheduler, QObject* parent = nullptr);

    // Any thread: the session set up for measuring and made active.
    AudioSession::Outcome setUpSession();
    // Scheduler time of the last session set-up.
    double lastSessionActivation() const { return lastSessionActivation_; }
    std::unique_ptr<AudioPlayer> makePlayer() { return engine_.makePlayer(); }

    // Main thread.
    bool isLive(const QUuid& startID) const { return liveStart_ == startID; }
    bool isSweep(const QUuid& sweepID) const { return sweep_ == sweepID; }
    // Whether a live start holds the lease, running or still starting.
    bool hasLiveStart() const { return !liveStart_.isNull(); }
    // The live start `startID` takes the engine from its set-up on; a sweep
    // still being set up is dropped before either touches the engine.
    void takeForLive(const QUuid& startID);
    void takeForSweep(const QUuid& sweepID);
    // The stop: no tap, the engine stopped, neither a live start nor a sweep
    // current, nothing recording.
    void release();

    bool isRecording() const { return isRecording_; }
    void setRecording(bool recording);
    // Empty when there is no error.
    QString error() const { return error_.value_or(QString()); }
    bool hasError() const { return error_.has_value(); }
    void setError(std::optional<QString> error);

signals:
    void recordingChanged();
    void errorChanged();
    // A sweep that ran or was being set up is no longer current.
    void sweepDropped();
    // After a release, once nothing records.
    void released();

private:
    // Drops the current sweep, if any, under the lock.
    void dropSweep() { sweep_ = QUuid::createUuid(); }

    AudioSession& session_;
    AudioEngine& engine_;
    Scheduler& scheduler_;
    std::atomic<double> lastSessionActivation_; // written by background set-up jobs
    std::mutex lock_;
    QUuid liveStart_;
    QUuid sweep_ = QUuid::createUuid();
    QUuid tapOwner_;              // the start or sweep whose tap is installed, if any
    CaptureChoice engineCapture_; // the device the engine's microphone was last selected on
    bool isRecording_ = false;
    std::optional<QString> error_;
};
