// The room correction's fit on a realistic low end (ModalResponse's
// crowdedLowEnd: eight modes, a notch and a broad dip between 20 and 300 Hz,
// at the fine response's 1/48 octave).
// - BM_FitEightFilters: the whole fit of up to 8 filters over 20–300 Hz
//   (target: ≤ 50 ms), with the filters it gives and the deviation before
//   and after as counters.
// - BM_DeviationOfEightFilters: the evaluation the fit repeats, the RMS
//   deviation that 8 filters leave over the grid, beside numpy's vectorised
//   evaluation of the same filters on the same grid
//   (tests/reference/correction_deviation.py), run just before and just
//   after in the same process. "vs_numpy" is the ratio of processor times,
//   C++ over numpy (target: ≤ 1), "vs_numpy_best" that of the fastest runs;
//   "diff_db" how far apart the two results are.

#include "ModalResponse.h"
#include "ReferenceScript.h"
#include "Services/Correction/CorrectionFitter.h"
#include "Services/Correction/DeviationGrid.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

namespace {

constexpr double rate = 48000;

const std::vector<FineResponse::Point>& measured()
{
    static const std::vector<FineResponse::Point> points =
        ModalResponse::points(ModalResponse::crowdedLowEnd, ModalResponse::fineResponseGrid);
    return points;
}

void BM_FitEightFilters(benchmark::State& state)
{
    CorrectionFitter::Result result;
    for (auto _ : state)
        benchmark::DoNotOptimize(result = CorrectionFitter::fit(measured()));
    state.counters["filters"] = static_cast<double>(result.filters.size());
    state.counters["rms_before_db"] = result.rmsBeforeDb;
    state.counters["rms_after_db"] = result.rmsAfterDb;
}
BENCHMARK(BM_FitEightFilters)->Unit(benchmark::kMillisecond);

// numpy's evaluation, as its script prints it.
struct NumpyRun {
    double rmsDb = 0;
    double meanSeconds = 0; // processor time of one evaluation
    double bestSeconds = 0;
};

void BM_DeviationOfEightFilters(benchmark::State& state)
{
    const std::optional<DeviationGrid> grid = DeviationGrid::make(measured(), 20, 300, {}, rate);
    const std::vector<PeakingFilter> filters = {{28, -5, 4}, {42, -9, 7},  {57, -6, 5},  {71, -7, 4},
                                                {95, -5, 3}, {118, -6, 6}, {176, -4, 5}, {236, -5, 7}};
    // What the script reads, in float32: the filters, then the grid.
    std::vector<float> handed = {static_cast<float>(filters.size())};
    for (const PeakingFilter& filter : filters)
        handed.insert(handed.end(), {static_cast<float>(filter.frequency), static_cast<float>(filter.gainDb),
                                     static_cast<float>(filter.q)});
    handed.push_back(static_cast<float>(grid->frequencies().size()));
    handed.insert(handed.end(), grid->frequencies().begin(), grid->frequencies().end());
    handed.insert(handed.end(), grid->deviationDb().begin(), grid->deviationDb().end());
    for (const bool narrow : grid->inNarrowDip())
        handed.push_back(narrow ? 0.0f : 1.0f);
    const ReferenceScript script(VORN_CORRECTION_DEVIATION_SCRIPT, handed);
    const auto runNumpy = [&]() -> std::optional<NumpyRun> {
        const std::optional<std::vector<double>> printed = script.run(rate, 3000);
        if (!printed || printed->size() != 3)
            return std::nullopt;
        return NumpyRun{(*printed)[0], (*printed)[1], (*printed)[2]};
    };

    const std::optional<NumpyRun> before = runNumpy();
    if (!before) {
        state.SkipWithError("reference script failed");
        return;
    }
    double rmsDb = 0;
    std::clock_t spent = 0;
    std::clock_t fastest = std::numeric_limits<std::clock_t>::max();
    // Batches of a hundred: one evaluation is shorter than the clock's tick.
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        for (int i = 0; i < 100; ++i)
            benchmark::DoNotOptimize(rmsDb = grid->rmsDb(filters));
        const std::clock_t run = std::clock() - start;
        spent += run;
        fastest = std::min(fastest, run);
    }
    const NumpyRun after = runNumpy().value_or(*before);
    const double seconds = static_cast<double>(spent) / CLOCKS_PER_SEC / static_cast<double>(state.iterations()) / 100;
    const double best = static_cast<double>(fastest) / CLOCKS_PER_SEC / 100;
    const double numpyMean = (before->meanSeconds + after.meanSeconds) / 2;
    state.counters["vs_numpy"] = seconds / numpyMean;
    state.counters["vs_numpy_best"] = best / std::min(before->bestSeconds, after.bestSeconds);
    state.counters["cpp_us"] = seconds * 1e6;
    state.counters["numpy_us"] = numpyMean * 1e6;
    state.counters["diff_db"] = std::abs(rmsDb - before->rmsDb);
}
BENCHMARK(BM_DeviationOfEightFilters)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
