#pragma once

#include "Platform/AudioEngine.h"
#include "Platform/AudioSession.h"
#include "Platform/Lifeline.h"
#include "Services/Audio/LiveLoudness.h"
#include "Services/Audio/LiveSoundLevel.h"
#include "Services/Engine/EngineLease.h"
#include "Services/Meters/BandLayout.h"
#include "Services/Meters/SpectrumAnalyzer.h"
#include "Services/Meters/StereoCorrelation.h"
#include "Services/Meters/VectorscopeDots.h"
#include "Services/Microphone/MeasurementMicrophone.h"
#include "Services/Monitors/MonitorLevels.h"
#include "Services/Room/RoomSweep.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class BackgroundTasks;
class MicrophonePermission;
class RepeatingTimer;
class Scheduler;

// The one audio object: the audio session, live monitoring of the
// measurement microphone or of the system's own playback as 64 smoothed,
// compensated band levels with their loudness, the microphone's sound level
// and, for a stereo input, its stereo image; and the demo spectrum. Its
// children are the microphone, the room's sweep, the monitors' levels, the
// loudness and the sound level; the engine is leased to live monitoring or to
// the sweep or the monitors' levels, the latest taker winning.
//
// Observable properties change on the main thread only. Each live block is
// analysed on the engine's audio thread and published with one queued call.
class AudioEngineService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QString audioError READ audioError NOTIFY audioErrorChanged)
    Q_PROPERTY(QList<float> liveFftMagnitudes READ liveFftMagnitudesForView NOTIFY liveFftMagnitudesChanged)
    Q_PROPERTY(float peakDb READ peakDb NOTIFY peakDbChanged)
    Q_PROPERTY(float rmsDb READ rmsDb NOTIFY rmsDbChanged)
    // Loudness of the live input since monitoring last started (BS.1770),
    // with its history and its reset.
    Q_PROPERTY(LiveLoudness* loudness READ loudness CONSTANT)
    // The sound level of the room's microphone while it is monitored live.
    Q_PROPERTY(LiveSoundLevel* soundLevel READ soundLevel CONSTANT)
    // The measurement microphone: its device, channel and profile.
    Q_PROPERTY(MeasurementMicrophone* microphone READ microphone CONSTANT)
    // The room's sine sweep and what it measured.
    Q_PROPERTY(RoomSweep* sweep READ sweep CONSTANT)
    // Pink noise on one monitor at a time, and the levels the microphone heard.
    Q_PROPERTY(MonitorLevels* levels READ levels CONSTANT)
    // The stereo image of a stereo input: the smoothed phase correlation and
    // the vectorscope's points as (side, mid) pairs, flattened. Absent until a
    // stereo block has been measured, and kept after a stop.
    Q_PROPERTY(bool hasStereoImage READ hasStereoImage NOTIFY stereoImageChanged)
    Q_PROPERTY(double stereoCorrelation READ stereoCorrelation NOTIFY stereoImageChanged)
    Q_PROPERTY(QList<float> vectorscopePoints READ vectorscopePoints NOTIFY stereoImageChanged)
    // Both channels of a stereo input folded to one before every meter.
    Q_PROPERTY(bool isMonoChecking READ isMonoChecking WRITE setMonoChecking NOTIFY isMonoCheckingChanged)

public:
    struct Backends {
        AudioSession& session;
        MicrophonePermission& permission;
        AudioEngine& engine;
        BackgroundTasks& tasks;
    };

    // What the service keeps across launches.
    using Storage = MeasurementMicrophone::Storage;

    static constexpr float resetLevel = -80.0f;
    static constexpr double routeChangeSettleTime = 2.0;
    static constexpr double routeRestartDelay = 0.4;

    AudioEngineService(Backends backends, Scheduler& scheduler, Storage storage, QObject* parent = nullptr);
    ~AudioEngineService() override;

    bool isRecording() const { return lease_.isRecording(); }
    // Empty when there is no error.
    QString audioError() const { return lease_.error(); }
    bool hasAudioError() const { return lease_.hasError(); }
    const BandLayout::Levels& liveFftMagnitudes() const { return liveFftMagnitudes_; }
    QList<float> liveFftMagnitudesForView() const;
    float peakDb() const { return peakDb_; }
    float rmsDb() const { return rmsDb_; }
    LiveLoudness* loudness() { return &loudness_; }
    LiveSoundLevel* soundLevel() { return &soundLevel_; }
    MeasurementMicrophone* microphone() { return &microphone_; }
    RoomSweep* sweep() { return sweep_.get(); }
    MonitorLevels* levels() { return levels_.get(); }
    bool hasStereoImage() const { return hasStereoImage_; }
    double stereoCorrelation() const { return stereoCorrelation_; }
    const QList<float>& vectorscopePoints() const { return vectorscopePoints_; }
    bool isMonoChecking() const { return monoChecking_; }
    void setMonoChecking(bool checking);
    // The mix analysis's input; the microphone until chosen otherwise.
    // Choosing another input while the mix analysis runs restarts it there.
    // The room's measurements never follow it.
    AudioInput inputSource() const { return inputSource_; }
    void setInputSource(AudioInput input);

    // Live monitoring of the measurement microphone, for the room. It takes
    // the engine from a live analysis of another input.
    Q_INVOKABLE void startLiveSpectrumMonitoring();
    // Live analysis of the mix's input (inputSource()), for the mix.
    Q_INVOKABLE void startMixAnalysis();
    Q_INVOKABLE void stopMonitoring();
    Q_INVOKABLE void startDemoSpectrum();

signals:
    void isRecordingChanged();
    void audioErrorChanged();
    void liveFftMagnitudesChanged();
    void peakDbChanged();
    void rmsDbChanged();
    void stereoImageChanged();
    void isMonoCheckingChanged();
    void inputSourceChanged();

private:
    void observeAudioSession();
    void handleRouteChange(unsigned reason);
    // A live start on the microphone, or on the mix's input.
    void startLive(bool forMix);
    // A live analysis of the microphone, running or waiting, moves with it.
    void followMicrophone();
    void startEngine(const QUuid& startID, AudioInput input, const CaptureChoice& capture);
    // One live block, on the audio thread: analysed and metered, then
    // published if the live start `startID` still owns the engine by then.
    void processFFT(const AudioBlock& block, const QUuid& startID);
    // Made for each live start, with the input's format, while no tap runs.
    void prepareMeters(AudioInput input, const AudioFormat& format);
    void finishEngineStart(const QUuid& startID, const std::optional<QString>& failure);
    void setLiveFftMagnitudes(const BandLayout::Levels& levels);
    void setStereoImage(double correlation, const VectorscopeDots& dots);

    AudioSession& session_;
    MicrophonePermission& permission_;
    BackgroundTasks& tasks_;
    Scheduler& scheduler_;
    std::shared_ptr<Lifeline<AudioEngineService>> relay_;
    EngineLease lease_;
    MeasurementMicrophone microphone_;
    LiveLoudness loudness_;     // its meter is made by prepareMeters(), then fed by the audio thread only
    LiveSoundLevel soundLevel_; // likewise
    // Destroyed first, in the destructor: their players stop before the engine does.
    std::unique_ptr<RoomSweep> sweep_;
    std::unique_ptr<MonitorLevels> levels_;

    bool isRestartingRoute_ = false;
    bool isTransitioning_ = false;
    BandLayout::Levels liveFftMagnitudes_ = BandLayout::filled(resetLevel);
    float peakDb_ = resetLevel;
    float rmsDb_ = resetLevel;
    bool hasStereoImage_ = false;
    double stereoCorrelation_ = 0;
    QList<float> vectorscopePoints_;
    bool monoChecking_ = false;
    AudioInput inputSource_ = AudioInput::Microphone;
    // What the latest live start listens to, and whether it follows the mix's choice.
    AudioInput liveInput_ = AudioInput::Microphone;
    bool liveFollowsMix_ = false;
    SpectrumAnalyzer analyzer_;                                              // audio thread only
    BandLayout::Levels smoothedMagnitudes_ = BandLayout::filled(resetLevel); // audio thread only
    // The live input's meters, made for each live start by prepareMeters();
    // then used by the audio thread only. The stereo ones exist for a stereo
    // input only.
    std::unique_ptr<StereoCorrelation> correlationMeter_;
    std::unique_ptr<VectorscopeDots> vectorscope_;
    std::vector<float> foldedBlock_;       // both channels of a stereo block as one
    bool inputUsesMicCompensation_ = true; // false for the system's playback
    std::atomic<bool> monoCheckingOnAudioThread_{false};
    std::shared_ptr<RepeatingTimer> demoSpectrum_;
};
