#include "NetworkSyncService.h"
#include "SavedServer.h"
#include "TestDoubles/MemoryKeyValueStore.h"
#include "TestDoubles/ScriptedHttpSession.h"
#include "TestDoubles/VirtualScheduler.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

const QByteArray studioAnswer = R"({"localIp":"10.0.0.5","port":8080})";

class NetworkSyncServiceTest : public testing::Test {
protected:
    std::unique_ptr<NetworkSyncService> make(bool start = true)
    {
        return std::make_unique<NetworkSyncService>(NetworkSyncService::Platform{http, scheduler}, settings, start);
    }
    void save(const QString& host, qint64 port) { SavedServer::write(settings, {host, port}); }
    std::size_t last() const { return http.count() - 1; }

    // A service linked to studio.local:9000 through a successful connect.
    std::unique_ptr<NetworkSyncService> connected()
    {
        save("studio.local", 9000);
        auto service = make();
        http.answerStatus(last(), 200, studioAnswer);
        scheduler.runPending();
        EXPECT_TRUE(service->isConnected());
        return service;
    }

    VirtualScheduler scheduler;
    ScriptedHttpSession http;
    MemoryKeyValueStore settings;
};

TEST_F(NetworkSyncServiceTest, SavedServerIsShownAtOnceAndReconnectedWithAConnectProbe)
{
    save("studio.local", 9000);
    auto idle = make(false);
    EXPECT_EQ(idle->serverHost(), "studio.local");
    EXPECT_EQ(idle->serverPort(), 9000);
    EXPECT_EQ(idle->statusMessage(), "Buscando estudio Mac…");
    EXPECT_EQ(http.count(), 0u);

    QStringList statuses;
    QObject::connect(idle.get(), &NetworkSyncService::statusMessageChanged,
                     [&] { statuses << idle->statusMessage(); });
    idle->start();
    EXPECT_EQ(statuses, (QStringList{"Reconectando con studio.local:9000…", "Conectando a studio.local:9000…"}));
    ASSERT_EQ(http.count(), 1u);
    EXPECT_EQ(http.request(0).url.toString(), "http://studio.local:9000/api/network-info");
    EXPECT_EQ(http.request(0).timeoutSeconds, 2.5);
}

TEST_F(NetworkSyncServiceTest, WithoutASavedServerStartLooksOnTheLocalNetwork)
{
    const auto service = make();
    EXPECT_EQ(service->statusMessage(), "Sin Mac conocido: buscando en la red local…");
    EXPECT_FALSE(service->currentEndpoint());
}

TEST_F(NetworkSyncServiceTest, SuccessfulConnectMarksConnectedAndSavesTheServer)
{
    const auto service = make();
    bool reported = false;
    ASSERT_TRUE(service->connect(" Studio.Local. ", 9001, [&](bool ok) { reported = ok; }));
    scheduler.advance(0.015625); // binary-exact, so the truncation is predictable
    http.answerStatus(last(), 200, studioAnswer);
    scheduler.runPending();
    EXPECT_TRUE(reported);
    EXPECT_TRUE(service->isConnected());
    EXPECT_EQ(service->latencyMs(), 15);
    EXPECT_EQ(service->statusMessage(), "Conectado al Estudio Mac (15ms)");
    EXPECT_FALSE(service->lastFailure());
    EXPECT_EQ(service->remoteSummary(), "Mac 10.0.0.5:8080 • sin sensor activo");
    EXPECT_EQ(SavedServer::read(settings), (HostDiscovery::Endpoint{"studio.local", 9001}));
}

TEST_F(NetworkSyncServiceTest, UnusableTextFailsAtOnceWithTheTextAsTyped)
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
    EXPECT_EQ(service->lastFailure(), SyncFailure::invalidHost(" 10.0.0.5 x"));
    EXPECT_EQ(service->statusMessage(), "No conectado: dirección no válida (« 10.0.0.5 x»)");
}

TEST_F(NetworkSyncServiceTest, OnlyTheNewestConnectAttemptReports)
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
    EXPECT_EQ(service->lastFailure(), SyncFailure::connectionRefused("10.0.0.6", 8080));
    EXPECT_FALSE(SavedServer::read(settings)) << "the overtaken success saved nothing";
}

TEST_F(NetworkSyncServiceTest, WatchdogEndsASilentProbeAndALateAnswerChangesNothing)
{
    const auto service = make(false); // no heartbeat to start newer attempts
    std::vector<bool> reports;
    service->connect("10.0.0.5", 8080, [&](bool ok) { reports.push_back(ok); });
    scheduler.advance(2.875);
    EXPECT_TRUE(reports.empty());
    scheduler.advance(0.125);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_EQ(service->lastFailure(), SyncFailure::timeout("10.0.0.5", 8080));
    EXPECT_TRUE(http.isCancelled(last()));
    http.answerStatus(last(), 200, studioAnswer);
    scheduler.runPending();
    EXPECT_FALSE(service->isConnected());
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(NetworkSyncServiceTest, HeartbeatRefreshesThenReconnectsEveryTwoSecondsWhileDown)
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
    EXPECT_EQ(service->statusMessage(), "Conectado al Estudio Mac (2062ms)");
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

TEST_F(NetworkSyncServiceTest, ForgetDuringAConnectLetsItsSuccessSaveAgain)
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

TEST_F(NetworkSyncServiceTest, DisconnectKeepsServerDetailsAndForgetClearsAllButLatency)
{
    const auto service = connected();
    const qint64 latency = service->latencyMs();
    service->markDisconnected(SyncFailure::networkUnavailable());
    EXPECT_FALSE(service->isConnected());
    EXPECT_TRUE(service->hasRemoteServerInfo());
    EXPECT_EQ(service->serverHost(), "studio.local");
    EXPECT_TRUE(service->offersSettingsShortcut());
    service->forgetSavedHost();
    EXPECT_FALSE(service->hasRemoteServerInfo());
    EXPECT_FALSE(service->lastFailure());
    EXPECT_EQ(service->latencyMs(), latency);
}

TEST_F(NetworkSyncServiceTest, MotionSamplesLeaveOnlyWhileLinkedOneAtATimeAtMostEvery50ms)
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

TEST_F(NetworkSyncServiceTest, SampleAnsweredWith500KeepsTheLinkAndRefusalDropsIt)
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
    EXPECT_EQ(service->lastFailure(), SyncFailure::connectionRefused("studio.local", 9000));
}

TEST_F(NetworkSyncServiceTest, UnencodableSampleIsReportedOnTheConsoleAndNotSent)
{
    const auto service = connected();
    const std::size_t before = http.count();
    testing::internal::CaptureStdout();
    service->streamMotion(std::nan(""), 0, 0, false, "left");
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Error encoding sync motion payload: ", 0), 0u);
    EXPECT_EQ(http.count(), before);
}

TEST_F(NetworkSyncServiceTest, ProfileUploadCompletesOnceWithTheOutcome)
{
    const auto service = make();
    int calls = 0;
    service->sendRoomCalibrationProfile({{"mic", "Flat"}}, [&](bool ok) { calls += ok ? 100 : 1; });
    EXPECT_EQ(calls, 1) << "no server: false before returning";

    const auto linked = connected();
    std::vector<bool> results;
    linked->sendRoomCalibrationProfile({{"mic", "Flat"}}, [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(http.request(last()).url.toString(), "http://studio.local:9000/api/save-profile");
    http.answerStatus(last(), 201);
    linked->sendRoomCalibrationProfile({}, [&](bool ok) { results.push_back(ok); });
    http.answerStatus(last(), 200);
    scheduler.runPending();
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_TRUE(linked->isConnected()) << "a 201 leaves the link alone";
}

TEST_F(NetworkSyncServiceTest, LateAnswersAfterTheServiceIsGoneChangeNothingButProfilesStillComplete)
{
    auto service = connected();
    service->streamMotion(0, 0, 0, false, "left");
    const std::size_t sample = last();
    std::vector<bool> results;
    service->sendRoomCalibrationProfile({}, [&](bool ok) { results.push_back(ok); });
    const std::size_t profile = last();
    service.reset();
    http.answerError(sample, UrlError::cannotConnectToHost);
    http.answerStatus(profile, 200);
    scheduler.runPending();
    EXPECT_EQ(results, std::vector<bool>{true});
}

} // namespace
