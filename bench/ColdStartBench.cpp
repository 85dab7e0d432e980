// Cold start of the app: wall time from the app's exec to the first frame on
// its screen that is not black, on the studio-free support tab (-vornTab 4),
// the way the run command shows it (its own loopback-only namespace, Xvfb,
// frames paced by a 16 ms timer), with a fresh home each launch. The X
// server is started before the clock runs (bench/fresh-xvfb.sh), and its
// screen is read from the file Xvfb keeps it in, so watching costs the app
// no X requests.
//
// --baseline=PATH times another build of the app too (an older commit's, say),
// in the same run, their launches interleaved. Each repetition is one
// launch; read the medians.
// The apps are child processes here; this program opens no socket itself.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int timeoutMilliseconds = 20000;
constexpr int pollMilliseconds = 5;
// Brighter than the window's near-black background (5, 5, 6) in a channel.
constexpr quint32 brightChannel = 64;

double wallClockSeconds()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// An XWD file's header is big-endian 32-bit words.
quint32 headerWord(const uchar* file, int index)
{
    const uchar* word = file + 4 * index;
    return quint32(word[0]) << 24 | quint32(word[1]) << 16 | quint32(word[2]) << 8 | word[3];
}

// Whether Xvfb's 32-bit screen in `file` (an XWD image) shows anything but
// black, read every fourth line (the first frame is text and symbols over a
// whole window, not a dot) to leave the app the CPU.
bool showsSomething(const uchar* file, qint64 size)
{
    const quint32 headerSize = headerWord(file, 0);
    const quint32 height = headerWord(file, 5);
    const quint32 bytesPerLine = headerWord(file, 12);
    const quint32 colours = headerWord(file, 19);
    const qint64 pixelsStart = qint64(headerSize) + 12 * qint64(colours);
    if (headerWord(file, 11) != 32 || pixelsStart + qint64(height) * bytesPerLine > size)
        return false;
    const uchar* pixels = file + pixelsStart;
    for (qint64 line = 0; line < height; line += 4)
        for (qint64 i = line * bytesPerLine; i < (line + 1) * bytesPerLine; i += 4) {
            quint32 pixel;
            std::memcpy(&pixel, pixels + i, sizeof pixel);
            if ((pixel & 0xff) >= brightChannel || (pixel >> 8 & 0xff) >= brightChannel ||
                (pixel >> 16 & 0xff) >= brightChannel)
                return true;
        }
    return false;
}

// Seconds from the app's exec to its first frame that is not black.
std::optional<double> coldStart(const QString& app, QString& error)
{
    QTemporaryDir home;
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    const QString screen = home.filePath(QStringLiteral("screen"));
    QDir().mkpath(runtime);
    QDir().mkpath(screen);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess sandbox;
    sandbox.setProcessEnvironment(environment);
    sandbox.setStandardErrorFile(QProcess::nullDevice());
    sandbox.start(QStringLiteral("bash"),
                  {QStringLiteral(VORN_SOURCE_DIR "/scripts/loopback-only.sh"), QStringLiteral("bash"),
                   QStringLiteral(VORN_SOURCE_DIR "/bench/fresh-xvfb.sh"), screen, app, QStringLiteral("-vornTab"),
                   QStringLiteral("4")});
    QElapsedTimer waited;
    waited.start();
    std::optional<double> exec;
    std::optional<double> seconds;
    QFile file(screen + QStringLiteral("/Xvfb_screen0"));
    uchar* mapped = nullptr;
    while (!seconds && waited.elapsed() < timeoutMilliseconds && sandbox.state() != QProcess::NotRunning) {
        if (!exec && sandbox.waitForReadyRead(pollMilliseconds) && sandbox.canReadLine())
            exec = sandbox.readLine().trimmed().toDouble();
        if (exec && !mapped && file.open(QIODevice::ReadOnly))
            mapped = file.map(0, file.size());
        if (mapped && showsSomething(mapped, file.size()))
            seconds = wallClockSeconds() - *exec;
        else if (exec)
            QThread::msleep(pollMilliseconds);
    }
    if (!seconds)
        error = sandbox.state() == QProcess::NotRunning
                    ? QStringLiteral("the app ended before its first frame")
                    : QStringLiteral("no frame within the time allowed");
    // Killing the sandbox ends every process inside it, Xvfb included.
    sandbox.kill();
    sandbox.waitForFinished(5000);
    return seconds;
}

void BM_ColdStart(benchmark::State& state, const QString& app)
{
    for (auto _ : state) {
        QString error;
        const std::optional<double> seconds = coldStart(app, error);
        if (!seconds) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(*seconds);
    }
}

void registerApp(const char* name, const QString& app)
{
    benchmark::RegisterBenchmark(name, BM_ColdStart, app)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    // Unless told otherwise: 15 launches of each app, the apps' launches
    // interleaved, only their statistics shown. Later flags override these.
    std::vector<char*> arguments{argv[0], const_cast<char*>("--benchmark_repetitions=15"),
                                 const_cast<char*>("--benchmark_enable_random_interleaving=true"),
                                 const_cast<char*>("--benchmark_report_aggregates_only=true")};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    argc = static_cast<int>(arguments.size());
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    QString baseline;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--baseline=", 11) != 0) {
            std::fprintf(stderr, "cold_start_bench: unknown argument %s\n", argv[i]);
            return 1;
        }
        baseline = QString::fromLocal8Bit(argv[i] + 11);
    }
    registerApp("BM_ColdStart/this_build", QStringLiteral(VORN_APP_PATH));
    if (!baseline.isEmpty())
        registerApp("BM_ColdStart/baseline", baseline);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
