// The discovery scan of a whole /24 on the test LAN, with the studio server
// at the last address and every other address silent, against a plain
// 32-wide TCP connect scan of the same addresses. Run it on the LAN:
//
//   bash scripts/test-lan.sh build/bench/scan_bench
//
// It refuses to run anywhere else.

#include "Platform/AvahiServiceBrowser.h"
#include "Platform/EventLoopScheduler.h"
#include "Platform/SocketHttpSession.h"
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Services/Studio/StudioService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <deque>

namespace {

bool onTestLan()
{
    if (!std::getenv("VORN_TEST_LAN"))
        return false;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    bool ok = true;
    for (ifaddrs* i = interfaces; i; i = i->ifa_next)
        if (!(i->ifa_flags & IFF_LOOPBACK) && std::strcmp(i->ifa_name, "en0") != 0)
            ok = false;
    freeifaddrs(interfaces);
    return ok;
}

int inHost(const QString& host, QStringList command)
{
    command = QStringList{"netns", "exec", qEnvironmentVariable("VORN_TEST_LAN") + u'-' + host} + command;
    return QProcess::execute("ip", command);
}

// The server at 10.77.0.254 on the refuser host, whose own address and the
// studio host go silent.
QProcess* startLastAddressServer()
{
    inHost("studio", {"ip", "link", "set", "en0", "down"});
    inHost("refuser", {"ip", "addr", "add", "10.77.0.254/24", "dev", "en0"});
    inHost("refuser", {"nft", "add table inet quiet; add chain inet quiet in { type filter hook input priority 0; }; "
                              "add rule inet quiet in ip daddr 10.77.0.12 drop"});
    auto* server = new QProcess;
    server->start("ip", {"netns", "exec", qEnvironmentVariable("VORN_TEST_LAN") + "-refuser", "/usr/bin/python3",
                         VORN_STUDIO_SERVER, "--bind", "10.77.0.254", "--port", "8080"});
    server->waitForReadyRead(5000);
    return server;
}

void BM_DiscoveryScan(benchmark::State& state)
{
    EventLoopScheduler scheduler;
    SocketHttpSession session;
    AvahiServiceBrowser browser(scheduler);
    MemoryKeyValueStore settings;
    for (auto _ : state) {
        StudioService service({session, scheduler, browser}, settings, false);
        // A 1 ms tick on the main thread: the longest gap is the longest stall.
        QElapsedTimer sinceTick;
        qint64 longestStallNs = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestStallNs = std::max(longestStallNs, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        const auto started = std::chrono::steady_clock::now();
        sinceTick.start();
        tick.start(1);
        QEventLoop searching;
        QObject::connect(&service, &StudioService::isSearchingChanged, &searching, [&] {
            if (!service.isSearching())
                searching.quit();
        });
        QTimer::singleShot(60000, &searching, &QEventLoop::quit);
        service.autoDiscoverMacStudio();
        searching.exec();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        tick.stop();
        state.SetIterationTime(seconds);
        state.counters["connected"] = service.isConnected() && service.serverHost() == "10.77.0.254";
        state.counters["longest_main_stall_ms"] = static_cast<double>(longestStallNs) / 1e6;
    }
}

// 32 non-blocking connects in flight, 0.9 s each, until 10.77.0.254:8080 answers.
void BM_PlainConnectScan(benchmark::State& state)
{
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        struct Attempt {
            int fd;
            std::chrono::steady_clock::time_point since;
        };
        std::deque<int> pending;
        for (int host = 2; host <= 254; ++host)
            pending.push_back(host);
        std::vector<Attempt> inFlight;
        bool found = false;
        while (!found && (!pending.empty() || !inFlight.empty())) {
            while (inFlight.size() < 32 && !pending.empty()) {
                const int host = pending.front();
                pending.pop_front();
                const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_port = htons(8080);
                address.sin_addr.s_addr = htonl(0x0A4D0000u | static_cast<unsigned>(host));
                ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
                inFlight.push_back({fd, std::chrono::steady_clock::now()});
            }
            std::vector<pollfd> fds;
            for (const Attempt& a : inFlight)
                fds.push_back({a.fd, POLLOUT, 0});
            ::poll(fds.data(), fds.size(), 10);
            const auto now = std::chrono::steady_clock::now();
            for (std::size_t i = inFlight.size(); i-- > 0;) {
                int error = 0;
                socklen_t length = sizeof error;
                bool done = now - inFlight[i].since > std::chrono::milliseconds(900);
                if (fds[i].revents) {
                    ::getsockopt(inFlight[i].fd, SOL_SOCKET, SO_ERROR, &error, &length);
                    found = found || error == 0;
                    done = true;
                }
                if (done) {
                    ::close(inFlight[i].fd);
                    inFlight.erase(inFlight.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
        for (const Attempt& a : inFlight)
            ::close(a.fd);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        state.counters["connected"] = found;
    }
}

} // namespace

BENCHMARK(BM_DiscoveryScan)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PlainConnectScan)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    if (!onTestLan()) {
        std::fprintf(stderr, "scan_bench runs only on the test LAN: bash scripts/test-lan.sh %s\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    std::unique_ptr<QProcess> server(startLastAddressServer());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server->kill();
    server->waitForFinished(3000);
    return 0;
}
