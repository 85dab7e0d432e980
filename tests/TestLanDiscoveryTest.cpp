// Discovery on a test LAN of network namespaces (scripts/test-lan.sh): this
// process is the phone at 10.77.0.1/24 with its own avahi-daemon; the studio
// host at 10.77.0.10 runs the reference server and may advertise it, .11
// drops everything and .12 refuses.

#include "EventLoopWait.h"
#include "Platform/AvahiServiceBrowser.h"
#include "Platform/EventLoopScheduler.h"
#include "Platform/SocketHttpSession.h"
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Services/Studio/StudioService.h"
#include "StudioServerBinary.h"
#include "StudioServerProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

namespace {

QStringList inHost(const QString& host)
{
    return {QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"),
            qEnvironmentVariable("VORN_TEST_LAN") + u'-' + host};
}

int runInHost(const QString& host, const QStringList& command)
{
    QStringList full = inHost(host) + command;
    return QProcess::execute(full.takeFirst(), full);
}

// Takes a host off the LAN while it lives.
class HostOffline {
public:
    explicit HostOffline(QString host)
        : host_(std::move(host))
    {
        down_ = runInHost(host_, {"ip", "link", "set", "en0", "down"}) == 0;
    }
    ~HostOffline()
    {
        if (down_)
            runInHost(host_, {"ip", "link", "set", "en0", "up"});
    }
    bool isDown() const { return down_; }

private:
    QString host_;
    bool down_ = false;
};

// A container bridge on the phone beside the LAN while it lives, as Docker
// leaves one on a desktop: up, with an address on a network of its own.
class ContainerBridge {
public:
    ContainerBridge()
    {
        up_ = runInHost("phone", {"sh", "-ec",
                                  "ip link add docker0 type bridge\n"
                                  "ip addr add 172.17.0.1/16 brd + dev docker0\n"
                                  "ip link set docker0 up"}) == 0;
    }
    ~ContainerBridge() { runInHost("phone", {"ip", "link", "del", "docker0"}); }
    bool isUp() const { return up_; }

private:
    bool up_ = false;
};

// The real session, noting the host of every request; scan workers start
// requests from their own threads.
class HostRecordingSession final : public HttpSession {
public:
    std::shared_ptr<HttpTask> start(const HttpRequest& request, Completion completion) override
    {
        {
            std::lock_guard lock(mutex_);
            hosts_ << request.url.host();
        }
        return socketSession_.start(request, std::move(completion));
    }
    QStringList hosts() const
    {
        std::lock_guard lock(mutex_);
        return hosts_;
    }

private:
    SocketHttpSession socketSession_;
    mutable std::mutex mutex_;
    QStringList hosts_;
};

// Whether the phone's avahi-daemon still knows a service called `name`.
bool phoneSeesService(const QString& name)
{
    QProcess browse;
    browse.start(QStringLiteral("avahi-browse"), {"-t", "_vorn._tcp"});
    browse.waitForFinished(3000);
    return browse.readAllStandardOutput().contains(name.toUtf8());
}


class TestLanDiscoveryTest : public testing::Test {
protected:
    ~TestLanDiscoveryTest() override
    {
        service.reset();
        if (publisher.state() != QProcess::NotRunning) {
            // Withdrawn, and gone from the phone's cache, before the next case.
            publisher.terminate();
            publisher.waitForFinished(3000);
            for (int tries = 0; tries < 20 && phoneSeesService(advertisedName); ++tries)
                QThread::msleep(250);
        }
    }

    std::unique_ptr<StudioServerProcess> studioOn(quint16 port)
    {
        auto server = std::make_unique<StudioServerProcess>(inHost("studio"), "10.77.0.10", port, 18081);
        EXPECT_TRUE(server->isRunning());
        return server;
    }

    void advertise(const QString& name, const QString& type, quint16 port)
    {
        advertisedName = name;
        QStringList command = inHost("studio");
        command << "env"
                << "DBUS_SYSTEM_BUS_ADDRESS=" + qEnvironmentVariable("VORN_LAN_STUDIO_BUS") << "avahi-publish"
                << "-s" << name << type << QString::number(port);
        publisher.setProcessChannelMode(QProcess::MergedChannels);
        publisher.start(command.takeFirst(), command);
        QDeadlineTimer deadline(5000);
        QByteArray output;
        while (!output.contains("Established") && !deadline.hasExpired()) {
            publisher.waitForReadyRead(100);
            output += publisher.readAll();
        }
        ASSERT_TRUE(output.contains("Established")) << output.toStdString();
    }

    // Starts discovery (the service has no saved server) and records statuses.
    void discover()
    {
        service =
            std::make_unique<StudioService>(StudioService::Platform{session, scheduler, browser}, settings, false);
        QObject::connect(service.get(), &StudioService::statusMessageChanged,
                         [this] { statuses << service->statusMessage(); });
        service->start();
    }

    bool searchEnds()
    {
        return waitFor([&] { return !service->isSearching(); }, 40);
    }

    // The scan probes the phone's own /24, nothing else, and links to the studio host.
    void scanFindsTheStudioOnTheLan()
    {
        const auto studio = studioOn(8080);
        discover();
        EXPECT_TRUE(statuses.contains("Sondeando 253 direcciones de 10.77.0.0/24…"))
            << statuses.join('\n').toStdString();
        ASSERT_TRUE(waitFor([&] { return service->isConnected(); }, 30)) << statuses.join('\n').toStdString();
        EXPECT_EQ(service->serverHost(), "10.77.0.10");
        EXPECT_EQ(service->serverPort(), 8080);
        EXPECT_FALSE(service->discoveredService());
        EXPECT_TRUE(searchEnds());
        QStringList offLan;
        for (const QString& host : session.hosts())
            if (!host.startsWith(u"10.77.0."))
                offLan << host;
        EXPECT_TRUE(offLan.isEmpty()) << offLan.join(' ').toStdString();
    }

    EventLoopScheduler scheduler;
    HostRecordingSession session;
    AvahiServiceBrowser browser{scheduler};
    MemoryKeyValueStore settings;
    QProcess publisher;
    QString advertisedName;
    std::unique_ptr<StudioService> service;
    QStringList statuses;
};

TEST_F(TestLanDiscoveryTest, BonjourFindsTheVornServiceAndConnectsToItsPort)
{
    // Port 9000 is only known through the advertisement: the scan probes 8080.
    const auto studio = studioOn(9000);
    advertise("VORN Studio Pro", "_vorn._tcp", 9000);
    discover();
    ASSERT_TRUE(waitFor([&] { return service->isConnected(); }, 20)) << statuses.join('\n').toStdString();
    EXPECT_EQ(service->serverHost(), "10.77.0.10");
    EXPECT_EQ(service->serverPort(), 9000);
    EXPECT_EQ(service->discoveredService(), "VORN Studio Pro");
    EXPECT_TRUE(statuses.contains("Servicio «VORN Studio Pro» encontrado en 10.77.0.10:9000…"))
        << statuses.join('\n').toStdString();
    EXPECT_TRUE(searchEnds());
    EXPECT_TRUE(service->isConnected()) << "the scan's later result changes nothing";
}

TEST_F(TestLanDiscoveryTest, TheStudioServerAnnouncesItselfAndTheAppFindsIt)
{
    // Port 9000 is only known through the announcement: the scan probes 8080.
    StudioServerBinary studio({}, {inHost("studio")
                                       << "env"
                                       << "DBUS_SYSTEM_BUS_ADDRESS=" + qEnvironmentVariable("VORN_LAN_STUDIO_BUS"),
                                   "10.77.0.10", 9000, true});
    ASSERT_TRUE(studio.start()) << studio.console().toStdString();
    const QRegularExpression announced("Bonjour: anunciado como «(VORN Studio en [^»]+)» \\(_vorn\\._tcp\\)");
    QRegularExpressionMatch match;
    ASSERT_TRUE(waitFor([&] { return (match = announced.match(QString::fromUtf8(studio.console()))).hasMatch(); }, 5))
        << studio.console().toStdString();
    advertisedName = match.captured(1);

    discover();
    ASSERT_TRUE(waitFor([&] { return service->isConnected(); }, 20)) << statuses.join('\n').toStdString();
    EXPECT_EQ(service->serverHost(), "10.77.0.10");
    EXPECT_EQ(service->serverPort(), 9000);
    EXPECT_EQ(service->discoveredService(), advertisedName);
    // The server says it is announced, and the app sees it as the studio.
    EXPECT_TRUE(service->remoteSummary().startsWith("Mac 10.77.0.10:9000 • último cliente 10.77.0.1"))
        << service->remoteSummary().toStdString();
    EXPECT_EQ(studio.stop(), 0);
    EXPECT_TRUE(waitFor([&] { return !phoneSeesService(advertisedName); }, 5)) << "withdrawn when it stops";
}

TEST_F(TestLanDiscoveryTest, BonjourWorksAgainAfterThePhonesDaemonRestarts)
{
    const auto studio = studioOn(9000);
    discover(); // the browser connects to the daemon; nothing is advertised yet
    ASSERT_TRUE(searchEnds());
    QStringList restart = QProcess::splitCommand(qEnvironmentVariable("VORN_LAN_RESTART_MDNS")) << "phone";
    ASSERT_EQ(QProcess::execute(restart.takeFirst(), restart), 0);

    advertise("VORN Studio Pro", "_vorn._tcp", 9000);
    statuses.clear();
    discover(); // with the same browser
    ASSERT_TRUE(waitFor([&] { return service->isConnected(); }, 20)) << statuses.join('\n').toStdString();
    EXPECT_TRUE(statuses.contains("Servicio «VORN Studio Pro» encontrado en 10.77.0.10:9000…"))
        << "found by the first search after the restart:\n"
        << statuses.join('\n').toStdString();
    EXPECT_EQ(service->serverPort(), 9000);
    EXPECT_EQ(service->discoveredService(), "VORN Studio Pro");
}

TEST_F(TestLanDiscoveryTest, ScanFindsTheServerWithoutBonjour) { scanFindsTheStudioOnTheLan(); }

TEST_F(TestLanDiscoveryTest, ScanLeavesAContainerBridgeBesideTheLanAlone)
{
    const ContainerBridge docker;
    ASSERT_TRUE(docker.isUp());
    scanFindsTheStudioOnTheLan();
}

TEST_F(TestLanDiscoveryTest, OnlyTimeoutsSuggestTheLocalNetworkPermission)
{
    // Take the two hosts that would refuse off the LAN: every probe times out.
    const HostOffline studio("studio");
    const HostOffline refuser("refuser");
    ASSERT_TRUE(studio.isDown() && refuser.isDown());
    discover();
    ASSERT_TRUE(searchEnds());
    EXPECT_EQ(service->lastFailure(), StudioFailure::localNetworkPermissionDenied());
    EXPECT_TRUE(service->offersSettingsShortcut());
}

TEST_F(TestLanDiscoveryTest, RefusingHostsAreCountedAsActiveHostsThatAreNotVorn)
{
    discover(); // no server anywhere: the studio host and .12 refuse, the rest time out
    ASSERT_TRUE(searchEnds());
    EXPECT_EQ(service->lastFailure(), StudioFailure::notFoundOnNetwork("10.77.0.0/24", 253, 2, 251));
    EXPECT_EQ(service->statusMessage(),
              "No se encontró el Estudio Mac en 10.77.0.0/24 (253 hosts sondeados, 2 activos que no son VORN).");
}

TEST_F(TestLanDiscoveryTest, AnotherHttpServerIsNotTheStudio)
{
    const auto studio = studioOn(8080);
    ASSERT_TRUE(studio->setBehaviour(R"({"route":"/api/network-info","json":{"status":"ok"}})"));
    discover();
    ASSERT_TRUE(searchEnds());
    EXPECT_EQ(service->lastFailure(), StudioFailure::notVornStudio("10.77.0.10", 8080));
    EXPECT_FALSE(service->isConnected());
}

} // namespace
