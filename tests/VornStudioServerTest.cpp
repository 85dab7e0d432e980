// The built studio server on loopback, inside the suite's loopback-only
// sandbox: the protocol as the app's own client speaks it, the stored
// profiles across restarts, bad input, a full disk, hostile clients and a
// clean stop.

#include "EventLoopWait.h"
#include "Platform/AvahiServiceBrowser.h"
#include "Platform/EventLoopScheduler.h"
#include "Platform/SocketHttpSession.h"
#include "Platform/TestDoubles/MemoryKeyValueStore.h"
#include "Services/Studio/StudioService.h"
#include "SmallDisk.h"
#include "StudioServerBinary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArray profileBody(const QString& id, const QString& name)
{
    QJsonObject profile{
        {"kind", "roomResponse"},
        {"name", name},
        {"micProfile", "Lineal Plano"},
        {"bands", QJsonArray{QJsonObject{{"freq", 20}, {"db", -1.5}}, QJsonObject{{"freq", 1000}, {"db", 0.25}}}}};
    // An empty id leaves the "id" key out entirely, so the server has to name the profile itself.
    // The test that posts "Sin nombre" twice depends on this.
    if (!id.isEmpty())
        profile.insert("id", id);
    return QJsonDocument(profile).toJson(QJsonDocument::Compact);
}

QJsonArray listed(StudioServerBinary& server)
{
    // Asks the running server for GET /api/profiles and returns the parsed array in the order the
    // server sent it.
    return QJsonDocument::fromJson(server.exchange("GET", "/api/profiles").body).array();
}

QStringList ids(const QJsonArray& list)
{
    // Collects each entry's "id" in list order. An entry without one gives an empty string rather
    // than being skipped, so positions stay aligned with the list.
    QStringList ids;
    for (const QJsonValue& entry : list)
        ids << entry["id"].toString();
    return ids;
}

// A second address on the loopback interface, so that a client can come from
// "another machine" within the sandbox.
const QHostAddress otherMachine(QStringLiteral("10.77.0.2"));

// "ip addr replace" succeeds whether or not the address is already on lo, so several tests can
// call this. It waits up to 5 s and returns false on a timeout or a nonzero exit, which stops the
// calling test at its ASSERT.
bool addOtherMachine()
{
    QProcess ip;
    ip.start("ip", {"addr", "replace", otherMachine.toString() + "/32", "dev", "lo"});
    return ip.waitForFinished(5000) && ip.exitCode() == 0;
}

class VornStudioServerTest : public testing::Test {
protected:
    // Every test starts with a freshly started server; the console output is printed when it fails
    // to start, so the reason shows in the failure.
    void SetUp() override { ASSERT_TRUE(server.start()) << server.console().toStdString(); }

    StudioServerBinary server;
};

TEST_F(VornStudioServerTest, TheAppsOwnClientRecognisesItAndSeesItsSensor)
{
    EventLoopScheduler scheduler;
    SocketHttpSession session;
    AvahiServiceBrowser browser{scheduler};
    MemoryKeyValueStore settings;
    // Builds the app's real client over a socket session, the event-loop scheduler and the Avahi
    // browser, with an in-memory settings store and an interface lookup that reports no addresses.
    StudioService service({session, scheduler, browser, [] { return QList<HostDiscovery::InterfaceAddress>(); }},
                          settings, true);
    ASSERT_TRUE(service.connect("127.0.0.1", server.port()));
    // connect only begins the connection; the test then waits up to 5 s for the client to report
    // it is connected.
    ASSERT_TRUE(waitFor([&] { return service.isConnected(); }, 5));
    EXPECT_EQ(service.remoteSummary(),
              QStringLiteral("Mac 127.0.0.1:%1 • último cliente 127.0.0.1 • sin sensor activo").arg(server.port()));

    // The leveler's stream; the heartbeat (every 2 s) then sees the sensor.
    service.streamMotion(1.25, -0.5, 3, true, "left");
    // Waits up to 6 s, three heartbeat periods, so at least one heartbeat after the stream has
    // reported the sensor. "desde el propio Mac" is expected because the sample came from
    // loopback.
    EXPECT_TRUE(waitFor([&] { return service.remoteSummary().endsWith("sensor activo desde el propio Mac"); }, 6))
        << service.remoteSummary().toStdString();
}

TEST_F(VornStudioServerTest, AProfileIsStoredOnceListedNewestFirstAndKeptAcrossARestart)
{
    // sala-2 is saved after sala-1, so a newest-first list puts it before sala-1.
    for (const auto& [id, name] : {std::pair{"sala-1", "Antes del panel"}, std::pair{"sala-2", "Después del panel"}}) {
        const auto answer = server.exchange("POST", "/api/save-profile", profileBody(id, name));
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    }
    // Posting identical content under an existing id answers with "stored":"unchanged" instead of
    // writing again.
    const auto again = server.exchange("POST", "/api/save-profile", profileBody("sala-1", "Antes del panel"));
    EXPECT_EQ(QJsonDocument::fromJson(again.body)["stored"].toString(), "unchanged");
    // Without an id, its content names it: sent twice, stored once.
    for (int times = 0; times < 2; ++times)
        EXPECT_EQ(server.exchange("POST", "/api/save-profile", profileBody({}, "Sin nombre")).status, 200);
    // Three profiles are expected: sala-1, sala-2 and the single content-named profile left by the
    // two identical posts.
    const QJsonArray before = listed(server);
    ASSERT_EQ(before.size(), 3);
    // mid(1) skips the first entry, which is the id-less profile saved last; its server-chosen id
    // is not known here. The rest must be newest first.
    EXPECT_EQ(ids(before).mid(1), (QStringList{"sala-2", "sala-1"}));
    EXPECT_EQ(before[1]["name"].toString(), "Después del panel");
    // The raw bytes are kept so the record can be compared byte for byte after the restart.
    const QByteArray record = server.exchange("GET", "/api/profiles/sala-1").body;
    EXPECT_EQ(QJsonDocument::fromJson(record)["profile"].toObject(),
              QJsonDocument::fromJson(profileBody("sala-1", "Antes del panel")).object());

    // A clean stop exits with 0. The same object is then started again, and the list and the
    // record must be unchanged.
    ASSERT_EQ(server.stop(), 0);
    ASSERT_TRUE(server.start()) << server.console().toStdString();
    EXPECT_EQ(listed(server), before);
    EXPECT_EQ(server.exchange("GET", "/api/profiles/sala-1").body, record);

    // The CSV has a header row, then one CRLF-terminated row per band with the numbers from
    // profileBody. The download file name is taken from the id.
    const auto csv = server.exchange("GET", "/api/profiles/sala-1/csv");
    EXPECT_EQ(csv.body, "Frecuencia (Hz),Nivel (dB)\r\n20,-1.5\r\n1000,0.25\r\n");
    EXPECT_TRUE(csv.head.contains("Content-Disposition: attachment; filename=\"sala-1.csv\""));
}

TEST_F(VornStudioServerTest, ProfilesAreDeletedOnlyFromThisMachine)
{
    // Without the second loopback address the test cannot act as another machine, so it stops
    // here.
    ASSERT_TRUE(addOtherMachine());
    ASSERT_EQ(server.exchange("POST", "/api/save-profile", profileBody("sala-1", "Sala")).status, 200);
    // Another machine reads, but cannot delete.
    EXPECT_EQ(server.exchange("GET", "/api/profiles/sala-1", {}, otherMachine).status, 200);
    // A delete from the other address is refused with 403 and a Spanish explanation, and the
    // profile is still listed afterwards.
    const auto refused = server.exchange("DELETE", "/api/profiles/sala-1", {}, otherMachine);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(QJsonDocument::fromJson(refused.body)["error"].toString(),
              "los perfiles solo se borran desde el propio ordenador del estudio");
    EXPECT_EQ(ids(listed(server)), QStringList{"sala-1"});

    EXPECT_EQ(server.exchange("DELETE", "/api/profiles/sala-1").status, 200);
    EXPECT_TRUE(listed(server).isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(server.dataFolder()).filePath("profiles/sala-1.json")));
    EXPECT_EQ(server.exchange("DELETE", "/api/profiles/sala-1").status, 404);
}

TEST_F(VornStudioServerTest, BadInputGetsAClearAnswerAndChangesNothing)
{
    struct Case {
        QByteArray method;
        QByteArray path;
        QByteArray body;
        int status;
        // An empty error means only the status is checked for that case.
        QString error; // empty: not checked
    };
    // The cases cover non-object JSON, missing or wrongly typed fields, non-finite and
    // out-of-range angles, traversal in ids and paths, and wrong methods that get 405.
    const Case cases[] = {
        {"POST", "/api/sync-sensor", "no es json", 400, "se esperaba un objeto JSON"},
        {"POST", "/api/sync-sensor", "[1,2]", 400, "se esperaba un objeto JSON"},
        {"POST", "/api/sync-sensor", R"({"pitch":1,"roll":2})", 400, R"("speaker" debe ser "left" o "right")"},
        {"POST", "/api/sync-sensor", R"({"pitch":"1","roll":2,"speaker":"left"})", 400,
         R"("pitch" y "roll" deben ser grados entre -180 y 180)"},
        {"POST", "/api/sync-sensor", R"({"pitch":1e999,"roll":2,"speaker":"left"})", 400, {}},
        {"POST", "/api/sync-sensor", R"({"pitch":200,"roll":2,"speaker":"right"})", 400, {}},
        {"POST", "/api/save-profile", "", 400, "se esperaba un perfil: un objeto JSON"},
        {"POST", "/api/save-profile", R"({"id":"../../etc/passwd","bands":[]})", 400, {}},
        {"GET", "/api/profiles/..%2F..%2Fetc%2Fpasswd", {}, 404, {}},
        {"GET", "/api/profiles/nada", {}, 404, "no hay ningún perfil nada"},
        {"GET", "/api/sync-sensor", {}, 405, {}},
        {"PUT", "/api/profiles", "{}", 405, {}},
        {"GET", "/etc/passwd", {}, 404, {}},
        {"GET", "/../../etc/passwd", {}, 404, {}},
    };
    for (const Case& c : cases) {
        // The trace names the request, so a failure inside the loop shows which case it was.
        SCOPED_TRACE((c.method + ' ' + c.path + ' ' + c.body).toStdString());
        const auto answer = server.exchange(c.method, c.path, c.body);
        EXPECT_EQ(answer.status, c.status);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(QJsonDocument::fromJson(answer.body)["error"].toString(), c.error);
        }
    }
    // The 405 for GET on sync-sensor lists POST in its Allow header.
    EXPECT_TRUE(server.exchange("GET", "/api/sync-sensor").head.contains("Allow: POST"));
    EXPECT_TRUE(listed(server).isEmpty());
    // An empty profiles folder shows that no rejected request wrote a file, not even a partial
    // one.
    EXPECT_TRUE(QDir(QDir(server.dataFolder()).filePath("profiles")).isEmpty());
    // None of it was a sample.
    EXPECT_FALSE(QJsonDocument::fromJson(server.exchange("GET", "/api/network-info").body)["sensorActive"].toBool());
}

TEST_F(VornStudioServerTest, AFullDiskIsAFailureAndKeepsWhatWasStored)
{
    SmallDisk disk;
    // The test needs a small mounted filesystem it can fill; if mounting fails, it stops with the
    // disk's error.
    ASSERT_TRUE(disk.isMounted()) << "cannot mount a small disk: " << disk.error();
    StudioServerBinary onDisk(disk.path());
    ASSERT_TRUE(onDisk.start()) << onDisk.console().toStdString();
    // One profile is stored before the disk is filled, so there is something whose survival can be
    // checked.
    ASSERT_EQ(onDisk.exchange("POST", "/api/save-profile", profileBody("sala-1", "Sala")).status, 200);
    const QByteArray stored = onDisk.exchange("GET", "/api/profiles/sala-1").body;
    ASSERT_TRUE(disk.fill());

    // Both an overwrite of sala-1 and a new sala-2 must fail with 507 (insufficient storage) and
    // an error starting with "no se pudo guardar el perfil".
    for (const auto& [id, name] : {std::pair{"sala-1", "Sala cambiada"}, std::pair{"sala-2", "Nueva"}}) {
        const auto answer = onDisk.exchange("POST", "/api/save-profile", profileBody(id, name));
        EXPECT_EQ(answer.status, 507) << answer.body.toStdString();
        EXPECT_TRUE(
            QJsonDocument::fromJson(answer.body)["error"].toString().startsWith("no se pudo guardar el perfil"));
    }
    // Only sala-1 remains listed. After a restart its record is byte-identical to the one read
    // before the disk was filled, so the failed overwrite did not replace it.
    EXPECT_EQ(ids(listed(onDisk)), QStringList{"sala-1"});
    ASSERT_EQ(onDisk.stop(), 0);
    ASSERT_TRUE(onDisk.start());
    EXPECT_EQ(onDisk.exchange("GET", "/api/profiles/sala-1").body, stored);
}

// Answers within a second, however the other clients behave.
void expectPromptAnswer(StudioServerBinary& server)
{
    // Times one whole exchange; network-info is used because it depends on no stored data.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(server.exchange("GET", "/api/network-info").status, 200);
    EXPECT_LT(clock.elapsed(), 1000);
}

// Reads in 50 ms waits until the peer closes or withinMs passes. The final readAll picks up bytes
// that arrived together with the close. A zero or negative withinMs skips the loop and reads only
// once.
QByteArray readUntilClosed(QTcpSocket& socket, int withinMs)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray bytes;
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < withinMs) {
        socket.waitForReadyRead(50);
        bytes += socket.readAll();
    }
    return bytes + socket.readAll();
}

// What arrives until `text` has, at most 2 s.
QByteArray readUntil(QTcpSocket& socket, const QByteArray& text)
{
    // Stops as soon as text appears anywhere in what has arrived, so the result can run past it.
    // On a 2 s timeout it returns whatever came, and callers check for the text themselves.
    QElapsedTimer clock;
    clock.start();
    QByteArray bytes;
    while (!bytes.contains(text) && clock.elapsed() < 2000) {
        socket.waitForReadyRead(50);
        bytes += socket.readAll();
    }
    return bytes;
}

TEST_F(VornStudioServerTest, OversizedHeadsAndBodiesAreRefusedUnread)
{
    // Each request is sent in parts, as a client would, and the sending stops
    // once the server has answered (more bytes would make it reset the
    // connection, and the answer would be lost).
    struct Case {
        const char* name;
        QByteArray head;
        QByteArray part;
        int parts;
        QByteArray status; // empty: closed without an answer
    };
    // Worked sizes: 64 filler headers of 1012 bytes each make about 64.8 KB of head, answered with
    // 431. Sixty-four 1 KiB parts make a 64 KiB request line, answered with 414. The announced
    // 5,000,000 bytes get 413 after a single body byte. Eighty 0x4000 chunks total 1,310,720
    // bytes, past 1,048,576, and the connection is closed with no answer.
    const Case cases[] = {
        {"a head of 64 KiB", "GET /api/network-info HTTP/1.1\r\n", "X-Filler: " + QByteArray(1000, 'a') + "\r\n", 64,
         "HTTP/1.1 431"},
        {"a request line of 64 KiB", "GET /", QByteArray(1024, 'a'), 64, "HTTP/1.1 414"},
        {"a body announced at 5 MB", "POST /api/save-profile HTTP/1.1\r\nContent-Length: 5000000\r\n\r\n", "{", 1,
         "HTTP/1.1 413"},
        {"a chunked body past 1 MiB",
         "POST /api/save-profile HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
         "4000\r\n" + QByteArray(0x4000, ' ') + "\r\n",
         80,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(c.head);
        // Sending stops once any answer byte is waiting; the 5 ms read gives the server a moment
        // to answer between parts.
        for (int part = 0; part < c.parts && socket.bytesAvailable() == 0; ++part) {
            socket.write(c.part);
            socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(5);
        }
        const QByteArray answer = readUntilClosed(socket, 5000);
        if (c.status.isEmpty()) {
            EXPECT_TRUE(answer.isEmpty()) << answer.left(80).toStdString();
        } else {
            EXPECT_TRUE(answer.startsWith(c.status)) << answer.left(80).toStdString();
        }
        // In every case the server has closed the connection by now.
        EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
        // After each oversized client the server still answers someone else within a second.
        expectPromptAnswer(server);
    }
    EXPECT_TRUE(listed(server).isEmpty());
}

TEST_F(VornStudioServerTest, SlowAndSilentClientsNeverDelayAnotherAndSilenceIsClosed)
{
    // Ten silent connections and one that sends a request a byte at a time.
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    // Ten connections that never send a byte.
    for (int i = 0; i < 10; ++i) {
        silent.push_back(std::make_unique<QTcpSocket>());
        silent.back()->connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(silent.back()->waitForConnected(2000));
    }
    QTcpSocket dripping;
    dripping.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(dripping.waitForConnected(2000));
    // The request is 58 bytes. At one byte per 20 ms or more, it takes at least 1.16 s. The prompt
    // check runs at bytes 0, 20 and 40.
    const QByteArray request = "GET /api/profiles HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    for (int i = 0; i < request.size(); ++i) {
        dripping.write(request.mid(i, 1));
        dripping.waitForBytesWritten(100);
        QThread::msleep(20);
        if (i % 20 == 0)
            expectPromptAnswer(server);
    }
    // Slow is not silent: the dripped request is answered.
    EXPECT_TRUE(readUntilClosed(dripping, 3000).startsWith("HTTP/1.1 200"));

    // The silent ones are closed after 10 s without a byte.
    QElapsedTimer clock;
    // The clock starts after the drip, and the silent sockets share one 15 s budget. They
    // connected at least 1.16 s earlier, so a 10 s idle limit closes them about 8.8 s from here.
    // That is why the lower bound is 8000 rather than 10000, and a close that came too early would
    // fail it.
    clock.start();
    for (auto& socket : silent)
        readUntilClosed(*socket, 15000 - static_cast<int>(clock.elapsed()));
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](const auto& socket) {
        return socket->state() == QAbstractSocket::UnconnectedState;
    }));
    EXPECT_GE(clock.elapsed(), 8000);
}

TEST_F(VornStudioServerTest, OneAddressHoldsAtMostSixteenConnectionsAndOthersAreStillServed)
{
    ASSERT_TRUE(addOtherMachine());
    std::vector<std::unique_ptr<QTcpSocket>> held;
    // All twenty connect from the other address. waitForConnected is not checked, because some
    // connections are expected to be closed right away.
    for (int i = 0; i < 20; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->bind(otherMachine);
        held.back()->connectToHost(QHostAddress::LocalHost, server.port());
        held.back()->waitForConnected(2000);
    }
    // Past its sixteen, the address's connections are closed at once.
    QTest::qWait(300);
    const auto open = std::count_if(held.begin(), held.end(), [](const auto& socket) {
        // A short read lets each socket notice a close from the server before its state is
        // checked.
        socket->waitForReadyRead(10);
        return socket->state() == QAbstractSocket::ConnectedState;
    });
    EXPECT_EQ(open, 16);
    expectPromptAnswer(server);
}

TEST_F(VornStudioServerTest, WhatKeepsItFromStartingIsSaidAndItExits)
{
    QTemporaryDir root;
    QFile blocker(QDir(root.path()).filePath("profiles"));
    // A plain file named "profiles" in the temporary root makes it impossible to create the
    // profiles folder there.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the profiles' folder goes
    struct Case {
        const char* name;
        StudioServerBinary::Where where;
        QString dataFolder;
        QString said;
    };
    const Case cases[] = {
        {"its port taken",
         {{}, "127.0.0.1", server.port(), false},
         {},
         QStringLiteral("no se puede escuchar en 127.0.0.1 puerto %1").arg(server.port())},
        {"an address not of this machine",
         {{}, "192.0.2.1", 8080, false},
         {},
         "no se puede escuchar en 192.0.2.1 puerto 8080"},
        {"no room for its profiles",
         {},
         root.path(),
         "No se puede crear la carpeta de perfiles " + QDir(root.path()).filePath("profiles") + "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudioServerBinary other(c.dataFolder, c.where);
        // A server that cannot start exits with code 1, and its console must contain the Spanish
        // reason.
        EXPECT_FALSE(other.start());
        EXPECT_EQ(other.stop(), 1);
        EXPECT_TRUE(other.console().contains(c.said.toUtf8())) << other.console().toStdString();
    }
}

TEST_F(VornStudioServerTest, WithoutAnAvahiDaemonItSaysTheAppWillScanForIt)
{
    // A system bus that is not there: never the machine's own avahi-daemon.
    StudioServerBinary announced(
        {}, {{"env", "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/vorn-test-bus"}, "127.0.0.1", 0, true});
    ASSERT_TRUE(announced.start());
    // The message about avahi-daemon may come shortly after start, so the test waits up to 3 s for
    // it.
    EXPECT_TRUE(waitFor([&] { return announced.console().contains("Bonjour: sin avahi-daemon"); }, 3))
        << announced.console().toStdString();
    EXPECT_TRUE(announced.console().contains("la app encontrará este servidor con su búsqueda en la red local"));
    const auto info = QJsonDocument::fromJson(announced.exchange("GET", "/api/network-info").body);
    // With toBool(true), a missing field would read as true and fail, so the server must send
    // mdnsAdvertising explicitly as false.
    EXPECT_FALSE(info["mdnsAdvertising"].toBool(true));
    // Only the fixed 15-character prefix of the service name is compared; the rest is not checked.
    EXPECT_EQ(info["serviceName"].toString().left(15), "VORN Studio en ");
}

TEST_F(VornStudioServerTest, SigintOrSigtermStopsItCleanlyWithAPanelStreaming)
{
    // The same fixture server is stopped with each signal in turn and started again, so the next
    // round and the fixture find it running.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        QTcpSocket panel;
        panel.connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(panel.waitForConnected(2000));
        panel.write("GET /api/events HTTP/1.0\r\n\r\n");
        // The first "event: profiles" shows that the stream is open before the signal is sent.
        EXPECT_TRUE(readUntil(panel, "event: profiles").contains("event: profiles"));

        QElapsedTimer clock;
        clock.start();
        // Even with an event stream held open, the stop must exit with 0 within 3 s, and the
        // console must end with the stop message.
        EXPECT_EQ(server.stop(signal), 0);
        EXPECT_LT(clock.elapsed(), 3000);
        EXPECT_TRUE(server.console().endsWith("Servidor del estudio detenido.\n"));
        ASSERT_TRUE(server.start());
    }
}

TEST_F(VornStudioServerTest, ThePanelsStreamCarriesEachSampleAsItArrives)
{
    QTcpSocket panel;
    panel.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(panel.waitForConnected(2000));
    panel.write("GET /api/events HTTP/1.0\r\n\r\n");
    // Reading up to the initial profiles event consumes the headers and the greeting, so later
    // reads begin at the sample events.
    const QByteArray greeting = readUntil(panel, "event: profiles");
    EXPECT_TRUE(greeting.contains("Content-Type: text/event-stream"));

    for (const auto& [speaker, pitch] : {std::pair{"left", 1.25}, std::pair{"right", -3.5}}) {
        const QByteArray body =
            QJsonDocument(QJsonObject{
                              {"pitch", pitch}, {"roll", 0.5}, {"yaw", 0}, {"isLocked", false}, {"speaker", speaker}})
                .toJson(QJsonDocument::Compact);
        ASSERT_EQ(server.exchange("POST", "/api/sync-sensor", body).status, 200);
        // Each accepted POST must push one event, ended by a blank line, onto the open stream.
        const QByteArray event = readUntil(panel, "\n\n");
        const qsizetype data = event.indexOf("data: ");
        ASSERT_GE(data, 0) << event.toStdString();
        // The JSON is taken from just after "data: " (6 characters) to the end of that line.
        const QJsonObject sample =
            QJsonDocument::fromJson(event.mid(data + 6, event.indexOf('\n', data) - data - 6)).object();
        EXPECT_EQ(sample["speaker"].toString(), speaker);
        EXPECT_EQ(sample["pitch"].toDouble(), pitch);
        // toInt(-1) makes a missing ageMs fail. A sample pushed as it arrives must be reported
        // with an age of 0.
        EXPECT_EQ(sample["ageMs"].toInt(-1), 0);
    }
}

} // namespace
