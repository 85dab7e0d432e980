#include "PrivatePulseServer.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <sys/prctl.h>

#include <csignal>
#include <vector>

PrivatePulseServer::PrivatePulseServer(Input input)
    : input_(input)
{
}

PrivatePulseServer::~PrivatePulseServer()
{
    for (QProcess* process : {&player_, &daemon_}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

bool PrivatePulseServer::start(QString* error)
{
    const QString runtime = dir_.filePath(QStringLiteral("xdg"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("PULSE_SERVER", ("unix:" + runtime + "/pulse/native").toUtf8());
    qputenv("HOME", dir_.path().toUtf8()); // keeps the daemon away from the user's own settings

    QFile script(dir_.filePath(QStringLiteral("script.pa")));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("load-module module-native-protocol-unix auth-anonymous=1\n"
                 "load-module module-null-sink sink_name=testsink norewinds=1 format=float32le rate=48000 "
                 "channels=2\n"
                 "load-module module-remap-source master=testsink.monitor source_name=testmic\n"
                 "set-default-sink testsink\n");
    if (input_ == Input::room)
        script.write("load-module module-null-sink sink_name=roomsink norewinds=1 format=float32le rate=48000 "
                     "channels=1\n"
                     "load-module module-remap-source master=roomsink.monitor source_name=roommic\n");
    const QString microphone = input_ == Input::room ? QStringLiteral("roommic") : QStringLiteral("testmic");
    script.write("set-default-source " + microphone.toUtf8() + "\n");
    script.close();

    daemon_.setProgram(QStringLiteral("pulseaudio"));
    daemon_.setArguments({QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(),
                          QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                          QStringLiteral("--log-target=file:") + dir_.filePath(QStringLiteral("pa.log"))});
    // Dies with this process even if the test crashes before the destructor runs.
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    daemon_.start();
    if (!daemon_.waitForStarted(5000)) {
        *error = QStringLiteral("pulseaudio did not start: ") + daemon_.errorString();
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")}).contains(microphone))
            return true;
        if (daemon_.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    QFile log(dir_.filePath(QStringLiteral("pa.log")));
    log.open(QIODevice::ReadOnly);
    *error = "pulseaudio never offered " + microphone + ": " + QString::fromUtf8(log.readAll());
    return false;
}

QString PrivatePulseServer::pactl(const QStringList& arguments) const
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool PrivatePulseServer::play(const std::vector<float>& samples, int channels, const QString& sink)
{
    if (player_.state() != QProcess::NotRunning)
        player_.waitForFinished(10000); // the previous signal plays out first
    player_.setProgram(QStringLiteral("pacat"));
    player_.setArguments({QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=float32le"),
                          QStringLiteral("--rate=48000"), QStringLiteral("--channels=%1").arg(channels),
                          QStringLiteral("--device=") + sink});
    player_.start();
    if (!player_.waitForStarted(5000))
        return false;
    player_.write(reinterpret_cast<const char*>(samples.data()), static_cast<qint64>(samples.size() * sizeof(float)));
    player_.closeWriteChannel();
    return true;
}
