// The HTTP session against hostile studio servers on loopback, in a network
// namespace of its own (it enters one by itself):
//
//   build/bench/hostile_bench [--benchmark_filter=...]
//
// For each behaviour of the reference server, probes one after another for
// VORN_HOSTILE_SECONDS (60 unless set) and reports the outcome, requests on
// the wire per attempt, the process's CPU and its resident memory. Then the
// time from a server's return after a silent outage to its first request,
// with the real network service and its heartbeat, over nine trials.

#include "DroppedConnects.h"
#include "EventLoopWait.h"
#include "Platform/EventLoopScheduler.h"
#include "Platform/SocketHttpSession.h"
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Platform/TestDoubles/ScriptedServiceBrowser.h"
#include "Services/Studio/StudioProtocol.h"
#include "Services/Studio/StudioService.h"
#include "StudioServerProcess.h"

#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>

namespace {

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0) : 0;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double hostileSeconds()
{
    bool ok = false;
    const double seconds = qEnvironmentVariable("VORN_HOSTILE_SECONDS").toDouble(&ok);
    return ok && seconds > 0 ? seconds : 60.0;
}

HttpResult probeOnce(HttpSession& session, const QString& baseUrl)
{
    std::promise<HttpResult> done;
    auto future = done.get_future();
    session.start(StudioProtocol::networkInfoRequest(baseUrl, StudioService::heartbeatTimeout),
                  [&done](const HttpResult& result) { done.set_value(result); });
    return future.get(); // the session's own limits end every transfer
}

void BM_HostilePeer(benchmark::State& state, const char* mode)
{
    StudioServerProcess server;
    SocketHttpSession session;
    if (!server.isRunning() ||
        !server.setBehaviour(QByteArray(R"({"route":"/api/network-info","mode":")") + mode + R"("})")) {
        state.SkipWithError("the reference server did not start");
        return;
    }
    for (auto _ : state) {
        probeOnce(session, server.baseUrl()); // the session's thread is up before measuring
        const double rssBefore = residentMiB();
        double rssMax = rssBefore;
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        int attempts = 0;
        std::map<QString, int> outcomes;
        while (wall.elapsed() < hostileSeconds() * 1000) {
            const HttpResult result = probeOnce(session, server.baseUrl());
            ++attempts;
            const auto verdict = StudioProtocol::classifyNetworkInfoResponse(result, "127.0.0.1", server.port(), 0);
            ++outcomes[std::holds_alternative<StudioFailure>(verdict) ? std::get<StudioFailure>(verdict).message()
                                                                      : QStringLiteral("studio")];
            rssMax = std::max(rssMax, residentMiB());
        }
        const double seconds = wall.elapsed() / 1000.0;
        const double cpu = cpuSeconds() - cpuBefore;
        // Before reading the server's record, which is large after thousands of requests.
        state.counters["rss_growth_MiB"] = residentMiB() - rssBefore;
        state.counters["rss_max_MiB"] = rssMax;
        state.counters["attempts"] = attempts;
        state.counters["ms_per_attempt"] = 1000.0 * seconds / attempts;
        state.counters["requests_per_attempt"] =
            double(server.recorded(StudioProtocol::networkInfoPath).size() - 1) / attempts;
        state.counters["cpu_percent"] = 100.0 * cpu / seconds;
        state.counters["cpu_ms_per_attempt"] = 1000.0 * cpu / attempts;
        QString label;
        for (const auto& [text, count] : outcomes)
            label += QStringLiteral("%1× %2; ").arg(count).arg(text);
        state.SetLabel(label.toStdString());
    }
}

void BM_ReturnAfterSilentOutage(benchmark::State& state)
{
    StudioServerProcess server;
    SocketHttpSession session;
    EventLoopScheduler scheduler;
    ScriptedServiceBrowser browser;
    MemoryKeyValueStore settings;
    StudioService service({session, scheduler, browser, [] { return QList<HostDiscovery::InterfaceAddress>(); }},
                          settings, true);
    service.connect(QStringLiteral("127.0.0.1"), server.port());
    if (!waitFor([&] { return service.isConnected(); }, 5)) {
        state.SkipWithError("no link to the reference server");
        return;
    }
    std::vector<double> returns;
    for (auto _ : state) {
        for (int trial = 0; trial < 9; ++trial) {
            DroppedConnects outage(server.port());
            // Long enough for the heartbeat to mark the link down and try
            // again; a different length each time, so the return falls at
            // different points of the heartbeat's cycle.
            waitFor([] { return false; }, 5 + trial % 3);
            const qsizetype before = server.recorded(StudioProtocol::networkInfoPath).size();
            outage.lift();
            QElapsedTimer back;
            back.start();
            if (!waitFor([&] { return server.recorded(StudioProtocol::networkInfoPath).size() > before; }, 15)) {
                state.SkipWithError("no request reached the server after its return");
                return;
            }
            returns.push_back(back.elapsed() / 1000.0);
        }
    }
    std::sort(returns.begin(), returns.end());
    state.counters["trials"] = double(returns.size());
    state.counters["first_GET_min_s"] = returns.front();
    state.counters["first_GET_median_s"] = returns[returns.size() / 2];
    state.counters["first_GET_max_s"] = returns.back();
}

// Each behaviour runs once: its figures come from the whole run, not repetitions.
BENCHMARK_CAPTURE(BM_HostilePeer, endless_header_line, "endless-line")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostilePeer, endless_header_lines, "endless-headers")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostilePeer, head_then_silence, "head-silence")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostilePeer, garbage_then_close, "garbage")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostilePeer, drip, "drip")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostilePeer, huge_body, "huge")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_HostilePeer, instant_close, "close")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ReturnAfterSilentOutage)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
