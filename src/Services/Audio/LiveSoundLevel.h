#pragma once

#include "Platform/AudioTypes.h"
#include "Services/Meters/FrequencyWeighting.h"
#include "Services/Meters/SoundLevelMeter.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class KeyValueStore;
class MeasurementMicrophone;
class Scheduler;

// The sound level of the room's measurement microphone (never of the
// playback): the Fast level and the Leq since monitoring started or Leq was
// reset, in dB SPL when an offset is known (hasOffset), else in dBFS;
// -infinity for silence, so the texts are what to show ("72.4 dB SPL (A)").
// The weighting, "A", "C" or "Z", is remembered. The offset (dBFS + offset =
// dB SPL) is measured by a run with a 94 dB SPL calibrator on the microphone
// and kept per device and profile, or comes from the profile's calibration
// file when it states the microphone's digital sensitivity.
//
// The audio thread meters (prepare, measure); the main thread shows what it
// measured (publish). Observable properties change on the main thread only.
class LiveSoundLevel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasReading READ hasReading NOTIFY changed)
    Q_PROPERTY(double fast READ fast NOTIFY changed)
    Q_PROPERTY(double leq READ leq NOTIFY changed)
    Q_PROPERTY(QString fastText READ fastText NOTIFY changed)
    Q_PROPERTY(QString leqText READ leqText NOTIFY changed)
    Q_PROPERTY(QString weighting READ weighting WRITE setWeighting NOTIFY changed)
    Q_PROPERTY(bool hasOffset READ hasOffset NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // A calibrator run lasts calibratorRunSeconds and ends with offsetRunText
    // saying how it went.
    Q_PROPERTY(bool isMeasuringOffset READ isMeasuringOffset NOTIFY changed)
    Q_PROPERTY(QString offsetRunText READ offsetRunText NOTIFY changed)
    // An accepted calibrator run's offset is kept for the microphone and profile in use.
    Q_PROPERTY(bool hasMeasuredOffset READ hasMeasuredOffset NOTIFY changed)

public:
    static constexpr double calibratorRunSeconds = 3.0;

    LiveSoundLevel(MeasurementMicrophone& microphone, KeyValueStore& settings, Scheduler& scheduler,
                   QObject* parent = nullptr);

    // Made for each live start, while no tap runs: a new Leq.
    void prepare();
    // Audio thread: applies the weighting and a Leq reset asked for since the
    // last block, meters the block, feeds a calibrator run, and reads the
    // meter. None for a block without samples. Never allocates.
    std::optional<SoundLevelMeter::Reading> measure(const AudioBlock& block);

    // Main thread.
    void publish(const SoundLevelMeter::Reading& reading);
    // Whether live monitoring hears the room's microphone, which a calibrator run needs.
    void setMonitoring(bool monitoring) { isMonitoring_ = monitoring; }

    bool hasReading() const { return reading_.has_value(); }
    double fast() const;
    double leq() const;
    QString fastText() const;
    QString leqText() const;
    QString weighting() const;
    // Anything but "A", "C" or "Z" is ignored.
    void setWeighting(const QString& name);
    // dBFS + offset = dB SPL, for the microphone and profile in use.
    std::optional<double> offset() const;
    bool hasOffset() const { return offset().has_value(); }
    QString note() const;
    bool isMeasuringOffset() const { return isMeasuringOffset_; }
    QString offsetRunText() const { return offsetRunText_; }
    bool hasMeasuredOffset() const { return measuredOffset().has_value(); }

    // The Leq starts over with the next block.
    Q_INVOKABLE void resetLeq();
    // Records the monitored microphone for calibratorRunSeconds while a
    // 94 dB SPL calibrator sits on it. An accepted run's offset is kept for
    // this device and profile; a refused one says why (offsetRunText) and
    // leaves the offset in force as it was.
    Q_INVOKABLE void measureOffset();
    // Forgets the calibrator run's offset for this device and profile: the
    // meter reads dBFS again, unless the profile's calibration file states the
    // microphone's digital sensitivity.
    Q_INVOKABLE void clearOffset();

signals:
    void changed();

private:
    struct CalibratorCapture;

    void finishOffsetRun(const QString& offsetKey);
    // The settings key of the offset for the microphone and profile in use.
    QString offsetKey() const;
    // The calibrator run's offset stored under that key; none when absent or
    // not a finite number.
    std::optional<double> measuredOffset() const;

    MeasurementMicrophone& microphone_;
    KeyValueStore& settings_;
    Scheduler& scheduler_;
    SoundLevelMeter meter_;      // audio thread only, once prepared
    unsigned resetsApplied_ = 0; // audio thread only
    std::atomic<FrequencyWeighting> weightingOnAudioThread_{FrequencyWeighting::A};
    std::atomic<unsigned> resetsRequested_{0}; // the audio thread resets the meter when it moves
    std::optional<SoundLevelMeter::Reading> reading_;
    FrequencyWeighting weighting_ = FrequencyWeighting::A;
    bool isMonitoring_ = false;
    bool isMeasuringOffset_ = false;
    QString offsetRunText_;
    // The microphone's samples while a calibrator run lasts: set and taken on
    // the main thread, filled by the audio thread.
    std::atomic<std::shared_ptr<CalibratorCapture>> calibratorCapture_;
};
