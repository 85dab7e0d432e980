// What the app costs on the leveler tab: CPU time of the app's process as a
// share of one core over 20 s, the way the run command starts it (its own
// loopback-only namespace, Xvfb, the reference studio server beside it), once
// with the reticle fed by a motion replay at 60 Hz and once on a still screen.
// The app is a child process here; this program opens no socket itself.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <unistd.h>

namespace {

constexpr int settleSeconds = 6; // start-up, first layout, the glass clock's first tick
constexpr int measureSeconds = 20;

// A phone turned slowly on a monitor: pitch and roll swing a few degrees, one
// sample per 1/60 s, for longer than the run.
QString writeSwingingReplay(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("swing.motion"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    const int samples = (settleSeconds + measureSeconds + 10) * 60;
    for (int i = 0; i < samples; ++i) {
        const double t = i / 60.0;
        file.write(QByteArray::number(0.06 * std::sin(0.9 * t)) + ' ' + QByteArray::number(0.08 * std::cos(0.7 * t)) +
                   ' ' + QByteArray::number(0.3 * std::sin(0.2 * t)) + '\n');
    }
    return path;
}

int parentOf(int pid)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = status.readAll();
    // "pid (comm) state ppid ...": the name may hold spaces, so read after ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toInt() : 0;
}

// The app's process among the descendants of `ancestor`.
std::optional<int> findApp(int ancestor)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().section('/', -1) !=
                          QStringLiteral(VORN_APP_FILE_NAME))
            continue;
        for (int up = pid, hops = 0; up > 1 && hops < 32; up = parentOf(up), ++hops)
            if (up == ancestor)
                return pid;
    }
    return std::nullopt;
}

double cpuSeconds(int pid)
{
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return NAN;
    const QByteArray line = status.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime: fields 14 and 15 of the line, 12 and 13 after the name.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_LevelerTab(benchmark::State& state, bool replay)
{
    QTemporaryDir home;
    // A runtime folder of its own: an app running elsewhere is not this one.
    const QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.remove(QStringLiteral("DISPLAY")); // always the sandbox's own Xvfb
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (replay)
        environment.insert(QStringLiteral("VORN_MOTION_REPLAY"), writeSwingingReplay(home));
    QProcess sandbox;
    sandbox.setProcessEnvironment(environment);
    sandbox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sandbox.setStandardOutputFile(QProcess::nullDevice());
    sandbox.start(QStringLiteral("bash"),
                  {QStringLiteral(VORN_SOURCE_DIR "/scripts/sandboxed.sh"), QStringLiteral("bash"),
                   QStringLiteral(VORN_SOURCE_DIR "/scripts/app-with-studio.sh")});
    if (!sandbox.waitForStarted(5000)) {
        state.SkipWithError("the sandbox did not start");
        return;
    }
    QThread::sleep(settleSeconds);
    const std::optional<int> app = findApp(static_cast<int>(sandbox.processId()));
    if (!app) {
        state.SkipWithError("the app is not running");
        return;
    }
    for (auto _ : state) {
        const double cpuStart = cpuSeconds(*app);
        QElapsedTimer wall;
        wall.start();
        QThread::sleep(measureSeconds);
        const double elapsed = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(elapsed);
        state.counters["cpu_pct_of_core"] = 100 * (cpuSeconds(*app) - cpuStart) / elapsed;
    }
    // Killing the sandbox ends every process inside it.
    sandbox.kill();
    sandbox.waitForFinished(5000);
}
BENCHMARK_CAPTURE(BM_LevelerTab, replay_60hz, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_LevelerTab, still, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
