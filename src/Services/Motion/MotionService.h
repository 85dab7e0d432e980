#pragma once

#include "Platform/MotionSource.h"
#include "Platform/SerialQueue.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class Haptics;
class MainThreadWakeup;
class RepeatingTimer;
class Scheduler;

// The one source of orientation for the leveling screens: smooths the device
// attitude, decides whether the monitor is aimed within tolerance of its
// targets, and publishes display values at half the sample rate.
//
// Observable properties change on the main thread only. Samples are handled on
// the serial queue "com.vorn.motion.queue".
class MotionService : public QObject {
    Q_OBJECT
    Q_PROPERTY(double pitch READ pitch NOTIFY pitchChanged)
    Q_PROPERTY(double roll READ roll NOTIFY rollChanged)
    Q_PROPERTY(double yaw READ yaw NOTIFY yawChanged)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
    Q_PROPERTY(QString activeSpeaker READ activeSpeaker NOTIFY activeSpeakerChanged)
    Q_PROPERTY(double targetToeIn READ targetToeIn NOTIFY targetToeInChanged)
    Q_PROPERTY(double targetTilt READ targetTilt NOTIFY targetTiltChanged)
    Q_PROPERTY(double smoothedPitch READ smoothedPitch NOTIFY smoothedPitchChanged)
    Q_PROPERTY(double smoothedRoll READ smoothedRoll NOTIFY smoothedRollChanged)
    // Whether anything will move the readings: a motion sensor, or the demo
    // signal when launched with "-demo".
    Q_PROPERTY(bool hasMotion READ hasMotion CONSTANT)
    // False once the running sensor has gone silenceLimit without a good
    // sample (every read failed, garbled or empty), until the next good one.
    Q_PROPERTY(bool hasReadings READ hasReadings NOTIFY hasReadingsChanged)

public:
    static constexpr double sampleInterval = 1.0 / 60.0;
    static constexpr double silenceLimit = 1.0; // seconds

    MotionService(MotionSource& motionSource, Haptics& haptics, Scheduler& scheduler, QStringList launchArguments,
                  QObject* parent = nullptr);
    ~MotionService() override;

    double pitch() const { return pitch_; }
    double roll() const { return roll_; }
    double yaw() const { return yaw_; }
    bool isLocked() const { return isLocked_; }
    QString activeSpeaker() const { return activeSpeaker_; }
    double targetToeIn() const { return targetToeIn_; }
    double targetTilt() const { return targetTilt_; }
    double smoothedPitch() const { return smoothedPitch_; }
    double smoothedRoll() const { return smoothedRoll_; }
    bool hasMotion() const;
    bool hasReadings() const { return hasReadings_; }

    // Starts the sensor, or the demo signal when launched with "-demo".
    Q_INVOKABLE void startUpdates();
    // Stops the sensor; filter, lock, targets and a demo signal stay as they are.
    Q_INVOKABLE void stopUpdates();
    // Tilt target := the current smoothed (unrounded) pitch.
    Q_INVOKABLE void zeroTilt();
    // Flips the lock by hand; the automatic rule keeps running.
    Q_INVOKABLE void toggleLock();
    Q_INVOKABLE void updateSpeaker(const QString& speaker);
    // Stores the toe-in magnitude as given; callers limit it.
    Q_INVOKABLE void updateTargetToeIn(double value);

    // The sample handler. Runs on the motion queue; constant work and no heap
    // allocation per sample.
    void handleSample(const DeviceMotion* motion, bool failed);

signals:
    void pitchChanged();
    void rollChanged();
    void yawChanged();
    void isLockedChanged();
    void activeSpeakerChanged();
    void targetToeInChanged();
    void targetTiltChanged();
    void smoothedPitchChanged();
    void smoothedRollChanged();
    void hasReadingsChanged();

private:
    // Main-thread steps queued by the handler and not yet applied. Merging
    // them keeps the hand-over allocation-free and bounded; lock engagements
    // are counted so that none loses its haptics.
    struct PendingSteps {
        bool hasLockChange = false;
        bool lockValue = false;
        int lockEngagements = 0;
        bool hasAngles = false;
        double pitch = 0;
        double roll = 0;
        double yaw = 0;
    };

    void startDemoMotion();
    void applyPendingSteps();
    void setLocked(bool locked);
    // Checks, `delay` from now, whether sensor run `run` has gone silent, and
    // goes on checking while that run lasts.
    void watchForSilence(unsigned run, double delay);

    MotionSource& motionSource_;
    Haptics& haptics_;
    Scheduler& scheduler_;
    const QStringList launchArguments_;

    double pitch_ = 0;
    double roll_ = 0;
    double yaw_ = 0;
    bool isLocked_ = false;
    QString activeSpeaker_ = QStringLiteral("left");
    double targetToeIn_ = 3.0;
    double targetTilt_ = 0;
    double smoothedPitch_ = 0;
    double smoothedRoll_ = 0;
    bool hasReadings_ = true;
    unsigned sensorRun_ = 0; // bumped by every sensor start and stop
    // Scheduler time of the last good sample or of the start; written by the handler.
    std::atomic<double> lastGoodSample_{0};

    SerialQueue motionQueue_{QStringLiteral("com.vorn.motion.queue")};

    // Filter state: written by the handler, read by the publishing step.
    std::mutex filterMutex_;
    double internalSmoothedPitch_ = 0;
    double internalSmoothedRoll_ = 0;

    // Lock state and the copies of speaker and targets the handler decides on.
    std::mutex targetsMutex_;
    bool internalIsLocked_ = false;
    bool internalSpeakerIsLeft_ = true;
    double internalTargetToeIn_ = 3.0;
    double internalTargetTilt_ = 0;

    std::mutex pendingMutex_;
    PendingSteps pending_;
    std::unique_ptr<MainThreadWakeup> mainThreadWakeup_;

    long long uiUpdateCount_ = 0; // motion queue only
    std::shared_ptr<RepeatingTimer> demoMotion_;
};
