// The monitor-by-monitor measurements' arithmetic: the direct sound's arrival
// in one response (target: ≤ 2 ms for a 0.5 s window at 48 kHz), beside a
// plain pass over the same samples as the reference.
#include "Services/Room/ArrivalTime.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Half a second at 48 kHz: a direct sound at 6.73 ms, two reflections and hiss.
std::vector<float> response()
{
    std::vector<float> samples(24000);
    std::mt19937 noise(3);
    std::normal_distribution<float> hiss(0.0f, 1e-3f);
    for (float& sample : samples)
        sample = hiss(noise);
    for (const auto& [at, gain] : {std::pair{323.04, 1.0}, std::pair{420.2, 0.6}, std::pair{611.9, -0.4}})
        for (int k = -32; k <= 32; ++k) {
            const double t = std::round(at) + k - at;
            samples[static_cast<std::size_t>(std::round(at) + k)] +=
                static_cast<float>(gain * (t == 0 ? 1 : std::sin(M_PI * t) / (M_PI * t)));
        }
    return samples;
}

void BM_ArrivalTime(benchmark::State& state)
{
    const std::vector<float> samples = response();
    for (auto _ : state)
        benchmark::DoNotOptimize(ArrivalTime::directSoundIndex(samples));
}
BENCHMARK(BM_ArrivalTime)->Unit(benchmark::kMicrosecond);

// The reference: the largest magnitude, one pass.
void BM_LargestMagnitude(benchmark::State& state)
{
    const std::vector<float> samples = response();
    for (auto _ : state) {
        float largest = 0;
        for (const float sample : samples)
            largest = std::max(largest, std::abs(sample));
        benchmark::DoNotOptimize(largest);
    }
}
BENCHMARK(BM_LargestMagnitude)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
