/*
 * Runs the reference studio server script as a child process, optionally through a launcher, and
 * talks to it with raw HTTP/1.1 over a new TCP connection for each request. Both constructors
 * forward stderr and call start(), which reads stdout until the ready line and then takes the real
 * ports from that output. Control helpers target the control port, and get() targets the studio
 * port. exchange() hands back only the body of a 200 answer, so empty means refused, timed out,
 * not 200 or bodiless. stop() kills the process, and a later start() reuses the ports learned
 * earlier.
 */
#include "StudioServerProcess.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

// The port printed after `announcement` ("studio server on 127.0.0.1:PORT"), or `otherwise`.
quint16 portAfter(const QByteArray& output, const char* announcement, quint16 otherwise)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(QString::fromLatin1(announcement)) + QStringLiteral(".*:(\\d+)"))
            .match(QString::fromUtf8(output));
    // A number above 65535 is truncated by the cast.
    return match.hasMatch() ? static_cast<quint16>(match.captured(1).toUInt()) : otherwise;
}

} // namespace

// Port 0: the server takes free ports itself and prints them, so that two
// suites running at once never pick the same one.
StudioServerProcess::StudioServerProcess()
    : port_(0)
    , controlPort_(0)
{
    // Stderr goes straight to the test's own stderr, so only stdout is read here and kept in the
    // console.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start();
}

StudioServerProcess::StudioServerProcess(QStringList launcher, QString address, quint16 port, quint16 controlPort,
                                         QStringList extraArguments)
    : launcher_(std::move(launcher))
    , address_(std::move(address))
    , extraArguments_(std::move(extraArguments))
    , port_(port)
    , controlPort_(controlPort)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start();
}

bool StudioServerProcess::start()
{
    QStringList command = launcher_;
    command << QStringLiteral("/usr/bin/python3") << QStringLiteral(VORN_STUDIO_SERVER) << QStringLiteral("--bind")
            << address_ << QStringLiteral("--port") << QString::number(port_) << QStringLiteral("--control-port")
            << QString::number(controlPort_) << QStringLiteral("--profiles-dir") << profiles_.path() << extraArguments_;
    // The program is the launcher's first word, or python3 itself when the launcher is empty.
    process_.start(command.takeFirst(), command);
    QByteArray output;
    QDeadlineTimer deadline(10000);
    // Polls in 100 ms steps and stops on the ready line, after 10 s, or when the process has
    // exited.
    while (!output.contains("studio server on") && !deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
        process_.waitForReadyRead(100);
        output += process_.readAllStandardOutput();
    }
    // Stays false on timeout or early exit, which makes isRunning() false even if the process
    // lives on.
    ready_ = output.contains("studio server on");
    console_ = output;
    // A restart keeps the ports the first start was given.
    port_ = portAfter(output, "studio server on ", port_);
    // If no control line has been read yet, the previous control port is kept.
    controlPort_ = portAfter(output, "studio: control on ", controlPort_);
    return ready_;
}

void StudioServerProcess::stop()
{
    ready_ = false;
    // Kills at once rather than asking it to stop, so the port refuses immediately afterwards.
    process_.kill();
    process_.waitForFinished(5000);
}

StudioServerProcess::~StudioServerProcess() { stop(); }

QByteArray StudioServerProcess::control(const QByteArray& method, const QByteArray& path, const QByteArray& body)
{
    return exchange(controlPort_, method, path, body);
}

QByteArray StudioServerProcess::get(const QByteArray& path) { return exchange(port_, "GET", path, {}); }

QByteArray StudioServerProcess::console()
{
    console_ += process_.readAllStandardOutput();
    return console_;
}

QByteArray StudioServerProcess::exchange(quint16 port, const QByteArray& method, const QByteArray& path,
                                         const QByteArray& body)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(address_), port);
    // An unreachable server yields empty within 3 s.
    if (!socket.waitForConnected(3000))
        return {};
    socket.write(method + ' ' + path + " HTTP/1.1\r\nHost: control\r\nConnection: close\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // The server closes the connection after its answer.
    QByteArray answer;
    QDeadlineTimer deadline(5000);
    // Reads until the server closes the connection, for at most 5 s in 100 ms steps.
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(100);
        answer += socket.readAll();
    }
    // Picks up bytes that arrived together with the close.
    answer += socket.readAll();
    const qsizetype split = answer.indexOf("\r\n\r\n");
    // For "HTTP/1.1 200 OK\r\n…\r\n\r\n{}", the result is "{}"; a 200 with an empty body is also
    // empty.
    return answer.startsWith("HTTP/1.1 200") && split >= 0 ? answer.mid(split + 4) : QByteArray();
}

// True only when the answer carried a non-empty body.
bool StudioServerProcess::setBehaviour(const QByteArray& json) { return !control("PUT", "/behaviour", json).isEmpty(); }

bool StudioServerProcess::resetBehaviour() { return !control("DELETE", "/behaviour").isEmpty(); }

// A failed request or text that is not a JSON array gives an empty array.
QJsonArray StudioServerProcess::recorded() { return QJsonDocument::fromJson(control("GET", "/recorded")).array(); }

QJsonArray StudioServerProcess::recorded(const QString& path)
{
    // Compares the exact "path" field, and entries without one compare as an empty string.
    QJsonArray matching;
    for (const QJsonValue& request : recorded())
        if (request.toObject().value(QStringLiteral("path")).toString() == path)
            matching.append(request);
    return matching;
}
