// A kept room measurement sent through the real link, inside a loopback-only
// network namespace: to the reference studio server, which can be told to
// fail, and to the studio server itself.

#include "EventLoopWait.h"
#include "RoomMeasurementSamples.h"
#include "StudioServerBinary.h"
#include "StudioServerProcess.h"

#include "Platform/AvahiServiceBrowser.h"
#include "Platform/DiskDataFolder.h"
#include "Platform/EventLoopScheduler.h"
#include "Platform/SocketHttpSession.h"
#include "Platform/TestDoubles/FakeAudioEngine.h"
#include "Platform/TestDoubles/FakeAudioSession.h"
#include "Platform/TestDoubles/FakeMicrophonePermission.h"
#include "Platform/TestDoubles/InlineTasks.h"
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Services/Audio/AudioEngineService.h"
#include "Services/Room/MeasurementExport.h"
#include "Services/Room/MeasurementHistory.h"
#include "Services/Studio/StudioService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The app's side: the link, the audio service on fakes, and the history
// showing one kept measurement.
class RoomSend : public testing::Test {
protected:
    void connectTo(quint16 port)
    {
        // Written before the history is made, which then shows it by this file name.
        folder.write("antes.json", RoomMeasurementFile::toJson(sampleMeasurement()));
        measurements = std::make_unique<MeasurementHistory>(MeasurementHistory::Sources{
            *audio.sweep(), *audio.microphone(), link, folder});
        measurements->show("antes.json");
        ASSERT_TRUE(measurements->hasShown());
        ASSERT_TRUE(link.connect("127.0.0.1", port));
        // The link connects asynchronously; sending is possible only once the history sees it
        // connected.
        ASSERT_TRUE(waitFor([&] { return measurements->canSend(); }, 5));
    }

    // Sends the shown measurement and waits for the outcome's message.
    QString send()
    {
        measurements->sendShown();
        // sendShown returns at once with the send under way; the outcome arrives later through the
        // event loop.
        EXPECT_TRUE(measurements->isSending());
        EXPECT_TRUE(waitFor([&] { return !measurements->isSending(); }, 5));
        return measurements->sendMessage();
    }

    // Members are built in declaration order: the scheduler and session before the browser and
    // link that take them, the folders before the services using their paths.
    EventLoopScheduler scheduler;
    SocketHttpSession session;
    AvahiServiceBrowser browser{scheduler};
    MemoryKeyValueStore settings;
    StudioService link{
        StudioService::Platform{session, scheduler, browser, [] { return QList<HostDiscovery::InterfaceAddress>(); }},
        settings, true};
    FakeAudioSession audioSession;
    FakeMicrophonePermission microphone;
    FakeAudioEngine engine;
    InlineTasks tasks;
    QTemporaryDir calibrations;
    AudioEngineService audio{{audioSession, microphone, engine, tasks}, scheduler, {settings, calibrations.path()}};
    QTemporaryDir history;
    DiskDataFolder folder{history.path()};
    // Made in connectTo, once the folder holds the measurement to show.
    std::unique_ptr<MeasurementHistory> measurements;
};

class RoomSendEndToEndTest : public RoomSend {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp skips the test body.
        ASSERT_TRUE(server.isRunning());
        connectTo(server.port());
    }

    QJsonArray storedProfiles() { return QJsonDocument::fromJson(server.get("/api/profiles")).array(); }

    StudioServerProcess server;
};

TEST_F(RoomSendEndToEndTest, TheStudioStoresWhatWasShown)
{
    EXPECT_EQ(send(), "Medición enviada al estudio");

    // Exactly one profile, under the name the server gives the first one it stores.
    const QJsonArray stored = storedProfiles();
    ASSERT_EQ(stored.size(), 1);
    const QString name = stored.at(0).toObject().value("name").toString();
    EXPECT_EQ(name, "profile-0001.json");
    const QByteArray body = server.get("/api/profiles/" + name.toUtf8());
    const QJsonObject shown = MeasurementExport::studioProfile(*measurements->shown());
    EXPECT_EQ(QJsonDocument::fromJson(body).object(), shown);
    // Equal as JSON objects and also byte for byte as compact JSON, so the app's own serialisation
    // is what the server keeps.
    EXPECT_EQ(body, QJsonDocument(shown).toJson(QJsonDocument::Compact));
    QFile file(server.profilesFolder() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file on disk holds the same bytes the server returns.
    EXPECT_EQ(file.readAll(), body);
    EXPECT_TRUE(
        waitFor([&] { return server.console().contains("profile-0001.json (" + QByteArray::number(body.size())); }, 3))
        << server.console().toStdString();
    EXPECT_TRUE(measurements->canSend());
}

TEST_F(RoomSendEndToEndTest, AServerErrorGivesTheLinksFailureTextAndLeavesTheLinkAlone)
{
    // The reference server is told to answer 500 on the save route.
    ASSERT_TRUE(server.setBehaviour(R"({"route":"/api/save-profile","status":500})"));
    const QString status = link.statusMessage();
    // The message is the link's own failure text for that status, host and port.
    EXPECT_EQ(send(), StudioFailure::httpStatus(500, "127.0.0.1", server.port()).message());
    EXPECT_TRUE(link.isConnected());
    // A failed send is not a link failure: the link stays connected with its status message
    // unchanged.
    EXPECT_FALSE(link.lastFailure());
    EXPECT_EQ(link.statusMessage(), status);
    // One request only, so the failure is not retried.
    EXPECT_EQ(server.recorded("/api/save-profile").size(), 1);
    EXPECT_TRUE(storedProfiles().isEmpty()) << "a failed save stores nothing";
}

class RoomSendToStudioServerTest : public RoomSend {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.console().toStdString();
        connectTo(server.port());
    }

    QJsonArray listed() { return QJsonDocument::fromJson(server.exchange("GET", "/api/profiles").body).array(); }

    StudioServerBinary server;
};

// Keyed by the profile's id, so sending again replaces the stored profile instead of adding one.
TEST_F(RoomSendToStudioServerTest, AMeasurementSentTwiceIsListedOnceByNameAndKeptAcrossARestart)
{
    EXPECT_EQ(send(), "Medición enviada al estudio");
    EXPECT_EQ(send(), "Medición enviada al estudio");
    const QJsonObject shown = MeasurementExport::studioProfile(*measurements->shown());
    const QJsonArray before = listed();
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(before[0]["id"].toString(), shown["id"].toString());
    EXPECT_EQ(before[0]["name"].toString(), measurements->shownLabel());
    EXPECT_EQ(before[0]["micProfile"].toString(), shown["micProfile"].toString());
    // The sample measurement's 64 bands as the server counts them.
    EXPECT_EQ(before[0]["bandCount"].toInt(), 64);

    // Renamed in the app and sent again: it replaces itself.
    ASSERT_TRUE(measurements->rename("antes.json", "Antes del panel"));
    EXPECT_EQ(send(), "Medición enviada al estudio");
    // A clean stop must exit with code 0 before the restart checks persistence.
    ASSERT_EQ(server.stop(), 0);
    ASSERT_TRUE(server.start());
    const QJsonArray after = listed();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0]["name"].toString(), "Antes del panel");
    // Fetched by the profile's id; its profile field must equal what the app exports now, under
    // its new name.
    const QByteArray record = server.exchange("GET", "/api/profiles/" + shown["id"].toString().toUtf8()).body;
    EXPECT_EQ(QJsonDocument::fromJson(record)["profile"].toObject(),
              MeasurementExport::studioProfile(*measurements->shown()));
}

} // namespace
