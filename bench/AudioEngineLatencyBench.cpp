// How long the main thread waits on the Qt audio engine, against a private
// PulseAudio server whose microphone hears its speaker:
//
// - CatchUp: the audio thread stalls (descheduled, say) while the microphone
//   keeps recording; once it runs again it works through the backlog. Every
//   engine call the main thread makes meanwhile waits for the audio thread.
//   Reported: the longest such call over the second after the stall; with
//   no stall (0 ms), what the machine itself adds.
// - StopToFloor: a stop of live monitoring while a tone plays. Reported: how
//   long stopMonitoring() blocks, and how many stops were followed by a
//   publication of live levels (a spectrum left at live levels after a stop).
//
//   build/bench/audio_engine_bench

#include "AudioSignals.h"
#include "EventWait.h"
#include "PrivatePulseServer.h"
#include "RealAudioService.h"
#include "Services/Meters/LoudnessMeter.h"
#include "Services/Meters/SpectrumAnalyzer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

PrivatePulseServer* pulse = nullptr;

// A long tone on the speaker, so that the microphone always has signal.
void keepPlaying()
{
    static QElapsedTimer since;
    if (since.isValid() && since.elapsed() < 50'000)
        return;
    pulse->play(sineWave(1000, 48000, 48000 * 60, 0.3));
    since.start();
}

double milliseconds(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

void BM_CatchUp(benchmark::State& state)
{
    const auto stallMs = static_cast<unsigned long>(state.range(0));
    EventLoopScheduler scheduler;
    QtAudioSession session(scheduler);
    QtAudioEngine engine(session);
    SpectrumAnalyzer analyzer;
    LoudnessMeter loudness(1, 48000);
    std::atomic<bool> stall{false};
    std::atomic<bool> stalled{false};
    // The tap does a live block's analysis; on demand it first sleeps.
    engine.installTap(EngineLease::blockFrames, [&](const AudioBlock& block) {
        if (stall.exchange(false)) {
            if (stallMs > 0)
                QThread::msleep(stallMs);
            stalled = true;
        }
        benchmark::DoNotOptimize(analyzer.computeBands(block.samples, block.frames, 48000.0f));
        loudness.addPlanar(block.samples, nullptr, block.frames);
    });
    engine.selectInput(AudioInput::Microphone);
    if (const AudioEngine::Outcome failure = engine.start()) {
        state.SkipWithError(failure->toStdString().c_str());
        return;
    }
    keepPlaying();
    runEventsFor(0.5);
    double longest = 0;
    for (auto _ : state) {
        stalled = false;
        stall = true;
        while (!stalled)
            QThread::msleep(1);
        QElapsedTimer window;
        window.start();
        double longestHere = 0;
        while (window.elapsed() < 1000) {
            QElapsedTimer call;
            call.start();
            benchmark::DoNotOptimize(engine.isRunning());
            longestHere = std::max(longestHere, milliseconds(call));
            QThread::msleep(2);
        }
        state.SetIterationTime(longestHere / 1000);
        longest = std::max(longest, longestHere);
    }
    state.counters["longest_call_ms"] = longest;
    engine.stop();
    engine.removeTap();
}
BENCHMARK(BM_CatchUp)->Arg(0)->Arg(1000)->Arg(5000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StopToFloor(benchmark::State& state)
{
    RealAudioService audio;
    AudioEngineService& service = audio.service;
    bool stopped = false;
    int latePublications = 0;
    QObject::connect(&service, &AudioEngineService::liveFftMagnitudesChanged, [&] { latePublications += stopped; });
    double longestStop = 0;
    for (auto _ : state) {
        state.PauseTiming();
        keepPlaying();
        stopped = false;
        service.startLiveSpectrumMonitoring();
        if (!waitUntil([&] { return service.isRecording(); }, 5)) {
            state.SkipWithError("live monitoring did not start");
            return;
        }
        // Stop at a random point between two blocks.
        runEventsFor(0.3 + 0.085 * (std::rand() % 100) / 100.0);
        state.ResumeTiming();
        QElapsedTimer call;
        call.start();
        service.stopMonitoring();
        const double stopMs = milliseconds(call);
        stopped = true;
        state.PauseTiming();
        longestStop = std::max(longestStop, stopMs);
        runEventsFor(0.2);
        state.ResumeTiming();
    }
    state.counters["longest_stop_ms"] = longestStop;
    state.counters["stops_then_live_levels"] = latePublications;
}
BENCHMARK(BM_StopToFloor)->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrivatePulseServer server;
    QString error;
    if (!server.start(&error)) {
        std::cerr << "no private PulseAudio server: " << error.toStdString() << '\n';
        return 1;
    }
    pulse = &server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
