#pragma once

#include "Services/Monitors/Monitor.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BackgroundTasks;
class EngineLease;
class KeyValueStore;
class MeasurementMicrophone;
class Scheduler;

// Matching the two monitors' levels: band-limited pink noise (PinkNoise.h)
// played on one monitor while the measurement microphone is metered, C
// weighted with the Slow time weighting, so that the user can turn the
// monitor's gain while the reading settles. Each monitor's last reading is
// kept, in dB SPL when the microphone has an offset, else in dBFS, with the
// difference between them and, once an offset is known, how far each is from
// a chosen reference level, which is remembered. The offset is the sound
// level's: its owner emits changed() when it may have moved.
//
// It takes the engine as the room's sweep does, in the sweep's place: it
// stops live monitoring and drops a sweep; a live start, a sweep or a stop
// (the room's tab going away stops monitoring) drops it and silences the
// noise. The noise also stops by itself after playSeconds.
//
// Observable properties change on the main thread only.
class MonitorLevels : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    // "left" or "right" while the noise plays there, else empty.
    Q_PROPERTY(QString playingMonitor READ playingMonitor NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString leftText READ leftText NOTIFY changed)
    Q_PROPERTY(QString rightText READ rightText NOTIFY changed)
    Q_PROPERTY(QString differenceText READ differenceText NOTIFY changed)
    // In dB SPL, one of MonitorLevelText::referenceLevels, or 0 for none.
    Q_PROPERTY(int referenceLevel READ referenceLevel WRITE setReferenceLevel NOTIFY changed)
    Q_PROPERTY(QVariantList referenceOptions READ referenceOptions CONSTANT)
    Q_PROPERTY(QString referenceNote READ referenceNote NOTIFY changed)

public:
    struct Sources {
        EngineLease& lease;
        MeasurementMicrophone& microphone; // what it listens through
        // The microphone's offset: dBFS + offset = dB SPL; none when unknown.
        std::function<std::optional<double>()> offset;
        KeyValueStore& settings;
        BackgroundTasks& tasks;
        Scheduler& scheduler;
    };

    static constexpr double playSeconds = 30.0;
    static constexpr double noiseSampleRate = 48000.0;

    explicit MonitorLevels(Sources sources, QObject* parent = nullptr);
    // The noise stops and its tap goes with this object.
    ~MonitorLevels() override;

    bool isPlaying() const { return playing_.has_value(); }
    std::optional<Monitor> playing() const { return playing_; }
    QString playingMonitor() const;
    // The monitor's last Slow, C-weighted level in dBFS; none before its first.
    std::optional<double> reading(Monitor monitor) const;
    // As the studio's profile carries them: {"left": {"levelDb", "levelUnit"},
    // "right": {…}}, each where measured, in dB SPL when an offset is known.
    QJsonObject studioSection() const;
    QString statusText() const;
    QString leftText() const;
    QString rightText() const;
    QString differenceText() const;
    int referenceLevel() const { return reference_; }
    // Anything but a reference level or 0 is ignored.
    void setReferenceLevel(int level);
    static QVariantList referenceOptions();
    QString referenceNote() const;

    // Plays the noise on the left or the right monitor (both are never
    // measured together), starting that monitor's reading anew; a press on
    // the monitor that plays starts it again.
    void play(Monitor monitor);
    // The same by its key, "left" or "right"; anything else is ignored.
    Q_INVOKABLE void playMonitor(const QString& key);
    // Silences the noise and stops the engine; nothing when none plays.
    Q_INVOKABLE void stop();

signals:
    void changed();

private:
    // One press: its identity, the monitor, and what its set-up job, its
    // tap and its end share.
    struct Run;

    // Off the main thread: the session, the microphone's tap and the noise.
    void setUp(const std::shared_ptr<Run>& run);
    // On the main thread, once the set-up job is done with the run.
    void handOver(const std::shared_ptr<Run>& run, const std::optional<QString>& failure);
    void publish(const std::shared_ptr<Run>& run, double slowDbfs);
    // Ends the runs that no longer hold the engine and whose set-up is done.
    void endDroppedRuns();
    void end(const std::shared_ptr<Run>& run);
    QString readingText(Monitor monitor) const;

    EngineLease& lease_;
    MeasurementMicrophone& microphone_;
    std::function<std::optional<double>()> offset_;
    KeyValueStore& settings_;
    BackgroundTasks& tasks_;
    Scheduler& scheduler_;
    std::vector<std::shared_ptr<Run>> runs_; // not yet ended, dropped ones too
    std::optional<Monitor> playing_;
    std::optional<double> left_;
    std::optional<double> right_;
    int reference_ = 0;
};
