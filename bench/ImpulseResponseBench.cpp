// Cost of reading a room's impulse response from an 8 s sweep recorded with
// its 1.5 s tail at 48 kHz, against numpy's deconvolution of the same
// recording run in the same process (tests/reference/sweep_deconvolution.py:
// a 2^19-point rfft of the recording, the product with the inverse filter's
// spectrum made beforehand, the irfft and the peak), run just before and just
// after each timed benchmark. Ratios are in processor time on both sides,
// which other work on the machine does not inflate: "vs_numpy" of the mean
// runs, "vs_numpy_best" of the fastest runs, which such work disturbs least.
// - BM_FirstDeconvolution: a measurement's first deconvolution, which makes
//   the sweep's inverse filter: what the app pays for its first measurement,
//   or the first after the input's rate or the tail's length changes.
// - BM_SweepDeconvolution: every later one, the inverse filter kept, like
//   for like with numpy's ("vs_numpy", with the difference between the two
//   peaks' delays and levels).
// - BM_OctaveDecays, BM_FineResponse: the reverberation time of the seven
//   octave bands; the fine response at one smoothing, read against the
//   measurement's own response as the app reads it.
// - BM_WholeAnalysis: all the app does with a recording, its filter kept:
//   the deconvolution, the octave decays and the fine response at its three
//   smoothings; the figure to hold under 150 ms on one core, with its ratio
//   to numpy's deconvolution alone ("vs_numpy").

#include "ReferenceScript.h"
#include "Services/Room/FineResponse.h"
#include "Services/Room/ReverberationTime.h"
#include "Services/Room/RoomImpulseAnalysis.h"
#include "Services/Room/SweepDeconvolution.h"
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

// numpy's deconvolution of the recording, as its script prints it.
struct NumpyRun {
    double delay = 0; // samples
    double peak = 0;
    double meanSeconds = 0; // processor time of one deconvolution
    double bestSeconds = 0;
};

std::optional<NumpyRun> runNumpy()
{
    const std::optional<std::vector<double>> printed =
        ReferenceScript(VORN_DECONVOLUTION_SCRIPT, recording()).run(SyntheticRoom::rate, 10);
    if (!printed || printed->size() != 4)
        return std::nullopt;
    return NumpyRun{(*printed)[0], (*printed)[1], (*printed)[2], (*printed)[3]};
}

// Runs `work` for each of the state's iterations and sets its processor
// time, mean and fastest, relative to numpy's deconvolution, which runs just
// before and just after: the load on a shared machine drifts in between.
template <typename Work>
std::optional<NumpyRun> timeAgainstNumpy(benchmark::State& state, Work work)
{
    const std::optional<NumpyRun> before = runNumpy();
    if (!before) {
        state.SkipWithError("reference script failed");
        return std::nullopt;
    }
    std::clock_t spent = 0;
    std::clock_t fastest = std::numeric_limits<std::clock_t>::max();
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        work();
        const std::clock_t run = std::clock() - start;
        spent += run;
        fastest = std::min(fastest, run);
    }
    const NumpyRun after = runNumpy().value_or(*before);
    const double numpyMean = (before->meanSeconds + after.meanSeconds) / 2;
    const double numpyBest = std::min(before->bestSeconds, after.bestSeconds);
    const auto seconds = [](double clocks) { return clocks / CLOCKS_PER_SEC; };
    state.counters["vs_numpy"] = seconds(static_cast<double>(spent) / static_cast<double>(state.iterations())) /
                                 numpyMean;
    state.counters["vs_numpy_best"] = seconds(static_cast<double>(fastest)) / numpyBest;
    state.counters["numpy_ms"] = numpyMean * 1000;
    return before;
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
    const std::optional<NumpyRun> numpy = timeAgainstNumpy(state, [&] {
        benchmark::DoNotOptimize(deconvolver.deconvolve(recording()));
    });
    if (!numpy)
        return;
    state.counters["delay_diff"] = ours.latencySeconds * SyntheticRoom::rate - numpy->delay;
    state.counters["peak_diff_db"] = 20 * std::log10(std::abs(ours.samples[ours.peakIndex] / numpy->peak));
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
    SweepDeconvolver deconvolver(SyntheticRoom::rate);
    const ImpulseResponse measured = std::get<ImpulseResponse>(deconvolver.deconvolve(recording()));
    const ImpulseResponse& own = deconvolver.ownResponse(recording().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(FineResponse::Spectrum(measured, own).smoothed(FineResponse::Smoothing::SixthOctave));
}
BENCHMARK(BM_FineResponse)->Unit(benchmark::kMillisecond);

static void BM_WholeAnalysis(benchmark::State& state)
{
    RoomImpulseAnalysis::Analyser analyser;
    analyser.analyse(recording(), SyntheticRoom::rate);
    timeAgainstNumpy(state, [&] { benchmark::DoNotOptimize(analyser.analyse(recording(), SyntheticRoom::rate)); });
}
BENCHMARK(BM_WholeAnalysis)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
