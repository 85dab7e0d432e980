/*
 * Turns the live microphone's blocks into a sound level. The audio thread feeds the meter, picking
 * up weighting changes and Leq resets through atomics. The main thread publishes each reading and
 * converts dBFS to SPL with an offset. The offset comes from a stored calibrator run, keyed by
 * device and profile, or else from a calibration file's dBFS sensitivity. measureOffset() hands
 * the audio thread a preallocated buffer for one calibrator run, and finishOffsetRun() checks and
 * stores the result.
 */
#include "Services/Audio/LiveSoundLevel.h"

#include "Platform/KeyValueStore.h"
#include "Platform/Scheduler.h"
#include "Services/Meters/SoundLevelOffset.h"
#include "Services/Meters/SoundLevelText.h"
#include "Services/Microphone/MeasurementMicrophone.h"
#include "Services/Room/SweepRecording.h"

#include <cmath>

namespace {

const QString weightingKey = QStringLiteral("soundLevelWeighting");
const QString needsMonitoring = QStringLiteral("Inicia el monitoreo del micrófono para calibrar");
const QString calibratorRunning = QStringLiteral("Midiendo el calibrador de 94 dB…");

// Matches the displayed names from SoundLevelText; an unknown name gives none, which setWeighting
// ignores.
std::optional<FrequencyWeighting> weightingNamed(const QString& name)
{
    for (FrequencyWeighting weighting : {FrequencyWeighting::A, FrequencyWeighting::C, FrequencyWeighting::Z})
        if (SoundLevelText::weightingName(weighting) == name)
            return weighting;
    return std::nullopt;
}

} // namespace

// A calibrator run's samples and their rate. Room for the run at the highest
// rate an interface gives is reserved up front, so that the audio thread
// never allocates.
struct LiveSoundLevel::CalibratorCapture {
    static constexpr double highestSampleRate = 192000.0;

    // Reserves calibratorRunSeconds × 192000 samples, filled by the audio thread through add().
    CalibratorCapture()
        : samples(static_cast<std::size_t>(calibratorRunSeconds * highestSampleRate))
    {
    }

    SweepRecording samples;
    // Atomic because the audio thread writes it on every block and the main thread reads it after
    // the run.
    std::atomic<double> sampleRate{0};
};

LiveSoundLevel::LiveSoundLevel(MeasurementMicrophone& microphone, KeyValueStore& settings, Scheduler& scheduler,
                               QObject* parent)
    : QObject(parent)
    , microphone_(microphone)
    , settings_(settings)
    , scheduler_(scheduler)
{
    // A missing or unknown stored name leaves the default weighting and writes nothing back.
    setWeighting(settings_.value(weightingKey).toString());
    // The offset belongs to the microphone and the profile.
    connect(&microphone_, &MeasurementMicrophone::deviceChanged, this, &LiveSoundLevel::changed);
    connect(&microphone_, &MeasurementMicrophone::selectedProfileChanged, this, &LiveSoundLevel::changed);
}

// ---- the audio thread ----

void LiveSoundLevel::prepare() { meter_.reset(); }

std::optional<SoundLevelMeter::Reading> LiveSoundLevel::measure(const AudioBlock& block)
{
    if (!block.samples)
        return std::nullopt;
    // Only the audio thread touches meter_, so a weighting change from the main thread takes
    // effect at the next block.
    if (const FrequencyWeighting weighting = weightingOnAudioThread_; weighting != meter_.weighting())
        meter_.setWeighting(weighting);
    // Several requests between two blocks make one reset, since only the latest count is compared.
    if (const unsigned requested = resetsRequested_; requested != resetsApplied_) {
        meter_.reset();
        resetsApplied_ = requested;
    }
    meter_.add(block);
    // The capture is loaded once per block; a run in progress gets every block with its rate.
    if (const std::shared_ptr<CalibratorCapture> capture = calibratorCapture_.load()) {
        capture->sampleRate = block.sampleRate;
        capture->samples.add(block.samples, block.frames);
    }
    return meter_.reading();
}

// ---- the main thread ----

void LiveSoundLevel::publish(const SoundLevelMeter::Reading& reading)
{
    reading_ = reading;
    emit changed();
}

double LiveSoundLevel::fast() const
{
    // Without an offset the value is the raw dBFS level, as if the offset were 0; with no reading
    // yet it is 0.
    return reading_ ? SoundLevelOffset::spl(reading_->fastDbfs, offset().value_or(0)) : 0.0;
}

double LiveSoundLevel::leq() const
{
    return reading_ ? SoundLevelOffset::spl(reading_->leqDbfs, offset().value_or(0)) : 0.0;
}

QString LiveSoundLevel::fastText() const
{
    // The text gets the optional offset itself, so it can show that none is known.
    return reading_ ? SoundLevelText::level(reading_->fastDbfs, reading_->weighting, offset()) : QString();
}

QString LiveSoundLevel::leqText() const
{
    return reading_ ? SoundLevelText::level(reading_->leqDbfs, reading_->weighting, offset()) : QString();
}

QString LiveSoundLevel::weighting() const { return SoundLevelText::weightingName(weighting_); }

void LiveSoundLevel::setWeighting(const QString& name)
{
    const std::optional<FrequencyWeighting> weighting = weightingNamed(name);
    if (!weighting || *weighting == weighting_)
        return;
    weighting_ = *weighting;
    // The audio thread's copy; the main thread's copy and the stored name change alongside it.
    weightingOnAudioThread_ = *weighting;
    settings_.setValue(weightingKey, name);
    emit changed();
}

QString LiveSoundLevel::offsetKey() const
{
    // For example, device "USB Mic" with profile "Flat" gives "soundLevelOffset/USB Mic/Flat".
    return QStringLiteral("soundLevelOffset/%1/%2").arg(microphone_.device(), microphone_.selectedProfile());
}

std::optional<double> LiveSoundLevel::measuredOffset() const
{
    // A hand-edited or damaged settings file may hold a text or an object
    // here: that is no offset, never one of 0 dB.
    const QVariant stored = settings_.value(offsetKey());
    const int type = stored.typeId();
    const bool isNumber = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
                          type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Float;
    // Non-finite numbers, such as an infinity or NaN, are no offset either.
    if (!isNumber || !std::isfinite(stored.toDouble()))
        return std::nullopt;
    return stored.toDouble();
}

std::optional<double> LiveSoundLevel::offset() const
{
    // A measured offset wins over what the calibration file states.
    if (const std::optional<double> measured = measuredOffset())
        return measured;
    // A USB microphone's file may state the digital level of 94 dB SPL.
    if (const CalibrationStore::Entry* entry = microphone_.calibration(microphone_.selectedProfile()))
        if (const auto& sensitivity = entry->calibration.sensitivity;
            sensitivity && sensitivity->unit == CalibrationFile::Sensitivity::Unit::Dbfs)
            return SoundLevelOffset::offsetFromSensitivity(sensitivity->value);
    return std::nullopt;
}

QString LiveSoundLevel::note() const { return SoundLevelText::offsetNote(offset()); }

// Applied by the audio thread at its next block.
void LiveSoundLevel::resetLeq() { ++resetsRequested_; }

void LiveSoundLevel::measureOffset()
{
    // One calibrator run at a time; a second call during a run does nothing.
    if (isMeasuringOffset_)
        return;
    if (!isMonitoring_) {
        offsetRunText_ = needsMonitoring;
        emit changed();
        return;
    }
    ++resetsRequested_; // the Leq shown starts over with the calibrator on
    calibratorCapture_ = std::make_shared<CalibratorCapture>();
    isMeasuringOffset_ = true;
    offsetRunText_ = calibratorRunning;
    emit changed();
    // The key is taken now, so a device or profile change during the run still stores under the
    // one that was measured.
    scheduler_.callAfter(calibratorRunSeconds, this, [this, key = offsetKey()] { finishOffsetRun(key); });
}

void LiveSoundLevel::finishOffsetRun(const QString& offsetKey)
{
    // Clearing the pointer ends the capture for later blocks.
    const std::shared_ptr<CalibratorCapture> capture = calibratorCapture_.exchange(nullptr);
    const std::vector<float> samples = capture->samples.take();
    const SoundLevelOffset::CalibratorRun outcome = SoundLevelOffset::checkCalibratorRun(samples, capture->sampleRate);
    isMeasuringOffset_ = false;
    if (outcome.check == SoundLevelOffset::RunCheck::Accepted) {
        // Only an accepted run replaces the stored offset; a rejected one leaves it and shows the
        // problem.
        settings_.setValue(offsetKey, outcome.offsetDb);
        offsetRunText_ = QStringLiteral("Calibrado: %1 dB SPL = %2 dBFS")
                             .arg(SoundLevelText::decibels(SoundLevelOffset::calibratorSpl),
                                  SoundLevelText::decibels(outcome.toneDbfs));
    } else {
        offsetRunText_ = SoundLevelText::runProblem(outcome);
    }
    emit changed();
}

void LiveSoundLevel::clearOffset()
{
    // Without a measured offset, offset() falls back to the file's sensitivity, or to none.
    settings_.remove(offsetKey());
    offsetRunText_.clear();
    emit changed();
}
