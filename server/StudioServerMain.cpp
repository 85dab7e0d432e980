// vorn-studio-server: the studio half of VORN Studio. Receives the leveler's
// angles and the room's profiles from the app, keeps the profiles and shows
// both on a live panel in the browser.
#include "ServerOptions.h"
#include "StudioServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so that the server stops cleanly.
bool quitOnStopSignals(QCoreApplication& app)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

// One line at a time from any thread (the announcement reports on its own).
void say(const QString& line)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::variant<ServerOptions, ServerOptions::Exit> parsed = ServerOptions::parse(app.arguments());
    if (const auto* exit = std::get_if<ServerOptions::Exit>(&parsed)) {
        std::fputs(exit->text.toLocal8Bit().constData(), exit->status == 0 ? stdout : stderr);
        return exit->status;
    }
    if (!quitOnStopSignals(app)) {
        say(QStringLiteral("No se pueden atender las señales de parada."));
        return 1;
    }
    StudioServer server(std::get<ServerOptions>(parsed), say);
    if (!server.start())
        return 1;
    app.exec();
    server.stop();
    say(QStringLiteral("Servidor del estudio detenido."));
    return 0;
}
