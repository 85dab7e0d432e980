// The HTTP session against real sockets on loopback, in a network namespace
// of its own: what each transport outcome becomes for the studio link.

#include "ClosedPort.h"
#include "DroppedConnects.h"
#include "Platform/SocketHttpSession.h"
#include "Services/Studio/StudioProtocol.h"
#include "StudioServerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The transport outcome of one request, whether its completion ran away from the main thread, and
// the time from just before start until completion.
struct Fetched {
    HttpResult result;
    bool completedOffMainThread = false;
    std::chrono::milliseconds elapsed{};
};

// Blocks the caller until the completion fulfils the promise in this frame, and throws after 20 s
// instead of letting a test hang.
Fetched fetch(HttpSession& session, const HttpRequest& request)
{
    std::promise<Fetched> promise;
    auto future = promise.get_future();
    const auto started = std::chrono::steady_clock::now();
    // The application's main thread, compared with the thread the completion runs on.
    QThread* mainThread = QCoreApplication::instance()->thread();
    session.start(request, [&](const HttpResult& result) {
        promise.set_value(
            {result, QThread::currentThread() != mainThread,
             std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)});
    });
    if (future.wait_for(20s) != std::future_status::ready)
        throw std::runtime_error("no completion within 20 s");
    return future.get();
}

// A request with only the URL and the timeout in seconds set; every other field keeps its default.
HttpRequest get(const QString& url, double timeout = 2.0)
{
    HttpRequest request;
    request.url = QUrl(url);
    request.timeoutSeconds = timeout;
    return request;
}

// Runs the outcome through the protocol's classifier; a success becomes a transport failure, so an
// equality check against the expected failure fails visibly.
StudioFailure failureOf(const Fetched& fetched, const QString& host, qint64 port)
{
    const auto result = StudioProtocol::classifyNetworkInfoResponse(fetched.result, host, port, 0);
    if (const auto* failure = std::get_if<StudioFailure>(&result))
        return *failure;
    return StudioFailure::transport("unexpected success");
}

class HttpSessionTest : public testing::Test {
protected:
    // Each test gets a fresh session from the fixture.
    SocketHttpSession session;
};

TEST_F(HttpSessionTest, RefusedPortBecomesConnectionRefused)
{
    // A port with no listener, so the connect is refused at once instead of timing out.
    const ClosedPort closed;
    const quint16 port = closed.number();
    ASSERT_NE(port, 0);
    const Fetched fetched = fetch(session, get(QStringLiteral("http://127.0.0.1:%1/api/network-info").arg(port)));
    ASSERT_TRUE(fetched.result.error);
    EXPECT_EQ(fetched.result.error->code, UrlError::cannotConnectToHost);
    EXPECT_EQ(failureOf(fetched, "127.0.0.1", port), StudioFailure::connectionRefused("127.0.0.1", port));
    // The completion runs on a thread other than the main one.
    EXPECT_TRUE(fetched.completedOffMainThread);
}

TEST_F(HttpSessionTest, ListenerThatNeverAnswersTimesOutAtTheRequestTimeout)
{
    QTcpServer silent; // the kernel accepts; nobody ever reads or answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const Fetched fetched =
        fetch(session, get(QStringLiteral("http://127.0.0.1:%1/api/network-info").arg(silent.serverPort()), 0.5));
    ASSERT_TRUE(fetched.result.error);
    EXPECT_EQ(fetched.result.error->code, UrlError::timedOut);
    EXPECT_EQ(failureOf(fetched, "127.0.0.1", silent.serverPort()),
              StudioFailure::timeout("127.0.0.1", silent.serverPort()));
    // The timeout is not cut short: at least the 0.5 s given must pass.
    EXPECT_GE(fetched.elapsed, 500ms);
}

TEST_F(HttpSessionTest, AGetCarriesNoBodyFraming)
{
    // A one-shot listener on its own thread: it keeps the request's head and answers "{}".
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 in the zeroed address lets the kernel choose a free port, and getsockname below
    // writes it back into address for the URL.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::string head;
    // Reads until the blank line that ends the request head, for at most 64 reads, then answers
    // with a two-byte JSON body and closes.
    std::thread server([listener, &head] {
        const int connection = ::accept(listener, nullptr, nullptr);
        char buffer[4096];
        for (int reads = 0; reads < 64 && head.find("\r\n\r\n") == std::string::npos; ++reads) {
            const ssize_t received = ::recv(connection, buffer, sizeof buffer, 0);
            if (received <= 0)
                break;
            head.append(buffer, static_cast<std::size_t>(received));
        }
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
        ::send(connection, answer.data(), answer.size(), 0);
        ::close(connection);
    });
    const Fetched fetched =
        fetch(session, get(QStringLiteral("http://127.0.0.1:%1/api/network-info").arg(ntohs(address.sin_port))));
    // The server thread is joined before the listener is closed, since that thread still uses it.
    server.join();
    ::close(listener);
    EXPECT_EQ(fetched.result.statusCode, 200);
    // A GET must carry no Content-Length header; lower-casing the head makes the search
    // case-insensitive.
    EXPECT_EQ(QByteArray::fromStdString(head).toLower().indexOf("content-length"), -1) << head;
}

TEST_F(HttpSessionTest, NameThatDoesNotResolveBecomesHostNotFound)
{
    // The .invalid top-level name is reserved and never resolves, so the lookup always fails.
    const Fetched fetched = fetch(session, get(QStringLiteral("http://studio-that-does-not-exist.invalid:8080/x")));
    ASSERT_TRUE(fetched.result.error);
    EXPECT_EQ(fetched.result.error->code, UrlError::cannotFindHost);
    EXPECT_EQ(failureOf(fetched, "studio-that-does-not-exist.invalid", 8080),
              StudioFailure::hostNotFound("studio-that-does-not-exist.invalid"));
}

TEST_F(HttpSessionTest, AddressWithoutARouteBecomesNetworkUnavailable)
{
    // This namespace has loopback only: nothing is sent.
    const Fetched fetched = fetch(session, get(QStringLiteral("http://10.77.0.200:8080/api/network-info")));
    ASSERT_TRUE(fetched.result.error);
    // With no route, the error code is notConnectedToInternet, and the classifier turns it into
    // networkUnavailable, which names no host or port.
    EXPECT_EQ(fetched.result.error->code, UrlError::notConnectedToInternet);
    EXPECT_EQ(failureOf(fetched, "10.77.0.200", 8080), StudioFailure::networkUnavailable());
}

TEST_F(HttpSessionTest, MalformedAndUnsupportedUrlsFailWithoutTraffic)
{
    // An empty host gives badURL and a non-http scheme gives unsupportedURL; the error is
    // dereferenced directly because both requests must fail.
    EXPECT_EQ(fetch(session, get(QStringLiteral("http://:8080/x"))).result.error->code, UrlError::badURL);
    EXPECT_EQ(fetch(session, get(QStringLiteral("ftp://127.0.0.1/x"))).result.error->code, UrlError::unsupportedURL);
}

TEST_F(HttpSessionTest, CancelReportsCancelledOnce)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::promise<HttpResult> promise;
    // Counts every completion; only the first sets the promise, because setting a promise twice
    // throws.
    std::atomic<int> completions{0};
    auto task = session.start(get(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()), 3.0),
                              [&](const HttpResult& result) {
                                  if (completions++ == 0)
                                      promise.set_value(result);
                              });
    // Lets the connect to the silent listener get under way before cancelling.
    std::this_thread::sleep_for(100ms);
    task->cancel();
    // A second cancel must not bring a second completion.
    task->cancel();
    auto future = promise.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    const HttpResult result = future.get();
    EXPECT_EQ(result.error->code, UrlError::cancelled);
    // A cancelled request is classified as a plain transport failure that carries the message and
    // code -999.
    EXPECT_EQ(classify(*result.error, "h", 1), StudioFailure::transport("cancelado [-999]"));
    // Waits long enough that a late second completion would still be counted.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(completions.load(), 1);
}

int httpThreads()
{
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "com.vorn.http")
            ++count;
    }
    return count;
}

TEST(HttpSessionCreationTest, ThirtyTwoThreadsAtOnceCreateExactlyOneSession)
{
    const int before = httpThreads();
    {
        SocketHttpSession session;
        const ClosedPort closed;
        const quint16 port = closed.number();
        ASSERT_NE(port, 0);
        // All 32 threads spin on go, so their start calls race as closely as possible.
        std::atomic<bool> go{false};
        std::atomic<int> completions{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 32; ++i)
            threads.emplace_back([&] {
                while (!go.load())
                    std::this_thread::yield();
                session.start(get(QStringLiteral("http://127.0.0.1:%1/").arg(port)),
                              [&](const HttpResult&) { ++completions; });
            });
        go = true;
        for (auto& thread : threads)
            thread.join();
        // Polls for up to 5 s (500 × 10 ms) until all 32 refused requests have completed.
        for (int waited = 0; waited < 500 && completions.load() < 32; ++waited)
            std::this_thread::sleep_for(10ms);
        EXPECT_EQ(completions.load(), 32);
        // However many calls race, the session has added exactly one worker thread.
        EXPECT_EQ(httpThreads() - before, 1);
    }
    // Once the session is destroyed, waits up to 1 s for its worker to vanish from /proc.
    for (int waited = 0; waited < 100 && httpThreads() != before; ++waited)
        std::this_thread::sleep_for(10ms); // the OS thread leaves just after QThread::wait returns
    EXPECT_EQ(httpThreads(), before) << "the session's thread ends with it";
}

// Sockets of this process's namespace still trying to connect to `port`.
int connectsInFlight(quint16 port)
{
    // In each kernel table row, the fourth field is the state in hex, where 02 is SYN_SENT, and
    // the third is the remote address with its port in hex after the last colon.
    int count = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        // A table that cannot be opened, such as tcp6 without IPv6, is skipped.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the column names
        for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            const bool synSent = fields.size() > 3 && fields[3] == "02";
            if (synSent && fields[2].split(':').last().toUShort(nullptr, 16) == port)
                ++count;
        }
    }
    return count;
}

class StudioServerTest : public HttpSessionTest {
protected:
    // Every test of this fixture needs the server process up, so none runs without it.
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << "reference studio server did not start"; }

    StudioProtocol::ProbeResult probe(double timeout = 2.0)
    {
        const Fetched fetched = fetch(session, StudioProtocol::networkInfoRequest(server.baseUrl(), timeout));
        return StudioProtocol::classifyNetworkInfoResponse(fetched.result, "127.0.0.1", server.port(), 0);
    }
    // Extracts the failure; a success becomes a transport failure, so the comparison fails.
    StudioFailure probeFailure(double timeout = 2.0)
    {
        const auto result = probe(timeout);
        return std::holds_alternative<StudioFailure>(result)
                   ? std::get<StudioFailure>(result)
                   : StudioFailure::transport("unexpected success");
    }
    StudioFailure notStudio() const { return StudioFailure::notVornStudio("127.0.0.1", server.port()); }

    StudioServerProcess server;
};

TEST_F(StudioServerTest, FullDescriptionIsRecognised)
{
    const auto result = probe();
    ASSERT_TRUE(std::holds_alternative<ProbeOutcome>(result))
        << std::get<StudioFailure>(result).message().toStdString();
    // On success, the server's description is parsed into its local address, its port, its service
    // name and whether it advertises over mDNS.
    const RemoteServerInfo& info = std::get<ProbeOutcome>(result).remote;
    EXPECT_EQ(info.localIp, "127.0.0.1");
    EXPECT_EQ(info.port, server.port());
    EXPECT_EQ(info.serviceName, "VORN Studio Pro");
    EXPECT_EQ(info.mdnsAdvertising, false);
}

TEST_F(StudioServerTest, AnswersThatAreNotTheStudioServer)
{
    struct Case {
        QByteArray behaviour;
        StudioFailure expected;
    };
    // Each behaviour is JSON telling the server how to answer the route. A 404 maps to an HTTP
    // status failure. An empty body, a JSON array, an object without localIp and a Latin-1 body
    // each mean the answer is not from the studio server. A closed connection maps to
    // networkUnavailable.
    const Case cases[] = {
        {R"({"route":"/api/network-info","status":404})", StudioFailure::httpStatus(404, "127.0.0.1", server.port())},
        {R"({"route":"/api/network-info","body":""})", notStudio()},
        {R"({"route":"/api/network-info","json":[{"localIp":"127.0.0.1"}]})", notStudio()},
        {R"({"route":"/api/network-info","json":{"status":"ok"}})", notStudio()},
        {R"({"route":"/api/network-info","body":"{\"localIp\":\"\u00ff\u00fe\"}","latin1":true})", notStudio()},
        {R"({"route":"/api/network-info","mode":"close"})", StudioFailure::networkUnavailable()},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(server.setBehaviour(c.behaviour));
        EXPECT_EQ(probeFailure(), c.expected) << c.behaviour.toStdString();
    }
}

TEST_F(StudioServerTest, NullLocalIpIsStillTheStudioServer)
{
    // A null localIp still identifies the server, and the summary then reports no active sensor.
    ASSERT_TRUE(server.setBehaviour(R"({"route":"/api/network-info","json":{"localIp":null}})"));
    const auto result = probe();
    ASSERT_TRUE(std::holds_alternative<ProbeOutcome>(result));
    EXPECT_EQ(std::get<ProbeOutcome>(result).remote.summary(), "sin sensor activo");
}

TEST_F(StudioServerTest, DeeplyNestedJsonIsRejectedWithoutCrashing)
{
    // The body nests 100000 levels deep; parsing must end in "not the studio server" instead of
    // running out of stack.
    const QByteArray nested = QByteArray(100000, '[') + QByteArray(100000, ']');
    ASSERT_TRUE(server.setBehaviour(R"({"route":"/api/network-info","body":")" + nested + R"("})"));
    EXPECT_EQ(probeFailure(), notStudio());
}

TEST_F(StudioServerTest, HugeBodyIsRefusedAtTheCap)
{
    // A body over the session's size cap ends in dataLengthExceedsMaximum, and no partial body is
    // handed on.
    ASSERT_TRUE(server.setBehaviour(R"({"route":"/api/network-info","mode":"huge"})"));
    const Fetched fetched = fetch(session, StudioProtocol::networkInfoRequest(server.baseUrl(), 2.0));
    ASSERT_TRUE(fetched.result.error);
    EXPECT_EQ(fetched.result.error->code, UrlError::dataLengthExceedsMaximum);
    EXPECT_TRUE(fetched.result.body.isEmpty());
}

TEST_F(StudioServerTest, DrippingBodyEndsAtTheWholeTransferLimit)
{
    ASSERT_TRUE(server.setBehaviour(R"({"route":"/api/network-info","mode":"drip"})"));
    // Bytes arrive every second, well inside a 3 s idle limit even on a loaded machine.
    const Fetched fetched = fetch(session, StudioProtocol::networkInfoRequest(server.baseUrl(), 3.0));
    ASSERT_TRUE(fetched.result.error);
    EXPECT_EQ(fetched.result.error->code, UrlError::timedOut);
    // The 3 s timeout restarts with each byte, so only the separate whole-transfer limit ends the
    // drip, at no less than 6 s.
    EXPECT_GE(fetched.elapsed, 6s) << "each byte arrives within the idle limit";
}

TEST_F(StudioServerTest, HostileAnswersEndInTheirFailureAfterOneRequestAndLeaveTheNextProbeFree)
{
    struct Case {
        const char* mode;
        StudioFailure expected;
    };
    const QString host = QStringLiteral("127.0.0.1");
    // The expected failure for a malformed answer is built by classifying the same error that the
    // session reports.
    const StudioFailure badAnswer =
        classify(HttpError{UrlError::badServerResponse, "El servidor ha devuelto una respuesta incorrecta."}, host, 1);
    // An endless request line or endless headers count as a bad answer; silence before the head
    // times out at the 1 s given; non-HTTP bytes become a transport failure that names host and
    // port; a close becomes networkUnavailable.
    const Case cases[] = {
        {"endless-line", badAnswer},
        {"endless-headers", badAnswer},
        {"head-silence", StudioFailure::timeout(host, server.port())},
        {"garbage", StudioFailure::transport(QStringLiteral("respuesta no HTTP de 127.0.0.1:%1").arg(server.port()))},
        {"close", StudioFailure::networkUnavailable()},
    };
    for (const Case& c : cases) {
        // The count before this case, so exactly two new requests must appear: the hostile attempt
        // and the normal probe after it.
        const qsizetype before = server.recorded(StudioProtocol::networkInfoPath).size();
        ASSERT_TRUE(server.setBehaviour(R"({"route":"/api/network-info","mode":")" + QByteArray(c.mode) + R"("})"));
        EXPECT_EQ(probeFailure(1.0), c.expected) << c.mode;
        // Restores normal answers so the follow-up probe can succeed.
        ASSERT_TRUE(server.resetBehaviour());
        EXPECT_TRUE(std::holds_alternative<ProbeOutcome>(probe())) << c.mode << ": the next probe gets through";
        EXPECT_EQ(server.recorded(StudioProtocol::networkInfoPath).size() - before, 2)
            << c.mode << ": one request for each attempt, none resent";
    }
}

TEST_F(StudioServerTest, ConnectsAbandonedDuringASilentOutageDieWithTheirAttempts)
{
    // While this object lives, a firewall rule silently drops connects to the server's port.
    DroppedConnects dropped(server.port());
    ASSERT_TRUE(dropped.active()) << "nft could not add the drop rule";
    // Each 0.3 s attempt gets no answer at all and so times out.
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(probeFailure(0.3), StudioFailure::timeout("127.0.0.1", server.port()));
    // A timed-out attempt must abort its connecting socket; one left in SYN_SENT could still reach
    // the server after the outage.
    EXPECT_EQ(connectsInFlight(server.port()), 0) << "a timed-out attempt leaves no half-open connect behind";

    dropped.lift();
    EXPECT_TRUE(std::holds_alternative<ProbeOutcome>(probe()));
    // A single recorded request shows that none of the three abandoned connects got through once
    // the rule was lifted.
    EXPECT_EQ(server.recorded(StudioProtocol::networkInfoPath).size(), 1)
        << "only the attempt made after the server came back reaches it";
}

TEST_F(StudioServerTest, PostsCarryTheJsonBodyAndContentType)
{
    QString error;
    // The JSON body of a motion sample, posted below to the sync-sensor path.
    const QByteArray body = *StudioProtocol::motionSampleBody(1.5, -2, 0.25, true, "left", &error);
    const Fetched fetched =
        fetch(session, StudioProtocol::jsonPost(server.baseUrl(), StudioProtocol::syncSensorPath, body, 1.0));
    EXPECT_EQ(fetched.result.statusCode, 200);
    const QJsonArray recorded = server.recorded("/api/sync-sensor");
    ASSERT_EQ(recorded.size(), 1);
    // The server records each request's path and body, and the body must arrive byte for byte.
    EXPECT_EQ(recorded[0].toObject().value("path").toString(), "/api/sync-sensor");
    EXPECT_EQ(recorded[0].toObject().value("body").toString().toUtf8(), body);
}

} // namespace
