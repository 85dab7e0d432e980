// What a screen of glass cards costs while it sits still: frames drawn per
// second and CPU time as a share of one core, with the real render loop
// (Xvfb, Mesa's software OpenGL) and the real clock. Scenes: no card, one
// card, three cards, and one hidden card, each on the ambient background
// with the tab bar, at 390 × 844 points.
//
// Started without a display, the program re-runs itself under xvfb-run.

#include "Platform/EventLoopScheduler.h"
#include "Platform/SilentHaptics.h"
#include "Views/Components/MotionPreference.h"
#include "Views/Components/VornComponents.h"
#include "Views/Components/VornMotionPreference.h"
#include "Views/QmlModules.h"
#include "XvfbBench.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>

#include <benchmark/benchmark.h>


namespace {

constexpr double settleSeconds = 4.0; // past the glass clock's first tick
constexpr double measureSeconds = 6.0;

using XvfbBench::runEventLoop;

double processCpuSeconds() { return XvfbBench::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

QQmlEngine* engine()
{
    static auto* shared = [] {
        auto* made = new QQmlEngine;
        addVornQmlModules(*made);
        return made;
    }();
    return shared;
}

void BM_ScreenAtRest(benchmark::State& state, int cards, bool hidden)
{
    QQuickView view(engine(), nullptr);
    view.setInitialProperties({{QStringLiteral("cards"), cards}, {QStringLiteral("hideCards"), hidden}});
    view.setSource(QUrl::fromLocalFile(QStringLiteral(VORN_BENCH_QML_DIR "/GlassScreen.qml")));
    if (view.status() != QQuickView::Ready) {
        state.SkipWithError("scene did not load");
        return;
    }
    view.resize(390, 844);
    view.show();

    int frames = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    runEventLoop(settleSeconds);

    for (auto _ : state) {
        frames = 0;
        const double cpuStart = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        runEventLoop(measureSeconds);
        const double elapsed = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(elapsed);
        state.counters["frames_per_s"] = frames / elapsed;
        state.counters["cpu_pct_of_core"] = 100 * (processCpuSeconds() - cpuStart) / elapsed;
    }
}
BENCHMARK_CAPTURE(BM_ScreenAtRest, no_card, 0, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ScreenAtRest, one_card, 1, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ScreenAtRest, three_cards, 3, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ScreenAtRest, hidden_card, 1, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (!XvfbBench::ensureDisplay(argc, argv))
        return 2;
    QGuiApplication app(argc, argv);
    EventLoopScheduler scheduler;
    SilentHaptics haptics;
    MotionPreference motion({}, qEnvironmentVariable(VornMotionPreference::environmentVariable));
    registerVornComponents(haptics, scheduler, motion);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
