// Cost of reading a room's impulse response from an 8 s sweep recorded with
// its 1.5 s tail at 48 kHz, against numpy's deconvolution of the same
// recording run in the same process (tests/reference/sweep_deconvolution.py:
// a 2^19-point rfft of the recording, the product with the inverse filter's
// spectrum made beforehand, the irfft and the peak). Ratios are in processor
// time on both sides, which other work on the machine does not inflate:
// "vs_numpy" of the mean runs, "vs_numpy_best" of the fastest runs, which such
// work disturbs least.
// - BM_FirstDeconvolution: a measurement's first deconvolution, which makes
//   the sweep's inverse filter: what the app pays for its first measurement,
//   or the first after the input's rate or the tail's length changes.
// - BM_SweepDeconvolution: every later one, the inverse filter kept, like
//   for like with numpy's ("vs_numpy", with the difference between the two
//   peaks' delays and levels).
// - BM_OctaveDecays, BM_FineResponse: the reverberation time of the seven
//   octave bands; the fine response at one smoothing.
// - BM_WholeAnalysis: all the app does with a recording, its filter kept:
//   the deconvolution, the octave decays and the fine response at its three
//   smoothings; the figure to hold under 150 ms on one core, with its ratio
//   to numpy's deconvolution alone ("vs_numpy").

#include "ReferenceScript.h"
#include "Services/FineResponse.h"
#include "Services/ReverberationTime.h"
#include "Services/RoomImpulseAnalysis.h"
#include "Services/SweepDeconvolution.h"
#include "SyntheticRoom.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

namespace {

const std::vector<float>& recording()
{
    static const std::vector<float> recorded = [] {
        std::vector<float> system = SyntheticRoom::decayingNoise(0.5, 1.5, 1);
        system.insert(system.begin(), 120, 0.0f); // 2.5 ms of flight
        std::vector<float> samples = SyntheticRoom::recordThrough(system);
        SyntheticRoom::addNoise(samples, 60, 2);
        return samples;
    }();
    return recorded;
}

ImpulseResponse response()
{
    SweepDeconvolver deconvolver(SyntheticRoom::rate);
    return std::get<ImpulseResponse>(deconvolver.deconvolve(recording()));
}

// numpy's deconvolution of the recording: its peak's delay (samples) and
// level, and the processor seconds it takes, mean and fastest; run once for
// every benchmark.
const std::optional<std::vector<double>>& numpy()
{
    static const std::optional<std::vector<double>> figures = [] {
        std::optional<std::vector<double>> printed =
            ReferenceScript(VORN_DECONVOLUTION_SCRIPT, recording()).run(SyntheticRoom::rate, 10);
        return printed && printed->size() == 4 ? printed : std::nullopt;
    }();
    return figures;
}

// Runs `work` for each of the state's iterations and sets its processor
// time, mean and fastest, relative to numpy's deconvolution.
template <typename Work>
void timeAgainstNumpy(benchmark::State& state, Work work)
{
    std::clock_t spent = 0;
    std::clock_t fastest = std::numeric_limits<std::clock_t>::max();
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        work();
        const std::clock_t run = std::clock() - start;
        spent += run;
        fastest = std::min(fastest, run);
    }
    const auto seconds = [](double clocks) { return clocks / CLOCKS_PER_SEC; };
    state.counters["vs_numpy"] = seconds(static_cast<double>(spent) / static_cast<double>(state.iterations())) /
                                 (*numpy())[2];
    state.counters["vs_numpy_best"] = seconds(static_cast<double>(fastest)) / (*numpy())[3];
    state.counters["numpy_ms"] = (*numpy())[2] * 1000;
}

} // namespace

static void BM_FirstDeconvolution(benchmark::State& state)
{
    for (auto _ : state) {
        SweepDeconvolver deconvolver(SyntheticRoom::rate);
        benchmark::DoNotOptimize(deconvolver.deconvolve(recording()));
    }
}
BENCHMARK(BM_FirstDeconvolution)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_SweepDeconvolution(benchmark::State& state)
{
    SweepDeconvolver deconvolver(SyntheticRoom::rate);
    const ImpulseResponse ours = std::get<ImpulseResponse>(deconvolver.deconvolve(recording()));
    if (!numpy()) {
        state.SkipWithError("reference script failed");
        return;
    }
    timeAgainstNumpy(state, [&] { benchmark::DoNotOptimize(deconvolver.deconvolve(recording())); });
    state.counters["delay_diff"] = ours.latencySeconds * SyntheticRoom::rate - (*numpy())[0];
    state.counters["peak_diff_db"] = 20 * std::log10(std::abs(ours.samples[ours.peakIndex] / (*numpy())[1]));
}
BENCHMARK(BM_SweepDeconvolution)->Unit(benchmark::kMillisecond);

static void BM_OctaveDecays(benchmark::State& state)
{
    const ImpulseResponse measured = response();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReverberationTime::analyse(measured));
}
BENCHMARK(BM_OctaveDecays)->Unit(benchmark::kMillisecond);

static void BM_FineResponse(benchmark::State& state)
{
    const ImpulseResponse measured = response();
    for (auto _ : state)
        benchmark::DoNotOptimize(FineResponse::compute(measured));
}
BENCHMARK(BM_FineResponse)->Unit(benchmark::kMillisecond);

static void BM_WholeAnalysis(benchmark::State& state)
{
    RoomImpulseAnalysis::Analyser analyser;
    analyser.analyse(recording(), SyntheticRoom::rate);
    if (!numpy()) {
        state.SkipWithError("reference script failed");
        return;
    }
    timeAgainstNumpy(state, [&] { benchmark::DoNotOptimize(analyser.analyse(recording(), SyntheticRoom::rate)); });
}
BENCHMARK(BM_WholeAnalysis)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
