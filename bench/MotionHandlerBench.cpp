// Cost of one device-motion sample in the motion service's handler, and the
// heap allocations it makes (the target is none).

#include "AllocationCount.h"
#include "Platform/EventLoopScheduler.h"
#include "Platform/TestDoubles/RecordingHaptics.h"
#include "Platform/TestDoubles/ScriptedMotionSource.h"
#include "Services/Motion/MotionService.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cmath>

static void BM_MotionSampleHandler(benchmark::State& state)
{
    EventLoopScheduler scheduler;
    RecordingHaptics haptics;
    ScriptedMotionSource source;
    MotionService service(source, haptics, scheduler, {QStringLiteral("/bench")});

    // A monitor swaying through the lock window, so lock changes and
    // publications both happen.
    constexpr int period = 600;
    std::vector<DeviceMotion> samples(period);
    for (int i = 0; i < period; ++i) {
        const double phase = 2 * M_PI * i / period;
        samples[i] = {0.01 * std::sin(phase), (3.0 + 4.0 * std::sin(phase)) / 57.29577951308232, 0.2};
    }

    std::size_t i = 0;
    const long long before = allocationCount();
    for (auto _ : state) {
        service.handleSample(&samples[i], false);
        i = (i + 1) % period;
    }
    state.counters["allocs/sample"] =
        benchmark::Counter(static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MotionSampleHandler);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
