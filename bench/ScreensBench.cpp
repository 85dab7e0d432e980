// What the tabs cost as the run command shows them under Xvfb: CPU of the
// process as a share of one core over 20 s. The room and mix tabs while the
// demo spectrum runs (30 updates a second), with the main thread's time per
// update (bindings, painting the charts and, with the basic render loop,
// rendering the frame); the mix tab analysing a live tone (a 4096-frame
// block every 85 ms, metered on the main thread here), with its loudness
// history shown and hidden; the room tab monitoring the same tone; and the
// room, mix, studio and support tabs at rest, where the glass sweep (and on
// the support tab the pulsing heart) is the only motion. VORN_REDUCE_MOTION
// has its meaning here. Each run also counts the frames the window shows, with the
// process's CPU time per frame. The real root view over a shell on test
// doubles and the real clock, drawn by the renderer the app chooses (on this
// machine's llvmpipe, Qt Quick's software adaptation); QSG_RHI_BACKEND=opengl
// measures the same tabs drawn by OpenGL.
//
// Started without a display, the program re-runs itself under xvfb-run.

#include "Platform/EventLoopScheduler.h"
#include "Platform/SilentHaptics.h"
#include "ShellDoubles.h"
#include "Views/Components/MotionPreference.h"
#include "Views/Components/VornComponents.h"
#include "Views/Components/VornMotionPreference.h"
#include "Views/Components/VornTheme.h"
#include "Views/Components/WindowGraphics.h"
#include "Views/ContentViewModel.h"
#include "Views/QmlModules.h"
#include "XvfbBench.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>


namespace {

constexpr double settleSeconds = 3.0;
constexpr double measureSeconds = 20.0;

using XvfbBench::cpuSeconds;
using XvfbBench::runEventLoop;

EventLoopScheduler& scheduler()
{
    static EventLoopScheduler shared;
    return shared;
}

// What drives the tab while it is measured.
enum class Load { AtRest, DemoSpectrum, LiveTone, LiveToneWithoutHistory, LiveToneMonitoring };

void BM_Tab(benchmark::State& state, const char* tab, Load load)
{
    const bool demoSpectrum = load == Load::DemoSpectrum;
    const bool monitoring = load == Load::LiveToneMonitoring;
    const bool live = load == Load::LiveTone || load == Load::LiveToneWithoutHistory || monitoring;
    ShellDoubles doubles;
    SilentHaptics haptics;
    ContentViewModel shell(doubles.platform(scheduler(), haptics,
                                            {QStringLiteral("-vornTab"), QString::fromLatin1(tab)}));
    QQuickView view;
    view.setColor(VornTheme::bg());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(&shell)}});
    addVornQmlModules(*view.engine());
    view.setSource(QUrl::fromLocalFile(QStringLiteral(VORN_SOURCE_DIR "/src/Views/ContentView.qml")));
    if (view.status() != QQuickView::Ready) {
        state.SkipWithError("the root view did not load");
        return;
    }
    view.resize(390, 844);
    view.show();
    AudioEngineService& audio = *shell.audioService();
    if (demoSpectrum)
        audio.startDemoSpectrum();
    int updates = 0;
    if (live && !monitoring) // a new point of the loudness history for each block
        QObject::connect(audio.loudness(), &LiveLoudness::historyChanged, [&updates] { ++updates; });
    else
        QObject::connect(&audio, &AudioEngineService::liveFftMagnitudesChanged, [&updates] { ++updates; });
    // A 1 kHz tone whose level steps by 1.6 dB every block, around -20 dBFS
    // (so that the readouts change as with a programme), one block every
    // 4096 / 48000 s.
    std::vector<float> tone(4096);
    std::vector<float> block(tone.size());
    for (std::size_t n = 0; n < tone.size(); ++n)
        tone[n] = 0.1f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * double(n) / 48000.0));
    int blockCount = 0;
    QTimer blocks;
    QObject::connect(&blocks, &QTimer::timeout, [&] {
        const float gain = 1.0f + 0.2f * static_cast<float>(blockCount++ % 5);
        std::transform(tone.begin(), tone.end(), block.begin(), [gain](float sample) { return gain * sample; });
        doubles.audioEngine.deliver({block.data(), block.size(), 48000});
    });
    if (monitoring)
        audio.startLiveSpectrumMonitoring();
    else if (live)
        audio.startMixAnalysis();
    if (live)
        blocks.start(85);
    runEventLoop(settleSeconds);
    if (load == Load::LiveToneWithoutHistory)
        if (auto* history = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("loudnessHistory")))
            history->setVisible(false);

    int frames = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&frames] { ++frames; });

    for (auto _ : state) {
        updates = 0;
        frames = 0;
        const double processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double mainStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        QElapsedTimer wall;
        wall.start();
        runEventLoop(measureSeconds);
        const double elapsed = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(elapsed);
        const double processSeconds = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        state.counters["cpu_pct_of_core"] = 100 * processSeconds / elapsed;
        state.counters["frames_per_s"] = frames / elapsed;
        state.counters["ms_per_frame"] = frames > 0 ? 1000 * processSeconds / frames : 0;
        if (demoSpectrum || live) {
            state.counters["updates_per_s"] = updates / elapsed;
            state.counters["main_ms_per_update"] =
                updates > 0 ? 1000 * (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainStart) / updates : 0;
        }
    }
}
void registerTabs()
{
    const struct {
        const char* name;
        const char* tab;
        Load load;
    } runs[] = {
        {"BM_Tab/room_on_demo_spectrum", "1", Load::DemoSpectrum},
        {"BM_Tab/mix_on_demo_spectrum", "2", Load::DemoSpectrum},
        {"BM_Tab/mix_on_live_tone", "2", Load::LiveTone},
        {"BM_Tab/mix_on_live_tone_without_history", "2", Load::LiveToneWithoutHistory},
        {"BM_Tab/room_on_live_tone", "1", Load::LiveToneMonitoring},
        {"BM_Tab/room_at_rest", "1", Load::AtRest},
        {"BM_Tab/mix_at_rest", "2", Load::AtRest},
        {"BM_Tab/studio_at_rest", "3", Load::AtRest},
        {"BM_Tab/support_at_rest", "4", Load::AtRest},
    };
    for (const auto& run : runs)
        benchmark::RegisterBenchmark(run.name, BM_Tab, run.tab, run.load)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
}

} // namespace

int main(int argc, char** argv)
{
    // As the run command shows the app on Xvfb: frames paced by a 16 ms timer.
    if (!XvfbBench::ensureDisplay(argc, argv, {"QSG_RENDER_LOOP=basic", "QT_QPA_UPDATE_IDLE_TIME=16"}))
        return 2;
    QGuiApplication app(argc, argv);
    WindowGraphics::choose();
    SilentHaptics haptics;
    MotionPreference motion({}, qEnvironmentVariable(VornMotionPreference::environmentVariable));
    registerVornComponents(haptics, scheduler(), motion);
    registerTabs();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
