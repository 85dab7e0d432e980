// Cost of reading a room's impulse response from an 8 s sweep recorded with
// its 1.5 s tail at 48 kHz: the deconvolution (its inverse filter made
// once per recording length, timed on its own), against numpy's deconvolution
// of the same recording run in the same process ("vs_numpy", in processor
// time on both sides, which other work on the machine does not inflate, with the
// difference between the two peaks' delays and levels); the octave bands'
// reverberation times; the fine response; and all of it together, the
// figure to hold under 150 ms on one core.

#include "ReferenceScript.h"
#include "Services/FineResponse.h"
#include "Services/ReverberationTime.h"
#include "Services/SweepDeconvolution.h"
#include "SyntheticRoom.h"

#include <benchmark/benchmark.h>

#include <ctime>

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

} // namespace

static void BM_InverseFilterDesign(benchmark::State& state)
{
    for (auto _ : state) {
        SweepDeconvolver deconvolver(SyntheticRoom::rate);
        benchmark::DoNotOptimize(deconvolver.deconvolve(recording()));
    }
}
BENCHMARK(BM_InverseFilterDesign)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_SweepDeconvolution(benchmark::State& state)
{
    SweepDeconvolver deconvolver(SyntheticRoom::rate);
    const ImpulseResponse ours = std::get<ImpulseResponse>(deconvolver.deconvolve(recording()));
    // delay (samples), peak, seconds per deconvolution
    const std::optional<std::vector<double>> numpy =
        ReferenceScript(VORN_DECONVOLUTION_SCRIPT, recording()).run(SyntheticRoom::rate, 10);
    if (!numpy || numpy->size() != 3) {
        state.SkipWithError("reference script failed");
        return;
    }
    std::clock_t spent = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        benchmark::DoNotOptimize(deconvolver.deconvolve(recording()));
        spent += std::clock() - start;
    }
    const double seconds = static_cast<double>(spent) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
    state.counters["vs_numpy"] = seconds / (*numpy)[2];
    state.counters["numpy_ms"] = (*numpy)[2] * 1000;
    state.counters["delay_diff"] = ours.latencySeconds * SyntheticRoom::rate - (*numpy)[0];
    state.counters["peak_diff_db"] = 20 * std::log10(std::abs(ours.samples[ours.peakIndex] / (*numpy)[1]));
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

// What a measurement costs once the inverse filter is made.
static void BM_WholeAnalysis(benchmark::State& state)
{
    SweepDeconvolver deconvolver(SyntheticRoom::rate);
    deconvolver.deconvolve(recording());
    for (auto _ : state) {
        const ImpulseResponse measured = std::get<ImpulseResponse>(deconvolver.deconvolve(recording()));
        benchmark::DoNotOptimize(ReverberationTime::analyse(measured));
        benchmark::DoNotOptimize(FineResponse::compute(measured));
    }
}
BENCHMARK(BM_WholeAnalysis)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
