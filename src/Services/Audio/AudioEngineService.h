#pragma once

#include "Platform/AudioEngine.h"
#include "Platform/AudioSession.h"
#include "Services/Audio/CurveHandOff.h"
#include "Services/Audio/LiveLoudness.h"
#include "Services/Meters/BandLayout.h"
#include "Services/Meters/SoundLevelMeter.h"
#include "Services/Meters/SpectrumAnalyzer.h"
#include "Services/Meters/StereoCorrelation.h"
#include "Services/Meters/VectorscopeDots.h"
#include "Services/Microphone/CalibrationStore.h"
#include "Services/Room/RoomImpulseAnalysis.h"
#include "Services/Room/SineSweep.h"

#include "Platform/Lifeline.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class BackgroundTasks;
class KeyValueStore;
class MicrophonePermission;
class RepeatingTimer;
class Scheduler;

// The one audio object: the audio session, live monitoring of the microphone
// or of the system's own playback as 64 smoothed, compensated band levels with
// their loudness (and, for a stereo input, its stereo image), the demo
// spectrum and the room sweep measurement, which always uses the microphone.
// The microphone is a capture device and one channel of it, chosen by the
// user and remembered in the settings.
//
// Observable properties change on the main thread only. Each microphone block
// is analysed on the engine's audio thread and published with one queued call.
class AudioEngineService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QString audioError READ audioError NOTIFY audioErrorChanged)
    Q_PROPERTY(QList<float> liveFftMagnitudes READ liveFftMagnitudesForView NOTIFY liveFftMagnitudesChanged)
    Q_PROPERTY(QVariantList measuredSweepCurve READ measuredSweepCurveForView NOTIFY measuredSweepCurveChanged)
    Q_PROPERTY(double sweepProgress READ sweepProgress NOTIFY sweepProgressChanged)
    // From a sweep's start to its curve or its refusal once its recording is
    // analysed, its failure, or a stop or live start that drops it.
    Q_PROPERTY(bool isSweeping READ isSweeping NOTIFY isSweepingChanged)
    // Why the last sweep gave no result although it ran to its end: its
    // recording held nothing above the noise, or clipped. Empty from each
    // sweep's start and after a result.
    Q_PROPERTY(QString sweepRefusal READ sweepRefusal NOTIFY sweepRefusalChanged)
    // The room's impulse response from the same sweep: the reverberation time
    // per octave and the fine response, or why the recording gave none.
    Q_PROPERTY(bool hasImpulseResponse READ hasImpulseResponse NOTIFY impulseResponseChanged)
    Q_PROPERTY(QString impulseResponseError READ impulseResponseError NOTIFY impulseResponseChanged)
    Q_PROPERTY(QVariantList reverberationBands READ reverberationBandsForView NOTIFY impulseResponseChanged)
    Q_PROPERTY(QVariantList fineResponseCurve READ fineResponseCurveForView NOTIFY fineResponseCurveChanged)
    // The fine response's smoothing as the octave's fraction: 3, 6 or 12.
    Q_PROPERTY(int fineResponseSmoothing READ fineResponseSmoothing WRITE setFineResponseSmoothing NOTIFY
                   fineResponseCurveChanged)
    Q_PROPERTY(float peakDb READ peakDb NOTIFY peakDbChanged)
    Q_PROPERTY(float rmsDb READ rmsDb NOTIFY rmsDbChanged)
    // Loudness of the live input since monitoring last started (BS.1770):
    // momentary and integrated in LUFS, true peak in dBTP; -infinity for
    // silence. Absent until a live block has been measured, and kept after a stop.
    Q_PROPERTY(bool hasLoudness READ hasLoudness NOTIFY loudnessChanged)
    Q_PROPERTY(double loudnessMomentary READ loudnessMomentary NOTIFY loudnessChanged)
    Q_PROPERTY(double loudnessIntegrated READ loudnessIntegrated NOTIFY loudnessChanged)
    Q_PROPERTY(double truePeak READ truePeak NOTIFY loudnessChanged)
    // The same reading with short-term loudness, range and maxima, its
    // history and its reset.
    Q_PROPERTY(LiveLoudness* loudness READ loudness CONSTANT)
    // The stereo image of a stereo input: the smoothed phase correlation and
    // the vectorscope's points as (side, mid) pairs, flattened. Absent until a
    // stereo block has been measured, and kept after a stop.
    Q_PROPERTY(bool hasStereoImage READ hasStereoImage NOTIFY stereoImageChanged)
    Q_PROPERTY(double stereoCorrelation READ stereoCorrelation NOTIFY stereoImageChanged)
    Q_PROPERTY(QList<float> vectorscopePoints READ vectorscopePoints NOTIFY stereoImageChanged)
    // Both channels of a stereo input folded to one before every meter.
    Q_PROPERTY(bool isMonoChecking READ isMonoChecking WRITE setMonoChecking NOTIFY isMonoCheckingChanged)
    // The microphone profile whose curve corrects the spectrum and the sweep,
    // remembered across launches; one of microphoneProfiles, the built-in
    // ones first, then the imported calibration files. An imported one whose
    // stored copy cannot be read stays chosen, listed last, and corrects
    // nothing (flat) while microphoneProfileStatus says why; choosing it
    // again reads its copy again.
    Q_PROPERTY(
        QString selectedMicProfile READ selectedMicProfile WRITE setMicrophoneProfile NOTIFY selectedMicProfileChanged)
    Q_PROPERTY(QStringList microphoneProfiles READ microphoneProfiles NOTIFY microphoneProfilesChanged)
    Q_PROPERTY(QString microphoneProfileStatus READ microphoneProfileStatus NOTIFY selectedMicProfileChanged)
    // Why the last import or removal of a calibration file failed; empty after a success.
    Q_PROPERTY(QString calibrationError READ calibrationError NOTIFY calibrationOutcomeChanged)
    // What the last successful import said, e.g. "Calibración «X» importada; 3 filas ignoradas."
    Q_PROPERTY(QString calibrationNote READ calibrationNote NOTIFY calibrationOutcomeChanged)
    // The sound level of the room's microphone (never of the playback): the
    // Fast level and the Leq since monitoring started or Leq was reset, in
    // dB SPL when an offset is known (isSoundLevelCalibrated), else in dBFS;
    // -infinity for silence, so the texts are what to show ("72.4 dB SPL (A)").
    // The weighting, "A", "C" or "Z", is remembered. A "Calibrar 94 dB" run
    // ends with soundLevelCalibrationText saying how it went.
    Q_PROPERTY(bool hasSoundLevel READ hasSoundLevel NOTIFY soundLevelChanged)
    Q_PROPERTY(double soundLevelFast READ soundLevelFast NOTIFY soundLevelChanged)
    Q_PROPERTY(double soundLevelLeq READ soundLevelLeq NOTIFY soundLevelChanged)
    Q_PROPERTY(QString soundLevelFastText READ soundLevelFastText NOTIFY soundLevelChanged)
    Q_PROPERTY(QString soundLevelLeqText READ soundLevelLeqText NOTIFY soundLevelChanged)
    Q_PROPERTY(
        QString soundLevelWeighting READ soundLevelWeighting WRITE setSoundLevelWeighting NOTIFY soundLevelChanged)
    Q_PROPERTY(bool isSoundLevelCalibrated READ isSoundLevelCalibrated NOTIFY soundLevelChanged)
    Q_PROPERTY(QString soundLevelNote READ soundLevelNote NOTIFY soundLevelChanged)
    Q_PROPERTY(bool isCalibratingSoundLevel READ isCalibratingSoundLevel NOTIFY soundLevelChanged)
    Q_PROPERTY(QString soundLevelCalibrationText READ soundLevelCalibrationText NOTIFY soundLevelChanged)
    // An accepted calibrator run's offset is kept for the microphone and profile in use.
    Q_PROPERTY(bool hasCalibratorOffset READ hasCalibratorOffset NOTIFY soundLevelChanged)
    // The capture devices, {id, label} each, the system's default first.
    Q_PROPERTY(QVariantList inputDevices READ inputDevicesForView NOTIFY inputDevicesChanged)
    // The device the microphone is now (the chosen one, or the default while
    // the chosen one is not connected); writing it chooses and remembers one.
    Q_PROPERTY(QString inputDevice READ inputDevice WRITE setInputDevice NOTIFY inputDeviceChanged)
    // The analysed channel of that device, 0-based, remembered per device, and
    // its channel count with a name for each ("Canal 1" …).
    Q_PROPERTY(int inputChannel READ inputChannel WRITE setInputChannel NOTIFY inputDeviceChanged)
    Q_PROPERTY(int inputChannelCount READ inputChannelCount NOTIFY inputDeviceChanged)
    Q_PROPERTY(QStringList inputChannelNames READ inputChannelNames NOTIFY inputDeviceChanged)
    // Why the device in use is not the chosen one; empty when it is.
    Q_PROPERTY(QString inputStatus READ inputStatus NOTIFY inputDeviceChanged)

public:
    struct Backends {
        AudioSession& session;
        MicrophonePermission& permission;
        AudioEngine& engine;
        BackgroundTasks& tasks;
    };

    // What the service keeps across launches.
    struct Storage {
        KeyValueStore& settings;
        QString calibrationFolder; // where imported calibration files are kept
    };

    static constexpr std::size_t bufferSize = 4096;
    static constexpr float resetLevel = -80.0f;
    static constexpr double routeChangeSettleTime = 2.0;
    static constexpr double routeRestartDelay = 0.4;
    static constexpr double sweepProgressInterval = 0.1;
    static constexpr double sweepTail = 1.5; // recorded after the sweep, for the room's decay
    static constexpr double calibratorRunSeconds = 3.0;

    AudioEngineService(Backends backends, Scheduler& scheduler, Storage storage, QObject* parent = nullptr);
    ~AudioEngineService() override;

    bool isRecording() const { return isRecording_; }
    // Empty when there is no error.
    QString audioError() const { return audioError_.value_or(QString()); }
    bool hasAudioError() const { return audioError_.has_value(); }
    const BandLayout::Levels& liveFftMagnitudes() const { return liveFftMagnitudes_; }
    const std::vector<SineSweep::CurvePoint>& measuredSweepCurve() const { return measuredSweepCurve_; }
    double sweepProgress() const { return sweepProgress_; }
    bool isSweeping() const { return isSweeping_; }
    QString sweepRefusal() const { return sweepRefusal_; }
    // The input's rate during the sweep that measured the curve; 0 before one.
    double sweepSampleRate() const { return sweepSampleRate_; }
    const RoomImpulseAnalysis::Result& roomImpulse() const { return roomImpulse_; }
    bool hasImpulseResponse() const { return roomImpulse_.response.has_value(); }
    QString impulseResponseError() const { return roomImpulse_.error; }
    QVariantList reverberationBandsForView() const;
    QVariantList fineResponseCurveForView() const;
    int fineResponseSmoothing() const { return static_cast<int>(fineSmoothing_); }
    // Other values are ignored.
    void setFineResponseSmoothing(int fraction);
    // Writes the impulse response as a WAV at `wavPath` and the decay figures
    // beside it as CSV (the same name, .csv); empty once written, else the
    // message to show.
    Q_INVOKABLE QString exportImpulseResponse(const QString& wavPath) const;
    bool hasLoudness() const { return loudness_.hasReading(); }
    double loudnessMomentary() const { return hasLoudness() ? loudness_.reading()->momentary : 0.0; }
    double loudnessIntegrated() const { return hasLoudness() ? loudness_.reading()->integrated : 0.0; }
    double truePeak() const { return hasLoudness() ? loudness_.reading()->truePeak : 0.0; }
    LiveLoudness* loudness() { return &loudness_; }
    bool hasStereoImage() const { return hasStereoImage_; }
    double stereoCorrelation() const { return stereoCorrelation_; }
    const QList<float>& vectorscopePoints() const { return vectorscopePoints_; }
    bool isMonoChecking() const { return monoChecking_; }
    void setMonoChecking(bool checking);
    float peakDb() const { return peakDb_; }
    float rmsDb() const { return rmsDb_; }
    QString selectedMicProfile() const { return selectedMicProfile_; }
    QStringList microphoneProfiles() const;
    // Empty while the chosen profile is usable.
    QString microphoneProfileStatus() const;
    // What a measurement records as its microphone: the chosen profile, marked
    // uncorrected while it cannot be read.
    QString measuredMicProfile() const;
    QString calibrationError() const { return calibrationError_; }
    QString calibrationNote() const { return calibrationNote_; }

    bool hasSoundLevel() const { return soundLevel_.has_value(); }
    double soundLevelFast() const;
    double soundLevelLeq() const;
    QString soundLevelFastText() const;
    QString soundLevelLeqText() const;
    QString soundLevelWeighting() const;
    // Anything but "A", "C" or "Z" is ignored.
    void setSoundLevelWeighting(const QString& name);
    // dBFS + offset = dB SPL, for the microphone and profile in use.
    std::optional<double> soundLevelOffset() const;
    bool isSoundLevelCalibrated() const { return soundLevelOffset().has_value(); }
    QString soundLevelNote() const;
    bool isCalibratingSoundLevel() const { return isCalibratingSoundLevel_; }
    QString soundLevelCalibrationText() const { return soundLevelCalibrationText_; }
    bool hasCalibratorOffset() const { return calibratorOffset().has_value(); }
    // The mix analysis's input; the microphone until chosen otherwise.
    // Choosing another input while the mix analysis runs restarts it there.
    // The room's measurements never follow it.
    AudioInput inputSource() const { return inputSource_; }
    void setInputSource(AudioInput input);

    QList<float> liveFftMagnitudesForView() const;
    QVariantList measuredSweepCurveForView() const;

    QVariantList inputDevicesForView() const;
    QString inputDevice() const { return measurementCapture_.deviceId; }
    // Another device is remembered and the microphone moves to it, if connected.
    void setInputDevice(const QString& id);
    int inputChannel() const { return measurementCapture_.channel; }
    // A channel the device lacks is ignored.
    void setInputChannel(int channel);
    int inputChannelCount() const { return inputChannelCount_; }
    QStringList inputChannelNames() const;
    QString inputStatus() const { return inputStatus_; }
    // What the microphone input opens: the device in use and its channel.
    const CaptureChoice& measurementCapture() const { return measurementCapture_; }

    // Live monitoring of the measurement microphone, for the room. It takes
    // the engine from a live analysis of another input.
    Q_INVOKABLE void startLiveSpectrumMonitoring();
    // Live analysis of the mix's input (inputSource()), for the mix.
    Q_INVOKABLE void startMixAnalysis();
    Q_INVOKABLE void stopMonitoring();
    Q_INVOKABLE void startDemoSpectrum();
    Q_INVOKABLE void setMicrophoneProfile(const QString& profile);
    // A calibration file to import, a local path or a file URL, read and
    // checked; none, with calibrationError, when it is refused.
    std::optional<CalibrationStore::Candidate> readCalibration(const QString& pathOrUrl);
    // An imported calibration of this name is stored and readable.
    bool hasCalibration(const QString& name) const { return calibrations_.find(name) != nullptr; }
    // Stores the candidate, replacing a stored one of the same name, and
    // chooses its profile; false, with calibrationError, when it cannot be
    // stored, the profile in force staying.
    bool importCalibration(CalibrationStore::Candidate candidate);
    // readCalibration(), then importCalibration().
    bool importCalibration(const QString& pathOrUrl);
    // Deletes an imported profile's stored copy; the built-in one takes its place if chosen.
    bool removeCalibration(const QString& name);
    // The Leq starts over with the next block.
    Q_INVOKABLE void resetLeq();
    // Records the room's monitored microphone for calibratorRunSeconds while
    // a 94 dB SPL calibrator sits on it. An accepted run's offset is kept for
    // this device and profile; a refused one says why
    // (soundLevelCalibrationText) and leaves the offset in force as it was.
    Q_INVOKABLE void calibrateSoundLevel();
    // Forgets the calibrator run's offset for this device and profile: the
    // meter reads dBFS again, unless the profile's calibration file states the
    // microphone's digital sensitivity.
    Q_INVOKABLE void clearSoundLevelOffset();

    std::optional<PcmBuffer> generateSineSweepBuffer(double durationSeconds, double sampleRate) const;
    // Runs `completion` exactly once, on the main thread, whatever the outcome,
    // unless the service is destroyed first: that ends the sweep silently.
    void runSweepCapture(std::function<void()> completion);
    Q_INVOKABLE void runSweepCapture()
    {
        runSweepCapture([] {});
    }

    // The band analysis of one block; runs on the engine's audio thread.
    SpectrumAnalyzer::Result computeBands(const AudioBlock& block);

signals:
    void isRecordingChanged();
    void audioErrorChanged();
    void liveFftMagnitudesChanged();
    void measuredSweepCurveChanged();
    void sweepProgressChanged();
    void isSweepingChanged();
    void sweepRefusalChanged();
    void impulseResponseChanged();
    void fineResponseCurveChanged();
    void peakDbChanged();
    void rmsDbChanged();
    void loudnessChanged();
    void stereoImageChanged();
    void isMonoCheckingChanged();
    void inputSourceChanged();
    void selectedMicProfileChanged();
    void microphoneProfilesChanged();
    void calibrationOutcomeChanged();
    void soundLevelChanged();
    void inputDevicesChanged();
    void inputDeviceChanged();

private:
    struct SweepRun;
    struct CalibratorCapture;

    AudioSession::Outcome setupAudioSession();
    void observeAudioSession();
    void handleRouteChange(unsigned reason);
    // A live start on the microphone, or on the mix's input.
    void startLive(bool forMix);
    // Reads the capture devices again and settles the microphone on one.
    void refreshCaptureDevices();
    // Settles the microphone on a device and channel; a live analysis of
    // the microphone moves there.
    void settleMeasurementInput();
    void startEngine(const QUuid& startID, AudioInput input, const CaptureChoice& capture);
    // Under the engine lock: makes `input` (the microphone on `capture`) the
    // one the engine runs on from its next start, stopping it if it runs
    // another, and returns that input's format.
    AudioFormat useInput(AudioInput input, const CaptureChoice& capture);
    // Under the engine lock: starts the engine unless it already runs.
    AudioEngine::Outcome startInput();
    // One live block, on the audio thread: analysed and metered, then
    // published if the live start `startID` still owns the engine by then.
    void processFFT(const AudioBlock& block, const QUuid& startID);
    // Made for each live start, with the input's format, while no tap runs.
    void prepareMeters(AudioInput input, const AudioFormat& format);
    void finishEngineStart(const QUuid& startID, const std::optional<QString>& failure);
    void captureSweep(std::shared_ptr<SweepRun> run);
    // Taps the input, attaches the player, starts the engine and plays, if
    // the sweep is still current: none when it was stale and nothing was
    // touched, else the engine start's outcome.
    std::optional<AudioEngine::Outcome> startSweepEngine(SweepRun& run);
    void reportSweepProgress(SweepRun& run, double start);
    void finishSweep(const std::shared_ptr<SweepRun>& run);
    // The recording's verdict, on the main thread: the band curve and the
    // room's figures, or why there are none.
    void publishSweep(const std::shared_ptr<SweepRun>& run, const BandLayout::Levels& peaks,
                      RoomImpulseAnalysis::Result result);
    void failSweep(const std::shared_ptr<SweepRun>& run, const QString& error);
    void endSweep(const std::shared_ptr<SweepRun>& run);
    // Ends the progress loop and detaches the player, stopping it first if asked.
    void releaseSweepPlayer(SweepRun& run, bool stop);

    void setRecording(bool recording);
    // After an import or a removal: why it failed, or what a success says.
    void setCalibrationOutcome(const QString& error, const QString& note);
    bool isUsable(const QString& profile) const;
    void setSoundLevel(const SoundLevelMeter::Reading& reading);
    void finishLevelCalibration(const QString& offsetKey);
    // The settings key of the offset for the microphone and profile in use.
    QString soundLevelOffsetKey() const;
    // The calibrator run's offset stored under that key; none when absent or
    // not a finite number.
    std::optional<double> calibratorOffset() const;
    void setAudioError(std::optional<QString> error);
    void setLiveFftMagnitudes(const BandLayout::Levels& levels);
    void setSweepProgress(double progress);
    void setSweeping(bool sweeping);
    void setMeasuredSweepCurve(std::vector<SineSweep::CurvePoint> curve);
    void setRoomImpulse(RoomImpulseAnalysis::Result result);
    void setSweepRefusal(const QString& refusal);
    void setStereoImage(double correlation, const VectorscopeDots& dots);

    AudioSession& session_;
    KeyValueStore& settings_;
    MicrophonePermission& permission_;
    AudioEngine& audioEngine_;
    BackgroundTasks& tasks_;
    Scheduler& scheduler_;
    std::shared_ptr<Lifeline<AudioEngineService>> relay_;

    bool isRecording_ = false;
    // Scheduler time of the last session set-up; written by background tasks.
    std::atomic<double> lastSessionActivation_;
    bool isRestartingRoute_ = false;
    bool isTransitioning_ = false;
    std::optional<QString> audioError_;
    BandLayout::Levels liveFftMagnitudes_ = BandLayout::filled(resetLevel);
    std::vector<SineSweep::CurvePoint> measuredSweepCurve_;
    double sweepProgress_ = 0;
    bool isSweeping_ = false;
    QString sweepRefusal_;
    double sweepSampleRate_ = 0;
    RoomImpulseAnalysis::Result roomImpulse_;
    RoomImpulseAnalysis::Analyser roomAnalyser_; // used by background jobs; keeps the sweep's inverse filter
    FineResponse::Smoothing fineSmoothing_ = FineResponse::Smoothing::SixthOctave;
    float peakDb_ = resetLevel;
    float rmsDb_ = resetLevel;
    LiveLoudness loudness_; // its meter is made by prepareMeters(), then fed by the audio thread only
    bool hasStereoImage_ = false;
    double stereoCorrelation_ = 0;
    QList<float> vectorscopePoints_;
    bool monoChecking_ = false;
    AudioInput inputSource_ = AudioInput::Microphone;
    // What the latest live start listens to, and whether it follows the mix's choice.
    AudioInput liveInput_ = AudioInput::Microphone;
    bool liveFollowsMix_ = false;
    std::vector<CaptureDevice> captureDevices_;
    QString chosenDevice_; // empty: the system's default
    CaptureChoice measurementCapture_;
    int inputChannelCount_ = 1;
    QString inputStatus_;
    // Serialises engine set-up against engine stop. The two identities below
    // are written on the main thread under it; the main thread reads them
    // freely, other threads only under it. The tap's owner is written by
    // background set-up jobs and by the main thread, always under it, and is
    // read only under it.
    std::mutex audioEngineLock_;
    QUuid activeMonitoringID_; // the live start that may still take the engine
    QUuid activeSweepID_ = QUuid::createUuid();
    QUuid tapOwner_;              // the start or sweep whose tap is installed, if any
    CaptureChoice engineCapture_; // the device the engine's microphone was last selected on
    SpectrumAnalyzer analyzer_;   // audio thread only
    BandLayout::Levels smoothedMagnitudes_ = BandLayout::filled(resetLevel); // audio thread only
    // The live input's meters, made for each live start by prepareMeters();
    // then used by the audio thread only. The stereo ones exist for a stereo
    // input only.
    std::unique_ptr<StereoCorrelation> correlationMeter_;
    std::unique_ptr<VectorscopeDots> vectorscope_;
    std::vector<float> foldedBlock_;       // both channels of a stereo block as one
    bool inputUsesMicCompensation_ = true; // false for the system's playback
    SoundLevelMeter soundLevelMeter_;      // the microphone's; audio thread only
    unsigned levelResetsApplied_ = 0;      // audio thread only
    std::atomic<bool> monoCheckingOnAudioThread_{false};
    std::atomic<FrequencyWeighting> weightingOnAudioThread_{FrequencyWeighting::A};
    std::atomic<unsigned> levelResetsRequested_{0}; // the audio thread resets the meter when it moves
    std::optional<SoundLevelMeter::Reading> soundLevel_;
    FrequencyWeighting soundLevelWeighting_ = FrequencyWeighting::A;
    bool isCalibratingSoundLevel_ = false;
    QString soundLevelCalibrationText_;
    // The microphone's samples while a calibrator run lasts: set and taken on
    // the main thread, filled by the audio thread.
    std::atomic<std::shared_ptr<CalibratorCapture>> calibratorCapture_;
    std::shared_ptr<RepeatingTimer> demoSpectrum_;
    CalibrationStore calibrations_;
    QString selectedMicProfile_;
    CurveHandOff micCurve_{MicCompensation::iphoneMemsCompensation()}; // the profile's, read by the audio thread
    QString calibrationError_;
    QString calibrationNote_;
    std::vector<std::shared_ptr<SweepRun>> sweeps_; // not yet ended, stale ones too
};
