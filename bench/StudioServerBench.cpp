// The studio server under the leveler's stream, on loopback in a namespace it
// enters by itself:
//   - a motion sample's POST at 20 a second, answer time p50/p99 (target:
//     p99 ≤ 2 ms), beside the server-information GET as the reference;
//   - 20 samples a second with 5 panels following the event stream: the
//     server's resident memory after a warm-up and at the end (target: flat
//     within 2 MiB over 10 minutes; VORN_SERVER_BENCH_SECONDS sets the length,
//     60 s by default).
#include "StudioServerBinary.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

const QByteArray sampleBody = R"({"pitch":1.25,"roll":-0.5,"yaw":30,"isLocked":false,"speaker":"left"})";
const QByteArray samplePost = "POST /api/sync-sensor HTTP/1.1\r\nHost: b\r\nContent-Type: application/json\r\n"
                              "Content-Length: " +
                              QByteArray::number(sampleBody.size()) + "\r\n\r\n" + sampleBody;

// One request on a kept-alive connection; false when no whole answer came.
bool exchange(QTcpSocket& socket, const QByteArray& request)
{
    socket.write(request);
    QByteArray answer;
    qsizetype end = -1;
    qsizetype length = -1;
    while (socket.waitForReadyRead(2000)) {
        answer += socket.readAll();
        if (end < 0 && (end = answer.indexOf("\r\n\r\n")) >= 0) {
            const qsizetype at = answer.indexOf("Content-Length: ");
            length = at < 0 ? 0 : answer.mid(at + 16, answer.indexOf('\r', at) - at - 16).toLongLong();
        }
        if (end >= 0 && answer.size() >= end + 4 + length)
            return answer.startsWith("HTTP/1.1 200");
    }
    return false;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// A connection to the server, started; none (after saying why) when it did not start.
std::unique_ptr<QTcpSocket> connectTo(StudioServerBinary& server, benchmark::State& state)
{
    if (!server.start()) {
        state.SkipWithError("the studio server did not start");
        return nullptr;
    }
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, server.port());
    socket->waitForConnected(2000);
    return socket;
}

void BM_MotionSamplePost(benchmark::State& state)
{
    StudioServerBinary server;
    const std::unique_ptr<QTcpSocket> socket = connectTo(server, state);
    if (!socket)
        return;
    const QByteArray get = "GET /api/network-info HTTP/1.1\r\nHost: b\r\n\r\n";
    std::vector<double> posts;
    std::vector<double> gets;
    for (auto _ : state) {
        for (int i = 0; i < 400; ++i) {
            for (auto [request, times] : {std::pair{&samplePost, &posts}, std::pair{&get, &gets}}) {
                QElapsedTimer clock;
                clock.start();
                if (!exchange(*socket, *request)) {
                    state.SkipWithError("no answer");
                    return;
                }
                times->push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            }
            QThread::msleep(50); // the leveler's 20 samples a second
        }
    }
    state.counters["post_p50_ms"] = percentile(posts, 0.5);
    state.counters["post_p99_ms"] = percentile(posts, 0.99);
    state.counters["get_p50_ms"] = percentile(gets, 0.5);
    state.counters["get_p99_ms"] = percentile(gets, 0.99);
}
BENCHMARK(BM_MotionSamplePost)->Iterations(1)->Unit(benchmark::kSecond);

void BM_MemoryWithFivePanels(benchmark::State& state)
{
    const int seconds = qEnvironmentVariableIsSet("VORN_SERVER_BENCH_SECONDS")
                            ? qEnvironmentVariableIntValue("VORN_SERVER_BENCH_SECONDS")
                            : 60;
    StudioServerBinary server;
    const std::unique_ptr<QTcpSocket> sender = connectTo(server, state);
    if (!sender)
        return;
    std::vector<std::unique_ptr<QTcpSocket>> panels;
    for (int i = 0; i < 5; ++i) {
        panels.push_back(std::make_unique<QTcpSocket>());
        panels.back()->connectToHost(QHostAddress::LocalHost, server.port());
        panels.back()->waitForConnected(2000);
        panels.back()->write("GET /api/events HTTP/1.1\r\nHost: b\r\n\r\n");
    }
    qint64 afterWarmUp = 0;
    qint64 eventBytes = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int sample = 0; clock.elapsed() < seconds * 1000; ++sample) {
            exchange(*sender, samplePost);
            for (auto& panel : panels) {
                panel->waitForReadyRead(0);
                eventBytes += panel->readAll().size();
            }
            if (sample == 200) // 10 s in
                afterWarmUp = residentKiB(server.processId());
            QThread::msleep(50);
        }
    }
    const qint64 atEnd = residentKiB(server.processId());
    state.counters["rss_after_warm_up_kib"] = static_cast<double>(afterWarmUp);
    state.counters["rss_at_end_kib"] = static_cast<double>(atEnd);
    state.counters["rss_growth_kib"] = static_cast<double>(atEnd - afterWarmUp);
    state.counters["event_bytes_per_panel"] = static_cast<double>(eventBytes) / 5.0;
}
BENCHMARK(BM_MemoryWithFivePanels)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
