// The studio tab in the real root view with the real HTTP session and
// clock, against the reference studio server on loopback, inside a
// loopback-only namespace: an address typed and CONECTAR AHORA tapped
// through the window, the server going away, OLVIDAR, and a port that
// another HTTP service holds.

#include "EventWait.h"
#include "Platform/EventLoopScheduler.h"
#include "Platform/SocketHttpSession.h"
#include "RootViewFixture.h"
#include "Services/Studio/SavedServer.h"
#include "StudioServerProcess.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

class StudioTabEndToEndTest : public RootViewFixture {
protected:
    // The app on tab 3 with the real clock and HTTP session; the settings
    // outlive a relaunch, as on disk.
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        shellScheduler = &scheduler;
        realHttp = &http;
        launch({"-vornTab", "3"});
    }

    void connectTo(quint16 port)
    {
        type("hostField", QStringLiteral("127.0.0.1"));
        type("portField", QString::number(port));
        tap(find("connectButton"));
    }

    StudioServerProcess server;
    EventLoopScheduler scheduler;
    SocketHttpSession http;
};

TEST_F(StudioTabEndToEndTest, TypedAddressLinksThenTheServerGoesAndOlvidarForgetsIt)
{
    connectTo(server.port());
    ASSERT_TRUE(waitUntil([&] { return text("statusTitle") == "ESTUDIO MAC VINCULADO"; }, 5))
        << text("statusMessage").toStdString();
    EXPECT_TRUE(find("latencyBadge")->isVisible());
    EXPECT_TRUE(text("remoteSummary").startsWith(QStringLiteral("Mac 127.0.0.1:%1").arg(server.port())));
    EXPECT_TRUE(find("usingRow")->isVisible());

    server.stop();
    ASSERT_TRUE(waitUntil([&] { return text("statusTitle") == "SIN CONEXIÓN"; }, 6));
    EXPECT_EQ(text("hint"), "Hay red, pero nadie escucha en ese puerto. Arranca server en el Mac.");

    tap(find("forgetButton"));
    EXPECT_EQ(text("hostField"), "");
    EXPECT_EQ(text("portField"), "");
    launch({"-vornTab", "3"}); // a restart with the same settings
    EXPECT_FALSE(SavedServer::read(doubles.settings));
    EXPECT_EQ(text("hostField"), "");
    EXPECT_FALSE(find("usingRow")->isVisible());
}

TEST_F(StudioTabEndToEndTest, APortHeldByAnotherServiceShowsItsHint)
{
    ASSERT_TRUE(server.setBehaviour(
        R"({"route":"/api/network-info","status":200,"body":"<html><body>otro servicio</body></html>"})"));
    // Launched without a network, the app already shows a failure: wait for this one.
    connectTo(server.port());
    const QString hint = "Ese puerto lo ocupa otro servicio, no VORN Studio Pro.";
    EXPECT_TRUE(waitUntil([&] { return text("hint") == hint; }, 5)) << text("statusMessage").toStdString();
    EXPECT_EQ(text("statusTitle"), "SIN CONEXIÓN");
    EXPECT_TRUE(find("hintRow")->isVisible());
}

} // namespace
