#include "Services/Room/RoomSweep.h"

#include "Platform/BackgroundTasks.h"
#include "Platform/ObservableValue.h"
#include "Platform/Scheduler.h"
#include "Services/Engine/EngineLease.h"
#include "Services/Microphone/MeasurementMicrophone.h"
#include "Services/Room/ImpulseResponseFile.h"
#include "Services/Room/ResponseCurveView.h"
#include "Services/Room/SweepAnalysis.h"
#include "Services/Room/SweepRecording.h"
#include "Services/Room/TimingReference.h"

#include <QUuid>

#include <algorithm>

namespace {

const QString notGenerated = QStringLiteral("No se pudo generar el barrido senoidal.");
const QString noInput = QStringLiteral("No hay entrada de audio disponible para el barrido.");
const QString failedPrefix = QStringLiteral("Error en barrido: ");

} // namespace

struct RoomSweep::Run {
    QUuid id;
    CaptureChoice capture; // the microphone it listens through
    Monitor monitor = Monitor::Both;
    PcmBuffer buffer; // as played: the timing reference first for one monitor
    std::function<void()> completion;
    std::unique_ptr<AudioPlayer> player;
    bool playerAttached = false;
    std::shared_ptr<SweepRecording> recording;
    double inputRate = 0;
    double duration = 0;
    std::shared_ptr<RepeatingTimer> progress;
};

struct RoomSweep::Analysis {
    BandLayout::Levels peaks;
    RoomImpulseAnalysis::Result impulse;
    std::optional<MonitorTiming> timing; // for one monitor, when the reference and the sweep were both heard
};

RoomSweep::RoomSweep(Sources sources, QObject* parent)
    : QObject(parent)
    , lease_(sources.lease)
    , microphone_(sources.microphone)
    , tasks_(sources.tasks)
    , scheduler_(sources.scheduler)
{
    // A live start or a stop took the engine.
    connect(&lease_, &EngineLease::sweepDropped, this, [this] { setRunning(false); });
}

RoomSweep::~RoomSweep()
{
    // The timers go with this object, but whatever still holds a run must
    // not hold its player: it plays on an engine that may go next.
    for (const std::shared_ptr<Run>& run : runs_) {
        releasePlayer(*run, /*stop=*/true);
        run->player.reset();
    }
}

// ---- observable state ----

QVariantList RoomSweep::curveForView() const { return ::curveForView(curve_); }

QVariantList RoomSweep::reverberationBandsForView() const { return RoomImpulseAnalysis::bandsForView(impulse_.bands); }

QVariantList RoomSweep::fineResponseCurveForView() const
{
    const auto at = std::find(RoomImpulseAnalysis::smoothings.begin(), RoomImpulseAnalysis::smoothings.end(),
                              fineSmoothing_);
    return ::curveForView(
        impulse_.fineResponses[static_cast<std::size_t>(at - RoomImpulseAnalysis::smoothings.begin())]);
}

void RoomSweep::setMonitorKey(const QString& key)
{
    if (const std::optional<Monitor> monitor = Monitors::fromKey(key))
        assignObservable(*this, monitor_, *monitor, &RoomSweep::monitorChanged);
}

void RoomSweep::setFineResponseSmoothing(int fraction)
{
    for (const FineResponse::Smoothing smoothing : RoomImpulseAnalysis::smoothings)
        if (static_cast<int>(smoothing) == fraction && smoothing != fineSmoothing_) {
            fineSmoothing_ = smoothing;
            emit fineResponseCurveChanged();
        }
}

QString RoomSweep::exportImpulseResponse(const QString& wavPath) const
{
    if (!impulse_.response)
        return QStringLiteral("No hay respuesta al impulso que exportar: mide la sala primero.");
    if (const std::optional<QString> error = ImpulseResponseFile::writeWav(wavPath, *impulse_.response))
        return *error;
    return ImpulseResponseFile::writeDecayCsv(ImpulseResponseFile::decayCsvPathFor(wavPath), impulse_.bands)
        .value_or(QString());
}

void RoomSweep::setImpulse(RoomImpulseAnalysis::Result result)
{
    impulse_ = std::move(result);
    emit impulseResponseChanged();
    emit fineResponseCurveChanged();
}

void RoomSweep::setProgress(double progress)
{
    assignObservable(*this, progress_, progress, &RoomSweep::progressChanged);
}

void RoomSweep::setRunning(bool running) { assignObservable(*this, isRunning_, running, &RoomSweep::runningChanged); }

void RoomSweep::setRefusal(const QString& refusal)
{
    assignObservable(*this, refusal_, refusal, &RoomSweep::refusalChanged);
}

void RoomSweep::setCurve(std::vector<SineSweep::CurvePoint> curve)
{
    assignObservable(*this, curve_, std::move(curve), &RoomSweep::curveChanged);
}

// ---- the run ----

void RoomSweep::run(std::function<void()> completion)
{
    lease_.release(); // live monitoring stops; an earlier sweep is dropped
    auto run = std::make_shared<Run>();
    run->id = QUuid::createUuid();
    run->capture = microphone_.capture();
    run->monitor = monitor_;
    lease_.takeForSweep(run->id);
    setCurve({});
    setProgress(0);
    setRefusal({});
    if (impulse_.response || !impulse_.error.isEmpty())
        setImpulse({});

    std::optional<PcmBuffer> buffer =
        SineSweep::generate(SineSweep::measurementDuration, SineSweep::measurementSampleRate);
    if (buffer && run->monitor != Monitor::Both)
        buffer = TimingReference::stream(*buffer, run->monitor);
    if (!buffer) {
        lease_.setError(notGenerated);
        completion();
        return;
    }
    run->buffer = std::move(*buffer);
    run->completion = std::move(completion);
    runs_.push_back(run);
    setRunning(true);
    tasks_.run([this, run] { capture(run); });
}

void RoomSweep::capture(std::shared_ptr<Run> run)
{
    // The sweep's own analysis, which the curve is read against, is worked
    // out once, off the main thread, before the audio set-up: made between the
    // set-up and the engine start it delays the start enough to mar the first
    // recording.
    SweepAnalysis::referencePeaks(SineSweep::measurementSampleRate);
    run->player = lease_.makePlayer();
    if (auto failure = lease_.setUpSession()) {
        scheduler_.post(this, [this, run, error = *failure] { fail(run, error); });
        return;
    }
    // The room is measured through the microphone, whatever live monitoring listens to.
    const AudioFormat input = EngineLease::Held(lease_).microphoneFormat(run->capture);
    if (!input.isUsable()) {
        scheduler_.post(this, [this, run] {
            lease_.setError(noInput);
            end(run);
        });
        return;
    }
    run->inputRate = input.sampleRate;
    run->duration = static_cast<double>(run->buffer.frameLength()) / input.sampleRate;
    // A second to spare for the input's start-up latency.
    run->recording =
        std::make_shared<SweepRecording>(static_cast<std::size_t>((run->duration + tail + 1.0) * input.sampleRate));

    const std::optional<AudioEngine::Outcome> started = startEngine(*run);
    if (!started) {
        // Stale before it touched the engine: it neither taps nor plays.
        scheduler_.post(this, [this, run] { end(run); });
        return;
    }
    if (*started) {
        scheduler_.post(this, [this, run, error = **started] { fail(run, error); });
        return;
    }
    SweepAnalysis::referencePeaks(run->inputRate); // an input at another rate: worked out while the sweep plays
    scheduler_.post(this, [this, run] {
        if (lease_.isSweep(run->id)) {
            lease_.setRecording(true);
            const double start = scheduler_.now();
            run->progress = scheduler_.scheduleRepeating(progressInterval, this, [this, run, start] {
                reportProgress(*run, start);
            });
            reportProgress(*run, start);
        }
        scheduler_.callAfter(run->duration + tail, this, [this, run] { finish(run); });
    });
}

std::optional<AudioEngine::Outcome> RoomSweep::startEngine(Run& run)
{
    // Under the lock a stop cannot slip in between the check and the engine
    // work, so a stale sweep never installs a tap that nobody removes.
    EngineLease::Held held(lease_);
    if (!held.isSweep(run.id))
        return std::nullopt;
    held.useInput(AudioInput::Microphone, run.capture); // a live start may have chosen another since
    held.removeTap();
    held.installTap(run.id, [recording = run.recording](const AudioBlock& block) {
        if (block.samples)
            recording->add(block.samples, block.frames);
    });
    run.player->connect(run.buffer.format);
    run.playerAttached = true;
    AudioEngine::Outcome failure = held.start();
    if (!failure)
        run.player->play(run.buffer);
    return failure;
}

void RoomSweep::reportProgress(Run& run, double start)
{
    // A stale sweep's loop ends: the progress shown belongs to the newer one.
    if (!lease_.isSweep(run.id)) {
        run.progress->invalidate();
        return;
    }
    // The tail the room's decay is recorded over is part of the measurement.
    const double elapsed = scheduler_.now() - start;
    setProgress(std::min(elapsed / (run.duration + tail), 1.0));
    if (elapsed >= run.duration + tail)
        run.progress->invalidate();
}

void RoomSweep::finish(const std::shared_ptr<Run>& run)
{
    releasePlayer(*run, /*stop=*/true);
    // A stop, a newer sweep or a live start may have replaced this tap.
    EngineLease::Held(lease_).removeTapOf(run->id);
    if (!lease_.isSweep(run->id)) {
        end(run);
        return;
    }
    setProgress(1.0);
    lease_.setRecording(false);
    // Nothing is kept before the recording shows that the sweep was heard:
    // the sweep lasts until its recording is analysed, off the main thread.
    tasks_.run([this, run, samples = run->recording ? run->recording->take() : std::vector<float>()]() mutable {
        Analysis analysis = analyse(*run, std::move(samples));
        scheduler_.post(this,
                        [this, run, analysis = std::move(analysis)]() mutable { publish(run, std::move(analysis)); });
    });
}

RoomSweep::Analysis RoomSweep::analyse(const Run& run, std::vector<float> recording)
{
    // Peaks are held from the uncompensated bands of overlapping windows, so
    // that where the blocks fell relative to the sweep does not move them.
    // For one monitor, the timing reference ahead of the sweep is left out.
    const std::span<const float> all(recording);
    const std::size_t lead =
        run.monitor == Monitor::Both ? 0 : std::min(TimingReference::leadFrames(run.inputRate), all.size());
    const std::span<const float> measured = all.subspan(lead);
    Analysis analysis{SweepAnalysis::peaksOf(measured, run.inputRate), analyser_.analyse(measured, run.inputRate),
                      std::nullopt};
    if (lead > 0 && analysis.impulse.response)
        analysis.timing = TimingReference::timing(all.first(lead), *analysis.impulse.response);
    return analysis;
}

void RoomSweep::publish(const std::shared_ptr<Run>& run, Analysis analysis)
{
    if (lease_.isSweep(run->id)) {
        if (analysis.impulse.voidsSweep) {
            setRefusal(analysis.impulse.error);
        } else {
            sampleRate_ = run->inputRate;
            measuredMonitor_ = run->monitor;
            if (analysis.timing)
                arrivals_.record(run->monitor, *analysis.timing);
            setImpulse(std::move(analysis.impulse));
            setCurve(SineSweep::buildCurve(analysis.peaks, SweepAnalysis::referencePeaks(run->inputRate),
                                           microphone_.curve()));
        }
    }
    end(run);
}

void RoomSweep::fail(const std::shared_ptr<Run>& run, const QString& error)
{
    releasePlayer(*run, /*stop=*/false);
    if (lease_.isSweep(run->id))
        lease_.setError(failedPrefix + error);
    end(run);
}

void RoomSweep::releasePlayer(Run& run, bool stop)
{
    if (run.progress)
        run.progress->invalidate();
    if (!run.playerAttached)
        return;
    if (stop)
        run.player->stop();
    run.player->disconnect();
    run.playerAttached = false;
}

void RoomSweep::end(const std::shared_ptr<Run>& run)
{
    if (lease_.isSweep(run->id))
        setRunning(false);
    std::erase(runs_, run);
    run->completion();
}
