// The network service with its real parts (event-loop scheduler, HTTP
// session, Avahi client) against the reference studio server on loopback,
// inside a loopback-only network namespace.

#include "EventLoopWait.h"
#include "Platform/AvahiServiceBrowser.h"
#include "Platform/EventLoopScheduler.h"
#include "Platform/SocketHttpSession.h"
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Services/Studio/SavedServer.h"
#include "Services/Studio/StudioService.h"
#include "StudioServerProcess.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {


class StudioLinkEndToEndTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.isRunning()); }

    std::unique_ptr<StudioService> make(StudioService::Interfaces interfaces = {})
    {
        if (!interfaces)
            interfaces = [] { return QList<HostDiscovery::InterfaceAddress>(); };
        return std::make_unique<StudioService>(StudioService::Platform{session, scheduler, browser, interfaces},
                                               settings, true);
    }

    StudioServerProcess server;
    EventLoopScheduler scheduler;
    SocketHttpSession session;
    AvahiServiceBrowser browser{scheduler};
    MemoryKeyValueStore settings;
};

TEST_F(StudioLinkEndToEndTest, ConnectsKeepsTheLinkAndReconnectsWhenTheServerComesBack)
{
    const auto service = make();
    ASSERT_TRUE(service->connect("127.0.0.1", server.port()));
    ASSERT_TRUE(waitFor([&] { return service->isConnected(); }, 5));
    EXPECT_TRUE(service->statusMessage().startsWith("Conectado al Estudio Mac ("));
    EXPECT_TRUE(service->statusMessage().endsWith(" ms)"));
    EXPECT_EQ(SavedServer::read(settings), (HostDiscovery::Endpoint{"127.0.0.1", server.port()}));
    EXPECT_TRUE(service->remoteSummary().startsWith(QStringLiteral("Mac 127.0.0.1:%1").arg(server.port())));

    // The heartbeat probes every 2 s.
    const qsizetype probesBefore = server.recorded("/api/network-info").size();
    EXPECT_TRUE(waitFor([&] { return server.recorded("/api/network-info").size() - probesBefore >= 2; }, 8));

    // A probe in flight when the server dies sees its connection drop; the
    // next one is refused.
    server.stop();
    const QString refused = StudioFailure::connectionRefused("127.0.0.1", server.port()).message();
    ASSERT_TRUE(waitFor([&] { return !service->isConnected(); }, 5));
    EXPECT_TRUE(waitFor([&] { return service->statusMessage() == refused; }, 5))
        << service->statusMessage().toStdString();

    // Reconnect attempts every 2 s find the server once it is back.
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(waitFor([&] { return service->isConnected(); }, 6));
    EXPECT_FALSE(service->lastFailure());
}

TEST_F(StudioLinkEndToEndTest, StreamsMotionAtMostTwentySamplesASecond)
{
    const auto service = make();
    service->connect("127.0.0.1", server.port());
    ASSERT_TRUE(waitFor([&] { return service->isConnected(); }, 5));

    // Offered every few milliseconds for 2 s: 40 leave at the full rate of
    // 20 a second; a limiter that held samples back three times too long
    // would let about 13 through.
    QDeadlineTimer window(2000);
    while (!window.hasExpired()) {
        service->streamMotion(1.25, -3.5, 10, true, "right");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    waitFor([] { return false; }, 1); // let the last sample land
    const QJsonArray samples = server.recorded("/api/sync-sensor");
    EXPECT_GE(samples.size(), 26);
    EXPECT_LE(samples.size(), 41);
    const QJsonObject sample = QJsonDocument::fromJson(samples[0].toObject()["body"].toString().toUtf8()).object();
    EXPECT_EQ(sample.keys(), (QStringList{"isLocked", "pitch", "roll", "speaker", "yaw"}));
    EXPECT_EQ(sample["speaker"].toString(), "right");
}

TEST_F(StudioLinkEndToEndTest, ServerErrorKeepsTheLinkAndRefusalDropsIt)
{
    const auto service = make();
    service->connect("127.0.0.1", server.port());
    ASSERT_TRUE(waitFor([&] { return service->isConnected(); }, 5));

    ASSERT_TRUE(server.setBehaviour(R"({"route":"/api/sync-sensor","status":500})"));
    service->streamMotion(0, 0, 0, false, "left");
    ASSERT_TRUE(waitFor([&] { return service->statusMessage() == "Error sync sensor: HTTP 500"; }, 3));
    EXPECT_TRUE(service->isConnected());

    server.stop();
    ASSERT_TRUE(waitFor(
        [&] {
            service->streamMotion(0, 0, 0, false, "left");
            return !service->isConnected();
        },
        3));
    EXPECT_EQ(service->lastFailure(), StudioFailure::connectionRefused("127.0.0.1", server.port()));
}

TEST_F(StudioLinkEndToEndTest, ABrowseThatCannotStartSaysSoAtOnceAndAStoppedResolutionNeverAnswers)
{
    // No daemon is reachable here: neither can start.
    int searchFailures = 0;
    int resolutions = 0;
    const auto start = [&] {
        browser.browse(
            "_vorn._tcp.", "local.", [](const FoundService&) {}, [&](const QString&) { ++searchFailures; });
        browser.resolve(FoundService{"VORN Studio Pro", "_vorn._tcp", "local", -1}, 1.0,
                        [&](const std::optional<ResolvedService>& resolved) { resolutions += resolved ? 100 : 1; });
    };
    start();
    EXPECT_EQ(searchFailures, 1);
    browser.stopAll();
    waitFor([] { return false; }, 0.3);
    EXPECT_EQ(resolutions, 0) << "its caller may be gone after stopAll";

    start();
    EXPECT_TRUE(waitFor([&] { return searchFailures == 2 && resolutions == 1; }, 2))
        << searchFailures << " search failures, resolutions " << resolutions;
}

TEST_F(StudioLinkEndToEndTest, WithoutAnyNetworkDiscoveryEndsAtOnceAndBonjourSaysWhy)
{
    testing::internal::CaptureStdout();
    const auto service = make(HostDiscovery::localScanInterfaces); // this namespace has loopback only
    EXPECT_EQ(service->lastFailure(), StudioFailure::networkUnavailable());
    EXPECT_EQ(service->statusMessage(), "Sin red Wi-Fi utilizable: no hay subred que barrer.");
    EXPECT_FALSE(service->isSearching());
    // No Avahi daemon is reachable from here: each browse says so on the console.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("VORN Bonjour: búsqueda no iniciada "), std::string::npos) << output;
}

} // namespace
