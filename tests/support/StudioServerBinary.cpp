/*
 * Runs the studio server binary as a child process, optionally behind a launcher command, learns
 * its port from the panel line it prints, talks to it with hand-written HTTP/1.1 requests over one
 * socket each, and stops it with a signal. exchange() connects to the port that start() read; the
 * destructor kills a server still running.
 */
#include "StudioServerBinary.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>

StudioServerBinary::StudioServerBinary(QString dataFolder)
    : StudioServerBinary(std::move(dataFolder), Where{})
{
}

StudioServerBinary::StudioServerBinary(QString dataFolder, Where where)
    : dataFolder_(dataFolder.isEmpty() ? ownFolder_.path() : std::move(dataFolder))
    , where_(std::move(where))
{
    // Merged so the panel line is found on either output and console() shows both.
    process_.setProcessChannelMode(QProcess::MergedChannels);
}

StudioServerBinary::~StudioServerBinary()
{
    if (process_.state() != QProcess::NotRunning)
        stop(SIGKILL);
}

QByteArray StudioServerBinary::console()
{
    // readAll drains the process, so everything read so far is kept in console_.
    console_ += process_.readAll();
    return console_;
}

bool StudioServerBinary::start()
{
    console_.clear();
    QStringList command = where_.launcher;
    command << QStringLiteral(VORN_STUDIO_SERVER_BINARY) << QStringLiteral("--bind") << where_.address
            << QStringLiteral("--port") << QString::number(where_.port) << QStringLiteral("--data-dir") << dataFolder_;
    if (!where_.bonjour)
        command << QStringLiteral("--no-bonjour");
    // The launcher's first word, or the binary when there is none, becomes the program.
    process_.start(command.takeFirst(), command);
    const QRegularExpression panel(
        QStringLiteral("Panel del estudio: http://%1:(\\d+)/").arg(QRegularExpression::escape(where_.address)));
    QElapsedTimer clock;
    clock.start();
    // Polls every 100 ms for at most 10 s; a server that exits or never prints the line gives
    // false.
    while (clock.elapsed() < 10000 && process_.state() != QProcess::NotRunning) {
        process_.waitForReadyRead(100);
        const QRegularExpressionMatch match = panel.match(QString::fromUtf8(console()));
        if (match.hasMatch()) {
            port_ = static_cast<quint16>(match.captured(1).toUInt());
            return true;
        }
    }
    return false;
}

int StudioServerBinary::stop(int signal)
{
    // A process that has exited has no id: kill(0) would signal the whole group.
    if (process_.state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(process_.processId()), signal);
        // Waits up to 10 s, then falls back to a forced kill and reports -1.
        process_.waitForFinished(10000);
    }
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
        return -1;
    }
    console();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

StudioServerBinary::Answer StudioServerBinary::exchange(const QByteArray& method, const QByteArray& path,
                                                        const QByteArray& body, const QHostAddress& from)
{
    QTcpSocket socket;
    if (!from.isNull())
        socket.bind(from);
    socket.connectToHost(where_.address, port_);
    if (!socket.waitForConnected(5000))
        return {};
    // Connection: close makes the server end the socket, which ends the read loop; body headers go
    // out unless it is a bare GET.
    socket.write(method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                 (body.isEmpty() && method == "GET"
                      ? QByteArray()
                      : "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                            "\r\n") +
                 "\r\n" + body);
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(100);
        bytes += socket.readAll();
    }
    bytes += socket.readAll();
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (!bytes.startsWith("HTTP/1.1 ") || end < 0)
        return {};
    // For "HTTP/1.1 404 Not Found" the status is 404; the head keeps the status line and the body
    // starts after the blank line.
    return {bytes.mid(9, 3).toInt(), bytes.left(end), bytes.mid(end + 4)};
}
