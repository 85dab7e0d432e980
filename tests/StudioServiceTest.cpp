/*
 * Drives StudioService through scripted doubles. ScriptedHttpSession records each request and lets
 * the test answer it by index. VirtualScheduler moves time only when advanced,
 * ScriptedServiceBrowser records browses and resolutions, and MemoryKeyValueStore holds the saved
 * server. A typical test builds the service with make, answers the newest request by index, and
 * then calls runPending so the deferred completion runs before reading status text, link state,
 * failure and store. The tests cover reconnecting, the 2 s heartbeat, the watchdog, stale answers,
 * rate-limited samples, profile uploads, subnet scanning, service browsing and the tally that
 * names a fruitless scan's failure.
 */
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Platform/TestDoubles/ScriptedHttpSession.h"
#include "Platform/TestDoubles/ScriptedServiceBrowser.h"
#include "Platform/TestDoubles/VirtualScheduler.h"
#include "Services/Studio/SavedServer.h"
#include "Services/Studio/StudioService.h"

#include <QJsonDocument>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

const QByteArray studioAnswer = R"({"localIp":"10.0.0.5","port":8080})";

class StudioServiceTest : public testing::Test {
protected:
    // When start is false, nothing is requested until start() is called. The interfaces lambda
    // reads the fixture's list on each call, so useSubnet takes effect if it runs before discovery
    // begins.
    std::unique_ptr<StudioService> make(bool start = true)
    {
        return std::make_unique<StudioService>(
            StudioService::Platform{http, scheduler, browser, [this] { return interfaces; }}, settings, start);
    }
    void save(const QString& host, qint64 port) { SavedServer::write(settings, {host, port}); }
    // The index of the newest request; it is valid only once at least one request exists.
    std::size_t last() const { return http.count() - 1; }

    // A service linked to studio.local:9000 through a successful connect.
    std::unique_ptr<StudioService> connected()
    {
        // A saved server makes construction with start issue a connect probe; answering it with
        // 200 and running pending work completes the link.
        save("studio.local", 9000);
        auto service = make();
        http.answerStatus(last(), 200, studioAnswer);
        scheduler.runPending();
        EXPECT_TRUE(service->isConnected());
        return service;
    }

    VirtualScheduler scheduler;
    ScriptedHttpSession http;
    ScriptedServiceBrowser browser;
    MemoryKeyValueStore settings;
    // Left empty, discovery finds no subnet to scan and ends at once.
    QList<HostDiscovery::InterfaceAddress> interfaces; // none: tests that need some set them
};

// Without start, the saved endpoint is shown but nothing is sent. start() then emits the
// reconnecting text before the connecting text and issues one GET with the 2.5 s connect timeout.
TEST_F(StudioServiceTest, SavedServerIsShownAtOnceAndReconnectedWithAConnectProbe)
{
    save("studio.local", 9000);
    auto idle = make(false);
    EXPECT_EQ(idle->serverHost(), "studio.local");
    EXPECT_EQ(idle->serverPort(), 9000);
    EXPECT_EQ(idle->statusMessage(), "Buscando estudio Mac…");
    EXPECT_EQ(http.count(), 0u);

    QStringList statuses;
    QObject::connect(idle.get(), &StudioService::statusMessageChanged, [&] { statuses << idle->statusMessage(); });
    idle->start();
    EXPECT_EQ(statuses, (QStringList{"Reconectando con studio.local:9000…", "Conectando a studio.local:9000…"}));
    ASSERT_EQ(http.count(), 1u);
    EXPECT_EQ(http.request(0).url.toString(), "http://studio.local:9000/api/network-info");
    EXPECT_EQ(http.request(0).timeoutSeconds, 2.5);
}

// With no saved server and no interface, start goes straight to discovery. Discovery finds no
// subnet and ends synchronously with networkUnavailable, having sent no request, after emitting
// three statuses in this order.
TEST_F(StudioServiceTest, WithoutASavedServerOrInterfaceStartEndsAtOnceWithNoNetwork)
{
    const auto service = make(false);
    QStringList statuses;
    QObject::connect(service.get(), &StudioService::statusMessageChanged,
                     [&] { statuses << service->statusMessage(); });
    service->start();
    EXPECT_EQ(statuses, (QStringList{"Sin Mac conocido: buscando en la red local…", "Escaneando red local Wi-Fi…",
                                     "Sin red Wi-Fi utilizable: no hay subred que barrer."}));
    EXPECT_EQ(service->lastFailure(), StudioFailure::networkUnavailable());
    EXPECT_FALSE(service->isSearching());
    EXPECT_EQ(http.count(), 0u);
}

// An IPv6 host is bracketed in the URL but kept unbracketed as serverHost. After the refusal, the
// next heartbeat tick retries the same address.
TEST_F(StudioServiceTest, ASavedIPv6ServerIsReconnectedAtItsOwnAddress)
{
    save("::1", 9055);
    const auto service = make();
    ASSERT_GE(http.count(), 1u);
    EXPECT_EQ(http.request(last()).url.toString(), "http://[::1]:9055/api/network-info") << "at start";
    http.answerError(last(), UrlError::cannotConnectToHost);
    scheduler.runPending();
    ASSERT_FALSE(service->isConnected());

    const std::size_t before = http.count();
    scheduler.advance(StudioService::heartbeatInterval);
    ASSERT_GT(http.count(), before) << "the heartbeat reconnects";
    EXPECT_EQ(http.request(last()).url.toString(), "http://[::1]:9055/api/network-info");
    http.answerStatus(last(), 200, studioAnswer);
    scheduler.runPending();
    EXPECT_TRUE(service->isConnected());
    EXPECT_EQ(service->serverHost(), "::1");
}

TEST_F(StudioServiceTest, AHeartbeatAnswerAboutALinkThatIsGoneChangesNothing)
{
    const struct {
        const char* change;
        std::function<void(StudioService&)> apply;
    } changes[] = {
        {"forgotten", [](StudioService& service) { service.forgetSavedHost(); }},
        {"connected elsewhere", [](StudioService& service) { service.connect("other.local", 9001); }},
    };
    for (const auto& c : changes) {
        const auto service = connected();
        // One interval after linking, a heartbeat probe goes to the current server.
        scheduler.advance(StudioService::heartbeatInterval);
        const std::size_t heartbeat = last();
        ASSERT_TRUE(http.request(heartbeat).url.toString().startsWith("http://studio.local:9000/")) << c.change;
        c.apply(*service);
        const QString status = service->statusMessage();
        const QString host = service->serverHost();
        // The heartbeat answer belongs to a link that was forgotten or replaced, so its timeout
        // must leave the failure, status and host untouched.
        http.answerError(heartbeat, UrlError::timedOut);
        scheduler.runPending();
        EXPECT_FALSE(service->lastFailure()) << c.change;
        EXPECT_EQ(service->statusMessage(), status) << c.change;
        EXPECT_EQ(service->serverHost(), host) << c.change;
        // A second answer to the same request returns false, so the timeout above was taken as
        // that request's only answer.
        EXPECT_TRUE(http.answerStatus(heartbeat, 200, studioAnswer) == false) << "answered once";
    }
}

TEST_F(StudioServiceTest, SuccessfulConnectMarksConnectedAndSavesTheServer)
{
    const auto service = make();
    bool reported = false;
    // The host text is trimmed, lower-cased and stripped of its trailing dot before it is used and
    // saved, which is why studio.local is read back.
    ASSERT_TRUE(service->connect(" Studio.Local. ", 9001, [&](bool ok) { reported = ok; }));
    // 0.015625 s is 1/64 s, which is 15.625 ms exactly, and truncates to the 15 ms checked below.
    scheduler.advance(0.015625); // binary-exact, so the truncation is predictable
    http.answerStatus(last(), 200, studioAnswer);
    scheduler.runPending();
    EXPECT_TRUE(reported);
    EXPECT_TRUE(service->isConnected());
    EXPECT_EQ(service->latencyMs(), 15);
    EXPECT_EQ(service->statusMessage(), "Conectado al Estudio Mac (15 ms)");
    EXPECT_FALSE(service->lastFailure());
    EXPECT_EQ(service->remoteSummary(), "Mac 10.0.0.5:8080 • sin sensor activo");
    EXPECT_EQ(SavedServer::read(settings), (HostDiscovery::Endpoint{"studio.local", 9001}));
}

// Text that is not a usable address fails before connect returns: the completion runs with false,
// the earlier link ends, and the failure keeps the text with its spaces as typed.
TEST_F(StudioServiceTest, UnusableTextFailsAtOnceWithTheTextAsTyped)
{
    const auto service = connected();
    int completions = 0;
    bool result = true;
    EXPECT_FALSE(service->connect(" 10.0.0.5 x", 8080, [&](bool ok) {
        ++completions;
        result = ok;
    }));
    EXPECT_EQ(completions, 1) << "called before connect returns";
    EXPECT_FALSE(result);
    EXPECT_FALSE(service->isConnected());
    EXPECT_EQ(service->lastFailure(), StudioFailure::invalidHost(" 10.0.0.5 x"));
    EXPECT_EQ(service->statusMessage(), "No conectado: dirección no válida (« 10.0.0.5 x»)");
}

// A newer connect overtakes the older one: the first attempt's success is ignored, its completion
// never runs and nothing is saved, while the second attempt's refusal is reported.
TEST_F(StudioServiceTest, OnlyTheNewestConnectAttemptReports)
{
    const auto service = make();
    std::vector<std::pair<int, bool>> reports;
    service->connect("10.0.0.5", 8080, [&](bool ok) { reports.emplace_back(1, ok); });
    const std::size_t first = last();
    service->connect("10.0.0.6", 8080, [&](bool ok) { reports.emplace_back(2, ok); });
    const std::size_t second = last();
    http.answerStatus(first, 200, studioAnswer);
    http.answerError(second, UrlError::cannotConnectToHost);
    scheduler.runPending();
    EXPECT_EQ(reports, (std::vector<std::pair<int, bool>>{{2, false}}));
    EXPECT_FALSE(service->isConnected());
    EXPECT_EQ(service->lastFailure(), StudioFailure::connectionRefused("10.0.0.6", 8080));
    EXPECT_FALSE(SavedServer::read(settings)) << "the overtaken success saved nothing";
}

// The probe has a 2.5 s timeout, but the watchdog fires at 3.0 s: at 2.875 s nothing has been
// reported, and after 0.125 s more the attempt fails with timeout. The request is then cancelled,
// and a late 200 neither links nor reports twice.
TEST_F(StudioServiceTest, WatchdogEndsASilentProbeAndALateAnswerChangesNothing)
{
    const auto service = make(false); // no heartbeat to start newer attempts
    std::vector<bool> reports;
    service->connect("10.0.0.5", 8080, [&](bool ok) { reports.push_back(ok); });
    scheduler.advance(2.875);
    EXPECT_TRUE(reports.empty());
    scheduler.advance(0.125);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_EQ(service->lastFailure(), StudioFailure::timeout("10.0.0.5", 8080));
    EXPECT_TRUE(http.isCancelled(last()));
    http.answerStatus(last(), 200, studioAnswer);
    scheduler.runPending();
    EXPECT_FALSE(service->isConnected());
    EXPECT_EQ(reports.size(), 1u);
}

// The heartbeat probes every 2 s with a 2.0 s timeout and skips a tick while its probe is in
// flight. Latency is counted from the probe's send: sent at 2 s and answered at 4.0625 s, it gives
// 2062.5 ms, truncated to 2062. Once the link is down, the next tick is a reconnect with the 2.5 s
// timeout.
TEST_F(StudioServiceTest, HeartbeatRefreshesThenReconnectsEveryTwoSecondsWhileDown)
{
    const auto service = connected();
    const std::size_t before = http.count();
    scheduler.advance(2.0);
    ASSERT_EQ(http.count(), before + 1);
    EXPECT_EQ(http.request(last()).timeoutSeconds, 2.0);
    scheduler.advance(2.0);
    EXPECT_EQ(http.count(), before + 1) << "one heartbeat probe at a time";
    scheduler.advance(0.0625);
    http.answerStatus(last(), 200, R"({"localIp":"10.0.0.5","clientIp":"10.0.0.9"})");
    scheduler.runPending();
    EXPECT_EQ(service->statusMessage(), "Conectado al Estudio Mac (2062 ms)");
    EXPECT_EQ(service->remoteSummary(), "Mac 10.0.0.5:8080 • último cliente 10.0.0.9 • sin sensor activo");

    scheduler.advance(2.0);
    http.answerError(last(), UrlError::timedOut);
    scheduler.runPending();
    EXPECT_FALSE(service->isConnected());
    EXPECT_EQ(service->statusMessage(),
              "No conectado: tiempo de espera agotado (studio.local:9000) — ¿iPhone y Mac en la misma Wi-Fi?");
    const std::size_t down = http.count();
    scheduler.advance(2.0);
    ASSERT_EQ(http.count(), down + 1) << "a reconnect attempt";
    EXPECT_EQ(http.request(last()).timeoutSeconds, 2.5);
    http.answerStatus(last(), 200, studioAnswer);
    scheduler.runPending();
    EXPECT_TRUE(service->isConnected());
}

// The connect sent at start is still in flight at the 2 s tick, which therefore sends nothing. The
// watchdog reports the timeout at 3 s, and the tick at 4 s retries.
TEST_F(StudioServiceTest, SilentServerShowsItsTimeoutBeforeTheNextReconnect)
{
    save("10.0.0.5", 8080);
    const auto service = make(); // reconnects at once
    scheduler.advance(2.0);
    EXPECT_EQ(http.count(), 1u) << "the heartbeat waits for the attempt in flight";
    scheduler.advance(1.0);
    EXPECT_EQ(service->lastFailure(), StudioFailure::timeout("10.0.0.5", 8080));
    EXPECT_EQ(service->statusMessage(),
              "No conectado: tiempo de espera agotado (10.0.0.5:8080) — ¿iPhone y Mac en la misma Wi-Fi?");
    scheduler.advance(1.0);
    EXPECT_EQ(http.count(), 2u) << "the next tick tries again";
}

// Without a server, every sixth tick starts a new scan. With no interfaces, each scan ends at
// once, so the count rises only at 12 s and 24 s after the scan that start itself runs.
TEST_F(StudioServiceTest, WithoutAServerEverySixthHeartbeatStartsDiscovery)
{
    auto service = make(false);
    int scans = 0;
    QObject::connect(service.get(), &StudioService::statusMessageChanged,
                     [&] { scans += service->statusMessage() == "Escaneando red local Wi-Fi…"; });
    service->start();
    EXPECT_EQ(scans, 1) << "the start itself";
    scheduler.advance(5 * 2.0);
    EXPECT_EQ(scans, 1);
    scheduler.advance(2.0);
    EXPECT_EQ(scans, 2) << "tick 6";
    scheduler.advance(6 * 2.0);
    EXPECT_EQ(scans, 3) << "tick 12";
}

// Forgetting clears the store and the shown host and resets the port to 8080, but a connect
// already in flight still links when it succeeds and saves its server again. A heartbeat answer
// after forgetting is ignored instead.
TEST_F(StudioServiceTest, ForgetDuringAConnectLetsItsSuccessSaveAgain)
{
    save("studio.local", 9000);
    const auto service = make();
    service->forgetSavedHost();
    EXPECT_EQ(service->serverHost(), "");
    EXPECT_EQ(service->serverPort(), 8080);
    EXPECT_EQ(service->statusMessage(), "Host olvidado. Buscando de nuevo en la red local…");
    EXPECT_FALSE(SavedServer::read(settings));
    http.answerStatus(last(), 200, studioAnswer);
    scheduler.runPending();
    EXPECT_TRUE(service->isConnected());
    EXPECT_EQ(SavedServer::read(settings), (HostDiscovery::Endpoint{"studio.local", 9000}));
}

// markDisconnected keeps the host and the remote description, and a networkUnavailable failure
// offers the settings shortcut. Forgetting then clears the description and the failure, but not
// the measured latency.
TEST_F(StudioServiceTest, DisconnectKeepsServerDetailsAndForgetClearsAllButLatency)
{
    const auto service = connected();
    const qint64 latency = service->latencyMs();
    service->markDisconnected(StudioFailure::networkUnavailable());
    EXPECT_FALSE(service->isConnected());
    EXPECT_TRUE(service->hasRemoteServerInfo());
    EXPECT_EQ(service->serverHost(), "studio.local");
    EXPECT_TRUE(service->offersSettingsShortcut());
    service->forgetSavedHost();
    EXPECT_FALSE(service->hasRemoteServerInfo());
    EXPECT_FALSE(service->lastFailure());
    EXPECT_EQ(service->latencyMs(), latency);
}

// Samples are sent only while linked, to sync-sensor with a 1.0 s timeout. A sample offered 0.03 s
// after the last one is dropped. One offered at 0.06 s is still dropped because the first is
// unanswered. Dropped samples are not queued: after the answer, the next offer adds exactly one
// request.
TEST_F(StudioServiceTest, MotionSamplesLeaveOnlyWhileLinkedOneAtATimeAtMostEvery50ms)
{
    const auto service = make();
    service->streamMotion(1, 2, 3, false, "left");
    EXPECT_EQ(http.count(), 0u) << "not connected";

    const auto linked = connected();
    const std::size_t before = http.count();
    linked->streamMotion(1.5, -2, 0.25, true, "right");
    ASSERT_EQ(http.count(), before + 1);
    const HttpRequest sample = http.request(last());
    EXPECT_EQ(sample.url.toString(), "http://studio.local:9000/api/sync-sensor");
    EXPECT_EQ(sample.timeoutSeconds, 1.0);
    EXPECT_EQ(QJsonDocument::fromJson(sample.body).object().keys(),
              (QStringList{"isLocked", "pitch", "roll", "speaker", "yaw"}));

    scheduler.advance(0.03);
    linked->streamMotion(0, 0, 0, true, "right");
    EXPECT_EQ(http.count(), before + 1) << "0.03 s after the first";
    scheduler.advance(0.03);
    linked->streamMotion(0, 0, 0, true, "right");
    EXPECT_EQ(http.count(), before + 1) << "the first is still in flight";
    http.answerStatus(before, 200);
    scheduler.runPending();
    linked->streamMotion(0, 0, 0, true, "right");
    EXPECT_EQ(http.count(), before + 2);
}

// A 500 answer to a sample only sets the status text, while a refusal ends the link; the 0.1 s
// advance clears the 50 ms gap so the second sample is sent.
TEST_F(StudioServiceTest, SampleAnsweredWith500KeepsTheLinkAndRefusalDropsIt)
{
    const auto service = connected();
    service->streamMotion(0, 0, 0, false, "left");
    http.answerStatus(last(), 500);
    scheduler.runPending();
    EXPECT_EQ(service->statusMessage(), "Error sync sensor: HTTP 500");
    EXPECT_TRUE(service->isConnected());

    scheduler.advance(0.1);
    service->streamMotion(0, 0, 0, false, "left");
    http.answerError(last(), UrlError::cannotConnectToHost);
    scheduler.runPending();
    EXPECT_FALSE(service->isConnected());
    EXPECT_EQ(service->lastFailure(), StudioFailure::connectionRefused("studio.local", 9000));
}

TEST_F(StudioServiceTest, UnencodableSampleIsReportedOnTheConsoleAndNotSent)
{
    const auto service = connected();
    const std::size_t before = http.count();
    testing::internal::CaptureStdout();
    service->streamMotion(std::nan(""), 0, 0, false, "left");
    // rfind at position 0 checks that the captured output starts with this prefix.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Error encoding sync motion payload: ", 0), 0u);
    EXPECT_EQ(http.count(), before);
}

// With no server, the failure arrives before sendRoomProfile returns. Uploads, unlike samples, may
// overlap. Completions arrive in answer order: 201 counts as an httpStatus failure yet keeps the
// link, 200 succeeds, and a timeout fails and ends the link.
TEST_F(StudioServiceTest, ProfileUploadCompletesOnceWithTheOutcome)
{
    using Outcome = std::optional<StudioFailure>;
    const auto service = make();
    std::vector<Outcome> unlinked;
    service->sendRoomProfile({{"mic", "Flat"}}, [&](const Outcome& failure) { unlinked.push_back(failure); });
    ASSERT_EQ(unlinked.size(), 1u) << "no server: a failure before returning";
    EXPECT_TRUE(unlinked.front());

    const auto linked = connected();
    std::vector<Outcome> results;
    const auto record = [&](const Outcome& failure) { results.push_back(failure); };
    linked->sendRoomProfile({{"mic", "Flat"}}, record);
    EXPECT_EQ(http.request(last()).url.toString(), "http://studio.local:9000/api/save-profile");
    http.answerStatus(last(), 201);
    linked->sendRoomProfile({}, record);
    http.answerStatus(last(), 200);
    scheduler.runPending();
    EXPECT_TRUE(linked->isConnected()) << "a 201 leaves the link alone";
    linked->sendRoomProfile({}, record);
    http.answerError(last(), UrlError::timedOut);
    scheduler.runPending();
    EXPECT_EQ(results, (std::vector<Outcome>{StudioFailure::httpStatus(201, "studio.local", 9000), std::nullopt,
                                             StudioFailure::timeout("studio.local", 9000)}));
    EXPECT_FALSE(linked->isConnected()) << "a server out of reach ends the link";
    EXPECT_EQ(linked->lastFailure(), StudioFailure::timeout("studio.local", 9000));
}

// After the service is destroyed, a late refusal for its sample changes nothing, but the profile's
// completion still runs with success.
TEST_F(StudioServiceTest, LateAnswersAfterTheServiceIsGoneChangeNothingButProfilesStillComplete)
{
    auto service = connected();
    service->streamMotion(0, 0, 0, false, "left");
    const std::size_t sample = last();
    std::vector<bool> results;
    service->sendRoomProfile({}, [&](const std::optional<StudioFailure>& failure) { results.push_back(!failure); });
    const std::size_t profile = last();
    service.reset();
    http.answerError(sample, UrlError::cannotConnectToHost);
    http.answerStatus(profile, 200);
    scheduler.runPending();
    EXPECT_EQ(results, std::vector<bool>{true});
}

// Discovery: the scan runs on real worker threads that block until the
// main thread delivers each probe's result, so the test plays the main
// thread: it answers requests as they come and runs pending work.
class DiscoveryTest : public StudioServiceTest {
protected:
    using Answer = std::function<void(std::size_t index, const QString& host)>;

    // Runs until the search ends, answering each new request; bounded.
    void runSearch(StudioService& service, const Answer& answer)
    {
        // Requests are answered in the order they arrived, each exactly once.
        std::size_t answered = 0;
        // The bound of 2000 rounds with 2 ms sleeps keeps a search that never ends from hanging
        // the test, and the assertion below reports it instead.
        for (int round = 0; round < 2000 && service.isSearching(); ++round) {
            while (answered < http.count()) {
                answer(answered, http.request(answered).url.host());
                ++answered;
            }
            // Running pending work delivers answered probes to the worker threads waiting on them.
            scheduler.runPending();
            // The sleep gives the workers time to send their next probes before the following
            // round.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(service.isSearching()) << "the search did not end";
    }

    // A single interface with this address and prefix length defines the subnet to scan.
    void useSubnet(const QString& address, qint64 prefix) { interfaces = {{"en0", address, prefix}}; }
};

TEST_F(DiscoveryTest, ScanFindsTheServerAndMakesItCurrentAndSaved)
{
    // A /29 holds 8 addresses; without the network, broadcast and the phone's own address, that
    // leaves the 5 probed.
    useSubnet("10.77.0.1", 29); // .2 … .6 besides the phone
    auto service = make(false);
    QStringList statuses;
    QObject::connect(service.get(), &StudioService::statusMessageChanged,
                     [&] { statuses << service->statusMessage(); });
    service->autoDiscoverMacStudio();
    // A second call while a run is active starts nothing, so the statuses and browses appear once.
    service->autoDiscoverMacStudio(); // one run at a time
    EXPECT_EQ(statuses, (QStringList{"Escaneando red local Wi-Fi…", "Sondeando 5 direcciones de 10.77.0.0/29…"}));
    // One browse for each service type, _vorn._tcp first and then _http._tcp, both in the local.
    // domain.
    EXPECT_EQ(browser.activeBrowses(), 2);
    EXPECT_EQ(browser.browses[0].type, "_vorn._tcp.");
    EXPECT_EQ(browser.browses[1].type, "_http._tcp.");
    EXPECT_EQ(browser.browses[0].domain, "local.");

    runSearch(*service, [&](std::size_t i, const QString& host) {
        if (host == "10.77.0.5")
            http.answerStatus(i, 200, studioAnswer);
        else
            http.answerError(i, UrlError::timedOut);
    });
    EXPECT_TRUE(service->isConnected());
    EXPECT_EQ(service->serverHost(), "10.77.0.5");
    // The scan winner is saved with the default port 8080.
    EXPECT_EQ(SavedServer::read(settings), (HostDiscovery::Endpoint{"10.77.0.5", 8080}));
    EXPECT_EQ(browser.activeBrowses(), 0) << "the run stops Bonjour";
    // Every scan probe uses the short 0.9 s timeout.
    for (std::size_t i = 0; i < http.count(); ++i)
        EXPECT_EQ(http.request(i).timeoutSeconds, 0.9);
}

TEST_F(DiscoveryTest, FruitlessScanEndsWithTheFailureItsCountsPointTo)
{
    struct Case {
        const char* name;
        // Returning 0 means the host answers 200 with a body that is not the studio server.
        std::function<int(const QString& host)> outcome; // a URL error code, or 0 for another HTTP server
        StudioFailure expected;
    };
    // A /28 holds 16 addresses; without the network, broadcast and the phone's own, 13 are probed.
    const QString subnet = "10.77.0.0/28"; // 13 addresses besides the phone
    // The rows show which failure the counts choose: timeouts everywhere give the local-network
    // permission failure; no route, networkUnavailable; one other HTTP server, notVornStudio
    // naming it; refusals everywhere, notFoundOnNetwork with 13 probed, 13 refused and 0 timed
    // out.
    const Case cases[] = {
        {"timeouts", [](const QString&) { return UrlError::timedOut; }, StudioFailure::localNetworkPermissionDenied()},
        {"no route", [](const QString&) { return UrlError::notConnectedToInternet; },
         StudioFailure::networkUnavailable()},
        {"other servers", [](const QString& h) { return h == "10.77.0.2" ? 0 : UrlError::cannotConnectToHost; },
         StudioFailure::notVornStudio("10.77.0.2", 8080)},
        {"refusals", [](const QString&) { return UrlError::cannotConnectToHost; },
         StudioFailure::notFoundOnNetwork(subnet, 13, 13, 0)},
    };
    for (const Case& c : cases) {
        useSubnet("10.77.0.1", 28);
        auto service = make(false);
        service->autoDiscoverMacStudio();
        runSearch(*service, [&](std::size_t i, const QString& host) {
            if (const int code = c.outcome(host))
                http.answerError(i, code);
            else
                http.answerStatus(i, 200, R"({"hello":"world"})");
        });
        EXPECT_EQ(service->lastFailure(), c.expected) << c.name;
        EXPECT_EQ(service->statusMessage(), c.expected.message()) << c.name;
        EXPECT_FALSE(service->isConnected());
    }
}

// With no interface but a saved host, the scan probes only that host and describes its range as
// "la subred local".
TEST_F(DiscoveryTest, OnlyASavedHostIsScannedAloneUnderTheLocalSubnetText)
{
    save("studio.local", 9000);
    auto service = make(false);
    QStringList statuses;
    QObject::connect(service.get(), &StudioService::statusMessageChanged,
                     [&] { statuses << service->statusMessage(); });
    service->autoDiscoverMacStudio();
    EXPECT_EQ(statuses.last(), "Sondeando 1 direcciones de la subred local…");
    runSearch(*service, [&](std::size_t i, const QString&) { http.answerError(i, UrlError::cannotConnectToHost); });
    // The single refused probe gives 1 probed, 1 refused and 0 timeouts.
    EXPECT_EQ(service->lastFailure(), StudioFailure::notFoundOnNetwork("la subred local", 1, 1, 0));
}

TEST_F(DiscoveryTest, BonjourConnectionWinsAndTheLaterScanResultIsIgnored)
{
    useSubnet("10.77.0.1", 29);
    auto service = make(false);
    service->autoDiscoverMacStudio();
    browser.announce({"Estudio de Ana (VORN)", "_http._tcp", "local", 2});
    browser.announce({"Impresora", "_http._tcp", "local", 2});
    // The printer's name fails the acceptance rule, so it is never resolved; the accepted service
    // is resolved with a 3.0 s timeout.
    ASSERT_EQ(browser.resolutions.size(), 1u) << "only services that mention VORN are resolved";
    EXPECT_EQ(browser.resolutions[0].timeout, 3.0);
    ResolvedService resolved{
        "Estudio de Ana (VORN)", "_http._tcp", "Studio-Ana.local.", 9000, {QHostAddress("169.254.3.3")}};
    // The only address is link-local, so the lower-cased host name, without its trailing dot, is
    // used for the connect instead.
    browser.answerResolve(0, resolved);
    EXPECT_EQ(service->discoveredService(), "Estudio de Ana (VORN)");
    EXPECT_EQ(service->discoveredHintHost(), "studio-ana.local") << "link-local address: the host name instead";
    EXPECT_EQ(service->statusMessage(), "Conectando a studio-ana.local:9000…");

    // Answer the Bonjour connect first, then let every scan probe find another server.
    std::size_t bonjourRequest = http.count();
    // bonjourRequest starts at count() so the ASSERT_LT below catches a missing request to the
    // resolved host.
    for (std::size_t i = 0; i < http.count(); ++i)
        if (http.request(i).url.host() == "studio-ana.local")
            bonjourRequest = i;
    ASSERT_LT(bonjourRequest, http.count());
    http.answerStatus(bonjourRequest, 200, studioAnswer);
    scheduler.runPending();
    // The connect made through the browse ends the whole search even though scan probes are still
    // pending.
    EXPECT_TRUE(service->isConnected());
    EXPECT_FALSE(service->isSearching());

    // Requests already answered refuse a second answer, so answering all of them each round only
    // reaches the new ones.
    for (int round = 0; round < 500; ++round) {
        for (std::size_t i = 0; i < http.count(); ++i)
            http.answerStatus(i, 200, R"({"hello":"world"})");
        scheduler.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Scan results arriving after the link must not replace the server or set a failure.
    EXPECT_TRUE(service->isConnected());
    EXPECT_FALSE(service->lastFailure());
    EXPECT_EQ(service->serverHost(), "studio-ana.local");
}

TEST_F(DiscoveryTest, BonjourThatCannotStartOnlyWritesItsConsoleLine)
{
    browser.startError = "Daemon not running";
    useSubnet("10.77.0.1", 30);
    auto service = make(false);
    testing::internal::CaptureStdout();
    service->autoDiscoverMacStudio();
    const std::string output = testing::internal::GetCapturedStdout();
    // Each of the two browses writes one console line with the browser's error text.
    EXPECT_EQ(output, "VORN Bonjour: búsqueda no iniciada Daemon not running\n"
                      "VORN Bonjour: búsqueda no iniciada Daemon not running\n");
    EXPECT_TRUE(service->isSearching()) << "the scan still runs";
    // Draining the scan ends the search, so the service is not left searching when the test
    // finishes.
    runSearch(*service, [&](std::size_t i, const QString&) { http.answerError(i, UrlError::cannotConnectToHost); });
}

TEST(ScanTallyTest, RulesChooseTheFailureInOrder)
{
    const auto tally = [](int timeouts, int others, int refused) {
        ScanTally t;
        int n = 0;
        for (int i = 0; i < timeouts; ++i)
            t.record(QString("10.0.0.%1").arg(++n), 8080, StudioFailure::timeout("h", 8080));
        for (int i = 0; i < others; ++i)
            t.record(QString("10.0.0.%1").arg(++n), 8080, StudioFailure::notVornStudio("h", 8080));
        for (int i = 0; i < refused; ++i)
            t.record(QString("10.0.0.%1").arg(++n), 8080, StudioFailure::connectionRefused("h", 8080));
        return t;
    };
    // 8 timeouts out of 10 with no service seen by browsing give the permission failure; once a
    // browsed service was seen, the same counts name the first other server instead, 10.0.0.9.
    EXPECT_EQ(tally(8, 2, 0).failure(false, 8080, "s"), StudioFailure::localNetworkPermissionDenied());
    EXPECT_EQ(tally(8, 2, 0).failure(true, 8080, "s"), StudioFailure::notVornStudio("10.0.0.9", 8080))
        << "a Bonjour service was seen";
    EXPECT_EQ(tally(7, 3, 0).failure(false, 9000, "s"), StudioFailure::notVornStudio("10.0.0.8", 9000));
    // With only timeouts and refusals, the result lists 10 probed, 3 refused and 7 timed out.
    EXPECT_EQ(tally(7, 0, 3).failure(false, 8080, "s"), StudioFailure::notFoundOnNetwork("s", 10, 3, 7));

    ScanTally explicitOnes;
    explicitOnes.record("a", 1, StudioFailure::atsBlocked());
    explicitOnes.record("b", 1, StudioFailure::httpStatus(500, "b", 1));
    // Failures that name their own cause are kept as recorded, and the one recorded last wins.
    EXPECT_EQ(explicitOnes.failure(false, 1, "s"), StudioFailure::httpStatus(500, "b", 1)) << "the last one";

    ScanTally twoWinners;
    twoWinners.record("10.0.0.9", 8080, ProbeOutcome{5, {}});
    twoWinners.record("10.0.0.3", 8080, ProbeOutcome{1, {}});
    // The first recorded success stays the winner even though the later one had lower latency, and
    // both count as probed.
    EXPECT_EQ(twoWinners.winner, (HostDiscovery::Endpoint{"10.0.0.9", 8080})) << "first to finish";
    EXPECT_EQ(twoWinners.probed, 2);
}

TEST(BonjourDiscoveryTest, AcceptsVornServicesAndPicksAUsableHost)
{
    // Any name is accepted under the _vorn._tcp type. Under _http._tcp, acceptance depends on the
    // name: the upper-case one below passes and the printer does not.
    EXPECT_TRUE(BonjourDiscovery::shouldAccept({"Cualquiera", "_vorn._tcp", "local", 1}));
    EXPECT_TRUE(BonjourDiscovery::shouldAccept({"MI VORN STUDIO", "_http._tcp", "local", 1}));
    EXPECT_FALSE(BonjourDiscovery::shouldAccept({"Impresora", "_http._tcp", "local", 1}));

    // Prefers the IPv4 address and falls back to the host name, with "-" when neither is usable.
    const auto host = [](QList<QHostAddress> addresses, QString name) {
        const ResolvedService s{"n", "_vorn._tcp", name, 8080, addresses};
        return BonjourDiscovery::ipv4Host(s).value_or(BonjourDiscovery::fallbackHostName(s).value_or("-"));
    };
    // The loopback address is skipped in favour of the routable one.
    EXPECT_EQ(host({QHostAddress("127.0.0.1"), QHostAddress("10.77.0.200")}, "studio.local."), "10.77.0.200");
    // A link-local address is not used; the name is lower-cased with its trailing dots removed.
    EXPECT_EQ(host({QHostAddress("169.254.1.1")}, "Studio.Local.."), "studio.local");
    // An IPv6 link-local address gives no host, and localhost is refused as a name.
    EXPECT_EQ(host({QHostAddress("fe80::1")}, "localhost."), "-");
    // With no addresses, a name containing a space is not usable either.
    EXPECT_EQ(host({}, "bad host.local"), "-");
}

} // namespace
