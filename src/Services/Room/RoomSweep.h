#pragma once

#include "Platform/AudioEngine.h"
#include "Services/Monitors/Monitor.h"
#include "Services/Monitors/MonitorArrivals.h"
#include "Services/Room/FineResponse.h"
#include "Services/Room/RoomImpulseAnalysis.h"
#include "Services/Room/SineSweep.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class BackgroundTasks;
class EngineLease;
class MeasurementMicrophone;
class Scheduler;

// The room's sine sweep: played through both monitors or one of them while
// the measurement microphone records it and the room's tail, then analysed
// off the main thread into the band curve (corrected by the microphone's
// profile) and the room's impulse response with its reverberation time and
// fine response. A sweep of one monitor also times its direct sound against
// the timing reference played first (TimingReference.h).
// It takes the engine from live monitoring; a live start or a stop drops it.
//
// Observable properties change on the main thread only.
class RoomSweep : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList curve READ curveForView NOTIFY curveChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    // From a sweep's start to its curve or its refusal once its recording is
    // analysed, its failure, or a stop or live start that drops it.
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY runningChanged)
    // Why the last sweep gave no result although it ran to its end: its
    // recording held nothing above the noise, or clipped. Empty from each
    // sweep's start and after a result.
    Q_PROPERTY(QString refusal READ refusal NOTIFY refusalChanged)
    // The room's impulse response from the same sweep: the reverberation time
    // per octave and the fine response, or why the recording gave none.
    Q_PROPERTY(bool hasImpulseResponse READ hasImpulseResponse NOTIFY impulseResponseChanged)
    Q_PROPERTY(QString impulseResponseError READ impulseResponseError NOTIFY impulseResponseChanged)
    Q_PROPERTY(QVariantList reverberationBands READ reverberationBandsForView NOTIFY impulseResponseChanged)
    Q_PROPERTY(QVariantList fineResponseCurve READ fineResponseCurveForView NOTIFY fineResponseCurveChanged)
    // The fine response's smoothing as the octave's fraction: 3, 6 or 12.
    Q_PROPERTY(int fineResponseSmoothing READ fineResponseSmoothing WRITE setFineResponseSmoothing NOTIFY
                   fineResponseCurveChanged)
    // What the next sweep plays through: "both", "left" or "right"; others are ignored.
    Q_PROPERTY(QString monitor READ monitorKey WRITE setMonitorKey NOTIFY monitorChanged)
    Q_PROPERTY(MonitorArrivals* arrivals READ arrivals CONSTANT)

public:
    struct Sources {
        EngineLease& lease;
        MeasurementMicrophone& microphone; // what it records through, and the curve's correction
        BackgroundTasks& tasks;
        Scheduler& scheduler;
    };

    static constexpr double progressInterval = 0.1;
    static constexpr double tail = 1.5; // recorded after the sweep, for the room's decay

    explicit RoomSweep(Sources sources, QObject* parent = nullptr);
    // A sweep still running ends silently, its player released.
    ~RoomSweep() override;

    const std::vector<SineSweep::CurvePoint>& curve() const { return curve_; }
    QVariantList curveForView() const;
    double progress() const { return progress_; }
    bool isRunning() const { return isRunning_; }
    QString refusal() const { return refusal_; }
    // The input's rate during the sweep that measured the curve; 0 before one.
    double sampleRate() const { return sampleRate_; }
    // What the sweep that measured the curve played through.
    Monitor measuredMonitor() const { return measuredMonitor_; }
    QString monitorKey() const { return Monitors::key(monitor_); }
    void setMonitorKey(const QString& key);
    MonitorArrivals* arrivals() { return &arrivals_; }
    const RoomImpulseAnalysis::Result& impulse() const { return impulse_; }
    bool hasImpulseResponse() const { return impulse_.response.has_value(); }
    QString impulseResponseError() const { return impulse_.error; }
    QVariantList reverberationBandsForView() const;
    QVariantList fineResponseCurveForView() const;
    int fineResponseSmoothing() const { return static_cast<int>(fineSmoothing_); }
    // Other values are ignored.
    void setFineResponseSmoothing(int fraction);
    // Writes the impulse response as a WAV at `wavPath` and the decay figures
    // beside it as CSV (the same name, .csv); empty once written, else the
    // message to show.
    Q_INVOKABLE QString exportImpulseResponse(const QString& wavPath) const;

    // Stops live monitoring and sweeps. Runs `completion` exactly once, on
    // the main thread, whatever the outcome, unless the sweep is destroyed
    // first: that ends the sweep silently.
    void run(std::function<void()> completion);
    Q_INVOKABLE void run()
    {
        run([] {});
    }

signals:
    void curveChanged();
    void progressChanged();
    void runningChanged();
    void refusalChanged();
    void impulseResponseChanged();
    void fineResponseCurveChanged();
    void monitorChanged();

private:
    // One sweep: its identity and what its capture task, its timers and its
    // clean-up share.
    struct Run;

    void capture(std::shared_ptr<Run> run);
    // Taps the input, attaches the player, starts the engine and plays, if
    // the sweep is still current: none when it was stale and nothing was
    // touched, else the engine start's outcome.
    std::optional<AudioEngine::Outcome> startEngine(Run& run);
    void reportProgress(Run& run, double start);
    void finish(const std::shared_ptr<Run>& run);
    // What the recording tells, worked out off the main thread.
    struct Analysis;
    Analysis analyse(const Run& run, std::vector<float> recording);
    // The recording's verdict, on the main thread: the band curve, the
    // room's figures and the monitor's timing, or why there are none.
    void publish(const std::shared_ptr<Run>& run, Analysis analysis);
    void fail(const std::shared_ptr<Run>& run, const QString& error);
    void end(const std::shared_ptr<Run>& run);
    // Ends the progress loop and detaches the player, stopping it first if asked.
    void releasePlayer(Run& run, bool stop);

    void setProgress(double progress);
    void setRunning(bool running);
    void setCurve(std::vector<SineSweep::CurvePoint> curve);
    void setImpulse(RoomImpulseAnalysis::Result result);
    void setRefusal(const QString& refusal);

    EngineLease& lease_;
    MeasurementMicrophone& microphone_;
    BackgroundTasks& tasks_;
    Scheduler& scheduler_;
    std::vector<SineSweep::CurvePoint> curve_;
    double progress_ = 0;
    bool isRunning_ = false;
    QString refusal_;
    double sampleRate_ = 0;
    Monitor monitor_ = Monitor::Both;
    Monitor measuredMonitor_ = Monitor::Both;
    MonitorArrivals arrivals_;
    RoomImpulseAnalysis::Result impulse_;
    RoomImpulseAnalysis::Analyser analyser_; // used by background jobs; keeps the sweep's inverse filter
    FineResponse::Smoothing fineSmoothing_ = FineResponse::Smoothing::SixthOctave;
    std::vector<std::shared_ptr<Run>> runs_; // not yet ended, stale ones too
};
