#include "PrivatePipeWire.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>

#include <sys/prctl.h>

#include <csignal>

namespace {

// Only what a headless daemon needs: the native protocol and its access
// checks, the factories clients create nodes and links with, a driver for
// the graph, and a default output. No session manager runs, so streams stay
// unlinked: the nodes and their properties are what a test sees.
constexpr char daemonConfiguration[] = R"(context.properties = {
    core.daemon  = true
    core.name    = pipewire-0
    support.dbus = false
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-access }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
]
context.objects = [
    { factory = metadata args = { metadata.name = default } }
    { factory = spa-node-factory
        args = { factory.name = support.node.driver node.name = Dummy-Driver priority.driver = 20000 } }
    { factory = adapter
        args = { factory.name = support.null-audio-sink node.name = speakers media.class = Audio/Sink
                 audio.position = [ FL FR ] } }
]
)";

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

PrivatePipeWire::PrivatePipeWire() = default;

PrivatePipeWire::~PrivatePipeWire()
{
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

bool PrivatePipeWire::installed(QString* missing)
{
    for (const char* program : {"pipewire", "pw-dump"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
            *missing = QLatin1String(program);
            return false;
        }
    }
    return true;
}

bool PrivatePipeWire::addDropIn(const QString& fileName, const QByteArray& text)
{
    const QString dropIns = dir_.filePath(QStringLiteral("config/pipewire/pipewire.conf.d"));
    return QDir().mkpath(dropIns) && writeFile(dropIns + '/' + fileName, text);
}

QProcessEnvironment PrivatePipeWire::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("xdg")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), dir_.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("PIPEWIRE_REMOTE"), dir_.filePath(QStringLiteral("run/pipewire-0")));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

bool PrivatePipeWire::start(QString* error)
{
    for (const char* folder : {"xdg", "run", "state", "config/pipewire"}) {
        const QString path = dir_.filePath(QLatin1String(folder));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString configuration = dir_.filePath(QStringLiteral("config/pipewire"));
    if (!writeFile(configuration + QStringLiteral("/pipewire.conf"), daemonConfiguration)) {
        *error = QStringLiteral("cannot write the daemon's configuration");
        return false;
    }

    QProcessEnvironment environment = clientEnvironment();
    // The daemon alone reads its configuration and drop-ins from this folder
    // only, so that none of the system's are added (clients would look for
    // their own client.conf there too).
    environment.insert(QStringLiteral("PIPEWIRE_CONFIG_DIR"), configuration);
    daemon_.setProcessEnvironment(environment);
    daemon_.setProgram(QStringLiteral("pipewire"));
    daemon_.setStandardErrorFile(dir_.filePath(QStringLiteral("pipewire.log")));
    daemon_.setStandardOutputFile(QProcess::nullDevice());
    // Dies with this process even if the test crashes before the destructor runs.
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    daemon_.start();
    if (!daemon_.waitForStarted(5000)) {
        *error = QStringLiteral("pipewire did not start: ") + daemon_.errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && daemon_.state() != QProcess::NotRunning) {
        if (!dump().isEmpty())
            return true;
        daemon_.waitForFinished(50);
    }
    *error = (daemon_.state() == QProcess::NotRunning ? QStringLiteral("pipewire exited: ")
                                                      : QStringLiteral("pipewire never answered: ")) +
             log();
    return false;
}

QString PrivatePipeWire::log() const
{
    QFile file(dir_.filePath(QStringLiteral("pipewire.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::optional<int> PrivatePipeWire::exitCode() const
{
    if (daemon_.state() != QProcess::NotRunning || daemon_.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return daemon_.exitCode();
}

QJsonArray PrivatePipeWire::dump() const
{
    QProcess client;
    client.setProcessEnvironment(clientEnvironment());
    client.start(QStringLiteral("pw-dump"), {});
    if (!client.waitForFinished(5000)) {
        client.kill();
        client.waitForFinished(1000);
        return {};
    }
    return QJsonDocument::fromJson(client.readAllStandardOutput()).array();
}

std::vector<QJsonObject> PrivatePipeWire::nodesWhen(const std::function<bool(const std::vector<QJsonObject>&)>& ready,
                                                    int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    std::vector<QJsonObject> nodes;
    do {
        nodes.clear();
        for (const QJsonValue& object : dump())
            if (object[QLatin1String("type")] == QLatin1String("PipeWire:Interface:Node"))
                nodes.push_back(object[QLatin1String("info")].toObject());
        if (ready(nodes))
            break;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return nodes;
}
