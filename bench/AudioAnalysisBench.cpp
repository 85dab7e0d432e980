// Cost of analysing one 4096-frame microphone block (band analysis,
// microphone compensation, smoothing) against its real-time budget of
// 4096 / 48000 s = 85.3 ms and the heap allocations it makes (the target is
// none), of generating the 8-second sweep, of holding its peaks over
// overlapping windows and working out its own reference, and of the same block maths in the
// numpy reference, run in the same process for comparison, with the largest
// difference between the two analyses. Also the mix screen's metering of one
// 4096-frame stereo block (loudness, correlation, vectorscope points) against
// the same budget, with the allocations it makes through operator new and
// through the C heap (the loudness library is C), and the whole audio-thread
// handling of one block of the system's stereo playback in the audio service
// (fold, analysis, compensation, smoothing, meters, and the queued hand-over
// to the main thread), with its allocations. And the room screen's sound
// level meter on one 4096-frame microphone block, with its allocations and
// its cost over the loudness meter's on the same block. And the loudness
// meter alone, against the bare library on the same block.

#include "AllocationCount.h"
#include "MallocCount.h"
#include "Platform/TestDoubles/FakeAudioEngine.h"
#include "Platform/TestDoubles/FakeAudioSession.h"
#include "Platform/TestDoubles/FakeMicrophonePermission.h"
#include "Platform/TestDoubles/InlineTasks.h"
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "ReferenceScript.h"
#include "Services/Audio/AudioEngineService.h"
#include "Services/Meters/LoudnessMeter.h"
#include "Services/Meters/SoundLevelMeter.h"
#include "Services/Meters/SpectrumAnalyzer.h"
#include "Services/Meters/StereoCorrelation.h"
#include "Services/Meters/VectorscopeDots.h"
#include "Services/Microphone/MicCompensation.h"
#include "Services/Room/SineSweep.h"
#include "Services/Room/SweepAnalysis.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double blockBudgetSeconds = 4096.0 / 48000.0;

std::vector<float> testBlock()
{
    std::vector<float> block(4096);
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    for (std::size_t n = 0; n < block.size(); ++n)
        block[n] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 440.0 * n / 48000.0)) + noise(random);
    return block;
}

// Left: the test block; right: the same, delayed by 12 samples and quieter.
struct StereoBlock {
    std::vector<float> left = testBlock();
    std::vector<float> right = std::vector<float>(left.size());
    StereoBlock()
    {
        for (std::size_t n = 12; n < right.size(); ++n)
            right[n] = 0.7f * left[n - 12];
    }
};

// Time per block as a fraction of the block's real-time budget, and the
// allocations per block, through operator new and, when counted, the C heap.
void reportPerBlock(benchmark::State& state, long long allocations, std::optional<long long> mallocs = std::nullopt)
{
    const auto perBlock = [&](long long count) {
        return benchmark::Counter(static_cast<double>(count) / static_cast<double>(state.iterations()));
    };
    state.counters["budget_fraction"] = benchmark::Counter(static_cast<double>(state.iterations()) * blockBudgetSeconds,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/block"] = perBlock(allocations);
    if (mallocs)
        state.counters["mallocs/block"] = perBlock(*mallocs);
}

// Runs `measured` then `reference` in every iteration, both timed by the
// clock, the reference outside the benchmark's own timing and the counts;
// reports the allocations of `measured` and its time over the reference's
// as `ratio`.
template <typename Measured, typename Reference>
void measureAgainst(benchmark::State& state, const char* ratio, Measured measured, Reference reference)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration measuredTime{};
    Clock::duration referenceTime{};
    long long allocations = 0;
    long long mallocs = 0;
    for (auto _ : state) {
        const long long before = allocationCount();
        const long long mallocsBefore = mallocCount();
        const Clock::time_point start = Clock::now();
        measured();
        const Clock::time_point done = Clock::now();
        allocations += allocationCount() - before;
        mallocs += mallocCount() - mallocsBefore;
        state.PauseTiming();
        const Clock::time_point referenceStart = Clock::now();
        reference();
        referenceTime += Clock::now() - referenceStart;
        measuredTime += done - start;
        state.ResumeTiming();
    }
    reportPerBlock(state, allocations, mallocs);
    state.counters[ratio] = std::chrono::duration<double>(measuredTime) / referenceTime;
}

} // namespace

static void BM_BlockAnalysis(benchmark::State& state)
{
    const std::vector<float> block = testBlock();
    SpectrumAnalyzer analyzer;
    BandLayout::Levels smoothed = BandLayout::filled(-80.0f);
    const long long before = allocationCount();
    for (auto _ : state) {
        const SpectrumAnalyzer::Result result = analyzer.computeBands(block.data(), block.size(), 48000.0f);
        MicCompensation::smoothInto(smoothed, MicCompensation::compensate(result.bands,
                                                                          MicCompensation::iphoneMemsCompensation()));
        benchmark::DoNotOptimize(smoothed);
    }
    // Read before the counters, whose map allocates.
    reportPerBlock(state, allocationCount() - before);
}
BENCHMARK(BM_BlockAnalysis)->Unit(benchmark::kMicrosecond);

static void BM_StereoMetering(benchmark::State& state)
{
    const auto [left, right] = StereoBlock();
    LoudnessMeter loudness(2, 48000);
    StereoCorrelation correlation(48000.0);
    VectorscopeDots dots;
    const long long before = allocationCount();
    const long long mallocsBefore = mallocCount();
    for (auto _ : state) {
        loudness.addPlanar(left.data(), right.data(), left.size());
        correlation.add(left.data(), right.data(), left.size());
        dots.fill(left.data(), right.data(), left.size());
        benchmark::DoNotOptimize(loudness.reading());
        benchmark::DoNotOptimize(correlation.smoothed());
        benchmark::DoNotOptimize(dots.begin());
    }
    const long long allocations = allocationCount() - before;
    reportPerBlock(state, allocations, mallocCount() - mallocsBefore);
}
BENCHMARK(BM_StereoMetering)->Unit(benchmark::kMicrosecond);

// The room screen's sound level meter (A weighting, Fast level and Leq) on
// one microphone block, and its time over the mono loudness meter's on the
// same block ("vs_loudness"): both timed by the clock, one after the other in
// every iteration, the loudness meter outside the benchmark's own timing.
static void BM_SoundLevelBlock(benchmark::State& state)
{
    const std::vector<float> samples = testBlock();
    const AudioBlock block{samples.data(), samples.size(), 48000};
    SoundLevelMeter meter;
    meter.add(block); // designs the filters for the rate, before the counts
    LoudnessMeter loudness(1, 48000);
    measureAgainst(
        state, "vs_loudness",
        [&] {
            meter.add(block);
            benchmark::DoNotOptimize(meter.reading());
        },
        [&] {
            loudness.addPlanar(samples.data(), nullptr, samples.size());
            benchmark::DoNotOptimize(loudness.reading());
        });
}
BENCHMARK(BM_SoundLevelBlock)->Unit(benchmark::kMicrosecond);

// The loudness meter alone on one stereo block, read after it (momentary and
// short-term windows, the programme's integration, range and true peak, the
// maxima), with its allocations, and its time over the bare library metering
// only momentary, integrated loudness and true peak on the same block
// ("vs_bare"): both timed by the clock, one after the other in every iteration.
static void BM_LoudnessMeterBlock(benchmark::State& state)
{
    const StereoBlock block;
    std::vector<float> interleaved(2 * block.left.size());
    for (std::size_t n = 0; n < block.left.size(); ++n) {
        interleaved[2 * n] = block.left[n];
        interleaved[2 * n + 1] = block.right[n];
    }
    LoudnessMeter meter(2, 48000);
    ebur128_state* bare =
        ebur128_init(2, 48000, EBUR128_MODE_M | EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM);
    measureAgainst(
        state, "vs_bare",
        [&] {
            meter.addPlanar(block.left.data(), block.right.data(), block.left.size());
            benchmark::DoNotOptimize(meter.reading());
        },
        [&] {
            ebur128_add_frames_float(bare, interleaved.data(), block.left.size());
            double momentary = 0, integrated = 0, peak = 0;
            ebur128_loudness_momentary(bare, &momentary);
            ebur128_loudness_global(bare, &integrated);
            ebur128_true_peak(bare, 0, &peak);
            ebur128_true_peak(bare, 1, &peak);
            benchmark::DoNotOptimize(momentary + integrated + peak);
        });
    ebur128_destroy(&bare);
}
BENCHMARK(BM_LoudnessMeterBlock)->Unit(benchmark::kMicrosecond);

// The service's tap on a block of a live input: the mix's stereo playback, or
// the room's microphone (spectrum, loudness and the sound level meter). The
// main thread's side of each publication runs between blocks, outside the
// timing and the counts.
static void measureLiveBlocks(benchmark::State& state, bool playback)
{
    const auto [left, right] = StereoBlock();
    VirtualScheduler scheduler;
    FakeAudioSession session;
    FakeMicrophonePermission permission;
    FakeAudioEngine engine;
    InlineTasks tasks;
    MemoryKeyValueStore settings;
    QTemporaryDir calibrations;
    AudioEngineService service({session, permission, engine, tasks}, scheduler, {settings, calibrations.path()});
    if (playback) {
        service.setInputSource(AudioInput::SystemOutput);
        service.startMixAnalysis();
    } else {
        service.startLiveSpectrumMonitoring();
    }
    scheduler.runPending();
    long long allocations = 0;
    long long mallocs = 0;
    for (auto _ : state) {
        const long long before = allocationCount();
        const long long mallocsBefore = mallocCount();
        engine.deliver({left.data(), left.size(), 48000, playback ? right.data() : nullptr});
        allocations += allocationCount() - before;
        mallocs += mallocCount() - mallocsBefore;
        state.PauseTiming();
        scheduler.runPending();
        state.ResumeTiming();
    }
    reportPerBlock(state, allocations, mallocs);
}

static void BM_LiveStereoBlock(benchmark::State& state) { measureLiveBlocks(state, /*playback=*/true); }
BENCHMARK(BM_LiveStereoBlock)->Unit(benchmark::kMicrosecond);

static void BM_LiveMicrophoneBlock(benchmark::State& state) { measureLiveBlocks(state, /*playback=*/false); }
BENCHMARK(BM_LiveMicrophoneBlock)->Unit(benchmark::kMicrosecond);

static void BM_SweepGeneration(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SineSweep::generate(8.0, 48000.0));
}
BENCHMARK(BM_SweepGeneration)->Unit(benchmark::kMillisecond);

// The sweep's band peaks over a second of its recording, analysed after the
// recording as overlapping windows every 256 frames, against the time the
// second takes to record: the analysis of a whole sweep adds this fraction
// of its length to the wait for its result.
static void BM_SweepPeakHold(benchmark::State& state)
{
    const std::vector<float> second = SineSweep::generate(1.0, 48000.0)->samples;
    for (auto _ : state)
        benchmark::DoNotOptimize(SweepAnalysis::peaksOf(second, 48000.0));
    state.counters["budget_fraction"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SweepPeakHold)->Unit(benchmark::kMillisecond);

// Working out the sweep's own peaks, done once per input rate.
static void BM_SweepReference(benchmark::State& state)
{
    double rate = 48000.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SweepAnalysis::referencePeaks(rate += 1.0)); // a new rate each time: never cached
}
BENCHMARK(BM_SweepReference)->Unit(benchmark::kMillisecond);

// numpy's time for one block: the reference script times 200 analyses of the
// same block in one interpreter and reports the mean, after its levels, which
// are compared with this analysis.
static void BM_NumpyReferenceBlock(benchmark::State& state)
{
    const std::vector<float> block = testBlock();
    SpectrumAnalyzer analyzer;
    const SpectrumAnalyzer::Result ours = analyzer.computeBands(block.data(), block.size(), 48000.0f);
    std::vector<float> ourLevels = {ours.rmsDb, ours.peakDb};
    ourLevels.insert(ourLevels.end(), ours.bands.begin(), ours.bands.end());

    const ReferenceScript reference(VORN_REFERENCE_SCRIPT, block);
    double largestDifferenceDb = 0;
    for (auto _ : state) {
        // rms, peak, the bands, then the seconds
        const std::optional<std::vector<double>> values = reference.run(48000, 200);
        if (!values || values->size() != ourLevels.size() + 1) {
            state.SkipWithError("reference script failed");
            break;
        }
        for (std::size_t i = 0; i < ourLevels.size(); ++i)
            largestDifferenceDb = std::max(largestDifferenceDb, std::abs((*values)[i] - ourLevels[i]));
        state.SetIterationTime(values->back());
    }
    state.counters["max_diff_db"] = largestDifferenceDb;
}
BENCHMARK(BM_NumpyReferenceBlock)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
