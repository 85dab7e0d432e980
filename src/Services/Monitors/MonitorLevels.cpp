#include "Services/Monitors/MonitorLevels.h"

#include "Platform/BackgroundTasks.h"
#include "Platform/KeyValueStore.h"
#include "Platform/Scheduler.h"
#include "Services/Engine/EngineLease.h"
#include "Services/Meters/SoundLevelMeter.h"
#include "Services/Microphone/MeasurementMicrophone.h"
#include "Services/Monitors/MonitorLevelText.h"
#include "Services/Monitors/PinkNoise.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

const QString referenceKey = QStringLiteral("monitorLevelReference");
const QString noInput = QStringLiteral("No hay entrada de audio disponible.");
const QString failedPrefix = QStringLiteral("Error en el nivel de monitores: ");

} // namespace

struct MonitorLevels::Run {
    QUuid id = QUuid::createUuid();
    Monitor monitor = Monitor::Left;
    CaptureChoice capture; // the microphone it listens through
    std::unique_ptr<AudioPlayer> player;
    bool playerAttached = false;
    // Set once the set-up job is done with the run: from then on the main
    // thread alone touches the player.
    bool handedOver = false;
    // The tap's own, used on the audio thread only.
    std::shared_ptr<SoundLevelMeter> meter = std::make_shared<SoundLevelMeter>(FrequencyWeighting::C);
};

MonitorLevels::MonitorLevels(Sources sources, QObject* parent)
    : QObject(parent)
    , lease_(sources.lease)
    , microphone_(sources.microphone)
    , offset_(std::move(sources.offset))
    , settings_(sources.settings)
    , tasks_(sources.tasks)
    , scheduler_(sources.scheduler)
{
    if (const int stored = settings_.value(referenceKey).toInt(); MonitorLevelText::isReferenceLevel(stored))
        reference_ = stored;
    // A live start, a sweep or a stop took the engine.
    connect(&lease_, &EngineLease::sweepDropped, this, &MonitorLevels::endDroppedRuns);
}

MonitorLevels::~MonitorLevels()
{
    // The owner destroys this once its background tasks are idle: every set-up
    // job is done with its run.
    for (const std::shared_ptr<Run>& run : std::vector(runs_))
        end(run);
}

// ---- observable state ----

QString MonitorLevels::playingMonitor() const { return playing_ ? Monitors::key(*playing_) : QString(); }

std::optional<double> MonitorLevels::reading(Monitor monitor) const
{
    return monitor == Monitor::Right ? right_ : monitor == Monitor::Left ? left_ : std::nullopt;
}

QJsonObject MonitorLevels::studioSection() const
{
    const std::optional<double> offset = offset_();
    QJsonObject section;
    for (const Monitor monitor : {Monitor::Left, Monitor::Right})
        if (const std::optional<double> level = reading(monitor); level && std::isfinite(*level))
            section.insert(Monitors::key(monitor),
                           QJsonObject{{QStringLiteral("levelDb"), std::round((*level + offset.value_or(0)) * 10) / 10},
                                       {QStringLiteral("levelUnit"),
                                        offset ? QStringLiteral("dB SPL (C)") : QStringLiteral("dBFS (C)")}});
    return section;
}

QString MonitorLevels::statusText() const { return MonitorLevelText::status(playing_, static_cast<int>(playSeconds)); }

QString MonitorLevels::readingText(Monitor monitor) const
{
    return MonitorLevelText::reading(monitor, reading(monitor), offset_(), reference_);
}

QString MonitorLevels::leftText() const { return readingText(Monitor::Left); }

QString MonitorLevels::rightText() const { return readingText(Monitor::Right); }

QString MonitorLevels::differenceText() const { return MonitorLevelText::difference(left_, right_); }

void MonitorLevels::setReferenceLevel(int level)
{
    if (level == reference_ || (level != 0 && !MonitorLevelText::isReferenceLevel(level)))
        return;
    reference_ = level;
    settings_.setValue(referenceKey, level);
    emit changed();
}

QVariantList MonitorLevels::referenceOptions() { return MonitorLevelText::referenceOptions(); }

QString MonitorLevels::referenceNote() const
{
    return MonitorLevelText::referenceNote(reference_, offset_().has_value());
}

// ---- the noise ----

void MonitorLevels::playMonitor(const QString& key)
{
    if (const std::optional<Monitor> monitor = Monitors::fromKey(key))
        play(*monitor);
}

void MonitorLevels::play(Monitor monitor)
{
    if (monitor == Monitor::Both)
        return;
    lease_.release(); // live monitoring stops; a sweep or the noise before is dropped
    auto run = std::make_shared<Run>();
    run->monitor = monitor;
    run->capture = microphone_.capture();
    lease_.takeForSweep(run->id);
    lease_.setError(std::nullopt);
    runs_.push_back(run);
    playing_ = monitor;
    emit changed();
    tasks_.run([this, run] { setUp(run); });
}

void MonitorLevels::stop()
{
    if (playing_)
        lease_.release();
}

void MonitorLevels::setUp(const std::shared_ptr<Run>& run)
{
    run->player = lease_.makePlayer();
    // A second to spare: the timer, not the buffer's end, stops the noise.
    const PcmBuffer noise = Monitors::routed(PinkNoise::generate(playSeconds + 1, noiseSampleRate), run->monitor);
    std::optional<QString> failure = lease_.setUpSession();
    if (!failure) {
        // Under the lock a stop cannot slip in between the check and the
        // engine work, so a dropped run never installs a tap nobody removes.
        EngineLease::Held held(lease_);
        if (held.isSweep(run->id)) {
            if (!held.useInput(AudioInput::Microphone, run->capture).isUsable()) {
                failure = noInput;
            } else {
                held.removeTap();
                held.installTap(run->id, [this, run, meter = run->meter](const AudioBlock& block) {
                    if (!block.samples)
                        return;
                    meter->add(block);
                    scheduler_.post(this, [this, run, level = meter->slowDbfs()] { publish(run, level); });
                });
                run->player->connect(noise.format);
                run->playerAttached = true;
                failure = held.start();
                if (!failure)
                    run->player->play(noise);
            }
        }
    }
    scheduler_.post(this, [this, run, failure] { handOver(run, failure); });
}

void MonitorLevels::handOver(const std::shared_ptr<Run>& run, const std::optional<QString>& failure)
{
    run->handedOver = true;
    if (!lease_.isSweep(run->id)) {
        end(run);
        return;
    }
    if (failure) {
        lease_.release(); // which ends the run
        lease_.setError(failedPrefix + *failure);
        return;
    }
    lease_.setRecording(true);
    scheduler_.callAfter(playSeconds, this, [this, id = run->id] {
        if (lease_.isSweep(id))
            lease_.release();
    });
}

void MonitorLevels::publish(const std::shared_ptr<Run>& run, double slowDbfs)
{
    if (!lease_.isSweep(run->id))
        return;
    (run->monitor == Monitor::Right ? right_ : left_) = slowDbfs;
    emit changed();
}

void MonitorLevels::endDroppedRuns()
{
    for (const std::shared_ptr<Run>& run : std::vector(runs_))
        if (run->handedOver && !lease_.isSweep(run->id))
            end(run);
    const bool current = std::any_of(runs_.begin(), runs_.end(), [this](const std::shared_ptr<Run>& run) {
        return lease_.isSweep(run->id);
    });
    if (playing_ && !current) {
        playing_.reset();
        emit changed();
    }
}

void MonitorLevels::end(const std::shared_ptr<Run>& run)
{
    {
        // Still tapping when a live start that took the engine failed before
        // reaching it: then the engine runs for nobody.
        EngineLease::Held held(lease_);
        if (held.removeTapOf(run->id))
            held.stop();
    }
    if (run->playerAttached) {
        run->player->stop();
        run->player->disconnect();
        run->playerAttached = false;
    }
    run->player.reset();
    std::erase(runs_, run);
}
